// The program's preview window on the bundled sample, driven through the modal seam the way a person uses it: its
// menus and tool bar, paging keys, the zoom and page boxes, Copy Object ID, Open, the about box, the undefined
// application source, and a print on a printer without colour.

#include "PreviewFixture.h"
#include "ReportFixtures.h"
#include "fmAboutRpt.h"
#include "ppPGraph.h"
#include "utPGraph.h"
#include "utReportHelpers.h"

#include "controls/Clipbrd.h"
#include "controls/FileDialogs.h"
#include "report/ppCtrls.h"
#include "report/tests/PrinterTestKit.h"
#include "report/ui/ppQtPrinter.h"
#include "rtl/FileUtils.h"
#include "testing/TestEnvironment.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives a real preview and checks what it shows while it is open. In all tests but two, Show
// fills the tables, queues the step and runs the report; the step then acts inside the modal
// window, and an empty result means the run raised no error. Windows that a command opens in turn
// are queued in a further script before the command, because the command does not return until
// they close. An ASSERT inside a step leaves just that step, so Show still closes the preview.
// Application source, user interface, printer list and clipboard are shared by the whole process,
// so a test that replaces one of the first three relies on it being put back.
class PreviewForm : public previewfixture::TPreviewFixture
{
};

using previewfixture::Choose;
using previewfixture::Click;
using previewfixture::Type;

TEST_F(PreviewForm, TheViewersPreviewIsItsOwnWindowWithoutTheMailAndFaxItems)
{
  ASSERT_EQ(Show([](TfrmPrintPreviewRB& P) {
              EXPECT_EQ(P.Caption(), "Orvan Report Viewer");
              EXPECT_EQ(P.WindowState(), wsMaximized);
              EXPECT_EQ(P.ppViewer_->AbsolutePageCount(), 2);
              EXPECT_EQ(P.PageCountEdit->Text(), "Page 1 of 2");
              EXPECT_EQ(P.StatusBar->SimpleText(), "Page 1 of 2");
              EXPECT_EQ(P.mskPreviewPage_->Text(), "1");
              // Compares the two boxes with each other instead of with a fixed number, since a
              // whole-page zoom follows from the size of the window.
              EXPECT_EQ(P.cbxZoom->Text(), P.mskPreviewPercentage->Text() + "%");
              // The whole-page zoom of the run holds the whole-page button down.
              EXPECT_TRUE(P.btnWhole->Down());
              EXPECT_FALSE(P.btn100Percent->Down());
              EXPECT_FALSE(P.btnAutoSearch->Visible());
              EXPECT_TRUE(P.btnCopyObjectID_COM->Visible());
              EXPECT_FALSE(P.btnMail->Visible());
              for (TMenuItem* Item : {P.mniSendTo, P.mniMailRecipient, P.mniOptions_, P.mniWinFax}) {
                EXPECT_FALSE(Item->Visible()) << Item->Name();
                // The item and the Qt action behind it are checked separately: an item could be
                // marked hidden while the menu bar still shows its action.
                EXPECT_FALSE(P.mnuMain->ItemAction(*Item)->isVisible()) << Item->Name();
              }
              // Changes of the mail action leave its hidden item hidden.
              P.actSendToMailRecipientMAPI_->SetCaption("&Mail");
              // The new caption arriving on the item proves that the action still updates it, so
              // the item staying hidden is not just the result of a lost link.
              EXPECT_FALSE(P.mniMailRecipient->Visible());
              EXPECT_EQ(P.mniMailRecipient->Caption(), "&Mail");
              EXPECT_TRUE(P.mniMailRecipient->Default());
              Choose(P, "mniToolbar");
              EXPECT_FALSE(P.MainToolbar->Visible());
              EXPECT_FALSE(P.mniToolbar->Checked());
            }),
            "");
}

