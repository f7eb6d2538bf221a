/*
 * Implements an ordered list that owns its items, each item holding a pointer back to its
 * collection. Both sides of that link change together in InsertItem and RemoveItem, which the
 * item's constructor, destructor and SetCollection go through. Changes are reported through
 * Update, held back while FUpdateCount is above zero.
 */
#include "Collection.h"

#include <algorithm>
#include <memory>

namespace {
[[noreturn]] void ListIndexError(int32_t Index)
{
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}
} // namespace

// --- TCollectionItem

TCollectionItem::TCollectionItem(TCollection* ACollection) { TCollectionItem::SetCollection(ACollection); }

TCollectionItem::~TCollectionItem()
{
  if (FCollection != nullptr)
    FCollection->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* ACollection)
{
  if (FCollection == ACollection)
    return;
  // Leave the old collection first: RemoveItem clears FCollection, so the reverse order would wipe
  // the new link.
  if (FCollection != nullptr)
    FCollection->RemoveItem(this);
  if (ACollection != nullptr)
    ACollection->InsertItem(this);
}

int32_t TCollectionItem::Index() const
{
  if (FCollection == nullptr)
    return -1;
  const auto& Items = FCollection->FItems;
  const auto It = std::find(Items.begin(), Items.end(), this);
  return It == Items.end() ? -1 : static_cast<int32_t>(It - Items.begin());
}

void TCollectionItem::SetIndex(int32_t Value)
{
  const int32_t Current = Index();
  if (Current < 0 || Current == Value)
    return;
  auto& Items = FCollection->FItems;
  if (Value < 0 || Value >= static_cast<int32_t>(Items.size()))
    ListIndexError(Value);
  // Value is the final position, counted after the removal: moving A to 2 in A B C D gives B C A
  // D.
  Items.erase(Items.begin() + Current);
  Items.insert(Items.begin() + Value, this);
  Changed(true);
}

void TCollectionItem::SetDisplayName(const std::string&) { Changed(false); }

TPersistent* TCollectionItem::GetOwner() const { return FCollection; }

std::string TCollectionItem::GetNamePath() const
{
  if (FCollection == nullptr)
    return ClassName();
  return FCollection->GetNamePath() + "[" + std::to_string(Index()) + "]";
}

// Passes nullptr to Update when the whole list is affected, or this item when only it changed.
void TCollectionItem::Changed(bool AllItems)
{
  if (FCollection != nullptr && FCollection->FUpdateCount == 0)
    FCollection->Update(AllItems ? nullptr : this);
}

// --- TCollection

TCollection::TCollection(TClass AItemClass) : TCollection(nullptr, AItemClass) {}

TCollection::TCollection(TPersistent* AOwner, TClass AItemClass) : FItemClass(AItemClass), FOwner(AOwner)
{
  // Checked once here so that Add can call the factory and cast its result without testing.
  if (AItemClass == nullptr || !AItemClass->InheritsFrom(TCollectionItem::ClassInfo()) ||
      AItemClass->Factory == nullptr)
    throw EInvalidCast("Invalid class typecast");
}

TCollection::~TCollection()
{
  FUpdateCount = 1; // no Update calls while the items go
  while (!FItems.empty())
    delete FItems.back(); // leaves the list in its destructor
}

TCollectionItem* TCollection::Items(int32_t Index) const
{
  if (Index < 0 || Index >= Count())
    ListIndexError(Index);
  return FItems[static_cast<size_t>(Index)];
}

void TCollection::SetItems(int32_t Index, const TCollectionItem* Value) { Items(Index)->Assign(Value); }

TCollectionItem* TCollection::Add()
{
  return static_cast<TCollectionItem*>(FItemClass->Factory(this)); // the item puts itself into this collection
}

TCollectionItem* TCollection::Insert(int32_t Index)
{
  // An index equal to Count is allowed and appends. Otherwise the new item is appended and then
  // moved into place.
  if (Index < 0 || Index > Count())
    ListIndexError(Index);
  TCollectionItem* Item = Add();
  Item->SetIndex(Index);
  return Item;
}

void TCollection::Delete(int32_t Index) { delete Items(Index); }

void TCollection::Clear()
{
  if (FItems.empty())
    return;
  // Folds the notifications of the single removals into one at EndUpdate. FNextID is not reset, so
  // later items get fresh IDs.
  BeginUpdate();
  while (!FItems.empty())
    delete FItems.back(); // leaves the list in its destructor
  EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int32_t ID) const
{
  for (TCollectionItem* Item : FItems)
    if (Item->FID == ID)
      return Item;
  return nullptr;
}

void TCollection::Assign(const TPersistent* Source)
{
  const auto* Src = Is<TCollection>(Source) ? As<TCollection>(Source) : nullptr;
  if (Src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  if (Src == this)
    return; // clearing first would lose the items
  BeginUpdate();
  try {
    Clear();
    // Add creates items of this collection's own item class, whatever class the source uses.
    for (int32_t I = 0; I < Src->Count(); ++I)
      Add()->Assign(Src->Items(I));
  } catch (...) {
    // Restores the count before passing the exception on; otherwise Update would stay silenced.
    // The old items are gone by then, and those already added remain.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

// With nested calls only the outermost one reports: at a count of 2 the first call leaves 1 and
// Changed stays quiet. An unmatched call keeps the count at 0 but still reports.
void TCollection::EndUpdate()
{
  if (FUpdateCount > 0)
    --FUpdateCount;
  Changed();
}

// Falls back to the class name unless the owner, the property name and the owner's path are all
// there.
std::string TCollection::GetNamePath() const
{
  if (FOwner == nullptr || FPropName.empty())
    return ClassName();
  const std::string OwnerPath = FOwner->GetNamePath();
  if (OwnerPath.empty())
    return ClassName();
  return OwnerPath + "." + FPropName;
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Changed()
{
  if (FUpdateCount == 0)
    Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* Item)
{
  FItems.push_back(Item);
  // Link and ID are set before Changed, so Update sees a complete entry. When the item is joining
  // from its constructor, its derived part is not built yet, so an Update override must not rely
  // on it.
  Item->FCollection = this;
  Item->FID = FNextID++;
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item)
{
  const auto It = std::find(FItems.begin(), FItems.end(), Item);
  if (It != FItems.end())
    FItems.erase(It);
  Item->FCollection = nullptr;
  Changed();
}
