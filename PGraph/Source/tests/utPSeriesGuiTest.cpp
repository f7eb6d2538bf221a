/*
 * Checks line series on a fake graph, first those holding points in memory and then those bound to
 * a blob field of a memory table. Setters and added points reach the graph as counted changes,
 * repaints or direct draws. Bound series read the current record on binding, on record moves and
 * when loading ends, and their samples go back through WriteValues or a post. The field's tag
 * keeps reading and writing apart, and DisableDataChange holds back automatic reads, so helpers
 * set it before they fill a buffer.
 */
#include "utPSeriesDB.h"

#include "tests/FakeGraph.h"

#include "classes/ComponentLoader.h"
#include "data/MemData.h"
#include "rtl/Streams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {
// A series already attached to a counting graph. Series is declared after Graph and is therefore
// destroyed first, while the graph it was added to still exists.
struct Shown
{
  TFakeGraph Graph;
  TObjectPtr<TPLineYSeries> Series = TComponent::Create<TPLineYSeries>();
  Shown() { Series->AddToGraph(&Graph); }
};

TEST(PSeries, InitialValues)
{
  Shown S;
  TPLineYSeries& L = *S.Series;
  EXPECT_EQ(L.PointsPerSecond(), 250);
  EXPECT_EQ(L.AmplitudeRange(), 5.0);
  EXPECT_EQ(L.BitsResolution(), 8);
  EXPECT_EQ(L.DataType(), btShortint);
  EXPECT_EQ(L.YValues().DataType(), btShortint);
  EXPECT_EQ(L.FontSize(), 12);
  // One sample step is the amplitude range divided by the number of levels: 5.0 / 2^8 =
  // 0.01953125.
  EXPECT_DOUBLE_EQ(L.OneMvRange, 0.01953125);
  EXPECT_TRUE(L.Title().empty());
}

TEST(PSeries, ScaleSettersIgnoreOutOfRangeValues)
{
  Shown S;
  TPLineYSeries& L = *S.Series;
  struct Case
  {
    const char* Name;
    std::function<void()> Set;
    int Changes;
  };
  // The rows share one series and run in order: the second title row expects no change because the
  // first already stored the same text. Refused values raise no exception; they leave the old
  // value and report nothing.
  const Case Cases[] = {
      {"bits 6", [&] { L.SetBitsResolution(6); }, 0},
      {"bits 33", [&] { L.SetBitsResolution(33); }, 0},
      {"range 0.5", [&] { L.SetAmplitudeRange(0.5); }, 0},
      {"rate 0", [&] { L.SetPointsPerSecond(0); }, 0},
      {"rate 500", [&] { L.SetPointsPerSecond(500); }, 1},
      {"bits 12", [&] { L.SetBitsResolution(12); }, 1},
      {"title", [&] { L.SetTitle("II"); }, 1},
      {"title again", [&] { L.SetTitle("II"); }, 0},
      {"pen", [&] { L.Pen().SetWidth(2); }, 1},
      {"font size", [&] { L.SetFontSize(14); }, 0},
  };
  for (const Case& K : Cases) {
    const int Before = S.Graph.Changes;
    K.Set();
    EXPECT_EQ(S.Graph.Changes - Before, K.Changes) << K.Name;
  }
  EXPECT_EQ(L.BitsResolution(), 12);
  EXPECT_EQ(L.AmplitudeRange(), 5.0);
  EXPECT_EQ(L.PointsPerSecond(), 500);
  // The accepted 12 bits give 2^12 = 4096 levels over the unchanged range of 5.
  EXPECT_DOUBLE_EQ(L.OneMvRange, 5.0 / 4096);
}

