/*
 * Checks a graph control through its own calls: how bounds, margins and axis offsets give the
 * areas, how series become logical rows, which changes ask for a new layout, and how the mouse and
 * markers act on the painted picture. Helpers build a bare graph and a zigzag series, and two
 * bench structs hang a graph on a panel and paint it once. A layout test adds series, calls
 * BuildRows, then reads LogicalRows and the pending flag that BuildRows clears when there is
 * something to lay out. Graph and series refer to each other without owning, so some tests free
 * one while the other lives.
 */
#include "utPGraph.h"

#include "CountingGraph.h"
#include "controls/StdCtrls.h"
#include "utPMarker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// A graph of Width x Height pixels without scroll bars, measured at the screen's 96 dpi.
TObjectPtr<TCountingGraph> MakeGraph(int32_t Width, int32_t Height)
{
  // With bars and borders hidden, the whole bounds are left for drawing, so a test can use Width
  // and Height directly in its sums. Margins and gutter keep their defaults until a test sets
  // them.
  TObjectPtr<TCountingGraph> G = TComponent::Create<TCountingGraph>();
  G->ScrollBarHorizontal().SetVisible(false);
  G->ScrollBarVertical().SetVisible(false);
  G->SetBounds(0, 0, Width, Height);
  G->BorderInner().SetVisible(false);
  G->BorderOuter().SetVisible(false);
  G->Structure().UpdateUnitFactor();
  return G;
}

// Even samples take Low and odd ones High, so both extremes are present from two samples on. The
// 100 units per millivolt make one unit 0.01 mV, and at the default rate one second is 250
// samples. The series belongs to the caller and is on no graph yet.
TObjectPtr<TPLineYSeries> MakeSeries(int32_t Count, int16_t Low, int16_t High, int32_t Rate = 250)
{
  TObjectPtr<TPLineYSeries> S = TComponent::Create<TPLineYSeries>();
  S->SetPointsPerSecond(Rate);
  S->SetAdu(100);
  S->YValues().SetDataType(btSmallInt);
  for (int32_t I = 0; I < Count; ++I)
    S->YValues().AddSmallInt(I % 2 == 0 ? Low : High);
  return S;
}

// The pending flag starts true, so the first repaint or BuildRows has a layout to make even though
// nothing has been changed.
TEST(PGraph, InitialState)
{
  TObjectPtr<TPGraph> G = TComponent::Create<TPGraph>();
  EXPECT_EQ(G->Units(), guPixels);
  EXPECT_FALSE(G->Wrapping());
  EXPECT_FALSE(G->Axes().AxisX().Visible());
  EXPECT_FALSE(G->Axes().AxisY().Visible());
  EXPECT_EQ(G->Color(), clWhite);
  EXPECT_TRUE(G->UpdateScrollBarsPending());
  EXPECT_EQ(G->ScrollBarHorizontal().Parent(), G.get());
  EXPECT_EQ(G->ScrollBarHorizontal().Height(), 16);
  EXPECT_EQ(G->ScrollBarVertical().Width(), 16);
  EXPECT_EQ(G->ScrollBarVertical().Kind(), sbVertical);
  EXPECT_TRUE(G->ScrollBarVertical().Centered());
  // The bars sit along the bottom and the right edge, sharing the corner.
  G->SetBounds(0, 0, 300, 200);
  // Each bar is 16 pixels thick and stops short of the other: 200 - 16 = 184 and 300 - 16 = 284.
  // The client area is what remains.
  EXPECT_EQ(G->ScrollBarHorizontal().Top(), 184);
  EXPECT_EQ(G->ScrollBarHorizontal().Width(), 284);
  EXPECT_EQ(G->ScrollBarVertical().Left(), 284);
  EXPECT_EQ(G->ScrollBarVertical().Height(), 184);
  EXPECT_EQ(G->ClientArea(), Rect(0, 0, 284, 184));
  EXPECT_EQ(G->ScrollBarHorizontal().Name(), "ScrollBarHorizontal1");
  EXPECT_EQ(G->ScrollBarVertical().Name(), "ScrollBarVertical1");
}

