/*
 * Resolves system colours through a fixed table. ColorToRGB recognises them and passes their low
 * byte to GetSysColor, which checks the range.
 */
#include "Colors.h"

#include <array>
#include <cstddef>

namespace {
// The classic light scheme, indexed like the system colour constants.
constexpr std::array<TColor, 31> kSystemColors = {
    RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
    RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255),
    RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234), RGB(215, 228, 242), RGB(51, 153, 255),
    RGB(240, 240, 240)};
} // namespace

TColor GetSysColor(int32_t Index)
{
  if (Index < 0 || Index >= static_cast<int32_t>(kSystemColors.size()))
    return clBlack;
  return kSystemColors[static_cast<size_t>(Index)];
}

TColor ColorToRGB(TColor Color)
{
  // The top byte 0xFF sets the sign bit, so system colours are the negative ones: clBtnFace is
  // 0xFF00000F, its low byte is 15, and entry 15 is RGB(240, 240, 240).
  if (Color < 0)
    return GetSysColor(Color & 0xFF);
  return Color;
}
