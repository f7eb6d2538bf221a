// The look of a caliper: its settings parts and the layout of the figure, the relation point and the streak lines
// for a client size.
#include "VCalibre.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Turns the caliper's settings into coordinates that painting can use without further calculation.
// Setters store a changed value and raise either a paint or a configuration notification;
// SetAllOnChangedAsSelf routes both kinds to the configuration, which repeats the layout only for
// the second kind. Layout works in a fixed order, from frame to figure box to relation point to
// streak lines, because each step reads results of the earlier ones. The results are shared
// through FInfo, FCalibrePoint and the PaintInfo of each line. The handlers must be wired before a
// changed setting can reach the layout.
bool InPercentRange(int32_t Value) { return Value >= 1 && Value <= 100; }

// Round(A * Percent / 100), halves to even.
int32_t PercentOf(int32_t A, int32_t Percent)
{
  // The product is formed in floating point, so it cannot overflow int32_t. Half of 5 is 2.5 and
  // gives 2, half of 7 is 3.5 and gives 4.
  return static_cast<int32_t>(std::nearbyint(static_cast<long double>(A) * Percent / 100));
}

// The column (0 left, 1 centre, 2 right) and row (0 top, 1 middle, 2 bottom) of a place.
int32_t ColumnOf(TCalibrePoint P) { return static_cast<int32_t>(P) % 3; }
// Both helpers rely on the places being numbered row by row from the top left: 5 gives column 2
// and row 1, the middle of the right side.
int32_t RowOf(TCalibrePoint P) { return static_cast<int32_t>(P) / 3; }

// The place's point of the box (L, T, R, B), midpoints as left + (right - left) / 2.
TPoint PlaceOf(TCalibrePoint P, int32_t L, int32_t T, int32_t R, int32_t B)
{
  const int32_t Xs[] = {L, L + (R - L) / 2, R};
  const int32_t Ys[] = {T, T + (B - T) / 2, B};
  return {Xs[ColumnOf(P)], Ys[RowOf(P)]};
}

// A point Percent of the way from From to To.
TPoint Towards(TPoint From, TPoint To, int32_t Percent)
{
  // The axes are rounded separately, so a point on a diagonal can lie slightly off the exact line.
  // 0 percent gives From and 100 percent gives To exactly.
  return {From.X + PercentOf(To.X - From.X, Percent), From.Y + PercentOf(To.Y - From.Y, Percent)};
}

// The ends of a streak line across the client and the places of its two ends.
struct TLineEnds
{
  TPoint E1, E2;
  TCalibrePoint P1, P2;
  bool Horizontal = false;
  bool Vertical = false;
};

// Returns false and leaves Out untouched for a value that names no line. The two middle lines run
// through AllCenter, which Layout may move to the relation point, so this must be called after
// that step.
bool LineEnds(TCalibreLinePoints LP, const TConfigPaintInfo& I, TLineEnds& Out)
{
  const int32_t L = I.LftX;
  const int32_t T = I.TopY;
  const int32_t R = I.WLes1;
  const int32_t B = I.HLes1;
  switch (LP) {
  case lpTopLeft_TopRight:
    Out = {{L, T}, {R, T}, cpTopLeft, cpTopRight, true, false};
    return true;
  case lpMiddleLeft_MiddleRight:
    Out = {{L, I.AllCenter.Y}, {R, I.AllCenter.Y}, cpMiddleLeft, cpMiddleRight, true, false};
    return true;
  case lpBottomLeft_BottomRight:
    Out = {{L, B}, {R, B}, cpBottomLeft, cpBottomRight, true, false};
    return true;
  case lpTopLeft_BottomLeft:
    Out = {{L, T}, {L, B}, cpTopLeft, cpBottomLeft, false, true};
    return true;
  case lpTopMiddle_BottomMiddle:
    Out = {{I.AllCenter.X, T}, {I.AllCenter.X, B}, cpTopCenter, cpBottomCenter, false, true};
    return true;
  case lpTopRight_BottomRight:
    Out = {{R, T}, {R, B}, cpTopRight, cpBottomRight, false, true};
    return true;
  case lpTopLeft_BottomRight:
    Out = {{L, T}, {R, B}, cpTopLeft, cpBottomRight, false, false};
    return true;
  case lpTopRight_BottomLeft:
    Out = {{R, T}, {L, B}, cpTopRight, cpBottomLeft, false, false};
    return true;
  default:
    return false;
  }
}

