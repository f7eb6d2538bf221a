/*
 * Drives the marker controls the way a user would, with simulated mouse input and direct paint
 * calls, and checks the result by control state and by single pixels. Most tests build a Desk,
 * park markers in its holder, then drag, click or scroll and read back parent, slot, connection
 * and position. The tests share the global Mouse, so a press is paired with a release before the
 * next gesture starts. Markers measure 20 x 20, which is why offsets of 10 recur as the centre.
 * The last part builds a form with its own component tree and checks where loading puts its
 * markers.
 */
#include "utPMarker.h"

#include "CountingGraph.h"
#include "controls/Forms.h"
#include "controls/Mouse.h"
#include "controls/StdCtrls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {
// The values form a sawtooth from -25 to 24 that repeats every 50 samples: I = 0 gives -25, I = 49
// gives 24, I = 50 gives -25 again. The caller owns the series.
TObjectPtr<TPLineYSeries> MakeSeries(int32_t Count)
{
  TObjectPtr<TPLineYSeries> S = TComponent::Create<TPLineYSeries>();
  S->SetPointsPerSecond(250);
  S->SetAdu(100);
  S->YValues().SetDataType(btSmallInt);
  for (int32_t I = 0; I < Count; ++I)
    S->YValues().AddSmallInt(static_cast<int16_t>(I % 50 - 25));
  return S;
}

// The smallest rectangle around the pixels of Canvas inside Area that are not white.
std::optional<TRect> Ink(TCanvas& Canvas, const TRect& Area, TColor Of = clNone)
{
  // Stays empty when no pixel matches, so callers can test for "nothing drawn" and must check
  // before dereferencing.
  std::optional<TRect> R;
  for (int32_t Y = Area.Top; Y < Area.Bottom; ++Y)
    for (int32_t X = Area.Left; X < Area.Right; ++X) {
      const TColor C = Canvas.Pixel(X, Y);
      // With Of left at clNone any pixel that is not white counts; otherwise only exact matches of
      // Of do.
      if (C == clWhite || (Of != clNone && C != Of))
        continue;
      // Right and Bottom are exclusive: a single pixel at (4, 7) yields the rectangle 4, 7, 5, 8.
      if (!R)
        R = Rect(X, Y, X + 1, Y + 1);
      R = Rect(std::min(R->Left, X), std::min(R->Top, Y), std::max(R->Right, X + 1), std::max(R->Bottom, Y + 1));
    }
  return R;
}

// A shown form with a marker holder at the top and a graph of 3000 samples below it, painted once.
struct Desk
{
  // Member order matters. Form comes first because Holder and G are created with it as their
  // owner, and S comes last, so it is destroyed before the form and the graph that shows it.
  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  TPMarkerHolder* Holder = TComponent::Create<TPMarkerHolder>(*Form);
  TCountingGraph* G = TComponent::Create<TCountingGraph>(*Form);
  TObjectPtr<TPLineYSeries> S = MakeSeries(3000);

  Desk()
  {
    Form->SetBounds(0, 0, 420, 300);
    Holder->SetParent(Form.get());
    G->SetBounds(0, 60, 400, 200);
    G->ScrollBarVertical().SetVisible(false);
    G->BorderInner().SetVisible(false);
    G->BorderOuter().SetVisible(false);
    G->SetParent(Form.get());
    G->AddSeries(S.get());
    Form->Show();
    G->Paint();
  }
  ~Desk() { Form->Hide(); }
  TPCustomMarker* Park()
  {
    // The form owns the marker, so the plain pointer stays usable while the Desk lives, unless a
    // test frees the marker itself.
    auto* M = TComponent::Create<TPCustomMarker>(*Form);
    M->SetParent(Holder);
    AddToHolder(Holder, M, true);
    return M;
  }
  // Screen coordinates, as Mouse expects. The result depends on where the marker is now, so a
  // marker on the graph needs a Paint first to be placed on its sample.
  static TPoint CentreOf(const TControl& C) { return C.ClientToScreen({C.Width() / 2, C.Height() / 2}); }
  // Drags M with the left button from its centre to Where (screen), in a few steps.
  static void Drag(TPCustomMarker& M, TPoint Where)
  {
    const TPoint From = CentreOf(M);
    Mouse->Press(From);
    // A first short move takes the cursor away from the press point before the timer handler runs;
    // the handler is what notices that the marker has begun to travel.
    Mouse->Move({From.X + 10, From.Y + 10}, {ssLeft});
    // Calling the handler directly replaces waiting for the timer, so the drag does not depend on
    // real time.
    M.DragTimer().Timer();
    Mouse->Move(Where, {ssLeft});
    Mouse->Release(Where);
  }
};

