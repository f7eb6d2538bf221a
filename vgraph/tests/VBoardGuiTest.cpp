/*
 * Builds boards through the shared fixtures, changes their settings with the public setters and
 * checks the pixel layout, axis positions, locks and curve list that result. Most tests read the
 * layout back straight after a setter, so they rely on setters recalculating at once. The axis
 * tests share one convention: X positions grow from the left edge, while a Y Locate counts up from
 * the bottom row although Y pixel positions count down from the top.
 */
#include "BoardFixtures.h"

#include <climits>
#include <string>

using namespace boardfixtures;

namespace {

// A board of 150 x 100 at 96 dpi with the default settings: 10 mm divisions of 10 units, 38 pixels each.
class BoardTest : public ::testing::Test
{
protected:
  TBoardSetup S;
  // The references below are bound through S, and members initialise in declaration order, so S
  // has to stay first.
  TTestBoard& B = *S.Board;
  TGraphBoard& GB = *S.Board->GB();
  TAxisReference& AX = *GB.Structure()->X()->AxisReference();
  TAxisReference& AY = *GB.Structure()->Y()->AxisReference();
};

TEST_F(BoardTest, ScaleOfTheScreen)
{
  EXPECT_NEAR(static_cast<double>(B.PxlPerSmX()), 96 / 2.54, 1e-9);
  // A division is built from whole minor steps: two subdivisions of Round(18.9) = 19 pixels give
  // 38.
  EXPECT_EQ(B.PxlPerUnitX(), 38);
  EXPECT_EQ(B.PxlPerUnitY(), 38);
  EXPECT_EQ(B.GridPxlPerDivUX(), 19);
  EXPECT_EQ(B.BoardRect, Rect(0, 0, 150, 100));
  // The drawing size counts both edge pixels, so it is one more than the rectangle's 150.
  EXPECT_EQ(B.GetDrwWidth(), 151);
  EXPECT_EQ(B.PxlMajorNotchesLen, 4); // Len 2: Round(7.56) halved
}

TEST_F(BoardTest, RealsToPixelsAndBack)
{
  AX.SetValue(100);
  AY.SetValue(-3);
  AX.SetLocate(20);
  AY.SetLocate(30);
  EXPECT_EQ(B.PxlOfX0(), 20);
  EXPECT_EQ(B.PxlOfY0(), 70);
  struct TCase
  {
    long double R;
    int32_t PosX;
  };
  // With 38 pixels per 10 units, 95 lies 19 pixels left of the axis at 20, hence 1. Huge values
  // are clamped before the axis offset is added: the positive one saturates again, the negative
  // one ends 20 above -INT32_MAX.
  const TCase XCases[] = {{100, 20}, {110, 58}, {95, 1}, {0, -360}, {1e12L, INT32_MAX}, {-1e12L, -INT32_MAX + 20}};
  for (const TCase& C : XCases)
    EXPECT_EQ(B.RealToPosX(C.R), C.PosX) << static_cast<double>(C.R);
  // Larger values lie higher, so the distance is subtracted: 0 is 3 units above the axis value,
  // 11.4 pixels rounded to 11, and 70 - 11 = 59.
  const TCase YCases[] = {{-3, 70}, {0, 59}, {7, 32}, {-13, 108}, {1e12L, 70 - INT32_MAX}, {-1e12L, INT32_MAX}};
  for (const TCase& C : YCases)
    EXPECT_EQ(B.RealToPosY(C.R), C.PosX) << static_cast<double>(C.R);
  // Positions are read as the pixel after the mapped one: one pixel's worth above in X, below in Y.
  const long double OnePixel = B.PxlToRealX(1);
  for (const long double R : {100.0L, 117.0L, 91.5L}) {
    // The tolerance covers the rounding to a whole pixel, at most half of 10 / 38 units, about
    // 0.13.
    EXPECT_NEAR(static_cast<double>(B.PosToRealX(B.RealToPosX(R))), static_cast<double>(R + OnePixel), 0.15);
    EXPECT_NEAR(static_cast<double>(B.PosToRealY(B.RealToPosY(R))), static_cast<double>(R - OnePixel), 0.15);
  }
  // At the axis value there is no distance to round, so the result is exact.
  EXPECT_EQ(B.PosToRealX(B.RealToPosX(100)), 100 + OnePixel);
  EXPECT_EQ(B.GetPxlXZeroFromLSide(), 20 - 380);
  EXPECT_EQ(B.GetPxlYZeroFromTSide(), 70 - 11);
}

// The 101 rows are numbered from 0, so Locate 0 gives pixel position 100 and Locate 100 gives 0.
TEST_F(BoardTest, YLocateCountsFromTheBottomRow)
{
  AY.SetLocate(0);
  EXPECT_EQ(B.PxlOfY0(), B.BoardRect.Bottom - B.BoardRect.Top);
  AY.SetLocate(B.GetDrwHeight() - 1);
  EXPECT_EQ(B.PxlOfY0(), 0);
  // Percentages follow the Locates, and the Locates follow new percentages.
  AX.SetLocate(75);
  EXPECT_EQ(AX.Percent(), 50);
  // 20 percent of the 151 columns is 30.2, which rounds to 30.
  AX.SetPercent(20);
  EXPECT_EQ(AX.Locate(), 30);
  EXPECT_EQ(B.PxlOfX0(), 30);
}

TEST_F(BoardTest, ZoomSetsOrResetsEachAxis)
{
  TZoomXY& ZX = *GB.Zoom()->X();
  TZoomXY& ZY = *GB.Zoom()->Y();
  ZY.SetDesignReality(1);
  B.Zoom(2, 4, zmReality);
  EXPECT_EQ(ZX.Reality(), 2);
  EXPECT_EQ(ZY.Reality(), 4);
  EXPECT_EQ(B.RealToPxlX(10), 76); // 5 units per division
  // A factor of -1 leaves its axis alone, and 0 puts it back to the design value, here the 1 set
  // above.
  B.ZoomExt(-1, 0, {ltVBoard, ltVGraph}, zmReality);
  EXPECT_EQ(ZX.Reality(), 2);
  EXPECT_EQ(ZY.Reality(), 1);
  B.Zoom(2, -1, zmmmScreen);
  EXPECT_EQ(ZX.mmScreen(), 2);
  EXPECT_EQ(B.PxlPerUnitX(), 76); // 20 mm per division
  // Zooming must leave no lock or pending draw behind, or later paints would be held back.
  EXPECT_EQ(B.LockCount(), 0);
  EXPECT_EQ(B.RequestDraw(), 0);
}

// A refused setter keeps the previous value without reporting anything, so each check reads the
// old setting back.
TEST_F(BoardTest, SettingsTheBoardCannotHonourAreRefused)
{
  TOneDivision& DX = *GB.Structure()->X()->OneDivision();
  TZoomXY& ZX = *GB.Zoom()->X();
  TGridMinor& Minor = *GB.Grid()->X()->Minor();
  DX.SetmmScreen(0);
  DX.SetmmScreen(-5);
  EXPECT_EQ(DX.mmScreen(), 10);
  DX.SetFuctor(0.1L);
  EXPECT_EQ(DX.Fuctor(), 1);
  ZX.SetReality(0);
  ZX.SetmmScreen(-1);
  EXPECT_EQ(ZX.Reality(), 1);
  EXPECT_EQ(ZX.mmScreen(), 1);
  Minor.SetSubDivisions(200); // a twentieth of a millimetre is no pixel
  EXPECT_EQ(Minor.SubDivisions(), 2);
  // While curves are aligned horizontally, the X screen zoom cannot be changed; clearing the
  // alignment releases it for the steps below.
  B.SetAlignCurves({acHorizontal});
  ZX.SetmmScreen(3);
  EXPECT_EQ(ZX.mmScreen(), 1);
  B.SetAlignCurves({});
  // And accepted ones take effect.
  DX.SetmmScreen(25);
  EXPECT_EQ(B.PxlPerUnitX(), 94); // 2 x Round(47.2)
  DX.SetFuctor(0.5L);
  EXPECT_NEAR(static_cast<double>(B.PxlPerSmX()), 96 / 2.54 / 2, 1e-9);
}

TEST(BoardScale, MinorStepsOfNoPixelDropTheSubdivisions)
{
  TBoardSetup S;
  TGraphBoard& GB = *S.Board->GB();
  // The subdivisions are set at the normal resolution, where half a millimetre still makes 1.89
  // pixels. At 20 dpi it is 0.39 and rounds to none, so the recalculation drops both and falls
  // back to ten one-pixel millimetres.
  GB.Grid()->X()->Minor()->SetSubDivisions(20);
  GB.Notches()->Minor()->SetSubDivisionsX(20);
  const TScreenDpi Dpi(20);
  S.Board->SetPxlPerSm(nullptr, 1, 1);
  EXPECT_EQ(GB.Grid()->X()->Minor()->SubDivisions(), 0);
  EXPECT_EQ(GB.Notches()->Minor()->SubDivisionsX(), 0);
  EXPECT_EQ(S.Board->PxlPerUnitX(), 10);
}

// A resize keeps the axes' pixel distance from the left and top edges. Y Locate counts from the
// bottom, so it changes: at height 80 an axis 40 rows down has Locate 80 - 40 = 40.
TEST_F(BoardTest, ResizingKeepsTheAxes)
{
  B.Paint(); // before the first paint the axes follow their percentages
  AX.SetLocate(40);
  AY.SetLocate(60); // 40 rows below the top row
  const int32_t FromTop = B.PxlOfY0();
  B.SetBounds(B.Left(), B.Top(), 120, 80);
  EXPECT_EQ(B.PxlOfX0(), 40);
  EXPECT_EQ(B.PxlOfY0(), FromTop);
  EXPECT_EQ(AY.Locate(), 40);
  EXPECT_EQ(AX.Percent(), Round(40 * 100.0L / 121));

  // A number in ResizePercentY puts the Y axis there on a resize (of a board without a usable vertical bar).
  B.SetResizePercentY("25");
  B.VertScrollBar()->SetVisible(false);
  B.SetBounds(B.Left(), B.Top(), 120, 101);
  EXPECT_EQ(AY.Percent(), 25);
  EXPECT_EQ(AY.Locate(), 26); // a quarter of the 102 rows, to even
  // Text that is not a number is ignored, and the earlier percentage stays.
  B.SetResizePercentY("a quarter");
  EXPECT_EQ(B.ResizePercentY(), "25");
}

TEST_F(BoardTest, CentringAndJumping)
{
  AX.SetValue(0);
  AY.SetValue(0);
  B.Centralize({10, 10});
  // The point (10, 10) comes to the middle of the 151 x 101 drawing area.
  EXPECT_EQ(B.RealToPosX(10), 75);
  EXPECT_EQ(B.RealToPosY(10), 100 - 50);
  TPointInfo P;
  P.iX = 30;
  P.iY = 20;
  P.iH = 60;
  const int32_t X0 = AX.Locate();
  const int32_t Y0 = AY.Locate();
  B.JumpAxesToPoint(nullptr, P);
  // The X axis moves left by iX. The Y axis moves up by iY, less half of iH: 20 - 30 is a net 10
  // rows down.
  EXPECT_EQ(AX.Locate(), X0 - 30);
  EXPECT_EQ(AY.Locate(), Y0 + 20 - 30);
}

// The paint, percentage and zoom calls mostly have to get through without failing on an empty
// area. Only boards with a zero side must have an unusable rectangle; the 1 x 1 board is exempt
// from that check.
TEST(BoardSizes, DegenerateBoardsLayOutWithoutDrawingArea)
{
  for (const auto& [W, H] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{0, 50}, std::pair{50, 0}}) {
    SCOPED_TRACE(std::to_string(W) + " x " + std::to_string(H));
    TBoardSetup S(W, H);
    TTestBoard& B = *S.Board;
    if (W == 0 || H == 0) {
      EXPECT_FALSE(IsUsableRect(B.BoardRect));
    }
    B.Paint();
    B.PaintOffScreen(true);
    B.GB()->Structure()->X()->AxisReference()->SetPercent(50);
    B.Zoom(3, 3, zmReality);
    EXPECT_EQ(B.PxlToRealX(0), 0);
  }
}

