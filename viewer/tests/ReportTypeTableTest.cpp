// The table of report types: the lead slot rules, the count of lead pages, and the check of the names it gives when
// the module is built.

#include "dmRptTable.h"
#include "dmRptTableTypes.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using rpt::TSlotPurpose;

// Case tables below take the record by reference, so a missing one has to stop the test here. The
// exception carries the type's number and ends the running test, where a null pointer would be
// dereferenced instead.
const rpt::TReportTypeInfo& TypeOf(TReportType Type)
{
  const rpt::TReportTypeInfo* Info = rpt::FindReportType(Type);
  if (Info == nullptr)
    throw std::logic_error("no record of type " + std::to_string(Type));
  return *Info;
}

TEST(ReportTypeTable, TypeNamesAreTheirTextsAfterRt)
{
// The # operator turns the enumerator's own spelling into the expected text, so a row can't pair a
// value with another value's name: NAMED_TYPE(rtCompareReport) becomes {rtCompareReport,
// "rtCompareReport"}.
#define NAMED_TYPE(Type)                                                                                               \
  {                                                                                                                    \
    Type, #Type                                                                                                        \
  }
  const std::vector<std::pair<TReportType, std::string>> Cases{NAMED_TYPE(rtUnknown),
                                                               NAMED_TYPE(rtPageForEveryLead),
                                                               NAMED_TYPE(rtUpTo13LeadOnSinglePage),
                                                               NAMED_TYPE(rt3LeadsInOnePage),
                                                               NAMED_TYPE(rt2LeadsInOnePage),
                                                               NAMED_TYPE(rt8LeadsInPage),
                                                               NAMED_TYPE(rt5LeadsInPage),
                                                               NAMED_TYPE(rt9LeadsInPage),
                                                               NAMED_TYPE(rtSingleLeadReport),
                                                               NAMED_TYPE(rtCompareReport),
                                                               NAMED_TYPE(rtSticker13LeadReport),
                                                               NAMED_TYPE(rtStickerDetailsReport),
                                                               NAMED_TYPE(rtOneMultiCurvesPage),
                                                               NAMED_TYPE(rtTwelveLeadsOnOneBoard)};
#undef NAMED_TYPE
  // ReportTypeToStr leaves off the "rt" of the enumerator, for example "CompareReport" for
  // rtCompareReport, so the prefix is put back before the two are compared.
  for (const auto& [Type, Name] : Cases)
    EXPECT_EQ("rt" + ReportTypeToStr(static_cast<uint32_t>(Type)), Name);
}

TEST(ReportTypeTable, EveryNamedTypeHasOneRecordAndOthersNone)
{
  std::set<int32_t> Seen;
  for (const rpt::TReportTypeInfo& T : rpt::ReportTypes()) {
    // insert() reports false in second when the type is already in the set, so two records of one
    // type fail here with the number of that type.
    EXPECT_TRUE(Seen.insert(T.Type).second) << T.Type;
    // A record whose type converts to nothing but its own digits fails, which holds the table to
    // types that have a text.
    EXPECT_NE(ReportTypeToStr(static_cast<uint32_t>(T.Type)), std::to_string(T.Type));
  }
  EXPECT_EQ(Seen.size(), 13u);
  // Values without a record, a negative one included, have to give a null pointer. TypeOf relies
  // on that answer to detect them.
  for (const int32_t Unnamed : {0, 3, 4, 14, 17, -1})
    EXPECT_EQ(rpt::FindReportType(Unnamed), nullptr) << Unnamed;
}

