// A report with a graph component showing a synthetic lead, output on every device: PDF and page images show the
// picture made at generation at the component's place and size; the printer gets the graph drawn at its resolution;
// the preview shows a picture laid out at its reference resolution, as it was when the page was generated, whatever
// printer is installed.

#include "LeadRendering.h"
#include "TestEnvironment.h"
#include "ppPGraph.h"
#include "report/ppImageDevice.h"
#include "report/ppPDFDevice.h"
#include "report/ppPrinter.h"
#include "report/ppReport.h"
#include "report/tests/PrinterTestKit.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

using namespace reporttest;

namespace {

// The component's place in the detail band and the page margins, millimetres.
constexpr double MarginMM = 10;
constexpr double LeftMM = 20;
constexpr double TopMM = 30;
constexpr double WidthMM = 150;
constexpr double HeightMM = 60;
constexpr int32_t FileDpi = 300;

bool IsFrame(QRgb C) { return qBlue(C) > 160 && qRed(C) < 90 && qGreen(C) < 90; }
// Grid ink: neither paper, nor frame, nor trace.
bool IsGrid(QRgb C) { return qRed(C) > 150 && (qGreen(C) < 235 || qBlue(C) < 235) && !IsFrame(C); }

// The bounding box of the graph's frame (its outer border, drawn in blue).
QRect FrameBox(const QImage& Image)
{
  QRect Box;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X)
      if (IsFrame(Image.pixel(X, Y)))
        Box = Box.united(QRect(X, Y, 1, 1));
  return Box;
}

// The mean distance in pixels between neighbouring vertical grid lines, measured along the row between the first
// two millimetres below the graph's top that crosses the least grid ink (so that it runs between horizontal lines).
double MeanGridSpacing(const QImage& Image, const QRect& Box, int32_t Dpi)
{
  const int FromX = Box.left() + Box.width() / 5;
  const int ToX = Box.right() - Box.width() / 20;
  int BestRow = -1;
  int BestInk = 0;
  for (int Y = Box.top() + Dpi / 25; Y < Box.top() + 4 * Dpi / 25; ++Y) {
    int Ink = 0;
    for (int X = FromX; X <= ToX; ++X)
      Ink += IsGrid(Image.pixel(X, Y)) ? 1 : 0;
    if (BestRow < 0 || Ink < BestInk) {
      BestRow = Y;
      BestInk = Ink;
    }
  }
  std::vector<double> Centres;
  for (int X = FromX; X <= ToX;) {
    if (!IsGrid(Image.pixel(X, BestRow))) {
      ++X;
      continue;
    }
    const int Start = X;
    while (X <= ToX && IsGrid(Image.pixel(X, BestRow)))
      ++X;
    Centres.push_back((Start + X - 1) / 2.0);
  }
  if (Centres.size() < 2)
    return 0;
  return (Centres.back() - Centres.front()) / static_cast<double>(Centres.size() - 1);
}

double PixelsToMM(double Pixels, int32_t Dpi) { return Pixels * 25.4 / Dpi; }

// The frame must stand at the component's place on the page and have its size, within half a millimetre; the grid's
// lines stand one millimetre apart on average.
void ExpectGraphPlaced(const QImage& Image, int32_t Dpi)
{
  const QRect Box = FrameBox(Image);
  ASSERT_FALSE(Box.isNull());
  EXPECT_NEAR(PixelsToMM(Box.left(), Dpi), MarginMM + LeftMM, 0.5);
  EXPECT_NEAR(PixelsToMM(Box.top(), Dpi), MarginMM + TopMM, 0.5);
  EXPECT_NEAR(PixelsToMM(Box.right() + 1, Dpi), MarginMM + LeftMM + WidthMM, 0.5);
  EXPECT_NEAR(PixelsToMM(Box.bottom() + 1, Dpi), MarginMM + TopMM + HeightMM, 0.5);
  EXPECT_NEAR(MeanGridSpacing(Image, Box, Dpi), Dpi / 25.4, 0.1);
}

// A one-page A4 report whose detail band holds one graph component set up as the viewer sets up its lead graphs.
struct TGraphReport
{
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  TppReport* Report = TComponent::Create<TppReport>(*Root);
  TppPGraph* Graph = nullptr;
  TObjectPtr<TPLineYSeries> Lead = TComponent::Create<TPLineYSeries>();

