/*
 * Translates the forms and data modules of a running program and lets them return to their
 * untranslated texts. A manager enters itself in a name registry when it is named, and a TLangForm
 * looks it up there by name whenever it needs it. Loading starts from two sides: the manager walks
 * all the screen's roots when its current file changes, or a TLangForm reacts to its owner's
 * event, and both end in LoadComponent, which runs the scanner. The list entry at index 0 is the
 * current file, and LoadComponent also needs the file store that SetLangFileName creates. The
 * first load records the native values that the later restoring methods use.
 */
#include "LangComp.h"

#include "IniFile32s.h"

#include "controls/Dialogs.h"
#include "controls/Forms.h"
#include "rtl/FileUtils.h"
#include "rtl/SysUtils.h"

#include <map>

namespace {

// A plain bool has no destructor, so it can still be read after the registry is gone. Managers
// freed that late learn from it that they must not touch the map.
bool GRegistryGone = false;

struct TManagerRegistry
{
  std::map<std::string, TLangManager*, TTextLess> Map;
  ~TManagerRegistry() { GRegistryGone = true; }
};

// The process-wide registry of managers by name; nullptr once it has been freed at program end.
std::map<std::string, TLangManager*, TTextLess>* ManagerRegistry()
{
  if (GRegistryGone)
    return nullptr;
  // Built on the first call, so start-up code of other units can use the registry whatever order
  // the units are initialised in.
  static TManagerRegistry R;
  return &R.Map;
}

// The language components add themselves to the excluded classes at start-up.
[[maybe_unused]] const bool GRegistered = [] {
  // This early call builds the registry at start-up. Statics are destroyed in reverse order of
  // construction, so it outlives those built after it.
  ManagerRegistry();
  RegisterExcludedClass(TLangManager::ClassInfo());
  RegisterExcludedClass(TLangForm::ClassInfo());
  RegisterExcludedClassByName("THintWindow");
  return true;
}();

void RegisterPropInfo()
{
  // The initialiser of a local static runs once, so the properties of both classes are registered
  // by the first component constructed, of either class.
  static const bool Done = [] {
    RegisterPropInfos(TLangManager::ClassInfo(),
                      {BoolProperty<TLangManager>("Active", &TLangManager::Active, &TLangManager::SetActive),
                       StringProperty<TLangManager>("LangFileName", "TFileName", tkUString, &TLangManager::LangFileName,
                                                    &TLangManager::SetLangFileName)});
    RegisterPropInfos(
        TLangForm::ClassInfo(),
        {StringProperty<TLangForm>("LangManager", "String", tkUString, &TLangForm::LangManager,
                                   &TLangForm::SetLangManager),
         EnumProperty<TLangForm>("LoadLanguageOn", "TLoadLanguageOn", {"ltAfterOnCreate", "ltAfterOnShow"},
                                 &TLangForm::LoadLanguageOn, &TLangForm::SetLoadLanguageOn)});
    return true;
  }();
  (void)Done;
}

// A manager name as the language components hold it: the library's build keeps it in an 8-bit short string.
std::string HeldName(const std::string& Name)
{
#ifdef ORVAN_LANGUAGE_LIBRARY_BUILD
  // A shorter name comes back whole. Two names that agree in their first 255 characters give the
  // same registry key, so every lookup and comparison has to go through this function.
  return Name.substr(0, 255);
#else
  return Name;
#endif
}

// A name whose file is missing stays as given, so a relative name is not bound to the current
// folder before the file exists.
std::string FullPathWhenExists(const std::string& FileName)
{
  return FileExists(FileName) ? ExpandFileName(FileName) : FileName;
}

[[noreturn]] void ListIndexError(int32_t Index) { throw EListError(Format("List index out of bounds (%d)", {Index})); }

} // namespace

// TRuntimeOptions

