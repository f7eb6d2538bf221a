#pragma once
// Published-property information: what a class publishes for code that walks objects by their properties.
//
// Each class registers its own published properties (name, platform type name, type kind, accessors) once, usually
// from its constructor; a class publishes its ancestors' properties as well, and a property of the same name declared
// by a descendant hides the ancestor's. Property lists come in name order (ASCII case-insensitive). A TPropInfo lives
// as long as the program; PPropInfo pointers stay valid.
//
// Errors: an accessor used on an object that is not of the property's class, on a property of another kind, or a write
// to a read-only property raises EPropertyError; an enumeration name that is no value of the property's type raises
// EPropertyConvertError "Invalid enumeration name '<name>' for property <property>".

#include "Object.h"

#include "rtl/EnumSet.h"
#include "rtl/Exceptions.h"
#include "rtl/StringList.h"
#include "rtl/Variant.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

ORVAN_EXCEPTION_CLASS(EPropertyError, Exception)
ORVAN_EXCEPTION_CLASS(EPropertyConvertError, Exception)

// Kinds of property types, in the platform's order.
enum TTypeKind : uint8_t
{
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkString,
  tkSet,
  tkClass,
  tkMethod,
  tkWChar,
  tkLString,
  tkWString,
  tkVariant,
  tkArray,
  tkRecord,
  tkInterface,
  tkInt64,
  tkDynArray,
  tkUString,
  tkClassRef,
  tkPointer,
  tkProcedure
};

// A set of type kinds.
using TTypeKinds = TEnumSet<TTypeKind>;

// tkString, tkLString, tkWString and tkUString.
bool IsStringKind(TTypeKind Kind);

struct TPropInfo
{
  std::string Name;
  std::string TypeName; // the platform's name of the property's type: "TCaption", "String", "TStrings", "TAlign" ...
  TTypeKind Kind = tkUnknown;
  TClass Owner = nullptr;             // the class that publishes the property (set on registration)
  std::vector<std::string> EnumNames; // tkEnumeration: value names in ordinal order
  TClass PropClass = nullptr;         // tkClass holding an object: the declared class
  bool HoldsStrings = false;          // tkClass holding a string list (which is no TObject here)

  // Accessors for the property's kind; an empty one means the property cannot be read or written that way.
  std::function<std::string(const TObject&)> GetString;
  std::function<void(TObject&, const std::string&)> SetString;
  std::function<int64_t(const TObject&)> GetOrdinal; // tkInteger, tkChar, tkEnumeration, tkSet, tkInt64
  std::function<void(TObject&, int64_t)> SetOrdinal;
  std::function<long double(const TObject&)> GetFloat;
  std::function<void(TObject&, long double)> SetFloat;
  std::function<Variant(const TObject&)> GetVariant;
  std::function<void(TObject&, const Variant&)> SetVariant;
  std::function<TObject*(const TObject&)> GetObject; // not owned by the caller
  std::function<void(TObject&, TObject*)> SetObject;
  std::function<const TStrings*(const TObject&)> GetStrings; // not owned by the caller
  std::function<void(TObject&, const TStrings&)> SetStrings; // copies the lines

  bool IsReadOnly() const;
};

using PPropInfo = const TPropInfo*;

// Adds the published properties of AClass; a name AClass has registered already keeps its first registration.
void RegisterPropInfos(TClass AClass, std::vector<TPropInfo> Props);
// True once AClass has registered at least one property itself.
bool HasOwnPropInfos(TClass AClass);

// The published properties of AClass and its ancestors in name order; empty for nullptr.
std::vector<PPropInfo> GetPropList(TClass AClass);
std::vector<PPropInfo> GetPropList(const TObject* Obj);
// nullptr when the class publishes no property of that name (ASCII case-insensitive).
PPropInfo GetPropInfo(TClass AClass, std::string_view PropName);
PPropInfo GetPropInfo(const TObject* Obj, std::string_view PropName);
// Objects of persistent classes carry published-property information.
bool HasTypeInfo(const TObject* Obj);

std::string GetStrProp(const TObject& Obj, PPropInfo PropInfo);
void SetStrProp(TObject& Obj, PPropInfo PropInfo, const std::string& Value);
int64_t GetOrdProp(const TObject& Obj, PPropInfo PropInfo);
void SetOrdProp(TObject& Obj, PPropInfo PropInfo, int64_t Value);
// The name of the enumeration value; an ordinal outside the type gives its decimal text.
std::string GetEnumName(PPropInfo PropInfo, int64_t Value);
// The ordinal of the value name (ASCII case-insensitive), or -1.
int64_t GetEnumValue(PPropInfo PropInfo, std::string_view Name);
std::string GetEnumProp(const TObject& Obj, PPropInfo PropInfo);
void SetEnumProp(TObject& Obj, PPropInfo PropInfo, std::string_view Value);
long double GetFloatProp(const TObject& Obj, PPropInfo PropInfo);
void SetFloatProp(TObject& Obj, PPropInfo PropInfo, long double Value);
Variant GetVariantProp(const TObject& Obj, PPropInfo PropInfo);
void SetVariantProp(TObject& Obj, PPropInfo PropInfo, const Variant& Value);
// Not owned by the caller; nullptr for a string-list property.
TObject* GetObjectProp(const TObject& Obj, PPropInfo PropInfo);
void SetObjectProp(TObject& Obj, PPropInfo PropInfo, TObject* Value);
// The string list a string-list property holds; not owned by the caller.
const TStrings* GetStringsProp(const TObject& Obj, PPropInfo PropInfo);
void SetStringsProp(TObject& Obj, PPropInfo PropInfo, const TStrings& Value);