TEST(PGraph, AreasLeaveOutMarginsGutterAndBorders)
{
  // All widths here are in pixels, the unit a new graph starts with, until SetUnits changes how
  // the same numbers are read.
  TObjectPtr<TCountingGraph> G = MakeGraph(400, 300);
  G->Margins().SetTopWidth(10);
  G->Margins().SetLeftWidth(20);
  G->Margins().SetBottomWidth(5);
  G->Margins().SetRightWidth(15);
  G->Gutter().SetWidth(30);
  G->BorderInner().SetVisible(true); // three rings
  G->BorderOuter().SetVisible(true);
  G->BorderOuter().SetWidth(1);
  EXPECT_EQ(G->ClientArea(), Rect(0, 0, 400, 300));
  // The plot area loses margins and gutter: left 20 + 30 = 50, top 10, right 400 - 15 = 385,
  // bottom 300 - 5 = 295.
  EXPECT_EQ(G->PlotArea(), Rect(50, 10, 385, 295));
  EXPECT_EQ(G->GutterStrip(), Rect(20, 10, 50, 295));
  // Three inner rings and one outer ring take 4 pixels from every side of the plot area.
  EXPECT_EQ(G->DrawingArea(), Rect(54, 14, 381, 291));
  // On the right the gutter lies inside the right margin: the strip ends at 385 and the plot area
  // at 385 - 30 = 355, while the left edge falls back to the margin's 20.
  G->Gutter().SetPosition(gpRight);
  EXPECT_EQ(G->PlotArea(), Rect(20, 10, 355, 295));
  EXPECT_EQ(G->GutterStrip(), Rect(355, 10, 385, 295));
  G->SetUnits(guInch);
  G->Margins().SetTopWidth(0.5f);
  // Half an inch at 96 dpi is 48 pixels.
  EXPECT_EQ(G->ClientArea().Top + 48, G->PlotArea().Top);
  G->SetUnits(guMM);
  // Changing the unit keeps the stored number, so 0.5 is now read as millimetres: 0.5 × 96 / 25.4
  // = 1.89, rounded to 2.
  EXPECT_EQ(G->PlotArea().Top, 2); // half a millimetre
}

TEST(PGraph, AxisOffsetsByReferenceType)
{
  // The odd height of 101 shows that a percentage offset is not rounded: half of it must come out
  // as 50.5.
  TObjectPtr<TCountingGraph> G = MakeGraph(200, 101);
  TObjectPtr<TPLineYSeries> S = MakeSeries(10, -50, 100);
  G->AddSeries(S.get());
  TPAxisX& X = G->Axes().AxisX();
  EXPECT_DOUBLE_EQ(G->AxisXOffset(), 1); // 1 pixel
  X.SetReferenceType(rtPercent);
  X.SetReferenceValue(50);
  EXPECT_DOUBLE_EQ(G->AxisXOffset(), 50.5);
  // A percentage above 100 is held at the full height, here 101 pixels.
  X.SetReferenceValue(250);
  EXPECT_DOUBLE_EQ(G->AxisXOffset(), 101);
  X.SetReferenceType(rtByMinMax); // the highest peak: 100 units of 0.01 mV = 1 mV
  EXPECT_NEAR(G->AxisXOffset(), 10 * 96 / 25.4, 1e-9);
  // The vertical axis takes its percentage from the width: 10% of 200 is 20 pixels, which leaves
  // rows 180 pixels wide.
  G->Axes().AxisY().SetReferenceType(rtPercent);
  G->Axes().AxisY().SetReferenceValue(10);
  EXPECT_DOUBLE_EQ(G->AxisYOffset(), 20);
  EXPECT_EQ(G->RowWidth(), 180);
  G->RemoveAllSeries();
  S->SetDataType(btSmallInt);
  G->AddSeries(S.get());
  // Reset empties the series while it is on the graph, so the offset must be worked out without a
  // peak.
  S->Reset();
  EXPECT_EQ(G->AxisXOffset(), 32767); // no extremes: the sample type's limit
}

// The band is the axis offset above and below the zero line, 20 + 20 = 40. The flag stays set so
// that a series added later still gets its layout.
TEST(PGraph, WithoutSeriesTheLayoutIsTheBandAloneAndStaysPending)
{
  TObjectPtr<TCountingGraph> G = MakeGraph(200, 100);
  G->Axes().AxisX().SetReferenceValue(20);
  EXPECT_EQ(G->BuildRows(), 40);
  EXPECT_TRUE(G->LogicalRows().empty());
  EXPECT_TRUE(G->UpdateScrollBarsPending());
}

