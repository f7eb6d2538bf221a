// The report run of a loaded report: the template by report type, the lead slots, the graphs and series of the run,
// the shared bands, and everything the run takes back afterwards, also when it fails.

#include "SampleReport.h"
#include "VGraph.h"
#include "dmRptTable.h"
#include "dmStrings.h"
#include "ppPGraph.h"
#include "ppVGraph.h"
#include "utDataSetsToXML.h"
#include "utPBuffersDB.h"
#include "utPSeriesDB.h"
#include "utZip.h"

#include "MessageGroup.h"
#include "VCurve.h"
#include "controls/ModalSeam.h"
#include "report/gtExport.h"
#include "report/ppCtrls.h"
#include "report/ppDB.h"
#include "report/ppDevice.h"
#include "report/ppDrawCmd.h"
#include "report/ppRegion.h"
#include "report/ui/ppPreview.h"
#include "report/ui/ppUserInterfaceQt.h"
#include "testing/TestEnvironment.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using TSeriesAsLines = std::vector<TPLineYSeries*>;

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

// Leads of the given sample counts (a ramp each) replacing the sample's leads; DivideTo of each row as given.
void SetLeads(TdtmRptTable& M, const std::vector<std::pair<int32_t, int32_t>>& CountsAndDivisions)
{
  TdtmRptTable::EmptyMemTable(M.TblRptLeads_);
  int16_t Channel = 1;
  for (const auto& [Count, DivideTo] : CountsAndDivisions) {
    std::vector<int16_t> Samples(static_cast<size_t>(Count));
    for (int32_t I = 0; I < Count; ++I)
      Samples[static_cast<size_t>(I)] = static_cast<int16_t>(I % 1000);
    M.TblRptLeads_->Append();
    M.TblRptLeads_Lead_Data->SetAsBytes(samplereport::MakeLeadDataBlob(Samples));
    M.TblRptLeads_LeadName->SetAsString("L" + std::to_string(Channel));
    M.TblRptLeads_DivideTo->SetAsInteger(DivideTo);
    M.TblRptLeads_ChanelNo->SetAsInteger(Channel);
    M.TblRptLeads_IsInverted->SetAsBoolean(Channel == 2);
    M.TblRptLeads_LeadType->SetAsInteger(40 + Channel);
    M.TblRptLeads_ClipRange->SetAsInteger(7);
    M.TblRptLeads_MarkerRealTop->SetAsInteger(300);
    M.TblRptLeads_MarkerRealBottom->SetAsInteger(-100);
    M.TblRptLeads_->Post();
    ++Channel;
  }
}

// The sample counts of the Leads rows as the blobs hold them.
std::vector<int32_t> LeadLengths(TdtmRptTable& M)
{
  std::vector<int32_t> Lengths;
  for (M.TblRptLeads_->First(); !M.TblRptLeads_->Eof(); M.TblRptLeads_->Next())
    Lengths.push_back(static_cast<int32_t>(samplereport::ReadLeadDataBlob(M.TblRptLeads_Lead_Data->AsBytes()).size()));
  return Lengths;
}

TEST_F(ReportRun, LongLeadsAreDividedIntoPiecesByTheParts_Tables)
{
  struct TCase
  {
    const char* Name;
    int32_t Samples;
    int32_t DivideTo;
    int32_t LinesPerPage; // 0: Null
    std::vector<int32_t> Pieces;
  };
  // Type 10's graph is 249.5 mm wide: a line is 249.5 mm at 25 mm a second and 250 samples a second, 2495 samples.
  const TCase Cases[] = {
      {"equal pieces", 10000, 3, 0, {3333, 3333, 3334}},
      {"two lines a page", 12000, 3, 2, {4990, 4990, 2020}},
      {"fewer samples than pages", 6000, 3, 2, {4990, 1010, 0}},
      {"no division", 500, 1, 0, {500}},
  };
  for (const TCase& C : Cases) {
    Load(10, [&](TdtmRptTable& R) {
      if (C.LinesPerPage > 0)
        R.TblRptDetail_LinesPerPage->SetAsInteger(C.LinesPerPage);
      else
        R.TblRptDetail_LinesPerPage->Clear();
    });
    SetLeads(*M, {{C.Samples, C.DivideTo}});
    ASSERT_EQ(Run([&](TppReport*, TReportAttributes*) { EXPECT_EQ(M->tblLead1_->RecordCount(), C.DivideTo); }), "")
        << C.Name;
    EXPECT_EQ(LeadLengths(*M), C.Pieces) << C.Name;
    // Every piece keeps the columns of its lead but the division.
    for (M->TblRptLeads_->First(); !M->TblRptLeads_->Eof(); M->TblRptLeads_->Next()) {
      EXPECT_EQ(M->TblRptLeads_DivideTo->AsInteger(), 1) << C.Name;
      EXPECT_EQ(M->TblRptLeads_LeadName->AsString(), "L1") << C.Name;
      EXPECT_EQ(M->TblRptLeads_LeadType->AsInteger(), 41) << C.Name;
      EXPECT_EQ(M->TblRptLeads_ClipRange->AsInteger(), 7) << C.Name;
      EXPECT_EQ(M->TblRptLeads_MarkerRealTop->AsInteger(), 300) << C.Name;
      EXPECT_EQ(M->TblRptLeads_MarkerRealBottom->AsInteger(), -100) << C.Name;
    }
    M->ClearMemTables(nullptr);
  }
}

