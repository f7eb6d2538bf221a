// Time to draw a page of 13 ECG leads of 10 seconds each with TPGraph: onto a 600-dpi image (the page-image output),
// recorded against a 600-dpi printer (the preview's metafile), and onto a 96-dpi image for comparison.

#include "LeadRendering.h"

#include "graphics/Graphic.h"
#include "graphics/Metafile.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>

namespace {
TLeadPage MakePage()
{
  TLeadPageSetup Setup;
  return TLeadPage(SyntheticLeads(13, 10, Setup.SamplesPerSecond, Setup.Adu), TLeadLayout::Rows, Setup);
}

int32_t Px(double Mm, int32_t Dpi) { return static_cast<int32_t>(std::nearbyint(Mm * Dpi / 25.4)); }

void PageOnImage(benchmark::State& State)
{
  const int32_t Dpi = static_cast<int32_t>(State.range(0));
  TLeadPage Page = MakePage();
  TBitmap Sheet;
  Sheet.SetPixelsPerInch(Dpi, Dpi);
  Sheet.SetSize(Px(Page.Setup().PageWidthMM, Dpi), Px(Page.Setup().PageHeightMM, Dpi));
  for (auto _ : State) {
    Page.Draw(Sheet.Canvas());
    benchmark::DoNotOptimize(Sheet.Image().constBits());
  }
  State.SetLabel("13 leads x 10 s");
}
BENCHMARK(PageOnImage)->Arg(600)->Arg(96)->Unit(benchmark::kMillisecond);

void PageRecordedForPrinter(benchmark::State& State)
{
  const int32_t Dpi = 600;
  TLeadPage Page = MakePage();
  const TDeviceCaps Printer = TDeviceCaps::Make(Px(Page.Setup().PageWidthMM, Dpi), Px(Page.Setup().PageHeightMM, Dpi),
                                                Dpi, Dpi, TDeviceKind::dkPrinter);
  for (auto _ : State) {
    TMetafile Picture;
    {
      TMetafileCanvas C(Picture, Printer);
      Page.Draw(C);
    }
    benchmark::DoNotOptimize(Picture.Picture().size());
  }
  State.SetLabel("13 leads x 10 s");
}
BENCHMARK(PageRecordedForPrinter)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
  if (std::getenv("QT_QPA_PLATFORM") == nullptr)
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