TEST(PGraph, OneRowPerSeriesWithoutWrapping)
{
  // The series is about 945 pixels long and each swing at most 38 pixels high, so both fit and
  // only the stacking of the bands is measured.
  TObjectPtr<TCountingGraph> G = MakeGraph(1000, 200);
  G->Axes().AxisX().SetReferenceType(rtPercent);
  G->Axes().AxisX().SetReferenceValue(50);
  TObjectPtr<TPLineYSeries> A = MakeSeries(2500, -40, 60);
  TObjectPtr<TPLineYSeries> B = MakeSeries(2500, -10, 10);
  G->AddSeries(A.get());
  G->AddSeries(B.get());
  const int32_t Extent = G->BuildRows();
  ASSERT_EQ(G->LogicalRows().size(), 2u);
  EXPECT_FALSE(G->UpdateScrollBarsPending());
  // One millivolt is 10 mm high and holds 100 units, which gives about 0.378 pixels per unit at 96
  // dpi.
  const double Mv = 10 * 96 / 25.4 / 100; // pixels per unit
  // Without wrapping a row spans the entire series, and its end is the sample count, one past the
  // last index.
  for (const TPLogicalRow& R : G->LogicalRows()) {
    EXPECT_EQ(R.StartRange, 0);
    EXPECT_EQ(R.EndRange, 2500);
  }
  const TPLogicalRow& R0 = G->LogicalRows()[0];
  EXPECT_EQ(R0.MinValue, -40);
  EXPECT_EQ(R0.MaxValue, 60);
  // The 100-unit swing is 37.8 pixels high, so centring it in 200 pixels leaves 81.1 above,
  // rounded to 81.
  EXPECT_EQ(R0.OffsetFromTopPx, static_cast<int32_t>(std::nearbyint((200 - 100 * Mv) / 2)));
  // The middle of -40 and 60 is 10 units, so the trace has to shift by 3.78 pixels, rounded to 4,
  // to be centred.
  EXPECT_EQ(R0.CentrilizeOffsetFromTop, static_cast<int32_t>(std::nearbyint(10 * Mv)));
  // The second band lies below the first one's height.
  EXPECT_NEAR(G->SeriesTopOffset(*B), 100 * Mv, 1e-9);
  // The second band starts 38 pixels down and the extent adds that to the graph's height: 238 in
  // all.
  EXPECT_EQ(Extent, 200 + static_cast<int32_t>(std::nearbyint(100 * Mv)));
  G->SetScrollRanges(G->HorizontalExtent(), Extent);
  // The window is the visible height and the horizontal range ends at the last sample's pixel,
  // index 2499 rather than 2500.
  EXPECT_EQ(G->ScrollBarVertical().Window(), 200);
  EXPECT_EQ(G->ScrollBarHorizontal().Range(), G->Structure().RealToPxlX(2499, A.get()));
  EXPECT_EQ(G->BuildRows(), Extent); // nothing changed: the last extent stands
}

TEST(PGraph, AnEmptySeriesTakesNoHeight)
{
  // Its empty extremes (±1e9) used to push every later series a billion pixels down.
  TObjectPtr<TCountingGraph> G = MakeGraph(400, 200);
  TObjectPtr<TPLineYSeries> Empty = MakeSeries(0, 0, 0);
  TObjectPtr<TPLineYSeries> Lead = MakeSeries(100, -40, 60);
  G->AddSeries(Empty.get());
  G->AddSeries(Lead.get());
  G->BuildRows();
  // The empty series comes first on purpose: any height it took would show as an offset of the
  // series after it.
  EXPECT_EQ(G->SeriesTopOffset(*Lead), 0);
  EXPECT_LT(G->BuildRows(), 1000);
}

