// The expanding summary of the expanding header type (its items one below the other in the order the report asks
// for, empty ones left out, the signature below the last) and the header fitting of the multi-curve and twelve-lead
// runs (the header's right edge follows the graph's; every component goes back to its place after the run).

#include "dmRptTable.h"

#include "utFinally.h"

#include "report/ppCtrls.h"
#include "report/ppDB.h"
#include "report/ppRegion.h"
#include "rtl/SysUtils.h"

#include <cmath>
#include <set>

namespace {

// The items of the expanding summary: index, title, region, memo and the extra text of the remarks.
struct TExpandingLayout
{
  // This is the number by which ExpandingReportSummaryFields names the item: "3,1" prints the
  // diagnosis above the symptoms.
  int32_t Index;
  const char* Title;
  const char* Region;
  const char* Memo;
  // The first character is read without a null test, so a row must always give a string here.
  const char* Extra;
};

constexpr TExpandingLayout ExpandingLayouts[] = {
    {1, "lblSymptomsExpanding", "SymptomsExpandingRegion", "mmoSymptomsExpanding_", ""},
    {2, "lblReferralExpanding", "ReferralExpandingRegion", "mmoReferralExpanding", ""},
    {3, "lblDiagnosisExpanding", "DiagnosisExpandingRegion", "mmoDiagnosisExpanding", ""},
    {4, "lblMedicationsExpanding", "MedicinesExpandingRegion", "mmoMedicinesExpanding", ""},
    {5, "lblRemarksExpanding", "RemarksExpandingRegion", "mmoRemarksExpanding", "lblLongExpandingRemark"},
    {6, "lblAllergiesExpanding", "AllergiesExpandingRegion", "mmoAllergiesExpanding", ""},
    {7, "lblDiseasesExpanding", "DiseasesExpandingRegion", "mmoDiseasesExpanding", ""},
};

// The entries of ExpandingReportSummaryFields: the text split at commas, each entry without surrounding blanks. A
// text of blanks only has no entries; an empty entry between two commas is kept (and left out later).
std::vector<std::string> SummaryEntries(const std::string& Text)
{
  // For example, "3, ,1" gives "3", "" and "1".
  std::vector<std::string> Entries;
  if (Trim(Text).empty())
    return Entries;
  size_t Start = 0;
  for (;;) {
    const size_t Comma = Text.find(',', Start);
    // After the last comma the search gives npos, and the resulting huge count is cut by substr at
    // the end of the text, so the last entry needs no special case. In "4,5" the second round
    // starts at 2 and takes "5". A trailing comma makes Start equal the length, which substr
    // allows, and adds an empty entry.
    Entries.push_back(Trim(std::string_view(Text).substr(Start, Comma - Start)));
    if (Comma == std::string::npos)
      return Entries;
    Start = Comma + 1;
  }
}

// The text a data-aware memo prints now, or "" for one without pipeline.
std::string MemoFieldText(const TppCustomMemo& Memo)
{
  return Memo.DataPipeline() != nullptr ? Memo.DataPipeline()->GetFieldAsString(Memo.DataField()) : std::string();
}

// Whether the memo's data field is a memo field holding at least one byte.
bool MemoFieldHasBytes(const TppCustomMemo& Memo)
{
  // A memo without a database pipeline, data set or memo field ends as null in this chain and
  // counts as having no bytes. Blanks do count as bytes here, unlike in the trimmed test of
  // ArrangeExpandingSummary.
  const auto* Pipeline = dynamic_cast<const TppDBPipeline*>(Memo.DataPipeline());
  const TDataSet* Data = Pipeline != nullptr ? Pipeline->DataSet() : nullptr;
  const auto* Field = Data != nullptr ? dynamic_cast<const TMemoField*>(Data->FindField(Memo.DataField())) : nullptr;
  return Field != nullptr && !Data->IsEmpty() && Field->BlobSize() > 0;
}

// One screen pixel in millimetres.
double ScreenPixelMM()
{
  // The length of an inch in millimetres is divided by the number of screen pixels in an inch. At
  // 96 pixels per inch this gives 25.4 / 96, about 0.265 mm.
  return static_cast<double>(ppMicronsPerInch) / 1000.0 /
         ppFromMMThousandths(ppMicronsPerInch, utScreenPixels, pprtHorizontal, nullptr);
}

// The header fitting: per header band, the anchor whose right edge follows the graph's, what moves, the parameter
// boxes (frame, value, caption) and what grows.
struct TBoxNames
{
  const char* Shape;
  const char* Text;
  const char* Label;
};

struct THeaderFit
{
  // The key of the row: FitHeaderToGraph compares it with the name of the report's header band,
  // and FitHeaderRow looks it up again.
  const char* Band;
  const char* Anchor;
  // These shift by the whole distance and keep their width.
  std::vector<const char*> Moved;
  // The order counts: the first box moves least and the last one moves the whole distance.
  std::vector<TBoxNames> Boxes;
  // These keep their left edge and grow by the distance. The anchor must be listed here too, or
  // its right edge would not reach the graph's.
  std::vector<const char*> Widened;
  // This member passes its own band name to FitHeaderRow, so a new row needs a matching member,
  // and both must use the same band name.
  TdtmRptTable::THeaderFitProc Fit;
};

const std::vector<THeaderFit>& HeaderFits()
{
  // The table is built at the first call and then kept, so the row pointers handed out by
  // HeaderFitOf stay valid.
  static const std::vector<THeaderFit> Fits = {
      {"CondensedHeader",
       "shpMeasuredParameters",
       {"lblFaxNumberCondense", "lblDBFaxNumberCondense", "lblSysPageNumberCondensed", "lblPageNumberCondensed",
        "lblDbEventNumberCondensed", "lblEventNumberCondensed"},
       {},
       {"shpDateOfBirthCondensed", "lblDbDateOfBirthCondensed_", "MeasuredParametersShape_", "shpMeasuredParameters"},
       &TdtmRptTable::FitCondensedHeader},
      {"HeaderBandCommon",
       "shpDBInter_Physician_SignatureCom",
       {"lblDBFaxNumberCom", "lblFaxNumberCom", "lblSysPageNumberCom", "lblPageNumberCom", "lblDBEventNumberCom",
        "lblEventNumberCom"},
       {},
       {"lblAgeCom", "shpDBAgeCom", "lblDBAgeCom", "lblInter_Physician_SignatureCom",
        "shpDBInter_Physician_SignatureCom", "imgDBInter_Physician_SignatureCom"},
       &TdtmRptTable::FitCommonHeader},
      {"HeaderBandCommon_Combined",
       "shpInter_Physician_SignatureCommonCombined",
       {"lblFaxNumberCommonCombined", "lblDbFaxNumberCommonCombined", "lblPageNumberCommonCombined",
        "lblSysPageNumberComCombined", "lblEventNumberCommonCombined", "lblDbEventNumberCommonCombined"},
       {},
       {"lblAgeCommonCombined", "shpDbAgeCommonCombined", "lblDbAgeCommonCombined",
        "lblInter_Physician_SignatureCommonCombined", "shpInter_Physician_SignatureCommonCombined",
        "imgDbInter_Physician_SignatureCommonCombined"},
       &TdtmRptTable::FitCommonCombinedHeader},
      {"HeaderBandCommonDorvesh",
       "shpDetailsDBReportTitle",
       {"lblDetailsDbFaxNumber", "lblFaxNumber", "lblDetailsDbEventNumber", "lblEventNumber"},
       {{"shpRate_BPM", "edtRateBPM", "lblRate_BPM"},
        {"shpPR", "edtPR", "lblPR"},
        {"shpQT", "edtQT", "lblQT"},
        {"shpQRS", "edtQRS", "lblQRS"},
        {"shpST", "edtST", "lblSTText"}},
       {"shpDetailsDBReportTitle", "lblDetailsDBReportTitle", "mmoSymptomsComDorvesh", "mmoECGAnalysisComDorvesh",
        "mmoRemarksComDorvesh", "mmoPhysicianInterpritationComDorvesh"},
       &TdtmRptTable::FitDorveshHeader},
      {"HeaderBandCommonDorvesh_Combined",
       "shpDbReportTitleCombined",
       {"lblFaxNumberCombined", "lblDbFaxNumberCombined", "lblEventNumberCombined", "lblDbEventNumberCombined"},
       {{"shpRateBpmCombined", "edtRateBpmCombined", "lblRateBpmCombined"},
        {"shpPRCombined", "edtPRCombined", "lblPRCombined"},
        {"shpQTCombined", "edtQTCombined", "lblQTCombined"},
        {"shpQRSCombined", "edtQRSCombined", "lblQRSCombined"},
        {"shpSTCombined", "edtSTCombined", "lblSTCombined"}},
       {"shpDbReportTitleCombined", "lblDbReportTitleCombined"},
       &TdtmRptTable::FitDorveshCombinedHeader},
      {"HeaderBandCommon4",
       "shpDBInter_Physician_SignatureCom4",
       {"lblSysPageNumberCom4", "lblDBEventNumberCom4"},
       {},
       {"lblAgeCom4", "lblDBAgeCom4", "shpDBAgeCom4", "imgDBInter_Physician_SignatureCom4",
        "shpDBInter_Physician_SignatureCom4"},
       &TdtmRptTable::FitCommon4Header},
      {"HeaderBandCommon4Combined",
       "shpInter_Physician_SignatureCommon4Combined",
       {"lblFaxNumberCommon4Combined", "lblDbFaxNumberCommon4Combined", "lblPageNumberCommon4Combined",
        "lblSysPageNumberCommon4Combined", "lblEventNumberCommon4Combined", "lblDBEventNumberCommon4Combined"},
       {},
       {"lblAgeCommon4Combined", "lblDbAgeCommon4Combined", "shpAgeCommon4Combined",
        "lblInter_Physician_SignatureCommon4Combined", "imgDBInter_Physician_SignatureCommon4Combined",
        "shpInter_Physician_SignatureCommon4Combined"},
       &TdtmRptTable::FitCommon4CombinedHeader},
  };
  return Fits;
}

const THeaderFit* HeaderFitOf(std::string_view Band)
{
  // The names are compared by content and with case. An unknown band gives null, which
  // FitHeaderToGraph takes as nothing to fit.
  for (const THeaderFit& F : HeaderFits())
    if (Band == F.Band)
      return &F;
  return nullptr;
}

} // namespace

