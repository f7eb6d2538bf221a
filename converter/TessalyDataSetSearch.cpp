// TTessalyMemData: sorting by one field, indexes, binary search, Locate and Lookup, and filtering.
//
// Order of stored values: a null value sorts before every value. Strings compare by bytes (ASCII letters folded
// when the case is ignored), wide strings by the user's locale, numbers, Booleans and dates by value; other types
// compare equal. Equal sort keys are ordered by the record number.

#include "TessalyDataSet.h"

#include "rtl/LocaleCompare.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <numeric>

namespace {

// Folding any comparison result to -1, 0 or 1 lets callers negate it to reverse the direction
// without overflow.
int32_t Sign(int64_t V) { return V < 0 ? -1 : (V > 0 ? 1 : 0); }

template <class T> int32_t Order(const T& A, const T& B) { return A < B ? -1 : (B < A ? 1 : 0); }

// A stored null may be held as Null or as Empty, so both must count as the same null in sorting
// and matching.
bool IsNullValue(const Variant& V) { return V.IsNull() || V.IsEmpty(); }

bool IsTextType(TFieldType Type) { return Type == ftString || Type == ftWideString; }

std::vector<std::string> SplitKeyFields(const std::string& Names)
{
  std::vector<std::string> Result;
  // With no further ';' the search is capped at the length of Names, so Start ends one past it and
  // the loop stops. Blank parts are dropped: "A; ;B" gives A and B, which matters where the number
  // of names is compared with the number of values.
  for (size_t Start = 0; Start <= Names.size();) {
    const size_t End = std::min(Names.find(';', Start), Names.size());
    if (std::string Name = Trim(std::string_view(Names).substr(Start, End - Start)); !Name.empty())
      Result.push_back(std::move(Name));
    Start = End + 1;
  }
  return Result;
}

[[noreturn]] void FieldNotFound(const std::string& Names)
{
  // The message carries the complete key list as the caller passed it, not the single name that
  // failed.
  throw Exception(StringReplace(DBConsts::SFieldNotFound, "%s", Names, {}));
}

} // namespace

int32_t TTessalyMemData::CompareValues(const TTessalyMemField& Descriptor, const Variant& A, const Variant& B,
                                       bool CaseInsensitive) const
{
  const bool NA = IsNullValue(A);
  const bool NB = IsNullValue(B);
  // Two nulls compare equal, which lets a null search key find null records and keeps the order
  // consistent for sorting.
  if (NA || NB)
    return NA == NB ? 0 : (NA ? -1 : 1);
  switch (Descriptor.DataType()) {
  case ftString:
    return Sign(CaseInsensitive ? CompareText(A.AsString(), B.AsString()) : CompareStr(A.AsString(), B.AsString()));
  case ftWideString:
    return Sign(CaseInsensitive ? AnsiCompareText(A.AsString(), B.AsString())
                                : AnsiCompareStr(A.AsString(), B.AsString()));
  case ftSmallint:
  case ftWord:
  case ftInteger:
  case ftAutoInc:
  case ftLargeint:
    return Order(A.AsInt64(), B.AsInt64());
  case ftBoolean:
    return Order(A.AsBoolean(), B.AsBoolean());
  case ftFloat:
  case ftCurrency:
  case ftBCD:
    return Order(A.AsDouble(), B.AsDouble());
  case ftDate:
  case ftTime:
  case ftDateTime:
    return Order(A.AsDateTime(), B.AsDateTime());
  default:
    // Types without an order tie here, so SortStore leaves their order to the record number.
    return 0;
  }
}

int32_t TTessalyMemData::CompareInDirection(const TTessalyMemField& D, const Variant& A, const Variant& B,
                                            bool CaseInsensitive) const
{
  const int32_t R = CompareValues(D, A, B, CaseInsensitive);
  // The reversal covers nulls too: they come first in ascending order and last in descending
  // order.
  return FSortOptions.Has(soDesc) ? -R : R;
}

// Sorting

