/*
 * Routes mouse input to the handlers of controls and runs drag and drop on top of it. Input enters
 * either with a screen position, for which the control is looked up, or with a known control and
 * client coordinates; both ways meet in the same handler calls. A single state object holds the
 * cursor, the pressed control and the drag's source and target. Handlers may free controls or end
 * the drag, so the code reads that state again after calling them. BeginDrag sets the source,
 * moves activate the drag and update the target, and EndDrag drops or cancels.
 */
#include "Mouse.h"

#include "Forms.h"

#include <cstdlib>

namespace {
// The controls the mouse refers to, forgotten when they are freed.
class TMouseState : public TComponent
{
  ORVAN_CLASS(TMouseState, TComponent)

  TMouseState() : TComponent(nullptr) {}

  // In screen coordinates, as last reported to the mouse or set; the system's cursor is not asked.
  TPoint Cursor;
  // Gets the moves until the release, wherever the cursor is.
  TControl* Pressed = nullptr;
  TControl* Source = nullptr;
  TCustomControl* Target = nullptr;
  // False while Source is set means the drag is waiting for the cursor to travel the threshold.
  bool Active = false;
  // The current target's last answer to DragOver; it must fall whenever Target changes or goes.
  bool Accepted = false;
  TPoint Start;
  int32_t Threshold = TMouse::DragThreshold;

