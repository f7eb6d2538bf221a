// The run-time translation editor: its hooks, the hot key, editing and saving, the save question, pages, right
// clicks, freed components, the property filter, native values and the form picker.

#include "ObjInspectorFixtures.h"

#include "IniFile32s.h"
#include "LangEditProcs.h"
#include "fmListAllForms.h"
#include "fmObjectInspector.h"

#include "controls/AppHooks.h"
#include "controls/ModalSeam.h"
#include "rtl/FileUtils.h"
#include "testing/TestEnvironment.h"
#include "testing/WindowEvents.h"

#include <QApplication>
#include <QMenu>
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

using namespace inspecttest;

namespace {

using orvantest::ClosePopups;
using orvantest::PressKey;
using orvantest::RightClick;

// Bytes are taken over as they are, so CR LF pairs survive and a test can search for "\r\n" or
// compare a whole language file exactly.
std::string ReadText(const std::string& FileName)
{
  const std::vector<uint8_t> B = ReadFileBytes(FileName);
  return {B.begin(), B.end()};
}

// The span only views the characters of Text, which outlive the call. No line end is converted, so
// the file holds exactly what a test passed in.
void WriteText(const std::string& FileName, const std::string& Text)
{
  WriteFileBytes(FileName, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(Text.data()), Text.size()));
}

// The section of Form1 in walk order with every value followed by Suffix.
std::string LanguageText(const std::string& Suffix)
{
  // With "-en" the button's entry reads Form1.Button1.Caption=OK-en and the memo's reads
  // one-en#13#10two-en#13#10. Both memo lines carry the suffix, so a test sees from any value
  // which file it came from. The form's own caption comes last because the walk handles the
  // children first.
  return "[Form1]\r\n"
         "Form1.Button1.Caption=OK" +
         Suffix + "\r\nForm1.Button1.Hint=Press" + Suffix + "\r\nForm1.Label1.Caption=Name" + Suffix +
         "\r\nForm1.Memo1.Lines=one" + Suffix + "#13#10two" + Suffix + "#13#10\r\nForm1.Caption=Main" + Suffix +
         "\r\n\r\n";
}

// A script step that types Name into an open or save dialog and confirms it.
TModalAction Choose(const std::string& Name)
{
  // Name is captured by value because the step runs later, when the dialog appears and the
  // parameter is long gone. The cast to a reference throws if some other form is shown, so a wrong
  // dialog cannot pass for the expected one.
  return [Name](TForm& Form) {
    dynamic_cast<TOpenDialogForm&>(Form).SetFileName(Name);
    Form.SetModalResult(mrOk);
  };
}

// No selection gives an empty string, so a test can compare the result without checking for null
// first.
std::string SelectedText(const TfrmObjInspct& W)
{
  const TTreeNode* N = W.TreeViewComp->Selected();
  return N != nullptr ? N->Text() : "";
}

// Names come in grid order, so comparing the result checks the order of the rows as well as which
// ones are shown.
std::vector<std::string> RowNames(const TfrmObjInspct& W)
{
  std::vector<std::string> Names;
  for (int32_t I = 0; I < W.ObjectInspector->RowCount(); ++I)
    Names.push_back(W.ObjectInspector->RowName(I));
  return Names;
}

// Searches level by level: the list starts with the top nodes and grows by the children of each
// node visited, so Form1 queues Panel1 and Panel1 later queues Button1. The loop goes by index
// because push_back may move the vector's storage and would invalidate iterators.
bool TreeHasText(const TTreeNodes& Nodes, const std::string& Text)
{
  std::vector<const TTreeNode*> All;
  for (const TTreeNode* N = Nodes.GetFirstNode(); N != nullptr; N = N->GetNextSibling())
    All.push_back(N);
  for (size_t I = 0; I < All.size(); ++I) {
    if (All[I]->Text() == Text)
      return true;
    for (int32_t C = 0; C < All[I]->Count(); ++C)
      All.push_back(All[I]->Item(C));
  }
  return false;
}

// Gives each test its own folder with three language files, an active manager on the english one,
// a translated Form1 and installed hooks. Tests therefore start from captions such as "OK-en" and
// may overwrite the files freely.
class ObjInspector : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Dir = orvantest::MakeTempFolder("inspect");
    English = Dir + "/english.lng";
    Hebrew = Dir + "/hebrew.lng";
    French = Dir + "/french.lng";
    WriteText(English, LanguageText("-en"));
    WriteText(Hebrew, LanguageText("-he"));
    WriteText(French, LanguageText("-fr"));
    Manager = TComponent::Create<TLangManager>();
    // The form's language component looks for its manager by this name, so it has to equal
    // TEditForm::ManagerName.
    Manager->SetName("LangManager");
    Manager->RuntimeOptions().SetEnableEditLanguage(true);
    // The function key codes follow one another, so VK_F1 + 11 is F12. Together with ssCtrl it
    // matches the Ctrl+F12 that the tests send as Qt::Key_F12 with Qt::ControlModifier.
    Manager->RuntimeOptions().SetHotKey(ShortCut(VK_F1 + 11, {ssCtrl}));
    Manager->SetActive(true);
    // The file is set before the form is created, because a form takes its translation while it is
    // being built.
    Manager->SetLangFileName(English);
    // FormName is static and the picker test changes it. It is read during creation and must match
    // the [Form1] section of the files, so it is set again here before CreateForm.
    TEditForm::FormName = "Form1";
    Form = CreateForm<TEditForm>(nullptr);
    InstallObjInspectorHooks();
  }

  // Undoes SetUp in reverse. Removing the hooks also frees an open editor, so the editor goes
  // while the form it inspects still exists, and the form goes before the manager its language
  // component refers to.
  void TearDown() override
  {
    RemoveObjInspectorHooks();
    Form.reset();
    Manager.reset();
  }

  // Opens the editor on the shown form.
  TfrmObjInspct& Open()
  {
    Form->Show();
    TfrmObjInspct* W = OpenObjInspector(*Form);
    // The ASSERT macros return without a value and so do not compile in a function that returns a
    // reference; hence EXPECT.
    EXPECT_NE(W, nullptr);
    return *W;
  }

  // Takes the path of a user: select the control's node, type into the row of Prop, apply. The
  // value then stands in the control and the editor counts as changed, but the file is untouched
  // until a save. A failed ASSERT leaves only this helper, not the calling test.
  void Edit(TfrmObjInspct& W, const TControl* Control, const std::string& Prop, const std::string& Value)
  {
    ASSERT_TRUE(W.SelectControl(Control));
    const int32_t Row = W.ObjectInspector->IndexOfName(Prop);
    ASSERT_GE(Row, 0) << Prop;
    W.ObjectInspector->EditValue(Row, Value);
    W.ObjectInspector->ApplyEdit();
  }

  std::string Dir;
  std::string English;
  std::string Hebrew;
  std::string French;
  // Members are destroyed in reverse order, so with Form declared after Manager the form goes
  // first even if TearDown did not run.
  TObjectPtr<TLangManager> Manager;
  TObjectPtr<TEditForm> Form;
};

