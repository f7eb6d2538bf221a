// TWin toolbox: services, time zone, fonts, folders, file copy/move/trash, shell and network error texts, windows,
// named locks, computer and user names, and the private-profile reader.
#include "utWin.h"

#include "os/OsGui.h"
#include "os/OsProcess.h"
#include "rtl/IniFiles.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// ---- Services ----

enum class ServiceState
{
  Stopped,
  StartPending,
  StopPending,
  Running
};

struct ServiceStatus
{
  ServiceState State = ServiceState::Stopped;
  uint32_t WaitHint = 0;   // systemd gives none
  uint32_t CheckPoint = 0; // systemd gives none
};

// Runs systemctl; returns an empty text on success, else the failure text.
std::string RunSystemctl(const std::string& Systemctl, const std::vector<std::string>& Args, std::string& Output,
                         int32_t& ExitCode)
{
  std::vector<std::string> Argv{Systemctl};
  Argv.insert(Argv.end(), Args.begin(), Args.end());
  int32_t Step = 0;
  const int32_t E = OsRunAndCapture(Argv, Output, ExitCode, Step);
  // Trim drops the line break after systemctl's answer, which the comparisons with words such as
  // "active" need. An empty return value only says that systemctl ran; its verdict is in ExitCode
  // and Output.
  Output = Trim(Output);
  return E == 0 ? std::string() : TWin::GetLastErrorStr(E);
}

// False means that systemctl could not run or printed a word not listed here; Status is then
// unchanged.
bool QueryServiceStatus(const std::string& Systemctl, const std::string& Name, ServiceStatus& Status)
{
  std::string Out;
  int32_t Exit = 0;
  // The exit code is not used, because is-active also ends with a nonzero code for a unit that is
  // merely inactive; the printed word decides. The "--" ends the options, so a service name
  // starting with a dash is still taken as a name.
  if (!RunSystemctl(Systemctl, {"is-active", "--", Name}, Out, Exit).empty())
    return false;
  if (Out == "active" || Out == "reloading" || Out == "refreshing")
    Status.State = ServiceState::Running;
  else if (Out == "activating")
    Status.State = ServiceState::StartPending;
  else if (Out == "deactivating")
    Status.State = ServiceState::StopPending;
  else if (Out == "inactive" || Out == "failed" || Out == "dead")
    Status.State = ServiceState::Stopped;
  else
    return false;
  return true;
}

[[noreturn]] void RaiseQueryFailed(const std::string& Display)
{
  // A failed query leaves no errno value to report here, so the text of EIO stands in for it.
  throw WindowsException(JoinMessageLines(TWin::GetLastErrorStr(EIO), "QueryServiceStatusEx(" + Display + ") failed"));
}

// Waits while the service stays in State; false when the wait timed out.
bool WaitWhilePending(const std::string& Systemctl, const std::string& Name, ServiceState State, ServiceStatus& Status,
                      uint32_t TimeoutMs, const std::string& Display)
{
  using Clock = std::chrono::steady_clock;
  // Start is the moment of the last progress: a higher check point moves it forward, so a service
  // that keeps advancing is not timed out. With the check point fixed at 0, the whole wait counts.
  auto Start = Clock::now();
  uint32_t OldCheckPoint = Status.CheckPoint;
  while (Status.State == State) {
    // WaitHint 0 gives 0 / 10 = 0, raised to 100, so the state is read again about ten times a
    // second. The clamp also caps the pause for a long hint at 50 seconds.
    const uint32_t Wait = std::clamp<uint32_t>(Status.WaitHint / 10, 100, 50000);
    std::this_thread::sleep_for(std::chrono::milliseconds(Wait));
    OsProcessMessages();
    // A failed query raises instead of returning false, so false is kept for the timeout alone.
    if (!QueryServiceStatus(Systemctl, Name, Status))
      RaiseQueryFailed(Display);
    if (Status.CheckPoint > OldCheckPoint) {
      Start = Clock::now();
      OldCheckPoint = Status.CheckPoint;
    } else {
      // With WaitHint 0 and the caller's 60000 the limit is 60000 ms. Widening to 64 bits before
      // the multiplication keeps a large hint from wrapping around.
      const auto Limit = std::max<uint64_t>(uint64_t{Status.WaitHint} * 10, TimeoutMs);
      const auto Elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - Start).count();
      if (static_cast<uint64_t>(Elapsed) > Limit)
        return false;
    }
  }
  return true;
}

