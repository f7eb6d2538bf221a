/*
 * Checks how mouse input and drags are routed between controls, by comparing a log of text lines
 * with the expected sequence. TBox and TSpot append one line for each call they get, with the
 * point in their own client area, and Desk lays them out on a shown form with one shared log. Most
 * input goes in through the Mouse object in screen coordinates; the last test sends Qt events to a
 * widget instead. A press must be followed by its release, because the pressed control or its drag
 * holds the mouse until then.
 */
#include "controls/Forms.h"
#include "controls/Mouse.h"
#include "controls/StdCtrls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using TLog = std::vector<std::string>;

std::string At(int32_t X, int32_t Y) { return " " + std::to_string(X) + "," + std::to_string(Y); }

// A null object and one that is not a component both give "nobody", which is how the logs show a
// drag that ended without a target.
std::string NameOf(const TObject* O)
{
  const auto* C = dynamic_cast<const TComponent*>(O);
  return C == nullptr ? "nobody" : C->Name();
}

// A windowed control that writes down its mouse input and the drags over it; it accepts drops when Accepts.
class TBox : public TCustomControl
{
  ORVAN_CLASS(TBox, TCustomControl)
  using TCustomControl::TCustomControl;
  TLog* Log = nullptr;
  bool Accepts = true;

  void MouseDown(TMouseButton, TShiftState Shift, int32_t X, int32_t Y) override
  {
    Log->push_back(Name() + (Shift.Has(ssDouble) ? " double" : " down") + At(X, Y));
  }
  void MouseMove(TShiftState, int32_t X, int32_t Y) override { Log->push_back(Name() + " move" + At(X, Y)); }
  void MouseUp(TMouseButton, TShiftState, int32_t X, int32_t Y) override { Log->push_back(Name() + " up" + At(X, Y)); }
  void DblClick() override { Log->push_back(Name() + " dblclick"); }
  void DragOver(TObject* Source, int32_t X, int32_t Y, TDragState State, bool& Accept) override
  {
    // Indexed by State, so the order of the texts must match the values of TDragState.
    static const char* const States[] = {"enter", "leave", "over"};
    Log->push_back(Name() + " " + States[State] + " " + NameOf(Source) + At(X, Y));
    // Only the answer depends on Accepts; a box that refuses still logs what passes over it.
    Accept = Accepts;
  }
  void DragDrop(TObject* Source, int32_t X, int32_t Y) override
  {
    Log->push_back(Name() + " drop " + NameOf(Source) + At(X, Y));
  }
};

// A graphic control that writes down its mouse input and starts a drag of itself on a left press when Drags.
class TSpot : public TGraphicControl
{
  ORVAN_CLASS(TSpot, TGraphicControl)
  using TGraphicControl::TGraphicControl;
  TLog* Log = nullptr;
  bool Drags = false;
  // Where a drop moves the spot.
  TWinControl* MoveOnDrop = nullptr;

  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override
  {
    Log->push_back(Name() + (Shift.Has(ssDouble) ? " double" : " down") + At(X, Y));
    // Called after the log line, so "down" comes before "start". The false leaves the drag waiting
    // until the mouse has moved far enough.
    if (Drags && Button == mbLeft)
      BeginDrag(false);
  }
  void MouseMove(TShiftState, int32_t X, int32_t Y) override { Log->push_back(Name() + " move" + At(X, Y)); }
  void MouseUp(TMouseButton, TShiftState, int32_t X, int32_t Y) override { Log->push_back(Name() + " up" + At(X, Y)); }
  void DblClick() override { Log->push_back(Name() + " dblclick"); }

protected:
  void DoStartDrag() override { Log->push_back(Name() + " start"); }
  void DoEndDrag(TObject* Target, int32_t X, int32_t Y) override
  {
    // Without an accepting target the call comes with null and the point 0,0, logged as "end
    // nobody 0,0".
    Log->push_back(Name() + " end " + NameOf(Target) + At(X, Y));
    // Changes the parent in the middle of handling the release, which still has to reach the spot
    // afterwards.
    if (Target != nullptr && MoveOnDrop != nullptr)
      SetParent(MoveOnDrop);
  }
};

