#pragma once
// The run-time translation editor: the "Object Inspector" window, opened by the language manager's hot key on a form
// that carries a TLangForm. It shows the form's components as a tree, the translatable properties of the selected one
// in a property grid, one page per language file of the manager, and lets the user edit the values, restore the
// native ones and save them into the language files. A right click on a control of the inspected form selects its
// node.
//
// The unit's keyboard and mouse hooks (InstallObjInspectorHooks, at library load) act only while the active form's
// TLangForm names an active manager with a current language file and editing allowed; nothing in the library creates
// such a manager. One window exists at a time, held in frmObjInspct; it is owned by the inspected form and frees
// itself on close.
//
// Errors: those of the language scanners and the dialogs; failures of writing a language file are shown by the
// scanner, not raised.

#include "ClassScaner.h"
#include "LangComp.h"
#include "LangObjectInspector.h"

#include "controls/ComCtrls.h"
#include "controls/Dialogs.h"
#include "controls/FileDialogs.h"
#include "controls/Forms.h"
#include "controls/ListCtrls.h"
#include "controls/Menus.h"
#include "controls/StdCtrls.h"

#include <cstdint>
#include <map>
#include <string>

class TfrmObjInspct;

// The window shows itself on this message.
constexpr uint32_t WM_SHOWOBJINSPECTOR = 0x1401;

// A scan that builds one tree node per scanned object under its parent's node: in the included tree for objects
// leading to included properties, in the excluded tree for those leading to excluded ones. Node data is the object.
class TCustomObjectsTree : public TCustomScan
{
  ORVAN_CLASS(TCustomObjectsTree, TCustomScan)

  // Either tree may be nullptr; neither is owned.
  TCustomObjectsTree(TTreeNodes* AIncludedNodes, TTreeNodes* AExcludedNodes);

  void IncludeParent(TObject* Parent, TObject* Child, const std::string& Name, const std::string& Path) override;
  void ExcludeParent(TObject* Parent, TObject* Child, const std::string& Name, const std::string& Path) override;
  // Inherited, then a copy of the language set's excluded classes.
  void UpdateFilters() override;
  bool IsClassExcluded(const TObject* Child) override;
  // Empties both trees, then walks, inside one update of each tree.
  void Execute(TComponent* Component, const TStrings* ALocalExcludeList, TTypeKinds ExcludeTypeKinds,
               const TPropertyKindRegistry* ADefaultExcludePropList,
               const TPropertyKindRegistry* ADefaultIncludePropList, const TStrings* ALocalIncludeList) override;

  // The node made for Obj in the included (or excluded) tree, or nullptr; not owned by the caller.
  TTreeNode* IncludedNode(const TObject* Obj) const;
  TTreeNode* ExcludedNode(const TObject* Obj) const;

protected:
  TTreeNodes* FIncludedNodes;
  TTreeNodes* FExcludedNodes;

private:
  TTreeNode* AddNode(TTreeNodes* Nodes, std::map<const TObject*, TTreeNode*>& Map, TObject* Parent, TObject* Child,
                     const std::string& Name);

  std::map<const TObject*, TTreeNode*> FIncludedMap;
  std::map<const TObject*, TTreeNode*> FExcludedMap;
  TExcludedClassRegistry FExcludedClasses;
};

// The tree of the window: fills its map of component nodes and translatable properties.
class TObjectsTree : public TCustomObjectsTree
{
  ORVAN_CLASS(TObjectsTree, TCustomObjectsTree)

  explicit TObjectsTree(TfrmObjInspct& AWindow);

  // Adds the key "<object address>.<property name>" to the window's map.
  void IncludeProp(TObject& Obj, PPropInfo PropInfo, const std::string& Path) override;
  // Adds the component's node to the window's map (asking to be told when the component goes) and remembers the node
  // of the form's active control.
  void IncludeParent(TObject* Parent, TObject* Child, const std::string& Name, const std::string& Path) override;

  // The node of the root's active control, or nullptr; not owned by the caller.
  TTreeNode* ActiveControlNode() const { return FActiveControlNode; }

private:
  TfrmObjInspct& FWindow;
  TTreeNode* FActiveControlNode = nullptr;
};

// The answer of the save question.
enum TSaveAnswer : uint8_t
{
  saUnchanged, // nothing to save: no question asked
  saSaved,
  saDiscarded,
  saCancelled
};

class TfrmObjInspct : public TForm
{
  ORVAN_COMPONENT_CLASS(TfrmObjInspct, TForm)

  // Owned by the inspected form; becomes frmObjInspct.
  explicit TfrmObjInspct(TComponent* AOwner);
  ~TfrmObjInspct() override;

  // The inspected form's language component, or nullptr; not owned.
  TLangForm* LangForm() const { return FLangForm; }
  // Switches the window to the form of Value: one page per language file of its manager, the active page's file read
  // into the form's properties, the tree rebuilt.
  void SetLangForm(TLangForm* Value);
  // The inspected form or data module (the language component's owner), or nullptr; not owned.
  TComponent* InspectedComponent() const { return FLangForm != nullptr ? FLangForm->Owner() : nullptr; }

