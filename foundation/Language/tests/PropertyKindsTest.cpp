/*
 * Tests the tables that say which properties are translatable or excluded, how an object's class
 * is matched against them, and the small string, list and exception helpers beside them. A lookup
 * goes from property name and type name to a TPropertyKind, which then answers for an object from
 * its list of classes, each given as class info or as a bare name. Some tests fill a kind or
 * registry of their own; others read the shared tables and check exact counts, so a row added
 * there needs its number changed here.
 */
#include "LangProcs.h"

#include "LangComp.h"

#include "classes/Classes.h"
#include "controls/ComCtrls.h"
#include "controls/ExtCtrls.h"
#include "controls/Menus.h"
#include "controls/StdCtrls.h"
#include "controls/Timer.h"
#include "graphics/Graphic.h"
#include "graphics/GraphicsObjects.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Unregistered at first, so its name cannot be resolved to a class until a test registers it.
class TKindsItem : public TComponent
{
  ORVAN_COMPONENT_CLASS(TKindsItem, TComponent)
  using TComponent::TComponent;
};

// Tells matching by name from matching by class: its own name differs from the one looked for, and
// only its ancestry fits.
class TKindsItemEx : public TKindsItem
{
  ORVAN_COMPONENT_CLASS(TKindsItemEx, TKindsItem)
  using TKindsItem::TKindsItem;
};

class TKindsTimer : public TTimer
{
  ORVAN_COMPONENT_CLASS(TKindsTimer, TTimer)
  using TTimer::TTimer;
};

class TKindsStatusBar : public TStatusBar
{
  ORVAN_COMPONENT_CLASS(TKindsStatusBar, TStatusBar)
  using TStatusBar::TStatusBar;
};

// Keeps the kind's own order and ends each name with a space, so expected texts end with one too.
std::string ClassNames(const TPropertyKind& K)
{
  std::string S;
  for (int32_t I = 0; I < K.ClassCount(); ++I)
    S += K.Classes(I).ClassName() + " ";
  return S;
}

} // namespace

TEST(PropertyKinds, PanelCaptionIsExcludedButOtherCaptionsAreTranslatable)
{
  TObjectPtr<TPanel> Panel = TComponent::Create<TPanel>();
  TObjectPtr<TButton> Button = TComponent::Create<TButton>();
  const TPropertyKind* Translatable = TranslatablePropertyKinds().Find("Caption", "TCaption");
  ASSERT_NE(Translatable, nullptr);
  EXPECT_TRUE(Translatable->IsClassExist(Button.get()));
  // The panel matches here as well; it is the excluded table below that keeps its caption out, so
  // one table alone does not settle whether a property is translated.
  EXPECT_TRUE(Translatable->IsClassExist(Panel.get()));
  // The letter case differs on purpose: both property name and type name are found regardless of
  // it.
  const TPropertyKind* Excluded = ExcludedPropertyKinds().Find("caption", "STRING");
  ASSERT_NE(Excluded, nullptr);
  EXPECT_TRUE(Excluded->IsClassExist(Panel.get()));
  EXPECT_FALSE(Excluded->IsClassExist(Button.get()));
  EXPECT_EQ(Excluded->ClassExist(Panel.get()), TPanel::ClassInfo());
}

TEST(PropertyKinds, ClassGivenByNameMatchesItsExactNameUntilRegistered)
{
  TObjectPtr<TKindsItem> Item = TComponent::Create<TKindsItem>();
  TObjectPtr<TKindsItemEx> Derived = TComponent::Create<TKindsItemEx>();
  TPropertyKind K(tkString);
  // Lower case still matches TKindsItem, but only as the object's own class name, since an
  // unresolved name carries no ancestry.
  K.AddClass(TClassType(std::string("tkindsitem")));
  EXPECT_TRUE(K.IsClassExist(Item.get()));
  EXPECT_FALSE(K.IsClassExist(Derived.get()));
  EXPECT_EQ(K.ClassExist(Item.get()), nullptr) << "an unresolved name gives no class";

  RegisterClass(TKindsItem::ClassInfo());
  // A new kind is filled after the registration, so the name now resolves to a class. The
  // descendant then matches, and ClassExist returns the class that was listed, not the object's
  // own.
  TPropertyKind Resolving(tkString);
  Resolving.AddClass(TClassType(std::string("TKindsItem")));
  EXPECT_TRUE(Resolving.IsClassExist(Derived.get()));
  EXPECT_EQ(Resolving.ClassExist(Derived.get()), TKindsItem::ClassInfo());
  // Registration outlasts the test. Left in place, it would let the name resolve in the first half
  // of this test if it ran again in the same process.
  UnRegisterClass(TKindsItem::ClassInfo());
}

