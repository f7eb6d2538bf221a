/*
 * Member initializers build the table: Root first, then Table, then each column through Add; the
 * constructor body opens it once the columns are attached. Root and Table must stay declared above
 * the fields, because Add uses both while the fields are being initialized.
 */
#pragma once
// A memory table with one column of each type the report tables use, for the DataSetsXml and report file tests.

#include "data/DB.h"

#include <string>

namespace xmltest {

struct TTypesTable
{
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  TdxMemData* Table = TComponent::Create<TdxMemData>(*Root);
  TIntegerField* Id = Add<TIntegerField>("Id");
  TSmallintField* Small = Add<TSmallintField>("Small");
  TFloatField* Real = Add<TFloatField>("Real");
  TDateTimeField* When = Add<TDateTimeField>("When");
  TBooleanField* Flag = Add<TBooleanField>("Flag");
  TWideStringField* Wide = Add<TWideStringField>("Wide", 20);
  TStringField* Ansi = Add<TStringField>("Ansi", 20);
  TMemoField* Memo = Add<TMemoField>("Memo");
  TBlobField* Blob = Add<TBlobField>("Blob");
  TWideStringField* Calc = Add<TWideStringField>("Calc", 30, fkCalculated);

  TTypesTable()
  {
    Table->SetName("Types");
    // An Id of 7 gives "#7". The handler holds this, so the object must stay where it is while
    // Table is in use.
    Table->OnCalcFields = [this](TDataSet*) { Calc->SetAsString("#" + Id->AsString()); };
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
};

} // namespace xmltest
