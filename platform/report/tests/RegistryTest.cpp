// The designer palette and the report language's type information.

#include "report/ppComponent.h"
#include "report/ppCtrls.h"
#include "report/ppRegistry.h"

#include <gtest/gtest.h>

namespace {

// Small component for the type information test. Its Units is a plain field, so the report
// language reaches it only through TGaugeRTTI.
class TGaugeComponent : public TppCustomComponent
{
  ORVAN_COMPONENT_CLASS(TGaugeComponent, TppCustomComponent)

public:
  explicit TGaugeComponent(TComponent* AOwner) : TppCustomComponent(AOwner) {}
  int32_t Units = 1;
};

// Adds the enumeration property "Units" and passes every other name to the base.
class TGaugeRTTI : public TraTppComponentRTTI
{
public:
  TClass RefClass() const override { return TGaugeComponent::ClassInfo(); }
  void GetPropList(TClass aClass, std::vector<std::string>& aPropList) const override
  {
    // The base fills in its names first, and "Units" is added after them.
    TraTppComponentRTTI::GetPropList(aClass, aPropList);
    aPropList.push_back("Units");
  }
  bool GetPropRec(TClass aClass, const std::string& aPropName, TraPropRec& aPropRec) const override
  {
    // Both the listed spelling and the lower-case one are accepted; another casing such as "UNITS"
    // goes on to the base, which doesn't know it.
    if (aPropName == "units" || aPropName == "Units") {
      // The type name must match the one given to raRegisterEnum, as that is the key to the value
      // names.
      aPropRec = TraPropRec{"Units", daEnum, "TGaugeUnits", nullptr, false};
      return true;
    }
    return TraTppComponentRTTI::GetPropRec(aClass, aPropName, aPropRec);
  }
  bool GetPropValue(TObject* aObject, const std::string& aPropName, Variant& aValue) const override
  {
    if (aPropName == "Units") {
      // The cast is unchecked, so aObject has to be a TGaugeComponent.
      aValue = static_cast<TGaugeComponent*>(aObject)->Units;
      return true;
    }
    return TraTppComponentRTTI::GetPropValue(aObject, aPropName, aValue);
  }
};

TEST(ComponentRegistry, PaletteListsByPageAndPosition)
{
  ppRegisterComponent(TGaugeComponent::ClassInfo(), "Standard Components", 8, "Gauge");
  ppRegisterComponent(TppLabel::ClassInfo(), "Standard Components", 1, "Label");
  ppRegisterComponent(TppDBText::ClassInfo(), "Data Components", 7, "DBText");
  // A second registration of the same class replaces the first, so four calls leave three entries
  // and the gauge appears as "Gauge 2" at position 9.
  ppRegisterComponent(TGaugeComponent::ClassInfo(), "Standard Components", 9, "Gauge 2");
  const auto All = ppRegisteredComponents();
  ASSERT_EQ(All.size(), 3u);
  // The page name sorts before the position: DBText at 7 on "Data Components" precedes Label at 1
  // on "Standard Components".
  EXPECT_EQ(All[0].Caption, "DBText");
  EXPECT_EQ(All[1].Caption, "Label");
  EXPECT_EQ(All[2].Caption, "Gauge 2");
  // The registry outlives the test, so every class added here is taken out again.
  for (TClass C : {TGaugeComponent::ClassInfo(), TppLabel::ClassInfo(), TppDBText::ClassInfo()})
    ppUnRegisterComponent(C);
  EXPECT_TRUE(ppRegisteredComponents().empty());
}

TEST(ComponentRegistry, TypeInformationOfTheNearestRegisteredClass)
{
  raRegisterRTTI(std::make_shared<TGaugeRTTI>());
  raRegisterEnum("TGaugeUnits", {"guPixels", "guInch", "guMM"});
  TObjectPtr<TGaugeComponent> Gauge = TComponent::Create<TGaugeComponent>();
  // 25400 micrometres are one inch, which is the 1.0 expected for Width below.
  Gauge->SetmmWidth(25400);
  const TraTppComponentRTTI* R = raGetRTTI(Gauge->ClassType());
  ASSERT_NE(R, nullptr);
  TraPropRec Rec;
  EXPECT_TRUE(R->GetPropRec(Gauge->ClassType(), "units", Rec));
  EXPECT_EQ(Rec.DataType, daEnum);
  EXPECT_EQ(Rec.TypeName, "TGaugeUnits");
  // TGaugeRTTI doesn't handle this name; the base finds it whatever its case.
  EXPECT_TRUE(R->GetPropRec(Gauge->ClassType(), "VISIBLE", Rec));
  EXPECT_EQ(Rec.DataType, daBoolean);
  EXPECT_FALSE(R->GetPropRec(Gauge->ClassType(), "Nothing", Rec));
  Variant V;
  ASSERT_TRUE(R->GetPropValue(Gauge.get(), "Width", V));
  EXPECT_DOUBLE_EQ(V.AsDouble(), 1.0); // inches outside a report
  ASSERT_TRUE(R->SetPropValue(Gauge.get(), "Visible", false));
  EXPECT_FALSE(Gauge->Visible());
  ASSERT_NE(raGetEnum("tgaugeunits"), nullptr);
  EXPECT_EQ(raGetEnum("TGaugeUnits")->at(2), "guMM");
  // A label has only the base's properties; a class that is no report component has none.
  EXPECT_NE(raGetRTTI(TppLabel::ClassInfo()), R);
  EXPECT_NE(raGetRTTI(TppLabel::ClassInfo()), nullptr);
  EXPECT_EQ(raGetRTTI(TComponent::ClassInfo()), nullptr);
  // From here on R is only compared as an address and no longer dereferenced, because the registry
  // may have released the object.
  raUnRegisterRTTI(TGaugeComponent::ClassInfo());
  raUnRegisterEnum("TGaugeUnits");
  EXPECT_EQ(raGetEnum("TGaugeUnits"), nullptr);
  EXPECT_NE(raGetRTTI(TGaugeComponent::ClassInfo()), R);
}

} // namespace
