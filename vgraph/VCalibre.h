#pragma once
// Calipers of the boards. TVCalibre is a small graphic control that sits on a TVBoard (or parks on a holder panel),
// is tied to a curve point, a percentage of a curve's range or a real board point, can be dragged with the mouse
// along its curve or to another board, and writes the distance, slope, height and width between itself and its
// friend calipers into labels. Its look (a figure, two streak lines, nine text slots and a relation point) is a
// TConfiguration, laid out for the caliper's size.
//
// Coordinates: a caliper's hot spot (CalibrePoint) is in its own client pixels; the parent's point of it is the hot
// spot plus Left and Top. Curve indexes of a caliper count from 1 (point I - 1 of the curve); 0 means no point.
//
// Ownership: a caliper owns its settings, picture, pen, friend records and the names read for them. The curve,
// the holder panel, the friend calipers and their labels are references, cleared when they go (free notification;
// a curve that goes calls DelCurve).
//
// Streaming: the published Friends list holds the friend calipers' names; the extra property "FriendsNames"
// (WriteFriendsNames / ReadFriendsNames, written only when Friends is not empty) holds one record of five names per
// friend: the friend caliper, then its Distance, DyDx, Width and Height labels (an empty name for a missing one).
// Loaded binds the friends among the owner's components.
//
// Errors: EVCalibreException "Calibre Loaded: fail of stream read" when the friend records are damaged or do not
// cover a friend name. Setters refuse out-of-range values silently.

#include "DclUtils.h"
#include "VBoard.h"
#include "VCurve.h"
#include "Vobjects.h"

#include "controls/GraphicControls.h"
#include "graphics/Graphic.h"
#include "graphics/GraphicsObjects.h"
#include "rtl/StringList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TVBoard;
class TVCustomBoard;
class TCustomPanel;
class TLabel;
class TVCalibre;

ORVAN_EXCEPTION_CLASS(EVCalibreException, Exception)

inline constexpr char VCalibreLoadedFailText[] = "Calibre Loaded: fail of stream read";

enum TCalibreTarget : uint8_t
{
  ctShape,
  ctAll
};

enum TCalibrePoint : uint8_t
{
  cpTopLeft,
  cpTopCenter,
  cpTopRight,
  cpMiddleLeft,
  cpMiddleCenter,
  cpMiddleRight,
  cpBottomLeft,
  cpBottomCenter,
  cpBottomRight
};

enum TCalibreFigure : uint8_t
{
  cfNone,
  cfCircle,
  cfSquare,
  cfRectangle,
  cfPicture
};

enum TCalibreLinePoints : uint8_t
{
  lpNone,
  lpTopLeft_TopRight,
  lpMiddleLeft_MiddleRight,
  lpBottomLeft_BottomRight,
  lpTopLeft_BottomLeft,
  lpTopMiddle_BottomMiddle,
  lpTopRight_BottomRight,
  lpTopLeft_BottomRight,
  lpTopRight_BottomLeft
};

enum TCalibreLineThrough : uint8_t
{
  lthShapeCenter,
  lthShapeEdge,
  lthCenete,
  lthNone
};

enum TCalibreState : uint8_t
{
  scOnPos,
  scHeight,
  scWidth,
  scRange
};

enum TDoOnDblClick : uint8_t
{
  dcHolder,
  dcDrag,
  dcNone
};

using TMeasurableEvent = std::function<void(TObject* Sender, double& Raw)>;
using TBeforeWriteDataToFriends =
    std::function<void(TVCalibre* Sender, double CurveX, double CurveY, double FriendCurveX, double FriendCurveY,
                       double& Distance, double& DyDx, double& AWidth, double& AHeight)>;
using TOnBeginMouseUpEvent = std::function<void(TObject* Sender, TControl* PosControl)>;

// --- the look

