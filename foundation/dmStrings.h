#pragma once
// The shared message data module: the system's common texts (exception messages, confirmations, error dialogs, the
// words "yes" and "no") as message items in four groups, built in code inside the loading protocol.
//
// Errors: those of the message items (MessageGroup.h); RaiseNotExists raises ENotFound.

#include "Language/LangComp.h"
#include "MessageGroup.h"

#include "classes/Classes.h"

class TdtmStrings : public TDataModule
{
  ORVAN_COMPONENT_CLASS(TdtmStrings, TDataModule)

  explicit TdtmStrings(TComponent* AOwner);
  ~TdtmStrings() override;

  // Raises ENotFound with expNotExists formatted with the clean text of ObjectName ("<text> not exists").
  [[noreturn]] void RaiseNotExists(const TMessageTextItem& ObjectName) const;

  // The groups and items; owned by the module.
  TMessageGroup* mgpText = nullptr;
  TMessageGroup* mgpExceptios = nullptr;
  TMessageGroup* mgpConfirm = nullptr;
  TMessageGroup* mgpMessage = nullptr;
  TLangForm* LangForm_ = nullptr;
  TMessageTextItem* expReportTypeNotSupported = nullptr;
  TMessageTextItem* expFileAssociationError = nullptr;
  TMessageDialogItem* cnfViewerVersionDiff = nullptr;
  TMessageTextItem* expNothingToSave = nullptr;
  TMessageTextItem* expZipFailed = nullptr;
  TMessageTextItem* expUnZipFailed = nullptr;
  TMessageTextItem* txtWrongPassword = nullptr;
  TMessageDialogItem* cnfFileOverwrite = nullptr;
  TMessageDialogItem* msgPasswordMismatch = nullptr;
  TMessageTextItem* expProcessCanceledByUser = nullptr;
  TMessageTextItem* expWinFaxPrinterNotFound = nullptr;
  TMessageTextItem* txtReportFileEncryption = nullptr;
  TMessageDialogItem* msgMAPI_E_AMBIGUOUS_RECIPIENT = nullptr;
  TMessageDialogItem* msgMAPI_E_ATTACHMENT_NOT_FOUND = nullptr;
  TMessageDialogItem* msgMAPI_E_ATTACHMENT_OPEN_FAILURE = nullptr;
  TMessageDialogItem* msgMAPI_E_BAD_RECIPTYPE = nullptr;
  TMessageDialogItem* msgMAPI_E_FAILURE = nullptr;
  TMessageDialogItem* msgMAPI_E_INSUFFICIENT_MEMORY = nullptr;
  TMessageDialogItem* msgMAPI_E_LOGIN_FAILURE = nullptr;
  TMessageDialogItem* msgMAPI_E_TEXT_TOO_LARGE = nullptr;
  TMessageDialogItem* msgMAPI_E_TOO_MANY_FILES = nullptr;
  TMessageDialogItem* msgMAPI_E_TOO_MANY_RECIPIENTS = nullptr;
  TMessageDialogItem* msgMAPI_E_UNKNOWN_RECIPIENT = nullptr;
  TMessageDialogItem* msgMAPI_E_USER_ABORT = nullptr;
  TMessageTextItem* expIncompatibleFileName = nullptr;
  TMessageTextItem* txtYes = nullptr;
  TMessageTextItem* txtNo = nullptr;
  TMessageTextItem* expArgumentToLong = nullptr;
  TMessageTextItem* expInvalidFloatArgument = nullptr;
  TMessageTextItem* expIsMissing = nullptr;
  TMessageTextItem* expInvalidMonitor = nullptr;
  TMessageTextItem* expMonitorNotExists = nullptr;
  TMessageTextItem* expNotExists = nullptr;
  TMessageTextItem* expScpStream = nullptr;
  TMessageTextItem* expIncompatibleFileHeader = nullptr;
  TMessageTextItem* expSpecifyEmail = nullptr;

protected:
  void CreateComponents() override;
};

// The module made at program start, before the main form (tests make their own). Not owned: whoever creates the
// module frees it, and freeing it clears this reference.
extern TdtmStrings* dtmStrings;
