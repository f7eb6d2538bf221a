// TVCurve: the board list, paint requests, the drawing data handed to the boards' painters, the visible index range
// and picking points.
#include "VCurve.h"

#include "VBoardGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Curves of this many points draw only the index window of the visible rectangle.
constexpr int32_t WindowedDrawCount = 1000;
// Search half-width, in series steps, of the nearest point by Y.
constexpr int32_t NearestSearchSteps = 100;
// Index margin around the rectangle's corners.
constexpr int32_t RectIndexMargin = 101;
// Starting value for the best pixel distance; a candidate this far away or farther is not taken.
constexpr long double NoDistance = 999999999.0L;

// Widens one raw sample to long double. The bytes are copied with memcpy because P need not be
// aligned for the type; a type not listed gives 0.
long double ReadElement(const uint8_t* P, TDataType T)
{
  switch (T) {
  case btFloat: {
    long double V = 0;
    // Ten bytes are the 80-bit extended format, which is shorter than the variable, hence the zero
    // set beforehand.
    std::memcpy(&V, P, 10);
    return V;
  }
  case btLong:
  case btInteger:
  case btObject: {
    int32_t V = 0;
    std::memcpy(&V, P, 4);
    return V;
  }
  case btShortInt:
    return static_cast<int8_t>(*P);
  case btSmallInt: {
    int16_t V = 0;
    std::memcpy(&V, P, 2);
    return V;
  }
  case btDouble: {
    double V = 0;
    std::memcpy(&V, P, 8);
    return V;
  }
  default:
    return 0;
  }
}

// The inverse of ReadElement for the numeric types. Integers are rounded by the current rounding
// mode, normally halves to even, so 2.5 is stored as 2 and 3.5 as 4. The value has to fit the
// element type.
void WriteElement(uint8_t* P, TDataType T, long double Value)
{
  switch (T) {
  case btFloat:
    std::memcpy(P, &Value, 10);
    break;
  case btLong:
  case btInteger: {
    const auto V = static_cast<int32_t>(std::llrint(Value));
    std::memcpy(P, &V, 4);
    break;
  }
  case btShortInt:
    *P = static_cast<uint8_t>(static_cast<int8_t>(std::llrint(Value)));
    break;
  case btSmallInt: {
    const auto V = static_cast<int16_t>(std::llrint(Value));
    std::memcpy(P, &V, 2);
    break;
  }
  case btDouble: {
    const auto V = static_cast<double>(Value);
    std::memcpy(P, &V, 8);
    break;
  }
  default:
    break;
  }
}

// Count samples of Buffer as elements of type T.
std::vector<uint8_t> ConvertSamples(TDbVBuffer& Buffer, TDataType T, int32_t Count)
{
  const size_t Unit = DataTypeUnitSize(T);
  std::vector<uint8_t> Block(static_cast<size_t>(Count) * Unit);
  try {
    for (int32_t I = 0; I < Count; ++I)
      WriteElement(Block.data() + static_cast<size_t>(I) * Unit, T, Buffer.GetAsFloat(I));
  } catch (const Exception&) {
    // Whatever library exception a sample raises, callers see the one curve exception for failed
    // preparation.
    throw EVCurveException(VCurvePrepareArrText);
  }
  return Block;
}

} // namespace

// --- boards and paint requests

void TVCurve::Add(IVCurveBoard* aBoard)
{
  // A board already listed is not added twice, so each request reaches it once.
  if (aBoard != nullptr && std::find(FVBoards.begin(), FVBoards.end(), aBoard) == FVBoards.end())
    FVBoards.push_back(aBoard);
}

void TVCurve::Delete(IVCurveBoard* aBoard) { std::erase(FVBoards, aBoard); }

// Returns a copy, so a board may add or delete boards while TellBoards is still looping.
std::vector<IVCurveBoard*> TVCurve::BoardsToTell() const { return FVBoards; }

void TVCurve::TellBoards(void (IVCurveBoard::*Request)(const TCurveRec&), const TCurveRec& Rec)
{
  for (IVCurveBoard* B : BoardsToTell())
    (B->*Request)(Rec);
}

// In the designer a curve is painted even when hidden or locked, but never while it is being read
// from its stream or before it is ready.
bool TVCurve::CanPaint() const
{
  return !ComponentState().Has(csReading) && FReady &&
         ((FLockCount == 0 && FVisible) || ComponentState().Has(csDesigning));
}

// A null board sends the request to all the boards of the curve. The record is a member, so each
// request overwrites the one before.
void TVCurve::SendPaint(void (IVCurveBoard::*Request)(const TCurveRec&), IVCurveBoard* aVBoard, int32_t aFlag)
{
  if (!CanPaint())
    return;
  CurveRec = TCurveRec{this, aFlag, {}, nullptr, 0, 0};
  if (aVBoard != nullptr)
    (aVBoard->*Request)(CurveRec);
  else
    TellBoards(Request, CurveRec);
}

