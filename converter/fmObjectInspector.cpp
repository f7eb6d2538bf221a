#include "fmObjectInspector.h"

#include "IniFile32s.h"
#include "LangEditProcs.h"
#include "fmListAllForms.h"

#include "rtl/FileUtils.h"
#include "rtl/SysUtils.h"

#include <algorithm>

TfrmObjInspct* frmObjInspct = nullptr;

namespace {

// The caption the save question names: a form's caption, a data module's name.
std::string ComponentCaption(const TComponent* Component)
{
  // The form test comes first because a form has a name too. Null gives an empty string.
  if (const auto* F = dynamic_cast<const TForm*>(Component))
    return F->Caption();
  return Component != nullptr ? Component->Name() : std::string();
}

// The full name of a language file as the scanners open it.
std::string LanguageFilePath(const std::string& FileName)
{
  // An empty name stays empty, so that "no file" can still be recognised after the conversion.
  return FileName.empty() ? FileName : ExpandFileName(LanguageFileName(FileName));
}

// Compares two language file names after both are brought to full form, so a relative and an
// absolute name of one file match. Two empty names do not match: pages without a file are not the
// same page.
bool SameLanguageFile(const std::string& A, const std::string& B)
{
  return !A.empty() && !B.empty() && LanguageFilePath(A) == LanguageFilePath(B);
}

// Creates a component that Owner will free, and names it. The pages added later for further
// languages bypass this helper and stay unnamed.
template <class T> T* Make(TComponent& Owner, const char* Name)
{
  T* C = TComponent::Create<T>(Owner);
  C->SetName(Name);
  return C;
}

} // namespace

// TCustomObjectsTree

TCustomObjectsTree::TCustomObjectsTree(TTreeNodes* AIncludedNodes, TTreeNodes* AExcludedNodes)
    : FIncludedNodes(AIncludedNodes), FExcludedNodes(AExcludedNodes)
{
}

// Finds or adds the node of Child below the node of Parent and records it in Map. A parent that
// has no entry yet, or a null one, puts the node at the top level, so the scan must report parents
// before their children. A null tree turns the call into a no-op, which is how a derived scan
// leaves out one of the two trees.
TTreeNode* TCustomObjectsTree::AddNode(TTreeNodes* Nodes, std::map<const TObject*, TTreeNode*>& Map, TObject* Parent,
                                       TObject* Child, const std::string& Name)
{
  if (Nodes == nullptr || Child == nullptr)
    return nullptr;
  const auto P = Map.find(Parent);
  TTreeNode* ParentNode = P != Map.end() ? P->second : nullptr;
  TTreeNode* Node = FindOrAddSortedChildNode(*Nodes, ParentNode, Name, Child);
  Map[Child] = Node;
  return Node;
}

// Included and excluded nodes have separate maps, since one object can lead to properties of both
// kinds and then has a node in each tree.
void TCustomObjectsTree::IncludeParent(TObject* Parent, TObject* Child, const std::string& Name,
                                       const std::string& Path)
{
  TCustomScan::IncludeParent(Parent, Child, Name, Path);
  AddNode(FIncludedNodes, FIncludedMap, Parent, Child, Name);
}

void TCustomObjectsTree::ExcludeParent(TObject* Parent, TObject* Child, const std::string& Name,
                                       const std::string& Path)
{
  TCustomScan::ExcludeParent(Parent, Child, Name, Path);
  AddNode(FExcludedNodes, FExcludedMap, Parent, Child, Name);
}

// IsClassExcluded reads this copy, so a later change of the class set takes effect at the next
// UpdateFilters, not in the middle of a walk.
void TCustomObjectsTree::UpdateFilters()
{
  TCustomScan::UpdateFilters();
  FExcludedClasses = ExcludedClasses();
}

bool TCustomObjectsTree::IsClassExcluded(const TObject* Child) { return FExcludedClasses.IsExcluded(Child); }

void TCustomObjectsTree::Execute(TComponent* Component, const TStrings* ALocalExcludeList, TTypeKinds ExcludeTypeKinds,
                                 const TPropertyKindRegistry* ADefaultExcludePropList,
                                 const TPropertyKindRegistry* ADefaultIncludePropList,
                                 const TStrings* ALocalIncludeList)
{
  for (TTreeNodes* Nodes : {FIncludedNodes, FExcludedNodes})
    if (Nodes != nullptr) {
      Nodes->BeginUpdate();
      Nodes->Clear();
    }
  // The maps point at nodes that were just removed, so they are emptied together with the trees.
  FIncludedMap.clear();
  FExcludedMap.clear();
  // Ends the updates in its destructor, so the trees are released even when the scan throws. It is
  // built after the loop above, so each EndUpdate has its BeginUpdate.
  struct TEndUpdates
  {
    TCustomObjectsTree& Scan;
    ~TEndUpdates()
    {
      for (TTreeNodes* Nodes : {Scan.FIncludedNodes, Scan.FExcludedNodes})
        if (Nodes != nullptr)
          Nodes->EndUpdate();
    }
  } EndUpdates{*this};
  TCustomScan::Execute(Component, ALocalExcludeList, ExcludeTypeKinds, ADefaultExcludePropList, ADefaultIncludePropList,
                       ALocalIncludeList);
}

