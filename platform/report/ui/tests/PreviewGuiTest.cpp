// The preview through the modal seam: the engine creates the registered previewer, the viewer pages and zooms, and
// the window closes, all without a person.

#include "../../tests/ReportTestKit.h"
#include "controls/ModalSeam.h"
#include "report/ui/ppPreview.h"
#include "report/ui/ppQtPrinter.h"
#include "report/ui/ppUserInterfaceQt.h"

#include <gtest/gtest.h>

using namespace reporttest;

namespace {

// Each test starts with the user interface installed and an empty printer list, so results don't
// depend on the printers of the machine that runs them.
class UserInterface : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ppInstallUserInterface();
    ppSetPrinterInfoProvider([] { return std::vector<TppPrinterInfo>{}; });
  }
  void TearDown() override
  {
    ppSetPrinterInfoProvider(nullptr);
    // ScreenOutputWithoutUserInterfaceRaises has already removed the interface in its body, so
    // this call must tolerate a second removal.
    ppRemoveUserInterface();
  }
};

// Three pages of one record each.
struct TThreePages : TKit
{
  TThreePages()
  {
    // At a height of 250 no two detail bands fit on a page, which is what gives one page per
    // record.
    TppBand* Detail = Band(bkDetail, 250);
    auto* Text = Add<TppDBText>(Detail, "Name", 10, 10, 50, 8);
    Text->SetDataPipeline(Pipeline);
    Text->SetDataField("Name");
    Report->SetDataPipeline(Pipeline);
    Fill(3);
    Report->SetDeviceType(ppDeviceScreen);
  }
};

class TTestPreviewer : public TppPrintPreview
{
  ORVAN_COMPONENT_CLASS(TTestPreviewer, TppPrintPreview)

public:
  explicit TTestPreviewer(TComponent* AOwner) : TppPrintPreview(AOwner) {}
  void Init() override
  {
    ++InitCalls;
    TppPrintPreview::Init();
  }
  // Static because the engine creates the previewer, so the test has no instance to ask. It keeps
  // its value between tests and must be reset before use.
  static inline int InitCalls = 0;
};

// The cast to a reference throws on a form of another type, so a wrong window ends the step there.
TppPrintPreview& Preview(TForm& Form) { return dynamic_cast<TppPrintPreview&>(Form); }

void Press(TForm& Form, const char* Name) { dynamic_cast<TButton*>(Form.FindComponent(Name))->Click(); }

TEST_F(UserInterface, PreviewOpensPagesZoomsAndCloses)
{
  TThreePages K;
  bool Created = false;
  K.Report->OnPreviewFormCreate = [&](TObject*) {
    Created = true;
    ASSERT_NE(K.Report->PreviewForm(), nullptr);
  };
  std::vector<int32_t> PagesSeen;
  // The steps are queued before Print, because Print blocks in the modal loop and the script has
  // to act from inside it.
  TModalScript Script;
  Script.Run([&](TForm& Form) {
    TppViewer& V = *Preview(Form).Viewer();
    // The tool bar takes 33 pixels: the viewer gets 931 x 680.
    Form.SetBounds(0, 0, 931, 713);
    // 713 - 33 = 680. The zoom figures below are worked out from this height, so the step stops
    // here if it differs.
    ASSERT_EQ(V.ClientHeight(), 680);
    EXPECT_EQ(V.AbsolutePageCount(), 3);
    EXPECT_EQ(V.CurrentPage()->AbsolutePageCount(), 3);
    PagesSeen.push_back(V.AbsolutePageNo());
    Press(Form, "NextButton");
    PagesSeen.push_back(V.AbsolutePageNo());
    Press(Form, "NextButton");
    // A third press on the last page must stay there: the pages seen run 1, 2, 3 and then, after
    // PriorButton, 2.
    Press(Form, "NextButton");
    PagesSeen.push_back(V.AbsolutePageNo());
    Press(Form, "PriorButton");
    PagesSeen.push_back(V.AbsolutePageNo());
    EXPECT_EQ(Preview(Form).PageLabel()->Caption(), "Page 2 of 3");
    EXPECT_EQ(V.Status(), "Page 2 of 3");
    // Zooms.
    EXPECT_EQ(V.ZoomSetting(), zsWholePage);
    // The height limits the zoom: (680 - 60) / 1123 gives 55, while the width alone would allow
    // 109.
    EXPECT_EQ(V.CalculatedZoom(), 55);
    Press(Form, "PageWidthButton");
    EXPECT_EQ(V.CalculatedZoom(), 109);
    // At 109 percent the page is about 1224 pixels high, more than the 680 of the view, so it has
    // to scroll.
    EXPECT_TRUE(V.HasScrollBox());
    Press(Form, "Percent100Button");
    EXPECT_EQ(V.CalculatedZoom(), 100);
    // Setting a percentage also switches the zoom setting to zsPercentage; no separate call is
    // needed.
    V.SetZoomPercentage(25);
    EXPECT_EQ(V.ZoomSetting(), zsPercentage);
    EXPECT_EQ(V.CalculatedZoom(), 25);
    // The view shows the page: white paper with the record's text on grey.
    const QImage View = V.RenderView();
    ASSERT_FALSE(View.isNull());
    const TppPageSlot Slot = V.Layout().Slots.at(0);
    EXPECT_EQ(View.pixelColor(Slot.Rect.Left + 5, Slot.Rect.Top + 5), QColor(Qt::white));
    EXPECT_EQ(View.pixelColor(2, 2), QColor(128, 128, 128));
    // Continuous pages scroll to the page asked for.
    V.SetZoomSetting(zsPageWidth);
    V.SetPageDisplay(pdContinuous);
    V.LastPage();
    EXPECT_EQ(V.AbsolutePageNo(), 3);
    EXPECT_GT(V.VertScrollPosition(), 0);
    // In continuous display the current page follows the scroll position, so going back to the top
    // makes page 1 current again.
    V.SetVertScrollPosition(0);
    EXPECT_EQ(V.AbsolutePageNo(), 1);
    V.SetPageDisplay(pdTwoUp);
    EXPECT_EQ(V.Layout().Slots.size(), 2u);
    Press(Form, "FirstButton");
    EXPECT_EQ(V.AbsolutePageNo(), 1);
  });
  // This step ends the modal loop. Without it Print would not return.
  Script.Run([](TForm& Form) { Press(Form, "CloseButton"); });
  K.Report->Print();
  EXPECT_TRUE(Created);
  EXPECT_EQ(PagesSeen, (std::vector<int32_t>{1, 2, 3, 2}));
  // Two steps ran but one window was shown: the list counts windows, not steps.
  ASSERT_EQ(Script.Shown().size(), 1u);
  EXPECT_EQ(Script.Shown()[0].ClassName, "TppPrintPreview");
  EXPECT_EQ(Script.Shown()[0].Caption, "Print Preview");
  EXPECT_EQ(Script.Remaining(), 0u);
  EXPECT_EQ(K.Report->PreviewForm(), nullptr);
}

