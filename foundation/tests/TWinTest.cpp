/*
 * Checks how the Windows-style helpers behave on this Linux platform: error texts taken from
 * errno, the exceptions built from them, library loading, command line switches, version checks
 * and special folders. Tests that expect an exception run their call through one helper that turns
 * the outcome into a text, so message and absence of an exception are compared alike. Several
 * tests change process-wide state such as errno, the command line, the reported version or
 * environment variables. They set it just before use, and the version and the variables are put
 * back afterwards.
 */
#include "utWin.h"

#include "TestEnvironment.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Only WindowsException is turned into text; any other exception leaves the helper and fails the
// test. The marker for no exception differs from an empty message, so the two cannot be confused.
std::string WindowsMessageOf(const std::function<void()>& Body)
{
  try {
    Body();
  } catch (WindowsException& E) {
    return E.Message();
  }
  return "<nothing raised>";
}

std::string LastLine(const std::string& S)
{
  const size_t P = S.rfind("\r\n");
  // The check for npos has to come first, because npos + 2 wraps round to 1 and would cut off the
  // first character.
  return P == std::string::npos ? S : S.substr(P + 2);
}

// A bare error code must not reach the Boolean form.
template <class T>
concept RaisesWithOneArgument = requires(T V)
{
  TWin::RaiseLastError(V);
};
// An error code would convert to bool, and a non-zero one such as ENOENT would become true, the
// form that raises nothing. The compiler has to refuse the call instead.
static_assert(!RaisesWithOneArgument<int32_t>);
static_assert(RaisesWithOneArgument<bool>);
static_assert(RaisesWithOneArgument<const char*>);

} // namespace

TEST(TWin, IsStaticClass)
{
  // The error is raised by constructing an object, at run time and not at compile time.
  EXPECT_EQ(WindowsMessageOf([] { TWin W; }), "TWin is static class");
}

TEST(TWin, RaiseExceptionTrimsAndIgnoresEmpty)
{
  EXPECT_NO_THROW(TWin::RaiseException_(" \r\n "));
  EXPECT_EQ(WindowsMessageOf([] { TWin::RaiseException_("  boom \r\n"); }), "boom");
}

TEST(TWin, ErrorTexts)
{
  EXPECT_EQ(TWin::GetLastErrorStr(ENOENT), "No such file or directory");
  // An unknown code is given back as its digits, while FormatMessageD reports it by returning a
  // length of 0.
  EXPECT_EQ(TWin::GetLastErrorStr(987654), "987654");
  std::string Msg;
  EXPECT_EQ(TWin::FormatMessageD(987654, Msg), 0);
  const int32_t Length = TWin::FormatMessageD(EACCES, Msg);
  EXPECT_EQ(Msg, "Permission denied");
  EXPECT_EQ(Length, static_cast<int32_t>(Msg.size()));
  // Set directly before the call that reads it, since other library calls may change errno.
  errno = EACCES;
  EXPECT_EQ(TWin::GetLastErrorString(), "Permission denied");
}

