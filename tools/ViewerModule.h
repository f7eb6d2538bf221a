#pragma once
// The report data module as the viewer sets it up, for the tools that load reports the user's way: the viewer's
// units, the message data module (made here when none exists, and gone again with the object), and the module
// initialised for this program.

#include "dmRptTable.h"
#include "dmStrings.h"
#include "fmMain.h"

#include "rtl/System.h"

class TViewerModule
{
public:
  TViewerModule()
  {
    InitializeViewerUnits();
    if (dtmStrings == nullptr) {
      FStrings = TComponent::Create<TdtmStrings>();
      dtmStrings = FStrings.get();
    }
    FModule = TComponent::Create<TdtmRptTable>();
    FModule->InitializeModule(ParamStr(0));
  }
  ~TViewerModule()
  {
    FModule.reset();
    if (FStrings) {
      dtmStrings = nullptr;
      FStrings.reset();
    }
  }
  TViewerModule(const TViewerModule&) = delete;
  TViewerModule& operator=(const TViewerModule&) = delete;

  TdtmRptTable& operator*() const { return *FModule; }
  TdtmRptTable* operator->() const { return FModule.get(); }

private:
  TObjectPtr<TdtmStrings> FStrings;
  TObjectPtr<TdtmRptTable> FModule;
};
