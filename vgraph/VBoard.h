#pragma once
// The board core of the VGraph set. TVCustomBoard is a scrolling panel that maps real values (seconds, millivolts,
// any unit) to pixels through its settings (TGraphBoard of Vobjects.h), keeps the axis reference points in place
// while it is resized, scrolled or zoomed, holds the curves that draw on it (not owned), paints its drawing area
// (background, millimetre divisions, grids, notches, scale labels, axes, curves, frame, border) through off-screen
// bitmaps or straight onto a device canvas, and handles the mouse (drag ruler, custom hint, double click).
// TVCustomGraph is the panel base of TVGraph: a board always lives inside one, which paints the margin around the
// board.
//
// Coordinates: BoardRect is the drawing area in board client pixels; positions inside the drawing area (PxlOfX0,
// grid and notch positions, curve pixels) count from its origin, where position p lands on board pixel
// p + side thickness - 1 (FCInOffX/FCInOffY move them to the canvas being drawn on).
//
// Ownership: the board owns its settings (GB), margins and off-screen bitmaps; curves and its graph panel are plain
// references (VCustomGraph is not owned; a board that goes asks its graph to free itself after the current event).
//
// Errors: EVBoardException "Board: Loaded fail " when Loaded cannot bind the curves; "DrawBoardClip Fail" (Exception)
// when the clip image would be drawn while the layout size differs from the control's; bitmap copy failures keep
// their exception with the rectangle and step name appended. Settings a board cannot honour are refused by the
// changing handlers and the old value stays.

#include "VCurve.h"
#include "VScrollingPanel.h"
#include "Vobjects.h"

#include "graphics/Graphic.h"
#include "rtl/EnumSet.h"
#include "rtl/StringList.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

ORVAN_EXCEPTION_CLASS(EVBoardException, Exception)

struct TLabelSlot; // VBoardGeometry.h

inline constexpr char VBoardLoadedFailText[] = "Board: Loaded fail ";
inline constexpr char VBoardDrawClipFailText[] = "DrawBoardClip Fail";

enum TLockType : uint8_t
{
  ltVBoard,
  ltVGraph
};
using TLockTypes = TEnumSet<TLockType>;

enum TZoomMode : uint8_t
{
  zmReality,
  zmmmScreen
};

// Vertical centring of the curves. A scoped enumeration: clNone is also the name of a colour constant.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class TCentralize : uint8_t
{
  clNone,
  clAll,
  clOffset
};
#pragma GCC diagnostic pop

enum TSign : uint8_t
{
  bmsNone,
  bmsOverFlow
};
using TSigns = TEnumSet<TSign>;

enum TArrange : uint8_t
{
  arNone,
  arTop,
  arBottom,
  arLeft,
  arRight,
  arClient,
  arProportion,
  arMergin
};

enum TAlignCurve : uint8_t
{
  acHorizontal,
  acVertical
};
using TAlignCurves = TEnumSet<TAlignCurve>;

enum TFrameStyle : uint8_t
{
  fsNone,
  fsSingle
};

enum TBoardOption : uint8_t
{
  boScrollBarDblClick,
  boShowOverFlow
};
using TBoardOptions = TEnumSet<TBoardOption>;

// The mouse message a drag reports: the client point and the keys.
struct TWMMouse
{
  TShiftState Keys;
  int32_t XPos = 0;
  int32_t YPos = 0;
};

using TAfterMouse = std::function<void(TObject* Sender, const TPoint& FromPoint, const TPoint& ToPoint,
                                       long double mmPosWidth, long double mmPosHeight)>;
using TSignEvent = std::function<void(TObject* Sender, TCanvas* aCanvas, TSigns aSigns)>;
using TOnScale =
    std::function<void(TObject* Sender, int32_t Count, long double Value, TVCurve* ACurrentCurve, std::string& Text)>;

// The vertical and horizontal scroll positions and ranges of a board.
struct TScrollState
{
  int32_t VPosition = 0;
  int32_t HPosition = 0;
  int32_t VRange = 0;
  int32_t HRange = 0;
  bool operator==(const TScrollState&) const = default;
};

