/*
 * Converts between millimetres and pixels from the device resolution, and blends 32-bit pixels
 * directly in image memory. For a selection, PaintSelectionRect puts the corners in order and
 * calls BlendRect, which gets the pixel bits from DcBitmapBits, cuts the rectangle to the images
 * and hands each row to one of the row kernels. The kernels and RowAddress check no bounds, so the
 * cutting in BlendRect is what keeps them inside the image. Without MMX the selection becomes a
 * plain focus rectangle.
 */
#include "utPUtils.h"

#include "graphics/DeviceCaps.h"
#include "rtl/Math.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

// One inch is 25.4 mm: at 96 pixels per inch this gives about 3.78 pixels per millimetre, so 10 mm
// is 37.8 pixels, rounded to 38.
double PixelsPerMmX(HDC DC) { return GetDeviceCaps(DC, LOGPIXELSX) / 25.4; }

double PixelsPerMmY(HDC DC) { return GetDeviceCaps(DC, LOGPIXELSY) / 25.4; }

double MmToPixelY(TCanvas& Canvas, double Mm) { return Mm * PixelsPerMmY(Canvas.Handle()); }

int32_t MmToPixelYRounded(TCanvas& Canvas, double Mm) { return Nearest(MmToPixelY(Canvas, Mm)); }

double PixelToMmY(TCanvas& Canvas, double Px) { return Px / PixelsPerMmY(Canvas.Handle()); }

bool MmxAvailable()
{
#if defined(__x86_64__) || defined(__i386__)
  unsigned Eax = 0, Ebx = 0, Ecx = 0, Edx = 0;
  // Returns 0 when the processor does not offer leaf 1. That leaf reports features in EDX, where
  // bit 23 stands for MMX.
  if (__get_cpuid(1, &Eax, &Ebx, &Ecx, &Edx) == 0)
    return false;
  return Eax >= 0x50 && (Edx & (1u << 23)) != 0;
#else
  return false;
#endif
}

// Set during static initialisation, so static initialisers in other source files may still see
// false.
const bool MmxPresent = MmxAvailable();

void* DcBitmapBits(HDC DC, int32_t& Width, int32_t& Height)
{
  QImage* Image = DC != nullptr ? DC->RasterImage() : nullptr;
  if (Image != nullptr && Image->depth() != 32)
    throw EAssertionFailed("Alpha blending error: bitmap must use 32 bpp.");
  if (Image == nullptr || Image->isNull())
    throw EAssertionFailed("Alpha blending DC error: no bitmap available.");
  Width = Image->width();
  Height = -Image->height(); // images run top-down
  // QImage::bits detaches shared pixel data first, so writing through the pointer leaves other
  // copies of the image unchanged.
  return Image->bits();
}

void* RowAddress(void* Bits, int32_t Width, int32_t Height, int32_t Row)
{
  // With Height 10, row 0 is the last one in memory (index 9); with Height -10 it is the first.
  // The 64-bit type also keeps the byte offset below from overflowing.
  const int64_t R = Height < 1 ? Row : static_cast<int64_t>(Height) - Row - 1;
  return static_cast<uint8_t*>(Bits) + R * Width * 4;
}

namespace {
int32_t Saturate16(int32_t V) { return std::clamp(V, -32768, 32767); }

// One channel: ((d × 256 + a × (s − d)) >> 8) in 16 bits, −128, + Bias saturated, +128 saturated, then 0..255.
uint8_t BlendChannel(uint8_t S, uint8_t D, int32_t Alpha, int32_t Bias)
{
  // S = 200, D = 100 and Alpha = 128 give 25600 + 12800 = 38400, and 38400 >> 8 = 150. For Alpha
  // 0..256 the sum stays within 0..65280, so the mask changes nothing; 256 yields exactly S.
  const int32_t Mixed = static_cast<int32_t>((static_cast<uint32_t>(D * 256 + Alpha * (S - D)) & 0xFFFFu) >> 8);
  // A Bias of 0 leaves the mixed value as it was. With 150 from above, a Bias of 20 gives 170 and
  // one of 200 gives 350, cut to 255.
  const int32_t Biased = Saturate16(Saturate16(Mixed - 128 + Bias) + 128);
  return static_cast<uint8_t>(std::clamp(Biased, 0, 255));
}

template <class AlphaOf> void BlendRow(const void* Source, void* Target, int32_t Count, int32_t Bias, AlphaOf Alpha)
{
  const auto* S = static_cast<const uint8_t*>(Source);
  auto* D = static_cast<uint8_t*>(Target);
  for (int32_t I = 0; I < Count; ++I, S += 4, D += 4) {
    const int32_t A = Alpha(S);
    for (int32_t C = 0; C < 4; ++C)
      D[C] = BlendChannel(S[C], D[C], A, Bias);
  }
}
} // namespace

void BlendRowConstant(const void* Source, void* Target, int32_t Count, int32_t Bias, int32_t ConstantAlpha)
{
  BlendRow(Source, Target, Count, Bias, [&](const uint8_t*) { return ConstantAlpha; });
}

void BlendRowPerPixel(const void* Source, void* Target, int32_t Count, int32_t Bias)
{
  // Alpha ends at 255, not 256, so a fully opaque 255 over 0 comes out as 254.
  BlendRow(Source, Target, Count, Bias, [](const uint8_t* S) { return static_cast<int32_t>(S[3]); });
}

