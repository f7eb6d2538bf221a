/*
 * Checks rounding, range and tolerance rules of the numeric helpers by direct calls with fixed
 * values. Rounding a NaN, an infinity or a value outside the 64-bit integer range is expected to
 * raise EInvalidOp.
 */
#include "rtl/Math.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

TEST(Math, RoundHalvesToEven)
{
  // Halves go to the even neighbour, so 1.5 and 2.5 both give 2; 2.4999 and 2.5001 show that
  // nearby values round normally.
  const std::vector<std::pair<double, int64_t>> Cases = {{0.5, 0},   {1.5, 2},   {2.5, 2},    {3.5, 4},    {-0.5, 0},
                                                         {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-7.6, -8}};
  for (const auto& [X, Expected] : Cases)
    EXPECT_EQ(Round(X), Expected) << X;
}

TEST(Math, TruncCeilFloorFracInt)
{
  EXPECT_EQ(Trunc(-2.7), -2);
  EXPECT_EQ(Trunc(2.7), 2);
  EXPECT_EQ(Ceil(-2.7), -2);
  EXPECT_EQ(Ceil(2.1), 3);
  EXPECT_EQ(Floor(-2.1), -3);
  EXPECT_DOUBLE_EQ(Frac(-2.75), -0.75);
  EXPECT_DOUBLE_EQ(Int(-2.75), -2.0);
  // -2^63 is exactly representable as a double and is the lowest int64_t; +2^63 is one past the
  // highest and must raise.
  EXPECT_EQ(Round(-9223372036854775808.0), std::numeric_limits<int64_t>::min());
}

TEST(Math, InvalidValuesRaiseInvalidOp)
{
  const double Nan = std::numeric_limits<double>::quiet_NaN();
  const double Inf = std::numeric_limits<double>::infinity();
  EXPECT_THROW(Round(Nan), EInvalidOp);
  EXPECT_THROW(Round(Inf), EInvalidOp);
  EXPECT_THROW(Trunc(-Inf), EInvalidOp);
  EXPECT_THROW(Round(9223372036854775808.0), EInvalidOp);
  EXPECT_THROW(Floor(1e300), EInvalidOp);
  EXPECT_THROW(Power(-8, 1.0 / 3), EInvalidOp);
  try {
    Trunc(Nan);
  } catch (EInvalidOp& E) {
    EXPECT_EQ(E.Message(), "Invalid floating point operation");
  }
  EXPECT_TRUE(IsNan(Nan));
  EXPECT_TRUE(IsInfinite(-Inf));
  EXPECT_FALSE(IsInfinite(1e308));
}

TEST(Math, SameValueDefaultEpsilon)
{
  EXPECT_TRUE(SameValue(0.1 + 0.2, 0.3));
  // The default tolerance grows with the operands: at 1e6 a gap of 1e-7 passes, while near 0 even
  // 1e-11 is too much.
  EXPECT_TRUE(SameValue(1e6, 1e6 + 1e-7));
  EXPECT_FALSE(SameValue(1e6, 1e6 + 1e-5));
  EXPECT_TRUE(SameValue(0, 1e-13));
  EXPECT_FALSE(SameValue(0, 1e-11));
  EXPECT_TRUE(SameValue(1.0, 1.05, 0.1));
  EXPECT_DOUBLE_EQ(Power(-2, 3), -8.0);
}

TEST(Math, MinMaxEnsureRange)
{
  EXPECT_EQ(Min(3, -4), -4);
  EXPECT_EQ(Max(2.5, 1.0), 2.5);
  EXPECT_EQ(EnsureRange(12, 0, 10), 10);
  EXPECT_EQ(EnsureRange(-1, 0, 10), 0);
  EXPECT_EQ(EnsureRange(5, 0, 10), 5);
}

} // namespace
