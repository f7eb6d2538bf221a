#include "utPMarker.h"

#include "utPGraph.h"

TPCustomMarker::TPCustomMarker(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 20, 20); }

void TPCustomMarker::SetSelected(bool Value)
{
  if (FSelected == Value)
    return;
  FSelected = Value;
  Redraw();
  if (OnSelected)
    OnSelected(this);
}

void TPCustomMarker::SetHighlighted(bool Value)
{
  if (FHighlighted == Value)
    return;
  FHighlighted = Value;
  Redraw();
  if (OnHighlighted)
    OnHighlighted(this);
}

bool TPCustomMarker::CentraliseOnPoint(TPoint APoint)
{
  const int32_t L = APoint.X - Width() / 2;
  const int32_t T = APoint.Y - Height() / 2;
  if (L == Left() && T == Top())
    return false;
  SetBounds(L, T, Width(), Height());
  return true;
}

void TPCustomMarker::DrawOn(TGraphCanvas&, TPoint APoint, bool AIsCenttralize)
{
  if (auto* Graph = dynamic_cast<TPGraphCustom*>(Parent()))
    FSelected = Graph->GetSelectedMarker() == this;
  if (AIsCenttralize)
    CentraliseOnPoint(APoint);
  FConnectionInfo.LastDrawnOnPoint = APoint;
}

void TPCustomMarker::DrawOn()
{
  auto* Graph = dynamic_cast<TPGraph*>(Parent());
  if (Graph == nullptr || Graph->OffScreen().Canvas() == nullptr)
    return;
  DrawOn(Graph->OffScreen(), Graph->GetMarkerPosition(*Graph->OffScreen().Canvas(), *this), true);
}
