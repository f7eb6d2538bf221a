#include "BoardFixtures.h"

#include "../VCurve.h"

#include "graphics/Graphic.h"

#include <QImage>
#include <string>
#include <tuple>
#include <vector>

using namespace boardfixtures;

namespace {

constexpr QRgb White = 0xFFFFFFFF;

// Colours of the pictures below, as the image holds them.
QRgb Rgb(TColor C)
{
  const TColor R = ColorToRGB(C);
  return qRgb(GetRValue(R), GetGValue(R), GetBValue(R));
}

// Whether any pixel of the rectangle [X0, X1] x [Y0, Y1] of I is not white.
bool InkIn(const QImage& I, int X0, int Y0, int X1, int Y1)
{
  for (int Y = Y0; Y <= Y1; ++Y)
    for (int X = X0; X <= X1; ++X)
      if ((I.pixel(X, Y) | 0xFF000000) != White)
        return true;
  return false;
}

// The last column of Row in I that is not white; -1 when none.
int LastInk(const QImage& I, int Row)
{
  for (int X = I.width() - 1; X >= 0; --X)
    if ((I.pixel(X, Row) | 0xFF000000) != White)
      return X;
  return -1;
}

// A 150 x 100 board of class T in a bare graph panel, both owned by Root.
template <class T> T* AttachedBoard(TComponent& Root)
{
  auto* Graph = TComponent::Create<TTestGraph>(Root);
  auto* Board = TComponent::Create<T>(Root);
  Board->SetBounds(0, 0, 150, 100);
  Graph->Attach(Board);
  return Board;
}

// A board of 150 x 100 at 96 dpi with nothing drawn but what each test turns on; pixel p of the drawing area lands on
// board column p - 1 (no sides).
class BoardPaintTest : public ::testing::Test
{
protected:
  void SetUp() override { ClearDecorations(GB); }
  QImage Picture()
  {
    B.Paint();
    return B.CanvasImage();
  }

