#pragma once
// Operating-system helpers behind the static class TWin, the command-line switch test, the own module's path and the
// two message-joining procedures of the context convention.
//
// Errors: failures become WindowsException (declared in os/OsApi.h) whose text is the system's message, " \r\n" and
// the context. The calling thread's "last error" is errno; its text comes from strerror_r.
// Each member notes its Linux counterpart where the Windows meaning has none.

#include "os/OsApi.h"
#include "rtl/Exceptions.h"

#include <cstdint>
#include <string>
#include <vector>

using TDateTime = double;

// A: B when A is empty, else A + " \r\n" + B.
std::string JoinMessageLines(const std::string& A, const std::string& B);
// Appends Text to E's message as a new line (nothing when Text is empty). Acquire needs no action: handlers rethrow
// the same object with `throw;`.
void AddToExceptionMessage(Exception& E, const std::string& Text, bool Acquire);

// True when a command-line parameter (program name excluded) equals Switch, "/" + Switch or "-" + Switch, ASCII case
// ignored.
bool HasCmdLineSwitch(const std::string& Switch);
// Full path of the module holding this code: the shared library when linked into one, else /proc/self/exe; empty when
// it cannot be read.
std::string GetOwnModuleFileName();

// The record ShellExecuteEx_ fills: the started process id (0 when none) and the shell result (above 32 = success).
struct TShellExecuteInfo
{
  intptr_t Wnd = 0;
  std::string File;
  std::string Parameters;
  int32_t Show = 0;
  int32_t InstApp = 0;
  int64_t Process = 0; // the caller ends it with OsCloseProcess (os/OsProcess.h)
};

// Shell folder identifiers that GetSpecialPath knows.
constexpr int32_t CSIDL_COMMON_APPDATA = 35;
constexpr int32_t CSIDL_WINDOWS = 36;
constexpr int32_t CSIDL_SYSTEM = 37;
constexpr int32_t CSIDL_PROGRAM_FILES = 38;

// MoveFileEx_ flags.
constexpr uint32_t MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr uint32_t MOVEFILE_COPY_ALLOWED = 0x2;
constexpr uint32_t MOVEFILE_DELAY_UNTIL_REBOOT = 0x4;
constexpr uint32_t MOVEFILE_WRITE_THROUGH = 0x8;

class TWin
{
public:
  // Static class: constructing one raises WindowsException "TWin is static class".
  TWin();

  // Errors.
  static void RaiseException_(const std::string& Msg);
  // strerror_r text of the code; the code in decimal when the system has no text.
  static std::string GetLastErrorStr(int32_t LastError);
  static int32_t FormatMessageD(int32_t MessageId, std::string& Msg);
  static std::string GetLastErrorString();
  static void RaiseLastError(const std::string& Msg1, int32_t LastError, const std::string& Msg2);
  static void RaiseLastError(int32_t LastError, const std::string& Msg);
  static void RaiseLastError(const std::string& Msg1, const std::string& Msg2);
  static void RaiseLastError(const std::string& Msg);
  static void RaiseLastError(const char* Msg) { RaiseLastError(std::string(Msg)); }
  static void RaiseLastError(bool Success);
  static void RaiseLastError(int32_t) = delete; // an error code alone would turn into the Boolean form

  // Libraries: dlopen, the program's folder first, then the name as given; raises "<dlerror text> \r\nAt:
  // LoadLibrary(<FileName>)". Bind exports with OsGetProcAddress and release with OsFreeLibrary (os/OsApi.h).
  static void* LoadLibrary_(const std::string& FileName);
  // std::filesystem remove; the outcome is ignored.
  static void DeleteFile_(const std::string& FileName);
  // No 32-bit emulation layer: always false.
  static bool IsWin64();
  // Kernel version from uname with the major raised to at least 6; raises "GetVersionEx() error." on failure.
  static void GetOSVersion(uint32_t& Major, uint32_t& Minor);
  static bool IsWindows7();
  // 35: $XDG_DATA_HOME (default ~/.local/share); 36: /etc; 37: /usr/lib; 38: /opt; with a trailing "/". Any other id,
  // or no home folder, gives the program's folder (never the file-system root).
  static std::string GetSpecialPath(int32_t nFolder);
  static std::string GetCommonAppDataDir();
  static std::string GetCommonAppDataPath();

