/*
 * Checks the drawing helpers: millimetre conversion, rounding, row addressing, the blending of
 * single rows and of rectangles, and the selection frame. The row kernels mix source and target
 * bytes by an alpha where 256 means source alone, and BlendRect applies such mixing to a rectangle
 * of a canvas after limiting it to the images. Blending needs a canvas with a 32-bit bitmap behind
 * it, and other canvases are refused with an assertion.
 */
#include "utPUtils.h"

#include "graphics/Graphic.h"
#include "graphics/ImageSurface.h"

#include <gtest/gtest.h>

namespace {
TEST(PUtils, MillimetresFollowTheCanvasResolution)
{
  // Without a canvas handle the resolution falls back to 96 pixels per inch.
  EXPECT_DOUBLE_EQ(PixelsPerMmX(nullptr), 96 / 25.4);
  EXPECT_DOUBLE_EQ(PixelsPerMmY(nullptr), 96 / 25.4);
  TBitmap Printer;
  Printer.SetPixelsPerInch(600, 300);
  EXPECT_DOUBLE_EQ(PixelsPerMmX(Printer.Canvas().Handle()), 600 / 25.4);
  EXPECT_DOUBLE_EQ(MmToPixelY(Printer.Canvas(), 10), 300 / 2.54);
  // 10 mm at 300 pixels per inch is 118.11 pixels. The vertical value is used here, not the 600
  // set for the horizontal.
  EXPECT_EQ(MmToPixelYRounded(Printer.Canvas(), 10), 118);
  EXPECT_DOUBLE_EQ(PixelToMmY(Printer.Canvas(), 300), 25.4);
}

TEST(PUtils, NearestRoundsHalvesToEven)
{
  // The last value is 2^32 + 1, too large for the result type; the low 32 bits remain, which gives
  // 1.
  const std::pair<double, int32_t> Cases[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},    {-0.5, 0},
                                              {-1.5, -2}, {94.49, 94}, {2.4999, 2}, {4294967297.0, 1}};
  for (const auto& [X, Want] : Cases)
    EXPECT_EQ(Nearest(X), Want) << X;
}

TEST(PUtils, RowAddressRunsTopDownForNegativeHeights)
{
  uint8_t Bits[4 * 3 * 2];
  struct Case
  {
    int32_t Height, Row, Offset;
  };
  // A row is 3 pixels of 4 bytes, so 12 bytes. A negative height stores row 0 first; a positive
  // one stores the bottom row first, so row 0 of 2 lies at offset 12. Height 0 gives the start of
  // the buffer.
  const Case Cases[] = {{-2, 0, 0}, {-2, 1, 12}, {2, 0, 12}, {2, 1, 0}, {0, 0, 0}};
  for (const Case& K : Cases)
    EXPECT_EQ(static_cast<uint8_t*>(RowAddress(Bits, 3, K.Height, K.Row)) - Bits, K.Offset) << K.Height << K.Row;
}

TEST(PUtils, BlendRowColorMixesEveryByteByAlpha)
{
  struct Case
  {
    int32_t Alpha;
    uint8_t Want[4];
  };
  // Target bytes (blue, green, red, alpha) 100, 100, 100, 200; colour red 255, green 0, blue 50, top byte 0.
  const Case Cases[] = {{0, {100, 100, 100, 200}}, {128, {75, 50, 177, 100}}, {256, {50, 0, 255, 0}}};
  for (const Case& K : Cases) {
    uint8_t Pixel[4] = {100, 100, 100, 200};
    BlendRowColor(Pixel, 1, K.Alpha, RGB(255, 0, 50));
    for (int I = 0; I < 4; ++I)
      EXPECT_EQ(Pixel[I], K.Want[I]) << K.Alpha << " byte " << I;
  }
}

TEST(PUtils, BlendRowConstantSaturatesTheBias)
{
  struct Case
  {
    int32_t Alpha, Bias;
    uint8_t Source, Target, Want;
  };
  // The first row is (200 × 128 + 100 × 128) / 256 = 150. The bias is then added and the sum held
  // within 0 to 255. The bias of 40000 is beyond a signed 16-bit number and must still end at 255,
  // not wrap round to a negative one.
  const Case Cases[] = {{128, 0, 200, 100, 150},   {256, 0, 200, 100, 200},  {0, 0, 200, 100, 100},
                        {128, 300, 200, 100, 255}, {128, -300, 200, 100, 0}, {128, 40000, 10, 0, 255}};
  for (const Case& K : Cases) {
    const uint8_t S[4] = {K.Source, K.Source, K.Source, K.Source};
    uint8_t D[4] = {K.Target, K.Target, K.Target, K.Target};
    BlendRowConstant(S, D, 1, K.Bias, K.Alpha);
    EXPECT_EQ(D[0], K.Want) << K.Alpha << " " << K.Bias;
  }
}

TEST(PUtils, PerPixelAndMasterKernelsTakeTheSourceAlpha)
{
  const uint8_t S[4] = {200, 200, 200, 128};
  uint8_t D[4] = {100, 100, 100, 100};
  // The source's own fourth byte serves as alpha here: (200 × 128 + 100 × 128) / 256 = 150.
  BlendRowPerPixel(S, D, 1, 0);
  EXPECT_EQ(D[0], 150);
  uint8_t E[4] = {100, 100, 100, 100};
  BlendRowMaster(S, E, 1, 0, 128); // alpha 128 × 128 / 256 = 64
  // 200 × 64 / 256 + 100 × 192 / 256 = 50 + 75 = 125.
  EXPECT_EQ(E[0], 125);
}

