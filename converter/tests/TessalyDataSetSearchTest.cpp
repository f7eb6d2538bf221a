/*
 * Checks how a data set sorts, searches, indexes and filters its records while they are edited,
 * inserted and deleted. The tests fill a small table of people from "name:age" rows, change it
 * through Table, and compare a whole column, joined with commas, or the current record with the
 * expected result. Records are numbered from 1 in the order they were added, and that number
 * decides between equal sort keys. Position matters throughout: Locate moves to the record it
 * finds, and the edits and deletes that follow act on that record.
 */
#include "TessalyTestTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tessalytest::MessageOf;
using tessalytest::TTable;

namespace {

// A table with a string, an integer, a wide string and a blob field, so that one set of rows
// covers the kinds of field the searches treat differently.
struct TPeople : TTable
{
  TStringField* Name = Add<TStringField>("Name", 10);
  TIntegerField* Age = Add<TIntegerField>("Age");
  TWideStringField* City = Add<TWideStringField>("City", 20);
  TBlobField* Data = Add<TBlobField>("Data");

  // Appends "<name>:<age>" pairs; each record's blob holds its name.
  explicit TPeople(std::initializer_list<const char*> Rows)
  {
    // The member initializers above have added the four fields before this body runs, so the table
    // opens with its fields complete.
    Table->Open();
    for (const char* Row : Rows) {
      const std::string S = Row;
      // "a:30" gives the name "a", the age 30, the city "city a" and the blob "blob a".
      const size_t Colon = S.find(':');
      Append([&] {
        Name->SetAsString(S.substr(0, Colon));
        Age->SetAsString(S.substr(Colon + 1));
        City->SetAsString("city " + S.substr(0, Colon));
        Data->SetAsString("blob " + S.substr(0, Colon));
      });
    }
  }
};

TEST(TessalySorting, RecordsFollowTheSortedFieldAndTheRecordNumberOnEqualKeys)
{
  // By age, records 2 and 4 (20) come before 1 and 3 (30), ties in record order; descending is the
  // exact reverse, ties included. Plain name order puts "B" before "a", while ignoring case keeps
  // "b" and "B" in record order. Sorting by a blob or by an unknown field leaves the records as
  // they were added.
  const struct
  {
    std::string Field;
    TTessalySortOptions Options;
    std::string Ids;
  } Cases[] = {
      {"Age", {}, "2,4,1,3"},
      {"Age", {soDesc}, "3,1,4,2"},
      {"Name", {}, "3,1,2,4"},
      {"Name", {soCaseInsensitive}, "1,2,3,4"},
      {"Name", {soDesc, soCaseInsensitive}, "4,3,2,1"},
      {"Data", {}, "1,2,3,4"},
      {"Nope", {}, "1,2,3,4"},
  };
  for (const auto& C : Cases) {
    TPeople T{"a:30", "b:20", "B:30", "c:20"};
    T.Table->SetSortOptions(C.Options);
    T.Table->SetSortedField(C.Field);
    EXPECT_EQ(T.Column(T.Table->RecIdField()), C.Ids) << C.Field;
  }
}

TEST(TessalySorting, AnEditedOrInsertedRecordMovesToItsPlaceWithItsBookmarkAndBlob)
{
  TPeople T{"a:10", "b:20", "c:30", "d:40"};
  T.Table->SetSortedField("Age");
  // The edits build on one another. After a moves to 35 and d to 5, c becomes 20 and ties with b,
  // and stays behind it because its record number is higher.
  const struct
  {
    std::string Who;
    int32_t Age;
    std::string Names;
  } Edits[] = {{"a", 35, "b,c,a,d"}, {"d", 5, "d,b,c,a"},  {"c", 20, "d,b,c,a"},
               {"b", 50, "d,c,a,b"}, {"b", 60, "d,c,a,b"}, // the last record stays last (nothing after it to search)
               {"d", 1, "d,c,a,b"}};                       // and the first stays first
  for (const auto& E : Edits) {
    ASSERT_TRUE(T.Table->Locate("Name", {Variant(E.Who)}, 0));
    // Taken before the edit moves the record, so going back to it shows that a bookmark follows
    // the record and not its position.
    const TBookmark Mark = T.Table->GetBookmark();
    T.Table->Edit();
    T.Age->SetAsInteger(E.Age);
    T.Table->Post();
    EXPECT_EQ(T.Name->AsString(), E.Who) << "the edited record stays current";
    EXPECT_EQ(T.Column(T.Name), E.Names) << E.Who << " to " << E.Age;
    T.Table->GotoBookmark(Mark);
    EXPECT_EQ(T.Name->AsString(), E.Who);
    EXPECT_EQ(T.Data->AsString(), "blob " + E.Who);
  }
  // The insert is started at position 2, but age 45 belongs between a (35) and b (60), so the
  // record ends up fourth.
  T.Table->SetRecNo(2);
  T.Table->Insert();
  T.Name->SetAsString("e");
  T.Age->SetAsInteger(45);
  T.Table->Post();
  EXPECT_EQ(T.Column(T.Name), "d,c,a,e,b");
}

TEST(TessalySearching, LocateFindsByBinarySearchOrByScanning)
{
  TPeople T{"Ann:30", "bob:20", "Cid:40", "ann:20"};
  T.Table->SetSortedField("Name");
  // Sorted by name with case, the order is Ann, Cid, ann, bob. The partial key "an" therefore
  // finds ann, while ignoring case finds Ann first. "Cidx" finds nothing, since a partial key must
  // be a beginning of the value and not the other way round.
  const struct
  {
    std::string Fields;
    std::vector<Variant> Keys;
    TLocateOptions Options;
    std::string Found; // the name found, or "-"
  } Cases[] = {
      {"Name", {Variant("Cid")}, 0, "Cid"},
      {"Name", {Variant("cid")}, 0, "-"},
      {"Name", {Variant("cid")}, loCaseInsensitive, "Cid"},
      {"Name", {Variant("an")}, loPartialKey, "ann"},
      {"Name", {Variant("AN")}, loPartialKey | loCaseInsensitive, "Ann"},
      {"Name", {Variant("Cidx")}, loPartialKey, "-"},
      {"Name;Age", {Variant("ann"), Variant(20)}, 0, "ann"},
      {"Name;Age", {Variant("ann"), Variant(30)}, 0, "-"},
      {"Age", {Variant(40)}, 0, "Cid"},
      {"Age", {Variant(25)}, 0, "-"},
      {"Age;Name", {Variant(20), Variant("BOB")}, loCaseInsensitive, "bob"},
      {"Age", {Null()}, 0, "-"},
      {"City", {Variant("CITY CID")}, loCaseInsensitive, "Cid"},
  };
  for (const auto& C : Cases) {
    // Starts every case from the same record, so a hit cannot depend on where the case before it
    // stopped.
    T.Table->First();
    const bool Found = T.Table->Locate(C.Fields, C.Keys, C.Options);
    EXPECT_EQ(Found ? T.Name->AsString() : "-", C.Found) << C.Fields << " " << C.Keys[0].AsString();
  }
  T.Table->SetSortedField("Age");
  EXPECT_FALSE(T.Table->Locate("Age", {Variant(35)}, 0)) << "a sorted integer field answers by binary search";
  EXPECT_TRUE(T.Table->Locate("Age", {Variant(20)}, 0));
  // bob and ann are both 20; bob was added second and ann fourth, so bob comes first.
  EXPECT_EQ(T.Name->AsString(), "bob") << "the first of the equal keys in sort order";
  EXPECT_EQ(MessageOf([&] {
              T.Table->Locate("Name;Nope", {Variant("a"), Variant(1)}, 0);
            }),
            "Exception: Field 'Name;Nope' not found");
}

TEST(TessalySearching, LookupAnswersTheResultFieldOrItsDefault)
{
  TPeople T{"a:30", "b:20"};
  T.Table->SetRecNo(2);
  // When no record matches, a text field answers an empty string and the integer field answers
  // False. An unknown result field also answers False, whereas an unknown key field throws.
  const struct
  {
    std::string Key;
    std::string Result;
    std::string Text;
    TVarType Type;
  } Cases[] = {
      {"a", "Age", "30", varInteger},     {"a", "City", "city a", varString}, {"a", "Data", "blob a", varString},
      {"x", "Age", "False", varBoolean},  {"x", "Name", "", varString},       {"x", "City", "", varString},
      {"a", "Nope", "False", varBoolean},
  };
  for (const auto& C : Cases) {
    const Variant V = T.Table->Lookup("Name", {Variant(C.Key)}, C.Result);
    EXPECT_EQ(V.VarType(), C.Type) << C.Key << " " << C.Result;
    EXPECT_EQ(V.AsString(), C.Text) << C.Key << " " << C.Result;
  }
  EXPECT_EQ(T.Name->AsString(), "b") << "Lookup does not move";
  EXPECT_EQ(MessageOf([&] { T.Table->Lookup("Nope", {Variant(1)}, "Age"); }), "Exception: Field 'Nope' not found");
}

TEST(TessalySearching, IndexesAnswerSearchesAfterChanges)
{
  // Index entries that kept record positions from their build pointed at the wrong records after a delete.
  TPeople T{"a:30", "b:20", "c:10", "d:40"};
  T.Table->Indexes().Add()->SetFieldName("age");
  EXPECT_EQ(T.Table->Indexes().Items(0)->FieldName(), "Age") << "the field's own spelling is kept";
  // Find moves the table to the record it finds and leaves it in place on a miss. The edit below
  // relies on this: Find(40) stops on d, Find(30) fails, and d is the record that gets age 5.
  const auto Find = [&](int32_t Age) {
    return T.Table->Locate("Age", {Variant(Age)}, 0) ? T.Name->AsString() : std::string("-");
  };
  EXPECT_EQ(Find(20), "b");
  EXPECT_TRUE(T.Table->Indexes().Items(0)->IsValid());
  ASSERT_TRUE(T.Table->Locate("Name", {Variant("a")}, 0));
  // Removes the first record, so b, c and d each move up one position; d, for example, goes from 4
  // to 3.
  T.Table->Delete();
  EXPECT_EQ(Find(40), "d") << "a deleted record leaves the index without shifting the others";
  EXPECT_EQ(Find(30), "-");
  T.Table->Edit();
  T.Age->SetAsInteger(5);
  T.Table->Post();
  EXPECT_EQ(Find(5), "d");
  EXPECT_EQ(Find(40), "-");
  T.Append([&] {
    T.Name->SetAsString("e");
    T.Age->SetAsInteger(15);
  });
  EXPECT_FALSE(T.Table->Indexes().Items(0)->IsValid()) << "an insert asks for a rebuild";
  EXPECT_EQ(Find(15), "e");
}

TEST(TessalySearching, FindRecordOfValueComparesTheStoredForm)
{
  TPeople T{"a:30", "b:20", "c:20"};
  // The result is a record number or -1. Age 20 fits records 2 and 3 and the first is given; the
  // text "20" is converted and matches as well. An unknown field answers -1 here, while Locate
  // throws.
  const struct
  {
    Variant Value;
    std::string Field;
    int32_t No;
  } Cases[] = {{Variant(20), "Age", 2},   {Variant("20"), "Age", 2},  {Variant(21), "Age", -1},
               {Variant("c"), "Name", 3}, {Variant("x"), "Data", -1}, {Variant("a"), "Nope", -1}};
  T.Table->SetRecNo(3);
  for (const auto& C : Cases)
    EXPECT_EQ(T.Table->FindRecordOfValue(C.Value, C.Field), C.No) << C.Field << " " << C.Value.AsString();
  EXPECT_EQ(T.Table->RecordCount(), 3) << "the temporary record is gone";
  EXPECT_EQ(T.Name->AsString(), "c");
}

TEST(TessalyFiltering, AFilterHidesRecordsWithoutDroppingThem)
{
  TPeople T{"a:30", "b:20", "c:40", "d:20"};
  int32_t Limit = 25;
  // The callback reads the age through the field object, so the record being judged supplies the
  // values. Limit is captured by reference and can be changed later.
  T.Table->SetOnFilterRecord([&](TDataSet*, bool& Accept) { Accept = T.Age->AsInteger() > Limit; });
  EXPECT_TRUE(T.Table->FilterInForce());
  EXPECT_EQ(T.Table->RecordCount(), 2);
  EXPECT_EQ(T.Column(T.Name), "a,c");
  T.Table->Last();
  // Record numbers count the visible records: c is the third one stored but the second one shown.
  EXPECT_EQ(T.Table->RecNo(), 2);

  T.Table->First();
  T.Table->Insert();
  T.Name->SetAsString("x");
  T.Age->SetAsInteger(50);
  T.Table->Post();
  EXPECT_EQ(T.Column(T.Name), "x,a,c") << "an accepted insert joins the filter";
  T.Table->Insert();
  T.Name->SetAsString("y");
  T.Age->SetAsInteger(1);
  T.Table->Post();
  EXPECT_EQ(T.Column(T.Name), "x,a,c") << "a refused insert leaves it";
  ASSERT_TRUE(T.Table->Locate("Name", {Variant("a")}, 0));
  T.Table->Edit();
  T.Age->SetAsInteger(2);
  T.Table->Post();
  EXPECT_EQ(T.Column(T.Name), "x,c") << "an edit that fails the filter leaves it";
  EXPECT_FALSE(T.Table->Locate("Name", {Variant("b")}, 0)) << "hidden records are not found";

  Limit = 1000;
  // A new Limit changes nothing by itself; this runs the callback over the stored records again,
  // and none is above 1000.
  T.Table->ApplyFilter();
  EXPECT_EQ(T.Table->RecordCount(), 0);
  EXPECT_TRUE(T.Table->IsEmpty());
  T.Table->SetOnFilterRecord(nullptr);
  EXPECT_FALSE(T.Table->FilterInForce());
  // The hidden b, y and d return in their stored places, and a is listed again although its age is
  // now 2.
  EXPECT_EQ(T.Column(T.Name), "x,a,b,y,c,d") << "every record is still stored";
}

TEST(TessalyFiltering, SortingAndDeletingKeepTheFilterInStep)
{
  TPeople T{"a:30", "b:20", "c:40", "d:25"};
  T.Table->SetOnFilterRecord([&](TDataSet*, bool& Accept) { Accept = T.Name->AsString() != "b"; });
  T.Table->SetSortedField("Age");
  // b has the lowest age but is hidden, so the visible order starts with d (25).
  EXPECT_EQ(T.Column(T.Name), "d,a,c");
  ASSERT_TRUE(T.Table->Locate("Name", {Variant("d")}, 0));
  T.Table->Edit();
  T.Age->SetAsInteger(50);
  T.Table->Post();
  EXPECT_EQ(T.Column(T.Name), "a,c,d");
  ASSERT_TRUE(T.Table->Locate("Name", {Variant("c")}, 0));
  T.Table->Delete();
  // After a delete the next visible record becomes current; d had moved behind c when its age went
  // to 50.
  EXPECT_EQ(T.Name->AsString(), "d");
  EXPECT_EQ(T.Column(T.Name), "a,d");
  T.Table->SetOnFilterRecord(nullptr);
  // Without the filter b (20) appears at the front, where the sort had kept it while it was
  // hidden.
  EXPECT_EQ(T.Column(T.Name), "b,a,d");
}

} // namespace
