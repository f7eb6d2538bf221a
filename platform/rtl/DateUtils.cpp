/*
 * Converts dates and times between calendar fields, text and a double that counts days from 30 Dec
 * 1899 with the time of day as its fraction. The fraction adds to the size of the number on both
 * sides of zero, so -1.25 is 06:00 on day -1; Split and Compose hold this rule for decoding and
 * encoding. Formatting decodes a value once and walks the pattern over the parts, while parsing
 * reads numbers and separators and leaves range checks to the TryEncode functions. Now reads a
 * replaceable clock behind a lock, and parsing uses it for missing or two-digit years.
 */
#include "DateUtils.h"

#include "Exceptions.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

namespace {

constexpr int64_t MSecsPerDay = 86400000;
constexpr int64_t DateDelta = 693594;   // 30 Dec 1899 counted from 1 Jan 0001 as day 1
constexpr double MinDateTime = -693593; // 1 Jan 0001
constexpr double MaxDateTime = 2958466; // 1 Jan 10000, excluded

const int MonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                              {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// The calendar day number (0 = 30 Dec 1899) and the milliseconds of the day.
void Split(TDateTime Value, int64_t& Day, int64_t& MSec)
{
  // The lower bound is a day below MinDateTime because times on the first day run downwards:
  // -693593.75 is 18:00 on 1 Jan 0001. Writing the test as a negation also rejects NaN, for which
  // both comparisons are false.
  if (!(Value > MinDateTime - 1 && Value < MaxDateTime))
    throw EConvertError("Invalid argument to date decode");
  const double Whole = std::trunc(Value);
  Day = static_cast<int64_t>(Whole);
  // The fraction of a negative value is negative, so its size is taken: -1.25 gives day -1 and
  // 21600000 ms. Rounding removes the small binary error of the division made when encoding.
  MSec = static_cast<int64_t>(std::nearbyint(std::fabs(Value - Whole) * static_cast<double>(MSecsPerDay)));
  // A fraction just short of 1 can round up to a full day; it becomes midnight of the next day
  // instead of 24:00.
  if (MSec >= MSecsPerDay) {
    MSec -= MSecsPerDay;
    ++Day;
  }
}

// Takes off blocks of 400, 100, 4 and 1 years in turn, then walks through the months of the year
// that is left.
void DayToDate(int64_t Day, int& Year, int& Month, int& Dd)
{
  int64_t T = Day + DateDelta - 1; // days since 1 Jan 0001
  if (T < 0)
    throw EConvertError("Invalid argument to date decode");
  constexpr int64_t D1 = 365, D4 = D1 * 4 + 1, D100 = D4 * 25 - 1, D400 = D100 * 4 + 1;
  int64_t Y = 1 + T / D400 * 400;
  T %= D400;
  int64_t I = T / D100;
  T %= D100;
  // The last day of a 400-year block is day 146096, and 146096 / 36524 is 4 although the block has
  // centuries 0 to 3. It is put back as the last day of century 3, which is how 31 Dec 2000 comes
  // out right.
  if (I == 4) {
    --I;
    T += D100;
  }
  Y += I * 100;
  Y += T / D4 * 4;
  T %= D4;
  I = T / D1;
  T %= D1;
  // The same correction for the 366th day of a leap year: 1460 / 365 is 4, but the day belongs to
  // year 3 of its block.
  if (I == 4) {
    --I;
    T += D1;
  }
  Y += I;
  Year = static_cast<int>(Y);
  const int* Days = MonthDays[IsLeapYear(Year) ? 1 : 0];
  int M = 0;
  // T is less than the length of the year, so the loop stops within the twelve months.
  while (T >= Days[M]) {
    T -= Days[M];
    ++M;
  }
  Month = M + 1;
  Dd = static_cast<int>(T) + 1;
}

// Guards the function held by Clock(), which Now copies and SetNowFunction replaces.
std::mutex ClockLock;
// A static inside the function is built on first use, so it is ready even for a call made during
// static initialisation.
std::function<TDateTime()>& Clock()
{
  static std::function<TDateTime()> F;
  return F;
}

TDateTime SystemNow()
{
  const auto Now = std::chrono::system_clock::now();
  const auto Ms = std::chrono::duration_cast<std::chrono::milliseconds>(Now.time_since_epoch()).count();
  const std::time_t Secs = static_cast<std::time_t>(Ms / 1000);
  std::tm Local{};
  // localtime_r fills the caller's own structure, so threads don't share a result buffer.
  localtime_r(&Secs, &Local);
  // tm counts years from 1900 and months from 0. A leap second of 60 is held at 59, because
  // EncodeTime would refuse it.
  return EncodeDateTime(Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday, Local.tm_hour, Local.tm_min,
                        Local.tm_sec < 60 ? Local.tm_sec : 59, static_cast<int>(Ms % 1000));
}

// ---- FormatDateTime ----

struct TParts
{
  int Year = 0, Month = 0, Day = 0, Hour = 0, Min = 0, Sec = 0, MSec = 0, DayOfWeek = 1;
};

// Digits is a minimum: 7 with two digits gives "07", while a longer number is written in full.
void AppendNumber(std::string& Out, int Value, int Digits)
{
  std::string S = std::to_string(Value);
  if (static_cast<int>(S.size()) < Digits)
    S.insert(0, static_cast<size_t>(Digits) - S.size(), '0');
  Out += S;
}

char Upper(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

// At must not lie beyond the end of S, since the unsigned subtraction would wrap. Case is ignored
// for ASCII letters only.
bool StartsWithText(std::string_view S, size_t At, std::string_view Prefix)
{
  if (S.size() - At < Prefix.size())
    return false;
  for (size_t I = 0; I < Prefix.size(); ++I)
    if (Upper(S[At + I]) != Upper(Prefix[I]))
      return false;
  return true;
}

// Whether an am/pm specifier follows before the next hour or am/pm letter.
bool TwelveHourAhead(std::string_view Fmt, size_t From)
{
  char Quote = 0;
  for (size_t I = From; I < Fmt.size(); ++I) {
    const char C = Fmt[I];
    // Quoted text is skipped, so an "a" or "h" inside it doesn't decide anything.
    if (Quote != 0) {
      if (C == Quote)
        Quote = 0;
    } else if (C == '"' || C == '\'') {
      Quote = C;
    } else if (C == 'A' || C == 'a') {
      return StartsWithText(Fmt, I, "am/pm") || StartsWithText(Fmt, I, "a/p") || StartsWithText(Fmt, I, "ampm");
    } else if (C == 'H' || C == 'h') {
      // Another hour ends the search, so in "hh hh am/pm" only the second hour uses the 12-hour
      // clock.
      return false;
    }
  }
  return false;
}

void AppendFormat(std::string& Out, std::string_view Fmt, const TParts& P, const TFormatSettings& S, int Depth)
{
  // The settings' formats may refer to each other or to themselves, such as a "c" within
  // ShortDateFormat. The depth limit ends that recursion, and deeper levels add nothing.
  if (Depth > 2)
    return;
  char LastToken = ' ';
  size_t I = 0;
  while (I < Fmt.size()) {
    const char C = Fmt[I];
    char Token = Upper(C);
    size_t Count = 1;
    if (Token >= 'A' && Token <= 'Z') {
      while (I + Count < Fmt.size() && Upper(Fmt[I + Count]) == Token)
        ++Count;
      // An "m" run right after the hour means minutes, as in "hh:mm". Separators don't change
      // LastToken, and since the run is then noted as N, a later "m" means the month again.
      if (Token == 'M' && LastToken == 'H')
        Token = 'N';
      LastToken = Token;
    }
    switch (Token) {
    case 'Y':
      if (Count <= 2)
        AppendNumber(Out, P.Year % 100, 2);
      else
        AppendNumber(Out, P.Year, 4);
      break;
    case 'M':
      if (Count <= 2)
        AppendNumber(Out, P.Month, static_cast<int>(Count));
      else
        Out += (Count == 3 ? S.ShortMonthNames : S.LongMonthNames)[static_cast<size_t>(P.Month - 1)];
      break;
    case 'D':
      if (Count <= 2)
        AppendNumber(Out, P.Day, static_cast<int>(Count));
      else if (Count <= 4)
        Out += (Count == 3 ? S.ShortDayNames : S.LongDayNames)[static_cast<size_t>(P.DayOfWeek - 1)];
      else
        AppendFormat(Out, Count == 5 ? S.ShortDateFormat : S.LongDateFormat, P, S, Depth + 1);
      break;
    case 'H': {
      int H = P.Hour;
      if (TwelveHourAhead(Fmt, I + Count)) {
        // On the 12-hour clock hour 0 and hour 12 both show as 12, and 13 shows as 1.
        H %= 12;
        if (H == 0)
          H = 12;
      }
      AppendNumber(Out, H, Count >= 2 ? 2 : 1);
      break;
    }
    case 'N':
      AppendNumber(Out, P.Min, Count >= 2 ? 2 : 1);
      break;
    case 'S':
      AppendNumber(Out, P.Sec, Count >= 2 ? 2 : 1);
      break;
    case 'Z':
      // Three letters pad to "007"; one or two give "7".
      AppendNumber(Out, P.MSec, Count >= 3 ? 3 : 1);
      break;
    case 'T':
      AppendFormat(Out, Count == 1 ? S.ShortTimeFormat : S.LongTimeFormat, P, S, Depth + 1);
      break;
    case 'C':
      AppendFormat(Out, S.ShortDateFormat, P, S, Depth + 1);
      // At exactly midnight the time is left out and the date stands alone.
      if (P.Hour != 0 || P.Min != 0 || P.Sec != 0 || P.MSec != 0) {
        Out += ' ';
        AppendFormat(Out, S.LongTimeFormat, P, S, Depth + 1);
      }
      break;
    case 'A':
      // The marker is copied from the pattern, so its case is kept: "AM/PM" gives "AM" and "am/pm"
      // gives "am". Count must be set because the run of equal letters covered the first letter
      // only.
      if (StartsWithText(Fmt, I, "am/pm")) {
        Out += P.Hour < 12 ? Fmt.substr(I, 2) : Fmt.substr(I + 3, 2);
        Count = 5;
      } else if (StartsWithText(Fmt, I, "a/p")) {
        Out += P.Hour < 12 ? Fmt[I] : Fmt[I + 2];
        Count = 3;
      } else if (StartsWithText(Fmt, I, "ampm")) {
        Out += P.Hour < 12 ? S.TimeAMString : S.TimePMString;
        Count = 4;
      } else {
        Out += Fmt.substr(I, Count);
      }
      break;
    case '/':
      Out += S.DateSeparator;
      break;
    case ':':
      Out += S.TimeSeparator;
      break;
    case '"':
    case '\'': {
      const size_t End = Fmt.find(C, I + 1);
      // Without a closing quote the rest of the pattern is literal text. Count then leads one past
      // the end, which simply ends the loop.
      const size_t Stop = End == std::string_view::npos ? Fmt.size() : End;
      Out += Fmt.substr(I + 1, Stop - I - 1);
      Count = Stop + 1 - I;
      break;
    }
    default:
      Out += Fmt.substr(I, Count);
      break;
    }
    I += Count;
  }
}

// ---- date text ----

enum TDateOrder : uint8_t
{
  doMDY,
  doDMY,
  doYMD
};

// The first d, m or y outside quotes decides the order in which numbers are read; a format with
// none of them counts as day first.
TDateOrder DateOrder(std::string_view Fmt)
{
  char Quote = 0;
  for (const char C : Fmt) {
    if (Quote != 0) {
      if (C == Quote)
        Quote = 0;
      continue;
    }
    if (C == '"' || C == '\'')
      Quote = C;
    switch (Upper(C)) {
    case 'D':
      return doDMY;
    case 'M':
      return doMDY;
    case 'Y':
      return doYMD;
    default:
      break;
    }
  }
  return doDMY;
}

// Reads a text from left to right, skipping blanks before each item. A failed read may already
// have moved the position, so a caller that wants another attempt starts a new scanner. It keeps a
// view, so the text must outlive it.
class TScanner
{
public:
  TScanner(std::string_view S) : FS(S) {} // NOLINT(google-explicit-constructor)

  void Blanks()
  {
    while (FPos < FS.size() && FS[FPos] == ' ')
      ++FPos;
  }
  bool AtEnd()
  {
    Blanks();
    return FPos >= FS.size();
  }
  bool Char(char C)
  {
    Blanks();
    if (FPos < FS.size() && FS[FPos] == C) {
      ++FPos;
      return true;
    }
    return false;
  }
  bool Text(std::string_view T)
  {
    Blanks();
    // An empty marker from the settings must not match, or any time would count as AM.
    if (T.empty() || !StartsWithText(FS, FPos, T))
      return false;
    FPos += T.size();
    return true;
  }
  bool Number(int& Value, int& Length)
  {
    Blanks();
    Value = 0;
    Length = 0;
    while (FPos < FS.size() && FS[FPos] >= '0' && FS[FPos] <= '9') {
      // Nine digits always fit in an int; a tenth makes the read fail before it can overflow.
      if (Length >= 9)
        return false;
      Value = Value * 10 + (FS[FPos] - '0');
      ++Length;
      ++FPos;
    }
    return Length > 0;
  }
  size_t Pos() const { return FPos; }
  void SetPos(size_t P) { FPos = P; }

private:
  std::string_view FS;
  size_t FPos = 0;
};

bool ScanDate(TScanner& Sc, TDateTime& Value, const TFormatSettings& S)
{
  int N1 = 0, N2 = 0, N3 = 0, L1 = 0, L2 = 0, L3 = 0;
  if (!Sc.Number(N1, L1) || !Sc.Char(S.DateSeparator) || !Sc.Number(N2, L2))
    return false;
  const bool HasThird = Sc.Char(S.DateSeparator);
  // A second separator demands a third number, so "1/2/" is refused.
  if (HasThird && !Sc.Number(N3, L3))
    return false;
  int Year = 0, Month = 0, Day = 0, YearLength = 4;
  int CurrentYear = 0, CurrentMonth = 0, CurrentDay = 0;
  DecodeDate(Now(), CurrentYear, CurrentMonth, CurrentDay);
  const TDateOrder Order = DateOrder(S.ShortDateFormat);
  // Two numbers are a day and a month in the current year. A year-first format reads them as month
  // and day.
  if (!HasThird) {
    Year = CurrentYear;
    if (Order == doMDY || Order == doYMD) {
      Month = N1;
      Day = N2;
    } else {
      Day = N1;
      Month = N2;
    }
  } else if (Order == doMDY) {
    Month = N1, Day = N2, Year = N3, YearLength = L3;
  } else if (Order == doDMY) {
    Day = N1, Month = N2, Year = N3, YearLength = L3;
  } else {
    Year = N1, Month = N2, Day = N3, YearLength = L1;
  }
  // The digit count matters: "50" is completed to a full year, while "0050" stays year 50.
  if (Year <= 99 && YearLength <= 2) {
    // With a window of 50 in 2024 the base is 1974. Then 80 becomes 1980, while 30 first becomes
    // 1930, lies below the base and moves to 2030. A window of 0 keeps the current century.
    const int CenturyBase = CurrentYear - S.TwoDigitYearCenturyWindow;
    Year += CenturyBase / 100 * 100;
    if (S.TwoDigitYearCenturyWindow > 0 && Year < CenturyBase)
      Year += 100;
  }
  return TryEncodeDate(Year, Month, Day, Value);
}

bool ScanTime(TScanner& Sc, TDateTime& Value, const TFormatSettings& S)
{
  int Hour = 0, Min = 0, Sec = 0, MSec = 0, L = 0;
  if (!Sc.Number(Hour, L) || !Sc.Char(S.TimeSeparator) || !Sc.Number(Min, L))
    return false;
  if (Sc.Char(S.TimeSeparator)) {
    if (!Sc.Number(Sec, L))
      return false;
    if (Sc.Char(S.DecimalSeparator) && !Sc.Number(MSec, L))
      return false;
  }
  int Half = -1; // 0 AM, 1 PM
  // The settings' own markers are tried first, and plain "AM" and "PM" are accepted besides them.
  if (Sc.Text(S.TimeAMString) || Sc.Text("AM"))
    Half = 0;
  else if (Sc.Text(S.TimePMString) || Sc.Text("PM"))
    Half = 1;
  if (Half >= 0) {
    // With a marker the hour must be 1 to 12. The next step turns 12 AM into 0, 12 PM into 12 and
    // 3 PM into 15.
    if (Hour == 0 || Hour > 12)
      return false;
    Hour = Hour % 12 + Half * 12;
  }
  return TryEncodeTime(Hour, Min, Sec, MSec, Value);
}

// Before day 0 the time is subtracted, the counterpart of Split: day -1 at 06:00 is -1 - 0.25 =
// -1.25.
TDateTime Compose(TDateTime Date, TDateTime Time) { return Date < 0 ? Date - Time : Date + Time; }

} // namespace

bool IsLeapYear(int Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

// An impossible month gives 0 rather than an exception.
int DaysInMonth(int Year, int Month)
{
  if (Month < 1 || Month > 12)
    return 0;
  return MonthDays[IsLeapYear(Year) ? 1 : 0][Month - 1];
}

int DaysInMonth(TDateTime Value)
{
  int Y = 0, M = 0, D = 0;
  DecodeDate(Value, Y, M, D);
  return DaysInMonth(Y, M);
}

// Leaves Value untouched when the date doesn't exist, such as 29 Feb 1900.
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Value)
{
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInMonth(Year, Month))
    return false;
  const int* Days = MonthDays[IsLeapYear(Year) ? 1 : 0];
  int64_t DayOfYear = Day;
  for (int I = 0; I < Month - 1; ++I)
    DayOfYear += Days[I];
  const int64_t Y = Year - 1;
  // Days of the full years before, plus the day within the year. For 1 Jan 1900 that is 693135 +
  // 474 - 18 + 4 + 1 = 693596, and less 693594 it gives day 2.
  Value = static_cast<TDateTime>(Y * 365 + Y / 4 - Y / 100 + Y / 400 + DayOfYear - DateDelta);
  return true;
}

bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Value)
{
  if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 || MSec > 999)
    return false;
  // The largest count, 86399999, fits in an int, so the sum is exact before the division. Noon
  // gives 43200000 / 86400000 = 0.5.
  Value = static_cast<double>(((Hour * 60 + Min) * 60 + Sec) * 1000 + MSec) / static_cast<double>(MSecsPerDay);
  return true;
}

