// TVCustomBoard: the mouse. A left-button drag draws an XOR drag ruler from the press point to the mouse and reports
// the distance in millimetres of screen; a custom hint can follow the drag; a double click shows or hides the window
// scroll bars.
#include "VBoard.h"

#include "controls/AppHooks.h"
#include "controls/Hints.h"
#include "controls/Timer.h"

#include <cstdlib>

namespace {
// Period of the drag hint timer in milliseconds, so the hint is refreshed at most about ten times
// a second however fast mouse moves arrive.
constexpr uint32_t HintInterval = 100;
constexpr int32_t HintHideTimeout = 5000;
} // namespace

// The timer exists only while the custom hint is on. Switching it off hides a hint this board is
// showing before the timer is destroyed; setting the same value again keeps the running timer.
void TVCustomBoard::SetUseCustomHint(bool Value)
{
  if (FUseCustomHint == Value)
    return;
  FUseCustomHint = Value;
  if (Value) {
    FHintTimer = TComponent::Create<TTimer>();
    FHintTimer->SetInterval(HintInterval);
    FHintTimer->OnTimer = [this](TObject*) {
      if (FMouseIsDn && FHintTimer->Enabled()) {
        ShowCustomHint();
        // FMouseDownAndMove is set by DoMouseMove, so here no move came since the last tick. The
        // ruler then ends visible: two draws, erase and draw, if it was shown, or one if it was
        // not.
        if (!FMouseDownAndMove) {
          if (FMarkerIsVivible)
            DrawDragRuler(FCurrentPos);
          DrawDragRuler(FCurrentPos);
        }
        FMouseDownAndMove = false;
      } else {
        SetShowHint(false);
      }
    };
    return;
  }
  if (HintService->Showing() && HintService->Info().HintControl == this)
    HintService->HideHint();
  SetShowHint(false);
  FHintTimer.reset();
  CustomHintStr.clear();
}

void TVCustomBoard::ShowCustomHint()
{
  // A shift of at most one pixel on both axes with the same text counts as no change: from (100,
  // 50) to (101, 49) nothing happens, to (102, 50) the hint is shown again.
  if (CustomHintStr == FPrevCustomHintStr && std::abs(CustomHintPoint.X - FPrevCustomHintPoint.X) <= 1 &&
      std::abs(CustomHintPoint.Y - FPrevCustomHintPoint.Y) < 2)
    return;
  // The point is stored only when the hint is shown, so slow one-pixel drifts add up until they
  // pass the tolerance.
  FPrevCustomHintStr = CustomHintStr;
  FPrevCustomHintPoint = CustomHintPoint;
  SetShowHint(true);
  SetHint(CustomHintStr);
  // The hint goes right and below for positive sizes, left and above for zero or negative ones.
  // Point (200, 100) with a positive width and zero height gives (210, 70).
  const TPoint P{CustomHintPoint.X + (FmmPosWidth > 0 ? 10 : -60), CustomHintPoint.Y + (FmmPosHeight > 0 ? 5 : -30)};
  HintService->ActivateHint(*this, ControlClientToScreen(*this, P));
}

void TVCustomBoard::WndProc(TMessage& Message)
{
  switch (Message.Msg) {
  case CM_HINTSHOW:
    if (auto* Info = reinterpret_cast<THintInfo*>(Message.LParam))
      Info->HideTimeout = HintHideTimeout;
    break;
  case WM_CONTEXTMENU:
    // A context menu ends a running drag before the base class handles the message. DoMouseUp
    // ignores its message and returns at once without a drag, so an empty one will do.
    if (!ComponentState().Has(csDesigning) && Parent() != nullptr && !FOnResizing) {
      TWMMouse Msg{{}, 0, 0};
      DoMouseUp(Msg);
    }
    TScrollingPanel::WndProc(Message);
    break;
  default:
    TScrollingPanel::WndProc(Message);
    break;
  }
}