  TGraphReport()
  {
    SetA4Page(*Report, MarginMM);
    TppBand* Detail = Report->CreateBand(bkDetail);
    Detail->SetmmHeight(ppMM(120));
    Graph = TComponent::Create<TppPGraph>(*Root);
    Graph->SetName("LeadGraph");
    Graph->SetBand(Detail);
    Graph->SetmmBounds(ppMM(LeftMM), ppMM(TopMM), ppMM(WidthMM), ppMM(HeightMM));

    TPGrid& Grid = Graph->Grid();
    Grid.MillimetersColor = RGB(250, 196, 196);
    Grid.ReportMainGridColor = RGB(232, 120, 120);
    Grid.SetDrawMillimetreDivisions(true);
    for (TPGridLine* Line : {&Grid.XLine(), &Grid.YLine()}) {
      Line->Major().Pen().SetStyle(psSolid);
      Line->Major().Pen().SetWidth(1);
    }
    Graph->Axes().AxisX().SetReferenceType(rtPercent);
    Graph->Axes().AxisX().SetReferenceValue(50);
    Graph->BorderInner().SetVisible(false);
    Graph->BorderOuter().SetVisible(true);
    Graph->BorderOuter().SetWidth(1);
    Graph->BorderOuter().Pen().SetColor(clBlue);
    Graph->Structure().SetMmPerSecondX(25);
    Graph->Structure().SetMmPerMvY(10);

    const TSyntheticLead Samples = SyntheticLeads(1, 8, 500, 200).front();
    Lead->SetTitle(Samples.Name);
    Lead->CentrilizeOnY = true;
    Lead->SetPointsPerSecond(500);
    Lead->SetAduAmplitudeRangeBitsResolution(200, 0, 0);
    Lead->Pen().SetColor(clBlack);
    Lead->YValues().SetDataType(btSmallInt);
    for (int16_t V : Samples.Samples)
      Lead->YValues().AddSmallInt(V);
    Graph->PGraph()->AddSeries(Lead.get());
  }

  ~TGraphReport() { Graph->PGraph()->RemoveAllSeries(); }

  void Generate(std::initializer_list<TppDevice*> Devices)
  {
    for (TppDevice* D : Devices)
      D->SetPublisher(&Report->Publisher());
    Report->PrintToDevices();
    for (TppDevice* D : Devices)
      D->SetPublisher(nullptr);
  }

  // The graph's rectangle on the page in pixels of Dpi.
  static TRect PageRect(int32_t Dpi)
  {
    return Rect(ppMicronsToPixels(ppMM(MarginMM + LeftMM), Dpi), ppMicronsToPixels(ppMM(MarginMM + TopMM), Dpi),
                ppMicronsToPixels(ppMM(MarginMM + LeftMM + WidthMM), Dpi),
                ppMicronsToPixels(ppMM(MarginMM + TopMM + HeightMM), Dpi));
  }

  // The graph drawn straight onto a white page of a printer with Caps, at its place.
  QImage DrawnDirectly(const TDeviceCaps& Caps)
  {
    QImage Page(Caps.HorzRes, Caps.VertRes, QImage::Format_RGB32);
    Page.fill(Qt::white);
    QPainter Painter(&Page);
    TCanvas Canvas(&Painter, Caps);
    Graph->PGraph()->DrawOnCanvas(Canvas, PageRect(Caps.LogPixelsX));
    Canvas.Detach();
    return Page;
  }
};

// The share of ink pixels of A inside R with no pixel of nearly the same colour within Radius pixels in B.
double UnmatchedInk(const QImage& A, const QImage& B, const TRect& R, int Radius)
{
  const auto Near = [](QRgb P, QRgb Q) {
    return std::abs(qRed(P) - qRed(Q)) < 40 && std::abs(qGreen(P) - qGreen(Q)) < 40 &&
           std::abs(qBlue(P) - qBlue(Q)) < 40;
  };
  int64_t Ink = 0;
  int64_t Unmatched = 0;
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X) {
      const QRgb P = A.pixel(X, Y);
      if (P == qRgb(255, 255, 255))
        continue;
      ++Ink;
      bool Found = false;
      for (int DY = -Radius; DY <= Radius && !Found; ++DY)
        for (int DX = -Radius; DX <= Radius && !Found; ++DX)
          Found = B.valid(X + DX, Y + DY) && Near(P, B.pixel(X + DX, Y + DY));
      Unmatched += Found ? 0 : 1;
    }
  return Ink > 0 ? static_cast<double>(Unmatched) / static_cast<double>(Ink) : 1.0;
}

