/*
 * Turns numbers and argument lists into text. ToDecimal first reduces a floating-point value to at
 * most 15 decimal digits and an exponent, and rounding and layout then work on that digit string,
 * not on the binary value. FloatToStrF lays the digits out in one of five forms and FormatFloat
 * through a parsed picture; both answer NaN and the infinities before any digits are made. Format
 * walks its format string with a TFormatter, which takes arguments in order and hands
 * floating-point ones to FloatToStrF. Rounding has to come before the digits are split at the
 * decimal point, because a carry can move that point.
 */
#include "Format.h"

#include "Exceptions.h"

#include <charconv>
#include <cmath>

namespace {

constexpr int MaxValueDigits = 15; // significant digits taken from a value

// A finite value as decimal digits: Value = 0.Digits * 10^Exponent. Digits has no trailing zeros; empty means zero.
struct TDecimal
{
  bool Negative = false;
  std::string Digits;
  int Exponent = 0;
};

// Scientific form puts one digit before the point, so SigDigits - 1 decimals give SigDigits digits
// in all. 1234.5 prints as 1.23450000000000e+03 and becomes Digits 12345 with Exponent 4. Value
// must be finite.
TDecimal ToDecimal(long double Value, int SigDigits)
{
  TDecimal D;
  char Buf[64];
  const auto R = std::to_chars(Buf, Buf + sizeof(Buf), std::fabs(Value), std::chars_format::scientific, SigDigits - 1);
  const char* P = Buf;
  for (; P < R.ptr && *P != 'e'; ++P)
    if (*P >= '0' && *P <= '9')
      D.Digits += *P;
  // from_chars does not accept a leading plus sign, so a '+' behind the 'e' is stepped over.
  int SciExp = 0;
  if (P < R.ptr)
    std::from_chars(P + 1 + (P[1] == '+' ? 1 : 0), R.ptr, SciExp);
  while (!D.Digits.empty() && D.Digits.back() == '0')
    D.Digits.pop_back();
  // The sign is stored only when a digit is left, so negative zero comes out as plain zero.
  if (!D.Digits.empty()) {
    D.Exponent = SciExp + 1;
    D.Negative = std::signbit(Value);
  }
  return D;
}

// Keeps Keep leading digits, rounding the rest half away from zero.
void RoundDigits(TDecimal& D, int Keep)
{
  if (Keep >= static_cast<int>(D.Digits.size()))
    return;
  // A negative Keep means the value is below half a unit of the last place: 0.004 to one decimal
  // has Exponent -2, so Keep is -1 and the result is zero.
  if (Keep < 0) {
    D = TDecimal{};
    return;
  }
  const bool Up = D.Digits[static_cast<size_t>(Keep)] >= '5';
  D.Digits.resize(static_cast<size_t>(Keep));
  // Nines at the end turn into zeros under a carry and are dropped: 1296 cut to three digits
  // becomes 129, then 13 with the same Exponent. If only nines are left, or Keep is 0, the result
  // is a single 1 one place higher: 996 cut to two digits becomes 1 with Exponent raised by one.
  if (Up) {
    int I = Keep - 1;
    while (I >= 0 && D.Digits[static_cast<size_t>(I)] == '9')
      --I;
    if (I < 0) {
      D.Digits = '1';
      ++D.Exponent;
    } else {
      D.Digits.resize(static_cast<size_t>(I) + 1);
      ++D.Digits.back();
    }
  }
  // Cutting can expose zeros, as when 1203 is cut to 120. A number that loses all its digits is
  // reset as a whole, so its sign goes too.
  while (!D.Digits.empty() && D.Digits.back() == '0')
    D.Digits.pop_back();
  if (D.Digits.empty())
    D = TDecimal{};
}

// Exponent is the number of digits before the decimal point, so Exponent + Decimals digits are
// kept: 2.675 has Exponent 1, and two decimals keep three digits.
void RoundDecimals(TDecimal& D, int Decimals)
{
  if (!D.Digits.empty())
    RoundDigits(D, D.Exponent + Decimals);
}

// The digit at place 10^(Exponent - 1 - Index).
char DigitAt(const TDecimal& D, int Index)
{
  // Places outside the stored digits read as zero. This supplies the zeros right after the point
  // in 0.05 as well as those at the end of 1200.
  return Index >= 0 && Index < static_cast<int>(D.Digits.size()) ? D.Digits[static_cast<size_t>(Index)] : '0';
}

// Empty for a value below 1, whose Exponent is 0 or less; callers add a 0 themselves where they
// want one.
std::string IntegerDigits(const TDecimal& D)
{
  std::string S;
  for (int I = 0; I < D.Exponent; ++I)
    S += DigitAt(D, I);
  return S;
}

// Exponent is also the index of the first decimal. 0.05 is stored as 5 with Exponent -1, so two
// decimals read indexes -1 and 0 and give 05.
std::string FractionDigits(const TDecimal& D, int Count)
{
  std::string S;
  for (int I = 0; I < Count; ++I)
    S += DigitAt(D, D.Exponent + I);
  return S;
}

// Int must be bare digits without a sign, since separators are placed by the count of characters
// still to come: in 1234567 six follow the 1 and three follow the 4.
std::string Grouped(const std::string& Int, char Separator)
{
  std::string S;
  for (size_t I = 0; I < Int.size(); ++I) {
    S += Int[I];
    const size_t Left = Int.size() - 1 - I;
    if (Left > 0 && Left % 3 == 0)
      S += Separator;
  }
  return S;
}

// Zero padding goes between sign and number: 5 with three digits and PlusSign gives +005.
std::string ExponentText(int Exp, int MinDigits, bool PlusSign)
{
  std::string S = Exp < 0 ? "-" : (PlusSign ? "+" : "");
  std::string N = std::to_string(Exp < 0 ? -Exp : Exp);
  if (static_cast<int>(N.size()) < MinDigits)
    N.insert(0, static_cast<size_t>(MinDigits) - N.size(), '0');
  return S + N;
}

// Null means a finite value and tells the caller to go on to ToDecimal.
const char* SpecialText(long double Value)
{
  if (std::isnan(Value))
    return "NAN";
  if (std::isinf(Value))
    return Value < 0 ? "-INF" : "INF";
  return nullptr;
}

// Plain notation is used while the rounded Exponent lies between -3 and Precision. So 0.0001, with
// Exponent -3, is written out, while 0.00001 becomes 1E-5 when ExpDigits is 0.
std::string GeneralText(TDecimal D, int Precision, int ExpDigits, const TFormatSettings& S)
{
  RoundDigits(D, Precision);
  if (D.Digits.empty())
    return "0";
  std::string R = D.Negative ? "-" : "";
  if (D.Exponent > Precision || D.Exponent < -3) {
    R += D.Digits[0];
    if (D.Digits.size() > 1)
      R += S.DecimalSeparator + D.Digits.substr(1);
    return R + "E" + ExponentText(D.Exponent - 1, ExpDigits, false);
  }
  const std::string Int = IntegerDigits(D);
  R += Int.empty() ? "0" : Int;
  // Just enough decimals to show the digits that are left: 1234.5 gives 5 - 4 = 1. For 1200 it is
  // 2 - 4, and no separator is written.
  const int FracCount = static_cast<int>(D.Digits.size()) - D.Exponent;
  if (FracCount > 0)
    R += S.DecimalSeparator + FractionDigits(D, FracCount);
  return R;
}

// Number comes without a sign; the minus or the brackets are added here. Format values outside the
// listed cases are laid out like 0.
std::string CurrencyText(const std::string& Number, bool Negative, const TFormatSettings& S)
{
  const std::string& C = S.CurrencyString;
  if (!Negative) {
    switch (S.CurrencyFormat) {
    case 1:
      return Number + C;
    case 2:
      return C + " " + Number;
    case 3:
      return Number + " " + C;
    default:
      return C + Number;
    }
  }
  switch (S.NegCurrFormat) {
  case 1:
    return "-" + C + Number;
  case 2:
    return C + "-" + Number;
  case 3:
    return C + Number + "-";
  case 4:
    return "(" + Number + C + ")";
  case 5:
    return "-" + Number + C;
  case 6:
    return Number + "-" + C;
  case 7:
    return Number + C + "-";
  case 8:
    return "-" + Number + " " + C;
  case 9:
    return "-" + C + " " + Number;
  case 10:
    return Number + " " + C + "-";
  case 11:
    return C + " " + Number + "-";
  case 12:
    return C + " -" + Number;
  case 13:
    return Number + "- " + C;
  case 14:
    return "(" + C + " " + Number + ")";
  case 15:
    return "(" + Number + " " + C + ")";
  default:
    return "(" + C + Number + ")";
  }
}

// ---- FormatFloat ----

struct TPictureToken
{
  enum TKind : uint8_t
  {
    Zero,
    Hash,
    Point,
    Comma,
    Exp,
    Literal
  } Kind = Literal;
  std::string Text; // Literal text; for Exp the letter
  bool ExpPlus = false;
  int ExpDigits = 0;
};

// The counts steer the rounding in RoundForPicture, and the tokens give ApplyPicture the order of
// output.
struct TPicture
{
  std::vector<TPictureToken> Tokens;
  int IntCount = 0; // digit placeholders before the decimal point
  int MinInt = 0;   // integer digits always shown
  int DecCount = 0; // digit placeholders after the decimal point
  int MinDec = 0;   // decimals always shown
  bool Grouping = false;
  bool Scientific = false;
  bool HasPlaceholders = false;
};

// Yields one to three views into Fmt, which must outlive them. A ';' inside quotes does not split,
// and after two splits any further ';' stays in the third section.
std::vector<std::string_view> SplitSections(std::string_view Fmt)
{
  std::vector<std::string_view> Sections;
  size_t Start = 0;
  char Quote = 0;
  for (size_t I = 0; I < Fmt.size(); ++I) {
    const char C = Fmt[I];
    if (Quote != 0) {
      if (C == Quote)
        Quote = 0;
    } else if (C == '"' || C == '\'') {
      Quote = C;
    } else if (C == ';' && Sections.size() < 2) {
      Sections.push_back(Fmt.substr(Start, I - Start));
      Start = I + 1;
    }
  }
  Sections.push_back(Fmt.substr(Start));
  return Sections;
}

TPicture ParsePicture(std::string_view Fmt)
{
  TPicture P;
  bool AfterPoint = false;
  int FirstIntZero = -1;
  int LastDecZero = -1;
  size_t I = 0;
  auto AddLiteral = [&P](std::string_view Text) {
    if (P.Tokens.empty() || P.Tokens.back().Kind != TPictureToken::Literal)
      P.Tokens.push_back(TPictureToken{});
    P.Tokens.back().Text += Text;
  };
  while (I < Fmt.size()) {
    const char C = Fmt[I];
    if (C == '"' || C == '\'') {
      // An unclosed quote takes in the rest of the section. Quotes are handled ahead of the
      // exponent check below, so quoted text also works behind an exponent.
      const size_t End = Fmt.find(C, I + 1);
      const size_t Stop = End == std::string_view::npos ? Fmt.size() : End;
      AddLiteral(Fmt.substr(I + 1, Stop - I - 1));
      I = Stop + 1;
      continue;
    }
    if (P.Scientific) { // placeholders after the exponent only count its digits
      AddLiteral(Fmt.substr(I, 1));
      ++I;
      continue;
    }
    if (C == '0' || C == '#') {
      P.HasPlaceholders = true;
      P.Tokens.push_back(TPictureToken{C == '0' ? TPictureToken::Zero : TPictureToken::Hash, {}, false, 0});
      if (AfterPoint) {
        if (C == '0')
          LastDecZero = P.DecCount;
        ++P.DecCount;
      } else {
        if (C == '0' && FirstIntZero < 0)
          FirstIntZero = P.IntCount;
        ++P.IntCount;
      }
    } else if (C == '.' && !AfterPoint) {
      AfterPoint = true;
      P.Tokens.push_back(TPictureToken{TPictureToken::Point, {}, false, 0});
    } else if (C == '.') {
      // a second decimal point is ignored
    } else if (C == ',') {
      // The position of the comma among the placeholders does not matter: it turns on grouping for
      // the whole integer part and leaves no token.
      P.Grouping = true;
    } else if ((C == 'E' || C == 'e') && I + 1 < Fmt.size() && (Fmt[I + 1] == '+' || Fmt[I + 1] == '-')) {
      // An E is an exponent only with a sign right behind it; otherwise it is plain text. Up to
      // four zeros set the minimum number of exponent digits, and a fifth is printed as a literal.
      TPictureToken T{TPictureToken::Exp, std::string(1, C), Fmt[I + 1] == '+', 0};
      I += 2;
      while (I < Fmt.size() && Fmt[I] == '0' && T.ExpDigits < 4) {
        ++T.ExpDigits;
        ++I;
      }
      P.Tokens.push_back(T);
      P.Scientific = true;
      continue;
    } else {
      AddLiteral(Fmt.substr(I, 1));
    }
    ++I;
  }
  // The places from the first 0 to the point are forced, and so are those from the point to the
  // last 0: #0## gives MinInt 4 - 1 = 3, and 0.0#0# gives MinDec 2 + 1 = 3.
  P.MinInt = FirstIntZero < 0 ? 0 : P.IntCount - FirstIntZero;
  P.MinDec = LastDecZero + 1;
  return P;
}

// Rounds D for the picture: decimals in fixed form, significant digits in scientific form (exponent in Exp).
void RoundForPicture(TDecimal& D, const TPicture& P, int& Exp)
{
  Exp = 0;
  if (!P.Scientific) {
    RoundDecimals(D, P.DecCount);
    return;
  }
  const int IntCount = P.IntCount + P.DecCount == 0 ? 1 : P.IntCount;
  RoundDigits(D, IntCount + P.DecCount);
  if (!D.Digits.empty()) {
    // Taken after rounding so that a carry reaches the exponent: 9.996 in 0.00E+0 rounds to 1 with
    // Exponent 2, which gives Exp 1 and the text 1.00E+1.
    Exp = D.Exponent - IntCount;
    D.Exponent = IntCount;
  }
}

// D must already be rounded for the same picture by RoundForPicture, because digits past DecCount
// are not looked at here.
std::string ApplyPicture(const TPicture& P, const TDecimal& D, int Exp, bool MinusSign, const TFormatSettings& S)
{
  std::string IntDigits = IntegerDigits(D);
  if (static_cast<int>(IntDigits.size()) < P.MinInt)
    IntDigits.insert(0, static_cast<size_t>(P.MinInt) - IntDigits.size(), '0');
  std::string Frac = FractionDigits(D, P.DecCount);
  while (static_cast<int>(Frac.size()) > P.MinDec && Frac.back() == '0')
    Frac.pop_back();

  const int L = static_cast<int>(IntDigits.size());
  std::string Out = MinusSign ? "-" : "";
  // FromRight counts the integer digits still to follow, so grouping does not depend on literals
  // standing between the placeholders.
  auto EmitIntDigit = [&](int FromRight) {
    Out += IntDigits[static_cast<size_t>(L - 1 - FromRight)];
    if (P.Grouping && FromRight > 0 && FromRight % 3 == 0)
      Out += S.ThousandSeparator;
  };
  int IntSeen = 0;
  int DecSeen = 0;
  bool AfterPoint = false;
  for (const TPictureToken& T : P.Tokens) {
    switch (T.Kind) {
    case TPictureToken::Zero:
    case TPictureToken::Hash:
      if (AfterPoint) {
        if (DecSeen < static_cast<int>(Frac.size()))
          Out += Frac[static_cast<size_t>(DecSeen)];
        ++DecSeen;
      } else {
        const int R = P.IntCount - 1 - IntSeen;
        // The first placeholder also prints the digits that have no place of their own: 12345 with
        // a single 0 writes all five here. Where the picture has more places than digits, the
        // surplus places print nothing, so 5 in ### appears at the third one.
        if (IntSeen == 0) {
          for (int K = L - 1; K >= R; --K)
            EmitIntDigit(K);
        } else if (R < L) {
          EmitIntDigit(R);
        }
        ++IntSeen;
      }
      break;
    case TPictureToken::Point:
      AfterPoint = true;
      // A picture such as .00 has no integer placeholder, so the integer digits are written at the
      // point: 12.5 gives 12.50.
      if (P.IntCount == 0)
        for (int K = L - 1; K >= 0; --K)
          EmitIntDigit(K);
      // Without decimals the separator goes too: 3 in 0.## prints as 3.
      if (!Frac.empty())
        Out += S.DecimalSeparator;
      break;
    case TPictureToken::Exp:
      Out += T.Text + ExponentText(Exp, T.ExpDigits, T.ExpPlus);
      break;
    case TPictureToken::Literal:
      Out += T.Text;
      break;
    case TPictureToken::Comma:
      break;
    }
  }
  return Out;
}

// ---- Format ----

size_t CodePoints(std::string_view S)
{
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a two-byte letter
  // counts as one.
  size_t N = 0;
  for (const char C : S)
    if ((static_cast<unsigned char>(C) & 0xC0) != 0x80)
      ++N;
  return N;
}

// The first Count code points of S.
std::string_view LeadingCodePoints(std::string_view S, size_t Count)
{
  size_t N = 0;
  for (size_t I = 0; I < S.size(); ++I) {
    if ((static_cast<unsigned char>(S[I]) & 0xC0) != 0x80) {
      // The cut falls just before the first byte of the next code point, so a multi-byte character
      // is not split.
      if (N == Count)
        return S.substr(0, I);
      ++N;
    }
  }
  return S;
}

std::string UnsignedText(uint64_t V, int MinDigits)
{
  std::string S = std::to_string(V);
  if (static_cast<int>(S.size()) < MinDigits)
    S.insert(0, static_cast<size_t>(MinDigits) - S.size(), '0');
  return S;
}

// The loop body runs once even for 0, so the result has at least one digit.
std::string HexText(uint64_t V, int MinDigits)
{
  static const char Hex[] = "0123456789ABCDEF";
  std::string S;
  do {
    S.insert(S.begin(), Hex[V & 0xF]);
    V >>= 4;
  } while (V != 0);
  if (static_cast<int>(S.size()) < MinDigits)
    S.insert(0, static_cast<size_t>(MinDigits) - S.size(), '0');
  return S;
}

// Holds views and references, so format, arguments and settings must outlive it. FIndex, the next
// argument, is shared by width, precision and value, which use up arguments from left to right:
// %*.*f with 8, 2 and 3.14159 gives 3.14 padded to eight places.
class TFormatter
{
public:
  TFormatter(std::string_view Fmt, const TVarRec* Args, size_t Count, const TFormatSettings& S)
      : FFmt(Fmt), FArgs(Args), FCount(Count), FSettings(S)
  {
  }

