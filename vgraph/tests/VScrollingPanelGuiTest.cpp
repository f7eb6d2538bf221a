/*
 * Exercises a scrolling panel and its two bars on a real form: which bars show, how ranges and
 * positions are worked out, and how scrolling moves the children. TRecordingPanel notes the calls
 * of the scrolling hooks and mostly passes them on, so tests can check both the calls and their
 * effect. The fixture builds a 200 x 100 panel but leaves it without a window until Show, because
 * bars are updated only once there is one. Two numbers recur throughout: Range is the full extent
 * of the content, and CalcRange is the largest position, the range less the client size. A growing
 * position moves the children by a negative amount.
 */
#include "VScrollingPanel.h"

#include "controls/Forms.h"
#include "controls/StdCtrls.h"
#include "graphics/GraphicsObjects.h"
#include "rtl/System.h"

#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A panel that records the calls of its scrolling hooks.
class TRecordingPanel : public TScrollingPanel
{
  ORVAN_COMPONENT_CLASS(TRecordingPanel, TScrollingPanel)
  using TScrollingPanel::TScrollingPanel;

  // Amounts and showings are kept in the order of the calls, so a test clears Scrolls before the
  // action it wants to watch.
  std::vector<std::pair<TScrollBarKind, int32_t>> Scrolls;
  std::vector<std::pair<TScrollBarKind, bool>> Showings;
  // Set by a test that needs scroll steps and sleeps in one common sequence; when null, only
  // Scrolls is filled.
  std::vector<std::string>* Events = nullptr;
  int32_t SizeStates = 0;
  // Cuts the position of horizontal scroll messages to 16 bits, as the message of a Windows scroll bar carries it.
  bool Pos16 = false;
  using TScrollingPanel::ScrollControls;

protected:
  // Counts the calls, which shows whether a change of bounds was handled as a resize.
  void SizeStateChanged(int32_t State) override
  {
    ++SizeStates;
    TScrollingPanel::SizeStateChanged(State);
  }
  void WMHScroll(TWMScroll& Message) override
  {
    // Changing the message before the inherited handler sees it is what forces that handler to
    // find the full position elsewhere: 70000 arrives as 4464.
    if (Pos16)
      Message.Pos &= 0xFFFF;
    TScrollingPanel::WMHScroll(Message);
  }
  void ScrollWindowBy(TScrollBarKind aKind, int32_t aDelta) override
  {
    // Recorded first and then passed on, so the children really move.
    Scrolls.emplace_back(aKind, aDelta);
    if (Events != nullptr)
      Events->push_back("scroll " + std::to_string(aDelta));
    TScrollingPanel::ScrollWindowBy(aKind, aDelta);
  }
  void ScrollBarShowing(TScrollBarKind Kind, bool Showing) override { Showings.emplace_back(Kind, Showing); }
};

// Pixels that a shown bar of default size takes from the client area.
constexpr int32_t Thick = 17;

// A shown form holding one 200 x 100 panel at (10, 10).
class ScrollingPanelTest : public ::testing::Test
{
protected:
  // Children and settings can be added before Show. The form owns the panel, so the plain pointer
  // is good only as long as this form is.
  void SetUp() override
  {
    Form = CreateForm<TForm>(nullptr);
    Form->SetClientWidth(400);
    Form->SetClientHeight(300);
    Panel = new TRecordingPanel(Form.get());
    Panel->SetBounds(10, 10, 200, 100);
    Panel->SetParent(Form.get());
  }
  // The sleep function is set globally and may refer to locals of a test that has ended, so it is
  // removed after each test.
  void TearDown() override { SetSleepFunction(nullptr); }

  void Show()
  {
    Form->Show();
    ASSERT_TRUE(Panel->HandleAllocated());
  }

  TPanelScrollBar& H() { return *Panel->HorzScrollBar(); }
  TPanelScrollBar& V() { return *Panel->VertScrollBar(); }
  // Drops the kind of bar, so it suits tests that scroll in one direction only.
  std::vector<int32_t> Deltas() const
  {
    std::vector<int32_t> D;
    for (const auto& S : Panel->Scrolls)
      D.push_back(S.second);
    return D;
  }

