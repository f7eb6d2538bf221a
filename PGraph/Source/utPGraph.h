#pragma once
// The ECG graph: TPStructure, the paper scale (millimetres per division, per second and per millivolt, and the
// pixels per second and per millivolt of the device being painted), and TPGraph, the control that shows line series
// as traces on millimetre paper, one band per series or, with Wrapping, each series cut into rows of the drawing
// width. TPGraph paints itself on screen (its surface in bitmap mode) and onto any canvas through DrawOnCanvas (its
// surface in canvas mode); it lays out logical rows, scrolls, and handles the mouse (drag ruler, selection rectangle,
// marker drops).
//
// Ownership: the graph owns its settings objects, its scale, its surface and its two scroll bars; it never owns its
// series or markers. Errors: a scale value not above 0 raises Exception "<property> Must be > 0" (the old value
// stays); an antialiased series drawn on a canvas raises "Antializing not support when G32 not used!".

#include "graphics/Graphic.h"
#include "utPGraphLayout.h"
#include "utPObjects.h"
#include "utPScrollBars.h"
#include "utPSeries.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TPCustomMarker;

class TPStructure : public TPBaseCommon
{
  ORVAN_CLASS(TPStructure, TPBaseCommon)

  explicit TPStructure(TPGraphCustom* AOwner) : TPBaseCommon(AOwner) {}

  // Millimetres between major vertical grid lines.
  double MmViewPerDivisionX() const { return FMmViewPerDivisionX; }
  void SetMmViewPerDivisionX(double Value);
  // Millimetres between major horizontal grid lines.
  double MmViewPerDivisionY() const { return FMmViewPerDivisionY; }
  void SetMmViewPerDivisionY(double Value);
  // Paper speed.
  double MmPerSecondX() const { return FMmPerSecondX; }
  void SetMmPerSecondX(double Value);
  // Gain.
  double MmPerMvY() const { return FMmPerMvY; }
  void SetMmPerMvY(double Value);
  // Pixels per second and per millivolt on the device last measured; 0 until then.
  double UnitXFactor() const { return FUnitXFactor; }
  double UnitYFactor() const { return FUnitYFactor; }

  // Measures the device of the graph's surface canvas (nothing without graph, surface canvas, or while loading).
  void UpdateUnitFactor();

  // Conversions for the samples of ASeries; nullptr stands for 250 samples per second and 10 mV per unit.
  int32_t RealToPxlX(long double R, TPLineYSeries* ASeries) const
  {
    return ScaleRealToPxlX(R, FUnitXFactor, ASeries != nullptr ? ASeries->PointsPerSecond() : DefaultPointsPerSecond);
  }
  double PxlToRealX(long double R, TPLineYSeries* ASeries) const;
  int32_t RoundPxlToRealX(long double R, TPLineYSeries* ASeries) const;
  double RealToPxlY(double R, TPLineYSeries* ASeries) const;
  int32_t RoundRealToPxlY(double R, TPLineYSeries* ASeries) const;
  // The height of sample Index (read as a 16-bit integer) times NegativeConverter (1, or −1 upside down).
  int32_t RealSmallIntToPxlY(TPLineYSeries& ASeries, int32_t Index, int32_t NegativeConverter) const
  {
    return SampleToPxlY(ASeries.YValues().GetAsSmallint(Index), ASeries.OneMvRange, NegativeConverter);
  }
  // The same for a sample read already, of a series with OneMvRange.
  int32_t SampleToPxlY(int16_t Sample, double OneMvRange, int32_t NegativeConverter) const
  {
    return Nearest(ScaleRealToPxlY(static_cast<double>(NegativeConverter) * Sample, FUnitYFactor, OneMvRange));
  }
  double PxlToRealY(long double R, TPLineYSeries* ASeries) const;

private:
  void SetScaleValue(const char* Message, double& Field, double Value);

  double FMmViewPerDivisionX = 5.0;
  double FMmViewPerDivisionY = 5.0;
  double FMmPerSecondX = 25.0;
  double FMmPerMvY = 10.0;
  double FUnitXFactor = 0;
  double FUnitYFactor = 0;
};

// FromPoint and ToPoint in graph pixels; the distances in samples of a 250-per-second series and in units of 10 mV.
using TAfterMouse = std::function<void(TObject* Sender, const TPoint& FromPoint, const TPoint& ToPoint,
                                       long double mmPosWidth, long double mmPosHeight)>;

class TPGraph : public TPGraphCustom
{
  ORVAN_COMPONENT_CLASS(TPGraph, TPGraphCustom)

  explicit TPGraph(TComponent* AOwner);
  ~TPGraph() override;

