/*
 * Checks the property tables through which code lists, reads and writes properties by name at run
 * time. TWidgetBase registers properties of several kinds, each with a getter and mostly a setter;
 * TWidget adds one and hides another. The constructors fill these tables, so a test creates an
 * object before it looks up a property with GetPropInfo and passes the result to the accessor for
 * its kind. The last test covers misuse: wrong kind, wrong object, wrong value and a missing
 * setter.
 */
#include "classes/Classes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The names given to EnumProperty follow the order of these values: position 0 is shLight,
// position 1 is shDark.
enum TShade : uint8_t
{
  shLight,
  shDark
};

class TWidgetBase : public TComponent
{
  ORVAN_COMPONENT_CLASS(TWidgetBase, TComponent)
  explicit TWidgetBase(TComponent* AOwner) : TComponent(AOwner) { Register(); }

  std::string Caption;
  int32_t Size = 0;
  TShade Shade = shLight;
  double Ratio = 0;
  TStringList Lines;
  TComponent* Link = nullptr;
  Variant Data;

  static void Register()
  {
    // A local static is initialised on the first call only, so the table is registered once
    // however many widgets are made.
    static const bool Done = [] {
      // The lambdas capture nothing and get the object as an argument, so one table serves all
      // instances. Size has a null setter, which makes it read-only. Lines copies the content
      // through Assign, while Link stores the bare pointer and takes no ownership.
      RegisterPropInfos(ClassInfo(),
                        {StringProperty<TWidgetBase>(
                             "Caption", "TCaption", tkUString, [](const TWidgetBase& W) { return W.Caption; },
                             [](TWidgetBase& W, const std::string& V) { W.Caption = V; }),
                         OrdinalProperty<TWidgetBase>(
                             "Size", "Integer", tkInteger, [](const TWidgetBase& W) { return W.Size; }, nullptr),
                         EnumProperty<TWidgetBase>(
                             "Shade", "TShade", {"shLight", "shDark"}, [](const TWidgetBase& W) { return W.Shade; },
                             [](TWidgetBase& W, TShade V) { W.Shade = V; }),
                         FloatProperty<TWidgetBase>(
                             "Ratio", "Double", [](const TWidgetBase& W) { return W.Ratio; },
                             [](TWidgetBase& W, double V) { W.Ratio = V; }),
                         StringsProperty<TWidgetBase>(
                             "Lines", "TStrings", [](const TWidgetBase& W) -> const TStrings& { return W.Lines; },
                             [](TWidgetBase& W, const TStrings& V) { W.Lines.Assign(V); }),
                         ObjectProperty<TWidgetBase, TComponent>(
                             "Link", "TComponent", [](const TWidgetBase& W) { return W.Link; },
                             [](TWidgetBase& W, TComponent* V) { W.Link = V; }),
                         VariantProperty<TWidgetBase>(
                             "Data", "Variant", [](const TWidgetBase& W) { return W.Data; },
                             [](TWidgetBase& W, const Variant& V) { W.Data = V; })});
      return true;
    }();
    (void)Done;
  }
};

class TWidget : public TWidgetBase
{
  ORVAN_COMPONENT_CLASS(TWidget, TWidgetBase)
  explicit TWidget(TComponent* AOwner) : TWidgetBase(AOwner)
  {
    // The base constructor has run by now, so the properties of TWidgetBase are already
    // registered. Caption is registered again with another type, a getter that adds brackets and
    // no setter, to show that the descendant's entry hides the inherited one.
    static const bool Done = [] {
      RegisterPropInfos(
          ClassInfo(),
          {StringProperty<TWidget>(
               "Caption", "String", tkString, [](const TWidget& W) { return "[" + W.Caption + "]"; }, nullptr),
           BoolProperty<TWidget>(
               "Active", [](const TWidget& W) { return W.Active; }, [](TWidget& W, bool V) { W.Active = V; })});
      return true;
    }();
    (void)Done;
  }
  bool Active = false;
};

// Keeps the order of the list and writes a blank after each entry, so one comparison checks order,
// names and types together.
std::string Names(const std::vector<PPropInfo>& List)
{
  std::string S;
  for (PPropInfo P : List)
    S += P->Name + ":" + P->TypeName + " ";
  return S;
}

} // namespace

