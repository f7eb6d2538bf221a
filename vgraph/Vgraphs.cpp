// TVGraphs and TOrganizer: graphs in order, their layout in rows or columns, the dominant graph's settings copied to
// the others, and painting all of them onto a device.
#include "Vgraphs.h"
#include "VScopes.h"

#include "DclUtils.h"
#include "VGraph.h"

#include "classes/ClassRegistry.h"
#include "controls/Forms.h"
#include "rtl/Math.h"

#include <algorithm>

namespace {
// Keeps two lists in step: FGraphs says which graphs have joined, and FOrderList holds the
// sequence and design rectangles from which a layout is computed. A graph joins through Add, which
// reads order and dominance from its TOrganizer; results go back through the organizer's quiet
// setters, so no callback starts a second round. LayoutRects computes rectangles without moving
// anything, and Layout applies them after a resize, an activation or a changed setting. The
// CopyDominant methods pass the dominant board's settings on through ForOtherBoards. FReady stays
// false during loading and destruction and turns many methods into no-ops, while FActive decides
// whether the setters act at once.
[[maybe_unused]] const bool VGraphsRegistered = (RegisterClass(TVGraphs::ClassInfo()), true);

// Lets pending messages run between two graph moves. Handlers may re-enter the arrangement here,
// so callers must hold a guard flag.
void ProcessMessages()
{
  if (Application != nullptr)
    Application->ProcessMessages();
}

} // namespace

// --- TOrganizer

TOrganizer::TOrganizer(TVBoard* aVBoard) : VBoard(aVBoard) {}

// A missing OnVGraphsChanging counts as a refusal, whereas a missing OnVGraphsChanged counts as
// consent. The first handler gets Value by reference, so what is stored may differ from what the
// caller passed.
void TOrganizer::SetVgraphs(TVGraphs* Value)
{
  if (!OnVGraphsChanging || !OnVGraphsChanging(this, Value))
    return;
  FVGraphs = Value;
  // The reference is already stored when this handler runs, so the handler can read it through
  // Vgraphs().
  if (OnVGraphsChanged && !OnVGraphsChanged(this))
    FVGraphs = nullptr;
}

// The new value is stored before the callback, and an unchanged value raises none. That ends the
// recursion when a handler sets the same value again.
void TOrganizer::SetDominant(bool Value)
{
  if (FDominant == Value)
    return;
  FDominant = Value;
  if (OnDominantChanged)
    OnDominantChanged(this);
}

void TOrganizer::SetOrder(uint8_t Value)
{
  if (FOrder == Value)
    return;
  FOrder = Value;
  if (OnOrderChanged)
    OnOrderChanged(this);
}

// The reference is forgotten even if the arrangement is not ready and its Delete does nothing.
void TOrganizer::Delete(TVGraph* aVGraph)
{
  if (FVGraphs != nullptr)
    FVGraphs->Delete(aVGraph);
  FVGraphs = nullptr;
}

// --- TVGraphs

TVGraphs::TVGraphs(TComponent* AOwner) : TCustomPanel(AOwner)
{
  // A panel created while its owner is loading waits for Loaded; otherwise it is usable at once.
  FReady = AOwner == nullptr || !AOwner->ComponentState().Has(csLoading);
}

TVGraphs::~TVGraphs()
{
  // With FReady cleared first, a Delete that arrives during destruction returns before it touches
  // the lists.
  FReady = false;
  FActive = false;
  // The graphs are not owned and may outlive the panel, so their organizers must not keep a
  // pointer to it.
  for (int32_t I = 0; I < FGraphs.Count(); ++I)
    if (TVGraph* G = GraphAt(I); G != nullptr && G->Organizer() != nullptr)
      G->Organizer()->DelFVGraphs();
  FGraphs.Clear();
  FOrderList.clear();
}

void TVGraphs::Loaded()
{
  TCustomPanel::Loaded();
  // The loaded size becomes the reference for scaling: a later width of twice OriginWidth doubles
  // the design widths.
  OriginWidth = Width();
  OriginHeight = Height();
  FReady = true;
  if (FActive)
    Organize();
}

TVGraph* TVGraphs::GraphAt(int32_t I) const
{
  // The cast goes back through TComponent because Add stored the graph as a TComponent pointer;
  // both sides must use the same type.
  return static_cast<TVGraph*>(static_cast<TComponent*>(FGraphs.Objects(I)));
}

TOrderItem* TVGraphs::ItemOf(const TVGraph* aVGraph) const
{
  for (const auto& Item : FOrderList)
    if (Item->Graph == aVGraph)
      return Item.get();
  return nullptr;
}

// Compares pointers without following them, so it may be asked about a graph that no longer
// exists.
bool TVGraphs::Find(TVGraph* aVGraph) const
{
  for (int32_t I = 0; I < FGraphs.Count(); ++I)
    if (GraphAt(I) == aVGraph)
      return true;
  return false;
}