  // Services through systemctl (is-active, start, stop); texts of the failed steps as on Windows.
  static void StartOrStopService(bool StartOrStop, const std::string& ServiceName,
                                 const std::string& ServiceDisplayName, const std::string& PendingServiceErrorMessage);
  // UTC to local time: adds the local offset that localtime_r gives for that moment (TZ rules of the C library).
  static TDateTime UniversalDateTimeToLocalDateTime(TDateTime UTC);
  // Qt's font families (a GUI application must exist, else raises); skips "@" names and names already listed.
  static void EnumerateFonts(std::vector<std::string>& FontList);
  // 36 and 37 of GetSpecialPath.
  static std::string GetWinDir();
  static std::string GetSystemPath();
  // 38 of GetSpecialPath + "Castrelo/".
  static std::string GetCastreloProgramFilesPath();
  // std::filesystem copy and rename (a copy across file systems when MOVEFILE_COPY_ALLOWED); errno on failure.
  static bool CopyFile_(const std::string& ExistingFileName, const std::string& NewFileName, bool FailIfExists);
  static bool MoveFileEx_(const std::string& ExistingFileName, const std::string& NewFileName, uint32_t dwFlags);
  // The freedesktop trash under $XDG_DATA_HOME/Trash; 0 on success, else a shell file-operation result code.
  static int32_t DeleteToRecycleBin(const std::string& FileName);
  static std::string SHFileOperationErrorCodeToStr(int32_t ErrorCode);
  // No drive letters on Linux: the argument checks, then 50 (ERROR_NOT_SUPPORTED).
  static uint32_t MapNetworkDrive(const std::string& DriveLetter, const std::string& RemoteName,
                                  const std::string& Password, const std::string& UserName);
  static uint32_t DisconnectNetworkDrive(const std::string& DriveLetter);
  static void RaiseNetConnectionError(uint32_t ErrorCode);
  // The application's own top-level Qt windows; the handle is the QWidget's address.
  static intptr_t FindWindow_(const std::string& ClassNameStr, const std::string& WindowNameStr);
  static std::string GetWindowText_(intptr_t WindowHandle);
  // OsCreateLockFile (os/OsApi.h): a lock file held with flock; the caller releases it with OsCloseLockFile.
  static intptr_t CreateMutex_(const std::string& AppName);
  // Command lines and parameters are split into arguments as Windows splits a command line (blanks separate, double
  // quotes group, a backslash escapes a double quote) and run without a shell, so no character in them is a command.
  // Runs the command line (its first argument is the program) and waits; false when it cannot start.
  static bool CreateProcess_(const std::string& CommandLine);
  // gethostname (at most 15 characters) and the user's login name (at most 256); empty on failure.
  static std::string GetComputerName_();
  static std::string GetUserName_();
  // Executables run directly with the arguments of Parameters; documents open through xdg-open.
  static bool ShellExecuteEx_(const std::string& AppName, const std::string& Parameters, int32_t ShowCmd,
                              TShellExecuteInfo& ExecInfo);
  static bool ExecuteProgramWithoutWaiting(const std::string& AppName, const std::string& Parameters, int32_t ShowCmd);
  static int32_t ExecuteProgram(const std::string& AppName, const std::string& Parameters, int32_t MilliSeconds);
  static std::string ExecuteProgramWaitAndCapture(const std::string& AppName, const std::string& Parameters);
  // An executable file, or a document whose type has an existing default desktop entry (xdg-mime).
  static bool IsExecutable_(const std::string& DocumentFileName);
  static void ShellExec(intptr_t hWnd, const std::string& Operation, const std::string& FileName,
                        const std::string& Parameters, const std::string& Directory, int32_t ShowCmd);
  // ShellExec of setfacl with cmdParams.
  static void Cacls(const std::string& cmdParams);
  // "[Section]" / "Key=Value" reader (UTF-8 or UTF-16LE with BOM), ASCII case ignored, at most 2,047 characters.
  static std::string ReadIniFileString(const std::string& FileName, const std::string& Section,
                                       const std::string& Ident, const std::string& Default);
};
