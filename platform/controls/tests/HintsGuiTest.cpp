/*
 * Drives the hint service and the context-menu path with a real control. Activating a hint sends
 * CM_HINTSHOW to the control, which may change the THintInfo it is given, and the tests read the
 * outcome back from HintService. That service outlives a single activation, so show counts are
 * compared with a value taken beforehand, and a hint that would stay up is hidden at the end.
 * Hiding by time-out needs the event loop, which RunFor pumps by hand.
 */
#include "controls/Forms.h"
#include "controls/GraphicControls.h"
#include "controls/Hints.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

// A control that answers CM_HINTSHOW with its own time-out and notes the context-menu requests it gets.
class THinted : public TCustomControl
{
  ORVAN_CLASS(THinted, TCustomControl)
  using TCustomControl::TCustomControl;
  int32_t Timeout = -1; // -1 leaves the default
  std::vector<TPoint> MenuRequests;

protected:
  void WndProc(TMessage& Message) override
  {
    // LParam carries the address of the hint's THintInfo, so writing here changes the hint about
    // to show. 0 is a real answer, hence the test for >= 0.
    if (Message.Msg == CM_HINTSHOW && Timeout >= 0)
      reinterpret_cast<THintInfo*>(Message.LParam)->HideTimeout = Timeout;
    // The screen point comes packed, x in the low 16 bits and y in the high ones. The casts to
    // int16_t bring the sign back: -3 travels as 0xFFFD.
    if (Message.Msg == WM_CONTEXTMENU)
      MenuRequests.push_back(
          {static_cast<int16_t>(Message.LParam & 0xFFFF), static_cast<int16_t>((Message.LParam >> 16) & 0xFFFF)});
  }
};

// Each round sleeps at least 1 ms, so Milliseconds is a count of rounds and the real wait may be
// longer. Done is asked before each round.
void RunFor(int Milliseconds, const std::function<bool()>& Done)
{
  for (int Round = 0; Round < Milliseconds && !Done(); ++Round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Application->ProcessMessages();
  }
}

TEST(Hints, TheControlIsAskedThenTheHintShowsAndGoesAfterItsTimeOut)
{
  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  auto* C = new THinted(Form.get());
  C->SetParent(Form.get());
  C->SetHint("Lead II");
  const int32_t Before = HintService->ShowCount();
  HintService->ActivateHint(*C, {40, 60});
  EXPECT_TRUE(HintService->Showing());
  EXPECT_EQ(HintService->ShowCount(), Before + 1);
  EXPECT_EQ(HintService->Info().HintStr, "Lead II");
  EXPECT_EQ(HintService->Info().HintPos, (TPoint{40, 60}));
  EXPECT_EQ(HintService->Info().HintControl, C);
  EXPECT_EQ(HintService->Info().HideTimeout, THintService::DefaultHideTimeout);
  HintService->HideHint();
  EXPECT_FALSE(HintService->Showing());
  EXPECT_EQ(HintService->Info().HintStr, "Lead II"); // the last one stays readable

  // The control's own time-out hides it through the event loop.
  C->Timeout = 30;
  HintService->ActivateHint(*C, {40, 60});
  EXPECT_EQ(HintService->Info().HideTimeout, 30);
  ASSERT_TRUE(HintService->Showing());
  // 2000 rounds is only the upper limit for a 30 ms time-out; the wait ends as soon as the hint is
  // gone.
  RunFor(2000, [] { return !HintService->Showing(); });
  EXPECT_FALSE(HintService->Showing());

  // A time-out of 0 keeps it.
  C->Timeout = 0;
  HintService->ActivateHint(*C, {1, 2});
  // Waits at least 60 ms, twice the time-out that hid the hint above.
  RunFor(60, [] { return false; });
  EXPECT_TRUE(HintService->Showing());
  HintService->HideHint();
}

TEST(Hints, AContextMenuRequestReachesTheControlWithItsScreenPoint)
{
  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  Form->SetBounds(0, 0, 300, 200);
  auto* C = new THinted(Form.get());
  C->SetParent(Form.get());
  C->SetBounds(10, 10, 100, 100);
  Form->Show();
  QWidget* W = C->Widget();
  ASSERT_NE(W, nullptr);
  // The local point (5, 6) and the global point differ, so the check tells which one was
  // delivered.
  QContextMenuEvent Request(QContextMenuEvent::Mouse, QPoint(5, 6), QPoint(-3, 1234));
  QCoreApplication::sendEvent(W, &Request);
  EXPECT_EQ(C->MenuRequests, (std::vector<TPoint>{{-3, 1234}}));
}

} // namespace
