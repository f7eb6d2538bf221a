/*
 * Draws markers as a cross with an optional circle and caption, and lets the user drag them
 * between graphs and holders. The parent tells where a marker is now, while FHolder remembers the
 * holder it can return to. A press selects the marker and starts a drag and a timer; the timer
 * hides the marker once the cursor moves, and the end of the drag hands it to the new container
 * and shows it again. On a graph the graph does the drawing; elsewhere the marker paints itself.
 * Free notifications clear pointers to holders, markers and series that go away.
 */
#include "utPMarker.h"

#include "controls/Forms.h"
#include "controls/Mouse.h"
#include "utPGraph.h"

#include <algorithm>

namespace {
bool Designing(const TComponent& C) { return C.ComponentState().Has(csDesigning); }

bool Gone(const TComponent* C) { return C == nullptr || C->ComponentState().Has(csDestroying); }

// Null when the parent is a holder or anything else, so callers use it as the test for being on a
// graph.
TPGraphCustom* GraphOf(const TControl& C) { return dynamic_cast<TPGraphCustom*>(C.Parent()); }

TPMarkerHolder* HolderOf(const TControl& C) { return dynamic_cast<TPMarkerHolder*>(C.Parent()); }
} // namespace

// TPMarkerDraw

void TPMarkerDraw::Changed()
{
  if (FOwner != nullptr)
    FOwner->Redraw();
}

// TShapeCross

TShapeCross::TShapeCross(TPCustomMarker* AOwner) : TPMarkerDraw(AOwner)
{
  FPen.OnChange = [this](TObject*) { Changed(); };
}

// Copies the settings into the existing pen, which keeps its OnChange handler; null and
// self-assignment are ignored.
void TShapeCross::SetPen(const TPen* Value)
{
  if (Value != nullptr && Value != &FPen)
    FPen.Assign(Value);
}

// P is the centre or the top left corner, depending on the flag: for a 20 by 20 marker, P = (50,
// 50) centred gives a box from (40, 40) with its middle at (50, 50). The arms run from the box
// edge to the circle, leaving room for the caption.
void TShapeCross::DrawOn(TGraphCanvas& Surface, TPoint P, bool AIsCenttralize)
{
  TPCustomMarker& M = *FOwner;
  const int32_t W = M.Width();
  const int32_t H = M.Height();
  const int32_t X0 = P.X - (AIsCenttralize ? W / 2 : 0);
  const int32_t Y0 = P.Y - (AIsCenttralize ? H / 2 : 0);
  const int32_t Cx = X0 + W / 2;
  const int32_t Cy = Y0 + H / 2;
  // Without a circle the radius counts as 0 and the arms meet in the middle.
  const int32_t R = FCircle ? FRadius : 0;
  TColor Color = FPen.Color();
  // Highlighting wins over selection, and both win over the pen's own colour.
  if (M.Highlighted())
    Color = M.HighlightColor();
  else if (M.Selected())
    Color = M.SelectionColor();
  const TColor32 C = Color32(Color);

  const TPMarkerText& Text = M.PMarkerText();
  const TMarkerTextPosition Where = Text.MarkerTextPosition();
  // Only the arm on the caption's side is shortened: a caption 12 pixels high at the top makes the
  // upper arm start 12 pixels down.
  const int32_t TopGap = Where == mtpTop ? Text.TextHeight() : 0;
  const int32_t BottomGap = Where == mtpBotton ? Text.TextHeight() : 0;
  const int32_t LeftGap = Where == mtpLeft ? Text.TextWidth() : 0;
  const int32_t RightGap = Where == mtpRight ? Text.TextWidth() : 0;

  if (FCircle)
    Surface.Circle(Cx, Cy, FRadius, C, FCircleLineWidth);
  if (FTopLine)
    Surface.Line32(Cx, Y0 + TopGap, Cx, Cy - R, C, FVertLineWidth);
  if (FBottomLine)
    Surface.Line32(Cx, Cy + R, Cx, Y0 + H - BottomGap, C, FVertLineWidth);
  if (FLeftLine)
    Surface.Line32(X0 + LeftGap, Cy, Cx - R, Cy, C, FHorigLineWidth);
  if (FRightLine)
    Surface.Line32(Cx + R, Cy, X0 + W - RightGap, Cy, C, FHorigLineWidth);
}

// TPMarkerText

TPMarkerText::TPMarkerText(TPCustomMarker* AOwner) : TPMarkerDraw(AOwner)
{
  FFont.OnChange = [this](TObject*) { Changed(); };
}

