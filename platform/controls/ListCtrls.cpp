#include "ListCtrls.h"

#include "ControlsQt.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace {

QString ToQ(const std::string& S) { return QString::fromStdString(S); }

QStringList QtLines(const TStrings& Items)
{
  QStringList L;
  for (int32_t I = 0; I < Items.Count(); ++I)
    L << ToQ(Items[I]);
  return L;
}

} // namespace

// TListBox

TListBox::TListBox(TComponent* AOwner) : TWinControl(AOwner)
{
  SetBounds(0, 0, 121, 97);
  FItems.OnChange = [this](TStringList&) { ItemsChanged(); };
}

void TListBox::ItemsChanged()
{
  if (FItemIndex >= FItems.Count())
    FItemIndex = -1;
  UpdateWidget();
}

void TListBox::SetItemIndex(int32_t Value)
{
  FItemIndex = Value >= 0 && Value < FItems.Count() ? Value : -1;
  if (auto* L = qobject_cast<QListWidget*>(Widget())) {
    FSyncing = true;
    L->setCurrentRow(FItemIndex);
    FSyncing = false;
  }
}

void TListBox::ClickItem(int32_t Index)
{
  SetItemIndex(Index);
  if (OnClick)
    OnClick(this);
}

void TListBox::DblClick()
{
  if (OnDblClick)
    OnDblClick(this);
}

QWidget* TListBox::CreateWidget(QWidget* ParentWidget)
{
  auto* L = new QListWidget(ParentWidget);
  QObject::connect(L, &QListWidget::currentRowChanged, L, [this](int Row) {
    if (!FSyncing)
      RunGuarded([&] { ClickItem(Row); });
  });
  QObject::connect(L, &QListWidget::itemDoubleClicked, L, [this] { RunGuarded([this] { DblClick(); }); });
  return L;
}

void TListBox::UpdateWidget()
{
  auto* L = qobject_cast<QListWidget*>(Widget());
  if (L == nullptr)
    return;
  FSyncing = true;
  L->clear();
  L->addItems(QtLines(FItems));
  L->setCurrentRow(FItemIndex);
  FSyncing = false;
  TWinControl::UpdateWidget();
}

// TComboBox

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner)
{
  SetBounds(0, 0, 145, 21);
  FItems.OnChange = [this](TStringList&) { ItemsChanged(); };
}

void TComboBox::ItemsChanged()
{
  if (FItemIndex >= FItems.Count())
    FItemIndex = -1;
  UpdateWidget();
}

void TComboBox::SetStyle(TComboBoxStyle Value)
{
  FStyle = Value;
  UpdateWidget();
}

void TComboBox::SetItemIndex(int32_t Value)
{
  FItemIndex = Value >= 0 && Value < FItems.Count() ? Value : -1;
  if (FItemIndex >= 0)
    FText = FItems[FItemIndex];
  else if (FStyle == csDropDownList)
    FText.clear();
  SyncSelection();
}

void TComboBox::SyncSelection()
{
  auto* C = qobject_cast<QComboBox*>(Widget());
  if (C == nullptr || FSyncing)
    return;
  FSyncing = true;
  C->setCurrentIndex(FItemIndex);
  if (C->isEditable())
    C->setEditText(ToQ(FText));
  FSyncing = false;
}

void TComboBox::SetText(const std::string& Value)
{
  FText = Value;
  const int32_t Index = FItems.IndexOf(Value);
  FItemIndex = Index >= 0 && FItems[Index] == Value ? Index : -1;
  SyncSelection();
}

void TComboBox::SelectItem(int32_t Index)
{
  SetItemIndex(Index);
  if (OnChange)
    OnChange(this);
}

QWidget* TComboBox::CreateWidget(QWidget* ParentWidget)
{
  auto* C = new QComboBox(ParentWidget);
  QObject::connect(C, &QComboBox::activated, C, [this](int Index) { RunGuarded([&] { SelectItem(Index); }); });
  QObject::connect(C, &QComboBox::editTextChanged, C, [this](const QString& Text) {
    if (FSyncing)
      return;
    RunGuarded([&] {
      FText = Text.toStdString();
      FItemIndex = -1;
      if (OnChange)
        OnChange(this);
    });
  });
  return C;
}

void TComboBox::UpdateWidget()
{
  auto* C = qobject_cast<QComboBox*>(Widget());
  if (C == nullptr || FSyncing)
    return;
  FSyncing = true;
  // Making a box editable again builds a new line editor. It is given to the box directly, as setEditable would, so
  // that the drop-down list is made when it first drops down rather than with the box (it cost half the box).
  if (FStyle == csDropDownList) {
    if (C->isEditable())
      C->setEditable(false);
  } else if (!C->isEditable()) {
    auto* Editor = new QLineEdit(C);
    Editor->setPalette(C->palette());
    C->setLineEdit(Editor);
  }
  C->clear();
  C->addItems(QtLines(FItems));
  FSyncing = false;
  SyncSelection();
  TWinControl::UpdateWidget();
}
