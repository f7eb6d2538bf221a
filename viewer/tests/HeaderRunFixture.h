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

// Bands of report types whose templates are built elsewhere; a module without them gets a stand-in of the same name
// in a report of the same name, so that the donors' bands can be attached against them.
inline TppBand& EnsureBand(TdtmRptTable& M, const char* ReportName, TppBandKind Kind, const char* BandName)
{
  if (auto* B = M.Find<TppBand>(BandName))
    return *B;
  auto* Report = M.Find<TppCustomReport>(ReportName);
  if (Report == nullptr) {
    Report = TComponent::Create<TppReportEx>(M);
    Report->SetName(ReportName);
    Report->SetUnits(utMillimeters);
  }
  TppBand* Band = Report->CreateBand(Kind);
  Band->SetName(BandName);
  return *Band;
}

class THeaderRun : public ::testing::Test
{
protected:
  THeaderRun()
  {
    ppInstallUserInterface();
    dtmStrings = FStrings.get();
    M->InitializeModule("/opt/orvan/OrvanReportViewer");
    EnsureBand(*M, "rptLeadReport_", bkFooter, "FooterBand_LeadReport_");
    EnsureBand(*M, "rptCommon2", bkSummary, "SummaryBandRef");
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
