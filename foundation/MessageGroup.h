#pragma once
// Message items and message groups: user-visible texts held as components of data modules. An item gives its text
// (raw: every line followed by CR LF; clean: without any CR or LF), formats it with Format arguments, shows it as a
// dialog (through the modal seam), or raises it as an exception of a chosen class.
//
// Errors: formatting raises EConvertError for a format that does not fit its arguments (the dialog operations named
// Execute show that error and then the raw text instead); SetMessageValue raises Exception "Message key out of
// bound"; several dialog operations end with the silent abort (EAbort).

#include "graphics/Types.h"
#include "utMessageBoxes.h"

#include "classes/Classes.h"
#include "controls/Dialogs.h"
#include "rtl/Format.h"
#include "rtl/StringList.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

ORVAN_EXCEPTION_CLASS(TMessageException, Exception)
ORVAN_EXCEPTION_CLASS(TMessageExceptionFmt, TMessageException)

using TMessageArgs = std::vector<TVarRec>;

class TButtonCaptionsEx : public TPersistent
{
  ORVAN_CLASS(TButtonCaptionsEx, TPersistent)

  // Filled with the default captions "&Yes" ... "&Close".
  TButtonCaptionsEx();

#define ORVAN_BUTTON_CAPTION(Name, Slot)                                                                               \
  const std::string& Name() const { return FCaptions[Slot]; }                                                          \
  void Set##Name(const std::string& Value) { FCaptions[Slot] = Value; }
  ORVAN_BUTTON_CAPTION(YesButtonCaption, mbYes)
  ORVAN_BUTTON_CAPTION(NoButtonCaption, mbNo)
  ORVAN_BUTTON_CAPTION(OKButtonCaption, mbOK)
  ORVAN_BUTTON_CAPTION(CancelButtonCaption, mbCancel)
  ORVAN_BUTTON_CAPTION(AbortButtonCaption, mbAbort)
  ORVAN_BUTTON_CAPTION(RetryButtonCaption, mbRetry)
  ORVAN_BUTTON_CAPTION(IgnoreButtonCaption, mbIgnore)
  ORVAN_BUTTON_CAPTION(AllButtonCaption, mbAll)
  ORVAN_BUTTON_CAPTION(NoToAllButtonCaption, mbNoToAll)
  ORVAN_BUTTON_CAPTION(YesToAllButtonCaption, mbYesToAll)
  ORVAN_BUTTON_CAPTION(HelpButtonCaption, mbHelp)
  ORVAN_BUTTON_CAPTION(CloseButtonCaption, mbClose)
#undef ORVAN_BUTTON_CAPTION

  // The twelve captions in slot order.
  const TMsgDlgCaptions& GetButtonCaptionsArray() const { return FCaptions; }
  void Assign(const TPersistent* Source) override;

private:
  TMsgDlgCaptions FCaptions;
};

class TCustomMessageItem;

class TMessageGroup : public TComponent
{
  ORVAN_COMPONENT_CLASS(TMessageGroup, TComponent)

  explicit TMessageGroup(TComponent* AOwner);
  // Detaches and frees the items of the last-built list.
  ~TMessageGroup() override;

  bool Hebrew() const { return FHebrew; }
  void SetHebrew(bool Value) { FHebrew = Value; }
  // Shows text items (ShowMsg) and the ShowMessage fallback with the system's own message box.
  bool CutAndPaste() const { return FCutAndPaste; }
  void SetCutAndPaste(bool Value) { FCutAndPaste = Value; }

  // The items of the owner whose group has this group's name, by component name (sorted without regard to case,
  // duplicates ignored); rebuilt on every read. The objects are the items, owned by their data module.
  const TStringList& Messages();

  // The design-time editor window; settable only at design time. Not owned.
  TObject* MsgGroupDesigne() const { return FMsgGroupDesigne; }
  void SetMsgGroupDesigne(TObject* Value);

