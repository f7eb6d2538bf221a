/*
 * Walks a component tree through its published properties and reports each checked property as
 * included or excluded. Execute resets the state of a run and enters VisitObject, which marks an
 * object, pushes it on FHierarchy and lets WalkProperties go through child components first and
 * properties second. Properties holding objects lead back into VisitObject, while plain values and
 * string lists end in CheckProperty. FCompList keeps an object from being walked twice, so the
 * first path that reaches it is the one it is reported under. The TPropExplore methods read and
 * write single properties as text and take no part in the walk.
 */
#include "ClassScaner.h"

#include "classes/DataModule.h"
#include "controls/Forms.h"
#include "rtl/SysUtils.h"

namespace {

bool KindsMatch(TTypeKind A, TTypeKind B) { return A == B || (IsStringKind(A) && IsStringKind(B)); }

// The nearest form or data module among X and its owners, or nullptr.
const TComponent* NearestRoot(const TComponent* X)
{
  // The search starts at X itself, so a form is its own root. Null gives nullptr.
  for (const TComponent* C = X; C != nullptr; C = C->Owner())
    if (Is<TForm>(C) || Is<TDataModule>(C))
      return C;
  return nullptr;
}

void CopyPaths(TStringList& Target, const TStrings* Source)
{
  // Clearing comes first so that a null source leaves an empty list, not the paths of the previous
  // run. Sorting is on before the paths are added because Find and dupIgnore both depend on a
  // sorted list.
  Target.Clear();
  Target.SetSorted(true);
  Target.SetDuplicates(dupIgnore);
  if (Source != nullptr)
    Target.AddStrings(*Source);
}

} // namespace

// TPropExplore

std::string TPropExplore::GetPropValue(const TObject& Parent, PPropInfo PropInfo)
{
  if (PropInfo == nullptr)
    return {};
  if (IsStringKind(PropInfo->Kind))
    return GetStrProp(Parent, PropInfo);
  switch (PropInfo->Kind) {
  case tkInteger:
    return IntToStr(GetOrdProp(Parent, PropInfo));
  case tkEnumeration:
    return GetEnumProp(Parent, PropInfo);
  case tkFloat:
    return FloatToStr(GetFloatProp(Parent, PropInfo));
  case tkVariant: {
    const Variant V = GetVariantProp(Parent, PropInfo);
    // A null variant reads as empty text, so SetPropValue with an empty Value sees no difference
    // and leaves the null in place.
    return V.IsNull() ? std::string() : V.AsString();
  }
  case tkClass:
    if (PropInfo->HoldsStrings)
      if (const TStrings* S = GetStringsProp(Parent, PropInfo))
        return S->Text();
    return {};
  default:
    return {};
  }
}

namespace {

// Text that is no number makes StrToInt64 or StrToFloat raise before the setter is called.
// SetPropValue relies on that exception to notice a failed write.
void WriteByKind(TObject& Parent, PPropInfo PropInfo, const std::string& Value)
{
  if (IsStringKind(PropInfo->Kind)) {
    SetStrProp(Parent, PropInfo, Value);
    return;
  }
  switch (PropInfo->Kind) {
  case tkInteger:
    SetOrdProp(Parent, PropInfo, StrToInt64(Value));
    break;
  case tkFloat:
    SetFloatProp(Parent, PropInfo, StrToFloat(Value));
    break;
  case tkEnumeration:
    SetEnumProp(Parent, PropInfo, Value);
    break;
  case tkVariant:
    SetVariantProp(Parent, PropInfo, Variant(Value));
    break;
  case tkClass:
    if (PropInfo->HoldsStrings) {
      TStringList Lines;
      Lines.SetText(Value);
      SetStringsProp(Parent, PropInfo, Lines);
    }
    break;
  default:
    break;
  }
}

} // namespace

