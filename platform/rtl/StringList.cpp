/*
 * Ordered lists of strings, each with an object pointer, are built here in two layers. TStrings
 * derives replacing, moving, name=value lookup, delimited text and file transfer from a few
 * virtual calls such as Count, Strings, Insert and Delete. TStringList keeps the pairs in a
 * vector, can hold them sorted, and overrides several generic versions with direct ones. Its edits
 * call Changing before and Changed after touching the vector, and the update count folds nested
 * batches into one pair of notifications. Loaded bytes are decoded and split into lines by
 * SetText; saving encodes the result of Text.
 */
#include "StringList.h"

#include "Exceptions.h"
#include "FileUtils.h"
#include "Streams.h"
#include "SysUtils.h"

#include <algorithm>
#include <utility>

namespace {

// Holds one update level for a scope, so EndUpdate also runs on an early return or an exception.
class TUpdateGuard
{
public:
  explicit TUpdateGuard(TStrings& Strings) : FStrings(Strings) { FStrings.BeginUpdate(); }
  ~TUpdateGuard() { FStrings.EndUpdate(); }
  // A copy would call EndUpdate a second time for a single BeginUpdate.
  TUpdateGuard(const TUpdateGuard&) = delete;
  TUpdateGuard& operator=(const TUpdateGuard&) = delete;

private:
  TStrings& FStrings;
};

[[noreturn]] void SortedListError() { throw EStringListError("Operation not allowed on sorted list"); }

// Doubles each inner quote so that ParseDelimited can tell it from the closing one: a"b becomes
// "a""b".
std::string QuotedStr(std::string_view S, char Quote)
{
  std::string R(1, Quote);
  for (char C : S) {
    R += C;
    if (C == Quote)
      R += Quote;
  }
  R += Quote;
  return R;
}

} // namespace

// ---- TStrings ----

void TStrings::IndexError(int32_t Index)
{
  throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
}

void TStrings::CheckIndex(int32_t Index) const
{
  if (Index < 0 || Index >= Count())
    IndexError(Index);
}

// Generic replacement by delete and insert; the object is read first because Delete drops it along
// with the old string.
void TStrings::SetStrings(int32_t Index, const std::string& S)
{
  TUpdateGuard Guard(*this);
  void* Obj = Objects(Index);
  Delete(Index);
  InsertObject(Index, S, Obj);
}

// Default for lists that store no objects: the index is still checked, but the answer is null.
void* TStrings::Objects(int32_t Index) const
{
  CheckIndex(Index);
  return nullptr;
}

void TStrings::SetObjects(int32_t Index, void* /*Obj*/) { CheckIndex(Index); }

int32_t TStrings::Add(const std::string& S)
{
  const int32_t Index = Count();
  Insert(Index, S);
  return Index;
}

int32_t TStrings::AddObject(const std::string& S, void* Obj)
{
  const int32_t Index = Add(S);
  SetObjects(Index, Obj);
  return Index;
}

void TStrings::InsertObject(int32_t Index, const std::string& S, void* Obj)
{
  Insert(Index, S);
  SetObjects(Index, Obj);
}

// The first string and object are saved before SetStrings overwrites them. Strings and objects are
// set separately, since the generic SetStrings keeps the object already at that index.
void TStrings::Exchange(int32_t Index1, int32_t Index2)
{
  CheckIndex(Index1);
  CheckIndex(Index2);
  TUpdateGuard Guard(*this);
  const std::string S1 = Strings(Index1);
  void* O1 = Objects(Index1);
  SetStrings(Index1, Strings(Index2));
  SetObjects(Index1, Objects(Index2));
  SetStrings(Index2, S1);
  SetObjects(Index2, O1);
}

// NewIndex is the item's final place, counted after its removal: moving 1 to 3 in A B C D deletes
// B and inserts it at 3, giving A C D B.
void TStrings::Move(int32_t CurIndex, int32_t NewIndex)
{
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  if (CurIndex == NewIndex)
    return;
  TUpdateGuard Guard(*this);
  const std::string S = Strings(CurIndex);
  void* Obj = Objects(CurIndex);
  Delete(CurIndex);
  InsertObject(NewIndex, S, Obj);
}

