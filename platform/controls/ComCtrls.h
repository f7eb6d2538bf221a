#pragma once
// Common controls: the tree view with its nodes, the page control with its tab sheets, the status bar, and the tool
// bar with its buttons.
//
// Each keeps its state itself, synchronously, and copies it into its Qt widget once its form is shown. Calls that
// stand for the user's actions (a click on a tab, on a tool button, the choice of a tree node) fire the events the
// user's action fires; setting the same state in code fires only what the comments say. Index errors raise
// EListError "List index out of bounds (<index>)".

#include "Controls.h"
#include "Menus.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QFont;

class TTreeNodes;
class TTreeView;

// One node of a tree view: text, a pointer of the user's (Data), and its child nodes. Owned by its parent node or,
// at the top level, by the tree's node list.
class TTreeNode : public TPersistent
{
  ORVAN_CLASS(TTreeNode, TPersistent)

  TTreeNode(TTreeNodes& AOwner, TTreeNode* AParent);
  ~TTreeNode() override;

  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value);
  // Not owned by the node.
  void* Data() const { return FData; }
  void SetData(void* Value) { FData = Value; }

  TTreeNodes& Owner() const { return FOwner; }
  // nullptr for a top-level node; not owned by the caller.
  TTreeNode* Parent() const { return FParent; }
  int32_t Count() const { return static_cast<int32_t>(FChildren.size()); }
  bool HasChildren() const { return !FChildren.empty(); }
  // Not owned by the caller.
  TTreeNode* Item(int32_t Index) const;
  TTreeNode* GetFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front().get(); }
  TTreeNode* GetNextSibling() const;
  TTreeNode* GetPrevSibling() const;
  // The place among the siblings.
  int32_t Index() const;
  // 0 at the top level.
  int32_t Level() const;
  // True for Node itself and every node below it.
  bool HasAsParent(const TTreeNode* Node) const;

  bool Selected() const;
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool Value);
  void Expand(bool Recurse);

  // Frees the node with every node below it (through its node list).
  void Delete();
  void DeleteChildren();

private:
  friend class TTreeNodes;
  friend class TTreeView;
  TTreeNodes& FOwner;
  TTreeNode* FParent;
  std::string FText;
  void* FData = nullptr;
  bool FExpanded = false;
  std::vector<std::unique_ptr<TTreeNode>> FChildren;
};

// The nodes of a tree view.
class TTreeNodes
{
public:
  explicit TTreeNodes(TTreeView& AOwner);
  ~TTreeNodes();
  TTreeNodes(const TTreeNodes&) = delete;
  TTreeNodes& operator=(const TTreeNodes&) = delete;

  TTreeView& Owner() const { return FOwner; }
  // Every node, top-level nodes and their nodes below in tree order.
  int32_t Count() const;
  TTreeNode* GetFirstNode() const { return FTop.empty() ? nullptr : FTop.front().get(); }
  int32_t TopCount() const { return static_cast<int32_t>(FTop.size()); }
  // Not owned by the caller.
  TTreeNode* TopItem(int32_t Index) const;

  // A new last child of Parent (a last top-level node for nullptr).
  TTreeNode* AddChildObject(TTreeNode* Parent, const std::string& S, void* Ptr);
  TTreeNode* AddChild(TTreeNode* Parent, const std::string& S) { return AddChildObject(Parent, S, nullptr); }
  // A new last sibling of Sibling (a last top-level node for nullptr).
  TTreeNode* AddObject(TTreeNode* Sibling, const std::string& S, void* Ptr);
  TTreeNode* Add(TTreeNode* Sibling, const std::string& S) { return AddObject(Sibling, S, nullptr); }
  // A new node just before Sibling (a last top-level node for nullptr).
  TTreeNode* InsertObject(TTreeNode* Sibling, const std::string& S, void* Ptr);
  TTreeNode* Insert(TTreeNode* Sibling, const std::string& S) { return InsertObject(Sibling, S, nullptr); }
  // Frees Node and every node below it; OnDeletion fires for each, the deepest first. A deleted selected node
  // passes the selection to its next sibling, else its previous sibling, else its parent, and OnChange fires.
  void Delete(TTreeNode* Node);
  // Frees every node; the selection becomes none (OnChange fires when there was one).
  void Clear();

  // While updating, the shown tree is rebuilt only at the end.
  void BeginUpdate();
  void EndUpdate();

private:
  friend class TTreeNode;
  friend class TTreeView;
  std::vector<std::unique_ptr<TTreeNode>>& Siblings(TTreeNode* Parent);
  TTreeNode* InsertAt(TTreeNode* Parent, size_t Index, const std::string& S, void* Ptr);
  void Changed();

  TTreeView& FOwner;
  std::vector<std::unique_ptr<TTreeNode>> FTop;
  int32_t FUpdateCount = 0;
};

enum TSortType : uint8_t
{
  stNone,
  stData,
  stText,
  stBoth
};

using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;

class TTreeView : public TWinControl
{
  ORVAN_COMPONENT_CLASS(TTreeView, TWinControl)

  explicit TTreeView(TComponent* AOwner);
  ~TTreeView() override;

  TTreeNodes& Items() { return *FItems; }
  const TTreeNodes& Items() const { return *FItems; }
  // The selected node, or nullptr; not owned by the caller.
  TTreeNode* Selected() const { return FSelected; }
  // Selects Node (nullptr: none) and fires OnChange when the selection changed, as the user's choice does.
  void SetSelected(TTreeNode* Node);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // Stored for the form's use; the nodes keep the order in which they were placed.
  TSortType SortType() const { return FSortType; }
  void SetSortType(TSortType Value) { FSortType = Value; }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value) { FHideSelection = Value; }

  // After the selection changed.
  TTVChangedEvent OnChange;
  // Before a node is freed.
  TTVChangedEvent OnDeletion;

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void UpdateWidget() override;