// Null and repeated graphs are ignored, so a graph has one entry at most.
void TVGraphs::Add(const std::string& aName, TVGraph* aVGraph)
{
  if (aVGraph == nullptr || Find(aVGraph))
    return;
  // The entry must exist before SetOrder and SetDominant run, as both ignore a graph that Find
  // does not know.
  FGraphs.AddObject(aName, static_cast<TComponent*>(aVGraph));
  // TControl::Visible() is asked because the class's own Visible() answers False while a
  // visibility change is running.
  if (aVGraph->Parent() == this)
    aVGraph->SetVisible(TControl::Visible());
  SetOrder(aVGraph, aVGraph->Organizer()->Order());
  SetDominant(aVGraph, aVGraph->Organizer()->Dominant());
}

// Drops the entries from both lists and leaves the graph itself alone, so callers may go on using
// it. The graph's organizer keeps its reference until DelFVGraphs or its own Delete clears it.
void TVGraphs::Delete(TVGraph* aVGraph)
{
  if (!FReady)
    return;
  for (int32_t I = 0; I < FGraphs.Count(); ++I)
    if (GraphAt(I) == aVGraph) {
      FGraphs.Delete(I);
      break;
    }
  std::erase_if(FOrderList, [&](const auto& Item) { return Item->Graph == aVGraph; });
}

// Places or moves a graph: its old item is removed and a new one takes the current bounds as
// design rectangle. Order 0 means "at the end". The vector position decides the layout; the
// numbers decide where an item is inserted.
void TVGraphs::SetOrder(TVGraph* aVGraph, uint8_t Order)
{
  if (aVGraph == nullptr || !Find(aVGraph))
    return;
  std::erase_if(FOrderList, [&](const auto& Item) { return Item->Graph == aVGraph; });
  auto Item = std::make_unique<TOrderItem>(aVGraph, Order);
  Item->Left = aVGraph->Left();
  Item->Top = aVGraph->Top();
  Item->Width = aVGraph->Width();
  Item->Height = aVGraph->Height();
  // The item is moved into the list below, but the object stays at the same address, so this
  // pointer can still read the final order.
  TOrderItem* Placed = Item.get();
  if (Order == 0 || FOrderList.empty()) {
    const int32_t Next = FOrderList.empty() ? Order : FOrderList.back()->Order + 1;
    // The last order plus one, kept within 1..255, since 0 is the request for the end. After a
    // last order of 4 the graph gets 5; the first graph with order 0 gets 1.
    Item->Order = static_cast<uint8_t>(std::clamp(Next, 1, 255));
    FOrderList.push_back(std::move(Item));
  } else {
    // The new item goes in front of an equal order. With 1, 2, 3 present, inserting 2 puts it
    // second and renumbers the old 2 and 3 to 3 and 4; with 1, 2, 5 present, 2 becomes 3 and the
    // loop stops at 5.
    auto It = std::find_if(FOrderList.begin(), FOrderList.end(), [&](const auto& I) { return I->Order >= Order; });
    if (It == FOrderList.end()) {
      FOrderList.push_back(std::move(Item));
    } else {
      It = FOrderList.insert(It, std::move(Item));
      // The following items stay strictly increasing.
      uint8_t Prev = Order;
      for (++It; It != FOrderList.end() && (*It)->Order <= Prev; ++It) {
        (*It)->Order = static_cast<uint8_t>(std::min(Prev + 1, 255));
        if ((*It)->Graph->Organizer() != nullptr)
          (*It)->Graph->Organizer()->SetFOrder((*It)->Order);
        Prev = (*It)->Order;
      }
    }
  }
  // Tells the organizer the order really given, without raising OnOrderChanged.
  aVGraph->Organizer()->SetFOrder(Placed->Order);
  if (FActive)
    Layout(true);
}

void TVGraphs::SetDominant(TVGraph* aVGraph, bool Dominant)
{
  if (aVGraph == nullptr || !Find(aVGraph))
    return;
  // Only a graph that becomes dominant takes the place from the others: a graph that joins without being dominant
  // leaves the dominant one as it is.
  if (!Dominant) {
    aVGraph->Organizer()->SetFDominant(false);
    // Forgetting the pointer leaves the arrangement without a dominant graph; no other graph moves
    // up.
    if (FDominantGraph == aVGraph)
      FDominantGraph = nullptr;
    return;
  }
  for (int32_t I = 0; I < FGraphs.Count(); ++I)
    if (TVGraph* G = GraphAt(I); G != aVGraph)
      G->Organizer()->SetFDominant(false);
  // Must be read before the next two lines, after which GetDominant would answer aVGraph in any
  // case.
  const bool Became = GetDominant() != aVGraph;
  aVGraph->Organizer()->SetFDominant(true);
  FDominantGraph = aVGraph;
  if (Became && FActive)
    CopyAllDominant(aVGraph);
}

