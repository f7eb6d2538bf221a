#pragma once
// The language components that translate a running program.
//
// TLangManager (one per program) knows the language files; the first of its list is the current one. Managers are
// found by name in a process-wide registry (names compare ASCII case-insensitively). TLangForm, owned by a form or
// data module, names its manager and loads its owner's translations from the current language file after the owner's
// OnCreate (or OnShow) handler has run; it records the owner's native values on the first load, restores them, reads a
// language file on request, and mirrors its owner for right-to-left reading. Without a manager of its name, active and
// with an existing current file, a TLangForm only passes its owner's event on.
//
// The conversion library builds these units with ORVAN_LANGUAGE_LIBRARY_BUILD defined, and its build differs: manager
// names (in the registry and in TLangForm::LangManager) are held as 8-bit short strings of at most 255 characters;
// renaming a manager points every TLangForm of the screen's forms and data modules that names the old name (letter
// case counts) to the new one, not only the first of each; and TLangForm has no right-to-left mirroring
// (RightToLeftAlignment, TurnOver), whose scanners the library lacks (PropScaner.h, LangScaner.h).
//
// Errors: setting a language path beyond the end of the list raises EListError "List index out of bounds (<i>)";
// renaming a named manager to a name another manager has raises LanguageException "Duplicate Language Manager Name
// ' <name> '". A missing current file is reported by the message "Can not open languge file: <name>" (through
// BeforeShowMessage and the modal seam), not raised. Failures of writing a language file are shown by the scanner.

#include "LangProcs.h"
#include "LangScaner.h"

#include "classes/Classes.h"
#include "rtl/EnumSet.h"
#include "rtl/StringList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TLangForm;
class TIniFile32;

// A key with its modifier bits (0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt).
using TShortCut = uint16_t;

enum THKModifier : uint8_t
{
  hkShift,
  hkCtrl,
  hkAlt,
  hkExt
};

using THKModifiers = TEnumSet<THKModifier, uint8_t>;

// Options of the run-time translation editor.
class TRuntimeOptions : public TPersistent
{
  ORVAN_CLASS(TRuntimeOptions, TPersistent)

  TRuntimeOptions() = default;

  bool EnableEditLanguage() const { return FEnableEditLanguage; }
  void SetEnableEditLanguage(bool Value) { FEnableEditLanguage = Value; }
  // The key part (bits 0 to 12) of the shortcut last written.
  TShortCut HotKey() const { return FHotKey; }
  // Stores the key part and derives Modifiers from the shortcut's modifier bits.
  void SetHotKey(TShortCut Value);
  THKModifiers Modifiers() const { return FModifiers; }
  void SetModifiers(THKModifiers Value) { FModifiers = Value; }

  void Assign(const TPersistent* Source) override;

private:
  bool FEnableEditLanguage = false;
  TShortCut FHotKey = 0;
  THKModifiers FModifiers;
};

// Property paths: a sorted list that ignores duplicates.
class TLocalProperties : public TStringList
{
public:
  TLocalProperties();
  // The rule by which a form stores the list: when it is not empty, or when it differs from the ancestor's list.
  bool ShouldStore(const TLocalProperties* Ancestor) const;
};

class TLocalPropertiesExclude : public TLocalProperties
{
};

class TLocalPropertiesInclude : public TLocalProperties
{
};

// Entries "property name;property type name;class name" that a manager takes out of the translatable kinds.
class TManagerExclude : public TLocalPropertiesExclude
{
public:
  // The text before the first ";", between the first and the second ";", after the last ";".
  static std::string EntryPropName(const std::string& Entry);
  static std::string EntryPropType(const std::string& Entry);
  static std::string EntryClassName(const std::string& Entry);
  std::string PropName(int32_t Index) const { return EntryPropName(Strings(Index)); }
  std::string PropType(int32_t Index) const { return EntryPropType(Strings(Index)); }
  std::string ClassNameOf(int32_t Index) const { return EntryClassName(Strings(Index)); }
};