TEST(BoardSizes, BorderAndBevelsMakeTheSides)
{
  TBoardSetup S;
  TTestBoard& B = *S.Board;
  B.SetBevelOuter(bvRaised);
  B.SetBevelWidth(2);
  B.SetBorderWidth(3);
  EXPECT_EQ(B.VBoardSideThick(), 5);
  EXPECT_EQ(B.BoardRect, Rect(5, 5, 145, 95));
  B.SetBorderStyle(bsSingle);
  EXPECT_EQ(B.SingleBOffs, 1);
  EXPECT_EQ(B.NoneBOffs, 0);
  EXPECT_EQ(B.VBoardSideThick(), 6);
  // The single border makes the side 6 and shifts the rectangle by 1, so the near edge stays at 6
  // - 1 = 5. The frame takes 4 pixels per axis, which puts the right edge at 150 - 4 - 6 - 1 =
  // 139.
  EXPECT_EQ(B.BoardRect, Rect(5, 5, 139, 89));
}

TEST(BoardLocks, LocksCountAndNeverGoBelowZero)
{
  TBoardSetup S;
  TTestBoard& B = *S.Board;
  B.LockPaint({ltVBoard, ltVGraph});
  EXPECT_EQ(B.LockCount(), 1);
  EXPECT_EQ(S.Graph->LockCount(), 1);
  EXPECT_EQ(B.RequestDraw(), 1);
  B.UnLockPaint({ltVBoard, ltVGraph}, true);
  // This second unlock has no matching lock; both counters must stop at zero, since a negative
  // count would swallow the next lock.
  B.UnLockPaint({ltVBoard, ltVGraph}, false);
  EXPECT_EQ(B.LockCount(), 0);
  EXPECT_EQ(S.Graph->LockCount(), 0);
  EXPECT_EQ(B.RequestDraw(), 0);
  B.SetLockedPaint(true);
  EXPECT_TRUE(B.LockedPaint());
  B.SetLockedPaint(false);
  EXPECT_FALSE(B.LockedPaint());
}

