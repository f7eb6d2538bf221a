/*
 * Keeps user-visible texts as components and turns them into strings, modal dialogs or exceptions.
 * Membership lives in the items: an item points at its group, and the group's sorted list is a
 * cache refilled by scanning the owner's components for items whose group has the same name.
 * Changes to an item's group or name, and its destruction, therefore have to update the pointer
 * first and the list second. Dialog items send their text to ShowDialog or ShowDialogAt, where the
 * virtual CreateDialogForm builds the form, RunForm shows it modally, and the virtual DialogClosed
 * reads back the user's choices before the form is freed.
 */
#include "MessageGroup.h"

#include "rtl/SysUtils.h"

#include <algorithm>

namespace {
// Nothing is put in place of a removed break, so "a\r\nb" becomes "ab"; words on adjoining lines
// stay apart only if the text has a space there.
std::string WithoutLineBreaks(std::string S)
{
  S.erase(std::remove_if(S.begin(), S.end(), [](char C) { return C == '\r' || C == '\n'; }), S.end());
  return S;
}

bool IsDigit(char C) { return C >= '0' && C <= '9'; }
bool IsUpper(char C) { return C >= 'A' && C <= 'Z'; }
// ASCII only, and the underscore does not count, although it may occur in a valid identifier.
bool IsAlnum(char C) { return IsDigit(C) || IsUpper(C) || (C >= 'a' && C <= 'z'); }

TModalResult DefaultBtnResult(TDefaultBtn B)
{
  // Indexed directly by the enum value, so the order must follow TDefaultBtn: dbCancel is 4 and
  // picks mrCancel. There is no range check. The first and last entries, for dbDefault and dbHelp,
  // have no modal result of their own.
  static constexpr TModalResult Results[] = {mrNone,  mrYes,    mrNo,  mrOk,      mrCancel,   mrAbort,
                                             mrRetry, mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrNone};
  return Results[B];
}

// Looks at the form's direct child controls and takes the first match. Callers treat nullptr as
// "no button strip" and measure from the client height instead.
TPanel* BottomStrip(TForm& F)
{
  for (int32_t I = 0; I < F.ControlCount(); ++I)
    if (auto* P = dynamic_cast<TPanel*>(F.Controls(I)); P != nullptr && P->Align() == alBottom)
      return P;
  return nullptr;
}

TPanel* RightStrip(TForm& F)
{
  for (int32_t I = 0; I < F.ControlCount(); ++I)
    if (auto* P = dynamic_cast<TPanel*>(F.Controls(I)); P != nullptr && P->Align() == alRight)
      return P;
  return nullptr;
}
} // namespace

// TButtonCaptionsEx

TButtonCaptionsEx::TButtonCaptionsEx() : FCaptions(DefaultButtonCaptions()) {}

void TButtonCaptionsEx::Assign(const TPersistent* Source)
{
  // A null Source or one of another class fails the cast and is left to the base class.
  if (const auto* S = dynamic_cast<const TButtonCaptionsEx*>(Source)) {
    FCaptions = S->FCaptions;
    return;
  }
  TPersistent::Assign(Source);
}

// TMessageGroup

TMessageGroup::TMessageGroup(TComponent* AOwner) : TComponent(AOwner)
{
  RegisterMessageClassesPropInfo();
  FMessages.SetSorted(true);
  FMessages.SetDuplicates(dupIgnore);
}

TMessageGroup::~TMessageGroup()
{
  // Deleting items while walking FMessages is avoided by working on a copy of the pointers. The
  // list is emptied and the links are cut before the first delete, so the item destructors do not
  // call back into this half-destroyed group.
  std::vector<TCustomMessageItem*> Items;
  for (int32_t I = 0; I < FMessages.Count(); ++I)
    Items.push_back(static_cast<TCustomMessageItem*>(FMessages.Objects(I)));
  FMessages.Clear();
  // An item can be listed because its own group merely shares this group's name; its link is left
  // alone, and its destructor then reports to that other group.
  for (TCustomMessageItem* Item : Items)
    if (Item->FMessageGroup == this)
      Item->FMessageGroup = nullptr;
  for (TCustomMessageItem* Item : Items)
    TObjectDeleter()(Item); // leaves its owner
}

