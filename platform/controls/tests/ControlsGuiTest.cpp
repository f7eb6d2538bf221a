/*
 * Checks the control layer through its public calls: rounding division, alignment, the link
 * between controls and Qt widgets, message dialogs, application-level exception and modal
 * handling, and the clipboard. Tests that would wait for a user first queue steps on a
 * TModalScript, then open the dialog; the modal loop takes the steps in order and the script
 * records what was shown. The steps must therefore be queued before the modal call. Application,
 * Screen and the clipboard are shared by the tests, so state set there outlives a single test.
 */
#include "controls/Clipbrd.h"
#include "controls/ControlsQt.h"
#include "controls/Dialogs.h"
#include "controls/Forms.h"
#include "controls/ModalSeam.h"
#include "controls/StdCtrls.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

// Halves move away from zero on both sides: 10 * 10 / 8 is 12.5 and gives 13, while -5 * 1 / 2 is
// -2.5 and gives -3. A zero divisor and a quotient beyond 32 bits both give -1. The last case
// needs a product wider than 32 bits, since 0x7FFFFFFF * 2 overflows before the division brings it
// back into range.
TEST(MulDiv, RoundsHalvesAwayFromZero)
{
  struct TCase
  {
    int32_t A, B, C, Expected;
  };
  const TCase Cases[] = {
      {10, 10, 8, 13}, {5, 1, 2, 3}, {-5, 1, 2, -3}, {5, -1, 2, -3},         {7, 1, 4, 2},
      {6, 1, 4, 2},    {2, 3, 4, 2}, {1, 1, 0, -1},  {0x7FFFFFFF, 4, 1, -1}, {0x7FFFFFFF, 2, 2, 0x7FFFFFFF},
  };
  for (const TCase& T : Cases)
    EXPECT_EQ(MulDiv(T.A, T.B, T.C), T.Expected) << T.A << " " << T.B << " " << T.C;
}

// Alignment is worked out from the controls' own numbers, so it must hold before a widget exists.
// The bottom strip takes the full width first, the left strip takes its width from what remains,
// and the client control gets the rest.
TEST(Controls, AlignmentIsKeptWithoutAWindow)
{
  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  Form->SetClientWidth(300);
  Form->SetClientHeight(200);
  auto* Bottom = new TPanel(Form.get());
  Bottom->SetParent(Form.get());
  Bottom->SetAlign(alBottom);
  auto* Left = new TPanel(Form.get());
  // An alLeft control keeps its own width and has only its height set by alignment, so the 50 here
  // decides where the memo starts.
  Left->SetWidth(50);
  Left->SetParent(Form.get());
  Left->SetAlign(alLeft);
  auto* Memo = new TMemo(Form.get());
  Memo->SetParent(Form.get());
  Memo->SetAlign(alClient);

  // The panel's default height of 41 gives 200 - 41 = 159, which is also the height left for the
  // two controls above it.
  EXPECT_EQ(Bottom->Top(), 159);
  EXPECT_EQ(Bottom->Width(), 300);
  EXPECT_EQ(Left->Height(), 159);
  EXPECT_EQ(Memo->Left(), 50);
  EXPECT_EQ(Memo->Width(), 250);
  EXPECT_EQ(Memo->Height(), 159);

  // A resize realigns at once; a hidden strip gives its room back.
  Form->SetClientHeight(100);
  // The strip stays 41 high at the new bottom edge: 100 - 41 = 59.
  EXPECT_EQ(Bottom->Top(), 59);
  Left->SetVisible(false);
  EXPECT_EQ(Memo->Left(), 0);
  EXPECT_EQ(Memo->Width(), 300);

  // Neither the size changes nor the alignment may have created a widget along the way.
  EXPECT_EQ(Form->Widget(), nullptr);
  EXPECT_EQ(Memo->Widget(), nullptr);
  // Bottom already sits inside the form, so accepting it as the form's parent would close a loop
  // in the parent chain.
  EXPECT_THROW(Form->SetParent(Bottom), EInvalidOperation);
}