void TTessalyMemData::ResolveSortedField()
{
  // The pointer is cleared first, so a closed table, an unknown name or a blob field leaves no
  // sorted field and raises no error.
  FSortedField = nullptr;
  if (!FOpen || FSortedFieldName.empty())
    return;
  TField* F = FindField(FSortedFieldName);
  if (F != nullptr && !F->IsBlob() && FFields.FindDescriptor(F) != nullptr)
    FSortedField = F;
}

void TTessalyMemData::SetSortedField(const std::string& Value)
{
  const bool Same = SameText(Value, FSortedFieldName);
  FSortedFieldName = Value;
  if (Same)
    ResolveSortedField();
  else
    SortRecords();
}

void TTessalyMemData::SetSortOptions(TTessalySortOptions Value)
{
  // Sorting is skipped for an equal set, which also spares the cursor and filter work that
  // SortRecords does afterwards.
  if (Value == FSortOptions)
    return;
  FSortOptions = Value;
  SortRecords();
}

// Sorts a list of positions rather than the records, then applies that one permutation to the
// records, bookmarks and blobs. The cursor and the filter list still hold old positions
// afterwards, so the caller has to bring them up to date.
void TTessalyMemData::SortStore()
{
  const TTessalyMemField* D = FSortedField != nullptr ? FFields.FindDescriptor(FSortedField) : nullptr;
  if (D == nullptr || StoredCount() < 2)
    return;
  const TTessalyMemField* Id = FRecIdField != nullptr ? FFields.FindDescriptor(FRecIdField) : nullptr;
  const bool CI = FSortOptions.Has(soCaseInsensitive);
  const bool Desc = FSortOptions.Has(soDesc);
  std::vector<int32_t> Order(static_cast<size_t>(StoredCount()));
  std::iota(Order.begin(), Order.end(), 0);
  std::stable_sort(Order.begin(), Order.end(), [&](int32_t X, int32_t Y) {
    const TTessalyRecord& RX = FFields.Records(X);
    const TTessalyRecord& RY = FFields.Records(Y);
    int32_t C =
        CompareValues(*D, RX.Values[static_cast<size_t>(D->Index())], RY.Values[static_cast<size_t>(D->Index())], CI);
    // The record number breaks ties before the direction is applied, so it is reversed as well:
    // two records with value 5 and numbers 1 and 2 stand as 1, 2 ascending and as 2, 1 descending.
    if (C == 0 && Id != nullptr)
      C = CompareValues(*Id, RX.Values[static_cast<size_t>(Id->Index())], RY.Values[static_cast<size_t>(Id->Index())],
                        false);
    return Desc ? C > 0 : C < 0;
  });
  FFields.Permute(Order);
  std::vector<int32_t> Bookmarks;
  std::vector<std::vector<TBlobData>> Blobs;
  // Entry i of both lists belongs to record i, so they must follow exactly the order given to
  // Permute. Each position occurs once in Order, which is why the blob lists can be moved out
  // instead of copied.
  for (const int32_t From : Order) {
    Bookmarks.push_back(FBookmarks[static_cast<size_t>(From)]);
    Blobs.push_back(std::move(FBlobs[static_cast<size_t>(From)]));
  }
  FBookmarks = std::move(Bookmarks);
  FBlobs = std::move(Blobs);
}

void TTessalyMemData::SortRecords()
{
  // An internal operation suppresses sorting, so the positions it works with are not rearranged by
  // this call.
  if (!FOpen || FInternal > 0)
    return;
  ResolveSortedField();
  // Clearing the sorted field therefore leaves the records in their present order; the order of
  // entry is not restored.
  if (FSortedField == nullptr)
    return;
  SortStore();
  if (State() != dsBrowse)
    return;
  // Sorting has changed the positions that the filter list stores, so the list is built anew,
  // which also moves to the first accepted record.
  if (FOnFilterRecord)
    ApplyFilter();
  else
    Resync(); // on the same record index
}

