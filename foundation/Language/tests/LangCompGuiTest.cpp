/*
 * These tests run the language component and its manager against forms built in code, with
 * language files in temporary folders. A form's component finds its manager by name, loads the
 * current file around the owner's creation or show handler, and keeps the native texts so that
 * they can be restored. The tests observe this through captions, handler counters, recorded native
 * lines and the raw bytes of the files. Expected message boxes are answered by a TModalScript,
 * which also lists what was shown. Managers are found through a global lookup by name, so a
 * manager left alive would affect later name checks.
 */
#include "LanguageFixtures.h"

#include "LangComp.h"

#include "controls/ModalSeam.h"
#include "dmStrings.h"
#include "testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace langtest;

namespace {

// The test form with a language component bound to "LangManager".
class TLangTestForm : public TTestForm
{
  ORVAN_COMPONENT_CLASS(TLangTestForm, TTestForm)
  using TTestForm::TTestForm;

  // The form is passed as the owner on creation; the pointer is only a shortcut for the tests and
  // dangles once a test frees the component.
  TLangForm* LangForm = nullptr;
  // Static because CreateComponents runs while the form is being created, before a test holds an
  // instance to configure. A test that changes these must put SetLoadOn back to false for the
  // tests after it.
  static inline TLoadLanguageOn LoadOn = ltAfterOnCreate;
  static inline bool SetLoadOn = false; // as a form resource stores only what differs from the default

protected:
  void CreateComponents() override
  {
    // The inherited components come first, so the language component is the last one of the form.
    // The comparison of snapshots by prefix depends on this order.
    TTestForm::CreateComponents();
    LangForm = TComponent::Create<TLangForm>(*this);
    LangForm->SetName("LangForm1");
    LangForm->SetLangManager("LangManager");
    if (SetLoadOn)
      LangForm->SetLoadLanguageOn(LoadOn);
    // The path is kept out of translation, which is why Button1.Hint has no line in the Translated
    // text below.
    LangForm->LocalExcludeList().Add("Form1.Button1.Hint");
  }
};

class TLangTestModule : public TDataModule
{
  ORVAN_COMPONENT_CLASS(TLangTestModule, TDataModule)
  using TDataModule::TDataModule;
  int CreateCount = 0;

protected:
  void CreateComponents() override
  {
    SetName("Module1");
    // The handler is assigned before the language component exists, so the test covers a component
    // that meets a handler already in place.
    OnCreate = [this](TObject*) { ++CreateCount; };
    auto* LF = TComponent::Create<TLangForm>(*this);
    LF->SetLangManager("LangManager");
    LF->SetLoadLanguageOn(ltAfterOnShow); // a data module always loads after OnCreate
  }
};

// Every published property of Root and its components as text.
std::string Snapshot(TComponent& Root)
{
  std::string S;
  auto Add = [&S](TObject& O) {
    for (PPropInfo P : GetPropList(&O))
      S += P->Name + "=" + TPropExplore::GetPropValue(O, P) + ";";
  };
  // Root goes first and its components follow by index, so a component added at the end only
  // lengthens the text and leaves the earlier part comparable.
  Add(Root);
  for (int32_t I = 0; I < Root.ComponentCount(); ++I)
    Add(*Root.Components(I));
  return S;
}

// The lines stand in walk order and cover the properties that have text, so loading finds nothing
// to add or delete. Several values equal the native ones, while Gut, Erste, Deep and Haupt show
// that a load took place. The text has no byte order mark, so a save, which writes one, would show
// in a comparison of the raw bytes.
const std::string Translated = "[Form1]\r\n"
                               "Form1.Button1.Caption=Gut\r\n"
                               "Form1.Label2.Caption=Name\r\n"
                               "Form1.Memo1.Lines=line 1#13#10line 2#13#10\r\n"
                               "Form1.List1.Columns.0.Caption=Erste\r\n"
                               "Form1.List1.Columns.1.Caption=Second\r\n"
                               "Form1.Form1/List1.List1.TSubHolder.Items.0.Caption=Deep\r\n"
                               "Form1.Caption=Haupt\r\n"
                               "\r\n";

// The manager carries the name the test forms are bound to. Forms are locals of the test bodies,
// so they are destroyed before the manager. It starts without a language file, and a test must
// activate it where loading through the manager is wanted.
struct TManagerFixture : ::testing::Test
{
  TObjectPtr<TLangManager> Manager = TComponent::Create<TLangManager>();
  std::string Folder = orvantest::MakeTempFolder();
  void SetUp() override { Manager->SetName("LangManager"); }
};

} // namespace

