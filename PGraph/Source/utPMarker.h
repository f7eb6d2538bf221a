#pragma once
// Markers of the ECG graph set: small controls the user drags onto a graph, where they attach to the nearest sample
// of a series and follow it (a cross with an optional circle, and a caption), and the marker holder, where markers
// dragged off the graph are parked in slots. The graph keeps its attached markers and attaches and detaches them
// (TPGraph); the holder procedures below keep the parked ones.
//
// A marker is parked (parent a holder, HolderIndex 0 or more), attached (parent a graph, connected), or loose on a
// graph (parent a graph, not connected). It moves between them by drag and drop with the left button (or, with
// Moveable mmOnDblClick, after a double click) and goes back to its holder on a double click.
//
// Ownership: a marker owns its parts, its own drawing surface and its drag timer. Holders and graphs are parents,
// never owners, of markers; a holder lists its markers without owning them. No errors.

#include "controls/GraphicControls.h"
#include "controls/Timer.h"
#include "utPGraphCanvas.h"

#include <string>
#include <vector>

class TPCustomSeries;
class TPCustomMarker;
class TPMarkerHolder;

enum TMarkerTextPosition : uint8_t
{
  mtpBotton,
  mtpCenter,
  mtpLeft,
  mtpRight,
  mtpTop
};

enum TShapeStyle : uint8_t
{
  ssCross
};

enum TMoveable : uint8_t
{
  mmNone,
  mmOnClick,
  mmOnDblClick
};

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

// A drawn part of a marker.
class TPMarkerDraw : public TPersistent
{
  ORVAN_CLASS(TPMarkerDraw, TPersistent)

  explicit TPMarkerDraw(TPCustomMarker* AOwner) : FOwner(AOwner) {}

  // Not owned.
  TPCustomMarker* Owner() const { return FOwner; }

protected:
  // Stores Value and repaints the owner marker.
  template <class T> void Store(T& Field, const T& Value)
  {
    Field = Value;
    Changed();
  }
  // Repaints the owner marker.
  void Changed();

  TPCustomMarker* FOwner;
};

// The cross: four lines from the marker's sides towards its centre, stopping at the circle when there is one.
class TShapeCross : public TPMarkerDraw
{
  ORVAN_CLASS(TShapeCross, TPMarkerDraw)

  explicit TShapeCross(TPCustomMarker* AOwner);

  // A change of the pen repaints the owner. SetPen copies the given pen's values.
  TPen& Pen() { return FPen; }
  void SetPen(const TPen* Value);
  int32_t VertLineWidth() const { return FVertLineWidth; }
  void SetVertLineWidth(int32_t Value) { Store(FVertLineWidth, Value); }
  int32_t HorigLineWidth() const { return FHorigLineWidth; }
  void SetHorigLineWidth(int32_t Value) { Store(FHorigLineWidth, Value); }
  int32_t CircleLineWidth() const { return FCircleLineWidth; }
  void SetCircleLineWidth(int32_t Value) { Store(FCircleLineWidth, Value); }
  bool TopLine() const { return FTopLine; }
  void SetTopLine(bool Value) { Store(FTopLine, Value); }
  bool BottomLine() const { return FBottomLine; }
  void SetBottomLine(bool Value) { Store(FBottomLine, Value); }
  bool LeftLine() const { return FLeftLine; }
  void SetLeftLine(bool Value) { Store(FLeftLine, Value); }
  bool RightLine() const { return FRightLine; }
  void SetRightLine(bool Value) { Store(FRightLine, Value); }
  bool Circle() const { return FCircle; }
  void SetCircle(bool Value) { Store(FCircle, Value); }
  int32_t Radius() const { return FRadius; }
  void SetRadius(int32_t Value) { Store(FRadius, Value); }

  // Draws the cross in the owner's size on Surface with its top-left corner at P, or its centre with
  // AIsCenttralize, leaving room for a caption on a side.
  void DrawOn(TGraphCanvas& Surface, TPoint P, bool AIsCenttralize);

private:
  TPen FPen;
  int32_t FVertLineWidth = 2;
  int32_t FHorigLineWidth = 2;
  int32_t FCircleLineWidth = 2;
  bool FTopLine = true;
  bool FBottomLine = true;
  bool FLeftLine = true;
  bool FRightLine = true;
  bool FCircle = false;
  int32_t FRadius = 5;
};

// The caption of a marker.
class TPMarkerText : public TPMarkerDraw
{
  ORVAN_CLASS(TPMarkerText, TPMarkerDraw)