  TBoardSetup S;
  TTestBoard& B = *S.Board;
  TGraphBoard& GB = *S.Board->GB();
  TAxisReference& AX = *GB.Structure()->X()->AxisReference();
  TAxisReference& AY = *GB.Structure()->Y()->AxisReference();
};

TEST_F(BoardPaintTest, AnEmptyBoardIsItsColour)
{
  const QImage I = Picture();
  ASSERT_EQ(I.size(), QSize(150, 100));
  EXPECT_EQ(RunStarts(I, 50).size(), 0u);
  B.SetColor(clYellow);
  B.SetStructureChanged(true);
  EXPECT_EQ(Picture().pixel(75, 50), Rgb(clYellow));
}

TEST_F(BoardPaintTest, MajorGridFromTheAxisAndTheAxisLineRule)
{
  GB.Grid()->X()->Major()->SetVisible(true);
  GB.Grid()->X()->Major()->Pen()->SetColor(clGreen);
  AX.SetLocate(50);
  // The axis options ask for both axes, but without a draw offset no axis line is drawn, and the grid leaves the
  // axis pixel out.
  EXPECT_EQ(RunStarts(Picture(), 50), (std::vector<int>{11, 87, 125}));
  GB.Axis()->SetOptions({aoVisibleX});
  GB.Axis()->Pen()->SetColor(clRed);
  const QImage I = Picture();
  EXPECT_EQ(RunStarts(I, 50), (std::vector<int>{11, 49, 87, 125}));
  EXPECT_EQ(I.pixel(49, 50), Rgb(clRed)); // the line on the axis takes the axis pen
  EXPECT_EQ(I.pixel(87, 50), Rgb(clGreen));
}

TEST_F(BoardPaintTest, AxisLinesNeedADrawOffsetOfTheirDirection)
{
  GB.Axis()->Pen()->SetColor(clRed);
  AX.SetLocate(50);
  AY.SetLocate(40);
  EXPECT_TRUE(RunStarts(Picture(), 20).empty());
  GB.SetDrawOffsetType(doTop);
  GB.SetDrawOffset(10);
  const QImage I = Picture();
  EXPECT_EQ(RunStarts(I, 30), (std::vector<int>{49})); // the vertical axis, from row 10 down
  EXPECT_EQ(RunStartsDown(I, 49), (std::vector<int>{9}));
}

TEST_F(BoardPaintTest, MillimetreDivisionsOnlyWhenAsked)
{
  TGridXY& GX = *GB.Grid()->X();
  GX.Major()->SetVisible(true);
  GX.Minor()->SetVisible(true);
  GX.Minor()->SetSubDivisions(2);
  AX.SetLocate(0);
  // Without millimetre divisions only the major grid shows, whatever the minor grid says.
  EXPECT_EQ(RunStarts(Picture(), 50), (std::vector<int>{37, 75, 113}));
  // With them: millimetre lines (19 pixels per half division: steps 4, 4, 4, 4, 3), the half-division lines of the
  // subdivision grid and the major lines.
  B.SetDrawMillimetreDivisions(true);
  EXPECT_EQ(
      RunStarts(Picture(), 50),
      (std::vector<int>{3,  7,  11, 15, 18, 22, 26,  30,  34,  37,  41,  45,  49,  53,  56,  60,  64,  68,  72, 75,
                        79, 83, 87, 91, 94, 98, 102, 106, 110, 113, 117, 121, 125, 129, 132, 136, 140, 144, 148}));
}

TEST_F(BoardPaintTest, NotchesInsideFromTheBottomRow)
{
  TNotches& N = *GB.Notches();
  N.SetOverlapping(true);
  N.Major()->SetLen(-3);
  N.Major()->SetVisibleX({nxDown});
  AX.SetLocate(0);
  ASSERT_EQ(B.PxlMajorNotchesLen, -5); // 3 millimetres, halved
  const QImage I = Picture();
  EXPECT_EQ(RunStarts(I, 97), (std::vector<int>{37, 75, 113}));
  EXPECT_EQ(RunStartsDown(I, 37), (std::vector<int>{94}));
  int Ink = 0;
  for (int Y = 0; Y < I.height(); ++Y)
    Ink += I.pixel(37, Y) != White ? 1 : 0;
  EXPECT_EQ(Ink, 5);
}

TEST_F(BoardPaintTest, ScaleLabelsBelowSkipThoseThatWouldOverlap)
{
  TScale& Scale = *GB.Scale();
  GB.Notches()->Major()->SetLen(-3); // labels go where the major notches are: inside
  Scale.SetVisibleX({nxDown});
  Scale.SetOverlapping(true);
  AX.SetLocate(2);
  std::vector<std::string> Shown;
  B.OnScaleX = [&](TObject*, int32_t Count, long double Value, TVCurve*, std::string& Text) {
    Shown.push_back(Text);
    EXPECT_EQ(Value, Count * 10.0L);
  };
  (void)Picture();
  EXPECT_EQ(Shown, (std::vector<std::string>{"0", "10", "20", "30"}));
  // With six decimals a label is wider than a division: the one after a drawn label is left out, not moved.
  Scale.SetAfterPointX(6);
  const QImage I = Picture();
  auto InkIn = [&](int From, int To) {
    for (int X = From; X <= To; ++X)
      for (int Y = 60; Y < 96; ++Y)
        if (I.pixel(X, Y) != White)
          return true;
    return false;
  };
  EXPECT_TRUE(InkIn(0, 20));   // "0.000000" centred on column 1
  EXPECT_FALSE(InkIn(32, 46)); // "10.000000" (centred on 39) left out
  EXPECT_TRUE(InkIn(70, 85));  // "20.000000" centred on 77
  EXPECT_FALSE(InkIn(110, 120));
}

// From the outside in: the outer bevel, a frame of the board colour BorderWidth wide, the inner bevel. A raised bevel
// is light on its top and left sides; a lowered one swaps the colours.
TEST_F(BoardPaintTest, BevelsAndBorderAroundTheDrawingArea)
{
  B.SetBevelHighlight(clYellow);
  B.SetBevelShadow(clNavy);
  B.SetBevelWidth(2);
  B.SetBorderWidth(1);
  for (const TBevelCut Outer : {bvRaised, bvLowered}) {
    SCOPED_TRACE(Outer);
    const TBevelCut Inner = Outer == bvRaised ? bvLowered : bvRaised;
    B.SetBevelOuter(Outer);
    B.SetBevelInner(Inner);
    ASSERT_EQ(B.BoardRect.Left, 5);
    B.SetStructureChanged(true);
    const QImage I = Picture();
    const QRgb OuterLight = Rgb(Outer == bvRaised ? clYellow : clNavy);
    const QRgb OuterDark = Rgb(Outer == bvRaised ? clNavy : clYellow);
    for (int P : {0, 1}) {
      EXPECT_EQ(I.pixel(P, 50), OuterLight) << P;
      EXPECT_EQ(I.pixel(75, P), OuterLight) << P;
      EXPECT_EQ(I.pixel(149 - P, 50), OuterDark) << P;
      EXPECT_EQ(I.pixel(75, 99 - P), OuterDark) << P;
    }
    EXPECT_EQ(I.pixel(2, 50), White);
    EXPECT_EQ(I.pixel(147, 50), White);
    for (int P : {3, 4}) {
      EXPECT_EQ(I.pixel(P, 50), OuterDark) << P;
      EXPECT_EQ(I.pixel(75, P), OuterDark) << P;
    }
  }
}

// Y labels count from the axis: downward (forward) the value falls by the zoomed reality, upward it rises; the side
// rows draw the label at the axis, the axis row only with OnAxisX.
TEST_F(BoardPaintTest, YLabelsOnTheLeftTheRightAndTheAxis)
{
  TScale& Scale = *GB.Scale();
  GB.Notches()->Major()->SetLen(-3); // labels inside
  Scale.SetOverlapping(true);
  AY.SetLocate(50);
  AX.SetLocate(75);
  std::vector<std::tuple<int32_t, long double, TVCurve*>> Seen;
  B.OnScaleY = [&](TObject* Sender, int32_t Count, long double Value, TVCurve* Curve, std::string&) {
    EXPECT_EQ(Sender, &B);
    Seen.emplace_back(Count, Value, Curve);
  };
  using TSeen = std::vector<std::tuple<int32_t, long double, TVCurve*>>;
  const TSeen Side{{0, 0, nullptr}, {1, -10, nullptr}, {1, 10, nullptr}};
  struct TCase
  {
    const char* Name;
    TVisibleYs Rows;
    TSeen Labels;
    TRect Ink;   // holds ink
    TRect Blank; // holds none
  };
  const TCase Cases[] = {
      {"left", {nyLeft}, Side, Rect(0, 40, 30, 60), Rect(60, 0, 149, 99)},
      {"right", {nyRight}, Side, Rect(120, 40, 149, 60), Rect(0, 0, 90, 99)},
      {"axis", {nyAxis}, {{1, -10, nullptr}, {1, 10, nullptr}}, Rect(40, 5, 72, 20), Rect(76, 0, 149, 99)},
  };
  Scale.SetOnAxisX(false);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Seen.clear();
    Scale.SetVisibleY(C.Rows);
    B.SetStructureChanged(true);
    const QImage I = Picture();
    EXPECT_EQ(Seen, C.Labels);
    EXPECT_TRUE(InkIn(I, C.Ink.Left, C.Ink.Top, C.Ink.Right, C.Ink.Bottom));
    EXPECT_FALSE(InkIn(I, C.Blank.Left, C.Blank.Top, C.Blank.Right, C.Blank.Bottom));
  }
}

