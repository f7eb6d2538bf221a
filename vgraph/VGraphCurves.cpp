// TVBoard: drawing its curves (plain, shifted, or wrapped into rows one board width long, each row one clip range
// lower), the curve requests and messages, live adding of points, point information for calipers, the scroll ranges
// the curves need and fitting the curves into the board.
#include "VGraph.h"
#include "VScopes.h"

#include "VBoardGeometry.h"

#include "rtl/Math.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {
// A bit, not a plain value: it is tested with &, so an Index of 3 ends the adding just as 2 does.
constexpr int32_t FlagEndAdd = 2;

} // namespace

// --- requests

bool TVBoard::RecordForMe(const TCurveRec& Rec) const
{
  // A record without a board is meant for whichever board lists the curve. The cast makes both
  // sides IVCurveBoard pointers, since the address of that base may differ from that of the board
  // object.
  return Rec.Curve != nullptr && CurveIndex(Rec.Curve) >= 0 &&
         (Rec.VBoard == nullptr || Rec.VBoard == static_cast<const IVCurveBoard*>(this));
}

void TVBoard::RefreshCurve(TVCurve* Curve) { CurveListChanged(Curve); }

void TVBoard::NotifyCurve(int32_t Flags, TVCurve* Curve)
{
  // The base class is told first. The end-of-adding step then decides for itself whether there is
  // anything to finish, so the bit may arrive more than once.
  TVCustomBoard::NotifyCurve(Flags, Curve);
  if ((Flags & FlagEndAdd) != 0)
    brdEndAddPointCurve(Curve);
}

void TVBoard::brdPaintAllCurve(const TCurveRec& Rec)
{
  if (!RecordForMe(Rec))
    return;
  // Ending the adding repaints the board itself, so this road skips the notification and the
  // refresh. An Index of 1 goes on to both, an Index of 2 stops here.
  if ((Rec.Index & FlagEndAdd) != 0) {
    brdEndAddPointCurve(Rec.Curve);
    return;
  }
  NotifyCurve(Rec.Index, Rec.Curve);
  RefreshCurve(Rec.Curve);
}

void TVBoard::brdDrawCurve(const TCurveRec& Rec)
{
  if (!RecordForMe(Rec))
    return;
  NotifyCurve(Rec.Index, Rec.Curve);
  RefreshCurve(Rec.Curve);
}

void TVBoard::brdCurveChanged(TCurveMsg& Msg)
{
  (void)Msg;
  // Only marks the change; no painting is started from here.
  FCurveChanged = true;
}

void TVBoard::brdVisibleCurve(TCurveMsg& Msg)
{
  if (Msg.Curve == nullptr || CurveIndex(Msg.Curve) < 0)
    return;
  FAddingMode = AnyCurveAddingPoints();
  RefreshCurve(Msg.Curve);
}

void TVBoard::brdDeleteCurve(TCurveMsg& Msg) { DeleteCurve(Msg.Curve); }

void TVBoard::WndProc(TMessage& Message)
{
  // LParam holds either a curve or a record, depending on the message. Both readings are prepared,
  // but each case may follow only the one that its message carries.
  auto* Curve = reinterpret_cast<TVCurve*>(Message.LParam);
  auto* Rec = reinterpret_cast<const TCurveRec*>(Message.LParam);
  // The curve messages are laid out as the window message itself: number, word parameter, the curve, result.
  TCurveMsg Msg{Message.Msg, static_cast<int32_t>(Message.WParam), Curve, 0};
  switch (Message.Msg) {
  case VCM_BeginClipDraw:
    // Bit 0: the pass began; bit 1: the cached image may be reused.
    if (Curve != nullptr && CurveIndex(Curve) >= 0) {
      // Result combines the two answers: a pass that began with a reusable image gives 3, one that
      // began but needs a full repaint gives 1. For a curve that is not on this board Result stays
      // as it came.
      bool Reuse = true;
      const bool Began = BeginClipPaint(Reuse, nullptr);
      Message.Result = (Began ? 1 : 0) | (Reuse ? 2 : 0);
    }
    break;
  case VCM_EndClipDraw:
    if (Curve != nullptr && CurveIndex(Curve) >= 0)
      EndClipPaint(true);
    break;
  case VCM_DeleteCurve:
    // The curve is only compared with the listed ones: it may be going.
    DeleteCurve(Curve);
    break;
  case VCM_DrawCurve:
    if (Rec != nullptr)
      brdDrawCurve(*Rec);
    break;
  case VCM_JumpToCurve:
    if (Rec != nullptr)
      brdJumpToCurve(*Rec);
    break;
  case VCM_AddPointCurve:
    if (Rec != nullptr)
      brdAddPointCurve(*Rec);
    break;
  case VCM_EndAddPointCurve:
    brdEndAddPointCurve(Curve);
    break;
  case VCM_BeginAddPointCurve:
    if (Rec != nullptr && Rec->Curve != nullptr && CurveIndex(Rec->Curve) >= 0)
      brdBeginAddPointCurve(*Rec);
    break;
  case VCM_VisibleCurve:
    if (Curve != nullptr && CurveIndex(Curve) >= 0)
      brdVisibleCurve(Msg);
    Message.Result = Msg.Result;
    break;
  case VCM_PaintAllCurve:
    if (Rec != nullptr)
      brdPaintAllCurve(*Rec);
    break;
  case VCM_CurveEvent:
    // Goes straight to the base class, past the override above, so the end-of-adding check is not
    // part of this message.
    TVCustomBoard::NotifyCurve(4, Curve);
    break;
  case VCM_CurveChanged:
    brdCurveChanged(Msg);
    Message.Result = Msg.Result;
    break;
  default:
    TVCustomBoard::WndProc(Message);
    break;
  }
}

// --- the curve being drawn

