// The page of 13 leads the drawing benchmark draws, recorded against a 600-dpi printer as the preview records it and
// replayed on a 600-dpi image, shows what the page drawn directly on that image shows.
//
// Tolerance: on an image a trace follows the line rule pixel by pixel, while a recording holds one polyline per trace
// whose vertices the engine joins its own way, and text is smoothed from its outlines in either case. So:
// - outside the title strips at most 0.5 % of the inked pixels differ, and only where a trace is: every trace pixel of
//   either image has a trace pixel within one pixel in the other, and grid, frames and paper are the same;
// - in each title strip the title's ink covers the same box, within one pixel.

#include "LeadRendering.h"

#include "graphics/Graphic.h"
#include "graphics/Metafile.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {
constexpr int32_t Dpi = 600;
// Page sides of whole 0.01 mm at 600 dpi (multiples of 30 pixels), so that the replay is one to one.
constexpr int32_t PageW = 7020;
constexpr int32_t PageH = 4980;
constexpr int32_t TitleStrip = 240; // the gutter of 0.4 in at the left of each graph
constexpr QRgb White = 0xFFFFFFFFu;
constexpr QRgb Trace = 0xFF000000u;

QRgb At(const QImage& I, int X, int Y) { return I.pixel(X, Y) | 0xFF000000u; }

bool TraceNear(const QImage& I, int X, int Y)
{
  for (int DY = -1; DY <= 1; ++DY)
    for (int DX = -1; DX <= 1; ++DX)
      if (I.valid(X + DX, Y + DY) && At(I, X + DX, Y + DY) == Trace)
        return true;
  return false;
}

QRect InkBox(const QImage& I, const QRect& Area)
{
  QRect Box;
  for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
    for (int X = Area.left(); X <= Area.right(); ++X)
      if (At(I, X, Y) != White)
        Box = Box.united(QRect(X, Y, 1, 1));
  return Box;
}
} // namespace

TEST(LeadPage, RecordedPageReplaysAsTheDirectDrawing)
{
  TLeadPageSetup Setup;
  TLeadPage Page(SyntheticLeads(13, 10, Setup.SamplesPerSecond, Setup.Adu), TLeadLayout::Rows, Setup);

  TBitmap Direct;
  Direct.SetPixelsPerInch(Dpi, Dpi);
  Direct.SetSize(PageW, PageH);
  Page.Draw(Direct.Canvas());

  TMetafile Recorded;
  {
    TMetafileCanvas C(Recorded, TDeviceCaps::Make(PageW, PageH, Dpi, Dpi, TDeviceKind::dkPrinter));
    Page.Draw(C);
  }
  // The frame in the printer's pixels.
  Recorded.SetWidth(PageW);
  Recorded.SetHeight(PageH);
  TBitmap Replayed;
  Replayed.SetPixelsPerInch(Dpi, Dpi);
  Replayed.SetSize(PageW, PageH);
  Replayed.Canvas().Draw(0, 0, Recorded);

  const QImage& A = Direct.Image();
  const QImage& B = Replayed.Image();
  std::vector<QRect> Titles;
  for (const TRect& R : Page.GraphRects(Dpi))
    Titles.push_back(QRect(R.Left + 1, R.Top, TitleStrip - 1, R.Height()));
  const auto InTitle = [&](int X, int Y) {
    return std::any_of(Titles.begin(), Titles.end(), [&](const QRect& T) { return T.contains(X, Y); });
  };
  int64_t Inked = 0;
  int64_t Differ = 0;
  int64_t TraceFar = 0;
  int64_t OffTrace = 0;
  for (int Y = 0; Y < PageH; ++Y)
    for (int X = 0; X < PageW; ++X) {
      const QRgb PA = At(A, X, Y);
      const QRgb PB = At(B, X, Y);
      if (InTitle(X, Y) || (PA == White && PB == White))
        continue;
      ++Inked;
      if (PA == PB)
        continue;
      ++Differ;
      TraceFar += (PA == Trace && !TraceNear(B, X, Y)) || (PB == Trace && !TraceNear(A, X, Y));
      OffTrace += PA != Trace && PB != Trace;
    }
  ASSERT_GT(Inked, 1000000);
  EXPECT_LE(Differ * 200, Inked) << Differ << " of " << Inked;
  EXPECT_EQ(TraceFar, 0);
  EXPECT_EQ(OffTrace, 0);
  for (const QRect& T : Titles) {
    const QRect Ink = InkBox(A, T);
    ASSERT_FALSE(Ink.isEmpty());
    const QRect Other = InkBox(B, T);
    EXPECT_LE(std::abs(Ink.left() - Other.left()), 1);
    EXPECT_LE(std::abs(Ink.top() - Other.top()), 1);
    EXPECT_LE(std::abs(Ink.right() - Other.right()), 1);
    EXPECT_LE(std::abs(Ink.bottom() - Other.bottom()), 1);
  }
}
