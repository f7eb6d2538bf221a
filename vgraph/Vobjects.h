#pragma once
// Board settings: the persistent objects that say how a board is scaled and decorated (axis divisions, zoom, axis
// pens, grids, notches, scale labels, draw offsets, margins), and the point, limit and connection objects of the
// calipers. They hold no drawing code: the board reads them to map real units to pixels and to paint.
//
// Notification: every setter of a board object ends in Changed(), which sets the owning board's StructureChanged and
// then runs the object's OnChanged. The division millimetres and factor, the zoom factors and the minor grid
// subdivisions are stored only when the board's changing callback accepts them (and may be rewritten by it); with no
// callback assigned they never change. The point and limit objects have no board and only run OnChanged.
//
// Ownership: a board object keeps its board as a plain reference (IVBoard, not owned; nullptr allowed) and owns its
// sub-objects, pens and font. Assign copies values only; the destination keeps its own callbacks.
//
// Errors: Assign from an unrelated class raises EConvertError (TStructureXY ignores such a source); CalcBase with a
// rate of 0 and GetZoommReality with a zoom of 0 raise EZeroDivide. Nothing else raises.

#include "classes/Persistent.h"
#include "graphics/GraphicsObjects.h"
#include "graphics/Types.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

// A small set of enumeration values (up to 32).
template <class E> class TVSet
{
public:
  constexpr TVSet() = default;
  constexpr TVSet(std::initializer_list<E> Values)
  {
    for (E V : Values)
      Include(V);
  }
  constexpr bool Has(E V) const { return (FBits & Bit(V)) != 0; }
  constexpr TVSet& Include(E V)
  {
    FBits |= Bit(V);
    return *this;
  }
  constexpr TVSet& Exclude(E V)
  {
    FBits &= ~Bit(V);
    return *this;
  }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr bool operator==(const TVSet&) const = default;

private:
  static constexpr uint32_t Bit(E V) { return uint32_t{1} << static_cast<uint32_t>(V); }
  uint32_t FBits = 0;
};

// A point in real units.
struct TEPoint
{
  long double X = 0;
  long double Y = 0;
  bool operator==(const TEPoint&) const = default;
};

// What the settings objects need of the board that owns them. The board implements it and assigns the changing
// callbacks of its settings when it creates them.
class IVBoard
{
public:
  // The geometry changed: the board lays out and redraws everything at its next paint.
  virtual void SetStructureChanged(bool Value) = 0;
  // Raised while a division's real units change and lowered afterwards, also when a handler raises.
  virtual void SetOnReality(bool Value) = 0;
  // True while the board is being designed; the zoom and axis percentages then keep design copies.
  virtual bool IsDesigning() const = 0;

protected:
  ~IVBoard() = default;
};

// A changing callback: returns True to let Value in; the value stored is the one the callback leaves in Value.
template <class T> using TChangingValueEvent = std::function<bool(TObject* Sender, T& Value)>;
// The factor's changing callback: returns True to let Value in.
using TFuctorChangingEvent = std::function<bool(TObject* Sender, long double Value)>;

// Base of the objects that belong to a board.
class TVBoardPersistent : public TPersistent
{
  ORVAN_CLASS(TVBoardPersistent, TPersistent)

  explicit TVBoardPersistent(IVBoard* aVBoard) : VBoard(aVBoard) {}

  // The owning board; not owned, may be nullptr.
  IVBoard* const VBoard;

protected:
  // Sets the board's StructureChanged (nothing without a board).
  void MarkStructureChanged() const;
  bool Designing() const { return VBoard != nullptr && VBoard->IsDesigning(); }
};

// Base of the board objects whose changes the board hears through OnChanged.
class TVBoardSetting : public TVBoardPersistent
{
  ORVAN_CLASS(TVBoardSetting, TVBoardPersistent)

  using TVBoardPersistent::TVBoardPersistent;

  // The notification step of every setter: the board's StructureChanged, then OnChanged.
  void Changed();

