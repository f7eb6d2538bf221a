/*
 * Decides which properties and classes take part in translation, through three registries that are
 * filled from constant tables on first access and can be extended later with the Register
 * functions. A table row gives a class by reference or by name; both become a TClassType, whose
 * name is looked up in the class registry when the class is needed. A lookup goes from property
 * name to type name to a set of classes, and an object is then tested against that set by
 * inheritance or by exact class name. The remaining functions build keys and identifiers and cut
 * string-list keys to a common length.
 */
#include "LangProcs.h"

#include "classes/ClassRegistry.h"
#include "classes/Component.h"
#include "classes/Persistent.h"
#include "controls/ComCtrls.h"
#include "controls/ExtCtrls.h"
#include "controls/Forms.h"
#include "controls/Menus.h"
#include "controls/StdCtrls.h"
#include "controls/Timer.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "graphics/Graphic.h"
#include "graphics/GraphicsObjects.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr size_t ShortStringMax = 255;

// Compares with fixed ASCII ranges, so the result does not depend on the locale and bytes above
// 127 are never accepted.
bool IsAsciiLetterOrDigit(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9'); }

// A class of the tables: by class where the platform has it, else by name.
struct TTableClass
{
  // Both constructors are implicit so that one braced list can mix class references and string
  // literals, as in {Any, "TcxDBTextEdit"}.
  TTableClass(TClass C) : Class(C) {}     // NOLINT(google-explicit-constructor)
  TTableClass(const char* N) : Name(N) {} // NOLINT(google-explicit-constructor)
  TClassType Type() const { return Class != nullptr ? TClassType(Class) : TClassType(Name); }
  TClass Class = nullptr;
  std::string Name;
};

// One row stands for as many registrations as it has classes.
struct TKindRow
{
  const char* PropName;
  const char* TypeName;
  TTypeKind Kind;
  std::vector<TTableClass> Classes;
};

// Rows that repeat a property and type name add their classes to the same entry, and the kind of
// the first such row stays. In the excluded table Hint/String comes first as tkString and then as
// tkUString, so the entry keeps tkString and holds the classes of both rows.
void Fill(TPropertyKindRegistry& R, const std::vector<TKindRow>& Rows)
{
  for (const TKindRow& Row : Rows)
    for (const TTableClass& C : Row.Classes)
      R.Register(Row.PropName, Row.TypeName, Row.Kind, C.Type());
}

void FillTranslatable(TPropertyKindRegistry& R)
{
  // TObject is the root class, so a row registered for it applies to an object of any class.
  const TClass Any = TObject::ClassInfo();
  Fill(R, {
              {"Caption", "TCaption", tkString, {Any}},
              {"Caption", "String", tkString, {Any}},
              {"Columns", "TListColumns", tkClass, {Any}},
              {"DisplayLabel", "String", tkLString, {Any}},
              {"Hint", "String", tkUString, {Any, "TcxDBTextEdit"}},
              {"Items", "TStrings", tkClass, {Any}},
              {"Items", "TListColumn", tkClass, {Any}},
              {"Lines", "TStrings", tkClass, {Any}},
              {"PickList", "TStrings", tkClass, {Any}},
              {"Title", "TColumnTitle", tkClass, {Any}},
              {"Title", "String", tkLString, {Any}},
              {"Text", "TStringList", tkClass, {"TMessageTextItem"}},
              {"DialogCaption", "String", tkString, {"TMessageDialogItem"}},
              {"Items", "TStringList", tkClass, {"TRadioGroupDialog"}},
              {"RadioGroupCaption", "String", tkString, {"TRadioGroupDialog"}},
          });
}

// Caption/String and Hint/String stand in the translatable table as well, there for any object.
// Here they are limited to certain classes, so widening such a row to Any would cover the whole
// translatable row.
void FillExcluded(TPropertyKindRegistry& R)
{
  const TClass Any = TObject::ClassInfo();
  const TClass Persistent = TPersistent::ClassInfo();
  const TClass DataSet = TDataSet::ClassInfo();
  Fill(R, {
              {"ActiveControl", "TWinControl", tkClass, {Any}},
              {"ActivePage", "TTabSheet", tkClass, {Any}},
              {"Caption", "String", tkString, {TPanel::ClassInfo(), TGridPanel::ClassInfo(), "TcxGridLevel"}},
              {"Hint",
               "String",
               tkString,
               {TGridPanel::ClassInfo(), TStatusBar::ClassInfo(), TLabel::ClassInfo(), TTabSheet::ClassInfo(),
                TForm::ClassInfo(), TPanel::ClassInfo(), "TStaticText", "TFrame"}},
              {"Hint",
               "String",
               tkUString,
               {"TLabel3d", "TcxLabel", "TPageControl", "TcxPageControl", "TcxTabSheet", "TcxGrid",
                "TcxGridDBTableViewODAC", "TcxGroupBox", "TdxBarDockControl"}},
              {"ControlCollection", "TControlCollection", tkClass, {TGridPanel::ClassInfo()}},
              {"Constraints", "TCheckConstraints", tkClass, {DataSet}},
              {"DatabaseName", "TDatabaseName", tkClass, {DataSet}},
              {"DataSet", "TDataSet", tkClass, {DataSet}},
              {"DataSource", "TDataSource", tkClass, {DataSet}},
              {"DefaultExt", "String", tkUString, {Any}},
              {"FileName", "TFileName", tkUString, {Any}},
              {"Filter", "String", tkUString, {Any}},
              {"Filter", "TcxNavigatorButton", tkClass, {Persistent}},
              {"FocusControl", "TWinControl", tkClass, {Any}},
              {"Font", "TFont", tkClass, {Any}},
              {"GotoBookmark", "TcxNavigatorButton", tkClass, {Persistent}},
              {"HelpFile", "String", tkUString, {Any}},
              {"HelpKeyword", "String", tkUString, {Any}},
              {"ImeName", "TImeName", tkString, {Any}},
              {"IndexFiles", "TStrings", tkClass, {"TTable"}},
              {"InitialDir", "String", tkUString, {Any}},
              {"Items", "TMenuItem", tkClass, {TMenu::ClassInfo()}},
              {"MasterSource", "TDataSource", tkClass, {DataSet}},
              // the platform's form class stands for the custom form
              {"Menu", "TMainMenu", tkClass, {TForm::ClassInfo()}},
              {"Name", "TComponentName", tkLString, {TComponent::ClassInfo()}},
              {"Navigator", "TcxGridViewNavigator", tkClass, {Any}},
              {"NavigatorButtons", "TcxNavigatorControlButtons", tkClass, {Any}},
              {"PopupMenu", "TPopupMenu", tkClass, {TMenu::ClassInfo()}},
              {"SaveBookmark", "TcxNavigatorButton", tkClass, {Persistent}},
              {"TextHint", "String", tkString, {Any}},
              // string lists are no objects of the platform's class tree
              {"Visible", "Boolean", tkEnumeration, {"TStrings"}},
          });
}

// An entry given by class reference also covers the descendants of that class. One given by name
// covers just objects of that exact class name until the class registry knows the name, and
// descendants from then on.
void FillExcludedClasses(TExcludedClassRegistry& R)
{
  const std::vector<TTableClass> Classes{
      TFont::ClassInfo(),
      TDataSource::ClassInfo(),
      "TIcon",
      "TControlScrollBar",
      TPicture::ClassInfo(),
      TBrush::ClassInfo(),
      TBitmap::ClassInfo(),
      TTimer::ClassInfo(),
      "TImageList",
      "TApplicationEvents",
      "TSplitter",
      "TProgressBar",
      "TGauge",
      "TQuery",
      "TDatabase",
      "TOraQuery",
      "TOraTable",
      "TOraStoredProc",
      "TOraSession",
      "TBevel",
      "TVGraphs",
      "TVGraph",
      "TVBoard",
      "TVCalibre",
      "TppReport",
      "TppDesigner",
      "TppTitleBand",
      "TppHeaderBand",
      "TppFooterBand",
      "TppDetailBand",
      "TOpenPictureDialog",
      "TdxComponentPrinter",
      "TSyntaxMemo",
      "TdxGridReportLink",
      "TcxSplitter",
      "TcxCheckBoxProperties",
      "TcxDBNavigator",
      "TAutoCompletePopup",
      "TcxLookAndFeel",
      "TcxMaskEditProperties",
      "TcxLabelEditStyle",
      "TcxTextEditProperties",
      "TcxGridDBDataController",
      "TParameters",
      "TcxGridLockedStateImageOptions",
      "TcxGridTableDateTimeHandling",
      "TcxGridFilterRowOptions",
      "TcxGridTableOptionsView",
      "TcxGridNewItemRowOptions",
      "TADOStoredProc",
      "TcxExtLookupComboBoxProperties",
      "TcxGridDBDataControllerODAC",
      "TDBVCurve",
      "TcxDBEditDataBinding",
      "TMacros",
      "TSyntStyles",
      "TOraParams",
      "TVCurve",
      "TcxDBTextEditDataBinding",
      "TppDBCalc",
      "TppLine",
      "TppSystemVariable",
      "TppGroup",
      "TppGroupFileSettings",
      "TppDBText",
      "TcxGridItemDBDataBinding",
      "TcxGridColumnSummary",
      "TcxButtonEditProperties",
      "TcxEditButtons",
      "TdxBarControlItemLinks",
      "TcxBlobEditProperties",
      "TRamDbSearch",
      "TDBSyntaxMemo",
      "TppViewer",
      "TdxBar",
      "TcxLookupComboBoxProperties",
      "TcxDBLookupEditDataBinding",
      "TppPGraph",
      "TPGraphControl",
      "TPDBLineYSeries",
      "TgtPDFEngine",
      "TRegIniIdentString",
      "TppDBPipeline",
      "TRegIniSection",
      "TgtRBExportInterface",
      "TppDBImage",
      "TppField",
      "TppDBMemo",
      "TppShape",
      "TppVGraph",
      "TMnSettingsFile",
      "TppVDBGraph",
      "TcxNavigatorControlInfoPanel",
      "TDBComboBox",
  };
  for (const TTableClass& C : Classes)
    R.Add(TExcludedClass(C.Type()));
}

// A registry filled from its table on first use.
template <class TRegistry, void (*Fill)(TRegistry&)> TRegistry& FilledOnce()
{
  // Each Fill function instantiates its own template and so its own static, which keeps the two
  // property-kind registries apart although they share a type. Initialisation runs once even when
  // several threads make the first call, and registrations made later through the returned
  // reference last for the rest of the process.
  static TRegistry R = [] {
    TRegistry Init;
    // Fill must work on the object it is given and not call the accessor of the same registry,
    // because re-entering the initialisation of a static is undefined.
    Fill(Init);
    return Init;
  }();
  return R;
}

// True when Obj's class inherits from a resolved class of Classes, or its name equals an unresolved one.
template <class TClasses> bool MatchesAnyClass(const TClasses& Classes, const TObject* Obj)
{
  if (Obj == nullptr)
    return false;
  for (const auto& [Name, C] : Classes) {
    // An unresolved name is looked up again at each test, so a class registered later turns its
    // entry from an exact-name match into an inheritance match without a new registration.
    const TClass Ref = C.ClassRef();
    if (Ref != nullptr ? Obj->InheritsFrom(Ref) : Obj->ClassNameIs(Name))
      return true;
  }
  return false;
}

} // namespace