  explicit TPMarkerText(TPCustomMarker* AOwner);

  // A change of the font repaints the owner. SetFont copies the given font's values.
  TFont& Font() { return FFont; }
  void SetFont(const TFont* Value);
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { Store(FCaption, Value); }
  TMarkerTextPosition MarkerTextPosition() const { return FMarkerTextPosition; }
  void SetMarkerTextPosition(TMarkerTextPosition Value) { Store(FMarkerTextPosition, Value); }
  // Stored only.
  int32_t VertOffset() const { return FVertOffset; }
  void SetVertOffset(int32_t Value) { Store(FVertOffset, Value); }
  int32_t HorizOffset() const { return FHorizOffset; }
  void SetHorizOffset(int32_t Value) { Store(FHorizOffset, Value); }

  // The surface the caption is measured and drawn on, set before each drawing; not owned.
  TGraphCanvas* OffScreen() const { return FOffScreen; }
  void SetOffScreen(TGraphCanvas* Value) { FOffScreen = Value; }
  // The caption's size in Font on OffScreen; 0 without caption or surface.
  int32_t TextWidth() const;
  int32_t TextHeight() const;

  // Draws the caption on OffScreen at its place around the owner's box whose top-left corner is P (its centre with
  // AIsCenttralize).
  void DrawOn(TPoint P, bool AIsCenttralize);

private:
  TFont FFont;
  std::string FCaption;
  TMarkerTextPosition FMarkerTextPosition = mtpTop;
  int32_t FVertOffset = 2;
  int32_t FHorizOffset = 2;
  TGraphCanvas* FOffScreen = nullptr; // not owned
};

class TPCustomMarker : public TGraphicControl
{
  ORVAN_COMPONENT_CLASS(TPCustomMarker, TGraphicControl)

  // 20 x 20 pixels.
  explicit TPCustomMarker(TComponent* AOwner);
  ~TPCustomMarker() override;

  // The slot in the holder, -1 before the marker was ever parked.
  int32_t HolderIndex() const { return FHolderIndex; }
  void SetHolderIndex(int32_t Value) { FHolderIndex = Value; }
  // The holder the marker was last parked in; nullptr once that holder is freed. Not owned.
  TPMarkerHolder* Holder() const { return FHolder; }
  void SetHolder(TPMarkerHolder* Value);
  TPMarkerConnectionInfo& ConnectionInfo() { return FPConnectionInfo; }
  TShapeStyle ShapeStyle() const { return FShapeStyle; }
  void SetShapeStyle(TShapeStyle Value) { Update(FShapeStyle, Value); }
  TShapeCross& ShapeCross() { return FShapeCross; }
  TPMarkerText& PMarkerText() { return FPMarkerText; }
  // The colours of the cross while selected and while highlighted (highlight wins).
  TColor SelectionColor() const { return FSelectionColor; }
  void SetSelectionColor(TColor Value) { Update(FSelectionColor, Value); }
  TColor HighlightColor() const { return FHighlightColor; }
  void SetHighlightColor(TColor Value) { Update(FHighlightColor, Value); }
  bool Selected() const { return FSelected; }
  // A change redraws the marker and fires OnSelected.
  void SetSelected(bool Value);
  bool Highlighted() const { return FHighlighted; }
  // A change redraws the marker and fires OnHighlighted.
  void SetHighlighted(bool Value);
  // A click also highlights the marker before this one in its container.
  bool HighlightPrevMarker() const { return FHighlightPrevMarker; }
  void SetHighlightPrevMarker(bool Value) { FHighlightPrevMarker = Value; }
  TMoveable Moveable() const { return FMoveable; }
  // mmOnDblClick also turns DetachOnDblClick off.
  void SetMoveable(TMoveable Value);
  bool DetachOnDblClick() const { return FDetachOnDblClick; }
  // Ignored while Moveable is mmOnDblClick.
  void SetDetachOnDblClick(bool Value);

  TNotifyEvent OnSelected;
  TNotifyEvent OnHighlighted;
  // True from the start of a drag of the marker to its end.
  bool Dragging = false;

  // The marker's own drawing surface and its drag timer (1 ms, enabled while the left button is down on the marker).
  TGraphCanvas& OffScreen() { return *FOffScreen; }
  TTimer& DragTimer() { return *FDragTimer; }