  TNotifyEvent OnChanged;

protected:
  // Stores a differing value, then Changed.
  template <class T> void StoreChanged(T& Field, T Value)
  {
    if (Field == Value)
      return;
    Field = Value;
    Changed();
  }
  // Stores, then Changed, without comparing.
  template <class T> void StoreAlwaysChanged(T& Field, T Value)
  {
    Field = Value;
    Changed();
  }
};

// A pair of board objects of one class, for the X and the Y axis.
template <class TItem> class TVBoardXY : public TVBoardPersistent
{
public:
  explicit TVBoardXY(IVBoard* aVBoard)
      : TVBoardPersistent(aVBoard), FX(std::make_unique<TItem>(aVBoard)), FY(std::make_unique<TItem>(aVBoard))
  {
  }

  TItem* X() const { return FX.get(); }
  TItem* Y() const { return FY.get(); }

protected:
  // X, then Y through their Assign.
  void AssignXY(const TVBoardXY& Source)
  {
    FX->Assign(Source.X());
    FY->Assign(Source.Y());
  }

private:
  std::unique_ptr<TItem> FX;
  std::unique_ptr<TItem> FY;
};

// One axis division: how many real units one division spans and how long it is on paper.
class TOneDivision : public TVBoardSetting
{
  ORVAN_CLASS(TOneDivision, TVBoardSetting)

  explicit TOneDivision(IVBoard* aVBoard) : TVBoardSetting(aVBoard) {}

  void Assign(const TPersistent* Source) override;

  // Length of one division in millimetres (10); stored through OnmmScreenChanging, then Changed.
  double mmScreen() const { return FmmScreen; }
  void SetmmScreen(double Value);
  // Extra scale factor of the axis (1); stored through OnFuctorChanging, then OnFuctorChanged or else Changed.
  long double Fuctor() const { return FFuctor; }
  void SetFuctor(long double Value);
  // Real units of one division (10); only values above 0 are taken. The first one also sets a Base of 0.
  long double Reality() const { return FReality; }
  void SetReality(long double Value);
  // Real units of the unzoomed division (0); setting it also sets Reality to it.
  long double Base() const { return FBase; }
  void SetBase(long double Value);

  // mmScreen, Base and Reality through their setters, in this order.
  void Init(double AmmScreen, long double ABase, long double AReality);
  // SamplesPerSecond := ASamplesPerSecond; Base := the samples one division spans at Xmm1sec millimetres per second.
  // Xmm1sec 0 raises EZeroDivide.
  void CalcBase(int32_t ASamplesPerSecond, int32_t Xmm1sec);
  // Copies mmScreen, Fuctor, Reality, Base and SamplesPerSecond without notification.
  void AssignValues(const TOneDivision& Source);

  int32_t SamplesPerSecond = 0;
  double FuctorDefault = 1.0;

  TChangingValueEvent<double> OnmmScreenChanging;
  TFuctorChangingEvent OnFuctorChanging;
  TNotifyEvent OnFuctorChanged;

private:
  double FmmScreen = 10.0;
  long double FFuctor = 1.0L;
  long double FReality = 10.0L;
  long double FBase = 0;
};

// Where the axis of one direction lies on the board.
class TAxisReference : public TVBoardSetting
{
  ORVAN_CLASS(TAxisReference, TVBoardSetting)

  explicit TAxisReference(IVBoard* aVBoard) : TVBoardSetting(aVBoard) {}

  // Copies Locate, Percent and Value.
  void Assign(const TPersistent* Source) override;

  // Axis position in pixels: stores, OnLocateChanged, Changed.
  int32_t Locate() const { return FLocate; }
  void SetLocate(int32_t Value);
  // Axis position as a percentage of the drawing size: stores, OnPercentChanged, Changed, design copy.
  long double Percent() const { return FPercent; }
  void SetPercent(long double Value);
  // Real value at the axis: stores, Changed.
  long double Value() const { return FValue; }
  void SetValue(long double Value);
  long double DesignPercent() const { return FDesignPercent; }
  void SetDesignPercent(long double Value) { FDesignPercent = Value; }

