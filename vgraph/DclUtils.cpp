/*
 * Guards integer pixel arithmetic and does line geometry on it: coordinates are widened to long
 * double, worked out there, and rounded back by one of two routes. RoundLow32 wraps a result that
 * does not fit, while SafeRound and the functions built on it clamp. In mode 2 ClipLine sends a
 * slanted segment through SegmentsIntersection, which takes the crossing from LinesIntersection
 * and tests it with PointInSegmentBox; modes 3 to 12 go to ClipToCrossing instead. Nothing is kept
 * between calls.
 */
#include "DclUtils.h"

#include "rtl/Math.h"
#include "rtl/SysUtils.h"

#include <cmath>
#include <limits>

namespace {

// Round to nearest (halves to even), keeping the low 32 bits of the result.
int32_t RoundLow32(long double X) { return static_cast<int32_t>(static_cast<uint32_t>(Round(X))); }

// The limit is symmetric, so clamping gives at lowest -2,147,483,647, although SafeRound still
// returns -2,147,483,648 for a value that rounds to exactly that.
constexpr long double IntLimit = 2147483647.0L;

// A + Round(B), limited to +-2,147,483,647; a NaN raises as Round does.
int32_t AddRoundedClamped(int32_t A, long double B)
{
  // B is rounded before A is added, which decides halves: A = 1 and B = 0.5 give 1 + 0 = 1, while
  // rounding the sum 1.5 would give 2. A B too large for Round's 64-bit result, or a NaN, skips
  // this rounding and is left to SafeRound.
  const long double R = std::fabs(B) < 4.6e18L ? static_cast<long double>(Round(B)) : B;
  return SafeRound(A + R);
}

// Float text as TryTextToFloat describes it; false when S is no number (Value then 0).
bool ParseFloatText(const std::string& S, long double& Value)
{
  Value = 0;
  // Blanks may lead the number but not follow it.
  if (!S.empty() && S.back() == ' ')
    return false;
  // Parsed into a local, so a failed parse leaves Value at 0 whatever was written to V.
  long double V = 0;
  if (!TryStrToFloat(S, V, DefaultFormatSettings()))
    return false;
  Value = V;
  return true;
}

// Needs P1.X != P2.X; LinesIntersection handles vertical lines before it calls this.
long double Slope(const TPoint& P1, const TPoint& P2)
{
  return static_cast<long double>(P2.Y - P1.Y) / static_cast<long double>(P2.X - P1.X);
}

long double Intercept(const TPoint& P1, long double K) { return P1.Y - K * P1.X; }

} // namespace

// --- numeric guards

int32_t ClampToIntRange(int32_t A) { return A < -2147483646 ? -2147483646 : A; }

int32_t AvoidMinInt(int32_t A) { return A == std::numeric_limits<int32_t>::min() ? -2147483647 : A; }

// The product is formed in long double, so it cannot overflow 32 bits. 7 * 1 / 2 = 3.5 gives 4,
// and 5 * 1 / 2 = 2.5 gives 2.
int32_t MulDivRound(int32_t A, long double Mul, long double Divisor) { return RoundLow32(DivideExt(A * Mul, Divisor)); }

long double DivideExt(long double A, long double B)
{
  if (B == 0) {
    // NaN / 0 is treated like 0 / 0; other dividends, infinities included, raise EZeroDivide
    // below.
    if (A == 0 || std::isnan(A))
      throw EInvalidOp("Invalid floating point operation");
    throw EZeroDivide("Floating point division by zero");
  }
  return A / B;
}

int32_t IntMax(int32_t A, int32_t B) { return A > B ? A : B; }

int32_t IntMin(int32_t A, int32_t B) { return A < B ? A : B; }

long double EnsureRangeExt(long double Value, long double Lo, long double Hi)
{
  // A NaN fails both comparisons and comes back unchanged; SafeRound relies on this to let Round
  // raise for it.
  if (Value > Hi)
    return Hi;
  if (Value < Lo)
    return Lo;
  return Value;
}

