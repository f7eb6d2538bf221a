#pragma once
// The published board and its panel. TVBoard is the board control of forms and report templates: a TVCustomBoard
// with a device setup (TDeviceSetup) that says how it paints itself onto another device's canvas in real units
// (printer, recorded picture, bitmap), the drawing of its curves (wrapped into rows, shifted or plain), live adding of
// points, the scroll ranges the curves need and the fitting of curves into the board. TVGraph is the panel that
// hosts exactly one TVBoard and paints the board's margin.
//
// Pixels per centimetre of a device: its logical pixels per inch / 2.54, times the axis factor.
//
// Ownership: a board owns its device setup, its device result and its own point-query curve; a graph owns its
// organizer. The board a graph makes is owned by the graph's owner and parented by the graph; curves are never owned.
//
// Errors: EVBoardException "Device error: Pixel per unit = 0" when a device gives no pixels; Exception "Create
// TVGraph" when a graph cannot be built; EPrinter when Print finds no printer document. A device paint that fails
// restores the board before the error goes on.

#include "VBoard.h"
#include "Vgraphs.h"

#include "rtl/EnumSet.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

inline constexpr char VGraphDeviceErrorText[] = "Device error: Pixel per unit = 0";
inline constexpr char VGraphCreateFailText[] = "Create TVGraph";

// Which position and size values are already device pixels.
enum TSizesMode : uint8_t
{
  smLeftPxl,
  smTopPxl,
  smRightPxl,
  smBottomPxl,
  smWidthPxl,
  smHeightPxl
};
using TSizesModes = TEnumSet<TSizesMode>;

// How a board paints itself on another device.
class TDeviceSetup : public TPersistent
{
  ORVAN_CLASS(TDeviceSetup, TPersistent)

  TDeviceSetup();
  ~TDeviceSetup() override;

  // Every published value (the pen into FramePen), FirstCreate, ByBitmap, Left and Top; nullptr is ignored.
  void Assign(const TPersistent* Source) override;

  TColor BevelHighlight() const { return FBevelHighlight; }
  void SetBevelHighlight(TColor Value) { FBevelHighlight = Value; }
  TColor BevelShadow() const { return FBevelShadow; }
  void SetBevelShadow(TColor Value) { FBevelShadow = Value; }
  // Stretch a bitmap result to the device rectangle.
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value) { FStretch = Value; }
  // Clear the board rectangle on the target before drawing.
  bool ClearDCRect() const { return FClearDCRect; }
  void SetClearDCRect(bool Value) { FClearDCRect = Value; }
  long double FuctorX() const { return FFuctorX; }
  void SetFuctorX(long double Value) { FFuctorX = Value; }
  long double FuctorY() const { return FFuctorY; }
  void SetFuctorY(long double Value) { FFuctorY = Value; }
  // Unit of positions, sizes and PxlPerUnitX/Y.
  TMeasureUnit MeasureUnit() const { return FMeasureUnit; }
  void SetMeasureUnit(TMeasureUnit Value) { FMeasureUnit = Value; }
  // Device pixels per unit: 0 measure the target canvas, -1 the canvas drawn on, above 0 this value.
  int32_t PxlPerUnitX() const { return FPxlPerUnitX; }
  void SetPxlPerUnitX(int32_t Value) { FPxlPerUnitX = Value; }
  int32_t PxlPerUnitY() const { return FPxlPerUnitY; }
  void SetPxlPerUnitY(int32_t Value) { FPxlPerUnitY = Value; }
  // Target size: 0 the board's own size, -1 its own size times the zoom, above 0 this size.
  long double UWidth() const { return FUWidth; }
  void SetUWidth(long double Value) { FUWidth = Value; }
  long double UHeight() const { return FUHeight; }
  void SetUHeight(long double Value) { FUHeight = Value; }
  // Zoom reality while painting: above 0 this zoom, 0 the design zoom, below 0 the current zoom.
  long double ZoomX() const { return FZoomX; }
  void SetZoomX(long double Value) { FZoomX = Value; }
  long double ZoomY() const { return FZoomY; }
  void SetZoomY(long double Value) { FZoomY = Value; }
  bool IncludeSides() const { return FIncludeSides; }
  void SetIncludeSides(bool Value) { FIncludeSides = Value; }
  // Scroll positions to paint at; -1 keeps the current one.
  int32_t ScrollPosV() const { return FScrollPosV; }
  void SetScrollPosV(int32_t Value) { FScrollPosV = Value; }
  int32_t ScrollPosH() const { return FScrollPosH; }
  void SetScrollPosH(int32_t Value) { FScrollPosH = Value; }
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle Value) { FFrameStyle = Value; }
  bool FrameOut() const { return FFrameOut; }
  void SetFrameOut(bool Value) { FFrameOut = Value; }
  // Owned; the setter assigns into it.
  TPen& FramePen() { return *FFramePen; }
  const TPen& FramePen() const { return *FFramePen; }
  void SetFramePen(const TPen& Value) { FFramePen->Assign(&Value); }
  bool AsPercentX() const { return FAsPercentX; }
  void SetAsPercentX(bool Value) { FAsPercentX = Value; }
  bool AsPercentY() const { return FAsPercentY; }
  void SetAsPercentY(bool Value) { FAsPercentY = Value; }

  bool FirstCreate() const { return FFirstCreate; }
  // True also resets the factors to 1, the sizes to 0 and the zooms to -1 (the current zoom).
  void SetFirstCreate(bool Value);
  // Set while painting into a bitmap.
  bool ByBitmap = false;
  // The target position in pixels (written by PaintDC).
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

