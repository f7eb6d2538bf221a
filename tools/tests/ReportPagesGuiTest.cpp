// The bundled 13-lead sample as the preview shows it, measured on its page images: millimetre paper at the paper's
// scale and every trace inside its graph, with and without a printer installed.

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

// A pixel of the major grid (RGB 240, 140, 140 as the sample stores it), of the trace (black), or neither.
bool IsMajorGrid(QRgb P)
{
  return std::abs(qRed(P) - 240) < 30 && std::abs(qGreen(P) - 140) < 40 && std::abs(qBlue(P) - 140) < 40;
}
bool IsTrace(QRgb P) { return qRed(P) < 90 && qGreen(P) < 90 && qBlue(P) < 90; }

// Centres of the runs of major-grid pixels along row Y from X0 to X1.
std::vector<double> GridLinesAlongRow(const QImage& Page, int32_t Y, int32_t X0, int32_t X1)
{
  std::vector<double> Centres;
  int32_t RunStart = -1;
  for (int32_t X = X0; X <= X1; ++X) {
    const bool On = X < X1 && IsMajorGrid(Page.pixel(X, Y));
    if (On && RunStart < 0)
      RunStart = X;
    if (!On && RunStart >= 0) {
      Centres.push_back((RunStart + X - 1) / 2.0);
      RunStart = -1;
    }
  }
  return Centres;
}

// The graph rectangles of the 13-lead page in page pixels: margin 6.35 mm, header 42.6 mm, then the detail band.
struct TGraphRect
{
  double Left, Top, Width, Height; // millimetres on the page
};
std::vector<TGraphRect> ThirteenLeadGraphs()
{
  std::vector<TGraphRect> Rects;
  constexpr double Lefts[] = {7.4, 69.8, 132.3, 194.7};
  constexpr double Tops[] = {0, 36.5, 73.0};
  constexpr double X0 = 6.35;
  constexpr double Y0 = 6.35 + 42.6;
  for (int32_t Slot = 1; Slot <= 12; ++Slot)
    Rects.push_back({X0 + Lefts[(Slot - 1) % 4], Y0 + Tops[(Slot - 1) / 4], 62.2, 36.2});
  Rects.push_back({X0 + 7.4, Y0 + 109.5, 249.5, 36.2});
  return Rects;
}

// What a command printed on its standard output.
std::string CommandOutput(const std::string& Command)
{
  std::string Out;
  if (FILE* P = popen(Command.c_str(), "r")) {
    char Buffer[4096];
    size_t N = 0;
    while ((N = fread(Buffer, 1, sizeof Buffer, P)) > 0)
      Out.append(Buffer, N);
    pclose(P);
  }
  return Out;
}

std::vector<std::string> Lines(const std::string& Text)
{
  std::vector<std::string> Result;
  std::istringstream In(Text);
  for (std::string L; std::getline(In, L);)
    Result.push_back(L);
  return Result;
}

void ExpectMillimetrePaper(const std::string& Folder)
{
  const QImage Page(QString::fromStdString(Folder + "/page_1.png"));
  ASSERT_FALSE(Page.isNull());
  ASSERT_EQ(Page.width(), 2970);
  const std::vector<TGraphRect> Graphs = ThirteenLeadGraphs();
  const TGraphRect& First = Graphs[0];
  // Along a row near the top of the first graph, where no trace runs.
  const auto Y = static_cast<int32_t>((First.Top + 3) * 10);
  const std::vector<double> Lines = GridLinesAlongRow(Page, Y, static_cast<int32_t>(First.Left * 10) + 3,
                                                      static_cast<int32_t>((First.Left + First.Width) * 10) - 3);
  ASSERT_GE(Lines.size(), 11U);
  for (size_t I = 1; I < Lines.size(); ++I)
    EXPECT_NEAR(Lines[I] - Lines[I - 1], 50, 1) << "between lines " << I - 1 << " and " << I;
  EXPECT_NEAR(Lines[10] - Lines[0], 500, 3);

  // No trace pixel outside the graphs within the detail band (the lead names are inside their graphs).
  const auto InsideAGraph = [&](int32_t X, int32_t PY) {
    for (const TGraphRect& R : Graphs)
      if (X >= R.Left * 10 - 1 && X <= (R.Left + R.Width) * 10 + 1 && PY >= R.Top * 10 - 1 &&
          PY <= (R.Top + R.Height) * 10 + 1)
        return true;
    return false;
  };
  int32_t Outside = 0;
  int32_t Inside = 0;
  for (int32_t PY = static_cast<int32_t>(Graphs[0].Top * 10); PY < static_cast<int32_t>((Graphs[12].Top + 36.2) * 10);
       ++PY)
    for (int32_t X = 0; X < Page.width(); ++X)
      if (IsTrace(Page.pixel(X, PY)))
        ++(InsideAGraph(X, PY) ? Inside : Outside);
  EXPECT_EQ(Outside, 0);
  EXPECT_GT(Inside, 10000);
}

TEST(ReportPages, TheSamplePreviewIsOnMillimetrePaperWithoutAPrinter)
{
  const std::string Folder = orvantest::MakeTempFolder("pages");
  const TReportPagesResult R = WriteReportPages(Sample, Folder, Dpi);
  EXPECT_EQ(R.Pages, 2);
  EXPECT_EQ(R.FormClass, "TfrmPrintPreviewRB");
  EXPECT_TRUE(R.Maximised);
  EXPECT_EQ(R.Caption, "Orvan Report Viewer");
  ExpectMillimetrePaper(Folder);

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
  ExpectMillimetrePaper(Folder);
}

} // namespace
