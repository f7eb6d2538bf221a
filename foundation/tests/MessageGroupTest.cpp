/*
 * Checks message groups, which list, key, create and free the message items attached to them, and
 * the items' own text, formatting and raising calls. A module owns both the group and its items,
 * while membership is a separate link that can be set, cleared or absent. Most group calls depend
 * on that link and on the item names, so the helper gives each item its name, text and group in
 * one go.
 */
#include "MessageGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
class TModule : public TDataModule
{
  ORVAN_COMPONENT_CLASS(TModule, TDataModule)
  using TDataModule::TDataModule;
};

// The owner frees the item, so callers keep a plain pointer. A null group makes a loose item that
// no group lists.
TMessageTextItem* AddText(TComponent& Owner, TMessageGroup* Group, const std::string& Name, const std::string& Text)
{
  auto* Item = new TMessageTextItem(&Owner);
  Item->SetName(Name);
  Item->SetAsString(Text);
  Item->SetMessageGroup(Group);
  return Item;
}

std::vector<std::string> Names(const TStringList& L)
{
  std::vector<std::string> R;
  for (int32_t I = 0; I < L.Count(); ++I)
    R.push_back(L[I]);
  return R;
}
} // namespace

// The list is kept by name, not by creation, and "loose" is missing from it because it has no
// group.
TEST(MessageGroup, MessagesAreInNameOrderWhateverTheCreationOrder)
{
  TObjectPtr<TModule> M = TComponent::Create<TModule>();
  auto* G = new TMessageGroup(M.get());
  G->SetName("Group");
  AddText(*M, G, "zeta", "z");
  AddText(*M, G, "Alpha", "a");
  AddText(*M, nullptr, "loose", "l");
  AddText(*M, G, "beta", "b");
  EXPECT_EQ(Names(G->Messages()), (std::vector<std::string>{"Alpha", "beta", "zeta"}));

  // Leaving the group and being freed both leave the list.
  dynamic_cast<TMessageTextItem*>(M->FindComponent("zeta"))->SetMessageGroup(nullptr);
  // Frees the item directly although the module owns it. The group must drop it too, or its list
  // would hold a dangling pointer.
  TObjectDeleter()(M->FindComponent("beta"));
  EXPECT_EQ(Names(G->Messages()), (std::vector<std::string>{"Alpha"}));
}

// A new item gets the next number after those in use. Raising B from 1 to 7 by hand makes C get 8,
// not 3.
TEST(MessageGroup, KeysCountUpAndLookUpInNameOrder)
{
  TObjectPtr<TModule> M = TComponent::Create<TModule>();
  auto* G = new TMessageGroup(M.get());
  G->SetName("Group");
  auto* B = AddText(*M, G, "B", "first");
  auto* A = AddText(*M, G, "A", "second");
  EXPECT_EQ(B->Key(), 1);
  EXPECT_EQ(A->Key(), 2);
  B->SetKey(7);
  EXPECT_EQ(AddText(*M, G, "C", "third")->Key(), 8);

  A->SetKey(0);
  B->SetKey(0);
  // Both items now have key 0, and A wins by its name although B was created first.
  EXPECT_EQ(G->GetMsgKey(0), A); // first in name order
  EXPECT_EQ(G->GetMessageValue(8), "third");
  // Reading an unknown key gives an empty text, while writing to one raises.
  EXPECT_EQ(G->GetMessageValue(99), "");
  G->SetMessageValue(8, "new\r\ntext");
  EXPECT_EQ(G->GetMessageValue(8), "newtext");
  try {
    G->SetMessageValue(99, "x");
    FAIL();
  } catch (Exception& E) {
    // The handler also catches derived classes, so the name check pins the exact class.
    EXPECT_STREQ(E.ClassName(), "Exception");
    EXPECT_EQ(E.Message(), "Message key out of bound");
  }
}

TEST(MessageGroup, CreateMsgMakesValidNames)
{
  struct TCase
  {
    const char* Given;
    const char* Name;
  };
  const TCase Cases[] = {{"Valid_Name", "Valid_Name"},
                         {"two words", "twowords"},
                         {"1 abc", "I1abc"},
                         {"-x", "Ix"},
                         {"a-b", "Iab"},
                         {"_x-y", "Ixy"}};
  for (const TCase& C : Cases)
    EXPECT_EQ(MakeValidComponentName(C.Given), C.Name) << C.Given;

  TObjectPtr<TModule> M = TComponent::Create<TModule>();
  auto* G = new TMessageGroup(M.get());
  G->SetName("Group");
  TStringList Lines;
  Lines.Add("one");
  Lines.Add("two");
  TCustomMessageItem* Item = G->CreateMsg("1 abc", &Lines, TMessageDialogItem::ClassInfo());
  ASSERT_NE(Item, nullptr);
  // The new item is owned by the group's owner, not by the group, and only linked to the group.
  EXPECT_EQ(Item->Owner(), M.get());
  EXPECT_EQ(Item->Name(), "I1abc");
  EXPECT_EQ(Item->MessageGroup(), G);
  EXPECT_EQ(Item->AsString(), "one\r\ntwo\r\n");
  EXPECT_TRUE(Is<TMessageDialogItem>(Item));
  EXPECT_EQ(G->CreateMsg("x", nullptr, nullptr), nullptr);
  // A group without an owner has nobody to give the item to, so it returns null.
  TObjectPtr<TMessageGroup> Orphan = TComponent::Create<TMessageGroup>();
  EXPECT_EQ(Orphan->CreateMsg("x", nullptr, TMessageTextItem::ClassInfo()), nullptr);
}

