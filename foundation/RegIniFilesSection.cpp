// Sections of a settings file and their default idents.
#include "RegIniFiles.h"

#include <vector>

// TRegIniDefaultIdent

TRegIniDefaultIdent::TRegIniDefaultIdent(TRegIniSection* ASection)
    : FIdent(TComponent::Create<TRegIniIdentString>(*ASection))
{
  FIdent->SetSection(ASection);
}

bool TRegIniDefaultIdent::DefaultValueWrite() const { return FIdent->DefaultValueWrite(); }

void TRegIniDefaultIdent::SetDefaultValueWrite(bool Value) { FIdent->SetDefaultValueWrite(Value); }

std::string TRegIniDefaultIdent::DefaultValue() const { return FIdent->DefaultValue(); }

void TRegIniDefaultIdent::SetDefaultValue(const std::string& Value) { FIdent->SetDefaultValue(Value); }

// TRegIniSection

TRegIniSection::TRegIniSection(TComponent* AOwner) : TComponent(AOwner)
{
  FDefaultIdent = std::make_unique<TRegIniDefaultIdent>(this);
}

// The idents that refer to this section are detached through free notification; in a designer they go with it.
TRegIniSection::~TRegIniSection()
{
  TComponent* Owner_ = Owner();
  // An owner that is being destroyed frees its components itself, so the idents are left to it.
  if (!ComponentState().Has(csDesigning) || Owner_ == nullptr || Owner_->ComponentState().Has(csDestroying))
    return;
  // The matches are gathered before the first is deleted, since a deleted component leaves its
  // owner's list and would shift the indexes of the loop.
  std::vector<TComponent*> Idents;
  for (int32_t I = 0; I < Owner_->ComponentCount(); ++I)
    if (auto* Ident = dynamic_cast<TRegIniIdent*>(Owner_->Components(I)); Ident != nullptr && Ident->Section() == this)
      Idents.push_back(Ident);
  for (TComponent* Ident : Idents)
    delete Ident;
}

void TRegIniSection::SetSettingsFile(TMnSettingsFile* Value)
{
  if (Value == FSettingsFile)
    return;
  if (FSettingsFile != nullptr)
    RemoveFreeNotification(FSettingsFile);
  FSettingsFile = Value;
  // The cached names belong to the old file; dropping them makes the next lookup load those of the
  // new one.
  FIdentNames.reset();
  if (Value != nullptr)
    FreeNotification(Value);
}

void TRegIniSection::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FSettingsFile) {
    FSettingsFile = nullptr;
    FIdentNames.reset();
  }
}

void TRegIniSection::SetSectionName(const std::string& Value)
{
  if (Value == FSectionName)
    return;
  FSectionName = Value;
  FIdentNames.reset(); // the names of another section
  if (Active())
    FSettingsFile->SetActive(true);
}

// The guard for reads and writes: a true result means that FSettingsFile is set, so callers can
// use it without a null check of their own.
bool TRegIniSection::Active() const
{
  return FSettingsFile != nullptr && FSettingsFile->Active() && !FSectionName.empty();
}

void TRegIniSection::SetActive(bool Value)
{
  if (FSettingsFile != nullptr && !FSectionName.empty())
    FSettingsFile->SetActive(Value);
}

void TRegIniSection::SetName(const std::string& NewName)
{
  // Taken before TComponent::SetName, which replaces the Name() compared here.
  const bool Follows = FSectionName == Name();
  TComponent::SetName(NewName);
  if (Follows)
    SetSectionName("");
}

std::string TRegIniSection::Value() { return ReadString("", ""); }

void TRegIniSection::SetValue(const std::string& Value) { WriteString("", Value); }

std::string TRegIniSection::AsString() { return Value(); }

void TRegIniSection::SetAsString(const std::string& Value)
{
  if (!ComponentState().Has(csDesigning))
    SetValue(Value);
}

// Without LoadList an existing list is kept, so repeated lookups do not read the file again. The
// call that creates the list loads it in any case.
void TRegIniSection::UpdateIdentNames(bool LoadList)
{
  if (!Active())
    return;
  if (!FIdentNames) {
    FIdentNames = std::make_unique<TStringList>();
    LoadList = true;
  }
  if (LoadList) {
    // Names are added unsorted and sorted once at the end. Case sensitivity is switched off before
    // that, so that the order matches the comparison Find uses for its binary search.
    FIdentNames->SetSorted(false);
    FSettingsFile->ReadSection(FSectionName, *FIdentNames);
    FIdentNames->SetCaseSensitive(false);
    FIdentNames->SetSorted(true);
  }
}