// The pieces of a later lead are cut from its own samples, not from those of the row the run started on.
TEST_F(ReportRun, ALeadAfterAnotherIsDividedFromItsOwnSamples)
{
  Load(10, [](TdtmRptTable& R) { R.TblRptDetail_LinesPerPage->Clear(); });
  SetLeads(*M, {{700, 1}, {10000, 3}});
  M->TblRptLeads_->First();
  ASSERT_EQ(Run([](TppReport*, TReportAttributes*) {}), "");
  // The data curves read nothing during the run; after it they hold the leads their tables rest on.
  const auto Samples = [](TDataSet& T) {
    return static_cast<int32_t>(samplereport::ReadLeadDataBlob(T.FieldByName("Lead_Data")->AsBytes()).size());
  };
  const auto CurveCount = [&](const char* Name) {
    return dynamic_cast<TDbVCurve&>(*M->FindComponent(Name)).YValues()->Count();
  };
  EXPECT_EQ(CurveCount("DBVCurve1"), Samples(*M->tblLead1_));
  EXPECT_EQ(CurveCount("DBVCurveDivider"), Samples(*M->TblRptLeads_));
  EXPECT_EQ(LeadLengths(*M), (std::vector<int32_t>{700, 3333, 3333, 3334}));
  M->ClearMemTables(nullptr);
}

// Failed: the divider's reader takes a lead in the aligned layout of the graphs' writer as empty, so such a lead
// asking for pieces stayed whole, with only its first page's worth of it on the pages.
TEST_F(ReportRun, ALeadInTheAlignedLayoutIsDividedAsThePageReadsIt)
{
  Load(10, [](TdtmRptTable& R) { R.TblRptDetail_LinesPerPage->Clear(); });
  SetLeads(*M, {{10000, 3}});
  M->TblRptLeads_->First();
  M->TblRptLeads_->Edit();
  TDBBuffer X(btFloat, 0, 0), Y(btSmallInt, 0, 0);
  X.Password = Y.Password = LeadBlobPassword;
  for (int32_t I = 0; I < 10000; ++I)
    Y.AddSmallInt(static_cast<int16_t>(I % 1000));
  TMemoryStream Stream;
  X.BWrite(&Stream, 0, M->TblRptLeads_Lead_Data);
  Y.BWrite(&Stream, 0, M->TblRptLeads_Lead_Data);
  M->TblRptLeads_->Post();
  ASSERT_EQ(M->TblRptLeads_Lead_Data->AsBytes().at(16 + 10), 88) << "the aligned layout";
  ASSERT_EQ(Run([](TppReport*, TReportAttributes*) {}), "");
  EXPECT_EQ(LeadLengths(*M), (std::vector<int32_t>{3333, 3333, 3334}));
  std::vector<int16_t> Joined;
  for (M->TblRptLeads_->First(); !M->TblRptLeads_->Eof(); M->TblRptLeads_->Next())
    for (const int16_t V : samplereport::ReadLeadDataBlob(M->TblRptLeads_Lead_Data->AsBytes()))
      Joined.push_back(V);
  ASSERT_EQ(Joined.size(), 10000u);
  for (size_t I = 0; I < Joined.size(); ++I)
    ASSERT_EQ(Joined[I], static_cast<int16_t>(I % 1000)) << I;
  M->ClearMemTables(nullptr);
}

TEST_F(ReportRun, APageCountFromTheGraphWidth)
{
  // A 250-millimetre graph at 500 samples a second and 25 millimetres a second: two lines are 10,000 samples.
  TppPGraph& G = Graph("PGraph_LeadReport");
  const int32_t Saved = G.mmWidth();
  G.SetmmWidth(ppMM(250));
  TReportAttributes R;
  R.CurveSetup.SamplesPerSecond = 500;
  R.CurveSetup.MmPerSecond = 25;
  EXPECT_EQ(TdtmRptTable::CalculatePointCountPerPage(&G, R, 2), 10000);
  G.SetmmWidth(Saved);
}

TEST_F(ReportRun, AbsurdDivisionsFailClearlyAndLeaveTheLeadsAsTheyWere)
{
  struct TCase
  {
    int32_t DivideTo;
    double MmPerSecond;
    const char* Message;
  };
  const TCase Cases[] = {
      // Failed: "Floating point division by zero" named neither the field nor its value.
      {3, 0,
       "Floating point division by zero: XmmToSec is 0 \r\nAt: TdtmRptTable.CalculatePointCountPerPage(2) \r\nAt: "
       "TdtmRptTable.MultipleCurrentLeedBy(3) \r\nAt: TdtmRptTable.DivideLeads() \r\nAt: "
       "TdtmRptTable.InitReport(SingleLeadReport)"},
      {3, 1e-300,
       "Invalid floating point operation \r\nAt: TdtmRptTable.CalculatePointCountPerPage(2) \r\nAt: "
       "TdtmRptTable.MultipleCurrentLeedBy(3) \r\nAt: TdtmRptTable.DivideLeads() \r\nAt: "
       "TdtmRptTable.InitReport(SingleLeadReport)"},
      {1000000, 25,
       "A lead cannot be divided into 1000000 pieces \r\nAt: TdtmRptTable.MultipleCurrentLeedBy(1000000) \r\nAt: "
       "TdtmRptTable.DivideLeads() \r\nAt: TdtmRptTable.InitReport(SingleLeadReport)"},
  };
  for (const TCase& C : Cases) {
    Load(10, [](TdtmRptTable& R) { R.TblRptDetail_LinesPerPage->SetAsInteger(2); });
    SetLeads(*M, {{5000, C.DivideTo}});
    A.CurveSetup.MmPerSecond = C.MmPerSecond;
    EXPECT_EQ(Run([](TppReport*, TReportAttributes*) {}), C.Message);
    EXPECT_EQ(LeadLengths(*M), std::vector<int32_t>{5000}) << C.DivideTo;
    M->ClearMemTables(nullptr);
  }
}