TEST(LangComp, WithoutManagerTheOwnersHandlersRunOnceAndNothingChanges)
{
  struct TCase
  {
    bool SetLoadOn;
    TLoadLanguageOn LoadOn;
  };
  // The cases are the default left alone, the default set explicitly, and loading after show.
  const TCase Cases[] = {{false, ltAfterOnCreate}, {true, ltAfterOnCreate}, {true, ltAfterOnShow}};
  for (const TCase& C : Cases) {
    TLangTestForm::SetLoadOn = C.SetLoadOn;
    TLangTestForm::LoadOn = C.LoadOn;
    // The plain form has no language component and gives the reference text for a form that
    // nothing has touched.
    TObjectPtr<TTestForm> Plain = CreateForm<TTestForm>(nullptr);
    TObjectPtr<TLangTestForm> Form = CreateForm<TLangTestForm>(nullptr);
    EXPECT_EQ(Form->CreateCount, 1);
    // The handler is called directly, without showing a window. The count of 1 proves that the
    // form's own handler still runs, and only once.
    Form->OnShow(Form.get());
    EXPECT_EQ(Form->ShowCount, 1);
    EXPECT_EQ(Form->LangForm->Manager(), nullptr);
    const std::string Expected = Snapshot(*Plain); // the language component's own properties follow
    EXPECT_EQ(Snapshot(*Form).substr(0, Expected.size()), Expected);
  }
  TLangTestForm::SetLoadOn = false;

  TObjectPtr<TLangTestModule> Module = TComponent::Create<TLangTestModule>();
  EXPECT_EQ(Module->CreateCount, 1);
  // The module asked for ltAfterOnShow in CreateComponents, yet the property reads
  // ltAfterOnCreate, since a data module is never shown.
  EXPECT_EQ(FindLangForm(Module.get())->LoadLanguageOn(), ltAfterOnCreate);
}

TEST(LangComp, FreeingTheLanguageComponentGivesTheHandlersBack)
{
  TObjectPtr<TLangTestForm> Form = CreateForm<TLangTestForm>(nullptr);
  TObjectDeleter()(Form->LangForm);
  // Creation already counted 1. The direct call must reach the form's own handler again, although
  // the component that stood in between is gone.
  Form->OnCreate(Form.get());
  EXPECT_EQ(Form->CreateCount, 2);
}

TEST(LangComp, ManagerNamesAreUnique)
{
  TObjectPtr<TLangManager> First = TComponent::Create<TLangManager>();
  First->SetName("LangManager");
  TObjectPtr<TLangManager> Second = TComponent::Create<TLangManager>();
  Second->SetName("LangManager");
  // A manager without a name that asks for a taken one gets the first free number appended. Names
  // are compared without letter case: "langmanager" collides too, 1 is taken by the second
  // manager, and so the third becomes LangManager2.
  EXPECT_EQ(Second->Name(), "LangManager1");
  TObjectPtr<TLangManager> Third = TComponent::Create<TLangManager>();
  Third->SetName("langmanager");
  EXPECT_EQ(Third->Name(), "LangManager2");
  EXPECT_EQ(FindLangManager("LANGMANAGER1"), Second.get());
  try {
    // Third already has a name, so this is a rename, and a rename to a taken name raises instead
    // of adding a number.
    Third->SetName("LangManager1");
    FAIL() << "a named manager took a taken name";
  } catch (const LanguageException& E) {
    EXPECT_EQ(E.Message(), "Duplicate Language Manager Name ' LangManager1 '");
  }
  // Destroying a manager releases its name at once, even while the numbered ones still exist, so
  // the fourth gets the name unchanged.
  First.reset();
  EXPECT_EQ(FindLangManager("LangManager"), nullptr);
  TObjectPtr<TLangManager> Fourth = TComponent::Create<TLangManager>();
  Fourth->SetName("LangManager");
  EXPECT_EQ(Fourth->Name(), "LangManager");
}