// SetUp has installed the hooks already, so the call below is the second one. One removal is still
// enough to take them off, which shows that installs are not counted.
TEST_F(ObjInspector, HooksAreInstalledAtLoadAndRemovedWithTheWindowAtUnload)
{
  EXPECT_TRUE(ObjInspectorHooksInstalled());
  InstallObjInspectorHooks(); // a second load call adds nothing
  Open();
  ASSERT_NE(frmObjInspct, nullptr);
  RemoveObjInspectorHooks();
  EXPECT_FALSE(ObjInspectorHooksInstalled());
  EXPECT_EQ(frmObjInspct, nullptr);
  // The editor is owned by the form it was opened on, so the form's component list tells whether
  // the window still exists.
  EXPECT_EQ(Form->FindComponent("frmObjInspct"), nullptr) << "the open window is freed";
  PressKey(*Form, Qt::Key_F12, Qt::ControlModifier);
  EXPECT_EQ(frmObjInspct, nullptr) << "no hook, no editor";
  InstallObjInspectorHooks();
  EXPECT_TRUE(ObjInspectorHooksInstalled());
}

// Each case breaks one condition for opening the editor. Setup runs before the key press, and the
// end of the loop puts the manager and the form back, so the cases do not depend on each other.
TEST_F(ObjInspector, HotKeyOpensTheEditorOnlyWithAnActiveManagerAndTheExactModifiers)
{
  struct TCase
  {
    const char* What;
    std::function<void()> Setup;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    bool Opens;
  };
  const auto Nothing = [] {};
  const TCase Cases[] = {
      {"the exact hot key", Nothing, Qt::Key_F12, Qt::ControlModifier, true},
      {"an extra modifier", Nothing, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier, false},
      {"without its modifier", Nothing, Qt::Key_F12, Qt::NoModifier, false},
      {"another key", Nothing, Qt::Key_F11, Qt::ControlModifier, false},
      {"an inactive manager", [&] { Manager->SetActive(false); }, Qt::Key_F12, Qt::ControlModifier, false},
      {"editing not allowed", [&] { Manager->RuntimeOptions().SetEnableEditLanguage(false); }, Qt::Key_F12,
       Qt::ControlModifier, false},
      {"no current language file", [&] { Manager->SetLangFileName(""); }, Qt::Key_F12, Qt::ControlModifier, false},
      {"no manager of its name", [&] { Form->LangForm1->SetLangManager("Nobody"); }, Qt::Key_F12, Qt::ControlModifier,
       false},
  };
  Form->Show();
  int Reached = 0;
  // Key preview hands keys to the form before the focused control. Reached therefore counts the
  // presses that the hook let through: 0 when the editor opens, 1 otherwise.
  Form->SetKeyPreview(true);
  Form->OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { ++Reached; };
  for (const TCase& C : Cases) {
    C.Setup();
    Reached = 0;
    PressKey(*Form, C.Key, C.Modifiers);
    EXPECT_EQ(frmObjInspct != nullptr, C.Opens) << C.What;
    EXPECT_EQ(Reached, C.Opens ? 0 : 1) << C.What << ": the hot key is swallowed, other keys go on";
    if (TfrmObjInspct* W = frmObjInspct) {
      EXPECT_EQ(W->Owner(), Form.get());
      EXPECT_EQ(W->LangForm(), Form->LangForm1);
      EXPECT_TRUE(W->Visible());
      EXPECT_TRUE(W->FastWriteSection());
      // The title is built from the translated form caption "Main-en", not from the form's name.
      EXPECT_EQ(W->Caption(), "Main-en - Object Inspector");
      ASSERT_NE(W->TreeViewComp->Items().GetFirstNode(), nullptr);
      EXPECT_EQ(W->TreeViewComp->Items().GetFirstNode()->Text(), "Form1");
      // Without this the next case would find an editor already open. Freeing the window also
      // clears frmObjInspct, on which the check of the next case relies.
      TObjectDeleter()(W);
    }
    Manager->SetActive(true);
    Manager->RuntimeOptions().SetEnableEditLanguage(true);
    Manager->SetLangFileName(English);
    Form->LangForm1->SetLangManager("LangManager");
  }
}