  // Makes an item of MsgClass owned by the group's owner, in this group, with Strings (when given) as its text and
  // ComponentName made into a valid identifier as its name. nullptr when MsgClass is nullptr or the group has no
  // owner. The result is owned by the group's owner.
  TCustomMessageItem* CreateMsg(const std::string& ComponentName, const TStrings* Strings, TClass MsgClass);
  // The first item in name order with that Key, or nullptr (owned by its data module).
  TCustomMessageItem* GetMsgKey(int32_t Key);
  std::string GetMessageValue(int32_t Key);
  void SetMessageValue(int32_t Key, const std::string& Value);

private:
  friend class TCustomMessageItem;
  void Rebuild();
  void ItemGone(TCustomMessageItem* Item);

  bool FHebrew = false;
  bool FCutAndPaste = false;
  TStringList FMessages;
  TObject* FMsgGroupDesigne = nullptr;
};

// A name made into a valid identifier by the rules of CreateMsg.
std::string MakeValidComponentName(const std::string& Name);

class TCustomMessageItem : public TComponent
{
  ORVAN_COMPONENT_CLASS(TCustomMessageItem, TComponent)

  // With an owner, Key becomes one more than the highest Key of the owner's message items (1 when there is none).
  explicit TCustomMessageItem(TComponent* AOwner);
  ~TCustomMessageItem() override;

  const TStrings& Text() const { return FText; }
  // Copies Value, or clears the text when Value is nullptr.
  void SetText(const TStrings* Value);
  // Not owned by the caller.
  TMessageGroup* MessageGroup() const { return FMessageGroup; }
  void SetMessageGroup(TMessageGroup* Value);
  uint16_t Key() const { return FKey; }
  void SetKey(uint16_t Value) { FKey = Value; }

  std::string AsString() const { return GetAsString(); }
  // Sets the text from Value split at its line breaks.
  void SetAsString(const std::string& Value);
  std::string AsLowerCase() const;
  void SetAsLowerCase(const std::string& Value);
  std::string AsUpperCase() const;
  void SetAsUpperCase(const std::string& Value);
  bool CleanActive() const { return FCleanActive; }
  void SetCleanActive(bool Value) { FCleanActive = Value; }

  // The lines, each followed by CR LF.
  std::string RawText() const { return FText.Text(); }
  // S (or the raw text when S is empty), without any CR or LF when CleanActive.
  std::string CleanString(const std::string& S) const;
  // Format of the raw text with Args.
  virtual std::string MessageFormat(const TMessageArgs& Args) const;

  // The standard message dialog with AsString and an OK button.
  void ShowError() const;
  [[noreturn]] void ShowErrorAbort() const;
  void ShowWarning() const;

  void SetName(const std::string& NewName) override;
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return true; }

protected:
  virtual std::string GetAsString() const { return RawText(); }
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TMessageGroup;
  TStringList FText;
  TMessageGroup* FMessageGroup = nullptr;
  uint16_t FKey = 0;
  bool FCleanActive = true;
};

class TMessageTextItem : public TCustomMessageItem
{
  ORVAN_COMPONENT_CLASS(TMessageTextItem, TCustomMessageItem)
  using TCustomMessageItem::TCustomMessageItem;

  // Formatted, then cleaned.
  std::string MessageFormat(const TMessageArgs& Args) const override;
  // Format of the raw text, not cleaned.
  std::string FormatText(const TMessageArgs& Args) const;

  // Shows AsString in the system's box (group with CutAndPaste) or the standard dialog, captioned Caption, centred
  // on the screen and on top of other windows.
  TModalResult ShowMsg(const std::string& Caption, TMsgDlgButtons Buttons, TMsgDlgType DlgType) const;

  // Dest's value := AsString (Dest is a wide-string field).
  template <class TField> void CopyTo(TField& Dest) const { Dest.SetAsString(AsString()); }

  // TMessageException with the raw text.
  [[noreturn]] void RaiseException() const;
  void RaiseException(bool Expr) const;
  // AExceptClass with the raw text.
  [[noreturn]] void RaiseException(const ExceptClass& AExceptClass) const;
  [[noreturn]] void RaiseException(const TMessageArgs& Args, bool CleanMessage) const;
  void RaiseException(bool Expr, const TMessageArgs& Args) const;
  // AExceptClass with the text formatted by MessageFormat (CleanMessage) or by Format of the raw text.
  [[noreturn]] void RaiseExceptionArg(const ExceptClass& AExceptClass, const TMessageArgs& Args,
                                      bool CleanMessage) const;

protected:
  std::string GetAsString() const override { return CleanString(""); }
};

