/*
 * Builds right-to-left message dialogs and checks their buttons, layout, captions and results. The
 * first tests call CreateHebMessageDialog directly and inspect the form, mostly without showing
 * it. The last two go through message items instead: InstallHebDialogs registers the builder, and
 * the group's Hebrew flag then decides whether an item gets the right-to-left form or the standard
 * one. Tests that show a dialog queue their key presses in a TModalScript first, because ShowModal
 * does not return until a button has ended it. The builder, the application's title and its help
 * handler are shared by the whole program, so the tests that set them also reset them.
 */
#include "HebDialogs.h"

#include "MessageGroup.h"

#include "controls/ModalSeam.h"
#include "controls/StdCtrls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using HebDialogs::CreateHebMessageDialog;

namespace {

// Gives nullptr both for a missing name and for a component of another class, since dynamic_cast
// passes a null pointer through.
template <class T> T* Find(TForm& Form, const char* Name) { return dynamic_cast<T*>(Form.FindComponent(Name)); }

// Keeps the order of the form's component list, so the tests can compare by index and read that
// order as the table order.
std::vector<TButton*> ButtonsOf(TForm& Form)
{
  std::vector<TButton*> Buttons;
  for (int32_t I = 0; I < Form.ComponentCount(); ++I)
    if (auto* B = dynamic_cast<TButton*>(Form.Components(I)))
      Buttons.push_back(B);
  return Buttons;
}

TEST(HebDialogs, EveryButtonHasItsNameCaptionAndResultInTableOrder)
{
  TMsgDlgButtons All;
  // The set takes in every slot, the close button included, while the expected table has only
  // eleven rows. The size check below therefore proves that the close button is dropped.
  for (int Slot = 0; Slot < MsgDlgBtnCount; ++Slot)
    All.Include(static_cast<TMsgDlgBtn>(Slot));
  auto Form = CreateHebMessageDialog("הודעה", mtInformation, All);
  // Help carries mrNone, so pressing it does not end a modal dialog. All, NoToAll and YesToAll
  // answer 8, 9 and 10 here, which differ from the standard dialog's results.
  const struct
  {
    const char* Name;
    std::string Caption;
    TModalResult Result;
  } Expected[] = {{"Yes", "כן", mrYes},          {"No", "לא", mrNo},         {"OK", "אישור", mrOk},
                  {"Cancel", "ביטול", mrCancel}, {"Abort", "הפסק", mrAbort}, {"Retry", "שנית", mrRetry},
                  {"Ignore", "התעלם", mrIgnore}, {"All", "הכל", 8},          {"NoToAll", "לא להכל", 9},
                  {"YesToAll", "כן להכל", 10},   {"Help", "עזרה", mrNone}};
  const std::vector<TButton*> Buttons = ButtonsOf(*Form);
  // Stops the test on a mismatch, because the loop indexes Expected by the number of buttons
  // found.
  ASSERT_EQ(Buttons.size(), std::size(Expected)) << "the close button is not offered";
  for (size_t I = 0; I < Buttons.size(); ++I) {
    EXPECT_EQ(Buttons[I]->Name(), Expected[I].Name);
    EXPECT_EQ(Buttons[I]->Caption(), Expected[I].Caption);
    EXPECT_EQ(Buttons[I]->ModalResult(), Expected[I].Result);
    EXPECT_EQ(Buttons[I]->Width(), Buttons[0]->Width()) << "one width for all";
    if (I > 0) {
      EXPECT_GT(Buttons[I]->Left(), Buttons[I - 1]->Left()) << "left to right in table order";
    }
  }
  EXPECT_EQ(Form->Caption(), "מידע");
  EXPECT_EQ(Form->Owner(), Application);
  EXPECT_EQ(Form->Position(), poScreenCenter);
}

TEST(HebDialogs, DefaultAndCancelButtons)
{
  // An empty name means that no button has the role. OK wins the default over Yes, as {Yes, No,
  // OK} shows, and Retry takes it when neither is offered. No serves as the cancel button where
  // Cancel is absent, and a lone Ignore gets neither role.
  const struct
  {
    TMsgDlgButtons Buttons;
    const char* Default;
    const char* Cancel;
  } Cases[] = {{{mbYes, mbNo}, "Yes", "No"},
               {{mbOK, mbCancel}, "OK", "Cancel"},
               {{mbAbort, mbRetry, mbIgnore}, "Retry", ""},
               {{mbYes, mbNo, mbOK}, "OK", "No"},
               {{mbIgnore}, "", ""}};
  for (const auto& C : Cases) {
    auto Form = CreateHebMessageDialog("?", mtConfirmation, C.Buttons);
    EXPECT_EQ(Form->Caption(), "אישור");
    TButton* Default = Form->DefaultButton();
    TButton* Cancel = Form->CancelButton();
    EXPECT_EQ(Default != nullptr ? Default->Name() : "", C.Default);
    EXPECT_EQ(Cancel != nullptr ? Cancel->Name() : "", C.Cancel);
    // The focus follows the default button. For the lone Ignore both sides are nullptr, so that
    // dialog starts with no active control.
    EXPECT_EQ(Form->ActiveControl(), Default);
  }
}

TEST(HebDialogs, TheTextReadsRightToLeftLeftOfTheIcon)
{
  auto Form = CreateHebMessageDialog("שגיאה בקובץ", mtError, {mbOK});
  EXPECT_EQ(Form->BiDiMode(), bdRightToLeft);
  EXPECT_EQ(Form->BorderStyle(), bsDialog);
  EXPECT_EQ(Form->Caption(), "שגיאה");
  auto* Image = Find<TImage>(*Form, "Image");
  auto* Message = Find<TLabel>(*Form, "Message");
  ASSERT_NE(Image, nullptr);
  ASSERT_NE(Message, nullptr);
  EXPECT_EQ(Image->StandardIcon(), siError);
  EXPECT_EQ(Image->Width(), 32);
  EXPECT_EQ(Image->Height(), 32);
  EXPECT_EQ(Image->Top(), Message->Top());
  // The left side is the gap to the right of the icon. With a client width of 300 and an icon at
  // 258, it is 300 - 258 - 32 = 10, so the text would have to start at 10.
  EXPECT_EQ(Form->ClientWidth() - Image->Left() - Image->Width(), Message->Left())
      << "the icon keeps the margin at the right edge that the text keeps at the left";
  EXPECT_LT(Message->Left() + Message->Width(), Image->Left());
  EXPECT_EQ(Message->BiDiMode(), bdRightToLeft);
  EXPECT_TRUE(Message->WordWrap());
  EXPECT_EQ(Message->Caption(), "שגיאה בקובץ");
  TButton* Ok = ButtonsOf(*Form).at(0);
  EXPECT_GE(Ok->Top(), Image->Top() + Image->Height()) << "the buttons stand below the content";
  EXPECT_LE(Ok->Top() + Ok->Height(), Form->ClientHeight());
}

TEST(HebDialogs, ALongMessageWrapsAndTheDialogGrowsInHeight)
{
  // Has the same type and button as the long dialog, so a difference in height can come only from
  // the text.
  auto Short = CreateHebMessageDialog("קצר", mtWarning, {mbOK});
  std::string Long;
  // The spaces between the repeated words give the label places to wrap. Sixty repeats make a text
  // far too long for one line of half the screen's width.
  for (int I = 0; I < 60; ++I)
    Long += "מילה ארוכה ";
  auto Wide = CreateHebMessageDialog(Long, mtWarning, {mbOK});
  auto* Message = Find<TLabel>(*Wide, "Message");
  ASSERT_NE(Message, nullptr);
  EXPECT_LE(Message->Width(), Screen->Width() / 2);
  EXPECT_LT(Wide->ClientWidth(), Screen->Width());
  EXPECT_GT(Wide->ClientHeight(), Short->ClientHeight());
  EXPECT_GT(Message->Height(), Find<TLabel>(*Short, "Message")->Height());
}

TEST(HebDialogs, TheCustomTypeHasNoIconAndTheApplicationsTitle)
{
  Application->SetTitle("Converter");
  auto Form = CreateHebMessageDialog("שלום", mtCustom, {mbOK});
  // The title goes back before the first check, so a failed assertion cannot leave it set for
  // later tests. The caption still reads "Converter" below, which shows that it was taken when the
  // dialog was created.
  Application->SetTitle("");
  EXPECT_EQ(Form->Caption(), "Converter");
  EXPECT_EQ(Form->FindComponent("Image"), nullptr);
  auto* Message = Find<TLabel>(*Form, "Message");
  ASSERT_NE(Message, nullptr);
  EXPECT_LT(Message->Left() + Message->Width(), Form->ClientWidth());
  EXPECT_GT(Message->Left(), Form->ClientWidth() / 2) << "a short text stands at the right edge";
}

TEST(HebDialogs, TheHelpButtonOpensHelpAtTheFormsContext)
{
  std::vector<int32_t> Opened;
  Application->OnHelp = [&](int32_t Context) { Opened.push_back(Context); };
  auto Form = CreateHebMessageDialog("עזרה?", mtInformation, {mbOK, mbHelp});
  // Set after the dialog was built, so the help button has to read the context when it is pressed,
  // not at creation.
  Form->SetHelpContext(42);
  TModalScript Script;
  // Help must come first: it leaves the dialog open, and the press on OK then ends ShowModal with
  // mrOk.
  Script.PressButton("עזרה").PressButton("אישור");
  EXPECT_EQ(Form->ShowModal(), mrOk) << "help leaves the dialog open";
  // The handler holds a reference to the local Opened, so it must be gone before this test
  // returns.
  Application->OnHelp = nullptr;
  EXPECT_EQ(Opened, (std::vector<int32_t>{42}));
}

TEST(HebDialogs, DialogItemsOfHebrewGroupsShowRightToLeftDialogs)
{
  HebDialogs::InstallHebDialogs();
  // Owns the group and the item, so the plain pointers to them stay valid as long as Module lives.
  TObjectPtr<TComponent> Module = TComponent::Create<TComponent>();
  auto* Group = TComponent::Create<TMessageGroup>(*Module);
  Group->SetName("mgpHebrew");
  auto* Item = TComponent::Create<TMessageDialogItem>(*Module);
  Item->SetMessageGroup(Group);
  Item->SetAsString("למחוק את הקובץ?");
  Item->SetDialogType(mtConfirmation);
  Item->SetDialogButtons({mbYes, mbNo});
  Item->SetDefaultBtn(dbNo);

  TModalScript Script;
  // Runs while the first dialog is open and only looks at it. The PressResult step queued next is
  // what closes it.
  Script.Run([](TForm& Form) {
    EXPECT_TRUE(Is<HebDialogs::TMessageForm>(&Form));
    EXPECT_EQ(Form.BiDiMode(), bdRightToLeft);
    EXPECT_EQ(Form.ActiveControl(), Form.FindComponent("No")) << "the item's default button gets the focus";
    EXPECT_EQ(Form.Position(), poScreenCenter);
  });
  Script.PressResult(mrNo);
  Group->SetHebrew(true);
  EXPECT_EQ(Item->ShowDialog(Item->AsString()), mrNo);
  // The standard dialog's button has an English caption with an accelerator mark, so this step
  // would not fit the right-to-left form.
  Script.PressButton("&Yes");
  Group->SetHebrew(false);
  EXPECT_EQ(Item->ShowDialog(Item->AsString()), mrYes);
  // Both dialogs are closed by now, so the captions and buttons are checked from the script's own
  // record, in the order shown.
  ASSERT_EQ(Script.Shown().size(), 2u);
  EXPECT_EQ(Script.Shown()[0].Caption, "אישור");
  EXPECT_EQ(Script.Shown()[0].Buttons, (std::vector<std::string>{"כן", "לא"}));
  EXPECT_EQ(Script.Shown()[1].Caption, "Confirm") << "other groups keep the standard dialog";
  // Unregisters the builder, so that later tests start without it.
  SetHebrewDialogBuilder(nullptr);
}

// Regression: an item whose default was All, No to all or Yes to all looked for the standard dialog's results 12, 13
// and 14, which no right-to-left button answers, and left the focus on Yes.
TEST(HebDialogs, EveryDefaultOfADialogItemFocusesItsOwnButton)
{
  HebDialogs::InstallHebDialogs();
  TObjectPtr<TComponent> Module = TComponent::Create<TComponent>();
  auto* Group = TComponent::Create<TMessageGroup>(*Module);
  Group->SetHebrew(true);
  auto* Item = TComponent::Create<TMessageDialogItem>(*Module);
  Item->SetMessageGroup(Group);
  TMsgDlgButtons Every;
  // Stops before mbClose, which the right-to-left dialog does not offer.
  for (int Slot = 0; Slot < mbClose; ++Slot)
    Every.Include(static_cast<TMsgDlgBtn>(Slot));
  // The first twelve rows offer every button, so a default that is not found would leave the focus
  // on another one. The last three repeat the "to all" defaults with small sets, where Yes or No
  // would be the likely wrong choice.
  const struct
  {
    TDefaultBtn Default;
    TMsgDlgButtons Buttons;
    const char* Focused;
  } Cases[] = {
      {dbDefault, Every, "OK"},
      {dbYes, Every, "Yes"},
      {dbNo, Every, "No"},
      {dbOK, Every, "OK"},
      {dbCancel, Every, "Cancel"},
      {dbAbort, Every, "Abort"},
      {dbRetry, Every, "Retry"},
      {dbIgnore, Every, "Ignore"},
      {dbAll, Every, "All"},
      {dbNoToAll, Every, "NoToAll"},
      {dbYesToAll, Every, "YesToAll"},
      {dbHelp, Every, "Help"},
      {dbYesToAll, {mbYes, mbNo, mbYesToAll}, "YesToAll"},
      {dbAll, {mbYes, mbAll}, "All"},
      {dbNoToAll, {mbNo, mbNoToAll}, "NoToAll"},
  };
  // The same table must hold for both builders, although their results for All, NoToAll and
  // YesToAll differ. The focus must therefore be found in a way that suits the form actually
  // built.
  for (const bool Hebrew : {true, false}) {
    Group->SetHebrew(Hebrew);
    for (const auto& C : Cases) {
      Item->SetDialogButtons(C.Buttons);
      Item->SetDefaultBtn(C.Default);
      // Creates the form without showing it, so no script is needed and the active control can be
      // read at once.
      TObjectPtr<TMessageForm> Form = Item->CreateDialogForm("?");
      EXPECT_EQ(Is<HebDialogs::TMessageForm>(Form.get()), Hebrew);
      ASSERT_NE(Form->ActiveControl(), nullptr) << C.Focused;
      EXPECT_EQ(Form->ActiveControl()->Name(), C.Focused) << (Hebrew ? "right to left" : "standard");
    }
  }
  SetHebrewDialogBuilder(nullptr);
}

} // namespace
