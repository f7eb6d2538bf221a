// TVCustomBoard: real values to pixels and back, pixel units of the divisions, the layout of one size (side
// thickness, drawing rectangle, axis positions), zoom, centring, scrolling, and the board's place in its graph panel.
#include "VBoard.h"
#include "VScopes.h"

#include "VBoardGeometry.h"

#include "rtl/Math.h"

#include <algorithm>
#include <cmath>

namespace {
bool IsNumberText(const std::string& S, long double& V) { return TryTextToFloat(S, V); }

int32_t BevelCount(TBevelCut Inner, TBevelCut Outer)
{
  auto Counts = [](TBevelCut C) { return C == bvLowered || C == bvRaised ? 1 : 0; };
  return Counts(Inner) + Counts(Outer);
}

} // namespace

// --- mapping

int32_t TVCustomBoard::RealToPxlX(long double R) { return RealToPxl(R, FPxlPerUnitX, FGB->GetXZoomReality()); }

int32_t TVCustomBoard::RealToPxlY(long double R)
{
  return AvoidMinInt(RoundClamped(static_cast<long double>(RealToPxlYFloat(static_cast<double>(R)))));
}

double TVCustomBoard::RealToPxlYFloat(double R) { return RealToPxlFloat(R, FPxlPerUnitY, FGB->GetYZoomReality()); }

long double TVCustomBoard::PxlToRealX(int32_t I) { return PxlToReal(I, FPxlPerUnitX, FGB->GetXZoomReality()); }

long double TVCustomBoard::PxlToRealY(int32_t I) { return PxlToReal(I, FPxlPerUnitY, FGB->GetYZoomReality()); }

int32_t TVCustomBoard::RealToPosX(long double R)
{
  return AvoidMinInt(AddClamped(RealToPxlX(R - GetAxisValueX()), VBoardLSideThick, FPxlOfX0));
}

int32_t TVCustomBoard::RealToPosY(long double R)
{
  return AvoidMinInt(AddClamped(VBoardTSideThick, FPxlOfY0, -static_cast<int64_t>(RealToPxlY(R - GetAxisValueY()))));
}

long double TVCustomBoard::PosToRealX(int32_t I)
{
  return PxlToRealX(AddClamped(I, -static_cast<int64_t>(FPxlOfX0) - VBoardLSideThick, 1)) + GetAxisValueX();
}

long double TVCustomBoard::PosToRealY(int32_t I)
{
  return PxlToRealY(AddClamped(static_cast<int64_t>(VBoardTSideThick) + FPxlOfY0, -static_cast<int64_t>(I), -1)) +
         GetAxisValueY();
}

int32_t TVCustomBoard::GetPxlXZeroFromLSide()
{
  return AddClamped(FPxlOfX0, -static_cast<int64_t>(RealToPxlX(GetAxisValueX())));
}

int32_t TVCustomBoard::GetPxlYZeroFromTSide() { return AddClamped(RealToPxlY(GetAxisValueY()), FPxlOfY0); }

long double TVCustomBoard::GetRealXZeroFromLSide() { return PxlToRealX(GetPxlXZeroFromLSide()); }

long double TVCustomBoard::GetRealYZeroFromTSide() { return PxlToRealY(GetPxlYZeroFromTSide()); }

long double TVCustomBoard::GetAxisValueX() const { return FGB->Structure()->X()->AxisReference()->Value(); }

long double TVCustomBoard::GetAxisValueY() const { return FGB->Structure()->Y()->AxisReference()->Value(); }

long double TVCustomBoard::GetCurveRolledRangeX(TVCurve* Curve)
{
  (void)Curve;
  return PxlToRealX(GetDrwWidth() - std::abs(FDirectOffsetX));
}

