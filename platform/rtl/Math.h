#pragma once
// Float rounding and comparison with the platform's rules.
// Round is to nearest with halves to even; Trunc, Ceil and Floor give Int64. A NaN, an infinity or a value outside
// the Int64 range raises EInvalidOp "Invalid floating point operation".

#include <cstdint>

int64_t Round(long double X);
int64_t Trunc(long double X);
int64_t Ceil(long double X);
int64_t Floor(long double X);
// The fraction and the integer part, both keeping the sign of X.
double Frac(double X);
double Int(double X);

bool IsNan(double X);
bool IsInfinite(double X);

// Base raised to Exponent; a negative base with a fractional exponent raises EInvalidOp.
double Power(double Base, double Exponent);

// Equal within Epsilon; Epsilon 0 means max(min(|A|, |B|) * 1E-12, 1E-12).
bool SameValue(double A, double B, double Epsilon = 0);

template <class T> constexpr T Min(T A, T B) { return A < B ? A : B; }
template <class T> constexpr T Max(T A, T B) { return A > B ? A : B; }
template <class T> constexpr T EnsureRange(T Value, T Low, T High)
{
  return Value < Low ? Low : (Value > High ? High : Value);
}

// Number * Numerator / Denominator in 64 bits, rounded to nearest with halves away from zero; -1 when Denominator is 0
// or the result does not fit 32 bits.
int32_t MulDiv(int32_t Number, int32_t Numerator, int32_t Denominator);