// Per-curve labels are a reading of the settings: they are drawn only while the left or right row is on, placed as
// left labels, from the curve's own baseline, without a label at it.
TEST_F(BoardPaintTest, PerCurveLabelsNeedASideRow)
{
  TScale& Scale = *GB.Scale();
  GB.Notches()->Major()->SetLen(-3);
  Scale.SetOverlapping(true);
  Scale.SetCurveBeginPointsY(true);
  AY.SetLocate(50);
  auto* Curve = TComponent::Create<TVCurve>(*S.Root);
  Curve->SetClipRange(5);  // a step of 19 pixels
  Curve->SetClipOffset(5); // the baseline at row 31, 19 pixels above the axis
  B.Add(Curve);
  std::vector<std::tuple<int32_t, TVCurve*>> Seen;
  B.OnScaleY = [&](TObject*, int32_t Count, long double, TVCurve* C, std::string&) { Seen.emplace_back(Count, C); };
  B.SetStructureChanged(true);
  (void)Picture();
  EXPECT_TRUE(Seen.empty());
  Scale.SetVisibleY({nyRight});
  B.SetStructureChanged(true);
  const QImage I = Picture();
  EXPECT_EQ(Seen, (std::vector<std::tuple<int32_t, TVCurve*>>{{1, Curve}, {2, Curve}, {3, Curve}, {1, Curve}}));
  EXPECT_TRUE(InkIn(I, 0, 0, 30, 99)) << "placed like a left label";
  EXPECT_FALSE(InkIn(I, 90, 0, 149, 99));
}