  // Edits not yet saved.
  bool Changed() const { return FChanged; }
  void SetChanged(bool Value);
  // The write choice for saving on the save question: the section is replaced as a whole.
  bool FastWriteSection() const { return FFastWriteSection; }
  void SetFastWriteSection(bool Value) { FFastWriteSection = Value; }
  const std::string& LastFileName() const { return FLastFileName; }
  const std::string& FilterText() const { return FFilterText; }

  // Keys "<address>" of the scanned components (objects: their nodes) and "<address>.<property>" of the
  // translatable properties (objects: the objects holding them), sorted.
  const TStringList& ObjectMap() const { return FObjectMap; }
  TStringList& ObjectMap() { return FObjectMap; }

  // Asks whether to save the changes with Buttons (mbYes, mbNo, optionally mbCancel); Yes saves the active page's file
  // with the write choice. No question without an inspected form or without changes.
  TSaveAnswer AskToSave(TMsgDlgButtons Buttons);
  // Rebuilds the tree of the inspected form and selects the node of its active control, else the first node.
  void BuildTree();
  // Shows the grid on the active page: its file read into the form's properties, its path in the status bar.
  void ShowObjectInspector();
  void UpdateButtons();
  // Selects the node of Control; false (selection unchanged) when the tree does not show it.
  bool SelectControl(const TControl* Control);
  // The language name and file of the active page.
  std::string ActiveLangName() const;
  std::string ActiveLangPath() const;

  // Components.
  TMainMenu* mnuMain = nullptr;
  TMenuItem* mniFile = nullptr;
  TMenuItem* mniOpen = nullptr;
  TMenuItem* mniSave = nullptr;
  TMenuItem* mniSaveAs = nullptr;
  TMenuItem* mniClose = nullptr;
  TMenuItem* mniCloseAll = nullptr;
  TMenuItem* mniNative = nullptr;
  TMenuItem* mniLoadForm = nullptr;
  TMenuItem* mniLoadProperty = nullptr;
  TMenuItem* mniForms = nullptr;
  TMenuItem* mniSelect = nullptr;
  TPopupMenu* pmnWindow = nullptr;
  TMenuItem* mniStayOnTop = nullptr;
  TMenuItem* mniAutoSelect = nullptr;
  TToolBar* tlbMain = nullptr;
  TToolButton* btnOpen = nullptr;
  TToolButton* btnClose = nullptr;
  TToolButton* btnSave = nullptr;
  TToolButton* btnListAllForms = nullptr;
  TToolButton* btnSearch = nullptr;
  TCheckBox* chkFilter = nullptr;
  TComboBox* cmbFilter = nullptr;
  TTreeView* TreeViewComp = nullptr;
  TPageControl* pgeObjectInspectors = nullptr;
  TTabSheet* tbsLangFirst = nullptr;
  TStatusBar* staFilePath = nullptr;
  TLangObjectInspector* ObjectInspector = nullptr;
  TOpenDialog* dlgOpen = nullptr;
  TSaveDialog* dlgSave = nullptr;

  // Handlers.
  void mniOpenClick(TObject* Sender);
  void mniSaveClick(TObject* Sender);
  void mniSaveAsClick(TObject* Sender);
  void mniCloseClick(TObject* Sender);
  void mniCloseAllClick(TObject* Sender);
  void mniLoadFormClick(TObject* Sender);
  void mniLoadPropertyClick(TObject* Sender);
  void mniSelectClick(TObject* Sender);
  void mniStayOnTopClick(TObject* Sender);
  void mniAutoSelectClick(TObject* Sender);
  void TreeViewCompChange(TObject* Sender, TTreeNode* Node);
  void pgeObjectInspectorsChanging(TObject* Sender, bool& AllowChange);
  void pgeObjectInspectorsChange(TObject* Sender);
  void chkFilterClick(TObject* Sender);
  void cmbFilterChange(TObject* Sender);
  void ObjectInspectorFilterProperty(TObject* Sender, TObject& Instance, PPropInfo PropInfo, bool& Show);
  void FormClose(TObject* Sender, TCloseAction& Action);

protected:
  void CreateComponents() override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void CreateMenus();
  void CreateToolBar();
  // Writes the form's properties into FileName and lets the manager's store of that file see them.
  void SaveToFile(const std::string& FileName, bool Fast);
  // Reads FileName into the form's properties; true when its section did not match them.
  bool LoadFromFile(const std::string& FileName);
  // Frees page Index (above 0) with its language entry.
  void DeletePage(int32_t Index);
  void ActivateFirstPage();
  // Drops the nodes of Node and below from the map and the tree.
  void DeleteNode(TTreeNode* Node);
  void ComponentGone(TComponent* AComponent);

  TLangForm* FLangForm = nullptr;
  bool FChanged = false;
  TStringList FObjectMap;
  bool FFastWriteSection = false;
  std::string FLastFileName;
  std::string FFilterText;
  bool FSwitching = false;
  std::string FBaseCaption;
};

// The open window, or nullptr; not owned.
extern TfrmObjInspct* frmObjInspct;

// The hooks of the editor (library load and unload). Removing frees an open window first. Repeating either does
// nothing.
void InstallObjInspectorHooks();
void RemoveObjInspectorHooks();
bool ObjInspectorHooksInstalled();
// Opens the window on Form, closing an open one first (asking Yes or No whether to save its changes); nothing when
// Form carries no TLangForm. The window is not owned by the caller.
TfrmObjInspct* OpenObjInspector(TForm& Form);
