/*
 * Both comparisons turn each text into wide characters, folded to lower case on request, and give
 * the results to the collation of one locale. That locale is resolved on first use and kept, so
 * later changes to the environment have no effect.
 */
#include "LocaleCompare.h"

#include "TextEncoding.h"

#include <locale>
#include <string>

namespace {

const std::locale& UserLocale()
{
  static const std::locale Locale = [] {
    try {
      return std::locale("");
    } catch (const std::exception&) {
      return std::locale::classic();
    }
  }();
  return Locale;
}

std::wstring Wide(std::string_view S, bool Fold)
{
  const auto& Ctype = std::use_facet<std::ctype<wchar_t>>(UserLocale());
  const std::string Utf8 = IsValidUtf8(S) ? std::string(S) : Windows1252ToUtf8(S);
  const std::u16string U16 = Utf8ToUtf16(Utf8);
  std::wstring W;
  W.reserve(U16.size());
  for (size_t I = 0; I < U16.size(); ++I) {
    char32_t C = U16[I];
    // A surrogate pair must become one character before folding: D83D DE00 gives 0x10000 + 0xF400
    // + 0x200 = 0x1F600. A lone surrogate passes through unchanged.
    if (C >= 0xD800 && C < 0xDC00 && I + 1 < U16.size() && U16[I + 1] >= 0xDC00 && U16[I + 1] < 0xE000)
      C = 0x10000 + ((C - 0xD800) << 10) + (U16[++I] - 0xDC00);
    W.push_back(Fold ? Ctype.tolower(static_cast<wchar_t>(C)) : static_cast<wchar_t>(C));
  }
  return W;
}

int Collate(std::string_view A, std::string_view B, bool Fold)
{
  const std::wstring WA = Wide(A, Fold);
  const std::wstring WB = Wide(B, Fold);
  const auto& Coll = std::use_facet<std::collate<wchar_t>>(UserLocale());
  return Coll.compare(WA.data(), WA.data() + WA.size(), WB.data(), WB.data() + WB.size());
}

} // namespace

int AnsiCompareStr(std::string_view A, std::string_view B) { return Collate(A, B, false); }

int AnsiCompareText(std::string_view A, std::string_view B) { return Collate(A, B, true); }
