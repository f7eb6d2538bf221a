/*
 * Drives an in-memory dataset through its public calls and compares the resulting state, cursor
 * position, field values, event order and error texts with fixed expectations. Tests mostly start
 * from a TTestTable, whose constructor leaves the table open and empty, and many then use Fill and
 * Ids to write numbered records and read them back as text. Ids walks the cursor, so it also moves
 * it and leaves it on the last record. Field objects are reached through the table's raw pointers,
 * so a test that frees one must not use that pointer again.
 */
#include "DataTestTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using datatest::TTestTable;

namespace {

// Runs F and folds a caught Exception into one string, class name first, so a single comparison
// checks both the type and the wording, as in "EDatabaseError: Bookmark not found". When F returns
// normally the result is "no exception". Anything not derived from Exception passes through to the
// test framework.
std::string MessageOf(const std::function<void()>& F)
{
  try {
    F();
  } catch (const Exception& E) {
    return std::string(E.ClassName()) + ": " + E.Message();
  }
  return "no exception";
}

// An empty open table is at both ends at once, so Eof and Bof are true together.
TEST(DataSet, StateMachine)
{
  TTestTable T;
  EXPECT_EQ(T.Table->State(), dsBrowse);
  EXPECT_TRUE(T.Table->IsEmpty());
  EXPECT_TRUE(T.Table->Eof());
  EXPECT_TRUE(T.Table->Bof());

  T.Table->Append();
  EXPECT_EQ(T.Table->State(), dsInsert);
  T.Id->SetAsInteger(7);
  T.Table->Post();
  EXPECT_EQ(T.Table->State(), dsBrowse);
  EXPECT_EQ(T.Table->RecordCount(), 1);

  // The record already holds 7, so reading 7 after Cancel shows that the 8 was written to an edit
  // copy and dropped.
  T.Table->Edit();
  EXPECT_EQ(T.Table->State(), dsEdit);
  T.Id->SetAsInteger(8);
  T.Table->Cancel();
  EXPECT_EQ(T.Id->AsInteger(), 7);

  T.Table->Close();
  EXPECT_EQ(T.Table->State(), dsInactive);
  // A field of a closed table reads as Null instead of raising, although the value 7 was posted
  // before.
  EXPECT_TRUE(T.Id->IsNull());
  T.Table->Open();
  EXPECT_EQ(T.Table->RecordCount(), 0) << "close and open empties the table";
  EXPECT_EQ(T.Table->FieldCount(), 11) << "RecId and the ten test fields stay";
}

// The order of the steps matters: the first two calls need browse state, the Delete needs a table
// without records, and the later ones need it closed or read-only.
TEST(DataSet, ErrorsOfTheStateMachine)
{
  TTestTable T;
  EXPECT_EQ(MessageOf([&] { T.Id->SetAsInteger(1); }), "EDatabaseError: Dataset not in edit or insert mode");
  EXPECT_EQ(MessageOf([&] { T.Table->Post(); }), "EDatabaseError: Dataset not in edit or insert mode");
  EXPECT_EQ(MessageOf([&] { T.Table->Delete(); }), "EDatabaseError: Cannot perform this operation on an empty dataset");
  EXPECT_EQ(MessageOf([&] { T.Table->FieldByName("Nope"); }), "EDatabaseError: Field 'Nope' not found");
  T.Table->Close();
  EXPECT_EQ(MessageOf([&] { T.Table->Append(); }), "EDatabaseError: Cannot perform this operation on a closed dataset");
  // The flag is set while the table is closed, and opening still succeeds; the refusal comes from
  // the attempt to append.
  T.Table->SetReadOnly(true);
  T.Table->Open();
  EXPECT_EQ(MessageOf([&] { T.Table->Append(); }), "EDatabaseError: Cannot modify a read-only dataset");
  T.Table->Close();
  // Add gives the field its name before attaching it, so the clash shows when the field joins the
  // table. "id" counts as the same name as "Id".
  EXPECT_EQ(MessageOf([&] { T.Add<TIntegerField>("id"); }), "EDatabaseError: Duplicate field name 'id'");
}

TEST(DataSet, FindFieldIsAsciiCaseInsensitive)
{
  TTestTable T;
  EXPECT_EQ(T.Table->FindField("nAmE"), T.Name);
  EXPECT_EQ(T.Table->FieldByName("RECID"), T.Table->RecIdField());
  EXPECT_EQ(T.Table->FindField("Nam"), nullptr);
  EXPECT_EQ(T.Table->Fields()[0], T.Table->RecIdField());
  // Index counts RecId at 0 and Id at 1, which puts Name at 2. FieldNo is also 2, but for another
  // reason: it starts at 1 and skips RecId.
  EXPECT_EQ(T.Name->Index(), 2);
  EXPECT_EQ(T.Name->FieldNo(), 2) << "RecId is calculated and has no field number";
}

// Name lookups have to stay in step with each way a field can change: a new name, a move to
// another table, detaching and destruction. The steps build on one another, so reordering them
// changes the expected indexes.
TEST(DataSet, LookupsFollowRenamedMovedAndFreedFields)
{
  TTestTable T;
  T.Table->Close();
  T.Code->SetFieldName("Key");
  EXPECT_EQ(T.Table->FindField("Code"), nullptr);
  EXPECT_EQ(T.Table->FindField("kEY"), T.Code);
  T.Code->SetFieldName("KEY"); // a change of case only
  EXPECT_EQ(T.Code->FieldName(), "KEY");
  EXPECT_EQ(T.Table->FindField("key"), T.Code);
  // Name still holds this name in another case. The checks after it make sure that the failed
  // rename damaged neither field's lookup entry.
  EXPECT_EQ(MessageOf([&] { T.Code->SetFieldName("NAME"); }), "EDatabaseError: Duplicate field name 'NAME'");
  EXPECT_EQ(T.Code->FieldName(), "KEY") << "a refused name changes nothing";
  EXPECT_EQ(T.Table->FindField("name"), T.Name);
  EXPECT_EQ(T.Table->FindField("key"), T.Code);
  T.Name->SetFieldName("Code"); // the name Code gave up
  EXPECT_EQ(T.Table->FindField("code"), T.Name);
  EXPECT_EQ(T.Table->FindField("Name"), nullptr);

  TObjectPtr<TdxMemData> Other = TComponent::Create<TdxMemData>();
  T.Qty->SetDataSet(Other.get());
  EXPECT_EQ(T.Table->FindField("Qty"), nullptr);
  EXPECT_EQ(Other->FindField("QTY"), T.Qty);
  // T.Price points at a destroyed object from here on, so the test goes on by name and never
  // through that pointer.
  TObjectDeleter()(T.Price);
  EXPECT_EQ(T.Table->FindField("Price"), nullptr);
  // With Qty and Price gone, RecId, Id, Name, Code, When, Flag, Notes, Data and Label fill 0 to 8,
  // so the new field gets 9. When has moved up from 6 to 4 for the same reason.
  EXPECT_EQ(T.Add<TFloatField>("PRICE")->Index(), 9) << "a freed name can be used again, at the end of the list";
  EXPECT_EQ(T.Table->FindField("When")->Index(), 4);
  T.Qty->SetDataSet(nullptr);
  EXPECT_EQ(Other->FindField("Qty"), nullptr);
}

// A field moved to another table lost the slot the new table gave it: writing it raised "Field 'Qty' not found".
TEST(DataSet, AFieldMovedToAnotherTableKeepsItsValueThere)
{
  // T owns Qty through its root, while Other is declared later and so destroyed earlier. This is
  // why the test ends by detaching Qty: a table takes its attached fields along when it goes.
  TTestTable T;
  T.Table->Close();
  TObjectPtr<TdxMemData> Other = TComponent::Create<TdxMemData>();
  auto* Id = TComponent::Create<TIntegerField>(*Other);
  Id->SetFieldName("Id");
  Id->SetDataSet(Other.get());
  T.Qty->SetDataSet(Other.get());
  Other->Open();
  Other->Append();
  // Both fields get different values, so a slot shared by mistake would show up in the two reads
  // after the post.
  Id->SetAsInteger(1);
  T.Qty->SetAsInteger(12);
  Other->Post();
  EXPECT_EQ(T.Qty->AsInteger(), 12);
  EXPECT_EQ(Id->AsInteger(), 1);
  Other->Close();
  T.Qty->SetDataSet(nullptr);
}

TEST(DataSet, FieldDefsFollowFieldsChangedWhileClosed)
{
  TTestTable T;
  // Writes the definitions as "Name:Type:Size", with ":R" added for a required field, so one
  // comparison covers content and order. The list is read afresh on each call.
  const auto Defs = [&] {
    std::string S;
    for (int32_t I = 0; I < T.Table->FieldDefs().Count(); ++I) {
      const TFieldDef& D = T.Table->FieldDefs().Items(I);
      S += D.Name + ":" + FieldTypeName(D.DataType) + ":" + std::to_string(D.Size) + (D.Required ? ":R" : "") + " ";
    }
    return S;
  };
  // Label is missing because it is calculated; RecId has no definition either.
  EXPECT_EQ(Defs(), "Id:Integer:0 Name:WideString:10 Code:String:8 Qty:SmallInt:0 Price:Float:0 When:DateTime:0 "
                    "Flag:Boolean:0 Notes:Memo:0 Data:Blob:0 ");
  T.Table->Close();
  T.Table->Open();
  EXPECT_EQ(T.Table->FieldDefs().IndexOf("NOTES"), 7);
  T.Table->Close();
  // Five kinds of change are made while the table is closed: size, case of a name, required flag,
  // field kind and removal. The definitions are expected to show them after the next open.
  T.Name->SetSize(12);
  T.Code->SetFieldName("code");
  T.Qty->SetRequired(true);
  T.Price->SetFieldKind(fkCalculated);
  TObjectDeleter()(T.Notes);
  T.Table->Open();
  EXPECT_EQ(Defs(), "Id:Integer:0 Name:WideString:12 code:String:8 Qty:SmallInt:0:R When:DateTime:0 Flag:Boolean:0 "
                    "Data:Blob:0 ");
  // Price became calculated and Notes was freed, so both leave the list. Data therefore moves from
  // 8 to 6.
  EXPECT_EQ(T.Table->FieldDefs().IndexOf("Notes"), -1);
  EXPECT_EQ(T.Table->FieldDefs().IndexOf("DATA"), 6);
}

// A refused Add must leave the list as it was, hence the count of 1. Clear must also forget the
// names, or the last Add would be refused as a duplicate.
TEST(DataSet, FieldDefsRefuseNamesDifferingInCaseOnly)
{
  TObjectPtr<TdxMemData> Table = TComponent::Create<TdxMemData>();
  Table->FieldDefs().Add("Alpha", ftInteger);
  EXPECT_EQ(MessageOf([&] { Table->FieldDefs().Add("ALPHA", ftString, 4); }),
            "EDatabaseError: Duplicate field name 'ALPHA'");
  EXPECT_EQ(MessageOf([&] { Table->FieldDefs().Add("", ftString, 4); }), "EDatabaseError: Field name missing");
  EXPECT_EQ(Table->FieldDefs().Count(), 1);
  EXPECT_EQ(Table->FieldDefs().IndexOf("alpha"), 0);
  Table->FieldDefs().Clear();
  EXPECT_EQ(Table->FieldDefs().IndexOf("Alpha"), -1);
  Table->FieldDefs().Add("alpha", ftInteger);
  EXPECT_EQ(Table->FieldDefs().IndexOf("ALPHA"), 0);
}

// Eof and Bof report a move that was refused at an end, or an explicit jump there, not merely that
// the cursor stands on the first or last record.
TEST(DataSet, NavigationAndEofBof)
{
  TTestTable T;
  T.Fill(3);
  EXPECT_EQ(T.Ids(), "1,2,3");
  EXPECT_TRUE(T.Table->Eof());
  EXPECT_EQ(T.Id->AsInteger(), 3) << "Next at the end stays on the last record";
  T.Table->Last();
  EXPECT_TRUE(T.Table->Eof());
  EXPECT_FALSE(T.Table->Bof());
  // Two steps go from record 3 to record 1 and leave Bof false; the third has nowhere to go, and
  // that sets it.
  T.Table->Prior();
  T.Table->Prior();
  EXPECT_EQ(T.Id->AsInteger(), 1);
  EXPECT_FALSE(T.Table->Bof());
  T.Table->Prior();
  EXPECT_TRUE(T.Table->Bof());
  EXPECT_EQ(T.Id->AsInteger(), 1);
  // The result is the distance really moved: from record 1 of 3, a request for 5 steps gets 2.
  EXPECT_EQ(T.Table->MoveBy(5), 2);
  EXPECT_EQ(T.Table->RecNo(), 3);
  T.Table->SetRecNo(2);
  EXPECT_EQ(T.Id->AsInteger(), 2);
  T.Table->SetRecNo(9);
  EXPECT_EQ(T.Table->RecNo(), 2) << "out of range record numbers are ignored";
}

TEST(DataSet, InsertDeleteAndCursorRules)
{
  TTestTable T;
  T.Fill(3);
  T.Table->SetRecNo(2);
  // Insert puts the new record before the current one, so 9 takes position 2 and the old record 2
  // becomes number 3.
  T.Table->Insert();
  T.Id->SetAsInteger(9);
  T.Table->Post();
  EXPECT_EQ(T.Id->AsInteger(), 9) << "the inserted record is current";
  EXPECT_EQ(T.Table->RecNo(), 2);
  EXPECT_EQ(T.Ids(), "1,9,2,3");

  // Ids left the cursor on the last record, so it has to be placed on the 9 again before deleting.
  T.Table->SetRecNo(2);
  T.Table->Delete();
  EXPECT_EQ(T.Id->AsInteger(), 2) << "delete moves to the next record";
  T.Table->Last();
  T.Table->Delete();
  EXPECT_EQ(T.Id->AsInteger(), 2) << "deleting the last moves to the new last";
  EXPECT_EQ(T.Ids(), "1,2");

  T.Table->Append();
  T.Table->Cancel();
  EXPECT_EQ(T.Id->AsInteger(), 2) << "a cancelled append returns to the last record";
  EXPECT_EQ(T.Table->RecordCount(), 2);
}

// Moving off a pending record settles it by whether it was changed: the first insert has an Id
// written and is posted, the second is untouched and vanishes, so the count stays at 1.
TEST(DataSet, EditOnEmptyInsertsAndScrollingPostsOrCancels)
{
  TTestTable T;
  T.Table->Edit();
  EXPECT_EQ(T.Table->State(), dsInsert);
  T.Id->SetAsInteger(1);
  T.Table->First(); // posts the modified insert
  EXPECT_EQ(T.Table->RecordCount(), 1);
  T.Table->Append();
  T.Table->First(); // drops the unmodified one
  EXPECT_EQ(T.Table->RecordCount(), 1);
}

TEST(DataSet, RecIdNumbersRecordsAndIsNeverReused)
{
  TTestTable T;
  T.Fill(3);
  T.Table->SetRecNo(2);
  T.Table->Delete();
  T.Table->Append();
  // Records 1 to 3 were numbered by Fill. Deleting number 2 does not free it, so the next record
  // gets 4 and the walk below reads 1, 3, 4.
  EXPECT_EQ(T.Table->RecIdField()->AsInteger(), 4) << "a new record shows its number before the post";
  T.Table->Post();
  std::string S;
  for (T.Table->First(); !T.Table->Eof(); T.Table->Next())
    S += T.Table->RecIdField()->AsString();
  EXPECT_EQ(S, "134");
  EXPECT_TRUE(T.Table->Locate("RecId", {Variant(3)}, 0));
  EXPECT_EQ(T.Id->AsInteger(), 3);
}

// A bookmark follows its record, not a position: after the insert at the top, the marked record
// moves from number 2 to 3 and is still found.
TEST(DataSet, Bookmarks)
{
  TTestTable T;
  T.Fill(3);
  T.Table->SetRecNo(2);
  TBookmark B = T.Table->GetBookmark();
  ASSERT_FALSE(B.empty());
  T.Table->First();
  T.Table->Insert(); // before record 1: other bookmarks stay valid
  T.Id->SetAsInteger(0);
  T.Table->Post();
  T.Table->GotoBookmark(B);
  EXPECT_EQ(T.Id->AsInteger(), 2);
  EXPECT_TRUE(T.Table->BookmarkValid(B));
  EXPECT_EQ(T.Table->CompareBookmarks(B, B), 0);
  T.Table->First();
  // The sign follows record order: the first record lies before the marked one, so the result is
  // -1.
  EXPECT_EQ(T.Table->CompareBookmarks(T.Table->GetBookmark(), B), -1);

  T.Table->GotoBookmark(B);
  T.Table->Delete();
  EXPECT_FALSE(T.Table->BookmarkValid(B));
  EXPECT_EQ(MessageOf([&] { T.Table->GotoBookmark(B); }), "EDatabaseError: Bookmark not found");
  T.Table->FreeBookmark(B);
  EXPECT_TRUE(B.empty());
}

TEST(DataSet, EventsInOrder)
{
  TTestTable T;
  std::vector<std::string> Log;
  auto Note = [&Log](const char* S) { return [&Log, S](TDataSet*) { Log.emplace_back(S); }; };
  // The constructor opened the table before these handlers were set, so the log starts empty and
  // AfterOpen appears once, for the reopening.
  T.Table->BeforeInsert = Note("BeforeInsert");
  T.Table->OnNewRecord = [&](TDataSet*) {
    Log.emplace_back("OnNewRecord");
    // Writing a field inside OnNewRecord gives the new record a default; it is already readable
    // when Append returns.
    T.Qty->SetAsInteger(5);
  };
  T.Table->AfterInsert = Note("AfterInsert");
  T.Table->BeforeScroll = Note("BeforeScroll");
  T.Table->AfterScroll = Note("AfterScroll");
  T.Table->BeforePost = Note("BeforePost");
  T.Table->AfterPost = Note("AfterPost");
  T.Table->BeforeClose = Note("BeforeClose");
  T.Table->AfterOpen = Note("AfterOpen");

  T.Table->Append();
  EXPECT_EQ(T.Qty->AsInteger(), 5);
  T.Table->Post();
  T.Table->Close();
  T.Table->Open();
  const std::vector<std::string> Expected = {"BeforeInsert", "BeforeScroll", "OnNewRecord",
                                             "AfterInsert",  "AfterScroll",  "BeforePost",
                                             "AfterPost",    "BeforeClose",  "AfterOpen"};
  EXPECT_EQ(Log, Expected);
}

// A failed post leaves the record in insert state, so the same post can be tried again with the
// handler in place. Setting daAbort replaces the original error with EAbort.
TEST(DataSet, PostErrorEventCanAbort)
{
  TTestTable T;
  T.Id->SetRequired(true);
  T.Table->Append();
  EXPECT_EQ(MessageOf([&] { T.Table->Post(); }), "EDatabaseError: Field 'Id' must have a value");
  EXPECT_EQ(T.Table->State(), dsInsert);
  T.Table->OnPostError = [](TDataSet*, EDatabaseError&, TDataAction& Action) { Action = daAbort; };
  EXPECT_EQ(MessageOf([&] { T.Table->Post(); }), "EAbort: Operation aborted");
}

TEST(DataSet, CalculatedFields)
{
  TTestTable T;
  T.Table->Append();
  T.Id->SetAsInteger(4);
  T.Name->SetAsString("Ann");
  EXPECT_EQ(T.Label->AsString(), "Ann #4") << "recalculated on each field change";
  T.Table->Post();
  T.Fill(1);
  T.Table->First();
  EXPECT_EQ(T.Label->AsString(), "Ann #4");
  T.Table->Next();
  EXPECT_EQ(T.Label->AsString(), "r1 #1");
  T.Table->Edit();
  // Only the calculation handler may write Label; an ordinary write is refused even while the
  // record is being edited.
  EXPECT_EQ(MessageOf([&] { T.Label->SetAsString("x"); }), "EDatabaseError: Field 'Label' cannot be modified");
  T.Table->Cancel();
}

TEST(DataSet, CalcHandlerSeesCalcFieldsState)
{
  TTestTable T;
  // Starts with a state the handler should not see, so a handler that is never called fails the
  // check.
  TDataSetState Seen = dsInactive;
  T.Table->OnCalcFields = [&](TDataSet* D) { Seen = D->State(); };
  T.Fill(1);
  EXPECT_EQ(Seen, dsCalcFields);
  EXPECT_EQ(T.Table->State(), dsBrowse);
}

TEST(DataSet, LookupFields)
{
  // Declared before T and therefore destroyed after it, since the lookup field in T points at this
  // table.
  TTestTable Names;
  Names.Fill(2); // Id 1 "r1", Id 2 "r2"
  TTestTable T;
  T.Table->Close();
  auto* Looked = T.Add<TWideStringField>("LookedName", 0, fkLookup);
  Looked->SetLookupDataSet(Names.Table);
  Looked->SetKeyFields("Qty");
  Looked->SetLookupKeyFields("Id");
  Looked->SetLookupResultField("Name");
  T.Table->Open();
  T.Table->Append();
  // Qty 2 is searched in the Id column of Names and finds "r2". No record there has Id 3, so the
  // next value gives Null, not an error.
  T.Qty->SetAsInteger(2);
  EXPECT_EQ(Looked->AsString(), "r2");
  T.Qty->SetAsInteger(3);
  EXPECT_TRUE(Looked->IsNull());
  T.Table->Cancel();
  EXPECT_EQ(Names.Table->Lookup("Id", {Variant(1)}, "Name").AsString(), "r1");
  EXPECT_EQ(MessageOf([&] { Names.Table->Lookup("Nope", {Variant(1)}, "Name"); }),
            "EDatabaseError: Field 'Nope' not found");
}

TEST(DataSet, LocateOptions)
{
  TTestTable T;
  T.Fill(3);
  EXPECT_FALSE(T.Table->Locate("Name", {Variant("R2")}, 0));
  EXPECT_TRUE(T.Table->Locate("Name", {Variant("R2")}, loCaseInsensitive));
  EXPECT_EQ(T.Id->AsInteger(), 2);
  // Every Name starts with "r", so the partial match alone would accept record 1; the second key
  // value narrows it to record 3.
  EXPECT_TRUE(T.Table->Locate("Name;Id", {Variant("r"), Variant(3)}, loPartialKey));
  EXPECT_EQ(T.Id->AsInteger(), 3);
}

TEST(DataSet, FieldsMadeFromFieldDefs)
{
  TObjectPtr<TdxMemData> Table = TComponent::Create<TdxMemData>();
  Table->FieldDefs().Add("A", ftInteger);
  Table->FieldDefs().Add("B", ftWideString, 5);
  Table->Open();
  // The three are A, B and the table's own RecId, which is the one left after the close.
  ASSERT_EQ(Table->FieldCount(), 3);
  EXPECT_EQ(Table->FieldByName("B")->Size(), 5);
  Table->Append();
  Table->FieldByName("A")->SetAsInteger(1);
  Table->Post();
  Table->Close();
  EXPECT_EQ(Table->FieldCount(), 1) << "fields made at open go at close";
}

TEST(DataSet, FreeingFieldsAndTablesInAnyOrder)
{
  {
    TTestTable T;
    T.Fill(1);
    TObjectDeleter()(T.Name); // an open table closes and forgets the field
    EXPECT_FALSE(T.Table->Active());
    EXPECT_EQ(T.Table->FindField("Name"), nullptr);
  }
  {
    TTestTable T;
    // The eleven are the table itself and the ten fields that Add created with Root as their
    // owner.
    const int32_t Before = T.Root->ComponentCount();
    TObjectDeleter()(T.Table); // the fields go with the table and leave their owner
    EXPECT_EQ(T.Root->ComponentCount(), Before - 11);
  }
}

} // namespace
