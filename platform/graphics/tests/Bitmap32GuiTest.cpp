/*
 * Paints on small 32-bit bitmaps and polygons and reads single pixels back, so the expected values
 * spell out the edge, clip and blend rules in numbers. Each case clears its bitmap to a known
 * colour first, except where the untouched state after a resize is the subject. Colours appear in
 * two layouts: the bitmap's own pixels are ARGB, while a canvas answers in Windows colours.
 */
#include "graphics/Bitmap32.h"
#include "graphics/Graphic.h"
#include "graphics/Polygon32.h"

#include <gtest/gtest.h>

namespace {
uint8_t Red(TBitmap32& B, int32_t X, int32_t Y) { return RedComponent(B.Pixel(X, Y)); }

// Adds the corners to P's current contour in a fixed turning order, so that all squares made here
// have the same orientation; the winding case relies on it.
void AddSquare(TPolygon32& P, int32_t L, int32_t T, int32_t R, int32_t B)
{
  P.Add(FixedPoint(L, T));
  P.Add(FixedPoint(R, T));
  P.Add(FixedPoint(R, B));
  P.Add(FixedPoint(L, B));
}
} // namespace

TEST(Color32, ConvertsBetweenWindowsAndArgbColours)
{
  // A Windows colour has red in its lowest byte, so the conversion swaps red and blue and sets
  // alpha to FF.
  EXPECT_EQ(Color32(clRed), 0xFFFF0000u);
  EXPECT_EQ(Color32(clBlue), 0xFF0000FFu);
  EXPECT_EQ(Color32(clBtnFace), 0xFFF0F0F0u);
  EXPECT_EQ(WinColor(0x80FF0000u), clRed);
  EXPECT_EQ(SetAlpha(clWhite32, 0x40), 0x40FFFFFFu);
  // Black at alpha 128 leaves white 127 of its 255 parts, which is 7F in each channel, and the
  // result stays opaque.
  EXPECT_EQ(BlendReg(SetAlpha(clBlack32, 128), clWhite32), 0xFF7F7F7Fu);
  EXPECT_EQ(BlendReg(clBlack32, clWhite32), clBlack32);
}

TEST(Bitmap32, LineSIsAliasedAndLineASCoversPartially)
{
  TBitmap32 B;
  B.SetSize(30, 12);
  B.Clear(clBlack32);
  // Without the last argument the end point (20, 7) stays unpainted; the call with true below
  // paints its end (5, 10) too.
  B.LineS(0, 0, 20, 7, clWhite32);
  bool Partial = false;
  for (int32_t Y = 0; Y < 12; ++Y)
    for (int32_t X = 0; X < 30; ++X)
      Partial = Partial || (Red(B, X, Y) != 0 && Red(B, X, Y) != 255);
  EXPECT_FALSE(Partial);
  EXPECT_EQ(B.Pixel(0, 0), clWhite32);
  EXPECT_EQ(B.Pixel(20, 7), clBlack32);
  B.LineS(0, 10, 5, 10, clWhite32, true);
  EXPECT_EQ(B.Pixel(5, 10), clWhite32);

  B.Clear(clBlack32);
  B.LineAS(0, 0, 20, 7, clWhite32);
  int32_t PartialCount = 0;
  int32_t Full = 0;
  for (int32_t Y = 0; Y < 12; ++Y)
    for (int32_t X = 0; X < 30; ++X) {
      PartialCount += Red(B, X, Y) != 0 && Red(B, X, Y) != 255 ? 1 : 0;
      Full += Red(B, X, Y) == 255 ? 1 : 0;
    }
  // The line climbs 7 rows over 20 columns, so it mostly runs between pixel centres and shares its
  // ink between two rows.
  EXPECT_GT(PartialCount, 10);
  // A horizontal antialiased line through pixel centres covers its row fully.
  B.Clear(clBlack32);
  B.LineAS(2, 5, 12, 5, clWhite32);
  EXPECT_EQ(Red(B, 6, 5), 255);
  EXPECT_EQ(Red(B, 6, 4), 0);
}

