/*
 * Checks the message boxes that text and dialog items put up, without a person answering them.
 * Each test queues key presses, button presses or callbacks in a modal script and then makes the
 * call that opens a box, because that call returns only once the box is closed. The script feeds
 * one box after another in queue order and records caption, text and buttons for later checks. The
 * items come from a string module that the fixture creates anew for each test and publishes
 * through a global pointer.
 */
#include "dmStrings.h"
#include "utExceptions.h"
#include "utMessageDialogs.h"

#include "controls/ModalSeam.h"
#include "data/MemData.h"

#include <gtest/gtest.h>

#include <string>

namespace {
class MessageDialogsTest : public ::testing::Test
{
protected:
  // The application title has to be set because it becomes the caption of the box that reports a
  // format error.
  void SetUp() override
  {
    InstallApplicationHooks();
    Application->SetTitle("Viewer");
    Module = TComponent::Create<TdtmStrings>();
    // Module keeps the ownership and the global only borrows the pointer, so it has to be set
    // again for each new module.
    dtmStrings = Module.get();
  }
  void TearDown() override { Application->SetTitle(""); }
  TObjectPtr<TdtmStrings> Module;
};
} // namespace

// The text takes two arguments and gets one. Execute therefore reports the format error in a first
// box, which takes the OK, and then still asks the question with its placeholders unfilled, which
// takes the No and gives the result.
TEST_F(MessageDialogsTest, ExecuteShowsAFormatErrorThenTheRawText)
{
  TModalScript Script;
  Script.PressButton("OK").PressButton("No");
  EXPECT_EQ(dtmStrings->cnfViewerVersionDiff->Execute({"1.0"}), mrNo);
  // A fatal check, since the lines below index both entries.
  ASSERT_EQ(Script.Shown().size(), 2u);
  EXPECT_EQ(Script.Shown()[0].Caption, "Viewer");
  // rfind with start position 0 can match only at index 0, so this is a prefix test that leaves
  // the rest of the message open.
  EXPECT_EQ(Script.Shown()[0].Text.rfind("No argument for format", 0), 0u) << Script.Shown()[0].Text;
  EXPECT_EQ(Script.Shown()[1].Caption, "Confirm");
  EXPECT_EQ(Script.Shown()[1].Text, dtmStrings->cnfViewerVersionDiff->RawText());
  EXPECT_EQ(Script.Shown()[1].Buttons, (std::vector<std::string>{"&Yes", "&No"}));
}

TEST_F(MessageDialogsTest, ExecuteFormatsTheRawText)
{
  TModalScript Script;
  Script.PressButton("OK");
  EXPECT_EQ(dtmStrings->cnfFileOverwrite->Execute({"/tmp/a.pdf"}), mrOk);
  ASSERT_EQ(Script.Shown().size(), 1u);
  EXPECT_EQ(Script.Shown()[0].Text,
            "The following file already exists:\r\n/tmp/a.pdf\r\nDo you want to replace it?\r\n");
  // Form is set only while the box is open, so a pointer to it must not be kept after Execute
  // returns.
  EXPECT_EQ(dtmStrings->cnfFileOverwrite->Form(), nullptr);
}

TEST_F(MessageDialogsTest, AbortingOperations)
{
  TMessageDialogItem* Item = dtmStrings->cnfViewerVersionDiff;
  TModalScript Script;
  // The answers are taken in call order, so adding or moving a call below shifts the answer that
  // each later call receives.
  Script.PressButton("No").PressButton("Yes").PressButton("Yes").PressButton("No").PressButton("Yes");
  // The result passed in is the one that aborts: the first answer No matches mrNo and raises,
  // while the Yes for the next call passes.
  EXPECT_THROW(Item->CheckAbort(mrNo, {"a", "b"}), EAbort);
  EXPECT_NO_THROW(Item->CheckAbort(mrNo, {"a", "b"}));
  EXPECT_THROW(Item->CheckAbort({"a", "b"}), EAbort);
  EXPECT_NO_THROW(Item->CheckAbort(false, {"a", "b"}));
  EXPECT_THROW(Item->CheckAbort(true, mrYes, {"a", "b"}), EAbort);
  EXPECT_THROW(Item->RunAbort(nullptr, mrYes, true, {"a", "b"}), EAbort);
  // No answer is left for the last call, which has to end in the conversion error instead of
  // waiting on a box.
  EXPECT_EQ(Script.Remaining(), 0u);
  // RunAbort lets a format error escape.
  EXPECT_THROW(Item->RunAbort(nullptr, mrYes, true, {"a"}), EConvertError);
}

