/*
 * Ties a range bar to its graph: a change repaints it, and showing or hiding the bar first makes
 * it lay itself out again, then repaint.
 */
#include "utPScrollBars.h"

void TPScrollBar::SetShowWhenNeeded(bool Value)
{
  if (FShowWhenNeeded == Value)
    return;
  FShowWhenNeeded = Value;
  if (FOwnerGraph != nullptr)
    FOwnerGraph->Changed(this);
}

void TPScrollBar::DoChange()
{
  TRangeBar::DoChange();
  RefreshOwnerGraph();
}

void TPScrollBar::VisibleChanged()
{
  TRangeBar::VisibleChanged();
  if (FOwnerGraph != nullptr)
    FOwnerGraph->Resize();
  RefreshOwnerGraph();
}

void TPScrollBar::RefreshOwnerGraph()
{
  if (FOwnerGraph != nullptr)
    FOwnerGraph->Repaint();
}
