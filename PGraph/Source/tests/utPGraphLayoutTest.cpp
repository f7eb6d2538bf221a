/*
 * Checks the arithmetic behind drawing a graph, with plain numbers and no graph or canvas: unit
 * conversion, grid and millimetre positions, printer dashes and dots, border fading, the scale,
 * and the rows and clips of series. Many tests run a table of cases through one function and print
 * the inputs of a case that fails. The row tests fill TPLogicalRow by hand, with just the members
 * the function under test needs.
 */
#include "utPGraphLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {
TEST(PGraphLayout, GraphUnitsBecomePixelsOfTheDevice)
{
  struct Case
  {
    double Value;
    TPGraphUnits Units;
    int32_t Dpi;
    double Want;
  };
  // Pixels stay as they are at any resolution, inches are multiplied by the dpi, and millimetres
  // by dpi / 25.4.
  const Case Cases[] = {{7, guPixels, 600, 7},
                        {0.5, guInch, 96, 48},
                        {0.5, guInch, 600, 300},
                        {25.4, guMM, 600, 600},
                        {5, guMM, 96, 5 * 96 / 25.4}};
  for (const Case& K : Cases)
    EXPECT_DOUBLE_EQ(GraphUnitsToPixels(K.Value, K.Units, K.Dpi), K.Want) << K.Value << " " << K.Units;
  EXPECT_DOUBLE_EQ(PercentOf(50, 101), 50.5);
  // The percentage is held between 0 and 100, so an offset cannot leave the length it is taken
  // from.
  EXPECT_DOUBLE_EQ(PercentOf(150, 80), 80);
  EXPECT_DOUBLE_EQ(PercentOf(-3, 80), 0);
}

TEST(PGraphLayout, DivisionLinesStartOneStepInAndMinorOnesLeaveTheMajorPlaces)
{
  // Phase is the part of a step already scrolled away. Relative, when above zero, says that every
  // so many lines fall on a major line and are left out.
  struct Case
  {
    double From, To, Step, Phase;
    int32_t Relative;
    std::vector<int32_t> Want;
  };
  // From 10 in steps of 18.9 the lines are at 28.9 and 47.8; the next, 66.7, is past 60. A phase
  // of 0.25 pulls the first line of a 10-pixel step back to 7.5, rounded to 8.
  const Case Cases[] = {
      {10, 60, 18.9, 0, 0, {29, 48}}, {0, 40, 10, 0.25, 0, {8, 18, 28, 38}}, {0, 40, 5, 0, 2, {5, 15, 25, 35}},
      {0, 40, 10, 0, 1, {}}, // a minor step of 1 coincides with every major line
      {0, 5, 10, 0, 0, {}},
  };
  for (const Case& K : Cases)
    EXPECT_EQ(DivisionLinePositions(K.From, K.To, K.Step, K.Phase, K.Relative), K.Want) << K.Step;
  EXPECT_DOUBLE_EQ(DivisionStep(5, 96 / 25.4, 1), 5 * 96 / 25.4);
  // Five units of 4 pixels shared by 4 minor steps give 5 pixels each. A size of zero falls back
  // to a step of 10, as no progress could be made with a step of zero.
  EXPECT_DOUBLE_EQ(DivisionStep(5, 4, 4), 5);
  EXPECT_DOUBLE_EQ(DivisionStep(0, 4, 1), 10);
  // 45 pixels are two whole steps of 20 and a quarter of the next.
  EXPECT_DOUBLE_EQ(ScrollPhase(45, 20), 0.25);
}

TEST(PGraphLayout, ScreenMillimetresStepWholePixelsFromEachDivisionLine)
{
  const double P = 96 / 25.4; // 3.78: four whole pixels
  // The first number of each pair steps 4 pixels from the rounded division line, the second is the
  // exact millimetre rounded. In the first piece the third line is at 12 against 11.34; after the
  // division line at 19 the count starts afresh with 23, so the error cannot build up.
  const std::vector<TMillimetreLine> Lines = MillimetreLinePositions(0, 40, 5 * P, 0, 0, P);
  // Division lines at 18.9 and 37.8; the trailing piece up to 40 holds no millimetre.
  const std::vector<TMillimetreLine> Want{{4, 4}, {8, 8}, {12, 11}, {16, 15}, {23, 23}, {27, 26}, {31, 30}, {35, 34}};
  EXPECT_EQ(Lines, Want);
}