// Find comes before the organizer is asked, because Delete does not reset FDominantGraph and the
// pointer may be out of date.
TObject* TVGraphs::GetDominant() const
{
  if (FDominantGraph != nullptr && Find(FDominantGraph) && FDominantGraph->Organizer()->Dominant())
    return FDominantGraph;
  return nullptr;
}

// Switching off leaves the graphs where they are. Switching on makes the present arrangement the
// new design.
void TVGraphs::SetActive(bool Value)
{
  if (FActive == Value)
    return;
  FActive = Value;
  if (!Value)
    return;
  // The panel size and the graph rectangles are taken together, so the scale factors start at 1.
  OriginWidth = Width();
  OriginHeight = Height();
  for (auto& Item : FOrderList) {
    Item->Left = Item->Graph->Left();
    Item->Top = Item->Graph->Top();
    Item->Width = Item->Graph->Width();
    Item->Height = Item->Graph->Height();
  }
  Organize();
}

void TVGraphs::SetOrderKind(TOrderKind Value)
{
  FOrderKind = Value;
  ReOrderize();
}

void TVGraphs::SetDominantOptionsA(TDominantOptionsA Value)
{
  FDominantOptionsA = Value;
  // A null source stands for the current dominant graph; without one nothing is copied.
  if (FActive)
    CopyDominantA(nullptr);
}

void TVGraphs::SetDominantOptionsB(TDominantOptionsB Value)
{
  FDominantOptionsB = Value;
  if (FActive)
    CopyDominantB(nullptr);
}

void TVGraphs::SetDominantOptionsC(TDominantOptionsC Value)
{
  FDominantOptionsC = Value;
  if (FActive)
    CopyDominantC(nullptr);
}

void TVGraphs::SetOrderNOnSide(uint8_t Value)
{
  // The value is a divisor in LayoutRects.
  if (Value == 0)
    return;
  FOrderNOnSide = Value;
  ReOrderize();
}

// Does not ask for FActive itself; Loaded checks it before calling and SetActive has just set it.
void TVGraphs::Organize()
{
  Layout(true);
  CopyAllDominant(nullptr);
}

void TVGraphs::ReOrderize()
{
  if (FActive)
    Layout(true);
}

// --- layout

std::vector<TRect> TVGraphs::LayoutRects(int32_t W, int32_t H) const
{
  std::vector<TRect> Out;
  const int32_t N = static_cast<int32_t>(FOrderList.size());
  if (N == 0)
    return Out;
  const int32_t K = std::max<int32_t>(FOrderNOnSide, 1);
  // The number of rows or columns, rounded up: 5 graphs with 2 on a side give 3 lines.
  const int32_t Lines = N / K + (N % K > 0 ? 1 : 0);
  const int32_t OW = OriginWidth == 0 ? W : OriginWidth;
  const int32_t OH = OriginHeight == 0 ? H : OriginHeight;
  // Without a usable area the scale stays 1, which also avoids a division by a zero size.
  const bool NoArea = W <= 0 || H <= 0 || OW <= 0 || OH <= 0;
  const long double SX = NoArea ? 1 : static_cast<long double>(W) / OW;
  const long double SY = NoArea ? 1 : static_cast<long double>(H) / OH;
  TOrderKind Kind = FOrderKind;
  // The user's event is not used in the designer or while loading, so the graphs keep their design
  // proportions there.
  if (Kind == okUserDefine && (ComponentState().Has(csDesigning) || ComponentState().Has(csLoading)))
    Kind = okProportionDesign;
  switch (Kind) {
  case okProportionDesign:
    // Positions are rounded and sizes truncated. At a factor of 1.5 a graph at 11 with width 21
    // goes to 17 with width 31.
    for (const auto& I : FOrderList)
      Out.push_back(Bounds(RoundClamped(I->Left * SX), RoundClamped(I->Top * SY),
                           static_cast<int32_t>(Trunc(I->Width * SX)), static_cast<int32_t>(Trunc(I->Height * SY))));
    break;
  case okRowEquel: {
    // For 4 graphs, 3 per row and a width of 101, ColW is 33, Rest 1, R 2 and S 1. The first row
    // gets widths 34, 34 and 33, and the last graph takes all 101.
    const int32_t RowH = H / Lines;
    const int32_t ColW = W / K;
    const int32_t Rest = N % K;
    const int32_t R = Rest == 0 ? 0 : (W % K) / Rest;
    const int32_t S = R / K + 1;
    for (int32_t Row = 0; Row < Lines; ++Row) {
      const bool Partial = Rest > 0 && Row == Lines - 1;
      const int32_t InRow = Partial ? Rest : K;
      int32_t X = 0;
      int32_t Budget = R;
      for (int32_t C = 0; C < InRow; ++C) {
        int32_t GW = Partial ? W / Rest : ColW;
        if (!Partial && Budget > 0) {
          GW += S;
          Budget -= S;
        }
        Out.push_back(Bounds(X, Row * RowH, GW, RowH));
        X += GW;
      }
    }
    break;
  }
  case okRowDesign: {
    const int32_t RowH = H / Lines;
    int32_t X = 0;
    int32_t I = 0;
    for (const auto& Item : FOrderList) {
      // A new row starts after K graphs. Widths follow the design, so a row need not fill the
      // panel exactly.
      if (I > 0 && I % K == 0)
        X = 0;
      const int32_t GW = RoundClamped(Item->Width * SX);
      Out.push_back(Bounds(X, (I / K) * RowH, GW, RowH));
      X += GW;
      ++I;
    }
    break;
  }
  case okColEquel: {
    const int32_t ColW = W / Lines;
    const int32_t Rest = N % K;
    for (int32_t I = 0; I < N; ++I) {
      const int32_t Col = I / K;
      // A last column with fewer graphs shares the full height among them. With 5 graphs, 2 per
      // column and an area of 300 by 200, four graphs are 100 by 100 and the fifth is 100 by 200
      // at X 200.
      const bool Partial = Rest > 0 && Col == Lines - 1;
      const int32_t GH = Partial ? H / Rest : H / K;
      Out.push_back(Bounds(Col * ColW, (I % K) * GH, ColW, GH));
    }
    break;
  }
  // The counterpart of okRowDesign: equal column widths, scaled design heights, and Y starting
  // again after K graphs.
  case okColDesign: {
    const int32_t ColW = W / Lines;
    int32_t Y = 0;
    int32_t I = 0;
    for (const auto& Item : FOrderList) {
      if (I > 0 && I % K == 0)
        Y = 0;
      const int32_t GH = RoundClamped(Item->Height * SY);
      Out.push_back(Bounds((I / K) * ColW, Y, ColW, GH));
      Y += GH;
      ++I;
    }
    break;
  }
  // okNone, and okUserDefine at run time, give no rectangles, so Layout moves nothing.
  default:
    break;
  }
  return Out;
}

