// One page, one picture: the 13-lead sample's first page on every output the viewer has (the preview without a
// printer, with a 600-dpi printer and with the private CUPS queue installed, the saved page images, the saved PDF
// read at the same resolutions, and the page printed through the queue) shows every lead frame, and its millimetre
// paper in the same number of pixels of the grid's colours. Printing keeps the page as vectors. The page tool's
// 600-dpi pages are the same with and without the queue.

#include "MillimetrePaper.h"
#include "ReportExport.h"
#include "ReportPages.h"
#include "ViewerModule.h"
#include "fmOrvanPrvDlg.h"

#include "../../viewer/tests/TestPrinter.h"

#include "controls/ModalSeam.h"
#include "report/tests/PrinterTestKit.h"
#include "report/ui/ppPreview.h"
#include "report/ui/ppQtPrinter.h"
#include "report/ui/ppUserInterfaceQt.h"
#include "rtl/FileUtils.h"
#include "testing/TestEnvironment.h"
#include "testing/ToolRun.h"

#include <QAbstractButton>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using orvantest::Quoted;
using orvantest::RunTool;

const std::string Sample = std::string(ORVAN_EXAMPLES_DIR) + "/sample-13-lead.tuq";
constexpr int32_t Resolutions[] = {96, 254};

// The sample's millimetre and five-millimetre colours.
bool IsGridColour(QRgb P)
{
  const auto Near = [P](int R, int G, int B) {
    return std::abs(qRed(P) - R) <= 12 && std::abs(qGreen(P) - G) <= 12 && std::abs(qBlue(P) - B) <= 12;
  };
  return Near(255, 210, 210) || Near(240, 140, 140);
}

int64_t GridPixels(const QImage& Page)
{
  int64_t N = 0;
  for (int32_t Y = 0; Y < Page.height(); ++Y)
    for (int32_t X = 0; X < Page.width(); ++X)
      N += IsGridColour(Page.pixel(X, Y)) ? 1 : 0;
  return N;
}

// The vertical dark lines across the first row of lead cells (page millimetres from the left edge): columns dark on
// nine tenths of the row's height, neighbours closer than 1.5 mm counted as one line.
std::vector<double> DarkVerticalLines(const QImage& Page)
{
  const double PxPerMM = Page.width() / 297.0;
  const auto Top = static_cast<int32_t>((6.35 + 42.6 + 1) * PxPerMM);
  const auto Bottom = static_cast<int32_t>((6.35 + 42.6 + 35) * PxPerMM);
  std::vector<double> Lines;
  for (int32_t X = 0; X < Page.width(); ++X) {
    int32_t Dark = 0;
    for (int32_t Y = Top; Y < Bottom; ++Y)
      Dark += qGray(Page.pixel(X, Y)) < 110 ? 1 : 0;
    if (Dark < 0.9 * (Bottom - Top))
      continue;
    const double MM = X / PxPerMM;
    if (Lines.empty() || MM - Lines.back() > 1.5)
      Lines.push_back(MM);
  }
  return Lines;
}

// Page 1 of a PDF read at Dpi, turned so that its long side runs across.
QImage ReadPdf(const std::string& Pdf, int32_t Dpi)
{
  const std::string Png = Pdf + "-" + std::to_string(Dpi);
  EXPECT_EQ(
      RunTool("pdftoppm -r " + std::to_string(Dpi) + " -f 1 -l 1 -singlefile -png " + Quoted(Pdf) + " " + Quoted(Png))
          .ExitCode,
      0);
  QImage Page(QString::fromStdString(Png + ".png"));
  // The queue prints the landscape page across a portrait sheet, its left edge along the sheet's bottom.
  if (Page.height() > Page.width())
    Page = Page.transformed(QTransform().rotate(90));
  return Page.convertToFormat(QImage::Format_RGB32);
}

QImage ReadPng(const std::string& File)
{
  return QImage(QString::fromStdString(File)).convertToFormat(QImage::Format_RGB32);
}

// Prints the sample from its preview through the queue and waits for the job's file; also writes the preview's page 1
// at each resolution, made with the queue installed, into Folder.
void PrintFromThePreview(const std::string& Folder)
{
  const TViewerModule Module;
  TModalScript Script;
  Script.Run([&](TForm& Form) {
    auto& Preview = dynamic_cast<TfrmPrintPreviewRB&>(Form);
    for (const int32_t Dpi : Resolutions)
      EXPECT_TRUE(Preview.Viewer()->ScreenDevice().RenderPage(0, Dpi).save(
          QString::fromStdString(Folder + "/queue-" + std::to_string(Dpi) + ".png"), "PNG"));
    qobject_cast<QAbstractButton*>(Preview.btnPrint->Widget())->click();
    Form.Close();
  });
  Module->LoadFromFile(Sample, true, nullptr);
  EXPECT_EQ(Script.Remaining(), 0U);
}

