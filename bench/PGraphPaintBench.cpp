// Time to draw a page of 13 ECG leads of 10 seconds each with TPGraph: onto a 600-dpi image (the page-image output),
// recorded against a 600-dpi printer (the preview's picture), written as a one-page 600-dpi PDF, and onto a 96-dpi
// image for comparison. Beside each, its floor: the same page drawn with bare QPainter calls on the same device (each
// lead one polyline, the grid plain lines, the same pens and coordinates), and the ratio of the two. The PDF
// benchmarks count the bytes written.

#include "BenchRatio.h"
#include "LeadRendering.h"

#include "graphics/Graphic.h"
#include "graphics/Metafile.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {
TLeadPage MakePage()
{
  TLeadPageSetup Setup;
  return TLeadPage(SyntheticLeads(13, 10, Setup.SamplesPerSecond, Setup.Adu), TLeadLayout::Rows, Setup);
}

int32_t Px(double Mm, int32_t Dpi) { return static_cast<int32_t>(std::nearbyint(Mm * Dpi / 25.4)); }

std::string TempFile(const std::string& Name)
{
  const char* Dir = std::getenv("TMPDIR");
  return std::string(Dir != nullptr ? Dir : "/tmp") + "/" + Name;
}

// The floor: the page as bare QPainter calls at Dpi. Per lead the white plot, the millimetre and 5-millimetre lines
// one line each, the title, the trace as one polyline of its samples and the frame, as the lead graphs lay them out
// (title gutter of 0.4 in at the left, zero line in the middle, 25 mm/s, 10 mm/mV).
struct TFloorPage
{
  TLeadPageSetup Setup;
  std::vector<TSyntheticLead> Leads = SyntheticLeads(13, 10, Setup.SamplesPerSecond, Setup.Adu);

  void Draw(QPainter& P, int32_t Dpi) const
  {
    const double PxPerMm = Dpi / 25.4;
    const QColor MmColor(250, 196, 196);
    const QColor MainColor(232, 120, 120);
    QPen Grid(MmColor, 0);
    QPen Main(MainColor, 0);
    QPen Trace(Qt::black, 0);
    QPen Frame(Qt::black, 0);
    QFont Font("Liberation Sans");
    Font.setPixelSize(static_cast<int>(std::lround(9 * Dpi / 72.0)));
    P.setFont(Font);
    const int32_t Gutter = static_cast<int32_t>(std::lround(0.4 * Dpi));
    for (size_t L = 0; L < Leads.size(); ++L) {
      const double Top = Setup.TopMM + static_cast<double>(L) * Setup.RowHeightMM;
      const QRect Client(QPoint(Px(Setup.LeftMM, Dpi), Px(Top, Dpi)),
                         QPoint(Px(Setup.LeftMM + Setup.TraceWidthMM, Dpi) - 1, Px(Top + Setup.RowHeightMM, Dpi) - 1));
      const QRect Area = Client.adjusted(Gutter + 1, 1, -1, -1);
      P.fillRect(Client, Qt::white);
      for (int32_t Mm = 1; Mm * PxPerMm < Area.width(); ++Mm) {
        const int X = Area.left() + static_cast<int>(std::lround(Mm * PxPerMm));
        P.setPen(Mm % 5 == 0 ? Main : Grid);
        P.drawLine(X, Area.top(), X, Area.bottom());
      }
      for (int32_t Mm = 1; Mm * PxPerMm < Area.height(); ++Mm) {
        const int Y = Area.top() + static_cast<int>(std::lround(Mm * PxPerMm));
        P.setPen(Mm % 5 == 0 ? Main : Grid);
        P.drawLine(Area.left(), Y, Area.right(), Y);
      }
      P.setPen(Trace);
      P.drawText(Client.left() + 10, Area.center().y(), QString::fromStdString(Leads[L].Name));
      const double PxPerSample = 25 * PxPerMm / Setup.SamplesPerSecond;
      const double PxPerUnit = 10 * PxPerMm / Setup.Adu;
      QPolygonF Line;
      const std::vector<int16_t>& S = Leads[L].Samples;
      for (size_t I = 0; I < S.size() && static_cast<double>(I) * PxPerSample < Area.width(); ++I)
        Line.append(QPointF(Area.left() + std::nearbyint(static_cast<double>(I) * PxPerSample),
                            Area.center().y() - std::nearbyint(S[I] * PxPerUnit)));
      P.drawPolyline(Line);
      P.setPen(Frame);
      P.drawRect(Client.adjusted(0, 0, -1, -1));
    }
  }
};

const TFloorPage& FloorPage()
{
  static const TFloorPage Page;
  return Page;
}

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

void PageOnImageFloor(benchmark::State& State)
{
  const int32_t Dpi = static_cast<int32_t>(State.range(0));
  const TFloorPage& Page = FloorPage();
  QImage Sheet(Px(Page.Setup.PageWidthMM, Dpi), Px(Page.Setup.PageHeightMM, Dpi), QImage::Format_RGB32);
  Sheet.fill(Qt::white);
  for (auto _ : State) {
    QPainter P(&Sheet);
    Page.Draw(P, Dpi);
    P.end();
    benchmark::DoNotOptimize(Sheet.constBits());
  }
}
BENCHMARK(PageOnImageFloor)->Arg(600)->Arg(96)->Unit(benchmark::kMillisecond);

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
    benchmark::DoNotOptimize(Picture.Recording()->CommandCount());
  }
  State.SetLabel("13 leads x 10 s");
}
BENCHMARK(PageRecordedForPrinter)->Unit(benchmark::kMillisecond);