// Properties set on the item must show up on the form it builds. The callback looks at the open
// form and does not close it, so the queued Enter key has to follow and press the focused button.
TEST_F(MessageDialogsTest, DialogPropertiesShapeTheForm)
{
  TMessageDialogItem* Item = dtmStrings->msgPasswordMismatch;
  Item->SetDialogCaption("Passwords");
  Item->SetDialogButtons({mbOK, mbCancel});
  Item->SetDefaultBtn(dbCancel);
  Item->SetHelpCtx(42);
  // Only the visible text changes. The button is still named Cancel and still returns mrCancel, as
  // the checks below rely on.
  Item->ButtonCaptionsEx().SetCancelButtonCaption("Stop");
  TModalScript Script;
  Script.Run([&](TForm& F) {
    EXPECT_EQ(Item->Form(), &F);
    EXPECT_EQ(F.Caption(), "Passwords");
    EXPECT_EQ(F.HelpContext(), 42);
    // A fatal check inside a lambda leaves just the lambda, so the test itself would go on after a
    // failure here.
    ASSERT_NE(F.ActiveControl(), nullptr);
    EXPECT_EQ(F.ActiveControl()->Name(), "Cancel");
  });
  Script.PressKey(VK_RETURN); // the focused button
  EXPECT_EQ(Item->ShowMessage(), mrCancel);
  EXPECT_EQ(Script.Shown()[0].Buttons, (std::vector<std::string>{"OK", "Stop"}));
}

// The box opens 10 below the given point and centred on it: for y 100 the top is 110, and for x
// 200 a width of 300 gives left 50, while a width of 500 would give -50 and is held at 0. Near the
// bottom its lower edge lies 10 above the point instead, and at the right edge it is pushed back
// until it ends at the screen border.
TEST_F(MessageDialogsTest, DialogAtACornerFlipsAboveNearTheBottom)
{
  TMessageDialogItem* Item = dtmStrings->msgMAPI_E_FAILURE;
  TModalScript Script;
  Script.Run([](TForm& F) {
    EXPECT_EQ(F.Top(), 110);
    EXPECT_EQ(F.Left(), std::max(200 - F.Width() / 2, 0));
    // Setting the result closes the box, so no button press is queued for it.
    F.SetModalResult(mrOk);
  });
  Script.Run([](TForm& F) {
    EXPECT_EQ(F.Top(), Screen->Height() - 5 - F.Height() - 10);
    EXPECT_EQ(F.Left(), Screen->Width() - F.Width());
    F.SetModalResult(mrOk);
  });
  Item->Execute({}, TPoint{200, 100}, 10);
  Item->Execute({}, TPoint{Screen->Width() - 1, Screen->Height() - 5}, 10);
}

TEST_F(MessageDialogsTest, RadioGroupChoiceComesBack)
{
  // The module owns the item, so the test does not free it.
  auto* Item = new TRadioGroupDialog(Module.get());
  Item->SetAsString("Pick one");
  TStringList Items;
  Items.Add("First");
  Items.Add("Second");
  Items.Add("Third");
  Item->SetItems(&Items);
  Item->SetItemIndex(0);
  Item->SetRadioGroupCaption("Choices");
  Item->SetDialogButtons({mbOK, mbCancel});
  TModalScript Script;
  Script.Run([](TForm& F) {
    auto* RG = dynamic_cast<TRadioGroup*>(F.FindComponent("RadioGroup"));
    ASSERT_NE(RG, nullptr);
    EXPECT_EQ(RG->ItemIndex(), 0);
    // The group is as wide as its widest text, caption included, plus 50. A widest text of 80
    // gives 130.
    EXPECT_EQ(RG->Width(),
              std::max({F.TextWidth("Choices"), F.TextWidth("First"), F.TextWidth("Second"), F.TextWidth("Third")}) +
                  50);
    // Buttons spread evenly: equal gaps before, between and after.
    auto* Ok = dynamic_cast<TButton*>(F.FindComponent("OK"));
    auto* Cancel = dynamic_cast<TButton*>(F.FindComponent("Cancel"));
    // Two buttons leave three gaps. With a form 300 wide and buttons of 75 each gap is 150 / 3 =
    // 50, which puts the buttons at 50 and 175.
    const int32_t Gap = (F.Width() - Ok->Width() - Cancel->Width()) / 3;
    EXPECT_EQ(Ok->Left(), Gap);
    EXPECT_EQ(Cancel->Left(), Ok->Left() + Ok->Width() + Gap);
    // Changed while the form is open. The item has to pick up index 2 before the form goes away,
    // as the test reads it afterwards.
    RG->SetItemIndex(2);
  });
  Script.PressButton("OK");
  EXPECT_EQ(Item->Run(), mrOk);
  EXPECT_EQ(Item->ItemIndex(), 2);
}