// doLeft moves every line right by the offset and keeps horizontal lines inside the area by shortening them; doRight
// moves them left.
TEST_F(BoardPaintTest, DrawOffsetShiftsAndShortensTheLines)
{
  GB.Grid()->Y()->Major()->SetVisible(true);
  GB.Grid()->X()->Major()->SetVisible(true);
  AY.SetLocate(50);
  AX.SetLocate(50);
  B.SetStructureChanged(true);
  QImage I = Picture();
  const std::vector<int> Columns = RunStarts(I, 5);
  ASSERT_EQ(Columns, (std::vector<int>{11, 87, 125}));
  EXPECT_EQ(RunStarts(I, 11).front(), 0);
  EXPECT_EQ(LastInk(I, 11), 148);
  GB.SetDrawOffsetType(doLeft);
  GB.SetDrawOffset(20);
  B.SetStructureChanged(true);
  I = Picture();
  EXPECT_EQ(RunStarts(I, 5), (std::vector<int>{31, 107, 145}));
  EXPECT_EQ(RunStarts(I, 11).front(), 19);
  EXPECT_EQ(LastInk(I, 11), 148);
  GB.SetDrawOffsetType(doRight);
  B.SetStructureChanged(true);
  I = Picture();
  EXPECT_EQ(RunStarts(I, 5).front(), 67);
  EXPECT_EQ(LastInk(I, 11), 128);
}

// A draw offset near the ends of the 32-bit range overflowed the sums of line and axis positions.
TEST_F(BoardPaintTest, AnExtremeDrawOffsetDrawsAsOneFarBeyondTheBoard)
{
  GB.Grid()->Y()->Major()->SetVisible(true);
  GB.Grid()->X()->Major()->SetVisible(true);
  GB.Axis()->SetOptions({aoVisibleX, aoVisibleY});
  GB.Axis()->Pen()->SetColor(clRed);
  AY.SetLocate(50);
  AX.SetLocate(50);
  const auto PictureAt = [&](TDrawOffsetType Type, int32_t Offset) {
    GB.SetDrawOffsetType(Type);
    GB.SetDrawOffset(Offset);
    B.SetStructureChanged(true);
    return Picture();
  };
  for (const TDrawOffsetType Type : {doLeft, doRight, doTop, doBottom}) {
    SCOPED_TRACE(static_cast<int>(Type));
    EXPECT_EQ(PictureAt(Type, INT32_MAX), PictureAt(Type, 1000000));
    EXPECT_EQ(PictureAt(Type, INT32_MIN), PictureAt(Type, -1000000));
  }
}

class TOverflowBoard : public TTestBoard
{
  ORVAN_COMPONENT_CLASS(TOverflowBoard, TTestBoard)
  using TTestBoard::TTestBoard;
  bool Over = false;
  bool IsOverFlow() override { return Over; }
};

TEST(BoardPaintSigns, OverflowSignOnlyWhenTheBoardOverflows)
{
  auto Root = TComponent::Create<TComponent>();
  auto* Board = AttachedBoard<TOverflowBoard>(*Root);
  Board->GB()->Grid()->X()->Major()->SetVisible(false);
  Board->GB()->Grid()->Y()->Major()->SetVisible(false);
  Board->GB()->Notches()->Major()->SetVisibleX({});
  Board->GB()->Scale()->SetVisibleX({});
  Board->GB()->Scale()->SetVisibleY({});
  Board->GB()->Notches()->Major()->SetVisibleY({});
  Board->SetOverFlowSign("+");
  Board->Paint();
  EXPECT_TRUE(RunStarts(Board->CanvasImage(), 92).empty());
  Board->Over = true;
  Board->SetStructureChanged(true);
  Board->Paint();
  // "+" in the board font, its cell ending 2 pixels in from the bottom right of the drawing area.
  const std::vector<int> Runs = RunStarts(Board->CanvasImage(), 92);
  ASSERT_FALSE(Runs.empty());
  EXPECT_GT(Runs.back(), 130);
  EXPECT_LT(Runs.back(), 148);
}