// --- the expanding summary

bool TdtmRptTable::IsExpandingSummaryShown(TppReport* Report) const
{
  // The null tests come before the band is used, so callers may pass a null report.
  return GetReportHeaderType() == htExpanding && Report != nullptr && Report->SummaryBand() != nullptr &&
         Report->SummaryBand()->Visible();
}

void TdtmRptTable::LayoutExpandingSummary(TppReport* Report, bool Scaled, float Factor)
{
  if (IsExpandingSummaryShown(Report))
    ArrangeExpandingSummary(Scaled, Factor);
}

void TdtmRptTable::SetExpandingItemVisible(const TExpandingItem& Item, bool Visible)
{
  // A slot that has not been filled has no region, and the cast then gives null and nothing
  // happens.
  if (auto* Region = dynamic_cast<TppComponent*>(Item.Region))
    Region->SetVisible(Visible);
}

void TdtmRptTable::PlaceExpandingItem(TExpandingItem& Item, int32_t Index, TppCustomText* Title, float Factor,
                                      bool Scaled, TColor Colour, TppComponent* DateOfBirth,
                                      TppComponent* MeasuredParameters, TppRegion* Region, TppCustomMemo* Memo,
                                      TppCustomText* Extra) const
{
  // The members are filled by position, and the memo comes before the region here although the
  // parameters have them the other way round.
  Item = {Index, Title, Memo, Region};
  // The summary is as wide as the condensed header printed above it.
  if (MeasuredParameters != nullptr && DateOfBirth != nullptr && Region->Report() != nullptr &&
      MeasuredParameters->Report() == Region->Report() && DateOfBirth->Report() == Region->Report()) {
    // Positions can be compared only within one report. If either header component is missing or
    // belongs to another report, the region keeps the left edge and width it has.
    Region->SetmmLeft(MeasuredParameters->mmLeft());
    Region->SetmmWidth(DateOfBirth->mmLeft() + DateOfBirth->mmWidth());
  }
  // Lengths in millimetres; H is the title's inset. The region draws its pen inside its bounds, so the title starts
  // past the whole pen, and half a pixel more so that no device's rounding puts its background on the frame.
  const double Pixel = ScreenPixelMM();
  // With a pen of one pixel at 96 pixels per inch, the inset is 1.5 times 0.265, about 0.4 mm.
  const double H = Region->Pen().Width() * Pixel + Pixel / 2;
  // The mm properties hold thousandths of a millimetre. They are divided by 1000 for the
  // arithmetic, and ppMM turns the results back.
  const double RegionLeft = Region->mmLeft() / 1000.0;
  const double RegionTop = Region->mmTop() / 1000.0;
  const double RegionWidth = Region->mmWidth() / 1000.0;
  const double TitleLeft = RegionLeft + H;
  // Factor scales only the inset from the top; the one from the left is always H.
  const double TitleTop = RegionTop + Factor * H;
  constexpr double TitleHeight = 5;
  // Two insets leave the same margin on both sides, and the third keeps one more free at the right
  // when scaled. For a region of 190 mm and an inset of 0.4 mm the title is 189.2 mm wide, or
  // 188.8 mm scaled.
  const double TitleWidth = RegionWidth - (Scaled ? 3 : 2) * H;
  Title->SetmmBounds(ppMM(TitleLeft), ppMM(TitleTop), ppMM(TitleWidth), ppMM(TitleHeight));
  Title->SetColor(Colour);
  Title->Font().SetSize(10);
  // The memo starts 1 mm below the title: a title top of 0.4 mm gives 6.4 mm.
  double MemoTop = TitleTop + TitleHeight + 1;
  if (Extra != nullptr) {
    // The extra text starts 1 mm above the title's lower edge and pushes the memo down. With a
    // title top of 0.4 mm and an extra text 4 mm high, it starts at 4.4 mm and the memo at 9.4 mm.
    const double ExtraTop = TitleTop + TitleHeight - 1;
    Extra->SetmmLeft(Title->mmLeft());
    Extra->SetmmWidth(Title->mmWidth());
    Extra->SetmmTop(ppMM(ExtraTop));
    Extra->SetColor(Title->Color());
    MemoTop = ExtraTop + Extra->mmHeight() / 1000.0 + 1;
  }
  // The memo is inset by two pixels on each side of the title, hence the four pixels taken off its
  // width below.
  Memo->SetmmLeft(ppMM(TitleLeft + 2 * Pixel));
  Memo->SetmmTop(ppMM(MemoTop));
  Memo->SetmmWidth(ppMM(TitleWidth - 4 * Pixel));
  Memo->SetCharWrap(true);
  Memo->Font().SetSize(11);
  // The chain, offset and visibility of an earlier layout are cleared, because the next one may
  // list other items or another order. ArrangeExpandingSummary then links and shows only the items
  // it prints.
  Region->SetShiftRelativeTo(nullptr);
  Region->SetmmBottomOffset(0);
  SetExpandingItemVisible(Item, false);
}

