#pragma once
// Fields: the typed columns of a dataset. A field reads and writes the value of its column in the dataset's current
// record buffer (DataSet()->GetFieldSlot / SetFieldData); it holds no value itself.
//
// Null rules: AsString of Null is "", AsInteger and AsFloat 0, AsBoolean false, AsDateTime 0, Value Null. Setting ""
// through AsString clears a numeric, Boolean or date field. Text kept by string fields is never cut to Size.
// Errors (EDatabaseError unless noted; texts in DBCommon.h):
// - a field without dataset: "Field '<name>' has no dataset";
// - writing outside edit or insert state: "Dataset not in edit or insert mode"; a read-only field (or a calculated
//   or lookup field outside the calculation): "Field '<name>' cannot be modified";
// - an access the type does not offer (a Boolean as a date, a blob as an integer): "Cannot access field '<name>' as
//   type <type>";
// - text that is no number, date or Boolean: EConvertError "'<text>' is not a valid integer value for field
//   '<name>'" (likewise "floating point", "date and time", "boolean");
// - an integer outside the field's range: "<value> is not a valid value for field '<name>'. The allowed range is <min>
//   to <max>".
//
// Ownership: a field belongs to its owner component (usually the data module) and is listed by its dataset; freeing
// either the field or the dataset removes the field from the other (the dataset frees the fields it lists).

#include "DBCommon.h"

#include "classes/Component.h"
#include "rtl/Streams.h"

#include <cstdint>
#include <functional>
#include <string>

class TDataSet;
class TField;

using TFieldNotifyEvent = std::function<void(TField* Sender)>;

class TField : public TComponent
{
  ORVAN_COMPONENT_CLASS(TField, TComponent)

  explicit TField(TComponent* AOwner);
  ~TField() override;

  // The dataset that lists the field; nullptr when none. Not owned by the caller. Setting it requires both datasets
  // (old and new) to be closed.
  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* Value);

  const std::string& FieldName() const { return FFieldName; }
  void SetFieldName(const std::string& Value);
  TFieldType DataType() const { return FDataType; }
  TFieldKind FieldKind() const { return FFieldKind; }
  void SetFieldKind(TFieldKind Value);
  bool Calculated() const { return FFieldKind == fkCalculated; }
  void SetCalculated(bool Value) { SetFieldKind(Value ? fkCalculated : fkData); }
  bool Lookup() const { return FFieldKind == fkLookup; }
  void SetLookup(bool Value) { SetFieldKind(Value ? fkLookup : fkData); }
  // Characters for string fields; 0 for the other types.
  int32_t Size() const { return FSize; }
  void SetSize(int32_t Value);
  // Position in the dataset's field list; -1 without dataset.
  int32_t Index() const;
  // 1-based position among the dataset's data fields; 0 for calculated and lookup fields.
  int32_t FieldNo() const;

  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool Required() const { return FRequired; }
  void SetRequired(bool Value) { FRequired = Value; }
  const std::string& DisplayLabel() const { return FDisplayLabel.empty() ? FFieldName : FDisplayLabel; }
  void SetDisplayLabel(const std::string& Value) { FDisplayLabel = Value; }
  // The label when set, else the field name.
  std::string DisplayName() const { return DisplayLabel(); }

  // Lookup fields: the value of LookupResultField in LookupDataSet at the record whose LookupKeyFields equal this
  // dataset's KeyFields (names separated by ';'). LookupDataSet is not owned.
  TDataSet* LookupDataSet() const { return FLookupDataSet; }
  void SetLookupDataSet(TDataSet* Value) { FLookupDataSet = Value; }
  const std::string& KeyFields() const { return FKeyFields; }
  void SetKeyFields(const std::string& Value) { FKeyFields = Value; }
  const std::string& LookupKeyFields() const { return FLookupKeyFields; }
  void SetLookupKeyFields(const std::string& Value) { FLookupKeyFields = Value; }
  const std::string& LookupResultField() const { return FLookupResultField; }
  void SetLookupResultField(const std::string& Value) { FLookupResultField = Value; }

  virtual bool IsBlob() const { return false; }
  bool IsNull() const;
  void Clear();
  // Not read-only, a data field, and its dataset can be modified.
  bool CanModify() const;

  std::string AsString() const { return GetAsString(); }
  void SetAsString(const std::string& Value) { SetAsStringValue(Value); }
  int32_t AsInteger() const { return GetAsInteger(); }
  void SetAsInteger(int32_t Value) { SetAsIntegerValue(Value); }
  int64_t AsLargeInt() const { return GetAsLargeInt(); }
  void SetAsLargeInt(int64_t Value) { SetAsLargeIntValue(Value); }
  double AsFloat() const { return GetAsFloat(); }
  void SetAsFloat(double Value) { SetAsFloatValue(Value); }
  bool AsBoolean() const { return GetAsBoolean(); }
  void SetAsBoolean(bool Value) { SetAsBooleanValue(Value); }
  TDateTime AsDateTime() const { return GetAsDateTime(); }
  void SetAsDateTime(TDateTime Value) { SetAsDateTimeValue(Value); }
  Variant AsVariant() const { return GetAsVariant(); }
  void SetAsVariant(const Variant& Value) { SetAsVariantValue(Value); }
  Variant Value() const { return GetAsVariant(); }
  void SetValue(const Variant& Value) { SetAsVariantValue(Value); }
  // The raw bytes: blob contents, or the bytes of a string field's text.
  TBytes AsBytes() const { return GetAsBytes(); }
  void SetAsBytes(const TBytes& Value) { SetAsBytesValue(Value); }
  std::string Text() const { return GetAsString(); }
  void SetText(const std::string& Value) { SetAsStringValue(Value); }
  std::string DisplayText() const { return GetAsString(); }

  // Fired after the field's value changed through a setter.
  TFieldNotifyEvent OnChange;

  // Called by the dataset after a value change.
  void Change();

