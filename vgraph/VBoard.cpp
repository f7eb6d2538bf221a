// TVCustomBoard: construction, loading and destruction, the settings change handlers, published properties, the
// curve list, paint locks and repaint requests.
#include "VBoard.h"
#include "VScopes.h"

#include "VBoardGeometry.h"
#include "controls/Timer.h"

#include "classes/ClassRegistry.h"
#include "controls/PostedRelease.h"
#include "rtl/Math.h"

#include <algorithm>

namespace {
// Ties a board's settings, its curve list and its repaint requests together. The constructor hangs
// handlers on the settings tree: "changing" handlers can refuse a new value, and "changed"
// handlers recompute pixel units where needed and ask for a repaint. Those requests end in
// RepaintBoard, which paints at once or merely invalidates, depending on the lock count,
// visibility and the ready flag. Curves are listed by name and address without being owned, so a
// curve's departure must reach the list before the list is walked again. Lock counts are kept on
// both the board and its graph panel, and locking works once the board is ready and attached to a
// panel.
bool Differs(long double A, long double B) { return !SameValue(static_cast<double>(A), static_cast<double>(B)); }

bool IsNumberText(const std::string& S)
{
  long double V = 0;
  return TryTextToFloat(S, V);
}

// The cast is unchecked, so the list must hold nothing but components; GetVCurve does the checked
// step to TVCurve on top of it.
TComponent* CurveObject(const TStringList& L, int32_t I) { return static_cast<TComponent*>(L.Objects(I)); }

// Registration runs during static initialisation. The comma expression yields true, which gives
// the call a variable to initialise although nothing reads it.
[[maybe_unused]] const bool BoardClassesRegistered =
    (RegisterClasses({TVCustomBoard::ClassInfo(), TVCustomGraph::ClassInfo()}), true);
} // namespace

// --- construction

TVCustomBoard::TVCustomBoard(TComponent* AOwner)
    : TScrollingPanel(AOwner), FGB(std::make_unique<TGraphBoard>(this)), FOutOffScrBitmap(std::make_unique<TBitmap>()),
      FInOffScrBitmap(std::make_unique<TBitmap>()), FClipOffScrBitmap(std::make_unique<TBitmap>()),
      FTimeBetweenClicks(TComponent::Create<TTimer>())
{
  InstallSettingsHandlers();
  Mergin = std::make_unique<TMergin>(this);
  SetColor(clWhite);
  // The qualified calls bypass the board's own bevel setters, which would run RelayoutSides on a
  // half-built board; CalcSideThick below does the measuring once.
  TCustomPanel::SetBevelInner(bvNone);
  TCustomPanel::SetBevelOuter(bvNone);
  // Sets the control's alignment directly, because the board's own SetAlign would also overwrite
  // FArrange, which starts as arMergin.
  TControl::SetAlign(alNone);
  SetParentBackground(false);
  SetCaption("");
  // Nothing starts it: a press goes to DoMouseDown at once.
  FTimeBetweenClicks->SetEnabled(false);
  FTimeBetweenClicks->SetInterval(200);
  // The handler switches the timer off before it acts, so one start gives one call to DoMouseDown
  // with the stored message.
  FTimeBetweenClicks->OnTimer = [this](TObject*) {
    FTimeBetweenClicks->SetEnabled(false);
    DoMouseDown(FMouseDownMsg);
  };
  FDrwInBoardCanvas = &Canvas();
  // A null device means the screen, so the pixel scale has a value before any canvas handle is
  // needed.
  SetPxlPerSm(nullptr, 1.0L, 1.0L);
  CalcSideThick();
  FLastLeft = Left();
  FLastTop = Top();
}

TVCustomBoard::~TVCustomBoard()
{
  // Cleared first, so that CanPaint, FindCurve and the lock methods refuse work while the curves
  // are being told to let go of the board.
  FReady = false;
  FDrwInBoardCanvas = nullptr;
  FDrwOutBoardCanvas = nullptr;
  // Must run before the list is cleared, since it walks the list to reach the curves.
  DeleteBoardFromCurves();
  FCurves.Clear();
  OnAfterPaint = nullptr;
  if (TVCustomGraph* G = VCustomGraph) {
    // The board's reference is dropped before the panel is called, so code that comes back to the
    // board from there finds no panel.
    VCustomGraph = nullptr;
    // The graph frees itself after the current event, unless it (or its owner) is going anyway.
    const bool OwnerGoing = G->Owner() != nullptr && G->Owner()->ComponentState().Has(csDestroying);
    if (G->FCanDestroyMe && !OwnerGoing && !G->ComponentState().Has(csDestroying)) {
      G->BoardDetached();
      PostRelease(G);
    } else {
      G->BoardDetached();
    }
  }
}

