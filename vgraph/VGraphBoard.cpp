// TVBoard: the published face (construction, loading, copies, settings helpers) and TDeviceSetup.
#include "VGraph.h"

#include "classes/ClassRegistry.h"
#include "rtl/SysUtils.h"

#include <algorithm>

namespace {
// The function object is a local static, built on the first call, so SetVGraphPrinterCanvas may
// run during the static initialization of another source and still find it constructed.
TPrinterCanvasFunc& PrinterCanvasFunc()
{
  static TPrinterCanvasFunc Func;
  return Func;
}

// The canvas of the printer's open document, as the installed function answers it.
TCanvas& PrinterCanvas()
{
  // Printing before a function was installed, or after an empty one was, raises EInvalidOperation
  // here instead of calling through an empty function.
  if (!PrinterCanvasFunc())
    throw EInvalidOperation("No printer is installed");
  return PrinterCanvasFunc()();
}

// RegisterVGraphClasses returns nothing, so the comma operator supplies the true. The constant
// exists for its initializer, which registers the classes when the globals of this source are
// initialized.
[[maybe_unused]] const bool VGraphClassesRegistered = (RegisterVGraphClasses(), true);
} // namespace

void RegisterVGraphClasses() { RegisterClasses({TVBoard::ClassInfo(), TVGraph::ClassInfo()}); }

// Replaces whatever was installed before; an empty function puts PrinterCanvas back to raising.
void SetVGraphPrinterCanvas(TPrinterCanvasFunc Func) { PrinterCanvasFunc() = std::move(Func); }

// --- TDeviceSetup

TDeviceSetup::TDeviceSetup() : FFramePen(std::make_unique<TPen>()) {}

TDeviceSetup::~TDeviceSetup() = default;