protected:
  void SetDataType(TFieldType Value) { FDataType = Value; }
  // The slot of the current record buffer, or nullptr when the dataset has no record to show.
  const TFieldValue* GetSlot() const;
  // Writes through the dataset (state and read-only checks, field change event).
  void SetData(TFieldValue Value);
  void SetVariantData(Variant Value);

  [[noreturn]] void AccessError(const char* TypeName) const;
  [[noreturn]] void ConvertError(const char* Message, const std::string& Text) const;

  virtual std::string GetAsString() const;
  virtual void SetAsStringValue(const std::string& Value);
  virtual int32_t GetAsInteger() const;
  virtual void SetAsIntegerValue(int32_t Value);
  virtual int64_t GetAsLargeInt() const { return GetAsInteger(); }
  virtual void SetAsLargeIntValue(int64_t Value);
  virtual double GetAsFloat() const;
  virtual void SetAsFloatValue(double Value);
  virtual bool GetAsBoolean() const;
  virtual void SetAsBooleanValue(bool Value);
  virtual TDateTime GetAsDateTime() const;
  virtual void SetAsDateTimeValue(TDateTime Value);
  virtual Variant GetAsVariant() const;
  virtual void SetAsVariantValue(const Variant& Value);
  virtual TBytes GetAsBytes() const;
  virtual void SetAsBytesValue(const TBytes& Value);

private:
  friend class TDataSet;
  TDataSet* FDataSet = nullptr;
  int32_t FSlot = -1; // index of the field's value in the dataset's record buffer
  std::string FFieldName;
  TFieldType FDataType = ftUnknown;
  TFieldKind FFieldKind = fkData;
  int32_t FSize = 0;
  bool FVisible = true;
  bool FReadOnly = false;
  bool FRequired = false;
  std::string FDisplayLabel;
  TDataSet* FLookupDataSet = nullptr;
  std::string FKeyFields;
  std::string FLookupKeyFields;
  std::string FLookupResultField;
};

// 8-bit text (ftString). The bytes are kept verbatim; AsString shows them as UTF-8 when they are valid UTF-8, else
// as Windows-1252; text set through AsString is stored as UTF-8. AsAnsiString reads and writes the bytes themselves.
class TStringField : public TField
{
  ORVAN_COMPONENT_CLASS(TStringField, TField)
  explicit TStringField(TComponent* AOwner);

  std::string AsAnsiString() const;
  void SetAsAnsiString(const std::string& Value);

protected:
  std::string GetAsString() const override;
  void SetAsStringValue(const std::string& Value) override;
  int32_t GetAsInteger() const override;
  void SetAsIntegerValue(int32_t Value) override;
  int64_t GetAsLargeInt() const override;
  void SetAsLargeIntValue(int64_t Value) override;
  double GetAsFloat() const override;
  void SetAsFloatValue(double Value) override;
  bool GetAsBoolean() const override;
  void SetAsBooleanValue(bool Value) override;
  TDateTime GetAsDateTime() const override;
  void SetAsDateTimeValue(TDateTime Value) override;
  Variant GetAsVariant() const override;
  void SetAsVariantValue(const Variant& Value) override;
  TBytes GetAsBytes() const override;
  void SetAsBytesValue(const TBytes& Value) override;
};

