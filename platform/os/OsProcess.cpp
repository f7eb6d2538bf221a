/*
 * Starts child processes with posix_spawnp and collects their exit codes with waitpid.
 * OsStartProcess and OsRunAndCapture share Spawn, which wires up the child's descriptors. The
 * kernel hands out an exit status once, so the query and wait functions keep it in g_ended until
 * OsCloseProcess erases it. OsRunAndCapture reaps its own child and does not use that map.
 */
#include "OsProcess.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// Exit codes of processes that ended before OsCloseProcess.
std::map<pid_t, int32_t> g_ended;

// The regular file test keeps out folders, for which X_OK means permission to search.
bool IsExecutableFile(const std::string& Path)
{
  struct stat St
  {
  };
  return ::stat(Path.c_str(), &St) == 0 && S_ISREG(St.st_mode) && ::access(Path.c_str(), X_OK) == 0;
}

// An exit with 3 gives 3; a kill by signal 9 gives 128 + 9 = 137.
int32_t DecodeStatus(int Status)
{
  if (WIFEXITED(Status))
    return WEXITSTATUS(Status);
  if (WIFSIGNALED(Status))
    return 128 + WTERMSIG(Status);
  return -1;
}

// Owns the spawn action list: destroyed only if its initialisation succeeded, and not copyable, so
// it cannot be destroyed twice.
class FileActions
{
public:
  FileActions() { Err = ::posix_spawn_file_actions_init(&A); }
  ~FileActions()
  {
    if (Err == 0)
      ::posix_spawn_file_actions_destroy(&A);
  }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  posix_spawn_file_actions_t A{};
  int Err = 0;
};

// A negative InFd gives the child /dev/null as input, and a negative OutFd leaves it the parent's
// output. The result is the error code itself, as the posix_spawn functions return it; errno is
// not consulted.
int32_t Spawn(const std::vector<std::string>& Argv, pid_t& Pid, int InFd, int OutFd, const std::string& Directory)
{
  if (Argv.empty() || Argv[0].empty())
    return EINVAL;
  FileActions Fa;
  if (Fa.Err)
    return Fa.Err;
  int E = 0;
  if (InFd >= 0)
    E = ::posix_spawn_file_actions_adddup2(&Fa.A, InFd, 0);
  else
    E = ::posix_spawn_file_actions_addopen(&Fa.A, 0, "/dev/null", O_RDONLY, 0);
  if (E == 0 && OutFd >= 0)
    E = ::posix_spawn_file_actions_adddup2(&Fa.A, OutFd, 1);
  if (E == 0 && !Directory.empty())
    E = ::posix_spawn_file_actions_addchdir_np(&Fa.A, Directory.c_str());
  if (E)
    return E;
  std::vector<char*> Args;
  for (const auto& S : Argv)
    Args.push_back(const_cast<char*>(S.c_str()));
  // The argument array must end with a null pointer.
  Args.push_back(nullptr);
  return ::posix_spawnp(&Pid, Args[0], &Fa.A, nullptr, Args.data(), environ);
}

} // namespace

std::string OsFindExecutable(const std::string& Name)
{
  if (Name.empty())
    return {};
  if (Name.find('/') != std::string::npos)
    return IsExecutableFile(Name) ? Name : std::string();
  const char* Path = std::getenv("PATH");
  const std::string Dirs = Path && *Path ? Path : "/usr/local/bin:/usr/bin:/bin";
  size_t Start = 0;
  // Using <= lets an empty last entry count: for "/bin:" the second round starts at 5, the text's
  // size, and yields ".".
  while (Start <= Dirs.size()) {
    size_t End = Dirs.find(':', Start);
    if (End == std::string::npos)
      End = Dirs.size();
    const std::string Dir = End > Start ? Dirs.substr(Start, End - Start) : ".";
    const std::string Candidate = Dir + "/" + Name;
    if (IsExecutableFile(Candidate))
      return Candidate;
    Start = End + 1;
  }
  return {};
}

std::string OsShellQuote(const std::string& S)
{
  std::string R = "'";
  for (char C : S) {
    // A quote cannot be escaped inside single quotes, so the text is closed, an escaped quote
    // added and the text reopened: it's becomes 'it'\''s'.
    if (C == '\'')
      R += "'\\''";
    else
      R += C;
  }
  return R + "'";
}

