/*
 * Implements tree, page, status bar and tool bar controls whose own fields hold the state, while
 * their Qt widgets are copies that may not exist yet. A setter changes the fields, then pushes
 * them to the widget if there is one; UpdateWidget pushes the state again. Qt signals travel the
 * other way, through lambdas into methods that code calls too, such as SetSelected, SelectPage and
 * Click. FRebuilding and FSyncing mark widget changes made by this code, so that their signals are
 * not taken for the user's actions. Node changes end in TTreeNodes::Changed, which rebuilds the
 * shown tree unless an update is open.
 */
#include "ComCtrls.h"

#include "ActnList.h"
#include "ControlsQt.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

QString ToQ(const std::string& S) { return QString::fromStdString(S); }

[[noreturn]] void IndexError(int32_t Index)
{
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

constexpr int32_t TabStripHeight = 24;

// A caption as it shows: "&" marks go, "&&" stays one "&".
std::string WithoutAccelerators(const std::string& Caption)
{
  std::string Text;
  // Stepping over the first of two marks lands on the second, which is kept: "&Save && Exit" gives
  // "Save & Exit". A single mark at the very end is dropped.
  for (size_t I = 0; I < Caption.size(); ++I)
    if (Caption[I] != '&' || (I + 1 < Caption.size() && Caption[I + 1] == '&' && ++I > 0))
      Text += Caption[I];
  return Text;
}

// AddItems stores the node's address in each item's UserRole data. The item does not own the node,
// so the address holds only until the node is deleted.
TTreeNode* NodeOfItem(const QTreeWidgetItem* Item)
{
  return Item == nullptr ? nullptr : reinterpret_cast<TTreeNode*>(Item->data(0, Qt::UserRole).value<quintptr>());
}

// Copies Node and its subtree, parents first. SelectedItem is written only when Selected is met,
// so it stays nullptr when nothing is selected.
void AddItems(QTreeWidget& Tree, QTreeWidgetItem* Parent, const TTreeNode& Node, QTreeWidgetItem*& SelectedItem,
              const TTreeNode* Selected)
{
  auto* Item = Parent != nullptr ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(&Tree);
  Item->setText(0, ToQ(Node.Text()));
  Item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(&Node)));
  if (&Node == Selected)
    SelectedItem = Item;
  for (int32_t I = 0; I < Node.Count(); ++I)
    AddItems(Tree, Item, *Node.Item(I), SelectedItem, Selected);
  Item->setExpanded(Node.Expanded());
}

} // namespace

// TTreeNode

TTreeNode::TTreeNode(TTreeNodes& AOwner, TTreeNode* AParent) : FOwner(AOwner), FParent(AParent) {}

TTreeNode::~TTreeNode() = default;

void TTreeNode::SetText(const std::string& Value)
{
  if (FText == Value)
    return;
  FText = Value;
  FOwner.Changed();
}

TTreeNode* TTreeNode::Item(int32_t Index) const
{
  if (Index < 0 || Index >= Count())
    IndexError(Index);
  return FChildren[static_cast<size_t>(Index)].get();
}

