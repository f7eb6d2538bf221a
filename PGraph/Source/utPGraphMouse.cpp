// TPGraph mouse handling (drag ruler, selection rectangle, marker drops) and the graph side of the markers.

#include "utPGraph.h"

#include "utPMarker.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The pen of the ruler and the drag cross: one dotted pixel that inverts what it crosses, so that drawing it twice
// removes it.
void TakeRulerPen(TCanvas& C)
{
  // Callers save the canvas's pen first, because all four properties are overwritten here and
  // pmNotXor would make later drawing invert too.
  C.Pen().SetWidth(1);
  C.Pen().SetColor(clBlack);
  C.Pen().SetStyle(psDot);
  C.Pen().SetMode(pmNotXor);
}

void Line(TCanvas& C, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
  C.MoveTo(X1, Y1);
  C.LineTo(X2, Y2);
}
} // namespace

// The handler gets the drag's start and current points, then the signed distance between them in
// real units. A drag to the left gives a negative pixel distance, and a mouse-down gives zero
// because both points are still equal.
void TPGraph::FireAfterMouse(const TAfterMouse& Event)
{
  if (!Event)
    return;
  Event(this, FCapture, FCerrentPos, FStructure->PxlToRealX(FCerrentPos.X - FCapture.X, nullptr),
        FStructure->PxlToRealY(FCerrentPos.Y - FCapture.Y, nullptr));
}

// A full-width and a full-height line cross at At. With Legs, two more lines from FCapture close
// the rectangle between the two points. Erasing needs the same At, Legs and FCapture as the
// drawing did.
void TPGraph::DrawInverted(TPoint At, bool Legs)
{
  TCanvas& C = Canvas();
  TPen Old;
  Old.Assign(&C.Pen());
  TakeRulerPen(C);
  Line(C, 0, At.Y, Width(), At.Y);
  Line(C, At.X, 0, At.X, Height());
  if (Legs) {
    Line(C, FCapture.X, At.Y, FCapture.X, FCapture.Y);
    Line(C, At.X, FCapture.Y, FCapture.X, FCapture.Y);
  }
  C.SetPen(Old);
  CanvasChanged();
}

// FMarkerIsVivible records whether the ruler is on the canvas now, so each call must pass the
// point of the ruler it removes. With the ruler switched off, neither canvas nor flag changes.
void TPGraph::ToggleRuler(TPoint At)
{
  if (!FDragRulerVisible)
    return;
  DrawInverted(At, true);
  FMarkerIsVivible = !FMarkerIsVivible;
}

// The point is kept because the next drag event has to redraw the cross exactly there to remove
// it. A null FCrossCanvas means that no cross is showing.
void TPGraph::DrawCross(TPoint At)
{
  DrawInverted(At, false);
  FCrossPos = At;
  FCrossCanvas = &Canvas();
}

// Each call composes the picture afresh from the snapshot taken in MouseDown, so an earlier
// rectangle needs no erasing.
void TPGraph::DrawSelection()
{
  const TRect A = DrawingArea();
  if (A.IsEmpty())
    return;
  // FResultBitmap starts at the drawing area's corner, so the points are shifted by it, then
  // ordered. With A.Left 50, a drag from 80 back to 60 gives 30 and 10, normalized to 10..30.
  TRect R =
      NormalizedRect(Rect(FCapture.X - A.Left, FCapture.Y - A.Top, FCerrentPos.X - A.Left, FCerrentPos.Y - A.Top));
  R.Left = std::max({R.Left, A.Left, 0});
  R.Top = std::max({R.Top, A.Top, 0});
  R.Right = std::max(std::min({R.Right, A.Right, A.Width()}), 0);
  R.Bottom = std::max(std::min({R.Bottom, A.Bottom, A.Height()}), 0);
  // Limits that cross (a margin wider than the drawing area) leave an empty selection, not an inverted one.
  R.Right = std::max(R.Right, R.Left);
  R.Bottom = std::max(R.Bottom, R.Top);
  FResultBitmap->SetSize(A.Width(), A.Height());
  TCanvas& Result = FResultBitmap->Canvas();
  Result.Pen().SetWidth(1);
  Result.Pen().SetColor(clWhite);
  Result.Pen().SetStyle(psSolid);
  Result.Pen().SetMode(pmXor);
  Result.CopyRect(Rect(0, 0, A.Width(), A.Height()), FOrigBackBitmap->Canvas(),
                  Bounds(A.Left, A.Top, A.Width(), A.Height()));
  PaintSelectionRect(Result, 128, R);
  Canvas().Draw(A.Left, A.Top, *FResultBitmap);
  CanvasChanged();
}