  TObjectPtr<TForm> Form;
  TRecordingPanel* Panel = nullptr;
};

TEST_F(ScrollingPanelTest, BarUpdateFromRangesAndFlags)
{
  struct TCase
  {
    const char* Name;
    int32_t HRange, VRange;
    bool AllWays, Visible, Active;
    // Expected: horizontal and vertical CalcRange, shown, enabled; the client size.
    int32_t HCalc, VCalc;
    bool HShown, VShown, HEnabled;
    int32_t ClientW, ClientH;
  };
  // The fourth case shows how the bars depend on each other: a range of 190 fits into 200, but the
  // vertical bar leaves 183, so 7 remain to scroll. The horizontal bar then cuts the height to 83,
  // and 150 - 83 = 67.
  const TCase Cases[] = {
      {"nothing to scroll", 150, 0, false, true, true, 0, 0, false, false, true, 200, 100},
      {"horizontal only", 300, 0, false, true, true, 100, 0, true, false, true, 200, 100 - Thick},
      {"vertical only", 0, 150, false, true, true, 0, 50, false, true, true, 200 - Thick, 100},
      {"the vertical bar makes the horizontal one needed", 190, 150, false, true, true, 7, 67, true, true, true,
       200 - Thick, 100 - Thick},
      {"all ways keeps a disabled bar", 100, 0, true, true, true, 0, 0, true, false, false, 200, 100 - Thick},
      {"an invisible bar hides and stays enabled", 300, 0, false, false, true, 0, 0, false, false, true, 200, 100},
      {"an inactive bar shows disabled", 300, 0, false, true, false, 100, 0, true, false, false, 200, 100 - Thick},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Builds a new form and panel for each case, replacing those of the case before, so no flag or
    // range is carried over.
    SetUp();
    Show();
    H().SetAllWays(C.AllWays);
    H().SetVisible(C.Visible);
    H().SetScrollBarActive(C.Active);
    H().SetRange(C.HRange);
    V().SetRange(C.VRange);
    EXPECT_EQ(H().CalcRange(), C.HCalc);
    EXPECT_EQ(V().CalcRange(), C.VCalc);
    EXPECT_EQ(Panel->ScrollBarShown(sbHorizontal), C.HShown);
    EXPECT_EQ(Panel->ScrollBarShown(sbVertical), C.VShown);
    EXPECT_EQ(H().Shown(), C.HShown);
    EXPECT_EQ(H().IsScrollBarVisible(), C.HShown);
    EXPECT_EQ(Panel->ScrollBarEnabled(sbHorizontal), C.HEnabled);
    EXPECT_EQ(Panel->ClientWidth(), C.ClientW);
    EXPECT_EQ(Panel->ClientHeight(), C.ClientH);
    // The hook may be called several times while flags and ranges are set; only the last report
    // has to agree with the final state.
    bool LastHorzShowing = false;
    for (const auto& [Kind, Showing] : Panel->Showings)
      if (Kind == sbHorizontal)
        LastHorzShowing = Showing;
    EXPECT_EQ(LastHorzShowing, C.HCalc > 0 || (C.AllWays && C.Visible));
    TScrollInfo Info;
    Info.fMask = SIF_ALL;
    ASSERT_TRUE(Panel->GetScrollInfo(sbHorizontal, Info));
    // With nothing to scroll the window bar gets an empty range, whatever the panel's own Range
    // is.
    EXPECT_EQ(Info.nMax, C.HCalc >= 1 ? C.HRange : 0);
    if (C.HCalc >= 1) { // the window bar's largest position is the panel's largest Position
      // A scroll bar's largest position is nMax - nPage + 1. For a range of 300 and a largest
      // position of 100 the page is therefore 201, one more than the client width.
      EXPECT_EQ(Info.nMax - static_cast<int32_t>(Info.nPage) + 1, C.HCalc);
    }
    TearDown();
  }
}