TEST_F(MessageDialogsTest, CheckBoxStateComesBackWithoutOwnerOnly)
{
  auto* Item = new TMsgCheckBoxDialog(Module.get());
  Item->SetAsString("Really?");
  Item->SetCheckText("Do not ask again");
  TModalScript Script;
  Script.Run([](TForm& F) {
    auto* CB = dynamic_cast<TCheckBox*>(F.FindComponent("CheckBox"));
    ASSERT_NE(CB, nullptr);
    EXPECT_EQ(CB->Left(), 12);
    // Starting at 12 and 22 narrower than the form, the check box ends 10 before the right edge.
    EXPECT_EQ(CB->Width(), F.Width() - 22);
    CB->SetChecked(true);
  });
  Script.PressButton("OK");
  EXPECT_EQ(Item->Execute({}), mrOk);
  EXPECT_TRUE(Item->Checked());

  // Shown with an owner form, the same item builds no check box, so Checked keeps the true left by
  // the first run.
  TObjectPtr<TForm> Owner = CreateForm<TForm>(nullptr);
  Script.Run([](TForm& F) { EXPECT_EQ(F.FindComponent("CheckBox"), nullptr); });
  Script.PressButton("OK");
  EXPECT_EQ(Item->Execute(Owner.get(), {}), mrOk);
  EXPECT_TRUE(Item->Checked());
}

// An empty caption stays empty here and is not replaced by a default.
TEST_F(MessageDialogsTest, TextItemShowMsgUsesTheGivenCaption)
{
  TModalScript Script;
  Script.Run([](TForm& F) {
    EXPECT_EQ(F.Caption(), "");
    EXPECT_EQ(F.FormStyle(), fsStayOnTop);
    EXPECT_EQ(F.ClassName(), "TForm");
  });
  Script.PressButton("Yes");
  EXPECT_EQ(dtmStrings->txtWrongPassword->ShowMsg("", {mbYes, mbNo}, mtError), mrYes);

  // The switch sits on the group, not on the text item, and must be set before the second call,
  // whose box is then a TMessageForm.
  dtmStrings->mgpText->SetCutAndPaste(true);
  Script.Run([](TForm& F) {
    EXPECT_EQ(F.Caption(), "Title");
    EXPECT_EQ(F.ClassName(), "TMessageForm");
  });
  Script.PressButton("OK");
  EXPECT_EQ(dtmStrings->txtWrongPassword->ShowMsg("Title", {mbOK}, mtInformation), mrOk);
  EXPECT_EQ(Script.Shown()[1].Text, "Wrong Password\r\n");
}

TEST_F(MessageDialogsTest, ShowingThenAborting)
{
  TModalScript Script;
  // Six answers serve seven calls, because Run(false) opens no box and returns 0. The last OK
  // therefore belongs to RunAbort, whose box is entry 5.
  Script.PressButton("OK").PressButton("OK").PressButton("Yes").PressButton("No").PressButton("Yes").PressButton("OK");
  EXPECT_THROW(dtmStrings->msgPasswordMismatch->ShowErrorAbort(), EAbort);
  dtmStrings->expZipFailed->ShowWarning();
  TMessageDialogItem* Item = dtmStrings->cnfViewerVersionDiff;
  EXPECT_THROW(Item->ExecuteAbort(nullptr, {"1", "2"}), EAbort);
  // The result passed here is the one that lets the caller continue, the reverse of
  // CheckAbort(mrNo), where the result passed is the one that aborts.
  EXPECT_THROW(Item->ConfirmationAbort(nullptr, {"1", "2"}, mrYes), EAbort) << "No differs from Yes";
  EXPECT_NO_THROW(Item->ConfirmationAbort(nullptr, {"1", "2"}, mrYes));
  EXPECT_EQ(Item->Run(false), 0);
  EXPECT_THROW(dtmStrings->cnfFileOverwrite->RunAbort(nullptr), EAbort);
  EXPECT_EQ(Script.Remaining(), 0u);
  ASSERT_EQ(Script.Shown().size(), 6u);
  EXPECT_EQ(Script.Shown()[0].Caption, "Error");
  EXPECT_EQ(Script.Shown()[0].Text, "The two passwords entries are not identical.\r\n");
  EXPECT_EQ(Script.Shown()[1].Caption, "Warning");
  EXPECT_EQ(Script.Shown()[1].Text, "Zip process failed.\r\n");
  EXPECT_EQ(Script.Shown()[5].Text, dtmStrings->cnfFileOverwrite->RawText()) << "run without formatting";
}