TTreeNode* TCustomObjectsTree::IncludedNode(const TObject* Obj) const
{
  const auto It = FIncludedMap.find(Obj);
  return It != FIncludedMap.end() ? It->second : nullptr;
}

TTreeNode* TCustomObjectsTree::ExcludedNode(const TObject* Obj) const
{
  const auto It = FExcludedMap.find(Obj);
  return It != FExcludedMap.end() ? It->second : nullptr;
}

// TObjectsTree

TObjectsTree::TObjectsTree(TfrmObjInspct& AWindow)
    : TCustomObjectsTree(&AWindow.TreeViewComp->Items(), nullptr), FWindow(AWindow)
{
}

// Property entries are what ObjectInspectorFilterProperty looks up: a property without a key here
// gets no row in the grid.
void TObjectsTree::IncludeProp(TObject& Obj, PPropInfo PropInfo, const std::string& Path)
{
  TCustomObjectsTree::IncludeProp(Obj, PropInfo, Path);
  FWindow.ObjectMap().AddObject(ObjectAddressText(&Obj) + "." + PropInfo->Name, &Obj);
}

// The inherited call has to come first, as it creates the node that is looked up next. Objects
// that are not components get a node but no address key and no free notification.
void TObjectsTree::IncludeParent(TObject* Parent, TObject* Child, const std::string& Name, const std::string& Path)
{
  TCustomObjectsTree::IncludeParent(Parent, Child, Name, Path);
  auto* Component = dynamic_cast<TComponent*>(Child);
  TTreeNode* Node = IncludedNode(Child);
  if (Component == nullptr || Node == nullptr)
    return;
  FWindow.ObjectMap().AddObject(ObjectAddressText(Component), Node);
  // Leads to TfrmObjInspct::Notification when the component is destroyed, which removes the node
  // before it can be selected with a dangling object.
  Component->FreeNotification(&FWindow);
  // A data module as root fails the cast and leaves no active control, so BuildTree falls back to
  // the first node.
  if (const auto* Root = dynamic_cast<const TForm*>(RootAncestor());
      Root != nullptr && Root->ActiveControl() == Component)
    FActiveControlNode = Node;
}

// TfrmObjInspct

TfrmObjInspct::TfrmObjInspct(TComponent* AOwner) : TForm(AOwner)
{
  // Find does a binary search and needs the sorted list. Ignoring duplicates keeps the first entry
  // when the scan reports the same key again.
  FObjectMap.SetSorted(true);
  FObjectMap.SetDuplicates(dupIgnore);
  frmObjInspct = this;
}

TfrmObjInspct::~TfrmObjInspct()
{
  // A newer window may have taken over the global pointer after this one was closed, so only the
  // own entry is cleared.
  if (frmObjInspct == this)
    frmObjInspct = nullptr;
}

void TfrmObjInspct::CreateComponents()
{
  SetName("frmObjInspct");
  SetCaption("Object Inspector");
  // Kept apart because ShowObjectInspector puts the form's caption in front of it. Building on the
  // current caption instead would make the title longer with each page shown.
  FBaseCaption = Caption();
  SetPosition(poScreenCenter);
  SetHelpFile("Language");
  SetBounds(0, 0, 560, 440);
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };

  dlgOpen = Make<TOpenDialog>(*this, "dlgOpen");
  dlgOpen->SetFilter("Language files|*.lng");
  dlgOpen->SetDefaultExt("*.lng");
  dlgOpen->SetTitle("Open Language File");
  dlgSave = Make<TSaveDialog>(*this, "dlgSave");
  dlgSave->SetFilter("Language files|*.lng");
  dlgSave->SetDefaultExt("*.lng");
  dlgSave->SetTitle("Save Language File");

  CreateMenus();
  CreateToolBar();

  staFilePath = Make<TStatusBar>(*this, "staFilePath");
  staFilePath->SetParent(this);
  staFilePath->SetSimplePanel(true);

  TreeViewComp = Make<TTreeView>(*this, "TreeViewComp");
  TreeViewComp->SetParent(this);
  TreeViewComp->SetAlign(alLeft);
  TreeViewComp->SetWidth(180);
  TreeViewComp->SetReadOnly(true);
  TreeViewComp->SetSortType(stData);
  // Keeps the selected component visible while the focus is in the grid.
  TreeViewComp->SetHideSelection(false);
  TreeViewComp->OnChange = [this](TObject* Sender, TTreeNode* Node) { TreeViewCompChange(Sender, Node); };

  pgeObjectInspectors = Make<TPageControl>(*this, "pgeObjectInspectors");
  pgeObjectInspectors->SetParent(this);
  pgeObjectInspectors->SetAlign(alClient);
  pgeObjectInspectors->OnChanging = [this](TObject* Sender, bool& AllowChange) {
    pgeObjectInspectorsChanging(Sender, AllowChange);
  };
  pgeObjectInspectors->OnChange = [this](TObject* Sender) { pgeObjectInspectorsChange(Sender); };
  tbsLangFirst = Make<TTabSheet>(*this, "tbsLangFirst");
  tbsLangFirst->SetPageControl(pgeObjectInspectors);
  // This first page is never freed by DeletePage or SetLangForm, which makes it the place where
  // the grid is parked when another page goes.
  pgeObjectInspectors->SetActivePage(tbsLangFirst);

  ObjectInspector = Make<TLangObjectInspector>(*this, "ObjectInspector");
  ObjectInspector->SetParent(tbsLangFirst);
  ObjectInspector->SetAlign(alClient);
  ObjectInspector->OnFilterProperty = [this](TObject* Sender, TObject& Instance, PPropInfo PropInfo, bool& Show) {
    ObjectInspectorFilterProperty(Sender, Instance, PropInfo, Show);
  };
  // Has to come last, since it reads the page control and sets menu items and buttons made above.
  UpdateButtons();
}