TEST(MarkerHolder, SlotsFollowTheOrderOfParking)
{
  Desk D;
  struct Case
  {
    int32_t Index, Left;
  };
  TPCustomMarker* M = D.Park();
  // Slots are 25 pixels apart and start at 5: index 2 gives 5 + 2 * 25 = 55. The top edge is 10 in
  // each slot.
  for (const Case& K : {Case{0, 5}, Case{1, 30}, Case{2, 55}}) {
    M->SetHolderIndex(K.Index);
    PlaceInHolder(D.Holder, M);
    EXPECT_EQ(Point(M->Left(), M->Top()), Point(K.Left, 10)) << K.Index;
  }
  // The loop left M with index 2; its place in the list is 0, and the positions checked below rely
  // on the two agreeing.
  M->SetHolderIndex(0);
  TPCustomMarker* N = D.Park();
  TPCustomMarker* O = D.Park();
  AddToHolder(D.Holder, N, true); // listed already: only placed
  EXPECT_EQ(D.Holder->Markers(), (std::vector<TPCustomMarker*>{M, N, O}));
  EXPECT_EQ(O->HolderIndex(), 2);
  EXPECT_EQ(O->Holder(), D.Holder);
  EXPECT_EQ(O->Left(), 55);
  EXPECT_EQ(HolderPrevMarker(D.Holder, O), N);
  EXPECT_EQ(HolderPrevMarker(D.Holder, M), nullptr);
  N->SetSelected(true);
  O->SetSelected(true);
  O->SetHighlighted(true);
  // Both N and O are selected here; the one that comes first in the list is returned.
  EXPECT_EQ(HolderSelectedMarker(D.Holder), N);
  HolderDeselectAll(D.Holder);
  HolderDehighlightAll(D.Holder);
  EXPECT_FALSE(N->Selected() || O->Selected() || O->Highlighted());
  // A freed marker leaves its slot empty; the next one parked takes a new slot.
  TObjectDeleter{}(N);
  // The hole is kept as a null entry, so O stays at index 2 and does not slide to the left. Code
  // that walks the list has to expect nulls, as the search for the previous marker does by
  // skipping to M.
  EXPECT_EQ(D.Holder->Markers(), (std::vector<TPCustomMarker*>{M, nullptr, O}));
  EXPECT_EQ(HolderPrevMarker(D.Holder, O), M);
  // The list has three entries including the hole, so the new index is 3 and not the free 1.
  EXPECT_EQ(D.Park()->HolderIndex(), 3);
  // Only a marker whose parent is the holder has a previous one there.
  O->SetParent(D.G);
  EXPECT_EQ(HolderPrevMarker(D.Holder, O), nullptr);
}

TEST(MarkerDrawing, TheCrossTakesTheColourOfItsStateAndLeavesTheCircleOpen)
{
  Desk D;
  TPCustomMarker* M = D.Park();
  M->ShapeCross().Pen().SetColor(clRed);
  M->SetSelectionColor(clBlue);
  M->SetHighlightColor(clLime);
  struct Case
  {
    bool Selected, Highlighted;
    TColor Want;
  };
  // The third case sets both flags and expects the highlight colour: highlighting wins over
  // selection, and selection over the pen's own colour.
  for (const Case& K : {Case{false, false, clRed}, Case{true, false, clBlue}, Case{true, true, clLime}}) {
    M->SetSelected(K.Selected);
    M->SetHighlighted(K.Highlighted);
    M->Paint();
    TCanvas& C = M->Canvas();
    // One point near the outer end of each arm: column 10 for the top and bottom arms, row 10 for
    // the left and right ones.
    for (const TPoint P : {Point(10, 2), Point(10, 17), Point(2, 10), Point(17, 10)})
      EXPECT_EQ(C.Pixel(P.X, P.Y), K.Want) << P.X << "," << P.Y;
    EXPECT_EQ(C.Pixel(3, 3), clWhite);
  }
  M->SetSelected(false);
  M->SetHighlighted(false);
  M->ShapeCross().SetCircle(true);
  // Wipes what the loop painted, so that the white pixels expected inside the circle cannot be
  // spoiled by an older cross.
  M->Canvas().Brush().SetColor(clWhite);
  M->Canvas().FillRect(Rect(0, 0, 20, 20));
  M->Paint();
  EXPECT_EQ(M->Canvas().Pixel(10, 2), clRed);   // the top line ...
  EXPECT_EQ(M->Canvas().Pixel(10, 5), clRed);   // ... reaches the circle
  EXPECT_EQ(M->Canvas().Pixel(10, 8), clWhite); // inside the circle: nothing
  EXPECT_EQ(M->Canvas().Pixel(10, 10), clWhite);
}

