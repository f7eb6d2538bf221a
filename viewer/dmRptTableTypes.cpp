// The report types of the run, one record per type.

#include "dmRptTableTypes.h"

#include "ppPGraph.h"
#include "ppVGraph.h"

#include "classes/Component.h"
#include "report/ppReport.h"

#include <algorithm>

namespace rpt {

namespace {

using enum TRunPath;
using enum TWrapping;
using enum TLeadPages;
using enum TSlotRule;

// clang-format off
constexpr TReportTypeInfo Types[] = {
//  type                      template                       path             wrapping       hide   lead pages     graphs                    rulers         slots
    {rtPageForEveryLead,       "rpt1LeadPerPage_",            Standard,        On,            false, PerLeadRow,    "PGraphPrePost", 0,       "",            FirstSlot, 0},
    {rtUpTo13LeadOnSinglePage, "rpt13LeadReport_",            Standard,        Off,           true,  One,           "PGraph13_", 13,          "",            ThirteenLead, 13},
    {rt3LeadsInOnePage,        "rpt3LeadReport_",             Standard,        Off,           false, One,           "PGraph3_", 3,            "",            InOrder, 3},
    {rt2LeadsInOnePage,        "rpt2LeadReport_",             Standard,        On,            false, One,           "PGraph2_", 2,            "",            InOrder, 2},
    {rt8LeadsInPage,           "rpt8LeadReport_",             Standard,        Off,           false, One,           "PGraph8_", 8,            "",            InOrder, 8},
    {rt5LeadsInPage,           "rpt5LeadReport_",             Standard,        Off,           false, One,           "PGraph5_", 5,            "",            InOrder, 5},
    {rt9LeadsInPage,           "rpt9LeadReport_",             Standard,        Off,           false, One,           "PGraph9_", 9,            "",            InOrder, 9},
    {rtSingleLeadReport,       "rptLeadReport_",              Standard,        UnlessCentred, false, PerLeadRow,    "PGraph_LeadReport", 0,   "LeadReport_", FirstSlot, 0},
    {rtCompareReport,          "rptCompare_",                 Comparison,      PerGraph,      false, One,           "PGraph_Comp2_", 2,       "Compare_",    InOrder, 2},
    {rtSticker13LeadReport,    "",                            Standard,        Off,           false, One,           "", 0,                    "",            ThirteenLeadCycle, 13},
    {rtStickerDetailsReport,   "",                            Standard,        Off,           false, One,           "", 0,                    "",            NoSlots, 0},
    {rtOneMultiCurvesPage,     "rpt1LeadPerMultiCurvesPage_", MultiCurve,      On,            false, PerRecordRows, "PGraphMultiCurve", 0,    "",            ByChannel, 0},
    {rtTwelveLeadsOnOneBoard,  "rptP12i_",                    TwelveLeadBoard, Off,           false, Two,           "P12iGraph_1", 0,         "",            DivisorCycle, 0},
};
// clang-format on

// The 13-lead page's slots of positions 1 .. 13: the rhythm strip first, then the leads by columns.
constexpr int32_t ThirteenLeadSlots[] = {13, 1, 5, 9, 2, 6, 10, 3, 7, 11, 4, 8, 12};

// Both ends count, so a Last of 0 refuses every position.
bool Within(int32_t Position, int32_t Last) { return Position >= 1 && Position <= Last; }

} // namespace

std::span<const TReportTypeInfo> ReportTypes() { return Types; }

// Compares the plain number with each record's Type, so a number without a record, such as 0, 4 or
// 14, ends in nullptr. A pointer that is returned refers into the constant table and stays valid
// for the whole run.
const TReportTypeInfo* FindReportType(int32_t ReportType)
{
  for (const TReportTypeInfo& T : Types)
    if (T.Type == ReportType)
      return &T;
  return nullptr;
}

std::vector<std::string> GraphNames(const TReportTypeInfo& Info)
{
  // This test has to come before the one on GraphCount. The sticker types have an empty prefix and
  // a count of 0, and would otherwise give one empty name, which CheckReportTypes would then look
  // up.
  if (*Info.GraphPrefix == '\0')
    return {};
  // With a count of 0 the prefix is already the full name, so the 1 that ends "P12iGraph_1" is
  // part of the text and not a counter.
  if (Info.GraphCount == 0)
    return {Info.GraphPrefix};
  std::vector<std::string> Names;
  // Numbers start at 1: "PGraph3_" with a count of 3 gives PGraph3_1, PGraph3_2 and PGraph3_3.
  for (int32_t I = 1; I <= Info.GraphCount; ++I)
    Names.push_back(Info.GraphPrefix + std::to_string(I));
  return Names;
}

// Position counts from 1, and a result of 0 means that the row gets no slot. Purpose and
// In.ChannelNo matter to ByChannel alone, and In.Divisor to DivisorCycle alone; the other rules
// work from the position and the record.
int32_t LeadSlot(const TReportTypeInfo& Info, int32_t Position, TSlotPurpose Purpose, const TSlotInputs& In)
{
  switch (Info.Slots) {
  case FirstSlot:
    // One lead a page: every row is a page of the first lead table (a long lead divided into more than 13 pages
    // keeps them all).
    return Position >= 1 ? 1 : 0;
  // With a SlotCount of 3, position 3 goes to slot 3 and position 4 to none.
  case InOrder:
    return Within(Position, Info.SlotCount) ? Position : 0;
  // The range test also guards the array index. Position 1 gives slot 13, position 2 slot 1 and
  // position 5 slot 2. The limit is the length of ThirteenLeadSlots, not the record's SlotCount,
  // so the two must change together.
  case ThirteenLead:
    return Within(Position, 13) ? ThirteenLeadSlots[Position - 1] : 0;
  // Has no upper limit, because the remainder brings the index back into the array: position 14
  // gives index 0 and slot 13 again, position 15 gives slot 1.
  case ThirteenLeadCycle:
    return Position >= 1 ? ThirteenLeadSlots[(Position - 1) % 13] : 0;
  // The lead table takes the row's channel number whatever the position. A series does so for
  // positions 1 to 16 only. Graphs and lead names use slot 1 for positions 1 to 13, as this type
  // has a single graph.
  case ByChannel:
    if (Purpose == TSlotPurpose::LeadTable)
      return In.ChannelNo;
    if (Purpose == TSlotPurpose::Series)
      return Within(Position, 16) ? In.ChannelNo : 0;
    return Within(Position, 13) ? 1 : 0;
  // The divisor is tested first, so the remainder is never taken by zero. With a Divisor of 3,
  // positions 1, 2, 3 and 4 give slots 1, 2, 3 and 1.
  case DivisorCycle:
    // The board holds twelve leads; further rows have no place on it.
    return In.Divisor > 0 && Within(Position, 12) ? (Position - 1) % In.Divisor + 1 : 0;
  case NoSlots:
    break;
  }
  return 0;
}

// PerLeadRow passes the row count on unchanged, so a run without rows counts 0 pages; the other
// rules give at least 1.
int32_t LeadPageCount(const TReportTypeInfo& Info, int32_t LeadRows, int32_t ChannelsPerRecord)
{
  switch (Info.LeadPages) {
  case PerLeadRow:
    return LeadRows;
  // The division drops the remainder: 12 rows at 3 a record are 4 pages, and 13 rows are still 4.
  // With 2 rows at 3 the quotient is 0, which max raises to 1.
  case PerRecordRows:
    // Pages of ChanelCountPerRec rows each; a count below 1 puts every row on one page, and a page there is.
    return ChannelsPerRecord >= 1 ? std::max(1, LeadRows / ChannelsPerRecord) : 1;
  case Two:
    return 2;
  case One:
    break;
  }
  return 1;
}

// Centred counts only for UnlessCentred; a type that is On wraps even when centred. PerGraph gives
// false here, since the comparison run decides for each ECG by itself.
bool StandardRunWraps(const TReportTypeInfo& Info, bool Centred)
{
  return Info.Wrapping == On || (Info.Wrapping == UnlessCentred && !Centred);
}

TMonitorLayout MonitorLayout(int32_t ReportType, int32_t MonitorCode)
{
  // Starts with both Set flags false and an offset of 0, which means no change. Every other report
  // type, and every monitor code without a case below, gets this layout back.
  TMonitorLayout L;
  if (ReportType != rtPageForEveryLead)
    return L;
  switch (MonitorCode) {
  case 1:
  case 10:
  case 14:
    L.ReferenceValueXSet = true;
    L.ReferenceValueX = 0.23F;
    L.Series1TopOffsetMM = 5.0;
    break;
  // Sets the row space as well, but leaves the first series' top offset at 0, so that stays
  // unchanged.
  case 23:
    L.ReferenceValueXSet = true;
    L.ReferenceValueX = 0.25F;
    L.RowSpaceSet = true;
    L.RowSpace = 50;
    break;
  default:
    break;
  }
  return L;
}

// Looks up each name the table holds and throws at the first that fails, so later rows are not
// checked after an error. Empty template and ruler texts are skipped, and GraphNames gives no
// names for an empty prefix.
void CheckReportTypes(const TComponent& Module, std::span<const TReportTypeInfo> Table)
{
  // A component of the right name but another class fails just like a missing one, while a
  // descendant of Class passes. The null test must stay first, since InheritsFrom is called
  // through the pointer.
  const auto Need = [&](const TReportTypeInfo& T, const std::string& Name, TClass Class, const char* What) {
    const TComponent* C = Module.FindComponent(Name);
    if (C == nullptr || !C->InheritsFrom(Class))
      throw EComponentError("The report type " + ReportTypeToStr(static_cast<uint32_t>(T.Type)) + " names the " + What +
                            " \"" + Name + "\", which is not in the templates");
  };
  for (const TReportTypeInfo& T : Table) {
    if (*T.Template != '\0')
      Need(T, T.Template, TppReport::ClassInfo(), "template");
    for (const std::string& Graph : GraphNames(T))
      Need(T, Graph, TppPGraph::ClassInfo(), "graph");
    // One prefix stands for three rulers: "Compare_" requires Compare_MM_VGraph,
    // Compare_Sec_VGraph and Compare_MV_VGraph, and each of them must exist.
    if (*T.Rulers != '\0')
      for (const char* Ruler : {"MM_VGraph", "Sec_VGraph", "MV_VGraph"})
        Need(T, T.Rulers + std::string(Ruler), TppVGraph::ClassInfo(), "ruler");
  }
}

} // namespace rpt