TEST_F(TManagerFixture, FormsCreatedLaterLoadTheirTranslation)
{
  WriteRaw(Folder + "/de.lng", Translated);
  // No form is open yet, so the translation checked below can only come from the creation of the
  // form itself.
  Manager->SetActive(true);
  Manager->SetLangFileName(Folder + "/de.lng");
  TObjectPtr<TLangTestForm> Form = CreateForm<TLangTestForm>(nullptr);
  EXPECT_EQ(Form->CreateCount, 1);
  EXPECT_EQ(Form->Caption(), "Haupt");
  EXPECT_EQ(Form->Button1->Caption(), "Gut");
  EXPECT_EQ(static_cast<TTestColumn*>(Form->List1->Columns.Items(0))->Caption, "Erste");
  EXPECT_EQ(ReadRaw(Folder + "/de.lng"), Translated) << "a section in walk order is not rewritten";
  // The native text was recorded before the translation replaced it; otherwise "Main" could not be
  // restored below.
  EXPECT_NE(Joined(Form->LangForm->NativeValues()).find("Form1.Caption=Main"), std::string::npos);

  EXPECT_TRUE(Form->LangForm->NativeToProps());
  EXPECT_EQ(Form->Caption(), "Main");
  Form->SetCaption("x");
  // The first call finds "x" in place of "Main" and reports a change; the second finds the native
  // text already there and returns false.
  EXPECT_TRUE(Form->LangForm->NativeToSingleProp("Form1.Caption"));
  EXPECT_EQ(Form->Caption(), "Main");
  EXPECT_FALSE(Form->LangForm->NativeToSingleProp("Form1.Caption"));
}

TEST_F(TManagerFixture, SwitchingTheFileReloadsEveryOpenForm)
{
  WriteRaw(Folder + "/de.lng", Translated);
  std::string French = Translated;
  French.replace(French.find("Haupt"), 5, "Principal");
  WriteRaw(Folder + "/fr.lng", French);
  Manager->SetActive(true);
  // Both forms are created while no file is current, so they start with native texts and the load
  // counter sees only the switches below.
  TObjectPtr<TLangTestForm> A = CreateForm<TLangTestForm>(nullptr);
  TObjectPtr<TLangTestForm> B = CreateForm<TLangTestForm>(nullptr);
  int Loads = 0;
  A->LangForm->OnLoadLanguage = [&](TObject* Sender, TComponent* C, TLangForm* LF) {
    EXPECT_EQ(Sender, Manager.get());
    EXPECT_EQ(C, A.get());
    EXPECT_EQ(LF, A->LangForm);
    ++Loads;
  };
  B->LangForm->OnLoadLanguage = [&](TObject*, TComponent*, TLangForm*) { ++Loads; };
  int Before = 0, After = 0;
  Manager->BeforeLoading = [&](TObject*) { ++Before; };
  Manager->AfterLoading = [&](TObject*) { ++After; };

  Manager->SetLangFileName(Folder + "/de.lng");
  // One switch loads each of the two open forms once, giving 2, and the second switch gives 4.
  // BeforeLoading and AfterLoading run once per switch whatever the number of forms, so they end
  // at 2.
  EXPECT_EQ(Loads, 2);
  EXPECT_EQ(A->Caption(), "Haupt");
  Manager->SetLangFileName(Folder + "/fr.lng");
  EXPECT_EQ(Loads, 4);
  EXPECT_EQ(B->Caption(), "Principal");
  Manager->SetLangFileName(Folder + "/fr.lng");
  EXPECT_EQ(Loads, 4) << "the same name does nothing";
  EXPECT_EQ(Before, 2);
  EXPECT_EQ(After, 2);
  EXPECT_EQ(Manager->LangCount(), 1) << "the previous current file left the list";
  EXPECT_EQ(Manager->LangFileName(), Folder + "/fr.lng");
}

TEST_F(TManagerFixture, MissingCurrentFileIsReportedNotRaised)
{
  Manager->SetActive(true);
  {
    TModalScript Script;
    // The script has to hold the answer before the call that opens the message, because that call
    // returns only after the box is closed.
    Script.PressResult(mrOk);
    Manager->SetLangFileName(Folder + "/missing.lng");
    ASSERT_EQ(Script.Shown().size(), 1u);
    EXPECT_EQ(Script.Shown()[0].Text, "Can not open languge file: " + Folder + "/missing.lng\r\n");
  }
  // The handler changes the text in both cases below but claims only the file with "other" in its
  // name. Handled suppresses the box; without it the changed text is shown, and the line break is
  // added after the handler has run.
  Manager->BeforeShowMessage = [](TObject*, std::string& Text, bool& Handled) {
    Handled = Text.find("other") != std::string::npos;
    Text = "Changed";
  };
  {
    TModalScript Script;
    Manager->SetLangFileName(Folder + "/other.lng");
    EXPECT_TRUE(Script.Shown().empty());
  }
  {
    TModalScript Script;
    Script.PressResult(mrOk);
    Manager->SetLangFileName(Folder + "/third.lng");
    ASSERT_EQ(Script.Shown().size(), 1u);
    EXPECT_EQ(Script.Shown()[0].Text, "Changed\r\n");
  }
}

