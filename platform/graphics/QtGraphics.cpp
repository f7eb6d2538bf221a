/*
 * Translates colours and fonts between the drawing tools and Qt. MakeQFont builds on BaseFont,
 * which takes the family from MapFontName and the styles from the font, and then works out the
 * pixel size from the font's height.
 */
#include "QtGraphics.h"

#include "rtl/SysUtils.h"

#include <QFontMetricsF>
#include <cmath>

QColor ToQColor(TColor C)
{
  const TColor Rgb = ColorToRGB(C);
  return QColor(GetRValue(Rgb), GetGValue(Rgb), GetBValue(Rgb));
}

TColor FromQColor(const QColor& C)
{
  return RGB(static_cast<uint8_t>(C.red()), static_cast<uint8_t>(C.green()), static_cast<uint8_t>(C.blue()));
}

std::string MapFontName(const std::string& Name)
{
  // Case and outer spaces do not matter for the match, but a name that matches nothing is returned
  // exactly as given.
  const std::string Key = LowerCase(Trim(Name));
  if (Key == "arial" || Key == "ms sans serif" || Key == "microsoft sans serif" || Key == "tahoma" ||
      Key == "verdana" || Key == "helvetica" || Key == "ms shell dlg" || Key == "ms shell dlg 2")
    return "Liberation Sans";
  if (Key == "times new roman" || Key == "times" || Key == "ms serif")
    return "Liberation Serif";
  if (Key == "courier new" || Key == "courier")
    return "Liberation Mono";
  return Name;
}

namespace {
QFont BaseFont(const TFont& F)
{
  QFont Q(QString::fromStdString(MapFontName(F.Name())));
  Q.setBold(F.Style().Has(fsBold));
  Q.setItalic(F.Style().Has(fsItalic));
  Q.setUnderline(F.Style().Has(fsUnderline));
  Q.setStrikeOut(F.Style().Has(fsStrikeOut));
  Q.setKerning(false);
  Q.setHintingPreference(QFont::PreferNoHinting);
  if (F.Pitch() == fpFixed)
    Q.setStyleHint(QFont::Monospace);
  return Q;
}
} // namespace

QFont MakeQFont(const TFont& F)
{
  QFont Q = BaseFont(F);
  int32_t Px = F.Height();
  // A negative height is the em size itself, which is what Qt's pixel size means.
  if (Px < 0)
    Px = -Px;
  else if (Px > 0) {
    // A positive height is the cell height: scale the em size by the family's cell-to-em ratio.
    QFont Probe = Q;
    // Measured at a large size so that the ratio is fine enough: with a cell of 1150 at 1000
    // pixels, a height of 23 gives 20.
    Probe.setPixelSize(1000);
    const QFontMetricsF M(Probe);
    const double Cell = M.ascent() + M.descent();
    if (Cell > 0)
      Px = static_cast<int32_t>(std::nearbyint(Px * 1000.0 / Cell));
  } else
    Px = -MulDiv(8, F.PixelsPerInch(), 72);
  Q.setPixelSize(Px < 1 ? 1 : Px);
  return Q;
}