bool TTessalyMemData::BinarySearch(const TTessalyMemField& D, const Variant& Key, int32_t Count,
                                   const std::function<const Variant&(int32_t)>& ValueAt, int32_t Low, int32_t High,
                                   bool Desc, bool CaseInsensitive, int32_t& Position) const
{
  // The direction is folded into the comparison, so the rest of the search can treat the values as
  // ascending.
  const auto Cmp = [&](const Variant& A, const Variant& B) {
    const int32_t R = CompareValues(D, A, B, CaseInsensitive);
    return Desc ? -R : R;
  };
  Position = -1;
  if (Count == 0 || Low > High)
    return false;
  // Both end checks look at the whole range of Count values, not at Low and High. RePlaceRecord
  // relies on this when it passes a narrower range.
  if (Cmp(Key, ValueAt(Count - 1)) > 0) {
    Position = Count - 1;
    return false;
  }
  if (Cmp(Key, ValueAt(0)) < 0) {
    // A text key that shares its beginning with the first value lands on it.
    if (IsTextType(D.DataType()) && !IsNullValue(Key) && !IsNullValue(ValueAt(0))) {
      // Both texts are cut to the shorter length before comparing. Key "Ann" before a first value
      // "Anna" compares "Ann" with "Ann" and gives position 0, which FindMatch can then test as a
      // partial match.
      std::string K = Key.AsString();
      std::string F = ValueAt(0).AsString();
      const size_t N = std::min(K.size(), F.size());
      K.resize(N);
      F.resize(N);
      if (CompareValues(D, Variant(K), Variant(F), CaseInsensitive) == 0)
        Position = 0;
    }
    return false;
  }
  int32_t Lo = Low;
  int32_t Hi = High;
  int32_t Mid = Low;
  int32_t C = 0;
  while (Lo <= Hi) {
    Mid = Lo + (Hi - Lo) / 2;
    C = Cmp(Key, ValueAt(Mid));
    if (C == 0)
      break;
    if (C < 0)
      Hi = Mid - 1;
    else
      Lo = Mid + 1;
  }
  if (C == 0) {
    // The bisection may hit any of several equal values, so it steps back to the first one, but
    // not below Low. The cost grows with the number of duplicates.
    while (Mid > Low && Cmp(Key, ValueAt(Mid - 1)) == 0)
      --Mid;
    Position = Mid;
    return true;
  }
  // Mid is the last value probed. For 10, 20, 30, 40 and key 15 the probes are 20 and then 10; the
  // key is greater than 10, so the position moves on to 1, the value 20.
  Position = C > 0 && Mid + 1 < Count ? Mid + 1 : Mid;
  return false;
}

