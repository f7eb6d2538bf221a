/*
 * Keeps menus as trees of TMenuItem and shows them through Qt. The items hold the values and the
 * QActions are copies: a changed item climbs to its root to find the menu, which refreshes the one
 * shown entry (PropertyChanged) or, when the structure changed, rebuilds what it shows (Changed).
 * The main menu fills a top-level menu when it first opens; a popup menu is built anew for each
 * request. A click or a matching shortcut ends in TMenuItem::Click, which runs the item's handler
 * or the linked action, whose values reach the item through TakeAction.
 */
#include "Menus.h"

#include "ActnList.h"
#include "ControlsQt.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace {

QString ToQ(const std::string& S) { return QString::fromStdString(S); }

QKeySequence QtShortCut(TShortCut Value)
{
  // An empty sequence also takes a former shortcut off the action.
  if (Value == 0)
    return {};
  uint16_t Key = 0;
  TShiftState Shift;
  ShortCutToKey(Value, Key, Shift);
  return QKeySequence(QKeyCombination(QtModifiersFromShift(Shift), static_cast<Qt::Key>(QtKeyFromVirtual(Key))));
}

// Copies Item's caption and states into its shown entry.
void ShowItem(QAction& Action, const TMenuItem& Item)
{
  if (!Action.isSeparator())
    Action.setText(ToQ(Item.Caption()));
  // An entry that opens a submenu is never clicked itself, so shortcut and check mark are set on
  // plain entries only.
  if (Action.menu() == nullptr && !Action.isSeparator()) {
    Action.setShortcut(QtShortCut(Item.ShortCut()));
    Action.setCheckable(Item.Checked() || Item.RadioItem() || Item.AutoCheck());
    Action.setChecked(Item.Checked());
  }
  Action.setEnabled(Item.Enabled());
  Action.setVisible(Item.Visible());
  Action.setStatusTip(ToQ(Item.Hint()));
  QFont Font = Action.font();
  Font.setBold(Item.Default());
  Action.setFont(Font);
}

std::string KeyName(uint16_t Key)
{
  // The virtual key codes of letters and digits equal their ASCII characters.
  if ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9'))
    return std::string(1, static_cast<char>(Key));
  if (Key >= VK_F1 && Key < VK_F1 + 24)
    return 'F' + std::to_string(Key - VK_F1 + 1);
  switch (Key) {
  case VK_BACK:
    return "BkSp";
  case VK_TAB:
    return "Tab";
  case VK_RETURN:
    return "Enter";
  case VK_ESCAPE:
    return "Esc";
  case VK_SPACE:
    return "Space";
  case VK_INSERT:
    return "Ins";
  case VK_DELETE:
    return "Del";
  default:
    return {};
  }
}

} // namespace

// The key takes the low 13 bits and the three modifiers are flags beside it; ShortCutToKey takes
// the same parts out again. Other states in Shift are left out.
TShortCut ShortCut(uint16_t Key, TShiftState Shift)
{
  TShortCut Result = static_cast<TShortCut>(Key & 0x1FFF);
  if (Shift.Has(ssShift))
    Result = static_cast<TShortCut>(Result | scShift);
  if (Shift.Has(ssCtrl))
    Result = static_cast<TShortCut>(Result | scCtrl);
  if (Shift.Has(ssAlt))
    Result = static_cast<TShortCut>(Result | scAlt);
  return Result;
}

void ShortCutToKey(TShortCut Value, uint16_t& Key, TShiftState& Shift)
{
  Key = static_cast<uint16_t>(Value & 0x1FFF);
  Shift = {};
  if ((Value & scShift) != 0)
    Shift.Include(ssShift);
  if ((Value & scCtrl) != 0)
    Shift.Include(ssCtrl);
  if ((Value & scAlt) != 0)
    Shift.Include(ssAlt);
}

std::string ShortCutToText(TShortCut Value)
{
  uint16_t Key = 0;
  TShiftState Shift;
  ShortCutToKey(Value, Key, Shift);
  // A key without a name gives an empty text, even with modifiers. The modifiers come in a fixed
  // order, so S with Ctrl and Shift reads "Shift+Ctrl+S".
  const std::string Name = KeyName(Key);
  if (Name.empty())
    return {};
  std::string Text;
  if (Shift.Has(ssShift))
    Text += "Shift+";
  if (Shift.Has(ssCtrl))
    Text += "Ctrl+";
  if (Shift.Has(ssAlt))
    Text += "Alt+";
  return Text + Name;
}