TTreeNode* TTreeNode::GetNextSibling() const
{
  const auto& List = FOwner.Siblings(FParent);
  const size_t I = static_cast<size_t>(Index());
  return I + 1 < List.size() ? List[I + 1].get() : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const
{
  const auto& List = FOwner.Siblings(FParent);
  const size_t I = static_cast<size_t>(Index());
  return I > 0 ? List[I - 1].get() : nullptr;
}

int32_t TTreeNode::Index() const
{
  const auto& List = FOwner.Siblings(FParent);
  for (size_t I = 0; I < List.size(); ++I)
    if (List[I].get() == this)
      return static_cast<int32_t>(I);
  return -1;
}

int32_t TTreeNode::Level() const
{
  int32_t L = 0;
  for (const TTreeNode* P = FParent; P != nullptr; P = P->FParent)
    ++L;
  return L;
}

bool TTreeNode::HasAsParent(const TTreeNode* Node) const
{
  for (const TTreeNode* P = this; P != nullptr; P = P->FParent)
    if (P == Node)
      return true;
  return false;
}

bool TTreeNode::Selected() const { return FOwner.Owner().Selected() == this; }

void TTreeNode::SetExpanded(bool Value)
{
  if (FExpanded == Value)
    return;
  FExpanded = Value;
  FOwner.Changed();
}

void TTreeNode::Expand(bool Recurse)
{
  SetExpanded(true);
  if (Recurse)
    for (auto& C : FChildren)
      C->Expand(true);
}

void TTreeNode::Delete() { FOwner.Delete(this); }

// Children go from the last to the first. With children A, B, C and C selected, the selection
// moves to B, then A, then this node, and OnChange fires three times.
void TTreeNode::DeleteChildren()
{
  FOwner.BeginUpdate();
  while (!FChildren.empty())
    FOwner.Delete(FChildren.back().get());
  FOwner.EndUpdate();
}

// TTreeNodes

TTreeNodes::TTreeNodes(TTreeView& AOwner) : FOwner(AOwner) {}

TTreeNodes::~TTreeNodes() = default;

namespace {
int32_t CountBelow(const TTreeNode& Node)
{
  int32_t N = 1;
  for (int32_t I = 0; I < Node.Count(); ++I)
    N += CountBelow(*Node.Item(I));
  return N;
}
} // namespace

int32_t TTreeNodes::Count() const
{
  int32_t N = 0;
  for (const auto& T : FTop)
    N += CountBelow(*T);
  return N;
}

TTreeNode* TTreeNodes::TopItem(int32_t Index) const
{
  if (Index < 0 || Index >= TopCount())
    IndexError(Index);
  return FTop[static_cast<size_t>(Index)].get();
}

std::vector<std::unique_ptr<TTreeNode>>& TTreeNodes::Siblings(TTreeNode* Parent)
{
  return Parent != nullptr ? Parent->FChildren : FTop;
}

// The list holds pointers, so inserting moves no node, and addresses held by callers and tree
// items stay valid. An Index past the end appends.
TTreeNode* TTreeNodes::InsertAt(TTreeNode* Parent, size_t Index, const std::string& S, void* Ptr)
{
  auto& List = Siblings(Parent);
  auto Node = std::make_unique<TTreeNode>(*this, Parent);
  Node->FText = S;
  Node->FData = Ptr;
  TTreeNode* Result = Node.get();
  List.insert(List.begin() + static_cast<std::ptrdiff_t>(std::min(Index, List.size())), std::move(Node));
  Changed();
  return Result;
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const std::string& S, void* Ptr)
{
  return InsertAt(Parent, Siblings(Parent).size(), S, Ptr);
}

TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const std::string& S, void* Ptr)
{
  return AddChildObject(Sibling != nullptr ? Sibling->Parent() : nullptr, S, Ptr);
}

TTreeNode* TTreeNodes::InsertObject(TTreeNode* Sibling, const std::string& S, void* Ptr)
{
  if (Sibling == nullptr)
    return AddChildObject(nullptr, S, Ptr);
  return InsertAt(Sibling->Parent(), static_cast<size_t>(Sibling->Index()), S, Ptr);
}

// The order matters: the new selection is chosen while Node still has its siblings, the old one is
// cleared before OnDeletion runs, and the new one is set only after Node is gone. With top nodes
// A, B, C and a child of B selected, deleting B selects C; deleting C then selects A.
void TTreeNodes::Delete(TTreeNode* Node)
{
  if (Node == nullptr)
    return;
  TTreeView& View = FOwner;
  TTreeNode* NewSelection = View.FSelected;
  const bool SelectionGoes = View.FSelected != nullptr && View.FSelected->HasAsParent(Node);
  if (SelectionGoes) {
    NewSelection = Node->GetNextSibling();
    if (NewSelection == nullptr)
      NewSelection = Node->GetPrevSibling();
    if (NewSelection == nullptr)
      NewSelection = Node->Parent();
    View.FSelected = nullptr;
  }
  // Handlers run while the whole subtree still exists, so they can read each node's text, Data and
  // children.
  View.NodeDeleting(Node);
  auto& List = Siblings(Node->Parent());
  const auto It = std::find_if(List.begin(), List.end(), [Node](const auto& P) { return P.get() == Node; });
  if (It != List.end())
    List.erase(It);
  Changed();
  if (SelectionGoes) {
    View.FSelected = NewSelection;
    // Changed rebuilt the widget with no selection, or not at all during an update, so the current
    // item is set here.
    View.SelectWidgetItem();
    if (View.OnChange)
      View.OnChange(&View, NewSelection);
  }
}