TEST(ReportTypeTable, LeadSlotsFollowTheRuleOfTheType)
{
  // In stays empty for types whose rule needs only the position. The rows fill ChannelNo for
  // rtOneMultiCurvesPage and Divisor for rtTwelveLeadsOnOneBoard.
  struct TCase
  {
    TReportType Type;
    int32_t Position;
    TSlotPurpose Purpose;
    rpt::TSlotInputs In;
    int32_t Slot;
  };
  // Slot 0 means that the position has no lead. On rtUpTo13LeadOnSinglePage the lead table of
  // position 1 is slot 13 and position 13 is slot 12, yet the name at position 3 is slot 5, so the
  // purpose matters as well as the position. With a Divisor of 6 the twelve-lead board starts
  // again at position 7: positions 1 and 7 both give 1, 12 gives 6 and 13 gives 0. A Divisor of 0
  // must give 0 and not divide.
  const TCase Cases[] = {
      {rtPageForEveryLead, 1, TSlotPurpose::LeadTable, {}, 1},
      {rtPageForEveryLead, 20, TSlotPurpose::Series, {}, 1},
      {rtSingleLeadReport, 0, TSlotPurpose::LeadTable, {}, 0},
      {rtUpTo13LeadOnSinglePage, 1, TSlotPurpose::LeadTable, {}, 13},
      {rtUpTo13LeadOnSinglePage, 2, TSlotPurpose::Graph, {}, 1},
      {rtUpTo13LeadOnSinglePage, 3, TSlotPurpose::LeadName, {}, 5},
      {rtUpTo13LeadOnSinglePage, 13, TSlotPurpose::LeadTable, {}, 12},
      {rtUpTo13LeadOnSinglePage, 14, TSlotPurpose::LeadTable, {}, 0},
      {rtSticker13LeadReport, 14, TSlotPurpose::LeadTable, {}, 13},
      {rt3LeadsInOnePage, 3, TSlotPurpose::LeadTable, {}, 3},
      {rt3LeadsInOnePage, 4, TSlotPurpose::LeadTable, {}, 0},
      {rt9LeadsInPage, 9, TSlotPurpose::Series, {}, 9},
      {rtCompareReport, 2, TSlotPurpose::Series, {}, 2},
      {rtCompareReport, 3, TSlotPurpose::Series, {}, 0},
      {rtOneMultiCurvesPage, 20, TSlotPurpose::LeadTable, {.ChannelNo = 2}, 2},
      {rtOneMultiCurvesPage, 16, TSlotPurpose::Series, {.ChannelNo = 2}, 2},
      {rtOneMultiCurvesPage, 17, TSlotPurpose::Series, {.ChannelNo = 2}, 0},
      {rtOneMultiCurvesPage, 13, TSlotPurpose::Graph, {.ChannelNo = 2}, 1},
      {rtOneMultiCurvesPage, 14, TSlotPurpose::LeadName, {.ChannelNo = 2}, 0},
      {rtTwelveLeadsOnOneBoard, 1, TSlotPurpose::LeadTable, {.Divisor = 6}, 1},
      {rtTwelveLeadsOnOneBoard, 7, TSlotPurpose::LeadTable, {.Divisor = 6}, 1},
      {rtTwelveLeadsOnOneBoard, 12, TSlotPurpose::LeadTable, {.Divisor = 6}, 6},
      {rtTwelveLeadsOnOneBoard, 13, TSlotPurpose::LeadTable, {.Divisor = 6}, 0},
      {rtTwelveLeadsOnOneBoard, 1, TSlotPurpose::LeadTable, {.Divisor = 0}, 0},
      {rtStickerDetailsReport, 1, TSlotPurpose::LeadTable, {}, 0},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(rpt::LeadSlot(TypeOf(C.Type), C.Position, C.Purpose, C.In), C.Slot)
        << ReportTypeToStr(static_cast<uint32_t>(C.Type)) << " position " << C.Position << " purpose "
        << static_cast<int>(C.Purpose);
}

TEST(ReportTypeTable, LeadPagesFollowTheRuleOfTheType)
{
  struct TCase
  {
    TReportType Type;
    int32_t LeadRows, ChannelsPerRecord, Pages;
  };
  // Only some types look at the channels: rtSingleLeadReport with 3 rows and 2 channels still has
  // 3 pages. For rtOneMultiCurvesPage 6 rows at 2 channels make 3 pages, 1 row at 2 channels still
  // needs 1 page although whole division gives 0, and a channel count of 0 or -1 means a single
  // page.
  const TCase Cases[] = {
      {rtPageForEveryLead, 5, 0, 5},   {rtSingleLeadReport, 3, 2, 3},    {rtUpTo13LeadOnSinglePage, 13, 0, 1},
      {rtCompareReport, 2, 0, 1},      {rtOneMultiCurvesPage, 6, 0, 1},  {rtOneMultiCurvesPage, 6, 2, 3},
      {rtOneMultiCurvesPage, 1, 2, 1}, {rtOneMultiCurvesPage, 6, -1, 1}, {rtTwelveLeadsOnOneBoard, 12, 0, 2}};
  for (const TCase& C : Cases)
    EXPECT_EQ(rpt::LeadPageCount(TypeOf(C.Type), C.LeadRows, C.ChannelsPerRecord), C.Pages)
        << ReportTypeToStr(static_cast<uint32_t>(C.Type)) << " " << C.LeadRows << " rows " << C.ChannelsPerRecord;
}

TEST(ReportTypeTable, AMisspeltNameInTheTableIsAnErrorWhenTheModuleIsBuilt)
{
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  // The untouched table has to pass first. After that, an error in the loop below can only come
  // from the one name that the case replaced.
  EXPECT_NO_THROW(rpt::CheckReportTypes(*M, rpt::ReportTypes()));
  struct TCase
  {
    TReportType Type;
    // A pointer to member lets each row pick which text of the record is spoiled, so one loop
    // serves the graph, ruler and template names.
    const char* rpt::TReportTypeInfo::*Member;
    const char* Misspelt;
    const char* Message;
  };
  // The messages show how the looked-up name is built. The prefix "PGraph13x_" gets a number and
  // fails at its first name, "PGraph13x_1", and "LeadReprt_" gets "MM_VGraph" after it, while
  // "P12iGraph" and "rptCompare" are looked up as they stand.
  const TCase Cases[] = {
      {rtUpTo13LeadOnSinglePage, &rpt::TReportTypeInfo::GraphPrefix, "PGraph13x_",
       "The report type UpTo13LeadOnSinglePage names the graph \"PGraph13x_1\", which is not in the templates"},
      {rtTwelveLeadsOnOneBoard, &rpt::TReportTypeInfo::GraphPrefix, "P12iGraph",
       "The report type TwelveLeadsOnOneBoard names the graph \"P12iGraph\", which is not in the templates"},
      {rtSingleLeadReport, &rpt::TReportTypeInfo::Rulers, "LeadReprt_",
       "The report type SingleLeadReport names the ruler \"LeadReprt_MM_VGraph\", which is not in the templates"},
      {rtCompareReport, &rpt::TReportTypeInfo::Template, "rptCompare",
       "The report type CompareReport names the template \"rptCompare\", which is not in the templates"},
  };
  for (const TCase& C : Cases) {
    // Each case spoils its own copy, so the shared table stays intact and no earlier wrong name
    // can raise the error first.
    std::vector<rpt::TReportTypeInfo> Types(rpt::ReportTypes().begin(), rpt::ReportTypes().end());
    for (rpt::TReportTypeInfo& T : Types)
      if (T.Type == C.Type)
        T.*C.Member = C.Misspelt;
    try {
      rpt::CheckReportTypes(*M, Types);
      // Reached only when the check throws nothing. The try block is used in place of EXPECT_THROW
      // because the text of the error is compared too.
      ADD_FAILURE() << C.Message;
    } catch (const EComponentError& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
  }
}

} // namespace
