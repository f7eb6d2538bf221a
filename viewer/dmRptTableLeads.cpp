// Lead placement: which template slot each Leads row goes to, the copy of the rows into the lead tables of the
// slots, the hiding of empty slots, and the division of long leads into page-sized pieces.

#include "dmRptTable.h"
#include "dmRptTableTypes.h"

#include "BuffersBlobFormat.h"
#include "VCurve.h"
#include "ppPGraph.h"
#include "utExceptions.h"
#include "utFinally.h"
#include "utPBuffersDB.h"
#include "utPSeriesDB.h"

#include "graphics/DeviceCaps.h"
#include "report/ppTypes.h"
#include "rtl/Math.h"
#include "rtl/SysUtils.h"

#include <cmath>
#include <limits>

namespace {

// Pieces a lead may be divided into; far above a day of ten-second pages.
constexpr int32_t MaxDivideTo = 100000;
// Pieces all the leads of a report may be divided into. A day of one lead at 250 samples a second is 2,880 pages of
// the one-lead page's three ten-second lines, 8,640 of one line each.
constexpr int64_t MaxReportPieces = 20000;

// Raises ERangeError when a division would make more pieces than a report may hold.
void CheckReportPieces(int64_t Pieces)
{
  if (Pieces > MaxReportPieces)
    throw ERangeError("The leads would be divided into " + IntToStr(Pieces) + " pieces, more than the limit of " +
                      IntToStr(MaxReportPieces) + " pieces of a report");
}

} // namespace

int32_t TdtmRptTable::MapLeadSlot(int32_t Position, rpt::TSlotPurpose Purpose, const TReportAttributes& RepAttr) const
{
  const rpt::TReportTypeInfo* Type = rpt::FindReportType(TblRptDetail_ReportType->AsInteger());
  if (Type == nullptr)
    return 0;
  const bool ByChannel = Type->Slots == rpt::TSlotRule::ByChannel;
  return rpt::LeadSlot(*Type, Position, Purpose,
                       {.ChannelNo = ByChannel ? TblRptLeads_ChanelNo->AsInteger() : 0, .Divisor = RepAttr.Divisor});
}

TdxMemData* TdtmRptTable::GetLeadTable(int32_t Position, const TReportAttributes& RepAttr) const
{
  const int32_t Slot = MapLeadSlot(Position, rpt::TSlotPurpose::LeadTable, RepAttr);
  return Slot >= 1 && Slot <= LeadSlotCount ? LeadTable(Slot) : nullptr;
}

TPDBLineYSeries* TdtmRptTable::GetLeadSeries(int32_t Index, bool Mapped, const TReportAttributes& RepAttr) const
{
  const int32_t Slot = Mapped ? MapLeadSlot(Index, rpt::TSlotPurpose::Series, RepAttr) : Index;
  return Slot >= 1 && Slot <= LeadSlotCount ? SlotSeries[static_cast<size_t>(Slot - 1)] : nullptr;
}

TppPGraph* TdtmRptTable::GetLeadGraph(int32_t Position, const TReportAttributes& RepAttr) const
{
  const int32_t Slot = MapLeadSlot(Position, rpt::TSlotPurpose::Graph, RepAttr);
  return Slot >= 1 && Slot <= LeadSlotCount ? Find<TppPGraph>("PGraph13_" + std::to_string(Slot)) : nullptr;
}

TppComponent* TdtmRptTable::GetLeadNameText(int32_t Position, const TReportAttributes& RepAttr) const
{
  const int32_t Slot = MapLeadSlot(Position, rpt::TSlotPurpose::LeadName, RepAttr);
  return Slot >= 1 && Slot <= LeadSlotCount ? Find<TppComponent>("lblDBLeadName13_" + std::to_string(Slot) + "_")
                                            : nullptr;
}

void TdtmRptTable::HideEmptyLeads(const TReportAttributes& RepAttr)
{
  for (int32_t Position = 1; Position <= LeadSlotCount; ++Position) {
    TdxMemData* Table = GetLeadTable(Position, RepAttr);
    if (Table == nullptr || Table->RecordCount() > 0)
      continue;
    if (TppPGraph* Graph = GetLeadGraph(Position, RepAttr))
      Graph->SetVisible(false);
    if (TppComponent* Name = GetLeadNameText(Position, RepAttr))
      Name->SetVisible(false);
  }
}