void BlendRowMaster(const void* Source, void* Target, int32_t Count, int32_t Bias, int32_t ConstantAlpha)
{
  // Scales the pixel's own alpha: 128 with a pixel alpha of 255 gives 127, while 256 keeps the
  // pixel alpha unchanged.
  BlendRow(Source, Target, Count, Bias, [&](const uint8_t* S) { return (ConstantAlpha * S[3]) / 256; });
}

void BlendRowColor(void* Target, int32_t Count, int32_t ConstantAlpha, TColor Color)
{
  // Bitmap byte order: blue, green, red, alpha; the colour's top byte stands for alpha.
  const uint32_t C = static_cast<uint32_t>(Color);
  const uint8_t Channel[4] = {static_cast<uint8_t>(C >> 16), static_cast<uint8_t>(C >> 8), static_cast<uint8_t>(C),
                              static_cast<uint8_t>(C >> 24)};
  auto* D = static_cast<uint8_t*>(Target);
  for (int32_t I = 0; I < Count; ++I, D += 4)
    for (int32_t K = 0; K < 4; ++K) {
      // Channel 255 over 100 at alpha 64 is 16320 + 19200 = 35520, stored as 138. Alpha must lie
      // in 0..256 for the weights to add up and the sum to fit 16 bits.
      const uint32_t Sum =
          Channel[K] * static_cast<uint32_t>(ConstantAlpha) + static_cast<uint32_t>(256 - ConstantAlpha) * D[K];
      D[K] = static_cast<uint8_t>((Sum & 0xFFFFu) >> 8);
    }
}

void BlendRect(HDC SourceDC, HDC TargetDC, const TRect& Rect, int32_t Bias, int32_t ConstantAlpha, int32_t Mode,
               TPoint TargetOrigin)
{
  if (Rect.IsEmpty() || Mode < 0 || Mode > 3)
    return;
  int32_t TW = 0, TH = 0;
  void* TBits = DcBitmapBits(TargetDC, TW, TH);
  // Only the part that lies inside the images is blended; a negative height marks a top-down image.
  const TRect Target = ::Rect(0, 0, TW, std::abs(TH));
  if (Mode == 3) {
    const TRect R = IntersectRect(Rect, Target);
    for (int32_t Y = R.Top; Y < R.Bottom; ++Y)
      BlendRowColor(static_cast<uint8_t*>(RowAddress(TBits, TW, TH, Y)) + R.Left * 4, R.Width(), ConstantAlpha, Bias);
    return;
  }
  int32_t SW = 0, SH = 0;
  // Fetched only after mode 3 has returned, because that mode may be called with a null source.
  const void* SBits = DcBitmapBits(SourceDC, SW, SH);
  // The source rectangle, cut to the source image and to where it lands in the target.
  const TPoint Shift = Point(TargetOrigin.X - Rect.Left, TargetOrigin.Y - Rect.Top);
  TRect R = IntersectRect(Rect, ::Rect(0, 0, SW, std::abs(SH)));
  // Shifting the target back gives its limits in source coordinates. Rect 10,10..30,30 sent to
  // 90,0 in a 100 x 100 target has Shift 80,-10 and is cut to 10,10..20,30, which lands on
  // 90,0..100,20.
  R = IntersectRect(R, OffsetRect(Target, -Shift.X, -Shift.Y));
  for (int32_t Y = R.Top; Y < R.Bottom; ++Y) {
    const auto* S = static_cast<const uint8_t*>(RowAddress(const_cast<void*>(SBits), SW, SH, Y)) + R.Left * 4;
    auto* D = static_cast<uint8_t*>(RowAddress(TBits, TW, TH, Y + Shift.Y)) + (R.Left + Shift.X) * 4;
    if (Mode == 0)
      BlendRowConstant(S, D, R.Width(), Bias, ConstantAlpha);
    else if (Mode == 1)
      BlendRowPerPixel(S, D, R.Width(), Bias);
    else
      BlendRowMaster(S, D, R.Width(), Bias, ConstantAlpha);
  }
}

TRect NormalizedRect(const TRect& Rect)
{
  return {std::min(Rect.Left, Rect.Right), std::min(Rect.Top, Rect.Bottom), std::max(Rect.Left, Rect.Right),
          std::max(Rect.Top, Rect.Bottom)};
}

void PaintSelectionRect(TCanvas& Canvas, int32_t Alpha, const TRect& Rect)
{
  // A selection dragged up or to the left has swapped corners; BlendRect would take it as empty
  // and draw nothing.
  const TRect R = NormalizedRect(Rect);
  if (MmxPresent) {
    // clHighlight names a system colour, so it is resolved to real channels before being blended;
    // mode 3 takes it in the Bias argument.
    BlendRect(nullptr, Canvas.Handle(), R, ColorToRGB(clHighlight), Alpha, 3, Point(0, 0));
    Canvas.Brush().SetColor(clHighlight);
    Canvas.FrameRect(R);
    return;
  }
  // Kept so that the caller's font and brush colours can be put back after the focus rectangle is
  // drawn.
  const TColor OldText = Canvas.Font().Color();
  const TColor OldBack = Canvas.Brush().Color();
  Canvas.Font().SetColor(clWhite);
  Canvas.Brush().SetColor(clBlack);
  Canvas.DrawFocusRect(R);
  Canvas.Font().SetColor(OldText);
  Canvas.Brush().SetColor(OldBack);
}
