/*
 * Checks how a tree of components is loaded and how data modules are built on top of that. While a
 * loader is active, components created under its root carry csLoading; finishing clears the flags
 * and runs Loaded on the root first, then on the others. The tests write each step to a string log
 * and compare the whole sequence, including components freed midway, a loader unwound by an
 * exception and a root that dies first. The module tests follow CreateComponents, OnCreate and
 * OnDestroy, and where errors from the handlers end up.
 */
#include "classes/Classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using TLog = std::vector<std::string>;

// Logs whether csLoading is visible in its constructor and when Loaded runs.
class TPart : public TComponent
{
  ORVAN_COMPONENT_CLASS(TPart, TComponent)
  explicit TPart(TComponent* AOwner) : TComponent(AOwner) {}
  TPart(TComponent* AOwner, TLog* ALog, const std::string& AName) : TComponent(AOwner), FLog(ALog)
  {
    SetName(AName);
    // The flag is read inside the constructor to show that the base constructor has already set it
    // by then.
    FLog->push_back(AName + (ComponentState().Has(csLoading) ? " built loading" : " built"));
  }
  void Loaded() override
  {
    TComponent::Loaded();
    // Parts made with the one-argument constructor have no log. A " reading" suffix would reveal
    // csReading still set; the expected logs have none.
    if (FLog != nullptr)
      FLog->push_back(Name() + " loaded" + (ComponentState().Has(csReading) ? " reading" : ""));
    if (OnLoaded)
      OnLoaded();
  }
  // Runs at the end of Loaded, after the log entry, so a test can change the tree in the middle of
  // finishing.
  std::function<void()> OnLoaded;

private:
  TLog* FLog = nullptr;
};
} // namespace

TEST(ComponentLoader, LoadedRunsOnRootFirstThenInCreationOrder)
{
  TLog Log;
  // Built before the loader exists, so its entry is a plain "Root built"; the loader sets the
  // flags on it afterwards.
  TPart Root(nullptr, &Log, "Root");
  {
    TComponentLoader Loader(Root);
    EXPECT_TRUE(Root.ComponentState().Has(csLoading));
    EXPECT_TRUE(Root.ComponentState().Has(csReading));
    auto* Panel = new TPart(&Root, &Log, "Panel");
    // Owned by Panel rather than by Root, which shows that loading reaches deeper levels of the
    // tree.
    new TPart(Panel, &Log, "Inner");
    new TPart(&Root, &Log, "Grid");
    TPart Outside(nullptr, &Log, "Outside"); // not in the root's tree
    Loader.Finish();
    Loader.Finish(); // once only
  }
  EXPECT_EQ(Log, (TLog{"Root built", "Panel built loading", "Inner built loading", "Grid built loading",
                       "Outside built", "Root loaded", "Panel loaded", "Inner loaded", "Grid loaded"}));
  // This visits Panel and Grid, the components Root owns directly; Inner belongs to Panel.
  for (int32_t I = 0; I < Root.ComponentCount(); ++I)
    EXPECT_TRUE(Root.Components(I)->ComponentState().Empty());
  EXPECT_TRUE(Root.ComponentState().Empty());

  // Made after loading: no csLoading.
  Log.clear();
  new TPart(&Root, &Log, "Late");
  EXPECT_EQ(Log, TLog{"Late built"});
}

TEST(ComponentLoader, ComponentFreedDuringLoadingIsSkipped)
{
  TLog Log;
  TComponent Root(nullptr);
  {
    TComponentLoader Loader(Root);
    auto* First = new TPart(&Root, &Log, "First");
    auto* Gone = new TPart(&Root, &Log, "Gone");
    new TPart(&Root, &Log, "Last");
    // Freed between construction and finishing, so the loader must not call Loaded on it.
    delete Gone;
    // A Loaded handler that frees a component still waiting for its Loaded, and makes a new one.
    auto* Victim = new TPart(&Root, &Log, "Victim");
    // Victim is deleted before its turn and so never logs "loaded". Made is created while the
    // Loaded calls are running: it is logged without "loading" and gets no Loaded call.
    First->OnLoaded = [&] {
      delete Victim;
      new TPart(&Root, &Log, "Made");
    };
  } // finished by the destructor
  EXPECT_EQ(Log, (TLog{"First built loading", "Gone built loading", "Last built loading", "Victim built loading",
                       "First loaded", "Made built", "Last loaded"}));
}

TEST(ComponentLoader, UnwindingLoaderOnlyClearsTheFlags)
{
  TLog Log;
  TComponent Root(nullptr);
  TPart* Part = nullptr;
  try {
    // The exception destroys the loader during unwinding. It must not run Loaded on a half-read
    // tree, yet has to clear the flags, or the components would stay in the loading state.
    TComponentLoader Loader(Root);
    Part = new TPart(&Root, &Log, "Part");
    throw EConvertError("bad value");
  } catch (EConvertError&) {
  }
  // Root still owns Part after the exception, so the pointer can be used here.
  EXPECT_EQ(Log, TLog{"Part built loading"});
  EXPECT_FALSE(Part->ComponentState().Has(csLoading));
  EXPECT_FALSE(Root.ComponentState().Has(csLoading));
}

