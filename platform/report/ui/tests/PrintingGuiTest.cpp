// Printing through the engine's printer device: no printer installed, the print dialog and printing to a file, the
// cancel dialog, printer names and colour, and custom draw commands on the printer.

#include "../../tests/ReportTestKit.h"
#include "TestEnvironment.h"
#include "controls/ModalSeam.h"
#include "report/ppPrinter.h"
#include "report/ui/ppPreview.h"
#include "report/ui/ppPrintDialogs.h"
#include "report/ui/ppQtPrinter.h"
#include "report/ui/ppUserInterfaceQt.h"
#include "rtl/FileUtils.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace reporttest;

namespace {

class Printing : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ppInstallUserInterface();
    UsePrinters({});
  }
  void TearDown() override
  {
    ppSetPrinterInfoProvider(nullptr);
    ppRemoveUserInterface();
  }
  // The lambda holds its own copy of the list, so the provider stays valid after the argument is
  // gone.
  static void UsePrinters(std::vector<TppPrinterInfo> Printers)
  {
    ppSetPrinterInfoProvider([Printers] { return Printers; });
  }
};

// Five records on a page each, with a field text and a graph that draws by record Id. The device
// is the printer, so Print doesn't open a preview.
struct TFivePages : TKit
{
  TFivePages()
  {
    TppBand* Detail = Band(bkDetail, 250);
    auto* Text = Add<TppDBText>(Detail, "Name", 10, 10, 50, 8);
    Text->SetDataPipeline(Pipeline);
    Text->SetDataField("Name");
    auto* Graph = Add<TRecordComponent>(Detail, "Graph", 20, 30, 40, 30);
    Graph->Source = Id;
    Report->SetDataPipeline(Pipeline);
    Report->SetDeviceType(ppDevicePrinter);
    Fill(5);
  }
};

// Asks pdfinfo for the page count. The result is -1 if the tool can't be started, takes over 30
// seconds, fails, or prints no "Pages:" line.
int PdfPages(const std::string& File)
{
  QProcess P;
  P.start("pdfinfo", {QString::fromStdString(File)});
  if (!P.waitForFinished(30000) || P.exitCode() != 0)
    return -1;
  const QString Out = P.readAllStandardOutput();
  const auto Pos = Out.indexOf("Pages:");
  // Skips the six characters of "Pages:", trims the padding and keeps the first line, so "Pages:
  // 5" followed by further lines gives 5.
  return Pos < 0 ? -1 : Out.mid(Pos + 6).trimmed().section('\n', 0, 0).trimmed().toInt();
}

TEST_F(Printing, NoPrinterInstalledEndsWithAClearError)
{
  TFivePages K;
  // Without the dialog the run goes straight to the printer, so the missing printer shows up as an
  // exception.
  K.Report->SetShowPrintDialog(false);
  try {
    K.Report->Print();
    FAIL() << "printing without a printer succeeded";
  } catch (const EPrinter& E) {
    EXPECT_STREQ(E.Message().c_str(), "No printer is installed");
  }
  // The failed run must leave the report idle, because the same report prints again below.
  EXPECT_FALSE(K.Report->Printing());
  EXPECT_EQ(K.Report->Printer(), nullptr);
  // With the print dialog the user may only cancel; nothing prints and nothing fails.
  K.Report->SetShowPrintDialog(true);
  TModalScript Script;
  Script.Run([](TForm& Form) {
    auto& D = dynamic_cast<TppPrintDialog&>(Form);
    EXPECT_EQ(D.Printers()->Items().Count(), 0);
  });
  Script.PressButton("Cancel");
  // BeforePrint tells whether a run began: cancelling the dialog must end Print before that event.
  bool Before = false;
  K.Report->BeforePrint = [&](TObject*) { Before = true; };
  K.Report->Print();
  EXPECT_FALSE(Before);
  EXPECT_EQ(Script.Remaining(), 0u);
}