void TdtmRptTable::ArrangeExpandingSummary(bool Scaled, float Factor)
{
  // Without a colour the titles stay white; Null would read as black, under black titles.
  const TField* TitlesColour = TblRptDetail_ExpandingReportSummaryTitlesBackgroundColor;
  const TColor Colour = TitlesColour->IsNull() ? clWhite : TitlesColour->AsInteger();
  // These two may be absent, and PlaceExpandingItem tests them for null; the parts of the items
  // themselves are fetched with Need and used untested.
  auto* DateOfBirth = Find<TppComponent>("lblDbDateOfBirthCondensed_");
  auto* MeasuredParameters = Find<TppComponent>("shpMeasuredParameters");
  // Every item is placed and hidden before the list is read, so an item the report does not name
  // stays hidden.
  for (size_t I = 0; I < std::size(ExpandingLayouts); ++I) {
    const TExpandingLayout& S = ExpandingLayouts[I];
    PlaceExpandingItem(FExpandingGroups[I], S.Index, &Need<TppCustomText>(S.Title), Factor, Scaled, Colour, DateOfBirth,
                       MeasuredParameters, &Need<TppRegion>(S.Region), &Need<TppCustomMemo>(S.Memo),
                       *S.Extra != '\0' ? &Need<TppCustomText>(S.Extra) : nullptr);
  }

  const bool PrintEmpty = TblRptDetail_PrintExpandingReportEmptySummaryFields->AsBoolean();
  TppRegion* Previous = nullptr;
  std::set<int32_t> Shown;
  // With "3,9,3,1" and texts in both items, item 3 goes to the top, 9 and the second 3 are logged
  // and skipped, and item 1 is hung below item 3.
  for (const std::string& Entry : SummaryEntries(TblRptDetail_ExpandingReportSummaryFields->AsString())) {
    int32_t Index = 0;
    const TExpandingItem* Item = nullptr;
    // Text that is not a number, an empty entry included, leaves Item null and is logged like an
    // unknown number.
    if (TryStrToInt(Entry, Index))
      for (const TExpandingItem& G : FExpandingGroups)
        if (G.Index == Index)
          Item = &G;
    if (Item == nullptr) {
      RunLog("Expanding summary: the entry \"" + Entry + "\" names no item; it is left out.");
      continue;
    }
    // A second place for an item would chain its region to itself.
    if (!Shown.insert(Index).second) {
      RunLog("Expanding summary: item " + IntToStr(Index) + " is listed again; it is left out.");
      continue;
    }
    // A text of blanks counts as empty. Previous is not changed by a skipped item, so the next one
    // is hung below the last item shown and no gap remains.
    if (!PrintEmpty && Trim(MemoFieldText(*static_cast<TppCustomMemo*>(Item->Memo))).empty())
      continue;
    auto* Region = static_cast<TppRegion*>(Item->Region);
    // Regions after the first take their place relative to the one above, since a fixed top could
    // not follow its printed height. The first has nothing above it and gets a fixed top of 0.7
    // mm.
    if (Previous != nullptr)
      Region->SetShiftRelativeTo(Previous);
    else
      Region->SetmmTop(ppMM(0.7));
    SetExpandingItemVisible(*Item, true);
    Previous = Region;
  }

  auto& Signature = Need<TppRegion>("SignatureRegion");
  bool Visible = false;
  // The signature needs a shown item to hang below, the report's consent, and at least one of
  // physician code, last name or signature image. Otherwise its region is hidden further down.
  if (Previous != nullptr && TblRptDetail_PrintInterpretingPhysicianSignatureOnExpandingReport->AsBoolean() &&
      (!TblRptDetail_Inter_Physician_Code->AsString().empty() ||
       !TblRptDetail_Inter_Physician_Last_Name->AsString().empty() ||
       TblRptDetail_Inter_Physician_Signature->BlobSize() > 0)) {
    // The offset goes on the last item shown and keeps 1 mm between it and the signature.
    // PlaceExpandingItem sets it back to zero at the next layout.
    Previous->SetmmBottomOffset(ppMM(1));
    Signature.SetmmWidth(Previous->mmWidth());
    Signature.SetmmLeft(Previous->mmLeft());
    Signature.SetShiftRelativeTo(Previous);
    constexpr int32_t Gap = ppMM(1);
    auto& Image = Need<TppComponent>("Inter_Physician_SignatureExpanding");
    auto& Names = Need<TppComponent>("Inter_Physician_CodeTitleNames");
    auto& Label = Need<TppComponent>("SignatureExpandingLabel");
    // The image is aligned to the right edge and the others are measured from it. With a signature
    // region at 0 that is 190 mm wide and an image of 40 mm, the image starts at 150, the names
    // reach 149, and a label of 30 mm starts at 119.
    Image.SetmmLeft(Signature.mmLeft() + Signature.mmWidth() - Image.mmWidth());
    Names.SetmmLeft(Signature.mmLeft());
    Names.SetmmWidth(Signature.mmWidth() - Image.mmWidth() - Gap);
    Label.SetmmLeft(Image.mmLeft() - Label.mmWidth() - Gap);
    Visible = true;
  }
  Signature.SetVisible(Visible);
  // This must come last, because it reads the visibility that the loop above gave to the regions.
  UpdateExpandingSummaryVisibility();
}

