#pragma once
// TTessalyMemData: the conversion library's own memory table. Fields are created in code with the table as their
// DataSet; records live only in memory (Close drops them all, so Close followed by Open empties the table). On top of
// storing and navigating records it keeps the records sorted by one field (SortedField, SortOptions), keeps sorted
// indexes on further fields (Indexes), searches by binary search where the order allows it, filters through
// OnFilterRecord, reads its records from a table stream (LoadFromStream) and writes and reads TAB-separated text files.
//
// Store: one record per row holding one value per non-blob field (calculated and lookup fields included), beside it
// the bookmark list (entry i is the bookmark of record i), the blob list (entry i the blob values of record i) and,
// while a filter is in force, the filter list (the 1-based positions of the records that passed, in table order).
// Every table has the hidden first field "RecId" (integer, calculated kind, not visible): a record entering the store
// gets the next number unless it brings a higher one. Bookmarks are 4-byte numbers issued from 1 upwards.
//
// Errors: EDatabaseError with "Unsupported field type: <name>", "Bookmark not found", "No Records", "Dataset not in
// edit or insert mode", "Field '<name>' cannot be modified" and those of TDataSet; Exception "Field '<names>' not
// found" for Locate and Lookup; Exception "The data is incorrect" for a table stream whose field list is damaged, that
// has more than 16384 field descriptors, or that declares more records times fields than its bytes left can justify
// (with a context line naming the table and the place). A table stream that ends early is no error: the complete
// records are kept, LastReadInfo() tells where the reading stopped, and a value cut by the end takes the rest of the
// stream.

#include "data/DB.h"

#include "classes/Collection.h"
#include "rtl/Streams.h"
#include "rtl/StringList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TTessalyMemData;
class TTessalyMemFields;

enum TTessalySortOption : uint8_t
{
  soDesc,
  soCaseInsensitive
};

class TTessalySortOptions
{
public:
  constexpr TTessalySortOptions() = default;
  constexpr TTessalySortOptions(std::initializer_list<TTessalySortOption> Options)
  {
    for (TTessalySortOption O : Options)
      FBits = static_cast<uint8_t>(FBits | (1u << O));
  }
  constexpr bool Has(TTessalySortOption O) const { return (FBits & (1u << O)) != 0; }
  constexpr bool operator==(const TTessalySortOptions&) const = default;

private:
  uint8_t FBits = 0;
};

enum TTessalyMemPersistentOption : uint8_t
{
  poNone,
  poActive, // the stored data is loaded after every open
  poLoad    // the stored data is loaded when an active table has been built (Loaded)
};

// Bytes of one value of a field of Type (and Size, for strings) in a record block and in a table stream's layout.
int32_t TessalyDataSize(TFieldType Type, int32_t Size);

// Decides whether the current record passes the filter; Accept comes in as true.
using TFilterRecordEvent = std::function<void(TDataSet* DataSet, bool& Accept)>;

// The descriptor of one non-blob field of an open table.
class TTessalyMemField
{
public:
  explicit TTessalyMemField(TTessalyMemFields& Owner) : FOwner(Owner) {}
  virtual ~TTessalyMemField() = default;
  TTessalyMemField(const TTessalyMemField&) = delete;
  TTessalyMemField& operator=(const TTessalyMemField&) = delete;

  // Fills the descriptor from Field (not owned; it belongs to the table's field list).
  virtual void Init(TField* Field);

  TField* Field() const { return FField; }
  TFieldType DataType() const { return FDataType; }
  // Bytes of the value in a record block (a string's text with its terminating NUL).
  int32_t DataSize() const { return FDataSize; }
  // Place of the null flag and of the value in the record block.
  int32_t NullOffset() const { return FOffset; }
  int32_t DataOffset() const { return FOffset + 1; }
  // Position among the descriptors.
  int32_t Index() const { return FIndex; }
  bool IsRecId() const { return FIsRecId; }
  bool IsAutoInc() const { return FIsAutoInc; }
  bool IsWideString() const { return FIsWideString; }
  // The highest value this auto-increment field has had.
  int64_t MaxIncValue() const { return FMaxIncValue; }
  void SetMaxIncValue(int64_t Value) { FMaxIncValue = Value; }

private:
  friend class TTessalyMemFields;
  TTessalyMemFields& FOwner;
  TField* FField = nullptr;
  TFieldType FDataType = ftUnknown;
  int32_t FDataSize = 0;
  int32_t FOffset = 0;
  int32_t FIndex = 0;
  int64_t FMaxIncValue = 0;
  bool FIsRecId = false;
  bool FIsAutoInc = false;
  bool FIsWideString = false;
};

