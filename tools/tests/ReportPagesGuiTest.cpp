// The bundled 13-lead sample as the preview shows it, measured on its page images: millimetre paper at the paper's
// scale and every trace inside its graph, with and without a printer installed.

#include "MillimetrePaper.h"
#include "ReportPages.h"
#include "SampleReport.h"
#include "dmRptTable.h"
#include "ppPGraph.h"
#include "utDataSetsToXML.h"
#include "utZip.h"

#include "report/tests/PrinterTestKit.h"
#include "report/ui/ppUserInterfaceQt.h"
#include "testing/TestEnvironment.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

using namespace pagemeasure;

constexpr int32_t Dpi = 254; // 10 pixels a millimetre
const std::string Sample = std::string(ORVAN_EXAMPLES_DIR) + "/sample-13-lead.tuq";

TEST(ReportPages, TheSamplePreviewIsOnMillimetrePaperWithoutAPrinter)
{
  const std::string Folder = orvantest::MakeTempFolder("pages");
  const TReportPagesResult R = WriteReportPages(Sample, Folder, Dpi);
  EXPECT_EQ(R.Pages, 2);
  EXPECT_EQ(R.FormClass, "TfrmPrintPreviewRB");
  EXPECT_TRUE(R.Maximised);
  EXPECT_EQ(R.Caption, "Orvan Report Viewer");
  ExpectMillimetrePaper(Folder + "/page_1.png");

  // The PDF as the standard tools read it: two A4 landscape pages, the leads, title, patient and rulers on the ECG
  // page, the summary's text on the next.
  const std::string Pdf = Folder + "/preview.pdf";
  const std::string Info = CommandOutput("pdfinfo '" + Pdf + "'");
  EXPECT_NE(Info.find("Pages:           2"), std::string::npos) << Info;
  EXPECT_NE(Info.find("Page size:       842 x 595 pts (A4)"), std::string::npos) << Info;
  const std::vector<std::string> First = Lines(CommandOutput("pdftotext -f 1 -l 1 '" + Pdf + "' -"));
  const auto Has = [](const std::vector<std::string>& Text, const std::string& Line) {
    return std::find(Text.begin(), Text.end(), Line) != Text.end();
  };
  for (const char* Lead : {"I", "II", "III", "aVR", "aVL", "aVF", "V1", "V2", "V3", "V4", "V5", "V6"})
    EXPECT_TRUE(Has(First, Lead)) << Lead;
  for (const char* Text : {"ECG Report", "Dana", "Keller", "[mm]", "[sec]"})
    EXPECT_TRUE(Has(First, Text)) << Text;
  const std::string Second = CommandOutput("pdftotext -f 2 -l 2 '" + Pdf + "' -");
  EXPECT_NE(Second.find("Sinus rhythm, 72 bpm. Normal axis. No acute ST changes."), std::string::npos) << Second;
}

TEST(ReportPages, TheSamplePreviewIsOnMillimetrePaperWithAPrinter)
{
  ppInstallUserInterface();
  const reporttest::TPrinterInterface Printer(600, ppUserInterface());
  const std::string Folder = orvantest::MakeTempFolder("pages");
  EXPECT_EQ(WriteReportPages(Sample, Folder, Dpi).Pages, 2);
  ExpectMillimetrePaper(Folder + "/page_1.png");
}

// Every report type of the generator opens in the preview on millimetre paper with its leads named.
class ReportPagesOfType : public ::testing::TestWithParam<int32_t>
{
};