// Each case runs twice, with the focus in the viewer and in the page box, because paging keys
// typed in the box have to move the preview in the same way.
TEST_F(PreviewForm, KeysPageOrScrollByTheZoom)
{
  struct TCase
  {
    int32_t Zoom; // percent; 0 for the whole page
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    int32_t Page;
    bool ScrollsDown; // by one visible height
  };
  // At whole page, Page Down and End turn to page 2. At 250 percent, Page Down needs Ctrl to turn
  // the page; without it, Page Down and the Down key stay on page 1 and scroll by one visible
  // height.
  const TCase Cases[] = {
      {0, Qt::Key_PageDown, Qt::NoModifier, 2, false},        {0, Qt::Key_End, Qt::NoModifier, 2, false},
      {250, Qt::Key_PageDown, Qt::ControlModifier, 2, false}, {250, Qt::Key_PageDown, Qt::NoModifier, 1, true},
      {250, Qt::Key_Down, Qt::NoModifier, 1, true},
  };
  ASSERT_EQ(
      Show([&](TfrmPrintPreviewRB& P) {
        TppViewer& V = *P.ppViewer_;
        for (const TCase& C : Cases)
          for (TWinControl* Target : {static_cast<TWinControl*>(&V), static_cast<TWinControl*>(P.mskPreviewPage_)}) {
            if (C.Zoom == 0)
              V.SetZoomSetting(zsWholePage);
            else
              V.SetZoomPercentage(C.Zoom);
            // Every run starts again on page 1. The run before may have left page 2 or a scrolled
            // view, and the scroll check below expects exactly one visible height counted from 0.
            V.FirstPage();
            Type(*Target, C.Key, C.Modifiers);
            EXPECT_EQ(V.AbsolutePageNo(), C.Page) << C.Key << " at " << Target->Name();
            EXPECT_EQ(V.VertScrollPosition(), C.ScrollsDown ? V.ScrollBoxHeight() : 0)
                << C.Key << " at " << Target->Name();
            EXPECT_EQ(P.mskPreviewPage_->Text(), std::to_string(C.Page));
          }
        V.SetZoomSetting(zsWholePage);
        // Home is tested apart from the table: the cases there start on page 1, where a Home key
        // that did nothing would pass as well.
        V.LastPage();
        Type(V, Qt::Key_Home);
        EXPECT_EQ(V.AbsolutePageNo(), 1);
      }),
      "");
}

TEST_F(PreviewForm, TheZoomBoxTakesPercentagesAndFallsBackWithoutCallingItselfAgain)
{
  struct TCase
  {
    const char* Typed; // nullptr: the list's "25%" chosen
    int32_t Zoom;
    const char* Shown;
  };
  // Text that is no number falls back to 100 percent, and numbers outside the range go to its
  // nearest end: 0 becomes 1 and 100000 becomes 999.
  const TCase Cases[] = {
      {nullptr, 25, "25%"}, {"80", 80, "80%"}, {"abc", 100, "100%"}, {"0", 1, "1%"}, {"100000", 999, "999%"}};
  ASSERT_EQ(Show([&](TfrmPrintPreviewRB& P) {
              int32_t Depth = 0;
              int32_t Deepest = 0;
              const TNotifyEvent Inner = P.cbxZoom->OnChange;
              // Wraps the form's own handler to measure nesting. Depth rises on entry and falls on
              // exit, so one call after another keeps Deepest at 1, while a handler that sets the
              // box text and thereby triggers itself would bring it to 2.
              P.cbxZoom->OnChange = [&](TObject* Sender) {
                Deepest = std::max(Deepest, ++Depth);
                Inner(Sender);
                --Depth;
              };
              auto* Combo = qobject_cast<QComboBox*>(P.cbxZoom->Widget());
              for (const TCase& C : Cases) {
                // Puts the viewer and the whole-page button back into the whole-page state before
                // each case, so that the percentage setting and the released buttons checked below
                // must come from this entry.
                P.ppViewer_->SetZoomSetting(zsWholePage);
                P.actPreviewWhole_->SetChecked(true);
                if (C.Typed == nullptr) {
                  Combo->setCurrentIndex(6);
                  // Qt does not emit activated when code changes the index, as it does when a user
                  // picks an entry, so the signal is sent by hand.
                  emit Combo->activated(6);
                } else {
                  Combo->lineEdit()->setText(C.Typed);
                  Type(*P.cbxZoom, Qt::Key_Return, Qt::NoModifier, "\r");
                }
                const std::string Case = C.Typed != nullptr ? C.Typed : "25% chosen";
                EXPECT_EQ(P.ppViewer_->ZoomSetting(), zsPercentage) << Case;
                EXPECT_EQ(P.ppViewer_->CalculatedZoom(), C.Zoom) << Case;
                EXPECT_EQ(P.cbxZoom->Text(), C.Shown) << Case;
                EXPECT_EQ(P.mskPreviewPercentage->Text(), std::to_string(C.Zoom)) << Case;
                EXPECT_FALSE(P.btnWhole->Down() || P.btnWidth->Down() || P.btn100Percent->Down()) << Case;
                // Accepting an entry has to move the focus out of the zoom box.
                EXPECT_TRUE(P.edtFocus->Focused()) << Case;
              }
              EXPECT_EQ(Deepest, 1);
            }),
            "");
}