int32_t TVCustomBoard::CurveRowAt(TVCurve* Curve, int32_t YY)
{
  if (Curve == nullptr || (Curve->ClipStyle() != csClip && Curve->ClipStyle() != csOffset))
    return 0;
  const int32_t H = RealToPxlY(Curve->ClipRange());
  if (H <= 0)
    return 0;
  const int64_t Row = (static_cast<int64_t>(YY) + VBoardTSideThick + H / 2 - RealToPosY(Curve->ClipOffset())) / H;
  return static_cast<int32_t>(std::clamp<int64_t>(Row, 0, INT32_MAX));
}

void TVCustomBoard::CurvePosToReal(TVCurve* Curve, int32_t XX, int32_t YY, long double& X, long double& Y)
{
  if (Curve != nullptr && Curve->ClipStyle() == csClip) {
    X = CurveRowAt(Curve, YY) * GetCurveRolledRangeX(Curve) + PosToRealX(XX);
    Y = 0;
    return;
  }
  X = PosToRealX(XX);
  Y = PosToRealY(YY);
}

int32_t TVCustomBoard::GetRSideThick() const
{
  if (Ready() && ScrollBarShown(sbVertical) && !FOnProcDevicePaint)
    return FVBoardSideThick + GetSystemMetrics(SM_CYVSCROLL);
  return FVBoardSideThick;
}

int32_t TVCustomBoard::GetBSideThick() const
{
  if (Ready() && ScrollBarShown(sbHorizontal) && !FOnProcDevicePaint)
    return FVBoardSideThick + GetSystemMetrics(SM_CXHSCROLL);
  return FVBoardSideThick;
}

void TVCustomBoard::GetSelfSmExtent(bool aIncludeSides, long double aPxlPerSmX, long double aPxlPerSmY,
                                    long double& aUWidth, long double& aUHeight) const
{
  if (aPxlPerSmX == 0 || aPxlPerSmY == 0) {
    aUWidth = 0;
    aUHeight = 0;
    return;
  }
  if (aIncludeSides) {
    aUWidth = Width() / aPxlPerSmX;
    aUHeight = Height() / aPxlPerSmY;
    return;
  }
  const int32_t F = FFrameStyle != fsNone ? 1 : 0;
  aUWidth = (BoardRect.Right - BoardRect.Left + F) / aPxlPerSmX;
  aUHeight = (BoardRect.Bottom - BoardRect.Top + F) / aPxlPerSmY;
}

// --- pixel units

void TVCustomBoard::SetPxlPerSm(HDC DC, long double FactorY, long double FactorX)
{
  CentimetrePixels(DC, FPxlPerSmX, FactorX, FactorY, FPxlPerSmY);
  CalcDivisionPixels();
}

void TVCustomBoard::UpdatePxlPerSm() { SetPxlPerSm(Canvas().Handle(), FuctorY(), FuctorX()); }

void TVCustomBoard::CalcAxisPixels(bool XAxis)
{
  TGridMinor& Grid = *(XAxis ? FGB->Grid()->X() : FGB->Grid()->Y())->Minor();
  TNotchesMinor& Notches = *FGB->Notches()->Minor();
  int32_t Sub = Grid.SubDivisions();
  int32_t NotchSub = XAxis ? Notches.SubDivisionsX() : Notches.SubDivisionsY();
  const int32_t OldSub = Sub;
  const int32_t OldNotchSub = NotchSub;
  const int32_t Mm = XAxis ? FGB->GetXZoommScreen() : FGB->GetYZoommScreen();
  int32_t& PxlPerUnit = XAxis ? FPxlPerUnitX : FPxlPerUnitY;
  const TAxisUnits U = CalcAxisUnitsKept(XAxis ? FPxlPerSmX : FPxlPerSmY, Mm, Sub, NotchSub, PxlPerUnit);
  // Minor steps of no pixels: the subdivisions of the grid and of the notches go, each that is not 0 already.
  if (Sub != OldSub) {
    auto Quiet = std::move(Grid.SubDivisionsChanging);
    Grid.SubDivisionsChanging = [](TObject*, uint8_t&) { return true; };
    Grid.SetSubDivisions(0);
    Grid.SubDivisionsChanging = std::move(Quiet);
  }
  if (NotchSub != OldNotchSub) {
    if (XAxis)
      Notches.SetSubDivisionsX(0);
    else
      Notches.SetSubDivisionsY(0);
  }
  if (U.PxlPerUnit != PxlPerUnit)
    FStructureChanged = true;
  PxlPerUnit = U.PxlPerUnit;
  (XAxis ? FGridPxlPerDivUX : FGridPxlPerDivUY) = U.GridPxlPerDivU;
  (XAxis ? FNotchesPxlPerDivUX : FNotchesPxlPerDivUY) = U.NotchesPxlPerDivU;
  (XAxis ? FNotchesPxlPerDivUXFuctor : FNotchesPxlPerDivUYFuctor) = U.NotchesFraction;
}