// With a black pen pmNotXor inverts each pixel it touches, so the same lines drawn a second time
// bring the old picture back.
void TVCustomBoard::InvertLines(std::initializer_list<std::pair<TPoint, TPoint>> Lines)
{
  if (Width() <= 0 || Height() <= 0)
    return;
  TCanvas& C = Canvas();
  TPen Saved;
  Saved.Assign(&C.Pen());
  C.Pen().SetColor(clBlack);
  C.Pen().SetWidth(1);
  C.Pen().SetStyle(psDot);
  // A black dotted XOR pen shows on Windows through its opaque gaps; here the dots invert what lies under them.
  C.Pen().SetMode(pmNotXor);
  for (const auto& [From, To] : Lines) {
    C.MoveTo(From.X, From.Y);
    C.LineTo(To.X, To.Y);
  }
  C.Pen().Assign(&Saved);
  CanvasChanged();
}

void TVCustomBoard::DrawDragRuler(const TPoint& P)
{
  if (!FDragRulerVisible || Width() <= 0 || Height() <= 0)
    return;
  // Two lines cross the whole board at P; the other two run from the press point, closing a
  // rectangle between it and P. Press (10, 20) and P (50, 60) give (10, 60)-(10, 20) and (50,
  // 20)-(10, 20).
  InvertLines({{{GetLSideThick(), P.Y}, {Width() - GetRSideThick(), P.Y}},
               {{P.X, GetTSideThick()}, {P.X, Height() - GetBSideThick()}},
               {{FCapture.X, P.Y}, FCapture},
               {{P.X, FCapture.Y}, FCapture}});
  FMarkerIsVivible = !FMarkerIsVivible;
}

// The results are signed: left and up are negative. A drag of 60 pixels with 30 pixels per unit
// and 10 mm per division gives 20 mm; zero pixels per unit gives 0.
void TVCustomBoard::DragDistance(long double& mmWidth, long double& mmHeight) const
{
  const double MmX = FGB->Structure()->X()->OneDivision()->mmScreen();
  const double MmY = FGB->Structure()->Y()->OneDivision()->mmScreen();
  mmWidth = FPxlPerUnitX == 0 ? 0 : static_cast<long double>(FCurrentPos.X - FCapture.X) * MmX / FPxlPerUnitX;
  mmHeight = FPxlPerUnitY == 0 ? 0 : static_cast<long double>(FCurrentPos.Y - FCapture.Y) * MmY / FPxlPerUnitY;
}

void TVCustomBoard::DoMouseDown(TWMMouse& Msg)
{
  SetMouseCapture(true);
  FCapture = {Msg.XPos, Msg.YPos};
  FCurrentPos = FCapture;
  DrawDragRuler(FCurrentPos);
  if (AfterMouseDown)
    AfterMouseDown(this, FCapture, FCurrentPos, 0, 0);
  FMouseIsDn = true;
}

void TVCustomBoard::DoMouseMove(const TWMMouse& Msg)
{
  if (!FMouseIsDn)
    return;
  FMouseDownAndMove = true;
  // The old ruler is erased before FCurrentPos changes, because only the very same lines cancel
  // it.
  if (FMarkerIsVivible)
    DrawDragRuler(FCurrentPos);
  const TPoint P{Msg.XPos, Msg.YPos};
  if (P == FCurrentPos)
    return;
  FCurrentPos = P;
  DrawDragRuler(FCurrentPos);
  if (AfterMouseMove) {
    long double W = 0;
    long double H = 0;
    DragDistance(W, H);
    AfterMouseMove(this, FCapture, FCurrentPos, W, H);
  }
}

void TVCustomBoard::DoMouseUp(TWMMouse& Msg)
{
  (void)Msg;
  if (!FMouseIsDn)
    return;
  FMouseIsDn = false;
  SetMouseCapture(false);
  if (FMarkerIsVivible)
    DrawDragRuler(FCurrentPos);
  if (AfterMouseUp) {
    long double W = 0;
    long double H = 0;
    DragDistance(W, H);
    AfterMouseUp(this, FCapture, FCurrentPos, W, H);
  }
}