void TfrmObjInspct::CreateMenus()
{
  mnuMain = Make<TMainMenu>(*this, "mnuMain");
  // Builds one item below Parent. A null Handler makes a plain submenu heading. The click closure
  // copies the member pointer, as it outlives this function.
  const auto Item = [this](TMenuItem* Parent, const char* Name, const char* Caption, TShortCut Key,
                           void (TfrmObjInspct::*Handler)(TObject*)) {
    auto* I = Make<TMenuItem>(*this, Name);
    I->SetCaption(Caption);
    I->SetShortCut(Key);
    if (Handler != nullptr)
      I->OnClick = [this, Handler](TObject* Sender) { (this->*Handler)(Sender); };
    Parent->Add(I);
    return I;
  };
  // The virtual-key code of a letter equals its upper-case character, so Key must be given in
  // upper case; a lower-case letter would name a different key.
  const auto Ctrl = [](char Key) { return ShortCut(static_cast<uint16_t>(Key), {ssCtrl}); };
  mniFile = Item(mnuMain->Items(), "mniFile", "&File", 0, nullptr);
  mniOpen = Item(mniFile, "mniOpen", "&Open", Ctrl('O'), &TfrmObjInspct::mniOpenClick);
  mniSave = Item(mniFile, "mniSave", "&Save", Ctrl('S'), &TfrmObjInspct::mniSaveClick);
  mniSaveAs = Item(mniFile, "mniSaveAs", "Save &As", Ctrl('A'), &TfrmObjInspct::mniSaveAsClick);
  mniClose = Item(mniFile, "mniClose", "&Close", Ctrl('C'), &TfrmObjInspct::mniCloseClick);
  mniCloseAll = Item(mniFile, "mniCloseAll", "Close All", Ctrl('X'), &TfrmObjInspct::mniCloseAllClick);
  mniNative = Item(mnuMain->Items(), "mniNative", "&Native", 0, nullptr);
  mniLoadForm = Item(mniNative, "mniLoadForm", "&Load Form", 0, &TfrmObjInspct::mniLoadFormClick);
  mniLoadProperty = Item(mniNative, "mniLoadProperty", "&Load Property ", 0, &TfrmObjInspct::mniLoadPropertyClick);
  mniForms = Item(mnuMain->Items(), "mniForms", "F&orms", 0, nullptr);
  mniSelect = Item(mniForms, "mniSelect", "Select", 0, &TfrmObjInspct::mniSelectClick);
  SetMenu(mnuMain);

  pmnWindow = Make<TPopupMenu>(*this, "pmnWindow");
  mniStayOnTop = Item(pmnWindow->Items(), "mniStayOnTop", "&Stay on Top", 0, &TfrmObjInspct::mniStayOnTopClick);
  mniAutoSelect = Item(pmnWindow->Items(), "mniAutoSelect", "&Auto Select", 0, &TfrmObjInspct::mniAutoSelectClick);
  mniAutoSelect->SetEnabled(false);
}

void TfrmObjInspct::CreateToolBar()
{
  tlbMain = Make<TToolBar>(*this, "tlbMain");
  tlbMain->SetParent(this);
  tlbMain->SetShowCaptions(true);
  // Same scheme as for the menu items; the buttons share the menu's handlers, so both ways run the
  // same code.
  const auto Button = [this](const char* Name, const char* Caption, int32_t Width,
                             void (TfrmObjInspct::*Handler)(TObject*)) {
    auto* B = Make<TToolButton>(*this, Name);
    B->SetParent(tlbMain);
    B->SetCaption(Caption);
    B->SetWidth(Width);
    if (Handler != nullptr)
      B->OnClick = [this, Handler](TObject* Sender) { (this->*Handler)(Sender); };
    return B;
  };
  btnOpen = Button("btnOpen", "Open", 48, &TfrmObjInspct::mniOpenClick);
  btnClose = Button("btnClose", "Close", 48, &TfrmObjInspct::mniCloseClick);
  btnSave = Button("btnSave", "Save", 48, &TfrmObjInspct::mniSaveClick);
  btnListAllForms = Button("btnListAllForms", "List all Forms", 90, &TfrmObjInspct::mniSelectClick);
  btnSearch = Button("btnSearch", "Search", 48, nullptr);
  btnSearch->SetVisible(false);
  chkFilter = Make<TCheckBox>(*this, "chkFilter");
  chkFilter->SetParent(tlbMain);
  chkFilter->SetCaption("Filter:");
  chkFilter->SetWidth(56);
  chkFilter->OnClick = [this](TObject* Sender) { chkFilterClick(Sender); };
  cmbFilter = Make<TComboBox>(*this, "cmbFilter");
  cmbFilter->SetParent(tlbMain);
  cmbFilter->SetStyle(csDropDownList);
  cmbFilter->SetWidth(140);
  cmbFilter->OnChange = [this](TObject* Sender) { cmbFilterChange(Sender); };
}

