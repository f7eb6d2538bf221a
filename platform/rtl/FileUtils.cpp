/*
 * Builds path names by text and carries out file operations by direct system calls. CopyFile,
 * TReplacementFile and both forms of WriteFileAtomically replace a file in the same way:
 * OpenTemporaryFor clears old leftovers and opens a locked, hidden file beside the target, the
 * caller fills it, and a rename or link puts it in place. The flock on that file is what tells
 * RemoveLeftoverTemporaries, in this or another process, that it is still in use. Closing the
 * descriptor drops the lock, so the temporary name must be moved or unlinked first.
 */
#include "FileUtils.h"

#include "Exceptions.h"
#include "Streams.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsDelim(char C) { return C == PathDelim; }

std::string EnvOrEmpty(const char* Name)
{
  // getenv gives null for an unset variable, and a std::string must not be built from null.
  // Callers therefore see unset and empty alike.
  const char* V = std::getenv(Name);
  return V ? std::string(V) : std::string();
}

// A short random text for unique file names.
std::string UniquePart()
{
  static std::atomic<uint64_t> Counter{0};
  static const uint64_t Seed = [] {
    std::random_device Rd;
    return (static_cast<uint64_t>(Rd()) << 32) ^ Rd();
  }();
  // The counter separates calls within a process. The process id separates a forked child, which
  // inherits the same Seed and Counter.
  std::mt19937_64 Gen(Seed ^ (Counter.fetch_add(1) * 0x9E3779B97F4A7C15ull) ^ static_cast<uint64_t>(::getpid()));
  static constexpr char Alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string S;
  // Ten characters from this alphabet are what IsTemporaryOf tests for; change both together, or
  // leftovers are no longer recognised.
  for (int I = 0; I < 10; ++I)
    S += Alphabet[Gen() % 36];
  return S;
}

