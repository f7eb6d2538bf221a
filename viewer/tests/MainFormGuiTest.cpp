// The main form's run: the command-line roads, the log of the parameters and of failures, and the one error box of a
// report that does not load, answered through the modal seam.

#include "ReportFixtures.h"
#include "SampleReport.h"
#include "dmStrings.h"
#include "fmMain.h"
#include "fmOrvanPrvDlg.h"
#include "utMessageDialogs.h"
#include "utUtils.h"

#include "classes/ClassRegistry.h"
#include "controls/FileDialogs.h"
#include "controls/ModalSeam.h"
#include "os/Registry.h"
#include "rtl/DateUtils.h"
#include "rtl/FileUtils.h"
#include "rtl/IniFiles.h"
#include "rtl/System.h"
#include "rtl/TextEncoding.h"
#include "testing/TestEnvironment.h"
#include "zip/ZipWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using reportfixture::AddDetail;
using reportfixture::TempFile;
using reportfixture::WriteReport;

std::vector<uint8_t> Bytes(const std::string& Text) { return {Text.begin(), Text.end()}; }

// The log's lines as they are written: byte-order mark, then "05/03/2024 07:08:09: " + line + CR LF each.
std::string LogBytes(const std::vector<std::string>& Lines)
{
  // The stamp is day first and matches the clock set in SetUp, 5 March 2024 at 07:08:09. A line
  // that itself holds CR LF, such as an error with its "At:" lines, gets one stamp in front and
  // none inside.
  std::string Text;
  for (const std::string& L : Lines)
    Text += "05/03/2024 07:08:09: " + L + "\r\n";
  // The whole text is encoded in one call, so the mark stands once at the start of the log and not
  // before each line.
  const std::vector<uint8_t> B = EncodeText(Text, teUtf16LE, true);
  return {B.begin(), B.end()};
}

std::string FileText(const std::string& FileName)
{
  // A missing log reads differently from an empty one, so a test can demand that no log was
  // written at all.
  if (!FileExists(FileName))
    return "(no file)";
  const std::vector<uint8_t> B = ReadFileBytes(FileName);
  return {B.begin(), B.end()};
}

std::string AssociationValue()
{
  // The key is opened for reading only, so the check does not itself create the association it
  // looks for. A missing key and a missing value both give "(none)".
  TRegistry Reg(KEY_READ);
  Reg.SetRootKey(HKEY_CLASSES_ROOT);
  return Reg.OpenKeyReadOnly("\\.tuq") && Reg.ValueExists("") ? Reg.ReadString("") : "(none)";
}

// Runs the main form in-process with a fixed clock and its own settings, log and registry folders.
// A test queues its answers in a TModalScript, calls RunForm, then checks what was shown, logged
// and registered. The answers must be queued first, because the dialogs appear while the form is
// being created.
class MainForm : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The value is copied into a string because setenv may invalidate the pointer that getenv
    // returns.
    FOldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", orvantest::MakeTempFolder("bin").c_str(), 1); // the desktop's cache tools are not found
    SetNowFunction([] { return EncodeDateTime(2024, 3, 5, 7, 8, 9, 0); });
    InstallApplicationHooks();
    InitializeViewerUnits();
    // Each test has its own fixture object and with it its own TdtmStrings, so the global is
    // pointed at the current one before any form runs.
    dtmStrings = FStrings.get();
    FreshFolders();
  }
  // The XDG variables keep this test's folders; the SetUp of the next test of this fixture
  // replaces them.
  void TearDown() override
  {
    SetCommandLineParams({});
    SetNowFunction(nullptr);
    setenv("PATH", FOldPath.c_str(), 1);
  }

  // Fresh settings, log and registry store.
  static void FreshFolders()
  {
    // Tests that loop over cases call this again for each case, so that a setting, log or
    // association of one case cannot decide the next.
    setenv("XDG_DATA_HOME", orvantest::MakeTempFolder("data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", orvantest::MakeTempFolder("config").c_str(), 1);
  }
  // Runs the program's main form with Params; the form is freed afterwards.
  static void RunForm(const std::vector<std::string>& Params)
  {
    // The parameters must be in place before the form is created, because FormCreate acts on them.
    // The returned pointer is a temporary, so the form is already destroyed when this function
    // returns, and what the tests check afterwards must outlive it.
    SetCommandLineParams(Params);
    CreateForm<TForm_Main>(nullptr);
  }
  static void SetLog(const std::string& Value)
  {
    // Call this after FreshFolders, which would otherwise leave the entry behind in the previous
    // folder. It also creates the settings file, so a test that uses it cannot take that file as a
    // sign that a data module ran.
    OpenIniFileCreating(GetAppIniFileName())->WriteString("General", "Log", Value);
  }

  TObjectPtr<TdtmStrings> FStrings = TComponent::Create<TdtmStrings>();
  std::string FOldPath;
};