// The settings parts tell their configuration of a change: OnPaintChanged when only the picture changes,
// OnConfigurChanged when the layout must be computed again.
class TCalibrePart : public TPersistent
{
  ORVAN_CLASS(TCalibrePart, TPersistent)

  TNotifyEvent OnPaintChanged;
  TNotifyEvent OnConfigurChanged;

protected:
  void PaintChanged();
  void ConfigurChanged();
};

class TCalibreRelationPoint : public TCalibrePart
{
  ORVAN_CLASS(TCalibreRelationPoint, TCalibrePart)

  TCalibrePoint RelatePoint() const { return FRelatePoint; }
  void SetRelatePoint(TCalibrePoint Value);
  uint8_t Radius() const { return FRadius; }
  void SetRadius(uint8_t Value);
  TCalibreTarget Target() const { return FTarget; }
  void SetTarget(TCalibreTarget Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);

  void Assign(const TPersistent* Source) override;

private:
  TCalibrePoint FRelatePoint = cpMiddleCenter;
  uint8_t FRadius = 0;
  TCalibreTarget FTarget = ctShape;
  TColor FColor = clRed;
};

class TCalibreShape : public TCalibrePart
{
  ORVAN_CLASS(TCalibreShape, TCalibrePart)

  TCalibreFigure Figure() const { return FFigure; }
  void SetFigure(TCalibreFigure Value);
  bool Fill() const { return FFill; }
  void SetFill(bool Value);
  TCalibrePoint Place() const { return FPlace; }
  void SetPlace(TCalibrePoint Value);
  // Percent of the room the figure takes, 1 to 100.
  int32_t Shrink() const { return FShrink; }
  void SetShrink(int32_t Value);

  void Assign(const TPersistent* Source) override;

private:
  TCalibreFigure FFigure = cfNone;
  bool FFill = false;
  TCalibrePoint FPlace = cpMiddleCenter;
  int32_t FShrink = 50;
};

// One half of a streak line, from its end toward the through point.
struct TShrink
{
  int32_t XX1 = 0;
  int32_t YY1 = 0;
  int32_t XX2 = 0;
  int32_t YY2 = 0;
  bool Have = false;
  bool operator==(const TShrink&) const = default;
};

// A streak line as laid out: its two ends (XS, YS), the through points of its halves (XX, YY) and the two
// half-lines that are drawn.
struct TLinePaintInfo
{
  int32_t XS1 = 0;
  int32_t YS1 = 0;
  int32_t XS2 = 0;
  int32_t YS2 = 0;
  int32_t XX1 = 0;
  int32_t YY1 = 0;
  int32_t XX2 = 0;
  int32_t YY2 = 0;
  TShrink Shrink1;
  TShrink Shrink2;
  bool Have = false;
};

class TCalibreLine : public TCalibrePart
{
  ORVAN_CLASS(TCalibreLine, TCalibrePart)

  explicit TCalibreLine(TCalibreLinePoints aLinePoints = lpNone) : FLinePoints(aLinePoints) {}

  TCalibreLinePoints LinePoints() const { return FLinePoints; }
  void SetLinePoints(TCalibreLinePoints Value);
  TCalibreLineThrough LineThrough() const { return FLineThrough; }
  void SetLineThrough(TCalibreLineThrough Value);
  // Percents, 1 to 100: where each half-line starts (100 - ShrinkIn of the way in) and ends (ShrinkOut of the way).
  int32_t ShrinkIn() const { return FShrinkIn; }
  void SetShrinkIn(int32_t Value);
  int32_t ShrinkOut() const { return FShrinkOut; }
  void SetShrinkOut(int32_t Value);

  void Assign(const TPersistent* Source) override;

  // The line as last laid out.
  TLinePaintInfo PaintInfo;

private:
  TCalibreLinePoints FLinePoints;
  TCalibreLineThrough FLineThrough = lthShapeCenter;
  int32_t FShrinkIn = 100;
  int32_t FShrinkOut = 100;
};