// An empty name made the second language of the list current instead of none.
TEST_F(TManagerFixture, AnEmptyNameLeavesNoLanguageCurrentAndShowsNoMessage)
{
  WriteRaw(Folder + "/de.lng", Translated);
  Manager->SetActive(true);
  TObjectPtr<TLangTestForm> Form = CreateForm<TLangTestForm>(nullptr);
  Manager->SetLangFileName(Folder + "/de.lng");
  // The file fr.lng does not exist; listing a language does not need it, and only making it
  // current would try to open it.
  Manager->LangAddFile(Folder + "/fr.lng");
  ASSERT_EQ(Manager->LangCount(), 2);
  int Loads = 0;
  Form->LangForm->OnLoadLanguage = [&](TObject*, TComponent*, TLangForm*) { ++Loads; };
  TModalScript Script;
  // No answer is queued for a message here. The empty name must also leave the load counter at 0,
  // so the form is not loaded again without a language.
  Manager->SetLangFileName("");
  EXPECT_EQ(Manager->LangFileName(), "");
  EXPECT_EQ(Manager->GetLangPath(1), Folder + "/fr.lng") << "the other languages stay listed";
  EXPECT_EQ(Manager->LangCount(), 2);
  EXPECT_EQ(Loads, 0);
  EXPECT_TRUE(Script.Shown().empty()) << "no language is no file that failed to open";
  Manager->SetLangFileName(Folder + "/de.lng");
  EXPECT_EQ(Manager->LangFileName(), Folder + "/de.lng");
  // Choosing de.lng again leaves the count at 2, so no second entry appears for it.
  EXPECT_EQ(Manager->LangCount(), 2);
  EXPECT_EQ(Loads, 1);
}

TEST(LangComp, ManagerLoadedWithAMissingFileShowsTheMessageOnce)
{
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  TModalScript Script;
  Script.PressResult(mrOk);
  {
    // Until Finish the component counts as being loaded, so the setters may only store their
    // values. The file is tried when loading ends, and the one queued answer matches the single
    // message expected.
    TComponentLoader Loader(*Root);
    auto* M = TComponent::Create<TLangManager>(*Root);
    M->SetActive(true);
    M->SetLangFileName("/nonexistent/x.lng");
    EXPECT_TRUE(Script.Shown().empty()) << "nothing while loading";
    Loader.Finish();
  }
  ASSERT_EQ(Script.Shown().size(), 1u);
  EXPECT_EQ(Script.Shown()[0].Text, "Can not open languge file: /nonexistent/x.lng\r\n");
}

TEST_F(TManagerFixture, LanguageList)
{
  WriteRaw(Folder + "/de.lng", "");
  const std::string Cwd = GetCurrentDir();
  // Relative names are resolved against the current folder. That is state of the whole process, so
  // it is restored below; the checks in between are EXPECT ones, which do not leave the test
  // before that.
  ASSERT_EQ(chdir(Folder.c_str()), 0);
  EXPECT_EQ(Manager->LangAddFile("de.lng"), 0);
  EXPECT_EQ(Manager->GetLangPath(0), Folder + "/de.lng") << "an existing file is kept as a full path";
  EXPECT_TRUE(Manager->LangExists("de.lng"));
  // The full path names the entry added as "de.lng", so its index 0 is returned and nothing is
  // added.
  EXPECT_EQ(Manager->LangAddFile(Folder + "/de.lng"), 0);
  // No such file exists, so the name is kept as given. Its display name ends at the first dot,
  // which turns "he.x.lng" into "he".
  EXPECT_EQ(Manager->LangAddFile("he.x.lng"), 1);
  EXPECT_EQ(Manager->GetLangPath(1), "he.x.lng");
  EXPECT_EQ(Manager->LangName(1), "he");
  EXPECT_EQ(Manager->LangName(0), "de");
  EXPECT_EQ(Manager->GetLangPath(5), "");
  EXPECT_FALSE(Manager->LangExists("fr.lng"));
  ASSERT_EQ(chdir(Cwd.c_str()), 0);

  // An index equal to the count appends: with two entries, index 2 adds a third. The same index
  // then replaces it, and index 4 with three entries is out of range and raises.
  Manager->SetLangPath(2, "fr.lng");
  Manager->SetLangPath(2, "it.lng");
  EXPECT_EQ(Manager->LangCount(), 3);
  EXPECT_EQ(Manager->GetLangPath(2), "it.lng");
  try {
    Manager->SetLangPath(4, "x.lng");
    FAIL();
  } catch (const EListError& E) {
    EXPECT_EQ(E.Message(), "List index out of bounds (4)");
  }
  // Index 3 is just past the three entries and is refused with false. Deleting index 1 moves
  // "it.lng" down from 2 to 1.
  EXPECT_FALSE(Manager->DeleteOpenLangFile(3));
  EXPECT_TRUE(Manager->DeleteOpenLangFile(1));
  EXPECT_EQ(Manager->GetLangPath(1), "it.lng");

  TObjectPtr<TLangTestForm> Form = CreateForm<TLangTestForm>(nullptr);
  EXPECT_EQ(Form->LangForm->LangCount(), 2);
  EXPECT_EQ(Form->LangForm->LangPath(1), "it.lng");
  EXPECT_EQ(Form->LangForm->LangName(1), "it");
}