void TVCustomBoard::CalcDivisionPixels()
{
  // Zeroing subdivisions below reports to the board, which may ask for its pixel units again.
  if (FOnProcCalcDivisionPixels)
    return;
  const TFlagScope Guard(FOnProcCalcDivisionPixels, true);
  PxlMajorNotchesLen = NotchPixels(FPxlPerSmX, FGB->Notches()->Major()->Len(), 2);
  PxlMinorNotchesLen = NotchPixels(FPxlPerSmY, FGB->Notches()->Minor()->Len(), 1);
  CalcAxisPixels(true);
  CalcAxisPixels(false);
}

// --- layout

void TVCustomBoard::CalcSideThick()
{
  FVBoardSideThick = BorderWidth() + SingleBOffs + BevelWidth() * BevelCount(BevelInner(), BevelOuter()) + SideAdjuster;
  VBoardLSideThick = FVBoardSideThick;
  VBoardTSideThick = FVBoardSideThick;
  VBoardRSideThick = GetRSideThick();
  VBoardBSideThick = GetBSideThick();
}

void TVCustomBoard::CalcBoardRect()
{
  if (VCustomGraph != nullptr)
    VGraphSideThick = VCustomGraph->SideThick();
  const TRect R = ::CalcBoardRect(BitmapWidth, BitmapHeight, VBoardLSideThick, VBoardTSideThick, VBoardRSideThick,
                                  VBoardBSideThick, SingleBOffs);
  if (R != BoardRect)
    FStructureChanged = true;
  BoardRect = R;
}

void TVCustomBoard::XLocateChanged()
{
  const int32_t P = FGB->Structure()->X()->AxisReference()->Locate();
  if (P != FPxlOfX0)
    FStructureChanged = true;
  FPxlOfX0 = P;
  PercentFromLocateX();
}

void TVCustomBoard::YLocateChanged()
{
  const int32_t P = AddClamped(BoardRect.Bottom - BoardRect.Top,
                               -static_cast<int64_t>(FGB->Structure()->Y()->AxisReference()->Locate()));
  if (P != FPxlOfY0)
    FStructureChanged = true;
  FPxlOfY0 = P;
  PercentFromLocateY();
}

void TVCustomBoard::XPercentChanged()
{
  if (VCustomGraph != nullptr)
    LocateFromPercentX(GetDrwWidth());
}

void TVCustomBoard::YPercentChanged()
{
  if (VCustomGraph != nullptr)
    LocateFromPercentY(GetDrwHeight());
}

void TVCustomBoard::PercentFromLocateX()
{
  TAxisReference& A = *FGB->Structure()->X()->AxisReference();
  A.SetFPercent(::PercentFromLocate(A.Locate(), HorzScrollBar()->Position(), GetDrwWidth(), A.Percent()));
}

void TVCustomBoard::PercentFromLocateY()
{
  TAxisReference& A = *FGB->Structure()->Y()->AxisReference();
  A.SetFPercent(::PercentFromLocate(A.Locate(), VertScrollBar()->Position(), GetDrwHeight(), A.Percent()));
}

