// TTessalyMemData: descriptors, store, cursor, editing, bookmarks, field access, blobs and the persistent part.

#include "TessalyDataSet.h"

#include "rtl/SysUtils.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace {

const char* const SUnsupportedFieldType = "Unsupported field type: %s";
const char* const SAutoIncOverflow = "Auto-increment value out of range";

// Stores the number low byte first, whatever the machine's byte order, so that BookmarkNumber can
// rebuild it: 258 becomes the bytes 2, 1, 0, 0.
TBookmark BookmarkBytes(int32_t Bookmark)
{
  const auto U = static_cast<uint32_t>(Bookmark);
  return {static_cast<uint8_t>(U), static_cast<uint8_t>(U >> 8), static_cast<uint8_t>(U >> 16),
          static_cast<uint8_t>(U >> 24)};
}

// The bookmark number in Value; 0 (never issued) when Value is not 4 bytes.
int32_t BookmarkNumber(const TBookmark& Value)
{
  if (Value.size() != 4)
    return 0;
  // Each upper byte is widened to 32 unsigned bits before its shift; as a plain int, a high top
  // byte would be shifted into the sign bit.
  const uint32_t U = Value[0] | (uint32_t{Value[1]} << 8) | (uint32_t{Value[2]} << 16) | (uint32_t{Value[3]} << 24);
  return static_cast<int32_t>(U);
}

} // namespace

// Size of one value in the block layout that Renumber adds up. A string takes its declared size
// plus one, so Size 20 gives 21; 0 stands for a type without an entry here, such as a blob.
int32_t TessalyDataSize(TFieldType Type, int32_t Size)
{
  switch (Type) {
  case ftString:
    return Size + 1;
  case ftSmallint:
  case ftWord:
  case ftBoolean:
    return 2;
  case ftInteger:
  case ftAutoInc:
  case ftDate:
  case ftTime:
  case ftWideString: // a reference to the text held apart
    return 4;
  case ftFloat:
  case ftCurrency:
  case ftDateTime:
  case ftLargeint:
    return 8;
  case ftBCD:
    return 34;
  default:
    return 0;
  }
}

// TTessalyMemField

void TTessalyMemField::Init(TField* Field)
{
  FField = Field;
  FDataType = Field->DataType();
  FDataSize = TessalyDataSize(Field->DataType(), Field->Size());
  // The record id field is known by its name, in any letter case. It counts as auto-increment
  // although its own type is a plain integer, so InsertRecord numbers it as well.
  FIsRecId = SameText(Field->FieldName(), "RECID");
  FIsAutoInc = FIsRecId || FDataType == ftAutoInc;
  FIsWideString = FDataType == ftWideString;
  FMaxIncValue = 0;
}

// TTessalyMemFields

TTessalyMemField& TTessalyMemFields::Items(int32_t Index) const
{
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return *FItems[static_cast<size_t>(Index)];
}

// Blob fields get no descriptor in InternalOpen, so callers must be ready for nullptr.
TTessalyMemField* TTessalyMemFields::FindDescriptor(const TField* Field) const
{
  for (const auto& D : FItems)
    if (D->Field() == Field)
      return D.get();
  return nullptr;
}

TTessalyMemField& TTessalyMemFields::Add(TField* Field)
{
  auto D = std::make_unique<TTessalyMemField>(*this);
  D->Init(Field);
  FItems.push_back(std::move(D));
  // Values runs parallel to FItems in each record, so records already stored have to grow along
  // with the list.
  for (auto& R : FRecords)
    R->Values.emplace_back();
  Renumber();
  return *FItems.back();
}

void TTessalyMemFields::Remove(const TField* Field)
{
  // Matches by address without reading the field, because Notification gets here while the field
  // may be half destroyed.
  const auto It = std::find_if(FItems.begin(), FItems.end(), [Field](const auto& D) { return D->Field() == Field; });
  if (It == FItems.end())
    return;
  const auto Index = static_cast<size_t>(It - FItems.begin());
  // Each record gives up the value at the same place; otherwise the values behind it would be read
  // through the wrong descriptors.
  for (auto& R : FRecords)
    R->Values.erase(R->Values.begin() + static_cast<ptrdiff_t>(Index));
  FItems.erase(It);
  Renumber();
}

void TTessalyMemFields::Clear()
{
  FRecords.clear();
  FItems.clear();
  FBlockSize = 0;
}

// Must run after a descriptor is added or removed, since indexes and offsets follow from the
// order. A value takes its data size plus one byte: an integer followed by a string of size 20
// gets offsets 0 and 5, and the block is 27 bytes.
void TTessalyMemFields::Renumber()
{
  int32_t Offset = 0;
  for (size_t I = 0; I < FItems.size(); ++I) {
    FItems[I]->FIndex = static_cast<int32_t>(I);
    FItems[I]->FOffset = Offset;
    Offset += FItems[I]->FDataSize + 1;
  }
  FBlockSize = Offset;
}

std::unique_ptr<TTessalyRecord> TTessalyMemFields::NewRecord() const
{
  auto R = std::make_unique<TTessalyRecord>();
  R->Values.assign(FItems.size(), Null());
  return R;
}

