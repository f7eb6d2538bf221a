/*
 * Implements a 32-bit ARGB bitmap that can be drawn on in two ways: directly through its scan
 * lines, or through a canvas and painter on the same surface. FSurface holds the pixels and
 * FCanvas draws on them, so both ways see each other's results. FClipRect is kept within the
 * bitmap, and the clipped methods test against it before they touch a pixel. Image() is used for
 * reading and Pixels() for writing.
 */
#include "Bitmap32.h"

#include "graphics/QtGraphics.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace {
// Equals 67,108,864 pixels, or 256 MiB at four bytes each; 8192 x 8192 just fits.
constexpr int64_t kMaxPixels = 64LL * 1024 * 1024;

// Weights one channel by A out of 255. Adding 127 before the division rounds to the nearest value:
// F 255 over B 0 with A 128 gives 32767 / 255 = 128.
uint32_t Mix(uint32_t F, uint32_t B, uint32_t A) { return (F * A + B * (255 - A) + 127) / 255; }
} // namespace

// The two formats keep red and blue in opposite places, so the channels are taken apart and put
// together again. ColorToRGB comes first because a TColor may name a system colour.
TColor32 Color32(TColor WinColor)
{
  const TColor C = ColorToRGB(WinColor);
  return Color32(GetRValue(C), GetGValue(C), GetBValue(C));
}

TColor WinColor(TColor32 Color) { return RGB(RedComponent(Color), GreenComponent(Color), BlueComponent(Color)); }

// Lays F over B, with F's alpha first scaled by Master: alpha 128 with Master 128 gives 16511 /
// 255 = 64. Over an opaque B the resulting alpha is 64 + 191 = 255, so an opaque background stays
// opaque. Master values above 255 count as 255.
TColor32 BlendRegEx(TColor32 F, TColor32 B, uint32_t Master)
{
  const uint32_t A = (AlphaComponent(F) * std::min<uint32_t>(Master, 255) + 127) / 255;
  if (A == 255)
    return F | 0xFF000000u;
  if (A == 0)
    return B;
  const uint32_t OutA = A + (AlphaComponent(B) * (255 - A) + 127) / 255;
  return (OutA << 24) | (Mix(RedComponent(F), RedComponent(B), A) << 16) |
         (Mix(GreenComponent(F), GreenComponent(B), A) << 8) | Mix(BlueComponent(F), BlueComponent(B), A);
}

TColor32 BlendReg(TColor32 F, TColor32 B) { return BlendRegEx(F, B, 255); }

// The surface comes first because the canvas is given a pointer to it. The canvas starts with size
// 0 x 0 and the screen's resolution, which SetSize later carries over.
TBitmap32::TBitmap32() : FSurface(std::make_unique<TImageSurface>(QImage::Format_ARGB32))
{
  const TDeviceCaps& Screen = ScreenDeviceCaps();
  FCanvas = std::make_unique<TCanvas>(
      FSurface.get(), TDeviceCaps::Make(0, 0, Screen.LogPixelsX, Screen.LogPixelsY, TDeviceKind::dkBitmap));
}

TBitmap32::~TBitmap32() = default;