TEST_F(ObjInspector, HotKeyOnAnOpenEditorAsksYesOrNoAndOpensAFreshOne)
{
  TfrmObjInspct& First = Open();
  // The tag marks the first window. A fresh one has tag 0, while comparing addresses would prove
  // nothing, since new memory may be given out at the same place.
  First.SetTag(7);
  Edit(First, Form->Button1, "Caption", "Changed");
  TModalScript Script;
  // The answer has to be queued before the key press, because the question is shown and answered
  // while PressKey is still running.
  Script.PressResult(mrNo);
  PressKey(*Form, Qt::Key_F12, Qt::ControlModifier);
  ASSERT_EQ(Script.Shown().size(), 1u);
  EXPECT_EQ(Script.Shown()[0].Buttons, (std::vector<std::string>{"&Yes", "&No"}));
  ASSERT_NE(frmObjInspct, nullptr);
  EXPECT_EQ(frmObjInspct->Tag(), 0);
  EXPECT_EQ(ReadText(English), LanguageText("-en")) << "No saves nothing";
}

TEST_F(ObjInspector, AnEditedCaptionIsSavedToTheLanguageFileAndReadBack)
{
  // No answer is queued here. The script only records, and the empty list at the end shows that
  // saving asked nothing.
  TModalScript Script;
  TfrmObjInspct& W = Open();
  ASSERT_TRUE(W.SelectControl(Form->Button1));
  EXPECT_EQ(RowNames(W), (std::vector<std::string>{"Caption", "Hint"}));
  const int32_t Row = W.ObjectInspector->IndexOfName("Caption");
  EXPECT_EQ(W.ObjectInspector->RowValue(Row), "OK-en");
  std::string Ident;
  // The handler gets the typed value by reference before it reaches the control, so typing "Okay"
  // ends as "Okay!".
  Form->LangForm1->OnPropChange = [&](TObject*, TObject*, const std::string& Path, std::string& Value) {
    Ident = Path;
    Value += "!";
  };
  // EditValue only fills the row's editor. Neither the control nor the changed state moves until
  // ApplyEdit.
  W.ObjectInspector->EditValue(Row, "Okay");
  EXPECT_FALSE(W.mniSave->Enabled()) << "nothing written yet";
  W.ObjectInspector->ApplyEdit();
  EXPECT_EQ(Ident, "Form1.Button1.Caption");
  EXPECT_EQ(Form->Button1->Caption(), "Okay!") << "the form component's change event may change the value";
  // The handler would append "!" to the next edit as well. It also refers to the local Ident,
  // while the form outlives this test body.
  Form->LangForm1->OnPropChange = nullptr;
  W.ObjectInspector->EditValue(Row, "Okay");
  W.ObjectInspector->ApplyEdit();
  EXPECT_EQ(Form->Button1->Caption(), "Okay");
  EXPECT_TRUE(W.Changed());
  EXPECT_TRUE(W.mniSave->Enabled());
  EXPECT_TRUE(W.btnSave->Enabled());

  // Line breaks show and are typed as the language files hold them.
  ASSERT_TRUE(W.SelectControl(Form->Memo1));
  // The memo's CR LF pairs appear in the grid as the literal text #13#10, and typing that text
  // turns back into real line breaks in the memo.
  const int32_t Lines = W.ObjectInspector->IndexOfName("Lines");
  EXPECT_EQ(W.ObjectInspector->RowValue(Lines), "one-en#13#10two-en#13#10");
  W.ObjectInspector->EditValue(Lines, "eins#13#10zwei#13#10");
  W.mniSave->Click(); // applies the held edit first
  EXPECT_EQ(Form->Memo1->Lines().Text(), "eins\r\nzwei\r\n");
  EXPECT_FALSE(W.Changed());
  EXPECT_FALSE(W.mniSave->Enabled());
  const std::string Text = ReadText(English);
  EXPECT_NE(Text.find("Form1.Button1.Caption=Okay\r\n"), std::string::npos) << Text;
  EXPECT_NE(Text.find("Form1.Memo1.Lines=eins#13#10zwei#13#10\r\n"), std::string::npos) << Text;
  // The backup keeps the base name and gets the extension .~ln in place of .lng.
  EXPECT_TRUE(FileExists(Dir + "/english.~ln")) << "the file was backed up first";
  EXPECT_TRUE(Script.Shown().empty());

  // The manager sees the saved file, and a new form of the same name is translated from it.
  EXPECT_EQ(Manager->LanguageFile()->ReadString("Form1", "Form1.Button1.Caption", ""), "Okay");
  TObjectPtr<TEditForm> Again = CreateForm<TEditForm>(nullptr);
  EXPECT_EQ(Again->Button1->Caption(), "Okay");
  EXPECT_EQ(Again->Memo1->Lines().Text(), "eins\r\nzwei\r\n");
  EXPECT_EQ(Again->Caption(), "Main-en");
}

