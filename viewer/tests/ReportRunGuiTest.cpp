// The report run of a loaded report: the template by report type, the lead slots, the graphs and series of the run,
// the shared bands, and everything the run takes back afterwards, also when it fails.

#include "SampleReport.h"
#include "VGraph.h"
#include "dmRptTable.h"
#include "dmStrings.h"
#include "ppPGraph.h"
#include "ppVGraph.h"
#include "utPSeriesDB.h"

#include "MessageGroup.h"
#include "VCurve.h"
#include "controls/ModalSeam.h"
#include "report/gtExport.h"
#include "report/ppCtrls.h"
#include "report/ppDB.h"
#include "report/ppRegion.h"
#include "report/ui/ppPreview.h"
#include "report/ui/ppUserInterfaceQt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

class ReportRun : public ::testing::Test
{
protected:
  ReportRun()
  {
    ppInstallUserInterface();
    dtmStrings = FStrings.get();
    M->InitializeModule("/opt/orvan/OrvanReportViewer");
  }
  ~ReportRun() override { dtmStrings = nullptr; }

  // The tables of a sample report of ReportType; Change edits its Detail row first.
  void Load(int32_t ReportType, const std::function<void(TdtmRptTable&)>& Change = nullptr)
  {
    M->TblScp_->Open();
    samplereport::FillSampleReport(*M, ReportType);
    if (Change) {
      M->TblRptDetail_->First();
      M->TblRptDetail_->Edit();
      Change(*M);
      M->TblRptDetail_->Post();
    }
    A.CurveSetup.SamplesPerSecond = M->TblRptDetail_PointsPerSecond->AsInteger();
    A.CurveSetup.MmPerSecond = M->TblRptDetail_XmmToSec->AsInteger();
    A.CurveSetup.SetAdu(M->TblRptDetail_Adu->AsFloat());
    A.OptionParameters.ReportMainGridColor.ParameterValueExists = true;
    A.OptionParameters.ReportMainGridColor.ParameterValue = M->TblRptDetail_ReportMainGridColor->AsInteger();
    A.WriteToLogFileProc = [this](const std::string& Line) { Log.push_back(Line); };
  }

  // Runs the loaded report into a callback that sees the run's state; answers the error text, "" without one.
  std::string Run(const TDeviceCallback& During)
  {
    try {
      M->InitReport("", "", During, false, &A);
      return {};
    } catch (const Exception& E) {
      return E.Message();
    }
  }

  TppPGraph& Graph(const std::string& Name) { return M->Need<TppPGraph>(Name); }
  int32_t SeriesIn(const std::string& GraphName)
  {
    return static_cast<int32_t>(Graph(GraphName).PGraph()->Series().size());
  }

  TObjectPtr<TdtmStrings> FStrings = TComponent::Create<TdtmStrings>();
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  TReportAttributes A;
  std::vector<std::string> Log;
};

// The lead table names of the slots, in the order the 13-lead page fills them from the Leads rows.
constexpr int32_t ThirteenLeadOrder[] = {13, 1, 5, 9, 2, 6, 10, 3, 7, 11, 4, 8, 12};