  TPGrid& Grid() { return *FPGraphGrid; }
  TPGutter& Gutter() { return *FGutter; }
  TPMargins& Margins() { return *FMargins; }
  TPAxes& Axes() { return *FAxes; }
  TPBorder& BorderInner() { return *FInnerBorder; }
  TPBorder& BorderOuter() { return *FOuterBorder; }
  TPStructure& Structure() { return *FStructure; }
  TPScrollBar& ScrollBarHorizontal() { return *FScrollBarHorizontal; }
  TPScrollBar& ScrollBarVertical() { return *FScrollBarVertical; }
  TPGraphUnits Units() const { return FUnits; }
  void SetUnits(TPGraphUnits Value);
  bool Wrapping() const { return FWrapping; }
  // Shows the horizontal bar exactly when not wrapping (unless KeepScrollBarsHidden), centres the vertical one when
  // not wrapping and moves it to 0 when wrapping.
  void SetWrapping(bool Value);
  bool DragRulerVisible() const { return FDragRulerVisible; }
  void SetDragRulerVisible(bool Value) { FDragRulerVisible = Value; }
  // The series shown, in drawing order; not owned.
  const std::vector<TPLineYSeries*>& Series() const { return FSeries; }
  // The attached markers, sorted by sample index; not owned.
  const std::vector<TPCustomMarker*>& Markers() const { return FMarkers; }

  TAfterMouse AfterMouseDown;
  TAfterMouse AfterMouseMove;
  TAfterMouse AfterMouseUp;
  // Bands are placed by each series' HeightMM and marker values.
  bool AbsoluteHeight = false;
  // Set by owners that never show the bars (report components): Wrapping then leaves their visibility alone.
  bool KeepScrollBarsHidden = false;

  void AddSeries(TPLineYSeries* ASeries);
  void RemoveSeries(TPLineYSeries* ASeries);
  void RemoveAllSeries();
  // Paints the graph into ADrawRect of ACanvas, laid out at ACanvas's resolution. ACanvas must stay alive for the
  // call only.
  void DrawOnCanvas(TCanvas& ACanvas, const TRect& ADrawRect);
  void Paint() override;
  void Resize() override;
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;

  TGraphCanvas& GetOffScreen() override { return *FOffScreen; }
  void DirectDrawLastPoints(TObject*, int32_t) override {}
  void Changed(TObject* AOwner) override;
  TGraphicControl* GetPrevMarker(TGraphicControl* AValue) override;
  TGraphicControl* GetSelectedMarker() override;
  void DeselectAllMarkers() override;
  TGraphicControl* GetHighlightedMarker() override;
  void DehighlightAllMarkers() override;
  void AttachMarker(TGraphicControl* AMarker, TPoint AMousePoint) override;
  void DetachMarker(TGraphicControl* AMarker, bool AOnlyDetach, bool ARemove) override;
  bool IsPDF() override { return false; }
  // Connects AMarker to sample ASeriesIndex of ASeries (a series of this graph) without moving it.
  void AttachMarkerBySeriesIndex(TPCustomMarker* AMarker, TPLineYSeries* ASeries, int32_t ASeriesIndex);
  // The pixel of ACanvas where the series painter draws the marker's sample.
  TPoint GetMarkerPosition(TCanvas& ACanvas, TPCustomMarker& AMarker);

  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void DragOver(TObject* Source, int32_t X, int32_t Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, int32_t X, int32_t Y) override;

