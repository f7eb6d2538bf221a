#include "utPGraph.h"

#include "utPMarker.h"

#include "graphics/Graphic.h"
#include "graphics/Metafile.h"

#include <QPainter>
#include <QPicture>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {
constexpr TColor MmColor = clLime;
constexpr TColor DivisionColor = clBlue;
constexpr TColor TraceColor = clRed;

// A graph set up as a report lead graph: units in inches, one outer border ring, the zero line in the middle of the
// drawing area, traces centred on it, millimetre divisions under 5-millimetre divisions.
TObjectPtr<TPGraph> ReportGraph()
{
  TObjectPtr<TPGraph> G = TComponent::Create<TPGraph>();
  G->KeepScrollBarsHidden = true;
  G->ScrollBarHorizontal().SetVisible(false);
  G->ScrollBarVertical().SetVisible(false);
  G->SetUnits(guInch);
  G->Grid().MillimetersColor = MmColor;
  G->Grid().ReportMainGridColor = DivisionColor;
  G->Grid().SetDrawMillimetreDivisions(true);
  G->Axes().AxisY().SetReferenceType(rtPercent);
  G->Axes().AxisY().SetReferenceValue(0);
  G->Axes().AxisX().SetReferenceType(rtPercent);
  G->Axes().AxisX().SetReferenceValue(50);
  G->BorderInner().SetVisible(false);
  G->BorderOuter().SetWidth(1);
  return G;
}

// A lead at 500 samples per second and 200 units per millivolt: 0 mV for Rise seconds, 1 mV until Fall, then 0 mV
// until Seconds.
TObjectPtr<TPLineYSeries> StepLead(double Rise, double Fall, double Seconds, TColor Color = TraceColor)
{
  TObjectPtr<TPLineYSeries> S = TComponent::Create<TPLineYSeries>();
  S->SetPointsPerSecond(500);
  S->SetAdu(200);
  S->CentrilizeOnY = true;
  S->Pen().SetColor(Color);
  S->YValues().SetDataType(btSmallInt);
  for (int32_t I = 0; I < static_cast<int32_t>(Seconds * 500); ++I) {
    const double T = I / 500.0;
    S->YValues().AddSmallInt(T >= Rise && T < Fall ? 200 : 0);
  }
  return S;
}

// A white sheet at Dpi with helpers that measure what was drawn on it.
struct Sheet
{
  TBitmap Bitmap;
  Sheet(int32_t Dpi, int32_t W, int32_t H)
  {
    Bitmap.SetPixelsPerInch(Dpi, Dpi);
    Bitmap.SetSize(W, H);
  }
  TCanvas& C() { return Bitmap.Canvas(); }
  const QImage& Image() const { return Bitmap.Image(); }
};

TColor ColourAt(const QImage& I, int32_t X, int32_t Y)
{
  const QRgb P = I.pixel(X, Y);
  return RGB(static_cast<uint8_t>(qRed(P)), static_cast<uint8_t>(qGreen(P)), static_cast<uint8_t>(qBlue(P)));
}

bool IsGrid(TColor C) { return C == MmColor || C == DivisionColor; }

// Columns (or rows) of R holding at least MinCount pixels that Match.
template <class M> std::vector<int32_t> Lines(const QImage& I, const TRect& R, bool Columns, int32_t MinCount, M Match)
{
  std::vector<int32_t> Found;
  const int32_t Outer = Columns ? R.Width() : R.Height();
  const int32_t Inner = Columns ? R.Height() : R.Width();
  for (int32_t A = 0; A < Outer; ++A) {
    int32_t N = 0;
    for (int32_t B = 0; B < Inner; ++B)
      N += Match(Columns ? ColourAt(I, R.Left + A, R.Top + B) : ColourAt(I, R.Left + B, R.Top + A));
    if (N >= MinCount)
      Found.push_back((Columns ? R.Left : R.Top) + A);
  }
  return Found;
}

// The smallest rectangle (right and bottom inclusive here) of Within holding pixels of Colour; Left > Right when
// none.
TRect Extent(const QImage& I, TColor Colour, TRect Within = {})
{
  if (Within.IsEmpty())
    Within = Rect(0, 0, I.width(), I.height());
  TRect R{I.width(), I.height(), -1, -1};
  for (int32_t Y = Within.Top; Y < Within.Bottom; ++Y)
    for (int32_t X = Within.Left; X < Within.Right; ++X)
      if (ColourAt(I, X, Y) == Colour) {
        R.Left = std::min(R.Left, X);
        R.Top = std::min(R.Top, Y);
        R.Right = std::max(R.Right, X);
        R.Bottom = std::max(R.Bottom, Y);
      }
  return R;
}