// Where the way from the shape's centre to E leaves the figure: its circle, or its box.
TPoint EdgeToward(TPoint E, const TConfigPaintInfo& I, TCalibreFigure Figure)
{
  const TPoint C = I.ShapeCenter;
  const long double DX = E.X - C.X;
  const long double DY = E.Y - C.Y;
  // A zero distance has no direction and would divide by zero below.
  if (DX == 0 && DY == 0)
    return C;
  // T is the fraction of the way to E. Starting at 1, it can only shrink, so the result never lies
  // beyond E. With the centre at (50, 50), E at (100, 50) and a circle of radius 20, T is 20 / 50
  // = 0.4 and the result is (70, 50).
  long double T = 1;
  if (Figure == cfCircle) {
    const long double D = std::sqrt(DX * DX + DY * DY);
    T = std::min<long double>(1, I.ShapRadius / D);
  } else {
    // The side reached first, the one with the smaller fraction, is where the way leaves the box.
    // An axis without movement is skipped, which also avoids a division by zero.
    if (DX > 0)
      T = std::min<long double>(T, (I.X2 - C.X) / DX);
    else if (DX < 0)
      T = std::min<long double>(T, (I.X1 - C.X) / DX);
    if (DY > 0)
      T = std::min<long double>(T, (I.Y2 - C.Y) / DY);
    else if (DY < 0)
      T = std::min<long double>(T, (I.Y1 - C.Y) / DY);
    // A centre just outside the box gives a negative fraction; the floor keeps the point from
    // landing behind the centre.
    T = std::max<long double>(T, 0);
  }
  return {C.X + static_cast<int32_t>(std::nearbyint(DX * T)), C.Y + static_cast<int32_t>(std::nearbyint(DY * T))};
}

// Distance along one axis of a horizontal or vertical line.
int32_t AlongOf(TPoint P, bool Horizontal) { return Horizontal ? P.X : P.Y; }

} // namespace

// --- parts

void TCalibrePart::PaintChanged()
{
  if (OnPaintChanged)
    OnPaintChanged(this);
}

// For changes that make the laid-out coordinates stale.
void TCalibrePart::ConfigurChanged()
{
  if (OnConfigurChanged)
    OnConfigurChanged(this);
}

void TCalibreRelationPoint::SetRelatePoint(TCalibrePoint Value)
{
  if (FRelatePoint == Value)
    return;
  FRelatePoint = Value;
  ConfigurChanged();
}

void TCalibreRelationPoint::SetRadius(uint8_t Value)
{
  if (FRadius == Value)
    return;
  FRadius = Value;
  PaintChanged();
}

void TCalibreRelationPoint::SetTarget(TCalibreTarget Value)
{
  if (FTarget == Value)
    return;
  FTarget = Value;
  ConfigurChanged();
}

void TCalibreRelationPoint::SetColor(TColor Value)
{
  if (FColor == Value)
    return;
  FColor = Value;
  PaintChanged();
}

