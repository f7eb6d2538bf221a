#pragma once
// Objects that can copy their state from one another and name their place in an owner tree.
//
// Assign asks the source to copy itself into the destination; a pair of classes that cannot do that raises
// EConvertError "Cannot assign a <source class> to a <destination class>".

#include "Object.h"

#include <string>

class TPersistent : public TObject
{
  ORVAN_CLASS(TPersistent, TObject)

  TPersistent() = default;

  // Copies Source into this object; the default asks Source->AssignTo(this). A nullptr Source raises EConvertError.
  virtual void Assign(const TPersistent* Source);
  // The dotted path of names that identifies the object: the owner's path, a dot and the class name by default.
  virtual std::string GetNamePath() const;
  // The object this one belongs to, or nullptr. Not owned by the caller.
  virtual TPersistent* GetOwner() const { return nullptr; }

protected:
  // Copies this object into Dest; the default raises the assign error.
  virtual void AssignTo(TPersistent* Dest) const;
  [[noreturn]] void AssignError(const TPersistent* Source) const;
};
