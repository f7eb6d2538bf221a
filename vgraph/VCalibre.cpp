// TVCalibre: construction, connections to its curve, a curve percentage or a board point, placing on a board,
// parking on a holder, measurements to its friends, loading and copies.
#include "VCalibre.h"

#include "VBoardGeometry.h"
#include "VGraph.h"
#include "VScopes.h"

#include "classes/ClassRegistry.h"
#include "controls/CustomPanel.h"
#include "controls/StdCtrls.h"
#include "rtl/Format.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps a measuring control aligned with whatever it is attached to, and reports distances to
// other such controls. Changes in the connection object reach PaintChanges or IndexChanged through
// callbacks; these turn an index, a percentage or a board point into a TPointInfo, from which
// Position computes the bounds. FPositioning, FInSetBounds and FParking stop this chain from
// re-entering itself, because setting bounds can trigger another placement. Parking saves the
// active connection and switches it off; leaving the holder restores it. Friends are stored as
// names until BindFriends resolves them to pointers, which Notification clears when a component is
// removed.
[[maybe_unused]] const bool VCalibreClassesRegistered = (RegisterVCalibreClasses(), true);

// The value that clears a label instead of showing a number.
constexpr double NoMeasurement = 9999999102.0;
// Lies just below NoMeasurement so that SetLabelCaption can test with a plain greater-than instead
// of comparing doubles for equality.
constexpr double ClearingLimit = 9999999101.0;
// Curve ranges that are empty.
constexpr long double EmptyMax = -1e9L;
// With no points the minimum lies above the maximum. PositionByPercent compares for exact
// equality, so both constants must match what the curve returns for an empty range.
constexpr long double EmptyMin = 1e9L;

// Side thickness of a panel: the border, one for a single frame, and each raised or lowered bevel.
int32_t PanelSideThick(const TWinControl* P)
{
  const auto Bevel = [](TBevelCut Cut) { return Cut == bvLowered || Cut == bvRaised; };
  // A border width of 2 with a single frame and two visible bevels of width 1 gives 2 + 1 + 1 + 1
  // = 5.
  if (const auto* C = dynamic_cast<const TCustomPanel*>(P))
    return C->BorderWidth() + (C->BorderStyle() == bsSingle ? 1 : 0) + (Bevel(C->BevelOuter()) ? C->BevelWidth() : 0) +
           (Bevel(C->BevelInner()) ? C->BevelWidth() : 0);
  if (const auto* C = dynamic_cast<const TPanel*>(P))
    return (C->BorderStyle() == bsSingle ? 1 : 0) + (Bevel(C->BevelOuter()) ? 1 : 0) + (Bevel(C->BevelInner()) ? 1 : 0);
  // A null control fails both casts and ends here too, so clearing the holder or the parent gives
  // a thickness of 0.
  return 0;
}

void CopyIntLimit(TIntLimit& D, const TIntLimit& S)
{
  // The target is active while its limits and value are written; the source's own flag goes in
  // last, so a copy of an inactive limit ends up inactive.
  D.SetActive(true);
  D.SetMin(S.Min());
  D.SetMax(S.Max());
  D.SetFCurrent(S.Current());
  D.SetMin(S.Min());
  D.SetActive(S.Active());
}

void CopyExtPoint(TCalibreExtPoint& D, const TCalibreExtPoint& S)
{
  for (const bool XAxis : {true, false}) {
    TExtLimit& To = XAxis ? *D.X() : *D.Y();
    const TExtLimit& From = XAxis ? *S.X() : *S.Y();
    To.SetActive(true);
    To.SetMax(From.Max());
    To.SetMin(From.Min());
    To.SetFCurrent(From.Current());
    To.SetActive(From.Active());
  }
  D.SetMoveAble(S.MoveAble());
}

// A missing component becomes an empty name, which BindFriends turns back into a null label, so
// optional labels survive a save and a load.
std::string NameOf(const TComponent* C) { return C != nullptr ? C->Name() : std::string(); }

} // namespace

void RegisterVCalibreClasses() { RegisterClasses({TVCalibre::ClassInfo()}); }

// --- construction

TVCalibre::TVCalibre(TComponent* AOwner)
    : TGraphicControl(AOwner), FConnection(std::make_unique<TCalibreConnection>()),
      FConfiguration(std::make_unique<TConfiguration>(this)), FHolderPoint(std::make_unique<THolderPoint>()),
      FHolderSize(std::make_unique<THolderSize>())
{
  // The qualified call bypasses this class's own SetBounds, which would run a layout and a
  // placement before the handlers below are installed.
  TGraphicControl::SetBounds(Left(), Top(), 20, 20);
  FHolderPoint->OnChanged = [this](TObject*) { RePark(); };
  FHolderSize->OnChanged = [this](TObject*) { RePark(); };
  // If either side is zero, the parking size defaults to the current control size. During loading
  // the step is skipped.
  if (!ComponentState().Has(csLoading) && (FHolderSize->X() == 0 || FHolderSize->Y() == 0))
    FHolderSize->SetPnt(Width(), Height());
  InstallHandlers();
  FConfiguration->SetAllOnChangedAsSelf();
  FConfiguration->OnPaintChanged = [this](TObject*) { Invalidate(); };
  FConfiguration->OnLaidOut = [this](TObject*) { Reposition(true); };
  Relayout();
  ::SetPen(FCurvePen, psSolid, clBlue, 1, pmCopy);
  // The pen draws the data of the touched curve point, so a pen change matters only while the
  // caliper sits on one; old and new index are the same because nothing moved.
  FCurvePen.OnChange = [this](TObject*) {
    if (IsCurveIndexTouch(-1))
      FCurve->PaintCalibreDataPens(this, CalibreCurveIndex(), CalibreCurveIndex());
  };
  // The layout takes the picture's width and height as input, so it must be recomputed before the
  // repaint.
  FPicture.OnChange = [this](TObject*) {
    Relayout();
    Invalidate();
  };
}

