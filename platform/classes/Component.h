#pragma once
// Components: named objects in an owner tree, with state flags, the loaded hook and free notification.
//
// Ownership: a component created with an owner is freed by that owner (the last inserted first). Outside an owner tree
// hold a component in a TObjectPtr, so that BeforeDestruction runs as it does under an owner. A component freed by
// anyone else first leaves its owner. Before a component goes, every component
// that asked for free notification, and every component in its owner's tree, receives Notification(it, opRemove).
// Naming errors raise EComponentError; index errors raise EListError.

#include "NameIndex.h"
#include "Persistent.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TComponentLoader;

enum TComponentStateFlag : uint8_t
{
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance
};

// A set of component state flags.
class TComponentState
{
public:
  constexpr TComponentState() = default;
  constexpr TComponentState(std::initializer_list<TComponentStateFlag> Flags)
  {
    for (TComponentStateFlag F : Flags)
      Include(F);
  }

  constexpr bool Has(TComponentStateFlag F) const { return (FBits & Bit(F)) != 0; }
  constexpr TComponentState& Include(TComponentStateFlag F)
  {
    FBits = static_cast<uint16_t>(FBits | Bit(F));
    return *this;
  }
  constexpr TComponentState& Exclude(TComponentStateFlag F)
  {
    FBits = static_cast<uint16_t>(FBits & ~Bit(F));
    return *this;
  }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr bool operator==(const TComponentState&) const = default;

private:
  static constexpr uint16_t Bit(TComponentStateFlag F) { return static_cast<uint16_t>(1u << F); }
  uint16_t FBits = 0;
};

enum TOperation : uint8_t
{
  opInsert,
  opRemove
};

class TComponent : public TPersistent
{
  ORVAN_COMPONENT_CLASS(TComponent, TPersistent)

  // AOwner (may be nullptr) takes ownership of the new component.
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  // Makes a component of class T owned by AOwner and runs its AfterConstruction.
  template <class T> static T* Create(TComponent& AOwner)
  {
    std::unique_ptr<T> Obj(new T(&AOwner));
    Obj->AfterConstruction(); // a failure frees the object, which leaves its owner
    return Obj.release();
  }
  // Makes a component of class T without owner and runs its AfterConstruction.
  template <class T> static TObjectPtr<T> Create()
  {
    std::unique_ptr<T> Obj(new T(nullptr));
    Obj->AfterConstruction();
    return TObjectPtr<T>(Obj.release());
  }

  // Sets csDestroying (see Destroying).
  void BeforeDestruction() override { Destroying(); }

  // Not owned by the caller.
  TComponent* Owner() const { return FOwner; }
  TPersistent* GetOwner() const override { return FOwner; }

  const std::string& Name() const { return FName; }
  // Empty, or a valid identifier not used by a sibling (ASCII case-insensitive); else EComponentError.
  virtual void SetName(const std::string& NewName);
  std::string GetNamePath() const override { return FName; }

  intptr_t Tag() const { return FTag; }
  void SetTag(intptr_t Value) { FTag = Value; }

  // The components this one owns, in insertion order; not owned by the caller.
  TComponent* Components(int32_t Index) const;
  int32_t ComponentCount() const { return static_cast<int32_t>(FComponents.size()); }
  // The index in the owner's list; -1 without owner.
  int32_t ComponentIndex() const;
  // The owned component of that name (ASCII case-insensitive), or nullptr.
  TComponent* FindComponent(std::string_view AName) const;

  // Takes ownership of AComponent (leaving its former owner); its name must be free here.
  void InsertComponent(TComponent* AComponent);
  // Gives up ownership of AComponent without freeing it: the caller then owns it.
  void RemoveComponent(TComponent* AComponent);

  TComponentState ComponentState() const { return FComponentState; }

  // Asks for Notification(AComponent, opRemove) when AComponent is freed (and tells AComponent likewise).
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  // Marks this component and the ones it owns as being destroyed.
  void Destroying();

  virtual bool HasParent() const { return false; }
  // Not owned by the caller.
  virtual TComponent* GetParentComponent() const { return nullptr; }

  // Called when the component has been built inside the loading protocol; clears csLoading.
  virtual void Loaded();

protected:
  // Tells this component that AComponent was inserted or is being removed; forwarded to the owned components.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  // Raises EComponentError when NewName is taken by another component owned by this one.
  virtual void ValidateRename(TComponent* AComponent, const std::string& CurName, const std::string& NewName);
  void ChangeName(const std::string& NewName);
  void SetDesigning(bool Value, bool SetChildren = true);
  void Updating() { FComponentState.Include(csUpdating); }
  void Updated() { FComponentState.Exclude(csUpdating); }

private:
  friend class TComponentLoader;

  void Insert(TComponent* AComponent);
  void Remove(TComponent* AComponent);
  void DestroyComponents();
  void RemoveNotification(TComponent* AComponent);
  TComponentLoader* ActiveLoader() const;

  TComponent* FOwner = nullptr;
  std::string FName;
  intptr_t FTag = 0;
  std::vector<TComponent*> FComponents;   // owned
  std::vector<TComponent*> FFreeNotifies; // not owned; each link is held on both sides
  TComponentState FComponentState;
  TComponentLoader* FLoader = nullptr; // the loading protocol this component is part of
  // The owned components by name, compared as SameText compares: made by the first lookup among many, then kept as
  // components come, go and change their names.
  mutable std::unique_ptr<TNameIndex<TComponent*>> FNameIndex;
};

// Where set, receives exceptions raised by OnCreate/OnDestroy handlers of data modules (called inside the catch
// block, so it may inspect std::current_exception()). Set by the application layer.
extern std::function<void(TObject* Sender)> ApplicationHandleException;