void TTreeNodes::Clear()
{
  BeginUpdate();
  // Dropping the selection first gives a single OnChange; otherwise the deletes below would pass
  // it from node to node.
  FOwner.SetSelected(nullptr);
  while (!FTop.empty())
    Delete(FTop.back().get());
  EndUpdate();
}

void TTreeNodes::BeginUpdate() { ++FUpdateCount; }

// Calls nest: only the one that brings the count to 0 rebuilds, and one without a matching
// BeginUpdate does nothing.
void TTreeNodes::EndUpdate()
{
  if (FUpdateCount > 0 && --FUpdateCount == 0)
    Changed();
}

void TTreeNodes::Changed()
{
  if (FUpdateCount == 0)
    FOwner.RebuildWidget();
}

// TTreeView

TTreeView::TTreeView(TComponent* AOwner) : TWinControl(AOwner), FItems(std::make_unique<TTreeNodes>(*this))
{
  SetBounds(0, 0, 121, 97);
}

// Events are dropped first, so no handler sees a half-destroyed tree and OnDeletion does not fire
// for the nodes freed here. The open update keeps the node list from rebuilding the widget.
TTreeView::~TTreeView()
{
  OnChange = nullptr;
  OnDeletion = nullptr;
  FSelected = nullptr;
  FItems->BeginUpdate();
  FItems.reset();
}

void TTreeView::SetSelected(TTreeNode* Node)
{
  if (Node == FSelected)
    return;
  FSelected = Node;
  SelectWidgetItem();
  if (OnChange)
    OnChange(this, Node);
}

void TTreeView::SetReadOnly(bool Value)
{
  FReadOnly = Value;
  UpdateWidget();
}

// Visits children from last to first, then Node: for a node with leaves A and B the events come
// for B, A, Node.
void TTreeView::NodeDeleting(TTreeNode* Node)
{
  for (int32_t I = Node->Count(); I > 0; --I)
    NodeDeleting(Node->Item(I - 1));
  if (OnDeletion)
    OnDeletion(this, Node);
}

QWidget* TTreeView::CreateWidget(QWidget* ParentWidget)
{
  auto* Tree = new QTreeWidget(ParentWidget);
  Tree->setHeaderHidden(true);
  Tree->setColumnCount(1);
  QObject::connect(Tree, &QTreeWidget::currentItemChanged, Tree, [this](QTreeWidgetItem* Current) {
    if (!FRebuilding)
      RunGuarded([&] { SetSelected(NodeOfItem(Current)); });
  });
  // FExpanded is written directly, as SetExpanded would rebuild the tree from within the tree's
  // own signal.
  QObject::connect(Tree, &QTreeWidget::itemExpanded, Tree, [this](QTreeWidgetItem* Item) {
    if (TTreeNode* N = NodeOfItem(Item); N != nullptr && !FRebuilding)
      N->FExpanded = true;
  });
  QObject::connect(Tree, &QTreeWidget::itemCollapsed, Tree, [this](QTreeWidgetItem* Item) {
    if (TTreeNode* N = NodeOfItem(Item); N != nullptr && !FRebuilding)
      N->FExpanded = false;
  });
  return Tree;
}

void TTreeView::UpdateWidget()
{
  RebuildWidget();
  TWinControl::UpdateWidget();
}

