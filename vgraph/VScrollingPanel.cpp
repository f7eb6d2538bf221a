/*
 * Turns scroll messages into clamped positions, moves the panel's children to match, and derives
 * ranges and bar state from those children. A scroll action runs from ScrollMessage through
 * SetPosition to ScrollWindowBy and ScrollControls, which shift the children and realign. Range
 * changes go the other way: CalcAutoRange measures the children, DoSetRange stores the result, and
 * UpdateScrollBars has both bars recompute FCalcRange, the limit for later positions. These paths
 * lead back into each other, so FUpdatingScrollBars drops nested bar updates and FAutoRangeCount
 * holds off range calculation while children are moving.
 */
#include "VScrollingPanel.h"
#include "VScopes.h"

#include "rtl/Math.h"
#include "rtl/System.h"

#include <algorithm>
#include <vector>

namespace {
// The names do not pair up: ssFlat selects the Encarta mode and ssHotTrack the flat mode.
TScrollBarMode ModeOf(TScrollBarStyle Style)
{
  switch (Style) {
  case ssFlat:
    return sbmEncarta;
  case ssHotTrack:
    return sbmFlat;
  default:
    return sbmRegular;
  }
}
} // namespace

// TPanelScrollBar

TPanelScrollBar::TPanelScrollBar(TScrollingPanel* AControl, TScrollBarKind AKind) : FKind(AKind), FControl(AControl) {}

// Range goes before Position because SetPosition clamps to FCalcRange, which the range's bar
// update recomputes. Visible goes first because an update leaves FCalcRange at 0 for a bar that is
// not Visible.
void TPanelScrollBar::Assign(const TPersistent* Source)
{
  if (const auto* S = dynamic_cast<const TPanelScrollBar*>(Source)) {
    SetVisible(S->Visible());
    SetRange(S->Range());
    SetPosition(S->Position());
    SetIncrement(S->Increment());
    return;
  }
  TPersistent::Assign(Source);
}

bool TPanelScrollBar::IsRangeStored() const { return !FControl->AutoScroll(); }

// FUpdateNeeded makes the next SendProps redraw. Without a window the update is skipped and the
// flag stays set, so the change is redrawn by the first update that runs.
template <class T> void TPanelScrollBar::SetLook(T& Field, T Value)
{
  if (Field == Value)
    return;
  Field = Value;
  FUpdateNeeded = true;
  FControl->UpdateScrollBars();
}

void TPanelScrollBar::SetLookSize(int32_t& Field, int32_t Value, int32_t SystemMetric)
{
  // 0 sends the system default for one update and is kept as 0.
  if (Value == Field)
    return;
  // SendProps skips sizes of 0, so the default must travel as a real number. With a metric of 17,
  // changing 20 to 0 stores 17 during the update and 0 afterwards.
  SetLook(Field, Value == 0 ? GetSystemMetrics(SystemMetric) : Value);
  if (Value == 0)
    Field = 0;
}

void TPanelScrollBar::SetButtonSize(int32_t Value)
{
  SetLookSize(FButtonSize, Value, FKind == sbHorizontal ? SM_CXHSCROLL : SM_CYVSCROLL);
}

void TPanelScrollBar::SetSize(int32_t Value)
{
  SetLookSize(FSize, Value, FKind == sbHorizontal ? SM_CYHSCROLL : SM_CXVSCROLL);
}

void TPanelScrollBar::SetColor(TColor Value)
{
  if (Value == FColor)
    return;
  FParentColor = false;
  SetLook(FColor, Value);
}

void TPanelScrollBar::SetParentColor(bool Value)
{
  if (Value == FParentColor)
    return;
  FParentColor = Value;
  if (Value)
    SetColor(clBtnHighlight);
  FControl->UpdateScrollBars();
}

void TPanelScrollBar::SetStyle(TScrollBarStyle Value) { SetLook(FStyle, Value); }
void TPanelScrollBar::SetThumbSize(int32_t Value) { SetLook(FThumbSize, Value); }