// ---- Text helpers ----

// Number of UTF-16 code units of a UTF-8 text.
size_t Utf16Length(const std::string& S)
{
  size_t N = 0;
  for (unsigned char C : S) {
    // Bytes of the form 10xxxxxx only continue a character, so counting the others counts
    // characters. The bytes C3 A9 give 1; a four-byte character starting with F0 gives 2.
    if ((C & 0xC0) != 0x80)
      ++N;
    if (C >= 0xF0)
      ++N; // a character outside the basic plane takes two units
  }
  return N;
}

// The first MaxChars code points of a UTF-8 text.
std::string CutCodePoints(const std::string& S, size_t MaxChars)
{
  size_t Count = 0;
  for (size_t I = 0; I < S.size(); ++I) {
    if ((static_cast<unsigned char>(S[I]) & 0xC0) != 0x80) {
      // The cut comes only at the first byte of a character, so none is split. With the bytes 61
      // C3 A9 62 and MaxChars 2, the byte 62 finds Count = 2 and the first three bytes are
      // returned.
      if (Count == MaxChars)
        return S.substr(0, I);
      ++Count;
    }
  }
  return S;
}

std::string PercentEncodePath(const std::string& Path)
{
  static const char Hex[] = "0123456789ABCDEF";
  std::string R;
  for (unsigned char C : Path) {
    // Works on single bytes, unsigned because isalnum and the table index need values from 0 to
    // 255. A space becomes %20, a percent sign %25, and the bytes C3 A9 become %C3%A9; slashes
    // stay so that the path keeps its parts.
    if (std::isalnum(C) || C == '/' || C == '-' || C == '_' || C == '.' || C == '~') {
      R += static_cast<char>(C);
    } else {
      R += '%';
      R += Hex[C >> 4];
      R += Hex[C & 15];
    }
  }
  return R;
}

// Shell file-operation result codes used by DeleteToRecycleBin.
constexpr int32_t DE_ROOTDIR = 0x74;
// The DE_ codes here have their rows in ShFileOperationTexts under the decimal value: 0x78 is 120.
constexpr int32_t DE_ACCESSDENIEDSRC = 0x78;
constexpr int32_t DE_INVALIDFILES = 0x7C;
constexpr int32_t DE_FILENAMETOOLONG = 0x81;
constexpr int32_t DE_UNKNOWN = 0x402;

struct CodeText
{
  int32_t Code;
  const char* Text;
};

const CodeText ShFileOperationTexts[] = {
    {113, "DE_SAMEFILE 0x71 The source and destination files are the same file."},
    {114, "DE_MANYSRC1DEST 0x72 Multiple file paths were specified in the source buffer, but only one destination "
          "file path."},
    {115, "DE_DIFFDIR 0x73 Rename operation was specified but the destination path is a different directory. Use the "
          "move operation instead."},
    {116, "DE_ROOTDIR 0x74 The source is a root directory, which cannot be moved or renamed."},
    {117, "DE_OPCANCELLED 0x75 The operation was canceled by the user, or silently canceled if the appropriate flags "
          "were supplied to SHFileOperation."},
    {118, "DE_DESTSUBTREE 0x76 The destination is a subtree of the source."},
    {120, "DE_ACCESSDENIEDSRC 0x78 Security settings denied access to the source."},
    {121, "DE_PATHTOODEEP 0x79 The source or destination path exceeded or would exceed MAX_PATH."},
    {122, "DE_MANYDEST 0x7A The operation involved multiple destination paths, which can fail in the case of a move "
          "operation."},
    {124, "DE_INVALIDFILES 0x7C The path in the source or destination or both was invalid."},
    {125, "DE_DESTSAMETREE 0x7D The source and destination have the same parent folder."},
    {126, "DE_FLDDESTISFILE 0x7E The destination path is an existing file."},
    {128, "DE_FILEDESTISFLD 0x80 The destination path is an existing folder."},
    {129, "DE_FILENAMETOOLONG 0x81 The name of the file exceeds MAX_PATH."},
    {130, "DE_DEST_IS_CDROM 0x82 The destination is a read-only CD-ROM, possibly unformatted."},
    {131, "DE_DEST_IS_DVD 0x83 The destination is a read-only DVD, possibly unformatted."},
    {132, "DE_DEST_IS_CDRECORD 0x84 The destination is a writable CD-ROM, possibly unformatted."},
    {133, "DE_FILE_TOO_LARGE 0x85 The file involved in the operation is too large for the destination media or file "
          "system."},
    {134, "DE_SRC_IS_CDROM 0x86 The source is a read-only CD-ROM, possibly unformatted."},
    {135, "DE_SRC_IS_DVD 0x87 The source is a read-only DVD, possibly unformatted."},
    {136, "DE_SRC_IS_CDRECORD 0x88 The source is a writable CD-ROM, possibly unformatted."},
    {183, "DE_ERROR_MAX 0xB7 MAX_PATH was exceeded during the operation."},
    {1026, "DE_UNKNOWN 0x402 An unknown error occurred. This is typically due to an invalid path in the source or "
           "destination. This error does not occur on Windows Vista and later."},
    {65536, "ERRORONDEST 0x10000 An unspecified error occurred on the destination."},
    {65652, "DE_ROOTDIR | ERRORONDEST 0x10074 Destination is a root directory and cannot be renamed."},
};

