/*
 * Shows standard one-button dialogs and connects error reporting to them. Once the hooks are
 * installed, exception text reaches the error box through the handler; before that, these routes
 * do not lead here.
 */
#include "utMessageDialogs.h"

#include "RegIniFiles.h"
#include "utExceptions.h"

void ShowMessageBox(const std::string& Caption, const std::string& Msg, TMsgDlgType DlgType, TForm* Owner)
{
  TObjectPtr<TForm> Box = CreateMessageDialog(Msg, DlgType, {mbOK});
  if (!Caption.empty())
    Box->SetCaption(Caption);
  if (Owner != nullptr) {
    Owner->InsertComponent(Box.get());
    // This position centres on the form's owner, so the box must be inserted into Owner first.
    Box->SetPosition(poOwnerFormCenter);
  }
  Box->ShowModal();
}

void ShowErrorBox(const std::string& Caption, const std::string& Msg, TForm* Owner)
{
  ShowMessageBox(Caption, Msg, mtError, Owner);
}

void ShowErrorMessage(const std::string& Msg) { ShowErrorBox("", Msg, nullptr); }

void InstallApplicationHooks()
{
  SetShowErrorMessageHandler([](const std::string& Msg) { ShowErrorMessage(Msg); });
  ApplicationHandleException = [](TObject* Sender) { Application->HandleException(Sender); };
  RegIniShowMessage = [](const std::string& Msg) { ShowMessage(Msg); };
}