void TPanelScrollBar::SetIncrement(TScrollBarInc Value) { FIncrement = EnsureRange<TScrollBarInc>(Value, 1, 32767); }

void TPanelScrollBar::SetVisible(bool Value)
{
  FVisible = Value;
  FControl->UpdateScrollBars();
}

void TPanelScrollBar::SetAllWays(bool Value)
{
  FAllWays = Value;
  FControl->UpdateScrollBars();
}

void TPanelScrollBar::SetScrollBarActive(bool Value)
{
  FScrollBarActive = Value;
  FControl->UpdateScrollBars();
}

// Only an explicit range passes here. CalcAutoRange calls DoSetRange directly, so measuring the
// children neither turns FAutoScroll off nor marks the range for scaling.
void TPanelScrollBar::SetRange(int32_t Value)
{
  FControl->FAutoScroll = false;
  FScaled = true;
  DoSetRange(Value);
}

void TPanelScrollBar::DoSetRange(int32_t Value)
{
  FRange = std::max(Value, 0);
  FControl->UpdateScrollBars();
}

void TPanelScrollBar::InternalSetPosition(int32_t Value, bool Scroll)
{
  // While properties are being read the range may not be known yet, so the value is stored
  // unclamped and nothing moves; a later Update clamps it.
  if (FControl->ComponentState().Has(csReading)) {
    FPosition = Value;
    return;
  }
  Value = EnsureRange(Value, 0, std::max(FCalcRange, 0));
  // With FCalcRange 300 and position 50, a request for 400 becomes 300 and scrolls by -250.
  // FPosition must change before ScrollWindowBy, since the realignment it causes reads the new
  // position in AdjustClientRect and CalcAutoRange.
  if (Value != FPosition || Value == 0) {
    const int32_t Old = FPosition;
    FPosition = Value;
    if (Scroll)
      FControl->ScrollWindowBy(FKind, Old - Value);
  }
  if (FControl->GetScrollPos(FKind) != FPosition)
    FControl->SetScrollPos(FKind, FPosition, true);
}

// With ControlSB the client size counts as it is. Otherwise the result is the size as if the other
// bar were shown (AssumeSB) or hidden. For a client height of 200, a hidden horizontal bar 17
// thick and no border, AssumeSB gives 183; a border makes it 184.
int32_t TPanelScrollBar::ControlSize(bool ControlSB, bool AssumeSB) const
{
  int32_t Result = FKind == sbVertical ? FControl->ClientHeight() : FControl->ClientWidth();
  if (ControlSB)
    return Result;
  const TScrollBarKind Other = FKind == sbVertical ? sbHorizontal : sbVertical;
  const int32_t Thickness = GetSystemMetrics(FKind == sbVertical ? SM_CXHSCROLL : SM_CYVSCROLL);
  const int32_t Border = FControl->HasBorder() ? 1 : 0;
  const bool OtherShown = FControl->ScrollBarShown(Other);
  if (AssumeSB && !OtherShown)
    Result -= Thickness - Border;
  else if (!AssumeSB && OtherShown)
    Result += Thickness - Border;
  return Result;
}

bool TPanelScrollBar::IsScrollBarVisible() const { return FControl->ScrollBarShown(FKind); }

bool TPanelScrollBar::IWillBeVisible(int32_t aRange) const { return !FVisible && aRange > ControlSize(true, false); }

TSBVisibilityChange TPanelScrollBar::ChangeVisibility(int32_t aRange) const
{
  const bool On = IsScrollBarVisible();
  const bool Will = IWillBeVisible(aRange);
  if (On && !Will)
    return vcOnToOff;
  if (Will && !On)
    return vcOffToOn;
  return On ? vcNoneOn : vcNoneOff;
}

