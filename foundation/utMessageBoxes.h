#pragma once
// The system's own message box: a read-only text box that grows with the message up to half the screen width, an
// optional standard icon, up to twelve buttons with captions the caller supplies, and Ctrl+C to copy the whole box
// as text. Boxes are modal and run through the modal seam; errors are those of showing a form.

#include "controls/Dialogs.h"
#include "controls/StdCtrls.h"

#include <string>

// The message control of the box.
class TMsgCtrl : public TMemo
{
  ORVAN_COMPONENT_CLASS(TMsgCtrl, TMemo)
  using TMemo::TMemo;
};

class TMessageForm : public TForm
{
  ORVAN_COMPONENT_CLASS(TMessageForm, TForm)

  // CreateNew: an empty form with the message font, key preview and the copy shortcut.
  explicit TMessageForm(TComponent* AOwner);

  // The message without leading and trailing blanks and control characters.
  std::string MessageText;

  // The framed clipboard text: caption, message and button captions between lines of 27 "-".
  std::string GetFormText() const;
  // Ctrl+C (Ctrl alone) puts GetFormText on the clipboard.
  void CustomKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
};

// Builds the box for Msg, unshown. With an Owner the form is owned by it and centred on it when shown; else it is
// owned by the application. The holder frees the form (which leaves its owner); Owner must outlive the holder.
TObjectPtr<TMessageForm> CreateMessageForm(TComponent* Owner, const std::string& Msg, TMsgDlgType DlgType,
                                           const TMsgDlgCaptions& Captions, const std::string& Caption,
                                           TMsgDlgButtons Buttons);
// CreateMessageForm without owner and with the default captions.
TObjectPtr<TMessageForm> CreateMessageBox(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                          const std::string& Caption);
// Shows the box modally at Left (when >= 0) and Top (when >= 0), centred on the screen when both are negative.
TModalResult MessageBoxAt(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                          const std::string& Caption, int32_t Top, int32_t Left);
TModalResult MessageDlgAt(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int32_t Top,
                          int32_t Left);
// Note the order: Left before Top.
TModalResult ShowMessageAt(const std::string& Msg, int32_t Left, int32_t Top);
TModalResult ShowMessageCentred(const std::string& Msg);

// Empties the clipboard and puts Text on it as Unicode text.
void CopyTextToClipboard(const std::string& Text);
