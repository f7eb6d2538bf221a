#pragma once
// Settings components: a settings file over a registry key or an ini file (TMnSettingsFile), sections of it
// (TRegIniSection) and idents that stand for one typed entry with a default (TRegIniIdentString, TRegIniIdentInteger,
// TRegIniIdentBool). They live on data modules; code reads and writes settings through the idents' properties.
//
// Errors: a failure inside the settings file's open, read and write operations is caught and passed to
// ApplicationHandleException (classes/Component.h; nothing when unset), at design time shown through
// RegIniShowMessage; reads then return the default and writes are
// lost. DeleteKey lets failures through. Ident ranges raise EIntInvalid "Incorrect value entered"; a string ident's
// AsInteger raises EConvertError for text that is no integer. The ident base class's typed accessors show
// "Error Get String" etc. through RegIniShowMessage.
//
// Ownership: a section and an ident hold their settings file and section without owning them; the reference is
// cleared when that component is freed. The ident classes are registered for creation by class name at start-up.

#include "classes/Classes.h"
#include "os/Registry.h"
#include "rtl/DateUtils.h"
#include "rtl/IniFiles.h"
#include "rtl/StringList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

ORVAN_EXCEPTION_CLASS(EIntInvalid, Exception)

enum TStoreLocations : uint8_t
{
  slUnknown,
  slRegistry,
  slIniFile
};

enum TIdentType : uint8_t
{
  itString,
  itInteger,
  itBoolean,
  itUnknown
};

// WriteValue: the value is on its way into the store (true) or out of it (false); the handler may change Value.
using TValidStrEvent = std::function<void(TObject* Sender, std::string& Value, bool WriteValue)>;
using TValidIntEvent = std::function<void(TObject* Sender, int32_t& Value, bool WriteValue)>;
using TValidBoolEvent = std::function<void(TObject* Sender, bool& Value, bool WriteValue)>;

// Shows a simple message (the application connects its message box); without it the text goes to stderr.
extern std::function<void(const std::string& Msg)> RegIniShowMessage;

// Registers the ident classes for creation by class name; runs at start-up.
void RegisterSettingsClasses();

// A registry-backed ini object: sections are subkeys of the open key, idents are their values. Integers are stored as
// integer values (string values that hold an integer are read too); Booleans as the integers 1 and 0.
class TRegIniFile : public TRegistry
{
public:
  // Opens (creating) the key FileName when it is not empty.
  explicit TRegIniFile(const std::string& AFileName, REGSAM AAccess = KEY_ALL_ACCESS);

  const std::string& FileName() const { return FFileName; }

  using TRegistry::DeleteKey;
  using TRegistry::ReadBool;
  using TRegistry::ReadInteger;
  using TRegistry::ReadString;
  using TRegistry::WriteBool;
  using TRegistry::WriteInteger;
  using TRegistry::WriteString;

  std::string ReadString(const std::string& Section, const std::string& Ident, const std::string& Default);
  void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
  int32_t ReadInteger(const std::string& Section, const std::string& Ident, int32_t Default);
  void WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value);
  bool ReadBool(const std::string& Section, const std::string& Ident, bool Default);
  void WriteBool(const std::string& Section, const std::string& Ident, bool Value);
  // Strings is cleared first: the value names of a section, the subkeys of the open key.
  void ReadSection(const std::string& Section, TStrings& Strings);
  void ReadSections(TStrings& Strings);
  void EraseSection(const std::string& Section);
  void DeleteKey(const std::string& Section, const std::string& Ident);

protected:
  // Opens Section below the open key in Reg (same root and access); false when it is missing and not CanCreate.
  bool OpenSection(TRegistry& Reg, const std::string& Section, bool CanCreate);

private:
  std::string FFileName;
};

class TRegIniFileEx : public TRegIniFile
{
public:
  using TRegIniFile::TRegIniFile;

  // The 8-byte binary date-time value of the registry store; the subkey Section is created when missing.
  void WriteDateTimeEx(const std::string& Section, const std::string& Ident, TDateTime Value);
  TDateTime ReadDateTimeEx(const std::string& Section, const std::string& Name, TDateTime Default);
};

