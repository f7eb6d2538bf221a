/*
 * Drives the in-memory table through its public calls and checks what callers can observe: record
 * order, record numbers, bookmarks, field text and error messages. Tests attach fields while the
 * table is closed, open it, add records with Append and a fill function, and then compare results.
 * Column walks the table from first to last and so moves the cursor; a test that needs the current
 * record's bookmark takes it before calling Column. MessageOf turns an exception into "Class:
 * text", which lets a test compare type and wording together. File-based tests write into the
 * temporary folder, each under its own name.
 */
#include "MemDataBytes.h"
#include "TessalyTestTable.h"

#include "rtl/FileUtils.h"
#include "rtl/StringList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tessalytest::MessageOf;
using tessalytest::TTable;

namespace {

// Reads the four bookmark bytes with the lowest first, so {3, 0, 0, 0} gives 3. A bookmark of
// another length, such as the empty one, gives -1, which no test here expects.
int32_t BookmarkNo(const TBookmark& B)
{
  return B.size() == 4 ? static_cast<int32_t>(B[0] | (B[1] << 8) | (B[2] << 16) | (B[3] << 24)) : -1;
}

// The member initializers run in order after the TTable base exists, so the three fields are
// attached before the constructor body opens the table. A field added to this struct must stay a
// member initializer for the same reason.
struct TNamedTable : TTable
{
  TStringField* Name = Add<TStringField>("Name", 10);
  TIntegerField* Qty = Add<TIntegerField>("Qty");
  TBlobField* Data = Add<TBlobField>("Data");

