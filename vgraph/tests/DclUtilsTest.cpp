#include "DclUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int32_t MinInt = std::numeric_limits<int32_t>::min();
constexpr int32_t MaxInt = std::numeric_limits<int32_t>::max();

std::string Show(const TPoint& P) { return "(" + std::to_string(P.X) + ", " + std::to_string(P.Y) + ")"; }

TEST(DclUtilsNumericTest, IntegerGuards)
{
  EXPECT_EQ(ClampToIntRange(MinInt), -2147483646);
  EXPECT_EQ(ClampToIntRange(-2147483647), -2147483646);
  EXPECT_EQ(ClampToIntRange(-2147483646), -2147483646);
  EXPECT_EQ(ClampToIntRange(MaxInt), MaxInt);
  EXPECT_EQ(AvoidMinInt(MinInt), -2147483647);
  EXPECT_EQ(AvoidMinInt(-5), -5);
  EXPECT_EQ(IntMax(-3, 2), 2);
  EXPECT_EQ(IntMin(-3, 2), -3);
}

TEST(DclUtilsNumericTest, RoundingRoundsHalvesToEven)
{
  struct Case
  {
    int32_t A;
    long double Mul, Divisor;
    int32_t Expected;
  };
  const std::vector<Case> Cases{{5, 1, 2, 2}, {7, 1, 2, 4}, {-5, 1, 2, -2}, {3, 10, 4, 8}, {100, 1.5L, 1, 150}};
  for (const Case& C : Cases)
    EXPECT_EQ(MulDivRound(C.A, C.Mul, C.Divisor), C.Expected) << C.A << " * " << C.Mul << " / " << C.Divisor;
  EXPECT_EQ(RoundTenth(25, 1), 2);
  EXPECT_EQ(RoundTenth(35, 1), 4);
  EXPECT_EQ(RoundTenth(12, 10), 12);
  // A result beyond 32 bits keeps its low 32 bits.
  EXPECT_EQ(MulDivRound(65536, 65536, 1), 0);
  EXPECT_EQ(MulDivRound(65536, 65537, 1), 65536);
}

TEST(DclUtilsNumericTest, DivisionByZeroRaises)
{
  EXPECT_EQ(DivideExt(1, 4), 0.25L);
  EXPECT_THROW(DivideExt(1, 0), EZeroDivide);
  EXPECT_THROW(DivideExt(0, 0), EInvalidOp);
  EXPECT_THROW(MulDivRound(3, 1, 0), EZeroDivide);
}

TEST(DclUtilsNumericTest, ClampedRounding)
{
  struct Case
  {
    long double X;
    int32_t Safe, Clamped;
  };
  const std::vector<Case> Cases{
      {1e12L, MaxInt, MaxInt},
      {-1e12L, -2147483647, -2147483647},
      {2.5L, 2, 2},
      {-3.5L, -4, -4},
      {-2147483648.0L, MinInt, -2147483647},
      {1e30L, MaxInt, MaxInt},
      {INFINITY, MaxInt, MaxInt},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(SafeRound(C.X), C.Safe) << static_cast<double>(C.X);
    EXPECT_EQ(RoundClamped(C.X), C.Clamped) << static_cast<double>(C.X);
  }
  EXPECT_THROW(SafeRound(NAN), EInvalidOp);
  EXPECT_EQ(ClampToIntRangeExt(5e9), 2147483647.0);
  EXPECT_EQ(ClampToIntRangeExt(-5e9), -2147483647.0);
}

TEST(DclUtilsNumericTest, RangesAndComparisons)
{
  // The upper bound is tested first.
  EXPECT_EQ(EnsureRangeExt(5, 10, 0), 0);
  EXPECT_EQ(EnsureRangeExt(-1, 0, 10), 0);
  EXPECT_EQ(EnsureRangeExt(11, 0, 10), 10);
  EXPECT_EQ(EnsureRangeExt(4, 0, 10), 4);

  EXPECT_TRUE(SameValueEps(1, 1.5L, 0.5L));
  EXPECT_FALSE(SameValueEps(1, 1.6L, 0.5L));
  EXPECT_TRUE(IsNear(1.9L, 1, 1));
  EXPECT_FALSE(IsNear(2, 1, 1)); // strict
  EXPECT_FALSE(IsNear(0, 1, 1));
  EXPECT_TRUE(IsBetween(5, 1, 5)); // bounds in either order, included
  EXPECT_TRUE(IsBetween(1, 5, 1));
  EXPECT_FALSE(IsBetween(1, 5, 5.01L));
  EXPECT_FALSE(IsBetween(5, 1, 0.99L));
}

