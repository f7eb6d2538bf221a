#pragma once
// Registrations of report components: the designer's palette (which component classes it offers, on which page, at
// which position, with which caption) and the report language's type information (which properties of a component
// class scripts may read and write, and the enumerations they use). There is no designer or script interpreter on
// Linux; these registries keep what components register so that it can be listed and used by code. No errors:
// registering again replaces, unregistering what is not registered does nothing.

#include "classes/Object.h"
#include "rtl/Variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TppComponentRegistration
{
  TClass ComponentClass = nullptr;
  std::string Page; // "Standard Components", "Data Components", ...
  int32_t Position = 0;
  std::string Caption;
};

void ppRegisterComponent(TClass ComponentClass, const std::string& Page, int32_t Position, const std::string& Caption);
void ppUnRegisterComponent(TClass ComponentClass);
// Sorted by page, then position.
std::vector<TppComponentRegistration> ppRegisteredComponents();

enum TraDataType : uint8_t
{
  daBoolean,
  daInteger,
  daDouble,
  daString,
  daEnum,
  daClass
};

struct TraPropRec
{
  std::string Name;
  TraDataType DataType = daString;
  std::string TypeName;       // the enumeration's name for daEnum
  TClass ClassType = nullptr; // the class for daClass
  bool ReadOnly = false;
};

// The type information of a component class for the report language. The base describes every report component:
// "UserName" and "Visible" (read-write), and "Left", "Top", "Width", "Height" (report units, read-write). Property
// names compare without regard to case.
class TraTppComponentRTTI
{
public:
  virtual ~TraTppComponentRTTI() = default;

  // The component class described.
  virtual TClass RefClass() const;
  // Adds the names of aClass's properties.
  virtual void GetPropList(TClass aClass, std::vector<std::string>& aPropList) const;
  // Describes a property; false for a name the class does not have.
  virtual bool GetPropRec(TClass aClass, const std::string& aPropName, TraPropRec& aPropRec) const;
  // Reads or writes a property of aObject; false for a name the class does not have (or a read-only one).
  virtual bool GetPropValue(TObject* aObject, const std::string& aPropName, Variant& aValue) const;
  virtual bool SetPropValue(TObject* aObject, const std::string& aPropName, const Variant& aValue) const;
};

// Registers the type information of RTTI->RefClass().
void raRegisterRTTI(std::shared_ptr<const TraTppComponentRTTI> RTTI);
void raUnRegisterRTTI(TClass RefClass);
// The type information registered for aClass or its nearest registered ancestor; the base's for any other report
// component; nullptr for classes that are no report components.
const TraTppComponentRTTI* raGetRTTI(TClass aClass);

// Enumerations by name, with their value names in order.
void raRegisterEnum(const std::string& TypeName, std::vector<std::string> Values);
void raUnRegisterEnum(const std::string& TypeName);
// nullptr for an unknown name.
const std::vector<std::string>* raGetEnum(const std::string& TypeName);
