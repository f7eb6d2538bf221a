// The built program, started the way a user or the desktop starts it, each run in a fresh home folder: the
// registration run, the log of its parameters and a report waiting in its preview. Runs that show a window are
// stopped after a while; what happens in them is tested with the main form in the test process.

#include "FileStamps.h"
#include "ReportFixtures.h"
#include "SampleReport.h"
#include "utDesktopAssociation.h"
#include "utUtils.h"

#include "os/OsProcess.h"
#include "os/Registry.h"
#include "rtl/FileUtils.h"
#include "rtl/System.h"
#include "rtl/TextEncoding.h"
#include "testing/TestEnvironment.h"
#include "testing/ToolRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string Program = std::filesystem::canonical(ORVAN_VIEWER_PROGRAM).string();

using orvantest::Quoted;

// Sets an environment variable for the lifetime of the object (unsets it for nullptr).
class TEnvironmentValue
{
public:
  TEnvironmentValue(const char* Name, const char* Value) : FName(Name)
  {
    if (const char* Old = std::getenv(Name))
      FOld = Old;
    if (Value != nullptr)
      setenv(Name, Value, 1);
    else
      unsetenv(Name);
  }
  ~TEnvironmentValue()
  {
    if (FOld)
      setenv(FName.c_str(), FOld->c_str(), 1);
    else
      unsetenv(FName.c_str());
  }
  TEnvironmentValue(const TEnvironmentValue&) = delete;
  TEnvironmentValue& operator=(const TEnvironmentValue&) = delete;

private:
  std::string FName;
  std::optional<std::string> FOld;
};

// The program's exit code for Params, run with Home as its home folder and no XDG folders of its own; a run that does
// not end in time is killed and fails the test.
int32_t RunProgram(const std::string& Home, const std::vector<std::string>& Params)
{
  const TEnvironmentValue HomeValue("HOME", Home.c_str());
  const TEnvironmentValue Config("XDG_CONFIG_HOME", nullptr);
  const TEnvironmentValue Data("XDG_DATA_HOME", nullptr);
  const TEnvironmentValue Path("PATH", orvantest::MakeTempFolder("bin").c_str()); // no desktop cache tools
  std::vector<std::string> Argv{Program};
  Argv.insert(Argv.end(), Params.begin(), Params.end());
  int64_t Pid = 0;
  if (const int32_t Error = OsStartProcess(Argv, Pid); Error != 0) {
    ADD_FAILURE() << "cannot start " << Program << ": " << Error;
    return -1;
  }
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  int32_t Code = OsProcessExitCode(Pid);
  while (Code == OsStillActive && std::chrono::steady_clock::now() < Deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Code = OsProcessExitCode(Pid);
  }
  if (Code == OsStillActive) {
    ::kill(static_cast<pid_t>(Pid), SIGKILL);
    Code = OsWaitForProcess(Pid);
    ADD_FAILURE() << "the program did not end by itself";
  }
  OsCloseProcess(Pid);
  return Code;
}

