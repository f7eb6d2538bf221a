/*
 * Builds the data module that holds a report's in-memory tables, the stored settings and the open
 * dialog, and looks after them until the module goes. CreateComponents makes the components and
 * hooks the two handlers; the creation handler then fills FMemoryTables, the list that opening,
 * closing and clearing all walk. InitializeModule must come after that, since it opens the tables
 * through this list, and it also moves the settings from the registry to an ini file. The password
 * accessors read and write straight through those settings, so no second copy is held here.
 */
#include "dmRptTable.h"

#include "utUtils.h"

#include "VGraph.h"
#include "ppVGraph.h"

#include <iostream>

TdtmRptTable::TdtmRptTable(TComponent* AOwner) : TDataModule(AOwner) {}

TdtmRptTable::~TdtmRptTable() = default;

void TdtmRptTable::CreateComponents()
{
  // The handlers are hooked last, because DataModule_Create takes the table pointers and walks the
  // owned components, which must all exist by then.
  SetName("dtmRptTable");
  CreateTables();
  CreateSettings();
  CreateMessages();
  CreateReportData();
  CreateTemplates();
  CreateSavingComponents();
  OnCreate = [this](TObject* Sender) { DataModule_Create(Sender); };
  OnDestroy = [this](TObject* Sender) { DataModule_Destroy(Sender); };
}

void TdtmRptTable::CreateSettings()
{
  rgfOrvanSettings = TComponent::Create<TMnSettingsFile>(*this);
  rgfOrvanSettings->SetName("rgfOrvanSettings");
  // This registry location holds only until InitializeModule, which replaces both the store
  // location and the name with those of an ini file.
  rgfOrvanSettings->SetFileName("HKEY_CURRENT_USER\\SOFTWARE\\Castrelo\\Orvan\\Settings");
  rgfOrvanSettings->SetStoreLocation(slRegistry);

  // Sections hang on rgfOrvanSettings and idents on their section, so the order is settings file,
  // sections, idents. The module owns them all; the returned pointers are for access only.
  const auto MakeSection = [this](const char* Name, const char* SectionName) {
    auto* Section = TComponent::Create<TRegIniSection>(*this);
    Section->SetName(Name);
    Section->SetSettingsFile(rgfOrvanSettings);
    Section->SetSectionName(SectionName);
    Section->DefaultIdent()->SetDefaultValueWrite(true);
    return Section;
  };
  // IdentName is the key of the stored entry and need not match the component's name:
  // rgsOrvanEMailSentFromAddress uses "Sent From Address", with spaces. Changing a key cuts the
  // viewer off from values already stored under the old one.
  const auto MakeIdent = [this](const char* Name, TRegIniSection* Section, const char* IdentName) {
    auto* Ident = TComponent::Create<TRegIniIdentString>(*this);
    Ident->SetName(Name);
    Ident->SetSection(Section);
    Ident->SetIdentName(IdentName);
    Ident->SetDefaultValueWrite(true);
    return Ident;
  };
  rgsOrvanEMail = MakeSection("rgsOrvanEMail", "EMail");
  rgsEncryption = MakeSection("rgsEncryption", "Encryption");
  rgsOrvanEMailHost = MakeIdent("rgsOrvanEMailHost", rgsOrvanEMail, "Host");
  rgsOrvanEMailPort = MakeIdent("rgsOrvanEMailPort", rgsOrvanEMail, "Port");
  // Keep this equal to the port that SetDefaultEMailPort stores in place of 0.
  rgsOrvanEMailPort->SetDefaultValue("25");
  rgsOrvanEMailSentFromAddress = MakeIdent("rgsOrvanEMailSentFromAddress", rgsOrvanEMail, "Sent From Address");
  rgsOrvanEMailUserName = MakeIdent("rgsOrvanEMailUserName", rgsOrvanEMail, "User Name");
  rgsOrvanEMailShowBodyCode = MakeIdent("rgsOrvanEMailShowBodyCode", rgsOrvanEMail, "ShowBodyCode");
  rgsOrvanEMailShowBodyReportTitle =
      MakeIdent("rgsOrvanEMailShowBodyReportTitle", rgsOrvanEMail, "ShowBodyReportTitle");
  rgsOrvanEMailShowBodyID = MakeIdent("rgsOrvanEMailShowBodyID", rgsOrvanEMail, "ShowBodyID");
  rgsOrvanEMailShowBodyFirstName = MakeIdent("rgsOrvanEMailShowBodyFirstName", rgsOrvanEMail, "ShowBodyFirstName");
  rgsOrvanEMailShowBodyLastName = MakeIdent("rgsOrvanEMailShowBodyLastName", rgsOrvanEMail, "ShowBodyLastName");
  rgsOrvanEMailAttachmentPath = MakeIdent("rgsOrvanEMailAttachmentPath", rgsOrvanEMail, "AttachmentPath");
  rgsOrvanEMailShowBodyECGDate = MakeIdent("rgsOrvanEMailShowBodyECGDate", rgsOrvanEMail, "ShowBodyECGDate");
  rgsOrvanEMailDeleteAttachment = MakeIdent("rgsOrvanEMailDeleteAttachment", rgsOrvanEMail, "DeleteAttachment");
  rgsOrvanEMailSubjectRpt = MakeIdent("rgsOrvanEMailSubjectRpt", rgsOrvanEMail, "SubjectRpt");
  rgsOrvanEMailToAddressRpt = MakeIdent("rgsOrvanEMailToAddressRpt", rgsOrvanEMail, "ToAddressRpt");
  rgsOrvanEMailShowSubjectCode = MakeIdent("rgsOrvanEMailShowSubjectCode", rgsOrvanEMail, "ShowSubjectCode");
  rgsOrvanEMailShowSubjectECGDate = MakeIdent("rgsOrvanEMailShowSubjectECGDate", rgsOrvanEMail, "ShowSubjectECGDate");
  rgsOrvanEMailShowSubjectFirstName =
      MakeIdent("rgsOrvanEMailShowSubjectFirstName", rgsOrvanEMail, "ShowSubjectFirstName");
  rgsOrvanEMailShowSubjectID = MakeIdent("rgsOrvanEMailShowSubjectID", rgsOrvanEMail, "ShowSubjectID");
  rgsOrvanEMailShowSubjectLastName =
      MakeIdent("rgsOrvanEMailShowSubjectLastName", rgsOrvanEMail, "ShowSubjectLastName");
  rgsOrvanEMailShowSubjectReportTitle =
      MakeIdent("rgsOrvanEMailShowSubjectReportTitle", rgsOrvanEMail, "ShowSubjectReportTitle");
  rgsEncryptionShowPasswordDialog = MakeIdent("rgsEncryptionShowPasswordDialog", rgsEncryption, "ShowPasswordDialog");
  rgsEncryptionDefaultPassword = MakeIdent("rgsEncryptionDefaultPassword", rgsEncryption, "DefaultPassword");
  // Four idents without name, section or entry are part of the module and do nothing.
  for (int I = 0; I < 4; ++I)
    TComponent::Create<TRegIniIdentString>(*this)->SetDefaultValueWrite(true);

  dlgOpenReport = TComponent::Create<TOpenDialog>(*this);
  dlgOpenReport->SetName("dlgOpenReport");
  dlgOpenReport->SetDefaultExt("tuq");
  dlgOpenReport->SetFilter("Orvan Report file|*.tuq");
  dlgOpenReport->SetOptions(ofHideReadOnly | ofPathMustExist | ofFileMustExist | ofEnableSizing);
}

