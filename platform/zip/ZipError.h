#pragma once
// The failure class of the zip layer and the texts it carries.
//
// Every failure of the zip layer raises EZipArchiveError; one over a size limit ("... larger than the limit ..." and
// "... holds more than the limit ...") raises its descendant EZipSizeLimitError. <a> is the archive's file name (or the
// display name of an archive in memory), <e> the entry's name as stored in the archive, <f> a file or folder on disk:
//   Cannot open archive "<a>": <libzip text>
//   Cannot read the entry list of archive "<a>": <libzip text>
//   Entry "<e>" not found in archive "<a>"
//   Password required for entry "<e>" in archive "<a>"
//   Wrong password for entry "<e>" in archive "<a>"
//   Wrong password or damaged data in entry "<e>" of archive "<a>"   (an encrypted entry failing inflate or its CRC)
//   CRC error in entry "<e>" of archive "<a>"
//   Cannot read entry "<e>" of archive "<a>": <libzip text>
//   Entry "<e>" of archive "<a>" is larger than the limit of <n> bytes
//   Archive "<a>" holds more than the limit of <n> bytes
//   Cannot create folder "<f>": <system text>
//   Cannot write file "<f>": <system text>
//   Cannot read file "<f>": <system text>
//   Duplicate entry "<e>" in archive "<a>"                   (writing)
//   Archive "<a>" holds two entries named "<e>"               (reading; EZipDuplicateEntryError)
//   Cannot write archive "<a>": <libzip text>

#include "rtl/Exceptions.h"

#include <string>
#include <utility>

ORVAN_EXCEPTION_CLASS(EZipArchiveError, Exception)
ORVAN_EXCEPTION_CLASS(EZipSizeLimitError, EZipArchiveError)

// An archive that holds one entry name twice; EntryName() is that name as stored.
class EZipDuplicateEntryError : public EZipArchiveError
{
public:
  EZipDuplicateEntryError(const std::string& Msg, std::string AEntryName)
      : EZipArchiveError(Msg), FEntryName(std::move(AEntryName))
  {
  }
  explicit EZipDuplicateEntryError(const std::string& Msg) : EZipArchiveError(Msg) {}
  const char* ClassName() const override { return "EZipDuplicateEntryError"; }
  static ExceptClass Class()
  {
    return ExceptClass{"EZipDuplicateEntryError", &rtl_detail::RaiseNewOf<EZipDuplicateEntryError>};
  }
  const std::string& EntryName() const { return FEntryName; }

private:
  std::string FEntryName;
};
