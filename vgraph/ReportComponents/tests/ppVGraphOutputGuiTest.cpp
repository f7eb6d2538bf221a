// A report with a millimetre ruler, output on every device: the ruler stands at its component's place with a notch
// every millimetre and its scale labels, whether the PDF and page images show the picture made at generation, the
// printer gets the board at its resolution, or the preview shows a picture laid out at its reference resolution,
// whatever printer is installed.

#include "RulerFixtures.h"
#include "TestEnvironment.h"

#include "report/ppImageDevice.h"
#include "report/ppPDFDevice.h"
#include "report/ppReport.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

using namespace rulerfixtures;

namespace {

constexpr double MarginMM = 10;
constexpr double LeftMM = 20;
constexpr double TopMM = 30;
constexpr double WidthMM = 35;
constexpr double HeightMM = 4.232;
constexpr int32_t Dpi = 300;

double ToMM(double Pixels) { return Pixels * 25.4 / Dpi; }

// A one-page A4 report whose detail band holds the ruler of the shared footer.
struct TRulerReport
{
  TObjectPtr<TComponent> Module = TComponent::Create<TComponent>();
  TppReport* Report = TComponent::Create<TppReport>(*Module);
  TppVGraph* Ruler = nullptr;

  TRulerReport()
  {
    SetA4Page(*Report, MarginMM);
    TppBand* Detail = Report->CreateBand(bkDetail);
    Detail->SetmmHeight(ppMM(60));
    Ruler = LoadRuler(*Module, "Common_MM_VGraph", Bounds(ppMM(LeftMM), ppMM(TopMM), ppMM(WidthMM), ppMM(HeightMM)));
    Ruler->SetBand(Detail);
  }

