/*
 * Keeps the records of a dataset in a vector and serves them to the base class through one cursor,
 * FCurrent. GetRecord moves the cursor and copies the record under it into a buffer; InternalPost
 * copies the active buffer back. Buffers and bookmarks know a record by its number, not its index,
 * because inserts and deletes shift the indexes. Locate and Lookup share one search, but only
 * Locate moves the cursor.
 */
#include "MemData.h"

#include "rtl/SysUtils.h"

#include <algorithm>

namespace {

// Stores the number with the lowest byte first, and IdOfBookmark reads it in the same order: 300
// becomes the bytes 44, 1, 0, 0.
TBookmark BookmarkOfId(int32_t Id)
{
  const auto U = static_cast<uint32_t>(Id);
  return {static_cast<uint8_t>(U), static_cast<uint8_t>(U >> 8), static_cast<uint8_t>(U >> 16),
          static_cast<uint8_t>(U >> 24)};
}

// The record number in a bookmark; 0 (no record has it) when the bookmark is not one of ours.
int32_t IdOfBookmark(const TBookmark& Value)
{
  if (Value.size() != 4)
    return 0;
  // The bytes are widened to uint32_t before the shift. As plain int, a top byte of 128 or more
  // would be shifted into the sign bit.
  const uint32_t U = Value[0] | (uint32_t{Value[1]} << 8) | (uint32_t{Value[2]} << 16) | (uint32_t{Value[3]} << 24);
  return static_cast<int32_t>(U);
}

// Splits at semicolons, trims each name and drops empty ones, so "Code; Name;" gives "Code" and
// "Name". With no semicolon left, find returns npos, which min turns into the end of the text;
// Start then passes the end and the loop stops.
std::vector<std::string> SplitNames(const std::string& Names)
{
  std::vector<std::string> Result;
  size_t Start = 0;
  while (Start <= Names.size()) {
    const size_t End = std::min(Names.find(';', Start), Names.size());
    if (std::string Name = Trim(std::string_view(Names).substr(Start, End - Start)); !Name.empty())
      Result.push_back(std::move(Name));
    Start = End + 1;
  }
  return Result;
}

bool IsTextType(TFieldType Type)
{
  return Type == ftString || Type == ftWideString || Type == ftFixedChar || Type == ftFixedWideChar;
}

// Decides whether one stored value meets one key value. The options count only for text fields;
// blobs and other types must be equal as a whole.
bool ValueMatches(const TField& Field, const TFieldValue& Stored, const Variant& Key, TLocateOptions Options)
{
  const bool StoredNull = Stored.IsNull(Field.IsBlob());
  // A null key finds null values and nothing else. Settling nulls here also means that the blob
  // branch below has content to dereference.
  if (Key.IsNull() || Key.IsEmpty())
    return StoredNull;
  if (StoredNull)
    return false;
  if (Field.IsBlob())
    return Variant(*Stored.BlobBytes()) == Key;
  if (IsTextType(Field.DataType())) {
    const std::string S = Stored.Value.AsString();
    std::string K = Key.AsString();
    std::string_view Cut = S;
    // For a partial key only the beginning of the stored text is compared: "Berlin" is cut to
    // "Ber" for the key "Ber". Stored text shorter than the key is left whole and does not match.
    if ((Options & loPartialKey) != 0 && Cut.size() > K.size())
      Cut = Cut.substr(0, K.size());
    return (Options & loCaseInsensitive) != 0 ? SameText(Cut, K) : Cut == K;
  }
  return Stored.Value == Key;
}

} // namespace

TdxMemData::TdxMemData(TComponent* AOwner) : TDataSet(AOwner)
{
  auto* RecId = new TIntegerField(this);
  RecId->SetFieldName("RecId");
  RecId->SetFieldKind(fkCalculated);
  RecId->SetVisible(false);
  RecId->SetDataSet(this);
  FRecIdField = RecId;
}

TdxMemData::~TdxMemData()
{
  try {
    // Close has to run in this destructor. Once it has ended, a virtual call from the base class
    // no longer reaches InternalClose of this class.
    Close();
  } catch (const Exception&) {
    // Destruction cannot fail: the records go with the table.
  }
}

void TdxMemData::InternalOpen()
{
  FRecords.clear();
  FCurrent = -1;
  FLastId = 0;
  FOpen = true;
}

