#pragma once
// Scanners that read a form's translations from its language-file section and write the section back, and the
// right-to-left alignment scanner.
//
// UpdateLanguage walks the component; the modes decide what happens per translatable property:
// - elReadFile: the section named after the component is read from the language file;
// - elWriteProp: the property takes the value of its line (the lines are expected in walk order);
// - elReadProp with elWriteFile: the property's current text becomes a line of the new section;
// - elWriteFile: when the section changed (a property without line, a line found out of order, a line of no
//   property), the file is first copied to its backup, the section is rewritten and saved, and the change log gets
//   the added and the deleted lines. A property whose text is empty is neither read nor written.
//
// Errors: a missing component or exclude list, or a missing file where a mode needs one, raises LanguageException
// "Language invalid parameter...". Failures of the rewrite step (among them LanguageException "Can not backup file
// <name>") are not raised: the backup made by this run is copied back ("Can not restore file <name>" is shown when
// that fails) and the exception is shown through the application.

#include "IniFile32s.h"
#include "PropScaner.h"

#include "rtl/EnumSet.h"

#include <cstdint>
#include <functional>
#include <string>

enum TLangClassExploreMode : uint8_t
{
  elReadFile,
  elReadProp,
  elWriteFile,
  elWriteProp
};

// The kinds a language run leaves out: only string kinds and string lists are translated.
inline constexpr TTypeKinds LanguageExcludedTypeKinds{tkInteger, tkEnumeration, tkFloat, tkSet, tkVariant, tkInt64};

using TLangClassExploreModes = TEnumSet<TLangClassExploreMode, uint8_t>;

// Events of the language scanner (copied from the form component).
// The section to read; the handler may change the name.
using TLangSectionEvent = std::function<void(TObject* Sender, std::string& Section)>;
// The section is not in the file: Attempt counts from 1; the handler may change the name and set TryAgain.
using TLangSectionNotFoundEvent =
    std::function<void(TObject* Sender, std::string& Section, int32_t Attempt, bool& TryAgain)>;
// Before the new lines of Section are written; the handler may change the section name and the lines.
using TLangWriteSectionEvent = std::function<void(TObject* Sender, std::string& Section, TStrings& Lines)>;
// The path whose line is looked up; the handler may change it.
using TLangIdentEvent = std::function<void(TObject* Sender, std::string& Ident)>;
// No line has the path: Attempt counts from 1; the handler may change the path and set TryAgain.
using TLangIdentNotFoundEvent =
    std::function<void(TObject* Sender, std::string& Ident, int32_t Attempt, bool& TryAgain)>;
// Before a property of Obj is written from the file.
using TLangWriteIdentEvent = std::function<void(TObject* Sender, TObject* Obj, const std::string& Ident)>;
// The value about to be written into the property; the handler may change it.
using TLangPropChangeEvent =
    std::function<void(TObject* Sender, TObject* Obj, const std::string& Ident, std::string& Value)>;

// The events of a language run; a language form component holds the same set and hands it to its scanners.
struct TLangScanEvents
{
  TLangSectionEvent BeforeReadSection;
  TLangSectionNotFoundEvent SectionNotFound;
  TLangWriteSectionEvent BeforeWriteSection;
  TLangIdentEvent BeforeReadIdent;
  TLangIdentNotFoundEvent IdentNotFound;
  TLangWriteIdentEvent BeforeWriteIdent;
  TLangPropChangeEvent OnPropChange;
};

class TCustomLangScan : public TCustomPropScan, public TLangScanEvents
{
  ORVAN_CLASS(TCustomLangScan, TCustomPropScan)

  TCustomLangScan() = default;

  // Without FileName: UpdateLanguage without a file. Else the file (".lng" appended to a name without ".") is opened
  // in wmManual mode, updated, and closed by switching it to wmOnChanged, which saves it when changed.
  void ScanLanguage(TComponent* Component, const TStrings* AExcludeList, const TStrings* AIncludeList,
                    const TPropertyKindRegistry* ADefaultIncludePropList,
                    const TPropertyKindRegistry* ADefaultExcludePropList, const std::string& FileName,
                    TLangClassExploreModes AMode);
  // ALanguageFile is not owned.
  void UpdateLanguage(TComponent* Component, const TStrings* AExcludeList, const TStrings* AIncludeList,
                      const TPropertyKindRegistry* ADefaultIncludePropList,
                      const TPropertyKindRegistry* ADefaultExcludePropList, TIniFile32* ALanguageFile,
                      TLangClassExploreModes AMode);
  // Appends the added and deleted lines of the current section to the change log beside FileName, stamped with the
  // regional short date and long time.
  virtual void WriteChangeLog(const TStrings& Added, const TStrings& Deleted, const std::string& FileName);

  // The section being read or written.
  const std::string& Section() const { return FSection; }
  TLangClassExploreModes Mode() const { return FMode; }
  // The run wrote at least one property.
  bool PropChanged = false;
  // The section is replaced as a whole (else written value by value, keeping lines of no property).
  bool FastWriteSection = true;
  // Kept for the run-time translation editor; nothing here uses them.
  bool ShowPropertyValue = false;
  std::string SinglePropNativeValue;

protected:
  TIniFile32* FLanguageFile = nullptr; // not owned; set during UpdateLanguage
  TLangClassExploreModes FMode;
  std::string FSection;
  TStringList FFileLines;  // the section's lines not yet consumed
  TStringList FNewLines;   // the section as it is written
  TStringList FAddedProps; // lines of properties that had none

private:
  void ReadSectionLines();
  void RewriteSection(TComponent& Component);
};

// Reads and writes one line of the language section per translatable property.
class TLangScan : public TCustomLangScan
{
  ORVAN_CLASS(TLangScan, TCustomLangScan)

  TLangScan() = default;

  void IncludeProp(TObject& Obj, PPropInfo PropInfo, const std::string& Path) override;

private:
  int32_t FindFileLine(std::string& Ident);
};

#ifndef ORVAN_LANGUAGE_LIBRARY_BUILD
// Sets Hebrew to "True" or "False" as the flag says, and BiDiMode to "bdRightToLeft" (with the flag) or
// "bdLeftToRight" (without) where it holds the other of the two. Not in the library's build.
class TAlignmentScan : public TCustomPropScan
{
  ORVAN_CLASS(TAlignmentScan, TCustomPropScan)

  explicit TAlignmentScan(bool AHebrew = false) : Hebrew(AHebrew) {}

  void UpdateFilters() override;
  void IncludeProp(TObject& Obj, PPropInfo PropInfo, const std::string& Path) override;

  bool Hebrew;
};
#endif
