#pragma once
// A small memory table with one field of each kind, owned by a root component, for the data layer's tests.

#include "data/DB.h"

#include <string>

namespace datatest {

struct TTestTable
{
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  TdxMemData* Table = TComponent::Create<TdxMemData>(*Root);
  TIntegerField* Id = Add<TIntegerField>("Id");
  TWideStringField* Name = Add<TWideStringField>("Name", 10);
  TStringField* Code = Add<TStringField>("Code", 8);
  TSmallintField* Qty = Add<TSmallintField>("Qty");
  TFloatField* Price = Add<TFloatField>("Price");
  TDateTimeField* When = Add<TDateTimeField>("When");
  TBooleanField* Flag = Add<TBooleanField>("Flag");
  TMemoField* Notes = Add<TMemoField>("Notes");
  TBlobField* Data = Add<TBlobField>("Data");
  TWideStringField* Label = Add<TWideStringField>("Label", 30, fkCalculated);

  TTestTable()
  {
    Table->OnCalcFields = [this](TDataSet*) { Label->SetAsString(Name->AsString() + " #" + Id->AsString()); };
    Table->Open();
  }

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

  // Appends records with Id 1..Count and Name "r<Id>".
  void Fill(int Count)
  {
    for (int I = 1; I <= Count; ++I) {
      Table->Append();
      Id->SetAsInteger(I);
      Name->SetAsString("r" + std::to_string(I));
      Table->Post();
    }
  }

  // The Id values from first to last.
  std::string Ids()
  {
    std::string S;
    for (Table->First(); !Table->Eof(); Table->Next())
      S += (S.empty() ? "" : ",") + Id->AsString();
    return S;
  }
};

} // namespace datatest
