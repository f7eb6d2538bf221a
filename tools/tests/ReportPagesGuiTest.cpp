// The bundled 13-lead sample as the preview shows it, measured on its page images: millimetre paper at the paper's
// scale and every trace inside its graph, with and without a printer installed.

#include "MillimetrePaper.h"
#include "ReportPages.h"

#include "report/ppPrinter.h"
#include "report/ppUserInterface.h"
#include "report/ui/ppUserInterfaceQt.h"
#include "testing/TestEnvironment.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using namespace pagemeasure;

constexpr int32_t Dpi = 254; // 10 pixels a millimetre
const std::string Sample = std::string(ORVAN_EXAMPLES_DIR) + "/sample-13-lead.tuq";

// The engine's own user interface, but with a 600-dpi printer installed.
class TWithPrinter : public TppUserInterface
{
public:
  explicit TWithPrinter(TppUserInterface& Inner) : FInner(Inner) { ppSetUserInterface(this); }
  ~TWithPrinter() override { ppSetUserInterface(&FInner); }
  TWithPrinter(const TWithPrinter&) = delete;
  TWithPrinter& operator=(const TWithPrinter&) = delete;

  std::vector<std::string> PrinterNames() override { return {"Test"}; }
  std::string DefaultPrinterName() override { return "Test"; }
  std::unique_ptr<TppPrinter> CreatePrinter(const TppPrinterSetup& Setup, const std::string&) override
  {
    auto P = std::make_unique<TppPrinter>(600, 600);
    P->SetPrinterSetup(Setup);
    return P;
  }
  bool ExecutePrintDialog(TppReport& Report, TppPrintRequest& Request) override
  {
    return FInner.ExecutePrintDialog(Report, Request);
  }
  std::unique_ptr<TppCancelDialogHandle> ShowCancelDialog(TppReport& Report) override
  {
    return FInner.ShowCancelDialog(Report);
  }
  void Preview(TppReport& Report) override { FInner.Preview(Report); }

private:
  TppUserInterface& FInner;
};

TEST(ReportPages, TheSamplePreviewIsOnMillimetrePaperWithoutAPrinter)
{
  const std::string Folder = orvantest::MakeTempFolder("pages");
  const TReportPagesResult R = WriteReportPages(Sample, Folder, Dpi);
  EXPECT_EQ(R.Pages, 2);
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
  TWithPrinter Printer(*ppUserInterface());
  const std::string Folder = orvantest::MakeTempFolder("pages");
  EXPECT_EQ(WriteReportPages(Sample, Folder, Dpi).Pages, 2);
  ExpectMillimetrePaper(Folder + "/page_1.png");
}

} // namespace
