// The settings and log files: folders, byte-order-mark files, the retrying file size, rotation and appending.
#include "utUtils.h"

#include "utExceptions.h"

#include "rtl/FileUtils.h"
#include "rtl/SysUtils.h"
#include "rtl/System.h"
#include "rtl/TextEncoding.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Counts the first attempt too: a step that keeps failing pauses after tries 1 and 2 and raises on
// try 3, about 2 seconds later. GetFileSize_ opens and measures in separate loops, so it can hold
// its caller for about 4 seconds.
constexpr int Tries = 3;
constexpr uint32_t RetryPauseMs = 1000;

// Closes a descriptor on every way out.
class TFileHandle
{
public:
  explicit TFileHandle(int AFd) : Fd(AFd) {}
  ~TFileHandle()
  {
    if (Fd >= 0)
      ::close(Fd);
  }
  // Copying is barred because two holders would close the same descriptor twice, and the second
  // close could hit a number already reused for another file.
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;
  int Fd;
};

[[noreturn]] void RaiseWithContext(const std::string& Msg, const std::string& Where)
{
  EInOutError E(Msg);
  // The context must be in E before the throw, since what travels to the handler is a new object
  // made from E.
  AddExceptionContext(E, Where, true);
  throw E;
}

int OpenForSize(const std::string& FileName)
{
  for (int Try = 1;; ++Try) {
    // O_NONBLOCK keeps the open from waiting for a writer when the name is a named pipe.
    const int Fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (Fd >= 0)
      return Fd;
    // errno is saved at once, because building the message may overwrite it.
    const int Err = errno;
    if (Try == Tries)
      RaiseWithContext("Cannot open file \"" + FileName + "\". " + rtl_detail::SysErrorText(Err), "ResetFile_");
    Sleep(RetryPauseMs);
  }
}

int64_t MeasureSize(int Fd, const std::string& FileName)
{
  for (int Try = 1;; ++Try) {
    struct stat St
    {
    };
    if (::fstat(Fd, &St) == 0)
      return St.st_size;
    const int Err = errno;
    if (Try == Tries)
      RaiseWithContext("Cannot read the size of \"" + FileName + "\". " + rtl_detail::SysErrorText(Err),
                       "GetFileOfByteSize");
    Sleep(RetryPauseMs);
  }
}

} // namespace

void EnsureDirectory(const std::string& Folder)
{
  if (Folder.empty() || DirectoryExists(Folder))
    return;
  if (!ForceDirectories(Folder)) {
    const int Err = errno;
    throw EInOutError("Cannot create folder \"" + Folder + "\". " + rtl_detail::SysErrorText(Err));
  }
}

void CreateBomFile(const std::string& FileName)
{
  const std::string Name = Trim(FileName);
  if (Name.empty() || FileExists(Name))
    return;
  const std::string Folder = ExtractFilePath(Name);
  if (Folder.empty())
    return;
  EnsureDirectory(Folder);
  // Another process may create the file after the FileExists test. O_EXCL then makes this open
  // fail with EEXIST instead of handing over a file whose first two bytes would be overwritten.
  const TFileHandle File(::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (File.Fd < 0) {
    const int Err = errno;
    if (Err == EEXIST)
      return; // never touch an existing file
    throw EFCreateError("Cannot create file \"" + Name + "\". " + rtl_detail::SysErrorText(Err));
  }
  static const uint8_t Bom[2] = {0xFF, 0xFE};
  if (::write(File.Fd, Bom, sizeof Bom) != static_cast<ssize_t>(sizeof Bom))
    throw EWriteError("Stream write error");
}

std::unique_ptr<TIniFile> OpenIniFileCreating(const std::string& FileName)
{
  const std::string Name = Trim(FileName);
  // A name without a folder part gets no file here, yet the ini object is still made on it.
  CreateBomFile(Name);
  return std::make_unique<TIniFile>(Name);
}

bool ReadIniBool(const std::string& FileName, const std::string& Section, const std::string& Ident, bool Default)
{
  const std::string Name = Trim(FileName);
  const std::string Sec = Trim(Section);
  const std::string Id = Trim(Ident);
  if (Name.empty() || Sec.empty() || Id.empty())
    return Default;
  return TIniFile(Name).ReadBool(Sec, Id, Default);
}

int32_t GetFileSize_(const std::string& FileName)
{
  try {
    if (!FileExists(FileName))
      return -1;
    // The handle owns the descriptor before measuring starts, so it is closed even when
    // MeasureSize raises.
    const TFileHandle File(OpenForSize(FileName));
    const int64_t Size = MeasureSize(File.Fd, FileName);
    // Larger sizes are capped, not wrapped to a negative number: 3000000000 bytes give 2147483647,
    // which still exceeds LogRotationLimit and so still triggers rotation.
    return Size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(Size);
  } catch (Exception& E) {
    AddExceptionContext(E, "GetFileSize_", true);
    throw;
  }
}

void PrepareLogFile(const std::string& FileName)
{
  if (FileName.empty() || ExtractFilePath(FileName).empty())
    return;
  EnsureDirectory(ExtractFilePath(FileName));
  if (GetFileSize_(FileName) > LogRotationLimit) {
    const std::string Backup = FileName + ".bak";
    // The old backup goes first to free its name for the rename, so one earlier generation of the
    // log is kept.
    DeleteFile(Backup);
    RenameFile(FileName, Backup);
  }
  // After a rotation the name is free and a new file starts with its mark. If the rename failed,
  // the old file still exists, is left alone here and goes on growing.
  CreateBomFile(FileName);
}

void WriteLogLine(const std::string& FileName, const std::string& Text, bool WithTime)
{
  // A bare name would append to a file without a byte-order mark in the working folder.
  if (FileName.empty() || Text.empty() || ExtractFilePath(FileName).empty())
    return;
  // Preparation is inside the try as well, so a folder or file failure costs the line, not the
  // caller's work. The retry pauses of GetFileSize_ still delay the caller.
  try {
    PrepareLogFile(FileName);
    const std::string Line = (WithTime ? FormatLogTime(Now()) + ": " : std::string()) + Text + "\r\n";
    AppendFileBytes(FileName, EncodeText(Line, teUtf16LE, false));
  } catch (...) { // logging never raises
  }
}
