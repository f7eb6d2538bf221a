/*
 * Implements the setters, copying and notification of a board's settings, and the point and limit
 * objects of the calipers. A board setting's setter checks the value, stores it and then usually
 * calls Changed, which flags the board before running OnChanged. The SetF variants do not run
 * OnChanged, so a caller can update several values and notify once. Containers hand one board
 * pointer to all their parts, so the board has to stay valid while any part is in use. Limits
 * clamp their value; TLimitExtPoint relays their changes, and TCalibreConnection replays the
 * events of a target that becomes active.
 */
#include "Vobjects.h"

#include "rtl/Math.h"

#include <algorithm>
#include <limits>

namespace {
// Despite its name this also writes: a differing Value is already in Field when it returns true,
// so callers can notify straight away.
template <class T> bool Differs(T& Field, T Value)
{
  if (Field == Value)
    return false;
  Field = Value;
  return true;
}

// Clamps before the cast, because converting a floating value outside the int32_t range is
// undefined. Both bounds are whole numbers, so rounding cannot leave the range again.
int32_t RoundToInt32(long double X)
{
  constexpr long double Lo = std::numeric_limits<int32_t>::min();
  constexpr long double Hi = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(Round(EnsureRange(X, Lo, Hi)));
}
} // namespace

// TVBoardPersistent, TVBoardSetting

void TVBoardPersistent::MarkStructureChanged() const
{
  if (VBoard != nullptr)
    VBoard->SetStructureChanged(true);
}

void TVBoardSetting::Changed()
{
  // The board is flagged first, so an OnChanged handler that makes the board paint already finds
  // the structure marked as changed.
  MarkStructureChanged();
  if (OnChanged)
    OnChanged(this);
}

// TOneDivision

void TOneDivision::Assign(const TPersistent* Source)
{
  if (const auto* S = dynamic_cast<const TOneDivision*>(Source)) {
    // Copies fields directly, so the changing callbacks cannot refuse the values and the board is
    // not flagged.
    AssignValues(*S);
    return;
  }
  TVBoardSetting::Assign(Source);
}

void TOneDivision::SetmmScreen(double Value)
{
  // An equal value is not filtered out: once accepted, it is stored and announced again. The
  // callback receives Value by reference, so the line below stores whatever it left there.
  if (!OnmmScreenChanging || !OnmmScreenChanging(this, Value))
    return;
  FmmScreen = Value;
  Changed();
}

void TOneDivision::SetFuctor(long double Value)
{
  if (!OnFuctorChanging || !OnFuctorChanging(this, Value))
    return;
  FFuctor = Value;
  // A handler here replaces Changed. The board is then not flagged and OnChanged does not run
  // unless the handler sees to it.
  if (OnFuctorChanged)
    OnFuctorChanged(this);
  else
    Changed();
}

void TOneDivision::SetReality(long double Value)
{
  if (Value == FReality || Value <= 0)
    return;
  // Scope guard for the board's OnReality state. It is lowered by the destructor because Changed
  // runs foreign handlers that may throw, and it is declared before the store so that it covers
  // everything up to the end of the method.
  struct TRealityFlag
  {
    IVBoard* Board;
    explicit TRealityFlag(IVBoard* B) : Board(B)
    {
      if (Board != nullptr)
        Board->SetOnReality(true);
    }
    ~TRealityFlag()
    {
      if (Board != nullptr)
        Board->SetOnReality(false);
    }
  } Flag(VBoard);
  FReality = Value;
  // A Base of 0 means not set yet. On a new object SetReality(5) gives Reality 5 and Base 5; a
  // following SetReality(2) leaves Base at 5.
  if (FBase == 0)
    FBase = Value;
  // Without a board OnChanged is skipped too, unlike in the setters that call Changed
  // unconditionally.
  if (VBoard != nullptr)
    Changed();
}