// One loop pass serves each axis. The handlers capture XAxis by value and look the settings up
// again through FGB when they run; the local references are not captured. A changing handler
// returns false to keep the old value.
void TVCustomBoard::InstallSettingsHandlers()
{
  TStructure& S = *FGB->Structure();
  for (const bool XAxis : {true, false}) {
    TStructureXY& A = XAxis ? *S.X() : *S.Y();
    TOneDivision& D = *A.OneDivision();
    // Refuses an unchanged or non-positive size, then tests the new size with the current zoom and
    // minor subdivisions. The zoom and subdivision handlers below test the same three values, with
    // their own new one in place.
    D.OnmmScreenChanging = [this, XAxis](TObject* Sender, double& Value) {
      const auto* Div = static_cast<TOneDivision*>(Sender);
      if (!Differs(Value, Div->mmScreen()) || Value <= 0)
        return false;
      TZoomXY& Z = XAxis ? *FGB->Zoom()->X() : *FGB->Zoom()->Y();
      const int32_t Sub = (XAxis ? FGB->Grid()->X() : FGB->Grid()->Y())->Minor()->SubDivisions();
      return XAxis ? ValidUnitX(Z.mmScreen(), Value, Sub) : ValidUnitY(Z.mmScreen(), Value, Sub);
    };
    // A factor below 0.2 is refused, so 0.1 leaves the old one in force while 0.5 passes if it
    // differs from it.
    D.OnFuctorChanging = [this, XAxis](TObject* Sender, long double Value) {
      const auto* Div = static_cast<TOneDivision*>(Sender);
      if (!Differs(Value, Div->Fuctor()) || Value < 0.2L)
        return false;
      // The setting still holds the old factor at this point, so the new one is passed in by hand
      // for the axis being changed, while the other axis supplies its stored factor.
      const long double FX = XAxis ? Value : FuctorX();
      const long double FY = XAxis ? FuctorY() : Value;
      // Before the first paint the screen scale is used instead of the canvas handle. SetPxlPerSm
      // takes the Y factor before the X factor.
      SetPxlPerSm(FPaintFirstTime ? nullptr : Canvas().Handle(), FY, FX);
      return true;
    };
    D.OnFuctorChanged = [this](TObject*) {
      // Pixel units come first because alignment and painting work from them; the repaint comes
      // last, to show the result of both.
      CalcDivisionPixels();
      DoAlignCurves(FAlignCurves);
      RepaintAll();
    };
    D.OnChanged = [this](TObject*) {
      CalcDivisionPixels();
      RepaintAll();
    };
    TAxisReference& R = *A.AxisReference();
    R.OnChanged = [this](TObject*) { RepaintAll(); };
    R.OnLocateChanged = [this, XAxis](TObject*) { XAxis ? XLocateChanged() : YLocateChanged(); };
    R.OnPercentChanged = [this, XAxis](TObject*) { XAxis ? XPercentChanged() : YPercentChanged(); };

    TZoomXY& Z = XAxis ? *FGB->Zoom()->X() : *FGB->Zoom()->Y();
    Z.OnmmScreenChanging = [this, XAxis](TObject* Sender, long double& Value) {
      const auto* Zoom = static_cast<TZoomXY*>(Sender);
      if (!Differs(Value, Zoom->mmScreen()) || Value <= 0)
        return false;
      // While curves are aligned along this axis the zoom size cannot be set by hand.
      if (FAlignCurves.Has(XAxis ? acHorizontal : acVertical))
        return false;
      TStructureXY& Axis = XAxis ? *FGB->Structure()->X() : *FGB->Structure()->Y();
      const int32_t Sub = (XAxis ? FGB->Grid()->X() : FGB->Grid()->Y())->Minor()->SubDivisions();
      const double Mm = Axis.OneDivision()->mmScreen();
      return XAxis ? ValidUnitX(Value, Mm, Sub) : ValidUnitY(Value, Mm, Sub);
    };
    Z.OnRealityChanging = [](TObject* Sender, long double& Value) {
      const auto* Zoom = static_cast<TZoomXY*>(Sender);
      return Differs(Value, Zoom->Reality()) && Value > 0;
    };
    Z.OnChanged = [this](TObject*) {
      // With an active reference point the board is centred on it first; the pixel units, curve
      // alignment and repaint then follow from that position.
      if (FGB->Zoom()->RP()->Active())
        Centralize(FGB->Zoom()->RP()->Pnt());
      CalcDivisionPixels();
      DoAlignCurves(FAlignCurves);
      RepaintAll();
    };

    TGridXY& G = XAxis ? *FGB->Grid()->X() : *FGB->Grid()->Y();
    G.Minor()->SubDivisionsChanging = [this, XAxis](TObject* Sender, uint8_t& Value) {
      const auto* Minor = static_cast<TGridMinor*>(Sender);
      if (Value == Minor->SubDivisions())
        return false;
      TZoomXY& Zm = XAxis ? *FGB->Zoom()->X() : *FGB->Zoom()->Y();
      TStructureXY& Axis = XAxis ? *FGB->Structure()->X() : *FGB->Structure()->Y();
      const double Mm = Axis.OneDivision()->mmScreen();
      return XAxis ? ValidUnitX(Zm.mmScreen(), Mm, Value) : ValidUnitY(Zm.mmScreen(), Mm, Value);
    };
    G.Minor()->OnChanged = [this](TObject*) {
      CalcDivisionPixels();
      RepaintInBoard();
    };
    G.Major()->OnChanged = [this](TObject*) { RepaintInBoard(); };
    // Besides asking for a repaint, this raises FStructureChanged, which also lets RepaintBoard
    // refresh the vertical scroll range when no resize is running.
    G.Minor()->Pen()->OnChange = [this](TObject*) {
      FStructureChanged = true;
      RepaintInBoard();
    };
    if (XAxis)
      G.Major()->Pen()->OnChange = [this](TObject*) {
        FStructureChanged = true;
        RepaintInBoard();
      };
    else
      G.Major()->Pen()->OnChange = [this](TObject*) { RepaintInBoard(); };
  }
  FGB->Axis()->OnChanged = [this](TObject*) { RepaintInBoard(); };
  FGB->Axis()->Pen()->OnChange = [this](TObject*) {
    FStructureChanged = true;
    RepaintInBoard();
  };
  FGB->OnChanged = [this](TObject*) { RepaintInBoard(); };
  // The cast gives both pointers the same type, which the braced list needs, so major and minor
  // notches can share one set of handlers.
  for (TNotchesMajor* N : {FGB->Notches()->Major(), static_cast<TNotchesMajor*>(FGB->Notches()->Minor())}) {
    N->OnChanged = [this](TObject*) {
      CalcDivisionPixels();
      RepaintAll();
    };
    N->Pen()->OnChange = [this](TObject*) { RepaintAll(); };
  }
  FGB->Scale()->OnChanged = [this](TObject*) { RepaintAll(); };
  FGB->Scale()->Font()->OnChange = [this](TObject*) { RepaintAll(); };
}