void TStrings::Assign(const TStrings& Source)
{
  // Assigning a list to itself must stop here, because Clear would empty the source before it is
  // copied.
  if (&Source == this)
    return;
  TUpdateGuard Guard(*this);
  Clear();
  FDelimiter = Source.FDelimiter;
  FQuoteChar = Source.FQuoteChar;
  FStrictDelimiter = Source.FStrictDelimiter;
  FLineBreak = Source.FLineBreak;
  AddStrings(Source);
}

void TStrings::AddStrings(const TStrings& Source)
{
  TUpdateGuard Guard(*this);
  // Copy first: Source may be this list.
  std::vector<std::pair<std::string, void*>> Items;
  for (int32_t I = 0; I < Source.Count(); ++I)
    Items.emplace_back(Source.Strings(I), Source.Objects(I));
  for (auto& [S, Obj] : Items)
    AddObject(S, Obj);
}

int TStrings::CompareStrings(std::string_view A, std::string_view B) const { return CompareText(A, B); }

int32_t TStrings::IndexOf(const std::string& S) const
{
  for (int32_t I = 0; I < Count(); ++I)
    if (CompareStrings(Strings(I), S) == 0)
      return I;
  return -1;
}

// Only the part before the first '=' is compared, and lines without '=' are passed over. The
// virtual CompareStrings makes the match follow the list's case rule.
int32_t TStrings::IndexOfName(std::string_view Name) const
{
  for (int32_t I = 0; I < Count(); ++I) {
    const std::string S = Strings(I);
    const size_t P = S.find('=');
    if (P != std::string::npos && CompareStrings(std::string_view(S).substr(0, P), Name) == 0)
      return I;
  }
  return -1;
}

std::string TStrings::Names(int32_t Index) const
{
  const std::string S = Strings(Index);
  const size_t P = S.find('=');
  return P == std::string::npos ? std::string() : S.substr(0, P);
}

std::string TStrings::Values(std::string_view Name) const
{
  const int32_t I = IndexOfName(Name);
  return I < 0 ? std::string() : ValueFromIndex(I);
}

// Replaces the first line with that name or adds a new one. An empty value removes only that first
// match, and does nothing when the name is missing.
void TStrings::SetValues(std::string_view Name, const std::string& Value)
{
  const int32_t I = IndexOfName(Name);
  if (!Value.empty()) {
    const std::string Line = std::string(Name) + "=" + Value;
    if (I < 0)
      Add(Line);
    else
      SetStrings(I, Line);
  } else if (I >= 0) {
    Delete(I);
  }
}

// Everything after the first '=' counts, so a=b=c gives b=c. A negative index, such as a failed
// IndexOfName, gives an empty string instead of an error.
std::string TStrings::ValueFromIndex(int32_t Index) const
{
  if (Index < 0)
    return {};
  const std::string S = Strings(Index);
  const size_t P = S.find('=');
  return P == std::string::npos ? std::string() : S.substr(P + 1);
}

std::string TStrings::Text() const
{
  std::string R;
  for (int32_t I = 0; I < Count(); ++I) {
    R += Strings(I);
    R += FLineBreak;
  }
  return R;
}

// A break ends a line rather than starting one, so "a\n" gives one item while "a\n\nb" gives a, an
// empty item and b.
void TStrings::SetText(std::string_view Value)
{
  TUpdateGuard Guard(*this);
  Clear();
  size_t I = 0;
  while (I < Value.size()) {
    const size_t J = Value.find_first_of("\r\n", I);
    if (J == std::string_view::npos) {
      Add(std::string(Value.substr(I)));
      break;
    }
    Add(std::string(Value.substr(I, J - I)));
    // CR LF must be skipped as a pair, or its LF would add an empty line. For "a\r\nb", J is 1 and
    // the next line starts at 3.
    I = (Value[J] == '\r' && J + 1 < Value.size() && Value[J + 1] == '\n') ? J + 2 : J + 1;
  }
}

std::string TStrings::DelimitedText() const { return FormatDelimited(FDelimiter, FQuoteChar, FStrictDelimiter); }
void TStrings::SetDelimitedText(std::string_view Value)
{
  ParseDelimited(Value, FDelimiter, FQuoteChar, FStrictDelimiter);
}
std::string TStrings::CommaText() const { return FormatDelimited(',', '"', false); }
void TStrings::SetCommaText(std::string_view Value) { ParseDelimited(Value, ',', '"', false); }