TVCalibre::~TVCalibre()
{
  // Cut first, so that no layout report can call Reposition on an object that is being torn down.
  FConfiguration->OnLaidOut = nullptr;
  EraseCross();
  if (FCurve != nullptr)
    FCurve->DeleteVCalibre(this);
  FCurve = nullptr;
  FFriendList.clear();
  FFriendsNames.clear();
}

void TVCalibre::InstallHandlers()
{
  TCalibreConnection& C = *FConnection;
  // Records the kind that was active before the change. When the new kind is acNone, PassToHolder
  // has no other way to learn what to restore later.
  C.OnActiveChanging = [this](TObject*) { LastConnectionActive = FConnection->Active(); };
  C.OnActiveChanged = [this](TObject*) { ConnectionActiveChanged(); };
  C.CurveIndex()->OnChanged = [this](TObject*) { IndexChanged(); };
  // One axis at a time, or both at once through SetCurrents.
  for (TNotifyEvent* E : {&C.CurvePercent()->OnChangedX, &C.CurvePercent()->OnChangedY, &C.CurvePercent()->OnChanged})
    *E = [this](TObject*) { PercentChanged(); };
  for (TNotifyEvent* E : {&C.BoardPoint()->OnChangedX, &C.BoardPoint()->OnChangedY, &C.BoardPoint()->OnChanged})
    *E = [this](TObject*) { PointChanged(); };
}

// Registers for removal notices; every raw pointer kept to another component needs this so that
// Notification can reset it. Null is ignored.
void TVCalibre::Watch(TComponent* C)
{
  if (C != nullptr)
    FreeNotification(C);
}

void TVCalibre::Notification(TComponent* AComponent, TOperation Operation)
{
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation != opRemove)
    return;
  if (AComponent == FCurve)
    FCurve = nullptr;
  if (AComponent == FHolder)
    FHolder = nullptr;
  if (AComponent == CrossRec.Board)
    CrossRec = TCross{};
  ClearFriendRefs(AComponent);
}

// Entries stay in the list with null pointers: WriteFriendsData skips an entry without a caliper,
// and SetLabelCaption ignores a null label.
void TVCalibre::ClearFriendRefs(TComponent* AComponent)
{
  for (const auto& F : FFriendList) {
    if (F->VCalibre == AComponent)
      F->VCalibre = nullptr;
    for (TLabel** L : {&F->Distance, &F->DyDx, &F->Height, &F->Width})
      if (*L == AComponent)
        *L = nullptr;
  }
}

// --- state

TVBoard* TVCalibre::ParentBoard() const { return dynamic_cast<TVBoard*>(Parent()); }

// Null when the parent is no board or the board is not ready. The connection tests below include
// this check, which is why their callers use the result without testing it again.
TVBoard* TVCalibre::ReadyBoard() const
{
  TVBoard* B = ParentBoard();
  return B != nullptr && B->Ready() ? B : nullptr;
}

// Reading blocks painting outright. Otherwise the design and loading states permit it even when
// the caliper is hidden, has no parent or is locked.
bool TVCalibre::CanPaint() const
{
  const TComponentState S = ComponentState();
  if (S.Has(csReading))
    return false;
  return (Visible() && Parent() != nullptr && FLockCount == 0) || S.Has(csDesigning) || S.Has(csLoading);
}

// Stops at zero: a surplus unlock would otherwise make the count negative, and CanPaint, which
// tests for exactly zero, would refuse to paint.
void TVCalibre::UnLockPaint() { FLockCount = std::max(FLockCount - 1, 0); }

int32_t TVCalibre::CalibreCurveIndex() { return FConnection->CurveIndex()->I(); }

bool TVCalibre::IsCurveIndexActive() const
{
  return !ComponentState().Has(csDesigning) && FCurve != nullptr && ReadyBoard() != nullptr &&
         FConnection->Active() == acCurveIndex;
}

// Indexes count from 1 and 0 means no point. With 5 points, 1 to 5 touch the curve while 0 and 6
// do not. A negative aCurveCnt means the curve's present point count.
bool TVCalibre::IsCurveIndexTouch(int32_t aCurveCnt) const
{
  if (!IsCurveIndexActive())
    return false;
  const int32_t I = FConnection->CurveIndex()->I();
  const int32_t Count = aCurveCnt < 0 ? FCurve->PointsCount() : aCurveCnt;
  return I > 0 && I <= Count;
}

bool TVCalibre::IsCurvePercentConnected() const
{
  return FCurve != nullptr && !ComponentState().Has(csDesigning) && ReadyBoard() != nullptr &&
         FConnection->Active() == acCurvePercent;
}

bool TVCalibre::IsBoardPointConnected() const
{
  return !ComponentState().Has(csDesigning) && ReadyBoard() != nullptr && FConnection->Active() == acBoardPoint;
}