// Returns the exception instead of throwing it; the caller writes the throw, which keeps the end
// of the control path visible there.
LanguageException LanguageExceptionFmt(std::string_view Fmt, std::initializer_list<TVarRec> Args)
{
  return LanguageException(Format(Fmt, Args));
}

// TClassType

TClassType::TClassType(TClass AClass) : FClassName(AClass != nullptr ? AClass->Name : ""), FClass(AClass) {}

TClassType::TClassType(std::string AClassName) : FClassName(std::move(AClassName)) {}

// A successful lookup is cached in the mutable FClass and not repeated. A failed one is not
// remembered, so the next call asks the class registry again.
TClass TClassType::ClassRef() const
{
  if (FClass == nullptr && !FClassName.empty())
    FClass = GetClass(FClassName);
  return FClass;
}

// Compares names alone: a class reference and the same name still unresolved are equal, also when
// they differ in letter case.
bool TClassType::operator==(const TClassType& Other) const { return SameText(FClassName, Other.FClassName); }

// Defines both order and identity of the registry keys, so "Caption" and "CAPTION" are one key.
// Taking string views lets the maps be searched without building a std::string.
bool TTextLess::operator()(std::string_view A, std::string_view B) const { return CompareText(A, B) < 0; }

// TPropertyKind

void TPropertyKind::AddClass(const TClassType& AClass) { FClasses.emplace(AClass.ClassName(), AClass); }

