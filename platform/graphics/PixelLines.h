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

// Steps along the major axis from the lower end (26.6 fixed point in, 16.16 for the minor axis), as the engine does;
// Plot receives (major, minor).
template <class TPlot>
void StepMajorAxis(int32_t MajorA, int32_t MinorA, int32_t MajorB, int32_t MinorB, bool Capped, TPlot&& Plot)
{
  if (MajorA > MajorB) {
    std::swap(MajorA, MajorB);
    std::swap(MinorA, MinorB);
  }
  const int32_t Step = FixedSlope(MinorB - MinorA, MajorB - MajorA);
  int32_t Minor = MinorA * 1024;
  if (Capped) {
    MajorA -= 32;
    Minor -= Step >> 1;
    MajorB += 32;
  }
  int32_t Major = (MajorA + 32) >> 6;
  const int32_t Stop = (MajorB + 32) >> 6;
  if (Major == Stop)
    return;
  Minor += ((Major * 64 + (Step > 0 ? 32 : 0) - MajorA) * Step) >> 6;
  do {
    Plot(Major, Minor >> 16);
    Minor += Step;
  } while (++Major < Stop);
}

template <class TPlot> void QtLinePixels(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool Capped, TPlot&& Plot)
{
  const int32_t XA = X1 * 64;
  const int32_t YA = Y1 * 64;
  const int32_t XB = X2 * 64;
  const int32_t YB = Y2 * 64;
  if (std::abs(XB - XA) < std::abs(YB - YA))
    StepMajorAxis(YA, XA, YB, XB, Capped, [&](int32_t Y, int32_t X) { Plot(X, Y); });
  else if (XA != XB)
    StepMajorAxis(XA, YA, XB, YB, Capped, Plot);
}

// Whether a line from (X1, Y1) to (X2, Y2) runs against the engine's stepping direction.
inline bool RunsBackwards(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
  const int64_t DX = static_cast<int64_t>(X2) - X1;
  const int64_t DY = static_cast<int64_t>(Y2) - Y1;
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