TEST(TypInfo, ListsInheritedPropertiesInNameOrderWithDescendantsHidingAncestors)
{
  TObjectPtr<TWidget> W = TComponent::Create<TWidget>();
  // Name and Tag come from TComponent. Caption must appear once, with TWidget's type String and
  // not the TCaption of the base.
  EXPECT_EQ(Names(GetPropList(W.get())), "Active:Boolean Caption:String Data:Variant Lines:TStrings Link:TComponent "
                                         "Name:TComponentName Ratio:Double Shade:TShade Size:Integer "
                                         "Tag:NativeInt ");
  // What a descendant registers must not leak into the list of its ancestor.
  EXPECT_EQ(Names(GetPropList(TWidgetBase::ClassInfo())).find("Active"), std::string::npos);
  EXPECT_EQ(GetPropInfo(W.get(), "CAPTION")->Owner, TWidget::ClassInfo());
  EXPECT_EQ(GetPropInfo(W.get(), "Missing"), nullptr);
  EXPECT_TRUE(GetPropList(static_cast<TObject*>(nullptr)).empty());
  EXPECT_TRUE(HasTypeInfo(W.get()));
  TObject Plain;
  EXPECT_FALSE(HasTypeInfo(&Plain));
}

TEST(TypInfo, AccessorsByKind)
{
  TObjectPtr<TWidgetBase> W = TComponent::Create<TWidgetBase>();
  TObjectPtr<TComponent> Other = TComponent::Create<TComponent>();
  SetStrProp(*W, GetPropInfo(W.get(), "Caption"), "Hello");
  EXPECT_EQ(W->Caption, "Hello");
  // The name is matched without regard to case, and reading gives back the registered spelling.
  SetEnumProp(*W, GetPropInfo(W.get(), "Shade"), "SHDARK");
  EXPECT_EQ(W->Shade, shDark);
  EXPECT_EQ(GetEnumProp(*W, GetPropInfo(W.get(), "Shade")), "shDark");
  // Only positions 0 and 1 have names, so 7 comes back as its digits.
  EXPECT_EQ(GetEnumName(GetPropInfo(W.get(), "Shade"), 7), "7");
  SetFloatProp(*W, GetPropInfo(W.get(), "Ratio"), 2.5L);
  // 2.5 has an exact binary form, so it survives the trip through the double field and can be
  // compared for equality.
  EXPECT_EQ(GetFloatProp(*W, GetPropInfo(W.get(), "Ratio")), 2.5L);
  TStringList L;
  L.SetText("a\nb");
  SetStringsProp(*W, GetPropInfo(W.get(), "Lines"), L);
  // The text was set with a bare line feed; it comes back with CR LF after each line, the last
  // included.
  EXPECT_EQ(GetStringsProp(*W, GetPropInfo(W.get(), "Lines"))->Text(), "a\r\nb\r\n");
  // A property of the strings kind gives null through the object accessor, not an exception.
  EXPECT_EQ(GetObjectProp(*W, GetPropInfo(W.get(), "Lines")), nullptr);
  SetObjectProp(*W, GetPropInfo(W.get(), "Link"), Other.get());
  EXPECT_EQ(GetObjectProp(*W, GetPropInfo(W.get(), "Link")), Other.get());
  SetVariantProp(*W, GetPropInfo(W.get(), "Data"), Variant(std::string("v")));
  EXPECT_EQ(GetVariantProp(*W, GetPropInfo(W.get(), "Data")).AsString(), "v");
  // Properties registered for TComponent work on a descendant through the same accessors.
  SetStrProp(*W, GetPropInfo(W.get(), "Name"), "Widget1");
  EXPECT_EQ(W->Name(), "Widget1");
  SetOrdProp(*W, GetPropInfo(W.get(), "Tag"), 12);
  EXPECT_EQ(W->Tag(), 12);
}

TEST(TypInfo, MisuseRaises)
{
  TObjectPtr<TWidgetBase> W = TComponent::Create<TWidgetBase>();
  TObjectPtr<TComponent> C = TComponent::Create<TComponent>();
  EXPECT_TRUE(GetPropInfo(W.get(), "Size")->IsReadOnly());
  EXPECT_THROW(SetOrdProp(*W, GetPropInfo(W.get(), "Size"), 3), EPropertyError);
  EXPECT_THROW(GetStrProp(*W, GetPropInfo(W.get(), "Size")), EPropertyError);
  // The getter expects a TWidgetBase, so a plain TComponent has to be refused before the getter
  // touches it.
  EXPECT_THROW(GetStrProp(*C, GetPropInfo(W.get(), "Caption")), EPropertyError) << "not of the property's class";
  TPersistent NoComponent;
  // Link takes components only; a TPersistent that is none raises the cast error, not
  // EPropertyError.
  EXPECT_THROW(SetObjectProp(*W, GetPropInfo(W.get(), "Link"), &NoComponent), EInvalidCast);
  try {
    SetEnumProp(*W, GetPropInfo(W.get(), "Shade"), "shMiddle");
    FAIL();
  } catch (const EPropertyConvertError& E) {
    // The message repeats the rejected name as it was given and adds the property.
    EXPECT_EQ(E.Message(), "Invalid enumeration name 'shMiddle' for property Shade");
  }
}