TEST_F(ScrollingPanelTest, WithoutAWindowNothingIsUpdated)
{
  H().SetRange(500);
  // Without a window the largest position is 0, so 50 is clamped away. The range itself is
  // remembered and gives 500 - 200 = 300 once the window exists.
  H().SetPosition(50);
  EXPECT_FALSE(Panel->HandleAllocated());
  EXPECT_EQ(H().CalcRange(), 0);
  EXPECT_EQ(H().Position(), 0);
  EXPECT_FALSE(Panel->ScrollBarShown(sbHorizontal));
  Show();
  EXPECT_EQ(H().CalcRange(), 300);
  EXPECT_TRUE(Panel->ScrollBarShown(sbHorizontal));
}

TEST_F(ScrollingPanelTest, PositionIsClampedAndScrollsByTheDifference)
{
  Show();
  H().SetRange(300); // CalcRange 100
  struct TCase
  {
    const char* Name;
    int32_t Start;
    int32_t Value;
    bool Quiet; // SetFPosition
    int32_t Position;
    std::vector<int32_t> Deltas;
  };
  // The amount is the old position less the new one after clamping: from 10 to 150 stops at 100
  // and scrolls by -90. Setting 0 again still calls the hook, with 0, while any other unchanged
  // value is ignored. The quiet setter clamps as well but does not scroll.
  const TCase Cases[] = {
      {"inside", 10, 40, false, 40, {-30}},
      {"beyond the largest", 10, 150, false, 100, {-90}},
      {"negative", 10, -5, false, 0, {10}},
      {"zero while zero still calls the hook", 0, 0, false, 0, {0}},
      {"unchanged", 30, 30, false, 30, {}},
      {"quiet", 10, 50, true, 50, {}},
      {"quiet beyond the largest", 10, 500, true, 100, {}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The quiet setter brings the bar to its start without moving anything.
    H().SetFPosition(C.Start);
    Panel->Scrolls.clear();
    if (C.Quiet)
      H().SetFPosition(C.Value);
    else
      H().SetPosition(C.Value);
    EXPECT_EQ(H().Position(), C.Position);
    EXPECT_EQ(Deltas(), C.Deltas);
    // The window bar has to follow in the quiet cases too.
    EXPECT_EQ(Panel->GetScrollPos(sbHorizontal), C.Position);
  }
  // An invisible bar reports a scroll position of 0, although its position was 100 in the last
  // case.
  H().SetVisible(false);
  EXPECT_EQ(H().ScrollPos(), 0);
}

TEST_F(ScrollingPanelTest, ScrollActionsMoveThePosition)
{
  Show();
  H().SetRange(300); // CalcRange 100, client width 200
  struct TCase
  {
    const char* Name;
    int32_t Code;
    int32_t Pos;
    bool Tracking;
    int32_t Expected;
  };
  // From 50 a line moves by 8, while a page would pass either end and is clamped to 0 or 100. A
  // dragged thumb counts only with tracking; without it the position waits for the release.
  const TCase Cases[] = {
      {"line up", SB_LINEUP, 0, false, 42},
      {"line down", SB_LINEDOWN, 0, false, 58},
      {"page up", SB_PAGEUP, 0, false, 0},
      {"page down", SB_PAGEDOWN, 0, false, 100},
      {"thumb released", SB_THUMBPOSITION, 30, false, 30},
      {"thumb dragged without tracking", SB_THUMBTRACK, 30, false, 50},
      {"thumb dragged with tracking", SB_THUMBTRACK, 30, true, 30},
      {"top", SB_TOP, 0, false, 0},
      {"bottom", SB_BOTTOM, 0, false, 100},
      {"end of scrolling", SB_ENDSCROLL, 0, false, 50},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Every action starts from the middle, so both directions have room.
    H().SetPosition(50);
    H().SetTracking(C.Tracking);
    Panel->ScrollBarAction(sbHorizontal, C.Code, C.Pos);
    EXPECT_EQ(H().Position(), C.Expected);
  }
}

TEST_F(ScrollingPanelTest, ThumbBeyond32767UsesTheTrackPosition)
{
  Show();
  Panel->Pos16 = true;
  H().SetRange(20000);
  // 17000 fits into 16 bits, so cutting the message changes nothing here.
  Panel->ScrollBarAction(sbHorizontal, SB_THUMBPOSITION, 17000);
  EXPECT_EQ(H().Position(), 17000) << "below 32768 the message's position is whole";
  H().SetRange(100000);
  Panel->ScrollBarAction(sbHorizontal, SB_THUMBPOSITION, 70000);
  EXPECT_EQ(H().Position(), 70000) << "not the 16 bits of the message (4464)";
  // With the message left whole the result must be the same, so both ways of learning the position
  // agree.
  Panel->Pos16 = false;
  Panel->ScrollBarAction(sbHorizontal, SB_THUMBPOSITION, 70000);
  EXPECT_EQ(H().Position(), 70000);
  TScrollInfo Info;
  Info.fMask = SIF_TRACKPOS;
  Panel->GetScrollInfo(sbHorizontal, Info);
  EXPECT_EQ(Info.nTrackPos, 70000); // the track position is released after the action
}

TEST_F(ScrollingPanelTest, SmoothScrollingMovesInTimedSteps)
{
  Show();
  H().SetSmooth(true);
  // The expected steps match nine tenths of the client width for a page, 200 x 9 / 10 = 180, and a
  // tenth of that for a line.
  H().SetRange(1000); // client width 200: page step 180, line step 18
  EXPECT_EQ(H().PageIncrement(), 180);
  EXPECT_EQ(H().Increment(), 18);
  EXPECT_FALSE(H().IsIncrementStored());

  std::vector<std::string> Events;
  Panel->Events = &Events;
  std::vector<uint32_t> Sleeps;
  // Replaces real waiting, so the test runs at once and can see how long each pause would have
  // been.
  SetSleepFunction([&](uint32_t Ms) {
    Sleeps.push_back(Ms);
    Events.push_back("sleep");
  });
  struct TCase
  {
    int32_t Code;
    int32_t Start;
    std::vector<int32_t> Deltas;
  };
  // A line of 18 is split into steps of 4 with a rest of 2, and a page of 180 into twelve steps of
  // 15. The signs are those of the children's movement.
  const TCase Cases[] = {
      {SB_LINEDOWN, 100, {-4, -4, -4, -4, -2}},
      {SB_LINEUP, 100, {4, 4, 4, 4, 2}},
      {SB_PAGEDOWN, 0, std::vector<int32_t>(12, -15)},
      {SB_PAGEUP, 10, {15}}, // clamped at 0 after the first step, which then stays put
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Code);
    H().SetPosition(C.Start);
    Panel->Scrolls.clear();
    Events.clear();
    Sleeps.clear();
    Panel->ScrollBarAction(sbHorizontal, C.Code);
    std::vector<int32_t> D = Deltas();
    // Once at 0, setting 0 again still calls the hook, so further entries may follow. Only the
    // first step, cut from 15 to 10, and the final position are checked.
    if (C.Code == SB_PAGEUP) {
      EXPECT_EQ(D.front(), 10);
      EXPECT_EQ(H().Position(), 0);
      continue;
    }
    EXPECT_EQ(D, C.Deltas);
    ASSERT_FALSE(Events.empty());
    EXPECT_NE(Events.front(), "sleep"); // the first step does not wait
    // Steps that are already due are taken without another pause, so there are fewer sleeps than
    // steps.
    EXPECT_LT(Sleeps.size(), D.size());
    for (const uint32_t Ms : Sleeps)
      EXPECT_LE(Ms, 10u);
  }
}