TEST_F(ReportRun, TheThirteenLeadPageFillsItsSlotsInItsOrderAndHidesTheEmptyOne)
{
  Load(2);
  std::vector<std::string> Names;
  for (M->TblRptLeads_->First(); !M->TblRptLeads_->Eof(); M->TblRptLeads_->Next())
    Names.push_back(M->TblRptLeads_LeadName->AsString());
  M->TblRptLeads_->Last();
  M->TblRptLeads_->Delete(); // 12 rows: the last slot in the order, 12, stays empty
  bool Ran = false;
  const std::string Error = Run([&](TppReport* Report, TReportAttributes*) {
    Ran = true;
    EXPECT_EQ(Report, &M->Need<TppReport>("rpt13LeadReport_"));
    for (int32_t Position = 1; Position <= 12; ++Position) {
      const int32_t Slot = ThirteenLeadOrder[Position - 1];
      TdxMemData* Table = M->LeadTable(Slot);
      ASSERT_EQ(Table->RecordCount(), 1) << "slot " << Slot;
      Table->First();
      EXPECT_EQ(Table->FieldByName("LeadName")->AsString(), Names[static_cast<size_t>(Position - 1)]);
      EXPECT_EQ(SeriesIn("PGraph13_" + std::to_string(Slot)), 1) << "slot " << Slot;
    }
    EXPECT_EQ(M->tblLead12_->RecordCount(), 0);
    EXPECT_FALSE(Graph("PGraph13_12").Visible());
    EXPECT_FALSE(M->Need<TppComponent>("lblDBLeadName13_12_").Visible());
    EXPECT_TRUE(Graph("PGraph13_11").Visible());
    // The standard bands are the template's for the run.
    EXPECT_EQ(M->Need<TppBand>("HeaderBandCommon").Report(), Report);
    EXPECT_EQ(M->Need<TppBand>("FooterBandCommon_").Report(), Report);
    EXPECT_EQ(M->Need<TppBand>("SummaryBandCommon").Report(), Report);
  });
  ASSERT_EQ(Error, "");
  ASSERT_TRUE(Ran);
  EXPECT_TRUE(Graph("PGraph13_12").Visible());
  EXPECT_TRUE(M->Need<TppComponent>("lblDBLeadName13_12_").Visible());
  for (int32_t Slot = 1; Slot <= 13; ++Slot)
    EXPECT_EQ(SeriesIn("PGraph13_" + std::to_string(Slot)), 0) << "slot " << Slot;
  EXPECT_EQ(M->Need<TppBand>("HeaderBandCommon").Report(), &M->Need<TppReport>("rptCommon_"));
}

TEST_F(ReportRun, ASecondRunOfOneLoadDoesNotDoubleTheLeads)
{
  Load(2);
  for (int Pass = 1; Pass <= 2; ++Pass)
    ASSERT_EQ(Run([&](TppReport*, TReportAttributes*) {
                for (int32_t Slot = 1; Slot <= 13; ++Slot)
                  EXPECT_EQ(M->LeadTable(Slot)->RecordCount(), 1) << "pass " << Pass << ", slot " << Slot;
              }),
              "");
}

TEST_F(ReportRun, ARunThatFailsTakesBackWhatItChanged)
{
  Load(2, [](TdtmRptTable& R) { R.TblRptDetail_ReportHeaderType->SetAsInteger(0); });
  M->TblRptLeads_->Last();
  M->TblRptLeads_->Delete();
  const std::string Error = Run([](TppReport*, TReportAttributes*) { throw EReportError("The printer went away"); });
  EXPECT_EQ(Error, "The printer went away \r\nAt: DoPrintReport() \r\nAt: TdtmRptTable.PrintReportEx() \r\nAt: "
                   "TdtmRptTable.InitReport(UpTo13LeadOnSinglePage)");
  for (int32_t Slot = 1; Slot <= 13; ++Slot)
    EXPECT_EQ(SeriesIn("PGraph13_" + std::to_string(Slot)), 0) << "slot " << Slot;
  EXPECT_TRUE(Graph("PGraph13_12").Visible());
  EXPECT_EQ(M->Need<TppBand>("HeaderBandCommon").Report(), &M->Need<TppReport>("rptCommon_"));
  EXPECT_EQ(M->Need<TppBand>("FooterBandCommon_").Report(), &M->Need<TppReport>("rptCommon_"));
}

TEST_F(ReportRun, ATypeWithoutTemplateIsNotSupportedAndLeavesTheLeadsAsLoaded)
{
  struct TCase
  {
    int32_t Type;
    const char* Context;
  };
  for (const TCase& C :
       {TCase{3, "3"}, TCase{4, "4"}, TCase{12, "Sticker13LeadReport"}, TCase{17, "17"}, TCase{-1, "4294967295"}}) {
    Load(2, [&](TdtmRptTable& R) {
      R.TblRptDetail_ReportType->SetAsInteger(C.Type);
      // A division the run never reaches.
    });
    M->TblRptLeads_->First();
    M->TblRptLeads_->Edit();
    M->TblRptLeads_DivideTo->SetAsInteger(3);
    M->TblRptLeads_->Post();
    bool Ran = false;
    EXPECT_EQ(Run([&](TppReport*, TReportAttributes*) { Ran = true; }),
              std::string("Report type is not supported.\r\n \r\nAt: TdtmRptTable.InitReport(") + C.Context + ")");
    EXPECT_FALSE(Ran);
    EXPECT_EQ(M->TblRptLeads_->RecordCount(), 13) << C.Type;
    M->ClearMemTables(nullptr);
  }
}