TEST_F(PreviewForm, ThePageBoxGoesToAPageClampsItAndReportsText)
{
  ASSERT_EQ(Show([&](TfrmPrintPreviewRB& P) {
              auto* Edit = qobject_cast<QLineEdit*>(P.mskPreviewPage_->Widget());
              // Enters text as typing would. QLineEdit::setText does not emit textEdited, so the
              // signal is sent by hand before Return confirms the entry.
              const auto Enter = [&](const char* Text) {
                Edit->setText(Text);
                emit Edit->textEdited(Text);
                Type(*P.mskPreviewPage_, Qt::Key_Return, Qt::NoModifier, "\r");
              };
              Enter("2");
              EXPECT_EQ(P.ppViewer_->AbsolutePageNo(), 2);
              // Page 77 of a two-page report is clamped to 2, and the box is corrected to the page
              // actually shown.
              Enter("77");
              EXPECT_EQ(P.ppViewer_->AbsolutePageNo(), 2);
              EXPECT_EQ(P.mskPreviewPage_->Text(), "2");
              // Letters do not fit the box; an empty box is no page number: the error box, and the preview stays.
              TModalScript Box;
              // Queued before the entry because the error box is modal: Enter returns only after
              // something has pressed OK.
              Box.PressButton("OK");
              Enter("x");
              EXPECT_EQ(P.mskPreviewPage_->Text(), "");
              ASSERT_EQ(Box.Shown().size(), 1U);
              EXPECT_EQ(Box.Shown()[0].Text, "'' is not a valid integer value\r\n");
              EXPECT_TRUE(P.Visible());
              EXPECT_EQ(P.ppViewer_->AbsolutePageNo(), 2);
            }),
            "");
}

TEST_F(PreviewForm, CopyObjectIdPutsTheReportsObjectIdOnTheClipboard)
{
  // A known text goes in first, so a button that copies nothing cannot pass on content left from
  // earlier.
  Clipboard()->SetAsText("before");
  ASSERT_EQ(Show([](TfrmPrintPreviewRB& P) { Click(*P.btnCopyObjectID_COM); }), "");
  EXPECT_EQ(Clipboard()->AsText(), "{7D1C2F40-5A8E-4B53-9C1E-2F6A0B9D4E31}");
}

// Loads through the module instead of Show, since the load itself has to bring up the second
// preview. The four queued steps follow the order of the windows: the first preview, two for the
// file dialog, and the new preview.
TEST_F(PreviewForm, OpenClosesThePreviewAndShowsTheChosenReportInANewOne)
{
  // The two files differ just in the last name, so the name recorded with each window tells which
  // report was loaded when it appeared.
  const std::string First =
      reportfixture::WriteReport("first.tuq", [](TdtmRptTable& R) { samplereport::FillSampleReport(R, 2); });
  const std::string Second = reportfixture::WriteReport("second.tuq", [](TdtmRptTable& R) {
    samplereport::FillSampleReport(R, 2);
    R.TblRptDetail_->Edit();
    R.TblRptDetail_Last_Name->SetAsString("Second");
    R.TblRptDetail_->Post();
  });
  std::vector<std::string> Shown;
  TModalScript Script;
  Script.Run([&](TForm& Form) {
    Shown.push_back(Form.ClassName() + " " + M->TblRptDetail_Last_Name->AsString());
    // The step does not close this preview; the Open command has to do that itself.
    Choose(dynamic_cast<TfrmPrintPreviewRB&>(Form), "mniOpen");
  });
  Script.Run([&](TForm& Dialog) {
    Shown.push_back(Dialog.ClassName());
    dynamic_cast<TOpenDialogForm&>(Dialog).SetFileName(Second);
  });
  Script.PressButton("&Open");
  Script.Run([&](TForm& Form) {
    Shown.push_back(Form.ClassName() + " " + M->TblRptDetail_Last_Name->AsString());
    Form.Close();
  });
  M->LoadFromFile(First, true, nullptr);
  // Three entries for four steps, because pressing the dialog's button records nothing.
  EXPECT_EQ(Shown,
            (std::vector<std::string>{"TfrmPrintPreviewRB Keller", "TOpenDialogForm", "TfrmPrintPreviewRB Second"}));
  EXPECT_EQ(Script.Remaining(), 0U);
  // The request for another report must be used up by the time the load returns.
  EXPECT_FALSE(M->OpenAnotherReport);
}

