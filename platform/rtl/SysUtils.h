#pragma once
// Text and number helpers with the platform's rules: ASCII-only case rules, trimming of blanks and control characters.
// Conversion failures raise EConvertError (rtl/Exceptions.h).

#include <cstdint>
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