// Opening a divided report, saving its tables and opening them again gives the same leads: the pieces are final.
TEST_F(ReportRun, DividedLeadsSurviveASaveAndAnotherOpen)
{
  Load(10, [](TdtmRptTable& R) { R.TblRptDetail_LinesPerPage->SetAsInteger(2); });
  SetLeads(*M, {{12000, 3}});
  ASSERT_EQ(Run([](TppReport*, TReportAttributes*) {}), "");
  // The save is the first to read the pieces' bytes.
  const std::string File = orvantest::MakeTempFolder("saved") + "/divided.tuq";
  SaveDataSetsToFile(TuqXmlEntryName, File, M->ReportFileTables(), ReportFileTableNames, ReportFileDescription, 0, "",
                     doNodeAutoIndent);
  const std::vector<int32_t> First = LeadLengths(*M);
  EXPECT_EQ(First, (std::vector<int32_t>{4990, 4990, 2020}));
  M->ClearMemTables(nullptr);
  M->LoadMemTablesFromTuqFile(File);
  ASSERT_EQ(Run([](TppReport*, TReportAttributes*) {}), "");
  EXPECT_EQ(LeadLengths(*M), First);
  std::vector<int16_t> Joined;
  for (M->TblRptLeads_->First(); !M->TblRptLeads_->Eof(); M->TblRptLeads_->Next()) {
    const std::vector<int16_t> Piece = samplereport::ReadLeadDataBlob(M->TblRptLeads_Lead_Data->AsBytes());
    Joined.insert(Joined.end(), Piece.begin(), Piece.end());
  }
  ASSERT_EQ(Joined.size(), 12000U);
  for (size_t I = 0; I < Joined.size(); ++I)
    ASSERT_EQ(Joined[I], static_cast<int16_t>(I % 1000)) << I;
  M->TblRptLeads_->First();
  EXPECT_EQ(M->TblRptLeads_LeadType->AsInteger(), 41);
  EXPECT_EQ(M->TblRptLeads_MarkerRealTop->AsInteger(), 300);
}

// A lead with fewer samples than the pieces it asks stays whole, the log says so, and the report opens.
// Failed: "The lead "L1" holds 0 samples and cannot be divided into 2 pieces" refused the whole report.
TEST_F(ReportRun, ALeadWithFewerSamplesThanItsPiecesStaysWholeAndTheReportOpens)
{
  struct TCase
  {
    const char* Name;
    std::optional<int32_t> Samples; // none: a Null field
    int32_t DivideTo;
    int32_t Held; // the samples the row holds after the run
  };
  const TCase Cases[] = {
      {"an empty lead as the writer writes one", 0, 2, 0},
      {"a Null lead", std::nullopt, 2, 0},
      {"one piece too many", 5000, 5001, 5000},
      {"far too many pieces", 5000, 100000, 5000},
  };
  for (const TCase& C : Cases) {
    Load(10, [](TdtmRptTable& R) { R.TblRptDetail_LinesPerPage->SetAsInteger(2); });
    SetLeads(*M, {{C.Samples.value_or(0), C.DivideTo}});
    if (!C.Samples) {
      M->TblRptLeads_->First();
      M->TblRptLeads_->Edit();
      M->TblRptLeads_Lead_Data->Clear();
      M->TblRptLeads_->Post();
    }
    Log.clear();
    EXPECT_EQ(Run([&](TppReport*, TReportAttributes*) { EXPECT_EQ(M->tblLead1_->RecordCount(), 1) << C.Name; }), "")
        << C.Name;
    EXPECT_EQ(LeadLengths(*M), std::vector<int32_t>{C.Held}) << C.Name;
    EXPECT_EQ(Log,
              std::vector<std::string>{"Lead 1 (L1) holds " + std::to_string(C.Held) + " samples, fewer than the " +
                                       std::to_string(C.DivideTo) + " pieces it asks; it stays whole."})
        << C.Name;
    M->ClearMemTables(nullptr);
  }
}

// The pieces of a whole report's division are counted before any row is made, against one limit.
// Failed: every lead was bounded only by its own samples, so a small file made (and sealed) row after row for minutes.
TEST_F(ReportRun, TheDivisionOfAReportIsBoundedBeforeAnyRowIsMade)
{
  struct TCase
  {
    std::vector<std::pair<int32_t, int32_t>> Leads; // samples and DivideTo of each row
    const char* Message;
  };
  const TCase Cases[] = {
      {{{20001, 20001}},
       "The leads would be divided into 20001 pieces, more than the limit of 20000 pieces of a report \r\nAt: "
       "TdtmRptTable.DivideLeads() \r\nAt: TdtmRptTable.InitReport(SingleLeadReport)"},
      // Each lead within the limit, the report not.
      {{{10001, 10001}, {700, 1}, {10001, 10001}},
       "The leads would be divided into 20002 pieces, more than the limit of 20000 pieces of a report \r\nAt: "
       "TdtmRptTable.DivideLeads() \r\nAt: TdtmRptTable.InitReport(SingleLeadReport)"},
  };
  for (const TCase& C : Cases) {
    Load(10, [](TdtmRptTable& R) { R.TblRptDetail_LinesPerPage->Clear(); });
    SetLeads(*M, C.Leads);
    const std::vector<int32_t> Before = LeadLengths(*M);
    Log.clear();
    EXPECT_EQ(Run([](TppReport*, TReportAttributes*) {}), C.Message);
    EXPECT_EQ(LeadLengths(*M), Before);
    EXPECT_EQ(Log, std::vector<std::string>{});
    M->ClearMemTables(nullptr);
  }
}