// Matches by group name, not by pointer, so groups with equal names under one owner list the same
// items. Without an owner the list stays empty.
void TMessageGroup::Rebuild()
{
  FMessages.Clear();
  const TComponent* O = Owner();
  if (O == nullptr)
    return;
  for (int32_t I = O->ComponentCount() - 1; I >= 0; --I) {
    auto* Item = dynamic_cast<TCustomMessageItem*>(O->Components(I));
    // The null check also keeps out an item that is just leaving: both the item's destructor and
    // SetMessageGroup clear the pointer before this scan can run.
    if (Item == nullptr || Item->ComponentState().Has(csDestroying) || Item->FMessageGroup == nullptr)
      continue;
    if (Item->FMessageGroup->Name() == Name())
      FMessages.AddObject(Item->Name(), Item);
  }
}

// The caller must have cleared the item's FMessageGroup already, or the rebuild would list it
// again. The entry is removed explicitly first, because a group under destruction skips the
// rebuild and its destructor still dereferences what is listed.
void TMessageGroup::ItemGone(TCustomMessageItem* Item)
{
  // Runs backwards because Delete shifts the later entries down.
  for (int32_t I = FMessages.Count() - 1; I >= 0; --I)
    if (FMessages.Objects(I) == Item)
      FMessages.Delete(I);
  if (!ComponentState().Has(csDestroying))
    Rebuild();
}

// The reference is to the group's own list, which later lookups, renames and group changes refill
// in place; do not keep positions from it across such calls.
const TStringList& TMessageGroup::Messages()
{
  Rebuild();
  return FMessages;
}

void TMessageGroup::SetMsgGroupDesigne(TObject* Value)
{
  if (ComponentState().Has(csDesigning))
    FMsgGroupDesigne = Value;
}

// Applies ever stronger repairs and stops at the first valid result: "Save file" becomes
// "Savefile", "2nd" becomes "I2nd", and an empty name becomes "I". Different inputs can give the
// same name, as "a b" and "ab" do; uniqueness is not checked here.
std::string MakeValidComponentName(const std::string& Name)
{
  std::string N = Name;
  if (IsValidIdent(N))
    return N;
  N.erase(std::remove(N.begin(), N.end(), ' '), N.end());
  if (IsValidIdent(N))
    return N;
  if (!N.empty() && IsDigit(N[0]))
    N = "I" + N;
  if (IsValidIdent(N))
    return N;
  // From here on the first character is a capital letter, so the final stripping cannot leave an
  // empty name or one that starts with a digit.
  if (N.empty() || !IsUpper(N[0]))
    N = "I" + N;
  if (IsValidIdent(N))
    return N;
  // Last resort, which drops underscores too: "a_b-c" has become "Ia_b-c" by now and ends as
  // "Iabc".
  N.erase(std::remove_if(N.begin(), N.end(), [](char C) { return !IsAlnum(C); }), N.end());
  return N;
}

TCustomMessageItem* TMessageGroup::CreateMsg(const std::string& ComponentName, const TStrings* Strings, TClass MsgClass)
{
  if (MsgClass == nullptr || Owner() == nullptr)
    return nullptr;
  // Must precede the factory call, since the static_cast below is valid only for descendants of
  // TCustomMessageItem.
  if (!MsgClass->InheritsFrom(TCustomMessageItem::ClassInfo()) || MsgClass->Factory == nullptr)
    throw EInvalidCast("Invalid class typecast");
  auto* Item = static_cast<TCustomMessageItem*>(MsgClass->Factory(Owner()));
  try {
    // The group is set while the item is still unnamed; SetName then rebuilds the list, so the
    // item is filed under its final name.
    Item->SetMessageGroup(this);
    if (Strings != nullptr)
      Item->SetText(Strings);
    Item->SetName(MakeValidComponentName(ComponentName));
  } catch (Exception&) {
    // The new item already belongs to the owner, so a failed set-up has to delete it. Its
    // destructor also takes it out of the group.
    TObjectDeleter()(Item);
    throw;
  }
  Rebuild();
  return Item;
}