int32_t OsStartProcess(const std::vector<std::string>& Argv, int64_t& Pid, const std::string& Directory)
{
  pid_t P = 0;
  const int32_t E = Spawn(Argv, P, -1, -1, Directory);
  Pid = E == 0 ? P : 0;
  return E;
}

int32_t OsProcessExitCode(int64_t Pid)
{
  const auto P = static_cast<pid_t>(Pid);
  if (auto It = g_ended.find(P); It != g_ended.end())
    return It->second;
  int Status = 0;
  const pid_t R = ::waitpid(P, &Status, WNOHANG);
  // With WNOHANG, 0 means the child exists but has not ended.
  if (R == 0)
    return OsStillActive;
  if (R != P)
    return -1;
  // This waitpid reaped the child, so a later one would fail; the stored code answers repeated
  // questions.
  return g_ended[P] = DecodeStatus(Status);
}

int32_t OsWaitForProcess(int64_t Pid)
{
  const auto P = static_cast<pid_t>(Pid);
  if (auto It = g_ended.find(P); It != g_ended.end())
    return It->second;
  int Status = 0;
  pid_t R;
  do {
    R = ::waitpid(P, &Status, 0);
  } while (R < 0 && errno == EINTR);
  if (R != P)
    return -1;
  return g_ended[P] = DecodeStatus(Status);
}

void OsCloseProcess(int64_t Pid)
{
  const auto P = static_cast<pid_t>(Pid);
  // An id of 0 or below would make waitpid wait for other children. If the code was stored, the
  // child is already reaped.
  if (g_ended.erase(P) > 0 || P <= 0)
    return;
  int Status = 0;
  // A child that has ended is reaped by this call itself; for a running one a detached thread
  // waits, so no zombie stays behind.
  if (::waitpid(P, &Status, WNOHANG) == 0)
    std::thread([P] {
      int S = 0;
      while (::waitpid(P, &S, 0) < 0 && errno == EINTR) {
      }
    }).detach();
}

int32_t OsRunAndCapture(const std::vector<std::string>& Argv, std::string& Output, int32_t& ExitCode,
                        int32_t& FailedStep)
{
  Output.clear();
  ExitCode = -1;
  FailedStep = 0;
  int InPipe[2], OutPipe[2];
  // Close-on-exec keeps the original pipe ends out of the child, which gets just the copies made
  // by dup2. With an inherited write end of its own input it would never see the end of that
  // input.
  if (::pipe2(InPipe, O_CLOEXEC) != 0) {
    FailedStep = 1;
    return errno;
  }
  if (::pipe2(OutPipe, O_CLOEXEC) != 0) {
    // Saved first, since close may change errno.
    const int32_t E = errno;
    ::close(InPipe[0]);
    ::close(InPipe[1]);
    FailedStep = 2;
    return E;
  }
  pid_t Pid = 0;
  const int32_t E = Spawn(Argv, Pid, InPipe[0], OutPipe[1], {});
  ::close(InPipe[0]);
  ::close(InPipe[1]); // the child reads an empty input
  ::close(OutPipe[1]);
  if (E != 0) {
    ::close(OutPipe[0]);
    FailedStep = 3;
    return E;
  }
  // Read while waiting, so a child that writes more than the pipe holds cannot block.
  char Buf[2048];
  bool Ended = false, Eof = false;
  int Status = 0;
  while (!Ended) {
    pollfd Pfd{OutPipe[0], POLLIN, 0};
    // At end of file poll would return at once, so a plain 50 ms sleep keeps the loop from
    // spinning.
    if (Eof) {
      ::poll(nullptr, 0, 50);
    } else if (::poll(&Pfd, 1, 50) > 0) {
      const ssize_t N = ::read(OutPipe[0], Buf, sizeof Buf);
      if (N > 0)
        Output.append(Buf, static_cast<size_t>(N));
      else if (N == 0)
        Eof = true;
    }
    const pid_t R = ::waitpid(Pid, &Status, WNOHANG);
    // The child's end, not the end of its output, stops the loop: it may close its output early
    // and run on.
    Ended = R == Pid || (R < 0 && errno != EINTR);
  }
  // Take what is left without waiting for descendants that may hold the pipe open.
  ::fcntl(OutPipe[0], F_SETFL, O_NONBLOCK);
  for (;;) {
    const ssize_t N = ::read(OutPipe[0], Buf, sizeof Buf);
    if (N <= 0)
      break;
    Output.append(Buf, static_cast<size_t>(N));
  }
  ::close(OutPipe[0]);
  ExitCode = DecodeStatus(Status);
  return 0;
}
