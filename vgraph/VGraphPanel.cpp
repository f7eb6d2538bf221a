// TVGraph: the panel that hosts one board, paints the board's margin, locks and resizes with it, and joins a
// multi-graph arrangement through its organizer.
#include "VGraph.h"

#include "DclUtils.h"

#include <algorithm>
#include <vector>

TVGraph::TVGraph(TComponent* AOwner) : TVCustomGraph(AOwner)
{
  FFirstPaint = true;
  FCanDestroyMe = true;
  TVBoard* Board = nullptr;
  try {
    // While the owner is loading no board is made; Loaded later looks for one among the owner's
    // components and connects it. The organizer then starts with a null board.
    if (AOwner != nullptr && !AOwner->ComponentState().Has(csLoading)) {
      Board = TComponent::Create<TVBoard>(*AOwner);
      Board->SetParent(this);
      Board->SelfCreat = true;
      Board->DeviceSetup()->SetFirstCreate(true);
      std::string Name;
      UniqueComponentName(AOwner, "TVBoard", Name);
      Board->SetName(Name);
      VBoard = Board;
      Board->VCustomGraph = this;
      Board->SetDrwOutBoardCanvas(&Canvas());
      SetBounds(Left(), Top(), 200, 150);
      Board->SetBounds(25, 25, 150, 100);
      Board->Relayout(Board->Width(), Board->Height(), false, true);
      // Ready is set only after both sizes and the layout are in place; until then LockPaint
      // returns without counting.
      Board->SetReady(true);
      FReady = true;
      Board->InitRelation();
    }
    FOrganizer = std::make_unique<TOrganizer>(Board);
    InstallOrganizerCallbacks();
    SetParentBackground(false);
  } catch (const Exception&) {
    FCanDestroyMe = false;
    if (Board != nullptr) {
      // Both links are cut before the delete, so the board and the graph hold no pointer to each
      // other while it is destroyed.
      Board->VCustomGraph = nullptr;
      VBoard = nullptr;
      delete Board;
    }
    if (FOrganizer != nullptr)
      FOrganizer->Delete(this);
    FOrganizer.reset();
    throw Exception(VGraphCreateFailText);
  }
  FLastGraphWidth = Width();
  FLastGraphHeight = Height();
}

TVGraph::~TVGraph()
{
  FReady = false;
  FCanDestroyMe = false;
  // The board is only unlinked here, not deleted, so it may outlive the graph without a pointer
  // back to it.
  if (VBoard != nullptr) {
    VBoard->SetReady(false);
    VBoard->VCustomGraph = nullptr;
    VBoard = nullptr;
  }
  if (FOrganizer != nullptr)
    FOrganizer->Delete(this);
}

void TVGraph::Loaded()
{
  FReady = false;
  FCanDestroyMe = false;
  TVCustomGraph::Loaded();
  TVBoard* Board = nullptr;
  if (Owner() != nullptr)
    for (int32_t I = 0; I < Owner()->ComponentCount() && Board == nullptr; ++I)
      if (auto* B = dynamic_cast<TVBoard*>(Owner()->Components(I)); B != nullptr && B->Parent() == this)
        Board = B;
  // Set even when no board was found, in which case ConnectBoard returns at once and VBoard stays
  // as it was.
  FReady = true;
  FCanDestroyMe = true;
  ConnectBoard(Board);
}