// Nine tenths of 11 is 9 in whole pixels, and a tenth of that would be 0; the lower limit of 1
// keeps the line step working.
TEST_F(ScrollingPanelTest, SmoothLineStepOfANarrowPanelIsAtLeastOnePixel)
{
  Panel->SetWidth(11);
  Show();
  H().SetSmooth(true);
  H().SetRange(500);
  EXPECT_EQ(H().PageIncrement(), 9);
  EXPECT_EQ(H().Increment(), 1);
}

TEST_F(ScrollingPanelTest, AutomaticRangeFromTheChildren)
{
  // The alignment is set last, when the child already has its parent and bounds.
  auto AddChild = [&](TAlign Align, TAnchors Anchors, int32_t L, int32_t T, int32_t W, int32_t Ht) {
    auto* C = new TPanel(Form.get());
    C->SetBounds(L, T, W, Ht);
    C->SetAnchors(Anchors);
    C->SetParent(Panel);
    C->SetAlign(Align);
    return C;
  };
  // The margin belongs to the horizontal bar alone, so 5 is added to its range and not to the
  // vertical one.
  H().SetMargin(5);
  AddChild(alNone, {akLeft, akTop}, 150, 10, 100, 20);                    // right edge 250
  AddChild(alRight, {akLeft, akTop}, 0, 0, 30, 10);                       // an align margin of 30
  AddChild(alNone, {akLeft, akRight, akTop, akBottom}, 400, 400, 50, 50); // anchored both ways: not counted
  TPanel* Hidden = AddChild(alNone, {akLeft, akTop}, 600, 10, 10, 10);
  Hidden->SetVisible(false);
  TPanel* Low = AddChild(alNone, {akLeft, akTop}, 0, 180, 10, 40); // bottom edge 220
  Show();
  EXPECT_TRUE(Panel->AutoScroll());
  // The farthest edge that counts is 150 + 100 = 250; the right-aligned child adds its width of
  // 30. The hidden child reaching to 610 is left out.
  EXPECT_EQ(H().Range(), 250 + 30 + 5);
  EXPECT_EQ(V().Range(), 220);
  EXPECT_FALSE(H().IsRangeStored());

  Low->SetTop(200); // moving a child takes the range along
  EXPECT_EQ(V().Range(), 240);

  // While disabled, moving a child leaves the range at 240. Enabling it again catches up at once:
  // 300 + 40 = 340.
  Panel->DisableAutoRange();
  Low->SetTop(300);
  EXPECT_EQ(V().Range(), 240);
  Panel->EnableAutoRange();
  EXPECT_EQ(V().Range(), 340);

  V().SetRange(50); // an explicit range ends the automatic one
  // Setting the range of one bar switches off the automatic ranges of the whole panel, so later
  // moves of children no longer count.
  EXPECT_FALSE(Panel->AutoScroll());
  EXPECT_TRUE(V().Scaled());
  EXPECT_TRUE(V().IsRangeStored());
  Low->SetTop(100);
  EXPECT_EQ(V().Range(), 50);
}

