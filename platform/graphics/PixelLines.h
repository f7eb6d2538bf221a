#pragma once
// The pixels of one-pixel lines between whole-pixel points, as Qt's raster engine lights them for an aliased
// cosmetic pen, so that a canvas can write them straight into an image and get the same picture.
//
// QtLinePixels follows the engine's line stepping in 26.6 and 16.16 fixed point: the line runs along its longer axis
// from the lower end, leaving out the pixel it reaches last; Capped lines (square caps) keep it. LineToPixels is what
// TCanvas::LineTo lights: drawn towards its end, the end pixel is left out and the start kept; a line running the
// other way is stepped from its end with caps and loses its end pixel; a line to its own start lights that pixel.
//
// Exact for lines whose ends lie within one pixel of the image (from -1 to the width or height plus 1); the engine
// moves the ends of lines beyond that before stepping, so callers draw those through the engine. Plot(X, Y) receives
// each pixel once and may get pixels outside the image.

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace pixellines {

inline int32_t FixedSlope(int32_t Minor, int32_t Major)
{
  return static_cast<int32_t>(static_cast<int64_t>(Minor) * 65536 / Major);
}

template <class TPlot> void QtLinePixels(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool Capped, TPlot&& Plot)
{
  int32_t XA = X1 * 64;
  int32_t YA = Y1 * 64;
  int32_t XB = X2 * 64;
  int32_t YB = Y2 * 64;
  if (std::abs(XB - XA) < std::abs(YB - YA)) {
    if (YA > YB) {
      std::swap(XA, XB);
      std::swap(YA, YB);
    }
    const int32_t Step = FixedSlope(XB - XA, YB - YA);
    int32_t X = XA * 1024;
    if (Capped) {
      YA -= 32;
      X -= Step >> 1;
      YB += 32;
    }
    int32_t Y = (YA + 32) >> 6;
    const int32_t Stop = (YB + 32) >> 6;
    if (Y == Stop)
      return;
    X += ((Y * 64 + (Step > 0 ? 32 : 0) - YA) * Step) >> 6;
    do {
      Plot(X >> 16, Y);
      X += Step;
    } while (++Y < Stop);
    return;
  }
  if (XA == XB)
    return;
  if (XA > XB) {
    std::swap(XA, XB);
    std::swap(YA, YB);
  }
  const int32_t Step = FixedSlope(YB - YA, XB - XA);
  int32_t Y = YA * 1024;
  if (Capped) {
    XA -= 32;
    Y -= Step >> 1;
    XB += 32;
  }
  int32_t X = (XA + 32) >> 6;
  const int32_t Stop = (XB + 32) >> 6;
  if (X == Stop)
    return;
  Y += ((X * 64 + (Step > 0 ? 32 : 0) - XA) * Step) >> 6;
  do {
    Plot(X, Y >> 16);
    Y += Step;
  } while (++X < Stop);
}

// Whether a line from (X1, Y1) to (X2, Y2) runs against the engine's stepping direction.
inline bool RunsBackwards(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
  const int32_t DX = X2 - X1;
  const int32_t DY = Y2 - Y1;
  return std::abs(DX) >= std::abs(DY) ? DX < 0 : DY < 0;
}

template <class TPlot> void LineToPixels(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TPlot&& Plot)
{
  if (X1 == X2 && Y1 == Y2) {
    Plot(X1, Y1);
    return;
  }
  if (!RunsBackwards(X1, Y1, X2, Y2)) {
    QtLinePixels(X1, Y1, X2, Y2, false, Plot);
    return;
  }
  QtLinePixels(X1, Y1, X2, Y2, true, [&](int32_t X, int32_t Y) {
    if (X != X2 || Y != Y2)
      Plot(X, Y);
  });
}

} // namespace pixellines
