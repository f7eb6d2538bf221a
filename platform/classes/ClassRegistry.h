#pragma once
// Registry of classes by name, for creating objects from a class name.
//
// Names are looked up ASCII case-insensitively. A missing class raises EClassNotFound in FindClass; registering a
// second class under a name already taken raises EFilerError; creating an object of a class that cannot be created
// by name raises EComponentError.

#include "Object.h"

#include <initializer_list>
#include <memory>
#include <string_view>

ORVAN_EXCEPTION_CLASS(EFilerError, EStreamError) // a class name registered twice

// Registering the same class again does nothing.
void RegisterClass(TClass AClass);
void RegisterClasses(std::initializer_list<TClass> AClasses);
// Unregistering a class that is not registered does nothing.
void UnRegisterClass(TClass AClass);
void UnRegisterClasses(std::initializer_list<TClass> AClasses);

// nullptr when no class of that name is registered.
TClass GetClass(std::string_view AClassName);
// Raises EClassNotFound "Class <name> not found" when no class of that name is registered.
TClass FindClass(std::string_view AClassName);

// Creates a registered component class by name; the result is owned by AOwner. The class must derive from
// TComponent (else EInvalidCast) and have a factory (ORVAN_COMPONENT_CLASS).
TComponent* CreateComponentByClassName(std::string_view AClassName, TComponent& AOwner);
// As above, for a component without an owner: the caller owns the result.
TObjectPtr<TComponent> CreateComponentByClassName(std::string_view AClassName);
