#pragma once
// Reading zip archives held in a file or in memory: the entry list, one entry into bytes, all entries into a folder.
//
// Errors raise EZipArchiveError with the texts listed in ZipError.h. A password is 8-bit text passed to the archive
// as it is; an empty password means none (entries that are not encrypted ignore a password). Every entry is read to
// its end, so its CRC is always checked: a wrong password that slips past the one-byte password check still fails.

#include "ZipError.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Default cap on the bytes one read or one extraction may produce.
inline constexpr std::uint64_t ZipDefaultSizeLimit = std::uint64_t(1) << 30;

struct TZipExtractOptions
{
  std::string Password;
  // When false, an entry whose target file exists is skipped (and not counted).
  bool Overwrite = true;
  // Cap on the bytes of all extracted entries together.
  std::uint64_t MaxTotalSize = ZipDefaultSizeLimit;
  // Called before each entry is extracted, with the entry name and the target file name.
  std::function<void(const std::string& EntryName, const std::string& FileName)> OnEntry;
};

class TZipReader
{
public:
  // Opens the archive file FileName.
  explicit TZipReader(const std::string& FileName);
  // Opens an archive held in memory; the bytes are copied. DisplayName names the archive in messages.
  explicit TZipReader(std::span<const std::uint8_t> Bytes, std::string DisplayName = "<memory>");
  ~TZipReader();
  TZipReader(const TZipReader&) = delete;
  TZipReader& operator=(const TZipReader&) = delete;

  const std::string& ArchiveName() const { return FArchiveName; }
  std::int64_t EntryCount() const;
  // Entry names as stored (UTF-8), in archive order.
  std::vector<std::string> EntryNames() const;
  // Index of the first entry whose whole name equals Name, ignoring ASCII case; -1 when none does.
  std::int64_t FindEntry(std::string_view Name) const;

  // The content of the entry named Name (found as by FindEntry); at most MaxSize bytes.
  std::vector<std::uint8_t> ReadEntry(std::string_view Name, const std::string& Password = {},
                                      std::uint64_t MaxSize = ZipDefaultSizeLimit) const;
  std::vector<std::uint8_t> ReadEntryAt(std::int64_t Index, const std::string& Password = {},
                                        std::uint64_t MaxSize = ZipDefaultSizeLimit) const;

  // Reads entry Index to its end (checking its CRC) without keeping its bytes; the number of bytes it holds. Raises
  // EZipSizeLimitError as soon as it declares or produces more than MaxSize bytes.
  std::uint64_t MeasureEntryAt(std::int64_t Index, const std::string& Password, std::uint64_t MaxSize) const;

  // Extracts every entry into Folder (created when missing) under its bare file name (ZipBareFileName); entries
  // whose bare name is empty are skipped. Each file is written under a temporary name and renamed when its entry
  // was read completely and passed its CRC check, so a failing entry leaves no file. On a failure the entries
  // extracted before it stay. Returns the number of files extracted.
  int ExtractAll(const std::string& Folder, const TZipExtractOptions& Options = {}) const;

private:
  struct TImpl;
  std::string FArchiveName;
  std::vector<std::uint8_t> FBytes; // the archive in memory; read by libzip for the reader's lifetime
  std::unique_ptr<TImpl> FImpl;
};
