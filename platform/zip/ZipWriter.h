#pragma once
// Writing zip archives: a file archive from a list of files, a file archive written entry by entry, and an
// archive in memory holding one entry.
//
// Entries are deflated; a non-empty password encrypts them with the traditional PKWARE method (8-bit text passed as
// it is). Errors raise EZipArchiveError with the texts listed in ZipError.h.

#include "ZipError.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

class TReplacementFile;

struct TZipWriteProgress
{
  // Called when the writer starts a file, with the file's name as given.
  std::function<void(const std::string& FileName)> OnNewFile;
  // Called with the total percentage (0-100) while the archive is written.
  std::function<void(int Percent)> OnPercent;
};

// Zips the files FileNames into the archive ArchiveName, each as an entry named by its bare file name and marked
// readable and writable by its owner only (0600). Files that do not exist or cannot be opened are skipped. The archive
// is built in memory and written as every save is (rtl/FileUtils.h WriteFileAtomically: a temporary file in the
// target's folder, flushed to disk, renamed over ArchiveName); when no file was zipped, ArchiveName is left as it was.
// Returns the number of files zipped. A source may be ArchiveName itself: it is read before the archive replaces it.
int ZipFilesToArchive(const std::vector<std::string>& FileNames, const std::string& ArchiveName,
                      const std::string& Password = {}, const TZipWriteProgress& Progress = {});

// A zip archive, returned as bytes, holding Data as its one entry EntryName.
std::vector<std::uint8_t> ZipBytesAsEntry(std::span<const std::uint8_t> Data, const std::string& EntryName,
                                          const std::string& Password = {});

// A file archive written entry by entry from contents made one after another (pages, say), which never stand in a
// file of their own: each entry is deflated, and encrypted under a non-empty password, when it is added and goes at
// once into the temporary of the archive (rtl/FileUtils.h TReplacementFile: a file beside it), so the builder keeps
// only the central directory. Finish completes the archive and renames the temporary over it; a builder dropped
// unfinished, or after a failed write, removes its temporary and leaves the archive as it was. The entries are what
// ZipFilesToArchive makes of files holding the same bytes: the same names, layout and encryption, marked readable and
// writable by their owner only (0600).
class TZipArchiveBuilder
{
public:
  // Makes the temporary of ArchiveName. Raises EZipArchiveError "Cannot write archive ...".
  explicit TZipArchiveBuilder(const std::string& ArchiveName, std::string Password = {});
  ~TZipArchiveBuilder();
  TZipArchiveBuilder(const TZipArchiveBuilder&) = delete;
  TZipArchiveBuilder& operator=(const TZipArchiveBuilder&) = delete;

  // Writes Data as an entry named by FileName's bare file name (ZipEntryName.h). Raises EZipArchiveError "Duplicate
  // entry ..." for a name added before, "Cannot write archive ..." for an empty name, past the sizes the archive's
  // layout can hold, when the temporary cannot be written (the archive is then given up) and after Finish.
  void Add(const std::string& FileName, std::span<const std::uint8_t> Data);
  int Count() const { return FCount; }
  // The file the entries are written into until Finish; "" once the archive is finished or given up.
  std::string TempName() const;

  // Writes the central directory and renames the temporary over the archive. Raises EZipArchiveError "Cannot write
  // archive ...".
  void Finish();

private:
  void Write(std::span<const std::uint8_t> Bytes);

  std::string FArchiveName;
  std::string FPassword;
  std::unique_ptr<TReplacementFile> FFile; // null once finished or given up
  std::vector<std::uint8_t> FCentral;      // the central directory records of the entries so far
  std::set<std::string> FNames;
  int FCount = 0;
  std::uint64_t FSize = 0; // of the entries so far
};
