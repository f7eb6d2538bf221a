/*
 * Checks a timer's enabled state and interval by calling Timer directly, then lets the event loop
 * deliver a real tick.
 */
#include "controls/Forms.h"
#include "controls/Timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {
TEST(Timer, TicksReachTheHandlerOnlyWhileEnabled)
{
  TObjectPtr<TTimer> T = TComponent::Create<TTimer>();
  EXPECT_TRUE(T->Enabled());
  EXPECT_EQ(T->Interval(), 1000u);
  int Ticks = 0;
  T->OnTimer = [&](TObject* Sender) {
    EXPECT_EQ(Sender, T.get());
    ++Ticks;
  };
  // Calls the handler at once, without the event loop. The same call after disabling adds nothing,
  // so Ticks stays 1.
  T->Timer();
  T->SetEnabled(false);
  EXPECT_FALSE(T->Running());
  T->Timer();
  EXPECT_EQ(Ticks, 1);
  // With an interval of 0 the timer does not run, even when enabled.
  T->SetInterval(0);
  T->SetEnabled(true);
  EXPECT_FALSE(T->Running());
}

TEST(Timer, TheEventLoopDeliversTheTicks)
{
  TObjectPtr<TTimer> T = TComponent::Create<TTimer>();
  int Ticks = 0;
  T->OnTimer = [&](TObject*) { ++Ticks; };
  T->SetInterval(1);
  ASSERT_TRUE(T->Running());
  // Stops at the first tick; 2000 rounds is only the limit.
  for (int Round = 0; Round < 2000 && Ticks == 0; ++Round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Application->ProcessMessages();
  }
  EXPECT_GT(Ticks, 0);
}
} // namespace