// Each connection must be in force and also permit moving. Any other state, such as acNone, leaves
// the caliper free to move.
bool TVCalibre::IsMoveAble(TCalibreAcive aCalibreAcive) const
{
  switch (aCalibreAcive) {
  case acCurveIndex:
    return IsCurveIndexActive() && FConnection->CurveIndex()->MoveAble();
  case acCurvePercent:
    return IsCurvePercentConnected() && FConnection->CurvePercent()->MoveAble();
  case acBoardPoint:
    return IsBoardPointConnected() && FConnection->BoardPoint()->MoveAble();
  default:
    return true;
  }
}

// For an index connection it is not enough to be active: the index must also hit an existing
// point.
bool TVCalibre::IsConnected() const
{
  if (!FConnection->IsActive(FConnection->Active()))
    return false;
  return IsCurveIndexTouch(-1) || IsCurvePercentConnected() || IsBoardPointConnected();
}

// A caliper on a curve index is placed together with its curve, so it ignores the board's scroll
// as long as that curve can paint.
bool TVCalibre::FollowsBoardScroll() { return FScroll && !(IsCurveIndexActive() && FCurve->CanPaint()); }

// --- settings

void TVCalibre::SetCurve(TVCurve* Value)
{
  // Leaving early for the same curve avoids removing and re-adding the caliper in the curve's own
  // list.
  if (FCurve == Value)
    return;
  if (FCurve != nullptr)
    FCurve->DeleteVCalibre(this);
  FCurve = Value;
  if (FCurve != nullptr) {
    Watch(FCurve);
    FCurve->AddVCalibre(this);
  }
}

// Only drops the pointer and does not call DeleteVCalibre, unlike SetCurve(nullptr), so the
// curve's list is left as it is.
void TVCalibre::DelCurve() { FCurve = nullptr; }

void TVCalibre::ChangeWidth(int32_t AWidth) { FCurvePen.SetWidth(AWidth); }

void TVCalibre::SetPictureTransparent(bool Value)
{
  FPictureTransparent = Value;
  Invalidate();
}

void TVCalibre::SetPictureTransparentColor(TColor Value)
{
  FPictureTransparentColor = Value;
  Invalidate();
}

void TVCalibre::SetCalibreState(TCalibreState Value)
{
  if (FCalibreState == Value)
    return;
  FCalibreState = Value;
  // The state decides which sides are stretched, so the caliper has to be placed again and not
  // just repainted.
  PaintChanges(this);
}

void TVCalibre::SetAfterPoint(uint8_t Value)
{
  // Values above 6 are stored as 6. The height label has its own digit count, which stays
  // unchanged.
  FAfterPoint = std::min<uint8_t>(Value, 6);
  WriteFriendsData();
}

void TVCalibre::SetColor(TColor Value)
{
  if (FColor == Value)
    return;
  FColor = Value;
  Invalidate();
}

void TVCalibre::SetHolder(TCustomPanel* Value)
{
  // Null is accepted and gives thickness 0. RePark then moves the caliper only if it already
  // counts as parked.
  FHolder = Value;
  Watch(FHolder);
  HolderSideThick = PanelSideThick(FHolder);
  RePark();
}

// Stores a clone, so the caller keeps ownership of the record passed in.
void TVCalibre::AddFriendsNames(const TFriendNames& Names) { FFriendsNames.push_back(Names.Clone()); }

// --- geometry

void TVCalibre::SetParent(TWinControl* AParent)
{
  TGraphicControl::SetParent(AParent);
  // A board reports each side separately; for other parents one thickness serves all four sides.
  if (const auto* B = dynamic_cast<const TVCustomBoard*>(AParent)) {
    FParentLSide = B->GetLSideThick();
    FParentTSide = B->GetTSideThick();
    FParentRSide = B->GetRSideThick();
    FParentBSide = B->GetBSideThick();
  } else {
    FParentLSide = FParentTSide = FParentRSide = FParentBSide = PanelSideThick(AParent);
  }
}

void TVCalibre::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight)
{
  // A pure move cannot alter the layout, so it goes straight to the base class and triggers no
  // placement.
  const bool Resized = AWidth != Width() || AHeight != Height();
  if (!Resized) {
    TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    return;
  }
  {
    // The layout for the new size first; its placing by the board point waits for the bounds.
    const TFlagScope Deferred(FInSetBounds, true);
    FConfiguration->Layout(AWidth, AHeight, FPicture.Width(), FPicture.Height());
    TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  }
  // At design time a resize by the user also becomes the size used for parking.
  if (ComponentState().Has(csDesigning) && !ComponentState().Has(csLoading))
    FHolderSize->SetPnt(AWidth, AHeight);
  Reposition(true);
}

void TVCalibre::Relayout() { FConfiguration->Layout(Width(), Height(), FPicture.Width(), FPicture.Height()); }

// Position itself calls SetBounds, which ends up here, so the flags break that loop. After a
// layout, a percentage connection keeps its place; only a board point is applied again.
void TVCalibre::Reposition(bool AfterLayout)
{
  if (FInSetBounds || FPositioning)
    return;
  if (AfterLayout && IsCurvePercentConnected())
    return;
  PositionByBoardPoint();
}