TEST(MarkerDrawing, TheCaptionStandsOnItsSideAndTheCrossLeavesItRoom)
{
  TObjectPtr<TPCustomMarker> M = TComponent::Create<TPCustomMarker>();
  M->PMarkerText().SetCaption("R2");
  M->ShapeCross().Pen().SetColor(clRed);
  const TPoint P = Point(100, 100);
  struct Case
  {
    TMarkerTextPosition Where;
    // The cell's top-left relative to P for a centred 20 x 20 marker with text TW x TH.
    int32_t (*X)(int32_t TW);
    int32_t (*Y)(int32_t TH);
  };
  // Offsets run from P, the marker's centre, hence the -10. With TW = 12, a centred caption starts
  // at (20 - 12) / 2 - 10 = -6 and spans 94 to 106 around P.X = 100. For centre, left and right
  // the cell's bottom edge lies on P.Y, so the text stands above the middle line: TH = 13 gives
  // -13 to 0.
  const Case Cases[] = {
      {mtpTop, [](int32_t TW) { return (20 - TW) / 2 - 10; }, [](int32_t) { return -10; }},
      {mtpBotton, [](int32_t TW) { return (20 - TW) / 2 - 10; }, [](int32_t TH) { return 20 - TH - 10; }},
      {mtpCenter, [](int32_t TW) { return (20 - TW) / 2 - 10; }, [](int32_t TH) { return 10 - TH - 10; }},
      {mtpLeft, [](int32_t) { return -10; }, [](int32_t TH) { return 10 - TH - 10; }},
      {mtpRight, [](int32_t TW) { return 20 - TW - 10; }, [](int32_t TH) { return 10 - TH - 10; }},
  };
  for (const Case& K : Cases) {
    // A new bitmap for each case keeps the ink of the previous caption out of the measured
    // rectangle.
    TBitmap Bitmap;
    Bitmap.SetSize(200, 200);
    TGraphCanvas Surface;
    Surface.UseG32Bitmap = false;
    Surface.SetCanvas(&Bitmap.Canvas());
    M->PMarkerText().SetMarkerTextPosition(K.Where);
    // The surface must be set before measuring, since without one the text width is 0, as the end
    // of this test shows.
    M->PMarkerText().SetOffScreen(&Surface);
    const int32_t TW = M->PMarkerText().TextWidth();
    const int32_t TH = M->PMarkerText().TextHeight();
    ASSERT_GT(TW, 0);
    ASSERT_GT(TH, 0);
    M->PMarkerText().DrawOn(P, true);
    const TRect Cell = Bounds(P.X + K.X(TW), P.Y + K.Y(TH), TW, TH);
    const std::optional<TRect> Text = Ink(Bitmap.Canvas(), Rect(0, 0, 200, 200));
    ASSERT_TRUE(Text) << K.Where;
    EXPECT_GE(Text->Left, Cell.Left) << K.Where;
    EXPECT_GE(Text->Top, Cell.Top) << K.Where;
    EXPECT_LE(Text->Right, Cell.Right) << K.Where;
    EXPECT_LE(Text->Bottom, Cell.Bottom) << K.Where;
    // The caption may start a few pixels inside its cell, but not further, so a text shifted to
    // the right is caught too.
    EXPECT_LE(Text->Left - Cell.Left, 3) << K.Where;
    // The whole marker: the cross keeps off the caption's side.
    M->DrawOn(Surface, P, true);
    const TRect Box = Bounds(P.X - 10, P.Y - 10, 20, 20);
    TCanvas& C = Bitmap.Canvas();
    // Each line compares two truths: the arm is red exactly when the caption is not on that side.
    // The box runs from 90 to 110, so the probes sit at 91 and 108. For mtpCenter all four arms
    // must be there.
    EXPECT_EQ(C.Pixel(P.X, Box.Top + 1) == clRed, K.Where != mtpTop) << K.Where;
    EXPECT_EQ(C.Pixel(P.X, Box.Bottom - 2) == clRed, K.Where != mtpBotton) << K.Where;
    EXPECT_EQ(C.Pixel(Box.Left + 1, P.Y) == clRed, K.Where != mtpLeft) << K.Where;
    EXPECT_EQ(C.Pixel(Box.Right - 2, P.Y) == clRed, K.Where != mtpRight) << K.Where;
  }
  // Surface was local to the loop body, so the text must not keep pointing at it.
  M->PMarkerText().SetOffScreen(nullptr);
  EXPECT_EQ(M->PMarkerText().TextWidth(), 0);
}