void TdxMemData::InternalClose()
{
  FRecords.clear();
  FCurrent = -1;
  FLastId = 0;
  FOpen = false;
}

void TdxMemData::CopyToBuffer(const TMemRecord& Record, TRecordBuffer& Buffer) const
{
  Buffer.Values = Record.Values; // blob blocks are shared, not copied
  Buffer.Bookmark = BookmarkOfId(Record.Id);
  Buffer.Flag = bfCurrent;
}

// The end tests return before the cursor is moved, so reading past an end leaves it in place: with
// three records, gmNext at index 2 gives grEOF and stays at 2. From -1 gmNext reaches the first
// record, and from RecordTotal() gmPrior reaches the last.
TGetResult TdxMemData::GetRecord(TRecordBuffer& Buffer, TGetMode Mode, bool DoCheck)
{
  const int32_t Total = RecordTotal();
  switch (Mode) {
  case gmCurrent:
    if (FCurrent < 0 || FCurrent >= Total) {
      if (DoCheck)
        DatabaseError(DBConsts::SNoRecords);
      return grError;
    }
    break;
  case gmNext:
    if (FCurrent >= Total - 1)
      return grEOF;
    ++FCurrent;
    break;
  case gmPrior:
    if (FCurrent <= 0)
      return grBOF;
    --FCurrent;
    break;
  }
  CopyToBuffer(*FRecords[static_cast<size_t>(FCurrent)], Buffer);
  return grOK;
}

void TdxMemData::InternalInsert()
{
  // Shows the number the record would get without using it up. FLastId advances only in
  // InternalPost, so a cancelled insert leaves it alone.
  Buffer().Values[static_cast<size_t>(FRecIdField->Index())].Value = Variant(FLastId + 1);
}

void TdxMemData::InternalPost()
{
  const auto RecIdSlot = static_cast<size_t>(FRecIdField->Index());
  if (State() == dsEdit) {
    if (FCurrent < 0 || FCurrent >= RecordTotal())
      DatabaseError(DBConsts::SNoRecords);
    TMemRecord& Record = *FRecords[static_cast<size_t>(FCurrent)];
    Record.Values = Buffer().Values;
    // The buffer has just replaced all values, so the number is written again from the record.
    // Bookmarks depend on Id, and the field must agree with it.
    Record.Values[RecIdSlot].Value = Variant(Record.Id);
    return;
  }
  auto Record = std::make_unique<TMemRecord>();
  Record->Id = ++FLastId;
  Record->Values = Buffer().Values;
  Record->Values[RecIdSlot].Value = Variant(Record->Id);
  if (Buffer().Flag == bfEOF || FCurrent >= RecordTotal()) {
    FRecords.push_back(std::move(Record));
    FCurrent = RecordTotal() - 1;
  } else {
    // The new record goes in front of the current one: with the cursor at 1 it becomes index 1 and
    // the old record moves to 2. In an empty table the cursor is -1, which max turns into 0.
    const int32_t At = std::max(FCurrent, 0);
    FRecords.insert(FRecords.begin() + At, std::move(Record));
    FCurrent = At;
  }
}

void TdxMemData::InternalDelete()
{
  if (FCurrent < 0 || FCurrent >= RecordTotal())
    DatabaseError(DBConsts::SNoRecords);
  FRecords.erase(FRecords.begin() + FCurrent);
  // The cursor now stands on the record that followed. If the last one was deleted it steps back,
  // and it becomes -1 when the table is empty.
  if (FCurrent >= RecordTotal())
    FCurrent = RecordTotal() - 1;
}

// Tries the current record first, which spares the scan in the common case. Numbers start at 1, so
// the 0 that IdOfBookmark gives for a foreign bookmark finds nothing.
int32_t TdxMemData::IndexOfId(int32_t Id) const
{
  if (FCurrent >= 0 && FCurrent < RecordTotal() && FRecords[static_cast<size_t>(FCurrent)]->Id == Id)
    return FCurrent;
  for (size_t I = 0; I < FRecords.size(); ++I)
    if (FRecords[I]->Id == Id)
      return static_cast<int32_t>(I);
  return -1;
}