int32_t SafeRound(long double X)
{
  // Values beyond 2^62 cannot round into the Integer range; they take the clamped path without an error.
  if (std::isfinite(X) && std::fabs(X) < 4.6e18L) {
    const int64_t R = Round(X);
    if (R >= std::numeric_limits<int32_t>::min() && R <= std::numeric_limits<int32_t>::max())
      return static_cast<int32_t>(R);
  }
  // Reached by large values, infinities and NaN: 3e9 and +infinity both become 2,147,483,647.
  return static_cast<int32_t>(Round(EnsureRangeExt(X, -IntLimit, IntLimit)));
}

double ClampToIntRangeExt(double X)
{
  if (X > 2147483647.0)
    return 2147483647.0;
  if (X < -2147483647.0)
    return -2147483647.0;
  return X;
}

// Unlike SafeRound, this turns -2,147,483,648 into -2,147,483,647, because the limit is applied
// before rounding.
int32_t RoundClamped(long double X) { return static_cast<int32_t>(Round(ClampToIntRangeExt(static_cast<double>(X)))); }

int32_t RoundTenth(long double A, long double B) { return RoundLow32(A * B / 10); }

bool SameValueEps(long double A, long double B, long double Epsilon) { return std::fabs(A - B) <= Epsilon; }

bool IsNear(long double Value, long double Center, long double Radius)
{
  return Center - Radius < Value && Value < Center + Radius;
}

bool IsBetween(long double Bound1, long double Bound2, long double Value)
{
  return Bound1 <= Bound2 ? Bound1 <= Value && Value <= Bound2 : Bound2 <= Value && Value <= Bound1;
}

bool IsFloatText(const std::string& S)
{
  long double V = 0;
  return ParseFloatText(S, V);
}

bool TryTextToFloat(const std::string& S, long double& Value)
{
  if (S.empty())
    return false;
  return ParseFloatText(S, Value);
}

// --- geometry

double PointDistance(double X1, double Y1, double X2, double Y2)
{
  return std::sqrt((X2 - X1) * (X2 - X1) + (Y2 - Y1) * (Y2 - Y1));
}

double LineSlope(double X1, double Y1, double X2, double Y2)
{
  // The same positive constant is returned whichever way the line runs, and also for two equal
  // points.
  if (std::fabs(X2 - X1) < 1e-9)
    return VerticalSlope;
  return (Y2 - Y1) / (X2 - X1);
}

void PointAtDistance(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, long double Distance, int32_t& X, int32_t& Y)
{
  const double L = PointDistance(X1, Y1, X2, Y2);
  // F is the share of the way to cover. From (0, 0) to (30, 40) with Distance 25, L is 50 and F is
  // 0.5, giving (15, 20). A negative Distance, or one above L, gives a point beyond the ends.
  const long double F = L == 0 ? 0 : Distance / L;
  X = AddRoundedClamped(X1, F * (static_cast<long double>(X2) - X1));
  Y = AddRoundedClamped(Y1, F * (static_cast<long double>(Y2) - Y1));
}

long double InterpolateY(long double X1, long double Y1, long double X2, long double Y2, long double X)
{
  if (X1 == X2)
    return Y2;
  return Y1 + (X - X1) * (Y2 - Y1) / (X2 - X1);
}

long double InterpolateX(long double X1, long double Y1, long double X2, long double Y2, long double Y)
{
  if (Y1 == Y2)
    return X2;
  return X1 + (Y - Y1) * (X2 - X1) / (Y2 - Y1);
}

int32_t RectWidth(const TRect& R) { return R.Right - R.Left; }

int32_t RectHeight(const TRect& R) { return R.Bottom - R.Top; }