// A shown form at (100, 50): a bordered panel at (10, 20) holding the spot at (3, 4), and the boxes A and B.
struct Desk
{
  // Declared before Form so that it is destroyed after it: the controls keep pointers to this log.
  TLog Log;
  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  // Plain pointers: Desk itself frees only the form.
  TPanel* Panel = TComponent::Create<TPanel>(*Form);
  TSpot* Spot = TComponent::Create<TSpot>(*Form);
  TBox* A = TComponent::Create<TBox>(*Form);
  TBox* B = TComponent::Create<TBox>(*Form);

  Desk()
  {
    Form->SetBounds(100, 50, 300, 200);
    Panel->SetBorderStyle(bsSingle);
    Panel->SetBounds(10, 20, 60, 60);
    Panel->SetParent(Form.get());
    Spot->SetName("Spot");
    Spot->SetBounds(3, 4, 20, 20);
    Spot->SetParent(Panel);
    for (TBox* Box : {A, B}) {
      Box->SetName(Box == A ? "A" : "B");
      Box->SetBounds(Box == A ? 100 : 200, 20, 60, 60);
      Box->SetParent(Form.get());
      // Must be set before input arrives, as the handlers use Log without a null check.
      Box->Log = &Log;
    }
    Spot->Log = &Log;
    Form->Show();
  }
  ~Desk() { Form->Hide(); }
  // A point of the screen inside C.
  static TPoint In(const TControl& C, int32_t X, int32_t Y) { return C.ClientToScreen({X, Y}); }
};

TEST(Mouse, ClientPointsMapToTheScreenThroughParentsAndBorders)
{
  Desk D;
  struct Case
  {
    const TControl* Control;
    TPoint Client, Screen;
  };
  // The panel's border adds 1 to each axis: 100 + 10 + 1 = 111 and 50 + 20 + 1 = 71. The spot adds
  // its own place and the client point: 111 + 3 + 1 = 115 and 71 + 4 + 2 = 77. B has no border:
  // 100 + 200 + 5 = 305.
  for (const Case& K : {Case{D.Form.get(), {0, 0}, {100, 50}}, Case{D.Panel, {0, 0}, {111, 71}},
                        Case{D.Spot, {1, 2}, {115, 77}}, Case{D.B, {5, 5}, {305, 75}}}) {
    EXPECT_EQ(K.Control->ClientToScreen(K.Client), K.Screen) << NameOf(K.Control);
    EXPECT_EQ(K.Control->ScreenToClient(K.Screen), K.Client) << NameOf(K.Control);
  }
}

TEST(Mouse, ThePressedControlKeepsTheMouseUntilTheRelease)
{
  Desk D;
  Mouse->Press(Desk::In(*D.Spot, 5, 6));
  EXPECT_EQ(Mouse->CursorPos(), Desk::In(*D.Spot, 5, 6));
  Mouse->Move(Desk::In(*D.A, 10, 10), {ssLeft}); // outside the spot: still the spot's
  Mouse->Release(Desk::In(*D.A, 10, 10));
  Mouse->Move(Desk::In(*D.A, 11, 12));      // no button: the control under the cursor
  Mouse->Press(Desk::In(*D.Panel, 40, 40)); // a panel takes no mouse input
  Mouse->Release(Desk::In(*D.Panel, 40, 40));
  // The point in A is (210, 80) on the screen and the spot begins at (114, 75), so the spot hears
  // of (96, 5), well outside its 20 by 20 area.
  const TPoint SpotToA = D.Spot->ScreenToClient(Desk::In(*D.A, 10, 10));
  EXPECT_EQ(D.Log, (TLog{"Spot down" + At(5, 6), "Spot move" + At(SpotToA.X, SpotToA.Y),
                         "Spot up" + At(SpotToA.X, SpotToA.Y), "A move" + At(11, 12)}));
}

