/*
 * Translates the locale's strftime patterns into format specifiers by scanning each pattern once,
 * collecting literal text until a field or separator forces it out. LocaleFormatSettings starts
 * from the defaults of TFormatSettings and replaces a format or name only when the locale supplies
 * a usable one. Date and time patterns go through the same converter with different separator
 * marks, and the locale handle is released when the settings are done.
 */
#include "LocaleFormats.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <locale.h>

namespace {

// Bytes of multi-byte UTF-8 characters do not count as letters here, so they alone do not cause
// quoting.
bool IsAsciiLetter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }

// Punctuation that can separate the fields of a date or time.
bool IsSeparatorCandidate(char C) { return C == '.' || C == '/' || C == '-' || C == ':' || C == ',' || C == '_'; }

// Good for one Convert call: the output and the separator found are not reset between calls.
class TStrftimeConverter
{
public:
  TStrftimeConverter(char Mark, char& Separator, std::string_view AmPm)
      : FMark(Mark), FSeparator(Separator), FAmPm(AmPm)
  {
  }

  std::string Convert(std::string_view Pattern)
  {
    Run(Pattern, 0);
    // Blanks left behind by a dropped field at the end.
    while (!FLiteral.empty() && FLiteral.back() == ' ')
      FLiteral.pop_back();
    FlushLiteral();
    return FOut;
  }

private:
  void Run(std::string_view P, int Depth)
  {
    // Composite conversions such as %r run their own pattern one level deeper. The limit ends the
    // recursion when the AM/PM pattern itself contains %r.
    if (Depth > 2)
      return;
    for (size_t I = 0; I < P.size(); ++I) {
      if (P[I] != '%') {
        Literal(P[I]);
        continue;
      }
      bool NoPad = false;
      ++I;
      // Of the flags only '-' matters, as it selects the unpadded specifier: "%-d" gives "d" and
      // "%d" gives "dd". Widths and the E and O modifiers are skipped.
      while (I < P.size() && std::strchr("-_0^#", P[I]) != nullptr) {
        NoPad = NoPad || P[I] == '-';
        ++I;
      }
      while (I < P.size() && P[I] >= '0' && P[I] <= '9')
        ++I;
      if (I < P.size() && (P[I] == 'E' || P[I] == 'O'))
        ++I;
      if (I >= P.size())
        return;
      Conversion(P[I], NoPad, Depth);
    }
  }

  void Conversion(char C, bool NoPad, int Depth)
  {
    switch (C) {
    case 'd':
      Field(NoPad ? "d" : "dd");
      break;
    case 'e':
      Field("d");
      break;
    case 'm':
      Field(NoPad ? "m" : "mm");
      break;
    case 'Y':
    case 'G':
      Field("yyyy");
      break;
    case 'y':
    case 'g':
      Field("yy");
      break;
    case 'b':
    case 'h':
      Field("mmm");
      break;
    case 'B':
      Field("mmmm");
      break;
    case 'a':
      Field("ddd");
      break;
    case 'A':
      Field("dddd");
      break;
    // The 12-hour and 24-hour fields give the same specifier; only the "ampm" from %p tells them
    // apart in the result.
    case 'H':
    case 'I':
      Field(NoPad ? "h" : "hh");
      break;
    case 'k':
    case 'l':
      Field("h");
      break;
    // Minutes are "nn" because "mm" already stands for the month.
    case 'M':
      Field("nn");
      break;
    case 'S':
      Field("ss");
      break;
    case 'p':
    case 'P':
      Field("ampm");
      break;
    case 'D':
      Run("%m/%d/%y", Depth + 1);
      break;
    case 'F':
      Run("%Y-%m-%d", Depth + 1);
      break;
    case 'T':
      Run("%H:%M:%S", Depth + 1);
      break;
    case 'R':
      Run("%H:%M", Depth + 1);
      break;
    case 'r':
      Run(FAmPm, Depth + 1);
      break;
    case 'n':
    case 't':
      Literal(' ');
      break;
    case '%':
      Literal('%');
      break;
    default: // time zones, week and day numbers and the like have no place in these formats
      break;
    }
  }

  void Field(const char* Spec)
  {
    // Pending text must go out before the field, or it would end up behind it.
    FlushLiteral();
    FOut += Spec;
  }

  void Literal(char C)
  {
    // The first candidate fixes the separator for the whole pattern, and later candidates of
    // another kind stay literal. With the mark '/', "%d.%m.%Y %H:%M" gives dd/mm/yyyy hh":"nn and
    // the separator '.'.
    if (!FSeparatorFound && IsSeparatorCandidate(C)) {
      FSeparator = C;
      FSeparatorFound = true;
    }
    if (FSeparatorFound && C == FSeparator) {
      FlushLiteral();
      FOut += FMark;
      return;
    }
    FLiteral += C;
  }

  // Literal text goes into quotes when it holds a character that would be read as a specifier.
  void FlushLiteral()
  {
    if (FLiteral.empty())
      return;
    bool NeedsQuotes = false;
    for (const char C : FLiteral)
      NeedsQuotes = NeedsQuotes || IsAsciiLetter(C) || C == '/' || C == ':' || C == '"' || C == '\'';
    if (!NeedsQuotes) {
      FOut += FLiteral;
    } else {
      // Text holding a double quote is wrapped in single quotes, and single quotes inside it are
      // then dropped, as they would end the quoted part early.
      const char Quote = FLiteral.find('"') == std::string::npos ? '"' : '\'';
      FOut += Quote;
      for (const char C : FLiteral)
        if (C != Quote)
          FOut += C;
      FOut += Quote;
    }
    FLiteral.clear();
  }