TEST(PropertyKinds, FirstRegistrationFixesTheKindAndClassesStaySortedByName)
{
  TPropertyKindRegistry R;
  R.Register("Hint", "String", tkUString, TClassType(TObject::ClassInfo()));
  R.Register("Hint", "String", tkString, TClassType(TPanel::ClassInfo()));
  R.Register("Hint", "String", tkString, TClassType(TControl::ClassInfo()));
  // A row without a class name adds no class, so four calls leave three classes and three entries.
  // The later tkString does not replace the tkUString of the first call.
  R.Register("Hint", "String", tkString, TClassType(std::string()));
  const TPropertyKind* K = R.Find("HINT", "string");
  ASSERT_NE(K, nullptr);
  EXPECT_EQ(K->Kind(), tkUString);
  EXPECT_EQ(ClassNames(*K), "TControl TObject TPanel ");
  EXPECT_EQ(R.Entries().size(), 3u);

  TObjectPtr<TButton> Button = TComponent::Create<TButton>();
  EXPECT_EQ(K->ClassExist(Button.get()), TControl::ClassInfo()) << "the first in name order that matches";

  TPropertyKind* Editable = R.Find("Hint", "String");
  // Classes can be removed by class info or by name in any letter case. TControl is already gone
  // at the second call, which therefore returns false, and after TPanel only TObject is left.
  EXPECT_TRUE(Editable->RemoveClass(TControl::ClassInfo()));
  EXPECT_FALSE(Editable->RemoveClassStr("TControl"));
  EXPECT_TRUE(Editable->RemoveClassStr("tpanel"));
  EXPECT_EQ(Editable->ClassCount(), 1);
}

TEST(PropertyKinds, TablesAsRegistered)
{
  const TPropertyKind* Hint = ExcludedPropertyKinds().Find("Hint", "String");
  ASSERT_NE(Hint, nullptr);
  EXPECT_EQ(Hint->Kind(), tkString) << "the first Hint row sets the kind";
  EXPECT_EQ(Hint->ClassCount(), 17);
  const TPropertyKind* TextKind = TranslatablePropertyKinds().Find("Text", "TStringList");
  ASSERT_NE(TextKind, nullptr);
  EXPECT_EQ(ClassNames(*TextKind), "TMessageTextItem ");
  const TPropertyKind* TranslatableHint = TranslatablePropertyKinds().Find("Hint", "String");
  EXPECT_EQ(ClassNames(*TranslatableHint), "TcxDBTextEdit TObject ");

  TFont Font;
  TBitmap Bitmap;
  TObjectPtr<TButton> Button = TComponent::Create<TButton>();
  // Objects that are not components, such as a font or a bitmap, can be asked about too.
  EXPECT_TRUE(ExcludedClasses().IsExcluded(&Font));
  EXPECT_TRUE(ExcludedClasses().IsExcluded(&Bitmap));
  EXPECT_FALSE(ExcludedClasses().IsExcluded(Button.get()));
  // The 94 of the table and the three that the language components add when they are linked, as here.
  TObjectPtr<TLangManager> Manager = TComponent::Create<TLangManager>();
  EXPECT_TRUE(ExcludedClasses().IsExcluded(Manager.get()));
  EXPECT_EQ(ExcludedClasses().Count(), 97);
}

