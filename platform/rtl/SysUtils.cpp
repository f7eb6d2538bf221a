/*
 * Converts between text and numbers, and trims, compares, quotes and replaces strings with
 * ASCII-only letter rules. Integer parsing runs through ParseInteger, which yields a bit pattern
 * that the TryStrTo functions cast to the signed type. Float parsing first rewrites the text with
 * ScanFloatText and then hands it to std::from_chars. The raising and defaulting variants are thin
 * layers over the Try functions, so a change of accepted syntax belongs in the two scanners.
 */
#include "SysUtils.h"

#include "Exceptions.h"

#include <cfloat>
#include <charconv>
#include <cmath>

namespace {
inline char AsciiUpper(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C; }
inline char AsciiLower(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; }
// The unsigned cast keeps bytes from 0x80 up, which are negative where char is signed, from
// counting as blanks; without it trimming would eat UTF-8 text.
inline bool IsTrimmed(char C) { return static_cast<unsigned char>(C) <= 0x20; }
inline bool IsDigit(char C) { return C >= '0' && C <= '9'; }
inline bool IsLetter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '_'; }

int HexDigit(char C)
{
  if (IsDigit(C))
    return C - '0';
  const char U = AsciiUpper(C);
  return U >= 'A' && U <= 'F' ? U - 'A' + 10 : -1;
}

// Integer text of Bits bits (32 or 64): the result's bit pattern in Value.
bool ParseInteger(std::string_view S, int Bits, uint64_t& Value)
{
  size_t I = 0;
  while (I < S.size() && S[I] == ' ')
    ++I;
  bool Negative = false;
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) {
    Negative = S[I] == '-';
    ++I;
  }
  bool Hex = false;
  if (I < S.size() && (S[I] == '$' || S[I] == 'x' || S[I] == 'X')) {
    Hex = true;
    ++I;
  } else if (I + 1 < S.size() && S[I] == '0' && (S[I + 1] == 'x' || S[I + 1] == 'X')) {
    Hex = true;
    I += 2;
  }
  if (I >= S.size())
    return false;
  const uint64_t AllBits = Bits == 64 ? ~uint64_t{0} : (uint64_t{1} << Bits) - 1;
  // Hexadecimal text may use the whole pattern, while decimal text stops at the signed range,
  // which has one more value on the negative side: for 32 bits 2147483647, or 2147483648 after a
  // minus.
  const uint64_t Limit = Hex ? AllBits : (AllBits >> 1) + (Negative ? 1 : 0);
  const uint64_t Base = Hex ? 16 : 10;
  uint64_t V = 0;
  for (; I < S.size(); ++I) {
    const int D = Hex ? HexDigit(S[I]) : (IsDigit(S[I]) ? S[I] - '0' : -1);
    if (D < 0)
      return false;
    // Tests before multiplying so that V * Base + D cannot pass Limit or wrap. With Limit
    // 2147483647 and V 214748364, a digit 7 gives 2147483640 / 10 = 214748364 and passes, while 8
    // gives 214748363 and fails.
    if (V > (Limit - static_cast<uint64_t>(D)) / Base)
      return false;
    V = V * Base + static_cast<uint64_t>(D);
  }
  // Unsigned negation wraps to two's complement, and the mask below cuts it to Bits: "-1" becomes
  // 0xFFFFFFFF for 32 bits.
  if (Negative)
    V = 0 - V;
  Value = V & AllBits;
  return true;
}

[[noreturn]] void InvalidInteger(std::string_view S)
{
  throw EConvertError("'" + std::string(S) + "' is not a valid integer value");
}
} // namespace

std::string TrimLeft(std::string_view S)
{
  size_t I = 0;
  while (I < S.size() && IsTrimmed(S[I]))
    ++I;
  return std::string(S.substr(I));
}

std::string TrimRight(std::string_view S)
{
  size_t N = S.size();
  while (N > 0 && IsTrimmed(S[N - 1]))
    --N;
  return std::string(S.substr(0, N));
}

std::string Trim(std::string_view S) { return TrimLeft(TrimRight(S)); }

std::string UpperCase(std::string_view S)
{
  std::string R(S);
  for (char& C : R)
    C = AsciiUpper(C);
  return R;
}

std::string LowerCase(std::string_view S)
{
  std::string R(S);
  for (char& C : R)
    C = AsciiLower(C);
  return R;
}

