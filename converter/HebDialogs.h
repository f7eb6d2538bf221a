#pragma once
// Right-to-left message dialogs with Hebrew window captions and button texts: the standard message dialog laid out
// for right-to-left reading, the icon at the right edge and the text to its left. Dialog items of message groups
// marked Hebrew build their dialog here once InstallHebDialogs has run. Errors: those of building a form.

#include "utMessageBoxes.h"

#include "controls/Dialogs.h"

#include <string>

namespace HebDialogs {

class TMessageForm : public ::TMessageForm
{
  ORVAN_COMPONENT_CLASS(TMessageForm, ::TMessageForm)

  // An empty form with the system's message font and the help button's handler.
  explicit TMessageForm(TComponent* AOwner);

  // Opens the application's help at the form's help context.
  void HelpButtonClick(TObject* Sender);
};

// The window caption of a dialog type ("" for mtCustom, which takes the application's title).
const std::string& DialogCaption(TMsgDlgType DlgType);
// The caption of a button; "" for mbClose, which the Hebrew dialogs do not offer.
const std::string& ButtonCaption(TMsgDlgBtn Button);
// The modal result of a button: the standard dialog's, except 8, 9 and 10 for All, No to all and Yes to all.
TModalResult HebButtonModalResult(TMsgDlgBtn Button);

// A new dialog for Msg owned by the application, not yet shown; the holder frees it.
TObjectPtr<TMessageForm> CreateHebMessageDialog(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);

// Makes dialog items of message groups marked Hebrew build their dialogs with CreateHebMessageDialog and find their
// default button by HebButtonModalResult; the library calls it when it is loaded.
void InstallHebDialogs();

} // namespace HebDialogs