TEST(DclUtilsNumericTest, FloatText)
{
  struct Case
  {
    std::string Text;
    bool Valid;
    long double Value;
  };
  const std::vector<Case> Cases{
      {" 1.5", true, 1.5L}, {"-2e3", true, -2000}, {"+4", true, 4},   {".5", true, 0.5L},
      {"5.", true, 5},      {"1E-2", true, 0.01L}, {"1,5", false, 0}, {"abc", false, 0},
      {"1.5 ", false, 0},   {"1e", false, 0},      {"-", false, 0},   {"  ", false, 0},
  };
  for (const Case& C : Cases) {
    long double V = 99;
    EXPECT_EQ(TryTextToFloat(C.Text, V), C.Valid) << '"' << C.Text << '"';
    EXPECT_EQ(V, C.Value) << '"' << C.Text << '"';
    EXPECT_EQ(IsFloatText(C.Text), C.Valid) << '"' << C.Text << '"';
  }
  long double Untouched = 7;
  EXPECT_FALSE(TryTextToFloat("", Untouched));
  EXPECT_EQ(Untouched, 7);
}

TEST(DclUtilsGeometryTest, DistanceSlopeAndInterpolation)
{
  EXPECT_EQ(PointDistance(0, 0, 3, 4), 5);
  EXPECT_EQ(PointDistance(2, 2, 2, 2), 0);
  EXPECT_EQ(LineSlope(0, 0, 0, 5), 9999999102.0);
  EXPECT_EQ(LineSlope(0, 0, 1e-10, 5), 9999999102.0);
  EXPECT_EQ(LineSlope(0, 0, 2, 5), 2.5);
  EXPECT_EQ(InterpolateY(0, 0, 10, 20, 5), 10);
  EXPECT_EQ(InterpolateY(3, 1, 3, 9, 100), 9); // vertical: Y2
  EXPECT_EQ(InterpolateX(0, 0, 10, 20, 5), 2.5L);
  EXPECT_EQ(InterpolateX(1, 4, 9, 4, 100), 9); // horizontal: X2
}

TEST(DclUtilsGeometryTest, PointAtDistance)
{
  struct Case
  {
    TPoint From, To;
    long double Distance;
    TPoint Expected;
  };
  const std::vector<Case> Cases{
      {{0, 0}, {30, 40}, 10, {6, 8}},
      {{0, 0}, {30, 40}, 50, {30, 40}},
      {{5, 5}, {5, 5}, 10, {5, 5}},
      {{0, 0}, {-10, 0}, 3, {-3, 0}},
      {{0, 0}, {30, 40}, -5, {-3, -4}},
      // Far ends and distances saturate instead of wrapping around.
      {{2147483000, -2147483000}, {2147483647, -2147483647}, 1e12L, {2147483647, -2147483647}},
      {{INT32_MAX, INT32_MIN}, {INT32_MIN, INT32_MAX}, 1e30L, {-2147483647, 2147483647}},
      {{INT32_MAX, INT32_MIN}, {INT32_MIN, INT32_MAX}, 0, {INT32_MAX, INT32_MIN}},
  };
  for (const Case& C : Cases) {
    TPoint P;
    PointAtDistance(C.From.X, C.From.Y, C.To.X, C.To.Y, C.Distance, P.X, P.Y);
    EXPECT_EQ(P, C.Expected) << Show(C.From) << "->" << Show(C.To) << " at " << static_cast<double>(C.Distance);
  }
}

TEST(DclUtilsGeometryTest, RectanglesPointsAndLParams)
{
  EXPECT_EQ(RectWidth(Rect(2, 3, 12, 8)), 10);
  EXPECT_EQ(RectHeight(Rect(2, 3, 12, 8)), 5);
  TPoint Q;
  OffsetPoint({1, 2}, -3, 4, Q);
  EXPECT_EQ(Q, (TPoint{-2, 6}));
  // Sums beyond 32 bits wrapped around to the other end of the range.
  OffsetPoint({INT32_MAX, INT32_MIN}, 1, -1, Q);
  EXPECT_EQ(Q, (TPoint{2147483647, -2147483647}));
  OffsetPoint({INT32_MIN, INT32_MAX}, INT32_MIN, INT32_MAX, Q);
  EXPECT_EQ(Q, (TPoint{-2147483647, 2147483647}));
  OffsetPoint({INT32_MIN, 0}, 0, INT32_MIN, Q);
  EXPECT_EQ(Q, (TPoint{INT32_MIN, INT32_MIN}));
  EXPECT_TRUE(PointInSegmentBox({10, 0}, {0, 10}, {10, 10}));
  EXPECT_FALSE(PointInSegmentBox({10, 0}, {0, 10}, {11, 5}));

  struct Case
  {
    int32_t L;
    TPoint Expected;
  };
  const std::vector<Case> Cases{
      {0x00050003, {3, 5}}, {static_cast<int32_t>(0xFFFEFFFF), {-1, -2}}, {0x0001FFFF, {-1, 1}}, {0, {0, 0}}};
  for (const Case& C : Cases) {
    TPoint P;
    PointFromLParam(C.L, P);
    EXPECT_EQ(P, C.Expected) << std::hex << C.L;
  }
}

