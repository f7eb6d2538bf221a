// The run of a loaded report: the template by report type, the per-type settings, the shared header, summary and
// footer bands, and the engine's device settings.

#include "dmRptTable.h"
#include "dmRptTableTypes.h"

#include "dmStrings.h"
#include "ppVGraph.h"
#include "utExceptions.h"
#include "utFinally.h"
#include "utPSeriesDB.h"

#include "report/ppCtrls.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// Home donors of the shared bands: when FullCombinedName is false, and when it is true ("" for none).
struct TBandHome
{
  // The band's component name, resolved with Find at each reset; a band the module does not have
  // is skipped.
  const char* Band;
  const char* Home;
  const char* CombinedHome;
};

// Every band that AttachSharedBands or AttachCompareHeader moves in needs a row here, or
// ResetSharedBands would leave it in the template it last served. For example, HeaderBandCommon
// goes home to rptCommon_ when FullCombinedName is false and is detached when it is true.
constexpr TBandHome BandHomes[] = {
    {"CommonHeader_", "", ""},
    {"CondensedHeader", "", ""},
    {"FooterBandCommon", "", ""},
    {"FooterBand_LeadReport_", "", ""},
    {"SummaryCondensed", "", ""},
    {"ExpandingSummaryBand_", "", ""},
    {"HeaderBandCommon", "rptCommon_", ""},
    {"SummaryBandCommon", "rptCommon_", ""},
    {"FooterBandCommon_", "rptCommon_", ""},
    {"HeaderBandCommon4", "rptCommon4", ""},
    {"HeaderBandCommonDorvesh", "rptCommonDorvesh", ""},
    {"HeaderBandCommon_Combined", "", "rptCommon_Combined"},
    {"FooterBandCommon_Combined", "", "rptCommon_Combined"},
    {"SummaryBandCommon_Combined", "", "rptCommon_Combined"}, // rptCommon4_Combined with ARefECG
    {"HeaderBandCommon4Combined", "", "rptCommon4_Combined"},
    {"HeaderBandCommonDorvesh_Combined", "", "rptCommonDorvesh_Combined"},
    {"HeaderBand_Comm2", "rptCommon2", "rptCommon2"},
    {"SummaryBandRef", "rptCommon2", "rptCommon2"},
    {"HeaderBandCommon3", "rptCommon3", "rptCommon3"},
    // Not in the homes the runs were designed with; without one it would stay in the last template it served.
    {"ppCommonClinicalNotesSummary", "rptCommonClinicalNotes", "rptCommonClinicalNotes"},
};

} // namespace

void TdtmRptTable::RunReport(TReportAttributes& RepAttr)
{
  // A set OnReportRun takes the whole run over, and InitReport is then not called from here.
  // Without it the run has no text file name and no device callback and is no export.
  if (OnReportRun)
    OnReportRun(*this, RepAttr);
  else
    InitReport(RepAttr.PrinterName, "", nullptr, false, &RepAttr);
}

void TdtmRptTable::RunLog(const std::string& Text) const
{
  // Outside a run there are no attributes to log through, and the text is dropped.
  if (FRunAttr != nullptr)
    FRunAttr->WriteToLogFile(Text);
}

