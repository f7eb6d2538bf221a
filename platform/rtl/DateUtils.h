#pragma once
// Dates and times as TDateTime: days since 30 Dec 1899, the fraction the time of day. For negative values the
// fraction counts in absolute value: -1.25 is 29 Dec 1899 06:00.
//
// Encoding invalid parts raises EConvertError "Invalid argument to date encode" / "Invalid argument to time encode";
// text that is no date raises EConvertError "'<text>' is not a valid date" (or "... date and time").
// Now() reads local time from the system clock unless a test installs its own clock with SetNowFunction.

#include "rtl/Format.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

using TDateTime = double;

bool IsLeapYear(int Year);
int DaysInMonth(int Year, int Month);
int DaysInMonth(TDateTime Value);

bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Value);
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Value);
TDateTime EncodeDate(int Year, int Month, int Day);
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec);

// The time of day is rounded to whole milliseconds; a value that rounds up to midnight belongs to the next day.
void DecodeDate(TDateTime Value, int& Year, int& Month, int& Day);
void DecodeTime(TDateTime Value, int& Hour, int& Min, int& Sec, int& MSec);
void DecodeDateTime(TDateTime Value, int& Year, int& Month, int& Day, int& Hour, int& Min, int& Sec, int& MSec);
// 1 is Sunday.
int DayOfWeek(TDateTime Value);

TDateTime DateOf(TDateTime Value);
TDateTime TimeOf(TDateTime Value);

TDateTime Now();
TDateTime Date();
TDateTime Time();
// Installs the clock behind Now, Date and Time; an empty function restores the system clock.
void SetNowFunction(std::function<TDateTime()> Clock);

// Specifiers: c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz t tt am/pm a/p ampm / : and
// literals in "..." or '...'. "m" right after an "h" specifier (literals between allowed) gives the minutes.
// Specifier letters may be in either case. An empty format gives the "c" form.
std::string FormatDateTime(std::string_view Fmt, TDateTime Value);
std::string FormatDateTime(std::string_view Fmt, TDateTime Value, const TFormatSettings& Settings);
std::string DateTimeToStr(TDateTime Value, const TFormatSettings& Settings = DefaultFormatSettings());
std::string DateToStr(TDateTime Value, const TFormatSettings& Settings = DefaultFormatSettings());
std::string TimeToStr(TDateTime Value, const TFormatSettings& Settings = DefaultFormatSettings());

// Date text in the order of the settings' ShortDateFormat (day, month and year, separated by DateSeparator), then
// an optional time "h:n[:s[.z]]" with TimeSeparator and an optional AM/PM; a time alone is also a date-time. Years of
// one or two digits fall in the window of TwoDigitYearCenturyWindow years before the current year.
bool TryStrToDateTime(std::string_view S, TDateTime& Value, const TFormatSettings& Settings = DefaultFormatSettings());
TDateTime StrToDateTime(std::string_view S, const TFormatSettings& Settings = DefaultFormatSettings());
bool TryStrToDate(std::string_view S, TDateTime& Value, const TFormatSettings& Settings = DefaultFormatSettings());
TDateTime StrToDate(std::string_view S, const TFormatSettings& Settings = DefaultFormatSettings());

// Seconds since 1 Jan 1970 (UTC values, no time zone applied).
int64_t DateTimeToUnix(TDateTime Value);
TDateTime UnixToDateTime(int64_t Seconds);
