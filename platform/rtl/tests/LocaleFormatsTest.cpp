/*
 * Checks the conversion of strftime patterns into format strings, first as text and then by
 * printing a fixed date with the result. The conversion returns the format and hands the separator
 * back through its last argument, so one call fills two fields of the settings. A fixture then
 * changes LC_ALL, which the whole process shares, and puts it back after the test.
 */
#include "rtl/LocaleFormats.h"
#include "rtl/DateUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct TPatternCase
{
  const char* Pattern;
  char Mark;
  const char* Format;
  char Separator;
};

TEST(LocaleFormats, StrftimePatternsBecomeFormatsWithTheirSeparator)
{
  const std::vector<TPatternCase> Cases = {
      {"%m/%d/%Y", '/', "mm/dd/yyyy", '/'},
      {"%d.%m.%Y", '/', "dd/mm/yyyy", '.'},
      {"%Y-%m-%d", '/', "yyyy/mm/dd", '-'},
      {"%F", '/', "yyyy/mm/dd", '-'},
      {"%D", '/', "mm/dd/yy", '/'},
      {"%e/%-m/%Y", '/', "d/m/yyyy", '/'},
      {"%d. %m. %Y", '/', "dd/ mm/ yyyy", '.'},
      {"%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5", '/',
       "yyyy\xE5\xB9\xB4mm\xE6\x9C\x88"
       "dd\xE6\x97\xA5",
       '?'},
      {"%d de %B de %Y", '/', "dd\" de \"mmmm\" de \"yyyy", '?'},
      {"%H:%M:%S", ':', "hh:nn:ss", ':'},
      {"%T %Z", ':', "hh:nn:ss", ':'},
      {"%r", ':', "hh:nn:ss ampm", ':'},
      {"%H.%M.%S", ':', "hh:nn:ss", '.'},
      {"%Hh%M", ':', "hh\"h\"nn", '?'},
      {"%OH:%OM:%OS", ':', "hh:nn:ss", ':'},
  };
  for (const TPatternCase& C : Cases) {
    // The preset '?' shows when no separator was found: in %Hh%M the h is literal text, so
    // Separator keeps '?'.
    char Separator = '?';
    EXPECT_EQ(FormatFromStrftime(C.Pattern, C.Mark, Separator), C.Format) << C.Pattern;
    EXPECT_EQ(Separator, C.Separator) << C.Pattern;
  }
}

TEST(LocaleFormats, ConvertedFormatsPrintAsTheLocaleWould)
{
  const TDateTime When = EncodeDateTime(2024, 3, 5, 13, 2, 3, 0);
  TFormatSettings S;
  // The stored format is dd/mm/yyyy, and its slashes print as the '.' kept in DateSeparator.
  S.ShortDateFormat = FormatFromStrftime("%d.%m.%Y", '/', S.DateSeparator);
  S.LongTimeFormat = FormatFromStrftime("%r", ':', S.TimeSeparator);
  EXPECT_EQ(FormatDateTime(S.ShortDateFormat, When, S), "05.03.2024");
  EXPECT_EQ(FormatDateTime(S.LongTimeFormat, When, S), "01:02:03 PM");
}

class LocaleFormatsOfEnvironment : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The value is copied into a string because a later setenv may invalidate the pointer from
    // getenv.
    if (const char* Old = std::getenv("LC_ALL"))
      FOld = Old;
    // Tells an unset variable from an empty one, so TearDown can unset it again.
    FHadOld = std::getenv("LC_ALL") != nullptr;
  }
  void TearDown() override
  {
    if (FHadOld)
      setenv("LC_ALL", FOld.c_str(), 1);
    else
      unsetenv("LC_ALL");
  }
  std::string FOld;
  bool FHadOld = false;
};

TEST_F(LocaleFormatsOfEnvironment, TheCLocaleAndAMissingLocaleGiveTheCFormats)
{
  for (const char* Locale : {"C", "xx_NOWHERE.UTF-8"}) {
    setenv("LC_ALL", Locale, 1);
    const TFormatSettings S = LocaleFormatSettings();
    EXPECT_EQ(S.ShortDateFormat, "mm/dd/yy") << Locale;
    EXPECT_EQ(S.DateSeparator, '/') << Locale;
    EXPECT_EQ(S.LongTimeFormat, "hh:nn:ss") << Locale;
    EXPECT_EQ(S.ShortTimeFormat, "hh:nn") << Locale;
    EXPECT_EQ(S.TimeSeparator, ':') << Locale;
    EXPECT_EQ(S.LongMonthNames[2], "March") << Locale;
    EXPECT_EQ(S.DecimalSeparator, '.') << Locale;
  }
}

} // namespace
