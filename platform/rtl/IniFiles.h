#pragma once
// Ini files with the rules of the Windows profile functions:
// - "[Section]" lines open sections; "Key=Value" lines hold entries; lines starting with ';' and lines without '='
//   are kept but never read. The first section and the first entry of a name win.
// - Section and key names are compared ignoring ASCII case; names and values are trimmed, and one pair of matching
//   surrounding quotes (" or ') is stripped from a value on reading.
// - A file that starts with FF FE is read and written as UTF-16LE with that mark (FE FF likewise as UTF-16BE); other
//   files are read as UTF-8 (as Windows-1252 when they are not valid UTF-8) and written as UTF-8, keeping a UTF-8 mark
//   they had. Lines are written with CR LF. Line breaks inside a written name or value become blanks, so a value cannot
//   add entries.
// - TIniFile reads the file on every read and writes through on every write: the new content is built first and
//   written to a temporary file renamed over the old one. A missing file reads as empty and is created on the first
//   write; a new entry goes after the last entry of its section, a new section at the end of the file.
// - TMemIniFile reads the file once and writes it back in UpdateFile.
//
// Errors: a file that cannot be read, or one above MaxIniFileSize, reads as empty. A write that cannot be completed
// raises EIniFileException "Unable to write to <file>" with the system's reason on a second line; the old file then
// stays as it was. Numbers and date-times that do not convert read as the default.

#include "rtl/DateUtils.h"
#include "rtl/Exceptions.h"
#include "rtl/StringList.h"
#include "rtl/TextEncoding.h"

#include <cstdint>
#include <memory>
#include <string>

ORVAN_EXCEPTION_CLASS(EIniFileException, Exception)

constexpr int64_t MaxIniFileSize = int64_t{16} << 20;

class TCustomIniFile
{
public:
  explicit TCustomIniFile(std::string AFileName) : FFileName(std::move(AFileName)) {}
  virtual ~TCustomIniFile() = default;
  TCustomIniFile(const TCustomIniFile&) = delete;
  TCustomIniFile& operator=(const TCustomIniFile&) = delete;

  const std::string& FileName() const { return FFileName; }

  virtual std::string ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& Default) const = 0;
  virtual void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) = 0;

  // Integer text with the rules of StrToInt (decimal, or hexadecimal after "$", "x" or "0x"); else Default.
  int32_t ReadInteger(const std::string& Section, const std::string& Ident, int32_t Default) const;
  void WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value);
  // ReadInteger(Default as 1 or 0) other than 0; written as "1" or "0".
  bool ReadBool(const std::string& Section, const std::string& Ident, bool Default) const;
  void WriteBool(const std::string& Section, const std::string& Ident, bool Value);
  // Locale-independent texts ('.' decimal separator; "dd/mm/yyyy hh:nn:ss").
  double ReadFloat(const std::string& Section, const std::string& Ident, double Default) const;
  void WriteFloat(const std::string& Section, const std::string& Ident, double Value);
  TDateTime ReadDateTime(const std::string& Section, const std::string& Ident, TDateTime Default) const;
  void WriteDateTime(const std::string& Section, const std::string& Ident, TDateTime Value);

  // The key names of a section, the section names, and "Key=Value" lines of a section; Strings is cleared first.
  virtual void ReadSection(const std::string& Section, TStrings& Strings) const = 0;
  virtual void ReadSections(TStrings& Strings) const = 0;
  virtual void ReadSectionValues(const std::string& Section, TStrings& Strings) const = 0;
  // Removes the section's header and all its lines.
  virtual void EraseSection(const std::string& Section) = 0;
  virtual void DeleteKey(const std::string& Section, const std::string& Ident) = 0;
  // True when the section has a "[Section]" line.
  virtual bool SectionExists(const std::string& Section) const = 0;
  virtual bool ValueExists(const std::string& Section, const std::string& Ident) const;
  // Writes pending changes (TMemIniFile); nothing for TIniFile.
  virtual void UpdateFile() = 0;

private:
  std::string FFileName;
};

namespace rtl_detail {
class TIniDocument;
} // namespace rtl_detail

class TIniFile : public TCustomIniFile
{
public:
  explicit TIniFile(std::string AFileName) : TCustomIniFile(std::move(AFileName)) {}

  std::string ReadString(const std::string& Section, const std::string& Ident,
                         const std::string& Default) const override;
  void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) override;
  void ReadSection(const std::string& Section, TStrings& Strings) const override;
  void ReadSections(TStrings& Strings) const override;
  void ReadSectionValues(const std::string& Section, TStrings& Strings) const override;
  void EraseSection(const std::string& Section) override;
  void DeleteKey(const std::string& Section, const std::string& Ident) override;
  bool SectionExists(const std::string& Section) const override;
  void UpdateFile() override {}
};

class TMemIniFile : public TCustomIniFile
{
public:
  explicit TMemIniFile(std::string AFileName);
  ~TMemIniFile() override;

  std::string ReadString(const std::string& Section, const std::string& Ident,
                         const std::string& Default) const override;
  void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) override;
  void ReadSection(const std::string& Section, TStrings& Strings) const override;
  void ReadSections(TStrings& Strings) const override;
  void ReadSectionValues(const std::string& Section, TStrings& Strings) const override;
  void EraseSection(const std::string& Section) override;
  void DeleteKey(const std::string& Section, const std::string& Ident) override;
  bool SectionExists(const std::string& Section) const override;
  // Writes the content to FileName (created when missing); raises EIniFileException on failure.
  void UpdateFile() override;

private:
  std::unique_ptr<rtl_detail::TIniDocument> FDoc;
};