TEST_F(Printing, PrintDialogPrintsToAFileWithCustomDrawCommandsOnThePrinter)
{
  TFivePages K;
  const std::string File = orvantest::MakeTempFolder("print") + "/printed.pdf";
  // This is what makes the print-to-file box visible in the dialog, as the script checks.
  K.Report->SetAllowPrintToFile(true);
  K.Report->SetTextFileName(File);
  K.Report->SetShowCancelDialog(false);
  bool PrinterSeen = false;
  // The printer device exists only during the run: it is set here and null again after Print. A
  // failed ASSERT leaves just this handler, so PrinterSeen stays false and the check after Print
  // reports it too.
  K.Report->BeforePrint = [&](TObject*) {
    ASSERT_NE(K.Report->PrinterDevice(), nullptr);
    ASSERT_NE(K.Report->PrinterDevice()->Printer(), nullptr);
    PrinterSeen = K.Report->PrinterDevice()->Printer()->HasColor();
  };
  bool Complete = false;
  K.Report->OnPrintingComplete = [&](TObject*) { Complete = true; };
  TModalScript Script;
  Script.Run([](TForm& Form) {
    auto& D = dynamic_cast<TppPrintDialog&>(Form);
    EXPECT_TRUE(D.PrintToFile()->Visible());
    D.PrintToFile()->SetChecked(true);
  });
  Script.PressButton("OK");
  K.Report->Print();
  EXPECT_TRUE(PrinterSeen);
  EXPECT_TRUE(Complete);
  EXPECT_EQ(K.Report->PrinterDevice(), nullptr);
  ASSERT_TRUE(FileExists(File));
  // Without the tool the drawn page can't be examined, so the test ends with the file's existence
  // and the events checked.
  if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
    return;
  EXPECT_EQ(PdfPages(File), 5);
  // Page 2 shows what the graph drew on the printer for record 2 (green), not the file devices' blue picture.
  const std::string Png = File + ".page";
  QProcess P;
  // With -singlefile pdftoppm writes one image and appends ".png" to the given name itself.
  P.start("pdftoppm",
          {"-r", "96", "-png", "-f", "2", "-singlefile", QString::fromStdString(File), QString::fromStdString(Png)});
  ASSERT_TRUE(P.waitForFinished(30000));
  const QImage Page(QString::fromStdString(Png + ".png"));
  ASSERT_FALSE(Page.isNull());
  // The graph's centre lies at 20 + 40/2 = 40 and 30 + 30/2 = 45 in the band. The sample at 50, 55
  // is 10 further each way, about pixel 189, 208 at 96 dpi.
  const QColor C = Page.pixelColor(ppMicronsToPixels(ppMM(50), 96), ppMicronsToPixels(ppMM(55), 96));
  // The limits leave some room for colour changes on the way through PDF and PNG.
  EXPECT_GT(C.green(), 200);
  EXPECT_LT(C.red(), 60);
  EXPECT_LT(C.blue(), 60);
}

TEST_F(Printing, CancelDialogShowsProgressAndCancels)
{
  TFivePages K;
  const std::string File = orvantest::MakeTempFolder("cancel") + "/cancelled.pdf";
  K.Report->SetAllowPrintToFile(true);
  K.Report->SetTextFileName(File);
  K.Report->SetShowCancelDialog(true);
  // A modal cancel dialog would hold up the run; this one stays open beside it.
  K.Report->SetModalCancelDialog(false);
  // The first pass counts the pages, which lets the progress text say "of 5" while page 2 is still
  // being made.
  K.Report->SetPassSetting(psTwoPass);
  std::string Progress;
  K.Report->OnEndPage = [&](TObject*) {
    // Waits for the second pass, since the event also fires while the first one counts.
    if (!K.Report->SecondPass() || K.Report->AbsolutePageNo() != 2)
      return;
    // The dialog is looked up among the open forms and clicked from within the run, as a user
    // would do it in the middle of printing.
    for (int32_t I = 0; I < Screen->FormCount(); ++I)
      if (auto* D = dynamic_cast<TppCancelDialog*>(Screen->Forms(I)); D != nullptr && D->Visible()) {
        Progress = D->StatusLabel()->Caption();
        D->CancelButton()->Click();
      }
  };
  bool Cancelled = false;
  K.Report->OnCancel = [&](TObject*) { Cancelled = true; };
  TModalScript Script;
  Script.Run([](TForm& Form) { dynamic_cast<TppPrintDialog&>(Form).PrintToFile()->SetChecked(true); });
  Script.PressButton("OK");
  K.Report->Print();
  EXPECT_TRUE(Cancelled);
  EXPECT_TRUE(K.Report->Cancelled());
  // OnEndPage for page 2 comes before the label moves on, so the text still names page 1.
  EXPECT_EQ(Progress, "Printing page 1 of 5");
  // Cancelling must also take the dialog off the screen.
  for (int32_t I = 0; I < Screen->FormCount(); ++I)
    EXPECT_FALSE(dynamic_cast<TppCancelDialog*>(Screen->Forms(I)) != nullptr && Screen->Forms(I)->Visible());
}

TEST_F(Printing, PrinterNamesAndColourCapability)
{
  // After the name come the default flag and the colour flag: "Mono" is the default without
  // colour, "Office" has colour.
  UsePrinters({{"Office", false, true}, {"Mono", true, false}});
  TFivePages K;
  ASSERT_NE(K.Report->Printer(), nullptr);
  EXPECT_EQ(K.Report->Printer()->PrinterName(), "Mono");
  EXPECT_FALSE(K.Report->Printer()->HasColor());
  K.Report->PrinterSetup().SetPrinterName("Office");
  EXPECT_EQ(K.Report->Printer()->PrinterName(), "Office");
  EXPECT_TRUE(K.Report->Printer()->HasColor());
  // An unknown name is refused and the earlier choice stays in force, as the next check shows.
  EXPECT_THROW(K.Report->PrinterSetup().SetPrinterName("Nowhere"), EStringListError);
  EXPECT_EQ(K.Report->PrinterSetup().PrinterName(), "Office");
  // "Current" stands for the default printer, here "Mono".
  K.Report->PrinterSetup().SetPrinterName("Current");
  EXPECT_EQ(K.Report->Printer()->PrinterName(), "Mono");
  // The printer's resolution turns micrometres into its pixels.
  EXPECT_DOUBLE_EQ(ppFromMMThousandths(25400, utPrinterPixels, pprtHorizontal, K.Report->Printer()),
                   K.Report->Printer()->PixelsPerInchX());
}

