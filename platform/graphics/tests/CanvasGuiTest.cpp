/*
 * Pins down the drawing rules of canvases, bitmaps, metafiles and pictures by painting and reading
 * single pixels back. The edges follow the Windows layout: the right and bottom edges of a shape
 * and the last point of a line stay unpainted. Lines are also compared, image by image, with a
 * reference drawn by Qt's engine. The metafile cases record through a canvas in a block of its
 * own, so that recording has ended before the metafile is used. Font sizes and played sizes depend
 * on the resolution of the device, and their expected numbers are worked out from it.
 */
#include "graphics/Graphic.h"
#include "graphics/Metafile.h"
#include "graphics/QtGraphics.h"
#include "rtl/FileUtils.h"
#include "rtl/Streams.h"
#include "testing/TestEnvironment.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <functional>
#include <gtest/gtest.h>

namespace {
// A bitmap and its canvas for one case. The cases count on its starting state: white pixels, a
// black pen one pixel wide and no clip within the bitmap.
struct Sheet
{
  TBitmap Bitmap;
  explicit Sheet(int32_t W = 40, int32_t H = 40) { Bitmap.SetSize(W, H); }
  TCanvas& C() { return Bitmap.Canvas(); }
  TColor At(int32_t X, int32_t Y) { return C().Pixel(X, Y); }
};

// The painted bounds (non-white pixels) of a canvas.
TRect InkBounds(TCanvas& C, int32_t W, int32_t H)
{
  // The bounds start inside out, so the first painted pixel sets all four; an unpainted canvas
  // gives back W, H, -1, -1.
  TRect R{W, H, -1, -1};
  for (int32_t Y = 0; Y < H; ++Y)
    for (int32_t X = 0; X < W; ++X)
      if (C.Pixel(X, Y) != clWhite) {
        R.Left = std::min(R.Left, X);
        R.Top = std::min(R.Top, Y);
        R.Right = std::max(R.Right, X);
        R.Bottom = std::max(R.Bottom, Y);
      }
  return R; // Right and Bottom are the last painted pixel here
}
} // namespace

TEST(Canvas, LineToLeavesOutItsLastPixel)
{
  struct Case
  {
    TPoint From, To, Last, After;
  };
  // Both axes, a diagonal and the reverse directions are covered. The last case is slanted: from
  // (22, 10) to (2, 5) it falls 5 rows in 20 columns, so at column 3 it is at 5.25 and lights row
  // 5.
  const Case Cases[] = {{{2, 5}, {10, 5}, {9, 5}, {10, 5}},   {{5, 2}, {5, 10}, {5, 9}, {5, 10}},
                        {{2, 2}, {10, 10}, {9, 9}, {10, 10}}, {{10, 5}, {2, 5}, {3, 5}, {2, 5}},
                        {{5, 12}, {5, 2}, {5, 3}, {5, 2}},    {{12, 12}, {2, 2}, {3, 3}, {2, 2}},
                        {{22, 10}, {2, 5}, {3, 5}, {2, 5}}};
  for (const Case& K : Cases) {
    Sheet S;
    S.C().MoveTo(K.From.X, K.From.Y);
    S.C().LineTo(K.To.X, K.To.Y);
    EXPECT_EQ(S.At(K.From.X, K.From.Y), clBlack);
    EXPECT_EQ(S.At(K.Last.X, K.Last.Y), clBlack);
    EXPECT_EQ(S.At(K.After.X, K.After.Y), clWhite);
    // The pen position moves to the end point although that pixel is not painted; the next LineTo
    // starts there and paints it.
    EXPECT_EQ(S.C().PenPos(), K.To);
  }
}

namespace {
// What Qt's raster engine lights for LineTo on its own: a line drawn towards its end as it is; one running the other
// way with square caps and its end pixel clipped away.
void EngineLineTo(QPainter& P, const QRegion& Area, TPoint From, TPoint To)
{
  const int32_t DX = To.X - From.X;
  const int32_t DY = To.Y - From.Y;
  // The longer axis decides the direction, and x decides when both are equal. From (22, 10) to (2,
  // 5) DX is -20, so the line runs backwards.
  const bool Backwards = std::abs(DX) >= std::abs(DY) ? DX < 0 : DY < 0;
  P.save();
  QPen Pen = P.pen();
  Pen.setCapStyle(Backwards ? Qt::SquareCap : Qt::FlatCap);
  P.setPen(Pen);
  // Square caps light both ends, so the end pixel has to be cut out of the clip. This needs a real
  // region in Area even when the caller has no clip.
  P.setClipRegion(Backwards ? Area.subtracted(QRect(To.X, To.Y, 1, 1)) : Area);
  P.drawLine(QPointF(From.X, From.Y), QPointF(To.X, To.Y));
  P.restore();
}
} // namespace