TEST_F(ReportRun, LeadRowsWithoutASlotAreLeftOutAndLogged)
{
  Load(2);
  M->TblRptLeads_->Append();
  M->TblRptLeads_LeadName->SetAsString("V7");
  M->TblRptLeads_Lead_Data->SetAsBytes(samplereport::MakeLeadDataBlob({1, 2, 3}));
  M->TblRptLeads_->Post();
  ASSERT_EQ(Run([&](TppReport*, TReportAttributes*) {
              for (int32_t Slot = 1; Slot <= 13; ++Slot)
                EXPECT_EQ(M->LeadTable(Slot)->RecordCount(), 1) << "slot " << Slot;
            }),
            "");
  ASSERT_EQ(Log.size(), 1U);
  EXPECT_EQ(Log[0], "Lead 14 (V7) has no place in report type 2; it is left out.");
}

TEST_F(ReportRun, GraphSettingsComeFromTheDetailRow)
{
  struct TCase
  {
    int32_t GridStyle;
    TPenStyle Major;
    TPenStyle Axis;
    int32_t BoardPenWidth;
    int32_t MajorWidth;
  };
  // Styles that are no pen style draw solid; pen widths outside 1 .. 20 draw 1.
  for (const TCase& C :
       {TCase{0, psSolid, psSolid, 0, 1}, TCase{2, psDot, psSolid, 20, 20}, TCase{5, psClear, psClear, 21, 1},
        TCase{9, psSolid, psSolid, 3, 3}, TCase{258, psDot, psSolid, -1, 1}}) {
    Load(2, [&](TdtmRptTable& R) {
      R.TblRptDetail_GridStyle->SetAsInteger(C.GridStyle);
      R.TblRptDetail_BoardPenWidth->SetAsInteger(C.BoardPenWidth);
    });
    ASSERT_EQ(Run([&](TppReport*, TReportAttributes*) {
                TPGraph& G = *Graph("PGraph13_3").PGraph();
                EXPECT_EQ(G.Grid().XLine().Major().Pen().Style(), C.Major) << C.GridStyle;
                EXPECT_EQ(G.Grid().YLine().Major().Pen().Style(), C.Major) << C.GridStyle;
                EXPECT_EQ(G.Axes().AxisX().Pen().Style(), C.Axis) << C.GridStyle;
                EXPECT_EQ(G.Grid().XLine().Major().Pen().Width(), C.MajorWidth) << C.BoardPenWidth;
                EXPECT_EQ(G.Grid().ReportMainGridColor, M->TblRptDetail_ReportMainGridColor->AsInteger());
                EXPECT_EQ(G.Units(), guInch);
                EXPECT_DOUBLE_EQ(G.Structure().MmPerSecondX(), 25);
                EXPECT_DOUBLE_EQ(G.Structure().MmViewPerDivisionX(), 5);
              }),
              "");
    M->ClearMemTables(nullptr);
  }
}

TEST_F(ReportRun, ThePreviewIsMaximisedWithTheReportsCaptionAtWholePage)
{
  for (const char* Caption : {"Orvan Report Viewer", ""}) {
    Load(2, [&](TdtmRptTable& R) { R.TblRptDetail_PreviewFormCaption->SetAsString(Caption); });
    A.DeviceType = "Screen";
    TModalScript Script;
    Script.Run([&](TForm& Form) {
      auto& Preview = dynamic_cast<TppCustomPreviewer&>(Form);
      EXPECT_EQ(Form.WindowState(), wsMaximized);
      EXPECT_EQ(Form.Caption(), *Caption != '\0' ? Caption : "Orvan Reporter");
      EXPECT_EQ(Preview.Viewer()->ZoomSetting(), zsWholePage);
      EXPECT_EQ(Preview.Viewer()->AbsolutePageCount(), 2);
      Form.Close();
    });
    ASSERT_EQ(Run(nullptr), "");
    EXPECT_EQ(Script.Remaining(), 0U);
    M->ClearMemTables(nullptr);
  }
}