void OffsetPoint(const TPoint& P, int32_t DX, int32_t DY, TPoint& Q)
{
  // Widened before adding, so the sum cannot overflow before SafeRound clamps it.
  Q = TPoint{SafeRound(static_cast<long double>(P.X) + DX), SafeRound(static_cast<long double>(P.Y) + DY)};
}

bool PointInSegmentBox(const TPoint& A, const TPoint& B, const TPoint& P)
{
  return IsBetween(A.X, B.X, P.X) && IsBetween(A.Y, B.Y, P.Y);
}

bool LinesIntersection(const TPoint& A1, const TPoint& A2, const TPoint& B1, const TPoint& B2, TPoint& P)
{
  const bool AVertical = A1.X == A2.X;
  const bool BVertical = B1.X == B2.X;
  if (AVertical && BVertical)
    return false;
  if (BVertical) {
    // With B vertical its X is the crossing's X, and only A's line has to be evaluated there.
    P = TPoint{B1.X, RoundLow32(A1.Y + Slope(A1, A2) * (static_cast<long double>(B1.X) - A1.X))};
    return true;
  }
  if (AVertical) {
    P = TPoint{A1.X, RoundLow32(B1.Y + Slope(B1, B2) * (static_cast<long double>(A1.X) - B1.X))};
    return true;
  }
  const long double KA = Slope(A1, A2);
  const long double KB = Slope(B1, B2);
  // Two lines that coincide have equal slopes too, so they report no crossing.
  if (KA == KB)
    return false;
  // Setting KA * x + bA equal to KB * x + bB gives this quotient. For (0, 0)-(10, 10) and (0,
  // 10)-(10, 0) it is (0 - 10) / (-1 - 1) = 5, and the next line gives Y = 10 - 5 = 5. Y is taken
  // at the rounded X.
  const int32_t X = RoundLow32((Intercept(A1, KA) - Intercept(B1, KB)) / (KB - KA));
  P = TPoint{X, RoundLow32(Intercept(B1, KB) + KB * X)};
  return true;
}

bool SegmentsIntersection(const TPoint& A1, const TPoint& A2, const TPoint& B1, const TPoint& B2, TPoint& P)
{
  // Tested in a local so that P stays untouched on failure; the box tests see the rounded
  // crossing.
  TPoint Q;
  if (!LinesIntersection(A1, A2, B1, B2, Q) || !PointInSegmentBox(A1, A2, Q) || !PointInSegmentBox(B1, B2, Q))
    return false;
  P = Q;
  return true;
}

int32_t ClipToCrossing(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, const TRect& R, TPoint& P)
{
  // P is left alone for an empty R and when both ends are on the same side of R's border.
  if (R.IsEmpty())
    return ccOutside;
  const bool FirstInside = R.Contains(TPoint{X1, Y1});
  const bool SecondInside = R.Contains(TPoint{X2, Y2});
  if (FirstInside && SecondInside)
    return ccBothInside;
  if (!FirstInside && !SecondInside)
    return ccOutside;

  // A crossing on a horizontal edge must lie within R's width and between the ends' X; on a vertical edge within
  // R's height and between the ends' Y.
  auto OnHorizontal = [&](long double X, int32_t EdgeY) {
    const TPoint Q{RoundLow32(X), EdgeY};
    if (!IsBetween(R.Left, R.Right, Q.X) || !IsBetween(X1, X2, Q.X))
      return false;
    P = Q;
    return true;
  };
  auto OnVertical = [&](long double Y, int32_t EdgeX) {
    const TPoint Q{EdgeX, RoundLow32(Y)};
    if (!IsBetween(R.Top, R.Bottom, Q.Y) || !IsBetween(Y1, Y2, Q.Y))
      return false;
    P = Q;
    return true;
  };
  // The outside end selects the edges to try, and the first accepted crossing ends the chain.
  // Bottom and right are interpolated one pixel inside R but reported on the edge. For R = (0, 0,
  // 100, 100) and (50, 50)-(150, 150), bottom is tried before right: X at Y = 99 is 99, so P is
  // (99, 100).
  const bool Done =
      ((FirstInside ? Y2 <= R.Top : Y1 < R.Top) && OnHorizontal(InterpolateX(X1, Y1, X2, Y2, R.Top), R.Top)) ||
      ((FirstInside ? Y2 >= R.Bottom : Y1 > R.Bottom) &&
       OnHorizontal(InterpolateX(X1, Y1, X2, Y2, R.Bottom - 1), R.Bottom)) ||
      ((FirstInside ? X2 >= R.Right : X1 > R.Right) &&
       OnVertical(InterpolateY(X1, Y1, X2, Y2, R.Right - 1), R.Right)) ||
      ((FirstInside ? X2 <= R.Left : X1 < R.Left) && OnVertical(InterpolateY(X1, Y1, X2, Y2, R.Left + 1), R.Left));
  if (!Done)
    P = TPoint{X1, Y1};
  return FirstInside ? ccFirstInside : ccSecondInside;
}