void TOneDivision::SetBase(long double Value)
{
  if (Value == FBase)
    return;
  // Reality follows first, so handlers run by SetReality still read the old Base, unless it was 0
  // and has just been filled in. When Value already equals Reality, Base is stored without any
  // notification.
  if (Value != FReality)
    SetReality(Value);
  FBase = Value;
}

// The order matters: SetBase drags Reality along, so Reality has to be set last. Init(10, 5, 2) on
// a new object passes through Base 5 and Reality 5 and ends with Base 5 and Reality 2. The
// millimetres change only if OnmmScreenChanging is already assigned.
void TOneDivision::Init(double AmmScreen, long double ABase, long double AReality)
{
  SetmmScreen(AmmScreen);
  SetBase(ABase);
  SetReality(AReality);
}

void TOneDivision::CalcBase(int32_t ASamplesPerSecond, int32_t Xmm1sec)
{
  // Stored before the check, so the new rate remains even when the call throws.
  SamplesPerSecond = ASamplesPerSecond;
  // Tested explicitly because floating-point division by zero would normally yield infinity
  // instead of an exception.
  if (Xmm1sec == 0)
    throw EZeroDivide("Floating point division by zero");
  // Samples per second times millimetres per division, divided by millimetres per second: 500
  // samples, 10 mm and 25 mm/s give 500 * 10 / 25 = 200 samples per division. Converting first
  // keeps the product out of integer arithmetic.
  SetBase(static_cast<long double>(ASamplesPerSecond) * FmmScreen / Xmm1sec);
}

void TOneDivision::AssignValues(const TOneDivision& Source)
{
  FmmScreen = Source.FmmScreen;
  FFuctor = Source.FFuctor;
  FReality = Source.FReality;
  FBase = Source.FBase;
  SamplesPerSecond = Source.SamplesPerSecond;
}

// TAxisReference

void TAxisReference::Assign(const TPersistent* Source)
{
  // A silent copy: no event runs, the board is not flagged, and the destination keeps its own
  // DesignPercent.
  if (const auto* S = dynamic_cast<const TAxisReference*>(Source)) {
    FLocate = S->FLocate;
    FPercent = S->FPercent;
    FValue = S->FValue;
    return;
  }
  TVBoardSetting::Assign(Source);
}

void TAxisReference::SetLocate(int32_t Value)
{
  if (!Differs(FLocate, Value))
    return;
  // Runs before Changed, so the handler sees the new position while the board has not yet been
  // flagged for it.
  if (OnLocateChanged)
    OnLocateChanged(this);
  Changed();
}

void TAxisReference::SetPercent(long double Value)
{
  if (!Differs(FPercent, Value))
    return;
  if (OnPercentChanged)
    OnPercentChanged(this);
  Changed();
  // Comes after Changed, so handlers still read the previous DesignPercent. If one of them sets
  // Percent again, the copy takes the latest value.
  MirrorPercent();
}

void TAxisReference::SetValue(long double Value) { StoreChanged(FValue, Value); }

void TAxisReference::SetFLocate(int32_t Value)
{
  if (Differs(FLocate, Value))
    MarkStructureChanged();
  if (OnLocateChanged)
    OnLocateChanged(this);
}

void TAxisReference::IncFLocate(int32_t aDelta)
{
  if (aDelta == 0)
    return;
  MarkStructureChanged();
  FLocate += aDelta;
  if (OnLocateChanged)
    OnLocateChanged(this);
}

// Unlike SetPercent, this runs neither OnPercentChanged nor OnChanged.
void TAxisReference::SetFPercent(long double Value)
{
  if (!Differs(FPercent, Value))
    return;
  MarkStructureChanged();
  MirrorPercent();
}

void TAxisReference::SetFValue(long double Value)
{
  if (Differs(FValue, Value))
    MarkStructureChanged();
}

// Copies only in design mode, so that percentages changed at run time leave the design value
// intact.
void TAxisReference::MirrorPercent()
{
  if (Designing())
    FDesignPercent = FPercent;
}

// TStructureXY, TStructure