TEST_F(ScrollingPanelTest, ScrollingMovesTheChildrenAndTheClientRectangle)
{
  auto* Free = new TPanel(Form.get());
  Free->SetBounds(20, 30, 40, 10);
  Free->SetParent(Panel);
  auto* Fill = new TPanel(Form.get());
  Fill->SetParent(Panel);
  Fill->SetAlign(alClient);
  Show();
  H().SetRange(300);
  // A vertical range below the client height needs no bar, so the aligned child's height comes
  // from the client area and not from the range.
  V().SetRange(50);
  ASSERT_EQ(H().CalcRange(), 100);
  H().SetPosition(40);
  EXPECT_EQ(Free->Left(), -20);
  EXPECT_EQ(Free->Top(), 30);
  // The client rectangle starts at minus the positions and spans at least the ranges; the panel's own adjustment
  // then keeps aligned children inside its bevel (one pixel).
  EXPECT_EQ(Fill->Left(), -40 + 1);
  // Width follows the larger of range and client, here 300 against 200, less one pixel of bevel on
  // each side.
  EXPECT_EQ(Fill->Width(), 300 - 2);
  EXPECT_EQ(Fill->Height(), Panel->ClientHeight() - 2);
  H().SetPosition(0);
  EXPECT_EQ(Free->Left(), 20);
}

