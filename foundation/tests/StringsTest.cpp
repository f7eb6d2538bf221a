/*
 * Holds the string module to a full table of its message items, then exercises the items as
 * callers do: reading texts, looking them up by key, formatting them and raising them as
 * exceptions. The fixture builds a new module for each test and publishes it through the global
 * dtmStrings. Some tests go through that global and others through the owning pointer, but both
 * reach the same object. Stored texts end in a line break, and much of what is checked is which
 * calls keep that break and which drop it.
 */
#include "dmStrings.h"
#include "utExceptions.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {
// Expected state of one item. Lines refers to an array that lives as long as the table, because
// the rows are brace-initialised in place; copying a row elsewhere would copy the reference and
// not the texts.
struct TExpected
{
  const char* Name;
  const char* Group;
  // Zero is shared by many items, so it does not identify one. The non-zero keys in the table are
  // distinct, which the lookup by number relies on.
  uint16_t Key;
  std::initializer_list<const char*> Lines;
  // When false, the two fields after it are fillers that are not compared.
  bool Dialog;
  TMsgDlgType DialogType; // dialog items only
  TMsgDlgButtons DialogButtons;
};

class StringsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The global is set only after the module exists and does not own it. Module does, so the
    // object goes away with the fixture at the end of each test.
    Module = TComponent::Create<TdtmStrings>();
    dtmStrings = Module.get();
  }
  TObjectPtr<TdtmStrings> Module;
};
} // namespace

