#include "../VBoardGeometry.h"

#include "../DclUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

constexpr long double Px96 = 96.0L / 2.54L;
constexpr long double Px600 = 600.0L / 2.54L;

TEST(VBoardGeometry, AxisUnitsAreWholeMinorSteps)
{
  struct TCase
  {
    long double PxlPerSm;
    int32_t Mm, Sub, NotchSub;
    bool Failed;
    int32_t PxlPerUnit, Grid, Notch;
    long double Fraction;
  };
  const TCase Cases[] = {
      {Px96, 10, 2, 0, false, 38, 19, 1, 0},         // 2 steps of Round(18.9)
      {Px96, 10, 2, 10, false, 38, 19, 3, 0.8L},     // notches 3.8 pixels apart
      {Px600, 10, 2, 10, false, 236, 118, 23, 0.6L}, // 2 x Round(118.11)
      {Px600, 10, 0, 0, false, 240, 1, 1, 0},        // no subdivisions: ten rounded millimetres
      {Px96, 25, 5, 0, false, 95, 19, 1, 0},         // 5 x Round(18.9)
      {Px96, 1, 10, 0, true, 0, 1, 1, 0},            // a tenth of a millimetre rounds to no pixel
      {Px96, 0, 2, 0, false, 0, 0, 1, 0},            // no millimetres: no failure, no pixels
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Mm) + " mm / " + std::to_string(C.Sub));
    const TAxisUnits U = CalcAxisUnits(C.PxlPerSm, C.Mm, C.Sub, C.NotchSub);
    EXPECT_EQ(U.Failed, C.Failed);
    if (C.Failed)
      continue;
    EXPECT_EQ(U.PxlPerUnit, C.PxlPerUnit);
    EXPECT_EQ(U.GridPxlPerDivU, C.Grid);
    EXPECT_EQ(U.NotchesPxlPerDivU, C.Notch);
    EXPECT_NEAR(static_cast<double>(U.NotchesFraction), static_cast<double>(C.Fraction), 1e-9);
  }
}

TEST(VBoardGeometry, KeptUnitsDropSubdivisionsAndNeverFallToZero)
{
  // 20 subdivisions of 10 mm on a 20 dpi device round to no pixel: both subdivisions go, one-millimetre steps stay.
  int32_t Sub = 20;
  int32_t NotchSub = 20;
  TAxisUnits U = CalcAxisUnitsKept(20.0L / 2.54L, 10, Sub, NotchSub, 77);
  EXPECT_FALSE(U.Failed);
  EXPECT_EQ(Sub, 0);
  EXPECT_EQ(NotchSub, 0);
  EXPECT_EQ(U.PxlPerUnit, 10);

  // A division of no millimetres keeps the old unit.
  Sub = 2;
  NotchSub = 0;
  U = CalcAxisUnitsKept(Px96, 0, Sub, NotchSub, 38);
  EXPECT_TRUE(U.Failed);
  EXPECT_EQ(U.PxlPerUnit, 38);

  EXPECT_TRUE(ValidAxisUnit(Px96, 10, 2));
  EXPECT_FALSE(ValidAxisUnit(Px96, 0, 2));
  EXPECT_FALSE(ValidAxisUnit(Px96, -5, 2));
  EXPECT_FALSE(ValidAxisUnit(Px96, 1, 10));
}

TEST(VBoardGeometry, NotchLengthsAreHalvedAndNeverLost)
{
  EXPECT_EQ(NotchPixels(Px96, -3, 2), -5);        // Round(-11.34) = -11, halved toward 0
  EXPECT_EQ(NotchPixels(Px600, -3, 2), -35);      // Round(-70.87) = -71
  EXPECT_EQ(NotchPixels(Px96 * 0.6L, -2, 1), -2); // Round(-4.54) = -5
  EXPECT_EQ(NotchPixels(Px96, 2, 2), 4);          // Round(7.56) = 8
  EXPECT_EQ(NotchPixels(5.0L, 1, 1), 1);          // 0 for a non-zero length becomes the minimum
  EXPECT_EQ(NotchPixels(5.0L, -1, 2), -2);
  EXPECT_EQ(NotchPixels(Px96, 0, 2), 0);
}

TEST(VBoardGeometry, RealsAndPixels)
{
  EXPECT_EQ(RealToPxl(10, 38, 10), 38);
  EXPECT_EQ(RealToPxl(-5, 38, 10), -19);
  EXPECT_EQ(RealToPxl(0.25L, 38, 10), 1); // 0.95
  EXPECT_EQ(RealToPxl(1e12L, 38, 10), INT32_MAX);
  EXPECT_EQ(RealToPxl(-1e12L, 38, 10), -INT32_MAX);
  EXPECT_EQ(RealToPxl(5, 38, 0), 0);
  EXPECT_DOUBLE_EQ(static_cast<double>(PxlToReal(19, 38, 10)), 5.0);
  EXPECT_EQ(PxlToReal(19, 0, 10), 0);
  EXPECT_DOUBLE_EQ(RealToPxlFloat(2.5, 38, 10), 9.5);
  EXPECT_EQ(AddClamped(INT32_MAX, 10), INT32_MAX);
  EXPECT_EQ(AddClamped(INT32_MIN, -10), -INT32_MAX);
}

