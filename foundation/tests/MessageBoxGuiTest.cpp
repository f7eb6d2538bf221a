/*
 * Checks the message boxes from the outside: which buttons answer Enter and Escape, what is
 * copied, how the box is measured and placed, and whether its text is shown whole. Some tests
 * build a box and inspect it without showing it. The others queue steps in a TModalScript before
 * the call that shows the box; the steps run in order while boxes are open, and a step that closes
 * one box lets the next step act on the following box. Remaining() at zero proves that no step was
 * left over.
 */
#include "utMessageBoxes.h"

#include "controls/Clipbrd.h"
#include "controls/ModalSeam.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFont>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {
// The separator line of the copied text, which stands above and below the title and around the
// button captions.
const std::string D = std::string(27, '-') + "\r\n";

// Gives null when the form has no component of that name or when it is not a button.
TButton* ButtonOf(TForm& Form, const char* Name) { return dynamic_cast<TButton*>(Form.FindComponent(Name)); }
} // namespace

TEST(MessageBox, DefaultAndCancelButtons)
{
  struct TCase
  {
    TMsgDlgButtons Buttons;
    const char* Default;
    const char* Cancel;
  };
  // The last case shows the order of choice: OK is preferred to Yes as the default although it is
  // listed last, and No serves as cancel button where there is no Cancel. Abort, Retry and Ignore
  // offer no cancel button at all.
  const TCase Cases[] = {{{mbYes, mbNo}, "Yes", "No"},
                         {{mbAbort, mbRetry, mbIgnore}, "Retry", ""},
                         {{mbOK, mbCancel}, "OK", "Cancel"},
                         {{mbYes, mbNo, mbOK}, "OK", "No"}};
  for (const TCase& C : Cases) {
    TObjectPtr<TMessageForm> Box = CreateMessageBox("Go on?", mtConfirmation, C.Buttons, "");
    ASSERT_NE(Box->DefaultButton(), nullptr);
    EXPECT_EQ(Box->DefaultButton()->Name(), C.Default);
    EXPECT_EQ(Box->ActiveControl(), Box->DefaultButton());
    EXPECT_EQ(Box->CancelButton() != nullptr ? Box->CancelButton()->Name() : "", C.Cancel);
  }
}

TEST(MessageBox, EscapeWithoutCancelButtonLeavesTheBoxOpen)
{
  TModalScript Script;
  // The first Escape has no effect, so Ignore must still be there to close the first box. The
  // Escape queued after it goes to the second box, where it answers No.
  Script.PressKey(VK_ESCAPE).PressButton("Ignore");
  Script.PressKey(VK_ESCAPE);
  EXPECT_EQ(MessageDlgAt("x", mtError, {mbAbort, mbRetry, mbIgnore}, -1, -1), mrIgnore);
  EXPECT_EQ(MessageDlgAt("x", mtConfirmation, {mbYes, mbNo}, -1, -1), mrNo);
  EXPECT_EQ(Script.Remaining(), 0u);
}

TEST(MessageBox, CtrlCCopiesTheFramedText)
{
  // Cleared first, so that the check after Ctrl+Shift+C can tell that this combination copies
  // nothing.
  Clipboard()->Clear();
  TModalScript Script;
  Script.PressKey('C', {ssCtrl, ssShift})
      .Run([](TForm&) { EXPECT_EQ(Clipboard()->AsText(), ""); })
      .PressKey('C', {ssCtrl})
      .PressButton("Yes");
  EXPECT_EQ(
      MessageBoxAt("  First line\r\nSecond line\r\n", mtConfirmation, {mbYes, mbNo, mbYesToAll}, "Question", -1, -1),
      mrYes);
  // The blanks before the first line are gone, and each button caption is followed by three
  // spaces.
  EXPECT_EQ(Clipboard()->AsText(),
            D + "Question\r\n" + D + "First line\r\nSecond line\r\n" + D + "Yes   No   Yes to All   \r\n" + D);
}

TEST(MessageBox, TrailingEmptyLinesAreNotShown)
{
  TObjectPtr<TMessageForm> Box = CreateMessageBox("Text\r\nmore\r\n\r\n\r\n\r\n", mtInformation, {mbOK}, "");
  const auto* Message = dynamic_cast<const TMsgCtrl*>(Box->FindComponent("Message"));
  ASSERT_NE(Message, nullptr);
  EXPECT_EQ(Message->Lines().Count(), 2);
  EXPECT_EQ(Box->MessageText, "Text\r\nmore");
  EXPECT_TRUE(Message->ReadOnly());
  EXPECT_EQ(Message->Align(), alClient);
}

