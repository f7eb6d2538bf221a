/*
 * Gives report components field values, field types and record movement under field aliases. The
 * base class looks aliases up in the declared fields, or in the source's fields when none are
 * declared. TppDBPipeline reads from the dataset behind FLink, which also turns dataset events
 * into OnDataChange. A missing or closed dataset acts as an empty one: Eof is true, RecordCount is
 * 0 and values are Null. Open and Close belong together through FOpenedByPipeline.
 */
#include "ppDB.h"

#include "rtl/SysUtils.h"

// TppDataPipeline

TppDataPipeline::TppDataPipeline(TComponent* AOwner) : TComponent(AOwner) {}

std::vector<TppField> TppDataPipeline::Fields() const { return FFields.empty() ? SourceFields() : FFields; }

// Declared fields hide the source: once there are any, an alias not among them is not found even
// if the source has it. The first match wins, and Field is left alone when there is none.
bool TppDataPipeline::FindField(const std::string& FieldAlias, TppField& Field) const
{
  if (FFields.empty())
    return FindSourceField(FieldAlias, Field);
  for (const TppField& F : FFields)
    if (SameText(F.FieldAlias, FieldAlias)) {
      Field = F;
      return true;
    }
  return false;
}

// Builds the whole field list for each lookup; TppDBPipeline overrides this with a direct search.
bool TppDataPipeline::FindSourceField(const std::string& FieldAlias, TppField& Field) const
{
  for (const TppField& F : SourceFields())
    if (SameText(F.FieldAlias, FieldAlias)) {
      Field = F;
      return true;
    }
  return false;
}

void TppDataPipeline::Refresh() { DoDataChange(); }

Variant TppDataPipeline::GetFieldValue(const std::string&) const { return Null(); }

std::string TppDataPipeline::GetFieldAsString(const std::string& FieldAlias) const
{
  const Variant V = GetFieldValue(FieldAlias);
  return V.IsNull() || V.IsEmpty() ? std::string() : V.AsString();
}

TppDataType TppDataPipeline::GetFieldDataType(const std::string& FieldAlias) const
{
  TppField F;
  return FindField(FieldAlias, F) ? F.DataType : dtNotKnown;
}

void TppDataPipeline::DoDataChange()
{
  if (OnDataChange)
    OnDataChange(this);
}

// TppDBPipeline

class TppDBPipeline::TLink : public TDataLink
{
public:
  explicit TLink(TppDBPipeline& Owner) : FOwner(Owner) {}

protected:
  void ActiveChanged() override { FOwner.DoDataChange(); }
  // The field is not passed on, so a handler of OnDataChange cannot tell what changed.
  void RecordChanged(TField*) override { FOwner.DoDataChange(); }

private:
  TppDBPipeline& FOwner;
};

TppDBPipeline::TppDBPipeline(TComponent* AOwner) : TppDataPipeline(AOwner), FLink(std::make_unique<TLink>(*this)) {}

TppDBPipeline::~TppDBPipeline()
{
  // The link holds a reference to this pipeline, so it is detached before the members are
  // destroyed.
  if (FLink)
    FLink->SetDataSource(nullptr);
}

TDataSource* TppDBPipeline::DataSource() const { return FLink->DataSource(); }

void TppDBPipeline::SetDataSource(TDataSource* Value)
{
  // Must come before the link changes, because DataSource() reads the link and would then return
  // the new source.
  if (DataSource() != nullptr)
    RemoveFreeNotification(DataSource());
  FLink->SetDataSource(Value);
  if (Value != nullptr)
    FreeNotification(Value);
}

TDataSet* TppDBPipeline::DataSet() const { return FLink->DataSet(); }

bool TppDBPipeline::Active() const { return DataSet() != nullptr && DataSet()->Active(); }

void TppDBPipeline::Open()
{
  // The flag is set only when this call opens the dataset, so Close leaves alone one that was
  // already open.
  if (DataSet() != nullptr && !DataSet()->Active() && FOpenDataSource) {
    DataSet()->Open();
    FOpenedByPipeline = true;
  }
}

void TppDBPipeline::Close()
{
  if (FOpenedByPipeline && DataSet() != nullptr && DataSet()->Active())
    DataSet()->Close();
  // Cleared even if nothing was closed here; otherwise a later Close could shut a dataset that
  // someone else has opened since.
  FOpenedByPipeline = false;
}