void TPMarkerText::SetFont(const TFont* Value)
{
  if (Value != nullptr && Value != &FFont)
    FFont.Assign(Value);
}

// Gives 0 without a caption or a canvas, so the cross then leaves no gap. The canvas must
// therefore be set before the cross is drawn.
int32_t TPMarkerText::TextWidth() const
{
  return FCaption.empty() || FOffScreen == nullptr ? 0 : FOffScreen->TextWidthF(FCaption, FFont);
}

int32_t TPMarkerText::TextHeight() const
{
  return FCaption.empty() || FOffScreen == nullptr ? 0 : FOffScreen->TextHeightF(FCaption, FFont);
}

void TPMarkerText::DrawOn(TPoint P, bool AIsCenttralize)
{
  if (FCaption.empty() || FOffScreen == nullptr)
    return;
  const int32_t W = FOwner->Width();
  const int32_t H = FOwner->Height();
  const int32_t Ox = AIsCenttralize ? W / 2 : 0;
  const int32_t Oy = AIsCenttralize ? H / 2 : 0;
  const int32_t Tw = TextWidth();
  const int32_t Th = TextHeight();
  int32_t X = 0;
  int32_t Y = 0;
  // X and Y are relative to P, with Ox and Oy moving the origin to the middle when centred. At
  // width 40 and text width 10, a centred caption starts at 15 - 20 = -5. Left, right and centre
  // captions stand with their lower edge on the horizontal arm.
  switch (FMarkerTextPosition) {
  case mtpBotton:
    X = (W - Tw) / 2 - Ox;
    Y = H - Th - Oy;
    break;
  case mtpCenter:
    X = (W - Tw) / 2 - Ox;
    Y = H / 2 - Th - Oy;
    break;
  case mtpLeft:
    X = -Ox;
    Y = H / 2 - Th - Oy;
    break;
  case mtpRight:
    X = W - Tw - Ox;
    Y = H / 2 - Th - Oy;
    break;
  case mtpTop:
    X = (W - Tw) / 2 - Ox;
    Y = -Oy;
    break;
  }
  FOffScreen->TextOutF(P.X + X, P.Y + Y, FCaption, FFont);
}

// TPCustomMarker

TPCustomMarker::TPCustomMarker(TComponent* AOwner)
    : TGraphicControl(AOwner), FOffScreen(new TGraphCanvas), FShapeCross(this), FPMarkerText(this),
      FDragTimer(new TTimer(this))
{
  FOffScreen->UseG32Bitmap = false;
  FOffScreen->SetCanvas(&Canvas());
  // Runs only between a left press and the end of the drag.
  FDragTimer->SetEnabled(false);
  FDragTimer->SetInterval(1);
  FDragTimer->OnTimer = [this](TObject* Sender) { DragTimerTimer(Sender); };
  SetBounds(0, 0, 20, 20);
}

// The timer's handler captures this, so ticking stops before the members are destroyed.
TPCustomMarker::~TPCustomMarker() { FDragTimer->SetEnabled(false); }

// Registers for the holder's removal so that Notification can clear the pointer, and drops the
// registration with the previous holder.
void TPCustomMarker::SetHolder(TPMarkerHolder* Value)
{
  if (FHolder == Value)
    return;
  if (FHolder != nullptr)
    RemoveFreeNotification(FHolder);
  FHolder = Value;
  if (FHolder != nullptr)
    FreeNotification(FHolder);
}

void TPCustomMarker::SetSelected(bool Value)
{
  if (FSelected == Value)
    return;
  Update(FSelected, Value);
  // Fires only on a real change, after the new value has been passed to Update.
  if (OnSelected)
    OnSelected(this);
}

void TPCustomMarker::SetHighlighted(bool Value)
{
  if (FHighlighted == Value)
    return;
  Update(FHighlighted, Value);
  if (OnHighlighted)
    OnHighlighted(this);
}

// A double click has one meaning at a time: it either arms a drag or sends the marker back to its
// holder. Choosing mmOnDblClick clears the second, and SetDetachOnDblClick is ignored while that
// mode is on.
void TPCustomMarker::SetMoveable(TMoveable Value)
{
  FMoveable = Value;
  if (Value == mmOnDblClick)
    FDetachOnDblClick = false;
}

void TPCustomMarker::SetDetachOnDblClick(bool Value)
{
  if (FMoveable != mmOnDblClick)
    FDetachOnDblClick = Value;
}

// On a graph Paint draws no marker, so the graph has to be invalidated too for a change to show.
void TPCustomMarker::Redraw()
{
  Invalidate();
  if (TPGraphCustom* G = GraphOf(*this))
    G->Invalidate();
}

