// The settings file and the registry-backed ini object.
#include "RegIniFiles.h"

#include "utUtils.h"
#include "utWin.h"

#include "rtl/SysUtils.h"

#include <utility>

namespace {

constexpr HKEY HKEY_DYN_DATA_ = 0x80000006u; // no such hive here: opening it fails

// The comparison is exact and case-sensitive. A name outside the table, such as "hkey_users" or an
// empty one, gives HKEY_CURRENT_USER instead of an error.
HKEY RootKeyOf(const std::string& Name)
{
  static const std::pair<const char*, HKEY> Roots[] = {
      {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},     {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
      {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},   {"HKEY_USERS", HKEY_USERS},
      {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG}, {"HKEY_DYN_DATA", HKEY_DYN_DATA_},
  };
  for (const auto& [RootName, Key] : Roots)
    if (Name == RootName)
      return Key;
  return HKEY_CURRENT_USER;
}

} // namespace

// TRegIniFile

TRegIniFile::TRegIniFile(const std::string& AFileName, REGSAM AAccess) : TRegistry(AAccess), FFileName(AFileName)
{
  // With an empty name no key is opened yet. TMnSettingsFile::Open relies on this, because it has
  // to set the root key before it opens the path.
  if (!FFileName.empty())
    OpenKey(FFileName, true);
}

// Works on the caller's separate TRegistry, so the key open in this object stays the base for
// later calls. Reads and deletes pass false for CanCreate and so leave no empty sections behind;
// writes pass true.
bool TRegIniFile::OpenSection(TRegistry& Reg, const std::string& Section, bool CanCreate)
{
  Reg.SetAccess(Access());
  Reg.SetRootKey(RootKey());
  // The leading backslash makes the path start at the root key. With "Software\App" open, section
  // "Main" gives "\Software\App\Main", and an empty section gives "\Software\App", the open key
  // itself.
  std::string Path = '\\' + CurrentPath();
  if (!Section.empty())
    Path += "\\" + Section;
  return Reg.OpenKey(Path, CanCreate);
}

std::string TRegIniFile::ReadString(const std::string& Section, const std::string& Ident, const std::string& Default)
{
  TRegistry Reg;
  // The value is tested for presence, not content, so a stored empty string is returned as it is
  // and does not turn into Default.
  if (!OpenSection(Reg, Section, false) || !Reg.ValueExists(Ident))
    return Default;
  return Reg.ReadString(Ident);
}

void TRegIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value)
{
  TRegistry Reg;
  // When the section cannot be opened, the value is dropped and the caller is not told.
  if (OpenSection(Reg, Section, true))
    Reg.WriteString(Ident, Value);
}

int32_t TRegIniFile::ReadInteger(const std::string& Section, const std::string& Ident, int32_t Default)
{
  TRegistry Reg;
  if (!OpenSection(Reg, Section, false) || !Reg.ValueExists(Ident))
    return Default;
  // Values of other types are read as text and parsed: "12" gives 12, while "abc" gives Default.
  if (Reg.GetDataType(Ident) == TRegDataType::rdInteger)
    return Reg.ReadInteger(Ident);
  return StrToIntDef(Reg.ReadString(Ident), Default);
}

void TRegIniFile::WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value)
{
  TRegistry Reg;
  if (OpenSection(Reg, Section, true))
    Reg.WriteInteger(Ident, Value);
}