// Answers from the cached list and ignores case: "Width" also finds "width". If no list could be
// loaded, the result is false.
bool TRegIniSection::IdentExist(const std::string& Ident)
{
  UpdateIdentNames(false);
  int32_t Index = 0;
  return FIdentNames != nullptr && FIdentNames->Find(Ident, Index);
}

void TRegIniSection::ReadSection(TStrings& Strings)
{
  if (FSettingsFile != nullptr)
    FSettingsFile->ReadSection(FSectionName, Strings);
  else
    Strings.Clear();
}

std::string TRegIniSection::FastReadString(const std::string& Ident, const std::string& Default)
{
  return FSettingsFile != nullptr ? FSettingsFile->ReadString(FSectionName, Ident, Default) : Default;
}

std::string TRegIniSection::ReadString(const std::string& Ident, const std::string& Default)
{
  return Active() ? FastReadString(Ident, Default) : Default;
}

int32_t TRegIniSection::ReadInteger(const std::string& Ident, int32_t Default)
{
  return Active() ? FSettingsFile->ReadInteger(FSectionName, Ident, Default) : Default;
}

bool TRegIniSection::ReadBool(const std::string& Ident, bool Default)
{
  return Active() ? FSettingsFile->ReadBool(FSectionName, Ident, Default) : Default;
}

// Writes are dropped while the section is inactive. Whether the key exists has to be asked before
// Write() runs; only a new key costs a reload of the names, a changed value does not.
template <class F> void TRegIniSection::WriteNoting(const std::string& Ident, F&& Write)
{
  if (!Active())
    return;
  const bool Existed = IdentExist(Ident);
  Write();
  if (!Existed)
    UpdateIdentNames(true);
}

void TRegIniSection::WriteString(const std::string& Ident, const std::string& Value)
{
  WriteNoting(Ident, [&] { FSettingsFile->WriteString(FSectionName, Ident, Value); });
}

void TRegIniSection::WriteInteger(const std::string& Ident, int32_t Value)
{
  WriteNoting(Ident, [&] { FSettingsFile->WriteInteger(FSectionName, Ident, Value); });
}

void TRegIniSection::WriteBool(const std::string& Ident, bool Value)
{
  WriteNoting(Ident, [&] { FSettingsFile->WriteBool(FSectionName, Ident, Value); });
}

void TRegIniSection::DeleteKey(const std::string& Ident)
{
  // A true result also proves that FSettingsFile is set: the name list is created only for an
  // active section and dropped when the file changes.
  if (!IdentExist(Ident))
    return;
  FSettingsFile->DeleteKey(FSectionName, Ident);
  UpdateIdentNames(true);
}

// Leaves the name list as it was, so the deleted name is still found until UpdateIdentNames(true);
// several deletions can share one reload.
bool TRegIniSection::FastDeleteKey(const std::string& Ident)
{
  const bool Existed = IdentExist(Ident);
  if (Existed)
    FSettingsFile->DeleteKey(FSectionName, Ident);
  return Existed;
}

void TRegIniSection::RenameIdent(const std::string& OldIdent, const std::string& NewIdent)
{
  if (!Active() || !IdentExist(OldIdent))
    return;
  // The value is read before its key goes, and the old key goes before the new one is written. In
  // a file that ignores case, deleting last would wipe out a rename from "width" to "Width".
  const std::string Value = FastReadString(OldIdent, "");
  FSettingsFile->DeleteKey(FSectionName, OldIdent);
  FSettingsFile->WriteString(FSectionName, NewIdent, Value);
  UpdateIdentNames(true);
}

void TRegIniSection::MoveIdent(const std::string& Ident, const std::string& ToSection)
{
  if (!Active() || !IdentExist(Ident))
    return;
  const std::string Value = FastReadString(Ident, "");
  FSettingsFile->DeleteKey(FSectionName, Ident);
  FSettingsFile->WriteString(ToSection, Ident, Value);
  // Refreshes this section only; an object for ToSection has to reload its own names, as
  // TRegIniIdent::SetSection does.
  UpdateIdentNames(true);
}
