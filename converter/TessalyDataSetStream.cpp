// TTessalyMemData: the table stream reader and the TAB-separated text files.
//
// Table stream (little-endian): an optional prefix "Ver" + double version; the field count (int32); per field its
// value size (int32), type code (int16), name length (int16, at most 255) and name bytes; the record count (int32);
// per record one value per field. Fixed values carry a null-flag byte from version 1 on, then Size bytes in the memory
// layout of the field type; 8-bit strings are an int32 length and the bytes; wide strings an int32 length, a flag byte
// and, when the flag is 1, the UTF-16LE text; blobs an int32 length and the bytes.
//
// Input from files is not trusted: every length is checked against the bytes left before anything is read or
// allocated; a negative length or one that runs past the end stops the reading like a stream that ends early (the
// complete records stay) and leaves the stream at its end, as a value that takes every byte left, so that nothing
// after it is read from inside the damaged value. A damaged field list, more than MaxStreamFields descriptors, or more
// records times fields than the bytes left can justify raise "The data is incorrect" with its place.

#include "TessalyDataSet.h"

#include "utExceptions.h"

#include "rtl/DateUtils.h"
#include "rtl/StringList.h"
#include "rtl/SysUtils.h"
#include "rtl/TextEncoding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr int32_t MSecsPerDay = 86400000;
// Day number of 30 December 1899 when 1 January of year 1 is day 1.
constexpr int32_t DateDelta = 693594;
// Day number of 31 December 9999.
constexpr int32_t MaxDayNumber = 3652059;
// The largest fixed value any table field takes (a packed decimal).
constexpr int32_t MaxFixedSize = 34;
// Caps far above real tables (the widest has 178 fields, the longest some dozens of records): the descriptors of one
// stream, and the values (records times fields) it may declare: 4096 and 16 for every byte left, 2^20 at most.
constexpr int32_t MaxStreamFields = 16384;
constexpr int64_t MaxStreamValues = int64_t{1} << 20;
constexpr int64_t StreamValuesFloor = 4096;
constexpr int64_t StreamValuesPerByte = 16;

TFieldType TypeOfCode(int16_t Code)
{
  static constexpr std::array<TFieldType, 24> Types{
      ftUnknown, ftString,  ftSmallint, ftInteger,    ftWord,     ftBoolean,     ftFloat,      ftCurrency,
      ftBCD,     ftDate,    ftTime,     ftDateTime,   ftAutoInc,  ftBlob,        ftOraBlob,    ftOraClob,
      ftMemo,    ftGraphic, ftFmtMemo,  ftParadoxOle, ftDBaseOle, ftTypedBinary, ftWideString, ftLargeint};
  return Code > 0 && Code < static_cast<int16_t>(Types.size()) ? Types[static_cast<size_t>(Code)] : ftUnknown;
}

TTessalyValueKind KindOfType(TFieldType Type)
{
  if (Type == ftString)
    return vkString;
  if (Type == ftWideString)
    return vkWideString;
  return IsBlobFieldType(Type) && Type != ftWideMemo ? vkBlob : vkFixed;
}

template <class T> T LoadLE(const uint8_t* P)
{
  uint64_t U = 0;
  for (size_t I = sizeof(T); I > 0; --I)
    U = (U << 8) | P[I - 1];
  T V;
  if constexpr (sizeof(T) == 8) {
    std::memcpy(&V, &U, sizeof V);
  } else {
    const auto N = static_cast<std::make_unsigned_t<T>>(U);
    std::memcpy(&V, &N, sizeof V);
  }
  return V;
}

Variant DateOfDayNumber(int64_t Day, double MSecOfDay)
{
  if (Day < 1 || Day > MaxDayNumber || !(MSecOfDay >= 0 && MSecOfDay < MSecsPerDay))
    return Null(); // outside the dates the system can show
  const auto Date = static_cast<double>(Day - DateDelta);
  const double Time = MSecOfDay / MSecsPerDay;
  return Variant::FromDateTime(Date < 0 ? Date - Time : Date + Time);
}