bool TPropExplore::SetPropValue(TObject& Parent, PPropInfo PropInfo, const std::string& Value)
{
  // Reset before the early returns, so that Updated speaks of this call alone. FChanged is not
  // reset here and stays set until SetChanged clears it.
  FUpdated = false;
  if (PropInfo == nullptr)
    return false;
  const std::string Previous = GetPropValue(Parent, PropInfo);
  // The comparison is on text, not on the converted value: for an integer property holding 7, the
  // text "7" returns false here, while "07" differs, is written and returns true.
  if (Previous == Value)
    return false;
  try {
    WriteByKind(Parent, PropInfo, Value);
    FUpdated = true;
  } catch (const Exception&) {
    FChanged = true;
    try {
      // Reading again shows whether the failed write got as far as changing the property. After a
      // mere conversion error it still has its old value, and the setter is not run a second time.
      if (GetPropValue(Parent, PropInfo) != Previous)
        WriteByKind(Parent, PropInfo, Previous);
    } catch (const Exception&) {
      // the previous value cannot be written back either; the property keeps what it has
    }
  }
  return FUpdated;
}

// TCustomScan

bool TCustomScan::IsIncluded(TObject& Obj, PPropInfo PropInfo, const std::string& Path)
{
  // A local include path or a default include entry makes the property a candidate; being in
  // neither leaves it out. Both exclusion tests still apply afterwards, so a path in both local
  // lists is excluded, and a local include path does not override the default exclude list.
  bool Matches = IsLocalIncluded(Path);
  if (!Matches)
    if (const TPropertyKind* K = FindPropertyKind(FGlobalDefaultIncludeList, PropInfo))
      Matches = K->IsClassExist(&Obj);
  return Matches && !IsDefaultExcluded(Obj, PropInfo) && !IsLocalExcluded(Path);
}

bool TCustomScan::IsExcluded(TObject& Obj, PPropInfo PropInfo, const std::string& Path)
{
  // Goes through the virtual IsIncluded, so a descendant that overrides only that method keeps the
  // two answers opposite.
  return !IsIncluded(Obj, PropInfo, Path);
}

bool TCustomScan::IsDefaultExcluded(const TObject& Obj, PPropInfo PropInfo) const
{
  const TPropertyKind* IncKind = FindPropertyKind(FGlobalDefaultIncludeList, PropInfo);
  const TPropertyKind* ExcKind = FindPropertyKind(FGlobalDefaultExcludeList, PropInfo);
  const TClass Inc = IncKind != nullptr ? IncKind->ClassExist(&Obj) : nullptr;
  const TClass Exc = ExcKind != nullptr ? ExcKind->ClassExist(&Obj) : nullptr;
  // An exclude class TControl with an include class TWinControl keeps the property, because the
  // include is the narrower one. The reverse pair, the same class in both lists, or no include
  // class at all excludes it.
  if (Exc != nullptr) // kept only by an include class that descends from the exclude class
    return Inc == nullptr || Inc == Exc || !Inc->InheritsFrom(Exc);
  // The cast is needed because IsPropExclude is virtual and not const, while this method is.
  if (Inc != nullptr)
    return const_cast<TCustomScan*>(this)->IsPropExclude(Obj, PropInfo);
  return false;
}

void TCustomScan::IncludeProp(TObject& Obj, PPropInfo PropInfo, const std::string& Path)
{
  if (OnScanIncludeProp)
    OnScanIncludeProp(this, Obj, PropInfo, Path);
}

void TCustomScan::ExcludeProp(TObject& Obj, PPropInfo PropInfo, const std::string& Path)
{
  if (OnScanExcludeProp)
    OnScanExcludeProp(this, Obj, PropInfo, Path);
}

void TCustomScan::IncludeParent(TObject*, TObject*, const std::string&, const std::string&) {}

void TCustomScan::ExcludeParent(TObject*, TObject*, const std::string&, const std::string&) {}

