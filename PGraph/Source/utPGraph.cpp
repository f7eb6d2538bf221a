/*
 * Holds the graph's paper scale, series list and scroll bars, and starts painting on screen or on
 * a caller's canvas. Changes that affect the layout set FUpdateScrollBars, which asks the next
 * paint to lay out the rows again. Both painting entries call UpdateUnitFactor before the
 * pipeline, because the conversions between samples and pixels rest on the factors it measures.
 * Series and markers are pointed at but not owned, so removals and free notifications must take
 * them out of the lists.
 */
#include "utPGraph.h"

#include "rtl/Math.h"
#include "utPMarker.h"

#include <algorithm>

// TPStructure

void TPStructure::SetScaleValue(const char* Message, double& Field, double Value)
{
  if (Value <= 0)
    throw Exception(Message);
  // A value equal within SameValue's tolerance counts as unchanged: the field keeps its old value
  // and nothing is repainted.
  if (SameValue(Field, Value))
    return;
  Field = Value;
  Changed();
  UpdateUnitFactor();
}

void TPStructure::SetMmViewPerDivisionX(double Value)
{
  SetScaleValue("MmViewPerDivisionX Must be > 0", FMmViewPerDivisionX, Value);
}

void TPStructure::SetMmViewPerDivisionY(double Value)
{
  SetScaleValue("MmViewPerDivisionY Must be > 0", FMmViewPerDivisionY, Value);
}

void TPStructure::SetMmPerSecondX(double Value) { SetScaleValue("MmPerSecondX Must be > 0", FMmPerSecondX, Value); }

void TPStructure::SetMmPerMvY(double Value) { SetScaleValue("MmPerMvY Must be > 0", FMmPerMvY, Value); }

void TPStructure::UpdateUnitFactor()
{
  // The factors keep their former values here; Paint and DrawOnCanvas measure again before they
  // draw.
  if (FParentPGraph == nullptr || FParentPGraph->ComponentState().Has(csLoading))
    return;
  TCanvas* C = FParentPGraph->OffScreen().Canvas();
  if (C == nullptr)
    return;
  // At 25 mm per second and 4 pixels per mm, one second is 100 pixels wide.
  FUnitXFactor = FMmPerSecondX * PixelsPerMmX(C->Handle());
  FUnitYFactor = FMmPerMvY * PixelsPerMmY(C->Handle());
}

namespace {
int32_t PointsPerSecondOf(const TPLineYSeries* S)
{
  return S != nullptr ? S->PointsPerSecond() : DefaultPointsPerSecond;
}
double OneMvRangeOf(const TPLineYSeries* S) { return S != nullptr ? S->OneMvRange : DefaultOneMvRange; }
} // namespace

double TPStructure::PxlToRealX(long double R, TPLineYSeries* ASeries) const
{
  return ScalePxlToRealX(R, FUnitXFactor, PointsPerSecondOf(ASeries));
}

int32_t TPStructure::RoundPxlToRealX(long double R, TPLineYSeries* ASeries) const
{
  return Nearest(PxlToRealX(R, ASeries));
}

double TPStructure::RealToPxlY(double R, TPLineYSeries* ASeries) const
{
  return ScaleRealToPxlY(R, FUnitYFactor, OneMvRangeOf(ASeries));
}

int32_t TPStructure::RoundRealToPxlY(double R, TPLineYSeries* ASeries) const { return Nearest(RealToPxlY(R, ASeries)); }

double TPStructure::PxlToRealY(long double R, TPLineYSeries* ASeries) const
{
  return ScalePxlToRealY(R, FUnitYFactor, OneMvRangeOf(ASeries));
}

// TPGraph