// Each line at First + k × Step (k = 0, 1, …), within Tolerance pixels over the whole run.
void ExpectEvenlySpaced(const std::vector<int32_t>& Lines, double First, double Step, double Tolerance)
{
  ASSERT_FALSE(Lines.empty());
  for (size_t K = 0; K < Lines.size(); ++K)
    EXPECT_LE(std::fabs(Lines[K] - (First + static_cast<double>(K) * Step)), Tolerance) << "line " << K;
}

// The column with the most trace pixels near X, and the rows holding a level of the trace.
int32_t EdgeNear(const QImage& I, const TRect& A, double X)
{
  int32_t Best = -1;
  int32_t BestCount = -1;
  for (int32_t C = static_cast<int32_t>(X) - 3; C <= static_cast<int32_t>(X) + 3; ++C) {
    int32_t N = 0;
    for (int32_t Y = A.Top; Y < A.Bottom; ++Y)
      N += ColourAt(I, C, Y) == TraceColor;
    if (N > BestCount) {
      BestCount = N;
      Best = C;
    }
  }
  return Best;
}

struct GridCase
{
  int32_t Dpi;
  double Tolerance;
};

class PGraphPaintGrid : public testing::TestWithParam<GridCase>
{
};

TEST_P(PGraphPaintGrid, MillimetreLinesStandOneMillimetreApartOverTheWholeWidth)
{
  const GridCase K = GetParam();
  const double P = K.Dpi / 25.4;
  const int32_t W = static_cast<int32_t>(85 * P);
  const int32_t H = static_cast<int32_t>(25 * P);
  Sheet S(K.Dpi, W + 10, H + 10);
  TObjectPtr<TPGraph> G = ReportGraph();
  G->DrawOnCanvas(S.C(), Rect(0, 0, W, H));
  const TRect A = Rect(1, 1, W - 1, H - 1); // inside the border ring
  // Vertical millimetre lines are solid on the screen and dashed on a printer: a third of a column at least.
  // (Horizontal lines add a pixel per millimetre to every column: a quarter of it on the screen.)
  const std::vector<int32_t> Columns = Lines(S.Image(), A, true, A.Height() * 3 / 10, IsGrid);
  // The last piece after a division line holds its millimetres rounded down to the nearest whole one.
  EXPECT_LE(std::fabs(static_cast<double>(Columns.size()) - std::floor((A.Width() - 1) / P)), 1);
  ExpectEvenlySpaced(Columns, A.Left + P, P, K.Tolerance);
  const std::vector<int32_t> Rows = Lines(S.Image(), A, false, A.Width() * 3 / 10, IsGrid);
  ExpectEvenlySpaced(Rows, A.Top + P, P, K.Tolerance);
  // The division lines, every fifth, take the division colour.
  const std::vector<int32_t> Divisions =
      Lines(S.Image(), A, true, A.Height() - 2, [](TColor C) { return C == DivisionColor; });
  ExpectEvenlySpaced(Divisions, A.Left + 5 * P, 5 * P, 0.5);
}

// On a printer the millimetre lines take the exact millimetre; where a millimetre spans 20 pixels or fewer they step
// whole pixels from each division line, up to a pixel and a half off.
INSTANTIATE_TEST_SUITE_P(Resolutions, PGraphPaintGrid,
                         testing::Values(GridCase{600, 1.0}, GridCase{96, 1.5}, GridCase{300, 1.5}));