const CodeText NetConnectionTexts[] = {
    {5, "The caller does not have access to the network resource."},
    {66, "The device type and the resource type do not match."},
    {67, "The value specified by the lpRemoteName member is not acceptable to any network resource provider, either "
         "because the resource name is invalid, or because the named resource cannot be located."},
    {85, "The local device specified by the lpLocalName member is already connected to a network resource."},
    {86, "The specified password is invalid and the CONNECT_INTERACTIVE flag is not set."},
    {87, "A parameter is incorrect."},
    {170, "The router or provider is busy, possibly initializing. The caller should retry."},
    {487, "An attempt was made to access an invalid address."},
    {1200, "The value specified by lpLocalName is invalid."},
    {1202, "An entry for the device specified by lpLocalName is already in the user profile."},
    {1203, "No network provider accepted the given network path."},
    {1204, "The value specified by the lpProvider member does not match any provider."},
    {1205, "The system is unable to open the user profile to process persistent connections."},
    {1206, "The user profile is in an incorrect format."},
    {1222, "The network is unavailable."},
    {1223, "The attempt to make the connection was canceled by the user through a dialog box from one of the network "
           "resource providers, or by a called resource."},
    {1326, "A logon failure because of an unknown user name or a bad password."},
    {2202, "The specified user name is not valid."},
    {2250, "The name specified by the lpName parameter is not a redirected device, or the system is not currently "
           "connected to the device specified by the parameter."},
    {2401, "There are open files, and the fForce parameter is FALSE."},
    {2404, "The device is in use by an active process and cannot be disconnected."},
};

constexpr uint32_t ERROR_EXTENDED_ERROR = 1208;
constexpr uint32_t ERROR_NOT_SUPPORTED = 50;

void CheckDriveLetter(const std::string& DriveLetter, const std::string& Where)
{
  // "C:" (2 units) and an empty text (0) fail here, which also guarantees that Letter[0] below
  // reads a real character.
  if (Utf16Length(DriveLetter) != 1)
    TWin::RaiseException_("Invalid drive letter string. At " + Where + "()");
  // Upper-casing lets "c" pass like "C". A single letter outside ASCII passes the length check but
  // fails here, since its first byte is not between A and Z.
  const std::string Letter = UpperCase(DriveLetter);
  if (Letter[0] < 'A' || Letter[0] > 'Z')
    TWin::RaiseException_("Invalid drive letter. At " + Where + "()");
}

} // namespace

