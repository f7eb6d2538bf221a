/*
 * Keeps the owner tree. Insert and Remove make and cut the links between owner and owned, and
 * InsertComponent and RemoveComponent add the checks and notifications around them. A new name is
 * checked against the owner's list before it is stored, and a long list gets a name index at its
 * first lookup. Destruction marks the subtree, tells the linked components, frees the owned ones
 * from last to first and then leaves the owner.
 */
#include "Component.h"

#include "ComponentLoader.h"
#include "rtl/SysUtils.h"

#include <algorithm>

// Empty until assigned, so callers test it before the call.
std::function<void(TObject* Sender)> ApplicationHandleException;

namespace {
[[noreturn]] void ListIndexError(int32_t Index)
{
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}
} // namespace

TComponent::TComponent(TComponent* AOwner)
{
  // Only the TComponent part exists yet: handlers of this opInsert see an unnamed component whose
  // virtual calls still end in TComponent.
  if (AOwner != nullptr)
    AOwner->InsertComponent(this);
}

// Derived destructors have already run, so a handler told from here can compare the pointer but
// not reach derived members.
TComponent::~TComponent()
{
  Destroying();
  // Empties the loader's slot, so that Finish() does not call Loaded() on a freed component.
  if (FLoader != nullptr)
    FLoader->Forget(this);
  // Tell the components holding a reference to this one; each link is dropped on both sides first.
  while (!FFreeNotifies.empty()) {
    TComponent* Other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    Other->RemoveNotification(this);
    Other->Notification(this, opRemove);
  }
  DestroyComponents();
  if (FOwner != nullptr)
    FOwner->RemoveComponent(this);
}

void TComponent::DestroyComponents()
{
  while (!FComponents.empty()) {
    TComponent* Instance = FComponents.back();
    // Runs while the derived class is still whole. It may free Instance, so the check after it
    // only compares the pointer.
    Instance->BeforeDestruction();
    if (FComponents.empty() || FComponents.back() != Instance)
      continue;                // it freed itself
    // Clears Instance's FOwner as well, so its destructor does not come back to this list.
    RemoveComponent(Instance); // its siblings clear their references to it
    delete Instance;
  }
}

void TComponent::Destroying()
{
  // Ends the repeated walks that start when DestroyComponents runs BeforeDestruction on components
  // already marked.
  if (FComponentState.Has(csDestroying))
    return;
  FComponentState.Include(csDestroying);
  for (TComponent* C : FComponents)
    C->Destroying();
}

TComponentLoader* TComponent::ActiveLoader() const
{
  // The nearest loader up the chain wins, so a component inserted deep in a tree under
  // construction still joins that load.
  for (const TComponent* C = this; C != nullptr; C = C->FOwner)
    if (C->FLoader != nullptr)
      return C->FLoader;
  return nullptr;
}

void TComponent::SetName(const std::string& NewName)
{
  // An exact comparison: a change from "edit1" to "Edit1" goes on and is stored.
  if (FName == NewName)
    return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError("'" + NewName + "' is not a valid component name");
  // Siblings are known to the owner, so the owner checks. Without one, the nullptr makes the base
  // check pass, though an override still sees the call.
  if (FOwner != nullptr)
    FOwner->ValidateRename(this, FName, NewName);
  else
    ValidateRename(nullptr, FName, NewName);
  ChangeName(NewName);
}

void TComponent::ValidateRename(TComponent* AComponent, const std::string& CurName, const std::string& NewName)
{
  // A change of letter case alone cannot collide with a sibling, so it needs no lookup.
  if (AComponent == nullptr || NewName.empty() || SameText(CurName, NewName))
    return;
  if (const TComponent* Found = FindComponent(NewName); Found != nullptr && Found != AComponent)
    throw EComponentError("A component named " + NewName + " already exists");
}

TComponent* TComponent::Components(int32_t Index) const
{
  // With three components the valid indexes are 0 to 2, and 3 raises the error.
  if (Index < 0 || Index >= ComponentCount())
    ListIndexError(Index);
  return FComponents[static_cast<size_t>(Index)];
}

int32_t TComponent::ComponentIndex() const
{
  if (FOwner == nullptr)
    return -1;
  const auto& List = FOwner->FComponents;
  const auto It = std::find(List.begin(), List.end(), this);
  return It == List.end() ? -1 : static_cast<int32_t>(It - List.begin());
}

namespace {
// Owners of fewer components are searched in order.
constexpr size_t IndexedComponentCount = 32;
} // namespace