void TVCalibre::SetVisible(bool Value)
{
  const bool Becoming = Value && !Visible();
  // Placed while still hidden, so the caliper does not appear at an outdated spot first.
  if (Becoming)
    PositionByBoardPoint();
  TGraphicControl::SetVisible(Value);
  // Runs for showing and hiding alike, after the flag has changed, so that the curve point's
  // drawing follows the new visibility.
  if (IsCurveIndexTouch(-1))
    FCurve->PaintCalibreDataPens(this, CalibreCurveIndex(), CalibreCurveIndex());
  if (Becoming)
    Invalidate();
}

void TVCalibre::GetParentPosXY(int32_t& X, int32_t& Y) const
{
  const TPoint P = GetParentPos();
  X = P.X;
  Y = P.Y;
}

// The hot spot in the parent's client pixels: with a hot spot of (10, 10) and the control at (30,
// 40) the result is (40, 50).
TPoint TVCalibre::GetParentPos() const
{
  const TPoint C = CalibrePoint();
  return {C.X + Left(), C.Y + Top()};
}

// Puts the hot spot on the given point, one axis at a time; an axis that is not requested keeps
// its present position. With iOffXY 2, iX 100 and a hot spot at 10 the new left is 2 + 100 - 10 =
// 92.
void TVCalibre::Position(const TPointInfo& PointInfo, bool aDoLeft, bool aDoTop)
{
  // Held for the whole method, because the SetBounds calls below would otherwise come back through
  // Reposition and place the caliper again.
  const TFlagScope Guard(FPositioning, true);
  const int32_t X = AddClamped(PointInfo.iOffXY, PointInfo.iX);
  const int32_t Y = AddClamped(PointInfo.iOffXY, PointInfo.iY);
  const TPoint CP = CalibrePoint();
  const int32_t NewLeft = aDoLeft ? AddClamped(X, -static_cast<int64_t>(CP.X)) : Left();
  const int32_t NewTop = aDoTop ? AddClamped(Y, -static_cast<int64_t>(CP.Y)) : Top();
  bool HotX = false;
  bool HotY = false;
  // The stretched states take position and length of one side from the board and move only along
  // the other. For scRange the band is centred on iRollBase: offset 2, base 80 and range 30 give
  // top 2 + 80 - 15 = 67 and height 30.
  switch (FCalibreState) {
  case scHeight:
    SetBounds(NewLeft, PointInfo.iSideThick, Width(), PointInfo.iH);
    HotY = aDoTop && IsConnected();
    break;
  case scWidth:
    SetBounds(PointInfo.iSideThick, NewTop, PointInfo.iW, Height());
    HotX = aDoLeft && IsConnected();
    break;
  case scRange:
    SetBounds(NewLeft,
              AddClamped(PointInfo.iOffXY, PointInfo.iRollBase, -static_cast<int64_t>(PointInfo.iRollRange / 2)),
              Width(), PointInfo.iRollRange);
    HotY = aDoTop && IsConnected();
    break;
  default:
    SetBounds(NewLeft, NewTop, Width(), Height());
    break;
  }
  // A stretched caliper keeps its hot spot on the point itself, in its own client pixels.
  TIntPoint& Hot = *FConfiguration->CalibrePoint();
  // Must follow SetBounds, since a resize redoes the layout and Left() has to be the new value.
  // With X at 102 and the left edge at 2, the hot spot becomes 100. An unconnected caliper keeps
  // the hot spot of its layout.
  if (HotX)
    Hot.SetPnt(AddClamped(X, -static_cast<int64_t>(Left())), Hot.Y());
  if (HotY)
    Hot.SetPnt(Hot.X(), AddClamped(Y, -static_cast<int64_t>(Top())));
}

void TVCalibre::PositionPaint(const TPointInfo& PointInfo)
{
  Position(PointInfo, true, true);
  Invalidate();
}

void TVCalibre::PlaceFree(TPoint Pnt)
{
  TWinControl* P = Parent();
  if (P == nullptr)
    return;
  // In a client width of 200 with sides of 2, X is held within 2 to 197. The inner max keeps the
  // upper bound from falling below the lower one in a tiny parent, which std::clamp does not
  // allow.
  Pnt.X = std::clamp(Pnt.X, FParentLSide, std::max(FParentLSide, P->ClientWidth() - FParentRSide - 1));
  Pnt.Y = std::clamp(Pnt.Y, FParentTSide, std::max(FParentTSide, P->ClientHeight() - FParentBSide - 1));
  // On a board the point goes through Position, so stretched states get their full length;
  // elsewhere the control is simply moved.
  if (TVBoard* B = ParentBoard()) {
    Position(B->GetBoardPointInfo(Pnt), true, true);
    return;
  }
  const TPoint CP = CalibrePoint();
  SetBounds(Pnt.X - CP.X, Pnt.Y - CP.Y, Width(), Height());
}

// --- connections

void TVCalibre::ConnectionActiveChanged()
{
  // PassToHolder sets acNone itself, so the two flags keep that change from starting a second
  // parking.
  if (FConnection->Active() == acNone && !FParking && !FOnHolder)
    PassToHolder();
}

void TVCalibre::IndexChanged()
{
  if (FCurve != nullptr)
    FCurve->ExchangeVCalibre(this);
  const int32_t I = CalibreCurveIndex();
  // Index 0 parks the caliper and a positive index fetches it back. LeaveHolder has to come before
  // the touch test below, because it restores the connection kind which that test checks.
  if (I == 0 && !FOnHolder && IsCurveIndexActive())
    PassToHolder();
  else if (I > 0 && FOnHolder)
    LeaveHolder();
  // The curve counts points from 0, so index 3 asks for point 2.
  if (IsCurveIndexTouch(-1) && !FPositioning)
    PositionPaint(ReadyBoard()->GoGetCurrPointInfo(FCurve, I - 1));
  if (OnIndexChanges)
    OnIndexChanges(this);
}