TEST(MessageBox, CaptionsIconsAndLayout)
{
  // A box of type mtCustom without a title of its own takes the application's title, so the title
  // is set here and cleared at the end for the later tests.
  Application->SetTitle("Viewer");
  struct TCase
  {
    TMsgDlgType Type;
    const char* Caption;
    bool Icon;
  };
  const TCase Cases[] = {{mtWarning, "Warning", true},
                         {mtError, "Error", true},
                         {mtInformation, "Information", true},
                         {mtConfirmation, "Confirm", true},
                         {mtCustom, "Viewer", false}};
  for (const TCase& C : Cases) {
    TObjectPtr<TMessageForm> Box = CreateMessageBox("Hello", C.Type, {mbOK}, "");
    EXPECT_EQ(Box->Caption(), C.Caption);
    const auto* Image = dynamic_cast<const TImage*>(Box->FindComponent("Image"));
    EXPECT_EQ(Image != nullptr, C.Icon);
    EXPECT_EQ(Box->BorderStyle(), bsDialog);
    EXPECT_TRUE(Box->KeyPreview());
    // The message fills the room between the strips; the buttons sit on the bottom strip.
    const TButton* Ok = ButtonOf(*Box, "OK");
    ASSERT_NE(Ok, nullptr);
    EXPECT_EQ(Ok->Parent()->Align(), alBottom);
    EXPECT_EQ(Ok->Parent()->Height(), 41);
    EXPECT_EQ(Ok->ModalResult(), mrOk);
    // Centred with integer division, so an odd remainder puts the spare pixel on the right.
    EXPECT_EQ(Ok->Left(), (Box->ClientWidth() - Ok->Width()) / 2);
  }
  EXPECT_EQ(CreateMessageBox("x", mtError, {mbOK}, "Own")->Caption(), "Own");
  Application->SetTitle("");
}

// The layout arithmetic for one box in a fixed font: the average letter of "Liberation Sans" at 13 pixels is 7 by 15
// pixels, so HM = 8 * 7 / 4 = 14, VM = 15, HS = 17.5 -> 18, VS = 18.75 -> 19, BW = 87.5 -> 88, BH = 26.25 -> 26 and
// BS = 7 (halves rounded away from zero).
TEST(MessageBox, LayoutFollowsTheAverageLetterOfTheMessageFont)
{
  const QFont Saved = QApplication::font("QMessageBox");
  QFont Fixed("Liberation Sans");
  Fixed.setPixelSize(13);
  // The font is needed only while the box is created. It is restored before the checks, so that a
  // failing ASSERT cannot leave it set for later tests.
  QApplication::setFont(Fixed, "QMessageBox");
  TObjectPtr<TMessageForm> Box = CreateMessageBox("Hello", mtWarning, {mbYes, mbNo}, "");
  QApplication::setFont(Saved, "QMessageBox");
  const TButton* Yes = ButtonOf(*Box, "Yes");
  const TButton* No = ButtonOf(*Box, "No");
  const auto* Image = dynamic_cast<const TImage*>(Box->FindComponent("Image"));
  ASSERT_TRUE(Yes != nullptr && No != nullptr && Image != nullptr);
  EXPECT_EQ(Yes->Width(), 88);
  EXPECT_EQ(Yes->Height(), 26);
  EXPECT_EQ(No->Left() - (Yes->Left() + Yes->Width()), 7);
  EXPECT_EQ(Image->Left(), 14);
  EXPECT_EQ(Image->Top(), 15);
  // The button row (2 * 88 + 7) is wider than the icon and the text: client width 183 + 2 * 14; height
  // BH + max(text, 32) + VS + 2 * VM.
  EXPECT_EQ(Box->ClientWidth(), 211);
  // The single text line is lower than the icon, so the icon's 32 pixels count: 26 + 32 + 19 + 30
  // = 107.
  EXPECT_EQ(Box->ClientHeight(), 26 + 32 + 19 + 2 * 15);
  // Gives 14, the same as the side margin, because the button row alone sets the width.
  EXPECT_EQ(Yes->Left(), (211 - 183) / 2);
  EXPECT_EQ(Yes->Top(), (41 - 26) / 2);
}