TppReport* TdtmRptTable::InitReport(const std::string& PrinterName, const std::string& TextFileName,
                                    const TDeviceCallback& DeviceCallback, bool ExportRun, TReportAttributes* RepAttr)
{
  // Declared outside the try so that the handler can name the type; it is still 0 if the failure
  // comes before the field is read.
  int32_t ReportType = 0;
  // The run's attributes are the log's while it lasts.
  struct TRunScope
  {
    // Current refers to the member FRunAttr itself and Outer holds its value on entry, so a run
    // started within another hands the log back to the outer one. The object stands outside the
    // try, so the attributes are still set while the handler adds its context.
    const TReportAttributes*& Current;
    const TReportAttributes* Outer;
    ~TRunScope() { Current = Outer; }
  } Scope{FRunAttr, FRunAttr};
  try {
    // The pointer is checked before it is stored for the log and dereferenced below.
    CheckRepAttr(RepAttr, "TdtmRptTable.InitReport");
    FRunAttr = RepAttr;
    ReportType = TblRptDetail_ReportType->AsInteger();
    // The tests below stop at the first that fails: an unknown type, a type with an empty template
    // name, or a template the module does not hold. RunTemplate relies on them when it
    // dereferences the type without a check.
    const rpt::TReportTypeInfo* Type = rpt::FindReportType(ReportType);
    // A type without a template stops before the leads are divided, so that the loaded report stays as it was.
    if (Type == nullptr || *Type->Template == '\0' || Find<TppReport>(Type->Template) == nullptr)
      dtmStrings->expReportTypeNotSupported->RaiseException(OrvanReportException::Class());
    // The module's data curves (of the Leads table and of each lead table) show nothing in the run: they would read
    // every lead the run passes over. Each reads the lead its table rests on when the run is over.
    std::vector<TDbVCurve*> LeadCurves = {DBVCurveDivider, Find<TDbVCurve>("DBVCurveLead")};
    // Slots count from 1, giving the names DBVCurve1, DBVCurve2 and so on up to LeadSlotCount.
    // Names that are not found enter as null and are erased before the locking.
    for (int32_t Slot = 1; Slot <= LeadSlotCount; ++Slot)
      LeadCurves.push_back(Find<TDbVCurve>("DBVCurve" + std::to_string(Slot)));
    std::erase(LeadCurves, nullptr);
    for (TDbVCurve* C : LeadCurves)
      C->LockPaint();
    return RunFinally(
        [&] {
          // The leads are divided and the bands sent home before RunTemplate, which counts the
          // lead records for its pages and attaches bands.
          DivideLeads(*RepAttr);
          const int32_t HeaderType = TblRptDetail_ReportHeaderType->AsInteger();
          // The last run sent the bands home under its own FullCombinedName. This report may have
          // another value, so the homes are worked out again before a band is attached.
          ResetSharedBands();
          SetupRulers(Find<TppVGraph>("Common_MM_VGraph"), Find<TppVGraph>("Common_Sec_VGraph"),
                      Find<TppVGraph>("Common_MV_VGraph"));
          // The combined footer's rulers show the report's paper speed and gain as well.
          SetupRulers(Find<TppVGraph>("ppVGraph4"), Find<TppVGraph>("ppVGraph5"), Find<TppVGraph>("ppVGraph6"));
          ShowSecondChannelMarks();
          return RunTemplate(ReportType, HeaderType, PrinterName, TextFileName, DeviceCallback, ExportRun, *RepAttr);
        },
        [&] {
          for (TDbVCurve* C : LeadCurves)
            C->UnLockPaint(false, 0);
        });
  } catch (Exception& E) {
    AddExceptionContext(E, "TdtmRptTable.InitReport(" + ReportTypeToStr(static_cast<uint32_t>(ReportType)) + ")", true);
    throw;
  }
}

