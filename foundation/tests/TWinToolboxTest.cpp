/*
 * Runs the Windows-style calls of TWin on a POSIX system and pins their return codes, message
 * texts and errno values. Where a call should fail by raising, the test hands it to MessageOf as a
 * lambda and compares the returned text. Tests that need files work in a folder from
 * MakeTempFolder and go through WriteFile and ReadFile, which keep bytes exact. Tests that change
 * state of the whole process, such as TZ, PATH or the message hook, put it back before they end,
 * since later tests can run in the same process.
 */
#include "utWin.h"

#include "TestEnvironment.h"
#include "os/OsProcess.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Gives back the message of the exception that Body raises, or a marker text if it returns
// normally, so a missing exception shows up as a readable mismatch. Only Cls and classes derived
// from it are caught; another type passes through and fails the test. Calls that raise something
// other than WindowsException must name the class.
template <class Cls = WindowsException> std::string MessageOf(const std::function<void()>& Body)
{
  try {
    Body();
  } catch (Cls& E) {
    return E.Message();
  }
  return "<nothing raised>";
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and the
// next line can already read it.
void WriteFile(const std::string& Path, const std::string& Bytes) { std::ofstream(Path, std::ios::binary) << Bytes; }

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string ReadFile(const std::string& Path)
{
  std::ifstream In(Path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(TWinToolbox, ShellFileOperationCodes)
{
  // A search backwards from position 0 can match only at 0, so the result 0 means that the text
  // starts with this prefix. 113 is 0x71 (7 * 16 + 1).
  EXPECT_EQ(TWin::SHFileOperationErrorCodeToStr(113).rfind("DE_SAMEFILE 0x71", 0), 0u);
  const int32_t Known[] = {113, 114, 115, 116, 117, 118, 120, 121, 122, 124,  125,   126,  128,
                           129, 130, 131, 132, 133, 134, 135, 136, 183, 1026, 65536, 65652};
  for (int32_t Code : Known)
    EXPECT_FALSE(TWin::SHFileOperationErrorCodeToStr(Code).empty()) << Code;
  // These values lie just outside or between the known codes, for instance 119 between 118 and
  // 120, and must not borrow a neighbour's text.
  for (int32_t Code : {0, 112, 119, 123, 127, 137, 65537})
    EXPECT_EQ(TWin::SHFileOperationErrorCodeToStr(Code), "") << Code;
  // 65652 is 65536 + 116, or 0x10000 + 0x74, and the text names both parts.
  EXPECT_EQ(TWin::SHFileOperationErrorCodeToStr(65652).rfind("DE_ROOTDIR | ERRORONDEST 0x10074", 0), 0u);
}

TEST(TWinToolbox, NetworkDriveChecks)
{
  // One character too long; the 260 characters used further down are the longest name accepted.
  const std::string Long(261, 'r');
  struct Case
  {
    std::function<void()> Call;
    std::string Expected;
  };
  // The two bytes C3 A4 are one character in UTF-8. They are refused as a wrong letter and not as
  // a wrong string, so the length check has to count characters, not bytes.
  const Case Cases[] = {
      {[] { TWin::MapNetworkDrive("", "//srv/x", "", ""); }, "Invalid drive letter string. At MapNetworkDrive()"},
      {[] { TWin::MapNetworkDrive("AB", "//srv/x", "", ""); }, "Invalid drive letter string. At MapNetworkDrive()"},
      {[] { TWin::MapNetworkDrive("1", "//srv/x", "", ""); }, "Invalid drive letter. At MapNetworkDrive()"},
      {[] { TWin::MapNetworkDrive("\xC3\xA4", "//srv/x", "", ""); }, "Invalid drive letter. At MapNetworkDrive()"},
      {[] { TWin::MapNetworkDrive("z", "", "", ""); }, "Invalid remote name. At MapNetworkDrive()"},
      {[&] { TWin::MapNetworkDrive("z", Long, "", ""); },
       "Remote name has more then 260 characters, \"" + Long + "\". At MapNetworkDrive()"},
      {[] { TWin::DisconnectNetworkDrive("zz"); }, "Invalid drive letter string. At DisconnectNetworkDrive()"},
      {[] { TWin::DisconnectNetworkDrive("?"); }, "Invalid drive letter. At DisconnectNetworkDrive()"},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(MessageOf(C.Call), C.Expected);
  // Arguments that pass the checks lead to a returned code, not to an exception.
  EXPECT_EQ(TWin::MapNetworkDrive("z", std::string(260, 'r'), "", ""), 50u);
  EXPECT_EQ(TWin::DisconnectNetworkDrive("q"), 50u);
}

TEST(TWinToolbox, NetConnectionErrors)
{
  // Zero means success, so nothing is raised.
  EXPECT_NO_THROW(TWin::RaiseNetConnectionError(0));
  EXPECT_EQ(MessageOf<Exception>([] { TWin::RaiseNetConnectionError(1222); }), "The network is unavailable.");
  // The space at the end is part of the expected text.
  EXPECT_EQ(MessageOf<Exception>([] { TWin::RaiseNetConnectionError(1208); }), "A network-specific error occurred. ");
  EXPECT_EQ(MessageOf<Exception>([] { TWin::RaiseNetConnectionError(ENOENT); }), "No such file or directory");
  try {
    TWin::RaiseNetConnectionError(5);
  } catch (Exception& E) {
    // The handler would also accept a derived class, so the class name is compared to make sure
    // that it is Exception itself.
    EXPECT_STREQ(E.ClassName(), "Exception");
  }
}

TEST(TWinToolbox, CaptureOutput)
{
  EXPECT_EQ(TWin::ExecuteProgramWaitAndCapture("/bin/echo", "hello"), "hello\n");
  // More than a pipe holds must not block the child.
  EXPECT_EQ(TWin::ExecuteProgramWaitAndCapture("/bin/sh", "-c \"head -c 200000 /dev/zero\"").size(), 200000u);
  // This call raises when the program cannot be started, whereas ExecuteProgram returns 0 in the
  // same case.
  EXPECT_EQ(MessageOf<Exception>([] { TWin::ExecuteProgramWaitAndCapture("/no/such/program", ""); }),
            "Failed creating the console process. System error msg: No such file or directory");
}

TEST(TWinToolbox, CreateProcess)
{
  // An empty command line raises, while a program that does not exist only gives false, as the
  // last check shows.
  EXPECT_EQ(MessageOf([] { TWin::CreateProcess_(""); }), "TWin.CreateProcess_() invalid argument");
  const std::string Folder = orvantest::MakeTempFolder();
  EXPECT_TRUE(TWin::CreateProcess_("touch " + Folder + "/made"));
  EXPECT_TRUE(fs::exists(Folder + "/made")); // the call waited for the process
  EXPECT_FALSE(TWin::CreateProcess_("/no/such/program --x"));
}

// Parameters went to /bin/sh -c, so shell characters in them ran as commands.
TEST(TWinToolbox, ParametersAreArgumentsNeverShellCommands)
{
  const std::string Folder = orvantest::MakeTempFolder();
  const std::string Made = Folder + "/made";
  // With no shell to split at the semicolon, the program name is "true;", which does not exist, so
  // the call fails.
  EXPECT_FALSE(TWin::CreateProcess_("true; touch " + Made));
  // Here the program exists and ignores its arguments, so the call succeeds and only the marker
  // file could betray a substitution or a pipe that ran.
  EXPECT_TRUE(TWin::CreateProcess_("true $(touch " + Made + ") `touch " + Made + "` | touch " + Made));
  EXPECT_EQ(TWin::ExecuteProgramWaitAndCapture("/bin/echo", "a; touch " + Made + " && $(touch " + Made + ")"),
            "a; touch " + Made + " && $(touch " + Made + ")\n");
  EXPECT_EQ(TWin::ExecuteProgram("/bin/echo", "x > " + Made, 1), 0);
  // One check serves the four calls above, since each of them would have made this file if a shell
  // had read its text.
  EXPECT_FALSE(fs::exists(Made));

  // Arguments as Windows splits a command line.
  struct TCase
  {
    const char* Parameters;
    const char* Output;
  };
  // printf repeats its format for each argument, so the brackets show where arguments begin and
  // end. In the fourth case two backslashes before a quote become one and the quote opens a quoted
  // part, which gives the single argument e\f g. A backslash before another character stays, and
  // single quotes do not group words.
  const TCase Cases[] = {
      {R"("[%s]" a  b)", "[a][b]"},         {R"("[%s]" "a b" "")", "[a b][]"},           {R"("[%s]" c\"d)", R"([c"d])"},
      {R"("[%s]" e\\"f g")", R"([e\f g])"}, {R"("[%s]" h\i 'j k')", R"([h\i]['j][k'])"},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(TWin::ExecuteProgramWaitAndCapture("printf", C.Parameters), C.Output) << C.Parameters;
}

TEST(TWinToolbox, ExecuteProgramReturnsExitCode)
{
  EXPECT_EQ(TWin::ExecuteProgram("/bin/sh", "-c \"exit 3\"", 1), 3);
  // A program that never started also gives 0, so this result does not prove that anything ran.
  EXPECT_EQ(TWin::ExecuteProgram("/no/such/program", "", 1), 0);
  int Pumped = 0;
  OsSetProcessMessagesHook([&] { ++Pumped; });
  // With 0 as the last argument the hook must run during the wait, at least once even for a
  // program that ends at once.
  EXPECT_EQ(TWin::ExecuteProgram("/bin/true", "", 0), 0);
  // The hook refers to the local counter, so it has to be removed before the test returns.
  OsSetProcessMessagesHook(nullptr);
  EXPECT_GE(Pumped, 1);
}

TEST(TWinToolbox, ShellExecuteStartsAndReports)
{
  TShellExecuteInfo Info;
  ASSERT_TRUE(TWin::ShellExecuteEx_("/bin/sh", "-c \"exit 4\"", 0, Info));
  // By the Windows convention a value above 32 means success; the missing file below gives 3.
  EXPECT_GT(Info.InstApp, 32);
  // The exit code is fetched first, because the handle is no longer usable once it is closed.
  // Closing it is left to the caller.
  EXPECT_EQ(OsWaitForProcess(Info.Process), 4);
  OsCloseProcess(Info.Process);
  EXPECT_FALSE(TWin::ShellExecuteEx_("/no/such/file", "", 0, Info));
  EXPECT_EQ(Info.InstApp, 3);
  EXPECT_TRUE(TWin::ExecuteProgramWithoutWaiting("/bin/true", "", 0));

  const std::string Folder = orvantest::MakeTempFolder();
  // ShellExec raises where ShellExecuteEx_ returns false, and it has separate texts for a missing
  // file and a missing working folder.
  EXPECT_EQ(MessageOf([&] { TWin::ShellExec(0, "", Folder + "/missing.txt", "", "", 0); }),
            "The specified file was not found.");
  EXPECT_EQ(MessageOf([&] { TWin::ShellExec(0, "", "/bin/true", "", Folder + "/nofolder", 0); }),
            "The specified path was not found.");
  EXPECT_NO_THROW(TWin::ShellExec(0, "open", "/bin/true", "", Folder, 0));
}

TEST(TWinToolbox, IsExecutable)
{
  const std::string Folder = orvantest::MakeTempFolder();
  EXPECT_TRUE(TWin::IsExecutable_("/bin/sh"));
  EXPECT_FALSE(TWin::IsExecutable_(Folder + "/missing.xyz"));
  EXPECT_FALSE(TWin::IsExecutable_(""));
  // A file that exists is not enough: this one has no execute permission and an unknown extension.
  WriteFile(Folder + "/plain.orvanunknown", "x");
  EXPECT_FALSE(TWin::IsExecutable_(Folder + "/plain.orvanunknown"));
}

TEST(TWinToolbox, ReadIniFileString)
{
  const std::string Folder = orvantest::MakeTempFolder();
  const std::string Utf8 = Folder + "/a.ini";
  // The same key stands in two sections, and one key has spaces around both its name and its
  // value, which must be trimmed.
  WriteFile(Utf8, "; note\r\n[Other]\r\nKey=no\r\n[General]\r\n  key =  value one  \r\nEmpty=\r\n");
  // "[Gen]\r\nName=Ä" as UTF-16LE with a byte-order mark
  const std::string Utf16 = Folder + "/b.ini";
  std::string W = "\xFF\xFE";
  for (char C : std::string("[Gen]\r\nName="))
    W += std::string{C, '\0'};
  // The length is passed because the literal contains a zero byte that would otherwise end it. C4
  // 00 is U+00C4, which comes back as the UTF-8 bytes C3 84.
  W += std::string("\xC4\x00", 2);
  WriteFile(Utf16, W);
  const std::string LongFile = Folder + "/c.ini";
  WriteFile(LongFile, "[S]\nK=" + std::string(3000, 'v') + "\n");
  struct Case
  {
    std::string File, Section, Ident, Expected;
  };
  // Section and key names ignore case. A key that is present but empty gives an empty string; the
  // default is for a missing key, section or file. The value of 3000 characters comes back cut to
  // 2047.
  const Case Cases[] = {
      {Utf8, "general", "KEY", "value one"}, {Utf8, "Other", "key", "no"},
      {Utf8, "General", "Empty", ""},        {Utf8, "General", "Missing", "def"},
      {Utf8, "Nope", "Key", "def"},          {Folder + "/none.ini", "General", "Key", "def"},
      {Utf16, "GEN", "name", "\xC3\x84"},    {LongFile, "S", "K", std::string(2047, 'v')},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(TWin::ReadIniFileString(C.File, C.Section, C.Ident, "def"), C.Expected) << C.Section << "." << C.Ident;
}

TEST(TWinToolbox, CopyAndMove)
{
  const std::string F = orvantest::MakeTempFolder();
  WriteFile(F + "/a", "A");
  WriteFile(F + "/b", "B");
  // With true as the last argument an existing target is refused and must keep its content.
  EXPECT_FALSE(TWin::CopyFile_(F + "/a", F + "/b", true));
  EXPECT_EQ(ReadFile(F + "/b"), "B");
  EXPECT_TRUE(TWin::CopyFile_(F + "/a", F + "/b", false));
  EXPECT_EQ(ReadFile(F + "/b"), "A");
  EXPECT_FALSE(TWin::CopyFile_(F + "/missing", F + "/c", false));

  // The copy above left "A" in b, so b gets its own content again; otherwise a replaced file could
  // not be told from an untouched one.
  WriteFile(F + "/b", "B");
  EXPECT_FALSE(TWin::MoveFileEx_(F + "/a", F + "/b", 0));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_TRUE(TWin::MoveFileEx_(F + "/a", F + "/b", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(ReadFile(F + "/b"), "A");
  EXPECT_FALSE(fs::exists(F + "/a"));
  EXPECT_TRUE(TWin::MoveFileEx_(F + "/b", F + "/c", MOVEFILE_COPY_ALLOWED));
  EXPECT_FALSE(TWin::MoveFileEx_(F + "/missing", F + "/d", 0));
}

TEST(TWinToolbox, DeleteToRecycleBin)
{
  const std::string F = orvantest::MakeTempFolder();
  // XDG_DATA_HOME must be set, because a string cannot be built from a null pointer.
  const std::string Trash = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash";
  WriteFile(F + "/doc 1.txt", "one");
  ASSERT_EQ(TWin::DeleteToRecycleBin(F + "/doc 1.txt"), 0);
  EXPECT_FALSE(fs::exists(F + "/doc 1.txt"));
  EXPECT_EQ(ReadFile(Trash + "/files/doc 1.txt"), "one");
  const std::string Info = ReadFile(Trash + "/info/doc 1.txt.trashinfo");
  EXPECT_EQ(Info.rfind("[Trash Info]\nPath=", 0), 0u);
  // The space is percent-encoded in the Path line, while the stored file keeps it in its name. The
  // date depends on the run and is not compared.
  EXPECT_NE(Info.find("doc%201.txt\nDeletionDate="), std::string::npos) << Info;
  // A second file of the same name gets its own entry.
  WriteFile(F + "/doc 1.txt", "two");
  ASSERT_EQ(TWin::DeleteToRecycleBin(F + "/doc 1.txt"), 0);
  EXPECT_EQ(ReadFile(Trash + "/files/doc 1.txt.2"), "two");
  EXPECT_NE(TWin::DeleteToRecycleBin(F + "/missing"), 0);
  // The root folder is refused with 0x74, the DE_ROOTDIR code.
  EXPECT_EQ(TWin::DeleteToRecycleBin("/"), 0x74);
}

TEST(TWinToolbox, UniversalToLocalTime)
{
  const char* Saved = std::getenv("TZ");
  // The text is copied before setenv, which may invalidate the pointer. Later Saved is only tested
  // for null, to tell an unset variable from an empty one.
  const std::string SavedTz = Saved ? Saved : "";
  ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  const double Winter = 45306.5; // 15 Jan 2024 12:00 UTC
  const double Summer = 45488.5; // 15 Jul 2024 12:00 UTC
  // Times count in days, so 1.0 / 24 is one hour, the winter offset of this zone; summer time
  // makes it two. The tolerance of 1e-9 days is below a tenth of a millisecond.
  EXPECT_NEAR(TWin::UniversalDateTimeToLocalDateTime(Winter), Winter + 1.0 / 24, 1e-9);
  EXPECT_NEAR(TWin::UniversalDateTimeToLocalDateTime(Summer), Summer + 2.0 / 24, 1e-9);
  ::setenv("TZ", "UTC0", 1);
  // Nothing calls tzset after the change of TZ, so the conversion itself has to notice the new
  // zone.
  EXPECT_NEAR(TWin::UniversalDateTimeToLocalDateTime(Winter), Winter, 1e-9);
  if (Saved)
    ::setenv("TZ", SavedTz.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

TEST(TWinToolbox, NamedLock)
{
  // Both calls on one name return a usable handle, so errno carries the answer: 0 for a new lock,
  // EEXIST for one that is already held.
  const intptr_t First = TWin::CreateMutex_("orvan/test");
  ASSERT_GT(First, 2);
  EXPECT_EQ(errno, 0);
  const intptr_t Second = TWin::CreateMutex_("orvan/test");
  ASSERT_GT(Second, 2);
  EXPECT_EQ(errno, EEXIST);
  OsCloseLockFile(Second);
  OsCloseLockFile(First);
  // With both handles closed the name is free, and the caller counts as the first again.
  const intptr_t Again = TWin::CreateMutex_("orvan/test");
  EXPECT_EQ(errno, 0);
  OsCloseLockFile(Again);
}

TEST(TWinToolbox, ComputerAndUserNames)
{
  const std::string Computer = TWin::GetComputerName_();
  EXPECT_FALSE(Computer.empty());
  // Longer host names must come back cut to the 15 characters of a Windows computer name.
  EXPECT_LE(Computer.size(), 15u);
  EXPECT_FALSE(TWin::GetUserName_().empty());
}

TEST(TWinToolbox, FontsAndWindowsNeedAnApplication)
{
  std::vector<std::string> Fonts;
  // Listing fonts raises without an application, while the two window calls just return an empty
  // result.
  EXPECT_EQ(MessageOf([&] { TWin::EnumerateFonts(Fonts); }), "EnumerateFonts() needs a running GUI application");
  EXPECT_EQ(TWin::FindWindow_("", ""), 0);
  EXPECT_EQ(TWin::GetWindowText_(12345), "");
}

TEST(TWinToolbox, ServiceWithoutServiceManager)
{
  const std::string SavedPath = std::getenv("PATH");
  ::setenv("PATH", orvantest::MakeTempFolder().c_str(), 1); // no systemctl to be found
  // The text is kept and compared only after PATH is restored. It contains the display name, not
  // the service name.
  const std::string Msg = MessageOf([] { TWin::StartOrStopService(true, "orvan-none", "Orvan None", ""); });
  ::setenv("PATH", SavedPath.c_str(), 1);
  EXPECT_EQ(Msg, "No such file or directory \r\nOpenSCManager() failed at StartService(Orvan None)");
}