// A lead of Seconds at 250 samples a second, flat but for a mark at the middle of every second s: three samples of
// (s mod 5 + 1) × 2 mm at 10 mm a millivolt and 200 samples a millivolt.
std::vector<int16_t> SecondMarkedLead(int32_t Seconds)
{
  std::vector<int16_t> Samples(static_cast<size_t>(Seconds) * 250, 0);
  for (int32_t S = 0; S < Seconds; ++S)
    for (int32_t K = 0; K < 3; ++K)
      Samples[static_cast<size_t>(S * 250 + 125 + K)] = static_cast<int16_t>((S % 5 + 1) * 40);
  return Samples;
}

// What the pages show of a lead drawn in blue: each page's rows top to bottom, each row's marks left to right.
struct TDrawnLead
{
  std::vector<int32_t> Marks; // s mod 5 of each mark, as its height tells it
  double Seconds = 0;         // the rows' lengths at 25 mm a second
  int32_t Rows = 0;
};

constexpr int32_t PageDpi = 300;

TDrawnLead DrawnLead(TppScreenDevice& Pages)
{
  const double PxPerMm = PageDpi / 25.4;
  const auto Blue = [](QRgb P) { return qBlue(P) > 160 && qRed(P) < 100 && qGreen(P) < 100; };
  TDrawnLead Drawn;
  for (int32_t P = 0; P < Pages.PageCount(); ++P) {
    const QImage Page = Pages.RenderPage(P, PageDpi);
    // A row is a flat line: trace pixels side by side along a line of the page (a mark only rises and falls).
    std::vector<bool> Flat(static_cast<size_t>(Page.height()), false);
    for (int32_t Y = 0; Y < Page.height(); ++Y)
      for (int32_t X = 0, Run = 0; X < Page.width() && !Flat[static_cast<size_t>(Y)]; ++X) {
        Run = Blue(Page.pixel(X, Y)) ? Run + 1 : 0;
        Flat[static_cast<size_t>(Y)] = Run >= 8;
      }
    for (int32_t Y = 0; Y < Page.height(); ++Y) {
      if (!Flat[static_cast<size_t>(Y)])
        continue;
      const int32_t Top = Y;
      while (Y + 1 < Page.height() && Flat[static_cast<size_t>(Y) + 1])
        ++Y;
      int32_t Left = Page.width();
      int32_t Right = -1;
      for (int32_t Line = Top; Line <= Y; ++Line)
        for (int32_t X = 0; X < Page.width(); ++X)
          if (Blue(Page.pixel(X, Line))) {
            Left = std::min(Left, X);
            Right = std::max(Right, X);
          }
      ++Drawn.Rows;
      Drawn.Seconds += (Right - Left) / (25 * PxPerMm);
      // The highest trace pixel of each column up to 15 mm above the row; neighbouring risen columns are one mark.
      int32_t MarkTop = -1;
      int32_t Gap = 0;
      const auto EndMark = [&] {
        if (MarkTop >= 0)
          Drawn.Marks.push_back(static_cast<int32_t>(std::lround((Top - MarkTop) / PxPerMm / 2)) - 1);
        MarkTop = -1;
      };
      for (int32_t X = Left; X <= Right + 3; ++X) {
        int32_t Highest = -1;
        for (int32_t Up = Top - static_cast<int32_t>(15 * PxPerMm); Up < Top - static_cast<int32_t>(PxPerMm); ++Up)
          if (Up >= 0 && X < Page.width() && Blue(Page.pixel(X, Up))) {
            Highest = Up;
            break;
          }
        if (Highest >= 0) {
          MarkTop = MarkTop < 0 ? Highest : std::min(MarkTop, Highest);
          Gap = 0;
        } else if (++Gap > 3) {
          EndMark();
        }
      }
      EndMark();
    }
  }
  return Drawn;
}