TPGraph::TPGraph(TComponent* AOwner) : TPGraphCustom(AOwner), FOffScreen(new TGraphCanvas)
{
  FPGraphGrid = std::make_unique<TPGrid>(this);
  FGutter = std::make_unique<TPGutter>(this);
  FMargins = std::make_unique<TPMargins>(this);
  FAxes = std::make_unique<TPAxes>(this);
  FInnerBorder = std::make_unique<TPBorder>(this);
  FOuterBorder = std::make_unique<TPBorder>(this);
  FStructure = std::make_unique<TPStructure>(this);

  const auto MakeBar = [this](TScrollBarKind Kind, const char* Suffix) {
    auto* Bar = new TPScrollBar(this);
    Bar->SetKind(Kind);
    Bar->SetName(Name() + Suffix);
    if (Kind == sbHorizontal)
      Bar->SetHeight(16);
    else
      Bar->SetWidth(16);
    Bar->SetDoubleBuffered(true);
    Bar->SetParent(this);
    return Bar;
  };
  FScrollBarHorizontal = MakeBar(sbHorizontal, "ScrollBarHorizontal1");
  FScrollBarVertical = MakeBar(sbVertical, "ScrollBarVertical1");
  // Matches the initial state without wrapping; SetWrapping changes it along with the mode.
  FScrollBarVertical->SetCentered(true);

  FAxes->AxisX().SetVisible(false);
  FAxes->AxisY().SetVisible(false);
  SetColor(clWhite);
  FOrigBackBitmap.reset(new TBitmap);
  FResultBitmap.reset(new TBitmap);
  FResultBitmap->SetPixelFormat(pf32bit);
  FOffScreen->SetWidth(Width());
  FOffScreen->SetHeight(Height());
  // Places the new bars along the edges, which SetBounds can do only once both exist.
  SetBounds(Left(), Top(), Width(), Height());
}

TPGraph::~TPGraph()
{
  // A bar marked csDestroying is already being freed, and deleting it here would free it twice.
  for (TPScrollBar* Bar : {FScrollBarHorizontal, FScrollBarVertical})
    if (!Bar->ComponentState().Has(csDestroying))
      TObjectDeleter{}(Bar);
  // The series shown here forget the graph.
  for (TPLineYSeries* S : FSeries) {
    S->RemoveFromGraph(this);
    RemoveFreeNotification(S);
  }
  FSeries.clear();
  FScrollBarHorizontal = nullptr;
  FScrollBarVertical = nullptr;
}

void TPGraph::SetUnits(TPGraphUnits Value)
{
  if (FUnits == Value)
    return;
  FUnits = Value;
  Repaint();
}

void TPGraph::SetWrapping(bool Value)
{
  if (FWrapping == Value)
    return;
  FWrapping = Value;
  if (!KeepScrollBarsHidden)
    FScrollBarHorizontal->SetVisible(!Value);
  FScrollBarVertical->SetCentered(!Value);
  if (Value)
    FScrollBarVertical->SetPosition(0);
  Repaint();
}

void TPGraph::AddSeries(TPLineYSeries* ASeries)
{
  if (ASeries == nullptr)
    return;
  // Duplicates are not filtered out: a series added twice has two entries, and RemoveSeries takes
  // out one per call.
  FSeries.push_back(ASeries);
  ASeries->AddToGraph(this);
  FreeNotification(ASeries);
}

void TPGraph::RemoveSeries(TPLineYSeries* ASeries)
{
  const auto It = std::find(FSeries.begin(), FSeries.end(), ASeries);
  if (It == FSeries.end())
    return;
  FSeries.erase(It);
  ASeries->RemoveFromGraph(this);
  // The free notification must stay while another entry of the same series remains, or that entry
  // could outlive the series unnoticed.
  if (std::find(FSeries.begin(), FSeries.end(), ASeries) == FSeries.end())
    RemoveFreeNotification(ASeries);
  // The rows of the last layout may point at the series, which may be freed before the next paint.
  FLogicalRows.clear();
  FUpdateScrollBars = true;
}

void TPGraph::RemoveAllSeries()
{
  // Takes the front afresh each time, because RemoveSeries erases from the vector and would
  // invalidate an iterator held across the call.
  while (!FSeries.empty())
    RemoveSeries(FSeries.front());
}

void TPGraph::Changed(TObject* AOwner)
{
  // These senders can alter the layout, so the rows must be laid out again. Any other sender gets
  // a repaint without asking for new rows.
  if (Is<TPStructure>(AOwner) || Is<TPLineYSeries>(AOwner) || Is<TPGutter>(AOwner) || Is<TPMargins>(AOwner) ||
      Is<TPGrid>(AOwner) || Is<TPAxes>(AOwner) || Is<TPCustomAxis>(AOwner) || Is<TPBorder>(AOwner))
    FUpdateScrollBars = true;
  Repaint();
}

