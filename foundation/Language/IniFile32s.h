#pragma once
// Language files and their in-memory store TIniFile32.
//
// A language file is UTF-8 text: "[Section]" lines (one section per form or data module), each followed by its
// "Name=Value" lines and one empty line. CR and LF inside a line are stored as "#13" and "#10". TIniFile32 reads the
// whole file, keeps it in memory and writes it back (with a UTF-8 byte-order mark, lines ending in CR LF) according to
// its write mode. A file name without any "." in its last part gets ".lng" appended.
//
// Reading: a section's lines end at the first line without "="; that line is consumed. A section header that
// follows a section's lines directly ends that section and opens its own, so no section of a hand-edited file is lost
// on the next rewrite. Lines outside sections are skipped; a repeated section name adds to the earlier section.
// Writing builds the whole content first and replaces the file through a temporary file in the same folder, so a
// failed save leaves the old file as it was.
//
// Errors: a file that cannot be read raises the file errors of rtl/FileUtils.h (the store then stays empty); a save
// that cannot complete raises EFCreateError or EWriteError (the store keeps its content); ReadSection without a
// target list raises EAssertionFailed "Param Strings must be assigned".

#include "classes/Object.h"
#include "rtl/StringList.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

enum TWriteMode : uint8_t
{
  wmAlways,    // save after every change
  wmOnChanged, // save after a change while the store is marked changed
  wmManual     // never save by itself
};

class TIniFile32 : public TObject
{
  ORVAN_CLASS(TIniFile32, TObject)

  // An empty store in wmAlways mode, unsorted; then FileName is set, which loads the file when it exists.
  explicit TIniFile32(const std::string& AFileName);
  // Drops the sections without saving.
  ~TIniFile32() override;

  const std::string& FileName() const { return FFileName; }
  // A different name drops every section and loads the file of that name when it exists.
  void SetFileName(const std::string& Value);

  TWriteMode WriteMode() const { return FWriteMode; }
  // Switching to wmAlways or wmOnChanged saves at once when the store is changed.
  void SetWriteMode(TWriteMode Value);
  // Sorted keeps the section list and every section's lines sorted (ASCII case-insensitive).
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  // The duplicates rule given to the line lists of new sections.
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  // Set by changes; saving does not clear it.
  bool Changed() const { return FChanged; }
  void SetChanged(bool Value) { FChanged = Value; }

  int32_t SectionCount() const { return static_cast<int32_t>(FSections.size()); }
  const std::string& SectionName(int32_t Index) const;
  // -1 when absent; names compare ASCII case-insensitively.
  int32_t IndexOfSection(const std::string& Name) const;
  // The section's lines (owned by the store); an absent section is created empty, without marking the store changed.
  TStringList& GetSection(const std::string& Name);
  // Replaces the section's lines by a copy of Lines (creating the section), or deletes the section when Lines is
  // nullptr; marks the store changed when the section existed or Lines is given; then saves by the write mode.
  void SetSection(const std::string& Name, const TStrings* Lines);
  void EraseSection(const std::string& Name) { SetSection(Name, nullptr); }
  // Copies the section's lines into Strings (nothing for an absent section).
  void ReadSection(const std::string& Name, TStrings* Strings) const;
  // WriteString for every line of Strings: the text before its first "=" as name, the rest as value.
  void WriteSectionValues(const std::string& Name, const TStrings& Strings);
  // Replaces the section's lines by a copy of Strings, marks the store changed, then saves by the write mode.
  void FastWriteSectionValues(const std::string& Name, const TStrings& Strings);

  // Appends Ident=Value, or replaces the line of that name when its value differs (marking the store changed); then
  // saves by the write mode.
  void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
  void WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value);
  // "1" or "0".
  void WriteBool(const std::string& Section, const std::string& Ident, bool Value);
  // The value of the line named Ident; Default when there is none or it is empty.
  std::string ReadString(const std::string& Section, const std::string& Ident, const std::string& Default) const;
  // Decimal text, or hexadecimal after "0x"/"0X" (or "$"); Default for text that is no integer.
  int32_t ReadInteger(const std::string& Section, const std::string& Ident, int32_t Default) const;
  bool ReadBool(const std::string& Section, const std::string& Ident, bool Default) const;

  // Reads the file anew (the sections read are added to those held).
  void LoadFromFile();
  // Reads the sections of a language file's bytes (added to those held).
  void LoadFromBytes(std::span<const uint8_t> Bytes);
  // Writes every section that has lines; nothing when FileName is empty.
  void SaveToFile() const;
  // The file content SaveToFile writes.
  std::string FileText() const;

private:
  struct TSection
  {
    std::string Name;
    std::unique_ptr<TStringList> Lines;
  };
  TStringList& AddSection(const std::string& Name);
  void AutoSave();

  std::string FFileName;
  std::vector<TSection> FSections;
  TWriteMode FWriteMode = wmAlways;
  bool FSorted = false;
  bool FChanged = false;
  TDuplicates FDuplicates = dupIgnore;
};

// Escaping of line breaks inside language-file lines: CR as "#13", LF as "#10", and back.
std::string EscapeLanguageLine(const std::string& Line);
std::string UnescapeLanguageLine(const std::string& Line);
// True for "[" at the start and a "]" after it; the name is the line without its first "[" and its first "]".
bool IsLanguageSectionHeader(const std::string& Line);
std::string LanguageSectionName(const std::string& Line);
// FileName with ".lng" appended when its last part has no ".".
std::string LanguageFileName(const std::string& FileName);
// The backup beside a language file: its extension becomes ".~" and the extension's 2nd and 3rd characters
// ("x.lng" gives "x.~ln").
std::string LanguageBackupFileName(const std::string& FileName);
// The change log beside a language file: its extension becomes ".log".
std::string LanguageLogFileName(const std::string& FileName);
// Appends the "Added properties" and "Deleted properties" blocks of a rewritten section to the change log of
// FileName (created with a UTF-8 byte-order mark when missing), stamped with Moment. Deleted lines with an empty value
// are left out. Raises EFOpenError or EWriteError when the log cannot be written.
void AppendLanguageChangeLog(const std::string& FileName, const std::string& Section, const TStrings& Added,
                             const TStrings& Deleted, const std::string& Moment);
// The change-log text of one rewrite.
std::string LanguageChangeLogText(const std::string& Section, const TStrings& Added, const TStrings& Deleted,
                                  const std::string& Moment);
