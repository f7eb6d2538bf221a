/*
 * Brings the texts of a component into line with its section in a language file: file texts go
 * into properties, property texts go into the file, or both, as the mode flags say. UpdateLanguage
 * resets the state of a run, reads the section into FFileLines and starts Execute; IncludeProp
 * then handles one property at a time, removing the line it used and adding the current text to
 * FNewLines. Lines left in FFileLines at the end are obsolete, and they or any other change lead
 * to the section being rewritten. A second scanner changes only the reading direction of controls.
 */
#include "LangScaner.h"

#include "controls/Dialogs.h"
#include "controls/Forms.h"
#include "os/OsLocale.h"
#include "rtl/DateUtils.h"
#include "rtl/FileUtils.h"
#include "rtl/SysUtils.h"

namespace {

// Shows the hourglass until the end of the scope.
class THourGlass
{
public:
  THourGlass() : FOld(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }
  // Restores the earlier cursor also when an exception leaves the scope, and an inner scope gives
  // back the hourglass of an outer one.
  ~THourGlass() { Screen->SetCursor(FOld); }
  THourGlass(const THourGlass&) = delete;
  THourGlass& operator=(const THourGlass&) = delete;

private:
  TCursor FOld;
};

} // namespace

// TCustomLangScan

void TCustomLangScan::ScanLanguage(TComponent* Component, const TStrings* AExcludeList, const TStrings* AIncludeList,
                                   const TPropertyKindRegistry* ADefaultIncludePropList,
                                   const TPropertyKindRegistry* ADefaultExcludePropList, const std::string& FileName,
                                   TLangClassExploreModes AMode)
{
  // The null file passed here is accepted only when the mode has neither elReadFile nor
  // elWriteFile; otherwise UpdateLanguage throws.
  if (FileName.empty()) {
    UpdateLanguage(Component, AExcludeList, AIncludeList, ADefaultIncludePropList, ADefaultExcludePropList, nullptr,
                   AMode);
    return;
  }
  TIniFile32 File(LanguageFileName(FileName));
  // During the scan, saving is left to the explicit SaveToFile in RewriteSection.
  File.SetWriteMode(wmManual);
  UpdateLanguage(Component, AExcludeList, AIncludeList, ADefaultIncludePropList, ADefaultExcludePropList, &File, AMode);
  File.SetWriteMode(wmOnChanged);
}

void TCustomLangScan::UpdateLanguage(TComponent* Component, const TStrings* AExcludeList, const TStrings* AIncludeList,
                                     const TPropertyKindRegistry* ADefaultIncludePropList,
                                     const TPropertyKindRegistry* ADefaultExcludePropList, TIniFile32* ALanguageFile,
                                     TLangClassExploreModes AMode)
{
  const bool NeedsFile = AMode.Has(elReadFile) || AMode.Has(elWriteFile);
  // Checked before any field is set, so a rejected call leaves the state of the previous run as it
  // was. The include list and both default registries are not checked and go to Execute as given.
  if (Component == nullptr || AExcludeList == nullptr || (NeedsFile && ALanguageFile == nullptr))
    throw LanguageException("Language invalid parameter...");
  const THourGlass HourGlass;
  FLanguageFile = ALanguageFile;
  FMode = AMode;
  FSection = Component->Name();
  FFileLines.Clear();
  FNewLines.Clear();
  FAddedProps.Clear();
  if (AMode.Has(elReadFile))
    ReadSectionLines();
  FChanged = false;
  PropChanged = false;
  Execute(Component, AExcludeList, LanguageExcludedTypeKinds, ADefaultExcludePropList, ADefaultIncludePropList,
          AIncludeList);
  // Lines still present were taken by no visited property, so the section in the file is out of
  // date.
  FChanged = FChanged || FFileLines.Count() > 0;
  if (AMode.Has(elWriteFile) && FChanged)
    RewriteSection(*Component);
  FLanguageFile = nullptr;
}

void TCustomLangScan::ReadSectionLines()
{
  if (BeforeReadSection)
    BeforeReadSection(this, FSection);
  // The handler can supply the section and ask for another try. The loop ends when the section
  // exists, no handler is set, or the handler leaves TryAgain false.
  for (int32_t Attempt = 1; FLanguageFile->IndexOfSection(FSection) < 0 && SectionNotFound; ++Attempt) {
    bool TryAgain = false;
    SectionNotFound(this, FSection, Attempt, TryAgain);
    if (!TryAgain)
      break;
  }
  FLanguageFile->ReadSection(FSection, &FFileLines);
}

void TCustomLangScan::RewriteSection(TComponent& Component)
{
  const std::string FileName = FLanguageFile->FileName();
  const std::string Backup = LanguageBackupFileName(FileName);
  // Set only after the copy succeeded, so the handler below never restores a backup left by an
  // earlier run.
  bool BackedUp = false;
  try {
    if (FileExists(FileName)) { // a new file has nothing to keep
      if (!CopyFile(FileName, Backup, false))
        throw LanguageExceptionFmt("Can not backup file %s", {FileName});
      BackedUp = true;
    }
    if (FastWriteSection)
      FLanguageFile->EraseSection(FSection);
    if (BeforeWriteSection)
      BeforeWriteSection(this, FSection, FNewLines);
    if (FastWriteSection)
      FLanguageFile->FastWriteSectionValues(FSection, FNewLines);
    else
      FLanguageFile->WriteSectionValues(FSection, FNewLines);
    FLanguageFile->SaveToFile();
    // FFileLines now holds just the unused lines, which are logged as deleted. An exception from
    // here also leads to the handler, which copies the backup over the file just saved.
    WriteChangeLog(FAddedProps, FFileLines, FileName);
  } catch (const Exception& E) {
    FLanguageFile->SetChanged(false); // closing the file must not write what just failed
    if (BackedUp && !CopyFile(Backup, FileName, false))
      ShowMessage("Can not restore file " + FileName);
    // The error is reported and not rethrown, so UpdateLanguage ends normally.
    if (Component.ComponentState().Has(csDesigning))
      ShowMessage(E.Message());
    else
      Application->ShowException(E);
  }
}