void TVBoard::PrepareCurrentCurve(TVCurve* Curve)
{
  // Sets up the state that CurvePixel, CurveRoll and DrawSegment read, so it has to run before
  // them for each curve, and again when the canvas or the pen width changes. A null curve is
  // treated as unclipped.
  FCurrCurve = Curve;
  FCurrClipStyle = Curve != nullptr ? Curve->ClipStyle() : csNone;
  TCanvas* C = FDrwInBoardCanvas;
  if (Curve != nullptr) {
    // Assigned before the pen width is read below, because the clip rectangle depends on this
    // curve's width.
    if (C != nullptr)
      C->Pen().Assign(&Curve->Pen());
    CurrIsSmallFixSteps = Curve->IsSmallFixStepX(this, 5) || Curve->IsSmallFixStepY(this, 5);
  }
  // The clip rectangle in curve pixels: drawing-area positions, or board pixels when drawing on the board canvas.
  const bool OnBoardCanvas = !FDirectDrwAll && FDrwInBoardCanvas == &Canvas();
  // Off the board canvas the rectangle is moved so that its corner becomes 0, 0, as the images
  // hold the drawing area without the board's border.
  TRect R = OnBoardCanvas ? BoardRect : OffsetRect(BoardRect, -BoardRect.Left, -BoardRect.Top);
  const int32_t PenWidth = C != nullptr ? C->Pen().Width() : 1;
  // Wide pens are kept inside by half their width: a width of 5 takes 2 pixels from each side, a
  // width of 1 takes none.
  if (PenWidth >= 2)
    R = InflateRect(R, -(PenWidth / 2), -(PenWidth / 2));
  if (OnBoardCanvas) {
    ++R.Right;
    ++R.Bottom;
  }
  FCurrClipRect = R;
  FCurrBoardClipRect = Rect(R.Left, R.Top, R.Right + 1, R.Bottom + 1);

  // One row is as wide as the drawing area.
  FCurCrvPartX = GetDrwWidth();
  // In spite of the name this is the X where a row ends on the right: with R.Left 0, no offset and
  // a drawing width of 400 it is 400.
  CurCrvLeftRollingX = R.Left + std::max(FDirectOffsetX, 0) + FCurCrvPartX;
  FCurCrvClipRangeX = PxlToRealX(GetDrwWidth() - std::abs(FDirectOffsetX));
  // The X clip offset is 0 on every road: a device paint into a bitmap draws the board at the bitmap's origin, so the
  // wrapped rows land where the direct road puts them without one.
  CurCrvOfssetX = 0;
  CurCrvOfssetY = 0;
  CurCrvZeroFromLeft = 0;
  CurCrvZeroFromTop = 0;
  // A wrapped curve gets rows as high as its clip range. For the other styles the row is the whole
  // drawing height, and the clip offset counts for csOffset but not for csNone.
  if (FCurrClipStyle == csClip) {
    FCurCrvClipRangeY = Curve->ClipRange();
    FCurCrvPartY = RealToPxlY(Curve->ClipRange());
    CurCrvOfssetY = RealToPxlY(Curve->ClipOffset());
    CurCrvZeroFromLeft = GetPxlXZeroFromLSide();
  } else {
    FCurCrvPartY = GetDrwHeight();
    FCurCrvClipRangeY = PxlToRealY(GetDrwHeight());
    if (FCurrClipStyle == csOffset)
      CurCrvOfssetY = RealToPxlY(Curve->ClipOffset());
  }
  // Pixel Y grows downwards, so the clip offset is subtracted and a positive one lifts the curve.
  // Widening to 64 bits before negating keeps the smallest int32_t from overflowing.
  CurCrvPosYOffs = AddClamped(FDirectOffsetY, FPxlOfY0, -static_cast<int64_t>(CurCrvOfssetY) - CurCrvZeroFromTop);
  CurCrvPosXOffs = AddClamped(FDirectOffsetX > 0 ? FDirectOffsetX - CurCrvOfssetX : CurCrvOfssetX, FPxlOfX0,
                              -static_cast<int64_t>(CurCrvZeroFromLeft));
}

// The row in which X falls, counted from 0 by whole clip ranges and truncated towards zero: with a
// range of 10, X 25 gives 2, and both 9.9 and -5 give 0. Curves that do not wrap stay in row 0.
int32_t TVBoard::CurveRoll(long double X) const
{
  if (FCurrClipStyle != csClip || !(FCurCrvClipRangeX > 0))
    return 0;
  const long double N = X / FCurCrvClipRangeX;
  // A NaN or infinite X cannot be converted to an integer, so it counts as row 0; the clamp below
  // keeps huge finite values inside int32_t.
  if (!std::isfinite(N))
    return 0;
  return static_cast<int32_t>(std::clamp<long double>(std::trunc(N), -1e9L, 1e9L));
}

TPoint TVBoard::CurvePixel(long double X, long double Y, int32_t Roll)
{
  // Moves the point back by whole rows. With ranges of 10 and 4, the point (25, 1) in row 2 is
  // drawn as (5, -7): at the left again and two clip ranges lower.
  if (Roll != 0) {
    X -= Roll * FCurCrvClipRangeX;
    Y -= Roll * FCurCrvClipRangeY;
  }
  return {AvoidMinInt(AddClamped(RealToPxlX(X - GetAxisValueX()), CurCrvPosXOffs)),
          AvoidMinInt(AddClamped(CurCrvPosYOffs, -static_cast<int64_t>(RealToPxlY(Y - GetAxisValueY()))))};
}