TEST(PGraph, WrappingCutsASeriesIntoRowsOfTheDrawingWidth)
{
  TObjectPtr<TCountingGraph> G = MakeGraph(1000, 400);
  G->SetWrapping(true);
  G->Axes().AxisX().SetReferenceValue(20);
  // A sample is 25 × 96 / 25.4 / 250 = 0.378 pixels wide, so 1000 pixels hold 2645.8 samples,
  // rounded to 2646 per row.
  TObjectPtr<TPLineYSeries> S = MakeSeries(6250, -5, 30); // last sample at pixel 2362
  G->AddSeries(S.get());
  ASSERT_EQ(G->RowWidth(), 1000);
  ASSERT_EQ(G->Structure().RealToPxlX(6249, S.get()), 2362);
  const int32_t Extent = G->BuildRows();
  const std::vector<TPLogicalRow>& Rows = G->LogicalRows();
  ASSERT_EQ(Rows.size(), 3u);
  // A row starts on the sample its predecessor ends on, so the trace has no gap at the break. The
  // last row stops at index 6249, the final sample.
  const int32_t Starts[] = {0, 2646, 5292};
  const int32_t Ends[] = {2646, 5292, 6249};
  for (size_t K = 0; K < 3; ++K) {
    EXPECT_EQ(Rows[K].RowNumber, static_cast<int32_t>(K));
    EXPECT_EQ(Rows[K].StartRange, Starts[K]);
    EXPECT_EQ(Rows[K].EndRange, Ends[K]);
    // Each row has 40 pixels above its zero line and 40 below, which makes the 80-pixel pitch of
    // the offsets and the extent of 240 checked further down.
    EXPECT_EQ(Rows[K].FromPixel, 40);
    EXPECT_EQ(Rows[K].ToPixel, 40);
  }
  // The series peak of 30 is carried by the first row, while the second holds 0.
  EXPECT_EQ(Rows[0].RowMaxRealValue, 30);
  EXPECT_EQ(Rows[1].RowMaxRealValue, 0);
  EXPECT_EQ(Rows[1].OffsetFromTopPx, 80);
  EXPECT_EQ(Rows[2].OffsetFromTopPx, 160);
  EXPECT_EQ(Extent, 3 * 80);
}

TEST(PGraph, RowsByMinMaxTakeEachRowsOwnExtremes)
{
  // A 500-pixel row holds about 1323 samples, so 2000 samples make two rows and the dip put at
  // sample 1500 falls into the second.
  TObjectPtr<TCountingGraph> G = MakeGraph(500, 400);
  G->SetWrapping(true);
  G->Axes().AxisX().SetReferenceType(rtByMinMax);
  TObjectPtr<TPLineYSeries> S = MakeSeries(2000, 20, 40);
  S->YValues().SetAsSmallint(1500, -60);
  G->AddSeries(S.get());
  G->BuildRows();
  const std::vector<TPLogicalRow>& Rows = G->LogicalRows();
  ASSERT_EQ(Rows.size(), 2u);
  // The zero line counts as part of a row's range: no sample of the first row is below 20, yet its
  // minimum is 0.
  EXPECT_EQ(Rows[0].MinValue, 0);
  EXPECT_EQ(Rows[0].MaxValue, 40);
  EXPECT_EQ(Rows[1].MinValue, -60);
  EXPECT_EQ(Rows[0].FromPixel, G->Structure().RoundRealToPxlY(40, S.get()));
  EXPECT_EQ(Rows[1].ToPixel, G->Structure().RoundRealToPxlY(60, S.get()));
  // Drawing negative mirrors the values about zero, so -60 to 40 becomes -40 to 60. The setter
  // also has to ask for a layout, because BuildRows otherwise hands back its last result.
  S->SetDrawNegative(true);
  G->BuildRows();
  EXPECT_EQ(G->LogicalRows()[1].MaxValue, 60);
  EXPECT_EQ(G->LogicalRows()[1].MinValue, -40);
}

TEST(PGraph, WrappingHidesTheHorizontalBarUnlessTheOwnerKeepsBothHidden)
{
  TObjectPtr<TPGraph> G = TComponent::Create<TPGraph>();
  // A position other than zero is needed here to see that turning wrapping on sends the vertical
  // bar back to the start.
  G->ScrollBarVertical().SetPosition(5);
  G->SetWrapping(true);
  EXPECT_FALSE(G->ScrollBarHorizontal().Visible());
  EXPECT_FALSE(G->ScrollBarVertical().Centered());
  EXPECT_EQ(G->ScrollBarVertical().Position(), 0);
  G->SetWrapping(false);
  EXPECT_TRUE(G->ScrollBarHorizontal().Visible());
  // A report graph keeps its bars hidden whatever the wrapping.
  G->KeepScrollBarsHidden = true;
  G->ScrollBarHorizontal().SetVisible(false);
  G->SetWrapping(true);
  // Ending wrapping would show the horizontal bar again, as it did above; the flag is what holds
  // it back.
  G->SetWrapping(false);
  EXPECT_FALSE(G->ScrollBarHorizontal().Visible());
}

