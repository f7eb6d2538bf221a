// The drawing rules hold on a recording canvas as they do on a raster one: what a metafile canvas records, played
// back at its own size, lights the same pixels.

#include "graphics/Graphic.h"
#include "graphics/Metafile.h"

#include <functional>
#include <gtest/gtest.h>

namespace {
// Records Draw on a 96 x 96 metafile canvas and plays it back one to one on a white bitmap.
struct Replay
{
  TBitmap Sheet;
  explicit Replay(const std::function<void(TCanvas&)>& Draw)
  {
    TMetafile M;
    M.SetWidth(96);
    M.SetHeight(96);
    {
      TMetafileCanvas C(M, nullptr);
      Draw(C);
    }
    Sheet.SetSize(96, 96);
    Sheet.Canvas().StretchDraw(Rect(0, 0, 96, 96), M);
  }
  TColor At(int32_t X, int32_t Y) { return Sheet.Canvas().Pixel(X, Y); }
  // Whether the replay lit the pixels Draw lights straight on a raster canvas.
  static bool LikeRaster(const std::function<void(TCanvas&)>& Draw)
  {
    TBitmap Raster;
    Raster.SetSize(96, 96);
    Draw(Raster.Canvas());
    return Replay(Draw).Sheet.Image() == Raster.Image();
  }
};

TEST(RecordedCanvas, LineToLeavesOutItsLastPixelEitherWay)
{
  struct Case
  {
    TPoint From, To, Last, After;
  };
  const Case Cases[] = {{{2, 5}, {10, 5}, {9, 5}, {10, 5}}, {{10, 5}, {2, 5}, {3, 5}, {2, 5}},
                        {{5, 12}, {5, 2}, {5, 3}, {5, 2}},  {{2, 2}, {10, 10}, {9, 9}, {10, 10}},
                        {{12, 12}, {2, 2}, {3, 3}, {2, 2}}, {{22, 10}, {2, 5}, {3, 5}, {2, 5}}};
  for (const Case& K : Cases) {
    Replay R([&](TCanvas& C) {
      C.MoveTo(K.From.X, K.From.Y);
      C.LineTo(K.To.X, K.To.Y);
    });
    EXPECT_EQ(R.At(K.From.X, K.From.Y), clBlack) << K.From.X << "," << K.From.Y;
    EXPECT_EQ(R.At(K.Last.X, K.Last.Y), clBlack) << K.To.X << "," << K.To.Y;
    EXPECT_EQ(R.At(K.After.X, K.After.Y), clWhite) << K.To.X << "," << K.To.Y;
  }
}

TEST(RecordedCanvas, FillRectLeavesOutRightAndBottomAndFrameRectDrawsWithTheBrush)
{
  Replay R([](TCanvas& C) {
    C.Brush().SetColor(clRed);
    C.FillRect(Rect(2, 2, 8, 6));
    C.Pen().SetColor(clBlue);
    C.Brush().SetColor(clGreen);
    C.FrameRect(Rect(20, 20, 30, 28));
  });
  EXPECT_EQ(R.At(7, 5), clRed);
  EXPECT_EQ(R.At(8, 5), clWhite);
  EXPECT_EQ(R.At(7, 6), clWhite);
  EXPECT_EQ(R.At(20, 20), clGreen);
  EXPECT_EQ(R.At(29, 27), clGreen);
  EXPECT_EQ(R.At(30, 27), clWhite);
  EXPECT_EQ(R.At(25, 24), clWhite);
}

TEST(RecordedCanvas, TextPaintsItsCellWithASolidBrushOnly)
{
  Replay R([](TCanvas& C) {
    C.Brush().SetColor(clYellow);
    C.TextOut(4, 4, "ii");
    C.Brush().SetStyle(bsClear);
    C.TextOut(4, 40, "ii");
  });
  EXPECT_EQ(R.At(4, 5), clYellow); // the cell's top-left corner
  EXPECT_EQ(R.At(4, 41), clWhite);
}

TEST(RecordedCanvas, StyledPensWiderThanOneDrawSolid)
{
  Replay R([](TCanvas& C) {
    C.Pen().SetStyle(psDash);
    C.Pen().SetWidth(3);
    C.MoveTo(5, 30);
    C.LineTo(90, 30);
    C.Pen().SetWidth(1);
    C.MoveTo(5, 60);
    C.LineTo(90, 60);
  });
  int32_t Wide = 0;
  int32_t Thin = 0;
  for (int32_t X = 10; X < 85; ++X) {
    Wide += R.At(X, 30) == clBlack;
    Thin += R.At(X, 60) == clBlack;
  }
  EXPECT_EQ(Wide, 75);
  EXPECT_LT(Thin, 70);
  EXPECT_GT(Thin, 30);
}

// Evenly spaced dashes along a line are recorded as one dashed line, and light the pixels the separate dashes light
// on a raster canvas; other lines of one PolyPolyline keep their pixels too.
TEST(RecordedCanvas, PolyPolylineDashesAndLinesLightTheRasterPixels)
{
  std::vector<TPoint> Dashes;
  std::vector<int32_t> Counts;
  for (int32_t Y = 3; Y < 90; Y += 6) {
    Dashes.push_back(Point(40, Y));
    Dashes.push_back(Point(40, Y + 2));
    Counts.push_back(2);
  }
  const std::vector<TPoint> Lines{Point(5, 10),  Point(90, 10), Point(5, 20),
                                  Point(60, 80), Point(70, 5),  Point(70, 90)};
  const auto Draw = [&](TCanvas& C) {
    C.Pen().SetColor(clRed);
    C.PolyPolyline(Dashes, Counts);
    C.PolyPolyline(Lines, {2, 2, 2});
  };
  Replay R(Draw);
  EXPECT_TRUE(Replay::LikeRaster(Draw));
  EXPECT_EQ(R.At(40, 3), clRed);
  EXPECT_EQ(R.At(40, 4), clRed);
  EXPECT_EQ(R.At(40, 5), clWhite);

  TMetafile Many;
  TMetafile One;
  for (TMetafile* M : {&Many, &One}) {
    TMetafileCanvas C(*M, nullptr);
    if (M == &Many)
      for (size_t I = 0; I < Counts.size(); ++I)
        C.PolyPolyline({Dashes[2 * I], Dashes[2 * I + 1]}, {2});
    else
      C.PolyPolyline(Dashes, Counts);
  }
  EXPECT_LT(4 * One.Recording()->CommandCount(), Many.Recording()->CommandCount());
}

// Lines of one shape drawn again elsewhere, with other lines between, keep the pixels each drawing lights on its own:
// thin lines those of the raster canvas, wide ones those of the same shape recorded alone.
TEST(RecordedCanvas, PolyPolylineRepeatedElsewhereKeepsItsPixels)
{
  const std::vector<TPoint> Grid{Point(0, 0), Point(20, 0), Point(0, 7), Point(20, 7), Point(4, 0), Point(4, 12)};
  const std::vector<int32_t> Pairs{2, 2, 2};
  const auto Moved = [&](int32_t DX, int32_t DY) {
    std::vector<TPoint> P = Grid;
    for (TPoint& Q : P)
      Q = Point(Q.X + DX, Q.Y + DY);
    return P;
  };
  const auto Thin = [&](TCanvas& C) {
    C.Pen().SetColor(clRed);
    C.PolyPolyline(Moved(5, 5), Pairs);
    C.PolyPolyline({Point(50, 10), Point(90, 10), Point(90, 30)}, {3});
    C.PolyPolyline(Moved(60, 40), Pairs);
    C.PolyPolyline(Moved(5, 5), {2, 2});
    C.PolyPolyline(Moved(33, 70), Pairs);
  };
  Replay R(Thin);
  EXPECT_TRUE(Replay::LikeRaster(Thin));
  EXPECT_EQ(R.At(60, 40), clRed);
  EXPECT_EQ(R.At(37, 81), clRed);
  EXPECT_EQ(R.At(37, 82), clWhite);

  const auto Wide = [&](TCanvas& C, bool Before) {
    C.Pen().SetColor(clBlue);
    C.Pen().SetWidth(3);
    if (Before) {
      C.PolyPolyline(Moved(5, 5), Pairs);
      C.PolyPolyline(Moved(5, 5), {2});
    }
    C.PolyPolyline(Moved(50, 50), Pairs);
  };
  Replay Alone([&](TCanvas& C) { Wide(C, false); });
  Replay Again([&](TCanvas& C) { Wide(C, true); });
  int32_t Lit = 0;
  for (int32_t Y = 40; Y < 70; ++Y)
    for (int32_t X = 40; X < 80; ++X) {
      EXPECT_EQ(Again.At(X, Y), Alone.At(X, Y)) << X << "," << Y;
      Lit += Alone.At(X, Y) == clBlue;
    }
  EXPECT_GT(Lit, 100);
}
} // namespace