// A zoom of 0 is taken as 1 before the unit is worked out, so a size of 10 with zoom 0 is tested
// as GetZoommScreen(10, 1).
bool TVCustomBoard::ValidUnitX(long double ZoommScreen, double mmScreen, int32_t SubDivisions) const
{
  return ValidAxisUnit(FPxlPerSmX, TGraphBoard::GetZoommScreen(mmScreen, ZoommScreen == 0 ? 1 : ZoommScreen),
                       SubDivisions);
}

bool TVCustomBoard::ValidUnitY(long double ZoommScreen, double mmScreen, int32_t SubDivisions) const
{
  return ValidAxisUnit(FPxlPerSmY, TGraphBoard::GetZoommScreen(mmScreen, ZoommScreen == 0 ? 1 : ZoommScreen),
                       SubDivisions);
}

void TVCustomBoard::Loaded()
{
  TScrollingPanel::Loaded();
  SetCaption("");
  if (FOverFlowSign.empty())
    FOverFlowSign = '+';
  try {
    // Binds the loaded names to components of the owner, dropping names that have no match. It
    // runs backwards because Delete shifts the later entries down: deleting entry 1 of 3 moves
    // entry 2 to place 1, and that one is already done. Without an owner no name resolves and the
    // list ends up empty.
    for (int32_t I = FCurves.Count() - 1; I >= 0; --I) {
      TComponent* C = Owner() != nullptr ? Owner()->FindComponent(FCurves.Strings(I)) : nullptr;
      if (C == nullptr) {
        FCurves.Delete(I);
        continue;
      }
      FCurves.SetObjects(I, C);
      FreeNotification(C);
    }
    // Waits until the whole list is bound, because it calls the curve objects and not their names.
    AddBoardToCurves();
  } catch (const Exception&) {
    throw EVBoardException(VBoardLoadedFailText);
  }
}