TEST(PGraph, ChangesAskForALayoutWhereTheLayoutDependsOnThem)
{
  TObjectPtr<TCountingGraph> G = MakeGraph(300, 200);
  TObjectPtr<TPLineYSeries> S = MakeSeries(100, -1, 1);
  G->AddSeries(S.get());
  G->BuildRows();
  ASSERT_FALSE(G->UpdateScrollBarsPending());
  // The counter is compared by difference, since building the graph and adding the first series
  // may already have repainted it.
  const int Repaints = G->Repaints;
  TObjectPtr<TPLineYSeries> Later = MakeSeries(10, 0, 1);
  G->AddSeries(Later.get());
  EXPECT_EQ(G->Repaints, Repaints); // adding shows at the next repaint only
  // Owner is the object reported as changed, Layout tells whether rows must be rebuilt for it, and
  // Name labels a failing case.
  struct Case
  {
    const char* Name;
    TObject* Owner;
    bool Layout;
  };
  const Case Cases[] = {{"scale", &G->Structure(), true},
                        {"series", S.get(), true},
                        {"axis", &G->Axes().AxisX(), true},
                        {"grid", &G->Grid(), true},
                        {"border", &G->BorderOuter(), true},
                        {"scroll bar", &G->ScrollBarVertical(), false},
                        {"graph", G.get(), false}};
  for (const Case& K : Cases) {
    // Building the rows clears the flag left by the case before, or the two cases that expect no
    // layout would see it still set.
    G->BuildRows();
    const int Before = G->Repaints;
    G->Changed(K.Owner);
    EXPECT_EQ(G->UpdateScrollBarsPending(), K.Layout) << K.Name;
    EXPECT_EQ(G->Repaints, Before + 1) << K.Name;
  }
}

TEST(PGraph, ASeriesFreedWhileShownLeavesTheGraph)
{
  TObjectPtr<TCountingGraph> G = MakeGraph(300, 200);
  TObjectPtr<TPLineYSeries> S = MakeSeries(100, -1, 1);
  G->AddSeries(S.get());
  G->BuildRows();
  // Freeing the series must take it off the graph and drop its rows, because both lists hold plain
  // pointers to it.
  S.reset();
  EXPECT_TRUE(G->Series().empty());
  EXPECT_TRUE(G->LogicalRows().empty());
  TObjectPtr<TPLineYSeries> T = MakeSeries(10, 0, 1);
  G->AddSeries(T.get());
  // Removal undoes both directions: the series also forgets the graph.
  G->RemoveSeries(T.get());
  EXPECT_TRUE(T->PGraphs().empty());
}

// The rows of a removed series were read by the next paint after the series was freed.
TEST(PGraph, ASeriesRemovedAndFreedIsNotReadAgain)
{
  TObjectPtr<TPanel> Panel = TComponent::Create<TPanel>();
  TObjectPtr<TCountingGraph> G = MakeGraph(300, 200);
  G->SetParent(Panel.get());
  TObjectPtr<TPLineYSeries> A = MakeSeries(100, -5, 5);
  TObjectPtr<TPLineYSeries> B = MakeSeries(100, -5, 5);
  G->AddSeries(A.get());
  G->AddSeries(B.get());
  // Painting builds one row per series, and each row keeps a pointer to its series.
  G->Paint();
  ASSERT_EQ(G->LogicalRows().size(), 2u);
  G->RemoveSeries(A.get());
  EXPECT_TRUE(G->UpdateScrollBarsPending());
  A.reset();
  G->Paint();
  TBitmap Sheet;
  Sheet.SetSize(300, 200);
  // Paint and drawing on a foreign canvas both go through the rows, so both are tried after the
  // series is gone.
  G->DrawOnCanvas(Sheet.Canvas(), Rect(0, 0, 300, 200));
  ASSERT_EQ(G->LogicalRows().size(), 1u);
  EXPECT_EQ(G->LogicalRows()[0].LineSeries, B.get());
  G->RemoveAllSeries();
  EXPECT_TRUE(G->LogicalRows().empty());
}