  char FMark;
  // Refers to the caller's variable, which keeps its value as the default when no separator turns
  // up.
  char& FSeparator;
  std::string_view FAmPm;
  bool FSeparatorFound = false;
  std::string FOut;
  std::string FLiteral;
};

// Owns the locale handle, hence no copying: two owners would free it twice. The process-wide
// locale is not touched.
class TLocale
{
public:
  TLocale()
  {
    const int Mask = LC_TIME_MASK | LC_NUMERIC_MASK;
    FLocale = newlocale(Mask, "", static_cast<locale_t>(nullptr));
    if (FLocale == static_cast<locale_t>(nullptr))
      FLocale = newlocale(Mask, "C", static_cast<locale_t>(nullptr));
  }
  ~TLocale()
  {
    if (FLocale != static_cast<locale_t>(nullptr))
      freelocale(FLocale);
  }
  TLocale(const TLocale&) = delete;
  TLocale& operator=(const TLocale&) = delete;

  bool Valid() const { return FLocale != static_cast<locale_t>(nullptr); }
  std::string Info(nl_item Item) const
  {
    // Copied at once, because the returned text belongs to the locale and must not be used after
    // freelocale.
    const char* P = nl_langinfo_l(Item, FLocale);
    return P != nullptr ? std::string(P) : std::string();
  }

private:
  locale_t FLocale;
};

// An empty name leaves the default in place.
void TakeName(std::string& Target, std::string Value)
{
  if (!Value.empty())
    Target = std::move(Value);
}

} // namespace

std::string FormatFromStrftime(std::string_view Pattern, char SeparatorMark, char& Separator,
                               std::string_view AmPmPattern)
{
  return TStrftimeConverter(SeparatorMark, Separator, AmPmPattern).Convert(Pattern);
}

TFormatSettings LocaleFormatSettings()
{
  TFormatSettings S;
  const TLocale Loc;
  if (!Loc.Valid())
    return S;

  // The converter writes to a local copy, so the format and its separator are replaced together or
  // not at all.
  char DateSeparator = S.DateSeparator;
  const std::string DateFormat = FormatFromStrftime(Loc.Info(D_FMT), '/', DateSeparator);
  if (!DateFormat.empty()) {
    S.ShortDateFormat = DateFormat;
    S.DateSeparator = DateSeparator;
  }
  std::string AmPm = Loc.Info(T_FMT_AMPM);
  // Locales with a 24-hour clock often leave this pattern empty; without the fallback a %r in the
  // time pattern would expand to nothing.
  if (AmPm.empty())
    AmPm = "%I:%M:%S %p";
  char TimeSeparator = S.TimeSeparator;
  const std::string TimeFormat = FormatFromStrftime(Loc.Info(T_FMT), ':', TimeSeparator, AmPm);
  if (!TimeFormat.empty()) {
    S.LongTimeFormat = TimeFormat;
    S.TimeSeparator = TimeSeparator;
    S.ShortTimeFormat = TimeFormat;
    // The mark is ':' whatever the locale's separator, so one search fits all: "hh:nn:ss ampm"
    // becomes "hh:nn ampm". A format without ":ss" keeps its full form.
    if (const size_t Seconds = S.ShortTimeFormat.find(":ss"); Seconds != std::string::npos)
      S.ShortTimeFormat.erase(Seconds, 3);
  }

  // Names are taken only from locales whose texts are UTF-8 (or plain ASCII).
  const std::string Codeset = Loc.Info(CODESET);
  if (Codeset == "UTF-8" || Codeset == "ANSI_X3.4-1968") {
    S.TimeAMString = Loc.Info(AM_STR);
    S.TimePMString = Loc.Info(PM_STR);
    static const nl_item Months[12] = {MON_1, MON_2, MON_3, MON_4,  MON_5,  MON_6,
                                       MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
    static const nl_item ShortMonths[12] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                            ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
    // DAY_1 is Sunday, so index 0 of the day names is Sunday.
    static const nl_item Days[7] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
    static const nl_item ShortDays[7] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7};
    for (size_t I = 0; I < 12; ++I) {
      TakeName(S.LongMonthNames[I], Loc.Info(Months[I]));
      TakeName(S.ShortMonthNames[I], Loc.Info(ShortMonths[I]));
    }
    for (size_t I = 0; I < 7; ++I) {
      TakeName(S.LongDayNames[I], Loc.Info(Days[I]));
      TakeName(S.ShortDayNames[I], Loc.Info(ShortDays[I]));
    }
  }

  const std::string Radix = Loc.Info(RADIXCHAR);
  // Only a one-byte separator fits the field. A no-break space, which takes several bytes in
  // UTF-8, leaves the default.
  if (Radix.size() == 1)
    S.DecimalSeparator = Radix[0];
  const std::string Thousands = Loc.Info(THOUSEP);
  if (Thousands.size() == 1)
    S.ThousandSeparator = Thousands[0];
  return S;
}
