// TVCurve: per-range data pens and the calipers tied to the curve.
#include "VCurve.h"

#include <algorithm>

namespace {

// Keeps a curve's pens as start marks in ascending point order, a pen holding from its start until
// the next one begins, and expands them into a per-point table that drawing looks up. Caliper
// places are 1-based, and 0 or less is treated as off the curve, so a caliper at place K starts
// its pen at point K - 1. Adding or deleting a pen leaves the table stale until SetPenIdxs runs;
// code that changes several pens passes false and rebuilds it once at the end. CurDPen points at a
// pen owned by DPens, so it is cleared when that pen is destroyed.
bool SamePen(const TPen& A, const TPen& B)
{
  return A.Color() == B.Color() && A.Width() == B.Width() && A.Style() == B.Style();
}

} // namespace

// --- data pens

void TVCurve::AddDPen(int32_t aIdx, TColor aColor, int32_t aWidth, TPenStyle aStyle, bool aSelfPen, bool ToSetPenIdxs)
{
  if (DPens.empty()) {
    // The first pen is the base the others are laid over, so it must start at point 0 and match
    // the curve pen; aSelfPen skips this check.
    if (!aSelfPen &&
        (aIdx != 0 || aColor != FCurvePen.Color() || aWidth != FCurvePen.Width() || aStyle != FCurvePen.Style()))
      throw EVCurveException(VCurveFormatText);
    DPens.push_back(std::make_unique<TDataPen>(aIdx, aColor, aWidth, aStyle));
  } else if (TDataPen* Same = GetDPen(aIdx)) {
    Same->dColor = aColor;
    Same->dWidth = aWidth;
    Same->dStyle = aStyle;
  } else {
    // Inserting before the first larger start keeps the order: with starts 0, 4 and 9, a pen at 6
    // goes between 4 and 9. CurDPen stays valid, because the vector moves the owning pointers and
    // not the pens.
    const auto Place = std::find_if(DPens.begin(), DPens.end(), [aIdx](const auto& P) { return P->dIdx > aIdx; });
    if (Place > DPens.end())
      throw EVCurveException(VCurveAddDPenText);
    DPens.insert(Place, std::make_unique<TDataPen>(aIdx, aColor, aWidth, aStyle));
  }
  if (ToSetPenIdxs)
    SetPenIdxs(PointsCount());
}

void TVCurve::DelDPen(int32_t aIdx, bool ToSetPenIdxs)
{
  // Starts at 1 so that the base pen is never deleted; a start that is not found changes nothing.
  for (size_t I = 1; I < DPens.size(); ++I)
    if (DPens[I]->dIdx == aIdx) {
      if (CurDPen == DPens[I].get())
        CurDPen = nullptr;
      DPens.erase(DPens.begin() + static_cast<std::ptrdiff_t>(I));
      break;
    }
  if (ToSetPenIdxs)
    SetPenIdxs(PointsCount());
}

void TVCurve::SetPenIdxs(int32_t aCount)
{
  // The table also covers the last pen's start when that lies beyond aCount. Pens at 0 and 4 with
  // 10 points give 0 for entries 0 to 3 and 1 for entries 4 to 9.
  const int32_t Last = DPens.empty() ? 0 : DPens.back()->dIdx + 1;
  const int32_t N = std::max({aCount, Last, 0});
  FPenIdxs.assign(static_cast<size_t>(N), 0);
  size_t Pen = 0;
  for (int32_t J = 0; J < N; ++J) {
    while (Pen + 1 < DPens.size() && DPens[Pen + 1]->dIdx <= J)
      ++Pen;
    FPenIdxs[static_cast<size_t>(J)] = static_cast<uint16_t>(Pen);
  }
}

TDataPen* TVCurve::GetDPen(int32_t aIdx) const
{
  for (const auto& P : DPens)
    if (P->dIdx == aIdx)
      return P.get();
  return nullptr;
}

uint16_t TVCurve::GetDPenIdx(int32_t aIdx, bool& found) const
{
  // Position 0 is also a valid answer, so found is what tells a hit from a miss.
  found = false;
  uint16_t Result = 0;
  for (size_t I = 0; I < DPens.size(); ++I)
    if (DPens[I]->dIdx == aIdx) {
      found = true;
      Result = static_cast<uint16_t>(I);
    }
  return Result;
}

// Returns a position in DPens, not a point index. The ascending order makes the first start
// strictly above aIdx the nearest one.
int32_t TVCurve::GetUpNearestDPenIdx(int32_t aIdx) const
{
  for (size_t I = 0; I < DPens.size(); ++I)
    if (DPens[I]->dIdx > aIdx)
      return static_cast<int32_t>(I);
  return -1;
}

int32_t TVCurve::GetDnNearestDPenIdx(int32_t aIdx) const
{
  // The test comes before the decrement, so the unsigned counter runs from size - 1 down to 0 and
  // an empty list skips the body.
  for (size_t I = DPens.size(); I-- > 0;)
    if (DPens[I]->dIdx < aIdx)
      return static_cast<int32_t>(I);
  return -1;
}