void TWin::StartOrStopService(bool StartOrStop, const std::string& ServiceName, const std::string& ServiceDisplayName,
                              const std::string& PendingServiceErrorMessage)
{
  const std::string At = "() failed at StartService(" + ServiceDisplayName + ")";
  const std::string Systemctl = OsFindExecutable("systemctl");
  if (Systemctl.empty())
    RaiseLastError(ENOENT, "OpenSCManager" + At);
  std::string Out;
  int32_t Exit = 0;
  // Asking for the load state first separates a service manager that does not answer from a
  // service that is unknown. A nonzero exit code carries no errno, so the text of ECONNREFUSED
  // stands in for it.
  const std::string RunError =
      RunSystemctl(Systemctl, {"show", "--property=LoadState", "--value", "--", ServiceName}, Out, Exit);
  if (!RunError.empty() || Exit != 0)
    throw WindowsException(
        JoinMessageLines(RunError.empty() ? GetLastErrorStr(ECONNREFUSED) : RunError, "OpenSCManager" + At));
  if (Out.empty() || Out == "not-found")
    RaiseLastError(ENOENT, "OpenService" + At);

  ServiceStatus Status;
  if (!QueryServiceStatus(Systemctl, ServiceName, Status))
    RaiseQueryFailed(ServiceDisplayName);
  if (StartOrStop) {
    // A service that runs or is starting is left alone, and the method returns without waiting for
    // a pending start to finish.
    if (Status.State != ServiceState::Stopped && Status.State != ServiceState::StopPending)
      return;
    // A stop under way is waited out for up to 60 seconds before the start is requested. On
    // timeout the caller's message is raised, or "Pending service" when that is empty.
    if (Status.State == ServiceState::StopPending &&
        !WaitWhilePending(Systemctl, ServiceName, ServiceState::StopPending, Status, 60000, ServiceDisplayName))
      RaiseException_(PendingServiceErrorMessage.empty() ? std::string("Pending service") : PendingServiceErrorMessage);
    const std::string E = RunSystemctl(Systemctl, {"start", "--", ServiceName}, Out, Exit);
    // E holds a text when systemctl could not be run; Exit alone is nonzero when it ran and
    // reported a failure.
    if (!E.empty() || Exit != 0)
      throw WindowsException(
          JoinMessageLines(E.empty() ? "systemctl start exited with code " + std::to_string(Exit) : E,
                           "StartService(" + ServiceDisplayName + ") failed"));
  } else {
    // A stop under way counts as done and is not waited for. A service still starting is not in
    // this test, so it is sent a stop like a running one.
    if (Status.State == ServiceState::Stopped || Status.State == ServiceState::StopPending)
      return;
    const std::string E = RunSystemctl(Systemctl, {"stop", "--", ServiceName}, Out, Exit);
    if (!E.empty() || Exit != 0)
      throw WindowsException(JoinMessageLines(E.empty() ? "systemctl stop exited with code " + std::to_string(Exit) : E,
                                              "ControlService(" + ServiceDisplayName + ") failed to stop service."));
  }
}

TDateTime TWin::UniversalDateTimeToLocalDateTime(TDateTime UTC)
{
  ::tzset();
  // 25570.25 is 1.25 days after the base date, so it gives 108000 seconds. floor keeps moments
  // before 1970 from being rounded up to the next second, as a plain cast would do.
  const double Seconds = std::floor((UTC - 25569.0) * 86400.0); // 25569 = 1 Jan 1970
  // Must come before the cast, because converting NaN, infinity or a value beyond the range of
  // time_t is undefined.
  if (!std::isfinite(Seconds) || std::fabs(Seconds) > 1e15)
    throw WindowsException(
        JoinMessageLines("SystemTimeToTzSpecificLocalTime failed with error message", GetLastErrorStr(EOVERFLOW)));
  const auto T = static_cast<time_t>(Seconds);
  tm Local{};
  if (!::localtime_r(&T, &Local))
    throw WindowsException(JoinMessageLines("SystemTimeToTzSpecificLocalTime failed with error message",
                                            GetLastErrorStr(errno ? errno : EOVERFLOW)));
  // The offset is added to UTC itself, not to the whole seconds, so the fraction of a second
  // survives. An offset of 7200 adds 7200 / 86400, one twelfth of a day.
  return UTC + static_cast<double>(Local.tm_gmtoff) / 86400.0;
}

void TWin::EnumerateFonts(std::vector<std::string>& FontList)
{
  if (!OsGuiApplicationExists())
    RaiseException_("EnumerateFonts() needs a running GUI application");
  for (const std::string& Name : OsFontFamilies()) {
    if (Name.empty() || Name[0] == '@')
      continue;
    // FontList is extended, not cleared, so the comparison covers the caller's own entries as well
    // as the names added in this run.
    if (std::none_of(FontList.begin(), FontList.end(), [&](const std::string& F) { return SameText(F, Name); }))
      FontList.push_back(Name);
  }
}

std::string TWin::GetWinDir() { return GetSpecialPath(CSIDL_WINDOWS); }

std::string TWin::GetSystemPath() { return GetSpecialPath(CSIDL_SYSTEM); }

std::string TWin::GetCastreloProgramFilesPath() { return GetSpecialPath(CSIDL_PROGRAM_FILES) + "Castrelo/"; }