// Steps through the map from its first entry, so the cost grows with Index, and the position of a
// class shifts when a name that sorts before it is added or removed.
const TClassType& TPropertyKind::Classes(int32_t Index) const
{
  if (Index < 0 || Index >= ClassCount())
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return std::next(FClasses.begin(), Index)->second;
}

// Entries whose name cannot be resolved are skipped, so this can return nullptr for an object that
// IsClassExist accepts by its name. The result is the first match in name order and not the
// nearest ancestor: with TObject and TPanel both listed, a panel gives TObject.
TClass TPropertyKind::ClassExist(const TObject* Obj) const
{
  if (Obj == nullptr)
    return nullptr;
  for (const auto& [Name, C] : FClasses)
    if (const TClass Ref = C.ClassRef(); Ref != nullptr && Obj->InheritsFrom(Ref))
      return Ref;
  return nullptr;
}

bool TPropertyKind::IsClassExist(const TObject* Obj) const { return MatchesAnyClass(FClasses, Obj); }

// Removal goes by name, so it also takes out an entry that was registered by name. Ancestors are
// left alone: removing TPanel does not stop an entry for TObject from matching panels.
bool TPropertyKind::RemoveClass(TClass AClass) { return AClass != nullptr && RemoveClassStr(AClass->Name); }