  // Quiet variants (no Changed): StructureChanged when the value differs, store; OnLocateChanged in every case.
  void SetFLocate(int32_t Value);
  // A non-zero delta: StructureChanged, add, OnLocateChanged.
  void IncFLocate(int32_t aDelta);
  // A differing value: StructureChanged, store, design copy.
  void SetFPercent(long double Value);
  // StructureChanged when the value differs; stores in every case.
  void SetFValue(long double Value);

  TNotifyEvent OnLocateChanged;
  TNotifyEvent OnPercentChanged;

private:
  void MirrorPercent();

  int32_t FLocate = 0;
  long double FPercent = 0;
  long double FValue = 0;
  long double FDesignPercent = 0;
};

class TStructureXY : public TVBoardPersistent
{
  ORVAN_CLASS(TStructureXY, TVBoardPersistent)

  explicit TStructureXY(IVBoard* aVBoard);

  // Another TStructureXY: its axis reference and division; any other source is ignored.
  void Assign(const TPersistent* Source) override;

  TAxisReference* AxisReference() const { return FAxisReference.get(); }
  TOneDivision* OneDivision() const { return FOneDivision.get(); }

private:
  std::unique_ptr<TAxisReference> FAxisReference;
  std::unique_ptr<TOneDivision> FOneDivision;
};

class TStructure : public TVBoardXY<TStructureXY>
{
  ORVAN_CLASS(TStructure, TVBoardXY<TStructureXY>)

  explicit TStructure(IVBoard* aVBoard) : TVBoardXY(aVBoard) {}

  // X, then Y.
  void Assign(const TPersistent* Source) override;
  // AssignValues on the X and the Y division.
  void AssignOneDivisionValues(const TStructure& Source);
};

// The zoom of one axis: factors on the division's real units and millimetres.
class TZoomXY : public TVBoardSetting
{
  ORVAN_CLASS(TZoomXY, TVBoardSetting)

  explicit TZoomXY(IVBoard* aVBoard) : TVBoardSetting(aVBoard) {}

  // Plain copies of Reality, mmScreen, DesignReality and DesignmmScreen; no callback runs.
  void Assign(const TPersistent* Source) override;

  // Factor on the division's Reality (1): SetFReality, then Changed when stored.
  long double Reality() const { return FReality; }
  void SetReality(long double Value);
  // Factor on the division's mmScreen (1): SetFmmScreen, then Changed when stored.
  long double mmScreen() const { return FmmScreen; }
  void SetmmScreen(long double Value);
  long double DesignReality() const { return FDesignReality; }
  void SetDesignReality(long double Value) { FDesignReality = Value; }
  long double DesignmmScreen() const { return FDesignmmScreen; }
  void SetDesignmmScreen(long double Value) { FDesignmmScreen = Value; }

  // Through the changing callback, store and keep the design copy while designing; True when stored. No Changed.
  bool SetFmmScreen(long double Value);
  bool SetFReality(long double Value);
  // Back to the design value the same way; Changed only when stored and aToPaint.
  void SetToDesignmmScreen(bool aToPaint);
  void SetToDesignReality(bool aToPaint);

  TChangingValueEvent<long double> OnmmScreenChanging;
  TChangingValueEvent<long double> OnRealityChanging;

private:
  friend class TGraphBoard;

  long double FReality = 1.0L;
  long double FmmScreen = 1.0L;
  long double FDesignReality = 0;
  long double FDesignmmScreen = 0;
};

// A real point with a change event.
class TExtPoint : public TPersistent
{
  ORVAN_CLASS(TExtPoint, TPersistent)

  TExtPoint() = default;

  // Copies X, Y and Active.
  void Assign(const TPersistent* Source) override;

  long double X() const { return FX; }
  void SetX(long double Value);
  long double Y() const { return FY; }
  void SetY(long double Value);
  bool Active() const { return FActive; }
  void SetActive(bool Value) { FActive = Value; }

  // When either coordinate differs: stores both and runs OnChanged once.
  virtual void SetPnt(long double aX, long double aY);
  TEPoint Pnt() const { return {FX, FY}; }

