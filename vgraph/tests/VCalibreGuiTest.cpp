#include "../VCalibre.h"
#include "../VGraph.h"
#include "BoardFixtures.h"

#include "classes/ComponentLoader.h"
#include "controls/CustomPanel.h"
#include "controls/Mouse.h"
#include "controls/StdCtrls.h"
#include "rtl/Format.h"

#include <QImage>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace boardfixtures;

namespace {

// Two boards that show one curve (4 seconds of a slow sine, a point every 10 ms, 38 pixels a second and a
// millivolt) and a holder panel, owned by one root; none on a form, so screen points are the controls' own sums.
struct TCaliperScene
{
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  TVBoard* B1 = nullptr;
  TVBoard* B2 = nullptr;
  TCustomPanel* Holder = TComponent::Create<TCustomPanel>(*Root);
  TVCurve* Curve = TComponent::Create<TVCurve>(*Root);

  TCaliperScene()
  {
    B1 = Board(0);
    B2 = Board(320);
    Holder->SetBounds(420, 0, 100, 100);
    Curve->SetPointsMode(pmValuesY);
    Curve->SetFirstValueX(0);
    Curve->SetUnitValueX(0.01L);
    for (int32_t I = 0; I < 400; ++I)
      Curve->YValues()->AddFloat(std::sin(I / 60.0L));
    B1->Add(Curve);
    B2->Add(Curve);
  }
  TVBoard* Board(int32_t Top)
  {
    auto* G = TComponent::Create<TVGraph>(*Root);
    G->SetBounds(0, Top, 400, 300);
    TVBoard* B = G->VBoard;
    B->SetAlign(arNone);
    B->SetBounds(10, 10, 380, 280);
    B->HorzScrollBar()->SetVisible(false);
    B->VertScrollBar()->SetVisible(false);
    ClearDecorations(*B->GB());
    B->GB()->Structure()->X()->OneDivision()->SetReality(1);
    B->GB()->Structure()->Y()->OneDivision()->SetReality(1);
    B->GB()->Structure()->X()->AxisReference()->SetLocate(10);
    B->GB()->Structure()->Y()->AxisReference()->SetLocate(140);
    return B;
  }
  // A caliper named Name on Board at curve index Index, parking on the holder.
  TVCalibre* Caliper(const std::string& Name, TVBoard* Board, int32_t Index)
  {
    auto* C = TComponent::Create<TVCalibre>(*Root);
    C->SetName(Name);
    C->SetParent(Board);
    C->SetHolder(Holder);
    C->SetCurve(Curve);
    C->Connection()->CurveIndex()->SetI(Index);
    return C;
  }
  TLabel* Label(const std::string& Name)
  {
    auto* L = TComponent::Create<TLabel>(*Root);
    L->SetName(Name);
    return L;
  }
  // Two calipers on B1 made through the loading protocol; the first writes its measurements to the second into four
  // labels. Set runs before the loading ends.
  struct TPair
  {
    TVCalibre* C1 = nullptr;
    TVCalibre* C2 = nullptr;
    TLabel* Distance = nullptr;
    TLabel* DyDx = nullptr;
    TLabel* Width = nullptr;
    TLabel* Height = nullptr;
  };
  TPair FriendPair(int32_t Index1, int32_t Index2, const std::function<void(TPair&)>& Set = nullptr)
  {
    TPair P;
    TComponentLoader Loader(*Root);
    P.Distance = Label("LDistance");
    P.DyDx = Label("LDyDx");
    P.Width = Label("LWidth");
    P.Height = Label("LHeight");
    P.C1 = Caliper("C1", B1, Index1);
    P.C2 = Caliper("C2", B1, Index2);
    P.C1->Friends().Add("C2");
    P.C1->AddFriendsNames(TFriendNames("C2", "LDistance", "LDyDx", "LWidth", "LHeight"));
    if (Set)
      Set(P);
    Loader.Finish();
    return P;
  }
  // A left-button drag of C from its hot spot to ScreenTo, through the mouse.
  static void Drag(TVCalibre& C, TPoint ScreenTo)
  {
    const TPoint From = C.CalibrePoint();
    const TPoint To = C.ScreenToClient(ScreenTo);
    Mouse->ControlDown(C, mbLeft, {ssLeft}, From.X, From.Y);
    Mouse->ControlMove(C, {ssLeft}, To.X, To.Y);
    Mouse->ControlUp(C, mbLeft, {}, To.X, To.Y);
  }
};

TEST(VCalibre, LabelTextsFollowTheDigitsAfterThePoint)
{
  TObjectPtr<TLabel> L = TComponent::Create<TLabel>();
  struct TCase
  {
    double R;
    int32_t Digits;
    const char* Text;
  };
  const TCase Cases[] = {
      {3.14159, 2, "3.14"},
      {3, 2, "3.0"},
      {3, 0, "3"},
      {12.3456, 3, "12.346"},
      {-0.25, 1, "-0.3"},
      {0, 2, "0.0"},
      {9999999101.0, 0, "9999999101"},
      {9999999102.0, 2, ""},
  };
  for (const TCase& C : Cases) {
    L->SetCaption("x");
    TVCalibre::SetLabelCaption(L.get(), C.R, C.Digits);
    EXPECT_EQ(L->Caption(), C.Text) << C.R << " with " << C.Digits;
  }
  TVCalibre::SetLabelCaption(nullptr, 1, 1); // no label: nothing
}

TEST(VCalibre, DefaultsOfANewCaliper)
{
  TCaliperScene S;
  auto* C = TComponent::Create<TVCalibre>(*S.Root);
  EXPECT_EQ(C->Width(), 20);
  EXPECT_EQ(C->Height(), 20);
  EXPECT_EQ(C->AfterPoint(), 2);
  EXPECT_EQ(C->HeightAfterPoint(), 0);
  EXPECT_EQ(C->Color(), clBlue);
  EXPECT_EQ(C->Connection()->Active(), acCurveIndex);
  EXPECT_EQ(C->CalibreState(), scOnPos);
  EXPECT_TRUE(C->PictureTransparent());
  EXPECT_EQ(C->PictureTransparentColor(), clNone);
  EXPECT_EQ(C->CurvePen().Color(), clBlue);
  EXPECT_EQ(C->HolderPoint()->Pnt(), (TPoint{2, 2}));
  EXPECT_EQ(C->HolderSize()->Pnt(), (TPoint{20, 20}));
  EXPECT_EQ(C->CalibrePoint(), (TPoint{10, 10}));
  C->SetAfterPoint(9);
  EXPECT_EQ(C->AfterPoint(), 6);
}

TEST(VCalibre, ACaliperSitsOnItsCurvePointAndStretchesAsItsStateSays)
{
  TCaliperScene S;
  TVCalibre* C = S.Caliper("C1", S.B1, 100);
  // The hot spot on the board pixel of point 99.
  const TPointInfo P = S.B1->GoGetCurrPointInfo(S.Curve, 99);
  EXPECT_EQ(C->GetParentPos(), (TPoint{P.iOffXY + P.iX, P.iOffXY + P.iY}));
  EXPECT_TRUE(C->IsCurveIndexTouch(-1));
  EXPECT_TRUE(C->IsConnected());
  // Height: the board's height from its top side, the hot spot still on the point.
  C->SetCalibreState(scHeight);
  C->PositionPaint(P);
  EXPECT_EQ(C->Top(), P.iSideThick);
  EXPECT_EQ(C->Height(), P.iH);
  EXPECT_EQ(C->GetParentPos(), (TPoint{P.iOffXY + P.iX, P.iOffXY + P.iY}));
  // Width: across the board.
  C->SetCalibreState(scWidth);
  C->SetBounds(C->Left(), C->Top(), 20, 20);
  C->PositionPaint(P);
  EXPECT_EQ(C->Left(), P.iSideThick);
  EXPECT_EQ(C->Width(), P.iW);
  EXPECT_EQ(C->GetParentPos().X, P.iOffXY + P.iX);
}

TEST(VCalibre, ABoardPointAndACurvePercentPlaceTheCaliper)
{
  TCaliperScene S;
  TVCalibre* C = S.Caliper("C1", S.B1, 0);
  // Where the board draws a real point.
  const auto Drawn = [&](long double X, long double Y) {
    const TPointInfo P = S.B1->PointInfoXY(X, Y);
    return TPoint{P.iOffXY + P.iX, P.iOffXY + P.iY};
  };
  C->Connection()->BoardPoint()->SetCurrents(2, 0.5L);
  C->Connection()->SetActive(acBoardPoint);
  EXPECT_EQ(C->GetParentPos(), Drawn(2, 0.5L));
  // Only an active axis moves it.
  C->Connection()->BoardPoint()->Y()->SetActive(false);
  C->Connection()->BoardPoint()->SetCurrents(1, -0.5L);
  EXPECT_EQ(C->GetParentPos(), (TPoint{Drawn(1, 0).X, Drawn(2, 0.5L).Y}));
  // Half the curve's X range and its Y maximum.
  C->Connection()->SetActive(acCurvePercent);
  C->Connection()->CurvePercent()->SetCurrents(50, 100);
  const long double X = S.Curve->GetMinX() + (S.Curve->GetMaxX() - S.Curve->GetMinX()) / 2;
  EXPECT_EQ(C->GetParentPos(), Drawn(X, S.Curve->GetMaxY()));
}

TEST(VCalibre, APairOnOneVerticalGivesNoSlope)
{
  TCaliperScene S;
  const TCaliperScene::TPair F = S.FriendPair(10, 10, [](TCaliperScene::TPair& P) {
    P.C1->Connection()->BoardPoint()->SetCurrents(2, 1);
    P.C2->Connection()->BoardPoint()->SetCurrents(2, -1);
  });
  TVCalibre* C1 = F.C1;
  TVCalibre* C2 = F.C2;
  TLabel* Distance = F.Distance;
  TLabel* DyDx = F.DyDx;
  TLabel* Width = F.Width;
  TLabel* Height = F.Height;
  ASSERT_EQ(C1->FriendList().size(), 1u);
  EXPECT_EQ(C1->FriendList()[0]->Width, Width);
  EXPECT_EQ(C1->FriendList()[0]->Height, Height);
  // One above the other, 2 mV apart at 2 seconds.
  for (TVCalibre* C : {C1, C2})
    C->Connection()->SetActive(acBoardPoint);
  ASSERT_EQ(C1->GetParentPos().X, C2->GetParentPos().X);
  C1->WriteFriendsData();
  EXPECT_EQ(DyDx->Caption(), "");
  EXPECT_EQ(Width->Caption(), "0.0");
  EXPECT_EQ(Height->Caption(), "2");
  EXPECT_EQ(Distance->Caption(), "2.0");
  // On different parents the labels are cleared.
  C2->SetParent(S.B2);
  C1->WriteFriendsData();
  for (TLabel* L : {Distance, DyDx, Width, Height})
    EXPECT_EQ(L->Caption(), "");
}

// The strings of the streamed friend records, in order.
std::vector<std::string> RecordTexts(TMemoryStream& M)
{
  std::vector<std::string> Out;
  M.SetPosition(0);
  EXPECT_EQ(M.ReadU8(), 0x01);
  while (M.Position() < M.Size()) {
    const uint8_t Tag = M.ReadU8();
    if (Tag == 0)
      break;
    EXPECT_EQ(Tag, 0x06);
    std::string S(M.ReadU8(), '\0');
    M.ReadBuffer(S.data(), static_cast<int64_t>(S.size()));
    Out.push_back(S);
  }
  return Out;
}

TEST(VCalibre, AFriendRecordStoresTheWidthLabelBeforeTheHeightLabel)
{
  TCaliperScene S;
  TVCalibre* C1 = nullptr;
  {
    TComponentLoader Loader(*S.Root);
    for (const char* Name : {"LD", "LS", "LW", "LH"})
      S.Label(Name);
    C1 = S.Caliper("C1", S.B1, 10);
    S.Caliper("C2", S.B1, 20);
    C1->Friends().Add("C2");
    C1->Friends().Add("Gone");
    C1->AddFriendsNames(TFriendNames("C2", "LD", "LS", "LW", "LH"));
    Loader.Finish();
  }
  // A name that found no caliper leaves the list.
  EXPECT_EQ(C1->Friends().Count(), 1);
  ASSERT_TRUE(C1->HasFriendsNames());
  TMemoryStream M;
  C1->WriteFriendsNames(M);
  EXPECT_EQ(RecordTexts(M), (std::vector<std::string>{"C2", "LD", "LS", "LW", "LH"}));
  // Read back by another caliper.
  auto* Other = TComponent::Create<TVCalibre>(*S.Root);
  M.SetPosition(0);
  Other->ReadFriendsNames(M);
  ASSERT_EQ(Other->FriendsNames().size(), 1u);
  EXPECT_EQ(Other->FriendsNames()[0]->WidthName, "LW");
  EXPECT_EQ(Other->FriendsNames()[0]->HeightName, "LH");
}

TEST(VCalibre, DamagedFriendRecordsFailTheLoading)
{
  const std::string Text = "Calibre Loaded: fail of stream read";
  // Truncated in the middle of a record, a string longer than the data, a wrong tag, no list.
  const std::vector<std::vector<uint8_t>> Damaged = {
      {0x01, 0x06, 0x02, 'C', '2', 0x06, 0x01, 'L'},
      {0x01, 0x06, 0x40, 'C', '2'},
      {0x01, 0x07, 0x02, 'C', '2', 0x00},
      {0x06, 0x00},
      {},
  };
  TCaliperScene S;
  auto* C = TComponent::Create<TVCalibre>(*S.Root);
  for (const auto& Bytes : Damaged) {
    TBytesStream M(Bytes);
    try {
      C->ReadFriendsNames(M);
      ADD_FAILURE() << "no error for " << Bytes.size() << " bytes";
    } catch (const EVCalibreException& E) {
      EXPECT_EQ(E.Message(), Text);
    }
  }
  // A friend without a record: the loading fails.
  try {
    TComponentLoader Loader(*S.Root);
    TVCalibre* C1 = S.Caliper("C1", S.B1, 10);
    S.Caliper("C2", S.B1, 20);
    C1->Friends().Add("C2");
    Loader.Finish();
    ADD_FAILURE() << "no error";
  } catch (const EVCalibreException& E) {
    EXPECT_EQ(E.Message(), Text);
  }
}

TEST(VCalibre, DraggingBetweenBoardsAndToTheHolder)
{
  TCaliperScene S;
  const TCaliperScene::TPair F = S.FriendPair(50, 150);
  TVCalibre* C1 = F.C1;
  TVCalibre* C2 = F.C2;
  TLabel* Distance = F.Distance;
  TLabel* DyDx = F.DyDx;
  TLabel* Width = F.Width;
  TLabel* Height = F.Height;
  std::vector<std::string> Events;
  C1->OnAfterMouseDown = [&](TObject*) { Events.push_back("down"); };
  C1->OnBeginMouseUp = [&](TObject*, TControl* Target) {
    Events.push_back(Target == S.Holder ? "up over the holder" : Target != nullptr ? "up over a board" : "up");
  };
  C1->OnAfterPassToHolder = [&](TObject*) { Events.push_back("parked"); };
  const auto At = [](TVCalibre& C) { return C.Curve()->XValue(C.Connection()->CurveIndex()->I() - 1); };

  // To the other board, at 2 seconds: the nearest curve point there.
  const TPoint OnB2{S.B2->RealToPosX(2), S.B2->RealToPosY(S.Curve->YValue(200))};
  TCaliperScene::Drag(*C1, S.B2->ClientToScreen(OnB2));
  EXPECT_EQ(Events, (std::vector<std::string>{"down", "up over a board"}));
  EXPECT_EQ(C1->Parent(), S.B2);
  EXPECT_NEAR(static_cast<double>(At(*C1)), 2.0, 0.03);
  EXPECT_EQ(C1->Connection()->Active(), acCurveIndex);
  EXPECT_FALSE(C1->Dragging());
  for (TLabel* L : {Distance, DyDx, Width, Height})
    EXPECT_EQ(L->Caption(), ""); // the friend stayed on the first board

  // To the holder: parked at the holder point, no index, no connection.
  Events.clear();
  TCaliperScene::Drag(*C1, S.Holder->ClientToScreen({50, 50}));
  EXPECT_EQ(Events, (std::vector<std::string>{"down", "up over the holder", "parked"}));
  EXPECT_EQ(C1->Parent(), S.Holder);
  EXPECT_TRUE(C1->OnHolder());
  EXPECT_EQ(C1->Connection()->CurveIndex()->I(), 0);
  EXPECT_EQ(C1->Connection()->Active(), acNone);
  EXPECT_EQ(C1->Left(), 2);
  EXPECT_EQ(C1->Top(), 2);

  // From the holder back to the first board, at 3 seconds: measured against the friend there.
  const TPoint OnB1{S.B1->RealToPosX(3), S.B1->RealToPosY(S.Curve->YValue(300))};
  TCaliperScene::Drag(*C1, S.B1->ClientToScreen(OnB1));
  EXPECT_EQ(C1->Parent(), S.B1);
  EXPECT_FALSE(C1->OnHolder());
  EXPECT_EQ(C1->Connection()->Active(), acCurveIndex);
  EXPECT_NEAR(static_cast<double>(At(*C1)), 3.0, 0.03);
  const int32_t I1 = C1->Connection()->CurveIndex()->I() - 1;
  const int32_t I2 = C2->Connection()->CurveIndex()->I() - 1;
  const double DX = static_cast<double>(S.Curve->XValue(I2) - S.Curve->XValue(I1));
  const double DY = static_cast<double>(S.Curve->YValue(I2) - S.Curve->YValue(I1));
  EXPECT_EQ(Width->Caption(), FormatFloat("#####0.0#", std::fabs(DX)));
  EXPECT_EQ(Height->Caption(), FormatFloat("#####0", std::fabs(DY)));
  EXPECT_EQ(DyDx->Caption(), FormatFloat("#####0.0#", DY / DX));
  EXPECT_EQ(Distance->Caption(), FormatFloat("#####0.0#", std::sqrt(DX * DX + DY * DY)));

  // Along its own board: the nearest point to the drop.
  const TPoint Along{S.B1->RealToPosX(1), S.B1->RealToPosY(S.Curve->YValue(100))};
  TCaliperScene::Drag(*C1, S.B1->ClientToScreen(Along));
  EXPECT_EQ(C1->Parent(), S.B1);
  EXPECT_NEAR(static_cast<double>(At(*C1)), 1.0, 0.05);
  EXPECT_NE(Width->Caption(), "");

  // A drop outside every board: back in the holder, the labels cleared.
  TCaliperScene::Drag(*C1, {2000, 2000});
  EXPECT_EQ(C1->Parent(), S.Holder);
  EXPECT_TRUE(C1->OnHolder());
  EXPECT_EQ(Width->Caption(), "");
}

TEST(VCalibre, TheCrossMarksTheDragAndTheBoardGetsTheMouseOtherwise)
{
  TCaliperScene S;
  TVCalibre* C = S.Caliper("C1", S.B1, 100);
  S.B1->Paint();
  const QImage Before = S.B1->CanvasImage();
  const TPoint Hot = C->CalibrePoint();
  Mouse->ControlDown(*C, mbLeft, {ssLeft}, Hot.X, Hot.Y);
  ASSERT_TRUE(C->Dragging());
  Mouse->ControlMove(*C, {ssLeft}, Hot.X + 30, Hot.Y + 10);
  // A dotted cross through the mouse across the board.
  const QImage During = S.B1->CanvasImage();
  const TPoint At{C->GetParentPos().X + 30, C->GetParentPos().Y + 10};
  int Changed = 0;
  for (int X = 5; X < 370; ++X)
    Changed += During.pixel(X, At.Y) != Before.pixel(X, At.Y) ? 1 : 0;
  EXPECT_GT(Changed, 100);
  Mouse->ControlUp(*C, mbLeft, {}, Hot.X + 30, Hot.Y + 10);
  EXPECT_EQ(S.B1->CanvasImage(), Before);

  // A caliper that drags only on a double click passes a press and a release to the board.
  std::vector<std::string> Board;
  S.B1->AfterMouseDown = [&](TObject*, const TPoint& From, const TPoint&, long double, long double) {
    Board.push_back("down at " + std::to_string(From.X) + "," + std::to_string(From.Y));
  };
  S.B1->AfterMouseUp = [&](TObject*, const TPoint&, const TPoint&, long double, long double) { Board.push_back("up"); };
  C->SetDoOnDblClick(dcDrag);
  Mouse->ControlDown(*C, mbLeft, {ssLeft}, 3, 4);
  EXPECT_FALSE(C->Dragging());
  Mouse->ControlUp(*C, mbLeft, {}, 3, 4);
  EXPECT_EQ(Board, (std::vector<std::string>{
                       "down at " + std::to_string(C->Left() + 3) + "," + std::to_string(C->Top() + 4), "up"}));
  // The right button only reports.
  std::vector<std::string> Events;
  C->OnAfterMouseDown = [&](TObject*) { Events.push_back("down"); };
  C->OnAfterMouseUp = [&](TObject*) { Events.push_back("up"); };
  Mouse->ControlDown(*C, mbRight, {ssRight}, 3, 4);
  Mouse->ControlUp(*C, mbRight, {}, 3, 4);
  EXPECT_EQ(Events, (std::vector<std::string>{"down", "up"}));
  EXPECT_EQ(C->Parent(), S.B1);
  // A double click parks it when it is set to.
  C->SetDoOnDblClick(dcHolder);
  Mouse->ControlDoubleClick(*C, mbLeft, {ssLeft}, 3, 4);
  Mouse->ControlUp(*C, mbLeft, {}, 3, 4);
  EXPECT_EQ(C->Parent(), S.Holder);
  EXPECT_FALSE(C->Dragging());
}

TEST(VCalibre, DrawnAsItIsTheCaliperFollowsItsCurveWhileItIsDragged)
{
  TCaliperScene S;
  TVCalibre* C = S.Caliper("C1", S.B1, 100);
  C->DrawRegularCaliberOnLeftMouseDragging = true;
  std::vector<int32_t> Indexes;
  C->OnIndexChanges = [&](TObject*) { Indexes.push_back(C->Connection()->CurveIndex()->I()); };
  S.B1->Paint();
  const QImage Before = S.B1->CanvasImage();
  const TPoint Hot = C->CalibrePoint();
  Mouse->ControlDown(*C, mbLeft, {ssLeft}, Hot.X, Hot.Y);
  const TPoint To = C->ScreenToClient(S.B1->ClientToScreen({S.B1->RealToPosX(2.5L), 140}));
  Mouse->ControlMove(*C, {ssLeft}, To.X, To.Y);
  // Already on the point at 2.5 seconds while the button is down, and no cross drawn.
  ASSERT_EQ(Indexes.size(), 1u);
  EXPECT_NEAR(static_cast<double>(S.Curve->XValue(Indexes[0] - 1)), 2.5, 0.05);
  EXPECT_EQ(S.B1->CanvasImage(), Before);
  const TPointInfo P = S.B1->GoGetCurrPointInfo(S.Curve, Indexes[0] - 1);
  EXPECT_EQ(C->GetParentPos(), (TPoint{P.iOffXY + P.iX, P.iOffXY + P.iY}));
  Mouse->ControlUp(*C, mbLeft, {}, C->CalibrePoint().X, C->CalibrePoint().Y);
  EXPECT_EQ(C->Connection()->CurveIndex()->I(), Indexes[0]);
}

TEST(VCalibre, DroppingAPercentCaliperSetsItsPercentages)
{
  TCaliperScene S;
  TVCalibre* C = S.Caliper("C1", S.B1, 100);
  C->Connection()->SetActive(acCurvePercent);
  const TPoint Target{S.B1->RealToPosX(1), S.B1->RealToPosY(0)};
  TCaliperScene::Drag(*C, S.B1->ClientToScreen(Target));
  const TCalibreExtPoint& P = *C->Connection()->CurvePercent();
  // One second of a curve of 3.99 seconds, give or take a pixel; 0 mV in the middle of the curve's range.
  EXPECT_NEAR(static_cast<double>(P.X()->Current()), 100 / 3.99, 100 / 3.99 / 38 * 1.5);
  const long double Mid = -S.Curve->GetMinY() * 100 / (S.Curve->GetMaxY() - S.Curve->GetMinY());
  EXPECT_NEAR(static_cast<double>(P.Y()->Current()), static_cast<double>(Mid), 100 / 2.0 / 38 * 1.5);
  EXPECT_EQ(C->Parent(), S.B1);
}

TEST(VCalibre, AFreedCurveOrFriendLeavesNoDanglingReference)
{
  TCaliperScene S;
  const TCaliperScene::TPair F = S.FriendPair(50, 150);
  TVCalibre* C1 = F.C1;
  TLabel* Width = F.Width;
  TObjectDeleter()(S.Curve);
  EXPECT_EQ(C1->Curve(), nullptr);
  EXPECT_FALSE(C1->IsCurveIndexActive());
  C1->WriteFriendsData(); // measured by the hot spots now
  EXPECT_NE(Width->Caption(), "");
  TObjectDeleter()(Width);
  TObjectDeleter()(F.C2);
  EXPECT_EQ(C1->FriendList()[0]->VCalibre, nullptr);
  EXPECT_EQ(C1->FriendList()[0]->Width, nullptr);
  C1->WriteFriendsData();
  // A board that goes takes the cross of a drag with it.
  Mouse->ControlDown(*C1, mbLeft, {ssLeft}, 10, 10);
  EXPECT_TRUE(C1->Dragging());
  TObjectDeleter()(S.B1->GetVGraph());
  TObjectDeleter()(S.B1);
  Mouse->ControlUp(*C1, mbLeft, {}, 10, 10);
  EXPECT_FALSE(C1->Dragging());
}

TEST(VCalibre, PaintingTheFigureTheLinesTheTextsAndTheRelationPoint)
{
  TCaliperScene S;
  auto* C = TComponent::Create<TVCalibre>(*S.Root);
  C->SetParent(S.Holder);
  C->SetBounds(0, 0, 40, 30);
  TConfiguration& Cfg = *C->Configuration();
  Cfg.Shape()->SetFigure(cfRectangle);
  Cfg.Shape()->SetFill(true);
  Cfg.RelationPoint()->SetRadius(2);
  Cfg.Text()->SetActive(true);
  Cfg.Text()->SetStrBottomRight("mV");
  C->SetColor(clRed);
  C->Paint();
  const QImage& I = *C->Canvas().RasterImage();
  const auto Is = [&](int X, int Y, TColor Color) {
    const TColor RGB = ColorToRGB(Color);
    return I.pixel(X, Y) == qRgb(GetRValue(RGB), GetGValue(RGB), GetBValue(RGB));
  };
  const TConfigPaintInfo& P = Cfg.PaintInfo();
  // The filled box in the caliper's colour; the relation point's red disc on the hot spot.
  EXPECT_TRUE(Is(P.X1 + 1, P.Y1 + 1, clRed));
  C->SetColor(clBlue);
  C->Paint();
  EXPECT_TRUE(Is(P.X1 + 1, P.Y1 + 1, clBlue));
  EXPECT_TRUE(Is(C->CalibrePoint().X, C->CalibrePoint().Y, clRed));
  // The streaks leave the box along the middle lines.
  EXPECT_TRUE(Is(2, C->CalibrePoint().Y, clBlue));
  // Outside the figure the parent's colour; the text in the bottom-right corner.
  EXPECT_TRUE(Is(1, 1, S.Holder->Color()));
  int Dark = 0;
  for (int X = 22; X < 40; ++X)
    for (int Y = 16; Y < 30; ++Y)
      Dark += qGray(I.pixel(X, Y)) < 80 && !Is(X, Y, clBlue) ? 1 : 0;
  EXPECT_GT(Dark, 10);
  // Without the texts that corner holds no ink.
  Cfg.Text()->SetActive(false);
  C->Paint();
  Dark = 0;
  for (int X = 30; X < 40; ++X)
    for (int Y = 16; Y < 30; ++Y)
      Dark += qGray(I.pixel(X, Y)) < 80 ? 1 : 0;
  EXPECT_EQ(Dark, 0);
}

// Regression: a caliper painted an opaque box of its parent's colour, so the board's grid vanished under it.
TEST(VCalibre, ACaliperOverABoardLeavesTheBoardsGridVisibleAroundItsFigure)
{
  TCaliperScene S;
  TVBoard& B = *S.B1;
  for (TGridXY* G : {B.GB()->Grid()->X(), B.GB()->Grid()->Y()}) {
    G->Major()->SetVisible(true);
    G->Major()->Pen()->SetColor(clRed);
  }
  TVCalibre* C = S.Caliper("C1", &B, 120);
  // A strip over the board's height with a circle, its streaks, a text and a relation point.
  C->SetCalibreState(scHeight);
  C->SetBounds(C->Left(), C->Top(), 40, C->Height());
  TConfiguration& Cfg = *C->Configuration();
  Cfg.Shape()->SetFigure(cfCircle);
  Cfg.Shape()->SetShrink(30);
  Cfg.RelationPoint()->SetRadius(2);
  Cfg.Text()->SetActive(true);
  Cfg.Text()->SetStrTopLeft("mV");
  C->PositionPaint(B.GoGetCurrPointInfo(S.Curve, 119));
  B.SetStructureChanged(true);
  B.Paint();
  C->Paint();
  const QImage& Board = B.CanvasImage();
  const QImage& Caliper = *C->Canvas().RasterImage();
  const QRgb Grid = qRgb(255, 0, 0);
  const auto Own = [](QRgb P) { return P == qRgb(0, 0, 255) || qGray(P) < 80; }; // figure, streaks, text
  int32_t OnTheBoard = 0;
  int32_t UnderTheCaliper = 0;
  for (int32_t Y = 0; Y < C->Height(); ++Y)
    for (int32_t X = 0; X < C->Width(); ++X) {
      if (Own(Caliper.pixel(X, Y)))
        continue;
      OnTheBoard += Board.pixel(C->Left() + X, C->Top() + Y) == Grid ? 1 : 0;
      UnderTheCaliper += Caliper.pixel(X, Y) == Grid ? 1 : 0;
    }
  EXPECT_GT(OnTheBoard, 100);
  EXPECT_NEAR(UnderTheCaliper, OnTheBoard, OnTheBoard * 0.1);
  // Its own figure is drawn over the board.
  const TConfigPaintInfo& P = Cfg.PaintInfo();
  int32_t Figure = 0;
  for (int32_t Y = P.Y1; Y <= P.Y2; ++Y)
    for (int32_t X = P.X1; X <= P.X2; ++X)
      Figure += Caliper.pixel(X, Y) == qRgb(0, 0, 255) ? 1 : 0;
  EXPECT_GT(Figure, 10);
}

TEST(VCalibre, ACopyKeepsTheLookAndTheConnectionAndJoinsItsCurve)
{
  TCaliperScene S;
  TVCalibre* C = S.Caliper("C1", S.B1, 120);
  C->Configuration()->Shape()->SetFigure(cfCircle);
  C->Configuration()->SetThick(3);
  C->SetAfterPoint(4);
  C->SetCalibreState(scHeight);
  auto* Other = TComponent::Create<TVCurve>(*S.Root);
  Other->Assign(S.Curve);
  Other->AssignValues(S.Curve->XValues(), S.Curve->YValues());
  S.B2->Add(Other);
  TVCalibre* Copy = C->CreateCopy(S.Root.get(), S.B2, Other);
  ASSERT_NE(Copy, nullptr);
  EXPECT_EQ(Copy->Parent(), S.B2);
  EXPECT_EQ(Copy->Curve(), Other);
  EXPECT_TRUE(Other->FindVCalibre(Copy));
  EXPECT_FALSE(S.Curve->FindVCalibre(Copy));
  EXPECT_EQ(Copy->Configuration()->Shape()->Figure(), cfCircle);
  EXPECT_EQ(Copy->Configuration()->Thick(), 3);
  EXPECT_EQ(Copy->AfterPoint(), 4);
  EXPECT_EQ(Copy->CalibreState(), scHeight);
  EXPECT_EQ(Copy->Connection()->CurveIndex()->I(), 120);
  EXPECT_EQ(Copy->Holder(), S.Holder);
  Copy->CopyFree({});
  EXPECT_TRUE(Other->Calibres().empty());
}

} // namespace