TStructureXY::TStructureXY(IVBoard* aVBoard)
    : TVBoardPersistent(aVBoard), FAxisReference(std::make_unique<TAxisReference>(aVBoard)),
      FOneDivision(std::make_unique<TOneDivision>(aVBoard))
{
}

// The base Assign is not called, which is why a foreign source passes silently. Both parts copy
// plain fields, so assigning a structure notifies nobody and the caller has to flag the board if
// it must be laid out again.
void TStructureXY::Assign(const TPersistent* Source)
{
  if (const auto* S = dynamic_cast<const TStructureXY*>(Source)) {
    FAxisReference->Assign(S->AxisReference());
    FOneDivision->Assign(S->OneDivision());
  }
}

void TStructure::Assign(const TPersistent* Source)
{
  if (const auto* S = dynamic_cast<const TStructure*>(Source)) {
    AssignXY(*S);
    return;
  }
  TVBoardPersistent::Assign(Source);
}

// Leaves the axis references of both directions as they are.
void TStructure::AssignOneDivisionValues(const TStructure& Source)
{
  X()->OneDivision()->AssignValues(*Source.X()->OneDivision());
  Y()->OneDivision()->AssignValues(*Source.Y()->OneDivision());
}

// TZoomXY

void TZoomXY::Assign(const TPersistent* Source)
{
  if (const auto* S = dynamic_cast<const TZoomXY*>(Source)) {
    FReality = S->FReality;
    FmmScreen = S->FmmScreen;
    FDesignReality = S->FDesignReality;
    FDesignmmScreen = S->FDesignmmScreen;
    return;
  }
  TVBoardSetting::Assign(Source);
}

bool TZoomXY::SetFmmScreen(long double Value)
{
  if (!OnmmScreenChanging || !OnmmScreenChanging(this, Value))
    return false;
  FmmScreen = Value;
  // Taken from the field rather than from the caller's argument, so the design copy includes any
  // correction made by the callback.
  if (Designing())
    FDesignmmScreen = FmmScreen;
  return true;
}

bool TZoomXY::SetFReality(long double Value)
{
  if (!OnRealityChanging || !OnRealityChanging(this, Value))
    return false;
  FReality = Value;
  if (Designing())
    FDesignReality = FReality;
  return true;
}

void TZoomXY::SetmmScreen(long double Value)
{
  if (SetFmmScreen(Value))
    Changed();
}

void TZoomXY::SetReality(long double Value)
{
  if (SetFReality(Value))
    Changed();
}

void TZoomXY::SetToDesignmmScreen(bool aToPaint)
{
  // The setter must stand on the left: the value is restored even when aToPaint is false, and only
  // the notification is dropped. A design value that was never set is 0; if the callback accepts
  // it, the zoom becomes 0 until ZoommScreen resets it to 1.
  if (SetFmmScreen(FDesignmmScreen) && aToPaint)
    Changed();
}

void TZoomXY::SetToDesignReality(bool aToPaint)
{
  if (SetFReality(FDesignReality) && aToPaint)
    Changed();
}

// TExtPoint

void TExtPoint::Assign(const TPersistent* Source)
{
  if (const auto* S = dynamic_cast<const TExtPoint*>(Source)) {
    FX = S->FX;
    FY = S->FY;
    FActive = S->FActive;
    return;
  }
  TPersistent::Assign(Source);
}

void TExtPoint::SetX(long double Value)
{
  // Differs has to come first, since it does the storing; with the operands swapped, a point
  // without a handler would not change.
  if (Differs(FX, Value) && OnChanged)
    OnChanged(this);
}

void TExtPoint::SetY(long double Value)
{
  if (Differs(FY, Value) && OnChanged)
    OnChanged(this);
}

void TExtPoint::SetPnt(long double aX, long double aY)
{
  if (aX == FX && aY == FY)
    return;
  // Both coordinates are stored before the single event, so a handler does not see a half-moved
  // point as it could with SetX followed by SetY.
  FX = aX;
  FY = aY;
  if (OnChanged)
    OnChanged(this);
}

// TZoom