// Discards all items and builds them again, so item pointers must not be kept across a node
// change. Without a widget it does nothing; UpdateWidget fills a later one.
void TTreeView::RebuildWidget()
{
  auto* Tree = qobject_cast<QTreeWidget*>(Widget());
  if (Tree == nullptr || FItems == nullptr)
    return;
  // Clearing and refilling change the current item; without the mark those signals would reach
  // SetSelected and change FSelected.
  FRebuilding = true;
  Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Tree->clear();
  QTreeWidgetItem* SelectedItem = nullptr;
  for (int32_t I = 0; I < FItems->TopCount(); ++I)
    AddItems(*Tree, nullptr, *FItems->TopItem(I), SelectedItem, FSelected);
  Tree->setCurrentItem(SelectedItem);
  FRebuilding = false;
}

void TTreeView::SelectWidgetItem()
{
  auto* Tree = qobject_cast<QTreeWidget*>(Widget());
  if (Tree == nullptr)
    return;
  FRebuilding = true;
  // Stays nullptr when nothing is selected, since each item has a node; setCurrentItem(nullptr)
  // then leaves no item current.
  QTreeWidgetItem* Found = nullptr;
  for (QTreeWidgetItemIterator It(Tree); *It != nullptr && Found == nullptr; ++It)
    if (NodeOfItem(*It) == FSelected)
      Found = *It;
  Tree->setCurrentItem(Found);
  FRebuilding = false;
}

// TTabSheet

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) { SetVisible(false); }

// Without this the page control would keep a pointer to a freed page.
TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

// The old control must let go of the page before FPageControl changes, and the page needs its new
// parent before InsertPage aligns it there.
void TTabSheet::SetPageControl(TPageControl* Value)
{
  if (Value == FPageControl)
    return;
  if (FPageControl != nullptr)
    FPageControl->RemovePage(this);
  FPageControl = Value;
  SetParent(Value);
  if (Value != nullptr)
    Value->InsertPage(this);
}

int32_t TTabSheet::PageIndex() const
{
  if (FPageControl == nullptr)
    return -1;
  const auto& Pages = FPageControl->FPages;
  const auto It = std::find(Pages.begin(), Pages.end(), this);
  return It == Pages.end() ? -1 : static_cast<int32_t>(It - Pages.begin());
}

void TTabSheet::TextChanged()
{
  if (FPageControl != nullptr)
    FPageControl->RebuildTabs();
}

// TPageControl

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 289, 193); }

// Pages are not owned and may outlive the control; with their back pointer cleared, a page freed
// later does not call RemovePage on it.
TPageControl::~TPageControl()
{
  for (TTabSheet* Page : FPages)
    Page->FPageControl = nullptr;
  FPages.clear();
  FActivePage = nullptr;
}

TTabSheet* TPageControl::Pages(int32_t Index) const
{
  if (Index < 0 || Index >= PageCount())
    IndexError(Index);
  return FPages[static_cast<size_t>(Index)];
}

void TPageControl::SetActivePage(TTabSheet* Page)
{
  if (Page != nullptr && Page->FPageControl != this)
    return;
  FActivePage = Page;
  ShowActivePage();
}

// An index outside the pages hides them all, where Pages would raise.
void TPageControl::SetActivePageIndex(int32_t Index)
{
  SetActivePage(Index >= 0 && Index < PageCount() ? FPages[static_cast<size_t>(Index)] : nullptr);
}

bool TPageControl::SelectPage(TTabSheet* Page)
{
  if (Page == nullptr || Page->FPageControl != this)
    return false;
  if (Page == FActivePage)
    return true;
  bool Allow = true;
  if (OnChanging)
    OnChanging(this, Allow);
  // After a click the tab bar already shows the refused tab as current; rebuilding brings back the
  // tab of the active page.
  if (!Allow) {
    RebuildTabs();
    return false;
  }
  SetActivePage(Page);
  if (OnChange)
    OnChange(this);
  // An OnChange handler may have switched to yet another page, so the answer is checked anew.
  return FActivePage == Page;
}

// A page is appended without becoming active, so it stays hidden until it is made the active page.
void TPageControl::InsertPage(TTabSheet* Page)
{
  FPages.push_back(Page);
  Page->SetAlign(alClient);
  Page->SetVisible(Page == FActivePage);
  RebuildTabs();
}

