// Writing and reading report tables as DataSetsXml and as report files: a Leads table of many rows with large lead
// blobs. Arguments: rows, blob bytes.

#include "dmRptTable.h"
#include "utDataSetFromXML.h"
#include "utDataSetsToXML.h"
#include "utZip.h"

#include "rtl/FileUtils.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

// Builds report tables in memory with made-up leads and times turning them into XML text, reading
// that text back, and a full trip through a file on disk. FilledModule supplies the source tables;
// called with zero rows, it also supplies the target, whose tables are open but hold no leads.
// Filling happens before each timed loop, while emptying the target happens inside it and so
// counts in the time. Throughput is reported in raw blob bytes, not in the size of the XML or the
// file.
TObjectPtr<TdtmRptTable> FilledModule(int64_t Rows, int64_t BlobBytes)
{
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  for (TDataSet* T : M->ReportFileTables())
    T->Open();
  M->TblRptDetail_->Append();
  M->TblRptDetail_ReportType->SetAsInteger(2);
  M->TblRptDetail_->Post();
  for (int64_t R = 0; R < Rows; ++R) {
    M->TblRptLeads_->Append();
    TBytes Bytes(static_cast<size_t>(BlobBytes));
    // The pattern wraps at 256 and shifts by one with each row: in row 0, byte 9 is 279 - 256 =
    // 23, and in row 1 it is 24.
    for (size_t I = 0; I < Bytes.size(); ++I)
      Bytes[I] = static_cast<uint8_t>(I * 31 + static_cast<size_t>(R));
    M->TblRptLeads_Lead_Data->SetBlobData(std::move(Bytes));
    M->TblRptLeads_LeadName->SetAsString("Lead " + std::to_string(R));
    M->TblRptLeads_->Post();
  }
  return M;
}

void BM_WriteDocument(benchmark::State& State)
{
  const TObjectPtr<TdtmRptTable> M = FilledModule(State.range(0), State.range(1));
  for (auto _ : State) {
    TXMLDocument Doc;
    SaveDataSetsToXmlDocument(Doc, M->ReportFileTables(), ReportFileTableNames, ReportFileDescription, 0, "",
                              doNodeAutoIndent);
    // Asking for the text inside the loop puts its cost in the measured time.
    benchmark::DoNotOptimize(Doc.XML().size());
  }
  // With 13 rows of 15000 bytes, one pass counts as 195,000 bytes.
  State.SetBytesProcessed(State.iterations() * State.range(0) * State.range(1));
}

void BM_ReadDocument(benchmark::State& State)
{
  const TObjectPtr<TdtmRptTable> Source = FilledModule(State.range(0), State.range(1));
  TXMLDocument Doc;
  SaveDataSetsToXmlDocument(Doc, Source->ReportFileTables(), ReportFileTableNames, ReportFileDescription, 0, "",
                            doNodeAutoIndent);
  // Taken once, outside the loop, so only reading is timed; the view passed to the loader points
  // into this string.
  const std::string Xml = Doc.XML();
  const TObjectPtr<TdtmRptTable> Target = FilledModule(0, 0);
  for (auto _ : State) {
    for (TDataSet* T : Target->ReportFileTables())
      TdtmRptTable::EmptyMemTable(T);
    LoadDataSetsFromXmlString(std::string_view(Xml), Target->ReportFileTables(), ReportFileTableNames);
  }
  State.SetBytesProcessed(State.iterations() * State.range(0) * State.range(1));
}

void BM_WriteAndReadReportFile(benchmark::State& State)
{
  const TObjectPtr<TdtmRptTable> Source = FilledModule(State.range(0), State.range(1));
  const TObjectPtr<TdtmRptTable> Target = FilledModule(0, 0);
  const std::string FileName = GetTempFolderPath() + "ReportFileBench.tuq";
  for (auto _ : State) {
    SaveDataSetsToFile(TuqXmlEntryName, FileName, Source->ReportFileTables(), ReportFileTableNames,
                       ReportFileDescription, 0, "", doNodeAutoIndent);
    // Clears the rows of the previous pass, and on the first pass the detail row FilledModule
    // posted.
    for (TDataSet* T : Target->ReportFileTables())
      TdtmRptTable::EmptyMemTable(T);
    Target->LoadMemTablesFromNewTuqFile(FileName);
  }
  DeleteFile(FileName);
  // A blob byte counts once per pass, though it is both written and read.
  State.SetBytesProcessed(State.iterations() * State.range(0) * State.range(1));
}

} // namespace

// Thirteen leads of 30 seconds, and a long table of large blobs.
BENCHMARK(BM_WriteDocument)->Args({13, 15000})->Args({200, 1 << 18})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDocument)->Args({13, 15000})->Args({200, 1 << 18})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAndReadReportFile)->Args({13, 15000})->Unit(benchmark::kMillisecond);