TActionChange CompareActionValues(const TActionValues& Before, const TActionValues& Now, bool All)
{
  // The results fill TActionChange by position, so their order must stay in step with it.
  return {All || Before.Caption != Now.Caption,      All || Before.Hint != Now.Hint,
          All || Before.ShortCut != Now.ShortCut,    All || Before.Enabled != Now.Enabled,
          All || Before.Visible != Now.Visible,      All || Before.Checked != Now.Checked,
          All || Before.AutoCheck != Now.AutoCheck,  All || Before.GroupIndex != Now.GroupIndex,
          All || Before.ImageIndex != Now.ImageIndex};
}

// TActionClient

void TActionClient::LinkAction(TComponent& Self, TAction* Value)
{
  if (Value == FAction)
    return;
  // The old action must forget this client before FAction changes; afterwards nothing here would
  // know whom to tell.
  if (FAction != nullptr) {
    FAction->RemoveClient(this);
    FAction->RemoveFreeNotification(&Self);
  }
  FAction = Value;
  if (Value == nullptr)
    return;
  Value->FreeNotification(&Self);
  Value->AddClient(this);
  // A new link takes over all values, since FLinked may still hold those of an earlier action.
  // Unlinking returns above and leaves the client's values as they are.
  TakeAction(true);
}

// With FAction cleared, a later LinkAction to null returns at once and does not touch the
// destroyed action.
void TActionClient::ActionGoing(const TComponent* AComponent)
{
  if (AComponent == FAction)
    FAction = nullptr; // the action forgets its clients itself
}

// Compares with the values last taken from the action, not with the client's own. A caption set on
// the item by code thus survives when the action changes only Enabled. FAction must not be null.
TActionChange TActionClient::TakeValues(bool All)
{
  const TActionValues& Now = FAction->Values();
  const TActionChange C = CompareActionValues(FLinked, Now, All);
  FLinked = Now;
  return C;
}

// TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem()
{
  LinkAction(*this, nullptr);
  // Sub-items are detached, not deleted; without this their own destructors would call Remove on a
  // parent that is gone.
  for (TMenuItem* Item : FItems)
    Item->FParent = nullptr;
  FItems.clear();
  if (FParent != nullptr)
    FParent->Remove(this);
}

void TMenuItem::SetCaption(const std::string& Value)
{
  // Turning into a separator or back needs another kind of entry, so the menu is rebuilt; any
  // other caption is just written into the entry.
  const bool Separator = (FCaption == "-") != (Value == "-");
  FCaption = Value;
  if (Separator)
    Changed();
  else
    PropertyChanged();
}

void TMenuItem::SetShortCut(TShortCut Value)
{
  FShortCut = Value;
  PropertyChanged();
}

void TMenuItem::SetEnabled(bool Value)
{
  FEnabled = Value;
  PropertyChanged();
}

void TMenuItem::SetChecked(bool Value)
{
  FChecked = Value;
  // Checking a radio item unchecks the other checked radio items of its group under the same
  // parent. Their fields are set directly, and each one changed refreshes its own entry.
  if (Value && FRadioItem && FParent != nullptr)
    for (TMenuItem* Sibling : FParent->FItems)
      if (Sibling != this && Sibling->FRadioItem && Sibling->FGroupIndex == FGroupIndex && Sibling->FChecked) {
        Sibling->FChecked = false;
        Sibling->PropertyChanged();
      }
  PropertyChanged();
}

void TMenuItem::SetVisible(bool Value)
{
  FVisible = Value;
  PropertyChanged();
}

void TMenuItem::SetRadioItem(bool Value)
{
  FRadioItem = Value;
  // A checked item that becomes a radio item must uncheck its group as if it were checked now;
  // SetGroupIndex does the same for a checked item that changes group.
  if (FChecked)
    SetChecked(true);
  else
    PropertyChanged();
}

void TMenuItem::SetGroupIndex(int32_t Value)
{
  FGroupIndex = Value;
  if (FChecked)
    SetChecked(true);
}

void TMenuItem::SetAutoCheck(bool Value)
{
  FAutoCheck = Value;
  PropertyChanged();
}

void TMenuItem::SetDefault(bool Value)
{
  FDefault = Value;
  PropertyChanged();
}

void TMenuItem::SetHint(const std::string& Value)
{
  FHint = Value;
  PropertyChanged();
}

void TMenuItem::TakeAction(bool All)
{
  if (Action() == nullptr)
    return;
  const TActionValues& V = Action()->Values();
  const TActionChange C = TakeValues(All);
  if (C.Caption)
    FCaption = V.Caption;
  if (C.Hint)
    FHint = V.Hint;
  if (C.ShortCut)
    FShortCut = V.ShortCut;
  if (C.Enabled)
    FEnabled = V.Enabled;
  if (C.Visible)
    FVisible = V.Visible;
  if (C.Checked)
    FChecked = V.Checked;
  if (C.GroupIndex)
    FGroupIndex = V.GroupIndex;
  if (C.AutoCheck)
    FAutoCheck = V.AutoCheck;
  // The fields were set directly, so the shown entry is refreshed once for all of them.
  PropertyChanged();
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove)
    ActionGoing(AComponent);
}