void TBitmap32::Assign(const TPersistent* Source)
{
  const auto* B = dynamic_cast<const TBitmap32*>(Source);
  if (B == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  if (B == this)
    return;
  // copy() makes separate pixels, so drawing on one bitmap does not show in the other. The
  // source's clip rectangle can be taken over as it is because the sizes are now equal.
  FSurface->Reset(B->Image().copy());
  FCanvas->SetDeviceCaps(TDeviceCaps::Make(Width(), Height(), B->FCanvas->DeviceCaps().LogPixelsX,
                                           B->FCanvas->DeviceCaps().LogPixelsY, TDeviceKind::dkBitmap));
  FCanvas->SetFont(B->FCanvas->Font());
  FPenColor = B->FPenColor;
  FClipRect = B->FClipRect;
  FDrawMode = B->FDrawMode;
  FMasterAlpha = B->FMasterAlpha;
}

void TBitmap32::SetSize(int32_t AWidth, int32_t AHeight)
{
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  // The product is taken in 64 bits because 65536 x 65536 would wrap to 0 in 32 bits and pass. The
  // check precedes any change, so a refused size leaves the bitmap as it was.
  if (static_cast<int64_t>(AWidth) * AHeight > kMaxPixels)
    throw EOutOfMemory("Bitmap of " + std::to_string(AWidth) + " x " + std::to_string(AHeight) + " is too large");
  // Asking for the present size keeps the pixels; just the clip rectangle is reset.
  if (AWidth != Width() || AHeight != Height()) {
    // The pixels are made when first drawn or read: a graph that only draws on other canvases never needs them.
    FSurface->ResetBlank(AWidth, AHeight, QImage::Format_ARGB32, Qt::transparent);
    const TDeviceCaps& Old = FCanvas->DeviceCaps();
    FCanvas->SetDeviceCaps(TDeviceCaps::Make(AWidth, AHeight, Old.LogPixelsX, Old.LogPixelsY, TDeviceKind::dkBitmap));
  }
  ResetClipRect();
}

// Cutting the rectangle to the bitmap here lets BlendPixel index a scan line without a bounds
// check of its own.
void TBitmap32::SetClipRect(const TRect& Value) { FClipRect = IntersectRect(Value, BoundsRect()); }

void TBitmap32::Clear(TColor32 FillColor)
{
  if (!Empty())
    Pixels().fill(FillColor);
}

TColor32 TBitmap32::Pixel(int32_t X, int32_t Y) const
{
  // Outside the bitmap the result is 0, which is also the value of a fully transparent black
  // pixel.
  if (!Image().valid(X, Y))
    return 0;
  return reinterpret_cast<const TColor32*>(Image().constScanLine(Y))[X];
}

void TBitmap32::SetPixel(int32_t X, int32_t Y, TColor32 Value)
{
  if (Image().valid(X, Y))
    reinterpret_cast<TColor32*>(Pixels().scanLine(Y))[X] = Value;
}

TColor32 TBitmap32::PixelS(int32_t X, int32_t Y) const { return FClipRect.Contains(Point(X, Y)) ? Pixel(X, Y) : 0; }

void TBitmap32::SetPixelS(int32_t X, int32_t Y, TColor32 Value)
{
  if (FClipRect.Contains(Point(X, Y)))
    SetPixel(X, Y, Value);
}

void TBitmap32::BlendPixel(int32_t X, int32_t Y, TColor32 Value)
{
  if (!FClipRect.Contains(Point(X, Y)))
    return;
  // Written through a reference, so the pixel is located once for both the read and the write.
  TColor32& D = reinterpret_cast<TColor32*>(Pixels().scanLine(Y))[X];
  D = BlendReg(Value, D);
}

// Overwrites pixels without blending and ignores the clip rectangle. X2 and Y2 are exclusive: (2,
// 2, 5, 4) sets three pixels in each of two rows.
void TBitmap32::FillRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value)
{
  const TRect R = IntersectRect(Rect(X1, Y1, X2, Y2), BoundsRect());
  for (int32_t Y = R.Top; Y < R.Bottom; ++Y)
    std::fill_n(reinterpret_cast<TColor32*>(Pixels().scanLine(Y)) + R.Left, R.Width(), Value);
}

void TBitmap32::FillRectS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value)
{
  const TRect R = IntersectRect(Rect(X1, Y1, X2, Y2), FClipRect);
  FillRect(R.Left, R.Top, R.Right, R.Bottom, Value);
}

// Blends a one-pixel frame just inside R, touching each pixel once, since a translucent colour
// applied twice would show. The rows take the corners and the columns skip them, so a 3 x 3 frame
// blends 6 + 2 = 8 pixels. The inner conditions do the same for frames one pixel high or wide.
void TBitmap32::FrameRectTS(const TRect& R, TColor32 Value)
{
  if (R.IsEmpty())
    return;
  for (int32_t X = R.Left; X < R.Right; ++X) {
    BlendPixel(X, R.Top, Value);
    if (R.Bottom - 1 > R.Top)
      BlendPixel(X, R.Bottom - 1, Value);
  }
  for (int32_t Y = R.Top + 1; Y < R.Bottom - 1; ++Y) {
    BlendPixel(R.Left, Y, Value);
    if (R.Right - 1 > R.Left)
      BlendPixel(R.Right - 1, Y, Value);
  }
}

// Bresenham's algorithm: Err decides whether the next step goes in X, in Y or in both. From (0, 0)
// to (3, 1), Err starts at 3 - 1 = 2 and the loop sets (0, 0), (1, 0) and (2, 1). The end point is
// left to LastPixel, so a line of zero length draws nothing without it.
void TBitmap32::LineS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool LastPixel)
{
  const int32_t DX = std::abs(X2 - X1);
  const int32_t DY = -std::abs(Y2 - Y1);
  const int32_t SX = X1 < X2 ? 1 : -1;
  const int32_t SY = Y1 < Y2 ? 1 : -1;
  int32_t Err = DX + DY;
  int32_t X = X1;
  int32_t Y = Y1;
  while (X != X2 || Y != Y2) {
    SetPixelS(X, Y, Value);
    const int32_t E2 = 2 * Err;
    if (E2 >= DY) {
      Err += DY;
      X += SX;
    }
    if (E2 <= DX) {
      Err += DX;
      Y += SY;
    }
  }
  if (LastPixel)
    SetPixelS(X2, Y2, Value);
}

