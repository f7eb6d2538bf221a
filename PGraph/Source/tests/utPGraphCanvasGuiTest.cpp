/*
 * Checks a drawing surface that works in two modes: onto a canvas it is handed, or into a 32-bit
 * bitmap of its own. UseG32Bitmap picks the mode, and the size is kept separately for the two, so
 * the mode must be set before the size. The tests draw through the surface and then read pixels
 * back from the sheet or bitmap, or look at the pen, brush, font and clip left behind. Wide lines
 * take a further path in bitmap mode, where they can be collected and filled by a later flush.
 */
#include "utPGraphCanvas.h"

#include "graphics/Graphic.h"
#include "graphics/Metafile.h"

#include <gtest/gtest.h>

namespace {
// A surface in canvas mode on a white bitmap.
struct CanvasMode
{
  // Declared before S so that it is destroyed after it: S keeps drawing on this bitmap's canvas.
  TBitmap Sheet;
  TGraphCanvas S;
  explicit CanvasMode(int32_t W = 40, int32_t H = 30)
  {
    Sheet.SetSize(W, H);
    S.SetCanvas(&Sheet.Canvas());
    // Must come before the sizes, which would otherwise go to the bitmap mode.
    S.UseG32Bitmap = false;
    S.SetWidth(W);
    S.SetHeight(H);
  }
  TColor At(int32_t X, int32_t Y) { return Sheet.Canvas().Pixel(X, Y); }
};

// A surface in bitmap mode, white.
struct BitmapMode
{
  TGraphCanvas S;
  explicit BitmapMode(int32_t W = 40, int32_t H = 30)
  {
    S.SetWidth(W);
    S.SetHeight(H);
    // Clearing comes after sizing, so that it covers the full bitmap.
    S.Clear(clWhite32);
  }
  TColor32 At(int32_t X, int32_t Y) { return S.Bitmap32().Pixel(X, Y); }
};

TEST(GraphCanvas, SizeIsKeptPerModeAndSetOneSideAtATime)
{
  TGraphCanvas S;
  S.SetWidth(50);
  S.SetHeight(20);
  EXPECT_EQ(S.Bitmap32().Width(), 50);
  EXPECT_EQ(S.Bitmap32().Height(), 20);
  S.UseG32Bitmap = false;
  S.SetWidth(7);
  EXPECT_EQ(S.Width(), 7);
  // The width of 7 belonged to canvas mode alone; the bitmap still has its 50.
  S.UseG32Bitmap = true;
  EXPECT_EQ(S.Width(), 50);
}

TEST(GraphCanvas, CanvasModeRefusesWhatOnlyTheBitmapCanDo)
{
  TGraphCanvas S;
  S.UseG32Bitmap = false;
  S.SetDrawMode(dmBlend);
  S.SetMasterAlpha(100);
  // Both settings are ignored without an error in canvas mode and read as 0, unlike the clip and
  // the antialiased line below, which raise.
  EXPECT_EQ(S.DrawMode(), 0);
  EXPECT_EQ(S.MasterAlpha(), 0u);
  EXPECT_NO_THROW(S.ResetClipRect()); // no region held, no canvas needed
  try {
    S.SetClipRect(Rect(0, 0, 5, 5));
    FAIL();
  } catch (const EAssertionFailed& E) {
    EXPECT_EQ(E.Message(), "SetClipRect function failed: FCanvas = nil");
  }
  CanvasMode M;
  try {
    M.S.LineAS(0, 0, 5, 5, clBlack32, 1);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Antializing not support when G32 not used!");
  }
}

TEST(GraphCanvas, WideLinesAreCollectedAndFilledAsOneOutline)
{
  BitmapMode B;
  B.S.SetDoPolygonDraw(true);
  B.S.Line32(5, 10, 30, 10, clBlack32, 4);
  B.S.Line32(30, 10, 30, 25, clBlack32, 4);
  // The two wide segments wait for FlushPolygon, so nothing is on the bitmap yet.
  EXPECT_EQ(B.At(15, 10), clWhite32); // only collected
  // One pixel wide lines draw at once, last pixel included, even while collecting.
  B.S.Line32(2, 2, 6, 2, clBlack32, 1);
  EXPECT_EQ(B.At(6, 2), clBlack32);
  EXPECT_FALSE(B.S.Poly().Antialiased());
  B.S.FlushPolygon(4, clBlack32);
  for (int32_t Y = 8; Y <= 11; ++Y)
    EXPECT_EQ(B.At(15, Y), clBlack32) << Y;
  EXPECT_EQ(B.At(15, 6), clWhite32);
  EXPECT_EQ(B.At(15, 13), clWhite32);
  EXPECT_EQ(B.At(30, 20), clBlack32);
  EXPECT_FALSE(B.S.Poly().Points().front().empty()); // kept until collecting stops
  // This line is wide too, so it is collected; its kind sets the antialiasing of the whole
  // outline.
  B.S.LineAS(0, 0, 3, 3, clBlack32, 2);
  EXPECT_TRUE(B.S.Poly().Antialiased()); // the last call decides
  B.S.SetDoPolygonDraw(false);
  EXPECT_TRUE(B.S.Poly().Points().front().empty());
}

TEST(GraphCanvas, CanvasModeDrawsWideLinesAtOnceAndNeverFlushes)
{
  CanvasMode M;
  M.Sheet.Canvas().Pen().SetWidth(1);
  M.S.SetDoPolygonDraw(true);
  M.S.Line32(5, 10, 30, 10, Color32(clRed), 3);
  // A pen 3 pixels wide at y = 10 covers rows 9 to 11, without any flush.
  EXPECT_EQ(M.At(15, 9), clRed);
  EXPECT_EQ(M.At(15, 11), clRed);
  EXPECT_EQ(M.Sheet.Canvas().Pen().Width(), 1); // width restored
  // The width is put back but the colour is not: the pen stays red.
  EXPECT_EQ(M.Sheet.Canvas().Pen().Color(), clRed);

  // Segments collected in bitmap mode are neither drawn nor dropped by a flush in canvas mode.
  M.S.UseG32Bitmap = true;
  // Collecting was switched on in canvas mode and still holds after the change of mode, so this
  // segment is stored as two points.
  M.S.Line32(5, 20, 30, 20, clBlack32, 3);
  ASSERT_EQ(M.S.Poly().Points().front().size(), 2u);
  M.S.UseG32Bitmap = false;
  M.S.FlushPolygon(3, clBlack32);
  EXPECT_EQ(M.S.Poly().Points().front().size(), 2u);
  EXPECT_EQ(M.S.Outline()->Points().front().size(), 0u);
  EXPECT_EQ(M.At(15, 20), clWhite);
  EXPECT_EQ(M.At(15, 10), clRed);
}

TEST(GraphCanvas, BitmapModeCirclesAreFilledWhiteAndTextTakesTheFontGiven)
{
  BitmapMode B;
  B.S.Clear(clBlack32);
  B.S.Circle(20, 15, 8, Color32(clRed), 1);
  EXPECT_EQ(B.At(20, 15), clWhite32);
  EXPECT_EQ(B.At(2, 2), clBlack32);
  bool Ring = false;
  // The top of the circle is at 15 - 8 = 7. One row on either side allows for rounding.
  for (int32_t Y = 6; Y <= 8; ++Y)
    Ring = Ring || B.At(20, Y) == Color32(clRed);
  EXPECT_TRUE(Ring);
  EXPECT_EQ(B.S.Bitmap32().Canvas().Pen().Width(), 1); // the bitmap's own pen and brush come back
  EXPECT_EQ(B.S.Bitmap32().Canvas().Pen().Color(), clBlack);

  BitmapMode T(60, 40);
  TFont Blue;
  Blue.SetColor(clBlue);
  Blue.SetSize(18);
  T.S.TextOutF(2, 2, "I", Blue);
  // The given font is copied into the bitmap's own font and stays there.
  EXPECT_EQ(T.S.Bitmap32().Font().Size(), 18);
  bool Ink = false;
  for (int32_t Y = 0; Y < 40; ++Y)
    for (int32_t X = 0; X < 20; ++X)
      Ink = Ink || (BlueComponent(T.At(X, Y)) > 200 && RedComponent(T.At(X, Y)) < 120);
  EXPECT_TRUE(Ink);
}

// A marker's circle recorded for a 600-dpi printer vanished from the preview: played smaller, the clear brush it was
// drawn with, never recorded, gave way to the target canvas's solid white, which outlined the small circle over its
// pen. It keeps its pen's ring and fills nothing.
TEST(GraphCanvas, CanvasModeCirclesRecordedForAPrinterKeepTheirRingWhenPlayedSmaller)
{
  constexpr int32_t PrinterDpi = 600;
  for (const int32_t R : {3, 5})
    for (const int32_t Dpi : {96, 254}) {
      TMetafile M;
      {
        TMetafileCanvas C(M, TDeviceCaps::Make(60, 60, PrinterDpi, PrinterDpi, TDeviceKind::dkPrinter));
        TGraphCanvas S;
        S.SetCanvas(&C);
        S.UseG32Bitmap = false;
        S.Circle(30, 30, R, Color32(clBlack), 1);
      }
      M.SetWidth(60);
      M.SetHeight(60);
      // A grey sheet whose canvas holds a solid white brush.
      TBitmap Target;
      Target.SetPixelsPerInch(Dpi, Dpi);
      // 60 dots at 600 dpi shrink to 9 pixels at 96 dpi and 25 at 254, plus one for rounding. A
      // radius of 3 is then about half a pixel at 96 dpi.
      Target.SetSize(60 * Dpi / PrinterDpi + 1, 60 * Dpi / PrinterDpi + 1);
      Target.Canvas().Brush().SetColor(clSilver);
      Target.Canvas().FillRect(Rect(0, 0, Target.Width(), Target.Height()));
      Target.Canvas().Brush().SetColor(clWhite);
      Target.Canvas().Draw(0, 0, M);
      // On silver, black can come only from the pen and white only from the target's brush.
      int32_t Ring = 0;
      int32_t Filled = 0;
      for (int32_t Y = 0; Y < Target.Height(); ++Y)
        for (int32_t X = 0; X < Target.Width(); ++X) {
          Ring += Target.Canvas().Pixel(X, Y) == clBlack ? 1 : 0;
          Filled += Target.Canvas().Pixel(X, Y) == clWhite ? 1 : 0;
        }
      EXPECT_GE(Ring, 1) << "radius " << R << " at " << Dpi << " dpi";
      EXPECT_EQ(Filled, 0) << "radius " << R << " at " << Dpi << " dpi";
    }
}

TEST(GraphCanvas, CanvasClipIsSelectedAndTheCallersClipComesBack)
{
  CanvasMode M;
  M.Sheet.Canvas().SelectClipRect(Rect(0, 0, 30, 30));
  M.S.SetClipRect(Rect(10, 10, 20, 20));
  EXPECT_TRUE(M.S.HoldsClipRegion());
  EXPECT_EQ(M.S.ClipRect(), Rect(10, 10, 20, 20));
  M.S.FillRect(0, 0, 40, 30, Color32(clBlue));
  EXPECT_EQ(M.At(15, 15), clBlue);
  // This point is inside the caller's clip but outside the surface's, so it shows that the
  // narrower one was in force.
  EXPECT_EQ(M.At(5, 5), clWhite);
  M.S.ResetClipRect();
  EXPECT_FALSE(M.S.HoldsClipRegion());
  EXPECT_EQ(M.Sheet.Canvas().ClipRect(), Rect(0, 0, 30, 30));
}

TEST(GraphCanvas, FrameRectDrawsInTheColourGiven)
{
  for (const bool Bitmap : {false, true}) {
    CanvasMode M;
    BitmapMode B;
    TGraphCanvas& S = Bitmap ? B.S : M.S;
    TCanvas& C = *S.Canvas();
    // The frame must appear despite a clear brush, and the brush must be clear again afterwards.
    C.Brush().SetStyle(bsClear);
    S.FrameRect(Rect(2, 2, 12, 12), clGreen);
    const TColor Edge = Bitmap ? WinColor(B.At(2, 2)) : M.At(2, 2);
    EXPECT_EQ(Edge, clGreen) << Bitmap;
    EXPECT_EQ(C.Brush().Style(), bsClear);
  }
}

TEST(GraphCanvas, DrawToCopiesTheNominalAreaOfTheCanvas)
{
  CanvasMode M(20, 10);
  M.S.FillRect(0, 0, 20, 10, Color32(clNavy));
  TBitmap Target;
  Target.SetSize(40, 30);
  M.S.DrawTo(Target.Canvas().Handle(), 0, 0);
  // The surface is 20 by 10, so (19, 9) is the last pixel copied and (20, 9) the first left alone.
  EXPECT_EQ(Target.Canvas().Pixel(19, 9), clNavy);
  EXPECT_EQ(Target.Canvas().Pixel(20, 9), clWhite);
  // Copying onto the canvas the surface itself draws on must not raise.
  EXPECT_NO_THROW(M.S.DrawTo(M.Sheet.Canvas().Handle(), 0, 0));
}

TEST(GraphCanvas, TextUsesTheSurfacesFontOrTheGivenColourAndSize)
{
  CanvasMode M(80, 40);
  M.S.RenderText(0, 0, "Lead", 0, clRed, 14);
  // Canvas mode writes the given colour and size into the canvas font and leaves them there.
  EXPECT_EQ(M.Sheet.Canvas().Font().Color(), clRed);
  EXPECT_EQ(M.Sheet.Canvas().Font().Size(), 14);
  TFont Big;
  Big.SetSize(20);
  EXPECT_GT(M.S.TextHeightF("Lead", Big), M.S.TextHeightF("Lead", TFont()));
  BitmapMode B(80, 40);
  B.S.Bitmap32().Font().SetColor(clBlue);
  // Bitmap mode is given the same red but keeps the blue of the bitmap's font, so the scan looks
  // for blue ink and for the absence of red.
  B.S.RenderText(0, 0, "I", 0, clRed, 14);
  // The text is in the bitmap's own font colour (its edges blended with the paper).
  bool Blue = false;
  bool Red = false;
  for (int32_t Y = 0; Y < 20; ++Y)
    for (int32_t X = 0; X < 10; ++X) {
      const TColor32 C = B.At(X, Y);
      Blue = Blue || (BlueComponent(C) > 200 && RedComponent(C) < 120);
      Red = Red || (RedComponent(C) > 200 && BlueComponent(C) < 120);
    }
  EXPECT_TRUE(Blue);
  EXPECT_FALSE(Red);
}
} // namespace
