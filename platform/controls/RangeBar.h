#pragma once
// TRangeBar, the scroll bar of the antialiasing kit: a range, a window onto it and the window's position.
//
// Position stays within 0 .. Range - Window; when the window covers the whole range the position is 0, or, with
// Centered, (Range - Window) / 2 (so the range sits in the middle of the window). Every change of range, window or
// position calls DoChange, which fires OnChange; a change of Visible calls VisibleChanged. A bar starts horizontal,
// 200 x 16 pixels; turning it vertical swaps its width and height. No errors.

#include "Controls.h"

#include <cstdint>

class TRangeBar : public TControl
{
  ORVAN_COMPONENT_CLASS(TRangeBar, TControl)

  explicit TRangeBar(TComponent* AOwner);

  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind Value);
  int32_t Range() const { return FRange; }
  void SetRange(int32_t Value);
  int32_t Window() const { return FWindow; }
  void SetWindow(int32_t Value);
  float Position() const { return FPosition; }
  void SetPosition(float Value);
  bool Centered() const { return FCentered; }
  void SetCentered(bool Value);
  // Steps of the arrow buttons, in range units.
  int32_t Increment() const { return FIncrement; }
  void SetIncrement(int32_t Value) { FIncrement = Value; }
  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }

  void SetVisible(bool Value) override;

  TNotifyEvent OnChange;

protected:
  // Fires OnChange.
  virtual void DoChange();
  // Called after Visible changed.
  virtual void VisibleChanged() {}

  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void UpdateWidget() override;

private:
  // Position kept within the range (or centred); true when it changed.
  bool AdjustPosition();

  TScrollBarKind FKind = sbHorizontal;
  int32_t FRange = 0;
  int32_t FWindow = 0;
  float FPosition = 0;
  bool FCentered = false;
  int32_t FIncrement = 8;
  bool FDoubleBuffered = false;
  bool FUpdatingWidget = false;
};
