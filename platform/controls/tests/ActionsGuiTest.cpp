// Actions with their menu items and tool buttons, radio and default menu items, check tool buttons, edits with and
// without masks, the keys a focused control sees, and the look properties the preview and about box use.

#include "controls/ActnList.h"
#include "controls/ComCtrls.h"
#include "controls/ExtCtrls.h"
#include "controls/Forms.h"
#include "controls/ListCtrls.h"
#include "controls/Mask.h"
#include "controls/Menus.h"
#include "controls/ModalSeam.h"
#include "controls/StdCtrls.h"
#include "testing/WindowEvents.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A form with an action list and a main menu, shown.
struct TActionForm
{
  // Form is built by its own member initialiser before this body runs, so it can own the
  // components made here. The constructor does not show it: a test first adds its items and
  // buttons and then calls Show, or works without showing it at all, as the grouped button test
  // does.
  TActionForm()
  {
    Menu = TComponent::Create<TMainMenu>(*Form);
    Form->SetMenu(Menu);
    List = TComponent::Create<TActionList>(*Form);
    Bar = TComponent::Create<TToolBar>(*Form);
    Bar->SetParent(Form.get());
    Top = Item(Menu->Items(), "&View");
  }
  TMenuItem* Item(TMenuItem* Parent, const std::string& Caption)
  {
    auto* I = TComponent::Create<TMenuItem>(*Form);
    I->SetCaption(Caption);
    Parent->Add(I);
    return I;
  }
  TAction* Action(const std::string& Caption, int32_t Group)
  {
    auto* A = TComponent::Create<TAction>(*Form);
    A->SetActionList(List);
    A->SetCaption(Caption);
    A->SetGroupIndex(Group);
    // A group above 0 makes an action that checks itself when run and checks out its group, as
    // Whole and Width in group 1; group 0 leaves a plain command such as Open.
    A->SetAutoCheck(Group > 0);
    // The caption is read when the action runs, not when it is made, so the log also tells which
    // caption was in force: Open logs &Open... after it was renamed.
    A->OnExecute = [this, A](TObject*) { Executed.push_back(A->Caption()); };
    return A;
  }
  TToolButton* Button(TAction* A, TToolButtonStyle Style)
  {
    auto* B = TComponent::Create<TToolButton>(*Form);
    B->SetStyle(Style);
    B->SetGrouped(Style == tbsCheck);
    B->SetAction(A);
    B->SetParent(Bar);
    return B;
  }

  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  TMainMenu* Menu = nullptr;
  TActionList* List = nullptr;
  TToolBar* Bar = nullptr;
  TMenuItem* Top = nullptr;
  std::vector<std::string> Executed;
};

TEST(Actions, ClientsFollowTheirActionAndKeepWhatTheySetThemselves)
{
  TActionForm F;
  TAction* Whole = F.Action("&Whole", 1);
  TAction* Width = F.Action("W&idth", 1);
  TAction* Open = F.Action("&Open", 0);
  Open->SetShortCut(ShortCut('O', {ssCtrl}));
  TMenuItem* WholeItem = F.Item(F.Top, "");
  WholeItem->SetAction(Whole);
  WholeItem->SetRadioItem(true);
  TMenuItem* OpenItem = F.Item(F.Top, "");
  OpenItem->SetAction(Open);
  TToolButton* WholeButton = F.Button(Whole, tbsCheck);
  TToolButton* WidthButton = F.Button(Width, tbsCheck);
  F.Form->Show();

  // A group's actions check one another out, and their check buttons follow.
  Whole->SetChecked(true);
  EXPECT_TRUE(WholeButton->Down());
  // The click runs Width, whose auto check checks it and so checks Whole out. Setting Whole from
  // code above changed its state without running it, which is why the log holds W&idth alone.
  WidthButton->Click();
  EXPECT_TRUE(Width->Checked());
  EXPECT_FALSE(Whole->Checked());
  EXPECT_FALSE(WholeButton->Down());
  EXPECT_FALSE(WholeItem->Checked());
  EXPECT_EQ(F.Executed, std::vector<std::string>{"W&idth"});

  // The shown entry changes in place, also from its own click; a hidden item stays hidden until the action hides it.
  QAction* Shown = F.Menu->ItemAction(*WholeItem);
  ASSERT_NE(Shown, nullptr);
  // trigger() stands for the user's click. Getting the same QAction back afterwards shows that the
  // entry was updated and not rebuilt, which matters because Shown is a raw pointer that is used
  // again.
  Shown->trigger();
  EXPECT_EQ(F.Menu->ItemAction(*WholeItem), Shown);
  EXPECT_TRUE(Shown->isChecked());
  EXPECT_TRUE(Whole->Checked());
  OpenItem->SetVisible(false);
  Open->SetCaption("&Open...");
  EXPECT_FALSE(OpenItem->Visible());
  EXPECT_EQ(F.Menu->ItemAction(*OpenItem)->text().toStdString(), "&Open...");
  // Hiding and showing the action are two real changes, and the second one overrides the item's
  // own hidden state; the caption change above left it alone.
  Open->SetVisible(false);
  Open->SetVisible(true);
  EXPECT_TRUE(OpenItem->Visible());

  // Shortcuts of the menu and of the action lists reach the form's keys; a disabled action does not run.
  F.Executed.clear();
  EXPECT_TRUE(F.Form->HandleKey(nullptr, 'O', {ssCtrl}, 0));
  Open->SetEnabled(false);
  EXPECT_FALSE(OpenItem->Enabled());
  EXPECT_FALSE(F.Form->HandleKey(nullptr, 'O', {ssCtrl}, 0));
  EXPECT_EQ(F.Executed, std::vector<std::string>{"&Open..."});

  // An action that goes leaves its clients without it.
  TObjectPtr<TAction>(Width).reset();
  EXPECT_EQ(WidthButton->Action(), nullptr);
  // Nothing is expected of this click except that it does not reach the destroyed action through a
  // stale pointer.
  WidthButton->Click();
}