void TdxMemData::InternalGotoBookmark(const TBookmark& Value)
{
  const int32_t Index = IndexOfId(IdOfBookmark(Value));
  if (Index < 0)
    DatabaseError(DBConsts::SBookmarkNotFound);
  FCurrent = Index;
}

void TdxMemData::InternalSetToRecord(const TRecordBuffer& Buffer)
{
  // Only a buffer filled from a record has a usable bookmark. In other cases, and when the record
  // is gone, the cursor stays where it is without an error.
  if (Buffer.Flag != bfCurrent)
    return;
  if (const int32_t Index = IndexOfId(IdOfBookmark(Buffer.Bookmark)); Index >= 0)
    FCurrent = Index;
}

bool TdxMemData::BookmarkValid(const TBookmark& Value) const { return Active() && IndexOfId(IdOfBookmark(Value)) >= 0; }

// Orders by position in the table, not by number, since a later record may have been inserted in
// front. An empty bookmark sorts before a filled one.
int32_t TdxMemData::CompareBookmarks(const TBookmark& A, const TBookmark& B) const
{
  if (A.empty() || B.empty())
    return A.empty() == B.empty() ? 0 : (A.empty() ? -1 : 1);
  const int32_t IA = IndexOfId(IdOfBookmark(A));
  const int32_t IB = IndexOfId(IdOfBookmark(B));
  return IA == IB ? 0 : (IA < IB ? -1 : 1);
}

int32_t TdxMemData::GetRecNo() const
{
  const int32_t Total = RecordTotal();
  if (FCurrent < 0)
    return Total > 0 ? 1 : 0;
  return std::min(FCurrent + 1, Total);
}

void TdxMemData::SetRecNoValue(int32_t Value)
{
  if (Value < 1 || Value > RecordTotal() || Value == GetRecNo())
    return;
  ScrollTo([this, Value] { FCurrent = Value - 1; });
}

void TdxMemData::ClearCalcFields(TRecordBuffer& Buffer)
{
  for (const TField* F : Fields())
    if (F != FRecIdField && (F->FieldKind() == fkCalculated || F->FieldKind() == fkLookup))
      Buffer.Values[static_cast<size_t>(F->Index())].Clear();
}

int32_t TdxMemData::FindRecord(const std::string& KeyFields, const std::vector<Variant>& KeyValues,
                               TLocateOptions Options) const
{
  std::vector<const TField*> Keys;
  for (const std::string& Name : SplitNames(KeyFields))
    Keys.push_back(FieldByName(Name));
  // Without this test an empty key list would match the first record, and a short value list would
  // be read past its end.
  if (Keys.empty() || Keys.size() != KeyValues.size())
    return -1;
  for (size_t R = 0; R < FRecords.size(); ++R) {
    bool Match = true;
    for (size_t K = 0; K < Keys.size() && Match; ++K)
      Match = ValueMatches(*Keys[K], FRecords[R]->Values[static_cast<size_t>(Keys[K]->Index())], KeyValues[K], Options);
    if (Match)
      return static_cast<int32_t>(R);
  }
  return -1;
}

bool TdxMemData::Locate(const std::string& KeyFields, const std::vector<Variant>& KeyValues, TLocateOptions Options)
{
  CheckBrowseMode();
  const int32_t Index = FindRecord(KeyFields, KeyValues, Options);
  if (Index < 0)
    return false;
  ScrollTo([this, Index] { FCurrent = Index; });
  return true;
}

Variant TdxMemData::Lookup(const std::string& KeyFields, const std::vector<Variant>& KeyValues,
                           const std::string& ResultField)
{
  // Resolved before the Active test, so an unknown result field raises even on a closed table.
  const TField* Result = FieldByName(ResultField);
  if (!Active())
    return Null();
  // Searches the stored records with whole, case-sensitive keys. Changes still in the edit buffer
  // are not seen, as there is no CheckBrowseMode call here.
  const int32_t Index = FindRecord(KeyFields, KeyValues, 0);
  if (Index < 0)
    return Null();
  const TFieldValue& V = FRecords[static_cast<size_t>(Index)]->Values[static_cast<size_t>(Result->Index())];
  if (V.IsNull(Result->IsBlob()))
    return Null();
  return Result->IsBlob() ? Variant(*V.BlobBytes()) : V.Value;
}