bool TVBoard::DrawSegment(long double X1, long double Y1, long double X2, long double Y2, bool MoveOnly, int32_t Roll,
                          TCurveDoStates DoStates, bool Continued)
{
  // Both ends are mapped in the same row, so a segment that leaves the row runs on past its right
  // end instead of jumping back across the board.
  const TPoint P1 = CurvePixel(X1, Y1, Roll);
  const TPoint P2 = CurvePixel(X2, Y2, Roll);
  // Both ends on one pixel: no line is drawn and no point information is taken, but a pure move
  // still has to place the pen.
  if (P1 == P2) {
    if (MoveOnly)
      BoardMoveTo(P2.X, P2.Y, true);
    return false;
  }
  if (MoveOnly)
    BoardMoveTo(P2.X, P2.Y, true);
  else if (FDrwInBoardCanvas == &FClipOffScrBitmap->Canvas()) {
    // The clip bitmap is drawn with a plain line; on other canvases ClipLineTo cuts the line at
    // the clip rectangle.
    BoardMoveTo(P1.X, P1.Y, true);
    BoardLineTo(P2.X, P2.Y, true);
  } else {
    ClipLineTo(P1.X, P1.Y, false, Continued, FCurrBoardClipRect, P2.X, P2.Y);
  }
  // Half open on purpose of counting: a segment ending exactly on the edge crosses it, and the
  // next one, which starts there, does not cross again.
  const bool Crosses = P1.X < CurveLeftEdge() && P2.X >= CurveLeftEdge();
  bool Result = false;
  if (FCurrClipStyle == csClip) {
    if (FAddPointFlag && Roll > FLastAddRoll) {
      FLastAddRoll = Roll;
      Result = true;
    }
  } else {
    Result = Crosses;
  }
  // Outside wrapped curves the row values are 0, whatever Roll holds.
  if (DoStates.Has(dcsPointInfo))
    FCurrPointInfo =
        GetPointInfo(P2.X, P2.Y, FCurrClipStyle == csClip ? Roll : 0, FCurrClipStyle == csClip ? FCurCrvPartY : 0);
  // With a range of 10, a segment from X 9 to 11 is drawn in row 0 past the right end and again in
  // row 1 from -1 to 1. Continued is true in the inner call, which keeps the recursion one level
  // deep.
  if (FCurrClipStyle == csClip && Crosses && !Continued) {
    // The continuation at the start of the next row.
    if (CurvePixel(X2, Y2, Roll + 1).X >= FCurrClipRect.Left)
      DrawSegment(X1, Y1, X2, Y2, MoveOnly, Roll + 1, DoStates, true);
  }
  return Result;
}

bool TVBoard::CurveToI(TVCurve* Curve, int32_t I, bool ToJump, bool MoveOnly, TCurveDoStates DoStates)
{
  if (Curve == nullptr || I < 0 || I >= Curve->PointsCount())
    return false;
  const int32_t From = I > 0 ? I - 1 : 0;
  const long double X1 = Curve->XValue(From);
  const long double Y1 = Curve->YValue(From);
  const long double X2 = Curve->XValue(I);
  const long double Y2 = Curve->YValue(I);
  const bool Result = DrawSegment(X1, Y1, X2, Y2, MoveOnly, CurveRoll(X1), DoStates, false);
  if (ToJump) {
    FCurrPointInfo =
        GetPointInfo(CurvePixel(X2, Y2, CurveRoll(X1)).X, CurvePixel(X2, Y2, CurveRoll(X1)).Y,
                     FCurrClipStyle == csClip ? CurveRoll(X1) : 0, FCurrClipStyle == csClip ? FCurCrvPartY : 0);
    Curve->SetLastAutoIndexAddPnt(I);
  }
  return Result;
}

int32_t TVBoard::CurveLeftEdge() const { return CurCrvLeftRollingX; }

// --- the fast painters

void TVBoard::SelectCurvePainters(TVCurve* Curve)
{
  // StartPointFunc and CurveToFunc read this flag, so the choice has to be made before either runs
  // for the curve.
  FRollingPainters = Curve != nullptr && Curve->ClipStyle() == csClip;
}

// Must come before the first CurveToFunc of a run: it places the pen and fills FPainterLast,
// against which the next step is compared.
void TVBoard::StartPointFunc(long double X, long double Y, int32_t& XX, int32_t& YY)
{
  const TPoint P = CurvePixel(X, Y, FRollingPainters ? CurveRoll(X) : 0);
  BoardMoveTo(P.X, P.Y, true);
  FPainterLast = P;
  XX = P.X;
  YY = P.Y;
}

// LX and LY are the new point, X and Y the previous one. XX and YY receive the pixel where the pen
// ends up, and true means that the step went on into the next row.
bool TVBoard::CurveToFunc(long double LX, long double LY, long double X, long double Y, int32_t& XX, int32_t& YY)
{
  if (!FRollingPainters) {
    const TPoint P = CurvePixel(LX, LY, 0);
    // A step that stays on its pixel draws nothing.
    if (P != FPainterLast)
      BoardLineTo(P.X, P.Y, true);
    FPainterLast = P;
    XX = P.X;
    YY = P.Y;
    return false;
  }
  // The next point in the row of the previous one.
  const int32_t Roll = CurveRoll(X);
  const TPoint Prev = CurvePixel(X, Y, Roll);
  const TPoint Next = CurvePixel(LX, LY, Roll);
  bool NewRow = false;
  if (Next.X < Prev.X) {
    // A step to the left draws nothing.
    BoardMoveTo(Next.X, Next.Y, true);
  } else if (Next.X >= CurveLeftEdge()) {
    // The crossing step is drawn twice. With rows 400 wide and 100 high, a line from (390, 50) to
    // (410, 52) is repeated from (-10, 150) to (10, 152), so its two visible parts join across the
    // row change.
    BoardMoveTo(Prev.X, Prev.Y, true);
    BoardLineTo(Next.X, Next.Y, true);
    BoardMoveTo(Prev.X - FCurCrvPartX, Prev.Y + FCurCrvPartY, true);
    BoardLineTo(Next.X - FCurCrvPartX, Next.Y + FCurCrvPartY, true);
    NewRow = true;
  } else {
    BoardLineTo(Next.X, Next.Y, true);
  }
  // The position answered must be the one in the new row, (10, 152) in that example, since the pen
  // already stands there.
  const TPoint At = NewRow ? TPoint{Next.X - FCurCrvPartX, Next.Y + FCurCrvPartY} : Next;
  XX = At.X;
  YY = At.Y;
  FPainterLast = At;
  return NewRow;
}

// --- drawing a curve

void TVBoard::PaintCurve(TVCurve* Curve, TCurveDoStates DoStates)
{
  // The off-screen pass and the direct paint draw the curve even if it cannot paint on its own. A
  // curve in the middle of its automatic scroll ranges is left out in each case.
  if (Curve == nullptr || !(Curve->CanPaint() || FOnProcPaintOffScreen || FDirectDrwAll) ||
      Curve->CrvOnProcAutoScrollRanges())
    return;
  TVCustomBoard::PaintCurve(Curve, DoStates);
  PrepareCurrentCurve(Curve);
  SelectCurvePainters(Curve);
  int32_t F = 0;
  int32_t T = Curve->PointsCount() - 1;
  // Narrows the indexes to the points that concern the clip rectangle; a direct paint keeps the
  // whole curve.
  if (!FDirectDrwAll)
    Curve->FastFromToI(this, FDrwClipRect, F, T);
  DrawRange(Curve, F, T);
  // Calipers are left out of the off-screen pass, so they do not become part of the image it
  // makes.
  if (!DoStates.Empty() && !FOnProcPaintOffScreen)
    PaintCurveCalibres(Curve, DoStates);
}