void TZoom::Assign(const TPersistent* Source)
{
  if (const auto* S = dynamic_cast<const TZoom*>(Source)) {
    AssignXY(*S);
    FRP->Assign(S->RP());
    return;
  }
  TVBoardPersistent::Assign(Source);
}

// TAxis

TAxis::TAxis(IVBoard* aVBoard) : TVBoardSetting(aVBoard), FPen(std::make_unique<TPen>()) {}

void TAxis::SetOptions(TAxisOptions Value) { StoreChanged(FOptions, Value); }

// Grids

TGridMajor::TGridMajor(IVBoard* aVBoard) : TVBoardSetting(aVBoard), FPen(std::make_unique<TPen>()) {}

void TGridMajor::Assign(const TPersistent* Source)
{
  if (const auto* S = dynamic_cast<const TGridMajor*>(Source)) {
    FPen->Assign(S->Pen());
    // Goes through the setter, so unlike the division and zoom copies this one notifies when the
    // visibility differs.
    SetVisible(S->Visible());
    return;
  }
  TVBoardSetting::Assign(Source);
}

void TGridMajor::SetVisible(bool Value) { StoreChanged(FVisible, Value); }

void TGridMinor::Assign(const TPersistent* Source)
{
  // There is no return here on purpose of the fall-through: a minor grid is also a major grid, so
  // the call below copies its pen and visibility. A plain major grid as source supplies just those
  // two, and a refused subdivision count does not stop them.
  if (const auto* S = dynamic_cast<const TGridMinor*>(Source))
    SetSubDivisions(S->SubDivisions());
  TGridMajor::Assign(Source);
}

void TGridMinor::SetSubDivisions(uint8_t Value)
{
  if (!SubDivisionsChanging || !SubDivisionsChanging(this, Value))
    return;
  FSubDivisions = Value;
  Changed();
}

TGridXY::TGridXY(IVBoard* aVBoard)
    : TVBoardPersistent(aVBoard), FMinor(std::make_unique<TGridMinor>(aVBoard)),
      FMajor(std::make_unique<TGridMajor>(aVBoard))
{
}

void TGridXY::Assign(const TPersistent* Source)
{
  if (const auto* S = dynamic_cast<const TGridXY*>(Source)) {
    FMajor->Assign(S->Major());
    FMinor->Assign(S->Minor());
    return;
  }
  TVBoardPersistent::Assign(Source);
}

void TGrid::Assign(const TPersistent* Source)
{
  if (const auto* S = dynamic_cast<const TGrid*>(Source)) {
    AssignXY(*S);
    return;
  }
  TVBoardPersistent::Assign(Source);
}

// Notches

TNotchesMajor::TNotchesMajor(IVBoard* aVBoard) : TVBoardSetting(aVBoard), FPen(std::make_unique<TPen>()) {}

void TNotchesMajor::SetLen(int32_t Value) { StoreChanged(FLen, Value); }

void TNotchesMajor::SetVisibleX(TVisibleXs Value) { StoreChanged(FVisibleX, Value); }

void TNotchesMajor::SetVisibleY(TVisibleYs Value) { StoreChanged(FVisibleY, Value); }

void TNotchesMinor::SetSubDivisionsX(uint8_t Value) { StoreAlwaysChanged(FSubDivisionsX, Value); }

void TNotchesMinor::SetSubDivisionsY(uint8_t Value) { StoreAlwaysChanged(FSubDivisionsY, Value); }

TNotches::TNotches(IVBoard* aVBoard)
    : TVBoardPersistent(aVBoard), FMajor(std::make_unique<TNotchesMajor>(aVBoard)),
      FMinor(std::make_unique<TNotchesMinor>(aVBoard))
{
}

void TNotches::SetOverlapping(bool Value)
{
  if (!Differs(FOverlapping, Value))
    return;
  // This object has no OnChanged of its own, so the change is announced through both children, and
  // the board is flagged once by each.
  FMajor->Changed();
  FMinor->Changed();
}

// TScale