class TCalibreLine1 : public TCalibreLine
{
  ORVAN_CLASS(TCalibreLine1, TCalibreLine)
  TCalibreLine1() : TCalibreLine(lpMiddleLeft_MiddleRight) {}
};

class TCalibreLine2 : public TCalibreLine
{
  ORVAN_CLASS(TCalibreLine2, TCalibreLine)
  TCalibreLine2() : TCalibreLine(lpTopMiddle_BottomMiddle) {}
};

class TCalibreStreak : public TCalibrePart
{
  ORVAN_CLASS(TCalibreStreak, TCalibrePart)

  TCalibreStreak();

  bool Active() const { return FActive; }
  // On: a layout change; off: a paint change.
  void SetActive(bool Value);
  // Owned.
  TCalibreLine1* Line1() const { return FLine1.get(); }
  TCalibreLine2* Line2() const { return FLine2.get(); }

  void Assign(const TPersistent* Source) override;

private:
  bool FActive = true;
  std::unique_ptr<TCalibreLine1> FLine1;
  std::unique_ptr<TCalibreLine2> FLine2;
};

class TCalibreText : public TCalibrePart
{
  ORVAN_CLASS(TCalibreText, TCalibrePart)

  TCalibreText();

  bool Active() const { return FActive; }
  void SetActive(bool Value);
  // Owned; its changes are paint changes.
  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  TCalibreMerginPoint* Mergin() const { return FMergin.get(); }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // The nine texts in the order top left, top centre, top right, middle left ... bottom right.
  const std::string& Str(TCalibrePoint Place) const { return FStrs[Place]; }
  void SetStr(TCalibrePoint Place, const std::string& Value);
  const std::string& StrTopLeft() const { return FStrs[cpTopLeft]; }
  void SetStrTopLeft(const std::string& V) { SetStr(cpTopLeft, V); }
  const std::string& StrTopCenter() const { return FStrs[cpTopCenter]; }
  void SetStrTopCenter(const std::string& V) { SetStr(cpTopCenter, V); }
  const std::string& StrTopRight() const { return FStrs[cpTopRight]; }
  void SetStrTopRight(const std::string& V) { SetStr(cpTopRight, V); }
  const std::string& StrMiddleLeft() const { return FStrs[cpMiddleLeft]; }
  void SetStrMiddleLeft(const std::string& V) { SetStr(cpMiddleLeft, V); }
  const std::string& StrMiddleCenter() const { return FStrs[cpMiddleCenter]; }
  void SetStrMiddleCenter(const std::string& V) { SetStr(cpMiddleCenter, V); }
  const std::string& StrMiddleRight() const { return FStrs[cpMiddleRight]; }
  void SetStrMiddleRight(const std::string& V) { SetStr(cpMiddleRight, V); }
  const std::string& StrBottomLeft() const { return FStrs[cpBottomLeft]; }
  void SetStrBottomLeft(const std::string& V) { SetStr(cpBottomLeft, V); }
  const std::string& StrBottomCenter() const { return FStrs[cpBottomCenter]; }
  void SetStrBottomCenter(const std::string& V) { SetStr(cpBottomCenter, V); }
  const std::string& StrBottomRight() const { return FStrs[cpBottomRight]; }
  void SetStrBottomRight(const std::string& V) { SetStr(cpBottomRight, V); }

  void Assign(const TPersistent* Source) override;

private:
  bool FActive = false;
  TFont FFont;
  std::unique_ptr<TCalibreMerginPoint> FMergin;
  bool FTransparent = true;
  std::string FStrs[9];
};

// The computed frame, shape box and centres of a configuration, in the caliper's client pixels.
struct TConfigPaintInfo
{
  int32_t X1 = 0;
  int32_t X2 = 0;
  int32_t Y1 = 0;
  int32_t Y2 = 0;
  int32_t ShapRadius = 0;
  int32_t HLes1 = 0;
  int32_t WLes1 = 0;
  int32_t LftX = 1;
  int32_t TopY = 1;
  TPoint ShapeCenter;
  TPoint AllCenter;
};