TEST(PGraphLayout, PrinterMillimetresStayWithinAPixelOverTheWholeWidth)
{
  const double P = 600 / 25.4;
  const int32_t Width = 5990;
  // Division and millimetre lines are merged, because together they must give every millimetre
  // exactly once: 5990 / 23.62 makes 253 lines.
  std::vector<int32_t> All = DivisionLinePositions(0, Width, 5 * P, 0, 0);
  for (const TMillimetreLine& L : MillimetreLinePositions(0, Width, 5 * P, 0, 0, P))
    All.push_back(L.DevicePos);
  std::sort(All.begin(), All.end());
  ASSERT_EQ(All.size(), static_cast<size_t>(std::floor(Width / P)));
  // Stepping 24 whole pixels instead would end about 95 pixels off at the right edge.
  for (size_t I = 0; I < All.size(); ++I)
    EXPECT_LE(std::fabs(All[I] - static_cast<double>(I + 1) * P), 0.5) << I;
}

TEST(PGraphLayout, PrinterLineTechniques)
{
  // The second argument, 7, comes back for 720 dpi, which has no width of its own.
  const std::pair<int32_t, int32_t> Widths[] = {{300, 1}, {600, 1}, {1200, 3}, {2400, 10}, {4800, 15}, {720, 7}};
  for (const auto& [Dpi, Want] : Widths)
    EXPECT_EQ(DeviceLinePenWidth(Dpi, 7), Want) << Dpi;
  EXPECT_EQ(DashLength(600 / 25.4), 2);
  EXPECT_EQ(DashLength(96 / 25.4), 1);
  // Each dash of 2 is followed by a gap of 4, so dashes start every 6 pixels and the last one ends
  // exactly on the limit.
  const std::vector<std::pair<int32_t, int32_t>> Dashes = DashSegments(10, 30, 2);
  const std::vector<std::pair<int32_t, int32_t>> Want{{10, 12}, {16, 18}, {22, 24}, {28, 30}};
  EXPECT_EQ(Dashes, Want);
  EXPECT_TRUE(DashSegments(30, 30, 2).empty());
}

TEST(PGraphLayout, EveryFifthMillimetreDotIsLeftOut)
{
  EXPECT_EQ(DotCorrection(600, 4800.0 / 203), 1); // 23.645 pixels per millimetre
  EXPECT_EQ(DotCorrection(1200, 47.2441), 2);
  EXPECT_EQ(DotCorrection(600, 23.5), 2);
  // After each group of four the fifth dot is skipped and the correction of 1 taken off: 400 + 200
  // - 1 = 599, then 899 + 200 - 1 = 1098.
  const std::vector<int32_t> Dots = DotPositions(0, 1200, 1);
  const std::vector<int32_t> Want{100, 200, 300, 400, 599, 699, 799, 899, 1098, 1198};
  EXPECT_EQ(Dots, Want);
  // The first dot would fall on the end of the span itself, so there is none.
  EXPECT_TRUE(DotPositions(0, 100, 1).empty());
}

TEST(PGraphLayout, BorderRingsFadeInwards)
{
  EXPECT_EQ(BorderRingAlphas(255, 3, 70), (std::vector<uint8_t>{255, 185, 115}));
  EXPECT_EQ(BorderRingAlphas(255, 3, 100), (std::vector<uint8_t>{255, 155, 55}));
  // 100 - 60 leaves 40, and the next step would go below zero, so the remaining rings stay at 0
  // instead of wrapping round to a high alpha.
  EXPECT_EQ(BorderRingAlphas(100, 4, 60), (std::vector<uint8_t>{100, 40, 0, 0}));
  EXPECT_TRUE(BorderRingAlphas(255, 0, 70).empty());
}