void TdtmRptTable::ShowAllLeads(const TReportAttributes& RepAttr)
{
  for (int32_t Position = 1; Position <= LeadSlotCount; ++Position) {
    if (TppPGraph* Graph = GetLeadGraph(Position, RepAttr))
      Graph->SetVisible(true);
    if (TppComponent* Name = GetLeadNameText(Position, RepAttr))
      Name->SetVisible(true);
  }
}

void TdtmRptTable::DistributeCurves(bool Comparison, bool SecondOffset, const TReportAttributes& RepAttr,
                                    int32_t ReportType)
{
  try {
    // The lead tables hold one run's leads: a second run of the same load starts from empty tables.
    for (int32_t Slot = 1; Slot <= LeadSlotCount; ++Slot)
      EmptyMemTable(LeadTable(Slot));
    TblRptLeads_->DisableControls();
    RunFinally(
        [&] {
          TblRptLeads_->First();
          int32_t Position = 1;
          while (!TblRptLeads_->Eof()) {
            TdxMemData* Table = GetLeadTable(Position, RepAttr);
            if (Table == nullptr) {
              RepAttr.WriteToLogFile("Lead " + IntToStr(Position) + " (" + TblRptLeads_LeadName->AsString() +
                                     ") has no place in report type " + IntToStr(ReportType) + "; it is left out.");
            } else {
              Table->DisableControls();
              RunFinally(
                  [&] {
                    Table->Append();
                    try {
                      // The blob as it stands: a piece not sealed yet stays so.
                      auto* LeadData = dynamic_cast<TBlobField*>(Table->FieldByName("Lead_Data"));
                      if (LeadData == nullptr)
                        throw EDatabaseError("The lead table's Lead_Data is no blob field");
                      LeadData->AssignBlob(*TblRptLeads_Lead_Data);
                      Table->FieldByName("LeadName")->SetAsString(TblRptLeads_LeadName->AsString());
                      if (ReportType == rtTwelveLeadsOnOneBoard) {
                        Table->FieldByName("MarkerRealTop")->SetAsInteger(TblRptLeads_MarkerRealTop->AsInteger());
                        Table->FieldByName("MarkerRealBottom")->SetAsInteger(TblRptLeads_MarkerRealBottom->AsInteger());
                      }
                      Table->Post();
                    } catch (...) {
                      Table->Cancel();
                      throw;
                    }
                  },
                  [&] { Table->EnableControls(); });
            }
            if (TPDBLineYSeries* S = GetLeadSeries(Position, true, RepAttr)) {
              int32_t Offset = 0;
              if (Comparison && Position == 2 && SecondOffset) {
                const double Clip = TblRptDetail_ClipOffsetComp->AsFloat();
                if (!std::isfinite(Clip) || std::fabs(Clip) > std::numeric_limits<int32_t>::max())
                  throw ERangeError("ClipOffsetComp " + FloatToStr(Clip) + " is out of range");
                Offset = static_cast<int32_t>(std::nearbyint(Clip));
              }
              S->SetDrawTopOffset(Offset);
              const int32_t PenWidth = TblRptDetail_CurvePenWidth->AsInteger();
              S->Pen().SetWidth(PenWidth >= 1 && PenWidth <= 50 ? PenWidth : 1);
              S->SetDrawNegative(TblRptLeads_IsInverted->AsBoolean());
            }
            TblRptLeads_->Next();
            ++Position;
          }
        },
        [&] { TblRptLeads_->EnableControls(); });
    UpdateLeadPipelines();
  } catch (Exception& E) {
    AddExceptionContext(E, "DistributeCurves(" + BoolToText(Comparison) + ", " + BoolToText(SecondOffset) + ")", true);
    throw;
  }
}

void TdtmRptTable::SetRecNoIfDifferent(TDataSet* Table, int32_t RecNo)
{
  if (Table != nullptr && Table->RecNo() != RecNo && Table->RecordCount() >= RecNo)
    Table->SetRecNo(RecNo);
}

namespace {
// Runs Work; an exception leaves with the context of dividing a row into N pieces.
template <class TWork> auto DividingRow(int32_t N, TWork&& Work)
{
  try {
    return Work();
  } catch (Exception& E) {
    AddExceptionContext(E, "TdtmRptTable.MultipleCurrentLeedBy(" + IntToStr(N) + ")", true);
    throw;
  }
}
} // namespace

