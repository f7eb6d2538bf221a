#pragma once
// The object inspector: a grid of two columns listing the published properties (classes/TypInfo.h) of one object,
// name and value as text, in name order, with an in-place editor for the values.
//
// Which properties show is decided by OnFilterProperty (all of them without a handler); the value text and its write
// go through GetValueText and SetValueText, which descendants may replace. The in-place editor holds an edit until it
// is applied (Enter, leaving the row, choosing another object) or cancelled; IsChanged tells whether it holds one.
// An applied edit that differs from the value is written into the property and, when the value changed, reported
// through ValueChanged. Errors: a write that the property refuses raises what the property raises (the edit is
// dropped); SetValueText may catch it instead.

#include "Controls.h"

#include "classes/TypInfo.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Set Show to false to leave the property out.
using TFilterPropertyEvent = std::function<void(TObject* Sender, TObject& Instance, PPropInfo PropInfo, bool& Show)>;
using TPropertyChangedEvent = std::function<void(TObject* Sender, TObject& Instance, PPropInfo PropInfo)>;

class TObjectInspector : public TWinControl
{
  ORVAN_COMPONENT_CLASS(TObjectInspector, TWinControl)

  explicit TObjectInspector(TComponent* AOwner);

  // The inspected object, or nullptr; not owned (a component is watched for being freed). Setting it applies the
  // pending edit first, then lists the rows.
  TObject* Instance() const { return FInstance; }
  void SetInstance(TObject* Value);
  // Lists the rows of the instance anew.
  void UpdateItems();

  int32_t RowCount() const { return static_cast<int32_t>(FRows.size()); }
  PPropInfo RowProperty(int32_t Row) const;
  const std::string& RowName(int32_t Row) const { return RowProperty(Row)->Name; }
  // The value as the grid shows it.
  std::string RowValue(int32_t Row) const;
  // The row of the property of that name (ASCII case-insensitive), or -1.
  int32_t IndexOfName(const std::string& Name) const;
  // The selected row, or -1.
  int32_t ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int32_t Value);

  // As typing into the value cell of Row: the editor holds Text until it is applied or cancelled.
  void EditValue(int32_t Row, const std::string& Text);
  // True while the editor holds an edit not yet applied.
  bool IsChanged() const { return FEditRow >= 0; }
  // Writes the held edit into its property when it differs from the value; true when the value changed.
  bool ApplyEdit();
  void CancelEdit();

  TFilterPropertyEvent OnFilterProperty;
  // After an edit was written into a property.
  TPropertyChangedEvent OnPropertyChanged;

protected:
  // The value of PropInfo of Instance as text: strings, string lists (their lines joined by CR LF); empty otherwise.
  virtual std::string GetValueText(const TObject& AInstance, PPropInfo PropInfo) const;
  // Writes Text into the property: string kinds and string lists; other kinds are left alone.
  virtual void SetValueText(TObject& AInstance, PPropInfo PropInfo, const std::string& Text);
  // Called after an edit was written into a property; fires OnPropertyChanged.
  virtual void ValueChanged(TObject& AInstance, PPropInfo PropInfo);
  // Whether a row shows PropInfo: OnFilterProperty decides; all properties without a handler.
  virtual bool ShowProperty(TObject& AInstance, PPropInfo PropInfo);

  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void UpdateWidget() override;
  // A freed inspected component leaves the grid empty.
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void FillWidget();
  // The editors show the values again (the editors stay: one of them may be reporting).
  void RefreshValues();

  TObject* FInstance = nullptr;
  std::vector<PPropInfo> FRows;
  int32_t FItemIndex = -1;
  int32_t FEditRow = -1;
  std::string FEditText;
  bool FFilling = false;
};