// The preview's print command: the report reads as device "Printer" while it prints, and AfterPrint ends every run.
TEST_F(Printing, APrintFromThePreviewRunsAsPrinterAndEndsWithAfterPrintOnEveryPath)
{
  enum class TEnd
  {
    Done,
    Cancelled,
    Failed
  };
  for (const TEnd End : {TEnd::Done, TEnd::Cancelled, TEnd::Failed}) {
    // A new report for each ending, so that a cancelled or failed run can't influence the next.
    TFivePages K;
    // The report starts as a screen report. PrintToPrinter has to switch it to "Printer" for both
    // events and back again on all three endings.
    K.Report->SetDeviceType(ppDeviceScreen);
    K.Report->SetAllowPrintToFile(true);
    K.Report->SetTextFileName(orvantest::MakeTempFolder("paths") + "/p.pdf");
    K.Report->SetShowCancelDialog(false);
    std::vector<std::string> Events;
    K.Report->BeforePrint = [&](TObject*) { Events.push_back("before " + K.Report->DeviceType()); };
    K.Report->AfterPrint = [&](TObject*) { Events.push_back("after " + K.Report->DeviceType()); };
    K.Report->OnEndPage = [&](TObject*) {
      // Acting on page 2 makes sure the run is well under way when it is cancelled or fails.
      if (K.Report->AbsolutePageNo() != 2)
        return;
      if (End == TEnd::Cancelled)
        K.Report->Cancel();
      if (End == TEnd::Failed)
        throw EPrinter("The printer went away");
    };
    TModalScript Script;
    Script.Run([](TForm& Form) { dynamic_cast<TppPrintDialog&>(Form).PrintToFile()->SetChecked(true); });
    Script.PressButton("OK");
    try {
      K.Report->PrintToPrinter();
      // Reached when PrintToPrinter returns normally, which the failing case must not do.
      EXPECT_NE(End, TEnd::Failed);
    } catch (const EPrinter& E) {
      Events.push_back(E.Message());
    }
    // The error text comes last because AfterPrint fires before the exception reaches the caller.
    std::vector<std::string> Expected = {"before Printer", "after Printer"};
    if (End == TEnd::Failed)
      Expected.push_back("The printer went away");
    EXPECT_EQ(Events, Expected) << static_cast<int>(End);
    EXPECT_EQ(K.Report->DeviceType(), ppDeviceScreen);
    EXPECT_EQ(K.Report->Cancelled(), End == TEnd::Cancelled);
    EXPECT_FALSE(K.Report->Printing());
  }
}

TEST_F(Printing, PreviewPrintsThroughItsViewer)
{
  TFivePages K;
  const std::string File = orvantest::MakeTempFolder("fromPreview") + "/preview.pdf";
  K.Report->SetDeviceType(ppDeviceScreen);
  K.Report->SetAllowPrintToFile(true);
  K.Report->SetTextFileName(File);
  K.Report->SetShowCancelDialog(false);
  std::vector<bool> BusyStates;
  TModalScript Script;
  Script.Run([&](TForm& Form) {
    TppViewer& V = *dynamic_cast<TppCustomPreviewer&>(Form).Viewer();
    V.OnPrintStateChange = [&](TObject*) { BusyStates.push_back(V.Busy()); };
    // Leaves page 1, so that printing the current page means page 3 of the preview.
    V.GotoPage(3);
    V.Print(); // opens the print dialog: the next steps answer it
    // The preview keeps its five pages although one page was printed.
    EXPECT_EQ(V.AbsolutePageCount(), 5);
  });
  // Runs while the first step is still inside V.Print, because the print dialog opens its own
  // modal loop there.
  Script.Run([](TForm& Form) {
    auto& D = dynamic_cast<TppPrintDialog&>(Form);
    D.PrintToFile()->SetChecked(true);
    D.PageRange()->SetItemIndex(1); // the current page
  });
  Script.PressButton("OK");
  // Closes the preview itself once the print dialog has been answered; until then K.Report->Print
  // doesn't return.
  Script.CloseWindow();
  K.Report->Print();
  // One change to busy and one back, with no repeated notice in between.
  EXPECT_EQ(BusyStates, (std::vector<bool>{true, false}));
  ASSERT_TRUE(FileExists(File));
  if (!QStandardPaths::findExecutable("pdfinfo").isEmpty()) {
    // One page rather than five shows that the chosen range reached the printer.
    EXPECT_EQ(PdfPages(File), 1);
  }
}

} // namespace