void TVCurve::Paint(IVCurveBoard* aVBoard, int32_t aFlag) { SendPaint(&IVCurveBoard::brdDrawCurve, aVBoard, aFlag); }

void TVCurve::RePaint(IVCurveBoard* aVBoard, int32_t aFlag)
{
  SendPaint(&IVCurveBoard::brdPaintAllCurve, aVBoard, aFlag);
}

void TVCurve::PaintOnBoard(TObject* aVBoard, int32_t aFlag)
{
  if (auto* Board = dynamic_cast<IVCurveBoard*>(aVBoard))
    Paint(Board, aFlag);
}

// --- drawing data

bool TVCurve::PrepareArr()
{
  const int32_t Cnt = PointsCount();
  // The prepared data is a cache, rebuilt only after a change of values or of the point count.
  // Code that alters samples without changing their number must raise FValuesChanged.
  if (FValuesChanged || Cnt != PrepareArrCnt) {
    PrepareArrCnt = Cnt;
    XOverflowCall = FXValues->OverflowCall();
    YOverflowCall = FYValues->OverflowCall();
    XBlock.clear();
    YBlock.clear();
    XArr = nullptr;
    YArr = nullptr;
    PrepareDataTypeVaried = false;
    if (XOverflowCall && YOverflowCall) {
      // Both axes need one element type, and the wider one wins, with Y preferred on a tie. With
      // 2-byte X and 8-byte Y samples, X is converted into XBlock while YArr points straight at
      // the buffer.
      PrepareDataType = FXValues->UnitSize() > FYValues->UnitSize() ? FXValues->DataType() : FYValues->DataType();
      PrepareDataTypeVaried = FXValues->DataType() != FYValues->DataType();
      if (FXValues->DataType() != PrepareDataType) {
        XBlock = ConvertSamples(*FXValues, PrepareDataType, Cnt);
        XArr = XBlock.empty() ? nullptr : XBlock.data();
      } else {
        // This is the buffer's own memory and not a copy, so the pointer holds only as long as the
        // buffer does not move its data.
        XArr = FXValues->Data();
      }
      if (FYValues->DataType() != PrepareDataType) {
        YBlock = ConvertSamples(*FYValues, PrepareDataType, Cnt);
        YArr = YBlock.empty() ? nullptr : YBlock.data();
      } else {
        YArr = FYValues->Data();
      }
    } else if (YOverflowCall) {
      PrepareDataType = FYValues->DataType();
      YArr = FYValues->Data();
    } else if (XOverflowCall) {
      PrepareDataType = FXValues->DataType();
      XArr = FXValues->Data();
    } else {
      // Both axes are stepped: there are no arrays, and the points follow from first value and
      // unit value.
      PrepareDataType = btNone;
    }
    // A conversion that throws does not get here, so a raised flag stays raised and the next call
    // tries again.
    FValuesChanged = false;
  }
  // A sample-holding axis needs prepared data for every point.
  if (XOverflowCall && (XArr == nullptr || PrepareArrCnt > FXValues->Count()))
    return false;
  if (YOverflowCall && (YArr == nullptr || PrepareArrCnt > FYValues->Count()))
    return false;
  return true;
}

long double TVCurve::PreparedValue(const uint8_t* Arr, int32_t I) const
{
  return ReadElement(Arr + static_cast<size_t>(I) * DataTypeUnitSize(PrepareDataType), PrepareDataType);
}

void TVCurve::FastenDrawCount(IVCurveBoard* aVBoard, int32_t FromI, int32_t ToI, TCurveDoStates DoStates, TPen& aPen)
{
  (void)DoStates;
  if (aVBoard == nullptr || !PrepareArr())
    return;
  if (PrepareDataType == btObject)
    throw EVCurveException(VCurveDrawCountText);
  // Never beyond the points there are.
  FromI = std::max(FromI, 0);
  // With 1000 points, a requested end of 1500 becomes 999.
  ToI = std::min(ToI, PrepareArrCnt - 1);
  if (FromI >= PrepareArrCnt)
    return;
  if (FMultiPen)
    CurDPen = nullptr;

  long double X = FXValues->GetAsFloat(FromI);
  long double Y = FYValues->GetAsFloat(FromI);
  int32_t XX = 0;
  int32_t YY = 0;
  aVBoard->StartPointFunc(X, Y, XX, YY);
  if (FDescriptionPanel != nullptr) {
    // Centres the panel on the first drawn point: at YY 200 and a height of 40 its top is 180.
    FDescriptionPanel->SetTop(YY - FDescriptionPanel->Height() / 2);
    FDescriptionPanel->SetVisible(FVisible);
  }
  const long double StepX = FXValues->UnitValue();
  const long double StepY = FYValues->UnitValue();
  for (int32_t I = FromI; I < ToI; ++I) {
    if (FMultiPen)
      SetDrwPen(I, aPen);
    // An axis with samples takes the next one from the prepared array; a stepped axis adds its
    // unit value to the previous position.
    const long double NextX = XOverflowCall ? PreparedValue(XArr, I + 1) : X + StepX;
    const long double NextY = YOverflowCall ? PreparedValue(YArr, I + 1) : Y + StepY;
    aVBoard->CurveToFunc(NextX, NextY, X, Y, XX, YY);
    X = NextX;
    Y = NextY;
  }
}