void TPanelScrollBar::ChangeBiDiPosition()
{
  if (FKind != sbHorizontal || !IsScrollBarVisible())
    return;
  // FRange is at least the largest position, so SetPosition clamps it to FCalcRange, the far right
  // end.
  SetPosition(FControl->UseRightToLeftScrollBar() ? FRange : 0);
}

// A size of 0 is not sent. The redraw request covers look changes made since the last call and is
// cleared once all properties are out.
void TPanelScrollBar::SendProps()
{
  const bool Redraw = FUpdateNeeded;
  FControl->SetScrollBarProp(FKind, sbpStyle, ModeOf(FStyle), Redraw);
  if (FButtonSize > 0)
    FControl->SetScrollBarProp(FKind, sbpButtonSize, FButtonSize, Redraw);
  if (FThumbSize > 0)
    FControl->SetScrollBarProp(FKind, sbpThumbSize, FThumbSize, Redraw);
  if (FSize > 0)
    FControl->SetScrollBarProp(FKind, sbpSize, FSize, Redraw);
  FControl->SetScrollBarProp(FKind, sbpColor, ColorToRGB(FColor), false);
  FUpdateNeeded = false;
}

void TPanelScrollBar::Update(bool ControlSB, bool AssumeSB)
{
  const int32_t Size = ControlSize(ControlSB, AssumeSB);
  // A bar that is not Visible keeps FCalcRange 0, which pins its position to 0.
  FCalcRange = 0;
  if (FVisible)
    FCalcRange = std::max(FRange - Size, 0);
  FControl->ScrollBarShowing(FKind, FCalcRange > 0 || (FAllWays && FVisible));

  TScrollInfo Info;
  Info.fMask = FAllWays ? SIF_ALL | SIF_DISABLENOSCROLL : SIF_ALL;
  Info.nMin = 0;
  Info.nMax = FCalcRange >= 1 ? FRange : 0;
  // Windows limits the position to nMax - nPage + 1, so the extra 1 makes that limit equal
  // FCalcRange. Range 500 and size 200 give a page of 201 and a last position of 300.
  Info.nPage = static_cast<uint32_t>(std::max(Size + 1, 0));
  Info.nPos = FPosition;
  Info.nTrackPos = FPosition;
  SendProps();
  FControl->SetScrollInfo(FKind, Info, true);

  if (!FVisible || (FCalcRange < 1 && !FAllWays)) {
    if (FShow)
      FControl->ShowScrollBar(FKind, false);
    FShow = false;
    FControl->EnableScrollBar(FKind, FScrollBarActive);
  } else {
    if (!FShow) {
      FControl->ShowScrollBar(FKind, false);
      FControl->ShowScrollBar(FKind, true);
    }
    FShow = true;
    FControl->EnableScrollBar(FKind, FScrollBarActive && FCalcRange > 0);
  }

  // Clamps again after FCalcRange has changed. If the range drops from 500 to 250 at size 200,
  // position 300 becomes 50 and the children move back by 250.
  SetPosition(FPosition);
  // A client size of 400 gives a page step of 360 and, while Smooth, a line step of 36. The lower
  // bound of 1 keeps a tiny panel scrollable.
  FPageIncrement = static_cast<uint16_t>(std::clamp(ControlSize(true, false) * 9 / 10, 1, 0xFFFF));
  if (FSmooth)
    FIncrement = static_cast<TScrollBarInc>(std::clamp(FPageIncrement / 10, 1, 32767));
}

