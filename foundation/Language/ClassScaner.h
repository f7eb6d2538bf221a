#pragma once
// The walk over a form or data module by its published properties (classes/TypInfo.h).
//
// TCustomScan visits the root component, the components it owns (each under the path root name + "." + component
// name, however the controls are nested), every published property in name order, nested persistent objects under
// their property name, collection items and string lists. Each property that is no object is checked: when the
// filters include it, the not yet reported chain of objects leading to it goes to IncludeParent and the property to
// IncludeProp; otherwise the same goes to ExcludeParent and ExcludeProp. What is included is decided by the form's
// local include and exclude lists of property paths, the default include and exclude lists (property-kind registries,
// LangProcs.h) and the excluded property kinds and classes.
//
// TPropExplore reads a property as text and writes text back. A write that fails puts the previous value back and
// sets Changed; it raises nothing.

#include "LangProcs.h"

#include "classes/Collection.h"
#include "classes/Component.h"
#include "classes/TypInfo.h"
#include "rtl/StringList.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TPropExplore : public TObject
{
  ORVAN_CLASS(TPropExplore, TObject)

  TPropExplore() = default;

  // String kinds as they are, tkInteger in decimal, tkEnumeration as the value's name, tkFloat as the number's text,
  // a string list as its whole text (every line followed by CR LF), a variant as its text; empty for other kinds.
  static std::string GetPropValue(const TObject& Parent, PPropInfo PropInfo);
  // Writes Value by kind when it differs from the current text (a string list gets Value as its text). True when a
  // write happened (Updated); a failed write puts the previous value back and sets Changed.
  bool SetPropValue(TObject& Parent, PPropInfo PropInfo, const std::string& Value);

  bool Changed() const { return FChanged; }
  void SetChanged(bool Value) { FChanged = Value; }
  bool Updated() const { return FUpdated; }

protected:
  bool FChanged = false;
  bool FUpdated = false;
};

// One entry of the chain from the root to the object being walked.
struct TValidObject
{
  TObject* Parent = nullptr; // not owned
  TObject* Child = nullptr;  // not owned; nullptr for a string list
  std::string Name;
  std::string Ident; // the path
};

// Obj (the object holding the property), the property and its path.
using TScanPropEvent = std::function<void(TObject* Sender, TObject& Obj, PPropInfo PropInfo, const std::string& Path)>;

class TCustomScan : public TPropExplore
{
  ORVAN_CLASS(TCustomScan, TPropExplore)

  TCustomScan() = default;

  virtual bool IsIncluded(TObject& Obj, PPropInfo PropInfo, const std::string& Path);
  virtual bool IsExcluded(TObject& Obj, PPropInfo PropInfo, const std::string& Path);
  // Fire OnScanIncludeProp / OnScanExcludeProp.
  virtual void IncludeProp(TObject& Obj, PPropInfo PropInfo, const std::string& Path);
  virtual void ExcludeProp(TObject& Obj, PPropInfo PropInfo, const std::string& Path);
  // One object of the chain leading to an included (excluded) property; nothing here.
  virtual void IncludeParent(TObject* Parent, TObject* Child, const std::string& Name, const std::string& Path);
  virtual void ExcludeParent(TObject* Parent, TObject* Child, const std::string& Name, const std::string& Path);
  // Sets the filters of a run: here the excluded property kinds, and empty default lists.
  virtual void UpdateFilters();
  virtual bool IsLocalExcluded(const std::string& Path);
  virtual bool IsLocalIncluded(const std::string& Path);
  // Child's class is an excluded class (LangProcs.h).
  virtual bool IsClassExcluded(const TObject* Child);
  // Path + "." + PropName.
  virtual std::string GetPropPath(const std::string& Path, const std::string& PropName);
  // Walks Component. The lists are copied (nullptr: empty; a default list not given keeps what UpdateFilters set);
  // properties of the kinds in ExcludeTypeKinds are skipped. Nothing happens without a component.
  virtual void Execute(TComponent* Component, const TStrings* ALocalExcludeList, TTypeKinds ExcludeTypeKinds,
                       const TPropertyKindRegistry* ADefaultExcludePropList,
                       const TPropertyKindRegistry* ADefaultIncludePropList, const TStrings* ALocalIncludeList);
  // The property is one of the excluded property kinds for Obj's class.
  virtual bool IsPropExclude(const TObject& Obj, PPropInfo PropInfo);

  // Set (by a handler) to end the walk early.
  bool StopScan() const { return FStopScan; }
  void SetStopScan(bool Value) { FStopScan = Value; }
  // The root of the current run; not owned.
  TComponent* RootAncestor() const { return FRootAncestor; }
  const std::vector<TValidObject>& Hierarchy() const { return FHierarchy; }

  TScanPropEvent OnScanIncludeProp;
  TScanPropEvent OnScanExcludeProp;

protected:
  TStringList FLocalExcludeList; // sorted property paths
  TStringList FLocalIncludeList;
  TPropertyKindRegistry FGlobalDefaultIncludeList;
  TPropertyKindRegistry FGlobalDefaultExcludeList;
  TPropertyKindRegistry FGlobalExcludedList;
  TStringList FCompList; // decimal addresses of the visited objects, sorted
  std::vector<TValidObject> FHierarchy;
  TComponent* FRootAncestor = nullptr;
  bool FStopScan = false;
  size_t FLocalInclud = 0; // hierarchy entries already reported through IncludeParent
  size_t FLocalExclude = 0;
  TTypeKinds FExcludeTypeKinds;

private:
  bool Visited(const void* Obj) const;
  void MarkVisited(const void* Obj);
  void PopHierarchy();
  bool VisitObject(TObject* Parent, TObject* Child, const std::string& Name, const std::string& Path);
  void WalkProperties(TObject& Obj, const std::string& Path);
  void WalkClassProperty(TObject& Obj, PPropInfo PropInfo, const std::string& ObjPath, const std::string& Path);
  void VisitComponents(TComponent& Obj);
  void VisitComponent(TComponent& Parent, TComponent& Child);
  // Path: the path of the object holding the collection.
  void VisitCollectionItems(TCollection& Collection, const std::string& Path);
  void CheckProperty(TObject& Obj, PPropInfo PropInfo, const std::string& Path);
  bool IsDefaultExcluded(const TObject& Obj, PPropInfo PropInfo) const;
};

// The prefix of collection item paths: for each "." of Path from the left, the text up to and including it (earlier
// dots replaced by "/"), joined, without the final "." ("Form1.LV1" gives "Form1", "Form1.LV1.Sub" gives
// "Form1.Form1/LV1").
std::string CollectionItemPathPrefix(const std::string& Path);
// The entry of (property name, type name) in Registry whose kind matches the property's (string kinds count as one);
// a TCaption property without an entry of its own type uses the entry "String". nullptr when there is none.
const TPropertyKind* FindPropertyKind(const TPropertyKindRegistry& Registry, PPropInfo PropInfo);