TEST_F(ScrollingPanelTest, ChildrenNotShiftedAreShown)
{
  auto* Hidden = new TLabel(Form.get());
  Hidden->SetBounds(20, 30, 40, 10);
  Hidden->SetParent(Panel);
  Hidden->SetVisible(false);
  // The last argument decides: with true the control is shifted by 5 and 7 and stays hidden.
  Panel->ScrollControls(5, 7, true, true);
  EXPECT_EQ(Hidden->Left(), 25);
  EXPECT_EQ(Hidden->Top(), 37);
  EXPECT_FALSE(Hidden->Visible());
  // With false it keeps its place and becomes visible instead.
  Panel->ScrollControls(5, 7, true, false);
  EXPECT_EQ(Hidden->Left(), 25);
  EXPECT_TRUE(Hidden->Visible());
}

// Every move ran the resize handling: automatic ranges, the size state and the bars.
TEST_F(ScrollingPanelTest, AMoveIsNoResize)
{
  Show();
  // Taken after Show, so that calls made while the window is created do not count.
  const int32_t Before = Panel->SizeStates;
  Panel->SetBounds(30, 40, 200, 100);
  Panel->SetLeft(50);
  EXPECT_EQ(Panel->SizeStates, Before);
  Panel->SetBounds(30, 40, 220, 100);
  // A change of size is handled exactly once, even though the place changes in the same call.
  EXPECT_EQ(Panel->SizeStates, Before + 1);
  Panel->SetHeight(90);
  EXPECT_EQ(Panel->SizeStates, Before + 2);
}

TEST_F(ScrollingPanelTest, ScrollInViewBringsAControlWithItsMargins)
{
  auto* Child = new TPanel(Form.get());
  Child->SetBounds(10, 150, 50, 30);
  Child->SetParent(Panel);
  Show();
  ASSERT_EQ(V().Range(), 180);
  // The automatic range of 180 would allow positions up to 80 only; 300 makes room for the 184
  // used below.
  V().SetRange(300);
  V().SetMargin(4);
  Panel->ScrollInView(Child); // far edge 184 beyond the client height 100
  // The far edge with its margin is 150 + 30 + 4 = 184, and 184 - 100 = 84 is the smallest
  // position that shows it.
  EXPECT_EQ(V().Position(), 84);
  EXPECT_EQ(Child->Top(), 66);
  V().SetPosition(184);
  ASSERT_EQ(Child->Top(), -34);
  Panel->ScrollInView(Child); // near edge 38 above the client area
  // The near edge with its margin lies at -34 - 4 = -38, so the position goes back by 38, from 184
  // to 146, and the child ends up 4 below the top.
  EXPECT_EQ(V().Position(), 146);
  EXPECT_EQ(Child->Top(), 4);
  Panel->ScrollInView(Child); // in view: nothing moves
  EXPECT_EQ(V().Position(), 146);
  Panel->AutoScrollIntoView(nullptr);
}

TEST_F(ScrollingPanelTest, LookSettingsAreSentToTheWindowBar)
{
  Show();
  H().SetRange(300);
  H().SetButtonSize(5);
  EXPECT_EQ(Panel->ScrollBarProp(sbHorizontal, sbpButtonSize), 5);
  H().SetButtonSize(0); // the system default is sent once, 0 is kept
  EXPECT_EQ(Panel->ScrollBarProp(sbHorizontal, sbpButtonSize), GetSystemMetrics(SM_CXHSCROLL));
  EXPECT_EQ(H().ButtonSize(), 0);
  H().SetSize(25);
  // A thicker horizontal bar takes its height from the client area at once.
  EXPECT_EQ(Panel->ClientHeight(), 100 - 25);
  H().SetSize(0);
  EXPECT_EQ(H().Size(), 0);
  EXPECT_EQ(Panel->ScrollBarProp(sbHorizontal, sbpSize), GetSystemMetrics(SM_CYHSCROLL));
  H().SetThumbSize(12);
  EXPECT_EQ(Panel->ScrollBarProp(sbHorizontal, sbpThumbSize), 12);
  // The window bar's modes do not carry the same names as the styles: a flat style asks for the
  // Encarta mode, and hot tracking for the flat one.
  const std::pair<TScrollBarStyle, TScrollBarMode> Styles[] = {
      {ssFlat, sbmEncarta}, {ssHotTrack, sbmFlat}, {ssRegular, sbmRegular}};
  for (const auto& [Style, Mode] : Styles) {
    H().SetStyle(Style);
    EXPECT_EQ(Panel->ScrollBarProp(sbHorizontal, sbpStyle), Mode);
  }
  H().SetColor(clRed);
  // The window bar receives a resolved RGB value, so the expected colour goes through ColorToRGB
  // too.
  EXPECT_EQ(Panel->ScrollBarProp(sbHorizontal, sbpColor), ColorToRGB(clRed));
}