// Text may be changed; Handled stops the message box.
using TBeforeShowMessageEvent = std::function<void(TObject* Sender, std::string& Text, bool& Handled)>;
// Sender is the manager.
using TLoadLanguageEvent = std::function<void(TObject* Sender, TComponent* Component, TLangForm* ALangForm)>;

class TLangManager : public TComponent
{
  ORVAN_COMPONENT_CLASS(TLangManager, TComponent)

  explicit TLangManager(TComponent* AOwner);
  // Takes its name out of the registry.
  ~TLangManager() override;

  bool Active() const { return FActive; }
  void SetActive(bool Value) { FActive = Value; }
  // The current language file; empty when the language list is empty.
  std::string LangFileName() const;
  // Another name (letter case counts): the previous current file leaves the list, the new one (a full path when the
  // file exists) becomes the first, the language file store reloads from it, and every form is reloaded.
  void SetLangFileName(const std::string& Value);
  TRuntimeOptions& RuntimeOptions() { return FRuntimeOptions; }
  TLangClassExploreModes LangClassExploreModes() const { return FLangClassExploreModes; }
  void SetLangClassExploreModes(TLangClassExploreModes Value) { FLangClassExploreModes = Value; }
  TManagerExclude& ManagerExcludeList() { return FManagerExcludeList; }
  const TManagerExclude& ManagerExcludeList() const { return FManagerExcludeList; }
  // The store of the current language file (wmManual), nullptr before a current file was set. Owned by the manager.
  TIniFile32* LanguageFile() const { return FLanguageFile.get(); }

  // A name another manager has: an unnamed manager gets "<class name without T><n>" with the smallest free n
  // instead; a named one raises LanguageException. Renaming a named manager points every form's TLangForm that named
  // the old name to the new one.
  void SetName(const std::string& NewName) override;
  // Shows the cannot-open message when Active and the current file is named but missing.
  void Loaded() override;

  // Value is in the language list as given, or as a full path when the file exists.
  bool LangExists(const std::string& Value) const;
  // The index of Value in the list, after appending it (as a full path when the file exists) when it is not there.
  int32_t LangAddFile(const std::string& Value);
  // The file name without folder up to its first "."; empty beyond the list.
  std::string LangName(int32_t Index) const;
  // The list entry, as a full path when the file exists; empty beyond the list.
  std::string GetLangPath(int32_t Index) const;
  // Replaces entry Index, or appends at Index = LangCount(); EListError beyond that.
  void SetLangPath(int32_t Index, const std::string& Value);
  int32_t LangCount() const { return static_cast<int32_t>(FLangList.size()); }
  // Removes entry AtIndex; false when there is none.
  bool DeleteOpenLangFile(int32_t AtIndex);

  // When Active and not loading: BeforeLoading, then every data module and form of the screen is loaded and
  // AfterLoading fires, or the cannot-open message when the current file does not exist.
  void ReloadAllForms();
  // Translates Component from the current file through its first TLangForm, when that names this manager (not at
  // design time; only when Active with a language file).
  void LoadComponent(TComponent* Component);

  TNotifyEvent BeforeLoading;
  TNotifyEvent AfterLoading;
  TBeforeShowMessageEvent BeforeShowMessage;

private:
  void ShowCannotOpen();
  void RenameForms(const std::string& OldName, const std::string& NewName);

  bool FActive = false;
  TRuntimeOptions FRuntimeOptions;
  TLangClassExploreModes FLangClassExploreModes{elReadFile, elReadProp, elWriteFile, elWriteProp};
  TManagerExclude FManagerExcludeList;
  std::vector<std::string> FLangList;
  std::unique_ptr<TIniFile32> FLanguageFile;
};

// The manager registered under Name (its first 255 characters in the library's build), or nullptr. Not owned by the
// caller.
TLangManager* FindLangManager(const std::string& Name);
// The first TLangForm that Component owns, or nullptr. Not owned by the caller.
TLangForm* FindLangForm(const TComponent* Component);

enum TLoadLanguageOn : uint8_t
{
  ltAfterOnCreate,
  ltAfterOnShow
};

class TLangForm : public TComponent, public TLangScanEvents
{
  ORVAN_COMPONENT_CLASS(TLangForm, TComponent)