  // Repaints the marker (on a graph: the graph, which draws it).
  virtual void Redraw();
  // Moves the marker so that its centre is APoint; false when it is there already.
  bool CentraliseOnPoint(TPoint APoint);
  // Draws the caption and the shape on ACanvas at APoint (centred on it with AIsCenttralize, which also moves the
  // marker there); Selected first follows the container's selected marker.
  virtual void DrawOn(TGraphCanvas& ACanvas, TPoint APoint, bool AIsCenttralize);
  // On a graph: draws the marker on the graph's surface at its sample.
  void DrawOn();
  // Parks the marker in its holder again (nothing without one), detached from the graph it was on.
  void ReturnToHolder();

  // The container is the parent, a holder or a graph; at design time these do nothing or give nullptr.
  void DeselectOthers();
  void DehighlightOthers();
  TPCustomMarker* SelectedOfContainer();
  TPCustomMarker* PrevOfContainer(TPCustomMarker* M);

  void Loaded() override;
  // Takes a graph or a holder; any other parent is replaced by the first holder or graph of the owning form, if any.
  void SetParent(TWinControl* Value) override;
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void DblClick() override;

protected:
  void DoStartDrag() override;
  void DoEndDrag(TObject* Target, int32_t X, int32_t Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  // Stores a changed Value and redraws.
  template <class T> void Update(T& Field, T Value)
  {
    if (Field == Value)
      return;
    Field = Value;
    Redraw();
  }
  void DragTimerTimer(TObject* Sender);

  TObjectPtr<TGraphCanvas> FOffScreen;
  TPMarkerConnectionInfo FPConnectionInfo;
  TShapeStyle FShapeStyle = ssCross;
  TShapeCross FShapeCross;
  TPMarkerText FPMarkerText;
  TColor FSelectionColor = 0;
  TColor FHighlightColor = 0;
  bool FSelected = false;
  bool FHighlighted = false;
  bool FHighlightPrevMarker = false;
  bool FCapture = false;
  int32_t Fx = 0;
  int32_t Fy = 0;
  TTimer* FDragTimer; // owned as a component
  int32_t FHolderIndex = -1;
  TPMarkerHolder* FHolder = nullptr; // not owned
  bool FRelocating = false;
  TMoveable FMoveable = mmOnClick;
  bool FDetachOnDblClick = true;
  bool FisInDblClickMode = false;
};

// A strip that parks markers in slots of SlotWidth pixels with SlotGap pixels before each; markers dropped on it are
// parked (by the marker). It lists its markers by slot; a freed marker leaves its slot empty (nullptr).
class TPMarkerHolder : public TCustomControl
{
  ORVAN_COMPONENT_CLASS(TPMarkerHolder, TCustomControl)

  // 200 x 40 pixels, slots of 20 with gaps of 5.
  explicit TPMarkerHolder(TComponent* AOwner);

  // Not owned.
  const std::vector<TPCustomMarker*>& Markers() const { return FMarkers; }
  int32_t SlotWidth() const { return FSlotWidth; }
  void SetSlotWidth(int32_t Value) { FSlotWidth = Value; }
  int32_t SlotGap() const { return FSlotGap; }
  void SetSlotGap(int32_t Value) { FSlotGap = Value; }

  void Paint() override;
  // Accepts markers.
  void DragOver(TObject* Source, int32_t X, int32_t Y, TDragState State, bool& Accept) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend void AddToHolder(TPMarkerHolder* H, TPCustomMarker* M, bool APlace);

  std::vector<TPCustomMarker*> FMarkers; // not owned
  int32_t FSlotWidth = 20;
  int32_t FSlotGap = 5;
};

// Holder procedures; a null holder or marker does nothing or gives nullptr.
// Moves M to its slot: Left = (HolderIndex + 1) * (W + G) - W, Top = 10.
void PlaceInHolder(TPMarkerHolder* H, TPCustomMarker* M);
// Lists M in H when it is not listed yet (HolderIndex its slot, Holder H), then with APlace moves it to its slot.
void AddToHolder(TPMarkerHolder* H, TPCustomMarker* M, bool APlace);
// The first listed marker that is selected.
TPCustomMarker* HolderSelectedMarker(TPMarkerHolder* H);
// The listed marker before M when M's parent is H.
TPCustomMarker* HolderPrevMarker(TPMarkerHolder* H, TPCustomMarker* M);
void HolderDeselectAll(TPMarkerHolder* H);
void HolderDehighlightAll(TPMarkerHolder* H);