// A packed decimal: precision, sign and scale byte, then two digits per byte.
Variant DecodeBcd(const uint8_t* P)
{
  const int Precision = P[0];
  const bool Negative = (P[1] & 0x80) != 0;
  const int Places = P[1] & 0x3F;
  if (Precision > 2 * (MaxFixedSize - 2) || Places > Precision)
    return Null();
  double V = 0;
  for (int I = 0; I < Precision; ++I) {
    const uint8_t Byte = P[2 + I / 2];
    const int Digit = I % 2 == 0 ? Byte >> 4 : Byte & 0x0F;
    if (Digit > 9)
      return Null();
    V = V * 10 + Digit;
  }
  V /= std::pow(10.0, Places);
  return Variant(Negative ? -V : V);
}

// The value of a table field of Type from its fixed bytes (zero-filled to the type's size).
Variant DecodeFixed(TFieldType Type, const uint8_t* P)
{
  switch (Type) {
  case ftSmallint:
    return Variant(LoadLE<int16_t>(P));
  case ftInteger:
  case ftAutoInc:
    return Variant(LoadLE<int32_t>(P));
  case ftWord:
    return Variant(static_cast<int32_t>(LoadLE<uint16_t>(P)));
  case ftBoolean:
    return Variant(LoadLE<uint16_t>(P) != 0);
  case ftFloat:
  case ftCurrency:
    return Variant(LoadLE<double>(P));
  case ftBCD:
    return DecodeBcd(P);
  case ftLargeint:
    return Variant(LoadLE<int64_t>(P));
  case ftDate:
    return DateOfDayNumber(LoadLE<int32_t>(P), 0);
  case ftTime:
    return DateOfDayNumber(DateDelta, LoadLE<int32_t>(P));
  case ftDateTime: {
    const double MSecs = LoadLE<double>(P);
    if (!std::isfinite(MSecs) || MSecs < 0 || MSecs > (MaxDayNumber + 1.0) * MSecsPerDay)
      return Null();
    const double Day = std::floor(MSecs / MSecsPerDay);
    return DateOfDayNumber(static_cast<int64_t>(Day), MSecs - Day * MSecsPerDay);
  }
  default:
    return Null();
  }
}

// Reads from a stream whose bytes may be short; nothing here raises for a short stream.
class TStreamCursor
{
public:
  explicit TStreamCursor(TStream& Stream) : FStream(Stream), FSize(Stream.Size()) {}

  int64_t Position() { return FStream.Position(); }
  int64_t Left() { return std::max<int64_t>(0, FSize - Position()); }
  bool AtEnd() { return Position() >= FSize; }
  bool Read(void* Buffer, int64_t Count) { return Count <= 0 || FStream.Read(Buffer, Count) == Count; }
  template <class T> bool Read(T& Value)
  {
    uint8_t B[sizeof(T)];
    if (!Read(B, sizeof B))
      return false;
    Value = LoadLE<T>(B);
    return true;
  }
  void Skip(int64_t Count) { FStream.Seek(Count, soCurrent); }
  // A value that cannot be read whole takes every byte left.
  void ToEnd() { FStream.Seek(std::max(FSize, Position()), soBeginning); }

private:
  TStream& FStream;
  int64_t FSize;
};

[[noreturn]] void RaiseIncorrect(const std::string& Table, const std::string& Place)
{
  Exception E("The data is incorrect");
  AddExceptionContext(E, "TTessalyMemData.LoadFromStream(" + (Table.empty() ? "" : Table + ", ") + Place + ")", true);
  throw E;
}

[[noreturn]] void RaiseIncorrect(const std::string& Table, int32_t Descriptor, int64_t Offset)
{
  RaiseIncorrect(Table, "field descriptor " + IntToStr(Descriptor) + " at byte " + IntToStr(Offset));
}