// Expects every other record to be in order already, with just the one at Index possibly
// misplaced. For 25, 20, 30, 40 with Index 0 the search in 1..3 gives position 2; the step back
// makes it 1, and the store becomes 20, 25, 30, 40.
void TTessalyMemData::RePlaceRecord(int32_t Index)
{
  const TTessalyMemField* D = FFields.FindDescriptor(FSortedField);
  const int32_t N = StoredCount();
  if (D == nullptr || N < 2)
    return;
  const bool CI = FSortOptions.Has(soCaseInsensitive);
  const auto Col = static_cast<size_t>(D->Index());
  const auto ValueAt = [this, Col](int32_t I) -> const Variant& { return FFields.Records(I).Values[Col]; };
  const Variant Key = ValueAt(Index);
  // Where the order holds with the predecessor the record can only move on, else only back.
  const bool Back = Index > 0 && CompareInDirection(*D, ValueAt(Index - 1), Key, CI) > 0;
  // The range leaves out the record itself, which would otherwise match its own key. A last record
  // that is in order gets an empty range and stays.
  const int32_t Low = Back ? 0 : Index + 1;
  const int32_t High = Back ? Index - 1 : N - 1;
  if (Low > High)
    return;
  int32_t Pos = -1;
  BinarySearch(*D, Key, N, ValueAt, Low, High, FSortOptions.Has(soDesc), CI, Pos);
  // Position -1 means the key comes before all values, so the record goes to the front.
  int32_t To = std::max(Pos, 0);
  // Taking the record out shifts the later ones down by one, so the place in front of a greater
  // value is one lower. This also brings a record that is already in place back to Index, where
  // nothing is moved.
  if (To > Index && CompareInDirection(*D, ValueAt(To), Key, CI) > 0)
    --To;
  To = std::min(To, N - 1);
  if (To == Index)
    return;
  FFields.MoveRecord(Index, To);
  // To counts positions after the removal, so the item is erased first and then inserted.
  // Bookmarks and blobs have to make the same move as the record or they would belong to another
  // one.
  const auto MoveItem = [Index, To](auto& List) {
    auto Item = std::move(List[static_cast<size_t>(Index)]);
    List.erase(List.begin() + Index);
    List.insert(List.begin() + To, std::move(Item));
  };
  MoveItem(FBookmarks);
  MoveItem(FBlobs);
  if (!FFilterList.empty()) {
    // Positions between the old and the new place shift by one; the moved record takes its new position.
    const int32_t From1 = Index + 1;
    const int32_t To1 = To + 1;
    // With Index 0 and To 2, a filter list of 1, 3 becomes 3, 2: the moved record goes from 1 to 3
    // and the one at 3 drops to 2.
    for (int32_t& P : FFilterList) {
      if (P == From1)
        P = To1;
      else if (From1 < To1 && P > From1 && P <= To1)
        --P;
      else if (To1 < From1 && P >= To1 && P < From1)
        ++P;
    }
    // The moved record's new number can break the ascending order, and the filter list has to stay
    // in table order.
    std::sort(FFilterList.begin(), FFilterList.end());
  }
  // Comes last because the filter position has to be looked up in the corrected filter list.
  SetCursor(To);
}

// Indexes

void TTessalyMemData::RebuildIndex(TTessalyMemIndex& Index)
{
  // The index is emptied and marked invalid up front, so without a usable field or an open table
  // it stays invalid, which FindMatch checks after calling this.
  Index.FRecords.clear();
  Index.FIsValid = false;
  const TTessalyMemField* D = Index.FField != nullptr ? FFields.FindDescriptor(Index.FField) : nullptr;
  if (D == nullptr || !FOpen)
    return;
  for (int32_t I = 0; I < StoredCount(); ++I)
    Index.FRecords.push_back(&FFields.Records(I));
  const auto Col = static_cast<size_t>(D->Index());
  const bool CI = FSortOptions.Has(soCaseInsensitive);
  // The order is ascending even when the table sorts descending; FindMatch counts on that. The
  // stable sort keeps equal values in store order, so the first hit in the index is also the first
  // such record in the table.
  std::stable_sort(Index.FRecords.begin(), Index.FRecords.end(), [&](const TTessalyRecord* A, const TTessalyRecord* B) {
    return CompareValues(*D, A->Values[Col], B->Values[Col], CI) < 0;
  });
  Index.FIsValid = true;
}

void TTessalyMemData::ApplyIndexesAfterPost(int32_t Index, bool Inserted)
{
  for (int32_t I = 0; I < FIndexes->Count(); ++I) {
    TTessalyMemIndex* X = FIndexes->Items(I);
    // A new record is missing from the list of every index, so all are marked invalid. The rebuild
    // waits until FindMatch needs the index, so a run of inserts does not sort each time.
    if (Inserted || !X->IsValid()) {
      X->Invalidate();
      continue;
    }
    const TTessalyMemField* D = FFields.FindDescriptor(X->FField);
    const TTessalyRecord* R = &FFields.Records(Index);
    // The record is found by its address, because its changed value may no longer fit the order a
    // binary search would need.
    const auto It = std::find(X->FRecords.begin(), X->FRecords.end(), R);
    if (D == nullptr || It == X->FRecords.end()) {
      X->Invalidate();
      continue;
    }
    const auto Col = static_cast<size_t>(D->Index());
    const bool CI = FSortOptions.Has(soCaseInsensitive);
    // An edit changes one value, so comparing it with its two neighbours is enough to tell whether
    // the list is still sorted. With 10, 20, 30, changing 20 to 25 keeps the index and changing it
    // to 35 invalidates it.
    const bool AfterPrior =
        It == X->FRecords.begin() || CompareValues(*D, (*(It - 1))->Values[Col], R->Values[Col], CI) <= 0;
    const bool BeforeNext =
        It + 1 == X->FRecords.end() || CompareValues(*D, R->Values[Col], (*(It + 1))->Values[Col], CI) <= 0;
    if (!AfterPrior || !BeforeNext)
      X->Invalidate();
  }
}