// Removing the last class leaves the property kind itself in its registry, where it then matches
// nothing.
bool TPropertyKind::RemoveClassStr(const std::string& AClassName) { return FClasses.erase(AClassName) > 0; }

bool TPropertyKind::operator==(const TPropertyKind& Other) const
{
  // The sizes are compared first because std::equal gets no end for the second map and would run
  // past a shorter one. Both maps have the same order, and the keys need no test of their own
  // since each is the class name of its entry.
  return FKind == Other.FKind && FClasses.size() == Other.FClasses.size() &&
         std::equal(FClasses.begin(), FClasses.end(), Other.FClasses.begin(),
                    [](const auto& A, const auto& B) { return A.second == B.second; });
}

// TPropertyKindRegistry

void TPropertyKindRegistry::Register(const std::string& PropName, const std::string& TypeName, TTypeKind AKind,
                                     const TClassType& AClass)
{
  // Tested before FProps[PropName], which would otherwise leave an empty property entry behind and
  // make Empty() return false.
  if (AClass.ClassName().empty())
    return;
  auto& Types = FProps[PropName];
  auto It = Types.find(TypeName);
  if (It == Types.end())
    It = Types.emplace(TypeName, TPropertyKind(AKind)).first;
  It->second.AddClass(AClass);
}

const TPropertyKind* TPropertyKindRegistry::Find(std::string_view PropName, std::string_view TypeName) const
{
  // Uses find and not operator[], so asking for an unknown name adds nothing. The returned pointer
  // stays valid while other entries are added, because map nodes do not move, but not after Clear.
  const auto P = FProps.find(PropName);
  if (P == FProps.end())
    return nullptr;
  const auto T = P->second.find(TypeName);
  return T == P->second.end() ? nullptr : &T->second;
}

TPropertyKind* TPropertyKindRegistry::Find(std::string_view PropName, std::string_view TypeName)
{
  // The cast only takes back the const added by as_const; the object is not const in this
  // overload.
  return const_cast<TPropertyKind*>(std::as_const(*this).Find(PropName, TypeName));
}

// Returns copies, so later registrations do not change the list. A property kind whose classes
// have all been removed does not appear in it.
std::vector<TPropertyKindEntry> TPropertyKindRegistry::Entries() const
{
  std::vector<TPropertyKindEntry> List;
  for (const auto& [Prop, Types] : FProps)
    for (const auto& [Type, Kind] : Types)
      for (int32_t I = 0; I < Kind.ClassCount(); ++I)
        List.push_back({Prop, Type, Kind.Kind(), Kind.Classes(I)});
  return List;
}

// TExcludedClassRegistry

void TExcludedClassRegistry::Add(const TExcludedClass& AClass)
{
  if (!AClass.ClassName().empty())
    FClasses.emplace(AClass.ClassName(), AClass);
}

const TExcludedClass& TExcludedClassRegistry::Items(int32_t Index) const
{
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return std::next(FClasses.begin(), Index)->second;
}

bool TExcludedClassRegistry::IsExcluded(const TObject* Obj) const { return MatchesAnyClass(FClasses, Obj); }

// The process-wide registries

TPropertyKindRegistry& TranslatablePropertyKinds() { return FilledOnce<TPropertyKindRegistry, FillTranslatable>(); }

TPropertyKindRegistry& ExcludedPropertyKinds() { return FilledOnce<TPropertyKindRegistry, FillExcluded>(); }

TExcludedClassRegistry& ExcludedClasses() { return FilledOnce<TExcludedClassRegistry, FillExcludedClasses>(); }

void RegisterTranslatableProperty(const std::string& PropName, const std::string& TypeName, TTypeKind Kind,
                                  TClass AClass)
{
  // Tested before the accessor is called, so a call without a class does not even cause the
  // registry to be filled.
  if (AClass != nullptr)
    TranslatablePropertyKinds().Register(PropName, TypeName, Kind, TClassType(AClass));
}

