#include "ExtCtrls.h"

int32_t TControlCollection::IndexOf(const TControl* AControl) const
{
  for (int32_t I = 0; I < Count(); ++I)
    if (ControlItems(I)->Control() == AControl)
      return I;
  return -1;
}

TControlItem* TControlCollection::AddControl(TControl* AControl)
{
  auto* Item = static_cast<TControlItem*>(Add());
  Item->SetControl(AControl);
  return Item;
}

void TControlCollection::RemoveControl(const TControl* AControl)
{
  if (const int32_t I = IndexOf(AControl); I >= 0)
    Delete(I);
}

void TGridPanel::ControlListChanged(TControl* AControl, bool Inserted)
{
  TPanel::ControlListChanged(AControl, Inserted);
  if (!Inserted)
    FControlCollection.RemoveControl(AControl);
  else if (FControlCollection.IndexOf(AControl) < 0)
    FControlCollection.AddControl(AControl);
}