// Lines on an image are written straight into its pixels; they light what the engine lights, inside the image and
// across its edges, with a clip and without, as single lines and as polylines.
TEST(Canvas, LinesOnImagesLightThePixelsOfTheEngine)
{
  constexpr int32_t W = 64;
  constexpr int32_t H = 48;
  // A fixed seed makes each run draw the same lines, so a failing round number can be repeated.
  uint32_t Seed = 12345;
  const auto Next = [&Seed](int32_t Range) {
    Seed = Seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after few steps, so they are shifted out before the
    // remainder is taken. The unsigned product wraps by definition.
    return static_cast<int32_t>((Seed >> 8) % static_cast<uint32_t>(Range));
  };
  const TRect Clips[] = {{}, Rect(5, 7, 50, 40)};
  for (int32_t Round = 0; Round < 400; ++Round) {
    // With 90 the start lies in -13..76 across and -21..68 down, partly outside the 64 by 48
    // image; with 30 it lies in 17..46 and 9..38, inside it.
    const int32_t Spread = Round % 4 == 0 ? 90 : 30; // some polylines leave the image
    std::vector<TPoint> Points;
    Points.push_back(Point(W / 2 + Next(Spread) - Spread / 2, H / 2 + Next(Spread) - Spread / 2));
    for (int32_t K = 0; K < 6; ++K)
      Points.push_back(Point(Points.back().X + Next(2 * Spread / 3) - Spread / 3,
                             Points.back().Y + Next(2 * Spread / 3) - Spread / 3));
    // A line of no length has DX = DY = 0, which counts as forwards, so the reference draws it
    // with a flat cap.
    if (Round % 7 == 0)
      Points.push_back(Points.back()); // a line to its own start
    const TRect& Clip = Clips[Round % 2];
    QImage Expected(W, H, QImage::Format_RGB32);
    Expected.fill(Qt::white);
    {
      QPainter P(&Expected);
      // Width 0 is Qt's cosmetic pen, one pixel wide under any transform.
      P.setPen(QPen(QColor(0, 0, 255), 0));
      const QRegion Area = Clip.IsEmpty() ? QRegion(0, 0, W, H) : QRegion(ToQRect(Clip));
      for (size_t I = 1; I < Points.size(); ++I)
        EngineLineTo(P, Area, Points[I - 1], Points[I]);
    }
    // The same points go through single lines and through one polyline, as both must light the
    // same pixels, joints included.
    Sheet Lines(W, H);
    Sheet Polyline(W, H);
    for (Sheet* S : {&Lines, &Polyline}) {
      S->C().Pen().SetColor(clBlue);
      if (!Clip.IsEmpty())
        S->C().SelectClipRect(Clip);
    }
    Lines.C().MoveTo(Points[0].X, Points[0].Y);
    for (size_t I = 1; I < Points.size(); ++I)
      Lines.C().LineTo(Points[I].X, Points[I].Y);
    Polyline.C().Polyline(Points);
    // Whole images are compared, so a stray pixel away from the line fails too. The first
    // differing round ends the test instead of flooding the output.
    ASSERT_EQ(Lines.Bitmap.Image(), Expected) << "round " << Round;
    ASSERT_EQ(Polyline.Bitmap.Image(), Expected) << "round " << Round;
  }
}

// Where the pixels cannot be written directly (a pen mode, a clip of several rectangles) the engine draws the lines,
// with the same rule.
TEST(Canvas, LinesThroughTheEngineKeepTheRule)
{
  Sheet S;
  S.C().Brush().SetColor(clBlack);
  S.C().FillRect(Rect(0, 0, 40, 40));
  S.C().Pen().SetColor(clWhite);
  S.C().Pen().SetMode(pmXor);
  // The corner (5, 5) belongs to both segments but may be toggled only once: the first leaves it
  // out as its end, the second paints it as its start. Painted twice, it would be black again.
  S.C().Polyline(std::vector<TPoint>{Point(30, 5), Point(5, 5), Point(5, 30)});
  EXPECT_EQ(S.At(30, 5), clWhite);
  EXPECT_EQ(S.At(6, 5), clWhite);
  EXPECT_EQ(S.At(5, 5), clWhite);
  EXPECT_EQ(S.At(5, 29), clWhite);
  EXPECT_EQ(S.At(5, 30), clBlack);

  Sheet T;
  T.C().SelectClipRect(Rect(0, 0, 40, 20));
  // Cutting a block out of the clip leaves an area that is no single rectangle. The line in row 5
  // then crosses the hole in columns 10 to 19.
  T.C().ExcludeClipRect(Rect(10, 0, 20, 10));
  T.C().MoveTo(30, 5);
  T.C().LineTo(2, 5);
  EXPECT_EQ(T.At(30, 5), clBlack);
  EXPECT_EQ(T.At(15, 5), clWhite);
  EXPECT_EQ(T.At(3, 5), clBlack);
  EXPECT_EQ(T.At(2, 5), clWhite);
}

TEST(Canvas, FillRectLeavesOutTheRightAndBottomEdge)
{
  Sheet S;
  S.C().Brush().SetColor(clRed);
  S.C().FillRect(Rect(2, 3, 6, 8));
  EXPECT_EQ(S.At(2, 3), clRed);
  EXPECT_EQ(S.At(5, 7), clRed);
  EXPECT_EQ(S.At(6, 7), clWhite);
  EXPECT_EQ(S.At(5, 8), clWhite);
}