TEST(PSeries, AmplitudeTriplePassesOneChange)
{
  Shown S;
  // A zero argument leaves its value as it was, and the three values together make one report.
  // Here the 12 bits are new, so the step becomes 5 / 4096.
  S.Series->SetAduAmplitudeRangeBitsResolution(0, 5, 12);
  EXPECT_DOUBLE_EQ(S.Series->OneMvRange, 5.0 / 4096);
  EXPECT_EQ(S.Graph.Changes, 1);
  S.Series->SetAduAmplitudeRangeBitsResolution(0, 0, 0); // nothing new
  EXPECT_EQ(S.Graph.Changes, 1);
  // A nonzero first argument takes over the scale: 1 / 200 = 0.005, whatever the range and bits
  // are.
  S.Series->SetAduAmplitudeRangeBitsResolution(200, 0, 0);
  EXPECT_DOUBLE_EQ(S.Series->OneMvRange, 0.005);
  EXPECT_EQ(S.Graph.Changes, 2);
}

TEST(PSeries, WithAduTheRangeIsStoredButCountsForNothing)
{
  Shown S;
  S.Series->SetAdu(400);
  EXPECT_DOUBLE_EQ(S.Series->OneMvRange, 0.0025);
  const int Before = S.Graph.Changes;
  // With 400 set, the step stays 1 / 400 = 0.0025. Range and bits are still stored, but since they
  // no longer affect the scale they cause no report.
  S.Series->SetAmplitudeRange(10);
  S.Series->SetBitsResolution(16);
  EXPECT_EQ(S.Series->AmplitudeRange(), 10);
  EXPECT_EQ(S.Series->BitsResolution(), 16);
  EXPECT_DOUBLE_EQ(S.Series->OneMvRange, 0.0025);
  EXPECT_EQ(S.Graph.Changes, Before);
}

TEST(PSeries, PointsAddedWhileLockedArePassedOnAtTheEnd)
{
  Shown S;
  S.Series->BeginAdd();
  for (int I = 0; I < 3; ++I)
    S.Series->AddPointY(I, true);
  S.Series->Reset(); // no report while locked
  S.Series->AddPointY(7, false);
  EXPECT_TRUE(S.Graph.DirectDraws.empty());
  EXPECT_EQ(S.Graph.Changes, 0);
  S.Series->EndAdd();
  S.Series->AddPointY(8, false);
  // The first entry counts the points added under the lock, 3 before Reset and 1 after it, even
  // though Reset dropped the first three. The second entry is the single point added after EndAdd,
  // passed on at once.
  EXPECT_EQ(S.Graph.DirectDraws, (std::vector<int32_t>{4, 1}));
  // Reset left the buffer empty, so it now holds 7 at index 0 and 8 at index 1.
  EXPECT_EQ(S.Series->YValues().Count(), 2);
  EXPECT_EQ(S.Series->ValueByIndex(1), 8);
}

TEST(PSeries, SelectionsByName)
{
  Shown S;
  S.Series->Pen().SetColor(clRed);
  EXPECT_EQ(S.Series->AddSelection("ST"), 0);
  EXPECT_EQ(S.Series->AddSelection("QT"), 1);
  // A name already in use gives -1 instead of an index, adds no selection and causes no repaint,
  // which is why the repaint count below is 2.
  EXPECT_EQ(S.Series->AddSelection("ST"), -1);
  EXPECT_EQ(S.Series->SeriesSelections().size(), 2u);
  EXPECT_EQ(S.Graph.Repaints, 2);
  TPSeriesSelection* ST = S.Series->SelectionByName("ST");
  ASSERT_NE(ST, nullptr);
  EXPECT_TRUE(ST->Selected());
  // A new selection starts with the pen colour of its series, so the series pen has to be set
  // before AddSelection.
  EXPECT_EQ(ST->Pen().Color(), clRed);
  EXPECT_EQ(ST->EndIndex(), 0);
  // Names are matched with their case.
  EXPECT_EQ(S.Series->SelectionByName("st"), nullptr);
  ST->SetEndIndex(40);
  EXPECT_EQ(S.Graph.Repaints, 3);
  ST->SetByMarkers(true);
  ST->SetStartIndex(10); // drawn by its markers: no repaint
  EXPECT_EQ(S.Graph.Repaints, 3);
  S.Series->RemoveSelection("ST");
  EXPECT_EQ(S.Series->SelectionByName("ST"), nullptr);
  S.Series->RemoveAllSelections();
  EXPECT_TRUE(S.Series->SeriesSelections().empty());
}

