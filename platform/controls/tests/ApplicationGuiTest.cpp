// The application object's program road: forms made by the application, the main form, the message loop that ends
// at once when termination was asked for, and the end of the program. A program of its own: it terminates the
// application.

#include "controls/Forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Both tests write to this log. The second one runs on the module and forms the first left in
// Application, so the two must run in this order and in one process.
std::vector<std::string> Events;

class TTestModule : public TDataModule
{
  ORVAN_COMPONENT_CLASS(TTestModule, TDataModule)
  using TDataModule::TDataModule;
  ~TTestModule() override { Events.push_back("free module"); }
};

class TTestForm : public TForm
{
  ORVAN_COMPONENT_CLASS(TTestForm, TForm)
  using TForm::TForm;

  // Points to the variable CreateForm is about to fill, so that OnCreate can check that it already
  // holds this form. The test sets it before it creates a form.
  static inline TTestForm** Reference = nullptr;
  static inline bool Fail = false;

protected:
  void CreateComponents() override
  {
    // Set here because OnCreate fires inside CreateForm, before a caller could attach a handler.
    OnCreate = [this](TObject*) {
      Events.push_back(std::string("create, stored: ") + (Reference != nullptr && *Reference == this ? "yes" : "no"));
      if (Fail)
        throw EInvalidOperation("cannot make the form");
    };
    OnShow = [](TObject*) {
      Events.push_back("show");
      Application->Terminate();
    };
    OnDestroy = [](TObject*) { Events.push_back("destroy form"); };
  }
};

TTestModule* Module = nullptr;
TTestForm* FirstForm = nullptr;
TTestForm* SecondForm = nullptr;
TTestForm* FailingForm = nullptr;

TEST(Application, CreateFormStoresTheReferenceFirstAndTheFirstFormIsTheMainForm)
{
  Application->CreateForm(Module);
  EXPECT_EQ(Application->MainForm(), nullptr) << "a data module is no main form";
  TTestForm::Reference = &FirstForm;
  Application->CreateForm(FirstForm);
  TTestForm::Reference = &SecondForm;
  Application->CreateForm(SecondForm);
  EXPECT_EQ(Application->MainForm(), FirstForm);
  EXPECT_EQ(Events, (std::vector<std::string>{"create, stored: yes", "create, stored: yes"}));

  std::string Handled;
  Application->OnException = [&Handled](TObject*, Exception& E) { Handled = E.Message(); };
  TTestForm::Reference = &FailingForm;
  TTestForm::Fail = true;
  // The exception does not leave CreateForm: it goes to OnException, and the reference ends up
  // null instead of pointing to a form that is gone.
  Application->CreateForm(FailingForm);
  TTestForm::Fail = false;
  // The handler refers to the local Handled, so it has to go before the test returns.
  Application->OnException = nullptr;
  EXPECT_EQ(FailingForm, nullptr);
  EXPECT_EQ(Handled, "cannot make the form");
  // The module and two forms; the failed one is not kept.
  EXPECT_EQ(Application->ComponentCount(), 3);
}

TEST(Application, RunShowsTheMainFormOnlyUntilTerminationAndTheEndFreesEverything)
{
  Events.clear();
  Application->Run(); // the main form's show handler terminates
  EXPECT_EQ(Events, std::vector<std::string>{"show"});
  EXPECT_TRUE(Application->Terminated());
  // Hidden first, so that a second Run that did show the form would log another show.
  FirstForm->Hide();
  Application->Run(); // returns at once
  EXPECT_EQ(Events, std::vector<std::string>{"show"});

  Events.clear();
  Application->Finalize();
  EXPECT_EQ(Events, (std::vector<std::string>{"destroy form", "destroy form", "free module"})) << "newest first";
  EXPECT_EQ(Application->ComponentCount(), 0);
  EXPECT_EQ(Application->MainForm(), nullptr);
}

} // namespace
