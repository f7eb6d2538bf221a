// The field classes of the column types.

#include "Field.h"

#include "rtl/DateUtils.h"
#include "rtl/Math.h"
#include "rtl/SysUtils.h"
#include "rtl/TextEncoding.h"

#include <cmath>
#include <limits>
#include <utility>

// TStringField

TStringField::TStringField(TComponent* AOwner) : TField(AOwner)
{
  // Data type and size are set in the constructor so that a descendant can replace them
  // afterwards, as TWideStringField does with the type.
  SetDataType(ftString);
  SetSize(20);
}

// Returns the stored text without the DisplayText step of GetAsString. The byte getter builds on
// it for that reason. A field with no slot and a null slot both read as empty text.
std::string TStringField::AsAnsiString() const
{
  const TFieldValue* Slot = GetSlot();
  // The argument of IsNull says whether the slot belongs to a blob field. The non-blob classes
  // here pass false and TBlobField passes true, so keep the two apart when copying this test.
  return Slot == nullptr || Slot->IsNull(false) ? std::string() : Slot->Value.AsString();
}

void TStringField::SetAsAnsiString(const std::string& Value) { SetVariantData(Variant(Value)); }

std::string TStringField::GetAsString() const { return ::DisplayText(AsAnsiString()); }

void TStringField::SetAsStringValue(const std::string& Value) { SetVariantData(Variant(Value)); }

// Parses the display text, not the stored text, as the other numeric and date getters of this
// class do. There is no null test: a null goes to the parser as the text GetAsString gives for it,
// where TIntegerField would answer 0.
int32_t TStringField::GetAsInteger() const
{
  const std::string S = GetAsString();
  int32_t V = 0;
  if (!TryStrToInt(S, V))
    ConvertError(DBConsts::SInvalidIntegerValue, S);
  return V;
}

void TStringField::SetAsIntegerValue(int32_t Value) { SetAsStringValue(IntToStr(Value)); }

int64_t TStringField::GetAsLargeInt() const
{
  const std::string S = GetAsString();
  int64_t V = 0;
  if (!TryStrToInt64(S, V))
    ConvertError(DBConsts::SInvalidIntegerValue, S);
  return V;
}

void TStringField::SetAsLargeIntValue(int64_t Value) { SetAsStringValue(IntToStr(Value)); }

double TStringField::GetAsFloat() const
{
  const std::string S = GetAsString();
  double V = 0;
  if (!TryStrToFloat(S, V))
    ConvertError(DBConsts::SInvalidFloatValue, S);
  return V;
}

void TStringField::SetAsFloatValue(double Value) { SetAsStringValue(FloatToStr(Value)); }

// Looks at the first character only and never raises: "Yes" and "true" read as true, "1" and empty
// text as false. TBooleanField is stricter and takes only the words true and false.
bool TStringField::GetAsBoolean() const
{
  const std::string S = GetAsString();
  return !S.empty() && (S[0] == 'T' || S[0] == 't' || S[0] == 'Y' || S[0] == 'y');
}

void TStringField::SetAsBooleanValue(bool Value) { SetAsStringValue(Value ? "True" : "False"); }

TDateTime TStringField::GetAsDateTime() const
{
  const std::string S = GetAsString();
  TDateTime V = 0;
  if (!TryStrToDateTime(S, V))
    ConvertError(DBConsts::SInvalidDateTimeValue, S);
  return V;
}

void TStringField::SetAsDateTimeValue(TDateTime Value) { SetAsStringValue(DateTimeToStr(Value)); }

// Tests for null first, because GetAsString gives a string for a null too and the caller could not
// tell the two apart.
Variant TStringField::GetAsVariant() const
{
  if (IsNull())
    return ::Null();
  return Variant(GetAsString());
}