void TRuntimeOptions::SetHotKey(TShortCut Value)
{
  // For 0x6041 the key part is 0x0041, and the bits 0x4000 and 0x2000 give hkCtrl and hkShift.
  FHotKey = static_cast<TShortCut>(Value & 0x1FFF);
  // Starts from an empty set, so modifiers from an earlier shortcut or from SetModifiers do not
  // survive; hkExt has no bit here and ends up cleared.
  FModifiers = THKModifiers();
  if ((Value & 0x2000) != 0)
    FModifiers.Include(hkShift);
  if ((Value & 0x4000) != 0)
    FModifiers.Include(hkCtrl);
  if ((Value & 0x8000) != 0)
    FModifiers.Include(hkAlt);
}

void TRuntimeOptions::Assign(const TPersistent* Source)
{
  // The cast also yields nullptr for a null Source, so that case goes to the base class like a
  // source of a foreign type.
  if (const auto* S = dynamic_cast<const TRuntimeOptions*>(Source)) {
    FEnableEditLanguage = S->FEnableEditLanguage;
    FHotKey = S->FHotKey;
    FModifiers = S->FModifiers;
    return;
  }
  TPersistent::Assign(Source);
}

// TLocalProperties

TLocalProperties::TLocalProperties()
{
  // Duplicates only has an effect in a sorted list, so this setting and the next belong together.
  SetDuplicates(dupIgnore);
  SetSorted(true);
}

bool TLocalProperties::ShouldStore(const TLocalProperties* Ancestor) const
{
  // An emptied list is still stored when the ancestor's has entries; otherwise the inherited
  // entries would come back on loading.
  if (Ancestor == nullptr)
    return Count() > 0;
  return Text() != Ancestor->Text();
}

// TManagerExclude

std::string TManagerExclude::EntryPropName(const std::string& Entry) { return Entry.substr(0, Entry.find(';')); }

std::string TManagerExclude::EntryPropType(const std::string& Entry)
{
  const size_t First = Entry.find(';');
  if (First == std::string::npos)
    return {};
  // For "Caption;TCaption;TLabel" First is 7 and Second is 16, so 8 characters from position 8 are
  // taken: "TCaption". Without a second ";" the rest of the entry is the type.
  const size_t Second = Entry.find(';', First + 1);
  return Entry.substr(First + 1, Second == std::string::npos ? std::string::npos : Second - First - 1);
}

std::string TManagerExclude::EntryClassName(const std::string& Entry)
{
  // Searches from the end, so in an entry with a single ";" the same text serves as type and as
  // class name. Without any ";" the class name is empty.
  const size_t Last = Entry.rfind(';');
  return Last == std::string::npos ? std::string() : Entry.substr(Last + 1);
}

// TLangManager

TLangManager::TLangManager(TComponent* AOwner) : TComponent(AOwner) { RegisterPropInfo(); }

TLangManager::~TLangManager()
{
  // The entry is removed only if it points to this manager, so another manager registered under
  // the same key keeps its place.
  if (auto* R = ManagerRegistry(); R != nullptr && !Name().empty())
    if (const auto It = R->find(HeldName(Name())); It != R->end() && It->second == this)
      R->erase(It);
}

std::string TLangManager::LangFileName() const { return FLangList.empty() ? std::string() : FLangList.front(); }

void TLangManager::SetLangFileName(const std::string& Value)
{
  if (Value == LangFileName())
    return;
  // The previous current file leaves the list; an empty name stands at index 0 for "no language".
  if (!FLangList.empty())
    FLangList.erase(FLangList.begin());
  // The empty placeholder keeps the next file from moving up to index 0 and becoming current. From
  // {A, B}, setting "" gives {"", B}, and setting C after that gives {C, B}.
  FLangList.insert(FLangList.begin(), Value.empty() ? std::string() : FullPathWhenExists(Value));
  // The store is created on first use and must exist before ReloadAllForms, because LoadComponent
  // does nothing without it.
  if (!FLanguageFile) {
    FLanguageFile = std::make_unique<TIniFile32>("");
    FLanguageFile->SetWriteMode(wmManual);
  }
  FLanguageFile->SetFileName(LangFileName());
  ReloadAllForms();
}

