/*
 * Holds the state of actions, tells their clients about changes, and lets an action list run an
 * action by its shortcut. The value setters write FValues and then call Changed, even when the
 * value is the same as before. An action and its list point at each other without owning, and
 * SetActionList and the two destructors keep both sides in step.
 */
#include "ActnList.h"

#include <algorithm>

// TAction

TAction::TAction(TComponent* AOwner) : TComponent(AOwner) {}

TAction::~TAction()
{
  // The clients drop the action on its free notification.
  SetActionList(nullptr);
  FClients.clear();
}

void TAction::SetCaption(const std::string& Value)
{
  FValues.Caption = Value;
  Changed();
}

void TAction::SetHint(const std::string& Value)
{
  FValues.Hint = Value;
  Changed();
}

void TAction::SetShortCut(TShortCut Value)
{
  FValues.ShortCut = Value;
  Changed();
}

void TAction::SetEnabled(bool Value)
{
  FValues.Enabled = Value;
  Changed();
}

void TAction::SetVisible(bool Value)
{
  FValues.Visible = Value;
  Changed();
}

void TAction::SetChecked(bool Value)
{
  FValues.Checked = Value;
  // Group 0 means no group. With B checked in group 1, checking A clears B and tells B's clients
  // first, then A's own.
  if (Value && FValues.GroupIndex > 0 && FActionList != nullptr)
    for (TAction* A : FActionList->FActions)
      if (A != this && A->GroupIndex() == FValues.GroupIndex && A->Checked()) {
        A->FValues.Checked = false;
        A->Changed();
      }
  Changed();
}

void TAction::SetGroupIndex(int32_t Value)
{
  FValues.GroupIndex = Value;
  // A checked action that enters a group must clear the group's former choice, which SetChecked
  // does.
  if (FValues.Checked)
    SetChecked(true);
  else
    Changed();
}

void TAction::SetAutoCheck(bool Value)
{
  FValues.AutoCheck = Value;
  Changed();
}

void TAction::SetImageIndex(int32_t Value)
{
  FValues.ImageIndex = Value;
  Changed();
}

void TAction::SetActionList(TActionList* Value)
{
  if (Value == FActionList)
    return;
  if (FActionList != nullptr)
    std::erase(FActionList->FActions, this);
  FActionList = Value;
  if (Value != nullptr)
    Value->FActions.push_back(this);
}

bool TAction::Execute()
{
  if (!FValues.Enabled)
    return false;
  // A grouped action stays checked when it runs again; only an ungrouped one flips.
  if (FValues.AutoCheck)
    SetChecked(FValues.GroupIndex > 0 ? true : !FValues.Checked);
  if (OnExecute)
    OnExecute(this);
  return true;
}

void TAction::AddClient(TActionClient* Client)
{
  // A client listed twice would hear of each change twice.
  if (Client != nullptr && std::find(FClients.begin(), FClients.end(), Client) == FClients.end())
    FClients.push_back(Client);
}

void TAction::RemoveClient(TActionClient* Client) { std::erase(FClients, Client); }

void TAction::Changed()
{
  if (ComponentState().Has(csDestroying))
    return;
  // A copy, because a client may add or remove clients from within ActionChanged.
  const std::vector<TActionClient*> Clients = FClients;
  for (TActionClient* C : Clients)
    C->ActionChanged();
}

// TActionList

TActionList::TActionList(TComponent* AOwner) : TComponent(AOwner) {}

TActionList::~TActionList()
{
  // Sets the pointers directly, since SetActionList would erase from FActions while this loop
  // walks it.
  for (TAction* A : FActions)
    A->FActionList = nullptr;
  FActions.clear();
}

TAction* TActionList::Actions(int32_t Index) const
{
  if (Index < 0 || Index >= ActionCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FActions[static_cast<size_t>(Index)];
}

bool TActionList::IsShortCut(uint16_t Key, TShiftState Shift)
{
  const TShortCut Wanted = ::ShortCut(Key, Shift);
  // An action may hold 0 as its shortcut, and a key that yields 0 must not run it.
  if (Wanted == 0)
    return false;
  // Hidden and disabled actions are passed over, so a later one with the same shortcut still gets
  // its turn.
  for (TAction* A : FActions)
    if (A->ShortCut() == Wanted && A->Visible() && A->Enabled()) {
      A->Execute();
      return true;
    }
  return false;
}