enum TDefaultBtn : uint8_t
{
  dbDefault,
  dbYes,
  dbNo,
  dbOK,
  dbCancel,
  dbAbort,
  dbRetry,
  dbIgnore,
  dbAll,
  dbNoToAll,
  dbYesToAll,
  dbHelp
};

class TMessageDialogItem : public TMessageTextItem
{
  ORVAN_COMPONENT_CLASS(TMessageDialogItem, TMessageTextItem)

  explicit TMessageDialogItem(TComponent* AOwner);

  TDefaultBtn DefaultBtn() const { return FDefaultBtn; }
  void SetDefaultBtn(TDefaultBtn Value) { FDefaultBtn = Value; }
  TMsgDlgButtons DialogButtons() const { return FDialogButtons; }
  void SetDialogButtons(TMsgDlgButtons Value) { FDialogButtons = Value; }
  const std::string& DialogCaption() const { return FDialogCaption; }
  void SetDialogCaption(const std::string& Value) { FDialogCaption = Value; }
  TMsgDlgType DialogType() const { return FDialogType; }
  void SetDialogType(TMsgDlgType Value) { FDialogType = Value; }
  int32_t HelpCtx() const { return FHelpCtx; }
  void SetHelpCtx(int32_t Value) { FHelpCtx = Value; }
  const TSizeConstraints& Constraints() const { return FConstraints; }
  void SetConstraints(const TSizeConstraints& Value) { FConstraints = Value; }
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value) { FBiDiMode = Value; }
  TButtonCaptionsEx& ButtonCaptionsEx() { return FButtonCaptionsEx; }
  const TButtonCaptionsEx& ButtonCaptionsEx() const { return FButtonCaptionsEx; }
  void SetButtonCaptionsEx(const TButtonCaptionsEx& Value) { FButtonCaptionsEx.Assign(&Value); }
  // The dialog form while it is shown, else nullptr. Not owned by the caller.
  TForm* Form() const { return FForm; }

  // Raw text formatted, not cleaned.
  std::string MessageFormat(const TMessageArgs& Args) const override;

  // The dialog form for Msg, unshown; the holder frees it. AOwner (may be nullptr) must outlive the holder.
  virtual TObjectPtr<TMessageForm> CreateDialogForm(const std::string& Msg);
  virtual TObjectPtr<TMessageForm> CreateDialogForm(TComponent* AOwner, const std::string& Msg);
  // Shows the dialog modally (Form is set meanwhile) and returns its modal result.
  virtual uint16_t ShowDialog(const std::string& Msg);
  virtual uint16_t ShowDialog(TComponent* AOwner, const std::string& Msg);
  // As ShowDialog, placed below (or above) Corner, centred on Corner.X.
  virtual uint16_t ShowDialogAt(const std::string& Msg, TPoint Corner, int32_t OffsetY);

  // Format failure rule: a conversion error is shown with the application's exception box, then the dialog shows
  // the raw text.
  uint16_t Execute(const TMessageArgs& Args);
  uint16_t Execute(TComponent* AOwner, const TMessageArgs& Args);
  uint16_t Execute(const TMessageArgs& Args, TPoint Corner, int32_t OffsetY);
  uint16_t Run();
  uint16_t RunEx(TComponent* AOwner);
  uint16_t Run(bool Test);
  uint16_t ShowMessage();
  uint16_t ShowMessage(const TMessageArgs& Args);
  void CheckAbort(TModalResult Test, const TMessageArgs& Args);
  [[noreturn]] void CheckAbort(const TMessageArgs& Args);
  void CheckAbort(bool Test, const TMessageArgs& Args);
  void CheckAbort(bool Test1, TModalResult Test2, const TMessageArgs& Args);
  void ConfirmationAbort(TComponent* AOwner, const TMessageArgs& Args, TModalResult AbortModalResult);
  [[noreturn]] void ExecuteAbort(TComponent* AOwner, const TMessageArgs& Args);
  [[noreturn]] void RunAbort(TComponent* AOwner);
  void RunAbort(TComponent* AOwner, TModalResult AbortModalResult, bool Equal, const TMessageArgs& Args);