// Takes over the record and completes its auto-increment values before storing it. The index is
// clamped, so a position past the end appends. Records are held by pointer, so the returned
// reference survives later shifts of the list.
TTessalyRecord& TTessalyMemFields::InsertRecord(int32_t Index, std::unique_ptr<TTessalyRecord> Record)
{
  // Auto-increment rule: a value above the highest so far is kept and becomes the highest; any other value (or none)
  // is replaced by the highest plus 1.
  for (const auto& D : FItems) {
    if (!D->IsAutoInc())
      continue;
    Variant& V = Record->Values[static_cast<size_t>(D->Index())];
    // With 5 as the highest, a record bringing 9 keeps it, and the next one bringing 3 gets 10.
    if (!V.IsNull() && !V.IsEmpty() && V.AsInt64() > D->MaxIncValue()) {
      D->SetMaxIncValue(V.AsInt64());
      continue;
    }
    // A value brought along may be 64 bits wide, but a generated one is stored as 32 bits, so the
    // limit is tested before adding 1.
    if (D->MaxIncValue() >= std::numeric_limits<int32_t>::max())
      DatabaseError(SAutoIncOverflow);
    D->SetMaxIncValue(D->MaxIncValue() + 1);
    V = Variant(static_cast<int32_t>(D->MaxIncValue()));
  }
  const auto At = FRecords.begin() + std::clamp<ptrdiff_t>(Index, 0, static_cast<ptrdiff_t>(FRecords.size()));
  return **FRecords.insert(At, std::move(Record));
}

// Destroys the record without a range check: the caller vouches for the index and must first drop
// pointers to the record, as InternalDelete does.
void TTessalyMemFields::DeleteRecord(int32_t Index) { FRecords.erase(FRecords.begin() + Index); }

// Order gives the old position for each new one: records A, B, C with the order 2, 0, 1 become C,
// A, B. It must name each position exactly once, because a second mention would move an emptied
// pointer and a record left out is destroyed. Bookmarks and blobs are matched by index but are not
// reordered here.
void TTessalyMemFields::Permute(const std::vector<int32_t>& Order)
{
  std::vector<std::unique_ptr<TTessalyRecord>> Sorted;
  Sorted.reserve(Order.size());
  for (const int32_t From : Order)
    Sorted.push_back(std::move(FRecords[static_cast<size_t>(From)]));
  FRecords = std::move(Sorted);
}

// To counts in the list after the removal: moving 1 to 3 in A, B, C, D first leaves A, C, D and
// then gives A, C, D, B.
void TTessalyMemFields::MoveRecord(int32_t From, int32_t To)
{
  auto R = std::move(FRecords[static_cast<size_t>(From)]);
  FRecords.erase(FRecords.begin() + From);
  FRecords.insert(FRecords.begin() + To, std::move(R));
}

// Compares addresses, so a record is found wherever sorting has put it; -1 means it is not stored.
int32_t TTessalyMemFields::IndexOfRecord(const TTessalyRecord* Record) const
{
  for (size_t I = 0; I < FRecords.size(); ++I)
    if (FRecords[I].get() == Record)
      return static_cast<int32_t>(I);
  return -1;
}

// TTessalyMemIndex and TTessalyMemIndexes

TTessalyMemIndex::TTessalyMemIndex(TCollection* ACollection) : TCollectionItem(ACollection) {}

// Gives nullptr when the item is in no collection or in one of another class, so callers test the
// result.
TTessalyMemData* TTessalyMemIndex::DataSet() const
{
  const auto* Indexes = dynamic_cast<const TTessalyMemIndexes*>(Collection());
  return Indexes != nullptr ? Indexes->DataSet() : nullptr;
}

void TTessalyMemIndex::SetFieldName(const std::string& Value)
{
  TTessalyMemData* D = DataSet();
  // During loading the name is only set aside; Loaded applies it afterwards.
  if (D != nullptr && D->ComponentState().Has(csLoading)) {
    FLoadedFieldName = Value;
    return;
  }
  if (SameText(Value, FFieldName) && !FFieldName.empty())
    return;
  FFieldName = Value;
  FField = nullptr;
  if (D != nullptr)
    if (TField* F = D->FindField(Value)) {
      FField = F;
      // The field's own spelling replaces the given one. With no such field the name stays as
      // given, and ResolveField tries again at the next opening.
      FFieldName = F->FieldName();
    }
  FIsValid = false;
  FRecords.clear();
}

// Runs at each opening, because the field may have been replaced since. The record list is dropped
// as its pointers belong to the former store.
void TTessalyMemIndex::ResolveField()
{
  TTessalyMemData* D = DataSet();
  FField = D != nullptr ? D->FindField(FFieldName) : nullptr;
  FIsValid = false;
  FRecords.clear();
}

TTessalyMemIndexes::TTessalyMemIndexes(TTessalyMemData* ADataSet)
    : TCollection(ADataSet, TTessalyMemIndex::ClassInfo()), FDataSet(ADataSet)
{
  SetPropName("Indexes");
}

TTessalyMemIndex* TTessalyMemIndexes::IndexOfField(const TField* Field) const
{
  // An index without a resolved field holds nullptr, so a null Field is refused instead of
  // matching it.
  for (int32_t I = 0; I < Count(); ++I)
    if (Items(I)->Field() == Field && Field != nullptr)
      return Items(I);
  return nullptr;
}

// TTessalyMemPersistent

void TTessalyMemPersistent::ReadData(TStream& Stream)
{
  // The data carries no length: all bytes from the current position to the end are taken, and
  // nothing left gives empty data.
  const int64_t Left = Stream.Size() - Stream.Position();
  FData = Left > 0 ? Stream.ReadBytes(Left) : TBytes();
}

void TTessalyMemPersistent::WriteData(TStream& Stream) const { Stream.WriteBytes(FData); }

void TTessalyMemPersistent::Assign(const TPersistent* Source)
{
  // Option and data are copied, but FDataSet is not: the copy keeps its own table.
  if (const auto* P = dynamic_cast<const TTessalyMemPersistent*>(Source)) {
    FOption = P->FOption;
    FData = P->FData;
    return;
  }
  TPersistent::Assign(Source);
}