// Regression: the grid took its phase from a centred bar whose position went negative after the first layout, so the
// horizontal lines of a graph shorter than its area moved down by millimetres on every later draw.
TEST(PGraphPaint, RedrawKeepsTheGridInPlace)
{
  TObjectPtr<TPGraph> G = ReportGraph();
  G->AbsoluteHeight = true;
  G->Axes().AxisX().SetReferenceType(rtPercent);
  G->Axes().AxisX().SetReferenceValue(5.172414F);
  TObjectPtr<TPLineYSeries> Lead = StepLead(0.2, 0.4, 1.0);
  Lead->HeightMM = 15;
  G->AddSeries(Lead.get());
  const auto Draw = [&G](int32_t Dpi) {
    const double P = Dpi / 25.4;
    const int32_t W = static_cast<int32_t>(100 * P);
    const int32_t H = static_cast<int32_t>(60 * P);
    Sheet S(Dpi, W, H);
    G->DrawOnCanvas(S.C(), Rect(0, 0, W, H));
    return Lines(S.Image(), Rect(1, 1, W - 1, H - 1), false, W / 2, [](TColor C) { return C == DivisionColor; });
  };
  Draw(96);
  const std::vector<int32_t> First = Draw(600);
  const std::vector<int32_t> Second = Draw(600);
  ASSERT_FALSE(First.empty());
  EXPECT_EQ(First, Second);
  EXPECT_NEAR(First.front(), 1 + 5 * 600 / 25.4, 1.5);
}

struct TraceCase
{
  int32_t Dpi;
  bool BitmapMode;
};

class PGraphPaintTrace : public testing::TestWithParam<TraceCase>
{
};

TEST_P(PGraphPaintTrace, OneSecondSpansTwentyFiveMillimetresAndOneMillivoltTen)
{
  const TraceCase K = GetParam();
  const double P = K.Dpi / 25.4;
  const int32_t W = static_cast<int32_t>(70 * P);
  const int32_t H = static_cast<int32_t>(30 * P);
  TObjectPtr<TPGraph> G = ReportGraph();
  TObjectPtr<TPLineYSeries> Lead = StepLead(0.5, 1.5, 2.5);
  G->AddSeries(Lead.get());
  QImage Picture;
  TRect A;
  if (K.BitmapMode) {
    SetScreenPixelsPerInch(K.Dpi);
    TObjectPtr<TPGraph> OnScreen = ReportGraph();
    OnScreen->AddSeries(Lead.get());
    OnScreen->SetBounds(0, 0, W, H);
    OnScreen->Paint();
    Picture = OnScreen->CanvasImage();
    A = OnScreen->DrawingArea();
    OnScreen->RemoveAllSeries();
    SetScreenPixelsPerInch(96);
  } else {
    Sheet S(K.Dpi, W, H);
    G->DrawOnCanvas(S.C(), Rect(0, 0, W, H));
    Picture = S.Image();
    A = Rect(1, 1, W - 1, H - 1);
  }
  const double Second = 25 * P;
  const int32_t Rise = EdgeNear(Picture, A, A.Left + 0.5 * Second);
  const int32_t Fall = EdgeNear(Picture, A, A.Left + 1.5 * Second);
  EXPECT_LE(std::fabs(Fall - Rise - Second), 1.0) << Fall - Rise;
  const std::vector<int32_t> Levels =
      Lines(Picture, A, false, static_cast<int32_t>(0.3 * Second), [](TColor C) { return C == TraceColor; });
  ASSERT_EQ(Levels.size(), 2u);
  EXPECT_LE(std::fabs(Levels[1] - Levels[0] - 10 * P), 1.0) << Levels[1] - Levels[0];
  // Centred on the zero line in the middle of the drawing area.
  EXPECT_LE(std::fabs((Levels[0] + Levels[1]) / 2.0 - (A.Top + A.Bottom) / 2.0), 1.5);
}

INSTANTIATE_TEST_SUITE_P(Devices, PGraphPaintTrace,
                         testing::Values(TraceCase{600, false}, TraceCase{96, false}, TraceCase{96, true},
                                         TraceCase{200, true}));