// Cancel keeps window and edit, No brings the file's value back to the form, Yes writes the edit
// to the file. Each round rewrites the english file first, so what one answer leaves in it does
// not reach the next.
TEST_F(ObjInspector, ClosingAsksWhetherToSaveAndCancelKeepsEverything)
{
  // The message memo ends every line with CR LF.
  const std::string Question = "Language file: \"english\", Form: \"Main-en\", Has been changed, save?\r\n";
  struct TCase
  {
    TModalResult Answer;
    bool Stays;
    const char* FileValue;
    const char* Caption;
  };
  for (const TCase& C : {TCase{mrCancel, true, "OK-en", "Changed"}, TCase{mrNo, false, "OK-en", "OK-en"},
                         TCase{mrYes, false, "Changed", "Changed"}}) {
    WriteText(English, LanguageText("-en"));
    TfrmObjInspct& W = Open();
    Edit(W, Form->Button1, "Caption", "Changed");
    TModalScript Script;
    Script.PressResult(C.Answer);
    W.Close();
    ASSERT_EQ(Script.Shown().size(), 1u);
    EXPECT_EQ(Script.Shown()[0].Text, Question);
    EXPECT_EQ(Script.Shown()[0].Buttons, (std::vector<std::string>{"&Yes", "&No", "Cancel"}));
    // Only the address of W is compared, because after No or Yes the window is on its way out.
    EXPECT_EQ(frmObjInspct == &W, C.Stays) << C.Answer;
    EXPECT_EQ(Form->Button1->Caption(), C.Caption) << C.Answer;
    EXPECT_NE(ReadText(English).find(std::string("Form1.Button1.Caption=") + C.FileValue + "\r\n"), std::string::npos)
        << C.Answer;
    if (C.Stays) {
      EXPECT_TRUE(W.Visible());
      EXPECT_TRUE(W.Changed());
      EXPECT_EQ(W.pgeObjectInspectors->ActivePage(), W.tbsLangFirst);
      // The window that Cancel kept is freed by hand, so the next round opens a new one.
      TObjectDeleter()(&W);
    } else {
      // The closed window is freed through the message queue, so the queue has to run before the
      // form's component list can show it gone. W must not be used after this.
      Application->ProcessMessages();
      EXPECT_EQ(Form->FindComponent("frmObjInspct"), nullptr) << "the window frees itself";
    }
  }
}

// Every open language file has a page in the editor and an entry in the manager, so PageCount and
// LangCount move together: 1, then 2 after opening hebrew, then 1 after closing it.
TEST_F(ObjInspector, PagesFollowTheLanguageFilesAndAPageChangeAsksFirst)
{
  TfrmObjInspct& W = Open();
  TPageControl& Pages = *W.pgeObjectInspectors;
  EXPECT_EQ(Pages.PageCount(), 1);
  EXPECT_EQ(W.tbsLangFirst->Caption(), "english");
  EXPECT_EQ(W.staFilePath->SimpleText(), English);
  EXPECT_FALSE(W.mniClose->Enabled()) << "the first page has no close command";
  EXPECT_FALSE(W.btnClose->Enabled());
  EXPECT_FALSE(W.mniCloseAll->Enabled());

  TModalScript Script;
  Script.Run(Choose(Hebrew));
  W.mniOpenClick(nullptr);
  EXPECT_EQ(Script.Shown()[0].Caption, "Open Language File");
  ASSERT_EQ(Pages.PageCount(), 2);
  EXPECT_EQ(Pages.ActivePageIndex(), 1);
  EXPECT_EQ(Pages.ActivePage()->Caption(), "hebrew");
  EXPECT_EQ(Manager->LangCount(), 2);
  EXPECT_EQ(Form->Button1->Caption(), "OK-he");
  EXPECT_EQ(W.staFilePath->SimpleText(), Hebrew);
  // The pages share one grid, which moves to whichever page is active.
  EXPECT_EQ(W.ObjectInspector->Parent(), Pages.ActivePage());
  EXPECT_TRUE(W.mniClose->Enabled());
  EXPECT_TRUE(W.mniCloseAll->Enabled());
  EXPECT_EQ(W.LastFileName(), Hebrew);

  // Cancel keeps the page, the form and the flag; No discards and shows the other page's file.
  Edit(W, Form->Button1, "Caption", "X");
  Script.PressResult(mrCancel);
  // SelectPage returns false when the user cancels the save question, and the old page stays
  // active.
  EXPECT_FALSE(Pages.SelectPage(W.tbsLangFirst));
  EXPECT_EQ(Pages.ActivePageIndex(), 1);
  EXPECT_EQ(Form->Button1->Caption(), "X");
  EXPECT_TRUE(W.Changed());
  Script.PressResult(mrNo);
  EXPECT_TRUE(Pages.SelectPage(W.tbsLangFirst));
  EXPECT_EQ(Form->Button1->Caption(), "OK-en");
  EXPECT_FALSE(W.Changed());
  EXPECT_FALSE(W.mniClose->Enabled());
  EXPECT_EQ(ReadText(Hebrew), LanguageText("-he"));

  // Close removes the page with its language entry and shows the first page.
  EXPECT_TRUE(Pages.SelectPage(Pages.Pages(1)));
  W.mniCloseClick(nullptr);
  EXPECT_EQ(Pages.PageCount(), 1);
  EXPECT_EQ(Manager->LangCount(), 1);
  EXPECT_EQ(Pages.ActivePage(), W.tbsLangFirst);
  EXPECT_EQ(Form->Button1->Caption(), "OK-en");
  // The three are the open dialog and the two save questions answered with Cancel and No.
  EXPECT_EQ(Script.Shown().size(), 3u) << "no question without changes";
}