// A white 32-bit image of W x H pixels.
void MakeImage32(TBitmap& B, int32_t W, int32_t H)
{
  B.SetPixelFormat(pf32bit);
  B.SetSize(W, H);
}

TEST(PUtils, BlendRectBlendsAColourIntoTheRectOnly)
{
  TBitmap B;
  MakeImage32(B, 6, 4);
  BlendRect(nullptr, B.Canvas().Handle(), Rect(1, 1, 3, 3), clBlack, 128, 3, Point(0, 0));
  // White over black at half strength is 255 × 128 / 256 = 127.5, cut to 127. The right and bottom
  // edges of the rectangle are not part of it, so column 3 and row 3 stay white.
  EXPECT_EQ(B.Canvas().Pixel(1, 1), RGB(127, 127, 127));
  EXPECT_EQ(B.Canvas().Pixel(2, 2), RGB(127, 127, 127));
  EXPECT_EQ(B.Canvas().Pixel(3, 1), clWhite);
  EXPECT_EQ(B.Canvas().Pixel(1, 3), clWhite);
  BlendRect(nullptr, B.Canvas().Handle(), Rect(1, 1, 1, 3), clBlack, 256, 3, Point(0, 0));
  EXPECT_EQ(B.Canvas().Pixel(1, 1), RGB(127, 127, 127)); // an empty rectangle blends nothing
}

// A rectangle reaching past the image was blended into memory beyond it.
TEST(PUtils, BlendRectStaysInsideTheImage)
{
  TBitmap B;
  MakeImage32(B, 6, 4);
  // Of this rectangle only columns 4 and 5 and rows 2 and 3 lie in the 6 by 4 image.
  BlendRect(nullptr, B.Canvas().Handle(), Rect(4, 2, 40, 30), clBlack, 128, 3, Point(0, 0));
  EXPECT_EQ(B.Canvas().Pixel(5, 3), RGB(127, 127, 127));
  EXPECT_EQ(B.Canvas().Pixel(3, 3), clWhite);
  EXPECT_EQ(B.Canvas().Pixel(4, 1), clWhite);
  // Negative corners are cut in the same way, which leaves the single pixel at 0, 0.
  BlendRect(nullptr, B.Canvas().Handle(), Rect(-10, -20, 1, 1), clBlack, 256, 3, Point(0, 0));
  EXPECT_EQ(B.Canvas().Pixel(0, 0), clBlack);
  EXPECT_EQ(B.Canvas().Pixel(1, 0), clWhite);
  EXPECT_EQ(B.Canvas().Pixel(0, 1), clWhite);

  // Source rows and target rows are kept inside their own images.
  TBitmap Source;
  MakeImage32(Source, 3, 3);
  Source.Canvas().Brush().SetColor(clBlack);
  Source.Canvas().FillRect(Rect(0, 0, 3, 3));
  // The rectangle is larger than both the 3 by 3 source and what is left of the target from point
  // 4, 2 on. Alpha 256 copies the black source pixels, and column 3, left of that point, stays
  // white.
  BlendRect(Source.Canvas().Handle(), B.Canvas().Handle(), Rect(1, 1, 9, 9), 0, 256, 0, Point(4, 2));
  EXPECT_EQ(B.Canvas().Pixel(4, 2), clBlack);
  EXPECT_EQ(B.Canvas().Pixel(5, 3), clBlack);
  EXPECT_EQ(B.Canvas().Pixel(3, 2), clWhite);
  BlendRect(Source.Canvas().Handle(), B.Canvas().Handle(), Rect(0, 0, 3, 3), 0, 256, 0, Point(-2, -2));
  EXPECT_EQ(B.Canvas().Pixel(0, 0), clBlack);
}

TEST(PUtils, BlendingNeedsAThirtyTwoBitImage)
{
  TCanvas NoDevice;
  try {
    BlendRect(nullptr, NoDevice.Handle(), Rect(0, 0, 2, 2), 0, 128, 3, Point(0, 0));
    FAIL();
  } catch (const EAssertionFailed& E) {
    EXPECT_EQ(E.Message(), "Alpha blending DC error: no bitmap available.");
  }
  // This canvas does have an image, but with 8 bits per pixel, so it passes the check for a bitmap
  // and fails the one for the pixel size.
  TImageSurface Surface(QImage::Format_Grayscale8);
  Surface.Reset(QImage(4, 4, QImage::Format_Grayscale8));
  TCanvas Gray(&Surface, ScreenDeviceCaps());
  int32_t W = 0, H = 0;
  try {
    DcBitmapBits(Gray.Handle(), W, H);
    FAIL();
  } catch (const EAssertionFailed& E) {
    EXPECT_EQ(E.Message(), "Alpha blending error: bitmap must use 32 bpp.");
  }
}

TEST(PUtils, SelectionRectIsHighlightedAndFramed)
{
  ASSERT_TRUE(MmxPresent);
  TBitmap B;
  B.SetSize(10, 10);
  PaintSelectionRect(B.Canvas(), 128, Rect(8, 7, 2, 1)); // corners in any order
  const TColor Highlight = ColorToRGB(clHighlight);
  // Once sorted, the corners are 2, 1 and 8, 7, the latter exclusive, so the frame's last pixel is
  // 7, 6 and 8, 7 remains white. The inside is a mix, neither white nor the full highlight colour.
  EXPECT_EQ(B.Canvas().Pixel(2, 1), Highlight);
  EXPECT_EQ(B.Canvas().Pixel(7, 6), Highlight);
  EXPECT_NE(B.Canvas().Pixel(4, 4), clWhite);
  EXPECT_NE(B.Canvas().Pixel(4, 4), Highlight);
  EXPECT_EQ(B.Canvas().Pixel(8, 7), clWhite);
}
} // namespace
