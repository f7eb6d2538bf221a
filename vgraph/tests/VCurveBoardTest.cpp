/*
 * Checks how a TVCurve talks to the boards that show it and to the calipers attached to it, with
 * no real drawing: a fake board logs what it is asked to do. A test builds a scene, calls the
 * curve and compares the logs of requests, records, segments or redrawn ranges with exact values.
 * These logs keep growing until cleared, so later expectations in a test depend on the calls
 * before them. Samples are counted from 0 but a caliper's index from 1, with 0 for a caliper that
 * is on no point.
 */
#include "VCurve.h"

#include "CurveFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace curvefixtures;

namespace {

using Strings = std::vector<std::string>;

// Root owns the host, the boards and the curve, so tests hold plain pointers. The order of the
// members matters: their initialisers run from top to bottom, and MakeBoard needs Root and Host to
// exist already.
struct TScene
{
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  TPanel* Host = TComponent::Create<TPanel>(*Root);
  TFakeBoard* Board = MakeBoard();
  TVCurve* Curve = TComponent::Create<TVCurve>(*Root);

  // Gives a further board the same owner and host, but no curve: a test that wants the board told
  // about a curve calls AddCurve itself.
  TFakeBoard* MakeBoard()
  {
    auto* B = TComponent::Create<TFakeBoard>(*Root);
    B->SetParent(Host);
    return B;
  }
  // A curve of N points: X series 0, 1, 2 ... and Y samples Y(i).
  void FillY(int32_t N, const std::function<int16_t(int32_t)>& Y)
  {
    // In this mode only Y holds samples and X is computed from its first value and unit value, so
    // no X values are added.
    Curve->SetPointsMode(pmValuesY);
    Curve->SetDataTypeY(btSmallInt);
    for (int32_t I = 0; I < N; ++I)
      Curve->YValues()->AddSmallInt(Y(I));
  }
};

// A null target reaches both boards, a named one only itself. Locking and hiding each silence the
// curve in their own way, so the test goes through them one after the other.
TEST(TVCurveBoardTest, PaintRequestsGoToEveryBoardOrTheOneNamed)
{
  TScene S;
  TFakeBoard* Second = S.MakeBoard();
  S.Board->AddCurve(S.Curve);
  Second->AddCurve(S.Curve);
  S.Curve->Paint(nullptr, 3);
  EXPECT_EQ(S.Board->Requests, Strings{"Draw"});
  EXPECT_EQ(Second->Requests, Strings{"Draw"});
  EXPECT_EQ(S.Board->Records[0].Index, 3);
  EXPECT_EQ(S.Board->Records[0].Curve, S.Curve);
  S.Curve->RePaint(Second, 5);
  EXPECT_EQ(Second->Requests, (Strings{"Draw", "PaintAll"}));
  EXPECT_EQ(S.Board->Requests.size(), 1u);

  S.Curve->PaintOnBoard(S.Host, 0); // not a board
  S.Curve->PaintOnBoard(S.Board, 0);
  EXPECT_EQ(S.Board->Requests.size(), 2u);

  S.Board->Requests.clear();
  S.Curve->LockPaint();
  S.Curve->Paint(nullptr, 0);
  S.Curve->SetVisible(false); // locked: the boards are not told
  EXPECT_TRUE(S.Board->Requests.empty());
  // The lock ends here without a paint request. From now on only invisibility keeps the curve
  // quiet, which is what the next RePaint checks.
  S.Curve->UnLockRePaint(false, 0);
  S.Curve->RePaint(nullptr, 0); // invisible: nothing
  EXPECT_TRUE(S.Board->Requests.empty());
  S.Curve->SetVisible(true);
  EXPECT_EQ(S.Board->Requests, Strings{"Visible"});
  S.Curve->SetValuesChanged(true);
  EXPECT_EQ(S.Board->Requests, (Strings{"Visible", "Changed"}));

  TCurveMsg Drop{VCM_DeleteCurve, 0, S.Curve, 0};
  S.Board->brdDeleteCurve(Drop); // the board leaves the curve
  S.Curve->Paint(nullptr, 0);
  EXPECT_EQ(S.Board->Requests, (Strings{"Visible", "Changed", "Delete"}));
}

// Follows one adding session: the first point and a point added with the jump flag give JumpTo, an
// ordinary one gives AddPoint, and EndAdd closes with PaintAll.
TEST(TVCurveBoardTest, AddingPointsTellsTheBoards)
{
  TScene S;
  S.Curve->SetPointsMode(pmValuesY);
  S.Board->AddCurve(S.Curve);
  S.Curve->BeginAdd();
  EXPECT_TRUE(S.Curve->OnAddPoint());
  S.Curve->AddYPoint(5); // the first point jumps
  S.Curve->AddYPoint(6);
  S.Curve->AddPoint(0, 7, true);
  S.Curve->EndAdd();
  S.Curve->EndAdd(); // only while adding
  EXPECT_FALSE(S.Curve->OnAddPoint());
  EXPECT_EQ(S.Board->Requests, (Strings{"Changed", "BeginAdd", "JumpTo", "AddPoint", "JumpTo", "PaintAll"}));
  // Changed leaves no record, so Records runs one behind Requests: Records[2] is the AddPoint of
  // the second point, index 1, and Records[3] the forced jump to the third, index 2.
  const TCurveRec& Add = S.Board->Records[2];
  EXPECT_EQ(Add.Index, 1);
  EXPECT_EQ(Add.DoStates, (TCurveDoStates{dcsDrawCalibre, dcsPointInfo}));
  EXPECT_EQ(S.Board->Records[3].Index, 2);
  EXPECT_EQ(S.Board->Records.back().Index, 2);

  // A curve that cannot paint ends the adding with a request of its own.
  S.Board->Requests.clear();
  S.Curve->ContinueAdd();
  S.Curve->LockPaint();
  // The lock suppresses the request but not the point: it still counts as the fourth one below.
  S.Curve->AddYPoint(8);
  S.Curve->EndAdd();
  EXPECT_EQ(S.Board->Requests, (Strings{"BeginAdd", "EndAdd"}));
  EXPECT_EQ(S.Curve->PointsCount(), 4);
}

TEST(TVCurveBoardTest, FastenDrawCountFeedsTheBoardsPainters)
{
  TScene S;
  S.FillY(5, [](int32_t I) { return static_cast<int16_t>(I * I); });
  S.Curve->SetFirstValueX(10);
  S.Curve->SetUnitValueX(0.5L);
  TPen Pen;
  S.Curve->FastenDrawCount(S.Board, 1, 3, {}, Pen);
  ASSERT_EQ(S.Board->Starts.size(), 1u);
  EXPECT_EQ(S.Board->Starts[0], std::make_pair(10.5L, 1.0L));
  // A segment lists its end before its start. With X = 10 + 0.5 * i and Y = i * i, points 1 to 3
  // are (10.5, 1), (11, 4) and (11.5, 9): point 1 is only the start, so three points give two
  // segments.
  EXPECT_EQ(S.Board->Segments, (std::vector<TSegment>{{11, 4, 10.5L, 1}, {11.5L, 9, 11, 4}}));

  // A range beyond the points is cut.
  S.Board->Segments.clear();
  // Five points end at index 4, so 3..99 becomes 3..4 and leaves one segment, from (11.5, 9) to
  // (12, 16). The next range starts at 5, past the end, and draws nothing.
  S.Curve->FastenDrawCount(S.Board, 3, 99, {}, Pen);
  EXPECT_EQ(S.Board->Segments, (std::vector<TSegment>{{12, 16, 11.5L, 9}}));
  S.Board->Segments.clear();
  S.Curve->FastenDrawCount(S.Board, 5, 9, {}, Pen);
  EXPECT_TRUE(S.Board->Segments.empty());
}

// The quarter in the Y values shows which type is used: drawn as small integers, 1.25 would lose
// its fraction.
TEST(TVCurveBoardTest, AxesOfDifferentTypesAreDrawnInTheWiderType)
{
  TScene S;
  TVCurve& C = *S.Curve;
  C.SetDataTypeX(btSmallInt);
  C.SetDataTypeY(btDouble);
  for (int I = 0; I < 3; ++I) {
    C.XValues()->AddSmallInt(static_cast<int16_t>(-I));
    C.YValues()->AddDouble(I + 0.25);
  }
  TPen Pen;
  C.FastenDrawCount(S.Board, 0, 2, {}, Pen);
  EXPECT_EQ(S.Board->Segments, (std::vector<TSegment>{{-1, 1.25L, 0, 0.25L}, {-2, 2.25L, -1, 1.25L}}));

  // Neither axis holds samples: Count points of both series.
  TScene N;
  N.Curve->SetPointsMode(pmNone);
  N.Curve->SetCount(3);
  N.Curve->SetFirstValueY(1);
  N.Curve->SetUnitValueY(2);
  // Both axes are series here: X runs 0, 1, 2 and Y = 1 + 2 * i runs 1, 3, 5.
  N.Curve->FastenDrawCount(N.Board, 0, 2, {}, Pen);
  EXPECT_EQ(N.Board->Segments, (std::vector<TSegment>{{1, 3, 0, 1}, {2, 5, 1, 3}}));
}

TEST(TVCurveBoardTest, MultiPenCurvesSetThePenOfEachSegment)
{
  TScene S;
  S.FillY(6, [](int32_t I) { return static_cast<int16_t>(I); });
  S.Curve->SetMultiPen(true);
  S.Curve->AddDPen(3, clRed, 2, psSolid, false, true);
  TPen Pen;
  // The board watches the very pen handed to the drawing call, so SegmentColors shows its colour
  // at each segment. Six points give five segments, and each takes the pen of its starting point:
  // 2 to 3 is still blue, 3 to 4 is the first red one.
  S.Board->Watched = &Pen;
  S.Curve->FastenDrawCount(S.Board, 0, 5, {}, Pen);
  // The curve pen up to index 2, the red one from index 3.
  EXPECT_EQ(S.Board->SegmentColors, (std::vector<TColor>{clBlue, clBlue, clBlue, clRed, clRed}));
  EXPECT_EQ(Pen.Width(), 2);
}

TEST(TVCurveBoardTest, VisibleIndexWindowOfLongCurves)
{
  struct Case
  {
    int32_t Points;
    TClipStyle Clip;
    long double ClipRange;
    int32_t From, To;
  };
  // One X unit is one pixel here, so the rectangle 200..400 widened by 101 gives 99..501. The 1000
  // points span 999 units, of which 90 % is 899.1: a clip range of 900 is above that, one of 5 far
  // below. The 999-point case sits just under the length at which the window starts to apply.
  const std::vector<Case> Cases{
      {999, csNone, 1, 0, 998},     // short curves draw everything
      {1000, csNone, 1, 99, 501},   // the window of the rectangle, 101 points either side
      {1000, csClip, 5, 0, 999},    // wrapped rows: everything
      {1000, csClip, 900, 99, 501}, // a clip range of 90 % of the extent or more draws the window
      {1000, csOffset, 5, 0, 999},
  };
  for (const Case& C : Cases) {
    TScene S;
    S.FillY(C.Points, [](int32_t I) { return static_cast<int16_t>(I); });
    S.Curve->SetClipStyle(C.Clip);
    S.Curve->SetClipRange(C.ClipRange);
    // Neither -5 is a possible result, so an output left unset would show.
    int32_t From = -5, To = -5;
    S.Curve->FastFromToI(S.Board, Rect(200, 0, 400, 100), From, To);
    EXPECT_EQ(From, C.From) << C.Points << " points, clip " << int(C.Clip);
    EXPECT_EQ(To, C.To) << C.Points << " points, clip " << int(C.Clip);
  }
}

// A stored range is tidied when read: an end close to the curve's own end moves onto it (5 to 0,
// 995 to 999), while 50 and 600 stay. A negative, reversed or out-of-range pair falls back to the
// whole curve.
TEST(TVCurveBoardTest, AStoredRangeServesOneDrawing)
{
  TScene S;
  struct Case
  {
    int32_t From, To, Cnt;
    int32_t ExpectedFrom, ExpectedTo;
  };
  const std::vector<Case> Cases{
      {50, 600, 1000, 50, 600}, {5, 600, 1000, 0, 600},     {50, 995, 1000, 50, 999},
      {-1, -1, 1000, 0, 999},   {1200, 1300, 1000, 0, 999}, {700, 300, 1000, 0, 999},
  };
  for (const Case& C : Cases) {
    int32_t From = 0, To = 0;
    S.Curve->SetFromToI(C.From, C.To, 1, C.Cnt);
    S.Curve->GetFromToI(From, To, C.Cnt);
    EXPECT_EQ(From, C.ExpectedFrom) << C.From << ".." << C.To;
    EXPECT_EQ(To, C.ExpectedTo) << C.From << ".." << C.To;
    S.Curve->GetFromToI(From, To, C.Cnt); // the next drawing gets the whole curve
    EXPECT_EQ(From, 0);
    EXPECT_EQ(To, C.Cnt - 1);
  }
  int32_t From = 0, To = 0;
  S.Curve->SetFromToI(50, 60, 0, 100); // without the flag: the whole curve
  S.Curve->GetFromToI(From, To, 100);
  EXPECT_EQ(To, 99);
}

// With one pixel per X unit, the rectangle modes return the picked index moved outwards by the
// margin of 101: 150 gives 49 and 251, while 60 would give -41 and so returns -1. The Y mode
// returns the point itself, or -1 past the last one.
TEST(TVCurveBoardTest, NearestPointsForTheMouse)
{
  TScene S;
  S.FillY(300, [](int32_t I) { return static_cast<int16_t>(I / 10); });
  EXPECT_EQ(S.Curve->GetNearstPointIndex(S.Board, 150, 0, gnGetNearestByTLRect), 49);
  EXPECT_EQ(S.Curve->GetNearstPointIndex(S.Board, 150, 0, gnGetNearestByRBRect), 251);
  EXPECT_EQ(S.Curve->GetNearstPointIndex(S.Board, 60, 0, gnGetNearestByTLRect), -1);
  EXPECT_EQ(S.Curve->GetNearstPointIndex(S.Board, 150, 0, gnGetNearestByX), -1);
  EXPECT_EQ(S.Curve->GetNearstPointIndex(nullptr, 150, 0, gnGetNearestByY), -1);
  EXPECT_EQ(S.Curve->GetNearstPointIndex(S.Board, 42, 0, gnGetNearestByY), 42);
  EXPECT_EQ(S.Curve->GetNearstPointIndex(S.Board, 400, 0, gnGetNearestByY), -1);

  // A wrapped curve also looks one row back and ahead and takes the point nearest in Y.
  S.Curve->SetClipStyle(csOffset);
  S.Board->RowRange = 100;
  // Rows are 100 units long, so X 42 also stands for point 142. Their Y values are 4 and 14: a
  // mouse at 14 picks 142, one at 5 picks 42. The row before would need index -58, which does not
  // exist.
  EXPECT_EQ(S.Curve->GetNearstPointIndex(S.Board, 42, 14, gnGetNearestByY), 142);
  EXPECT_EQ(S.Curve->GetNearstPointIndex(S.Board, 42, 5, gnGetNearestByY), 42);
  S.Curve->SetClipStyle(csNone);
  S.Curve->SetPointsMode(pmValuesXY);
  // X now holds a sample of its own instead of being a series, and the rectangle search answers
  // -1.
  S.Curve->XValues()->AddFloat(0);
  EXPECT_EQ(S.Curve->GetNearstPointIndex(S.Board, 150, 0, gnGetNearestByRBRect), -1);
}

// Regression: a tiny unit value put the picked index at the end of the integer range, and the search margin then
// overflowed it.
TEST(TVCurveBoardTest, PickingWithATinyUnitValueStaysInRange)
{
  TScene S;
  S.FillY(300, [](int32_t I) { return static_cast<int16_t>(I / 10); });
  // 150 / 1e-12 is 1.5e14, far beyond a 32-bit index. The right-hand search stops at the largest
  // integer and is not cut to the 300 points; the left-hand one ends below zero and gives -1.
  S.Curve->SetUnitValueX(1e-12L);
  EXPECT_EQ(S.Curve->GetNearstPointIndex(S.Board, 150, 0, gnGetNearestByY), -1);
  EXPECT_EQ(S.Curve->GetNearstPointIndex(S.Board, 150, 0, gnGetNearestByRBRect), 2147483647);
  EXPECT_EQ(S.Curve->GetNearstPointIndex(S.Board, -150, 0, gnGetNearestByTLRect), -1);
}

// Two routes are covered. Boards that show the curve get a Delete request whoever owns them, and a
// control of the curve's owner that does not show it still gets the message with the curve's
// address.
TEST(TVCurveBoardTest, AGoingCurveIsDroppedByItsBoardsAndTheOwnersControls)
{
  TScene S;
  S.Board->AddCurve(S.Curve);
  TFakeBoard* Bystander = S.MakeBoard();
  TFakeBoard* Foreign = TComponent::Create<TFakeBoard>(*S.Host); // another owner
  Foreign->AddCurve(S.Curve);
  // Kept only to compare the address in the message; the curve itself no longer exists by then.
  TVCurve* Gone = S.Curve;
  TObjectDeleter()(S.Curve);
  EXPECT_EQ(S.Board->Requests, Strings{"Delete"});
  EXPECT_EQ(Foreign->Requests, Strings{"Delete"});
  EXPECT_TRUE(S.Board->Curves.empty());
  EXPECT_TRUE(Foreign->Curves.empty());
  ASSERT_EQ(Bystander->Messages.size(), 1u);
  EXPECT_EQ(Bystander->Messages[0].Msg, VCM_DeleteCurve);
  EXPECT_EQ(Bystander->Messages[0].WParam, 0u);
  EXPECT_EQ(Bystander->Messages[0].LParam, reinterpret_cast<intptr_t>(Gone));
}

// At 4 pixels a unit and 0.5 units a step, a step is 2 pixels wide, so a pixel holds 1 / (4 * 0.5)
// = 0.5 steps. That is why a limit of 2 pixels counts the step as small and a limit of 1 does not.
TEST(TVCurveBoardTest, ScaleHelpers)
{
  TScene S;
  S.Board->ScaleX = 4;
  S.Board->ScaleY = 2;
  S.Curve->SetUnitValueX(0.5L);
  EXPECT_EQ(S.Curve->GetUnitValueXPerPxl(S.Board), 0.5L);
  EXPECT_EQ(S.Curve->GetUnitValueYPerPxl(S.Board), 0.5L);
  S.Curve->SetPointsMode(pmValuesY); // X is its series
  EXPECT_TRUE(S.Curve->IsSmallFixStepX(S.Board, 2));
  EXPECT_FALSE(S.Curve->IsSmallFixStepX(S.Board, 1));
  EXPECT_FALSE(S.Curve->IsSmallFixStepY(S.Board, 100)); // Y holds samples
}

struct TCaliperScene : TScene
{
  // Index is set before AddVCalibre because the curve sorts the caliper in by it. The caliper's
  // own Curve pointer is set by hand, so that both sides know each other.
  TFakeCalibre* Calibre(int32_t Index, int32_t Height, TColor Color)
  {
    auto* C = TComponent::Create<TFakeCalibre>(*Root);
    C->SetParent(Board);
    C->Index = Index;
    C->SetHeight(Height);
    C->Pen.SetColor(Color);
    C->Curve = Curve;
    Curve->AddVCalibre(C);
    return C;
  }
};

TEST(TVCurveBoardTest, CalipersAreKeptInCurveIndexOrder)
{
  TCaliperScene S;
  std::vector<TObject*> Added;
  S.Curve->OnAddVCalibre = [&](TObject* Sender) { Added.push_back(Sender); };
  TFakeCalibre* A = S.Calibre(5, 20, clRed);
  TFakeCalibre* B = S.Calibre(2, 30, clRed);
  TFakeCalibre* C = S.Calibre(8, 10, clRed);
  EXPECT_EQ(S.Curve->Calibres(), (std::vector<IVCurveCalibre*>{B, A, C}));
  EXPECT_EQ(Added, (std::vector<TObject*>{A, B, C}));
  B->Index = 9;
  // Changing Index alone does not re-sort the list; this call moves the caliper to its new place,
  // here from first to last.
  S.Curve->ExchangeVCalibre(B);
  EXPECT_EQ(S.Curve->Calibres(), (std::vector<IVCurveCalibre*>{A, C, B}));
  EXPECT_EQ(S.Curve->GetCalibreByIndx(8), C);
  EXPECT_EQ(S.Curve->GetCalibreByIndx(3), nullptr);
  EXPECT_EQ(S.Curve->HighestCalibre(), 30);

  S.FillY(10, [](int32_t I) { return static_cast<int16_t>(I); });
  S.Board->ScaleY = 2;
  // The tallest caliper is 30 pixels, which at 2 pixels a unit adds 15 units above the maximum 9
  // and below the minimum 0. The host is no board and has no scale, so nothing is added for it.
  EXPECT_EQ(S.Curve->RealTop(S.Board), 9 + 15);
  EXPECT_EQ(S.Curve->RealBottom(S.Board), 0 - 15);
  EXPECT_EQ(S.Curve->RealTop(S.Host), 9);
  S.Curve->SetIgnoreCalibreHight(true);
  EXPECT_EQ(S.Curve->RealBottom(S.Board), 0);

  std::vector<TObject*> Deleted;
  S.Curve->OnDeleteVCalibre = [&](TObject* Sender) { Deleted.push_back(Sender); };
  C->Detach();
  EXPECT_FALSE(S.Curve->FindVCalibre(C));
  EXPECT_EQ(Deleted, (std::vector<TObject*>{C}));
  // A going curve lets its calipers go.
  TObjectDeleter()(S.Curve);
  EXPECT_EQ(A->Curve, nullptr);
  EXPECT_EQ(B->Curve, nullptr);
}

TEST(TVCurveBoardTest, CaliperPensAndPlacement)
{
  TCaliperScene S;
  S.FillY(10, [](int32_t I) { return static_cast<int16_t>(I); });
  S.Curve->SetMultiPen(true);
  S.Curve->SetCalibresPen(true);
  TFakeCalibre* Red = S.Calibre(3, 10, clRed);
  TFakeCalibre* Same = S.Calibre(5, 10, clBlue); // the curve's own pen: no data pen
  TFakeCalibre* Hidden = S.Calibre(7, 10, clGreen);
  Hidden->SetVisible(false);
  TFakeCalibre* Parked = S.Calibre(0, 10, clYellow);
  S.Curve->SetCalibresDPens();
  // Pen 0 is the curve's own, so only the red caliper adds one, at sample 2 for its index 3. The
  // caliper in the curve's colour, the hidden one and the one at index 0 add none.
  ASSERT_EQ(S.Curve->DPenCount(), 2);
  EXPECT_EQ(S.Curve->DPen(1)->dIdx, 2);
  EXPECT_EQ(S.Curve->DPen(1)->dColor, clRed);

  S.Curve->DrawCalibres(S.Board, nullptr);
  for (TFakeCalibre* C : {Red, Same, Hidden, Parked})
    EXPECT_EQ(C->Locks, 0);
  ASSERT_EQ(Red->Placed.size(), 1u);
  EXPECT_EQ(Red->Placed[0].iY, 2); // point 3 counted from 1
  EXPECT_EQ(Parked->Placed.size(), 0u);
  // With index 0 there is no point to place it on, so it is only repainted.
  EXPECT_EQ(Parked->Repaints, 1);

  // Sample 4 belongs to the caliper with index 5. Without the state flag in the next call the
  // caliper is left where it is.
  S.Curve->AtIndex(4, S.Board, nullptr, {dcsDrawCalibres});
  ASSERT_EQ(Same->Placed.size(), 2u);
  EXPECT_EQ(Same->Placed[1].iX, -7);
  S.Curve->AtIndex(4, S.Board, nullptr, {});
  EXPECT_EQ(Same->Placed.size(), 2u);

  // Moving the red caliper from point 3 to point 6 moves its pen and redraws samples 2 .. 9.
  std::vector<int32_t> Events;
  S.Curve->OnBeforeMultiPaint = [&](TObject*, TObject*, int32_t Old, int32_t New) { Events = {Old, New}; };
  Red->Index = 6;
  S.Curve->PaintCalibreDataPens(Red, 3, 6);
  EXPECT_EQ(Events, (std::vector<int32_t>{3, 6}));
  ASSERT_EQ(S.Curve->DPenCount(), 2);
  EXPECT_EQ(S.Curve->DPen(1)->dIdx, 5);
  using R = std::tuple<int32_t, int32_t, uint16_t>;
  // Redrawing starts at the pen's old sample 2 and splits at its new sample 5: 2..4 returns to the
  // curve's pen and 5..9 gets the red one.
  EXPECT_EQ(S.Board->Redrawn, (std::vector<R>{R{2, 4, 0}, R{5, 9, 1}}));

  // The moved event may ask for all pens to be rebuilt.
  bool AllRebuilt = false;
  S.Curve->OnBeforeSetAllMultiPaint = [&](TObject*) { AllRebuilt = true; };
  S.Curve->OnBeforeMovedMultiPaintEvent = [](TObject*, TObject*, int32_t, int32_t, bool MovedOut, bool& ReOrganize) {
    ReOrganize = !MovedOut;
  };
  S.Curve->PaintMovedCalibreDataPens(Red, 6, 4);
  EXPECT_TRUE(AllRebuilt);
}

TEST(TVCurveBoardTest, CopiesHoldTheSamplesAndJoinTheBoard)
{
  TCaliperScene S;
  S.FillY(50, [](int32_t I) { return static_cast<int16_t>(3 * I); });
  S.Curve->SetClipStyle(csClip);
  S.Curve->SetClipRange(256);
  S.Curve->Pen().SetWidth(2);
  S.Curve->SetName("Lead");
  TFakeCalibre* OnBoard = S.Calibre(4, 10, clRed);
  // The copy has the same owner as its source, where the name Lead is already taken, so it comes
  // without a name.
  TVCurve* Copy = S.Curve->CreateCopy(S.Root.get(), S.Host, S.Board, {ccoCalibres, ccoCalibresOnBoard});
  ASSERT_NE(Copy, nullptr);
  EXPECT_NE(Copy, S.Curve);
  EXPECT_EQ(Copy->Name(), "");
  EXPECT_EQ(S.Curve->Name(), "Lead");
  EXPECT_TRUE(Copy->Ready());
  EXPECT_EQ(Copy->ClipStyle(), csClip);
  EXPECT_EQ(Copy->ClipRange(), 256);
  EXPECT_EQ(Copy->Pen().Width(), 2);
  EXPECT_EQ(Copy->PointsMode(), pmValuesY);
  ASSERT_EQ(Copy->PointsCount(), 50);
  EXPECT_EQ(Copy->YValues()->GetAsSmallint(49), 147);
  EXPECT_EQ(Copy->YValues()->DataType(), btSmallInt);
  // The source never joined this board, so the copy is the only curve on it.
  EXPECT_EQ(S.Board->Curves, (std::vector<TVCurve*>{Copy}));
  EXPECT_EQ(Copy->VBoards(), (std::vector<IVCurveBoard*>{S.Board}));
  // The caliper copied for the copy, onto the board.
  auto* CalibreCopy = dynamic_cast<TFakeCalibre*>(S.Root->Components(S.Root->ComponentCount() - 1));
  ASSERT_NE(CalibreCopy, nullptr);
  ASSERT_NE(CalibreCopy, OnBoard);
  EXPECT_EQ(CalibreCopy->CopiedFor, Copy);
  EXPECT_EQ(CalibreCopy->Parent(), S.Board);

  // Calipers on a board are skipped when asked.
  const int32_t Before = S.Root->ComponentCount();
  TVCurve* Bare = S.Curve->CreateCopy(S.Root.get(), S.Host, nullptr, {ccoCalibres, ccoCalibreNotParentIsTVBoard});
  // Only the curve was added: its caliper sits on a board and was skipped. CopyFree then takes the
  // curve away again, so Bare must not be used after it.
  EXPECT_EQ(S.Root->ComponentCount(), Before + 1);
  Bare->CopyFree({});
  EXPECT_EQ(S.Root->ComponentCount(), Before);
  // The second argument has to be a control that can be a parent; Root is a plain component.
  EXPECT_THROW(S.Curve->CreateCopy(S.Root.get(), S.Root.get(), nullptr, {}), EInvalidCast);
}

} // namespace