void TVCustomBoard::Notification(TComponent* AComponent, TOperation Operation)
{
  TScrollingPanel::Notification(AComponent, Operation);
  // Any listed component that goes leaves the list; it is not called, as it may be half destroyed.
  const int32_t I = Operation == opRemove && AComponent != nullptr ? CurveIndex(AComponent) : -1;
  if (I < 0)
    return;
  // The entry must go before AnyCurveAddingPoints runs, since that casts and calls the objects
  // still in the list.
  FCurves.Delete(I);
  FOnAddPnt = AnyCurveAddingPoints();
  FCurveChanged = true;
  CurveListChanged(nullptr);
}

// --- properties

long double TVCustomBoard::FuctorX() const { return FGB->Structure()->X()->OneDivision()->Fuctor(); }

void TVCustomBoard::SetFuctorX(long double Value) { FGB->Structure()->X()->OneDivision()->SetFuctor(Value); }

long double TVCustomBoard::FuctorY() const { return FGB->Structure()->Y()->OneDivision()->Fuctor(); }

void TVCustomBoard::SetFuctorY(long double Value) { FGB->Structure()->Y()->OneDivision()->SetFuctor(Value); }

void TVCustomBoard::SetCurves(const TStrings& Value)
{
  FCurves.Assign(Value);
  RepaintAll();
}

void TVCustomBoard::SetAlign(TArrange Value)
{
  const TArrange Old = FArrange;
  FArrange = Value;
  switch (Value) {
  case arTop:
    TControl::SetAlign(alTop);
    break;
  case arBottom:
    TControl::SetAlign(alBottom);
    break;
  case arLeft:
    TControl::SetAlign(alLeft);
    break;
  case arRight:
    TControl::SetAlign(alRight);
    break;
  case arClient:
    TControl::SetAlign(alClient);
    break;
  // Covers arNone, arProportion and arMergin, for which the control itself has no alignment.
  default:
    TControl::SetAlign(alNone);
    break;
  }
  // Leaving arProportion clears the panel's remembered size; setting arProportion again while it
  // is in force keeps it.
  if (Old == arProportion && Value != arProportion && VCustomGraph != nullptr) {
    VCustomGraph->LastWidth = 0;
    VCustomGraph->LastHeight = 0;
  }
}

void TVCustomBoard::SetAlignCurves(TAlignCurves Value)
{
  if (FAlignCurves == Value)
    return;
  const TAlignCurves Old = FAlignCurves;
  FAlignCurves = Value;
  // FAlignCurves already holds the new set here, so an override can compare it with the old set
  // passed in.
  DoAlignCurves(Old);
  RepaintAll();
}

void TVCustomBoard::SetLockedPaint(bool Value)
{
  // While designing or loading the lock is a plain on/off state, not a nested count. Switching it
  // off on a ready board first cuts the count to 1, so a count of 3 becomes 1, then 0 in
  // UnLockPaint, which also repaints. Otherwise the count is written directly.
  if (ComponentState().Has(csDesigning) || ComponentState().Has(csLoading)) {
    if (!Value && Ready() && FLockCount > 0) {
      FLockCount = 1;
      UnLockPaint({ltVBoard}, true);
    } else {
      FLockCount = Value ? 1 : 0;
    }
    return;
  }
  // At run time the locks nest: with a count of 2, setting false leaves 1 and the board stays
  // locked.
  if (Value)
    LockPaint({ltVBoard});
  else if (FLockCount > 0)
    UnLockPaint({ltVBoard}, true);
}

void TVCustomBoard::SetResizePercentX(const std::string& Value)
{
  if (Value.empty() || IsNumberText(Value))
    FResizePercentX = Value;
}