TEST(Bitmap32, ClipRectLimitsTheSafeOperations)
{
  TBitmap32 B;
  B.SetSize(20, 20);
  B.Clear(clWhite32);
  B.SetClipRect(Rect(5, 5, 10, 10));
  B.FillRectS(0, 0, 20, 20, clBlack32);
  // Row 12 lies below the clip, whose last row is 9, so this line must leave no trace at all.
  B.LineS(0, 12, 20, 12, clBlack32);
  EXPECT_EQ(B.Pixel(5, 5), clBlack32);
  EXPECT_EQ(B.Pixel(10, 10), clWhite32);
  EXPECT_EQ(B.Pixel(3, 12), clWhite32);
  B.ResetClipRect();
  EXPECT_EQ(B.ClipRect(), Rect(0, 0, 20, 20));
  // A clip reaching beyond the bitmap is cut to it: -5..50 becomes 0..20 across and -5..8 becomes
  // 0..8 down.
  B.SetClipRect(Rect(-5, -5, 50, 8));
  EXPECT_EQ(B.ClipRect(), Rect(0, 0, 20, 8));
}

TEST(Bitmap32, FrameRectTSBlendsByAlpha)
{
  TBitmap32 B;
  B.SetSize(10, 10);
  B.Clear(clWhite32);
  // The frame runs through columns and rows 1 and 5, as 6 is just outside, and each of its pixels
  // is blended once.
  B.FrameRectTS(Rect(1, 1, 6, 6), SetAlpha(clBlack32, 128));
  EXPECT_EQ(B.Pixel(1, 1), 0xFF7F7F7Fu);
  EXPECT_EQ(B.Pixel(5, 5), 0xFF7F7F7Fu);
  EXPECT_EQ(B.Pixel(3, 3), clWhite32);
  EXPECT_EQ(B.Pixel(6, 6), clWhite32);
}

TEST(Polygon32, FixedPointSquareFillsWithoutRightAndBottom)
{
  TBitmap32 B;
  B.SetSize(12, 12);
  B.Clear(clWhite32);
  TPolygon32 P;
  AddSquare(P, 2, 2, 8, 8);
  P.DrawFill(B, clBlack32);
  EXPECT_EQ(B.Pixel(2, 2), clBlack32);
  EXPECT_EQ(B.Pixel(7, 7), clBlack32);
  EXPECT_EQ(B.Pixel(8, 8), clWhite32);
  EXPECT_EQ(B.Pixel(1, 5), clWhite32);
}

TEST(Polygon32, WindingFillsOverlapsThatAlternateLeavesOpen)
{
  // Two squares of the same orientation overlapping in (6..10, 6..10).
  for (const TPolyFillMode Mode : {pfWinding, pfAlternate}) {
    TPolygon32 P;
    AddSquare(P, 2, 2, 10, 10);
    // Starts a second contour; without it both squares would join into one outline. In the overlap
    // the winding count is 2, which is filled as non-zero but left open as even.
    P.NewLine();
    AddSquare(P, 6, 6, 14, 14);
    P.SetFillMode(Mode);
    TBitmap32 B;
    B.SetSize(16, 16);
    B.Clear(clWhite32);
    P.DrawFill(B, clBlack32);
    EXPECT_EQ(B.Pixel(3, 3), clBlack32);
    EXPECT_EQ(B.Pixel(8, 8), Mode == pfWinding ? clBlack32 : clWhite32);
  }
}

TEST(Polygon32, GrownOutlineIsTheLineDrawnTwiceDeltaWide)
{
  TPolygon32 Poly;
  Poly.SetClosed(false);
  Poly.Add(FixedPoint(5, 10));
  Poly.Add(FixedPoint(30, 10));
  Poly.NewLine();
  Poly.Add(FixedPoint(5, 20));
  Poly.Add(FixedPoint(30, 20));
  TObjectPtr<TPolygon32> Outline = Poly.Outline();
  ASSERT_EQ(Outline->Points().size(), 2u);
  EXPECT_EQ(Outline->Points()[0].size(), 2u);
  // Growing by 2 moves the edge two pixels to each side of the line, so the line at 10 covers rows
  // 8 to 11, and its round end reaches from column 5 back to 3.
  TObjectPtr<TPolygon32> Grown = Outline->Grow(Fixed(2.0));
  Grown->SetFillMode(pfWinding);
  TBitmap32 B;
  B.SetSize(40, 30);
  B.Clear(clWhite32);
  Grown->DrawFill(B, clBlack32);
  for (const int32_t Row : {10, 20}) {
    EXPECT_EQ(B.Pixel(15, Row - 2), clBlack32);
    EXPECT_EQ(B.Pixel(15, Row + 1), clBlack32);
    EXPECT_EQ(B.Pixel(15, Row - 4), clWhite32);
    EXPECT_EQ(B.Pixel(15, Row + 3), clWhite32);
    EXPECT_EQ(B.Pixel(4, Row), clBlack32); // round end
    EXPECT_EQ(B.Pixel(2, Row), clWhite32);
  }
  TPolygon32 Empty;
  // An empty polygon passes through both steps without failing and still holds one contour.
  EXPECT_EQ(Empty.Outline()->Grow(Fixed(1.0))->Points().size(), 1u);
}