// The seven redraw flags that SavePaintState keeps.
struct TPaintState
{
  bool OnScrollWindowBy = false;
  bool CurveChanged = false;
  bool StructureChanged = false;
  bool OnAddPnt = false;
  bool OnResizing = false;
  bool BitmapSizeChanged = false;
  bool PaintFirstTime = false;
  bool operator==(const TPaintState&) const = default;
};

// What the board needs of a caliper child: whether it follows the board's scrolling and how it goes back to its
// holder. The caliper control implements it.
class IBoardCalibre
{
public:
  // A caliper not tied to a paintable curve that has Scroll set.
  virtual bool FollowsBoardScroll() = 0;
  virtual void PassToHolder() = 0;

protected:
  ~IBoardCalibre() = default;
};

class TVCustomBoard;
class TTimer;

// The panel that holds one board and paints the margin around it.
class TVCustomGraph : public TCustomPanel
{
  ORVAN_CLASS(TVCustomGraph, TCustomPanel)

  explicit TVCustomGraph(TComponent* AOwner);
  ~TVCustomGraph() override;

  void Loaded() override;

  bool DraggingAbility() const { return FDraggingAbility; }
  void SetDraggingAbility(bool Value) { FDraggingAbility = Value; }
  int32_t LockCount() const { return FLockCount; }
  bool OnResizing() const { return FOnResizing; }
  bool LockedPaint() const { return FLockCount > 0; }
  // As the board's LockedPaint, with ltVGraph.
  void SetLockedPaint(bool Value);
  bool Ready() const { return FReady; }
  // Whether the graph may free itself when its board goes.
  bool CanDestroyMe() const { return FCanDestroyMe; }

  // BorderWidth, + 1 for bsSingle, + BevelWidth for each raised or lowered bevel.
  int32_t SideThick() const;

  virtual bool HasBoard() = 0;
  virtual void BoardDetached() = 0;
  // Marks the board for a first paint.
  virtual void ConnectBoard(TVCustomBoard* Board);
  virtual void LockPaint(TLockTypes LockTypes) = 0;
  virtual void UnLockPaint(TLockTypes LockTypes, bool ToPaint) = 0;
  virtual TComponent* GetStreamingParent() { return nullptr; }

  // Dragging: a press draws the four corner handles and moves or sizes the panel with the following moves (the
  // Windows hit codes 13, 14, 16, 17 for the corners, 2 elsewhere); the next move erases the handles.
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  // The hit code of a press at (X, Y) with the current handles.
  int32_t DragHitCode(int32_t X, int32_t Y) const;

protected:
  void BoundsChanged() override;
  // After the panel moved.
  virtual void Moved();

  bool FReady = false;
  int32_t FLockCount = 0;
  TRect Rect1, Rect2, Rect3, Rect4;
  bool MoveWin = false;
  int32_t LastHeight = 0;
  int32_t LastWidth = 0;
  bool FCanDestroyMe = false;
  bool FDraggingAbility = false;
  bool FOnResizing = false;

private:
  friend class TVCustomBoard;
  void DrawHandles();
  int32_t FDragCode = 0;
  TPoint FDragStart;
  TRect FDragBounds;
  int32_t FLastLeft = 0;
  int32_t FLastTop = 0;
};

class TVCustomBoard : public TScrollingPanel, public IVBoard, public IVCurveBoard
{
  ORVAN_CLASS(TVCustomBoard, TScrollingPanel)

  explicit TVCustomBoard(TComponent* AOwner);
  ~TVCustomBoard() override;

  void Loaded() override;

  // --- published
  TAfterMouse AfterMouseDown;
  TAfterMouse AfterMouseMove;
  TAfterMouse AfterMouseUp;
  TCentralize CentralizeY() const { return FCentralizeY; }
  void SetCentralizeY(TCentralize Value) { FCentralizeY = Value; }
  bool DragRulerVisible() const { return FDragRulerVisible; }
  void SetDragRulerVisible(bool Value) { FDragRulerVisible = Value; }