TEST_F(StringsTest, EveryItemHasItsNameGroupKeyAndText)
{
  // Texts are compared byte for byte, so spelling, typographic quotes and the space at the end of
  // some lines all count. Changing a text in the module means changing its row here.
  const TExpected Items[] = {
      {"expReportTypeNotSupported", "mgpExceptios", 0, {"Report type is not supported."}, false, mtWarning, {mbOK}},
      {"expFileAssociationError",
       "mgpExceptios",
       0,
       {"Failed to register file association."},
       false,
       mtWarning,
       {mbOK}},
      {"cnfViewerVersionDiff",
       "mgpConfirm",
       0,
       {"The Viewer internal file format (%s) is different from the file format (%s).", "Do you wish to continue ?"},
       true,
       mtConfirmation,
       {mbYes, mbNo}},
      {"expNothingToSave", "mgpExceptios", 0, {"No changes were made."}, false, mtWarning, {mbOK}},
      {"expZipFailed", "mgpExceptios", 0, {"Zip process failed."}, false, mtWarning, {mbOK}},
      {"expUnZipFailed", "mgpExceptios", 0, {"UnZip process failed."}, false, mtWarning, {mbOK}},
      {"txtWrongPassword", "mgpText", 0, {"Wrong Password"}, false, mtWarning, {mbOK}},
      {"cnfFileOverwrite",
       "mgpConfirm",
       0,
       {"The following file already exists:", "%s", "Do you want to replace it?"},
       true,
       mtConfirmation,
       {mbOK, mbCancel}},
      {"msgPasswordMismatch", "mgpMessage", 0, {"The two passwords entries are not identical."}, true, mtError, {mbOK}},
      {"expProcessCanceledByUser", "mgpExceptios", 0, {"Process canceled by user."}, false, mtWarning, {mbOK}},
      {"expWinFaxPrinterNotFound", "mgpExceptios", 0, {"WinFax Printer not found."}, false, mtWarning, {mbOK}},
      {"txtReportFileEncryption", "mgpText", 0, {"Report file encryption"}, false, mtWarning, {mbOK}},
      {"msgMAPI_E_AMBIGUOUS_RECIPIENT",
       "mgpMessage",
       0,
       {"The type of recipient was incorrect.", "No message was sent."},
       true,
       mtError,
       {mbOK}},
      {"msgMAPI_E_ATTACHMENT_NOT_FOUND",
       "mgpMessage",
       0,
       {"The specified attachment was not found.", "No message was sent."},
       true,
       mtError,
       {mbOK}},
      {"msgMAPI_E_ATTACHMENT_OPEN_FAILURE",
       "mgpMessage",
       0,
       {"The specified attachment could not be opened.", "No message was sent."},
       true,
       mtError,
       {mbOK}},
      {"msgMAPI_E_BAD_RECIPTYPE",
       "mgpMessage",
       0,
       {"The type of recipient was incorrect.", "No message was sent."},
       true,
       mtError,
       {mbOK}},
      {"msgMAPI_E_FAILURE",
       "mgpMessage",
       0,
       {"One or more unspecified errors occurred.", "No message was sent."},
       true,
       mtError,
       {mbOK}},
      {"msgMAPI_E_INSUFFICIENT_MEMORY",
       "mgpMessage",
       0,
       {"There was insufficient memory to proceed. ", "No message was sent."},
       true,
       mtError,
       {mbOK}},
      {"msgMAPI_E_LOGIN_FAILURE",
       "mgpMessage",
       0,
       {"No default logon was set and the user did not log on successfully. ", "No message was sent."},
       true,
       mtError,
       {mbOK}},
      {"msgMAPI_E_TEXT_TOO_LARGE",
       "mgpMessage",
       0,
       {"The message was too long to send.", "The message was not sent."},
       true,
       mtError,
       {mbOK}},
      {"msgMAPI_E_TOO_MANY_FILES",
       "mgpMessage",
       0,
       {"There were too many file attachments.", "No message was sent."},
       true,
       mtError,
       {mbOK}},
      {"msgMAPI_E_TOO_MANY_RECIPIENTS",
       "mgpMessage",
       0,
       {"There were too many recipients.", "No message was sent."},
       true,
       mtError,
       {mbOK}},
      {"msgMAPI_E_UNKNOWN_RECIPIENT",
       "mgpMessage",
       0,
       {"A recipient did not appear in the address list.", "No message was sent."},
       true,
       mtError,
       {mbOK}},
      {"msgMAPI_E_USER_ABORT",
       "mgpMessage",
       0,
       {"The user canceled one of the dialog boxes.", "No message was sent."},
       true,
       mtError,
       {mbOK}},
      {"expIncompatibleFileName", "mgpExceptios", 0, {"File name is Incompatible."}, false, mtWarning, {mbOK}},
      {"txtYes", "mgpText", 0, {"yes"}, false, mtWarning, {mbOK}},
      {"txtNo", "mgpText", 0, {"no"}, false, mtWarning, {mbOK}},
      {"expArgumentToLong", "mgpExceptios", 1, {"%s parameter longer then %d characters."}, false, mtWarning, {mbOK}},
      {"expInvalidFloatArgument", "mgpExceptios", 2, {"%s parameter illegal value (%d)"}, false, mtWarning, {mbOK}},
      {"expIsMissing", "mgpExceptios", 3, {"%s is missing"}, false, mtWarning, {mbOK}},
      {"expInvalidMonitor", "mgpExceptios", 10, {"Invalid monitor %s (code: %d, type %s)"}, false, mtWarning, {mbOK}},
      {"expMonitorNotExists",
       "mgpExceptios",
       11,
       {"Monitor does not exist (code %d, type %s)."},
       false,
       mtWarning,
       {mbOK}},
      {"expNotExists", "mgpExceptios", 12, {"%s not exists"}, false, mtWarning, {mbOK}},
      {"expScpStream", "mgpExceptios", 14, {"Can not save SCP ECG to stream"}, false, mtWarning, {mbOK}},
      {"expIncompatibleFileHeader", "mgpExceptios", 15, {"Incompatible file header size."}, false, mtWarning, {mbOK}},
      {"expSpecifyEmail",
       "mgpExceptios",
       16,
       {"If you check ‘%’s then you must specify ’%s’."},
       false,
       mtWarning,
       {mbOK}},
  };
  // The loop over the table finds items that are missing from the module. This count finds the
  // opposite case, an item added to the module without a row here.
  int32_t ItemCount = 0;
  for (int32_t I = 0; I < Module->ComponentCount(); ++I)
    ItemCount += Is<TCustomMessageItem>(Module->Components(I)) ? 1 : 0;
  EXPECT_EQ(ItemCount, static_cast<int32_t>(std::size(Items)));

  for (const TExpected& E : Items) {
    SCOPED_TRACE(E.Name);
    // An unknown name and a component of another type both end as null here. The assertion then
    // stops the whole test, not just this row, before the pointer is used.
    const auto* Item = dynamic_cast<const TMessageTextItem*>(Module->FindComponent(E.Name));
    ASSERT_NE(Item, nullptr);
    ASSERT_NE(Item->MessageGroup(), nullptr);
    EXPECT_EQ(Item->MessageGroup()->Name(), E.Group);
    EXPECT_EQ(Item->Key(), E.Key);
    // Each line is stored with a break after it, the last one included, so the single line "Wrong
    // Password" is expected as "Wrong Password\r\n".
    std::string Raw;
    for (const char* L : E.Lines)
      Raw += std::string(L) + "\r\n";
    EXPECT_EQ(Item->RawText(), Raw);
    // The cast tells a dialog item from a plain text item. Its result must agree with the row
    // before the dialog fields are compared.
    const auto* Dialog = dynamic_cast<const TMessageDialogItem*>(Item);
    EXPECT_EQ(Dialog != nullptr, E.Dialog);
    if (Dialog != nullptr) {
      EXPECT_EQ(Dialog->DialogType(), E.DialogType);
      EXPECT_EQ(Dialog->DialogButtons(), E.DialogButtons);
      // These three have no column in the table because each dialog item is expected to have the
      // same defaults.
      EXPECT_EQ(Dialog->DefaultBtn(), dbDefault);
      EXPECT_EQ(Dialog->HelpCtx(), 0);
      EXPECT_EQ(Dialog->ButtonCaptionsEx().GetButtonCaptionsArray(), DefaultButtonCaptions());
    }
  }
  for (TMessageGroup* G : {Module->mgpText, Module->mgpExceptios, Module->mgpConfirm, Module->mgpMessage}) {
    EXPECT_FALSE(G->Hebrew());
    EXPECT_FALSE(G->CutAndPaste());
  }
  // The four counts add up to 36, the number of rows above, so an item that is listed in two
  // groups or in none shows up here.
  EXPECT_EQ(Module->mgpText->Messages().Count(), 4);
  EXPECT_EQ(Module->mgpConfirm->Messages().Count(), 2);
  EXPECT_EQ(Module->mgpMessage->Messages().Count(), 13);
  EXPECT_EQ(Module->mgpExceptios->Messages().Count(), 17);
}