// A lead table: Lead_Data (blob), LeadName (text), MarkerRealTop (integer), one record per lead.
struct LeadTable
{
  // Root is passed as the owner of the components below, which are held as plain pointers, so they
  // must not be used after the LeadTable is gone.
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  TdxMemData* Table = TComponent::Create<TdxMemData>(*Root);
  TBlobField* LeadData = TComponent::Create<TBlobField>(*Root);
  TStringField* LeadName = TComponent::Create<TStringField>(*Root);
  TIntegerField* MarkerTop = TComponent::Create<TIntegerField>(*Root);
  TDataSource* Source = TComponent::Create<TDataSource>(*Root);

  explicit LeadTable(int Records = 1)
  {
    LeadData->SetFieldName("Lead_Data");
    LeadName->SetFieldName("LeadName");
    MarkerTop->SetFieldName("MarkerRealTop");
    for (TField* F : {static_cast<TField*>(LeadData), static_cast<TField*>(LeadName), static_cast<TField*>(MarkerTop)})
      F->SetDataSet(Table);
    Table->Open();
    for (int I = 0; I < Records; ++I) {
      Table->Append();
      LeadName->SetAsString("V" + std::to_string(I + 1));
      Table->Post();
    }
    Table->First();
    Source->SetDataSet(Table);
  }
  std::vector<uint8_t> Bytes() const
  {
    TBytesStream S;
    LeadData->SaveToStream(S);
    return S.Bytes();
  }
};

// A series bound to Field of T; binding reads the current record unless Quiet.
TObjectPtr<TPDBLineYSeries> BoundSeries(LeadTable& T, const char* Field = "Lead_Data", bool Quiet = false)
{
  TObjectPtr<TPDBLineYSeries> S = TComponent::Create<TPDBLineYSeries>();
  // The name matters: the message for a field of the wrong type quotes it.
  S->SetName("Series1");
  // This has to come before the source and field are set, because binding reads the record. The
  // flag is cleared again at the end, so even a quiet series follows later record changes unless
  // the caller sets it again.
  S->DisableDataChange = Quiet;
  S->SetDataSource(T.Source);
  S->SetDataField(Field);
  S->DisableDataChange = false;
  return S;
}

// Writes Samples into the current record through a series of its own.
void StoreLead(LeadTable& T, const std::vector<int16_t>& Samples)
{
  TObjectPtr<TPDBLineYSeries> W = BoundSeries(T, "Lead_Data", true);
  // BoundSeries has cleared the flag. It is set again because a record entering edit state makes a
  // bound series read, which would replace the samples about to be written.
  W->DisableDataChange = true;
  W->YValues().SetDataType(btSmallInt);
  for (int16_t V : Samples)
    W->YValues().AddSmallInt(V);
  // A failed ASSERT returns from this helper only, without posting, and the calling test goes on.
  ASSERT_TRUE(W->WriteValues());
  T.Table->Post();
}

TEST(PDBSeries, StartsWithTheLeadBlobPasswordAndABlobBuffer)
{
  TObjectPtr<TPDBLineYSeries> S = TComponent::Create<TPDBLineYSeries>();
  EXPECT_EQ(S->Password(), "r&W5n*k8");
  EXPECT_TRUE(Is<TDBBuffer>(&S->YValues()));
  // An unbound series answers false and does not throw.
  EXPECT_FALSE(S->ReadValues()); // nothing bound
  EXPECT_FALSE(S->WriteValues());
}