// Ctrl starts a selection, otherwise the ruler appears. FMouseIsDn is set last, and MouseMove and
// MouseUp do nothing without it, so a press refused here starts no drag.
void TPGraph::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
  TPGraphCustom::MouseDown(Button, Shift, X, Y);
  if (Parent() == nullptr || ComponentState().Has(csDesigning) || FIsDragOver)
    return;
  SetMouseCapture(true);
  FCapture = FCerrentPos = Point(X, Y);
  if (Shift.Has(ssCtrl)) {
    FDrawSelection = true;
    const TRect Client = ClientArea();
    // The snapshot must precede the first DrawSelection, or the rectangle would become part of the
    // background that is restored later.
    FOrigBackBitmap->SetSize(Client.Width(), Client.Height());
    FOrigBackBitmap->Canvas().CopyRect(Rect(0, 0, Client.Width(), Client.Height()), Canvas(),
                                       Rect(0, 0, Client.Width(), Client.Height()));
    DrawSelection();
  } else
    ToggleRuler(FCerrentPos);
  FireAfterMouse(AfterMouseDown);
  FMouseIsDn = true;
}

void TPGraph::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
  TPGraphCustom::MouseMove(Shift, X, Y);
  if (!FMouseIsDn)
    return;
  // The old ruler goes before FCerrentPos changes, since its lines cancel only when retraced at
  // the old point.
  if (!FDrawSelection && FMarkerIsVivible)
    ToggleRuler(FCerrentPos);
  if (Point(X, Y) == FCerrentPos)
    return;
  FCerrentPos = Point(X, Y);
  if (FDrawSelection)
    DrawSelection();
  else
    ToggleRuler(FCerrentPos);
  FireAfterMouse(AfterMouseMove);
}

// X and Y go only to the inherited handler; the event reports the last point stored by MouseDown
// or MouseMove.
void TPGraph::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
  TPGraphCustom::MouseUp(Button, Shift, X, Y);
  if (!FMouseIsDn)
    return;
  FMouseIsDn = false;
  SetMouseCapture(false);
  if (FDrawSelection) {
    // Putting the snapshot back removes the selection rectangle from the canvas.
    Canvas().Draw(0, 0, *FOrigBackBitmap);
    FDrawSelection = false;
    CanvasChanged();
  }
  if (FMarkerIsVivible)
    ToggleRuler(FCerrentPos);
  FireAfterMouse(AfterMouseUp);
}

void TPGraph::DragOver(TObject* Source, int32_t X, int32_t Y, TDragState State, bool& Accept)
{
  Accept = Is<TPCustomMarker>(Source);
  if (!Accept)
    return;
  // On entry FIsDragOver is still false, so there is no earlier cross to remove.
  if (FIsDragOver && FCrossCanvas != nullptr)
    DrawCross(FCrossPos);
  FIsDragOver = State != dsDragLeave;
  if (FIsDragOver)
    DrawCross(Point(X, Y));
  else
    FCrossCanvas = nullptr;
}

void TPGraph::DragDrop(TObject* Source, int32_t X, int32_t Y)
{
  auto* Marker = dynamic_cast<TPCustomMarker*>(Source);
  if (Marker == nullptr)
    return;
  // The cross is removed before the two fields that tell of it are reset; otherwise its lines
  // would stay on the canvas.
  if (FIsDragOver && FCrossCanvas != nullptr)
    DrawCross(FCrossPos);
  FIsDragOver = false;
  FCrossCanvas = nullptr;
  DeselectAllMarkers();
  Marker->SetSelected(true);
  AttachMarker(Marker, Point(X, Y));
  Changed(this);
}

// Markers

void TPGraph::SortMarkers()
{
  // Markers on the same sample keep their relative order. The series plays no part in the key.
  std::stable_sort(FMarkers.begin(), FMarkers.end(), [](TPCustomMarker* A, TPCustomMarker* B) {
    return A->ConnectionInfo().LocationIndex < B->ConnectionInfo().LocationIndex;
  });
}

namespace {
// Null counts as destroyed, so a failed cast and a marker being torn down take the same early
// return.
bool Destroyed(const TComponent* C) { return C == nullptr || C->ComponentState().Has(csDestroying); }
} // namespace