bool HavePoppler() { return !QStandardPaths::findExecutable("pdftoppm").isEmpty(); }

TEST(PGraphOutput, PdfAndImagesShowTheGraphAtTheComponentsPlaceAndScale)
{
  TGraphReport K;
  const std::string Folder = orvantest::MakeTempFolder("graph");
  TObjectPtr<TppPDFDevice> Pdf = TComponent::Create<TppPDFDevice>();
  Pdf->SetFileName(Folder + "/graph.pdf");
  TObjectPtr<TppPNGDevice> Png = TComponent::Create<TppPNGDevice>();
  Png->SetFileName(Folder + "/graph.png");
  Png->SetResolution(FileDpi);
  K.Generate({Pdf.get(), Png.get()});

  ASSERT_EQ(Png->FileNames().size(), 1u);
  {
    SCOPED_TRACE("PNG");
    ExpectGraphPlaced(QImage(QString::fromStdString(Png->FileNames().front())), FileDpi);
  }
  if (!HavePoppler())
    GTEST_SKIP() << "poppler-utils are not installed";
  QProcess P;
  P.start("pdftoppm", {"-r", QString::number(FileDpi), "-png", "-singlefile",
                       QString::fromStdString(Folder + "/graph.pdf"), QString::fromStdString(Folder + "/pdfpage")});
  ASSERT_TRUE(P.waitForFinished(60000));
  ASSERT_EQ(P.exitCode(), 0);
  SCOPED_TRACE("PDF");
  ExpectGraphPlaced(QImage(QString::fromStdString(Folder + "/pdfpage.png")), FileDpi);
}

TEST(PGraphOutput, PrinterGetsTheGraphDrawnAtItsResolution)
{
  TGraphReport K;
  TImagePrinter Printer(FileDpi);
  TObjectPtr<TppPrinterDevice> Device = TComponent::Create<TppPrinterDevice>();
  Device->SetPrinter(&Printer);
  K.Generate({Device.get()});
  ASSERT_EQ(Printer.Pages.size(), 1u);
  const QImage& Printed = Printer.Pages.front();
  ExpectGraphPlaced(Printed, FileDpi);
  const QImage Direct = K.DrawnDirectly(Printer.DeviceCaps());
  const TRect R = TGraphReport::PageRect(FileDpi);
  EXPECT_LT(UnmatchedInk(Printed, Direct, R, 1), 0.001);
  EXPECT_LT(UnmatchedInk(Direct, Printed, R, 1), 0.001);
}

TEST(PGraphOutput, PreviewShowsThePictureLaidOutAtGeneration)
{
  TPrinterInterface Interface(FileDpi);
  TGraphReport K;
  TObjectPtr<TppScreenDevice> Screen = TComponent::Create<TppScreenDevice>();
  K.Generate({Screen.get()});
  ASSERT_EQ(Screen->PageCount(), 1);
  const QImage Preview = Screen->RenderPage(0, FileDpi);
  ExpectGraphPlaced(Preview, FileDpi);
  // Laid out at its reference resolution, the preview shows what a printer of that resolution prints.
  TppPrinter* Printer = K.Report->Printer();
  ASSERT_NE(Printer, nullptr);
  const QImage Direct = K.DrawnDirectly(Printer->DeviceCaps());
  const TRect R = TGraphReport::PageRect(FileDpi);
  EXPECT_LT(UnmatchedInk(Preview, Direct, R, 2), 0.001);
  EXPECT_LT(UnmatchedInk(Direct, Preview, R, 2), 0.001);

  // Changing the graph afterwards leaves the generated page as it was.
  K.Graph->PGraph()->RemoveAllSeries();
  K.Graph->BorderOuter().Pen().SetColor(clRed);
  EXPECT_EQ(Screen->RenderPage(0, FileDpi), Preview);
}

// Without a printer the preview laid the graph out against the screen inside a picture sized for a 600-dpi printer,
// so the graph came out at 96 / 600 of its size.
TEST(PGraphOutput, PreviewWithoutAPrinterKeepsTheScale)
{
  TPrinterInterface NoPrinter(0);
  TGraphReport K;
  ASSERT_EQ(K.Report->Printer(), nullptr);
  TObjectPtr<TppScreenDevice> Screen = TComponent::Create<TppScreenDevice>();
  K.Generate({Screen.get()});
  ASSERT_EQ(Screen->PageCount(), 1);
  ExpectGraphPlaced(Screen->RenderPage(0, FileDpi), FileDpi);
}