void PageRecordedForPrinterFloor(benchmark::State& State)
{
  for (auto _ : State) {
    QPicture Picture;
    QPainter P(&Picture);
    FloorPage().Draw(P, 600);
    P.end();
    benchmark::DoNotOptimize(Picture.size());
  }
}
BENCHMARK(PageRecordedForPrinterFloor)->Unit(benchmark::kMillisecond);

void PagePdf(benchmark::State& State)
{
  TLeadPage Page = MakePage();
  const std::string File = TempFile("orvan-bench-leads.pdf");
  for (auto _ : State)
    RenderLeadPagePdf(Page, 600, File);
  State.counters["bytes"] = static_cast<double>(QFile(QString::fromStdString(File)).size());
  QFile::remove(QString::fromStdString(File));
  State.SetLabel("13 leads x 10 s");
}
BENCHMARK(PagePdf)->Unit(benchmark::kMillisecond);

void PagePdfFloor(benchmark::State& State)
{
  const TFloorPage& Page = FloorPage();
  const QString File = QString::fromStdString(TempFile("orvan-bench-leads-floor.pdf"));
  for (auto _ : State) {
    QPdfWriter Writer(File);
    Writer.setResolution(600);
    Writer.setPageSize(QPageSize(QSizeF(Page.Setup.PageWidthMM, Page.Setup.PageHeightMM), QPageSize::Millimeter));
    Writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter P(&Writer);
    Page.Draw(P, 600);
    P.end();
  }
  State.counters["bytes"] = static_cast<double>(QFile(File).size());
  QFile::remove(File);
}
BENCHMARK(PagePdfFloor)->Unit(benchmark::kMillisecond);
// Bad input: a lead of 7.5 million samples (about as many as a lead buffer holds: 4 hours) in one graph and wrapped
// into rows, a graph one pixel wide and
// a page of 0 x 0 mm, recorded for the printer: each costs what its visible part costs, not what the samples cost.
TLeadPage& LongLeadPage(TLeadLayout Layout)
{
  static TLeadPageSetup Setup;
  static std::vector<TSyntheticLead> Lead = SyntheticLeads(1, 15000, Setup.SamplesPerSecond, Setup.Adu);
  static TLeadPage Rows(Lead, TLeadLayout::Rows, Setup);
  static TLeadPage Wrapped(Lead, TLeadLayout::Wrapped, Setup);
  return Layout == TLeadLayout::Rows ? Rows : Wrapped;
}

void RecordForPrinter(TLeadPage& Page, const TLeadPageSetup& Setup, benchmark::State& State)
{
  const int32_t Dpi = 600;
  const TDeviceCaps Printer =
      TDeviceCaps::Make(std::max(Px(Setup.PageWidthMM, Dpi), 1), std::max(Px(Setup.PageHeightMM, Dpi), 1), Dpi, Dpi,
                        TDeviceKind::dkPrinter);
  size_t Commands = 0;
  for (auto _ : State) {
    TMetafile Picture;
    {
      TMetafileCanvas C(Picture, Printer);
      Page.Draw(C);
    }
    Commands = Picture.Empty() ? 0 : Picture.Recording()->CommandCount();
  }
  State.counters["commands"] = static_cast<double>(Commands);
}

void LongLeadRecorded(benchmark::State& State)
{
  const auto Layout = static_cast<TLeadLayout>(State.range(0));
  TLeadPage& Page = LongLeadPage(Layout);
  RecordForPrinter(Page, Page.Setup(), State);
  State.SetLabel(Layout == TLeadLayout::Rows ? "7.5M samples, one row" : "7.5M samples, wrapped");
}
BENCHMARK(LongLeadRecorded)
    ->Arg(static_cast<int>(TLeadLayout::Rows))
    ->Arg(static_cast<int>(TLeadLayout::Wrapped))
    ->Unit(benchmark::kMillisecond);

void DegeneratePageRecorded(benchmark::State& State)
{
  TLeadPageSetup Setup;
  if (State.range(0) == 0) {
    Setup.TraceWidthMM = 25.4 / 600; // one pixel
  } else {
    Setup.PageWidthMM = 0;
    Setup.PageHeightMM = 0;
    Setup.LeftMM = 0;
    Setup.TopMM = 0;
    Setup.RowHeightMM = 0;
    Setup.TraceWidthMM = 0;
  }
  TLeadPage Page(SyntheticLeads(13, 10, Setup.SamplesPerSecond, Setup.Adu), TLeadLayout::Rows, Setup);
  RecordForPrinter(Page, Setup, State);
  State.SetLabel(State.range(0) == 0 ? "graphs 1 pixel wide" : "page 0 x 0 mm");
}
BENCHMARK(DegeneratePageRecorded)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
  if (std::getenv("QT_QPA_PLATFORM") == nullptr)
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  TRatioReporter Reporter({{"PageOnImage/600", "PageOnImageFloor/600", {}},
                           {"PageOnImage/96", "PageOnImageFloor/96", {}},
                           {"PageRecordedForPrinter", "PageRecordedForPrinterFloor", {}},
                           {"PagePdf", "PagePdfFloor", {"bytes"}}});
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  benchmark::Shutdown();
  return 0;
}