// The marker goes to the series whose trace, at the mouse's column, lies vertically nearest to the
// mouse.
void TPGraph::AttachMarker(TGraphicControl* AMarker, TPoint AMousePoint)
{
  auto* Marker = dynamic_cast<TPCustomMarker*>(AMarker);
  if (Destroyed(Marker))
    return;
  TPoint Pixel;
  TPLineYSeries* Found = nullptr;
  int32_t Index = -1;
  int32_t BestDistance = std::numeric_limits<int32_t>::max();
  const TRect A = DrawingArea();
  const double VS = VerticalScrollOffset();
  for (const TPLogicalRow& R : FLogicalRows) {
    TPLineYSeries* S = R.LineSeries;
    const int32_t Count = S != nullptr ? S->YValues().Count() : 0;
    // A wrapped row with an empty zone has no place on screen, so it cannot take a marker.
    if (Count == 0 || (FWrapping && R.ZoneRect.Width() <= 0))
      continue;
    const int32_t Z = Nearest(VS + R.OffsetFromTopPx + SeriesTopOffset(*S));
    // The column within the row is turned into samples and added to the row's first sample: 40
    // with StartRange 500 gives 540, which a series of 520 samples clamps to 519.
    int32_t I = FStructure->RoundPxlToRealX(AMousePoint.X - R.ZoneRect.Left, S) + R.StartRange;
    I = std::clamp(I, 0, Count - 1);
    // Half the marker's size is taken off to get its top left corner: at mouse X 100, a marker 20
    // wide starts at 90.
    const TPoint P =
        Point(AMousePoint.X - Marker->Width() / 2,
              A.Top + Z - FStructure->RealSmallIntToPxlY(*S, I, S->DrawNegative() ? -1 : 1) - Marker->Height() / 2);
    const int32_t Distance = std::abs(P.Y - AMousePoint.Y);
    // On equal distances the earlier row wins.
    if (Distance < BestDistance) {
      BestDistance = Distance;
      Pixel = P;
      Found = S;
      Index = I;
    }
  }
  TPMarkerConnectionInfo& Info = Marker->ConnectionInfo();
  // A sample outside the marker's limits leaves it as it was. Without a usable row Index is -1,
  // which goes on only if MinIndex allows it.
  if (Index < Info.MinIndex || Index > Info.MaxIndex)
    return;
  if (std::find(FMarkers.begin(), FMarkers.end(), Marker) == FMarkers.end()) {
    FMarkers.push_back(Marker);
    FreeNotification(Marker);
  }
  // With no series to join, the marker stays in the list, unconnected, and is parked in the
  // drawing area's corner.
  if (Found == nullptr) {
    SortMarkers();
    DetachMarker(Marker, false, false);
    return;
  }
  Info.Connected = true;
  Info.Series = Found;
  Info.LocationIndex = Index;
  Marker->FreeNotification(Found);
  SortMarkers();
  Marker->SetBounds(Pixel.X, Pixel.Y, Marker->Width(), Marker->Height());
}

// AOnlyDetach leaves the marker where it stands, and ARemove also takes it off the list. Without
// ARemove a listed marker remains the graph's, with index -1.
void TPGraph::DetachMarker(TGraphicControl* AMarker, bool AOnlyDetach, bool ARemove)
{
  auto* Marker = dynamic_cast<TPCustomMarker*>(AMarker);
  if (Destroyed(Marker))
    return;
  TPMarkerConnectionInfo& Info = Marker->ConnectionInfo();
  Info.Connected = false;
  Info.Series = nullptr;
  Info.LocationIndex = -1;
  if (!AOnlyDetach) {
    const TRect A = DrawingArea();
    Marker->SetBounds(A.Left + 10, A.Top + 10, Marker->Width(), Marker->Height());
  }
  if (ARemove)
    FMarkers.erase(std::remove(FMarkers.begin(), FMarkers.end(), Marker), FMarkers.end());
  Repaint();
}