void TCustomScan::UpdateFilters()
{
  FGlobalExcludedList = ExcludedPropertyKinds();
  FGlobalDefaultIncludeList.Clear();
  FGlobalDefaultExcludeList.Clear();
}

bool TCustomScan::IsLocalExcluded(const std::string& Path)
{
  int32_t Index = 0;
  return FLocalExcludeList.Find(Path, Index);
}

bool TCustomScan::IsLocalIncluded(const std::string& Path)
{
  int32_t Index = 0;
  return FLocalIncludeList.Find(Path, Index);
}

bool TCustomScan::IsClassExcluded(const TObject* Child) { return ExcludedClasses().IsExcluded(Child); }

std::string TCustomScan::GetPropPath(const std::string& Path, const std::string& PropName)
{
  return Path + "." + PropName;
}

bool TCustomScan::IsPropExclude(const TObject& Obj, PPropInfo PropInfo)
{
  const TPropertyKind* K = FindPropertyKind(FGlobalExcludedList, PropInfo);
  return K != nullptr && K->IsClassExist(&Obj);
}

void TCustomScan::Execute(TComponent* Component, const TStrings* ALocalExcludeList, TTypeKinds ExcludeTypeKinds,
                          const TPropertyKindRegistry* ADefaultExcludePropList,
                          const TPropertyKindRegistry* ADefaultIncludePropList, const TStrings* ALocalIncludeList)
{
  CopyPaths(FLocalExcludeList, ALocalExcludeList);
  CopyPaths(FLocalIncludeList, ALocalIncludeList);
  // The state is reset before the test for null, so a call without a component leaves RootAncestor
  // null and Hierarchy empty instead of showing the previous run.
  FRootAncestor = Component;
  FCompList.Clear();
  FCompList.SetSorted(true);
  FHierarchy.clear();
  FLocalInclud = 0;
  FLocalExclude = 0;
  FStopScan = false;
  FExcludeTypeKinds = ExcludeTypeKinds;
  if (Component == nullptr)
    return;
  // Must run before the two assignments below, since it clears the default lists. A descendant can
  // fill them in its override, and a list passed by the caller then replaces that content.
  UpdateFilters();
  if (ADefaultExcludePropList != nullptr)
    FGlobalDefaultExcludeList = *ADefaultExcludePropList;
  if (ADefaultIncludePropList != nullptr)
    FGlobalDefaultIncludeList = *ADefaultIncludePropList;
  VisitObject(nullptr, Component, Component->Name(), Component->Name());
}

bool TCustomScan::Visited(const void* Obj) const
{
  // The key is the object's address, so objects must stay alive during a walk: a new object at the
  // address of a freed one would count as visited.
  int32_t Index = 0;
  return FCompList.Find(ObjectAddressText(Obj), Index);
}

void TCustomScan::MarkVisited(const void* Obj) { FCompList.Add(ObjectAddressText(Obj)); }

void TCustomScan::PopHierarchy()
{
  // The counters may not exceed the chain's length. With three entries all reported, a pop lowers
  // the counter from 3 to 2, so the next object pushed at index 2 is reported while its parents at
  // 0 and 1 are not repeated.
  FHierarchy.pop_back();
  FLocalInclud = std::min(FLocalInclud, FHierarchy.size());
  FLocalExclude = std::min(FLocalExclude, FHierarchy.size());
}

bool TCustomScan::VisitObject(TObject* Parent, TObject* Child, const std::string& Name, const std::string& Path)
{
  if (Child == nullptr || IsClassExcluded(Child) || Visited(Child))
    return false;
  // Marked before its properties are walked, so that objects referring to each other in a circle
  // end at the Visited test instead of recursing without end.
  MarkVisited(Child);
  FHierarchy.push_back({Parent, Child, Name, Path});
  WalkProperties(*Child, Path);
  PopHierarchy();
  return true;
}

