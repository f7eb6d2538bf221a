#include "../VGraph.h"
#include "BoardFixtures.h"

#include "controls/AppHooks.h"
#include "controls/Forms.h"
#include "controls/Hints.h"
#include "controls/Mouse.h"
#include "controls/Timer.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace boardfixtures;

namespace {

struct TDrag
{
  TPoint From, To;
  double Width, Height;
};

// A board of 300 x 200 whose 10-mm division is 40 pixels (ten rounded millimetres), recording its drag events.
struct TMouseScene
{
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  TVGraph* Graph = TComponent::Create<TVGraph>(*Root);
  TVBoard& B = *Graph->VBoard;
  std::vector<std::string> Events;
  std::vector<TDrag> Drags;

  TMouseScene()
  {
    Graph->SetBounds(0, 0, 400, 300);
    B.SetAlign(arNone);
    B.SetBounds(10, 10, 300, 200);
    B.GB()->Grid()->X()->Minor()->SetSubDivisions(0);
    B.GB()->Grid()->Y()->Minor()->SetSubDivisions(0);
    auto Note = [this](const char* What) {
      return [this, What](TObject*, const TPoint& From, const TPoint& To, long double W, long double H) {
        Events.push_back(What);
        Drags.push_back({From, To, static_cast<double>(W), static_cast<double>(H)});
      };
    };
    B.AfterMouseDown = Note("down");
    B.AfterMouseMove = Note("move");
    B.AfterMouseUp = Note("up");
    B.Paint();
  }
};

TEST(VBoardMouse, ADragReportsMillimetresOfScreen)
{
  TMouseScene S;
  ASSERT_EQ(S.B.PxlPerUnitX(), 40);
  S.B.MouseDown(mbLeft, {ssLeft}, 100, 50);
  EXPECT_TRUE(S.B.MouseIsDown());
  EXPECT_TRUE(S.B.MarkerIsVisible());
  S.B.MouseMove({ssLeft}, 130, 50);
  S.B.MouseMove({ssLeft}, 130, 70);
  S.B.MouseUp(mbLeft, {}, 130, 70);
  EXPECT_FALSE(S.B.MouseIsDown());
  EXPECT_FALSE(S.B.MarkerIsVisible());
  ASSERT_EQ(S.Events, (std::vector<std::string>{"down", "move", "move", "up"}));
  EXPECT_EQ(S.Drags[0].Width, 0);
  EXPECT_DOUBLE_EQ(S.Drags[1].Width, 7.5);
  EXPECT_DOUBLE_EQ(S.Drags[1].Height, 0);
  EXPECT_DOUBLE_EQ(S.Drags[2].Height, 5.0);
  EXPECT_EQ(S.Drags[3].From, (TPoint{100, 50}));
  EXPECT_EQ(S.Drags[3].To, (TPoint{130, 70}));
  // A move without the button does nothing.
  S.B.MouseMove({}, 10, 10);
  EXPECT_EQ(S.Events.size(), 4u);
}

TEST(VBoardMouse, TheDragRulerComesAndGoesWithTheDrag)
{
  TMouseScene S;
  const QImage Before = S.B.CanvasImage();
  S.B.MouseDown(mbLeft, {ssLeft}, 100, 50);
  S.B.MouseMove({ssLeft}, 150, 90);
  const QImage During = S.B.CanvasImage();
  // Dotted lines through the mouse across the whole board, inverting what lies under their dots.
  int Vertical = 0;
  int Horizontal = 0;
  for (int I = 0; I < 190; ++I) {
    Vertical += During.pixel(150, I) != Before.pixel(150, I) ? 1 : 0;
    Horizontal += During.pixel(I, 90) != Before.pixel(I, 90) ? 1 : 0;
  }
  EXPECT_GT(Vertical, 60);
  EXPECT_GT(Horizontal, 60);
  S.B.MouseUp(mbLeft, {}, 150, 90);
  EXPECT_EQ(S.B.CanvasImage(), Before);

  // Without the ruler the events still come, and nothing is drawn.
  S.B.SetDragRulerVisible(false);
  S.Events.clear();
  S.B.MouseDown(mbLeft, {ssLeft}, 100, 50);
  S.B.MouseMove({ssLeft}, 150, 90);
  EXPECT_EQ(S.B.CanvasImage(), Before);
  S.B.MouseUp(mbLeft, {}, 150, 90);
  EXPECT_EQ(S.Events, (std::vector<std::string>{"down", "move", "up"}));
}

TEST(VBoardMouse, ADoubleClickTogglesTheScrollBars)
{
  TMouseScene S;
  TPanelScrollBar& H = *S.B.HorzScrollBar();
  TPanelScrollBar& V = *S.B.VertScrollBar();
  H.SetVisible(false);
  V.SetVisible(false);
  S.B.DblClick();
  EXPECT_TRUE(H.Visible());
  EXPECT_TRUE(V.Visible());
  V.SetVisible(false);
  S.B.DblClick(); // one of them shows: both go
  EXPECT_FALSE(H.Visible());
  EXPECT_FALSE(V.Visible());
  S.B.SetOnAddPnt(true);
  S.B.DblClick();
  EXPECT_FALSE(H.Visible());
  S.B.SetOnAddPnt(false);
  // Only the bars that take part toggle, each on its own.
  V.SetActiveOnDblClick(false);
  S.B.DblClick();
  EXPECT_TRUE(H.Visible());
  EXPECT_FALSE(V.Visible());
  S.B.SetBoardOptions({});
  S.B.DblClick();
  EXPECT_TRUE(H.Visible());
}

TEST(VBoardMouse, TheCustomHintFollowsTheDragButNotEveryPixel)
{
  TMouseScene S;
  S.B.SetUseCustomHint(true);
  ASSERT_NE(S.B.HintTimer(), nullptr);
  EXPECT_EQ(S.B.HintTimer()->Interval(), 100u);
  EXPECT_TRUE(S.B.HintTimer()->Enabled());
  S.B.MouseDown(mbLeft, {ssLeft}, 100, 50);
  S.B.CustomHintStr = "7.5 mm";
  S.B.CustomHintPoint = {130, 50};
  S.B.FmmPosWidth = 1;
  S.B.FmmPosHeight = -1;
  const int32_t Shown = HintService->ShowCount();
  S.B.HintTimer()->Timer();
  ASSERT_TRUE(HintService->Showing());
  EXPECT_EQ(HintService->Info().HintStr, "7.5 mm");
  EXPECT_EQ(HintService->Info().HintControl, &S.B);
  // 10 to the right and 30 up of the point, in screen pixels (board at 10, 10 in the graph at 0, 0).
  EXPECT_EQ(HintService->Info().HintPos, (TPoint{150, 30}));
  EXPECT_EQ(HintService->Info().HideTimeout, 5000);
  EXPECT_EQ(S.B.Hint(), "7.5 mm");
  EXPECT_TRUE(S.B.ShowHint());
  S.B.CustomHintPoint = {131, 51};
  S.B.HintTimer()->Timer();
  EXPECT_EQ(HintService->ShowCount(), Shown + 1); // moved by one pixel: not shown again
  S.B.CustomHintPoint = {131, 52};
  S.B.HintTimer()->Timer();
  EXPECT_EQ(HintService->ShowCount(), Shown + 2);
  EXPECT_EQ(HintService->Info().HintPos, (TPoint{151, 32}));
  // Left and up of the point while the drag goes left and down.
  S.B.FmmPosWidth = -1;
  S.B.FmmPosHeight = 1;
  S.B.CustomHintStr = "-2.5 mm";
  S.B.HintTimer()->Timer();
  EXPECT_EQ(HintService->Info().HintPos, (TPoint{131 - 60 + 10, 52 + 5 + 10}));
  // Without the button the tick only clears ShowHint.
  S.B.MouseUp(mbLeft, {}, 131, 52);
  S.B.HintTimer()->Timer();
  EXPECT_FALSE(S.B.ShowHint());
  S.B.SetUseCustomHint(false);
  EXPECT_EQ(S.B.HintTimer(), nullptr);
  EXPECT_FALSE(HintService->Showing());
  EXPECT_TRUE(S.B.CustomHintStr.empty());
}

// The scene on a shown form, so that the window system's events and timers reach it.
struct TShownMouseScene : TMouseScene
{
  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  TShownMouseScene()
  {
    Form->SetBounds(0, 0, 500, 400);
    Graph->SetParent(Form.get());
    Form->Show();
  }
  // Runs the event loop until Done or two seconds have passed.
  static void RunUntil(const std::function<bool()>& Done)
  {
    for (int Round = 0; Round < 2000 && !Done(); ++Round) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Application->ProcessMessages();
    }
  }
};

