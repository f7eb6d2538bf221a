#pragma once
// Text comparison by the user's locale (the C library's collation of the environment's LC_ALL, else LC_COLLATE, else
// LANG; the "C" order when that locale is not installed). Texts are UTF-8; text that is not valid UTF-8 is compared
// as Windows-1252. Nothing here raises.

#include <string_view>

// <0, 0 or >0.
int AnsiCompareStr(std::string_view A, std::string_view B);
// As AnsiCompareStr with letters of every script folded to lower case first.
int AnsiCompareText(std::string_view A, std::string_view B);
