/*
 * Converts between UTF-8, UTF-16 and Windows-1252, with UTF-8 strings as the common form between
 * the others. Multi-byte UTF-8 is read through NextCodePoint and written through AppendUtf8, so
 * the validity rules sit in one place. DecodeText picks an encoding from the byte-order mark, or
 * else from validity, and leaves the removal of a mark to DecodeTextAs; EncodeText goes the
 * opposite way.
 */
#include "TextEncoding.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Windows-1252 code points of the bytes 0x80..0x9F; the five undefined bytes keep their C1 code points.
constexpr char16_t Cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Decodes one code point at S[I]; advances I. Invalid sequences give Replacement and advance one byte.
char32_t NextCodePoint(std::string_view S, size_t& I, bool& Valid)
{
  // Needs I < S.size(). For E2 82 AC the lead byte gives 2, the next byte makes it 0x82 and the
  // last 0x20AC, the euro sign.
  const auto B0 = static_cast<uint8_t>(S[I]);
  Valid = true;
  if (B0 < 0x80) {
    ++I;
    return B0;
  }
  size_t Len = 0;
  char32_t Cp = 0;
  char32_t Min = 0;
  // C0 and C1 could only start overlong forms of ASCII, and F5 upward would exceed U+10FFFF, so
  // they leave Len at 0 and are invalid, as are stray continuation bytes 80 to BF.
  if (B0 >= 0xC2 && B0 <= 0xDF) {
    Len = 2;
    Cp = B0 & 0x1Fu;
    Min = 0x80;
  } else if (B0 >= 0xE0 && B0 <= 0xEF) {
    Len = 3;
    Cp = B0 & 0x0Fu;
    Min = 0x800;
  } else if (B0 >= 0xF0 && B0 <= 0xF4) {
    Len = 4;
    Cp = B0 & 0x07u;
    Min = 0x10000;
  }
  // A sequence cut off by the end of S is invalid too. Stepping a single byte makes the remaining
  // bytes be judged anew, so a trailing E2 82 gives two replacements.
  if (Len == 0 || I + Len > S.size()) {
    Valid = false;
    ++I;
    return Replacement;
  }
  for (size_t K = 1; K < Len; ++K) {
    const auto B = static_cast<uint8_t>(S[I + K]);
    if ((B & 0xC0u) != 0x80u) {
      Valid = false;
      ++I;
      return Replacement;
    }
    Cp = (Cp << 6) | (B & 0x3Fu);
  }
  // Min refuses overlong forms such as E0 80 80, which would decode to 0. Surrogates and values
  // above U+10FFFF, such as F4 90 80 80, are refused as well.
  if (Cp < Min || Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF)) {
    Valid = false;
    ++I;
    return Replacement;
  }
  I += Len;
  return Cp;
}

// Picks the shortest form, the only one NextCodePoint accepts. Surrogates are not filtered here,
// so callers must replace them first.
void AppendUtf8(std::string& Out, char32_t Cp)
{
  if (Cp < 0x80) {
    Out += static_cast<char>(Cp);
  } else if (Cp < 0x800) {
    Out += static_cast<char>(0xC0 | (Cp >> 6));
    Out += static_cast<char>(0x80 | (Cp & 0x3F));
  } else if (Cp < 0x10000) {
    Out += static_cast<char>(0xE0 | (Cp >> 12));
    Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Cp & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (Cp >> 18));
    Out += static_cast<char>(0x80 | ((Cp >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Cp & 0x3F));
  }
}

// Replaces invalid sequences by U+FFFD.
std::string SanitizeUtf8(std::string_view S)
{
  if (IsValidUtf8(S))
    return std::string(S);
  std::string Out;
  Out.reserve(S.size() + 8);
  bool Valid = false;
  for (size_t I = 0; I < S.size();)
    AppendUtf8(Out, NextCodePoint(S, I, Valid));
  return Out;
}