TEST(PGraphPaint, EachLeadStaysInsideItsRow)
{
  const int32_t Dpi = 600;
  const double P = Dpi / 25.4;
  const int32_t W = static_cast<int32_t>(60 * P);
  const int32_t RowH = static_cast<int32_t>(15 * P);
  const TColor Colours[] = {clRed, clPurple, clTeal};
  Sheet S(Dpi, W, 3 * RowH);
  TObjectPtr<TPGraph> G = ReportGraph();
  std::vector<TObjectPtr<TPLineYSeries>> Leads;
  for (size_t I = 0; I < 3; ++I) {
    // 3 mV above and below: far taller than a 15-millimetre row.
    Leads.push_back(StepLead(0.2, 1.2, 2.3, Colours[I]));
    for (int32_t J = 0; J < Leads.back()->YValues().Count(); J += 40)
      Leads.back()->YValues().SetAsSmallint(J, static_cast<int16_t>(J % 80 == 0 ? 600 : -600));
    G->RemoveAllSeries();
    G->AddSeries(Leads.back().get());
    G->DrawOnCanvas(S.C(), Rect(0, static_cast<int32_t>(I) * RowH, W, static_cast<int32_t>(I + 1) * RowH));
  }
  for (size_t I = 0; I < 3; ++I) {
    const TRect Ink = Extent(S.Image(), Colours[I]);
    ASSERT_LE(Ink.Left, Ink.Right) << I;
    EXPECT_GE(Ink.Top, static_cast<int32_t>(I) * RowH + 1) << I;
    EXPECT_LE(Ink.Bottom, static_cast<int32_t>(I + 1) * RowH - 2) << I;
    EXPECT_GE(Ink.Left, 1);
    EXPECT_LE(Ink.Right, W - 2);
  }
  G->RemoveAllSeries();
}

TEST(PGraphPaint, ALongLeadIsClippedOrWrappedIntoRows)
{
  const double P = 96 / 25.4;
  const int32_t W = static_cast<int32_t>(100 * P);
  const int32_t H = static_cast<int32_t>(80 * P);
  TObjectPtr<TPGraph> G = ReportGraph();
  TObjectPtr<TPLineYSeries> Lead = StepLead(20, 20, 10); // 250 mm of trace in a 100-mm graph
  for (int32_t J = 0; J < Lead->YValues().Count(); J += 100)
    Lead->YValues().SetAsSmallint(J, -100); // a 5-mm dip every 5 mm
  G->AddSeries(Lead.get());
  {
    Sheet S(96, W, H);
    G->DrawOnCanvas(S.C(), Rect(0, 0, W, H));
    const TRect A = Rect(1, 1, W - 1, H - 1);
    const TRect Ink = Extent(S.Image(), TraceColor);
    EXPECT_EQ(Ink.Right, A.Right - 1); // cut at the drawing area's edge
    EXPECT_LE(Ink.Bottom - Ink.Top, static_cast<int32_t>(20 * P));
  }
  G->SetWrapping(true);
  G->Axes().AxisX().SetReferenceType(rtAbsolute);
  G->Axes().AxisX().SetReferenceValue(static_cast<float>(4 / 25.4)); // rows 16 mm apart
  Sheet S(96, W, H);
  G->DrawOnCanvas(S.C(), Rect(0, 0, W, H));
  const TRect A = Rect(1, 1, W - 1, H - 1);
  const std::vector<TPLogicalRow>& Rows = G->LogicalRows();
  ASSERT_EQ(Rows.size(), 3u);
  const std::vector<int32_t> Levels =
      Lines(S.Image(), A, false, static_cast<int32_t>(40 * P), [](TColor C) { return C == TraceColor; });
  std::vector<int32_t> Bands; // rows of trace, one band per wrapped row
  for (int32_t Y : Levels)
    if (Bands.empty() || Y - Bands.back() > 3)
      Bands.push_back(Y);
  EXPECT_EQ(Bands.size(), 3u);
  for (const TPLogicalRow& R : Rows) {
    EXPECT_FALSE(R.ZoneRect.IsEmpty());
    EXPECT_GE(R.ZoneRect.Top, A.Top);
    EXPECT_LE(R.ZoneRect.Bottom, A.Bottom);
  }
  const TRect Ink = Extent(S.Image(), TraceColor);
  EXPECT_GE(Ink.Left, A.Left);
  EXPECT_LE(Ink.Right, A.Right - 1);
}