TMenuItem* TMenuItem::Items(int32_t Index) const
{
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FItems[static_cast<size_t>(Index)];
}

void TMenuItem::Add(TMenuItem* Item)
{
  if (Item == nullptr || Item == this)
    return;
  // An item has one parent at most. Adding it again to the same parent moves it to the end.
  if (Item->FParent != nullptr)
    Item->FParent->Remove(Item);
  FItems.push_back(Item);
  Item->FParent = this;
  Changed();
}

void TMenuItem::Remove(TMenuItem* Item)
{
  const auto It = std::find(FItems.begin(), FItems.end(), Item);
  if (It == FItems.end())
    return;
  FItems.erase(It);
  Item->FParent = nullptr;
  Changed();
}

TMenuItem* TMenuItem::FindByShortCut(TShortCut Value)
{
  // Zero means no shortcut and would match every item without one. A hidden item hides its whole
  // subtree from the search; a disabled one is still found, and IsShortCut turns it down.
  if (Value == 0 || !FVisible)
    return nullptr;
  if (FShortCut == Value)
    return this;
  for (TMenuItem* Item : FItems)
    if (TMenuItem* Found = Item->FindByShortCut(Value))
      return Found;
  return nullptr;
}

void TMenuItem::Click()
{
  if (!FEnabled)
    return;
  if (OnClick || Action() == nullptr) {
    // The check changes before OnClick, so the handler sees the new state. A radio item only goes
    // on: a click on a checked one leaves it checked.
    if (FAutoCheck)
      SetChecked(FRadioItem ? true : !FChecked);
    if (OnClick)
      OnClick(this);
    return;
  }
  Action()->Execute();
}

TMenu* TMenuItem::Menu() const
{
  // Only the root item of a menu has FMenu set, so an item in a detached tree gets null and its
  // changes are just stored.
  const TMenuItem* Root = this;
  while (Root->FParent != nullptr)
    Root = Root->FParent;
  return Root->FMenu;
}

void TMenuItem::Changed()
{
  // Items that leave while the menu is being destroyed must not make it rebuild.
  if (TMenu* M = Menu(); M != nullptr && !M->ComponentState().Has(csDestroying))
    M->RebuildWidget();
}

void TMenuItem::PropertyChanged()
{
  if (TMenu* M = Menu(); M != nullptr && !M->ComponentState().Has(csDestroying))
    M->UpdateItem(*this);
}

// TMenu

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr)) { FItems->FMenu = this; }

// The root item may outlive this body; without the link, its changes no longer reach the menu.
TMenu::~TMenu() { FItems->FMenu = nullptr; }

bool TMenu::IsShortCut(uint16_t Key, TShiftState Shift)
{
  TMenuItem* Item = FItems->FindByShortCut(ShortCut(Key, Shift));
  if (Item == nullptr || !Item->Enabled())
    return false;
  Item->Click();
  return true;
}

// TMainMenu

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner), FShown(std::make_unique<TMenuItemActions>()) {}

TMainMenu::~TMainMenu()
{
  if (FBar == nullptr)
    return;
  // Drops the destroyed handler, which captures this menu: the bar belongs to the form's widget
  // and can outlive it.
  FBar->disconnect();
  // The bar's menus fill themselves through this menu when they open (connected with the menu as context).
  for (QMenu* M : FBar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
    QObject::disconnect(M, &QMenu::aboutToShow, M, nullptr);
}

QWidget* TMainMenu::CreateMenuBar(QWidget* FormWidget)
{
  auto* Bar = new QMenuBar(FormWidget);
  Bar->setGeometry(0, 0, FormWidget->width(), MenuBarHeight());
  FBar = Bar;
  // Without a context object, so that it still runs while the bar goes; the menu disconnects it when it goes first.
  QObject::connect(Bar, &QObject::destroyed, [this] { FBar = nullptr; });
  // Needs FBar, set above, and returns without doing anything while that is null.
  RebuildWidget();
  Bar->show();
  return Bar;
}

void TMainMenu::RebuildWidget()
{
  auto* Bar = qobject_cast<QMenuBar*>(FBar);
  if (Bar == nullptr)
    return;
  // The records go first, since they refer to the actions and menus deleted below.
  FShown->Map.clear();
  FShown->Unfilled.clear();
  Bar->clear();
  // Clearing the bar removes its actions but leaves the QMenu objects, which are its children and
  // would pile up with each rebuild.
  qDeleteAll(Bar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly));
  for (int32_t I = 0; I < Items()->Count(); ++I) {
    TMenuItem* Top = Items()->Items(I);
    QMenu* Sub = Bar->addMenu(ToQ(Top->Caption()));
    FShown->Map[Top] = Sub->menuAction();
    ShowItem(*Sub->menuAction(), *Top);
    // Most menus of a window never open: their entries are made, from the items as they are then, when they do.
    // Shortcuts reach the items through the form's keys meanwhile.
    FShown->Unfilled[Top] = {Top, Sub};
    QObject::connect(Sub, &QMenu::aboutToShow, Sub, [this, Top] { FillMenu(*Top); });
  }
}