void TCustomLangScan::WriteChangeLog(const TStrings& Added, const TStrings& Deleted, const std::string& FileName)
{
  AppendLanguageChangeLog(FileName, FSection, Added, Deleted, DateTimeToStr(Now(), OsRegionalFormatSettings()));
}

// TLangScan

int32_t TLangScan::FindFileLine(std::string& Ident)
{
  // Needs at least one line, which IncludeProp checks first. Used lines are deleted, so for a
  // section stored in walk order the wanted line is at index 0 and no search is needed.
  if (SameText(FFileLines.Names(0), Ident))
    return 0;
  int32_t Found = FFileLines.IndexOfName(Ident);
  for (int32_t Attempt = 1; Found < 0 && IdentNotFound; ++Attempt) {
    bool TryAgain = false;
    IdentNotFound(this, Ident, Attempt, TryAgain);
    // Searched again even without another try, because the handler may have changed Ident or the
    // lines.
    Found = FFileLines.IndexOfName(Ident);
    if (!TryAgain)
      break;
  }
  if (Found >= 0)
    FChanged = true; // found out of walk order
  return Found;
}

void TLangScan::IncludeProp(TObject& Obj, PPropInfo PropInfo, const std::string& Path)
{
  TCustomLangScan::IncludeProp(Obj, PropInfo, Path);
  // A property whose text is empty takes only the next line in walk order when that line is its own; it is not
  // searched for, adds no line and changes nothing, so an empty label never makes the section be rewritten.
  const bool Empty = GetPropValue(Obj, PropInfo).empty();
  std::string Ident = Path;
  if (BeforeReadIdent)
    BeforeReadIdent(this, Ident);
  int32_t Taken = -1;
  // A line is used up when it is to be applied to the property or when the section is being
  // rebuilt; in other modes the lines stay.
  const bool Takes = FMode.Has(elWriteProp) || (FMode.Has(elReadProp) && FMode.Has(elWriteFile));
  if (FFileLines.Count() == 0)
    FChanged = FChanged || !Empty;
  else if (Takes && Empty)
    Taken = SameText(FFileLines.Names(0), Ident) ? 0 : -1;
  else if (Takes)
    Taken = FindFileLine(Ident);

  if (FMode.Has(elWriteProp)) {
    if (BeforeWriteIdent)
      BeforeWriteIdent(this, &Obj, Ident);
    if (Taken >= 0) {
      std::string Value = FFileLines.ValueFromIndex(Taken);
      if (OnPropChange)
        OnPropChange(this, &Obj, Ident, Value);
      if (SetPropValue(Obj, PropInfo, Value))
        PropChanged = true;
    }
  }
  if (FMode.Has(elReadProp) && FMode.Has(elWriteFile)) {
    // Read after the assignment above, so the new section holds the text the property has now.
    const std::string Text = GetPropValue(Obj, PropInfo);
    if (!Text.empty()) {
      // Written under Path and not Ident, so a line found under a name supplied by a handler is
      // stored under the property's own path.
      FNewLines.Add(Path + "=" + Text);
      if (Taken < 0) {
        FChanged = true;
        if (FMode.Has(elWriteProp))
          FAddedProps.Add(Path + "=" + Text);
      }
    }
  }
  // Deleted only now because Taken is an index into the list; afterwards the next expected line
  // moves to the front.
  if (Taken >= 0)
    FFileLines.Delete(Taken);
}

#ifndef ORVAN_LANGUAGE_LIBRARY_BUILD
// TAlignmentScan

void TAlignmentScan::UpdateFilters()
{
  TCustomPropScan::UpdateFilters();
  // Registering for TObject makes both properties count on components of any class.
  const TClassType Any(TObject::ClassInfo());
  FGlobalDefaultIncludeList.Register("Hebrew", "Boolean", tkEnumeration, Any);
  FGlobalDefaultIncludeList.Register("BiDiMode", "TBiDiMode", tkEnumeration, Any);
}

void TAlignmentScan::IncludeProp(TObject& Obj, PPropInfo PropInfo, const std::string& Path)
{
  TCustomPropScan::IncludeProp(Obj, PropInfo, Path);
  if (SameText(PropInfo->Name, "Hebrew")) {
    SetPropValue(Obj, PropInfo, Hebrew ? "True" : "False");
    return;
  }
  if (!SameText(PropInfo->Name, "BiDiMode"))
    return;
  // Only the two plain directions are exchanged; another value such as bdRightToLeftNoAlign stays
  // as it is.
  const std::string Mode = GetPropValue(Obj, PropInfo);
  if (Hebrew && Mode == "bdLeftToRight")
    SetPropValue(Obj, PropInfo, "bdRightToLeft");
  else if (!Hebrew && Mode == "bdRightToLeft")
    SetPropValue(Obj, PropInfo, "bdLeftToRight");
}
#endif