// Rebuilds the list and scans it on every call, so the cost grows with the owner's component
// count. Key is wider than the stored 16-bit keys; a negative value or one above 65535 finds
// nothing.
TCustomMessageItem* TMessageGroup::GetMsgKey(int32_t Key)
{
  const TStringList& List = Messages();
  for (int32_t I = 0; I < List.Count(); ++I)
    if (auto* Item = static_cast<TCustomMessageItem*>(List.Objects(I)); Item->Key() == Key)
      return Item;
  return nullptr;
}

// An unknown key gives an empty string, which looks the same as an item with empty text;
// SetMessageValue throws for it instead.
std::string TMessageGroup::GetMessageValue(int32_t Key)
{
  const TCustomMessageItem* Item = GetMsgKey(Key);
  return Item != nullptr ? Item->AsString() : std::string();
}

void TMessageGroup::SetMessageValue(int32_t Key, const std::string& Value)
{
  TCustomMessageItem* Item = GetMsgKey(Key);
  if (Item == nullptr)
    throw Exception("Message key out of bound");
  Item->SetAsString(Value);
}

// TCustomMessageItem

TCustomMessageItem::TCustomMessageItem(TComponent* AOwner) : TComponent(AOwner)
{
  RegisterMessageClassesPropInfo();
  if (AOwner == nullptr)
    return;
  uint16_t Next = 0;
  if (FKey >= Next)
    Next = static_cast<uint16_t>(FKey + 1);
  // Next stays one above the highest key seen so far, which is why the test is >= and not >.
  // Siblings with keys 3 and 7 give 8; gaps are not filled. Items of all groups under the owner
  // count, not just those of one group.
  for (int32_t I = 0; I < AOwner->ComponentCount(); ++I)
    if (const auto* Item = dynamic_cast<const TCustomMessageItem*>(AOwner->Components(I));
        Item != nullptr && Item != this && Item->FKey >= Next)
      Next = static_cast<uint16_t>(Item->FKey + 1);
  FKey = Next;
}

TCustomMessageItem::~TCustomMessageItem()
{
  if (TMessageGroup* G = FMessageGroup) {
    // Cleared before ItemGone, whose rebuild may still meet this item among the owner's components
    // and must skip it.
    FMessageGroup = nullptr;
    G->RemoveFreeNotification(this);
    G->ItemGone(this);
  }
}

void TCustomMessageItem::SetText(const TStrings* Value)
{
  if (Value != nullptr)
    FText.Assign(*Value);
  else
    FText.Clear();
}

// Leaves the old group completely before joining the new one. The pointer is set before Rebuild
// because the scan finds members through it, and FreeNotification makes sure Notification hears of
// it if the group is freed first.
void TCustomMessageItem::SetMessageGroup(TMessageGroup* Value)
{
  if (Value == FMessageGroup)
    return;
  if (TMessageGroup* Old = FMessageGroup) {
    FMessageGroup = nullptr;
    Old->RemoveFreeNotification(this);
    Old->ItemGone(this);
  }
  FMessageGroup = Value;
  if (Value != nullptr) {
    Value->FreeNotification(this);
    Value->Rebuild();
  }
}

void TCustomMessageItem::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  // The group is going away itself, so only the dangling pointer is dropped and no list is
  // updated.
  if (Operation == opRemove && AComponent == FMessageGroup)
    FMessageGroup = nullptr;
}

void TCustomMessageItem::SetAsString(const std::string& Value) { FText.SetText(Value); }

// Built on AsString, so a text item with CleanActive gives its text without line breaks, while a
// dialog item keeps them.
std::string TCustomMessageItem::AsLowerCase() const { return LowerCase(AsString()); }

// The converted text is what gets stored; the original case is lost.
void TCustomMessageItem::SetAsLowerCase(const std::string& Value) { SetAsString(LowerCase(Value)); }

