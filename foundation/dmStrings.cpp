/*
 * Builds the message texts and dialogs of a data module from one static table. CreateComponents
 * makes the groups first, then turns each table row into a text or dialog item, stores it in the
 * module field the row points to and gives it its lines, group and key. A last pass over the same
 * table keeps the dialog captions out of translation. The constructor creates none of these
 * objects, so CreateComponents must run before a message field is used, as RaiseNotExists does.
 * The destructor clears the global dtmStrings if it points to the dying instance.
 */
#include "dmStrings.h"

#include "utExceptions.h"

#include <initializer_list>

// Has to be assigned by the code that creates the module; neither the constructor nor
// CreateComponents does so.
TdtmStrings* dtmStrings = nullptr;

namespace {
// One row per message. Member pointers rather than object pointers let a single static table serve
// whichever instance runs CreateComponents, through this->*.
struct TStringItem
{
  // Just one of TextMember and DialogMember is set in a row, the other is null. The loop tests
  // DialogMember alone, so a row with both null would write through a null member pointer.
  TMessageTextItem* TdtmStrings::*TextMember;
  TMessageDialogItem* TdtmStrings::*DialogMember;
  const char* Name;
  TMessageGroup* TdtmStrings::*Group;
  // Many rows share key 0, so it identifies nothing by itself. The non-zero keys differ from one
  // another and occur only in mgpExceptios.
  uint16_t Key;
  // An initializer_list does not own its elements. The brace lists in the static table live as
  // long as the table; a list taken from a temporary or a local variable would be left dangling.
  std::initializer_list<const char*> Lines;
  // DialogType and DialogButtons count for dialog rows only; text rows carry mtWarning and mbOK as
  // fillers that the loop does not read.
  TMsgDlgType DialogType;
  TMsgDlgButtons DialogButtons;
};
} // namespace

TdtmStrings::TdtmStrings(TComponent* AOwner) : TDataModule(AOwner) { RegisterMessageClasses(); }

TdtmStrings::~TdtmStrings()
{
  // Another instance may be the current one, and destroying this one must not clear the pointer to
  // it.
  if (dtmStrings == this)
    dtmStrings = nullptr;
}

