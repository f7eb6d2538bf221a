/*
 * Checks that Qt date and time patterns are turned into the specifiers FormatDateTime understands,
 * and that dates formatted with them come out right. The separator is returned apart from the
 * pattern, which holds a neutral mark in its place, so changing the separator setting later is
 * enough to change the output.
 */
#include "os/OsLocale.h"

#include "rtl/DateUtils.h"

#include <gtest/gtest.h>

TEST(OsLocale, QtFormatsBecomeDateTimeSpecifiers)
{
  struct TCase
  {
    const char* Qt;
    char Mark;
    const char* Expected;
    char Separator;
  };
  const TCase Cases[] = {
      {"d/M/yy", '/', "d/m/yy", '/'},
      {"dd.MM.yyyy", '/', "dd/mm/yyyy", '.'},
      {"yyyy-MM-dd", '/', "yyyy/mm/dd", '-'},
      {"HH:mm:ss t", ':', "hh:nn:ss", ':'},
      {"HH.mm.ss", ':', "hh:nn:ss", '.'},
      {"h:mm:ss AP t", ':', "h:nn:ss ampm", ':'},
      {"dddd, MMMM d, yyyy", '/', "dddd/ mmmm d/ yyyy", ','},
      {"yyyy'\xE5\xB9\xB4'M'\xE6\x9C\x88'd", '/', "yyyy\"\xE5\xB9\xB4\"m\"\xE6\x9C\x88\"d", '?'},
      {"h 'o''clock'", ':', R"(h "o'clock")", '?'},
      {"d \"x\"", '/', R"(d '"'"x"'"')", '?'},
  };
  for (const TCase& C : Cases) {
    // Starts as '?' to show that a pattern without a separator, such as one with only quoted text
    // between its fields, leaves the argument as it was.
    char Separator = '?';
    EXPECT_EQ(OsQtToDateTimeFormat(C.Qt, C.Mark, Separator), C.Expected) << C.Qt;
    EXPECT_EQ(Separator, C.Separator) << C.Qt;
  }
}

// The separator of the locale comes back when a date is formatted with the settings, and can be replaced.
TEST(OsLocale, DatesPrintWithTheLocaleSeparatorOrAReplacement)
{
  TFormatSettings S;
  S.ShortDateFormat = OsQtToDateTimeFormat("dd.MM.yyyy", '/', S.DateSeparator);
  const TDateTime D = EncodeDateTime(2015, 3, 2, 13, 5, 9, 0);
  EXPECT_EQ(FormatDateTime(S.ShortDateFormat, D, S), "02.03.2015");
  S.DateSeparator = '-';
  EXPECT_EQ(FormatDateTime(S.ShortDateFormat, D, S), "02-03-2015");
}

TEST(OsLocale, RegionalSettingsFormatADateAndTime)
{
  const TFormatSettings S = OsRegionalFormatSettings();
  // The layout depends on the machine's locale, so only the digits are looked for. The hour is
  // left out because 13 may print as 1.
  const std::string Text = FormatDateTime("c", EncodeDateTime(2024, 2, 1, 13, 14, 15, 0), S);
  EXPECT_NE(Text.find("14"), std::string::npos) << Text;
  EXPECT_NE(Text.find("15"), std::string::npos) << Text;
  EXPECT_NE(Text.find("2"), std::string::npos) << Text;
}