  TNamedTable() { Table->Open(); }
  void AppendNamed(const std::string& N)
  {
    Append([&] { Name->SetAsString(N); });
  }
};

TEST(TessalyMemData, CloseAndOpenEmptyTheTableAndKeepItsFields)
{
  TNamedTable T;
  T.AppendNamed("a");
  T.AppendNamed("b");
  T.Table->Close();
  T.Table->Open();
  EXPECT_EQ(T.Table->RecordCount(), 0);
  // Three declared fields plus the record number field make 4. A wrong count stops the test here,
  // before the next line indexes the list.
  ASSERT_EQ(T.Table->FieldCount(), 4);
  EXPECT_EQ(T.Table->Fields()[0], T.Table->RecIdField()) << "the record number is the first field";
  EXPECT_EQ(T.Table->RecIdField()->FieldKind(), fkCalculated);
  EXPECT_FALSE(T.Table->RecIdField()->Visible());
  T.AppendNamed("c");
  EXPECT_EQ(T.Column(T.Table->RecIdField()), "1") << "numbering starts again";
}

TEST(TessalyMemData, RecordNumbersAndBookmarksAreNeverReused)
{
  TNamedTable T;
  std::vector<int32_t> Bookmarks;
  for (const char* N : {"a", "b", "c"}) {
    T.AppendNamed(N);
    Bookmarks.push_back(BookmarkNo(T.Table->GetBookmark()));
  }
  EXPECT_EQ(Bookmarks, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(T.Column(T.Table->RecIdField()), "1,2,3");

  // Record 2, "b", goes away and leaves numbers 1 and 3. The next record gets 4, neither the freed
  // 2 nor a number taken from the count, which would be 3.
  T.Table->SetRecNo(2);
  T.Table->Delete();
  T.AppendNamed("d");
  EXPECT_EQ(BookmarkNo(T.Table->GetBookmark()), 4);
  EXPECT_EQ(T.Column(T.Table->RecIdField()), "1,3,4");
  EXPECT_EQ(T.Column(T.Name), "a,c,d");
}

TEST(TessalyMemData, InsertingBeforeARecordKeepsTheOtherBookmarks)
{
  TNamedTable T;
  std::vector<TBookmark> Marks;
  for (const char* N : {"a", "b", "c"}) {
    T.AppendNamed(N);
    Marks.push_back(T.Table->GetBookmark());
  }
  // Insert places the new record before the current one, so the cursor must stand on "b" first.
  // The order then becomes a, x, b, c with record numbers 1, 4, 2, 3.
  T.Table->GotoBookmark(Marks[1]);
  T.Table->Insert();
  EXPECT_EQ(T.Table->RecIdField()->AsInteger(), 4) << "an inserted record shows its number before it is posted";
  T.Name->SetAsString("x");
  T.Table->Post();
  EXPECT_EQ(T.Column(T.Name), "a,x,b,c");
  for (size_t I = 0; I < Marks.size(); ++I) {
    T.Table->GotoBookmark(Marks[I]);
    EXPECT_EQ(T.Name->AsString(), std::string(1, static_cast<char>('a' + I)));
    EXPECT_TRUE(T.Table->BookmarkValid(Marks[I]));
  }
}

TEST(TessalyMemData, BookmarksCompareByNumberOrByPlaceInASortedTable)
{
  TNamedTable T;
  T.AppendNamed("b");
  const TBookmark First = T.Table->GetBookmark();
  T.AppendNamed("a");
  const TBookmark Second = T.Table->GetBookmark();
  // An empty bookmark sorts before a real one, and two empty ones are equal.
  EXPECT_EQ(T.Table->CompareBookmarks({}, {}), 0);
  EXPECT_EQ(T.Table->CompareBookmarks({}, First), -1);
  EXPECT_EQ(T.Table->CompareBookmarks(First, {}), 1);
  EXPECT_EQ(T.Table->CompareBookmarks(First, First), 0);
  // Without a sort the numbers decide, and 1 is less than 2. After sorting by Name, record 2 ("a")
  // stands first, so the same pair compares the other way round.
  EXPECT_EQ(T.Table->CompareBookmarks(First, Second), -1);
  T.Table->SetSortedField("Name");
  EXPECT_EQ(T.Table->CompareBookmarks(First, Second), 1) << "\"b\" now stands after \"a\"";
}

TEST(TessalyMemData, AutoIncrementFieldsKeepOnlyHigherValues)
{
  TTable T;
  auto* Id = T.Add<TAutoIncField>("Id");
  T.Table->Open();
  // The cases run on one table and build on each other. 10 is taken as given, 5 is not above it
  // and becomes 11, an empty value becomes 12, and 40 is higher and is kept. Changing their order
  // changes the expected values.
  const struct
  {
    std::string Given;
    std::string Stored;
  } Cases[] = {{"10", "10"}, {"5", "11"}, {"", "12"}, {"40", "40"}};
  for (const auto& C : Cases) {
    T.Append([&] { Id->SetAsString(C.Given); });
    EXPECT_EQ(Id->AsString(), C.Stored) << "given " << C.Given;
  }
}

TEST(TessalyMemData, ValuesOfEveryTypeSurviveAPost)
{
  TTable T;
  // Several values sit at the edge of their type: -32768, 2147483647 and 65535 are limits of
  // 16-bit and 32-bit integers. -9007199254740993 is one past 2^53 in size, so a detour through a
  // double would alter it. The fractions 3.25, 12.5 and -0.125 are exact in binary, which keeps
  // the text comparison free of rounding.
  const struct
  {
    TField* Field;
    std::string Text;
  } Cases[] = {
      {T.Add<TStringField>("S", 12), "Text ü"},
      {T.Add<TWideStringField>("W", 12), "שלום"},
      {T.Add<TSmallintField>("Small"), "-32768"},
      {T.Add<TIntegerField>("Int"), "2147483647"},
      {T.Add<TWordField>("Word"), "65535"},
      {T.Add<TBooleanField>("Bool"), "True"},
      {T.Add<TFloatField>("Float"), "3.25"},
      {T.Add<TCurrencyField>("Money"), "12.5"},
      {T.Add<TBCDField>("Bcd"), "-0.125"},
      {T.Add<TDateField>("Day"), "02/03/2015"},
      {T.Add<TTimeField>("Clock"), "13:05:09"},
      {T.Add<TDateTimeField>("Stamp"), "02/03/2015 13:05:09"},
      {T.Add<TLargeintField>("Big"), "-9007199254740993"},
      {T.Add<TMemoField>("Memo"), "line 1\r\nline 2"},
  };
  T.Table->Open();
  T.Append([&] {
    for (const auto& C : Cases)
      C.Field->SetAsString(C.Text);
  });
  // A second record with nothing set shows that a new record starts with nulls and takes no values
  // over from the one before. Moving to it and back also makes the first record's values come from
  // the table, not from the edit just posted.
  T.Append([] {});
  T.Table->First();
  for (const auto& C : Cases)
    EXPECT_EQ(C.Field->AsString(), C.Text) << C.Field->FieldName();
  T.Table->Next();
  for (const auto& C : Cases)
    EXPECT_TRUE(C.Field->IsNull()) << C.Field->FieldName();
}

TEST(TessalyMemData, ErrorsOfTheTable)
{
  TTable T;
  auto* Qty = T.Add<TIntegerField>("Qty");
  auto* Data = T.Add<TBlobField>("Data");
  T.Table->Open();
  T.Append([&] { Qty->SetAsInteger(1); });
  const TBookmark Mark = T.Table->GetBookmark();
  // Append has already posted, so the table is browsing and refuses changes to a field or a blob.
  EXPECT_EQ(MessageOf([&] { Qty->SetAsInteger(2); }), "EDatabaseError: Dataset not in edit or insert mode");
  EXPECT_EQ(MessageOf([&] { T.Table->CreateBlobStream(Data, bmWrite); }),
            "EDatabaseError: Dataset not in edit or insert mode");
  Data->SetReadOnly(true);
  // Edit has to come first here, otherwise the state error checked above would answer instead of
  // the read-only one.
  T.Table->Edit();
  EXPECT_EQ(MessageOf([&] { T.Table->CreateBlobStream(Data, bmWrite); }),
            "EDatabaseError: Field 'Data' cannot be modified");
  T.Table->Cancel();
  // Mark was taken from this record, so deleting it leaves a bookmark that leads nowhere: going to
  // it raises an error, while BookmarkValid just answers false.
  T.Table->Delete();
  EXPECT_EQ(MessageOf([&] { T.Table->GotoBookmark(Mark); }), "EDatabaseError: Bookmark not found");
  EXPECT_FALSE(T.Table->BookmarkValid(Mark));

  T.Table->Close();
  // The field type is judged when the table opens, not when the field is attached. The refused
  // open must leave the table closed.
  T.Add<TWideMemoField>("Notes");
  EXPECT_EQ(MessageOf([&] { T.Table->Open(); }), "EDatabaseError: Unsupported field type: Notes");
  EXPECT_FALSE(T.Table->Active());
}

TEST(TessalyMemData, BlobStreamsReadAndWriteTheCurrentRecord)
{
  TNamedTable T;
  T.Append([&] {
    // The stream is destroyed when the fill function returns, which is before Append posts the
    // record.
    auto S = T.Table->CreateBlobStream(T.Data, bmWrite);
    S->WriteBytes(std::vector<uint8_t>{1, 2, 3});
  });
  T.Table->Edit();
  {
    // This mode keeps the stored bytes, and seeking to the end puts the 4 behind 1, 2, 3. The
    // inner block ends the stream before Post.
    auto S = T.Table->CreateBlobStream(T.Data, bmReadWrite);
    S->Seek(0, soEnd);
    S->WriteBytes(std::vector<uint8_t>{4});
  }
  T.Table->Post();
  {
    auto S = T.Table->CreateBlobStream(T.Data, bmRead);
    EXPECT_EQ(S->ReadBytes(S->Size()), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_THROW(S->WriteBytes(std::vector<uint8_t>{9}), EWriteError);
  }

  T.Table->Edit();
  // Opening for writing and closing at once, with no byte written, is enough to make the field
  // null. The change belongs to the edit only, so Cancel brings back all four bytes.
  T.Table->CreateBlobStream(T.Data, bmWrite).reset();
  EXPECT_TRUE(T.Data->IsNull()) << "writing starts empty";
  T.Table->Cancel();
  EXPECT_EQ(T.Data->AsBytes(), (std::vector<uint8_t>{1, 2, 3, 4})) << "a cancel restores the stored value";
}

TEST(TessalyMemData, CalculatedFieldsShowTheirValueAndAreClearedBeforeARefresh)
{
  // Values set while calculating used to be dropped, so a calculated field never showed what its handler set.
  TTable T;
  auto* Name = T.Add<TStringField>("Name", 10);
  auto* Label = T.Add<TStringField>("Label", 20, fkCalculated);
  std::vector<std::string> Seen;
  T.Table->OnCalcFields = [&](TDataSet*) {
    // The handler also runs in the dsCalcFields state, and those calls set Label without being
    // recorded. Seen therefore holds only the calls made outside that state, with what Label
    // contained on entry.
    if (T.Table->State() != dsCalcFields)
      Seen.push_back((Label->IsNull() ? "null" : "set") + std::string("/") + T.Table->RecIdField()->AsString());
    Label->SetAsString(Name->AsString() + "!");
  };
  T.Table->Open();
  T.Append([&] { Name->SetAsString("a"); });
  T.Append([&] { Name->SetAsString("b"); });
  EXPECT_EQ(T.Column(Label), "a!,b!") << "values set while calculating are shown";

  // The second refresh is the telling one: the first has already set Label, so without clearing,
  // the third and fourth entries would read "set/1" and "set/2".
  T.Table->Refresh();
  T.Table->Refresh();
  EXPECT_EQ(Seen, (std::vector<std::string>{"null/1", "null/2", "null/1", "null/2"}))
      << "each refresh clears the calculated field, never the record number";
  EXPECT_EQ(T.Column(Label), "a!,b!");
}

TEST(TessalyMemData, ReadOnlyBlocksChangesButNotItsOwnLoads)
{
  TNamedTable T;
  const std::string File = GetTempFolderPath() + "readonly.txt";
  TStringList Lines;
  Lines.Add("Name\tQty");
  Lines.Add("a\t1");
  Lines.SaveToFile(File);
  T.Table->SetReadOnly(true);
  EXPECT_EQ(MessageOf([&] { T.Table->Append(); }), "EDatabaseError: Cannot modify a read-only dataset");
  T.Table->LoadFromTextFile(File);
  EXPECT_EQ(T.Column(T.Name), "a");
}

TEST(TessalyMemData, TextFilesRoundTripTheDataFields)
{
  const std::string File = GetTempFolderPath() + "table.txt";
  const auto Build = [](TTable& T) {
    T.Add<TStringField>("Name", 10);
    T.Add<TIntegerField>("Qty");
    T.Add<TFloatField>("Price");
    T.Add<TDateTimeField>("When");
    T.Add<TBooleanField>("Done");
    T.Add<TBlobField>("Data");
    // The blob and the calculated field are present to show that they are left out of the file:
    // the header line checked below names only the first five fields.
    T.Add<TStringField>("Label", 10, fkCalculated);
    T.Table->Open();
  };
  TTable A;
  Build(A);
  A.Append([&] {
    A.Table->FieldByName("Name")->SetAsString("first");
    A.Table->FieldByName("Qty")->SetAsInteger(3);
    A.Table->FieldByName("Price")->SetAsString("1.5");
    A.Table->FieldByName("When")->SetAsString("02/03/2015 13:05:09");
    A.Table->FieldByName("Done")->SetAsBoolean(true);
    A.Table->FieldByName("Data")->SetAsString("blob");
  });
  // Only Name is set, so the saved line is "second" followed by four tabs, one for each remaining
  // column.
  A.Append([&] { A.Table->FieldByName("Name")->SetAsString("second"); });
  // Saving has to walk all records, so the cursor is put on the first one beforehand; RecNo 1
  // afterwards shows that it was put back.
  A.Table->First();
  A.Table->SaveToTextFile(File);
  EXPECT_EQ(A.Table->RecNo(), 1) << "the table returns to its record";

  TStringList Lines;
  Lines.LoadFromFile(File);
  ASSERT_EQ(Lines.Count(), 3);
  EXPECT_EQ(Lines[0], "Name\tQty\tPrice\tWhen\tDone");
  EXPECT_EQ(Lines[1], "first\t3\t1.5\t02/03/2015 13:05:09\tTrue");
  EXPECT_EQ(Lines[2], "second\t\t\t\t");

  TTable B;
  Build(B);
  int Posts = 0;
  B.Table->AfterPost = [&](TDataSet*) { ++Posts; };
  B.Table->LoadFromTextFile(File);
  EXPECT_EQ(Posts, 0) << "loading fires no post events";
  for (const char* Name : {"Name", "Qty", "Price", "When", "Done"})
    EXPECT_EQ(B.Column(B.Table->FieldByName(Name)), A.Column(A.Table->FieldByName(Name))) << Name;
  // Column shows a null as empty text, so equal columns alone do not prove that Qty is null. The
  // last record is checked directly.
  B.Table->Last();
  EXPECT_TRUE(B.Table->FieldByName("Qty")->IsNull()) << "an empty column leaves the field null";
}

TEST(TessalyMemData, ARefusedTextValueEndsTheLoadAndKeepsTheRecordsBefore)
{
  TNamedTable T;
  const std::string File = GetTempFolderPath() + "refused.txt";
  TStringList Lines;
  // The column "Nope" matches no field and its values are passed over. The load stops at "abc" in
  // the second data row, so "a" stays, the half-filled "b" is dropped and "c" is not reached.
  for (const char* L : {"Name\tQty\tNope", "a\t1\tx", "b\tabc\tx", "c\t3\tx"})
    Lines.Add(L);
  Lines.SaveToFile(File);
  EXPECT_EQ(MessageOf([&] { T.Table->LoadFromTextFile(File); }),
            "EConvertError: 'abc' is not a valid integer value for field 'Qty'");
  EXPECT_EQ(T.Table->State(), dsBrowse);
  EXPECT_EQ(T.Column(T.Name), "a");
}

TEST(TessalyMemData, PersistentDataLoadsAsItsOptionSays)
{
  // poActive loads the stored record on Open alone, poLoad waits for the Loaded call, and poNone
  // ignores the data even then. The one stored record has Value 7.
  const struct
  {
    TTessalyMemPersistentOption Option;
    bool CallLoaded;
    int Records;
  } Cases[] = {{poActive, false, 1}, {poLoad, false, 0}, {poLoad, true, 1}, {poNone, true, 0}};
  for (const auto& C : Cases) {
    TTable T;
    auto* Value = T.Add<TIntegerField>("Value");
    T.Add<TStringField>("Name", 10);
    T.Table->Persistent().SetOption(C.Option);
    T.Table->Persistent().SetData(memdata::SmallStream());
    T.Table->Open();
    if (C.CallLoaded)
      T.Table->Loaded();
    EXPECT_EQ(T.Table->RecordCount(), C.Records) << "option " << int(C.Option) << ", loaded " << C.CallLoaded;
    if (C.Records > 0) {
      EXPECT_EQ(Value->AsInteger(), 7);
    }
  }

  {
    // A load of its own replaces what the stored data gave: opening inside a load does not load it again.
    TTable T;
    auto* Value = T.Add<TIntegerField>("Value");
    T.Add<TStringField>("Name", 10);
    T.Table->Persistent().SetData(memdata::SmallStream());
    T.Table->Open();
    memdata::TBytesBuilder B;
    // The stream carries two rows of its own, 1 and 2. Column must show just these, without the
    // stored 7.
    B.Ver(1).I32(1).Field("Value", memdata::tcInteger, 4).I32(2).Int(1).Int(2);
    TBytesStream S(B.Bytes);
    T.Table->LoadFromStream(S);
    EXPECT_EQ(T.Column(Value), "1,2");
    const std::string File = GetTempFolderPath() + "persistent.txt";
    TStringList Lines;
    Lines.Add("Value");
    Lines.Add("5");
    Lines.SaveToFile(File);
    T.Table->LoadFromTextFile(File);
    EXPECT_EQ(T.Column(Value), "5");
  }

  TTessalyMemPersistent Copy(nullptr);
  // This table stays closed, so the bytes {1, 2} are only carried along and never read as records.
  // Copy has no table and must still take over both option and data.
  TTable T;
  T.Table->Persistent().SetOption(poLoad);
  T.Table->Persistent().SetData({1, 2});
  Copy.Assign(&T.Table->Persistent());
  EXPECT_EQ(Copy.Option(), poLoad);
  EXPECT_EQ(Copy.Data(), (TBytes{1, 2}));
  TBytesStream Out;
  Copy.WriteData(Out);
  EXPECT_EQ(Out.Bytes(), (std::vector<uint8_t>{1, 2}));
}

TEST(TessalyMemData, RecordNumbersOfTheCursor)
{
  TNamedTable T;
  EXPECT_EQ(T.Table->RecNo(), 0);
  for (const char* N : {"a", "b", "c"})
    T.AppendNamed(N);
  // Numbers outside 1 to 3 are ignored: after 2, setting 0 or 4 leaves the cursor at 2. The cases
  // share one cursor, so their order matters.
  const struct
  {
    int32_t Set;
    int32_t Expected;
  } Cases[] = {{2, 2}, {0, 2}, {4, 2}, {3, 3}, {1, 1}};
  for (const auto& C : Cases) {
    T.Table->SetRecNo(C.Set);
    EXPECT_EQ(T.Table->RecNo(), C.Expected) << "set " << C.Set;
  }
  EXPECT_EQ(T.Name->AsString(), "a");
  // The terms 5, 12, 5 and 5 add up to 27; the string field of size 10 gives the 12.
  EXPECT_EQ(T.Table->GetRecordSize(), (4 + 1) + (10 + 1 + 1) + (4 + 1) + 5);
}

// A table that exposes the store's own append, as a record-adding caller would use it.
class TAddingTable : public TTessalyMemData
{
public:
  using TTessalyMemData::TTessalyMemData;
  // Buffer() is taken at the moment of the call, so the caller first moves the table to the record
  // it wants copied.
  void AddCurrent(bool Append) { InternalAddRecord(Buffer(), Append); }
};

TEST(TessalyMemData, AddedRecordsGoToTheEndWithTheNextBookmark)
{
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  auto* Table = TComponent::Create<TAddingTable>(*Root);
  auto* Name = TComponent::Create<TStringField>(*Root);
  Name->SetFieldName("Name");
  Name->SetDataSet(Table);
  Table->Open();
  for (const char* N : {"a", "b"}) {
    Table->Append();
    Name->SetAsString(N);
    Table->Post();
  }
  // The copy is made from "a", which carries record number 1. As 2 is already in use, the copy is
  // numbered 3, and it lands at the end although AddCurrent is given false.
  Table->First();
  Table->AddCurrent(false);
  Table->Last();
  EXPECT_EQ(Name->AsString(), "a");
  EXPECT_EQ(BookmarkNo(Table->GetBookmark()), 3);
  EXPECT_EQ(Table->RecIdField()->AsInteger(), 3) << "the copied record number is not above the highest";
}

} // namespace
