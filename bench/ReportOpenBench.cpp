// Opening a report the way the viewer does, until its preview shows with its pages generated, beside the floors of the
// same work: loading the report file's tables alone, and unzipping the file's entry and parsing its XML alone. Prints
// the ratios of the two (CPU time). Long recordings (one lead of 1, 3 and 10 minutes on the one-lead template, three
// rows a page) show what a page costs as the recording grows: the marginal cost of a page prints after the run.
//
// Arguments: the report file (default: the bundled 13-lead sample).

#include "ReportBench.h"
#include "SampleReport.h"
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

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

double PeakMemoryMiB()
{
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return static_cast<double>(Usage.ru_maxrss) / 1024.0;
}

// The viewer's road: the tables loaded, the template run, the pages generated into the preview, until it shows.
// Closing it again is not timed.
void BM_OpenToPreview(benchmark::State& State)
{
  TObjectPtr<TdtmRptTable> Module = TComponent::Create<TdtmRptTable>();
  Module->InitializeModule("/opt/orvan/OrvanReportViewer");
  int64_t Pages = 0;
  for (auto _ : State) {
    TModalScript Script;
    Script.Run([&](TForm& Form) {
      State.PauseTiming();
      Pages += dynamic_cast<TppCustomPreviewer&>(Form).Viewer()->AbsolutePageCount();
      Form.Close();
    });
    Module->LoadFromFile(ReportFile(), true, nullptr);
    State.ResumeTiming();
  }
  State.counters["pages"] = static_cast<double>(Pages) / static_cast<double>(State.iterations());
  State.counters["peak_MiB"] = PeakMemoryMiB();
}

// A one-lead report of Seconds on the one-lead-a-page template, written once.
const std::string& LongRecording(int64_t Seconds)
{
  static std::map<int64_t, std::string> Files;
  std::string& File = Files[Seconds];
  if (File.empty()) {
    File = std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") + "/orvan-bench-long-" +
           std::to_string(Seconds) + ".tuq";
    TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
    for (TDataSet* T : M->ReportFileTables())
      T->Open();
    samplereport::FillSampleReport(*M, 1, static_cast<double>(Seconds));
    while (M->TblRptLeads_->RecordCount() > 1) {
      M->TblRptLeads_->Last();
      M->TblRptLeads_->Delete();
    }
    SaveDataSetsToFile(TuqXmlEntryName, File, M->ReportFileTables(), ReportFileTableNames, ReportFileDescription, 0, "",
                       doNodeAutoIndent);
  }
  return File;
}

// The viewer's road for a long recording; items are pages, so the rate is pages a second.
void BM_OpenLongRecording(benchmark::State& State)
{
  const std::string& File = LongRecording(State.range(0));
  TObjectPtr<TdtmRptTable> Module = TComponent::Create<TdtmRptTable>();
  Module->InitializeModule("/opt/orvan/OrvanReportViewer");
  int64_t Pages = 0;
  for (auto _ : State) {
    TModalScript Script;
    Script.Run([&](TForm& Form) {
      Pages += dynamic_cast<TppCustomPreviewer&>(Form).Viewer()->AbsolutePageCount();
      Form.Close();
    });
    Module->LoadFromFile(File, true, nullptr);
  }
  State.SetItemsProcessed(Pages);
  State.counters["pages"] = static_cast<double>(Pages) / static_cast<double>(State.iterations());
  State.counters["peak_MiB"] = PeakMemoryMiB();
}

// The floor: the report file's tables loaded, nothing more.
void BM_LoadTables(benchmark::State& State)
{
  TObjectPtr<TdtmRptTable> Module = TComponent::Create<TdtmRptTable>();
  Module->InitializeModule("/opt/orvan/OrvanReportViewer");
  for (auto _ : State) {
    Module->ClearMemTables(nullptr);
    Module->LoadMemTablesFromTuqFile(ReportFile());
  }
  State.counters["peak_MiB"] = PeakMemoryMiB();
}

// Below the floor: the report's XML entry unzipped and parsed, nothing more.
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

// The opening and its floor are compared by their medians over repetitions that run interleaved: a change of load on
// the machine then falls on both alike.
BENCHMARK(BM_OpenToPreview)->Unit(benchmark::kMillisecond)->Repetitions(9)->MinTime(0.3)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadTables)->Unit(benchmark::kMillisecond)->Repetitions(9)->MinTime(0.3)->ReportAggregatesOnly(true);
BENCHMARK(BM_UnzipAndParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLongRecording)->Arg(60)->Arg(180)->Arg(600)->Unit(benchmark::kMillisecond);

// The marginal cost of a page between the shortest and the longest recording.
static void PrintPageCost(const TRatioReporter& Reporter)
{
  const auto* Short = Reporter.Find("BM_OpenLongRecording/60");
  const auto* Long = Reporter.Find("BM_OpenLongRecording/600");
  if (Short != nullptr && Long != nullptr && Long->Counters.at("pages") > Short->Counters.at("pages"))
    std::cout << "page cost from " << std::lround(Short->Counters.at("pages")) << " to "
              << std::lround(Long->Counters.at("pages"))
              << " pages: " << (Long->Time - Short->Time) / (Long->Counters.at("pages") - Short->Counters.at("pages"))
              << " ms a page\n";
}

int main(int argc, char** argv)
{
  // Interleaved unless the command line says otherwise.
  std::vector<char*> Args(argv, argv + argc);
  char Interleave[] = "--benchmark_enable_random_interleaving=true";
  Args.insert(Args.begin() + 1, Interleave);
  argc = static_cast<int>(Args.size());
  Args.push_back(nullptr);
  argv = Args.data();
  return RunReportBenchmarks(argc, argv,
                             {{"BM_OpenToPreview", "BM_LoadTables", {}}, {"BM_OpenToPreview", "BM_UnzipAndParse", {}}},
                             nullptr, nullptr, PrintPageCost);
}
