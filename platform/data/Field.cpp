/*
 * Implements the behaviour shared by the fields of a dataset, plus the error helpers and the
 * factory that picks a class for a field type. A field holds no value itself: reads go through
 * GetSlot to the dataset's current record buffer, and writes go through SetData to SetFieldData.
 * The typed accessors here refuse by default, so a subclass overrides just the conversions its
 * type offers. The link to the dataset is two-sided, with the dataset listing the field and the
 * field keeping a pointer and a slot, so name, kind, size and dataset change only while the
 * dataset is closed.
 */
#include "Field.h"

#include "DataSet.h"

#include "rtl/SysUtils.h"

#include <utility>

void DatabaseError(const std::string& Message) { throw EDatabaseError(Message); }

// Fills each "%s" from Args in order, in one pass, so a "%s" inside a field name is copied as text
// and not filled again. A "%s" left over once Args run out stays in the message, and surplus
// arguments are ignored.
void DatabaseErrorFmt(std::string_view Message, std::initializer_list<std::string_view> Args)
{
  std::string Result;
  auto Arg = Args.begin();
  for (size_t I = 0; I < Message.size(); ++I) {
    if (Message[I] == '%' && I + 1 < Message.size() && Message[I + 1] == 's' && Arg != Args.end()) {
      Result += *Arg++;
      ++I;
    } else {
      Result += Message[I];
    }
  }
  throw EDatabaseError(Result);
}

std::string FieldTypeName(TFieldType Type)
{
  // Indexed by the value of TFieldType, so the entries must stay in the order of the enumeration.
  static const char* const Names[] = {
      "Unknown",    "String",    "SmallInt",  "Integer",    "Word",      "Boolean",     "Float",         "Currency",
      "BCD",        "Date",      "Time",      "DateTime",   "Bytes",     "VarBytes",    "AutoInc",       "Blob",
      "Memo",       "Graphic",   "FmtMemo",   "ParadoxOle", "DBaseOle",  "TypedBinary", "Cursor",        "FixedChar",
      "WideString", "Largeint",  "ADT",       "Array",      "Reference", "DataSet",     "OraBlob",       "OraClob",
      "Variant",    "Interface", "IDispatch", "Guid",       "TimeStamp", "FMTBcd",      "FixedWideChar", "WideMemo"};
  const auto Index = static_cast<size_t>(Type);
  return Index < std::size(Names) ? Names[Index] : "Unknown";
}

// CreateFieldOfType gives each of these types TBlobField or a class derived from it; a new blob
// type belongs in both places.
bool IsBlobFieldType(TFieldType Type)
{
  switch (Type) {
  case ftBlob:
  case ftMemo:
  case ftGraphic:
  case ftFmtMemo:
  case ftParadoxOle:
  case ftDBaseOle:
  case ftTypedBinary:
  case ftOraBlob:
  case ftOraClob:
  case ftWideMemo:
    return true;
  default:
    return false;
  }
}

bool IsEditState(TDataSetState State) { return State == dsEdit || State == dsInsert; }

// TField

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}

TField::~TField()
{
  // Closing comes first because the field list changes only on a closed dataset. The exception is
  // caught since one leaving a destructor would end the program.
  if (FDataSet != nullptr) {
    // A field leaves a closed dataset only.
    try {
      FDataSet->Close();
    } catch (const Exception&) {
      // Destruction cannot fail; the dataset is closed by now or was never open.
    }
    FDataSet->RemoveField(this);
  }
}

void TField::SetDataSet(TDataSet* Value)
{
  if (Value == FDataSet)
    return;
  if (FDataSet != nullptr)
    FDataSet->CheckInactive();
  int32_t Slot = -1;
  if (Value != nullptr) {
    Value->CheckInactive();
    // Joining the new dataset before leaving the old one means that a rejected name throws while
    // the field is still attached where it was.
    Value->AddField(this); // checks the name first
    Slot = FSlot;
  }
  // Leaving the old dataset clears the slot the new one gave.
  if (FDataSet != nullptr)
    FDataSet->RemoveField(this);
  FSlot = Slot;
  FDataSet = Value;
}

void TField::SetFieldName(const std::string& Value)
{
  std::string Name = Value;
  if (FDataSet != nullptr) {
    FDataSet->CheckInactive();
    if (const TField* Other = FDataSet->FindField(Name); Other != nullptr && Other != this)
      DatabaseErrorFmt(DBConsts::SDuplicateFieldName, {Name});
    // Runs while FFieldName still holds the old name; if a check or the rename throws, the field
    // keeps that name.
    FDataSet->RenameField(this, Name);
  }
  FFieldName = std::move(Name);
}

void TField::SetFieldKind(TFieldKind Value)
{
  if (FDataSet != nullptr)
    FDataSet->CheckInactive();
  FFieldKind = Value;
}

void TField::SetSize(int32_t Value)
{
  if (FDataSet != nullptr)
    FDataSet->CheckInactive();
  FSize = Value;
}

int32_t TField::Index() const { return FDataSet != nullptr ? FDataSet->Fields().IndexOf(this) : -1; }

int32_t TField::FieldNo() const
{
  if (FDataSet == nullptr || FFieldKind != fkData)
    return 0;
  int32_t No = 0;
  // Counts data fields up to this one. With A data, B lookup and C data, FieldNo gives 1, 0 and 2,
  // while Index gives 0, 1 and 2.
  for (const TField* F : FDataSet->Fields()) {
    if (F->FFieldKind == fkData)
      ++No;
    if (F == this)
      return No;
  }
  return 0;
}