TEST_F(ScrollingPanelTest, ParentColorGoesThroughTheColourSetter)
{
  struct TCase
  {
    TColor Before;
    TColor Color;
    bool ParentColor;
  };
  // Taking the parent colour sets clBtnHighlight through the colour setter, and a real change
  // there clears the flag again. Only when the bar already has that colour does the flag stay
  // true.
  const TCase Cases[] = {{clRed, clBtnHighlight, false}, {clBtnHighlight, clBtnHighlight, true}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Before);
    TPanelScrollBar& Bar = H();
    Bar.SetColor(C.Before);
    Bar.SetParentColor(false);
    EXPECT_FALSE(Bar.ParentColor());
    Bar.SetParentColor(true);
    EXPECT_EQ(Bar.Color(), C.Color);
    EXPECT_EQ(Bar.ParentColor(), C.ParentColor);
  }
}

TEST_F(ScrollingPanelTest, VisibilityForecast)
{
  Show();
  H().SetRange(300);
  struct TCase
  {
    const char* Name;
    TScrollBarKind Kind;
    bool Visible;
    int32_t Range;
    bool Will;
    TSBVisibilityChange Change;
  };
  // The forecast takes the range as an argument and leaves the bar's own range alone. The
  // horizontal bar leaves 83 pixels of client height, so a vertical range of 200 would need a bar
  // and 50 would not.
  const TCase Cases[] = {
      {"a visible bar never will", sbVertical, true, 1000, false, vcNoneOff},
      {"an invisible bar with more than the client", sbVertical, false, 200, true, vcOffToOn},
      {"an invisible bar with less", sbVertical, false, 50, false, vcNoneOff},
      {"a shown bar that will not", sbHorizontal, true, 1000, false, vcOnToOff},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TPanelScrollBar& Bar = C.Kind == sbVertical ? V() : H();
    Bar.SetVisible(C.Visible);
    EXPECT_EQ(Bar.IWillBeVisible(C.Range), C.Will);
    EXPECT_EQ(Bar.ChangeVisibility(C.Range), C.Change);
  }
}

TEST_F(ScrollingPanelTest, UserActionsOnTheShownBarScrollThePanel)
{
  Show();
  H().SetRange(300);
  QScrollBar* Bar = nullptr;
  // The panel has a Qt bar for each direction, so the right one is picked by orientation.
  for (QScrollBar* B : Panel->Widget()->findChildren<QScrollBar*>())
    if (B->orientation() == Qt::Horizontal)
      Bar = B;
  ASSERT_NE(Bar, nullptr);
  EXPECT_EQ(Bar->maximum(), H().CalcRange());
  // Triggers the action as a user's click would: a page from 0 is clamped to 100, and a line back
  // gives 100 - 8 = 92. The Qt bar's value must follow each time.
  Bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(H().Position(), 100);
  EXPECT_EQ(Bar->value(), 100);
  Bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(H().Position(), 92);
  EXPECT_EQ(Bar->value(), 92);
}

TEST_F(ScrollingPanelTest, BeginEndAndBidiPositions)
{
  Show();
  H().SetRange(300);
  H().SetEndPosition();
  EXPECT_EQ(H().Position(), 100);
  H().SetBeginPosition();
  EXPECT_EQ(H().Position(), 0);
  // Changing the reading direction moves the horizontal bar to its other end, and changing it back
  // returns it to 0.
  Panel->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(H().Position(), 100); // the range, clamped to the largest position
  Panel->SetBiDiMode(bdLeftToRight);
  EXPECT_EQ(H().Position(), 0);
  V().SetRange(300);
  V().SetEndPosition();
  V().ChangeBiDiPosition(); // vertical bars keep their place
  EXPECT_EQ(V().Position(), V().CalcRange());
}

