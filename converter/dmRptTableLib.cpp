/*
 * Builds the report data module in stages and unpacks archives for it. CreateComponents makes the
 * components and wires the two events; DataModule_Create then gathers the table pointers into one
 * list, which InitializeModule needs filled when it opens the tables. InitializeModule also points
 * the settings at an ini file and creates the zip module. DataModule_Destroy releases what
 * InitializeModule made and closes the tables through the same list.
 */
#include "dmRptTableLib.h"

#include "dmStringsLib.h"
#include "utDataSetsToXMLLib.h"
#include "utExceptions.h"
#include "utLibUtils.h"
#include "utUtils.h"

#include "rtl/FileUtils.h"

namespace Kelvor {

TdtmZip::TdtmZip(TComponent* AOwner) : ::TdtmZip(AOwner) {}

void TdtmZip::UnZipFile(const std::string& SourceFileName, const std::string& DestDir, const std::string& Password,
                        bool DelSourceFile, int32_t RetryPasswordCount, bool MoveSourceToTempDir)
{
  // The destination is taken from the archive's place before any move.
  const std::string Dir = DestDir.empty() ? ExtractFileDir(SourceFileName) : DestDir;
  const std::string TempName = GetTempDirectory() + ExtractFileName(SourceFileName);
  // An archive already in the temporary folder must take this branch: there both paths name one
  // file, and the deletion below would remove the archive itself.
  if (!MoveSourceToTempDir || SameFileName(ExpandFileName(SourceFileName), ExpandFileName(TempName))) {
    ::TdtmZip::UnZipFile(SourceFileName, Dir, Password, DelSourceFile, RetryPasswordCount, false);
    return;
  }
  if (FileExists(TempName))
    DeleteFile(TempName);
  // Copying is the fallback where a rename fails, as it can between volumes; the source is deleted
  // only once the copy has succeeded.
  const bool Moved =
      RenameFile(SourceFileName, TempName) || (CopyFile(SourceFileName, TempName, false) && DeleteFile(SourceFileName));
  if (!Moved)
    throw EZipError(dtmStrings->expUnZipFailed->AsString());
  try {
    ::TdtmZip::UnZipFile(TempName, Dir, Password, DelSourceFile, RetryPasswordCount, false);
  } catch (Exception&) {
    // A failed extraction puts the archive back at its source path, provided the temporary one
    // still exists, and the caller gets the original exception.
    if (FileExists(TempName))
      CopyFile(TempName, SourceFileName, false);
    throw;
  }
}

TdtmRptTable::TdtmRptTable(TComponent* AOwner) : TDataModule(AOwner) {}

TdtmRptTable::~TdtmRptTable() = default;

void TdtmRptTable::CreateComponents()
{
  SetName("dtmRptTable");
  CreateTables();
  CreateSettings();
  LangForm_ = TComponent::Create<TLangForm>(*this);
  LangForm_->SetName("LangForm_");
  LangForm_->SetLangManager("LngManager");
  LangForm_->SetLoadLanguageOn(ltAfterOnCreate);
  OnCreate = [this](TObject* Sender) { DataModule_Create(Sender); };
  OnDestroy = [this](TObject* Sender) { DataModule_Destroy(Sender); };
}

void TdtmRptTable::CreateSettings()
{
  // The registry location is a starting value; InitializeModule replaces it with an ini file
  // before activating the settings.
  rgfOrvanSettings = TComponent::Create<TMnSettingsFile>(*this);
  rgfOrvanSettings->SetName("rgfOrvanSettings");
  rgfOrvanSettings->SetFileName("HKEY_CURRENT_USER\\SOFTWARE\\Castrelo\\Orvan\\Settings");
  rgfOrvanSettings->SetStoreLocation(slRegistry);
  rgsOrvanEMail = TComponent::Create<TRegIniSection>(*this);
  rgsOrvanEMail->SetName("rgsOrvanEMail");
  rgsOrvanEMail->SetSettingsFile(rgfOrvanSettings);
  rgsOrvanEMail->SetSectionName("EMail");
  rgsOrvanEMail->DefaultIdent()->SetDefaultValueWrite(true);
  rgsOrvanEMailPort = TComponent::Create<TRegIniIdentString>(*this);
  rgsOrvanEMailPort->SetName("rgsOrvanEMailPort");
  rgsOrvanEMailPort->SetSection(rgsOrvanEMail);
  rgsOrvanEMailPort->SetIdentName("Port");
  rgsOrvanEMailPort->SetDefaultValueWrite(true);
  rgsOrvanEMailPort->SetDefaultValue("25");
}

void TdtmRptTable::DataModule_Create(TObject* /*Sender*/)
{
  FMemoryTables = {TblRptDetail_, TblRptLeads_, TblRptClinicNotes_};
  // Slots follow the three report tables: slot 1 goes to index 3 and slot 13 to index 15, the
  // last.
  for (int32_t Slot = 1; Slot <= LeadSlotCount; ++Slot)
    FMemoryTables[static_cast<size_t>(2 + Slot)] = LeadTable(Slot);
  FixVBoards();
}

void TdtmRptTable::FixVBoards() {}

void TdtmRptTable::DataModule_Destroy(TObject* /*Sender*/)
{
  FImageFileNames.reset();
  FPageFileNames.reset();
  // Null when InitializeModule never got as far as creating it. The member is cleared first so
  // that it does not point to a module being destroyed.
  if (TdtmZip* Zip = dtmZip) {
    dtmZip = nullptr;
    TObjectDeleter()(Zip);
  }
  CloseMemTables();
}

void TdtmRptTable::InitializeModule(const std::string& ALibraryPath)
{
  try {
    FLibraryPath = ALibraryPath;
    // The settings live in the user's data folder: a library's own folder is not writable on Linux.
    rgfOrvanSettings->SetStoreLocation(slIniFile);
    rgfOrvanSettings->SetFileName(GetIniFileName(ALibraryPath));
    rgfOrvanSettings->SetActive(true);
    dtmZip = TComponent::Create<TdtmZip>(*this);
    // Reads the port through the settings file, so it comes after the activation.
    SetDefaultEMailPort();
    OpenMemTables();
    FImageFileNames = std::make_unique<TStringList>();
    FPageFileNames = std::make_unique<TStringList>();
  } catch (Exception& E) {
    AddContextAfterEmptyLine(E, "TdtmRptTable.InitializeModule()");
    throw;
  }
}

void TdtmRptTable::SetDefaultEMailPort()
{
  int32_t Port = 0;
  try {
    Port = rgsOrvanEMailPort->AsInteger();
  } catch (const EConvertError&) {
    // An empty or non-numeric entry counts as 0: an unused e-mail setting must not stop a conversion.
  }
  // An entry of "abc" leaves Port at 0 and is replaced by 25, while "587" stays.
  if (Port == 0)
    rgsOrvanEMailPort->SetAsInteger(25);
}

// Requires DataModule_Create to have run, since the list holds null pointers until then.
void TdtmRptTable::OpenMemTables()
{
  for (TDataSet* Table : FMemoryTables)
    Table->Open();
}

void TdtmRptTable::CloseMemTables()
{
  for (TDataSet* Table : FMemoryTables)
    Table->Close();
}

} // namespace Kelvor
