#pragma once
// The machine's regional formats: the system locale's short date and long time formats, names of months and days and
// the AM/PM texts, as format settings for FormatDateTime (rtl/DateUtils.h). Nothing here throws.

#include "rtl/Format.h"

#include <string>
#include <string_view>

// The user's regional formats (the locale of the environment, through Qt's locale data, so no system locale needs to
// be installed); the long time format leaves out the time zone.
TFormatSettings OsRegionalFormatSettings();

// A Qt date-time format ("dd.MM.yy", "HH:mm:ss t") as FormatDateTime specifiers ("dd/mm/yy", "hh:nn:ss"): the first
// separator character (one of . / - : , _) receives Separator and stands as SeparatorMark ('/' for dates, ':' for
// times) wherever it occurs; other text that is no specifier is quoted; the time zone is dropped with the blanks
// before it. Separator is left as it is when the format has none.
std::string OsQtToDateTimeFormat(std::string_view QtFormat, char SeparatorMark, char& Separator);