void TfrmObjInspct::CreateWnd()
{
  TForm::CreateWnd();
  // The popup menu is attached whenever a window is created, so CreateComponents must have made it
  // by then.
  pmnWindow->AttachTo(*this);
}

void TfrmObjInspct::WndProc(TMessage& Message)
{
  switch (Message.Msg) {
  case WM_SHOWOBJINSPECTOR:
    Show();
    break;
  case WM_LANGINSPECTOR_CHANGED: {
    // The edit counts as a change even when no OnPropChange handler is set or the message carries
    // null pointers.
    SetChanged(true);
    auto* Instance = reinterpret_cast<TObject*>(Message.WParam);
    auto PropInfo = reinterpret_cast<PPropInfo>(Message.LParam);
    if (FLangForm == nullptr || !FLangForm->OnPropChange || Instance == nullptr || PropInfo == nullptr)
      break;
    std::string Value = TPropExplore::GetPropValue(*Instance, PropInfo);
    const std::string Before = Value;
    // The handler gets the value by reference and may replace it. If it turns "Save" into
    // "Save...", the text differs from Before, is written back to the property and the grid is
    // refreshed; an untouched value costs no second write.
    FLangForm->OnPropChange(this, Instance, TreeNodePath(TreeViewComp->Selected()) + "." + PropInfo->Name, Value);
    if (Value != Before) {
      TPropExplore Writer;
      Writer.SetPropValue(*Instance, PropInfo, Value);
      ObjectInspector->UpdateItems();
    }
    break;
  }
  default:
    TForm::WndProc(Message);
  }
}

void TfrmObjInspct::Notification(TComponent* AComponent, TOperation Operation)
{
  TForm::Notification(AComponent, Operation);
  // While the window itself is being destroyed its tree and grid may be gone already, so removals
  // are no longer followed up.
  if (Operation != opRemove || ComponentState().Has(csDestroying) || AComponent == nullptr)
    return;
  if (FLangForm != nullptr && (AComponent == FLangForm || AComponent == FLangForm->Owner())) {
    // The inspected form (or its language component) goes: nothing is left to inspect.
    FLangForm = nullptr;
    // FLangForm is null by now, so handlers run by these steps find no form to work on. The edit
    // is cancelled rather than applied, because its target is being destroyed.
    ObjectInspector->CancelEdit();
    ObjectInspector->SetInstance(nullptr);
    FObjectMap.Clear();
    TreeViewComp->Items().Clear();
    SetChanged(false);
    return;
  }
  ComponentGone(AComponent);
}

// Most removals concern components without a node, for which the search simply fails. An entry
// under a bare address holds a tree node, which makes the cast valid; entries with a property name
// hold the object instead.
void TfrmObjInspct::ComponentGone(TComponent* AComponent)
{
  int32_t Index = 0;
  if (!FObjectMap.Find(ObjectAddressText(AComponent), Index))
    return;
  DeleteNode(static_cast<TTreeNode*>(FObjectMap.Objects(Index)));
}

void TfrmObjInspct::DeleteNode(TTreeNode* Node)
{
  if (Node == nullptr)
    return;
  // Collects the whole subtree breadth first: the vector grows while it is walked, hence the index
  // instead of an iterator, which push_back could invalidate.
  std::vector<const TTreeNode*> Nodes{Node};
  for (size_t I = 0; I < Nodes.size(); ++I)
    for (int32_t C = 0; C < Nodes[I]->Count(); ++C)
      Nodes.push_back(Nodes[I]->Item(C));
  for (const TTreeNode* N : Nodes) {
    // The grid must let go of an object before its node disappears, or it would go on showing a
    // component that is being destroyed.
    if (ObjectInspector->Instance() == N->Data()) {
      ObjectInspector->CancelEdit();
      ObjectInspector->SetInstance(nullptr);
    }
    const std::string Key = ObjectAddressText(N->Data());
    // Runs backwards so that a deletion does not shift entries still to be checked. The dot in the
    // prefix test keeps a key such as "12" from also matching "123.Caption".
    for (int32_t I = FObjectMap.Count() - 1; I >= 0; --I) {
      const std::string K = FObjectMap[I];
      if (K == Key || K.starts_with(Key + "."))
        FObjectMap.Delete(I);
    }
  }
  TreeViewComp->Items().Delete(Node);
}