void TdtmRptTable::UpdateExpandingSummaryVisibility()
{
  // Only the low byte of the setting is compared. For any value other than 1 the band keeps the
  // visibility it has.
  if (static_cast<uint8_t>(TblRptDetail_PrintSummaryPage->AsInteger()) != 1)
    return;
  const bool PrintEmpty = TblRptDetail_PrintExpandingReportEmptySummaryFields->AsBoolean();
  bool Visible = false;
  for (const TExpandingItem& Item : FExpandingGroups) {
    const auto* Region = dynamic_cast<const TppComponent*>(Item.Region);
    // The slots are filled from the front, so the first one without a region ends the search.
    if (Region == nullptr)
      break;
    // One visible item is enough to print the band. Unless empty items are printed, its memo field
    // must also hold data.
    if (Region->Visible() && (PrintEmpty || MemoFieldHasBytes(*static_cast<const TppCustomMemo*>(Item.Memo)))) {
      Visible = true;
      break;
    }
  }
  Need<TppBand>("ExpandingSummaryBand_").SetVisible(Visible);
}

// --- header fitting

TdtmRptTable::TSummaryBox TdtmRptTable::MakeSummaryBox(TppComponent* Shape, TppComponent* Text, TppComponent* Label)
{
  return {Shape, Text, Label};
}