void TBitmap32::LineAS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool LastPixel)
{
  QPainter* P = Painter();
  if (P == nullptr || FClipRect.IsEmpty())
    return;
  P->save();
  // The transform is cleared before the clip is set, because the painter reads clip rectangles in
  // its current coordinates.
  P->setWorldTransform(QTransform());
  P->setClipRect(ToQRect(FClipRect));
  P->setRenderHint(QPainter::Antialiasing, true);
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  QPen Pen(QColor::fromRgba(Value));
  Pen.setWidthF(1.0);
  Pen.setCapStyle(LastPixel ? Qt::SquareCap : Qt::FlatCap);
  P->setPen(Pen);
  // Half a pixel is added because a pixel's centre, not its corner, lies on the line.
  P->drawLine(QPointF(X1 + 0.5, Y1 + 0.5), QPointF(X2 + 0.5, Y2 + 0.5));
  P->restore();
}

void TBitmap32::LineToS(int32_t X, int32_t Y)
{
  // The end pixel is left out because the next segment starts on it.
  LineS(FPenPos.X, FPenPos.Y, X, Y, FPenColor, false);
  FPenPos = {X, Y};
}

void TBitmap32::Textout(int32_t X, int32_t Y, const std::string& Text)
{
  if (Empty())
    return;
  TCanvas& C = *FCanvas;
  const TBrushStyle Old = C.Brush().Style();
  // Clears the brush so that no background is painted behind the text. Style and clip are put back
  // on both the normal and the failing path.
  C.Brush().SetStyle(bsClear);
  C.SelectClipRect(FClipRect);
  try {
    C.TextOut(X, Y, Text);
  } catch (...) {
    C.RemoveClip();
    C.Brush().SetStyle(Old);
    throw;
  }
  C.RemoveClip();
  C.Brush().SetStyle(Old);
}

void TBitmap32::RenderText(int32_t X, int32_t Y, const std::string& Text, int32_t AALevel, TColor32 Color)
{
  QPainter* P = Painter();
  if (P == nullptr || FClipRect.IsEmpty())
    return;
  const QFont F = MakeQFont(Font());
  const QFontMetrics M(F);
  P->save();
  P->setWorldTransform(QTransform());
  P->setClipRect(ToQRect(FClipRect));
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  P->setRenderHint(QPainter::TextAntialiasing, AALevel > 0);
  QFont Drawn = F;
  if (AALevel <= 0)
    Drawn.setStyleStrategy(QFont::NoAntialias);
  P->setFont(Drawn);
  P->setPen(QColor::fromRgba(Color));
  // drawText expects the baseline, so the ascent is added to make Y the top of the text.
  P->drawText(QPoint(X, Y + M.ascent()), QString::fromStdString(Text));
  P->restore();
}

QImage TBitmap32::SourceFor(const QImage* Target) const
{
  // Drawing onto itself reads a copy.
  return Target == &Image() ? Image().copy() : Image();
}

void TBitmap32::DrawTo(TCanvas& Dst, int32_t DstX, int32_t DstY) const
{
  if (Empty())
    return;
  QPainter& P = Dst.DrawingPainter();
  P.save();
  if (FDrawMode == dmOpaque) {
    P.setCompositionMode(QPainter::CompositionMode_Source);
    // Dropping the alpha channel makes the copy fully opaque, whatever alpha the pixels hold.
    P.drawImage(QPoint(DstX, DstY), SourceFor(Dst.RasterImage()).convertToFormat(QImage::Format_RGB32));
  } else {
    P.setOpacity(FMasterAlpha / 255.0);
    P.drawImage(QPoint(DstX, DstY), SourceFor(Dst.RasterImage()));
  }
  P.restore();
}

void TBitmap32::DrawTo(TBitmap32& Dst, int32_t DstX, int32_t DstY) const
{
  if (Empty() || Dst.Empty())
    return;
  // Taken before the first write: when a bitmap is drawn onto itself one row lower, row 0 would
  // otherwise overwrite row 1 before it is read.
  const QImage Source = SourceFor(&Dst.Image());
  for (int32_t Y = 0; Y < Height(); ++Y) {
    const int32_t TY = DstY + Y;
    if (TY < 0 || TY >= Dst.Height())
      continue;
    const auto* S = reinterpret_cast<const TColor32*>(Source.constScanLine(Y));
    auto* D = reinterpret_cast<TColor32*>(Dst.Pixels().scanLine(TY));
    for (int32_t X = 0; X < Width(); ++X) {
      const int32_t TX = DstX + X;
      if (TX < 0 || TX >= Dst.Width())
        continue;
      // Draw mode and master alpha come from the bitmap being drawn, not from Dst. Dst's clip
      // rectangle is not consulted; its edges alone limit the result.
      D[TX] = FDrawMode == dmOpaque ? S[X] : BlendRegEx(S[X], D[TX], FMasterAlpha);
    }
  }
}