void TVCalibre::PercentChanged()
{
  PaintChanges(this);
  if (OnPercentChanges)
    OnPercentChanges(this);
}

void TVCalibre::PointChanged()
{
  PaintChanges(this);
  if (OnPointChanges)
    OnPointChanges(this);
}

// Returns true whenever the percentage connection is in charge, even if no axis can be used, so
// that PaintChanges does not fall back to the board point.
bool TVCalibre::PositionByPercent()
{
  if (!IsCurvePercentConnected() || FPositioning)
    return false;
  const TCalibreExtPoint& P = *FConnection->CurvePercent();
  const long double MinX = FCurve->GetMinX();
  const long double MaxX = FCurve->GetMaxX();
  const long double MinY = FCurve->GetMinY();
  const long double MaxY = FCurve->GetMaxY();
  // An axis counts only if it is active and the curve has a range for it; otherwise the sentinels
  // would enter the calculation as real limits.
  const bool UseX = P.X()->Active() && MaxX != EmptyMax && MinX != EmptyMin;
  const bool UseY = P.Y()->Active() && MaxY != EmptyMax && MinY != EmptyMin;
  if (!UseX && !UseY)
    return true;
  // Linear interpolation between the limits: 25 percent of a range from 10 to 50 gives 10 + 25 *
  // 40 / 100 = 20. The 0 of an unused axis has no effect, as Position is told to leave that axis
  // alone.
  const long double X = UseX ? MinX + P.X()->Current() * (MaxX - MinX) / 100 : 0;
  const long double Y = UseY ? MinY + P.Y()->Current() * (MaxY - MinY) / 100 : 0;
  Position(ReadyBoard()->PointInfoXY(X, Y), UseX, UseY);
  return true;
}

// Takes the stored values as real board coordinates, not pixels. With both axes inactive nothing
// moves.
void TVCalibre::PositionByBoardPoint()
{
  if (!IsBoardPointConnected() || FPositioning)
    return;
  const TCalibreExtPoint& P = *FConnection->BoardPoint();
  if (!P.X()->Active() && !P.Y()->Active())
    return;
  Position(ReadyBoard()->PointInfoXY(P.X()->Current(), P.Y()->Current()), P.X()->Active(), P.Y()->Active());
}

void TVCalibre::PaintChanges(TObject* Sender)
{
  (void)Sender;
  if (!PositionByPercent())
    PositionByBoardPoint();
  Invalidate();
}

void TVCalibre::PaintInChanges(TObject* Sender)
{
  (void)Sender;
  Invalidate();
}

void TVCalibre::PaintNotCurved(TObject* Sender)
{
  // A caliper on a curve point is left out here; the others are placed again and have their
  // measurements rewritten.
  if (IsCurveIndexTouch(-1))
    return;
  PaintChanges(Sender);
  if (ParentBoard() != nullptr)
    WriteFriendsData();
}

// --- parking

bool TVCalibre::HolderPointOnBoard() const
{
  // Both coordinates must be positive, so (0, 15) does not count as a parking place.
  return FHolderPoint->X() > 0 && FHolderPoint->Y() > 0 && ParentBoard() != nullptr;
}

// Notifies the curve directly when the value has changed, rather than through IndexChanged, which
// could start parking or placing again.
void TVCalibre::SetIndexQuietly(int32_t Index)
{
  if (FConnection->CurveIndex()->SetFCurrent(Index) && FCurve != nullptr)
    FCurve->ExchangeVCalibre(this);
}

void TVCalibre::PassToHolder()
{
  // Parking needs a destination: a holder, or a valid parking point on the board. Without one the
  // caliper stays where it is.
  if (FParking || (FHolder == nullptr && !HolderPointOnBoard()))
    return;
  const TFlagScope Guard(FParking, true);
  if (OnBeforePassToHolder)
    OnBeforePassToHolder(this);
  // Has to run before the index is cleared, while the old index is still known; the 0 tells the
  // curve that no point is held any more.
  if (IsCurveIndexTouch(-1))
    FCurve->PaintCalibreDataPens(this, CalibreCurveIndex(), 0);
  const TCalibreAcive Active = FConnection->Active();
  // If the switch to acNone caused the parking, the active kind is already lost and the remembered
  // one is used. A caliper that is already parked keeps its earlier saved kind, or acNone would
  // overwrite it.
  if (!FOnHolder)
    HolderSaveConnectionActive = Active != acNone ? Active : LastConnectionActive;
  if (FHolder != nullptr) {
    // Hidden while it moves onto the holder.
    TControl::SetVisible(false);
    SetIndexQuietly(0);
    FConnection->SetActive(acNone);
    // The caliper's coordinates are relative to its parent, so the parent changes before the
    // holder bounds are set.
    if (Parent() != FHolder)
      SetParent(FHolder);
    SetToHolderBounds();
    TControl::SetVisible(true);
  } else {
    SetIndexQuietly(0);
    SetToHolderBounds();
  }
  FOnHolder = true;
  // Without a holder this is where the connection is switched off. FParking and FOnHolder are both
  // set by now, so the handler does not park again.
  FConnection->SetActive(acNone);
  Invalidate();
  if (OnAfterPassToHolder)
    OnAfterPassToHolder(this);
}