TEST(PGraphLayout, ScaleConversions)
{
  // One second of samples is 25 mm, or 94.49 pixels, rounded to 94. Sample 2499 comes to 944.504
  // and so rounds up to 945.
  EXPECT_EQ(ScaleRealToPxlX(250, 25 * 96 / 25.4, 250), 94);
  EXPECT_EQ(ScaleRealToPxlX(2499, 25 * 96 / 25.4, 250), 945);
  // A scale of zero gives 0 in both directions back from pixels, rather than a division by zero.
  EXPECT_DOUBLE_EQ(ScalePxlToRealX(50, 0, 250), 0);
  EXPECT_NEAR(ScaleRealToPxlY(200, 10 * 600 / 25.4, 0.005), 236.2204724, 1e-6); // 1 mV = 10 mm
  EXPECT_DOUBLE_EQ(ScalePxlToRealY(10, 0, 1), 0);
}

TEST(PGraphLayout, WrappedRowsOfASeries)
{
  struct Case
  {
    int32_t LastPx, Width, Count, Rows;
  };
  // A started row counts as a row, so 2362 pixels need three, but 2000 fill two exactly. A last
  // pixel of zero or less, or a width of zero, gives no rows.
  const Case Cases[] = {
      {2362, 1000, 10000, 3}, {2000, 1000, 10000, 2}, {0, 1000, 1, 0}, {-1, 1000, 0, 0}, {50, 0, 10, 0}};
  for (const Case& K : Cases)
    EXPECT_EQ(WrappedRowCount(K.LastPx, K.Width, K.Count), K.Rows) << K.LastPx;
}

TEST(PGraphLayout, RowsOfASeriesStackDownwards)
{
  std::vector<TPLogicalRow> Rows(3);
  for (TPLogicalRow& R : Rows) {
    R.FromPixel = 20;
    R.ToPixel = 20;
  }
  // The extent counts each row's 40 pixels and the gap of 2, which makes 126; the 5 shows only in
  // the offsets.
  EXPECT_EQ(StackSeriesRows(Rows.data(), 3, 2, 5), 3 * (40 + 2));
  EXPECT_EQ(Rows[0].OffsetFromTopPx, 2);
  // An offset adds the gap, the 5 and the row's own upper half to the previous offset and lower
  // half, so the rows here are 47 apart: 2, 49, 96.
  EXPECT_EQ(Rows[1].OffsetFromTopPx, 2 + 5 + 20 + 2 + 20);
  EXPECT_EQ(Rows[2].OffsetFromTopPx, 2 + 5 + 20 + 49 + 20);
}

TEST(PGraphLayout, VisibleRangeOfAWrappedSeries)
{
  // Each row is 20 pixels high and holds 100 samples, so a limit of 30 is already past the first
  // row and the range starts at sample 100.
  std::vector<TPLogicalRow> Rows(4);
  for (int32_t K = 0; K < 4; ++K) {
    Rows[K].StartRange = K * 100;
    Rows[K].EndRange = K * 100 + 100;
    Rows[K].FromPixel = 10;
    Rows[K].ToPixel = 10;
  }
  struct Case
  {
    int32_t Limit, Height, Count, Start, End;
  };
  const Case Cases[] = {
      {0, 25, 1000, 0, 100}, {0, 1000, 1000, 0, 400}, {30, 25, 1000, 100, 300}, {0, 1000, 350, 0, 349}};
  // With 350 samples the end is 349, the last index, although the fourth row claims to reach 400.
  for (const Case& K : Cases) {
    const auto [Start, End] = WrappedVisibleRange(Rows.data(), 4, 0, K.Limit, K.Height, K.Count);
    EXPECT_EQ(Start, K.Start) << K.Limit << " " << K.Height;
    EXPECT_EQ(End, K.End) << K.Limit << " " << K.Height;
  }
}