TEST_F(MainForm, StartUpPreparesTheViewersUnits)
{
  // SetUp has already made this call once, so the checks below hold after a repeated
  // initialization.
  InitializeViewerUnits();
  EXPECT_EQ(ApplicationSource, 2);
  for (const char* Name :
       {"TRegIniIdentString", "TRegIniIdentInteger", "TRegIniIdentBool", "TMessageTextItem", "TMessageDialogItem"})
    EXPECT_NE(GetClass(Name), nullptr) << Name;
}

TEST_F(MainForm, TheFormIsBuiltAsStoredAndMovedOffScreenForTheRun)
{
  // RunForm would free the form, so it is created here and kept for inspection. The lambda sets
  // the parameters before the creation and still lets the pointer be const.
  const TObjectPtr<TForm_Main> Registering = [] {
    SetCommandLineParams({"RegisterOnly"});
    return CreateForm<TForm_Main>(nullptr);
  }();
  const TForm_Main& F = *Registering;
  EXPECT_EQ(F.Name(), "Form_Main");
  EXPECT_EQ(F.Caption(), "Orvan Report Viewer");
  EXPECT_EQ(F.BorderStyle(), bsDialog);
  EXPECT_EQ(F.ClientWidth(), 260);
  EXPECT_EQ(F.ClientHeight(), 111);
  EXPECT_EQ(F.Position(), poScreenCenter) << "a registration run leaves the form as built";
  EXPECT_EQ(F.Font().Name(), "MS Sans Serif");
  EXPECT_EQ(F.Font().Height(), -11);
  ASSERT_NE(F.btnLoadReport, nullptr);
  EXPECT_EQ(F.btnLoadReport->Caption(), "Load Report");
  const TControl& B = *F.btnLoadReport;
  EXPECT_EQ(std::vector<int32_t>({B.Left(), B.Top(), B.Width(), B.Height()}), std::vector<int32_t>({8, 8, 75, 25}));
  EXPECT_EQ(B.Parent(), &F);

  // Without parameters the form asks for a file while it is being created, so the answer has to be
  // waiting before CreateForm.
  TModalScript Script;
  Script.PressButton("Cancel");
  SetCommandLineParams({});
  const TObjectPtr<TForm_Main> Running = CreateForm<TForm_Main>(nullptr);
  EXPECT_FALSE(Running->Visible());
  // The right edge ends 100 pixels left of the screen's origin: a form 266 wide would stand at
  // -366 and end at -100.
  EXPECT_EQ(Running->Left(), -(Running->Width() + 100));
  EXPECT_TRUE(Application->Terminated());
}

// What a run with a command line shows and leaves behind.
struct TRoad
{
  const char* Name;
  std::vector<std::string> Params;
  bool Dialog;                // the open dialog is shown
  std::string InitialDir;     // its folder
  std::string DialogFile;     // the file chosen there; empty: cancelled
  std::string BoxEnd;         // the end of the error box's text; empty: no box
  bool Registered;            // the file association is written
  bool ModuleMade;            // a report data module ran (it creates the settings file)
  // The default lets the rows without a window end at ModuleMade.
  std::string RunWindow = {}; // the class of the window the report's run shows (closed at once); empty: none
};

