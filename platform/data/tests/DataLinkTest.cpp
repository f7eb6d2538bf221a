/*
 * Tests how a dataset's events travel through a data source to field links. TLinked supplies a
 * filled table with a source on it, and TReader is a link that records each call it gets. The
 * tests move, edit, close or free one side and compare the record with the exact calls expected.
 * Attaching a reader may already notify it, so tests that count calls clear the record first.
 */
#include "DataTestTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using datatest::TTestTable;

namespace {

// A linked reader of one field, as a data-aware component would hold one.
struct TReader
{
  TFieldDataLink Link;
  std::vector<std::string> Seen;
  int Updates = 0;
  std::vector<bool> EditingSeen;

  // The handlers are set before the source, so calls made while attaching are recorded too. They
  // capture this, so a TReader must stay at one address while linked.
  TReader(TDataSource* Source, const std::string& FieldName)
  {
    Link.OnDataChange = [this](TObject*) {
      Seen.push_back(Link.Field() != nullptr ? Link.Field()->AsString() : "<none>");
    };
    Link.OnUpdateData = [this](TObject*) {
      ++Updates;
      Link.Field()->SetAsString("written");
    };
    Link.OnEditingChange = [this](TObject*) { EditingSeen.push_back(Link.Editing()); };
    Link.SetFieldName(FieldName);
    Link.SetDataSource(Source);
  }
};

struct TLinked : TTestTable
{
  // Initialised after the TTestTable base, so Root already exists when the source is created under
  // it.
  TDataSource* Source = TComponent::Create<TDataSource>(*Root);
  TLinked()
  {
    Fill(3);
    Source->SetDataSet(Table);
  }
};

TEST(DataLink, ReadsTheFieldOnEveryScroll)
{
  TLinked T;
  TReader R(T.Source, "Name");
  ASSERT_EQ(R.Link.Field(), T.Name);
  R.Seen.clear();
  T.Table->First();
  T.Table->Next();
  T.Table->Next();
  // Jumping by record number must notify just as First and Next do, hence the second "r1" at the
  // end.
  T.Table->SetRecNo(1);
  EXPECT_EQ(R.Seen, (std::vector<std::string>{"r1", "r2", "r3", "r1"}));
}

TEST(DataLink, FieldChangesReachOnlyTheLinkOfThatField)
{
  TLinked T;
  TReader OnName(T.Source, "Name");
  TReader OnCode(T.Source, "Code");
  OnName.Seen.clear();
  OnCode.Seen.clear();
  T.Table->Edit();
  T.Name->SetAsString("new");
  EXPECT_EQ(OnName.Seen.back(), "new");
  // Counted after the first Name edit. Of the two changes that follow, only the one to Code may
  // add a call here, so the total grows by one.
  const size_t CodeSeen = OnCode.Seen.size();
  T.Code->SetAsString("c");
  T.Name->SetAsString("newer");
  EXPECT_EQ(OnCode.Seen.size(), CodeSeen + 1);
  T.Table->Cancel();
}

TEST(DataLink, ModifiedLinkWritesOnPost)
{
  TLinked T;
  TReader R(T.Source, "Name");
  R.Link.SetReadOnly(false);
  EXPECT_TRUE(R.Link.Edit());
  EXPECT_EQ(T.Table->State(), dsEdit);
  EXPECT_EQ(R.EditingSeen.back(), true);
  // Marks the link as changed. Post then calls OnUpdateData, which puts "written" into the field
  // before the record is stored.
  R.Link.Modified();
  T.Table->Post();
  EXPECT_EQ(R.Updates, 1);
  EXPECT_EQ(T.Name->AsString(), "written");
  EXPECT_EQ(R.EditingSeen.back(), false);
  // A second edit without Modified: the update count must stay at 1.
  T.Table->Edit();
  T.Table->Post();
  EXPECT_EQ(R.Updates, 1) << "an unmodified link writes nothing";
}

TEST(DataLink, DisabledControlsHearOnceAtTheEnd)
{
  TLinked T;
  TReader R(T.Source, "Name");
  R.Seen.clear();
  // Disabling is counted, so the first EnableControls leaves the controls off. The second brings
  // one call with the final record, r2, and none for the r1 passed on the way.
  T.Table->DisableControls();
  T.Table->DisableControls();
  T.Table->First();
  T.Table->Next();
  T.Table->EnableControls();
  EXPECT_TRUE(R.Seen.empty());
  T.Table->EnableControls();
  EXPECT_EQ(R.Seen, (std::vector<std::string>{"r2"}));
}

TEST(DataLink, ActiveFollowsTheDataSetAndTheSource)
{
  TLinked T;
  TReader R(T.Source, "Name");
  std::vector<TDataSetState> States;
  T.Source->OnStateChange = [&](TObject*) { States.push_back(T.Source->State()); };
  EXPECT_TRUE(R.Link.Active());
  T.Table->Close();
  EXPECT_FALSE(R.Link.Active());
  EXPECT_EQ(R.Link.Field(), nullptr);
  T.Table->Open();
  EXPECT_TRUE(R.Link.Active());
  EXPECT_EQ(R.Link.Field(), T.Name);
  // A disabled source reports dsInactive although the table is still open, which gives the third
  // of the four states expected below.
  T.Source->SetEnabled(false);
  EXPECT_FALSE(R.Link.Active());
  T.Source->SetEnabled(true);
  EXPECT_EQ(States, (std::vector<TDataSetState>{dsInactive, dsBrowse, dsInactive, dsBrowse}));
}

TEST(DataLink, SourceEventsCarryTheChangedField)
{
  TLinked T;
  std::vector<std::string> Log;
  // A null field means that the record as a whole may have changed, logged as "-". First, Edit and
  // Post give that; setting Qty names its field.
  T.Source->OnDataChange = [&](TObject*, TField* F) { Log.push_back(F != nullptr ? F->FieldName() : "-"); };
  T.Table->First();
  T.Table->Edit();
  T.Qty->SetAsInteger(1);
  T.Table->Post();
  EXPECT_EQ(Log, (std::vector<std::string>{"-", "-", "Qty", "-"}));
}

TEST(DataLink, FreeingEitherSideDetaches)
{
  auto R = std::make_unique<TLinked>();
  auto Reader = std::make_unique<TReader>(R->Source, "Name");
  // Frees the source while a reader is still attached; the link must drop its pointer. The second
  // half reverses the order and lets the reader go first.
  TObjectDeleter()(R->Source);
  EXPECT_EQ(Reader->Link.DataSource(), nullptr);
  EXPECT_FALSE(Reader->Link.Active());

  TLinked T;
  {
    TReader Gone(T.Source, "Name");
  }
  T.Table->Next(); // the freed link is no longer called
  TObjectDeleter()(T.Table);
  EXPECT_EQ(T.Source->DataSet(), nullptr);
  EXPECT_EQ(T.Source->State(), dsInactive);
}

TEST(DataLink, UnknownFieldNameRaisesWhenActive)
{
  TLinked T;
  TFieldDataLink Link;
  // Naming an unknown field is accepted while no source is set. The name is looked up on joining
  // an open table, so SetDataSource is the call that must raise.
  Link.SetFieldName("Nope");
  try {
    Link.SetDataSource(T.Source);
    FAIL() << "no exception";
  } catch (const EDatabaseError& E) {
    EXPECT_EQ(E.Message(), "Field 'Nope' not found");
  }
}

} // namespace