bool TWin::CopyFile_(const std::string& ExistingFileName, const std::string& NewFileName, bool FailIfExists)
{
  std::error_code Ec;
  const auto Options = FailIfExists ? fs::copy_options::none : fs::copy_options::overwrite_existing;
  if (!fs::is_regular_file(ExistingFileName, Ec)) {
    // A source that exists but is not a regular file, such as a folder, leaves Ec clear and is
    // reported as ENOENT.
    errno = Ec ? Ec.value() : ENOENT;
    return false;
  }
  if (fs::copy_file(ExistingFileName, NewFileName, Options, Ec))
    return true;
  errno = Ec ? Ec.value() : EEXIST;
  return false;
}

bool TWin::MoveFileEx_(const std::string& ExistingFileName, const std::string& NewFileName, uint32_t dwFlags)
{
  std::error_code Ec;
  if (dwFlags & MOVEFILE_DELAY_UNTIL_REBOOT) {
    errno = ENOTSUP;
    return false;
  }
  // symlink_status looks at the link itself, so a link whose target is gone can still be moved.
  if (!fs::exists(fs::symlink_status(ExistingFileName, Ec))) {
    errno = ENOENT;
    return false;
  }
  // rename on Linux replaces an existing file without asking, so this check is what keeps the
  // target when MOVEFILE_REPLACE_EXISTING is not given.
  if (!(dwFlags & MOVEFILE_REPLACE_EXISTING) && fs::exists(fs::symlink_status(NewFileName, Ec))) {
    errno = EEXIST;
    return false;
  }
  fs::rename(ExistingFileName, NewFileName, Ec);
  // rename cannot cross file systems. Only a regular file is then copied; a folder keeps the
  // cross-device error and the method returns false.
  if (Ec == std::errc::cross_device_link && (dwFlags & MOVEFILE_COPY_ALLOWED) &&
      fs::is_regular_file(ExistingFileName)) {
    Ec.clear();
    // The original is removed only once the copy has succeeded. If that removal fails, the method
    // returns false although the new file exists.
    if (fs::copy_file(ExistingFileName, NewFileName, fs::copy_options::overwrite_existing, Ec))
      fs::remove(ExistingFileName, Ec);
  }
  if (Ec) {
    errno = Ec.value();
    return false;
  }
  return true;
}

int32_t TWin::DeleteToRecycleBin(const std::string& FileName)
{
  std::error_code Ec;
  if (FileName.empty())
    return DE_INVALIDFILES;
  fs::path Src = fs::absolute(FileName, Ec).lexically_normal();
  if (Ec)
    return DE_INVALIDFILES;
  // A trailing slash leaves an empty last part, and Base below would be empty too: "/srv/docs/"
  // becomes "/srv/docs".
  if (!Src.has_filename())
    Src = Src.parent_path();
  // Tested after the path is normalised, so "/tmp/.." is recognised as the root too.
  if (Src == Src.root_path())
    return DE_ROOTDIR;
  if (!fs::exists(fs::symlink_status(Src, Ec)))
    return DE_INVALIDFILES;
  const std::string Data = OsUserDataFolder();
  if (Data.empty())
    return DE_UNKNOWN;
  const fs::path Trash = fs::path(Data) / "Trash";
  fs::create_directories(Trash / "files", Ec);
  fs::create_directories(Trash / "info", Ec);
  if (Ec)
    return DE_UNKNOWN;

  const std::string Base = Src.filename().string();
  for (int N = 1; N < 10000; ++N) {
    // The first try keeps the name, later ones append a number from 2 on: "a.txt", "a.txt.2",
    // "a.txt.3", up to 9999.
    const std::string Name = N == 1 ? Base : Base + "." + std::to_string(N);
    const fs::path Info = Trash / "info" / (Name + ".trashinfo");
    const fs::path Target = Trash / "files" / Name;
    // O_EXCL makes the open fail when the info file already exists, so two programs cannot take
    // the same name; the loser of that race goes on to the next number.
    const int Fd = ::open(Info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); // reserves the name
    if (Fd < 0) {
      if (errno == EEXIST)
        continue;
      return errno == ENAMETOOLONG ? DE_FILENAMETOOLONG : DE_UNKNOWN;
    }
    // An item without an info file also occupies the name, and rename could replace it, so the
    // reservation is given back and the next number is tried.
    if (fs::exists(fs::symlink_status(Target, Ec))) {
      ::close(Fd);
      fs::remove(Info, Ec);
      continue;
    }
    const time_t Now = ::time(nullptr);
    tm Local{};
    ::localtime_r(&Now, &Local);
    char Date[32];
    std::strftime(Date, sizeof Date, "%Y-%m-%dT%H:%M:%S", &Local);
    const std::string Text = "[Trash Info]\nPath=" + PercentEncodePath(Src.string()) + "\nDeletionDate=" + Date + "\n";
    // A short write counts as failure, and the source is then not moved at all.
    const bool Written = ::write(Fd, Text.data(), Text.size()) == static_cast<ssize_t>(Text.size());
    ::close(Fd);
    if (Written) {
      fs::rename(Src, Target, Ec);
      if (Ec == std::errc::cross_device_link) { // another file system: copy, then delete the original
        Ec.clear();
        fs::copy(Src, Target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, Ec);
        if (!Ec)
          fs::remove_all(Src, Ec);
      }
    }
    if (!Written || Ec) {
      // Permission errors get their own code, everything else becomes DE_UNKNOWN. The info file is
      // removed again so that it does not describe an item that never reached the trash.
      const bool Denied = Ec == std::errc::permission_denied || Ec == std::errc::operation_not_permitted;
      std::error_code Ignored;
      fs::remove(Info, Ignored);
      return Denied ? DE_ACCESSDENIEDSRC : DE_UNKNOWN;
    }
    return 0;
  }
  return DE_UNKNOWN;
}

