// TVCustomGraph: the panel base of the board's graph: ready flag, paint lock count, side thickness and the corner
// handles with which the user moves or sizes the panel.
#include "VBoard.h"

#include <algorithm>

namespace {
constexpr int32_t HitCaption = 2;
constexpr int32_t HitTopLeft = 13;
constexpr int32_t HitTopRight = 14;
constexpr int32_t HitBottomLeft = 16;
constexpr int32_t HitBottomRight = 17;
} // namespace

TVCustomGraph::TVCustomGraph(TComponent* AOwner) : TCustomPanel(AOwner)
{
  SetCaption("");
  FLastLeft = Left();
  FLastTop = Top();
}

TVCustomGraph::~TVCustomGraph()
{
  FReady = false;
  FCanDestroyMe = false;
}

void TVCustomGraph::Loaded()
{
  FReady = false;
  FCanDestroyMe = false;
  TCustomPanel::Loaded();
  SetCaption("");
}

int32_t TVCustomGraph::SideThick() const
{
  auto Counts = [](TBevelCut C) { return C == bvLowered || C == bvRaised ? 1 : 0; };
  return BorderWidth() + (BorderStyle() == bsSingle ? 1 : 0) +
         BevelWidth() * (Counts(BevelInner()) + Counts(BevelOuter()));
}

void TVCustomGraph::ConnectBoard(TVCustomBoard* Board)
{
  if (Board != nullptr)
    Board->FPaintFirstTime = true;
}

void TVCustomGraph::SetLockedPaint(bool Value)
{
  if (ComponentState().Has(csDesigning) || ComponentState().Has(csLoading)) {
    if (!Value && FReady && FLockCount > 0) {
      FLockCount = 1;
      UnLockPaint({ltVGraph}, true);
    } else {
      FLockCount = Value ? 1 : 0;
    }
    return;
  }
  if (Value)
    LockPaint({ltVGraph});
  else if (FLockCount > 0)
    UnLockPaint({ltVGraph}, true);
}

void TVCustomGraph::DrawHandles()
{
  TCanvas& C = Canvas();
  const int32_t S = std::max(C.TextHeight("A"), 1);
  Rect1 = Bounds(0, 0, S, S);
  Rect2 = Bounds(Width() - S, 0, S, S);
  Rect3 = Bounds(0, Height() - S, S, S);
  Rect4 = Bounds(Width() - S, Height() - S, S, S);
  for (const TRect& R : {Rect1, Rect2, Rect3, Rect4})
    C.DrawFocusRect(R);
  CanvasChanged();
}

int32_t TVCustomGraph::DragHitCode(int32_t X, int32_t Y) const
{
  const TPoint P{X, Y};
  if (Rect1.Contains(P))
    return HitTopLeft;
  if (Rect2.Contains(P))
    return HitTopRight;
  if (Rect3.Contains(P))
    return HitBottomLeft;
  if (Rect4.Contains(P))
    return HitBottomRight;
  return HitCaption;
}

void TVCustomGraph::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
  if (!FDraggingAbility || Button != mbLeft) {
    TCustomPanel::MouseDown(Button, Shift, X, Y);
    return;
  }
  DrawHandles();
  FDragCode = DragHitCode(X, Y);
  FDragStart = {X + Left(), Y + Top()};
  FDragBounds = Bounds(Left(), Top(), Width(), Height());
  MoveWin = true;
}

void TVCustomGraph::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
  if (!FDraggingAbility || FDragCode == 0) {
    TCustomPanel::MouseMove(Shift, X, Y);
    return;
  }
  if (!Rect1.IsEmpty()) {
    // The handles go with the first move.
    for (const TRect& R : {Rect1, Rect2, Rect3, Rect4})
      Canvas().DrawFocusRect(R);
    Rect1 = Rect2 = Rect3 = Rect4 = TRect{};
    CanvasChanged();
  }
  const int32_t DX = X + Left() - FDragStart.X;
  const int32_t DY = Y + Top() - FDragStart.Y;
  TRect B = FDragBounds;
  switch (FDragCode) {
  case HitTopLeft:
    B.Left += DX;
    B.Top += DY;
    break;
  case HitTopRight:
    B.Right += DX;
    B.Top += DY;
    break;
  case HitBottomLeft:
    B.Left += DX;
    B.Bottom += DY;
    break;
  case HitBottomRight:
    B.Right += DX;
    B.Bottom += DY;
    break;
  default:
    B = OffsetRect(B, DX, DY);
    break;
  }
  SetBounds(B.Left, B.Top, std::max(B.Width(), 0), std::max(B.Height(), 0));
}

void TVCustomGraph::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
  FDragCode = 0;
  TCustomPanel::MouseUp(Button, Shift, X, Y);
}

void TVCustomGraph::BoundsChanged()
{
  TCustomPanel::BoundsChanged();
  if (Left() != FLastLeft || Top() != FLastTop) {
    FLastLeft = Left();
    FLastTop = Top();
    Moved();
  }
}

void TVCustomGraph::Moved() { MoveWin = false; }
