/*
 * Holds a sampled curve with its named selections and keeps the graphs that show it up to date.
 * Settings go through SeriesChanged, which tells each listed graph unless the series is locked;
 * selections repaint the graphs directly. New points take a shorter way: the graphs draw just the
 * last ones, at once or, for a locked batch, together in EndAdd. Graphs and markers are not owned,
 * so the series asks for their free notices and drops its pointers in Notification.
 */
#include "utPSeries.h"

#include "rtl/Math.h"

#include <algorithm>
#include <cmath>

namespace {
bool IsZero(double X) { return std::fabs(X) <= 1e-12; }
} // namespace

// TPSeriesSelection

void TPSeriesSelection::RepaintGraphs()
{
  // Silent without an owner, which lets AddSelection fill a new selection unseen, and silent while
  // FByMarkers is set.
  if (!FByMarkers && FOwner != nullptr)
    FOwner->RepaintGraphs();
}

void TPSeriesSelection::SetStartIndex(int32_t Value)
{
  FStartIndex = Value;
  RepaintGraphs();
}

void TPSeriesSelection::SetEndIndex(int32_t Value)
{
  FEndIndex = Value;
  RepaintGraphs();
}

void TPSeriesSelection::SetSelected(bool Value)
{
  FSelected = Value;
  RepaintGraphs();
}

void TPSeriesSelection::SetMarker1(TGraphicControl* Value)
{
  FMarker1 = Value;
  // The notice goes to the series, not to this selection; its Notification then clears the marker
  // pointer.
  if (FOwner != nullptr)
    FOwner->FreeNotification(Value);
}

void TPSeriesSelection::SetMarker2(TGraphicControl* Value)
{
  FMarker2 = Value;
  if (FOwner != nullptr)
    FOwner->FreeNotification(Value);
}

// TPCustomSeries

TPCustomSeries::TPCustomSeries(TComponent* AOwner) : TComponent(AOwner)
{
  FPen.OnChange = [this](TObject*) { PenChanged(); };
}

TPCustomSeries::~TPCustomSeries() = default;

void TPCustomSeries::Assign(const TPersistent* Source)
{
  const auto* S = dynamic_cast<const TPCustomSeries*>(Source);
  if (S == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  FPen.Assign(&S->FPen);
  FPGraphs = S->FPGraphs;
  for (TPGraphCustom* G : FPGraphs)
    FreeNotification(G);
}

void TPCustomSeries::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent == nullptr)
    return;
  // A graph or marker that goes is not reached again through the series.
  FPGraphs.erase(std::remove(FPGraphs.begin(), FPGraphs.end(), AComponent), FPGraphs.end());
  for (const auto& Selection : FSeriesSelections) {
    if (Selection->FMarker1 == AComponent)
      Selection->FMarker1 = nullptr;
    if (Selection->FMarker2 == AComponent)
      Selection->FMarker2 = nullptr;
  }
}

void TPCustomSeries::Loaded()
{
  TComponent::Loaded();
  AfterLoaded();
}

void TPCustomSeries::AddToGraph(TPGraphCustom* APGraph)
{
  // Duplicates are not checked: a graph added twice is listed and repainted twice. RemoveFromGraph
  // takes out one entry, while Notification drops them all.
  FPGraphs.push_back(APGraph);
  FreeNotification(APGraph);
}

void TPCustomSeries::RemoveFromGraph(TPGraphCustom* APGraph)
{
  const auto It = std::find(FPGraphs.begin(), FPGraphs.end(), APGraph);
  if (It != FPGraphs.end())
    FPGraphs.erase(It);
}

// Returns the position of the new selection, or -1 when the name is taken. A position holds only
// until an earlier selection goes: with A, B and C at 0, 1 and 2, removing A moves B to 0, whereas
// the name still finds it.
int32_t TPCustomSeries::AddSelection(const std::string& AName)
{
  if (SelectionByName(AName) != nullptr)
    return -1;
  // Filled before it belongs to the series, so that the graphs repaint once, below.
  auto Selection = std::make_unique<TPSeriesSelection>(nullptr);
  Selection->SetSelectionName(AName);
  Selection->Pen().Assign(&FPen);
  Selection->SetSelected(true);
  Selection->FOwner = this;
  FSeriesSelections.push_back(std::move(Selection));
  RepaintGraphs();
  return static_cast<int32_t>(FSeriesSelections.size()) - 1;
}

void TPCustomSeries::RemoveSelection(const std::string& AName)
{
  const auto It = std::find_if(FSeriesSelections.begin(), FSeriesSelections.end(),
                               [&](const auto& S) { return S->SelectionName() == AName; });
  if (It != FSeriesSelections.end())
    FSeriesSelections.erase(It);
  RepaintGraphs();
}

TPSeriesSelection* TPCustomSeries::SelectionByName(const std::string& AName) const
{
  for (const auto& S : FSeriesSelections)
    if (S->SelectionName() == AName)
      return S.get();
  return nullptr;
}

void TPCustomSeries::RemoveAllSelections()
{
  FSeriesSelections.clear();
  RepaintGraphs();
}

void TPCustomSeries::RepaintGraphs()
{
  for (TPGraphCustom* G : FPGraphs)
    G->Repaint();
}

// TPLineYSeries

TPLineYSeries::TPLineYSeries(TComponent* AOwner) : TPCustomSeries(AOwner)
{
  UpdateOneMvRange();
  // Set before the buffer is made, because CreateYValues reads it for the element type.
  FDataType = btShortint;
  FYValues = TPLineYSeries::CreateYValues();
}

