// TVCalibre: the mouse. A left-button drag moves the caliper along its curve, to another board that shows the curve
// or back to its holder, with a cross on the board marking where it goes; without a drag the board gets the mouse.
#include "VCalibre.h"

#include "VGraph.h"

#include "controls/CustomPanel.h"
#include "controls/Forms.h"
#include "controls/Mouse.h"

namespace {
// Decides for each mouse event whether the caliper handles it or passes it to its board, with
// FMouseIsDn as the switch: StartDrag sets it and MouseUp clears it. While it is set, moves either
// step the caliper at once or only shift the cross, and the release picks the target and settles
// the position. CrossRec remembers the cross on the screen, which is drawn by inverting pixels, so
// it must be erased with the same lines before the board beneath changes. After the drop, the
// connection's percentages or board values are updated from the new place.
enum TForward
{
  fwDown,
  fwMove,
  fwUp
};
} // namespace

// A direct child needs only its own offset; for another board the point goes through screen
// coordinates.
TPoint TVCalibre::ToBoard(const TVCustomBoard& Board, int32_t X, int32_t Y) const
{
  if (Parent() == &Board)
    return {X + Left(), Y + Top()};
  return Board.ScreenToClient(ClientToScreen({X, Y}));
}

// Does nothing when the parent is not a board, for example when the caliper lies in a holder of
// another kind.
void TVCalibre::ForwardToBoard(int Kind, TShiftState Shift, int32_t X, int32_t Y)
{
  auto* Board = dynamic_cast<TVCustomBoard*>(Parent());
  if (Board == nullptr)
    return;
  TWMMouse Msg{Shift, X + Left(), Y + Top()};
  if (Kind == fwDown)
    Board->DoMouseDown(Msg);
  else if (Kind == fwMove)
    Board->DoMouseMove(Msg);
  else
    Board->DoMouseUp(Msg);
}

// Inverting the same lines twice restores the pixels, so a second call with the same board and
// position removes the cross. A call with another position does not remove the old one; EraseCross
// has to come first. The lines stay inside the side strips: width 200 with strips of 10 and 20
// gives 10 to 179.
void TVCalibre::DrawCross(TVCustomBoard* Board, TPoint Pos)
{
  if (Board == nullptr)
    return;
  Board->InvertLines({{{Board->GetLSideThick(), Pos.Y}, {Board->Width() - Board->GetRSideThick() - 1, Pos.Y}},
                      {{Pos.X, Board->GetTSideThick()}, {Pos.X, Board->Height() - Board->GetBSideThick() - 1}}});
  if (CrossRec.Drawn && CrossRec.Board == Board && CrossRec.Pos == Pos) {
    CrossRec.Drawn = false;
    return;
  }
  Watch(Board);
  CrossRec = {Board, Pos, true};
}

void TVCalibre::EraseCross()
{
  if (CrossRec.Drawn && CrossRec.Board != nullptr)
    DrawCross(CrossRec.Board, CrossRec.Pos);
  CrossRec.Drawn = false;
}

bool TVCalibre::ShowsMyCurve(const TWinControl* Control) const
{
  const auto* B = dynamic_cast<const TVBoard*>(Control);
  return B != nullptr && FCurve != nullptr && B->FindCurve(FCurve);
}

// The holder wins over a board at the same spot. Boards are searched from the last component to
// the first, so among overlapping ones the later component is taken. CurveOnly limits the search
// to boards that show this curve, but not the holder.
TWinControl* TVCalibre::FindTarget(bool CurveOnly) const
{
  const TPoint Cursor = Mouse->CursorPos();
  const auto Under = [&](const TWinControl* W) {
    if (W == nullptr || !IsControlShowing(W))
      return false;
    const TPoint O = W->ClientToScreen({0, 0});
    return Bounds(O.X, O.Y, W->ClientWidth(), W->ClientHeight()).Contains(Cursor);
  };
  if (Under(FHolder))
    return FHolder;
  if (Owner() == nullptr)
    return nullptr;
  for (int32_t I = Owner()->ComponentCount() - 1; I >= 0; --I) {
    auto* B = dynamic_cast<TVBoard*>(Owner()->Components(I));
    if (B != nullptr && Under(B) && (!CurveOnly || ShowsMyCurve(B)))
      return B;
  }
  return nullptr;
}

