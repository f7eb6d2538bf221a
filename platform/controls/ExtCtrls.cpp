/*
 * Keeps the item collection of a grid panel in step with its child controls, and shows a bevel as
 * a QFrame. ControlListChanged adds or removes the item as a child comes or goes. The bevel's
 * setters store the value and call UpdateWidget, which turns shape and style into a frame style.
 */
#include "ExtCtrls.h"

#include <QFrame>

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
  // A control that already has an item keeps it, with its row and column, instead of getting a
  // second one.
  if (!Inserted)
    FControlCollection.RemoveControl(AControl);
  else if (FControlCollection.IndexOf(AControl) < 0)
    FControlCollection.AddControl(AControl);
}

// TBevel

TBevel::TBevel(TComponent* AOwner) : TControl(AOwner) { SetBounds(0, 0, 50, 50); }

void TBevel::SetShape(TBevelShape Value)
{
  FShape = Value;
  UpdateWidget();
}

void TBevel::SetStyle(TBevelStyle Value)
{
  FStyle = Value;
  UpdateWidget();
}

QWidget* TBevel::CreateWidget(QWidget* ParentWidget)
{
  auto* F = new QFrame(ParentWidget);
  // Mouse events go past the bevel to the widget it lies on.
  F->setAttribute(Qt::WA_TransparentForMouseEvents);
  return F;
}

void TBevel::UpdateWidget()
{
  auto* F = qobject_cast<QFrame*>(Widget());
  // Without a widget the values just stay in the fields.
  if (F == nullptr)
    return;
  const int Shadow = FStyle == bsLowered ? QFrame::Sunken : QFrame::Raised;
  switch (FShape) {
  case bsBox:
    F->setFrameStyle(QFrame::Panel | Shadow);
    break;
  case bsFrame:
    F->setFrameStyle(QFrame::Box | Shadow);
    break;
  case bsTopLine:
  case bsBottomLine:
    F->setFrameStyle(QFrame::HLine | Shadow);
    break;
  case bsLeftLine:
  case bsRightLine:
    F->setFrameStyle(QFrame::VLine | Shadow);
    break;
  case bsSpacer:
    F->setFrameStyle(QFrame::NoFrame);
    break;
  }
  TControl::UpdateWidget();
}