// Splits one line or page into equal steps and adds the remainder at the end, so the total is
// exact: 10 pixels in 4 steps are four moves of 2 and one of 2. The call returns only after the
// last step.
void TPanelScrollBar::SmoothScroll(int32_t Code)
{
  const bool Line = Code == SB_LINEUP || Code == SB_LINEDOWN;
  const int32_t Steps = std::max(Line ? FLineDiv : FPageDiv, 1);
  const int32_t Amount = Line ? FIncrement : FPageIncrement;
  const int32_t Direction = (Code == SB_LINEUP || Code == SB_PAGEUP) ? -1 : 1;
  const int32_t Step = Amount / Steps;
  const int32_t Rest = Amount % Steps;
  uint64_t Last = 0;
  for (int32_t I = 0; I < Steps; ++I) {
    // Time spent moving and painting counts towards FDelay, so only the rest is slept. The first
    // step starts at once.
    if (I > 0 && FDelay > 0) {
      const uint64_t Elapsed = GetTickCount64() - Last;
      if (Elapsed < static_cast<uint64_t>(FDelay))
        Sleep(static_cast<uint32_t>(FDelay - static_cast<int32_t>(Elapsed)));
    }
    Last = GetTickCount64();
    SetPosition(FPosition + Direction * Step);
    // Paints now; otherwise the steps between would not be seen before the loop ends.
    FControl->Update();
  }
  if (Rest >= 1)
    SetPosition(FPosition + Direction * Rest);
}

void TPanelScrollBar::ScrollMessage(const TWMScroll& Msg)
{
  const int32_t Code = Msg.ScrollCode;
  if (FSmooth && (Code == SB_LINEUP || Code == SB_LINEDOWN || Code == SB_PAGEUP || Code == SB_PAGEDOWN)) {
    SmoothScroll(Code);
    return;
  }
  // The Windows scroll message carries only 16 bits of position, so for long ranges the tracked
  // position is asked from the bar. If that fails, the message's value is used.
  const auto ThumbPos = [&] {
    if (FCalcRange < 32768)
      return Msg.Pos;
    TScrollInfo Info;
    Info.fMask = SIF_TRACKPOS;
    return FControl->GetScrollInfo(FKind, Info) ? Info.nTrackPos : Msg.Pos;
  };
  switch (Code) {
  case SB_LINEUP:
    SetPosition(FPosition - FIncrement);
    break;
  case SB_LINEDOWN:
    SetPosition(FPosition + FIncrement);
    break;
  case SB_PAGEUP:
    // A plain page moves by the whole client size, whereas a smooth one moves by FPageIncrement,
    // nine tenths of it.
    SetPosition(FPosition - ControlSize(true, false));
    break;
  case SB_PAGEDOWN:
    SetPosition(FPosition + ControlSize(true, false));
    break;
  case SB_THUMBPOSITION:
    SetPosition(ThumbPos());
    break;
  case SB_THUMBTRACK:
    if (FTracking)
      SetPosition(ThumbPos());
    break;
  case SB_TOP:
    SetPosition(0);
    break;
  case SB_BOTTOM:
    SetPosition(FCalcRange);
    break;
  default:
    break;
  }
}

// Measures the visible children along this bar's direction. Near-side children count by their far
// edge; far-aligned ones follow the range, so only their thickness is added. Other alignments and
// children anchored to the far side are ignored, as their place or size depends on the panel.
void TPanelScrollBar::CalcAutoRange()
{
  if (!FControl->FAutoScroll)
    return;
  if (!FControl->CanAutoRange()) {
    DoSetRange(0);
    return;
  }
  const bool Horizontal = FKind == sbHorizontal;
  const TAlign Near = Horizontal ? alLeft : alTop;
  const TAlign Far = Horizontal ? alRight : alBottom;
  const TAnchorKind NearAnchor = Horizontal ? akLeft : akTop;
  const TAnchorKind FarAnchor = Horizontal ? akRight : akBottom;
  int32_t NewRange = 0;
  int32_t AlignMargin = 0;
  for (int32_t I = 0; I < FControl->ControlCount(); ++I) {
    const TControl* C = FControl->Controls(I);
    if (!C->Visible())
      continue;
    const int32_t Extent = Horizontal ? C->Width() : C->Height();
    // Left and Top are already shifted by scrolling, so FPosition is added to get content
    // coordinates: position 100, Left 50 and width 200 reach 350.
    if (C->Align() == Near || (C->Align() == alNone && C->Anchors().Has(NearAnchor) && !C->Anchors().Has(FarAnchor)))
      NewRange = std::max(NewRange, FPosition + (Horizontal ? C->Left() : C->Top()) + Extent);
    else if (C->Align() == Far)
      AlignMargin += Extent;
  }
  DoSetRange(NewRange + AlignMargin + FMargin);
}