void TPageControl::RemovePage(TTabSheet* Page)
{
  const auto It = std::find(FPages.begin(), FPages.end(), Page);
  if (It == FPages.end())
    return;
  // Taken before the erase, which invalidates It. With pages A, B, C and B active, index 1 then
  // names C; with C active, min(2, 1) gives B. No event fires.
  const size_t Index = static_cast<size_t>(It - FPages.begin());
  FPages.erase(It);
  if (FActivePage == Page) {
    // The next page takes its place, else the one before it.
    FActivePage = FPages.empty() ? nullptr : FPages[std::min(Index, FPages.size() - 1)];
    if (!ComponentState().Has(csDestroying))
      ShowActivePage();
  }
  RebuildTabs();
}

void TPageControl::ShowActivePage()
{
  for (TTabSheet* Page : FPages)
    Page->SetVisible(Page == FActivePage);
  RebuildTabs();
}

QWidget* TPageControl::CreateWidget(QWidget* ParentWidget)
{
  auto* W = new QWidget(ParentWidget);
  auto* Tabs = new QTabBar(W);
  // RebuildTabs and BoundsChanged find the strip by this name, among direct children only, so the
  // strip of a page control nested in a page is not mistaken for it.
  Tabs->setObjectName("Tabs");
  QObject::connect(Tabs, &QTabBar::currentChanged, Tabs, [this](int Index) {
    if (FSyncing || Index < 0 || Index >= PageCount())
      return;
    RunGuarded([&] { SelectPage(FPages[static_cast<size_t>(Index)]); });
  });
  return W;
}

void TPageControl::UpdateWidget()
{
  RebuildTabs();
  TWinControl::UpdateWidget();
}

void TPageControl::RebuildTabs()
{
  QWidget* W = Widget();
  auto* Tabs = W != nullptr ? W->findChild<QTabBar*>("Tabs", Qt::FindDirectChildrenOnly) : nullptr;
  if (Tabs == nullptr)
    return;
  // Removing and adding tabs moves the tab bar's current index; without the mark those moves would
  // reach SelectPage and fire events.
  FSyncing = true;
  while (Tabs->count() > 0)
    Tabs->removeTab(Tabs->count() - 1);
  for (TTabSheet* Page : FPages)
    Tabs->addTab(ToQ(Page->Caption()));
  Tabs->setCurrentIndex(ActivePageIndex());
  Tabs->setGeometry(0, 0, Width(), TabStripHeight);
  Tabs->show();
  FSyncing = false;
}

// Keeps aligned pages below the tabs: a rectangle from 0 to 193 becomes 24 to 193, 169 pixels
// high.
void TPageControl::AdjustClientRect(TRect& Rect) { Rect.Top += TabStripHeight; }

void TPageControl::BoundsChanged()
{
  TWinControl::BoundsChanged();
  if (QWidget* W = Widget())
    if (auto* Tabs = W->findChild<QTabBar*>("Tabs", Qt::FindDirectChildrenOnly))
      Tabs->setGeometry(0, 0, Width(), TabStripHeight);
}

// TStatusBar

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner)
{
  SetBounds(0, 0, 185, 19);
  SetAlign(alBottom);
}

// Without a widget the text waits in FSimpleText until UpdateWidget copies it.
void TStatusBar::SetSimpleText(const std::string& Value)
{
  FSimpleText = Value;
  if (auto* L = qobject_cast<QLabel*>(Widget()))
    L->setText(ToQ(Value));
}

QWidget* TStatusBar::CreateWidget(QWidget* ParentWidget)
{
  auto* L = new QLabel(ParentWidget);
  L->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  return L;
}

void TStatusBar::UpdateWidget()
{
  if (auto* L = qobject_cast<QLabel*>(Widget()))
    L->setText(ToQ(FSimpleText));
  TWinControl::UpdateWidget();
}

// TToolButton

TToolButton::TToolButton(TComponent* AOwner) : TControl(AOwner) { SetBounds(0, 0, 23, 22); }

TToolButton::~TToolButton() { LinkAction(*this, nullptr); }