void TdtmRptTable::DivideLeads(TReportAttributes& RepAttr)
{
  try {
    const int32_t PageSamples = PageSampleCapacity(RepAttr);
    // Every row is read and its pieces counted before any row is made.
    struct TPlanned
    {
      TBookmark Row;
      TLeadDivision Division;
    };
    std::vector<TPlanned> Plan;
    std::vector<std::string> Notes;
    int64_t Pieces = 0;
    TBookmark Held; // the row whose lead the divider holds
    int32_t Position = 0;
    for (TblRptLeads_->First(); !TblRptLeads_->Eof(); TblRptLeads_->Next()) {
      ++Position;
      const int32_t N = TblRptLeads_DivideTo->AsInteger();
      if (N <= 1 && PageSamples == 0)
        continue;
      std::string Note;
      const TLeadDivision D = DividingRow(N, [&] { return PlanLeadDivision(N, Position, PageSamples, RepAttr, Note); });
      Held = TblRptLeads_->GetBookmark();
      if (!Note.empty())
        Notes.push_back(Note);
      if (D.Pieces > 0) {
        Pieces += D.Pieces;
        Plan.push_back({Held, D});
      }
    }
    CheckReportPieces(Pieces);
    for (const std::string& Note : Notes)
      RepAttr.WriteToLogFile(Note);
    for (const TPlanned& P : Plan) {
      TblRptLeads_->GotoBookmark(P.Row);
      DividingRow(P.Division.N, [&] {
        // The lead read last is still in the divider; the others are read again.
        if (P.Row != Held)
          ReadDividerLead();
        Held.clear();
        DivideCurrentLead(P.Division);
      });
    }
    // The table rests at its end, as the division of row after row leaves it.
    if (!Plan.empty())
      TblRptLeads_->Last();
  } catch (Exception& E) {
    AddExceptionContext(E, "TdtmRptTable.DivideLeads()", true);
    throw;
  }
}

void TdtmRptTable::MultipleCurrentLeedBy(int32_t N, TReportAttributes& RepAttr)
{
  DividingRow(N, [&] {
    std::string Note;
    const TLeadDivision D = PlanLeadDivision(N, TblRptLeads_->RecNo(), PageSampleCapacity(RepAttr), RepAttr, Note);
    CheckReportPieces(D.Pieces);
    if (!Note.empty())
      RepAttr.WriteToLogFile(Note);
    if (D.Pieces > 0)
      DivideCurrentLead(D);
  });
}

TdtmRptTable::TLeadDivision TdtmRptTable::PlanLeadDivision(int32_t N, int32_t Position, int32_t PageSamples,
                                                           const TReportAttributes& RepAttr, std::string& Note)
{
  if (N > MaxDivideTo)
    throw ERangeError("A lead cannot be divided into " + IntToStr(N) + " pieces");
  ReadDividerLead();
  TLeadDivision D;
  D.N = N;
  D.Samples = DBVCurveDivider->YValues()->Count();
  const std::string Lead = "Lead " + IntToStr(Position) + " (" + TblRptLeads_LeadName->AsString() + ")";
  // More pieces than samples would be empty rows: the lead is shown whole.
  if (N > 1 && D.Samples < N) {
    Note = Lead + " holds " + IntToStr(D.Samples) + " samples, fewer than the " + IntToStr(N) +
           " pieces it asks; it stays whole.";
    return D;
  }
  D.Pieces = std::max(N, 1);
  D.PieceLength = D.Samples / D.Pieces;
  const TPGraphsDaynamicArray Graphs = GetReportGraphs(TblRptDetail_ReportType->AsInteger());
  const bool ByLines =
      N > 1 && !Graphs.empty() && !TblRptDetail_LinesPerPage->IsNull() && TblRptDetail_LinesPerPage->AsInteger() > 0;
  if (ByLines)
    D.PieceLength = CalculatePointCountPerPage(Graphs[0], RepAttr, TblRptDetail_LinesPerPage->AsInteger());
  // No piece is longer than its page shows: such a lead is cut into pieces of a page (at most), as many as that
  // takes, but no fewer than asked.
  const int64_t Last = int64_t{D.Samples} - int64_t{D.Pieces - 1} * std::max(D.PieceLength, 0);
  if (PageSamples > 0 && (D.PieceLength > PageSamples || Last > PageSamples)) {
    const int32_t Length = D.PieceLength >= 1 ? std::min(D.PieceLength, PageSamples) : PageSamples;
    const int32_t Pieces = std::max(D.Pieces, D.Samples / Length + (D.Samples % Length != 0 ? 1 : 0));
    const std::string Cause = ByLines ? "LinesPerPage " + IntToStr(TblRptDetail_LinesPerPage->AsInteger())
                              : N > 1 ? "DivideTo " + IntToStr(N)
                                      : "the whole lead";
    Note = Lead + ": a piece of " + IntToStr(static_cast<int32_t>(std::max<int64_t>(D.PieceLength, Last))) +
           " samples (" + Cause + ") is more than the " + IntToStr(PageSamples) + " its page shows; it is cut into " +
           IntToStr(Pieces) + " pieces of at most " + IntToStr(Length) + " samples.";
    D.PieceLength = Length;
    D.Pieces = Pieces;
  }
  if (N <= 1 && D.Pieces == 1)
    D.Pieces = 0;
  return D;
}