// Null and empty variants clear the field. A byte array is stored byte for byte as text instead of
// going through the variant's own string conversion.
void TStringField::SetAsVariantValue(const Variant& Value)
{
  if (Value.IsNull() || Value.IsEmpty())
    Clear();
  else if (Value.VarType() == varBytes)
    SetAsBytesValue(Value.AsBytes());
  else
    SetAsStringValue(Value.AsString());
}

// Uses AsAnsiString so that the bytes are those stored. Taking GetAsString here would return the
// bytes of the display text, and a value set by SetAsBytesValue might not come back unchanged.
TBytes TStringField::GetAsBytes() const
{
  const std::string S = AsAnsiString();
  return {S.begin(), S.end()};
}

void TStringField::SetAsBytesValue(const TBytes& Value) { SetAsAnsiString(std::string(Value.begin(), Value.end())); }

// TWideStringField

TWideStringField::TWideStringField(TComponent* AOwner) : TStringField(AOwner) { SetDataType(ftWideString); }

// Skips the DisplayText step of the parent, so the text is returned as stored. The inherited
// number, date and variant getters call GetAsString and therefore work on this text as well.
std::string TWideStringField::GetAsString() const { return AsAnsiString(); }

// TIntegerField and its kin

TIntegerField::TIntegerField(TComponent* AOwner)
    : TNumericField(AOwner), FMinValue(std::numeric_limits<int32_t>::min()),
      FMaxValue(std::numeric_limits<int32_t>::max())
{
  SetDataType(ftInteger);
}

// The integer setters of this class end here, so the range test and the choice of stored width are
// made in one place. The value arrives as int64_t so that one too large for the column is still
// intact when it is tested.
void TIntegerField::StoreChecked(int64_t Value)
{
  // Both limits are allowed values. The test must come before the casts below: 70000 cast to
  // int16_t would become 4464 and be stored without an error.
  if (Value < FMinValue || Value > FMaxValue)
    DatabaseErrorFmt(DBConsts::SFieldRangeError,
                     {IntToStr(Value), DisplayName(), IntToStr(FMinValue), IntToStr(FMaxValue)});
  switch (DataType()) {
  case ftSmallint:
    SetVariantData(Variant(static_cast<int16_t>(Value)));
    break;
  case ftLargeint:
    SetVariantData(Variant(Value));
    break;
  // Word and auto-increment columns also take this branch. A word needs the wider type, since
  // 65535 does not fit in int16_t.
  default:
    SetVariantData(Variant(static_cast<int32_t>(Value)));
    break;
  }
}

std::string TIntegerField::GetAsString() const
{
  const TFieldValue* Slot = GetSlot();
  return Slot == nullptr || Slot->IsNull(false) ? std::string() : IntToStr(Slot->Value.AsInt64());
}

// Empty text means null, not zero. Other text is parsed as 64 bits first, so a number that is
// valid but too large gets the range error of StoreChecked and not the invalid integer error.
void TIntegerField::SetAsStringValue(const std::string& Value)
{
  if (Value.empty()) {
    Clear();
    return;
  }
  int64_t V = 0;
  if (!TryStrToInt64(Value, V))
    ConvertError(DBConsts::SInvalidIntegerValue, Value);
  StoreChecked(V);
}

// A null reads as 0, so a caller that must tell null from zero has to ask IsNull or take the
// variant.
int64_t TIntegerField::GetAsLargeInt() const
{
  const TFieldValue* Slot = GetSlot();
  return Slot == nullptr || Slot->IsNull(false) ? 0 : Slot->Value.AsInt64();
}

int32_t TIntegerField::GetAsInteger() const
{
  const int64_t V = GetAsLargeInt();
  // A large integer column can hold more than 32 bits. 3000000000 raises here, while GetAsLargeInt
  // returns it; without the test the cast would give -1294967296.
  if (V < std::numeric_limits<int32_t>::min() || V > std::numeric_limits<int32_t>::max())
    DatabaseErrorFmt(DBConsts::SFieldRangeError,
                     {IntToStr(V), DisplayName(), IntToStr(std::numeric_limits<int32_t>::min()),
                      IntToStr(std::numeric_limits<int32_t>::max())});
  return static_cast<int32_t>(V);
}