TEST_F(ReportRun, TheSummaryPrintsByPrintSummaryPageAndItsMemos)
{
  struct TCase
  {
    int32_t PrintSummaryPage;
    bool EmptyMemos;
    bool Visible;
  };
  for (const TCase& C : {TCase{1, false, true}, TCase{1, true, false}, TCase{0, true, true}, TCase{2, false, false},
                         TCase{256, true, true}}) {
    Load(2, [&](TdtmRptTable& R) {
      R.TblRptDetail_PrintSummaryPage->SetAsInteger(C.PrintSummaryPage);
      if (C.EmptyMemos)
        for (TField* F :
             {static_cast<TField*>(R.TblRptDetail_Ecg_Referral), static_cast<TField*>(R.TblRptDetail_Symptoms),
              static_cast<TField*>(R.TblRptDetail_Medicines), static_cast<TField*>(R.TblRptDetail_Diagnosis),
              static_cast<TField*>(R.TblRptDetail_Remarks), static_cast<TField*>(R.TblRptDetail_Allergies_Hist),
              static_cast<TField*>(R.TblRptDetail_Diseases_Hist), static_cast<TField*>(R.TblRptDetail_Medicines_Hist)})
          F->Clear();
    });
    ASSERT_EQ(Run([&](TppReport* Report, TReportAttributes*) {
                EXPECT_EQ(Report->SummaryBand()->Visible(), C.Visible) << C.PrintSummaryPage << " " << C.EmptyMemos;
              }),
              "");
    M->ClearMemTables(nullptr);
  }
}

