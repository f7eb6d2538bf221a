// TPGraph painting: white paper, the layout of the rows and the copy to the target canvas.

#include "utPGraph.h"

void TPGraph::PaintPipeline(TCanvas& C)
{
  TGraphCanvas& S = *FOffScreen;
  const TRect Plot = PlotArea();
  const TRect Client = ClientArea();
  S.FillRect(Plot.Left, Plot.Top, Plot.Right, Plot.Bottom, 0xFFFFFFFFu);
  PaintSeriesPass(C);
  const TCanvasClip Kept = C.SaveClip();
  try {
    C.IntersectClipRect(Client);
    S.DrawTo(C.Handle(), Client.Left, Client.Top);
  } catch (...) {
    C.RestoreClip(Kept);
    throw;
  }
  C.RestoreClip(Kept);
}

void TPGraph::PaintSeriesPass(TCanvas&)
{
  const bool Layout = FUpdateScrollBars;
  const int32_t Horizontal = HorizontalExtent();
  const int32_t Vertical = BuildRows();
  SetScrollRanges(Horizontal, Vertical);
  if (Layout)
    FScrollBarVertical->SetPosition(0);
  for (TPLogicalRow& R : FLogicalRows)
    R.ZoneRect = TRect{};
}