// Unicode text (ftWideString), held as UTF-8; Size counts characters.
class TWideStringField : public TStringField
{
  ORVAN_COMPONENT_CLASS(TWideStringField, TStringField)
  explicit TWideStringField(TComponent* AOwner);

protected:
  std::string GetAsString() const override;
};

// The base of the number fields (integers and floats).
class TNumericField : public TField
{
  ORVAN_COMPONENT_CLASS(TNumericField, TField)
  explicit TNumericField(TComponent* AOwner) : TField(AOwner) {}
};

// Integers with a range: TIntegerField 32-bit, TSmallintField 16-bit, TWordField 0..65535, TAutoIncField 32-bit.
class TIntegerField : public TNumericField
{
  ORVAN_COMPONENT_CLASS(TIntegerField, TNumericField)
  explicit TIntegerField(TComponent* AOwner);

  int64_t MinValue() const { return FMinValue; }
  int64_t MaxValue() const { return FMaxValue; }

protected:
  void SetRange(int64_t Min, int64_t Max)
  {
    FMinValue = Min;
    FMaxValue = Max;
  }
  void StoreChecked(int64_t Value);

  std::string GetAsString() const override;
  void SetAsStringValue(const std::string& Value) override;
  int32_t GetAsInteger() const override;
  void SetAsIntegerValue(int32_t Value) override;
  int64_t GetAsLargeInt() const override;
  void SetAsLargeIntValue(int64_t Value) override;
  double GetAsFloat() const override;
  void SetAsFloatValue(double Value) override;
  Variant GetAsVariant() const override;
  void SetAsVariantValue(const Variant& Value) override;

private:
  int64_t FMinValue;
  int64_t FMaxValue;
};

class TSmallintField : public TIntegerField
{
  ORVAN_COMPONENT_CLASS(TSmallintField, TIntegerField)
  explicit TSmallintField(TComponent* AOwner);
};

class TWordField : public TIntegerField
{
  ORVAN_COMPONENT_CLASS(TWordField, TIntegerField)
  explicit TWordField(TComponent* AOwner);
};

class TAutoIncField : public TIntegerField
{
  ORVAN_COMPONENT_CLASS(TAutoIncField, TIntegerField)
  explicit TAutoIncField(TComponent* AOwner);
};

// 64-bit integers (ftLargeint).
class TLargeintField : public TIntegerField
{
  ORVAN_COMPONENT_CLASS(TLargeintField, TIntegerField)
  explicit TLargeintField(TComponent* AOwner);

protected:
  int32_t GetAsInteger() const override;
};

// 64-bit floating point (ftFloat). Text uses "." and up to 15 significant digits, whatever the machine's settings.
class TFloatField : public TNumericField
{
  ORVAN_COMPONENT_CLASS(TFloatField, TNumericField)
  explicit TFloatField(TComponent* AOwner);

protected:
  std::string GetAsString() const override;
  void SetAsStringValue(const std::string& Value) override;
  int32_t GetAsInteger() const override;
  void SetAsIntegerValue(int32_t Value) override;
  int64_t GetAsLargeInt() const override;
  void SetAsLargeIntValue(int64_t Value) override;
  double GetAsFloat() const override;
  void SetAsFloatValue(double Value) override;
  TDateTime GetAsDateTime() const override { return GetAsFloat(); }
  void SetAsDateTimeValue(TDateTime Value) override { SetAsFloatValue(Value); }
  Variant GetAsVariant() const override;
  void SetAsVariantValue(const Variant& Value) override;
};

// Money values (ftCurrency), held as 64-bit floating point like TFloatField.
class TCurrencyField : public TFloatField
{
  ORVAN_COMPONENT_CLASS(TCurrencyField, TFloatField)
  explicit TCurrencyField(TComponent* AOwner);
};

// Packed decimal values (ftBCD), held as 64-bit floating point like TFloatField.
class TBCDField : public TFloatField
{
  ORVAN_COMPONENT_CLASS(TBCDField, TFloatField)
  explicit TBCDField(TComponent* AOwner);
};