  TNotifyEvent OnChanged;

private:
  long double FX = 0;
  long double FY = 0;
  bool FActive = false;
};

// A real point whose Active flag is published.
class TActExtPoint : public TExtPoint
{
  ORVAN_CLASS(TActExtPoint, TExtPoint)
  TActExtPoint() = default;
};

class TZoom : public TVBoardXY<TZoomXY>
{
  ORVAN_CLASS(TZoom, TVBoardXY<TZoomXY>)

  explicit TZoom(IVBoard* aVBoard) : TVBoardXY(aVBoard), FRP(std::make_unique<TActExtPoint>()) {}

  // X, Y, then RP.
  void Assign(const TPersistent* Source) override;

  // Zoom reference point (made without a board).
  TActExtPoint* RP() const { return FRP.get(); }

private:
  std::unique_ptr<TActExtPoint> FRP;
};

enum TAxisOption : uint8_t
{
  aoVisibleX,
  aoVisibleY
};
using TAxisOptions = TVSet<TAxisOption>;

class TAxis : public TVBoardSetting
{
  ORVAN_CLASS(TAxis, TVBoardSetting)

  explicit TAxis(IVBoard* aVBoard);

  TAxisOptions Options() const { return FOptions; }
  void SetOptions(TAxisOptions Value);
  // Owned; the setter assigns Value into it. The board wires its OnChange.
  TPen* Pen() const { return FPen.get(); }
  void SetPen(const TPen* Value) { FPen->Assign(Value); }

private:
  TAxisOptions FOptions{aoVisibleX, aoVisibleY};
  std::unique_ptr<TPen> FPen;
};

class TGridMajor : public TVBoardSetting
{
  ORVAN_CLASS(TGridMajor, TVBoardSetting)

  explicit TGridMajor(IVBoard* aVBoard);

  // The pen, then the Visible setter.
  void Assign(const TPersistent* Source) override;

  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  TPen* Pen() const { return FPen.get(); }
  void SetPen(const TPen* Value) { FPen->Assign(Value); }

private:
  bool FVisible = true;
  std::unique_ptr<TPen> FPen;
};

class TGridMinor : public TGridMajor
{
  ORVAN_CLASS(TGridMinor, TGridMajor)

  explicit TGridMinor(IVBoard* aVBoard) : TGridMajor(aVBoard) {}

  // The SubDivisions setter (through its callback), then as the major grid.
  void Assign(const TPersistent* Source) override;

  // Minor steps per division (2): stored through SubDivisionsChanging, then Changed.
  uint8_t SubDivisions() const { return FSubDivisions; }
  void SetSubDivisions(uint8_t Value);

  TChangingValueEvent<uint8_t> SubDivisionsChanging;

private:
  uint8_t FSubDivisions = 2;
};

class TGridXY : public TVBoardPersistent
{
  ORVAN_CLASS(TGridXY, TVBoardPersistent)

  explicit TGridXY(IVBoard* aVBoard);

  // Major, then Minor.
  void Assign(const TPersistent* Source) override;

  TGridMinor* Minor() const { return FMinor.get(); }
  TGridMajor* Major() const { return FMajor.get(); }

private:
  std::unique_ptr<TGridMinor> FMinor;
  std::unique_ptr<TGridMajor> FMajor;
};

class TGrid : public TVBoardXY<TGridXY>
{
  ORVAN_CLASS(TGrid, TVBoardXY<TGridXY>)

  explicit TGrid(IVBoard* aVBoard) : TVBoardXY(aVBoard) {}

  // X, then Y.
  void Assign(const TPersistent* Source) override;
};

// Sides on which the notches or labels of the X axis are drawn: above, below, on the axis line.
enum TVisibleX : uint8_t
{
  nxUp,
  nxDown,
  nxAxis
};
using TVisibleXs = TVSet<TVisibleX>;

enum TVisibleY : uint8_t
{
  nyLeft,
  nyRight,
  nyAxis
};
using TVisibleYs = TVSet<TVisibleY>;

class TNotchesMajor : public TVBoardSetting
{
  ORVAN_CLASS(TNotchesMajor, TVBoardSetting)