std::string BeforeNul(const char* P, size_t N)
{
  const void* Nul = N > 0 ? std::memchr(P, 0, N) : nullptr;
  return N == 0 ? std::string() : std::string(P, Nul != nullptr ? static_cast<const char*>(Nul) - P : N);
}

// The stop of a value of Bytes bytes that runs past the end of the stream, which it takes up.
std::string Overrun(TStreamCursor& In, int64_t Bytes)
{
  const std::string Why = "a value of " + IntToStr(Bytes) + " bytes where " + IntToStr(In.Left()) + " are left";
  In.ToEnd();
  return Why;
}

// Reads (or skips, for an unmatched field) one value; answers why the reading stops, or nothing.
std::string ReadStreamValue(TStreamCursor& In, TTessalyReadField& F, bool NullFlags)
{
  F.IsNull = false;
  F.Value = Variant();
  F.Blob.clear();
  int32_t Len = 0;
  if (F.Kind == vkFixed) {
    uint8_t Flag = 1;
    if (NullFlags && !In.Read(Flag))
      return "the stream ends";
    if (F.Size < 0) {
      In.ToEnd();
      return "a negative size " + IntToStr(F.Size);
    }
    if (F.Field == nullptr) {
      In.Skip(F.Size);
      return {};
    }
    if (F.Size > In.Left())
      return Overrun(In, F.Size);
    uint8_t Bytes[MaxFixedSize] = {};
    const int32_t Used = std::min(F.Size, MaxFixedSize);
    In.Read(Bytes, Used);
    In.Skip(F.Size - Used);
    F.IsNull = Flag == 0;
    F.Value = F.IsNull ? Null() : DecodeFixed(F.Field->DataType(), Bytes);
    return {};
  }
  if (!In.Read(Len))
    return "the stream ends";
  uint8_t Flag = 1;
  if (F.Kind == vkWideString && !In.Read(Flag))
    return "the stream ends";
  if (F.Kind == vkWideString && Flag != 1) {
    F.IsNull = true;
    F.Value = Null();
    return {};
  }
  if (Len < 0) {
    In.ToEnd();
    return "a negative length " + IntToStr(Len);
  }
  const int64_t Bytes = F.Kind == vkWideString ? 2 * int64_t{Len} : Len;
  if (F.Field == nullptr) {
    In.Skip(Bytes);
    return {};
  }
  if (Bytes > In.Left())
    return Overrun(In, Bytes);
  TBytes Data(static_cast<size_t>(Bytes));
  In.Read(Data.data(), Bytes);
  switch (F.Kind) {
  case vkString:
    F.Value = Variant(BeforeNul(reinterpret_cast<const char*>(Data.data()), Data.size()));
    break;
  case vkWideString: {
    std::u16string Text(static_cast<size_t>(Len), u'\0');
    for (size_t I = 0; I < Text.size(); ++I)
      Text[I] = static_cast<char16_t>(Data[2 * I] | (Data[2 * I + 1] << 8));
    F.Value = Variant(Utf16ToUtf8(Text));
    break;
  }
  default:
    F.Blob = std::move(Data);
    break;
  }
  return {};
}

} // namespace

void TTessalyMemData::LoadFromStream(TStream& Stream)
{
  DisableControls();
  try {
    Loading([&] { ReadTableStream(Stream); });
  } catch (...) {
    EnableControls();
    throw;
  }
  EnableControls();
}