TDateTime EncodeDate(int Year, int Month, int Day)
{
  TDateTime V = 0;
  if (!TryEncodeDate(Year, Month, Day, V))
    throw EConvertError("Invalid argument to date encode");
  return V;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec)
{
  TDateTime V = 0;
  if (!TryEncodeTime(Hour, Min, Sec, MSec, V))
    throw EConvertError("Invalid argument to time encode");
  return V;
}

TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec)
{
  return Compose(EncodeDate(Year, Month, Day), EncodeTime(Hour, Min, Sec, MSec));
}

void DecodeDate(TDateTime Value, int& Year, int& Month, int& Day)
{
  int64_t D = 0, Ms = 0;
  Split(Value, D, Ms);
  DayToDate(D, Year, Month, Day);
}

void DecodeTime(TDateTime Value, int& Hour, int& Min, int& Sec, int& MSec)
{
  int64_t D = 0, Ms = 0;
  Split(Value, D, Ms);
  Hour = static_cast<int>(Ms / 3600000);
  Min = static_cast<int>(Ms / 60000 % 60);
  Sec = static_cast<int>(Ms / 1000 % 60);
  MSec = static_cast<int>(Ms % 1000);
}

void DecodeDateTime(TDateTime Value, int& Year, int& Month, int& Day, int& Hour, int& Min, int& Sec, int& MSec)
{
  DecodeDate(Value, Year, Month, Day);
  DecodeTime(Value, Hour, Min, Sec, MSec);
}