// Searching

Variant TTessalyMemData::KeyAsStored(const TTessalyMemField& D, const Variant& Key) const
{
  // Null and Empty keys both become Null; other keys take the representation that CompareValues
  // reads for the field's type.
  if (IsNullValue(Key))
    return Null();
  switch (D.DataType()) {
  case ftString:
  case ftWideString:
    return Variant(Key.AsString());
  case ftSmallint:
  case ftWord:
  case ftInteger:
  case ftAutoInc:
  case ftLargeint:
    return Variant(Key.AsInt64());
  case ftBoolean:
    return Variant(Key.AsBoolean());
  case ftFloat:
  case ftCurrency:
  case ftBCD:
    return Variant(Key.AsDouble());
  case ftDate:
  case ftTime:
  case ftDateTime:
    return Variant::FromDateTime(Key.AsDateTime());
  default:
    return Key;
  }
}

bool TTessalyMemData::KeyMatches(const TTessalyMemField& D, const Variant& Stored, const Variant& Key,
                                 TLocateOptions Options) const
{
  // A null key matches null values and nothing else, even with the partial option.
  if (IsNullValue(Key))
    return IsNullValue(Stored);
  if (IsNullValue(Stored))
    return false;
  const bool CI = (Options & loCaseInsensitive) != 0;
  if (IsTextType(D.DataType()) && (Options & loPartialKey) != 0) {
    const std::string S = Stored.AsString();
    const std::string K = Key.AsString();
    // A stored text shorter than the key cannot begin with it. Otherwise just the key's length is
    // compared, so key "Sm" matches "Smith" through its first two bytes.
    if (K.size() > S.size())
      return false;
    return CompareValues(D, Variant(S.substr(0, K.size())), Variant(K), CI) == 0;
  }
  return CompareValues(D, Stored, KeyAsStored(D, Key), CI) == 0;
}