std::string TCustomMessageItem::AsUpperCase() const { return UpperCase(AsString()); }

void TCustomMessageItem::SetAsUpperCase(const std::string& Value) { SetAsString(UpperCase(Value)); }

// An empty S stands for the raw text. For the formatted text passed in by TMessageTextItem this
// makes no difference: non-empty raw text ends with CR LF, so its formatted form is not empty.
std::string TCustomMessageItem::CleanString(const std::string& S) const
{
  const std::string Source = S.empty() ? RawText() : S;
  return FCleanActive ? WithoutLineBreaks(Source) : Source;
}

std::string TCustomMessageItem::MessageFormat(const TMessageArgs& Args) const { return Format(RawText(), Args); }

void TCustomMessageItem::ShowError() const { MessageDlg(AsString(), mtError, {mbOK}, 0); }

void TCustomMessageItem::ShowErrorAbort() const
{
  ShowError();
  Abort();
}

void TCustomMessageItem::ShowWarning() const { MessageDlg(AsString(), mtWarning, {mbOK}, 0); }

void TCustomMessageItem::SetName(const std::string& NewName)
{
  // The group's design-time window, where one exists, shows the names; there is none outside the designer.
  TComponent::SetName(NewName);
  // The list is sorted by component name, so a rename has to refile the item.
  if (FMessageGroup != nullptr && !ComponentState().Has(csDestroying))
    FMessageGroup->Rebuild();
}

// Reports the group as parent although the data module owns the item; nullptr while the item has
// no group.
TComponent* TCustomMessageItem::GetParentComponent() const { return FMessageGroup; }

// TMessageTextItem

std::string TMessageTextItem::MessageFormat(const TMessageArgs& Args) const
{
  // Cleaning comes after formatting, so line breaks brought in by the arguments go as well.
  return CleanString(Format(RawText(), Args));
}

std::string TMessageTextItem::FormatText(const TMessageArgs& Args) const { return Format(RawText(), Args); }

TModalResult TMessageTextItem::ShowMsg(const std::string& Caption, TMsgDlgButtons Buttons, TMsgDlgType DlgType) const
{
  TObjectPtr<TForm> Box;
  if (MessageGroup() != nullptr && MessageGroup()->CutAndPaste())
    Box = CreateMessageBox(AsString(), DlgType, Buttons, "");
  else
    Box = CreateMessageDialog(AsString(), DlgType, Buttons);
  Box->SetCaption(Caption);
  Box->SetPosition(poScreenCenter);
  Box->SetFormStyle(fsStayOnTop);
  return Box->ShowModal();
}

// Uses the raw text, so the exception message keeps its line breaks, including the last one,
// whatever CleanActive says.
void TMessageTextItem::RaiseException() const { throw TMessageException(RawText()); }

void TMessageTextItem::RaiseException(bool Expr) const
{
  if (Expr)
    RaiseException();
}

void TMessageTextItem::RaiseException(const ExceptClass& AExceptClass) const { AExceptClass.Raise(RawText()); }

void TMessageTextItem::RaiseException(const TMessageArgs& Args, bool CleanMessage) const
{
  RaiseExceptionArg(TMessageExceptionFmt::Class(), Args, CleanMessage);
}

void TMessageTextItem::RaiseException(bool Expr, const TMessageArgs& Args) const
{
  if (Expr)
    RaiseException(Args, true);
}

void TMessageTextItem::RaiseExceptionArg(const ExceptClass& AExceptClass, const TMessageArgs& Args,
                                         bool CleanMessage) const
{
  // MessageFormat is virtual: a plain text item cleans the result here, but a dialog item does
  // not, so for it CleanMessage changes nothing.
  const std::string Msg = CleanMessage ? MessageFormat(Args) : Format(RawText(), Args);
  AExceptClass.Raise(Msg);
}

// TMessageDialogItem

TMessageDialogItem::TMessageDialogItem(TComponent* AOwner) : TMessageTextItem(AOwner) {}

std::string TMessageDialogItem::MessageFormat(const TMessageArgs& Args) const { return Format(RawText(), Args); }