void RegisterTranslatablePropertyByName(const std::string& PropName, const std::string& TypeName, TTypeKind Kind,
                                        const std::string& AClassName)
{
  // The name is stored unresolved, so this may run before the class itself is registered. An empty
  // name is dropped by Register.
  TranslatablePropertyKinds().Register(PropName, TypeName, Kind, TClassType(AClassName));
}

void RegisterExcludedProperty(const std::string& PropName, const std::string& TypeName, TTypeKind Kind, TClass AClass)
{
  if (AClass != nullptr)
    ExcludedPropertyKinds().Register(PropName, TypeName, Kind, TClassType(AClass));
}

void RegisterExcludedPropertyByName(const std::string& PropName, const std::string& TypeName, TTypeKind Kind,
                                    const std::string& AClassName)
{
  ExcludedPropertyKinds().Register(PropName, TypeName, Kind, TClassType(AClassName));
}

// Excludes the descendants of AClass too, since IsExcluded tests by inheritance.
void RegisterExcludedClass(TClass AClass)
{
  if (AClass != nullptr)
    ExcludedClasses().Add(TExcludedClass(AClass));
}

void RegisterExcludedClassByName(const std::string& AClassName) { ExcludedClasses().Add(TExcludedClass(AClassName)); }

// Helpers

std::string JoinDottedName(std::string_view A, std::string_view B)
{
  if (A.empty())
    return std::string(B);
  if (B.empty())
    return std::string(A);
  return std::string(A) + "." + std::string(B);
}

// The separators stay even when a part is empty: "Caption", "String" and "" give
// "Caption;String;".
std::string JoinPropertyKey(std::string_view PropName, std::string_view PropType, std::string_view ClassName)
{
  return std::string(PropName) + ";" + std::string(PropType) + ";" + std::string(ClassName);
}

std::unique_ptr<TStringList> CreateSortedStringList()
{
  auto L = std::make_unique<TStringList>();
  // The duplicate setting works together with sorting, so the two belong together.
  L->SetDuplicates(dupIgnore);
  L->SetSorted(true);
  return L;
}

// The text identifies an object only while it lives, as a freed address can be given to another
// object.
std::string ObjectAddressText(const void* Obj) { return std::to_string(reinterpret_cast<uintptr_t>(Obj)); }

std::string DeleteCharFromText(std::string_view S, char Ch)
{
  std::string R(S);
  // remove only moves the kept characters forward and returns their new end; erase then shortens
  // the string.
  R.erase(std::remove(R.begin(), R.end(), Ch), R.end());
  return R;
}

// "2nd item" becomes "2nditem" and then "I2nditem"; the added "I" is already an upper-case letter,
// so the second test adds no other. "a-b" and "a b" both become "Iab", so different inputs can
// share a result.
std::string ToValidIdent(std::string_view S)
{
  if (IsValidIdent(S))
    return std::string(S);
  std::string R = DeleteCharFromText(S, ' ');
  if (!R.empty() && R[0] >= '0' && R[0] <= '9')
    R = "I" + R;
  if (R.empty() || R[0] < 'A' || R[0] > 'Z')
    R = "I" + R;
  // Runs last because the first character is by now an upper-case letter, which is kept, so the
  // result is neither empty nor starts with a digit. Underscores are removed too.
  R.erase(std::remove_if(R.begin(), R.end(), [](char C) { return !IsAsciiLetterOrDigit(C); }), R.end());
  return R;
}

// A 64-bit value takes at most 20 characters with its sign, so nothing has to be cut.
std::string IntToShortString(int64_t Value) { return IntToStr(Value); }

// Shorter keys come back whole. Of a 300-byte key the first 255 bytes remain, so two keys that
// differ only after them become the same key.
std::string ShortStringKey(std::string_view Key) { return std::string(Key.substr(0, ShortStringMax)); }

// Adding and searching must cut the key in the same way, or an entry stored under a long key would
// not be found again.
int32_t ShortStrAddObject(TStringList& List, std::string_view Key, void* Obj)
{
  return List.AddObject(ShortStringKey(Key), Obj);
}

bool ShortStrFind(const TStringList& List, std::string_view Key, int32_t& Index)
{
  return List.Find(ShortStringKey(Key), Index);
}

// Compares the name part of "name=value" lines, whereas ShortStrIndexOf compares the whole line.
int32_t ShortStrIndexOfName(const TStrings& List, std::string_view Key)
{
  return List.IndexOfName(ShortStringKey(Key));
}

int32_t ShortStrIndexOf(const TStrings& List, std::string_view Key) { return List.IndexOf(ShortStringKey(Key)); }