TEST(PDBSeries, WrittenSamplesReadBackAsTwoBlobs)
{
  LeadTable T;
  StoreLead(T, {0, 120, -45, 300});
  const std::vector<uint8_t> Blob = T.Bytes();
  ASSERT_GT(Blob.size(), 32u);
  EXPECT_EQ(Blob[10], 88); // the empty X blob's body size
  TObjectPtr<TPDBLineYSeries> R = BoundSeries(T);
  ASSERT_TRUE(R->ReadValues());
  ASSERT_EQ(R->YValues().Count(), 4);
  EXPECT_EQ(R->YValues().DataType(), btSmallInt);
  EXPECT_EQ(R->YValues().GetAsSmallint(3), 300);
  EXPECT_EQ(R->YValues().GetAsSmallint(2), -45);
  // Whatever the read does with the field's tag, it is 0 again afterwards. A tag left behind would
  // block the next write.
  EXPECT_EQ(T.LeadData->Tag(), 0);
}

TEST(PDBSeries, NullFieldReadsEmpty)
{
  LeadTable T;
  TObjectPtr<TPDBLineYSeries> S = BoundSeries(T);
  S->YValues().AddSmallInt(5);
  // A null field counts as a successful read of no samples, so the 5 added by hand is dropped and
  // not kept from an earlier state.
  EXPECT_TRUE(S->ReadValues());
  EXPECT_EQ(S->YValues().Count(), 0);
}

TEST(PDBSeries, AFieldThatIsNoBlobIsRefused)
{
  LeadTable T;
  // Binding quietly puts the first read off until the try block below.
  TObjectPtr<TPDBLineYSeries> S = BoundSeries(T, "LeadName", true);
  T.LeadName->SetTag(7);
  for (const auto& Op :
       {std::function<void()>([&] { S->ReadValues(); }), std::function<void()>([&] { S->WriteValues(); })}) {
    try {
      Op();
      FAIL();
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), "Field assigned to Series1 not of blob type.");
    }
    // The refusal leaves the field's own tag untouched, for reading as well as for writing.
    EXPECT_EQ(T.LeadName->Tag(), 7);
  }
}

TEST(PDBSeries, TagsKeepReadingAndWritingApart)
{
  LeadTable T;
  StoreLead(T, {1, 2, 3});
  TObjectPtr<TPDBLineYSeries> S = BoundSeries(T, "Lead_Data", true);
  S->YValues().AddSmallInt(9);
  T.LeadData->SetTag(BlobFieldWritingTag);
  // A field tagged as being written refuses a read, and the buffer keeps its one sample. The
  // reading tag refuses a write in the same way, and tag 0 lets the read replace that sample with
  // the three stored ones.
  EXPECT_FALSE(S->ReadValues());
  EXPECT_EQ(S->YValues().Count(), 1);
  T.LeadData->SetTag(BlobFieldReadingTag);
  EXPECT_FALSE(S->WriteValues());
  T.LeadData->SetTag(0);
  EXPECT_TRUE(S->ReadValues());
  EXPECT_EQ(S->YValues().Count(), 3);
}

TEST(PDBSeries, ReadingDoesNotEditTheRecordNorWriteItBack)
{
  // A read used to leave the record in edit state marked modified, so that the next move wrote the lead back.
  LeadTable T(2);
  StoreLead(T, {10, 20, 30});
  const std::vector<uint8_t> Before = T.Bytes();
  TObjectPtr<TPDBLineYSeries> S = BoundSeries(T);
  ASSERT_TRUE(S->ReadValues());
  EXPECT_EQ(T.Table->State(), dsBrowse);
  T.Table->Next();
  T.Table->First();
  EXPECT_EQ(T.Bytes(), Before);
}