TEST_F(ScrollingPanelTest, AssignCopiesVisibilityRangePositionAndIncrement)
{
  Show();
  // The source panel never gets a window; its settings can be copied all the same.
  TScrollingPanel Other(nullptr);
  Other.HorzScrollBar()->SetVisible(false);
  Other.VertScrollBar()->SetRange(400);
  Other.VertScrollBar()->SetFPosition(0);
  Other.VertScrollBar()->SetIncrement(3);
  Panel->SetVertScrollBar(Other.VertScrollBar());
  // A copied range counts as an explicit one, so the automatic ranges end here too.
  EXPECT_FALSE(Panel->AutoScroll());
  EXPECT_EQ(V().Range(), 400);
  EXPECT_EQ(V().Increment(), 3);
  Panel->SetHorzScrollBar(Other.HorzScrollBar());
  EXPECT_FALSE(H().Visible());
  EXPECT_FALSE(Panel->IsScrollBarVisible() && H().Visible());
  // A pen is no scroll bar, and assigning from an unrelated class raises the conversion error.
  TPen Pen;
  EXPECT_THROW(H().Assign(&Pen), EConvertError);
}

TEST_F(ScrollingPanelTest, ScaleChangeScalesExplicitRangesAndResetsPositions)
{
  Show();
  H().SetRange(300);
  V().SetRange(150);
  H().SetPosition(60);
  // Everything grows by 3 / 2: the width from 200 to 300 and the ranges from 300 to 450 and 150 to
  // 225. The position of 60 is not scaled but goes back to 0.
  Panel->ScaleBy(3, 2);
  EXPECT_EQ(Panel->Width(), 300);
  EXPECT_EQ(H().Range(), 450);
  EXPECT_EQ(V().Range(), 225);
  EXPECT_EQ(H().Position(), 0);
  EXPECT_FALSE(H().Scaled());
  Panel->ScaleBy(2, 2); // no change at all
  EXPECT_EQ(H().Range(), 450);
}

TEST_F(ScrollingPanelTest, FlippingMirrorsTheChildrenOverTheScrolledWidth)
{
  auto* Child = new TPanel(Form.get());
  Child->SetBounds(10, 0, 50, 20);
  Child->SetParent(Panel);
  Show();
  Panel->FlipChildren(false);
  // The new left edge is the width less the child's width and its old left edge, which gives 140.
  EXPECT_EQ(Child->Left(), 200 - 50 - 10);
  EXPECT_FALSE(H().ScrollBarActive()); // nothing to scroll: the bar is made inactive

  H().SetRange(300);
  H().SetPosition(40);
  Child->SetLeft(10 - 40); // 10 pixels into the scrolled width
  Panel->FlipChildren(false);
  EXPECT_TRUE(H().ScrollBarActive());
  // Flipping scrolls back to the start first, so the child's distance is measured over the whole
  // range of 300: 300 - 50 - 10 = 240.
  EXPECT_EQ(H().Position(), 0);
  EXPECT_EQ(Child->Left(), 300 - 50 - 10);
}

TEST_F(ScrollingPanelTest, ScrollBarActiveOfThePanelSetsBothBars)
{
  Show();
  V().SetRange(300);
  Panel->SetScrollBarActive(false);
  EXPECT_FALSE(H().ScrollBarActive());
  EXPECT_FALSE(V().ScrollBarActive());
  EXPECT_FALSE(Panel->ScrollBarEnabled(sbVertical));
  V().SetScrollBarActive(true);
  // One active bar is enough for the panel to report itself as active; the horizontal one was not
  // switched on again.
  EXPECT_TRUE(Panel->ScrollBarActive());
  EXPECT_TRUE(Panel->ScrollBarEnabled(sbVertical));
}

} // namespace