void TLangManager::SetName(const std::string& NewName)
{
  const std::string OldName = Name();
  if (OldName == NewName)
    return;
  std::string Final = NewName;
  auto* R = ManagerRegistry();
  if (R != nullptr && !Final.empty()) {
    // The manager's own entry does not count as taken, so a change of letter case alone is
    // allowed.
    const auto Taken = [&](const std::string& N) {
      const auto It = R->find(HeldName(N));
      return It != R->end() && It->second != this;
    };
    // Clashes are settled before anything is changed, so the exception leaves the old name and the
    // registry as they were.
    if (Taken(Final)) {
      if (!OldName.empty())
        throw LanguageExceptionFmt("Duplicate Language Manager Name ' %s '", {Final});
      // Dropping the first letter of "TLangManager" gives "LangManager". If "LangManager1" is
      // taken, the loop goes on to "LangManager2".
      const std::string Base = ClassName().substr(1);
      for (int32_t N = 1;; ++N)
        if (!Taken(Base + IntToStr(N))) {
          Final = Base + IntToStr(N);
          break;
        }
    }
  }
  TComponent::SetName(Final);
  if (R == nullptr)
    return;
  // The old key goes before the new one is added. When only letter case differs both are the same
  // key, and the reverse order would remove the fresh entry.
  if (!OldName.empty())
    if (const auto It = R->find(HeldName(OldName)); It != R->end() && It->second == this)
      R->erase(It);
  if (!Final.empty())
    (*R)[HeldName(Final)] = this;
  // Comes after the registry update because SetLangManager can load at once and must find this
  // manager under its new name. Giving a first name or clearing the name leaves the forms alone.
  if (!OldName.empty() && !Final.empty())
    RenameForms(HeldName(OldName), HeldName(Final));
}

void TLangManager::RenameForms(const std::string& OldName, const std::string& NewName)
{
  // The roots are gathered beforehand, so the loop does not walk the screen's own lists while
  // SetLangManager runs loads and their event handlers.
  std::vector<TComponent*> Roots;
  for (int32_t I = 0; I < Screen->FormCount(); ++I)
    Roots.push_back(Screen->Forms(I));
  for (int32_t I = 0; I < Screen->DataModuleCount(); ++I)
    Roots.push_back(Screen->DataModules(I));
#ifdef ORVAN_LANGUAGE_LIBRARY_BUILD
  // Every language component of each form, its name compared with letter case.
  for (TComponent* Root : Roots)
    for (int32_t I = 0; I < Root->ComponentCount(); ++I)
      if (auto* LF = dynamic_cast<TLangForm*>(Root->Components(I)); LF != nullptr && LF->LangManager() == OldName)
        LF->SetLangManager(NewName);
#else
  for (TComponent* Root : Roots)
    if (TLangForm* LF = FindLangForm(Root); LF != nullptr && SameText(LF->LangManager(), OldName))
      LF->SetLangManager(NewName);
#endif
}

void TLangManager::Loaded()
{
  TComponent::Loaded();
  // A file name set during loading got no report, since ReloadAllForms returns early then, so it
  // is made up for here. Nothing is translated at this point.
  if (FActive && !LangFileName().empty() && !FileExists(LangFileName()))
    ShowCannotOpen();
}

void TLangManager::ShowCannotOpen()
{
  if (ComponentState().Has(csDesigning))
    return;
  std::string Text = Format("Can not open languge file: %s", {LangFileName()});
  bool Handled = false;
  if (BeforeShowMessage)
    BeforeShowMessage(this, Text, Handled);
  // A handler can also suppress the box by emptying Text.
  if (!Handled && !Text.empty())
    ShowMessage(Text);
}

void TLangManager::ReloadAllForms()
{
  if (ComponentState().Has(csLoading) || !FActive)
    return;
  // Fires before the file is checked, so a BeforeLoading without a matching AfterLoading is
  // possible when the file is missing or the name is empty.
  if (BeforeLoading)
    BeforeLoading(this);
  if (LangFileName().empty() || !FileExists(LangFileName())) {
    if (!LangFileName().empty())
      ShowCannotOpen();
    return;
  }
  std::vector<TComponent*> Roots;
  for (int32_t I = 0; I < Screen->DataModuleCount(); ++I)
    Roots.push_back(Screen->DataModules(I));
  for (int32_t I = 0; I < Screen->FormCount(); ++I)
    Roots.push_back(Screen->Forms(I));
  // Every root is offered; LoadComponent itself passes over those without a TLangForm that names
  // this manager.
  for (TComponent* Root : Roots)
    LoadComponent(Root);
  if (AfterLoading)
    AfterLoading(this);
}

