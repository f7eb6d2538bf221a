// Fuzz target of the road a report file of the current layout takes: the file is loaded into the Detail, Leads,
// ClinicNotes and Scp tables of the viewer's report data module, every value is read back, and the lead of every
// Leads row is read as the report check reads it, and its blob by both graph sets' readers, quietly and refusing
// damage, as a blob and as the body of a blob zipped afresh by the harness (a mutated blob almost never keeps its
// archive's password and CRC). Every input is used twice: as the report file (a zip archive), and as the document
// such a file holds, put into a report file by the harness, so that mutations also reach the document and lead blob
// readers behind the archive's CRC. The kept corpus holds the bundled sample report, the documents of the DataSetsXml
// target, documents whose lead rows hold bare bodies, and what longer runs found.

#include "FuzzFiles.h"
#include "LeadBlobReaders.h"
#include "ReportModule.h"

#include "dmRptTable.h"
#include "utZip.h"

#include "zip/ZipWriter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void LoadReport(TdtmRptTable& Module, const std::vector<uint8_t>& FileBytes)
{
  for (TDataSet* T : Module.ReportFileTables())
    TdtmRptTable::EmptyMemTable(T);
  try {
    Module.LoadMemTablesFromNewTuqFile(fuzzfiles::WriteInput("report.tuq", FileBytes));
  } catch (const Exception&) {
  }
  for (TDataSet* T : Module.ReportFileTables())
    for (T->First(); !T->Eof(); T->Next())
      for (TField* F : T->Fields())
        (void)F->AsString();
  TDataSet& Leads = *Module.TblRptLeads_;
  int32_t Row = 1;
  for (Leads.First(); !Leads.Eof(); Leads.Next(), ++Row) {
    const std::vector<uint8_t> Blob = Module.TblRptLeads_Lead_Data->AsBytes();
    try {
      TDBBuffer Y(btSmallInt, 0, 0);
      Module.ReadLeadSamples(Row, Y);
    } catch (const Exception&) {
    }
    ReadLeadBlobBothWays(Blob);
    ReadLeadBodyBothWays(Blob);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  const std::vector<uint8_t> Bytes(Data, Data + Size);
  LoadReport(ReportModule(), Bytes);
  LoadReport(ReportModule(), ZipBytesAsEntry(Bytes, TuqXmlEntryName));
  return 0;
}