void TMainMenu::FillMenu(const TMenuItem& Top) const
{
  const auto It = FShown->Unfilled.find(&Top);
  if (It == FShown->Unfilled.end())
    return;
  // Copied because the erase ends the entry It points to. Erasing before filling makes sure that a
  // menu opened again is not filled twice.
  const TMenuItemActions::TUnfilled Unfilled = It->second;
  FShown->Unfilled.erase(It);
  if (Unfilled.Menu != nullptr)
    FillQtMenu(*Unfilled.Menu, *Unfilled.Item, FShown.get());
}

void TMainMenu::UpdateItem(TMenuItem& Item)
{
  // An item in a menu not yet filled has no action; its values are read when the menu fills.
  if (QAction* A = ShownAction(Item))
    ShowItem(*A, Item);
}

QAction* TMainMenu::ItemAction(const TMenuItem& Item) const
{
  // Climbs to the top-level item, whose menu is filled if it has not opened yet, so that an action
  // exists to return. ShownAction alone would give null there.
  const TMenuItem* Top = &Item;
  while (Top->Parent() != nullptr && Top->Parent() != Items())
    Top = Top->Parent();
  FillMenu(*Top);
  return ShownAction(Item);
}

QAction* TMainMenu::ShownAction(const TMenuItem& Item) const
{
  const auto It = FShown->Map.find(&Item);
  return It != FShown->Map.end() ? It->second.data() : nullptr;
}

int32_t MenuBarHeight()
{
  // A QMenuBar cannot be made without a QApplication. Returning before the static below keeps this
  // fallback from being remembered once an application exists.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
    return 20;
  static const int32_t Height = [] {
    QMenuBar Probe;
    Probe.addMenu("&File");
    return std::max(Probe.sizeHint().height(), 20);
  }();
  return Height;
}

// TPopupMenu

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

void TPopupMenu::AttachTo(TControl& Control)
{
  if (FPopupComponent != nullptr)
    FPopupComponent->RemoveFreeNotification(this);
  FPopupComponent = &Control;
  // Lets Notification clear FPopupComponent when the control is destroyed.
  Control.FreeNotification(this);
  QWidget* W = Control.Widget();
  if (W == nullptr)
    return;
  W->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(W, &QWidget::customContextMenuRequested, W, [this, W](const QPoint& Pos) {
    RunGuarded([&] {
      if (FPopupComponent != nullptr) {
        const QPoint Global = W->mapToGlobal(Pos);
        FPopupComponent->Perform(WM_CONTEXTMENU, 0, PackScreenPoint({Global.x(), Global.y()}));
      }
      // Runs before the entries are made, so a handler can still change the items for this
      // showing.
      if (OnPopup)
        OnPopup(this);
      auto* Menu = new QMenu(W);
      // Each request makes a new menu, which deletes itself on closing.
      Menu->setAttribute(Qt::WA_DeleteOnClose);
      FillQtMenu(*Menu, *Items());
      Menu->popup(W->mapToGlobal(Pos));
    });
  });
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation)
{
  TMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupComponent)
    FPopupComponent = nullptr;
}

void FillQtMenu(QMenu& Menu, TMenuItem& Item, TMenuItemActions* Shown)
{
  for (int32_t I = 0; I < Item.Count(); ++I) {
    TMenuItem* Sub = Item.Items(I);
    QAction* Action = nullptr;
    // Tested before the sub-items, so an item with this caption is a separator even if it has
    // some.
    if (Sub->Caption() == "-") {
      Action = Menu.addSeparator();
    } else if (Sub->Count() > 0) {
      QMenu* Child = Menu.addMenu(ToQ(Sub->Caption()));
      FillQtMenu(*Child, *Sub, Shown);
      Action = Child->menuAction();
    } else {
      Action = Menu.addAction(ToQ(Sub->Caption()));
      // The action is the connection's context, so the link to Sub ends with the entry.
      QObject::connect(Action, &QAction::triggered, Action, [Sub] { RunGuarded([Sub] { Sub->Click(); }); });
    }
    ShowItem(*Action, *Sub);
    // Recorded for the main menu, which finds the entry here when the item changes; the popup menu
    // passes no record.
    if (Shown != nullptr)
      Shown->Map[Sub] = Action;
  }
}
