// Bad input in the Detail row: every text field empty, Null or 10,000 characters long, and summary orders that make
// no sense. Every header type still opens, and nothing it prints leaves its band.

#include "HeaderRunFixture.h"

#include "report/ppCtrls.h"
#include "report/ppDevice.h"
#include "report/ppDrawCmd.h"
#include "report/ppRegion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

class BadInput : public headerrun::THeaderRun
{
protected:
  // The pages of a run of the loaded report; After sees the report and its pages before the run ends.
  std::vector<TppPagePtr>
  PrintPages(const std::function<void(TppReport&, const std::vector<TppPagePtr>&)>& After = nullptr)
  {
    std::vector<TppPagePtr> Pages;
    M->InitReport(
        "", "",
        [&](TppReport* Report, TReportAttributes*) {
          TObjectPtr<TppCallbackDevice> Device = TComponent::Create<TppCallbackDevice>();
          Device->OnReceivePage = [&](TppCallbackDevice&, const TppPagePtr& Page) { Pages.push_back(Page); };
          Device->SetPublisher(&Report->Publisher());
          Report->PrintToDevices();
          Device->SetPublisher(nullptr);
          if (After)
            After(*Report, Pages);
        },
        false, &A);
    return Pages;
  }
};

// Where the bands of a page may draw, micrometres: the header at the top, the footer at the bottom, the rest between,
// all within the side margins.
struct TPageBands
{
  int32_t Left, Right, Top, HeaderBottom, FooterTop, Bottom;
};

// The commands of Pages that lie outside the part of the page their component's band prints in.
std::vector<std::string> DrawnOutsideTheirBands(const TdtmRptTable& M, const TppReport& Report,
                                                const std::vector<TppPagePtr>& Pages)
{
  std::vector<std::string> Outside;
  const TppBand* Header = Report.HeaderBand();
  const TppBand* Footer = Report.FooterBand();
  for (const TppPagePtr& Page : Pages) {
    const TppPrinterSetup& S = Page->PrinterSetup();
    TPageBands B{S.mmMarginLeft(), S.mmPageWidth() - S.mmMarginRight(),   S.mmMarginTop(),
                 S.mmMarginTop(),  S.mmPageHeight() - S.mmMarginBottom(), S.mmPageHeight() - S.mmMarginBottom()};
    if (Header != nullptr && Header->Visible())
      B.HeaderBottom += Header->mmHeight();
    if (Footer != nullptr && Footer->Visible())
      B.FooterTop -= Footer->mmHeight();
    for (int32_t I = 0; I < Page->DrawCommandCount(); ++I) {
      const TppDrawCommand& Cmd = *Page->DrawCommands(I);
      const auto* C = dynamic_cast<const TppComponent*>(M.FindComponent(Cmd.ComponentName()));
      const TppBand* Band = C != nullptr ? C->Band() : nullptr;
      int32_t Top = B.HeaderBottom;
      int32_t Bottom = B.FooterTop;
      if (Band == Header) {
        Top = B.Top;
        Bottom = B.HeaderBottom;
      } else if (Band == Footer) {
        Top = B.FooterTop;
        Bottom = B.Bottom;
      }
      if (Cmd.Left() < B.Left || Cmd.Left() + Cmd.Width() > B.Right || Cmd.Top() < Top ||
          Cmd.Top() + Cmd.Height() > Bottom)
        Outside.push_back("page " + std::to_string(Page->AbsolutePageNo()) + ": " + Cmd.ComponentName() + " at " +
                          std::to_string(Cmd.Left()) + ", " + std::to_string(Cmd.Top()) + " size " +
                          std::to_string(Cmd.Width()) + " x " + std::to_string(Cmd.Height()));
    }
  }
  return Outside;
}