// TScrollingPanel

TScrollingPanel::TScrollingPanel(TComponent* AOwner)
    : TCustomPanel(AOwner), FHorzScrollBar(std::make_unique<TPanelScrollBar>(this, sbHorizontal)),
      FVertScrollBar(std::make_unique<TPanelScrollBar>(this, sbVertical))
{
}

TScrollingPanel::~TScrollingPanel() = default;

bool TScrollingPanel::ScrollBarActive() const
{
  return FHorzScrollBar->ScrollBarActive() || FVertScrollBar->ScrollBarActive();
}

void TScrollingPanel::SetScrollBarActive(bool Value)
{
  FHorzScrollBar->SetScrollBarActive(Value);
  FVertScrollBar->SetScrollBarActive(Value);
}

bool TScrollingPanel::IsScrollBarVisible() const { return FHorzScrollBar->Visible() || FVertScrollBar->Visible(); }

void TScrollingPanel::DisableAutoRange() { ++FAutoRangeCount; }

void TScrollingPanel::EnableAutoRange()
{
  // A call without a matching DisableAutoRange is ignored.
  if (FAutoRangeCount <= 0)
    return;
  --FAutoRangeCount;
  if (FAutoRangeCount == 0 && IsScrollBarVisible())
    CalcAutoRange();
}

void TScrollingPanel::CalcAutoRange()
{
  // A request made while suspended is dropped, not queued; EnableAutoRange or a later realignment
  // has to calculate again.
  if (FAutoRangeCount > 0)
    return;
  FHorzScrollBar->CalcAutoRange();
  FVertScrollBar->CalcAutoRange();
}

// No auto-sizing or docking exists that could size the panel from its children.
bool TScrollingPanel::CanAutoRange() { return true; }

void TScrollingPanel::AutoScrollIntoView(TControl* AControl)
{
  if (AControl == nullptr || AControl->ComponentState().Has(csLoading) || ComponentState().Has(csLoading))
    return;
  ScrollInView(AControl);
}

void TScrollingPanel::ScrollInView(TControl* AControl)
{
  if (AControl == nullptr)
    return;
  // The control's client rectangle in the panel's client coordinates.
  int32_t X = 0;
  int32_t Y = 0;
  const TControl* C = AControl;
  // Adds up the offsets from the control to the panel. Positions count from the parent's client
  // area, so each bordered parent in between adds 1; the control's own border is added after the
  // loop.
  for (; C != nullptr && C != this; C = C->Parent()) {
    const auto* W = dynamic_cast<const TWinControl*>(C);
    const int32_t Frame = W != nullptr && W->HasBorder() ? 1 : 0;
    X += C->Left() + (C == AControl ? 0 : Frame);
    Y += C->Top() + (C == AControl ? 0 : Frame);
  }
  // The walk ended without meeting the panel, so the control is not inside it.
  if (C != this)
    return;
  if (const auto* W = dynamic_cast<const TWinControl*>(AControl); W != nullptr && W->HasBorder()) {
    ++X;
    ++Y;
  }
  TRect R = Bounds(X, Y, AControl->ClientWidth(), AControl->ClientHeight());
  R.Left -= FHorzScrollBar->Margin();
  R.Right += FHorzScrollBar->Margin();
  R.Top -= FVertScrollBar->Margin();
  R.Bottom += FVertScrollBar->Margin();
  const auto Bring = [](TPanelScrollBar& Bar, int32_t Near, int32_t FarEdge, int32_t Client) {
    if (Near < 0) {
      Bar.SetPosition(Bar.Position() + Near);
    } else if (FarEdge > Client) {
      // A control larger than the view is cut to the view size, so its near edge wins. With a
      // client size of 200, edges 50 and 400 scroll by 50 and put the near edge at 0.
      if (FarEdge - Near > Client)
        FarEdge = Near + Client;
      Bar.SetPosition(Bar.Position() + FarEdge - Client);
    }
  };
  Bring(*FHorzScrollBar, R.Left, R.Right, ClientWidth());
  Bring(*FVertScrollBar, R.Top, R.Bottom, ClientHeight());
}

