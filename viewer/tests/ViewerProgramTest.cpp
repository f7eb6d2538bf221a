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
#include "rtl/TextEncoding.h"
#include "testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string Program = std::filesystem::canonical(ORVAN_VIEWER_PROGRAM).string();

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

// Starts the program with Params and Home as its home folder, lets it run for Seconds and then stops it; false (and a
// test failure) when it ended by itself before.
bool RunsUntilStopped(const std::string& Home, const std::vector<std::string>& Params, int32_t Seconds)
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
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
  int32_t Code = OsProcessExitCode(Pid);
  while (Code == OsStillActive && std::chrono::steady_clock::now() < Deadline) {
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
                                            DesktopEntryFileName(DataFolder(Home))};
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
  const std::vector<uint8_t> Log = ReadFileBytes(ProgramFolder(Home) + "/Logs/OrvanReportViewer.log");
  if (Log.size() < 2 || Log[0] != 0xFF || Log[1] != 0xFE)
    return "(no log with a byte-order mark)";
  return MaskTimeStamps(DecodeTextAs(Log, teUtf16LE));
}

TEST(ViewerProgram, AStartLogsEachParameterWhenLoggingIsOn)
{
  const std::string Home = orvantest::MakeTempFolder("home");
  OpenIniFileCreating(ProgramFolder(Home) + "/OrvanReportViewer.ini")->WriteString("General", "Log", "1");
  ASSERT_EQ(RunProgram(Home, {"RegisterOnly"}), 0);
  EXPECT_EQ(LogText(Home), "#: RegisterOnly\r\n");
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
    EXPECT_TRUE(RunsUntilStopped(Home, Params, 8)) << Params.size();
    std::string Expected;
    for (const std::string& P : Params)
      Expected += "#: " + P + "\r\n";
    EXPECT_EQ(LogText(Home), Expected) << Params.size();
  }
}

} // namespace