void TVCustomBoard::SetResizePercentY(const std::string& Value)
{
  if (Value.empty() || IsNumberText(Value))
    FResizePercentY = Value;
}

void TVCustomBoard::SetFrameStyle(TFrameStyle Value)
{
  if (FFrameStyle == Value)
    return;
  FFrameStyle = Value;
  FStructureChanged = true;
  RepaintInBoard();
}

void TVCustomBoard::SetFrameColor(TColor Value)
{
  if (FFrameColor == Value)
    return;
  FFrameColor = Value;
  FStructureChanged = true;
  RepaintInBoard();
}

void TVCustomBoard::SetOverFlowSign(const std::string& Value)
{
  FOverFlowSign = Value;
  RepaintInBoard();
}

void TVCustomBoard::SetOverFlowTransparent(bool Value)
{
  FOverFlowTransparent = Value;
  RepaintInBoard();
}

void TVCustomBoard::SetOverFlowSignShow(bool Value)
{
  FOverFlowSignShow = Value;
  RepaintInBoard();
}

void TVCustomBoard::SetDrawMillimetreDivisions(bool Value)
{
  if (FDrawMillimetreDivisions == Value)
    return;
  FDrawMillimetreDivisions = Value;
  FStructureChanged = true;
  RepaintInBoard();
}

// Both locks hold back painting while the layout is half updated. The TFinally releases them on
// leaving, even by an exception, and so asks for a single full repaint. The order matters: side
// thickness feeds the board rectangle, and the drawing width and height used to place the axes are
// read from that rectangle.
void TVCustomBoard::RelayoutSides()
{
  LockPaint({ltVBoard, ltVGraph});
  const TFinally Unlock([this] { UnLockPaint({ltVBoard, ltVGraph}, true); });
  CalcSideThick();
  CalcBoardRect();
  LocateFromPercentX(GetDrwWidth());
  LocateFromPercentY(GetDrwHeight());
}

void TVCustomBoard::SetBorderStyle(TBorderStyle Value)
{
  TScrollingPanel::SetBorderStyle(Value);
  // Read back after the base call and set before the relayout: bsSingle gives 1 and 0, bsNone
  // gives 0 and 1.
  SingleBOffs = BorderStyle() == bsSingle ? 1 : 0;
  NoneBOffs = BorderStyle() == bsNone ? 1 : 0;
  RelayoutSides();
}

void TVCustomBoard::SetBorderWidth(int32_t Value)
{
  TScrollingPanel::SetBorderWidth(Value);
  RelayoutSides();
}

void TVCustomBoard::SetBevelWidth(int32_t Value)
{
  TScrollingPanel::SetBevelWidth(Value);
  RelayoutSides();
}

void TVCustomBoard::SetBevelInner(TBevelCut Value)
{
  TScrollingPanel::SetBevelInner(Value);
  RelayoutSides();
}

void TVCustomBoard::SetBevelOuter(TBevelCut Value)
{
  TScrollingPanel::SetBevelOuter(Value);
  RelayoutSides();
}

// Reading or not being ready rules painting out. Past that, a locked or hidden board may still
// paint while an off-screen paint is running or in the designer.
bool TVCustomBoard::CanPaint() const
{
  if (ComponentState().Has(csReading) || !FReady)
    return false;
  return (FLockCount == 0 && Visible()) || FOnProcPaintOffScreen || ComponentState().Has(csDesigning);
}

// --- curves

void TVCustomBoard::Add(TComponent* aVCurve)
{
  if (aVCurve == nullptr || CurveIndex(aVCurve) >= 0)
    return;
  // Listed before the curve is told, so a call back into Add for the same curve finds it present
  // and returns. A component that is not a TVCurve is listed too, but gets no back reference.
  FCurves.AddObject(aVCurve->Name(), aVCurve);
  auto* Curve = dynamic_cast<TVCurve*>(aVCurve);
  if (Curve != nullptr)
    Curve->Add(this);
  FOnAddPnt = AnyCurveAddingPoints();
  CurveListChanged(Curve);
  FreeNotification(aVCurve);
}

void TVCustomBoard::DeleteCurve(TComponent* aVCurve)
{
  const int32_t I = aVCurve != nullptr ? CurveIndex(aVCurve) : -1;
  if (I < 0)
    return;
  // Removed from the list before the curve is told, so a nested DeleteCurve for it finds nothing
  // and returns.
  FCurves.Delete(I);
  if (auto* Curve = dynamic_cast<TVCurve*>(aVCurve))
    Curve->Delete(this);
  RemoveFreeNotification(aVCurve);
  FOnAddPnt = AnyCurveAddingPoints();
  FCurveChanged = true;
  CurveListChanged(nullptr);
}