TEST(PGraphPaint, TheFirstWrappedRowMovesDownUntilItsPeakShows)
{
  const double P = 96 / 25.4;
  TObjectPtr<TPGraph> G = ReportGraph();
  G->SetWrapping(true);
  G->Axes().AxisX().SetReferenceType(rtAbsolute);
  G->Axes().AxisX().SetReferenceValue(static_cast<float>(4 / 25.4)); // zero line 4 mm from the top
  TObjectPtr<TPLineYSeries> Lead = StepLead(0.2, 0.4, 1);
  for (int32_t J = 0; J < Lead->YValues().Count(); ++J)
    if (Lead->YValues().GetAsSmallint(J) > 0)
      Lead->YValues().SetAsSmallint(J, 100); // a 5-mm peak, higher than the 4 mm above the zero line
  G->AddSeries(Lead.get());
  const TRect Bounds = Rect(0, 0, static_cast<int32_t>(60 * P), static_cast<int32_t>(40 * P));
  Sheet S(96, Bounds.Right, Bounds.Bottom);
  G->DrawOnCanvas(S.C(), Bounds);
  const TRect A = InflateRect(Bounds, -1, -1);
  const std::vector<int32_t> Baseline =
      Lines(S.Image(), A, false, static_cast<int32_t>(20 * P), [](TColor C) { return C == TraceColor; });
  ASSERT_EQ(Baseline.size(), 1u);
  EXPECT_EQ(Extent(S.Image(), TraceColor).Top, A.Top);
  EXPECT_EQ(Baseline[0] - A.Top, G->Structure().RoundRealToPxlY(100, Lead.get()));
}

TEST(PGraphPaint, DegenerateGraphsDrawWithoutFailing)
{
  TObjectPtr<TPGraph> G = ReportGraph();
  TObjectPtr<TPLineYSeries> Empty = TComponent::Create<TPLineYSeries>();
  G->AddSeries(Empty.get());
  for (const bool Wrap : {false, true}) {
    G->SetWrapping(Wrap);
    Sheet S(96, 200, 100);
    EXPECT_NO_THROW(G->DrawOnCanvas(S.C(), Rect(0, 0, 200, 100)));
    EXPECT_FALSE(Lines(S.Image(), Rect(0, 0, 200, 100), true, 50, IsGrid).empty()) << Wrap;
    Sheet Z(96, 50, 50);
    EXPECT_NO_THROW(G->DrawOnCanvas(Z.C(), Rect(10, 10, 10, 40)));
    EXPECT_NO_THROW(G->DrawOnCanvas(Z.C(), Rect(10, 10, 40, 10)));
    EXPECT_EQ(Extent(Z.Image(), clBlack).Right, -1) << Wrap;
  }
  G->SetBounds(0, 0, 0, 80);
  EXPECT_NO_THROW(G->Paint());
  G->SetBounds(0, 0, 80, 0);
  EXPECT_NO_THROW(G->Paint());
}

// A lead of hours draws what shows: in one row, wrapped into rows, in a graph one pixel wide or of no size, recorded
// at 600 dpi, its picture holds about the samples that show (a picture of every sample would take 64 MB).
TEST(PGraphPaint, ALongLeadDrawsWhatShows)
{
  TObjectPtr<TPGraph> G = ReportGraph();
  TObjectPtr<TPLineYSeries> Lead = TComponent::Create<TPLineYSeries>();
  Lead->SetPointsPerSecond(500);
  Lead->SetAdu(200);
  Lead->CentrilizeOnY = true;
  Lead->YValues().SetDataType(btSmallInt);
  constexpr int32_t Samples = 4000000; // over two hours
  for (int32_t I = 0; I < Samples; ++I)
    Lead->YValues().AddSmallInt(static_cast<int16_t>((I % 400) < 20 ? 180 : (I % 7) * 3));
  G->AddSeries(Lead.get());
  G->Axes().AxisX().SetReferenceType(rtAbsolute);
  G->Axes().AxisX().SetReferenceValue(static_cast<float>(4 / 25.4));
  const TDeviceCaps Printer = TDeviceCaps::Make(4800, 3600, 600, 600, TDeviceKind::dkPrinter);
  struct Case
  {
    bool Wrap;
    TRect Area;
    int32_t MaxBytes;
  };
  const Case Cases[] = {{false, Rect(0, 0, 4800, 600), 400000}, {true, Rect(0, 0, 4800, 3600), 2000000},
                        {false, Rect(0, 0, 1, 600), 10000},     {true, Rect(0, 0, 1, 3600), 10000},
                        {false, Rect(0, 0, 0, 0), 10000},       {true, Rect(0, 0, 0, 0), 10000}};
  for (const Case& K : Cases) {
    G->SetWrapping(K.Wrap);
    QPicture Picture;
    QPainter P(&Picture);
    {
      TCanvas C(&P, Printer);
      EXPECT_NO_THROW(G->DrawOnCanvas(C, K.Area));
      C.Detach();
    }
    P.end();
    EXPECT_LT(Picture.size(), static_cast<uint32_t>(K.MaxBytes)) << K.Wrap << " " << K.Area.Width();
  }
  G->RemoveAllSeries();
}

