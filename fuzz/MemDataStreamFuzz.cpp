// Fuzz target of the table stream reader of the conversion library's memory table: the input is loaded into a table
// with a field of every kind (and a sorted field), then every record is read back. The kept corpus was written by
// converter/tests/MemDataStreamTest.cpp (a small stream, one with every kind of value, one without version prefix, a
// truncated one, one with an impossible length and one with a name too long).

#include "TessalyDataSet.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

template <class T> T* AddField(TComponent& Root, TTessalyMemData* Table, const char* Name, int32_t Size = 0)
{
  auto* F = TComponent::Create<T>(Root);
  F->SetFieldName(Name);
  if (Size > 0)
    F->SetSize(Size);
  F->SetDataSet(Table);
  return F;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  auto* Table = TComponent::Create<TTessalyMemData>(*Root);
  AddField<TIntegerField>(*Root, Table, "Value");
  AddField<TStringField>(*Root, Table, "Name", 10);
  AddField<TWideStringField>(*Root, Table, "City", 10);
  AddField<TBlobField>(*Root, Table, "Data");
  AddField<TDateTimeField>(*Root, Table, "When");
  AddField<TBooleanField>(*Root, Table, "Flag");
  AddField<TBCDField>(*Root, Table, "Amount");
  Table->SetSortedField("Name");
  TBytesStream Stream(std::vector<uint8_t>(Data, Data + Size));
  try {
    Table->LoadFromStream(Stream);
    for (Table->First(); !Table->Eof(); Table->Next())
      for (TField* F : Table->Fields())
        (void)F->AsString();
  } catch (const Exception&) {
  }
  return 0;
}