void TfrmObjInspct::SetChanged(bool Value)
{
  FChanged = Value;
  UpdateButtons();
}

void TfrmObjInspct::UpdateButtons()
{
  const int32_t Active = pgeObjectInspectors->ActivePageIndex();
  mniSave->SetEnabled(FChanged);
  btnSave->SetEnabled(FChanged);
  // Page 0 cannot be closed; DeletePage refuses it as well.
  mniClose->SetEnabled(Active > 0);
  btnClose->SetEnabled(Active > 0);
  mniCloseAll->SetEnabled(pgeObjectInspectors->PageCount() > 1);
}

std::string TfrmObjInspct::ActiveLangName() const
{
  return FLangForm != nullptr ? FLangForm->LangName(pgeObjectInspectors->ActivePageIndex()) : std::string();
}

std::string TfrmObjInspct::ActiveLangPath() const
{
  return FLangForm != nullptr ? FLangForm->GetLangPath(pgeObjectInspectors->ActivePageIndex()) : std::string();
}

// Asks no save question, so callers with possible edits run AskToSave first. A null Value, or one
// without an owner, empties the grid, the map and the tree.
void TfrmObjInspct::SetLangForm(TLangForm* Value)
{
  if (FLangForm != nullptr && FLangForm != Value) {
    FLangForm->RemoveFreeNotification(this);
    if (FLangForm->Owner() != Owner())
      FLangForm->Owner()->RemoveFreeNotification(this);
  }
  // Keeps pgeObjectInspectorsChanging from asking to save while pages are rearranged here. The
  // guard resets the flag on each way out, exceptions included.
  FSwitching = true;
  struct TDone
  {
    bool& Flag;
    ~TDone() { Flag = false; }
  } Done{FSwitching};
  FLangForm = Value;
  if (Value == nullptr || Value->Owner() == nullptr) {
    FLangForm = nullptr;
    ObjectInspector->SetInstance(nullptr);
    FObjectMap.Clear();
    TreeViewComp->Items().Clear();
    UpdateButtons();
    return;
  }
  Value->FreeNotification(this);
  Value->Owner()->FreeNotification(this);
  // Has to happen before ShowObjectInspector reads a language file, or translated values would be
  // recorded as the native ones.
  if (Value->NativeValues().Count() == 0)
    Value->PropsToNative(); // so that the native values can be restored after files were read in
  // At least one page remains, even when there are no languages. With 3 languages and 1 existing
  // page, that page is reused and two are added; going back to 1 removes the last two.
  const int32_t Count = std::max(Value->LangCount(), 1);
  for (int32_t I = 0; I < Count; ++I) {
    TTabSheet* Page = I < pgeObjectInspectors->PageCount() ? pgeObjectInspectors->Pages(I) : nullptr;
    if (Page == nullptr) {
      Page = TComponent::Create<TTabSheet>(*this);
      Page->SetPageControl(pgeObjectInspectors);
    }
    Page->SetCaption(Value->LangName(I));
  }
  while (pgeObjectInspectors->PageCount() > Count) {
    TTabSheet* Page = pgeObjectInspectors->Pages(pgeObjectInspectors->PageCount() - 1);
    // The grid is moved off the page first, so that it is not left on a page that is being freed.
    if (ObjectInspector->Parent() == Page)
      ObjectInspector->SetParent(tbsLangFirst);
    TObjectDeleter()(Page);
  }
  if (pgeObjectInspectors->ActivePage() == nullptr)
    pgeObjectInspectors->SetActivePage(tbsLangFirst);
  // The file is read before the scan, so the tree is built from the form as the language file left
  // it.
  ShowObjectInspector();
  BuildTree();
}

bool TfrmObjInspct::LoadFromFile(const std::string& FileName)
{
  if (FLangForm == nullptr || FileName.empty())
    return false;
  // These lists and the two local ones are the same that SaveToFile and BuildTree pass on. They
  // must stay in step, or the grid would offer properties that are not written or read.
  const TPropertyKindRegistry Include = FLangForm->DefaultIncludePropList();
  const TPropertyKindRegistry Exclude = FLangForm->DefaultExcludePropList();
  return LangFileToProps(FLangForm->Owner(), &FLangForm->LocalExcludeList(), &FLangForm->LocalIncludeList(), FileName,
                         &Exclude, &Include);
}

void TfrmObjInspct::SaveToFile(const std::string& FileName, bool Fast)
{
  if (FLangForm == nullptr || FileName.empty())
    return;
  const TPropertyKindRegistry Include = FLangForm->DefaultIncludePropList();
  const TPropertyKindRegistry Exclude = FLangForm->DefaultExcludePropList();
  PropsToLangFile(FLangForm->Owner(), &FLangForm->LocalExcludeList(), &FLangForm->LocalIncludeList(), Fast, FileName,
                  &Exclude, &Include);
  // The manager keeps its current file in memory and rewrites it when it loads a form: it must see what was saved.
  if (TLangManager* M = FLangForm->Manager(); M != nullptr && M->LanguageFile() != nullptr)
    if (TIniFile32* Store = M->LanguageFile(); SameLanguageFile(Store->FileName(), FileName)) {
      // The name is copied before the store's own is blanked, so that it can be set again.
      const std::string Name = Store->FileName();
      Store->SetFileName("");
      Store->SetFileName(Name);
    }
}