std::string Utf16BytesToUtf8(std::span<const uint8_t> Bytes, bool BigEndian)
{
  std::u16string U;
  U.reserve(Bytes.size() / 2);
  // The condition stops before a lone last byte, which has no partner and is reported by one
  // U+FFFD at the end.
  for (size_t I = 0; I + 1 < Bytes.size(); I += 2) {
    const unsigned Lo = BigEndian ? Bytes[I + 1] : Bytes[I];
    const unsigned Hi = BigEndian ? Bytes[I] : Bytes[I + 1];
    U += static_cast<char16_t>(Lo | (Hi << 8));
  }
  std::string Out = Utf16ToUtf8(U);
  if (Bytes.size() % 2 != 0)
    AppendUtf8(Out, Replacement);
  return Out;
}

std::string_view AsChars(std::span<const uint8_t> Bytes)
{
  return {reinterpret_cast<const char*>(Bytes.data()), Bytes.size()};
}

bool StartsWith(std::span<const uint8_t> Bytes, std::initializer_list<uint8_t> Prefix)
{
  if (Bytes.size() < Prefix.size())
    return false;
  size_t I = 0;
  for (uint8_t B : Prefix)
    if (Bytes[I++] != B)
      return false;
  return true;
}

size_t BomLength(std::span<const uint8_t> Bytes, TTextEncoding Encoding)
{
  switch (Encoding) {
  case teUtf8:
    return StartsWith(Bytes, {0xEF, 0xBB, 0xBF}) ? 3 : 0;
  case teUtf16LE:
    return StartsWith(Bytes, {0xFF, 0xFE}) ? 2 : 0;
  case teUtf16BE:
    return StartsWith(Bytes, {0xFE, 0xFF}) ? 2 : 0;
  case teWindows1252:
    return 0;
  }
  return 0;
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view S)
{
  std::u16string Out;
  Out.reserve(S.size());
  bool Valid = false;
  for (size_t I = 0; I < S.size();) {
    const char32_t Cp = NextCodePoint(S, I, Valid);
    if (Cp >= 0x10000) {
      // U+1F600 gives V = 0xF600, hence D800 + 3D = D83D and DC00 + 200 = DE00.
      const char32_t V = Cp - 0x10000;
      Out += static_cast<char16_t>(0xD800 + (V >> 10));
      Out += static_cast<char16_t>(0xDC00 + (V & 0x3FF));
    } else {
      Out += static_cast<char16_t>(Cp);
    }
  }
  return Out;
}

std::string Utf16ToUtf8(std::u16string_view S)
{
  std::string Out;
  Out.reserve(S.size());
  for (size_t I = 0; I < S.size(); ++I) {
    const char16_t C = S[I];
    if (C >= 0xD800 && C <= 0xDBFF && I + 1 < S.size() && S[I + 1] >= 0xDC00 && S[I + 1] <= 0xDFFF) {
      AppendUtf8(Out, 0x10000 + ((static_cast<char32_t>(C - 0xD800) << 10) | static_cast<char32_t>(S[I + 1] - 0xDC00)));
      ++I;
    } else if (C >= 0xD800 && C <= 0xDFFF) {
      AppendUtf8(Out, Replacement);
    } else {
      AppendUtf8(Out, C);
    }
  }
  return Out;
}

bool IsValidUtf8(std::string_view S)
{
  bool Valid = true;
  for (size_t I = 0; I < S.size();) {
    // Plain ASCII, the bulk of most text, is passed eight bytes at a time.
    uint64_t Eight = 0;
    if (I + sizeof Eight <= S.size()) {
      std::memcpy(&Eight, S.data() + I, sizeof Eight);
      // A set top bit marks a non-ASCII byte, and testing all eight at once does not depend on
      // byte order. A block with such a byte is left to NextCodePoint, one code point at a time.
      if ((Eight & 0x8080808080808080u) == 0) {
        I += sizeof Eight;
        continue;
      }
    }
    NextCodePoint(S, I, Valid);
    if (!Valid)
      return false;
  }
  return true;
}

std::string Windows1252ToUtf8(std::string_view S)
{
  std::string Out;
  Out.reserve(S.size() + S.size() / 4);
  for (char Ch : S) {
    const auto B = static_cast<uint8_t>(Ch);
    // Outside 0x80..0x9F the byte value is the code point, so only this range needs the table.
    if (B >= 0x80 && B <= 0x9F)
      AppendUtf8(Out, Cp1252High[B - 0x80]);
    else
      AppendUtf8(Out, B);
  }
  return Out;
}

