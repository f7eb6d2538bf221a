#pragma once
// The viewer's report data module with its report tables open, built once for every input of a fuzz target.

#include "dmRptTable.h"

inline TdtmRptTable& ReportModule()
{
  static TObjectPtr<TdtmRptTable> Module = [] {
    TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
    for (TDataSet* T : M->ReportFileTables())
      T->Open();
    return M;
  }();
  return *Module;
}