void TVCalibre::SetToHolderBounds()
{
  int32_t W = Width();
  int32_t H = Height();
  // Only the side that the state stretches is reset, since it may still have the board's length. A
  // holder size with a zero or negative side leaves the current size alone.
  if (FHolderSize->X() > 0 && FHolderSize->Y() > 0) {
    if (FCalibreState == scHeight || FCalibreState == scRange)
      H = FHolderSize->Y();
    else if (FCalibreState == scWidth)
      W = FHolderSize->X();
  }
  SetBounds(FHolderPoint->X(), FHolderPoint->Y(), W, H);
}

void TVCalibre::RePark()
{
  if (FParking)
    return;
  // Moves the caliper only if it lies on the holder, or is unconnected and has a parking point on
  // the board; a connected one on the board is not disturbed.
  if ((FHolder != nullptr && Parent() == FHolder) || (!IsConnected() && HolderPointOnBoard()))
    SetToHolderBounds();
}

// Does nothing unless the caliper is parked, so the saved connection is not restored over one
// chosen since.
void TVCalibre::LeaveHolder()
{
  if (!FOnHolder)
    return;
  FOnHolder = false;
  // Quietly: whoever leaves the holder places the caliper next.
  LastConnectionActive = FConnection->Active();
  FConnection->SetFActive(HolderSaveConnectionActive);
}

// --- measurements

void TVCalibre::SetLabelCaption(TLabel* CustomLabel, double R, int32_t DigitsAfterDecimalPoint)
{
  if (CustomLabel == nullptr)
    return;
  if (R > ClearingLimit) {
    CustomLabel->SetCaption("");
    return;
  }
  // Three digits give the format "#####0.0##": the first decimal always shows and the rest only
  // when needed, so 2.5 reads "2.5" and 2.1234 reads "2.123". Zero digits leave whole numbers.
  std::string Fmt = "#####0";
  if (DigitsAfterDecimalPoint > 0)
    Fmt += ".0" + std::string(static_cast<size_t>(DigitsAfterDecimalPoint - 1), '#');
  CustomLabel->SetCaption(FormatFloat(Fmt, R));
}

void TVCalibre::WriteFriendsData()
{
  if (Parent() == nullptr || FFriendList.empty())
    return;
  TVBoard* Board = ParentBoard();
  for (const auto& F : FFriendList) {
    TVCalibre* Other = F->VCalibre;
    if (Other == nullptr)
      continue;
    // Pixel positions under different parents cannot be compared, and without a board there is no
    // scale to convert them, so all four labels are cleared.
    if (Board == nullptr || Other->Parent() != Parent()) {
      for (TLabel* L : {F->Distance, F->DyDx, F->Height, F->Width})
        SetLabelCaption(L, NoMeasurement, 0);
      continue;
    }
    double X1 = 0;
    double Y1 = 0;
    double X2 = 0;
    double Y2 = 0;
    // When both calipers touch the same curve, the stored data values are used, which avoids the
    // rounding of pixel positions.
    if (FCurve != nullptr && Other->FCurve == FCurve && IsCurveIndexTouch(-1) && Other->IsCurveIndexTouch(-1)) {
      const int32_t I1 = CalibreCurveIndex() - 1;
      const int32_t I2 = Other->CalibreCurveIndex() - 1;
      X1 = static_cast<double>(FCurve->XValue(I1));
      Y1 = static_cast<double>(FCurve->YValue(I1));
      X2 = static_cast<double>(FCurve->XValue(I2));
      Y2 = static_cast<double>(FCurve->YValue(I2));
    } else {
      // Otherwise both hot spots are converted from board pixels to real coordinates, using the
      // scale of the common parent.
      const TPoint P1 = GetParentPos();
      const TPoint P2 = Other->GetParentPos();
      X1 = static_cast<double>(Board->PosToRealX(P1.X));
      Y1 = static_cast<double>(Board->PosToRealY(P1.Y));
      X2 = static_cast<double>(Board->PosToRealX(P2.X));
      Y2 = static_cast<double>(Board->PosToRealY(P2.Y));
    }
    double Distance = std::sqrt((X2 - X1) * (X2 - X1) + (Y2 - Y1) * (Y2 - Y1));
    // Points (1, 2) and (4, 6) give distance 5, slope 4/3, height 4 and width 3. A practically
    // vertical line has no usable slope, so the clearing value replaces a division by nearly zero.
    double DyDx = std::fabs(X2 - X1) < 1e-9 ? NoMeasurement : (Y2 - Y1) / (X2 - X1);
    double Height = std::fabs(Y2 - Y1);
    double Width = std::fabs(X2 - X1);
    // The handlers run once for each friend measured, before its labels are written. OnDyDx can
    // receive NoMeasurement as its value.
    if (OnDistance)
      OnDistance(this, Distance);
    if (OnDyDx)
      OnDyDx(this, DyDx);
    if (OnHeight)
      OnHeight(this, Height);
    if (OnWidth)
      OnWidth(this, Width);
    if (BeforeWriteDataToFriends)
      BeforeWriteDataToFriends(this, X1, Y1, X2, Y2, Distance, DyDx, Width, Height);
    SetLabelCaption(F->Distance, Distance, FAfterPoint);
    SetLabelCaption(F->DyDx, DyDx, FAfterPoint);
    SetLabelCaption(F->Height, Height, FHeightAfterPoint);
    SetLabelCaption(F->Width, Width, FAfterPoint);
  }
}