// Builders of property descriptions for class T. Get is a member function or callable taking const T&; Set a member
// function or callable taking T& and the value, or nullptr for a read-only property.
namespace typinfo_detail {
template <class T> const T& Self(const TObject& O) { return static_cast<const T&>(O); }
template <class T> T& Self(TObject& O) { return static_cast<T&>(O); }
template <class T, class Get> using Result = std::remove_cvref_t<std::invoke_result_t<Get, const T&>>;
TPropInfo Make(std::string Name, std::string TypeName, TTypeKind Kind);
} // namespace typinfo_detail

template <class T, class Get, class Set>
TPropInfo StringProperty(std::string Name, std::string TypeName, TTypeKind Kind, Get G, Set S)
{
  TPropInfo P = typinfo_detail::Make(std::move(Name), std::move(TypeName), Kind);
  P.GetString = [G](const TObject& O) { return std::string(std::invoke(G, typinfo_detail::Self<T>(O))); };
  if constexpr (!std::is_null_pointer_v<Set>)
    P.SetString = [S](TObject& O, const std::string& V) { std::invoke(S, typinfo_detail::Self<T>(O), V); };
  return P;
}

template <class T, class Get, class Set>
TPropInfo OrdinalProperty(std::string Name, std::string TypeName, TTypeKind Kind, Get G, Set S)
{
  using V = typinfo_detail::Result<T, Get>;
  TPropInfo P = typinfo_detail::Make(std::move(Name), std::move(TypeName), Kind);
  P.GetOrdinal = [G](const TObject& O) { return static_cast<int64_t>(std::invoke(G, typinfo_detail::Self<T>(O))); };
  if constexpr (!std::is_null_pointer_v<Set>)
    P.SetOrdinal = [S](TObject& O, int64_t X) { std::invoke(S, typinfo_detail::Self<T>(O), static_cast<V>(X)); };
  return P;
}

// Names: the value names in ordinal order.
template <class T, class Get, class Set>
TPropInfo EnumProperty(std::string Name, std::string TypeName, std::vector<std::string> Names, Get G, Set S)
{
  TPropInfo P = OrdinalProperty<T>(std::move(Name), std::move(TypeName), tkEnumeration, G, S);
  P.EnumNames = std::move(Names);
  return P;
}

// A Boolean: the enumeration "False", "True".
template <class T, class Get, class Set> TPropInfo BoolProperty(std::string Name, Get G, Set S)
{
  return EnumProperty<T>(std::move(Name), "Boolean", {"False", "True"}, G, S);
}

template <class T, class Get, class Set> TPropInfo FloatProperty(std::string Name, std::string TypeName, Get G, Set S)
{
  using V = typinfo_detail::Result<T, Get>;
  TPropInfo P = typinfo_detail::Make(std::move(Name), std::move(TypeName), tkFloat);
  P.GetFloat = [G](const TObject& O) { return static_cast<long double>(std::invoke(G, typinfo_detail::Self<T>(O))); };
  if constexpr (!std::is_null_pointer_v<Set>)
    P.SetFloat = [S](TObject& O, long double X) { std::invoke(S, typinfo_detail::Self<T>(O), static_cast<V>(X)); };
  return P;
}

template <class T, class Get, class Set> TPropInfo VariantProperty(std::string Name, std::string TypeName, Get G, Set S)
{
  TPropInfo P = typinfo_detail::Make(std::move(Name), std::move(TypeName), tkVariant);
  P.GetVariant = [G](const TObject& O) { return Variant(std::invoke(G, typinfo_detail::Self<T>(O))); };
  if constexpr (!std::is_null_pointer_v<Set>)
    P.SetVariant = [S](TObject& O, const Variant& V) { std::invoke(S, typinfo_detail::Self<T>(O), V); };
  return P;
}

// An object of class C (or a descendant). Get returns a pointer; Set takes one.
template <class T, class C, class Get, class Set>
TPropInfo ObjectProperty(std::string Name, std::string TypeName, Get G, Set S)
{
  TPropInfo P = typinfo_detail::Make(std::move(Name), std::move(TypeName), tkClass);
  P.PropClass = C::ClassInfo();
  P.GetObject = [G](const TObject& O) -> TObject* { return std::invoke(G, typinfo_detail::Self<T>(O)); };
  if constexpr (!std::is_null_pointer_v<Set>)
    P.SetObject = [S](TObject& O, TObject* V) { std::invoke(S, typinfo_detail::Self<T>(O), As<C>(V)); };
  return P;
}

// A string list. Get returns a const TStrings& (or pointer); Set takes const TStrings& and copies the lines.
template <class T, class Get, class Set> TPropInfo StringsProperty(std::string Name, std::string TypeName, Get G, Set S)
{
  TPropInfo P = typinfo_detail::Make(std::move(Name), std::move(TypeName), tkClass);
  P.HoldsStrings = true;
  P.GetStrings = [G](const TObject& O) -> const TStrings* {
    if constexpr (std::is_pointer_v<typinfo_detail::Result<T, Get>>)
      return std::invoke(G, typinfo_detail::Self<T>(O));
    else
      return &std::invoke(G, typinfo_detail::Self<T>(O));
  };
  if constexpr (!std::is_null_pointer_v<Set>)
    P.SetStrings = [S](TObject& O, const TStrings& V) { std::invoke(S, typinfo_detail::Self<T>(O), V); };
  return P;
}