// Starts the program with Params and Home as its home folder, waits until Started() holds (two minutes at most), lets
// it run for Seconds more and then stops it; false (and a test failure) when it ended by itself before.
bool RunsUntilStopped(const std::string& Home, const std::vector<std::string>& Params,
                      const std::function<bool()>& Started, int32_t Seconds)
{
  const TEnvironmentValue HomeValue("HOME", Home.c_str());
  const TEnvironmentValue Config("XDG_CONFIG_HOME", nullptr);
  const TEnvironmentValue Data("XDG_DATA_HOME", nullptr);
  const TEnvironmentValue Path("PATH", orvantest::MakeTempFolder("bin").c_str());
  std::vector<std::string> Argv{Program};
  Argv.insert(Argv.end(), Params.begin(), Params.end());
  int64_t Pid = 0;
  if (const int32_t Error = OsStartProcess(Argv, Pid); Error != 0) {
    ADD_FAILURE() << "cannot start " << Program << ": " << Error;
    return false;
  }
  auto Deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  int32_t Code = OsProcessExitCode(Pid);
  bool Watching = false;
  while (Code == OsStillActive && std::chrono::steady_clock::now() < Deadline) {
    if (!Watching && Started()) {
      Watching = true;
      Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Code = OsProcessExitCode(Pid);
  }
  const bool Running = Code == OsStillActive;
  if (Running) {
    ::kill(static_cast<pid_t>(Pid), SIGKILL);
    OsWaitForProcess(Pid);
  } else {
    ADD_FAILURE() << "the program ended by itself with " << Code;
  }
  OsCloseProcess(Pid);
  return Running;
}

std::string DataFolder(const std::string& Home) { return Home + "/.local/share"; }
std::string ProgramFolder(const std::string& Home) { return DataFolder(Home) + "/Castrelo/OrvanReportViewer"; }

// The default values of the association's keys in the registry store below Home.
std::map<std::string, std::string> AssociationValues(const std::string& Home)
{
  const TEnvironmentValue Config("XDG_CONFIG_HOME", (Home + "/.config").c_str());
  std::map<std::string, std::string> Values;
  TRegistry Reg(KEY_READ);
  Reg.SetRootKey(HKEY_CLASSES_ROOT);
  for (const char* Key : {".tuq", "Orvan.Report.1\\DefaultIcon", "Orvan.Report.1\\shell\\open\\command",
                          "Orvan.Report.1\\shell\\print\\command"}) {
    if (Reg.OpenKeyReadOnly(std::string("\\") + Key) && Reg.ValueExists(""))
      Values[Key] = Reg.ReadString("");
    Reg.CloseKey();
  }
  return Values;
}

// Text with the time stamp at the start of each line ("05/03/2024 07:08:09: ") replaced by "#: ".
std::string MaskTimeStamps(const std::string& Text)
{
  static const std::string Shape = "00/00/0000 00:00:00: "; // 0: a digit
  std::string Result;
  size_t Start = 0;
  while (Start < Text.size()) {
    const size_t End = std::min(Text.find("\r\n", Start), Text.size());
    std::string Line = Text.substr(Start, End - Start);
    bool Stamped = Line.size() >= Shape.size();
    for (size_t I = 0; Stamped && I < Shape.size(); ++I)
      Stamped = Shape[I] == '0' ? std::isdigit(static_cast<unsigned char>(Line[I])) != 0 : Line[I] == Shape[I];
    Result += (Stamped ? "#: " + Line.substr(Shape.size()) : Line) + Text.substr(End, 2);
    Start = End + 2;
  }
  return Result;
}

TEST(ViewerProgram, RegistrationWritesTheAssociationOnceInEverySpelling)
{
  const std::map<std::string, std::string> Expected = {
      {".tuq", "Orvan.Report.1"},
      {"Orvan.Report.1\\DefaultIcon", Program + ",0"},
      {"Orvan.Report.1\\shell\\open\\command", "\"" + Program + "\" \"%1\" \"open\""},
      {"Orvan.Report.1\\shell\\print\\command", "\"" + Program + "\" \"%1\" \"print\""},
  };
  for (const char* Switch : {"RegisterOnly", "-registeronly", "/REGISTERONLY"}) {
    const std::string Home = orvantest::MakeTempFolder("home");
    ASSERT_EQ(RunProgram(Home, {Switch}), 0) << Switch;
    EXPECT_EQ(AssociationValues(Home), Expected) << Switch;
    const std::vector<std::string> Files = {Home + "/.config/Castrelo/registry/HKEY_CLASSES_ROOT.xml",
                                            MimePackageFileName(DataFolder(Home)),
                                            DesktopEntryFileName(DataFolder(Home)), Home + "/.config/mimeapps.list"};
    std::vector<TFileStamp> Stamps;
    for (const std::string& F : Files) {
      EXPECT_TRUE(FileExists(F)) << F;
      Stamps.push_back(StampOf(F));
    }
    EXPECT_FALSE(FileExists(ProgramFolder(Home) + "/OrvanReportViewer.ini")) << "no report data module ran";

    ASSERT_EQ(RunProgram(Home, {Switch}), 0) << Switch;
    for (size_t I = 0; I < Files.size(); ++I)
      EXPECT_TRUE(StampOf(Files[I]) == Stamps[I]) << Switch << ": " << Files[I] << " was rewritten";
  }
}

std::string LogText(const std::string& Home)
{
  const std::string FileName = ProgramFolder(Home) + "/Logs/OrvanReportViewer.log";
  const std::vector<uint8_t> Log = FileExists(FileName) ? ReadFileBytes(FileName) : std::vector<uint8_t>();
  if (Log.size() < 2 || Log[0] != 0xFF || Log[1] != 0xFE)
    return "(no log with a byte-order mark)";
  return MaskTimeStamps(DecodeTextAs(Log, teUtf16LE));
}

TEST(ViewerProgram, AStartLogsEachParameterWhenLoggingIsOn)
{
  const std::string Home = orvantest::MakeTempFolder("home");
  OpenIniFileCreating(ProgramFolder(Home) + "/OrvanReportViewer.ini")->WriteString("General", "Log", "1");
  ASSERT_EQ(RunProgram(Home, {"RegisterOnly"}), 0);
  // No cache tool is found.
  EXPECT_EQ(LogText(Home), "#: RegisterOnly\r\n"
                           "#: Desktop association: update-mime-database is not installed; the cache in " +
                               DataFolder(Home) +
                               "/mime was not refreshed\r\n"
                               "#: Desktop association: update-desktop-database is not installed; the cache in " +
                               DataFolder(Home) + "/applications was not refreshed\r\n");
}

// A protected PDF save killed mid-way left its pages unprotected in the user's temporary folder until a later save.
// The start removes such leftovers, and nothing a running save holds, no link and nothing else.
TEST(ViewerProgram, TheStartRemovesWhatKilledPdfSavesLeft)
{
  const std::string Own = GetUserTempFolder();
  const std::string Outside = orvantest::MakeTempFolder("outside") + "/kept.pdf";
  const std::vector<uint8_t> Bytes = {'%', 'P', 'D', 'F', '-'};
  WriteFileBytes(Outside, Bytes);
  WriteFileBytes(Own + ".report.pdf.killed0002.tmp", Bytes);
  WriteFileBytes(Own + ".report.pdf.running002.tmp", Bytes);
  const int Held = ::open((Own + ".report.pdf.running002.tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(Held, LOCK_EX), 0);
  ASSERT_EQ(::symlink(Outside.c_str(), (Own + ".report.pdf.linked0002.tmp").c_str()), 0);
  ASSERT_EQ(RunProgram(orvantest::MakeTempFolder("home"), {"RegisterOnly"}), 0);
  ::close(Held);
  EXPECT_FALSE(std::filesystem::exists(Own + ".report.pdf.killed0002.tmp"));
  EXPECT_TRUE(std::filesystem::exists(Own + ".report.pdf.running002.tmp"));
  EXPECT_TRUE(std::filesystem::is_symlink(Own + ".report.pdf.linked0002.tmp"));
  EXPECT_EQ(ReadFileBytes(Outside), Bytes);
  for (const char* Name : {".report.pdf.running002.tmp", ".report.pdf.linked0002.tmp"})
    std::filesystem::remove(Own + Name);
}

// The user's temporary folder, where a run would make it.
std::string SharedTempFolder() { return GetTempFolderPath() + "orvan-user-" + std::to_string(geteuid()); }

// Another user takes the name of the user's temporary folder (where that cannot be done, a file stands in for it).
void TakeForAnotherUser(const std::string& Shared)
{
  std::filesystem::create_directory(Shared);
  if (::chown(Shared.c_str(), 4242, 4242) != 0) {
    std::filesystem::remove(Shared);
    std::ofstream(Shared) << "x";
  }
}

// The private folders of runs beside the user's temporary folder.
std::vector<std::string> RunFolders()
{
  std::vector<std::string> Found;
  for (const auto& Entry : std::filesystem::directory_iterator(GetTempFolderPath()))
    if (Entry.path().string().starts_with(SharedTempFolder() + "-"))
      Found.push_back(Entry.path().string());
  return Found;
}

// The start made the user's temporary folder, and beside another user's one a new private folder and a log line, on
// every run.
TEST(ViewerProgram, TheStartCreatesNoTemporaryFolder)
{
  const std::string Shared = SharedTempFolder();
  for (const bool Taken : {false, true}) {
    SCOPED_TRACE(Taken ? "another user's" : "missing");
    std::filesystem::remove_all(Shared);
    if (Taken)
      TakeForAnotherUser(Shared);
    const std::string Home = orvantest::MakeTempFolder("home");
    OpenIniFileCreating(ProgramFolder(Home) + "/OrvanReportViewer.ini")->WriteString("General", "Log", "1");
    ASSERT_EQ(RunProgram(Home, {"RegisterOnly"}), 0);
    EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(Shared)), Taken);
    EXPECT_EQ(RunFolders(), std::vector<std::string>{});
    EXPECT_EQ(LogText(Home).find("temporary folder"), std::string::npos) << LogText(Home);
  }
  std::filesystem::remove_all(Shared);
}

// A protected PDF save killed in a run that kept to a private folder beside another user's left its document
// unprotected there for ever: the start looked only into a new folder of its own.
TEST(ViewerProgram, TheStartRemovesWhatAKilledSaveLeftInARunsPrivateFolder)
{
  if (const char* Out = std::getenv("ORVAN_HELD_SAVE")) {
    // The run that saves: it writes where its document stands and waits, holding it, until it is killed.
    setenv("TMPDIR", std::getenv("ORVAN_HELD_TMPDIR"), 1);
    TReplacementFile Save(GetUserTempFolder() + "report.pdf");
    Save.Write(std::vector<uint8_t>{'%', 'P', 'D', 'F', '-'});
    std::ofstream(std::string(Out) + ".part") << GetUserTempFolder() << "\n" << Save.TempName() << "\n";
    std::filesystem::rename(std::string(Out) + ".part", Out);
    std::this_thread::sleep_for(std::chrono::minutes(5));
    return;
  }
  namespace fs = std::filesystem;
  const std::string Shared = SharedTempFolder();
  fs::remove_all(Shared);
  TakeForAnotherUser(Shared);
  const std::string Earlier = Shared + "-abc123"; // a run killed earlier
  fs::create_directory(Earlier);
  WriteFileBytes(Earlier + "/.report.pdf.killed0003.tmp", std::vector<uint8_t>{'%', 'P', 'D', 'F', '-'});
  const std::string Out = orvantest::MakeTempFolder("held") + "/out.txt";
  int64_t Pid = 0;
  {
    const TEnvironmentValue Child("ORVAN_HELD_SAVE", Out.c_str());
    const TEnvironmentValue ChildTemp("ORVAN_HELD_TMPDIR", GetTempFolderPath().c_str());
    ASSERT_EQ(OsStartProcess({ExeFileName(),
                              "--gtest_filter=ViewerProgram.TheStartRemovesWhatAKilledSaveLeftInARunsPrivateFolder"},
                             Pid),
              0);
  }
  struct TKillAtEnd
  {
    int64_t Pid;
    void Kill()
    {
      if (Pid == 0)
        return;
      ::kill(static_cast<pid_t>(Pid), SIGKILL);
      OsWaitForProcess(Pid);
      OsCloseProcess(Pid);
      Pid = 0;
    }
    ~TKillAtEnd() { Kill(); }
  } Saving{Pid};
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!FileExists(Out) && OsProcessExitCode(Pid) == OsStillActive && std::chrono::steady_clock::now() < Deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::ifstream In(Out);
  std::string Folder, Document;
  std::getline(In, Folder);
  std::getline(In, Document);
  ASSERT_EQ(Folder.rfind(Shared + "-", 0), 0u) << Folder;
  ASSERT_TRUE(FileExists(Document));

  ASSERT_EQ(RunProgram(orvantest::MakeTempFolder("home"), {"RegisterOnly"}), 0);
  EXPECT_FALSE(fs::exists(Earlier)) << "the earlier run's document and folder go";
  EXPECT_TRUE(FileExists(Document)) << "a running save keeps its document";
  EXPECT_EQ(RunFolders(), std::vector<std::string>{Folder.substr(0, Folder.size() - 1)});
  Saving.Kill();
  ASSERT_TRUE(FileExists(Document));
  ASSERT_EQ(RunProgram(orvantest::MakeTempFolder("home"), {"RegisterOnly"}), 0);
  EXPECT_FALSE(FileExists(Document));
  EXPECT_EQ(RunFolders(), std::vector<std::string>{});
  fs::remove_all(Shared);
}

// The program run through env(1) with Environment ("NAME=value" words, "-u NAME" to unset) and Params: its exit
// code and everything it wrote; with an ErrorFile, what it wrote to standard error goes there, and the output holds
// its standard output alone.
orvantest::TToolRun RunProgramWith(const std::string& Environment, const std::vector<std::string>& Params,
                                   const std::string& ErrorFile = "")
{
  std::string Command = "timeout -s KILL 120 env " + Environment + " " + Quoted(Program);
  for (const std::string& P : Params)
    Command += " " + Quoted(P);
  if (!ErrorFile.empty())
    Command = "{ " + Command + " 2>" + Quoted(ErrorFile) + "; }";
  return orvantest::RunTool(Command);
}

std::string FileText(const std::string& FileName)
{
  std::ifstream In(FileName, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

const std::string NoDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE";

std::string TempFolder() { return std::getenv("TMPDIR"); }

// Qt's abort ("could not connect to display", exit code 134 and a core dump) ended a start without a display.
TEST(ViewerProgram, WithoutADisplayItSaysSoInOneLineAndNamesTheCommandThatWritesThePages)
{
  ASSERT_FALSE(std::filesystem::exists("/tmp/.X11-unix/X4242")) << "an X server serves the display :4242";
  const std::string Report = orvantest::MakeTempFolder("report") + "/sample.tuq";
  samplereport::WriteSampleReport(Report, 2);
  const std::string Pages = std::filesystem::canonical(ORVAN_REPORT_PAGES_PROGRAM).string();
  const std::string Start = "OrvanReportViewer needs a display and cannot open one (";
  const std::string Run = "). To write the pages of a report as PNG images and a PDF instead, run: ";
  const std::string ForReport = Pages + " " + Report + " " + TempFolder() + "/sample-pages";
  const std::string ForNone = Pages + " REPORT.tuq " + TempFolder() + "/report-pages";
  struct TCase
  {
    const char* Name;
    std::string Environment;
    std::vector<std::string> Params;
    std::string Line;
  };
  const TCase Cases[] = {
      {"nothing set", NoDisplay, {Report}, Start + "DISPLAY is not set" + Run + ForReport},
      {"an X display nobody serves",
       NoDisplay + " DISPLAY=:4242",
       {Report, "print"},
       Start + "the X display \":4242\" does not answer" + Run + ForReport},
      {"a Wayland display nobody serves",
       NoDisplay + " WAYLAND_DISPLAY=orvan-none",
       {Report},
       Start + "the Wayland display \"orvan-none\" does not answer; DISPLAY is not set" + Run + ForReport},
      {"X asked for",
       NoDisplay + " QT_QPA_PLATFORM=xcb",
       {},
       Start + "DISPLAY is not set" + Run + "QT_QPA_PLATFORM=offscreen " + ForNone},
      {"the switch and a verb", NoDisplay, {"RegisterOnly", "open"}, Start + "DISPLAY is not set" + Run + ForNone},
      {"a platform Qt cannot start",
       NoDisplay + " QT_QPA_PLATFORM=orvan-none",
       {Report},
       Start + "Could not find the Qt platform plugin \"orvan-none\" in \"\"" + Run + "QT_QPA_PLATFORM=offscreen " +
           ForReport},
  };
  for (const TCase& C : Cases) {
    const orvantest::TToolRun R = RunProgramWith(C.Environment, C.Params);
    EXPECT_EQ(R.ExitCode, 1) << C.Name;
    EXPECT_EQ(R.Output, C.Line + "\n") << C.Name;
  }
}

// RegisterOnly needed a display: without one it answered with the hint about writing pages and ended with exit code 1,
// so the file type could not be registered from an install script or over SSH.
TEST(ViewerProgram, RegistrationNeedsNoDisplayAndSaysWhatItRegistered)
{
  const std::string Registered =
      "Registered " + Program + " for .tuq files (application/x-orvan-report, castrelo-orvanreportviewer.desktop)\n";
  struct TCase
  {
    const char* Name;
    std::string Environment;
  };
  const TCase Cases[] = {{"nothing set", NoDisplay},
                         {"an X display nobody serves", NoDisplay + " DISPLAY=:4242"},
                         {"a Wayland display nobody serves", NoDisplay + " WAYLAND_DISPLAY=orvan-none"},
                         {"X asked for", NoDisplay + " QT_QPA_PLATFORM=xcb"},
                         {"a display", "QT_QPA_PLATFORM=offscreen"}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Home = orvantest::MakeTempFolder("home");
    const std::string Errors = Home + "/stderr";
    const std::string Environment = "-u XDG_CURRENT_DESKTOP -u XDG_DATA_DIRS -u XDG_CONFIG_DIRS " + C.Environment +
                                    " HOME=" + Quoted(Home) + " XDG_DATA_HOME=" + Quoted(DataFolder(Home)) +
                                    " XDG_CONFIG_HOME=" + Quoted(Home + "/.config");
    const orvantest::TToolRun R = RunProgramWith(Environment, {"RegisterOnly"}, Errors);
    EXPECT_EQ(R.ExitCode, 0);
    EXPECT_EQ(R.Output, Registered);
    EXPECT_EQ(FileText(Errors), "");
    EXPECT_EQ(AssociationValues(Home)[".tuq"], "Orvan.Report.1");
    if (OsFindExecutable("gio").empty()) {
      ADD_FAILURE() << "gio is not installed: run scripts/setup.sh";
      continue;
    }
    const orvantest::TToolRun Gio = orvantest::RunTool("env " + Environment + " gio mime application/x-orvan-report");
    const std::string First = Gio.Output.substr(0, Gio.Output.find('\n'));
    EXPECT_TRUE(First.starts_with("Default application for ")) << Gio.Output;
    EXPECT_TRUE(First.ends_with(": castrelo-orvanreportviewer.desktop")) << Gio.Output;
  }

  // A failure goes to standard error, and the run ends with exit code 1.
  const std::string Home = orvantest::MakeTempFolder("home");
  const std::string Plain = Home + "/plain";
  std::ofstream(Plain) << "a file where the folders belong";
  const orvantest::TToolRun Failed =
      RunProgramWith(NoDisplay + " HOME=" + Quoted(Home) + " XDG_DATA_HOME=" + Quoted(Plain + "/data") +
                         " XDG_CONFIG_HOME=" + Quoted(Plain + "/config"),
                     {"RegisterOnly"}, Home + "/stderr");
  EXPECT_EQ(Failed.ExitCode, 1);
  EXPECT_EQ(Failed.Output, "");
  EXPECT_EQ(FileText(Home + "/stderr"), "Failed to register file association.\nCannot write registry store \"" + Plain +
                                            "/config/Castrelo/registry/HKEY_CLASSES_ROOT.xml\": Not a directory \n"
                                            "At: TForm_Main.FormCreate() \n\nException Type: OrvanReportException\n");
}

// The command started its output with three lines a user cannot read: the preview form's class name, caption and
// window state. They come only with --preview-form.
TEST(ViewerProgram, TheCommandNamedWithoutADisplayWritesThePagesAndSaysWhere)
{
  const std::string Report = orvantest::MakeTempFolder("report") + "/sample.tuq";
  samplereport::WriteSampleReport(Report, 2);
  const std::string Line = RunProgramWith(NoDisplay, {Report}).Output;
  const size_t Run = Line.find("run: ");
  ASSERT_NE(Run, std::string::npos) << Line;
  const std::string Command = "env " + NoDisplay + " " + Line.substr(Run + 5, Line.size() - Run - 6);
  const std::string Folder = TempFolder() + "/sample-pages";
  const std::string Wrote =
      "Wrote " + Folder + "/page_1.png\nWrote " + Folder + "/page_2.png\nWrote " + Folder + "/preview.pdf\n";
  const orvantest::TToolRun Pages = orvantest::RunTool(Command);
  EXPECT_EQ(Pages.ExitCode, 0) << Pages.Output;
  EXPECT_EQ(Pages.Output, Wrote);
  for (const char* File : {"/page_1.png", "/page_2.png", "/preview.pdf"})
    EXPECT_GT(std::filesystem::file_size(Folder + File), 1000u) << File;

  const orvantest::TToolRun WithForm = orvantest::RunTool(Command + " --preview-form");
  EXPECT_EQ(WithForm.ExitCode, 0) << WithForm.Output;
  EXPECT_EQ(WithForm.Output, "TfrmPrintPreviewRB\nOrvan Report Viewer\nmaximised\n" + Wrote);
}

// The processes that run the program with Report among their parameters.
std::vector<pid_t> ViewersOf(const std::string& Report)
{
  std::vector<pid_t> Found;
  for (const auto& Entry : std::filesystem::directory_iterator("/proc")) {
    const std::string Name = Entry.path().filename().string();
    if (Name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    std::error_code Ec;
    if (std::filesystem::read_symlink(Entry.path() / "exe", Ec).string() != Program)
      continue;
    std::ifstream In(Entry.path() / "cmdline", std::ios::binary);
    const std::string Args((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    if (Args.find(std::string(1, '\0') + Report + '\0') != std::string::npos)
      Found.push_back(static_cast<pid_t>(std::stol(Name)));
  }
  return Found;
}

// RegisterOnly left the desktop without a handler of the report type: "gio mime" found no application for it.
TEST(ViewerProgram, AfterRegistrationTheDesktopOpensReportsWithTheViewer)
{
  for (const char* Tool : {"gio", "xdg-mime", "update-mime-database", "update-desktop-database"})
    if (OsFindExecutable(Tool).empty()) {
      ADD_FAILURE() << Tool << " is not installed: run scripts/setup.sh";
      return;
    }
  const std::string Entry = "castrelo-orvanreportviewer.desktop";
  const std::map<std::string, std::string> Keys = {
      {".tuq", "Orvan.Report.1"},
      {"Orvan.Report.1\\DefaultIcon", Program + ",0"},
      {"Orvan.Report.1\\shell\\open\\command", "\"" + Program + "\" \"%1\" \"open\""},
      {"Orvan.Report.1\\shell\\print\\command", "\"" + Program + "\" \"%1\" \"print\""},
  };
  const std::string Other = "other-viewer.desktop";
  struct TCase
  {
    const char* Name;
    bool OtherHandler; // another program's desktop entry handles the type
    bool UserChoice;   // and the user chose it as the type's default
    std::string Default;
  };
  const TCase Cases[] = {{"a fresh home", false, false, Entry},
                         {"another program handles the type", true, false, Entry},
                         {"the user chose another program", true, true, Other}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Home = orvantest::MakeTempFolder("home");
    const std::string Data = DataFolder(Home);
    const std::string Config = Home + "/.config";
    const std::string Environment = "-u XDG_CURRENT_DESKTOP -u XDG_DATA_DIRS -u XDG_CONFIG_DIRS HOME=" + Quoted(Home) +
                                    " XDG_DATA_HOME=" + Quoted(Data) + " XDG_CONFIG_HOME=" + Quoted(Config);
    if (C.OtherHandler) {
      std::filesystem::create_directories(Data + "/applications");
      std::ofstream(Data + "/applications/" + Other) << "[Desktop Entry]\nType=Application\nName=Other\n"
                                                        "Exec=/bin/true %f\nMimeType=application/x-orvan-report;\n";
    }
    if (C.UserChoice) {
      std::filesystem::create_directories(Config);
      std::ofstream(Config + "/mimeapps.list") << "[Default Applications]\napplication/x-orvan-report=" + Other + ";\n";
    }
    const orvantest::TToolRun Registered = RunProgramWith(Environment, {"RegisterOnly"});
    ASSERT_EQ(Registered.ExitCode, 0) << Registered.Output;
    EXPECT_EQ(AssociationValues(Home), Keys);

    const orvantest::TToolRun Gio = orvantest::RunTool("env " + Environment + " gio mime application/x-orvan-report");
    const std::vector<std::string> GioLines = [&] {
      std::vector<std::string> Lines;
      std::istringstream In(Gio.Output);
      for (std::string L; std::getline(In, L);)
        Lines.push_back(L);
      return Lines;
    }();
    ASSERT_FALSE(GioLines.empty());
    EXPECT_TRUE(GioLines[0].starts_with("Default application for ")) << Gio.Output;
    EXPECT_TRUE(GioLines[0].ends_with(": " + C.Default)) << Gio.Output;
    EXPECT_NE(std::find(GioLines.begin(), GioLines.end(), "Registered applications:"), GioLines.end()) << Gio.Output;
    EXPECT_NE(std::find(GioLines.begin(), GioLines.end(), "\t" + Entry), GioLines.end()) << Gio.Output;
    if (C.OtherHandler) {
      EXPECT_NE(std::find(GioLines.begin(), GioLines.end(), "\t" + Other), GioLines.end()) << Gio.Output;
    }
    EXPECT_EQ(orvantest::RunTool("env " + Environment + " xdg-mime query default application/x-orvan-report").Output,
              C.Default + "\n");

    // A second registration writes nothing.
    const std::vector<std::string> Files = {Config + "/Castrelo/registry/HKEY_CLASSES_ROOT.xml",
                                            MimePackageFileName(Data),
                                            Data + "/mime/mime.cache",
                                            DesktopEntryFileName(Data),
                                            Data + "/applications/mimeinfo.cache",
                                            Config + "/mimeapps.list"};
    std::vector<TFileStamp> Stamps;
    for (const std::string& F : Files) {
      EXPECT_TRUE(FileExists(F)) << F;
      Stamps.push_back(StampOf(F));
    }
    ASSERT_EQ(RunProgramWith(Environment, {"RegisterOnly"}).ExitCode, 0);
    for (size_t I = 0; I < Files.size(); ++I)
      EXPECT_TRUE(StampOf(Files[I]) == Stamps[I]) << Files[I] << " was rewritten";
    if (C.OtherHandler)
      continue;

    // The desktop opens a report with the viewer and the word "open".
    const std::string Report = orvantest::MakeTempFolder("report") + "/desktop.tuq";
    samplereport::WriteSampleReport(Report, 2);
    OpenIniFileCreating(ProgramFolder(Home) + "/OrvanReportViewer.ini")->WriteString("General", "Log", "1");
    // The viewer that gio starts keeps what gio writes to: a file, not the pipe that RunTool reads to its end.
    const std::string GioOutput = orvantest::MakeTempFolder("gio") + "/output";
    const orvantest::TToolRun Opened =
        orvantest::RunTool("env " + Environment + " gio open " + Quoted(Report) + " >" + Quoted(GioOutput));
    EXPECT_EQ(Opened.ExitCode, 0) << std::ifstream(GioOutput).rdbuf();
    const std::string Expected = "#: " + Report + "\r\n#: open\r\n";
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    std::vector<pid_t> Viewers;
    while ((LogText(Home) != Expected || Viewers.empty()) && std::chrono::steady_clock::now() < Deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      Viewers = ViewersOf(Report);
    }
    EXPECT_EQ(LogText(Home), Expected);
    EXPECT_EQ(Viewers.size(), 1u) << "the viewer shows the report in its preview";
    for (const pid_t Pid : Viewers)
      ::kill(Pid, SIGKILL);
  }
}

// A report opened from the command line waits in its preview (or, to print, in the print dialog) until the user
// closes it; the log holds the parameters and no error.
TEST(ViewerProgram, AReportOpensIntoItsPreviewAndWaitsThere)
{
  const std::string Report = orvantest::MakeTempFolder("report") + "/sample.tuq";
  samplereport::WriteSampleReport(Report, 2);
  const std::vector<std::vector<std::string>> Runs = {{Report}, {Report, "open"}, {Report, "PRINT", "third word"}};
  for (const std::vector<std::string>& Params : Runs) {
    const std::string Home = orvantest::MakeTempFolder("home");
    OpenIniFileCreating(ProgramFolder(Home) + "/OrvanReportViewer.ini")->WriteString("General", "Log", "1");
    std::string Expected;
    for (const std::string& P : Params)
      Expected += "#: " + P + "\r\n";
    EXPECT_TRUE(RunsUntilStopped(
        Home, Params, [&] { return LogText(Home) == Expected; }, 8))
        << Params.size();
    EXPECT_EQ(LogText(Home), Expected) << Params.size();
  }
}

} // namespace