  void SetPressed(TControl* Value) { Relink(Pressed, Value); }
  void SetSource(TControl* Value) { Relink(Source, Value); }
  void SetTarget(TCustomControl* Value) { Relink(Target, Value); }
  void ClearDrag()
  {
    SetSource(nullptr);
    SetTarget(nullptr);
    Active = false;
    Accepted = false;
  }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override
  {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
      return;
    if (AComponent == Pressed)
      Pressed = nullptr;
    if (AComponent == Target) {
      Target = nullptr;
      Accepted = false;
    }
    // A freed source ends the drag silently: there is no control left to tell.
    if (AComponent == Source) {
      Source = nullptr;
      Active = false;
      Accepted = false;
    }
  }

private:
  template <class T> void Relink(T*& Field, T* Value)
  {
    T* Old = Field;
    Field = Value;
    if (Old == Value)
      return;
    // One control may sit in several fields, for example pressed and dragged at once. Field
    // already holds the new value here, so the comparison finds the remaining uses, and the
    // notification is dropped only with the last one.
    if (Old != nullptr && Old != Pressed && Old != Source && Old != Target)
      RemoveFreeNotification(Old);
    if (Value != nullptr)
      FreeNotification(Value);
  }
};

TMouseState& State()
{
  static TMouseState S;
  return S;
}

TMouse GMouse;

// These are the two kinds the Call functions below can dispatch to; input for other controls goes
// to a parent.
bool Receives(const TControl* C) { return Is<TGraphicControl>(C) || Is<TCustomControl>(C); }

// The bounds of a child in its parent's client area.
TRect BoundsOf(const TControl& C) { return Bounds(C.Left(), C.Top(), C.Width(), C.Height()); }

// The innermost visible, enabled control at ClientPos of Parent, or nullptr; windowed controls only with
// WindowedOnly, never Skip or its children.
TControl* ControlAt(const TWinControl& Parent, TPoint ClientPos, bool WindowedOnly, const TControl* Skip)
{
  // Windowed children come first because they cover the graphic ones whatever their order in the
  // list.
  for (int Pass = 0; Pass < 2; ++Pass) {
    const bool Windowed = Pass == 0;
    if (!Windowed && WindowedOnly)
      break;
    // Backwards, since a later child lies on top of an earlier one.
    for (int32_t I = Parent.ControlCount() - 1; I >= 0; --I) {
      TControl* C = Parent.Controls(I);
      const auto* W = dynamic_cast<const TWinControl*>(C);
      if ((W != nullptr) != Windowed || C == Skip || !C->Visible() || !C->Enabled() ||
          !BoundsOf(*C).Contains(ClientPos))
        continue;
      if (W == nullptr)
        return C;
      // Going through screen coordinates accounts for the child's border. With a bordered child at
      // (10, 5), the parent's point (30, 20) becomes (19, 14).
      const TPoint Inner = C->ScreenToClient(Parent.ClientToScreen(ClientPos));
      TControl* Deeper = ControlAt(*W, Inner, WindowedOnly, Skip);
      // The first windowed child containing the point settles the search; siblings beneath it are
      // not tried.
      return Deeper != nullptr ? Deeper : C;
    }
  }
  return nullptr;
}

// A form without parent has its position in screen coordinates already.
TRect ScreenBounds(const TControl& Top) { return BoundsOf(Top); }

// The control that receives input at ScreenPos: in the last shown form there, the innermost control that takes mouse
// input.
TControl* InputControlAt(TPoint ScreenPos)
{
  for (int32_t I = Screen->FormCount() - 1; I >= 0; --I) {
    TForm* F = Screen->Forms(I);
    if (!F->Visible() || !F->Enabled() || !ScreenBounds(*F).Contains(ScreenPos))
      continue;
    TControl* C = ControlAt(*F, F->ScreenToClient(ScreenPos), false, nullptr);
    if (C == nullptr)
      C = F;
    while (C != nullptr && !Receives(C))
      C = C->Parent();
    // The topmost form at the point decides, even when nothing in it receives input; forms behind
    // it get nothing.
    return C;
  }
  return nullptr;
}

// The windowed control a drag over ScreenPos is over, inside the window of the dragged control.
TCustomControl* DragTargetAt(TControl& Source, TPoint ScreenPos)
{
  TControl* Top = &Source;
  while (Top->Parent() != nullptr)
    Top = Top->Parent();
  auto* Window = dynamic_cast<TWinControl*>(Top);
  // A drag stays inside the source's own window, and a window that is itself the source has no
  // target.
  if (Window == nullptr || Window == &Source || !ScreenBounds(*Window).Contains(ScreenPos))
    return nullptr;
  // The source is skipped with its children; otherwise it would hide what lies under it at the
  // cursor.
  TControl* C = ControlAt(*Window, Window->ScreenToClient(ScreenPos), true, &Source);
  return dynamic_cast<TCustomControl*>(C != nullptr ? C : Window);
}

void CallDown(TControl& C, TMouseButton B, TShiftState S, TPoint At)
{
  if (auto* G = dynamic_cast<TGraphicControl*>(&C))
    G->MouseDown(B, S, At.X, At.Y);
  else if (auto* W = dynamic_cast<TCustomControl*>(&C))
    W->MouseDown(B, S, At.X, At.Y);
}

void CallMove(TControl& C, TShiftState S, TPoint At)
{
  if (auto* G = dynamic_cast<TGraphicControl*>(&C))
    G->MouseMove(S, At.X, At.Y);
  else if (auto* W = dynamic_cast<TCustomControl*>(&C))
    W->MouseMove(S, At.X, At.Y);
}

void CallUp(TControl& C, TMouseButton B, TShiftState S, TPoint At)
{
  if (auto* G = dynamic_cast<TGraphicControl*>(&C))
    G->MouseUp(B, S, At.X, At.Y);
  else if (auto* W = dynamic_cast<TCustomControl*>(&C))
    W->MouseUp(B, S, At.X, At.Y);
}

void CallDblClick(TControl& C)
{
  if (auto* G = dynamic_cast<TGraphicControl*>(&C))
    G->DblClick();
  else if (auto* W = dynamic_cast<TCustomControl*>(&C))
    W->DblClick();
}

// Follows the cursor with the drag: the target under it is told of the drag entering, moving and leaving.
void DragTo(TPoint ScreenPos)
{
  TMouseState& St = State();
  if (St.Source == nullptr)
    return;
  TCustomControl* Now = DragTargetAt(*St.Source, ScreenPos);
  // The old target hears of the leave before the new one hears of the enter.
  if (Now != St.Target && St.Target != nullptr) {
    bool Ignored = false;
    const TPoint At = St.Target->ScreenToClient(ScreenPos);
    St.Target->DragOver(St.Source, At.X, At.Y, dsDragLeave, Ignored);
    St.SetTarget(nullptr);
    St.Accepted = false;
  }
  // The leave handler may have freed the source or ended the drag.
  if (St.Source == nullptr || Now == nullptr)
    return;
  // Decided before SetTarget, after which Now would always equal the target.
  const TDragState Kind = Now == St.Target ? dsDragMove : dsDragEnter;
  // Linked before the call, so that a target freed in its own handler is noticed.
  St.SetTarget(Now);
  bool Accept = false;
  const TPoint At = Now->ScreenToClient(ScreenPos);
  Now->DragOver(St.Source, At.X, At.Y, Kind, Accept);
  // A target that leaves Accept alone refuses, and the answer counts only while Now is still the
  // target.
  St.Accepted = Accept && St.Target == Now;
}

// A move with the drag in mind: true when the drag took it.
bool MoveDrag(TPoint ScreenPos)
{
  TMouseState& St = State();
  if (St.Source == nullptr)
    return false;
  // Either axis is enough. With a threshold of 5 and a start at (100, 100), a move to (104, 104)
  // keeps waiting and one to (105, 100) activates the drag. Once active it stays so, even if the
  // cursor returns.
  if (!St.Active &&
      (std::abs(ScreenPos.X - St.Start.X) >= St.Threshold || std::abs(ScreenPos.Y - St.Start.Y) >= St.Threshold))
    St.Active = true;
  if (!St.Active)
    return false;
  DragTo(ScreenPos);
  return true;
}
} // namespace