  explicit TNotchesMajor(IVBoard* aVBoard);

  // Notch length in pixels (2); negative lengths point the other way.
  int32_t Len() const { return FLen; }
  void SetLen(int32_t Value);
  TPen* Pen() const { return FPen.get(); }
  void SetPen(const TPen* Value) { FPen->Assign(Value); }
  TVisibleXs VisibleX() const { return FVisibleX; }
  void SetVisibleX(TVisibleXs Value);
  TVisibleYs VisibleY() const { return FVisibleY; }
  void SetVisibleY(TVisibleYs Value);

private:
  int32_t FLen = 2;
  std::unique_ptr<TPen> FPen;
  TVisibleXs FVisibleX{nxDown};
  TVisibleYs FVisibleY{nyLeft};
};

class TNotchesMinor : public TNotchesMajor
{
  ORVAN_CLASS(TNotchesMinor, TNotchesMajor)

  explicit TNotchesMinor(IVBoard* aVBoard) : TNotchesMajor(aVBoard) {}

  // Minor notches per division (0); stored and Changed without comparing.
  uint8_t SubDivisionsX() const { return FSubDivisionsX; }
  void SetSubDivisionsX(uint8_t Value);
  uint8_t SubDivisionsY() const { return FSubDivisionsY; }
  void SetSubDivisionsY(uint8_t Value);

private:
  uint8_t FSubDivisionsX = 0;
  uint8_t FSubDivisionsY = 0;
};

class TNotches : public TVBoardPersistent
{
  ORVAN_CLASS(TNotches, TVBoardPersistent)

  explicit TNotches(IVBoard* aVBoard);

  TNotchesMajor* Major() const { return FMajor.get(); }
  TNotchesMinor* Minor() const { return FMinor.get(); }
  // Stores, then Changed on Major and on Minor.
  bool Overlapping() const { return FOverlapping; }
  void SetOverlapping(bool Value);

private:
  std::unique_ptr<TNotchesMajor> FMajor;
  std::unique_ptr<TNotchesMinor> FMinor;
  bool FOverlapping = false;
};

// Decimals of a scale label, 0 to 6.
using TAfterPoint = uint8_t;
// A label every n-th division, 1 to 200.
using TScaleJump = uint8_t;

// Scale labels.
class TScale : public TVBoardSetting
{
  ORVAN_CLASS(TScale, TVBoardSetting)

  explicit TScale(IVBoard* aVBoard);

  // Owned; the setter assigns Value into it.
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont* Value) { FFont->Assign(Value); }
  TVisibleXs VisibleX() const { return FVisibleX; }
  void SetVisibleX(TVisibleXs Value);
  TVisibleYs VisibleY() const { return FVisibleY; }
  void SetVisibleY(TVisibleYs Value);
  // Values beyond 6 are taken as 6.
  TAfterPoint AfterPointX() const { return FAfterPointX; }
  void SetAfterPointX(TAfterPoint Value);
  TAfterPoint AfterPointY() const { return FAfterPointY; }
  void SetAfterPointY(TAfterPoint Value);
  bool OnAxisX() const { return FOnAxisX; }
  void SetOnAxisX(bool Value);
  bool OnAxisY() const { return FOnAxisY; }
  void SetOnAxisY(bool Value);
  // Values outside 1 to 200 are taken as the nearer end.
  TScaleJump JumpX() const { return FJumpX; }
  void SetJumpX(TScaleJump Value);
  TScaleJump JumpY() const { return FJumpY; }
  void SetJumpY(TScaleJump Value);
  // Stored and Changed without comparing.
  bool Overlapping() const { return FOverlapping; }
  void SetOverlapping(bool Value);
  bool CurveBeginPointsY() const { return FCurveBeginPointsY; }
  void SetCurveBeginPointsY(bool Value);