TEST(Mouse, WindowedControlsLieAboveGraphicOnesAndLaterAboveEarlier)
{
  Desk D;
  D.A->SetBounds(0, 0, 150, 150); // covers the panel and its spot
  D.B->SetBounds(50, 50, 150, 150);
  // This point also lies over the spot, which covers (14, 25) to (34, 45) of the form, yet A gets
  // the press.
  Mouse->Press(D.Form->ClientToScreen({20, 30}));
  Mouse->Release(D.Form->ClientToScreen({20, 30}));
  // Both boxes cover this point. B, given its parent later, gets it at (60 - 50, 60 - 50) = (10,
  // 10).
  Mouse->Press(D.Form->ClientToScreen({60, 60}));
  Mouse->Release(D.Form->ClientToScreen({60, 60}));
  EXPECT_EQ(D.Log, (TLog{"A down" + At(20, 30), "A up" + At(20, 30), "B down" + At(10, 10), "B up" + At(10, 10)}));
}

TEST(Mouse, ADoubleClickCallsDblClickThenADoublePress)
{
  Desk D;
  const TPoint P = Desk::In(*D.Spot, 4, 4);
  Mouse->Press(P);
  Mouse->Release(P);
  // Stands for the second press of the pair, so only a release follows it.
  Mouse->DoubleClick(P);
  Mouse->Release(P);
  EXPECT_EQ(D.Log, (TLog{"Spot down 4,4", "Spot up 4,4", "Spot dblclick", "Spot double 4,4", "Spot up 4,4"}));
}

TEST(Mouse, ADragStartsOnlyBeyondTheThreshold)
{
  Desk D;
  D.Spot->Drags = true;
  const TPoint P = Desk::In(*D.Spot, 4, 4);
  Mouse->Press(P);
  // The press alone names the source; the drag becomes active only with enough movement.
  EXPECT_EQ(Mouse->DragSource(), D.Spot);
  EXPECT_FALSE(Mouse->DragActive());
  // One pixel short of the threshold. The expected text "Spot move 8,4" is 4 + 5 - 1, so it holds
  // only while DragThreshold is 5.
  Mouse->Move({P.X + TMouse::DragThreshold - 1, P.Y}, {ssLeft});
  Mouse->Release({P.X + TMouse::DragThreshold - 1, P.Y});
  EXPECT_EQ(Mouse->DragSource(), nullptr);
  // The start is told at the press, so a drag that never became active still gets its end, before
  // the spot's own release.
  EXPECT_EQ(D.Log, (TLog{"Spot down 4,4", "Spot start", "Spot move 8,4", "Spot end nobody 0,0", "Spot up 8,4"}));
}

TEST(Mouse, ADragTellsTheTargetsItCrossesAndDropsWhereItIsAccepted)
{
  struct Case
  {
    bool BAccepts;
    TLog Tail;
  };
  // Tail is what the release over B adds. B is asked once more with "over"; then it gets either
  // the drop or a leave, and the source is told the end.
  for (const Case& K : {Case{true, {"B over Spot 30,30", "B drop Spot 30,30", "Spot end B 30,30"}},
                        Case{false, {"B over Spot 30,30", "B leave Spot 30,30", "Spot end nobody 0,0"}}}) {
    Desk D;
    D.Spot->Drags = true;
    D.B->Accepts = K.BAccepts;
    Mouse->Press(Desk::In(*D.Spot, 4, 4));
    Mouse->Move(Desk::In(*D.Panel, 40, 40), {ssLeft}); // over the panel, no target
    Mouse->Move(Desk::In(*D.A, 5, 5), {ssLeft});
    // The first move into A logged only "enter"; a further move inside it logs "over".
    Mouse->Move(Desk::In(*D.A, 6, 5), {ssLeft});
    Mouse->Move(Desk::In(*D.B, 30, 30), {ssLeft});
    EXPECT_TRUE(Mouse->DragActive());
    // B is the target even when it refuses the drop.
    EXPECT_EQ(Mouse->DragTarget(), D.B);
    Mouse->Release(Desk::In(*D.B, 30, 30));
    // A hears of the leave at the new point, in its own client area.
    const TPoint AtB = D.A->ScreenToClient(Desk::In(*D.B, 30, 30));
    TLog Want{
        "Spot down 4,4",     "Spot start", "A enter Spot 5,5", "A over Spot 6,5", "A leave Spot" + At(AtB.X, AtB.Y),
        "B enter Spot 30,30"};
    Want.insert(Want.end(), K.Tail.begin(), K.Tail.end());
    const TPoint SpotToB = D.Spot->ScreenToClient(Desk::In(*D.B, 30, 30));
    Want.push_back("Spot up" + At(SpotToB.X, SpotToB.Y));
    EXPECT_EQ(D.Log, Want) << K.BAccepts;
    EXPECT_EQ(Mouse->DragSource(), nullptr);
  }
}

