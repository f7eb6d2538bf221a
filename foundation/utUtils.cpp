// Identity, folders, fixed formats and scaling formulas.
#include "utUtils.h"

#include "utWin.h"

#include "rtl/FileUtils.h"
#include "rtl/System.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* FolderWord = "Castrelo";
constexpr const char* StdDateTimeFormat = "DD\"/\"MM\"/\"YYYY HH\":\"MM\":\"SS";

std::string BareName(const std::string& FileName) { return ChangeFileExt(ExtractFileName(FileName), ""); }

TFormatSettings BuildFixedFormatSettings()
{
  TFormatSettings S = DefaultFormatSettings();
  S.DecimalSeparator = '.';
  S.ThousandSeparator = ',';
  S.DateSeparator = '/';
  S.TimeSeparator = ':';
  S.ShortDateFormat = "DD\"/\"MM\"/\"YYYY";
  S.ShortTimeFormat = "HH\":\"MM\":\"SS";
  return S;
}

// Built when the program starts, before any other code of the system runs.
[[maybe_unused]] const TFormatSettings& StartUpFixedFormatSettings = FixedFormatSettings();

double PowerOfTwo(int32_t Bits) { return std::ldexp(1.0, Bits & 31); }

} // namespace

std::string GetProductTitle() { return "Orvan Report Viewer"; }

std::string GetProgramKey() { return "OrvanReportViewer"; }

std::string GetOwnModuleName() { return BareName(GetOwnModuleFileName()); }