// Reading the active page's file overwrites the form's current values, so unsaved edits must have
// been saved or given up before this is called.
void TfrmObjInspct::ShowObjectInspector()
{
  TTabSheet* Page = pgeObjectInspectors->ActivePage();
  if (Page == nullptr)
    return;
  ObjectInspector->SetParent(Page);
  if (FLangForm == nullptr) {
    UpdateButtons();
    return;
  }
  const std::string Path = ActiveLangPath();
  // A mismatch between the file's section and the form marks the page as changed, so that saving
  // is offered. A match leaves an existing mark alone.
  if (LoadFromFile(Path))
    SetChanged(true);
  staFilePath->SetSimpleText(Path);
  UpdateButtons();
  SetCaption(ComponentCaption(FLangForm->Owner()) + " - " + FBaseCaption);
  ObjectInspector->UpdateItems();
}

void TfrmObjInspct::BuildTree()
{
  // Emptied before the scan, which refills it; the grid is given its instance only afterwards,
  // because its filter depends on these keys.
  FObjectMap.Clear();
  if (FLangForm == nullptr) {
    TreeViewComp->Items().Clear();
    return;
  }
  TObjectsTree Scan(*this);
  const TPropertyKindRegistry Include = FLangForm->DefaultIncludePropList();
  const TPropertyKindRegistry Exclude = FLangForm->DefaultExcludePropList();
  Scan.Execute(FLangForm->Owner(), &FLangForm->LocalExcludeList(), LanguageExcludedTypeKinds, &Exclude, &Include,
               &FLangForm->LocalIncludeList());
  TTreeNode* Node = Scan.ActiveControlNode();
  if (Node == nullptr)
    Node = TreeViewComp->Items().GetFirstNode();
  // When the wanted node is selected already, or both are null after an empty scan, the selection
  // does not change, so the handler is run directly to give the grid its instance.
  if (Node == TreeViewComp->Selected())
    TreeViewCompChange(TreeViewComp, Node);
  else
    TreeViewComp->SetSelected(Node);
}

bool TfrmObjInspct::SelectControl(const TControl* Control)
{
  int32_t Index = 0;
  if (Control == nullptr || !FObjectMap.Find(ObjectAddressText(Control), Index))
    return false;
  TreeViewComp->SetSelected(static_cast<TTreeNode*>(FObjectMap.Objects(Index)));
  return true;
}

TSaveAnswer TfrmObjInspct::AskToSave(TMsgDlgButtons Buttons)
{
  // A value still in the cell editor is put into the form first, so that it is included in what
  // gets saved.
  if (ObjectInspector->IsChanged())
    ObjectInspector->ApplyEdit();
  if (FLangForm == nullptr || !FChanged)
    return saUnchanged;
  if (Visible())
    Show(); // to the front
  const std::string Text = "Language file: \"" + ActiveLangName() + "\", Form: \"" +
                           ComponentCaption(FLangForm->Owner()) + "\", Has been changed, save?";
  const TModalResult Answer = MessageDlg(Text, mtConfirmation, Buttons, 0);
  if (Answer == mrYes) {
    SaveToFile(ActiveLangPath(), FFastWriteSection);
    SetChanged(false);
    return saSaved;
  }
  // Without a Cancel button, an answer other than Yes counts as No. Discarding clears just the
  // mark: the edited values remain in the form until a file is read over them, as FormClose does.
  if (Answer == mrNo || !Buttons.Has(mbCancel)) {
    SetChanged(false);
    return saDiscarded;
  }
  return saCancelled;
}

void TfrmObjInspct::ActivateFirstPage()
{
  pgeObjectInspectors->SetActivePage(tbsLangFirst);
  ShowObjectInspector();
}

// Removes the page together with language entry Index, which keeps page and language numbers
// equal. Later pages move down by one.
void TfrmObjInspct::DeletePage(int32_t Index)
{
  if (Index <= 0 || Index >= pgeObjectInspectors->PageCount())
    return;
  TTabSheet* Page = pgeObjectInspectors->Pages(Index);
  if (ObjectInspector->Parent() == Page)
    ObjectInspector->SetParent(tbsLangFirst);
  if (FLangForm != nullptr)
    FLangForm->DeleteOpenLangFile(Index);
  TObjectDeleter()(Page);
  UpdateButtons();
}

// Commands