bool TRegIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default)
{
  // Default makes the trip through the integer form as 1 or 0. Any stored number except 0 counts
  // as true.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TRegIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value)
{
  WriteInteger(Section, Ident, Value ? 1 : 0);
}

void TRegIniFile::ReadSection(const std::string& Section, TStrings& Strings)
{
  Strings.Clear();
  TRegistry Reg;
  // The list was cleared beforehand, so a missing section yields an empty list and not the
  // caller's old entries.
  if (!OpenSection(Reg, Section, false))
    return;
  std::vector<std::string> Names;
  Reg.GetValueNames(Names);
  for (const std::string& Name : Names)
    Strings.Add(Name);
}

void TRegIniFile::ReadSections(TStrings& Strings)
{
  Strings.Clear();
  std::vector<std::string> Names;
  // Sections are the subkeys of the key this object already has open, so no temporary TRegistry is
  // needed.
  GetKeyNames(Names);
  for (const std::string& Name : Names)
    Strings.Add(Name);
}

void TRegIniFile::EraseSection(const std::string& Section)
{
  // In OpenSection an empty name means the open key itself, so it is stopped here before it
  // reaches a key deletion. The base call removes a whole subkey, unlike the two-argument
  // overload, which removes one value.
  if (!Section.empty())
    TRegistry::DeleteKey(Section);
}

void TRegIniFile::DeleteKey(const std::string& Section, const std::string& Ident)
{
  TRegistry Reg;
  if (OpenSection(Reg, Section, false))
    Reg.DeleteValue(Ident);
}

// TRegIniFileEx

void TRegIniFileEx::WriteDateTimeEx(const std::string& Section, const std::string& Ident, TDateTime Value)
{
  TRegistry Reg;
  if (OpenSection(Reg, Section, true))
    Reg.WriteDateTime(Ident, Value);
}

TDateTime TRegIniFileEx::ReadDateTimeEx(const std::string& Section, const std::string& Name, TDateTime Default)
{
  TRegistry Reg;
  if (!OpenSection(Reg, Section, false) || !Reg.ValueExists(Name))
    return Default;
  // Only the presence of the value has been checked, not its type. When called through
  // TMnSettingsFile, an Exception raised here ends in Route and gives Default.
  return Reg.ReadDateTime(Name);
}

// TMnSettingsFile

TMnSettingsFile::TMnSettingsFile(TComponent* AOwner) : TComponent(AOwner) {}

TMnSettingsFile::~TMnSettingsFile() = default;

void TMnSettingsFile::SetFileName(const std::string& Value)
{
  const std::string Name = Trim(Value);
  if (Name == FFileName) // file names are case-sensitive here
    return;
  FFileName = Name;
  // The new name must be stored first, because Open reads FFileName. If the new name is empty,
  // this call closes the store, since SetActive lets only a non-empty name open one.
  if (Active())
    SetActive(true);
}

bool TMnSettingsFile::Active() const
{
  // Only the store that belongs to the current location counts: an open registry store does not
  // make the component active while the location is slIniFile.
  switch (FStoreLocation) {
  case slRegistry:
    return FRegIniFile != nullptr;
  case slIniFile:
    return FIniFile != nullptr;
  case slUnknown:
    break;
  }
  return false;
}

void TMnSettingsFile::SetActive(bool Value)
{
  try {
    Open(Value && !FFileName.empty());
  } catch (Exception& E) {
    ReportFailure(E);
  }
}

void TMnSettingsFile::Open(bool Value)
{
  switch (FStoreLocation) {
  case slRegistry: {
    // The old store is released before anything else, so closing and reopening share this step.
    FRegIniFile.reset();
    if (!Value)
      return;
    // A writable store on 64-bit Windows thus uses the 64-bit registry view even from a 32-bit
    // process. OpenSection copies the access, so sections follow suit.
    REGSAM Access = KEY_ALL_ACCESS;
    if (TWin::IsWin64())
      Access |= KEY_WOW64_64KEY;
    FRegIniFile = std::make_unique<TRegIniFileEx>("", Access);
    // "HKEY_USERS\A\B" splits at the first backslash into root "HKEY_USERS" and key "A\B". Without
    // a backslash the whole name is taken as the root and the key is empty.
    const size_t Delim = FFileName.find('\\');
    const std::string Root = FFileName.substr(0, Delim);
    const std::string Key = Delim == std::string::npos ? std::string() : FFileName.substr(Delim + 1);
    FRegIniFile->SetRootKey(RootKeyOf(Root));
    // Only the writable branch may create the key. Neither result is tested, so the store object
    // remains in place even if the key did not open.
    if (FOpenAsReadOnly) {
      FRegIniFile->SetAccess(KEY_READ); // sections are opened with the key's access
      FRegIniFile->OpenKeyReadOnly(Key);
    } else {
      FRegIniFile->OpenKey(Key, true);
    }
    break;
  }
  case slIniFile:
    // Resetting first means that a failed open leaves no store, and Active then returns false.
    FIniFile.reset();
    if (Value)
      FIniFile = OpenIniFileCreating(FFileName);
    break;
  case slUnknown:
    break;
  }
}

void TMnSettingsFile::ReportFailure(const Exception& E)
{
  if (ComponentState().Has(csDesigning)) {
    if (RegIniShowMessage)
      RegIniShowMessage(E.Message());
    return;
  }
  // The handler receives only the sender, not E. Call this method from inside a catch block, as
  // its callers do, so that the exception is still the current one while the handler runs.
  if (ApplicationHandleException)
    ApplicationHandleException(this);
}

// Runs OnReg or OnIni on the open store of the current location; a failure is reported and gives Default.
template <class T, class RegFn, class IniFn> T TMnSettingsFile::Route(T Default, RegFn&& OnReg, IniFn&& OnIni)
{
  // T is deduced from Default, so both callbacks must return something convertible to it. Only one
  // of them runs, and none does while the store is closed. Exceptions not derived from Exception
  // pass through.
  try {
    if (FStoreLocation == slRegistry && FRegIniFile)
      return OnReg(*FRegIniFile);
    if (FStoreLocation == slIniFile && FIniFile)
      return OnIni(*FIniFile);
  } catch (Exception& E) {
    ReportFailure(E);
  }
  return Default;
}

void TMnSettingsFile::ReadSections(TStrings& Strings)
{
  // Cleared here as well, because neither callback runs while the store is closed.
  Strings.Clear();
  // The store methods return nothing, so the comma expression supplies the 0 that Route needs as a
  // result.
  Route(
      0, [&](TRegIniFileEx& R) { return R.ReadSections(Strings), 0; },
      [&](TIniFile& I) { return I.ReadSections(Strings), 0; });
}

void TMnSettingsFile::ReadSection(const std::string& Section, TStrings& Strings)
{
  Strings.Clear();
  Route(
      0, [&](TRegIniFileEx& R) { return R.ReadSection(Section, Strings), 0; },
      [&](TIniFile& I) { return I.ReadSection(Section, Strings), 0; });
}

std::string TMnSettingsFile::ReadString(const std::string& Section, const std::string& Ident,
                                        const std::string& Default)
{
  // Default is handed over twice: the store uses it for a missing entry, Route for a closed store
  // or a failure.
  return Route(
      Default, [&](TRegIniFileEx& R) { return R.ReadString(Section, Ident, Default); },
      [&](TIniFile& I) { return I.ReadString(Section, Ident, Default); });
}

int32_t TMnSettingsFile::ReadInteger(const std::string& Section, const std::string& Ident, int32_t Default)
{
  return Route(
      Default, [&](TRegIniFileEx& R) { return R.ReadInteger(Section, Ident, Default); },
      [&](TIniFile& I) { return I.ReadInteger(Section, Ident, Default); });
}

bool TMnSettingsFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default)
{
  return Route(
      Default, [&](TRegIniFileEx& R) { return R.ReadBool(Section, Ident, Default); },
      [&](TIniFile& I) { return I.ReadBool(Section, Ident, Default); });
}