void TVBoard::DrawRange(TVCurve* Curve, int32_t F, int32_t T)
{
  if (TPanel* P = Curve->DescriptionPanel())
    P->SetVisible(false);
  // A curve without points arrives with F 0 and T -1 and ends here.
  if (T < F || F < 0 || FDrwInBoardCanvas == nullptr)
    return;
  // A finished curve takes the fast road in one call. A curve still receiving points, or a direct
  // paint, goes point by point through CurveToI.
  if (!Curve->OnAddPoint() && !FDirectDrwAll) {
    Curve->FastenDrawCount(this, F, T, {}, FDrwInBoardCanvas->Pen());
    return;
  }
  // Places the pen on the first point without drawing; the loop then draws from F + 1, so a single
  // point leaves no line.
  CurveToI(Curve, F, false, true, {});
  for (int32_t I = F + 1; I <= T; ++I) {
    if (Curve->MultiPen()) {
      const int32_t OldWidth = FDrwInBoardCanvas->Pen().Width();
      Curve->SetDrwPen(I, FDrwInBoardCanvas->Pen());
      // The clip rectangle is inset by the pen width, so a new width needs a new preparation. That
      // step puts the curve's own pen back on the canvas, hence the point's pen is kept aside and
      // restored.
      if (FDrwInBoardCanvas->Pen().Width() != OldWidth) {
        TPen Keep;
        Keep.Assign(&FDrwInBoardCanvas->Pen());
        PrepareCurrentCurve(Curve);
        FDrwInBoardCanvas->Pen().Assign(&Keep);
      }
    }
    CurveToI(Curve, I, false, false, {});
  }
}

void TVBoard::DrawCurveOffScreenFromTo(TVCurve* Curve, const TFromToList& FromTo, TCurveDoStates DoStates)
{
  if (!CanPaint() || Curve == nullptr || !Curve->CanPaint())
    return;
  bool Reuse = true;
  // Returning here is right without EndClipPaint, as no pass was begun.
  if (!BeginClipPaint(Reuse, nullptr))
    return;
  // With a reusable image just the requested ranges are drawn on top of it; otherwise the board
  // has to be painted as a whole.
  if (Reuse) {
    PrepareCurrentCurve(Curve);
    SelectCurvePainters(Curve);
    int32_t F = 0;
    int32_t T = Curve->PointsCount() - 1;
    Curve->FastFromToI(this, FDrwClipRect, F, T);
    for (const auto& Item : FromTo) {
      // Each range is cut to the visible points: with 100 to 200 visible, 150 to 300 becomes 150
      // to 200, while 10 to 50 becomes 100 to 50, which DrawRange ignores.
      const int32_t From = std::max(F, Item->FromI);
      const int32_t To = std::min(T, Item->ToI);
      DrawRange(Curve, From, To);
    }
    if (!DoStates.Empty())
      PaintCurveCalibres(Curve, DoStates);
  } else {
    PaintInBoard(false);
  }
  EndClipPaint(true);
}

// --- adding points live

void TVBoard::brdBeginAddPointCurve(const TCurveRec& Rec)
{
  if (Rec.Curve == nullptr || CurveIndex(Rec.Curve) < 0)
    return;
  NotifyCurve(Rec.Index, Rec.Curve);
  // Runs for the first live curve only. A second one must not save the bars again, or the forced
  // settings would replace the user's and be restored at the end.
  if (!FAddingMode && AnyCurveAddingPoints()) {
    if (Rec.Curve->MultiPen())
      Rec.Curve->ResetCurDPen();
    FSavedVVisible = VertScrollBar()->Visible();
    FSavedVAllWays = VertScrollBar()->AllWays();
    FSavedHVisible = HorzScrollBar()->Visible();
    FSavedHAllWays = HorzScrollBar()->AllWays();
    // A wrapped curve grows downwards row by row and needs the vertical bar; the others grow to
    // the right.
    TPanelScrollBar& Bar = Rec.Curve->ClipStyle() == csClip ? *VertScrollBar() : *HorzScrollBar();
    Bar.SetVisible(true);
    Bar.SetAllWays(true);
    UpdateScrollBars();
    PaintToBitmap();
    FAddingMode = true;
    FLastAddRoll = 0;
  }
  FOnAddPnt = AnyCurveAddingPoints();
  FCurveChanged = true;
}

void TVBoard::brdAddPointCurve(const TCurveRec& Rec)
{
  if (!FAddingMode || !RecordForMe(Rec))
    return;
  NotifyCurve(0, Rec.Curve);
  TVCurve* Curve = Rec.Curve;
  // Just the newest point is drawn, so the sender reports each point after it has been added to
  // the curve.
  const int32_t I = Curve->PointsCount() - 1;
  if (!CanPaint() || I < 0 || !IsUsableRect(BoardRect))
    return;
  if (Curve->CanPaint())
    FCurveChanged = true;
  PrepareCurrentCurve(Curve);
  // A segment belongs to the pen of the point where it starts; for the very first point that is
  // the point itself.
  if (Curve->MultiPen() && FDrwInBoardCanvas != nullptr)
    Curve->SetDrwPen(std::max(I - 1, 0), FDrwInBoardCanvas->Pen());
  bool NewRow = false;
  {
    // While the flag is set DrawSegment keeps count of the rows reached; the scope clears it again
    // even if drawing raises.
    const TFlagScope Adding(FAddPointFlag, true);
    NewRow = CurveToI(Curve, I, false, false, Rec.DoStates);
    CurveToCachedImage(Curve, I, false);
  }
  CanvasChanged();
  // The line reached the edge, so the scroll ranges may be outdated: either the bars follow the
  // curve or both are recomputed.
  if (NewRow) {
    if (FAutoScrollOnAddPnt)
      AutoScrollRanges(Curve, I, true);
    else
      SetVerticalScrollBarsRange();
  }
}