TppReport* TdtmRptTable::RunTemplate(int32_t ReportType, int32_t HeaderType, const std::string& PrinterName,
                                     const std::string& TextFileName, const TDeviceCallback& DeviceCallback,
                                     bool ExportRun, TReportAttributes& RepAttr)
{
  // InitReport has already refused types without a template, so this dereference and the Need
  // below find their objects when called from there.
  const rpt::TReportTypeInfo& Type = *rpt::FindReportType(ReportType);
  TppReport* Report = &Need<TppReport>(Type.Template);
  const TPGraphsDaynamicArray Graphs = GetReportGraphs(ReportType);
  TPDBLineYSeries& Series1 = *SlotSeries[0];
  TPDBLineYSeries& Series2 = *SlotSeries[1];
  // Set before the paths part, so that each of them finds a page count; RunComparison replaces it
  // with its own.
  FNumOfLeadPages = rpt::LeadPageCount(Type, TblRptLeads_->RecordCount(), TblRptDetail_ChanelCountPerRec->AsInteger());

  // Three paths return from within the switch. Only Standard leaves it and goes on to the type
  // rulers and the monitor layout.
  switch (Type.Path) {
  case rpt::TRunPath::Comparison:
    return RunComparison(Report, Graphs, TextFileName, DeviceCallback, PrinterName, RepAttr);
  case rpt::TRunPath::TwelveLeadBoard:
    return RunTwelveLeadBoard(Report, Graphs, DeviceCallback, ExportRun, RepAttr, HeaderType, TextFileName,
                              PrinterName);
  case rpt::TRunPath::MultiCurve:
    return RunFinally(
        [&] {
          // Both series draw in the same run, with top offsets 7.0 - 2.0 = 5 mm apart. They belong
          // to the module and serve other report types too, so the values must not outlast this
          // run.
          Series1.TopOffsetMM = 2.0;
          Series2.TopOffsetMM = 7.0;
          Series1.RowSpaceMM = -5;
          return PrintReportEx(Graphs, DeviceCallback, ExportRun, rpt::ColourOn, RepAttr, ReportType, HeaderType,
                               rpt::ShowAllLeadSlots, TextFileName, PrinterName, Report,
                               TblRptDetail_IsoelectricLinePosition, rpt::WrappingOn, {&Series1, &Series2});
        },
        [&] {
          // The series go back to 0, not to a remembered value: 0 is their resting state between
          // runs.
          Series1.TopOffsetMM = 0;
          Series2.TopOffsetMM = 0;
          Series1.RowSpaceMM = 0;
        });
  case rpt::TRunPath::Standard:
    break;
  }

  const bool Wrapping = rpt::StandardRunWraps(Type, TblRptDetail_CentralizeFirst_Comp->AsBoolean());
  SetupTypeRulers(Type);

  // Type 1 by monitor: the attribute values belong to this run; the series offset is set back afterwards.
  const rpt::TMonitorLayout Monitor = rpt::MonitorLayout(ReportType, RepAttr.MonitorCode);
  // The separate flag tells a value to apply from none at all, so a layout can also set 0. Without
  // the flag the caller's attribute stays.
  if (Monitor.ReferenceValueXSet)
    RepAttr.ReferenceValueX = Monitor.ReferenceValueX;
  if (Monitor.RowSpaceSet)
    RepAttr.RowSpace = Monitor.RowSpace;
  // An offset of 0 means that the monitor asks for none; the series is then neither changed nor
  // set back.
  const bool Series1Offset = Monitor.Series1TopOffsetMM != 0;
  return RunFinally(
      [&] {
        if (Series1Offset)
          Series1.TopOffsetMM = Monitor.Series1TopOffsetMM;
        return PrintStandardReport(Graphs, DeviceCallback, ExportRun, RepAttr, ReportType, HeaderType,
                                   Type.HideEmptyLeads, TextFileName, PrinterName, Report,
                                   TblRptDetail_IsoelectricLinePosition, Wrapping);
      },
      [&] {
        if (Series1Offset)
          Series1.TopOffsetMM = 0;
      });
}

