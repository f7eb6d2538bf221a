#pragma once
// Zip data module: zips a list of files into an archive file, unzips an archive file into a folder, zips a memory
// stream into a memory stream. Archives are ordinary zip archives; a password encrypts with the traditional PKWARE
// method. Entries are stored under their bare file names and extracted under their bare file names, so nothing an
// archive holds lands outside the target folder.
//
// Errors: EZipError with the clean text of the message items expZipFailed ("Zip process failed.") and
// expUnZipFailed ("UnZip process failed."); failures of the zip layer (EZipArchiveError) and of the file system
// pass through unchanged.

#include "classes/Classes.h"

#include <cstdint>
#include <functional>
#include <string>

class TStrings;
class TMemoryStream;
class TZipArchiveBuilder;

ORVAN_EXCEPTION_CLASS(EZipError, Exception)

using TOnZipProgress = std::function<void(int32_t APercent)>;
using TOnZipProgressNewFile = std::function<void(const std::string& AFileName)>;

class TdtmZip : public TDataModule
{
  ORVAN_COMPONENT_CLASS(TdtmZip, TDataModule)

  explicit TdtmZip(TComponent* AOwner);

  // Zips the existing files of SourceFileNames (entries named by their bare file names) into DestFileName, which is
  // replaced only when the archive is complete. A source named DestFileName is zipped and then replaced by the
  // archive; the other sources are deleted only when DelSourceFiles is set. Raises EZipError expZipFailed when no
  // file could be zipped (DestFileName is then left as it was).
  void ZipFiles(const TStrings& SourceFileNames, const std::string& DestFileName, const std::string& Password,
                bool DelSourceFiles);
  // Finishes the archive Entries, whose entries went into its temporary as they were added: the archive's file is
  // replaced only now. Raises EZipError expZipFailed when it holds no entry (the file is then left as it was, and the
  // temporary goes with Entries).
  void ZipEntries(TZipArchiveBuilder& Entries);

  // Extracts every entry of SourceFileName into DestDir (the archive's folder when empty), overwriting existing
  // files. An entry that cannot be read (no or wrong password, damaged data) is skipped and leaves no file; when no
  // entry was extracted, raises EZipError expUnZipFailed. MoveSourceToTempDir first moves the archive into
  // GetTempFolder (which must exist); on a later failure it is copied back. DelSourceFile deletes the archive (the
  // moved one) after a successful extraction.
  void UnZipFile(const std::string& SourceFileName, const std::string& DestDir, const std::string& Password,
                 bool DelSourceFile, int32_t RetryPasswordCount, bool MoveSourceToTempDir);

  // Replaces DestStream's content by a zip archive holding ASourceStream's whole content as the one entry
  // CommpressedFileName, without a password; DestStream's position is left at 0.
  void ZipStream(TMemoryStream& ASourceStream, TMemoryStream& DestStream, const std::string& CommpressedFileName);

  TOnZipProgress OnZipProgress;
  TOnZipProgressNewFile OnZipProgressNewFile;

  // The password retry budget and counter; set by UnZipFile, read by nothing else.
  int32_t RetryPasswordCount() const { return FRetryPasswordCount; }
  int32_t RetryCounter() const { return FRetryCounter; }

private:
  int32_t FRetryPasswordCount = 0;
  int32_t FRetryCounter = 0;
};