int32_t TVCustomBoard::CurveIndex(const TComponent* aVCurve) const
{
  for (int32_t I = 0; I < FCurves.Count(); ++I)
    if (FCurves.Objects(I) == aVCurve)
      return I;
  return -1;
}

// Answers false for a listed curve too while the board is not ready, as during destruction;
// CurveIndex has no such condition.
bool TVCustomBoard::FindCurve(TComponent* aVCurve) const
{
  return FReady && aVCurve != nullptr && CurveIndex(aVCurve) >= 0;
}

// Null stands for an index out of range as well as for a listed component that is not a TVCurve,
// so callers that loop over the list must test the result.
TVCurve* TVCustomBoard::GetVCurve(int32_t Index) const
{
  if (Index < 0 || Index >= FCurves.Count())
    return nullptr;
  return dynamic_cast<TVCurve*>(CurveObject(FCurves, Index));
}

// An empty list counts as hidden, as does one whose curves are all invisible.
bool TVCustomBoard::IsCurvesHide() const
{
  for (int32_t I = 0; I < FCurves.Count(); ++I)
    if (const TVCurve* C = GetVCurve(I); C != nullptr && C->Visible())
      return false;
  return true;
}

void TVCustomBoard::SetCurvesVisible(bool Value)
{
  for (int32_t I = 0; I < FCurves.Count(); ++I)
    if (TVCurve* C = GetVCurve(I))
      C->SetFVisible(Value);
}

void TVCustomBoard::AddBoardToCurves()
{
  for (int32_t I = 0; I < FCurves.Count(); ++I)
    if (TVCurve* C = GetVCurve(I))
      C->Add(this);
}

void TVCustomBoard::DeleteBoardFromCurves()
{
  for (int32_t I = 0; I < FCurves.Count(); ++I)
    if (TVCurve* C = GetVCurve(I))
      C->Delete(this);
}

void TVCustomBoard::ResetIfCurve(TVCurve* Curve)
{
  if (Curve == nullptr || CurveIndex(Curve) < 0)
    return;
  FCurveChanged = true;
  Reset();
}

bool TVCustomBoard::AnyCurveAddingPoints() const
{
  for (int32_t I = 0; I < FCurves.Count(); ++I)
    if (const TVCurve* C = GetVCurve(I); C != nullptr && C->OnAddPoint())
      return true;
  return false;
}

void TVCustomBoard::CurveListChanged(TVCurve* Curve)
{
  // Compares the scroll bars before and after the range is set. If one appeared or vanished, the
  // method ends there, without aligning or repainting itself.
  const bool H = ScrollBarShown(sbHorizontal);
  const bool V = ScrollBarShown(sbVertical);
  SetVerticalScrollBarsRange();
  if (H != ScrollBarShown(sbHorizontal) || V != ScrollBarShown(sbVertical))
    return;
  DoAlignCurves(FAlignCurves);
  // A visible listed curve can be drawn by itself. A null curve, as passed after a removal, needs
  // the full repaint, because the removed curve's picture has to disappear.
  if (Curve != nullptr && CurveIndex(Curve) >= 0 && Curve->Visible())
    DrawCurveOffScreen(Curve);
  else
    RepaintInBoard();
}

void TVCustomBoard::NotifyCurve(int32_t Flags, TVCurve* Curve)
{
  // Flags is a bit set: 1 marks the curves as changed, and 4 marks them and resets the board,
  // provided the curve is listed. With 4 and an unlisted curve nothing happens, while 5 still
  // marks the change.
  if ((Flags & 1) != 0)
    FCurveChanged = true;
  if ((Flags & 4) != 0 && Curve != nullptr && CurveIndex(Curve) >= 0) {
    FCurveChanged = true;
    Reset();
  }
}

void TVCustomBoard::PaintCurve(TVCurve* Curve, TCurveDoStates States)
{
  (void)Curve;
  (void)States;
  // Centring is left out while the vertical scroll bar is visible. The false keeps the axis itself
  // from being moved to the middle.
  if (!VertScrollBar()->IsScrollBarVisible())
    CentralizeCurvesY(FCentralizeY, false);
}