private:
  TColor FBevelHighlight = 16776960;
  TColor FBevelShadow = clBtnShadow;
  bool FStretch = true;
  bool FClearDCRect = false;
  long double FFuctorX = 1.0L;
  long double FFuctorY = 1.0L;
  TMeasureUnit FMeasureUnit = muSm;
  int32_t FPxlPerUnitX = 0;
  int32_t FPxlPerUnitY = 0;
  long double FUWidth = 0;
  long double FUHeight = 0;
  long double FZoomX = 0;
  long double FZoomY = 0;
  bool FIncludeSides = false;
  int32_t FScrollPosV = -1;
  int32_t FScrollPosH = -1;
  TFrameStyle FFrameStyle = fsNone;
  bool FFrameOut = false;
  bool FAsPercentX = false;
  bool FAsPercentY = false;
  bool FFirstCreate = true;
  std::unique_ptr<TPen> FFramePen;
};

// What the last device paint produced.
struct TDeviceResult
{
  bool Success = false;
  TRect DvcRect;    // the painted area in target pixels, origin 0, 0
  TRect ScrRect;    // the same area in screen pixels
  TRect FrameRect;  // the final frame rectangle on the target
  TRect OriginRect; // the area at its target position, last pixels included
};

class TVGraph;

// The canvas of the printer's open document that Print and PrintCur paint on. The function raises when there is
// none; the board report components install the report engine's current printer (SetVGraphPrinterCanvas); without
// a function, Print raises EInvalidOperation "No printer is installed".
using TPrinterCanvasFunc = std::function<TCanvas&()>;
void SetVGraphPrinterCanvas(TPrinterCanvasFunc Func);

class TVBoard : public TVCustomBoard, public IPublishedState
{
  ORVAN_COMPONENT_CLASS(TVBoard, TVCustomBoard)

  explicit TVBoard(TComponent* AOwner);
  ~TVBoard() override;

  void Loaded() override;
  void CopyPublishedState(TComponent& Dest) const override;

  // --- published
  TGraphBoard* GraphBoard() const { return GB(); }
  // Writing the layout object does nothing.
  void SetGraphBoard(const TGraphBoard* Value) { (void)Value; }
  bool AutoScrollOnAddPnt() const { return FAutoScrollOnAddPnt; }
  void SetAutoScrollOnAddPnt(bool Value) { FAutoScrollOnAddPnt = Value; }
  // Owned; writing assigns into it (nullptr ignored).
  TDeviceSetup* DeviceSetup() const { return FDeviceSetup.get(); }
  void SetDeviceSetup(const TDeviceSetup* Value) { FDeviceSetup->Assign(Value); }
  // The name of the component that streams the board's graph; empty when there is none.
  std::string VGraphName() const;
  bool ExtendedVerticalScrollBar() const { return FExtendedVerticalScrollBar; }
  void SetExtendedVerticalScrollBar(bool Value) { FExtendedVerticalScrollBar = Value; }

  // --- public
  const TDeviceResult& DeviceResult() const { return *FDeviceResult; }
  // Made by its graph.
  bool SelfCreat = false;