void TppDBPipeline::First()
{
  if (Active())
    DataSet()->First();
}

void TppDBPipeline::Next()
{
  if (Active())
    DataSet()->Next();
}

// An empty or inactive dataset counts as finished, so a loop that runs until Eof does not start.
bool TppDBPipeline::Eof() const { return !Active() || DataSet()->Eof() || DataSet()->IsEmpty(); }

bool TppDBPipeline::Bof() const { return !Active() || DataSet()->Bof(); }

int32_t TppDBPipeline::RecordCount() const { return Active() ? DataSet()->RecordCount() : 0; }

TField* TppDBPipeline::FindDataSetField(const std::string& FieldAlias) const
{
  if (!Active())
    return nullptr;
  // Without declared fields an alias is the name of a dataset field.
  if (!HasDeclaredFields())
    return DataSet()->FindField(FieldAlias);
  TppField F;
  // An alias Total declared with field name SUM_AMT looks up SUM_AMT. An alias that is undeclared,
  // or declared without a field name, is looked up as it stands, so it can have a value although
  // FindField does not know it.
  const std::string Name = FindField(FieldAlias, F) && !F.FieldName.empty() ? F.FieldName : FieldAlias;
  return DataSet()->FindField(Name);
}

Variant TppDBPipeline::GetFieldValue(const std::string& FieldAlias) const
{
  const TField* F = FindDataSetField(FieldAlias);
  // An empty dataset can have the field but has no record to read it from.
  if (F == nullptr || DataSet()->IsEmpty())
    return Null();
  return F->Value();
}

TppDataType TppDBPipeline::GetFieldDataType(const std::string& FieldAlias) const
{
  TppField Declared;
  // A known type found here wins; dtNotKnown leaves the choice to the dataset's field, which is
  // found only while the dataset is active.
  if (FindField(FieldAlias, Declared) && Declared.DataType != dtNotKnown)
    return Declared.DataType;
  if (const TField* F = FindDataSetField(FieldAlias))
    return ppDataTypeOf(F->DataType());
  return dtNotKnown;
}

bool TppDBPipeline::FindSourceField(const std::string& FieldAlias, TppField& Field) const
{
  // Unlike FindDataSetField, this does not ask for an active dataset.
  const TField* F = DataSet() != nullptr ? DataSet()->FindField(FieldAlias) : nullptr;
  if (F == nullptr)
    return false;
  Field = TppField{F->FieldName(), F->FieldName(), ppDataTypeOf(F->DataType())};
  return true;
}

std::vector<TppField> TppDBPipeline::SourceFields() const
{
  std::vector<TppField> Result;
  if (DataSet() == nullptr)
    return Result;
  for (TField* F : DataSet()->Fields())
    Result.push_back(TppField{F->FieldName(), F->FieldName(), ppDataTypeOf(F->DataType())});
  return Result;
}

void TppDBPipeline::Notification(TComponent* AComponent, TOperation Operation)
{
  TppDataPipeline::Notification(AComponent, Operation);
  // Without this the link would keep pointing at a freed source.
  if (Operation == opRemove && AComponent == DataSource())
    FLink->SetDataSource(nullptr);
}

// The result decides how TppDBText formats a value. Decimal types such as ftBCD become dtDouble
// and so accept a number pattern; types not listed become dtNotKnown and print as plain strings.
TppDataType ppDataTypeOf(TFieldType FieldType)
{
  switch (FieldType) {
  case ftString:
  case ftFixedChar:
  case ftWideString:
  case ftFixedWideChar:
  case ftGuid:
    return dtString;
  case ftSmallint:
  case ftInteger:
  case ftWord:
  case ftAutoInc:
  case ftLargeint:
    return dtInteger;
  case ftFloat:
  case ftCurrency:
  case ftBCD:
  case ftFMTBcd:
    return dtDouble;
  case ftBoolean:
    return dtBoolean;
  case ftDate:
    return dtDate;
  case ftTime:
    return dtTime;
  case ftDateTime:
  case ftTimeStamp:
    return dtDateTime;
  case ftMemo:
  case ftFmtMemo:
    return dtMemo;
  case ftGraphic:
    return dtGraphic;
  case ftBlob:
  case ftBytes:
  case ftVarBytes:
  case ftTypedBinary:
    return dtBLOB;
  default:
    return dtNotKnown;
  }
}
