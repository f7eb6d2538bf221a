// Peak memory and time of the roads a long report takes: opening it the way the viewer does until the preview shows
// with every page generated, and saving it as a PDF (without and with a password) and as zipped page images the way
// Save As does, and writing its pages with ReportPages. Each road runs in a process of its own (this program started
// again with "--<road> FILE"), whose peak resident memory is printed beside the bound it must stay below: 3 times the
// bytes the report's samples take in the file (the lead blobs) plus 150 MB. The reports:
//   Pages<Road>/<minutes>/<rows>  recordings of 1, 10 and 30 minutes with 1, 3 and 8 lead rows on the
//                            one-lead-a-page template, each lead cut into pages of three rows; the road is the opening
//                            (no name), Pdf, Images (PNG), ImagesJpeg or ReportPages;
//   OneRow/<minutes>/<rows>  leads of 1, 30 and 240 minutes on the eight-lead template, each shown in one row: the
//                            row shows its first seconds whatever the length of the lead (a lead of hours in one row);
//   ThousandPages<Road>      two leads of about four hours on the one-lead-a-page template: 1,000 pages; the roads
//                            as above and ProtectedPdf.
// Time is the CPU time of the child process (items: pages, where the road counts them). The reports are written once
// into $TMPDIR; what a road writes goes into $TMPDIR/orvan-memory-out and is removed after each run.
//
//   ReportMemoryBench [benchmark options]

#include "ReportExport.h"
#include "ReportPages.h"
#include "SampleReport.h"
#include "dmRptTable.h"
#include "dmStrings.h"
#include "fmMain.h"
#include "utZip.h"

#include "controls/ModalSeam.h"
#include "report/ui/ppPreview.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string SelfPath;

struct TReportFile
{
  std::string Name;
  int64_t SampleBytes = 0; // the lead blobs' bytes
};

// The one-lead-a-page template's lead names, in row order.
const std::vector<std::string> LeadNames = {"I", "II", "III", "aVR", "aVL", "aVF", "V1", "V2"};

std::string ReportName(int32_t ReportType, double Seconds, int Rows)
{
  return std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") + "/orvan-memory-" +
         std::to_string(ReportType) + "-" + std::to_string(std::lrint(Seconds)) + "-" + std::to_string(Rows) + ".tuq";
}

// Writes a report of ReportType whose Leads table holds Rows leads of Seconds each (cut into pages by the
// one-lead-a-page templates); prints the bytes of its lead blobs.
int MakeInThisProcess(int32_t ReportType, double Seconds, int Rows)
{
  TReportFile File;
  File.Name = ReportName(ReportType, Seconds, Rows);
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  for (TDataSet* T : M->ReportFileTables())
    T->Open();
  samplereport::FillSampleReport(*M, ReportType, Seconds);
  // The sample's own rows give the division of a lead; the rows wanted replace them.
  M->TblRptLeads_->First();
  const int32_t DivideTo = M->TblRptLeads_DivideTo->IsNull() ? 0 : M->TblRptLeads_DivideTo->AsInteger();
  while (M->TblRptLeads_->RecordCount() > 0) {
    M->TblRptLeads_->Last();
    M->TblRptLeads_->Delete();
  }
  for (int Row = 0; Row < Rows; ++Row) {
    const std::string& Name = LeadNames[static_cast<size_t>(Row) % LeadNames.size()];
    const TBytes Blob = samplereport::MakeLeadDataBlob(
        samplereport::SyntheticLead(Name, 0, Seconds, 72, static_cast<uint32_t>(17 + Row)));
    File.SampleBytes += static_cast<int64_t>(Blob.size());
    M->TblRptLeads_->Append();
    M->TblRptLeads_Lead_Data->SetBlobData(TBytes(Blob));
    M->TblRptLeads_LeadName->SetAsString(Name);
    M->TblRptLeads_ClipRange->SetAsInteger(0);
    M->TblRptLeads_ChanelNo->SetAsInteger(1);
    M->TblRptLeads_IsInverted->SetAsBoolean(false);
    if (DivideTo > 0)
      M->TblRptLeads_DivideTo->SetAsInteger(DivideTo);
    M->TblRptLeads_->Post();
  }
  for (TDataSet* T : M->ReportFileTables())
    T->First();
  SaveDataSetsToFile(TuqXmlEntryName, File.Name, M->ReportFileTables(), ReportFileTableNames, ReportFileDescription, 0,
                     "", doNodeAutoIndent);
  std::cout << File.SampleBytes << "\n";
  return 0;
}

struct TChildRun
{
  bool Ended = false; // with exit code 0
  std::string Output; // its standard output
  rusage Usage{};
};