// Every second of a lead stands on some page, once: no piece of the division is longer than its page shows, and a
// lead too long for its page (divided or not) is cut into more pieces of that layout.
// Failed: a type-1 page shows three 10-s rows, so with LinesPerPage 6 (60-s pieces), 2 equal pieces of 60 s, or an
// undivided 60-s lead only the first 30 s of each piece were on a page.
TEST_F(ReportRun, EverySecondOfALeadStandsOnItsPagesOnce)
{
  struct TCase
  {
    const char* Name;
    int32_t Type;
    int32_t Seconds;
    int32_t LinesPerPage; // 0: Null
    int32_t DivideTo;
    int32_t MonitorCode = 0;
    bool Centred = false;
  };
  const TCase Cases[] = {
      {"six lines a page", 1, 60, 6, 2},
      {"two equal pieces of 60 s", 1, 120, 0, 2},
      {"an undivided 60-s lead", 1, 60, 0, 1},
      {"three lines a page", 1, 90, 3, 3},
      {"six lines a page of rows 50 apart", 1, 120, 6, 2, 23},
      {"one line a page", 10, 45, 1, 5},
      {"an undivided lead on one unwrapped line a page", 10, 25, 0, 1, 0, true},
  };
  for (const TCase& C : Cases) {
    Load(C.Type, [&](TdtmRptTable& R) {
      if (C.LinesPerPage > 0)
        R.TblRptDetail_LinesPerPage->SetAsInteger(C.LinesPerPage);
      else
        R.TblRptDetail_LinesPerPage->Clear();
      R.TblRptDetail_SeriesColor->SetAsInteger(0xFF0000); // blue
      R.TblRptDetail_PrintSummaryPage->SetAsInteger(2);   // every page a page of the lead
      R.TblRptDetail_CentralizeFirst_Comp->SetAsBoolean(C.Centred);
    });
    A.MonitorCode = C.MonitorCode;
    A.DeviceType = "Screen";
    TdxMemData& Leads = *M->TblRptLeads_;
    TdtmRptTable::EmptyMemTable(&Leads);
    Leads.Append();
    M->TblRptLeads_Lead_Data->SetAsBytes(samplereport::MakeLeadDataBlob(SecondMarkedLead(C.Seconds)));
    M->TblRptLeads_LeadName->SetAsString("II");
    M->TblRptLeads_DivideTo->SetAsInteger(C.DivideTo);
    Leads.Post();
    TDrawnLead Drawn;
    int32_t Pages = 0;
    TModalScript Script;
    Script.Run([&](TForm& Form) {
      TppScreenDevice& Device = dynamic_cast<TppCustomPreviewer&>(Form).Viewer()->ScreenDevice();
      Pages = Device.PageCount();
      Drawn = DrawnLead(Device);
      Form.Close();
    });
    ASSERT_EQ(Run(nullptr), "") << C.Name;
    std::vector<int32_t> Expected;
    for (int32_t S = 0; S < C.Seconds; ++S)
      Expected.push_back(S % 5);
    EXPECT_EQ(Drawn.Marks, Expected) << C.Name;
    // The rows of a page span its piece but the last sample's step: the lead's samples less one a page. Each row ends
    // up to a sample before the next begins, and a row of a few samples at a page's end is too short to measure.
    EXPECT_NEAR(Drawn.Seconds, (C.Seconds * 250 - Pages) / 250.0, (Drawn.Rows * 2 + Pages * 8) / 250.0) << C.Name;
    M->ClearMemTables(nullptr);
    A = TReportAttributes();
  }
}

TEST_F(ReportRun, TheTwelveLeadBoardSetsItsSeriesForTheRunAndTakesThemBack)
{
  struct TCase
  {
    int32_t Leads;
    std::vector<double> Heights;
  };
  for (const TCase& C : {TCase{12, {15, 38, 61, 84, 107, 130}}, TCase{10, {19, 46, 73, 100, 127}}}) {
    Load(16);
    while (M->TblRptLeads_->RecordCount() > C.Leads) {
      M->TblRptLeads_->Last();
      M->TblRptLeads_->Delete();
    }
    const std::string Error = Run([&](TppReport*, TReportAttributes* R) {
      EXPECT_EQ(R->Divisor, C.Leads / 2);
      for (size_t I = 0; I < 6; ++I) {
        const TPDBLineYSeries& S = *M->SlotSeries[I];
        if (I < C.Heights.size()) {
          EXPECT_DOUBLE_EQ(S.HeightMM, C.Heights[I]) << C.Leads << " " << I;
          EXPECT_EQ(S.TitleField(), "LeadName");
          EXPECT_EQ(S.FontSize(), 14);
          EXPECT_EQ(S.TitleOffsetMM().Y, I == 0 ? -8 : -10);
        } else {
          EXPECT_DOUBLE_EQ(S.HeightMM, 0) << C.Leads << " " << I;
        }
      }
      EXPECT_EQ(SeriesIn("P12iGraph_1"), static_cast<int32_t>(C.Heights.size()));
      throw EReportError("stopped");
    });
    EXPECT_EQ(Error.substr(0, 7), "stopped");
    for (size_t I = 0; I < 6; ++I) {
      const TPDBLineYSeries& S = *M->SlotSeries[I];
      EXPECT_DOUBLE_EQ(S.HeightMM, 0);
      EXPECT_EQ(S.TitleField(), "");
      EXPECT_EQ(S.TitleOffsetMM().X, 0);
    }
    EXPECT_EQ(SeriesIn("P12iGraph_1"), 0);
    M->ClearMemTables(nullptr);
  }
}

TEST_F(ReportRun, TheTwelveLeadBoardShowsHalfTheLeadsAPageAndAnOddOneOnAThird)
{
  for (const int32_t Leads : {12, 11}) {
    Load(16);
    while (M->TblRptLeads_->RecordCount() > Leads) {
      M->TblRptLeads_->Last();
      M->TblRptLeads_->Delete();
    }
    A.DeviceType = "Screen";
    TModalScript Script;
    Script.Run([&](TForm& Form) {
      // 12 leads: 6 a page; 11 leads: 5 a page and the eleventh on a third page, as the board's slots cycle.
      EXPECT_EQ(dynamic_cast<TppCustomPreviewer&>(Form).Viewer()->AbsolutePageCount(), Leads == 12 ? 3 : 4);
      Form.Close();
    });
    ASSERT_EQ(Run(nullptr), "");
    M->ClearMemTables(nullptr);
  }
}

