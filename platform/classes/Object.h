#pragma once
// Root object class and class information without compiler type names.
//
// Every class of the object model names itself with ORVAN_CLASS (or ORVAN_COMPONENT_CLASS /
// ORVAN_COLLECTION_ITEM_CLASS, which add a factory so that the class can be created by name). `TClass` is a pointer to
// the class's `TClassInfo`, unique per class. A checked cast that fails raises EInvalidCast (rtl/Exceptions.h).

#include "rtl/Exceptions.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

class TObject;
class TComponent;
class TCollection;
struct TClassInfo;

// A class reference: the address of the class's static information.
using TClass = const TClassInfo*;

struct TClassInfo
{
  const char* Name; // exact class name
  TClass Parent;    // nullptr for TObject
  // Creates an instance owned by Owner (a TComponent for components, a TCollection for collection items) and runs
  // its AfterConstruction; with a nullptr Owner the caller owns the result. nullptr when the class has no factory.
  TObject* (*Factory)(TObject* Owner);

  bool InheritsFrom(TClass Ancestor) const;
  bool ClassNameIs(std::string_view AName) const; // ASCII case-insensitive
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TObject
{
public:
  using ThisClass = TObject;

  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  static TClass ClassInfo();
  virtual TClass ClassType() const { return ClassInfo(); }

  std::string ClassName() const { return ClassType()->Name; }
  TClass ClassParent() const { return ClassType()->Parent; }
  bool InheritsFrom(TClass Ancestor) const { return ClassType()->InheritsFrom(Ancestor); }
  bool ClassNameIs(std::string_view AName) const { return ClassType()->ClassNameIs(AName); }

  // Runs once the most derived constructor has finished, where the object is made through a factory or through
  // TComponent::Create<T>; the place for work that calls virtual members.
  virtual void AfterConstruction() {}
  // Runs while the whole object still exists, where it is freed by its owner or through TObjectPtr.
  virtual void BeforeDestruction() {}
};

// Frees an object the way its owner would: BeforeDestruction, then the destructor.
struct TObjectDeleter
{
  void operator()(TObject* Obj) const
  {
    Obj->BeforeDestruction();
    delete Obj;
  }
};

// Sole ownership of an object outside an owner tree.
template <class T> using TObjectPtr = std::unique_ptr<T, TObjectDeleter>;

// Obj as a T when it is one (as Is<T>), else nullptr; a walk up the class chain, cheaper than a failing dynamic_cast.
template <class T> T* IfIs(TObject* Obj) { return Is<T>(Obj) ? static_cast<T*>(Obj) : nullptr; }
template <class T> const T* IfIs(const TObject* Obj) { return Is<T>(Obj) ? static_cast<const T*>(Obj) : nullptr; }

namespace classes_detail {
template <class T, class OwnerT> TObject* NewOwned(TObject* Owner);
} // namespace classes_detail

#define ORVAN_CLASS_INFO_(Name, Parent, FactoryExpr)                                                                   \
public:                                                                                                                \
  using ThisClass [[maybe_unused]] = Name;                                                                             \
  static TClass ClassInfo()                                                                                            \
  {                                                                                                                    \
    static_assert(std::is_base_of_v<Parent, Name>, #Name " must derive from " #Parent);                                \
    static const TClassInfo Info{#Name, Parent::ClassInfo(), FactoryExpr};                                             \
    return &Info;                                                                                                      \
  }                                                                                                                    \
  TClass ClassType() const override { return ClassInfo(); }

// Put first in the body of a class Name derived from Parent; the members after it are public.
#define ORVAN_CLASS(Name, Parent) ORVAN_CLASS_INFO_(Name, Parent, nullptr)
// As ORVAN_CLASS for a component class with a constructor Name(TComponent* AOwner); it can be created by name.
#define ORVAN_COMPONENT_CLASS(Name, Parent)                                                                            \
  ORVAN_CLASS_INFO_(Name, Parent, (&classes_detail::NewOwned<Name, TComponent>))
// As ORVAN_CLASS for a collection item class with a constructor Name(TCollection* ACollection).
#define ORVAN_COLLECTION_ITEM_CLASS(Name, Parent)                                                                      \
  ORVAN_CLASS_INFO_(Name, Parent, (&classes_detail::NewOwned<Name, TCollection>))

// True when Obj is an instance of T or of a class derived from it; false for nullptr.
template <class T> bool Is(const TObject* Obj)
{
  static_assert(std::is_same_v<typename T::ThisClass, T>, "the class lacks ORVAN_CLASS");
  return Obj != nullptr && Obj->InheritsFrom(T::ClassInfo());
}

// Checked cast: nullptr stays nullptr; an object of another class raises EInvalidCast "Invalid class typecast".
template <class T> T* As(TObject* Obj)
{
  if (Obj != nullptr && !Is<T>(Obj))
    throw EInvalidCast("Invalid class typecast");
  return static_cast<T*>(Obj);
}

template <class T> const T* As(const TObject* Obj)
{
  if (Obj != nullptr && !Is<T>(Obj))
    throw EInvalidCast("Invalid class typecast");
  return static_cast<const T*>(Obj);
}

namespace classes_detail {
template <class T, class OwnerT> TObject* NewOwned(TObject* Owner)
{
  std::unique_ptr<T> Obj(new T(As<OwnerT>(Owner)));
  Obj->AfterConstruction(); // a failure frees the object, which leaves its owner
  return Obj.release();
}
} // namespace classes_detail