// One stored record: one value per descriptor, in descriptor order (Null or Empty when null).
struct TTessalyRecord
{
  std::vector<Variant> Values;
};

// The field descriptors and the record store of one table.
class TTessalyMemFields
{
public:
  explicit TTessalyMemFields(TTessalyMemData& DataSet) : FDataSet(DataSet) {}

  TTessalyMemData& DataSet() const { return FDataSet; }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // Raises EListError for an index out of range.
  TTessalyMemField& Items(int32_t Index) const;
  // The descriptor of Field; nullptr for blob fields and fields of other tables.
  TTessalyMemField* FindDescriptor(const TField* Field) const;
  // Adds a descriptor for Field at the end; every stored record gets a null value for it.
  TTessalyMemField& Add(TField* Field);
  // Drops the descriptor of Field and its value in every stored record.
  void Remove(const TField* Field);
  // Drops the descriptors and the records.
  void Clear();
  // Sum of (data size + 1) over the descriptors.
  int32_t BlockSize() const { return FBlockSize; }

  int32_t RecordCount() const { return static_cast<int32_t>(FRecords.size()); }
  TTessalyRecord& Records(int32_t Index) const { return *FRecords[static_cast<size_t>(Index)]; }
  // A new record of null values, not yet stored.
  std::unique_ptr<TTessalyRecord> NewRecord() const;
  // Stores Record at Index (0..RecordCount), applying the auto-increment rule; returns it.
  TTessalyRecord& InsertRecord(int32_t Index, std::unique_ptr<TTessalyRecord> Record);
  void DeleteRecord(int32_t Index);
  void ClearRecords() { FRecords.clear(); }
  // Reorders the records: the record at Order[i] moves to position i.
  void Permute(const std::vector<int32_t>& Order);
  // Moves the record at From to position To.
  void MoveRecord(int32_t From, int32_t To);
  // The position of Record, or -1.
  int32_t IndexOfRecord(const TTessalyRecord* Record) const;

private:
  void Renumber();

  TTessalyMemData& FDataSet;
  std::vector<std::unique_ptr<TTessalyMemField>> FItems;
  std::vector<std::unique_ptr<TTessalyRecord>> FRecords;
  int32_t FBlockSize = 0;
};

class TTessalyMemIndex : public TCollectionItem
{
  ORVAN_COLLECTION_ITEM_CLASS(TTessalyMemIndex, TCollectionItem)

  explicit TTessalyMemIndex(TCollection* ACollection);

  const std::string& FieldName() const { return FFieldName; }
  // While the table is being built only the name is stored; otherwise a different name (ignoring case) looks the
  // field up, stores its exact name and marks the index for rebuilding.
  void SetFieldName(const std::string& Value);
  // The field of the index, or nullptr. Not owned.
  TField* Field() const { return FField; }
  bool IsValid() const { return FIsValid; }
  // The table of the index, or nullptr outside a table's collection. Not owned.
  TTessalyMemData* DataSet() const;

private:
  friend class TTessalyMemData;
  // Looks the stored name up again and marks the index for rebuilding.
  void ResolveField();
  void Invalidate() { FIsValid = false; }

  TField* FField = nullptr;
  std::string FFieldName;
  std::string FLoadedFieldName; // the name given while the table was being built
  bool FIsValid = false;
  // The records sorted by the field; they belong to the table's store.
  std::vector<TTessalyRecord*> FRecords;
};

class TTessalyMemIndexes : public TCollection
{
  ORVAN_CLASS(TTessalyMemIndexes, TCollection)

  // ADataSet owns the collection.
  explicit TTessalyMemIndexes(TTessalyMemData* ADataSet);

  TTessalyMemIndex* Add() { return static_cast<TTessalyMemIndex*>(TCollection::Add()); }
  TTessalyMemIndex* Items(int32_t Index) const { return static_cast<TTessalyMemIndex*>(TCollection::Items(Index)); }
  // The first index on Field, or nullptr.
  TTessalyMemIndex* IndexOfField(const TField* Field) const;
  TTessalyMemData* DataSet() const { return FDataSet; }

private:
  TTessalyMemData* FDataSet;
};

// The stored contents of a table: a table stream, loaded into the table after open (poActive) or when an active table
// has been built (poLoad).
class TTessalyMemPersistent : public TPersistent
{
  ORVAN_CLASS(TTessalyMemPersistent, TPersistent)