bool ClipLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, const TRect& R, TPoint& PA, TPoint& PB, uint8_t Mode)
{
  if (Mode <= 1) {
    PA = TPoint{X1, Y1};
    PB = TPoint{X2, Y2};
    return true;
  }
  if (Mode >= 3) {
    // PA changes only when exactly one end lies inside R; PB is not set in these modes.
    if (Mode <= 12)
      ClipToCrossing(X1, Y1, X2, Y2, R, PA);
    return true;
  }
  // Segments wholly on or beyond one edge are rejected first, so one running along an edge counts
  // as a miss.
  if ((X1 <= R.Left && X2 <= R.Left) || (X1 >= R.Right && X2 >= R.Right) || (Y1 <= R.Top && Y2 <= R.Top) ||
      (Y1 >= R.Bottom && Y2 >= R.Bottom))
    return false;
  // The result spans R's full height, not just the segment: (50, 20)-(50, 30) in (0, 0, 100, 100)
  // gives (50, 100) and (50, 0).
  if (X1 == X2) {
    if (!IsBetween(R.Left, R.Right, X1))
      return false;
    PA = TPoint{X1, R.Bottom};
    PB = TPoint{X1, R.Top};
    return true;
  }
  if (Y1 == Y2) {
    if (!IsBetween(R.Top, R.Bottom, Y1))
      return false;
    PA = TPoint{R.Left, Y1};
    PB = TPoint{R.Right, Y1};
    return true;
  }
  const TPoint A{X1, Y1};
  const TPoint B{X2, Y2};
  // This edge order decides which crossing becomes PA, whatever the segment's direction. (-50,
  // 20)-(150, 60) against (0, 0, 100, 100) meets left at (0, 30) and right at (100, 50), and the
  // reversed segment gives the same PA and PB.
  const TPoint Edges[4][2] = {{{R.Left, R.Bottom}, {R.Left, R.Top}},
                              {{R.Right, R.Top}, {R.Left, R.Top}},
                              {{R.Right, R.Top}, {R.Right, R.Bottom}},
                              {{R.Left, R.Bottom}, {R.Right, R.Bottom}}};
  // One slot per edge, since a segment through a corner meets two edges at once.
  TPoint Crossings[4];
  int Found = 0;
  for (const auto& Edge : Edges) {
    TPoint Q;
    if (SegmentsIntersection(A, B, Edge[0], Edge[1], Q))
      Crossings[Found++] = Q;
  }
  if (Found == 0)
    return false;
  if (Found == 2) {
    PA = Crossings[0];
    PB = Crossings[1];
  }
  return true;
}

void PointFromLParam(int32_t L, TPoint& P)
{
  // The 16-bit cast restores the sign, so 0xFFFF becomes -1. L = -65531 (0xFFFF0005) gives X = 5
  // and Y = -1.
  P.X = static_cast<int16_t>(static_cast<uint32_t>(L) & 0xFFFF);
  P.Y = L >> 16;
}