TEST_F(ObjInspector, SaveAsOntoTheFileOfAnotherPageClosesTheLaterPage)
{
  struct TCase
  {
    const char* Target;
    std::vector<std::string> Captions;
    int32_t Active;
    std::string TargetFile;
  };
  // Pages english, hebrew (active) and french: onto english the active page is the later one and goes; onto french
  // the french page goes and the active page takes its file.
  for (const TCase& C :
       {TCase{"english", {"english", "french"}, 0, English}, TCase{"french", {"english", "french"}, 1, French}}) {
    // An earlier round saves hebrew texts over its target, so both possible targets are written
    // anew. The hebrew file is never a target and keeps its content.
    WriteText(French, LanguageText("-fr"));
    WriteText(English, LanguageText("-en"));
    Manager->SetLangFileName(English);
    TfrmObjInspct& W = Open();
    TModalScript Script;
    Script.Run(Choose(Hebrew)).Run(Choose(French));
    W.mniOpenClick(nullptr);
    W.mniOpenClick(nullptr);
    // Opening french made it the active page, so the test goes back to index 1, hebrew, the page
    // to be saved under another name.
    ASSERT_TRUE(W.pgeObjectInspectors->SelectPage(W.pgeObjectInspectors->Pages(1)));
    ASSERT_EQ(W.ActiveLangName(), "hebrew");
    Script.Run(Choose(C.TargetFile));
    W.mniSaveAsClick(nullptr);
    EXPECT_EQ(Script.Shown().back().Caption, "Save Language File");
    std::vector<std::string> Captions;
    for (int32_t I = 0; I < W.pgeObjectInspectors->PageCount(); ++I)
      Captions.push_back(W.pgeObjectInspectors->Pages(I)->Caption());
    EXPECT_EQ(Captions, C.Captions) << C.Target;
    EXPECT_EQ(Manager->LangCount(), static_cast<int32_t>(C.Captions.size())) << C.Target;
    EXPECT_EQ(W.pgeObjectInspectors->ActivePageIndex(), C.Active) << C.Target;
    EXPECT_EQ(W.staFilePath->SimpleText(), C.TargetFile) << C.Target;
    // Whichever page survives, the target file now holds the texts of the hebrew page.
    EXPECT_NE(ReadText(C.TargetFile).find("Form1.Button1.Caption=OK-he\r\n"), std::string::npos) << C.Target;
    TObjectDeleter()(&W);
    // The manager outlives the editor and still holds two languages after either case. Deleting
    // from the end leaves entry 0, so the next round starts with one page again.
    while (Manager->LangCount() > 1)
      Manager->DeleteOpenLangFile(Manager->LangCount() - 1);
  }
}

TEST_F(ObjInspector, RightClickSelectsTheNodeOfTheControlUnderTheCursor)
{
  TfrmObjInspct& W = Open();
  struct TCase
  {
    const TControl* Control;
    const char* Selected;
  };
  // The cases build on each other: Panel2 has no translatable property and no child in the tree,
  // so the click on it must leave "Button1" selected from the case before.
  const TCase Cases[] = {{Form->Button1, "Button1"},
                         {Form->Panel2, "Button1"}, // no node: the selection stays
                         {Form->Label1, "Label1"},  // a control without window of its own
                         {Form->Memo1, "Memo1"}};
  for (const TCase& C : Cases) {
    RightClick(*Form, *C.Control);
    // The right click may leave a pop-up menu open, which would catch the next click.
    ClosePopups();
    EXPECT_EQ(SelectedText(W), C.Selected) << C.Control->Name();
  }
  // A press on another window selects nothing; on the editor it opens the editor's pop-up menu.
  W.SelectControl(Form->Label1);
  RightClick(W, *W.TreeViewComp);
  EXPECT_EQ(SelectedText(W), "Label1");
  // The cast gives null both when no pop-up is open and when it is something other than a menu, so
  // the check below covers both.
  auto* Popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(Popup, nullptr);
  QStringList Items;
  for (const QAction* A : Popup->actions())
    Items << A->text() + (A->isEnabled() ? "" : " (disabled)");
  EXPECT_EQ(Items.join("|").toStdString(), "&Stay on Top|&Auto Select (disabled)");
  ClosePopups();
}

TEST_F(ObjInspector, AFreedComponentLeavesTheTreeAndTheMap)
{
  TfrmObjInspct& W = Open();
  ASSERT_TRUE(W.SelectControl(Form->Button1));
  // The key is made from the object's address, so it is taken while the button still exists. The
  // map also holds one entry per property, such as the key followed by ".Caption".
  const std::string Key = ObjectAddressText(Form->Button1);
  int32_t Index = 0;
  ASSERT_TRUE(W.ObjectMap().Find(Key, Index));
  ASSERT_TRUE(W.ObjectMap().Find(Key + ".Caption", Index));
  // This edit is left unapplied on purpose, to show that it is dropped together with the button
  // rather than written to a freed object.
  W.ObjectInspector->EditValue(W.ObjectInspector->IndexOfName("Caption"), "pending");

  TObjectDeleter()(Form->Button1);
  Form->Button1 = nullptr;
  EXPECT_FALSE(W.ObjectMap().Find(Key, Index));
  // With start position 0, rfind can match only at the very beginning, so the result is 0 exactly
  // when an entry starts with the button's key.
  for (int32_t I = 0; I < W.ObjectMap().Count(); ++I)
    EXPECT_NE(W.ObjectMap()[I].rfind(Key + ".", 0), 0u) << W.ObjectMap()[I];
  EXPECT_FALSE(TreeHasText(W.TreeViewComp->Items(), "Button1"));
  EXPECT_EQ(SelectedText(W), "Panel1") << "the selection goes to the parent";
  EXPECT_EQ(W.ObjectInspector->Instance(), Form->Panel1);
  EXPECT_FALSE(W.ObjectInspector->IsChanged());
}