namespace {
THebrewDialogBuilder& HebrewDialogBuilder()
{
  // Function-local statics are built on first use, so a builder can be installed even while other
  // static objects are still being initialised.
  static THebrewDialogBuilder Builder;
  return Builder;
}

THebrewButtonResult& HebrewButtonResult()
{
  static THebrewButtonResult ResultOf;
  return ResultOf;
}
} // namespace

// Affects forms built from now on. An empty Builder brings back the standard dialog for groups
// with Hebrew set.
void SetHebrewDialogBuilder(THebrewDialogBuilder Builder, THebrewButtonResult ResultOf)
{
  HebrewDialogBuilder() = std::move(Builder);
  HebrewButtonResult() = std::move(ResultOf);
}

TObjectPtr<TMessageForm> TMessageDialogItem::BuildDialogForm(TComponent* AOwner, const std::string& Msg) const
{
  // The last operand tests whether a builder is installed. A form from that builder gets neither
  // the owner nor the item's own button captions.
  const bool Hebrew = MessageGroup() != nullptr && MessageGroup()->Hebrew() && HebrewDialogBuilder();
  TObjectPtr<TMessageForm> F =
      Hebrew
          ? HebrewDialogBuilder()(Msg, FDialogType, FDialogButtons)
          : CreateMessageForm(AOwner, Msg, FDialogType, FButtonCaptionsEx.GetButtonCaptionsArray(), "", FDialogButtons);
  // An empty caption leaves the one chosen by the form's builder.
  if (!FDialogCaption.empty())
    F->SetCaption(FDialogCaption);
  F->SetHelpContext(FHelpCtx);
  F->SetHelpFile("");
  if (AOwner == nullptr)
    F->SetPosition(poScreenCenter);
  // dbDefault has to be kept out, as it would give -1 in the subtraction below. For dbCancel the
  // sum is 4 - 1 = 3, which is mbCancel.
  if (FDefaultBtn != dbDefault) {
    // dbYes .. dbHelp name the buttons mbYes .. mbHelp.
    const TModalResult Wanted = Hebrew && HebrewButtonResult()
                                    ? HebrewButtonResult()(static_cast<TMsgDlgBtn>(FDefaultBtn - dbYes))
                                    : DefaultBtnResult(FDefaultBtn);
    // The first button with the wanted result gets the focus; without a match the form keeps its
    // own choice. For dbHelp in the standard dialog the wanted result is mrNone, so a button
    // without a modal result is taken.
    for (int32_t I = 0; I < F->ComponentCount(); ++I)
      if (auto* B = dynamic_cast<TButton*>(F->Components(I)); B != nullptr && B->ModalResult() == Wanted) {
        F->SetActiveControl(B);
        break;
      }
  }
  F->SetConstraints(FConstraints);
  return F;
}

TObjectPtr<TMessageForm> TMessageDialogItem::CreateDialogForm(const std::string& Msg)
{
  return BuildDialogForm(nullptr, Msg);
}

TObjectPtr<TMessageForm> TMessageDialogItem::CreateDialogForm(TComponent* AOwner, const std::string& Msg)
{
  return BuildDialogForm(AOwner, Msg);
}

// Takes over the form and frees it on every way out. DialogClosed must run before that, as it
// reads the form's controls. FForm is reset on the exception path too, so Form() does not point at
// a freed form.
uint16_t TMessageDialogItem::RunForm(TObjectPtr<TMessageForm> F)
{
  FForm = F.get();
  TModalResult R = mrNone;
  try {
    R = F->ShowModal();
    DialogClosed(*F);
  } catch (...) {
    FForm = nullptr;
    throw;
  }
  FForm = nullptr;
  return static_cast<uint16_t>(R);
}

uint16_t TMessageDialogItem::ShowDialog(const std::string& Msg) { return RunForm(CreateDialogForm(Msg)); }

uint16_t TMessageDialogItem::ShowDialog(TComponent* AOwner, const std::string& Msg)
{
  return RunForm(CreateDialogForm(AOwner, Msg));
}

