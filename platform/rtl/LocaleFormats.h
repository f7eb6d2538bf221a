#pragma once
// The user's locale as format settings: what the C library's locale of the environment (LC_ALL, else LC_TIME or
// LC_NUMERIC, else LANG) says about dates, times and numbers, as a TFormatSettings for FormatDateTime and friends.
//
// The date and time patterns of the locale (strftime form) become our specifiers: the first separator character of a
// pattern (one of . / - : , _) becomes DateSeparator (TimeSeparator) and stands as "/" (":") in the format wherever it
// occurs, other literal text is quoted where needed, time-zone and week fields are dropped. A locale that is not
// installed falls back to the "C" locale. Nothing here raises.

#include "rtl/Format.h"

#include <string>
#include <string_view>

// The settings of the user's locale, read anew on every call.
TFormatSettings LocaleFormatSettings();

// A strftime pattern as a format of our specifiers. SeparatorMark is '/' for dates and ':' for times; Separator
// receives the locale's separator (unchanged when the pattern has none). "%r" expands to AmPmPattern.
std::string FormatFromStrftime(std::string_view Pattern, char SeparatorMark, char& Separator,
                               std::string_view AmPmPattern = "%I:%M:%S %p");