TEST_F(MainForm, TheCommandLineChoosesTheRoad)
{
  const std::string Folder = orvantest::MakeTempFolder("reports");
  const std::string Report = Folder + "/road.tuq";
  samplereport::WriteSampleReport(Report, 2);
  const std::string Missing = Folder + "/absent.tuq";
  // The two endings differ in the ExecCmdLineParams line, which is there only when the file came
  // from the command line. They show which road led to the failure, not just that loading failed.
  const std::string FromDialog = " \r\nAt: TdtmRptTable.LoadFromFile() \r\nAt: TForm_Main.FormCreate() \r\n\r\n"
                                 "Exception Type: EZipArchiveError\r\n";
  const std::string FromCommandLine = " \r\nAt: TdtmRptTable.LoadFromFile() \r\nAt: TdtmRptTable.ExecCmdLineParams() "
                                      "\r\nAt: TForm_Main.FormCreate() \r\n\r\nException Type: EZipArchiveError\r\n";
  // The switch registers only when it stands alone, in any case and with or without a slash or
  // minus. Followed by "open" it is taken for a file name, and loading it fails. With two
  // parameters "open" or "PRINT" goes straight to the file, while another word brings up the
  // dialog in the first parameter's folder, even if the file itself is absent. A third parameter
  // changes nothing.
  const TRoad Roads[] = {
      {"no parameter", {}, true, "", "", "", false, true},
      {"no parameter, a file chosen", {}, true, "", Report, "", false, true, "TfrmPrintPreviewRB"},
      {"registration", {"RegisterOnly"}, false, "", "", "", true, false},
      {"registration after a slash", {"/registeronly"}, false, "", "", "", true, false},
      {"registration after a minus", {"-REGISTERONLY"}, false, "", "", "", true, false},
      {"the switch and a verb", {"RegisterOnly", "open"}, false, "", "", FromCommandLine, false, true},
      {"the switch and another word", {"RegisterOnly", "x"}, true, "", "", "", false, true},
      {"a file and another word", {Missing, "show"}, true, Folder, "", "", false, true},
      {"a file and another word, a file chosen", {Missing, "show"}, true, Folder, Missing, FromDialog, false, true},
      {"a report", {Report}, false, "", "", "", false, true, "TfrmPrintPreviewRB"},
      {"a report to print", {Report, "PRINT", "ignored"}, false, "", "", "", false, true, "TppPrintDialog"},
  };
  for (const TRoad& R : Roads) {
    FreshFolders();
    // Steps are used up in the order they are queued, so they follow the run: the dialog, then the
    // report's window, then the error box. A Run step that does not close its form leaves it open
    // for the next step, which is how one dialog gets both a file name and a button.
    TModalScript Script;
    // This start value separates a dialog with an empty folder from a dialog that never came up.
    std::string InitialDir = "(not shown)";
    if (R.Dialog) {
      Script.Run([&](TForm& Dialog) {
        InitialDir = dynamic_cast<TOpenDialogForm&>(Dialog).Dialog()->InitialDir();
        dynamic_cast<TOpenDialogForm&>(Dialog).SetFileName(R.DialogFile);
      });
      Script.PressButton(R.DialogFile.empty() ? "Cancel" : "&Open");
    }
    std::string RunWindow;
    if (!R.RunWindow.empty())
      Script.Run([&](TForm& Window) {
        RunWindow = Window.ClassName();
        Window.Close();
      });
    if (!R.BoxEnd.empty())
      Script.PressButton("OK");

    RunForm(R.Params);

    // No step left over means that everything expected appeared; the count below means that
    // nothing else did. With a file chosen that does not load, the count is 1 + 0 + 1 = 2.
    EXPECT_EQ(Script.Remaining(), 0u) << R.Name;
    EXPECT_EQ(Script.Shown().size(),
              (R.Dialog ? 1u : 0u) + (R.RunWindow.empty() ? 0u : 1u) + (R.BoxEnd.empty() ? 0u : 1u))
        << R.Name;
    EXPECT_EQ(RunWindow, R.RunWindow) << R.Name;
    if (R.Dialog) {
      EXPECT_EQ(InitialDir, R.InitialDir) << R.Name;
    }
    if (!R.BoxEnd.empty()) {
      const std::string& Text = Script.Shown().back().Text;
      // Only the end is compared, as the beginning holds the message with the file's path. For a
      // text of 300 characters and an ending of 160 the comparison starts at 140. The minimum
      // keeps the subtraction from wrapping when the text is shorter than the ending, so that such
      // a text fails the comparison instead of throwing.
      EXPECT_EQ(Text.substr(Text.size() - std::min(Text.size(), R.BoxEnd.size())), R.BoxEnd) << R.Name;
    }
    EXPECT_EQ(AssociationValue(), R.Registered ? "Orvan.Report.1" : "(none)") << R.Name;
    EXPECT_EQ(FileExists(GetAppIniFileName()), R.ModuleMade) << R.Name;
    EXPECT_TRUE(Application->Terminated()) << R.Name;
  }
}

