/*
 * Checks that a scroll bar passes its changes on to the graph that owns it, using a graph that
 * also counts Resize calls. A changed range, window or position repaints once, while visibility
 * both repaints and resizes.
 */
#include "FakeGraph.h"
#include "utPScrollBars.h"

#include <gtest/gtest.h>

namespace {
class TResizingGraph : public TFakeGraph
{
  ORVAN_CLASS(TResizingGraph, TFakeGraph)
  int Resizes = 0;
  void Resize() override { ++Resizes; }
};

TEST(PScrollBar, ChangesRepaintTheGraphAndVisibilityLaysItOutAgain)
{
  TResizingGraph G;
  auto* Bar = new TPScrollBar(&G); // owned by the graph
  EXPECT_EQ(Bar->OwnerGraph(), &G);
  EXPECT_FALSE(Bar->ShowWhenNeeded());
  Bar->SetShowWhenNeeded(true);
  EXPECT_EQ(G.Changes, 1);
  EXPECT_EQ(G.LastOwner, Bar);
  Bar->SetShowWhenNeeded(true);
  EXPECT_EQ(G.Changes, 1);
  const int Repaints = G.Repaints;
  Bar->SetRange(100);
  Bar->SetWindow(20);
  Bar->SetPosition(30);
  EXPECT_EQ(G.Repaints, Repaints + 3);
  const int Resizes = G.Resizes;
  Bar->SetVisible(false);
  EXPECT_EQ(G.Resizes, Resizes + 1);
  EXPECT_EQ(G.Repaints, Repaints + 4);
}
} // namespace