TEST(DclUtilsGeometryTest, Intersections)
{
  struct Case
  {
    TPoint A1, A2, B1, B2;
    bool Lines;
    TPoint P;
    bool Segments;
  };
  const std::vector<Case> Cases{
      // crossing diagonals
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true, {5, 5}, true},
      // both vertical
      {{1, 0}, {1, 9}, {4, 0}, {4, 9}, false, {}, false},
      // parallel slanted
      {{0, 0}, {10, 10}, {0, 5}, {10, 15}, false, {}, false},
      // B vertical, crossing beyond A's segment
      {{0, 0}, {2, 2}, {5, -10}, {5, 10}, true, {5, 5}, false},
      // A vertical: Y from B
      {{3, -10}, {3, 10}, {0, 0}, {6, 12}, true, {3, 6}, true},
      // a zero-length A counts as vertical
      {{4, 4}, {4, 4}, {0, 0}, {8, 8}, true, {4, 4}, true},
      // two zero-length lines
      {{4, 4}, {4, 4}, {1, 1}, {1, 1}, false, {}, false},
      // X = 2.5 rounds to the even 2; Y comes from B at that X
      {{0, 0}, {5, 10}, {0, 5}, {5, 5}, true, {2, 5}, true},
      // segments touching at an end point
      {{0, 0}, {4, 0}, {4, 0}, {8, 4}, true, {4, 0}, true},
  };
  for (const Case& C : Cases) {
    TPoint P{-99, -99};
    const std::string Label = Show(C.A1) + Show(C.A2) + " x " + Show(C.B1) + Show(C.B2);
    EXPECT_EQ(LinesIntersection(C.A1, C.A2, C.B1, C.B2, P), C.Lines) << Label;
    if (C.Lines)
      EXPECT_EQ(P, C.P) << Label << " gave " << Show(P);
    else
      EXPECT_EQ(P, (TPoint{-99, -99})) << Label;
    TPoint S{-99, -99};
    EXPECT_EQ(SegmentsIntersection(C.A1, C.A2, C.B1, C.B2, S), C.Segments) << Label;
  }
}

TEST(DclUtilsClipTest, ClipToCrossing)
{
  const TRect R = Rect(0, 0, 10, 10);
  struct Case
  {
    TPoint P1, P2;
    TRect R;
    int32_t Code;
    TPoint P;
  };
  const std::vector<Case> Cases{
      // the top edge
      {{5, 5}, {5, -20}, R, ccFirstInside, {5, 0}},
      {{5, -20}, {5, 5}, R, ccSecondInside, {5, 0}},
      // the bottom edge: crossing found at Bottom - 1, reported on Bottom
      {{5, 5}, {5, 20}, R, ccFirstInside, {5, 10}},
      {{0, 0}, {18, 18}, R, ccFirstInside, {9, 10}},
      // the right edge: found at Right - 1, reported on Right
      {{5, 5}, {20, 5}, R, ccFirstInside, {10, 5}},
      {{0, 0}, {20, 10}, R, ccFirstInside, {10, 4}},
      // the left edge: found at Left + 1, reported on Left
      {{5, 5}, {-20, 5}, R, ccFirstInside, {0, 5}},
      {{9, 0}, {-11, 10}, R, ccFirstInside, {0, 4}},
      // both inside, both outside, an empty rectangle: P untouched
      {{1, 1}, {9, 9}, R, ccBothInside, {-99, -99}},
      {{-5, -5}, {20, 20}, R, ccOutside, {-99, -99}},
      {{1, 1}, {2, 2}, Rect(5, 5, 5, 9), ccOutside, {-99, -99}},
      // points on the border: Right and Bottom lie outside
      {{0, 0}, {10, 10}, R, ccFirstInside, {9, 10}},
      {{10, 5}, {5, 5}, R, ccSecondInside, {10, 5}},
      // the crossing is found at Bottom - 1, which is the first end's own row
      {{9, 9}, {30, 12}, R, ccFirstInside, {9, 10}},
      {{9, 0}, {9, -1}, Rect(0, 0, 10, 10), ccFirstInside, {9, 0}},
      // zero-length segment outside/inside
      {{3, 3}, {3, 3}, R, ccBothInside, {-99, -99}},
  };
  for (const Case& C : Cases) {
    TPoint P{-99, -99};
    const std::string Label = Show(C.P1) + "-" + Show(C.P2);
    EXPECT_EQ(ClipToCrossing(C.P1.X, C.P1.Y, C.P2.X, C.P2.Y, C.R, P), C.Code) << Label;
    EXPECT_EQ(P, C.P) << Label << " gave " << Show(P);
  }
}

