/*
 * Loads hand-built table streams into an in-memory table and checks the resulting records, stream
 * position, read statistics and exceptions. A test appends descriptors, a record count and values
 * to a byte builder, wraps the bytes in a stream and passes it to LoadFromStream, directly or
 * through the fixture's Load. Expected messages quote byte offsets, so a changed field name or
 * value width in a builder shifts them. Two outcomes must be kept apart: a refused header or
 * record count raises an exception, while data that runs out ends the reading quietly and keeps
 * the complete records.
 */
#include "MemDataBytes.h"
#include "TessalyTestTable.h"

#include "rtl/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using memdata::TBytesBuilder;
using tessalytest::MessageOf;
using tessalytest::TTable;

namespace {

// The base class is constructed first, so its Table exists when the member initialisers add the
// two fields, Value before Name. The table name "People" set in the constructor reappears in the
// message for a damaged field list.
struct TValueName : TTable
{
  TIntegerField* Value = Add<TIntegerField>("Value");
  TStringField* Name = Add<TStringField>("Name", 10);

  TValueName() { Table->SetName("People"); }

  // Loads Bytes and answers "<value>/<name>" per record, joined by ",".
  std::string Load(const std::vector<uint8_t>& Bytes)
  {
    // The stream is local to this call, so a test that checks the position after loading has to
    // create its own.
    TBytesStream S(Bytes);
    Table->LoadFromStream(S);
    return Rows();
  }
  // Walks the table in its current order and under its current filter, and leaves it at the end. A
  // caller that then needs a particular record must move there first.
  std::string Rows()
  {
    std::string S;
    // An empty S marks the first record. That is reliable because even a null value with an empty
    // name adds "/", so S is never empty after one record.
    for (Table->First(); !Table->Eof(); Table->Next())
      S += (S.empty() ? "" : ",") + Value->AsString() + "/" + Name->AsString();
    return S;
  }
};

// A version 1 stream of the fields Value and Name with the given record count.
TBytesBuilder ValueNameStream(int32_t Records)
{
  // The header takes 44 bytes: 11 for the prefix, 4 for the field count, 13 and 12 for the two
  // descriptors and 4 for the record count. The first record therefore starts at byte 44, on which
  // the offsets in the stop reasons below are based.
  TBytesBuilder B;
  B.Ver(1.0).I32(2).Field("Value", memdata::tcInteger, 4).Field("Name", memdata::tcString, 10).I32(Records);
  return B;
}

TEST(MemDataStream, ReadsTheFieldsItKnowsAndTheRecords)
{
  TValueName T;
  TBytesStream S(memdata::SmallStream());
  T.Table->LoadFromStream(S);
  EXPECT_EQ(T.Rows(), "7/Ab");
  EXPECT_EQ(T.Table->RecIdField()->AsInteger(), 1);
  EXPECT_EQ(S.Position(), S.Size());
  const TMemDataReadInfo& Info = T.Table->LastReadInfo();
  EXPECT_EQ(Info.Version, 1.0);
  EXPECT_EQ(Info.Descriptors, 2);
  EXPECT_EQ(Info.Matched, 2);
  EXPECT_EQ(Info.DeclaredRecords, 1);
  EXPECT_EQ(Info.Records, 1);
  EXPECT_EQ(Info.StopReason, "");
}

TEST(MemDataStream, AStreamWithoutPrefixIsReadFromItsPositionWithoutNullFlags)
{
  // The five bytes in front are not part of the table. They show that a reader finding no prefix
  // goes back to where it started and not to the beginning of the stream.
  TBytesBuilder B;
  B.Raw("junk!");
  B.I32(2).Field("Value", memdata::tcInteger, 4).Field("Name", memdata::tcString, 10).I32(2);
  B.I32(0).Str("x").I32(5).Str("y"); // a first byte 0 is part of the value, not a null flag
  // Taken before the trailer is added, so it marks the end of the second record.
  const int64_t End = static_cast<int64_t>(B.Bytes.size());
  B.Raw("trailer!");
  TValueName T;
  TBytesStream S(B.Bytes);
  S.SetPosition(5);
  T.Table->LoadFromStream(S);
  EXPECT_EQ(T.Rows(), "0/x,5/y");
  EXPECT_EQ(T.Table->LastReadInfo().Version, 0.0);
  EXPECT_EQ(S.Position(), End) << "the stream stays behind the last byte read";
}

TEST(MemDataStream, VersionsFromOneOnAndBelowReadNullFlags)
{
  for (const double Version : {0.5, 1.0, 2.5}) {
    TBytesBuilder B;
    B.Ver(Version).I32(2).Field("Value", memdata::tcInteger, 4).Field("Name", memdata::tcString, 10).I32(2);
    // Flag 0 makes the value null although its four bytes still follow and must be consumed, or
    // "a" would be read out of step. Flag 9 counts as a value, so anything but 0 means not null.
    B.Int(3, 0).Str("a").Int(4, 9).Str("b");
    TValueName T;
    EXPECT_EQ(T.Load(B.Bytes), "/a,4/b") << Version;
    T.Table->First();
    EXPECT_TRUE(T.Value->IsNull());
    // A prefix with a version below 1 is reported as 1: 0.5 becomes 1.0, while 2.5 stays. Only a
    // stream without a prefix reports 0.
    EXPECT_EQ(T.Table->LastReadInfo().Version, std::max(Version, 1.0));
  }
}

TEST(MemDataStream, FixedValuesTakeTheLayoutOfTheTableField)
{
  // The digits 1234 with two decimal places and the sign bit give -12.34. The remaining bytes of
  // the 34 stay zero.
  const auto Bcd = [] {
    std::vector<uint8_t> B(34, 0);
    B[0] = 4;    // digits
    B[1] = 0x82; // negative, two places
    B[2] = 0x12;
    B[3] = 0x34;
    return B;
  };
  // Code and Size go into the stream's descriptor, while Make decides the field of the table.
  // Keeping them separate lets a case describe a value one way and store it in a field of another
  // width. Make is a function because each case needs a field in a table of its own.
  const struct
  {
    std::string Name;
    std::function<TField*(TTable&)> Make;
    int16_t Code;
    int32_t Size;
    std::vector<uint8_t> Bytes;
    std::string Text;
  } Cases[] = {
      {"smallint", [](TTable& T) { return T.Add<TSmallintField>("F"); }, memdata::tcSmallint, 2, {0xFF, 0x7F}, "32767"},
      {"integer",
       [](TTable& T) { return T.Add<TIntegerField>("F"); },
       memdata::tcInteger,
       4,
       {0xFF, 0xFF, 0xFF, 0xFF},
       "-1"},
      {"word", [](TTable& T) { return T.Add<TWordField>("F"); }, memdata::tcWord, 2, {0xFF, 0xFF}, "65535"},
      {"true", [](TTable& T) { return T.Add<TBooleanField>("F"); }, memdata::tcBoolean, 2, {0x00, 0x01}, "True"},
      {"false", [](TTable& T) { return T.Add<TBooleanField>("F"); }, memdata::tcBoolean, 2, {0x00, 0x00}, "False"},
      {"float", [](TTable& T) { return T.Add<TFloatField>("F"); }, memdata::tcFloat, 8, TBytesBuilder().F64(3.25).Bytes,
       "3.25"},
      {"currency", [](TTable& T) { return T.Add<TCurrencyField>("F"); }, memdata::tcCurrency, 8,
       TBytesBuilder().F64(12.5).Bytes, "12.5"},
      {"bcd", [](TTable& T) { return T.Add<TBCDField>("F"); }, memdata::tcBCD, 34, Bcd(), "-12.34"},
      {"date",
       [](TTable& T) { return T.Add<TDateField>("F"); },
       memdata::tcDate,
       4,
       {0xAB, 0x39, 0x0B, 0x00},
       "02/03/2015"},
      {"time", [](TTable& T) { return T.Add<TTimeField>("F"); }, memdata::tcTime, 4,
       TBytesBuilder().I32(47109000).Bytes, "13:05:09"},
      {"date and time",
       [](TTable& T) { return T.Add<TDateTimeField>("F"); },
       memdata::tcDateTime,
       8,
       {0x00, 0xC4, 0x23, 0xF5, 0x78, 0xE7, 0xCC, 0x42},
       "02/03/2015 13:05:09"},
      {"auto-increment", [](TTable& T) { return T.Add<TAutoIncField>("F"); }, memdata::tcAutoInc, 4,
       TBytesBuilder().I32(5).Bytes, "5"},
      {"large integer", [](TTable& T) { return T.Add<TLargeintField>("F"); }, memdata::tcLargeint, 8,
       TBytesBuilder().I64(-2).Bytes, "-2"},
      {"wider in the stream",
       [](TTable& T) { return T.Add<TIntegerField>("F"); },
       memdata::tcInteger,
       8,
       {0x07, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
       "7"},
      {"narrower in the stream",
       [](TTable& T) { return T.Add<TIntegerField>("F"); },
       memdata::tcSmallint,
       2,
       {0xFF, 0xFF},
       "65535"},
      {"day 0", [](TTable& T) { return T.Add<TDateField>("F"); }, memdata::tcDate, 4, {0, 0, 0, 0}, ""},
      {"no number of milliseconds",
       [](TTable& T) { return T.Add<TDateTimeField>("F"); },
       memdata::tcDateTime,
       8,
       {0, 0, 0, 0, 0, 0, 0xF8, 0x7F},
       ""},
  };
  // In the wider case the integer field takes the first four of eight bytes, giving 7, and the
  // 0xFF bytes are dropped. In the narrower case two bytes 0xFF fill the low half and the rest is
  // zero, so the result is 65535 and not -1. Day 0 and a value that is not a number both come out
  // as empty text.
  for (const auto& C : Cases) {
    TTable T;
    TField* F = C.Make(T);
    TBytesBuilder B;
    B.Ver(1).I32(1).Field("F", C.Code, C.Size).I32(1).U8(1).Raw(C.Bytes);
    TBytesStream S(B.Bytes);
    T.Table->LoadFromStream(S);
    ASSERT_EQ(T.Table->RecordCount(), 1) << C.Name;
    EXPECT_EQ(F->AsString(), C.Text) << C.Name;
  }
}

TEST(MemDataStream, TextAndBlobValues)
{
  TTable T;
  auto* Name = T.Add<TStringField>("Name", 4);
  auto* City = T.Add<TWideStringField>("City", 10);
  auto* Data = T.Add<TBlobField>("Data");
  auto* Value = T.Add<TIntegerField>("Value");
  TBytesBuilder B;
  B.Ver(1).I32(4).Field("Name", memdata::tcString, 4).Field("City", memdata::tcWideString, 10);
  B.Field("Data", memdata::tcBlob, 0).Field("Value", memdata::tcInteger, 4).I32(3);
  // Every record ends with the integer, so a text or blob that consumed too many or too few bytes
  // would show up as a wrong Value.
  B.Str("longer than four").Wide(u"\u05E9\u05DC\u05D5\u05DD").Str(std::string("\0\1\2", 3)).Int(1);
  // Flag 0 makes the city null and no characters follow it, though the length still says 1. The
  // next record has an empty city with flag 1, which is empty but not null.
  B.Str(std::string("ab\0cd", 5)).Wide(u"x", 0).Str("").Int(2);
  B.Str("").Wide(u"").Str("z").Int(3);
  TBytesStream S(B.Bytes);
  T.Table->LoadFromStream(S);
  const struct
  {
    std::string Name;
    std::string City;
    bool CityNull;
    std::vector<uint8_t> Data;
    int32_t Value;
  } Rows[] = {{"longer than four", "\u05E9\u05DC\u05D5\u05DD", false, {0, 1, 2}, 1},
              {"ab", "", true, {}, 2},
              {"", "", false, {'z'}, 3}};
  T.Table->First();
  for (const auto& R : Rows) {
    EXPECT_EQ(Name->AsString(), R.Name) << "text longer than the field is kept whole; a NUL ends it";
    EXPECT_FALSE(Name->IsNull()) << "8-bit text is never null";
    EXPECT_EQ(City->AsString(), R.City);
    EXPECT_EQ(City->IsNull(), R.CityNull);
    EXPECT_EQ(Data->AsBytes(), R.Data);
    EXPECT_EQ(Value->AsInteger(), R.Value) << "the values after a long text stay in step";
    T.Table->Next();
  }
}

TEST(MemDataStream, ALongTextAsTheLastValueKeepsItsRecord)
{
  // Cutting such a value used to end the reading before its complete record was stored.
  TBytesBuilder B = ValueNameStream(2);
  // The last text has 28 characters for a field of 10, and no bytes follow it.
  B.Int(1).Str("a").Int(2).Str("a text longer than ten bytes");
  TValueName T;
  EXPECT_EQ(T.Load(B.Bytes), "1/a,2/a text longer than ten bytes");
}

TEST(MemDataStream, FieldsTheTableLacksAreSkippedByTheirKind)
{
  TBytesBuilder B;
  B.Ver(1).I32(8);
  B.Field("Fixed", memdata::tcInteger, 3).Field("Text", memdata::tcString, 5).Field("Bytes", memdata::tcMemo, 0);
  B.Field("Wide", memdata::tcWideString, 3)
      .Field("Null wide", memdata::tcWideString, 3)
      .Field("", memdata::tcInteger, 4);
  // Value comes last on purpose: it is right only if the seven skipped values before it add up to
  // exactly the bytes written, 50 in each record.
  B.Field("Odd", 99, 2).Field("Value", memdata::tcInteger, 4).I32(2);
  for (int32_t R = 1; R <= 2; ++R) {
    B.U8(1).Raw(std::string("abc"));        // fixed: flag and 3 bytes
    B.Str("hello").Str("memo text");        // 4 + length
    B.Wide(u"xyz").Wide(u"ignored", 0);     // 4 + 1 + 6 and 4 + 1
    B.Int(77).U8(1).Raw(std::string("zz")); // the nameless field and an unknown type: fixed
    B.Int(R * 10);
  }
  TTable T;
  auto* Value = T.Add<TIntegerField>("Value");
  TBytesStream S(B.Bytes);
  T.Table->LoadFromStream(S);
  EXPECT_EQ(T.Column(Value), "10,20");
  EXPECT_EQ(T.Table->LastReadInfo().Matched, 1);
  EXPECT_EQ(S.Position(), S.Size());
}

TEST(MemDataStream, AStreamThatEndsEarlyKeepsTheCompleteRecords)
{
  TBytesBuilder Full = ValueNameStream(5);
  Full.Int(1).Str("a").Int(2).Str("bb");
  // Two complete records end at byte 65: 44 of header, 10 for the first and 11 for the second. The
  // cuts below are counted from here.
  const size_t TwoRecords = Full.Bytes.size();
  Full.Int(3).Str("ccc");
  // The third record has its flag at byte 65, its value from 66 and its name from 70. Three extra
  // bytes leave 2 of the 4 value bytes, seven end inside the name's length, and eleven leave 2 of
  // its 3 characters. The offset in a message is that of the field's start, not of the byte where
  // reading failed.
  const struct
  {
    size_t Cut;
    std::string Rows;
    std::string Stop;
  } Cases[] = {
      {TwoRecords, "1/a,2/bb", "record 2 of 5 ends the stream at byte 65"},
      {TwoRecords + 3, "1/a,2/bb", "record 3, field 'Value' at byte 65: a value of 4 bytes where 2 are left"},
      {TwoRecords + 7, "1/a,2/bb", "record 3, field 'Name' at byte 70: the stream ends"},
      {TwoRecords + 11, "1/a,2/bb", "record 3, field 'Name' at byte 70: a value of 3 bytes where 2 are left"},
      {Full.Bytes.size(), "1/a,2/bb,3/ccc", "record 3 of 5 ends the stream at byte 77"},
      {30, "", ""}, // inside the second field descriptor: no records are read
  };
  // The cut at 30 ends the stream before any record is reached, so it raises nothing and gives no
  // stop reason either.
  for (const auto& C : Cases) {
    std::vector<uint8_t> Bytes(Full.Bytes.begin(), Full.Bytes.begin() + static_cast<ptrdiff_t>(C.Cut));
    TValueName T;
    EXPECT_EQ(T.Load(Bytes), C.Rows) << C.Cut;
    EXPECT_EQ(T.Table->LastReadInfo().StopReason, C.Stop) << C.Cut;
  }
}

TEST(MemDataStream, ImpossibleLengthsStopTheReadingWithoutAllocating)
{
  // A length near 2 GiB asked for that much memory before the short read was noticed.
  const struct
  {
    std::string Name;
    std::function<void(TBytesBuilder&)> Second;
    std::string Stop;
  } Cases[] = {
      {"huge text", [](TBytesBuilder& B) { B.Int(2).I32(0x7FFFFFFF).Raw("x"); },
       "record 2, field 'Name' at byte 59: a value of 2147483647 bytes where 1 are left"},
      {"negative text", [](TBytesBuilder& B) { B.Int(2).I32(-5).Raw("x"); },
       "record 2, field 'Name' at byte 59: a negative length -5"},
  };
  // The first record fills bytes 44 to 53 and the second one's integer ends at 59, where the
  // faulty length begins. The first record must survive, and the half-read second one must not
  // appear.
  for (const auto& C : Cases) {
    TBytesBuilder B = ValueNameStream(2);
    B.Int(1).Str("a");
    C.Second(B);
    TValueName T;
    EXPECT_EQ(T.Load(B.Bytes), "1/a") << C.Name;
    EXPECT_EQ(T.Table->LastReadInfo().StopReason, C.Stop) << C.Name;
  }

  TBytesBuilder B;
  // Both descriptors have negative sizes, but only Value's stops the reading. It is met first, at
  // byte 44, where the records begin.
  B.Ver(1).I32(2).Field("Value", memdata::tcInteger, -4).Field("Name", memdata::tcString, -1).I32(1).Int(1).Str("a");
  TValueName T;
  EXPECT_EQ(T.Load(B.Bytes), "") << "a fixed value of negative size stops at once";
  EXPECT_EQ(T.Table->LastReadInfo().StopReason, "record 1, field 'Value' at byte 44: a negative size -4");
}

TEST(MemDataStream, RecordsOfNoBytesDoNotRepeatWithoutEnd)
{
  // Without null flags a fixed value of size 0 takes no bytes, and the count asks for a thousand records.
  TBytesBuilder B;
  // The header takes 4 + 13 + 4 = 21 bytes without a prefix. The first record is stored with value
  // 0, and since the position has not moved from 21 the reading stops there instead of making 999
  // more.
  B.I32(1).Field("Value", memdata::tcInteger, 0).I32(1000).Raw("rest");
  TTable T;
  auto* Value = T.Add<TIntegerField>("Value");
  TBytesStream S(B.Bytes);
  T.Table->LoadFromStream(S);
  EXPECT_EQ(T.Column(Value), "0");
  EXPECT_EQ(T.Table->LastReadInfo().StopReason, "record 1 takes no bytes at byte 21");
}

// A count of records that the bytes left cannot justify filled gigabytes with records of no bytes. Records times
// fields (of the stream or the table, whichever are more) may reach 4096 + 16 per byte left, and 2^20 at most.
TEST(MemDataStream, MoreRecordsTimesFieldsThanTheBytesLeftJustifyAreRefused)
{
  // With 4 bytes left the limit is 4096 + 64 = 4160, so 2080 records of 2 fields just fit and 2081
  // do not. With 300 descriptors, 13 records make 3900 and 14 make 4200. With 70000 bytes left the
  // sum would be 1124096, so the upper limit of 1048576 decides, which 2^19 records of 2 fields
  // reach exactly.
  const struct
  {
    int32_t Descriptors;
    int32_t Records;
    size_t Left;
    std::string Refused;
  } Cases[] = {
      {1, 2080, 4, ""},
      {1, 2081, 4, "2081 records of 2 fields where 4 bytes are left"},
      {300, 13, 4, ""},
      {300, 14, 4, "14 records of 300 fields where 4 bytes are left"},
      {1, 1000000000, 4, "1000000000 records of 2 fields where 4 bytes are left"},
      {1, 1 << 19, 70000, ""},
      {1, (1 << 19) + 1, 70000, "524289 records of 2 fields where 70000 bytes are left"},
  };
  for (const auto& C : Cases) {
    // Fixed values of size 0 without null flags: the first descriptor names the table's field.
    TBytesBuilder B;
    B.I32(C.Descriptors).Field("Value", memdata::tcInteger, 0);
    for (int32_t I = 1; I < C.Descriptors; ++I)
      B.Field("", memdata::tcInteger, 0);
    B.I32(C.Records).Raw(std::string(C.Left, 'x'));
    TTable T;
    T.Add<TIntegerField>("Value");
    TBytesStream S(B.Bytes);
    const std::string Message = MessageOf([&] { T.Table->LoadFromStream(S); });
    if (C.Refused.empty()) {
      EXPECT_EQ(Message, "no exception") << C.Records;
      // An accepted count still yields one record, because a record of no bytes ends the reading
      // after the first.
      EXPECT_EQ(T.Table->RecordCount(), 1) << C.Records;
    } else {
      EXPECT_EQ(Message, "Exception: The data is incorrect \r\nAt: TTessalyMemData.LoadFromStream(" + C.Refused + ")");
      EXPECT_EQ(T.Table->RecordCount(), 0) << C.Records;
    }
  }
}

TEST(MemDataStream, MoreDescriptorsThanAnyTableHasAreRefused)
{
  TBytesBuilder B;
  B.I32(20000);
  // The descriptors are all written out in full, so the refusal comes from their number and not
  // from a stream that ends early.
  for (int32_t I = 0; I < 20000; ++I)
    B.Field("", memdata::tcInteger, 0);
  B.I32(0);
  TTable T;
  T.Add<TIntegerField>("Value");
  TBytesStream S(B.Bytes);
  EXPECT_EQ(MessageOf([&] { T.Table->LoadFromStream(S); }),
            "Exception: The data is incorrect \r\nAt: TTessalyMemData.LoadFromStream(more than 16384 field "
            "descriptors)");
}

TEST(MemDataStream, ADamagedFieldListIsRefusedAndLeavesTheTableEmpty)
{
  // Name lengths just above 255 and below 0 are both refused. The second descriptor starts at byte
  // 28, after 11 + 4 + 13 bytes.
  for (const int16_t NameLen : {int16_t{256}, int16_t{-1}}) {
    TBytesBuilder B;
    B.Ver(1).I32(2).Field("Value", memdata::tcInteger, 4).I32(10).I16(memdata::tcString).I16(NameLen).Raw("Name");
    TValueName T;
    // Loading a good stream first gives the table a record, so the count of 0 below shows that a
    // failed load also removes what was there before. The table nevertheless stays open.
    T.Load(memdata::SmallStream());
    EXPECT_EQ(MessageOf([&] { T.Load(B.Bytes); }),
              "Exception: The data is incorrect \r\nAt: TTessalyMemData.LoadFromStream(People, field descriptor 2 at "
              "byte 28)")
        << NameLen;
    EXPECT_TRUE(T.Table->Active());
    EXPECT_EQ(T.Table->RecordCount(), 0);
  }
}

TEST(MemDataStream, AStreamWithoutKnownFieldsGivesAnEmptyTable)
{
  TTable T;
  T.Add<TIntegerField>("Other");
  // The stream does hold one record, but neither of its fields exists here, so no record is made
  // for it and no exception is raised.
  T.Table->Open();
  EXPECT_EQ(MessageOf([&] {
              TBytesStream S(memdata::SmallStream());
              T.Table->LoadFromStream(S);
            }),
            "no exception");
  EXPECT_EQ(T.Table->RecordCount(), 0);
}

TEST(MemDataStream, RecordsAreNumberedInStreamOrderAndTakeNewBookmarksAfterwards)
{
  // Renumbering the bookmarks without moving the last one on gave an added record the bookmark of the first.
  TBytesBuilder B;
  // The stream brings its own RecId column, filled with 9, which must not replace the numbers
  // given while loading. Field names match without regard to letter case, so "value" and "VALUE"
  // both fill Value and 100 overwrites 1.
  B.Ver(1).I32(3).Field("RecId", memdata::tcInteger, 4).Field("value", memdata::tcInteger, 4);
  B.Field("VALUE", memdata::tcInteger, 4).I32(3);
  for (int32_t R = 1; R <= 3; ++R)
    B.Int(9).Int(R).Int(R * 100); // a field named twice takes its last value
  TTable T;
  auto* Value = T.Add<TIntegerField>("Value");
  TBytesStream S(B.Bytes);
  T.Table->LoadFromStream(S);
  EXPECT_EQ(T.Column(T.Table->RecIdField()), "1,2,3");
  EXPECT_EQ(T.Column(Value), "100,200,300");
  T.Append([&] { Value->SetAsInteger(4); });
  EXPECT_EQ(T.Table->RecIdField()->AsInteger(), 4);
  const TBookmark Added = T.Table->GetBookmark();
  EXPECT_EQ(Added, (TBookmark{4, 0, 0, 0})) << "bookmarks go on after the loaded records";
  T.Table->First();
  T.Table->GotoBookmark(Added);
  EXPECT_EQ(Value->AsInteger(), 4);
}

TEST(MemDataStream, ALoadedTableIsSortedFilteredAndOnItsFirstRecord)
{
  TBytesBuilder B = ValueNameStream(4);
  B.Int(3).Str("c").Int(1).Str("a").Int(4).Str("d").Int(2).Str("b");
  TValueName T;
  // Sort field and filter are set before loading, so the load itself has to apply both. The
  // records arrive as 3, 1, 4, 2 and the cursor must stand on 1, the first in sort order and not
  // in stream order.
  T.Table->SetSortedField("Value");
  T.Table->SetOnFilterRecord([&](TDataSet*, bool& Accept) { Accept = T.Value->AsInteger() != 2; });
  TBytesStream S(B.Bytes);
  T.Table->LoadFromStream(S);
  EXPECT_EQ(T.Value->AsInteger(), 1);
  EXPECT_EQ(T.Rows(), "1/a,3/c,4/d");
  // Removing the filter brings record 2 back without another load, so filtered records are hidden
  // and not dropped.
  T.Table->SetOnFilterRecord(nullptr);
  EXPECT_EQ(T.Rows(), "1/a,2/b,3/c,4/d");
}

// Writes the kept fuzz corpus of the table stream reader into $ORVAN_WRITE_MEMDATA_CORPUS when it is set.
TEST(MemDataStream, WritesTheFuzzCorpusOnRequest)
{
  // Without the variable the test is skipped, so an ordinary run writes no files.
  const char* Folder = std::getenv("ORVAN_WRITE_MEMDATA_CORPUS");
  if (Folder == nullptr)
    GTEST_SKIP() << "ORVAN_WRITE_MEMDATA_CORPUS is not set";
  const auto Write = [&](const std::string& Name, const std::vector<uint8_t>& Bytes) {
    WriteFileBytes(IncludeTrailingPathDelimiter(Folder) + Name, Bytes);
  };
  Write("small", memdata::SmallStream());
  TBytesBuilder Every;
  Every.Ver(1).I32(6).Field("Value", memdata::tcInteger, 4).Field("Name", memdata::tcString, 10);
  Every.Field("City", memdata::tcWideString, 10)
      .Field("Data", memdata::tcBlob, 0)
      .Field("When", memdata::tcDateTime, 8);
  Every.Field("Extra", memdata::tcWideString, 3).I32(2);
  // R also serves as the flag of the last field: record 1 has flag 1 and its three characters,
  // while record 2 has flag 2 and so no characters.
  for (int32_t R = 1; R <= 2; ++R)
    Every.Int(R).Str("name").Wide(u"city").Str("blob").U8(1).F64(6.356e13).Wide(u"abc", static_cast<uint8_t>(R));
  Write("every-kind", Every.Bytes);
  TBytesBuilder NoPrefix;
  NoPrefix.I32(1).Field("Value", memdata::tcInteger, 4).I32(2).I32(1).I32(2);
  Write("no-prefix", NoPrefix.Bytes);
  // The last value of record 2 is only a length and a flag, exactly the five bytes removed. The
  // stream thus ends cleanly after the date, with one field missing.
  const std::vector<uint8_t> Cut(Every.Bytes.begin(), Every.Bytes.end() - 5);
  Write("truncated", Cut);
  TBytesBuilder Huge = ValueNameStream(2);
  // The length claims 2147483647 bytes where a single one follows.
  Huge.Int(1).I32(0x7FFFFFFF).Raw("x");
  Write("huge-length", Huge.Bytes);
  TBytesBuilder NoBytes;
  NoBytes.I32(1).Field("Value", memdata::tcInteger, 0).I32(1000000000).Raw("rest");
  Write("no-bytes", NoBytes.Bytes);
  TBytesBuilder Named;
  // The descriptor is written by hand because Field takes the length from the name itself, and
  // here it has to claim 300 characters with only one present.
  Named.Ver(1).I32(1).I32(4).I16(memdata::tcInteger).I16(300).Raw("x");
  Write("long-name", Named.Bytes);
}

} // namespace