TEST(MessageBox, LongLinesWrapAtHalfTheScreen)
{
  std::string Long;
  for (int I = 0; I < 200; ++I)
    Long += "word ";
  TObjectPtr<TMessageForm> Short = CreateMessageBox("word", mtCustom, {mbOK}, "");
  TObjectPtr<TMessageForm> Wide = CreateMessageBox(Long, mtCustom, {mbOK}, "");
  // Half the screen limits the text, not the box; the width of the one-word box is added as an
  // allowance for the margins.
  EXPECT_LE(Wide->ClientWidth(), Screen->Width() / 2 + Short->ClientWidth());
  EXPECT_GT(Wide->ClientHeight(), Short->ClientHeight() * 2);
}

TEST(MessageBox, ButtonWidthIsMeasuredOncePerSlot)
{
  TMsgDlgCaptions Captions = DefaultButtonCaptions();
  // Widths are kept per button slot for the life of the process. This test therefore relies on
  // slots that no earlier test has measured: a Close button shown before with its short caption
  // would make the last check fail.
  TObjectPtr<TMessageForm> First = CreateMessageForm(nullptr, "x", mtCustom, Captions, "", {mbNoToAll});
  const int32_t Width = ButtonOf(*First, "NoToAll")->Width();
  Captions[mbNoToAll] = "A much longer caption for the same slot than before";
  TObjectPtr<TMessageForm> Later = CreateMessageForm(nullptr, "x", mtCustom, Captions, "", {mbNoToAll});
  EXPECT_EQ(ButtonOf(*Later, "NoToAll")->Width(), Width);
  // A slot measured first with the long caption is wider.
  Captions[mbClose] = Captions[mbNoToAll];
  TObjectPtr<TMessageForm> Other = CreateMessageForm(nullptr, "x", mtCustom, Captions, "", {mbClose});
  EXPECT_GT(ButtonOf(*Other, "Close")->Width(), Width);
}

TEST(MessageBox, PlacedAtAPointOrCentred)
{
  TModalScript Script;
  int32_t BoxWidth = 0;
  // Runs while the first box is open; setting the modal result closes it, and the next step then
  // meets the centred box.
  Script.Run([](TForm& F) {
    EXPECT_EQ(F.Left(), 15);
    EXPECT_EQ(F.Top(), 25);
    F.SetModalResult(mrOk);
  });
  Script.Run([&](TForm& F) {
    BoxWidth = F.Width();
    EXPECT_EQ(F.Left(), (Screen->Width() - F.Width()) / 2);
    EXPECT_EQ(F.Top(), (Screen->Height() - F.Height()) / 2);
    F.SetModalResult(mrOk);
  });
  EXPECT_EQ(ShowMessageAt("x", 15, 25), mrOk);
  EXPECT_EQ(ShowMessageCentred("x"), mrOk);
  // Still zero if the second step never ran, in which case its position checks would have proved
  // nothing.
  EXPECT_GT(BoxWidth, 0);
  ASSERT_EQ(Script.Shown().size(), 2u);
  EXPECT_EQ(Script.Shown()[0].ClassName, "TMessageForm");
}

TEST(MessageBox, OwnedBoxIsCentredOnItsOwner)
{
  TObjectPtr<TForm> Owner = CreateForm<TForm>(nullptr);
  Owner->SetBounds(100, 50, 600, 400);
  // Declared after Owner, so this pointer goes out of scope first, while the owning form still
  // exists.
  TObjectPtr<TMessageForm> Box = CreateMessageForm(Owner.get(), "x", mtWarning, DefaultButtonCaptions(), "", {mbOK});
  EXPECT_EQ(Box->Owner(), Owner.get());
  TModalScript Script;
  // Sets no modal result, so the box stays open for the button step. A box 200 wide would stand at
  // 100 + (600 - 200) / 2 = 300.
  Script.Run([&](TForm& F) {
    EXPECT_EQ(F.Left(), 100 + (600 - F.Width()) / 2);
    EXPECT_EQ(F.Top(), 50 + (400 - F.Height()) / 2);
  });
  Script.PressButton("OK");
  EXPECT_EQ(Box->ShowModal(), mrOk);
}