// Returns 1 for Sunday to 7 for Saturday; day 0 gives (0 + 6) % 7 + 1 = 7. The second remainder is
// needed for days before 1899, where C++ yields a negative one: day -8 gives -2, then 5, so 6 for
// Friday.
int DayOfWeek(TDateTime Value)
{
  int64_t D = 0, Ms = 0;
  Split(Value, D, Ms);
  // 30 Dec 1899 was a Saturday (7)
  const int64_t W = ((D + 6) % 7 + 7) % 7; // 0 = Sunday
  return static_cast<int>(W) + 1;
}

// Goes through decoding instead of cutting off the fraction, so a value that rounds up to midnight
// gets the same date here as from DecodeDate.
TDateTime DateOf(TDateTime Value)
{
  int Y = 0, M = 0, D = 0;
  DecodeDate(Value, Y, M, D);
  return EncodeDate(Y, M, D);
}

// The result is never negative and is rounded to whole milliseconds: -1.25 gives 0.25.
TDateTime TimeOf(TDateTime Value)
{
  int H = 0, N = 0, S = 0, Ms = 0;
  DecodeTime(Value, H, N, S, Ms);
  return EncodeTime(H, N, S, Ms);
}

TDateTime Now()
{
  std::function<TDateTime()> F;
  {
    const std::lock_guard<std::mutex> Guard(ClockLock);
    // The function is copied under the lock and called after its release. A clock function that
    // itself calls Now or SetNowFunction would otherwise lock the mutex twice.
    F = Clock();
  }
  return F ? F() : SystemNow();
}

