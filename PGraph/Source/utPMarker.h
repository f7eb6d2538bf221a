#pragma once
// Markers of the ECG graph set as far as the graph uses them: the connection of a marker to one sample of a series,
// its selection and highlight, and the drawing hook the graph calls. The marker shapes, captions, dragging and the
// marker holder are not part of this unit yet. No errors.

#include "controls/GraphicControls.h"
#include "utPGraphCanvas.h"

class TPCustomSeries;

class TPMarkerConnectionInfo : public TPersistent
{
  ORVAN_CLASS(TPMarkerConnectionInfo, TPersistent)

  bool Connected = false;
  // Not owned.
  TPCustomSeries* Series = nullptr;
  // The sample index the marker sits on.
  int32_t LocationIndex = 0;
  // An attach outside MinIndex..MaxIndex is refused.
  int32_t MinIndex = -1;
  int32_t MaxIndex = 1000000000;
  TPoint LastDrawnOnPoint;
};

class TPCustomMarker : public TGraphicControl
{
  ORVAN_COMPONENT_CLASS(TPCustomMarker, TGraphicControl)

  // 20 x 20 pixels.
  explicit TPCustomMarker(TComponent* AOwner);

  TPMarkerConnectionInfo& ConnectionInfo() { return FConnectionInfo; }
  bool Selected() const { return FSelected; }
  // A change redraws the marker and fires OnSelected.
  void SetSelected(bool Value);
  bool Highlighted() const { return FHighlighted; }
  void SetHighlighted(bool Value);
  // True while the marker is being dragged.
  bool Dragging = false;

  TNotifyEvent OnSelected;
  TNotifyEvent OnHighlighted;

  virtual void Redraw() { Invalidate(); }
  // Moves the marker so that its centre is APoint; false when it is there already.
  bool CentraliseOnPoint(TPoint APoint);
  // Draws the marker on ACanvas at APoint (its centre when AIsCenttralize).
  virtual void DrawOn(TGraphCanvas& ACanvas, TPoint APoint, bool AIsCenttralize);
  // On a graph: draws the marker on the graph's surface at its sample.
  void DrawOn();

private:
  TPMarkerConnectionInfo FConnectionInfo;
  bool FSelected = false;
  bool FHighlighted = false;
};