void TIntegerField::SetAsIntegerValue(int32_t Value) { StoreChecked(Value); }
void TIntegerField::SetAsLargeIntValue(int64_t Value) { StoreChecked(Value); }
// A double holds integers exactly only up to 2^53, so larger values may be rounded:
// 9007199254740993 reads as 9007199254740992.
double TIntegerField::GetAsFloat() const { return static_cast<double>(GetAsLargeInt()); }

void TIntegerField::SetAsFloatValue(double Value)
{
  // The bound lies just under the int64_t maximum of about 9.22e18, so the rounded result fits.
  // NaN needs the separate isfinite test, because its comparison with the bound is false.
  if (!std::isfinite(Value) || std::fabs(Value) >= 9.2e18)
    ConvertError(DBConsts::SInvalidIntegerValue, FloatToStr(Value));
  StoreChecked(Round(Value));
}

// Hands out the stored variant itself, so its type is the width StoreChecked chose for the column.
Variant TIntegerField::GetAsVariant() const
{
  const TFieldValue* Slot = GetSlot();
  if (Slot == nullptr || Slot->IsNull(false))
    return ::Null();
  return Slot->Value;
}

// Strings go through the field's own parser, which makes an empty string a null and reports bad
// text with the field error. Other types are converted to int64_t and then meet the range test.
void TIntegerField::SetAsVariantValue(const Variant& Value)
{
  if (Value.IsNull() || Value.IsEmpty())
    Clear();
  else if (Value.VarType() == varString)
    SetAsStringValue(Value.AsString());
  else
    StoreChecked(Value.AsInt64());
}

int32_t TLargeintField::GetAsInteger() const { return TIntegerField::GetAsInteger(); }

