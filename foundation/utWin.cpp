/*
 * Answers Windows-style system questions on a POSIX system and turns system error codes into
 * exceptions. The error path runs from a code through its text, with the caller's lines put around
 * it, to one function that throws. The overloads without a code argument fetch the last error
 * themselves, so they must be called straight after the failing call. Folder and version queries
 * keep no state and are worked out anew on each call.
 */
#include "utWin.h"

#include "rtl/SysUtils.h"

#include <filesystem>

// Only an empty A drops the separator: "X" and "Y" give "X \r\nY", while an empty B would leave "X
// \r\n". AddToExceptionMessage therefore returns early on an empty text.
std::string JoinMessageLines(const std::string& A, const std::string& B)
{
  if (A.empty())
    return B;
  return A + " \r\n" + B;
}

void AddToExceptionMessage(Exception& E, const std::string& Text, bool /*Acquire*/)
{
  if (Text.empty())
    return;
  E.SetMessage(JoinMessageLines(E.Message(), Text));
}

bool HasCmdLineSwitch(const std::string& Switch)
{
  const int32_t Count = OsParamCount();
  // Starts at 1 because entry 0 is the program itself. The whole argument must match, so for the
  // switch "log" the forms "log", "/log" and "-log" count, but "--log" and "log=1" do not.
  for (int32_t I = 1; I <= Count; ++I) {
    const std::string P = OsParamStr(I);
    if (SameText(P, Switch) || SameText(P, "/" + Switch) || SameText(P, "-" + Switch))
      return true;
  }
  return false;
}

// Passing the function's own address asks for the module that contains this code, which can be a
// shared library rather than the program started.
std::string GetOwnModuleFileName() { return OsModuleFileNameOf(reinterpret_cast<const void*>(&GetOwnModuleFileName)); }

TWin::TWin() { RaiseException_("TWin is static class"); }

void TWin::RaiseException_(const std::string& Msg)
{
  // A blank message throws nothing, so control can come back to the caller.
  const std::string Text = Trim(Msg);
  if (!Text.empty())
    throw WindowsException(Text);
}

std::string TWin::GetLastErrorStr(int32_t LastError)
{
  std::string Msg;
  if (FormatMessageD(LastError, Msg) > 0)
    return Msg;
  // A code without a text is shown as its decimal number, so the message is not left empty.
  return std::to_string(LastError);
}

int32_t TWin::FormatMessageD(int32_t MessageId, std::string& Msg)
{
  Msg = OsErrorText(MessageId);
  return static_cast<int32_t>(Msg.size());
}

std::string TWin::GetLastErrorString() { return GetLastErrorStr(OsGetLastError()); }

void TWin::RaiseLastError(const std::string& Msg1, int32_t LastError, const std::string& Msg2)
{
  // Code 0 means no error and returns normally, whatever the messages say. Otherwise the lines
  // come in the order Msg1, system text, Msg2.
  if (LastError == 0)
    return;
  std::string Text = GetLastErrorStr(LastError);
  if (!Msg1.empty())
    Text = Msg1 + " \r\n" + Text;
  if (!Msg2.empty())
    Text += " \r\n" + Msg2;
  RaiseException_(Text);
}

void TWin::RaiseLastError(int32_t LastError, const std::string& Msg) { RaiseLastError(std::string(), LastError, Msg); }

void TWin::RaiseLastError(const std::string& Msg1, const std::string& Msg2)
{
  const int32_t Code = OsGetLastError();
  RaiseLastError(Msg1, Code, Msg2);
}

void TWin::RaiseLastError(const std::string& Msg)
{
  const int32_t Code = OsGetLastError();
  RaiseLastError(std::string(), Code, Msg);
}

void TWin::RaiseLastError(bool Success)
{
  // The code is read before anything else can change it; on success it is simply dropped.
  const int32_t Code = OsGetLastError();
  if (!Success)
    RaiseLastError(std::string(), Code, std::string());
}

void* TWin::LoadLibrary_(const std::string& FileName)
{
  std::string Error;
  void* H = OsLoadLibrary(FileName, Error);
  if (!H) // dlopen leaves errno undefined: the loader's own text is raised, never a silent success
    throw WindowsException(JoinMessageLines(Trim(Error), "At: LoadLibrary(" + FileName + ")"));
  return H;
}

void TWin::DeleteFile_(const std::string& FileName)
{
  // The error code overload reports a failed removal in Ec instead of throwing, and Ec is not
  // passed on: callers cannot tell whether the file is gone.
  std::error_code Ec;
  std::filesystem::remove(FileName, Ec);
}

bool TWin::IsWin64() { return false; }

void TWin::GetOSVersion(uint32_t& Major, uint32_t& Minor)
{
  if (!OsGetVersion(Major, Minor))
    RaiseException_("GetVersionEx() error.");
}

bool TWin::IsWindows7()
{
  uint32_t Major = 0, Minor = 0;
  GetOSVersion(Major, Minor);
  // Any major version from 6 up passes, so 6.0 does and 5.1 does not. GetCompanyDataFolder uses
  // this to choose between the user's data folder and the program's.
  return Major > 5;
}

std::string TWin::GetSpecialPath(int32_t nFolder)
{
  std::string Path;
  switch (nFolder) {
  case CSIDL_COMMON_APPDATA:
    Path = OsUserDataFolder();
    break;
  case CSIDL_WINDOWS:
    Path = "/etc";
    break;
  case CSIDL_SYSTEM:
    Path = "/usr/lib";
    break;
  case CSIDL_PROGRAM_FILES:
    Path = "/opt";
    break;
  // An unlisted number leaves Path empty and so gets the program's folder, not an error.
  default:
    break;
  }
  // Without a path the program's folder stands in: the file-system root would put data where it cannot be written.
  if (Path.empty())
    return OsProgramFolder();
  return Path.back() == '/' ? Path : Path + "/";
}

std::string TWin::GetCommonAppDataDir() { return GetSpecialPath(CSIDL_COMMON_APPDATA); }

std::string TWin::GetCommonAppDataPath()
{
  std::string Dir = GetCommonAppDataDir();
  if (Dir.empty() || Dir.back() != '/')
    Dir += '/';
  return Dir;
}