TEST(VBoardGeometry, BoardRectangleAndPercentages)
{
  EXPECT_EQ(CalcBoardRect(150, 100, 0, 0, 0, 0, 0), Rect(0, 0, 150, 100));
  EXPECT_EQ(CalcBoardRect(150, 100, 2, 2, 19, 2, 0), Rect(2, 2, 131, 98));
  EXPECT_EQ(CalcBoardRect(150, 100, 3, 3, 3, 3, 1), Rect(2, 2, 142, 92)); // 4 pixels of frame per axis, shifted
  const TRect Narrow = CalcBoardRect(4, 100, 3, 3, 3, 3, 0);              // right of the left side
  EXPECT_EQ(Narrow.Left, Narrow.Right);
  EXPECT_FALSE(IsUsableRect(Narrow));
  EXPECT_FALSE(IsUsableRect(CalcBoardRect(0, 0, 0, 0, 0, 0, 0)));

  EXPECT_EQ(PercentFromLocate(75, 0, 151, 0), 50);
  EXPECT_EQ(PercentFromLocate(10, 0, 0, 33), 33); // no size: the old percentage stays
  EXPECT_EQ(LocateFromPercent(50, 0, 151), 76);   // 75.5 rounds to even
  EXPECT_EQ(LocateFromPercent(50, 10, 100), 60);
}

TEST(VBoardGeometry, LineWalksFromTheAxisBothWays)
{
  struct TCase
  {
    int32_t Axis, Step;
    long double Fraction;
    int32_t Near, Far, Skip;
    std::vector<int32_t> Positions;
  };
  const TCase Cases[] = {
      {0, 10, 0, 0, 35, 0, {10, 20, 30}},                // the axis itself lies on the near bound
      {15, 10, 0, 0, 40, 0, {15, 25, 35, 5}},            // forward, then backward
      {15, 10, 0, 0, 35, 0, {15, 25, 5}},                // the far end itself is not drawn
      {0, 5, 0, 0, 30, 2, {5, 15, 25}},                  // every second line is left out
      {0, 3, 0.5L, 0, 20, 0, {3, 7, 10, 14, 17}},        // a half pixel carried per step
      {-1000000000, 7, 0, 0, 30, 0, {1, 8, 15, 22, 29}}, // an axis far off to the left
      {1000000000, 7, 0, 0, 30, 0, {27, 20, 13, 6}},     // and far off to the right
      {10, 0, 0, 0, 30, 0, {}},                          // no step, no lines
      {10, 5, 0, 30, 20, 0, {}},                         // no room
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Axis) + " step " + std::to_string(C.Step));
    EXPECT_EQ(LinePositions(C.Axis, C.Step, C.Fraction, C.Near, C.Far, C.Skip), C.Positions);
  }
}

TEST(VBoardGeometry, MillimetreLinesLeaveTheHalfDivisionsToTheSubdivisions)
{
  // 236 pixels per 10 mm: halves of 118 in steps 24, 24, 24, 23, 23; the fifth step of each half is left out.
  EXPECT_EQ(MillimetrePositions(0, 236, 5, 0, 240), (std::vector<int32_t>{24, 48, 72, 95, 142, 166, 190, 213}));
  // Nothing left out, backward from an axis at 50.
  EXPECT_EQ(MillimetrePositions(50, 20, 0, 0, 60),
            (std::vector<int32_t>{52, 54, 56, 58, 48, 46, 44, 42, 40, 38, 36, 34, 32, 30,
                                  28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8,  6,  4,  2}));
  EXPECT_TRUE(MillimetrePositions(0, 1, 0, 0, 100).empty()); // half a pixel per half division
  // An axis far away does not walk there step by step.
  EXPECT_EQ(MillimetrePositions(-2000000000, 20, 0, 0, 7).size(), 3u);
}

TEST(VBoardGeometry, PenWidthsFollowTheDevice)
{
  EXPECT_EQ(DevicePenWidth(1, false, 96), 1);
  EXPECT_EQ(DevicePenWidth(1, false, 300), 1);  // 0.75
  EXPECT_EQ(DevicePenWidth(1, false, 600), 2);  // 1.5 to even
  EXPECT_EQ(DevicePenWidth(1, false, 1000), 2); // 2.5 to even
  EXPECT_EQ(DevicePenWidth(3, false, 600), 4);  // 4.5 to even
  EXPECT_EQ(DevicePenWidth(3, true, 600), 1);
}

