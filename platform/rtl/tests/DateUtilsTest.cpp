/*
 * Pins down how dates map to day counts, how they are split, formatted and parsed, and how the
 * clock is replaced. Most tests run a table of cases through one function and print the failing
 * input, so a new rule usually needs one new row. Values are doubles: whole days from 30 December
 * 1899 plus the time as a fraction of a day. The clock is state shared by the process, so a test
 * that sets it also clears it at its end.
 */
#include "rtl/DateUtils.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

struct TDateCase
{
  int Year, Month, Day;
  double Value;
};

TEST(DateUtils, EncodeDecodeDateTable)
{
  // Day 0 is 30 December 1899 and earlier dates are negative. 1900 has no 29 February: 1 January
  // is 2, 1 February is 33, and 28 days later 1 March is 61.
  const std::vector<TDateCase> Cases = {
      {1899, 12, 30, 0},  {1899, 12, 31, 1},       {1899, 12, 29, -1},   {1900, 1, 1, 2},
      {1900, 3, 1, 61},   {2000, 2, 29, 36585},    {2024, 2, 29, 45351}, {2024, 3, 1, 45352},
      {1, 1, 1, -693593}, {9999, 12, 31, 2958465}, {1800, 1, 1, -36522},
  };
  for (const TDateCase& C : Cases) {
    EXPECT_EQ(EncodeDate(C.Year, C.Month, C.Day), C.Value) << C.Year << "-" << C.Month << "-" << C.Day;
    int Y = 0, M = 0, D = 0;
    DecodeDate(C.Value, Y, M, D);
    // Packs the three parts into one number, 2024-02-29 as 20240229, so a single comparison covers
    // them all.
    EXPECT_EQ(Y * 10000 + M * 100 + D, C.Year * 10000 + C.Month * 100 + C.Day) << C.Value;
  }
}

TEST(DateUtils, InvalidDatesAndTimes)
{
  // Only the return value matters here. 1900 is refused and 2000 accepted because a century year
  // is a leap year only when 400 divides it.
  TDateTime V = 0;
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29, V));
  EXPECT_FALSE(TryEncodeDate(1900, 2, 29, V));
  EXPECT_TRUE(TryEncodeDate(2000, 2, 29, V));
  EXPECT_FALSE(TryEncodeDate(0, 1, 1, V));
  EXPECT_FALSE(TryEncodeDate(2024, 13, 1, V));
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, V));
  EXPECT_FALSE(TryEncodeTime(0, 60, 0, 0, V));
  EXPECT_FALSE(TryEncodeTime(0, 0, 0, 1000, V));
  // The raising form refuses the same date that the Try form above answers with false.
  try {
    EncodeDate(2023, 2, 29);
    FAIL();
  } catch (EConvertError& E) {
    EXPECT_EQ(E.Message(), "Invalid argument to date encode");
  }
  EXPECT_THROW(EncodeTime(25, 0, 0, 0), EConvertError);
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(2100));
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2023, 2), 28);
  EXPECT_EQ(DaysInMonth(EncodeDate(2024, 4, 10)), 30);
}

TEST(DateUtils, NegativeValuesCountTheFractionForward)
{
  // -1.25 is 29 Dec 1899 06:00
  int Y = 0, M = 0, D = 0, H = 0, N = 0, S = 0, Ms = 0;
  DecodeDateTime(-1.25, Y, M, D, H, N, S, Ms);
  EXPECT_EQ(std::vector<int>({Y, M, D, H, N, S, Ms}), std::vector<int>({1899, 12, 29, 6, 0, 0, 0}));
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
  // The time moves a negative value away from zero: 1 January 1800 is -36522 and 18:00 is 0.75,
  // giving -36522.75 and not -36521.25.
  EXPECT_EQ(EncodeDateTime(1800, 1, 1, 18, 0, 0, 0), -36522.75);
  // DateOf cuts toward zero, so the day is -1 where rounding down would give -2. TimeOf returns
  // the fraction without its sign.
  EXPECT_EQ(DateOf(-1.25), -1.0);
  EXPECT_EQ(TimeOf(-1.25), 0.25);
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", -36522.75), "1800-01-01 18:00");
}