void TVGraphs::Layout(bool Force)
{
  if (!FReady || FOrderList.empty())
    return;
  // An unforced call ignores a change of one pixel or less in both directions, measured against
  // the last layout and not the last resize, so small steps add up.
  if (!Force && std::abs(Width() - FLastWidth) <= 1 && std::abs(Height() - FLastHeight) <= 1)
    return;
  // Without a design size the present size is taken, which makes the first scale 1.
  if (OriginWidth == 0 || OriginHeight == 0) {
    OriginWidth = Width();
    OriginHeight = Height();
  }
  FLastWidth = Width();
  FLastHeight = Height();
  const bool UserDefine =
      FOrderKind == okUserDefine && !ComponentState().Has(csDesigning) && !ComponentState().Has(csLoading);
  // The handler does the whole placement; the size has been noted before, so small resizes do not
  // raise it again.
  if (UserDefine) {
    if (OnUserDefineOrderize)
      OnUserDefineOrderize(this);
    return;
  }
  const bool Proportion = FOrderKind == okProportionDesign || FOrderKind == okUserDefine;
  // Messages processed in the loop below may ask for another layout; a nested proportional one is
  // refused here.
  if (Proportion && FOnProportion)
    return;
  const TFlagScope Guard(FOnProportion, Proportion || FOnProportion);
  // The rectangles are computed before any graph moves, so they all belong to one panel size.
  const std::vector<TRect> Rects = LayoutRects(Width(), Height());
  // Both sizes are checked on each turn because messages handled in the loop may shorten the order
  // list.
  for (size_t I = 0; I < Rects.size() && I < FOrderList.size(); ++I) {
    const TRect& R = Rects[I];
    FOrderList[I]->Graph->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    if (Proportion || FOrderKind == okColEquel)
      ProcessMessages();
  }
}

void TVGraphs::BoundsChanged()
{
  // A size change caused by the layout itself goes to the base class alone, without events or
  // another layout.
  if (FOnResize) {
    TCustomPanel::BoundsChanged();
    return;
  }
  if (OnBeforeResizeOrderize)
    OnBeforeResizeOrderize(this);
  TCustomPanel::BoundsChanged();
  if (OnAfterResizeOrderize)
    OnAfterResizeOrderize(this);
  const TFlagScope Guard(FOnResize, true);
  if (Align() == alClient && Parent() != nullptr) {
    FClientDiffX = Parent()->ClientWidth() - Width();
    FClientDiffY = Parent()->ClientHeight() - Height();
  }
  Layout(false);
}

// --- dominant settings

void TVGraphs::CopyAllDominant(TVGraph* From)
{
  CopyDominantA(From);
  CopyDominantB(From);
  CopyDominantC(From);
}

