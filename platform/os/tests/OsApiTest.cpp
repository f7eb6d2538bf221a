/*
 * Exercises the process-wide services of the platform layer against the running system: its own
 * executable, /bin/sh, libz and the environment. Expected values are therefore mostly read from
 * the system at run time and not written down. The command line, the pinned version and the hooks
 * are shared by the whole process, so the tests clear or reset them before ending. XDG_DATA_HOME,
 * TMPDIR and XDG_RUNTIME_DIR must be set beforehand, since their values are turned into strings
 * without a null check.
 */
#include "os/OsApi.h"
#include "os/OsGui.h"
#include "os/OsProcess.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

TEST(OsApi, CommandLineAccessor)
{
  // The program's name is entry 0 and isn't counted, so three entries give a count of 2. An index
  // outside the list, on either side, reads as "".
  OsSetCommandLine({"/opt/prog", "a", "b c"});
  EXPECT_EQ(OsParamCount(), 2);
  EXPECT_EQ(OsParamStr(0), "/opt/prog");
  EXPECT_EQ(OsParamStr(2), "b c");
  EXPECT_EQ(OsParamStr(3), "");
  EXPECT_EQ(OsParamStr(-1), "");
  // An empty list counts as 0 parameters, not as -1.
  OsSetCommandLine({});
  EXPECT_EQ(OsParamCount(), 0);
}

TEST(OsApi, ErrorTextsAndLastError)
{
  EXPECT_EQ(OsErrorText(ENOENT), "No such file or directory");
  // A number the system doesn't know gives an empty text, not a generic message.
  EXPECT_EQ(OsErrorText(99999), "");
  OsSetLastError(EPERM);
  EXPECT_EQ(OsGetLastError(), EPERM);
}

TEST(OsApi, ProgramAndModuleFiles)
{
  const std::string Program = OsProgramFileName();
  EXPECT_EQ(Program, std::filesystem::read_symlink("/proc/self/exe").string());
  EXPECT_EQ(OsProgramFolder(), std::filesystem::path(Program).parent_path().string() + "/");
  EXPECT_EQ(OsModuleFileNameOf(reinterpret_cast<const void*>(&OsProgramFileName)), Program);

  std::string Error;
  void* Z = OsLoadLibrary("libz.so.1", Error);
  ASSERT_NE(Z, nullptr) << Error;
  // An address inside a shared library gives the library's own file.
  const std::string ZPath = OsModuleFileNameOf(OsGetProcAddress(Z, "zlibVersion"));
  EXPECT_NE(ZPath.find("libz.so"), std::string::npos) << ZPath;
  EXPECT_NE(ZPath, Program);
  OsFreeLibrary(Z);
  EXPECT_EQ(OsLoadLibrary("libOrvanMissing.so", Error), nullptr);
  EXPECT_NE(Error.find("libOrvanMissing.so"), std::string::npos);
  EXPECT_EQ(OsLoadLibrary("", Error), nullptr);
  EXPECT_FALSE(Error.empty());
}

TEST(OsApi, VersionIsCurrentUnlessPinned)
{
  uint32_t Major = 0, Minor = 0;
  ASSERT_TRUE(OsGetVersion(Major, Minor));
  EXPECT_GE(Major, 6u);
  // The pin holds for every later caller in the process until it is reset at the end of the test.
  OsSetVersionForTesting(5, 2);
  ASSERT_TRUE(OsGetVersion(Major, Minor));
  EXPECT_EQ(Major, 5u);
  EXPECT_EQ(Minor, 2u);
  OsResetVersionForTesting();
}

TEST(OsApi, Folders)
{
  EXPECT_EQ(OsUserDataFolder(), std::string(std::getenv("XDG_DATA_HOME")));
  EXPECT_EQ(OsTempFolder(), std::string(std::getenv("TMPDIR")));
}

