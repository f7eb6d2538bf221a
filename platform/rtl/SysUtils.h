#pragma once
// Text and number helpers with the platform's rules: ASCII-only case rules, trimming of blanks and control characters,
// integer and float conversions independent of the C locale.
// Conversion failures raise EConvertError (rtl/Exceptions.h).

#include "rtl/Format.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Removes characters with codes up to U+0020 from both ends (or one end).
std::string Trim(std::string_view S);
std::string TrimLeft(std::string_view S);
std::string TrimRight(std::string_view S);

// Case rules that change only the ASCII letters a-z / A-Z.
std::string UpperCase(std::string_view S);
std::string LowerCase(std::string_view S);
bool SameText(std::string_view A, std::string_view B);
// <0, 0, >0 comparing with ASCII letters folded to upper case; CompareStr compares bytes.
int CompareText(std::string_view A, std::string_view B);
int CompareStr(std::string_view A, std::string_view B);

// Integers as text. IntToHex writes upper-case digits, at least Digits of them; negative 32-bit values give their
// 32-bit pattern, negative 64-bit values their 64-bit pattern.
std::string IntToStr(int64_t Value);
std::string IntToHex(int32_t Value, int Digits);
std::string IntToHex(int64_t Value, int Digits);
std::string IntToHex(uint32_t Value, int Digits);
std::string IntToHex(uint64_t Value, int Digits);

// Integer text: leading spaces, an optional sign, then decimal digits, or hexadecimal digits after "$", "x", "X",
// "0x" or "0X"; nothing may follow. Hexadecimal text may fill all bits (StrToInt("$FFFFFFFF") is -1); decimal text
// must fit the signed range. StrToInt raises EConvertError "'<text>' is not a valid integer value".
int32_t StrToInt(std::string_view S);
int32_t StrToIntDef(std::string_view S, int32_t Default);
bool TryStrToInt(std::string_view S, int32_t& Value);
int64_t StrToInt64(std::string_view S);
int64_t StrToInt64Def(std::string_view S, int64_t Default);
bool TryStrToInt64(std::string_view S, int64_t& Value);

// Float text with up to 15 significant digits in the shortest form: fixed notation unless the decimal exponent is
// below -4 or above 14 ("0.0001", "1E-5", "1.5E-5", "100000000000000", "1E15").
std::string FloatToStr(long double Value, const TFormatSettings& Settings = DefaultFormatSettings());
// Float from text: blanks around it, an optional sign, digits with the settings' decimal separator, an optional
// exponent "E[+|-]digits". StrToFloat raises EConvertError "'<text>' is not a valid floating point value".
double StrToFloat(std::string_view S, const TFormatSettings& Settings = DefaultFormatSettings());
bool TryStrToFloat(std::string_view S, double& Value, const TFormatSettings& Settings = DefaultFormatSettings());
// The same in the precision of Extended (a value beyond its range is no value).
bool TryStrToFloat(std::string_view S, long double& Value, const TFormatSettings& Settings = DefaultFormatSettings());
double StrToFloatDef(std::string_view S, double Default, const TFormatSettings& Settings = DefaultFormatSettings());

// S in single quotes, inner quotes doubled.
std::string QuotedStr(std::string_view S);

enum TReplaceFlag : uint8_t
{
  rfReplaceAll,
  rfIgnoreCase
};
struct TReplaceFlags
{
  uint8_t Bits = 0;
  TReplaceFlags() = default;
  TReplaceFlags(std::initializer_list<TReplaceFlag> Flags) // NOLINT(google-explicit-constructor)
  {
    for (const TReplaceFlag F : Flags)
      Bits = static_cast<uint8_t>(Bits | (1u << F));
  }
  bool Contains(TReplaceFlag F) const { return (Bits & (1u << F)) != 0; }
};
// Replaces the first (or every) occurrence of OldPattern; rfIgnoreCase folds ASCII letters only.
std::string StringReplace(std::string_view S, std::string_view OldPattern, std::string_view NewPattern,
                          TReplaceFlags Flags);

// A letter or '_' followed by letters, digits or '_' (ASCII); with AllowDots, dot-separated identifiers.
bool IsValidIdent(std::string_view Ident, bool AllowDots = false);

std::string StringOfChar(char Ch, int Count);