std::string Utf8ToWindows1252(std::string_view S)
{
  std::string Out;
  Out.reserve(S.size());
  bool Valid = false;
  for (size_t I = 0; I < S.size();) {
    const char32_t Cp = NextCodePoint(S, I, Valid);
    char Mapped = '?';
    if (!Valid) {
      Mapped = '?';
    } else if (Cp < 0x80 || (Cp >= 0xA0 && Cp <= 0xFF)) {
      Mapped = static_cast<char>(Cp);
    } else {
      // A code point in none of the 32 slots keeps the '?', including a U+FFFD that stood in the
      // input; the C1 codes in the table return to their own bytes.
      for (unsigned K = 0; K < 32; ++K)
        if (Cp1252High[K] == Cp) {
          Mapped = static_cast<char>(0x80 + K);
          break;
        }
    }
    Out += Mapped;
  }
  return Out;
}

TDecodedText DecodeText(std::span<const uint8_t> Bytes)
{
  TDecodedText R;
  // The three marks start with different bytes, so the order of trials does not matter. Bytes is
  // passed on whole because DecodeTextAs skips the mark itself.
  for (TTextEncoding E : {teUtf8, teUtf16LE, teUtf16BE})
    if (BomLength(Bytes, E) > 0) {
      R.Encoding = E;
      R.HadBom = true;
      R.Text = DecodeTextAs(Bytes, E);
      return R;
    }
  const std::string_view Chars = AsChars(Bytes);
  // Empty input counts as valid UTF-8. The fallback cannot fail, since each byte value maps to
  // some code point.
  if (IsValidUtf8(Chars)) {
    R.Encoding = teUtf8;
    R.Text = std::string(Chars);
  } else {
    R.Encoding = teWindows1252;
    R.Text = Windows1252ToUtf8(Chars);
  }
  return R;
}

TDecodedText DecodeText(std::string_view Bytes)
{
  return DecodeText(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size()));
}

std::string DecodeTextAs(std::span<const uint8_t> Bytes, TTextEncoding Encoding)
{
  const std::span<const uint8_t> Body = Bytes.subspan(BomLength(Bytes, Encoding));
  switch (Encoding) {
  case teUtf8:
    return SanitizeUtf8(AsChars(Body));
  case teUtf16LE:
    return Utf16BytesToUtf8(Body, false);
  case teUtf16BE:
    return Utf16BytesToUtf8(Body, true);
  case teWindows1252:
    return Windows1252ToUtf8(AsChars(Body));
  }
  return {};
}

std::vector<uint8_t> EncodeText(std::string_view Utf8, TTextEncoding Encoding, bool WithBom)
{
  std::vector<uint8_t> Out;
  switch (Encoding) {
  case teUtf8:
    if (WithBom)
      Out = {0xEF, 0xBB, 0xBF};
    // UTF-8 bytes are copied as they are, whereas the UTF-16 branch turns invalid sequences into
    // U+FFFD on the way.
    Out.reserve(Out.size() + Utf8.size());
    Out.insert(Out.end(), Utf8.begin(), Utf8.end());
    break;
  case teUtf16LE:
  case teUtf16BE: {
    const bool Big = Encoding == teUtf16BE;
    if (WithBom)
      Out = Big ? std::vector<uint8_t>{0xFE, 0xFF} : std::vector<uint8_t>{0xFF, 0xFE};
    const std::u16string U = Utf8ToUtf16(Utf8);
    Out.reserve(Out.size() + U.size() * 2);
    for (char16_t C : U) {
      const auto Lo = static_cast<uint8_t>(C & 0xFF);
      const auto Hi = static_cast<uint8_t>(C >> 8);
      Out.push_back(Big ? Hi : Lo);
      Out.push_back(Big ? Lo : Hi);
    }
    break;
  }
  case teWindows1252: {
    const std::string S = Utf8ToWindows1252(Utf8);
    Out.assign(S.begin(), S.end());
    break;
  }
  }
  return Out;
}

std::string DisplayText(std::string_view Bytes)
{
  // No byte-order mark is removed here: EF BB BF is valid UTF-8 and stays in the result.
  return IsValidUtf8(Bytes) ? std::string(Bytes) : Windows1252ToUtf8(Bytes);
}
