/*
 * Checks run-time class information, checked casts, Assign between persistent objects, and the
 * registry that finds classes by name. The classes below supply the cases: TCircle under TShape,
 * TLabelPart on a branch of its own, a component, and a second TCircle in another namespace whose
 * class name collides with the first. Registrations outlast a single test, so the registry tests
 * unregister their classes before they end.
 */
#include "classes/Classes.h"

#include <gtest/gtest.h>

namespace {
class TShape : public TPersistent
{
  ORVAN_CLASS(TShape, TPersistent)
  int Size = 0;

protected:
  void AssignTo(TPersistent* Dest) const override
  {
    // Runs on the source, with the receiver as Dest: Shape.Assign(&Circle) ends here with Circle's
    // Size of 7 to copy. A receiver that is no TShape goes to the inherited method, which raises
    // the conversion error.
    if (Is<TShape>(Dest)) {
      As<TShape>(Dest)->Size = Size;
      return;
    }
    TPersistent::AssignTo(Dest);
  }
};

class TCircle : public TShape
{
  ORVAN_CLASS(TCircle, TShape)
};

class TLabelPart : public TPersistent
{
  ORVAN_CLASS(TLabelPart, TPersistent)
};

class TWidgetPart : public TComponent
{
  ORVAN_COMPONENT_CLASS(TWidgetPart, TComponent)
  using TComponent::TComponent;
  // Leaves a mark that CreatesComponentsByNameWithOwner reads back, to prove that creation by name
  // calls this hook.
  void AfterConstruction() override { SetTag(42); }
};
} // namespace

namespace other {
// Has the same class name as the circle above but a class information of its own, so the two clash
// by name and yet differ by identity.
class TCircle : public TPersistent
{
  ORVAN_CLASS(TCircle, TPersistent)
};
} // namespace other

TEST(Object, ClassInformationFollowsTheParentChain)
{
  TCircle Circle;
  EXPECT_EQ(Circle.ClassName(), "TCircle");
  EXPECT_EQ(Circle.ClassType(), TCircle::ClassInfo());
  EXPECT_EQ(Circle.ClassParent(), TShape::ClassInfo());
  EXPECT_EQ(TObject::ClassInfo()->Parent, nullptr);

  struct Case
  {
    TClass Ancestor;
    bool Expected;
  };
  // The class itself counts as its own ancestor here, while a class on another branch and a null
  // class give false.
  const Case Cases[] = {{TCircle::ClassInfo(), true},
                        {TShape::ClassInfo(), true},
                        {TPersistent::ClassInfo(), true},
                        {TObject::ClassInfo(), true},
                        {TLabelPart::ClassInfo(), false},
                        {TComponent::ClassInfo(), false},
                        {nullptr, false}};
  for (const Case& C : Cases)
    EXPECT_EQ(Circle.InheritsFrom(C.Ancestor), C.Expected) << (C.Ancestor ? C.Ancestor->Name : "nullptr");

  EXPECT_TRUE(Circle.ClassNameIs("tcircle"));
  EXPECT_TRUE(Circle.ClassNameIs("TCIRCLE"));
  EXPECT_FALSE(Circle.ClassNameIs("TShape"));
  // A prefix is no match: the names may differ in case only.
  EXPECT_FALSE(Circle.ClassNameIs("TCircl"));
}

TEST(Object, CheckedCastAcceptsDescendantsAndRejectsOthers)
{
  TCircle Circle;
  TLabelPart Part;
  TObject* AsObject = &Circle;
  EXPECT_EQ(As<TShape>(AsObject), &Circle);
  EXPECT_TRUE(Is<TShape>(AsObject));
  EXPECT_FALSE(Is<TCircle>(&Part));
  EXPECT_FALSE(Is<TShape>(nullptr));
  // A null object is of no class for Is, yet As lets it through as null instead of raising.
  EXPECT_EQ(As<TShape>(static_cast<TObject*>(nullptr)), nullptr);
  try {
    As<TShape>(static_cast<TObject*>(&Part));
    FAIL();
  } catch (EInvalidCast& E) {
    EXPECT_EQ(E.Message(), "Invalid class typecast");
  }
}