// Each early return leaves FMouseIsDn false, which makes MouseDown hand the press to the board
// instead.
void TVCalibre::StartDrag(TPoint At)
{
  if (Parent() == nullptr || ComponentState().Has(csDesigning))
    return;
  if (IsConnected() && !IsMoveAble(FConnection->Active()))
    return;
  auto* Board = dynamic_cast<TVCustomBoard*>(Parent());
  if (Board == nullptr && (FHolder == nullptr || Parent() != FHolder))
    return;
  if (!DrawRegularCaliberOnLeftMouseDragging) {
    // Shown inverted while it is dragged, until it paints again.
    FXorPaint = true;
    Paint();
    FXorPaint = false;
    CanvasChanged();
  }
  FSavedCursor = Screen->Cursor();
  Screen->SetCursor(crDrag);
  // The mouse keeps reporting to the pressed caliper until the release (Mouse.h).
  Capture = At;
  MouseIsMove = false;
  if (Board != nullptr) {
    BrdLSideThick = Board->GetLSideThick();
    BrdTSideThick = Board->GetTSideThick();
    BrdRSideThick = Board->GetRSideThick();
    BrdBSideThick = Board->GetBSideThick();
    DrawCross(Board, ToBoard(*Board, At.X, At.Y));
  }
  if (OnAfterMouseDown)
    OnAfterMouseDown(this);
  // Set last, so the OnAfterMouseDown handler still runs with the flag false.
  FMouseIsDn = true;
}

// Returns true only if the index changed. Force also repositions a caliper whose index stays the
// same.
bool TVCalibre::GoToNearest(TVBoard& Board, TPoint Pnt, bool Force)
{
  if (FCurve == nullptr)
    return false;
  const int32_t Nearest = FCurve->GetNearstPointIndex(&Board, Pnt.X, Pnt.Y, gnGetNearestByY);
  if (Nearest < 0)
    return false;
  const int32_t Old = CalibreCurveIndex();
  // The curve counts points from 0 and the connection from 1: nearest point 4 is stored as 5, and
  // 1 is taken off again for the position.
  const int32_t New = Nearest + 1;
  if (New == Old && !Force)
    return false;
  FConnection->CurveIndex()->SetI(New);
  if (IsCurveIndexTouch(-1))
    PositionPaint(Board.GoGetCurrPointInfo(FCurve, CalibreCurveIndex() - 1));
  if (New != Old)
    FCurve->PaintMovedCalibreDataPens(this, Old, New);
  return New != Old;
}

// The free placement comes first, so the caliper has a position even if no nearest point is found.
void TVCalibre::MoveToBoard(TVBoard& Board, TPoint Pnt)
{
  // Hidden while it moves: no point, out of the holder, on the new board at the drop point.
  TControl::SetVisible(false);
  SetIndexQuietly(0);
  LeaveHolder();
  SetParent(&Board);
  PlaceFree(Pnt);
  TControl::SetVisible(true);
  if (IsCurveIndexActive())
    GoToNearest(Board, Pnt, true);
}

void TVCalibre::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbRight) {
    if (OnAfterMouseDown)
      OnAfterMouseDown(this);
    return;
  }
  // The second press of a double click is the double click's.
  if (Button != mbLeft || Shift.Has(ssDouble))
    return;
  // With dcDrag a single press is not a drag and goes to the board; DblClick starts the drag
  // instead.
  if (FDoOnDblClick != dcDrag)
    StartDrag({X, Y});
  if (!FMouseIsDn)
    ForwardToBoard(fwDown, Shift, X, Y);
}

void TVCalibre::DblClick()
{
  TGraphicControl::DblClick();
  if (OnDblClick)
    OnDblClick(this);
  switch (FDoOnDblClick) {
  case dcHolder:
    if (!FOnHolder)
      PassToHolder();
    break;
  case dcDrag:
    // The event carries no position, so the cursor's is converted to the caliper's own
    // coordinates, as StartDrag expects.
    StartDrag(ScreenToClient(Mouse->CursorPos()));
    break;
  default:
    break;
  }
}

