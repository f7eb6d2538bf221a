#include "dmZip.h"

#include "dmStrings.h"
#include "rtl/FileUtils.h"
#include "rtl/Streams.h"
#include "rtl/StringList.h"
#include "utUtils.h"
#include "zip/ZipReader.h"
#include "zip/ZipWriter.h"

#include <set>
#include <span>
#include <vector>

#include <sys/stat.h>

namespace {

// The texts of the message module, or the same texts when no message module exists.
[[noreturn]] void RaiseZipFailed()
{
  throw EZipError(dtmStrings != nullptr ? dtmStrings->expZipFailed->AsString() : "Zip process failed.");
}
[[noreturn]] void RaiseUnZipFailed()
{
  throw EZipError(dtmStrings != nullptr ? dtmStrings->expUnZipFailed->AsString() : "UnZip process failed.");
}

// True when both names lead to one existing file.
bool IsSameFile(const std::string& A, const std::string& B)
{
  struct stat StA
  {
  };
  struct stat StB
  {
  };
  return ::stat(A.c_str(), &StA) == 0 && ::stat(B.c_str(), &StB) == 0 && StA.st_dev == StB.st_dev &&
         StA.st_ino == StB.st_ino;
}

// Renames, or copies and deletes across file systems.
bool MoveFileTo(const std::string& Source, const std::string& Dest)
{
  if (RenameFile(Source, Dest)) {
    return true;
  }
  if (!CopyFile(Source, Dest, false)) {
    return false;
  }
  if (!DeleteFile(Source)) {
    DeleteFile(Dest);
    return false;
  }
  return true;
}

} // namespace

TdtmZip::TdtmZip(TComponent* AOwner) : TDataModule(AOwner) {}

void TdtmZip::ZipFiles(const TStrings& SourceFileNames, const std::string& DestFileName, const std::string& Password,
                       bool DelSourceFiles)
{
  std::vector<std::string> Sources;
  Sources.reserve(static_cast<std::size_t>(SourceFileNames.Count()));
  for (int32_t I = 0; I < SourceFileNames.Count(); ++I) {
    Sources.push_back(SourceFileNames[I]);
  }

  // The names of the files read into the archive, as given.
  std::set<std::string> Zipped;
  TZipWriteProgress Progress;
  Progress.OnNewFile = [&](const std::string& FileName) {
    Zipped.insert(FileName);
    if (OnZipProgressNewFile) {
      OnZipProgressNewFile(FileName);
    }
  };
  if (OnZipProgress) {
    Progress.OnPercent = [this](int Percent) { OnZipProgress(Percent); };
  }

  // The archive is written under a temporary name and renamed over DestFileName, so a source of that name is read
  // before it is replaced and an older archive survives a failure.
  if (ZipFilesToArchive(Sources, DestFileName, Password, Progress) == 0) {
    RaiseZipFailed();
  }
  if (DelSourceFiles) {
    for (const std::string& FileName : Zipped) {
      if (!IsSameFile(FileName, DestFileName)) {
        DeleteFile(FileName);
      }
    }
  }
}

void TdtmZip::ZipEntries(TZipArchiveBuilder& Entries)
{
  if (Entries.Count() == 0) {
    RaiseZipFailed();
  }
  Entries.Finish();
}

void TdtmZip::UnZipFile(const std::string& SourceFileName, const std::string& DestDir, const std::string& Password,
                        bool DelSourceFile, int32_t RetryPasswordCount, bool MoveSourceToTempDir)
{
  std::string Dir = DestDir.empty() ? ExtractFileDir(SourceFileName) : DestDir;
  if (Dir.empty()) {
    Dir = '.';
  }

  std::string Archive = SourceFileName;
  bool Moved = false;
  if (MoveSourceToTempDir) {
    const std::string TempName = GetTempFolder() + ExtractFileName(SourceFileName);
    // An archive already in the temporary folder stays where it is.
    if (!IsSameFile(SourceFileName, TempName)) {
      if (FileExists(TempName)) {
        DeleteFile(TempName);
      }
      if (!MoveFileTo(SourceFileName, TempName)) {
        RaiseUnZipFailed();
      }
      Archive = TempName;
      Moved = true;
    }
  }

  FRetryPasswordCount = RetryPasswordCount;
  FRetryCounter = 0;

  try {
    const TZipReader Reader(Archive);
    if (!ForceDirectories(Dir)) {
      RaiseUnZipFailed();
    }
    const std::vector<std::string> Names = Reader.EntryNames();
    std::uint64_t Remaining = ZipDefaultSizeLimit;
    int Extracted = 0;
    for (std::size_t I = 0; I < Names.size(); ++I) {
      const std::string Target = SafeChildPath(Dir, Names[I]);
      if (Target.empty()) {
        continue;
      }
      std::vector<std::uint8_t> Bytes;
      try {
        Bytes = Reader.ReadEntryAt(static_cast<std::int64_t>(I), Password, Remaining);
      } catch (EZipArchiveError&) {
        continue; // no or wrong password, damaged data: the entry is not extracted
      }
      WriteFileAtomically(Target, Bytes);
      Remaining -= Bytes.size();
      ++Extracted;
    }
    if (Extracted == 0) {
      RaiseUnZipFailed();
    }
    if (DelSourceFile) {
      DeleteFile(Archive);
    }
  } catch (Exception&) {
    if (Moved && FileExists(Archive)) {
      CopyFile(Archive, SourceFileName, false);
    }
    throw;
  }
}

void TdtmZip::ZipStream(TMemoryStream& ASourceStream, TMemoryStream& DestStream, const std::string& CommpressedFileName)
{
  const std::span<const std::uint8_t> Data(ASourceStream.Memory(), static_cast<std::size_t>(ASourceStream.Size()));
  const std::vector<std::uint8_t> Archive = ZipBytesAsEntry(Data, CommpressedFileName);
  DestStream.Clear();
  DestStream.WriteBuffer(Archive.data(), static_cast<int64_t>(Archive.size()));
  DestStream.SetPosition(0);
}