// DisableAlign calls nest. Size and alignment changes made meanwhile are kept but not acted on
// until the matching number of EnableAlign calls has been made, and then one realignment catches
// up with them all.
TEST(Controls, DisabledAlignmentWaitsForTheLastEnable)
{
  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  Form->SetClientWidth(300);
  Form->SetClientHeight(200);
  auto* Top = new TPanel(Form.get());
  Top->SetHeight(40);
  Top->SetParent(Form.get());
  Top->SetAlign(alTop);
  Form->DisableAlign();
  Form->DisableAlign();
  auto* Memo = new TMemo(Form.get());
  Memo->SetParent(Form.get());
  Memo->SetAlign(alClient);
  Form->SetClientHeight(100);
  // Top was aligned before the calls to DisableAlign and already has the full width; the memo
  // still stands where it was created.
  EXPECT_EQ(Memo->Top(), 0);
  EXPECT_EQ(Top->Width(), 300);

  Form->EnableAlign();
  EXPECT_EQ(Memo->Top(), 0) << "still disabled once";
  Form->EnableAlign();
  // The catch-up uses the height set while disabled: the memo starts below the 40 of Top and gets
  // 100 - 40 = 60.
  EXPECT_EQ(Memo->Top(), 40);
  EXPECT_EQ(Memo->Width(), 300);
  EXPECT_EQ(Memo->Height(), 60);

  // Enabling what was never disabled changes nothing, and alignment goes on at once afterwards.
  Form->EnableAlign();
  // Had the surplus EnableAlign driven the count below zero, this resize might not realign. It
  // does: 140 - 40 = 100.
  Form->SetClientHeight(140);
  EXPECT_EQ(Memo->Height(), 100);
}

// The bounds are set while no widget exists and must reach the widget when the form is shown;
// after that a change goes to the widget at once. The checks run inside the script step because
// the form is visible only during ShowModal.
TEST(Controls, ShownFormCopiesGeometryIntoWidgets)
{
  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  Form->SetClientWidth(200);
  Form->SetClientHeight(100);
  Form->SetPosition(poScreenCenter);
  auto* Button = new TButton(Form.get());
  Button->SetBounds(10, 20, 75, 25);
  Button->SetParent(Form.get());
  TModalScript Script;
  Script.Run([&](TForm& F) {
    // A failed ASSERT leaves just this lambda, not the test, but it still keeps the next lines
    // from using a null widget.
    ASSERT_NE(Button->Widget(), nullptr);
    EXPECT_EQ(Button->Widget()->geometry(), QRect(10, 20, 75, 25));
    EXPECT_EQ(F.Left(), (Screen->Width() - 200) / 2);
    Button->SetLeft(30);
    EXPECT_EQ(Button->Widget()->x(), 30);
    // Ends the modal loop; the value set here is what ShowModal returns.
    F.SetModalResult(mrOk);
  });
  EXPECT_EQ(Form->ShowModal(), mrOk);
  EXPECT_FALSE(Form->Visible());
}

// A widget leads to its control, or to the control of the nearest widget above it that has one; a widget its parent
// deleted no longer leads to the control that held it.
TEST(Controls, WidgetsLeadToTheirControls)
{
  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  auto* Panel = new TPanel(Form.get());
  Panel->SetParent(Form.get());
  auto* Button = new TButton(Form.get());
  Button->SetParent(Panel);
  Form->Show();
  ASSERT_NE(Button->Widget(), nullptr);
  EXPECT_EQ(ControlFromWidget(Button->Widget()), Button);
  // A plain QWidget has no control of its own, so the search climbs to its parent, the button's
  // widget.
  auto* Inner = new QWidget(Button->Widget());
  EXPECT_EQ(ControlFromWidget(Inner), Button);

  // Deletes the widget behind the control's back, along with Inner, its Qt child. The button must
  // notice and report no widget instead of keeping a dangling pointer.
  delete Button->Widget();
  EXPECT_EQ(Button->Widget(), nullptr);
  // The new widget may be given the address just freed. A leftover entry for that address would
  // lead to Button instead of Panel.
  auto* Other = new QWidget(Panel->Widget());
  EXPECT_EQ(ControlFromWidget(Other), Panel);
  delete Button;
  EXPECT_EQ(ControlFromWidget(Other), Panel);
  EXPECT_EQ(ControlFromWidget(nullptr), nullptr);
}

namespace {
// One set of buttons with the names of those that Enter and Esc should reach.
struct TDialogCase
{
  TMsgDlgButtons Buttons;
  const char* Default;
  const char* Cancel; // "" when Esc has no button
};
} // namespace

