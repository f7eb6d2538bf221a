#pragma once
// Curves of the VGraph set. TVCurve holds one plotted series: an X and a Y sample buffer, either of which may stand
// for an arithmetic series (first value + index × unit value) instead, with its pen, clip settings, visibility and
// paint lock, the boards that show it, the calipers tied to it and optional per-range pens. It draws nothing itself:
// boards ask it to feed their line functions with its points in real units. Curves also serve as plain sample
// containers (copying and cutting points). TDbVCurve reads and writes its buffers as a lead blob field.
//
// Boards and calipers are known through the interfaces IVCurveBoard and IVCurveCalibre below; the curve holds no
// ownership of either.
//
// Errors: EVCurveException with the texts below; buffer errors (VBufferException) and zip errors pass through. A
// Values text that does not read shows the format message in a dialog instead.

#include "Buffers.h"
#include "DclUtils.h"
#include "VTypes.h"

#include "controls/StdCtrls.h"
#include "data/DataSource.h"
#include "graphics/GraphicsObjects.h"
#include "rtl/StringList.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

ORVAN_EXCEPTION_CLASS(EVCurveException, Exception)

inline constexpr char VCurveFormatText[] = "Values format is wrong. \rCheck if \"Values\" data is relevant to "
                                           "\"PointsMode\"";
inline constexpr char VCurveDrawCountText[] = "TVCurve.DrawCount";
inline constexpr char VCurvePrepareArrText[] = "VCurve.PrepareArr";
inline constexpr char VCurveAddDPenText[] = "VCurve.AddDPen2";
inline constexpr char VCurveNotBlobText[] = "Curve: Not Blob field";
inline constexpr char VCurvePasswordWarningText[] = "Changing the Password will prevent the capability of reading "
                                                    "old data!";

// Which buffers hold samples: X and Y, Y only (X is its series), X only, or neither (Count points of both series).
enum TPointsMode : uint8_t
{
  pmValuesXY,
  pmValuesY,
  pmValuesX,
  pmNone
};

// A pen that applies from sample dIdx on.
class TDataPen : public TObject
{
  ORVAN_CLASS(TDataPen, TObject)
  TDataPen(int32_t aIdx, TColor aColor, int32_t aWidth, TPenStyle aStyle)
      : dIdx(aIdx), dColor(aColor), dWidth(aWidth), dStyle(aStyle)
  {
  }
  int32_t dIdx;
  TColor dColor;
  int32_t dWidth;
  TPenStyle dStyle;
};

// An index range to repaint with one data pen.
class TFromTo : public TObject
{
  ORVAN_CLASS(TFromTo, TObject)
  TFromTo(int32_t aFromI, int32_t aToI, uint16_t aDPenI) : FromI(aFromI), ToI(aToI), DPenI(aDPenI) {}
  int32_t FromI;
  int32_t ToI;
  uint16_t DPenI;
};
using TFromToList = std::vector<std::unique_ptr<TFromTo>>;

// What a curve needs of a board that shows it. A board shows a curve after AddCurve (which calls TVCurve::Add) and
// must call TVCurve::Delete before it goes; on brdDeleteCurve (or the message VCM_DeleteCurve) it forgets the curve,
// also one it does not hold.
class IVCurveBoard
{
public:
  // Requests; a TCurveRec request acts only when the record's curve is on the board and its VBoard is nullptr or
  // this board.
  virtual void brdDrawCurve(const TCurveRec& Rec) = 0;
  virtual void brdPaintAllCurve(const TCurveRec& Rec) = 0;
  virtual void brdAddPointCurve(const TCurveRec& Rec) = 0;
  virtual void brdJumpToCurve(const TCurveRec& Rec) = 0;
  virtual void brdBeginAddPointCurve(const TCurveRec& Rec) = 0;
  virtual void brdEndAddPointCurve(TVCurve* Curve) = 0;
  virtual void brdCurveChanged(TCurveMsg& Msg) = 0;
  virtual void brdVisibleCurve(TCurveMsg& Msg) = 0;
  virtual void brdDeleteCurve(TCurveMsg& Msg) = 0;
  // Shows Curve from now on.
  virtual void AddCurve(TVCurve* Curve) = 0;

