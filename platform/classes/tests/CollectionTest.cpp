/*
 * Checks collections through a small item class with a caption and a collection that records its
 * Update calls. The first test follows positions, IDs, range errors and ownership as items are
 * inserted, moved, deleted and taken out. The second copies one collection into another, counts
 * the notifications inside and outside nested updates, and reads name paths. The last one covers
 * item classes the constructor refuses.
 */
#include "classes/Classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
class TColumn : public TCollectionItem
{
  ORVAN_COLLECTION_ITEM_CLASS(TColumn, TCollectionItem)
  using TCollectionItem::TCollectionItem;

  std::string Caption;

  void Assign(const TPersistent* Source) override
  {
    // Only a column source has a caption to copy; for others the inherited Assign decides.
    if (Is<TColumn>(Source)) {
      Caption = As<TColumn>(Source)->Caption;
      return;
    }
    TCollectionItem::Assign(Source);
  }

protected:
  std::string GetDisplayName() const override { return Caption.empty() ? ClassName() : Caption; }
};

// Counts Update calls: nullptr for the whole collection.
class TColumns : public TCollection
{
  ORVAN_CLASS(TColumns, TCollection)
  explicit TColumns(TPersistent* AOwner) : TCollection(AOwner, TColumn::ClassInfo()) {}
  int WholeUpdates = 0;
  std::vector<TCollectionItem*> ItemUpdates;

protected:
  void Update(TCollectionItem* Item) override
  {
    if (Item == nullptr)
      ++WholeUpdates;
    else
      ItemUpdates.push_back(Item);
  }
};

TColumn* AddColumn(TCollection& C, const std::string& Caption)
{
  auto* Col = As<TColumn>(C.Add());
  // Caption is a plain field, so this write sends no Update of its own, unlike SetDisplayName.
  Col->Caption = Caption;
  return Col;
}

std::vector<std::string> Captions(const TCollection& C)
{
  std::vector<std::string> R;
  // Names are read through DisplayName, so an item without a caption would show up as "TColumn".
  for (int32_t I = 0; I < C.Count(); ++I)
    R.push_back(C.Items(I)->DisplayName());
  return R;
}
} // namespace