void TdtmRptTable::DataModule_Create(TObject* /*Sender*/)
{
  // The three fixed tables take indexes 0 to 2 and the lead tables follow: slot 1 goes to index 3,
  // slot 2 to index 4. FMemoryTables therefore needs room for 3 + LeadSlotCount entries. TblScp_
  // is left out, so opening and closing the list does not touch it.
  FMemoryTables = {TblRptDetail_, TblRptLeads_, TblRptClinicNotes_};
  for (int32_t Slot = 1; Slot <= LeadSlotCount; ++Slot)
    FMemoryTables[static_cast<size_t>(2 + Slot)] = LeadTable(Slot);
  FixVBoards();
}

// Gives the board of each graph held by a TppVGraph the graph's own size. It sees only components
// the module owns directly at the time of the call, and passes over rulers without a graph and
// graphs without a board.
void TdtmRptTable::FixVBoards()
{
  for (int32_t I = 0; I < ComponentCount(); ++I) {
    auto* Ruler = dynamic_cast<TppVGraph*>(Components(I));
    TVGraph* Graph = Ruler != nullptr ? Ruler->HeldGraph() : nullptr;
    if (Graph == nullptr || Graph->VBoard == nullptr)
      continue;
    // Alignment goes off first, as an aligned control takes its size from its parent and could
    // override the height and width set next.
    Graph->VBoard->SetAlign(arNone);
    Graph->VBoard->SetHeight(Graph->Height());
    Graph->VBoard->SetWidth(Graph->Width());
  }
}