TPersistent* TTessalyMemPersistent::GetOwner() const { return FDataSet; }

// TTessalyMemData: life

TTessalyMemData::TTessalyMemData(TComponent* AOwner)
    : TDataSet(AOwner), FFields(*this), FIndexes(std::make_unique<TTessalyMemIndexes>(this)),
      FPersistent(std::make_unique<TTessalyMemPersistent>(this))
{
  // The table is the owner of this component, so no delete is needed. Notification sets
  // FRecIdField to nullptr if the field is removed, which is why its users test it.
  auto* RecId = new TIntegerField(this);
  RecId->SetName("RecId");
  RecId->SetFieldName("RecId");
  RecId->SetFieldKind(fkCalculated);
  RecId->SetVisible(false);
  RecId->SetDataSet(this);
  FRecIdField = RecId;
}

TTessalyMemData::~TTessalyMemData()
{
  // Closing has to happen here: once the base destructor runs, virtual calls no longer reach the
  // overrides of this class.
  try {
    Close();
  } catch (const Exception&) {
    // Destruction cannot fail: the records go with the table.
  }
}

void TTessalyMemData::SetName(const std::string& NewName)
{
  TDataSet::SetName(NewName);
  // A table named Table1 gets a field component Table1RecId, as long as the table still owns that
  // field.
  if (FRecIdField != nullptr && FRecIdField->Owner() == this)
    FRecIdField->SetName(NewName + "RecId");
}

void TTessalyMemData::Loaded()
{
  TDataSet::Loaded();
  // Comes after the base call, since SetFieldName would merely set the name aside again while
  // csLoading is on.
  for (int32_t I = 0; I < FIndexes->Count(); ++I) {
    TTessalyMemIndex* Index = FIndexes->Items(I);
    if (!Index->FLoadedFieldName.empty()) {
      Index->SetFieldName(Index->FLoadedFieldName);
      Index->FLoadedFieldName.clear();
    }
  }
  if (Active() && FPersistent->Option() == poLoad)
    LoadPersistentData();
}

void TTessalyMemData::Notification(TComponent* AComponent, TOperation Operation)
{
  TDataSet::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent == nullptr)
    return;
  // Only addresses are compared: the component may be half destroyed.
  for (int32_t I = 0; I < FIndexes->Count(); ++I)
    if (static_cast<const TComponent*>(FIndexes->Items(I)->FField) == AComponent) {
      // Besides the pointer, the index's validity goes, since its order was built on the removed
      // field.
      FIndexes->Items(I)->FField = nullptr;
      FIndexes->Items(I)->Invalidate();
    }
  if (static_cast<const TComponent*>(FRecIdField) == AComponent)
    FRecIdField = nullptr;
  if (static_cast<const TComponent*>(FSortedField) == AComponent)
    FSortedField = nullptr;
  // When the whole table is being loaded or destroyed the columns are left alone; only a field
  // leaving a living, open table has its values taken out of the records.
  if (FOpen && !ComponentState().Has(csLoading) && !ComponentState().Has(csDestroying)) {
    for (int32_t I = 0; I < FFields.Count(); ++I)
      if (static_cast<const TComponent*>(FFields.Items(I).Field()) == AComponent) {
        // Remove shortens the list this loop walks, so the loop must end here; InternalOpen gives
        // a field one descriptor at most.
        FFields.Remove(FFields.Items(I).Field());
        break;
      }
    std::erase_if(FBlobFields,
                  [AComponent](const TField* F) { return static_cast<const TComponent*>(F) == AComponent; });
  }
}

// Counts instead of setting a flag, so nested operations stay silent until the outermost one ends.
// The count is also restored when Fn throws; otherwise events would stay off. InternalPost reads
// it too, to hold back re-sorting.
void TTessalyMemData::Internally(const std::function<void()>& Fn)
{
  ++FInternal;
  try {
    Fn();
  } catch (...) {
    --FInternal;
    throw;
  }
  --FInternal;
}

// Events: the listed ones are not fired during an internal operation.

#define ORVAN_UNLESS_INTERNAL(Event)                                                                                   \
  void TTessalyMemData::Do##Event()                                                                                    \
  {                                                                                                                    \
    if (FInternal == 0)                                                                                                \
      TDataSet::Do##Event();                                                                                           \
  }
ORVAN_UNLESS_INTERNAL(AfterCancel)
ORVAN_UNLESS_INTERNAL(AfterClose)
ORVAN_UNLESS_INTERNAL(AfterInsert)
ORVAN_UNLESS_INTERNAL(AfterPost)
ORVAN_UNLESS_INTERNAL(BeforeClose)
ORVAN_UNLESS_INTERNAL(BeforeInsert)
ORVAN_UNLESS_INTERNAL(BeforeOpen)
ORVAN_UNLESS_INTERNAL(BeforePost)
ORVAN_UNLESS_INTERNAL(OnNewRecord)
#undef ORVAN_UNLESS_INTERNAL

void TTessalyMemData::DoAfterOpen()
{
  // Loading comes before the event, so an AfterOpen handler already finds the records. It also
  // happens during an internal operation, when the event itself is held back.
  if (FPersistent->Option() == poActive)
    LoadPersistentData();
  if (FInternal == 0)
    TDataSet::DoAfterOpen();
}

void TTessalyMemData::LoadPersistentData()
{
  if (!FPersistent->HasData() || FLoading)
    return;
  TBytesStream Stream(FPersistent->Data());
  LoadFromStream(Stream);
}

// Only the outermost call clears the flag. A nested call finds it set and leaves it set, whether
// Fn returns or throws.
void TTessalyMemData::Loading(const std::function<void()>& Fn)
{
  const bool Outer = !FLoading;
  FLoading = true;
  try {
    Fn();
  } catch (...) {
    FLoading = !Outer;
    throw;
  }
  FLoading = !Outer;
}

