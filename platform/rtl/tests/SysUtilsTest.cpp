/*
 * Checks the conversions between numbers and text, plus a few string helpers, largely by tables of
 * input and expected result. The Try functions report failure by returning false, the Def
 * functions return the given default, and the plain ones raise EConvertError with the offending
 * text in the message. The decimal separator comes from the format settings passed in, so the same
 * text can be valid under one setting and not under another.
 */
#include "rtl/SysUtils.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(SysUtils, IntToStrAndIntToHex)
{
  // The lowest value is written as a subtraction because 9223372036854775808 doesn't fit a signed
  // 64-bit literal.
  EXPECT_EQ(IntToStr(-9223372036854775807 - 1), "-9223372036854775808");
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(0xABCDEF, 2), "ABCDEF");
  // The digit count is a minimum: a negative value shows the full width of its type, 8 digits for
  // 32 bits and 16 for 64.
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
  EXPECT_EQ(IntToHex(int64_t{-2}, 1), "FFFFFFFFFFFFFFFE");
  EXPECT_EQ(IntToHex(uint8_t{10}, 0), "A");
}

TEST(SysUtils, StrToIntFollowsValRules)
{
  struct TCase
  {
    const char* Text;
    bool Ok;
    int32_t Value;
  };
  // Hex digits may fill all 32 bits, so $FFFFFFFF is -1, while decimal 2147483648 is out of range.
  // Leading spaces are accepted; trailing spaces and a leading tab aren't.
  const std::vector<TCase> Cases = {
      {"0", true, 0},
      {"123", true, 123},
      {"  -45", true, -45},
      {"+7", true, 7},
      {"$1F", true, 31},
      {"$ff", true, 255},
      {"x1A", true, 26},
      {"X1a", true, 26},
      {"0x10", true, 16},
      {"0X10", true, 16},
      {"-$10", true, -16},
      {"$FFFFFFFF", true, -1},
      {"$80000000", true, -2147483647 - 1},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"007", true, 7},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"$100000000", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"0x", false, 0},
      {"12 ", false, 0},
      {"12a", false, 0},
      {"1.0", false, 0},
      {"\t12", false, 0},
      {"- 1", false, 0},
      {"$G", false, 0},
  };
  for (const TCase& C : Cases) {
    int32_t V = 99;
    EXPECT_EQ(TryStrToInt(C.Text, V), C.Ok) << '"' << C.Text << '"';
    if (C.Ok) {
      EXPECT_EQ(V, C.Value) << C.Text;
      EXPECT_EQ(StrToInt(C.Text), C.Value);
    } else {
      EXPECT_EQ(StrToIntDef(C.Text, -99), -99) << C.Text;
    }
  }
}

TEST(SysUtils, StrToIntRaisesWithTheText)
{
  try {
    StrToInt("12x");
    FAIL();
  } catch (EConvertError& E) {
    EXPECT_EQ(E.Message(), "'12x' is not a valid integer value");
  }
  EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
}

TEST(SysUtils, StrToInt64Ranges)
{
  EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
  EXPECT_EQ(StrToInt64("4294967296"), 4294967296);
  // A 1 and sixteen zeros in hex is 2^64, one bit too wide, so the default 5 comes back.
  EXPECT_EQ(StrToInt64Def("$10000000000000000", 5), 5);
  int64_t V = 0;
  EXPECT_TRUE(TryStrToInt64(" 0x7fffffffffffffff", V));
  EXPECT_EQ(V, std::numeric_limits<int64_t>::max());
}