// Halves are integers: a marker 20 wide centred on x = 100 gets Left 90. Returns false when it is
// already there, without touching the bounds.
bool TPCustomMarker::CentraliseOnPoint(TPoint APoint)
{
  const int32_t L = APoint.X - Width() / 2;
  const int32_t T = APoint.Y - Height() / 2;
  if (L == Left() && T == Top())
    return false;
  SetBounds(L, T, Width(), Height());
  return true;
}

void TPCustomMarker::DrawOn(TGraphCanvas& ACanvas, TPoint APoint, bool AIsCenttralize)
{
  // The container has the last word on selection. The field is set directly, so drawing fires no
  // OnSelected; at design time nothing is selected.
  FSelected = SelectedOfContainer() == this;
  if (AIsCenttralize)
    CentraliseOnPoint(APoint);
  // The canvas comes first because the cross below measures the caption to size its gaps.
  FPMarkerText.SetOffScreen(&ACanvas);
  FPMarkerText.DrawOn(APoint, AIsCenttralize);
  if (FShapeStyle == ssCross)
    FShapeCross.DrawOn(ACanvas, APoint, AIsCenttralize);
  FPConnectionInfo.LastDrawnOnPoint = APoint;
}

void TPCustomMarker::DrawOn()
{
  auto* Graph = dynamic_cast<TPGraph*>(Parent());
  if (Graph == nullptr || Graph->OffScreen().Canvas() == nullptr)
    return;
  DrawOn(Graph->OffScreen(), Graph->GetMarkerPosition(*Graph->OffScreen().Canvas(), *this), true);
}

void TPCustomMarker::ReturnToHolder()
{
  if (FHolder == nullptr)
    return;
  // Keeps DragTimerTimer from hiding the marker while it moves; DoEndDrag clears it.
  FRelocating = true;
  // Taken out of the graph's list as well: a marker parked in a holder is no longer the graph's to draw.
  if (TPGraphCustom* G = GraphOf(*this))
    G->DetachMarker(this, false, true);
  // The parent changes only after the detaching, since GraphOf finds the graph through the parent.
  SetParent(FHolder);
  AddToHolder(FHolder, this, true);
}

void TPCustomMarker::DeselectOthers()
{
  if (Designing(*this))
    return;
  if (TPMarkerHolder* H = HolderOf(*this))
    HolderDeselectAll(H);
  else if (TPGraphCustom* G = GraphOf(*this))
    G->DeselectAllMarkers();
}

void TPCustomMarker::DehighlightOthers()
{
  if (Designing(*this))
    return;
  if (TPMarkerHolder* H = HolderOf(*this))
    HolderDehighlightAll(H);
  else if (TPGraphCustom* G = GraphOf(*this))
    G->DehighlightAllMarkers();
}

TPCustomMarker* TPCustomMarker::SelectedOfContainer()
{
  if (Designing(*this))
    return nullptr;
  if (TPMarkerHolder* H = HolderOf(*this))
    return HolderSelectedMarker(H);
  if (TPGraphCustom* G = GraphOf(*this))
    return dynamic_cast<TPCustomMarker*>(G->GetSelectedMarker());
  return nullptr;
}

TPCustomMarker* TPCustomMarker::PrevOfContainer(TPCustomMarker* M)
{
  if (Designing(*this))
    return nullptr;
  if (TPMarkerHolder* H = HolderOf(*this))
    return HolderPrevMarker(H, M);
  if (TPGraphCustom* G = GraphOf(*this))
    return dynamic_cast<TPCustomMarker*>(G->GetPrevMarker(M));
  return nullptr;
}

void TPCustomMarker::Loaded()
{
  TGraphicControl::Loaded();
  if (TPMarkerHolder* H = HolderOf(*this)) {
    // An index of -1 means the marker has no slot yet. On a graph, a drop of the marker onto it at
    // (0, 0) is used to hand it over.
    if (FHolderIndex == -1)
      AddToHolder(H, this, true);
  } else if (TPGraphCustom* G = GraphOf(*this))
    G->DragDrop(this, 0, 0);
}