TScale::TScale(IVBoard* aVBoard) : TVBoardSetting(aVBoard), FFont(std::make_unique<TFont>()) {}

void TScale::SetVisibleX(TVisibleXs Value) { StoreChanged(FVisibleX, Value); }

void TScale::SetVisibleY(TVisibleYs Value) { StoreChanged(FVisibleY, Value); }

// Clamped before comparing: with 6 stored, a Value of 9 becomes 6 and causes no notification.
void TScale::SetAfterPointX(TAfterPoint Value) { StoreChanged(FAfterPointX, Min<TAfterPoint>(Value, 6)); }

void TScale::SetAfterPointY(TAfterPoint Value) { StoreChanged(FAfterPointY, Min<TAfterPoint>(Value, 6)); }

void TScale::SetOnAxisX(bool Value) { StoreChanged(FOnAxisX, Value); }

void TScale::SetOnAxisY(bool Value) { StoreChanged(FOnAxisY, Value); }

// A Value of 0 becomes 1 and 250 becomes 200, so a stored jump is never 0.
void TScale::SetJumpX(TScaleJump Value) { StoreChanged(FJumpX, EnsureRange<TScaleJump>(Value, 1, 200)); }

void TScale::SetJumpY(TScaleJump Value) { StoreChanged(FJumpY, EnsureRange<TScaleJump>(Value, 1, 200)); }

void TScale::SetOverlapping(bool Value) { StoreAlwaysChanged(FOverlapping, Value); }

void TScale::SetCurveBeginPointsY(bool Value) { StoreChanged(FCurveBeginPointsY, Value); }

// TGraphBoard

TGraphBoard::TGraphBoard(IVBoard* aVBoard)
    : TVBoardSetting(aVBoard), FStructure(std::make_unique<TStructure>(aVBoard)),
      FZoom(std::make_unique<TZoom>(aVBoard)), FAxis(std::make_unique<TAxis>(aVBoard)),
      FGrid(std::make_unique<TGrid>(aVBoard)), FNotches(std::make_unique<TNotches>(aVBoard)),
      FScale(std::make_unique<TScale>(aVBoard))
{
}

void TGraphBoard::SetDrawOffset(int32_t Value) { StoreAlwaysChanged(FDrawOffset, Value); }

void TGraphBoard::SetDrawOffsetType(TDrawOffsetType Value) { StoreAlwaysChanged(FDrawOffsetType, Value); }

// For example, a 10 mm division at zoom 0.25 gives 2.5, which rounds to 2. Products too large for
// the result are clamped.
int32_t TGraphBoard::GetZoommScreen(double aScreen, long double aZoom) { return RoundToInt32(aZoom * aScreen); }

long double TGraphBoard::GetZoommReality(long double aReality, long double aZoom)
{
  if (aZoom == 0)
    throw EZeroDivide("Floating point division by zero");
  return aReality * (1 / aZoom);
}

// Not a pure query: a factor of 0 is replaced in the zoom object itself. It is written directly to
// the field, past the changing callback, which could refuse it.
int32_t TGraphBoard::ZoommScreen(const TStructureXY& S, TZoomXY& Z)
{
  if (Z.FmmScreen == 0)
    Z.FmmScreen = 1.0L;
  return GetZoommScreen(S.OneDivision()->mmScreen(), Z.FmmScreen);
}

// The factor divides here, so zooming in shows fewer units: Reality 10 at factor 2 gives 5 per
// division. Resetting 0 to 1 also protects the division.
long double TGraphBoard::ZoomReality(const TStructureXY& S, TZoomXY& Z)
{
  if (Z.FReality == 0)
    Z.FReality = 1.0L;
  return S.OneDivision()->Reality() / Z.FReality;
}

int32_t TGraphBoard::GetXZoommScreen() { return ZoommScreen(*FStructure->X(), *FZoom->X()); }
int32_t TGraphBoard::GetYZoommScreen() { return ZoommScreen(*FStructure->Y(), *FZoom->Y()); }
long double TGraphBoard::GetXZoomReality() { return ZoomReality(*FStructure->X(), *FZoom->X()); }
long double TGraphBoard::GetYZoomReality() { return ZoomReality(*FStructure->Y(), *FZoom->Y()); }