void TVCustomBoard::LocateFromPercentX(int32_t Size)
{
  TAxisReference& A = *FGB->Structure()->X()->AxisReference();
  A.SetFLocate(::LocateFromPercent(A.Percent(), HorzScrollBar()->Position(), Size));
}

void TVCustomBoard::LocateFromPercentY(int32_t Size)
{
  TAxisReference& A = *FGB->Structure()->Y()->AxisReference();
  A.SetFLocate(::LocateFromPercent(A.Percent(), VertScrollBar()->Position(), Size));
}

bool TVCustomBoard::ApplyResizePercent(bool XAxis, bool Notify)
{
  long double V = 0;
  if (!IsNumberText(XAxis ? FResizePercentX : FResizePercentY, V))
    return false;
  TAxisReference& A = *(XAxis ? FGB->Structure()->X() : FGB->Structure()->Y())->AxisReference();
  if (Notify)
    A.SetPercent(V);
  else
    A.SetFPercent(V);
  if (XAxis)
    LocateFromPercentX(GetDrwWidth());
  else
    LocateFromPercentY(GetDrwHeight());
  return true;
}

bool TVCustomBoard::ApplyResizePercentX(bool Notify) { return ApplyResizePercent(true, Notify); }

bool TVCustomBoard::ApplyResizePercentY(bool Notify) { return ApplyResizePercent(false, Notify); }

void TVCustomBoard::SyncAxes(bool FromPercent)
{
  if (FromPercent) {
    LocateFromPercentX(GetDrwWidth());
    LocateFromPercentY(GetDrwHeight());
    return;
  }
  FGB->Structure()->X()->AxisReference()->SetFLocate(LocateOfPxlX(FPxlOfX0));
  FGB->Structure()->Y()->AxisReference()->SetFLocate(LocateOfPxlY(FPxlOfY0));
  PercentFromLocateX();
  PercentFromLocateY();
}

void TVCustomBoard::KeepAxesOnResize()
{
  long double Dummy = 0;
  const bool Moving = FOnResizing || UpdatingScrollBars() || FOnAddPnt;
  if (!FPaintFirstTime && (Moving || !IsNumberText(FResizePercentX, Dummy)))
    PercentFromLocateX();
  else
    ApplyResizePercentX(false);
  if (!FPaintFirstTime && (Moving || !IsNumberText(FResizePercentY, Dummy))) {
    // The Y axis keeps its distance from the top.
    if (GetDrwHeight() != LastDrwHeight) {
      TAxisReference& A = *FGB->Structure()->Y()->AxisReference();
      A.SetFLocate(AddClamped(GetDrwHeight(), A.Locate(), -static_cast<int64_t>(LastDrwHeight)));
      LastDrwHeight = GetDrwHeight();
    }
  } else {
    ApplyResizePercentY(false);
  }
}

void TVCustomBoard::Relayout(int32_t W, int32_t H, bool FromResize, bool Force)
{
  LockPaint({ltVBoard});
  struct TUnlock
  {
    TVCustomBoard* B;
    ~TUnlock() { B->UnLockPaint({ltVBoard}, false); }
  } Unlock{this};
  FBitmapSizeChanged = FBitmapSizeChanged || W != BitmapWidth || H != BitmapHeight || Force;
  BitmapWidth = W;
  BitmapHeight = H;
  if (FAlignCurves.Empty()) {
    CalcBoardRect();
    KeepAxesOnResize();
    SyncAxes(FPaintFirstTime);
  } else if (!FromResize) {
    DoAlignCurves(FAlignCurves);
  }
  if (FromResize) {
    SetVerticalScrollBarsRange();
    CalcBoardRect();
    if (!FAlignCurves.Empty())
      DoAlignCurves(FAlignCurves);
  }
}

void TVCustomBoard::InitRelation()
{
  if (!Ready())
    return;
  CalcSideThick();
  Relayout(Width(), Height(), false, true);
  SetDirectDraw();
  LastDrwHeight = GetDrwHeight();
  FStructureChanged = true;
}