TSmallintField::TSmallintField(TComponent* AOwner) : TIntegerField(AOwner)
{
  SetDataType(ftSmallint);
  // The parent constructor has set the int32_t limits, so the narrower ones must follow it. The
  // limits and the data type belong together, because StoreChecked casts to int16_t for
  // ftSmallint.
  SetRange(std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
}

TWordField::TWordField(TComponent* AOwner) : TIntegerField(AOwner)
{
  SetDataType(ftWord);
  SetRange(0, std::numeric_limits<uint16_t>::max());
}

TAutoIncField::TAutoIncField(TComponent* AOwner) : TIntegerField(AOwner) { SetDataType(ftAutoInc); }

TLargeintField::TLargeintField(TComponent* AOwner) : TIntegerField(AOwner)
{
  // Both settings are needed for 64-bit values: the type makes StoreChecked keep the full width,
  // and the range replaces the int32_t limits that the parent constructor set.
  SetDataType(ftLargeint);
  SetRange(std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

// TFloatField

TFloatField::TFloatField(TComponent* AOwner) : TNumericField(AOwner) { SetDataType(ftFloat); }

std::string TFloatField::GetAsString() const
{
  const TFieldValue* Slot = GetSlot();
  return Slot == nullptr || Slot->IsNull(false) ? std::string() : FloatToStr(Slot->Value.AsDouble());
}

// Empty text clears the field. Parsed text is handed to SetAsFloatValue, so text and numbers are
// stored by the same path.
void TFloatField::SetAsStringValue(const std::string& Value)
{
  if (Value.empty()) {
    Clear();
    return;
  }
  double V = 0;
  if (!TryStrToFloat(Value, V))
    ConvertError(DBConsts::SInvalidFloatValue, Value);
  SetAsFloatValue(V);
}

double TFloatField::GetAsFloat() const
{
  const TFieldValue* Slot = GetSlot();
  return Slot == nullptr || Slot->IsNull(false) ? 0.0 : Slot->Value.AsDouble();
}

void TFloatField::SetAsFloatValue(double Value) { SetVariantData(Variant(Value)); }

// Rounds the stored number to an integer. Infinity, NaN and magnitudes from 9.2e18 up raise before
// Round is called, since the result could not be held in int64_t.
int64_t TFloatField::GetAsLargeInt() const
{
  const double V = GetAsFloat();
  if (!std::isfinite(V) || std::fabs(V) >= 9.2e18)
    ConvertError(DBConsts::SInvalidIntegerValue, FloatToStr(V));
  return Round(V);
}

// Checks in two stages: GetAsLargeInt rejects what does not fit 64 bits, then this test rejects
// what does not fit 32. 3e9 passes the first and raises at the second.
int32_t TFloatField::GetAsInteger() const
{
  const int64_t V = GetAsLargeInt();
  if (V < std::numeric_limits<int32_t>::min() || V > std::numeric_limits<int32_t>::max())
    ConvertError(DBConsts::SInvalidIntegerValue, IntToStr(V));
  return static_cast<int32_t>(V);
}

void TFloatField::SetAsIntegerValue(int32_t Value) { SetAsFloatValue(Value); }
void TFloatField::SetAsLargeIntValue(int64_t Value) { SetAsFloatValue(static_cast<double>(Value)); }

Variant TFloatField::GetAsVariant() const
{
  if (IsNull())
    return ::Null();
  return Variant(GetAsFloat());
}

void TFloatField::SetAsVariantValue(const Variant& Value)
{
  if (Value.IsNull() || Value.IsEmpty())
    Clear();
  else if (Value.VarType() == varString)
    SetAsStringValue(Value.AsString());
  else
    SetAsFloatValue(Value.AsDouble());
}

TCurrencyField::TCurrencyField(TComponent* AOwner) : TFloatField(AOwner) { SetDataType(ftCurrency); }

TBCDField::TBCDField(TComponent* AOwner) : TFloatField(AOwner) { SetDataType(ftBCD); }

// TBooleanField

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftBoolean); }

// The null test comes first because GetAsBoolean reads a null as false, which would otherwise show
// as "False".
std::string TBooleanField::GetAsString() const
{
  if (IsNull())
    return {};
  return GetAsBoolean() ? "True" : "False";
}

// Accepts the two words that GetAsString produces, in any letter case, so its text can be set
// back. Empty text means null, and other text such as "yes" raises.
void TBooleanField::SetAsStringValue(const std::string& Value)
{
  if (Value.empty())
    Clear();
  else if (SameText(Value, "true"))
    SetAsBooleanValue(true);
  else if (SameText(Value, "false"))
    SetAsBooleanValue(false);
  else
    ConvertError(DBConsts::SInvalidBoolValue, Value);
}

bool TBooleanField::GetAsBoolean() const
{
  const TFieldValue* Slot = GetSlot();
  return Slot != nullptr && !Slot->IsNull(false) && Slot->Value.AsBoolean();
}

void TBooleanField::SetAsBooleanValue(bool Value) { SetVariantData(Variant(Value)); }

Variant TBooleanField::GetAsVariant() const
{
  if (IsNull())
    return ::Null();
  return Variant(GetAsBoolean());
}

void TBooleanField::SetAsVariantValue(const Variant& Value)
{
  if (Value.IsNull() || Value.IsEmpty())
    Clear();
  else if (Value.VarType() == varString)
    SetAsStringValue(Value.AsString());
  else
    SetAsBooleanValue(Value.AsBoolean());
}

// TDateTimeField

TDateTimeField::TDateTimeField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftDateTime); }

// The null test keeps a null from being shown as the date of value 0. In the pattern nn stands for
// minutes, as mm is the month.
std::string TDateTimeField::GetAsString() const
{
  if (IsNull())
    return {};
  return FormatDateTime("dd/mm/yyyy hh:nn:ss", GetAsDateTime());
}