namespace {

// The temporary folder without its trailing '/' ("" for the root).
std::string TempFolderBase()
{
  std::string Folder = GetTempFolderPath();
  while (!Folder.empty() && Folder.back() == '/')
    Folder.pop_back();
  return Folder;
}

// Removes the entry Name of the folder ParentFd with everything below it; a link is removed as a link, never followed.
// Failures are ignored.
void RemoveTreeAt(int ParentFd, const char* Name)
{
  if (::unlinkat(ParentFd, Name, 0) == 0 || errno != EISDIR)
    return;
  const int Fd = ::openat(ParentFd, Name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (Fd < 0)
    return;
  if (DIR* Dir = ::fdopendir(Fd)) {
    while (const dirent* Entry = ::readdir(Dir))
      if (std::strcmp(Entry->d_name, ".") != 0 && std::strcmp(Entry->d_name, "..") != 0)
        RemoveTreeAt(Fd, Entry->d_name);
    ::closedir(Dir);
  } else {
    ::close(Fd);
  }
  ::unlinkat(ParentFd, Name, AT_REMOVEDIR);
}

// True when the entry Name of the folder ParentFd (AT_FDCWD for a path) is a folder of this user's, not a link.
bool IsOwnFolderAt(int ParentFd, const char* Name)
{
  struct stat St
  {
  };
  return ::fstatat(ParentFd, Name, &St, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(St.st_mode) && St.st_uid == ::geteuid();
}

// True when Folder is this user's own folder (not a link), its mode set to 0700 when it was another. Checked through
// a handle, so that a link planted in its place is never followed.
bool IsPrivateFolder(const std::string& Folder)
{
  const int Fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat St
  {
  };
  const bool Own = Fd >= 0 && ::fstat(Fd, &St) == 0 && St.st_uid == ::geteuid() &&
                   ((St.st_mode & 07777) == 0700 || ::fchmod(Fd, 0700) == 0);
  if (Fd >= 0)
    ::close(Fd);
  return Own;
}

void LogToAppLog(const std::string& Text)
{
  try {
    if (ReadIniBool(GetAppIniFileName(), "General", "Log", false))
      WriteLogLine(GetAppLogFileName(), Text);
  } catch (...) { // logging never stops the caller
  }
}

// The name of the user's temporary folder in the temporary folder.
std::string UserTempFolderName() { return "orvan-user-" + std::to_string(::geteuid()); }

// True when the folder open as Fd is still the entry Name of the folder ParentFd (AT_FDCWD for a path).
bool IsStillAt(int Fd, int ParentFd, const char* Name)
{
  struct stat Held
  {
  };
  struct stat Now
  {
  };
  return ::fstat(Fd, &Held) == 0 && ::fstatat(ParentFd, Name, &Now, AT_SYMLINK_NOFOLLOW) == 0 &&
         Now.st_dev == Held.st_dev && Now.st_ino == Held.st_ino;
}

// The folder of this run that stands in for the user's temporary folder when another user holds its name: made on
// first use, locked while the run lasts, so that the clean-up of other runs leaves it alone, and removed with
// everything in it when the program ends.
class TRunTempFolder
{
public:
  TRunTempFolder() = default;
  TRunTempFolder(const TRunTempFolder&) = delete;
  TRunTempFolder& operator=(const TRunTempFolder&) = delete;
  ~TRunTempFolder() { Remove(); }

  // The folder, made when missing; Refused is the folder it stands in for.
  std::string Get(const std::string& Refused)
  {
    const std::lock_guard<std::mutex> Lock(FMutex);
    if (!FPath.empty() && IsPrivateFolder(FPath))
      return FPath;
    Remove();
    for (int Attempt = 0;; ++Attempt) {
      std::string Pattern = Refused + "-XXXXXX";
      if (::mkdtemp(Pattern.data()) == nullptr) {
        const int Err = errno;
        throw EInOutError("Cannot create folder \"" + Pattern + "\". " + rtl_detail::SysErrorText(Err));
      }
      const int Fd = ::open(Pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      // Another run's clean-up may have taken the new folder before it was locked: then one is made again.
      if (Fd >= 0 && ::flock(Fd, LOCK_EX) == 0 && IsStillAt(Fd, AT_FDCWD, Pattern.c_str())) {
        FPath = Pattern;
        FLockFd = Fd;
        break;
      }
      const int Err = Fd < 0 ? errno : ENOENT;
      if (Fd >= 0)
        ::close(Fd);
      if (Attempt == 99)
        throw EInOutError("Cannot create folder \"" + Pattern + "\". " + rtl_detail::SysErrorText(Err));
    }
    LogToAppLog("The temporary folder \"" + Refused + "\" is not this user's own: this run uses \"" + FPath + "\".");
    return FPath;
  }

private:
  void Remove()
  {
    if (!FPath.empty() && IsOwnFolderAt(AT_FDCWD, FPath.c_str()))
      RemoveTreeAt(AT_FDCWD, FPath.c_str());
    FPath.clear();
    if (FLockFd >= 0)
      ::close(FLockFd);
    FLockFd = -1;
  }

  std::mutex FMutex;
  std::string FPath;
  int FLockFd = -1;
};

// Removes the folder Name of the folder ParentFd when it is this user's, empty and no run holds its lock.
void RemoveUnusedRunFolderAt(int ParentFd, const char* Name)
{
  const int Fd = ::openat(ParentFd, Name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (Fd < 0)
    return;
  struct stat St
  {
  };
  // Removing a folder that is not empty fails, and leaves it as it is.
  if (::fstat(Fd, &St) == 0 && St.st_uid == ::geteuid() && ::flock(Fd, LOCK_EX | LOCK_NB) == 0 &&
      IsStillAt(Fd, ParentFd, Name))
    ::unlinkat(ParentFd, Name, AT_REMOVEDIR);
  ::close(Fd);
}

} // namespace

std::string GetUserTempFolder()
{
  const std::string Folder = TempFolderBase() + "/" + UserTempFolderName();
  if (::mkdir(Folder.c_str(), 0700) != 0 && errno != EEXIST) {
    const int Err = errno;
    throw EInOutError("Cannot create folder \"" + Folder + "\". " + rtl_detail::SysErrorText(Err));
  }
  if (IsPrivateFolder(Folder))
    return Folder + "/";
  // Another user made it first (or planted a link or a file there): this run keeps to a private folder of its own.
  static TRunTempFolder RunFolder;
  return RunFolder.Get(Folder) + "/";
}

namespace {
// Calls Act with the temporary folder base (open) and the name of each of this user's folders in it whose name Wanted
// accepts; links are not followed. Failures are ignored.
void ForEachOwnTempFolder(const std::function<bool(std::string_view Name)>& Wanted,
                          const std::function<void(int BaseFd, const std::string& Name)>& Act)
{
  const std::string Base = TempFolderBase();
  const int Fd = ::open(Base.empty() ? "/" : Base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0)
    return;
  DIR* Dir = ::fdopendir(Fd);
  if (Dir == nullptr) {
    ::close(Fd);
    return;
  }
  std::vector<std::string> Names;
  while (const dirent* Entry = ::readdir(Dir))
    if (Wanted(Entry->d_name) && IsOwnFolderAt(Fd, Entry->d_name))
      Names.emplace_back(Entry->d_name);
  for (const std::string& Name : Names)
    Act(Fd, Name);
  ::closedir(Dir);
}
} // namespace

void RemoveUserTempFolders(const std::string& NamePrefix)
{
  if (NamePrefix.empty())
    return;
  ForEachOwnTempFolder([&](std::string_view Name) { return Name.starts_with(NamePrefix); },
                       [](int BaseFd, const std::string& Name) { RemoveTreeAt(BaseFd, Name.c_str()); });
}

void CleanUserTempFolders(const std::function<void(const std::string& Folder)>& Clean)
{
  const std::string Base = TempFolderBase();
  const std::string Own = UserTempFolderName();
  const std::string RunPrefix = Own + "-";
  ForEachOwnTempFolder([&](std::string_view Name) { return Name == Own || Name.starts_with(RunPrefix); },
                       [&](int BaseFd, const std::string& Name) {
                         Clean(Base + "/" + Name + "/");
                         if (Name != Own)
                           RemoveUnusedRunFolderAt(BaseFd, Name.c_str());
                       });
}

std::string GetCompanyTempFolder() { return GetUserTempFolder() + FolderWord + "/"; }

std::string GetTempFolder()
{
  const std::string Key = GetProgramKey();
  return GetCompanyTempFolder() + (Key.empty() ? "" : Key + "/");
}

std::string GetCompanyDataFolder()
{
  if (TWin::IsWindows7())
    return IncludeTrailingPathDelimiter(TWin::GetCommonAppDataPath()) + FolderWord + "/";
  return GetExeDir();
}

std::string GetDataFolderPath()
{
  std::string Result = GetCompanyDataFolder();
  const std::string Key = GetProgramKey();
  if (!Key.empty() && TWin::IsWindows7())
    Result = IncludeTrailingPathDelimiter(Result) + Key;
  EnsureDirectory(Result);
  return Result;
}

std::string GetDataFolder() { return IncludeTrailingPathDelimiter(GetDataFolderPath()); }

std::string GetLogsFolder()
{
  const std::string Folder = GetDataFolder() + "Logs/";
  EnsureDirectory(Folder);
  return Folder;
}

std::string GetLogFileName(const std::string& Name) { return GetLogsFolder() + Name + ".log"; }

std::string GetAppLogFileName() { return GetLogFileName(BareName(ParamStr(0))); }

std::string MakeFolderFileName(const std::string& Folder, const std::string& FileName, const std::string& Ext)
{
  return Folder + BareName(FileName) + Ext;
}

std::string MakeIniFileName(const std::string& Folder, const std::string& FileName)
{
  return MakeFolderFileName(Folder, FileName, ".ini");
}

std::string GetIniFileName(const std::string& FileName) { return MakeIniFileName(GetDataFolder(), FileName); }

std::string GetAppIniFileName() { return GetIniFileName(ParamStr(0)); }

std::string GetExeFolder() { return ExtractFilePath(ParamStr(0)); }

std::string GetExeDir() { return IncludeTrailingPathDelimiter(GetExeFolder()); }

void* AllocateBuffer(void*& Buffer, int32_t Size)
{
  if (Size < 0)
    throw EOutOfMemory("Out of memory");
  Buffer = nullptr;
  if (Size > 0) {
    Buffer = std::malloc(static_cast<size_t>(Size));
    if (Buffer == nullptr)
      throw EOutOfMemory("Out of memory");
  }
  return Buffer;
}

const TFormatSettings& FixedFormatSettings()
{
  static const TFormatSettings Settings = BuildFixedFormatSettings();
  return Settings;
}

std::string DateTimeToStdStr(TDateTime Value)
{
  try {
    return FormatDateTime(StdDateTimeFormat, Value, FixedFormatSettings());
  } catch (Exception& E) {
    E.SetMessage(E.Message() + "\r" + "At DateTimeToStdStr()");
    throw;
  }
}

std::string FormatLogTime(TDateTime Value) { return FormatDateTime(StdDateTimeFormat, Value, FixedFormatSettings()); }

double AduFromResolution(int32_t Bits, double Range)
{
  if (std::fabs(Range) <= 1e-12)
    throw Exception("Invalid amplitude range");
  return (PowerOfTwo(Bits) - 1) / Range;
}

double CalcBaseY(int32_t Bits, double Range)
{
  if (Range == 0)
    throw EZeroDivide("Floating point division by zero");
  return PowerOfTwo(Bits) / Range;
}

double CalcBaseX(int32_t SamplesPerSecond) { return static_cast<double>(int64_t{SamplesPerSecond} * 10) / 25; }

bool IsDataSetBrowsing(const TDataSet& DataSet) { return DataSet.State() == dsBrowse; }
