#pragma once
// Forms and a data module for the translation editor's tests: a form with a button inside a panel, a label, a memo,
// an empty panel and a language component bound to "LangManager".

#include "LangComp.h"

#include "classes/DataModule.h"
#include "controls/Forms.h"
#include "controls/StdCtrls.h"

#include <string>

namespace inspecttest {

class TEditForm : public TForm
{
  ORVAN_COMPONENT_CLASS(TEditForm, TForm)
  using TForm::TForm;

  static inline std::string FormName = "Form1";
  static inline std::string ManagerName = "LangManager";

  TPanel* Panel1 = nullptr;
  TButton* Button1 = nullptr;
  TLabel* Label1 = nullptr;
  TMemo* Memo1 = nullptr;
  TPanel* Panel2 = nullptr;
  TLangForm* LangForm1 = nullptr;

protected:
  void CreateComponents() override
  {
    SetName(FormName);
    SetCaption("Main");
    SetBounds(60, 40, 400, 300);
    Panel1 = Make<TPanel>("Panel1", this);
    Panel1->SetBounds(10, 10, 200, 100);
    Panel1->SetCaption("Panel");
    Button1 = Make<TButton>("Button1", Panel1);
    Button1->SetBounds(20, 30, 75, 25);
    Button1->SetCaption("OK");
    Button1->SetHint("Press");
    Label1 = Make<TLabel>("Label1", this);
    Label1->SetBounds(250, 10, 60, 20);
    Label1->SetCaption("Name");
    Memo1 = Make<TMemo>("Memo1", this);
    Memo1->SetBounds(10, 150, 150, 60);
    Memo1->Lines().Add("one");
    Memo1->Lines().Add("two");
    Panel2 = Make<TPanel>("Panel2", this);
    Panel2->SetBounds(250, 150, 100, 60);
    LangForm1 = TComponent::Create<TLangForm>(*this);
    LangForm1->SetName("LangForm1");
    LangForm1->SetLangManager(ManagerName);
  }

private:
  template <class T> T* Make(const std::string& Name, TWinControl* Parent)
  {
    T* C = TComponent::Create<T>(*this);
    C->SetName(Name);
    C->SetParent(Parent);
    return C;
  }
};

// A data module with (or without) a language component.
class TEditModule : public TDataModule
{
  ORVAN_COMPONENT_CLASS(TEditModule, TDataModule)
  using TDataModule::TDataModule;
  ~TEditModule() override { Screen->RemoveDataModule(this); }

  static inline bool WithLangForm = true;
  static inline std::string ModuleName = "Module1";

protected:
  void CreateComponents() override
  {
    SetName(ModuleName);
    Screen->AddDataModule(this);
    if (WithLangForm)
      TComponent::Create<TLangForm>(*this)->SetLangManager("LangManager");
  }
};

} // namespace inspecttest