void TfrmObjInspct::mniOpenClick(TObject* Sender)
{
  (void)Sender;
  if (FLangForm == nullptr)
    return;
  dlgOpen->SetFileName(FLastFileName);
  if (!dlgOpen->Execute())
    return;
  // Asked while the old page is still active, because Yes writes to the active page's file. It
  // follows the file dialog, so cancelling that dialog changes nothing.
  if (AskToSave({mbYes, mbNo, mbCancel}) == saCancelled)
    return;
  const std::string FileName = dlgOpen->FileName();
  FLastFileName = FileName;
  const int32_t Index = FLangForm->LangAddFile(FileName);
  if (Index < 0)
    return;
  // Adds pages until Index exists: with 2 pages and Index 2 one is added, while an index that
  // already has a page adds none.
  while (pgeObjectInspectors->PageCount() <= Index) {
    auto* Page = TComponent::Create<TTabSheet>(*this);
    Page->SetPageControl(pgeObjectInspectors);
  }
  TTabSheet* Page = pgeObjectInspectors->Pages(Index);
  Page->SetCaption(FLangForm->LangName(Index));
  pgeObjectInspectors->SetActivePage(Page);
  ShowObjectInspector();
}

void TfrmObjInspct::mniSaveClick(TObject* Sender)
{
  if (FLangForm == nullptr)
    return;
  if (ObjectInspector->IsChanged())
    ObjectInspector->ApplyEdit();
  const std::string Path = ActiveLangPath();
  // A page without a file has nowhere to save to, so the user is asked for a name.
  if (Path.empty()) {
    mniSaveAsClick(Sender);
    return;
  }
  SaveToFile(Path, true);
  SetChanged(false);
}

void TfrmObjInspct::mniSaveAsClick(TObject* Sender)
{
  (void)Sender;
  if (FLangForm == nullptr)
    return;
  if (ObjectInspector->IsChanged())
    ObjectInspector->ApplyEdit();
  dlgSave->SetFileName(FLastFileName);
  if (!dlgSave->Execute())
    return;
  // The full name is what gets written, stored for the page and compared with the other pages.
  const std::string FileName = LanguageFilePath(dlgSave->FileName());
  SaveToFile(FileName, true);
  FLastFileName = FileName;
  int32_t Active = pgeObjectInspectors->ActivePageIndex();
  // Saving the first page under a name writes a copy: the page keeps its own path and the changed
  // mark stays as it was.
  if (Active > 0) {
    int32_t Other = -1;
    for (int32_t I = 0; I < FLangForm->LangCount() && Other < 0; ++I)
      if (I != Active && SameLanguageFile(FLangForm->GetLangPath(I), FileName))
        Other = I;
    if (Other >= 0) {
      // The file is another page already: the later of the two pages goes.
      DeletePage(std::max(Active, Other));
      Active = std::min(Active, Other);
      pgeObjectInspectors->SetActivePageIndex(Active);
    }
    FLangForm->SetLangPath(Active, FileName);
    pgeObjectInspectors->Pages(Active)->SetCaption(FLangForm->LangName(Active));
    staFilePath->SetSimpleText(FLangForm->GetLangPath(Active));
    SetChanged(false);
    ShowObjectInspector();
  }
  UpdateButtons();
}

void TfrmObjInspct::mniCloseClick(TObject* Sender)
{
  (void)Sender;
  const int32_t Active = pgeObjectInspectors->ActivePageIndex();
  if (Active <= 0)
    return;
  // Has to precede DeletePage, since saving needs the page's path.
  if (AskToSave({mbYes, mbNo, mbCancel}) == saCancelled)
    return;
  DeletePage(Active);
  ActivateFirstPage();
}

void TfrmObjInspct::mniCloseAllClick(TObject* Sender)
{
  (void)Sender;
  const int32_t Active = pgeObjectInspectors->ActivePageIndex();
  if (pgeObjectInspectors->PageCount() <= 1)
    return;
  // Edits on the first page need no question, as that page stays open.
  if (Active > 0 && AskToSave({mbYes, mbNo, mbCancel}) == saCancelled)
    return;
  // Goes from the last page down, so the remaining indexes hold while pages are deleted.
  for (int32_t I = pgeObjectInspectors->PageCount() - 1; I > 0; --I)
    DeletePage(I);
  // If the first page was active already, it is not shown anew: that would read its file over
  // unsaved edits.
  if (Active > 0)
    ActivateFirstPage();
}

