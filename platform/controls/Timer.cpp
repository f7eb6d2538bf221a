/*
 * The constructor and both setters end in UpdateTimer, which derives the state of one QTimer, made
 * when first needed, from the enabled flag and the interval; each timeout then passes through
 * RunGuarded to Timer().
 */
#include "Timer.h"

#include "ControlsQt.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <climits>

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) { UpdateTimer(); }

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool Value)
{
  if (FEnabled == Value)
    return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(uint32_t Value)
{
  if (FInterval == Value)
    return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::Timer()
{
  if (FEnabled && OnTimer)
    OnTimer(this);
}

bool TTimer::Running() const { return FTimer != nullptr && FTimer->isActive(); }

void TTimer::UpdateTimer()
{
  const bool Wanted = FEnabled && FInterval > 0 && QCoreApplication::instance() != nullptr;
  if (!Wanted) {
    if (FTimer != nullptr)
      FTimer->stop();
    return;
  }
  if (FTimer == nullptr) {
    FTimer = std::make_unique<QTimer>();
    QObject::connect(FTimer.get(), &QTimer::timeout, [this] { RunGuarded([this] { Timer(); }); });
  }
  // QTimer takes an int, so an interval such as 3000000000 is cut to 2147483647 instead of turning
  // negative.
  FTimer->setInterval(static_cast<int>(std::min<uint32_t>(FInterval, INT32_MAX)));
  FTimer->start();
}