// The text box laid its text out inside a document margin and, from before it had its size, beside a vertical scroll
// bar: lines the box was measured to hold wrapped and the last one was cut off.
TEST(MessageBox, TheTextIsLaidOutAsItWasMeasuredAndShownWhole)
{
  // Long enough to need wrapping, so the measured line breaks have to agree with those of the text
  // widget.
  std::string Paragraph;
  for (int I = 0; I < 60; ++I)
    Paragraph += "measured words ";
  const std::string Messages[] = {
      "Hello",
      "Cannot open archive \"/home/user/reports/nosuch.tuq\": No such file \r\nAt: "
      "TdtmRptTable.LoadMemTablesFromTuqFile() \r\nAt: TdtmRptTable.LoadFromFile() \r\nAt: "
      "TdtmRptTable.ExecCmdLineParams() \r\nAt: TForm_Main.FormCreate() \r\n\r\nException Type: EZipArchiveError\r\n",
      "The following file already exists:\r\n/home/user/reports/a report.pdf\r\nDo you want to replace it?\r\n",
      Paragraph + "\r\nand a last line",
  };
  // The system's box and the standard dialog.
  const std::pair<const char*, std::function<void(const std::string&, TMsgDlgType)>> Boxes[] = {
      {"message box", [](const std::string& Msg, TMsgDlgType Type) { MessageDlgAt(Msg, Type, {mbOK}, -1, -1); }},
      {"standard dialog", [](const std::string& Msg, TMsgDlgType Type) { MessageDlg(Msg, Type, {mbOK}, 0); }},
  };
  // Each message goes through both dialogs, with and without an icon, since the icon changes the
  // room beside the text.
  for (const auto& [Box, Show] : Boxes)
    for (const TMsgDlgType Type : {mtError, mtCustom})
      for (const std::string& Msg : Messages) {
        SCOPED_TRACE(std::string(Box) + ", " + (Type == mtCustom ? "no icon" : "icon") + ": " + Msg.substr(0, 30));
        TModalScript Script;
        // The layout is examined while the box is on screen. A failing ASSERT leaves only this
        // step; the button step still follows and closes the box, so the test cannot hang.
        Script.Run([&](TForm& Form) {
          const auto* Message = dynamic_cast<const TMemo*>(Form.FindComponent("Message"));
          ASSERT_NE(Message, nullptr);
          auto* Edit = qobject_cast<QPlainTextEdit*>(Message->Widget());
          ASSERT_NE(Edit, nullptr);
          EXPECT_FALSE(Edit->verticalScrollBar()->isVisibleTo(Edit));
          EXPECT_FALSE(Edit->horizontalScrollBar()->isVisibleTo(Edit));
          // The document as laid out: every line from the box's left edge, within its width, all of them within its
          // height.
          double Height = 0;
          double Widest = 0;
          int32_t Lines = 0;
          // Walks the paragraphs and, within each, the lines it was wrapped into, adding up the
          // height and keeping the widest line.
          for (QTextBlock B = Edit->document()->begin(); B.isValid(); B = B.next()) {
            Height += Edit->document()->documentLayout()->blockBoundingRect(B).height();
            for (int I = 0; I < B.layout()->lineCount(); ++I, ++Lines) {
              const QTextLine Line = B.layout()->lineAt(I);
              EXPECT_EQ(Line.position().x(), 0.0);
              Widest = std::max(Widest, Line.naturalTextWidth());
            }
          }
          // Equal sizes mean that no frame or scroll bar takes room from the text.
          EXPECT_EQ(Edit->viewport()->size(), QSize(Message->Width(), Message->Height()));
          EXPECT_LE(Widest, Edit->viewport()->width());
          EXPECT_LE(Height, Edit->viewport()->height());
          // As many lines as the measure of the shown lines holds.
          std::string Shown = Message->Lines().Text();
          // Trailing line breaks would be measured as extra lines. If the text held nothing else,
          // find_last_not_of gives npos, and adding 1 wraps to 0, which erases it all.
          Shown.erase(Shown.find_last_not_of("\r\n") + 1);
          // Uses half the screen as the wrapping width, the limit the boxes themselves keep to, so
          // both sides break the text alike.
          const TTextExtent Measured = MeasureMessageText(Form, Shown, Screen->Width() / 2);
          // Compares line counts through heights: a line wrapped only in the widget would make the
          // left side one line spacing larger.
          EXPECT_EQ(Lines * QFontMetrics(Edit->font()).lineSpacing(), Measured.Height) << Lines << " lines";
        });
        Script.PressButton("OK");
        Show(Msg, Type);
        EXPECT_EQ(Script.Remaining(), 0u);
      }
}
