#pragma once
// Files, folders and path names. Path names use '/' and are compared case-sensitively.
// Queries and bool operations never throw; whole-file reads and writes raise EFOpenError / EFCreateError (with the
// system's reason), EReadError / EWriteError, or EOutOfMemory for a file above MaxMemoryStreamSize.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr char PathDelim = '/';

bool FileExists(const std::string& FileName); // regular files (after following links) only
bool DirectoryExists(const std::string& Dir);
// Creates Dir and every missing parent; false when that fails.
bool ForceDirectories(const std::string& Dir);
bool CreateDir(const std::string& Dir);
bool RemoveDir(const std::string& Dir);
bool DeleteFile(const std::string& FileName);
// Replaces NewName when it exists.
bool RenameFile(const std::string& OldName, const std::string& NewName);
// Copies through a temporary file renamed over Dest; false when FailIfExists and Dest exists, or on any failure.
bool CopyFile(const std::string& Source, const std::string& Dest, bool FailIfExists);
int64_t FileSizeOf(const std::string& FileName); // -1 when missing

std::string ExtractFilePath(std::string_view FileName); // "a/b/" of "a/b/c.txt"
std::string ExtractFileDir(std::string_view FileName);  // "a/b" of "a/b/c.txt"
std::string ExtractFileName(std::string_view FileName); // "c.txt"
std::string ExtractFileExt(std::string_view FileName);  // ".txt"
std::string ChangeFileExt(std::string_view FileName, std::string_view Extension);
std::string IncludeTrailingPathDelimiter(std::string_view S);
std::string ExcludeTrailingPathDelimiter(std::string_view S);
// Absolute name with "." and ".." folded.
std::string ExpandFileName(std::string_view FileName);
bool SameFileName(std::string_view A, std::string_view B);
std::string GetCurrentDir();

// Names (without folder) of the regular files in Folder matching Mask ('*' and '?', ASCII case-insensitive),
// sorted by bytes. Empty when the folder cannot be read.
std::vector<std::string> FindFiles(const std::string& Folder, std::string_view Mask);
bool MatchesMask(std::string_view FileName, std::string_view Mask);

std::vector<uint8_t> ReadFileBytes(const std::string& FileName);
void WriteFileBytes(const std::string& FileName, std::span<const uint8_t> Bytes);
// Writes a temporary file in the same folder, flushes it to disk and renames it over FileName, so the old file
// survives any failure; the temporary is removed on failure. The temporary is named "." + FileName's name + "." + ten
// letters or digits + ".tmp" and held locked until the rename; such files of FileName that no writer holds (left by a
// save that was killed) are removed first. CopyFile writes its Dest the same way. Raises EFCreateError or EWriteError
// "Cannot write file "<name>". <reason>".
void WriteFileAtomically(const std::string& FileName, std::span<const uint8_t> Bytes);
// The same for content held in pieces, written one after another.
void WriteFileAtomically(const std::string& FileName, std::span<const std::span<const uint8_t>> Pieces);
// Creates the file when missing. Raises EFOpenError or EWriteError.
void AppendFileBytes(const std::string& FileName, std::span<const uint8_t> Bytes);

// The temporary of WriteFileAtomically for a file written in steps: made and locked by the constructor (leftovers of
// FileName go first), written through Handle or Write, and renamed over FileName by Commit. Dropped without a commit
// (the destructor), it is removed and FileName stays as it was. Raises the errors of WriteFileAtomically.
class TReplacementFile
{
public:
  explicit TReplacementFile(const std::string& FileName);
  ~TReplacementFile();
  TReplacementFile(const TReplacementFile&) = delete;
  TReplacementFile& operator=(const TReplacementFile&) = delete;

  const std::string& FileName() const { return FFileName; }
  const std::string& TempName() const { return FTempName; }
  // The temporary, open for reading and writing; -1 after Commit.
  int Handle() const { return FFd; }
  void Write(std::span<const uint8_t> Bytes);
  // Flushes the temporary to disk, gives it the permissions of the file it replaces and renames it over FileName.
  void Commit();

private:
  std::string FFileName;
  std::string FTempName;
  int FFd = -1;
};
// Removes the temporaries of FileName (as WriteFileAtomically names them) that no writer holds any more: those of a
// save that was killed. Only this user's regular files are removed; links are not followed.
void RemoveLeftoverTemporaries(const std::string& FileName);

std::string GetTempFolderPath(); // $TMPDIR, else "/tmp"; with a trailing '/'
// Creates a new empty file Folder + Prefix + <unique part> + Ext and returns its name. Raises EFCreateError.
std::string CreateUniqueTempFile(const std::string& Folder, const std::string& Prefix, const std::string& Ext);
std::string GetHomeFolder();    // without a trailing '/'
std::string GetXdgDataHome();   // $XDG_DATA_HOME when absolute, else ~/.local/share
std::string GetXdgConfigHome(); // $XDG_CONFIG_HOME when absolute, else ~/.config

// The file Folder + bare name of an archive entry: every folder part ('/' or '\') is dropped; "" when the name that
// remains is empty, "." or "..".
std::string SafeChildPath(const std::string& Folder, std::string_view EntryName);

namespace rtl_detail {
// The system's text for an errno value.
std::string SysErrorText(int Err);
} // namespace rtl_detail