TEST_F(PreviewForm, SaveAsWritesTheShownReportAsAReportFile)
{
  const std::string File = orvantest::MakeTempFolder("saveas") + "/saved.tuq";
  ASSERT_EQ(Show([&](TfrmPrintPreviewRB& P) {
              TModalScript Dialog;
              // The save dialog is a TOpenDialogForm too, so it takes its file name in the same
              // way as the Open dialog.
              Dialog.Run([&](TForm& Form) { dynamic_cast<TOpenDialogForm&>(Form).SetFileName(File); });
              Dialog.PressButton("&Save");
              previewfixture::Choose(P, "mniSaveAs");
              EXPECT_EQ(Dialog.Remaining(), 0U);
              EXPECT_TRUE(P.Visible());
            }),
            "");
  ASSERT_TRUE(FileExists(File));
  // Reads the file into a second module. M still holds the sample, so checking M would prove
  // nothing about what was written.
  TObjectPtr<TdtmRptTable> Reader = TComponent::Create<TdtmRptTable>();
  Reader->InitializeModule("/opt/orvan/OrvanReportViewer");
  Reader->TblScp_->Open();
  Reader->LoadMemTablesFromTuqFile(File);
  EXPECT_EQ(Reader->TblRptDetail_Last_Name->AsString(), "Keller");
  EXPECT_EQ(Reader->TblRptLeads_->RecordCount(), 13);
}

TEST_F(PreviewForm, AnUndefinedApplicationSourceStopsThePreviewBeforeItShows)
{
  // Overrides the value 2 set by the fixture's constructor. The fixture's destructor sets 2 again,
  // so the tests that follow are not affected.
  ApplicationSource = 0;
  TModalScript Script;
  // The step must not run. Show returns from its exception branch before it counts the remaining
  // steps, so the unused step is not reported as an error.
  const std::string Error = Show([](TfrmPrintPreviewRB&) { FAIL() << "the preview showed"; });
  // Compares the message up to the first space followed by a line break and ignores what comes
  // after it. Without such a break, find gives npos and the whole text is compared.
  EXPECT_EQ(Error.substr(0, Error.find(" \r\n")), "Application source not defined");
  EXPECT_TRUE(Script.Shown().empty());
}

TEST_F(PreviewForm, TheAboutBoxOpensFromTheHelpMenu)
{
  std::string Version;
  ASSERT_EQ(Show([&](TfrmPrintPreviewRB& P) {
              TModalScript About;
              // The version is read while the box is open, and the next step closes it. The text
              // is kept in a variable outside so that it can be compared after the run.
              About.Run([&](TForm& Box) { Version = dynamic_cast<TfrmAboutRpt&>(Box).lblVersion->Caption(); });
              About.PressButton("OK");
              Choose(P, "mniAbout");
              EXPECT_EQ(About.Remaining(), 0U);
              EXPECT_TRUE(P.Visible());
            }),
            "");
  EXPECT_EQ(Version, "Version: " + GetExeVersionText());
}