void TdtmRptTable::DataModule_Destroy(TObject* /*Sender*/)
{
  FImageFileNames.reset();
  // The module owns this object but frees it here, ahead of closing the tables. The pointer is
  // cleared before the delete, so code reached during destruction finds null and not a
  // half-destroyed object.
  if (TdtmZip* Zip = dtmZip) {
    dtmZip = nullptr;
    TObjectDeleter()(Zip);
  }
  CloseMemTables();
}

void TdtmRptTable::InitializeModule(const std::string& AApplicationExeName)
{
  // The location and file name must be in place before SetActive(true), and SetDefaultEMailPort
  // must come after it because it reads and may write an entry.
  rgfOrvanSettings->SetStoreLocation(slIniFile);
  // Where the data folder cannot be made (a home that cannot be written) the settings read as their defaults and are
  // not kept: the viewer still opens reports.
  std::string IniFileName;
  // Only EInOutError is absorbed; any other exception leaves the function with the tables still
  // unopened.
  try {
    IniFileName = GetIniFileName(AApplicationExeName);
  } catch (const EInOutError& E) {
    std::cerr << GetProgramKey() << ": the settings are not kept: " << E.Message() << "\n";
  }
  rgfOrvanSettings->SetFileName(IniFileName);
  rgfOrvanSettings->SetActive(true);
  OpenAnotherReport = false;
  AnotherReportFileName.clear();
  dtmZip = TComponent::Create<TdtmZip>(*this);
  RemoveUserTempFolders(LeftoverPagesFolderPrefix);
  SetDefaultEMailPort();
  OpenMemTables();
  StickersKindPrinted = spNone;
  FImageFileNames = std::make_unique<TStringList>();
  ReportFormat = rffTuq;
}

// Makes sure a nonzero port is stored. An entry of "587" is kept and nothing is written; "0" stays
// 0 and "abc" fails to convert and leaves Port at 0, so both end with 25 being stored.
void TdtmRptTable::SetDefaultEMailPort()
{
  int32_t Port = 0;
  try {
    Port = rgsOrvanEMailPort->AsInteger();
  } catch (const EConvertError&) {
    // An empty or non-numeric entry counts as 0: an unused e-mail setting must not stop the viewer.
  }
  if (Port == 0)
    rgsOrvanEMailPort->SetAsInteger(25);
}

// Entries are used without a null check, so DataModule_Create must have filled the whole list.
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

// TblScp_ is emptied separately because it is not in FMemoryTables. The log callback is accepted
// but not used.
void TdtmRptTable::ClearMemTables(const TWriteToLogFileProc& /*WriteToLogFileProc*/)
{
  for (TDataSet* Table : FMemoryTables)
    EmptyMemTable(Table);
  EmptyMemTable(TblScp_);
}

// Empties a table by closing and reopening it, which relies on its rows living only while it is
// open. A null pointer is ignored, and so is an open table with no rows. A closed table does go
// through, so it comes out open: this is how clearing can open TblScp_, which OpenMemTables leaves
// alone.
void TdtmRptTable::EmptyMemTable(TDataSet* DataSet)
{
  if (DataSet == nullptr || (DataSet->Active() && DataSet->RecordCount() == 0))
    return;
  // Bound controls stay quiet during the close and reopen. DisableControls must be matched by one
  // EnableControls on both paths, or the controls would stay frozen after a failed Open.
  DataSet->DisableControls();
  try {
    DataSet->Close();
    DataSet->Open();
  } catch (...) {
    DataSet->EnableControls();
    throw;
  }
  DataSet->EnableControls();
}

std::string TdtmRptTable::DefaultPassword() const { return rgsEncryptionDefaultPassword->AsAnsiString(); }

// Writes only when the value differs from what reads back, so passing the current value, even one
// that comes from a default, leaves the store untouched.
void TdtmRptTable::SetDefaultPassword(const std::string& Value)
{
  if (Value != DefaultPassword())
    rgsEncryptionDefaultPassword->SetAsAnsiString(Value);
}

bool TdtmRptTable::ShowPasswordDialog() const { return rgsEncryptionShowPasswordDialog->AsBoolean(); }

void TdtmRptTable::SetShowPasswordDialog(bool Value)
{
  if (Value != ShowPasswordDialog())
    rgsEncryptionShowPasswordDialog->SetAsBoolean(Value);
}

// Unlike FMemoryTables, this list includes TblScp_ and leaves out the lead slot tables. The
// pointers still belong to the module.
TDataSetList TdtmRptTable::ReportFileTables() const
{
  return {TblRptDetail_, TblRptLeads_, TblRptClinicNotes_, TblScp_};
}
