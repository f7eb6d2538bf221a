// The board core beyond the mapping tables: re-entry of the pixel units per board, dropped subdivisions, the curve
// list, the graph panel's release and drag handles, rows of wrapping curves, centring, scrolling and the extent in
// centimetres.

#include "BoardFixtures.h"

#include "../VCurve.h"

#include "controls/Forms.h"
#include "controls/StdCtrls.h"
#include "graphics/Graphic.h"

using namespace boardfixtures;

namespace {

// A board whose scrolling hook can be called directly.
class TScrollBoard : public TTestBoard
{
  ORVAN_COMPONENT_CLASS(TScrollBoard, TTestBoard)
  using TTestBoard::TTestBoard;
  using TVCustomBoard::ScrollWindowBy;
};

// A control standing for a caliper: it follows the board's scrolling when Follows is set.
class TCaliperChild : public TControl, public IBoardCalibre
{
  ORVAN_COMPONENT_CLASS(TCaliperChild, TControl)
  using TControl::TControl;
  bool Follows = true;
  bool FollowsBoardScroll() override { return Follows; }
  void PassToHolder() override {}
};

// A shown form holding a 200 x 150 graph panel with a 150 x 100 board at (25, 25).
struct TShownBoard
{
  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  TTestGraph* Graph = nullptr;
  TScrollBoard* Board = nullptr;
  TShownBoard()
  {
    Form->SetClientWidth(300);
    Form->SetClientHeight(250);
    Graph = TComponent::Create<TTestGraph>(*Form);
    Graph->SetBounds(0, 0, 200, 150);
    Graph->SetParent(Form.get());
    Board = TComponent::Create<TScrollBoard>(*Form);
    Board->SetBounds(25, 25, 150, 100);
    Graph->Attach(Board);
    Form->Show();
  }
};

TVCurve* MakeCurve(TComponent& Owner, std::initializer_list<long double> Ys, TClipStyle Style = csNone)
{
  auto* C = TComponent::Create<TVCurve>(Owner);
  C->SetClipStyle(Style);
  long double X = 0;
  for (long double Y : Ys)
    C->AddPoint(X++, Y, false);
  return C;
}

// One board's units were skipped while another board was computing its own (one guard for every board).
TEST(BoardScale, EachBoardComputesItsUnitsWhileAnotherComputes)
{
  TBoardSetup A;
  TBoardSetup B;
  TBitmap Sheet;
  Sheet.SetPixelsPerInch(300, 300);
  Sheet.SetSize(4, 4);
  TGraphBoard& GA = *A.Board->GB();
  GA.Grid()->X()->Minor()->SetSubDivisions(0);
  GA.Notches()->Minor()->SetSubDivisionsX(4);
  TNotchesMajor& Notches = *GA.Notches()->Minor();
  auto Previous = Notches.OnChanged;
  // A's failing axis drops its notch subdivisions; the report of that change lays out board B at 300 dpi.
  Notches.OnChanged = [&](TObject* Sender) {
    B.Board->SetPxlPerSm(Sheet.Canvas().Handle(), 1, 1);
    if (Previous)
      Previous(Sender);
  };
  const TScreenDpi Dpi(10);
  A.Board->SetPxlPerSm(nullptr, 1, 1);
  Notches.OnChanged = Previous;
  EXPECT_EQ(GA.Notches()->Minor()->SubDivisionsX(), 0);
  EXPECT_EQ(B.Board->PxlPerUnitX(), 118);
  EXPECT_EQ(B.Board->PxlPerUnitY(), 118);
}

// With the grid's subdivisions already 0, a failing axis left the notch subdivisions in place.
TEST(BoardScale, AFailingAxisDropsTheNotchSubdivisionsAlsoWithoutGridSubdivisions)
{
  TBoardSetup S;
  TGraphBoard& GB = *S.Board->GB();
  GB.Grid()->X()->Minor()->SetSubDivisions(0);
  GB.Grid()->Y()->Minor()->SetSubDivisions(0);
  GB.Notches()->Minor()->SetSubDivisionsX(4);
  GB.Notches()->Minor()->SetSubDivisionsY(5);
  const int32_t Unit = S.Board->PxlPerUnitX();
  const TScreenDpi Dpi(10); // below 5 pixels per centimetre no millimetre step has a pixel
  S.Board->SetPxlPerSm(nullptr, 1, 1);
  EXPECT_EQ(GB.Notches()->Minor()->SubDivisionsX(), 0);
  EXPECT_EQ(GB.Notches()->Minor()->SubDivisionsY(), 0);
  EXPECT_EQ(S.Board->PxlPerUnitX(), Unit) << "a unit of no pixels keeps the old one";
  EXPECT_EQ(S.Board->NotchesPxlPerDivUX(), 1);
}

// A listed component that was no curve stayed listed after it was freed.
TEST(BoardCurves, AnyListedComponentThatIsFreedLeavesTheList)
{
  TBoardSetup S;
  auto* Other = TComponent::Create<TComponent>(*S.Root);
  Other->SetName("Other");
  TObjectPtr<TComponent> Loose = TComponent::Create<TComponent>();
  TVCurve* C = MakeCurve(*S.Root, {1, 2});
  C->SetName("Lead");
  S.Board->Add(Other);
  S.Board->Add(Loose.get());
  S.Board->Add(C);
  ASSERT_EQ(S.Board->Curves().Count(), 3);
  delete Other;
  Loose.reset();
  ASSERT_EQ(S.Board->Curves().Count(), 1);
  EXPECT_EQ(S.Board->GetVCurve(0), C);
  EXPECT_EQ(S.Board->GetVCurve(1), nullptr);
  EXPECT_TRUE(S.Board->CurveChanged());
}

// A panel frees itself with its board only when it says it may.
TEST(BoardGraph, ABarePanelOutlivesItsBoard)
{
  TBoardSetup S;
  EXPECT_FALSE(S.Graph->CanDestroyMe());
  delete S.Board;
  Application->ProcessMessages();
  ASSERT_EQ(S.Root->ComponentCount(), 1);
  EXPECT_EQ(S.Graph->Board, nullptr);
}

TEST(BoardGraph, DragHandlesGiveTheCornerOrTheCaptionHitCodes)
{
  TShownBoard S;
  S.Graph->SetDraggingAbility(true);
  S.Graph->MouseDown(mbLeft, {ssLeft}, 100, 70);
  const int32_t Side = S.Graph->Canvas().TextHeight("A");
  struct TCase
  {
    int32_t X, Y, Code;
  };
  const TCase Cases[] = {{0, 0, 13},     {Side - 1, Side - 1, 13}, {199, 0, 14}, {0, 149, 16},
                         {199, 149, 17}, {Side, Side, 2},          {100, 70, 2}, {200 - Side - 1, 0, 2}};
  for (const TCase& C : Cases)
    EXPECT_EQ(S.Graph->DragHitCode(C.X, C.Y), C.Code) << C.X << "," << C.Y;
  // A press in the middle moves the panel; one on the bottom-right corner sizes it.
  S.Graph->MouseMove({ssLeft}, 110, 75);
  S.Graph->MouseUp(mbLeft, {}, 110, 75);
  EXPECT_EQ(Bounds(S.Graph->Left(), S.Graph->Top(), S.Graph->Width(), S.Graph->Height()), Bounds(10, 5, 200, 150));
  S.Graph->MouseDown(mbLeft, {ssLeft}, 198, 148);
  S.Graph->MouseMove({ssLeft}, 208, 158);
  S.Graph->MouseUp(mbLeft, {}, 208, 158);
  EXPECT_EQ(Bounds(S.Graph->Left(), S.Graph->Top(), S.Graph->Width(), S.Graph->Height()), Bounds(10, 5, 210, 160));
}

// The row of a wrapping curve counts from the row around its clip offset, one row per clip range of pixels.
TEST(BoardMapping, RowsOfWrappingCurves)
{
  TBoardSetup S;
  TTestBoard& B = *S.Board;
  TVCurve* Rolled = MakeCurve(*S.Root, {0, 1}, csClip);
  Rolled->SetClipRange(10); // 38 pixels
  Rolled->SetClipOffset(0);
  const int32_t Zero = B.RealToPosY(0);
  struct TCase
  {
    int32_t YY, Row;
  };
  const TCase Cases[] = {{Zero - 19, 0}, {Zero + 18, 0}, {Zero + 19, 1}, {Zero + 56, 1}, {Zero + 57, 2}, {-1000, 0}};
  for (const TCase& C : Cases) {
    EXPECT_EQ(B.CurveRowAt(Rolled, C.YY), C.Row) << C.YY;
    long double X = 0, Y = 1;
    B.CurvePosToReal(Rolled, 40, C.YY, X, Y);
    EXPECT_NEAR(static_cast<double>(X), static_cast<double>(C.Row * B.GetCurveRolledRangeX(Rolled) + B.PosToRealX(40)),
                1e-9)
        << C.YY;
    EXPECT_EQ(Y, 0);
  }
  // An offset curve has rows but maps positions plainly; other curves have one row.
  TVCurve* Offset = MakeCurve(*S.Root, {0, 1}, csOffset);
  Offset->SetClipRange(10);
  EXPECT_EQ(B.CurveRowAt(Offset, Zero + 57), 2);
  TVCurve* Plain = MakeCurve(*S.Root, {0, 1});
  EXPECT_EQ(B.CurveRowAt(Plain, Zero + 57), 0);
  for (TVCurve* C : {Offset, Plain}) {
    long double X = 0, Y = 0;
    B.CurvePosToReal(C, 40, Zero + 57, X, Y);
    EXPECT_EQ(X, B.PosToRealX(40));
    EXPECT_EQ(Y, B.PosToRealY(Zero + 57));
  }
  Rolled->SetClipRange(0.01L); // less than a pixel: one row
  EXPECT_EQ(B.CurveRowAt(Rolled, Zero + 57), 0);
}

TEST(BoardCentring, CurvesAreCentredByTheirExtremesOrAroundTheAxis)
{
  TBoardSetup S;
  TTestBoard& B = *S.Board;
  TAxisReference& AY = *B.GB()->Structure()->Y()->AxisReference();
  TVCurve* Plain = MakeCurve(*S.Root, {2, 8, 5});
  TVCurve* Offset = MakeCurve(*S.Root, {-4, 0, 2}, csOffset);
  B.Add(Plain);
  B.Add(Offset);

  B.CurvesCentralizeY(TCentralize::clNone);
  EXPECT_EQ(Plain->ClipOffset(), 0);

  AY.SetPercent(30);
  B.CurvesCentralizeY(TCentralize::clOffset);
  EXPECT_EQ(AY.Percent(), 50);
  EXPECT_EQ(Plain->ClipOffset(), 0) << "only offset curves";
  EXPECT_EQ(Offset->ClipOffset(), 1) << "-(bottom + top) / 2";

  AY.SetPercent(30);
  B.SetUseCenterY(true);
  B.CurvesCentralizeY(TCentralize::clAll);
  // The centre value is taken before the axis goes to 50 %: the real height of the area times (0.5 - 0.3).
  const long double Centre = B.PxlToRealY(B.BoardRect.Bottom - B.BoardRect.Top) * 0.2L;
  EXPECT_NEAR(static_cast<double>(Plain->ClipOffset()), static_cast<double>(Centre - 5), 1e-9);
  EXPECT_NEAR(static_cast<double>(Offset->ClipOffset()), static_cast<double>(Centre + 1), 1e-9);
  EXPECT_EQ(AY.Percent(), 50);
}

TEST(BoardScroll, ScrollingShiftsTheAxesAndTheCalipersThatFollow)
{
  TShownBoard S;
  TScrollBoard& B = *S.Board;
  TAxisReference& AX = *B.GB()->Structure()->X()->AxisReference();
  TAxisReference& AY = *B.GB()->Structure()->Y()->AxisReference();
  auto* Follows = TComponent::Create<TCaliperChild>(*S.Form);
  Follows->SetBounds(10, 10, 5, 5);
  Follows->SetParent(&B);
  auto* Stays = TComponent::Create<TCaliperChild>(*S.Form);
  Stays->Follows = false;
  Stays->SetBounds(30, 10, 5, 5);
  Stays->SetParent(&B);
  auto* Label = TComponent::Create<TLabel>(*S.Form);
  Label->SetBounds(50, 10, 5, 5);
  Label->SetParent(&B);
  B.SetScrollControl(true);
  B.SetStructureChanged(false);
  const int32_t X0 = AX.Locate();
  const int32_t Y0 = AY.Locate();

  B.ScrollWindowBy(sbHorizontal, 7);
  EXPECT_EQ(AX.Locate(), X0 + 7);
  EXPECT_FALSE(B.StructureChanged()) << "scrolling is no change of structure";
  EXPECT_EQ(Follows->Left(), 17);
  EXPECT_EQ(Stays->Left(), 30);
  EXPECT_EQ(Label->Left(), 50);
  B.ScrollWindowBy(sbVertical, 4);
  EXPECT_EQ(AY.Locate(), Y0 - 4);
  EXPECT_EQ(Follows->Top(), 14);
  B.SetScrollControl(false);
  B.ScrollWindowBy(sbHorizontal, -7);
  EXPECT_EQ(AX.Locate(), X0);
  EXPECT_EQ(Follows->Left(), 17) << "without ScrollControl no caliper moves";
  B.ScrollWindowBy(sbHorizontal, 0);
  EXPECT_EQ(AX.Locate(), X0);
}

TEST(BoardScroll, ScrollStateSetsTheRangesBeforeThePositions)
{
  TShownBoard S;
  const TScrollState State{30, 40, 500, 600};
  S.Board->SetScrollState(State);
  EXPECT_EQ(S.Board->GetScrollState(), State);
  S.Board->SetScrollState({});
  EXPECT_EQ(S.Board->GetScrollState(), TScrollState{});
}

TEST(BoardMapping, SelfExtentInCentimetres)
{
  TBoardSetup S;
  TTestBoard& B = *S.Board;
  long double W = 0, H = 0;
  B.GetSelfSmExtent(true, 10, 20, W, H);
  EXPECT_EQ(W, 15);
  EXPECT_EQ(H, 5);
  B.SetBorderWidth(2); // the drawing area loses two pixels on each side
  B.GetSelfSmExtent(true, 10, 20, W, H);
  EXPECT_EQ(W, 15);
  B.GetSelfSmExtent(false, 10, 20, W, H);
  EXPECT_EQ(W, 14.6L);
  EXPECT_EQ(H, 4.8L);
  B.SetFrameStyle(fsSingle); // the frame's pixel counts
  B.GetSelfSmExtent(false, 10, 20, W, H);
  EXPECT_EQ(W, 14.7L);
  EXPECT_EQ(H, 4.85L);
  B.GetSelfSmExtent(false, 0, 20, W, H);
  EXPECT_EQ(W, 0);
  EXPECT_EQ(H, 0);
}

} // namespace
