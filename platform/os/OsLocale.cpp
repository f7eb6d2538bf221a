/*
 * Turns Qt's date and time patterns into FormatDateTime patterns and fills the format settings
 * from the system locale. One pass over the pattern sends each run of letters to a builder as a
 * specifier and everything else as literal text. The builder holds literals back until the next
 * specifier or the end, so that they can be quoted together or lose their trailing blanks. The
 * separator found first is written as a fixed mark, and the real character is handed back beside
 * the pattern.
 */
#include "OsLocale.h"

#include <QLocale>

#include <algorithm>

namespace {

size_t RunLength(std::string_view S, size_t I)
{
  size_t N = 1;
  while (I + N < S.size() && S[I + N] == S[I])
    ++N;
  return N;
}

// The run of letter C of length N as FormatDateTime specifiers; empty when the letter is no Qt specifier. A 12-hour
// "h" stays 12-hour because the format then holds "ampm".
std::string Specifier(char C, size_t N)
{
  // The letters differ between the two notations: Qt's "M" is the month and "m" the minute, which
  // become "m" and "n". Run lengths are fitted to the target, so "ddddd" gives "dddd" and a single
  // "y" gives "yy".
  switch (C) {
  case 'd':
    return std::string(std::min<size_t>(N, 4), 'd');
  case 'M':
    return std::string(std::min<size_t>(N, 4), 'm');
  case 'y':
    return N >= 4 ? "yyyy" : "yy";
  case 'h':
  case 'H':
    return N >= 2 ? "hh" : "h";
  case 'm':
    return N >= 2 ? "nn" : "n";
  case 's':
    return N >= 2 ? "ss" : "s";
  case 'z':
    return N >= 2 ? "zzz" : "z";
  default:
    return {};
  }
}

// Collects literal text and writes it quoted (a double quote itself in single quotes).
class TFormatBuilder
{
public:
  void Literal(char C) { FLiteral += C; }
  void Specifier(const std::string& S)
  {
    // Pending literals come before this specifier in the pattern, so they must be written first.
    Flush();
    FOut += S;
  }
  // Drops the blanks written last (before a time zone that is left out).
  void TrimBlanks()
  {
    // Reaches literals still held back; text already written is untouched.
    while (!FLiteral.empty() && FLiteral.back() == ' ')
      FLiteral.pop_back();
  }
  std::string Result()
  {
    TrimBlanks();
    Flush();
    return FOut;
  }

private:
  void Flush()
  {
    // Leading blanks stay outside the quotes. After them, each double quote closes the current
    // piece: a"b is written as "a", then '"', then "b".
    size_t Blanks = 0;
    while (Blanks < FLiteral.size() && FLiteral[Blanks] == ' ')
      ++Blanks;
    FOut.append(Blanks, ' ');
    std::string Quoted;
    for (size_t I = Blanks; I < FLiteral.size(); ++I) {
      if (FLiteral[I] == '"') {
        if (!Quoted.empty())
          FOut += '"' + Quoted + '"';
        Quoted.clear();
        FOut += "'\"'";
      } else {
        Quoted += FLiteral[I];
      }
    }
    if (!Quoted.empty())
      FOut += '"' + Quoted + '"';
    FLiteral.clear();
  }
  std::string FOut;
  std::string FLiteral;
};

// The first separator character outside quotes, or 0.
char FirstSeparator(std::string_view QtFormat)
{
  // A doubled quote flips this twice and so changes nothing.
  bool Quoted = false;
  for (const char C : QtFormat) {
    if (C == '\'')
      Quoted = !Quoted;
    else if (!Quoted && std::string_view("./-:,_").find(C) != std::string_view::npos)
      return C;
  }
  return 0;
}

} // namespace

std::string OsQtToDateTimeFormat(std::string_view QtFormat, char SeparatorMark, char& Separator)
{
  const char Found = FirstSeparator(QtFormat);
  // Without a separator the caller's value stays as it was.
  if (Found != 0)
    Separator = Found;
  TFormatBuilder B;
  for (size_t I = 0; I < QtFormat.size();) {
    const char C = QtFormat[I];
    // Other separator characters stay literal: with the mark "/", "dd.MM-yyyy" gives dd/mm"-"yyyy
    // and the separator ".". Quoted text is consumed whole below, so a separator inside it does
    // not get here.
    if (Found != 0 && C == Found) {
      B.Specifier(std::string(1, SeparatorMark));
      ++I;
      continue;
    }
    if (C == '\'') { // quoted text; '' is one quote, inside quotes as well
      size_t J = I + 1;
      if (J < QtFormat.size() && QtFormat[J] == '\'') {
        B.Literal('\'');
        I = J + 1;
        continue;
      }
      for (; J < QtFormat.size(); ++J) {
        if (QtFormat[J] != '\'')
          B.Literal(QtFormat[J]);
        else if (J + 1 < QtFormat.size() && QtFormat[J + 1] == '\'')
          B.Literal(QtFormat[J++]);
        else
          break;
      }
      // J is at the closing quote, or at the end when the quote is left open; either way the outer
      // loop goes on correctly from the next position.
      I = J + 1;
      continue;
    }
    const size_t N = RunLength(QtFormat, I);
    // The time zone is left out, along with the blanks before it: "HH:mm:ss t" gives "hh:nn:ss".
    if (C == 't') {
      B.TrimBlanks();
      I += N;
    } else if (C == 'A' || C == 'a') {
      B.Specifier("ampm");
      // "AP" takes two characters and a lone "A" one, in either case of letter.
      I += (I + 1 < QtFormat.size() && (QtFormat[I + 1] == 'P' || QtFormat[I + 1] == 'p')) ? 2 : 1;
    } else if (const std::string Code = Specifier(C, N); !Code.empty()) {
      B.Specifier(Code);
      I += N;
    } else {
      B.Literal(C);
      ++I;
    }
  }
  return B.Result();
}

TFormatSettings OsRegionalFormatSettings()
{
  const QLocale L = QLocale::system();
  TFormatSettings S;
  S.ShortDateFormat = OsQtToDateTimeFormat(L.dateFormat(QLocale::ShortFormat).toStdString(), '/', S.DateSeparator);
  S.LongTimeFormat = OsQtToDateTimeFormat(L.timeFormat(QLocale::LongFormat).toStdString(), ':', S.TimeSeparator);
  // Both time formats write the same separator field, so the short format's separator, if it has
  // one, is the one that remains.
  S.ShortTimeFormat = OsQtToDateTimeFormat(L.timeFormat(QLocale::ShortFormat).toStdString(), ':', S.TimeSeparator);
  S.TimeAMString = L.amText().toStdString();
  S.TimePMString = L.pmText().toStdString();
  for (int M = 1; M <= 12; ++M) {
    S.ShortMonthNames[static_cast<size_t>(M - 1)] = L.monthName(M, QLocale::ShortFormat).toStdString();
    S.LongMonthNames[static_cast<size_t>(M - 1)] = L.monthName(M, QLocale::LongFormat).toStdString();
  }
  for (int D = 1; D <= 7; ++D) { // Qt counts from Monday, the settings from Sunday
    // Sunday is 7 in Qt and lands at index 0; Monday, 1, stays at 1.
    const size_t Index = static_cast<size_t>(D % 7);
    S.ShortDayNames[Index] = L.dayName(D, QLocale::ShortFormat).toStdString();
    S.LongDayNames[Index] = L.dayName(D, QLocale::LongFormat).toStdString();
  }
  return S;
}
