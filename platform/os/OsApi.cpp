/*
 * Answers questions about the process and its system through Linux and glibc calls: procfs,
 * environment variables, the dynamic loader and file locks. Four file-level variables hold what
 * callers set or what was read once: the program name, a pinned version and two hooks. The library
 * functions build on the program's folder, which comes from the executable's link in procfs, and
 * the raising symbol lookup wraps the one that reports by text. Folder lookups share one rule: an
 * environment variable counts if it is an absolute path, except for the temporary folder, which
 * takes any non-empty value.
 */
#include "OsApi.h"

#include "rtl/System.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <link.h>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// The program name given to OsSetCommandLine; the parameters live in the run-time library's command line.
std::optional<std::string> g_argv0;
std::optional<std::pair<uint32_t, uint32_t>> g_versionForTesting;
std::function<void()> g_processMessages;
std::function<bool()> g_terminated;

std::vector<std::string> ReadProcCmdLine()
{
  std::ifstream In("/proc/self/cmdline", std::ios::binary);
  const std::string All((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  std::vector<std::string> Args;
  // Entries in this file end with a zero byte, so "app", 0, "-x", 0 gives "app" and "-x". An empty
  // argument between two zero bytes is kept, and a last entry without its zero byte runs to the
  // end of the data.
  size_t Start = 0;
  while (Start < All.size()) {
    size_t End = All.find('\0', Start);
    if (End == std::string::npos)
      End = All.size();
    Args.push_back(All.substr(Start, End - Start));
    Start = End + 1;
  }
  return Args;
}

const std::string& Argv0()
{
  // Unset and empty differ here: a name set as empty by OsSetCommandLine stays empty, while an
  // unset one is read from procfs once and kept.
  if (!g_argv0) {
    const std::vector<std::string> Args = ReadProcCmdLine();
    g_argv0 = Args.empty() ? std::string() : Args.front();
  }
  return *g_argv0;
}

// Parses the leading decimal number of S; 0 when there is none.
uint32_t LeadingNumber(const char* S, const char** End)
{
  // The limit stops N at 999999 at most, so it cannot overflow; further digits stay unread and End
  // points at them.
  uint32_t N = 0;
  while (*S >= '0' && *S <= '9' && N < 100000) {
    N = N * 10 + static_cast<uint32_t>(*S - '0');
    ++S;
  }
  *End = S;
  return N;
}

std::string HomeFolder()
{
  const char* Home = std::getenv("HOME");
  if (Home && *Home == '/')
    return Home;
  // The passwd record lives in storage that a later call may overwrite, so the folder is copied
  // into the returned string at once.
  if (const passwd* Pw = ::getpwuid(::geteuid()); Pw && Pw->pw_dir && *Pw->pw_dir == '/')
    return Pw->pw_dir;
  return {};
}

std::string TakeDlError()
{
  // Reading the loader's error also clears it, so the pointer is kept instead of asking twice.
  const char* E = ::dlerror();
  return E ? std::string(E) : std::string("unknown dynamic-loader error");
}

} // namespace

void OsSetCommandLine(std::vector<std::string> ArgvIn)
{
  // The program name must be copied out before the first entry is erased and the rest moved away.
  // The run-time library receives parameters alone, which is why index 0 is answered separately in
  // OsParamStr.
  g_argv0 = ArgvIn.empty() ? std::string() : ArgvIn.front();
  if (!ArgvIn.empty())
    ArgvIn.erase(ArgvIn.begin());
  SetCommandLineParams(std::move(ArgvIn));
}

int32_t OsParamCount() { return ParamCount(); }

std::string OsParamStr(int32_t Index) { return Index == 0 ? Argv0() : ParamStr(Index); }

int32_t OsGetLastError() { return errno; }

void OsSetLastError(int32_t Code) { errno = Code; }

std::string OsErrorText(int32_t Code)
{
  char Buf[512];
  // The returned text need not lie in Buf, so Buf itself must not be read; the result is copied
  // before Buf goes out of scope.
  const char* Text = ::strerror_r(Code, Buf, sizeof Buf); // GNU form: returns the text
  if (!Text || !*Text || std::strncmp(Text, "Unknown error", 13) == 0)
    return {};
  return Text;
}

bool OsGetVersion(uint32_t& Major, uint32_t& Minor)
{
  // A pinned version is returned as given, without the raise to 6 below.
  if (g_versionForTesting) {
    Major = g_versionForTesting->first;
    Minor = g_versionForTesting->second;
    return true;
  }
  utsname U{};
  if (::uname(&U) != 0)
    return false;
  const char* P = U.release;
  // P moves past each number as it is read: "6.8.0" gives 6, stops at the dot, then gives 8. A
  // release of "5.15" is reported as 6 and 15, since the raise touches the major number alone.
  Major = LeadingNumber(P, &P);
  Minor = 0;
  if (*P == '.')
    Minor = LeadingNumber(P + 1, &P);
  Major = std::max<uint32_t>(Major, 6);
  return true;
}

void OsSetVersionForTesting(uint32_t Major, uint32_t Minor) { g_versionForTesting = std::make_pair(Major, Minor); }

void OsResetVersionForTesting() { g_versionForTesting.reset(); }

void* OsLoadLibrary(const std::string& FileName, std::string& Error)
{
  Error.clear();
  ::dlerror(); // clear a stale error
  std::string Path = FileName;
  // A name with a slash is opened as it stands. A bare name becomes a full path when the program's
  // folder holds such a file; if that file then fails to load, the loader's search path is not
  // tried.
  if (!FileName.empty() && FileName.find('/') == std::string::npos) {
    const std::string Local = OsProgramFolder() + FileName;
    std::error_code Ec;
    if (!OsProgramFolder().empty() && std::filesystem::is_regular_file(Local, Ec))
      Path = Local;
  }
  // An empty name is refused here because glibc would answer it with a handle to the program
  // itself.
  if (Path.empty()) {
    Error = "Empty library name";
    return nullptr;
  }
  // RTLD_NOW resolves all functions now, so a missing one fails here with an error text rather
  // than at its first call. RTLD_LOCAL keeps the library's symbols out of the lookup for libraries
  // loaded later.
  void* H = ::dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!H)
    Error = TakeDlError();
  return H;
}

