// The library's build of the language components, where it differs from the viewer's: manager names held as 8-bit
// short strings, a rename that reaches every language component naming the manager with the same letter case, and no
// right-to-left mirroring.

#include "Language/LangComp.h"

#include "controls/Forms.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A form with two language components and a data module with one, named as given.
class TTwoLangForms : public TForm
{
  // The name under test is a static member because CreateComponents takes no arguments and already
  // runs while the form is being created. Both names therefore have to be assigned before
  // CreateForm, and they keep their values for later forms until assigned again.
  ORVAN_COMPONENT_CLASS(TTwoLangForms, TForm)
  using TForm::TForm;

  static inline std::string FirstName;
  static inline std::string SecondName;
  TLangForm* First = nullptr;
  TLangForm* Second = nullptr;

protected:
  void CreateComponents() override
  {
    SetName("TwoLangForms");
    // First is created before Second, so a rename that stopped at the form's first match would
    // leave Second with the old name.
    First = TComponent::Create<TLangForm>(*this);
    First->SetLangManager(FirstName);
    Second = TComponent::Create<TLangForm>(*this);
    Second->SetLangManager(SecondName);
  }
};

class TLangModule : public TDataModule
{
  ORVAN_COMPONENT_CLASS(TLangModule, TDataModule)
  using TDataModule::TDataModule;

  static inline std::string ManagerName;
  TLangForm* LangForm = nullptr;

protected:
  void CreateComponents() override
  {
    SetName("LangModule");
    LangForm = TComponent::Create<TLangForm>(*this);
    LangForm->SetLangManager(ManagerName);
  }
};

// Adds no behaviour to the manager. Its class name alone matters, since the fallback name is built
// from it.
class TOwnManager : public TLangManager
{
  ORVAN_COMPONENT_CLASS(TOwnManager, TLangManager)
  using TLangManager::TLangManager;
};

// The library lacks the mirroring scanners, so its language component cannot mirror its owner.
template <class T> constexpr bool CanMirror = requires(T& F) { F.TurnOver(); }
|| requires(T& F) { F.SetRightToLeftAlignment(true); };
// Checked at compile time: giving TLangForm either of the two members stops the build instead of
// failing a test.
static_assert(!CanMirror<TLangForm>);

TEST(LibraryLanguage, ManagerNamesAreShortStringsOfAtMost255Characters)
{
  // The name is 300 characters, one 'M' and 299 'a', and Held is its first 255, so 45 characters
  // are lost.
  const std::string Long = "M" + std::string(299, 'a');
  const std::string Held = Long.substr(0, 255);
  TObjectPtr<TLangManager> Manager = TComponent::Create<TLangManager>();
  Manager->SetName(Long);
  EXPECT_EQ(FindLangManager(Held), Manager.get());
  EXPECT_EQ(FindLangManager(Long), Manager.get()) << "looked up by its first 255 characters";
  // One character less than the held name finds nothing, so the lookup compares whole names after
  // cutting and does not accept a mere prefix.
  EXPECT_EQ(FindLangManager(Long.substr(0, 254)), nullptr);

  TLangModule::ManagerName = Long;
  TObjectPtr<TLangModule> Module = TComponent::Create<TLangModule>();
  EXPECT_EQ(Module->LangForm->LangManager(), Held);
  EXPECT_EQ(Module->LangForm->Manager(), Manager.get());
}

TEST(LibraryLanguage, RenamingReachesEveryLanguageComponentThatNamesTheManagerInTheSameCase)
{
  TObjectPtr<TLangManager> Manager = TComponent::Create<TLangManager>();
  Manager->SetName("Mgr");
  TTwoLangForms::FirstName = "Mgr";
  TTwoLangForms::SecondName = "Mgr";
  TObjectPtr<TTwoLangForms> Both = CreateForm<TTwoLangForms>(nullptr);
  TLangModule::ManagerName = "mgr";
  TObjectPtr<TLangModule> OtherCase = TComponent::Create<TLangModule>();
  // Has to hold before the rename: if "mgr" did not resolve to this manager, its staying unchanged
  // below would prove nothing.
  ASSERT_EQ(OtherCase->LangForm->Manager(), Manager.get()) << "the registry ignores letter case";

  // Finding a manager ignores letter case but renaming compares exactly, so both "Mgr" components
  // follow and "mgr" keeps its text.
  Manager->SetName("Translator");
  EXPECT_EQ(Both->First->LangManager(), "Translator");
  EXPECT_EQ(Both->Second->LangManager(), "Translator") << "not only the first of the form";
  EXPECT_EQ(OtherCase->LangForm->LangManager(), "mgr") << "a name in other letter case stays";
}

TEST(LibraryLanguage, NamesTakenByAnotherManager)
{
  TObjectPtr<TLangManager> First = TComponent::Create<TLangManager>();
  First->SetName("LangManager");
  TObjectPtr<TLangManager> Unnamed = TComponent::Create<TLangManager>();
  // A manager without a name does not fail on a taken one but receives a generated name. All three
  // managers stay alive to the end of the test, which keeps their names taken.
  Unnamed->SetName("LangManager");
  EXPECT_EQ(Unnamed->Name(), "LangManager1") << "as in the viewer's build";
  TObjectPtr<TOwnManager> Own = TComponent::Create<TOwnManager>();
  Own->SetName("langmanager");
  EXPECT_EQ(Own->Name(), "OwnManager1") << "from the manager's own class name";
  try {
    // Own already has a name by now and Unnamed holds "LangManager1", so this clash raises an
    // exception where the earlier ones were resolved by numbering.
    Own->SetName("LangManager1");
    FAIL() << "a named manager took a taken name";
  } catch (const LanguageException& E) {
    EXPECT_EQ(E.Message(), "Duplicate Language Manager Name ' LangManager1 '");
  }
}

} // namespace