// Opening and closing

bool TTessalyMemData::IsFieldTypeSupported(TFieldType FieldType)
{
  static constexpr TFieldType Scalars[] = {ftString,   ftSmallint, ftInteger,  ftWord,      ftBoolean,
                                           ftFloat,    ftCurrency, ftBCD,      ftDate,      ftTime,
                                           ftDateTime, ftAutoInc,  ftLargeint, ftWideString};
  // Blob types are accepted as a group, with ftWideMemo as the exception. InternalOpen refuses to
  // open a table with a field outside this set.
  return std::find(std::begin(Scalars), std::end(Scalars), FieldType) != std::end(Scalars) ||
         (IsBlobFieldType(FieldType) && FieldType != ftWideMemo);
}

void TTessalyMemData::InternalInitFieldDefs()
{
  TDataSet::InternalInitFieldDefs();
  // Rebuilt here because InternalOpen does not fill it and InternalClose empties it. The record id
  // is left out although its kind is fkCalculated: InsertRecord numbers it.
  FCalcFields.clear();
  for (TField* F : Fields())
    if (F->FieldKind() == fkCalculated && F != FRecIdField)
      FCalcFields.push_back(F);
}

void TTessalyMemData::InternalOpen()
{
  // Types are checked before anything is reset, so a refusal leaves the state as it was.
  for (const TField* F : Fields())
    if (!IsFieldTypeSupported(F->DataType()))
      DatabaseErrorFmt(SUnsupportedFieldType, {F->FieldName()});
  FBookmarks.clear();
  FBlobs.clear();
  FFilterList.clear();
  // Numbers are raised before use, so the first bookmark is 1 and 0 stays free for "never issued".
  FLastBookmark = 0;
  FCurrent = -1;
  FFilterPos = -1;
  FFields.Clear();
  FBlobFields.clear();
  // The order here fixes the layout: a blob field's place in FBlobFields is its column in each
  // FBlobs row, and the other fields get a descriptor and a place in Values.
  for (TField* F : Fields()) {
    if (F->IsBlob())
      FBlobFields.push_back(F);
    else
      FFields.Add(F);
  }
  FOpen = true;
  FFiltered = static_cast<bool>(FOnFilterRecord);
  SortRecords();
  for (int32_t I = 0; I < FIndexes->Count(); ++I)
    FIndexes->Items(I)->ResolveField();
}

void TTessalyMemData::InternalClose()
{
  FFields.Clear();
  FBookmarks.clear();
  FBlobs.clear();
  FFilterList.clear();
  FBlobFields.clear();
  FCalcFields.clear();
  FSortedField = nullptr;
  FOpen = false;
  FFiltered = false;
  FLastBookmark = 0;
  FCurrent = -1;
  FFilterPos = -1;
  for (int32_t I = 0; I < FIndexes->Count(); ++I) {
    // The lists point at records that FFields.Clear has destroyed, so they are emptied along with
    // the validity mark.
    FIndexes->Items(I)->Invalidate();
    FIndexes->Items(I)->FRecords.clear();
  }
}

// Records and buffers

void TTessalyMemData::CopyToBuffer(int32_t Index, TRecordBuffer& Buffer) const
{
  // The buffer is ordered by field index, the stored record by descriptor. With a blob field at
  // index 1, the field at index 2 is value 1 of the record but slot 2 of the buffer.
  Buffer.Values.resize(static_cast<size_t>(FieldCount()));
  const TTessalyRecord& R = FFields.Records(Index);
  for (int32_t I = 0; I < FFields.Count(); ++I) {
    TFieldValue& Slot = Buffer.Values[static_cast<size_t>(FFields.Items(I).Field()->Index())];
    Slot.Value = R.Values[static_cast<size_t>(I)];
    Slot.Blob.reset();
  }
  const std::vector<TBlobData>& Blobs = FBlobs[static_cast<size_t>(Index)];
  for (size_t K = 0; K < FBlobFields.size(); ++K) {
    TFieldValue& Slot = Buffer.Values[static_cast<size_t>(FBlobFields[K]->Index())];
    Slot.Value = Variant();
    // A row may be shorter than FBlobFields, as InternalPost first inserts an empty one; a missing
    // entry reads as no blob.
    Slot.Blob = K < Blobs.size() ? Blobs[K] : nullptr;
  }
  Buffer.Bookmark = BookmarkBytes(FBookmarks[static_cast<size_t>(Index)]);
  Buffer.Flag = bfCurrent;
}

// The way back for values that are not blobs; BlobsOfBuffer collects the rest. Record must already
// hold one value per descriptor, as NewRecord makes it.
void TTessalyMemData::CopyFromBuffer(const TRecordBuffer& Buffer, TTessalyRecord& Record) const
{
  for (int32_t I = 0; I < FFields.Count(); ++I)
    Record.Values[static_cast<size_t>(I)] = Buffer.Values[static_cast<size_t>(FFields.Items(I).Field()->Index())].Value;
}

std::vector<TBlobData> TTessalyMemData::BlobsOfBuffer(const TRecordBuffer& Buffer) const
{
  std::vector<TBlobData> Blobs;
  for (const TField* F : FBlobFields) {
    const TBlobData& B = Buffer.Values[static_cast<size_t>(F->Index())].Blob;
    // An empty blob is stored as nullptr, so empty and absent read alike. The entry is still added
    // to keep the later columns in place.
    Blobs.push_back(B != nullptr && !B->empty() ? B : nullptr);
  }
  return Blobs;
}