// --- visible range

void TVCurve::GetRectFromToI(IVCurveBoard* aVBoard, const TRect& aRect, int32_t& aFromI, int32_t& aToI)
{
  aFromI = GetNearstPointIndex(aVBoard, aRect.Left, aRect.Top, gnGetNearestByTLRect);
  aToI = GetNearstPointIndex(aVBoard, aRect.Right, aRect.Bottom, gnGetNearestByRBRect);
}

void TVCurve::FastFromToI(IVCurveBoard* aVBoard, const TRect& aRect, int32_t& aFromI, int32_t& aToI)
{
  const int32_t Cnt = PointsCount();
  // When the clip range is under nine tenths of the Y extent, the curve counts as wrapped and is
  // drawn whole. For an extent of 100, a range of 80 wraps and one of 95 does not.
  const bool Wrapped = (FClipStyle == csClip || FClipStyle == csOffset) && FClipRange < 0.9L * (GetMaxY() - GetMinY());
  if (Cnt >= WindowedDrawCount && !Wrapped && aVBoard != nullptr) {
    GetRectFromToI(aVBoard, aRect, aFromI, aToI);
    SetFromToI(aFromI, aToI, 1, Cnt);
    GetFromToI(aFromI, aToI, Cnt);
    return;
  }
  aFromI = 0;
  aToI = Cnt - 1;
}

// aIsDrwRange is the number of GetFromToI calls the stored window will serve; 0 stands for the
// whole curve.
void TVCurve::SetFromToI(int32_t aFromI, int32_t aToI, uint8_t aIsDrwRange, int32_t Cnt)
{
  IsDrwRange = aIsDrwRange;
  if (IsDrwRange == 0) {
    FromIdx = 0;
    ToIdx = Cnt - 1;
    return;
  }
  if (aFromI < Cnt || aToI < aFromI) {
    // Ends within ten points of the curve's ends snap to them: with 2000 points, 5 to 1992 becomes
    // 0 to 1999. A start of -1 from the corner search becomes 0 the same way, and an end of -1
    // selects the whole curve.
    if (aToI >= Cnt - 10)
      aToI = Cnt - 1;
    if (aFromI < 10)
      aFromI = 0;
    if (aToI < aFromI) {
      aFromI = 0;
      aToI = Cnt - 1;
    }
    FromIdx = aFromI;
    ToIdx = aToI;
  } else {
    // The window lies wholly behind the last point. GetFromToI finds this pair inverted and falls
    // back to the whole curve.
    FromIdx = -1;
    ToIdx = -1;
  }
}

void TVCurve::GetFromToI(int32_t& aFromI, int32_t& aToI, int32_t Cnt)
{
  if (IsDrwRange == 0) {
    aFromI = 0;
    aToI = Cnt - 1;
    return;
  }
  aFromI = std::max(FromIdx, 0);
  aToI = std::min(ToIdx, Cnt - 1);
  if (aToI < aFromI) {
    aFromI = 0;
    aToI = Cnt - 1;
    IsDrwRange = 0;
    return;
  }
  // Uses up one of the calls granted by SetFromToI; once the count is 0, the whole curve is
  // returned.
  --IsDrwRange;
}

// Normalises a range in place. The window is stored for one use and consumed at once, so none is
// left for a later draw.
void TVCurve::SetGetFromToI(int32_t& aFromI, int32_t& aToI)
{
  const int32_t Cnt = PointsCount();
  SetFromToI(aFromI, aToI, 1, Cnt);
  GetFromToI(aFromI, aToI, Cnt);
}

// Gives the number of series steps in one pixel: if a pixel spans 2 and the unit value is 0.5, the
// result is 4. The board must not be null.
long double TVCurve::GetUnitValueXPerPxl(IVCurveBoard* aVBoard) { return aVBoard->PxlToRealX(1) / FUnitValueX; }