std::string TWin::SHFileOperationErrorCodeToStr(int32_t ErrorCode)
{
  for (const CodeText& C : ShFileOperationTexts)
    if (C.Code == ErrorCode)
      return C.Text;
  return {};
}

uint32_t TWin::MapNetworkDrive(const std::string& DriveLetter, const std::string& RemoteName,
                               const std::string& /*Password*/, const std::string& /*UserName*/)
{
  CheckDriveLetter(DriveLetter, "MapNetworkDrive");
  if (RemoteName.empty())
    RaiseException_("Invalid remote name. At MapNetworkDrive()");
  if (Utf16Length(RemoteName) > 260)
    RaiseException_("Remote name has more then 260 characters, \"" + RemoteName + "\". At MapNetworkDrive()");
  return ERROR_NOT_SUPPORTED;
}

uint32_t TWin::DisconnectNetworkDrive(const std::string& DriveLetter)
{
  CheckDriveLetter(DriveLetter, "DisconnectNetworkDrive");
  return ERROR_NOT_SUPPORTED;
}

void TWin::RaiseNetConnectionError(uint32_t ErrorCode)
{
  if (ErrorCode == 0)
    return;
  // The table is searched before the system is asked, so code 5 gives the text about network
  // access and not the system's text for errno 5.
  for (const CodeText& C : NetConnectionTexts)
    if (static_cast<uint32_t>(C.Code) == ErrorCode)
      throw Exception(C.Text);
  if (ErrorCode == ERROR_EXTENDED_ERROR) // no network provider reports extended errors here
    throw Exception("A network-specific error occurred. ");
  throw Exception(GetLastErrorStr(static_cast<int32_t>(ErrorCode)));
}

intptr_t TWin::FindWindow_(const std::string& ClassNameStr, const std::string& WindowNameStr)
{
  return OsFindTopLevelWindow(ClassNameStr, WindowNameStr);
}

std::string TWin::GetWindowText_(intptr_t WindowHandle) { return CutCodePoints(OsWindowTitle(WindowHandle), 260); }

intptr_t TWin::CreateMutex_(const std::string& AppName) { return OsCreateLockFile(AppName); }

std::string TWin::GetComputerName_()
{
  // The buffer is zero-filled and gethostname is given one byte less, so the text ends with a zero
  // even when a long name is cut.
  char Buf[256] = {};
  if (::gethostname(Buf, sizeof Buf - 1) != 0)
    return {};
  return CutCodePoints(Buf, 15);
}

std::string TWin::GetUserName_()
{
  // The effective user counts, so a program running under another identity gets that identity's
  // name. getpwuid returns storage that a later call may overwrite, so the name is copied out
  // before returning.
  const passwd* Pw = ::getpwuid(::geteuid());
  if (!Pw || !Pw->pw_name)
    return {};
  return CutCodePoints(Pw->pw_name, 256);
}

std::string TWin::ReadIniFileString(const std::string& FileName, const std::string& Section, const std::string& Ident,
                                    const std::string& Default)
{
  // The limit applies to whatever ReadString returns, a long Default included.
  return CutCodePoints(TIniFile(FileName).ReadString(Section, Ident, Default), 2047);
}