TEST(VBoardMouse, HoldingTheButtonShowsTheHintFromTheTimer)
{
  TShownMouseScene S;
  S.B.SetUseCustomHint(true);
  // The owner writes the hint from the drag events, as the measuring forms do.
  S.B.AfterMouseDown = [&](TObject*, const TPoint&, const TPoint& To, long double W, long double H) {
    S.B.CustomHintStr = "0.0 mm";
    S.B.CustomHintPoint = To;
    S.B.FmmPosWidth = static_cast<double>(W);
    S.B.FmmPosHeight = static_cast<double>(H);
  };
  HintService->HideHint();
  Mouse->ControlDown(S.B, mbLeft, {ssLeft}, 100, 50);
  TShownMouseScene::RunUntil([] { return HintService->Showing(); });
  ASSERT_TRUE(HintService->Showing());
  EXPECT_EQ(HintService->Info().HintStr, "0.0 mm");
  EXPECT_EQ(HintService->Info().HintControl, &S.B);
  EXPECT_EQ(HintService->Info().HintPos, ControlClientToScreen(S.B, {100 - 60, 50 - 30}));
  EXPECT_EQ(HintService->Info().HideTimeout, 5000);
  // The tick of a mouse that did not move shows the ruler again.
  EXPECT_TRUE(S.B.MarkerIsVisible());
  Mouse->ControlUp(S.B, mbLeft, {}, 100, 50);
  S.B.SetUseCustomHint(false);
  EXPECT_FALSE(HintService->Showing());
}

