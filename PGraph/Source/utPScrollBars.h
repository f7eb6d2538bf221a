#pragma once
// TPScrollBar, one of the two scroll bars of a graph: a range bar that repaints its graph when it changes and lets
// the graph lay itself out again when it is shown or hidden. No errors.

#include "controls/RangeBar.h"
#include "utPCustomGraph.h"

class TPScrollBar : public TRangeBar
{
  ORVAN_CLASS(TPScrollBar, TRangeBar)

  // AOwner is the graph the bar belongs to; it owns the bar.
  explicit TPScrollBar(TPGraphCustom* AOwner) : TRangeBar(AOwner), FOwnerGraph(AOwner) {}
  ~TPScrollBar() override { FOwnerGraph = nullptr; }

  // Shown exactly when its window is smaller than its range.
  bool ShowWhenNeeded() const { return FShowWhenNeeded; }
  void SetShowWhenNeeded(bool Value);
  TPGraphCustom* OwnerGraph() const { return FOwnerGraph; }

protected:
  void DoChange() override;
  void VisibleChanged() override;
  // Repaints the owner graph, if any.
  virtual void RefreshOwnerGraph();

private:
  TPGraphCustom* FOwnerGraph; // not owned
  bool FShowWhenNeeded = false;
};
