#pragma once
// Scrolling panel: TScrollingPanel drives its own window scroll bars (controls/Controls.h) through two settings
// objects of class TPanelScrollBar, one per direction: ranges, positions, page sizes, line and page steps, smooth
// scrolling in timed steps, and a range taken from the children. Out of the box scrolling moves the children; a
// descendant replaces ScrollWindowBy, ScrollControls and UpdateScrollBars to move a drawing instead.
//
// The bars are updated only while the panel has its window (HandleAllocated); before, UpdateScrollBars does nothing.
// Ownership: the panel owns both bars; a bar refers to its panel without owning it. Nothing here raises of its own.

#include "controls/CustomPanel.h"
#include "graphics/Colors.h"

#include <cstdint>
#include <memory>

enum TScrollBarStyle : uint8_t
{
  ssRegular,
  ssFlat,
  ssHotTrack
};

// A line step in pixels, 1 to 32767.
using TScrollBarInc = uint16_t;

enum TSBVisibilityChange : uint8_t
{
  vcOnToOff,
  vcOffToOn,
  vcNoneOn,
  vcNoneOff
};

class TScrollingPanel;

// Settings and state of one window scroll bar of a scrolling panel. Position runs from 0 to CalcRange (Range minus
// the visible size, never below 0).
class TPanelScrollBar : public TPersistent
{
  ORVAN_CLASS(TPanelScrollBar, TPersistent)

  // AControl is not owned.
  TPanelScrollBar(TScrollingPanel* AControl, TScrollBarKind AKind);

  // From another bar: Visible, Range (the panel's automatic range goes off), Position (scrolling) and Increment.
  void Assign(const TPersistent* Source) override;

  // Reacts to one scroll action of the bar.
  void ScrollMessage(const TWMScroll& Msg);
  // Horizontal bars in the window only: Position := Range for a right-to-left scroll bar, else 0.
  void ChangeBiDiPosition();
  // Whether the bar is now part of the panel's window.
  bool IsScrollBarVisible() const;
  // True only for a bar whose Visible is False when aRange exceeds the client size.
  bool IWillBeVisible(int32_t aRange) const;
  TSBVisibilityChange ChangeVisibility(int32_t aRange) const;
  void SetBeginPosition() { SetPosition(0); }
  void SetEndPosition() { SetPosition(FCalcRange); }
  // As SetPosition, without moving anything (ScrollWindowBy is not called).
  void SetFPosition(int32_t Value) { InternalSetPosition(Value, false); }

  // Arrow button size; 0 = system default.
  int32_t ButtonSize() const { return FButtonSize; }
  void SetButtonSize(int32_t Value);
  TColor Color() const { return FColor; }
  // A different colour also clears ParentColor.
  void SetColor(TColor Value);
  // Line step in pixels (8); recomputed from the page step by every update while Smooth.
  TScrollBarInc Increment() const { return FIncrement; }
  void SetIncrement(TScrollBarInc Value);
  // Extra pixels added to an automatic range and around a control scrolled into view.
  uint16_t Margin() const { return FMargin; }
  void SetMargin(uint16_t Value) { FMargin = Value; }
  bool ParentColor() const { return FParentColor; }
  // True sets Color to clBtnHighlight (which clears ParentColor again when the colour was another one).
  void SetParentColor(bool Value);
  int32_t Position() const { return FPosition; }
  // Clamped to 0..CalcRange; a changed position (or 0) calls the panel's ScrollWindowBy with old - new.
  void SetPosition(int32_t Value) { InternalSetPosition(Value, true); }
  int32_t Range() const { return FRange; }
  // An explicit range turns the panel's automatic range off.
  void SetRange(int32_t Value);
  bool Smooth() const { return FSmooth; }
  void SetSmooth(bool Value) { FSmooth = Value; }
  // Bar thickness; 0 = system default.
  int32_t Size() const { return FSize; }
  void SetSize(int32_t Value);
  TScrollBarStyle Style() const { return FStyle; }
  void SetStyle(TScrollBarStyle Value);
  int32_t ThumbSize() const { return FThumbSize; }
  void SetThumbSize(int32_t Value);
  // Follow the thumb while it is dragged.
  bool Tracking() const { return FTracking; }
  void SetTracking(bool Value) { FTracking = Value; }
  // The bar may be used at all.
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Keep the bar on screen (disabled) even when nothing scrolls.
  bool AllWays() const { return FAllWays; }
  void SetAllWays(bool Value);
  // A double click on a board toggles the bars.
  bool ActiveOnDblClick() const { return FActiveOnDblClick; }
  void SetActiveOnDblClick(bool Value) { FActiveOnDblClick = Value; }
  bool EnableMouseWheel() const { return FEnableMouseWheel; }
  void SetEnableMouseWheel(bool Value) { FEnableMouseWheel = Value; }
  // Arrows and thumb work when there is something to scroll.
  bool ScrollBarActive() const { return FScrollBarActive; }
  void SetScrollBarActive(bool Value);
  TScrollBarKind Kind() const { return FKind; }
  // Position while Visible, else 0.
  int32_t ScrollPos() const { return FVisible ? FPosition : 0; }

  // The largest Position.
  int32_t CalcRange() const { return FCalcRange; }
  // Page step of smooth scrolling: nine tenths of the client size.
  uint16_t PageIncrement() const { return FPageIncrement; }
  // Milliseconds between smooth steps; smooth steps of a page and of a line.
  int32_t Delay() const { return FDelay; }
  int32_t PageDiv() const { return FPageDiv; }
  int32_t LineDiv() const { return FLineDiv; }
  // Whether the bar was last shown.
  bool Shown() const { return FShow; }
  // The range takes part in the next scale change.
  bool Scaled() const { return FScaled; }