// The comparison does not pass through PrintReportEx, because its two graphs differ in centring
// and wrapping while that method takes one setting for all. It repeats the order of steps needed
// here: header, preparation, distribution, graph set-up, series, print.
TppReport* TdtmRptTable::RunComparison(TppReport* Report, const TPGraphsDaynamicArray& Graphs,
                                       const std::string& TextFileName, const TDeviceCallback& DeviceCallback,
                                       const std::string& PrinterName, TReportAttributes& RepAttr)
{
  // Centring and wrapping exclude each other: an ECG that is centred is not wrapped. Each of the
  // two has its own field, so one may be centred while the other wraps.
  const bool Wrapping1 = !TblRptDetail_CentralizeFirst_Comp->AsBoolean();
  const bool Wrapping2 = !TblRptDetail_CentralizeSecond_Comp->AsBoolean();
  const rpt::TReportTypeInfo& Type = *rpt::FindReportType(rtCompareReport);
  // No lead or channel count of the loaded tables enters this page count; both are passed as 0.
  FNumOfLeadPages = rpt::LeadPageCount(Type, 0, 0);
  AttachCompareHeader(Report);
  PrepareReportRun(Report, PrinterName, RepAttr);
  DistributeCurves(true, Wrapping2, RepAttr, rtCompareReport);
  const TSeriesList Series = {SlotSeries[0], SlotSeries[1]};
  // Each ECG's graph is set up with its own series and centring.
  SetupGraphs({Graphs.at(0)}, RepAttr, rtCompareReport, nullptr, true, TblRptDetail_CentralizeFirst_Comp, Wrapping1,
              {SlotSeries[0]});
  SetupGraphs({Graphs.at(1)}, RepAttr, rtCompareReport, nullptr, true, TblRptDetail_CentralizeSecond_Comp, Wrapping2,
              {SlotSeries[1]});
  return RunFinally(
      [&] {
        AddSeriesToGraphs(Graphs, rtCompareReport, Series);
        // Need expects every one of these labels in the module; a template change that drops or
        // renames one has to change this list too.
        for (const char* Name :
             {"MmLabel_Compare", "SecLabel_Compare", "MvLabel_Compare", "MainLabel_Compare", "MainValue_Compare",
              "BaselineLabel_Compare", "BaselineValue_Compare", "EmgLabel_Compare", "EmgValue_Compare"})
          Need<TppComponent>(Name).SetTop(172.0F);
        SetupTypeRulers(Type);
        return DoPrintReport(Report, TextFileName, DeviceCallback, RepAttr);
      },
      [&] {
        // The series leave the graphs before the bands go home, the same order as in
        // PrintReportEx.
        RemoveSeriesFromGraphs(Graphs, rtCompareReport, Series);
        ResetSharedBands();
      });
}

void TdtmRptTable::ResetSharedBands()
{
  // Reads the loaded Detail row, so the same band can have another home after another report is
  // loaded.
  const bool Combined = TblRptDetail_FullCombinedName->AsBoolean();
  for (const TBandHome& H : BandHomes) {
    auto* Band = Find<TppBand>(H.Band);
    if (Band == nullptr)
      continue;
    std::string Home = Combined ? H.CombinedHome : H.Home;
    // The one home that depends on a second field: with FullCombinedName and ARefECG both true
    // this band goes to rptCommon4_Combined, and with ARefECG false to the table's
    // rptCommon_Combined.
    if (Combined && std::string_view(H.Band) == "SummaryBandCommon_Combined" && TblRptDetail_ARefECG->AsBoolean())
      Home = "rptCommon4_Combined";
    // A null report takes the band out of any report. That happens for an empty home and also for
    // a home name that the module does not hold.
    Band->SetReport(Home.empty() ? nullptr : Find<TppCustomReport>(Home));
  }
}