TEST(Object, IfIsGivesTheObjectOnlyForItsClassChain)
{
  TCircle Circle;
  TLabelPart Part;
  TObject* CircleObj = &Circle;
  TObject* PartObj = &Part;
  struct Case
  {
    TObject* Obj;
    const TShape* Expected;
  };
  const Case Cases[] = {{CircleObj, &Circle}, {PartObj, nullptr}, {nullptr, nullptr}};
  for (const Case& C : Cases) {
    EXPECT_EQ(IfIs<TShape>(C.Obj), C.Expected);
    EXPECT_EQ(IfIs<TShape>(static_cast<const TObject*>(C.Obj)), C.Expected);
  }
  EXPECT_EQ(IfIs<TCircle>(CircleObj), &Circle);
  // Both classes are called TCircle, so this fails if the cast goes by name.
  EXPECT_EQ(IfIs<other::TCircle>(CircleObj), nullptr);
}

TEST(Object, AssignBetweenUnrelatedClassesNamesBoth)
{
  TShape Shape;
  TCircle Circle;
  TLabelPart Part;
  Circle.Size = 7;
  // The receiver is the ancestor and the source the descendant; this works because AssignTo asks
  // only that the receiver is a TShape.
  Shape.Assign(&Circle);
  EXPECT_EQ(Shape.Size, 7);

  struct Case
  {
    TPersistent* Dest;
    const TPersistent* Source;
    const char* Message;
  };
  // The message names the source first and writes nil for a null one. In the second case the
  // receiver is a TShape, but TLabelPart has no AssignTo of its own and so cannot fill it.
  const Case Cases[] = {{&Part, &Circle, "Cannot assign a TCircle to a TLabelPart"},
                        {&Shape, &Part, "Cannot assign a TLabelPart to a TShape"},
                        {&Shape, nullptr, "Cannot assign a nil to a TShape"}};
  for (const Case& C : Cases) {
    try {
      C.Dest->Assign(C.Source);
      ADD_FAILURE() << C.Message;
    } catch (EConvertError& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
  }
}

TEST(ClassRegistry, LooksUpNamesIgnoringAsciiCase)
{
  RegisterClasses({TCircle::ClassInfo(), TWidgetPart::ClassInfo()});
  RegisterClass(TCircle::ClassInfo()); // again: nothing happens

  EXPECT_EQ(GetClass("TCircle"), TCircle::ClassInfo());
  EXPECT_EQ(GetClass("tcIRCLE"), TCircle::ClassInfo());
  // Registering TCircle does not bring in its ancestor.
  EXPECT_EQ(GetClass("TShape"), nullptr);
  EXPECT_EQ(FindClass("twidgetpart"), TWidgetPart::ClassInfo());
  try {
    // An unknown name gives null from GetClass but an exception from FindClass.
    FindClass("TSquare");
    FAIL();
  } catch (EClassNotFound& E) {
    EXPECT_EQ(E.Message(), "Class TSquare not found");
  }

  UnRegisterClass(TCircle::ClassInfo());
  EXPECT_EQ(GetClass("TCircle"), nullptr);
  UnRegisterClass(TWidgetPart::ClassInfo());
}

TEST(ClassRegistry, SecondClassUnderATakenNameIsRefused)
{
  RegisterClass(TCircle::ClassInfo());
  try {
    RegisterClass(other::TCircle::ClassInfo());
    FAIL();
  } catch (EFilerError& E) {
    EXPECT_EQ(E.Message(), "A class named TCircle already exists");
  }
  // The refused class must not have displaced the first one.
  EXPECT_EQ(GetClass("TCircle"), TCircle::ClassInfo());
  UnRegisterClass(TCircle::ClassInfo());
}

TEST(ClassRegistry, CreatesComponentsByNameWithOwner)
{
  RegisterClasses({TWidgetPart::ClassInfo(), TCircle::ClassInfo()});
  TComponent Owner(nullptr);
  // Owner frees the new component, so the test must not delete it; the variant without an owner
  // hands it to the caller in a TObjectPtr.
  TComponent* Made = CreateComponentByClassName("TWIDGETPART", Owner);
  ASSERT_TRUE(Is<TWidgetPart>(Made));
  EXPECT_EQ(Made->Owner(), &Owner);
  EXPECT_EQ(Made->Tag(), 42); // AfterConstruction ran
  EXPECT_EQ(Owner.ComponentCount(), 1);

  TObjectPtr<TComponent> Free = CreateComponentByClassName("TWidgetPart");
  EXPECT_EQ(Free->Owner(), nullptr);

  // TCircle is registered but is no component, which is a different error from an unknown name.
  EXPECT_THROW(CreateComponentByClassName("TCircle", Owner), EInvalidCast);
  EXPECT_THROW(CreateComponentByClassName("TNothing", Owner), EClassNotFound);
  UnRegisterClasses({TWidgetPart::ClassInfo(), TCircle::ClassInfo()});
}