  // Streaming: Increment is written only while Smooth is off, Range only while the automatic range is off.
  bool IsIncrementStored() const { return !FSmooth; }
  bool IsRangeStored() const;

private:
  friend class TScrollingPanel;

  // The client size along the bar, corrected for the other bar (see the panel's bar update).
  int32_t ControlSize(bool ControlSB, bool AssumeSB) const;
  bool NeedsToShow() const { return ControlSize(false, false) < FRange; }
  void Update(bool ControlSB, bool AssumeSB);
  void SendProps();
  void DoSetRange(int32_t Value);
  void InternalSetPosition(int32_t Value, bool Scroll);
  void SmoothScroll(int32_t Code);
  void CalcAutoRange();
  // A look setter: store, send the properties again with redraw, update.
  template <class T> void SetLook(T& Field, T Value);
  void SetLookSize(int32_t& Field, int32_t Value, int32_t SystemMetric);

  bool FShow = false;
  bool FScrollBarActive = true;
  TScrollBarInc FIncrement = 8;
  uint16_t FPageIncrement = 80;
  int32_t FPosition = 0;
  int32_t FRange = 0;
  int32_t FCalcRange = 0;
  TScrollBarKind FKind;
  uint16_t FMargin = 0;
  bool FVisible = true;
  bool FTracking = false;
  bool FSmooth = false;
  int32_t FDelay = 10;
  int32_t FButtonSize = 0;
  TColor FColor = clBtnHighlight;
  bool FParentColor = true;
  int32_t FSize = 0;
  TScrollBarStyle FStyle = ssRegular;
  int32_t FThumbSize = 0;
  int32_t FPageDiv = 12;
  int32_t FLineDiv = 4;
  bool FUpdateNeeded = true;
  bool FAllWays = false;
  bool FActiveOnDblClick = true;
  bool FInitiateScroll = true;
  bool FScaled = false;
  TScrollingPanel* FControl; // not owned
  bool FEnableMouseWheel = false;
};

class TScrollingPanel : public TCustomPanel
{
  ORVAN_COMPONENT_CLASS(TScrollingPanel, TCustomPanel)

  explicit TScrollingPanel(TComponent* AOwner);
  ~TScrollingPanel() override;

  // Owned; the setters copy through Assign.
  TPanelScrollBar* HorzScrollBar() const { return FHorzScrollBar.get(); }
  void SetHorzScrollBar(const TPanelScrollBar* Value) { FHorzScrollBar->Assign(Value); }
  TPanelScrollBar* VertScrollBar() const { return FVertScrollBar.get(); }
  void SetVertScrollBar(const TPanelScrollBar* Value) { FVertScrollBar->Assign(Value); }
  // Read: either bar's ScrollBarActive; write: both bars.
  bool ScrollBarActive() const;
  void SetScrollBarActive(bool Value);
  // Set while the bars are being updated.
  bool UpdatingScrollBars() const { return FUpdatingScrollBars; }
  // The ranges follow the children; an explicit Range turns it off.
  bool AutoScroll() const { return FAutoScroll; }

  // Nesting count of suspended automatic ranges; the last EnableAutoRange recalculates them when a bar is Visible.
  void DisableAutoRange();
  void EnableAutoRange();
  // Scrolls so that AControl's client rectangle, widened by the bars' margins, is in view.
  void ScrollInView(TControl* AControl);
  // Either bar's Visible.
  bool IsScrollBarVisible() const;

  virtual bool CanAutoRange();
  // ScrollInView unless AControl is nullptr or it or the panel is loading.
  virtual void AutoScrollIntoView(TControl* AControl);
  // Updates both bars, the one that needs to show first; ignored while updating or without a window.
  virtual void UpdateScrollBars();

protected:
  friend class TPanelScrollBar;

  // Told the size state after a resize: 0 normal, 1 minimised, 2 maximised.
  virtual void SizeStateChanged(int32_t State) { (void)State; }
  // Told by each bar update before the bar is shown or hidden.
  virtual void ScrollBarShowing(TScrollBarKind Kind, bool Showing)
  {
    (void)Kind;
    (void)Showing;
  }
  // Moves the window content and the children by aDelta pixels along aKind.
  virtual void ScrollWindowBy(TScrollBarKind aKind, int32_t aDelta);
  // Shifts windowed children (aWinControls) and other children (aControls; else shows them), then realigns.
  virtual void ScrollControls(int32_t DeltaX, int32_t DeltaY, bool aWinControls, bool aControls);

  void AdjustClientRect(TRect& Rect) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void CreateWnd() override;
  void BoundsChanged() override;
  void BiDiModeChanged() override;
  void ChangeScale(int32_t M, int32_t D) override;
  void DoFlipChildren() override;
  void WMHScroll(TWMScroll& Message) override;
  void WMVScroll(TWMScroll& Message) override;

private:
  void CalcAutoRange();

  std::unique_ptr<TPanelScrollBar> FHorzScrollBar;
  std::unique_ptr<TPanelScrollBar> FVertScrollBar;
  bool FAutoScroll = true;
  int32_t FAutoRangeCount = 0;
  bool FUpdatingScrollBars = false;
  // The size the last bounds change left, to tell a resize from a move.
  int32_t FLastWidth = -1;
  int32_t FLastHeight = -1;
};