TDateTime Date() { return DateOf(Now()); }
// Date and Time each read the clock anew, so a pair of calls can fall on either side of midnight.
// Split a single Now() where both must match.
TDateTime Time() { return TimeOf(Now()); }

// An empty function brings back the system clock.
void SetNowFunction(std::function<TDateTime()> F)
{
  const std::lock_guard<std::mutex> Guard(ClockLock);
  Clock() = std::move(F);
}

std::string FormatDateTime(std::string_view Fmt, TDateTime Value)
{
  return FormatDateTime(Fmt, Value, DefaultFormatSettings());
}

std::string FormatDateTime(std::string_view Fmt, TDateTime Value, const TFormatSettings& Settings)
{
  TParts P;
  DecodeDateTime(Value, P.Year, P.Month, P.Day, P.Hour, P.Min, P.Sec, P.MSec);
  P.DayOfWeek = DayOfWeek(Value);
  std::string Out;
  // An empty pattern is treated as "c", the date with the time unless it is midnight.
  AppendFormat(Out, Fmt.empty() ? std::string_view("c") : Fmt, P, Settings, 0);
  return Out;
}

std::string DateTimeToStr(TDateTime Value, const TFormatSettings& Settings)
{
  return FormatDateTime("c", Value, Settings);
}

std::string DateToStr(TDateTime Value, const TFormatSettings& Settings)
{
  return FormatDateTime(Settings.ShortDateFormat, Value, Settings);
}