void TfrmObjInspct::mniLoadFormClick(TObject* Sender)
{
  (void)Sender;
  if (FLangForm == nullptr)
    return;
  const std::string Text =
      "Are you secure you want to change all values of language: \"" + ActiveLangName() + "\" to Native language?";
  if (MessageDlg(Text, mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
    return;
  // A pending edit is dropped, not applied, so that it cannot overwrite a restored native value
  // afterwards.
  ObjectInspector->CancelEdit();
  if (FLangForm->NativeToProps())
    SetChanged(true);
  ObjectInspector->UpdateItems();
}

void TfrmObjInspct::mniLoadPropertyClick(TObject* Sender)
{
  (void)Sender;
  const TTreeNode* Node = TreeViewComp->Selected();
  const int32_t Row = ObjectInspector->ItemIndex();
  if (FLangForm == nullptr || Node == nullptr || Row < 0)
    return;
  // Built before the edit is cancelled, from the node's path and the row's property name, in the
  // same form as the path given to OnPropChange.
  const std::string Path = TreeNodePath(Node) + "." + ObjectInspector->RowName(Row);
  ObjectInspector->CancelEdit();
  if (FLangForm->NativeToSingleProp(Path))
    SetChanged(true);
  ObjectInspector->UpdateItems();
}

void TfrmObjInspct::mniSelectClick(TObject* Sender)
{
  (void)Sender;
  TComponent* Current = InspectedComponent();
  TComponent* Picked = TfrmListAllForms::PickForm(this, Current);
  TLangForm* Target = FindLangForm(Picked);
  if (Picked == nullptr || Picked == Current || Target == nullptr)
    return;
  // Asked here because SetLangForm switches without a question. Picking nothing, the current form
  // or one without a language component ends before this.
  if (AskToSave({mbYes, mbNo, mbCancel}) == saCancelled)
    return;
  SetLangForm(Target);
}

void TfrmObjInspct::mniStayOnTopClick(TObject* Sender)
{
  (void)Sender;
  mniStayOnTop->SetChecked(!mniStayOnTop->Checked());
  SetFormStyle(mniStayOnTop->Checked() ? fsStayOnTop : fsNormal);
}

void TfrmObjInspct::mniAutoSelectClick(TObject* Sender)
{
  (void)Sender;
  mniAutoSelect->SetChecked(!mniAutoSelect->Checked());
}

void TfrmObjInspct::TreeViewCompChange(TObject* Sender, TTreeNode* Node)
{
  (void)Sender;
  // The edit belongs to the object shown so far, so it is applied before the grid gets another
  // instance.
  if (ObjectInspector->IsChanged()) {
    ObjectInspector->ApplyEdit();
    SetChanged(true);
  }
  // Cleared before SetInstance, because ObjectInspectorFilterProperty refills the list while the
  // grid builds its rows.
  cmbFilter->Items().Clear();
  ObjectInspector->SetInstance(Node != nullptr ? static_cast<TObject*>(Node->Data()) : nullptr);
  UpdateButtons();
}

// Decides on one grid row and, as a side effect, collects the names for the filter box. The name
// is added before the filter is applied, so with "Caption" as active filter "Hint" gets no row but
// can still be chosen. The IndexOf test is needed because UpdateItems runs this again without
// clearing the list.
void TfrmObjInspct::ObjectInspectorFilterProperty(TObject* Sender, TObject& Instance, PPropInfo PropInfo, bool& Show)
{
  (void)Sender;
  int32_t Index = 0;
  Show = FObjectMap.Find(ObjectAddressText(&Instance) + "." + PropInfo->Name, Index);
  if (!Show)
    return;
  TStringList& Names = cmbFilter->Items();
  if (Names.IndexOf(PropInfo->Name) < 0)
    Names.Add(PropInfo->Name);
  if (PropInfo->Name == FFilterText)
    cmbFilter->SetItemIndex(Names.IndexOf(PropInfo->Name));
  if (chkFilter->Checked())
    Show = PropInfo->Name == FFilterText;
}

void TfrmObjInspct::chkFilterClick(TObject* Sender)
{
  (void)Sender;
  ObjectInspector->UpdateItems();
}

void TfrmObjInspct::cmbFilterChange(TObject* Sender)
{
  (void)Sender;
  // The text is kept apart from the box, whose items are cleared on each node change, so the
  // filter survives a move to another component.
  FFilterText = cmbFilter->Text();
  ObjectInspector->UpdateItems();
}

void TfrmObjInspct::pgeObjectInspectorsChanging(TObject* Sender, bool& AllowChange)
{
  (void)Sender;
  // The old page is still active at this point, so Yes saves into its file; Cancel keeps the user
  // on it.
  if (!FSwitching)
    AllowChange = AskToSave({mbYes, mbNo, mbCancel}) != saCancelled;
}

void TfrmObjInspct::pgeObjectInspectorsChange(TObject* Sender)
{
  (void)Sender;
  ShowObjectInspector();
}

void TfrmObjInspct::FormClose(TObject* Sender, TCloseAction& Action)
{
  (void)Sender;
  const TSaveAnswer Answer = AskToSave({mbYes, mbNo, mbCancel});
  if (Answer == saCancelled) {
    Action = caNone;
    return;
  }
  if (FLangForm != nullptr) {
    const std::string Current = FLangForm->LangFileName();
    // Leaves the form in the current language when the window goes. If "de.lng" was on the active
    // page and "en.lng" is current, "en.lng" is read back; with the current file on the page, this
    // is needed just to undo discarded edits.
    if (!SameLanguageFile(ActiveLangPath(), Current) || Answer == saDiscarded)
      LoadFromFile(Current);
  }
  Action = caFree;
  // Cleared at once instead of waiting for the destructor, so that a closed window is no longer
  // taken for the open one.
  if (frmObjInspct == this)
    frmObjInspct = nullptr;
}
