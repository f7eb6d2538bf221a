/*
 * Checks Format, which fills a text from typed arguments, and FormatFloat, which shapes one number
 * by a picture of digits. Tables pair a format and its input with the exact text expected, and a
 * second table covers the messages raised for unsuitable arguments. Separators come from
 * TFormatSettings and never from the C locale, which the last test switches to prove it.
 */
#include "rtl/Format.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <vector>

namespace {

struct TFormatCase
{
  const char* Fmt;
  // The braces in each row build TVarRec values, so the C++ type of a literal decides its kind: 1
  // is an integer and 1.0 a float.
  std::vector<TVarRec> Args;
  const char* Expected;
};

TEST(Format, Table)
{
  // Halves round away from zero on the decimal digits: 2.675 is stored slightly low as a double
  // but still gives 2.68. A result that rounds to zero loses its minus sign. Width and precision
  // of %s count characters, not bytes, so "äb" at width 5 gets three spaces. An explicit index
  // also moves the position for what follows: "%1:s %s %0:s" takes arguments 1, 2 and 0.
  const std::vector<TFormatCase> Cases = {
      {"%s is missing", {"Lead II"}, "Lead II is missing"},
      {"%d", {42}, "42"},
      {"%d", {-7}, "-7"},
      {"%d", {int64_t{-9223372036854775807} - 1}, "-9223372036854775808"},
      {"%d", {uint64_t{18446744073709551615u}}, "18446744073709551615"},
      {"%.4d", {-5}, "-0005"},
      {"%u", {-1}, "4294967295"},
      {"%x", {255}, "FF"},
      {"%x", {-1}, "FFFFFFFF"},
      {"%x", {int64_t{-1}}, "FFFFFFFFFFFFFFFF"},
      {"%.4x", {26}, "001A"},
      {"%.2f", {3.14159}, "3.14"},
      {"%.2f", {0.125}, "0.13"},
      {"%.2f", {2.675}, "2.68"},
      {"%.2f", {-2.675}, "-2.68"},
      {"%.2f", {-0.001}, "0.00"},
      {"%f", {1.0}, "1.00"},
      {"%.0f", {2.5}, "3"},
      {"%g", {0.1}, "0.1"},
      {"%g", {1.0 / 3}, "0.333333333333333"},
      {"%g", {1e20}, "1E020"},
      {"%.3g", {1234.5}, "1.23E003"},
      {"%e", {1.5}, "1.50000000000000E+000"},
      {"%.3e", {-0.00125}, "-1.25E-003"},
      {"%n", {1234567.891}, "1,234,567.89"},
      {"%.0n", {999.5}, "1,000"},
      {"%m", {-12.5}, "($12.50)"},
      {"%5d", {42}, "   42"},
      {"%-5d|", {42}, "42   |"},
      {"%-5s|", {"ab"}, "ab   |"},
      {"%5s", {"äb"}, "   äb"},
      {"%.2s", {"äbc"}, "äb"},
      {"%s", {'c'}, "c"},
      {"%0:s-%1:d-%0:s", {"a", 1}, "a-1-a"},
      {"%1:s %s %0:s", {"a", "b", "c"}, "b c a"},
      {"%*d", {4, 7}, "   7"},
      {"%-*d|", {4, 7}, "7   |"},
      {"%.*f", {1, 2.25}, "2.3"},
      {"100%%", {}, "100%"},
      {"%s=%d", {std::string("n"), std::string_view("x").size()}, "n=1"},
      {"%D %S %X", {10, "s", 10}, "10 s A"},
  };
  for (const TFormatCase& C : Cases)
    EXPECT_EQ(Format(C.Fmt, C.Args), C.Expected) << C.Fmt;
}

TEST(Format, PointerIsSixteenHexDigits)
{
  EXPECT_EQ(Format("%p", {reinterpret_cast<const void*>(0xABC)}), "0000000000000ABC");
  EXPECT_EQ(Format("%p", {nullptr}), "0000000000000000");
}

TEST(Format, SettingsGiveTheSeparators)
{
  TFormatSettings S;
  S.DecimalSeparator = ',';
  S.ThousandSeparator = '.';
  EXPECT_EQ(Format("%.2f %n", {1.5, 1234.5}, S), "1,50 1.234,50");
  // A ready-made vector combined with settings must format just like the braced list above.
  EXPECT_EQ(Format("%.2f", std::vector<TVarRec>{1.5}, S), "1,50");
}

TEST(Format, MismatchesRaiseConvertErrorWithTheFormat)
{
  struct TCase
  {
    const char* Fmt;
    std::vector<TVarRec> Args;
    const char* Message;
  };
  // Kinds are not converted: %f refuses the integer 1 and %d refuses the text "12". The message
  // quotes the whole format, not just the failing part. Too few arguments give a separate message,
  // and indexes start at 0, so "%2:s" needs three arguments.
  const std::vector<TCase> Cases = {
      {"%d", {1.5}, "Format '%d' invalid or incompatible with argument"},
      {"%d", {"12"}, "Format '%d' invalid or incompatible with argument"},
      {"%d", {true}, "Format '%d' invalid or incompatible with argument"},
      {"%f", {"1.5"}, "Format '%f' invalid or incompatible with argument"},
      {"%f", {1}, "Format '%f' invalid or incompatible with argument"},
      {"%s", {12}, "Format '%s' invalid or incompatible with argument"},
      {"%x", {1.0}, "Format '%x' invalid or incompatible with argument"},
      {"a %q", {1}, "Format 'a %q' invalid or incompatible with argument"},
      {"50%", {}, "Format '50%' invalid or incompatible with argument"},
      {"%*d", {"w", 1}, "Format '%*d' invalid or incompatible with argument"},
      {"%s and %s", {"one"}, "No argument for format '%s and %s'"},
      {"%d", {}, "No argument for format '%d'"},
      {"%2:s", {"a", "b"}, "No argument for format '%2:s'"},
  };
  for (const TCase& C : Cases) {
    try {
      Format(C.Fmt, C.Args);
      // ADD_FAILURE records the problem and lets the loop go on, where FAIL would skip the
      // remaining rows.
      ADD_FAILURE() << C.Fmt << " did not raise";
    } catch (EConvertError& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
  }
}

TEST(FormatFloat, Table)
{
  struct TCase
  {
    const char* Fmt;
    double Value;
    const char* Expected;
  };
  // A 0 always prints a digit and a # only when it is needed, so 0.5 with "#.##" is ".5". Sections
  // split by semicolons serve positive, negative and zero values. The zero section is chosen after
  // rounding, so 0.001 at two decimals prints "zero". An empty negative section falls back to the
  // first one with a minus sign.
  const std::vector<TCase> Cases = {
      {"0.000", 0.0625, "0.063"},
      {"0.000", 1.0, "1.000"},
      {"##0.###", 3.14159, "3.142"},
      {"##0.###", 2.5, "2.5"},
      {"##0.###", 12345.0, "12345"},
      {"##0.###", 0.0004, "0"},
      {"##0.###", -0.0004, "0"},
      {"##0.###", -1.0005, "-1.001"},
      {"0.0#", 1.0, "1.0"},
      {"0.0#", 1.256, "1.26"},
      {"0.0", 2.25, "2.3"},
      {"#####0", 3.5, "4"},
      {"#####0.0#", 0.125, "0.13"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0.00", 12.0, "12.00"},
      {"#,##0.00", -1234.5, "-1,234.50"},
      {"#.##", 0.5, ".5"},
      {".00", 12.5, "12.50"},
      {"000", 7.0, "007"},
      {"0.00;(0.00)", -5.125, "(5.13)"},
      {"0.00;(0.00)", 5.0, "5.00"},
      {"0.00;(0.00);\"zero\"", 0.001, "zero"},
      {"0.00;;\"zero\"", -2.0, "-2.00"},
      {"0.00;(0.00);\"zero\"", -0.001, "zero"},
      {"\"Value: \"0.0' mV'", 1.25, "Value: 1.3 mV"},
      {"0.00E+00", 1234.5, "1.23E+03"},
      {"0.00E-00", 0.00012345, "1.23E-04"},
      {"0.0E+0", 0.0, "0.0E+0"},
      {"0.###E-0", 1500.0, "1.5E3"},
      {"", 0.1, "0.1"},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(FormatFloat(C.Fmt, C.Value), C.Expected) << C.Fmt << " " << C.Value;
}

TEST(FormatFloat, SettingsAndSpecialValues)
{
  TFormatSettings S;
  S.DecimalSeparator = ',';
  S.ThousandSeparator = ' ';
  // The comma and point in the picture are only markers; the characters printed come from the
  // settings.
  EXPECT_EQ(FormatFloat("#,##0.0#", 12345.678, S), "12 345,68");
  EXPECT_EQ(FormatFloat("0.0", std::numeric_limits<double>::quiet_NaN()), "NAN");
  EXPECT_EQ(FormatFloat("0.0", -std::numeric_limits<double>::infinity()), "-INF");
  // A number this large ignores the picture and is written in general notation, as NaN and
  // infinity also bypass it.
  EXPECT_EQ(FormatFloat("0.00", 1e25), "1E25");
}

TEST(Format, IndependentOfTheCLocale)
{
  const char* Saved = std::setlocale(LC_ALL, nullptr);
  const std::string Restore = Saved != nullptr ? Saved : "C";
  std::setlocale(LC_ALL, "de_DE.UTF-8"); // may be missing; the result must not depend on it
  EXPECT_EQ(Format("%.2f %g", {1.5, 0.25}), "1.50 0.25");
  EXPECT_EQ(FormatFloat("0.000", 0.0625), "0.063");
  // The locale belongs to the whole process, so it is put back for later tests.
  std::setlocale(LC_ALL, Restore.c_str());
}

} // namespace