  explicit TLangForm(TComponent* AOwner);
  // Gives the owner's handlers back.
  ~TLangForm() override;

  const std::string& LangManager() const { return FLangManager; }
  // A new name outside loading loads the owner's translations at once (the owner's own handler is not run again).
  // The library's build keeps at most 255 characters of it.
  void SetLangManager(const std::string& Value);
  TLoadLanguageOn LoadLanguageOn() const { return FLoadLanguageOn; }
  // With an owner outside loading: on a form, takes over OnCreate (ltAfterOnCreate) or OnShow (ltAfterOnShow) and
  // gives the other back; on a data module, takes over OnCreate and stays at ltAfterOnCreate. While loading the
  // take-over waits for Loaded, when the owner's handlers are set.
  void SetLoadLanguageOn(TLoadLanguageOn Value);
  void Loaded() override;

  TLocalPropertiesExclude& LocalExcludeList() { return FLocalExcludeList; }
  TLocalPropertiesInclude& LocalIncludeList() { return FLocalIncludeList; }
  // The owner's untranslated values, "path=value", recorded on the first load.
  TStringList& NativeValues() { return FNativeValues; }

#ifndef ORVAN_LANGUAGE_LIBRARY_BUILD
  bool RightToLeftAlignment() const { return FRightToLeftAlignment; }
  // Outside loading and with an owner, mirrors the owner's Hebrew and BiDiMode properties first.
  void SetRightToLeftAlignment(bool Value);
  void TurnOver();
#endif

  // The manager registered under LangManager(), or nullptr. Not owned by the caller.
  TLangManager* Manager() const;
  // The translatable kinds without the manager's exclude entries (all of them without a manager); a fresh copy.
  TPropertyKindRegistry DefaultIncludePropList() const;
  // The translatable kinds the manager excludes (empty without a manager); a fresh copy.
  TPropertyKindRegistry DefaultExcludePropList() const;

  void PropsToNative();
  // True when a restored value differed.
  bool NativeToProps();
  bool NativeToSingleProp(const std::string& PropIdent);
  // Reads FileName into the owner's properties; records the native values first when there are none.
  void FileToProps(const TStrings* ALocalExcludeList, const TStrings* ALocalIncludeList, const std::string& FileName);

  // The manager's language list; empty results without a manager.
  std::string LangFileName() const;
  std::string LangPath(int32_t Index) const { return GetLangPath(Index); }
  int32_t LangAddFile(const std::string& Value);
  std::string LangName(int32_t Index) const;
  std::string GetLangPath(int32_t Index) const;
  void SetLangPath(int32_t Index, const std::string& Value);
  int32_t LangCount() const;
  bool DeleteOpenLangFile(int32_t AtIndex);

  // Platform use: loads the owner's translations when the manager is found, Active and its current file exists.
  void LoadLanguage();
  // Copies the scanner events of this form into Scan.
  void AssignScanEvents(TCustomLangScan& Scan) const { static_cast<TLangScanEvents&>(Scan) = *this; }

  TNotifyEvent BeforeLoading;
  TNotifyEvent AfterLoading;
  TLoadLanguageEvent OnLoadLanguage;

private:
  void ApplyLoadLanguageOn();
  void TakeOnCreate();
  void TakeOnShow();
  void GiveBackOnCreate();
  void GiveBackOnShow();
  TNotifyEvent* OwnerOnCreate() const;
  TNotifyEvent* OwnerOnShow() const;
  void OwnerEvent(TObject* Sender, const TNotifyEvent& Previous);

  std::string FLangManager;
  TLoadLanguageOn FLoadLanguageOn = ltAfterOnCreate;
  TLocalPropertiesExclude FLocalExcludeList;
  TLocalPropertiesInclude FLocalIncludeList;
  TStringList FNativeValues;
#ifndef ORVAN_LANGUAGE_LIBRARY_BUILD
  bool FRightToLeftAlignment = false;
#endif
  bool FCreateTaken = false;
  bool FShowTaken = false;
  TNotifyEvent FPrevOnCreate;
  TNotifyEvent FPrevOnShow;
};