  // --- device painting
  void PaintDC(TCanvas* aCanvas, long double aFuctorX, long double aFuctorY, long double X, long double Y,
               long double aUWidth, long double aUHeight, TSizesModes aSizesModes, bool aByBitmap);
  void PaintDCCur(TCanvas* aCanvas, long double aFuctorX, long double aFuctorY, long double X, long double Y,
                  TSizesModes aSizesModes, bool aByBitmap);
  // PaintDC on the canvas of the printer's open document (SetVGraphPrinterCanvas), factors 1; the function's error
  // without a printer or outside a document.
  void Print(long double X, long double Y, long double aUWidth, long double aUHeight, TSizesModes aSizesModes,
             bool aByBitmap);
  void PrintCur(long double X, long double Y, TSizesModes aSizesModes, bool aByBitmap);
  // The painting core: paints at the device's resolution into aBitmap (when given) or straight onto aCanvas, then
  // undoes every change to the board; fills DeviceResult.
  void DevicePaint(TCanvas* aCanvas, TBitmap* aBitmap, TSizesModes aSizesModes);

  // --- settings helpers
  void SetMajorGridColor(TColor AColor);
  void SetMinorGridColor(TColor AColor);
  // Minor colour first, then major.
  void SetMajorMinorGridColor(TColor MajorGridColor, TColor MillimeterGridColor);
  void UpdateMinorGrid(bool ADrawMillimetreDivisions, TColor MajorGridColor, TColor MillimeterGridColor);
  // The axis percentage, and the resize percentage as decimal text.
  void SetXPercent(int32_t Value);
  void SetYPercent(int32_t Value);
  // Remember both axis Locates / put them back, compute the ranges and set both bars; whether a bar gained a range
  // it did not have.
  void SaveLocate();
  bool RestoreLocate();
  // The board's graph when it is a TVGraph.
  TVGraph* GetVGraph() const;
  // The first curve whose Tag equals LeadType.
  TVCurve* GetVCurveByLeadType(intptr_t LeadType) const;
  int32_t CurvesCount() const { return FCurves.Count(); }
  // Board, graph and every curve painting locked / unlocked (the board repaints).
  void FullLockPaint();
  void FullUnLockPaint();
  // Both scroll positions 0.
  void ResetScrollBars();

  // --- copies
  // A copy owned by AOwner on aParent (with its graph when the board sits in one); nullptr when none is made.
  TVBoard* CreateCopy(TComponent* AOwner, TComponent* aParent, TCCOptions aCCOptions, bool DoVisible);
  void CreateCopyCurves(TComponent* AOwner, TComponent* aParent, TVBoard* aVBoard, TCCOptions aCCOptions);
  void CopyFreeCurves(TCCOptions aCCOptions);
  // CopyFreeCurves with ccoCurves, then frees the board.
  void CopyFree(TCCOptions aCCOptions);

  // --- curve requests (IVCurveBoard)
  void brdDrawCurve(const TCurveRec& Rec) override;
  void brdPaintAllCurve(const TCurveRec& Rec) override;
  void brdAddPointCurve(const TCurveRec& Rec) override;
  void brdJumpToCurve(const TCurveRec& Rec) override;
  void brdBeginAddPointCurve(const TCurveRec& Rec) override;
  void brdEndAddPointCurve(TVCurve* Curve) override;
  void brdCurveChanged(TCurveMsg& Msg) override;
  void brdVisibleCurve(TCurveMsg& Msg) override;
  void brdDeleteCurve(TCurveMsg& Msg) override;
  void StartPointFunc(long double X, long double Y, int32_t& XX, int32_t& YY) override;
  bool CurveToFunc(long double LX, long double LY, long double X, long double Y, int32_t& XX, int32_t& YY) override;
  TPointInfo GoGetCurrPointInfo(TVCurve* Curve, int32_t Index) override;
  TPointInfo GetCurCrvPointInfo() override { return FCurrPointInfo; }
  void DrawCurveOffScreenFromTo(TVCurve* Curve, const TFromToList& FromTo, TCurveDoStates DoStates) override;

  // --- curve drawing
  void NotifyCurve(int32_t Flags, TVCurve* Curve) override;
  void SelectCurvePainters(TVCurve* Curve) override;
  void PaintCurve(TVCurve* Curve, TCurveDoStates DoStates) override;
  // Draws segment I of Curve (points I - 1 and I; point 0 alone for I = 0); whether it started a new row while
  // adding, or crossed the rolling edge.
  bool CurveToI(TVCurve* Curve, int32_t I, bool ToJump, bool MoveOnly, TCurveDoStates DoStates);
  // The pixel of a real point of the curve being drawn, and its row for a wrapped curve.
  TPoint CurvePixel(long double X, long double Y, int32_t Roll);
  int32_t CurveRoll(long double X) const;
  TPointInfo GetPointInfo(int32_t aXX, int32_t aYY, int32_t aiNRolls, int32_t aiRollRange);
  TPointInfo GetNoClipPointInfo(int32_t aXX, int32_t aYY) { return GetPointInfo(aXX, aYY, 0, 0); }
  TPointInfo GetBoardPointInfo(TPoint& Pnt);
  TPointInfo PointInfoXY(long double X, long double Y);
  // Prepares Curve as the curve being drawn (clip rectangle, rolling sizes, pixel offsets).
  void PrepareCurrentCurve(TVCurve* Curve);
  // The current curve's clip rectangle (drawing-area pixels).
  const TRect& CurrClipRect() const { return FCurrClipRect; }
  long double CurCrvClipRangeX() const { return FCurCrvClipRangeX; }
  long double CurCrvClipRangeY() const { return FCurCrvClipRangeY; }
  int32_t CurCrvPartX() const { return FCurCrvPartX; }
  int32_t CurCrvPartY() const { return FCurCrvPartY; }
  // The adding-points mode of the board.
  bool AddingMode() const { return FAddingMode; }