TEST(Bitmap32, TextAndDrawTo)
{
  TBitmap32 B;
  B.SetSize(60, 30);
  B.Clear(clWhite32);
  B.Font().SetHeight(-16);
  B.RenderText(2, 2, "Hi", 0, clRed32);
  bool RedInk = false;
  for (int32_t Y = 2; Y < 2 + B.TextHeight("Hi"); ++Y)
    for (int32_t X = 2; X < 2 + B.TextWidth("Hi"); ++X)
      RedInk = RedInk || B.Pixel(X, Y) == clRed32;
  EXPECT_TRUE(RedInk);
  EXPECT_EQ(B.Pixel(1, 1), clWhite32);

  B.FillRect(40, 20, 50, 25, clBlue32);
  TBitmap Target;
  Target.SetSize(100, 100);
  // The offset moves the blue block from 40..50, 20..25 to 50..60, 30..35 on the target.
  B.DrawTo(Target.Canvas(), 10, 10);
  EXPECT_EQ(Target.Canvas().Pixel(55, 32), clBlue);
  EXPECT_EQ(Target.Canvas().Pixel(5, 5), clWhite);

  TBitmap32 Over;
  Over.SetSize(4, 4);
  Over.Clear(SetAlpha(clBlack32, 128));
  Over.SetDrawMode(dmBlend);
  TBitmap32 Under;
  Under.SetSize(8, 8);
  Under.Clear(clWhite32);
  Over.DrawTo(Under, 2, 2);
  EXPECT_EQ(Under.Pixel(3, 3), 0xFF7F7F7Fu);
  EXPECT_EQ(Under.Pixel(1, 1), clWhite32);
}

TEST(Bitmap32, CanvasSharesThePixels)
{
  TBitmap32 B;
  B.SetSize(10, 10);
  B.Clear(clWhite32);
  B.Canvas().Brush().SetColor(clRed);
  B.Canvas().FillRect(Rect(0, 0, 5, 5));
  // The traffic is checked both ways: a fill through the canvas shows in the bitmap, and a pixel
  // set in the bitmap shows on the canvas.
  B.SetPixel(8, 8, clBlue32);
  EXPECT_EQ(B.Pixel(2, 2), clRed32);
  EXPECT_EQ(B.Canvas().Pixel(8, 8), clBlue);
  EXPECT_EQ(GetDeviceCaps(B.Handle(), HORZRES), 10);
}

// Pixels made on first use must look as if made at the resize: transparent, of the last size, drawable.
TEST(Bitmap32, PixelsOfAResizeNotYetPaintedAreTransparentAndDrawable)
{
  TBitmap32 B;
  B.SetSize(40, 30);
  // The second resize comes before anything has used the pixels of the first, so only the last
  // size may count.
  B.SetSize(12, 9);
  EXPECT_EQ(B.Width(), 12);
  EXPECT_EQ(B.Height(), 9);
  EXPECT_EQ(B.ClipRect(), Rect(0, 0, 12, 9));
  EXPECT_EQ(B.Pixel(11, 8), clTransparent32);
  EXPECT_EQ(B.Image().size(), QSize(12, 9));

  TBitmap32 Copy;
  // Resized again just before the copy, so Assign meets a source whose pixels nobody has asked for
  // yet.
  B.SetSize(5, 4);
  Copy.Assign(&B);
  EXPECT_EQ(Copy.Image().size(), QSize(5, 4));
  EXPECT_EQ(Copy.Pixel(4, 3), clTransparent32);

  // Drawn on through its canvas and blended onto another bitmap before any pixel was read.
  TBitmap32 Drawn;
  Drawn.SetSize(6, 6);
  Drawn.Canvas().Brush().SetColor(clRed);
  Drawn.Canvas().FillRect(Rect(0, 0, 3, 3));
  EXPECT_EQ(Drawn.Pixel(1, 1), clRed32);
  EXPECT_EQ(Drawn.Pixel(4, 4), clTransparent32);
  TBitmap32 Target;
  Target.SetSize(6, 6);
  Target.Clear(clBlue32);
  Drawn.SetDrawMode(dmBlend);
  // The unpainted part has alpha 0, so blending leaves the target's blue there.
  Drawn.DrawTo(Target, 0, 0);
  EXPECT_EQ(Target.Pixel(1, 1), clRed32);
  EXPECT_EQ(Target.Pixel(4, 4), clBlue32);
}
