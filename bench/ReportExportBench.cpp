// Saving a report as a person's Save As does, as a PDF document and as zipped page images, in pages per second,
// beside the floor of the same work: the same pages, generated once, drawn straight onto Qt's PDF writer and into
// images saved as PNG. Prints the ratios.
//
// Arguments: the report file (default: the bundled 13-lead sample).

#include "ReportBench.h"
#include "dmRptTable.h"
#include "dmStrings.h"
#include "fmMain.h"

#include "report/ppDrawCmd.h"
#include "rtl/FileUtils.h"
#include "rtl/StringList.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The module with the report loaded as the viewer loads it, the attributes of its run, and its pages generated once.
struct TLoaded
{
  TObjectPtr<TdtmRptTable> Module = TComponent::Create<TdtmRptTable>();
  TReportAttributes Attributes;
  std::vector<TppPagePtr> Pages;
  std::string Folder;

  TLoaded()
  {
    Module->InitializeModule("/opt/orvan/OrvanReportViewer");
    Module->OnReportRun = [this](TdtmRptTable& M, TReportAttributes& RepAttr) {
      Attributes.Assign(RepAttr);
      Attributes.WriteToLogFileProc = nullptr;
      M.InitReport(
          "", "",
          [this](TppReport* Report, TReportAttributes*) {
            TObjectPtr<TppScreenDevice> Screen = TComponent::Create<TppScreenDevice>();
            Screen->SetPublisher(&Report->Publisher());
            Report->PrintToDevices();
            Screen->SetPublisher(nullptr);
            for (int32_t I = 0; I < Screen->PageCount(); ++I)
              Pages.push_back(Screen->Pages(I));
          },
          false, &RepAttr);
    };
    Module->LoadFromFile(ReportFile(), true, nullptr);
    Module->OnReportRun = nullptr;
    std::string Pattern = GetTempFolderPath() + "orvan-bench-XXXXXX";
    if (::mkdtemp(Pattern.data()) == nullptr)
      throw EInOutError("Cannot create a folder in " + GetTempFolderPath());
    Folder = Pattern;
  }
  ~TLoaded()
  {
    for (const std::string& F : FindFiles(Folder, "*"))
      DeleteFile(Folder + "/" + F);
    RemoveDir(Folder);
  }
  TLoaded(const TLoaded&) = delete;
  TLoaded& operator=(const TLoaded&) = delete;

  // One save without a dialog, the report run for the export; the pages written.
  int64_t Save(TReportFileFormat Format, const std::string& Name)
  {
    TStringList Names;
    Names.Add(Folder + "/" + Name);
    std::string Dest;
    Module->SaveReport(raSaveToFile, rpt::NoStream, &Names, "pw", rpt::NoPasswordDialog, rpt::RunReportForSave, Format,
                       rpt::NoSaveDialog, rpt::NoAttachment, rpt::BestJpegQuality, rpt::NoScp, Dest,
                       rpt::NoForcedFileName, &Attributes, Module->TblRptDetail_DetailDataSetVersion->AsInteger());
    return static_cast<int64_t>(Pages.size());
  }
};

// Made in main, after the viewer's units are set up, and freed before them.
TLoaded* GLoaded = nullptr;
TLoaded& Loaded() { return *GLoaded; }

void CountPages(benchmark::State& State, int64_t Pages)
{
  State.counters["pages/s"] = benchmark::Counter(static_cast<double>(Pages), benchmark::Counter::kIsRate);
}

void BM_SavePdf(benchmark::State& State)
{
  int64_t Pages = 0;
  for (auto _ : State)
    Pages += Loaded().Save(rffPdf, "report.pdf");
  CountPages(State, Pages);
}

void BM_SavePng(benchmark::State& State)
{
  int64_t Pages = 0;
  for (auto _ : State)
    Pages += Loaded().Save(rffPNG, "report.png");
  CountPages(State, Pages);
}

// The floor of the PDF: the generated pages drawn onto Qt's PDF writer at the PDF device's resolution.
void BM_QtPdfFloor(benchmark::State& State)
{
  TLoaded& L = Loaded();
  TObjectPtr<TppCallbackDevice> Device = TComponent::Create<TppCallbackDevice>();
  int64_t Pages = 0;
  for (auto _ : State) {
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    {
      QPdfWriter Writer(&Buffer);
      Writer.setResolution(1200);
      Writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
      QPainter Painter(&Writer);
      for (size_t I = 0; I < L.Pages.size(); ++I) {
        if (I > 0)
          Writer.newPage();
        const TppPrinterSetup& Setup = L.Pages[I]->PrinterSetup();
        Device->SetPixelsPerInch(1200, 1200);
        Device->DrawPage(*L.Pages[I], Painter,
                         TDeviceCaps::Make(ppMicronsToPixels(Setup.mmPageWidth(), 1200),
                                           ppMicronsToPixels(Setup.mmPageHeight(), 1200), 1200, 1200,
                                           TDeviceKind::dkPrinter));
        ++Pages;
      }
    }
    WriteFileBytes(L.Folder + "/floor.pdf", std::vector<uint8_t>(Bytes.begin(), Bytes.end()));
  }
  CountPages(State, Pages);
}

// The floor of the page images: the generated pages drawn into 96-dpi images saved as PNG files.
void BM_QtPngFloor(benchmark::State& State)
{
  TLoaded& L = Loaded();
  TObjectPtr<TppCallbackDevice> Device = TComponent::Create<TppCallbackDevice>();
  int64_t Pages = 0;
  for (auto _ : State)
    for (size_t I = 0; I < L.Pages.size(); ++I) {
      const QImage Image = Device->RenderPageImage(*L.Pages[I], 96);
      Image.save(QString::fromStdString(L.Folder + "/floor_" + std::to_string(I + 1) + ".png"), "PNG");
      ++Pages;
    }
  CountPages(State, Pages);
}

} // namespace

BENCHMARK(BM_SavePdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtPdfFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtPngFloor)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  std::unique_ptr<TLoaded> Report;
  return RunReportBenchmarks(
      argc, argv, {{"BM_SavePdf", "BM_QtPdfFloor", {}}, {"BM_SavePng", "BM_QtPngFloor", {}}},
      [&] {
        Report = std::make_unique<TLoaded>();
        GLoaded = Report.get();
      },
      [&] {
        GLoaded = nullptr;
        Report.reset();
      });
}