void TdtmRptTable::ReadDividerLead()
{
  // The divider reads no row while a run is made; it reads this one now, as it would have when the row came.
  if (DBVCurveDivider->PaintIsLocked())
    (void)DBVCurveDivider->ReadValues();
  TVBuffer& Divided = *DBVCurveDivider->YValues();
  if (Divided.Count() > 0 || TblRptLeads_Lead_Data->IsNull())
    return;
  TDBBuffer Y(btSmallInt, 0, 0);
  ReadLeadSamples(TblRptLeads_->RecNo(), Y);
  for (int32_t I = 0; I < Y.Count(); ++I)
    Divided.AddSmallInt(Y.GetAsSmallint(I));
}

void TdtmRptTable::DivideCurrentLead(const TLeadDivision& D)
{
  // Every column of the undivided row goes into its pieces but the samples and the division.
  std::vector<std::pair<TField*, Variant>> Columns;
  for (TField* F : TblRptLeads_->Fields())
    if (F != TblRptLeads_Lead_Data && F != TblRptLeads_DivideTo && F->FieldKind() == fkData)
      Columns.emplace_back(F, F->Value());
  const TBookmark Undivided = TblRptLeads_->GetBookmark();
  // The pieces are copied from the undivided samples kept apart, and the divider curve reads no row while they are
  // made: it would read the whole lead again each time the table comes back to it. It reads its row at the end.
  TObjectPtr<TVCurve> Whole = TComponent::Create<TVCurve>();
  Whole->XValues()->Assign_(DBVCurveDivider->XValues());
  Whole->YValues()->Assign_(DBVCurveDivider->YValues());
  DBVCurveDivider->LockPaint();
  RunFinally(
      [&] {
        std::vector<TBookmark> Pieces;
        try {
          int32_t Start = 0;
          for (int32_t I = 1; I < D.Pieces; ++I)
            Pieces.push_back(AppendLeadPiece(*Whole, Start, D.PieceLength, Columns));
          Pieces.push_back(AppendLeadPiece(*Whole, Start, Whole->YValues()->Count() - Start, Columns));
        } catch (...) {
          // The pieces made so far go again; the undivided row stays.
          for (const TBookmark& B : Pieces) {
            TblRptLeads_->GotoBookmark(B);
            TblRptLeads_->Delete();
          }
          TblRptLeads_->GotoBookmark(Undivided);
          throw;
        }
        TblRptLeads_->GotoBookmark(Undivided);
        TblRptLeads_->Delete();
        TblRptLeads_->Prior();
      },
      [&] { DBVCurveDivider->UnLockPaint(false, 0); });
}