TMouse* Mouse = &GMouse;

// TControl

TPoint TControl::ClientToScreen(TPoint Point) const
{
  // Adds up the offsets to the top of the parent chain, plus one pixel for each bordered windowed
  // control, this one included. A control at (10, 20) in a bordered panel at (100, 50) on a
  // borderless form at (300, 200) has its origin at (411, 271).
  for (const TControl* C = this; C != nullptr; C = C->Parent()) {
    Point.X += C->Left();
    Point.Y += C->Top();
    if (const auto* W = dynamic_cast<const TWinControl*>(C); W != nullptr && W->HasBorder()) {
      ++Point.X;
      ++Point.Y;
    }
  }
  return Point;
}

TPoint TControl::ScreenToClient(TPoint Point) const
{
  // The conversion is a pure shift, so subtracting the origin reverses it.
  const TPoint Origin = ClientToScreen({0, 0});
  return {Point.X - Origin.X, Point.Y - Origin.Y};
}

void TControl::BeginDrag(bool Immediate, int32_t Threshold) { Mouse->BeginDrag(*this, Immediate, Threshold); }

void TControl::EndDrag(bool Drop)
{
  // Only the source can end its drag; the call has no effect on any other control.
  if (Mouse->DragSource() == this)
    Mouse->EndDrag(Drop);
}

// TMouse

TPoint TMouse::CursorPos() const { return State().Cursor; }

void TMouse::SetCursorPos(TPoint Value) { State().Cursor = Value; }

TControl* TMouse::DragSource() const { return State().Source; }

bool TMouse::DragActive() const { return State().Source != nullptr && State().Active; }

TCustomControl* TMouse::DragTarget() const { return State().Target; }

void TMouse::Press(TPoint ScreenPos, TMouseButton Button, TShiftState Shift)
{
  State().Cursor = ScreenPos;
  if (TControl* C = InputControlAt(ScreenPos)) {
    const TPoint At = C->ScreenToClient(ScreenPos);
    ControlDown(*C, Button, Shift, At.X, At.Y);
  }
}

void TMouse::Move(TPoint ScreenPos, TShiftState Shift)
{
  TMouseState& St = State();
  St.Cursor = ScreenPos;
  // While a drag is active the controls get DragOver instead of MouseMove.
  if (MoveDrag(ScreenPos))
    return;
  TControl* C = St.Pressed != nullptr ? St.Pressed : InputControlAt(ScreenPos);
  if (C != nullptr)
    CallMove(*C, Shift, C->ScreenToClient(ScreenPos));
}

void TMouse::Release(TPoint ScreenPos, TMouseButton Button, TShiftState Shift)
{
  TMouseState& St = State();
  St.Cursor = ScreenPos;
  // Without a recorded press the control under the cursor gets the release. It is stored in the
  // state, not in a local, so that its being freed during EndDrag is noticed.
  if (St.Pressed == nullptr)
    St.SetPressed(InputControlAt(ScreenPos));
  // A drag that never passed its threshold ends without a drop.
  if (St.Source != nullptr)
    EndDrag(St.Active);
  // Read after the drag's handlers have run, and cleared before MouseUp so that the handler finds
  // no control pressed.
  TControl* C = St.Pressed;
  St.SetPressed(nullptr);
  if (C != nullptr)
    CallUp(*C, Button, Shift, C->ScreenToClient(ScreenPos));
}