// Classes the platform has are registered as classes, so that their descendants match too.
TEST(PropertyKinds, ClassesOfThePlatformMatchTheirDescendants)
{
  TObjectPtr<TMainMenu> MainMenu = TComponent::Create<TMainMenu>();
  TObjectPtr<TPopupMenu> PopupMenu = TComponent::Create<TPopupMenu>();
  TObjectPtr<TKindsStatusBar> StatusBar = TComponent::Create<TKindsStatusBar>();
  TObjectPtr<TTabSheet> TabSheet = TComponent::Create<TTabSheet>();
  TObjectPtr<TGridPanel> GridPanel = TComponent::Create<TGridPanel>();
  TObjectPtr<TKindsTimer> Timer = TComponent::Create<TKindsTimer>();
  TObjectPtr<TButton> Button = TComponent::Create<TButton>();
  const TPropertyKind* MenuItems = ExcludedPropertyKinds().Find("Items", "TMenuItem");
  const TPropertyKind* Popup = ExcludedPropertyKinds().Find("PopupMenu", "TPopupMenu");
  const TPropertyKind* Hint = ExcludedPropertyKinds().Find("Hint", "String");
  const TPropertyKind* Collection = ExcludedPropertyKinds().Find("ControlCollection", "TControlCollection");
  // Stops the test before a null pointer could be used below.
  ASSERT_TRUE(MenuItems != nullptr && Popup != nullptr && Hint != nullptr && Collection != nullptr);
  EXPECT_TRUE(MenuItems->IsClassExist(MainMenu.get()));
  EXPECT_TRUE(MenuItems->IsClassExist(PopupMenu.get()));
  // The answer is the common ancestor TMenu, which is how one entry covers both main and popup
  // menus.
  EXPECT_EQ(MenuItems->ClassExist(MainMenu.get()), TMenu::ClassInfo());
  EXPECT_TRUE(Popup->IsClassExist(PopupMenu.get()));
  EXPECT_FALSE(MenuItems->IsClassExist(Button.get()));
  EXPECT_TRUE(Hint->IsClassExist(StatusBar.get()));
  EXPECT_TRUE(Hint->IsClassExist(TabSheet.get()));
  EXPECT_TRUE(Collection->IsClassExist(GridPanel.get()));
  // The object is of a descendant of TTimer, so exclusion reaches it through its ancestry.
  EXPECT_TRUE(ExcludedClasses().IsExcluded(Timer.get()));
}

TEST(PropertyKinds, Helpers)
{
  // The dot is written only between two non-empty parts, so a path can be grown from an empty
  // start.
  EXPECT_EQ(JoinDottedName("", "b"), "b");
  EXPECT_EQ(JoinDottedName("a", ""), "a");
  EXPECT_EQ(JoinDottedName("a", "b"), "a.b");
  EXPECT_EQ(JoinPropertyKey("Caption", "String", "TPanel"), "Caption;String;TPanel");
  EXPECT_EQ(DeleteCharFromText("a b  c", ' '), "abc");
  // Keys are cut to 255 characters, so longer texts that differ only after that point share a key.
  EXPECT_EQ(ShortStringKey(std::string(300, 'k')).size(), 255u);
  int Local = 0;
  EXPECT_EQ(ObjectAddressText(&Local), std::to_string(reinterpret_cast<uintptr_t>(&Local)));

  struct TCase
  {
    const char* Text;
    const char* Expected;
  };
  const TCase Cases[] = {
      {"Valid_1", "Valid_1"}, {"lower", "lower"}, {"two words", "Itwowords"}, {"1st", "I1st"}, {"Big One", "BigOne"},
      {"a-b", "Iab"},         {"", "I"},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(ToValidIdent(C.Text), C.Expected) << C.Text;

  std::unique_ptr<TStringList> L = CreateSortedStringList();
  L->Add("b");
  L->Add("a");
  // Differs from "b" only in case, so the list takes it as a duplicate and the count stays 2.
  L->Add("B");
  EXPECT_EQ(L->Count(), 2);
  int Obj = 0;
  ShortStrAddObject(*L, std::string(260, 'z'), &Obj);
  int32_t Index = -1;
  // 260 and 300 letters are both cut to the same 255, so the longer text finds the shorter one's
  // entry and its object.
  EXPECT_TRUE(ShortStrFind(*L, std::string(300, 'z'), Index));
  EXPECT_EQ(L->Objects(Index), &Obj);
  EXPECT_EQ(ShortStrIndexOf(*L, "A"), 0);
  TStringList Pairs;
  Pairs.Add("key=value");
  // Only the part before the equals sign is compared, again regardless of case.
  EXPECT_EQ(ShortStrIndexOfName(Pairs, "KEY"), 0);
}

TEST(PropertyKinds, LanguageExceptionFormats)
{
  // The function returns the exception instead of throwing it, which leaves the throw to the
  // caller.
  const LanguageException E = LanguageExceptionFmt("Can not backup file %s", {std::string("a.lng")});
  EXPECT_EQ(E.Message(), "Can not backup file a.lng");
  EXPECT_STREQ(E.ClassName(), "LanguageException");
}
