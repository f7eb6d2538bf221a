// Fuzz target of the DataSetsXml reader: the input is read as a document of report tables into the Detail, Leads,
// ClinicNotes and Scp tables of a report module. The kept corpus holds small documents written by the viewer's own
// writer (a Detail row of every column type, leads with lead blobs) and hand-made variants (the legacy summary column,
// odd and broken hexadecimal text, values that do not convert, unknown tables and fields).

#include "ReportModule.h"

#include "dmRptTable.h"
#include "utDataSetFromXML.h"

#include "rtl/Streams.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  TdtmRptTable* Module = &ReportModule();
  for (TDataSet* T : Module->ReportFileTables())
    TdtmRptTable::EmptyMemTable(T);
  TBytesStream S(std::vector<uint8_t>(Data, Data + Size));
  try {
    LoadDataSetsFromXmlStream(S, Module->ReportFileTables(), "", ReportFileTableNames);
    for (TDataSet* T : Module->ReportFileTables())
      for (T->First(); !T->Eof(); T->Next())
        for (TField* F : T->Fields())
          (void)F->AsString();
  } catch (const Exception&) {
  }
  return 0;
}
