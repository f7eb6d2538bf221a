/*
 * Turns colour names into TColor values by a linear search through one constant table.
 * StringToColor tries IdentToColor first and reads the text as a number only when no name fits.
 * System colours come back in their index form, so a caller that needs actual red, green and blue
 * parts passes the result through ColorToRGB.
 */
#include "Colors.h"

#include "rtl/SysUtils.h"

#include <array>
#include <utility>

namespace {

// The size must match the number of entries: with a larger size the spare slots would hold an
// empty name and 0, and an empty text would then be found as black.
constexpr std::array<std::pair<std::string_view, TColor>, 54> ColorNames{{
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clLtGray", clLtGray},
    {"clDkGray", clDkGray},
    {"clMoneyGreen", clMoneyGreen},
    {"clSkyBlue", clSkyBlue},
    {"clCream", clCream},
    {"clMedGray", clMedGray},
    {"clNone", clNone},
    {"clDefault", clDefault},
    {"clScrollBar", clScrollBar},
    {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption},
    {"clMenu", clMenu},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clMenuText", clMenuText},
    {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText},
    {"clActiveBorder", clActiveBorder},
    {"clInactiveBorder", clInactiveBorder},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clBtnHighlight", clBtnHighlight},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk},
    {"clHotLight", clHotLight},
    {"clGradientActiveCaption", clGradientActiveCaption},
    {"clGradientInactiveCaption", clGradientInactiveCaption},
    {"clMenuHighlight", clMenuHighlight},
    {"clMenuBar", clMenuBar},
}};

} // namespace

bool IdentToColor(std::string_view Ident, TColor& Color)
{
  for (const auto& [Name, Value] : ColorNames)
    if (SameText(Name, Ident)) {
      // Color is written only on a match, so a caller's earlier value survives a false answer.
      Color = Value;
      return true;
    }
  return false;
}

TColor StringToColor(std::string_view S)
{
  TColor Color = 0;
  if (IdentToColor(S, Color))
    return Color;
  // For example "$FF" matches no name and gives 255, the value of clRed.
  return StrToInt(S);
}
