#include "classes/Classes.h"
#include "classes/NameIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Holds a reference to a component it does not own, and clears it when that component goes.
class THolder : public TComponent
{
  ORVAN_COMPONENT_CLASS(THolder, TComponent)
  using TComponent::TComponent;
  ~THolder() override
  {
    if (FTarget != nullptr)
      Seen += FTarget->Name(); // as a holder detaching from its target would
  }

  TComponent* Target() const { return FTarget; }
  void SetTarget(TComponent* Value)
  {
    FTarget = Value;
    if (Value != nullptr)
      Value->FreeNotification(this);
  }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override
  {
    TComponent::Notification(AComponent, Operation);
    if (FTarget != nullptr)
      Seen += FTarget->Name(); // reads the target: a dangling one shows under ASan
    if (Operation == opRemove && AComponent == FTarget)
      FTarget = nullptr;
  }

private:
  TComponent* FTarget = nullptr;
  std::string Seen;
};

// Records its own destruction into a shared log.
class TLogged : public TComponent
{
  ORVAN_COMPONENT_CLASS(TLogged, TComponent)
  TLogged(TComponent* AOwner, std::vector<std::string>* ALog, std::string AName) : TComponent(AOwner), FLog(ALog)
  {
    SetName(AName);
  }
  explicit TLogged(TComponent* AOwner) : TComponent(AOwner) {}
  ~TLogged() override
  {
    if (FLog != nullptr)
      FLog->push_back(Name() + (ComponentState().Has(csDestroying) ? " destroying" : " alive"));
  }

private:
  std::vector<std::string>* FLog = nullptr;
};

std::string NameError(TComponent& C, const std::string& Name)
{
  try {
    C.SetName(Name);
  } catch (EComponentError& E) {
    return E.Message();
  }
  return "";
}
} // namespace

TEST(Component, NamesMustBeIdentifiersUniqueAmongSiblings)
{
  TComponent Owner(nullptr);
  TComponent A(&Owner);
  TComponent B(&Owner);
  A.SetName("Button1");

  struct Case
  {
    const char* Name;
    const char* Error;
  };
  const Case Cases[] = {{"", ""},
                        {"_x9", ""},
                        {"Label_2", ""},
                        {"1Label", "'1Label' is not a valid component name"},
                        {"My Label", "'My Label' is not a valid component name"},
                        {"A.B", "'A.B' is not a valid component name"},
                        {"Ä", "'Ä' is not a valid component name"},
                        {"Button1", "A component named Button1 already exists"},
                        {"BUTTON1", "A component named BUTTON1 already exists"}};
  for (const Case& C : Cases)
    EXPECT_EQ(NameError(B, C.Name), C.Error) << C.Name;

  A.SetName("BUTTON1"); // a new case of its own name is no clash
  EXPECT_EQ(A.Name(), "BUTTON1");
  EXPECT_EQ(Owner.FindComponent("button1"), &A);
  EXPECT_EQ(Owner.FindComponent(""), nullptr);
  EXPECT_EQ(Owner.FindComponent("Nothing"), nullptr);
  EXPECT_EQ(A.GetNamePath(), "BUTTON1");

  TComponent Free(nullptr); // no owner: only the identifier rule
  Free.SetName("BUTTON1");
  EXPECT_EQ(NameError(Free, "9"), "'9' is not a valid component name");
}

// An owner of many components finds them by an index: renames, removals and insertions show at once.
TEST(Component, AnOwnerOfManyFindsEveryChangeOfItsComponents)
{
  TComponent Owner(nullptr);
  std::vector<TComponent*> Parts;
  for (int I = 0; I < 100; ++I) {
    Parts.push_back(new TComponent(&Owner));
    Parts.back()->SetName("Part" + std::to_string(I));
  }
  Parts.push_back(new TComponent(&Owner)); // unnamed
  EXPECT_EQ(Owner.FindComponent("PART42"), Parts[42]);
  Parts[42]->SetName("Answer");
  EXPECT_EQ(Owner.FindComponent("Part42"), nullptr);
  EXPECT_EQ(Owner.FindComponent("answer"), Parts[42]);
  Owner.RemoveComponent(Parts[7]);
  EXPECT_EQ(Owner.FindComponent("Part7"), nullptr);
  TComponent Other(nullptr);
  Other.InsertComponent(Parts[7]);
  EXPECT_EQ(Other.FindComponent("part7"), Parts[7]);
  Owner.InsertComponent(Parts[7]);
  EXPECT_EQ(Owner.FindComponent("Part7"), Parts[7]);
  EXPECT_EQ(Other.FindComponent("Part7"), nullptr);
  Parts[100]->SetName("Late");
  EXPECT_EQ(Owner.FindComponent("late"), Parts[100]);
  delete Parts[99];
  EXPECT_EQ(Owner.FindComponent("Part99"), nullptr);
  EXPECT_EQ(Owner.FindComponent(""), nullptr);
}

TEST(Component, InsertingAComponentWhoseNameIsTakenIsRefused)
{
  TComponent Owner(nullptr);
  TComponent A(&Owner);
  A.SetName("Grid");
  TComponent Stray(nullptr);
  Stray.SetName("grid");
  EXPECT_THROW(Owner.InsertComponent(&Stray), EComponentError);
  EXPECT_EQ(Stray.Owner(), nullptr);
  EXPECT_THROW(A.InsertComponent(&Owner), EComponentError); // an owner cycle
}