TEST(PGraphPaint, MarginsAreFilledWhereTheyHaveAWidth)
{
  struct Case
  {
    TPGraphUnits Units;
    float Top, Left, Bottom;
    int32_t Dpi;
    TRect Band; // expected left band
    int32_t TopBand;
  };
  const Case Cases[] = {
      {guMM, 0, 0, 0, 96, {}, 0},
      {guMM, 0, 5, 0, 96, Rect(0, 0, 19, 100), 0},
      {guInch, 0.5f, 0, 0, 96, {}, 48},
      {guInch, 0.5f, 0, 0, 600, {}, 300},
      {guPixels, 10, 8, 20, 96, Rect(0, 10, 8, 80), 10},
  };
  for (const Case& K : Cases) {
    TObjectPtr<TPGraph> G = ReportGraph();
    G->BorderOuter().SetVisible(false);
    G->Grid().XLine().Major().SetVisible(false);
    G->Grid().YLine().Major().SetVisible(false);
    G->Grid().SetDrawMillimetreDivisions(false);
    G->SetUnits(K.Units);
    G->Margins().SetTopWidth(K.Top);
    G->Margins().SetLeftWidth(K.Left);
    G->Margins().SetBottomWidth(K.Bottom);
    Sheet S(K.Dpi, 400, 400);
    G->DrawOnCanvas(S.C(), Rect(0, 0, 200, K.Dpi == 600 ? 400 : 100));
    const auto Gray = [](TColor C) { return C == clGray; };
    const std::vector<int32_t> Cols = Lines(S.Image(), Rect(0, 0, 200, 400), true, 1, Gray);
    const std::vector<int32_t> Rows = Lines(S.Image(), Rect(0, 0, 200, 400), false, 150, Gray);
    if (K.Band.IsEmpty())
      EXPECT_TRUE(Cols.size() == 200u * (K.TopBand > 0) || Cols.empty()) << K.Dpi;
    else {
      EXPECT_EQ(ColourAt(S.Image(), K.Band.Right - 1, K.Band.Bottom - 1), clGray);
      EXPECT_EQ(ColourAt(S.Image(), K.Band.Right, K.Band.Bottom - 1), clWhite);
      EXPECT_EQ(ColourAt(S.Image(), K.Band.Left, K.Band.Top), clGray);
    }
    EXPECT_EQ(static_cast<int32_t>(Rows.size()), K.TopBand + (K.Bottom > 0 ? 20 : 0)) << K.Units << " " << K.Dpi;
  }
}

TEST(PGraphPaint, PrinterMillimetresAreDashesOfTwoPixelsEverySix)
{
  const double P = 600 / 25.4;
  Sheet S(600, 1200, 600);
  TObjectPtr<TPGraph> G = ReportGraph();
  G->DrawOnCanvas(S.C(), Rect(0, 0, 1200, 600));
  const int32_t X = static_cast<int32_t>(std::nearbyint(1 + P)); // the first millimetre line
  std::vector<int32_t> Ink;                                      // above the first horizontal millimetre line
  for (int32_t Y = 1; Y < static_cast<int32_t>(P); ++Y)
    if (ColourAt(S.Image(), X, Y) == MmColor)
      Ink.push_back(Y);
  ASSERT_EQ(Ink.size(), 8u);
  EXPECT_EQ(Ink.front(), 1);
  for (size_t I = 0; I + 1 < Ink.size(); ++I)
    EXPECT_TRUE(Ink[I + 1] - Ink[I] == 1 || Ink[I + 1] - Ink[I] == 5) << Ink[I];
  EXPECT_EQ(ColourAt(S.Image(), X + 1, 3), clWhite); // one pixel wide
}