void TScrollingPanel::ScrollWindowBy(TScrollBarKind aKind, int32_t aDelta)
{
  // SetPosition(0) calls this even when the position was already 0.
  if (aDelta == 0)
    return;
  if (aKind == sbHorizontal)
    ScrollControls(aDelta, 0, true, true);
  else
    ScrollControls(0, aDelta, true, true);
  Invalidate();
}

void TScrollingPanel::ScrollControls(int32_t DeltaX, int32_t DeltaY, bool aWinControls, bool aControls)
{
  // Child widgets always sit at their controls' bounds, so a hidden panel needs no separate window move.
  const std::vector<TControl*> Children = [this] {
    std::vector<TControl*> L;
    for (int32_t I = 0; I < ControlCount(); ++I)
      L.push_back(Controls(I));
    return L;
  }();
  {
    // The ranges are taken again once every child has moved.
    ++FAutoRangeCount;
    struct TRestore
    {
      int32_t& Count;
      ~TRestore() { --Count; }
    } Restore{FAutoRangeCount};
    for (TControl* C : Children) {
      const auto* W = dynamic_cast<const TWinControl*>(C);
      // A windowed child without a handle is treated like a plain control.
      const bool Shift = (W != nullptr && W->HandleAllocated()) ? aWinControls : aControls;
      if (Shift)
        C->SetBounds(C->Left() + DeltaX, C->Top() + DeltaY, C->Width(), C->Height());
      else if (W == nullptr || !W->HandleAllocated())
        C->SetVisible(true);
    }
  }
  Realign();
}

void TScrollingPanel::UpdateScrollBars()
{
  if (FUpdatingScrollBars || !HandleAllocated())
    return;
  // Update can lead back here through SetPosition and the realignment; the flag ends that
  // recursion.
  const TFlagScope Guard(FUpdatingScrollBars, true);
  // The bar that is needed in any case goes second. The other is sized first as if it were shown,
  // then the needed one uses the real client size. In a 200 by 200 client with bars 17 thick,
  // ranges of 300 down and 190 across show both bars, since 190 exceeds 183.
  if (FVertScrollBar->NeedsToShow()) {
    FHorzScrollBar->Update(false, true);
    FVertScrollBar->Update(true, false);
  } else if (FHorzScrollBar->NeedsToShow()) {
    FVertScrollBar->Update(false, true);
    FHorzScrollBar->Update(true, false);
  } else {
    FVertScrollBar->Update(false, false);
    FHorzScrollBar->Update(true, false);
  }
}

void TScrollingPanel::AdjustClientRect(TRect& Rect)
{
  // Aligned children are laid out over the whole content, not just the view: position 50, range
  // 500 and client width 200 give a rectangle from -50, 500 wide.
  Rect = Bounds(-FHorzScrollBar->Position(), -FVertScrollBar->Position(),
                std::max(FHorzScrollBar->Range(), ClientWidth()), std::max(FVertScrollBar->Range(), ClientHeight()));
  TCustomPanel::AdjustClientRect(Rect);
}

void TScrollingPanel::AlignControls(TControl* AControl, TRect& Rect)
{
  // The ranges come first because AdjustClientRect takes its size from them.
  CalcAutoRange();
  TCustomPanel::AlignControls(AControl, Rect);
}