  // --- public
  // The board settings; owned.
  TGraphBoard* GB() const { return FGB.get(); }
  TCanvas* DrwInBoardCanvas() const { return FDrwInBoardCanvas; }
  TCanvas* DrwOutBoardCanvas() const { return FDrwOutBoardCanvas; }
  // The canvas the margin is painted on (the graph panel's); not owned.
  void SetDrwOutBoardCanvas(TCanvas* Value) { FDrwOutBoardCanvas = Value; }
  int32_t LockCount() const { return FLockCount; }
  long double FuctorX() const;
  void SetFuctorX(long double Value);
  long double FuctorY() const;
  void SetFuctorY(long double Value);
  bool StructureChanged() const { return FStructureChanged; }
  void SetStructureChanged(bool Value) override { FStructureChanged = Value; }
  // Set by the graph panel and a panel attached.
  bool Ready() const { return FReady && VCustomGraph != nullptr; }
  void SetReady(bool Value) { FReady = Value; }
  TNotifyEvent OnAfterPaint;
  // Curve names with the curve objects (not owned).
  TStringList& Curves() { return FCurves; }
  // Copies the list and repaints.
  void SetCurves(const TStrings& Value);
  bool CurveChanged() const { return FCurveChanged; }
  void SetCurveChanged(bool Value) { FCurveChanged = Value; }
  bool OnAddPnt() const { return FOnAddPnt; }
  void SetOnAddPnt(bool Value) { FOnAddPnt = Value; }
  bool OnAddPntScrollRanges() const { return FOnAddPntScrollRanges; }
  void SetOnAddPntScrollRanges(bool Value) { FOnAddPntScrollRanges = Value; }
  // The board's own alignment (hides the control's): arTop..arClient map to the alignments of the same names.
  TArrange Align() const { return FArrange; }
  void SetAlign(TArrange Value);
  TAlignCurves AlignCurves() const { return FAlignCurves; }
  void SetAlignCurves(TAlignCurves Value);
  int32_t AlignCurvesMerginX() const { return FAlignCurvesMerginX; }
  void SetAlignCurvesMerginX(int32_t Value) { FAlignCurvesMerginX = Value; }
  int32_t AlignCurvesMerginY() const { return FAlignCurvesMerginY; }
  void SetAlignCurvesMerginY(int32_t Value) { FAlignCurvesMerginY = Value; }
  bool LockedPaint() const { return FLockCount > 0; }
  void SetLockedPaint(bool Value);
  const std::string& ResizePercentX() const { return FResizePercentX; }
  // Accepted only when empty or a number.
  void SetResizePercentX(const std::string& Value);
  const std::string& ResizePercentY() const { return FResizePercentY; }
  void SetResizePercentY(const std::string& Value);
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle Value);
  TColor FrameColor() const { return FFrameColor; }
  void SetFrameColor(TColor Value);
  const std::string& OverFlowSign() const { return FOverFlowSign; }
  void SetOverFlowSign(const std::string& Value);
  bool OverFlowTransparent() const { return FOverFlowTransparent; }
  void SetOverFlowTransparent(bool Value);
  bool OverFlowSignShow() const { return FOverFlowSignShow; }
  void SetOverFlowSignShow(bool Value);
  TBoardOptions BoardOptions() const { return FBoardOptions; }
  void SetBoardOptions(TBoardOptions Value) { FBoardOptions = Value; }
  // Side thickness changes: recompute the sides and set both Locates from their Percents, repainting at the end.
  void SetBorderStyle(TBorderStyle Value) override;
  void SetBorderWidth(int32_t Value) override;
  void SetBevelWidth(int32_t Value) override;
  void SetBevelInner(TBevelCut Value) override;
  void SetBevelOuter(TBevelCut Value) override;
  bool ScrollControl() const { return FScrollControl; }
  void SetScrollControl(bool Value) { FScrollControl = Value; }
  bool ScrollWinControl() const { return FScrollWinControl; }
  void SetScrollWinControl(bool Value) { FScrollWinControl = Value; }
  bool DrawMillimetreDivisions() const { return FDrawMillimetreDivisions; }
  void SetDrawMillimetreDivisions(bool Value);
  // Stored only.
  bool DrawDots() const { return FDrawDots; }
  void SetDrawDots(bool Value) { FDrawDots = Value; }
  TSignEvent OnSignEvent;
  bool UseCustomHint() const { return FUseCustomHint; }
  void SetUseCustomHint(bool Value);
  bool UseCenterY() const { return FUseCenterY; }
  void SetUseCenterY(bool Value) { FUseCenterY = Value; }
  TOnScale OnScaleX;
  TOnScale OnScaleY;
  TColor BevelHighlight() const { return FBevelHighlight; }
  void SetBevelHighlight(TColor Value) { FBevelHighlight = Value; }
  TColor BevelShadow() const { return FBevelShadow; }
  void SetBevelShadow(TColor Value) { FBevelShadow = Value; }
  // Pixels per centimetre of the drawing device, with the factors.
  long double PxlPerSmX() const { return FPxlPerSmX; }
  long double PxlPerSmY() const { return FPxlPerSmY; }
  int32_t PxlPerUnitX() const { return FPxlPerUnitX; }
  int32_t PxlPerUnitY() const { return FPxlPerUnitY; }
  int32_t GridPxlPerDivUX() const { return FGridPxlPerDivUX; }
  int32_t GridPxlPerDivUY() const { return FGridPxlPerDivUY; }
  int32_t NotchesPxlPerDivUX() const { return FNotchesPxlPerDivUX; }
  int32_t NotchesPxlPerDivUY() const { return FNotchesPxlPerDivUY; }
  long double NotchesPxlPerDivUXFuctor() const { return FNotchesPxlPerDivUXFuctor; }
  long double NotchesPxlPerDivUYFuctor() const { return FNotchesPxlPerDivUYFuctor; }
  int32_t PxlOfX0() const { return FPxlOfX0; }
  int32_t PxlOfY0() const { return FPxlOfY0; }
  int32_t VBoardSideThick() const { return FVBoardSideThick; }
  int32_t RequestDraw() const { return FRequestDraw; }
  int32_t SetRangeLocked() const { return FSetRangeLocked; }
  bool PaintFirstTime() const { return FPaintFirstTime; }
  bool BitmapSizeChanged() const { return FBitmapSizeChanged; }
  bool OnResizingBoard() const { return FOnResizing; }
  bool DirectDrwAll() const { return FDirectDrwAll; }
  int32_t DirectOffsetX() const { return FDirectOffsetX; }
  int32_t DirectOffsetY() const { return FDirectOffsetY; }
  int32_t CInOffX() const { return FCInOffX; }
  int32_t CInOffY() const { return FCInOffY; }
  const TRect& DrwClipRect() const { return FDrwClipRect; }
  // The cached image of the whole board (as last completed); owned.
  TBitmap& InOffScrBitmap() { return *FInOffScrBitmap; }

  // The drawing area inside the board, in board client pixels (Right and Bottom counted as its last pixels).
  TRect BoardRect;
  // Distances from the graph panel's inner edges; owned.
  std::unique_ptr<TMergin> Mergin;
  int32_t SingleBOffs = 0;
  int32_t NoneBOffs = 1;
  int32_t VBoardLSideThick = 0;
  int32_t VBoardTSideThick = 0;
  int32_t VBoardRSideThick = 0;
  int32_t VBoardBSideThick = 0;
  int32_t BitmapWidth = 0;
  int32_t BitmapHeight = 0;
  int32_t PxlMajorNotchesLen = 0;
  int32_t PxlMinorNotchesLen = 0;
  int32_t SideAdjuster = 0;
  int32_t VGraphSideThick = 0;
  int32_t LastDrwHeight = 0;
  std::string CustomHintStr;
  TPoint CustomHintPoint;
  double FmmPosWidth = 0;
  double FmmPosHeight = 0;
  // The point mappers of the curve drawing are the virtual StartPointFunc and CurveToFunc of the curve-board
  // interface (VCurve.h), which the published board picks per curve, in place of two function fields.
  int32_t CurveXOffset = 0;
  // The graph panel holding the board; not owned.
  TVCustomGraph* VCustomGraph = nullptr;

  // --- mapping (R real, I pixel)
  int32_t RealToPxlX(long double R) override;
  int32_t RealToPxlY(long double R) override;
  double RealToPxlYFloat(double R);
  long double PxlToRealX(int32_t I) override;
  long double PxlToRealY(int32_t I) override;
  int32_t RealToPosX(long double R);
  int32_t RealToPosY(long double R);
  long double PosToRealX(int32_t I);
  long double PosToRealY(int32_t I);
  int32_t GetPxlXZeroFromLSide();
  int32_t GetPxlYZeroFromTSide();
  long double GetRealXZeroFromLSide() override;
  long double GetRealYZeroFromTSide();
  long double GetAxisValueX() const;
  long double GetAxisValueY() const;
  long double GetCurveRolledRangeX(TVCurve* Curve) override;
  void CurvePosToReal(TVCurve* Curve, int32_t XX, int32_t YY, long double& X, long double& Y) override;
  // The row of a wrapping curve at pixel YY (0 for other curves).
  int32_t CurveRowAt(TVCurve* Curve, int32_t YY);
  int32_t GetDrwWidth() const { return BoardRect.Right - BoardRect.Left + 1; }
  int32_t GetDrwHeight() const { return BoardRect.Bottom - BoardRect.Top + 1; }
  int32_t GetLSideThick() const { return FVBoardSideThick; }
  int32_t GetTSideThick() const { return FVBoardSideThick; }
  int32_t GetRSideThick() const;
  int32_t GetBSideThick() const;
  // The board's size in centimetres of a device with the given pixels per centimetre.
  void GetSelfSmExtent(bool aIncludeSides, long double aPxlPerSmX, long double aPxlPerSmY, long double& aUWidth,
                       long double& aUHeight) const;

  // --- zoom, centring, reset
  void Zoom(long double X, long double Y, TZoomMode ZoomMode);
  void ZoomExt(long double X, long double Y, TLockTypes LockTypes, TZoomMode ZoomMode);
  void Centralize(const TEPoint& P);
  void SetZoomRP(long double aX, long double aY);
  void JumpAxesToPoint(TVCurve* Curve, const TPointInfo& PointInfo);
  void CurvesCentralizeY(TCentralize Cl);
  void ResetScrollRange();
  void ResetScrollPosition();
  void InitRelation();

  // --- curves (not owned)
  void Add(TComponent* aVCurve);
  void AddCurve(TVCurve* Curve) override { Add(Curve); }
  void DeleteCurve(TComponent* aVCurve);
  bool FindCurve(TComponent* aVCurve) const;
  // The index of aVCurve in Curves, or -1.
  int32_t CurveIndex(const TComponent* aVCurve) const;
  TVCurve* GetVCurve(int32_t Index) const;
  bool IsCurvesHide() const;
  void SetCurvesVisible(bool Value);
  void AddBoardToCurves();
  void DeleteBoardFromCurves();
  void ResetIfCurve(TVCurve* Curve);
  bool AnyCurveAddingPoints() const;
  void CurveListChanged(TVCurve* Curve);

  // --- locks and repaint requests
  void LockPaint(TLockTypes LockTypes);
  void UnLockPaint(TLockTypes LockTypes, bool ToPaint);
  bool PaintIsLocked() const { return FLockCount > 0; }
  void RepaintAll();
  void RepaintInBoard();
  void RepaintGraph();
  void LockSetRange() { ++FSetRangeLocked; }
  void UnLockSetRange();
  void BeginRequestDraw() { ++FRequestDraw; }
  void EndRequestDraw();

  // --- device scale, scrolling state, layout
  // Pixels per centimetre of DC (the screen when nullptr) with the factors, then the pixel units.
  void SetPxlPerSm(HDC DC, long double FactorY, long double FactorX);
  void UpdatePxlPerSm();
  TScrollState GetScrollState() const;
  void SetScrollState(const TScrollState& Value);
  void Relayout(int32_t W, int32_t H, bool FromResize, bool Force);
  void CalcBoardRect();
  void CalcSideThick();
  void SyncAxes(bool FromPercent);
  void XLocateChanged();
  void YLocateChanged();
  void XPercentChanged();
  void YPercentChanged();
  void PercentFromLocateX();
  void PercentFromLocateY();
  void LocateFromPercentX(int32_t Size);
  void LocateFromPercentY(int32_t Size);
  int32_t LocateOfPxlX(int32_t Pixel) const { return Pixel; }
  int32_t LocateOfPxlY(int32_t Pixel) const { return (BoardRect.Bottom - BoardRect.Top) - Pixel; }
  bool ApplyResizePercentX(bool Notify);
  bool ApplyResizePercentY(bool Notify);
  void UpdateMergin();
  void ApplyMergin();
  void ScaleProportionally();
  bool IsDesigning() const override { return ComponentState().Has(csDesigning); }
  void SetOnReality(bool Value) override { FOnReality = Value; }
  bool OnReality() const { return FOnReality; }
  // Whether the board may paint now.
  bool CanPaint() const;
  // Painting on a device canvas.
  bool OnProcDevicePaint() const { return FOnProcDevicePaint; }

  // --- painting (screen and devices)
  void Paint() override;
  void PaintOffScreen(bool aFull);
  void PaintToBitmap() { PaintOffScreen(true); }
  void BitmapToPaint();
  void DrawCurveOffScreen(TVCurve* Curve);
  void DrawCurvesOffScreen(bool ForceDrawCurves);
  void InitGraphCanvas(TVCustomGraph* Graph);
  bool BeginOutPaint();
  void PaintOutBoard();
  void EndOutPaint();
  void BoardMoveTo(int32_t X, int32_t Y, bool InBoard);
  void BoardLineTo(int32_t X, int32_t Y, bool InBoard);
  void BoardTextOut(int32_t X, int32_t Y, bool InBoard, const std::string& Text);
  // Draws the part of a segment that lies in Rect on the drawing canvas; returns the class of ClipToCrossing.
  int32_t ClipLineTo(int32_t X1, int32_t Y1, bool DrawOutside, bool Continued, const TRect& Rect, int32_t X2,
                     int32_t Y2);
  void DrawFrame(TCanvas& aCanvas);
  void DrawBorder(TCanvas& aCanvas, const TRect& aRect);
  TRect GetBorderRect() const;
  void DrawSigns(TCanvas* aCanvas, const TRect& aRect, TSigns Signs);
  void DrawOverflowSign(TCanvas* aCanvas, const TRect& aRect);
  // The drawing canvas becomes the board canvas with direct offsets.
  void SetDirectDraw();
  bool BeginClipPaint(bool& Reuse, const TRect* aRect);
  void EndClipPaint(bool ToScreen);
  void PaintInBoard(bool CopyToScreen);
  TPaintState SavePaintState() const;
  void RestorePaintState(const TPaintState& State);
  // No redraw reason is set: the cached image may be shown as it is.
  bool NoRedrawReason() const;

  // --- mouse, drag ruler, hints, scroll-bar toggling
  void DoMouseDown(TWMMouse& Msg);
  void DoMouseMove(const TWMMouse& Msg);
  void DoMouseUp(TWMMouse& Msg);
  void ShowCustomHint();
  bool IsScrolBarsVisible() const;
  void OnOffScrollBars();
  void ShowOrHideScrollBars();
  void CalibresToHolders();
  std::string GetLabelCaption() const;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void DblClick() override;
  // Draws the lines on the board's canvas with a dotted black pen that inverts what lies under it: drawing them again
  // puts the picture back (the drag ruler, a caliper's cross).
  void InvertLines(std::initializer_list<std::pair<TPoint, TPoint>> Lines);
  // Whether the drag ruler is drawn, the left button is down.
  bool MarkerIsVisible() const { return FMarkerIsVivible; }
  bool MouseIsDown() const { return FMouseIsDn; }
  // The custom hint's timer (100 ms) while UseCustomHint is on, else nullptr; not owned by the caller.
  TTimer* HintTimer() const { return FHintTimer.get(); }

  // --- virtual operations
  virtual void NotifyCurve(int32_t Flags, TVCurve* Curve);
  virtual void SelectCurvePainters(TVCurve* Curve) { (void)Curve; }
  virtual void PaintCurve(TVCurve* Curve, TCurveDoStates States);
  virtual void DoAlignCurves(TAlignCurves aOldAlignCurves) { (void)aOldAlignCurves; }
  virtual bool IsOverFlow() { return false; }
  virtual bool SetVerticalScrollBarsRange() { return false; }
  virtual void DesignSizeChanged() = 0;
  virtual void CalcDivisionPixels();
  virtual void PaintCurveCalibres(TVCurve* Curve, TCurveDoStates States);
  virtual void Reset();
  void UpdateScrollBars() override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void BoundsChanged() override;
  void ScrollBarShowing(TScrollBarKind Kind, bool Showing) override;
  void ScrollWindowBy(TScrollBarKind aKind, int32_t aDelta) override;
  void ScrollControls(int32_t DeltaX, int32_t DeltaY, bool aWinControls, bool aControls) override;
  // After the board moved within its panel.
  virtual void Moved();
  // CM_HINTSHOW: the custom hint stays 5000 ms. WM_CONTEXTMENU: a drag ends (as with the button's release).
  void WndProc(TMessage& Message) override;

  // Centring of the curves (with SetAxis also the axis at 50 %).
  void CentralizeCurvesY(TCentralize Cl, bool SetAxis);
  // The in-board canvas's pixels per inch in X and Y.
  int32_t DrawingDpiX() const;
  int32_t DrawingDpiY() const;

  TCentralize FCentralizeY = TCentralize::clNone;
  TPoint FCapture, FCurrentPos;
  std::string FPrevCustomHintStr;
  TPoint FPrevCustomHintPoint;
  bool FUseCustomHint = false;
  TObjectPtr<TTimer> FHintTimer;
  bool FMouseDownAndMove = false;
  bool FUseCenterY = false;
  std::unique_ptr<TGraphBoard> FGB;
  TArrange FArrange = arMergin;
  TAlignCurves FAlignCurves;
  int32_t FAlignCurvesMerginX = 3;
  int32_t FAlignCurvesMerginY = 3;
  TFrameStyle FFrameStyle = fsNone;
  TColor FFrameColor = clBlack;
  TColor FBevelHighlight = clBtnHighlight;
  TColor FBevelShadow = clBtnShadow;
  bool FScrollWinControl = false;
  bool FScrollControl = false;
  std::string FOverFlowSign;
  bool FOverFlowTransparent = true;
  bool FOverFlowSignShow = true;
  TBoardOptions FBoardOptions{boScrollBarDblClick};
  bool FmmXGrid = false;
  bool FmmYGrid = false;
  bool FDrawMillimetreDivisions = false;
  bool FDrawDots = false;
  std::string FResizePercentX;
  std::string FResizePercentY;
  TStringList FCurves;
  bool FCurveChanged = false;
  bool FStructureChanged = false;
  int32_t FLockCount = 0;
  bool FReady = false;
  int32_t FRequestDraw = 0;
  int32_t FSetRangeLocked = 0;
  bool FBitmapSizeChanged = false;
  bool FOnResizing = false;
  bool FPaintFirstTime = true;
  bool FOnAddPnt = false;
  bool FOnAddPntScrollRanges = false;
  long double FPxlPerSmX = 0;
  long double FPxlPerSmY = 0;
  int32_t FPxlOfX0 = 0;
  int32_t FPxlOfY0 = 0;
  bool FClearDCBoardRect = false;
  bool FDirectDrwAll = false;
  bool FDirectDrwCurve = false;
  int32_t FDirectOffsetX = 0;
  int32_t FDirectOffsetY = 0;
  int32_t FPxlPerUnitX = 0;
  int32_t FPxlPerUnitY = 0;
  int32_t FGridPxlPerDivUX = 1;
  int32_t FGridPxlPerDivUY = 1;
  int32_t FNotchesPxlPerDivUX = 1;
  int32_t FNotchesPxlPerDivUY = 1;
  long double FNotchesPxlPerDivUXFuctor = 0;
  long double FNotchesPxlPerDivUYFuctor = 0;
  int32_t FVBoardSideThick = 0;
  TRect FDrwClipRect;
  std::unique_ptr<TBitmap> FOutOffScrBitmap;
  std::unique_ptr<TBitmap> FInOffScrBitmap;
  std::unique_ptr<TBitmap> FClipOffScrBitmap;
  bool CleanCopy = false;
  bool AllowBitmapPaint = false;
  bool FOnProcDevicePaint = false;
  bool FOnProcPaintOffScreen = false;
  bool FOnProcPaint = false;
  bool FOnProcPaintInBoard = false;
  bool FOnProcPaintOutBoard = false;
  bool FOnProcScrollWindowBy = false;
  bool FOnProcUpdateScrollBars = false;
  bool FOnProcCalcDivisionPixels = false;
  bool FOnProcResize = false;
  bool FOnReality = false;
  bool VSBarVisible = false;
  bool HSBarVisible = false;
  TCanvas* FDrwOutBoardCanvas = nullptr;
  TCanvas* FDrwInBoardCanvas = nullptr;
  bool FMarkerIsVivible = false;
  bool FMouseIsDn = false;
  TObjectPtr<TTimer> FTimeBetweenClicks;
  TWMMouse FMouseDownMsg;
  std::vector<TControl*> FDisabledCalibres; // filled by nothing
  bool FDragRulerVisible = true;
  int32_t FCInOffX = 0;
  int32_t FCInOffY = 0;
  // The target origin of a device paint (added to the in-board offsets while drawing straight onto a device).
  int32_t FDeviceOriginX = 0;
  int32_t FDeviceOriginY = 0;
  int32_t FLastLeft = 0;
  int32_t FLastTop = 0;