TEST(Component, OwnerFreesItsComponentsLastFirst)
{
  std::vector<std::string> Log;
  {
    auto Owner = TComponent::Create<TComponent>();
    new TLogged(Owner.get(), &Log, "First");
    auto* Second = new TLogged(Owner.get(), &Log, "Second");
    new TLogged(Second, &Log, "Child");
    new TLogged(Owner.get(), &Log, "Third");
    ASSERT_EQ(Owner->ComponentCount(), 3);
    EXPECT_EQ(Owner->Components(1), Second);
    EXPECT_EQ(Second->ComponentIndex(), 1);
    EXPECT_EQ(Owner->ComponentIndex(), -1);
    try {
      Owner->Components(3);
      FAIL();
    } catch (EListError& E) {
      EXPECT_EQ(E.Message(), "List index out of bounds (3)");
    }
  }
  // A component's own destructor runs before it frees what it owns.
  EXPECT_EQ(
      Log, (std::vector<std::string>{"Third destroying", "Second destroying", "Child destroying", "First destroying"}));
}

TEST(Component, ComponentFreedFirstLeavesItsOwner)
{
  TComponent Owner(nullptr);
  auto* Keep = new TComponent(&Owner);
  {
    TObjectPtr<TComponent> Early(new TComponent(&Owner));
    Early->SetName("Early");
    EXPECT_EQ(Owner.ComponentCount(), 2);
  }
  ASSERT_EQ(Owner.ComponentCount(), 1);
  EXPECT_EQ(Owner.Components(0), Keep);
  EXPECT_EQ(Owner.FindComponent("Early"), nullptr);

  // Taken out of its owner, a component belongs to the caller.
  Owner.RemoveComponent(Keep);
  TObjectPtr<TComponent> Taken(Keep);
  EXPECT_EQ(Owner.ComponentCount(), 0);
  EXPECT_EQ(Keep->Owner(), nullptr);

  // Inserted elsewhere, it leaves its former owner.
  TComponent Other(nullptr);
  auto* Moving = new TComponent(&Owner);
  Other.InsertComponent(Moving);
  EXPECT_EQ(Owner.ComponentCount(), 0);
  EXPECT_EQ(Other.Components(0), Moving);
}

TEST(Component, FreeNotificationClearsAReferenceHeldOutsideTheOwner)
{
  TComponent FormA(nullptr);
  auto FormB = TComponent::Create<TComponent>();
  auto* Holder = new THolder(&FormA);
  auto* Target = new TComponent(FormB.get());
  Holder->SetTarget(Target);
  EXPECT_TRUE(Target->ComponentState().Has(csFreeNotification));

  delete Target; // freed by someone else than its owner
  EXPECT_EQ(Holder->Target(), nullptr);
  EXPECT_EQ(FormB->ComponentCount(), 0);

  // A target freed with its owner is cleared as well; a holder freed first leaves no stale link in the target.
  auto* Target2 = new TComponent(FormB.get());
  Holder->SetTarget(Target2);
  {
    TObjectPtr<THolder> Short(new THolder(nullptr));
    Short->SetTarget(Target2);
  }
  FormB.reset();
  EXPECT_EQ(Holder->Target(), nullptr);

  // RemoveFreeNotification drops the link on both sides.
  TComponent Target3(nullptr);
  {
    THolder Quiet(nullptr);
    Quiet.SetTarget(&Target3);
    Target3.RemoveFreeNotification(&Quiet);
  }
}

TEST(Component, SiblingsHearOfEachOtherThroughTheOwner)
{
  auto Owner = TComponent::Create<TComponent>();
  auto* Holder = new THolder(Owner.get());
  auto* Target = new TComponent(Owner.get());
  auto* Holder2 = new THolder(Owner.get());
  Holder->SetTarget(Target);
  Holder2->SetTarget(Target);
  Owner->RemoveComponent(Target);
  EXPECT_EQ(Holder->Target(), nullptr);
  EXPECT_EQ(Holder2->Target(), nullptr);
  TObjectPtr<TComponent> Taken(Target);

  // The owner freeing one sibling tells the others before it goes.
  auto* Target3 = new TComponent(Owner.get());
  Holder->SetTarget(Target3);
  Owner->InsertComponent(Holder); // no change: already owned
  Owner.reset();                  // frees Target3 before Holder: Holder must not see a dangling pointer
}

TEST(Component, StateFlagsIncludeAndExclude)
{
  TComponentState S{csLoading, csReading};
  EXPECT_TRUE(S.Has(csLoading));
  EXPECT_FALSE(S.Has(csDesigning));
  S.Exclude(csLoading).Include(csDesignInstance);
  EXPECT_EQ(S, (TComponentState{csReading, csDesignInstance}));
  EXPECT_FALSE(S.Empty());
  EXPECT_TRUE(TComponentState().Empty());
}

TEST(NameIndex, FindsEveryNameLeftAfterRemovals)
{
  std::vector<std::string> Names;
  for (int I = 0; I < 300; ++I)
    Names.push_back("Field_" + std::to_string(I));
  const auto NameOf = [&](int32_t I) -> const std::string& { return Names[static_cast<size_t>(I)]; };
  TNameIndex<int32_t> Index;
  for (int32_t I = 0; I < 300; ++I)
    Index.Add(Names[static_cast<size_t>(I)], I);
  for (int32_t I = 299; I >= 0; I -= 3)
    Index.Remove(Names[static_cast<size_t>(I)], I);
  Index.Remove("Field_299", 299); // gone already
  for (int32_t I = 0; I < 300; ++I) {
    const bool Removed = (299 - I) % 3 == 0;
    EXPECT_EQ(Index.Find(UpperCase(Names[static_cast<size_t>(I)]), NameOf, -1), Removed ? -1 : I) << I;
  }
  EXPECT_EQ(Index.Find("Field_", NameOf, -1), -1);
  Index.Clear();
  EXPECT_EQ(Index.Find("Field_1", NameOf, -1), -1);
}