void TDateTimeField::SetAsStringValue(const std::string& Value)
{
  if (Value.empty()) {
    Clear();
    return;
  }
  TDateTime V = 0;
  if (!TryStrToDateTime(Value, V))
    ConvertError(DBConsts::SInvalidDateTimeValue, Value);
  SetAsDateTimeValue(V);
}

TDateTime TDateTimeField::GetAsDateTime() const
{
  const TFieldValue* Slot = GetSlot();
  return Slot == nullptr || Slot->IsNull(false) ? 0.0 : Slot->Value.AsDateTime();
}

// The text and variant setters end here too, so NaN and infinity are refused on those paths as
// well. FromDateTime keeps the value a date variant; a plain Variant(Value) would make it a
// number.
void TDateTimeField::SetAsDateTimeValue(TDateTime Value)
{
  if (!std::isfinite(Value))
    ConvertError(DBConsts::SInvalidDateTimeValue, FloatToStr(Value));
  SetVariantData(Variant::FromDateTime(Value));
}

Variant TDateTimeField::GetAsVariant() const
{
  if (IsNull())
    return ::Null();
  return Variant::FromDateTime(GetAsDateTime());
}

void TDateTimeField::SetAsVariantValue(const Variant& Value)
{
  if (Value.IsNull() || Value.IsEmpty())
    Clear();
  else if (Value.VarType() == varString)
    SetAsStringValue(Value.AsString());
  else
    SetAsDateTimeValue(Value.AsDateTime());
}

TDateField::TDateField(TComponent* AOwner) : TDateTimeField(AOwner) { SetDataType(ftDate); }

// Only the text is cut to the date; the stored value keeps its time part. A TDateTime counts days,
// with the time as the fraction, so 1.5 shows as 31/12/1899 here and as 12:00:00 in TTimeField.
std::string TDateField::GetAsString() const
{
  return IsNull() ? std::string() : FormatDateTime("dd/mm/yyyy", GetAsDateTime());
}

TTimeField::TTimeField(TComponent* AOwner) : TDateTimeField(AOwner) { SetDataType(ftTime); }

std::string TTimeField::GetAsString() const
{
  return IsNull() ? std::string() : FormatDateTime("hh:nn:ss", GetAsDateTime());
}

// TBlobField and its kin

TBlobField::TBlobField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftBlob); }

// Returns nullptr for a null, so callers must test the result before using it. The readers of blob
// content in this class and its descendants start from this method.
TBlobData TBlobField::BlobData() const
{
  const TFieldValue* Slot = GetSlot();
  if (Slot == nullptr || Slot->IsNull(true))
    return nullptr;
  return Slot->BlobBytes();
}

TBlobSourcePtr TBlobField::BlobSource() const
{
  const TFieldValue* Slot = GetSlot();
  return Slot == nullptr ? nullptr : Slot->Source;
}

// Builds a new value that has a source and no block, which replaces the old content as a whole. A
// block left from before would otherwise stand beside a source it does not belong to.
void TBlobField::SetBlobSource(TBlobSourcePtr Source)
{
  TFieldValue V;
  V.Source = std::move(Source);
  SetData(std::move(V));
}

// Shares the block and the source with the other field and copies no bytes. The block is const, so
// neither field can change the other's content through it. Assigning from a null field passes on
// an empty value.
void TBlobField::AssignBlob(const TBlobField& From)
{
  TFieldValue V;
  if (const TFieldValue* Slot = From.GetSlot(); Slot != nullptr && !Slot->IsNull(true)) {
    V.Blob = Slot->Blob;
    V.Source = Slot->Source;
  }
  SetData(std::move(V));
}

int64_t TBlobField::BlobSize() const
{
  const TBlobData Data = BlobData();
  return Data == nullptr ? 0 : static_cast<int64_t>(Data->size());
}