  std::string Run()
  {
    std::string Out;
    size_t I = 0;
    while (I < FFmt.size()) {
      const size_t Next = FFmt.find('%', I);
      if (Next == std::string_view::npos) {
        Out += FFmt.substr(I);
        break;
      }
      Out += FFmt.substr(I, Next - I);
      I = Next + 1;
      if (I < FFmt.size() && FFmt[I] == '%') {
        Out += '%';
        ++I;
        continue;
      }
      Out += Specifier(I);
    }
    return Out;
  }

private:
  [[noreturn]] void Invalid() const
  {
    throw EConvertError("Format '" + std::string(FFmt) + "' invalid or incompatible with argument");
  }
  [[noreturn]] void Missing() const { throw EConvertError("No argument for format '" + std::string(FFmt) + "'"); }

  // The one place where FIndex is checked against FCount, so an explicit index that is too high is
  // noticed here.
  const TVarRec& NextArg()
  {
    if (FIndex >= FCount)
      Missing();
    return FArgs[FIndex++];
  }

  // Digits or '*' at I; false when neither is there.
  bool ReadNumber(size_t& I, int& Value)
  {
    if (I < FFmt.size() && FFmt[I] == '*') {
      ++I;
      const TVarRec& A = NextArg();
      // A 64-bit argument is refused for '*' even if its value is small.
      if (A.VType != TVarRec::vtInteger)
        Invalid();
      Value = static_cast<int>(A.VInteger);
      return true;
    }
    if (I >= FFmt.size() || FFmt[I] < '0' || FFmt[I] > '9')
      return false;
    int64_t V = 0;
    while (I < FFmt.size() && FFmt[I] >= '0' && FFmt[I] <= '9') {
      V = V * 10 + (FFmt[I] - '0');
      // Checked after each digit, so V cannot overflow however long the number is.
      if (V > 1000000)
        Invalid();
      ++I;
    }
    Value = static_cast<int>(V);
    return true;
  }