  // The painters of the curve being drawn: StartPointFunc moves to the real point (X, Y) and answers its pixel;
  // CurveToFunc draws the segment that ends at the real point (LX, LY) and starts at (X, Y), answering the pixel
  // reached and whether the segment started a new row.
  virtual void StartPointFunc(long double X, long double Y, int32_t& XX, int32_t& YY) = 0;
  virtual bool CurveToFunc(long double LX, long double LY, long double X, long double Y, int32_t& XX, int32_t& YY) = 0;

  // The board's scale: real units of I pixels, pixels of R real units.
  virtual long double PxlToRealX(int32_t I) = 0;
  virtual long double PxlToRealY(int32_t I) = 0;
  virtual int32_t RealToPxlX(long double R) = 0;
  virtual int32_t RealToPxlY(long double R) = 0;
  // The real point of a board pixel for Curve (its row counted for a wrapped curve).
  virtual void CurvePosToReal(TVCurve* Curve, int32_t XX, int32_t YY, long double& X, long double& Y) = 0;
  // The real distance of X zero from the board's left side.
  virtual long double GetRealXZeroFromLSide() = 0;
  // The real width of one row of a wrapped curve.
  virtual long double GetCurveRolledRangeX(TVCurve* Curve) = 0;
  // Where point Index of Curve lies on the board; where the last point drawn lies.
  virtual TPointInfo GoGetCurrPointInfo(TVCurve* Curve, int32_t Index) = 0;
  virtual TPointInfo GetCurCrvPointInfo() = 0;
  // Redraws the index ranges of Curve off screen, each with its data pen.
  virtual void DrawCurveOffScreenFromTo(TVCurve* Curve, const TFromToList& FromTo, TCurveDoStates DoStates) = 0;

protected:
  ~IVCurveBoard() = default;
};

// What a curve needs of a caliper tied to it. A caliper attaches itself with TVCurve::AddVCalibre and leaves with
// DeleteVCalibre; a curve that goes calls DelCurve on every caliper still attached.
class IVCurveCalibre
{
public:
  // The caliper as a control (visibility, height, parent); not owned by the caller.
  virtual TControl* CalibreControl() = 0;
  // The curve point the caliper is tied to, counted from 1; 0 or less when none.
  virtual int32_t CalibreCurveIndex() = 0;
  virtual TPen& CurvePen() = 0;
  virtual void LockPaint() = 0;
  virtual void UnLockPaint() = 0;
  virtual void CalibreRepaint() = 0;
  // Places the caliper at a board point: across (aDoLeft) and down (aDoTop).
  virtual void Position(const TPointInfo& PointInfo, bool aDoLeft, bool aDoTop) = 0;
  // Places the caliper at a board point and repaints it.
  virtual void PositionPaint(const TPointInfo& PointInfo) = 0;
  // Forgets the curve without telling it.
  virtual void DelCurve() = 0;
  // A copy owned by AOwner on aParent, tied to aVCurve when given.
  virtual IVCurveCalibre* CreateCopy(TComponent* AOwner, TComponent* aParent, TVCurve* aVCurve) = 0;
  // Frees the caliper.
  virtual void CopyFree(TCCOptions aCCOptions) = 0;

protected:
  ~IVCurveCalibre() = default;
};

using TBeforeMultiPaintEvent =
    std::function<void(TObject* Sender, TObject* VCalibre, int32_t OldClbrIdx, int32_t NewClbrIdx)>;
using TBeforeMovedMultiPaintEvent = std::function<void(TObject* Sender, TObject* VCalibre, int32_t OldClbrIdx,
                                                       int32_t NewClbrIdx, bool MovedOut, bool& ReOrganize)>;

class TVCurve : public TComponent, public IPublishedState
{
  ORVAN_COMPONENT_CLASS(TVCurve, TComponent)

  explicit TVCurve(TComponent* AOwner);
  ~TVCurve() override;

  void Loaded() override;
  // From another curve: data types, series values, clip settings, points mode, pen, visibility and multipliers
  // (not the samples).
  void Assign(const TPersistent* Source) override;
  void CopyPublishedState(TComponent& Dest) const override;