// The source must be flagged as dominant even when the caller names it. Graphs without a board are
// passed over.
void TVGraphs::ForOtherBoards(TVGraph* From, const std::function<void(TVBoard& S, TVBoard& D)>& Fn) const
{
  if (From == nullptr)
    From = dynamic_cast<TVGraph*>(GetDominant());
  if (From == nullptr || From->VBoard == nullptr || !From->Organizer()->Dominant())
    return;
  for (int32_t I = 0; I < FGraphs.Count(); ++I)
    if (TVGraph* G = GraphAt(I); G != From && G->VBoard != nullptr)
      Fn(*From->VBoard, *G->VBoard);
}

void TVGraphs::CopyDominantA(TVGraph* From)
{
  if (FDominantOptionsA.Empty())
    return;
  const TDominantOptionsA O = FDominantOptionsA;
  ForOtherBoards(From, [&](TVBoard& S, TVBoard& D) {
    if (O.Has(dsBoardColor))
      D.SetColor(S.Color());
    if (O.Has(dsBoardBorderStyle))
      D.SetBorderStyle(S.BorderStyle());
    // Starts from the destination's own bounds, so sides not chosen stay. dsMerginRight copies the
    // width and dsMerginDown the height, and one SetBounds applies them together.
    int32_t L = D.Left();
    int32_t T = D.Top();
    int32_t W = D.Width();
    int32_t H = D.Height();
    if (O.Has(dsMerginLeft))
      L = S.Left();
    if (O.Has(dsMerginRight))
      W = S.Width();
    if (O.Has(dsMerginUp))
      T = S.Top();
    if (O.Has(dsMerginDown))
      H = S.Height();
    D.SetBounds(L, T, W, H);
    // The minor notches can be used through the major type, so one body serves both.
    for (const bool Major : {true, false}) {
      TNotchesMajor& From_ = Major ? *S.GB()->Notches()->Major() : *S.GB()->Notches()->Minor();
      TNotchesMajor& To = Major ? *D.GB()->Notches()->Major() : *D.GB()->Notches()->Minor();
      if (O.Has(dsNotchesLen))
        To.SetLen(From_.Len());
      if (O.Has(dsNotchesOptions)) {
        To.SetVisibleX(From_.VisibleX());
        To.SetVisibleY(From_.VisibleY());
      }
    }
  });
}

// Units and their values are taken from the board's Structure, pens and subdivisions from its
// Grid. Each option copies one setting, independently of the others.
void TVGraphs::CopyDominantB(TVGraph* From)
{
  if (FDominantOptionsB.Empty())
    return;
  const TDominantOptionsB O = FDominantOptionsB;
  ForOtherBoards(From, [&](TVBoard& S, TVBoard& D) {
    TGraphBoard& SG = *S.GB();
    TGraphBoard& DG = *D.GB();
    if (O.Has(dsGridXUnit))
      DG.Structure()->X()->OneDivision()->SetmmScreen(SG.Structure()->X()->OneDivision()->mmScreen());
    if (O.Has(dsGridXUValue))
      DG.Structure()->X()->OneDivision()->SetReality(SG.Structure()->X()->OneDivision()->Reality());
    if (O.Has(dsGridXPen))
      DG.Grid()->X()->Major()->SetPen(SG.Grid()->X()->Major()->Pen());
    if (O.Has(dsGridYUnit))
      DG.Structure()->Y()->OneDivision()->SetmmScreen(SG.Structure()->Y()->OneDivision()->mmScreen());
    if (O.Has(dsGridYUValue))
      DG.Structure()->Y()->OneDivision()->SetReality(SG.Structure()->Y()->OneDivision()->Reality());
    if (O.Has(dsGridYPen))
      DG.Grid()->Y()->Major()->SetPen(SG.Grid()->Y()->Major()->Pen());
    if (O.Has(dsGridXUDiv))
      DG.Grid()->X()->Minor()->SetSubDivisions(SG.Grid()->X()->Minor()->SubDivisions());
    if (O.Has(dsGridXUDPen))
      DG.Grid()->X()->Minor()->SetPen(SG.Grid()->X()->Minor()->Pen());
    if (O.Has(dsGridYUDiv))
      DG.Grid()->Y()->Minor()->SetSubDivisions(SG.Grid()->Y()->Minor()->SubDivisions());
    if (O.Has(dsGridYUDPen))
      DG.Grid()->Y()->Minor()->SetPen(SG.Grid()->Y()->Minor()->Pen());
  });
}