int32_t TTessalyMemData::FindMatch(const std::string& KeyFields, const std::vector<Variant>& KeyValues,
                                   TLocateOptions Options)
{
  std::vector<TField*> Keys;
  for (const std::string& Name : SplitKeyFields(KeyFields)) {
    TField* F = FindField(Name);
    if (F == nullptr)
      FieldNotFound(KeyFields);
    Keys.push_back(F);
  }
  // The names are resolved before this check, so an unknown key field raises even on an empty
  // table, while a differing number of values simply finds nothing.
  if (!FOpen || StoredCount() == 0 || Keys.empty() || Keys.size() != KeyValues.size())
    return -1;
  std::vector<const TTessalyMemField*> Ds;
  for (const TField* F : Keys)
    Ds.push_back(FFields.FindDescriptor(F));
  if (std::find(Ds.begin(), Ds.end(), nullptr) != Ds.end())
    return -1; // blob fields are not searched

  const auto Matches = [&](const TTessalyRecord& R) {
    for (size_t K = 0; K < Keys.size(); ++K)
      if (!KeyMatches(*Ds[K], R.Values[static_cast<size_t>(Ds[K]->Index())], KeyValues[K], Options))
        return false;
    return true;
  };

  // An ordered view on the first key field: the sorted field or an index with the same case rule.
  const bool CI = (Options & loCaseInsensitive) != 0;
  // Binary search needs the order it was sorted by: a list sorted with case respected puts "B"
  // before "a", which a search ignoring case would misread.
  const bool SameCase = CI == FSortOptions.Has(soCaseInsensitive);
  TTessalyMemIndex* Index = FIndexes->IndexOfField(Keys[0]);
  const bool OnSorted = Keys[0] == FSortedField && SameCase;
  const bool OnIndex = !OnSorted && Index != nullptr && SameCase;
  // The sorted store and the indexes also contain records the filter refused, so a filtered table
  // is scanned in store order and each candidate checked against the filter list.
  if (FFiltered || (!OnSorted && !OnIndex)) {
    for (int32_t I = 0; I < StoredCount(); ++I)
      if ((!FFiltered || FilterPosOf(I) >= 0) && Matches(FFields.Records(I)))
        return I;
    return -1;
  }
  if (OnIndex && !Index->IsValid())
    RebuildIndex(*Index);
  if (OnIndex && !Index->IsValid())
    return -1;
  const auto Col = static_cast<size_t>(Ds[0]->Index());
  const int32_t Count = OnSorted ? StoredCount() : static_cast<int32_t>(Index->FRecords.size());
  const auto RecordAt = [&](int32_t I) -> const TTessalyRecord& {
    return OnSorted ? FFields.Records(I) : *Index->FRecords[static_cast<size_t>(I)];
  };
  const auto ValueAt = [&](int32_t I) -> const Variant& { return RecordAt(I).Values[Col]; };
  // An index position says nothing about the place in the store, so the record has to be looked up
  // there; callers expect a store index.
  const auto StoreIndexOf = [&](int32_t I) { return OnSorted ? I : FFields.IndexOfRecord(&RecordAt(I)); };
  const bool Desc = OnSorted && FSortOptions.Has(soDesc);
  const Variant Key = KeyAsStored(*Ds[0], KeyValues[0]);
  int32_t Pos = -1;
  const bool Found = BinarySearch(*Ds[0], Key, Count, ValueAt, 0, Count - 1, Desc, CI, Pos);
  if (Keys.size() == 1) {
    if (Found)
      return StoreIndexOf(Pos);
    // The position may be just the next greater value, so it is tested again. With a partial key
    // "Sm" in ascending order, the search stops at "Smith" without an exact hit and the test
    // accepts it.
    if (IsTextType(Ds[0]->DataType()) && Pos >= 0 && Pos < Count && KeyMatches(*Ds[0], ValueAt(Pos), Key, Options))
      return StoreIndexOf(Pos);
    return -1;
  }
  // Records matching the first key value stand together from Pos on, so the walk tests the full
  // key on each and ends at the first one whose leading value differs.
  for (int32_t I = std::max(Pos, 0); I < Count; ++I) {
    if (!KeyMatches(*Ds[0], ValueAt(I), KeyValues[0], Options))
      break;
    if (Matches(RecordAt(I)))
      return StoreIndexOf(I);
  }
  return -1;
}

bool TTessalyMemData::Locate(const std::string& KeyFields, const std::vector<Variant>& KeyValues,
                             TLocateOptions Options)
{
  CheckBrowseMode();
  const int32_t Index = FindMatch(KeyFields, KeyValues, Options);
  if (Index < 0)
    return false;
  // The record found is already current, so the view is only resynchronised and no scroll takes
  // place.
  if (Index == FCurrent && RecordValid()) {
    Resync();
    return true;
  }
  ScrollTo([this, Index] { SetCursor(Index); });
  return true;
}

