/*
 * Checks the scroll bars a control carries at its window's edge, first as plain state without a
 * window and then through the Qt bar that shows them. SetScrollInfo and SetScrollPos hold range,
 * page and position, while ShowScrollBar decides visibility and so the client area. User actions
 * on the Qt bar come back as WMVScroll messages, and the bar moves only when the control sets a
 * new position.
 */
#include "controls/Forms.h"
#include "controls/StdCtrls.h"

#include <QScrollBar>
#include <gtest/gtest.h>

#include <vector>

namespace {

// A panel that records the scroll actions of its window bars.
class TActionPanel : public TPanel
{
  ORVAN_COMPONENT_CLASS(TActionPanel, TPanel)
  using TPanel::TPanel;

  std::vector<TWMScroll> Vertical;

protected:
  void WMVScroll(TWMScroll& Message) override { Vertical.push_back(Message); }
};

// Looks at direct children only, so bars that belong to nested controls are not found. The control
// must have its widget already; null means no bar of that direction.
QScrollBar* BarOf(const TControl& C, Qt::Orientation O)
{
  for (QScrollBar* B : C.Widget()->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
    if (B->orientation() == O)
      return B;
  return nullptr;
}

TEST(WindowScrollBars, StateAndClientAreaWithoutAWindow)
{
  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  auto* Panel = new TPanel(Form.get());
  Panel->SetBounds(0, 0, 200, 100);
  Panel->SetParent(Form.get());
  auto* Fill = new TPanel(Form.get());
  Fill->SetParent(Panel);
  Fill->SetAlign(alClient);

  TScrollInfo Info;
  Info.fMask = SIF_ALL;
  Info.nMax = 99;
  Info.nPage = 10;
  Info.nPos = 200;
  EXPECT_EQ(Panel->SetScrollInfo(sbVertical, Info, true), 90); // the largest position is 99 - 10 + 1
  // Returns the position before the call, 90; the -4 itself is limited to 0, as the next line
  // shows.
  EXPECT_EQ(Panel->SetScrollPos(sbVertical, -4, false), 90);
  EXPECT_EQ(Panel->GetScrollPos(sbVertical), 0);

  Panel->ShowScrollBar(sbVertical, true);
  EXPECT_TRUE(Panel->ScrollBarShown(sbVertical));
  EXPECT_EQ(Panel->ClientWidth(), 200 - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(Fill->Width(), Panel->ClientWidth()); // the client area shrank at once
  Panel->SetBorderStyle(bsSingle);
  EXPECT_TRUE(Panel->HasBorder());
  // 2 is the border's two sides and 17 the bar's thickness, leaving 181.
  EXPECT_EQ(Panel->ClientWidth(), 200 - 2 - 17);
  EXPECT_EQ(Panel->ClientHeight(), 98);
  // Works back to the outer height: 50 plus 2 for the border. The vertical bar takes no height.
  Panel->SetClientHeight(50);
  EXPECT_EQ(Panel->Height(), 52);
  Panel->SetScrollBarProp(sbVertical, sbpSize, 30, false);
  EXPECT_EQ(Panel->ScrollBarThickness(sbVertical), 30);
  EXPECT_EQ(Panel->ClientWidth(), 200 - 2 - 30);

  // Without SIF_POS in the mask the position in Info is not part of this call.
  Info.fMask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;
  Info.nMax = 5;
  Info.nPage = 20;
  Panel->SetScrollInfo(sbVertical, Info, false);
  EXPECT_FALSE(Panel->ScrollBarEnabled(sbVertical)); // nothing to scroll
  EXPECT_TRUE(Panel->ScrollBarShown(sbVertical));    // showing is left to ShowScrollBar
  Info.nMax = 500;
  Panel->SetScrollInfo(sbVertical, Info, false);
  EXPECT_TRUE(Panel->ScrollBarEnabled(sbVertical));
  // All of the above worked on state alone, as the form was never shown.
  EXPECT_EQ(Panel->Widget(), nullptr);
}

TEST(WindowScrollBars, QtBarFollowsTheStateAndReportsActions)
{
  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  auto* Panel = new TActionPanel(Form.get());
  Panel->SetBounds(5, 5, 200, 100);
  Panel->SetParent(Form.get());
  Form->Show();
  ASSERT_TRUE(Panel->HandleAllocated());

  TScrollInfo Info;
  Info.fMask = SIF_ALL;
  Info.nMax = 300;
  Info.nPage = 101;
  Info.nPos = 40;
  Panel->SetScrollInfo(sbVertical, Info, true);
  Panel->ShowScrollBar(sbVertical, true);
  QScrollBar* Bar = BarOf(*Panel, Qt::Vertical);
  ASSERT_NE(Bar, nullptr);
  EXPECT_TRUE(Bar->isVisible());
  // The largest position again leaves room for a page: 300 - 101 + 1 = 200.
  EXPECT_EQ(Bar->maximum(), 200);
  EXPECT_EQ(Bar->value(), 40);
  EXPECT_EQ(Bar->geometry(), QRect(200 - 17, 0, 17, 100));

  // Acts on the bar as a user's click on its arrow would.
  Bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  ASSERT_EQ(Panel->Vertical.size(), 1u);
  EXPECT_EQ(Panel->Vertical[0].ScrollCode, SB_LINEDOWN);
  EXPECT_EQ(Panel->Vertical[0].ScrollBar, 0);
  EXPECT_EQ(Bar->value(), 40); // the control owns the position; it did not move it

  Bar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(Panel->Vertical.back().ScrollCode, SB_BOTTOM);
  Panel->SetScrollPos(sbVertical, 120, true);
  // The bar follows once the control sets the position itself.
  EXPECT_EQ(Bar->value(), 120);

  auto* Late = new TPanel(Form.get()); // a child made after the bar stays below it
  Late->SetParent(Panel);
  // Qt stacks sibling widgets in the order of this list, later ones on top.
  const QObjectList& Stack = Panel->Widget()->children();
  EXPECT_GT(Stack.indexOf(Bar), Stack.indexOf(Late->Widget()));

  Panel->ShowScrollBar(sbVertical, false);
  EXPECT_FALSE(Bar->isVisible());
  EXPECT_EQ(Panel->ClientWidth(), 200);
}

} // namespace