TEST(OsApi, Hooks)
{
  int Pumped = 0;
  OsProcessMessages(); // no hook: nothing happens
  OsSetProcessMessagesHook([&] { ++Pumped; });
  OsProcessMessages();
  // The hook refers to the local Pumped, so it must be gone before this test returns.
  OsSetProcessMessagesHook(nullptr);
  EXPECT_EQ(Pumped, 1);
  EXPECT_FALSE(OsApplicationTerminated());
  OsSetTerminatedHook([] { return true; });
  EXPECT_TRUE(OsApplicationTerminated());
  OsSetTerminatedHook(nullptr);
}

TEST(OsProcess, FindAndQuote)
{
  EXPECT_EQ(OsFindExecutable("/bin/sh"), "/bin/sh");
  EXPECT_FALSE(OsFindExecutable("sh").empty());
  EXPECT_EQ(OsFindExecutable("orvan-no-such-program"), "");
  // The file exists but is not executable, so existence alone is not enough.
  EXPECT_EQ(OsFindExecutable("/etc/passwd"), "");
  // A quote inside the text closes the quoted part, adds an escaped quote and opens a new part.
  EXPECT_EQ(OsShellQuote("it's"), "'it'\\''s'");
  std::string Out;
  int32_t Exit = 0, Step = 0;
  // The shell itself undoes the quoting here; printf %s adds no newline, so Out must equal the
  // text exactly.
  ASSERT_EQ(OsRunAndCapture({"/bin/sh", "-c", "printf %s " + OsShellQuote("a'$b c")}, Out, Exit, Step), 0);
  EXPECT_EQ(Out, "a'$b c");
}

TEST(OsProcess, StartWaitAndExitCodes)
{
  int64_t Pid = 0;
  ASSERT_EQ(OsStartProcess({"/bin/sh", "-c", "exit 7"}, Pid), 0);
  EXPECT_EQ(OsWaitForProcess(Pid), 7);
  EXPECT_EQ(OsProcessExitCode(Pid), 7); // can be asked again
  OsCloseProcess(Pid);
  // A program that can't be started is reported by the call itself as an errno value, not through
  // an exit code.
  EXPECT_EQ(OsStartProcess({"/no/such/program"}, Pid), ENOENT);
  EXPECT_EQ(OsStartProcess({}, Pid), EINVAL);

  ASSERT_EQ(OsStartProcess({"/bin/sh", "-c", "read x; exit 0"}, Pid), 0); // input is /dev/null: ends at once
  EXPECT_EQ(OsWaitForProcess(Pid), 0);
  OsCloseProcess(Pid);
}

TEST(OsProcess, CaptureReportsExitCodeAndStartFailure)
{
  std::string Out;
  int32_t Exit = 0, Step = 0;
  ASSERT_EQ(OsRunAndCapture({"/bin/sh", "-c", "echo hi; exit 2"}, Out, Exit, Step), 0);
  EXPECT_EQ(Out, "hi\n");
  // A command that ran and failed still makes the call return 0; its own result is only in Exit.
  EXPECT_EQ(Exit, 2);
  EXPECT_EQ(OsRunAndCapture({"/no/such/program"}, Out, Exit, Step), ENOENT);
  EXPECT_EQ(Step, 3);
}

TEST(OsApi, NamedLockFile)
{
  const intptr_t A = OsCreateLockFile("orvan-os-test");
  // A descriptor above 2 can't be confused with standard input, output or error.
  ASSERT_GT(A, 2);
  EXPECT_TRUE(std::filesystem::exists(std::string(std::getenv("XDG_RUNTIME_DIR")) + "/orvan-os-test.lock"));
  OsCloseLockFile(A);
}

TEST(OsGui, NothingWithoutAnApplication)
{
  EXPECT_FALSE(OsGuiApplicationExists());
  EXPECT_TRUE(OsFontFamilies().empty());
  EXPECT_EQ(OsFindTopLevelWindow("", ""), 0);
  EXPECT_EQ(OsWindowTitle(1), "");
}