protected:
  std::string GetAsString() const override { return RawText(); }
  // Runs the form modally with Form set, and frees it.
  uint16_t RunForm(TObjectPtr<TMessageForm> F);
  // Called after a modal run, before the form is freed.
  virtual void DialogClosed(TMessageForm& F) { (void)F; }

private:
  TObjectPtr<TMessageForm> BuildDialogForm(TComponent* AOwner, const std::string& Msg) const;
  // Formats with MessageFormat; a conversion error is shown and the raw text comes back.
  std::string FormatOrRaw(const TMessageArgs& Args);

  TDefaultBtn FDefaultBtn = dbDefault;
  TMsgDlgButtons FDialogButtons{mbOK};
  std::string FDialogCaption;
  TMsgDlgType FDialogType = mtWarning;
  int32_t FHelpCtx = 0;
  TSizeConstraints FConstraints;
  TBiDiMode FBiDiMode = bdLeftToRight;
  TButtonCaptionsEx FButtonCaptionsEx;
  TForm* FForm = nullptr;
};

// A dialog item with a radio group of choices between message and buttons.
class TRadioGroupDialog : public TMessageDialogItem
{
  ORVAN_COMPONENT_CLASS(TRadioGroupDialog, TMessageDialogItem)
  using TMessageDialogItem::TMessageDialogItem;

  const TStrings& Items() const { return FItems; }
  // Copies Value, or clears the items when Value is nullptr.
  void SetItems(const TStrings* Value);
  int32_t ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int32_t Value) { FItemIndex = Value; }
  int32_t RadioGroupHeight() const { return FRadioGroupHeight; }
  void SetRadioGroupHeight(int32_t Value) { FRadioGroupHeight = Value; }
  const std::string& RadioGroupCaption() const { return FRadioGroupCaption; }
  void SetRadioGroupCaption(const std::string& Value) { FRadioGroupCaption = Value; }

  using TMessageDialogItem::CreateDialogForm;
  TObjectPtr<TMessageForm> CreateDialogForm(const std::string& Msg) override;
  TObjectPtr<TMessageForm> CreateDialogForm(TComponent* AOwner, const std::string& Msg) override;

protected:
  void DialogClosed(TMessageForm& F) override;

private:
  void AddRadioGroup(TMessageForm& F) const;
  TStringList FItems;
  int32_t FItemIndex = -1;
  int32_t FRadioGroupHeight = 0;
  std::string FRadioGroupCaption;
};

// A dialog item with a check box between message and buttons (shown without owner only).
class TMsgCheckBoxDialog : public TMessageDialogItem
{
  ORVAN_COMPONENT_CLASS(TMsgCheckBoxDialog, TMessageDialogItem)
  using TMessageDialogItem::TMessageDialogItem;

  bool Checked() const { return FChecked; }
  void SetChecked(bool Value) { FChecked = Value; }
  const std::string& CheckText() const { return FCheckText; }
  void SetCheckText(const std::string& Value) { FCheckText = Value; }

  using TMessageDialogItem::CreateDialogForm;
  TObjectPtr<TMessageForm> CreateDialogForm(const std::string& Msg) override;

protected:
  void DialogClosed(TMessageForm& F) override;

private:
  bool FChecked = false;
  std::string FCheckText;
};

// Registers the four item classes for creation by class name (done once at start-up; repeating does nothing).
void RegisterMessageClasses();

// Registers the published-property information of the group and item classes (classes/TypInfo.h); called by their
// constructors, repeating does nothing.
void RegisterMessageClassesPropInfo();

// Builds the unshown dialog form of a dialog item whose message group has Hebrew set. None is installed by default:
// such items then build the standard dialog too. ResultOf answers the modal result of each button of those dialogs,
// by which the item finds its default button; without it the standard dialog's results are looked for.
using THebrewDialogBuilder =
    std::function<TObjectPtr<TMessageForm>(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons)>;
using THebrewButtonResult = std::function<TModalResult(TMsgDlgBtn Button)>;
void SetHebrewDialogBuilder(THebrewDialogBuilder Builder, THebrewButtonResult ResultOf = nullptr);