void TVGraphs::CopyDominantC(TVGraph* From)
{
  if (FDominantOptionsC.Empty())
    return;
  const TDominantOptionsC O = FDominantOptionsC;
  ForOtherBoards(From, [&](TVBoard& S, TVBoard& D) {
    TGraphBoard& SG = *S.GB();
    TGraphBoard& DG = *D.GB();
    if (O.Has(dsScaleOptions)) {
      DG.Scale()->SetVisibleX(SG.Scale()->VisibleX());
      DG.Scale()->SetVisibleY(SG.Scale()->VisibleY());
      DG.Scale()->SetOnAxisX(SG.Scale()->OnAxisX());
      DG.Scale()->SetOnAxisY(SG.Scale()->OnAxisY());
    }
    if (O.Has(dsScaleFont))
      DG.Scale()->SetFont(SG.Scale()->Font());
    if (O.Has(dsScaleXAfterPoint))
      DG.Scale()->SetAfterPointX(SG.Scale()->AfterPointX());
    if (O.Has(dsScaleYAfterPoint))
      DG.Scale()->SetAfterPointY(SG.Scale()->AfterPointY());
    // The axis options are one value for both axes, so either flag copies them for X and Y alike;
    // the same goes for the pen below.
    if (O.Has(dsAxisX) || O.Has(dsAxisY))
      DG.Axis()->SetOptions(SG.Axis()->Options());
    if (O.Has(dsAxisX0))
      DG.Structure()->X()->AxisReference()->SetLocate(SG.Structure()->X()->AxisReference()->Locate());
    if (O.Has(dsAxisY0))
      DG.Structure()->Y()->AxisReference()->SetLocate(SG.Structure()->Y()->AxisReference()->Locate());
    if (O.Has(dsAxisXPen) || O.Has(dsAxisYPen))
      DG.Axis()->SetPen(SG.Axis()->Pen());
  });
}

// --- graphs

TObject* TVGraphs::PutGraph(TVGraph* aVGraph, uint8_t aOrder, bool AsDominant)
{
  try {
    TVGraph* G = aVGraph;
    if (G == nullptr) {
      // A new graph needs an owner to free it, and the arrangement passes on its own.
      if (Owner() == nullptr)
        throw EVGraphsException(VGraphsPutGraphFailText);
      G = TComponent::Create<TVGraph>(*Owner());
      G->SetParent(this);
    }
    G->Organizer()->SetVgraphs(this);
    G->Organizer()->SetOrder(aOrder);
    G->Organizer()->SetDominant(AsDominant);
    return G;
  } catch (const Exception&) {
    // Any Exception from creating or joining, including the one thrown above, reaches the caller
    // as EVGraphsException with the same text.
    throw EVGraphsException(VGraphsPutGraphFailText);
  }
}

void TVGraphs::SetGraphs(uint8_t Num)
{
  // The shrinking loop relies on Delete shortening FOrderList; as Delete does nothing when not
  // ready, the loop would not end.
  if (!FReady)
    return;
  while (FOrderList.size() > Num) {
    // Graphs are removed from the end of the order, so the first Num stay.
    TVGraph* G = FOrderList.back()->Graph;
    Delete(G);
    G->Organizer()->DelFVGraphs();
    G->CopyFree({});
  }
  while (FOrderList.size() < Num)
    PutGraph(nullptr, 0, false);
}

void TVGraphs::ClearAll(bool aExceptDominant)
{
  TVGraph* Keep = aExceptDominant ? dynamic_cast<TVGraph*>(GetDominant()) : nullptr;
  std::vector<TVGraph*> Graphs;
  // The pointers are copied first because Delete shortens FGraphs during the walk.
  for (int32_t I = 0; I < FGraphs.Count(); ++I)
    Graphs.push_back(GraphAt(I));
  for (TVGraph* G : Graphs) {
    if (G == Keep)
      continue;
    Delete(G);
    G->Organizer()->DelFVGraphs();
    G->CopyFree({});
  }
  if (Keep != nullptr) {
    // The kept graph leaves and joins again. Its order and dominance are set quietly beforehand,
    // as Add reads both from the organizer; order 0 asks for a fresh number.
    Delete(Keep);
    Keep->Organizer()->DelFVGraphs();
    Keep->Organizer()->SetFOrder(0);
    Keep->Organizer()->SetFDominant(true);
    Keep->Organizer()->SetVgraphs(this);
  }
}

// At run time locks are counted: after two locks and one unlock the count is 1 and LockedPaint is
// still True. In the designer or while loading the count is just 0 or 1. Each call is also passed
// to the graphs and boards, nested or not.
void TVGraphs::SetLockedPaint(bool Value)
{
  if (ComponentState().Has(csDesigning) || ComponentState().Has(csLoading))
    FLockCount = Value ? 1 : 0;
  else if (Value)
    ++FLockCount;
  else
    FLockCount = std::max(FLockCount - 1, 0);
  if (!FReady)
    return;
  for (int32_t I = 0; I < FGraphs.Count(); ++I)
    if (TVGraph* G = GraphAt(I)) {
      G->SetLockedPaint(Value);
      if (G->VBoard != nullptr)
        G->VBoard->SetLockedPaint(Value);
    }
}

void TVGraphs::SetVisible(bool Value)
{
  // No change, or a call from within a running change, goes straight to the base class and leaves
  // the graphs alone.
  if (Value == TControl::Visible() || FOnVisible) {
    TCustomPanel::SetVisible(Value);
    return;
  }
  {
    const TFlagScope Guard(FOnVisible, true);
    for (const auto& Item : FOrderList)
      Item->Graph->SetVisible(Value);
  }
  TCustomPanel::SetVisible(Value);
  if (Value && Parent() != nullptr && FReady)
    Parent()->Realign();
}