// Bad sizes: a page of 0 x 0 mm ends the run with a clear message instead of looping, and a graph one pixel wide
// is drawn at its place at 96 and 254 dpi.
TEST(PGraphOutput, AnEmptyPageStopsAndAGraphOnePixelWideIsDrawn)
{
  TPrinterInterface NoPrinter(0);
  {
    TGraphReport K;
    K.Report->SetName("Empty");
    TppPrinterSetup& S = K.Report->PrinterSetup();
    for (const auto Set :
         {&TppPrinterSetup::SetmmPaperWidth, &TppPrinterSetup::SetmmPaperHeight, &TppPrinterSetup::SetmmMarginLeft,
          &TppPrinterSetup::SetmmMarginRight, &TppPrinterSetup::SetmmMarginTop, &TppPrinterSetup::SetmmMarginBottom})
      (S.*Set)(0);
    TObjectPtr<TppScreenDevice> Screen = TComponent::Create<TppScreenDevice>();
    try {
      K.Generate({Screen.get()});
      FAIL() << "a page of 0 x 0 mm printed";
    } catch (const EReportError& E) {
      EXPECT_EQ(E.Message(), "The Detail band of Empty finds no room on the page between header and footer");
    }
    EXPECT_FALSE(K.Report->Printing());
  }
  TGraphReport K;
  // One pixel of the 300-dpi reference the preview lays graphs out against.
  K.Graph->SetmmBounds(ppMM(LeftMM), ppMM(TopMM), 85, ppMM(HeightMM));
  TObjectPtr<TppScreenDevice> Screen = TComponent::Create<TppScreenDevice>();
  K.Generate({Screen.get()});
  ASSERT_EQ(Screen->PageCount(), 1);
  for (const int32_t Dpi : {96, 254}) {
    const QImage Preview = Screen->RenderPage(0, Dpi);
    QRect Ink;
    for (int32_t Y = 0; Y < Preview.height(); ++Y)
      for (int32_t X = 0; X < Preview.width(); ++X)
        if (Preview.pixel(X, Y) != qRgb(255, 255, 255))
          Ink = Ink.united(QRect(X, Y, 1, 1));
    // Its frame stands at its place, a narrow bar the height of the graph.
    const TRect R = TGraphReport::PageRect(Dpi);
    EXPECT_EQ(Ink.left(), R.Left) << Dpi;
    EXPECT_LE(Ink.width(), 4) << Dpi;
    EXPECT_NEAR(Ink.top(), R.Top, 1) << Dpi;
    EXPECT_NEAR(Ink.bottom() + 1, R.Bottom, 1) << Dpi;
  }
}

// The preview at a zoom of 1% and of 999% of the screen draws the page at once; at 999% the millimetre lines are
// single pixels, as they are at 100%.
TEST(PGraphOutput, ExtremeZoomsDrawThePageWithOnePixelLines)
{
  TPrinterInterface NoPrinter(0);
  TGraphReport K;
  // A small sheet keeps the picture at 999% small.
  K.Report->PrinterSetup().SetmmPaperWidth(ppMM(2 * MarginMM + LeftMM + WidthMM));
  K.Report->PrinterSetup().SetmmPaperHeight(ppMM(2 * MarginMM + TopMM + HeightMM));
  TObjectPtr<TppScreenDevice> Screen = TComponent::Create<TppScreenDevice>();
  K.Generate({Screen.get()});
  ASSERT_EQ(Screen->PageCount(), 1);
  for (const int32_t Zoom : {1, 100, 999}) {
    const int32_t Dpi = std::max(1, static_cast<int32_t>(std::lround(96 * Zoom / 100.0)));
    const QImage Preview = Screen->RenderPage(0, Dpi);
    const TRect R = TGraphReport::PageRect(Dpi);
    ASSERT_FALSE(Preview.isNull()) << Zoom;
    if (Zoom == 1) {
      int32_t Ink = 0;
      for (int32_t Y = 0; Y < Preview.height(); ++Y)
        for (int32_t X = 0; X < Preview.width(); ++X)
          Ink += Preview.pixel(X, Y) != qRgb(255, 255, 255) ? 1 : 0;
      EXPECT_GT(Ink, 0);
      continue;
    }
    // Along the row of the graph's top quarter that crosses the least grid ink, every vertical line is one pixel.
    int32_t BestRow = -1;
    int32_t BestInk = 0;
    for (int32_t Y = R.Top + R.Height() / 8; Y < R.Top + R.Height() / 4; ++Y) {
      int32_t Ink = 0;
      for (int32_t X = R.Left + 2; X < R.Right - 2; ++X)
        Ink += IsGrid(Preview.pixel(X, Y)) ? 1 : 0;
      if (BestRow < 0 || Ink < BestInk) {
        BestRow = Y;
        BestInk = Ink;
      }
    }
    int32_t Lines = 0;
    for (int32_t X = R.Left + 2; X < R.Right - 2; ++X) {
      if (!IsGrid(Preview.pixel(X, BestRow)))
        continue;
      ++Lines;
      EXPECT_FALSE(IsGrid(Preview.pixel(X + 1, BestRow))) << Zoom << "% at column " << X;
    }
    EXPECT_NEAR(Lines, WidthMM, 3) << Zoom;
  }
}