class TMnSettingsFile : public TComponent
{
  ORVAN_COMPONENT_CLASS(TMnSettingsFile, TComponent)

  explicit TMnSettingsFile(TComponent* AOwner);
  ~TMnSettingsFile() override;

  // A registry path (root key name, "\", key path) or an ini file path; trimmed. A name that differs is stored and an
  // active file is reopened on it.
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& Value);
  // True while a store object is open for the current location (also when its registry key could not be opened).
  bool Active() const;
  // Opens (closes) the store of the current location; an empty FileName keeps the file inactive.
  void SetActive(bool Value);
  bool OpenAsReadOnly() const { return FOpenAsReadOnly; }
  void SetOpenAsReadOnly(bool Value) { FOpenAsReadOnly = Value; }
  TStoreLocations StoreLocation() const { return FStoreLocation; }
  void SetStoreLocation(TStoreLocations Value) { FStoreLocation = Value; }

  // While inactive, reads return Default (lists stay empty) and writes and deletes do nothing.
  void ReadSections(TStrings& Strings);
  void ReadSection(const std::string& Section, TStrings& Strings);
  std::string ReadString(const std::string& Section, const std::string& Ident, const std::string& Default);
  int32_t ReadInteger(const std::string& Section, const std::string& Ident, int32_t Default);
  bool ReadBool(const std::string& Section, const std::string& Ident, bool Default);
  TDateTime ReadDateTime(const std::string& Section, const std::string& Ident, TDateTime Default);
  void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
  void WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value);
  void WriteBool(const std::string& Section, const std::string& Ident, bool Value);
  void WriteDateTime(const std::string& Section, const std::string& Ident, TDateTime Value);
  void DeleteKey(const std::string& Section, const std::string& Ident);

  // The open stores (nullptr when closed); owned by this component.
  TRegIniFileEx* RegIniFile() const { return FRegIniFile.get(); }
  TIniFile* IniFile() const { return FIniFile.get(); }

private:
  void Open(bool Value);
  void ReportFailure(const Exception& E);
  template <class T, class RegFn, class IniFn> T Route(T Default, RegFn&& OnReg, IniFn&& OnIni);

  std::string FFileName;
  bool FOpenAsReadOnly = false;
  TStoreLocations FStoreLocation = slRegistry;
  std::unique_ptr<TRegIniFileEx> FRegIniFile;
  std::unique_ptr<TIniFile> FIniFile;
};

class TRegIniSection;
class TRegIniIdentString;

// The section's default ident: one hidden string ident owned (as a component) by the section, for the entry with the
// empty name.
class TRegIniDefaultIdent : public TPersistent
{
  ORVAN_CLASS(TRegIniDefaultIdent, TPersistent)

  explicit TRegIniDefaultIdent(TRegIniSection* ASection);

  bool DefaultValueWrite() const;
  void SetDefaultValueWrite(bool Value);
  std::string DefaultValue() const;
  void SetDefaultValue(const std::string& Value);
  // Not owned by the caller.
  TRegIniIdentString* Ident() const { return FIdent; }

private:
  TRegIniIdentString* FIdent; // owned by the section
};

class TRegIniSection : public TComponent
{
  ORVAN_COMPONENT_CLASS(TRegIniSection, TComponent)

  explicit TRegIniSection(TComponent* AOwner);
  ~TRegIniSection() override;

  // Not owned; cleared when that component is freed.
  TMnSettingsFile* SettingsFile() const { return FSettingsFile; }
  void SetSettingsFile(TMnSettingsFile* Value);
  const std::string& SectionName() const { return FSectionName; }
  // A different name is stored; when the section is then active the settings file is reopened.
  void SetSectionName(const std::string& Value);
  // The settings file is active and SectionName is not empty.
  bool Active() const;
  // Sets the settings file's Active when both file and name are present.
  void SetActive(bool Value);
  TRegIniDefaultIdent* DefaultIdent() const { return FDefaultIdent.get(); }
  TValidStrEvent OnValidDefVal;
  // The entry with the empty ident name.
  std::string Value();
  void SetValue(const std::string& Value);
  virtual std::string AsString();
  // Nothing at design time, else Value.
  virtual void SetAsString(const std::string& Value);
  // The design-time editor window; not owned.
  TObject* PopupSectionsDesign() const { return FPopupSectionsDesign; }
  void SetPopupSectionsDesign(TObject* Value) { FPopupSectionsDesign = Value; }