private:
  friend class TVCustomGraph;
  void InstallSettingsHandlers();
  // The board repaint of RepaintInBoard and (WithGraph) RepaintAll.
  void RepaintBoard(bool WithGraph);
  void RelayoutSides();
  // One axis of CalcDivisionPixels.
  void CalcAxisPixels(bool XAxis);
  // The accept checks of the changing handlers.
  bool ValidUnitX(long double ZoommScreen, double mmScreen, int32_t SubDivisions) const;
  bool ValidUnitY(long double ZoommScreen, double mmScreen, int32_t SubDivisions) const;
  void KeepAxesOnResize();
  bool ApplyResizePercent(bool XAxis, bool Notify);
  void DrawDragRuler(const TPoint& P);
  // The drag's extent in millimetres of screen, positive to the right and downward.
  void DragDistance(long double& mmWidth, long double& mmHeight) const;
  void InsideGrid();
  void InsideNotches(bool Inside);
  // Scale labels, step by step (VBoardPaint.cpp).
  void ScaleLabels(bool Inside);
  struct TLabelPass;
  struct TLabelRow;
  TLabelPass LabelPass(TCanvas& C, bool Inside);
  // Y labels from each curve's own baseline, stepping by its clip range.
  void CurveScaleLabels(const TLabelPass& Pass);
  // The labels of one row that fit, each centred on its tick.
  void ScaleLabelRow(const TLabelPass& Pass, const TLabelRow& Row);
  // A label's value as text, as the OnScaleX or OnScaleY handler leaves it.
  std::string ScaleLabelRowText(const TLabelRow& Row, bool AlongY, const TLabelSlot& L, long double XReality,
                                long double YReality);
  TSize MeasureScaleLabel(TCanvas& C, const std::string& Text);
  // Whether notches drawn inward (negative length) stand along that side of the drawing area.
  bool InsideNotchBandAt(TVisibleY Side);
  bool InsideNotchBandAt(TVisibleX Side);
  void AxisLines();
  void AfterPaintSteps(TCanvas* aCanvas);
  void FillDrawingArea(TCanvas& aCanvas, const TRect& R, TColor Color);
  void CopyBitmapChecked(TCanvas& Dest, const TRect& DestRect, TCanvas& Source, const TRect& SourceRect,
                         const char* Step);
};