// Yes, OK or Retry is the default in these sets, and the default button also starts with the
// focus. Cancel answers Esc if present, otherwise No, and a lone OK serves as both.
TEST(MessageDlg, DefaultAndCancelButtons)
{
  const TDialogCase Cases[] = {
      {{mbYes, mbNo}, "Yes", "No"},
      {{mbAbort, mbRetry, mbIgnore}, "Retry", ""},
      {{mbOK}, "OK", "OK"},
      {{mbYes, mbNo, mbCancel}, "Yes", "Cancel"},
      {{mbOK, mbCancel}, "OK", "Cancel"},
  };
  for (const TDialogCase& C : Cases) {
    TObjectPtr<TForm> Form = CreateMessageDialog("Question?", mtConfirmation, C.Buttons);
    const TButton* Default = Form->DefaultButton();
    const TButton* Cancel = Form->CancelButton();
    ASSERT_NE(Default, nullptr);
    EXPECT_EQ(Default->Name(), C.Default);
    EXPECT_EQ(Form->ActiveControl(), Default);
    // A missing button is turned into an empty name, so that one comparison covers the sets with
    // and without a cancel button.
    EXPECT_EQ(Cancel != nullptr ? Cancel->Name() : "", C.Cancel);
  }
}

// Six steps serve five dialogs: box "c" uses two, since Esc leaves it open and the next step has
// to close it.
TEST(MessageDlg, KeysAndButtonsGiveModalResults)
{
  TModalScript Script;
  Script.PressButton("No");                        // by caption without "&"
  Script.PressKey(VK_ESCAPE);                      // the cancel button (No)
  Script.PressKey(VK_ESCAPE).PressResult(mrRetry); // no cancel button: Esc does nothing
  Script.PressKey(VK_RETURN);                      // the default button
  Script.CloseWindow();                            // the title-bar button
  EXPECT_EQ(MessageDlg("a", mtConfirmation, {mbYes, mbNo}, 0), mrNo);
  EXPECT_EQ(MessageDlg("b", mtConfirmation, {mbYes, mbNo}, 0), mrNo);
  EXPECT_EQ(MessageDlg("c", mtError, {mbAbort, mbRetry, mbIgnore}, 0), mrRetry);
  EXPECT_EQ(MessageDlg("d", mtWarning, {mbOK, mbCancel}, 0), mrOk);
  // Closing the window gives mrCancel even though this box has no Cancel button.
  EXPECT_EQ(MessageDlg("e", mtInformation, {mbAbort, mbIgnore}, 0), mrCancel);
  // A step left over would mean that a dialog closed earlier than planned.
  EXPECT_EQ(Script.Remaining(), 0u);

  ASSERT_EQ(Script.Shown().size(), 5u);
  EXPECT_EQ(Script.Shown()[0].Caption, "Confirm");
  // The recorded text ends with a line break after the message itself.
  EXPECT_EQ(Script.Shown()[0].Text, "a\r\n");
  EXPECT_EQ(Script.Shown()[0].Buttons, (std::vector<std::string>{"&Yes", "&No"}));
  EXPECT_EQ(Script.Shown()[2].Caption, "Error");
  EXPECT_EQ(Script.Shown()[3].Caption, "Warning");
  EXPECT_EQ(Script.Shown()[4].Caption, "Information");
}

TEST(MessageDlg, CustomTypeAndShowMessageUseTheTitle)
{
  Application->SetTitle("Viewer");
  TModalScript Script;
  Script.PressButton("OK").PressButton("OK");
  ShowMessage("hello");
  // mtCustom has no caption of its own, unlike the types in the test above, so the application
  // title is used.
  MessageDlg("x", mtCustom, {mbOK}, 7);
  ASSERT_EQ(Script.Shown().size(), 2u);
  EXPECT_EQ(Script.Shown()[0].Caption, "Viewer");
  EXPECT_EQ(Script.Shown()[0].Result, mrOk);
  EXPECT_EQ(Script.Shown()[1].Caption, "Viewer");
  Application->SetTitle("");
}

// While a script is alive, a dialog it cannot answer raises an error, which keeps an unattended
// run from hanging. This holds both for an empty script and for a step naming a button the box
// lacks.
TEST(ModalSeam, ScriptWithoutStepsRaisesInsteadOfWaiting)
{
  TModalScript Script;
  EXPECT_THROW(MessageDlg("x", mtWarning, {mbOK}, 0), EInvalidOperation);
  Script.PressButton("Nope");
  EXPECT_THROW(MessageDlg("x", mtWarning, {mbOK}, 0), EInvalidOperation);
  // The forms must be gone although their modal calls ended by an exception.
  EXPECT_EQ(Screen->FormCount(), 0);
}