void TLangManager::LoadComponent(TComponent* Component)
{
  if (Component == nullptr || Component->ComponentState().Has(csDesigning) || !FLanguageFile || !FActive)
    return;
  TLangForm* LF = FindLangForm(Component);
  // LangManager() is already in held form, so the manager's name must be cut the same way before
  // comparing.
  if (LF == nullptr || !SameText(LF->LangManager(), HeldName(Name())))
    return;
  TLangScan Scan;
  LF->AssignScanEvents(Scan);
  // Native values are recorded only while there are none. Recording on a later load would take the
  // texts of the previous language for the native ones.
  const bool Record = LF->NativeValues().Count() == 0;
  Scan.NativeUpdate = Record;
  // The handler runs before the kind lists are built, so its changes to the exclude and include
  // lists count for this load. The scan events were copied above, so changes to those count from
  // the next load.
  if (LF->OnLoadLanguage)
    LF->OnLoadLanguage(this, Component, LF);
  const TPropertyKindRegistry Include = LF->DefaultIncludePropList();
  const TPropertyKindRegistry Exclude = LF->DefaultExcludePropList();
  Scan.UpdateLanguage(Component, &LF->LocalExcludeList(), &LF->LocalIncludeList(), &Include, &Exclude,
                      FLanguageFile.get(), FLangClassExploreModes);
  // The scanner collects into its own list, which is copied only when this load was the recording
  // one.
  if (Record)
    LF->NativeValues().Assign(Scan.NativeValues);
}

bool TLangManager::LangExists(const std::string& Value) const
{
  const std::string Full = FullPathWhenExists(Value);
  // Both spellings are tried, because an entry may have been stored as typed while its file was
  // missing. The comparison is exact, letter case included.
  for (const std::string& Entry : FLangList)
    if (Entry == Value || Entry == Full)
      return true;
  return false;
}

int32_t TLangManager::LangAddFile(const std::string& Value)
{
  const std::string Full = FullPathWhenExists(Value);
  for (size_t I = 0; I < FLangList.size(); ++I)
    if (FLangList[I] == Value || FLangList[I] == Full)
      return static_cast<int32_t>(I);
  FLangList.push_back(Full);
  return LangCount() - 1;
}

std::string TLangManager::LangName(int32_t Index) const
{
  const std::string Name = ExtractFileName(GetLangPath(Index));
  // "german.v2.lng" gives "german"; a name without a dot is returned whole.
  return Name.substr(0, Name.find('.'));
}

std::string TLangManager::GetLangPath(int32_t Index) const
{
  if (Index < 0 || Index >= LangCount())
    return {};
  // The file is looked for again on each call, so an entry stored as typed gets its full path once
  // the file has appeared.
  return FullPathWhenExists(FLangList[static_cast<size_t>(Index)]);
}

void TLangManager::SetLangPath(int32_t Index, const std::string& Value)
{
  if (Index < 0 || Index > LangCount())
    ListIndexError(Index);
  // The value is stored as given, without the expansion that LangAddFile does.
  if (Index == LangCount())
    FLangList.push_back(Value);
  else
    FLangList[static_cast<size_t>(Index)] = Value;
}

bool TLangManager::DeleteOpenLangFile(int32_t AtIndex)
{
  if (AtIndex < 0 || AtIndex >= LangCount())
    return false;
  // The entries behind the removed one move down by one, so indexes a caller has kept for them no
  // longer fit.
  FLangList.erase(FLangList.begin() + AtIndex);
  return true;
}

TLangManager* FindLangManager(const std::string& Name)
{
  const auto* R = ManagerRegistry();
  // Unnamed managers are not in the registry, so an empty name cannot match.
  if (R == nullptr || Name.empty())
    return nullptr;
  const auto It = R->find(HeldName(Name));
  return It == R->end() ? nullptr : It->second;
}