// To be run once per module: each call creates a new set of objects and overwrites the fields that
// held the earlier ones.
void TdtmStrings::CreateComponents()
{
  // The same name is spelled out as the prefix of the exclusion entries below, so the two have to
  // change together.
  SetName("dtmStrings");
  const auto MakeGroup = [this](const char* Name) {
    // The module is passed as owner, here and for the items, so the objects are freed with it and
    // the fields need no cleanup of their own.
    auto* G = new TMessageGroup(this);
    G->SetName(Name);
    return G;
  };
  // The groups must exist before the loop over Items, which reads these fields through S.Group.
  mgpText = MakeGroup("mgpText");
  mgpExceptios = MakeGroup("mgpExceptios");
  mgpConfirm = MakeGroup("mgpConfirm");
  mgpMessage = MakeGroup("mgpMessage");

  // Texts, groups and keys as stored; dialog items have the default button captions, dbDefault and HelpCtx 0.
  static const TStringItem Items[] = {
      {&TdtmStrings::expReportTypeNotSupported,
       nullptr,
       "expReportTypeNotSupported",
       &TdtmStrings::mgpExceptios,
       0,
       {"Report type is not supported."},
       mtWarning,
       {mbOK}},
      {&TdtmStrings::expFileAssociationError,
       nullptr,
       "expFileAssociationError",
       &TdtmStrings::mgpExceptios,
       0,
       {"Failed to register file association."},
       mtWarning,
       {mbOK}},
      {nullptr,
       &TdtmStrings::cnfViewerVersionDiff,
       "cnfViewerVersionDiff",
       &TdtmStrings::mgpConfirm,
       0,
       {"The Viewer internal file format (%s) is different from the file format (%s).", "Do you wish to continue ?"},
       mtConfirmation,
       {mbYes, mbNo}},
      {&TdtmStrings::expNothingToSave,
       nullptr,
       "expNothingToSave",
       &TdtmStrings::mgpExceptios,
       0,
       {"No changes were made."},
       mtWarning,
       {mbOK}},
      {&TdtmStrings::expZipFailed,
       nullptr,
       "expZipFailed",
       &TdtmStrings::mgpExceptios,
       0,
       {"Zip process failed."},
       mtWarning,
       {mbOK}},
      {&TdtmStrings::expUnZipFailed,
       nullptr,
       "expUnZipFailed",
       &TdtmStrings::mgpExceptios,
       0,
       {"UnZip process failed."},
       mtWarning,
       {mbOK}},
      {&TdtmStrings::txtWrongPassword,
       nullptr,
       "txtWrongPassword",
       &TdtmStrings::mgpText,
       0,
       {"Wrong Password"},
       mtWarning,
       {mbOK}},
      {nullptr,
       &TdtmStrings::cnfFileOverwrite,
       "cnfFileOverwrite",
       &TdtmStrings::mgpConfirm,
       0,
       {"The following file already exists:", "%s", "Do you want to replace it?"},
       mtConfirmation,
       {mbOK, mbCancel}},
      {nullptr,
       &TdtmStrings::msgPasswordMismatch,
       "msgPasswordMismatch",
       &TdtmStrings::mgpMessage,
       0,
       {"The two passwords entries are not identical."},
       mtError,
       {mbOK}},
      {&TdtmStrings::expProcessCanceledByUser,
       nullptr,
       "expProcessCanceledByUser",
       &TdtmStrings::mgpExceptios,
       0,
       {"Process canceled by user."},
       mtWarning,
       {mbOK}},
      {&TdtmStrings::expWinFaxPrinterNotFound,
       nullptr,
       "expWinFaxPrinterNotFound",
       &TdtmStrings::mgpExceptios,
       0,
       {"WinFax Printer not found."},
       mtWarning,
       {mbOK}},
      {&TdtmStrings::txtReportFileEncryption,
       nullptr,
       "txtReportFileEncryption",
       &TdtmStrings::mgpText,
       0,
       {"Report file encryption"},
       mtWarning,
       {mbOK}},
      {nullptr,
       &TdtmStrings::msgMAPI_E_AMBIGUOUS_RECIPIENT,
       "msgMAPI_E_AMBIGUOUS_RECIPIENT",
       &TdtmStrings::mgpMessage,
       0,
       {"The type of recipient was incorrect.", "No message was sent."},
       mtError,
       {mbOK}},
      {nullptr,
       &TdtmStrings::msgMAPI_E_ATTACHMENT_NOT_FOUND,
       "msgMAPI_E_ATTACHMENT_NOT_FOUND",
       &TdtmStrings::mgpMessage,
       0,
       {"The specified attachment was not found.", "No message was sent."},
       mtError,
       {mbOK}},
      {nullptr,
       &TdtmStrings::msgMAPI_E_ATTACHMENT_OPEN_FAILURE,
       "msgMAPI_E_ATTACHMENT_OPEN_FAILURE",
       &TdtmStrings::mgpMessage,
       0,
       {"The specified attachment could not be opened.", "No message was sent."},
       mtError,
       {mbOK}},
      {nullptr,
       &TdtmStrings::msgMAPI_E_BAD_RECIPTYPE,
       "msgMAPI_E_BAD_RECIPTYPE",
       &TdtmStrings::mgpMessage,
       0,
       {"The type of recipient was incorrect.", "No message was sent."},
       mtError,
       {mbOK}},
      {nullptr,
       &TdtmStrings::msgMAPI_E_FAILURE,
       "msgMAPI_E_FAILURE",
       &TdtmStrings::mgpMessage,
       0,
       {"One or more unspecified errors occurred.", "No message was sent."},
       mtError,
       {mbOK}},
      {nullptr,
       &TdtmStrings::msgMAPI_E_INSUFFICIENT_MEMORY,
       "msgMAPI_E_INSUFFICIENT_MEMORY",
       &TdtmStrings::mgpMessage,
       0,
       {"There was insufficient memory to proceed. ", "No message was sent."},
       mtError,
       {mbOK}},
      {nullptr,
       &TdtmStrings::msgMAPI_E_LOGIN_FAILURE,
       "msgMAPI_E_LOGIN_FAILURE",
       &TdtmStrings::mgpMessage,
       0,
       {"No default logon was set and the user did not log on successfully. ", "No message was sent."},
       mtError,
       {mbOK}},
      {nullptr,
       &TdtmStrings::msgMAPI_E_TEXT_TOO_LARGE,
       "msgMAPI_E_TEXT_TOO_LARGE",
       &TdtmStrings::mgpMessage,
       0,
       {"The message was too long to send.", "The message was not sent."},
       mtError,
       {mbOK}},
      {nullptr,
       &TdtmStrings::msgMAPI_E_TOO_MANY_FILES,
       "msgMAPI_E_TOO_MANY_FILES",
       &TdtmStrings::mgpMessage,
       0,
       {"There were too many file attachments.", "No message was sent."},
       mtError,
       {mbOK}},
      {nullptr,
       &TdtmStrings::msgMAPI_E_TOO_MANY_RECIPIENTS,
       "msgMAPI_E_TOO_MANY_RECIPIENTS",
       &TdtmStrings::mgpMessage,
       0,
       {"There were too many recipients.", "No message was sent."},
       mtError,
       {mbOK}},
      {nullptr,
       &TdtmStrings::msgMAPI_E_UNKNOWN_RECIPIENT,
       "msgMAPI_E_UNKNOWN_RECIPIENT",
       &TdtmStrings::mgpMessage,
       0,
       {"A recipient did not appear in the address list.", "No message was sent."},
       mtError,
       {mbOK}},
      {nullptr,
       &TdtmStrings::msgMAPI_E_USER_ABORT,
       "msgMAPI_E_USER_ABORT",
       &TdtmStrings::mgpMessage,
       0,
       {"The user canceled one of the dialog boxes.", "No message was sent."},
       mtError,
       {mbOK}},
      {&TdtmStrings::expIncompatibleFileName,
       nullptr,
       "expIncompatibleFileName",
       &TdtmStrings::mgpExceptios,
       0,
       {"File name is Incompatible."},
       mtWarning,
       {mbOK}},
      {&TdtmStrings::txtYes, nullptr, "txtYes", &TdtmStrings::mgpText, 0, {"yes"}, mtWarning, {mbOK}},
      {&TdtmStrings::txtNo, nullptr, "txtNo", &TdtmStrings::mgpText, 0, {"no"}, mtWarning, {mbOK}},
      {&TdtmStrings::expArgumentToLong,
       nullptr,
       "expArgumentToLong",
       &TdtmStrings::mgpExceptios,
       1,
       {"%s parameter longer then %d characters."},
       mtWarning,
       {mbOK}},
      {&TdtmStrings::expInvalidFloatArgument,
       nullptr,
       "expInvalidFloatArgument",
       &TdtmStrings::mgpExceptios,
       2,
       {"%s parameter illegal value (%d)"},
       mtWarning,
       {mbOK}},
      {&TdtmStrings::expIsMissing,
       nullptr,
       "expIsMissing",
       &TdtmStrings::mgpExceptios,
       3,
       {"%s is missing"},
       mtWarning,
       {mbOK}},
      {&TdtmStrings::expInvalidMonitor,
       nullptr,
       "expInvalidMonitor",
       &TdtmStrings::mgpExceptios,
       10,
       {"Invalid monitor %s (code: %d, type %s)"},
       mtWarning,
       {mbOK}},
      {&TdtmStrings::expMonitorNotExists,
       nullptr,
       "expMonitorNotExists",
       &TdtmStrings::mgpExceptios,
       11,
       {"Monitor does not exist (code %d, type %s)."},
       mtWarning,
       {mbOK}},
      {&TdtmStrings::expNotExists,
       nullptr,
       "expNotExists",
       &TdtmStrings::mgpExceptios,
       12,
       {"%s not exists"},
       mtWarning,
       {mbOK}},
      {&TdtmStrings::expScpStream,
       nullptr,
       "expScpStream",
       &TdtmStrings::mgpExceptios,
       14,
       {"Can not save SCP ECG to stream"},
       mtWarning,
       {mbOK}},
      {&TdtmStrings::expIncompatibleFileHeader,
       nullptr,
       "expIncompatibleFileHeader",
       &TdtmStrings::mgpExceptios,
       15,
       {"Incompatible file header size."},
       mtWarning,
       {mbOK}},
      {&TdtmStrings::expSpecifyEmail,
       nullptr,
       "expSpecifyEmail",
       &TdtmStrings::mgpExceptios,
       16,
       {"If you check ‘%’s then you must specify ’%s’."},
       mtWarning,
       {mbOK}},
  };
  // The row cnfFileOverwrite, for example, has a DialogMember: it becomes a confirmation dialog
  // with OK and Cancel and is stored in that field. It then gets three lines of text, the second
  // being the placeholder %s, the group mgpConfirm and key 0.
  for (const TStringItem& S : Items) {
    TMessageTextItem* Item = nullptr;
    if (S.DialogMember != nullptr) {
      auto* D = new TMessageDialogItem(this);
      D->SetDialogType(S.DialogType);
      D->SetDialogButtons(S.DialogButtons);
      this->*S.DialogMember = D;
      // A dialog item is also a text item, so the steps common to both kinds can go through this
      // pointer.
      Item = D;
    } else {
      Item = new TMessageTextItem(this);
      this->*S.TextMember = Item;
    }
    Item->SetName(S.Name);
    // A new list for each row, or the lines of earlier messages would pile up in later ones.
    TStringList Lines;
    for (const char* L : S.Lines)
      Lines.Add(L);
    Item->SetText(&Lines);
    Item->SetMessageGroup(this->*S.Group);
    Item->SetKey(S.Key);
  }

  // Dialog captions stay out of translation. No manager of that name exists in the viewer, so nothing is loaded.
  LangForm_ = new TLangForm(this);
  LangForm_->SetName("LangForm_");
  LangForm_->SetLangManager("LangManager");
  LangForm_->SetLoadLanguageOn(ltAfterOnCreate);
  // Entries have the form module.item.property, such as dtmStrings.cnfFileOverwrite.DialogCaption.
  // Text rows are passed over, and a dialog row added to the table is covered with no further
  // change here.
  for (const TStringItem& S : Items)
    if (S.DialogMember != nullptr)
      LangForm_->LocalExcludeList().Add(std::string("dtmStrings.") + S.Name + ".DialogCaption");
}

// Needs expNotExists from CreateComponents. That text is "%s not exists", so an object whose
// AsString() is "Monitor" gives the message "Monitor not exists".
void TdtmStrings::RaiseNotExists(const TMessageTextItem& ObjectName) const
{
  throw ENotFound(expNotExists->MessageFormat({ObjectName.AsString()}));
}