TEST_F(BoardPaintTest, FrameAroundTheDrawingAreaNeedsASide)
{
  B.SetFrameStyle(fsSingle);
  B.SetFrameColor(clRed);
  EXPECT_TRUE(RunStarts(Picture(), 50).empty()); // no side: no frame
  B.SetBorderWidth(2);
  ASSERT_EQ(B.BoardRect, Rect(2, 2, 148, 98));
  const QImage I = Picture();
  EXPECT_EQ(I.pixel(1, 50), Rgb(clRed));
  EXPECT_EQ(I.pixel(148, 50), Rgb(clRed));
  EXPECT_EQ(I.pixel(75, 1), Rgb(clRed));
  EXPECT_EQ(I.pixel(0, 50), Rgb(clWhite)); // the border in the board colour
}

class TCountingBoard : public TTestBoard
{
  ORVAN_COMPONENT_CLASS(TCountingBoard, TTestBoard)
  using TTestBoard::TTestBoard;
  int32_t CurvePaints = 0;
  void PaintCurve(TVCurve* Curve, TCurveDoStates States) override
  {
    ++CurvePaints;
    TTestBoard::PaintCurve(Curve, States);
  }
};

TEST(BoardPaintCache, RepaintsWithoutChangeShowTheCachedImage)
{
  auto Root = TComponent::Create<TComponent>();
  auto* Board = AttachedBoard<TCountingBoard>(*Root);
  auto* Curve = TComponent::Create<TVCurve>(*Root);
  Board->Add(Curve);
  Board->Paint();
  const int32_t First = Board->CurvePaints;
  EXPECT_GE(First, 1);
  EXPECT_TRUE(Board->NoRedrawReason());
  Board->Canvas().SetPixel(40, 40, clRed);
  Board->Paint();
  EXPECT_EQ(Board->CurvePaints, First);                       // nothing drawn again
  EXPECT_EQ(Board->CanvasImage().pixel(40, 40), 0xFFFFFFFFu); // the cached image shown
  Board->SetCurveChanged(true);
  Board->Paint();
  EXPECT_EQ(Board->CurvePaints, First + 1);
}

// A curve drawn again on an unchanged board reuses the cached image and draws that curve alone.
TEST(BoardPaintCache, OneCurveIsDrawnAgainOnTheCachedImage)
{
  auto Root = TComponent::Create<TComponent>();
  auto* Board = AttachedBoard<TCountingBoard>(*Root);
  Board->Add(TComponent::Create<TVCurve>(*Root));
  Board->Add(TComponent::Create<TVCurve>(*Root));
  Board->Paint();
  ASSERT_TRUE(Board->NoRedrawReason());
  const int32_t First = Board->CurvePaints;
  Board->DrawCurveOffScreen(Board->GetVCurve(1));
  EXPECT_EQ(Board->CurvePaints, First + 1);
  Board->SetStructureChanged(true);
  Board->DrawCurveOffScreen(Board->GetVCurve(1));
  EXPECT_EQ(Board->CurvePaints, First + 3) << "with a change the whole area is painted";
}

TEST(BoardPaintMargin, OutsideNotchesGoOnTheGraphPanel)
{
  TBoardSetup S;
  TGraphBoard& GB = *S.Board->GB();
  GB.Notches()->Major()->SetLen(3);
  GB.Notches()->Major()->SetVisibleX({nxDown});
  GB.Scale()->SetVisibleX({});
  GB.Scale()->SetVisibleY({});
  GB.Structure()->X()->AxisReference()->SetLocate(0);
  S.Graph->SetColor(clWhite);
  S.Board->InitGraphCanvas(S.Graph);
  ASSERT_TRUE(S.Board->BeginOutPaint());
  S.Board->PaintOutBoard();
  S.Board->EndOutPaint();
  // The board sits at (25, 25) and is 100 high: ticks of Round(11.34) / 2 = 5 pixels below it at the grid columns.
  const QImage I = S.Graph->CanvasImage();
  EXPECT_EQ(RunStarts(I, 127), (std::vector<int>{25 + 37, 25 + 75, 25 + 113}));
  EXPECT_EQ(RunStartsDown(I, 25 + 37), (std::vector<int>{125}));
}

} // namespace
