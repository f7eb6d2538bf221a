/*
 * Builds the tables that describe the published properties of controls, each entry joining a
 * property name and a type name to a getter and a setter. RegisterControlsPropInfo is the way in
 * and runs three functions in turn: first TControl, then the form, then the standard controls.
 * Each hands its lists to RegisterPropInfos with the ClassInfo of the class they belong to. The
 * lists of the derived classes do not repeat TControl's entries.
 */
#include "ControlsPropInfo.h"

#include "Forms.h"
#include "StdCtrls.h"

#include "classes/TypInfo.h"

namespace {

// The names carry no numbers, so a name's place in the list is all that can tie it to an enum
// value: alNone stands at 0 and alClient at 5. Keep the order of the enum when adding or moving a
// name; the same holds for the other name lists here.
const std::vector<std::string> AlignNames{"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"};
const std::vector<std::string> BiDiModeNames{"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign",
                                             "bdRightToLeftReadingOnly"};
// Shared by the BorderStyle of TForm and of TMemo, which use it under different type names,
// TFormBorderStyle and TBorderStyle. A change to the list reaches both properties.
const std::vector<std::string> BorderStyleNames{"bsNone",   "bsSingle",     "bsSizeable",
                                                "bsDialog", "bsToolWindow", "bsSizeToolWin"};

// Controls with a caption publish it; the others keep it unpublished.
template <class T> TPropInfo CaptionProperty()
{
  // T picks the class the entry is made for, while the accessors are TControl's, so a class
  // derived from TControl can use this without caption methods of its own.
  return StringProperty<T>("Caption", "TCaption", tkUString, &TControl::Caption, &TControl::SetCaption);
}

void RegisterControl()
{
  RegisterPropInfos(
      TControl::ClassInfo(),
      {EnumProperty<TControl>("Align", "TAlign", AlignNames, &TControl::Align, &TControl::SetAlign),
       EnumProperty<TControl>("BiDiMode", "TBiDiMode", BiDiModeNames, &TControl::BiDiMode, &TControl::SetBiDiMode),
       BoolProperty<TControl>("Enabled", &TControl::Enabled, &TControl::SetEnabled),
       OrdinalProperty<TControl>("Height", "Integer", tkInteger, &TControl::Height, &TControl::SetHeight),
       StringProperty<TControl>("Hint", "String", tkUString, &TControl::Hint, &TControl::SetHint),
       OrdinalProperty<TControl>("Left", "Integer", tkInteger, &TControl::Left, &TControl::SetLeft),
       OrdinalProperty<TControl>("Top", "Integer", tkInteger, &TControl::Top, &TControl::SetTop),
       BoolProperty<TControl>("Visible", &TControl::Visible, &TControl::SetVisible),
       OrdinalProperty<TControl>("Width", "Integer", tkInteger, &TControl::Width, &TControl::SetWidth)});
}

void RegisterForm()
{
  RegisterPropInfos(
      TForm::ClassInfo(),
      {CaptionProperty<TForm>(),
       ObjectProperty<TForm, TWinControl>("ActiveControl", "TWinControl", &TForm::ActiveControl,
                                          &TForm::SetActiveControl),
       EnumProperty<TForm>("BorderStyle", "TFormBorderStyle", BorderStyleNames, &TForm::BorderStyle,
                           &TForm::SetBorderStyle),
       EnumProperty<TForm>("FormStyle", "TFormStyle", {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"},
                           &TForm::FormStyle, &TForm::SetFormStyle),
       OrdinalProperty<TForm>("HelpContext", "THelpContext", tkInteger, &TForm::HelpContext, &TForm::SetHelpContext),
       StringProperty<TForm>("HelpFile", "String", tkUString, &TForm::HelpFile, &TForm::SetHelpFile),
       BoolProperty<TForm>("KeyPreview", &TForm::KeyPreview, &TForm::SetKeyPreview),
       EnumProperty<TForm>("Position", "TPosition",
                           {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
                            "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"},
                           &TForm::Position, &TForm::SetPosition)});
}

void RegisterStandardControls()
{
  const std::vector<std::string> BevelNames{"bvNone", "bvLowered", "bvRaised", "bvSpace"};
  RegisterPropInfos(
      TPanel::ClassInfo(),
      {CaptionProperty<TPanel>(),
       EnumProperty<TPanel>("BevelInner", "TBevelCut", BevelNames, &TPanel::BevelInner, &TPanel::SetBevelInner),
       EnumProperty<TPanel>("BevelOuter", "TBevelCut", BevelNames, &TPanel::BevelOuter, &TPanel::SetBevelOuter)});
  // The getter of Lines spells out its return type because the lambda would otherwise deduce a
  // plain TStrings and return by value instead of referring to the memo's own list. The setter
  // copies the strings into that list and leaves the list object in place.
  RegisterPropInfos(TMemo::ClassInfo(),
                    {EnumProperty<TMemo>("BorderStyle", "TBorderStyle", BorderStyleNames, &TMemo::BorderStyle,
                                         &TMemo::SetBorderStyle),
                     StringsProperty<TMemo>(
                         "Lines", "TStrings", [](const TMemo& M) -> const TStrings& { return M.Lines(); },
                         [](TMemo& M, const TStrings& V) { M.Lines().Assign(V); }),
                     BoolProperty<TMemo>("ReadOnly", &TMemo::ReadOnly, &TMemo::SetReadOnly),
                     BoolProperty<TMemo>("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap)});
  RegisterPropInfos(TButton::ClassInfo(),
                    {CaptionProperty<TButton>(), BoolProperty<TButton>("Cancel", &TButton::Cancel, &TButton::SetCancel),
                     BoolProperty<TButton>("Default", &TButton::Default, &TButton::SetDefault),
                     OrdinalProperty<TButton>("ModalResult", "TModalResult", tkInteger, &TButton::ModalResult,
                                              &TButton::SetModalResult)});
  RegisterPropInfos(TRadioGroup::ClassInfo(),
                    {CaptionProperty<TRadioGroup>(),
                     OrdinalProperty<TRadioGroup>("ItemIndex", "Integer", tkInteger, &TRadioGroup::ItemIndex,
                                                  &TRadioGroup::SetItemIndex),
                     StringsProperty<TRadioGroup>(
                         "Items", "TStrings", [](const TRadioGroup& R) -> const TStrings& { return R.Items(); },
                         [](TRadioGroup& R, const TStrings& V) {
                           R.Items().Assign(V);
                           // Comes after Assign so that it finds the new items in place; called
                           // first, it would still see the old ones.
                           R.ItemsChanged();
                         })});
  RegisterPropInfos(
      TCheckBox::ClassInfo(),
      {CaptionProperty<TCheckBox>(), BoolProperty<TCheckBox>("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked)});
  RegisterPropInfos(TLabel::ClassInfo(), {CaptionProperty<TLabel>(),
                                          BoolProperty<TLabel>("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap)});
}

} // namespace

void RegisterControlsPropInfo()
{
  // The local static runs the lambda on the first call, and concurrent callers wait for it to
  // finish. If a register function throws, Done stays uninitialised and the next call starts again
  // from RegisterControl. None of the three may call back into this function, since re-entering
  // the initialisation is undefined.
  static const bool Done = [] {
    RegisterControl();
    RegisterForm();
    RegisterStandardControls();
    return true;
  }();
  (void)Done;
}
