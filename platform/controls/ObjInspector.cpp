/*
 * Shows one object's published properties in a Qt table and writes typed text back into them. The
 * rows are chosen by UpdateItems, and FillWidget builds one line edit per row. Typing goes through
 * EditValue, which holds the text in FEditRow and FEditText. ApplyEdit later writes it, reads the
 * property back and reports a real change. FEditRow indexes FRows, so an edit must be applied or
 * dropped before the rows or the instance change. FFilling marks the time the table is being
 * rebuilt, when its signals must not act as user input.
 */
#include "ObjInspector.h"

#include "ControlsQt.h"

#include "classes/Component.h"
#include "rtl/SysUtils.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

namespace {
QString ToQ(const std::string& S) { return QString::fromStdString(S); }
} // namespace

TObjectInspector::TObjectInspector(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 200, 250); }

void TObjectInspector::SetInstance(TObject* Value)
{
  // Must come first: the held edit belongs to the old object, and ApplyEdit finds its property
  // through FInstance and FRows.
  if (IsChanged())
    ApplyEdit();
  if (auto* Old = dynamic_cast<TComponent*>(FInstance); Old != nullptr && Old != Value)
    Old->RemoveFreeNotification(this);
  FInstance = Value;
  if (auto* C = dynamic_cast<TComponent*>(Value))
    C->FreeNotification(this);
  UpdateItems();
}

void TObjectInspector::Notification(TComponent* AComponent, TOperation Operation)
{
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent != nullptr && static_cast<TObject*>(AComponent) == FInstance) {
    // Cleared before UpdateItems, so no property is read from the component being freed. The held
    // edit is dropped, not applied.
    FInstance = nullptr;
    FEditRow = -1;
    UpdateItems();
  }
}

void TObjectInspector::UpdateItems()
{
  FRows.clear();
  FEditRow = -1;
  FEditText.clear();
  if (FInstance != nullptr)
    for (PPropInfo P : GetPropList(FInstance))
      if (ShowProperty(*FInstance, P))
        FRows.push_back(P);
  // Selection 5 in a list that shrinks to 3 rows becomes 2; an empty list gives -1.
  if (FItemIndex >= RowCount())
    FItemIndex = RowCount() - 1;
  FillWidget();
}

PPropInfo TObjectInspector::RowProperty(int32_t Row) const
{
  if (Row < 0 || Row >= RowCount())
    throw EListError("List index out of bounds (" + std::to_string(Row) + ")");
  return FRows[static_cast<size_t>(Row)];
}

std::string TObjectInspector::RowValue(int32_t Row) const
{
  if (Row == FEditRow)
    return FEditText;
  return GetValueText(*FInstance, RowProperty(Row));
}

int32_t TObjectInspector::IndexOfName(const std::string& Name) const
{
  for (size_t I = 0; I < FRows.size(); ++I)
    if (SameText(FRows[I]->Name, Name))
      return static_cast<int32_t>(I);
  return -1;
}

void TObjectInspector::SetItemIndex(int32_t Value)
{
  if (Value < -1 || Value >= RowCount())
    Value = -1;
  if (Value == FItemIndex)
    return;
  // Applied while the old row is still selected; if the write raises, the selection does not move.
  if (IsChanged())
    ApplyEdit();
  FItemIndex = Value;
  // Qt answers with currentCellChanged, which calls SetItemIndex again. That call ends at the
  // equality test because FItemIndex is already set.
  if (auto* T = qobject_cast<QTableWidget*>(Widget()); T != nullptr && !FFilling)
    T->setCurrentCell(FItemIndex, 1);
}

void TObjectInspector::EditValue(int32_t Row, const std::string& Text)
{
  // Called only for its range check, which raises before any edit state is touched.
  RowProperty(Row);
  if (FEditRow >= 0 && FEditRow != Row)
    ApplyEdit();
  FItemIndex = Row;
  FEditRow = Row;
  FEditText = Text;
}

bool TObjectInspector::ApplyEdit()
{
  if (FEditRow < 0 || FInstance == nullptr)
    return false;
  PPropInfo P = RowProperty(FEditRow);
  const std::string Text = FEditText;
  const std::string Old = GetValueText(*FInstance, P);
  if (Text == Old) {
    CancelEdit();
    return false;
  }
  // The edit is forgotten before the write, so a property that raises leaves no held edit behind;
  // Text and P were copied for this.
  FEditRow = -1;
  FEditText.clear();
  SetValueText(*FInstance, P, Text);
  // Judged by reading back, not by the text typed. For a kind GetValueText gives no text for, Old
  // is empty, typing "x" writes nothing, the result is false and RefreshValues empties the cell
  // again.
  const bool Written = GetValueText(*FInstance, P) != Old;
  if (Written)
    ValueChanged(*FInstance, P);
  RefreshValues();
  return Written;
}

