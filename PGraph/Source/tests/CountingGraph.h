#pragma once
// A graph that counts the repaints it is asked for.

#include "utPGraph.h"

class TCountingGraph : public TPGraph
{
  ORVAN_CLASS(TCountingGraph, TPGraph)
  using TPGraph::TPGraph;
  int Repaints = 0;
  void Invalidate() override
  {
    ++Repaints;
    TPGraph::Invalidate();
  }
};