  explicit TTessalyMemPersistent(TTessalyMemData* ADataSet) : FDataSet(ADataSet) {}

  TTessalyMemPersistentOption Option() const { return FOption; }
  void SetOption(TTessalyMemPersistentOption Value) { FOption = Value; }
  const TBytes& Data() const { return FData; }
  void SetData(TBytes Value) { FData = std::move(Value); }
  bool HasData() const { return !FData.empty(); }

  // The binary property "Data": read takes the rest of Stream, write puts the data at Stream's position. The
  // property is stored only when it holds data.
  void ReadData(TStream& Stream);
  void WriteData(TStream& Stream) const;
  bool IsDataStored() const { return HasData(); }

  // Copies Option and the data of another TTessalyMemPersistent.
  void Assign(const TPersistent* Source) override;
  TPersistent* GetOwner() const override;

private:
  TTessalyMemData* FDataSet; // the owner
  TTessalyMemPersistentOption FOption = poActive;
  TBytes FData;
};

// The reading state of one field descriptor of a table stream.
enum TTessalyValueKind : uint8_t
{
  vkFixed,
  vkString,
  vkWideString,
  vkBlob
};

class TTessalyReadField
{
public:
  TField* Field = nullptr; // the matched table field, or nullptr; not owned
  std::string Name;        // the name the stream gives
  int32_t Size = 0;        // the stream's size of one value
  int32_t BufferSize = 0;  // the larger of Size and the table field's data size
  int16_t TypeCode = 0;    // the stream's type code
  TFieldType FieldType = ftUnknown;
  TTessalyValueKind Kind = vkFixed; // how the values are read or skipped
  int64_t Offset = 0;               // byte offset of the descriptor in the stream
  // The current value.
  bool IsNull = false;
  Variant Value;
  TBytes Blob;
};

// What the last LoadFromStream read.
struct TMemDataReadInfo
{
  double Version = 0;          // 0 without a version prefix
  int32_t Descriptors = 0;     // field descriptors read in full
  int32_t Matched = 0;         // descriptors that name a field of the table
  int32_t DeclaredRecords = 0; // the stream's record count
  int32_t Records = 0;         // complete records stored
  // Empty when the stream held every declared record; else where the reading stopped: the record number, the field
  // and the byte offset, and why.
  std::string StopReason;
};

class TTessalyMemData : public TDataSet
{
  ORVAN_COMPONENT_CLASS(TTessalyMemData, TDataSet)

  explicit TTessalyMemData(TComponent* AOwner);
  ~TTessalyMemData() override;

  // Published properties.
  TTessalyMemIndexes& Indexes() { return *FIndexes; }
  TTessalyMemPersistent& Persistent() { return *FPersistent; }
  void SetPersistent(const TTessalyMemPersistent& Value) { FPersistent->Assign(&Value); }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  TTessalySortOptions SortOptions() const { return FSortOptions; }
  // A different set is stored and the records re-sorted.
  void SetSortOptions(TTessalySortOptions Value);
  const std::string& SortedField() const { return FSortedFieldName; }
  // A different name is stored and the records re-sorted; the same name only looks the field up again.
  void SetSortedField(const std::string& Value);
  const TFilterRecordEvent& OnFilterRecord() const { return FOnFilterRecord; }
  // Sets the event and re-applies the filter.
  void SetOnFilterRecord(TFilterRecordEvent Value);

  // The hidden record number field; owned by the table.
  TField* RecIdField() const { return FRecIdField; }
  // The field separator of the text files (TAB).
  char Separator() const { return FSeparator; }
  // A filter is in force (OnFilterRecord was assigned when the filter was last applied).
  bool FilterInForce() const { return FFiltered; }
  // The descriptors and the record store; for readers of the table.
  const TTessalyMemFields& MemFields() const { return FFields; }

  // Replaces all records by those of the table stream at Stream's position; leaves the stream behind the last byte
  // it consumed (see the header comment for errors).
  void LoadFromStream(TStream& Stream);
  const TMemDataReadInfo& LastReadInfo() const { return FReadInfo; }
  // Writes the data fields' names and then each record's edit texts, TAB-separated, one line each; returns to the
  // former record. Does nothing while the table is closed.
  void SaveToTextFile(const std::string& FileName);
  // Replaces the records by the lines of such a file (when it has any); a value a field refuses ends the load with
  // that field's error, and the records read before it stay.
  void LoadFromTextFile(const std::string& FileName);