long double TVCurve::GetUnitValueYPerPxl(IVCurveBoard* aVBoard) { return aVBoard->PxlToRealY(1) / FUnitValueY; }

// True when the fixed X step is no wider than aStep pixels; an axis with its own samples never
// qualifies.
bool TVCurve::IsSmallFixStepX(IVCurveBoard* aVBoard, int32_t aStep)
{
  return !FXValues->OverflowCall() && aStep >= aVBoard->RealToPxlX(FUnitValueX);
}

bool TVCurve::IsSmallFixStepY(IVCurveBoard* aVBoard, int32_t aStep)
{
  return !FYValues->OverflowCall() && aStep >= aVBoard->RealToPxlY(FUnitValueY);
}

// --- picking

int32_t TVCurve::GetNearestXIndex(int32_t I1, int32_t I2, long double X)
{
  const int32_t N = PointsCount();
  if (N < 2 || I1 >= N || I2 < 0)
    return -1;
  // Both ends stop at N - 2 so that Hi + 1 is still a point. With 50 points, a window of -60 to
  // 140 becomes 0 to 48.
  const int32_t Lo = std::min(std::max(I1, 0), N - 2);
  const int32_t Hi = std::min(std::max(I2, Lo), N - 2);
  // X must lie strictly inside the X values from Lo to the point after Hi; that last point is never the result.
  const long double A = XValue(Lo);
  const long double B = XValue(Hi + 1);
  // Taking the minimum and maximum makes this work for falling X values too, and the negated test
  // also rejects an X that is not a number.
  if (!(std::min(A, B) < X && X < std::max(A, B)))
    return -1;
  int32_t Best = -1;
  long double BestDistance = BufferEmptyMin;
  for (int32_t I = Lo; I <= Hi; ++I) {
    const long double D = std::fabs(XValue(I) - X);
    if (D == 0)
      return I;
    // The strict comparison keeps the lower index when two points are equally near.
    if (D < BestDistance) {
      Best = I;
      BestDistance = D;
    }
  }
  return Best;
}

int32_t TVCurve::GetNearstPointIndex(IVCurveBoard* aVBoard, int32_t XX, int32_t YY, TGetNearestMode GetNearestMode)
{
  const int32_t N = PointsCount();
  if (N <= 0 || aVBoard == nullptr)
    return -1;
  long double X = 0;
  long double Y = 0;
  aVBoard->CurvePosToReal(this, XX, YY, X, Y);
  if (FClipStyle == csClip)
    X += aVBoard->GetRealXZeroFromLSide();
  const long double X0 = XValue(0);
  // Measured from the first point, X divided by the unit value is an index: with X0 at 10 and a
  // unit of 0.5, a position of 14 gives 8.
  X -= X0;

  switch (GetNearestMode) {
  case gnGetNearestByTLRect:
  case gnGetNearestByRBRect: {
    // An index can be computed from X alone only when X is stepped, so other modes report no
    // corner.
    if (FPointsMode != pmValuesY)
      return -1;
    // The margin widens the window on both sides: index 500 becomes 399 for the top left corner
    // and 601 for the bottom right.
    const int32_t Margin = GetNearestMode == gnGetNearestByTLRect ? -RectIndexMargin : RectIndexMargin;
    // A tiny unit value puts the index at the end of the integer range: the margin must not overflow it.
    const int32_t I = AddClamped(SafeRound(X / FUnitValueX), Margin);
    return I < 1 ? -1 : I;
  }
  case gnGetNearestByY: {
    // On a rolled curve, the same place can also belong to the row before or after, so X is tried
    // one row range to either side as well.
    std::vector<long double> Targets{X};
    if (FClipStyle == csClip || FClipStyle == csOffset) {
      const long double Row = aVBoard->GetCurveRolledRangeX(this);
      Targets.push_back(X - Row);
      Targets.push_back(X + Row);
    }
    int32_t Best = -1;
    long double BestDistance = NoDistance;
    for (const long double T : Targets) {
      const int32_t Centre = SafeRound(T / FUnitValueX);
      // X0 is added back because GetNearestXIndex compares real X values, while the window around
      // Centre is in indexes.
      const int32_t I =
          GetNearestXIndex(AddClamped(Centre, -NearestSearchSteps), AddClamped(Centre, NearestSearchSteps), T + X0);
      if (I < 0)
        continue;
      // Each row's candidate is near in X, so the vertical pixel distance decides between them; on
      // a tie the earlier target stays.
      const long double D = std::fabs(static_cast<long double>(aVBoard->GoGetCurrPointInfo(this, I).iY) - YY);
      if (D < BestDistance) {
        Best = I;
        BestDistance = D;
      }
    }
    return Best;
  }
  default:
    return -1;
  }
}