TEST(PGraphLayout, SeriesDrawRangeKeepsWithinTheSamples)
{
  struct Case
  {
    int32_t Start, End, Count, WantStart, WantEnd;
  };
  // Both ends are inclusive, so the end is capped at Count - 1. Where the end comes out below the
  // start, a loop from one to the other does nothing.
  const Case Cases[] = {{10, 20, 100, 10, 20},  {10, 500, 100, 10, 99},
                        {-3, 20, 100, 0, 20},   {100, 200, 100, 100, 99}, // at Count: kept, and nothing is drawn
                        {101, 200, 100, 0, 99},                           // above Count: from the first sample
                        {0, 5, 0, 0, -1}};                                // no samples
  for (const Case& K : Cases) {
    const auto [Start, End] = SeriesDrawRange(K.Start, K.End, K.Count);
    EXPECT_EQ(Start, K.WantStart) << K.Start << ".." << K.End << " of " << K.Count;
    EXPECT_EQ(End, K.WantEnd) << K.Start << ".." << K.End << " of " << K.Count;
  }
}

TEST(PGraphLayout, SeriesBandClipStaysInTheAreaUnlessAbsoluteHeight)
{
  const TRect A = Rect(0, 100, 500, 300);
  struct Case
  {
    int32_t ZeroY, Band;
    bool Absolute;
    int32_t Top, Bottom;
  };
  // Normally the band is cut to the area; with absolute height the two are joined, so 110 - 19 =
  // 91 becomes the top instead of 100.
  const Case Cases[] = {
      {200, 20, false, 181, 221}, // inside: Band - 1 above, Band + 1 below
      {110, 20, false, 100, 131}, // cut at the area's top
      {295, 20, false, 276, 300}, // and bottom
      {200, 20, true, 100, 300},  // absolute height: the whole area
      {110, 20, true, 91, 300},   // and more where the band reaches out
      {200, 0, false, 201, 201},  // no band: an empty clip
  };
  for (const Case& K : Cases) {
    const auto [Top, Bottom] = SeriesBandClip(K.ZeroY, K.Band, A, K.Absolute);
    EXPECT_EQ(Top, K.Top) << K.ZeroY << " " << K.Band << " " << K.Absolute;
    EXPECT_EQ(Bottom, K.Bottom) << K.ZeroY << " " << K.Band << " " << K.Absolute;
  }
  // An upside-down area keeps the clip at its top.
  const auto [Top, Bottom] = SeriesBandClip(200, 20, Rect(0, 300, 500, 100), false);
  // Top and bottom meet, so the clip is empty rather than reversed.
  EXPECT_EQ(Top, 300);
  EXPECT_EQ(Bottom, 300);
}

TEST(PGraphLayout, WrappedRowsMoveIntoTheAreaAndClipToTheirZone)
{
  EXPECT_EQ(DropIntoArea(150, 30, 100), 0);  // the highest sample at 120: inside
  EXPECT_EQ(DropIntoArea(150, 50, 100), 0);  // at the area's top
  EXPECT_EQ(DropIntoArea(150, 70, 100), 20); // 20 above it
  EXPECT_EQ(DropIntoArea(150, -10, 100), 0); // a series below its zero line

  const TRect A = Rect(0, 100, 500, 300);
  // The zone reaches one pixel beyond the trace on both sides: 200 - 30 - 1 = 169 and 200 + 40 + 1
  // = 241. That pixel keeps a flat row from getting an empty clip.
  EXPECT_EQ(WrappedRowZone(10, 490, 200, 30, 40, A), Rect(10, 169, 490, 241));
  EXPECT_EQ(WrappedRowZone(10, 490, 120, 30, 40, A), Rect(10, 100, 490, 161)); // cut at the top
  EXPECT_EQ(WrappedRowZone(10, 490, 280, 30, 40, A), Rect(10, 249, 490, 300)); // and the bottom
  EXPECT_EQ(WrappedRowZone(10, 490, 200, 0, 0, A), Rect(10, 199, 490, 201));   // a flat row
}

} // namespace