TEST_F(ReportRun, PerTypeSettingsHoldForTheRunOnly)
{
  // Type 1 of a monitor of code 1: the first series 5 mm down; code 23: rows 50 apart, the X axis at 0.25.
  Load(1);
  A.MonitorCode = 1;
  EXPECT_EQ(Run([&](TppReport*, TReportAttributes* R) {
              EXPECT_DOUBLE_EQ(M->SlotSeries[0]->TopOffsetMM, 5.0);
              EXPECT_FLOAT_EQ(R->ReferenceValueX, 0.23F);
              throw EReportError("stopped");
            }).substr(0, 7),
            "stopped");
  EXPECT_DOUBLE_EQ(M->SlotSeries[0]->TopOffsetMM, 0);
  A = TReportAttributes();
  M->ClearMemTables(nullptr);
  Load(1);
  A.MonitorCode = 23;
  ASSERT_EQ(Run([&](TppReport*, TReportAttributes*) {
              EXPECT_EQ(M->SlotSeries[0]->RowSpace(), 50);
              EXPECT_FLOAT_EQ(Graph("PGraphPrePost").PGraph()->Axes().AxisX().ReferenceValue(), 0.25F);
            }),
            "");
  M->ClearMemTables(nullptr);

  // Type 15: the two channels' offsets.
  A = TReportAttributes();
  Load(15);
  EXPECT_EQ(Run([&](TppReport*, TReportAttributes*) {
              EXPECT_DOUBLE_EQ(M->SlotSeries[0]->TopOffsetMM, 2.0);
              EXPECT_DOUBLE_EQ(M->SlotSeries[1]->TopOffsetMM, 7.0);
              EXPECT_EQ(M->SlotSeries[0]->RowSpaceMM, -5);
              EXPECT_EQ(SeriesIn("PGraphMultiCurve"), 2);
              throw EReportError("stopped");
            }).substr(0, 7),
            "stopped");
  EXPECT_DOUBLE_EQ(M->SlotSeries[0]->TopOffsetMM, 0);
  EXPECT_DOUBLE_EQ(M->SlotSeries[1]->TopOffsetMM, 0);
  EXPECT_EQ(M->SlotSeries[0]->RowSpaceMM, 0);
  EXPECT_EQ(SeriesIn("PGraphMultiCurve"), 0);
}

TEST_F(ReportRun, EachEcgOfTheComparisonHasItsOwnGraph)
{
  for (const int32_t Channels : {1, 2}) {
    Load(11, [&](TdtmRptTable& R) { R.TblRptDetail_ChanelCountPerRec->SetAsInteger(Channels); });
    ASSERT_EQ(Run([&](TppReport* Report, TReportAttributes*) {
                EXPECT_EQ(Graph("PGraph_Comp2_1").PGraph()->Series(), TSeriesAsLines{M->SlotSeries[0]});
                EXPECT_EQ(Graph("PGraph_Comp2_2").PGraph()->Series(), TSeriesAsLines{M->SlotSeries[1]});
                EXPECT_EQ(M->Need<TppBand>("HeaderBand_Comm2").Report(), Report);
                EXPECT_EQ(Report->SummaryBand(), nullptr);
                EXPECT_EQ(M->Need<TppComponent>("EmgValue_Compare").mmTop(), ppMM(172));
              }),
              "")
        << Channels;
    EXPECT_EQ(SeriesIn("PGraph_Comp2_1"), 0);
    EXPECT_EQ(SeriesIn("PGraph_Comp2_2"), 0);
    M->ClearMemTables(nullptr);
  }
}

TEST_F(ReportRun, OneChannelOnTheMultiCurvePageLeavesTheSecondSeriesOut)
{
  Load(15, [](TdtmRptTable& R) { R.TblRptDetail_ChanelCountPerRec->SetAsInteger(1); });
  ASSERT_EQ(Run([&](TppReport*, TReportAttributes*) {
              EXPECT_EQ(Graph("PGraphMultiCurve").PGraph()->Series(), TSeriesAsLines{M->SlotSeries[0]});
            }),
            "");
}