// Takes over the caller's bytes without copying them. Empty input creates no block, so zero-length
// content and no content are stored alike. The text, byte and stream setters rely on this.
void TBlobField::SetBlobData(TBytes&& Value)
{
  TFieldValue V;
  if (!Value.empty())
    V.Blob = std::make_shared<const TBytes>(std::move(Value));
  SetData(std::move(V));
}

// Loads the whole stream whatever its position was, and leaves the field untouched if the read
// raises, because SetBlobData comes last.
void TBlobField::LoadFromStream(TStream& Stream)
{
  Stream.SetPosition(0);
  const int64_t Size = Stream.Size();
  // Must come before the allocation, which would otherwise be tried with the full size. A stream
  // of exactly MaxMemoryStreamSize bytes is still accepted.
  if (Size > MaxMemoryStreamSize)
    throw EOutOfMemory("Blob of " + IntToStr(Size) + " bytes is too large");
  TBytes Bytes(static_cast<size_t>(Size));
  if (Size > 0)
    Stream.ReadBuffer(Bytes.data(), Size);
  SetBlobData(std::move(Bytes));
}

// Writes at the stream's present position, with no rewind, so several blobs can follow one
// another. A null writes nothing.
void TBlobField::SaveToStream(TStream& Stream) const
{
  const TBlobData Data = BlobData();
  if (Data != nullptr && !Data->empty())
    Stream.WriteBuffer(Data->data(), static_cast<int64_t>(Data->size()));
}

std::string TBlobField::GetAsString() const
{
  const TBlobData Data = BlobData();
  return Data == nullptr ? std::string() : std::string(Data->begin(), Data->end());
}

void TBlobField::SetAsStringValue(const std::string& Value) { SetBlobData(TBytes(Value.begin(), Value.end())); }

Variant TBlobField::GetAsVariant() const
{
  const TBlobData Data = BlobData();
  return Data == nullptr ? ::Null() : Variant(*Data);
}

void TBlobField::SetAsVariantValue(const Variant& Value)
{
  if (Value.IsNull() || Value.IsEmpty())
    Clear();
  else if (Value.VarType() == varBytes)
    SetBlobData(Value.AsBytes());
  else
    SetAsStringValue(Value.AsString());
}

TBytes TBlobField::GetAsBytes() const
{
  const TBlobData Data = BlobData();
  return Data == nullptr ? TBytes() : *Data;
}

// The explicit copy is needed because SetBlobData takes over its argument, and the caller's array
// must stay as it was.
void TBlobField::SetAsBytesValue(const TBytes& Value) { SetBlobData(TBytes(Value)); }

TMemoField::TMemoField(TComponent* AOwner) : TBlobField(AOwner) { SetDataType(ftMemo); }

std::string TMemoField::GetAsString() const { return ::DisplayText(TBlobField::GetAsString()); }

// Gives the text where the parent would give a byte array, so the variant agrees with GetAsString.
Variant TMemoField::GetAsVariant() const { return IsNull() ? ::Null() : Variant(GetAsString()); }

TWideMemoField::TWideMemoField(TComponent* AOwner) : TBlobField(AOwner) { SetDataType(ftWideMemo); }

// The block holds UTF-16LE and is decoded on each call; SetAsStringValue does the reverse. An
// ASCII letter takes two bytes there, so BlobSize does not count characters.
std::string TWideMemoField::GetAsString() const
{
  const TBlobData Data = BlobData();
  return Data == nullptr ? std::string() : DecodeTextAs(*Data, teUtf16LE);
}

void TWideMemoField::SetAsStringValue(const std::string& Value) { SetBlobData(EncodeText(Value, teUtf16LE, false)); }

Variant TWideMemoField::GetAsVariant() const { return IsNull() ? ::Null() : Variant(GetAsString()); }

TGraphicField::TGraphicField(TComponent* AOwner) : TBlobField(AOwner) { SetDataType(ftGraphic); }
