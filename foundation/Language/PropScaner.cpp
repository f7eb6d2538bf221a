/*
 * These scanners work on each property that a component walk hands to IncludeProp as an object,
 * its type information and a path. The path is the shared key: recording writes "path=value" lines
 * to NativeValues, and the restoring classes find their text through it. Execute prepares the
 * state of a run before the inherited walk starts. Values are read and written as text, and
 * FChanged is set once a restored value differed. The mirroring scanner uses the same walk but
 * computes its values from the control itself.
 */
#include "PropScaner.h"

#include "controls/Controls.h"
#include "controls/Forms.h"
#include "rtl/SysUtils.h"

// TCustomPropScan

void TCustomPropScan::IncludeProp(TObject& Obj, PPropInfo PropInfo, const std::string& Path)
{
  TCustomScan::IncludeProp(Obj, PropInfo, Path);
  if (NativeUpdate)
    NativeValues.Add(Path + "=" + GetPropValue(Obj, PropInfo));
}

#ifndef ORVAN_LANGUAGE_LIBRARY_BUILD
// TPropsToNative

void TPropsToNative::Execute(TComponent* Component, const TStrings* ALocalExcludeList, TTypeKinds ExcludeTypeKinds,
                             const TPropertyKindRegistry* ADefaultExcludePropList,
                             const TPropertyKindRegistry* ADefaultIncludePropList, const TStrings* ALocalIncludeList)
{
  NativeValues.Clear();
  // The flag must be set before the walk, because the inherited IncludeProp records only while it
  // is on.
  NativeUpdate = true;
  TCustomPropScan::Execute(Component, ALocalExcludeList, ExcludeTypeKinds, ADefaultExcludePropList,
                           ADefaultIncludePropList, ALocalIncludeList);
}
#endif

// TNativeToProps

void TNativeToProps::Execute(TComponent* Component, const TStrings* ALocalExcludeList, TTypeKinds ExcludeTypeKinds,
                             const TPropertyKindRegistry* ADefaultExcludePropList,
                             const TPropertyKindRegistry* ADefaultIncludePropList, const TStrings* ALocalIncludeList)
{
  // Each run starts again at the first native line, so one recording can be restored repeatedly.
  FIndex = 0;
  TCustomPropScan::Execute(Component, ALocalExcludeList, ExcludeTypeKinds, ADefaultExcludePropList,
                           ADefaultIncludePropList, ALocalIncludeList);
}

void TNativeToProps::IncludeProp(TObject& Obj, PPropInfo PropInfo, const std::string& Path)
{
  TCustomPropScan::IncludeProp(Obj, PropInfo, Path);
  // A mismatch leaves FIndex alone, so the line waits for its property. With lines A and B and a
  // walk of A, X, B, X is skipped and B still gets its value.
  if (FIndex >= NativeValues.Count() || NativeValues.Names(FIndex) != Path)
    return;
  const std::string Native = NativeValues.ValueFromIndex(FIndex++);
  if (GetPropValue(Obj, PropInfo) != Native)
    FChanged = true;
  SetPropValue(Obj, PropInfo, Native);
}

// TNativeToSingleProp

bool TNativeToSingleProp::IsIncluded(TObject&, PPropInfo, const std::string& Path) { return IsLocalIncluded(Path); }

void TNativeToSingleProp::IncludeProp(TObject& Obj, PPropInfo PropInfo, const std::string& Path)
{
  TCustomPropScan::IncludeProp(Obj, PropInfo, Path);
  // Lookup by name makes the order of the lines irrelevant here, unlike the restore in walk order.
  const int32_t I = NativeValues.IndexOfName(Path);
  if (I < 0)
    return;
  const std::string Native = NativeValues.ValueFromIndex(I);
  if (GetPropValue(Obj, PropInfo) == Native)
    return;
  FChanged = true;
  SetPropValue(Obj, PropInfo, Native);
}

#ifndef ORVAN_LANGUAGE_LIBRARY_BUILD
// TTurnOverScan

void TTurnOverScan::UpdateFilters()
{
  TCustomPropScan::UpdateFilters();
  const TClassType Any(TObject::ClassInfo());
  FGlobalDefaultIncludeList.Register("Left", "Integer", tkInteger, Any);
  FGlobalDefaultIncludeList.Register("Align", "TAlign", tkEnumeration, Any);
}

void TTurnOverScan::IncludeProp(TObject& Obj, PPropInfo PropInfo, const std::string& Path)
{
  TCustomPropScan::IncludeProp(Obj, PropInfo, Path);
  const auto* Control = dynamic_cast<const TControl*>(&Obj);
  if (Control == nullptr)
    return;
  if (SameText(PropInfo->Name, "Left")) {
    const TWinControl* Parent = Control->Parent();
    // The gap on the left becomes the gap on the right: in a parent 200 wide that is not the
    // owner, Left 20 and Width 75 give 105.
    int32_t Left = 0;
    if (Parent == nullptr)
      Left = Screen->Width() - Control->Left() - Control->Width();
    else if (Parent == Control->Owner())
      Left = Parent->Width() - Control->Left() - Control->Width() - 8;
    else
      Left = Parent->Width() - Control->Left() - Control->Width();
    SetPropValue(Obj, PropInfo, IntToStr(Left));
  } else if (SameText(PropInfo->Name, "Align")) {
    // Other alignments, such as alTop, have no left or right side and stay as they are.
    const std::string Align = GetPropValue(Obj, PropInfo);
    if (Align == "alLeft")
      SetPropValue(Obj, PropInfo, "alRight");
    else if (Align == "alRight")
      SetPropValue(Obj, PropInfo, "alLeft");
  }
}
#endif