// Folding to upper case places '_' (0x5F) after the letters, and the unsigned comparison places
// bytes from 0x80 up after ASCII. When one text is a prefix of the other, the shorter sorts first.
int CompareText(std::string_view A, std::string_view B)
{
  const size_t N = A.size() < B.size() ? A.size() : B.size();
  for (size_t I = 0; I < N; ++I) {
    const auto CA = static_cast<unsigned char>(AsciiUpper(A[I]));
    const auto CB = static_cast<unsigned char>(AsciiUpper(B[I]));
    if (CA != CB)
      return CA < CB ? -1 : 1;
  }
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

int CompareStr(std::string_view A, std::string_view B)
{
  const int R = A.compare(B);
  return R < 0 ? -1 : (R > 0 ? 1 : 0);
}

bool SameText(std::string_view A, std::string_view B) { return A.size() == B.size() && CompareText(A, B) == 0; }

std::string IntToStr(int64_t Value) { return std::to_string(Value); }

std::string IntToHex(uint64_t Value, int Digits)
{
  static const char Hex[] = "0123456789ABCDEF";
  std::string S;
  // The body runs once even for zero, which therefore gives "0" before padding.
  do {
    S.insert(S.begin(), Hex[Value & 0xF]);
    Value >>= 4;
  } while (Value != 0);
  if (Digits > static_cast<int>(S.size()))
    S.insert(0, static_cast<size_t>(Digits) - S.size(), '0');
  return S;
}

std::string IntToHex(uint32_t Value, int Digits) { return IntToHex(static_cast<uint64_t>(Value), Digits); }
// Passing through uint32_t stops sign extension: -1 gives FFFFFFFF, not sixteen F digits.
std::string IntToHex(int32_t Value, int Digits) { return IntToHex(static_cast<uint32_t>(Value), Digits); }
std::string IntToHex(int64_t Value, int Digits) { return IntToHex(static_cast<uint64_t>(Value), Digits); }

// Value is written only on success, so the caller's earlier content survives a failed parse.
bool TryStrToInt(std::string_view S, int32_t& Value)
{
  uint64_t Bits = 0;
  if (!ParseInteger(S, 32, Bits))
    return false;
  Value = static_cast<int32_t>(static_cast<uint32_t>(Bits));
  return true;
}

bool TryStrToInt64(std::string_view S, int64_t& Value)
{
  uint64_t Bits = 0;
  if (!ParseInteger(S, 64, Bits))
    return false;
  Value = static_cast<int64_t>(Bits);
  return true;
}

int32_t StrToInt(std::string_view S)
{
  int32_t V = 0;
  if (!TryStrToInt(S, V))
    InvalidInteger(S);
  return V;
}

int64_t StrToInt64(std::string_view S)
{
  int64_t V = 0;
  if (!TryStrToInt64(S, V))
    InvalidInteger(S);
  return V;
}

int32_t StrToIntDef(std::string_view S, int32_t Default)
{
  int32_t V = 0;
  return TryStrToInt(S, V) ? V : Default;
}

int64_t StrToInt64Def(std::string_view S, int64_t Default)
{
  int64_t V = 0;
  return TryStrToInt64(S, V) ? V : Default;
}

std::string FloatToStr(long double Value, const TFormatSettings& Settings)
{
  return FloatToStrF(Value, ffGeneral, 15, 0, Settings);
}

namespace {
// The float text of S in the form the converter reads ('.' as its decimal point); false when S is no float text.
bool ScanFloatText(std::string_view S, const TFormatSettings& Settings, std::string& Text)
{
  // Text is only appended to, so it must arrive empty. With ',' as separator, " +1,5E3 " leaves
  // "1.5e3" in it.
  size_t I = 0;
  size_t N = S.size();
  while (I < N && S[I] == ' ')
    ++I;
  while (N > I && S[N - 1] == ' ')
    --N;
  // from_chars accepts no leading plus, so only a minus is carried over.
  if (I < N && (S[I] == '+' || S[I] == '-')) {
    if (S[I] == '-')
      Text += '-';
    ++I;
  }
  size_t Digits = 0;
  for (; I < N && IsDigit(S[I]); ++I, ++Digits)
    Text += S[I];
  if (I < N && S[I] == Settings.DecimalSeparator) {
    Text += '.';
    for (++I; I < N && IsDigit(S[I]); ++I, ++Digits)
      Text += S[I];
  }
  // Digits counts both sides of the separator: ".5" and "5." pass, a lone separator fails, and so
  // do words such as "inf" that from_chars itself would take.
  if (Digits == 0)
    return false;
  if (I < N && (S[I] == 'E' || S[I] == 'e')) {
    Text += 'e';
    ++I;
    if (I < N && (S[I] == '+' || S[I] == '-'))
      Text += S[I++];
    size_t ExpDigits = 0;
    for (; I < N && IsDigit(S[I]); ++I, ++ExpDigits)
      Text += S[I];
    if (ExpDigits == 0)
      return false;
  }
  return I == N;
}
} // namespace

bool TryStrToFloat(std::string_view S, double& Value, const TFormatSettings& Settings)
{
  std::string Text;
  if (!ScanFloatText(S, Settings, Text))
    return false;
  const char* First = Text.data();
  const char* Last = Text.data() + Text.size();
  double D = 0;
  auto R = std::from_chars(First, Last, D);
  if (R.ec == std::errc::result_out_of_range) {
    // below the smallest double it becomes zero or subnormal; above the largest it is no value
    long double L = 0;
    // from_chars reports the same error for too large and too small and leaves D unchanged, so a
    // second parse in the wider type tells them apart: "1e400" is refused, "1e-400" becomes 0.
    R = std::from_chars(First, Last, L);
    if (R.ec != std::errc{} || std::fabs(L) > DBL_MAX)
      return false;
    D = static_cast<double>(L);
  } else if (R.ec != std::errc{} || R.ptr != Last) {
    return false;
  }
  Value = D;
  return true;
}

bool TryStrToFloat(std::string_view S, long double& Value, const TFormatSettings& Settings)
{
  std::string Text;
  if (!ScanFloatText(S, Settings, Text))
    return false;
  long double L = 0;
  const auto R = std::from_chars(Text.data(), Text.data() + Text.size(), L);
  if (R.ec != std::errc{} || R.ptr != Text.data() + Text.size())
    return false;
  Value = L;
  return true;
}

double StrToFloat(std::string_view S, const TFormatSettings& Settings)
{
  double V = 0;
  if (!TryStrToFloat(S, V, Settings))
    throw EConvertError("'" + std::string(S) + "' is not a valid floating point value");
  return V;
}

double StrToFloatDef(std::string_view S, double Default, const TFormatSettings& Settings)
{
  double V = 0;
  return TryStrToFloat(S, V, Settings) ? V : Default;
}

std::string QuotedStr(std::string_view S)
{
  std::string R = "'";
  for (const char C : S) {
    R += C;
    if (C == '\'')
      R += C;
  }
  return R + "'";
}

std::string StringReplace(std::string_view S, std::string_view OldPattern, std::string_view NewPattern,
                          TReplaceFlags Flags)
{
  // An empty pattern would match at From without moving it, so a replace-all would never end.
  if (OldPattern.empty())
    return std::string(S);
  const bool IgnoreCase = Flags.Contains(rfIgnoreCase);
  // Matches are searched in folded copies but the kept pieces are cut from S; this works because
  // folding changes no byte offsets.
  const std::string Haystack = IgnoreCase ? UpperCase(S) : std::string(S);
  const std::string Needle = IgnoreCase ? UpperCase(OldPattern) : std::string(OldPattern);
  std::string R;
  size_t From = 0;
  while (From <= Haystack.size()) {
    const size_t At = Haystack.find(Needle, From);
    if (At == std::string::npos)
      break;
    R.append(S.substr(From, At - From));
    R.append(NewPattern);
    // Resumes behind the match in the source text, so inserted text is not searched again:
    // replacing all "a" in "aa" by "aa" gives four letters.
    From = At + Needle.size();
    if (!Flags.Contains(rfReplaceAll))
      break;
  }
  R.append(S.substr(From));
  return R;
}

bool IsValidIdent(std::string_view Ident, bool AllowDots)
{
  // AtStart is true where a name must begin: at the front and after each accepted dot. That
  // refuses "a..b", "a." and an empty Ident.
  bool AtStart = true;
  for (const char C : Ident) {
    if (AllowDots && C == '.' && !AtStart) {
      AtStart = true;
      continue;
    }
    if (!IsLetter(C) && (AtStart || !IsDigit(C)))
      return false;
    AtStart = false;
  }
  return !AtStart;
}

std::string StringOfChar(char Ch, int Count)
{
  // The test comes before the cast because a negative Count would turn into a huge size_t.
  return Count > 0 ? std::string(static_cast<size_t>(Count), Ch) : std::string();
}