private:
  std::unique_ptr<TFont> FFont;
  TVisibleXs FVisibleX{nxDown};
  TVisibleYs FVisibleY{nyLeft};
  TAfterPoint FAfterPointX = 0;
  TAfterPoint FAfterPointY = 0;
  bool FOnAxisX = true;
  bool FOnAxisY = true;
  TScaleJump FJumpX = 1;
  TScaleJump FJumpY = 1;
  bool FOverlapping = false;
  bool FCurveBeginPointsY = false;
};

enum TDrawOffsetType : uint8_t
{
  doNone,
  doLeft,
  doRight,
  doTop,
  doBottom
};

// The board's layout: its axis structure, zoom, axis pens, grids, notches, scale labels and draw offsets.
class TGraphBoard : public TVBoardSetting
{
  ORVAN_CLASS(TGraphBoard, TVBoardSetting)

  // Creates Structure, Zoom, Axis, Grid, Notches and Scale in this order.
  explicit TGraphBoard(IVBoard* aVBoard);

  TStructure* Structure() const { return FStructure.get(); }
  TZoom* Zoom() const { return FZoom.get(); }
  TAxis* Axis() const { return FAxis.get(); }
  TGrid* Grid() const { return FGrid.get(); }
  TNotches* Notches() const { return FNotches.get(); }
  TScale* Scale() const { return FScale.get(); }
  // Stored and Changed without comparing.
  int32_t DrawOffset() const { return FDrawOffset; }
  void SetDrawOffset(int32_t Value);
  TDrawOffsetType DrawOffsetType() const { return FDrawOffsetType; }
  void SetDrawOffsetType(TDrawOffsetType Value);
  int32_t BottomOffset() const { return FBottomOffset; }
  void SetBottomOffset(int32_t Value) { FBottomOffset = Value; }

  // Round(aZoom * aScreen), halves to even.
  static int32_t GetZoommScreen(double aScreen, long double aZoom);
  // aReality * (1 / aZoom); a zoom of 0 raises EZeroDivide.
  static long double GetZoommReality(long double aReality, long double aZoom);
  // The zoomed division length in pixels' millimetres; a zoom factor of 0 is first set to 1 without notification.
  int32_t GetXZoommScreen();
  int32_t GetYZoommScreen();
  // The zoomed real units of one division; a zoom factor of 0 is first set to 1 without notification.
  long double GetXZoomReality();
  long double GetYZoomReality();

  // Keeps the screen DrawOffset while the board paints on a device.
  int32_t DrawOffsetBackup = 0;

private:
  static int32_t ZoommScreen(const TStructureXY& S, TZoomXY& Z);
  static long double ZoomReality(const TStructureXY& S, TZoomXY& Z);

  std::unique_ptr<TStructure> FStructure;
  std::unique_ptr<TZoom> FZoom;
  std::unique_ptr<TAxis> FAxis;
  std::unique_ptr<TGrid> FGrid;
  std::unique_ptr<TNotches> FNotches;
  std::unique_ptr<TScale> FScale;
  int32_t FDrawOffset = 0;
  TDrawOffsetType FDrawOffsetType = doNone;
  int32_t FBottomOffset = 0;
};

// Board margins in pixels.
class TMergin : public TVBoardPersistent
{
  ORVAN_CLASS(TMergin, TVBoardPersistent)

  explicit TMergin(IVBoard* aVBoard) : TVBoardPersistent(aVBoard) {}

  int32_t Down() const { return FDown; }
  void SetDown(int32_t Value) { FDown = Value; }
  int32_t Left() const { return FLeft; }
  void SetLeft(int32_t Value) { FLeft = Value; }
  int32_t Right() const { return FRight; }
  void SetRight(int32_t Value) { FRight = Value; }
  int32_t Up() const { return FUp; }
  void SetUp(int32_t Value) { FUp = Value; }

  // Sets the board's StructureChanged when any of the four differs, then stores all four.
  void SetFAll(int32_t ALeft, int32_t AUp, int32_t ARight, int32_t ADown);

private:
  int32_t FDown = 10;
  int32_t FLeft = 10;
  int32_t FRight = 10;
  int32_t FUp = 10;
};

// An integer point with a change event.
class TIntPoint : public TPersistent
{
  ORVAN_CLASS(TIntPoint, TPersistent)

