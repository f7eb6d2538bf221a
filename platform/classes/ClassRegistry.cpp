/*
 * Keeps one process-wide list of classes behind a mutex and creates components from a class name.
 * Registration, removal and lookup each take the lock for their own step. Creation goes through
 * FindClass, checks the class, then calls its factory after the lock is released, so a factory may
 * itself use the registry.
 */
#include "ClassRegistry.h"

#include "Component.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {
struct TRegistry
{
  std::mutex Lock;
  std::vector<TClass> Classes;
};

TRegistry& Registry()
{
  // Built on the first call, so classes can be registered from static initializers in whatever
  // order those run.
  static TRegistry R;
  return R;
}

// Takes no lock itself: callers hold the registry's lock while the list is walked.
TClass Lookup(const std::vector<TClass>& Classes, std::string_view AClassName)
{
  for (TClass C : Classes)
    if (C->ClassNameIs(AClassName))
      return C;
  return nullptr;
}

TComponent* NewComponent(std::string_view AClassName, TComponent* AOwner)
{
  const TClass Cls = FindClass(AClassName);
  // Must come before the cast below, which does not check the type.
  if (!Cls->InheritsFrom(TComponent::ClassInfo()))
    throw EInvalidCast("Invalid class typecast");
  if (Cls->Factory == nullptr)
    throw EComponentError(std::string("Class ") + Cls->Name + " cannot be created by name");
  return static_cast<TComponent*>(Cls->Factory(AOwner));
}
} // namespace

void RegisterClass(TClass AClass)
{
  if (AClass == nullptr)
    return;
  TRegistry& R = Registry();
  std::lock_guard<std::mutex> Guard(R.Lock);
  // Calls Lookup, not GetClass, because the mutex is not recursive and is already held here.
  if (const TClass Existing = Lookup(R.Classes, AClass->Name)) {
    if (Existing == AClass)
      return;
    throw EFilerError(std::string("A class named ") + AClass->Name + " already exists");
  }
  R.Classes.push_back(AClass);
}

void RegisterClasses(std::initializer_list<TClass> AClasses)
{
  // The lock is taken per class; if one raises, those before it stay registered.
  for (TClass C : AClasses)
    RegisterClass(C);
}

void UnRegisterClass(TClass AClass)
{
  TRegistry& R = Registry();
  std::lock_guard<std::mutex> Guard(R.Lock);
  R.Classes.erase(std::remove(R.Classes.begin(), R.Classes.end(), AClass), R.Classes.end());
}

void UnRegisterClasses(std::initializer_list<TClass> AClasses)
{
  for (TClass C : AClasses)
    UnRegisterClass(C);
}

TClass GetClass(std::string_view AClassName)
{
  TRegistry& R = Registry();
  std::lock_guard<std::mutex> Guard(R.Lock);
  return Lookup(R.Classes, AClassName);
}

TClass FindClass(std::string_view AClassName)
{
  const TClass C = GetClass(AClassName);
  if (C == nullptr)
    throw EClassNotFound("Class " + std::string(AClassName) + " not found");
  return C;
}

TComponent* CreateComponentByClassName(std::string_view AClassName, TComponent& AOwner)
{
  return NewComponent(AClassName, &AOwner);
}

TObjectPtr<TComponent> CreateComponentByClassName(std::string_view AClassName)
{
  return TObjectPtr<TComponent>(NewComponent(AClassName, nullptr));
}