TEST_F(StringsTest, ModuleMembersAreTheNamedItems)
{
  // Addresses are compared, not texts: the member and the component found by name must be one and
  // the same object.
  EXPECT_EQ(Module->txtYes, Module->FindComponent("txtYes"));
  EXPECT_EQ(Module->cnfFileOverwrite, Module->FindComponent("cnfFileOverwrite"));
  // A plain item drops the break at the end, so the stored "yes\r\n" reads as "yes".
  EXPECT_EQ(Module->txtYes->AsString(), "yes");
  EXPECT_EQ(Module->txtNo->AsUpperCase(), "NO");
  // A dialog item keeps its line breaks.
  EXPECT_EQ(Module->cnfFileOverwrite->AsString(),
            "The following file already exists:\r\n%s\r\nDo you want to replace it?\r\n");
  // 12 is the key of expNotExists within this group, not a position in it. The break at the end is
  // dropped here as well.
  EXPECT_EQ(Module->mgpExceptios->GetMessageValue(12), "%s not exists");
}

TEST_F(StringsTest, FreeingTheModuleClearsTheGlobalReference)
{
  // Destroying the module must also reset the global set in SetUp, otherwise later users of
  // dtmStrings would hold a dangling pointer.
  Module.reset();
  EXPECT_EQ(dtmStrings, nullptr);
}