// A series kept the graphs it was shown on after they were freed, and told them of its next change.
TEST(PGraph, ASeriesOutlivesItsGraph)
{
  TObjectPtr<TPLineYSeries> S = MakeSeries(10, 0, 1);
  TObjectPtr<TPLineYSeries> Copy = TComponent::Create<TPLineYSeries>();
  TObjectPtr<TPGraph> Other = TComponent::Create<TPGraph>();
  {
    TObjectPtr<TCountingGraph> G = MakeGraph(100, 100);
    G->AddSeries(S.get());
    Other->AddSeries(S.get());
    // Assigning a series also puts the copy on the source's graphs, so the copy must be told as
    // well when one of them goes.
    Copy->Assign(S.get());
    ASSERT_EQ(Copy->PGraphs().size(), 2u);
  }
  EXPECT_EQ(S->PGraphs(), (std::vector<TPGraphCustom*>{Other.get()}));
  EXPECT_EQ(Copy->PGraphs(), (std::vector<TPGraphCustom*>{Other.get()}));
  // Each of these changes is passed on to the listed graphs, so a stale entry would be used here.
  S->SetTitle("II");
  Copy->SetTitle("III");
  S->AddPointY(1, false);
  Other.reset();
  EXPECT_TRUE(S->PGraphs().empty());
  EXPECT_TRUE(Copy->PGraphs().empty());
  S->RepaintGraphs();
}

// A graph and its series freed together by their owner, in either order.
TEST(PGraph, GraphAndSeriesOfOneOwnerFreeInAnyOrder)
{
  // When SeriesFirst is set the series is made after the graph and therefore freed before it;
  // otherwise the graph goes first.
  for (const bool SeriesFirst : {false, true}) {
    TObjectPtr<TComponent> Owner = TComponent::Create<TComponent>();
    // The owner frees its components from the last made.
    TPLineYSeries* Early = SeriesFirst ? nullptr : TComponent::Create<TPLineYSeries>(*Owner);
    auto* G = TComponent::Create<TPGraph>(*Owner);
    TPLineYSeries* Late = SeriesFirst ? TComponent::Create<TPLineYSeries>(*Owner) : nullptr;
    G->AddSeries(SeriesFirst ? Late : Early);
    // There is no value to compare afterwards: the test holds if neither destructor reaches into
    // the object already freed.
    Owner.reset();
  }
}

// A graph on a panel, painted once, with the drag ruler on.
struct MouseBench
{
  // Members are destroyed in reverse order, so the graph goes before the panel that is its parent.
  TObjectPtr<TPanel> Panel = TComponent::Create<TPanel>();
  TObjectPtr<TCountingGraph> G = MakeGraph(200, 120);
  explicit MouseBench(bool Ruler = true)
  {
    // The parent has to be set before the mouse is used, since a graph without one ignores a
    // press.
    G->SetParent(Panel.get());
    G->SetDragRulerVisible(Ruler);
    // Without the major grid lines the painted graph is blank, so any ink counted later comes from
    // the ruler or the selection.
    G->Grid().XLine().Major().SetVisible(false);
    G->Grid().YLine().Major().SetVisible(false);
    G->Paint();
  }
  // Pixels of the graph's canvas that are not white.
  int32_t Ink()
  {
    int32_t N = 0;
    // Each comparison adds 0 or 1. Reading the canvas itself catches leftovers that the graph's
    // own state flags would not show.
    for (int32_t Y = 0; Y < G->Height(); ++Y)
      for (int32_t X = 0; X < G->Width(); ++X)
        N += G->Canvas().Pixel(X, Y) != clWhite;
    return N;
  }
};

TEST(PGraphMouse, TheRulerFollowsTheMouseAndLeavesNothingBehind)
{
  MouseBench M;
  ASSERT_EQ(M.Ink(), 0);
  M.G->MouseDown(mbLeft, {ssLeft}, 50, 40);
  EXPECT_TRUE(M.G->RulerShown());
  EXPECT_GT(M.Ink(), 100);
  // Moving to a new point takes the old ruler away and draws another, so it still shows.
  M.G->MouseMove({ssLeft}, 80, 60);
  EXPECT_TRUE(M.G->RulerShown());
  M.G->MouseMove({ssLeft}, 80, 60); // same point: the ruler goes and stays gone
  EXPECT_FALSE(M.G->RulerShown());
  EXPECT_EQ(M.Ink(), 0);
  M.G->MouseUp(mbLeft, {}, 80, 60);
  EXPECT_FALSE(M.G->MouseIsDown());
  EXPECT_EQ(M.Ink(), 0);
}