TPLineYSeries::~TPLineYSeries() = default;

TObjectPtr<TBuffer> TPLineYSeries::CreateYValues() { return TObjectPtr<TBuffer>(new TBuffer(FDataType, 1024, 0)); }

void TPLineYSeries::SeriesChanged()
{
  if (IsLocked())
    return;
  for (TPGraphCustom* G : FPGraphs)
    G->Changed(this);
}

long double TPLineYSeries::ValueByIndex(int32_t AIdx) { return FYValues->GetAsFloat(AIdx); }

void TPLineYSeries::EndAdd()
{
  // The lock state is read after the base call, so a batch that is still locked draws nothing yet.
  // After three points added under the lock, the graphs are asked for the last 3, and the count
  // returns to 0 so that the next batch does not draw them again.
  TPCustomSeries::EndAdd();
  if (IsLocked())
    return;
  for (TPGraphCustom* G : FPGraphs)
    G->DirectDrawLastPoints(this, FNotDrawnPoints);
  FNotDrawnPoints = 0;
}

void TPLineYSeries::AssignValues(TBuffer* AYValues) { FYValues->Assign(AYValues); }

void TPLineYSeries::AddPointY(long double Y, bool)
{
  FYValues->AddFloat(Y);
  // Points are counted only when there is a graph to draw them later; without one the loop below
  // has nothing to do.
  if (!FPGraphs.empty() && IsLocked()) {
    ++FNotDrawnPoints;
    return;
  }
  for (TPGraphCustom* G : FPGraphs)
    G->DirectDrawLastPoints(this, 1);
}

void TPLineYSeries::Reset()
{
  FYValues->Reset(0);
  SeriesChanged();
}

void TPLineYSeries::UpdateOneMvRange()
{
  // A nonzero Adu wins: 200 gives 1 / 200 = 0.005. Otherwise the range is split by the resolution:
  // 10 with 12 bits gives 10 / 4096, about 0.00244.
  OneMvRange = IsZero(FAdu) ? FAmplitudeRange / std::pow(2.0, FBitsResolution) : 1.0 / FAdu;
}

void TPLineYSeries::SetAduAmplitudeRangeBitsResolution(double AAdu, double AAmplitudeRange, int32_t ABitsResolution)
{
  bool Change = false;
  // Adu comes first because the two steps below ask whether the new Adu is zero; only then do
  // range and bits affect OneMvRange. A value out of bounds is skipped on its own, so 6 bits are
  // ignored while a valid range in the same call is kept. However many values change, the graphs
  // hear of it once.
  if (!SameValue(AAdu, FAdu)) {
    FAdu = AAdu;
    Change = true;
  }
  if (AAmplitudeRange >= 1 && !SameValue(AAmplitudeRange, FAmplitudeRange)) {
    FAmplitudeRange = AAmplitudeRange;
    Change = Change || IsZero(FAdu);
  }
  if (ABitsResolution >= 7 && ABitsResolution <= 32 && ABitsResolution != FBitsResolution) {
    FBitsResolution = ABitsResolution;
    Change = Change || IsZero(FAdu);
  }
  if (Change) {
    UpdateOneMvRange();
    SeriesChanged();
  }
}

void TPLineYSeries::SetAntialiased(bool Value)
{
  if (FAntialiased == Value)
    return;
  FAntialiased = Value;
  SeriesChanged();
}

void TPLineYSeries::SetPointsPerSecond(int32_t Value)
{
  if (Value <= 0 || Value == FPointsPerSecond)
    return;
  FPointsPerSecond = Value;
  SeriesChanged();
}

void TPLineYSeries::SetAmplitudeRange(double Value)
{
  if (Value < 1 || SameValue(Value, FAmplitudeRange))
    return;
  FAmplitudeRange = Value;
  // With an Adu in force the range is only kept in store; it takes effect when SetAdu brings the
  // Adu back to zero and recalculates.
  if (IsZero(FAdu)) {
    UpdateOneMvRange();
    SeriesChanged();
  }
}

void TPLineYSeries::SetBitsResolution(int32_t Value)
{
  if (Value < 7 || Value > 32 || Value == FBitsResolution)
    return;
  FBitsResolution = Value;
  if (IsZero(FAdu)) {
    UpdateOneMvRange();
    SeriesChanged();
  }
}

void TPLineYSeries::SetAdu(double Value)
{
  if (SameValue(Value, FAdu))
    return;
  FAdu = Value;
  UpdateOneMvRange();
  SeriesChanged();
}

void TPLineYSeries::SetDrawNegative(bool Value)
{
  // From here on the setters take any value and leave OneMvRange alone; the early return spares
  // the graphs a needless report.
  if (FDrawNegative == Value)
    return;
  FDrawNegative = Value;
  SeriesChanged();
}

void TPLineYSeries::SetDrawTopOffset(int32_t Value)
{
  if (FDrawTopOffset == Value)
    return;
  FDrawTopOffset = Value;
  SeriesChanged();
}

void TPLineYSeries::SetRowSpace(int32_t Value)
{
  if (FRowSpace == Value)
    return;
  FRowSpace = Value;
  SeriesChanged();
}

void TPLineYSeries::SetTitle(const std::string& Value)
{
  if (FTitle == Value)
    return;
  FTitle = Value;
  SeriesChanged();
}