TEST_F(ObjInspector, ThePropertyFilterShowsOnlyTheChosenName)
{
  TfrmObjInspct& W = Open();
  ASSERT_TRUE(W.SelectControl(Form->Button1));
  EXPECT_EQ(W.cmbFilter->Items().CommaText(), "Caption,Hint");
  // Index 1 of "Caption,Hint" is Hint. Choosing it sets the filter text but hides no row until the
  // box is checked.
  W.cmbFilter->SelectItem(1);
  EXPECT_EQ(W.FilterText(), "Hint");
  EXPECT_EQ(RowNames(W), (std::vector<std::string>{"Caption", "Hint"})) << "not filtered while unchecked";
  W.chkFilter->SetChecked(true);
  EXPECT_EQ(RowNames(W), (std::vector<std::string>{"Hint"}));
  // Label1 offers only Caption, so the filter, still on Hint, leaves no row, while the list of
  // names already follows the new control.
  ASSERT_TRUE(W.SelectControl(Form->Label1));
  EXPECT_TRUE(RowNames(W).empty());
  EXPECT_EQ(W.cmbFilter->Items().CommaText(), "Caption");
  W.chkFilter->SetChecked(false);
  EXPECT_EQ(RowNames(W), (std::vector<std::string>{"Caption"}));
}

TEST_F(ObjInspector, NativeValuesComeBackForOnePropertyOrTheWholeForm)
{
  TfrmObjInspct& W = Open();
  ASSERT_TRUE(W.SelectControl(Form->Label1));
  // The command works on the current row, so Caption has to be selected first. Only this one
  // property goes back to its native value; the button keeps "OK-en".
  W.ObjectInspector->SetItemIndex(W.ObjectInspector->IndexOfName("Caption"));
  W.mniLoadPropertyClick(nullptr);
  EXPECT_EQ(Form->Label1->Caption(), "Name");
  EXPECT_EQ(Form->Button1->Caption(), "OK-en");
  EXPECT_TRUE(W.Changed());

  TModalScript Script;
  // The answers are used in order: the first click on Load Form meets No and changes nothing, the
  // second meets Yes and restores all values.
  Script.PressResult(mrNo).PressResult(mrYes);
  W.mniLoadFormClick(nullptr);
  EXPECT_EQ(Form->Button1->Caption(), "OK-en");
  W.mniLoadFormClick(nullptr);
  ASSERT_EQ(Script.Shown().size(), 2u);
  EXPECT_EQ(Script.Shown()[0].Text,
            "Are you secure you want to change all values of language: \"english\" to Native language?\r\n");
  EXPECT_EQ(Script.Shown()[0].Buttons, (std::vector<std::string>{"&Yes", "&No"}));
  EXPECT_EQ(Form->Button1->Caption(), "OK");
  EXPECT_EQ(Form->Button1->Hint(), "Press");
  EXPECT_EQ(Form->Memo1->Lines().Text(), "one\r\ntwo\r\n");
  EXPECT_EQ(Form->Caption(), "Main");
  // Label1 is still selected and its only row is Caption, so row 0 must show "Name".
  EXPECT_EQ(W.ObjectInspector->RowValue(0), "Name") << "the grid shows the restored value";
}

TEST_F(ObjInspector, ThePickerListsFormsAndLanguageDataModulesAndSwitchesTheWindow)
{
  // The static settings are read during creation, so each one is set just before the object that
  // should get it.
  TEditForm::FormName = "Form2";
  TObjectPtr<TEditForm> Form2 = CreateForm<TEditForm>(nullptr);
  TEditModule::ModuleName = "Module1";
  TEditModule::WithLangForm = true;
  TObjectPtr<TEditModule> Module1 = TComponent::Create<TEditModule>();
  TEditModule::ModuleName = "Module2";
  TEditModule::WithLangForm = false;
  TObjectPtr<TEditModule> Module2 = TComponent::Create<TEditModule>();
  TfrmObjInspct& W = Open();

  std::string Listed;
  std::string Preselected;
  TModalScript Script;
  // The first picker is closed without a choice. The second runs the step below, which records the
  // list and then double-clicks Form2.
  Script.CloseWindow();
  Script.Run([&](TForm& F) {
    auto& Picker = dynamic_cast<TfrmListAllForms&>(F);
    const TStringList& Items = Picker.lstForms->Items();
    Listed = Items.CommaText();
    Preselected = Items[Picker.lstForms->ItemIndex()];
    Picker.lstForms->ClickItem(Items.IndexOf("Form2"));
    Picker.lstForms->DblClick();
  });
  W.mniSelectClick(nullptr);
  EXPECT_EQ(W.LangForm(), Form->LangForm1) << "closing the picker picks nothing";
  EXPECT_EQ(Script.Shown()[0].Caption, "List of all forms");
  W.btnListAllForms->Click();
  // Module2 is missing because it was created without a language component.
  EXPECT_EQ(Listed, "Form1,Form2,Module1");
  EXPECT_EQ(Preselected, "Form1");
  EXPECT_EQ(W.LangForm(), Form2->LangForm1);
  EXPECT_EQ(W.TreeViewComp->Items().GetFirstNode()->Text(), "Form2");
  // The english file has no section for Form2, so its caption stays the native "Main" without the
  // suffix.
  EXPECT_EQ(W.Caption(), "Main - Object Inspector");
  EXPECT_EQ(W.staFilePath->SimpleText(), English);
  // These settings are static and would carry over into later tests, so the usual values are put
  // back.
  TEditModule::WithLangForm = true;
  TEditModule::ModuleName = "Module1";
  TEditForm::FormName = "Form1";
  Script.PressResult(mrNo);
  // release() gives up the pointer's ownership, so the form is freed here once and not again at
  // the end of the test.
  TObjectDeleter()(Form2.release());
  EXPECT_EQ(W.LangForm(), nullptr) << "the inspected form went";
  EXPECT_EQ(W.TreeViewComp->Items().Count(), 0);
}