int32_t TTessalyMemData::IndexOfBookmark(int32_t Bookmark) const
{
  // Trying the current record first saves a search. The rest is searched one by one, since sorting
  // leaves the numbers in no particular order.
  if (FCurrent >= 0 && FCurrent < StoredCount() && FBookmarks[static_cast<size_t>(FCurrent)] == Bookmark)
    return FCurrent;
  const auto It = std::find(FBookmarks.begin(), FBookmarks.end(), Bookmark);
  return It == FBookmarks.end() ? -1 : static_cast<int32_t>(It - FBookmarks.begin());
}

// FFilterList holds record positions counted from 1 in rising order, which the binary search
// needs. With the list 2, 5, 6, index 4 looks for 5 and gives 1, while index 2 looks for 3 and
// gives -1.
int32_t TTessalyMemData::FilterPosOf(int32_t Index) const
{
  const auto It = std::lower_bound(FFilterList.begin(), FFilterList.end(), Index + 1);
  return It != FFilterList.end() && *It == Index + 1 ? static_cast<int32_t>(It - FFilterList.begin()) : -1;
}

// If the filter hides the record, FFilterPos keeps its former place.
void TTessalyMemData::SetCursor(int32_t Index)
{
  FCurrent = Index;
  if (FFiltered)
    if (const int32_t Pos = FilterPosOf(Index); Pos >= 0)
      FFilterPos = Pos;
}

TGetResult TTessalyMemData::GetRecord(TRecordBuffer& Buffer, TGetMode Mode, bool DoCheck)
{
  if (!FOpen)
    return grError;
  const int32_t Total = FFiltered ? static_cast<int32_t>(FFilterList.size()) : StoredCount();
  if (Total == 0)
    return grEOF;
  // Pos is whichever cursor leads. With a filter the place in FFilterList moves and FCurrent is
  // derived from it below; without one FCurrent moves itself.
  int32_t& Pos = FFiltered ? FFilterPos : FCurrent;
  switch (Mode) {
  case gmCurrent:
    if (Pos < 0 || Pos >= Total) {
      if (DoCheck)
        DatabaseError(DBConsts::SNoRecords);
      return grError;
    }
    break;
  case gmNext:
    // At either end the cursor and the buffer stay untouched, so asking again gives the same
    // answer.
    if (Pos >= Total - 1)
      return grEOF;
    ++Pos;
    break;
  case gmPrior:
    if (Pos <= 0)
      return grBOF;
    --Pos;
    break;
  }
  if (FFiltered)
    FCurrent = FFilterList[static_cast<size_t>(FFilterPos)] - 1;
  CopyToBuffer(FCurrent, Buffer);
  return grOK;
}

// Puts the cursor before the first record, not on it, so that gmNext steps from -1 to 0.
void TTessalyMemData::InternalFirst()
{
  FCurrent = -1;
  FFilterPos = -1;
}

// Puts the cursor behind the last record: with 3 records it stands at 3, and gmPrior steps to 2.
void TTessalyMemData::InternalLast()
{
  FCurrent = StoredCount();
  FFilterPos = static_cast<int32_t>(FFilterList.size());
}

int32_t TTessalyMemData::GetRecordCount() const
{
  return FFiltered ? static_cast<int32_t>(FFilterList.size()) : StoredCount();
}

// Before the first record this gives 1, or 0 for an empty table; behind the last it gives the
// total. With a filter it counts visible records only.
int32_t TTessalyMemData::GetRecNo() const
{
  const int32_t Total = GetRecordCount();
  const int32_t Pos = FFiltered ? FFilterPos : FCurrent;
  if (Pos < 0)
    return Total > 0 ? 1 : 0;
  return std::min(Pos + 1, Total);
}

void TTessalyMemData::SetRecNoValue(int32_t Value)
{
  // A number outside the visible records is ignored without an error.
  if (Value < 1 || Value > GetRecordCount())
    return;
  ScrollTo([this, Value] {
    if (FFiltered) {
      FFilterPos = Value - 1;
      // List entries count from 1, indexes from 0: Value 2 with the list 2, 5, 6 selects entry 5
      // and thus index 4.
      FCurrent = FFilterList[static_cast<size_t>(FFilterPos)] - 1;
    } else {
      FCurrent = Value - 1;
    }
  });
}

// A record hidden by the filter counts as not found. Both checks come before either cursor
// changes, so a failure leaves the position as it was.
void TTessalyMemData::InternalGotoBookmark(const TBookmark& Value)
{
  const int32_t Index = IndexOfBookmark(BookmarkNumber(Value));
  if (Index < 0)
    DatabaseError(DBConsts::SBookmarkNotFound);
  if (FFiltered) {
    const int32_t Pos = FilterPosOf(Index);
    if (Pos < 0)
      DatabaseError(DBConsts::SBookmarkNotFound);
    FFilterPos = Pos;
  }
  FCurrent = Index;
}

void TTessalyMemData::InternalSetToRecord(const TRecordBuffer& Buffer)
{
  // Only a buffer flagged bfCurrent stands for a stored record. Unlike InternalGotoBookmark, this
  // passes over an unknown bookmark silently.
  if (Buffer.Flag != bfCurrent || Buffer.Bookmark.empty())
    return;
  if (const int32_t Index = IndexOfBookmark(BookmarkNumber(Buffer.Bookmark)); Index >= 0)
    SetCursor(Index);
}

bool TTessalyMemData::BookmarkValid(const TBookmark& Value) const
{
  if (!FOpen)
    return false;
  const int32_t Index = IndexOfBookmark(BookmarkNumber(Value));
  return Index >= 0 && (!FFiltered || FilterPosOf(Index) >= 0);
}