// Repeats the new segment in the cached image, so that a later repaint from that image still shows
// it without drawing the curve again.
void TVBoard::CurveToCachedImage(TVCurve* Curve, int32_t I, bool MoveOnly)
{
  if (FDirectDrwAll || !Curve->OnAddPoint() || FInOffScrBitmap->Empty())
    return;
  TCanvas* Old = FDrwInBoardCanvas;
  const int32_t OX = FCInOffX;
  const int32_t OY = FCInOffY;
  const int32_t Last = FLastAddRoll;
  // The same segment is being drawn a second time, so the row count must not advance for it. The
  // canvas and offsets are put back too, also when CurveToI raises.
  const TFinally Back([&] {
    FLastAddRoll = Last;
    FDrwInBoardCanvas = Old;
    FCInOffX = OX;
    FCInOffY = OY;
  });
  FDrwInBoardCanvas = &FInOffScrBitmap->Canvas();
  FDrwInBoardCanvas->Pen().Assign(&Curve->Pen());
  FCInOffX = -FDirectOffsetX;
  FCInOffY = -FDirectOffsetY;
  CurveToI(Curve, I, false, MoveOnly, {});
}

void TVBoard::brdJumpToCurve(const TCurveRec& Rec)
{
  if (!RecordForMe(Rec) || !IsUsableRect(BoardRect))
    return;
  TVCurve* Curve = Rec.Curve;
  PrepareCurrentCurve(Curve);
  // Moves the pen to the point without drawing and stores its information in FCurrPointInfo.
  CurveToI(Curve, Rec.Index, true, true, Rec.DoStates);
  if (Curve->OnAddPoint() && Rec.Index == 0) {
    // The calipers follow the start of a live curve: down for wrapped and shifted curves, across for plain ones, each
    // only in a direction that has nothing to scroll.
    const bool Down = Curve->ClipStyle() != csNone && VertScrollBar()->CalcRange() == 0;
    const bool Across = Curve->ClipStyle() == csNone && HorzScrollBar()->CalcRange() == 0;
    // Copied before the loop, so that each caliper gets the same position even if a repaint fills
    // FCurrPointInfo anew. The loop likewise walks a copy of the caliper list, which may then
    // change meanwhile.
    const TPointInfo Info = FCurrPointInfo;
    if (Down || Across)
      for (IVCurveCalibre* C : std::vector<IVCurveCalibre*>(Curve->Calibres())) {
        C->Position(Info, Across, Down);
        C->CalibreRepaint();
      }
    PaintToBitmap();
  }
  CurveToCachedImage(Curve, Rec.Index, true);
}

void TVBoard::brdEndAddPointCurve(TVCurve* Curve)
{
  // Does nothing until the last live curve has stopped. A repeated call finds FAddingMode already
  // off, so the saved bar settings are applied once.
  if (Curve == nullptr || CurveIndex(Curve) < 0 || !FAddingMode || AnyCurveAddingPoints())
    return;
  FAddingMode = false;
  FOnAddPnt = false;
  FCurveChanged = true;
  VertScrollBar()->SetVisible(FSavedVVisible);
  VertScrollBar()->SetAllWays(FSavedVAllWays);
  HorzScrollBar()->SetVisible(FSavedHVisible);
  HorzScrollBar()->SetAllWays(FSavedHAllWays);
  // The board stays locked while ranges and image are renewed, and is repainted once after the
  // unlock.
  LockPaint({ltVBoard});
  SetVerticalScrollBarsRange();
  if (FCurveChanged)
    PaintToBitmap();
  UnLockPaint({ltVBoard}, false);
  RepaintInBoard();
}

// --- point information

TPointInfo TVBoard::GetPointInfo(int32_t aXX, int32_t aYY, int32_t aiNRolls, int32_t aiRollRange)
{
  TPointInfo P;
  P.iSideThick = FVBoardSideThick - 1;
  // On the board canvas the pixels already include the border; positions in an image need it
  // added, which is what iOffXY carries.
  P.iOffXY = FDrwInBoardCanvas == &Canvas() ? 0 : FVBoardSideThick - 1;
  P.iX = aXX;
  P.iY = aYY;
  P.iW = BoardRect.Right - BoardRect.Left;
  P.iH = BoardRect.Bottom - BoardRect.Top;
  P.iPxlOfX0 = FPxlOfX0;
  P.iPxlOfY0 = FPxlOfY0;
  P.iNRolls = aiNRolls;
  P.iRollRange = aiRollRange;
  // The base of the point's own row: with the zero at 150, the board top at 1, no clip offset and
  // row 2 of height 100 it is 351.
  if (FCurrClipStyle == csClip)
    P.iRollBase =
        AddClamped(GetPxlYZeroFromTSide(), BoardRect.Top, static_cast<int64_t>(aiNRolls) * aiRollRange - CurCrvOfssetY);
  return P;
}

TPointInfo TVBoard::GetBoardPointInfo(TPoint& Pnt)
{
  // The position of the board pixel on the canvas drawn on, so that iOffXY + iX gives the pixel back on either
  // canvas (also with a side thickness other than 1).
  const int32_t Off = FDrwInBoardCanvas == &Canvas() ? 0 : FVBoardSideThick - 1;
  // With a side thickness of 3 and an image as canvas, board pixel 50 becomes iX 48 with iOffXY 2,
  // which add up to 50 again.
  return GetNoClipPointInfo(Pnt.X - Off, Pnt.Y - Off);
}

TPointInfo TVBoard::GoGetCurrPointInfo(TVCurve* Curve, int32_t Index)
{
  // Finds the information by a jump on a scratch canvas. FCurrPointInfo and the canvas are put
  // back, but the prepared state remains that of Curve, so a caller drawing another curve has to
  // prepare that one again.
  const TPointInfo Saved = FCurrPointInfo;
  PrepareCurrentCurve(Curve);
  TCanvas* Old = FDrwInBoardCanvas;
  TBitmap Scratch; // the move lands nowhere
  FDrwInBoardCanvas = &Scratch.Canvas();
  // A point that does not map to pixels raises: the board must not keep the scratch canvas.
  const TFinally Back([&] {
    FDrwInBoardCanvas = Old;
    FCurrPointInfo = Saved;
  });
  CurveToI(Curve, Index, true, true, {dcsPointInfo});
  // The result is copied before Back runs, so the caller gets the new information although the
  // member returns to its saved value.
  return FCurrPointInfo;
}