TEST(Mouse, AControlFreedDuringItsDragIsForgotten)
{
  Desk D;
  D.Spot->Drags = true;
  Mouse->Press(Desk::In(*D.Spot, 4, 4));
  Mouse->Move(Desk::In(*D.A, 5, 5), {ssLeft});
  // Frees the spot in mid-drag. D.Spot dangles from here on and must not be used again in this
  // test.
  TObjectDeleter{}(D.Spot);
  EXPECT_EQ(Mouse->DragSource(), nullptr);
  // With the source gone this is an ordinary move for the control under the cursor, and A is told
  // of no leave.
  Mouse->Move(Desk::In(*D.B, 5, 5), {ssLeft});
  Mouse->Release(Desk::In(*D.B, 5, 5));
  EXPECT_EQ(D.Log, (TLog{"Spot down 4,4", "Spot start", "A enter Spot 5,5", "B move 5,5", "B up 5,5"}));
}

// A mouse event as the window system sends it to W, at Local in W.
void Send(QWidget* W, QEvent::Type Type, TPoint Local, Qt::MouseButtons Buttons)
{
  const QPointF P(Local.X, Local.Y);
  // Qt names the button that changed in one argument and those held in another: a move changes
  // none, and a release no longer lists the left one among the held.
  QMouseEvent E(Type, P, W->mapToGlobal(P), Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Buttons,
                Qt::NoModifier);
  QApplication::sendEvent(W, &E);
}

TEST(Mouse, AWindowsInputRunsTheDragAndSurvivesTheControlChangingItsParent)
{
  Desk D;
  D.Spot->Drags = true;
  D.Spot->MoveOnDrop = D.B;
  QWidget* W = D.Spot->Widget();
  ASSERT_NE(W, nullptr);
  // Worked out before the drag, while the spot is still in the panel: (330, 100) on the screen
  // less (114, 75) gives (216, 25) in the spot's widget.
  const TPoint IntoB = D.Spot->ScreenToClient(Desk::In(*D.B, 30, 30));
  Send(W, QEvent::MouseButtonPress, {4, 4}, Qt::LeftButton);
  Send(W, QEvent::MouseMove, IntoB, Qt::LeftButton);
  Send(W, QEvent::MouseButtonRelease, IntoB, Qt::NoButton);
  QApplication::processEvents();
  EXPECT_EQ(D.Spot->Parent(), D.B);
  EXPECT_EQ(Mouse->CursorPos(), Desk::In(*D.B, 30, 30));
  // The release reaches the spot where it is now, in B.
  const TPoint Now = D.Spot->ScreenToClient(Desk::In(*D.B, 30, 30));
  EXPECT_EQ(D.Log, (TLog{"Spot down 4,4", "Spot start", "B enter Spot 30,30", "B over Spot 30,30", "B drop Spot 30,30",
                         "Spot end B 30,30", "Spot up" + At(Now.X, Now.Y)}));
}
} // namespace