TEST_F(MainForm, AReportThatDoesNotLoadEndsInTheLogAndOneErrorBox)
{
  const std::string Missing = TempFile("missing.tuq");
  const std::string NoZip = TempFile("plain.tuq");
  WriteFileBytes(NoZip, Bytes("plain text"));
  // This file is a proper archive with the expected entry and readable XML; only the word "two" in
  // an integer field stops it, so the failure comes from a deeper layer than in the other two
  // cases.
  const std::string BadValue = TempFile("bad.tuq");
  WriteFileBytes(BadValue, ZipBytesAsEntry(Bytes("<Tables><Table TableName=\"Detail\"><Record>"
                                                 "<Field FieldName=\"ChanelCountPerRec\" FieldValue=\"two\"/>"
                                                 "</Record></Table></Tables>"),
                                           TuqXmlEntryName));
  // The lines run from the innermost method outwards and are common to all three cases. The bad
  // value adds its own inner lines in front of them.
  const std::string Layers = " \r\nAt: TdtmRptTable.LoadMemTablesFromTuqFile() \r\nAt: TdtmRptTable.LoadFromFile() "
                             "\r\nAt: TdtmRptTable.ExecCmdLineParams() \r\nAt: TForm_Main.FormCreate()";
  struct TCase
  {
    std::string FileName;
    std::string ClassName;
    std::string Message;
  };
  const TCase Cases[] = {
      {Missing, "EZipArchiveError", "Cannot open archive \"" + Missing + "\": No such file" + Layers},
      {NoZip, "EZipArchiveError", "Cannot open archive \"" + NoZip + "\": Not a zip archive" + Layers},
      {BadValue, "EConvertError",
       "'two' is not a valid integer value for field 'ChanelCountPerRec' \r\nField: ChanelCountPerRec \r\n"
       "At: LoadDataSetsFromXmlDocument(...) \r\nAt: LoadMemTablesFromNewTuqFile()" +
           Layers},
  };
  for (const TCase& C : Cases) {
    FreshFolders();
    SetLog("1");
    TModalScript Script;
    Script.PressButton("OK");
    RunForm({C.FileName});
    // This has to stop the test on failure, since the next lines index the first box.
    ASSERT_EQ(Script.Shown().size(), 1u) << C.FileName;
    EXPECT_EQ(Script.Shown()[0].Caption, "Error");
    EXPECT_EQ(Script.Shown()[0].Text, C.Message + " \r\n\r\nException Type: " + C.ClassName + "\r\n");
    // The log holds the parameter first and then the failure. The class name leads the message
    // here, while the box puts it in the last line.
    EXPECT_EQ(FileText(GetAppLogFileName()), LogBytes({C.FileName, C.ClassName + ": " + C.Message}));
  }
}