TPointInfo TVBoard::PointInfoXY(long double X, long double Y)
{
  // The helper curve is made on the first call and kept. It is emptied each time, so the point
  // asked about has index 0.
  if (FSelfCurve == nullptr) {
    FSelfCurve = TComponent::Create<TVCurve>();
    FSelfCurve->SetPointsMode(pmValuesXY);
  }
  FSelfCurve->ResetValues(0, 0);
  FSelfCurve->XValues()->AddFloat(X);
  FSelfCurve->YValues()->AddFloat(Y);
  return GoGetCurrPointInfo(FSelfCurve.get(), 0);
}

// --- extents, windows, ranges

TVBoard::TExtent TVBoard::VerticalExtent()
{
  TExtent E;
  int32_t LastWithPoints = -1;
  for (int32_t I = 0; I < FCurves.Count(); ++I) {
    TVCurve* C = GetVCurve(I);
    if (C == nullptr || C->PointsCount() == 0)
      continue;
    LastWithPoints = I;
    const long double A = GetAxisValueY() + C->ClipOffset();
    long double Low = 0;
    long double High = 0;
    if (C->ClipStyle() == csClip) {
      const long double MinY = C->GetMinY();
      const long double MaxY = C->GetMaxY();
      // No usable values, so the curve adds nothing to the extent.
      if (MinY > MaxY)
        continue;
      const long double D = C->IgnoreCalibreHight() ? 0 : PxlToRealY(C->HighestCalibre());
      const int32_t R = GoGetCurrPointInfo(C, C->PointsCount() - 1).iNRolls;
      // The curve swings half a clip range around its offset, and each further row lowers the
      // bottom by a whole one: offset 0, range 10, row 3 and no calipers give -35 to 5.
      Low = A - C->ClipRange() / 2 - R * C->ClipRange() - D;
      High = A + C->ClipRange() / 2 + D;
    } else {
      Low = C->RealBottom(this);
      High = C->RealTop(this);
      // Shifted curves move with the axis value and their offset; plain ones are taken as they
      // are.
      if (C->ClipStyle() == csOffset) {
        Low += A;
        High += A;
      }
    }
    E.Low = std::min(E.Low, Low);
    E.High = std::max(E.High, High);
  }
  // Extra room below, shared out by the list position of the last curve with points: a minimum of
  // -10 at index 1 adds -10 * 8 / 2, that is -40.
  if (FExtendedVerticalScrollBar && LastWithPoints >= 0)
    E.Low += GetVCurve(LastWithPoints)->GetMinY() * 8 / (LastWithPoints + 1);
  return E;
}

TVBoard::TExtent TVBoard::HorizontalExtent()
{
  TExtent E;
  for (int32_t I = 0; I < FCurves.Count(); ++I) {
    TVCurve* C = GetVCurve(I);
    // Wrapped curves continue in the next row instead of running off to the right, so they ask for
    // no horizontal room.
    if (C == nullptr || C->PointsCount() == 0 || C->ClipStyle() == csClip)
      continue;
    E.Low = std::min(E.Low, C->GetMinX());
    E.High = std::max(E.High, C->GetMaxX());
  }
  return E;
}

TVBoard::TExtent TVBoard::VerticalWindow()
{
  TExtent W;
  // Locate counts pixels from the low end of the window to the axis. With axis value 0, Locate 50,
  // a height of 200 and 10 pixels per unit, the window runs from -5 to 15.
  W.Low = GetAxisValueY() - PxlToRealY(GB()->Structure()->Y()->AxisReference()->Locate());
  W.High = W.Low + PxlToRealY(BoardRect.Bottom - BoardRect.Top);
  return W;
}

TVBoard::TExtent TVBoard::HorizontalWindow()
{
  TExtent W;
  W.Low = GetAxisValueX() - PxlToRealX(GB()->Structure()->X()->AxisReference()->Locate());
  W.High = W.Low + PxlToRealX(GetDrwWidth());
  return W;
}

void TVBoard::CalcRanges(TRangeNeed& V, TRangeNeed& H)
{
  V = {};
  H = {};
  // A nested call answers zero ranges instead of recursing.
  if (FOnProcRanges)
    return;
  const TFlagScope Guard(FOnProcRanges, true);
  // A direction fitted to the board has nothing to scroll, so its curves are not measured.
  TExtent EV = FAlignCurves.Has(acVertical) ? TExtent{} : VerticalExtent();
  TExtent EH = FAlignCurves.Has(acHorizontal) ? TExtent{} : HorizontalExtent();
  TExtent WV = VerticalWindow();
  TExtent WH = HorizontalWindow();
  const long double SideY = PxlToRealY(2 * FVBoardSideThick);
  const long double SideX = PxlToRealX(2 * FVBoardSideThick);
  // Each bar's size is converted with the scale of the window it shortens (the horizontal bar's with the Y scale, as
  // it takes room from the vertical window), the other way round from the plain reading; equal on square scales.
  const long double HBar = HorzScrollBar()->Visible() ? PxlToRealY(GetSystemMetrics(SM_CXHSCROLL)) : 0;
  const long double VBar = VertScrollBar()->Visible() ? PxlToRealX(GetSystemMetrics(SM_CYVSCROLL)) : 0;
  // Compares an extent with its window. Kind is 1 when it sticks out at both ends, 2 at the high
  // end, 3 at the low end.
  auto Classify = [&](TExtent& E, const TExtent& W, long double Side, bool Vertical, TRangeNeed& N) {
    N = {};
    if (E.Empty() || W.High - W.Low < Side) {
      E = {0, 0};
      return;
    }
    const bool HighOut = E.High > W.High;
    const bool LowOut = E.Low < W.Low;
    const bool Extend = !FOnReality && !(FOnResizing && (Vertical ? !(E.Low < W.Low) : !(E.Low > W.Low)));
    if (HighOut && LowOut) {
      N.Overflow = true;
      N.Kind = 1;
    } else if (HighOut) {
      N.Overflow = true;
      N.Kind = 2;
      // Keeps the current view inside the range: an extent of 5 to 30 in a window of 0 to 20
      // becomes 0 to 30.
      if (Extend)
        E.Low = std::min(E.Low, W.Low);
    } else if (LowOut) {
      N.Overflow = true;
      N.Kind = 3;
      if (Extend)
        E.High = std::max(E.High, W.High);
    }
  };
  Classify(EV, WV, SideY, true, V);
  Classify(EH, WH, SideX, false, H);
  if (!EV.Empty() && !EH.Empty() && (EV.High > EV.Low || EH.High > EH.Low)) {
    // The bar of one direction narrows the window of the other. Content 0 to 20 just fits a window
    // of 0 to 20, but not once a bar of 1 leaves 0 to 19; then both directions overflow.
    for (int Pass = 0; Pass < 2; ++Pass) {
      if (V.Overflow != H.Overflow) {
        if (V.Overflow) {
          TExtent W = WH;
          W.High -= VBar;
          Classify(EH, W, SideX, false, H);
        } else {
          TExtent W = WV;
          W.Low += HBar;
          Classify(EV, W, SideY, true, V);
        }
      }
    }
  }
  const auto PixelsY = [this](long double R) { return std::max(0, RealToPxlY(R)); };
  const auto PixelsX = [this](long double R) { return std::max(0, RealToPxlX(R)); };
  if (V.Overflow && H.Overflow) {
    EV.Low -= HBar;
    EH.High += VBar;
  }
  V.Range = EV.Empty() ? 0 : PixelsY(EV.High - EV.Low);
  H.Range = EH.Empty() ? 0 : PixelsX(EH.High - EH.Low);
  // Vertical positions count down from the high end, horizontal ones up from the low end. Kind 3
  // therefore leaves V.Position at 0, and Kind 2 does so for H.Position.
  if (V.Overflow && (V.Kind == 1 || V.Kind == 2))
    V.Position = PixelsY(EV.High - WV.High - PxlToRealY(FVBoardSideThick));
  if (H.Overflow && (H.Kind == 1 || H.Kind == 3))
    H.Position = PixelsX(WH.Low - EH.Low + PxlToRealX(FVBoardSideThick));
}

