#include "../VGraph.h"
#include "BoardFixtures.h"
#include "CurveFixtures.h"

#include "controls/Forms.h"

#include <QImage>
#include <string>
#include <utility>
#include <vector>

using namespace boardfixtures;

namespace {

constexpr QRgb White = 0xFFFFFFFF;

// A board 10 seconds wide (38 pixels a second) and 1 mV per 38 pixels, with no grid, notches or labels; drawing
// position p lands on board pixel p - 1. The Y axis sits 40 pixels from the top.
struct TCurveScene
{
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  TVGraph* Graph = TComponent::Create<TVGraph>(*Root);
  TVBoard& B = *Graph->VBoard;
  TGraphBoard& GB = *Graph->VBoard->GB();
  TVCurve* Curve = TComponent::Create<TVCurve>(*Root);

  TCurveScene()
  {
    B.SetAlign(arNone);
    B.HorzScrollBar()->SetVisible(false);
    B.VertScrollBar()->SetVisible(false);
    ClearDecorations(GB);
    GB.Structure()->X()->OneDivision()->SetReality(1);
    GB.Structure()->Y()->OneDivision()->SetReality(1);
    Graph->SetBounds(0, 0, 500, 300);
    B.SetBounds(0, 0, 379, 240);
    GB.Structure()->X()->AxisReference()->SetLocate(0);
    GB.Structure()->Y()->AxisReference()->SetLocate(200);
    Curve->SetPointsMode(pmValuesXY);
    Curve->SetDataTypeX(btDouble);
    Curve->SetDataTypeY(btDouble);
    Curve->Pen().SetColor(clRed);
  }
  void Points(std::initializer_list<std::pair<long double, long double>> P)
  {
    for (const auto& [X, Y] : P) {
      Curve->XValues()->AddFloat(X);
      Curve->YValues()->AddFloat(Y);
    }
    Curve->SetValuesChanged(true);
  }
  QImage Picture()
  {
    B.SetCurveChanged(true);
    B.Paint();
    return B.CanvasImage();
  }
};

TEST(VGraphCurves, RowsOfAWrappedCurve)
{
  TCurveScene S;
  S.Curve->SetClipStyle(csClip);
  S.Curve->SetClipRange(2);
  S.B.Add(S.Curve);
  S.B.PrepareCurrentCurve(S.Curve);
  ASSERT_EQ(S.B.CurCrvClipRangeX(), 10);
  ASSERT_EQ(S.B.CurCrvPartY(), 76);
  struct TCase
  {
    long double X;
    int32_t Roll;
  };
  for (const TCase& C : {TCase{0, 0}, TCase{9.99L, 0}, TCase{12, 1}, TCase{25, 2}, TCase{-0.5L, 0}, TCase{-12, -1}})
    EXPECT_EQ(S.B.CurveRoll(C.X), C.Roll) << static_cast<double>(C.X);
  // 12 s: two seconds into the second row, one clip range (2 mV) lower.
  const TPoint Row2 = S.B.CurvePixel(12, 0, 1);
  const TPoint Row1 = S.B.CurvePixel(2, 0, 0);
  EXPECT_EQ(Row2.X, Row1.X);
  EXPECT_EQ(Row2.Y, Row1.Y + 76);
}

TEST(VGraphCurves, ASegmentAcrossTheRowEndIsDrawnOnBothRows)
{
  TCurveScene S;
  S.Curve->SetClipStyle(csClip);
  S.Curve->SetClipRange(2);
  S.Points({{9.96L, 0}, {10.04L, 0}});
  S.B.Add(S.Curve);
  const QImage I = S.Picture();
  // Row one at position 40 (board row 39), row two 76 rows lower.
  EXPECT_EQ(RunStarts(I, 39), (std::vector<int>{377}));
  EXPECT_EQ(RunStarts(I, 115), (std::vector<int>{0}));
  // The same through the segment-by-segment road of a device paint at the screen's resolution.
  TBitmap P;
  P.SetSize(379, 240);
  S.B.PaintDCCur(&P.Canvas(), 1, 1, 0, 0, {smLeftPxl, smTopPxl}, false);
  ASSERT_TRUE(S.B.DeviceResult().Success);
  EXPECT_EQ(RunStarts(P.Image(), 39), (std::vector<int>{377}));
  EXPECT_EQ(RunStarts(P.Image(), 115), (std::vector<int>{0}));
}

TEST(VGraphCurves, AWrappedCurvePaintedThroughABitmapLandsWhereTheDirectRoadPutsIt)
{
  TCurveScene S;
  S.Curve->SetClipStyle(csClip);
  S.Curve->SetClipRange(2);
  S.Points({{1, 0}, {2, 0.5L}, {9.96L, 0}, {10.04L, 0}, {12, 0.5L}});
  S.B.Add(S.Curve);
  // At twice the screen's resolution: the first row's segments and the continuation at the start of the second row.
  const auto Runs = [&](bool ByBitmap, int Row) {
    TBitmap P;
    P.SetPixelsPerInch(192, 192);
    P.SetSize(1000, 600);
    S.B.PaintDCCur(&P.Canvas(), 1, 1, 0, 0, {smLeftPxl, smTopPxl}, ByBitmap);
    EXPECT_TRUE(S.B.DeviceResult().Success);
    return RunStarts(P.Image(), Row);
  };
  for (const int Row : {78, 230}) {
    const std::vector<int> Direct = Runs(false, Row);
    const std::vector<int> Bitmap = Runs(true, Row);
    ASSERT_EQ(Bitmap.size(), Direct.size()) << Row;
    ASSERT_FALSE(Direct.empty()) << Row;
    for (size_t K = 0; K < Direct.size(); ++K)
      EXPECT_NEAR(Bitmap[K], Direct[K], 1) << "row " << Row << ", run " << K;
  }
}

TEST(VGraphCurves, AWrappedCurveOfNoWidthStaysInItsRow)
{
  TCurveScene S;
  // A row of no pixels: the board's X offset for curves takes the whole drawing width.
  S.B.SetBounds(0, 0, 0, 240);
  S.B.CurveXOffset = 1;
  S.B.SetDirectDraw();
  S.Curve->SetClipStyle(csClip);
  S.Points({{0, 0}, {12, 1}});
  S.B.Add(S.Curve);
  S.B.PrepareCurrentCurve(S.Curve);
  EXPECT_EQ(S.B.CurCrvClipRangeX(), 0);
  EXPECT_EQ(S.B.CurveRoll(12), 0);
  (void)S.Picture();
}

TEST(VGraphCurves, PlainCurvesLandWhereTheMappingSays)
{
  TCurveScene S;
  S.Points({{1, 0}, {3, 0}, {3, 1}});
  S.B.Add(S.Curve);
  const QImage I = S.Picture();
  // From (1 s, 0) to (3 s, 0): positions 38 to 114 on the axis row (board row 39), then up one millimetre-volt.
  EXPECT_EQ(RunStarts(I, 39), (std::vector<int>{37}));
  EXPECT_EQ(I.pixel(37, 39), qRgb(255, 0, 0));
  EXPECT_NE(I.pixel(112, 39), White);
  EXPECT_EQ(RunStartsDown(I, 113), (std::vector<int>{2}));
  EXPECT_EQ(S.B.RealToPosX(3) - 1, 113);
  EXPECT_EQ(S.B.RealToPosY(1), 2); // the end of the line, left out
}

TEST(VGraphCurves, PointsOnOnePixelDrawNothing)
{
  TCurveScene S;
  S.Points({{1, 0}, {1.001L, 0}});
  S.B.Add(S.Curve);
  S.B.PrepareCurrentCurve(S.Curve);
  EXPECT_FALSE(S.B.CurveToI(S.Curve, 1, false, false, {}));
  const QImage I = S.Picture();
  EXPECT_TRUE(RunStarts(I, 39).empty());
}

TEST(VGraphCurves, RequestsForOtherCurvesOrBoardsDoNothing)
{
  TCurveScene S;
  auto* Other = TComponent::Create<TVGraph>(*S.Root);
  auto* Stranger = TComponent::Create<TVCurve>(*S.Root);
  S.B.Add(S.Curve);
  S.B.Paint();
  ASSERT_FALSE(S.B.CurveChanged());
  S.B.brdDrawCurve({Stranger, 1, {}, nullptr, 0, 0});
  S.B.brdDrawCurve({S.Curve, 1, {}, Other->VBoard, 0, 0});
  EXPECT_FALSE(S.B.CurveChanged());
  TCurveMsg Changed;
  S.B.brdCurveChanged(Changed);
  EXPECT_TRUE(S.B.CurveChanged());
  // The message of a curve that goes drops it from the board.
  S.B.Perform(VCM_DeleteCurve, 0, reinterpret_cast<intptr_t>(S.Curve));
  EXPECT_EQ(S.B.CurvesCount(), 0);
  EXPECT_TRUE(S.Curve->VBoards().empty());
}

// Regression: the visibility and change messages read their long parameter as a message record instead of the curve.
TEST(VGraphCurves, TheCurveMessagesCarryTheCurveInTheLongParameter)
{
  TCurveScene S;
  S.Curve->BeginAdd(); // adding before it joins the board
  S.B.Add(S.Curve);
  S.B.Paint();
  ASSERT_FALSE(S.B.AddingMode());
  ASSERT_FALSE(S.B.CurveChanged());
  const auto Send = [&](uint32_t Msg, TVCurve* Curve) { S.B.Perform(Msg, 0, reinterpret_cast<intptr_t>(Curve)); };
  // A curve the board does not show changes nothing.
  Send(VCM_VisibleCurve, TComponent::Create<TVCurve>(*S.Root));
  EXPECT_FALSE(S.B.AddingMode());
  Send(VCM_VisibleCurve, S.Curve);
  EXPECT_TRUE(S.B.AddingMode());
  Send(VCM_CurveChanged, S.Curve);
  EXPECT_TRUE(S.B.CurveChanged());
  S.Curve->EndAdd();
}

TEST(VGraphCurves, AddingPointsShowsTheRowBarAndGivesItBack)
{
  TCurveScene S;
  S.Curve->SetClipStyle(csClip);
  S.Curve->SetClipRange(2);
  S.B.Add(S.Curve);
  S.B.Paint();
  S.Curve->BeginAdd();
  EXPECT_TRUE(S.B.AddingMode());
  EXPECT_TRUE(S.B.VertScrollBar()->Visible());
  EXPECT_TRUE(S.B.VertScrollBar()->AllWays());
  for (int I = 0; I < 300; ++I)
    S.Curve->AddPoint(I * 0.1L, 0, false);
  bool Ink = false;
  for (int Row = 38; Row <= 41; ++Row)
    Ink = Ink || !RunStarts(S.B.CanvasImage(), Row).empty();
  EXPECT_TRUE(Ink);
  S.Curve->EndAdd();
  EXPECT_FALSE(S.B.AddingMode());
  EXPECT_FALSE(S.B.VertScrollBar()->Visible());
  EXPECT_FALSE(S.B.VertScrollBar()->AllWays());
  // A request to end the adding of a curve that is still adding changes nothing.
  S.Curve->BeginAdd();
  S.B.brdEndAddPointCurve(S.Curve);
  EXPECT_TRUE(S.B.AddingMode());
  S.Curve->EndAdd();
  EXPECT_FALSE(S.B.AddingMode());
}

TEST(VGraphCurves, TheCalipersFollowTheStartOfALiveCurveWhereNothingScrolls)
{
  struct TCase
  {
    const char* Name;
    TClipStyle Style;
    bool RowsScroll;
    bool DoLeft, DoTop;
  };
  const TCase Cases[] = {
      {"wrapped", csClip, false, false, true},
      {"shifted", csOffset, false, false, true},
      {"plain", csNone, false, true, false},
      {"wrapped, with rows to scroll", csClip, true, false, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TCurveScene S;
    TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
    Form->SetBounds(0, 0, 600, 400);
    S.Graph->SetParent(Form.get());
    Form->Show();
    S.Curve->SetClipStyle(C.Style);
    S.Curve->SetClipRange(2);
    S.B.Add(S.Curve);
    S.B.Paint();
    curvefixtures::TFakeCalibre Caliper(nullptr);
    Caliper.Curve = S.Curve;
    S.Curve->AddVCalibre(&Caliper);
    S.Curve->BeginAdd();
    if (C.RowsScroll)
      S.B.VertScrollBar()->SetRange(5000);
    S.Curve->AddPoint(2, 0.5L, true);
    const bool Anchored = C.DoLeft || C.DoTop;
    ASSERT_EQ(Caliper.Anchored.size(), Anchored ? 1u : 0u);
    if (Anchored) {
      EXPECT_EQ(Caliper.Anchored[0].DoLeft, C.DoLeft);
      EXPECT_EQ(Caliper.Anchored[0].DoTop, C.DoTop);
      const TPointInfo Expected = S.B.GoGetCurrPointInfo(S.Curve, 0);
      EXPECT_EQ(Caliper.Anchored[0].Info.iX, Expected.iX);
      EXPECT_EQ(Caliper.Anchored[0].Info.iY, Expected.iY);
      EXPECT_EQ(Caliper.Repaints, 1);
    }
    S.Curve->EndAdd();
  }
}

TEST(VGraphCurves, ScrollRangesFromTheCurvesExtent)
{
  // The visible window is 0 .. 239 / 38 mV above the axis at the bottom row (Y Locate 0); 1 mV is 38 pixels.
  struct TCase
  {
    const char* Name;
    long double Low, High;
    bool Overflow;
    int32_t Kind, Range, Position;
  };
  const TCase Cases[] = {
      {"fits", 1, 3, false, 0, 76, 0},
      {"sticks out at the top", 1, 8, true, 2, 304, 65},    // extended down to the window's low end 0
      {"sticks out at the bottom", -2, 3, true, 3, 315, 0}, // extended up to the window's high end 239 / 38
      {"both", -2, 8, true, 1, 380, 65},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TCurveScene S;
    S.B.SetBounds(0, 0, 379, 239);
    S.GB.Structure()->Y()->AxisReference()->SetLocate(0);
    S.Points({{1, C.Low}, {2, C.High}});
    S.B.Add(S.Curve);
    TVBoard::TRangeNeed V, H;
    S.B.CalcRanges(V, H);
    EXPECT_EQ(V.Overflow, C.Overflow);
    EXPECT_EQ(V.Kind, C.Kind);
    EXPECT_EQ(V.Range, C.Range);
    EXPECT_EQ(V.Position, C.Position);
    EXPECT_FALSE(H.Overflow);
    EXPECT_EQ(S.B.IsOverFlow(), C.Overflow);
  }
}

TEST(VGraphCurves, TheVerticalRangeGainsTheBottomOffsetOnlyWhenThereIsOne)
{
  TCurveScene S;
  S.GB.Structure()->Y()->AxisReference()->SetLocate(0); // the points fit: no overflow
  S.GB.SetBottomOffset(7);
  S.B.SetVerticalScrollBarsRange();
  EXPECT_EQ(S.B.VertScrollBar()->Range(), 0);
  S.Points({{1, 1}, {2, 3}});
  S.B.Add(S.Curve);
  S.B.SetVerticalScrollBarsRange();
  EXPECT_EQ(S.B.VertScrollBar()->Range(), 76 + 7);
}

TEST(VGraphCurves, FittingTheCurvesIntoTheBoard)
{
  TCurveScene S;
  TZoomXY& ZY = *S.GB.Zoom()->Y();
  TAxisReference& AY = *S.GB.Structure()->Y()->AxisReference();
  S.B.Add(S.Curve);
  const int32_t Locate = AY.Locate();
  S.B.SetAlignCurves({acVertical}); // no points: the zoom stays
  EXPECT_EQ(ZY.Reality(), 1);
  S.B.SetAlignCurves({});
  S.Points({{1, -1}, {2, 3}});
  S.B.SetAlignCurves({acVertical});
  // 4 mV fill the board's height less twice the margin and 2 pixels: (240 - 8) / 38 mV at zoom 1.
  EXPECT_NEAR(static_cast<double>(ZY.Reality()), 232.0 / 38 / 4, 1e-9);
  EXPECT_EQ(AY.Locate(), 3 - S.B.RealToPxlY(-1 - 0) + 1);
  S.B.SetAlignCurves({});
  EXPECT_EQ(ZY.Reality(), 1);
  EXPECT_EQ(AY.Locate(), Locate);
}

TEST(VGraphCurves, ClearingTheVerticalFittingGivesTheLeavingBarsWidthToTheHorizontalOne)
{
  TCurveScene S;
  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  Form->SetBounds(0, 0, 600, 400);
  S.Graph->SetParent(Form.get());
  Form->Show();
  S.Points({{1, -1}, {2, 3}});
  S.B.Add(S.Curve);
  S.B.SetAlignCurves({acVertical, acHorizontal});
  // The vertical bar is on the window now and goes with the next layout.
  S.B.VertScrollBar()->SetVisible(true);
  S.B.VertScrollBar()->SetAllWays(true);
  S.B.UpdateScrollBars();
  ASSERT_TRUE(S.B.ScrollBarShown(sbVertical));
  ASSERT_EQ(S.B.VertScrollBar()->ChangeVisibility(S.B.VertScrollBar()->Range()), vcOnToOff);
  S.B.SetAlignCurves({acHorizontal});
  // One second fills the drawing width and the bar's 17 pixels, less twice the margin and 2 pixels, at 38 per second.
  const long double Room = S.B.GetDrwWidth() + GetSystemMetrics(SM_CYVSCROLL) - 2 * 3 - 2;
  EXPECT_NEAR(static_cast<double>(S.GB.Zoom()->X()->Reality()), static_cast<double>(Room / 38), 1e-9);
}

} // namespace