void TVCustomBoard::Reset()
{
  LockPaint({ltVBoard});
  struct TUnlock
  {
    TVCustomBoard* B;
    ~TUnlock() { B->UnLockPaint({ltVBoard}, false); }
  } Unlock{this};
  ResetScrollRange();
  ResetScrollPosition();
  Relayout(Width(), Height(), false, true);
}

void TVCustomBoard::ResetScrollRange()
{
  VertScrollBar()->SetRange(0);
  HorzScrollBar()->SetRange(0);
}

void TVCustomBoard::ResetScrollPosition()
{
  VertScrollBar()->SetPosition(0);
  HorzScrollBar()->SetPosition(0);
}

TScrollState TVCustomBoard::GetScrollState() const
{
  return {VertScrollBar()->Position(), HorzScrollBar()->Position(), VertScrollBar()->Range(), HorzScrollBar()->Range()};
}

void TVCustomBoard::SetScrollState(const TScrollState& Value)
{
  VertScrollBar()->SetRange(Value.VRange);
  HorzScrollBar()->SetRange(Value.HRange);
  VertScrollBar()->SetPosition(Value.VPosition);
  HorzScrollBar()->SetPosition(Value.HPosition);
}

// --- zoom and centring

void TVCustomBoard::Zoom(long double X, long double Y, TZoomMode ZoomMode)
{
  ZoomExt(X, Y, {ltVBoard, ltVGraph}, ZoomMode);
}

void TVCustomBoard::ZoomExt(long double X, long double Y, TLockTypes LockTypes, TZoomMode ZoomMode)
{
  LockPaint(LockTypes);
  struct TUnlock
  {
    TVCustomBoard* B;
    TLockTypes T;
    ~TUnlock() { B->UnLockPaint(T, true); }
  } Unlock{this, LockTypes};
  auto One = [ZoomMode](TZoomXY& Z, long double V) {
    if (V < 0)
      return;
    if (ZoomMode == zmmmScreen)
      Z.SetmmScreen(V == 0 ? Z.DesignmmScreen() : V);
    else
      Z.SetReality(V == 0 ? Z.DesignReality() : V);
  };
  One(*FGB->Zoom()->Y(), Y);
  One(*FGB->Zoom()->X(), X);
}

void TVCustomBoard::Centralize(const TEPoint& P)
{
  const int32_t CX = GetDrwWidth() / 2 + VBoardLSideThick;
  const int32_t CY = GetDrwHeight() / 2 + VBoardTSideThick;
  if (!FAlignCurves.Has(acHorizontal))
    FGB->Structure()->X()->AxisReference()->SetFLocate(AddClamped(
        CX, -static_cast<int64_t>(VBoardLSideThick), -static_cast<int64_t>(RealToPxlX(P.X - GetAxisValueX()))));
  if (!FAlignCurves.Has(acVertical))
    FGB->Structure()->Y()->AxisReference()->SetFLocate(
        AddClamped(static_cast<int64_t>(Height()) - CY, -static_cast<int64_t>(VBoardBSideThick),
                   -static_cast<int64_t>(RealToPxlY(P.Y - GetAxisValueY()))));
}

void TVCustomBoard::SetZoomRP(long double aX, long double aY) { FGB->Zoom()->RP()->SetPnt(aX, aY); }

void TVCustomBoard::JumpAxesToPoint(TVCurve* Curve, const TPointInfo& PointInfo)
{
  TAxisReference& X = *FGB->Structure()->X()->AxisReference();
  TAxisReference& Y = *FGB->Structure()->Y()->AxisReference();
  if (Curve == nullptr || (Curve->ClipStyle() != csClip && Curve->ClipStyle() != csOffset)) {
    Y.SetLocate(AddClamped(Y.Locate(), PointInfo.iY - static_cast<int64_t>(VBoardTSideThick), -(PointInfo.iH / 2)));
    X.SetLocate(AddClamped(X.Locate(), VBoardLSideThick, -static_cast<int64_t>(PointInfo.iX)));
  } else {
    Y.SetLocate(AddClamped(Y.Locate(), PointInfo.iRollBase - static_cast<int64_t>(VBoardTSideThick),
                           -(PointInfo.iRollRange / 2)));
  }
}