TEST(Menus, RadioItemsOfAGroupCheckOneAnotherOutAndTheDefaultItemIsBold)
{
  TActionForm F;
  TMenuItem* A = F.Item(F.Top, "A");
  TMenuItem* B = F.Item(F.Top, "B");
  TMenuItem* Other = F.Item(F.Top, "Other");
  TMenuItem* Separator = F.Item(F.Top, "-");
  for (TMenuItem* I : {A, B, Other}) {
    I->SetRadioItem(true);
    I->SetAutoCheck(true);
  }
  // Other is clicked first, so it would lose its check to A or B if it shared their group; in
  // group 2 it keeps it.
  Other->SetGroupIndex(2);
  A->SetDefault(true);
  F.Form->Show();
  Other->Click();
  A->Click();
  B->Click();
  EXPECT_FALSE(A->Checked());
  EXPECT_TRUE(B->Checked());
  EXPECT_TRUE(Other->Checked());
  EXPECT_TRUE(F.Menu->ItemAction(*A)->font().bold());
  EXPECT_FALSE(F.Menu->ItemAction(*B)->font().bold());
  EXPECT_TRUE(F.Menu->ItemAction(*Separator)->isSeparator());
}

TEST(Menus, AMenuOpenedLateShowsItsItemsAsTheyAreThen)
{
  TActionForm F;
  TAction* Open = F.Action("&Open", 0);
  Open->SetShortCut(ShortCut('O', {ssCtrl}));
  TMenuItem* OpenItem = F.Item(F.Top, "");
  OpenItem->SetAction(Open);
  TMenuItem* Sub = F.Item(F.Top, "&Zoom");
  TMenuItem* Whole = F.Item(Sub, "&Whole");
  TMenuItem* Hidden = F.Item(F.Top, "&Mail");
  F.Form->Show();

  // Changed after the window showed and before the menu first opens.
  Open->SetCaption("&Open...");
  Open->SetEnabled(false);
  Whole->SetChecked(true);
  Hidden->SetVisible(false);
  Open->SetEnabled(true);
  orvantest::PressKey(*F.Form, Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(F.Executed, std::vector<std::string>{"&Open..."}) << "a shortcut works before its menu opens";

  QMenu* Shown = F.Menu->ItemAction(*F.Top)->menu();
  ASSERT_NE(Shown, nullptr);
  // popup() returns at once, unlike exec(), so the test goes on with the menu open; the events
  // processed next let it appear.
  Shown->popup(QPoint(0, 0));
  QCoreApplication::processEvents();
  std::vector<std::string> Texts;
  for (QAction* A : Shown->actions())
    Texts.push_back((A->isVisible() ? "" : "hidden ") + A->text().toStdString());
  EXPECT_EQ(Texts, (std::vector<std::string>{"&Open...", "&Zoom", "hidden &Mail"}));
  EXPECT_TRUE(Shown->actions()[0]->isEnabled());
  EXPECT_EQ(Shown->actions()[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
  EXPECT_TRUE(F.Menu->ItemAction(*Whole)->isChecked());
  Shown->hide();
}

TEST(ToolButtons, AGroupedCheckButtonReleasesItsRunOnly)
{
  TActionForm F;
  TToolButton* A = F.Button(nullptr, tbsCheck);
  TToolButton* B = F.Button(nullptr, tbsCheck);
  TToolButton* Gap = F.Button(nullptr, tbsSeparator);
  TToolButton* C = F.Button(nullptr, tbsCheck);
  // The separator splits the bar into two runs, A with B, and C. A goes down, C goes down without
  // touching A, then B releases A in its own run and leaves C.
  A->Click();
  C->Click();
  B->Click();
  EXPECT_FALSE(A->Down());
  EXPECT_TRUE(B->Down());
  EXPECT_TRUE(C->Down());
  EXPECT_EQ(Gap->Width(), 8);
  B->Click(); // without AllowAllUp a grouped button stays down
  EXPECT_TRUE(B->Down());
  B->SetAllowAllUp(true);
  B->Click();
  EXPECT_FALSE(B->Down());
}

// A gap in the bar shows nothing and has no widget; a divider draws its line. A style of another kind gives the button
// the widget of that kind where it stands.
TEST(ToolButtons, AGapHasNoWidgetUntilItBecomesAButton)
{
  TActionForm F;
  TToolButton* Gap = F.Button(nullptr, tbsSeparator);
  TToolButton* Line = F.Button(nullptr, tbsDivider);
  TToolButton* After = F.Button(nullptr, tbsButton);
  F.Form->Show();
  EXPECT_EQ(Gap->Widget(), nullptr);
  const auto* Frame = qobject_cast<QFrame*>(Line->Widget());
  ASSERT_NE(Frame, nullptr);
  EXPECT_EQ(Frame->frameShape(), QFrame::VLine);
  ASSERT_NE(After->Widget(), nullptr);
  // The 16 pixels are the separator's 8 and the divider's 8, so a gap takes its room in the bar
  // though it has no widget.
  EXPECT_EQ(After->Widget()->x(), Gap->Left() + 16);

  Gap->SetStyle(tbsButton);
  const auto* Made = qobject_cast<QToolButton*>(Gap->Widget());
  ASSERT_NE(Made, nullptr);
  EXPECT_EQ(Made->parentWidget(), F.Bar->Widget());
  EXPECT_EQ(Made->x(), Gap->Left());
  Line->SetStyle(tbsSeparator);
  EXPECT_EQ(Line->Widget(), nullptr);
}

TEST(MaskEdit, KeepsWhatFitsTheMaskWithoutItsLiterals)
{
  struct TCase
  {
    // Three fields split by semicolons: the mask, whether Text keeps the literals (0 drops them, 1
    // keeps them), and the character shown for an empty place.
    const char* Mask;
    const char* Given;
    const char* Text;
    const char* EditText;
  };
  // Characters that fit no place are dropped and the rest moves up, so a1b2 gives 12 for a mask of
  // digits, and surplus ones are cut, so 1234567 gives 12345.
  const TCase Cases[] = {
      {"99999;0; ", "12", "12", "12   "},          {"99999;0; ", "1234567", "12345", "12345"},
      {"99999;0; ", "a1b2", "12", "12   "},        {"999\\ %;0; ", "80", "80", "80  %"},
      {"999\\ %;0; ", "100000", "100", "100 %"},   {"999\\ %;0; ", "abc", "", "    %"},
      {"00/00;1;_", "1231", "12/31", "12/31"},     {"LL-99;0;_", "ab12", "ab12", "ab-12"},
      {"", "free text", "free text", "free text"},
  };
  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  for (const TCase& C : Cases) {
    // The edit gets neither a parent nor a widget: the mask works on the stored text. The mask is
    // set first because SetText fits the text to the mask in force.
    auto* Edit = TComponent::Create<TMaskEdit>(*Form);
    Edit->SetEditMask(C.Mask);
    Edit->SetText(C.Given);
    EXPECT_EQ(Edit->Text(), C.Text) << C.Mask << " " << C.Given;
    EXPECT_EQ(Edit->EditText(), C.EditText) << C.Mask << " " << C.Given;
  }
}

TEST(Edits, ChangesFireOnChangeButTheComboBoxTextSetByCodeDoesNot)
{
  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  auto* Edit = TComponent::Create<TEdit>(*Form);
  Edit->SetParent(Form.get());
  auto* Combo = TComponent::Create<TComboBox>(*Form);
  Combo->SetParent(Form.get());
  std::vector<std::string> Changes;
  Edit->OnChange = [&](TObject*) { Changes.push_back("edit " + Edit->Text()); };
  Combo->OnChange = [&](TObject*) { Changes.push_back("combo " + Combo->Text()); };
  Form->Show();
  Edit->SetText("code");
  Edit->SetText("code");
  auto* Line = qobject_cast<QLineEdit*>(Edit->Widget());
  Line->setText("typed");
  // QLineEdit emits textEdited for the user's typing but not for setText, so the test emits it
  // itself after putting the text in.
  emit Line->textEdited("typed");
  Combo->SetText("10%");
  EXPECT_EQ(Changes, (std::vector<std::string>{"edit code", "edit typed"}));
}

TEST(Keys, AFocusedControlSeesKeyDownThenKeyPressBeforeTheFormsButtons)
{
  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  auto* Edit = TComponent::Create<TEdit>(*Form);
  Edit->SetParent(Form.get());
  auto* Group = TComponent::Create<TRadioGroup>(*Form);
  Group->SetParent(Form.get());
  Group->Items().Add("One");
  Group->ItemsChanged();
  auto* Ok = TComponent::Create<TButton>(*Form);
  Ok->SetParent(Form.get());
  Ok->SetDefault(true);
  Ok->SetModalResult(mrOk);
  std::vector<std::string> Seen;
  Edit->OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState) {
    Seen.push_back("down " + std::to_string(Key));
    if (Key == VK_NEXT)
      Key = 0;
  };
  Edit->OnKeyPress = [&](TObject*, char16_t& Key) {
    Seen.push_back("press " + std::to_string(Key));
    // Zero takes the character before it reaches the text, so the edit stays empty although A was
    // pressed. The key is logged as 65 and its character as 97.
    Key = 0;
  };
  // KeyPreview is not set, so the form gets no look at the edit's keys and this handler adds
  // nothing to the log.
  Form->OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState) { Seen.push_back("form " + std::to_string(Key)); };
  const auto Send = [&](QWidget* W, Qt::Key Key, const QString& Text) {
    QKeyEvent Event(QEvent::KeyPress, Key, Qt::NoModifier, Text);
    QCoreApplication::sendEvent(W, &Event);
  };
  TModalScript Script;
  // The script's step runs inside ShowModal below, so it has to be in place before that call,
  // which does not return until the form gets a modal result.
  Script.Run([&](TForm&) {
    Edit->SetFocus();
    Send(Edit->Widget(), Qt::Key_PageDown, {});
    Send(Edit->Widget(), Qt::Key_A, "a");
    EXPECT_EQ(Edit->Text(), "");
    // Enter on the radio button inside the group reaches the default button.
    Group->Widget()->findChild<QRadioButton*>()->setFocus();
    Send(Group->Widget()->findChild<QRadioButton*>(), Qt::Key_Return, "\r");
  });
  EXPECT_EQ(Form->ShowModal(), mrOk);
  EXPECT_EQ(Seen, (std::vector<std::string>{"down 34", "down 65", "press 97"}));
}

TEST(Looks, CursorBorderIconsPanelColourAndBevel)
{
  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  Form->SetBorderIcons({biSystemMenu});
  auto* Panel = TComponent::Create<TPanel>(*Form);
  Panel->SetParent(Form.get());
  Panel->SetColor(clWhite);
  Panel->SetCursor(-11); // crHourGlass
  auto* Bevel = TComponent::Create<TBevel>(*Form);
  Bevel->SetParent(Form.get());
  Bevel->SetStyle(bsRaised);
  Form->Show();
  EXPECT_EQ(Panel->Widget()->cursor().shape(), Qt::WaitCursor);
  EXPECT_EQ(Panel->Widget()->palette().color(QPalette::Window), QColor(Qt::white));
  const Qt::WindowFlags Flags = Form->Widget()->windowFlags();
  EXPECT_TRUE(Flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(Flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(Flags.testFlag(Qt::WindowMinimizeButtonHint));
  // Cursor 0 is the default: the widget has to drop its own cursor, so that it follows its
  // parent's again, rather than be given an arrow.
  Panel->SetCursor(0);
  EXPECT_FALSE(Panel->Widget()->testAttribute(Qt::WA_SetCursor));
}

} // namespace
