// Lead placement: which template slot each Leads row goes to, the copy of the rows into the lead tables of the
// slots, the hiding of empty slots, and the division of long leads into page-sized pieces.

#include "dmRptTable.h"
#include "dmRptTableTypes.h"

#include "BuffersBlobFormat.h"
#include "VCurve.h"
#include "ppPGraph.h"
#include "utExceptions.h"
#include "utFinally.h"
#include "utPSeriesDB.h"

#include "rtl/Math.h"
#include "rtl/SysUtils.h"

#include <cmath>
#include <limits>

namespace {

// Pieces a lead may be divided into; far above a day of ten-second pages.
constexpr int32_t MaxDivideTo = 100000;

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

void TdtmRptTable::DivideLeads(TReportAttributes& RepAttr)
{
  try {
    TblRptLeads_->First();
    while (!TblRptLeads_->Eof()) {
      if (TblRptLeads_DivideTo->AsInteger() > 1)
        MultipleCurrentLeedBy(TblRptLeads_DivideTo->AsInteger(), RepAttr);
      TblRptLeads_->Next();
    }
  } catch (Exception& E) {
    AddExceptionContext(E, "TdtmRptTable.DivideLeads()", true);
    throw;
  }
}

void TdtmRptTable::MultipleCurrentLeedBy(int32_t N, TReportAttributes& RepAttr)
{
  try {
    if (N > MaxDivideTo)
      throw ERangeError("A lead cannot be divided into " + IntToStr(N) + " pieces");
    // The divider reads no row while a run is made; it reads this one now, as it would have when the row came.
    if (DBVCurveDivider->PaintIsLocked())
      (void)DBVCurveDivider->ReadValues();
    const TPGraphsDaynamicArray Graphs = GetReportGraphs(TblRptDetail_ReportType->AsInteger());
    const int32_t SampleCount = DBVCurveDivider->YValues()->Count();
    // A lead is cut into no more pieces than it has samples: the rest would be empty rows, each a blob to write.
    if (N > SampleCount)
      throw ERangeError("The lead \"" + TblRptLeads_LeadName->AsString() + "\" holds " + IntToStr(SampleCount) +
                        " samples and cannot be divided into " + IntToStr(N) + " pieces");
    int32_t PieceLength = SampleCount / N;
    if (!Graphs.empty() && !TblRptDetail_LinesPerPage->IsNull() && TblRptDetail_LinesPerPage->AsInteger() > 0)
      PieceLength = CalculatePointCountPerPage(Graphs[0], RepAttr, TblRptDetail_LinesPerPage->AsInteger());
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
            for (int32_t I = 1; I < N; ++I)
              Pieces.push_back(AppendLeadPiece(*Whole, Start, PieceLength, Columns));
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
  } catch (Exception& E) {
    AddExceptionContext(E, "TdtmRptTable.MultipleCurrentLeedBy(" + IntToStr(N) + ")", true);
    throw;
  }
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
      throw EZeroDivide("Floating point division by zero");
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