// A null source changes nothing, and a source of another class is left to TPersistent::Assign, so
// the fields below are touched just when the types match.
void TDeviceSetup::Assign(const TPersistent* Source)
{
  if (Source == nullptr)
    return;
  const auto* S = dynamic_cast<const TDeviceSetup*>(Source);
  if (S == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FBevelHighlight = S->BevelHighlight();
  FBevelShadow = S->BevelShadow();
  FStretch = S->Stretch();
  FClearDCRect = S->ClearDCRect();
  FFuctorX = S->FuctorX();
  FFuctorY = S->FuctorY();
  FMeasureUnit = S->MeasureUnit();
  FPxlPerUnitX = S->PxlPerUnitX();
  FPxlPerUnitY = S->PxlPerUnitY();
  FUWidth = S->UWidth();
  FUHeight = S->UHeight();
  FZoomX = S->ZoomX();
  FZoomY = S->ZoomY();
  FIncludeSides = S->IncludeSides();
  FScrollPosV = S->ScrollPosV();
  FScrollPosH = S->ScrollPosH();
  FFrameStyle = S->FrameStyle();
  FFrameOut = S->FrameOut();
  // The pen is held through a unique_ptr, so its contents are copied and each setup keeps its own
  // pen object.
  FFramePen->Assign(S->FFramePen.get());
  FAsPercentX = S->AsPercentX();
  FAsPercentY = S->AsPercentY();
  FFirstCreate = S->FFirstCreate; // the field: the setter would reset what was just copied
  ByBitmap = S->ByBitmap;
  Left = S->Left;
  Top = S->Top;
}

// Passing true puts the factors back to 1, the sizes to 0 and the zooms to -1; passing false
// records the flag and keeps the current numbers.
void TDeviceSetup::SetFirstCreate(bool Value)
{
  FFirstCreate = Value;
  if (!Value)
    return;
  FFuctorX = 1.0L;
  FFuctorY = 1.0L;
  FUWidth = 0;
  FUHeight = 0;
  FZoomX = -1.0L;
  FZoomY = -1.0L;
}

// --- TVBoard

TVBoard::TVBoard(TComponent* AOwner)
    : TVCustomBoard(AOwner), FDeviceSetup(std::make_unique<TDeviceSetup>()),
      FDeviceResult(std::make_unique<TDeviceResult>())
{
}

TVBoard::~TVBoard()
{
  // Readiness is dropped before anything is released: SetVerticalScrollBarsRange and DoAlignCurves
  // return at once on a board that is not ready, so a late call does not reach the members reset
  // below.
  SetReady(false);
  FSelfCurve.reset();
  FDeviceSetup.reset();
  FDeviceResult.reset();
}

void TVBoard::Loaded()
{
  // The base class finishes first; then each TVGraph under the same owner gets to resolve its
  // boards, now that this one is loaded.
  TVCustomBoard::Loaded();
  if (Owner() == nullptr)
    return;
  for (int32_t I = Owner()->ComponentCount() - 1; I >= 0; --I)
    if (auto* G = dynamic_cast<TVGraph*>(Owner()->Components(I)))
      G->ResolveBoards();
}

// Answers the name of the graph's streaming parent, not of the graph object itself. The result is
// empty when the board has no graph or the graph has no such parent.
std::string TVBoard::VGraphName() const
{
  if (VCustomGraph == nullptr)
    return {};
  const TComponent* P = VCustomGraph->GetStreamingParent();
  return P != nullptr ? P->Name() : std::string();
}

// Null both without a graph and when the graph is not a TVGraph; in either case CreateCopy copies
// the board on its own.
TVGraph* TVBoard::GetVGraph() const { return dynamic_cast<TVGraph*>(VCustomGraph); }

// Curves are tried in list order, so among equal tags the first one wins; null tells that none
// matched.
TVCurve* TVBoard::GetVCurveByLeadType(intptr_t LeadType) const
{
  for (int32_t I = 0; I < FCurves.Count(); ++I)
    if (TVCurve* C = GetVCurve(I); C != nullptr && C->Tag() == LeadType)
      return C;
  return nullptr;
}

void TVBoard::SetMajorGridColor(TColor AColor)
{
  GB()->Grid()->X()->Major()->Pen()->SetColor(AColor);
  GB()->Grid()->Y()->Major()->Pen()->SetColor(AColor);
}

void TVBoard::SetMinorGridColor(TColor AColor)
{
  GB()->Grid()->X()->Minor()->Pen()->SetColor(AColor);
  GB()->Grid()->Y()->Minor()->Pen()->SetColor(AColor);
}

void TVBoard::SetMajorMinorGridColor(TColor MajorGridColor, TColor MillimeterGridColor)
{
  SetMinorGridColor(MillimeterGridColor);
  SetMajorGridColor(MajorGridColor);
}

void TVBoard::UpdateMinorGrid(bool ADrawMillimetreDivisions, TColor MajorGridColor, TColor MillimeterGridColor)
{
  SetDrawMillimetreDivisions(ADrawMillimetreDivisions);
  SetMajorMinorGridColor(MajorGridColor, MillimeterGridColor);
}

// The percent is kept twice, as a number on the axis reference and as text in ResizePercentX;
// writing both here keeps them equal.
void TVBoard::SetXPercent(int32_t Value)
{
  GB()->Structure()->X()->AxisReference()->SetPercent(Value);
  SetResizePercentX(IntToStr(Value));
}

void TVBoard::SetYPercent(int32_t Value)
{
  GB()->Structure()->Y()->AxisReference()->SetPercent(Value);
  SetResizePercentY(IntToStr(Value));
}

// Must be paired with FullUnLockPaint. Both walk the curve list as it stands at the time, so the
// list should hold the same curves at both calls or their locks will not balance.
void TVBoard::FullLockPaint()
{
  LockPaint({ltVBoard, ltVGraph});
  for (int32_t I = 0; I < FCurves.Count(); ++I)
    if (TVCurve* C = GetVCurve(I))
      C->LockPaint();
}

void TVBoard::FullUnLockPaint()
{
  // The reverse of the locking order: the curves are released while the board and graph are still
  // locked, and the board's own lock is lifted last.
  for (int32_t I = 0; I < FCurves.Count(); ++I)
    if (TVCurve* C = GetVCurve(I))
      C->UnLockPaint(false, 0);
  UnLockPaint({ltVBoard, ltVGraph}, true);
}

void TVBoard::ResetScrollBars()
{
  VertScrollBar()->SetPosition(0);
  HorzScrollBar()->SetPosition(0);
}

// --- copies

void TVBoard::CopyPublishedState(TComponent& Dest) const
{
  // A destination of another class is left untouched.
  auto* D = dynamic_cast<TVBoard*>(&Dest);
  if (D == nullptr)
    return;
  D->SetBounds(Left(), Top(), Width(), Height());
  D->SetColor(Color());
  D->SetBorderStyle(BorderStyle());
  D->SetBorderWidth(BorderWidth());
  D->SetBevelWidth(BevelWidth());
  D->SetBevelInner(BevelInner());
  D->SetBevelOuter(BevelOuter());
  D->SetFont(Font());
  D->SetAlign(Align());
  D->SetAlignCurvesMerginX(AlignCurvesMerginX());
  D->SetAlignCurvesMerginY(AlignCurvesMerginY());
  D->SetResizePercentX(ResizePercentX());
  D->SetResizePercentY(ResizePercentY());
  D->SetFrameStyle(FrameStyle());
  D->SetFrameColor(FrameColor());
  D->SetOverFlowSign(OverFlowSign());
  D->SetOverFlowTransparent(OverFlowTransparent());
  D->SetOverFlowSignShow(OverFlowSignShow());
  D->SetBoardOptions(BoardOptions());
  D->SetScrollControl(ScrollControl());
  D->SetScrollWinControl(ScrollWinControl());
  D->SetDrawMillimetreDivisions(DrawMillimetreDivisions());
  D->SetDrawDots(DrawDots());
  D->SetCentralizeY(CentralizeY());
  D->SetDragRulerVisible(DragRulerVisible());
  D->SetAutoScrollOnAddPnt(FAutoScrollOnAddPnt);
  D->SetExtendedVerticalScrollBar(FExtendedVerticalScrollBar);
  D->FDeviceSetup->Assign(FDeviceSetup.get());
  D->HorzScrollBar()->SetVisible(HorzScrollBar()->Visible());
  D->HorzScrollBar()->SetAllWays(HorzScrollBar()->AllWays());
  D->VertScrollBar()->SetVisible(VertScrollBar()->Visible());
  D->VertScrollBar()->SetAllWays(VertScrollBar()->AllWays());
  TGraphBoard& S = *GB();
  TGraphBoard& G = *D->GB();
  G.Structure()->Assign(S.Structure());
  G.Zoom()->Assign(S.Zoom());
  G.Axis()->SetOptions(S.Axis()->Options());
  G.Axis()->SetPen(S.Axis()->Pen());
  G.Grid()->Assign(S.Grid());
  // Minor notches can be handled as TNotchesMajor, so one loop copies what both kinds share; the
  // subdivisions belong to the minor ones and follow after it.
  for (const bool Major : {true, false}) {
    TNotchesMajor& From = Major ? *S.Notches()->Major() : *S.Notches()->Minor();
    TNotchesMajor& To = Major ? *G.Notches()->Major() : *G.Notches()->Minor();
    To.SetLen(From.Len());
    To.SetPen(From.Pen());
    To.SetVisibleX(From.VisibleX());
    To.SetVisibleY(From.VisibleY());
  }
  G.Notches()->Minor()->SetSubDivisionsX(S.Notches()->Minor()->SubDivisionsX());
  G.Notches()->Minor()->SetSubDivisionsY(S.Notches()->Minor()->SubDivisionsY());
  G.Notches()->SetOverlapping(S.Notches()->Overlapping());
  TScale& From = *S.Scale();
  TScale& To = *G.Scale();
  To.SetFont(From.Font());
  To.SetVisibleX(From.VisibleX());
  To.SetVisibleY(From.VisibleY());
  To.SetAfterPointX(From.AfterPointX());
  To.SetAfterPointY(From.AfterPointY());
  To.SetOnAxisX(From.OnAxisX());
  To.SetOnAxisY(From.OnAxisY());
  To.SetJumpX(From.JumpX());
  To.SetJumpY(From.JumpY());
  To.SetOverlapping(From.Overlapping());
  To.SetCurveBeginPointsY(From.CurveBeginPointsY());
  G.SetDrawOffset(S.DrawOffset());
  G.SetDrawOffsetType(S.DrawOffsetType());
  G.SetBottomOffset(S.BottomOffset());
  // Runs after the structure, zoom and grid have been taken over, so the pixel sizes are worked
  // out from the copied values and not from those the destination had before.
  D->CalcDivisionPixels();
  D->OnScaleX = OnScaleX;
  D->OnScaleY = OnScaleY;
  D->OnSignEvent = OnSignEvent;
  D->OnAfterPaint = OnAfterPaint;
}

// A board inside a TVGraph is copied by copying the whole graph and answering the board of that
// copy; a board alone is copied as a component. Null means that no copy came about.
TVBoard* TVBoard::CreateCopy(TComponent* AOwner, TComponent* aParent, TCCOptions aCCOptions, bool DoVisible)
{
  TVBoard* Copy = nullptr;
  if (TVGraph* G = GetVGraph()) {
    if (TVGraph* GC = G->CreateCopy(AOwner, aParent, aCCOptions, DoVisible))
      Copy = GC->VBoard;
  } else {
    Copy = dynamic_cast<TVBoard*>(CreateCopyOfComponent(nullptr, this, AOwner, As<TWinControl>(aParent), DoVisible));
    if (Copy != nullptr) {
      if (aCCOptions.Has(ccoCurves))
        CreateCopyCurves(AOwner, aParent, Copy, aCCOptions);
      // Set again after the curves, as the bounds should equal the original's whatever the
      // creation steps did to them.
      Copy->SetBounds(Left(), Top(), Width(), Height());
    }
  }
  if (Copy == nullptr)
    return nullptr;
  // Both roads meet here. The structure and zero positions are taken over as they are, then the
  // derived values are rebuilt in order: side thickness first, then the board rectangle, then the
  // axes.
  Copy->GB()->Structure()->Assign(GB()->Structure());
  Copy->UpdatePxlPerSm();
  Copy->FPxlOfX0 = FPxlOfX0;
  Copy->FPxlOfY0 = FPxlOfY0;
  Copy->SetStructureChanged(true);
  Copy->CalcSideThick();
  Copy->CalcBoardRect();
  Copy->SyncAxes(false);
  return Copy;
}

void TVBoard::CreateCopyCurves(TComponent* AOwner, TComponent* aParent, TVBoard* aVBoard, TCCOptions aCCOptions)
{
  for (int32_t I = 0; I < FCurves.Count(); ++I)
    if (TVCurve* C = GetVCurve(I))
      C->CreateCopy(AOwner, aParent, aVBoard, aCCOptions);
}

void TVBoard::CopyFreeCurves(TCCOptions aCCOptions)
{
  // The pointers are collected first because the board's list is emptied before the curves are
  // freed.
  std::vector<TVCurve*> Curves;
  for (int32_t I = 0; I < FCurves.Count(); ++I)
    if (TVCurve* C = GetVCurve(I))
      Curves.push_back(C);
  DeleteBoardFromCurves();
  FCurves.Clear();
  for (TVCurve* C : Curves) {
    // Without this the board would still be registered for the notification that the curve sends
    // when it is destroyed.
    RemoveFreeNotification(C);
    C->CopyFree(aCCOptions);
  }
}

void TVBoard::CopyFree(TCCOptions aCCOptions)
{
  if (aCCOptions.Has(ccoCurves))
    CopyFreeCurves(aCCOptions);
  // The board destroys itself here, so nothing may touch a member after this line, and the
  // caller's pointer is dead.
  TObjectDeleter()(this);
}

// --- printing

void TVBoard::PaintDCCur(TCanvas* aCanvas, long double aFuctorX, long double aFuctorY, long double X, long double Y,
                         TSizesModes aSizesModes, bool aByBitmap)
{
  // Just the two position flags pass through. The sizes go on as 0, so a flag about width or
  // height would have nothing to refer to.
  TSizesModes Modes;
  if (aSizesModes.Has(smLeftPxl))
    Modes.Include(smLeftPxl);
  if (aSizesModes.Has(smTopPxl))
    Modes.Include(smTopPxl);
  PaintDC(aCanvas, aFuctorX, aFuctorY, X, Y, 0, 0, Modes, aByBitmap);
}

void TVBoard::Print(long double X, long double Y, long double aUWidth, long double aUHeight, TSizesModes aSizesModes,
                    bool aByBitmap)
{
  // The canvas is fetched before PaintDC starts, so a missing printer raises with nothing painted.
  PaintDC(&PrinterCanvas(), 1.0L, 1.0L, X, Y, aUWidth, aUHeight, aSizesModes, aByBitmap);
}

void TVBoard::PrintCur(long double X, long double Y, TSizesModes aSizesModes, bool aByBitmap)
{
  // The same filter as in PaintDCCur, for the same reason: Print receives zero sizes.
  TSizesModes Modes;
  if (aSizesModes.Has(smLeftPxl))
    Modes.Include(smLeftPxl);
  if (aSizesModes.Has(smTopPxl))
    Modes.Include(smTopPxl);
  Print(X, Y, 0, 0, Modes, aByBitmap);
}