TEST_F(TManagerFixture, DefaultListsFollowTheManagersExcludeList)
{
  TObjectPtr<TLangTestForm> Form = CreateForm<TLangTestForm>(nullptr);
  const TPropertyKindRegistry A = Form->LangForm->DefaultIncludePropList();
  const TPropertyKindRegistry B = Form->LangForm->DefaultIncludePropList();
  EXPECT_EQ(A, B);
  EXPECT_EQ(A, TranslatablePropertyKinds());
  EXPECT_TRUE(Form->LangForm->DefaultExcludePropList().Empty());

  // A key joins name, type and class. Caption is published with two types, so both keys are needed
  // to take all captions out; an excluded entry moves from the include list to the exclude list.
  Manager->ManagerExcludeList().Add(JoinPropertyKey("Caption", "TCaption", "TObject"));
  Manager->ManagerExcludeList().Add(JoinPropertyKey("Caption", "String", "TObject"));
  EXPECT_EQ(Form->LangForm->DefaultIncludePropList().Find("Caption", "TCaption"), nullptr);
  EXPECT_NE(Form->LangForm->DefaultExcludePropList().Find("Caption", "TCaption"), nullptr);
  Form->LangForm->PropsToNative();
  // With the captions gone only the memo's texts remain. An empty Hint is still recorded as a line
  // with nothing after "=", and Button1.Hint is absent because the form excludes its path.
  EXPECT_EQ(Joined(Form->LangForm->NativeValues()), "Form1.Memo1.Hint=|Form1.Memo1.Lines=line 1\r\nline 2\r\n|");
}

TEST_F(TManagerFixture, FileToPropsRecordsNativeValuesFirst)
{
  WriteRaw(Folder + "/de.lng", Translated);
  TObjectPtr<TLangTestForm> Form = CreateForm<TLangTestForm>(nullptr);
  const TStringList NoPaths;
  // The name has no dot, so ".lng" is appended and de.lng is read. The manager is neither active
  // nor given a file, so this load depends only on the file named in the call.
  Form->LangForm->FileToProps(&NoPaths, nullptr, Folder + "/de");
  EXPECT_EQ(Form->Caption(), "Haupt");
  // The form already shows the translation, yet the recorded lines are the native ones, so
  // recording happened before the file was applied.
  EXPECT_EQ(Joined(Form->LangForm->NativeValues()), NativeLinesOfTestForm());
}

// Renaming the manager used to run the owner's creation handler a second time through the language component.
TEST_F(TManagerFixture, RenamingTheManagerLoadsWithoutRunningTheOwnersHandlerAgain)
{
  WriteRaw(Folder + "/de.lng", Translated);
  TObjectPtr<TLangTestForm> Form = CreateForm<TLangTestForm>(nullptr);
  EXPECT_EQ(Form->Caption(), "Main") << "no active manager yet";
  Manager->SetLangFileName(Folder + "/de.lng");
  Manager->SetActive(true);
  // The form's binding follows the new name. CreateCount must stay at 1: the load triggered here
  // may not pass through the owner's OnCreate.
  Manager->SetName("Translator");
  EXPECT_EQ(Form->LangForm->LangManager(), "Translator");
  EXPECT_EQ(Form->Caption(), "Haupt");
  EXPECT_EQ(Form->CreateCount, 1);
}