bool TVBoard::IsOverFlow()
{
  TRangeNeed V, H;
  CalcRanges(V, H);
  return V.Overflow || H.Overflow;
}

bool TVBoard::SetVerticalScrollBarsRange()
{
  // The flags stop the calls that setting a range or scrolling would bring back here. Both bars
  // are set below, not just the vertical one; true means that a range or position changed.
  if (!Ready() || FOnProcSetRange || FSetRangeLocked > 0 || FOnProcScrollWindowBy || !IsUsableRect(BoardRect))
    return false;
  const TFlagScope Guard(FOnProcSetRange, true);
  TRangeNeed V, H;
  CalcRanges(V, H);
  bool HasClipCurve = false;
  for (int32_t I = 0; I < FCurves.Count(); ++I)
    if (TVCurve* C = GetVCurve(I); C != nullptr && C->Visible() && C->ClipStyle() == csClip && C->PointsCount() > 0)
      HasClipCurve = true;
  if (HasClipCurve) {
    // A vertical bar that appears or goes changes the board width, hence the length of a row and
    // the number of rows. The board is measured again and the ranges recomputed with it.
    const TSBVisibilityChange Change = VertScrollBar()->ChangeVisibility(V.Range);
    if (Change == vcOnToOff || Change == vcOffToOn) {
      VertScrollBar()->SetRange(V.Range);
      CalcSideThick();
      CalcBoardRect();
      CalcRanges(V, H);
    }
  }
  if (V.Range > 0)
    V.Range += GB()->BottomOffset();
  bool Changed = false;
  auto Apply = [&](TPanelScrollBar& Bar, const TRangeNeed& N) {
    if (!N.Overflow) {
      if (Bar.Range() != N.Range || Bar.Position() != 0)
        Changed = true;
      Bar.SetFPosition(0);
      Bar.SetRange(N.Range);
      return;
    }
    if (Bar.Range() != N.Range || Bar.Position() != N.Position) {
      Changed = true;
      Bar.SetIncrement(static_cast<TScrollBarInc>(std::clamp(FPxlPerUnitY, 1, 32767)));
      // The range comes first, so that the new position already lies within it.
      Bar.SetRange(N.Range);
      Bar.SetFPosition(N.Position);
    }
  };
  Apply(*VertScrollBar(), V);
  Apply(*HorzScrollBar(), H);
  UpdateScrollBars();
  return Changed;
}

void TVBoard::AutoScrollRanges(TVCurve* Curve, int32_t Idx, bool SetToEnd)
{
  if (FOnProcAutoScroll || Curve == nullptr || Idx <= 0)
    return;
  const TFlagScope Guard(FOnProcAutoScroll, true);
  LockSetRange();
  // The destructor lifts the lock on each way out, including an exception.
  struct TUnlock
  {
    TVBoard* B;
    ~TUnlock() { B->UnLockSetRange(); }
  } Unlock{this};
  TRangeNeed V, H;
  CalcRanges(V, H);
  const bool First = Curve->LastAutoRangeAddPnt() == 0;
  auto Grow = [&](TPanelScrollBar& Bar, int32_t Range, bool Vertical) {
    // Ranges grow but do not shrink here, except on the curve's first time, when its last
    // automatic range is still 0.
    if (Range <= Bar.Range() && !First)
      return;
    const TFlagScope NotAdding(FOnAddPnt, false);
    Bar.SetRange(Range);
    if (SetToEnd) {
      if (Vertical || First)
        Bar.SetEndPosition();
      else
        Bar.SetBeginPosition();
    }
    Curve->SetLastAutoRangeAddPnt(Range);
  };
  // Shifted curves (csOffset) move neither bar.
  if (Curve->ClipStyle() == csClip)
    Grow(*VertScrollBar(), V.Range, true);
  else if (Curve->ClipStyle() == csNone)
    Grow(*HorzScrollBar(), H.Range, false);
}

void TVBoard::SaveLocate()
{
  FSavedLocateX = GB()->Structure()->X()->AxisReference()->Locate();
  FSavedLocateY = GB()->Structure()->Y()->AxisReference()->Locate();
  FLocateSaved = true;
}