// The result is in the current units of the component's report, so two edges can be compared only
// after FitHeaderBy has given both reports the same units.
float TdtmRptTable::RightEdgeOf(const TppComponent& Component) { return Component.Left() + Component.Width(); }

void TdtmRptTable::MoveComponentBy(TppComponent& Component, double D)
{
  // A negative distance moves to the left. The sum is formed in double and rounded to float once.
  Component.SetLeft(static_cast<float>(Component.Left() + D));
}

void TdtmRptTable::WidenComponentBy(TppComponent& Component, double D)
{
  Component.SetWidth(static_cast<float>(Component.Width() + D));
}

void TdtmRptTable::MoveTripleBy(const TSummaryBox& Box, double D)
{
  // The three pointers are used without a null test; FitHeaderRow takes them from references.
  for (TppComponent* C : {Box.Shape, Box.Text, Box.Label})
    MoveComponentBy(*C, D);
}

void TdtmRptTable::ShiftHeaderComponentsEx(const std::vector<TppComponent*>& Moved,
                                           const std::vector<TSummaryBox>& Boxes,
                                           const std::vector<TppComponent*>& Widened, double D)
{
  // With no distance to cover, nothing is written, which spares the positions a needless round
  // trip through float.
  if (std::abs(D) < 1e-12)
    return;
  for (TppComponent* C : Moved)
    MoveComponentBy(*C, D);
  // The boxes spread evenly over the distance: for D = 10 the five boxes move by 2, 4, 6, 8 and
  // 10. The divisor matches the rows of HeaderFits, which list either five boxes or none; another
  // number of boxes would need another divisor.
  const double Step = D / 5;
  if (!Boxes.empty() && Step != 0)
    for (size_t K = 0; K < Boxes.size(); ++K)
      MoveTripleBy(Boxes[K], static_cast<double>(K + 1) * Step);
  for (TppComponent* C : Widened)
    WidenComponentBy(*C, D);
}