TEST(PGraphPaint, MillimetreDotsLeaveOutEveryFifthAndTheVerticalLines)
{
  const double P = 600 / 25.4;
  Sheet S(600, 1200, 600);
  TObjectPtr<TPGraph> G = ReportGraph();
  G->Grid().SetDrawMillimetreDots(true);
  G->DrawOnCanvas(S.C(), Rect(0, 0, 1200, 600));
  const int32_t Y = static_cast<int32_t>(std::nearbyint(1 + 2 * P)); // the second millimetre row
  std::vector<int32_t> Centres;
  for (int32_t X = 0, Start = -1; X < 1200; ++X) {
    const bool Dot = ColourAt(S.Image(), X, Y) == MmColor;
    if (Dot && Start < 0)
      Start = X;
    if (!Dot && Start >= 0) {
      Centres.push_back((Start + X - 1) / 2);
      Start = -1;
    }
  }
  ASSERT_GE(Centres.size(), 20u);
  EXPECT_LE(std::fabs(Centres[0] - (1 + P)), 2);
  std::vector<size_t> Gaps; // the dot before each missing one
  for (size_t I = 0; I + 1 < Centres.size(); ++I) {
    const double D = Centres[I + 1] - Centres[I];
    EXPECT_TRUE(std::fabs(D - P) <= 2 || std::fabs(D - 2 * P) <= 2) << Centres[I];
    if (std::fabs(D - 2 * P) <= 2)
      Gaps.push_back(I);
  }
  ASSERT_FALSE(Gaps.empty());
  EXPECT_EQ(Gaps[0], 3u);
  for (size_t I = 0; I + 1 < Gaps.size(); ++I)
    EXPECT_EQ(Gaps[I + 1] - Gaps[I], 4u);
  // Between the rows no millimetre colour: the vertical millimetre lines make no dots.
  const int32_t Between = static_cast<int32_t>(std::nearbyint(1 + 2.5 * P));
  for (int32_t X = 0; X < 1200; ++X)
    EXPECT_NE(ColourAt(S.Image(), X, Between), MmColor) << X;
}

// Recorded for a 600-dpi printer and played back one to one, the millimetre dots and dashes light the pixels they
// light when drawn directly.
TEST(PGraphPaint, RecordedMillimetreDotsAndDashesLightTheDirectPixels)
{
  for (const bool Dots : {false, true}) {
    TObjectPtr<TPGraph> G = ReportGraph();
    G->Grid().SetDrawMillimetreDots(Dots);
    Sheet Direct(600, 1200, 600);
    G->DrawOnCanvas(Direct.C(), Rect(0, 0, 1200, 600));
    TMetafile M;
    {
      TMetafileCanvas C(M, TDeviceCaps::Make(1200, 600, 600, 600, TDeviceKind::dkPrinter));
      G->DrawOnCanvas(C, Rect(0, 0, 1200, 600));
    }
    M.SetWidth(1200);
    M.SetHeight(600);
    Sheet Replayed(600, 1200, 600);
    Replayed.C().Draw(0, 0, M);
    EXPECT_EQ(Replayed.Image(), Direct.Image()) << Dots;
  }
}

TEST(PGraphPaint, TitlesUseTheSeriesColourAndSizeOrNothingWhenEmpty)
{
  TObjectPtr<TPGraph> G = ReportGraph();
  TObjectPtr<TPLineYSeries> Lead = StepLead(5, 6, 1);
  G->AddSeries(Lead.get());
  Sheet S(96, 300, 150);
  S.C().Font().SetSize(7);
  G->DrawOnCanvas(S.C(), Rect(0, 0, 300, 150));
  EXPECT_EQ(S.C().Font().Size(), 7);
  Lead->SetTitle("V1");
  Lead->SetFontSize(14);
  Lead->SetTitleOffsetMM(Point(10, 0));
  G->DrawOnCanvas(S.C(), Rect(0, 0, 300, 150));
  EXPECT_EQ(S.C().Font().Size(), 14);
  EXPECT_EQ(S.C().Font().Color(), TraceColor);
  // The text cell hangs below the zero line in the middle, 10 mm from the drawing area's left.
  const TRect BelowTrace = Rect(0, 78, 300, 150);
  const TRect Ink = Extent(S.Image(), TraceColor, BelowTrace);
  EXPECT_LE(std::abs(Ink.Left - (1 + 38)), 3);
  EXPECT_LE(Ink.Right - Ink.Left, 40);
  G->Gutter().SetPrintSeriesTitle(true); // titles printed elsewhere
  Sheet T(96, 300, 150);
  G->DrawOnCanvas(T.C(), Rect(0, 0, 300, 150));
  EXPECT_EQ(Extent(T.Image(), TraceColor, BelowTrace).Right, -1);
}