// This program run again with Args, in a process of its own.
TChildRun RunChild(const std::vector<std::string>& Args)
{
  TChildRun Run;
  int Pipe[2];
  if (pipe(Pipe) != 0)
    return Run;
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
  std::vector<char*> Argv = {SelfPath.data()};
  for (const std::string& Arg : Args)
    Argv.push_back(const_cast<char*>(Arg.c_str()));
  Argv.push_back(nullptr);
  pid_t Child = 0;
  const int Spawned = posix_spawn(&Child, SelfPath.c_str(), &Actions, nullptr, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  close(Pipe[1]);
  char Buffer[256];
  for (ssize_t Got = 0; Spawned == 0 && (Got = read(Pipe[0], Buffer, sizeof Buffer)) > 0;)
    Run.Output.append(Buffer, static_cast<size_t>(Got));
  close(Pipe[0]);
  int Status = 0;
  Run.Ended =
      Spawned == 0 && wait4(Child, &Status, 0, &Run.Usage) == Child && WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
  return Run;
}

// The report of a case, written on first use by a child, so that this process stays small: a child's peak counts
// the memory of the process that started it. nullptr when it could not be written.
const TReportFile* CaseReport(int32_t ReportType, double Seconds, int Rows)
{
  static std::deque<TReportFile> Made; // stays where it is as it grows
  const std::string Name = ReportName(ReportType, Seconds, Rows);
  for (const TReportFile& F : Made)
    if (F.Name == Name)
      return &F;
  const TChildRun Run = RunChild({"--make", std::to_string(ReportType), std::to_string(Seconds), std::to_string(Rows)});
  if (!Run.Ended)
    return nullptr;
  Made.push_back({Name, std::atoll(Run.Output.c_str())});
  return &Made.back();
}

// Opens FileName as the viewer does, in this process, until its preview shows; prints the page count. Exit code 0 on
// success.
int OpenInThisProcess(const std::string& FileName)
{
  try {
    TObjectPtr<TdtmRptTable> Module = TComponent::Create<TdtmRptTable>();
    Module->InitializeModule("/opt/orvan/OrvanReportViewer");
    int32_t Pages = 0;
    TModalScript Script;
    Script.Run([&](TForm& Form) {
      Pages = dynamic_cast<TppCustomPreviewer&>(Form).Viewer()->AbsolutePageCount();
      Form.Close();
    });
    Module->LoadFromFile(FileName, true, nullptr);
    std::cout << Pages << "\n";
    return 0;
  } catch (const Exception& E) {
    std::cerr << E.ClassName() << ": " << E.Message() << "\n";
  }
  return 1;
}

// The roads a report is measured on, by the switch that runs each in a child.
enum class TRoad
{
  Open,
  Pdf,
  ProtectedPdf,
  Images,
  JpegImages,
  Pages
};

const char* RoadSwitch(TRoad Road)
{
  switch (Road) {
  case TRoad::Open:
    return "--open";
  case TRoad::Pdf:
    return "--pdf";
  case TRoad::ProtectedPdf:
    return "--protected-pdf";
  case TRoad::Images:
    return "--png";
  case TRoad::JpegImages:
    return "--jpeg";
  case TRoad::Pages:
    return "--pages";
  }
  return "";
}

std::string OutFolder() { return (std::filesystem::temp_directory_path() / "orvan-memory-out").string(); }

// Runs Road over FileName in this process; prints the page count where the road knows it. Exit code 0 on success.
int RunRoadInThisProcess(const std::string& Switch, const std::string& FileName)
{
  try {
    const std::string Out = OutFolder();
    std::filesystem::create_directories(Out);
    if (Switch == "--pages") {
      std::cout << WriteReportPages(FileName, Out, 96).Pages << "\n";
    } else if (Switch == "--png") {
      ExportReport(FileName, TExportFormat::Png, Out + "/report.png", "");
    } else if (Switch == "--jpeg") {
      ExportReport(FileName, TExportFormat::Jpeg, Out + "/report.jpg", "");
    } else {
      ExportReport(FileName, TExportFormat::Pdf, Out + "/report.pdf", Switch == "--protected-pdf" ? "s3cret" : "");
    }
    return 0;
  } catch (const Exception& E) {
    std::cerr << E.ClassName() << ": " << E.Message() << "\n";
  } catch (const std::exception& E) {
    std::cerr << E.what() << "\n";
  }
  return 1;
}

// Runs Road over File in a process of its own and sets the benchmark's time and counters from it.
void RunInChild(benchmark::State& State, const TReportFile* File, TRoad Road)
{
  if (File == nullptr) {
    State.SkipWithError("the report was not written");
    return;
  }
  for (auto _ : State) {
    const TChildRun Run = RunChild({RoadSwitch(Road), File->Name});
    std::error_code Ignored;
    std::filesystem::remove_all(OutFolder(), Ignored);
    if (!Run.Ended) {
      State.SkipWithError("the road failed");
      return;
    }
    const rusage& Usage = Run.Usage;
    const double Cpu = static_cast<double>(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) +
                       static_cast<double>(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
    State.SetIterationTime(Cpu);
    const double PeakMiB = static_cast<double>(Usage.ru_maxrss) / 1024.0;
    const double SampleMiB = static_cast<double>(File->SampleBytes) / (1024.0 * 1024.0);
    const double BoundMiB = 3 * SampleMiB + 150.0 * 1000 * 1000 / (1024.0 * 1024.0);
    State.counters["samples_MiB"] = SampleMiB;
    State.counters["peak_MiB"] = PeakMiB;
    State.counters["bound_MiB"] = BoundMiB;
    State.counters["peak/bound"] = PeakMiB / BoundMiB;
    if (!Run.Output.empty()) {
      const double Pages = std::atof(Run.Output.c_str());
      State.counters["pages"] = Pages;
      State.SetItemsProcessed(static_cast<int64_t>(Pages));
    }
  }
}

template <TRoad Road> void BM_Pages(benchmark::State& State)
{
  RunInChild(State, CaseReport(1, static_cast<double>(State.range(0)) * 60, static_cast<int>(State.range(1))), Road);
}

void BM_OneRow(benchmark::State& State)
{
  RunInChild(State, CaseReport(7, static_cast<double>(State.range(0)) * 60, static_cast<int>(State.range(1))),
             TRoad::Open);
}

// 1,000 pages of three rows of 250.8 mm at 25 mm a second: two leads of 500 pages each.
template <TRoad Road> void BM_ThousandPages(benchmark::State& State)
{
  RunInChild(State, CaseReport(1, 500 * 3 * 250.8 / 25, 2), Road);
}

} // namespace

namespace {
// Recordings of 1 to 30 minutes with 1 to 8 lead rows, one run each.
void MinutesByRows(benchmark::internal::Benchmark* B)
{
  B->ArgsProduct({{1, 10, 30}, {1, 3, 8}})
      ->ArgNames({"minutes", "rows"})
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}
void OneRun(benchmark::internal::Benchmark* B) { B->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond); }
} // namespace

