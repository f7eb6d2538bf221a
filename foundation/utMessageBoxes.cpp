/*
 * Builds the custom message box, shows it modally and copies it as text. The Show and MessageBox
 * calls narrow down to one builder, which fills a setup record, lets the shared dialog code lay
 * out the form and then stores the trimmed message for the clipboard text. Button widths are kept
 * in one cache that every box built here shares.
 */
#include "utMessageBoxes.h"

#include "controls/Clipbrd.h"

#include "rtl/SysUtils.h"

#include <algorithm>

namespace {
// One width per button slot for the whole run.
TButtonWidthCache GButtonWidths{};

const std::string Dashes = std::string(27, '-') + "\r\n";
} // namespace

TMessageForm::TMessageForm(TComponent* AOwner) : TForm(AOwner)
{
  UseMessageFont(*this);
  SetKeyPreview(true);
  // The form handles its own key event; capturing this is sound because the handler is a member of
  // the same form.
  OnKeyDown = [this](TObject* Sender, uint16_t& Key, TShiftState Shift) { CustomKeyDown(Sender, Key, Shift); };
}

std::string TMessageForm::GetFormText() const
{
  std::string Buttons;
  // Captions are read from the form's components, so the copied text lists the buttons this box
  // really has, in component order.
  for (int32_t I = 0; I < ComponentCount(); ++I)
    if (const auto* B = dynamic_cast<const TButton*>(Components(I))) {
      std::string C = B->Caption();
      // An ampersand only marks the shortcut letter, so "&Yes" is copied as "Yes".
      C.erase(std::remove(C.begin(), C.end(), '&'), C.end());
      Buttons += C + "   ";
    }
  return Dashes + Caption() + "\r\n" + Dashes + MessageText + "\r\n" + Dashes + Buttons + "\r\n" + Dashes;
}

void TMessageForm::CustomKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift)
{
  (void)Sender;
  // The set must equal Ctrl exactly, so Ctrl+Shift+C does not copy. Key is a key code, which is
  // 'C' whatever the letter case.
  if (Shift == TShiftState{ssCtrl} && Key == 'C')
    CopyTextToClipboard(GetFormText());
}

TObjectPtr<TMessageForm> CreateMessageForm(TComponent* Owner, const std::string& Msg, TMsgDlgType DlgType,
                                           const TMsgDlgCaptions& Captions, const std::string& Caption,
                                           TMsgDlgButtons Buttons)
{
  TObjectPtr<TMessageForm> Form = CreateForm<TMessageForm>(Owner != nullptr ? Owner : Application);
  TMessageFormSetup Setup;
  Setup.Msg = Msg;
  Setup.DlgType = DlgType;
  Setup.Captions = Captions;
  Setup.Caption = Caption;
  Setup.Buttons = Buttons;
  // This tests the caller's Owner, not the application fallback used above, so an ownerless box is
  // not centred on an owner.
  Setup.OwnerCentred = Owner != nullptr;
  Setup.MessageControl = [](TForm& F) -> TMemo* { return new TMsgCtrl(&F); };
  BuildMessageForm(*Form, Setup, GButtonWidths);
  Form->MessageText = Trim(Msg);
  return Form;
}

TObjectPtr<TMessageForm> CreateMessageBox(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                          const std::string& Caption)
{
  return CreateMessageForm(nullptr, Msg, DlgType, DefaultButtonCaptions(), Caption, Buttons);
}

TModalResult MessageBoxAt(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                          const std::string& Caption, int32_t Top, int32_t Left)
{
  TObjectPtr<TMessageForm> Form = CreateMessageBox(Msg, DlgType, Buttons, Caption);
  // A negative coordinate means not given. With Left 100 and Top -1 only Left is set, and the
  // centring below is skipped.
  if (Left >= 0)
    Form->SetLeft(Left);
  if (Top >= 0)
    Form->SetTop(Top);
  if (Left < 0 && Top < 0)
    Form->SetPosition(poScreenCenter);
  return Form->ShowModal();
}

TModalResult MessageDlgAt(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int32_t Top,
                          int32_t Left)
{
  return MessageBoxAt(Msg, DlgType, Buttons, "", Top, Left);
}

TModalResult ShowMessageAt(const std::string& Msg, int32_t Left, int32_t Top)
{
  // The arguments change places here, since MessageDlgAt takes Top before Left.
  return MessageDlgAt(Msg, mtCustom, {mbOK}, Top, Left);
}

TModalResult ShowMessageCentred(const std::string& Msg) { return ShowMessageAt(Msg, -1, -1); }

void CopyTextToClipboard(const std::string& Text) { Clipboard()->SetAsText(Text); }