TEST(MarkerMouse, HowAMarkerMovesDecidesWhatAPressDoes)
{
  struct Case
  {
    TMoveable Moveable;
    bool DoubleFirst;
    bool Selects;
  };
  // A single press acts only for mmOnClick and a double click, among the cases here, only for
  // mmOnDblClick; mmNone ignores both.
  for (const Case& K : {Case{mmNone, false, false}, Case{mmNone, true, false}, Case{mmOnClick, false, true},
                        Case{mmOnDblClick, false, false}, Case{mmOnDblClick, true, true}}) {
    Desk D;
    TPCustomMarker* M = D.Park();
    M->SetMoveable(K.Moveable);
    const TPoint At = Desk::CentreOf(*M);
    if (K.DoubleFirst) {
      // A double click is preceded by a full press and release. For mmOnDblClick that first press
      // must not select anything, which the fourth case checks on its own.
      Mouse->Press(At);
      Mouse->Release(At);
      Mouse->DoubleClick(At);
    } else
      Mouse->Press(At);
    EXPECT_EQ(M->Selected(), K.Selects) << K.Moveable << K.DoubleFirst;
    // Selection, drag source, Dragging and the running timer go together: a press that selects
    // also starts a drag.
    EXPECT_EQ(Mouse->DragSource() == M, K.Selects) << K.Moveable << K.DoubleFirst;
    EXPECT_EQ(M->Dragging, K.Selects);
    EXPECT_EQ(M->DragTimer().Enabled(), K.Selects);
    Mouse->Release(At);
    EXPECT_FALSE(M->Dragging);
    EXPECT_FALSE(M->DragTimer().Enabled());
    // The mouse never moved, so the release ends the drag without changing the parent.
    EXPECT_EQ(M->Parent(), D.Holder);
  }
  TObjectPtr<TPCustomMarker> M = TComponent::Create<TPCustomMarker>();
  EXPECT_TRUE(M->DetachOnDblClick());
  M->SetMoveable(mmOnDblClick);
  // With mmOnDblClick the double click already means "move", so detaching reads as off, and
  // setting it to true afterwards does not change that.
  EXPECT_FALSE(M->DetachOnDblClick());
  M->SetDetachOnDblClick(true);
  EXPECT_FALSE(M->DetachOnDblClick());
}

TEST(MarkerMouse, APressSelectsAndHighlightsThePreviousMarker)
{
  Desk D;
  TPCustomMarker* A = TComponent::Create<TPCustomMarker>(*D.Form);
  TPCustomMarker* B = TComponent::Create<TPCustomMarker>(*D.Form);
  for (TPCustomMarker* M : {A, B})
    M->SetParent(D.G);
  D.G->AttachMarkerBySeriesIndex(A, D.S.get(), 100);
  D.G->AttachMarkerBySeriesIndex(B, D.S.get(), 300);
  D.G->Paint();
  // Gives the press on B an earlier selection to take away: A loses Selected and gains Highlighted
  // instead.
  A->SetSelected(true);
  B->SetHighlightPrevMarker(true);
  int Selections = 0;
  B->OnSelected = [&](TObject* Sender) {
    EXPECT_EQ(Sender, B);
    ++Selections;
  };
  const int Before = D.G->Repaints;
  Mouse->Press(Desk::CentreOf(*B), mbRight);
  Mouse->Release(Desk::CentreOf(*B), mbRight);
  EXPECT_TRUE(B->Selected());
  EXPECT_FALSE(A->Selected());
  EXPECT_TRUE(A->Highlighted());
  EXPECT_EQ(Selections, 1);
  EXPECT_EQ(Mouse->DragSource(), nullptr); // the right button starts no drag
  EXPECT_GT(D.G->Repaints, Before);        // the graph draws its markers
}

