/*
 * Builds message dialogs that read from right to left. Captions, icons and modal results come from
 * small lookups by enum value, and CreateHebMessageDialog first measures buttons and text, then
 * sizes the form, and only then places the controls, because each position depends on the final
 * client width. Button widths are shared between dialogs through a cache. InstallHebDialogs passes
 * the builder and the modal result lookup on together, so that the default button is searched with
 * the same numbers the buttons were given.
 */
#include "HebDialogs.h"

#include "MessageGroup.h"

#include "controls/StdCtrls.h"

#include <algorithm>
#include <array>

namespace HebDialogs {

namespace {

// Widths of the button captions in pixels, measured once and kept for the life of the library.
TButtonWidthCache GButtonWidths{};

// The order of the array must follow TMsgDlgType. A value outside the five entries makes at()
// throw std::out_of_range.
TStandardIcon IconOf(TMsgDlgType DlgType)
{
  static constexpr std::array<TStandardIcon, 5> Icons{siWarning, siError, siInformation, siQuestion, siNone};
  return Icons.at(DlgType);
}

} // namespace

const std::string& DialogCaption(TMsgDlgType DlgType)
{
  static const std::array<std::string, 5> Captions{"אזהרה", "שגיאה", "מידע", "אישור", ""};
  return Captions.at(DlgType);
}

const std::string& ButtonCaption(TMsgDlgBtn Button)
{
  // Indexed by TMsgDlgBtn, so the order of the texts must follow the enum; the empty last one
  // belongs to mbClose.
  static const std::array<std::string, MsgDlgBtnCount> Captions{"כן",    "לא",  "אישור",   "ביטול",   "הפסק", "שנית",
                                                                "התעלם", "הכל", "לא להכל", "כן להכל", "עזרה", ""};
  return Captions.at(Button);
}

TModalResult HebButtonModalResult(TMsgDlgBtn Button)
{
  switch (Button) {
  case mbAll:
    return 8;
  case mbNoToAll:
    return 9;
  case mbYesToAll:
    return 10;
  default:
    return ButtonModalResult(Button);
  }
}

// The leading :: names the global base class, which this class would otherwise hide by having the
// same name.
TMessageForm::TMessageForm(TComponent* AOwner) : ::TMessageForm(AOwner)
{
  // A plain dialog: no copy shortcut of the system's message box.
  SetKeyPreview(false);
  OnKeyDown = nullptr;
}

void TMessageForm::HelpButtonClick(TObject* Sender)
{
  (void)Sender;
  Application->HelpContext(HelpContext());
}

TObjectPtr<TMessageForm> CreateHebMessageDialog(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons)
{
  // The holder frees the form if anything below throws, and the controls go with it because the
  // form owns them.
  TObjectPtr<TMessageForm> Form = CreateForm<TMessageForm>(Application);
  Form->SetBiDiMode(bdRightToLeft);
  Form->SetBorderStyle(bsDialog);

  // Dialog units from the average character of the form's font.
  const std::string Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // Averages over the 52 letters. Horizontal distances are then counted in quarters of DX and
  // vertical ones in eighths of DY: with DX 8 and DY 16, HM is 16, HS 20, BS 8, BW at least 100,
  // VM 16, VS 20 and BH 28.
  const int32_t DX = Form->TextWidth(Letters) / 52;
  const int32_t DY = Form->TextHeight(Letters);
  const int32_t HM = MulDiv(8, DX, 4);
  const int32_t VM = MulDiv(8, DY, 8);
  const int32_t HS = MulDiv(10, DX, 4);
  const int32_t VS = MulDiv(10, DY, 8);
  const int32_t BH = MulDiv(14, DY, 8);
  const int32_t BS = MulDiv(4, DX, 4);
  int32_t BW = MulDiv(50, DX, 4);

  int32_t Count = 0;
  // Stops before mbClose, so that button is ignored even when asked for. This pass only counts the
  // buttons and finds the widest, since they all get one common width.
  for (int Slot = 0; Slot < mbClose; ++Slot) {
    if (!Buttons.Has(static_cast<TMsgDlgBtn>(Slot)))
      continue;
    ++Count;
    // Zero means not measured yet. The 8 pixels of padding keep a stored width above zero, so each
    // caption is measured once.
    if (GButtonWidths[static_cast<size_t>(Slot)] == 0)
      GButtonWidths[static_cast<size_t>(Slot)] = Form->TextWidth(ButtonCaption(static_cast<TMsgDlgBtn>(Slot))) + 8;
    BW = std::max(BW, GButtonWidths[static_cast<size_t>(Slot)]);
  }

  const TTextExtent Text = MeasureMessageText(*Form, Msg, Screen->Width() / 2, true);
  const bool HasIcon = IconOf(DlgType) != siNone;
  const int32_t ContentWidth = HasIcon ? Text.Width + HS + 32 : Text.Width;
  const int32_t ContentHeight = HasIcon ? std::max(Text.Height, 32) : Text.Height;
  // Gaps lie only between buttons: three of 100 with gaps of 8 take 316. Without the test, no
  // buttons would give a negative width.
  const int32_t RowWidth = Count > 0 ? Count * BW + (Count - 1) * BS : 0;
  Form->SetClientWidth(2 * HM + std::max(ContentWidth, RowWidth));
  Form->SetClientHeight(2 * VM + ContentHeight + VS + BH);
  Form->SetPosition(poScreenCenter);
  Form->SetCaption(DlgType == mtCustom ? Application->Title() : DialogCaption(DlgType));

  // The text is placed by its right edge, which the icon pushes left. With a client width of 400,
  // HM 16 and HS 20, the icon covers 352 to 384 and the text ends at 332.
  int32_t TextRight = Form->ClientWidth() - HM;
  if (HasIcon) {
    auto* Image = new TImage(Form.get());
    Image->SetName("Image");
    Image->SetStandardIcon(IconOf(DlgType));
    Image->SetBounds(Form->ClientWidth() - HM - 32, VM, 32, 32);
    Image->SetParent(Form.get());
    TextRight -= 32 + HS;
  }

  auto* Message = new TLabel(Form.get());
  Message->SetName("Message");
  Message->SetBiDiMode(Form->BiDiMode());
  Message->SetWordWrap(true);
  Message->SetCaption(Msg);
  Message->SetBounds(TextRight - Text.Width, VM, Text.Width, Text.Height);
  Message->SetParent(Form.get());

  int32_t X = (Form->ClientWidth() - RowWidth) / 2;
  const int32_t Y = VM + ContentHeight + VS;
  // Stays null for buttons that were not asked for, which the choices of default and cancel button
  // below rely on.
  std::array<TButton*, MsgDlgBtnCount> Made{};
  for (int Slot = 0; Slot < mbClose; ++Slot) {
    const auto B = static_cast<TMsgDlgBtn>(Slot);
    if (!Buttons.Has(B))
      continue;
    auto* Btn = new TButton(Form.get());
    Btn->SetName(ButtonName(B));
    Btn->SetCaption(ButtonCaption(B));
    Btn->SetModalResult(HebButtonModalResult(B));
    Btn->SetBounds(X, Y, BW, BH);
    Btn->SetParent(Form.get());
    // The raw form pointer is valid for as long as the button, because the form owns the button.
    if (B == mbHelp)
      Btn->OnClick = [F = Form.get()](TObject* Sender) { F->HelpButtonClick(Sender); };
    Made[static_cast<size_t>(Slot)] = Btn;
    X += BW + BS;
  }
  // Enter goes to OK, else Yes, else Retry; Escape below goes to Cancel, else No, else OK. Yes, No
  // and Cancel give Yes and Cancel, while a lone OK button serves as both.
  TButton* Default = Made[mbOK] != nullptr ? Made[mbOK] : Made[mbYes] != nullptr ? Made[mbYes] : Made[mbRetry];
  if (Default != nullptr) {
    Default->SetDefault(true);
    Form->SetActiveControl(Default);
  }
  TButton* Cancel = Made[mbCancel] != nullptr ? Made[mbCancel] : Made[mbNo] != nullptr ? Made[mbNo] : Made[mbOK];
  if (Cancel != nullptr)
    Cancel->SetCancel(true);
  return Form;
}

void InstallHebDialogs()
{
  SetHebrewDialogBuilder(
      [](const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
        // Releases the derived holder so that the base class holder becomes the one that frees the
        // form.
        return TObjectPtr<::TMessageForm>(CreateHebMessageDialog(Msg, DlgType, Buttons).release());
      },
      HebButtonModalResult);
}

} // namespace HebDialogs