void TPGraph::Notification(TComponent* AComponent, TOperation Operation)
{
  TPGraphCustom::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent == nullptr)
    return;
  // Also while the graph goes: its destructor must not reach a series or marker freed before it.
  FMarkers.erase(std::remove(FMarkers.begin(), FMarkers.end(), AComponent), FMarkers.end());
  // A series freed while shown leaves the graph, which would otherwise draw it after it is gone.
  if (std::find(FSeries.begin(), FSeries.end(), AComponent) != FSeries.end()) {
    // Drops all entries of the series at once and, unlike RemoveSeries, does not call back into
    // the series, which is going away.
    FSeries.erase(std::remove(FSeries.begin(), FSeries.end(), AComponent), FSeries.end());
    FLogicalRows.clear();
    FUpdateScrollBars = true;
  }
}

void TPGraph::Resize()
{
  TPGraphCustom::Resize();
  // The surface has to follow the control's size; SetBounds then moves the bars to the new edges.
  FOffScreen->SetWidth(Width());
  FOffScreen->SetHeight(Height());
  SetBounds(Left(), Top(), Width(), Height());
}

void TPGraph::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight)
{
  TPGraphCustom::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The bounds can be set before the constructor has made the bars; there is nothing to place
  // then.
  if (FScrollBarHorizontal == nullptr || FScrollBarVertical == nullptr)
    return;
  TPScrollBar& H = *FScrollBarHorizontal;
  TPScrollBar& V = *FScrollBarVertical;
  // Each bar stops short of the other when that one is visible. In a 400 by 300 graph with two
  // visible 16-pixel bars, the horizontal one is 384 wide at top 284 and the vertical one 284 high
  // at left 384.
  H.SetBounds(0, Height() - H.Height(), Width() - (V.Visible() ? V.Width() : 0), H.Height());
  V.SetBounds(Width() - V.Width(), 0, V.Width(), Height() - (H.Visible() ? H.Height() : 0));
  FUpdateScrollBars = true;
}

void TPGraph::Paint()
{
  FOffScreen->UseG32Bitmap = true;
  FStructure->UpdateUnitFactor();
  // DrawOnCanvas leaves its rectangle's corner here, so painting on screen must set the origin
  // back.
  FCanvasStartPoint = {0, 0};
  PaintPipeline(Canvas());
}

void TPGraph::DrawOnCanvas(TCanvas& ACanvas, const TRect& ADrawRect)
{
  const bool OldMode = FOffScreen->UseG32Bitmap;
  // Only canvas mode has an earlier canvas to put back; from bitmap mode the surface is given null
  // afterwards.
  TCanvas* OldCanvas = OldMode ? nullptr : FOffScreen->Canvas();
  const auto Restore = [&] {
    // The clip is reset first, while the surface still draws on the borrowed canvas.
    FOffScreen->ResetClipRect();
    FOffScreen->UseG32Bitmap = OldMode;
    // The canvas handed in is not kept: it may go as soon as the call ends.
    FOffScreen->SetCanvas(OldCanvas);
  };
  FOffScreen->SetCanvas(&ACanvas);
  FOffScreen->UseG32Bitmap = false;
  try {
    // For a foreign canvas the surface takes the size of the target rectangle; drawing on the
    // graph's own canvas keeps the present size.
    if (&ACanvas != &Canvas()) {
      FOffScreen->SetWidth(ADrawRect.Width());
      FOffScreen->SetHeight(ADrawRect.Height());
    }
    // Must come after SetCanvas, so that the factors are measured on the target device. The rows
    // are then laid out again, since their pixel sizes depend on that resolution.
    FStructure->UpdateUnitFactor();
    FUpdateScrollBars = true;
    FCanvasStartPoint = ADrawRect.TopLeft();
    PaintPipeline(ACanvas);
  } catch (...) {
    // The surface must let go of the caller's canvas on failure too, before the exception leaves.
    Restore();
    throw;
  }
  Restore();
}
