/*
 * Builds small arrangements of graphs and checks how they are ordered, laid out, painted and
 * copied, and how one dominant graph passes settings to the rest. Each test starts from a fresh
 * TArrangement, puts graphs in, and changes them through the arrangement or through a graph's
 * Organizer. The results are read back from order items, bounds or pixels. LayoutRects gives the
 * rectangles for a size without touching the graphs; their own bounds are checked after
 * SetActive(true).
 */
#include "../VGraph.h"
#include "../Vgraphs.h"

#include "controls/StdCtrls.h"
#include "graphics/Graphic.h"

#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <vector>

namespace {

// An arrangement of 301 x 300 owned by one root.
struct TArrangement
{
  // Root has to stay declared before V: members are initialised in this order, and V is created
  // with Root as its owner. That is why V can be a plain pointer.
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  TVGraphs* V = TComponent::Create<TVGraphs>(*Root);

  TArrangement() { V->SetBounds(0, 0, 301, 300); }
  // Order 0 puts the graph at the end. The cast gives null if the arrangement hands back another
  // kind of graph.
  TVGraph* Put(uint8_t Order = 0, bool Dominant = false)
  {
    return dynamic_cast<TVGraph*>(V->PutGraph(nullptr, Order, Dominant));
  }
  std::vector<int> Orders() const
  {
    std::vector<int> Out;
    for (const auto& Item : V->OrderItems())
      Out.push_back(Item->Order);
    return Out;
  }
};

TEST(VGraphs, GraphsJoinInOrder)
{
  TArrangement A;
  TVGraph* G1 = A.Put();
  TVGraph* G2 = A.Put();
  TVGraph* G3 = A.Put();
  EXPECT_EQ(A.V->Count(), 3);
  // Orders count from 1 without gaps, while GetGraph below takes an index from 0.
  EXPECT_EQ(A.Orders(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(G1->Organizer()->Vgraphs(), A.V);
  EXPECT_EQ(G3->Organizer()->Order(), 3);
  EXPECT_EQ(G1->Parent(), A.V);
  // A graph put at 2 comes before the old 2, which moves up with the ones after it.
  TVGraph* G4 = A.Put(2);
  // The numbers alone would look the same wherever G4 had landed, so the next lines check which
  // graph holds which order: G4 is at 2, G2 went from 2 to 3 and G3 from 3 to 4.
  EXPECT_EQ(A.Orders(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(A.V->OrderItems()[1]->Graph, G4);
  EXPECT_EQ(G2->Organizer()->Order(), 3);
  EXPECT_EQ(G3->Organizer()->Order(), 4);
  EXPECT_EQ(A.V->GetGraph(0), G1);
  EXPECT_EQ(A.V->GetGraph(9), nullptr);
  G2->SetTag(42);
  EXPECT_EQ(A.V->GetGraphByTag(42), G2);
  // Leaving.
  G4->Organizer()->Delete(G4);
  EXPECT_EQ(A.V->Count(), 3);
  // Delete takes the graph out of the arrangement but does not destroy it: its Organizer can still
  // be asked and now has no arrangement.
  EXPECT_EQ(G4->Organizer()->Vgraphs(), nullptr);
}

TEST(VGraphs, RowsOfEqualGraphs)
{
  TArrangement A;
  for (int I = 0; I < 5; ++I)
    A.Put();
  A.V->SetOrderNOnSide(0); // ignored
  EXPECT_EQ(A.V->OrderNOnSide(), 2);
  const std::vector<TRect> R = A.V->LayoutRects(301, 300);
  // Five graphs at two a row make three rows of 300 / 3 = 100. The width of 301 splits into 151
  // and 150, the odd pixel going to the first graph, and the fifth graph has its row to itself and
  // takes all 301.
  EXPECT_EQ(R, (std::vector<TRect>{Bounds(0, 0, 151, 100), Bounds(151, 0, 150, 100), Bounds(0, 100, 151, 100),
                                   Bounds(151, 100, 150, 100), Bounds(0, 200, 301, 100)}));
  A.V->SetActive(true);
  const TVCustomGraph* Last = A.V->GetGraph(4);
  EXPECT_EQ(Bounds(Last->Left(), Last->Top(), Last->Width(), Last->Height()), Bounds(0, 200, 301, 100));
  // Columns: two graphs a column, three columns.
  A.V->SetOrderKind(okColEquel);
  // Three columns of 300 / 3 = 100. The fifth graph stands alone in the third, at 200 and full
  // height; the second is the lower half of the first column.
  EXPECT_EQ(A.V->LayoutRects(300, 300)[4], Bounds(200, 0, 100, 300));
  EXPECT_EQ(A.V->LayoutRects(300, 300)[1], Bounds(0, 150, 100, 150));
}

TEST(VGraphs, ProportionsOfTheDesign)
{
  TArrangement A;
  TVGraph* G = A.Put();
  G->SetBounds(10, 20, 100, 50);
  A.V->SetOrderKind(okProportionDesign);
  A.V->SetActive(true);
  // Doubling 301 x 300 doubles the position and size the graph had before activation: 10, 20, 100,
  // 50 becomes 20, 40, 200, 100.
  A.V->SetBounds(0, 0, 602, 600);
  EXPECT_EQ(Bounds(G->Left(), G->Top(), G->Width(), G->Height()), Bounds(20, 40, 200, 100));
}

TEST(VGraphs, TheDominantGraphSharesItsSettings)
{
  TArrangement A;
  TVGraph* G1 = A.Put();
  TVGraph* G2 = A.Put();
  A.V->SetDominantOptionsA({dsBoardColor});
  A.V->SetDominantOptionsB({dsGridXUValue});
  A.V->SetActive(true);
  G1->VBoard->SetColor(clYellow);
  G1->VBoard->GB()->Structure()->X()->OneDivision()->SetReality(25);
  // G1 got its colour and its reality of 25 before it became dominant, so becoming dominant must
  // itself hand the chosen options to G2.
  G1->Organizer()->SetDominant(true);
  EXPECT_EQ(A.V->GetDominant(), G1);
  EXPECT_EQ(G2->VBoard->Color(), clYellow);
  EXPECT_EQ(G2->VBoard->GB()->Structure()->X()->OneDivision()->Reality(), 25);
  G2->Organizer()->SetDominant(true);
  EXPECT_EQ(A.V->GetDominant(), G2);
  EXPECT_FALSE(G1->Organizer()->Dominant());
  // A graph that joins without being dominant leaves the dominant one; one that stops being dominant leaves it free.
  A.Put();
  EXPECT_EQ(A.V->GetDominant(), G2);
  // G1 is not the dominant graph, so taking dominance from it must not disturb G2.
  A.V->SetDominant(G1, false);
  EXPECT_EQ(A.V->GetDominant(), G2);
  A.V->SetDominant(G2, false);
  EXPECT_EQ(A.V->GetDominant(), nullptr);
  G2->Organizer()->SetDominant(true);
  EXPECT_EQ(A.V->GetDominant(), G2);

  // Called with true, ClearAll spares the dominant graph: of the three graphs only G2 is left.
  A.V->ClearAll(true);
  EXPECT_EQ(A.V->Count(), 1);
  EXPECT_EQ(A.V->GetDominant(), G2);
  EXPECT_TRUE(G2->Organizer()->Dominant());
  A.V->SetGraphs(3);
  EXPECT_EQ(A.V->Count(), 3);
  A.V->SetGraphs(1);
  EXPECT_EQ(A.V->Count(), 1);
}

TEST(VGraphs, PaintingOnADevice)
{
  TArrangement A;
  TVGraph* G = A.Put();
  G->SetBounds(0, 0, 301, 300);
  TBitmap Page;
  Page.SetSize(400, 400);
  A.V->PaintDC(&Page.Canvas(), 0, 0, 0.2L, 5, 1, 1, nullptr, false); // 8 pixels wide: nothing
  // A graph too small to draw is not an error; the board's DeviceResult tells that nothing came
  // out.
  EXPECT_FALSE(G->VBoard->DeviceResult().Success);
  A.V->PaintDC(&Page.Canvas(), 0, 0, 5, 5, 1, 1, nullptr, false);
  EXPECT_TRUE(G->VBoard->DeviceResult().Success);
  EXPECT_EQ(G->Width(), 301); // the graph gets its bounds back
  EXPECT_EQ(A.V->GetLeadCount(), 0);
}

// Regression: a copied arrangement lost its kind of order, its graphs per side and its dominant options.
TEST(VGraphs, ACopyOfAnArrangementKeepsItsSettingsAndDrawsTheSamePicture)
{
  TArrangement A;
  A.V->SetOrderKind(okColDesign);
  A.V->SetOrderNOnSide(3);
  A.V->SetDominantOptionsA({dsBoardColor});
  A.V->SetDominantOptionsB({dsGridXUValue});
  const int32_t Heights[] = {60, 90, 120};
  for (const int32_t H : Heights)
    A.Put()->SetBounds(0, 0, 100, H);
  A.V->SetActive(true);
  TVGraph* Dominant = dynamic_cast<TVGraph*>(A.V->GetGraph(1));
  Dominant->VBoard->SetColor(clYellow);
  Dominant->Organizer()->SetDominant(true);

  // The copy gets an owner and a host of its own, so nothing in it depends on the source's root.
  auto Other = TComponent::Create<TComponent>();
  auto* Host = TComponent::Create<TPanel>(*Other);
  TVGraphs* Copy = A.V->CreateCopy(Other.get(), Host, {});
  ASSERT_NE(Copy, nullptr);
  EXPECT_EQ(Copy->OrderKind(), okColDesign);
  EXPECT_EQ(Copy->OrderNOnSide(), 3);
  EXPECT_EQ(Copy->DominantOptionsA(), TDominantOptionsA{dsBoardColor});
  EXPECT_EQ(Copy->DominantOptionsB(), TDominantOptionsB{dsGridXUValue});
  EXPECT_TRUE(Copy->Active());
  EXPECT_TRUE(Copy->Visible());
  EXPECT_EQ(Copy->LockCount(), 0);
  // The loop below dereferences three graphs, and GetGraph gives null past the end, so a wrong
  // count has to stop the test here.
  ASSERT_EQ(Copy->Count(), 3);
  // The graphs in the same order, laid out alike, the same one dominant.
  for (int32_t I = 0; I < 3; ++I) {
    const TVCustomGraph* S = A.V->GetGraph(I);
    const TVCustomGraph* C = Copy->GetGraph(I);
    EXPECT_EQ(Bounds(C->Left(), C->Top(), C->Width(), C->Height()),
              Bounds(S->Left(), S->Top(), S->Width(), S->Height()))
        << I;
  }
  EXPECT_EQ(Copy->GetDominant(), Copy->GetGraph(1));
  // The source is as it was.
  EXPECT_TRUE(A.V->Visible());
  EXPECT_EQ(A.V->LockCount(), 0);
  EXPECT_EQ(A.V->Count(), 3);
  EXPECT_EQ(A.V->GetDominant(), Dominant);

  // Painted on a device, the copy and the copy painting give the picture of the source.
  const auto Paint = [](const std::function<void(TCanvas&)>& Draw) {
    TBitmap Page;
    Page.SetSize(420, 340);
    Draw(Page.Canvas());
    // The deep copy lets the picture outlive Page, which is destroyed on return.
    return Page.Image().copy();
  };
  const QImage Source = Paint([&](TCanvas& C) { A.V->PaintDC(&C, 0, 0, 8, 8, 1, 1, nullptr, false); });
  EXPECT_EQ(Paint([&](TCanvas& C) { Copy->PaintDC(&C, 0, 0, 8, 8, 1, 1, nullptr, false); }), Source);
  EXPECT_EQ(Paint([&](TCanvas& C) { A.V->CopyPaintDC(&C, 0, 0, 8, 8, 1, 1, nullptr, false, {}); }), Source);
  // Every board drew: a grid line crosses each one's drawing area.
  for (int32_t I = 0; I < 3; ++I) {
    const TVCustomGraph* G = A.V->GetGraph(I);
    bool Ink = false;
    // Two blank pages would also be equal, so a column of pixels at x = 100 is searched in each
    // graph until one is not opaque white.
    for (int Y = G->Top() + 25; Y < G->Top() + G->Height() && Y < Source.height() && !Ink; ++Y)
      Ink = Source.pixel(100, Y) != 0xFFFFFFFFu;
    EXPECT_TRUE(Ink) << I;
  }
}

} // namespace