  // Searching (TessalyDataSetSearch.cpp): KeyFields separated by ';', one value per key field. Both raise Exception
  // "Field '<KeyFields>' not found" for an unknown key field. Locate makes the first match current.
  bool Locate(const std::string& KeyFields, const std::vector<Variant>& KeyValues, TLocateOptions Options) override;
  // The value of ResultFields at the first match: a blob's text or the stored value; "" for a string result field and
  // False otherwise when nothing matches or the result field is unknown.
  Variant Lookup(const std::string& KeyFields, const std::vector<Variant>& KeyValues,
                 const std::string& ResultFields) override;
  // Rebuilds the filter list and moves to the first record that passes (or the first record without a filter).
  virtual void ApplyFilter();
  // After a post while OnFilterRecord is set: drops the current record from the filter list when refused.
  virtual void FilterCurrentRecord();
  // 1-based number of the first record whose stored value of the field equals Value; -1 when none or the field has
  // no descriptor.
  virtual int32_t FindRecordOfValue(const Variant& Value, const std::string& FieldName);
  static bool IsFieldTypeSupported(TFieldType FieldType);

  bool BookmarkValid(const TBookmark& Value) const override;
  int32_t CompareBookmarks(const TBookmark& A, const TBookmark& B) const override;
  std::unique_ptr<TStream> CreateBlobStream(TField* Field, TBlobStreamMode Mode) override;
  // Browse, edit and insert state read the active record, the calculated-fields state the calculation buffer; other
  // states read nothing.
  const TFieldValue* GetFieldSlot(const TField& Field) const override;
  void SetFieldData(TField& Field, TFieldValue Value) override;
  // Whether the field has a value in the buffer the state selects; the value itself for non-blob fields.
  bool GetFieldData(const TField& Field, Variant& Value) const;
  // Copies the active buffer; false when there is none.
  bool GetCurrentRecord(TRecordBuffer& Out) const;
  // Reloads the buffer's blob value from the store when editing a stored record, else empties it.
  void CloseBlob(TField* Field);
  // Record block size + 4 bytes of bookmark + 1 byte of bookmark flag.
  int32_t GetRecordSize() const { return FFields.BlockSize() + 5; }

  void Loaded() override;
  void SetName(const std::string& NewName) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void ClearCalcFields(TRecordBuffer& Buffer) override;
  void DoAfterCancel() override;
  void DoAfterClose() override;
  void DoAfterInsert() override;
  void DoAfterPost() override;
  void DoBeforeClose() override;
  void DoBeforeInsert() override;
  void DoBeforeOpen() override;
  void DoBeforePost() override;
  void DoOnNewRecord() override;
  void DoAfterOpen() override;
  bool GetCanModify() const override { return !FReadOnly || FInternal > 0; }
  int32_t GetRecordCount() const override;
  int32_t GetRecNo() const override;
  void SetRecNoValue(int32_t Value) override;
  void InternalInsert() override;
  void InternalRefresh() override;
  // Adds Buffer's record at the end of the store (moving there first with Append).
  virtual void InternalAddRecord(const TRecordBuffer& Buffer, bool Append);
  void InternalDelete() override;
  void InternalFirst() override;
  void InternalLast() override;
  void InternalGotoBookmark(const TBookmark& Value) override;
  void InternalPost() override;
  void InternalCancel() override;
  void InternalSetToRecord(const TRecordBuffer& Buffer) override;
  TGetResult GetRecord(TRecordBuffer& Buffer, TGetMode Mode, bool DoCheck) override;
  void InternalClose() override;
  void InternalInitFieldDefs() override;
  void InternalOpen() override;
  bool IsCursorOpen() const override { return FOpen; }

private:
  friend class TTessalyMemIndex;
  friend class TMemBlobStream;

  int32_t StoredCount() const { return FFields.RecordCount(); }
  void CopyToBuffer(int32_t Index, TRecordBuffer& Buffer) const;
  void CopyFromBuffer(const TRecordBuffer& Buffer, TTessalyRecord& Record) const;
  std::vector<TBlobData> BlobsOfBuffer(const TRecordBuffer& Buffer) const;
  // The stored blob of Field in the current record, or nullptr.
  TBlobData StoredBlob(const TField& Field) const;
  // Index of the record with that bookmark, or -1.
  int32_t IndexOfBookmark(int32_t Bookmark) const;
  // Position in the filter list of the record at Index, or -1.
  int32_t FilterPosOf(int32_t Index) const;
  // Sets the cursor to the record at Index (and its filter position while filtered).
  void SetCursor(int32_t Index);
  // Filter list upkeep when a record enters the store at Index.
  void FilterInsert(int32_t Index);
  // Runs Fn with the internal-operation flag set.
  void Internally(const std::function<void()>& Fn);
  void LoadPersistentData();
  // Runs Fn as a load: the stored data is not loaded by the opens inside it.
  void Loading(const std::function<void()>& Fn);
  void ReadTableStream(TStream& Stream);
  void AppendStreamRecord(std::vector<TTessalyReadField>& ReadFields, int32_t RecordNo);
  void ReadTextLines(const TStringList& Lines);

