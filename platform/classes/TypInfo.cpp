/*
 * Keeps one registry of property descriptions by class and uses their stored accessors to read and
 * write properties of live objects. Registration appends to a class's own list and drops the
 * cached merged lists. A lookup walks from the class up through its parents, merges and sorts what
 * it finds, and caches the result until the next registration. The typed getters and setters first
 * check that the object descends from the class that registered the property, because the
 * accessors cast the object down without a check of their own.
 */
#include "TypInfo.h"

#include "Component.h"
#include "Persistent.h"

#include "rtl/SysUtils.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

struct TRegistry
{
  // Each description sits in its own allocation, so the PPropInfo pointers handed out stay valid
  // when the vector grows.
  std::map<TClass, std::vector<std::unique_ptr<TPropInfo>>> Own; // per class, in registration order
  std::map<TClass, std::vector<PPropInfo>> Merged;               // cache of GetPropList, cleared on registration
};

void AddOwn(TRegistry& R, TClass AClass, std::vector<TPropInfo> Props)
{
  auto& Own = R.Own[AClass];
  for (TPropInfo& P : Props) {
    // The check covers this class alone: "tag" after "Tag" is dropped here, while the same name in
    // an ancestor is accepted and hides the ancestor's when GetPropList merges.
    const bool Known = std::any_of(Own.begin(), Own.end(), [&](const auto& Q) { return SameText(Q->Name, P.Name); });
    if (Known)
      continue;
    // CheckOwner later compares objects against this class, so it is set before the description is
    // stored.
    P.Owner = AClass;
    Own.push_back(std::make_unique<TPropInfo>(std::move(P)));
  }
  // The whole cache goes, not just the entry of AClass, because the merged list of every
  // descendant contains these properties too.
  R.Merged.clear();
}

TRegistry& Registry()
{
  // Built on the first call, so registering from another file's static initializer works. The
  // initializer fills a local registry through AddOwn; RegisterPropInfos would call Registry()
  // again while R is still being initialized.
  static TRegistry R = [] {
    TRegistry Init;
    AddOwn(Init, TComponent::ClassInfo(),
           {StringProperty<TComponent>("Name", "TComponentName", tkLString, &TComponent::Name, &TComponent::SetName),
            OrdinalProperty<TComponent>("Tag", "NativeInt", tkInt64, &TComponent::Tag, &TComponent::SetTag)});
    return Init;
  }();
  return R;
}

[[noreturn]] void KindError(PPropInfo PropInfo, const char* What)
{
  throw EPropertyError("Property " + PropInfo->Name + " cannot be " + What + " this way");
}

void CheckOwner(const TObject& Obj, PPropInfo PropInfo)
{
  if (PropInfo == nullptr)
    throw EPropertyError("Property information is missing");
  // The builders' accessors use static_cast to the property's class, so running one on an
  // unrelated object would be undefined behaviour; this test has to come first.
  if (!Obj.InheritsFrom(PropInfo->Owner))
    throw EPropertyError("Property " + PropInfo->Name + " does not belong to class " + Obj.ClassName());
}

// Runs the accessor Member of PropInfo on Obj, after checking the class and that the accessor exists.
template <class TObj, class TMember, class... TArgs>
decltype(auto) Call(TObj& Obj, PPropInfo PropInfo, TMember Member, const char* What, const TArgs&... Args)
{
  CheckOwner(Obj, PropInfo);
  // Member selects one of the std::function fields, such as &TPropInfo::GetString. An empty one,
  // as for a read-only property or another kind, ends in EPropertyError instead of
  // std::bad_function_call.
  const auto& Accessor = PropInfo->*Member;
  if (!Accessor)
    KindError(PropInfo, What);
  return Accessor(Obj, Args...);
}

} // namespace

bool IsStringKind(TTypeKind Kind)
{
  return Kind == tkString || Kind == tkLString || Kind == tkWString || Kind == tkUString;
}

bool TPropInfo::IsReadOnly() const
{
  // Which setter is filled depends on the kind, so all six must be empty.
  return !SetString && !SetOrdinal && !SetFloat && !SetVariant && !SetObject && !SetStrings;
}

TPropInfo typinfo_detail::Make(std::string Name, std::string TypeName, TTypeKind Kind)
{
  TPropInfo P;
  P.Name = std::move(Name);
  P.TypeName = std::move(TypeName);
  P.Kind = Kind;
  return P;
}

void RegisterPropInfos(TClass AClass, std::vector<TPropInfo> Props)
{
  if (AClass != nullptr)
    AddOwn(Registry(), AClass, std::move(Props));
}

bool HasOwnPropInfos(TClass AClass)
{
  const auto& Own = Registry().Own;
  const auto It = Own.find(AClass);
  // Registering an empty list still creates an entry for the class, so finding the entry is not
  // enough.
  return It != Own.end() && !It->second.empty();
}

std::vector<PPropInfo> GetPropList(TClass AClass)
{
  if (AClass == nullptr)
    return {};
  TRegistry& R = Registry();
  if (const auto It = R.Merged.find(AClass); It != R.Merged.end())
    return It->second;
  std::vector<PPropInfo> List;
  // Going from the class towards its ancestors makes the first property of a name win, which is
  // how a descendant hides an inherited one.
  for (TClass C = AClass; C != nullptr; C = C->Parent) {
    const auto It = R.Own.find(C);
    if (It == R.Own.end())
      continue;
    for (const auto& P : It->second)
      if (std::none_of(List.begin(), List.end(), [&](PPropInfo Q) { return SameText(Q->Name, P->Name); }))
        List.push_back(P.get());
  }
  // Sorting waits until the merge is done, since the merge depends on descendants coming first.
  std::stable_sort(List.begin(), List.end(),
                   [](PPropInfo A, PPropInfo B) { return CompareText(A->Name, B->Name) < 0; });
  // Callers get a copy, so their list survives a later registration that clears the cache.
  R.Merged.emplace(AClass, List);
  return List;
}

