#pragma once
// A library memory table with a few fields, owned by a root component, for the tests of the table.

#include "TessalyDataSet.h"

#include <functional>
#include <string>

namespace tessalytest {

struct TTable
{
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  TTessalyMemData* Table = TComponent::Create<TTessalyMemData>(*Root);

  template <class T> T* Add(const std::string& FieldName, int32_t Size = 0, TFieldKind Kind = fkData)
  {
    auto* F = TComponent::Create<T>(*Root);
    F->SetFieldName(FieldName);
    if (Size > 0)
      F->SetSize(Size);
    F->SetFieldKind(Kind);
    F->SetDataSet(Table);
    return F;
  }

  // Appends one record, setting its fields in Fill.
  void Append(const std::function<void()>& Fill)
  {
    Table->Append();
    Fill();
    Table->Post();
  }

  // The values of Field from the first record to the last, joined by ",".
  std::string Column(const TField* Field)
  {
    std::string S;
    for (Table->First(); !Table->Eof(); Table->Next())
      S += (S.empty() ? "" : ",") + Field->AsString();
    return S;
  }
};

inline std::string MessageOf(const std::function<void()>& F)
{
  try {
    F();
  } catch (const Exception& E) {
    return std::string(E.ClassName()) + ": " + E.Message();
  }
  return "no exception";
}

} // namespace tessalytest