void TVCurve::SetDrwPen(int32_t aIdx, TPen& aPen)
{
  if (aIdx < 0 || static_cast<size_t>(aIdx) >= FPenIdxs.size())
    return;
  const size_t Number = FPenIdxs[static_cast<size_t>(aIdx)];
  // A pen already applied is not set again, so aPen has to keep its values between calls; a null
  // CurDPen forces the next call to apply them.
  if (Number >= DPens.size() || DPens[Number].get() == CurDPen)
    return;
  CurDPen = DPens[Number].get();
  aPen.SetColor(CurDPen->dColor);
  aPen.SetWidth(CurDPen->dWidth);
  aPen.SetStyle(CurDPen->dStyle);
}

void TVCurve::SetCalibresDPens()
{
  DPens.clear();
  CurDPen = nullptr;
  AddDPen(0, FCurvePen.Color(), FCurvePen.Width(), FCurvePen.Style(), true, false);
  for (IVCurveCalibre* C : FVCalibres) {
    const int32_t K = C->CalibreCurveIndex();
    // A second visible caliper at the same place overwrites the pen of the one before it, since
    // AddDPen updates an existing start.
    if (C->CalibreControl()->Visible() && K > 0 && !SamePen(C->CurvePen(), FCurvePen))
      AddDPen(K - 1, C->CurvePen().Color(), C->CurvePen().Width(), C->CurvePen().Style(), false, false);
  }
  SetPenIdxs(PointsCount());
}

void TVCurve::SetPaintCalibresDPens(bool aToPaint)
{
  if (OnBeforeSetAllMultiPaint)
    OnBeforeSetAllMultiPaint(this);
  SetCalibresDPens();
  if (aToPaint)
    RePaint(nullptr, 0);
}

void TVCurve::PaintCalibreDataPens(IVCurveCalibre* aVCalibre, int32_t OldClbrIdx, int32_t NewClbrIdx)
{
  if (aVCalibre == nullptr)
    return;
  if (OnBeforeMultiPaint)
    OnBeforeMultiPaint(this, aVCalibre->CalibreControl(), OldClbrIdx, NewClbrIdx);
  UpdateCalibreDataPens(aVCalibre, OldClbrIdx, NewClbrIdx);
}

void TVCurve::UpdateCalibreDataPens(IVCurveCalibre* aVCalibre, int32_t OldClbrIdx, int32_t NewClbrIdx)
{
  if (!FMultiPen || !FCalibresPen)
    return;
  // The pen moves from the old caliper place to the new one; another caliper at the old place keeps its pen.
  const bool OldTaken = std::any_of(FVCalibres.begin(), FVCalibres.end(), [&](IVCurveCalibre* C) {
    return C != aVCalibre && C->CalibreCurveIndex() == OldClbrIdx && C->CalibreControl()->Visible();
  });
  if (OldClbrIdx > 0 && !OldTaken)
    DelDPen(OldClbrIdx - 1, false);
  if (NewClbrIdx > 0 && aVCalibre->CalibreControl()->Visible() && !SamePen(aVCalibre->CurvePen(), FCurvePen))
    AddDPen(NewClbrIdx - 1, aVCalibre->CurvePen().Color(), aVCalibre->CurvePen().Width(), aVCalibre->CurvePen().Style(),
            false, false);
  SetPenIdxs(PointsCount());

  // The samples whose pen may have changed: from the nearer place to the next pen after the farther one.
  const int32_t N = static_cast<int32_t>(FPenIdxs.size());
  // With 20 points, a move from place 5 to 8 and another pen starting at 11, From is 4 and To is
  // 10. Without a later pen, To is the last point.
  const int32_t From = std::max(std::min(OldClbrIdx, NewClbrIdx) - 1, 0);
  const int32_t Next = GetUpNearestDPenIdx(std::max(OldClbrIdx, NewClbrIdx) - 1);
  const int32_t To = std::min(Next >= 0 ? DPens[static_cast<size_t>(Next)]->dIdx - 1 : PointsCount() - 1, N - 1);
  TFromToList Ranges;
  // Joins neighbouring points with the same pen into one range; in that example, 4 to 6 on the
  // base pen and 7 to 10 on the moved one.
  for (int32_t I = From; I <= To;) {
    const uint16_t Pen = FPenIdxs[static_cast<size_t>(I)];
    int32_t J = I;
    while (J + 1 <= To && FPenIdxs[static_cast<size_t>(J + 1)] == Pen)
      ++J;
    Ranges.push_back(std::make_unique<TFromTo>(I, J, Pen));
    I = J + 1;
  }
  if (auto* Board = dynamic_cast<IVCurveBoard*>(aVCalibre->CalibreControl()->Parent()); Board && !Ranges.empty())
    Board->DrawCurveOffScreenFromTo(this, Ranges, {});
}