void TToolButton::SetStyle(TToolButtonStyle Value)
{
  // Styles with the same number share a kind of widget: from tbsButton to tbsCheck the widget is
  // kept and updated, from tbsButton to tbsDivider it is replaced.
  const auto Kind = [](TToolButtonStyle S) { return S == tbsSeparator ? 0 : S == tbsDivider ? 1 : 2; };
  const bool NewKind = Kind(Value) != Kind(FStyle);
  FStyle = Value;
  if (Value == tbsSeparator || Value == tbsDivider)
    SetWidth(8);
  if (Value != tbsCheck)
    FDown = false;
  if (NewKind && Parent() != nullptr && Parent()->Widget() != nullptr) {
    // A gap, a divider and a button are different widgets (a gap none).
    SetWidget(nullptr);
    CreateWidgetTree();
    return;
  }
  UpdateWidget();
}

// For grouped check buttons A and B, a plain button C and a grouped check button D, the run of A
// is A and B. A button without parent, or that is no grouped check button, is alone in its run.
std::vector<TToolButton*> TToolButton::GroupRun() const
{
  std::vector<TToolButton*> Run;
  const auto InRun = [](const TControl* C) {
    const auto* B = dynamic_cast<const TToolButton*>(C);
    return B != nullptr && B->FGrouped && B->FStyle == tbsCheck;
  };
  if (Parent() == nullptr || !InRun(this))
    return {const_cast<TToolButton*>(this)};
  int32_t Self = 0;
  while (Parent()->Controls(Self) != this)
    ++Self;
  int32_t First = Self;
  while (First > 0 && InRun(Parent()->Controls(First - 1)))
    --First;
  for (int32_t I = First; I < Parent()->ControlCount() && InRun(Parent()->Controls(I)); ++I)
    Run.push_back(static_cast<TToolButton*>(Parent()->Controls(I)));
  return Run;
}

// Going down raises the other buttons of the run, while going up leaves them alone, so code can
// leave a run with none down.
void TToolButton::SetDown(bool Value)
{
  if (FStyle != tbsCheck)
    Value = false;
  FDown = Value;
  if (Value && FGrouped)
    for (TToolButton* B : GroupRun())
      if (B != this && B->FDown) {
        B->FDown = false;
        B->UpdateWidget();
      }
  UpdateWidget();
}

void TToolButton::TakeAction(bool All)
{
  if (Action() == nullptr)
    return;
  const TActionValues& V = Action()->Values();
  // Only values marked as changed are copied; the button keeps its own for the rest.
  const TActionChange C = TakeValues(All);
  if (C.Hint)
    SetHint(V.Hint);
  if (C.Enabled)
    SetEnabled(V.Enabled);
  if (C.Visible)
    SetVisible(V.Visible);
  if (C.ImageIndex)
    FImageIndex = V.ImageIndex;
  if (C.Checked && FStyle == tbsCheck)
    FDown = V.Checked;
  if (C.Caption)
    SetCaption(V.Caption);
  UpdateWidget();
}

void TToolButton::Notification(TComponent* AComponent, TOperation Operation)
{
  TControl::Notification(AComponent, Operation);
  if (Operation == opRemove)
    ActionGoing(AComponent);
}

void TToolButton::Click()
{
  if (!Enabled())
    return;
  // With an action and no OnClick the button does not toggle itself; its state comes from the
  // action's Checked through TakeAction. Otherwise a grouped button without AllowAllUp goes or
  // stays down, and other check buttons flip.
  if (FStyle == tbsCheck && (OnClick || Action() == nullptr))
    SetDown(FGrouped && !FAllowAllUp ? true : !FDown);
  if (OnClick)
    OnClick(this);
  else if (Action() != nullptr)
    Action()->Execute();
}

QWidget* TToolButton::CreateWidget(QWidget* ParentWidget)
{
  // A separator is a gap in the bar that shows nothing: it needs no window.
  if (FStyle == tbsSeparator)
    return nullptr;
  if (FStyle == tbsDivider) {
    auto* F = new QFrame(ParentWidget);
    F->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    return F;
  }
  auto* B = new QToolButton(ParentWidget);
  B->setAutoRaise(true);
  B->setFocusPolicy(Qt::NoFocus);
  // Qt does not emit clicked for setChecked, so UpdateWidget can set the state without running
  // Click again.
  QObject::connect(B, &QToolButton::clicked, B, [this] { RunGuarded([this] { Click(); }); });
  return B;
}