TEST(VBoardMouse, AContextMenuRequestEndsADrag)
{
  TShownMouseScene S;
  S.B.Paint();
  const QImage Before = S.B.CanvasImage();
  Mouse->ControlDown(S.B, mbLeft, {ssLeft}, 100, 50);
  Mouse->ControlMove(S.B, {ssLeft}, 150, 90);
  ASSERT_TRUE(S.B.MarkerIsVisible());
  QWidget* W = S.B.Widget();
  ASSERT_NE(W, nullptr);
  QContextMenuEvent Request(QContextMenuEvent::Mouse, QPoint(150, 90), W->mapToGlobal(QPoint(150, 90)));
  QCoreApplication::sendEvent(W, &Request);
  EXPECT_EQ(S.Events, (std::vector<std::string>{"down", "move", "up"}));
  EXPECT_FALSE(S.B.MouseIsDown());
  EXPECT_FALSE(S.B.MarkerIsVisible());
  EXPECT_EQ(S.B.CanvasImage(), Before);
  // Without a drag the request changes nothing.
  QCoreApplication::sendEvent(W, &Request);
  EXPECT_EQ(S.Events.size(), 3u);
  Mouse->ControlUp(S.B, mbLeft, {}, 150, 90);
}

TEST(VBoardMouse, TheFirstLabelAmongTheChildren)
{
  TMouseScene S;
  EXPECT_EQ(S.B.GetLabelCaption(), "");
  auto* Inner = TComponent::Create<TPanel>(*S.Root);
  Inner->SetParent(&S.B);
  auto* Label = TComponent::Create<TLabel>(*S.Root);
  Label->SetParent(Inner);
  Label->SetCaption("Lead II");
  EXPECT_EQ(S.B.GetLabelCaption(), "Lead II");
}

} // namespace