void TVGraphs::SetGraphsVisible(bool Value)
{
  if (!FReady)
    return;
  for (const auto& Item : FOrderList)
    Item->Graph->SetVisible(Value);
}

// True when no graph shows curves, which includes an empty arrangement; False while not ready.
bool TVGraphs::IsCurvesHide() const
{
  if (!FReady)
    return false;
  for (const auto& Item : FOrderList)
    if (!Item->Graph->IsCurvesHide())
      return false;
  return true;
}

void TVGraphs::SetCurvesVisible(bool Value)
{
  if (!FReady)
    return;
  for (const auto& Item : FOrderList)
    Item->Graph->SetCurvesVisible(Value);
}

void TVGraphs::DrawCurvesOffScreen(bool ForceDrawCurves)
{
  if (!FReady)
    return;
  for (const auto& Item : FOrderList)
    Item->Graph->DrawCurvesOffScreen(ForceDrawCurves);
}

void TVGraphs::_InBoardPaint()
{
  if (!FReady)
    return;
  for (const auto& Item : FOrderList)
    Item->Graph->_InBoardPaint(this);
}

void TVGraphs::PaintToBitmap()
{
  if (!FReady)
    return;
  for (const auto& Item : FOrderList)
    if (Item->Graph->VBoard != nullptr)
      Item->Graph->VBoard->PaintToBitmap();
}

void TVGraphs::BitmapToPaint()
{
  if (!FReady)
    return;
  for (const auto& Item : FOrderList)
    if (Item->Graph->VBoard != nullptr)
      Item->Graph->VBoard->BitmapToPaint();
}

// Counts graphs that are child controls of the panel, whether or not they have joined; a joined
// graph with another parent is left out.
int32_t TVGraphs::GetLeadCount() const
{
  int32_t N = 0;
  for (int32_t I = 0; I < ControlCount(); ++I)
    if (const auto* G = dynamic_cast<const TVGraph*>(Controls(I)))
      N += G->GetLeadCount();
  return N;
}

// Index follows FGraphs, not the layout order in OrderItems; an index out of range gives nullptr.
TVCustomGraph* TVGraphs::GetGraph(int32_t Index) const
{
  if (Index < 0 || Index >= FGraphs.Count())
    return nullptr;
  return GraphAt(Index);
}

// When several graphs share a tag, the first in FGraphs is returned.
TVCustomGraph* TVGraphs::GetGraphByTag(intptr_t ATag) const
{
  for (int32_t I = 0; I < FGraphs.Count(); ++I)
    if (TVGraph* G = GraphAt(I); G != nullptr && G->Tag() == ATag)
      return G;
  return nullptr;
}

void TVGraphs::CopyPublishedState(TComponent& Dest) const
{
  auto* D = dynamic_cast<TVGraphs*>(&Dest);
  if (D == nullptr)
    return;
  CopyPanelState(*D, *this);
  D->SetOrderKind(FOrderKind);
  D->SetOrderNOnSide(FOrderNOnSide);
  D->SetDominantOptionsA(FDominantOptionsA);
  D->SetDominantOptionsB(FDominantOptionsB);
  D->SetDominantOptionsC(FDominantOptionsC);
  // Comes after the layout settings, so a destination that is still inactive organizes once, with
  // all of them in place.
  D->SetActive(FActive);
  D->OnAfterResizeOrderize = OnAfterResizeOrderize;
  D->OnBeforeResizeOrderize = OnBeforeResizeOrderize;
  D->OnUserDefineOrderize = OnUserDefineOrderize;
}

// The graphs are detached for the time of the copying, then joined to this panel again, and their
// copies join the new panel.
TVGraphs* TVGraphs::CreateCopy(TComponent* AOwner, TComponent* aParent, TCCOptions aCCOptions)
{
  const bool WasVisible = TControl::Visible();
  // The graphs in their order: the copy's graphs join it in the same order.
  std::vector<TVGraph*> Graphs;
  // Taken before the detaching, which empties the order list.
  for (const auto& Item : FOrderList)
    Graphs.push_back(Item->Graph);
  SetLockedPaint(true);
  SetVisible(false);
  for (TVGraph* G : Graphs)
    G->Organizer()->Delete(G);
  std::vector<std::pair<TVGraph*, TVGraph*>> Made;
  TVGraphs* Copy = nullptr;
  // Runs after success and failure alike. The graphs must be back before the visibility and the
  // lock are restored, since both are passed on through the lists.
  const auto Reattach = [&] {
    for (TVGraph* G : Graphs)
      G->Organizer()->SetVgraphs(this);
    SetVisible(WasVisible);
    SetLockedPaint(false);
  };
  try {
    Copy = dynamic_cast<TVGraphs*>(CreateCopyOfComponent(
        [&](TComponent* Source, TComponent* Copied) {
          auto* From = dynamic_cast<TVGraph*>(Source);
          auto* To = dynamic_cast<TVGraph*>(Copied);
          if (From != nullptr && To != nullptr) {
            From->ConnectBoardToNewGraph(aCCOptions, To);
            Made.emplace_back(From, To);
          }
        },
        this, AOwner, As<TWinControl>(aParent), true));
  } catch (...) {
    Reattach();
    throw;
  }
  Reattach();
  if (Copy != nullptr) {
    Copy->SetLockedPaint(true);
    // Made holds the pairs in the order they were copied, so the outer loop over Graphs makes the
    // copies join in the source's order.
    for (TVGraph* G : Graphs)
      for (const auto& [From, To] : Made)
        if (From == G)
          To->Organizer()->SetVgraphs(Copy);
    Copy->SetVisible(WasVisible);
    Copy->SetLockedPaint(false);
  }
  return Copy;
}