void TToolButton::UpdateWidget()
{
  // The bar's layout follows the caption, not the widget: it stays as it is.
  if (auto* B = qobject_cast<QToolButton*>(Widget())) {
    B->setText(ToQ(Caption()));
    B->setToolTip(ToQ(Hint()));
    // Must come before setChecked, which Qt ignores on a button that is not checkable.
    B->setCheckable(FStyle == tbsCheck);
    B->setChecked(FDown);
  }
  TControl::UpdateWidget();
}

void TToolButton::TextChanged()
{
  if (auto* B = qobject_cast<QToolButton*>(Widget())) {
    B->setText(ToQ(Caption()));
    B->setToolTip(ToQ(Hint()));
  }
  // With captions shown the button's width depends on its text, so the controls after it may have
  // to move.
  if (auto* Bar = dynamic_cast<TToolBar*>(Parent()))
    Bar->Realign();
}

// TToolBar

TToolBar::TToolBar(TComponent* AOwner) : TWinControl(AOwner)
{
  SetBounds(0, 0, 150, 29);
  SetAlign(alTop);
}

namespace {
// Caption widths by font, shared by every tool bar of the program: each new window lays out the same captions again.
// Fonts are few and compared directly; their keys cost more to build than the lookups save. The widths go with the
// application, before its fonts do.
std::vector<std::pair<QFont, std::unordered_map<std::string, int32_t>>> CaptionWidths;
// True while no cleanup routine is registered: at the start, and again after an application has
// ended, so that a later one registers its own.
bool CaptionWidthsCleared = true;
} // namespace

int32_t TToolBar::CaptionWidth(const QFont& Font, const std::string& Caption)
{
  auto Of = std::find_if(CaptionWidths.begin(), CaptionWidths.end(), [&](const auto& E) { return E.first == Font; });
  if (Of == CaptionWidths.end()) {
    if (CaptionWidthsCleared) {
      qAddPostRoutine([] {
        CaptionWidths.clear();
        CaptionWidthsCleared = true;
      });
      CaptionWidthsCleared = false;
    }
    // Bounds the cache: once 16 fonts are held, all widths are dropped and measured again when
    // needed.
    if (CaptionWidths.size() >= 16)
      CaptionWidths.clear();
    CaptionWidths.emplace_back(Font, std::unordered_map<std::string, int32_t>{});
    // emplace_back may move the entries, so the iterator is taken anew.
    Of = CaptionWidths.end() - 1;
  }
  auto& Captions = Of->second;
  const auto Known = Captions.find(Caption);
  if (Known != Captions.end())
    return Known->second;
  const int32_t W = MeasureTextWidth(Font, Caption);
  if (Captions.size() >= 1024)
    Captions.clear();
  Captions.emplace(Caption, W);
  return W;
}

void TToolBar::AlignControls(TControl* AControl, TRect& Rect)
{
  (void)AControl;
  AdjustClientRect(Rect);
  int32_t X = Rect.Left;
  for (int32_t I = 0; I < ControlCount(); ++I) {
    TControl* C = Controls(I);
    // A hidden control takes no room; those after it close up.
    if (!C->Visible())
      continue;
    int32_t W = C->Width();
    // A caption 40 pixels wide gives 54; one of 5 gives 19, raised to 23. Separators, dividers and
    // other kinds of control keep their own width.
    if (const auto* B = IfIs<TToolButton>(C);
        B != nullptr && FShowCaptions && B->Style() != tbsSeparator && B->Style() != tbsDivider)
      W = std::max(23, CaptionWidth(ControlFont(*B), WithoutAccelerators(B->Caption())) + 14);
    // Centres the control: 22 pixels in a height of 29 leave (29 - 22) / 2 = 3 above. A control
    // taller than the bar starts at the top edge, not above it.
    const int32_t Y = Rect.Top + std::max((Rect.Height() - C->Height()) / 2, 0);
    C->SetBounds(X, Y, W, C->Height());
    X += W;
  }
}