// --- loading, streaming and copies

void TVCalibre::Loaded()
{
  TGraphicControl::Loaded();
  // Friends and their labels are looked up by name in the owner, so this waits until loading is
  // done and they can exist.
  BindFriends();
  Relayout();
  // A free caliper is placed again at its own hot spot, which pulls it inside the board's borders
  // if it was stored outside.
  if (!IsConnected() && ParentBoard() != nullptr)
    PlaceFree(GetParentPos());
  LastConnectionActive = FConnection->Active();
}

void TVCalibre::BindFriends()
{
  // Starts from an empty list, so a repeated call does not produce duplicate entries.
  FFriendList.clear();
  if (Owner() == nullptr)
    return;
  for (int32_t I = 0; I < Owner()->ComponentCount(); ++I) {
    auto* Friend = dynamic_cast<TVCalibre*>(Owner()->Components(I));
    if (Friend == nullptr || FFriends.IndexOf(Friend->Name()) < 0)
      continue;
    const auto Names = std::find_if(FFriendsNames.begin(), FFriendsNames.end(),
                                    [&](const auto& N) { return SameText(N->VCalibreName, Friend->Name()); });
    // A caliper listed as a friend must have a name record; if it has none, the exception ends the
    // binding.
    if (Names == FFriendsNames.end())
      throw EVCalibreException(VCalibreLoadedFailText);
    auto F = std::make_unique<TFriend>();
    F->VCalibre = Friend;
    const auto LabelNamed = [this](const std::string& Name) {
      return Name.empty() ? nullptr : dynamic_cast<TLabel*>(Owner()->FindComponent(Name));
    };
    F->Distance = LabelNamed((*Names)->DistanceName);
    F->DyDx = LabelNamed((*Names)->DyDxName);
    F->Width = LabelNamed((*Names)->WidthName);
    F->Height = LabelNamed((*Names)->HeightName);
    for (TComponent* C : std::initializer_list<TComponent*>{F->VCalibre, F->Distance, F->DyDx, F->Width, F->Height})
      Watch(C);
    FFriendList.push_back(std::move(F));
  }
  // Drops names that match no caliper in the owner. Going backwards keeps the indexes still to be
  // visited valid after a deletion.
  for (int32_t I = FFriends.Count() - 1; I >= 0; --I)
    if (dynamic_cast<TVCalibre*>(Owner()->FindComponent(FFriends[I])) == nullptr)
      FFriends.Delete(I);
}

namespace {
// Value tags of the streamed friend records.
constexpr uint8_t TagNull = 0x00;
constexpr uint8_t TagList = 0x01;
constexpr uint8_t TagString = 0x06;
// Accepted when reading only; WriteText produces just the other two string tags.
constexpr uint8_t TagLString = 0x0C;
constexpr uint8_t TagUtf8String = 0x14;

void WriteText(TStream& S, const std::string& Text)
{
  // Up to 255 plain ASCII bytes get a one-byte length. Longer text, or text with any byte from
  // 0x80 up, gets a four-byte length counted in bytes, not characters.
  const bool Short = Text.size() < 256 &&
                     std::all_of(Text.begin(), Text.end(), [](char C) { return static_cast<unsigned char>(C) < 0x80; });
  if (Short) {
    S.WriteU8(TagString);
    S.WriteU8(static_cast<uint8_t>(Text.size()));
  } else {
    S.WriteU8(TagUtf8String);
    S.WriteI32(static_cast<int32_t>(Text.size()));
  }
  S.WriteBuffer(Text.data(), static_cast<int64_t>(Text.size()));
}

[[noreturn]] void Damaged() { throw EVCalibreException(VCalibreLoadedFailText); }

uint8_t ReadTag(TStream& S)
{
  // Turns a premature end of the stream into the load exception; ReadText uses it for the one-byte
  // length as well.
  if (S.Position() >= S.Size())
    Damaged();
  return S.ReadU8();
}

std::string ReadText(TStream& S)
{
  const uint8_t Tag = ReadTag(S);
  int64_t Length = 0;
  if (Tag == TagString) {
    Length = ReadTag(S);
  } else if (Tag == TagLString || Tag == TagUtf8String) {
    if (S.Size() - S.Position() < 4)
      Damaged();
    Length = S.ReadI32();
  } else {
    Damaged();
  }
  // Checked before the string is allocated, so a damaged length can neither request a huge buffer
  // nor read past the end.
  if (Length < 0 || Length > S.Size() - S.Position())
    Damaged();
  std::string Text(static_cast<size_t>(Length), '\0');
  S.ReadBuffer(Text.data(), Length);
  return Text;
}
} // namespace

void TVCalibre::WriteFriendsNames(TStream& Stream) const
{
  Stream.WriteU8(TagList);
  // Resolved friends take precedence. If there are none, the names held so far are written back,
  // so unresolved records are not lost on saving.
  if (!FFriendList.empty()) {
    for (const auto& F : FFriendList) {
      WriteText(Stream, NameOf(F->VCalibre));
      WriteText(Stream, NameOf(F->Distance));
      WriteText(Stream, NameOf(F->DyDx));
      WriteText(Stream, NameOf(F->Width));
      WriteText(Stream, NameOf(F->Height));
    }
  } else {
    for (const auto& N : FFriendsNames)
      for (const std::string* Text : {&N->VCalibreName, &N->DistanceName, &N->DyDxName, &N->WidthName, &N->HeightName})
        WriteText(Stream, *Text);
  }
  // Ends the list. It cannot be mistaken for a record, because each record starts with a non-zero
  // string tag.
  Stream.WriteU8(TagNull);
}