TEST(VBoardGeometry, LabelTexts)
{
  EXPECT_EQ(ScaleLabelText(0, 0), "0");
  EXPECT_EQ(ScaleLabelText(0, 2), "0.00");
  EXPECT_EQ(ScaleLabelText(10, 0), "10");
  EXPECT_EQ(ScaleLabelText(-5, 1), "-5.0");
  EXPECT_EQ(ScaleLabelText(1.25L, 1), "1.3");
  EXPECT_EQ(ScaleLabelText(-0.0001L, 2), "0.00"); // no sign on a zero
  EXPECT_EQ(ScaleLabelText(1234567, 0), "1234567");
}

TEST(VBoardGeometry, LabelTicksAndFits)
{
  auto Ticks = [](int32_t Axis, int32_t Step, int32_t Near, int32_t Far, int32_t Jump, bool First) {
    std::vector<std::pair<int32_t, int32_t>> Out;
    for (const TLabelSlot& S : LabelTicks(Axis, Step, Near, Far, Jump, First))
      Out.emplace_back(S.Count, S.Tick);
    return Out;
  };
  using TPairs = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(Ticks(0, 10, 0, 30, 1, true), (TPairs{{0, 0}, {1, 10}, {2, 20}, {3, 30}}));
  EXPECT_EQ(Ticks(0, 10, 0, 30, 1, false), (TPairs{{1, 10}, {2, 20}, {3, 30}}));
  EXPECT_EQ(Ticks(15, 10, 0, 40, 2, true), (TPairs{{0, 15}, {2, 35}})); // every second division
  EXPECT_EQ(Ticks(25, 10, 0, 40, 1, true), (TPairs{{0, 25}, {1, 35}, {1, 15}, {2, 5}}));

  // Forward: more than one pixel right of the previous label; without Overlapping also room on both sides.
  EXPECT_TRUE(LabelFits(12, 5, true, true, 0, 10, true, 0, 100));
  EXPECT_FALSE(LabelFits(11, 5, true, true, 0, 10, true, 0, 100));
  EXPECT_FALSE(LabelFits(60, 20, true, false, 0, 0, false, 0, 100)); // 60 + 40 is not before 100
  EXPECT_TRUE(LabelFits(59, 20, true, false, 0, 0, false, 0, 100));
  EXPECT_FALSE(LabelFits(10, 5, true, false, 0, 0, false, 5, 100)); // not beyond twice the near bound
  // Backward: its right edge more than one pixel left of the previous label's left edge.
  EXPECT_TRUE(LabelFits(10, 5, false, true, 17, 30, true, 0, 100));
  EXPECT_FALSE(LabelFits(10, 5, false, true, 16, 30, true, 0, 100));
}

TEST(VBoardGeometry, DeviceScaleFollowsTheSetup)
{
  struct TCase
  {
    int32_t PerUnit;
    TMeasureUnit Unit;
    long double Want;
  };
  const TCase Cases[] = {
      {-1, muSm, Px96},       // the canvas drawn on
      {0, muMm, Px600},       // the target
      {-5, muSm, Px600},      // any other negative value: the target
      {5, muSm, 5},           // pixels per centimetre as they are
      {5, muMm, 50},          // per millimetre
      {5, muInch, 5 / 2.54L}, // per inch
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.PerUnit) + " per unit " + std::to_string(C.Unit));
    EXPECT_EQ(DevicePxlPerSm(C.PerUnit, C.Unit, Px96, Px600), C.Want);
  }
}

TEST(VBoardGeometry, DrawOffsetsAndBevelsScaleToTheTarget)
{
  EXPECT_EQ(DeviceDrawOffset(96, 96, Px600), 600); // an inch
  EXPECT_EQ(DeviceDrawOffset(19, 96, Px600), 119); // 118.75
  EXPECT_EQ(DeviceDrawOffset(-19, 96, Px600), -119);
  EXPECT_EQ(DeviceDrawOffset(0, 96, Px600), 0);
  EXPECT_EQ(DeviceDrawOffset(10, 96, 1e30L), INT_MAX); // clamped

  EXPECT_EQ(DeviceBevelWidth(3, 50, 10), 15);
  EXPECT_EQ(DeviceBevelWidth(1, 10, 40), 1); // 0.25 pixel: at least 1
  EXPECT_EQ(DeviceBevelWidth(0, 50, 10), 1);
}

