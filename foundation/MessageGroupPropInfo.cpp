/*
 * Makes properties of the message classes reachable by name at run time, through the TypInfo
 * registry. One function passes a list for each class to RegisterPropInfos, keyed by that class's
 * ClassInfo, and every entry joins a property name to a getter and a setter. Writes by name
 * therefore run the same setters as direct calls, including whatever checks those setters make.
 * The names are plain strings the compiler cannot check, so renaming a C++ accessor leaves the
 * registered name as it was.
 */
#include "MessageGroup.h"

#include "classes/TypInfo.h"

void RegisterMessageClassesPropInfo()
{
  // The initializer of a local static runs on the first call only, and C++ makes concurrent first
  // calls wait for it. Later calls skip the lambda, so no list is registered twice from here. If a
  // registration throws, Done stays uninitialized and the next call runs the whole lambda again.
  static const bool Done = [] {
    RegisterPropInfos(
        TMessageGroup::ClassInfo(),
        {BoolProperty<TMessageGroup>("CutAndPaste", &TMessageGroup::CutAndPaste, &TMessageGroup::SetCutAndPaste),
         BoolProperty<TMessageGroup>("Hebrew", &TMessageGroup::Hebrew, &TMessageGroup::SetHebrew)});
    // SetText takes a pointer while the property helper supplies a reference, so a small lambda
    // passes the address on.
    RegisterPropInfos(
        TCustomMessageItem::ClassInfo(),
        {BoolProperty<TCustomMessageItem>("CleanActive", &TCustomMessageItem::CleanActive,
                                          &TCustomMessageItem::SetCleanActive),
         OrdinalProperty<TCustomMessageItem>("Key", "Word", tkInteger, &TCustomMessageItem::Key,
                                             &TCustomMessageItem::SetKey),
         ObjectProperty<TCustomMessageItem, TMessageGroup>(
             "MessageGroup", "TMessageGroup", &TCustomMessageItem::MessageGroup, &TCustomMessageItem::SetMessageGroup),
         StringsProperty<TCustomMessageItem>("Text", "TStringList", &TCustomMessageItem::Text,
                                             [](TCustomMessageItem& I, const TStrings& V) { I.SetText(&V); })});
    // The enum names carry no numbers, so their position is the only link to the enum values: keep
    // them in the order of the enum. DialogButtons is a set and travels as a 16-bit mask through
    // Bits and FromBits.
    RegisterPropInfos(
        TMessageDialogItem::ClassInfo(),
        {EnumProperty<TMessageDialogItem>(
             "BiDiMode", "TBiDiMode",
             {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly"},
             &TMessageDialogItem::BiDiMode, &TMessageDialogItem::SetBiDiMode),
         EnumProperty<TMessageDialogItem>("DefaultBtn", "TDefaultBtn",
                                          {"dbDefault", "dbYes", "dbNo", "dbOK", "dbCancel", "dbAbort", "dbRetry",
                                           "dbIgnore", "dbAll", "dbNoToAll", "dbYesToAll", "dbHelp"},
                                          &TMessageDialogItem::DefaultBtn, &TMessageDialogItem::SetDefaultBtn),
         OrdinalProperty<TMessageDialogItem>(
             "DialogButtons", "TMsgDlgButtons", tkSet,
             [](const TMessageDialogItem& I) { return I.DialogButtons().Bits(); },
             [](TMessageDialogItem& I, uint16_t V) { I.SetDialogButtons(TMsgDlgButtons::FromBits(V)); }),
         StringProperty<TMessageDialogItem>("DialogCaption", "String", tkUString, &TMessageDialogItem::DialogCaption,
                                            &TMessageDialogItem::SetDialogCaption),
         EnumProperty<TMessageDialogItem>("DialogType", "TMsgDlgType",
                                          {"mtWarning", "mtError", "mtInformation", "mtConfirmation", "mtCustom"},
                                          &TMessageDialogItem::DialogType, &TMessageDialogItem::SetDialogType),
         OrdinalProperty<TMessageDialogItem>("HelpCtx", "Integer", tkInteger, &TMessageDialogItem::HelpCtx,
                                             &TMessageDialogItem::SetHelpCtx)});
    // Items needs the same reference-to-pointer lambda as Text above.
    RegisterPropInfos(
        TRadioGroupDialog::ClassInfo(),
        {OrdinalProperty<TRadioGroupDialog>("ItemIndex", "Integer", tkInteger, &TRadioGroupDialog::ItemIndex,
                                            &TRadioGroupDialog::SetItemIndex),
         StringsProperty<TRadioGroupDialog>("Items", "TStringList", &TRadioGroupDialog::Items,
                                            [](TRadioGroupDialog& D, const TStrings& V) { D.SetItems(&V); }),
         StringProperty<TRadioGroupDialog>("RadioGroupCaption", "String", tkUString,
                                           &TRadioGroupDialog::RadioGroupCaption,
                                           &TRadioGroupDialog::SetRadioGroupCaption),
         OrdinalProperty<TRadioGroupDialog>("RadioGroupHeight", "Integer", tkInteger,
                                            &TRadioGroupDialog::RadioGroupHeight,
                                            &TRadioGroupDialog::SetRadioGroupHeight)});
    RegisterPropInfos(
        TMsgCheckBoxDialog::ClassInfo(),
        {BoolProperty<TMsgCheckBoxDialog>("Checked", &TMsgCheckBoxDialog::Checked, &TMsgCheckBoxDialog::SetChecked),
         StringProperty<TMsgCheckBoxDialog>("CheckText", "String", tkUString, &TMsgCheckBoxDialog::CheckText,
                                            &TMsgCheckBoxDialog::SetCheckText)});
    // The result carries no information; it only gives the static something to hold.
    return true;
  }();
  (void)Done;
}