TEST_F(MessageDialogsTest, TextCasesAndCopyIntoAField)
{
  TMessageTextItem* Item = dtmStrings->txtWrongPassword;
  EXPECT_EQ(Item->AsLowerCase(), "wrong password");
  EXPECT_EQ(Item->AsUpperCase(), "WRONG PASSWORD");
  TObjectPtr<TdxMemData> Table = TComponent::Create<TdxMemData>();
  Table->FieldDefs().Add("Note", ftWideString, 40);
  Table->Open();
  // The table has to be open with a record being added before CopyTo can write into its field.
  Table->Append();
  auto* Field = dynamic_cast<TWideStringField*>(Table->FieldByName("Note"));
  ASSERT_NE(Field, nullptr);
  Item->CopyTo(*Field);
  EXPECT_EQ(Field->AsString(), "Wrong Password");
  // The text is lowered when it is stored, so a plain AsString already returns the lower case
  // form.
  Item->SetAsLowerCase("Falsches Passwort");
  EXPECT_EQ(Item->AsString(), "falsches passwort");
}

TEST_F(MessageDialogsTest, SimpleBoxesAndTheTopLevelErrorBox)
{
  TModalScript Script;
  Script.PressButton("OK").PressButton("OK").PressButton("OK");
  ShowMessageBox("Note", "Saved.", mtInformation, nullptr);
  ShowErrorMessage("Broken");
  // The class name of the exception is added below its message, after a space and an empty line.
  ShowExceptionMessage(ENotFound("Gone"));
  ASSERT_EQ(Script.Shown().size(), 3u);
  EXPECT_EQ(Script.Shown()[0].Caption, "Note");
  EXPECT_EQ(Script.Shown()[1].Caption, "Error");
  EXPECT_EQ(Script.Shown()[1].Text, "Broken\r\n");
  EXPECT_EQ(Script.Shown()[2].Text, "Gone \r\n\r\nException Type: ENotFound\r\n");
}

// The box is centred on its owner: a width of 200 gives left 100 + (600 - 200) / 2 = 300. It
// belongs to the owner only while it is open.
TEST_F(MessageDialogsTest, ABoxWithAnOwnerIsItsComponentCentredOnIt)
{
  TObjectPtr<TForm> Owner = CreateForm<TForm>(nullptr);
  Owner->SetBounds(100, 50, 600, 400);
  TModalScript Script;
  Script.Run([&](TForm& F) {
    EXPECT_EQ(F.Owner(), Owner.get());
    EXPECT_EQ(F.Left(), 100 + (600 - F.Width()) / 2);
    EXPECT_EQ(F.Top(), 50 + (400 - F.Height()) / 2);
    F.SetModalResult(mrOk);
  });
  // An empty caption becomes "Error" in this call, unlike in ShowMsg.
  ShowErrorBox("", "Broken", Owner.get());
  ASSERT_EQ(Script.Shown().size(), 1u);
  EXPECT_EQ(Script.Shown()[0].Caption, "Error");
  EXPECT_EQ(Owner->ComponentCount(), 0) << "the box is freed";
}

TEST_F(MessageDialogsTest, DataModuleHandlerErrorsReachTheApplication)
{
  class TFailing : public TDataModule
  {
  public:
    explicit TFailing(TComponent* AOwner) : TDataModule(AOwner)
    {
      // Assigned in the constructor and run later during Create. The error ends in a box instead
      // of leaving Create, so the script must be ready before the module is made.
      OnCreate = [](TObject*) { throw EConvertError("bad start"); };
    }
  };
  TModalScript Script;
  Script.PressButton("OK");
  TObjectPtr<TFailing> M = TComponent::Create<TFailing>();
  ASSERT_EQ(Script.Shown().size(), 1u);
  EXPECT_EQ(Script.Shown()[0].Text, "bad start\r\n");
}