void TVGraph::ResolveBoards()
{
  if (Owner() == nullptr)
    return;
  std::vector<TVBoard*> Boards;
  for (int32_t I = 0; I < Owner()->ComponentCount(); ++I)
    if (auto* B = dynamic_cast<TVBoard*>(Owner()->Components(I)); B != nullptr && B->Parent() == this)
      Boards.push_back(B);
  if (Boards.size() <= 1)
    return;
  const bool CanDestroy = FCanDestroyMe;
  FCanDestroyMe = false;
  auto Drop = [&](TVBoard* B) {
    if (VBoard == B)
      VBoard = nullptr;
    B->VCustomGraph = nullptr;
    delete B;
  };
  // Boards made by the constructor go first, then those earliest in the owner's list, until one is
  // left: of a self-created A followed by B and C, A goes, then B, and C stays. Walking backwards
  // keeps the indices still to visit valid after an erase.
  for (size_t I = Boards.size(); I-- > 0 && Boards.size() > 1;)
    if (Boards[I]->SelfCreat) {
      Drop(Boards[I]);
      Boards.erase(Boards.begin() + static_cast<ptrdiff_t>(I));
    }
  while (Boards.size() > 1) {
    Drop(Boards.front());
    Boards.erase(Boards.begin());
  }
  FCanDestroyMe = CanDestroy;
  TVBoard* Kept = Boards.front();
  VBoard = Kept;
  if (Kept->Name().empty()) {
    std::string Name;
    UniqueComponentName(Owner(), "TVBoard", Name);
    Kept->SetName(Name);
  }
  ConnectBoard(Kept);
  // Makes the next permitted Paint call InitGraphCanvas again, this time on the board that was
  // kept.
  FFirstPaint = true;
}

void TVGraph::ConnectBoard(TVCustomBoard* Board)
{
  if (Board == nullptr)
    return;
  TVCustomGraph::ConnectBoard(Board);
  auto* B = dynamic_cast<TVBoard*>(Board);
  if (B == nullptr)
    return;
  VBoard = B;
  B->VCustomGraph = this;
  FReady = true;
  B->SetReady(true);
  B->SetDrwOutBoardCanvas(&B->Canvas());
  B->SetVisible(B->Visible());
  B->InitRelation();
  B->SetVerticalScrollBarsRange();
  // An organizer made during loading was given a null board, and an older one may still hold a
  // board that has been dropped.
  if (FOrganizer != nullptr)
    FOrganizer->VBoard = B;
}

void TVGraph::LockPaint(TLockTypes LockTypes)
{
  if (!FReady || VBoard == nullptr || !VBoard->Ready())
    return;
  if (LockTypes.Has(ltVGraph))
    ++FLockCount;
  if (LockTypes.Has(ltVBoard))
    VBoard->LockPaint({ltVBoard});
}

void TVGraph::UnLockPaint(TLockTypes LockTypes, bool ToPaint)
{
  if (!HasBoard() || !VBoard->Ready())
    return;
  // Kept at 0 or above: after a surplus unlock a count of -1 would fail the FLockCount == 0 test
  // in Paint.
  if (LockTypes.Has(ltVGraph))
    FLockCount = std::max(FLockCount - 1, 0);
  // The board is unlocked without a repaint, because the single one chosen below covers just what
  // the lock types name.
  if (LockTypes.Has(ltVBoard))
    VBoard->UnLockPaint({ltVBoard}, false);
  if (!ToPaint)
    return;
  if (LockTypes.Has(ltVBoard) && LockTypes.Has(ltVGraph))
    VBoard->RepaintAll();
  else if (LockTypes.Has(ltVBoard))
    VBoard->RepaintInBoard();
  else if (LockTypes.Has(ltVGraph))
    VBoard->RepaintGraph();
}

void TVGraph::Paint()
{
  if (FOnPaint)
    return;
  // In design mode the graph paints even when locked or hidden. Without a board only the inherited
  // Paint runs; with one that may not be painted yet, nothing is drawn.
  const bool MayPaint = !ComponentState().Has(csReading) && HasBoard() &&
                        ((FLockCount == 0 && TControl::Visible()) || ComponentState().Has(csDesigning));
  if (!MayPaint) {
    if (!HasBoard())
      TVCustomGraph::Paint();
    return;
  }
  FOnPaint = true;
  // Clears the flag on every way out, exceptions included; left set, it would turn each later
  // Paint away at the top.
  struct TDone
  {
    bool& F;
    ~TDone() { F = false; }
  } Done{FOnPaint};
  if (FFirstPaint) {
    VBoard->InitGraphCanvas(this);
    FFirstPaint = false;
  }
  if (VBoard->BeginOutPaint()) {
    VBoard->PaintOutBoard();
    TVCustomGraph::Paint();
    VBoard->EndOutPaint();
    for (int32_t I = 0; I < ControlCount(); ++I)
      if (Controls(I)->Visible())
        Controls(I)->Invalidate();
  } else {
    TVCustomGraph::Paint();
  }
}