TEST(BoardCurves, CurvesAreListedAndForgottenWhenFreed)
{
  TBoardSetup S;
  TTestBoard& B = *S.Board;
  auto* C = TComponent::Create<TVCurve>(*S.Root);
  C->SetName("Lead");
  B.Add(C);
  // Adding the same curve again must create neither a second entry nor a second back reference in
  // the curve.
  B.Add(C);
  EXPECT_EQ(B.Curves().Count(), 1);
  EXPECT_EQ(B.Curves().Strings(0), "Lead");
  EXPECT_EQ(B.GetVCurve(0), C);
  EXPECT_EQ(B.GetVCurve(-1), nullptr);
  EXPECT_EQ(C->VBoards().size(), 1u);
  EXPECT_TRUE(B.FindCurve(C));
  // Board and curve refer to each other, so freeing the curve has to remove its entry, or the
  // board would keep a dangling pointer.
  delete C;
  EXPECT_EQ(B.Curves().Count(), 0);
}

TEST(BoardCurves, LoadedBindsCurvesByNameAndDropsUnknownNames)
{
  TBoardSetup S;
  auto* C = TComponent::Create<TVCurve>(*S.Root);
  C->SetName("Lead");
  TStringList Names;
  // Only names are given here; Loaded looks up the curves. The unknown name comes first so that
  // dropping it moves "Lead" from index 1 to 0, which shows that names and curves stay paired.
  Names.Add("Missing");
  Names.Add("Lead");
  S.Board->SetCurves(Names);
  S.Board->Loaded();
  ASSERT_EQ(S.Board->Curves().Count(), 1);
  EXPECT_EQ(S.Board->GetVCurve(0), C);
  EXPECT_EQ(C->VBoards().size(), 1u);
  EXPECT_EQ(S.Board->OverFlowSign(), "+");
}

} // namespace
