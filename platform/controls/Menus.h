#pragma once
// Menus: menu items with captions, shortcuts and check marks, the main menu of a form and the pop-up menu.
//
// A menu item is a component (owned, and so freed, by its owner, usually the form) with a separate parent item that
// lists it. The items keep their state themselves; a main menu shows as a menu bar across the top of its form once
// the form is shown (TForm::SetMenu), a pop-up menu as the context menu of the control it is attached to. Clicking an
// item, by the user or by Click, fires its OnClick when it is enabled. No error of its own.

#include "Controls.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
struct TMenuItemActions;
class QWidget;

// A key with its modifier bits (0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt).
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

// Key with the modifier bits of Shift.
TShortCut ShortCut(uint16_t Key, TShiftState Shift);
// The key part and the modifiers of a shortcut.
void ShortCutToKey(TShortCut Value, uint16_t& Key, TShiftState& Shift);
// "Ctrl+O", "Shift+Alt+F5"; empty for 0.
std::string ShortCutToText(TShortCut Value);

class TAction;

// The properties an action hands to its clients.
struct TActionValues
{
  std::string Caption;
  std::string Hint;
  TShortCut ShortCut = 0;
  bool Enabled = true;
  bool Visible = true;
  bool Checked = false;
  bool AutoCheck = false;
  int32_t GroupIndex = 0;
  int32_t ImageIndex = -1;
};

// Which of an action's properties a client takes: those that differ between Before and Now, or all with All.
struct TActionChange
{
  bool Caption, Hint, ShortCut, Enabled, Visible, Checked, AutoCheck, GroupIndex, ImageIndex;
};
TActionChange CompareActionValues(const TActionValues& Before, const TActionValues& Now, bool All);

// What a menu item or tool button has to follow an action (ActnList.h): the link, kept both ways (the action lists its
// clients, the client holds the action's free notification), and the action's values as the client last took them.
class TActionClient
{
public:
  virtual ~TActionClient() = default;
  // The action the client shows and runs, or nullptr; not owned.
  TAction* Action() const { return FAction; }
  // The action's properties changed: the client takes those that changed since it last looked, so that what it set
  // itself stays until the action changes it.
  void ActionChanged() { TakeAction(false); }

protected:
  // Links Self (the client) to Value (nullptr: none) and takes all of the action's properties.
  void LinkAction(TComponent& Self, TAction* Value);
  // Forgets the action when AComponent, going, is it (from Self's Notification).
  void ActionGoing(const TComponent* AComponent);
  // Which of the action's properties to take now (all with All); remembers the action's values.
  TActionChange TakeValues(bool All);
  // Copies the properties TakeValues names.
  virtual void TakeAction(bool All) = 0;

private:
  TAction* FAction = nullptr;
  TActionValues FLinked; // the action's values when the client last looked
};

class TMenuItem : public TComponent, public TActionClient
{
  ORVAN_COMPONENT_CLASS(TMenuItem, TComponent)

  explicit TMenuItem(TComponent* AOwner);
  // Leaves its parent item; its own items stay with their owner, without parent.
  ~TMenuItem() override;

  // "&" marks the access key; "-" makes the item a separator.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Checked() const { return FChecked; }
  // Checking a radio item unchecks the radio items of the same parent with the same GroupIndex.
  void SetChecked(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool Value);
  int32_t GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int32_t Value);
  // Click toggles Checked (a radio item: checks it) before OnClick runs.
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value);
  // The default item of its menu shows in bold.
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  // Shown in the status tip.
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value);
  // The item shows and runs Value (nullptr: none); it takes the action's caption, hint, shortcut, states and group
  // at once and whenever they change.
  void SetAction(TAction* Value) { LinkAction(*this, Value); }

  // The items listed under this one, in order; not owned.
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TMenuItem* Items(int32_t Index) const;
  // Lists Item last under this one (taking it from its former parent).
  void Add(TMenuItem* Item);
  void Remove(TMenuItem* Item);
  // The item listing this one, or nullptr; not owned.
  TMenuItem* Parent() const { return FParent; }
  // The item of this one or below whose shortcut is Value and that is visible, or nullptr.
  TMenuItem* FindByShortCut(TShortCut Value);

  // As a click of the user, when the item is enabled: AutoCheck, then OnClick, or without OnClick the action's
  // Execute.
  virtual void Click();

  TNotifyEvent OnClick;

  // Platform use: tells the menu that shows this item that it changed.
  void Changed();
  // Platform use: the menu this item belongs to (through its parents), or nullptr.
  class TMenu* Menu() const;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TMenu;
  // Tells the shown menu that this item's look changed.
  void PropertyChanged();
  void TakeAction(bool All) override;
  std::string FCaption;
  TShortCut FShortCut = 0;
  bool FEnabled = true;
  bool FChecked = false;
  bool FVisible = true;
  bool FRadioItem = false;
  int32_t FGroupIndex = 0;
  bool FAutoCheck = false;
  bool FDefault = false;
  std::string FHint;
  std::vector<TMenuItem*> FItems; // not owned
  TMenuItem* FParent = nullptr;
  class TMenu* FMenu = nullptr; // set on the root item of a menu
};

class TMenu : public TComponent
{
  ORVAN_COMPONENT_CLASS(TMenu, TComponent)

  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;

  // The root item; its items are the menu's top-level entries. Owned by the menu.
  TMenuItem* Items() const { return FItems.get(); }
  // Clicks the visible, enabled item with that shortcut; true when one was found.
  bool IsShortCut(uint16_t Key, TShiftState Shift);

  // Platform use: the shown form of the menu is rebuilt from the items.
  virtual void RebuildWidget() {}
  // Platform use: the shown form of Item follows its caption and states.
  virtual void UpdateItem(TMenuItem& Item) { (void)Item; }

private:
  TObjectPtr<TMenuItem> FItems;
};

class TMainMenu : public TMenu
{
  ORVAN_COMPONENT_CLASS(TMainMenu, TMenu)

  explicit TMainMenu(TComponent* AOwner);
  ~TMainMenu() override;

  // Platform use: the menu bar inside a form's widget, made by the form when it is shown.
  QWidget* CreateMenuBar(QWidget* FormWidget);
  void RebuildWidget() override;
  void UpdateItem(TMenuItem& Item) override;
  // Platform use: the shown entry of Item, or nullptr; the entries of its menu are made first when the menu has not
  // opened yet. Not owned by the caller.
  QAction* ItemAction(const TMenuItem& Item) const;

private:
  // Makes the entries of the menu of the top item Top, once.
  void FillMenu(const TMenuItem& Top) const;
  QAction* ShownAction(const TMenuItem& Item) const;

  QWidget* FBar = nullptr; // owned by the form's widget; cleared when it goes
  std::unique_ptr<TMenuItemActions> FShown;
};

// Pixels across the top of a form that its main menu takes.
int32_t MenuBarHeight();

class TPopupMenu : public TMenu
{
  ORVAN_COMPONENT_CLASS(TPopupMenu, TMenu)

  explicit TPopupMenu(TComponent* AOwner);

  // Makes the menu the context menu of Control's widget (attach once the widget exists, for example from the form's
  // CreateWnd); before that the control is only remembered.
  void AttachTo(TControl& Control);
  // The control the menu was last attached to; not owned.
  TControl* PopupComponent() const { return FPopupComponent; }

  TNotifyEvent OnPopup;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TControl* FPopupComponent = nullptr;
};

// Platform use: fills Menu with QActions for the items of Item; Shown, when given, receives the entry of each item.
void FillQtMenu(QMenu& Menu, TMenuItem& Item, TMenuItemActions* Shown = nullptr);
