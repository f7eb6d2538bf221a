#pragma once
// The machine's regional formats: the system locale's short date and long time formats, names of months and days and
// the AM/PM texts, as format settings for FormatDateTime (rtl/DateUtils.h). Nothing here throws.

#include "rtl/Format.h"

#include <string>
#include <string_view>

// The system locale's formats; the long time format leaves out the time zone.
TFormatSettings OsRegionalFormatSettings();

// A Qt date-time format ("d/M/yy", "HH:mm:ss t") as FormatDateTime specifiers ("d\"/\"m\"/\"yy", "hh\":\"nn\":\"ss");
// text that is no specifier is quoted, the time zone is dropped with the blanks before it.
std::string OsQtToDateTimeFormat(std::string_view QtFormat);