void TVCustomBoard::CurvesCentralizeY(TCentralize Cl) { CentralizeCurvesY(Cl, true); }

void TVCustomBoard::CentralizeCurvesY(TCentralize Cl, bool SetAxis)
{
  if (Cl == TCentralize::clNone)
    return;
  TAxisReference& A = *FGB->Structure()->Y()->AxisReference();
  const long double C = PxlToRealY(BoardRect.Bottom - BoardRect.Top) * (0.5L - A.Percent() / 100);
  for (int32_t I = 0; I < FCurves.Count(); ++I) {
    TVCurve* Curve = GetVCurve(I);
    if (Curve == nullptr || (Cl == TCentralize::clOffset && Curve->ClipStyle() != csOffset))
      continue;
    if (SetAxis) {
      A.SetPercent(50);
      Curve->SetClipOffset(FUseCenterY ? C - (Curve->GetMinY() + Curve->GetMaxY()) / 2
                                       : -(Curve->RealBottom(this) + Curve->RealTop(this)) / 2);
    } else {
      Curve->SetFClipOffset(C - (Curve->GetMinY() + Curve->GetMaxY()) / 2);
    }
  }
}

// --- scrolling

void TVCustomBoard::UpdateScrollBars()
{
  if (FOnProcUpdateScrollBars)
    return;
  const TFlagScope Guard(FOnProcUpdateScrollBars, true);
  CalcSideThick();
  TScrollingPanel::UpdateScrollBars();
}

void TVCustomBoard::ScrollBarShowing(TScrollBarKind Kind, bool Showing)
{
  if (Kind == sbVertical)
    VBoardRSideThick = FVBoardSideThick + (Showing ? GetSystemMetrics(SM_CYVSCROLL) : 0);
  else
    VBoardBSideThick = FVBoardSideThick + (Showing ? GetSystemMetrics(SM_CXVSCROLL) : 0);
}

void TVCustomBoard::ScrollWindowBy(TScrollBarKind aKind, int32_t aDelta)
{
  if (!FReady || FOnProcScrollWindowBy || !HandleAllocated() || !(Visible() || FOnProcDevicePaint) || aDelta == 0)
    return;
  const TFlagScope Guard(FOnProcScrollWindowBy, true);
  const bool Structure = FStructureChanged;
  if (aKind == sbHorizontal)
    FGB->Structure()->X()->AxisReference()->IncFLocate(aDelta);
  else
    FGB->Structure()->Y()->AxisReference()->IncFLocate(-aDelta);
  FStructureChanged = Structure;
  RepaintGraph();
  if (aKind == sbHorizontal)
    ScrollControls(aDelta, 0, FScrollWinControl, FScrollControl);
  else
    ScrollControls(0, aDelta, FScrollWinControl, FScrollControl);
}

void TVCustomBoard::ScrollControls(int32_t DeltaX, int32_t DeltaY, bool aWinControls, bool aControls)
{
  for (int32_t I = 0; I < ControlCount(); ++I) {
    TControl* C = Controls(I);
    if (auto* W = dynamic_cast<TWinControl*>(C); W != nullptr && W->HandleAllocated()) {
      if (aWinControls)
        C->SetBounds(C->Left() + DeltaX, C->Top() + DeltaY, C->Width(), C->Height());
      continue;
    }
    auto* Calibre = dynamic_cast<IBoardCalibre*>(C);
    if (aControls && Calibre != nullptr && Calibre->FollowsBoardScroll())
      C->SetBounds(C->Left() + DeltaX, C->Top() + DeltaY, C->Width(), C->Height());
    else if (C->Visible())
      C->Invalidate();
  }
  Realign();
}