TEST(Application, ShowsAndHandlesExceptions)
{
  Application->SetTitle("Viewer");
  TModalScript Script;
  Script.PressButton("OK").PressButton("OK");
  Application->ShowException(EConvertError("bad number"));
  try {
    throw ERangeError("out of range");
  } catch (...) {
    // Has to be called inside the catch block: the exception is not passed in, so it is taken from
    // the one being handled.
    Application->HandleException(nullptr);
  }
  try {
    Abort();
  } catch (...) {
    Application->HandleException(nullptr); // silent
  }
  // Three exceptions but two boxes: Abort raised one that HandleException swallows without a
  // dialog.
  ASSERT_EQ(Script.Shown().size(), 2u);
  EXPECT_EQ(Script.Shown()[0].Caption, "Viewer");
  EXPECT_EQ(Script.Shown()[0].Text, "bad number\r\n");
  EXPECT_EQ(Script.Shown()[1].Text, "out of range\r\n");
  Application->SetTitle("");
}

// OnClose may overrule a close request through Action. The first request is turned down with
// caNone and the modal loop goes on; the second keeps the default action and ends it with
// mrCancel.
TEST(Application, FormOnCloseCanKeepAModalFormOpen)
{
  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  int Closes = 0;
  Form->OnClose = [&](TObject*, TCloseAction& Action) {
    if (++Closes == 1)
      Action = caNone;
  };
  TModalScript Script;
  Script.CloseWindow().CloseWindow();
  EXPECT_EQ(Form->ShowModal(), mrCancel);
  EXPECT_EQ(Closes, 2);
}

// A modal form was made modal after its window was shown, which Qt ignores: the other windows still took input.
TEST(Application, AModalFormBlocksTheOtherWindowsWhileItShows)
{
  TObjectPtr<TForm> Other = CreateForm<TForm>(nullptr);
  Other->Show();
  TObjectPtr<TForm> Box = CreateForm<TForm>(nullptr);
  const QWidget* ActiveModal = nullptr;
  Qt::WindowModality Modality = Qt::NonModal;
  TModalScript Script;
  Script.Run([&](TForm& Form) {
    // Read while the box is open, because Qt has no active modal widget once the loop has ended.
    ActiveModal = QApplication::activeModalWidget();
    Modality = Form.Widget()->windowModality();
    Form.SetModalResult(mrOk);
  });
  EXPECT_EQ(Box->ShowModal(), mrOk);
  EXPECT_EQ(ActiveModal, Box->Widget());
  EXPECT_EQ(Modality, Qt::ApplicationModal);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box is closed";
  EXPECT_EQ(Other->Widget()->windowModality(), Qt::NonModal);

  // Shown again without a modal loop, the box takes no input from the others.
  Box->Show();
  // The modality set for ShowModal must not stick to the widget, or a plain Show would block the
  // other windows too.
  EXPECT_EQ(Box->Widget()->windowModality(), Qt::NonModal);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// With KeyPreview on, the form's OnKeyDown runs before the key reaches a button. Key is passed by
// reference, so setting it to 0 stops further handling.
TEST(Application, KeyPreviewSeesKeysFirst)
{
  TObjectPtr<TForm> Form = CreateMessageDialog("x", mtWarning, {mbOK, mbCancel});
  Form->SetKeyPreview(true);
  std::vector<std::pair<uint16_t, bool>> Seen;
  Form->OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState Shift) {
    // Compares the whole shift set, so the flag is true just when Ctrl is held and no other shift
    // key is.
    Seen.emplace_back(Key, Shift == TShiftState{ssCtrl});
    if (Key == VK_ESCAPE)
      Key = 0; // swallowed: the cancel button is not pressed
  };
  TModalScript Script;
  Script.PressKey('C', {ssCtrl}).PressKey(VK_ESCAPE).PressButton("Cancel");
  EXPECT_EQ(Form->ShowModal(), mrCancel);
  EXPECT_EQ(Seen, (std::vector<std::pair<uint16_t, bool>>{{'C', true}, {VK_ESCAPE, false}}));
}

TEST(Clipboard, HoldsUnicodeText)
{
  // These characters take two or three bytes each in UTF-8, so a conversion that treats bytes as
  // characters would not return the same text.
  Clipboard()->SetAsText("ümlaut – ✓");
  EXPECT_EQ(Clipboard()->AsText(), "ümlaut – ✓");
  Clipboard()->Clear();
  EXPECT_FALSE(Clipboard()->HasText());
}