int32_t TTessalyMemData::CompareBookmarks(const TBookmark& A, const TBookmark& B) const
{
  // An empty bookmark comes before a filled one, and two empty ones are equal.
  if (A.empty() || B.empty())
    return A.empty() == B.empty() ? 0 : (A.empty() ? -1 : 1);
  const int32_t NA = BookmarkNumber(A);
  const int32_t NB = BookmarkNumber(B);
  if (NA == NB)
    return 0;
  // Numbers follow the order in which records were added, which sorting overrides, so in a sorted
  // table the positions are compared.
  if (FSortedField != nullptr)
    return IndexOfBookmark(NA) > IndexOfBookmark(NB) ? 1 : -1;
  return NA > NB ? 1 : -1;
}

// Editing

void TTessalyMemData::InternalInsert()
{
  if (FRecIdField == nullptr)
    return;
  // Shows the id the record is due to get, capped at the 32-bit limit. The highest value is not
  // raised until InsertRecord runs, so a cancelled insert uses up no number.
  if (const TTessalyMemField* D = FFields.FindDescriptor(FRecIdField))
    Buffer().Values[static_cast<size_t>(FRecIdField->Index())].Value =
        Variant(static_cast<int32_t>(std::min<int64_t>(D->MaxIncValue() + 1, std::numeric_limits<int32_t>::max())));
}

void TTessalyMemData::FilterInsert(int32_t Index)
{
  if (!FOnFilterRecord)
    return;
  // Later positions move up before the new one goes in: the list 2, 5 with Index 2 becomes 2, 6
  // and then 2, 3, 6. The record is entered whether or not the filter would accept it, and the
  // list stays in rising order for FilterPosOf.
  const int32_t Position = Index + 1;
  for (int32_t& P : FFilterList)
    if (P >= Position)
      ++P;
  const auto At = std::lower_bound(FFilterList.begin(), FFilterList.end(), Position);
  FFilterPos = static_cast<int32_t>(At - FFilterList.begin());
  FFilterList.insert(At, Position);
}

void TTessalyMemData::InternalPost()
{
  bool Inserted = false;
  bool Moved = false;
  if (State() == dsEdit) {
    if (FCurrent < 0 || FCurrent >= StoredCount())
      DatabaseError(DBConsts::SNoRecords);
    TTessalyRecord& R = FFields.Records(FCurrent);
    // The sort value must be compared before CopyFromBuffer overwrites the old one. Only a changed
    // value calls for a new place.
    if (FSortedField != nullptr)
      if (const TTessalyMemField* D = FFields.FindDescriptor(FSortedField))
        Moved = CompareValues(*D, R.Values[static_cast<size_t>(D->Index())],
                              Buffer().Values[static_cast<size_t>(FSortedField->Index())].Value, false) != 0;
    CopyFromBuffer(Buffer(), R);
  } else {
    ++FLastBookmark;
    // After InternalFirst or InternalLast the cursor is at -1 or at the count; clamping makes it a
    // valid place to insert, where the count means append.
    FCurrent = std::clamp(FCurrent, 0, StoredCount());
    auto R = FFields.NewRecord();
    CopyFromBuffer(Buffer(), *R);
    FFields.InsertRecord(FCurrent, std::move(R));
    // Records, bookmarks and blob rows share one index, so each needs its insertion at the same
    // place.
    FBookmarks.insert(FBookmarks.begin() + FCurrent, FLastBookmark);
    FBlobs.insert(FBlobs.begin() + FCurrent, std::vector<TBlobData>());
    FilterInsert(FCurrent);
    Inserted = true;
    Moved = true;
  }
  // Written while FCurrent is still the index just stored, because the next step may move the
  // record.
  FBlobs[static_cast<size_t>(FCurrent)] = BlobsOfBuffer(Buffer());
  // Held back during an internal operation: InternalRefresh posts while walking the records, and
  // moving them could make it skip or repeat some.
  if (Moved && FSortedField != nullptr && FInternal == 0)
    RePlaceRecord(FCurrent);
  FilterCurrentRecord();
  ApplyIndexesAfterPost(FCurrent, Inserted);
}

void TTessalyMemData::InternalAddRecord(const TRecordBuffer& Buffer, bool Append)
{
  // The record goes to the end either way; Append only decides the cursor. With 3 records stored
  // it moves to 3, the very index the new record gets.
  if (Append)
    InternalLast();
  auto R = FFields.NewRecord();
  CopyFromBuffer(Buffer, *R);
  const int32_t At = StoredCount();
  FFields.InsertRecord(At, std::move(R));
  FBookmarks.push_back(++FLastBookmark);
  FBlobs.push_back(BlobsOfBuffer(Buffer));
  FilterInsert(At);
  ApplyIndexesAfterPost(At, true);
}

void TTessalyMemData::InternalDelete()
{
  if (FCurrent < 0 || FCurrent >= StoredCount())
    DatabaseError(DBConsts::SNoRecords);
  const TTessalyRecord* R = &FFields.Records(FCurrent);
  for (int32_t I = 0; I < FIndexes->Count(); ++I) {
    TTessalyMemIndex* Index = FIndexes->Items(I);
    // Has to happen before DeleteRecord destroys the record; otherwise the index would keep a
    // dangling pointer.
    if (Index->IsValid())
      std::erase(Index->FRecords, R);
  }
  FFields.DeleteRecord(FCurrent);
  FBookmarks.erase(FBookmarks.begin() + FCurrent);
  FBlobs.erase(FBlobs.begin() + FCurrent);
  // Positions behind the deleted one move down: deleting index 2 from the list 2, 3, 6 first
  // leaves 2, 6 and then 2, 5.
  const int32_t Position = FCurrent + 1;
  if (const int32_t Pos = FilterPosOf(FCurrent); Pos >= 0)
    FFilterList.erase(FFilterList.begin() + Pos);
  for (int32_t& P : FFilterList)
    if (P > Position)
      --P;
  // Deleting the last record moves the cursor to the new last one, or to -1 when none is left.
  if (FCurrent >= StoredCount())
    FCurrent = StoredCount() - 1;
  if (FFiltered) {
    // With a filter the place in the list is kept, so the next visible record becomes current, or
    // the last one if there is no next.
    FFilterPos = std::min(FFilterPos, static_cast<int32_t>(FFilterList.size()) - 1);
    if (FFilterPos >= 0)
      FCurrent = FFilterList[static_cast<size_t>(FFilterPos)] - 1;
  }
}

