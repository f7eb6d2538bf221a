#pragma once
// Scanners that record and restore the native (untranslated) values of a form, and mirror its controls.
//
// TCustomPropScan records "path=value" of every included property in NativeValues while NativeUpdate is set.
// TPropsToNative records them all; TNativeToProps writes them back in walk order; TNativeToSingleProp writes back only
// the paths of its local include list; TTurnOverScan mirrors the controls' Left and swaps left and right alignment.

#include "ClassScaner.h"

class TCustomPropScan : public TCustomScan
{
  ORVAN_CLASS(TCustomPropScan, TCustomScan)

  TCustomPropScan() = default;

  void IncludeProp(TObject& Obj, PPropInfo PropInfo, const std::string& Path) override;

  // Lines "path=value" in walk order.
  TStringList NativeValues;
  bool NativeUpdate = false;
};

#ifndef ORVAN_LANGUAGE_LIBRARY_BUILD
// Records the native value of every included property (NativeValues is emptied first). Not in the library's build.
class TPropsToNative : public TCustomPropScan
{
  ORVAN_CLASS(TPropsToNative, TCustomPropScan)

  TPropsToNative() = default;

  void Execute(TComponent* Component, const TStrings* ALocalExcludeList, TTypeKinds ExcludeTypeKinds,
               const TPropertyKindRegistry* ADefaultExcludePropList,
               const TPropertyKindRegistry* ADefaultIncludePropList, const TStrings* ALocalIncludeList) override;
};
#endif

// Writes NativeValues back: a property whose path equals the name of the next native line (letter case counts) takes
// its value; Changed tells whether a value differed.
class TNativeToProps : public TCustomPropScan
{
  ORVAN_CLASS(TNativeToProps, TCustomPropScan)

  TNativeToProps() = default;

  void Execute(TComponent* Component, const TStrings* ALocalExcludeList, TTypeKinds ExcludeTypeKinds,
               const TPropertyKindRegistry* ADefaultExcludePropList,
               const TPropertyKindRegistry* ADefaultIncludePropList, const TStrings* ALocalIncludeList) override;
  void IncludeProp(TObject& Obj, PPropInfo PropInfo, const std::string& Path) override;

private:
  int32_t FIndex = 0;
};

// Writes back the native values of the paths of the local include list only.
class TNativeToSingleProp : public TCustomPropScan
{
  ORVAN_CLASS(TNativeToSingleProp, TCustomPropScan)

  TNativeToSingleProp() = default;

  bool IsIncluded(TObject& Obj, PPropInfo PropInfo, const std::string& Path) override;
  void IncludeProp(TObject& Obj, PPropInfo PropInfo, const std::string& Path) override;
};

#ifndef ORVAN_LANGUAGE_LIBRARY_BUILD
// Mirrors controls for right-to-left reading: Left becomes the screen width - Left - Width without a parent, the
// parent's width - Left - Width - 8 when the parent is also the owner, else the parent's width - Left - Width;
// alLeft and alRight swap. Not in the library's build.
class TTurnOverScan : public TCustomPropScan
{
  ORVAN_CLASS(TTurnOverScan, TCustomPropScan)

  TTurnOverScan() = default;

  void UpdateFilters() override;
  void IncludeProp(TObject& Obj, PPropInfo PropInfo, const std::string& Path) override;
};
#endif
