#pragma once
// Operating-system facts that the Windows helper class of the foundation reads: command-line parameters, the
// thread's last error (errno), the system's error texts, the version, library loading, module file names, user
// folders, and the hooks a waiting loop calls.
//
// Errors: library binding raises WindowsException with the dlerror() text; the other functions report failures
// through their results (and errno), as stated per function.

#include "rtl/Exceptions.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The Windows-error exception of the foundation's helper class; declared here so this layer's loader can raise it.
ORVAN_EXCEPTION_CLASS(WindowsException, Exception)

// Command line. The parameters are those of rtl/System.h (ParamCount, ParamStr), so setting either side sets both;
// OsParamStr(0) is the program name given to OsSetCommandLine, else the first entry of /proc/self/cmdline.
// OsParamStr(i) is empty for an index outside 0..OsParamCount().
void OsSetCommandLine(std::vector<std::string> Argv);
int32_t OsParamCount();
std::string OsParamStr(int32_t Index);

// The calling thread's last error code (errno) and the system text for a code (strerror_r). OsErrorText returns an
// empty text when the system has no text of its own for the code (glibc's "Unknown error N").
int32_t OsGetLastError();
void OsSetLastError(int32_t Code);
std::string OsErrorText(int32_t Code);

// Version of the operating system: the kernel's major/minor from uname, the major raised to at least 6 so that version
// checks take the branch of a current Windows version. Returns false when uname fails. Tests may pin the result.
bool OsGetVersion(uint32_t& Major, uint32_t& Minor);
void OsSetVersionForTesting(uint32_t Major, uint32_t Minor);
void OsResetVersionForTesting();

// Libraries. OsLoadLibrary tries the program's folder first (for a bare name), then the name as given; it returns
// nullptr on failure and sets Error to the dlerror() text. OsGetProcAddress raises WindowsException
// "<dlerror text> \r\nAt: GetProcAddress(<Name>)" when the handle is null or the export is missing.
// The handle is owned by the caller and returned through OsFreeLibrary.
void* OsLoadLibrary(const std::string& FileName, std::string& Error);
void* OsGetProcAddress(void* Module, const std::string& Name);
// As OsGetProcAddress without raising: nullptr when the handle is null or the export is missing, with the reason in
// Error (the dlerror() text).
void* OsFindProcAddress(void* Module, const std::string& Name, std::string& Error);
void OsFreeLibrary(void* Module);

// The program file (/proc/self/exe) and its folder with a trailing "/"; empty texts when they cannot be read.
std::string OsProgramFileName();
std::string OsProgramFolder();
// The file of the module (program or shared library) that holds Address; empty when unknown.
std::string OsModuleFileNameOf(const void* Address);

// The user's data folder: $XDG_DATA_HOME when absolute, else <home>/.local/share; no trailing "/"; empty when no
// home folder is known.
std::string OsUserDataFolder();
// The user's configuration folder: $XDG_CONFIG_HOME when absolute, else <home>/.config; no trailing "/"; empty when no
// home folder is known.
std::string OsUserConfigFolder();
// The user's temporary folder: $TMPDIR, else /tmp; no trailing "/".
std::string OsTempFolder();

// Waiting loops call OsProcessMessages() to pump pending window messages and stop early when
// OsApplicationTerminated() holds. The GUI layer installs both hooks; by default they do nothing / return false.
void OsSetProcessMessagesHook(std::function<void()> Hook);
void OsProcessMessages();
void OsSetTerminatedHook(std::function<bool()> Hook);
bool OsApplicationTerminated();

// A named lock: the file <AppName>.lock ("/" replaced by "_") under $XDG_RUNTIME_DIR, else the temporary folder,
// locked with flock. Returns its descriptor, or 0 when it cannot be opened. When another holder has the lock the
// descriptor is still returned and errno is EEXIST; otherwise errno is 0. Release with OsCloseLockFile.
intptr_t OsCreateLockFile(const std::string& AppName);
void OsCloseLockFile(intptr_t Handle);