// Prefers the place below Corner and flips above it when the form would not fit. With screen
// height 1000, form height 200 and OffsetY 20, Corner.Y 300 gives top 320, and Corner.Y 900 gives
// 900 - 200 - 20 = 680.
uint16_t TMessageDialogItem::ShowDialogAt(const std::string& Msg, TPoint Corner, int32_t OffsetY)
{
  TObjectPtr<TMessageForm> F = CreateDialogForm(Msg);
  const int32_t W = F->Width();
  const int32_t H = F->Height();
  if (Corner.Y + H + OffsetY < Screen->Height())
    F->SetTop(Corner.Y + OffsetY);
  else
    F->SetTop(Corner.Y - H - OffsetY);
  // Keeps the form within the screen's sides. With a form 300 wide on a 1600 wide screen, Corner.X
  // 1500 gives left 1300 and Corner.X 100 gives 0.
  if (Corner.X + W / 2 > Screen->Width())
    F->SetLeft(Screen->Width() - W);
  else
    F->SetLeft(std::max(Corner.X - W / 2, 0));
  return RunForm(std::move(F));
}

// Only conversion errors lead to the raw text; other exceptions pass through. Failed is kept apart
// from Msg so that an empty formatted message is not taken for a failure.
std::string TMessageDialogItem::FormatOrRaw(const TMessageArgs& Args)
{
  bool Failed = false;
  std::string Msg;
  try {
    Msg = MessageFormat(Args);
  } catch (EConvertError& E) {
    Application->ShowException(E);
    Failed = true;
  }
  return Failed ? RawText() : Msg;
}

uint16_t TMessageDialogItem::Execute(const TMessageArgs& Args) { return ShowDialog(FormatOrRaw(Args)); }

uint16_t TMessageDialogItem::Execute(TComponent* AOwner, const TMessageArgs& Args)
{
  return ShowDialog(AOwner, FormatOrRaw(Args));
}

uint16_t TMessageDialogItem::Execute(const TMessageArgs& Args, TPoint Corner, int32_t OffsetY)
{
  return ShowDialogAt(FormatOrRaw(Args), Corner, OffsetY);
}

// Takes the owner overloads with a null owner, so the form comes from the two-argument
// CreateDialogForm. Execute without an owner uses the one-argument version.
uint16_t TMessageDialogItem::Run() { return RunEx(nullptr); }

uint16_t TMessageDialogItem::RunEx(TComponent* AOwner) { return ShowDialog(AOwner, RawText()); }

// A result of 0 means that no dialog was shown.
uint16_t TMessageDialogItem::Run(bool Test) { return Test ? Run() : 0; }

uint16_t TMessageDialogItem::ShowMessage() { return Run(); }

// Execute already handles conversion errors raised while formatting, so the handler here sees only
// those raised later, while the dialog is built or shown. The fallback box then shows the raw text
// and the result is 0.
uint16_t TMessageDialogItem::ShowMessage(const TMessageArgs& Args)
{
  bool Failed = false;
  try {
    return Execute(Args);
  } catch (EConvertError& E) {
    Application->ShowException(E);
    Failed = true;
  }
  if (Failed) {
    if (MessageGroup() != nullptr && MessageGroup()->CutAndPaste())
      ShowMessageCentred(RawText());
    else
      ::ShowMessage(RawText());
  }
  return 0;
}

// Aborts when the answer equals Test; the overload with Test1 and Test2 works the other way round
// and aborts when the answer differs.
void TMessageDialogItem::CheckAbort(TModalResult Test, const TMessageArgs& Args)
{
  if (Execute(Args) == Test)
    Abort();
}

void TMessageDialogItem::CheckAbort(const TMessageArgs& Args)
{
  Execute(Args);
  Abort();
}

void TMessageDialogItem::CheckAbort(bool Test, const TMessageArgs& Args)
{
  if (Test)
    CheckAbort(Args);
}

void TMessageDialogItem::CheckAbort(bool Test1, TModalResult Test2, const TMessageArgs& Args)
{
  // With Test1 false the dialog is not shown at all.
  if (Test1 && Execute(Args) != Test2)
    Abort();
}

