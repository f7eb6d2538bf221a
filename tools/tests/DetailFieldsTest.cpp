// Field=Value overrides of the sample's Detail row: values as the fields take text, and errors that leave the row as
// it was.

#include "SampleReport.h"

#include "dmRptTable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Fixture with a module of its own for each test, so an edit in one test can't reach the next.
class DetailFields : public ::testing::Test
{
protected:
  // M has its initialiser below, yet it is built before this body runs. First puts the cursor on
  // the Detail row the tests edit and read.
  DetailFields()
  {
    for (TDataSet* T : M->ReportFileTables())
      T->Open();
    samplereport::FillSampleReport(*M, 2);
    M->TblRptDetail_->First();
  }
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
};

TEST_F(DetailFields, EachFieldTakesItsValueAsText)
{
  // Only the first equals sign divides field from value, so "Last_Name=Keller=Ruiz" stores
  // "Keller=Ruiz".
  samplereport::SetDetailFields(*M, {"ReportHeaderType=4", "ExpandingReportSummaryFields=2,1,5",
                                     "Remarks=", "FullCombinedName=true", "Last_Name=Keller=Ruiz", "Sex="});
  EXPECT_EQ(M->TblRptDetail_ReportHeaderType->AsInteger(), 4);
  EXPECT_EQ(M->TblRptDetail_ExpandingReportSummaryFields->AsString(), "2,1,5");
  EXPECT_TRUE(M->TblRptDetail_Remarks->IsNull());
  EXPECT_TRUE(M->TblRptDetail_FullCombinedName->AsBoolean());
  EXPECT_EQ(M->TblRptDetail_Last_Name->AsString(), "Keller=Ruiz");
  EXPECT_EQ(M->TblRptDetail_Sex->AsString(), "");
  // Browse state together with the new values shows that the edit was posted, not left open.
  EXPECT_EQ(M->TblRptDetail_->State(), dsBrowse);
}

TEST_F(DetailFields, ASwitchTakesOneAndZero)
{
  // The order counts: 1 turns the switch on, 0 has to turn it off again, and TRUE in capitals
  // turns it back on.
  const std::pair<const char*, bool> Cases[] = {
      {"FullCombinedName=1", true}, {"FullCombinedName=0", false}, {"FullCombinedName=TRUE", true}};
  for (const auto& [Assignment, Value] : Cases) {
    samplereport::SetDetailFields(*M, {Assignment});
    EXPECT_EQ(M->TblRptDetail_FullCombinedName->AsBoolean(), Value) << Assignment;
  }
  // Other fields take 1 and 0 as text.
  samplereport::SetDetailFields(*M, {"ReportHeaderType=1", "Sex=0"});
  EXPECT_EQ(M->TblRptDetail_ReportHeaderType->AsInteger(), 1);
  EXPECT_EQ(M->TblRptDetail_Sex->AsString(), "0");
}

TEST_F(DetailFields, AnUnknownFieldOrAMissingEqualsSignLeavesTheRowAsItWas)
{
  struct TCase
  {
    std::vector<std::string> Fields;
    std::string Error;
  };
  // Each case starts with a valid assignment, so a header type of 4 instead of 0 afterwards would
  // reveal a half-applied list.
  const TCase Cases[] = {
      {{"ReportHeaderType=4", "NoSuchField=1"}, "The Detail row has no field NoSuchField"},
      {{"ReportHeaderType=4", "Remarks"}, "\"Remarks\" is no Field=Value"},
      {{"ReportHeaderType=4", "=4"}, "\"=4\" is no Field=Value"},
  };
  for (const TCase& C : Cases) {
    try {
      samplereport::SetDetailFields(*M, C.Fields);
      ADD_FAILURE() << C.Error;
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), C.Error);
    }
    EXPECT_EQ(M->TblRptDetail_->State(), dsBrowse);
    EXPECT_EQ(M->TblRptDetail_ReportHeaderType->AsInteger(), 0) << C.Error;
  }
  // Only the failure and the unchanged value are checked here, not the wording of the conversion
  // error.
  EXPECT_ANY_THROW(samplereport::SetDetailFields(*M, {"FullCombinedName=maybe"}));
  EXPECT_FALSE(M->TblRptDetail_FullCombinedName->AsBoolean());
}

} // namespace