TEST(SysUtils, FloatToStrTable)
{
  struct TCase
  {
    double Value;
    const char* Expected;
  };
  // Values are rounded to 15 significant digits, which turns 0.1 + 0.2 into 0.3. Exponent form is
  // used at 1E15 and at 0.00001, but not at 0.0001.
  const std::vector<TCase> Cases = {
      {0.0, "0"},
      {-0.0, "0"},
      {1.0, "1"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {123456789012345.0, "123456789012345"},
      {1234567890123456.0, "1.23456789012346E15"},
      {1e15, "1E15"},
      {1e20, "1E20"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {1.5e-5, "1.5E-5"},
      {-1.5e-300, "-1.5E-300"},
      {1.7976931348623157e308, "1.79769313486232E308"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {std::numeric_limits<double>::infinity(), "INF"},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(FloatToStr(C.Value), C.Expected) << C.Expected;
  TFormatSettings S;
  S.DecimalSeparator = ',';
  EXPECT_EQ(FloatToStr(1.25, S), "1,25");
}

TEST(SysUtils, StrToFloat)
{
  struct TCase
  {
    const char* Text;
    bool Ok;
    double Value;
  };
  // Unlike for integers, spaces on both sides are accepted. 1e-400 underflows to 0 and passes,
  // while 1e400 overflows and fails.
  const std::vector<TCase> Cases = {
      {"1.5", true, 1.5},  {" -2.25 ", true, -2.25}, {"+3", true, 3},     {".5", true, 0.5},   {"5.", true, 5},
      {"1E3", true, 1000}, {"1.5e-2", true, 0.015},  {"2E+2", true, 200}, {"1e-400", true, 0}, {"", false, 0},
      {"1,5", false, 0},   {"abc", false, 0},        {"1.5x", false, 0},  {"1e", false, 0},    {"e5", false, 0},
      {".", false, 0},     {"1e400", false, 0},      {"1.2.3", false, 0}, {"- 1", false, 0},   {"0x10", false, 0},
  };
  for (const TCase& C : Cases) {
    double V = -1;
    EXPECT_EQ(TryStrToFloat(C.Text, V), C.Ok) << '"' << C.Text << '"';
    if (C.Ok) {
      EXPECT_EQ(V, C.Value) << C.Text;
    }
  }
  TFormatSettings S;
  S.DecimalSeparator = ',';
  EXPECT_EQ(StrToFloat("1,5", S), 1.5);
  // With ',' as separator the point is invalid, so the default 7 is returned.
  EXPECT_EQ(StrToFloatDef("1.5", 7, S), 7);
  try {
    StrToFloat("1.5.");
    FAIL();
  } catch (EConvertError& E) {
    EXPECT_EQ(E.Message(), "'1.5.' is not a valid floating point value");
  }
}

TEST(SysUtils, StrToFloatInExtendedPrecision)
{
  long double V = -1;
  EXPECT_TRUE(TryStrToFloat(" 0.1", V));
  EXPECT_EQ(V, 0.1L); // not the double nearest to 0.1
  // Too large for a double, where the same text is refused, but within range of the wider long
  // double.
  EXPECT_TRUE(TryStrToFloat("1e400", V));
  EXPECT_EQ(V, 1e400L);
  // Reset first, so the final check proves that failed conversions leave V untouched.
  V = -1;
  for (const char* Bad : {"1,5", "1e", "", "1e5000"})
    EXPECT_FALSE(TryStrToFloat(Bad, V)) << Bad;
  EXPECT_EQ(V, -1);
}

TEST(SysUtils, FloatTextKeepsFifteenDigits)
{
  // The quotient measures relative error, so 1e-7 and 6.02214076e23 are held to the same 1e-14;
  // rounding to 15 digits stays below that.
  for (const double V : {0.1, 1.0 / 7, 123.456, 1e-7, 6.02214076e23, -98765.4321})
    EXPECT_NEAR(StrToFloat(FloatToStr(V)) / V, 1.0, 1e-14) << V;
}

TEST(SysUtils, QuotedStrAndStringOfChar)
{
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  EXPECT_EQ(QuotedStr(""), "''");
  EXPECT_EQ(StringOfChar('-', 3), "---");
  EXPECT_EQ(StringOfChar('-', -1), "");
}

TEST(SysUtils, StringReplace)
{
  EXPECT_EQ(StringReplace("a.b.c", ".", "::", {}), "a::b.c");
  EXPECT_EQ(StringReplace("a.b.c", ".", "::", {rfReplaceAll}), "a::b::c");
  EXPECT_EQ(StringReplace("Abc aBC", "bc", "X", {rfReplaceAll}), "AX aBC");
  EXPECT_EQ(StringReplace("Abc aBC", "bc", "X", {rfReplaceAll, rfIgnoreCase}), "AX aX");
  // Replacement text isn't searched again: three a's become six, where rescanning would never end.
  EXPECT_EQ(StringReplace("aaa", "a", "aa", {rfReplaceAll}), "aaaaaa");
  EXPECT_EQ(StringReplace("abc", "", "x", {rfReplaceAll}), "abc");
}

TEST(SysUtils, IsValidIdent)
{
  EXPECT_TRUE(IsValidIdent("lblName1"));
  EXPECT_TRUE(IsValidIdent("_x"));
  EXPECT_FALSE(IsValidIdent(""));
  EXPECT_FALSE(IsValidIdent("1abc"));
  EXPECT_FALSE(IsValidIdent("a b"));
  EXPECT_FALSE(IsValidIdent("a.b"));
  // The second argument allows dots, but the parts between them must not be empty, so a..b and a.
  // fail.
  EXPECT_TRUE(IsValidIdent("a.b", true));
  EXPECT_FALSE(IsValidIdent("a..b", true));
  EXPECT_FALSE(IsValidIdent("a.", true));
  EXPECT_FALSE(IsValidIdent("ä"));
}

} // namespace
