// TWin processes and shell execution: programs run directly with the arguments of a Windows-style command line (no
// shell), documents open through xdg-open.
#include "utWin.h"

#include "os/OsProcess.h"
#include "rtl/SysUtils.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr int32_t SW_HIDE = 0;
constexpr int32_t ShellSuccess = 42; // any result above 32 means success

// Results of the shell's plain execute and their texts.
struct ShellResult
{
  int32_t Code;
  const char* Text;
};

// StartFile reports failure only as 0, 2, 3, 5, 8, 11 or 31, and each of these has a row here.
// ShellExec raises only for a code it finds in this table, so a new failure code needs a row too,
// or ShellExec returns as if the start had worked.
const ShellResult ShellResults[] = {
    {0, "The operating system is out of memory or resources."},
    {2, "The specified file was not found."},
    {3, "The specified path was not found."},
    {5, "The operating system denied access to the specified file."},
    {8, "There was not enough memory to complete the operation."},
    {11, "The .exe file is invalid (non-Microsoft Win32 .exe or error in .exe image)."},
    {26, "A sharing violation occurred."},
    {27, "The file name association is incomplete or invalid."},
    {28, "The DDE transaction could not be completed because the request timed out."},
    {29, "The DDE transaction failed."},
    {30, "The DDE transaction could not be completed because other DDE transactions were being processed."},
    {31, "There is no application associated with the given file name extension. This error will also be returned if "
         "you attempt to print a file that is not printable."},
    {32, "The specified DLL was not found."},
};

// The arguments of a command line by the Windows rules: blanks and tabs separate arguments outside double quotes;
// 2n backslashes before a double quote give n backslashes and the quote opens or closes a group, 2n + 1 give n
// backslashes and a literal quote; other backslashes are literal. A quoted empty group is an empty argument.
std::vector<std::string> SplitCommandLine(const std::string& Line)
{
  std::vector<std::string> Args;
  std::string Arg;
  // Tells an empty argument from no argument: a quoted empty group leaves Arg empty but sets
  // InArg, so it is still stored, while repeated blanks store nothing.
  bool InArg = false;
  bool Quoted = false;
  for (size_t I = 0; I < Line.size(); ++I) {
    const char C = Line[I];
    if (!Quoted && (C == ' ' || C == '\t')) {
      if (InArg)
        Args.push_back(std::move(Arg));
      // A moved-from string has an unspecified value, so it must be cleared before the next
      // argument is built in it.
      Arg.clear();
      InArg = false;
      continue;
    }
    InArg = true;
    if (C == '\\') {
      size_t N = 0;
      while (I < Line.size() && Line[I] == '\\') {
        ++N;
        ++I;
      }
      if (I < Line.size() && Line[I] == '"') {
        Arg.append(N / 2, '\\');
        if (N % 2 == 1)
          Arg += '"';
        else
          Quoted = !Quoted;
      } else {
        Arg.append(N, '\\');
        --I;
      }
      continue;
    }
    if (C == '"')
      Quoted = !Quoted;
    else
      Arg += C;
  }
  if (InArg)
    Args.push_back(std::move(Arg));
  return Args;
}

int32_t ResultOfErrno(int32_t E)
{
  switch (E) {
  case ENOENT:
    return 2;
  case ENOTDIR:
    return 3;
  case EACCES:
  case EPERM:
    return 5;
  case ENOMEM:
    return 8;
  case ENOEXEC:
    return 11;
  // An errno not listed here becomes 0, which callers still read as failure because only results
  // above 32 mean success.
  default:
    return 0;
  }
}