  // A leading number is an index or a width, and only a ':' behind it tells which. In %1:5d the 1
  // sets FIndex and 5 is then read as the width. Later specifiers go on from the changed FIndex,
  // so %1:d %d prints arguments 1 and 2, counted from 0.
  std::string Specifier(size_t& I)
  {
    int Number = 0;
    bool HasNumber = ReadNumber(I, Number);
    if (HasNumber && I < FFmt.size() && FFmt[I] == ':') {
      ++I;
      if (Number < 0)
        Invalid();
      FIndex = static_cast<size_t>(Number);
      HasNumber = false;
    }
    bool Left = false;
    if (!HasNumber && I < FFmt.size() && FFmt[I] == '-') {
      Left = true;
      ++I;
    }
    if (!HasNumber)
      HasNumber = ReadNumber(I, Number);
    const int Width = HasNumber && Number > 0 ? Number : 0;
    int Prec = -1;
    if (I < FFmt.size() && FFmt[I] == '.') {
      ++I;
      // A lone '.' means precision 0, while -1 stands for no precision and leaves the default to
      // Convert. A negative value from '*' counts as none.
      if (!ReadNumber(I, Prec))
        Prec = 0;
      if (Prec < 0)
        Prec = -1;
    }
    if (I >= FFmt.size())
      Invalid();
    const char Type = static_cast<char>(FFmt[I] >= 'A' && FFmt[I] <= 'Z' ? FFmt[I] - 'A' + 'a' : FFmt[I]);
    ++I;
    std::string Text = Convert(Type, NextArg(), Prec);
    // Measured in code points, since a byte count would leave non-ASCII text short of its width.
    const size_t Len = CodePoints(Text);
    if (static_cast<size_t>(Width) > Len) {
      if (Left)
        Text.append(static_cast<size_t>(Width) - Len, ' ');
      else
        Text.insert(0, static_cast<size_t>(Width) - Len, ' ');
    }
    return Text;
  }