void TScrollingPanel::CreateWnd()
{
  TCustomPanel::CreateWnd();
  // Updates asked for before the window existed were ignored, so the stored ranges and look reach
  // the bars here.
  UpdateScrollBars();
}

void TScrollingPanel::BoundsChanged()
{
  // A move alone is no resize: the ranges, the size state and the bars stay as they are.
  if (Width() == FLastWidth && Height() == FLastHeight) {
    TCustomPanel::BoundsChanged();
    return;
  }
  // Stored before the base call, so a nested call with the same size takes the short path above.
  FLastWidth = Width();
  FLastHeight = Height();
  ++FAutoRangeCount;
  try {
    TCustomPanel::BoundsChanged();
    SizeStateChanged(0);
  } catch (...) {
    --FAutoRangeCount;
    throw;
  }
  --FAutoRangeCount;
  {
    // Setting the flag keeps the two range changes from updating the bars one by one; the single
    // update below sees both new ranges.
    const TFlagScope Guard(FUpdatingScrollBars, true);
    CalcAutoRange();
  }
  if (IsScrollBarVisible())
    UpdateScrollBars();
}

void TScrollingPanel::BiDiModeChanged()
{
  TCustomPanel::BiDiModeChanged();
  if (HandleAllocated()) {
    FHorzScrollBar->ChangeBiDiPosition();
    UpdateScrollBars();
  }
}

void TScrollingPanel::ChangeScale(int32_t M, int32_t D)
{
  if (M != D) {
    if (!ComponentState().Has(csLoading)) {
      FHorzScrollBar->FScaled = true;
      FVertScrollBar->FScaled = true;
    }
    // Scrolls back to the start so that the base class scales unshifted child positions.
    FHorzScrollBar->SetPosition(0);
    FVertScrollBar->SetPosition(0);
    // Automatic ranges follow the scaled children, so only explicit ones are scaled here: 500 at 3
    // to 2 becomes 750. During loading, only a bar whose range was set explicitly has FScaled on.
    if (!FAutoScroll) {
      for (TPanelScrollBar* Bar : {FHorzScrollBar.get(), FVertScrollBar.get()})
        if (Bar->FScaled)
          Bar->DoSetRange(MulDiv(Bar->Range(), M, D));
    }
    FHorzScrollBar->FScaled = false;
    FVertScrollBar->FScaled = false;
  }
  TCustomPanel::ChangeScale(M, D);
}

void TScrollingPanel::DoFlipChildren()
{
  int32_t Width = ClientWidth();
  FHorzScrollBar->SetScrollBarActive(FHorzScrollBar->IsScrollBarVisible() && ClientWidth() < FHorzScrollBar->Range());
  // When the content is wider than the view, children are mirrored across the range, with the
  // position at 0 so that Left is a content coordinate. In a width of 500, a child at 20 that is
  // 100 wide goes to 380.
  if (FHorzScrollBar->ScrollBarActive()) {
    Width = FHorzScrollBar->Range();
    FHorzScrollBar->SetPosition(0);
  }
  for (int32_t I = 0; I < ControlCount(); ++I) {
    TControl* C = Controls(I);
    C->SetLeft(Width - C->Width() - C->Left());
  }
  NotifyAllChildrenFlipped();
}

void TScrollingPanel::WMHScroll(TWMScroll& Message)
{
  // ScrollBar is 0 for the window's own bar; messages from a separate scroll bar control go to the
  // base class.
  if (Message.ScrollBar == 0 && FHorzScrollBar->Visible())
    FHorzScrollBar->ScrollMessage(Message);
  else
    TCustomPanel::WMHScroll(Message);
}

void TScrollingPanel::WMVScroll(TWMScroll& Message)
{
  if (Message.ScrollBar == 0 && FVertScrollBar->Visible())
    FVertScrollBar->ScrollMessage(Message);
  else
    TCustomPanel::WMVScroll(Message);
}