// Gives the template one header, one summary and one footer, chosen in that order from the header
// type, the Detail fields and the report type. Attached bands stay in the template until
// ResetSharedBands, so a caller must pair the two.
void TdtmRptTable::AttachSharedBands(TppReport* Report, int32_t HeaderType, int32_t ReportType)
{
  const bool Combined = TblRptDetail_FullCombinedName->AsBoolean();
  // MoveIn uses Need, since a run cannot go without the chosen band, while Detach uses Find and
  // passes over a band that is missing. Detach takes a band from its donor too; the next reset
  // puts it back.
  const auto MoveIn = [&](const char* Band) { Need<TppBand>(Band).SetReport(Report); };
  const auto Detach = [&](const char* Band) {
    if (auto* B = Find<TppBand>(Band))
      B->SetReport(nullptr);
  };
  switch (HeaderType) {
  case htDetailed:
    MoveIn(Combined ? "HeaderBandCommonDorvesh_Combined" : "HeaderBandCommonDorvesh");
    break;
  case htStandardQRST:
    MoveIn(Combined ? "HeaderBandCommon4Combined" : "HeaderBandCommon4");
    break;
  // Both types share this header and part only at the summary below.
  case htCondensed:
  case htExpanding:
    MoveIn("CondensedHeader");
    // Without a colour the title's background is white; Null would read as black, under a black title.
    Need<TppShape>("MeasuredParametersShape_")
        .Brush()
        .SetColor(TblRptDetail_MeasuredParametersTitleBackGroundColor->IsNull()
                      ? clWhite
                      : TblRptDetail_MeasuredParametersTitleBackGroundColor->AsInteger());
    break;
  default:
    // Medical information on the first page wins over the combined name: HeaderBandCommon3 is used
    // whether FullCombinedName is true or false.
    if (TblRptDetail_MedicalInfoOnFirstPage->AsBoolean())
      MoveIn("HeaderBandCommon3");
    else
      MoveIn(Combined ? "HeaderBandCommon_Combined" : "HeaderBandCommon");
    break;
  }

  // The first matching rule wins. A condensed header therefore brings SummaryCondensed even if
  // SubstituteSummaryByClinicalNotes is true, and the clinical notes in turn win over ARefECG,
  // which wins over the combined name.
  if (HeaderType == htCondensed || HeaderType == htExpanding) {
    for (const char* Band :
         {"SummaryBandCommon", "SummaryBandCommon_Combined", "ppCommonClinicalNotesSummary", "SummaryBandRef"})
      Detach(Band);
    MoveIn(HeaderType == htCondensed ? "SummaryCondensed" : "ExpandingSummaryBand_");
  } else if (TblRptDetail_SubstituteSummaryByClinicalNotes->AsBoolean()) {
    MoveIn("ppCommonClinicalNotesSummary");
  } else if (TblRptDetail_ARefECG->AsBoolean()) {
    MoveIn("SummaryBandRef");
  } else if (Combined) {
    MoveIn("SummaryBandCommon_Combined");
    Detach("SummaryBandCommon");
  } else {
    Detach("SummaryBandCommon_Combined");
    MoveIn("SummaryBandCommon");
  }

  if (Combined) {
    // A single-lead report has the same footer with either value of FullCombinedName; only the
    // other types choose between two.
    MoveIn(ReportType == rtSingleLeadReport ? "FooterBand_LeadReport_" : "FooterBandCommon_Combined");
  } else {
    Detach("FooterBandCommon_Combined");
    MoveIn(ReportType == rtSingleLeadReport ? "FooterBand_LeadReport_" : "FooterBandCommon_");
  }
}

void TdtmRptTable::AttachCompareHeader(TppReport* Report) { Need<TppBand>("HeaderBand_Comm2").SetReport(Report); }

void TdtmRptTable::ShowSecondChannelMarks()
{
  const int32_t Channels = TblRptDetail_ChanelCountPerRec->AsInteger();
  // A count of 0, as for a field left empty, is treated like one channel and hides the marks; 2
  // shows them.
  const bool Visible = Channels != 0 && Channels != 1;
  for (const char* Name : {"chkCH2Inverted_", "ComCh2Label_", "chkCH2InvertedCombined", "lblCH2InvertedCombined"})
    if (auto* C = Find<TppComponent>(Name); C != nullptr && C->Visible() != Visible)
      C->SetVisible(Visible);
}

bool TdtmRptTable::AnyMemoHasText(std::initializer_list<const TField*> Fields)
{
  // A blob field is judged by its size, without fetching its text, so a memo of blanks alone still
  // counts as filled. Other fields are judged by their string, and null pointers are skipped.
  for (const TField* F : Fields)
    if (const auto* Blob = dynamic_cast<const TBlobField*>(F);
        Blob != nullptr ? Blob->BlobSize() > 0 : F != nullptr && !F->AsString().empty())
      return true;
  return false;
}

bool TdtmRptTable::TryChangePrinterNameTwice(TppPrinterSetup& Setup, const std::string& PrinterName)
{
  // Only an EStringListError leads to the second attempt; another exception, or a failure of that
  // second attempt, goes to the caller.
  try {
    Setup.SetPrinterName(PrinterName);
  } catch (const EStringListError&) {
    Setup.SetPrinterName(PrinterName);
  }
  // The name is read back, so false means that the setup did not take it although nothing was
  // raised.
  return Setup.PrinterName() == PrinterName;
}

