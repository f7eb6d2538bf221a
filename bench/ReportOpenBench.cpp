// Opening a report the way the viewer does, to its preview with its pages generated, beside the floor of the same
// work: unzipping the report file's entry and parsing its XML alone. Prints the ratio of the two.
//
// Arguments: the report file (default: the bundled 13-lead sample).

#include "ReportBench.h"
#include "dmRptTable.h"
#include "dmStrings.h"
#include "fmMain.h"
#include "utZip.h"

#include "controls/ModalSeam.h"
#include "report/ui/ppPreview.h"
#include "zip/ZipReader.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <sys/resource.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

double PeakMemoryMiB()
{
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return static_cast<double>(Usage.ru_maxrss) / 1024.0;
}

// The viewer's road: the tables loaded, the template run, the pages generated into the preview, which then closes.
void BM_OpenToPreview(benchmark::State& State)
{
  TObjectPtr<TdtmRptTable> Module = TComponent::Create<TdtmRptTable>();
  Module->InitializeModule("/opt/orvan/OrvanReportViewer");
  int64_t Pages = 0;
  for (auto _ : State) {
    TModalScript Script;
    Script.Run([&](TForm& Form) {
      Pages += dynamic_cast<TppCustomPreviewer&>(Form).Viewer()->AbsolutePageCount();
      Form.Close();
    });
    Module->LoadFromFile(ReportFile(), true, nullptr);
  }
  State.counters["pages"] = static_cast<double>(Pages) / static_cast<double>(State.iterations());
  State.counters["peak_MiB"] = PeakMemoryMiB();
}

// The floor: the report's XML entry unzipped and parsed, nothing more.
void BM_UnzipAndParse(benchmark::State& State)
{
  for (auto _ : State) {
    TZipReader Zip(ReportFile());
    std::vector<uint8_t> Xml = Zip.ReadEntry(TuqXmlEntryName);
    pugi::xml_document Doc;
    benchmark::DoNotOptimize(Doc.load_buffer_inplace(Xml.data(), Xml.size()));
  }
  State.counters["peak_MiB"] = PeakMemoryMiB();
}

} // namespace

BENCHMARK(BM_OpenToPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnzipAndParse)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunReportBenchmarks(argc, argv, {{"BM_OpenToPreview", "BM_UnzipAndParse"}}); }