// With a 600-dpi printer installed, the preview laid the graph out at the printer's resolution: its millimetre lines
// became dashes from a zoom of 400% on and on 600-dpi page images, and its frame thinner than without a printer. The
// preview, the page images and the PDF show the same pixels whatever printer is installed.
TEST(PGraphOutput, ThePictureDoesNotDependOnThePrinterInstalled)
{
  const std::string Folder = orvantest::MakeTempFolder("graph-printers");
  // Every picture of the graph on a small sheet, made with a printer of PrinterDpi installed (0: none).
  const auto Pictures = [&](int32_t PrinterDpi) {
    TPrinterInterface Interface(PrinterDpi);
    TGraphReport K;
    K.Graph->SetmmBounds(ppMM(LeftMM), ppMM(TopMM), ppMM(40), ppMM(20));
    K.Report->PrinterSetup().SetmmPaperWidth(ppMM(2 * MarginMM + LeftMM + 40));
    K.Report->PrinterSetup().SetmmPaperHeight(ppMM(2 * MarginMM + TopMM + 20));
    std::map<std::string, QImage> Out;
    // The preview, and a PDF made alongside as the page tool makes it.
    const std::string Prefix = Folder + "/" + std::to_string(PrinterDpi);
    TObjectPtr<TppScreenDevice> Screen = TComponent::Create<TppScreenDevice>();
    TObjectPtr<TppPDFDevice> Pdf = TComponent::Create<TppPDFDevice>();
    Pdf->SetFileName(Prefix + ".pdf");
    K.Generate({Screen.get(), Pdf.get()});
    for (const int32_t Zoom : {100, 400, 999})
      Out["preview at " + std::to_string(Zoom) + "%"] =
          Screen->RenderPage(0, static_cast<int32_t>(96 * Zoom / 100.0 + 0.5));
    Out["preview at 600 dpi"] = Screen->RenderPage(0, 600);
    if (HavePoppler()) {
      QProcess P;
      P.start("pdftoppm", {"-r", "600", "-png", "-singlefile", QString::fromStdString(Prefix + ".pdf"),
                           QString::fromStdString(Prefix + "-pdf")});
      EXPECT_TRUE(P.waitForFinished(60000) && P.exitCode() == 0);
      Out["PDF read at 600 dpi"] = QImage(QString::fromStdString(Prefix + "-pdf.png"));
    }
    // Page images saved on their own.
    TObjectPtr<TppPNGDevice> Png = TComponent::Create<TppPNGDevice>();
    Png->SetFileName(Prefix + ".png");
    Png->SetResolution(600);
    K.Generate({Png.get()});
    EXPECT_EQ(Png->FileNames().size(), 1u);
    if (!Png->FileNames().empty())
      Out["page image at 600 dpi"] = QImage(QString::fromStdString(Png->FileNames().front()));
    return Out;
  };
  const std::map<std::string, QImage> Without = Pictures(0);
  for (const int32_t PrinterDpi : {600, 1200}) {
    const std::map<std::string, QImage> With = Pictures(PrinterDpi);
    ASSERT_EQ(With.size(), Without.size());
    for (const auto& [Name, Page] : Without) {
      const QImage& Other = With.at(Name);
      ASSERT_FALSE(Page.isNull()) << Name;
      ASSERT_EQ(Other.size(), Page.size()) << Name;
      int64_t Differing = 0;
      for (int Y = 0; Y < Page.height(); ++Y)
        for (int X = 0; X < Page.width(); ++X)
          Differing += Page.pixel(X, Y) != Other.pixel(X, Y) ? 1 : 0;
      EXPECT_EQ(Differing, 0) << Name << " with a " << PrinterDpi << "-dpi printer";
    }
  }
}

} // namespace