  // The type letter must match the kind of argument: an integer is not converted for f, and a
  // vtBoolean fits no letter.
  std::string Convert(char Type, const TVarRec& A, int Prec)
  {
    const bool IsInt = A.VType == TVarRec::vtInteger || A.VType == TVarRec::vtInt64 || A.VType == TVarRec::vtUInt64;
    switch (Type) {
    case 'd':
    case 'u': {
      if (!IsInt)
        Invalid();
      uint64_t Magnitude = 0;
      bool Negative = false;
      if (A.VType == TVarRec::vtUInt64)
        Magnitude = static_cast<uint64_t>(A.VInteger);
      else if (Type == 'u')
        Magnitude =
            A.VType == TVarRec::vtInteger ? static_cast<uint32_t>(A.VInteger) : static_cast<uint64_t>(A.VInteger);
      else {
        Negative = A.VInteger < 0;
        // Negating in unsigned arithmetic also covers the lowest int64_t, whose magnitude has no
        // signed form.
        Magnitude = Negative ? 0 - static_cast<uint64_t>(A.VInteger) : static_cast<uint64_t>(A.VInteger);
      }
      // The sign is added after the zero padding, so -5 with precision 3 gives -005.
      std::string Text = UnsignedText(Magnitude, Prec);
      if (Negative)
        Text.insert(0, 1, '-');
      return Text;
    }
    case 'x':
      if (!IsInt)
        Invalid();
      // A vtInteger is cut to 32 bits first, so -1 gives eight F digits and not sixteen.
      return HexText(
          A.VType == TVarRec::vtInteger ? static_cast<uint32_t>(A.VInteger) : static_cast<uint64_t>(A.VInteger), Prec);
    case 'e':
    case 'f':
    case 'g':
    case 'n':
    case 'm': {
      if (A.VType != TVarRec::vtExtended)
        Invalid();
      const long double V = A.VExtended;
      // For e and g the precision counts significant digits; for f, n and m below it counts
      // decimals.
      if (Type == 'e' || Type == 'g') {
        const int P = Prec < 0 || Prec > MaxValueDigits ? MaxValueDigits : Prec;
        return FloatToStrF(V, Type == 'e' ? ffExponent : ffGeneral, P, 3, FSettings);
      }
      const int Default = Type == 'm' ? FSettings.CurrencyDecimals : 2;
      const int P = Prec < 0 ? Default : (Prec > 18 ? 18 : Prec);
      return FloatToStrF(V, Type == 'f' ? ffFixed : (Type == 'n' ? ffNumber : ffCurrency), 18, P, FSettings);
    }
    case 'p':
      if (A.VType != TVarRec::vtPointer)
        Invalid();
      return HexText(reinterpret_cast<uintptr_t>(A.VPointer), static_cast<int>(sizeof(void*) * 2));
    case 's': {
      std::string_view Text;
      // Declared outside the branch because Text may point into it until the final copy.
      std::string Char;
      if (A.VType == TVarRec::vtString)
        Text = A.VString;
      else if (A.VType == TVarRec::vtChar) {
        Char.assign(1, static_cast<char>(A.VInteger));
        Text = Char;
      } else
        Invalid();
      if (Prec >= 0)
        Text = LeadingCodePoints(Text, static_cast<size_t>(Prec));
      return std::string(Text);
    }
    default:
      Invalid();
    }
  }