  // The sorted entry names: nothing while inactive; created on first need (then loaded), reloaded with LoadList.
  void UpdateIdentNames(bool LoadList);
  // In the entry names, ignoring case; false without a list.
  bool IdentExist(const std::string& Ident);
  void ReadSection(TStrings& Strings);
  // Without the active test.
  std::string FastReadString(const std::string& Ident, const std::string& Default);
  // Default while inactive.
  std::string ReadString(const std::string& Ident, const std::string& Default);
  int32_t ReadInteger(const std::string& Ident, int32_t Default);
  bool ReadBool(const std::string& Ident, bool Default);
  // Nothing while inactive; a new entry reloads the names.
  void WriteString(const std::string& Ident, const std::string& Value);
  void WriteInteger(const std::string& Ident, int32_t Value);
  void WriteBool(const std::string& Ident, bool Value);
  // Deletes an existing entry and reloads the names.
  void DeleteKey(const std::string& Ident);
  // Deletes an existing entry without the active test or reloading; whether it existed.
  bool FastDeleteKey(const std::string& Ident);
  // When active and OldIdent exists: its value moves to NewIdent (RenameIdent) or to section ToSection (MoveIdent).
  void RenameIdent(const std::string& OldIdent, const std::string& NewIdent);
  void MoveIdent(const std::string& Ident, const std::string& ToSection);

  // Renaming the component empties a SectionName equal to its old name.
  void SetName(const std::string& NewName) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  template <class F> void WriteNoting(const std::string& Ident, F&& Write);

  TMnSettingsFile* FSettingsFile = nullptr;
  std::string FSectionName;
  std::unique_ptr<TRegIniDefaultIdent> FDefaultIdent;
  std::unique_ptr<TStringList> FIdentNames;
  TObject* FPopupSectionsDesign = nullptr;
};

class TRegIniIdent : public TComponent
{
  ORVAN_CLASS(TRegIniIdent, TComponent)

  explicit TRegIniIdent(TComponent* AOwner);

  // Not owned; cleared when that component is freed. Another section with a different SectionName receives the
  // stored entry (MoveIdent).
  TRegIniSection* Section() const { return FSection; }
  void SetSection(TRegIniSection* Value);
  const std::string& IdentName() const { return FIdentName; }
  // A different name renames the stored entry (RenameIdent).
  void SetIdentName(const std::string& Value);
  bool DefaultValueWrite() const { return FDefaultValueWrite; }
  void SetDefaultValueWrite(bool Value) { FDefaultValueWrite = Value; }
  bool Active() const;
  void SetActive(bool Value);
  TIdentType IdentType() const { return FIdentType; }

  // The base class shows "Error Set String" ... "Error Get Boolean" and returns "", 0 or false.
  virtual void SetAsString(const std::string& Value);
  virtual std::string AsString();
  virtual void SetAsInteger(int32_t Value);
  virtual int32_t AsInteger();
  virtual void SetAsBoolean(bool Value);
  virtual bool AsBoolean();
  // Caches the default (after OnDefaultWrite at run time) and writes it when DefaultValueWrite is set.
  virtual void ApplyDefault() = 0;
  // Writes the default when the section is active and the entry does not exist.
  virtual void WriteDefault() = 0;

  bool IdentExist();
  // Applies the default when the entry does not exist (also while the settings file is inactive).
  void Loaded() override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  bool Designing() const { return ComponentState().Has(csDesigning); }
  TIdentType FIdentType = itUnknown;

private:
  TRegIniSection* FSection = nullptr;
  std::string FIdentName;
  bool FDefaultValueWrite = false;
};

class TRegIniIdentString : public TRegIniIdent
{
  ORVAN_COMPONENT_CLASS(TRegIniIdentString, TRegIniIdent)