// Absurd values of the Detail row and empty leads: the run shows its pages or says what is wrong, in time, without a
// crash.
TEST_F(ReportRun, AbsurdDetailValuesNeitherCrashNorHang)
{
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  const double Huge = 1e300;
  struct TCase
  {
    const char* Name;
    std::function<void(TdtmRptTable&)> Change;
  };
  const std::vector<TCase> Cases = {
      {"no paper speed", [](TdtmRptTable& R) { R.TblRptDetail_XmmToSec->SetAsFloat(0); }},
      {"negative paper speed", [](TdtmRptTable& R) { R.TblRptDetail_XmmToSec->SetAsFloat(-25); }},
      {"paper speed not a number", [&](TdtmRptTable& R) { R.TblRptDetail_XmmToSec->SetAsFloat(NaN); }},
      {"huge paper speed", [&](TdtmRptTable& R) { R.TblRptDetail_XmmToSec->SetAsFloat(Huge); }},
      {"no gain", [](TdtmRptTable& R) { R.TblRptDetail_YmmToSec->SetAsFloat(0); }},
      {"gain not a number", [&](TdtmRptTable& R) { R.TblRptDetail_YmmToSec->SetAsFloat(NaN); }},
      {"huge gain", [&](TdtmRptTable& R) { R.TblRptDetail_YmmToSec->SetAsFloat(Huge); }},
      {"ADU not a number", [&](TdtmRptTable& R) { R.TblRptDetail_Adu->SetAsFloat(NaN); }},
      {"huge ADU", [&](TdtmRptTable& R) { R.TblRptDetail_Adu->SetAsFloat(Huge); }},
      {"negative ADU", [](TdtmRptTable& R) { R.TblRptDetail_Adu->SetAsFloat(-200); }},
      {"no samples a second", [](TdtmRptTable& R) { R.TblRptDetail_PointsPerSecond->SetAsInteger(0); }},
      {"a billion samples a second", [](TdtmRptTable& R) { R.TblRptDetail_PointsPerSecond->SetAsInteger(1000000000); }},
      {"grid style beyond pen styles", [](TdtmRptTable& R) { R.TblRptDetail_GridStyle->SetAsInteger(1000); }},
      {"huge pen widths",
       [](TdtmRptTable& R) {
         R.TblRptDetail_CurvePenWidth->SetAsInteger(1000000);
         R.TblRptDetail_BoardPenWidth->SetAsInteger(1000000);
       }},
      {"min-max window not a number", [&](TdtmRptTable& R) { R.TblRptDetail_Min_Max_From_Seconds->SetAsFloat(NaN); }},
  };
  for (const TCase& C : Cases) {
    try {
      Load(2, C.Change);
    } catch (const EConvertError& E) {
      // The load takes the paper speed as a whole number: it refuses one that is not a number.
      EXPECT_NE(std::string(E.Message()).find("is not a valid integer value"), std::string::npos) << C.Name;
      M->ClearMemTables(nullptr);
      continue;
    }
    A.DeviceType = "Screen";
    int32_t Pages = 0;
    TModalScript Script;
    Script.Run([&](TForm& Form) {
      Pages = dynamic_cast<TppCustomPreviewer&>(Form).Viewer()->AbsolutePageCount();
      Form.Close();
    });
    const std::string Error = Run(nullptr);
    EXPECT_TRUE(Error.empty() ? Pages >= 1 : Error.find("At: TdtmRptTable.InitReport(") != std::string::npos)
        << C.Name << ": " << Error;
    M->ClearMemTables(nullptr);
  }
  // Leads without samples: empty graphs.
  Load(2);
  for (M->TblRptLeads_->First(); !M->TblRptLeads_->Eof(); M->TblRptLeads_->Next()) {
    M->TblRptLeads_->Edit();
    M->TblRptLeads_Lead_Data->Clear();
    M->TblRptLeads_->Post();
  }
  A.DeviceType = "Screen";
  TModalScript Script;
  Script.Run([](TForm& Form) { Form.Close(); });
  EXPECT_EQ(Run(nullptr), "");
}

TEST_F(ReportRun, OneFontForTheWholeReportLeavesGraphsAndShapesAlone)
{
  Load(2, [](TdtmRptTable& R) {
    R.TblRptDetail_IsChangeReportsFonts->SetAsBoolean(true);
    R.TblRptDetail_ReportsFontName->SetAsString("Times New Roman");
    R.TblRptDetail_FontCharSet->SetAsInteger(0x1B1); // the low byte counts
  });
  ASSERT_EQ(Run([&](TppReport*, TReportAttributes*) {
              for (const char* Name : {"lblDBLeadName13_1_", "lblPageNumberCom", "lblSysPageNumberCom"}) {
                const TFont& F = M->Need<TppCustomText>(Name).Font();
                EXPECT_EQ(F.Name(), "Times New Roman") << Name;
                EXPECT_EQ(F.Charset(), 0xB1) << Name;
              }
              EXPECT_EQ(M->Need<TppDBMemo>("mmoDBEcgReferralCom").Font().Name(), "Times New Roman");
              EXPECT_EQ(M->Need<TppShape>("shpDBAgeCom").Pen().Color(), clBlack);
            }),
            "");
}

TEST_F(ReportRun, ACurvePenWidthOutsideOneToFiftyDrawsOnePixelWide)
{
  const std::pair<int32_t, int32_t> Cases[] = {{0, 1}, {1, 1}, {3, 3}, {50, 50}, {51, 1}, {-4, 1}};
  for (const auto& [Stored, Drawn] : Cases) {
    Load(2, [&](TdtmRptTable& R) { R.TblRptDetail_CurvePenWidth->SetAsInteger(Stored); });
    ASSERT_EQ(Run([&](TppReport*, TReportAttributes*) {
                for (size_t I = 0; I < 13; ++I)
                  EXPECT_EQ(M->SlotSeries[I]->Pen().Width(), Drawn) << Stored << ", series " << I + 1;
              }),
              "");
    M->ClearMemTables(nullptr);
  }
}

TEST_F(ReportRun, AnOpticalZoomUpToOneHundredthLeavesFiveMillimetreDivisions)
{
  const std::pair<double, double> Cases[] = {{0, 5}, {0.005, 5}, {0.01, 5}, {-0.01, 5}, {1.5, 7.5}, {2, 10}};
  for (const auto& [Zoom, Division] : Cases) {
    Load(2);
    A.OpticalZoom = Zoom;
    ASSERT_EQ(Run([&, Division = Division](TppReport*, TReportAttributes*) {
                for (const char* Name : {"PGraph13_1", "PGraph13_13"}) {
                  const TPStructure& S = Graph(Name).PGraph()->Structure();
                  EXPECT_DOUBLE_EQ(S.MmViewPerDivisionX(), Division) << Zoom << " " << Name;
                  EXPECT_DOUBLE_EQ(S.MmViewPerDivisionY(), Division) << Zoom << " " << Name;
                }
              }),
              "");
    M->ClearMemTables(nullptr);
  }
}