TEST(LangComp, RightToLeftAndTurnOver)
{
  TObjectPtr<TLangTestForm> Form = CreateForm<TLangTestForm>(nullptr);
  Form->LangForm->SetRightToLeftAlignment(true);
  EXPECT_TRUE(Form->LangForm->RightToLeftAlignment());
  EXPECT_EQ(Form->Button1->BiDiMode(), bdRightToLeft);
  EXPECT_TRUE(Form->List1->Hebrew);
  Form->LangForm->TurnOver();
  // Mirroring turns the left gap of 20 into the right gap: 200 - 20 - 75 = 105.
  EXPECT_EQ(Form->Button1->Left(), 200 - 20 - 75);
  Form->LangForm->SetRightToLeftAlignment(false);
  EXPECT_EQ(Form->Button1->BiDiMode(), bdLeftToRight);
}

TEST(LangComp, OptionsAndExcludeEntries)
{
  TRuntimeOptions O;
  // The shortcut packs modifier bits above the key code: 0x4000 is Ctrl, 0x2000 Shift and 0x8000
  // Alt. HotKey gives back the key alone, and a later call replaces the modifiers instead of
  // adding to them.
  O.SetHotKey(static_cast<TShortCut>(0x4000 | 0x2000 | 113));
  EXPECT_EQ(O.HotKey(), 113);
  EXPECT_EQ(O.Modifiers(), (THKModifiers{hkCtrl, hkShift}));
  O.SetHotKey(static_cast<TShortCut>(0x8000 | 65));
  EXPECT_EQ(O.Modifiers(), (THKModifiers{hkAlt}));
  TRuntimeOptions Copy;
  Copy.Assign(&O);
  EXPECT_EQ(Copy.HotKey(), 65);

  struct TCase
  {
    const char* Entry;
    const char* Name;
    const char* Type;
    const char* Class;
  };
  // The name ends at the first ";", the type lies between the first and the second, and the class
  // follows the last. So "a;b;c;d" skips c, "a;b" gives b for both type and class, and an entry
  // without ";" has only a name.
  const TCase Cases[] = {{"Caption;TCaption;TPanel", "Caption", "TCaption", "TPanel"},
                         {"a;b;c;d", "a", "b", "d"},
                         {"a;b", "a", "b", "b"},
                         {"single", "single", "", ""}};
  for (const TCase& C : Cases) {
    EXPECT_EQ(TManagerExclude::EntryPropName(C.Entry), C.Name) << C.Entry;
    EXPECT_EQ(TManagerExclude::EntryPropType(C.Entry), C.Type) << C.Entry;
    EXPECT_EQ(TManagerExclude::EntryClassName(C.Entry), C.Class) << C.Entry;
  }

  TLocalPropertiesExclude Mine, Ancestor;
  // Without an ancestor a list is stored when it has entries; with one, only when the two differ.
  // Equal lists, empty or not, need no storing because the value is inherited.
  EXPECT_FALSE(Mine.ShouldStore(nullptr));
  EXPECT_FALSE(Mine.ShouldStore(&Ancestor));
  Mine.Add("Form1.Caption");
  EXPECT_TRUE(Mine.ShouldStore(nullptr));
  Ancestor.Add("Form1.Caption");
  EXPECT_FALSE(Mine.ShouldStore(&Ancestor));
  Mine.Add("Form1.Caption");
  EXPECT_EQ(Mine.Count(), 1) << "duplicates are ignored";
}

TEST(LangComp, MessageItemsAreWalkedAsTranslatableTexts)
{
  RegisterMessageClasses();
  TObjectPtr<TdtmStrings> Strings = TComponent::Create<TdtmStrings>();
  // The scanner is used directly, without a language component or manager, to show that the
  // message module can be walked like a form.
  TPropsToNative Scan;
  TStringList Exclude;
  Exclude.Add("dtmStrings.cnfFileOverwrite.DialogCaption");
  Scan.Execute(Strings.get(), &Exclude, LanguageExcludedTypeKinds, nullptr, &TranslatablePropertyKinds(), nullptr);
  const std::string Natives = Joined(Scan.NativeValues);
  // Joined puts "|" between lines, so the bars on both sides pin the whole line, including the
  // line break at the end of the value.
  EXPECT_NE(Natives.find("|dtmStrings.txtYes.Text=yes\r\n|"), std::string::npos) << Natives;
  EXPECT_NE(Natives.find("dtmStrings.cnfViewerVersionDiff.DialogCaption="), std::string::npos);
  EXPECT_EQ(Natives.find("dtmStrings.cnfFileOverwrite.DialogCaption="), std::string::npos);
}