  explicit TRegIniIdentString(TComponent* AOwner);

  const std::string& DefaultValue() const { return FDefaultValue; }
  void SetDefaultValue(std::string Value);
  TValidStrEvent OnValidStr;
  TValidStrEvent OnDefaultWrite;

  // The stored entry (the cached value while inactive).
  std::string Value();
  void SetValue(const std::string& Value) { WriteStringValue(Value, false); }
  // Writes when Value differs from the cached value or Force is set.
  void WriteStringValue(std::string Value, bool Force);
  void WriteDefaultEx(const std::string& Value);
  // 8-bit text is UTF-8 on this system: the same as AsString.
  std::string AsAnsiString() { return AsString(); }
  void SetAsAnsiString(const std::string& Value) { SetAsString(Value); }

  void SetAsString(const std::string& Value) override;
  std::string AsString() override;
  void SetAsInteger(int32_t Value) override;
  int32_t AsInteger() override;
  void SetAsBoolean(bool Value) override;
  bool AsBoolean() override; // true unless Value is exactly "0"
  void ApplyDefault() override;
  void WriteDefault() override { WriteDefaultEx(FDefaultValue); }

private:
  std::string FValue;
  std::string FDefaultValue;
};

class TRegIniIdentInteger : public TRegIniIdent
{
  ORVAN_COMPONENT_CLASS(TRegIniIdentInteger, TRegIniIdent)

  explicit TRegIniIdentInteger(TComponent* AOwner);

  int32_t DefaultValue() const { return FDefaultValue; }
  // Raises EIntInvalid when Max or Min is not 0 and Value lies above Max or below Min.
  void SetDefaultValue(int32_t Value);
  int32_t Max() const { return FMax; }
  void SetMax(int32_t Value) { FMax = Value; }
  int32_t Min() const { return FMin; }
  void SetMin(int32_t Value) { FMin = Value; }
  TValidIntEvent OnValidInt;
  TValidIntEvent OnDefaultWrite;

  int32_t Value();
  void SetValue(int32_t Value) { WriteIntegerValue(Value, false); }
  // OnValidInt, the range check (EIntInvalid), then a write when Value differs from the cached value or Force is set.
  void WriteIntegerValue(int32_t Value, bool Force);
  void WriteDefaultEx(int32_t Value);
  void WriteCurrentValueToFile() { WriteIntegerValue(AsInteger(), true); }

  void SetAsString(const std::string& Value) override; // 0 for text that is no integer
  std::string AsString() override;
  void SetAsInteger(int32_t Value) override;
  int32_t AsInteger() override;
  void SetAsBoolean(bool Value) override;
  bool AsBoolean() override;
  void ApplyDefault() override;
  void WriteDefault() override { WriteDefaultEx(FDefaultValue); }

private:
  int32_t FValue = 0;
  int32_t FDefaultValue = 0;
  int32_t FMax = 0;
  int32_t FMin = 0;
};

class TRegIniIdentBool : public TRegIniIdent
{
  ORVAN_COMPONENT_CLASS(TRegIniIdentBool, TRegIniIdent)

  explicit TRegIniIdentBool(TComponent* AOwner);

  bool DefaultValue() const { return FDefaultValue; }
  void SetDefaultValue(bool Value);
  TValidBoolEvent OnValidBool;
  TValidBoolEvent OnDefaultWrite;

  bool Value();
  void SetValue(bool Value) { WriteBoolValue(Value, false); }
  void WriteBoolValue(bool Value, bool Force);
  void WriteDefaultEx(bool Value);

  // Set: at design time DefaultValue := (text != "0"), at run time Value := (text != "False"); get "True"/"False".
  void SetAsString(const std::string& Value) override;
  std::string AsString() override;
  void SetAsInteger(int32_t Value) override;
  int32_t AsInteger() override;
  void SetAsBoolean(bool Value) override;
  bool AsBoolean() override;
  void ApplyDefault() override;
  void WriteDefault() override { WriteDefaultEx(FDefaultValue); }

private:
  bool FValue = false;
  bool FDefaultValue = false;
};