TEST(DclUtilsClipTest, ClipToCrossingFallsBackToTheFirstEnd)
{
  const TRect R = Rect(0, 0, 10, 10);
  TPoint P;
  // The crossing at Top lies beyond the rectangle's width; the right edge takes it.
  EXPECT_EQ(ClipToCrossing(9, 1, 30, -2, R, P), ccFirstInside);
  EXPECT_EQ(P, (TPoint{10, 1}));
  // No edge takes the crossing (the left one, found at Left + 1, lies beyond the segment's Y): the first end.
  EXPECT_EQ(ClipToCrossing(0, 5, -3, -3, R, P), ccFirstInside);
  EXPECT_EQ(P, (TPoint{0, 5}));
  EXPECT_EQ(ClipToCrossing(-3, -3, 0, 5, R, P), ccSecondInside);
  EXPECT_EQ(P, (TPoint{-3, -3}));
}

TEST(DclUtilsClipTest, ClipLineThroughRectangle)
{
  const TRect R = Rect(0, 0, 10, 10);
  struct Case
  {
    TPoint P1, P2;
    bool Visible;
    TPoint PA, PB;
  };
  const TPoint None{-99, -99};
  const std::vector<Case> Cases{
      // horizontal and vertical lines span the rectangle
      {{-10, 5}, {20, 5}, true, {0, 5}, {10, 5}},
      {{5, -3}, {5, 4}, true, {5, 10}, {5, 0}},
      {{10, -3}, {10, 40}, false, None, None}, // on the right edge: at or beyond it
      {{0, 5}, {0, 5}, false, None, None},     // a zero-length point on the left edge
      {{4, 4}, {4, 4}, true, {4, 10}, {4, 0}}, // a zero-length point inside counts as vertical
      // both ends at or beyond one edge
      {{-5, 1}, {0, 9}, false, None, None},
      {{1, 10}, {9, 14}, false, None, None},
      // a slanted segment entirely inside crosses no edge
      {{2, 2}, {3, 3}, false, None, None},
      // a slanted segment through two edges: the crossing on the earlier edge (left, top, right, bottom) first
      {{-5, 5}, {5, -5}, true, {0, 0}, {0, 0}},
      {{-2, 6}, {6, -2}, true, {0, 4}, {4, 0}},
      {{5, 15}, {15, 5}, true, {10, 10}, {10, 10}},
      {{2, -4}, {12, 16}, true, {4, 0}, {9, 10}},
      // one crossing only: visible, ends untouched
      {{5, 5}, {15, 7}, true, None, None},
  };
  for (const Case& C : Cases) {
    TPoint PA = None, PB = None;
    const std::string Label = Show(C.P1) + "-" + Show(C.P2);
    EXPECT_EQ(ClipLine(C.P1.X, C.P1.Y, C.P2.X, C.P2.Y, R, PA, PB, 2), C.Visible) << Label;
    EXPECT_EQ(PA, C.PA) << Label << " gave " << Show(PA);
    EXPECT_EQ(PB, C.PB) << Label << " gave " << Show(PB);
  }
}

TEST(DclUtilsClipTest, ClipLineModes)
{
  const TRect R = Rect(0, 0, 10, 10);
  struct Case
  {
    uint8_t Mode;
    TPoint PA, PB;
  };
  const TPoint None{-99, -99};
  const std::vector<Case> Cases{
      {0, {5, 5}, {5, -20}}, {1, {5, 5}, {5, -20}}, {3, {5, 0}, None}, {12, {5, 0}, None}, {13, None, None},
  };
  for (const Case& C : Cases) {
    TPoint PA = None, PB = None;
    EXPECT_TRUE(ClipLine(5, 5, 5, -20, R, PA, PB, C.Mode)) << int(C.Mode);
    EXPECT_EQ(PA, C.PA) << int(C.Mode);
    EXPECT_EQ(PB, C.PB) << int(C.Mode);
  }
  // Modes 3 to 12 are visible whatever the crossing.
  TPoint PA, PB;
  EXPECT_TRUE(ClipLine(-5, -5, -1, -1, R, PA, PB, 4));
}

} // namespace