TEST_F(MainForm, ARegistrationInAHomeFolderThatCannotBeWrittenEndsInOneErrorBox)
{
  // A plain file in the place of a folder makes each path below it fail with "Not a directory",
  // even for a user whom permission bits would not stop.
  const std::string Plain = TempFile("plain");
  WriteFileBytes(Plain, Bytes("a file where the home folder belongs"));
  setenv("XDG_DATA_HOME", (Plain + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (Plain + "/config").c_str(), 1);
  TModalScript Script;
  Script.PressButton("OK");
  RunForm({"RegisterOnly"});
  ASSERT_EQ(Script.Shown().size(), 1u);
  EXPECT_EQ(Script.Shown()[0].Text, "Failed to register file association.\r\nCannot write registry store \"" + Plain +
                                        "/config/Castrelo/registry/HKEY_CLASSES_ROOT.xml\": Not a directory \r\n"
                                        "At: TForm_Main.FormCreate() \r\n\r\nException Type: OrvanReportException\r\n");
  EXPECT_TRUE(Application->Terminated());
}

// A report that could not be opened ended the program with exit code 0 after its error box: a launcher or a script
// could not tell.
TEST_F(MainForm, ARunEndsWithExitCode1AfterItsErrorBoxAndWith0Otherwise)
{
  const std::string Report = TempFile("shown.tuq");
  samplereport::WriteSampleReport(Report, 2);
  const std::string Plain = TempFile("plain-home");
  WriteFileBytes(Plain, Bytes("a file where the home folder belongs"));
  struct TCase
  {
    const char* Name;
    std::vector<std::string> Params;
    bool WritableHome;
    bool Box; // the run ends in the error box
  };
  // Failing and successful runs alternate at first, so an exit code left over from the run before
  // would show in the second and fourth case.
  const TCase Cases[] = {
      {"a file that cannot be opened", {TempFile("nosuch.tuq")}, true, true},
      {"a report shown and closed", {Report}, true, false},
      {"a registration in a home that cannot be written", {"RegisterOnly"}, false, true},
      {"a registration", {"RegisterOnly"}, true, false},
      {"the open dialog cancelled", {}, true, false},
  };
  for (const TCase& C : Cases) {
    FreshFolders();
    // FreshFolders has just set writable folders, so these lines must come after it.
    if (!C.WritableHome) {
      setenv("XDG_DATA_HOME", (Plain + "/data").c_str(), 1);
      setenv("XDG_CONFIG_HOME", (Plain + "/config").c_str(), 1);
    }
    TModalScript Script;
    // The empty list is tested before the first parameter is read. A registration that succeeds
    // queues nothing, as it shows nothing.
    if (C.Box)
      Script.PressButton("OK");
    else if (C.Params.empty())
      Script.PressButton("Cancel");
    else if (C.Params[0] == Report)
      Script.Run([](TForm& Preview) { Preview.Close(); });
    RunForm(C.Params);
    EXPECT_EQ(Script.Remaining(), 0u) << C.Name;
    // The form is already gone here, so the exit code has to outlive it. A cancelled dialog counts
    // as success.
    EXPECT_EQ(MainFormExitCode(), C.Box ? 1 : 0) << C.Name;
  }
}

TEST_F(MainForm, ParametersAreLoggedFirstOnlyWhileTheSettingSaysSo)
{
  struct TCase
  {
    const char* Log; // nullptr: no entry
    bool Logged;
  };
  // The entry counts as a number that is not zero: "1" and "-2" switch the log on, while "true" is
  // no number and leaves it off like a missing entry.
  const TCase Cases[] = {{"1", true}, {"-2", true}, {nullptr, false}, {"0", false}, {"true", false}};
  for (const TCase& C : Cases) {
    FreshFolders();
    if (C.Log != nullptr)
      SetLog(C.Log);
    TModalScript Script;
    Script.PressButton("Cancel");
    // The word "show" leads to the dialog, which is cancelled, so no failure line follows the
    // parameters. The third one is logged although it has no effect on the road.
    RunForm({"/reports/a b.tuq", "show", "third"});
    EXPECT_EQ(Script.Remaining(), 0u);
    EXPECT_EQ(FileText(GetAppLogFileName()),
              C.Logged ? LogBytes({"/reports/a b.tuq", "show", "third"}) : std::string("(no file)"))
        << (C.Log != nullptr ? C.Log : "(no entry)");
  }
}

TEST_F(MainForm, TheLogSettingIsReadForEveryLine)
{
  const std::string Missing = TempFile("later.tuq");
  TModalScript Script;
  // The log is off when the parameters are handled and is switched on while the dialog is open.
  // The failure after it is therefore the only line; a setting read once at the start would leave
  // no log.
  Script.Run([&Missing](TForm& Dialog) {
    SetLog("1");
    dynamic_cast<TOpenDialogForm&>(Dialog).SetFileName(Missing);
  });
  Script.PressButton("&Open").PressButton("OK");
  RunForm({"first.tuq", "show"});
  EXPECT_EQ(FileText(GetAppLogFileName()),
            LogBytes({"EZipArchiveError: Cannot open archive \"" + Missing +
                      "\": No such file \r\nAt: TdtmRptTable.LoadMemTablesFromTuqFile() \r\n"
                      "At: TdtmRptTable.LoadFromFile() \r\nAt: TForm_Main.FormCreate()"}));
}

TEST_F(MainForm, ALogThatCannotBeWrittenDoesNotStopTheRun)
{
  SetLog("1");
  // The file takes the name of the log's folder, so the log cannot be created there.
  WriteFileBytes(GetDataFolder() + "Logs", Bytes("a file where the folder belongs"));
  TModalScript Script;
  Script.PressButton("Cancel");
  EXPECT_NO_THROW(RunForm({"x.tuq", "show"}));
  // The parameters are logged before the dialog appears, so a used-up Cancel proves that the run
  // went on after the failed write.
  EXPECT_EQ(Script.Remaining(), 0u) << "the open dialog was shown";
}

TEST_F(MainForm, TheLoadButtonOpensAReportThroughTheDialog)
{
  const std::string Missing = TempFile("button.tuq");
  TModalScript Script;
  // The first answer is for the direct call of the handler, the other two are for the click after
  // it.
  Script.PressButton("Cancel");
  Script.Run([&Missing](TForm& Dialog) { dynamic_cast<TOpenDialogForm&>(Dialog).SetFileName(Missing); });
  Script.PressButton("&Open");
  // A registration run shows no dialog, so creating the form uses up none of the queued answers.
  SetCommandLineParams({"RegisterOnly"});
  const TObjectPtr<TForm_Main> F = CreateForm<TForm_Main>(nullptr);
  EXPECT_NO_THROW(F->btnLoadReportClick(F.get())) << "cancelled";
  try {
    // Outside FormCreate the exception reaches the caller: no error box needs an answer, and the
    // message has no FormCreate line.
    F->btnLoadReport->Click();
    ADD_FAILURE() << "a missing file loads";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Cannot open archive \"" + Missing +
                               "\": No such file \r\nAt: TdtmRptTable.LoadMemTablesFromTuqFile() \r\n"
                               "At: TdtmRptTable.LoadFromFile()");
  }
  // The one component left is the button, so the data modules are freed both after a cancelled
  // dialog and after a load that throws.
  EXPECT_EQ(F->ComponentCount(), 1) << "the report data modules are gone";
}

} // namespace