TEST(MarkerDragging, FromTheHolderOntoTheGraphItSitsOnTheNearestSample)
{
  Desk D;
  TPCustomMarker* M = D.Park();
  const TPoint Drop = D.G->ClientToScreen({150, 100});
  const TPoint From = Desk::CentreOf(*M);
  Mouse->Press(From);
  Mouse->Move({From.X + 10, From.Y}, {ssLeft});
  M->DragTimer().Timer(); // the cursor left the press point: the marker hides while it travels
  EXPECT_FALSE(M->Visible());
  // Taken before the cursor reaches the graph. The point shares column 150 with the drop but lies
  // 80 pixels above it, so only the vertical line of the drag cross can change it.
  const TColor Paper = D.G->Canvas().Pixel(150, 20);
  Mouse->Move(Drop, {ssLeft});
  EXPECT_EQ(Mouse->DragTarget(), D.G);
  EXPECT_NE(D.G->Canvas().Pixel(150, 20), Paper); // the drag cross over the graph
  Mouse->Release(Drop);
  EXPECT_EQ(D.G->Canvas().Pixel(150, 20), Paper); // and gone with the drop
  ASSERT_EQ(M->Parent(), D.G);
  EXPECT_TRUE(M->Visible());
  EXPECT_TRUE(M->Selected());
  EXPECT_EQ(D.G->Markers(), (std::vector<TPCustomMarker*>{M}));
  const TPLogicalRow& Row = D.G->LogicalRows().at(0);
  EXPECT_TRUE(M->ConnectionInfo().Connected);
  EXPECT_EQ(M->ConnectionInfo().Series, D.S.get());
  // The drop's x is first made relative to the row's zone, then turned into a sample offset, and
  // StartRange shifts that from the visible part to the whole series.
  EXPECT_EQ(M->ConnectionInfo().LocationIndex,
            D.G->Structure().RoundPxlToRealX(150 - Row.ZoneRect.Left, D.S.get()) + Row.StartRange);
  EXPECT_EQ(M->HolderIndex(), 0); // keeps its slot for the way back
  // Painted, the graph centres the marker on its sample and draws the cross there.
  M->ShapeCross().Pen().SetColor(clRed);
  // The dropped marker is selected, so the selection colour is the one drawn; setting only the pen
  // would not make the cross red.
  M->SetSelectionColor(clRed);
  D.G->Paint();
  const TPoint Sample = D.G->GetMarkerPosition(D.G->Canvas(), *M);
  EXPECT_EQ(Point(M->Left() + 10, M->Top() + 10), Sample);
  EXPECT_EQ(Sample.X, 150);
  // 7 pixels from the centre is still on an arm, as the marker reaches 10 pixels each way.
  EXPECT_EQ(D.G->Canvas().Pixel(Sample.X, Sample.Y - 7), clRed);
  EXPECT_EQ(D.G->Canvas().Pixel(Sample.X - 7, Sample.Y), clRed);
}

