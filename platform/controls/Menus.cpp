#include "Menus.h"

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
  if (Value == 0)
    return {};
  uint16_t Key = 0;
  TShiftState Shift;
  ShortCutToKey(Value, Key, Shift);
  return QKeySequence(QKeyCombination(QtModifiersFromShift(Shift), static_cast<Qt::Key>(QtKeyFromVirtual(Key))));
}

std::string KeyName(uint16_t Key)
{
  if ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9'))
    return std::string(1, static_cast<char>(Key));
  if (Key >= VK_F1 && Key < VK_F1 + 24)
    return "F" + std::to_string(Key - VK_F1 + 1);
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

// TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem()
{
  for (TMenuItem* Item : FItems)
    Item->FParent = nullptr;
  FItems.clear();
  if (FParent != nullptr)
    FParent->Remove(this);
}

void TMenuItem::SetCaption(const std::string& Value)
{
  FCaption = Value;
  Changed();
}

void TMenuItem::SetShortCut(TShortCut Value)
{
  FShortCut = Value;
  Changed();
}

void TMenuItem::SetEnabled(bool Value)
{
  FEnabled = Value;
  Changed();
}

void TMenuItem::SetChecked(bool Value)
{
  FChecked = Value;
  Changed();
}

void TMenuItem::SetVisible(bool Value)
{
  FVisible = Value;
  Changed();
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
  if (FEnabled && OnClick)
    OnClick(this);
}

TMenu* TMenuItem::Menu() const
{
  const TMenuItem* Root = this;
  while (Root->FParent != nullptr)
    Root = Root->FParent;
  return Root->FMenu;
}

void TMenuItem::Changed()
{
  if (TMenu* M = Menu(); M != nullptr && !M->ComponentState().Has(csDestroying))
    M->RebuildWidget();
}

// TMenu

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr)) { FItems->FMenu = this; }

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

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}

TMainMenu::~TMainMenu()
{
  if (FBar != nullptr)
    FBar->disconnect();
}

QWidget* TMainMenu::CreateMenuBar(QWidget* FormWidget)
{
  auto* Bar = new QMenuBar(FormWidget);
  Bar->setGeometry(0, 0, FormWidget->width(), MenuBarHeight());
  FBar = Bar;
  // Without a context object, so that it still runs while the bar goes; the menu disconnects it when it goes first.
  QObject::connect(Bar, &QObject::destroyed, [this] { FBar = nullptr; });
  RebuildWidget();
  Bar->show();
  return Bar;
}

void TMainMenu::RebuildWidget()
{
  auto* Bar = qobject_cast<QMenuBar*>(FBar);
  if (Bar == nullptr)
    return;
  Bar->clear();
  qDeleteAll(Bar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly));
  for (int32_t I = 0; I < Items()->Count(); ++I) {
    TMenuItem* Top = Items()->Items(I);
    if (!Top->Visible())
      continue;
    QMenu* Sub = Bar->addMenu(ToQ(Top->Caption()));
    Sub->setEnabled(Top->Enabled());
    FillQtMenu(*Sub, *Top);
  }
}

int32_t MenuBarHeight()
{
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
      if (OnPopup)
        OnPopup(this);
      auto* Menu = new QMenu(W);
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

void FillQtMenu(QMenu& Menu, TMenuItem& Item)
{
  for (int32_t I = 0; I < Item.Count(); ++I) {
    TMenuItem* Sub = Item.Items(I);
    if (!Sub->Visible())
      continue;
    if (Sub->Count() > 0) {
      QMenu* Child = Menu.addMenu(ToQ(Sub->Caption()));
      Child->setEnabled(Sub->Enabled());
      FillQtMenu(*Child, *Sub);
      continue;
    }
    QAction* Action = Menu.addAction(ToQ(Sub->Caption()));
    Action->setShortcut(QtShortCut(Sub->ShortCut()));
    Action->setEnabled(Sub->Enabled());
    Action->setCheckable(Sub->Checked());
    Action->setChecked(Sub->Checked());
    QObject::connect(Action, &QAction::triggered, Action, [Sub] { RunGuarded([Sub] { Sub->Click(); }); });
  }
}
