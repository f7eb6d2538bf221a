#pragma once
// TTimer: calls OnTimer every Interval milliseconds on the GUI thread while it is enabled with an interval above 0.
// The ticks come from the Qt event loop (none without a Qt application at the time the timer is set); Timer() is what
// each tick runs and may also be called directly. An exception raised by OnTimer on a tick goes to
// Application->HandleException.

#include "classes/Classes.h"

#include <cstdint>
#include <memory>

class QTimer;

class TTimer : public TComponent
{
  ORVAN_COMPONENT_CLASS(TTimer, TComponent)

  // Enabled, 1000 ms.
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  uint32_t Interval() const { return FInterval; }
  void SetInterval(uint32_t Value);
  TNotifyEvent OnTimer;

  // Fires OnTimer when the timer is enabled.
  virtual void Timer();
  // Whether ticks are being delivered.
  bool Running() const;

private:
  void UpdateTimer();

  bool FEnabled = true;
  uint32_t FInterval = 1000;
  std::unique_ptr<QTimer> FTimer;
};
