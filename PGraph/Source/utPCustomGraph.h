#pragma once
// TPGraphCustom, the graph as the settings objects, series, markers and scroll bars of the ECG graph set see it: a
// paint box with a drawing surface and the change and marker operations, all implemented by TPGraph.
//
// Markers and series are passed as plain objects here, so that this unit needs neither the series nor the marker
// unit. No errors of its own.

#include "controls/GraphicControls.h"
#include "utPGraphCanvas.h"

class TPGraphCustom : public TPaintBox32
{
  ORVAN_CLASS(TPGraphCustom, TPaintBox32)

  explicit TPGraphCustom(TComponent* AOwner) : TPaintBox32(AOwner) {}

  // Raised by no operation of the graph set.
  TNotifyEvent OnChanged;

  // The drawing surface; owned by the graph.
  TGraphCanvas& OffScreen() { return GetOffScreen(); }

  virtual TGraphCanvas& GetOffScreen() = 0;
  virtual void DirectDrawLastPoints(TObject* ASeries, int32_t ALastPointsToDraw) = 0;
  // A settings object, series or scroll bar reports a change.
  virtual void Changed(TObject* AOwner) = 0;
  virtual TGraphicControl* GetPrevMarker(TGraphicControl* AValue) = 0;
  virtual TGraphicControl* GetSelectedMarker() = 0;
  virtual void DeselectAllMarkers() = 0;
  virtual TGraphicControl* GetHighlightedMarker() = 0;
  virtual void DehighlightAllMarkers() = 0;
  virtual void AttachMarker(TGraphicControl* AMarker, TPoint AMousePoint) = 0;
  virtual void DetachMarker(TGraphicControl* AMarker, bool AOnlyDetach, bool ARemove) = 0;
  virtual bool IsPDF() = 0;
};
