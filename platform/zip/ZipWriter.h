#pragma once
// Writing zip archives: a file archive from a list of files, and an archive in memory holding one entry.
//
// Entries are deflated; a non-empty password encrypts them with the traditional PKWARE method (8-bit text passed as
// it is). Errors raise EZipArchiveError with the texts listed in ZipError.h.

#include "ZipError.h"

#include <cstdint>
#include <functional>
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