void TVCustomBoard::PaintCurveCalibres(TVCurve* Curve, TCurveDoStates States)
{
  if (Curve != nullptr && Curve->CanPaint() && States.Has(dcsDrawCalibre) && FDrwInBoardCanvas != nullptr)
    Curve->DrawCalibres(this, FDrwInBoardCanvas);
}

// --- locks and repaint requests

void TVCustomBoard::LockPaint(TLockTypes LockTypes)
{
  // UnLockPaint makes the same test, so a pair stays balanced as long as the ready state and the
  // attached panel do not change between the two calls.
  if (!FReady || VCustomGraph == nullptr || !VCustomGraph->HasBoard())
    return;
  if (LockTypes.Has(ltVBoard)) {
    ++FLockCount;
    ++FRequestDraw;
  }
  if (LockTypes.Has(ltVGraph))
    ++VCustomGraph->FLockCount;
}

void TVCustomBoard::UnLockPaint(TLockTypes LockTypes, bool ToPaint)
{
  if (!FReady || VCustomGraph == nullptr || !VCustomGraph->HasBoard())
    return;
  // The count stops at 0, so a surplus unlock cannot cancel a later lock. After two locks the
  // first unlock leaves 1, and at run time its repaint request normally just invalidates; the
  // second unlock lets the board paint.
  if (LockTypes.Has(ltVBoard))
    FLockCount = std::max(FLockCount - 1, 0);
  if (LockTypes.Has(ltVGraph))
    VCustomGraph->FLockCount = std::max(VCustomGraph->FLockCount - 1, 0);
  if (ToPaint) {
    if (LockTypes.Has(ltVBoard) && LockTypes.Has(ltVGraph))
      RepaintAll();
    else if (LockTypes.Has(ltVBoard))
      RepaintInBoard();
    else if (LockTypes.Has(ltVGraph))
      RepaintGraph();
  }
  // Lowered last, so the repaint above still runs with the draw request counted.
  if (LockTypes.Has(ltVBoard))
    EndRequestDraw();
}

// Without the floor a surplus unlock would give -1, and the next LockSetRange would reach 0, which
// reads as unlocked.
void TVCustomBoard::UnLockSetRange() { FSetRangeLocked = std::max(FSetRangeLocked - 1, 0); }

void TVCustomBoard::EndRequestDraw() { FRequestDraw = std::max(FRequestDraw - 1, 0); }

void TVCustomBoard::RepaintBoard(bool WithGraph)
{
  if (ComponentState().Has(csReading) || ComponentState().Has(csDestroying))
    return;
  const bool Resizing = FOnResizing || (VCustomGraph != nullptr && VCustomGraph->FOnResizing);
  // The scroll ranges come first when the graph repaints too, else after the board.
  if (WithGraph && FStructureChanged && !Resizing)
    SetVerticalScrollBarsRange();
  // In the designer the panel is painted before the board and on board-only requests as well; at
  // run time it follows the board, and just for a full repaint.
  if (ComponentState().Has(csDesigning))
    RepaintGraph();
  {
    BeginRequestDraw();
    // Brings the request count down even if Paint throws. The enclosing block ends it before the
    // scroll ranges and the panel are dealt with.
    const TFinally End([this] { EndRequestDraw(); });
    // A board on screen paints at once, with a forced redraw; a hidden one paints when it shows.
    if (Showing() && CanPaint()) {
      Paint();
      CanvasChanged();
    } else {
      Invalidate();
    }
  }
  if (!WithGraph && FStructureChanged && !Resizing)
    SetVerticalScrollBarsRange();
  if (WithGraph && !ComponentState().Has(csDesigning))
    RepaintGraph();
}

void TVCustomBoard::RepaintInBoard() { RepaintBoard(false); }

void TVCustomBoard::RepaintAll() { RepaintBoard(true); }

void TVCustomBoard::RepaintGraph()
{
  // A board without a panel simply returns here, so RepaintBoard can call this without checking
  // for one.
  if (ComponentState().Has(csReading) || ComponentState().Has(csDestroying) || VCustomGraph == nullptr)
    return;
  if (VCustomGraph->Showing()) {
    VCustomGraph->Paint();
    VCustomGraph->CanvasChanged();
  } else {
    VCustomGraph->Invalidate();
  }
}
