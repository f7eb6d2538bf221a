/*
 * Builds message boxes out of ordinary forms and shows them modally. MessageDlg and ShowMessage
 * both go through CreateMessageDialog, which makes a form, sets its font, fills a
 * TMessageFormSetup and hands them to BuildMessageForm. The font has to be set before the build,
 * because margins, button sizes and text wrapping are worked out from it. Button widths are kept
 * in a cache that the caller passes in, and the dialogs made here share one. The arrays of
 * captions, names and modal results are indexed by TMsgDlgBtn and must keep its order.
 */
#include "Dialogs.h"

#include "ControlsQt.h"
#include "StdCtrls.h"

#include "rtl/StringList.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>

#include <algorithm>
#include <bit>

namespace {
bool HaveGuiApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// Caption as drawn: a single "&" marks the access key and is not shown, "&&" shows one "&".
std::string ShownCaption(const std::string& Caption)
{
  std::string S;
  for (size_t I = 0; I < Caption.size(); ++I) {
    if (Caption[I] == '&') {
      // "N&o to All" comes out as "No to All" and "A&&B" as "A&B". The length test keeps an "&" at
      // the very end from reading past the string; it is dropped.
      if (I + 1 < Caption.size() && Caption[I + 1] == '&')
        S += '&', ++I;
      continue;
    }
    S += Caption[I];
  }
  return S;
}

struct TTextSize
{
  int32_t Width = 0;
  int32_t Height = 0;
};

// Size of Text word-wrapped, tabs expanded, in a rectangle MaxWidth wide (a word longer than that widens it).
TTextSize MeasureWrapped(const QFont& Font, const std::string& Text, int32_t MaxWidth, bool RightToLeft = false)
{
  QString S = QString::fromStdString(Text);
  // The pair goes first, otherwise the next replacement would turn one "\r\n" into two line
  // breaks.
  S.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  S.replace(QChar('\r'), QChar('\n'));
  if (!HaveGuiApplication()) {
    // A fixed 7 x 13 cell without a font system.
    int32_t Lines = 0;
    int32_t Widest = 0;
    for (const QString& L : S.split('\n')) {
      const int32_t W = 7 * static_cast<int32_t>(L.size());
      Widest = std::max(Widest, std::min(W, MaxWidth));
      // Rounds up: 20 characters are 140 pixels, which at MaxWidth 100 gives (140 + 99) / 100 = 2
      // lines. An empty line would give 0 and is raised to 1; a MaxWidth of 0 must not reach the
      // division.
      Lines += MaxWidth > 0 ? std::max(1, (W + MaxWidth - 1) / MaxWidth) : 1;
    }
    return {Widest, 13 * Lines};
  }
  // The height of 0 does not limit the result, which grows with the wrapped lines.
  const QRect R = QFontMetrics(Font).boundingRect(
      QRect(0, 0, MaxWidth, 0), (RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextWordWrap | Qt::TextExpandTabs,
      S);
  return {R.width(), R.height()};
}

TStandardIcon IconOf(TMsgDlgType DlgType)
{
  switch (DlgType) {
  case mtWarning:
    return siWarning;
  case mtError:
    return siError;
  case mtInformation:
    return siInformation;
  case mtConfirmation:
    return siQuestion;
  default:
    return siNone;
  }
}

// The strip is owned by Form and freed with it. For a top or bottom strip a Size of 0 keeps the
// panel's own height, which BuildMessageForm reads back for the button row.
TPanel* MakeStrip(TForm& Form, TAlign Align, int32_t Size)
{
  auto* P = new TPanel(&Form);
  P->SetBevelOuter(bvNone);
  if (Align == alTop || Align == alBottom) {
    if (Size > 0)
      P->SetHeight(Size);
  } else {
    P->SetWidth(Size);
  }
  P->SetParent(&Form);
  P->SetAlign(Align);
  return P;
}

// Starts as zeros, meaning not measured yet. A width stays as measured for the first font and
// caption of its slot, so a caller with other captions needs a cache of its own.
TButtonWidthCache GDialogWidths{};
} // namespace

int TMsgDlgButtons::Count() const { return std::popcount(FBits); }

const TMsgDlgCaptions& DefaultButtonCaptions()
{
  static const TMsgDlgCaptions Captions{"&Yes",    "&No",  "OK",         "Cancel",      "&Abort", "&Retry",
                                        "&Ignore", "&All", "N&o to All", "Yes to &All", "&Help",  "&Close"};
  return Captions;
}

const std::string& ButtonName(TMsgDlgBtn Button)
{
  static const std::array<std::string, MsgDlgBtnCount> Names{"Yes",    "No",  "OK",      "Cancel",   "Abort", "Retry",
                                                             "Ignore", "All", "NoToAll", "YesToAll", "Help",  "Close"};
  return Names.at(Button);
}

TModalResult ButtonModalResult(TMsgDlgBtn Button)
{
  // mrNone for help is the value that TForm::ShowModal takes as "no result yet", so it does not
  // end a modal dialog.
  static constexpr std::array<TModalResult, MsgDlgBtnCount> Results{
      mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrNone, mrClose};
  return Results.at(Button);
}

const std::string& DialogTypeCaption(TMsgDlgType DlgType)
{
  static const std::array<std::string, 5> Captions{"Warning", "Error", "Information", "Confirm", ""};
  return Captions.at(DlgType);
}

TTextExtent MeasureMessageText(const TControl& Control, const std::string& Msg, int32_t MaxWidth, bool RightToLeft)
{
  const TTextSize Size = MeasureWrapped(ControlFont(Control), Msg, MaxWidth, RightToLeft);
  return {Size.Width, Size.Height};
}

void UseMessageFont(TForm& Form)
{
  // QApplication::font needs a widget application; without one the form keeps the font it has.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
    SetControlFont(Form, QApplication::font("QMessageBox"));
}

void BuildMessageForm(TForm& Form, const TMessageFormSetup& Setup, TButtonWidthCache& Cache)
{
  // Shown lines: the message without empty lines at its end.
  TStringList Lines;
  Lines.SetText(Setup.Msg);
  while (Lines.Count() > 0 && Lines[Lines.Count() - 1].empty())
    Lines.Delete(Lines.Count() - 1);

  Form.SetBiDiMode(Application->BiDiMode());
  Form.SetBorderStyle(bsDialog);
  if (Setup.OwnerCentred)
    Form.SetPosition(poOwnerFormCenter);

  const QFont Font = ControlFont(Form);
  const std::string Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // The average letter width and the text height are the base units: horizontal sizes count in
  // quarters of DX, vertical ones in eighths of DY. With DX 8 and DY 16, HM is 16, VM 16, HS 20,
  // VS 20, BW 100, BH 28 and BS 8.
  const int32_t DX = MeasureTextWidth(Font, Letters) / 52;
  const int32_t DY = MeasureTextHeight(Font, Letters);
  const int32_t HM = MulDiv(8, DX, 4);
  const int32_t VM = MulDiv(8, DY, 8);
  const int32_t HS = MulDiv(10, DX, 4);
  const int32_t VS = MulDiv(10, DY, 8);
  int32_t BW = MulDiv(50, DX, 4);
  const int32_t BH = MulDiv(14, DY, 8);
  const int32_t BS = MulDiv(4, DX, 4);

  int32_t N = 0;
  for (int Slot = 0; Slot < MsgDlgBtnCount; ++Slot) {
    const auto B = static_cast<TMsgDlgBtn>(Slot);
    if (!Setup.Buttons.Has(B))
      continue;
    ++N;
    // The caption is measured without its access key mark, and the 8 pixels leave room around the
    // text.
    if (Cache[Slot] == 0)
      Cache[Slot] = MeasureTextWidth(Font, ShownCaption(Setup.Captions[Slot])) + 8;
    // All buttons share the width of the widest one shown, so BW is final only after this loop.
    BW = std::max(BW, Cache[Slot]);
  }

  // Measures the message as given, while the memo below gets Lines, trimmed of its empty end.
  const TTextSize Text = MeasureWrapped(Font, Setup.Msg, Screen->Width() / 2);
  const bool HasIcon = IconOf(Setup.DlgType) != siNone;
  const int32_t IW = HasIcon ? Text.Width + HS + 32 : Text.Width;
  const int32_t IH = HasIcon ? std::max(Text.Height, 32) : Text.Height;
  // N buttons have N - 1 gaps: three of 100 with a gap of 8 take 316. Without buttons the formula
  // would give a negative width.
  const int32_t RowWidth = N > 0 ? N * BW + (N - 1) * BS : 0;

  Form.SetClientWidth(std::max(IW, RowWidth) + 2 * HM);
  Form.SetClientHeight(BH + IH + VS + 2 * VM);

  TPanel* Bottom = MakeStrip(Form, alBottom, 0);
  if (!Setup.OwnerCentred)
    Form.SetPosition(poScreenCenter);
  TPanel* TopStrip = MakeStrip(Form, alTop, VM);
  if (!Setup.Caption.empty())
    Form.SetCaption(Setup.Caption);
  else if (Setup.DlgType == mtCustom)
    Form.SetCaption(Application->Title());
  else
    Form.SetCaption(DialogTypeCaption(Setup.DlgType));

  if (HasIcon) {
    MakeStrip(Form, alRight, HM / 2);
    TPanel* LeftStrip = MakeStrip(Form, alLeft, 2 * HM + 32);
    auto* Image = new TImage(&Form);
    Image->SetName("Image");
    Image->SetBounds(HM, VM, 32, 32);
    Image->SetStandardIcon(IconOf(Setup.DlgType));
    Image->SetParent(LeftStrip);
    // A short text can leave less height between the strips than the icon needs, so the form grows
    // to hold both strips, the margin VM and the 32 pixels.
    Form.SetClientHeight(std::max(Form.ClientHeight(), VM + TopStrip->Height() + Bottom->Height() + 32));
  }

  TMemo* Message = Setup.MessageControl ? Setup.MessageControl(Form) : new TMemo(&Form);
  Message->SetName("Message");
  Message->Lines().Assign(Lines);
  Message->SetBiDiMode(Form.BiDiMode());
  // The palette exists only with a GUI application. Its window colour lets the memo blend into the
  // form.
  if (HaveGuiApplication())
    SetControlColor(*Message, QGuiApplication::palette().color(QPalette::Inactive, QPalette::Window));
  Message->SetBorderStyle(bsNone);
  Message->SetReadOnly(true);
  // IW - Text.Width is the room taken by the icon and its gap, or 0 without an icon. For
  // right-to-left reading the same distance is counted from the right edge.
  int32_t MessageLeft = IW - Text.Width + HM;
  if (Message->UseRightToLeftReading())
    MessageLeft = Form.ClientWidth() - MessageLeft - Text.Width;
  Message->SetBounds(MessageLeft, VM, Text.Width, Text.Height);
  Message->SetParent(&Form);
  Message->SetAlign(alClient);

  int32_t X = (Form.ClientWidth() - RowWidth) / 2;
  const int32_t Y = (Bottom->Height() - BH) / 2;
  // Indexed by slot; a null entry means the button was not asked for, which the choice of default
  // and cancel button relies on.
  TButton* Made[MsgDlgBtnCount] = {};
  for (int Slot = 0; Slot < MsgDlgBtnCount; ++Slot) {
    const auto B = static_cast<TMsgDlgBtn>(Slot);
    if (!Setup.Buttons.Has(B))
      continue;
    auto* Btn = new TButton(&Form);
    Btn->SetName(ButtonName(B));
    Btn->SetCaption(Setup.Captions[Slot]);
    Btn->SetModalResult(ButtonModalResult(B));
    Btn->SetBounds(X, Y, BW, BH);
    Btn->SetParent(Bottom);
    Made[Slot] = Btn;
    X += BW + BS;
  }

  TButton* Default = Made[mbOK] != nullptr ? Made[mbOK] : Made[mbYes] != nullptr ? Made[mbYes] : Made[mbRetry];
  if (Default != nullptr) {
    Default->SetDefault(true);
    // The form has no window yet at this point in CreateMessageDialog, so the control is just
    // remembered and TForm::Show gives it the focus.
    Form.SetActiveControl(Default);
  }
  // With OK alone the same button is both default and cancel, so Enter and Esc both press it.
  TButton* Cancel = Made[mbCancel] != nullptr ? Made[mbCancel] : Made[mbNo] != nullptr ? Made[mbNo] : Made[mbOK];
  if (Cancel != nullptr)
    Cancel->SetCancel(true);
}

TObjectPtr<TForm> CreateMessageDialog(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons)
{
  TObjectPtr<TForm> Form = CreateForm<TForm>(Application);
  UseMessageFont(*Form);
  TMessageFormSetup Setup;
  Setup.Msg = Msg;
  Setup.DlgType = DlgType;
  Setup.Buttons = Buttons;
  BuildMessageForm(*Form, Setup, GDialogWidths);
  return Form;
}

TModalResult MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int32_t HelpCtx)
{
  TObjectPtr<TForm> Form = CreateMessageDialog(Msg, DlgType, Buttons);
  Form->SetHelpContext(HelpCtx);
  // The holder frees the form on return, after the result has been taken.
  return Form->ShowModal();
}

void ShowMessage(const std::string& Msg)
{
  // mtCustom means no icon and the application's title as caption.
  TObjectPtr<TForm> Form = CreateMessageDialog(Msg, mtCustom, {mbOK});
  Form->ShowModal();
}
