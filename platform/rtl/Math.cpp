/*
 * Rounds, compares and scales numbers. The four Int64 roundings reject non-finite input, round in
 * long double and share one range check before the cast, since casting a value out of range is
 * undefined.
 */
#include "Math.h"

#include "Exceptions.h"

#include <cmath>

namespace {

[[noreturn]] void InvalidOp() { throw EInvalidOp("Invalid floating point operation"); }

// X is already integral here.
int64_t ToInt64(long double X)
{
  // -2^63 is exact; 2^63 is the first value out of range
  if (!std::isfinite(X) || X < -9223372036854775808.0L || X >= 9223372036854775808.0L)
    InvalidOp();
  return static_cast<int64_t>(X);
}

} // namespace

int64_t Round(long double X)
{
  if (!std::isfinite(X))
    InvalidOp();
  // rint rounds as nearbyint does in the default mode, without saving and restoring the floating-point state.
  return ToInt64(std::rint(X));
}

int64_t Trunc(long double X)
{
  if (!std::isfinite(X))
    InvalidOp();
  return ToInt64(std::trunc(X));
}

int64_t Ceil(long double X)
{
  if (!std::isfinite(X))
    InvalidOp();
  return ToInt64(std::ceil(X));
}

int64_t Floor(long double X)
{
  if (!std::isfinite(X))
    InvalidOp();
  return ToInt64(std::floor(X));
}

double Frac(double X) { return X - std::trunc(X); }
double Int(double X) { return std::trunc(X); }

bool IsNan(double X) { return std::isnan(X); }
bool IsInfinite(double X) { return std::isinf(X); }

double Power(double Base, double Exponent)
{
  // A whole exponent is allowed with a negative base: Power(-2, 3) is -8.
  if (Base < 0 && std::trunc(Exponent) != Exponent)
    InvalidOp();
  return std::pow(Base, Exponent);
}

bool SameValue(double A, double B, double Epsilon)
{
  if (Epsilon == 0) {
    const double Smaller = std::fabs(A) < std::fabs(B) ? std::fabs(A) : std::fabs(B);
    // The tolerance grows with the smaller magnitude: near 1000 it is 1E-9, and below 1 it stays
    // at 1E-12.
    Epsilon = Smaller * 1E-12 > 1E-12 ? Smaller * 1E-12 : 1E-12;
  }
  if (A > B)
    return A - B <= Epsilon;
  return B - A <= Epsilon;
}

int32_t MulDiv(int32_t Number, int32_t Numerator, int32_t Denominator)
{
  if (Denominator == 0)
    return -1;
  // The product of two 32-bit values is at most 2^62 in size, so it cannot overflow here.
  const int64_t Product = static_cast<int64_t>(Number) * Numerator;
  // Division truncates toward zero: 7 * 1 / 2 gives 3 with remainder 1, and 2 * 1 >= 2 moves it to
  // 4; -7 gives -4.
  int64_t Quotient = Product / Denominator;
  const int64_t Remainder = Product % Denominator;
  // Halves and above go away from zero.
  if (2 * std::llabs(Remainder) >= std::llabs(static_cast<int64_t>(Denominator)))
    Quotient += ((Product < 0) != (Denominator < 0)) ? -1 : 1;
  // The caller cannot tell this -1 from a true result of -1.
  if (Quotient > std::numeric_limits<int32_t>::max() || Quotient < std::numeric_limits<int32_t>::min())
    return -1;
  return static_cast<int32_t>(Quotient);
}