// AbortModalResult is the one answer that lets the caller go on; every other answer aborts.
void TMessageDialogItem::ConfirmationAbort(TComponent* AOwner, const TMessageArgs& Args, TModalResult AbortModalResult)
{
  if (Execute(AOwner, Args) != AbortModalResult)
    Abort();
}

void TMessageDialogItem::ExecuteAbort(TComponent* AOwner, const TMessageArgs& Args)
{
  Execute(AOwner, Args);
  Abort();
}

void TMessageDialogItem::RunAbort(TComponent* AOwner)
{
  RunEx(AOwner);
  Abort();
}

void TMessageDialogItem::RunAbort(TComponent* AOwner, TModalResult AbortModalResult, bool Equal,
                                  const TMessageArgs& Args)
{
  // Formats directly instead of through FormatOrRaw, so a conversion error reaches the caller and
  // no dialog appears.
  const TModalResult R = ShowDialog(AOwner, MessageFormat(Args));
  // With mrNo, Equal true aborts on No, and Equal false aborts on everything except No.
  if (Equal ? R == AbortModalResult : R != AbortModalResult)
    Abort();
}

// TRadioGroupDialog

void TRadioGroupDialog::SetItems(const TStrings* Value)
{
  if (Value != nullptr)
    FItems.Assign(*Value);
  else
    FItems.Clear();
}

void TRadioGroupDialog::AddRadioGroup(TMessageForm& F) const
{
  // The form owns the group box and frees it. The name set next is what DialogClosed searches for,
  // so the two must agree.
  auto* RG = new TRadioGroup(&F);
  RG->SetName("RadioGroup");
  RG->SetCaption(FRadioGroupCaption);
  RG->Items().Assign(FItems);
  // Zero or less keeps the control's own default height.
  if (FRadioGroupHeight > 0)
    RG->SetHeight(FRadioGroupHeight);
  // An index outside the items, such as the initial -1, is not passed on.
  if (FItemIndex >= 0 && FItemIndex < FItems.Count())
    RG->SetItemIndex(FItemIndex);
  // The form grows before the bottom strip's position is read below, so that the group is placed
  // by the strip's position in the enlarged form.
  F.SetClientHeight(F.ClientHeight() + RG->Height());

  int32_t Widest = F.TextWidth(FRadioGroupCaption);
  for (int32_t I = 0; I < FItems.Count(); ++I)
    Widest = std::max(Widest, F.TextWidth(FItems[I]));
  RG->SetWidth(Widest + 50);

  const TPanel* Strip = BottomStrip(F);
  // Ends 10 above the button strip: with the strip at 200 and a height of 105 the top is 85.
  RG->SetTop((Strip != nullptr ? Strip->Top() : F.ClientHeight()) - RG->Height() - 10);
  const auto* Image = dynamic_cast<const TControl*>(F.FindComponent("Image"));
  RG->SetLeft(Image != nullptr ? Image->Left() + Image->Width() + 10 : 10);
  const TPanel* Right = RightStrip(F);
  // An image at 10 that is 32 wide puts the group at 52; with a group width of 170 the client area
  // needs 222, plus any right-hand panel.
  const int32_t Needed = RG->Left() + RG->Width() + (Right != nullptr ? Right->Width() : 0);
  if (F.ClientWidth() < Needed)
    F.SetClientWidth(Needed);
  RG->SetParent(&F);

  // Spread the buttons evenly over the form's width.
  std::vector<TButton*> Buttons;
  for (int32_t I = 0; I < F.ComponentCount(); ++I)
    if (auto* B = dynamic_cast<TButton*>(F.Components(I)))
      Buttons.push_back(B);
  if (Buttons.empty())
    return;
  // Component order need not be screen order; sorting by Left keeps the buttons in the sequence
  // the user sees.
  std::stable_sort(Buttons.begin(), Buttons.end(),
                   [](const TButton* A, const TButton* B) { return A->Left() < B->Left(); });
  int32_t Sum = 0;
  for (const TButton* B : Buttons)
    Sum += B->Width();
  // One more gap than buttons, to cover both edges. Two buttons of 75 on a width of 400 give (400
  // - 150) / 3 = 83, so they start at 83 and 241; the rounding remainder ends up at the right.
  const int32_t Gap = (F.Width() - Sum) / (static_cast<int32_t>(Buttons.size()) + 1);
  int32_t X = Gap;
  for (TButton* B : Buttons) {
    B->SetLeft(X);
    X += B->Width() + Gap;
  }
  const int32_t LastRight = Buttons.back()->Left() + Buttons.back()->Width();
  if (Gap + LastRight > F.Width())
    F.SetClientWidth(Gap + LastRight);
}