void TVCustomBoard::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
  TScrollingPanel::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || ComponentState().Has(csDesigning) || Parent() == nullptr || FOnResizing)
    return;
  FMouseDownMsg = {Shift, X, Y};
  DoMouseDown(FMouseDownMsg);
}

void TVCustomBoard::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
  TScrollingPanel::MouseMove(Shift, X, Y);
  if (ComponentState().Has(csDesigning) || Parent() == nullptr || FOnResizing)
    return;
  DoMouseMove({Shift, X, Y});
}

void TVCustomBoard::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
  TScrollingPanel::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || ComponentState().Has(csDesigning) || Parent() == nullptr || FOnResizing)
    return;
  TWMMouse Msg{Shift, X, Y};
  DoMouseUp(Msg);
}

void TVCustomBoard::DblClick()
{
  FTimeBetweenClicks->SetEnabled(false);
  TScrollingPanel::DblClick();
  if (FBoardOptions.Has(boScrollBarDblClick) && !FOnAddPnt)
    OnOffScrollBars();
}

bool TVCustomBoard::IsScrolBarsVisible() const { return ScrollBarShown(sbHorizontal) || ScrollBarShown(sbVertical); }

void TVCustomBoard::OnOffScrollBars()
{
  TPanelScrollBar& H = *HorzScrollBar();
  TPanelScrollBar& V = *VertScrollBar();
  // When both bars react they switch together: if either is visible both are hidden, otherwise
  // both are shown. If only one reacts, it alone is toggled.
  if (H.ActiveOnDblClick() && V.ActiveOnDblClick()) {
    const bool Show = !(H.Visible() || V.Visible());
    H.SetVisible(Show);
    V.SetVisible(Show);
  } else {
    if (H.ActiveOnDblClick())
      H.SetVisible(!H.Visible());
    if (V.ActiveOnDblClick())
      V.SetVisible(!V.Visible());
  }
  if (H.ActiveOnDblClick() || V.ActiveOnDblClick()) {
    LockPaint({ltVBoard});
    SetVerticalScrollBarsRange();
    UnLockPaint({ltVBoard}, true);
  }
}

void TVCustomBoard::ShowOrHideScrollBars()
{
  LockPaint({ltVBoard, ltVGraph});
  const bool Over = IsOverFlow();
  // The bars are toggled only when their state disagrees with the overflow, so a repeated call
  // does not flip them back.
  if ((IsScrolBarsVisible() && !Over) || (Over && !IsScrolBarsVisible()))
    OnOffScrollBars();
  for (TPanelScrollBar* B : {HorzScrollBar(), VertScrollBar()})
    if (B->Visible())
      B->SetPosition(0);
  UnLockPaint({ltVBoard, ltVGraph}, true);
}

void TVCustomBoard::CalibresToHolders()
{
  if (!CanPaint())
    return;
  // Walking from the last child to the first keeps the remaining indexes valid should a caliper
  // leave the list in PassToHolder.
  for (int32_t I = ControlCount() - 1; I >= 0; --I)
    if (auto* C = dynamic_cast<IBoardCalibre*>(Controls(I)))
      C->PassToHolder();
}

namespace {
// Searches depth first in child order and returns nullptr when no label is found at any level.
const TLabel* FindLabel(const TWinControl& W)
{
  for (int32_t I = 0; I < W.ControlCount(); ++I) {
    const TControl* C = W.Controls(I);
    if (const auto* L = dynamic_cast<const TLabel*>(C))
      return L;
    if (const auto* Inner = dynamic_cast<const TWinControl*>(C))
      if (const TLabel* L = FindLabel(*Inner))
        return L;
  }
  return nullptr;
}
} // namespace

std::string TVCustomBoard::GetLabelCaption() const
{
  const TLabel* L = FindLabel(*this);
  return L != nullptr ? L->Caption() : std::string();
}