TComponent* TComponent::FindComponent(std::string_view AName) const
{
  if (AName.empty())
    return nullptr;
  // 31 components are scanned; the 32nd brings the index into use.
  if (FComponents.size() < IndexedComponentCount) {
    for (TComponent* C : FComponents)
      if (SameText(C->FName, AName))
        return C;
    return nullptr;
  }
  if (!FNameIndex) {
    FNameIndex = std::make_unique<TNameIndex<TComponent*>>();
    // Unnamed components stay out, as an empty name is never looked up.
    for (TComponent* C : FComponents)
      if (!C->FName.empty())
        FNameIndex->Add(C->FName, C);
  }
  return FNameIndex->Find(
      AName, [](const TComponent* C) -> const std::string& { return C->FName; }, nullptr);
}

void TComponent::ChangeName(const std::string& NewName)
{
  TComponent* Owner = FOwner;
  if (Owner != nullptr && Owner->FNameIndex) {
    // Remove finds the entry by the hash of the old name, so this must come before FName changes.
    if (!FName.empty())
      Owner->FNameIndex->Remove(FName, this);
    if (!NewName.empty())
      Owner->FNameIndex->Add(NewName, this);
  }
  FName = NewName;
}

void TComponent::InsertComponent(TComponent* AComponent)
{
  if (AComponent == nullptr || AComponent->FOwner == this)
    return;
  // An owner cycle would free components twice.
  for (const TComponent* C = this; C != nullptr; C = C->FOwner)
    if (C == AComponent)
      throw EComponentError("A component cannot own itself");
  // The empty current name forces the lookup; passing the component's own name would look like no
  // change and skip it. A clash raises here, before the former owner has lost the component.
  ValidateRename(AComponent, "", AComponent->FName);
  if (AComponent->FOwner != nullptr)
    AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  if (FComponentState.Has(csDesigning))
    AComponent->SetDesigning(true);
  // A component already in a loader stays with that one.
  if (TComponentLoader* Loader = ActiveLoader(); Loader != nullptr && AComponent->FLoader == nullptr)
    Loader->Add(AComponent);
  // AComponent is in the list by now, so it hears of its own insertion too.
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
  if (AComponent == nullptr || AComponent->FOwner != this)
    return;
  // Sent while the link still stands, so AComponent hears it as well and handlers can still see
  // its owner.
  Notification(AComponent, opRemove);
  Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent)
{
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  if (FNameIndex && !AComponent->FName.empty())
    FNameIndex->Add(AComponent->FName, AComponent);
}

void TComponent::Remove(TComponent* AComponent)
{
  const auto It = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (It != FComponents.end())
    FComponents.erase(It);
  AComponent->FOwner = nullptr;
  if (FNameIndex && !AComponent->FName.empty())
    FNameIndex->Remove(AComponent->FName, AComponent);
}

// An override that does not call this one cuts its own components off from the message. If a
// handler shrinks the list from 5 to 2 at the first step, indexes 3 and 2 are skipped and the walk
// goes on at 1.
void TComponent::Notification(TComponent* AComponent, TOperation Operation)
{
  // Links are kept on both sides: a component without any has none to drop.
  if (Operation == opRemove && AComponent != nullptr && !FFreeNotifies.empty())
    RemoveFreeNotification(AComponent);
  // Index loop from the end: a handler may free components of this list.
  for (size_t I = FComponents.size(); I > 0; --I)
    if (I - 1 < FComponents.size())
      FComponents[I - 1]->Notification(AComponent, Operation);
}

void TComponent::FreeNotification(TComponent* AComponent)
{
  if (AComponent == nullptr || AComponent == this)
    return;
  // Components of one owner hear of each other through the owner.
  if (FOwner == nullptr || AComponent->FOwner != FOwner) {
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
      // Stored before the call back, which ends the mutual recursion: A adds B, B adds A, and A
      // then finds B already listed.
      FFreeNotifies.push_back(AComponent);
      AComponent->FreeNotification(this);
    }
  }
  FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent)
{
  if (AComponent == nullptr)
    return;
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

// Drops one side only; a missing entry is no error, since the other side may have dropped it
// first.
void TComponent::RemoveNotification(TComponent* AComponent)
{
  const auto It = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
  if (It != FFreeNotifies.end())
    FFreeNotifies.erase(It);
}

void TComponent::SetDesigning(bool Value, bool SetChildren)
{
  if (Value)
    FComponentState.Include(csDesigning);
  else
    FComponentState.Exclude(csDesigning);
  if (SetChildren)
    for (TComponent* C : FComponents)
      C->SetDesigning(Value, true);
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }
