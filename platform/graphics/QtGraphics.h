#pragma once
// Bridges from the drawing tools to Qt, for the layers that draw with Qt directly (controls, report devices).
// No errors.

#include "graphics/Colors.h"
#include "graphics/GraphicsObjects.h"
#include "graphics/Types.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <string>

// The colour of C (system colours resolved); opaque.
QColor ToQColor(TColor C);
TColor FromQColor(const QColor& C);
// The installed family that stands for a template font name: "Arial", "MS Sans Serif", "Tahoma" and "Verdana" map
// to Liberation Sans, "Times New Roman" to Liberation Serif, "Courier New" to Liberation Mono; others stay as named.
std::string MapFontName(const std::string& Name);
// The Qt font of F: mapped family, pixel size from F's Height, styles, no kerning and no hinting, so text widths are
// the same on every machine.
QFont MakeQFont(const TFont& F);
inline QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top); }
inline TRect FromQRect(const QRect& R) { return TRect{R.left(), R.top(), R.left() + R.width(), R.top() + R.height()}; }