TEST_F(ReportRun, FewerSeriesThanGraphsStopBeforeAnyGraphChanges)
{
  Load(2);
  TPGraph& First = *Graph("PGraph13_1").PGraph();
  First.SetWrapping(true);
  const TPGraphsDaynamicArray Graphs = M->GetReportGraphs(2);
  const TSeriesList Twelve(M->SlotSeries.begin(), M->SlotSeries.begin() + 12);
  const std::function<void()> Calls[] = {
      [&] { M->SetupGraphs(Graphs, A, 2, nullptr, true, nullptr, false, Twelve); },
      [&] { M->AddSeriesToGraphs(Graphs, 2, Twelve); },
      [&] { M->RemoveSeriesFromGraphs(Graphs, 2, Twelve); },
  };
  for (const auto& Call : Calls) {
    try {
      Call();
      ADD_FAILURE() << "no error";
    } catch (const TMessageException& E) {
      // The item's raw text: its line with CR LF.
      EXPECT_EQ(E.Message(), "Graphs number and series number mismatch.\r\n");
    }
    EXPECT_TRUE(First.Wrapping());
    EXPECT_TRUE(First.Series().empty());
  }
}

TEST_F(ReportRun, TheMultiCurvePageCountsItsEcgPagesByTheChannelsOfARecord)
{
  // Six lead rows: one ECG page when a record has no channel count, three with two channels a record. The rulers
  // print on the ECG pages only.
  for (const auto& [Channels, EcgPages] : {std::pair{0, 1}, std::pair{2, 3}}) {
    Load(15, [Channels = Channels](TdtmRptTable& R) { R.TblRptDetail_ChanelCountPerRec->SetAsInteger(Channels); });
    for (int32_t Row = 0; Row < 2; ++Row) {
      M->TblRptLeads_->Append();
      M->TblRptLeads_LeadName->SetAsString(Row == 0 ? "II" : "V5");
      M->TblRptLeads_ChanelNo->SetAsInteger(Row + 1);
      M->TblRptLeads_Lead_Data->SetAsBytes(samplereport::MakeLeadDataBlob({1, 2, 3}));
      M->TblRptLeads_->Post();
    }
    ASSERT_EQ(M->TblRptLeads_->RecordCount(), 6);
    std::vector<int32_t> RulerPages;
    ASSERT_EQ(Run([&](TppReport* Report, TReportAttributes*) {
                TObjectPtr<TppCallbackDevice> Device = TComponent::Create<TppCallbackDevice>();
                Device->OnReceivePage = [&](TppCallbackDevice&, const TppPagePtr& Page) {
                  if (!Page->CommandsOf("Common_Sec_VGraph").empty())
                    RulerPages.push_back(Page->AbsolutePageNo());
                };
                Device->SetPublisher(&Report->Publisher());
                Report->PrintToDevices();
                Device->SetPublisher(nullptr);
              }),
              "");
    std::vector<int32_t> Expected;
    for (int32_t P = 1; P <= EcgPages; ++P)
      Expected.push_back(P);
    EXPECT_EQ(RulerPages, Expected) << Channels << " channels a record";
    M->ClearMemTables(nullptr);
  }
}

TEST_F(ReportRun, AThirteenLeadReportOfTwoChannelsARecordDrawsTwoSeriesAGraph)
{
  Load(2, [](TdtmRptTable& R) { R.TblRptDetail_ChanelCountPerRec->SetAsInteger(2); });
  ASSERT_EQ(Run([&](TppReport*, TReportAttributes*) {
              for (size_t G = 1; G <= 13; ++G) {
                TSeriesAsLines Expected;
                for (size_t S = 2 * (G - 1); S < 2 * G && S < 13; ++S)
                  Expected.push_back(M->SlotSeries[S]);
                EXPECT_EQ(Graph("PGraph13_" + std::to_string(G)).PGraph()->Series(), Expected) << G;
              }
            }),
            "");
}

TEST_F(ReportRun, ATwelveLeadBoardShowsItsFirstTwelveLeadsInTheirRows)
{
  // Regression: more than twelve lead rows gave rows of negative height, drawn above the board.
  Load(16);
  for (const char* Name : {"ECG", "V7"}) {
    M->TblRptLeads_->Append();
    M->TblRptLeads_LeadName->SetAsString(Name);
    M->TblRptLeads_Lead_Data->SetAsBytes(samplereport::MakeLeadDataBlob({1, 2, 3}));
    M->TblRptLeads_->Post();
  }
  ASSERT_EQ(M->TblRptLeads_->RecordCount(), 14);
  ASSERT_EQ(Run([&](TppReport*, TReportAttributes* R) {
              EXPECT_EQ(R->Divisor, 6);
              constexpr double Heights[] = {15, 38, 61, 84, 107, 130};
              for (size_t I = 0; I < 6; ++I) {
                EXPECT_DOUBLE_EQ(M->SlotSeries[I]->HeightMM, Heights[I]) << I;
                EXPECT_EQ(M->LeadTable(static_cast<int32_t>(I + 1))->RecordCount(), 2) << I;
              }
            }),
            "");
  EXPECT_EQ(Log, (std::vector<std::string>{"Lead 13 (ECG) has no place in report type 16; it is left out.",
                                           "Lead 14 (V7) has no place in report type 16; it is left out."}));
}

TEST_F(ReportRun, TheMultiCurveLeadNameLeavesOutTheFirstChannel)
{
  const std::pair<const char*, const char*> Cases[] = {{"post ch1", "Post"},   {"PRE ch1", "Pre"}, {"Post CH1", "Post"},
                                                       {"Pre CH2", "Pre CH2"}, {"II", "II"},       {"", ""}};
  auto& Name = M->Need<TppDBText>("lblDbMultiLeadName_");
  ASSERT_TRUE(Name.OnGetText);
  for (const auto& [Stored, Printed] : Cases) {
    std::string Text = Stored;
    Name.OnGetText(&Name, Text);
    EXPECT_EQ(Text, Printed) << Stored;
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