  TIntPoint() = default;

  int32_t X() const { return FX; }
  void SetX(int32_t Value);
  int32_t Y() const { return FY; }
  void SetY(int32_t Value);
  bool Active() const { return FActive; }
  void SetActive(bool Value) { FActive = Value; }

  // When either coordinate differs: stores both and runs OnChanged once.
  virtual void SetPnt(int32_t aX, int32_t aY);
  TPoint Pnt() const { return {FX, FY}; }

  TNotifyEvent OnChanged;

protected:
  TIntPoint(int32_t aX, int32_t aY) : FX(aX), FY(aY) {}

private:
  int32_t FX = 0;
  int32_t FY = 0;
  bool FActive = false;
};

class THolderPoint : public TIntPoint
{
  ORVAN_CLASS(THolderPoint, TIntPoint)
  THolderPoint() : TIntPoint(2, 2) {}
};

class THolderSize : public TIntPoint
{
  ORVAN_CLASS(THolderSize, TIntPoint)

  THolderSize() = default;

  bool ChangeAble() const { return FChangeAble; }
  void SetChangeAble(bool Value) { FChangeAble = Value; }
  // Acts only while ChangeAble.
  void SetPnt(int32_t aX, int32_t aY) override;

private:
  bool FChangeAble = true;
};

class TCalibreMerginPoint : public TIntPoint
{
  ORVAN_CLASS(TCalibreMerginPoint, TIntPoint)
  TCalibreMerginPoint() : TIntPoint(2, 2) {}
};

// An integer value kept inside [Min, Max]; the limits never move past the current value.
class TIntLimit : public TPersistent
{
  ORVAN_CLASS(TIntLimit, TPersistent)

  TIntLimit() = default;

  int32_t Current() const { return FCurrent; }
  // SetFCurrent, then OnChanged when it stored.
  virtual void SetCurrent(int32_t Value);
  // False for an equal value or while inactive; else stores Value clamped to [Min, Max] and returns True.
  bool SetFCurrent(int32_t Value);
  int32_t Min() const { return FMin; }
  // Ignored when equal or above Max; else the smaller of Value and Current.
  void SetMin(int32_t Value);
  int32_t Max() const { return FMax; }
  // Ignored when equal or below Min; else the larger of Value and Current.
  void SetMax(int32_t Value);
  bool Active() const { return FActive; }
  void SetActive(bool Value) { FActive = Value; }

  TNotifyEvent OnChanged;

protected:
  explicit TIntLimit(int32_t aMin) : FMin(aMin) {}

private:
  int32_t FCurrent = 0;
  int32_t FMin = -1000000000;
  int32_t FMax = 1000000000;
  bool FActive = true;
};

// The index of a curve point a caliper is attached to.
class TCalibreIndex : public TIntLimit
{
  ORVAN_CLASS(TCalibreIndex, TIntLimit)

  TCalibreIndex() : TIntLimit(-1) {}

  int32_t I() const { return Current(); }
  void SetI(int32_t Value) { SetCurrent(Value); }
  bool MoveAble() const { return FMoveAble; }
  void SetMoveAble(bool Value) { FMoveAble = Value; }

private:
  bool FMoveAble = true;
};

// A real value kept inside integer limits; new limits move the current value into range.
class TExtLimit : public TPersistent
{
  ORVAN_CLASS(TExtLimit, TPersistent)

  TExtLimit() = default;

  long double Current() const { return FCurrent; }
  virtual void SetCurrent(long double Value);
  bool SetFCurrent(long double Value);
  int32_t Min() const { return FMin; }
  // Ignored when equal or above Max; else stores it and, when Current is below it, SetCurrent(Value).
  void SetMin(int32_t Value);
  int32_t Max() const { return FMax; }
  // Ignored when equal or below Min; else stores it and, when Current is above it, SetCurrent(Value).
  void SetMax(int32_t Value);
  bool Active() const { return FActive; }
  void SetActive(bool Value) { FActive = Value; }