void TdtmRptTable::PrepareReportRun(TppReport* Report, const std::string& PrinterName, const TReportAttributes& RepAttr)
{
  // This is the summary the caller's band step left in the report; a report without one skips the
  // whole choice.
  if (TppBand* Summary = Report->SummaryBand()) {
    const std::string Name = Summary->Name();
    // 0 shows the summary, 2 hides it and 1 decides by its content. The number is cut to one byte
    // first, so 258 would act as 2. Other values leave the visibility as it was.
    switch (static_cast<uint8_t>(TblRptDetail_PrintSummaryPage->AsInteger())) {
    case 0:
      Summary->SetVisible(true);
      break;
    case 2:
      Summary->SetVisible(false);
      break;
    case 1:
      // The memos that count depend on the band: the condensed summary looks at five fields, the
      // common one also at the three history fields. With only Allergies_Hist filled,
      // SummaryCondensed is hidden while SummaryBandCommon prints.
      if (Name == "SummaryCondensed")
        Summary->SetVisible(AnyMemoHasText({TblRptDetail_Ecg_Referral, TblRptDetail_Symptoms, TblRptDetail_Medicines,
                                            TblRptDetail_Diagnosis, TblRptDetail_Remarks}));
      else if (Name == "ExpandingSummaryBand_")
        Summary->SetVisible(true);
      else if (Name == "SummaryBandCommon_" || Name == "SummaryBandCommon")
        Summary->SetVisible(AnyMemoHasText({TblRptDetail_Ecg_Referral, TblRptDetail_Symptoms, TblRptDetail_Medicines,
                                            TblRptDetail_Diagnosis, TblRptDetail_Remarks, TblRptDetail_Allergies_Hist,
                                            TblRptDetail_Diseases_Hist, TblRptDetail_Medicines_Hist}));
      else if (Name == "SummaryBandRef" && GetReportHeaderType() < htCondensed)
        Summary->SetVisible(
            AnyMemoHasText({TblRptDetail_Ecg_Referral, TblRptDetail_Diseases_Hist, TblRptDetail_Allergies_Hist,
                            TblRptDetail_Medicines_Hist, TblRptDetail_Remarks}));
      else
        Summary->SetVisible(true);
      break;
    default:
      break;
    }
  }
  // An empty device type keeps the device that the report already has.
  if (!RepAttr.DeviceType.empty())
    Report->SetDeviceType(RepAttr.DeviceType);
  Report->SetShowPrintDialog(false);
  Report->SetShowCancelDialog(RepAttr.ShowCancelDialog);
  // Printing at once turns off the dialogs set here and goes to the printer named "Current"; the
  // PrinterName argument plays no part in this branch.
  if (RepAttr.PrintNow) {
    Report->SetModalPreview(false);
    Report->SetModalCancelDialog(false);
    Report->SetShowCancelDialog(false);
    Report->SetShowPrintDialog(false);
    Report->SetShowAutoSearchDialog(false);
    TryChangePrinterNameTwice(Report->PrinterSetup(), "Current");
  } else {
    // Otherwise the caller's attributes decide on the dialogs, except the search dialog, which
    // stays off in both branches.
    Report->SetModalPreview(RepAttr.ModalPreview);
    Report->SetModalCancelDialog(RepAttr.ModalCancelDialog);
    Report->SetShowCancelDialog(RepAttr.ShowCancelDialog);
    Report->SetShowPrintDialog(RepAttr.ShowPrintDialog);
    Report->SetShowAutoSearchDialog(false);
    Report->SetEnableProcessMessages(RepAttr.EnableProcessMessages);
    // Without a name the printer chosen in the report's own setup stays.
    if (!PrinterName.empty())
      TryChangePrinterNameTwice(Report->PrinterSetup(), PrinterName);
  }
}
