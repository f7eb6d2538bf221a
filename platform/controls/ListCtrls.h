#pragma once
// List controls: the list box and the combo box. Each keeps its items and its selection itself and copies them into
// its Qt widget once its form is shown. Calls that stand for the user's actions fire the events the user's action
// fires; setting ItemIndex in code fires nothing. No error of its own.

#include "Controls.h"

#include "rtl/StringList.h"

#include <cstdint>
#include <string>

class TListBox : public TWinControl
{
  ORVAN_COMPONENT_CLASS(TListBox, TWinControl)

  // 121 x 97 pixels.
  explicit TListBox(TComponent* AOwner);

  // The entries; changes show at once. A sorted list box keeps them sorted.
  TStringList& Items() { return FItems; }
  const TStringList& Items() const { return FItems; }
  bool Sorted() const { return FItems.Sorted(); }
  void SetSorted(bool Value) { FItems.SetSorted(Value); }
  // -1 when no entry is selected; an index outside the entries selects none.
  int32_t ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int32_t Value);

  // As a click of the user on entry Index: selects it and fires OnClick.
  void ClickItem(int32_t Index);
  // As a double-click of the user on the selected entry: fires OnDblClick.
  void DblClick();

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void UpdateWidget() override;

private:
  void ItemsChanged();
  TStringList FItems;
  int32_t FItemIndex = -1;
  bool FSyncing = false;
};

enum TComboBoxStyle : uint8_t
{
  csDropDown,
  csSimple,
  csDropDownList
};

class TComboBox : public TWinControl
{
  ORVAN_COMPONENT_CLASS(TComboBox, TWinControl)

  // 145 x 21 pixels, style csDropDown.
  explicit TComboBox(TComponent* AOwner);

  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle Value);
  TStringList& Items() { return FItems; }
  const TStringList& Items() const { return FItems; }
  int32_t ItemIndex() const { return FItemIndex; }
  // Selects entry Value (its text becomes Text); an index outside the entries selects none and, in the drop-down
  // list style, empties Text.
  void SetItemIndex(int32_t Value);
  // The entry's text, or what was typed (csDropDown).
  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value);

  // As the user's choice of entry Index from the list: selects it and fires OnChange.
  void SelectItem(int32_t Index);

  TNotifyEvent OnChange;

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void UpdateWidget() override;

private:
  void ItemsChanged();
  void SyncSelection();
  TComboBoxStyle FStyle = csDropDown;
  TStringList FItems;
  int32_t FItemIndex = -1;
  std::string FText;
  bool FSyncing = false;
};
