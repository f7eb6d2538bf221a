// Opening a report the way the viewer does, until its preview shows with its pages generated, beside the floors of the
// same work: loading the report file's tables alone; unzipping the file's entry and parsing its XML alone; and the
// same with every lead blob inflated, done with libzip, pugixml and zlib alone (no code of ours). Prints the ratios of
// the opening to each (CPU time). The opening and its inflating floor run for the bundled sample and for a 5-minute and
// a 30-minute recording divided into pages (seconds:300 and seconds:1800; seconds:0 is the sample), and the ratio of
// each of their repetitions prints too. The preview window alone, made and shown with no report, is compared with a
// window of the same widgets made with Qt alone. Long recordings (one lead of 1, 3 and 10 minutes on the one-lead
// template, three rows a page) show what a page costs as the recording grows: the marginal cost of a page prints after
// the run.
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
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollArea>
#include <QToolButton>
#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <sys/resource.h>
#include <zip.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

double PeakMemoryMiB()
{
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return static_cast<double>(Usage.ru_maxrss) / 1024.0;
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

// The report of a benchmark's argument: a recording of that many seconds, or the report file for 0.
const std::string& ReportOf(const benchmark::State& State)
{
  return State.range(0) == 0 ? ReportFile() : LongRecording(State.range(0));
}

// The viewer's road: the tables loaded, the template run, the pages generated into the preview, until it shows.
// Closing it again is not timed.
void BM_OpenToPreview(benchmark::State& State)
{
  const std::string& File = ReportOf(State);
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
    Module->LoadFromFile(File, true, nullptr);
    State.ResumeTiming();
  }
  State.counters["pages"] = static_cast<double>(Pages) / static_cast<double>(State.iterations());
  State.counters["peak_MiB"] = PeakMemoryMiB();
}

// The preview window alone: the previewer form made and shown with no report, until it shows. Closing it is not
// timed.
void BM_PreviewFormAlone(benchmark::State& State)
{
  const TClass FormClass = ppGetFormClass(TppCustomPreviewer::ClassInfo());
  for (auto _ : State) {
    TObjectPtr<TppCustomPreviewer> Form(static_cast<TppCustomPreviewer*>(FormClass->Factory(nullptr)));
    Form->Init();
    TModalScript Script;
    Script.Run([&](TForm& Shown) {
      State.PauseTiming();
      Shown.Close();
    });
    Form->ShowModal();
    Form.reset();
    State.ResumeTiming();
  }
}