TEST_F(ObjInspector, TheWindowShowsItselfOnItsMessage)
{
  TfrmObjInspct& W = Open();
  W.Hide();
  W.Perform(WM_SHOWOBJINSPECTOR, 0, 0);
  EXPECT_TRUE(W.Visible());
}

TEST_F(ObjInspector, MenusDialogsAndPopUpAsTheWindowDeclaresThem)
{
  TfrmObjInspct& W = Open();
  struct TCase
  {
    const TMenuItem* Item;
    const char* Caption;
    const char* Keys;
  };
  // Captions are compared exactly: "&" marks the access key, and the caption of Load Property ends
  // with a space.
  const TCase Cases[] = {{W.mniFile, "&File", ""},
                         {W.mniOpen, "&Open", "Ctrl+O"},
                         {W.mniSave, "&Save", "Ctrl+S"},
                         {W.mniSaveAs, "Save &As", "Ctrl+A"},
                         {W.mniClose, "&Close", "Ctrl+C"},
                         {W.mniCloseAll, "Close All", "Ctrl+X"},
                         {W.mniNative, "&Native", ""},
                         {W.mniLoadForm, "&Load Form", ""},
                         {W.mniLoadProperty, "&Load Property ", ""},
                         {W.mniForms, "F&orms", ""},
                         {W.mniSelect, "Select", ""},
                         {W.mniStayOnTop, "&Stay on Top", ""},
                         {W.mniAutoSelect, "&Auto Select", ""}};
  for (const TCase& C : Cases) {
    EXPECT_EQ(C.Item->Caption(), C.Caption);
    EXPECT_EQ(ShortCutToText(C.Item->ShortCut()), C.Keys) << C.Caption;
  }
  EXPECT_EQ(W.Menu(), W.mnuMain);
  EXPECT_EQ(W.mnuMain->Items()->Count(), 3);
  EXPECT_EQ(W.HelpFile(), "Language");
  EXPECT_EQ(W.Position(), poScreenCenter);
  // The two dialogs are of different classes, and a braced list in a range loop needs one element
  // type, hence the casts to their common base.
  for (const TOpenDialog* D : {static_cast<TOpenDialog*>(W.dlgOpen), static_cast<TOpenDialog*>(W.dlgSave)}) {
    EXPECT_EQ(D->Filter(), "Language files|*.lng");
    EXPECT_EQ(D->DefaultExt(), "*.lng");
  }
  EXPECT_FALSE(W.btnSearch->Visible());
  EXPECT_EQ(W.chkFilter->Caption(), "Filter:");

  W.mniStayOnTop->Click();
  EXPECT_TRUE(W.mniStayOnTop->Checked());
  EXPECT_EQ(W.FormStyle(), fsStayOnTop);
  W.mniStayOnTop->Click();
  EXPECT_EQ(W.FormStyle(), fsNormal);
  EXPECT_FALSE(W.mniAutoSelect->Enabled());
  W.mniAutoSelectClick(nullptr);
  EXPECT_TRUE(W.mniAutoSelect->Checked()) << "it only toggles its check mark";

  // Ctrl+S saves once something changed.
  EXPECT_FALSE(W.mnuMain->IsShortCut('S', {ssCtrl})) << "Save is disabled while nothing changed";
  Edit(W, Form->Label1, "Caption", "Label");
  EXPECT_TRUE(W.mnuMain->IsShortCut('S', {ssCtrl}));
  EXPECT_FALSE(W.Changed());
  EXPECT_NE(ReadText(English).find("Form1.Label1.Caption=Label\r\n"), std::string::npos);
}

TEST_F(ObjInspector, CloseAllKeepsOnlyTheFirstPageAfterAsking)
{
  TfrmObjInspct& W = Open();
  TModalScript Script;
  Script.Run(Choose(Hebrew)).Run(Choose(French));
  W.mniOpenClick(nullptr);
  W.mniOpenClick(nullptr);
  ASSERT_EQ(W.pgeObjectInspectors->PageCount(), 3);
  // French was opened last and is the active page, so this edit belongs to the french file. Yes
  // writes X there, and the form then shows english again.
  Edit(W, Form->Button1, "Caption", "X");
  Script.PressResult(mrCancel);
  W.mniCloseAllClick(nullptr);
  EXPECT_EQ(W.pgeObjectInspectors->PageCount(), 3);
  EXPECT_EQ(Form->Button1->Caption(), "X");
  Script.PressResult(mrYes);
  W.mniCloseAllClick(nullptr);
  EXPECT_EQ(W.pgeObjectInspectors->PageCount(), 1);
  EXPECT_EQ(Manager->LangCount(), 1);
  EXPECT_EQ(W.pgeObjectInspectors->ActivePage(), W.tbsLangFirst);
  EXPECT_EQ(Form->Button1->Caption(), "OK-en");
  EXPECT_NE(ReadText(French).find("Form1.Button1.Caption=X\r\n"), std::string::npos) << "Yes saved the french page";
  EXPECT_FALSE(W.mniCloseAll->Enabled());
}