TEST(EveryOutput, TheSamplesPageShowsItsFramesAndTheSameGridOnEveryOutput)
{
  ppInstallUserInterface();
  const std::string Folder = orvantest::MakeTempFolder("outputs");
  std::map<int32_t, std::map<std::string, QImage>> Pages;
  for (const auto& [Name, PrinterDpi] : {std::pair{"no printer", 0}, std::pair{"600-dpi printer", 600}}) {
    const reporttest::TPrinterInterface Printer(PrinterDpi, ppUserInterface());
    const std::string Out = Folder + "/" + std::to_string(PrinterDpi);
    for (const int32_t Dpi : Resolutions) {
      ASSERT_EQ(WriteReportPages(Sample, Out + "-" + std::to_string(Dpi), Dpi).Pages, 2);
      Pages[Dpi][std::string("preview, ") + Name] = ReadPng(Out + "-" + std::to_string(Dpi) + "/page_1.png");
    }
    ExportReport(Sample, TExportFormat::Png, Out + "/pages.png", "");
    ASSERT_EQ(RunTool("unzip -o -q " + Quoted(Out + "/pages.zip") + " -d " + Quoted(Out)).ExitCode, 0);
    Pages[96][std::string("page image, ") + Name] = ReadPng(Out + "/pages_1.png");
    ExportReport(Sample, TExportFormat::Pdf, Out + "/saved.pdf", "");
    for (const int32_t Dpi : Resolutions)
      Pages[Dpi][std::string("PDF, ") + Name] = ReadPdf(Out + "/saved.pdf", Dpi);
  }

  ASSERT_TRUE(testprinter::Use()) << "the test printer is not running (scripts/test-printer.sh)";
  ppSetPrinterInfoProvider(nullptr);
  std::filesystem::remove(testprinter::Output());
  PrintFromThePreview(Folder);
  ASSERT_TRUE(testprinter::WaitForPrintedFile(120));
  const std::string Printed = Folder + "/printed.pdf";
  std::filesystem::copy_file(testprinter::Output(), Printed);
  const std::string Saved = Folder + "/queue-saved.pdf";
  ExportReport(Sample, TExportFormat::Pdf, Saved, "");
  for (const int32_t Dpi : Resolutions) {
    Pages[Dpi]["preview, the queue"] = ReadPng(Folder + "/queue-" + std::to_string(Dpi) + ".png");
    Pages[Dpi]["printed"] = ReadPdf(Printed, Dpi);
  }

  // The lead cells' outer borders: five dark lines across the page, at the left edges of the four columns and the
  // right edge of the last.
  const std::vector<double> Borders{13.75, 76.0, 138.5, 201.0, 263.25};
  for (const auto& [Dpi, Outputs] : Pages) {
    int64_t Least = std::numeric_limits<int64_t>::max();
    int64_t Most = 0;
    for (const auto& [Name, Page] : Outputs) {
      ASSERT_FALSE(Page.isNull()) << Name;
      EXPECT_NEAR(Page.width(), 297 * Dpi / 25.4, 2) << Name;
      const std::vector<double> Lines = DarkVerticalLines(Page);
      ASSERT_EQ(Lines.size(), Borders.size()) << Name << " at " << Dpi << " dpi";
      for (size_t I = 0; I < Lines.size(); ++I)
        EXPECT_NEAR(Lines[I], Borders[I], 1.0) << Name << " at " << Dpi << " dpi";
      const int64_t Grid = GridPixels(Page);
      std::cout << Dpi << " dpi, " << Name << ": " << Grid << " grid pixels\n";
      Least = std::min(Least, Grid);
      Most = std::max(Most, Grid);
    }
    EXPECT_LT(Most - Least, Least / 10) << Dpi << " dpi";
  }

  // The print job holds the page as vectors: within twice the bytes of the same pages saved as a PDF.
  const auto JobBytes = std::filesystem::file_size(Printed);
  const auto SavedBytes = std::filesystem::file_size(Saved);
  std::cout << "print job " << JobBytes << " bytes, saved PDF " << SavedBytes << " bytes\n";
  EXPECT_LE(JobBytes, 2 * SavedBytes);
  testprinter::ExpectPrintedSample(Printed);
}

// With the private queue, a 600-dpi printer, as the default printer, the page tool laid the graphs out at the
// printer's resolution: at 600 dpi the 1 mm grid became dashes (a fifth fewer grid pixels than without a printer) and
// the lead frames thinner. The tool writes the same pages with and without the queue.
TEST(EveryOutput, ThePageToolDrawsTheSamePagesWithAndWithoutThePrinterQueue)
{
  ASSERT_TRUE(testprinter::Use()) << "the test printer is not running (scripts/test-printer.sh)";
  // An A4 page at 600 dpi is larger than Qt reads by default.
  QImageReader::setAllocationLimit(512);
  const std::string Folder = orvantest::MakeTempFolder("queue-pages");
  const std::string Queue = std::getenv("CUPS_SERVER");
  const std::map<std::string, std::string> Servers{{"none", "/nonexistent/cups.sock"}, {"queue", Queue}};
  for (const auto& [Name, Server] : Servers) {
    const orvantest::TToolRun Run = RunTool("CUPS_SERVER=" + Quoted(Server) + " " + Quoted(ORVAN_REPORT_PAGES) + " " +
                                            Quoted(Sample) + " " + Quoted(Folder + "/" + Name) + " --dpi 600");
    ASSERT_EQ(Run.ExitCode, 0) << Run.Output;
  }
  for (const char* Page : {"/page_1.png", "/page_2.png"}) {
    const QImage Without = ReadPng(Folder + "/none" + Page);
    const QImage With = ReadPng(Folder + "/queue" + Page);
    ASSERT_FALSE(Without.isNull()) << Page;
    ASSERT_EQ(With.size(), Without.size()) << Page;
    int64_t Differing = 0;
    for (int32_t Y = 0; Y < With.height(); ++Y)
      for (int32_t X = 0; X < With.width(); ++X)
        Differing += With.pixel(X, Y) != Without.pixel(X, Y) ? 1 : 0;
    std::cout << Page << " at 600 dpi: " << GridPixels(Without) << " grid pixels without a printer, "
              << GridPixels(With) << " with the queue\n";
    EXPECT_EQ(Differing, 0) << Page;
  }
}

} // namespace
