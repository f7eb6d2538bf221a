#pragma once
// Shared declarations of the data layer: the exception class, field types and kinds, dataset states, data events,
// bookmarks and the value slot that record buffers hold.
//
// Error mechanism of the data layer: EDatabaseError with the texts below (DatabaseError / DatabaseErrorFmt). Text that
// does not convert into a field's type raises EConvertError; variant conversions raise EVariantError (rtl/Variant.h).

#include "rtl/Exceptions.h"
#include "rtl/Variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

ORVAN_EXCEPTION_CLASS(EDatabaseError, Exception) // dataset and field errors

[[noreturn]] void DatabaseError(const std::string& Message);
// Message with each "%s" replaced by the next argument in turn.
[[noreturn]] void DatabaseErrorFmt(std::string_view Message, std::initializer_list<std::string_view> Args);

// The texts of the data layer's errors.
namespace DBConsts {
inline constexpr const char* SFieldNotFound = "Field '%s' not found";
inline constexpr const char* SDataSetClosed = "Cannot perform this operation on a closed dataset";
inline constexpr const char* SDataSetOpen = "Cannot perform this operation on an open dataset";
inline constexpr const char* SDataSetEmpty = "Cannot perform this operation on an empty dataset";
inline constexpr const char* SDataSetReadOnly = "Cannot modify a read-only dataset";
inline constexpr const char* SNotEditing = "Dataset not in edit or insert mode";
inline constexpr const char* SFieldReadOnly = "Field '%s' cannot be modified";
inline constexpr const char* SFieldRequired = "Field '%s' must have a value";
inline constexpr const char* SFieldAccessError = "Cannot access field '%s' as type %s";
inline constexpr const char* SDataSetMissing = "Field '%s' has no dataset";
inline constexpr const char* SDuplicateFieldName = "Duplicate field name '%s'";
inline constexpr const char* SFieldNameMissing = "Field name missing";
inline constexpr const char* SBookmarkNotFound = "Bookmark not found";
inline constexpr const char* SNoRecords = "No Records";
inline constexpr const char* SCircularDataLink = "Circular datalinks are not allowed";
inline constexpr const char* SInvalidIntegerValue = "'%s' is not a valid integer value for field '%s'";
inline constexpr const char* SInvalidFloatValue = "'%s' is not a valid floating point value for field '%s'";
inline constexpr const char* SInvalidDateTimeValue = "'%s' is not a valid date and time value for field '%s'";
inline constexpr const char* SInvalidBoolValue = "'%s' is not a valid boolean value for field '%s'";
inline constexpr const char* SFieldRangeError = "%s is not a valid value for field '%s'. The allowed range is %s to %s";
} // namespace DBConsts

// Field types in the platform's order (the ordinals are those the platform's streams use).
enum TFieldType : uint8_t
{
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBytes,
  ftVarBytes,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftGraphic,
  ftFmtMemo,
  ftParadoxOle,
  ftDBaseOle,
  ftTypedBinary,
  ftCursor,
  ftFixedChar,
  ftWideString,
  ftLargeint,
  ftADT,
  ftArray,
  ftReference,
  ftDataSet,
  ftOraBlob,
  ftOraClob,
  ftVariant,
  ftInterface,
  ftIDispatch,
  ftGuid,
  ftTimeStamp,
  ftFMTBcd,
  ftFixedWideChar,
  ftWideMemo
};

// The type's name as the platform spells it ("String", "Integer", "WideString", ...).
std::string FieldTypeName(TFieldType Type);
// Blob, memo and graphic types.
bool IsBlobFieldType(TFieldType Type);

enum TFieldKind : uint8_t
{
  fkData,
  fkCalculated,
  fkLookup,
  fkInternalCalc,
  fkAggregate
};

enum TDataSetState : uint8_t
{
  dsInactive,
  dsBrowse,
  dsEdit,
  dsInsert,
  dsSetKey,
  dsCalcFields,
  dsFilter,
  dsNewValue,
  dsOldValue,
  dsCurValue,
  dsBlockRead,
  dsInternalCalc,
  dsOpening
};

// Inserting or editing.
bool IsEditState(TDataSetState State);

enum TDataEvent : uint8_t
{
  deFieldChange,
  deRecordChange,
  deDataSetChange,
  deDataSetScroll,
  deLayoutChange,
  deUpdateRecord,
  deUpdateState,
  deCheckBrowseMode,
  dePropertyChange,
  deFieldListChange,
  deFocusControl
};

enum TGetMode : uint8_t
{
  gmCurrent,
  gmNext,
  gmPrior
};

enum TGetResult : uint8_t
{
  grOK,
  grBOF,
  grEOF,
  grError
};

enum TBookmarkFlag : uint8_t
{
  bfCurrent,
  bfBOF,
  bfEOF,
  bfInserted
};

enum TBlobStreamMode : uint8_t
{
  bmRead,
  bmWrite,
  bmReadWrite
};

enum TDataAction : uint8_t
{
  daFail,
  daAbort,
  daRetry
};

enum TLocateOption : uint8_t
{
  loCaseInsensitive = 1,
  loPartialKey = 2
};
using TLocateOptions = uint8_t; // a combination of TLocateOption bits

// The bytes that identify one record of a dataset; empty is no bookmark.
using TBookmark = std::vector<uint8_t>;

using TBytes = std::vector<uint8_t>;
// Blob contents are shared between the store and record buffers and never changed in place: a write makes a new
// block, so moving between records copies no blob bytes.
using TBlobData = std::shared_ptr<const TBytes>;

// Blob contents whose bytes are made only when something reads them: a writer keeps the form it makes them from, and
// a reader that knows that form may take it without the bytes. Shared like TBlobData and never changed once made.
class TBlobSource
{
public:
  virtual ~TBlobSource() = default;
  // The contents, made by the first call and kept; what Make raises passes on (and the next call tries again).
  const TBlobData& Bytes() const
  {
    if (FBytes == nullptr)
      FBytes = std::make_shared<const TBytes>(Make());
    return FBytes;
  }

protected:
  // Not empty: an empty blob is Null.
  virtual TBytes Make() const = 0;

private:
  mutable TBlobData FBytes;
};
using TBlobSourcePtr = std::shared_ptr<const TBlobSource>;

// One field's value in a record buffer: Value for scalar and text fields (Null or Empty when null), Blob or Source for
// blob fields (null when neither holds bytes).
struct TFieldValue
{
  Variant Value;
  TBlobData Blob;
  TBlobSourcePtr Source; // in place of Blob: contents made when first read

  bool IsNull(bool BlobField) const
  {
    return BlobField ? (Source == nullptr && (Blob == nullptr || Blob->empty())) : (Value.IsNull() || Value.IsEmpty());
  }
  // The blob's bytes (made now when a source holds them); null when there are none.
  TBlobData BlobBytes() const { return Source != nullptr ? Source->Bytes() : Blob; }
  void Clear()
  {
    Value = Variant();
    Blob.reset();
    Source.reset();
  }
};

// The working copy of one record: one value per field of the dataset, in field order, and the record's bookmark.
struct TRecordBuffer
{
  std::vector<TFieldValue> Values;
  TBookmark Bookmark;
  TBookmarkFlag Flag = bfCurrent;
};