TEST_F(UserInterface, RegisteredPreviewerClassIsTheOneCreated)
{
  ppRegisterForm(TppCustomPreviewer::ClassInfo(), TTestPreviewer::ClassInfo());
  TThreePages K;
  TTestPreviewer::InitCalls = 0;
  TModalScript Script;
  // VK_NEXT is the Page Down key, so the viewer must be on page 2 when the next step looks.
  Script.PressKey(VK_NEXT)
      .Run([](TForm& Form) { EXPECT_EQ(Preview(Form).Viewer()->AbsolutePageNo(), 2); })
      .CloseWindow();
  K.Report->Print();
  // Unregistered before the first ASSERT, since a failed ASSERT leaves the test at once and the
  // class would stay registered for later tests.
  ppUnRegisterForm(TTestPreviewer::ClassInfo());
  ASSERT_EQ(Script.Shown().size(), 1u);
  EXPECT_EQ(Script.Shown()[0].ClassName, "TTestPreviewer");
  EXPECT_EQ(TTestPreviewer::InitCalls, 1);
  EXPECT_EQ(ppGetFormClass(TppCustomPreviewer::ClassInfo()), TppPrintPreview::ClassInfo());
}

TEST_F(UserInterface, PreviewWithoutModalLoopStaysOpenUntilClosed)
{
  TThreePages K;
  // Print now returns while the window is still open, so no modal script is needed.
  K.Report->SetModalPreview(false);
  K.Report->Print();
  auto* Form = dynamic_cast<TppCustomPreviewer*>(K.Report->PreviewForm());
  ASSERT_NE(Form, nullptr);
  EXPECT_TRUE(Form->Visible());
  EXPECT_EQ(Form->Viewer()->AbsolutePageCount(), 3);
  // Another run of the report leaves the open preview's pages as they were.
  K.Table->First();
  K.Name->DataSet()->Edit();
  K.Name->SetAsString("changed");
  K.Table->Post();
  EXPECT_EQ(K.Generate().size(), 3u);
  // The open preview keeps the pages of its own run: it still shows "r1" although the record now
  // reads "changed".
  EXPECT_EQ(TextsOf(*Form->Viewer()->ScreenDevice().Pages(0), "Name"), std::vector<std::string>{"r1"});
  Form->Close();
  EXPECT_FALSE(Form->Visible());
}

TEST_F(UserInterface, ScreenOutputWithoutUserInterfaceRaises)
{
  ppRemoveUserInterface();
  TThreePages K;
  EXPECT_THROW(K.Report->Print(), EReportError);
  // The exception must not leave the report marked as printing.
  EXPECT_FALSE(K.Report->Printing());
}

} // namespace