TEST(ComponentLoader, LoaderOutlivingItsRootIsSafe)
{
  TLog Log;
  auto Root = TComponent::Create<TComponent>();
  TComponentLoader Loader(*Root);
  new TPart(Root.get(), &Log, "Part");
  // Frees Part together with its owner while the loader is still waiting, so Finish must touch
  // neither of them.
  Root.reset();
  Loader.Finish();
  EXPECT_EQ(Log, TLog{"Part built loading"});
}

namespace {
class TReportModule : public TDataModule
{
  ORVAN_COMPONENT_CLASS(TReportModule, TDataModule)
  explicit TReportModule(TComponent* AOwner) : TDataModule(AOwner) {}

  // Starts at the module's own log because CreateComponents runs before the creating code gets the
  // module back and could set another one.
  TLog* Log = &OwnLog;
  TLog OwnLog;
  TPart* Table = nullptr;

protected:
  void CreateComponents() override
  {
    Log->push_back(std::string("create components") + (ComponentState().Has(csLoading) ? " loading" : ""));
    Table = new TPart(this, Log, "Table");
    Table->FreeNotification(this);
    // The handlers are set here because OnCreate fires after this method has returned.
    OnCreate = [this](TObject* Sender) { ModuleCreate(Sender); };
    OnDestroy = [this](TObject* Sender) { ModuleDestroy(Sender); };
  }
  void Notification(TComponent* AComponent, TOperation Operation) override
  {
    TDataModule::Notification(AComponent, Operation);
    // Clears the pointer when the table is freed, so that ModuleDestroy can tell a living table
    // from one already gone.
    if (Operation == opRemove && AComponent == Table)
      Table = nullptr;
  }

private:
  void ModuleCreate(TObject* Sender)
  {
    // The expected entry has no " loading", which proves that OnCreate fires after loading is
    // over.
    Log->push_back(std::string("OnCreate ") + (Sender == this ? "self" : "other") +
                   (ComponentState().Has(csLoading) ? " loading" : ""));
  }
  void ModuleDestroy(TObject*)
  {
    // Runs before the components go, while the derived module still exists.
    Log->push_back(std::string("OnDestroy ") + (Table != nullptr ? "table present" : "table gone") +
                   (ComponentState().Has(csDestroying) ? " destroying" : ""));
  }
};
} // namespace

TEST(DataModule, BuildsInsideLoadingThenFiresOnCreateAndOnDestroyBeforeComponentsGo)
{
  TLog Log;
  {
    auto Module = TComponent::Create<TReportModule>();
    Module->Log = &Log;
    // Log was set after construction: read the module's own log for the creation steps.
    EXPECT_EQ(Module->OwnLog,
              (TLog{"create components loading", "Table built loading", "Table loaded", "OnCreate self"}));
  }
  EXPECT_EQ(Log, TLog{"OnDestroy table present destroying"});

  // Owned by another component, and made by class name.
  RegisterClass(TReportModule::ClassInfo());
  TLog OwnedLog;
  {
    TComponent Application(nullptr);
    // Application owns the module, so leaving the block destroys both and fires OnDestroy. The new
    // log is declared outside the block to outlive them.
    auto* Module = As<TReportModule>(CreateComponentByClassName("TReportModule", Application));
    EXPECT_EQ(Module->OwnLog.back(), "OnCreate self");
    Module->Log = &OwnedLog;
  }
  EXPECT_EQ(OwnedLog, TLog{"OnDestroy table present destroying"});
  // The class registry is shared, so the entry is taken out again for the tests that follow.
  UnRegisterClass(TReportModule::ClassInfo());
}

TEST(DataModule, OnCreateErrorGoesToTheApplicationHandlerWhereSet)
{
  std::vector<std::string> Seen;
  // The handler is called while the exception is being handled, so a bare throw raises it again
  // and its type can be examined. The handler is global and refers to the local Seen, so it must
  // be reset before this test ends.
  ApplicationHandleException = [&](TObject* Sender) {
    try {
      throw;
    } catch (Exception& E) {
      Seen.push_back(As<TComponent>(Sender)->ClassName() + ": " + E.Message());
    }
  };

  class TFailing : public TDataModule
  {
    ORVAN_COMPONENT_CLASS(TFailing, TDataModule)
    using TDataModule::TDataModule;

  protected:
    void CreateComponents() override
    {
      // With the application handler set, this error is reported and Create still returns the
      // module; freeing it then produces the second entry.
      OnCreate = [](TObject*) { throw EConvertError("bad create"); };
      OnDestroy = [](TObject*) { throw EConvertError("bad destroy"); };
    }
  };
  TObjectPtr<TFailing> Module = TComponent::Create<TFailing>();
  Module.reset();
  EXPECT_EQ(Seen, (std::vector<std::string>{"TFailing: bad create", "TFailing: bad destroy"}));
  // Without a handler OnCreate's error propagates (the module is freed; OnDestroy's error is dropped).
  ApplicationHandleException = nullptr;
  EXPECT_THROW(TComponent::Create<TFailing>(), EConvertError);
}
