#pragma once
// The grid panel: a panel whose child controls each have an item in its control collection naming the row and column
// of the cell the control belongs to. An item is added when a control becomes a child and removed when it stops
// being one. The cells are not laid out: the children keep their own bounds. The bevel: a sunken or raised frame or
// line. No error of their own.

#include "StdCtrls.h"

#include "classes/Collection.h"

class TControlItem : public TCollectionItem
{
  ORVAN_COLLECTION_ITEM_CLASS(TControlItem, TCollectionItem)

  explicit TControlItem(TCollection* ACollection) : TCollectionItem(ACollection) {}

  // The control of the item; not owned.
  TControl* Control() const { return FControl; }
  void SetControl(TControl* Value) { FControl = Value; }
  int32_t Row() const { return FRow; }
  void SetRow(int32_t Value) { FRow = Value; }
  int32_t Column() const { return FColumn; }
  void SetColumn(int32_t Value) { FColumn = Value; }

private:
  TControl* FControl = nullptr;
  int32_t FRow = 0;
  int32_t FColumn = 0;
};

class TControlCollection : public TCollection
{
  ORVAN_CLASS(TControlCollection, TCollection)

  explicit TControlCollection(TPersistent* AOwner) : TCollection(AOwner, TControlItem::ClassInfo()) {}

  // Not owned by the caller.
  TControlItem* ControlItems(int32_t Index) const { return static_cast<TControlItem*>(Items(Index)); }
  // The item of AControl, or -1.
  int32_t IndexOf(const TControl* AControl) const;
  // A new item for AControl in row 0, column 0.
  TControlItem* AddControl(TControl* AControl);
  // Frees the item of AControl, if any.
  void RemoveControl(const TControl* AControl);
};

class TGridPanel : public TPanel
{
  ORVAN_COMPONENT_CLASS(TGridPanel, TPanel)

  explicit TGridPanel(TComponent* AOwner) : TPanel(AOwner), FControlCollection(this) {}

  TControlCollection& ControlCollection() { return FControlCollection; }

protected:
  void ControlListChanged(TControl* AControl, bool Inserted) override;

private:
  TControlCollection FControlCollection;
};

enum TBevelShape : uint8_t
{
  bsBox,
  bsFrame,
  bsTopLine,
  bsBottomLine,
  bsLeftLine,
  bsRightLine,
  bsSpacer
};

enum TBevelStyle : uint8_t
{
  bsLowered,
  bsRaised
};

class TBevel : public TControl
{
  ORVAN_COMPONENT_CLASS(TBevel, TControl)

  // 50 x 50 pixels, a lowered box.
  explicit TBevel(TComponent* AOwner);

  TBevelShape Shape() const { return FShape; }
  void SetShape(TBevelShape Value);
  TBevelStyle Style() const { return FStyle; }
  void SetStyle(TBevelStyle Value);

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void UpdateWidget() override;

private:
  TBevelShape FShape = bsBox;
  TBevelStyle FStyle = bsLowered;
};