TEST_F(StringsTest, ItemsRaiseAsTheChosenClass)
{
  try {
    // The class to raise is passed as a value. The handler catches the base class, so the class
    // name check is what proves that the chosen class was built.
    dtmStrings->expNothingToSave->RaiseException(OrvanReportException::Class());
    FAIL();
  } catch (Exception& E) {
    EXPECT_STREQ(E.ClassName(), "OrvanReportException");
    // This form keeps the stored line break, while the calls below that pass true get their
    // message without it.
    EXPECT_EQ(E.Message(), "No changes were made.\r\n");
    // The context is added to the message of the same exception object. A space and a line break
    // come first, so after a text that already ends in a break there is a line holding only a
    // space.
    AddExceptionContext(E, "TdtmRptTable.Save()", true);
    EXPECT_EQ(E.Message(), "No changes were made.\r\n \r\nAt: TdtmRptTable.Save()");
  }
  try {
    // Arguments fill the conversions in order: "Name" goes to %s and 20 to %d. An exception of
    // another class would escape this handler and fail the test.
    dtmStrings->expArgumentToLong->RaiseExceptionArg(ArgumentException::Class(), {"Name", 20}, true);
    FAIL();
  } catch (ArgumentException& E) {
    EXPECT_EQ(E.Message(), "Name parameter longer then 20 characters.");
  }
  try {
    // With no class given, the item raises TMessageExceptionFmt.
    dtmStrings->expInvalidMonitor->RaiseException({"M1", 7, "X"}, true);
    FAIL();
  } catch (TMessageExceptionFmt& E) {
    EXPECT_EQ(E.Message(), "Invalid monitor M1 (code: 7, type X)");
  }
  try {
    // The text of the item passed in becomes the argument of "%s not exists", so one message
    // template serves for different subjects.
    dtmStrings->RaiseNotExists(*dtmStrings->txtReportFileEncryption);
    FAIL();
  } catch (ENotFound& E) {
    EXPECT_EQ(E.Message(), "Report file encryption not exists");
  }
}

TEST_F(StringsTest, FormatsThatDoNotFitRaiseTheConversionError)
{
  // A number where a text is expected, a missing argument, and the stored text whose "%’" is no conversion.
  EXPECT_THROW(dtmStrings->expIsMissing->RaiseExceptionArg(Exception::Class(), {42}, true), EConvertError);
  // The text needs a name and a number but gets only the name. The conversion error replaces the
  // exception that was asked for, so a handler for that one would not see it.
  EXPECT_THROW(dtmStrings->expArgumentToLong->RaiseException({"Name"}, true), EConvertError);
  // No raise is asked for here, which shows that the error comes from the formatting itself.
  EXPECT_THROW(dtmStrings->expSpecifyEmail->MessageFormat({"a", "b"}), EConvertError);
}

TEST_F(StringsTest, LanguageComponentKeepsDialogCaptionsOutOfTranslation)
{
  ASSERT_NE(Module->LangForm_, nullptr);
  EXPECT_EQ(Module->LangForm_->LangManager(), "LangManager");
  EXPECT_EQ(Module->LangForm_->LoadLanguageOn(), ltAfterOnCreate);
  // Only the name of the manager is stored; no manager object is attached in this setup.
  EXPECT_EQ(Module->LangForm_->Manager(), nullptr);
  const TStrings& Excluded = Module->LangForm_->LocalExcludeList();
  int32_t Dialogs = 0;
  for (int32_t I = 0; I < Module->ComponentCount(); ++I)
    if (dynamic_cast<TMessageDialogItem*>(Module->Components(I)) != nullptr) {
      ++Dialogs;
      // An entry is the module name, the item name and the property, such as
      // dtmStrings.cnfFileOverwrite.DialogCaption. A negative index would mean that it is not in
      // the list.
      EXPECT_GE(Excluded.IndexOf("dtmStrings." + Module->Components(I)->Name() + ".DialogCaption"), 0);
    }
  // Each dialog was found above, so equal counts leave no room for stale entries of items that no
  // longer exist. The next check keeps the test from passing when there are no dialogs at all.
  EXPECT_EQ(Excluded.Count(), Dialogs);
  EXPECT_GT(Dialogs, 0);
}