  // Layout, for the canvas being painted (the surface's canvas).
  TRect ClientArea();
  TRect PlotArea();
  TRect GutterStrip();
  TRect DrawingArea();
  // A value in the graph's units as pixels, horizontally and vertically.
  double UnitsToPixelsX(double Value);
  double UnitsToPixelsY(double Value);
  // Offset of the X axis from the drawing area's top, and of the Y axis from its left.
  double AxisXOffset();
  double AxisYOffset();
  int32_t RowWidth();
  double VerticalScrollOffset();
  int32_t HorizontalScrollOffset();
  // The band heights of the series drawn above ASeries, plus its DrawTopOffset.
  double SeriesTopOffset(TPLineYSeries& ASeries);
  // The largest last-sample pixel of any series, and the largest rounded series top offset.
  int32_t HorizontalExtent(int32_t* LargestTopOffset = nullptr);
  // Lays out the logical rows while a change asked for it; returns the vertical extent of the layout.
  int32_t BuildRows();
  void SetScrollRanges(int32_t HorizontalExtentPx, int32_t VerticalExtentPx);
  const std::vector<TPLogicalRow>& LogicalRows() const { return FLogicalRows; }
  // Whether the next paint lays the rows out again.
  bool UpdateScrollBarsPending() const { return FUpdateScrollBars; }
  bool MouseIsDown() const { return FMouseIsDn; }
  bool RulerShown() const { return FMarkerIsVivible; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  // Paint pipeline (utPGraphPaint.cpp).
  void PaintPipeline(TCanvas& C);
  TCanvas& SurfaceCanvas() { return *FOffScreen->Canvas(); }
  void PaintMargins(const TRect& A);
  void PaintGrid(const TRect& A);
  void PaintMillimetreDivision(TPGridDevision& D, bool Vertical, const TRect& A, double PxPerMm);
  void PaintDivisionLines(TPGridDevision& D, bool Vertical, const TRect& A, double PxPerMm);
  void TakeDivisionPen(TPGridDevision& D);
  void DeviceLine(bool Vertical, int32_t Pos, const TRect& A);
  void DeviceDots(int32_t Y, const TRect& A);
  void PaintAxes(const TRect& A);
  void PaintSeriesPass(TCanvas& C);
  void VisibleRange(TPLineYSeries& S, int32_t& Start, int32_t& End);
  void DrawSeriesRange(TCanvas& C, TPLineYSeries& S, int32_t Start, int32_t End, TPen& P);
  void DrawSegments(TCanvas& C, TPLineYSeries& S, int32_t Start, int32_t End, TPen& P);
  // The steps of DrawSegments, in their order.
  struct TSegmentWalk;
  // The range, the trace's place on the area, the band clip; then the walk and the last run.
  void DrawSeriesSegments(TCanvas& C, TPLineYSeries& S, int32_t Start, int32_t End, TPen& P);
  // Without wrapping: the clip around the zero line the series is drawn on.
  void ClipToSeriesBand(const TSegmentWalk& K, int32_t Band);
  // Each sample's segment from the one before: its row, the title where the zero line moves, the segment unless it
  // repeats the last one.
  void WalkSegments(TCanvas& C, TSegmentWalk& K, int32_t Start, int32_t End);
  // Once the title is drawn, on one zero line and one clip: the segments of samples From..End on, each at DX from its
  // column, while their columns lie within Columns; the one before ending at PX, PY. Last is the segment last drawn,
  // updated. The first sample not walked.
  int32_t JoinStraight(TSegmentWalk& K, int32_t From, int32_t End, int32_t DX, std::pair<int64_t, int64_t> Columns,
                       int32_t PX, int32_t PY, int32_t* Last);
  // With wrapping: the zero line and clip of logical row R, kept as the row's ZoneRect.
  void EnterWrappedRow(TSegmentWalk& K, int32_t R);
  // The clip reset and dragged markers of S hidden; the next series may draw.
  void FinishSeriesSegments(TPLineYSeries& S);
  // Clip: the surface's clip rectangle. Joined (canvas mode): the run of joined segments the segment is added to
  // instead of being drawn.
  void DrawSegment(TPLineYSeries& S, const TRect& A, const TRect& Clip, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                   int32_t Width, std::vector<TPoint>* Joined);
  void DrawSeriesTitle(TCanvas& C, TPLineYSeries& S, int32_t Y);
  void PaintMarkers();
  void PaintBorder(TPBorder& B, TRect R);
  // Mouse (utPGraphMouse.cpp).
  // The inverting cross at At across the graph, with Legs also the two lines back to the mouse-down point.
  void DrawInverted(TPoint At, bool Legs);
  void ToggleRuler(TPoint At);
  void DrawCross(TPoint At);
  void DrawSelection();
  void FireAfterMouse(const TAfterMouse& Event);
  int32_t FirstRowOf(const TPLineYSeries* S) const;
  void SortMarkers();

  TObjectPtr<TGraphCanvas> FOffScreen;
  TPen FTempPen;
  TPoint FCanvasStartPoint;
  std::unique_ptr<TPGrid> FPGraphGrid;
  std::unique_ptr<TPGutter> FGutter;
  std::unique_ptr<TPMargins> FMargins;
  std::unique_ptr<TPAxes> FAxes;
  std::unique_ptr<TPBorder> FInnerBorder;
  std::unique_ptr<TPBorder> FOuterBorder;
  std::unique_ptr<TPStructure> FStructure;
  TPGraphUnits FUnits = guPixels;
  bool FWrapping = false;
  bool FDragRulerVisible = false;
  std::vector<TPLogicalRow> FLogicalRows;
  std::vector<TPLineYSeries*> FSeries;   // not owned
  std::vector<TPCustomMarker*> FMarkers; // not owned
  bool FUpdateScrollBars = true;
  TPScrollBar* FScrollBarHorizontal = nullptr; // owned as components
  TPScrollBar* FScrollBarVertical = nullptr;
  TPoint FCrossPos;
  TCanvas* FCrossCanvas = nullptr; // not owned
  TPoint FCapture;
  TPoint FCerrentPos;
  bool FMouseIsDn = false;
  bool FMarkerIsVivible = false;
  TRect FVirtualDrawRect;
  bool FPainting = false;
  bool FIsDragOver = false;
  bool FDrawSelection = false;
  TObjectPtr<TBitmap> FOrigBackBitmap;
  TObjectPtr<TBitmap> FResultBitmap;
};