TDateTime TMnSettingsFile::ReadDateTime(const std::string& Section, const std::string& Ident, TDateTime Default)
{
  // The registry branch uses the binary date-time methods, so WriteDateTime must keep using their
  // counterpart.
  return Route(
      Default, [&](TRegIniFileEx& R) { return R.ReadDateTimeEx(Section, Ident, Default); },
      [&](TIniFile& I) { return I.ReadDateTime(Section, Ident, Default); });
}

void TMnSettingsFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value)
{
  Route(
      0, [&](TRegIniFileEx& R) { return R.WriteString(Section, Ident, Value), 0; },
      [&](TIniFile& I) { return I.WriteString(Section, Ident, Value), 0; });
}

void TMnSettingsFile::WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value)
{
  Route(
      0, [&](TRegIniFileEx& R) { return R.WriteInteger(Section, Ident, Value), 0; },
      [&](TIniFile& I) { return I.WriteInteger(Section, Ident, Value), 0; });
}

void TMnSettingsFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value)
{
  Route(
      0, [&](TRegIniFileEx& R) { return R.WriteBool(Section, Ident, Value), 0; },
      [&](TIniFile& I) { return I.WriteBool(Section, Ident, Value), 0; });
}

void TMnSettingsFile::WriteDateTime(const std::string& Section, const std::string& Ident, TDateTime Value)
{
  Route(
      0, [&](TRegIniFileEx& R) { return R.WriteDateTimeEx(Section, Ident, Value), 0; },
      [&](TIniFile& I) { return I.WriteDateTime(Section, Ident, Value), 0; });
}

void TMnSettingsFile::DeleteKey(const std::string& Section, const std::string& Ident)
{
  // Bypasses Route, so the location and pointer tests are repeated here and an exception reaches
  // the caller.
  if (FStoreLocation == slRegistry && FRegIniFile)
    FRegIniFile->DeleteKey(Section, Ident);
  else if (FStoreLocation == slIniFile && FIniFile)
    FIniFile->DeleteKey(Section, Ident);
}
