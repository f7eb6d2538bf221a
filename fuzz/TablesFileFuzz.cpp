// Fuzz target of the conversion library's tables file reader: the input is read as a tables file into the report
// tables of the library's report data module, then every value is read back. The kept corpus was written by
// converter/tests/ObsoleteReportTest.cpp (a minimal file, a whole report, Leads alone, damaged streams, a truncated
// file, a wrong CRC and a wrong version).

#include "dmRptTableLib.h"
#include "dmStringsLib.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  TObjectPtr<Kelvor::TdtmStrings> Strings = TComponent::Create<Kelvor::TdtmStrings>();
  dtmStrings = Strings.get();
  TObjectPtr<Kelvor::TdtmRptTable> Module = TComponent::Create<Kelvor::TdtmRptTable>();
  Module->OpenMemTables();
  TBytesStream Stream(std::vector<uint8_t>(Data, Data + Size));
  try {
    Kelvor::LoadMemTablesFromTablesStream(Stream, Module->TblRptDetail_, Module->TblRptLeads_,
                                          Module->TblRptClinicNotes_);
    for (TTessalyMemData* Table : {Module->TblRptDetail_, Module->TblRptLeads_, Module->TblRptClinicNotes_})
      for (Table->First(); !Table->Eof(); Table->Next())
        for (TField* F : Table->Fields())
          (void)F->AsString();
  } catch (const Exception&) {
  }
  return 0;
}
