#pragma once
// The mouse as the controls see it: the cursor, mouse input delivered to controls the way the window system delivers
// it, and control drag and drop.
//
// Screen coordinates: a control's client area starts at its Left and Top inside its parent's client area (one pixel
// further for a control with a border); a control without parent (a form) has its Left and Top on the screen. The
// cursor is where the last mouse input arrived, whether a window reported it or the input functions below made it.
//
// Input: a press goes to the control under the cursor, the innermost visible, enabled control of the last shown form
// there (windowed children above the others, later children above earlier ones); that control then receives the
// moves and the release as well. A double click is a press that calls DblClick and then MouseDown with ssDouble.
// Shown windows report their input through the Control* functions.
//
// Drag and drop: BeginDrag calls the control's DoStartDrag at once. Without Immediate the drag starts when the
// cursor has moved the threshold away from where it was (in X or in Y); a release before then cancels it. While it
// runs the moves go to the drag instead of the pressed control: the windowed custom control under the cursor (the
// dragged control and its children left out) is told dsDragEnter, dsDragMove and dsDragLeave through DragOver. The
// release drops the control: on a target whose last DragOver accepted, the target's DragDrop runs, else the target
// is told dsDragLeave and the drag is cancelled; then the source's DoEndDrag runs and the pressed control receives
// its release. Errors: none of its own; exceptions of the controls' handlers pass to the caller (on a window's input,
// to Application->HandleException).

#include "GraphicControls.h"

class TMouse
{
public:
  // Pixels the cursor must move with a button down before a drag starts.
  static constexpr int32_t DragThreshold = 5;

  TPoint CursorPos() const;
  // Moves the cursor without telling any control.
  void SetCursorPos(TPoint Value);

  // Input at a point of the screen.
  void Press(TPoint ScreenPos, TMouseButton Button = mbLeft, TShiftState Shift = {});
  void Move(TPoint ScreenPos, TShiftState Shift = {});
  void Release(TPoint ScreenPos, TMouseButton Button = mbLeft, TShiftState Shift = {});
  // The second press of a double click; a release follows.
  void DoubleClick(TPoint ScreenPos, TMouseButton Button = mbLeft, TShiftState Shift = {});

  // Input a window reports for Control (a TGraphicControl or TCustomControl) at (X, Y) of its client area.
  void ControlDown(TControl& Control, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  void ControlMove(TControl& Control, TShiftState Shift, int32_t X, int32_t Y);
  void ControlUp(TControl& Control, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  void ControlDoubleClick(TControl& Control, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);

  // The control being dragged (also before its drag has started), or nullptr. Not owned by the caller.
  TControl* DragSource() const;
  // Whether the drag has started.
  bool DragActive() const;
  // The windowed control the drag is over, or nullptr. Not owned by the caller.
  TCustomControl* DragTarget() const;

  // Platform use (TControl::BeginDrag and EndDrag).
  void BeginDrag(TControl& Source, bool Immediate, int32_t Threshold);
  void EndDrag(bool Drop);
};

extern TMouse* Mouse;
