#pragma once
// Units and pixel mapping of the ECG graph set, 32-bit pixel row blending and the selection rectangle painter.
//
// The millimetre helpers read the resolution of the canvas's device (its pixels per inch / 25.4); the Y helpers also
// serve horizontal distances. Blending works on canvases whose device is a 32-bit image: DcBitmapBits raises
// EAssertionFailed "Alpha blending error: bitmap must use 32 bpp." or "Alpha blending DC error: no bitmap
// available." otherwise. Nothing else raises.

#include "graphics/Canvas.h"
#include "graphics/Colors.h"
#include "graphics/Types.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The unit of a graph's margins, gutter and absolute axis values.
enum TPGraphUnits : uint8_t
{
  guPixels,
  guInch,
  guMM
};

// Pixels per millimetre of DC's device (the screen's when DC is nullptr).
double PixelsPerMmX(HDC DC);
double PixelsPerMmY(HDC DC);
double MmToPixelY(TCanvas& Canvas, double Mm);
int32_t MmToPixelYRounded(TCanvas& Canvas, double Mm);
double PixelToMmY(TCanvas& Canvas, double Px);

// The nearest integer, halves to the even neighbour; a value beyond 32 bits keeps its low 32 bits; NaN gives 0.
inline int32_t Nearest(double X)
{
  if (std::isnan(X))
    return 0;
  // Far beyond any drawing; keeps the rounding inside its range. rint rounds halves to even, as Round does, and is
  // made inline where llrint is a library call.
  X = std::clamp(X, -9.0e18, 9.0e18);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(std::rint(X)))));
}

// Whether the processor has the MMX instructions; MmxPresent holds the answer taken at start-up.
bool MmxAvailable();
extern const bool MmxPresent;

// The pixel bits of the 32-bit image DC draws on, with its width and height (negative: rows run top-down).
void* DcBitmapBits(HDC DC, int32_t& Width, int32_t& Height);
// Address of pixel row Row: top-down when Height < 1, else bottom-up.
void* RowAddress(void* Bits, int32_t Width, int32_t Height, int32_t Row);

// Blend kernels over Count pixels of 4 bytes, every byte alike (see the implementation for the arithmetic).
void BlendRowConstant(const void* Source, void* Target, int32_t Count, int32_t Bias, int32_t ConstantAlpha);
void BlendRowPerPixel(const void* Source, void* Target, int32_t Count, int32_t Bias);
void BlendRowMaster(const void* Source, void* Target, int32_t Count, int32_t Bias, int32_t ConstantAlpha);
// Color is a colour in the Windows layout (red in the low byte).
void BlendRowColor(void* Target, int32_t Count, int32_t ConstantAlpha, TColor Color);
// Blends Rect of SourceDC into TargetDC at TargetOrigin with kernel Mode (0 constant, 1 per pixel, 2 master); mode 3
// blends Bias as a colour into Rect of TargetDC (SourceDC unused); other modes and an empty Rect do nothing. Only the
// part of Rect that lies inside both images is blended.
void BlendRect(HDC SourceDC, HDC TargetDC, const TRect& Rect, int32_t Bias, int32_t ConstantAlpha, int32_t Mode,
               TPoint TargetOrigin);

TRect NormalizedRect(const TRect& Rect);
// The selection highlight: Rect blended with the highlight colour at Alpha and framed, or a focus rectangle without
// MMX.
void PaintSelectionRect(TCanvas& Canvas, int32_t Alpha, const TRect& Rect);