void* OsGetProcAddress(void* Module, const std::string& Name)
{
  std::string Error;
  void* P = OsFindProcAddress(Module, Name, Error);
  if (!P)
    throw WindowsException(Error + " \r\nAt: GetProcAddress(" + Name + ")");
  return P;
}

void* OsFindProcAddress(void* Module, const std::string& Name, std::string& Error)
{
  Error.clear();
  if (!Module) {
    Error = "No library handle";
    return nullptr;
  }
  ::dlerror();
  // The stale error was cleared just before, so any text found afterwards belongs to this lookup.
  // A symbol can exist with a null address, in which case the loader has no error and the text is
  // made here.
  void* P = ::dlsym(Module, Name.c_str());
  if (!P) {
    const char* E = ::dlerror();
    Error = E ? std::string(E) : "Export " + Name + " is null";
  }
  return P;
}

void OsFreeLibrary(void* Module)
{
  if (Module)
    ::dlclose(Module);
}

std::string OsProgramFileName()
{
  std::error_code Ec;
  const auto P = std::filesystem::read_symlink("/proc/self/exe", Ec);
  return Ec ? std::string() : P.string();
}

std::string OsProgramFolder()
{
  const std::string F = OsProgramFileName();
  // The slash is kept, so "/opt/app/run" gives "/opt/app/" and a file name can be appended
  // directly.
  const size_t Slash = F.rfind('/');
  return Slash == std::string::npos ? std::string() : F.substr(0, Slash + 1);
}

std::string OsModuleFileNameOf(const void* Address)
{
  Dl_info Info{};
  link_map* Map = nullptr;
  if (::dladdr1(Address, &Info, reinterpret_cast<void**>(&Map), RTLD_DL_LINKMAP) == 0)
    return {};
  // The program itself has an empty name in the loader's list.
  if (!Map || !Map->l_name || !*Map->l_name)
    return OsProgramFileName();
  std::error_code Ec;
  // The loader keeps the name a library was opened by, which may be relative; it is resolved
  // against the current folder. Normalizing removes "." and ".." as text, without following links.
  const auto Abs = std::filesystem::absolute(Map->l_name, Ec);
  return Ec ? std::string(Map->l_name) : Abs.lexically_normal().string();
}

namespace {

// $Variable when absolute, else <home>/UnderHome; empty when no home folder is known.
std::string UserFolder(const char* Variable, const char* UnderHome)
{
  const char* Xdg = std::getenv(Variable);
  if (Xdg && *Xdg == '/')
    return Xdg;
  const std::string Home = HomeFolder();
  return Home.empty() ? std::string() : Home + UnderHome;
}

} // namespace

std::string OsUserDataFolder() { return UserFolder("XDG_DATA_HOME", "/.local/share"); }

std::string OsUserConfigFolder() { return UserFolder("XDG_CONFIG_HOME", "/.config"); }

std::string OsTempFolder()
{
  const char* T = std::getenv("TMPDIR");
  std::string R = (T && *T) ? T : "/tmp";
  // Stops at one character so that "/" itself survives; "/var/tmp//" becomes "/var/tmp".
  while (R.size() > 1 && R.back() == '/')
    R.pop_back();
  return R;
}

void OsSetProcessMessagesHook(std::function<void()> Hook) { g_processMessages = std::move(Hook); }

void OsProcessMessages()
{
  if (g_processMessages)
    g_processMessages();
}

void OsSetTerminatedHook(std::function<bool()> Hook) { g_terminated = std::move(Hook); }

bool OsApplicationTerminated() { return g_terminated ? g_terminated() : false; }

intptr_t OsCreateLockFile(const std::string& AppName)
{
  std::string Name = AppName;
  // Without this a slash in the name would point into another folder.
  std::replace(Name.begin(), Name.end(), '/', '_');
  const char* Runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string Folder = (Runtime && *Runtime == '/') ? std::string(Runtime) : OsTempFolder();
  const std::string Path = Folder + "/" + Name + ".lock";
  // An existing file is reused, since the lock and not the file's presence marks the holder.
  // O_CLOEXEC keeps programs started from here from inheriting the descriptor and holding the lock
  // on.
  int Fd = ::open(Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (Fd < 0)
    return 0;
  if (Fd < 3) { // keep clear of the standard descriptors (0 means failure)
    // Takes the lowest free descriptor from 3 up; the low one is closed before the lock is taken.
    const int High = ::fcntl(Fd, F_DUPFD_CLOEXEC, 3);
    ::close(Fd);
    if (High < 0)
      return 0;
    Fd = High;
  }
  // Set last, because the calls above may change errno. LOCK_NB returns at once instead of
  // waiting, and any failure to lock is reported as EEXIST; the descriptor must be closed in that
  // case too.
  errno = ::flock(Fd, LOCK_EX | LOCK_NB) == 0 ? 0 : EEXIST;
  return Fd;
}

void OsCloseLockFile(intptr_t Handle)
{
  // Closing gives up the lock but leaves the file in place. Descriptors 0 to 2 are skipped, which
  // covers the 0 of a failed open.
  if (Handle > 2)
    ::close(static_cast<int>(Handle));
}