TEST(VBoardGeometry, DeviceExtentInPixelsOrCentimetres)
{
  struct TCase
  {
    bool InPixels;
    long double U;
    TMeasureUnit Unit;
    int32_t Pixels;
    long double Sm;
  };
  // Own size 4 cm, zoom 2, 100 pixels per centimetre.
  const TCase Cases[] = {
      {true, 500, muMm, 500, 5},          // pixels: the unit does not count
      {true, 500.6L, muSm, 501, 5.006L},  // rounded pixels, exact centimetres
      {false, -1, muSm, 800, 8},          // own size zoomed
      {false, -1.000001L, muSm, 800, 8},  // -1 within 0.00001
      {false, 0, muSm, 400, 4},           // own size
      {false, 0.000001L, muInch, 400, 4}, // 0 within 0.00001
      {false, -3, muSm, 400, 4},          // negative: own size
      {false, 25, muMm, 250, 2.5L},       {false, 2, muInch, 508, 5.08L}, {false, 1.5L, muSm, 150, 1.5L},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(static_cast<double>(C.U)) + (C.InPixels ? " pixels" : " units"));
    const TDeviceExtent E = DeviceExtent(C.InPixels, C.U, C.Unit, 4, 2, 100);
    EXPECT_EQ(E.Pixels, C.Pixels);
    EXPECT_NEAR(static_cast<double>(E.Sm), static_cast<double>(C.Sm), 1e-12);
  }
}

TEST(VBoardGeometry, LabelValuesCountOutwardFromTheAxis)
{
  struct TCase
  {
    int32_t Count;
    bool Forward, Downward;
    long double Want;
  };
  const TCase Cases[] = {
      {0, true, false, 5},     // the axis label
      {3, true, false, 6.5L},  // X forward: to the right, up in value
      {3, false, false, 3.5L}, // X backward
      {3, true, true, 3.5L},   // Y forward: down the board, down in value
      {3, false, true, 6.5L},  // Y backward
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Count) + (C.Forward ? " forward" : " backward") + (C.Downward ? " Y" : " X"));
    EXPECT_EQ(ScaleLabelValue(5, C.Count, C.Forward, 0.5L, C.Downward), C.Want);
  }
}

TEST(VBoardGeometry, RowsKeepClearOfInsideNotchBands)
{
  EXPECT_EQ(InsideNotchBand(-5, -7, -2, -3), 7); // both inward: the longer
  EXPECT_EQ(InsideNotchBand(-5, -7, 2, 30), 7);  // the minor notches point outward
  EXPECT_EQ(InsideNotchBand(5, 7, -2, -3), 3);
  EXPECT_EQ(InsideNotchBand(0, 0, 5, 4), 0); // none inward

  struct TCase
  {
    bool Overlapping, AtNear, AtFar;
    int32_t Near, Far;
  };
  const TCase Cases[] = {
      {false, true, true, 7, 93},    {false, true, false, 7, 100}, {false, false, true, 0, 93},
      {false, false, false, 0, 100}, {true, true, true, 0, 100}, // overlapping labels ignore the bands
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Near) + ".." + std::to_string(C.Far));
    const TRowRange R = ClearOfNotchBands(100, 7, C.Overlapping, C.AtNear, C.AtFar);
    EXPECT_EQ(R.Near, C.Near);
    EXPECT_EQ(R.Far, C.Far);
  }
}

TEST(VBoardGeometry, LabelRowsSitBesideTheirEdgeOrAxis)
{
  // A board at (50, 40) on its panel, a 300 x 200 bitmap, sides of 3, a gap of 4, axes at x 100 and y 80; labels of
  // 20 pixels across their row.
  TLabelFrame F{50, 40, 300, 200, 3, 4, 100, 80, true};
  struct TCase
  {
    TLabelRowKind Kind;
    bool Inside, NotchesInside;
    int32_t Want;
  };
  const TCase Cases[] = {
      {TLabelRowKind::Left, true, true, 7},     // the gap right of the side
      {TLabelRowKind::Left, false, true, 23},   // ending the gap left of the side, on the panel
      {TLabelRowKind::Right, true, true, 273},  // ending the gap left of the right side
      {TLabelRowKind::Right, false, true, 351}, // the gap right of the right side, on the panel
      {TLabelRowKind::Up, true, true, 7},       // the gap under the top side
      {TLabelRowKind::Up, false, true, 13},     // ending the gap above the side, on the panel
      {TLabelRowKind::Down, true, true, 176},   // ending the gap above the bitmap's bottom
      {TLabelRowKind::Down, false, true, 241},  // the gap under the bottom side, on the panel
      {TLabelRowKind::AxisY, true, true, 73},   // left of the axis with the notches inside
      {TLabelRowKind::AxisY, true, false, 104}, // right of it with the notches outside
      {TLabelRowKind::AxisX, true, true, 84},   // under the axis with the notches inside
      {TLabelRowKind::AxisX, true, false, 56},  // above it with the notches outside
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(C.Kind)) + (C.Inside ? " inside" : " outside"));
    F.NotchesInside = C.NotchesInside;
    EXPECT_EQ(LabelRowAcross(C.Kind, C.Inside, F, 20), C.Want);
  }
}

} // namespace