void TObjectInspector::CancelEdit()
{
  FEditRow = -1;
  FEditText.clear();
  RefreshValues();
}

void TObjectInspector::RefreshValues()
{
  auto* T = qobject_cast<QTableWidget*>(Widget());
  // A differing row count means the table does not yet match FRows, so its editors cannot be
  // paired with rows.
  if (T == nullptr || FFilling || T->rowCount() != RowCount())
    return;
  // The row being edited is skipped to keep the typed text. setText does not emit textEdited, so
  // no edit starts here.
  for (int32_t Row = 0; Row < RowCount(); ++Row)
    if (auto* Edit = qobject_cast<QLineEdit*>(T->cellWidget(Row, 1)); Edit != nullptr && Row != FEditRow)
      Edit->setText(ToQ(RowValue(Row)));
}

std::string TObjectInspector::GetValueText(const TObject& AInstance, PPropInfo PropInfo) const
{
  if (IsStringKind(PropInfo->Kind))
    return GetStrProp(AInstance, PropInfo);
  if (PropInfo->HoldsStrings)
    if (const TStrings* S = GetStringsProp(AInstance, PropInfo))
      return S->Text();
  return {};
}

void TObjectInspector::SetValueText(TObject& AInstance, PPropInfo PropInfo, const std::string& Text)
{
  if (IsStringKind(PropInfo->Kind)) {
    SetStrProp(AInstance, PropInfo, Text);
  } else if (PropInfo->HoldsStrings) {
    TStringList Lines;
    Lines.SetText(Text);
    SetStringsProp(AInstance, PropInfo, Lines);
  }
}

void TObjectInspector::ValueChanged(TObject& AInstance, PPropInfo PropInfo)
{
  if (OnPropertyChanged)
    OnPropertyChanged(this, AInstance, PropInfo);
}

bool TObjectInspector::ShowProperty(TObject& AInstance, PPropInfo PropInfo)
{
  bool Show = true;
  if (OnFilterProperty)
    OnFilterProperty(this, AInstance, PropInfo, Show);
  return Show;
}

QWidget* TObjectInspector::CreateWidget(QWidget* ParentWidget)
{
  auto* T = new QTableWidget(ParentWidget);
  T->setColumnCount(2);
  T->setHorizontalHeaderLabels({"Property", "Value"});
  T->verticalHeader()->hide();
  T->horizontalHeader()->setStretchLastSection(true);
  T->setSelectionBehavior(QAbstractItemView::SelectRows);
  T->setSelectionMode(QAbstractItemView::SingleSelection);
  // The table's own editing is off because each value cell carries a line edit.
  T->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QObject::connect(T, &QTableWidget::currentCellChanged, T, [this](int Row) {
    if (!FFilling)
      RunGuarded([&] { SetItemIndex(Row); });
  });
  return T;
}

void TObjectInspector::UpdateWidget()
{
  FillWidget();
  TWinControl::UpdateWidget();
}

void TObjectInspector::FillWidget()
{
  auto* T = qobject_cast<QTableWidget*>(Widget());
  if (T == nullptr || FFilling)
    return;
  // Removing a focused editor or setting the current cell can emit signals; the flag keeps them
  // from applying edits or moving the selection midway.
  FFilling = true;
  T->clearContents();
  T->setRowCount(RowCount());
  for (int32_t Row = 0; Row < RowCount(); ++Row) {
    auto* Name = new QTableWidgetItem(ToQ(RowName(Row)));
    T->setItem(Row, 0, Name);
    auto* Edit = new QLineEdit(ToQ(RowValue(Row)));
    Edit->setFrame(false);
    QObject::connect(Edit, &QLineEdit::textEdited, Edit,
                     [this, Row](const QString& Text) { RunGuarded([&] { EditValue(Row, Text.toStdString()); }); });
    // Qt also emits this when focus is lost with nothing typed, hence the IsChanged test.
    QObject::connect(Edit, &QLineEdit::editingFinished, Edit, [this] {
      if (!FFilling && IsChanged())
        RunGuarded([this] { ApplyEdit(); });
    });
    T->setCellWidget(Row, 1, Edit);
  }
  T->setCurrentCell(FItemIndex, 1);
  FFilling = false;
}