TEST(Canvas, RectangleOutlineStopsBeforeTheRightAndBottomEdge)
{
  Sheet S;
  S.C().Brush().SetColor(clRed);
  // The outline takes columns and rows 2 and 7, and the brush fills 3 to 6 between them.
  S.C().Rectangle(2, 2, 8, 8);
  EXPECT_EQ(S.At(2, 2), clBlack);
  EXPECT_EQ(S.At(7, 7), clBlack);
  EXPECT_EQ(S.At(7, 2), clBlack);
  EXPECT_EQ(S.At(4, 4), clRed);
  EXPECT_EQ(S.At(8, 8), clWhite);
  EXPECT_EQ(S.At(8, 4), clWhite);
}

TEST(Canvas, RectangleWithAClearPenIsOnePixelSmaller)
{
  Sheet S;
  S.C().Brush().SetColor(clRed);
  S.C().Pen().SetStyle(psClear);
  // With no outline to occupy row and column 7, the fill still ends at 6 and the last row and
  // column stay white.
  S.C().Rectangle(2, 2, 8, 8);
  EXPECT_EQ(S.At(2, 2), clRed);
  EXPECT_EQ(S.At(6, 6), clRed);
  EXPECT_EQ(S.At(7, 7), clWhite);
}

TEST(Canvas, EllipseStaysInsideItsRectangleWithoutRightAndBottom)
{
  Sheet S;
  S.C().Ellipse(0, 0, 20, 12);
  const TRect Ink = InkBounds(S.C(), 40, 40);
  // InkBounds gives the last painted pixels, so a width of 20 shows as 19 and a height of 12 as
  // 11.
  EXPECT_EQ(Ink.Left, 0);
  EXPECT_EQ(Ink.Top, 0);
  EXPECT_EQ(Ink.Right, 19);
  EXPECT_EQ(Ink.Bottom, 11);
}

TEST(Canvas, FrameRectDrawsWithTheBrush)
{
  Sheet S;
  // The pen gets a colour of its own so that a frame drawn with it by mistake would show up red.
  S.C().Pen().SetColor(clRed);
  S.C().Brush().SetColor(clBlue);
  S.C().FrameRect(Rect(1, 1, 6, 6));
  EXPECT_EQ(S.At(1, 1), clBlue);
  EXPECT_EQ(S.At(5, 5), clBlue);
  EXPECT_EQ(S.At(5, 1), clBlue);
  EXPECT_EQ(S.At(3, 3), clWhite);
  EXPECT_EQ(S.At(6, 6), clWhite);
}

TEST(Canvas, StyledPenWiderThanOneDrawsSolid)
{
  Sheet S(80, 20);
  S.C().Pen().SetStyle(psDash);
  S.C().Pen().SetWidth(2);
  S.C().MoveTo(0, 10);
  S.C().LineTo(70, 10);
  // The check covers a length of several dash periods and keeps off both ends, where the caps
  // would matter.
  for (int32_t X = 2; X < 68; ++X)
    ASSERT_NE(S.At(X, 10), clWhite) << X;

  Sheet Thin(80, 20);
  Thin.C().Pen().SetStyle(psDash);
  Thin.C().MoveTo(0, 10);
  Thin.C().LineTo(70, 10);
  EXPECT_EQ(Thin.At(0, 10), clBlack);
  // The dash covers columns 0 to 17, the gap 18 to 23, and the next dash starts at 24.
  EXPECT_EQ(Thin.At(17, 10), clBlack);
  EXPECT_EQ(Thin.At(18, 10), clWhite);
  EXPECT_EQ(Thin.At(24, 10), clBlack);
}

TEST(Canvas, WidePensHaveRoundEnds)
{
  Sheet S;
  // Width 7 gives caps of radius 3.5. Pixel (8, 20) is 2 away from the start and is covered; (7,
  // 17) is 3 off on both axes, about 4.2 away, and is not.
  S.C().Pen().SetWidth(7);
  S.C().MoveTo(10, 20);
  S.C().LineTo(30, 20);
  EXPECT_EQ(S.At(8, 20), clBlack);  // the cap reaches beyond the start
  EXPECT_EQ(S.At(7, 17), clWhite);  // but not into the square corner
  EXPECT_EQ(S.At(20, 17), clBlack); // the full width along the line
}