// Resizes each graph in turn to the target's scale, paints its board and puts the graph back. X
// and Y are used as pixels of the target, while W and H are first multiplied by PX and PY.
void TVGraphs::PaintDC(TCanvas* aCanvas, long double X, long double Y, long double W, long double H,
                       long double aFuctorX, long double aFuctorY, TDeviceSetup* aDeviceSetup, bool aByBitmap)
{
  if (!FReady || aCanvas == nullptr)
    return;
  long double PX = 0;
  long double PY = 0;
  CentimetrePixels(Canvas().Handle(), PX, aFuctorX, aFuctorY, PY);
  const int32_t TW = RoundClamped(W * PX);
  const int32_t TH = RoundClamped(H * PY);
  if (TW < 11 || TH < 11)
    return;
  // Ensures a panel size that can be divided by below.
  if (Width() < 11 || Height() < 11)
    SetBounds(Left(), Top(), std::max(Width(), 11), std::max(Height(), 11));
  // With TW 400 and a panel 200 wide FX is 2, so a graph at 50 with width 80 is painted from its
  // bounds at 100 with width 160.
  const long double FX = static_cast<long double>(TW) / Width();
  const long double FY = static_cast<long double>(TH) / Height();
  SetLockedPaint(true);
  // Unlocking repaints every board, which may raise.
  const TFinally Unlock([this] { SetLockedPaint(false); });
  for (const auto& Item : FOrderList) {
    TVGraph* G = Item->Graph;
    const TRect Old = Bounds(G->Left(), G->Top(), G->Width(), G->Height());
    try {
      G->SetBounds(RoundClamped(Old.Left * FX), RoundClamped(Old.Top * FY), RoundClamped(Old.Width() * FX),
                   RoundClamped(Old.Height() * FY));
      if (TVBoard* B = G->VBoard) {
        if (aDeviceSetup != nullptr)
          B->SetDeviceSetup(aDeviceSetup);
        // The board's size in the scaled graph, in pixels of the target.
        B->ApplyMergin();
        const bool Sides = B->DeviceSetup()->IncludeSides();
        // The graph already has its scaled bounds here. Without the sides the origin moves inward
        // by the side thickness.
        const long double BX = X + G->Left() + B->Left() + (Sides ? 0 : B->VBoardLSideThick);
        const long double BY = Y + G->Top() + B->Top() + (Sides ? 0 : B->VBoardTSideThick);
        B->PaintDC(aCanvas, aFuctorX, aFuctorY, BX, BY, B->GetDrwWidth() - 1, B->GetDrwHeight() - 1,
                   {smLeftPxl, smTopPxl, smWidthPxl, smHeightPxl}, aByBitmap);
      }
    } catch (...) {
      // The old bounds are restored here too, otherwise a failed paint would leave the graph at
      // the target's size.
      G->SetBounds(Old.Left, Old.Top, Old.Width(), Old.Height());
      throw;
    }
    G->SetBounds(Old.Left, Old.Top, Old.Width(), Old.Height());
  }
}

// Paints a temporary copy, so the visible graphs are not resized as PaintDC would do. The form
// owns the copy and frees it on leaving, also after an exception.
void TVGraphs::CopyPaintDC(TCanvas* aCanvas, long double X, long double Y, long double W, long double H,
                           long double aFuctorX, long double aFuctorY, TDeviceSetup* aDeviceSetup, bool aByBitmap,
                           TCCOptions aCCOptions)
{
  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  TVGraphs* Copy = CreateCopy(Form.get(), Form.get(), aCCOptions);
  if (Copy != nullptr) {
    // PaintDC derives its scale from the panel size, so the copy needs the original's bounds
    // first.
    Copy->SetBounds(Left(), Top(), Width(), Height());
    Copy->PaintDC(aCanvas, X, Y, W, H, aFuctorX, aFuctorY, aDeviceSetup, aByBitmap);
  }
}