TEST(DateUtils, TimeRoundsToMillisecondsAndCarries)
{
  const TDateTime V = EncodeDateTime(2024, 3, 5, 7, 8, 9, 123);
  int H = 0, N = 0, S = 0, Ms = 0;
  DecodeTime(V, H, N, S, Ms);
  EXPECT_EQ(std::vector<int>({H, N, S, Ms}), std::vector<int>({7, 8, 9, 123}));
  // a hair before midnight rounds to the next day, never to 24:00
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss.zzz", EncodeDate(2024, 2, 29) + 0.9999999999),
            "01/03/2024 00:00:00.000");
  // Days of the week count from Sunday as 1, so Tuesday is 3 and Saturday is 7.
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 5)), 3); // Tuesday
  EXPECT_EQ(DayOfWeek(0), 7);                      // Saturday
}

TEST(DateUtils, FormatDateTimeTable)
{
  // Month 3 and minute 8 differ, so a row shows which of the two an "mm" was taken for.
  const TDateTime V = EncodeDateTime(2024, 3, 5, 7, 8, 9, 45);
  const TDateTime Pm = EncodeDateTime(2024, 12, 25, 15, 4, 5, 0);
  struct TCase
  {
    const char* Fmt;
    TDateTime Value;
    const char* Expected;
  };
  // "mm" means minutes after an hour field, even with quoted text between them, and the month
  // elsewhere: "mm hh mm" gives "03 07 08". "c" leaves the time out when it is zero, and an empty
  // format gives the same text as "c" for V. Half past midnight is 12 AM on the twelve-hour clock.
  const std::vector<TCase> Cases = {
      {"dd/mm/yyyy hh:nn:ss", V, "05/03/2024 07:08:09"},
      {"DD\"/\"MM\"/\"YYYY HH\":\"MM\":\"SS", V, "05/03/2024 07:08:09"},
      {"d/m/yy h:n:s", V, "5/3/24 7:8:9"},
      {"hh:mm", V, "07:08"},
      {"mm hh mm", V, "03 07 08"},
      {"ddd dddd mmm mmmm", V, "Tue Tuesday Mar March"},
      {"z zzz", V, "45 045"},
      {"h:nn am/pm", Pm, "3:04 pm"},
      {"hh:nn AM/PM", V, "07:08 AM"},
      {"h a/p", Pm, "3 p"},
      {"h ampm", EncodeTime(0, 30, 0, 0), "12 AM"},
      {"'Date:' yyyy 'y'", V, "Date: 2024 y"},
      {"yyyy", EncodeDate(987, 6, 1), "0987"},
      {"c", V, "05/03/2024 07:08:09"},
      {"c", EncodeDate(2024, 3, 5), "05/03/2024"},
      {"ddddd", V, "05/03/2024"},
      {"dddddd", V, "Tuesday, 5 March 2024"},
      {"t|tt", V, "07:08|07:08:09"},
      {"", V, "05/03/2024 07:08:09"},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(FormatDateTime(C.Fmt, C.Value), C.Expected) << C.Fmt;
}

TEST(DateUtils, QuotedFormatIsIndependentOfTheCLocale)
{
  const char* Saved = std::setlocale(LC_ALL, nullptr);
  // The pointer from setlocale may be overwritten by the next call, so the name is copied before
  // the locale changes.
  const std::string Restore = Saved != nullptr ? Saved : "C";
  std::setlocale(LC_ALL, "de_DE.UTF-8"); // may be missing; the result must not depend on it
  const TDateTime V = EncodeDateTime(2024, 3, 5, 7, 8, 9, 0);
  TFormatSettings S;
  // Both separators differ from the quoted ones, so the two formats below must give different text
  // for the same value.
  S.DateSeparator = '.'; // the quoted separators win over the settings
  S.TimeSeparator = '-';
  EXPECT_EQ(FormatDateTime("DD\"/\"MM\"/\"YYYY HH\":\"MM\":\"SS", V, S), "05/03/2024 07:08:09");
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", V, S), "05.03.2024 07-08");
  std::setlocale(LC_ALL, Restore.c_str());
}

TEST(DateUtils, StrToDateTime)
{
  // A fixed clock keeps the row "05/03" stable: it has no year, and 2024 comes from this clock.
  SetNowFunction([] { return EncodeDateTime(2024, 6, 1, 12, 0, 0, 0); });
  struct TCase
  {
    const char* Text;
    bool Ok;
    TDateTime Value;
  };
  const std::vector<TCase> Cases = {
      {"05/03/2024", true, EncodeDate(2024, 3, 5)},
      {" 5/3/2024 ", true, EncodeDate(2024, 3, 5)},
      {"05/03/2024 07:08:09", true, EncodeDateTime(2024, 3, 5, 7, 8, 9, 0)},
      {"05/03/2024 07:08", true, EncodeDateTime(2024, 3, 5, 7, 8, 0, 0)},
      {"05/03/2024 07:08:09.250", true, EncodeDateTime(2024, 3, 5, 7, 8, 9, 250)},
      {"05/03/2024 3:15 PM", true, EncodeDateTime(2024, 3, 5, 15, 15, 0, 0)},
      {"05/03/24", true, EncodeDate(2024, 3, 5)},
      {"05/03/80", true, EncodeDate(1980, 3, 5)},
      {"05/03", true, EncodeDate(2024, 3, 5)},
      {"29/02/2024", true, EncodeDate(2024, 2, 29)},
      {"29/12/1899 06:00", true, -1.25},
      {"07:08", true, EncodeTime(7, 8, 0, 0)},
      {"29/02/2023", false, 0},
      {"05-03-2024", false, 0},
      {"05/03/2024 25:00", false, 0},
      {"05/03/2024 x", false, 0},
      {"", false, 0},
  };
  for (const TCase& C : Cases) {
    // The value is compared only when parsing should succeed, so the table makes no promise about
    // V after a failure.
    TDateTime V = -99;
    EXPECT_EQ(TryStrToDateTime(C.Text, V), C.Ok) << '"' << C.Text << '"';
    if (C.Ok) {
      EXPECT_EQ(V, C.Value) << C.Text;
    }
  }
  // ShortDateFormat decides the order of the parts: "03/05/2024" is 5 March here, while the
  // default settings read the day first.
  TFormatSettings Us;
  Us.ShortDateFormat = "mm/dd/yyyy";
  EXPECT_EQ(StrToDate("03/05/2024", Us), EncodeDate(2024, 3, 5));
  TFormatSettings Iso;
  Iso.ShortDateFormat = "yyyy-mm-dd";
  Iso.DateSeparator = '-';
  EXPECT_EQ(StrToDateTime("2024-03-05 07:08", Iso), EncodeDateTime(2024, 3, 5, 7, 8, 0, 0));
  TFormatSettings Fixed;
  // Quoted separators in the format must be accepted when parsing too, as they are when
  // formatting.
  Fixed.ShortDateFormat = "DD\"/\"MM\"/\"YYYY";
  EXPECT_EQ(StrToDate("05/03/2024", Fixed), EncodeDate(2024, 3, 5));
  // StrToDate refuses text with a time instead of dropping the time, and its message differs from
  // that of StrToDateTime.
  try {
    StrToDate("05/03/2024 07:08");
    FAIL();
  } catch (EConvertError& E) {
    EXPECT_EQ(E.Message(), "'05/03/2024 07:08' is not a valid date");
  }
  try {
    StrToDateTime("soon");
    FAIL();
  } catch (EConvertError& E) {
    EXPECT_EQ(E.Message(), "'soon' is not a valid date and time");
  }
  // Removes the fixed clock, which would otherwise stay in force for later tests in this process.
  SetNowFunction(nullptr);
}

TEST(DateUtils, InjectableClock)
{
  SetNowFunction([] { return EncodeDateTime(2024, 3, 5, 7, 8, 9, 0); });
  EXPECT_EQ(Now(), EncodeDateTime(2024, 3, 5, 7, 8, 9, 0));
  // Date and Time are the whole and fractional parts of the same injected moment.
  EXPECT_EQ(Date(), EncodeDate(2024, 3, 5));
  EXPECT_EQ(Time(), EncodeTime(7, 8, 9, 0));
  SetNowFunction({});
  // With an empty function the real clock is back, so only a lower bound can be tested.
  EXPECT_GT(Now(), EncodeDate(2024, 1, 1));
}

TEST(DateUtils, UnixSeconds)
{
  EXPECT_EQ(DateTimeToUnix(EncodeDate(1970, 1, 1)), 0);
  // No time zone is applied: 19787 days since 1970 times 86400, plus 25689 seconds for 07:08:09,
  // is 1709622489.
  EXPECT_EQ(DateTimeToUnix(EncodeDateTime(2024, 3, 5, 7, 8, 9, 0)), 1709622489);
  EXPECT_EQ(UnixToDateTime(86400), EncodeDate(1970, 1, 2));
}

} // namespace