  // --- published properties
  TStringList& Values() { return FValues; }
  // Takes the text and reads it; a text that does not read shows the format message as a confirmation dialog.
  void SetValues(const TStrings& Value);
  TCurveDataType DataTypeX() const { return FDataTypeX; }
  void SetDataTypeX(TCurveDataType Value);
  TCurveDataType DataTypeY() const { return FDataTypeY; }
  void SetDataTypeY(TCurveDataType Value);
  long double FirstValueX() const { return FFirstValueX; }
  void SetFirstValueX(long double Value);
  long double FirstValueY() const { return FFirstValueY; }
  void SetFirstValueY(long double Value);
  long double UnitValueX() const { return FUnitValueX; }
  // 0 is ignored.
  void SetUnitValueX(long double Value);
  long double UnitValueY() const { return FUnitValueY; }
  void SetUnitValueY(long double Value);
  TPointsMode PointsMode() const { return FPointsMode; }
  void SetPointsMode(TPointsMode Value);
  int32_t Count() const { return FCount; }
  void SetCount(int32_t Value);
  TPen& Pen() { return FCurvePen; }
  void SetPen(const TPen& Value) { FCurvePen.Assign(&Value); }
  int32_t BufMinimumItemsX() const { return FXValues->MinimumItems(); }
  void SetBufMinimumItemsX(int32_t Value) { FXValues->SetMinimumItems(Value); }
  int32_t BufMinimumItemsY() const { return FYValues->MinimumItems(); }
  void SetBufMinimumItemsY(int32_t Value) { FYValues->SetMinimumItems(Value); }
  uint16_t BufGrowthItemsX() const { return FXValues->Delta(); }
  void SetBufGrowthItemsX(uint16_t Value) { FXValues->SetDelta(Value); }
  uint16_t BufGrowthItemsY() const { return FYValues->Delta(); }
  void SetBufGrowthItemsY(uint16_t Value) { FYValues->SetDelta(Value); }
  TClipStyle ClipStyle() const { return FClipStyle; }
  void SetClipStyle(TClipStyle Value);
  long double ClipRange() const { return FClipRange; }
  void SetClipRange(long double Value);
  long double ClipOffset() const { return FClipOffset; }
  void SetClipOffset(long double Value);
  // Stores the clip offset without telling anyone.
  void SetFClipOffset(long double Value) { FClipOffset = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool LockedPaint() const { return PaintIsLocked(); }
  void SetLockedPaint(bool Value);
  bool MultiPen() const { return FMultiPen; }
  void SetMultiPen(bool Value);
  bool CalibresPen() const { return FCalibresPen; }
  void SetCalibresPen(bool Value);
  bool DrawNegative() const { return FDrawNegative; }
  void SetDrawNegative(bool Value);

  TNotifyEvent OnAddVCalibre;
  TNotifyEvent OnDeleteVCalibre;
  TNotifyEvent OnExchangeVCalibre;
  TNotifyEvent OnBeforeSetAllMultiPaint;
  TBeforeMultiPaintEvent OnBeforeMultiPaint;
  TBeforeMovedMultiPaintEvent OnBeforeMovedMultiPaintEvent;

  // --- public properties
  // Owned by the curve.
  TDbVBuffer* XValues() const { return FXValues.get(); }
  TDbVBuffer* YValues() const { return FYValues.get(); }
  const std::vector<IVCurveCalibre*>& Calibres() const { return FVCalibres; }
  const std::vector<IVCurveBoard*>& VBoards() const { return FVBoards; }
  bool ValuesChanged() const { return FValuesChanged; }
  // True tells every board that the values changed.
  void SetValuesChanged(bool Value);
  int32_t LastAutoRangeAddPnt() const { return FLastAutoRangeAddPnt; }
  void SetLastAutoRangeAddPnt(int32_t Value) { FLastAutoRangeAddPnt = Value; }
  int32_t LastAutoIndexAddPnt() const { return FLastAutoIndexAddPnt; }
  void SetLastAutoIndexAddPnt(int32_t Value) { FLastAutoIndexAddPnt = Value; }
  int32_t LastAutoNRollsAddPnt() const { return FLastAutoNRollsAddPnt; }
  void SetLastAutoNRollsAddPnt(int32_t Value) { FLastAutoNRollsAddPnt = Value; }
  bool CrvOnProcAutoScrollRanges() const { return FCrvOnProcAutoScrollRanges; }
  void SetCrvOnProcAutoScrollRanges(bool Value) { FCrvOnProcAutoScrollRanges = Value; }
  bool IgnoreCalibreHight() const { return FIgnoreCalibreHight; }
  void SetIgnoreCalibreHight(bool Value) { FIgnoreCalibreHight = Value; }
  // Set once the curve may paint and read (at once for a curve with an owner that is not loading; after Loaded).
  bool Ready() const { return FReady; }
  // A panel placed beside the curve's start while it is drawn; not owned (cleared when it goes).
  TPanel* DescriptionPanel() const { return FDescriptionPanel; }
  void SetDescriptionPanel(TPanel* Value);
  // Raw samples kept beside the buffers; owned, nullptr until CreateRawEcg.
  TVBuffer* RawEcg() const { return FRawEcg.get(); }
  long double XMultiply() const { return FXMultiply; }
  void SetXMultiply(long double Value) { FXMultiply = Value; }
  long double YMultiply() const { return FYMultiply; }
  void SetYMultiply(long double Value) { FYMultiply = Value; }

  // --- lifecycle
  // A clone owned by AOwner (aParent must be a windowed control) holding copies of both buffers; aVBoard, when it
  // is a board, shows it; with ccoCalibres the calipers are copied too.
  virtual TVCurve* CreateCopy(TComponent* AOwner, TComponent* aParent, TWinControl* aVBoard, TCCOptions aCCOptions);
  void CreateCopyCalibres(TComponent* AOwner, TComponent* aParent, TWinControl* aVBoard, TVCurve* aVCurve,
                          TCCOptions aCCOptions);
  // Frees this curve (its calipers first with ccoCalibres).
  void CopyFree(TCCOptions aCCOptions);
  void CopyFreeCalibres(TCCOptions aCCOptions);
  void CreateRawEcg();

  // --- values
  // Reads the Values text (a read pending on a data-aware curve instead).
  virtual void LoadValues();
  // Reads the lines of Sts as points (and data pens); false when a token is no number (the points read so far
  // stay) or reading failed (the curve is then empty).
  bool GetStringsValues(const TStrings& Sts);
  virtual void BeginValues(long double aFirstValueX, long double aFirstValueY, long double aUnitValueX,
                           long double aUnitValueY);
  virtual void BeginAdd();
  void ContinueAdd();
  virtual void AddPoint(long double X, long double Y, bool ToJump);
  void AddYPoint(long double Y);
  virtual void EndAdd();
  bool OnAddPoint() const { return FOnAddPnt; }
  void ResetAddPntParam();
  void JumpTo(int32_t I, TCurveDoStates aDoStates, IVCurveBoard* aVBoard);
  // Each buffer becomes a copy of the given one (nullptr empties it).
  virtual void AssignValues(TVBuffer* aXValues, TVBuffer* aYValues);
  // aNumber samples of both buffers from aFrom into Dest's buffers from index 0 (Y first); nothing for a nullptr
  // Dest.
  void CopyTo(TVCurve* Dest, int32_t aFrom, int32_t aNumber, bool aAdjustment);
  // Each buffer whose count is 0 or more is reset to it.
  void ResetValues(int32_t aXCount, int32_t aYCount);
  virtual void Reset();
  int32_t PointsCount();
  // Tells every board that the values changed.
  void BoardsValuesChanged();
  void SetMinMax();
  long double GetMinX();
  long double GetMaxX();
  long double GetMinY();
  long double GetMaxY();
  long double RealTop(TObject* OnBoard);
  long double RealBottom(TObject* OnBoard);
  // The largest height in pixels of the attached calipers.
  int32_t HighestCalibre();
  // Sample I of an axis in real units (its series value where the buffer does not hold samples).
  long double XValue(int32_t I);
  long double YValue(int32_t I);

  // --- boards and painting
  // The board list only; boards call these from AddCurve and when they drop the curve.
  void Add(IVCurveBoard* aBoard);
  void Delete(IVCurveBoard* aBoard);
  // brdDrawCurve (Paint) or brdPaintAllCurve (RePaint) to aVBoard, or to every board when nullptr; aFlag goes in
  // the record's Index. Nothing when the curve cannot paint.
  virtual void Paint(IVCurveBoard* aVBoard, int32_t aFlag);
  virtual void RePaint(IVCurveBoard* aVBoard, int32_t aFlag);
  void PaintOnBoard(TObject* aVBoard, int32_t aFlag);
  void CurveRePaint() { RePaint(nullptr, 0); }
  bool CanPaint() const;
  // Feeds aVBoard's painters with the points FromI .. ToI (in real units).
  void FastenDrawCount(IVCurveBoard* aVBoard, int32_t FromI, int32_t ToI, TCurveDoStates DoStates, TPen& aPen);
  // The index range to draw for the board rectangle aRect.
  void FastFromToI(IVCurveBoard* aVBoard, const TRect& aRect, int32_t& aFromI, int32_t& aToI);
  void GetRectFromToI(IVCurveBoard* aVBoard, const TRect& aRect, int32_t& aFromI, int32_t& aToI);
  void SetFromToI(int32_t aFromI, int32_t aToI, uint8_t aIsDrwRange, int32_t Cnt);
  void GetFromToI(int32_t& aFromI, int32_t& aToI, int32_t Cnt);
  void SetGetFromToI(int32_t& aFromI, int32_t& aToI);
  long double GetUnitValueXPerPxl(IVCurveBoard* aVBoard);
  long double GetUnitValueYPerPxl(IVCurveBoard* aVBoard);
  bool IsSmallFixStepX(IVCurveBoard* aVBoard, int32_t aStep);
  bool IsSmallFixStepY(IVCurveBoard* aVBoard, int32_t aStep);

  // --- picking
  // The index in I1 .. I2 (never the last point) whose X is nearest to X; -1 when X does not lie strictly inside
  // the range's X values.
  int32_t GetNearestXIndex(int32_t I1, int32_t I2, long double X);
  int32_t GetNearstPointIndex(IVCurveBoard* aVBoard, int32_t XX, int32_t YY, TGetNearestMode GetNearestMode);

  // --- calipers
  void AddVCalibre(IVCurveCalibre* aVCalibre);
  void DeleteVCalibre(IVCurveCalibre* aVCalibre);
  void ExchangeVCalibre(IVCurveCalibre* aVCalibre);
  bool FindVCalibre(IVCurveCalibre* aVCalibre) const;
  // The caliper's control at that curve index, or nullptr.
  TObject* GetCalibreByIndx(int32_t aCurveIndex);
  void DrawCalibres(IVCurveBoard* aVBoard, TCanvas* aCanvas);
  void AtIndex(int32_t Indx, IVCurveBoard* aVBoard, TCanvas* aCanvas, TCurveDoStates DoStates);

  // --- data pens
  // The first data pen (dIdx 0) stands for the curve pen: a pen added to an empty list must equal it unless
  // aSelfPen says it is the curve pen.
  void AddDPen(int32_t aIdx, TColor aColor, int32_t aWidth, TPenStyle aStyle, bool aSelfPen, bool ToSetPenIdxs);
  void DelDPen(int32_t aIdx, bool ToSetPenIdxs);
  TDataPen* GetDPen(int32_t aIdx) const;
  uint16_t GetDPenIdx(int32_t aIdx, bool& found) const;
  int32_t GetUpNearestDPenIdx(int32_t aIdx) const;
  int32_t GetDnNearestDPenIdx(int32_t aIdx) const;
  int32_t DPenCount() const { return static_cast<int32_t>(DPens.size()); }
  TDataPen* DPen(int32_t I) const { return DPens[static_cast<size_t>(I)].get(); }
  // The number of the data pen in force at each sample index.
  const std::vector<uint16_t>& PenIdxs() const { return FPenIdxs; }
  void SetDrwPen(int32_t aIdx, TPen& aPen);
  void ResetCurDPen() { CurDPen = nullptr; }
  void SetCalibresDPens();
  void SetPaintCalibresDPens(bool aToPaint);
  void PaintCalibreDataPens(IVCurveCalibre* aVCalibre, int32_t OldClbrIdx, int32_t NewClbrIdx);
  void PaintMovedCalibreDataPens(IVCurveCalibre* aVCalibre, int32_t OldClbrIdx, int32_t NewClbrIdx);

  // --- locking and visibility
  void LockPaint() { ++FLockCount; }
  virtual void UnLockPaint(bool ToPaint, int32_t aFlag);
  virtual void UnLockRePaint(bool ToPaint, int32_t aFlag);
  bool PaintIsLocked() const { return FLockCount > 0; }
  int32_t LockCount() const { return FLockCount; }
  void Freeze();
  void UnFreeze();
  void Hide() { SetVisible(false); }
  void Show() { SetVisible(true); }
  // Stores the visibility without telling anyone.
  void SetFVisible(bool Value) { FVisible = Value; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Builds the data-pen index table for at least aCount samples.
  void SetPenIdxs(int32_t aCount);
  // Makes the prepared drawing data current; false when a sample-holding axis has none.
  bool PrepareArr();
  bool Loading() const { return ComponentState().Has(csLoading); }

  TStringList FValues;
  std::vector<IVCurveBoard*> FVBoards; // not owned
  int32_t FCount = 0;
  TClipStyle FClipStyle = csNone;
  long double FClipRange = 1.0L;
  TPen FCurvePen;
  bool FMultiPen = false;
  bool FCalibresPen = false;
  bool FVisible = true;
  long double FXMultiply = 1.0L;
  long double FYMultiply = 1.0L;
  TDataPen* CurDPen = nullptr; // one of DPens
  std::vector<std::unique_ptr<TDataPen>> DPens;
  std::vector<uint16_t> FPenIdxs;
  bool OnPaintMovedCalibreDataPens = false;
  TComponent* CreateOwner = nullptr;       // not owned
  std::vector<IVCurveCalibre*> FVCalibres; // not owned
  uint8_t IsDrwRange = 0;
  int32_t FromIdx = 0;
  int32_t ToIdx = 0;
  bool FCrvOnProcAutoScrollRanges = false;
  bool FOnAddPnt = false;
  int32_t FLastAutoIndexAddPnt = 0;
  int32_t FLastAutoRangeAddPnt = 0;
  int32_t FLastAutoNRollsAddPnt = 0;
  bool PrepareDataTypeVaried = false;
  int32_t PrepareArrCnt = 0;
  TDataType PrepareDataType = btNone;
  bool XOverflowCall = false;
  bool YOverflowCall = false;
  const uint8_t* XArr = nullptr; // a buffer's storage or the block below
  const uint8_t* YArr = nullptr;
  std::vector<uint8_t> XBlock; // samples converted to the drawing type
  std::vector<uint8_t> YBlock;
  TCurveRec CurveRec;
  TCurveMsg CurveMsg;
  bool FDrawNegative = false;
  bool FIgnoreCalibreHight = false;
  std::unique_ptr<TDbVBuffer> FXValues;
  std::unique_ptr<TDbVBuffer> FYValues;
  int32_t FLockCount = 0;
  TCurveDataType FDataTypeX = btFloat;
  TCurveDataType FDataTypeY = btFloat;
  long double FFirstValueX = 0;
  long double FUnitValueX = 1;
  long double FFirstValueY = 0;
  long double FUnitValueY = 1;
  bool FReady = false;
  TPointsMode FPointsMode = pmValuesXY;
  bool FValuesChanged = false;
  TPanel* FDescriptionPanel = nullptr; // not owned
  std::unique_ptr<TVBuffer> FRawEcg;
  long double FClipOffset = 0;

private:
  void PenChanged();
  void SetOverflowCalls();
  // Every board of the curve (a copy of the list, so that a board may leave meanwhile).
  std::vector<IVCurveBoard*> BoardsToTell() const;
  void TellBoards(void (IVCurveBoard::*Request)(const TCurveRec&), const TCurveRec& Rec);
  void SendPaint(void (IVCurveBoard::*Request)(const TCurveRec&), IVCurveBoard* aVBoard, int32_t aFlag);
  // The smallest or largest value of one axis: of its samples, of its series over the points, or the empty value.
  long double AxisExtreme(bool HoldsSamples, bool SeriesOfPoints, TDbVBuffer& Buffer, long double First,
                          long double Unit, bool Largest);
  void SortCalibre(IVCurveCalibre* aVCalibre);
  // Moves the caliper's data pen from its old place to its new one and has its board redraw the samples touched.
  void UpdateCalibreDataPens(IVCurveCalibre* aVCalibre, int32_t OldClbrIdx, int32_t NewClbrIdx);
  void ReadValuesLine(const std::string& Line, int32_t LineIndex, bool& Failed);
  long double PreparedValue(const uint8_t* Arr, int32_t I) const;
};

// Which of the curve's own settings a data-aware curve imposes on the buffers after a read (the others it takes
// from the blob).
enum TAsCurveOption : uint8_t
{
  asTypeX,
  asFirstValueX,
  asUnitValueX,
  asTypeY,
  asFirstValueY,
  asUnitValueY
};
using TAsCurveOptions = TEnumSet<TAsCurveOption>;

// A curve bound to a blob field holding a lead blob: it reads the field whenever the linked record changes (or,
// while locked or loading, when it is released) and writes it back when the link posts. The field's Tag guards
// against re-entry: BlobFieldWritingTag while the curve writes or clears the field, BlobFieldReadingTag while it
// reads it (the previous tag is restored afterwards).
//
// A non-null field whose blob cannot be read leaves the curve empty: ReadValues answers false and
// ValuesUnreadable() tells it, also after a read made by a record change. "Curve: Not Blob field"
// (EVCurveException) for a field that is no blob field; buffer and zip errors pass through (tag restored first).
class TDbVCurve : public TVCurve
{
  ORVAN_COMPONENT_CLASS(TDbVCurve, TVCurve)

  explicit TDbVCurve(TComponent* AOwner);
  ~TDbVCurve() override;

  void CopyPublishedState(TComponent& Dest) const override;

  TAsCurveOptions AsCurveOptions() const { return FAsCurveOptions; }
  void SetAsCurveOptions(TAsCurveOptions Value) { FAsCurveOptions = Value; }
  const std::string& DataField() const { return FDataLink->FieldName(); }
  void SetDataField(const std::string& Value) { FDataLink->SetFieldName(Value); }
  // Not owned.
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
  const std::string& Password() const { return FPassword; }
  // At design time a warning dialog asks first (only OK takes the value).
  void SetPassword(const std::string& Value);
  // The Tag of the linked field; 0 (and nothing set) without one.
  intptr_t FieldTag() const;
  void SetFieldTag(intptr_t Value);
  // The data source's dataset, or nullptr.
  TDataSet* DataSet() const;

  // Reads the field's lead blob into the buffers (both emptied first) and brings the curve's settings in line
  // with them. False, with nothing changed, without a linked field or while the field is being written; false for
  // a blob that cannot be read (the curve is then empty); true for a null field (the curve empty).
  [[nodiscard]] bool ReadValues();
  // True when the last read found a non-null field whose blob could not be read.
  bool ValuesUnreadable() const { return FValuesUnreadable; }
  // Writes the X and then the Y buffer into the field (putting its dataset into edit state); false without a
  // linked field or while the field is being read. Each buffer writes with the password it holds.
  bool WriteValues();
  // WriteValues whose blobs are sealed only when the field's bytes are first read (DeferredLeadBlob.h); a reader of
  // the samples (ReadValues, the PGraph series) takes them without the seal. The passwords are the buffers' now.
  bool WriteValuesDeferred();
  // The X and the Y blob at AStream's position; no field is touched.
  void WriteValuesToStream(TMemoryStream& AStream);
  // Clears a non-null field of a browsing dataset; false otherwise.
  bool ClearValues();

  void LoadValues() override;
  TVCurve* CreateCopy(TComponent* AOwner, TComponent* aParent, TWinControl* aVBoard, TCCOptions aCCOptions) override;
  void UnLockPaint(bool ToPaint, int32_t aFlag) override;
  void UnLockRePaint(bool ToPaint, int32_t aFlag) override;
  void BeginValues(long double aFirstValueX, long double aFirstValueY, long double aUnitValueX,
                   long double aUnitValueY) override;
  void BeginAdd() override;
  void AddPoint(long double X, long double Y, bool ToJump) override;
  void AssignValues(TVBuffer* aXValues, TVBuffer* aYValues) override;
  void Reset() override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  // The linked field when link, field, data source and field name are all there.
  TField* LinkedField() const;
  void DataChange();
  void MarkEdited();
  // Reads one BufferBlob (a plain one when Plain) from Stream into Buffer; false when the blob is there but could not
  // be read.
  bool ReadBlob(TDbVBuffer& Buffer, TMemoryStream& Stream, bool Plain);
  // For WriteValues and WriteValuesDeferred: puts the linked field's dataset into edit state and calls Write with the
  // field, marked as being written; false without a linked field or while the field is being read.
  bool WriteField(const std::function<void(TBlobField& Blob)>& Write);
  void AlignSettings();
  // After an unreadable blob: both buffers empty and set up as the curve's own settings say.
  void RestoreBuffers();

  std::unique_ptr<TFieldDataLink> FDataLink;
  TAsCurveOptions FAsCurveOptions;
  bool MustReadValues = false;
  std::string FPassword;
  bool FIsReading = false;
  bool FValuesUnreadable = false;
  bool FStartingEdit = false; // the curve itself is putting the link into edit state
};