std::string TimeToStr(TDateTime Value, const TFormatSettings& Settings)
{
  return FormatDateTime(Settings.LongTimeFormat, Value, Settings);
}

bool TryStrToDate(std::string_view S, TDateTime& Value, const TFormatSettings& Settings)
{
  TScanner Sc(S);
  TDateTime D = 0;
  // Text left over after the date makes the whole string invalid, and Value is then not touched.
  if (!ScanDate(Sc, D, Settings) || !Sc.AtEnd())
    return false;
  Value = D;
  return true;
}

bool TryStrToDateTime(std::string_view S, TDateTime& Value, const TFormatSettings& Settings)
{
  TScanner Sc(S);
  TDateTime D = 0;
  TDateTime T = 0;
  // Accepts a date alone or a date followed by a time, each reaching the end of the text.
  if (ScanDate(Sc, D, Settings) && (Sc.AtEnd() || (ScanTime(Sc, T, Settings) && Sc.AtEnd()))) {
    Value = Compose(D, T);
    return true;
  }
  // The first scanner may have consumed digits, so the attempt to read a time alone begins again
  // with a new one. Its result is a plain fraction, which means day 0.
  TScanner TimeOnly(S);
  if (ScanTime(TimeOnly, T, Settings) && TimeOnly.AtEnd()) {
    Value = T;
    return true;
  }
  return false;
}

TDateTime StrToDate(std::string_view S, const TFormatSettings& Settings)
{
  TDateTime V = 0;
  if (!TryStrToDate(S, V, Settings))
    throw EConvertError("'" + std::string(S) + "' is not a valid date");
  return V;
}

TDateTime StrToDateTime(std::string_view S, const TFormatSettings& Settings)
{
  TDateTime V = 0;
  if (!TryStrToDateTime(S, V, Settings))
    throw EConvertError("'" + std::string(S) + "' is not a valid date and time");
  return V;
}

// 25569 is the day number of 1 Jan 1970. The result is rounded to the nearest second, and no time
// zone is applied, so a local time is counted as it stands.
int64_t DateTimeToUnix(TDateTime Value) { return static_cast<int64_t>(std::nearbyint((Value - 25569.0) * 86400.0)); }

// The reverse step, again without a time zone: 86400 seconds give 25570, which is 2 Jan 1970.
TDateTime UnixToDateTime(int64_t Seconds) { return static_cast<double>(Seconds) / 86400.0 + 25569.0; }