// Opens a new file (O_EXCL) Dir + Prefix + unique + Ext; returns the descriptor and sets Name, or -1 with errno.
int OpenUnique(const std::string& Dir, const std::string& Prefix, const std::string& Ext, std::string& Name)
{
  // Only a name already taken is worth another try; any other error returns at once with its
  // errno.
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    Name = Dir + Prefix + UniquePart() + Ext;
    const int Fd = ::open(Name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (Fd >= 0 || errno != EEXIST)
      return Fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int Fd, const uint8_t* P, size_t Count)
{
  while (Count > 0) {
    // One write may take fewer bytes than asked, so the loop moves on by what was taken.
    const ssize_t N = ::write(Fd, P, std::min<size_t>(Count, size_t{1} << 30));
    if (N < 0 && errno == EINTR)
      continue;
    // A write that takes nothing counts as failure, since repeating it could loop forever.
    if (N <= 0)
      return false;
    P += N;
    Count -= static_cast<size_t>(N);
  }
  return true;
}

// The folder part of FileName for a temporary beside it ("" for the current folder).
std::string FolderOf(const std::string& FileName) { return ExtractFilePath(FileName); }

// The temporary files that replace FileName are hidden beside it: "." + its name + "." + a unique part + ".tmp". Each
// is locked while it is written, until it has taken FileName's place.
std::string TemporaryPrefix(const std::string& FileName) { return '.' + ExtractFileName(FileName) + '.'; }
constexpr char TemporaryExt[] = ".tmp";

bool IsTemporaryOf(std::string_view Name, std::string_view Prefix)
{
  // The exact length keeps similar names apart. For file "a" the prefix ".a." allows 3 + 10 + 4 =
  // 17 characters, so the temporary of "a.txt", with 7 + 10 + 4 = 21, is not taken for one of "a".
  constexpr size_t UniqueLength = 10;
  if (Name.size() != Prefix.size() + UniqueLength + std::strlen(TemporaryExt) || !Name.starts_with(Prefix) ||
      !Name.ends_with(TemporaryExt))
    return false;
  const std::string_view Unique = Name.substr(Prefix.size(), UniqueLength);
  return std::all_of(Unique.begin(), Unique.end(),
                     [](char C) { return (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9'); });
}

// A new temporary file for FileName, open for reading and writing and locked; -1 with errno on failure. Leftovers of
// killed saves of FileName go first.
int OpenTemporaryFor(const std::string& FileName, std::string& TempName)
{
  RemoveLeftoverTemporaries(FileName);
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    const int Fd = OpenUnique(FolderOf(FileName), TemporaryPrefix(FileName), TemporaryExt, TempName);
    if (Fd < 0)
      return -1;
    // Held describes the file behind the descriptor, Now the file the name leads to. Equal device
    // and inode numbers prove that the locked file still has its name; without that test the
    // caller could fill a file already unlinked.
    struct stat Held
    {
    };
    struct stat Now
    {
    };
    // Another save's clean-up may have taken the file between its creation and the lock: then it is made again.
    if (::flock(Fd, LOCK_EX) == 0 && ::fstat(Fd, &Held) == 0 && ::lstat(TempName.c_str(), &Now) == 0 &&
        Now.st_dev == Held.st_dev && Now.st_ino == Held.st_ino)
      return Fd;
    ::close(Fd);
  }
  // The calls in the loop may have left another code, and callers build their message from errno.
  errno = EEXIST;
  return -1;
}

} // namespace

namespace rtl_detail {
std::string SysErrorText(int Err)
{
  // This uses the GNU strerror_r, which returns the text and may leave Buf untouched, so the
  // result is what counts.
  char Buf[256];
  return ::strerror_r(Err, Buf, sizeof Buf);
}
} // namespace rtl_detail

bool FileExists(const std::string& FileName)
{
  struct stat St
  {
  };
  return !FileName.empty() && ::stat(FileName.c_str(), &St) == 0 && S_ISREG(St.st_mode);
}

bool DirectoryExists(const std::string& Dir)
{
  struct stat St
  {
  };
  return !Dir.empty() && ::stat(Dir.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

// Works from the deepest name upwards, then creates on the way back: "a/b/c" recurses to "a/b" and
// "a", whose parent is "", and then makes "a", "a/b" and "a/b/c".
bool ForceDirectories(const std::string& Dir)
{
  const std::string D = ExcludeTrailingPathDelimiter(Dir);
  if (D.empty())
    return DirectoryExists(Dir); // "/" or ""
  if (DirectoryExists(D))
    return true;
  const std::string Parent = ExtractFileDir(D);
  // The comparison with D ends the recursion for repeated delimiters: "a///" gives D = "a//",
  // whose ExtractFileDir is "a//" again.
  if (!Parent.empty() && Parent != D && !ForceDirectories(Parent))
    return false;
  // The second test accepts a folder that another process created in the meantime.
  return CreateDir(D) || DirectoryExists(D);
}

bool CreateDir(const std::string& Dir) { return !Dir.empty() && ::mkdir(Dir.c_str(), 0777) == 0; }
bool RemoveDir(const std::string& Dir) { return !Dir.empty() && ::rmdir(Dir.c_str()) == 0; }

bool DeleteFile(const std::string& FileName)
{
  struct stat St
  {
  };
  // lstat looks at a link itself, so a link to a folder can be deleted and its target stays.
  if (FileName.empty() || ::lstat(FileName.c_str(), &St) != 0 || S_ISDIR(St.st_mode))
    return false;
  return ::unlink(FileName.c_str()) == 0;
}

bool RenameFile(const std::string& OldName, const std::string& NewName)
{
  return !OldName.empty() && !NewName.empty() && ::rename(OldName.c_str(), NewName.c_str()) == 0;
}

bool CopyFile(const std::string& Source, const std::string& Dest, bool FailIfExists)
{
  struct stat St
  {
  };
  // This early test saves a useless copy; the link call further down settles the matter. With
  // lstat, even a link that leads nowhere counts as existing.
  if (FailIfExists && ::lstat(Dest.c_str(), &St) == 0)
    return false;
  const int In = ::open(Source.c_str(), O_RDONLY | O_CLOEXEC);
  if (In < 0)
    return false;
  // From here St holds the mode of Source, which the copy receives further down.
  if (::fstat(In, &St) != 0 || !S_ISREG(St.st_mode)) {
    ::close(In);
    return false;
  }
  std::string TempName;
  const int Out = OpenTemporaryFor(Dest, TempName);
  if (Out < 0) {
    ::close(In);
    return false;
  }
  bool Ok = true;
  std::vector<uint8_t> Buf(1 << 16);
  for (;;) {
    const ssize_t N = ::read(In, Buf.data(), Buf.size());
    if (N < 0 && errno == EINTR)
      continue;
    if (N < 0)
      Ok = false;
    if (N <= 0)
      break;
    if (!WriteAll(Out, Buf.data(), static_cast<size_t>(N))) {
      Ok = false;
      break;
    }
  }
  ::close(In);
  // The creation mode was cut by the umask, so the permission bits are set explicitly. Ok stands
  // last so that an earlier failure is kept.
  Ok = ::fchmod(Out, St.st_mode & 07777) == 0 && Ok;
  // The temporary stays locked until it has taken Dest's place.
  if (Ok && FailIfExists)
    Ok = ::link(TempName.c_str(), Dest.c_str()) == 0; // fails when Dest appeared meanwhile
  else if (Ok)
    Ok = ::rename(TempName.c_str(), Dest.c_str()) == 0;
  ::unlink(TempName.c_str()); // no-op after a rename
  // close can report a late write error, so its result counts. It also gives up the lock and so
  // comes after the name has been moved or removed.
  Ok = ::close(Out) == 0 && Ok;
  return Ok;
}

int64_t FileSizeOf(const std::string& FileName)
{
  struct stat St
  {
  };
  if (FileName.empty() || ::stat(FileName.c_str(), &St) != 0 || !S_ISREG(St.st_mode))
    return -1;
  return St.st_size;
}

std::string ExtractFilePath(std::string_view FileName)
{
  const size_t I = FileName.rfind(PathDelim);
  return I == std::string_view::npos ? std::string() : std::string(FileName.substr(0, I + 1));
}

std::string ExtractFileDir(std::string_view FileName)
{
  const size_t I = FileName.rfind(PathDelim);
  if (I == std::string_view::npos)
    return {};
  // "a/b" -> "a", but "/b" -> "/" and "a//b" -> "a/".
  if (I > 0 && !IsDelim(FileName[I - 1]))
    return std::string(FileName.substr(0, I));
  return std::string(FileName.substr(0, I + 1));
}

std::string ExtractFileName(std::string_view FileName)
{
  const size_t I = FileName.rfind(PathDelim);
  return std::string(I == std::string_view::npos ? FileName : FileName.substr(I + 1));
}

// Searching for '.' and '/' together keeps a dot in a folder name out: "a.b/c" has no extension,
// "a.tar.gz" gives ".gz" and ".profile" gives ".profile".
std::string ExtractFileExt(std::string_view FileName)
{
  const size_t I = FileName.find_last_of(".\x2F");
  if (I == std::string_view::npos || FileName[I] != '.')
    return {};
  return std::string(FileName.substr(I));
}

// Extension brings its own dot, and an empty one strips the old: "a.b/c" with ".txt" becomes
// "a.b/c.txt".
std::string ChangeFileExt(std::string_view FileName, std::string_view Extension)
{
  const size_t I = FileName.find_last_of(".\x2F");
  const size_t Keep = (I == std::string_view::npos || FileName[I] != '.') ? FileName.size() : I;
  return std::string(FileName.substr(0, Keep)) + std::string(Extension);
}

// An empty S becomes "/", the root. Callers that take an empty folder as the current one must test
// for it first.
std::string IncludeTrailingPathDelimiter(std::string_view S)
{
  std::string R(S);
  if (R.empty() || !IsDelim(R.back()))
    R += PathDelim;
  return R;
}

// Removes a single delimiter, and "/" becomes "". The home and XDG functions therefore test the
// length before calling it.
std::string ExcludeTrailingPathDelimiter(std::string_view S)
{
  std::string R(S);
  if (!R.empty() && IsDelim(R.back()))
    R.pop_back();
  return R;
}

std::string ExpandFileName(std::string_view FileName)
{
  if (FileName.empty())
    return {};
  std::filesystem::path P{std::string(FileName)};
  if (P.is_relative())
    P = std::filesystem::path(GetCurrentDir()) / P;
  // Folding works on the text alone: the file need not exist and links are not resolved.
  std::string R = P.lexically_normal().string();
  // "a/b/.." folds to "a/": the trailing '/' stays only when the name had one.
  if (R.size() > 1 && IsDelim(R.back()) && !IsDelim(FileName.back()))
    R.pop_back();
  return R;
}

bool SameFileName(std::string_view A, std::string_view B) { return A == B; }

std::string GetCurrentDir()
{
  std::error_code Ec;
  std::string R = std::filesystem::current_path(Ec).string();
  return Ec ? std::string() : R;
}

bool MatchesMask(std::string_view Name, std::string_view Mask)
{
  auto Fold = [](char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; };
  // Iterative glob with backtracking to the last '*'.
  size_t N = 0, M = 0, StarM = std::string_view::npos, StarN = 0;
  // On a mismatch the last '*' takes one more character and matching resumes behind it. With "aab"
  // and "*ab", the star first takes nothing, 'b' fails against the second 'a', the star takes the
  // first 'a', and "ab" then fits.
  while (N < Name.size()) {
    // A '*' in the mask is kept out of the literal comparison, or a '*' in the name would use it
    // up as an ordinary character. '?' stands for one byte, not one UTF-8 character.
    if (M < Mask.size() && (Mask[M] == '?' || (Mask[M] != '*' && Fold(Mask[M]) == Fold(Name[N])))) {
      ++N;
      ++M;
    } else if (M < Mask.size() && Mask[M] == '*') {
      StarM = M++;
      StarN = N;
    } else if (StarM != std::string_view::npos) {
      M = StarM + 1;
      N = ++StarN;
    } else {
      return false;
    }
  }
  // The name is used up; stars left in the mask match nothing, so "ab" fits "ab**".
  while (M < Mask.size() && Mask[M] == '*')
    ++M;
  return M == Mask.size();
}

std::vector<std::string> FindFiles(const std::string& Folder, std::string_view Mask)
{
  std::vector<std::string> Names;
  DIR* D = ::opendir(Folder.empty() ? "." : Folder.c_str());
  if (!D)
    return Names;
  const std::string Dir = Folder.empty() ? std::string() : IncludeTrailingPathDelimiter(Folder);
  while (const dirent* E = ::readdir(D)) {
    const std::string Name = E->d_name;
    if (Name == "." || Name == "..")
      continue;
    if (MatchesMask(Name, Mask) && FileExists(Dir + Name))
      Names.push_back(Name);
  }
  ::closedir(D);
  // readdir promises no order.
  std::sort(Names.begin(), Names.end());
  return Names;
}

std::vector<uint8_t> ReadFileBytes(const std::string& FileName)
{
  TFileStream S(FileName, fmOpenRead | fmShareDenyWrite);
  const int64_t Size = S.Size();
  // Tested before the buffer is allocated, so an oversized file costs no memory.
  if (Size > MaxMemoryStreamSize)
    throw EOutOfMemory("Out of memory");
  std::vector<uint8_t> Bytes(static_cast<size_t>(std::max<int64_t>(Size, 0)));
  if (Size > 0)
    S.ReadBuffer(Bytes.data(), Size);
  return Bytes;
}

void WriteFileBytes(const std::string& FileName, std::span<const uint8_t> Bytes)
{
  TFileStream S(FileName, fmCreate);
  S.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
}

void WriteFileAtomically(const std::string& FileName, std::span<const uint8_t> Bytes)
{
  // If Write or Commit throws, the destructor of File removes the temporary.
  TReplacementFile File(FileName);
  File.Write(Bytes);
  File.Commit();
}

void WriteFileAtomically(const std::string& FileName, std::span<const std::span<const uint8_t>> Pieces)
{
  TReplacementFile File(FileName);
  for (const std::span<const uint8_t> Bytes : Pieces)
    File.Write(Bytes);
  File.Commit();
}

void AppendFileBytes(const std::string& FileName, std::span<const uint8_t> Bytes)
{
  const int Fd = ::open(FileName.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (Fd < 0)
    throw EFOpenError("Cannot open file \"" + FileName + "\". " + rtl_detail::SysErrorText(errno));
  const bool Ok = WriteAll(Fd, Bytes.data(), Bytes.size());
  // close is called first in the condition, so the descriptor is released after a failed write
  // too.
  if (::close(Fd) != 0 || !Ok)
    throw EWriteError("Stream write error");
}

TReplacementFile::TReplacementFile(const std::string& FileName) : FFileName(FileName)
{
  FFd = OpenTemporaryFor(FileName, FTempName);
  if (FFd < 0)
    throw EFCreateError("Cannot create file \"" + FileName + "\". " + rtl_detail::SysErrorText(errno));
}

TReplacementFile::~TReplacementFile()
{
  // After Commit the descriptor is -1 and nothing is left to remove.
  if (FFd < 0)
    return;
  // The temporary stays locked until it is gone.
  ::unlink(FTempName.c_str());
  ::close(FFd);
}

void TReplacementFile::Write(std::span<const uint8_t> Bytes)
{
  // WriteAll can stop on a zero-byte write that sets no code; a stale errno would then be reported
  // as the reason.
  errno = 0;
  if (!WriteAll(FFd, Bytes.data(), Bytes.size())) {
    // A write that took nothing without an error code found no room.
    const int Err = errno != 0 ? errno : ENOSPC;
    throw EWriteError("Cannot write file \"" + FFileName + "\". " + rtl_detail::SysErrorText(Err));
  }
}

void TReplacementFile::Commit()
{
  struct stat Old
  {
  };
  // When FileName does not exist yet, the temporary keeps the permissions it was created with.
  if (::stat(FFileName.c_str(), &Old) == 0 && S_ISREG(Old.st_mode))
    ::fchmod(FFd, Old.st_mode & 07777); // keep the permissions of the file being replaced
  // The bytes must reach the disk before the rename, or a crash could leave FileName leading to
  // incomplete content. A throw here leaves FFd open, so the destructor still cleans up.
  if (::fsync(FFd) != 0)
    throw EWriteError("Cannot write file \"" + FFileName + "\". " + rtl_detail::SysErrorText(errno));
  // The temporary stays locked until it has taken FileName's place; its bytes are on disk already.
  if (::rename(FTempName.c_str(), FFileName.c_str()) != 0)
    throw EFCreateError("Cannot create file \"" + FFileName + "\". " + rtl_detail::SysErrorText(errno));
  ::close(FFd);
  // Without this the destructor would close the number again, by then perhaps another file's
  // descriptor.
  FFd = -1;
  // Make the rename itself durable.
  const std::string Dir = FolderOf(FFileName);
  // Failures from here on are ignored, because the new file is already in place.
  const int DirFd = ::open(Dir.empty() ? "." : Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (DirFd >= 0) {
    ::fsync(DirFd);
    ::close(DirFd);
  }
}

void RemoveLeftoverTemporaries(const std::string& FileName)
{
  const std::string Folder = FolderOf(FileName);
  const std::string Prefix = TemporaryPrefix(FileName);
  DIR* D = ::opendir(Folder.empty() ? "." : Folder.c_str());
  if (D == nullptr)
    return;
  // Names are gathered first, so that unlinking does not disturb the folder scan.
  std::vector<std::string> Found;
  while (const dirent* E = ::readdir(D))
    if (IsTemporaryOf(E->d_name, Prefix))
      Found.emplace_back(Folder + E->d_name);
  ::closedir(D);
  for (const std::string& Name : Found) {
    // O_NOFOLLOW refuses a link, and O_NONBLOCK keeps a pipe of such a name from blocking the
    // open.
    const int Fd = ::open(Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (Fd < 0)
      continue;
    // The lock attempt does not wait, so a file being written is skipped. It also fails against a
    // writer in this same process, because flock locks belong to each separate open.
    struct stat Held
    {
    };
    struct stat Now
    {
    };
    // A writer holds its lock until its file is renamed; the name must still lead to the file locked here.
    if (::flock(Fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(Fd, &Held) == 0 && S_ISREG(Held.st_mode) &&
        Held.st_uid == ::geteuid() && ::lstat(Name.c_str(), &Now) == 0 && Now.st_dev == Held.st_dev &&
        Now.st_ino == Held.st_ino)
      ::unlink(Name.c_str());
    ::close(Fd);
  }
}

std::string GetTempFolderPath()
{
  const std::string T = EnvOrEmpty("TMPDIR");
  return IncludeTrailingPathDelimiter(T.empty() ? "/tmp" : T);
}

std::string CreateUniqueTempFile(const std::string& Folder, const std::string& Prefix, const std::string& Ext)
{
  std::string Name;
  const std::string Dir = Folder.empty() ? std::string() : IncludeTrailingPathDelimiter(Folder);
  const int Fd = OpenUnique(Dir, Prefix, Ext, Name);
  if (Fd < 0)
    throw EFCreateError("Cannot create file \"" + Dir + Prefix + Ext + "\". " + rtl_detail::SysErrorText(errno));
  ::close(Fd);
  // The closed file stays on disk and keeps the name taken; deleting it is up to the caller.
  return Name;
}

std::string GetHomeFolder()
{
  std::string H = EnvOrEmpty("HOME");
  if (H.empty()) {
    // The password entry serves when HOME is unset or empty; if it fails too, the result is "".
    if (const passwd* Pw = ::getpwuid(::getuid()); Pw && Pw->pw_dir)
      H = Pw->pw_dir;
  }
  return H.size() > 1 ? ExcludeTrailingPathDelimiter(H) : H;
}

std::string GetXdgDataHome()
{
  const std::string V = EnvOrEmpty("XDG_DATA_HOME");
  // A relative value is ignored, and "/data/" gives "/data".
  if (!V.empty() && V[0] == PathDelim)
    return V.size() > 1 ? ExcludeTrailingPathDelimiter(V) : V;
  return GetHomeFolder() + "/.local/share";
}

std::string GetXdgConfigHome()
{
  const std::string V = EnvOrEmpty("XDG_CONFIG_HOME");
  if (!V.empty() && V[0] == PathDelim)
    return V.size() > 1 ? ExcludeTrailingPathDelimiter(V) : V;
  return GetHomeFolder() + "/.config";
}

std::string SafeChildPath(const std::string& Folder, std::string_view EntryName)
{
  const size_t Cut = EntryName.find_last_of("/\\");
  const std::string_view Name = Cut == std::string_view::npos ? EntryName : EntryName.substr(Cut + 1);
  // The name is what follows the last '/' or '\': "..\x/b.txt" in "out" gives "out/b.txt", while
  // "a/" leaves nothing and gives "". A NUL is refused because system calls would end the name
  // there.
  if (Name.empty() || Name == "." || Name == ".." || Name.find('\0') != std::string_view::npos)
    return {};
  if (Folder.empty())
    return std::string(Name);
  return IncludeTrailingPathDelimiter(Folder) + std::string(Name);
}