void TTessalyMemData::ReadTableStream(TStream& Stream)
{
  FReadInfo = TMemDataReadInfo();
  Close();
  Open();
  TStreamCursor In(Stream);

  const int64_t Start = In.Position();
  char Ver[3] = {};
  double Version = 0;
  if (In.Read(Ver, 3) && std::memcmp(Ver, "Ver", 3) == 0) {
    In.Read(Version);
    if (!(Version >= 1.0)) // below 1.0 (or no number) counts as 1.0
      Version = 1.0;
  } else {
    Stream.Seek(Start, soBeginning);
  }
  FReadInfo.Version = Version;

  int32_t FieldCount = 0;
  In.Read(FieldCount);
  std::vector<TTessalyReadField> ReadFields;
  for (int32_t I = 0; I < FieldCount; ++I) {
    TTessalyReadField F;
    F.Offset = In.Position();
    int16_t NameLen = 0;
    if (!In.Read(F.Size) || !In.Read(F.TypeCode) || !In.Read(NameLen))
      break;
    if (I >= MaxStreamFields)
      RaiseIncorrect(Name(), "more than " + IntToStr(MaxStreamFields) + " field descriptors");
    if (NameLen < 0 || NameLen > 255)
      RaiseIncorrect(Name(), I + 1, F.Offset);
    char NameBytes[256];
    if (!In.Read(NameBytes, NameLen))
      break;
    F.Name = BeforeNul(NameBytes, static_cast<size_t>(NameLen));
    F.FieldType = TypeOfCode(F.TypeCode);
    F.Field = F.Name.empty() ? nullptr : FindField(F.Name);
    F.Kind = KindOfType(F.Field != nullptr ? F.Field->DataType() : F.FieldType);
    F.BufferSize = std::max(F.Size, F.Field != nullptr ? TessalyDataSize(F.Field->DataType(), F.Field->Size()) : 0);
    if (F.Field != nullptr)
      ++FReadInfo.Matched;
    ReadFields.push_back(std::move(F));
  }
  FReadInfo.Descriptors = static_cast<int32_t>(ReadFields.size());

  int32_t RecordCount = 0;
  In.Read(RecordCount);
  FReadInfo.DeclaredRecords = RecordCount;
  if (FReadInfo.Matched > 0 && RecordCount > 0 && !In.AtEnd()) {
    // Records times fields (of the stream or of the table, whichever are more) within what the bytes left justify.
    const int64_t Fields = std::max<int64_t>(static_cast<int64_t>(ReadFields.size()), TDataSet::FieldCount());
    const int64_t Budget = std::min(MaxStreamValues, StreamValuesFloor + StreamValuesPerByte * In.Left());
    if (RecordCount > Budget / std::max<int64_t>(Fields, 1))
      RaiseIncorrect(Name(), IntToStr(RecordCount) + " records of " + IntToStr(Fields) + " fields where " +
                                 IntToStr(In.Left()) + " bytes are left");
    for (int32_t N = 1; N <= RecordCount; ++N) {
      const int64_t RecordStart = In.Position();
      std::string Stop;
      for (TTessalyReadField& F : ReadFields) {
        const int64_t At = In.Position();
        Stop = ReadStreamValue(In, F, Version >= 1.0);
        if (!Stop.empty()) {
          Stop = "record " + IntToStr(N) + ", field '" + F.Name + "' at byte " + IntToStr(At) + ": " + Stop;
          break;
        }
      }
      if (!Stop.empty()) {
        FReadInfo.StopReason = Stop;
        break;
      }
      AppendStreamRecord(ReadFields, N);
      ++FReadInfo.Records;
      if (In.Position() == RecordStart && N < RecordCount) {
        // Records of no bytes would repeat as often as the count says; one is enough.
        FReadInfo.StopReason = "record " + IntToStr(N) + " takes no bytes at byte " + IntToStr(RecordStart);
        break;
      }
      if (In.AtEnd()) {
        if (N < RecordCount)
          FReadInfo.StopReason = "record " + IntToStr(N) + " of " + IntToStr(RecordCount) +
                                 " ends the stream at byte " + IntToStr(In.Position());
        break;
      }
    }
  }

  for (size_t I = 0; I < FBookmarks.size(); ++I)
    FBookmarks[I] = static_cast<int32_t>(I + 1);
  FLastBookmark = StoredCount();
  ResolveSortedField();
  if (FSortedField != nullptr)
    SortStore();
  if (FOnFilterRecord)
    ApplyFilter();
  else
    First();
  Resync();
  Refresh();
}