void TTessalyMemData::InternalCancel()
{
  for (TField* F : FBlobFields)
    CloseBlob(F);
}

void TTessalyMemData::CloseBlob(TField* Field)
{
  if (Field == nullptr || Field->Index() < 0 || static_cast<size_t>(Field->Index()) >= Buffer().Values.size())
    return;
  // An edit goes back to the stored blob; a new record has none to go back to.
  Buffer().Values[static_cast<size_t>(Field->Index())].Blob = State() == dsEdit ? StoredBlob(*Field) : nullptr;
}

// Reads the store and not the buffer, so changes not yet posted do not show.
TBlobData TTessalyMemData::StoredBlob(const TField& Field) const
{
  if (FCurrent < 0 || FCurrent >= StoredCount())
    return nullptr;
  const auto K = static_cast<size_t>(std::find(FBlobFields.begin(), FBlobFields.end(), &Field) - FBlobFields.begin());
  const std::vector<TBlobData>& Blobs = FBlobs[static_cast<size_t>(FCurrent)];
  return K < Blobs.size() ? Blobs[K] : nullptr;
}

void TTessalyMemData::ClearCalcFields(TRecordBuffer& Buffer)
{
  // While values are being calculated, clearing would wipe out those already computed. The record
  // id is spared below because it is stored, not recomputed.
  if (State() == dsCalcFields)
    return;
  for (const TField* F : Fields())
    if (F->FieldKind() == fkCalculated && F != FRecIdField)
      Buffer.Values[static_cast<size_t>(F->Index())].Clear();
}

void TTessalyMemData::InternalRefresh()
{
  const bool HasLookups = std::any_of(Fields().begin(), Fields().end(), [](const TField* F) {
    return F->FieldKind() == fkLookup && F->LookupDataSet() != nullptr && F->LookupDataSet()->Active();
  });
  const bool HasCalculated = !FCalcFields.empty() || std::any_of(Fields().begin(), Fields().end(), [](const TField* F) {
    return F->FieldKind() == fkLookup;
  });
  // Without a calculation handler or an active lookup table, a pass over the records would have
  // nothing to compute.
  if (!HasCalculated || StoredCount() == 0 || (!OnCalcFields && !HasLookups))
    return;
  const int32_t Former = FCurrent;
  DisableControls();
  try {
    // Run internally so that the posts fire no record events and do not re-sort the table under
    // the loop.
    Internally([this] {
      for (First(); !Eof(); Next()) {
        Edit();
        ClearCalcFields(Buffer());
        DoOnCalcFields();
        for (TField* F : Fields()) {
          if (F->FieldKind() != fkLookup || F->LookupDataSet() == nullptr || !F->LookupDataSet()->Active())
            continue;
          std::vector<Variant> Keys;
          std::string Names = F->KeyFields();
          // Key names are separated by semicolons: "A;B" gives "A", then "B". After the last name
          // find returns npos, which min turns into the length, so Start passes the end and the
          // loop stops. Blank parts are skipped.
          for (size_t Start = 0; Start <= Names.size();) {
            const size_t End = std::min(Names.find(';', Start), Names.size());
            if (const std::string Name = Trim(Names.substr(Start, End - Start)); !Name.empty())
              Keys.push_back(FieldByName(Name)->AsVariant());
            Start = End + 1;
          }
          F->SetAsVariant(F->LookupDataSet()->Lookup(F->LookupKeyFields(), Keys, F->LookupResultField()));
        }
        Post();
      }
    });
  } catch (...) {
    EnableControls();
    throw;
  }
  EnableControls();
  // The walk leaves the cursor at the end. As re-sorting was held back, the old index still means
  // the same record, whose buffer is read again.
  if (Former >= 0 && Former < StoredCount()) {
    SetCursor(Former);
    GetRecord(Buffer(), gmCurrent, false);
  }
}

// Field access

const TFieldValue* TTessalyMemData::GetFieldSlot(const TField& Field) const
{
  const int32_t Slot = Field.Index();
  if (Slot < 0 || static_cast<size_t>(Slot) >= Buffer().Values.size())
    return nullptr;
  // Callers take nullptr as "no value": in browse state that is the case without a valid record,
  // and the states not listed have no slot to read.
  switch (State()) {
  case dsBrowse:
    return RecordValid() ? &Buffer().Values[static_cast<size_t>(Slot)] : nullptr;
  case dsEdit:
  case dsInsert:
  case dsCalcFields:
    return &Buffer().Values[static_cast<size_t>(Slot)];
  default:
    return nullptr;
  }
}