TLangForm* FindLangForm(const TComponent* Component)
{
  if (Component == nullptr)
    return nullptr;
  // Looks only at components owned directly, not at those owned by children such as nested frames.
  for (int32_t I = 0; I < Component->ComponentCount(); ++I)
    if (auto* LF = dynamic_cast<TLangForm*>(Component->Components(I)))
      return LF;
  return nullptr;
}

// TLangForm

TLangForm::TLangForm(TComponent* AOwner) : TComponent(AOwner) { RegisterPropInfo(); }

TLangForm::~TLangForm()
{
  // While the owner is being freed it has already let this component go (Owner() is nullptr then).
  if (Owner() != nullptr && !Owner()->ComponentState().Has(csDestroying)) {
    // The installed handlers capture this component, so leaving them on a surviving owner would
    // have it call into a freed object.
    GiveBackOnCreate();
    GiveBackOnShow();
  }
}

void TLangForm::SetLangManager(const std::string& Value)
{
  // Compares held forms, so a long name that differs only beyond the kept part does not start a
  // reload.
  if (HeldName(Value) == FLangManager)
    return;
  FLangManager = HeldName(Value);
  if (!ComponentState().Has(csLoading))
    LoadLanguage();
}

// Returns the address of the owner's event, so that callers can both save and replace the handler
// in place. Owners of other kinds have none.
TNotifyEvent* TLangForm::OwnerOnCreate() const
{
  if (auto* F = dynamic_cast<TForm*>(Owner()))
    return &F->OnCreate;
  if (auto* D = dynamic_cast<TDataModule*>(Owner()))
    return &D->OnCreate;
  return nullptr;
}

TNotifyEvent* TLangForm::OwnerOnShow() const
{
  auto* F = dynamic_cast<TForm*>(Owner());
  return F != nullptr ? &F->OnShow : nullptr;
}

void TLangForm::OwnerEvent(TObject* Sender, const TNotifyEvent& Previous)
{
  // The owner's own handler goes first, so texts it sets are in place when the translation is
  // applied.
  if (Previous)
    Previous(Sender);
  LoadLanguage();
}

void TLangForm::TakeOnCreate()
{
  TNotifyEvent* Event = OwnerOnCreate();
  // Taking over twice would save this component's own handler as the previous one, and the event
  // would then call itself without end.
  if (Event == nullptr || FCreateTaken)
    return;
  FPrevOnCreate = *Event;
  *Event = [this](TObject* Sender) { OwnerEvent(Sender, FPrevOnCreate); };
  FCreateTaken = true;
}

void TLangForm::TakeOnShow()
{
  TNotifyEvent* Event = OwnerOnShow();
  if (Event == nullptr || FShowTaken)
    return;
  FPrevOnShow = *Event;
  *Event = [this](TObject* Sender) { OwnerEvent(Sender, FPrevOnShow); };
  FShowTaken = true;
}

void TLangForm::GiveBackOnCreate()
{
  if (!FCreateTaken)
    return;
  // Puts back the saved handler, which may be empty when the owner had none.
  if (TNotifyEvent* Event = OwnerOnCreate())
    *Event = FPrevOnCreate;
  FPrevOnCreate = nullptr;
  FCreateTaken = false;
}

void TLangForm::GiveBackOnShow()
{
  // The flag makes a call without an earlier take-over harmless; otherwise the owner's handler
  // would be replaced by an empty one.
  if (!FShowTaken)
    return;
  if (TNotifyEvent* Event = OwnerOnShow())
    *Event = FPrevOnShow;
  FPrevOnShow = nullptr;
  FShowTaken = false;
}

void TLangForm::SetLoadLanguageOn(TLoadLanguageOn Value)
{
  // Stored first, because ApplyLoadLanguageOn reads the field and may correct it for a data
  // module.
  FLoadLanguageOn = Value;
  if (Owner() != nullptr && !ComponentState().Has(csLoading))
    ApplyLoadLanguageOn();
}