void TVGraph::BoundsChanged()
{
  const bool Sized = Width() != FLastGraphWidth || Height() != FLastGraphHeight;
  if (!Sized || VBoard == nullptr || !HasBoard()) {
    TVCustomGraph::BoundsChanged();
    FLastGraphWidth = Width();
    FLastGraphHeight = Height();
    return;
  }
  FOnResizing = true;
  // Painting is held until the board has its new size. Finish then unlocks and asks for the
  // repaint, also after an exception, since the lock counts and FOnResizing would otherwise stay
  // set.
  LockPaint({ltVBoard, ltVGraph});
  auto Finish = [this] {
    UnLockPaint({ltVBoard, ltVGraph}, true);
    if (ComponentState().Has(csDesigning) && VBoard != nullptr)
      VBoard->DesignSizeChanged();
    FOnResizing = false;
  };
  try {
    if (ComponentState().Has(csDesigning))
      VBoard->CalcBoardRect();
    TVCustomGraph::BoundsChanged();
    if (VBoard->Align() == arProportion) {
      // LastWidth and LastHeight carry the size before the change while ScaleProportionally runs,
      // and get the new size after it. An exception leaves FLastGraphWidth and FLastGraphHeight
      // old, so the next call still sees a change.
      LastWidth = FLastGraphWidth;
      LastHeight = FLastGraphHeight;
      VBoard->ScaleProportionally();
    } else if (VBoard->Align() == arMergin) {
      VBoard->ApplyMergin();
    }
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
  FLastGraphWidth = Width();
  FLastGraphHeight = Height();
  LastWidth = Width();
  LastHeight = Height();
}

void TVGraph::SetVisible(bool Value)
{
  if (VBoard == nullptr || Value == TControl::Visible()) {
    TVCustomGraph::SetVisible(Value);
    return;
  }
  TVCustomGraph::SetVisible(Value);
  VBoard->SetVisible(Value);
  std::function<void(TWinControl&)> Nested = [&](TWinControl& W) {
    for (int32_t I = 0; I < W.ControlCount(); ++I) {
      TControl* C = W.Controls(I);
      // Skipped together with everything inside it, since the recursion is not reached; other
      // controls follow the graph at any depth.
      if (dynamic_cast<IBoardCalibre*>(C) != nullptr)
        continue;
      C->SetVisible(Value);
      if (auto* Inner = dynamic_cast<TWinControl*>(C))
        Nested(*Inner);
    }
  };
  Nested(*VBoard);
  VBoard->RepaintAll();
}

// --- copies and forwarders

void TVGraph::CopyPublishedState(TComponent& Dest) const
{
  auto* D = dynamic_cast<TVGraph*>(&Dest);
  if (D == nullptr)
    return;
  CopyPanelState(*D, *this);
  D->SetDraggingAbility(DraggingAbility());
  D->FOrganizer->SetFOrder(FOrganizer->Order());
  D->FOrganizer->SetFDominant(FOrganizer->Dominant());
}

TVGraph* TVGraph::CreateCopy(TComponent* AOwner, TComponent* aParent, TCCOptions aCCOptions, bool DoVisible)
{
  auto* Copy =
      dynamic_cast<TVGraph*>(CreateCopyOfComponent(nullptr, this, AOwner, As<TWinControl>(aParent), DoVisible));
  if (Copy == nullptr)
    return nullptr;
  ConnectBoardToNewGraph(aCCOptions, Copy);
  return Copy;
}

void TVGraph::ConnectBoardToNewGraph(TCCOptions aCCOptions, TVGraph* NewGraph)
{
  if (NewGraph == nullptr)
    return;
  if (NewGraph->VBoard == nullptr)
    for (int32_t I = 0; I < NewGraph->ControlCount(); ++I)
      if (auto* B = dynamic_cast<TVBoard*>(NewGraph->Controls(I))) {
        NewGraph->FReady = true;
        NewGraph->FCanDestroyMe = true;
        NewGraph->ConnectBoard(B);
        break;
      }
  if (VBoard != nullptr && NewGraph->VBoard != nullptr && aCCOptions.Has(ccoCurves))
    VBoard->CreateCopyCurves(NewGraph->Owner(), NewGraph->Parent(), NewGraph->VBoard, aCCOptions);
  // The graph is sized before the board because BoundsChanged may scale or move the board by its
  // alignment; setting the board's bounds last gives it the source's rectangle.
  NewGraph->SetBounds(Left(), Top(), Width(), Height());
  if (VBoard != nullptr && NewGraph->VBoard != nullptr) {
    NewGraph->VBoard->SetBounds(VBoard->Left(), VBoard->Top(), VBoard->Width(), VBoard->Height());
    // The board may already have these bounds from its copy, taken before it sat in the graph: its distances from
    // the graph's edges are measured now.
    NewGraph->VBoard->UpdateMergin();
  }
}

void TVGraph::CopyFree(TCCOptions aCCOptions)
{
  if (VBoard != nullptr) {
    VBoard->CopyFree(aCCOptions);
    return;
  }
  // Without a board the graph deletes itself, so nothing may touch it after this call.
  TObjectDeleter()(this);
}

void TVGraph::Reset()
{
  if (VBoard != nullptr)
    VBoard->Reset();
}

bool TVGraph::IsCurvesHide() { return VBoard != nullptr && VBoard->IsCurvesHide(); }

void TVGraph::SetCurvesVisible(bool Value)
{
  if (VBoard != nullptr)
    VBoard->SetCurvesVisible(Value);
}

void TVGraph::DrawCurvesOffScreen(bool ForceDrawCurves)
{
  if (VBoard != nullptr)
    VBoard->DrawCurvesOffScreen(ForceDrawCurves);
}

int32_t TVGraph::GetLeadCount() const
{
  int32_t N = 0;
  // Counts the curves of all boards sitting directly in the graph, not only those of VBoard.
  for (int32_t I = 0; I < ControlCount(); ++I)
    if (const auto* B = dynamic_cast<const TVBoard*>(Controls(I)))
      N += B->CurvesCount();
  return N;
}

void TVGraph::_InBoardPaint(TObject* Sender)
{
  (void)Sender;
  if (VBoard != nullptr)
    VBoard->RepaintInBoard();
}

// --- the organizer

void TVGraph::InstallOrganizerCallbacks()
{
  FOrganizer->OnVGraphsChanging = [this](TObject*, TVGraphs*& Proposed) {
    TVGraphs* Current = FOrganizer->Vgraphs();
    // Nothing to change: the arrangement is the same one, and it is either null or already holds
    // this graph.
    if (Proposed == Current && (Current == nullptr || Current->Find(this)))
      return false;
    if (Current != nullptr)
      Current->Delete(this);
    // Proposed is a reference, so the caller sees the swap: if the proposed arrangement already
    // holds this graph and the parent is an arrangement itself, the parent takes its place.
    if (Proposed != nullptr && Proposed->Find(this))
      if (auto* P = dynamic_cast<TVGraphs*>(Parent()))
        Proposed = P;
    return true;
  };
  FOrganizer->OnVGraphsChanged = [this](TObject*) {
    TVGraphs* V = FOrganizer->Vgraphs();
    if (V == nullptr)
      return false;
    V->Add(Name(), this);
    // Reports whether the graph really got in, not just that Add was called.
    return V->Find(this);
  };
  FOrganizer->OnDominantChanged = [this](TObject*) {
    // Only gaining dominance is passed on; losing it tells the arrangement nothing from here.
    if (TVGraphs* V = FOrganizer->Vgraphs(); V != nullptr && FOrganizer->Dominant())
      V->SetDominant(this, true);
  };
  FOrganizer->OnOrderChanged = [this](TObject*) {
    if (TVGraphs* V = FOrganizer->Vgraphs())
      V->SetOrder(this, FOrganizer->Order());
  };
}
