/*
 * Answers class questions by walking the Parent links up to TObject, whose null parent ends the
 * chain.
 */
#include "Object.h"

#include "rtl/SysUtils.h"

bool TClassInfo::InheritsFrom(TClass Ancestor) const
{
  if (Ancestor == nullptr)
    return false;
  // Starts at this class, so a class inherits from itself.
  for (TClass C = this; C != nullptr; C = C->Parent)
    if (C == Ancestor)
      return true;
  return false;
}

bool TClassInfo::ClassNameIs(std::string_view AName) const { return SameText(Name, AName); }

TClass TObject::ClassInfo()
{
  static const TClassInfo Info{"TObject", nullptr, nullptr};
  return &Info;
}