TEST(PGraphMouse, EventsReportTheDragInSamplesAndTenMillivoltUnits)
{
  MouseBench M(false);
  std::vector<std::pair<long double, long double>> Seen;
  // From must be the point of the press in all three events, whatever the mouse does later.
  const auto Record = [&](TObject* Sender, const TPoint& From, const TPoint&, long double W, long double H) {
    EXPECT_EQ(Sender, M.G.get());
    EXPECT_EQ(From, Point(10, 100));
    Seen.emplace_back(W, H);
  };
  M.G->AfterMouseDown = Record;
  M.G->AfterMouseMove = Record;
  M.G->AfterMouseUp = Record;
  M.G->MouseMove({}, 5, 5); // no button down: nothing
  M.G->MouseDown(mbLeft, {ssLeft}, 10, 100);
  M.G->MouseMove({ssLeft}, 104, 62);
  M.G->MouseUp(mbLeft, {}, 104, 62);
  ASSERT_EQ(Seen.size(), 3u);
  EXPECT_EQ(Seen[0].first, 0);
  // The drag is 104 - 10 = 94 pixels wide and a sample takes 0.378 pixels.
  EXPECT_NEAR(static_cast<double>(Seen[2].first), 94 / (25 * 96 / 25.4 / 250), 1e-9); // ≈ 248.7 samples
  // Upward drags are negative: 62 - 100 = -38 pixels, and 10 mV span 378 pixels, which gives about
  // -0.1.
  EXPECT_NEAR(static_cast<double>(Seen[2].second), -38 / (10 * 96 / 25.4 * 10), 1e-9);
}

TEST(PGraphMouse, CtrlDragShowsASelectionAndRestoresThePicture)
{
  MouseBench M(false);
  M.G->MouseDown(mbLeft, {ssLeft, ssCtrl}, 20, 20);
  M.G->MouseMove({ssLeft, ssCtrl}, 90, 70);
  // The corner has the plain highlight colour, a point inside only has to differ from white, and a
  // point outside must be untouched.
  EXPECT_EQ(M.G->Canvas().Pixel(20, 20), ColorToRGB(clHighlight));
  EXPECT_NE(M.G->Canvas().Pixel(50, 50), clWhite);
  EXPECT_EQ(M.G->Canvas().Pixel(150, 100), clWhite);
  // Ctrl is no longer in the shift state here, so taking the selection away cannot depend on the
  // key still being held.
  M.G->MouseUp(mbLeft, {}, 90, 70);
  EXPECT_EQ(M.Ink(), 0);
}

TEST(PGraphMouse, WithoutAParentTheMouseDoesNothing)
{
  TObjectPtr<TCountingGraph> G = MakeGraph(100, 100);
  G->SetDragRulerVisible(true);
  G->MouseDown(mbLeft, {ssLeft}, 10, 10);
  EXPECT_FALSE(G->MouseIsDown());
}

// A Ctrl-drag in a graph whose top margin is taller than its drawing area blended rows below the work image.
TEST(PGraphMouse, SelectionInANarrowDrawingArea)
{
  MouseBench M(false);
  // A top margin of 60 in a height of 100 leaves a drawing area 40 pixels high that starts lower
  // than it is tall.
  M.G->Margins().SetTopWidth(60);
  M.G->SetBounds(0, 0, 200, 100);
  M.G->Paint();
  ASSERT_EQ(M.G->DrawingArea(), Rect(0, 60, 200, 100));
  M.G->MouseDown(mbLeft, {ssLeft, ssCtrl}, 20, 70);
  M.G->MouseMove({ssLeft, ssCtrl}, 150, 95);
  // The drag turns back past its starting point, left and up, so the corners of the selection
  // change places.
  M.G->MouseMove({ssLeft, ssCtrl}, 5, 65);
  M.G->MouseUp(mbLeft, {}, 5, 65);
  EXPECT_FALSE(M.G->MouseIsDown());
}