bool TVBoard::RestoreLocate()
{
  // Read before the ranges change: the result tells whether a bar that had no range has gained
  // one. The saved location stays marked as saved, so it can be restored again.
  const bool HadV = VertScrollBar()->Range() > 0;
  const bool HadH = HorzScrollBar()->Range() > 0;
  if (FLocateSaved) {
    GB()->Structure()->X()->AxisReference()->SetFLocate(FSavedLocateX);
    GB()->Structure()->Y()->AxisReference()->SetFLocate(FSavedLocateY);
  }
  TRangeNeed V, H;
  CalcRanges(V, H);
  VertScrollBar()->SetRange(V.Range);
  VertScrollBar()->SetFPosition(V.Position);
  HorzScrollBar()->SetRange(H.Range);
  HorzScrollBar()->SetFPosition(H.Position);
  return (!HadV && V.Range > 0) || (!HadH && H.Range > 0);
}

// --- fitting the curves into the board

void TVBoard::DoAlignCurves(TAlignCurves aOldAlignCurves)
{
  if (!Ready())
    return;
  CalcSideThick();
  CalcBoardRect();
  int32_t DX = 0;
  int32_t DY = 0;
  const int32_t HBar = GetSystemMetrics(SM_CXHSCROLL);
  const int32_t VBar = GetSystemMetrics(SM_CYVSCROLL);
  TAxisReference& AX = *GB()->Structure()->X()->AxisReference();
  TAxisReference& AY = *GB()->Structure()->Y()->AxisReference();
  TZoomXY& ZX = *GB()->Zoom()->X();
  TZoomXY& ZY = *GB()->Zoom()->Y();
  // A bar that turns off gives its size back, one that turns on takes it.
  const auto BarTurning = [](TPanelScrollBar& Bar, int32_t Size, int32_t& D) {
    const TSBVisibilityChange Change = Bar.ChangeVisibility(Bar.Range());
    if (Change == vcOnToOff)
      D += Size;
    else if (Change == vcOffToOn)
      D -= Size;
  };
  if (FOnResizing) {
    BarTurning(*HorzScrollBar(), HBar, DY);
    BarTurning(*VertScrollBar(), VBar, DX);
  } else {
    // Fitting was just switched off for this axis, so the zoom and axis position saved by Fit
    // return and the saved copy is given up.
    if (aOldAlignCurves.Has(acVertical) && !FAlignCurves.Has(acVertical) && FAlignSavedY) {
      ZY.SetFReality(FAlignSavedRealityY);
      AY.SetFLocate(FAlignSavedLocateY);
      FAlignSavedY = false;
      BarTurning(*VertScrollBar(), VBar, DX);
    } else if (!aOldAlignCurves.Has(acVertical) && FAlignCurves.Has(acVertical) && ScrollBarShown(sbVertical)) {
      // A fitted axis has no scroll range, so the bar showing now will go and its room can be used
      // already.
      DX = VBar;
    }
    if (aOldAlignCurves.Has(acHorizontal) && !FAlignCurves.Has(acHorizontal) && FAlignSavedX) {
      ZX.SetFReality(FAlignSavedRealityX);
      AX.SetFLocate(FAlignSavedLocateX);
      FAlignSavedX = false;
      BarTurning(*HorzScrollBar(), HBar, DY);
    } else if (!aOldAlignCurves.Has(acHorizontal) && FAlignCurves.Has(acHorizontal) && ScrollBarShown(sbHorizontal)) {
      DY = HBar;
    }
  }
  // One axis fitted: its zoom reality makes the extent fill the room, its axis puts the low end a margin in.
  auto Fit = [this](bool Vertical, int32_t RoomPixels, int32_t Margin) {
    TZoomXY& Z = Vertical ? *GB()->Zoom()->Y() : *GB()->Zoom()->X();
    TAxisReference& A = Vertical ? *GB()->Structure()->Y()->AxisReference() : *GB()->Structure()->X()->AxisReference();
    bool& Saved = Vertical ? FAlignSavedY : FAlignSavedX;
    // Saved on the first fit only; a later one, as on a resize, would otherwise store fitted
    // values as if they were the user's.
    if (!Saved) {
      (Vertical ? FAlignSavedRealityY : FAlignSavedRealityX) = Z.Reality();
      (Vertical ? FAlignSavedLocateY : FAlignSavedLocateX) = A.Locate();
      Saved = true;
    }
    const long double Old = Z.Reality();
    // The extent and the room are measured at a zoom reality of 1, so their quotient is the new
    // reality itself: a room of 20 for a span of 40 gives 0.5.
    Z.SetFReality(1);
    TExtent E;
    try {
      E = Vertical ? VerticalExtent() : HorizontalExtent();
    } catch (...) {
      // Measuring can raise for points that do not map to pixels; the zoom must not stay at 1
      // then.
      Z.SetFReality(Old);
      throw;
    }
    const long double Room = Vertical ? PxlToRealY(RoomPixels) : PxlToRealX(RoomPixels);
    const long double Span = E.Empty() ? 0 : E.High - E.Low;
    const long double Factor = Room > 0 && Span > 0 ? Room / Span : -1;
    if (Factor <= 0) {
      // Nothing to fit: the zoom stays as it was.
      Z.SetFReality(Old);
      return false;
    }
    Z.SetFReality(Factor);
    // Needs the new zoom in place. If the low end lies 50 pixels below the axis value and the
    // margin is 10, the axis is located at 10 + 50 + 1 = 61.
    const int32_t Low = Vertical ? RealToPxlY(E.Low - GetAxisValueY()) : RealToPxlX(E.Low - GetAxisValueX());
    A.SetFLocate(AddClamped(Margin, -static_cast<int64_t>(Low), 1));
    return true;
  };
  if (FAlignCurves.Has(acVertical) && Fit(true, Height() + DY - 2 * FAlignCurvesMerginY - 2, FAlignCurvesMerginY)) {
    // Locate counts from the bottom and FPxlOfY0 from the top, so the height turns one into the
    // other. The structure is marked only when the position really moved.
    const int32_t P = Height() + DY - AY.Locate();
    if (P != FPxlOfY0)
      FStructureChanged = true;
    FPxlOfY0 = P;
  }
  if (FAlignCurves.Has(acHorizontal))
    Fit(false, GetDrwWidth() + DX - 2 * FAlignCurvesMerginX - 2, FAlignCurvesMerginX);
}