Variant TTessalyMemData::Lookup(const std::string& KeyFields, const std::vector<Variant>& KeyValues,
                                const std::string& ResultFields)
{
  // Option 0 means full-length, case-sensitive matching. The search returns an index and leaves
  // the cursor alone, so Lookup does not change the current record.
  const int32_t Index = FindMatch(KeyFields, KeyValues, 0);
  const TField* Result = FindField(ResultFields);
  if (Index < 0 || Result == nullptr)
    return Result != nullptr && IsTextType(Result->DataType()) ? Variant(std::string()) : Variant(false);
  if (Result->IsBlob()) {
    // A record's blob values are stored in the order of FBlobFields, so the field's place there
    // selects the value. A record without blobs has an empty list, and the bounds check turns that
    // into an empty text.
    const auto K = static_cast<size_t>(std::find(FBlobFields.begin(), FBlobFields.end(), Result) - FBlobFields.begin());
    const std::vector<TBlobData>& Blobs = FBlobs[static_cast<size_t>(Index)];
    const TBlobData Data = K < Blobs.size() ? Blobs[K] : nullptr;
    return Variant(Data != nullptr ? std::string(Data->begin(), Data->end()) : std::string());
  }
  const TTessalyMemField* D = FFields.FindDescriptor(Result);
  return D != nullptr ? FFields.Records(Index).Values[static_cast<size_t>(D->Index())] : Variant(false);
}

int32_t TTessalyMemData::FindRecordOfValue(const Variant& Value, const std::string& FieldName)
{
  TField* F = FindField(FieldName);
  const TTessalyMemField* D = F != nullptr ? FFields.FindDescriptor(F) : nullptr;
  if (D == nullptr)
    return -1;
  // The value takes the field's stored form through an insert that is cancelled again.
  Variant Stored;
  DisableControls();
  try {
    Insert();
    try {
      F->SetAsVariant(Value);
      // The buffer is indexed by the field's own index, whereas the stored values below use the
      // descriptor's index, which leaves out blob fields. The two must not be exchanged.
      Stored = Buffer().Values[static_cast<size_t>(F->Index())].Value;
    } catch (...) {
      // The trial record is cancelled on failure too, so a value the field refuses does not leave
      // the table in insert state; the error still reaches the caller.
      Cancel();
      throw;
    }
    Cancel();
  } catch (...) {
    EnableControls();
    throw;
  }
  EnableControls();
  const auto Col = static_cast<size_t>(D->Index());
  // The scan covers the whole store regardless of a filter, so the number returned is a table
  // position and not one within the filtered view. Text is compared with case respected.
  for (int32_t I = 0; I < StoredCount(); ++I)
    if (CompareValues(*D, FFields.Records(I).Values[Col], Stored, false) == 0)
      return I + 1;
  return -1;
}

// Filtering

void TTessalyMemData::SetOnFilterRecord(TFilterRecordEvent Value)
{
  // Assigning an empty event lifts the filter, because ApplyFilter then leaves FFiltered false.
  FOnFilterRecord = std::move(Value);
  ApplyFilter();
}

void TTessalyMemData::ApplyFilter()
{
  if (!Active())
    return;
  DisableControls();
  try {
    FFilterList.clear();
    // The filter has to be off during the pass, or First and Next would follow the list just
    // emptied instead of visiting all records.
    FFiltered = false;
    if (FOnFilterRecord)
      for (First(); !Eof(); Next()) {
        bool Accept = true;
        FOnFilterRecord(this, Accept);
        if (Accept)
          FFilterList.push_back(FCurrent + 1);
      }
    // Takes effect after the complete pass, so the First that follows goes to the first accepted
    // record. If records 2 and 4 of four pass, the list is 2, 4 and record 2 becomes current.
    FFiltered = static_cast<bool>(FOnFilterRecord);
    First();
  } catch (...) {
    EnableControls();
    throw;
  }
  EnableControls();
}

void TTessalyMemData::FilterCurrentRecord()
{
  if (!FOnFilterRecord)
    return;
  bool Accept = true;
  FOnFilterRecord(this, Accept);
  if (Accept)
    return;
  if (const int32_t Pos = FilterPosOf(FCurrent); Pos >= 0) {
    FFilterList.erase(FFilterList.begin() + Pos);
    // The filter position passes to the entry that moved up, or to the last one left. Dropping the
    // third of 2, 5, 7 gives min(2, 1) = 1; dropping the sole entry gives -1.
    FFilterPos = std::min(Pos, static_cast<int32_t>(FFilterList.size()) - 1);
  }
  FFiltered = true;
}