void TLangForm::ApplyLoadLanguageOn()
{
  const bool DataModuleOwner = Is<TDataModule>(Owner());
  // At design time the owner's events stay untouched; only the value for a data module is
  // corrected, as it has no OnShow.
  if (ComponentState().Has(csDesigning)) {
    if (DataModuleOwner)
      FLoadLanguageOn = ltAfterOnCreate;
    return;
  }
  if (DataModuleOwner) {
    FLoadLanguageOn = ltAfterOnCreate;
    TakeOnCreate();
  } else if (Is<TForm>(Owner())) {
    // At most one event stays taken, so one showing of the form does not load twice. The taken
    // flags allow this to run repeatedly with the same value.
    if (FLoadLanguageOn == ltAfterOnCreate) {
      TakeOnCreate();
      GiveBackOnShow();
    } else {
      TakeOnShow();
      GiveBackOnCreate();
    }
  }
}

void TLangForm::Loaded()
{
  TComponent::Loaded();
  // Runs even when the form file sets no LoadLanguageOn, so the default ltAfterOnCreate takes
  // effect as well.
  if (Owner() != nullptr)
    ApplyLoadLanguageOn();
}

void TLangForm::LoadLanguage()
{
  TLangManager* M = Manager();
  // Checked before the events, so an owner without a usable manager sees neither BeforeLoading nor
  // AfterLoading.
  if (M == nullptr || !M->Active() || !FileExists(M->LangFileName()))
    return;
  if (BeforeLoading)
    BeforeLoading(this);
  // LoadComponent searches the owner for its first TLangForm. If the owner has several, the lists
  // and native values of the first are used, whichever one started the load.
  M->LoadComponent(Owner());
  if (AfterLoading)
    AfterLoading(this);
}

// Looked up afresh on every call instead of keeping a pointer, so a manager may be created,
// renamed or freed at any time.
TLangManager* TLangForm::Manager() const { return FindLangManager(FLangManager); }

#ifndef ORVAN_LANGUAGE_LIBRARY_BUILD
void TLangForm::SetRightToLeftAlignment(bool Value)
{
  if (!ComponentState().Has(csLoading) && Owner() != nullptr) {
    TAlignmentScan Scan(Value);
    Scan.Execute(Owner(), nullptr, {}, nullptr, nullptr, nullptr);
  }
  // Set after the scan, so code run by it still reads the old value. The old value is not
  // compared, so writing the same one scans again.
  FRightToLeftAlignment = Value;
}

void TLangForm::TurnOver()
{
  TTurnOverScan Scan;
  Scan.Execute(Owner(), nullptr, {}, nullptr, nullptr, nullptr);
}
#endif

TPropertyKindRegistry TLangForm::DefaultIncludePropList() const
{
  const TLangManager* M = Manager();
  if (M == nullptr)
    return TranslatablePropertyKinds();
  // Together with DefaultExcludePropList this splits the translatable kinds in two: both test the
  // same key, and each kind lands in exactly one of the lists.
  TPropertyKindRegistry R;
  for (const TPropertyKindEntry& E : TranslatablePropertyKinds().Entries())
    if (M->ManagerExcludeList().IndexOf(JoinPropertyKey(E.PropName, E.TypeName, E.Class.ClassName())) < 0)
      R.Register(E.PropName, E.TypeName, E.Kind, E.Class);
  return R;
}

TPropertyKindRegistry TLangForm::DefaultExcludePropList() const
{
  const TLangManager* M = Manager();
  TPropertyKindRegistry R;
  // Without a manager nothing is excluded, which matches DefaultIncludePropList returning all
  // kinds.
  if (M == nullptr)
    return R;
  for (const TPropertyKindEntry& E : TranslatablePropertyKinds().Entries())
    if (M->ManagerExcludeList().IndexOf(JoinPropertyKey(E.PropName, E.TypeName, E.Class.ClassName())) >= 0)
      R.Register(E.PropName, E.TypeName, E.Kind, E.Class);
  return R;
}

