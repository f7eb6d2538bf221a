#pragma once
// Writing zip archives: a file archive from a list of files, a file archive built in memory entry by entry, and an
// archive in memory holding one entry.
//
// Entries are deflated; a non-empty password encrypts them with the traditional PKWARE method (8-bit text passed as
// it is). Errors raise EZipArchiveError with the texts listed in ZipError.h.

#include "ZipError.h"

#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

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

// A file archive built in memory from contents made one after another (pages, say), which never stand in a file of
// their own: each entry is deflated, and encrypted under a non-empty password, when it is added, so the builder keeps
// the archive's bytes and no entry's content. The entries are what ZipFilesToArchive makes of files holding the same
// bytes: the same names, layout and encryption, marked readable and writable by their owner only (0600).
class TZipArchiveBuilder
{
public:
  explicit TZipArchiveBuilder(std::string Password = {});

  // Adds Data as an entry named by FileName's bare file name (ZipEntryName.h). Raises EZipArchiveError "Duplicate
  // entry ..." for a name added before, "Cannot write archive ..." for an empty name or past the sizes the archive's
  // layout can hold.
  void Add(const std::string& FileName, std::span<const std::uint8_t> Data);
  int Count() const { return static_cast<int>(FCentral.size()); }

  // Writes the archive to ArchiveName as every save is written (rtl/FileUtils.h WriteFileAtomically). Raises
  // EZipArchiveError "Cannot write archive ...".
  void WriteTo(const std::string& ArchiveName) const;

private:
  std::string FPassword;
  std::vector<std::vector<std::uint8_t>> FEntries; // each entry's local header and data
  std::vector<std::vector<std::uint8_t>> FCentral; // each entry's central directory record
  std::set<std::string> FNames;
  std::uint64_t FSize = 0; // of the entries so far
};