// Its floor: a window of the same widgets made with Qt alone (a menu bar of four menus and 30 items, a tool bar of 16
// buttons, 7 separators, three line edits and an editable combo box of eight items, a page area, a status line),
// until it shows.
void BM_PreviewWindowBareQt(benchmark::State& State)
{
  for (auto _ : State) {
    auto* Window = new QWidget;
    Window->resize(931, 754);
    auto* Bar = new QMenuBar(Window);
    const std::vector<std::pair<const char*, int>> Menus = {
        {"&File", 13}, {"&View", 12}, {"Navigate", 4}, {"&Help", 1}};
    for (const auto& [Caption, Items] : Menus) {
      QMenu* Menu = Bar->addMenu(Caption);
      for (int I = 0; I < Items; ++I)
        Menu->addAction(QString("Item %1").arg(I));
    }
    auto* Tools = new QWidget(Window);
    Tools->setGeometry(0, Bar->sizeHint().height(), 931, 29);
    int X = 0;
    for (int I = 0; I < 16; ++I) {
      auto* B = new QToolButton(Tools);
      B->setAutoRaise(true);
      B->setText(QString("B%1").arg(I));
      B->setToolTip("Hint");
      B->setGeometry(X, 0, 40, 29);
      X += 40;
    }
    for (int I = 0; I < 7; ++I)
      new QFrame(Tools);
    for (int I = 0; I < 3; ++I) {
      auto* E = new QLineEdit(Tools);
      E->setMaxLength(5);
      E->setGeometry(X, 0, 45, 29);
      X += 45;
    }
    auto* Zoom = new QComboBox(Tools);
    Zoom->setEditable(true);
    Zoom->addItems({"250%", "200%", "150%", "100%", "75%", "50%", "25%", "10%"});
    Zoom->setGeometry(X, 0, 70, 29);
    auto* Pages = new QScrollArea(Window);
    Pages->setGeometry(0, 60, 931, 670);
    auto* Status = new QLabel(Window);
    Status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Status->setGeometry(0, 734, 931, 20);
    Window->show();
    State.PauseTiming();
    Window->close();
    delete Window;
    State.ResumeTiming();
  }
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

// A byte of hexadecimal text, or -1.
int HexValue(char C)
{
  if (C >= '0' && C <= '9')
    return C - '0';
  if (C >= 'A' && C <= 'F')
    return C - 'A' + 10;
  if (C >= 'a' && C <= 'f')
    return C - 'a' + 10;
  return -1;
}

// The one entry of an archive held in Bytes, read with Password; its size (0 when it cannot be read).
size_t InflateArchive(const std::vector<uint8_t>& Bytes, size_t From, size_t Size, const char* Password,
                      std::vector<uint8_t>& Out)
{
  zip_error_t Error;
  zip_error_init(&Error);
  zip_source_t* Source = zip_source_buffer_create(Bytes.data() + From, Size, 0, &Error);
  zip_t* Archive = Source != nullptr ? zip_open_from_source(Source, ZIP_RDONLY, &Error) : nullptr;
  size_t Total = 0;
  if (Archive == nullptr) {
    zip_source_free(Source);
  } else {
    if (zip_file_t* File = zip_fopen_index_encrypted(Archive, 0, 0, Password)) {
      zip_int64_t Got = 0;
      while ((Got = zip_fread(File, Out.data(), Out.size())) > 0)
        Total += static_cast<size_t>(Got);
      zip_fclose(File);
    }
    zip_discard(Archive);
  }
  zip_error_fini(&Error);
  return Total;
}

// Below the floor too: the report's XML entry unzipped and parsed, and each lead blob (the X and the Y buffer of a
// Lead_Data field: a 16-byte prefix whose last four bytes give the size of the archive that follows) decoded from its
// hexadecimal text and inflated, with the libraries alone.
void BM_UnzipParseInflate(benchmark::State& State)
{
  const std::string& File = ReportOf(State);
  constexpr char Password[] = "r&W5n*k8";
  std::vector<uint8_t> Body(1 << 16);
  int64_t Samples = 0;
  for (auto _ : State) {
    int Code = 0;
    zip_t* Report = zip_open(File.c_str(), ZIP_RDONLY, &Code);
    zip_stat_t Stat;
    zip_stat_init(&Stat);
    zip_stat(Report, TuqXmlEntryName, 0, &Stat);
    std::vector<uint8_t> Xml(Stat.size);
    zip_file_t* Entry = zip_fopen(Report, TuqXmlEntryName, 0);
    zip_fread(Entry, Xml.data(), Xml.size());
    zip_fclose(Entry);
    zip_discard(Report);
    pugi::xml_document Doc;
    Doc.load_buffer_inplace(Xml.data(), Xml.size());
    for (const pugi::xml_node Table : Doc.document_element().children("Table")) {
      if (std::string_view(Table.attribute("TableName").value()) != "Leads")
        continue;
      for (const pugi::xml_node Record : Table.children("Record")) {
        const pugi::xml_node Field = Record.find_child_by_attribute("Field", "FieldName", "Lead_Data");
        const std::string_view Hex = Field.attribute("FieldValue").value();
        std::vector<uint8_t> Blob(Hex.size() / 2);
        for (size_t I = 0; I < Blob.size(); ++I)
          Blob[I] = static_cast<uint8_t>(HexValue(Hex[2 * I]) << 4 | HexValue(Hex[2 * I + 1]));
        for (size_t At = 0; At + 16 <= Blob.size();) {
          const uint32_t Size = static_cast<uint32_t>(Blob[At + 12] | Blob[At + 13] << 8 | Blob[At + 14] << 16 |
                                                      static_cast<uint32_t>(Blob[At + 15]) << 24);
          if (Size > Blob.size() - At - 16)
            break;
          if (Size > 0)
            Samples += static_cast<int64_t>(InflateArchive(Blob, At + 16, Size, Password, Body));
          At += 16 + Size;
        }
      }
    }
  }
  State.counters["body_bytes"] = static_cast<double>(Samples) / static_cast<double>(State.iterations());
  State.counters["peak_MiB"] = PeakMemoryMiB();
}

} // namespace

// The opening and its floor are compared by their medians over repetitions that run interleaved: a change of load on
// the machine then falls on both alike. Each of their repetitions runs a second, so that a short burst of load does not
// decide one repetition's ratio.
BENCHMARK(BM_OpenToPreview)
    ->ArgName("seconds")
    ->Arg(0)
    ->Arg(300)
    ->Arg(1800)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->MinTime(1.0);
BENCHMARK(BM_LoadTables)->Unit(benchmark::kMillisecond)->Repetitions(9)->MinTime(0.3)->ReportAggregatesOnly(true);
BENCHMARK(BM_UnzipAndParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnzipParseInflate)
    ->ArgName("seconds")
    ->Arg(0)
    ->Arg(300)
    ->Arg(1800)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->MinTime(1.0);
BENCHMARK(BM_PreviewFormAlone)->Unit(benchmark::kMillisecond)->Repetitions(9)->MinTime(0.3)->ReportAggregatesOnly(true);
BENCHMARK(BM_PreviewWindowBareQt)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->MinTime(0.3)
    ->ReportAggregatesOnly(true);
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
                             {{"BM_OpenToPreview/seconds:0", "BM_LoadTables", {}},
                              {"BM_OpenToPreview/seconds:0", "BM_UnzipAndParse", {}},
                              {"BM_OpenToPreview/seconds:0", "BM_UnzipParseInflate/seconds:0", {}},
                              {"BM_OpenToPreview/seconds:300", "BM_UnzipParseInflate/seconds:300", {}},
                              {"BM_OpenToPreview/seconds:1800", "BM_UnzipParseInflate/seconds:1800", {}},
                              {"BM_PreviewFormAlone", "BM_PreviewWindowBareQt", {}}},
                             nullptr, nullptr, PrintPageCost);
}
