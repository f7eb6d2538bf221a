#include "os/OsLocale.h"

#include "rtl/DateUtils.h"

#include <gtest/gtest.h>

TEST(OsLocale, QtFormatsBecomeDateTimeSpecifiers)
{
  struct TCase
  {
    const char* Qt;
    const char* Expected;
  };
  const TCase Cases[] = {
      {"d/M/yy", R"(d"/"m"/"yy)"},
      {"dd.MM.yyyy", R"(dd"."mm"."yyyy)"},
      {"HH:mm:ss t", R"(hh":"nn":"ss)"},
      {"h:mm:ss AP t", R"(h":"nn":"ss ampm)"},
      {"dddd, MMMM d, yyyy", R"(dddd", "mmmm d", "yyyy)"},
      {"yyyy'\xE5\xB9\xB4'M'\xE6\x9C\x88'd", "yyyy\"\xE5\xB9\xB4\"m\"\xE6\x9C\x88\"d"},
      {"h 'o''clock'", R"(h "o'clock")"},
      {"d \"x\"", R"(d '"'"x"'"')"},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(OsQtToDateTimeFormat(C.Qt), C.Expected) << C.Qt;
}

TEST(OsLocale, RegionalSettingsFormatADateAndTime)
{
  const TFormatSettings S = OsRegionalFormatSettings();
  const std::string Text = FormatDateTime("c", EncodeDateTime(2024, 2, 1, 13, 14, 15, 0), S);
  EXPECT_NE(Text.find("14"), std::string::npos) << Text;
  EXPECT_NE(Text.find("15"), std::string::npos) << Text;
  EXPECT_NE(Text.find("2"), std::string::npos) << Text;
}
