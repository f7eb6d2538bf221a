// Board painting beyond the basic passes: bevels and border, the Y scale labels of each kind, the draw offset of the
// lines and the reuse of the cached image when one curve is drawn again.

#include "BoardFixtures.h"

#include "../VCurve.h"

#include "graphics/Graphic.h"

#include <QImage>
#include <tuple>
#include <vector>

using namespace boardfixtures;

namespace {

constexpr QRgb White = 0xFFFFFFFF;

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

class BoardPaintDetails : public ::testing::Test
{
protected:
  void SetUp() override { ClearDecorations(GB); }
  QImage Picture()
  {
    B.SetStructureChanged(true);
    B.Paint();
    return B.CanvasImage();
  }

  TBoardSetup S;
  TTestBoard& B = *S.Board;
  TGraphBoard& GB = *S.Board->GB();
  TAxisReference& AX = *GB.Structure()->X()->AxisReference();
  TAxisReference& AY = *GB.Structure()->Y()->AxisReference();
};

// From the outside in: the outer bevel, a frame of the board colour BorderWidth wide, the inner bevel. A raised bevel
// is light on its top and left sides; a lowered one swaps the colours.
TEST_F(BoardPaintDetails, BevelsAndBorderAroundTheDrawingArea)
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
TEST_F(BoardPaintDetails, YLabelsOnTheLeftTheRightAndTheAxis)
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
  const std::vector<std::tuple<int32_t, long double, TVCurve*>> Side{
      {0, 0, nullptr}, {1, -10, nullptr}, {1, 10, nullptr}};

  Scale.SetVisibleY({nyLeft});
  QImage I = Picture();
  EXPECT_EQ(Seen, Side);
  EXPECT_TRUE(InkIn(I, 0, 40, 30, 60));
  EXPECT_FALSE(InkIn(I, 60, 0, 149, 99));

  Seen.clear();
  Scale.SetVisibleY({nyRight});
  I = Picture();
  EXPECT_EQ(Seen, Side);
  EXPECT_TRUE(InkIn(I, 120, 40, 149, 60));
  EXPECT_FALSE(InkIn(I, 0, 0, 90, 99));

  Seen.clear();
  Scale.SetVisibleY({nyAxis});
  Scale.SetOnAxisX(false);
  I = Picture();
  EXPECT_EQ(Seen, (std::vector<std::tuple<int32_t, long double, TVCurve*>>{{1, -10, nullptr}, {1, 10, nullptr}}));
  EXPECT_TRUE(InkIn(I, 40, 5, 72, 20)) << "left of the axis at column 74";
  EXPECT_FALSE(InkIn(I, 76, 0, 149, 99));
}

// Per-curve labels are a reading of the settings: they are drawn only while the left or right row is on, placed as
// left labels, from the curve's own baseline, without a label at it.
TEST_F(BoardPaintDetails, PerCurveLabelsNeedASideRow)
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
  (void)Picture();
  EXPECT_TRUE(Seen.empty());
  Scale.SetVisibleY({nyRight});
  const QImage I = Picture();
  EXPECT_EQ(Seen, (std::vector<std::tuple<int32_t, TVCurve*>>{{1, Curve}, {2, Curve}, {3, Curve}, {1, Curve}}));
  EXPECT_TRUE(InkIn(I, 0, 0, 30, 99)) << "placed like a left label";
  EXPECT_FALSE(InkIn(I, 90, 0, 149, 99));
}

// doLeft moves every line right by the offset and keeps horizontal lines inside the area by shortening them; doRight
// moves them left.
TEST_F(BoardPaintDetails, DrawOffsetShiftsAndShortensTheLines)
{
  GB.Grid()->Y()->Major()->SetVisible(true);
  GB.Grid()->X()->Major()->SetVisible(true);
  AY.SetLocate(50);
  AX.SetLocate(50);
  QImage I = Picture();
  const std::vector<int> Columns = RunStarts(I, 5);
  ASSERT_EQ(Columns, (std::vector<int>{11, 87, 125}));
  EXPECT_EQ(RunStarts(I, 11).front(), 0);
  EXPECT_EQ(LastInk(I, 11), 148);
  GB.SetDrawOffsetType(doLeft);
  GB.SetDrawOffset(20);
  I = Picture();
  EXPECT_EQ(RunStarts(I, 5), (std::vector<int>{31, 107, 145}));
  EXPECT_EQ(RunStarts(I, 11).front(), 19);
  EXPECT_EQ(LastInk(I, 11), 148);
  GB.SetDrawOffsetType(doRight);
  I = Picture();
  EXPECT_EQ(RunStarts(I, 5).front(), 67);
  EXPECT_EQ(LastInk(I, 11), 128);
}

class TCurveCountingBoard : public TTestBoard
{
  ORVAN_COMPONENT_CLASS(TCurveCountingBoard, TTestBoard)
  using TTestBoard::TTestBoard;
  std::vector<TVCurve*> Painted;
  void PaintCurve(TVCurve* Curve, TCurveDoStates States) override
  {
    Painted.push_back(Curve);
    TTestBoard::PaintCurve(Curve, States);
  }
};

// A curve drawn again on an unchanged board reuses the cached image and draws that curve alone.
TEST(BoardPaintCache, OneCurveIsDrawnAgainOnTheCachedImage)
{
  auto Root = TComponent::Create<TComponent>();
  auto* Graph = TComponent::Create<TTestGraph>(*Root);
  auto* Board = TComponent::Create<TCurveCountingBoard>(*Root);
  Board->SetBounds(0, 0, 150, 100);
  Graph->Attach(Board);
  auto* A = TComponent::Create<TVCurve>(*Root);
  auto* C = TComponent::Create<TVCurve>(*Root);
  Board->Add(A);
  Board->Add(C);
  Board->Paint();
  ASSERT_TRUE(Board->NoRedrawReason());
  Board->Painted.clear();
  Board->DrawCurveOffScreen(C);
  EXPECT_EQ(Board->Painted, (std::vector<TVCurve*>{C}));
  Board->Painted.clear();
  Board->SetStructureChanged(true);
  Board->DrawCurveOffScreen(C);
  EXPECT_EQ(Board->Painted, (std::vector<TVCurve*>{A, C})) << "with a change the whole area is painted";
}

} // namespace