void TVCalibre::ReadFriendsNames(TStream& Stream)
{
  FFriendsNames.clear();
  if (ReadTag(Stream) != TagList)
    Damaged();
  for (;;) {
    // The tag is read only to look for the end of the list; for a record the position is set back,
    // because ReadText needs that tag again.
    const int64_t At = Stream.Position();
    if (ReadTag(Stream) == TagNull)
      return;
    Stream.SetPosition(At);
    std::string Texts[5];
    // Five texts in the writer's order: caliper, distance, slope, width, height. Both sides must
    // change together.
    for (std::string& T : Texts)
      T = ReadText(Stream);
    FFriendsNames.push_back(std::make_unique<TFriendNames>(Texts[0], Texts[1], Texts[2], Texts[3], Texts[4]));
  }
}

void TVCalibre::CopyPublishedState(TComponent& Dest) const
{
  auto* D = dynamic_cast<TVCalibre*>(&Dest);
  if (D == nullptr)
    return;
  CopyControlGeometry(*D, *this);
  TCalibreConnection& To = *D->FConnection;
  const TCalibreConnection& From = *FConnection;
  To.SetFActive(From.Active());
  CopyIntLimit(*To.CurveIndex(), *From.CurveIndex());
  To.CurveIndex()->SetMoveAble(From.CurveIndex()->MoveAble());
  CopyExtPoint(*To.CurvePercent(), *From.CurvePercent());
  CopyExtPoint(*To.BoardPoint(), *From.BoardPoint());
  D->FConfiguration->Assign(FConfiguration.get());
  D->FPicture.Assign(&FPicture);
  D->FPictureTransparent = FPictureTransparent;
  D->FPictureTransparentColor = FPictureTransparentColor;
  D->FCalibreState = FCalibreState;
  D->FAfterPoint = FAfterPoint;
  D->FHeightAfterPoint = FHeightAfterPoint;
  D->FScroll = FScroll;
  D->FCurvePen.Assign(&FCurvePen);
  D->FFriends.Assign(FFriends);
  D->FFriendsNames.clear();
  // Friends are passed on as names rather than pointers, so the copy can bind to components of its
  // own owner.
  if (!FFriendList.empty()) {
    for (const auto& F : FFriendList)
      D->FFriendsNames.push_back(std::make_unique<TFriendNames>(NameOf(F->VCalibre), NameOf(F->Distance),
                                                                NameOf(F->DyDx), NameOf(F->Width), NameOf(F->Height)));
  } else {
    for (const auto& N : FFriendsNames)
      D->FFriendsNames.push_back(N->Clone());
  }
  D->OnDistance = OnDistance;
  D->OnDyDx = OnDyDx;
  D->OnHeight = OnHeight;
  D->OnWidth = OnWidth;
  D->BeforeWriteDataToFriends = BeforeWriteDataToFriends;
  D->OnAfterMouseMove = OnAfterMouseMove;
  D->OnAfterMouseUp = OnAfterMouseUp;
  D->OnAfterMouseDown = OnAfterMouseDown;
  D->OnBeginMouseUp = OnBeginMouseUp;
  D->OnBeforePassToHolder = OnBeforePassToHolder;
  D->OnAfterPassToHolder = OnAfterPassToHolder;
  D->OnPercentChanges = OnPercentChanges;
  D->OnIndexChanges = OnIndexChanges;
  D->OnPointChanges = OnPointChanges;
  D->OnDblClick = OnDblClick;
  D->FHolderPoint->SetPnt(FHolderPoint->X(), FHolderPoint->Y());
  // The size is unlocked for the write and then takes over the source's setting, so a locked
  // source still passes on its values.
  D->FHolderSize->SetChangeAble(true);
  D->FHolderSize->SetPnt(FHolderSize->X(), FHolderSize->Y());
  D->FHolderSize->SetChangeAble(FHolderSize->ChangeAble());
  // Goes through the setter, which also registers for removal notices; assigning the field alone
  // could leave a dangling pointer.
  D->SetHolder(FHolder);
  D->FDoOnDblClick = FDoOnDblClick;
  D->FColor = FColor;
  // The setter also enters the copy in the curve's list, which a plain assignment would miss.
  D->SetCurve(FCurve);
  D->Relayout();
}

TVCalibre* TVCalibre::CreateCopy(TComponent* AOwner, TComponent* aParent, TVCurve* aVCurve)
{
  auto* Copy = dynamic_cast<TVCalibre*>(CreateCopyOfSingleComponent(this, AOwner, As<TWinControl>(aParent), Visible()));
  // A given curve replaces the one taken over from the source; null keeps the source's curve.
  if (Copy != nullptr && aVCurve != nullptr)
    Copy->SetCurve(aVCurve);
  return Copy;
}

void TVCalibre::CopyFree(TCCOptions aCCOptions)
{
  (void)aCCOptions;
  // The object destroys itself here, so neither this method nor its caller may use it afterwards.
  TObjectDeleter()(this);
}