TEST_F(PreviewForm, WithoutAPrinterOrWhenItGoesThePrintEndsWithAMessageAndThePreviewStays)
{
  struct TCase
  {
    const char* Name;
    bool Dialog; // the printer goes after the print dialog chose it
    const char* Message;
  };
  const TCase Cases[] = {{"no printer installed", false, "No printer is installed\r\n"},
                         {"the chosen printer went away", true, "Printer \"Office\" is not installed\r\n"}};
  for (const TCase& C : Cases) {
    // Without the dialog the printer is missing from the start. With it, the printer exists until
    // the print dialog closes and sets this flag.
    bool Gone = !C.Dialog;
    // The provider reads Gone by reference at each call, so a query made after the dialog has
    // closed already gets an empty list.
    ppSetPrinterInfoProvider([&] {
      return Gone ? std::vector<TppPrinterInfo>{} : std::vector<TppPrinterInfo>{{"Office", true, true}};
    });
    ASSERT_EQ(Show([&](TfrmPrintPreviewRB& P) {
                TModalScript Boxes;
                if (C.Dialog) {
                  // This step just attaches the handler and leaves the dialog open; the OK queued
                  // next closes it. The printer thus disappears after it was chosen and before the
                  // print starts.
                  Boxes.Run([&](TForm& Dialog) { Dialog.OnClose = [&](TObject*, TCloseAction&) { Gone = true; }; });
                  Boxes.PressButton("OK");
                }
                Boxes.PressButton("OK");
                if (C.Dialog)
                  Choose(P, "mniPrintDialog");
                else
                  Click(*P.btnPrint);
                EXPECT_EQ(Boxes.Remaining(), 0U) << C.Name;
                // Stops here when no box was shown, since back() on an empty list is undefined.
                // The last box is the one with the message; in the dialog case the print dialog
                // comes before it.
                ASSERT_FALSE(Boxes.Shown().empty()) << C.Name;
                EXPECT_EQ(Boxes.Shown().back().Text, C.Message) << C.Name;
                EXPECT_TRUE(P.Visible()) << C.Name;
                EXPECT_FALSE(P.ppViewer_->Busy()) << C.Name;
              }),
              "")
        << C.Name;
    // Empties the tables so that the next case fills them afresh.
    M->ClearMemTables(nullptr);
  }
  // Removes the provider, which would otherwise go on supplying this test's printers to later
  // tests.
  ppSetPrinterInfoProvider(nullptr);
}

// The owner class of another program's query reports, whose preview saves them as documents.
class TfrmRBuilder_Prepared : public TComponent
{
  ORVAN_COMPONENT_CLASS(TfrmRBuilder_Prepared, TComponent)

  explicit TfrmRBuilder_Prepared(TComponent* AOwner) : TComponent(AOwner) {}
};

TEST_F(PreviewForm, SaveAsOfAQueryReportWritesTheChosenPdfIntoTheQueryReportFolder)
{
  TObjectPtr<TfrmRBuilder_Prepared> Owner = TComponent::Create<TfrmRBuilder_Prepared>();
  // The report and its label are created with Owner as their owner, which is what marks this as a
  // query report for the Save As command.
  auto* Report = TComponent::Create<TppReport>(*Owner);
  Report->SetUnits(utMillimeters);
  Report->PrinterSetup().SetPaperName("A4");
  TppBand* Title = Report->CreateBand(bkTitle);
  Title->SetmmHeight(ppMM(20));
  auto* Label = TComponent::Create<TppLabel>(*Owner);
  Label->SetBand(Title);
  Label->SetmmBounds(ppMM(10), ppMM(5), ppMM(80), ppMM(8));
  Label->SetCaption("Query result");
  // With the screen as device, Print below opens the preview instead of printing.
  Report->SetDeviceType(ppDeviceScreen);
  const std::string File = orvantest::MakeTempFolder("query") + "/result.pdf";
  std::string InitialDir;
  TModalScript Script;
  Script.Run([](TForm& Form) { previewfixture::Choose(dynamic_cast<TfrmPrintPreviewRB&>(Form), "mniSaveAs"); });
  Script.Run([&](TForm& Dialog) {
    // The start folder is read while the dialog is open, before the file name is replaced with one
    // in the test's own folder.
    InitialDir = dynamic_cast<TOpenDialogForm&>(Dialog).Dialog()->InitialDir();
    dynamic_cast<TOpenDialogForm&>(Dialog).SetFileName(File);
  });
  Script.PressButton("&Save");
  // The preview stays open after the save, so the script has to close it before Print can return.
  Script.CloseWindow();
  Report->Print();
  EXPECT_EQ(Script.Remaining(), 0U);
  EXPECT_TRUE(FileExists(File));
  // Compares just the last 13 characters, because the folders above QueryReport depend on the
  // machine.
  EXPECT_EQ(InitialDir.substr(InitialDir.size() - std::string("/QueryReport/").size()), "/QueryReport/");
  EXPECT_TRUE(DirectoryExists(InitialDir));
  // As the command leaves every query report: the printer and its dialog.
  EXPECT_EQ(Report->DeviceType(), ppDevicePrinter);
  EXPECT_TRUE(Report->ShowPrintDialog());
}