TEST_P(ReportPagesOfType, OpensOnMillimetrePaperWithItsLeadsNamed)
{
  const int32_t Type = GetParam();
  const std::string Folder = orvantest::MakeTempFolder("type");
  const std::string File = Folder + "/sample-type-" + std::to_string(Type) + ".tuq";
  samplereport::WriteSampleReport(File, Type);
  const TReportPagesResult R = WriteReportPages(File, Folder, Dpi);
  EXPECT_GE(R.Pages, 1);
  const std::string Pdf = Folder + "/preview.pdf";
  const std::string Info = CommandOutput("pdfinfo '" + Pdf + "'");
  EXPECT_NE(Info.find(Type == 11 ? "Page size:       792 x 612 pts (letter)" : "Page size:       842 x 595 pts (A4)"),
            std::string::npos)
      << Info;
  const std::vector<std::string> Text = Lines(CommandOutput("pdftotext '" + Pdf + "' -"));
  // The multi-curve page names its leads by their first channel.
  const std::vector<std::string> Leads =
      Type == 15 ? std::vector<std::string>{"II", "CH1", "CH2"} : samplereport::LeadNames(Type);
  for (const std::string& Lead : Leads)
    EXPECT_NE(std::find(Text.begin(), Text.end(), Lead), Text.end()) << Lead;

  // The first graph of the type, where the template puts it below the header.
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  const TppPGraph& G = *M->GetReportGraphs(Type).at(0);
  const double HeaderMM = Type == 11 ? 22.0 : 42.6;
  const QImage Page(QString::fromStdString(Folder + "/page_1.png"));
  ASSERT_FALSE(Page.isNull());
  ExpectDivisionsInGraph(Page, {6.35 + G.mmLeft() / 1000.0, 6.35 + HeaderMM + G.mmTop() / 1000.0, G.mmWidth() / 1000.0,
                                G.mmHeight() / 1000.0});

  if (Type == 11) {
    const std::string All = CommandOutput("pdftotext '" + Pdf + "' -");
    EXPECT_NE(All.find("00417"), std::string::npos);
    EXPECT_NE(All.find("00388"), std::string::npos);
  }
  if (Type == 16) {
    const std::vector<std::string> First = Lines(CommandOutput("pdftotext -f 1 -l 1 '" + Pdf + "' -"));
    const std::vector<std::string> Second = Lines(CommandOutput("pdftotext -f 2 -l 2 '" + Pdf + "' -"));
    for (const char* Lead : {"I", "II", "III", "aVR", "aVL", "aVF"})
      EXPECT_NE(std::find(First.begin(), First.end(), Lead), First.end()) << Lead;
    for (const char* Lead : {"V1", "V2", "V3", "V4", "V5", "V6"})
      EXPECT_NE(std::find(Second.begin(), Second.end(), Lead), Second.end()) << Lead;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryType, ReportPagesOfType, ::testing::ValuesIn(samplereport::ReportTypes()));

// The lengths in pixels of the trace runs of a page: for each column of the graph rectangle, the number of separate
// runs of trace pixels (one for each wrapped row the column crosses).
int64_t TraceRunsInColumns(const QImage& Page, const TGraphRect& R)
{
  int64_t Runs = 0;
  const auto Top = static_cast<int32_t>(R.Top * 10) + 2;
  const auto Bottom = static_cast<int32_t>((R.Top + R.Height) * 10) - 2;
  for (auto X = static_cast<int32_t>(R.Left * 10) - 1; X <= static_cast<int32_t>((R.Left + R.Width) * 10) + 1; ++X) {
    bool In = false;
    for (int32_t Y = Top; Y < Bottom; ++Y) {
      const bool On = IsTrace(Page.pixel(X, Y));
      Runs += On && !In ? 1 : 0;
      In = On;
    }
  }
  return Runs;
}

// A ten-minute lead on the one-lead-a-page report is cut into pages that together hold the whole recording once:
// the traces of all pages are as long as ten minutes at 25 mm a second.
TEST(ReportPages, ALongRecordingIsCutIntoPagesThatHoldItOnce)
{
  const std::string Folder = orvantest::MakeTempFolder("long");
  const std::string File = Folder + "/long.tuq";
  {
    TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
    for (TDataSet* T : M->ReportFileTables())
      T->Open();
    samplereport::FillSampleReport(*M, 1, 600);
    // One lead only: the first.
    while (M->TblRptLeads_->RecordCount() > 1) {
      M->TblRptLeads_->Last();
      M->TblRptLeads_->Delete();
    }
    // No summary page, so that every page is an ECG page.
    M->TblRptDetail_->First();
    M->TblRptDetail_->Edit();
    M->TblRptDetail_PrintSummaryPage->SetAsInteger(2);
    M->TblRptDetail_->Post();
    SaveDataSetsToFile(TuqXmlEntryName, File, M->ReportFileTables(), ReportFileTableNames, ReportFileDescription, 0, "",
                       doNodeAutoIndent);
  }
  const TReportPagesResult R = WriteReportPages(File, Folder, Dpi);
  // 150,000 samples in pages of three 250.8-mm lines (7,524 samples): 20 pages.
  EXPECT_EQ(R.Pages, 20);
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  const TppPGraph& G = *M->GetReportGraphs(1).at(0);
  const TGraphRect Graph{6.35 + G.mmLeft() / 1000.0, 6.35 + 42.6 + G.mmTop() / 1000.0, G.mmWidth() / 1000.0,
                         G.mmHeight() / 1000.0};
  int64_t Pixels = 0;
  for (int32_t P = 1; P <= R.Pages; ++P) {
    const QImage Page(QString::fromStdString(Folder + "/page_" + std::to_string(P) + ".png"));
    ASSERT_FALSE(Page.isNull()) << P;
    Pixels += TraceRunsInColumns(Page, Graph);
  }
  // Ten minutes at 25 mm a second is 15,000 mm, 150,000 pixels at 10 pixels a millimetre.
  EXPECT_NEAR(static_cast<double>(Pixels), 150000.0, 150000.0 * 0.02);
}

} // namespace