// TMergin

void TMergin::SetFAll(int32_t ALeft, int32_t AUp, int32_t ARight, int32_t ADown)
{
  // Compared before the stores, so the board is flagged at most once for all four sides. The
  // single-side setters do not flag it at all.
  if (ALeft != FLeft || AUp != FUp || ARight != FRight || ADown != FDown)
    MarkStructureChanged();
  FLeft = ALeft;
  FUp = AUp;
  FRight = ARight;
  FDown = ADown;
}

// Integer points

void TIntPoint::SetX(int32_t Value)
{
  if (Differs(FX, Value) && OnChanged)
    OnChanged(this);
}

void TIntPoint::SetY(int32_t Value)
{
  if (Differs(FY, Value) && OnChanged)
    OnChanged(this);
}

void TIntPoint::SetPnt(int32_t aX, int32_t aY)
{
  if (aX == FX && aY == FY)
    return;
  FX = aX;
  FY = aY;
  if (OnChanged)
    OnChanged(this);
}

void THolderSize::SetPnt(int32_t aX, int32_t aY)
{
  // The lock applies to this pair setter; the inherited SetX and SetY do not consult it.
  if (FChangeAble)
    TIntPoint::SetPnt(aX, aY);
}

// Limits

bool TIntLimit::SetFCurrent(int32_t Value)
{
  // The raw Value is compared, not the clamped one. With Max and Current both 10, a Value of 15
  // stores 10 again and still returns true, so true means accepted rather than changed.
  if (Value == FCurrent || !FActive)
    return false;
  FCurrent = EnsureRange(Value, FMin, FMax);
  return true;
}

void TIntLimit::SetCurrent(int32_t Value)
{
  if (SetFCurrent(Value) && OnChanged)
    OnChanged(this);
}

void TIntLimit::SetMin(int32_t Value)
{
  if (Value == FMin || Value > FMax)
    return;
  // The limit gives way, not the value: with Min 0, Max 100 and Current 30, SetMin(50) yields Min
  // 30. Current stays put and no event runs.
  FMin = std::min(Value, FCurrent);
}

void TIntLimit::SetMax(int32_t Value)
{
  if (Value == FMax || Value < FMin)
    return;
  // Mirror case: with Current 30, SetMax(20) yields Max 30.
  FMax = std::max(Value, FCurrent);
}

bool TExtLimit::SetFCurrent(long double Value)
{
  if (Value == FCurrent || !FActive)
    return false;
  FCurrent = EnsureRange<long double>(Value, FMin, FMax);
  return true;
}

void TExtLimit::SetCurrent(long double Value)
{
  if (SetFCurrent(Value) && OnChanged)
    OnChanged(this);
}

void TExtLimit::SetMin(int32_t Value)
{
  if (Value == FMin || Value > FMax)
    return;
  // Stored before SetCurrent, which clamps against it. With Min 0, Max 100 and Current 30,
  // SetMin(50) moves Current to 50 and runs OnChanged. An inactive limit refuses the move, so its
  // Current stays at 30.
  FMin = Value;
  if (FCurrent < Value)
    SetCurrent(Value);
}

void TExtLimit::SetMax(int32_t Value)
{
  if (Value == FMax || Value < FMin)
    return;
  FMax = Value;
  if (FCurrent > Value)
    SetCurrent(Value);
}

// TLimitExtPoint

namespace {
// Each call creates a separate object, so the X and Y limits of a point share no state. Types
// without a case of their own, such as elRegular, get the wide default range.
std::unique_ptr<TExtLimit> NewLimit(TExtLimitType aLimitType)
{
  switch (aLimitType) {
  case elPercent:
    return std::make_unique<TPercentLimit>();
  case elActRegular:
    return std::make_unique<TActExtLimit>();
  case elActPercent:
    return std::make_unique<TActPercentLimit>();
  default:
    return std::make_unique<TExtLimit>();
  }
}
} // namespace