// Every name the run looks up exists with its class, in its band or report.
TEST(ReportTemplates, EveryNameTheRunLooksUpResolves)
{
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  struct TName
  {
    std::string Name;
    TClass Class;
    std::string Band; // the band holding a component, the report holding a band, "" for neither
  };
  std::vector<TName> Names = {
      {"rpt13LeadReport_", TppReportEx::ClassInfo(), ""},
      {"rptCommon", TppReportEx::ClassInfo(), ""},
      {"rptCommon_", TppReportEx::ClassInfo(), ""},
      {"HeaderBandCommon", TppHeaderBand::ClassInfo(), "rptCommon"},
      {"SummaryBandCommon", TppSummaryBand::ClassInfo(), "rptCommon"},
      {"CommonHeader_", TppHeaderBand::ClassInfo(), "rptCommon_"},
      {"FooterBandCommon_", TppFooterBand::ClassInfo(), "rptCommon_"},
      {"SummaryBandCommon_", TppSummaryBand::ClassInfo(), "rptCommon_"},
      {"Common_MM_VGraph", TppVGraph::ClassInfo(), "FooterBandCommon_"},
      {"Common_Sec_VGraph", TppVGraph::ClassInfo(), "FooterBandCommon_"},
      {"Common_MV_VGraph", TppVGraph::ClassInfo(), "FooterBandCommon_"},
      {"chkCH2Inverted_", TppDBCheckBox::ClassInfo(), "FooterBandCommon_"},
      {"ComCh2Label_", TppLabel::ClassInfo(), "FooterBandCommon_"},
      {"PipelineDetail", TppDBPipeline::ClassInfo(), ""},
      {"DBVCurveDivider", TDbVCurve::ClassInfo(), ""},
      {"VCurveTemp", TVCurve::ClassInfo(), ""},
      {"msgInvalidFileFormat", TMessageTextItem::ClassInfo(), ""},
      {"txtGraphsNumberDiffSeriesesNumber", TMessageTextItem::ClassInfo(), ""},
      // Saving.
      {"dlgSaveReport", TSaveDialog::ClassInfo(), ""},
      {"gtPdfEngine", TgtPDFEngine::ClassInfo(), ""},
      {"gtRBExportInterface_", TgtRBExportInterface::ClassInfo(), ""},
      {"gtJpegEngine_", TgtJPEGEngine::ClassInfo(), ""},
      {"gtPngEngine_", TgtPNGEngine::ClassInfo(), ""},
      {"gtBmpEngine_", TgtBMPEngine::ClassInfo(), ""},
  };
  // The header fitting of the standard header.
  for (const char* N : {"lblDBFaxNumberCom", "lblFaxNumberCom", "lblPageNumberCom", "lblDBEventNumberCom",
                        "lblEventNumberCom", "lblAgeCom", "lblDBAgeCom", "lblInter_Physician_SignatureCom"})
    Names.push_back({N, TppCustomText::ClassInfo(), "HeaderBandCommon"});
  Names.push_back({"lblSysPageNumberCom", TppSystemVariable::ClassInfo(), "HeaderBandCommon"});
  for (const char* N : {"shpDBAgeCom", "shpDBInter_Physician_SignatureCom"})
    Names.push_back({N, TppShape::ClassInfo(), "HeaderBandCommon"});
  Names.push_back({"imgDBInter_Physician_SignatureCom", TppDBImage::ClassInfo(), "HeaderBandCommon"});
  for (int32_t Slot = 1; Slot <= 13; ++Slot) {
    const std::string N = std::to_string(Slot);
    Names.push_back({"PGraph13_" + N, TppPGraph::ClassInfo(), ""});
    Names.push_back({"lblDBLeadName13_" + N + "_", TppDBText::ClassInfo(), ""});
    Names.push_back({"PipelineLead" + N + "_", TppDBPipeline::ClassInfo(), ""});
    Names.push_back({"Series" + N, TPDBLineYSeries::ClassInfo(), ""});
    Names.push_back({"DBVCurve" + N, TDbVCurve::ClassInfo(), ""});
    Names.push_back({"dtsLead" + N, TDataSource::ClassInfo(), ""});
  }
  for (const TName& N : Names) {
    TComponent* C = M->FindComponent(N.Name);
    ASSERT_NE(C, nullptr) << N.Name;
    EXPECT_TRUE(C->ClassType()->InheritsFrom(N.Class)) << N.Name << " is " << C->ClassName();
    if (N.Band.empty())
      continue;
    if (auto* P = dynamic_cast<TppComponent*>(C)) {
      ASSERT_NE(P->Band(), nullptr) << N.Name;
      EXPECT_EQ(P->Band()->Name(), N.Band) << N.Name;
    } else if (auto* B = dynamic_cast<TppBand*>(C)) {
      ASSERT_NE(B->Report(), nullptr) << N.Name;
      EXPECT_EQ(B->Report()->Name(), N.Band) << N.Name;
    }
  }
  // The graphs of the 13-lead page, in slot order, are all on its detail band.
  const TppBand* Detail = M->Need<TppReport>("rpt13LeadReport_").DetailBand();
  for (int32_t Slot = 1; Slot <= 13; ++Slot)
    EXPECT_EQ(M->Need<TppPGraph>("PGraph13_" + std::to_string(Slot)).Band(), Detail) << Slot;
}

// The place of the 13-lead page's graphs: three rows of four, then the full-width rhythm strip.
TEST(ReportTemplates, TheThirteenLeadGraphsStandWhereThePageWantsThem)
{
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  constexpr double Lefts[] = {7.4, 69.8, 132.3, 194.7};
  constexpr double Tops[] = {0, 36.5, 73.0};
  for (int32_t Slot = 1; Slot <= 13; ++Slot) {
    const TppPGraph& G = M->Need<TppPGraph>("PGraph13_" + std::to_string(Slot));
    const bool Rhythm = Slot == 13;
    EXPECT_EQ(G.mmLeft(), ppMM(Rhythm ? 7.4 : Lefts[(Slot - 1) % 4])) << Slot;
    EXPECT_EQ(G.mmTop(), ppMM(Rhythm ? 109.5 : Tops[(Slot - 1) / 4])) << Slot;
    EXPECT_EQ(G.mmWidth(), ppMM(Rhythm ? 249.5 : 62.2)) << Slot;
    EXPECT_EQ(G.mmHeight(), ppMM(36.2)) << Slot;
  }
}

} // namespace
