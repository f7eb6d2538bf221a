// Fuzz target of the conversion library's tables file reader: every input is read twice into the report tables of the
// library's report data module, and every value read back. First as it is, which fuzzes the size and CRC check of
// the trailer; then with its last 8 bytes replaced by a correct trailer, so that mutations of the header and the table
// streams reach the table readers behind the check (a mutated input almost never keeps its CRC). The kept corpus was
// written by converter/tests/ObsoleteReportTest.cpp (a minimal file, a whole report, Leads alone, damaged streams, a
// truncated file, a wrong CRC and a wrong version) and holds what longer runs found.

#include "TablesFileTrailer.h"
#include "dmRptTableLib.h"
#include "dmStringsLib.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void ReadTables(Kelvor::TdtmRptTable& Module, std::vector<uint8_t> Bytes)
{
  TBytesStream Stream(std::move(Bytes));
  try {
    Kelvor::LoadMemTablesFromTablesStream(Stream, Module.TblRptDetail_, Module.TblRptLeads_, Module.TblRptClinicNotes_);
    for (TTessalyMemData* Table : {Module.TblRptDetail_, Module.TblRptLeads_, Module.TblRptClinicNotes_})
      for (Table->First(); !Table->Eof(); Table->Next())
        for (TField* F : Table->Fields())
          (void)F->AsString();
  } catch (const Exception&) {
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  // One module for every input: each load empties the tables first.
  static TObjectPtr<Kelvor::TdtmStrings> Strings = [] {
    TObjectPtr<Kelvor::TdtmStrings> S = TComponent::Create<Kelvor::TdtmStrings>();
    dtmStrings = S.get();
    return S;
  }();
  static TObjectPtr<Kelvor::TdtmRptTable> Module = [] {
    TObjectPtr<Kelvor::TdtmRptTable> M = TComponent::Create<Kelvor::TdtmRptTable>();
    M->OpenMemTables();
    return M;
  }();
  const std::vector<uint8_t> Bytes(Data, Data + Size);
  ReadTables(*Module, Bytes);
  if (Size >= Kelvor::TablesFileHeaderSize + Kelvor::TablesFileTrailerSize)
    ReadTables(*Module, WithCorrectTrailer(Bytes));
  return 0;
}