TEST(Collection, IndexInsertMoveAndDelete)
{
  TCollection Cols(TColumn::ClassInfo());
  AddColumn(Cols, "A");
  TColumn* B = AddColumn(Cols, "B");
  AddColumn(Cols, "C");
  // Position and ID part ways here: Z is created fourth and gets ID 3 at index 0, while B keeps ID
  // 1 and moves to index 2.
  As<TColumn>(Cols.Insert(0))->Caption = "Z";
  EXPECT_EQ(Captions(Cols), (std::vector<std::string>{"Z", "A", "B", "C"}));
  EXPECT_EQ(B->Index(), 2);
  EXPECT_EQ(B->ID(), 1);
  EXPECT_EQ(Cols.Items(0)->ID(), 3);
  EXPECT_EQ(B->Collection(), &Cols);
  EXPECT_EQ(Cols.FindItemID(1), B);

  B->SetIndex(0);
  EXPECT_EQ(Captions(Cols), (std::vector<std::string>{"B", "Z", "A", "C"}));
  // Index 1 is Z by now, which is why ID 3 can no longer be found below.
  Cols.Delete(1);
  EXPECT_EQ(Captions(Cols), (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_EQ(Cols.FindItemID(3), nullptr);

  struct Case
  {
    std::function<void()> Call;
    const char* Message;
  };
  // Three items are left, so 0 to 2 are valid. Insert is tried with 4 because 3 is the position
  // just past the last item.
  const Case Cases[] = {{[&] { Cols.Items(3); }, "List index out of bounds (3)"},
                        {[&] { Cols.Items(-1); }, "List index out of bounds (-1)"},
                        {[&] { Cols.Delete(3); }, "List index out of bounds (3)"},
                        {[&] { Cols.Insert(4); }, "List index out of bounds (4)"},
                        {[&] { B->SetIndex(3); }, "List index out of bounds (3)"}};
  for (const Case& C : Cases) {
    try {
      C.Call();
      // Reached when the call did not throw; ADD_FAILURE records that and lets the remaining cases
      // run.
      ADD_FAILURE() << C.Message;
    } catch (EListError& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
  }
  // The refused calls must leave nothing behind, least of all an item added by the failed Insert.
  EXPECT_EQ(Cols.Count(), 3);

  // An item freed by someone else leaves the collection; one taken out belongs to the caller.
  TObjectPtr<TCollectionItem> Taken(Cols.Items(0));
  // This frees B while it is still listed, so the item has to take itself out of the collection.
  Taken.reset();
  EXPECT_EQ(Captions(Cols), (std::vector<std::string>{"A", "C"}));
  TCollectionItem* Last = Cols.Items(1);
  // Once detached, the item is no longer freed by the collection, so Out has to own it.
  Last->SetCollection(nullptr);
  TObjectPtr<TCollectionItem> Out(Last);
  EXPECT_EQ(Out->Index(), -1);
  EXPECT_EQ(Out->GetNamePath(), "TColumn");
  EXPECT_EQ(Captions(Cols), std::vector<std::string>{"A"});
  Cols.Clear();
  EXPECT_EQ(Cols.Count(), 0);
}

TEST(Collection, AssignCopiesItemsAndUpdatesOnce)
{
  TComponent Owner(nullptr);
  Owner.SetName("Grid1");
  TColumns Source(&Owner);
  AddColumn(Source, "Date");
  AddColumn(Source, "Value");
  TColumns Dest(nullptr);
  AddColumn(Dest, "Old");
  // Adding "Old" may have counted already; from here the counter shows Assign alone.
  Dest.WholeUpdates = 0;

  Dest.Assign(&Source);
  EXPECT_EQ(Captions(Dest), (std::vector<std::string>{"Date", "Value"}));
  // Dropping one item and adding two is reported as a single change of the whole collection.
  EXPECT_EQ(Dest.WholeUpdates, 1);
  Dest.Assign(&Dest); // assigning itself keeps the items
  EXPECT_EQ(Dest.Count(), 2);

  // Item changes reach Update with the item unless an update is in progress.
  auto* Item = Dest.Items(0);
  Item->SetDisplayName("x");
  // Updates nest: the first EndUpdate leaves one level open and reports nothing, the second
  // reports once for both the rename and the added item. The rename to "y" therefore never reaches
  // ItemUpdates.
  Dest.BeginUpdate();
  Dest.BeginUpdate();
  Item->SetDisplayName("y");
  AddColumn(Dest, "More");
  Dest.EndUpdate();
  EXPECT_EQ(Dest.WholeUpdates, 1);
  Dest.EndUpdate();
  EXPECT_EQ(Dest.WholeUpdates, 2);
  EXPECT_EQ(Dest.ItemUpdates, std::vector<TCollectionItem*>{Item});

  try {
    Dest.Assign(&Owner);
    FAIL();
  } catch (EConvertError& E) {
    EXPECT_EQ(E.Message(), "Cannot assign a TComponent to a TColumns");
  }

  // Name paths.
  EXPECT_EQ(Source.GetNamePath(), "TColumns");
  // Until a property name is set, the path is the bare class name even though the owner has a
  // name.
  Source.SetPropName("Columns");
  EXPECT_EQ(Source.GetNamePath(), "Grid1.Columns");
  EXPECT_EQ(Source.Items(1)->GetNamePath(), "Grid1.Columns[1]");
  EXPECT_EQ(Source.Owner(), &Owner);
  EXPECT_EQ(Source.ItemClass(), TColumn::ClassInfo());
}

TEST(Collection, ItemClassMustBeACreatableItem)
{
  // A component class is a real class but no collection item; it fails on construction, before any
  // Add.
  EXPECT_THROW(TCollection(TComponent::ClassInfo()), EInvalidCast);
  EXPECT_THROW(TCollection(nullptr), EInvalidCast);
}