std::string TStrings::FormatDelimited(char Delim, char Quote, bool Strict) const
{
  // A lone empty item is written as two quotes, because empty output would parse back as no items
  // at all.
  if (Count() == 1 && Strings(0).empty())
    return std::string(2, Quote);
  std::string R;
  for (int32_t I = 0; I < Count(); ++I) {
    const std::string S = Strings(I);
    // The unsigned cast keeps UTF-8 bytes from 0x80 up from comparing as negative, and so as
    // blanks, where char is signed. Strict mode does not quote for blanks.
    const bool NeedsQuotes = std::any_of(S.begin(), S.end(), [&](char C) {
      return C == '\0' || C == Quote || C == Delim || (!Strict && static_cast<unsigned char>(C) <= ' ');
    });
    if (I > 0)
      R += Delim;
    R += NeedsQuotes ? QuotedStr(S, Quote) : S;
  }
  return R;
}

// Replaces the content by the items in Value. With ',' and '"' and not strict, the text a, "b
// ""c""", gives three items: a, then b "c", then an empty one.
void TStrings::ParseDelimited(std::string_view Value, char Delim, char Quote, bool Strict)
{
  // An embedded NUL ends the text.
  Value = Value.substr(0, Value.find('\0'));
  const size_t N = Value.size();
  // Blanks are all bytes up to the space, and in strict mode none are, so there they stay part of
  // the items. The bound check lets callers test P at the end of the text.
  auto IsBlank = [&](size_t P) { return !Strict && P < N && static_cast<unsigned char>(Value[P]) <= ' '; };
  TUpdateGuard Guard(*this);
  Clear();
  size_t P = 0;
  while (IsBlank(P))
    ++P;
  while (P < N) {
    std::string S;
    if (Value[P] == Quote) {
      // Quoted: a doubled quote is one quote; text runs to the closing quote or the end.
      ++P;
      while (P < N) {
        if (Value[P] == Quote) {
          if (P + 1 < N && Value[P + 1] == Quote) {
            S += Quote;
            P += 2;
            continue;
          }
          ++P;
          break;
        }
        S += Value[P++];
      }
    } else {
      const size_t Start = P;
      // Outside strict mode a blank ends an unquoted item just as the delimiter does, so a b gives
      // two items.
      while (P < N && Value[P] != Delim && (Strict || static_cast<unsigned char>(Value[P]) > ' '))
        ++P;
      S.assign(Value.substr(Start, P - Start));
    }
    Add(S);
    while (IsBlank(P))
      ++P;
    if (P < N && Value[P] == Delim) {
      if (P + 1 == N)
        Add(std::string()); // a trailing delimiter ends with an empty item
      ++P;
      while (IsBlank(P))
        ++P;
    }
  }
}