  // --- scroll ranges and fitting
  bool SetVerticalScrollBarsRange() override;
  bool IsOverFlow() override;
  void AutoScrollRanges(TVCurve* Curve, int32_t Idx, bool SetToEnd);
  void DoAlignCurves(TAlignCurves aOldAlignCurves) override;
  void DesignSizeChanged() override {}

  // The extents of the curves in real units (empty: minimum 1e9, maximum -1e9) and the visible window.
  struct TExtent
  {
    long double Low = 1e9L;
    long double High = -1e9L;
    bool Empty() const { return Low > High; }
  };
  TExtent VerticalExtent();
  TExtent HorizontalExtent();
  TExtent VerticalWindow();
  TExtent HorizontalWindow();
  // What the curves need of one scroll bar.
  struct TRangeNeed
  {
    bool Overflow = false;
    int32_t Kind = 0; // 1 both ends stick out, 2 the high end, 3 the low end; 0 none
    int32_t Range = 0;
    int32_t Position = 0;
  };
  void CalcRanges(TRangeNeed& V, TRangeNeed& H);

protected:
  void WndProc(TMessage& Message) override;

private:
  friend class TVGraph;
  bool RecordForMe(const TCurveRec& Rec) const;
  // The rolling edge: where a wrapped curve's row ends.
  int32_t CurveLeftEdge() const;
  void RefreshCurve(TVCurve* Curve);
  void DrawRange(TVCurve* Curve, int32_t F, int32_t T);
  // While a live curve adds points: segment I (or, with MoveOnly, the move to point I) also into the cached image.
  void CurveToCachedImage(TVCurve* Curve, int32_t I, bool MoveOnly);
  bool DrawSegment(long double X1, long double Y1, long double X2, long double Y2, bool MoveOnly, int32_t Roll,
                   TCurveDoStates DoStates, bool Continued);
  // The steps of DevicePaint, in their order.
  struct TDeviceSaved;
  struct TDeviceScale;
  struct TDeviceSize;
  TDeviceSaved SaveDeviceState();
  // Locks painting, puts the cached image aside, switches to direct drawing without a bitmap, hides the scroll bars.
  void LockForDevice(TBitmap* aBitmap, std::unique_ptr<TBitmap>& SavedImage, bool& Locked);
  void ZoomForDevice(TDeviceScale& Scale);
  // With a draw offset: the screen's offset taken from (or kept in) its backup; whether there is one.
  bool KeepScreenDrawOffset();
  // The target's pixels per centimetre and the board's scale from the device setup; raises when one is 0.
  void MeasureTargetScale(TCanvas* aCanvas, TDeviceScale& Scale);
  void DrawOffsetToTarget(const TDeviceScale& Scale);
  // Right and bottom pixels of the device setup give its width and height in pixels.
  TSizesModes SizeModesFromCorners(TSizesModes aSizesModes);
  // The painted size and bevel; fills the origin, device and screen rectangles of DeviceResult.
  TDeviceSize SizeForDevice(TSizesModes Modes, bool IncludeSides, const TDeviceScale& Scale, const TDeviceSaved& Saved);
  // The board at the target's size, its axes where they were, the device setup's scroll positions.
  void PlaceBoardOnDevice(const TDeviceSize& Size, bool FrameShift, const TDeviceSaved& Saved);
  void DevicePaintDraw(TCanvas* Target, TBitmap* aBitmap, bool IncludeSides, int32_t OriginX, int32_t OriginY);
  // Size, zoom, axes and scroll state first; then the flags, resize percentages, locks and change flags.
  void RestoreDeviceLayout(const TDeviceSaved& Saved);
  void RestoreDeviceFlags(const TDeviceSaved& Saved, const TBitmap* SavedImage, bool Locked);