TLimitExtPoint::TLimitExtPoint(TExtLimitType aLimitType)
    : FX(NewLimit(aLimitType)), FY(NewLimit(aLimitType)), FLimitType(aLimitType)
{
  // The relay looks up OnChangedX when it fires, so that handler may be assigned later. It
  // captures this, which ties the limits to this object's address, and replacing the limit's own
  // OnChanged cuts the relay.
  FX->OnChanged = [this](TObject* Sender) {
    if (OnChangedX)
      OnChangedX(Sender);
  };
  FY->OnChanged = [this](TObject* Sender) {
    if (OnChangedY)
      OnChangedY(Sender);
  };
}

bool TLimitExtPoint::IsActive() const { return FX->Active() || FY->Active(); }

bool TLimitExtPoint::SetFCurrents(long double aCurrentX, long double aCurrentY)
{
  // Evaluated separately because joining the two calls with || would skip Y whenever X was stored.
  const bool ChangedX = FX->SetFCurrent(aCurrentX);
  const bool ChangedY = FY->SetFCurrent(aCurrentY);
  return ChangedX || ChangedY;
}

void TLimitExtPoint::SetCurrents(long double aCurrentX, long double aCurrentY)
{
  // Announces the point as a whole; the quiet setters bypass the relays, so OnChangedX and
  // OnChangedY do not run.
  if (SetFCurrents(aCurrentX, aCurrentY) && OnChanged)
    OnChanged(this);
}

// TCalibreConnection

TCalibreConnection::TCalibreConnection()
    : FCurveIndex(std::make_unique<TCalibreIndex>()), FCurvePercent(std::make_unique<TCalibreExtPoint>(elActPercent)),
      FBoardPoint(std::make_unique<TCalibreExtPoint>(elActRegular))
{
}

bool TCalibreConnection::SetFActive(TCalibreAcive Value) { return Differs(FActive, Value); }

void TCalibreConnection::SetActive(TCalibreAcive Value)
{
  // The handler still reads the old Active and has no way to refuse the switch.
  if (Value != FActive && OnActiveChanging)
    OnActiveChanging(this);
  // Tests again after the handler, which may itself have switched to Value; then there is nothing
  // left to announce.
  if (!SetFActive(Value))
    return;
  // The sender is the connection, not the index or limit that normally raises these events, so
  // shared handlers must not assume the sender's class.
  const auto Announce = [this](const TNotifyEvent& Event) {
    if (Event)
      Event(this);
  };
  switch (FActive) {
  case acCurveIndex:
    Announce(FCurveIndex->OnChanged);
    break;
  case acCurvePercent:
    Announce(FCurvePercent->OnChangedX);
    Announce(FCurvePercent->OnChangedY);
    break;
  case acBoardPoint:
    Announce(FBoardPoint->OnChangedX);
    Announce(FBoardPoint->OnChangedY);
    break;
  default:
    break;
  }
  Announce(OnActiveChanged);
}

bool TCalibreConnection::IsActive(TCalibreAcive aCalibreAcive) const
{
  // A target that is not selected counts as inactive whatever its own Active flag says.
  if (aCalibreAcive != FActive)
    return false;
  switch (FActive) {
  case acCurveIndex:
    return FCurveIndex->Active();
  case acCurvePercent:
    return FCurvePercent->IsActive();
  case acBoardPoint:
    return FBoardPoint->IsActive();
  default:
    return true;
  }
}

// Looks only at the selected target's MoveAble flag; whether that target is active plays no part.
bool TCalibreConnection::IsMoveAble() const
{
  switch (FActive) {
  case acCurveIndex:
    return FCurveIndex->MoveAble();
  case acCurvePercent:
    return FCurvePercent->MoveAble();
  case acBoardPoint:
    return FBoardPoint->MoveAble();
  default:
    return true;
  }
}
