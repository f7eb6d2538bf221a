/*
 * Checks how a graph panel and the board inside it live together: who makes, names and owns the
 * board, and how visibility, paint locks, margins and copies pass between the two. Components
 * belong to a local root, which keeps them alive for the test. A graph made at run time brings its
 * own board, while one made under a TComponentLoader waits for the streamed board. The copy tests
 * use a second root and compare settings first and painted images last.
 */
#include "../VGraph.h"
#include "BoardFixtures.h"

#include "classes/ComponentLoader.h"
#include "controls/PostedRelease.h"
#include "controls/StdCtrls.h"

#include <QImage>
#include <string>
#include <vector>

using namespace boardfixtures;

namespace {

// A control standing for a caliper on a board.
class TCaliperLike : public TControl, public IBoardCalibre
{
  ORVAN_COMPONENT_CLASS(TCaliperLike, TControl)
  using TControl::TControl;
  // The interface is what sets this control apart from the plain label in the hiding test; the
  // bodies do only what it demands.
  bool FollowsBoardScroll() override { return true; }
  void PassToHolder() override {}
};

TEST(VGraphPanel, AGraphMadeAtRunTimeHasItsBoard)
{
  auto Root = TComponent::Create<TComponent>();
  auto* G = TComponent::Create<TVGraph>(*Root);
  ASSERT_NE(G->VBoard, nullptr);
  TVBoard& B = *G->VBoard;
  EXPECT_EQ(B.Name(), "VBoard1");
  // The root owns the board and the graph is only its parent, so the board is found by name among
  // the root's components.
  EXPECT_EQ(B.Owner(), Root.get());
  EXPECT_EQ(B.Parent(), G);
  EXPECT_EQ(Bounds(B.Left(), B.Top(), B.Width(), B.Height()), Bounds(25, 25, 150, 100));
  EXPECT_EQ(G->Width(), 200);
  EXPECT_EQ(G->Height(), 150);
  EXPECT_TRUE(B.Ready());
  EXPECT_TRUE(B.SelfCreat);
  EXPECT_EQ(B.DeviceSetup()->ZoomX(), -1); // made with FirstCreate
  EXPECT_EQ(G->Organizer()->VBoard, &B);
  EXPECT_TRUE(G->HasBoard());

  // With VBoard1 and VBoard2 taken, the next graph has to name its board VBoard3.
  auto* Named = TComponent::Create<TVBoard>(*Root);
  Named->SetName("VBoard2");
  EXPECT_EQ(TComponent::Create<TVGraph>(*Root)->VBoard->Name(), "VBoard3");
}

TEST(VGraphPanel, LoadingKeepsTheStreamedBoard)
{
  auto Root = TComponent::Create<TComponent>();
  TVGraph* G = nullptr;
  TVBoard* Streamed = nullptr;
  {
    // While the loader is alive, new components count as being loaded. Finish ends that state, and
    // the graph then takes the board parented to it.
    TComponentLoader Loader(*Root);
    G = TComponent::Create<TVGraph>(*Root);
    EXPECT_EQ(G->VBoard, nullptr); // no board of its own while loading
    Streamed = TComponent::Create<TVBoard>(*Root);
    Streamed->SetName("RulerBoard");
    Streamed->SetParent(G);
    Loader.Finish();
  }
  EXPECT_EQ(G->VBoard, Streamed);
  EXPECT_TRUE(Streamed->Ready());
  // Just the graph and the streamed board: no second board was made along the way.
  EXPECT_EQ(Root->ComponentCount(), 2);

  // A graph that made its own board and then gets another drops its own.
  auto* Made = TComponent::Create<TVGraph>(*Root);
  TVBoard* Own = Made->VBoard;
  auto* Other = TComponent::Create<TVBoard>(*Root);
  Other->SetName("Other");
  Other->SetParent(Made);
  // No loader is at work here, so the call that ends loading is made by hand. It is the point
  // where the graph changes boards.
  Other->Loaded();
  EXPECT_EQ(Made->VBoard, Other);
  // The graph's own board had the name VBoard1, free because the streamed one is called
  // RulerBoard. The name must be gone from the root.
  EXPECT_EQ(Root->FindComponent(Own == Other ? "x" : "VBoard1"), nullptr);
  EXPECT_EQ(Made->GetLeadCount(), 0);
}

TEST(VGraphPanel, HidingTheGraphHidesTheBoardButNotItsCalipers)
{
  auto Root = TComponent::Create<TComponent>();
  auto* G = TComponent::Create<TVGraph>(*Root);
  auto* Label = TComponent::Create<TLabel>(*Root);
  // The label stands for ordinary children, which are hidden and shown along with the board.
  Label->SetParent(G->VBoard);
  auto* Caliper = TComponent::Create<TCaliperLike>(*Root);
  Caliper->SetParent(G->VBoard);
  G->SetVisible(false);
  EXPECT_FALSE(G->Visible());
  EXPECT_FALSE(G->VBoard->Visible());
  EXPECT_FALSE(Label->Visible());
  EXPECT_TRUE(Caliper->Visible());
  G->SetVisible(true);
  EXPECT_TRUE(G->VBoard->Visible());
  EXPECT_TRUE(Label->Visible());
}

TEST(VGraphPanel, LocksNeedAReadyBoard)
{
  auto Root = TComponent::Create<TComponent>();
  auto* G = TComponent::Create<TVGraph>(*Root);
  G->LockPaint({ltVBoard, ltVGraph});
  EXPECT_EQ(G->LockCount(), 1);
  EXPECT_EQ(G->VBoard->LockCount(), 1);
  G->UnLockPaint({ltVBoard, ltVGraph}, true);
  // One unlock too many: the counts stop at 0 and do not go negative, so a later lock still works.
  G->UnLockPaint({ltVBoard, ltVGraph}, true);
  EXPECT_EQ(G->LockCount(), 0);
  EXPECT_EQ(G->VBoard->LockCount(), 0);
  G->LockPaint({ltVGraph});
  // With the board not ready the unlock is ignored, and the lock taken before stays at 1.
  G->VBoard->SetReady(false);
  G->UnLockPaint({ltVGraph}, true);
  EXPECT_EQ(G->LockCount(), 1);
  EXPECT_TRUE(G->LockedPaint());
}

TEST(VGraphPanel, TheGraphPaintsTheBoardsMargin)
{
  auto Root = TComponent::Create<TComponent>();
  auto* G = TComponent::Create<TVGraph>(*Root);
  TGraphBoard& GB = *G->VBoard->GB();
  GB.Notches()->Major()->SetLen(3);
  GB.Notches()->Major()->SetVisibleX({nxDown});
  GB.Structure()->X()->AxisReference()->SetLocate(0);
  // Without a bevel the row examined below holds nothing but ticks.
  G->SetBevelOuter(bvNone);
  G->SetColor(clWhite);
  G->Paint();
  // Ticks of 5 pixels below the board (at 25, 25 and 100 high) at every division of 38 pixels.
  const QImage& I = G->CanvasImage();
  // Row 127 lies in the five rows below the board's edge at 125. A fourth tick would fall at 176,
  // beyond the right edge at 175.
  EXPECT_EQ(RunStarts(I, 127), (std::vector<int>{62, 100, 138}));
}

TEST(VGraphPanel, ResizingKeepsTheBoardsMargins)
{
  auto Root = TComponent::Create<TComponent>();
  auto* G = TComponent::Create<TVGraph>(*Root);
  TVBoard& B = *G->VBoard;
  G->SetBevelOuter(bvNone);
  // Takes the margins from the present bounds: 200 - 25 - 150 leaves 25 on the right. Resizing
  // then keeps them, so a width of 300 gives a board of 300 - 25 - 25 = 250.
  B.UpdateMergin();
  EXPECT_EQ(B.Mergin->Left(), 25);
  EXPECT_EQ(B.Mergin->Right(), 25);
  G->SetBounds(0, 0, 300, 250);
  EXPECT_EQ(Bounds(B.Left(), B.Top(), B.Width(), B.Height()), Bounds(25, 25, 250, 200));
  // In proportion, the margins grow too: doubling the graph turns 25 into 50 and 250 into 500.
  B.SetAlign(arProportion);
  G->SetBounds(0, 0, 600, 500);
  EXPECT_EQ(Bounds(B.Left(), B.Top(), B.Width(), B.Height()), Bounds(50, 50, 500, 400));
}

TEST(VGraphPanel, CopiesOfGraphAndBoard)
{
  auto Root = TComponent::Create<TComponent>();
  auto* G = TComponent::Create<TVGraph>(*Root);
  TVBoard& B = *G->VBoard;
  B.GB()->Structure()->X()->OneDivision()->SetReality(25);
  B.SetFrameStyle(fsSingle);
  auto* C = TComponent::Create<TVCurve>(*Root);
  B.Add(C);
  auto Other = TComponent::Create<TComponent>();
  auto* Host = TComponent::Create<TPanel>(*Other);
  // The copy has another owner and parent. With ccoCurves it gets curves of its own instead of
  // sharing those of the original.
  TVGraph* Copy = G->CreateCopy(Other.get(), Host, {ccoCurves}, true);
  ASSERT_NE(Copy, nullptr);
  ASSERT_NE(Copy->VBoard, nullptr);
  EXPECT_NE(Copy->VBoard, &B);
  EXPECT_EQ(Copy->VBoard->GB()->Structure()->X()->OneDivision()->Reality(), 25);
  EXPECT_EQ(Copy->VBoard->FrameStyle(), fsSingle);
  EXPECT_EQ(Copy->VBoard->CurvesCount(), 1);
  EXPECT_NE(Copy->VBoard->GetVCurve(0), C);
  EXPECT_EQ(Copy->Width(), G->Width());
  Copy->CopyFree({ccoCurves});
  // Waiting releases run before the original is checked, so one that wrongly took its curve would
  // be noticed.
  ProcessPendingReleases();
  EXPECT_EQ(B.CurvesCount(), 1);
}

// Regression: a copied graph panel came out with the default look, as only its geometry was copied.
TEST(VGraphPanel, ACopyOfAGraphKeepsItsLookAndDrawsTheSamePicture)
{
  auto Root = TComponent::Create<TComponent>();
  auto* G = TComponent::Create<TVGraph>(*Root);
  // Differing values for the settings make a forgotten one visible in the copy.
  G->SetBevelOuter(bvLowered);
  G->SetBevelInner(bvRaised);
  G->SetBevelWidth(2);
  G->SetBorderWidth(3);
  G->SetColor(clYellow);
  G->SetDraggingAbility(true);
  G->Organizer()->SetFOrder(4);
  G->VBoard->SetColor(clAqua);
  auto Other = TComponent::Create<TComponent>();
  auto* Host = TComponent::Create<TPanel>(*Other);
  TVGraph* Copy = G->CreateCopy(Other.get(), Host, {}, true);
  ASSERT_NE(Copy, nullptr);
  ASSERT_NE(Copy->VBoard, nullptr);
  EXPECT_EQ(Copy->BevelOuter(), bvLowered);
  EXPECT_EQ(Copy->BevelInner(), bvRaised);
  EXPECT_EQ(Copy->BevelWidth(), 2);
  EXPECT_EQ(Copy->BorderWidth(), 3);
  EXPECT_EQ(Copy->Color(), clYellow);
  EXPECT_TRUE(Copy->DraggingAbility());
  EXPECT_EQ(Copy->Organizer()->Order(), 4);
  // The order number is copied, but not the link to a group of graphs.
  EXPECT_EQ(Copy->Organizer()->Vgraphs(), nullptr);
  EXPECT_FALSE(Copy->LockedPaint());
  for (TVGraph* Each : {G, Copy}) {
    Each->Paint();
    Each->VBoard->Paint();
  }
  // Comparing whole images also covers settings that have no check of their own above.
  EXPECT_EQ(Copy->CanvasImage(), G->CanvasImage());
  EXPECT_EQ(Copy->VBoard->CanvasImage(), G->VBoard->CanvasImage());
}

} // namespace