struct MarkerBench
{
  TObjectPtr<TPanel> Panel = TComponent::Create<TPanel>();
  TObjectPtr<TCountingGraph> G = MakeGraph(400, 200);
  TObjectPtr<TPLineYSeries> S = MakeSeries(1000, -20, 20);
  // Declared last, so the markers are freed before the series and the graph they are attached to.
  std::vector<TObjectPtr<TPCustomMarker>> Markers;
  MarkerBench()
  {
    G->SetParent(Panel.get());
    G->AddSeries(S.get());
    G->Paint();
  }
  // The bench owns the marker and the caller gets a plain pointer, which stays good while the
  // vector grows. A marker the graph refuses is kept here all the same.
  TPCustomMarker* Add(int32_t Index)
  {
    Markers.push_back(TComponent::Create<TPCustomMarker>());
    Markers.back()->SetParent(G.get());
    G->AttachMarkerBySeriesIndex(Markers.back().get(), S.get(), Index);
    return Markers.back().get();
  }
};

TEST(PGraphMarkers, KeptInSampleOrderWithTheirPredecessors)
{
  MarkerBench B;
  // Attached out of order on purpose, so the sorted list cannot come from the order of the calls.
  TPCustomMarker* M500 = B.Add(500);
  TPCustomMarker* M100 = B.Add(100);
  TPCustomMarker* M300 = B.Add(300);
  ASSERT_EQ(B.G->Markers(), (std::vector<TPCustomMarker*>{M100, M300, M500}));
  EXPECT_EQ(B.G->GetPrevMarker(M500), M300);
  EXPECT_EQ(B.G->GetPrevMarker(M100), nullptr);
  B.Add(1000); // past the last sample: refused
  EXPECT_EQ(B.G->Markers().size(), 3u);
  M300->SetSelected(true);
  M500->SetHighlighted(true);
  EXPECT_EQ(B.G->GetSelectedMarker(), M300);
  EXPECT_EQ(B.G->GetHighlightedMarker(), M500);
  B.G->DeselectAllMarkers();
  B.G->DehighlightAllMarkers();
  EXPECT_EQ(B.G->GetSelectedMarker(), nullptr);
  EXPECT_EQ(B.G->GetHighlightedMarker(), nullptr);
  // The bench keeps its markers in the order they were made, so index 1 is M100 although the graph
  // lists it first.
  B.Markers[1].reset(); // M100 freed
  EXPECT_EQ(B.G->Markers(), (std::vector<TPCustomMarker*>{M300, M500}));
}

TEST(PGraphMarkers, DroppedMarkersSitOnTheNearestSampleAndDetachGoesHome)
{
  MarkerBench B;
  B.Markers.push_back(TComponent::Create<TPCustomMarker>());
  TPCustomMarker* M = B.Markers.back().get();
  M->SetParent(B.G.get());
  bool Accept = false;
  // Accept starts false here and is true before the refusal at the end, so each answer must have
  // been written by DragOver.
  B.G->DragOver(M, 100, 100, dsDragEnter, Accept);
  EXPECT_TRUE(Accept);
  B.G->DragDrop(M, 100, 100);
  EXPECT_TRUE(M->Selected());
  EXPECT_TRUE(M->ConnectionInfo().Connected);
  EXPECT_EQ(M->ConnectionInfo().Series, B.S.get());
  // The drop's x is turned into the sample nearest to it, while its y does not choose the place on
  // the trace.
  EXPECT_EQ(M->ConnectionInfo().LocationIndex, B.G->Structure().RoundPxlToRealX(100, B.S.get()));
  const TPoint At = B.G->GetMarkerPosition(B.G->Canvas(), *M);
  // The marker is centred on its point, 10 pixels from its left and top edges. Its height comes
  // from the trace, with one pixel allowed for rounding.
  EXPECT_EQ(M->Left(), 100 - 10);
  EXPECT_LE(std::abs(M->Top() + 10 - At.Y), 1);
  B.G->DetachMarker(M, false, true);
  EXPECT_FALSE(M->ConnectionInfo().Connected);
  EXPECT_EQ(M->ConnectionInfo().LocationIndex, -1);
  EXPECT_EQ(Point(M->Left(), M->Top()), Point(10, 10));
  EXPECT_TRUE(B.G->Markers().empty());
  // A series is not a marker, so dragging one over the graph is refused.
  B.G->DragOver(B.S.get(), 5, 5, dsDragMove, Accept);
  EXPECT_FALSE(Accept);
}
} // namespace