// --- size, move, margins

void TVCustomBoard::BoundsChanged()
{
  const bool Sized = Width() != BitmapWidth || Height() != BitmapHeight;
  const bool Moved_ = Left() != FLastLeft || Top() != FLastTop;
  FLastLeft = Left();
  FLastTop = Top();
  if (!Sized) {
    TScrollingPanel::BoundsChanged();
    if (Moved_)
      Moved();
    return;
  }
  const TFlagScope Resizing(FOnResizing, true);
  LockPaint({ltVBoard});
  bool Unlocked = false;
  auto Unlock = [&] {
    if (!Unlocked) {
      Unlocked = true;
      UnLockPaint({ltVBoard}, true);
    }
  };
  try {
    Relayout(Width(), Height(), true, false);
    if (FCentralizeY == TCentralize::clNone && !VertScrollBar()->Visible())
      ApplyResizePercentY(false);
    UpdateMergin();
    if (FOnAddPnt && !FOnAddPntScrollRanges)
      for (int32_t I = 0; I < FCurves.Count(); ++I)
        if (TVCurve* C = GetVCurve(I); C != nullptr && C->OnAddPoint())
          C->ResetAddPntParam();
    TScrollingPanel::BoundsChanged();
    LastDrwHeight = GetDrwHeight();
    if (ComponentState().Has(csDesigning)) {
      RepaintGraph();
      Unlock();
      DesignSizeChanged();
    } else {
      Unlock();
      RepaintGraph();
    }
  } catch (...) {
    Unlock();
    throw;
  }
  if (Moved_)
    Moved();
}

void TVCustomBoard::Moved()
{
  UpdateMergin();
  RepaintGraph();
  if (ComponentState().Has(csDesigning))
    RepaintInBoard();
}

void TVCustomBoard::UpdateMergin()
{
  if (VCustomGraph == nullptr)
    return;
  const int32_t S = VCustomGraph->SideThick();
  const int32_t L = Left() - S;
  const int32_t U = Top() - S;
  const int32_t R = VCustomGraph->Width() - S - (Left() + Width());
  const int32_t D = VCustomGraph->Height() - S - (Top() + Height());
  if (L >= 0 && U >= 0 && R >= 0 && D >= 0) {
    Mergin->SetFAll(L, U, R, D);
    return;
  }
  if (L >= 0 && R >= 0)
    Mergin->SetFAll(L, Mergin->Up(), R, Mergin->Down());
  if (U >= 0 && D >= 0)
    Mergin->SetFAll(Mergin->Left(), U, Mergin->Right(), D);
}

void TVCustomBoard::ApplyMergin()
{
  if (VCustomGraph == nullptr)
    return;
  const int32_t S = VCustomGraph->SideThick();
  const int32_t W = VCustomGraph->Width() - 2 * S - Mergin->Left() - Mergin->Right();
  const int32_t H = VCustomGraph->Height() - 2 * S - Mergin->Up() - Mergin->Down();
  if (W > 0 && H > 0)
    SetBounds(S + Mergin->Left(), S + Mergin->Up(), W, H);
}

void TVCustomBoard::ScaleProportionally()
{
  if (VCustomGraph == nullptr)
    return;
  TVCustomGraph& G = *VCustomGraph;
  const int32_t LastW = G.LastWidth == 0 ? G.Width() : G.LastWidth;
  const int32_t LastH = G.LastHeight == 0 ? G.Height() : G.LastHeight;
  if (LastW == 0 || LastH == 0)
    return;
  const long double FX = static_cast<long double>(G.Width()) / LastW;
  const long double FY = static_cast<long double>(G.Height()) / LastH;
  SetBounds(RoundClamped(Left() * FX), RoundClamped(Top() * FY), RoundClamped(Width() * FX),
            RoundClamped(Height() * FY));
}