TEST_F(PreviewForm, WinFaxPrintsOnTheModulesFaxPrinterOrRaisesAndGivesThePrinterBack)
{
  struct TCase
  {
    const char* FaxPrinter;
    const char* Printed; // the printer the print ran on; "" when none
    const char* Error;
  };
  const TCase Cases[] = {
      {"Fax", "Fax", ""}, {"", "", "WinFax Printer not found.\r\n"}, {"Nowhere", "", "WinFax Printer not found.\r\n"}};
  ppSetPrinterInfoProvider([] { return std::vector<TppPrinterInfo>{{"Office", true, true}, {"Fax", false, true}}; });
  ASSERT_EQ(Show([&](TfrmPrintPreviewRB& P) {
              TppReport& R = *P.Report();
              // Kept so that it can be put back before the step ends: the replacement refers to
              // local variables of this step.
              const TNotifyEvent TemplateHandler = R.BeforePrint;
              std::string Printed;
              // Runs as a print begins. It notes the printer in use at that moment and cancels, so
              // the test learns the target without printing any pages.
              R.BeforePrint = [&](TObject*) {
                Printed = R.PrinterSetup().PrinterName();
                R.Cancel();
              };
              for (const TCase& C : Cases) {
                M->WinFaxPrinterName = C.FaxPrinter;
                // Without this, the cases that print nothing would still show "Fax" from the first
                // case.
                Printed.clear();
                std::string Error;
                try {
                  // Called directly because the menu item is hidden and because errors of a click
                  // go to the application, whereas here the exception has to reach the catch.
                  P.mniWinFaxClick(nullptr);
                } catch (const EOrvanPrinterDevice& E) {
                  Error = E.Message();
                }
                EXPECT_EQ(Printed, C.Printed) << C.FaxPrinter;
                EXPECT_EQ(Error, C.Error) << C.FaxPrinter;
                // The report must have its own printer back after a failed attempt as well as
                // after a print.
                EXPECT_EQ(R.PrinterSetup().PrinterName(), "Default") << C.FaxPrinter;
              }
              R.BeforePrint = TemplateHandler;
            }),
            "");
  ppSetPrinterInfoProvider(nullptr);
}

// A monochrome printer whose pages are images; Fail makes it fail after the first page.
class TMonochromePrinter : public reporttest::TImagePrinter
{
public:
  TMonochromePrinter(std::shared_ptr<std::vector<QImage>> Printed, bool Fail)
      : TImagePrinter(100), FPrinted(std::move(Printed)), FFail(Fail)
  {
    SetHasColor(false);
  }
  ~TMonochromePrinter() override
  {
    // The pages are handed over when the printer is destroyed. A printer without pages leaves the
    // earlier result as it is.
    if (!Pages.empty())
      *FPrinted = Pages;
  }
  void NewPage() override
  {
    // The base call comes before the throw, so that a failing print also leaves a page for the
    // test to examine.
    TImagePrinter::NewPage();
    if (FFail)
      throw EPrinter("The printer ran out of paper");
  }

private:
  std::shared_ptr<std::vector<QImage>> FPrinted;
  bool FFail;
};

// The Qt user interface with a monochrome printer installed.
class TMonochromeInterface : public TppUserInterface
{
public:
  // Installs itself on construction, and the destructor puts Inner back. Inner must therefore
  // outlive this object, and nested instances must end in reverse order.
  TMonochromeInterface(TppUserInterface& Inner, bool Fail) : FInner(Inner), FFail(Fail) { ppSetUserInterface(this); }
  ~TMonochromeInterface() override { ppSetUserInterface(&FInner); }
  // A copy would put Inner back when it is destroyed, while the original is still meant to be in
  // use.
  TMonochromeInterface(const TMonochromeInterface&) = delete;
  TMonochromeInterface& operator=(const TMonochromeInterface&) = delete;

  // The pages of the last print; printers the report keeps outlive the interface.
  std::shared_ptr<std::vector<QImage>> Printed = std::make_shared<std::vector<QImage>>();