TEST(PGraphPaint, BorderRingsFadeOnScreenAndAreSolidOnAPrinter)
{
  TObjectPtr<TPGraph> G = ReportGraph();
  G->Grid().SetDrawMillimetreDivisions(false);
  G->BorderOuter().SetWidth(3);
  G->BorderOuter().SetTransition(100);
  G->SetBounds(0, 0, 100, 60);
  G->Paint();
  const QImage Screen = G->CanvasImage();
  EXPECT_EQ(ColourAt(Screen, 0, 30), RGB(0, 0, 0));
  EXPECT_EQ(ColourAt(Screen, 1, 30), RGB(100, 100, 100));
  EXPECT_EQ(ColourAt(Screen, 2, 30), RGB(200, 200, 200));
  EXPECT_EQ(ColourAt(Screen, 3, 30), clWhite);
  Sheet S(600, 100, 60);
  G->DrawOnCanvas(S.C(), Rect(0, 0, 100, 60));
  for (int32_t X : {0, 1, 2})
    EXPECT_EQ(ColourAt(S.Image(), X, 30), clBlack) << X;
}

// A report graph with one lead and its fuchsia selection "R" over samples 50 to 100.
struct SelectionBench
{
  TObjectPtr<TPGraph> G = ReportGraph();
  TObjectPtr<TPLineYSeries> Lead = StepLead(0.1, 0.3, 0.5);
  TPSeriesSelection* R = nullptr;
  SelectionBench()
  {
    G->Grid().SetDrawMillimetreDivisions(false);
    G->AddSeries(Lead.get());
    Lead->AddSelection("R");
    R = Lead->SelectionByName("R");
    R->Pen().SetColor(clFuchsia);
    R->SetStartIndex(50);
    R->SetEndIndex(100);
  }
  // The extent of the selection's ink on a 96-dpi sheet.
  TRect Drawn()
  {
    Sheet S(96, 300, 100);
    G->DrawOnCanvas(S.C(), Rect(0, 0, 300, 100));
    return Extent(S.Image(), clFuchsia);
  }
};

TEST(PGraphPaint, SelectionsAreDrawnOverTheirRange)
{
  SelectionBench B;
  const TRect Ink = B.Drawn();
  EXPECT_NEAR(Ink.Left, 1 + B.G->Structure().RealToPxlX(49, B.Lead.get()), 1);
  EXPECT_NEAR(Ink.Right, 1 + B.G->Structure().RealToPxlX(100, B.Lead.get()), 1);
}

// A selection kept its markers after they were freed; the next paint read them.
TEST(PGraphPaint, SelectionWithAFreedMarker)
{
  SelectionBench B;
  TObjectPtr<TPCustomMarker> M1 = TComponent::Create<TPCustomMarker>();
  TObjectPtr<TPCustomMarker> M2 = TComponent::Create<TPCustomMarker>();
  B.R->SetMarker1(M1.get());
  B.R->SetMarker2(M2.get());
  M1.reset();
  EXPECT_EQ(B.R->Marker1(), nullptr);
  EXPECT_EQ(B.R->Marker2(), M2.get());
  EXPECT_FALSE(B.Drawn().IsEmpty());
  B.Lead->RemoveAllSelections();
  M2.reset();
}

TEST(PGraphPaint, AnAntialiasedTraceCannotBeDrawnOnACanvas)
{
  TObjectPtr<TPGraph> G = ReportGraph();
  TObjectPtr<TPLineYSeries> Lead = StepLead(0.1, 0.3, 0.5);
  Lead->SetAntialiased(true);
  G->AddSeries(Lead.get());
  Sheet S(96, 300, 100);
  try {
    G->DrawOnCanvas(S.C(), Rect(0, 0, 300, 100));
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Antializing not support when G32 not used!");
  }
  // The surface is back in its own mode and keeps no canvas that may go.
  EXPECT_TRUE(G->OffScreen().UseG32Bitmap);
  G->SetBounds(0, 0, 300, 100);
  EXPECT_NO_THROW(G->Paint());
}

TEST(PGraphPaint, TheCornerBetweenTwoShownBarsIsFilled)
{
  TObjectPtr<TPGraph> G = TComponent::Create<TPGraph>();
  G->SetBounds(0, 0, 120, 80);
  G->Paint();
  EXPECT_EQ(ColourAt(G->CanvasImage(), 110, 70), ColorToRGB(clBtnFace));
}
} // namespace
