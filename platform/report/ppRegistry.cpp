/*
 * Keeps three tables: palette entries in a list, type information by class, and enumerations by
 * upper-cased name. Each table is a static local of its accessor, so it exists by the first
 * registration, even one made while other globals are still being built. Lookups of type
 * information climb the class ancestry and end at a built-in description, whose properties are
 * read and written through TppComponent's own accessors.
 */
#include "ppRegistry.h"

#include "ppComponent.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <map>

namespace {
std::vector<TppComponentRegistration>& Palette()
{
  static std::vector<TppComponentRegistration> P;
  return P;
}

std::map<TClass, std::shared_ptr<const TraTppComponentRTTI>>& RTTIs()
{
  static std::map<TClass, std::shared_ptr<const TraTppComponentRTTI>> M;
  return M;
}

std::map<std::string, std::vector<std::string>>& Enums()
{
  static std::map<std::string, std::vector<std::string>> M;
  return M;
}

const TraTppComponentRTTI& BaseRTTI()
{
  static const TraTppComponentRTTI Base;
  return Base;
}

const std::vector<TraPropRec>& BaseProps()
{
  // A name added here needs a branch in GetPropValue and SetPropValue too, or it would be listed
  // but could not be used.
  static const std::vector<TraPropRec> Props = {
      {"UserName", daString, {}, nullptr, false}, {"Visible", daBoolean, {}, nullptr, false},
      {"Left", daDouble, {}, nullptr, false},     {"Top", daDouble, {}, nullptr, false},
      {"Width", daDouble, {}, nullptr, false},    {"Height", daDouble, {}, nullptr, false},
  };
  return Props;
}
} // namespace

void ppRegisterComponent(TClass ComponentClass, const std::string& Page, int32_t Position, const std::string& Caption)
{
  // Dropping the old entry first keeps one entry per class and moves a class registered again to
  // the end of the list.
  ppUnRegisterComponent(ComponentClass);
  Palette().push_back(TppComponentRegistration{ComponentClass, Page, Position, Caption});
}

void ppUnRegisterComponent(TClass ComponentClass)
{
  std::erase_if(Palette(), [&](const TppComponentRegistration& R) { return R.ComponentClass == ComponentClass; });
}

std::vector<TppComponentRegistration> ppRegisteredComponents()
{
  std::vector<TppComponentRegistration> Result = Palette();
  // The stable sort keeps registration order among equals: X at 2, Y at 1 and Z at 2 on one page
  // come out as Y, X, Z.
  std::stable_sort(Result.begin(), Result.end(), [](const auto& A, const auto& B) {
    return A.Page != B.Page ? A.Page < B.Page : A.Position < B.Position;
  });
  return Result;
}

TClass TraTppComponentRTTI::RefClass() const { return TppComponent::ClassInfo(); }

// Appends without clearing, so an override can add its own names to these. The class argument
// plays no part.
void TraTppComponentRTTI::GetPropList(TClass, std::vector<std::string>& aPropList) const
{
  for (const TraPropRec& P : BaseProps())
    aPropList.push_back(P.Name);
}

bool TraTppComponentRTTI::GetPropRec(TClass, const std::string& aPropName, TraPropRec& aPropRec) const
{
  for (const TraPropRec& P : BaseProps())
    if (SameText(P.Name, aPropName)) {
      aPropRec = P;
      return true;
    }
  return false;
}

bool TraTppComponentRTTI::GetPropValue(TObject* aObject, const std::string& aPropName, Variant& aValue) const
{
  // An object that is not a report component, null included, gives false and leaves aValue alone.
  auto* C = dynamic_cast<TppComponent*>(aObject);
  if (C == nullptr)
    return false;
  if (SameText(aPropName, "UserName"))
    aValue = C->UserName();
  else if (SameText(aPropName, "Visible"))
    aValue = C->Visible();
  else if (SameText(aPropName, "Left"))
    aValue = static_cast<double>(C->Left());
  else if (SameText(aPropName, "Top"))
    aValue = static_cast<double>(C->Top());
  else if (SameText(aPropName, "Width"))
    aValue = static_cast<double>(C->Width());
  else if (SameText(aPropName, "Height"))
    aValue = static_cast<double>(C->Height());
  else
    return false;
  return true;
}

bool TraTppComponentRTTI::SetPropValue(TObject* aObject, const std::string& aPropName, const Variant& aValue) const
{
  auto* C = dynamic_cast<TppComponent*>(aObject);
  if (C == nullptr)
    return false;
  if (SameText(aPropName, "UserName"))
    C->SetUserName(aValue.AsString());
  else if (SameText(aPropName, "Visible"))
    C->SetVisible(aValue.AsBoolean());
  else if (SameText(aPropName, "Left"))
    C->SetLeft(static_cast<float>(aValue.AsDouble()));
  else if (SameText(aPropName, "Top"))
    C->SetTop(static_cast<float>(aValue.AsDouble()));
  else if (SameText(aPropName, "Width"))
    C->SetWidth(static_cast<float>(aValue.AsDouble()));
  else if (SameText(aPropName, "Height"))
    C->SetHeight(static_cast<float>(aValue.AsDouble()));
  else
    return false;
  return true;
}

void raRegisterRTTI(std::shared_ptr<const TraTppComponentRTTI> RTTI)
{
  // A null pointer is ignored. std::move is only a cast here: RefClass() gives the key before the
  // assignment empties RTTI.
  if (RTTI)
    RTTIs()[RTTI->RefClass()] = std::move(RTTI);
}

void raUnRegisterRTTI(TClass RefClass) { RTTIs().erase(RefClass); }

const TraTppComponentRTTI* raGetRTTI(TClass aClass)
{
  // The nearest registered class wins: if only a parent class is registered, its grandchild gets
  // the parent's entry. The table holds the entry, so the returned pointer should not be kept
  // beyond its replacement or removal.
  for (TClass C = aClass; C != nullptr; C = C->Parent)
    if (const auto It = RTTIs().find(C); It != RTTIs().end())
      return It->second.get();
  return aClass != nullptr && aClass->InheritsFrom(TppComponent::ClassInfo()) ? &BaseRTTI() : nullptr;
}

void raRegisterEnum(const std::string& TypeName, std::vector<std::string> Values)
{
  Enums()[UpperCase(TypeName)] = std::move(Values);
}

void raUnRegisterEnum(const std::string& TypeName) { Enums().erase(UpperCase(TypeName)); }

const std::vector<std::string>* raGetEnum(const std::string& TypeName)
{
  // The pointer leads into the table: registering the name again changes the list it points to,
  // and unregistering ends it.
  const auto It = Enums().find(UpperCase(TypeName));
  return It != Enums().end() ? &It->second : nullptr;
}