// Nothing is moved here and the marker's index limits are not consulted; GetMarkerPosition derives
// a place from the stored index.
void TPGraph::AttachMarkerBySeriesIndex(TPCustomMarker* AMarker, TPLineYSeries* ASeries, int32_t ASeriesIndex)
{
  // The series must be found in FSeries before its values are read, so a pointer the graph does
  // not hold is never followed.
  if (Destroyed(AMarker) || std::find(FSeries.begin(), FSeries.end(), ASeries) == FSeries.end() || ASeriesIndex < 0 ||
      ASeriesIndex >= ASeries->YValues().Count())
    return;
  if (std::find(FMarkers.begin(), FMarkers.end(), AMarker) == FMarkers.end()) {
    FMarkers.push_back(AMarker);
    FreeNotification(AMarker);
  }
  TPMarkerConnectionInfo& Info = AMarker->ConnectionInfo();
  Info.Connected = true;
  Info.Series = ASeries;
  Info.LocationIndex = ASeriesIndex;
  AMarker->FreeNotification(ASeries);
  SortMarkers();
}

// The result is the nearest marker strictly before this one on the same series. With indexes 10,
// 40, 40 and 70, the marker at 70 gets the first 40, and either 40 gets 10.
TGraphicControl* TPGraph::GetPrevMarker(TGraphicControl* AValue)
{
  auto* Marker = dynamic_cast<TPCustomMarker*>(AValue);
  if (Marker == nullptr)
    return nullptr;
  TPCustomMarker* Best = nullptr;
  for (TPCustomMarker* M : FMarkers) {
    if (M == Marker || M->ConnectionInfo().Series != Marker->ConnectionInfo().Series)
      continue;
    const int32_t I = M->ConnectionInfo().LocationIndex;
    if (I < Marker->ConnectionInfo().LocationIndex && (Best == nullptr || I > Best->ConnectionInfo().LocationIndex))
      Best = M;
  }
  return Best;
}

TGraphicControl* TPGraph::GetSelectedMarker()
{
  for (TPCustomMarker* M : FMarkers)
    if (M->Selected())
      return M;
  return nullptr;
}

TGraphicControl* TPGraph::GetHighlightedMarker()
{
  for (TPCustomMarker* M : FMarkers)
    if (M->Highlighted())
      return M;
  return nullptr;
}

void TPGraph::DeselectAllMarkers()
{
  for (TPCustomMarker* M : FMarkers)
    M->SetSelected(false);
}

void TPGraph::DehighlightAllMarkers()
{
  for (TPCustomMarker* M : FMarkers)
    M->SetHighlighted(false);
}

// The point lies on the trace itself, with no allowance for the marker's size. A series without
// rows or values yields a default point.
TPoint TPGraph::GetMarkerPosition(TCanvas& ACanvas, TPCustomMarker& AMarker)
{
  auto* S = dynamic_cast<TPLineYSeries*>(AMarker.ConnectionInfo().Series);
  const int32_t First = FirstRowOf(S);
  if (S == nullptr || First < 0 || S->YValues().Count() == 0)
    return {};
  // An index of -1 becomes the first sample, and one past the end becomes the last.
  const int32_t I = std::clamp(AMarker.ConnectionInfo().LocationIndex, 0, S->YValues().Count() - 1);
  const TRect A = DrawingArea();
  const int32_t X0 = A.Left + Nearest(AxisYOffset());
  const int32_t T = Nearest(MmToPixelY(ACanvas, S->TopOffsetMM) + A.Top + AxisXOffset());
  const double TopOffset = SeriesTopOffset(*S);
  const double VS = VerticalScrollOffset();
  const int32_t XC = FStructure->RealToPxlX(I, S);
  int32_t X = 0;
  int32_t M = 0;
  if (FWrapping && RowWidth() > 0) {
    const int32_t W = RowWidth();
    // V counts full rows before the sample: column 1900 with rows 800 wide gives V = 2 and leaves
    // 300 within the row.
    const int32_t V = XC / W;
    int32_t R = First + V;
    // A sample exactly at the end of the last row counts into a row the series lacks, so the
    // search steps back to one it owns.
    while (R > First && (R >= static_cast<int32_t>(FLogicalRows.size()) || FLogicalRows[R].LineSeries != S))
      --R;
    M = Nearest(TopOffset + FLogicalRows[R].OffsetFromTopPx + VS);
    X = X0 + XC - W * V;
  } else {
    const TPLogicalRow& Row = FLogicalRows[First];
    M = (S->CentrilizeOnY ? Row.CentrilizeOffsetFromTop : Row.OffsetFromTopPx) + Nearest(TopOffset) + Nearest(VS);
    X = X0 + XC - HorizontalScrollOffset();
  }
  // Pixel Y grows downwards, so the sample's height is subtracted from the zero line.
  return Point(X, T + M - FStructure->RealSmallIntToPxlY(*S, I, S->DrawNegative() ? -1 : 1));
}