void TVCurve::PaintMovedCalibreDataPens(IVCurveCalibre* aVCalibre, int32_t OldClbrIdx, int32_t NewClbrIdx)
{
  if (aVCalibre == nullptr)
    return;
  bool ReOrganize = false;
  const bool MovedOut = NewClbrIdx <= 0 || NewClbrIdx > PointsCount();
  if (OnBeforeMovedMultiPaintEvent)
    OnBeforeMovedMultiPaintEvent(this, aVCalibre->CalibreControl(), OldClbrIdx, NewClbrIdx, MovedOut, ReOrganize);
  // The handler can ask for a full rebuild and repaint in place of the partial update.
  if (ReOrganize) {
    SetPaintCalibresDPens(true);
    return;
  }
  OnPaintMovedCalibreDataPens = true;
  try {
    UpdateCalibreDataPens(aVCalibre, OldClbrIdx, NewClbrIdx);
  } catch (...) {
    // The flag must also drop on failure, or the curve would stay marked as painting a move.
    OnPaintMovedCalibreDataPens = false;
    throw;
  }
  OnPaintMovedCalibreDataPens = false;
}

// --- calipers

void TVCurve::SortCalibre(IVCurveCalibre* aVCalibre)
{
  // Removing the caliper first prevents a duplicate entry and lets the same method add a new
  // caliper or re-sort a moved one. Among equal places it goes to the front.
  std::erase(FVCalibres, aVCalibre);
  const int32_t K = aVCalibre->CalibreCurveIndex();
  const auto Place = std::find_if(FVCalibres.begin(), FVCalibres.end(),
                                  [K](IVCurveCalibre* C) { return C->CalibreCurveIndex() >= K; });
  FVCalibres.insert(Place, aVCalibre);
}

void TVCurve::AddVCalibre(IVCurveCalibre* aVCalibre)
{
  if (aVCalibre == nullptr)
    return;
  SortCalibre(aVCalibre);
  if (OnAddVCalibre)
    OnAddVCalibre(aVCalibre->CalibreControl());
}

void TVCurve::DeleteVCalibre(IVCurveCalibre* aVCalibre)
{
  if (!FindVCalibre(aVCalibre))
    return;
  std::erase(FVCalibres, aVCalibre);
  if (OnDeleteVCalibre)
    OnDeleteVCalibre(aVCalibre->CalibreControl());
}

void TVCurve::ExchangeVCalibre(IVCurveCalibre* aVCalibre)
{
  if (!FindVCalibre(aVCalibre))
    return;
  SortCalibre(aVCalibre);
  if (FMultiPen && FCalibresPen)
    SetCalibresDPens();
  if (OnExchangeVCalibre)
    OnExchangeVCalibre(aVCalibre->CalibreControl());
}

bool TVCurve::FindVCalibre(IVCurveCalibre* aVCalibre) const
{
  return std::find(FVCalibres.begin(), FVCalibres.end(), aVCalibre) != FVCalibres.end();
}

TObject* TVCurve::GetCalibreByIndx(int32_t aCurveIndex)
{
  for (IVCurveCalibre* C : FVCalibres)
    if (C->CalibreCurveIndex() == aCurveIndex)
      return C->CalibreControl();
  return nullptr;
}

void TVCurve::DrawCalibres(IVCurveBoard* aVBoard, TCanvas* aCanvas)
{
  (void)aCanvas;
  // Works on a copy, so a change to FVCalibres during painting cannot upset the loop or leave the
  // locks unpaired.
  const std::vector<IVCurveCalibre*> Calibres = FVCalibres;
  for (IVCurveCalibre* C : Calibres)
    C->LockPaint();
  size_t Done = 0;
  try {
    const int32_t N = PointsCount();
    for (; Done < Calibres.size(); ++Done) {
      IVCurveCalibre* C = Calibres[Done];
      C->UnLockPaint();
      const int32_t K = C->CalibreCurveIndex();
      if (aVBoard != nullptr && K > 0 && K <= N)
        C->PositionPaint(aVBoard->GoGetCurrPointInfo(this, K - 1));
      else
        C->CalibreRepaint();
    }
  } catch (...) {
    // The caliper at Done was unlocked before its paint, so only those after it still hold a lock.
    for (size_t I = Done + 1; I < Calibres.size(); ++I)
      Calibres[I]->UnLockPaint();
    throw;
  }
}

void TVCurve::AtIndex(int32_t Indx, IVCurveBoard* aVBoard, TCanvas* aCanvas, TCurveDoStates DoStates)
{
  (void)aCanvas;
  if (!DoStates.Has(dcsDrawCalibres) || aVBoard == nullptr)
    return;
  // Indx is 0-based, so point 4 matches place 5. The position comes from the board's current
  // point, which must therefore be the one at Indx.
  for (IVCurveCalibre* C : std::vector<IVCurveCalibre*>(FVCalibres))
    if (C->CalibreControl()->Visible() && C->CalibreCurveIndex() == Indx + 1)
      C->PositionPaint(aVBoard->GetCurCrvPointInfo());
}