std::vector<PPropInfo> GetPropList(const TObject* Obj)
{
  return Obj == nullptr ? std::vector<PPropInfo>{} : GetPropList(Obj->ClassType());
}

PPropInfo GetPropInfo(TClass AClass, std::string_view PropName)
{
  for (PPropInfo P : GetPropList(AClass))
    if (SameText(P->Name, PropName))
      return P;
  return nullptr;
}

PPropInfo GetPropInfo(const TObject* Obj, std::string_view PropName)
{
  return Obj == nullptr ? nullptr : GetPropInfo(Obj->ClassType(), PropName);
}

bool HasTypeInfo(const TObject* Obj) { return Is<TPersistent>(Obj); }

std::string GetStrProp(const TObject& Obj, PPropInfo PropInfo)
{
  return Call(Obj, PropInfo, &TPropInfo::GetString, "read as text");
}

void SetStrProp(TObject& Obj, PPropInfo PropInfo, const std::string& Value)
{
  Call(Obj, PropInfo, &TPropInfo::SetString, "written as text", Value);
}

int64_t GetOrdProp(const TObject& Obj, PPropInfo PropInfo)
{
  return Call(Obj, PropInfo, &TPropInfo::GetOrdinal, "read as an ordinal");
}

void SetOrdProp(TObject& Obj, PPropInfo PropInfo, int64_t Value)
{
  Call(Obj, PropInfo, &TPropInfo::SetOrdinal, "written as an ordinal", Value);
}

std::string GetEnumName(PPropInfo PropInfo, int64_t Value)
{
  // With the names "False" and "True", 1 gives "True" and 2 gives "2".
  if (PropInfo != nullptr && Value >= 0 && Value < static_cast<int64_t>(PropInfo->EnumNames.size()))
    return PropInfo->EnumNames[static_cast<size_t>(Value)];
  return IntToStr(Value);
}

int64_t GetEnumValue(PPropInfo PropInfo, std::string_view Name)
{
  if (PropInfo == nullptr)
    return -1;
  for (size_t I = 0; I < PropInfo->EnumNames.size(); ++I)
    if (SameText(PropInfo->EnumNames[I], Name))
      return static_cast<int64_t>(I);
  return -1;
}

std::string GetEnumProp(const TObject& Obj, PPropInfo PropInfo)
{
  // GetOrdProp throws for a nullptr PropInfo before GetEnumName can turn it into plain decimal
  // text.
  return GetEnumName(PropInfo, GetOrdProp(Obj, PropInfo));
}

void SetEnumProp(TObject& Obj, PPropInfo PropInfo, std::string_view Value)
{
  // Checked before the lookup because GetEnumValue answers -1 for nullptr, and the error text
  // below reads PropInfo->Name.
  CheckOwner(Obj, PropInfo);
  const int64_t Ordinal = GetEnumValue(PropInfo, Value);
  if (Ordinal < 0)
    throw EPropertyConvertError("Invalid enumeration name '" + std::string(Value) + "' for property " + PropInfo->Name);
  SetOrdProp(Obj, PropInfo, Ordinal);
}

long double GetFloatProp(const TObject& Obj, PPropInfo PropInfo)
{
  return Call(Obj, PropInfo, &TPropInfo::GetFloat, "read as a float");
}

void SetFloatProp(TObject& Obj, PPropInfo PropInfo, long double Value)
{
  Call(Obj, PropInfo, &TPropInfo::SetFloat, "written as a float", Value);
}

Variant GetVariantProp(const TObject& Obj, PPropInfo PropInfo)
{
  return Call(Obj, PropInfo, &TPropInfo::GetVariant, "read as a variant");
}

void SetVariantProp(TObject& Obj, PPropInfo PropInfo, const Variant& Value)
{
  Call(Obj, PropInfo, &TPropInfo::SetVariant, "written as a variant", Value);
}

TObject* GetObjectProp(const TObject& Obj, PPropInfo PropInfo)
{
  CheckOwner(Obj, PropInfo);
  // Unlike the getters that go through Call, a missing accessor gives nullptr here, so a caller
  // can probe a property without catching an exception.
  return PropInfo->GetObject ? PropInfo->GetObject(Obj) : nullptr;
}

void SetObjectProp(TObject& Obj, PPropInfo PropInfo, TObject* Value)
{
  Call(Obj, PropInfo, &TPropInfo::SetObject, "written as an object", Value);
}

const TStrings* GetStringsProp(const TObject& Obj, PPropInfo PropInfo)
{
  CheckOwner(Obj, PropInfo);
  // A property that holds an object has no GetStrings and gives nullptr, the mirror image of
  // GetObjectProp.
  return PropInfo->GetStrings ? PropInfo->GetStrings(Obj) : nullptr;
}

void SetStringsProp(TObject& Obj, PPropInfo PropInfo, const TStrings& Value)
{
  Call(Obj, PropInfo, &TPropInfo::SetStrings, "written as a string list", Value);
}