// Writes the fields directly instead of through the setters, so the whole copy causes one
// notification. A source of another type is left to the base class.
void TCalibreRelationPoint::Assign(const TPersistent* Source)
{
  const auto* S = dynamic_cast<const TCalibreRelationPoint*>(Source);
  if (S == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FRelatePoint = S->FRelatePoint;
  FRadius = S->FRadius;
  FTarget = S->FTarget;
  FColor = S->FColor;
  ConfigurChanged();
}

void TCalibreShape::SetFigure(TCalibreFigure Value)
{
  if (FFigure == Value)
    return;
  FFigure = Value;
  ConfigurChanged();
}

// Needs a new layout, not just a repaint, because a filled figure can hide half of a middle line
// in LayoutLine.
void TCalibreShape::SetFill(bool Value)
{
  if (FFill == Value)
    return;
  FFill = Value;
  ConfigurChanged();
}

void TCalibreShape::SetPlace(TCalibrePoint Value)
{
  if (FPlace == Value)
    return;
  FPlace = Value;
  ConfigurChanged();
}

// A value outside 1 to 100 is ignored without notice and the old one stays.
void TCalibreShape::SetShrink(int32_t Value)
{
  if (FShrink == Value || !InPercentRange(Value))
    return;
  FShrink = Value;
  ConfigurChanged();
}

void TCalibreShape::Assign(const TPersistent* Source)
{
  const auto* S = dynamic_cast<const TCalibreShape*>(Source);
  if (S == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FFigure = S->FFigure;
  FFill = S->FFill;
  FPlace = S->FPlace;
  FShrink = S->FShrink;
  ConfigurChanged();
}

void TCalibreLine::SetLinePoints(TCalibreLinePoints Value)
{
  if (FLinePoints == Value)
    return;
  FLinePoints = Value;
  ConfigurChanged();
}

void TCalibreLine::SetLineThrough(TCalibreLineThrough Value)
{
  if (FLineThrough == Value)
    return;
  FLineThrough = Value;
  ConfigurChanged();
}

// ShrinkIn counts back from the through point: 80 makes each half-line begin 20 percent of the way
// in from the client's edge.
void TCalibreLine::SetShrinkIn(int32_t Value)
{
  if (FShrinkIn == Value || !InPercentRange(Value))
    return;
  FShrinkIn = Value;
  ConfigurChanged();
}

// ShrinkOut is where each half-line stops, counted from the client's edge. If it is less than 100
// - ShrinkIn, nothing of the line is left.
void TCalibreLine::SetShrinkOut(int32_t Value)
{
  if (FShrinkOut == Value || !InPercentRange(Value))
    return;
  FShrinkOut = Value;
  ConfigurChanged();
}

void TCalibreLine::Assign(const TPersistent* Source)
{
  const auto* S = dynamic_cast<const TCalibreLine*>(Source);
  if (S == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FLinePoints = S->FLinePoints;
  FLineThrough = S->FLineThrough;
  FShrinkIn = S->FShrinkIn;
  FShrinkOut = S->FShrinkOut;
  ConfigurChanged();
}

TCalibreStreak::TCalibreStreak() : FLine1(std::make_unique<TCalibreLine1>()), FLine2(std::make_unique<TCalibreLine2>())
{
}

// LayoutLine leaves the lines empty while the streak is off, so switching on has to lay them out.
// Switching off needs only a repaint, since Paint tests the flag itself.
void TCalibreStreak::SetActive(bool Value)
{
  if (FActive == Value)
    return;
  FActive = Value;
  if (Value)
    ConfigurChanged();
  else
    PaintChanged();
}

// Each line raises its own notification while it is copied. FActive is set first so that those
// layouts already use the new state.
void TCalibreStreak::Assign(const TPersistent* Source)
{
  const auto* S = dynamic_cast<const TCalibreStreak*>(Source);
  if (S == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FActive = S->FActive;
  FLine1->Assign(S->FLine1.get());
  FLine2->Assign(S->FLine2.get());
  ConfigurChanged();
}

// Font and margin changes only repaint, because texts are placed at paint time and take no part in
// the layout. The handlers capture this, so the object must stay at its address.
TCalibreText::TCalibreText() : FMergin(std::make_unique<TCalibreMerginPoint>())
{
  FFont.OnChange = [this](TObject*) { PaintChanged(); };
  FMergin->OnChanged = [this](TObject*) { PaintChanged(); };
}

void TCalibreText::SetActive(bool Value)
{
  if (FActive == Value)
    return;
  FActive = Value;
  PaintChanged();
}

void TCalibreText::SetTransparent(bool Value)
{
  if (FTransparent == Value)
    return;
  FTransparent = Value;
  PaintChanged();
}

// Place indexes the array without a check, so it must be one of the nine places.
void TCalibreText::SetStr(TCalibrePoint Place, const std::string& Value)
{
  if (FStrs[Place] == Value)
    return;
  FStrs[Place] = Value;
  PaintChanged();
}

void TCalibreText::Assign(const TPersistent* Source)
{
  const auto* S = dynamic_cast<const TCalibreText*>(Source);
  if (S == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FActive = S->FActive;
  FFont.Assign(&S->FFont);
  FMergin->SetPnt(S->FMergin->X(), S->FMergin->Y());
  FTransparent = S->FTransparent;
  std::copy(std::begin(S->FStrs), std::end(S->FStrs), std::begin(FStrs));
  PaintChanged();
}

// --- the configuration

TConfiguration::TConfiguration(TVCalibre* aVCalibre)
    : FVCalibre(aVCalibre), FRelationPoint(std::make_unique<TCalibreRelationPoint>()),
      FShape(std::make_unique<TCalibreShape>()), FStreak(std::make_unique<TCalibreStreak>()),
      FText(std::make_unique<TCalibreText>()), FCalibrePoint(std::make_unique<TIntPoint>())
{
}

TConfiguration::~TConfiguration() = default;

// The thickness takes part in the layout because streak lines that stop at the figure's edge leave
// room for its outline.
void TConfiguration::SetThick(int32_t Value)
{
  if (FThick == Value || !InPercentRange(Value))
    return;
  FThick = Value;
  ConfigurChanged();
}

// Modify is set first, so a handler called by PaintChanged already sees it.
void TConfiguration::DoPaintChanged()
{
  Modify = true;
  PaintChanged();
}

// Repeats the layout with the sizes of the last Layout call, and only then reports the change, so
// a repaint finds the new coordinates.
void TConfiguration::DoConfigurChanged()
{
  Layout(FLaidOutW, FLaidOutH, FPictureW, FPictureH);
  DoPaintChanged();
}

// The two lines are wired on their own because the streak does not pass their notifications on.
// The configuration's own OnConfigurChanged is set too, so that SetThick and Assign reach the
// layout. Its OnPaintChanged is left alone: pointing it at DoPaintChanged would make PaintChanged
// call itself without end.
void TConfiguration::SetAllOnChangedAsSelf()
{
  const auto Paint = [this](TObject*) { DoPaintChanged(); };
  const auto Configur = [this](TObject*) { DoConfigurChanged(); };
  for (TCalibrePart* Part : std::initializer_list<TCalibrePart*>{FRelationPoint.get(), FShape.get(), FStreak.get(),
                                                                 FStreak->Line1(), FStreak->Line2(), FText.get()}) {
    Part->OnPaintChanged = Paint;
    Part->OnConfigurChanged = Configur;
  }
  OnConfigurChanged = Configur;
}

// Parts that are already wired lay out as they are copied, while later parts still hold old
// values. The closing notification, after the thickness, gives the layout that counts. The
// laid-out sizes are not copied.
void TConfiguration::Assign(const TPersistent* Source)
{
  const auto* S = dynamic_cast<const TConfiguration*>(Source);
  if (S == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FRelationPoint->Assign(S->FRelationPoint.get());
  FShape->Assign(S->FShape.get());
  FStreak->Assign(S->FStreak.get());
  FText->Assign(S->FText.get());
  FThick = S->FThick;
  ConfigurChanged();
}

void TConfiguration::Layout(int32_t W, int32_t H, int32_t PictureW, int32_t PictureH)
{
  // The sizes are kept so that a later settings change can repeat the layout.
  FLaidOutW = W;
  FLaidOutH = H;
  FPictureW = PictureW;
  FPictureH = PictureH;
  TConfigPaintInfo& I = FInfo;
  // 1. The frame.
  I.LftX = 1;
  I.TopY = 1;
  I.WLes1 = W - 1;
  I.HLes1 = H - 1;
  // For W = 21 the frame runs from 1 to 20 and the centre is 1 + 19 / 2 = 10.
  I.AllCenter = {1 + (W - 2) / 2, 1 + (H - 2) / 2};
  I.ShapeCenter = I.AllCenter;

  // 2. The shape box.
  const TCalibreShape& S = *FShape;
  // Without a figure the box shrinks to the centre point, so the later steps still have valid
  // coordinates to work with.
  if (S.Figure() == cfNone) {
    I.X1 = I.X2 = I.AllCenter.X;
    I.Y1 = I.Y2 = I.AllCenter.Y;
  } else {
    int32_t A = W - 2;
    int32_t C = H - 2;
    if (A < 3)
      A = 1;
    if (C < 3)
      C = 1;
    // A picture is never enlarged: the box takes the smaller of its size and the room available.
    if (S.Figure() == cfPicture && PictureW > 0 && PictureH > 0) {
      A = std::min(A, PictureW);
      C = std::min(C, PictureH);
    }
    if (S.Figure() == cfCircle || S.Figure() == cfSquare)
      A = C = std::min(A, C);
    // For W = 21 and a shrink of 50, A is 19 and D is 9.5 rounded to 10. The left edge is then 1,
    // 5 or 10 for the left, centre and right column.
    int32_t D = PercentOf(A, S.Shrink());
    int32_t E = PercentOf(C, S.Shrink());
    const int32_t Lefts[] = {I.LftX, (W - D) / 2, I.WLes1 - D};
    const int32_t Tops[] = {I.TopY, (H - E) / 2, I.HLes1 - E};
    int32_t L = Lefts[ColumnOf(S.Place())];
    int32_t T = Tops[RowOf(S.Place())];
    // In a very small client the box may not fit; it then becomes one pixel wide at the frame's
    // edge. With W = 2 at the right, 1 - 1 = 0 triggers this.
    if (L <= 0) {
      L = I.LftX;
      D = 1;
    }
    if (T <= 0) {
      T = I.TopY;
      E = 1;
    }
    I.X1 = L;
    // X2 and Y2 are the last pixels inside the box, not the ones after it; Paint adds 1 where it
    // needs the outer edge.
    I.X2 = L + D - 1;
    I.Y1 = T;
    I.Y2 = T + E - 1;
  }

  // 3. The relation point.
  const TCalibreRelationPoint& R = *FRelationPoint;
  // The relation point is taken from the client's frame, or from the figure's box if that is the
  // target and a figure exists.
  const bool Whole = R.Target() == ctAll || S.Figure() == cfNone;
  const TPoint CP = Whole ? PlaceOf(R.RelatePoint(), I.LftX, I.TopY, I.WLes1, I.HLes1)
                          : PlaceOf(R.RelatePoint(), I.X1, I.Y1, I.X2, I.Y2);
  FCalibrePoint->SetPnt(CP.X, CP.Y);
  // Moves the centre onto the relation point, so that the middle streak lines cross exactly there,
  // even when the figure sits off centre.
  if (R.RelatePoint() == cpMiddleCenter)
    I.AllCenter = CP;
  // Rounding can put the box's middle one pixel away: a box from 5 to 14 has its middle at 9,
  // while a client of 21 has 10. Taking the relation point for both keeps lines and point
  // together.
  if (S.Place() == cpMiddleCenter && R.RelatePoint() == cpMiddleCenter)
    I.ShapeCenter = CP;
  else
    I.ShapeCenter = {I.X1 + (I.X2 - I.X1) / 2, I.Y1 + (I.Y2 - I.Y1) / 2};
  I.ShapRadius = (I.X2 - I.X1) / 2;

  // 4. The streak lines.
  for (TCalibreLine* Line :
       {static_cast<TCalibreLine*>(FStreak->Line1()), static_cast<TCalibreLine*>(FStreak->Line2())})
    LayoutLine(*Line, W, H);

  if (OnLaidOut)
    OnLaidOut(this);
}

void TConfiguration::LayoutLine(TCalibreLine& Line, int32_t W, int32_t H)
{
  TLinePaintInfo& P = Line.PaintInfo;
  // Cleared first, so a line that is switched off or has no ends keeps no old coordinates.
  P = TLinePaintInfo{};
  TLineEnds Ends;
  if (!FStreak->Active() || !LineEnds(Line.LinePoints(), FInfo, Ends))
    return;
  const TConfigPaintInfo& I = FInfo;
  const TCalibreShape& S = *FShape;
  const bool Figure = S.Figure() != cfNone;
  // Without a figure there is no edge to stop at, so the line goes through the centre whatever its
  // setting.
  const TCalibreLineThrough Through = Figure ? Line.LineThrough() : lthShapeCenter;
  // The through point of each half-line.
  TPoint T1 = I.ShapeCenter;
  TPoint T2 = I.ShapeCenter;
  switch (Through) {
  case lthCenete:
    T1 = T2 = I.AllCenter;
    break;
  case lthShapeEdge:
    T1 = EdgeToward(Ends.E1, I, S.Figure());
    T2 = EdgeToward(Ends.E2, I, S.Figure());
    break;
  case lthNone:
    // The ends are joined: the halves meet in the middle of the line.
    T1 = T2 = {Ends.E1.X + (Ends.E2.X - Ends.E1.X) / 2, Ends.E1.Y + (Ends.E2.Y - Ends.E1.Y) / 2};
    break;
  default:
    break;
  }
  P.XS1 = Ends.E1.X;
  P.YS1 = Ends.E1.Y;
  P.XS2 = Ends.E2.X;
  P.YS2 = Ends.E2.Y;
  P.XX1 = T1.X;
  P.YY1 = T1.Y;
  P.XX2 = T2.X;
  P.YY2 = T2.Y;

  // Both are percentages of the way from the client's end to the through point. ShrinkIn 80 and
  // ShrinkOut 60 keep the stretch from 20 to 60 percent; over 50 pixels starting at 1, that is 11
  // to 31.
  const int32_t From = 100 - Line.ShrinkIn();
  const int32_t To = Line.ShrinkOut();
  const bool MiddleLine =
      Line.LinePoints() == lpMiddleLeft_MiddleRight || Line.LinePoints() == lpTopMiddle_BottomMiddle;
  // When the figure sits at one end of a middle line, the half on that side is left out if it
  // would stop at the edge or the figure is filled.
  const bool DropAtPlace = MiddleLine && Figure && (Through == lthShapeEdge || S.Fill());
  // Near the origin the edge widens by Thick div 2 (+ 1 for an odd Thick), on the far side by Thick div 2 + 1.
  const int32_t Thick = FThick;
  // A Thick of 1 widens nothing, 2 gives 1 near and 2 far, 3 gives 2 and 2.
  const int32_t NearWiden = Thick == 1 ? 0 : Thick / 2 + Thick % 2;
  const int32_t FarWiden = Thick == 1 ? 0 : Thick / 2 + 1;
  const bool Straight = Ends.Horizontal || Ends.Vertical;

  const auto Half = [&](TPoint E, TPoint T, TCalibrePoint EndPlace, bool FirstHalf) {
    TShrink Kept;
    // An early return hands back the half with Have as TShrink initialises it, and Paint skips a
    // half whose Have is false.
    if (From > To || (DropAtPlace && EndPlace == S.Place()))
      return Kept;
    TPoint A = Towards(E, T, From);
    TPoint B = Towards(E, T, To);
    if (Through == lthShapeEdge && Figure && Straight) {
      // The inner end to the widened edge of the box, when that shortens the half-line inside the client, or
      // lengthens it while it runs all the way.
      const bool Horizontal = Ends.Horizontal;
      const int32_t EdgeNear = (Horizontal ? I.X1 : I.Y1) - NearWiden;
      const int32_t EdgeFar = (Horizontal ? I.X2 : I.Y2) + FarWiden;
      const int32_t Edge = FirstHalf ? EdgeNear : EdgeFar;
      const int32_t Limit = Horizontal ? W - 1 : H - 1;
      // Lengths are measured from the client's end. With the end at 1, X1 = 40 and Thick = 3, the
      // widened edge is 38: a full half-line ending at 40 (39 long) is cut to 38 (37 long), while
      // one with ShrinkOut 50 already stops earlier and stays.
      const int32_t Now = std::abs(AlongOf(B, Horizontal) - AlongOf(E, Horizontal));
      const int32_t Then = std::abs(Edge - AlongOf(E, Horizontal));
      const bool Inside = Edge >= 1 && Edge <= Limit;
      if ((Then < Now && Inside) || (Then > Now && To == 100))
        (Horizontal ? B.X : B.Y) = Edge;
      // If the new inner end lies nearer the client's end than the start does, the half would run
      // backwards, so it is dropped.
      if (std::abs(AlongOf(B, Horizontal) - AlongOf(E, Horizontal)) <
          std::abs(AlongOf(A, Horizontal) - AlongOf(E, Horizontal)))
        return Kept;
    }
    Kept = {A.X, A.Y, B.X, B.Y, true};
    return Kept;
  };
  P.Shrink1 = Half(Ends.E1, T1, Ends.P1, true);
  P.Shrink2 = Half(Ends.E2, T2, Ends.P2, false);
  P.Have = P.Shrink1.Have || P.Shrink2.Have;
}