void TVCalibre::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FMouseIsDn) {
    ForwardToBoard(fwMove, Shift, X, Y);
    return;
  }
  // Must come before anything moves: inverting again after the pixels have changed would leave
  // traces of the cross.
  EraseCross();
  // Stays true once set, so coming back to the starting point still counts as a move.
  if (TPoint{X, Y} != Capture)
    MouseIsMove = true;
  TVBoard* Board = ParentBoard();
  if (DrawRegularCaliberOnLeftMouseDragging && Board != nullptr) {
    if (FOnHolder && !IsCurveIndexActive())
      LeaveHolder();
    GoToNearest(*Board, ToBoard(*Board, X, Y), false);
  } else if (Board != nullptr) {
    DrawCross(Board, ToBoard(*Board, X, Y));
  } else if (FOnHolder) {
    // From the holder, a cross appears only over a board that shows the curve.
    if (auto* Under = dynamic_cast<TVBoard*>(FindTarget(true)))
      DrawCross(Under, ToBoard(*Under, X, Y));
  }
  if (OnAfterMouseMove)
    OnAfterMouseMove(this);
}

void TVCalibre::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (Button == mbRight) {
    if (OnAfterMouseUp)
      OnAfterMouseUp(this);
    return;
  }
  if (Button != mbLeft)
    return;
  if (!FMouseIsDn) {
    ForwardToBoard(fwUp, Shift, X, Y);
    return;
  }
  FMouseIsDn = false;
  Screen->SetCursor(FSavedCursor);
  EraseCross();
  Invalidate();

  // The handler gets whatever board is under the cursor. The search is then repeated with the
  // curve required, so it sees any change the handler made.
  TWinControl* Target = FindTarget(false);
  if (OnBeginMouseUp)
    OnBeginMouseUp(this, Target);
  Target = FindTarget(true);
  auto* TargetBoard = dynamic_cast<TVBoard*>(Target);
  if (FOnHolder && TargetBoard != nullptr)
    LeaveHolder();
  TVBoard* Own = ParentBoard();
  // X and Y are relative to the caliper, so they are converted before MoveToBoard gives it a new
  // place.
  const TPoint Drop = TargetBoard != nullptr ? ToBoard(*TargetBoard, X, Y) : TPoint{};
  if (Own != nullptr) {
    if (TargetBoard == nullptr) {
      // No board showing the curve, or the holder.
      PassToHolder();
    } else if (TargetBoard != Own) {
      MoveToBoard(*TargetBoard, Drop);
    } else if (IsCurveIndexActive()) {
      GoToNearest(*Own, Drop, false);
    } else if (MouseIsMove) {
      // A click without movement leaves a free caliper where it is.
      PlaceFree(Drop);
    }
  } else if (Parent() != nullptr && Parent() == FHolder && TargetBoard != nullptr) {
    MoveToBoard(*TargetBoard, Drop);
  }
  if (TargetBoard != nullptr && TargetBoard == ParentBoard()) {
    if (IsCurvePercentConnected()) {
      // The percentages of the drop point within the curve's ranges.
      TCalibreExtPoint& P = *FConnection->CurvePercent();
      // A range of practically zero gives 0 instead of a division by zero. For a range of 10 to
      // 50, a value of 20 gives 25 percent.
      const auto Percent = [](long double Real, long double Min, long double Max) {
        return std::fabs(Max - Min) < 1e-7L ? 0.0L : (Real - Min) * 100 / (Max - Min);
      };
      // Read after the move, so the percentages describe where the caliper ended up, which may
      // differ from the drop point.
      const TPoint Hot = GetParentPos();
      if (P.X()->Active())
        P.X()->SetFCurrent(Percent(TargetBoard->PosToRealX(Hot.X), FCurve->GetMinX(), FCurve->GetMaxX()));
      if (P.Y()->Active())
        P.Y()->SetFCurrent(Percent(TargetBoard->PosToRealY(Hot.Y), FCurve->GetMinY(), FCurve->GetMaxY()));
    } else {
      TCalibreExtPoint& P = *FConnection->BoardPoint();
      // An axis that is not active is stored as 0.
      P.SetFCurrents(P.X()->Active() ? TargetBoard->PosToRealX(Drop.X) : 0,
                     P.Y()->Active() ? TargetBoard->PosToRealY(Drop.Y) : 0);
    }
  }
  PaintChanges(this);
  // After every drop, so that no label keeps a measurement to a friend that is now elsewhere.
  WriteFriendsData();
  if (OnAfterMouseUp)
    OnAfterMouseUp(this);
}