const TFieldValue* TField::GetSlot() const
{
  if (FDataSet == nullptr)
    DatabaseErrorFmt(DBConsts::SDataSetMissing, {DisplayName()});
  return FDataSet->GetFieldSlot(*this);
}

void TField::SetData(TFieldValue Value)
{
  if (FDataSet == nullptr)
    DatabaseErrorFmt(DBConsts::SDataSetMissing, {DisplayName()});
  FDataSet->SetFieldData(*this, std::move(Value));
}

void TField::SetVariantData(Variant Value)
{
  TFieldValue V;
  V.Value = std::move(Value);
  SetData(std::move(V));
}

bool TField::IsNull() const
{
  const TFieldValue* Slot = GetSlot();
  return Slot == nullptr || Slot->IsNull(IsBlob());
}

// Stores a Null through SetData, so the dataset's state and read-only checks apply as for other
// writes.
void TField::Clear()
{
  TFieldValue V;
  V.Value = ::Null();
  SetData(std::move(V));
}

bool TField::CanModify() const
{
  // Internally calculated fields pass as well as data fields. A field without a dataset answers
  // false here, whereas GetSlot and SetData raise.
  return !FReadOnly && (FFieldKind == fkData || FFieldKind == fkInternalCalc) && FDataSet != nullptr &&
         FDataSet->CanModify();
}

void TField::Change()
{
  // Calling an empty std::function would throw, so the handler is tested first.
  if (OnChange)
    OnChange(this);
}

void TField::AccessError(const char* TypeName) const
{
  DatabaseErrorFmt(DBConsts::SFieldAccessError, {DisplayName(), TypeName});
}

// Works like DatabaseErrorFmt but raises EConvertError. The order is fixed, text first and display
// name second: "'%s' is not a valid integer value for field '%s'" with "abc" and Qty gives "'abc'
// is not a valid integer value for field 'Qty'".
void TField::ConvertError(const char* Message, const std::string& Text) const
{
  std::string Result;
  std::string_view Fmt = Message;
  const std::string Args[] = {Text, DisplayName()};
  size_t Next = 0;
  for (size_t I = 0; I < Fmt.size(); ++I) {
    if (Fmt[I] == '%' && I + 1 < Fmt.size() && Fmt[I + 1] == 's' && Next < 2) {
      Result += Args[Next++];
      ++I;
    } else {
      Result += Fmt[I];
    }
  }
  throw EConvertError(Result);
}

// AccessError never returns, so these bodies need no return value. A refused AsLargeInt read
// reports "Integer", because its default in the header calls GetAsInteger.
std::string TField::GetAsString() const { AccessError("String"); }
void TField::SetAsStringValue(const std::string&) { AccessError("String"); }
int32_t TField::GetAsInteger() const { AccessError("Integer"); }
void TField::SetAsIntegerValue(int32_t) { AccessError("Integer"); }
void TField::SetAsLargeIntValue(int64_t) { AccessError("Largeint"); }
double TField::GetAsFloat() const { AccessError("Float"); }
void TField::SetAsFloatValue(double) { AccessError("Float"); }
bool TField::GetAsBoolean() const { AccessError("Boolean"); }
void TField::SetAsBooleanValue(bool) { AccessError("Boolean"); }
TDateTime TField::GetAsDateTime() const { AccessError("DateTime"); }
void TField::SetAsDateTimeValue(TDateTime) { AccessError("DateTime"); }
TBytes TField::GetAsBytes() const { AccessError("Bytes"); }
void TField::SetAsBytesValue(const TBytes&) { AccessError("Bytes"); }

Variant TField::GetAsVariant() const
{
  const TFieldValue* Slot = GetSlot();
  if (Slot == nullptr || Slot->IsNull(false))
    return ::Null();
  return Slot->Value;
}

void TField::SetAsVariantValue(const Variant& Value)
{
  // Null and an unassigned Variant clear the field; any other value needs a subclass that accepts
  // it.
  if (Value.IsNull() || Value.IsEmpty())
    Clear();
  else
    AccessError("Variant");
}

// The classes of the field types and the factory.

TField* CreateFieldOfType(TFieldType Type, TComponent* AOwner)
{
  switch (Type) {
  case ftString:
  case ftFixedChar:
    return new TStringField(AOwner);
  case ftWideString:
  case ftFixedWideChar:
    return new TWideStringField(AOwner);
  case ftSmallint:
    return new TSmallintField(AOwner);
  case ftInteger:
    return new TIntegerField(AOwner);
  case ftWord:
    return new TWordField(AOwner);
  case ftAutoInc:
    return new TAutoIncField(AOwner);
  case ftLargeint:
    return new TLargeintField(AOwner);
  case ftFloat:
    return new TFloatField(AOwner);
  case ftCurrency:
    return new TCurrencyField(AOwner);
  case ftBCD:
    return new TBCDField(AOwner);
  case ftBoolean:
    return new TBooleanField(AOwner);
  case ftDate:
    return new TDateField(AOwner);
  case ftTime:
    return new TTimeField(AOwner);
  case ftDateTime:
    return new TDateTimeField(AOwner);
  case ftBlob:
  case ftTypedBinary:
  case ftOraBlob:
  case ftParadoxOle:
  case ftDBaseOle:
    return new TBlobField(AOwner);
  case ftMemo:
  case ftFmtMemo:
  case ftOraClob:
    return new TMemoField(AOwner);
  case ftWideMemo:
    return new TWideMemoField(AOwner);
  case ftGraphic:
    return new TGraphicField(AOwner);
  default:
    throw EDatabaseError("Field type " + FieldTypeName(Type) + " is not supported");
  }
}