TEST(Canvas, TextOutPlacesTheCellTopLeftAndPaintsAnOpaqueBackground)
{
  Sheet S(80, 40);
  S.C().Font().SetName("Arial");
  // A negative height asks for the size of the em; the text cell measured below is a separate
  // quantity and includes the leading.
  S.C().Font().SetHeight(-20);
  S.C().Brush().SetColor(clYellow);
  S.C().TextOut(10, 10, "Hg");
  const TSize Cell = S.C().TextExtent("Hg");
  EXPECT_EQ(S.At(10, 10), clYellow);
  EXPECT_EQ(S.At(10 + Cell.cx - 1, 10 + Cell.cy - 1), clYellow);
  EXPECT_EQ(S.At(10 + Cell.cx, 10), clWhite);
  EXPECT_EQ(S.At(9, 10), clWhite);
  // Drawing text moves the pen right by the width of the text and leaves its row at the top of the
  // cell.
  EXPECT_EQ(S.C().PenPos(), Point(10 + Cell.cx, 10));

  // The glyphs lie inside the cell; the cap of "H" is near its top, below the internal leading.
  int32_t TopInk = -1;
  for (int32_t Y = 0; Y < 40 && TopInk < 0; ++Y)
    for (int32_t X = 0; X < 80; ++X)
      if (S.At(X, Y) != clWhite && S.At(X, Y) != clYellow) {
        TopInk = Y;
        break;
      }
  EXPECT_GE(TopInk, 10);
  EXPECT_LE(TopInk, 10 + Cell.cy / 3);
}

TEST(Canvas, TextOutWithAClearBrushKeepsTheBackground)
{
  Sheet S(80, 40);
  S.C().Brush().SetStyle(bsClear);
  S.C().TextOut(10, 10, "Hg");
  EXPECT_EQ(S.At(10, 10), clWhite);
}

TEST(Canvas, FontPointSizeBecomesPixelsThroughTheCanvasResolution)
{
  TBitmap Screen;
  Screen.SetSize(10, 10);
  TBitmap Printer;
  Printer.SetPixelsPerInch(600, 600);
  Printer.SetSize(10, 10);
  Screen.Canvas().Font().SetSize(10);
  Printer.Canvas().Font().SetSize(10);
  // Ten points are 10 * 96 / 72 = 13.3 pixels here and 10 * 600 / 72 = 83.3 on the printer,
  // rounded to 13 and 83; the sign marks an em height.
  EXPECT_EQ(Screen.Canvas().Font().Height(), -13);
  EXPECT_EQ(Printer.Canvas().Font().Height(), -83);
  EXPECT_EQ(GetDeviceCaps(Printer.Canvas().Handle(), LOGPIXELSY), 600);
  const double Ratio = double(Printer.Canvas().TextHeight("H")) / Screen.Canvas().TextHeight("H");
  // Cell heights are whole pixels, so the ratio can only come near 83 / 13, about 6.4.
  EXPECT_NEAR(Ratio, 83.0 / 13.0, 0.35);

  TFont Label;
  Label.SetSize(8);
  // Assigning a font keeps its point size and works out the height for this canvas: 8 * 600 / 72 =
  // 66.7, rounded to 67.
  Printer.Canvas().SetFont(Label);
  EXPECT_EQ(Printer.Canvas().Font().Height(), -67);
}