// The look of a caliper and its layout for a client size.
class TConfiguration : public TCalibrePart
{
  ORVAN_CLASS(TConfiguration, TCalibrePart)

  // aVCalibre owns the configuration (may be nullptr).
  explicit TConfiguration(TVCalibre* aVCalibre);
  ~TConfiguration() override;

  // Owned parts.
  TCalibreRelationPoint* RelationPoint() const { return FRelationPoint.get(); }
  TCalibreShape* Shape() const { return FShape.get(); }
  TCalibreStreak* Streak() const { return FStreak.get(); }
  TCalibreText* Text() const { return FText.get(); }
  // Pen width of the figure and the streaks, 1 to 100.
  int32_t Thick() const { return FThick; }
  void SetThick(int32_t Value);

  // The hot spot in the caliper's client pixels; owned.
  TIntPoint* CalibrePoint() const { return FCalibrePoint.get(); }
  bool Modify = true;
  const TConfigPaintInfo& PaintInfo() const { return FInfo; }
  TVCalibre* VCalibre() const { return FVCalibre; }

  // Every part's paint change becomes the configuration's (Modify, then OnPaintChanged); every layout change a new
  // layout, then the paint change.
  void SetAllOnChangedAsSelf();
  // The layout for a client of W x H pixels (PictureW x PictureH the picture's size, 0 without one). Afterwards
  // OnLaidOut runs.
  void Layout(int32_t W, int32_t H, int32_t PictureW = 0, int32_t PictureH = 0);
  // After each layout: the caliper places itself by its board point.
  TNotifyEvent OnLaidOut;

  void Assign(const TPersistent* Source) override;

private:
  void DoPaintChanged();
  void DoConfigurChanged();
  void LayoutLine(TCalibreLine& Line, int32_t W, int32_t H);

  TVCalibre* FVCalibre;
  std::unique_ptr<TCalibreRelationPoint> FRelationPoint;
  std::unique_ptr<TCalibreShape> FShape;
  std::unique_ptr<TCalibreStreak> FStreak;
  std::unique_ptr<TCalibreText> FText;
  std::unique_ptr<TIntPoint> FCalibrePoint;
  int32_t FThick = 1;
  TConfigPaintInfo FInfo;
  int32_t FLaidOutW = 0;
  int32_t FLaidOutH = 0;
  int32_t FPictureW = 0;
  int32_t FPictureH = 0;
};

// --- friends

// A friend caliper and the labels this caliper writes its measurements to; nothing owned.
class TFriend : public TPersistent
{
  ORVAN_CLASS(TFriend, TPersistent)

  TVCalibre* VCalibre = nullptr;
  TLabel* Distance = nullptr;
  TLabel* DyDx = nullptr;
  TLabel* Height = nullptr;
  TLabel* Width = nullptr;
};

// The names of one friend record as streamed.
class TFriendNames : public TObject
{
  ORVAN_CLASS(TFriendNames, TObject)

  TFriendNames(std::string aVCalibreName, std::string aDistanceName, std::string aDyDxName, std::string aWidthName,
               std::string aHeightName)
      : VCalibreName(std::move(aVCalibreName)), DistanceName(std::move(aDistanceName)), DyDxName(std::move(aDyDxName)),
        WidthName(std::move(aWidthName)), HeightName(std::move(aHeightName))
  {
  }

  std::string VCalibreName;
  std::string DistanceName;
  std::string DyDxName;
  std::string WidthName;
  std::string HeightName;

  // A record with the same names.
  std::unique_ptr<TFriendNames> Clone() const
  {
    return std::make_unique<TFriendNames>(VCalibreName, DistanceName, DyDxName, WidthName, HeightName);
  }
};