  TNotifyEvent OnChanged;

protected:
  TExtLimit(int32_t aMin, int32_t aMax) : FMin(aMin), FMax(aMax) {}

private:
  long double FCurrent = 0;
  int32_t FMin = -1000000000;
  int32_t FMax = 1000000000;
  bool FActive = true;
};

class TPercentLimit : public TExtLimit
{
  ORVAN_CLASS(TPercentLimit, TExtLimit)
  TPercentLimit() : TExtLimit(0, 100) {}
};

// Limits whose Active flag is published.
class TActExtLimit : public TExtLimit
{
  ORVAN_CLASS(TActExtLimit, TExtLimit)
  TActExtLimit() = default;
};

class TActPercentLimit : public TPercentLimit
{
  ORVAN_CLASS(TActPercentLimit, TPercentLimit)
  TActPercentLimit() = default;
};

enum TExtLimitType : uint8_t
{
  elRegular,
  elPercent,
  elActRegular,
  elActPercent
};

// A real point made of two limits; each limit's change is passed on as OnChangedX or OnChangedY with the limit as
// sender.
class TLimitExtPoint : public TPersistent
{
  ORVAN_CLASS(TLimitExtPoint, TPersistent)

  // Both limits of the class the type names.
  explicit TLimitExtPoint(TExtLimitType aLimitType);

  TExtLimit* X() const { return FX.get(); }
  TExtLimit* Y() const { return FY.get(); }
  TExtLimitType LimitType() const { return FLimitType; }

  // X's or Y's Active.
  bool IsActive() const;
  // SetFCurrent on X and on Y; True when either stored.
  bool SetFCurrents(long double aCurrentX, long double aCurrentY);
  // SetFCurrents, then OnChanged when either stored.
  void SetCurrents(long double aCurrentX, long double aCurrentY);

  TNotifyEvent OnChanged;
  TNotifyEvent OnChangedX;
  TNotifyEvent OnChangedY;

private:
  std::unique_ptr<TExtLimit> FX;
  std::unique_ptr<TExtLimit> FY;
  TExtLimitType FLimitType;
};

class TCalibreExtPoint : public TLimitExtPoint
{
  ORVAN_CLASS(TCalibreExtPoint, TLimitExtPoint)

  explicit TCalibreExtPoint(TExtLimitType aLimitType) : TLimitExtPoint(aLimitType) {}

  bool MoveAble() const { return FMoveAble; }
  void SetMoveAble(bool Value) { FMoveAble = Value; }

private:
  bool FMoveAble = true;
};

// What a caliper end is attached to.
enum TCalibreAcive : uint8_t
{
  acNone,
  acCurveIndex,
  acCurvePercent,
  acBoardPoint
};

class TCalibreConnection : public TPersistent
{
  ORVAN_CLASS(TCalibreConnection, TPersistent)

  TCalibreConnection();

  // A differing value: OnActiveChanging, store, announce the new target (its change events with the connection as
  // sender), OnActiveChanged.
  TCalibreAcive Active() const { return FActive; }
  void SetActive(TCalibreAcive Value);
  // Stores Value; True when it changed.
  bool SetFActive(TCalibreAcive Value);
  TCalibreIndex* CurveIndex() const { return FCurveIndex.get(); }
  TCalibreExtPoint* CurvePercent() const { return FCurvePercent.get(); }
  TCalibreExtPoint* BoardPoint() const { return FBoardPoint.get(); }

  // False unless aCalibreAcive is the active kind; then whether that target is active (acNone: True).
  bool IsActive(TCalibreAcive aCalibreAcive) const;
  // MoveAble of the active target; True for acNone.
  bool IsMoveAble() const;

  TNotifyEvent OnChanged;
  TNotifyEvent OnActiveChanged;
  TNotifyEvent OnActiveChanging;

private:
  TCalibreAcive FActive = acCurveIndex;
  std::unique_ptr<TCalibreIndex> FCurveIndex;
  std::unique_ptr<TCalibreExtPoint> FCurvePercent;
  std::unique_ptr<TCalibreExtPoint> FBoardPoint;
};