TEST(ObjectsTree, ObjectsGoToTheIncludedOrTheExcludedTree)
{
  TEditForm::FormName = "Form1";
  TObjectPtr<TEditForm> Form = CreateForm<TEditForm>(nullptr);
  // Moves one property of the form to the excluded side, so that Label1, which has no other
  // translatable value, appears only in that tree.
  Form->LangForm1->LocalExcludeList().Add("Form1.Label1.Caption");
  TObjectPtr<TForm> Holder = CreateForm<TForm>(nullptr);
  auto* Included = TComponent::Create<TTreeView>(*Holder);
  auto* Excluded = TComponent::Create<TTreeView>(*Holder);
  TCustomObjectsTree Scan(&Included->Items(), &Excluded->Items());
  const TPropertyKindRegistry Include = Form->LangForm1->DefaultIncludePropList();
  const TPropertyKindRegistry Exclude = Form->LangForm1->DefaultExcludePropList();
  for (int Run = 0; Run < 2; ++Run) // a second run starts from empty trees
    Scan.Execute(Form.get(), &Form->LangForm1->LocalExcludeList(), LanguageExcludedTypeKinds, &Exclude, &Include,
                 &Form->LangForm1->LocalIncludeList());
  // A panel's caption and hint are skipped altogether; a property of the form's exclude list leads to the excluded
  // tree; the button's properties lead through its panel.
  EXPECT_EQ(Scan.IncludedNode(Form->Panel2), nullptr);
  EXPECT_EQ(Scan.ExcludedNode(Form->Panel2), nullptr);
  EXPECT_EQ(Scan.IncludedNode(Form->Label1), nullptr);
  ASSERT_NE(Scan.ExcludedNode(Form->Label1), nullptr);
  // The form is the root of both trees, so a node on the excluded side has a parent of its own
  // there.
  EXPECT_EQ(Scan.ExcludedNode(Form->Label1)->Parent(), Scan.ExcludedNode(Form.get()));
  ASSERT_NE(Scan.IncludedNode(Form->Button1), nullptr);
  // Panel1 has no translatable property itself and is in the tree only to lead to its button.
  EXPECT_EQ(Scan.IncludedNode(Form->Button1)->Parent(), Scan.IncludedNode(Form->Panel1));
  EXPECT_EQ(Scan.IncludedNode(Form->Button1)->Data(), Form->Button1);
  EXPECT_EQ(Included->Items().Count(), 4) << "Form1, Panel1, Button1, Memo1";
  EXPECT_EQ(Excluded->Items().Count(), 2) << "Form1, Label1";
  EXPECT_EQ(Scan.IncludedNode(Form->LangForm1), nullptr) << "an excluded class";
  EXPECT_EQ(Scan.ExcludedNode(Form->LangForm1), nullptr);
}

// A path names the root, the nearest component and any property below it. The Font node lies under
// Form1, Panel1 and Button1, yet gives Form1.Button1.Font: Font is no component and is kept,
// Button1 is the component, and Panel1 is skipped.
TEST(LangEditProcs, TreeNodePathsSkipTheNodesBetweenRootAndComponent)
{
  TObjectPtr<TForm> Holder = CreateForm<TForm>(nullptr);
  auto* Tree = TComponent::Create<TTreeView>(*Holder);
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  TObjectPtr<TComponent> Panel = TComponent::Create<TComponent>();
  TObjectPtr<TComponent> Button = TComponent::Create<TComponent>();
  TPersistent Font;
  TTreeNodes& Nodes = Tree->Items();
  TTreeNode* RootNode = Nodes.AddChildObject(nullptr, "Form1", Root.get());
  TTreeNode* PanelNode = Nodes.AddChildObject(RootNode, "Panel1", Panel.get());
  TTreeNode* ButtonNode = Nodes.AddChildObject(PanelNode, "Button1", Button.get());
  TTreeNode* FontNode = Nodes.AddChildObject(ButtonNode, "Font", &Font);
  // These nodes carry no object. Their texts are still joined from the root down, and a null node
  // gives an empty path.
  TTreeNode* Loose = Nodes.AddChildObject(nullptr, "Loose", nullptr);
  TTreeNode* Under = Nodes.AddChildObject(Loose, "Under", nullptr);
  struct TCase
  {
    const TTreeNode* Node;
    const char* Path;
  };
  for (const TCase& C : {TCase{RootNode, "Form1"}, TCase{PanelNode, "Form1.Panel1"}, TCase{ButtonNode, "Form1.Button1"},
                         TCase{FontNode, "Form1.Button1.Font"}, TCase{Under, "Loose.Under"}, TCase{nullptr, ""}})
    EXPECT_EQ(TreeNodePath(C.Node), C.Path);
}

TEST(LangEditProcs, SortedChildNodesAreFoundIgnoringCaseOrInsertedInOrder)
{
  TObjectPtr<TForm> Holder = CreateForm<TForm>(nullptr);
  auto* Tree = TComponent::Create<TTreeView>(*Holder);
  TTreeNodes& Nodes = Tree->Items();
  TTreeNode* Root = Nodes.AddChild(nullptr, "Form1");
  // Only the addresses of the elements matter; they serve as node data that tells the nodes apart.
  int Objects[4] = {};
  for (int I = 0; const char* Text : {"Memo1", "button1", "Label1", "zed"})
    FindOrAddSortedChildNode(Nodes, Root, Text, &Objects[I++]);
  // "LABEL1" finds the existing node, which keeps its own spelling and its data even though null
  // is passed here.
  TTreeNode* Found = FindOrAddSortedChildNode(Nodes, Root, "LABEL1", nullptr);
  EXPECT_EQ(Found->Text(), "Label1");
  EXPECT_EQ(Found->Data(), &Objects[2]);
  std::string Order;
  for (int32_t I = 0; I < Root->Count(); ++I)
    Order += Root->Item(I)->Text() + ",";
  // The order ignores case too. By plain character codes the capitals would come first and button1
  // would follow Memo1.
  EXPECT_EQ(Order, "button1,Label1,Memo1,zed,");
  // Without a parent the node goes to the top level, where "Another" sorts before "Form1" and
  // becomes the first node.
  TTreeNode* Top = FindOrAddSortedChildNode(Nodes, nullptr, "Another", nullptr);
  EXPECT_EQ(Top, Nodes.GetFirstNode());
}

} // namespace
