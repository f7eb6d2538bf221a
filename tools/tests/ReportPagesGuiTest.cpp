// The bundled 13-lead sample as the preview shows it, measured on its page images: millimetre paper at the paper's
// scale and every trace inside its graph, with and without a printer installed.

#include "MillimetrePaper.h"
#include "ReportPages.h"
#include "SampleReport.h"
#include "dmRptTable.h"
#include "ppPGraph.h"
#include "utDataSetsToXML.h"
#include "utZip.h"

#include "report/ppBands.h"
#include "report/ppPrinter.h"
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
  EXPECT_EQ(R.Files,
            (std::vector<std::string>{Folder + "/page_1.png", Folder + "/page_2.png", Folder + "/preview.pdf"}));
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

// The notches of a ruler drawn in Rect (page pixels): their columns, and which of them are the long ones (the
// seconds, millimetres by ten or millivolts). The notches stand on one line at the ruler's bottom, the long ones
// reaching higher; the scale's numbers stand above them.
struct TNotches
{
  std::vector<double> All, Long;
};

TNotches NotchesIn(const QImage& Page, const QRect& Rect)
{
  const auto Dark = [&](int32_t X, int32_t Y) { return qGray(Page.pixel(X, Y)) < 128; };
  int32_t Bottom = -1;
  for (int32_t X = Rect.left(); X <= Rect.right(); ++X)
    for (int32_t Y = Rect.top(); Y <= Rect.bottom(); ++Y)
      if (Dark(X, Y))
        Bottom = std::max(Bottom, Y);
  // The height of the dark run of each column that reaches the bottom line, 0 for none.
  std::vector<int32_t> Height(static_cast<size_t>(Rect.width()), 0);
  for (int32_t X = Rect.left(); X <= Rect.right(); ++X)
    for (int32_t Y = Bottom; Y >= Rect.top() && Dark(X, Y); --Y)
      ++Height[static_cast<size_t>(X - Rect.left())];
  const int32_t Longest = Bottom < 0 ? 0 : *std::max_element(Height.begin(), Height.end());
  TNotches N;
  int32_t RunStart = -1;
  int32_t RunHeight = 0;
  for (int32_t X = 0; X <= Rect.width(); ++X) {
    const int32_t H = X < Rect.width() ? Height[static_cast<size_t>(X)] : 0;
    if (H > 0 && RunStart < 0) {
      RunStart = X;
      RunHeight = H;
    } else if (H > 0) {
      RunHeight = std::max(RunHeight, H);
    } else if (RunStart >= 0) {
      const double Centre = Rect.left() + (RunStart + X - 1) / 2.0;
      N.All.push_back(Centre);
      if (RunHeight >= Longest - 1)
        N.Long.push_back(Centre);
      RunStart = -1;
    }
  }
  return N;
}

// Regression: the combined footer's rulers kept the template's 25 mm a second whatever the report's paper speed.
TEST(ReportPages, TheCombinedFootersSecondsRulerShowsTheReportsPaperSpeed)
{
  for (const int32_t MmPerSecond : {50, 25}) {
    const std::string Folder = orvantest::MakeTempFolder("speed");
    const std::string File = Folder + "/report.tuq";
    samplereport::WriteSampleReport(File, 2, 0, {"FullCombinedName=1", "XmmToSec=" + std::to_string(MmPerSecond)});
    ASSERT_EQ(WriteReportPages(File, Folder, Dpi).Pages, 2);
    const QImage Page(QString::fromStdString(Folder + "/page_1.png"));
    ASSERT_FALSE(Page.isNull());
    // The seconds ruler of the combined footer (8.6 mm high, at the page's bottom margin), in page pixels.
    TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
    const TppComponent& Ruler = M->Need<TppComponent>("ppVGraph5");
    const double FooterTop = 210 - 6.35 - M->Need<TppBand>("FooterBandCommon_Combined").mmHeight() / 1000.0;
    const QRect Rect(static_cast<int32_t>((6.35 + Ruler.mmLeft() / 1000.0) * 10),
                     static_cast<int32_t>((FooterTop + Ruler.mmTop() / 1000.0) * 10), Ruler.mmWidth() / 100,
                     Ruler.mmHeight() / 100);
    const TNotches N = NotchesIn(Page, Rect);
    // A second every MmPerSecond millimetres, ten notches to the second.
    ASSERT_GE(N.Long.size(), 2U) << MmPerSecond;
    for (size_t I = 1; I < N.Long.size(); ++I)
      EXPECT_NEAR(N.Long[I] - N.Long[I - 1], MmPerSecond * 10, 2) << MmPerSecond;
    ASSERT_GE(N.All.size(), 10U) << MmPerSecond;
    for (size_t I = 1; I < N.All.size(); ++I)
      EXPECT_NEAR(N.All[I] - N.All[I - 1], MmPerSecond, 1.5) << MmPerSecond << " notch " << I;
  }
}

} // namespace