TEST(TWin, EachRaiseLastErrorForm)
{
  const std::string T = "No such file or directory";
  struct Case
  {
    const char* Name;
    int LastError; // errno before the call
    std::function<void()> Call;
    std::string Expected; // empty: nothing raised
  };
  // Parts are joined by a space and a line break. Rows that pass code 0 have errno set to ENOENT,
  // which proves that an explicit zero means success and is not replaced by errno. The Boolean
  // form raises only for false with errno set; true ignores errno.
  const Case Cases[] = {
      {"msg1 code msg2", 0, [] { TWin::RaiseLastError("one", ENOENT, "two"); }, "one \r\n" + T + " \r\ntwo"},
      {"code 0, texts", ENOENT, [] { TWin::RaiseLastError("one", 0, "two"); }, ""},
      {"code msg", 0, [] { TWin::RaiseLastError(ENOENT, "two"); }, T + " \r\ntwo"},
      {"code 0 msg", ENOENT, [] { TWin::RaiseLastError(0, "two"); }, ""},
      {"msg1 msg2", ENOENT, [] { TWin::RaiseLastError("one", "two"); }, "one \r\n" + T + " \r\ntwo"},
      {"msg1 msg2, errno 0", 0, [] { TWin::RaiseLastError("one", "two"); }, ""},
      {"literal msg", ENOENT, [] { TWin::RaiseLastError("two"); }, T + " \r\ntwo"},
      {"string msg", ENOENT, [] { TWin::RaiseLastError(std::string("two")); }, T + " \r\ntwo"},
      {"msg, errno 0", 0, [] { TWin::RaiseLastError("two"); }, ""},
      {"false", ENOENT, [] { TWin::RaiseLastError(false); }, T},
      {"true", ENOENT, [] { TWin::RaiseLastError(true); }, ""},
      {"false, errno 0", 0, [] { TWin::RaiseLastError(false); }, ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Msg = WindowsMessageOf([&] {
      // errno is set inside the body, right before the call, so that nothing the test itself does
      // in between can overwrite it.
      errno = C.LastError;
      C.Call();
    });
    EXPECT_EQ(Msg, C.Expected.empty() ? "<nothing raised>" : C.Expected);
  }
}

TEST(TWin, HasCmdLineSwitch)
{
  struct Case
  {
    std::vector<std::string> Params;
    bool Expected;
  };
  // A switch matches in any position, in any case, and with one leading slash, one dash or no
  // prefix. Two dashes or extra characters after the name do not match.
  const Case Cases[] = {
      {{"registeronly"}, true},
      {{"/REGISTERONLY"}, true},
      {{"-RegisterOnly"}, true},
      {{"--RegisterOnly"}, false},
      {{"RegisterOnly2"}, false},
      {{}, false},
      {{"a.tuq", "/registeronly", "x"}, true},
  };
  for (const Case& C : Cases) {
    // The first entry stands for the program path, so the parameters start after it.
    std::vector<std::string> Argv{"/opt/prog"};
    Argv.insert(Argv.end(), C.Params.begin(), C.Params.end());
    OsSetCommandLine(Argv);
    EXPECT_EQ(HasCmdLineSwitch("RegisterOnly"), C.Expected) << (C.Params.empty() ? "" : C.Params[0]);
  }
  OsSetCommandLine({"RegisterOnly"}); // the program name is not a parameter
  EXPECT_FALSE(HasCmdLineSwitch("RegisterOnly"));
}

TEST(TWin, LoadLibraryOfMissingLibraryRaises)
{
  const std::string Name = "libOrvanNoSuchLibrary.so";
  const std::string Msg = WindowsMessageOf([&] { TWin::LoadLibrary_(Name); });
  // The message holds the loader's own text first and the failing call on the last line, so the
  // two parts are checked separately.
  EXPECT_EQ(LastLine(Msg), "At: LoadLibrary(" + Name + ")");
  EXPECT_NE(Msg.find("cannot open shared object file"), std::string::npos) << Msg;
}

TEST(TWin, LoadLibraryAndBindExports)
{
  void* Z = TWin::LoadLibrary_("libz.so.1");
  ASSERT_NE(Z, nullptr);
  using VersionFn = const char* (*)();
  // The pointer type has to match the real signature of zlibVersion, as the cast is not checked.
  // The pointer is usable only until the library is freed below.
  const auto Version = reinterpret_cast<VersionFn>(OsGetProcAddress(Z, "zlibVersion"));
  EXPECT_NE(std::string(Version()).find('.'), std::string::npos);
  const std::string Msg = WindowsMessageOf([&] { OsGetProcAddress(Z, "NoSuchExport"); });
  EXPECT_EQ(LastLine(Msg), "At: GetProcAddress(NoSuchExport)");
  EXPECT_NE(Msg.find("NoSuchExport"), std::string::npos);
  OsFreeLibrary(Z);
  EXPECT_EQ(LastLine(WindowsMessageOf([] { OsGetProcAddress(nullptr, "f"); })), "At: GetProcAddress(f)");
}

TEST(TWin, VersionHookAndIsWindows7)
{
  uint32_t Major = 0, Minor = 0;
  TWin::GetOSVersion(Major, Minor);
  EXPECT_GE(Major, 6u);
  EXPECT_TRUE(TWin::IsWindows7());
  // The override applies to the whole process until it is reset. 6.0 still counts as Windows 7
  // while 5.1 does not, and the check after the reset shows that the real version is back.
  OsSetVersionForTesting(6, 0);
  EXPECT_TRUE(TWin::IsWindows7());
  OsSetVersionForTesting(5, 1);
  EXPECT_FALSE(TWin::IsWindows7());
  TWin::GetOSVersion(Major, Minor);
  EXPECT_EQ(Major, 5u);
  EXPECT_EQ(Minor, 1u);
  OsResetVersionForTesting();
  EXPECT_TRUE(TWin::IsWindows7());
  EXPECT_FALSE(TWin::IsWin64());
}

TEST(TWin, DeleteFileIgnoresOutcome)
{
  const std::string Folder = orvantest::MakeTempFolder();
  EXPECT_NO_THROW(TWin::DeleteFile_(Folder + "/missing.txt"));
  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is deleted.
  std::ofstream(Folder + "/a.txt") << "x";
  TWin::DeleteFile_(Folder + "/a.txt");
  EXPECT_FALSE(std::filesystem::exists(Folder + "/a.txt"));
}

TEST(TWin, OwnModuleFileNameIsTheTestProgram)
{
  const std::string Own = GetOwnModuleFileName();
  EXPECT_EQ(Own, std::filesystem::read_symlink("/proc/self/exe").string());
  // The expected part is the name of the test program, so renaming the program means changing this
  // text.
  EXPECT_NE(Own.find("foundation_TWinTest"), std::string::npos);
}

TEST(TWin, SpecialPaths)
{
  // The variable must be set before this test runs, since a string cannot be built from the null
  // pointer that getenv returns otherwise. The paths below are all expected to end in a slash.
  const std::string Data = std::getenv("XDG_DATA_HOME");
  EXPECT_EQ(TWin::GetSpecialPath(CSIDL_COMMON_APPDATA), Data + "/");
  EXPECT_EQ(TWin::GetCommonAppDataDir(), Data + "/");
  EXPECT_EQ(TWin::GetCommonAppDataPath(), Data + "/");
  EXPECT_EQ(TWin::GetWinDir(), "/etc/");
  EXPECT_EQ(TWin::GetSystemPath(), "/usr/lib/");
  EXPECT_EQ(TWin::GetCastreloProgramFilesPath(), "/opt/Castrelo/");
  const std::string ProgramFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
  EXPECT_EQ(TWin::GetSpecialPath(5), ProgramFolder);
}

// A folder the system cannot give used to be the file-system root; without usable variables the path is still real.
TEST(TWin, SpecialPathWithoutHomeVariablesIsNotTheRoot)
{
  // The values are copied into strings because the pointers from getenv may stop being valid once
  // the environment is changed.
  const std::string SavedHome = std::getenv("HOME"), SavedData = std::getenv("XDG_DATA_HOME");
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", "relative", 1);
  // The path is taken while the variables are unusable, and the checks wait until both have been
  // restored.
  const std::string Path = TWin::GetCommonAppDataPath();
  ::setenv("HOME", SavedHome.c_str(), 1);
  ::setenv("XDG_DATA_HOME", SavedData.c_str(), 1);
  EXPECT_NE(Path, "/");
  EXPECT_FALSE(Path.empty());
  EXPECT_EQ(Path.back(), '/');
}