  std::vector<std::string> PrinterNames() override { return {"Mono"}; }
  std::string DefaultPrinterName() override { return "Mono"; }
  // The name is ignored, as there is one printer. Each printer made here writes its pages to the
  // same shared vector.
  std::unique_ptr<TppPrinter> CreatePrinter(const TppPrinterSetup& Setup, const std::string&) override
  {
    auto P = std::make_unique<TMonochromePrinter>(Printed, FFail);
    P->SetPrinterSetup(Setup);
    return P;
  }
  bool ExecutePrintDialog(TppReport& Report, TppPrintRequest& Request) override
  {
    return FInner.ExecutePrintDialog(Report, Request);
  }
  // No cancel dialog is created, so a print adds no window that the scripts would have to handle.
  std::unique_ptr<TppCancelDialogHandle> ShowCancelDialog(TppReport&) override { return nullptr; }
  void Preview(TppReport& Report) override { FInner.Preview(Report); }

private:
  TppUserInterface& FInner;
  bool FFail;
};

// Pixels of the sample's major grid colour (RGB 240, 140, 140) on Image; the lighter millimetre lines are not.
int64_t GridColouredPixels(const QImage& Image)
{
  int64_t N = 0;
  for (int32_t Y = 0; Y < Image.height(); ++Y)
    for (int32_t X = 0; X < Image.width(); ++X) {
      const QRgb P = Image.pixel(X, Y);
      // Adds 1 for a match and 0 otherwise. Red must lie in 228 to 252, green and blue in 120 to
      // 160. A grey pixel has three equal values and cannot meet both ranges, so a page in black,
      // white and grey counts 0.
      N += std::abs(qRed(P) - 240) <= 12 && std::abs(qGreen(P) - 140) <= 20 && std::abs(qBlue(P) - 140) <= 20;
    }
  return N;
}

TEST_F(PreviewForm, APrintOnAMonochromePrinterIsBlackAndWhiteAndThePreviewKeepsItsColours)
{
  for (const bool Fail : {false, true}) {
    // Wraps the interface installed at this moment and gives it back at the end of each pass, so
    // the second pass does not wrap the first.
    TMonochromeInterface Mono(*ppUserInterface(), Fail);
    TPGraph* Graph = nullptr;
    TColor Major = 0;
    int64_t ColouredBefore = 0;
    ASSERT_EQ(Show([&](TfrmPrintPreviewRB& P) {
                Graph = M->Need<TppPGraph>("PGraph13_1").PGraph();
                Major = Graph->Grid().XLine().Major().Pen().Color();
                // Counted before the print, as the reference for the count after it.
                ColouredBefore = GridColouredPixels(P.ppViewer_->ScreenDevice().RenderPage(0, 100));
                TModalScript Box;
                // Only the failing print brings up a message; a step queued for the other pass
                // would be left over and fail the check on Remaining.
                if (Fail)
                  Box.PressButton("OK");
                Click(*P.btnPrint);
                EXPECT_EQ(Box.Remaining(), 0U) << Fail;
                // The grids have their colours again, so a new run shows them.
                EXPECT_EQ(Graph->Grid().XLine().Major().Pen().Color(), Major) << Fail;
                EXPECT_TRUE(Graph->Grid().XLine().Minor().Visible()) << Fail;
                EXPECT_EQ(M->Need<TppReport>("rpt13LeadReport_").DeviceType(), ppDeviceScreen) << Fail;
                // Builds the pages again, so the count below comes from the graph's present
                // colours and not from pages drawn before the print.
                P.ppViewer_->GeneratePages();
                EXPECT_EQ(GridColouredPixels(P.ppViewer_->ScreenDevice().RenderPage(0, 100)), ColouredBefore) << Fail;
                EXPECT_TRUE(P.Visible()) << Fail;
              }),
              "");
    // Shows that the filter really finds the grid; otherwise the equal counts before and after,
    // and the 0 on paper, could all come from a filter that matches nothing.
    EXPECT_GT(ColouredBefore, 10000);
    // Checked after Show, and with ASSERT because front() needs at least one page. The failing
    // pass must have left one too.
    ASSERT_FALSE(Mono.Printed->empty()) << Fail;
    EXPECT_EQ(GridColouredPixels(Mono.Printed->front()), 0) << Fail;
    M->ClearMemTables(nullptr);
  }
}

} // namespace