void TLangForm::PropsToNative()
{
#ifdef ORVAN_LANGUAGE_LIBRARY_BUILD
  // The library has no scanner of its own for this; the recording of native values every scanner does serves.
  TCustomPropScan Scan;
  Scan.NativeUpdate = true;
#else
  TPropsToNative Scan;
#endif
  const TPropertyKindRegistry Include = DefaultIncludePropList();
  const TPropertyKindRegistry Exclude = DefaultExcludePropList();
  // Execute takes the exclude kinds before the include kinds, while ScanLanguage and
  // UpdateLanguage take them the other way round. Both have the same type, so the compiler does
  // not notice a swap.
  Scan.Execute(Owner(), &FLocalExcludeList, LanguageExcludedTypeKinds, &Exclude, &Include, &FLocalIncludeList);
  // Replaces earlier values without a check, unlike the loading methods. Called on a translated
  // owner, it makes the translated texts the native ones.
  FNativeValues.Assign(Scan.NativeValues);
}

bool TLangForm::NativeToProps()
{
  TNativeToProps Scan;
  // The scanner works on a copy, so the recorded values remain for further restores.
  Scan.NativeValues.Assign(FNativeValues);
  const TPropertyKindRegistry Include = DefaultIncludePropList();
  const TPropertyKindRegistry Exclude = DefaultExcludePropList();
  Scan.Execute(Owner(), &FLocalExcludeList, LanguageExcludedTypeKinds, &Exclude, &Include, &FLocalIncludeList);
  return Scan.Changed();
}

bool TLangForm::NativeToSingleProp(const std::string& PropIdent)
{
  TNativeToSingleProp Scan;
  Scan.NativeValues.Assign(FNativeValues);
  TStringList Only;
  // A list with just this path takes the place of the local include list; the local exclude list
  // still applies.
  Only.Add(PropIdent);
  const TPropertyKindRegistry Include = DefaultIncludePropList();
  const TPropertyKindRegistry Exclude = DefaultExcludePropList();
  Scan.Execute(Owner(), &FLocalExcludeList, LanguageExcludedTypeKinds, &Exclude, &Include, &Only);
  return Scan.Changed();
}

void TLangForm::FileToProps(const TStrings* ALocalExcludeList, const TStrings* ALocalIncludeList,
                            const std::string& FileName)
{
  TLangScan Scan;
  AssignScanEvents(Scan);
  // The same rule as in LoadComponent: only the first load may record.
  const bool Record = FNativeValues.Count() == 0;
  Scan.NativeUpdate = Record;
  const TPropertyKindRegistry Include = DefaultIncludePropList();
  const TPropertyKindRegistry Exclude = DefaultExcludePropList();
  // The modes are fixed to reading the file and writing properties, whatever the manager's explore
  // modes are. The manager need not be active; it only contributes its exclude entries.
  Scan.ScanLanguage(Owner(), ALocalExcludeList, ALocalIncludeList, &Include, &Exclude, FileName,
                    {elReadFile, elWriteProp});
  if (Record)
    FNativeValues.Assign(Scan.NativeValues);
}

std::string TLangForm::LangFileName() const
{
  const TLangManager* M = Manager();
  return M != nullptr ? M->LangFileName() : std::string();
}

int32_t TLangForm::LangAddFile(const std::string& Value)
{
  TLangManager* M = Manager();
  // Without a manager nothing is added, and -1 cannot be mistaken for a list index.
  return M != nullptr ? M->LangAddFile(Value) : -1;
}

std::string TLangForm::LangName(int32_t Index) const
{
  const TLangManager* M = Manager();
  return M != nullptr ? M->LangName(Index) : std::string();
}

std::string TLangForm::GetLangPath(int32_t Index) const
{
  const TLangManager* M = Manager();
  return M != nullptr ? M->GetLangPath(Index) : std::string();
}

void TLangForm::SetLangPath(int32_t Index, const std::string& Value)
{
  // Without a manager the call has no effect; with one, its EListError for a bad index reaches the
  // caller.
  if (TLangManager* M = Manager())
    M->SetLangPath(Index, Value);
}

int32_t TLangForm::LangCount() const
{
  const TLangManager* M = Manager();
  // Zero keeps a loop over the language list from running when there is no manager.
  return M != nullptr ? M->LangCount() : 0;
}

bool TLangForm::DeleteOpenLangFile(int32_t AtIndex)
{
  TLangManager* M = Manager();
  // False covers both a missing manager and an index outside its list.
  return M != nullptr && M->DeleteOpenLangFile(AtIndex);
}