  // Sorting, searching and filtering (TessalyDataSetSearch.cpp).
  void ResolveSortedField();
  // Sorts the store by the sorted field; afterwards re-applies the filter or keeps the record index, and resyncs.
  void SortRecords();
  void SortStore();
  // Moves the record at Index to its sorted place.
  void RePlaceRecord(int32_t Index);
  void ApplyIndexesAfterPost(int32_t Index, bool Inserted);
  void RebuildIndex(TTessalyMemIndex& Index);
  // -1, 0 or 1 comparing two stored values of Descriptor's type.
  int32_t CompareValues(const TTessalyMemField& Descriptor, const Variant& A, const Variant& B,
                        bool CaseInsensitive) const;
  int32_t CompareInDirection(const TTessalyMemField& D, const Variant& A, const Variant& B, bool CaseInsensitive) const;
  // Binary search for Key among the Count values ValueAt(i), sorted ascending (descending with Desc), bisecting in
  // [Low, High]. Answers whether Key was found; Position is the first equal value, else the next greater one, the
  // last for a key after all values, -1 for a key before all (0 when a text key shares its start with the first).
  bool BinarySearch(const TTessalyMemField& D, const Variant& Key, int32_t Count,
                    const std::function<const Variant&(int32_t)>& ValueAt, int32_t Low, int32_t High, bool Desc,
                    bool CaseInsensitive, int32_t& Position) const;
  // The record index of the first match, or -1; raises for unknown key fields.
  int32_t FindMatch(const std::string& KeyFields, const std::vector<Variant>& KeyValues, TLocateOptions Options);
  Variant KeyAsStored(const TTessalyMemField& D, const Variant& Key) const;
  bool KeyMatches(const TTessalyMemField& D, const Variant& Stored, const Variant& Key, TLocateOptions Options) const;

  TTessalyMemFields FFields;
  std::vector<int32_t> FBookmarks;            // parallel to the records
  std::vector<std::vector<TBlobData>> FBlobs; // parallel to the records; empty when the record has none
  std::vector<int32_t> FFilterList;           // 1-based positions of the records that passed the filter
  std::vector<TField*> FBlobFields;           // the blob fields in field order, while open
  std::vector<TField*> FCalcFields;           // calculated fields other than RecId, while open
  int32_t FCurrent = -1;                      // -1 before the first record, the count after the last
  int32_t FFilterPos = -1;                    // the same within the filter list
  int32_t FLastBookmark = 0;
  std::string FSortedFieldName;
  TField* FSortedField = nullptr; // resolved while open
  TTessalySortOptions FSortOptions;
  bool FOpen = false;
  bool FFiltered = false;
  bool FReadOnly = false;
  bool FLoading = false; // a load runs: opening does not load the stored data
  int32_t FInternal = 0; // internal operations in progress
  char FSeparator = '\t';
  TFilterRecordEvent FOnFilterRecord;
  TField* FRecIdField = nullptr; // owned by this table
  std::unique_ptr<TTessalyMemIndexes> FIndexes;
  std::unique_ptr<TTessalyMemPersistent> FPersistent;
  TMemDataReadInfo FReadInfo;
};

// A stream over one blob value of a TTessalyMemData. Reads see the buffer's value (the stored one outside editing);
// writes need edit or insert state and a field that is not read-only, and reach the field when the stream is freed.
class TMemBlobStream : public TStream
{
public:
  // Field must be a blob field of DataSet. bmWrite starts empty.
  TMemBlobStream(TTessalyMemData& DataSet, TBlobField& Field, TBlobStreamMode Mode);
  ~TMemBlobStream() override;
  TMemBlobStream(const TMemBlobStream&) = delete;
  TMemBlobStream& operator=(const TMemBlobStream&) = delete;

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override { return static_cast<int64_t>(FData.size()); }
  void SetSize(int64_t NewSize) override;

private:
  TTessalyMemData& FDataSet;
  TBlobField& FField;
  TBlobStreamMode FMode;
  TBytes FData;
  int64_t FPosition = 0;
  bool FModified = false;
};