void TdtmRptTable::ShiftHeaderComponents(const std::vector<TppComponent*>& Moved,
                                         const std::vector<TppComponent*>& Widened, double D)
{
  ShiftHeaderComponentsEx(Moved, {}, Widened, D);
}

void TdtmRptTable::FitHeaderRow(std::string_view Band, double Distance)
{
  // The result is used without a null test, so the band must be a name from HeaderFits. The
  // members below pass such names as literals.
  const THeaderFit& Fit = *HeaderFitOf(Band);
  const auto Components = [this](const std::vector<const char*>& Names) {
    std::vector<TppComponent*> List;
    for (const char* N : Names)
      List.push_back(&Need<TppComponent>(N));
    return List;
  };
  std::vector<TSummaryBox> Boxes;
  for (const TBoxNames& B : Fit.Boxes)
    Boxes.push_back(
        MakeSummaryBox(&Need<TppComponent>(B.Shape), &Need<TppComponent>(B.Text), &Need<TppComponent>(B.Label)));
  // All the names are looked up before the first component moves, so a failing lookup leaves the
  // header as it was.
  ShiftHeaderComponentsEx(Components(Fit.Moved), Boxes, Components(Fit.Widened), Distance);
}

// This and the six members after it give FitHeaderRow the signature that a row of HeaderFits can
// store, each with the band name of its own row.
void TdtmRptTable::FitCondensedHeader(double Distance) { FitHeaderRow("CondensedHeader", Distance); }
void TdtmRptTable::FitCommonHeader(double Distance) { FitHeaderRow("HeaderBandCommon", Distance); }
void TdtmRptTable::FitCommonCombinedHeader(double Distance) { FitHeaderRow("HeaderBandCommon_Combined", Distance); }
void TdtmRptTable::FitDorveshHeader(double Distance) { FitHeaderRow("HeaderBandCommonDorvesh", Distance); }
void TdtmRptTable::FitDorveshCombinedHeader(double Distance)
{
  FitHeaderRow("HeaderBandCommonDorvesh_Combined", Distance);
}
void TdtmRptTable::FitCommon4Header(double Distance) { FitHeaderRow("HeaderBandCommon4", Distance); }
void TdtmRptTable::FitCommon4CombinedHeader(double Distance) { FitHeaderRow("HeaderBandCommon4Combined", Distance); }