// Accepts a graph or a holder directly. For another parent it climbs the owners to the form and
// takes the first holder or graph among that form's components; if there is no form or no such
// component, the parent stays as it was.
void TPCustomMarker::SetParent(TWinControl* Value)
{
  if (Value == Parent())
    return;
  // A marker being freed leaves whatever parent it has.
  if (Is<TPGraphCustom>(Value) || Is<TPMarkerHolder>(Value) || Gone(this)) {
    TGraphicControl::SetParent(Value);
    return;
  }
  TForm* Form = nullptr;
  for (TComponent* O = Owner(); O != nullptr && Form == nullptr; O = O->Owner())
    Form = dynamic_cast<TForm*>(O);
  if (Form == nullptr)
    return;
  for (int32_t I = 0; I < Form->ComponentCount(); ++I) {
    TComponent* C = Form->Components(I);
    if ((Is<TPMarkerHolder>(C) || Is<TPGraphCustom>(C)) && !Gone(C)) {
      TGraphicControl::SetParent(static_cast<TWinControl*>(C));
      Repaint();
      return;
    }
  }
}

// The off-screen surface is kept at the control's size, read back after the inherited call has
// settled it.
void TPCustomMarker::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight)
{
  TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FOffScreen == nullptr)
    return;
  FOffScreen->SetWidth(Width());
  FOffScreen->SetHeight(Height());
}

void TPCustomMarker::Paint()
{
  FOffScreen->SetCanvas(&Canvas());
  FOffScreen->UseG32Bitmap = false;
  // What the parent shows under the marker: the marker itself is transparent.
  const TRect Own = Rect(0, 0, Width(), Height());
  if (auto* P = dynamic_cast<TCustomControl*>(Parent()))
    Canvas().CopyRect(Own, P->Canvas(), Bounds(Left(), Top(), Width(), Height()));
  // On a graph the marker is part of the graph's own picture, which the copy above has already
  // brought in.
  if (GraphOf(*this) == nullptr)
    DrawOn(*FOffScreen, {0, 0}, false);
}

void TPCustomMarker::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
  // An unmovable marker ignores the press altogether, selection included. In mmOnDblClick mode a
  // double click must come first, and it pays for one press only, as the flag is cleared below.
  if (FMoveable == mmNone || (FMoveable == mmOnDblClick && !FisInDblClickMode))
    return;
  FisInDblClickMode = false;
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft) {
    // Passing false lets the drag begin only once the mouse has moved, so a plain click still
    // works. The press position is kept for DragTimerTimer to compare with.
    BeginDrag(false);
    Fx = X;
    Fy = Y;
    FCapture = true;
    FDragTimer->SetEnabled(true);
  }
  if (Button != mbLeft && Button != mbRight)
    return;
  // The others are deselected first, so this marker ends up as the selected one in its container.
  if (!FSelected) {
    DeselectOthers();
    SetSelected(true);
  }
  if (FHighlightPrevMarker) {
    DehighlightOthers();
    if (TPCustomMarker* Prev = PrevOfContainer(this))
      Prev->SetHighlighted(true);
  }
}

void TPCustomMarker::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
  FCapture = false;
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TPCustomMarker::DblClick()
{
  // Going back to the holder replaces the inherited double click, so that is not run in this case.
  if (FDetachOnDblClick) {
    ReturnToHolder();
    return;
  }
  FisInDblClickMode = FMoveable == mmOnDblClick;
  TGraphicControl::DblClick();
}

// Hides the marker as soon as the cursor leaves the press position, and repaints the graph to
// clear its image. Later ticks stop at the visibility test until DoEndDrag shows the marker again.
void TPCustomMarker::DragTimerTimer(TObject*)
{
  if (FRelocating || !Visible())
    return;
  const TPoint At = ScreenToClient(Mouse->CursorPos());
  if (At.X == Fx && At.Y == Fy)
    return;
  SetVisible(false);
  if (TPGraphCustom* G = GraphOf(*this))
    G->Repaint();
}

void TPCustomMarker::DoStartDrag()
{
  TGraphicControl::DoStartDrag();
  Dragging = true;
}

void TPCustomMarker::DoEndDrag(TObject* Target, int32_t X, int32_t Y)
{
  TGraphicControl::DoEndDrag(Target, X, Y);
  FDragTimer->SetEnabled(false);
  Dragging = false;
  // Read before the parent changes, because the old graph must be told to let go. A drop on the
  // same graph, or from one holder onto another, moves nothing here; the marker is just shown
  // again.
  TPGraphCustom* FromGraph = GraphOf(*this);
  if (auto* ToGraph = dynamic_cast<TPGraphCustom*>(Target); ToGraph != nullptr && ToGraph != FromGraph) {
    // From a holder, or from another graph, which lets it go first.
    if (FromGraph != nullptr)
      FromGraph->DetachMarker(this, true, true);
    SetParent(ToGraph);
    ToGraph->AttachMarker(this, Point(X, Y));
  } else if (auto* ToHolder = dynamic_cast<TPMarkerHolder*>(Target); ToHolder != nullptr && FromGraph != nullptr) {
    FromGraph->DetachMarker(this, true, true);
    SetParent(ToHolder);
    AddToHolder(ToHolder, this, true);
  }
  SetVisible(true);
  FRelocating = false;
}