void TCustomScan::WalkProperties(TObject& Obj, const std::string& Path)
{
  if (!HasTypeInfo(&Obj))
    return;
  // Components come before properties, so a child that is also the value of some property here
  // gets its component path, not the property's path.
  if (auto* C = dynamic_cast<TComponent*>(&Obj))
    VisitComponents(*C);
  for (PPropInfo P : GetPropList(&Obj)) {
    if (FStopScan)
      break;
    // These tests come before any descent, so skipping a tkClass property also cuts off what would
    // be reached through it, string lists included.
    if (P->Kind == tkUnknown || IsPropExclude(Obj, P) || FExcludeTypeKinds.Has(P->Kind))
      continue;
    const std::string PropPath = GetPropPath(Path, P->Name);
    if (P->Kind == tkClass)
      WalkClassProperty(Obj, P, Path, PropPath);
    else
      CheckProperty(Obj, P, PropPath);
  }
}

void TCustomScan::WalkClassProperty(TObject& Obj, PPropInfo PropInfo, const std::string& ObjPath,
                                    const std::string& Path)
{
  if (PropInfo->HoldsStrings) {
    const TStrings* Lines = GetStringsProp(Obj, PropInfo);
    // A list reachable through two properties is checked once, under the first of them.
    if (Lines == nullptr || Visited(Lines))
      return;
    MarkVisited(Lines);
    FHierarchy.push_back({&Obj, nullptr, PropInfo->Name, Path});
    PopHierarchy();
    CheckProperty(Obj, PropInfo, Path);
    return;
  }
  TObject* Value = GetObjectProp(Obj, PropInfo);
  if (Value == nullptr || Visited(Value))
    return;
  if (const auto* C = dynamic_cast<const TComponent*>(Value)) {
    // Without this, a non-windowed component that a control refers to would be walked under the
    // control's property path whenever that reference came first. Windowed controls are let
    // through to the next test.
    if (!Is<TWinControl>(C) && C->Owner() == FRootAncestor)
      return; // visited as a component of the root instead
    const auto* Holder = dynamic_cast<const TComponent*>(&Obj);
    // A holder that is no component, such as a collection item, has no owner chain to follow, so
    // the root of the run stands in for it.
    if (NearestRoot(C) != NearestRoot(Holder != nullptr ? Holder : FRootAncestor))
      return; // belongs to another form or data module
  }
  if (!VisitObject(&Obj, Value, PropInfo->Name, Path))
    return;
  // By now VisitObject has walked the collection's own properties and popped its entry, so
  // VisitCollectionItems pushes another for the items. It takes the holder's path because
  // GetNamePath supplies the collection's part.
  if (auto* Collection = dynamic_cast<TCollection*>(Value))
    VisitCollectionItems(*Collection, ObjPath);
  else if (auto* Component = dynamic_cast<TComponent*>(Value))
    VisitComponents(*Component);
}

void TCustomScan::VisitComponents(TComponent& Obj)
{
  TComponent& Root = *FRootAncestor;
  // The root's list is searched for children of Obj because a component's owner and its parent
  // component can differ: a button on a panel may be owned by the form.
  for (int32_t I = 0; I < Root.ComponentCount() && !FStopScan; ++I) {
    TComponent* C = Root.Components(I);
    const TComponent* ParentComponent = C->GetParentComponent();
    if (ParentComponent == &Obj || (ParentComponent == nullptr && &Obj == &Root))
      VisitComponent(Obj, *C);
  }
  // Picks up components that Obj owns itself. When Obj is the root, it also catches those whose
  // parent component was not walked, for instance one of an excluded class.
  for (int32_t I = 0; I < Obj.ComponentCount() && !FStopScan; ++I)
    if (TComponent* C = Obj.Components(I); !Visited(C))
      VisitComponent(Obj, *C);
}

