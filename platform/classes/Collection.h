#pragma once
// Collections: ordered lists of items of one class, owned by the collection.
//
// Items are made through the item class's factory (ORVAN_COLLECTION_ITEM_CLASS). An item freed by anyone else first
// leaves its collection. Index errors raise EListError "List index out of bounds (<i>)"; an item class that is no
// creatable collection item raises EInvalidCast.

#include "Persistent.h"

#include <cstdint>
#include <string>
#include <vector>

class TCollection;

class TCollectionItem : public TPersistent
{
  ORVAN_COLLECTION_ITEM_CLASS(TCollectionItem, TPersistent)

  // ACollection (may be nullptr) takes ownership of the new item, which goes at its end.
  explicit TCollectionItem(TCollection* ACollection);
  ~TCollectionItem() override;

  // Not owned by the caller.
  TCollection* Collection() const { return FCollection; }
  // Moves the item to the end of ACollection, which takes ownership (nullptr: the caller owns it).
  virtual void SetCollection(TCollection* ACollection);

  // Unique within the collection for its lifetime; -1 outside a collection.
  int32_t ID() const { return FID; }
  // -1 outside a collection.
  int32_t Index() const;
  virtual void SetIndex(int32_t Value);

  std::string DisplayName() const { return GetDisplayName(); }
  virtual void SetDisplayName(const std::string& Value);

  TPersistent* GetOwner() const override;
  // "<collection path>[<index>]".
  std::string GetNamePath() const override;

protected:
  // The class name unless a derived class names its items.
  virtual std::string GetDisplayName() const { return ClassName(); }
  // Tells the collection this item (or, with AllItems, the whole collection) changed.
  void Changed(bool AllItems);

private:
  friend class TCollection;

  TCollection* FCollection = nullptr;
  int32_t FID = -1;
};

class TCollection : public TPersistent
{
  ORVAN_CLASS(TCollection, TPersistent)

  // AItemClass must derive from TCollectionItem and have a factory, else EInvalidCast. AOwner is not owned.
  explicit TCollection(TClass AItemClass);
  TCollection(TPersistent* AOwner, TClass AItemClass);
  ~TCollection() override;

  TClass ItemClass() const { return FItemClass; }
  // Not owned by the caller.
  TPersistent* Owner() const { return FOwner; }
  TPersistent* GetOwner() const override { return FOwner; }

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // Not owned by the caller.
  TCollectionItem* Items(int32_t Index) const;
  // Assigns Value to the item at Index.
  void SetItems(int32_t Index, const TCollectionItem* Value);

  // A new item at the end, owned by the collection.
  TCollectionItem* Add();
  // A new item at Index (0..Count), owned by the collection.
  TCollectionItem* Insert(int32_t Index);
  // Frees the item at Index.
  void Delete(int32_t Index);
  void Clear();
  // The item with that ID, or nullptr.
  TCollectionItem* FindItemID(int32_t ID) const;

  // Replaces all items by copies of Source's items when Source is a collection.
  void Assign(const TPersistent* Source) override;

  // Nested calls; Update(nullptr) runs when the outermost EndUpdate ends.
  virtual void BeginUpdate();
  virtual void EndUpdate();
  int32_t UpdateCount() const { return FUpdateCount; }

  // The name of the owner's property that holds this collection, for GetNamePath.
  const std::string& PropName() const { return FPropName; }
  void SetPropName(const std::string& Value) { FPropName = Value; }
  // "<owner path>.<property name>", or the class name where either is unknown.
  std::string GetNamePath() const override;

protected:
  // Item changed, or the whole collection when Item is nullptr.
  virtual void Update(TCollectionItem* Item);
  // Calls Update(nullptr) unless an update is in progress.
  void Changed();

private:
  friend class TCollectionItem;

  void InsertItem(TCollectionItem* Item);
  void RemoveItem(TCollectionItem* Item);

  TClass FItemClass;
  TPersistent* FOwner = nullptr;
  std::vector<TCollectionItem*> FItems; // owned
  int32_t FNextID = 0;
  int32_t FUpdateCount = 0;
  std::string FPropName;
};