void TPCustomMarker::Notification(TComponent* AComponent, TOperation Operation)
{
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent == nullptr)
    return;
  if (AComponent == FHolder)
    FHolder = nullptr;
  // A marker never refers to a series that is gone.
  if (AComponent == FPConnectionInfo.Series) {
    // The connection is reset as a whole, so no index into the removed series survives.
    FPConnectionInfo.Connected = false;
    FPConnectionInfo.Series = nullptr;
    FPConnectionInfo.LocationIndex = -1;
  }
}

// TPMarkerHolder

TPMarkerHolder::TPMarkerHolder(TComponent* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 200, 40); }

void TPMarkerHolder::Paint()
{
  Canvas().Brush().SetColor(Color());
  Canvas().FillRect(Rect(0, 0, Width(), Height()));
}

// Markers are the only things that can be dropped on a holder.
void TPMarkerHolder::DragOver(TObject* Source, int32_t, int32_t, TDragState, bool& Accept)
{
  Accept = Is<TPCustomMarker>(Source);
}

void TPMarkerHolder::Notification(TComponent* AComponent, TOperation Operation)
{
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent == nullptr)
    return;
  // The slot is emptied, not erased, so the indexes of the other markers stay valid and they keep
  // their places. Code that walks the list has to skip nulls.
  for (TPCustomMarker*& M : FMarkers)
    if (M != nullptr && M == AComponent)
      M = nullptr;
}

// Holder procedures

void PlaceInHolder(TPMarkerHolder* H, TPCustomMarker* M)
{
  if (H == nullptr || M == nullptr)
    return;
  const int32_t W = H->SlotWidth();
  const int32_t G = H->SlotGap();
  // Equals one gap plus HolderIndex times slot and gap: with slots of 30 and gaps of 5, index 0
  // lands at 5 and index 1 at 40.
  M->SetBounds((M->HolderIndex() + 1) * (W + G) - W, 10, M->Width(), M->Height());
}

void AddToHolder(TPMarkerHolder* H, TPCustomMarker* M, bool APlace)
{
  if (H == nullptr || M == nullptr)
    return;
  // A marker already listed keeps its slot and is only placed again. For a new one both sides
  // register for the other's removal, and the index is taken after the push, so the first marker
  // gets 0.
  if (std::find(H->FMarkers.begin(), H->FMarkers.end(), M) == H->FMarkers.end()) {
    H->FMarkers.push_back(M);
    H->FreeNotification(M);
    M->SetHolderIndex(static_cast<int32_t>(H->FMarkers.size()) - 1);
    M->SetHolder(H);
  }
  if (APlace)
    PlaceInHolder(H, M);
}

TPCustomMarker* HolderSelectedMarker(TPMarkerHolder* H)
{
  if (H == nullptr)
    return nullptr;
  for (TPCustomMarker* M : H->Markers())
    if (M != nullptr && M->Selected())
      return M;
  return nullptr;
}

TPCustomMarker* HolderPrevMarker(TPMarkerHolder* H, TPCustomMarker* M)
{
  if (H == nullptr || M == nullptr || M->Parent() != H)
    return nullptr;
  const std::vector<TPCustomMarker*>& List = H->Markers();
  const auto It = std::find(List.begin(), List.end(), M);
  if (It == List.end())
    return nullptr;
  // A reverse iterator made from It starts at the element before it, so M itself is not returned.
  // With slots A, empty, M the answer is A; for the first marker it is null.
  for (auto Before = std::make_reverse_iterator(It); Before != List.rend(); ++Before)
    if (*Before != nullptr)
      return *Before;
  return nullptr;
}

void HolderDeselectAll(TPMarkerHolder* H)
{
  if (H == nullptr)
    return;
  // By index: a handler may free markers, which leave their slots empty.
  for (size_t I = 0; I < H->Markers().size(); ++I)
    if (TPCustomMarker* M = H->Markers()[I])
      M->SetSelected(false);
}

void HolderDehighlightAll(TPMarkerHolder* H)
{
  if (H == nullptr)
    return;
  // By index here too: OnHighlighted runs inside the loop, and the size is read afresh on each
  // pass.
  for (size_t I = 0; I < H->Markers().size(); ++I)
    if (TPCustomMarker* M = H->Markers()[I])
      M->SetHighlighted(false);
}