void TCustomScan::VisitComponent(TComponent& Parent, TComponent& Child)
{
  // A component without a name would have no path of its own, and a nested form or data module is
  // a root in its own right.
  if (Child.Name().empty() || Is<TForm>(&Child) || Is<TDataModule>(&Child))
    return;
  VisitObject(&Parent, &Child, Child.Name(), JoinDottedName(FRootAncestor->Name(), Child.Name()));
}

void TCustomScan::VisitCollectionItems(TCollection& Collection, const std::string& Path)
{
  const std::string NamePath = Collection.GetNamePath();
  const size_t Dot = NamePath.find('.');
  const std::string Name = Dot == std::string::npos ? NamePath : NamePath.substr(Dot + 1);
  FHierarchy.push_back({Collection.GetOwner(), &Collection, Name, JoinDottedName(Path, NamePath)});
  // For Path "Form1.LV1" and NamePath "LV1.Columns" the prefix function gives "Form1", the join
  // "Form1.LV1.Columns" and the first item "Form1.LV1.Columns.0". Joining Path directly would
  // repeat "LV1".
  const std::string Prefix = JoinDottedName(CollectionItemPathPrefix(Path), NamePath);
  for (int32_t I = 0; I < Collection.Count() && !FStopScan; ++I)
    VisitObject(&Collection, Collection.Items(I), IntToStr(I), Prefix + "." + IntToStr(I));
  PopHierarchy();
}

void TCustomScan::CheckProperty(TObject& Obj, PPropInfo PropInfo, const std::string& Path)
{
  // Both virtual tests are asked, so a descendant overriding them can leave a property unreported.
  if (IsIncluded(Obj, PropInfo, Path)) {
    // Reports parents from the outermost inwards, before the property itself. With three entries
    // and FLocalInclud at 1, entries 1 and 2 are reported and the counter becomes 3, so the next
    // included property of the same object is reported alone. The excluded side counts separately,
    // so one object can appear in both chains.
    for (size_t I = FLocalInclud; I < FHierarchy.size(); ++I) {
      const TValidObject Entry = FHierarchy[I];
      IncludeParent(Entry.Parent, Entry.Child, Entry.Name, Entry.Ident);
    }
    FLocalInclud = FHierarchy.size();
    IncludeProp(Obj, PropInfo, Path);
  } else if (IsExcluded(Obj, PropInfo, Path)) {
    for (size_t I = FLocalExclude; I < FHierarchy.size(); ++I) {
      const TValidObject Entry = FHierarchy[I];
      ExcludeParent(Entry.Parent, Entry.Child, Entry.Name, Entry.Ident);
    }
    FLocalExclude = FHierarchy.size();
    ExcludeProp(Obj, PropInfo, Path);
  }
}

std::string CollectionItemPathPrefix(const std::string& Path)
{
  std::string Result;
  std::string Work = Path;
  for (size_t I = 0; I < Work.size(); ++I)
    if (Work[I] == '.') {
      // In "Form1.LV1.Sub" the first dot appends "Form1." and turns into "/", so the second dot
      // appends "Form1/LV1.". The text after the last dot is not appended, and a path without dots
      // gives an empty prefix.
      Result += Work.substr(0, I + 1);
      Work[I] = '/';
    }
  if (!Result.empty() && Result.back() == '.')
    Result.pop_back();
  return Result;
}

const TPropertyKind* FindPropertyKind(const TPropertyKindRegistry& Registry, PPropInfo PropInfo)
{
  if (PropInfo == nullptr)
    return nullptr;
  const TPropertyKind* K = Registry.Find(PropInfo->Name, PropInfo->TypeName);
  if (K == nullptr && SameText(PropInfo->TypeName, "TCaption"))
    K = Registry.Find(PropInfo->Name, "String");
  // The kind is compared after the fallback, so an entry of the property's own type with another
  // kind gives nullptr and does not lead to the "String" entry.
  return K != nullptr && KindsMatch(K->Kind(), PropInfo->Kind) ? K : nullptr;
}