// Starts FileName: an executable with the arguments of Parameters, a document through xdg-open. Returns
// ShellSuccess and the process id, or a shell result code with errno set.
int32_t StartFile(const std::string& Operation, const std::string& FileName, const std::string& Parameters,
                  const std::string& Directory, int64_t& Pid)
{
  Pid = 0;
  std::error_code Ec;
  if (FileName.empty()) {
    errno = ENOENT;
    return 2;
  }
  if (!Directory.empty() && !fs::is_directory(Directory, Ec)) {
    errno = ENOENT;
    return 3;
  }
  if (!Operation.empty() && !SameText(Operation, "open")) {
    errno = ENOTSUP;
    return 31;
  }
  fs::path Path = FileName;
  // Only a name with a slash is joined to Directory here: "bin/run" in "/opt/x" becomes
  // "/opt/x/bin/run". A bare name is looked up as given first and then, below, in Directory.
  if (!Directory.empty() && Path.is_relative() && FileName.find('/') != std::string::npos)
    Path = fs::path(Directory) / Path;
  std::string Exe = OsFindExecutable(Path.string());
  if (Exe.empty() && !Directory.empty() && FileName.find('/') == std::string::npos)
    Exe = OsFindExecutable((fs::path(Directory) / FileName).string());
  std::vector<std::string> Argv;
  if (!Exe.empty()) {
    Argv = SplitCommandLine(Parameters);
    Argv.insert(Argv.begin(), Exe);
  } else {
    if (!fs::exists(Path, Ec)) {
      errno = ENOENT;
      // Chooses between a missing file and a missing folder: 2 when the parent folder exists, 3
      // when it does not. The absolute path is needed because a bare name has no parent of its
      // own.
      const fs::path Parent = fs::absolute(Path, Ec).parent_path();
      return fs::is_directory(Parent, Ec) ? 2 : 3;
    }
    const std::string Opener = OsFindExecutable("xdg-open");
    if (Opener.empty()) {
      errno = ENOENT;
      return 31;
    }
    // Parameters plays no part for a document. The path is made absolute so that it does not
    // depend on the folder handed to OsStartProcess.
    Argv = {Opener, fs::absolute(Path, Ec).string()};
  }
  const int32_t E = OsStartProcess(Argv, Pid, Directory);
  if (E != 0) {
    errno = E;
    return ResultOfErrno(E);
  }
  return ShellSuccess;
}

} // namespace

bool TWin::CreateProcess_(const std::string& CommandLine)
{
  if (CommandLine.empty())
    RaiseException_("TWin.CreateProcess_() invalid argument");
  const std::vector<std::string> Argv = SplitCommandLine(CommandLine);
  // Blank text, and a line whose first argument is an empty quoted group, name no program. They
  // return false, while a wholly empty text raises.
  if (Trim(CommandLine).empty() || Argv.empty() || Argv.front().empty()) {
    errno = ENOENT;
    return false;
  }
  int64_t Pid = 0;
  const int32_t E = OsStartProcess(Argv, Pid);
  if (E != 0) {
    errno = E;
    return false;
  }
  // The exit code is not looked at, so true means that the program was started and waited for, not
  // that it succeeded.
  OsWaitForProcess(Pid);
  OsCloseProcess(Pid);
  return true;
}

bool TWin::ShellExecuteEx_(const std::string& AppName, const std::string& Parameters, int32_t ShowCmd,
                           TShellExecuteInfo& ExecInfo)
{
  ExecInfo = TShellExecuteInfo{};
  ExecInfo.File = AppName;
  ExecInfo.Parameters = Parameters;
  ExecInfo.Show = ShowCmd;
  ExecInfo.InstApp = StartFile({}, AppName, Parameters, {}, ExecInfo.Process);
  return ExecInfo.InstApp > 32;
}

bool TWin::ExecuteProgramWithoutWaiting(const std::string& AppName, const std::string& Parameters, int32_t ShowCmd)
{
  TShellExecuteInfo Info;
  const bool Ok = ShellExecuteEx_(AppName, Parameters, ShowCmd, Info);
  if (Ok)
    OsCloseProcess(Info.Process);
  return Ok;
}

int32_t TWin::ExecuteProgram(const std::string& AppName, const std::string& Parameters, int32_t MilliSeconds)
{
  TShellExecuteInfo Info;
  if (!ShellExecuteEx_(AppName, Parameters, SW_HIDE, Info))
    return 0;
  int32_t Code = OsStillActive;
  do {
    // MilliSeconds is the pause between two polls, not a time limit: with 200 the exit code is
    // read about five times a second. A negative value skips both the pause and the message
    // handling.
    if (MilliSeconds >= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(MilliSeconds));
      OsProcessMessages();
    }
    Code = OsProcessExitCode(Info.Process);
  } while (Code == OsStillActive && !OsApplicationTerminated());
  // Also reached when the application is terminating while the program still runs; the result is
  // then OsStillActive.
  OsCloseProcess(Info.Process);
  return Code;
}