void TTessalyMemData::AppendStreamRecord(std::vector<TTessalyReadField>& ReadFields, int32_t RecordNo)
{
  auto R = FFields.NewRecord();
  std::vector<TBlobData> Blobs(FBlobFields.size());
  // A field named by more than one descriptor takes the value of the last.
  for (TTessalyReadField& F : ReadFields) {
    if (F.Field == nullptr)
      continue;
    if (F.Field->IsBlob()) {
      const auto K =
          static_cast<size_t>(std::find(FBlobFields.begin(), FBlobFields.end(), F.Field) - FBlobFields.begin());
      if (K < Blobs.size())
        Blobs[K] = F.Blob.empty() ? nullptr : std::make_shared<const TBytes>(F.Blob);
    } else if (const TTessalyMemField* D = FFields.FindDescriptor(F.Field)) {
      R->Values[static_cast<size_t>(D->Index())] = F.IsNull ? Null() : F.Value;
    }
  }
  if (FRecIdField != nullptr)
    if (const TTessalyMemField* D = FFields.FindDescriptor(FRecIdField))
      R->Values[static_cast<size_t>(D->Index())] = Variant(RecordNo);
  FFields.InsertRecord(StoredCount(), std::move(R));
  FBookmarks.push_back(0); // numbered when the whole stream has been read
  FBlobs.push_back(FBlobFields.empty() ? std::vector<TBlobData>() : std::move(Blobs));
}

// Text files

namespace {

std::vector<std::string> SplitColumns(const std::string& Line, char Separator)
{
  std::vector<std::string> Columns;
  size_t Start = 0;
  for (;;) {
    const size_t End = Line.find(Separator, Start);
    Columns.push_back(Line.substr(Start, End == std::string::npos ? std::string::npos : End - Start));
    if (End == std::string::npos)
      return Columns;
    Start = End + 1;
  }
}

} // namespace

void TTessalyMemData::SaveToTextFile(const std::string& FileName)
{
  if (!Active())
    return;
  std::vector<TField*> Columns;
  for (TField* F : Fields())
    if (F->FieldKind() == fkData && !F->IsBlob())
      Columns.push_back(F);
  const auto Join = [this, &Columns](const std::function<std::string(TField*)>& Text) {
    std::string Line;
    for (size_t I = 0; I < Columns.size(); ++I) {
      if (I > 0)
        Line += FSeparator;
      Line += Text(Columns[I]);
    }
    return Line;
  };
  TStringList Lines;
  Lines.Add(Join([](TField* F) { return F->FieldName(); }));
  const TBookmark Former = GetBookmark();
  DisableControls();
  try {
    for (First(); !Eof(); Next())
      Lines.Add(Join([](TField* F) { return F->Text(); }));
    if (!Former.empty() && BookmarkValid(Former))
      GotoBookmark(Former);
  } catch (...) {
    EnableControls();
    throw;
  }
  EnableControls();
  Lines.SaveToFile(FileName);
}

void TTessalyMemData::LoadFromTextFile(const std::string& FileName)
{
  TStringList Lines;
  Lines.LoadFromFile(FileName);
  if (Lines.Count() == 0)
    return;
  Loading([&] { Internally([&] { ReadTextLines(Lines); }); });
  SortRecords();
}

void TTessalyMemData::ReadTextLines(const TStringList& Lines)
{
  Close();
  Open();
  std::vector<TField*> Columns;
  for (const std::string& Name : SplitColumns(Lines[0], FSeparator)) {
    TField* F = FindField(Name);
    Columns.push_back(F != nullptr && F->FieldKind() == fkData && !F->IsBlob() ? F : nullptr);
  }
  for (int32_t L = 1; L < Lines.Count(); ++L) {
    const std::vector<std::string> Values = SplitColumns(Lines[L], FSeparator);
    Append();
    try {
      for (size_t C = 0; C < Columns.size() && C < Values.size(); ++C)
        if (Columns[C] != nullptr && !Values[C].empty())
          Columns[C]->SetText(Values[C]);
      Post();
    } catch (...) {
      Cancel();
      throw;
    }
  }
  First();
}
