#pragma once
// Colours in the Windows layout 0x00BBGGRR, the named and system colours, and their conversions.
//
// A system colour is 0xFF000000 plus its index; `ColorToRGB` resolves it through a fixed table (the classic light
// scheme), so pictures are the same on every machine. No errors.

#include <cstdint>
#include <string_view>

using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor SystemColor(int32_t Index) { return static_cast<TColor>(0xFF000000u | static_cast<uint32_t>(Index)); }

constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);
constexpr TColor clHotLight = SystemColor(26);
constexpr TColor clGradientActiveCaption = SystemColor(27);
constexpr TColor clGradientInactiveCaption = SystemColor(28);
constexpr TColor clMenuHighlight = SystemColor(29);
constexpr TColor clMenuBar = SystemColor(30);

constexpr TColor RGB(uint8_t R, uint8_t G, uint8_t B)
{
  return static_cast<TColor>(static_cast<uint32_t>(R) | (static_cast<uint32_t>(G) << 8) |
                             (static_cast<uint32_t>(B) << 16));
}
constexpr uint8_t GetRValue(TColor C) { return static_cast<uint8_t>(static_cast<uint32_t>(C) & 0xFF); }
constexpr uint8_t GetGValue(TColor C) { return static_cast<uint8_t>((static_cast<uint32_t>(C) >> 8) & 0xFF); }
constexpr uint8_t GetBValue(TColor C) { return static_cast<uint8_t>((static_cast<uint32_t>(C) >> 16) & 0xFF); }

// The colour a system colour stands for; any other value is returned unchanged (clNone and clDefault too).
TColor ColorToRGB(TColor Color);
// The table value of a system colour index (0..30); black for an index outside the table.
TColor GetSysColor(int32_t Index);

// Colour names: the constants above by name ("clRed", "clMoneyGreen", "clBtnFace", "clNone", ...), compared ASCII
// case-insensitively. IdentToColor answers false for another text; StringToColor takes such a text as an integer
// (decimal or "$" hexadecimal) and raises EConvertError "'<text>' is not a valid integer value" when it is none.
bool IdentToColor(std::string_view Ident, TColor& Color);
TColor StringToColor(std::string_view S);