BENCHMARK(BM_Pages<TRoad::Open>)->Name("BM_Pages")->Apply(MinutesByRows);
BENCHMARK(BM_Pages<TRoad::Pdf>)->Name("BM_PagesPdf")->Apply(MinutesByRows);
BENCHMARK(BM_Pages<TRoad::Images>)->Name("BM_PagesImages")->Apply(MinutesByRows);
BENCHMARK(BM_Pages<TRoad::JpegImages>)->Name("BM_PagesImagesJpeg")->Apply(MinutesByRows);
BENCHMARK(BM_Pages<TRoad::Pages>)->Name("BM_PagesReportPages")->Apply(MinutesByRows);
BENCHMARK(BM_OneRow)
    ->Args({1, 8})
    ->Args({30, 8})
    ->Args({240, 1})
    ->ArgNames({"minutes", "rows"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThousandPages<TRoad::Open>)->Name("BM_ThousandPages")->Apply(OneRun);
BENCHMARK(BM_ThousandPages<TRoad::Pdf>)->Name("BM_ThousandPagesPdf")->Apply(OneRun);
BENCHMARK(BM_ThousandPages<TRoad::ProtectedPdf>)->Name("BM_ThousandPagesProtectedPdf")->Apply(OneRun);
BENCHMARK(BM_ThousandPages<TRoad::Images>)->Name("BM_ThousandPagesImages")->Apply(OneRun);
BENCHMARK(BM_ThousandPages<TRoad::JpegImages>)->Name("BM_ThousandPagesImagesJpeg")->Apply(OneRun);
BENCHMARK(BM_ThousandPages<TRoad::Pages>)->Name("BM_ThousandPagesReportPages")->Apply(OneRun);

int main(int argc, char** argv)
{
  if (std::getenv("QT_QPA_PLATFORM") == nullptr)
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  SelfPath = argv[0];
  const std::string Switch = argc >= 3 ? argv[1] : "";
  if (Switch.empty() || Switch.rfind("--benchmark", 0) == 0) {
    // The runner sets nothing up: its children's peaks start from its own size.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
      return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  }
  QApplication App(argc, argv);
  // The save roads and ReportPages set the viewer's units up themselves, as their programs do.
  if (Switch == "--pdf" || Switch == "--protected-pdf" || Switch == "--png" || Switch == "--jpeg" ||
      Switch == "--pages")
    return RunRoadInThisProcess(Switch, argv[2]);
  InitializeViewerUnits();
  TObjectPtr<TdtmStrings> Strings = TComponent::Create<TdtmStrings>();
  dtmStrings = Strings.get();
  int Result = 1;
  if (Switch == "--open")
    Result = OpenInThisProcess(argv[2]);
  else if (Switch == "--make" && argc == 5)
    Result = MakeInThisProcess(std::atoi(argv[2]), std::atof(argv[3]), std::atoi(argv[4]));
  dtmStrings = nullptr;
  return Result;
}
