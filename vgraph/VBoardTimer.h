#pragma once
// The two timers of a board (the custom hint and the double click): an interval, an enabled flag and the handler of
// a tick. They keep their state only; the board's ticks are driven by HintTimerTick (called by the window's event
// loop hook or by code). No errors.

#include <cstdint>
#include <functional>

class TBoardTimer
{
public:
  TBoardTimer(uint32_t AInterval, bool AEnabled) : FInterval(AInterval), FEnabled(AEnabled) {}

  uint32_t Interval() const { return FInterval; }
  void SetInterval(uint32_t Value) { FInterval = Value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }

  std::function<void()> OnTimer;

  // One tick: the handler runs while the timer is enabled.
  void Tick()
  {
    if (FEnabled && OnTimer)
      OnTimer();
  }

private:
  uint32_t FInterval;
  bool FEnabled;
};