  std::string_view FFmt;
  const TVarRec* FArgs;
  size_t FCount;
  const TFormatSettings& FSettings;
  size_t FIndex = 0;
};

} // namespace

const TFormatSettings& DefaultFormatSettings()
{
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const TFormatSettings Settings;
  return Settings;
}

std::string FloatToStrF(long double Value, TFloatFormat Fmt, int Precision, int Digits, const TFormatSettings& S)
{
  if (const char* Special = SpecialText(Value))
    return Special;
  Precision = Precision < 1 ? 1 : (Precision > 18 ? 18 : Precision);
  TDecimal D = ToDecimal(Value, MaxValueDigits);
  switch (Fmt) {
  case ffGeneral:
    return GeneralText(D, Precision, Digits < 0 ? 0 : (Digits > 4 ? 4 : Digits), S);
  case ffExponent: {
    const int ExpDigits = Digits < 0 ? 0 : (Digits > 4 ? 4 : Digits);
    RoundDigits(D, Precision);
    std::string R = D.Negative ? "-" : "";
    R += DigitAt(D, 0);
    // With Exponent set to 1, FractionDigits starts at the second digit: 1234.5 with Precision 4
    // and Digits 2 rounds to 1235 and gives 1.235E+03.
    if (Precision > 1)
      R += S.DecimalSeparator + FractionDigits(TDecimal{false, D.Digits, 1}, Precision - 1);
    return R + "E" + ExponentText(D.Digits.empty() ? 0 : D.Exponent - 1, ExpDigits, true);
  }
  case ffFixed:
  case ffNumber:
  case ffCurrency: {
    // GeneralText then writes an exponent, without grouping or currency: 12345 with Precision 4
    // gives 1.235E4.
    if (D.Exponent > Precision)
      return GeneralText(D, Precision, 0, S);
    const int Decimals = Digits < 0 ? 0 : (Digits > 18 ? 18 : Digits);
    // Rounding first lets a carry reach the integer part: 9.995 with two decimals becomes 1 with
    // Exponent 2 and prints as 10.00.
    RoundDecimals(D, Decimals);
    std::string Int = IntegerDigits(D);
    if (Int.empty())
      Int = "0";
    std::string Number = Fmt == ffFixed ? Int : Grouped(Int, S.ThousandSeparator);
    if (Decimals > 0)
      Number += S.DecimalSeparator + FractionDigits(D, Decimals);
    if (Fmt == ffCurrency)
      return CurrencyText(Number, D.Negative, S);
    return (D.Negative ? "-" : "") + Number;
  }
  }
  return {};
}