int32_t TdtmRptTable::PageSampleCapacity(const TReportAttributes& RepAttr)
{
  const int32_t ReportType = TblRptDetail_ReportType->AsInteger();
  const rpt::TReportTypeInfo* Type = rpt::FindReportType(ReportType);
  const TPGraphsDaynamicArray Graphs = GetReportGraphs(ReportType);
  if (Type == nullptr || Type->LeadPages != rpt::TLeadPages::PerLeadRow || Graphs.empty())
    return 0;
  const TppPGraph& Component = *Graphs[0];
  TPGraph& Graph = *Graphs[0]->PGraph();
  const TPDBLineYSeries& Series = *SlotSeries[0];
  const rpt::TMonitorLayout Monitor = rpt::MonitorLayout(ReportType, RepAttr.MonitorCode);
  const TDeviceCaps& Caps = ScreenDeviceCaps();
  const int32_t DpiX = Caps.LogPixelsX;
  const int32_t DpiY = Caps.LogPixelsY;
  // The graph set-up of the run: units of inches, a one-pixel outer border and no inner one, the Y axis at the left.
  const auto Px = [](double Inches, int32_t Dpi) { return Nearest(GraphUnitsToPixels(Inches, guInch, Dpi)); };
  const TPMargins& Margins = Graph.Margins();
  constexpr int32_t Borders = 2;
  TShownSeriesLayout L;
  L.AreaWidth = ppMicronsToPixels(Component.mmWidth(), DpiX) - Px(Margins.LeftWidth(), DpiX) -
                Px(Margins.RightWidth(), DpiX) - Px(Graph.Gutter().Width(), DpiX) - Borders;
  L.AreaHeight = ppMicronsToPixels(Component.mmHeight(), DpiY) - Px(Margins.TopWidth(), DpiY) -
                 Px(Margins.BottomWidth(), DpiY) - Borders;
  L.AxisXOffset =
      GraphUnitsToPixels(Monitor.ReferenceValueXSet ? Monitor.ReferenceValueX : RepAttr.ReferenceValueX, guInch, DpiY);
  L.TopOffset = (Monitor.Series1TopOffsetMM != 0 ? Monitor.Series1TopOffsetMM : Series.TopOffsetMM) * DpiY / 25.4;
  L.RowSpace = Monitor.RowSpaceSet ? Monitor.RowSpace : RepAttr.RowSpace;
  L.RowSpaceMMPx = Nearest(Series.RowSpaceMM * DpiY / 25.4);
  L.Wrapping = rpt::StandardRunWraps(*Type, TblRptDetail_CentralizeFirst_Comp->AsBoolean());
  // The scale keeps its speed when the Detail row's is below 1, the series its samples a second likewise.
  const double XmmToSec = TblRptDetail_XmmToSec->AsFloat();
  L.UnitXFactor = (XmmToSec >= 1 ? XmmToSec : Graph.Structure().MmPerSecondX()) * DpiX / 25.4;
  L.PointsPerSecond =
      RepAttr.CurveSetup.SamplesPerSecond >= 1 ? RepAttr.CurveSetup.SamplesPerSecond : Series.PointsPerSecond();
  return ShownSamples(L);
}

int32_t TdtmRptTable::CalculatePointCountPerPage(TppPGraph* PGraph, const TReportAttributes& RepAttr,
                                                 int32_t LinesPerPage)
{
  try {
    if (TppCustomReport* Report = PGraph->Report())
      Report->SetUnits(utMillimeters);
    const double Width = PGraph->Width();
    const double MmPerSecond = RepAttr.CurveSetup.MmPerSecond;
    if (MmPerSecond == 0)
      throw EZeroDivide("Floating point division by zero: XmmToSec is 0");
    const double PointsPerLine = Width * RepAttr.CurveSetup.SamplesPerSecond / MmPerSecond;
    const double Points = static_cast<double>(LinesPerPage) * PointsPerLine;
    if (!std::isfinite(Points) || std::fabs(Points) >= 2147483648.0)
      throw EInvalidOp("Invalid floating point operation");
    return static_cast<int32_t>(std::trunc(Points));
  } catch (Exception& E) {
    AddExceptionContext(E, "TdtmRptTable.CalculatePointCountPerPage(" + IntToStr(LinesPerPage) + ")", true);
    throw;
  }
}

TBookmark TdtmRptTable::AppendLeadPiece(TVCurve& Whole, int32_t& Start, int32_t Count,
                                        const std::vector<std::pair<TField*, Variant>>& Columns)
{
  VCurveTemp->Reset();
  if (Count > 0)
    Whole.CopyTo(VCurveTemp, Start, Count, true);
  TblRptLeads_->Insert();
  try {
    // The new row holds no samples, and neither does the divider, as if it had read the row.
    DBVCurveDivider->Reset();
    WriteCurveToField(VCurveTemp->YValues(), DBVCurveDivider);
    for (const auto& [Field, Value] : Columns)
      Field->SetValue(Value);
    TblRptLeads_DivideTo->SetAsInteger(1);
    TblRptLeads_->Post();
  } catch (...) {
    TblRptLeads_->Cancel();
    throw;
  }
  const TBookmark Piece = TblRptLeads_->GetBookmark();
  TblRptLeads_->Next();
  Start += std::max(Count, 0);
  return Piece;
}

void TdtmRptTable::WriteCurveToField(TVBuffer* Buffer, TDbVCurve* Curve)
{
  Curve->AssignValues(nullptr, Buffer);
  // The run reads the pieces' samples; their blobs are sealed only when something reads the bytes.
  Curve->WriteValuesDeferred();
}