  void Generate(std::initializer_list<TppDevice*> Devices)
  {
    for (TppDevice* D : Devices)
      D->SetPublisher(&Report->Publisher());
    Report->PrintToDevices();
    for (TppDevice* D : Devices)
      D->SetPublisher(nullptr);
  }
};

bool HavePoppler() { return !QStandardPaths::findExecutable("pdftoppm").isEmpty(); }

// Runs a tool; whether it succeeded.
bool RunTool(const QString& Program, const QStringList& Arguments)
{
  QProcess P;
  P.start(Program, Arguments);
  return P.waitForFinished(60000) && P.exitCode() == 0;
}

// The ruler stands in its component's rectangle on the page (but for the first label, centred on the first notch),
// with a notch every millimetre and the labels "10", "20" and "30" over every tenth notch.
void ExpectRulerPlaced(const QImage& Page)
{
  ASSERT_FALSE(Page.isNull());
  const QRect Box = InkBox(Page);
  ASSERT_FALSE(Box.isNull());
  EXPECT_GT(ToMM(Box.left()), MarginMM + LeftMM - 1.5);
  EXPECT_GE(ToMM(Box.top()), MarginMM + TopMM - 0.1);
  EXPECT_LE(ToMM(Box.right() + 1), MarginMM + LeftMM + WidthMM + 0.1);
  EXPECT_LE(ToMM(Box.bottom() + 1), MarginMM + TopMM + HeightMM + 0.1);
  // The notches reach down to the axis, near the ruler's bottom.
  EXPECT_GT(ToMM(Box.bottom() + 1), MarginMM + TopMM + HeightMM - 1);
  const std::vector<int> Notches = NotchColumns(Page, Box);
  ASSERT_GE(Notches.size(), 31u);
  EXPECT_NEAR(MeanPitch(Notches), Dpi / 25.4, 0.25);
  const std::vector<double> Labels = LabelCentres(Page, Box, Box.left() + Notches[1], Dpi / 25);
  ASSERT_EQ(Labels.size(), 4u);
  for (size_t K = 1; K < 4; ++K)
    EXPECT_NEAR(Labels[K], Box.left() + Notches[10 * K], Dpi / 25.4) << K;
}

TEST(VGraphOutput, EveryDeviceShowsTheRulerAtItsPlaceAndScale)
{
  const std::string Folder = orvantest::MakeTempFolder("ruler");
  struct TCase
  {
    const char* Name;
    int32_t PrinterDpi; // of the user interface's printer; 0: none installed
    std::function<QImage(TRulerReport&)> Output;
  };
  const auto Png = [&](TRulerReport& K) {
    TObjectPtr<TppPNGDevice> Device = TComponent::Create<TppPNGDevice>();
    Device->SetFileName(Folder + "/ruler.png");
    Device->SetResolution(Dpi);
    K.Generate({Device.get()});
    return Device->FileNames().size() == 1 ? QImage(QString::fromStdString(Device->FileNames().front())) : QImage();
  };
  const auto Printed = [](TRulerReport& K) {
    TImagePrinter Printer(Dpi);
    TObjectPtr<TppPrinterDevice> Device = TComponent::Create<TppPrinterDevice>();
    Device->SetPrinter(&Printer);
    K.Generate({Device.get()});
    return Printer.Pages.size() == 1 ? Printer.Pages.front() : QImage();
  };
  const auto Previewed = [](TRulerReport& K) {
    TObjectPtr<TppScreenDevice> Screen = TComponent::Create<TppScreenDevice>();
    K.Generate({Screen.get()});
    const QImage Page = Screen->RenderPage(0, Dpi);
    // Changing the board afterwards leaves the generated page as it was.
    K.Ruler->VGraph()->VBoard->GraphBoard()->Structure()->X()->OneDivision()->Init(25, 1, 1);
    EXPECT_EQ(Screen->RenderPage(0, Dpi), Page);
    return Page;
  };
  for (const TCase& C :
       {TCase{"PNG", 600, Png}, TCase{"printer", 600, Printed}, TCase{"preview with a printer", 600, Previewed},
        TCase{"preview without a printer", 0, Previewed}}) {
    SCOPED_TRACE(C.Name);
    TPrinterInterface Interface(C.PrinterDpi);
    TRulerReport K;
    ExpectRulerPlaced(C.Output(K));
  }
}

// The labels are measured as ink where they stand.
TEST(VGraphOutput, PdfShowsTheRulerMadeAtGeneration)
{
  TRulerReport K;
  const std::string Folder = orvantest::MakeTempFolder("ruler-pdf");
  TObjectPtr<TppPDFDevice> Pdf = TComponent::Create<TppPDFDevice>();
  Pdf->SetFileName(Folder + "/ruler.pdf");
  K.Generate({Pdf.get()});
  if (!HavePoppler())
    GTEST_SKIP() << "poppler-utils are not installed";
  ASSERT_TRUE(
      RunTool("pdftoppm", {"-r", QString::number(Dpi), "-png", "-singlefile",
                           QString::fromStdString(Folder + "/ruler.pdf"), QString::fromStdString(Folder + "/page")}));
  ExpectRulerPlaced(QImage(QString::fromStdString(Folder + "/page.png")));
}

// With a 600-dpi printer installed, the preview and the page images laid the ruler out at the printer's resolution,
// where its pens are wider: the ruler's lines changed width with the printer. The preview at every zoom, the page
// images and the PDF show the same pixels whatever printer is installed.
TEST(VGraphOutput, TheRulerDoesNotDependOnThePrinterInstalled)
{
  const std::string Folder = orvantest::MakeTempFolder("ruler-printers");
  // Every picture of the ruler on a small sheet, made with a printer of PrinterDpi installed (0: none).
  const auto Pictures = [&](int32_t PrinterDpi) {
    TPrinterInterface Interface(PrinterDpi);
    TRulerReport K;
    K.Report->PrinterSetup().SetmmPaperWidth(ppMM(2 * MarginMM + LeftMM + WidthMM));
    K.Report->PrinterSetup().SetmmPaperHeight(ppMM(2 * MarginMM + 60));
    std::map<std::string, QImage> Out;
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
      EXPECT_TRUE(RunTool("pdftoppm", {"-r", "600", "-png", "-singlefile", QString::fromStdString(Prefix + ".pdf"),
                                       QString::fromStdString(Prefix + "-pdf")}));
      Out["PDF read at 600 dpi"] = QImage(QString::fromStdString(Prefix + "-pdf.png"));
    }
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
