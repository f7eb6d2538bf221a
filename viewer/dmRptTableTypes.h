#pragma once
// The report types of the run: one record per type with its template, print path, wrapping, hiding of empty leads,
// count of lead pages, graphs, rulers and lead slot rule. Adding or checking a type is one row of ReportTypes().
//
// The module checks the table when it is built (CheckReportTypes): a template, graph or ruler that the table names
// and no template has raises EComponentError, as a missing handler does.

#include "utTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TComponent;

// The page-layout numbers (Detail ReportType); each name is "rt" + the text ReportTypeToStr gives.
enum TReportType : int32_t
{
  rtUnknown = 0,
  rtPageForEveryLead = 1,
  rtUpTo13LeadOnSinglePage = 2,
  rt3LeadsInOnePage = 5,
  rt2LeadsInOnePage = 6,
  rt8LeadsInPage = 7,
  rt5LeadsInPage = 8,
  rt9LeadsInPage = 9,
  rtSingleLeadReport = 10,
  rtCompareReport = 11,
  rtSticker13LeadReport = 12,
  rtStickerDetailsReport = 13,
  rtOneMultiCurvesPage = 15,
  rtTwelveLeadsOnOneBoard = 16
};

namespace rpt {

// The road a type's run takes to its pages.
enum class TRunPath : uint8_t
{
  Standard,
  Comparison,
  MultiCurve,
  TwelveLeadBoard
};

// The wrapping the graph set-up of a run gets.
enum class TWrapping : uint8_t
{
  Off,
  On,
  UnlessCentred, // not Detail CentralizeFirst_Comp
  PerGraph       // the comparison run: each ECG by its own centring field
};

// How many ECG pages a run counts (FNumOfLeadPages).
enum class TLeadPages : uint8_t
{
  One,
  Two,
  PerLeadRow,   // one a Leads row
  PerRecordRows // Leads rows div Detail ChanelCountPerRec, 1 when that is below 1
};

// Which lead slot a Leads row goes to.
enum class TSlotRule : uint8_t
{
  NoSlots,
  FirstSlot,         // every row into slot 1
  InOrder,           // positions 1 .. SlotCount to themselves
  ThirteenLead,      // positions 1 .. 13 in the 13-lead page's order
  ThirteenLeadCycle, // every position in the 13-lead page's order, again after 13
  ByChannel,         // the row's ChanelNo
  DivisorCycle       // positions 1 .. 12 cycle over the run's Divisor slots
};

// What MapLeadSlot maps a position to.
enum class TSlotPurpose : uint8_t
{
  LeadTable,
  Series,
  Graph,
  LeadName
};

struct TReportTypeInfo
{
  TReportType Type;
  const char* Template; // "" for a type the viewer does not run
  TRunPath Path;
  TWrapping Wrapping;
  bool HideEmptyLeads;
  TLeadPages LeadPages;
  const char* GraphPrefix; // graphs GraphPrefix1 .. GraphPrefixN, or the one graph GraphPrefix when GraphCount is 0
  int32_t GraphCount;
  const char* Rulers; // rulers <Rulers>MM_VGraph, <Rulers>Sec_VGraph, <Rulers>MV_VGraph set up for the run; "" none
  TSlotRule Slots;
  int32_t SlotCount; // of InOrder
};

// Every report type that has a name, in the order of their numbers.
std::span<const TReportTypeInfo> ReportTypes();
// The record of ReportType, or nullptr.
const TReportTypeInfo* FindReportType(int32_t ReportType);
// The names of the graphs of Info, in layout order.
std::vector<std::string> GraphNames(const TReportTypeInfo& Info);

// The inputs of a slot rule besides the position.
struct TSlotInputs
{
  int32_t ChannelNo = 0; // Leads ChanelNo of the row
  int32_t Divisor = 0;   // the run's Divisor
};
// The slot (1 .. 13, 0 for none) of the Position-th Leads row by Info's rule.
int32_t LeadSlot(const TReportTypeInfo& Info, int32_t Position, TSlotPurpose Purpose, const TSlotInputs& In);
// The ECG pages of a run by Info's rule.
int32_t LeadPageCount(const TReportTypeInfo& Info, int32_t LeadRows, int32_t ChannelsPerRecord);

// Whether the graph set-up of a standard run of Info wraps, Centred being Detail CentralizeFirst_Comp.
bool StandardRunWraps(const TReportTypeInfo& Info, bool Centred);

// What the recording's monitor (the run's MonitorCode) changes in the page of one lead a page (type 1): the run's X
// axis reference (inches) and row space (pixels), and the first series' top offset (millimetres).
struct TMonitorLayout
{
  bool ReferenceValueXSet = false;
  float ReferenceValueX = 0;
  bool RowSpaceSet = false;
  int32_t RowSpace = 0;
  double Series1TopOffsetMM = 0; // 0: unchanged
};
TMonitorLayout MonitorLayout(int32_t ReportType, int32_t MonitorCode);

// EComponentError when a template, graph or ruler that Types name is none of Module's components of its class.
void CheckReportTypes(const TComponent& Module, std::span<const TReportTypeInfo> Types);

} // namespace rpt