class TBooleanField : public TField
{
  ORVAN_COMPONENT_CLASS(TBooleanField, TField)
  explicit TBooleanField(TComponent* AOwner);

protected:
  // "True" / "False"; set accepts "true" and "false" in any case.
  std::string GetAsString() const override;
  void SetAsStringValue(const std::string& Value) override;
  bool GetAsBoolean() const override;
  void SetAsBooleanValue(bool Value) override;
  Variant GetAsVariant() const override;
  void SetAsVariantValue(const Variant& Value) override;
};

// Date and time (ftDateTime); TDateField and TTimeField differ in type and text only. Text is "dd/mm/yyyy hh:nn:ss"
// of the fixed settings.
class TDateTimeField : public TField
{
  ORVAN_COMPONENT_CLASS(TDateTimeField, TField)
  explicit TDateTimeField(TComponent* AOwner);

protected:
  std::string GetAsString() const override;
  void SetAsStringValue(const std::string& Value) override;
  double GetAsFloat() const override { return GetAsDateTime(); }
  void SetAsFloatValue(double Value) override { SetAsDateTimeValue(Value); }
  TDateTime GetAsDateTime() const override;
  void SetAsDateTimeValue(TDateTime Value) override;
  Variant GetAsVariant() const override;
  void SetAsVariantValue(const Variant& Value) override;
};

class TDateField : public TDateTimeField
{
  ORVAN_COMPONENT_CLASS(TDateField, TDateTimeField)
  explicit TDateField(TComponent* AOwner);

protected:
  std::string GetAsString() const override;
};

class TTimeField : public TDateTimeField
{
  ORVAN_COMPONENT_CLASS(TTimeField, TDateTimeField)
  explicit TTimeField(TComponent* AOwner);

protected:
  std::string GetAsString() const override;
};

// Bytes (ftBlob); TMemoField, TWideMemoField and TGraphicField are blobs too. A blob is Null when it holds no bytes.
// Reading shares the stored block (BlobData); every write stores a new block.
class TBlobField : public TField
{
  ORVAN_COMPONENT_CLASS(TBlobField, TField)
  explicit TBlobField(TComponent* AOwner);

  bool IsBlob() const override { return true; }
  // The stored block of the current record, shared, never copied; nullptr when Null.
  TBlobData BlobData() const;
  int64_t BlobSize() const;
  // Replaces the contents by the whole of Stream (from its start).
  void LoadFromStream(TStream& Stream);
  // Writes the contents at Stream's position.
  void SaveToStream(TStream& Stream) const;
  // Takes the bytes without copying them.
  void SetBlobData(TBytes&& Value);
  // The source of the current record's contents when they are made on first read (nullptr otherwise).
  TBlobSourcePtr BlobSource() const;
  // Contents made from Source when first read; a null Source makes the field Null.
  void SetBlobSource(TBlobSourcePtr Source);
  // The contents of From's current record, as they stand (bytes or their source), without making or copying bytes.
  void AssignBlob(const TBlobField& From);

protected:
  // Blob: the bytes as 8-bit text; memo: the text (see TMemoField).
  std::string GetAsString() const override;
  void SetAsStringValue(const std::string& Value) override;
  Variant GetAsVariant() const override;
  void SetAsVariantValue(const Variant& Value) override;
  TBytes GetAsBytes() const override;
  void SetAsBytesValue(const TBytes& Value) override;
};

// 8-bit text blob (ftMemo): bytes kept verbatim, shown as UTF-8 when valid, else as Windows-1252; new text is
// written as UTF-8.
class TMemoField : public TBlobField
{
  ORVAN_COMPONENT_CLASS(TMemoField, TBlobField)
  explicit TMemoField(TComponent* AOwner);

protected:
  std::string GetAsString() const override;
  Variant GetAsVariant() const override;
};

// Unicode text blob (ftWideMemo): the bytes are UTF-16LE.
class TWideMemoField : public TBlobField
{
  ORVAN_COMPONENT_CLASS(TWideMemoField, TBlobField)
  explicit TWideMemoField(TComponent* AOwner);

protected:
  std::string GetAsString() const override;
  void SetAsStringValue(const std::string& Value) override;
  Variant GetAsVariant() const override;
};

class TGraphicField : public TBlobField
{
  ORVAN_COMPONENT_CLASS(TGraphicField, TBlobField)
  explicit TGraphicField(TComponent* AOwner);
};

// A new field of the class that holds Type (ftUnknown and types without a class raise EDatabaseError
// "Field type <name> is not supported"); owned by AOwner, or by the caller when AOwner is nullptr.
TField* CreateFieldOfType(TFieldType Type, TComponent* AOwner);