std::string FormatFloat(std::string_view Fmt, long double Value)
{
  return FormatFloat(Fmt, Value, DefaultFormatSettings());
}

std::string FormatFloat(std::string_view Fmt, long double Value, const TFormatSettings& S)
{
  if (const char* Special = SpecialText(Value))
    return Special;
  if (Fmt.empty())
    return FloatToStrF(Value, ffGeneral, MaxValueDigits, 0, S);

  const std::vector<std::string_view> Sections = SplitSections(Fmt);
  const TDecimal Raw = ToDecimal(Value, MaxValueDigits);
  size_t Index = 0;
  // A negative section has to show the sign itself, because ApplyPicture gets no minus sign when
  // Index is 1. An empty one leaves the value to the first section.
  if (Raw.Negative && Sections.size() > 1 && !Sections[1].empty())
    Index = 1;
  TPicture P = ParsePicture(Sections[Index]);
  TDecimal D = Raw;
  if (!P.Scientific && D.Exponent > 18)
    return FloatToStrF(Value, ffGeneral, MaxValueDigits, 0, S);
  int Exp = 0;
  RoundForPicture(D, P, Exp);
  // Tested after rounding, so a value that merely rounds to zero takes the third section as well:
  // 0.001 in 0.00;;zero prints zero.
  if (D.Digits.empty() && Sections.size() > 2 && !Sections[2].empty()) {
    P = ParsePicture(Sections[2]);
    D = TDecimal{};
    Exp = 0;
  }
  return ApplyPicture(P, D, Exp, D.Negative && Index == 0, S);
}

std::string Format(std::string_view Fmt, std::initializer_list<TVarRec> Args)
{
  return TFormatter(Fmt, Args.begin(), Args.size(), DefaultFormatSettings()).Run();
}

std::string Format(std::string_view Fmt, const std::vector<TVarRec>& Args)
{
  return TFormatter(Fmt, Args.data(), Args.size(), DefaultFormatSettings()).Run();
}

std::string Format(std::string_view Fmt, std::initializer_list<TVarRec> Args, const TFormatSettings& Settings)
{
  return TFormatter(Fmt, Args.begin(), Args.size(), Settings).Run();
}

// With an empty vector the count is 0, so the first specifier raises the missing-argument error
// before the data pointer is read.
std::string Format(std::string_view Fmt, const std::vector<TVarRec>& Args, const TFormatSettings& Settings)
{
  return TFormatter(Fmt, Args.data(), Args.size(), Settings).Run();
}