TEST_F(BadInput, EmptyNullOrHugeTextsAndNonsenseSummaryOrdersStillOpenAndStayInTheirBands)
{
  const std::vector<std::vector<std::string>> Headers = {
      {"ReportHeaderType=0"},
      {"ReportHeaderType=0", "FullCombinedName=true"},
      {"ReportHeaderType=0", "MedicalInfoOnFirstPage=true"},
      {"ReportHeaderType=0", "SubstituteSummaryByClinicalNotes=true"},
      {"ReportHeaderType=1"},
      {"ReportHeaderType=1", "FullCombinedName=true"},
      {"ReportHeaderType=2"},
      {"ReportHeaderType=2", "FullCombinedName=true"},
      {"ReportHeaderType=3"},
      {"ReportHeaderType=4", "ExpandingReportSummaryFields=1,2,3,4,5,6,7",
       "PrintExpandingReportEmptySummaryFields=true", "PrintInterpretingPhysicianSignatureOnExpandingReport=true"},
  };
  enum TTexts : uint8_t
  {
    Empty,
    Null,
    Huge
  };
  // Words and one long run of letters, 10,000 characters in all.
  std::string HugeText(4000, 'x');
  while (HugeText.size() < 10000)
    HugeText += " Kardiologie";
  HugeText.resize(10000);
  for (const std::vector<std::string>& Fields : Headers) {
    for (const TTexts Texts : {Empty, Null, Huge}) {
      std::string Case = Texts == Empty ? "empty" : Texts == Null ? "Null" : "huge";
      for (const std::string& F : Fields)
        Case += " " + F;
      Load({});
      M->TblRptDetail_->Edit();
      for (int32_t I = 0; I < M->TblRptDetail_->FieldCount(); ++I) {
        TField* F = M->TblRptDetail_->Fields()[I];
        const TFieldType T = F->DataType();
        if (F->FieldKind() != fkData || (T != ftString && T != ftWideString && T != ftMemo && T != ftWideMemo))
          continue;
        if (Texts == Null)
          F->Clear();
        else
          F->SetAsString(Texts == Empty ? std::string() : HugeText);
      }
      M->TblRptDetail_->Post();
      samplereport::SetDetailFields(*M, Fields);
      std::vector<std::string> Outside;
      const std::vector<TppPagePtr> Pages = PrintPages([&](TppReport& Report, const std::vector<TppPagePtr>& Printed) {
        Outside = DrawnOutsideTheirBands(*M, Report, Printed);
      });
      EXPECT_GE(Pages.size(), 1U) << Case;
      EXPECT_TRUE(Outside.empty()) << Case << ": " << Outside.size() << " commands, the first " << Outside.front();
    }
  }
}

// Failed: patient fields of 1 MB (name, ID, title) took the preview and the PDF past two minutes: every page laid out
// and drew the whole text, of which its box shows a few words. Each box now gets the part it shows.
TEST_F(BadInput, FieldsOfAMegabyteAreLaidOutAsFarAsTheirBoxesShow)
{
  std::string Mega;
  while (Mega.size() < (1U << 20))
    Mega += "Kardiologie ";
  for (const char* Header :
       {"ReportHeaderType=0", "ReportHeaderType=1", "ReportHeaderType=2", "ReportHeaderType=3", "ReportHeaderType=4"}) {
    Load({Header, "FullCombinedName=true"});
    M->TblRptDetail_->Edit();
    for (TField* F : {M->TblRptDetail_Last_Name, M->TblRptDetail_First_Name, M->TblRptDetail_PatientID,
                      M->TblRptDetail_ReportTitle})
      F->SetAsString(Mega);
    M->TblRptDetail_->Post();
    const std::vector<TppPagePtr> Pages = PrintPages();
    ASSERT_GE(Pages.size(), 1U) << Header;
    size_t Longest = 0;
    size_t MostLines = 0;
    bool Shown = false;
    for (const TppPagePtr& Page : Pages)
      for (int32_t I = 0; I < Page->DrawCommandCount(); ++I)
        if (const auto* T = dynamic_cast<const TppDrawText*>(Page->DrawCommands(I))) {
          const std::vector<std::string> Lines = T->ShownLines();
          size_t Bytes = 0;
          for (const std::string& L : Lines)
            Bytes += L.size();
          Longest = std::max(Longest, Bytes);
          MostLines = std::max(MostLines, Lines.size());
          Shown = Shown || (!Lines.empty() && Lines[0].find("Kardiologie Kardiologie") != std::string::npos);
        }
    EXPECT_TRUE(Shown) << Header;
    // A page is about 300 mm wide: a box shows a few thousand characters of it, in a few dozen lines at most.
    EXPECT_LT(Longest, 16384U) << Header;
    EXPECT_LT(MostLines, 100U) << Header;
  }
}

TEST_F(BadInput, SummaryOrdersThatMakeNoSensePrintWhatTheyCan)
{
  struct TCase
  {
    const char* Order;
    int32_t Items; // regions shown
  };
  const TCase Cases[] = {{"x", 0},
                         {",,,", 0},
                         {"7,7,7", 1},
                         {"1,2,3,4,5,6,7,1,0,8", 5},
                         {"2;1", 0},
                         {"  ", 0},
                         {"-2147483648,2147483647", 0},
                         {"2147483648", 0}};
  for (const TCase& C : Cases) {
    Load({"ReportHeaderType=4", std::string("ExpandingReportSummaryFields=") + C.Order, "Diseases_Hist=Asthma"});
    int32_t Shown = 0;
    const size_t Pages = PrintPages([&](TppReport&, const std::vector<TppPagePtr>&) {
                           const TppBand& Summary = M->Need<TppBand>("ExpandingSummaryBand_");
                           for (int32_t I = 0; I < Summary.ObjectCount(); ++I)
                             if (const auto* R = dynamic_cast<const TppRegion*>(Summary.Objects(I));
                                 R != nullptr && R->Visible() && R->Name() != "SignatureRegion")
                               ++Shown;
                         }).size();
    EXPECT_EQ(Shown, C.Items) << C.Order;
    EXPECT_EQ(Pages, C.Items > 0 ? 2U : 1U) << C.Order;
  }
}

} // namespace
