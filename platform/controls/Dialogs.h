#pragma once
// The standard message dialog and the message box builder it shares with the system's own message box.
//
// Every dialog here is a form shown through the modal seam (ModalSeam.h). Errors: those of showing a form.

#include "Forms.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

class TMemo;

enum TMsgDlgType : uint8_t
{
  mtWarning,
  mtError,
  mtInformation,
  mtConfirmation,
  mtCustom
};

// Button slots in their fixed order.
enum TMsgDlgBtn : uint8_t
{
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp,
  mbClose
};
constexpr int MsgDlgBtnCount = 12;

// A set of button slots: bit n stands for slot n.
class TMsgDlgButtons
{
public:
  constexpr TMsgDlgButtons() = default;
  constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> Buttons)
  {
    for (TMsgDlgBtn B : Buttons)
      FBits = static_cast<uint16_t>(FBits | (1u << B));
  }
  static constexpr TMsgDlgButtons FromBits(uint16_t Bits)
  {
    TMsgDlgButtons S;
    S.FBits = static_cast<uint16_t>(Bits & 0x0FFF);
    return S;
  }
  constexpr uint16_t Bits() const { return FBits; }
  constexpr bool Has(TMsgDlgBtn B) const { return (FBits & (1u << B)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr TMsgDlgButtons& Include(TMsgDlgBtn B)
  {
    FBits = static_cast<uint16_t>(FBits | (1u << B));
    return *this;
  }
  constexpr TMsgDlgButtons& Exclude(TMsgDlgBtn B)
  {
    FBits = static_cast<uint16_t>(FBits & ~(1u << B));
    return *this;
  }
  int Count() const;
  constexpr bool operator==(const TMsgDlgButtons&) const = default;

private:
  uint16_t FBits = 0;
};

using TMsgDlgCaptions = std::array<std::string, MsgDlgBtnCount>;

// "&Yes", "&No", "OK", "Cancel", "&Abort", "&Retry", "&Ignore", "&All", "N&o to All", "Yes to &All", "&Help", "&Close".
const TMsgDlgCaptions& DefaultButtonCaptions();
// "Yes", "No", "OK", "Cancel", "Abort", "Retry", "Ignore", "All", "NoToAll", "YesToAll", "Help", "Close".
const std::string& ButtonName(TMsgDlgBtn Button);
// mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrNone (help), mrClose.
TModalResult ButtonModalResult(TMsgDlgBtn Button);
// "Warning", "Error", "Information", "Confirm"; empty for mtCustom.
const std::string& DialogTypeCaption(TMsgDlgType DlgType);

// One measured width per button slot, 0 until the slot is first shown; kept for the rest of the run.
using TButtonWidthCache = std::array<int32_t, MsgDlgBtnCount>;

struct TMessageFormSetup
{
  std::string Msg;
  TMsgDlgType DlgType = mtWarning;
  TMsgDlgCaptions Captions = DefaultButtonCaptions();
  std::string Caption; // window caption; empty gives the type's caption (the application title for mtCustom)
  TMsgDlgButtons Buttons;
  bool OwnerCentred = false; // the form is centred on its owner form when shown
  // Makes the message control (a memo owned by the form); a plain TMemo when empty.
  std::function<TMemo*(TForm& Form)> MessageControl;
};

// Lays out the empty form Form as a message box: average character size of the form's font, margins and button sizes
// with MulDiv, text word-wrapped at half the screen width, strips, the optional 32 x 32 icon "Image", the read-only
// memo "Message", and the buttons named after their slots. OK, else Yes, else Retry is the default button and gets
// the focus; Cancel, else No, else OK is the cancel button (none otherwise). Cache holds the button widths.
void BuildMessageForm(TForm& Form, const TMessageFormSetup& Setup, TButtonWidthCache& Cache);

struct TTextExtent
{
  int32_t Width = 0;
  int32_t Height = 0;
};
// Size of Msg word-wrapped in Control's font within MaxWidth pixels, as the message boxes measure it (a word longer
// than MaxWidth widens it); RightToLeft measures for right-to-left reading.
TTextExtent MeasureMessageText(const TControl& Control, const std::string& Msg, int32_t MaxWidth,
                               bool RightToLeft = false);

// The form's font becomes the system's message font (the application's font for message boxes).
void UseMessageFont(TForm& Form);

// The standard message dialog for Msg, owned by the application; the holder frees it.
TObjectPtr<TForm> CreateMessageDialog(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);
// Shows the standard message dialog modally and returns its modal result; HelpCtx is stored on the form.
TModalResult MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int32_t HelpCtx);
// The simple box: Msg with an OK button, titled with the application's title.
void ShowMessage(const std::string& Msg);