// --- the caliper

class TVCalibre : public TGraphicControl, public IBoardCalibre, public IVCurveCalibre, public IPublishedState
{
  ORVAN_COMPONENT_CLASS(TVCalibre, TGraphicControl)

  // 20 x 20, blue, tied to a curve index.
  explicit TVCalibre(TComponent* AOwner);
  ~TVCalibre() override;

  void Loaded() override;
  void SetParent(TWinControl* AParent) override;
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  void SetVisible(bool Value) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void DblClick() override;
  void CopyPublishedState(TComponent& Dest) const override;

  // --- published
  // Owned; the setters of Configuration and Connection do not exist (the objects are edited in place).
  TCalibreConnection* Connection() const { return FConnection.get(); }
  TConfiguration* Configuration() const { return FConfiguration.get(); }
  // Not owned: leaves the old curve and joins the new one.
  TVCurve* Curve() const { return FCurve; }
  void SetCurve(TVCurve* Value);
  // Owned; the setter copies.
  TPicture& Picture() { return FPicture; }
  void SetPicture(const TPicture& Value) { FPicture.Assign(&Value); }
  bool PictureTransparent() const { return FPictureTransparent; }
  void SetPictureTransparent(bool Value);
  TColor PictureTransparentColor() const { return FPictureTransparentColor; }
  void SetPictureTransparentColor(TColor Value);
  TCalibreState CalibreState() const { return FCalibreState; }
  void SetCalibreState(TCalibreState Value);
  // Digits after the decimal point of the distance, slope and width labels (0 to 6) and of the height labels.
  uint8_t AfterPoint() const { return FAfterPoint; }
  void SetAfterPoint(uint8_t Value);
  uint8_t HeightAfterPoint() const { return FHeightAfterPoint; }
  void SetHeightAfterPoint(uint8_t Value) { FHeightAfterPoint = std::min<uint8_t>(Value, 6); }
  // The caliper moves with its board when the board scrolls.
  bool Scroll() const { return FScroll; }
  void SetScroll(bool Value) { FScroll = Value; }
  // Owned; the setter copies. The pen of the curve's samples from the caliper's point on (multi-pen curves).
  TPen& CurvePen() override { return FCurvePen; }
  void SetCurvePen(const TPen& Value) { FCurvePen.Assign(&Value); }
  // Names of the friend calipers; the setter copies.
  TStringList& Friends() { return FFriends; }
  void SetFriends(const TStrings& Value) { FFriends.Assign(Value); }
  TMeasurableEvent OnDistance;
  TMeasurableEvent OnDyDx;
  TMeasurableEvent OnHeight;
  TMeasurableEvent OnWidth;
  TBeforeWriteDataToFriends BeforeWriteDataToFriends;
  TNotifyEvent OnAfterMouseMove;
  TNotifyEvent OnAfterMouseUp;
  TNotifyEvent OnAfterMouseDown;
  TOnBeginMouseUpEvent OnBeginMouseUp;
  TNotifyEvent OnBeforePassToHolder;
  TNotifyEvent OnAfterPassToHolder;
  TNotifyEvent OnPercentChanges;
  TNotifyEvent OnIndexChanges;
  TNotifyEvent OnPointChanges;
  // The panel the caliper parks on; not owned.
  TCustomPanel* Holder() const { return FHolder; }
  void SetHolder(TCustomPanel* Value);
  // Owned; their changes park the caliper again where it parks.
  THolderPoint* HolderPoint() const { return FHolderPoint.get(); }
  THolderSize* HolderSize() const { return FHolderSize.get(); }
  TDoOnDblClick DoOnDblClick() const { return FDoOnDblClick; }
  void SetDoOnDblClick(TDoOnDblClick Value) { FDoOnDblClick = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TNotifyEvent OnDblClick;

  // --- public
  // The hot spot in client pixels.
  TPoint CalibrePoint() const { return FConfiguration->CalibrePoint()->Pnt(); }
  // The caliper is drawn as it is (not inverted) while it is dragged, and follows its curve point by point.
  bool DrawRegularCaliberOnLeftMouseDragging = false;
  // Parked on its holder.
  bool OnHolder() const { return FOnHolder; }
  // The friend records bound by Loaded; owned.
  const std::vector<std::unique_ptr<TFriend>>& FriendList() const { return FFriendList; }
  // The friend names read for streaming; owned.
  const std::vector<std::unique_ptr<TFriendNames>>& FriendsNames() const { return FFriendsNames; }
  void AddFriendsNames(const TFriendNames& Names);

  void LockPaint() override { ++FLockCount; }
  // Never below 0.
  void UnLockPaint() override;
  bool IsPaintLock() const { return FLockCount > 0; }
  bool CanPaint() const;

  // A copy owned by AOwner on aParent (a windowed control), tied to aVCurve when given.
  TVCalibre* CreateCopy(TComponent* AOwner, TComponent* aParent, TVCurve* aVCurve) override;
  void CopyFree(TCCOptions aCCOptions) override;

  bool IsCurveIndexActive() const;
  // Index-active with an index above 0 and not above aCurveCnt (the curve's point count when negative).
  bool IsCurveIndexTouch(int32_t aCurveCnt) const;
  bool IsCurvePercentConnected() const;
  bool IsBoardPointConnected() const;
  bool IsMoveAble(TCalibreAcive aCalibreAcive) const;
  // An active connection that is index-touching, percent-connected or board-point-connected.
  bool IsConnected() const;

  // Places the caliper for a board point, across (aDoLeft) and down (aDoTop), as CalibreState says.
  void Position(const TPointInfo& PointInfo, bool aDoLeft, bool aDoTop) override;
  void PositionPaint(const TPointInfo& PointInfo) override;
  void GetParentPosXY(int32_t& X, int32_t& Y) const;
  TPoint GetParentPos() const;

  // Parking on the holder panel or at the holder point of the board.
  void PassToHolder() override;
  void SetToHolderBounds();

  void PaintChanges(TObject* Sender);
  void PaintInChanges(TObject* Sender);
  void PaintNotCurved(TObject* Sender);
  // Measurements to the friends, written into their labels.
  void WriteFriendsData();
  void DelCurve() override;
  void ChangeWidth(int32_t AWidth);

  // R as text with DigitsAfterDecimalPoint digits ("#####0", "#####0.0" and one "#" per further digit) in the
  // default number format; above 9999999101.0 the label is cleared. Nothing without a label.
  static void SetLabelCaption(TLabel* CustomLabel, double R, int32_t DigitsAfterDecimalPoint);

  // The extra streamed property "FriendsNames".
  bool HasFriendsNames() const { return FFriends.Count() > 0; }
  void WriteFriendsNames(TStream& Stream) const;
  // Damaged data raises EVCalibreException "Calibre Loaded: fail of stream read" (the records read before stay).
  void ReadFriendsNames(TStream& Stream);

  // Side thicknesses of the parent as recorded by SetParent.
  int32_t ParentLSide() const { return FParentLSide; }
  int32_t ParentTSide() const { return FParentTSide; }
  int32_t ParentRSide() const { return FParentRSide; }
  int32_t ParentBSide() const { return FParentBSide; }
  // Dragging with the left button.
  bool Dragging() const { return FMouseIsDn; }

  // --- IBoardCalibre, IVCurveCalibre
  bool FollowsBoardScroll() override;
  TControl* CalibreControl() override { return this; }
  int32_t CalibreCurveIndex() override;
  void CalibreRepaint() override { Invalidate(); }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  struct TCross
  {
    TVCustomBoard* Board = nullptr; // not owned; cleared when it goes
    TPoint Pos;
    bool Drawn = false;
  };

  TVBoard* ParentBoard() const;
  // The parent as a ready board, else nullptr.
  TVBoard* ReadyBoard() const;
  void InstallHandlers();
  void ConnectionActiveChanging();
  void ConnectionActiveChanged();
  void IndexChanged();
  void PercentChanged();
  void PointChanged();
  // Positioning by the connection's percentages; false when it does not apply.
  bool PositionByPercent();
  void PositionByBoardPoint();
  void Relayout();
  void Reposition(bool AfterLayout);
  void LeaveHolder();
  void RePark();
  bool HolderPointOnBoard() const;
  void SetIndexQuietly(int32_t Index);
  // Moves to the curve point nearest to Pnt (board pixels) by X; whether the index changed.
  bool GoToNearest(TVBoard& Board, TPoint Pnt, bool Force);
  // Places the hot spot at Pnt (parent pixels), kept inside the parent.
  void PlaceFree(TPoint Pnt);
  void MoveToBoard(TVBoard& Board, TPoint Pnt);
  void StartDrag(TPoint At);
  void DrawCross(TVCustomBoard* Board, TPoint Pos);
  void EraseCross();
  // The panel under the cursor among the owner's visible panels: the holder or a board (showing the curve when
  // CurveOnly).
  TWinControl* FindTarget(bool CurveOnly) const;
  bool ShowsMyCurve(const TWinControl* Control) const;
  TPoint ToBoard(const TVCustomBoard& Board, int32_t X, int32_t Y) const;
  void ForwardToBoard(int Kind, TShiftState Shift, int32_t X, int32_t Y);
  void BindFriends();
  void ClearFriendRefs(TComponent* AComponent);
  void DrawPicture(TCanvas& C, const TConfigPaintInfo& P);
  TColor ParentColor() const;
  // What the parent shows under the caliper: a caliper has no window of its own and is drawn over its parent.
  void PaintParentBehind(TCanvas& C);
  void Watch(TComponent* C);

  std::unique_ptr<TCalibreConnection> FConnection;
  std::unique_ptr<TConfiguration> FConfiguration;
  TVCurve* FCurve = nullptr;
  TPicture FPicture;
  bool FPictureTransparent = true;
  TColor FPictureTransparentColor = clNone;
  TCalibreState FCalibreState = scOnPos;
  uint8_t FAfterPoint = 2;
  uint8_t FHeightAfterPoint = 0;
  bool FScroll = false;
  TPen FCurvePen;
  TStringList FFriends;
  TCustomPanel* FHolder = nullptr;
  std::unique_ptr<THolderPoint> FHolderPoint;
  std::unique_ptr<THolderSize> FHolderSize;
  TDoOnDblClick FDoOnDblClick = dcHolder;
  TColor FColor = clBlue;

  int32_t HolderSideThick = 0;
  bool FOnHolder = false;
  TCalibreAcive HolderSaveConnectionActive = acCurveIndex;
  TCalibreAcive LastConnectionActive = acCurveIndex;
  std::vector<std::unique_ptr<TFriendNames>> FFriendsNames;
  std::vector<std::unique_ptr<TFriend>> FFriendList;
  bool FMouseIsDn = false;
  bool MouseIsMove = false;
  TPoint Capture;
  int16_t FSavedCursor = 0;
  TCross CrossRec;
  int32_t FParentLSide = 0;
  int32_t FParentTSide = 0;
  int32_t FParentRSide = 0;
  int32_t FParentBSide = 0;
  int32_t BrdLSideThick = 0;
  int32_t BrdTSideThick = 0;
  int32_t BrdRSideThick = 0;
  int32_t BrdBSideThick = 0;
  int32_t FLockCount = 0;
  bool FXorPaint = false;
  bool FPositioning = false;
  bool FInSetBounds = false;
  bool FParking = false;
};

// Registers TVCalibre for creation by class name (done at start-up).
void RegisterVCalibreClasses();