// Freeing the group takes A and B along although the module owns them. The loose item is the only
// component left.
TEST(MessageGroup, FreeingAGroupFreesItsItems)
{
  TObjectPtr<TModule> M = TComponent::Create<TModule>();
  auto* G = new TMessageGroup(M.get());
  G->SetName("Group");
  AddText(*M, G, "A", "a");
  AddText(*M, G, "B", "b");
  auto* Other = AddText(*M, nullptr, "C", "c");
  G->Messages();
  TObjectDeleter()(G);
  EXPECT_EQ(M->ComponentCount(), 1);
  EXPECT_EQ(M->Components(0), Other);
}

// RawText ends each line with a break, while AsString removes the breaks as long as cleaning is
// active. Cleaning works on reading, so switching it off brings the stored breaks back.
TEST(MessageItems, TextFormsAndCleaning)
{
  TObjectPtr<TModule> M = TComponent::Create<TModule>();
  auto* Text = AddText(*M, nullptr, "T", "two\r\nlines");
  EXPECT_EQ(Text->RawText(), "two\r\nlines\r\n");
  EXPECT_EQ(Text->AsString(), "twolines");
  EXPECT_EQ(Text->CleanString("a\rb\nc"), "abc");
  Text->SetCleanActive(false);
  EXPECT_EQ(Text->AsString(), "two\r\nlines\r\n");
  Text->SetCleanActive(true);
  Text->SetAsUpperCase("Mixed");
  EXPECT_EQ(Text->AsString(), "MIXED");

  // A text item cleans after formatting, also the breaks that came with the arguments; a dialog item does not.
  auto* Fmt = AddText(*M, nullptr, "F", "Invalid file format (%s)");
  EXPECT_EQ(Fmt->MessageFormat({"a\r\nb"}), "Invalid file format (ab)");
  // FormatText skips the cleaning, so the closing line break stays.
  EXPECT_EQ(Fmt->FormatText({"x"}), "Invalid file format (x)\r\n");
  auto* Dialog = new TMessageDialogItem(M.get());
  Dialog->SetAsString("Line %d\r\nnext");
  EXPECT_EQ(Dialog->MessageFormat({3}), "Line 3\r\nnext\r\n");
  // Formatting works on a copy: the stored text still has its placeholder.
  EXPECT_EQ(Dialog->AsString(), "Line %d\r\nnext\r\n");

  Text->SetText(nullptr);
  EXPECT_EQ(Text->Text().Count(), 0);
}

TEST(MessageItems, RaisingFormsAndClasses)
{
  TObjectPtr<TModule> M = TComponent::Create<TModule>();
  auto* Fmt = AddText(*M, nullptr, "msgInvalidFileFormat", "Invalid file format (%s)");
  try {
    // The flag asks for the cleaned text. With false the message keeps its closing line break.
    Fmt->RaiseException({"x"}, true);
    FAIL();
  } catch (TMessageExceptionFmt& E) {
    EXPECT_EQ(E.Message(), "Invalid file format (x)");
  }
  try {
    Fmt->RaiseException({"x"}, false);
    FAIL();
  } catch (TMessageExceptionFmt& E) {
    EXPECT_EQ(E.Message(), "Invalid file format (x)\r\n");
  }
  try {
    // Without arguments nothing is formatted, so the placeholder stays in the message and the
    // class is TMessageException instead of the Fmt one.
    Fmt->RaiseException();
    FAIL();
  } catch (Exception& E) {
    EXPECT_STREQ(E.ClassName(), "TMessageException");
    EXPECT_EQ(E.Message(), "Invalid file format (%s)\r\n");
  }
  EXPECT_NO_THROW(Fmt->RaiseException(false));
  EXPECT_NO_THROW(Fmt->RaiseException(false, {"x"}));
  EXPECT_THROW(Fmt->RaiseException(true, {"x"}), TMessageExceptionFmt);
  EXPECT_THROW(Fmt->RaiseException(EListError::Class()), EListError);
  // An empty argument list still counts as a request to format, so the unfilled %s raises a
  // conversion error.
  EXPECT_THROW(Fmt->RaiseException(true, {}), EConvertError);
}

TEST(MessageItems, ItemClassesAreRegisteredByName)
{
  // Lookup by name works through the class registry, so registration has to come first.
  RegisterMessageClasses();
  for (const char* Name : {"TMessageTextItem", "TMessageDialogItem", "TRadioGroupDialog", "TMsgCheckBoxDialog"})
    EXPECT_NE(GetClass(Name), nullptr) << Name;
}