void TStrings::BeginUpdate()
{
  // The state call comes before the count rises, because Changing stays silent once UpdateCount is
  // above zero.
  if (FUpdateCount == 0)
    SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate()
{
  // The count drops first, so Changed sees zero and can notify. A surplus EndUpdate is ignored and
  // the count never goes negative.
  if (FUpdateCount > 0 && --FUpdateCount == 0)
    SetUpdateState(false);
}

void TStrings::SetUpdateState(bool /*Updating*/) {}

// A null Encoding means the encoding is detected from the bytes.
void TStrings::LoadText(const std::vector<uint8_t>& Bytes, const TTextEncoding* Encoding)
{
  const std::string Text = Encoding ? DecodeTextAs(Bytes, *Encoding) : DecodeText(Bytes).Text;
  SetText(Text);
}

void TStrings::LoadFromStream(TStream& Stream)
{
  // A position beyond the end makes this negative; the clamp below then reads zero bytes and the
  // list ends up empty.
  const int64_t Count = Stream.Size() - Stream.Position();
  LoadText(Stream.ReadBytes(std::max<int64_t>(Count, 0)), nullptr);
}

void TStrings::LoadFromStream(TStream& Stream, TTextEncoding Encoding)
{
  const int64_t Count = Stream.Size() - Stream.Position();
  LoadText(Stream.ReadBytes(std::max<int64_t>(Count, 0)), &Encoding);
}

void TStrings::LoadFromFile(const std::string& FileName) { LoadText(ReadFileBytes(FileName), nullptr); }

void TStrings::LoadFromFile(const std::string& FileName, TTextEncoding Encoding)
{
  LoadText(ReadFileBytes(FileName), &Encoding);
}

void TStrings::SaveToStream(TStream& Stream, TTextEncoding Encoding, bool WithBom) const
{
  Stream.WriteBytes(EncodeText(Text(), Encoding, WithBom));
}

void TStrings::SaveToFile(const std::string& FileName, TTextEncoding Encoding, bool WithBom) const
{
  WriteFileAtomically(FileName, EncodeText(Text(), Encoding, WithBom));
}

// ---- TStringList ----

std::string TStringList::Strings(int32_t Index) const
{
  CheckIndex(Index);
  return FItems[static_cast<size_t>(Index)].S;
}

// Refused on a sorted list, because new text in the same place could break the order that Find
// relies on.
void TStringList::SetStrings(int32_t Index, const std::string& S)
{
  if (FSorted)
    SortedListError();
  CheckIndex(Index);
  Changing();
  FItems[static_cast<size_t>(Index)].S = S;
  Changed();
}

void* TStringList::Objects(int32_t Index) const
{
  CheckIndex(Index);
  return FItems[static_cast<size_t>(Index)].Obj;
}

void TStringList::SetObjects(int32_t Index, void* Obj)
{
  CheckIndex(Index);
  Changing();
  FItems[static_cast<size_t>(Index)].Obj = Obj;
  Changed();
}

int32_t TStringList::Add(const std::string& S) { return AddObject(S, nullptr); }

int32_t TStringList::AddObject(const std::string& S, void* Obj)
{
  // Unsorted lists append at Count; on a sorted list Find overwrites Index with the match or the
  // insertion place.
  int32_t Index = Count();
  if (FSorted && Find(S, Index)) {
    // The existing item keeps its own object; Obj is not stored, so the caller still has to deal
    // with it.
    if (FDuplicates == dupIgnore)
      return Index;
    if (FDuplicates == dupError)
      throw EStringListError("String list does not allow duplicates");
  }
  InsertItem(Index, S, Obj);
  return Index;
}

void TStringList::Insert(int32_t Index, const std::string& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int32_t Index, const std::string& S, void* Obj)
{
  if (FSorted)
    SortedListError();
  // Count itself is allowed here, unlike in CheckIndex, and means appending.
  if (Index < 0 || Index > Count())
    IndexError(Index);
  InsertItem(Index, S, Obj);
}

void TStringList::InsertItem(int32_t Index, const std::string& S, void* Obj)
{
  Changing();
  FItems.insert(FItems.begin() + Index, TItem{S, Obj});
  Changed();
}

void TStringList::Delete(int32_t Index)
{
  CheckIndex(Index);
  Changing();
  FItems.erase(FItems.begin() + Index);
  Changed();
}

void TStringList::Clear()
{
  // An empty list returns early, so clearing it raises no change events of its own.
  if (FItems.empty())
    return;
  Changing();
  FItems.clear();
  Changed();
}

void TStringList::Exchange(int32_t Index1, int32_t Index2)
{
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  std::swap(FItems[static_cast<size_t>(Index1)], FItems[static_cast<size_t>(Index2)]);
  Changed();
}

void TStringList::Move(int32_t CurIndex, int32_t NewIndex)
{
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  // Tested before the sort state, so a move to the same place is accepted even on a sorted list.
  if (CurIndex == NewIndex)
    return;
  if (FSorted)
    SortedListError();
  Changing();
  const auto Cur = FItems.begin() + CurIndex;
  const auto New = FItems.begin() + NewIndex;
  // Rotating shifts the items in between by one without a delete and insert. In A B C D, moving 1
  // to 3 rotates B C D to C D B; moving 3 to 1 rotates it to D B C.
  if (CurIndex < NewIndex)
    std::rotate(Cur, Cur + 1, New + 1);
  else
    std::rotate(New, Cur, Cur + 1);
  Changed();
}

int32_t TStringList::IndexOf(const std::string& S) const
{
  if (!FSorted)
    return TStrings::IndexOf(S);
  int32_t Index = -1;
  return Find(S, Index) ? Index : -1;
}

// Needs items already ordered by CompareStrings. Looking for d in a, c, e: c is smaller so L
// becomes 2, e is larger so H becomes 1, and Index is 2, where d belongs.
bool TStringList::Find(const std::string& S, int32_t& Index) const
{
  bool Found = false;
  int32_t L = 0;
  int32_t H = Count() - 1;
  while (L <= H) {
    const int32_t I = L + (H - L) / 2;
    const int C = CompareStrings(FItems[static_cast<size_t>(I)].S, S);
    if (C < 0) {
      L = I + 1;
    } else {
      H = I - 1;
      if (C == 0) {
        Found = true;
        // Without dupAccept the first hit ends the search, since L now exceeds H. With dupAccept
        // it goes on to the left, so Index is the first of the equal items: 1 for b in a, b, b, c.
        if (FDuplicates != dupAccept)
          L = I;
      }
    }
  }
  Index = L;
  return Found;
}

void TStringList::Sort()
{
  CustomSort([](TStringList& List, int32_t A, int32_t B) {
    return List.CompareStrings(List.FItems[static_cast<size_t>(A)].S, List.FItems[static_cast<size_t>(B)].S);
  });
}

// Compare receives indices into the list while it is being rearranged, so it must read the items
// afresh on each call and leave them unchanged. Equal items may change their relative order.
void TStringList::CustomSort(const TStringListSortCompare& Compare)
{
  if (FSorted || Count() < 2)
    return;
  Changing();
  QuickSort(0, Count() - 1, Compare);
  Changed();
}

void TStringList::QuickSort(int32_t L, int32_t R, const TStringListSortCompare& Compare)
{
  // Hoare partition around the middle item, following the pivot as items move; the index checks keep an
  // inconsistent comparison from leaving the range. Recurses into the smaller part only.
  while (L < R) {
    int32_t I = L;
    int32_t J = R;
    int32_t P = L + (R - L) / 2;
    do {
      while (I < R && Compare(*this, I, P) < 0)
        ++I;
      while (J > L && Compare(*this, J, P) > 0)
        --J;
      if (I <= J) {
        if (I != J)
          std::swap(FItems[static_cast<size_t>(I)], FItems[static_cast<size_t>(J)]);
        // Compare takes an index, not a value, so P must follow the pivot when a swap moves it. In
        // 3 1 2 the pivot 1 sits at index 1; swapping 0 and 1 puts it at 0, and P becomes 0.
        if (P == I)
          P = J;
        else if (P == J)
          P = I;
        ++I;
        --J;
      }
    } while (I <= J);
    // Looping over the larger part keeps the recursion depth logarithmic, even for badly split
    // input.
    if (J - L < R - I) {
      QuickSort(L, J, Compare);
      L = I;
    } else {
      QuickSort(I, R, Compare);
      R = J;
    }
  }
}

void TStringList::SetSorted(bool Value)
{
  if (Value == FSorted)
    return;
  // Sorting must come before the flag is set, because CustomSort does nothing while FSorted is
  // true.
  if (Value)
    Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value)
{
  if (Value == FCaseSensitive)
    return;
  FCaseSensitive = Value;
  if (FSorted) {
    // The flag is lowered for a moment so that Sort runs; the new case rule is already set and
    // decides the order.
    FSorted = false;
    Sort();
    FSorted = true;
  }
}

int TStringList::CompareStrings(std::string_view A, std::string_view B) const
{
  return FCaseSensitive ? CompareStr(A, B) : CompareText(A, B);
}

void TStringList::SetUpdateState(bool Updating)
{
  if (Updating)
    Changing();
  else
    Changed();
}

// Silent inside an update; the closing EndUpdate calls it once more through SetUpdateState for the
// whole batch.
void TStringList::Changed()
{
  if (UpdateCount() == 0 && OnChange)
    OnChange(*this);
}

void TStringList::Changing()
{
  if (UpdateCount() == 0 && OnChanging)
    OnChanging(*this);
}