// Gives the anchor's report the units of Report while the distance is measured and applied, and
// puts the old units back even if the fit raises. The distance returned is in the units of Report.
double TdtmRptTable::FitHeaderBy(TppReport* Report, TppComponent* Anchor, TppComponent* Graph, THeaderFitProc FitProc)
{
  TppCustomReport* AnchorReport = Anchor->Report();
  const TppUnitType Units = AnchorReport != nullptr ? AnchorReport->Units() : utMillimeters;
  if (AnchorReport != nullptr)
    AnchorReport->SetUnits(Report->Units());
  return RunFinally(
      [&] {
        // Measured before the fit, which changes the anchor's width. A graph ending at 180 and an
        // anchor ending at 200 give -20, so the header shrinks.
        const double Distance = static_cast<double>(RightEdgeOf(*Graph)) - static_cast<double>(RightEdgeOf(*Anchor));
        (this->*FitProc)(Distance);
        return Distance;
      },
      [&] {
        if (AnchorReport != nullptr)
          AnchorReport->SetUnits(Units);
      });
}

// Returns the distance the header was fitted by, or 0 when this run has nothing to fit. A 0 can
// also mean that the edges already matched.
double TdtmRptTable::FitHeaderToGraph(TppReport* Report, int32_t ReportType)
{
  // A fit that was never undone goes back first.
  UndoHeaderFit(Report, ReportType, 0);
  const rpt::TReportTypeInfo* Type = rpt::FindReportType(ReportType);
  // The runs whose one graph is narrower than the page.
  const bool OneNarrowGraph =
      Type != nullptr && (Type->Path == rpt::TRunPath::MultiCurve || Type->Path == rpt::TRunPath::TwelveLeadBoard);
  // These tests come after the undo, so a run that needs no fitting still gets the header back in
  // its original place.
  if (Report == nullptr || !OneNarrowGraph || Report->HeaderBand() == nullptr)
    return 0;
  // A header band without a row in the table is left as it stands.
  const THeaderFit* Fit = HeaderFitOf(Report->HeaderBand()->Name());
  if (Fit == nullptr)
    return 0;
  // The first graph name of the type is the one measured; an empty list makes at() throw before
  // anything has been saved or moved.
  TppComponent& Graph = Need<TppComponent>(rpt::GraphNames(*Type).at(0));
  // Everything the fit may touch keeps its place first, so that even a fit that stops half-way is undone.
  const auto Keep = [this](const char* Name) {
    TppComponent& C = Need<TppComponent>(Name);
    // Left and width are both kept, whether the component will move or grow, so the undo need not
    // know its group. The mm values do not depend on the units that FitHeaderBy switches.
    FHeaderFitSaved.push_back({&C, C.mmLeft(), C.mmWidth()});
  };
  for (const char* N : Fit->Moved)
    Keep(N);
  for (const TBoxNames& B : Fit->Boxes)
    for (const char* N : {B.Shape, B.Text, B.Label})
      Keep(N);
  for (const char* N : Fit->Widened)
    Keep(N);
  return FitHeaderBy(Report, &Need<TppComponent>(Fit->Anchor), &Graph, Fit->Fit);
}

// The saved places are written back instead of applying the opposite distance, so no rounding is
// left over and the arguments are not needed. With nothing saved it does nothing and may be called
// repeatedly.
void TdtmRptTable::UndoHeaderFit(TppReport* /*Report*/, int32_t /*ReportType*/, double /*Distance*/)
{
  // Newest first: a component listed twice ends where it stood before the fit.
  while (!FHeaderFitSaved.empty()) {
    // Copied, not referenced, because the next line removes the entry from the list.
    const THeaderPlace P = FHeaderFitSaved.back();
    FHeaderFitSaved.pop_back();
    P.Component->SetmmLeft(P.Left);
    P.Component->SetmmWidth(P.Width);
  }
}