void TTessalyMemData::SetFieldData(TField& Field, TFieldValue Value)
{
  const TDataSetState S = State();
  static constexpr TDataSetState WriteStates[] = {dsEdit,   dsInsert,   dsSetKey,      dsCalcFields,
                                                  dsFilter, dsNewValue, dsInternalCalc};
  if (std::find(std::begin(WriteStates), std::end(WriteStates), S) == std::end(WriteStates))
    DatabaseError(DBConsts::SNotEditing);
  const int32_t Slot = Field.Index();
  if (Slot < 0 || static_cast<size_t>(Slot) >= Buffer().Values.size())
    DatabaseErrorFmt(DBConsts::SFieldNotFound, {Field.FieldName()});
  // Calculated and lookup values written while calculating stay in the working buffer until a post.
  if (S == dsEdit || S == dsInsert || S == dsCalcFields)
    Buffer().Values[static_cast<size_t>(Slot)] = std::move(Value);
  // Calculating and filtering raise no change notice, so computed values do not set off the
  // handlers meant for edits.
  if (S != dsCalcFields && S != dsFilter && S != dsNewValue) {
    DataEvent(deFieldChange, &Field);
    Field.Change();
  }
}

bool TTessalyMemData::GetFieldData(const TField& Field, Variant& Value) const
{
  const TFieldValue* Slot = GetFieldSlot(Field);
  if (Slot == nullptr)
    return false;
  // For a blob only its presence is reported and Value is left alone; the bytes are read through
  // CreateBlobStream.
  if (Field.IsBlob())
    return !Slot->IsNull(true);
  Value = Slot->Value;
  return !Slot->IsNull(false);
}

bool TTessalyMemData::GetCurrentRecord(TRecordBuffer& Out) const
{
  // The first field stands for the whole record, since the state decides whether slots can be
  // read. Out is untouched on false.
  if (FieldCount() == 0 || GetFieldSlot(*Fields()[0]) == nullptr)
    return false;
  Out = Buffer();
  return true;
}

// A null field or one that is not a blob ends in the access error. The stream writes to the field
// when it is destroyed, so it must not outlive the field.
std::unique_ptr<TStream> TTessalyMemData::CreateBlobStream(TField* Field, TBlobStreamMode Mode)
{
  auto* Blob = dynamic_cast<TBlobField*>(Field);
  if (Blob == nullptr)
    DatabaseErrorFmt(DBConsts::SFieldAccessError, {Field != nullptr ? Field->DisplayName() : "", "Blob"});
  return std::make_unique<TMemBlobStream>(*this, *Blob, Mode);
}

// TMemBlobStream

TMemBlobStream::TMemBlobStream(TTessalyMemData& DataSet, TBlobField& Field, TBlobStreamMode Mode)
    : FDataSet(DataSet), FField(Field), FMode(Mode)
{
  if (Mode != bmRead) {
    if (Field.ReadOnly())
      DatabaseErrorFmt(DBConsts::SFieldReadOnly, {Field.DisplayName()});
    if (!IsEditState(DataSet.State()))
      DatabaseError(DBConsts::SNotEditing);
  }
  // Writing starts from nothing: the field is emptied at once, and the stream counts as modified,
  // so closing it without a Write leaves an empty blob.
  if (Mode == bmWrite) {
    Field.SetBlobData(TBytes());
    FModified = true;
    return;
  }
  // Other modes start from a copy of the bytes, taken from the buffer if it can be read and else
  // from the store. Writes change only this copy until the stream is destroyed.
  const TFieldValue* Slot = DataSet.GetFieldSlot(Field);
  const TBlobData Data = Slot != nullptr ? Slot->Blob : DataSet.StoredBlob(Field);
  if (Data != nullptr)
    FData = *Data;
}

// The changed bytes reach the field here, in one piece. An exception must not leave a destructor,
// so it goes to the application's handler if one is set.
TMemBlobStream::~TMemBlobStream()
{
  if (!FModified)
    return;
  try {
    FField.SetBlobData(std::move(FData));
  } catch (const Exception&) {
    if (ApplicationHandleException)
      ApplicationHandleException(&FField);
  }
}

int64_t TMemBlobStream::Read(void* Buffer, int64_t Count)
{
  // Seek may have gone past the end, which makes Left negative and the result 0. With 10 bytes and
  // position 8, a request for 5 gives 2.
  const int64_t Left = Size() - FPosition;
  const int64_t N = std::max<int64_t>(0, std::min(Count, Left));
  if (N > 0) {
    std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(N));
    FPosition += N;
  }
  return N;
}

int64_t TMemBlobStream::Write(const void* Buffer, int64_t Count)
{
  if (FMode == bmRead)
    throw EWriteError("Stream write error");
  if (Count <= 0)
    return 0;
  if (FPosition + Count > MaxMemoryStreamSize)
    throw EOutOfMemory("Out of memory");
  // Writing past the end fills the gap with zero bytes: size 4, position 6 and Count 2 give size
  // 8, with bytes 4 and 5 zero.
  if (FPosition + Count > Size())
    FData.resize(static_cast<size_t>(FPosition + Count));
  std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition += Count;
  FModified = true;
  return Count;
}

int64_t TMemBlobStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
  const int64_t Base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : Size();
  // The position may lie past the end but never below 0: from the end of 10 bytes, an offset of -3
  // gives 7 and -20 gives 0.
  FPosition = std::clamp<int64_t>(Base + Offset, 0, MaxMemoryStreamSize);
  return FPosition;
}

void TMemBlobStream::SetSize(int64_t NewSize)
{
  if (FMode == bmRead)
    throw EWriteError("Stream write error");
  if (NewSize < 0 || NewSize > MaxMemoryStreamSize)
    throw EOutOfMemory("Out of memory");
  FData.resize(static_cast<size_t>(NewSize));
  // Shrinking pulls the position back to the new end; growing adds zero bytes and leaves it in
  // place.
  FPosition = std::min(FPosition, NewSize);
  FModified = true;
}
