#include "ListCtrls.h"

#include "ControlsQt.h"

#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

namespace {

QString ToQ(const std::string& S) { return QString::fromStdString(S); }

QStringList QtLines(const TStrings& Items)
{
  QStringList L;
  for (int32_t I = 0; I < Items.Count(); ++I)
    L << ToQ(Items[I]);
  return L;
}

// A box whose editor gets its completer (the one Qt makes for an editable box: inline, ignoring case, over the
// box's items) when the box first takes the focus; until then nothing can be typed into it, and the completer cost a
// third of the box.
class TQtComboBox : public QComboBox
{
public:
  using QComboBox::QComboBox;

  // Gives the box Editor without the completer Qt would make for it now.
  void SetEditor(QLineEdit* Editor)
  {
    Editor->setCompleter(Placeholder());
    setLineEdit(Editor);
    Editor->setCompleter(nullptr);
    FCompleterDue = true;
    if (hasFocus())
      MakeCompleter();
  }

protected:
  void focusInEvent(QFocusEvent* Event) override
  {
    MakeCompleter();
    QComboBox::focusInEvent(Event);
  }

private:
  void MakeCompleter()
  {
    if (FCompleterDue && lineEdit() != nullptr && lineEdit()->completer() == nullptr) {
      auto* Completer = new QCompleter(model(), lineEdit());
      Completer->setCaseSensitivity(Qt::CaseInsensitive);
      Completer->setCompletionMode(QCompleter::InlineCompletion);
      Completer->setCompletionColumn(modelColumn());
      setCompleter(Completer);
    }
    FCompleterDue = false;
  }

  // Only keeps Qt from making a completer while an editor is given; it is taken off again at once.
  static QCompleter* Placeholder()
  {
    static QPointer<QCompleter> Shared;
    if (Shared == nullptr)
      Shared = new QCompleter(QCoreApplication::instance());
    return Shared;
  }

  bool FCompleterDue = false;
};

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
  auto* C = new TQtComboBox(ParentWidget);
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
    if (auto* Box = dynamic_cast<TQtComboBox*>(C))
      Box->SetEditor(Editor);
    else
      C->setLineEdit(Editor);
  }
  C->clear();
  C->addItems(QtLines(FItems));
  FSyncing = false;
  SyncSelection();
  TWinControl::UpdateWidget();
}