std::string TWin::ExecuteProgramWaitAndCapture(const std::string& AppName, const std::string& Parameters)
{
  if (OsFindExecutable(AppName).empty())
    throw Exception("Failed creating the console process. System error msg: " + GetLastErrorStr(ENOENT));
  std::string Output;
  int32_t ExitCode = 0, Step = 0;
  std::vector<std::string> Argv = SplitCommandLine(Parameters);
  Argv.insert(Argv.begin(), AppName);
  const int32_t E = OsRunAndCapture(Argv, Output, ExitCode, Step);
  // Step says where the run failed: 1 and 2 are the two pipes, anything else counts as the start
  // of the program. A program that ran but ended with an error code does not raise; its output is
  // returned.
  if (E != 0) {
    const std::string Text = GetLastErrorStr(E);
    if (Step == 1)
      throw Exception("Failed to create pipe for standard input. System error message: " + Text);
    if (Step == 2)
      throw Exception("Failed to create pipe for standard output. System error message: " + Text);
    throw Exception("Failed creating the console process. System error msg: " + Text);
  }
  return Output;
}

bool TWin::IsExecutable_(const std::string& DocumentFileName)
{
  std::error_code Ec;
  if (DocumentFileName.empty() || !fs::exists(DocumentFileName, Ec))
    return false;
  if (fs::is_regular_file(DocumentFileName, Ec) && !OsFindExecutable(fs::absolute(DocumentFileName, Ec)).empty())
    return true;
  const std::string XdgMime = OsFindExecutable("xdg-mime");
  if (XdgMime.empty())
    return false;
  std::string Type, Desktop;
  int32_t Exit = 0, Step = 0;
  // Two queries in a row: the first turns the file into a type such as text/plain, the second
  // turns that type into the name of a desktop entry.
  if (OsRunAndCapture({XdgMime, "query", "filetype", DocumentFileName}, Type, Exit, Step) != 0 || Exit != 0)
    return false;
  Type = Trim(Type);
  if (Type.empty() || OsRunAndCapture({XdgMime, "query", "default", Type}, Desktop, Exit, Step) != 0 || Exit != 0)
    return false;
  Desktop = Trim(Desktop);
  if (Desktop.empty() || Desktop.find('/') != std::string::npos)
    return false;
  std::vector<std::string> Dirs{OsUserDataFolder()};
  const char* DataDirs = std::getenv("XDG_DATA_DIRS");
  const std::string All = DataDirs && *DataDirs ? DataDirs : "/usr/local/share:/usr/share";
  // "a:b" gives "a" (0 to 1) and "b" (2 to 3), then Start = 4 ends the loop. An empty part, as
  // after a trailing colon, is stored here and skipped in the search below.
  for (size_t Start = 0; Start <= All.size();) {
    size_t End = All.find(':', Start);
    if (End == std::string::npos)
      End = All.size();
    Dirs.push_back(All.substr(Start, End - Start));
    Start = End + 1;
  }
  for (const std::string& Dir : Dirs)
    if (!Dir.empty() && fs::is_regular_file(fs::path(Dir) / "applications" / Desktop, Ec))
      return true;
  return false;
}

void TWin::ShellExec(intptr_t /*hWnd*/, const std::string& Operation, const std::string& FileName,
                     const std::string& Parameters, const std::string& Directory, int32_t /*ShowCmd*/)
{
  int64_t Pid = 0;
  const int32_t Result = StartFile(Operation, FileName, Parameters, Directory, Pid);
  if (Result > 32) {
    OsCloseProcess(Pid);
    return;
  }
  for (const ShellResult& R : ShellResults)
    if (R.Code == Result)
      RaiseException_(R.Text);
}

// setfacl is started but not waited for, so its own errors do not show here; only a failed start
// raises, for example when setfacl is not found.
void TWin::Cacls(const std::string& cmdParams) { ShellExec(0, {}, "setfacl", cmdParams, {}, SW_HIDE); }