TEST(MarkerDragging, FromTheGraphOntoTheHolderItIsParkedInItsSlot)
{
  Desk D;
  // Fills slot 0, so M gets slot 1 and its expected Left is 5 + 25 = 30.
  D.Park();
  TPCustomMarker* M = D.Park();
  Desk::Drag(*M, D.G->ClientToScreen({150, 100}));
  ASSERT_EQ(M->Parent(), D.G);
  // Puts the marker on its sample, so that the next drag presses at the place where it really is.
  D.G->Paint();
  Desk::Drag(*M, D.Holder->ClientToScreen({150, 20}));
  EXPECT_EQ(M->Parent(), D.Holder);
  // The drop was at x = 150 in the holder, yet the marker lands at its slot: the stored index
  // decides, not the cursor.
  EXPECT_EQ(Point(M->Left(), M->Top()), Point(30, 10));
  EXPECT_FALSE(M->ConnectionInfo().Connected);
  EXPECT_EQ(M->ConnectionInfo().Series, nullptr);
  EXPECT_TRUE(D.G->Markers().empty());
  EXPECT_TRUE(M->Visible());
  // Dropped where nothing takes it, it stays where it was.
  Desk::Drag(*M, D.Form->ClientToScreen({410, 290}));
  EXPECT_EQ(M->Parent(), D.Holder);
  EXPECT_TRUE(M->Visible());
}

TEST(MarkerDragging, MovedToAnotherGraphItLeavesTheFirst)
{
  Desk D;
  // This graph has no series, so the drop must be accepted even with no sample to sit on.
  auto* Other = TComponent::Create<TPGraph>(*D.Form);
  Other->SetBounds(0, 260, 400, 40);
  Other->ScrollBarVertical().SetVisible(false);
  Other->ScrollBarHorizontal().SetVisible(false);
  Other->SetParent(D.Form.get());
  Other->Paint();
  TPCustomMarker* M = D.Park();
  Desk::Drag(*M, D.G->ClientToScreen({150, 100}));
  Desk::Drag(*M, Other->ClientToScreen({50, 20}));
  EXPECT_EQ(M->Parent(), Other);
  EXPECT_TRUE(D.G->Markers().empty());
  EXPECT_EQ(Other->Markers(), (std::vector<TPCustomMarker*>{M}));
}

TEST(MarkerDoubleClick, AnAttachedMarkerGoesBackToItsHolder)
{
  for (const bool Detach : {true, false}) {
    Desk D;
    D.Park();
    TPCustomMarker* M = D.Park();
    M->ShapeCross().Pen().SetColor(clRed);
    Desk::Drag(*M, D.G->ClientToScreen({150, 100}));
    D.G->Paint();
    // Remembered now, because Left and Top refer to the holder once the marker has gone back.
    const TRect OnGraph = Bounds(M->Left(), M->Top(), 20, 20);
    M->SetDetachOnDblClick(Detach);
    const TPoint At = Desk::CentreOf(*M);
    Mouse->Press(At);
    Mouse->Release(At);
    Mouse->DoubleClick(At);
    Mouse->Release(At);
    // With DetachOnDblClick off the same clicks leave parent, connection and list untouched.
    EXPECT_EQ(M->Parent() == D.Holder, Detach);
    EXPECT_EQ(M->ConnectionInfo().Connected, !Detach);
    EXPECT_EQ(D.G->Markers().empty(), Detach);
    EXPECT_TRUE(M->Visible());
    if (!Detach)
      continue;
    // -1 stands for no sample, since 0 would be a valid index.
    EXPECT_EQ(M->ConnectionInfo().LocationIndex, -1);
    EXPECT_EQ(Point(M->Left(), M->Top()), Point(30, 10));
    // The graph no longer draws it.
    D.G->Paint();
    EXPECT_FALSE(Ink(D.G->Canvas(), OnGraph, clRed));
  }
}

TEST(MarkerOnGraph, ItFollowsTheGraphsScrolling)
{
  Desk D;
  TPCustomMarker* M = TComponent::Create<TPCustomMarker>(*D.Form);
  M->SetParent(D.G);
  D.G->AttachMarkerBySeriesIndex(M, D.S.get(), 500);
  D.G->Paint();
  TPScrollBar& Bar = D.G->ScrollBarHorizontal();
  ASSERT_TRUE(Bar.Visible());
  // Leaves room for the whole step of 60, so the position cannot be cut short at the end of the
  // range.
  ASSERT_GT(Bar.Range(), Bar.Window() + 60);
  const TPoint Before = Point(M->Left(), M->Top());
  Bar.SetPosition(Bar.Position() + 60);
  D.G->Paint();
  // One scroll unit is one pixel here, and a higher position moves the content to the left; the
  // height is unchanged because the sample is the same.
  EXPECT_EQ(Point(M->Left(), M->Top()), Point(Before.X - 60, Before.Y));
  EXPECT_EQ(Point(M->Left() + 10, M->Top() + 10), D.G->GetMarkerPosition(D.G->Canvas(), *M));
}