  bool FAutoScrollOnAddPnt = true;
  bool FExtendedVerticalScrollBar = false;
  std::unique_ptr<TDeviceSetup> FDeviceSetup;
  std::unique_ptr<TDeviceResult> FDeviceResult;
  TObjectPtr<TVCurve> FSelfCurve;
  // Scroll bars while points are added live.
  bool FSavedVVisible = false;
  bool FSavedVAllWays = false;
  bool FSavedHVisible = false;
  bool FSavedHAllWays = false;
  bool FAddingMode = false;
  int32_t FSavedLocateX = 0;
  int32_t FSavedLocateY = 0;
  bool FLocateSaved = false;
  long double FAlignSavedRealityX = 1;
  long double FAlignSavedRealityY = 1;
  int32_t FAlignSavedLocateX = 0;
  int32_t FAlignSavedLocateY = 0;
  bool FAlignSavedX = false;
  bool FAlignSavedY = false;
  bool FOnProcRanges = false;
  bool FOnProcAutoScroll = false;
  bool FOnProcSetRange = false;
  // The curve being drawn.
  TVCurve* FCurrCurve = nullptr;
  TClipStyle FCurrClipStyle = csNone;
  bool CurrIsSmallFixSteps = false;
  TRect FCurrClipRect;
  TRect FCurrBoardClipRect;
  int32_t FCurCrvPartX = 0;
  int32_t FCurCrvPartY = 0;
  long double FCurCrvClipRangeX = 0;
  long double FCurCrvClipRangeY = 0;
  int32_t CurCrvOfssetX = 0;
  int32_t CurCrvOfssetY = 0;
  int32_t CurCrvZeroFromLeft = 0;
  int32_t CurCrvZeroFromTop = 0;
  int32_t CurCrvPosXOffs = 0;
  int32_t CurCrvPosYOffs = 0;
  int32_t CurCrvLeftRollingX = 0;
  int32_t FLastAddRoll = 0;
  bool FAddPointFlag = false;
  TPointInfo FCurrPointInfo;
  // The fast painters chosen for the current curve: the wrapping ones for csClip.
  bool FRollingPainters = false;
  TPoint FPainterLast;
};

// The panel that hosts one board and paints its margin.
class TVGraph : public TVCustomGraph, public IPublishedState
{
  ORVAN_COMPONENT_CLASS(TVGraph, TVCustomGraph)

  // With an owner that is not loading: a board "VBoard<n>" of 150 x 100 at (25, 25) in a panel of 200 x 150.
  explicit TVGraph(TComponent* AOwner);
  ~TVGraph() override;

  void Loaded() override;
  // The panel's geometry, look and flags, DraggingAbility, and the organizer's Order and Dominant. Not the
  // arrangement (a copy does not join the source's) and not a paint lock of the moment.
  void CopyPublishedState(TComponent& Dest) const override;

  // The hosted board; owned by the graph's owner, parented by the graph.
  TVBoard* VBoard = nullptr;
  // Owned.
  TOrganizer* Organizer() const { return FOrganizer.get(); }
  // With a board: the graph, the board and every control nested in the board but calipers take Value.
  void SetVisible(bool Value) override;

  bool HasBoard() override { return FReady && VBoard != nullptr; }
  void BoardDetached() override { VBoard = nullptr; }
  void ConnectBoard(TVCustomBoard* Board) override;
  void LockPaint(TLockTypes LockTypes) override;
  void UnLockPaint(TLockTypes LockTypes, bool ToPaint) override;
  void Paint() override;

  // A copy of the graph with its board (and curves with ccoCurves).
  TVGraph* CreateCopy(TComponent* AOwner, TComponent* aParent, TCCOptions aCCOptions, bool DoVisible);
  void ConnectBoardToNewGraph(TCCOptions aCCOptions, TVGraph* NewGraph);
  void CopyFree(TCCOptions aCCOptions);
  void Reset();
  bool IsCurvesHide();
  void SetCurvesVisible(bool Value);
  void DrawCurvesOffScreen(bool ForceDrawCurves);
  // The number of curves of all boards among the graph's child controls.
  int32_t GetLeadCount() const;
  void _InBoardPaint(TObject* Sender);
  // Keeps one board of the owner's boards parented by this graph (the streamed one).
  void ResolveBoards();

protected:
  void BoundsChanged() override;

private:
  void InstallOrganizerCallbacks();
  std::unique_ptr<TOrganizer> FOrganizer;
  bool FFirstPaint = true;
  bool FOnPaint = false;
  int32_t FLastGraphWidth = 0;
  int32_t FLastGraphHeight = 0;
};

// Registers TVBoard and TVGraph for creation by class name (done at start-up).
void RegisterVGraphClasses();