// Both overloads are overridden, so the choices appear with and without an owner. The qualified
// call builds the plain dialog first, since the layout depends on its strip, image and buttons.
TObjectPtr<TMessageForm> TRadioGroupDialog::CreateDialogForm(const std::string& Msg)
{
  TObjectPtr<TMessageForm> F = TMessageDialogItem::CreateDialogForm(Msg);
  AddRadioGroup(*F);
  return F;
}

TObjectPtr<TMessageForm> TRadioGroupDialog::CreateDialogForm(TComponent* AOwner, const std::string& Msg)
{
  TObjectPtr<TMessageForm> F = TMessageDialogItem::CreateDialogForm(AOwner, Msg);
  AddRadioGroup(*F);
  return F;
}

void TRadioGroupDialog::DialogClosed(TMessageForm& F)
{
  // Stored whichever button closed the dialog, so the choice is preselected the next time the
  // dialog is shown.
  if (const auto* RG = dynamic_cast<const TRadioGroup*>(F.FindComponent("RadioGroup")))
    FItemIndex = RG->ItemIndex();
}

// TMsgCheckBoxDialog

TObjectPtr<TMessageForm> TMsgCheckBoxDialog::CreateDialogForm(const std::string& Msg)
{
  TObjectPtr<TMessageForm> F = TMessageDialogItem::CreateDialogForm(Msg);
  auto* CB = new TCheckBox(F.get());
  // DialogClosed finds the box by this name.
  CB->SetName("CheckBox");
  CB->SetCaption(FCheckText);
  CB->SetChecked(FChecked);
  CB->SetBiDiMode(BiDiMode());
  F->SetClientHeight(F->ClientHeight() + CB->Height());
  // Room for the box, its gap and the text.
  const int32_t Natural = F->TextWidth(FCheckText) + 24;
  // A text 200 wide needs 224 with its box, and the form is widened to at least 246.
  if (F->Width() < Natural + 22)
    F->SetClientWidth(Natural + 22);
  CB->SetWidth(F->Width() - 22);
  // For the other reading directions the box is placed from the right edge, ending 20 before the
  // form's width.
  if (BiDiMode() != bdLeftToRight)
    CB->SetLeft(F->Width() - CB->Width() - 20);
  else
    CB->SetLeft(12);
  // Between the message and the button strip.
  const TPanel* Strip = BottomStrip(*F);
  // Read after the form has grown; a strip at 150 and a box 17 high give a top of 129.
  CB->SetTop((Strip != nullptr ? Strip->Top() : F->ClientHeight()) - CB->Height() - 4);
  CB->SetParent(F.get());
  return F;
}

void TMsgCheckBoxDialog::DialogClosed(TMessageForm& F)
{
  // A form built through the owner overload has no check box, so FChecked then keeps its value.
  if (const auto* CB = dynamic_cast<const TCheckBox*>(F.FindComponent("CheckBox")))
    FChecked = CB->Checked();
}

void RegisterMessageClasses()
{
  // Only the concrete item classes are listed; the group class and the common item base are not
  // registered here.
  RegisterClasses({TMessageTextItem::ClassInfo(), TMessageDialogItem::ClassInfo(), TRadioGroupDialog::ClassInfo(),
                   TMsgCheckBoxDialog::ClassInfo()});
}
