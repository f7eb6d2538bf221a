/*
 * Assigning is a double dispatch: the destination's Assign hands over to the source's AssignTo,
 * and the default AssignTo turns back to the destination's AssignError, which throws with both
 * class names.
 */
#include "Persistent.h"

void TPersistent::Assign(const TPersistent* Source)
{
  if (Source == nullptr)
    AssignError(nullptr);
  Source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* Dest) const { Dest->AssignError(this); }

void TPersistent::AssignError(const TPersistent* Source) const
{
  const std::string SourceName = Source != nullptr ? Source->ClassName() : std::string("nil");
  throw EConvertError("Cannot assign a " + SourceName + " to a " + ClassName());
}

std::string TPersistent::GetNamePath() const
{
  std::string Result = ClassName();
  if (const TPersistent* Owner = GetOwner()) {
    const std::string OwnerPath = Owner->GetNamePath();
    // An owner with an empty path adds nothing, not even the dot.
    if (!OwnerPath.empty())
      Result = OwnerPath + "." + Result;
  }
  return Result;
}