void TMouse::DoubleClick(TPoint ScreenPos, TMouseButton Button, TShiftState Shift)
{
  State().Cursor = ScreenPos;
  if (TControl* C = InputControlAt(ScreenPos)) {
    const TPoint At = C->ScreenToClient(ScreenPos);
    ControlDoubleClick(*C, Button, Shift, At.X, At.Y);
  }
}

void TMouse::ControlDown(TControl& Control, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
  TMouseState& St = State();
  St.Cursor = Control.ClientToScreen({X, Y});
  // A press during an active drag is swallowed; a waiting drag lets it through.
  if (St.Source != nullptr && St.Active)
    return;
  St.SetPressed(&Control);
  CallDown(Control, Button, Shift, {X, Y});
}

void TMouse::ControlMove(TControl& Control, TShiftState Shift, int32_t X, int32_t Y)
{
  const TPoint At = Control.ClientToScreen({X, Y});
  State().Cursor = At;
  if (!MoveDrag(At))
    CallMove(Control, Shift, {X, Y});
}

void TMouse::ControlUp(TControl& Control, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
  TMouseState& St = State();
  const TPoint At = Control.ClientToScreen({X, Y});
  St.Cursor = At;
  // Makes Release address this control instead of the one pressed earlier or found under the
  // cursor.
  St.SetPressed(&Control);
  Release(At, Button, Shift);
}

void TMouse::ControlDoubleClick(TControl& Control, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
  TMouseState& St = State();
  St.Cursor = Control.ClientToScreen({X, Y});
  St.SetPressed(&Control);
  CallDblClick(Control);
  // The double-click handler may have freed the control, which clears Pressed; only if it is still
  // set does the second press follow, marked ssDouble.
  if (St.Pressed == &Control)
    CallDown(Control, Button, Shift.Include(ssDouble), {X, Y});
}

void TMouse::BeginDrag(TControl& Source, bool Immediate, int32_t Threshold)
{
  TMouseState& St = State();
  // Another control's drag is cancelled and its source told; the same source simply starts over.
  if (St.Source != nullptr && St.Source != &Source)
    EndDrag(false);
  St.ClearDrag();
  St.SetSource(&Source);
  St.Start = St.Cursor;
  // A negative threshold selects the default; 0 activates the drag at the next move.
  St.Threshold = Threshold < 0 ? DragThreshold : Threshold;
  Source.DoStartDrag();
  // DoStartDrag may have ended this drag, started another or freed the source.
  if (Immediate && St.Source == &Source) {
    St.Active = true;
    DragTo(St.Cursor);
  }
}

void TMouse::EndDrag(bool Drop)
{
  TMouseState& St = State();
  if (St.Source == nullptr)
    return;
  // The cursor may have moved since the last DragOver, so the target and its answer are brought up
  // to date first.
  if (Drop && St.Active)
    DragTo(St.Cursor);
  TCustomControl* Target = Drop && St.Active && St.Accepted ? St.Target : nullptr;
  TPoint At;
  if (Target != nullptr) {
    At = Target->ScreenToClient(St.Cursor);
    Target->DragDrop(St.Source, At.X, At.Y);
  } else if (St.Target != nullptr) {
    // Refused or cancelled: the target gets a leave, so that it can undo what it showed for the
    // drag.
    bool Ignored = false;
    const TPoint Here = St.Target->ScreenToClient(St.Cursor);
    St.Target->DragOver(St.Source, Here.X, Here.Y, dsDragLeave, Ignored);
  }
  // The handlers may have freed either control.
  TControl* Source = St.Source;
  // The source is told of a target only if it received the drop and is still there; otherwise it
  // gets nullptr and (0, 0).
  if (Target != St.Target)
    Target = nullptr;
  if (Target == nullptr)
    At = {};
  // Cleared before DoEndDrag, so that its handler sees no drag running and a new one it begins is
  // not wiped.
  St.ClearDrag();
  if (Source != nullptr)
    Source->DoEndDrag(Target, At.X, At.Y);
}