TEST(PDBSeries, RecordChangesReadTheNewLead)
{
  LeadTable T(2);
  StoreLead(T, {1, 2, 3});
  T.Table->Next();
  StoreLead(T, {4, 5});
  T.Table->First();
  Shown Host;
  TObjectPtr<TPDBLineYSeries> S = BoundSeries(T);
  S->AddToGraph(&Host.Graph);
  T.Table->Next();
  // Binding read the three samples of the first record; the move alone brought in the two of the
  // second.
  EXPECT_EQ(S->YValues().Count(), 2);
  EXPECT_GE(Host.Graph.Changes, 1);
  S->DisableDataChange = true;
  T.Table->First();
  // With the flag set, the move back to the first record is not followed, so the count stays 2 and
  // does not return to 3.
  EXPECT_EQ(S->YValues().Count(), 2);
}

TEST(PDBSeries, ASeriesBuiltWhileLoadingReadsWhenLoaded)
{
  LeadTable T;
  StoreLead(T, {7, 8});
  TObjectPtr<TComponent> Module = TComponent::Create<TComponent>();
  TPDBLineYSeries* S = nullptr;
  {
    // While the loader is open, binding source and field reads nothing. Finish ends the loading,
    // and the series then reads its two samples.
    TComponentLoader Loader(*Module);
    S = TComponent::Create<TPDBLineYSeries>(*Module);
    S->SetDataSource(T.Source);
    S->SetDataField("Lead_Data");
    EXPECT_EQ(S->YValues().Count(), 0);
    Loader.Finish();
  }
  EXPECT_EQ(S->YValues().Count(), 2);
}

TEST(PDBSeries, AddingPointsEditsTheRecord)
{
  LeadTable T;
  TObjectPtr<TPDBLineYSeries> S = BoundSeries(T);
  S->SetReadOnly(true);
  // Points must be added after this call, since that read replaces the buffer. It also clears the
  // read-only flag set above.
  S->BeginAdd(); // putting the record into edit state reads it once more
  EXPECT_FALSE(S->ReadOnly());
  EXPECT_EQ(T.Table->State(), dsEdit);
  S->AddPointY(3, false);
  S->EndAdd();
  T.Table->Post(); // the post writes the series into the field
  EXPECT_FALSE(T.LeadData->IsNull());
  TObjectPtr<TPDBLineYSeries> R = BoundSeries(T);
  ASSERT_TRUE(R->ReadValues());
  EXPECT_EQ(R->YValues().Count(), 1);
}

TEST(PDBSeries, TitleAndMarkerValuesComeFromTheRecord)
{
  LeadTable T;
  TObjectPtr<TPDBLineYSeries> S = BoundSeries(T);
  EXPECT_EQ(S->GetSeriesTitle(), "");
  S->SetTitleField("LeadName");
  EXPECT_EQ(S->GetSeriesTitle(), "V1");
  S->SetTitle("aVR");
  // A title of its own wins over the title field; the field is used while the own title is empty.
  EXPECT_EQ(S->GetSeriesTitle(), "aVR");
  // The marker field has no value yet, and that reads as 0, just as a missing field does further
  // down.
  EXPECT_EQ(S->GetMarkerRealTop(), 0);
  T.Table->Edit();
  T.MarkerTop->SetAsInteger(-40);
  T.Table->Post();
  EXPECT_EQ(S->GetMarkerRealTop(), -40);
  EXPECT_EQ(S->GetMarkerRealBottom(), 0); // no such field
  S->SetTitleField("MarkerRealTop");
  S->SetTitle("");
  EXPECT_EQ(S->GetSeriesTitle(), ""); // not a text field
}

TEST(PDBSeries, FieldTagNeedsABoundField)
{
  LeadTable T;
  TObjectPtr<TPDBLineYSeries> S = TComponent::Create<TPDBLineYSeries>();
  EXPECT_THROW(S->FieldTag(), EInvalidOperation);
  S->SetDataSource(T.Source);
  S->SetDataField("Lead_Data");
  // The tag is kept in the bound field itself, so other users of that field see it too. Without a
  // field there is nowhere to read it from, and FieldTag throws.
  S->SetFieldTag(5);
  EXPECT_EQ(S->FieldTag(), 5);
  EXPECT_EQ(T.LeadData->Tag(), 5);
}
} // namespace
