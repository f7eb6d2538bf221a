#pragma once
// A report data module ready for runs of the sample report with the header types' Detail fields, for the tests of
// the header types, the expanding summary and bad input.

#include "SampleReport.h"
#include "dmRptTable.h"
#include "dmStrings.h"

#include "report/ui/ppUserInterfaceQt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace headerrun {

class THeaderRun : public ::testing::Test
{
protected:
  THeaderRun()
  {
    ppInstallUserInterface();
    dtmStrings = FStrings.get();
    M->InitializeModule("/opt/orvan/OrvanReportViewer");
  }
  ~THeaderRun() override { dtmStrings = nullptr; }

  // A sample report of ReportType whose Detail row takes Fields ("Field=Value"); the run's log starts empty.
  void Load(const std::vector<std::string>& Fields, int32_t ReportType = 2)
  {
    M->ClearMemTables(nullptr);
    M->TblScp_->Open();
    samplereport::FillSampleReport(*M, ReportType);
    M->TblRptDetail_->First();
    samplereport::SetDetailFields(*M, Fields);
    A.CurveSetup.SamplesPerSecond = samplereport::SamplesPerSecond;
    A.CurveSetup.MmPerSecond = 25;
    A.CurveSetup.SetAdu(samplereport::SamplesPerMv);
    A.WriteToLogFileProc = [this](const std::string& Line) { Log.push_back(Line); };
    Log.clear();
  }

  TObjectPtr<TdtmStrings> FStrings = TComponent::Create<TdtmStrings>();
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  TReportAttributes A;
  std::vector<std::string> Log;
};

} // namespace headerrun
