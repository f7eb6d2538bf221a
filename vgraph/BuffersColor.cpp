/*
 * Resolves a colour name to a TColor, trying four names of its own through SameText and handing
 * whatever matches none of them to StringToColor.
 */
#include "Buffers.h"

#include "rtl/SysUtils.h"

#include <array>

namespace {

struct TNamedColor
{
  const char* Name;
  TColor Color;
};

constexpr std::array<TNamedColor, 4> kOwnColors = {{
    {"Light Pink", RGB(245, 156, 148)},
    {"Deep Pink", RGB(238, 46, 76)},
    {"Light Blue", RGB(76, 207, 255)},
    {"Deep Blue", RGB(0, 169, 236)},
}};

} // namespace

TColor ColorFromName(const std::string& Name)
{
  for (const TNamedColor& C : kOwnColors)
    if (SameText(Name, C.Name))
      return C.Color;
  return StringToColor(Name);
}