TEST(Canvas, TemplateFontNamesMapToTheLiberationFonts)
{
  const std::pair<const char*, const char*> Pairs[] = {
      {"Arial", "Liberation Sans"},   {"MS Sans Serif", "Liberation Sans"},    {"Tahoma", "Liberation Sans"},
      {"Verdana", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"}};
  Sheet S;
  for (const auto& [Template, Installed] : Pairs) {
    EXPECT_EQ(MapFontName(Template), Installed);
    S.C().Font().SetName(Template);
    // The width is compared as well as the name, since it shows that the layout really uses the
    // mapped font.
    const int32_t Mapped = S.C().TextWidth("Heart rate 72 bpm");
    S.C().Font().SetName(Installed);
    EXPECT_EQ(Mapped, S.C().TextWidth("Heart rate 72 bpm")) << Template;
  }
  // A name without a mapping comes back unchanged.
  EXPECT_EQ(MapFontName("Symbol"), "Symbol");
}

// Extents are kept by font and text: a change of name, size, style or resolution must measure anew.
TEST(Canvas, TextExtentFollowsEveryChangeOfTheFont)
{
  const std::string Text = "-0.5 mV 25 mm/s";
  // Measures with QFontMetrics directly and so goes past the kept extents; a stale one differs
  // from this result.
  const auto Measured = [&](const TFont& F) {
    const QFontMetrics M(MakeQFont(F));
    return TSize{M.horizontalAdvance(QString::fromStdString(Text)), M.ascent() + M.descent()};
  };
  // The steps build on one another, as the font is not reset in between: the italic step, for
  // instance, still has the size of 20 points set before.
  const std::function<void(TFont&)> Changes[] = {
      [](TFont& F) { F.SetSize(8); },
      [](TFont& F) { F.SetSize(20); },
      [](TFont& F) { F.SetStyle({fsBold}); },
      [](TFont& F) { F.SetStyle({fsItalic}); },
      [](TFont& F) { F.SetName("Courier New"); },
      [](TFont& F) { F.SetPitch(fpFixed); },
      [](TFont& F) { F.SetHeight(30); },
      [](TFont& F) { F.SetHeight(0); },
  };
  // 96 dpi comes back after 300, so an extent kept for one resolution and handed out for the other
  // would be noticed.
  for (const int32_t Dpi : {96, 300, 96}) {
    TBitmap B;
    B.SetPixelsPerInch(Dpi, Dpi);
    B.SetSize(10, 10);
    TCanvas& C = B.Canvas();
    int Step = 0;
    for (const auto& Change : Changes) {
      Change(C.Font());
      const TSize Expected = Measured(C.Font());
      const TSize Got = C.TextExtent(Text);
      EXPECT_EQ(Got.cx, Expected.cx) << Dpi << " dpi, step " << Step;
      EXPECT_EQ(Got.cy, Expected.cy) << Dpi << " dpi, step " << Step;
      // The pen moves on by the width of the text drawn.
      C.TextOut(0, 0, Text);
      EXPECT_EQ(C.PenPos().X, Expected.cx) << Dpi << " dpi, step " << Step;
      ++Step;
    }
  }
}

TEST(Canvas, ClipLimitsDrawingAndCanBeRestored)
{
  Sheet S;
  EXPECT_EQ(S.C().ClipRect(), Rect(0, 0, 40, 40));
  // The clip has to be saved before it is narrowed, since intersecting can only make it smaller.
  const TCanvasClip Saved = S.C().SaveClip();
  S.C().IntersectClipRect(Rect(5, 5, 10, 10));
  EXPECT_EQ(S.C().ClipRect(), Rect(5, 5, 10, 10));
  S.C().Brush().SetColor(clRed);
  S.C().FillRect(Rect(0, 0, 40, 40));
  EXPECT_EQ(S.At(5, 5), clRed);
  EXPECT_EQ(S.At(10, 10), clWhite);
  EXPECT_EQ(S.At(4, 7), clWhite);
  S.C().RestoreClip(Saved);
  // This block lies wholly outside the narrowed clip, so it shows only if the old one is back.
  S.C().FillRect(Rect(20, 20, 22, 22));
  EXPECT_EQ(S.At(21, 21), clRed);
}

TEST(Canvas, TextRectClipsToItsRectangle)
{
  Sheet S(80, 40);
  S.C().Font().SetHeight(-20);
  S.C().Brush().SetColor(clYellow);
  // The text starts inside the rectangle but is far wider than its 10 pixels. The yellow ground
  // fills the rectangle fully, so the painted bounds are exactly 10 to 19 both ways.
  S.C().TextRect(Rect(10, 10, 20, 20), 12, 12, "WWWW");
  EXPECT_EQ(S.At(10, 10), clYellow);
  const TRect Ink = InkBounds(S.C(), 80, 40);
  EXPECT_EQ(Ink, Rect(10, 10, 19, 19));
}

TEST(Canvas, XorPenDrawnTwiceRestoresThePixels)
{
  Sheet S;
  S.C().Pen().SetMode(pmXor);
  S.C().Pen().SetColor(clRed);
  S.C().MoveTo(0, 5);
  S.C().LineTo(20, 5);
  // White xor red clears the red channel and leaves the other two: 255 ^ 255 = 0 and 255 ^ 0 =
  // 255. A second pass with the same pen undoes it.
  EXPECT_EQ(S.At(3, 5), RGB(0, 255, 255));
  S.C().MoveTo(0, 5);
  S.C().LineTo(20, 5);
  EXPECT_EQ(S.At(3, 5), clWhite);
}

TEST(Canvas, PixelsCopyRectAndDraw)
{
  Sheet S;
  S.C().SetPixel(3, 4, clGreen);
  EXPECT_EQ(S.At(3, 4), clGreen);
  // Reading outside the bitmap gives -1, which is no colour, and raises nothing.
  EXPECT_EQ(S.At(-1, 0), -1);
  // Source and target are the same canvas, in areas that do not overlap; (3, 4) lands at (23, 24).
  S.C().CopyRect(Rect(20, 20, 30, 30), S.C(), Rect(0, 0, 10, 10));
  EXPECT_EQ(S.At(23, 24), clGreen);

  TBitmap Stamp;
  Stamp.SetSize(3, 3);
  Stamp.Canvas().SetPixel(1, 1, clRed);
  Stamp.Canvas().SetPixel(0, 2, clBlue);
  Stamp.SetTransparent(true);
  // No transparent colour was set, so the bottom left pixel gives it. Painting that pixel white
  // below makes white the transparent colour for the drawing.
  EXPECT_EQ(Stamp.TransparentColor(), clBlue);
  Stamp.Canvas().SetPixel(0, 2, clWhite);
  Sheet Target;
  Target.C().Brush().SetColor(clGray);
  Target.C().FillRect(Rect(0, 0, 40, 40));
  Target.C().Draw(10, 10, Stamp);
  EXPECT_EQ(Target.At(11, 11), clRed);
  EXPECT_EQ(Target.At(10, 10), clGray); // white was the transparent colour
}

TEST(Canvas, WithoutADeviceDrawingRaises)
{
  TCanvas C;
  EXPECT_FALSE(C.HandleAllocated());
  EXPECT_THROW(C.LineTo(1, 1), EInvalidOperation);
  // Unlike drawing, reading a pixel without a device does not raise.
  EXPECT_EQ(C.Pixel(0, 0), -1);
}

TEST(Canvas, AttachedPainterKeepsItsOwnClipAfterDetach)
{
  QImage Image(20, 20, QImage::Format_RGB32);
  Image.fill(Qt::white);
  QPainter P(&Image);
  P.setClipRect(QRect(0, 0, 10, 20));
  {
    TCanvas C(&P, TDeviceCaps::Make(20, 20, 300, 300, TDeviceKind::dkPrinter));
    EXPECT_EQ(GetDeviceCaps(C.Handle(), LOGPIXELSX), 300);
    // The canvas clip is cut with the painter's own, so the black fill reaches only 0..10 across
    // and 0..5 down.
    C.IntersectClipRect(Rect(0, 0, 20, 5));
    C.Brush().SetColor(clBlack);
    C.FillRect(Rect(0, 0, 20, 20));
    C.Detach();
  }
  // Shows that the painter's clip is back as it was: had the canvas clip stayed, (5, 15) would be
  // white, and had the clip been dropped, (15, 15) would be red.
  P.fillRect(QRect(0, 10, 20, 10), Qt::red);
  P.end();
  EXPECT_EQ(Image.pixel(2, 2), qRgb(0, 0, 0));
  EXPECT_EQ(Image.pixel(12, 2), qRgb(255, 255, 255));
  EXPECT_EQ(Image.pixel(2, 7), qRgb(255, 255, 255));
  EXPECT_EQ(Image.pixel(5, 15), qRgb(255, 0, 0));
  EXPECT_EQ(Image.pixel(15, 15), qRgb(255, 255, 255));
}

TEST(Bitmap, SavesAndLoadsBmpAndPng)
{
  const std::string Folder = orvantest::MakeTempFolder("bitmap");
  // Both formats keep colours without loss, so the pixel can be compared exactly.
  for (const char* Name : {"/a.bmp", "/a.png"}) {
    TBitmap B;
    B.SetSize(5, 4);
    B.Canvas().SetPixel(2, 3, clRed);
    B.SaveToFile(Folder + Name);
    TPicture Loaded;
    Loaded.LoadFromFile(Folder + Name);
    ASSERT_EQ(Loaded.Width(), 5);
    EXPECT_EQ(Loaded.Height(), 4);
    EXPECT_EQ(Loaded.Bitmap().Canvas().Pixel(2, 3), clRed);
  }
  TBitmap B;
  // A file that cannot be opened and content that is no image raise different exceptions, and
  // callers can tell them apart.
  EXPECT_THROW(B.LoadFromFile(Folder + "/missing.bmp"), EFOpenError);
  TStringStream Garbage("not an image");
  EXPECT_THROW(B.LoadFromStream(Garbage), EInvalidGraphic);
}

TEST(Bitmap, ScanLineGivesBlueGreenRedBytesOf32BitRows)
{
  TBitmap B;
  B.SetSize(4, 2);
  // Rows are handed out only once the pixel format has been set to 32 bits; before that the call
  // raises.
  EXPECT_THROW(B.ScanLine(0), EInvalidGraphicOperation);
  B.SetPixelFormat(pf32bit);
  B.Canvas().SetPixel(1, 1, RGB(10, 20, 30));
  const uint8_t* Row = B.ScanLine(1);
  // Pixel 1 starts at byte 4, as each takes four bytes, and its blue comes first: RGB(10, 20, 30)
  // reads as 30, 20, 10.
  EXPECT_EQ(Row[4], 30);
  EXPECT_EQ(Row[5], 20);
  EXPECT_EQ(Row[6], 10);
  EXPECT_THROW(B.ScanLine(2), EInvalidGraphicOperation);
}

TEST(Metafile, ReplayAtAnotherResolutionKeepsItsMillimetreSize)
{
  TMetafile M;
  M.SetWidth(96);
  M.SetHeight(48);
  // The frame is told in hundredths of a millimetre: 96 pixels at 96 dpi are one inch, 25.4 mm, or
  // 2540.
  EXPECT_EQ(M.MMWidth(), 2540);
  EXPECT_EQ(M.MMHeight(), 1270);
  {
    TMetafileCanvas C(M, nullptr);
    EXPECT_TRUE(C.IsMetafileCanvas());
    C.Brush().SetColor(clBlack);
    C.FillRect(Rect(0, 0, 96, 48));
  }
  TBitmap Printer;
  Printer.SetPixelsPerInch(600, 600);
  Printer.SetSize(700, 400);
  // Draw keeps the physical size: 96 by 48 pixels at 96 dpi become 600 by 300 at 600 dpi. The
  // probes stay two pixels off the edges.
  Printer.Canvas().Draw(0, 0, M);
  EXPECT_EQ(Printer.Canvas().Pixel(598, 298), clBlack);
  EXPECT_EQ(Printer.Canvas().Pixel(602, 150), clWhite);
  EXPECT_EQ(Printer.Canvas().Pixel(300, 302), clWhite);

  TBitmap Screen;
  Screen.SetSize(200, 100);
  // StretchDraw takes its size from the rectangle alone, whatever the resolutions are, and leaves
  // out column 110 and row 60.
  Screen.Canvas().StretchDraw(Rect(10, 10, 110, 60), M);
  EXPECT_EQ(Screen.Canvas().Pixel(10, 10), clBlack);
  EXPECT_EQ(Screen.Canvas().Pixel(109, 59), clBlack);
  EXPECT_EQ(Screen.Canvas().Pixel(110, 30), clWhite);
  EXPECT_EQ(Screen.Canvas().Pixel(50, 60), clWhite);
}

// Text recorded in a picture stays text and keeps its size where the picture is replayed at another resolution.
TEST(Metafile, TextReplayedAtAnotherResolutionKeepsItsSize)
{
  TMetafile M;
  M.SetWidth(200);
  M.SetHeight(60);
  {
    TMetafileCanvas C(M, nullptr);
    C.Brush().SetStyle(bsClear);
    C.Font().SetName("Arial");
    C.Font().SetHeight(-40);
    C.Font().SetColor(clBlack);
    C.TextOut(4, 4, "H");
  }
  TBitmap Printer;
  Printer.SetPixelsPerInch(600, 600);
  Printer.SetSize(1300, 400);
  Printer.Canvas().Draw(0, 0, M);
  // The capital's height is about 0.72 of the em: 40 px at 96 dpi, 250 px at 600.
  int32_t Top = -1;
  int32_t Bottom = -1;
  for (int32_t Y = 0; Y < 400; ++Y)
    for (int32_t X = 0; X < 400; ++X)
      if (Printer.Canvas().Pixel(X, Y) == clBlack) {
        Top = Top < 0 ? Y : Top;
        Bottom = Y;
      }
  ASSERT_GE(Top, 0);
  EXPECT_NEAR(Bottom - Top + 1, 0.72 * 250, 12);
}

// Played on a device whose logical resolution is not Qt's default (a printer, a PDF page), the picture was scaled
// by that resolution a second time and drawn far outside its rectangle.
TEST(Metafile, ReplayOnAHighResolutionDeviceStaysInItsRectangle)
{
  TMetafile M;
  M.SetWidth(96);
  M.SetHeight(48);
  {
    TMetafileCanvas C(M, nullptr);
    C.Brush().SetColor(clBlack);
    C.FillRect(Rect(0, 0, 96, 48));
  }
  QImage Page(800, 500, QImage::Format_RGB32);
  // Qt wants dots per metre: 600 / 0.0254 is about 23622.
  Page.setDotsPerMeterX(23622); // 600 dpi
  Page.setDotsPerMeterY(23622);
  Page.fill(Qt::white);
  {
    QPainter P(&Page);
    TCanvas C(&P, TDeviceCaps::Make(800, 500, 600, 600, TDeviceKind::dkPrinter));
    C.StretchDraw(Rect(100, 100, 700, 400), M);
    C.Detach();
  }
  EXPECT_EQ(Page.pixel(100, 100), qRgb(0, 0, 0));
  EXPECT_EQ(Page.pixel(699, 399), qRgb(0, 0, 0));
  EXPECT_EQ(Page.pixel(701, 250), qRgb(255, 255, 255));
  EXPECT_EQ(Page.pixel(400, 401), qRgb(255, 255, 255));
}

TEST(Metafile, CanvasAnswersWithItsReferenceDeviceAndTextScalesWithTheGeometry)
{
  const TDeviceCaps Printer = TDeviceCaps::Make(4800, 6600, 600, 600, TDeviceKind::dkPrinter);
  TMetafile M;
  int32_t Width = 0;
  {
    TMetafileCanvas C(M, Printer);
    EXPECT_EQ(GetDeviceCaps(C.Handle(), LOGPIXELSY), 600);
    EXPECT_EQ(GetDeviceCaps(C.Handle(), HORZRES), 4800);
    C.Font().SetSize(10);
    EXPECT_EQ(C.Font().Height(), -83);
    C.Brush().SetStyle(bsClear);
    C.TextOut(0, 0, "WWWW");
    // Measured in the units of the 600 dpi reference device, while its canvas still exists.
    Width = C.TextWidth("WWWW");
  }
  // The frame is twice as wide as the text, so the text fills its left half. Played into a width
  // of Width / 2, it has to end near Width / 4.
  M.SetWidth(Width * 2);
  M.SetHeight(200);
  // Replayed at a quarter of its size on a 96-dpi bitmap the text keeps its proportion to the frame.
  TBitmap Screen;
  Screen.SetSize(Width, 60);
  Screen.Canvas().StretchDraw(Rect(0, 0, Width / 2, 50), M);
  const TRect Ink = InkBounds(Screen.Canvas(), Width, 60);
  EXPECT_NEAR(Ink.Right, Width / 4, 4);
}

// A transparent bitmap drawn into a picture again unchanged shares the pixels it drew before; changed through its
// canvas, before or while a painter is open on it, it draws what it holds now.
TEST(Metafile, ABitmapDrawnAgainAfterItChangedPlaysItsNewPixels)
{
  QImage Red(10, 10, QImage::Format_RGB32);
  Red.fill(Qt::red);
  TBitmap B;
  B.SetImage(Red);
  // The red, blue and lime used here are not the transparent colour, so each drawing shows in
  // full.
  B.SetTransparentColor(clWhite);
  B.SetTransparent(true);
  TMetafile M;
  M.SetWidth(80);
  M.SetHeight(10);
  {
    TMetafileCanvas C(M, nullptr);
    C.Draw(0, 0, B);
    C.Draw(20, 0, B);
    B.Canvas().Brush().SetColor(clBlue);
    B.Canvas().FillRect(Rect(0, 0, 10, 10));
    C.Draw(40, 0, B);
    // The canvas of B is already in use since the blue fill, so this change comes without a new
    // start of painting, and the last drawing must still pick it up.
    B.Canvas().Brush().SetColor(clLime);
    B.Canvas().FillRect(Rect(0, 0, 10, 10));
    C.Draw(60, 0, B);
  }
  TBitmap Played;
  Played.SetSize(80, 10);
  Played.Canvas().Draw(0, 0, M);
  // Each probe is the middle of one drawing. The first two must stay red, so later changes to B
  // may not reach pixels already recorded.
  EXPECT_EQ(Played.Canvas().Pixel(5, 5), clRed);
  EXPECT_EQ(Played.Canvas().Pixel(25, 5), clRed);
  EXPECT_EQ(Played.Canvas().Pixel(45, 5), clBlue);
  EXPECT_EQ(Played.Canvas().Pixel(65, 5), clLime);
}

// A document made from a picture holds an image once for every drawing of it, as a picture plays each image from
// bytes of its own, though the recording keeps the pixels shared.
TEST(Metafile, ADocumentHoldsAnImageDrawnTwiceTwice)
{
  QImage Pattern(8, 8, QImage::Format_RGB32);
  for (int Y = 0; Y < 8; ++Y)
    for (int X = 0; X < 8; ++X)
      Pattern.setPixel(X, Y, qRgb(X * 30, Y * 30, 90));
  TBitmap B;
  B.SetImage(Pattern);
  TMetafile M;
  M.SetWidth(40);
  M.SetHeight(10);
  {
    TMetafileCanvas C(M, nullptr);
    C.Draw(0, 0, B);
    C.Draw(20, 0, B);
  }
  const std::string Pdf = orvantest::MakeTempFolder("metafile-images") + "/twice.pdf";
  {
    // Writer is declared before P and so outlives it; leaving the block ends the painter first and
    // then completes the file, which is read only afterwards.
    QPdfWriter Writer(QString::fromStdString(Pdf));
    QPainter P(&Writer);
    TCanvas C(&P, TDeviceCaps::Make(400, 100, 1200, 1200, TDeviceKind::dkPrinter));
    C.StretchDraw(Rect(0, 0, 400, 100), M);
    C.Detach();
  }
  const std::vector<uint8_t> Bytes = ReadFileBytes(Pdf);
  const std::string Text(Bytes.begin(), Bytes.end());
  size_t Images = 0;
  // Counts the image objects by their entry in the text of the file. The search goes on one
  // character after each hit, as it would otherwise find the same one for ever.
  for (size_t At = Text.find("/Subtype /Image"); At != std::string::npos; At = Text.find("/Subtype /Image", At + 1))
    ++Images;
  EXPECT_EQ(Images, 2u);
}

// A recording without a frame takes its bounds as the frame, once asked; a later recording keeps that frame.
TEST(Metafile, FrameComesFromTheFirstRecording)
{
  // No width or height is set, so the frame has to come from what is drawn.
  TMetafile M;
  {
    TMetafileCanvas C(M, nullptr);
    C.Brush().SetColor(clBlack);
    C.FillRect(Rect(0, 0, 48, 24));
  }
  {
    TMetafileCanvas C(M, nullptr);
    C.Brush().SetColor(clBlack);
    C.FillRect(Rect(0, 0, 96, 96));
  }
  // The second recording covers 96 by 96, yet the size is still that of the first, 48 by 24.
  EXPECT_EQ(M.Width(), 48);
  EXPECT_EQ(M.Height(), 24);
  TMetafile Copy;
  Copy.Assign(&M);
  EXPECT_EQ(Copy.MMWidth(), M.MMWidth());
}

TEST(Picture, HoldsACopyOfItsGraphic)
{
  TBitmap B;
  B.SetSize(7, 3);
  TPicture P;
  int Changes = 0;
  P.OnChange = [&](TObject*) { ++Changes; };
  P.Assign(&B);
  // Shrinking the original afterwards must neither resize the picture nor count as a change of it,
  // so the count stays at the one from Assign.
  B.SetSize(1, 1);
  EXPECT_EQ(P.Width(), 7);
  EXPECT_EQ(Changes, 1);
  // Assigning null empties the picture; the count was checked before this call and says nothing
  // about it.
  P.Assign(nullptr);
  EXPECT_EQ(P.Graphic(), nullptr);
}