private:
  friend class TTreeNodes;
  friend class TTreeNode;
  // The shown tree follows the nodes.
  void RebuildWidget();
  void SelectWidgetItem();
  // Called before Node and its nodes below are freed.
  void NodeDeleting(TTreeNode* Node);

  std::unique_ptr<TTreeNodes> FItems;
  TTreeNode* FSelected = nullptr;
  bool FReadOnly = false;
  TSortType FSortType = stNone;
  bool FHideSelection = true;
  bool FRebuilding = false;
};

class TPageControl;

class TTabSheet : public TWinControl
{
  ORVAN_COMPONENT_CLASS(TTabSheet, TWinControl)

  explicit TTabSheet(TComponent* AOwner);
  // Leaves its page control.
  ~TTabSheet() override;

  // The page control that shows this page as one of its pages (also its parent); not owned.
  TPageControl* PageControl() const { return FPageControl; }
  void SetPageControl(TPageControl* Value);
  // The place among the pages; -1 without page control.
  int32_t PageIndex() const;

protected:
  void TextChanged() override;

private:
  friend class TPageControl;
  TPageControl* FPageControl = nullptr;
};

// Sets AllowChange to false to keep the active page.
using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TPageControl : public TWinControl
{
  ORVAN_COMPONENT_CLASS(TPageControl, TWinControl)

  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;

  int32_t PageCount() const { return static_cast<int32_t>(FPages.size()); }
  // Not owned by the caller.
  TTabSheet* Pages(int32_t Index) const;
  // The shown page, or nullptr; not owned by the caller.
  TTabSheet* ActivePage() const { return FActivePage; }
  // Shows Page (one of the pages, or nullptr) without firing OnChanging or OnChange.
  void SetActivePage(TTabSheet* Page);
  int32_t ActivePageIndex() const { return FActivePage != nullptr ? FActivePage->PageIndex() : -1; }
  void SetActivePageIndex(int32_t Index);
  // As a click on the tab of Page: OnChanging may refuse; otherwise Page is shown and OnChange fires. True when
  // Page is the active page afterwards.
  bool SelectPage(TTabSheet* Page);

  TTabChangingEvent OnChanging;
  TNotifyEvent OnChange;

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void UpdateWidget() override;
  void AdjustClientRect(TRect& Rect) override;
  void BoundsChanged() override;

private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* Page);
  void RemovePage(TTabSheet* Page);
  void ShowActivePage();
  void RebuildTabs();

  std::vector<TTabSheet*> FPages; // not owned
  TTabSheet* FActivePage = nullptr;
  bool FSyncing = false;
};

class TStatusBar : public TWinControl
{
  ORVAN_COMPONENT_CLASS(TStatusBar, TWinControl)

  // Aligned to the bottom, 19 pixels high.
  explicit TStatusBar(TComponent* AOwner);

  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool Value) { FSimplePanel = Value; }
  const std::string& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const std::string& Value);

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void UpdateWidget() override;

private:
  bool FSimplePanel = true;
  std::string FSimpleText;
};

enum TToolButtonStyle : uint8_t
{
  tbsButton,
  tbsCheck,
  tbsDropDown,
  tbsSeparator,
  tbsDivider
};

// A button of a tool bar. A check button stays down once clicked; a grouped check button releases the other grouped
// check buttons of its run (neighbours in the tool bar up to a button that is not a grouped check button). A
// separator or divider is a gap of its own width (8 pixels) that breaks runs.
class TToolButton : public TControl, public TActionClient
{
  ORVAN_COMPONENT_CLASS(TToolButton, TControl)

  explicit TToolButton(TComponent* AOwner);
  ~TToolButton() override;

  TToolButtonStyle Style() const { return FStyle; }
  void SetStyle(TToolButtonStyle Value);
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  bool Grouped() const { return FGrouped; }
  void SetGrouped(bool Value) { FGrouped = Value; }
  // A grouped button that is down goes up again when clicked.
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
  int32_t ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int32_t Value) { FImageIndex = Value; }
  // The button shows and runs Value (nullptr: none); it takes the action's caption, hint and states at once and
  // whenever they change; a check button is down while its action is checked.
  void SetAction(TAction* Value) { LinkAction(*this, Value); }

  // As a click of the user, when the button is enabled: a check button goes down (or up), then OnClick runs, or
  // without OnClick the action's Execute.
  virtual void Click();

  TNotifyEvent OnClick;

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void UpdateWidget() override;
  void TextChanged() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  // The grouped check buttons of this one's run, itself included.
  std::vector<TToolButton*> GroupRun() const;
  void TakeAction(bool All) override;
  TToolButtonStyle FStyle = tbsButton;
  bool FDown = false;
  bool FGrouped = false;
  bool FAllowAllUp = false;
  int32_t FImageIndex = -1;
};

// A strip that places its visible child controls side by side from the left, in the order they became children.
class TToolBar : public TWinControl
{
  ORVAN_COMPONENT_CLASS(TToolBar, TWinControl)

  // Aligned to the top, 29 pixels high.
  explicit TToolBar(TComponent* AOwner);

  // With captions, each button is as wide as its caption needs (at least 23 pixels).
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool Value) { FShowCaptions = Value; }

protected:
  void AlignControls(TControl* AControl, TRect& Rect) override;

private:
  // A caption's width in its font: layouts run often and measure the same captions.
  static int32_t CaptionWidth(const QFont& Font, const std::string& Caption);

  bool FShowCaptions = true;
};