TEST(MarkerOnGraph, ASeriesThatGoesTakesItsMarkersConnectionWithIt)
{
  Desk D;
  TPCustomMarker* M = TComponent::Create<TPCustomMarker>(*D.Form);
  M->SetParent(D.G);
  D.G->AttachMarkerBySeriesIndex(M, D.S.get(), 10);
  // Frees the series while the graph still shows it; the marker must drop its pointer rather than
  // keep a dangling one.
  D.S.reset();
  EXPECT_FALSE(M->ConnectionInfo().Connected);
  EXPECT_EQ(M->ConnectionInfo().Series, nullptr);
  // No expectation follows: the graph only has to get through painting with a marker that has lost
  // its series.
  D.G->Paint();
}

// A form built like a streamed one: a panel, a holder, a graph and three markers.
class TMarkerForm : public TForm
{
  ORVAN_CLASS(TMarkerForm, TForm)
  using TForm::TForm;
  TPanel* Panel = nullptr;
  TPMarkerHolder* Holder = nullptr;
  TPGraph* Graph = nullptr;
  TPCustomMarker* Parked = nullptr;
  TPCustomMarker* Loose = nullptr;
  TPCustomMarker* Misplaced = nullptr;

protected:
  void CreateComponents() override
  {
    Panel = TComponent::Create<TPanel>(*this);
    Panel->SetParent(this);
    // Created before the graph, which makes it the container that the misplaced marker ends up in.
    Holder = TComponent::Create<TPMarkerHolder>(*this);
    Holder->SetParent(this);
    Graph = TComponent::Create<TPGraph>(*this);
    Graph->SetBounds(0, 50, 300, 150);
    Graph->SetParent(this);
    Parked = TComponent::Create<TPCustomMarker>(*this);
    // Only parents are set here, with no AddToHolder or attach call, so the slots and positions
    // the test finds come from loading.
    Parked->SetParent(Holder);
    Loose = TComponent::Create<TPCustomMarker>(*this);
    Loose->SetParent(Graph);
    Misplaced = TComponent::Create<TPCustomMarker>(*this);
    // A panel is neither a holder nor a graph, so this marker has to be moved elsewhere.
    Misplaced->SetParent(Panel);
  }
};

TEST(MarkerLoading, StreamedMarkersAreParkedOrDroppedAndFindTheirContainer)
{
  TObjectPtr<TMarkerForm> F = CreateForm<TMarkerForm>(nullptr);
  EXPECT_EQ(F->Parked->HolderIndex(), 0);
  EXPECT_EQ(Point(F->Parked->Left(), F->Parked->Top()), Point(5, 10));
  EXPECT_EQ(F->Misplaced->Parent(), F->Holder); // the first holder or graph of the form
  // Parked took slot 0, so the marker moved in from the panel comes next.
  EXPECT_EQ(F->Misplaced->HolderIndex(), 1);
  EXPECT_EQ(F->Graph->Markers(), (std::vector<TPCustomMarker*>{F->Loose}));
  EXPECT_TRUE(F->Loose->Selected());
  EXPECT_FALSE(F->Loose->ConnectionInfo().Connected); // nothing to attach to: at the graph's home place
  const TRect Area = F->Graph->DrawingArea();
  EXPECT_EQ(Point(F->Loose->Left(), F->Loose->Top()), Point(Area.Left + 10, Area.Top + 10));
  // Setting the parent to null is ignored for a marker that sits in a container.
  F->Parked->SetParent(nullptr); // no container taken away
  EXPECT_EQ(F->Parked->Parent(), F->Holder);
  // Created without an owner, so there is no form in which to look for a container.
  TObjectPtr<TPCustomMarker> Orphan = TComponent::Create<TPCustomMarker>();
  Orphan->SetParent(F->Panel); // no form: no parent
  EXPECT_EQ(Orphan->Parent(), nullptr);
  // A freed holder is forgotten by its markers.
  TObjectDeleter{}(F->Holder);
  EXPECT_EQ(F->Parked->Holder(), nullptr);
  // With no holder to return to, the call must simply come back; getting past it is the check.
  F->Parked->ReturnToHolder();
}
} // namespace
