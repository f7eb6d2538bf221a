/*
 * Keeps a scroll position consistent with a range and a window, and mirrors it in a QScrollBar.
 * Setters store the value, let AdjustPosition correct the position, update the widget and then
 * notify. Dragging the bar comes back through SetPosition.
 */
#include "RangeBar.h"

#include "ControlsQt.h"

#include <QScrollBar>
#include <algorithm>
#include <cmath>

TRangeBar::TRangeBar(TComponent* AOwner) : TControl(AOwner) { SetBounds(0, 0, 200, 16); }

void TRangeBar::SetKind(TScrollBarKind Value)
{
  if (FKind == Value)
    return;
  FKind = Value;
  // Height and Width are passed swapped: 200 x 16 becomes 16 x 200.
  SetBounds(Left(), Top(), Height(), Width());
  UpdateWidget();
}

void TRangeBar::SetRange(int32_t Value)
{
  Value = std::max(Value, 0);
  if (FRange == Value)
    return;
  FRange = Value;
  AdjustPosition();
  UpdateWidget();
  DoChange();
}

void TRangeBar::SetWindow(int32_t Value)
{
  Value = std::max(Value, 0);
  if (FWindow == Value)
    return;
  FWindow = Value;
  AdjustPosition();
  UpdateWidget();
  DoChange();
}

void TRangeBar::SetPosition(float Value)
{
  const float Old = FPosition;
  FPosition = Value;
  AdjustPosition();
  // Compared after the correction, so asking for 150 when already at a limit of 100 notifies
  // nobody.
  if (FPosition == Old)
    return;
  UpdateWidget();
  DoChange();
}

void TRangeBar::SetCentered(bool Value)
{
  if (FCentered == Value)
    return;
  FCentered = Value;
  if (AdjustPosition()) {
    UpdateWidget();
    DoChange();
  }
}

bool TRangeBar::AdjustPosition()
{
  const float Old = FPosition;
  // Range 100 with window 300 gives -100 when centred, else 0. With range 300 and window 100,
  // positions are held to 0 to 200.
  if (FRange <= FWindow)
    FPosition = FCentered ? static_cast<float>(FRange - FWindow) / 2.0f : 0.0f;
  else
    FPosition = std::clamp(FPosition, 0.0f, static_cast<float>(FRange - FWindow));
  return FPosition != Old;
}

void TRangeBar::SetVisible(bool Value)
{
  if (Visible() == Value)
    return;
  TControl::SetVisible(Value);
  VisibleChanged();
}

void TRangeBar::DoChange()
{
  if (OnChange)
    OnChange(this);
}

QWidget* TRangeBar::CreateWidget(QWidget* ParentWidget)
{
  auto* Bar = new QScrollBar(FKind == sbHorizontal ? Qt::Horizontal : Qt::Vertical, ParentWidget);
  QObject::connect(Bar, &QScrollBar::valueChanged, Bar, [this](int V) {
    if (!FUpdatingWidget)
      RunGuarded([&] { SetPosition(static_cast<float>(V)); });
  });
  return Bar;
}

void TRangeBar::UpdateWidget()
{
  TControl::UpdateWidget();
  auto* Bar = qobject_cast<QScrollBar*>(Widget());
  if (Bar == nullptr)
    return;
  // The bar holds whole, non-negative numbers. Without this flag a position of 2.6, shown as 3,
  // would return through valueChanged and overwrite the exact value.
  FUpdatingWidget = true;
  Bar->setOrientation(FKind == sbHorizontal ? Qt::Horizontal : Qt::Vertical);
  Bar->setRange(0, std::max(FRange - FWindow, 0));
  Bar->setPageStep(std::max(FWindow, 1));
  Bar->setSingleStep(std::max(FIncrement, 1));
  Bar->setValue(static_cast<int>(std::lround(std::max(FPosition, 0.0f))));
  FUpdatingWidget = false;
}
