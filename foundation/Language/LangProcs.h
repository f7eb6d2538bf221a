#pragma once
// Which published properties the language components translate: the process-wide registries of translatable property
// kinds, excluded property kinds and excluded classes, filled from fixed tables on first use; the exception class of
// the language set; and small text helpers.
//
// A property-kind registry maps a property name to its type names, each with one TPropertyKind: the type kind (set by
// the first registration of that name and type) and the classes the entry applies to. A class given by name is
// resolved through the class registry (classes/ClassRegistry.h) when first needed; until then it matches only objects
// of exactly that class name. Names compare ASCII case-insensitively.
//
// Errors: LanguageException for the language set's own failures (raised by the scanners and the manager).

#include "classes/Object.h"
#include "classes/TypInfo.h"
#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/StringList.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

ORVAN_EXCEPTION_CLASS(LanguageException, Exception)

// A LanguageException with Fmt formatted with Args.
LanguageException LanguageExceptionFmt(std::string_view Fmt, std::initializer_list<TVarRec> Args);

// A class reference given as a class, or as a class name resolved on first use.
class TClassType
{
public:
  explicit TClassType(TClass AClass);
  explicit TClassType(std::string AClassName);

  const std::string& ClassName() const { return FClassName; }
  // The class, resolving a name through the class registry; nullptr while no class of that name is registered.
  TClass ClassRef() const;
  bool operator==(const TClassType& Other) const;

private:
  std::string FClassName;
  mutable TClass FClass = nullptr;
};

// An entry of the excluded-class registry.
class TExcludedClass : public TClassType
{
public:
  using TClassType::TClassType;
  explicit TExcludedClass(const TClassType& AClass) : TClassType(AClass) {}
};

struct TTextLess
{
  using is_transparent = void;
  bool operator()(std::string_view A, std::string_view B) const;
};

class TPropertyKind
{
public:
  explicit TPropertyKind(TTypeKind AKind) : FKind(AKind) {}

  TTypeKind Kind() const { return FKind; }
  // Classes in class-name order; a class name already present is ignored.
  void AddClass(const TClassType& AClass);
  int32_t ClassCount() const { return static_cast<int32_t>(FClasses.size()); }
  const TClassType& Classes(int32_t Index) const;
  // The first class (in name order) that Obj's class inherits from, names resolved; nullptr when none does.
  TClass ClassExist(const TObject* Obj) const;
  // True when a resolved class is an ancestor of Obj's class, or an unresolved name is Obj's class name.
  bool IsClassExist(const TObject* Obj) const;
  // Remove the entry of that class name; true when it was there.
  bool RemoveClass(TClass AClass);
  bool RemoveClassStr(const std::string& AClassName);
  bool operator==(const TPropertyKind& Other) const;

private:
  TTypeKind FKind;
  std::map<std::string, TClassType, TTextLess> FClasses;
};

// One registration of a property-kind registry, as listed by TPropertyKindRegistry::Entries.
struct TPropertyKindEntry
{
  std::string PropName;
  std::string TypeName;
  TTypeKind Kind = tkUnknown;
  TClassType Class;
  bool operator==(const TPropertyKindEntry&) const = default;
};

class TPropertyKindRegistry
{
public:
  // Adds AClass to the entry of (PropName, TypeName), creating it with AKind when new.
  void Register(const std::string& PropName, const std::string& TypeName, TTypeKind AKind, const TClassType& AClass);
  // nullptr when absent.
  const TPropertyKind* Find(std::string_view PropName, std::string_view TypeName) const;
  TPropertyKind* Find(std::string_view PropName, std::string_view TypeName);
  // Every (property, type, class) in name order.
  std::vector<TPropertyKindEntry> Entries() const;
  bool Empty() const { return FProps.empty(); }
  // Frees every entry, the nested lists first.
  void Clear() { FProps.clear(); }
  bool operator==(const TPropertyKindRegistry& Other) const { return FProps == Other.FProps; }

private:
  std::map<std::string, std::map<std::string, TPropertyKind, TTextLess>, TTextLess> FProps;
};

// The registry of excluded classes, sorted by class name.
class TExcludedClassRegistry
{
public:
  // A class name already present is ignored.
  void Add(const TExcludedClass& AClass);
  int32_t Count() const { return static_cast<int32_t>(FClasses.size()); }
  const TExcludedClass& Items(int32_t Index) const;
  // True when Obj's class inherits from a resolved class, or its name equals an unresolved one.
  bool IsExcluded(const TObject* Obj) const;

private:
  std::map<std::string, TExcludedClass, TTextLess> FClasses;
};

// The process-wide registries, filled from the fixed tables on first use.
TPropertyKindRegistry& TranslatablePropertyKinds();
TPropertyKindRegistry& ExcludedPropertyKinds();
TExcludedClassRegistry& ExcludedClasses();

// Registration; a call without class (nullptr or an empty name) does nothing.
void RegisterTranslatableProperty(const std::string& PropName, const std::string& TypeName, TTypeKind Kind,
                                  TClass AClass);
void RegisterTranslatablePropertyByName(const std::string& PropName, const std::string& TypeName, TTypeKind Kind,
                                        const std::string& AClassName);
void RegisterExcludedProperty(const std::string& PropName, const std::string& TypeName, TTypeKind Kind, TClass AClass);
void RegisterExcludedPropertyByName(const std::string& PropName, const std::string& TypeName, TTypeKind Kind,
                                    const std::string& AClassName);
void RegisterExcludedClass(TClass AClass);
void RegisterExcludedClassByName(const std::string& AClassName);

// A + "." + B, or the one that is not empty.
std::string JoinDottedName(std::string_view A, std::string_view B);
// PropName + ";" + PropType + ";" + ClassName: the key of a manager's exclude entries.
std::string JoinPropertyKey(std::string_view PropName, std::string_view PropType, std::string_view ClassName);
// A new sorted string list that ignores duplicates.
std::unique_ptr<TStringList> CreateSortedStringList();
// The decimal text of an object's address: the key of scanned objects.
std::string ObjectAddressText(const void* Obj);

// Text helpers.
// S without any Ch.
std::string DeleteCharFromText(std::string_view S, char Ch);
// S as a valid identifier: unchanged when valid; else without blanks, "I" put in front when it starts with a digit and
// again when it does not start with an upper-case ASCII letter, then every character that is no ASCII letter or digit
// removed.
std::string ToValidIdent(std::string_view S);
// The decimal text of Value as a short string (at most 255 bytes).
std::string IntToShortString(int64_t Value);
// String-list lookups with a short-string key (cut to 255 bytes).
std::string ShortStringKey(std::string_view Key);
int32_t ShortStrAddObject(TStringList& List, std::string_view Key, void* Obj);
bool ShortStrFind(const TStringList& List, std::string_view Key, int32_t& Index);
int32_t ShortStrIndexOfName(const TStrings& List, std::string_view Key);
int32_t ShortStrIndexOf(const TStrings& List, std::string_view Key);
