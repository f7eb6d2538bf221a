// Every page of every report type with every header type, drawn as a 200-dpi page image draws it: no two inked
// boxes of texts, rulers, lines, check boxes and pictures come within a pixel of one another or of a side of a frame
// (frames may meet frames), none reaches into the page's margins, and where a header is fitted to the graph every
// text that starts inside a box ends inside it. A caption keeps its distance from its value, also where the header is
// fitted; rules stay within the frames of their band; no text paints its background over a frame.

#include "HeaderRunFixture.h"
#include "InkedBoxes.h"

#include "report/ppBands.h"
#include "report/ppCtrls.h"
#include "report/ppDevice.h"
#include "report/ppPrinterSetup.h"
#include "report/ppRegion.h"
#include "report/ppReport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using pageink::TInk;
using pageink::TInkedBox;

constexpr int32_t Dpi = 200;

struct THeaderCase
{
  const char* Name;
  std::vector<std::string> Fields;
};

// Every header type, with separate and with combined names; the standard header also with its medical information.
const std::vector<THeaderCase>& HeaderCases()
{
  static const std::vector<THeaderCase> Cases = {
      {"standard", {"ReportHeaderType=0"}},
      {"standard, combined names", {"ReportHeaderType=0", "FullCombinedName=true"}},
      {"standard, medical information", {"ReportHeaderType=0", "MedicalInfoOnFirstPage=true"}},
      {"detailed", {"ReportHeaderType=1"}},
      {"detailed, combined names", {"ReportHeaderType=1", "FullCombinedName=true"}},
      {"QRST", {"ReportHeaderType=2"}},
      {"QRST, combined names", {"ReportHeaderType=2", "FullCombinedName=true"}},
      {"condensed", {"ReportHeaderType=3"}},
      {"condensed, combined names", {"ReportHeaderType=3", "FullCombinedName=true"}},
      {"expanding", {"ReportHeaderType=4"}},
      {"expanding, combined names", {"ReportHeaderType=4", "FullCombinedName=true"}},
  };
  return Cases;
}

// Every optional item of the bands prints: the fax number, the transaction, the filters, the whole expanding summary
// with its signature.
const std::vector<std::string> Everything = {"AddFaxNumber=true",
                                             "FaxNumber=+1 845 555 0177",
                                             "TransactionID=TX-20241105-0417",
                                             "IsRawLeads=true",
                                             "ExpandingReportSummaryFields=1,2,3,4,5,6,7",
                                             "PrintExpandingReportEmptySummaryFields=true",
                                             "PrintInterpretingPhysicianSignatureOnExpandingReport=true",
                                             "Ecg_Referral=Referred by the family doctor",
                                             "Allergies_Hist=Penicillin",
                                             "Diseases_Hist=Hypertension"};

// Fewer than two blank pixels between them.
bool Touch(const QRect& A, const QRect& B) { return A.adjusted(-2, -2, 2, 2).intersects(B); }

std::string Describe(const TInkedBox& B)
{
  std::ostringstream S;
  S << B.Name << " [" << B.Box.left() << "," << B.Box.top() << " " << B.Box.width() << "x" << B.Box.height() << "]";
  return S.str();
}

// The item placement of the expanding summary puts the texts of an item half the frame's pen inside its region.
bool PlacedAgainstItsFrame(const TdtmRptTable& M, const TInkedBox& Text, const TInkedBox& Frame)
{
  const auto* C = dynamic_cast<const TppComponent*>(M.FindComponent(Text.Name));
  return Text.Kind == TInk::Text && Frame.Kind == TInk::FrameSide && C != nullptr && C->Region() != nullptr &&
         C->Region()->Name() == Frame.Name && C->Band() != nullptr && C->Band()->Name() == "ExpandingSummaryBand_";
}

// The pairs of boxes of one page that touch: sides of frames may meet other sides, anything else may touch nothing.
std::vector<std::string> Touching(const TdtmRptTable& M, const std::vector<TInkedBox>& Boxes)
{
  std::vector<std::string> Found;
  for (size_t I = 0; I < Boxes.size(); ++I)
    for (size_t J = I + 1; J < Boxes.size(); ++J) {
      const TInkedBox& A = Boxes[I];
      const TInkedBox& B = Boxes[J];
      if (A.Name == B.Name || (A.Kind == TInk::FrameSide && B.Kind == TInk::FrameSide) ||
          PlacedAgainstItsFrame(M, A, B) || PlacedAgainstItsFrame(M, B, A))
        continue;
      if (Touch(A.Box, B.Box))
        Found.push_back(Describe(A) + " touches " + Describe(B));
    }
  return Found;
}

// Texts of the band Band that start inside a frame of that band but end outside it.
std::vector<std::string> TextsOutOfTheirBoxes(const TdtmRptTable& M, const TppBand& Band,
                                              const std::vector<TInkedBox>& Boxes)
{
  const auto InBand = [&](const std::string& Name) {
    const auto* C = dynamic_cast<const TppComponent*>(M.FindComponent(Name));
    return C != nullptr && C->Band() == &Band;
  };
  std::set<std::string> Seen;
  std::vector<std::string> Found;
  for (const TInkedBox& Frame : Boxes) {
    if (Frame.Kind != TInk::FrameSide || !InBand(Frame.Name) || !Seen.insert(Frame.Name).second)
      continue;
    for (const TInkedBox& T : Boxes)
      if (T.Kind == TInk::Text && InBand(T.Name) && Frame.Frame.contains(T.Box.topLeft()) &&
          !Frame.Frame.contains(T.Box))
        Found.push_back(Describe(T) + " leaves the box " + Frame.Name + " [" + std::to_string(Frame.Frame.left()) +
                        " " + std::to_string(Frame.Frame.width()) + " wide]");
  }
  return Found;
}

template <class T> const T* ComponentOf(const TdtmRptTable& M, const std::string& Name)
{
  return dynamic_cast<const T*>(M.FindComponent(Name));
}

// A caption ends at least this far before its value: nearer, the two read as one word.
constexpr double CaptionGapMM = 1.25;

double Millimetres(int32_t Pixels) { return Pixels * 25.4 / Dpi; }

std::string MillimetresText(int32_t Pixels)
{
  std::ostringstream S;
  S.precision(2);
  S << std::fixed << Millimetres(Pixels) << " mm";
  return S.str();
}

struct TCaptionGap
{
  std::string Caption, Value;
  int32_t Blank; // pixels between their inks
};

// Each caption (a label) with the text right of it on its line where that text shows a value (a data text, memo or
// system variable).
std::vector<TCaptionGap> CaptionGaps(const TdtmRptTable& M, const std::vector<TInkedBox>& Boxes)
{
  std::vector<TCaptionGap> Gaps;
  for (const TInkedBox& Caption : Boxes) {
    if (Caption.Kind != TInk::Text || ComponentOf<TppLabel>(M, Caption.Name) == nullptr)
      continue;
    const TInkedBox* Next = nullptr;
    for (const TInkedBox& T : Boxes)
      if (T.Kind == TInk::Text && T.Box.left() > Caption.Box.right() && T.Box.top() <= Caption.Box.bottom() &&
          T.Box.bottom() >= Caption.Box.top() && (Next == nullptr || T.Box.left() < Next->Box.left()))
        Next = &T;
    if (Next != nullptr && ComponentOf<TppLabel>(M, Next->Name) == nullptr)
      Gaps.push_back({Caption.Name, Next->Name, Next->Box.left() - Caption.Box.right() - 1});
  }
  return Gaps;
}

using TDesignedGaps = std::map<std::pair<std::string, std::string>, int32_t>;

// Captions nearer their values than the templates keep them, or, with Designed, nearer than on a page whose header is
// not fitted. Failed where the twelve-lead fit left "Event:" 0.5 mm from its value (3.7 mm elsewhere), and where
// "Ambulance Ordered:" and "HR High:" ran into their values.
std::vector<std::string> CaptionsOnTheirValues(const TdtmRptTable& M, const std::vector<TInkedBox>& Boxes,
                                               const TDesignedGaps* Designed)
{
  std::vector<std::string> Found;
  for (const TCaptionGap& G : CaptionGaps(M, Boxes)) {
    const std::string Pair = G.Caption + " stands " + MillimetresText(G.Blank) + " before " + G.Value;
    if (Millimetres(G.Blank) < CaptionGapMM)
      Found.push_back(Pair);
    if (Designed == nullptr)
      continue;
    // A pixel of rounding: both may move by a fraction of a pixel.
    const auto It = Designed->find({G.Caption, G.Value});
    if (It != Designed->end() && G.Blank < It->second - 1)
      Found.push_back(Pair + ", " + MillimetresText(It->second) + " where the header is not fitted");
  }
  return Found;
}

// Rules (lines) of a band with frames that run past the outer sides of those frames, or, where the header is not
// fitted, stop short of them (the fit widens the frames of a header but not its rules). Failed where the detailed
// header's rules ran 3 mm past its twelve-lead fit and stopped 30 mm short in its combined form.
std::vector<std::string> RulesOutOfTheirBox(const TdtmRptTable& M, const std::vector<TInkedBox>& Boxes, bool Fitted)
{
  const auto BandOf = [&](const std::string& Name) {
    const auto* C = ComponentOf<TppComponent>(M, Name);
    return C != nullptr ? C->Band() : nullptr;
  };
  std::vector<std::string> Found;
  for (const TInkedBox& Rule : Boxes) {
    if (Rule.Kind != TInk::Line || BandOf(Rule.Name) == nullptr)
      continue;
    QRect Box;
    for (const TInkedBox& F : Boxes)
      if (F.Kind == TInk::FrameSide && BandOf(F.Name) == BandOf(Rule.Name))
        Box = Box.united(F.Frame);
    if (Box.isNull())
      continue;
    const std::string Where = " of [" + std::to_string(Box.left()) + ", " + std::to_string(Box.right()) + "]";
    if (Rule.Box.left() < Box.left() || Rule.Box.right() > Box.right())
      Found.push_back(Describe(Rule) + " runs past the frames" + Where);
    else if (!Fitted && (Rule.Box.left() > Box.left() + 1 || Rule.Box.right() < Box.right() - 1))
      Found.push_back(Describe(Rule) + " stops short of the frames" + Where);
  }
  return Found;
}

// Texts that paint their background over a side of a frame. Failed where the expanding summary's titles covered
// the inner half of their frame's pen.
std::vector<std::string> TextsOverFrames(const std::vector<TInkedBox>& Boxes)
{
  std::vector<std::string> Found;
  for (const TInkedBox& T : Boxes)
    if (T.Kind == TInk::Text && T.Painted != T.Box)
      for (const TInkedBox& F : Boxes)
        if (F.Kind == TInk::FrameSide && T.Painted.intersects(F.Box))
          Found.push_back(Describe({T.Name, T.Kind, T.Painted, T.Frame, T.Painted}) + " paints over " + Describe(F));
  return Found;
}

// Boxes that reach into the page's margins.
std::vector<std::string> OutsideTheMargins(const TppPage& Page, const std::vector<TInkedBox>& Boxes)
{
  const TppPrinterSetup& S = Page.PrinterSetup();
  const auto Px = [](int32_t Microns) { return ppMicronsToPixels(Microns, Dpi); };
  const QRect Printable(
      QPoint(Px(S.mmMarginLeft()), Px(S.mmMarginTop())),
      QPoint(Px(S.mmPageWidth() - S.mmMarginRight()) - 1, Px(S.mmPageHeight() - S.mmMarginBottom()) - 1));
  std::vector<std::string> Found;
  for (const TInkedBox& B : Boxes)
    if (!Printable.contains(B.Box))
      Found.push_back(Describe(B) + " reaches into the margins");
  return Found;
}

class PageInk : public headerrun::THeaderRun
{
protected:
  using TPageCheck = std::function<void(TppReport& Report, TppPage& Page, const std::vector<TInkedBox>& Boxes)>;

  // Runs ReportType with the header case H and hands each page to Check; answers the number of pages.
  int32_t EachPage(const THeaderCase& H, int32_t ReportType, const TPageCheck& Check)
  {
    std::vector<std::string> Fields = Everything;
    Fields.insert(Fields.end(), H.Fields.begin(), H.Fields.end());
    Load(Fields, ReportType);
    int32_t Pages = 0;
    M->InitReport(
        "", "",
        [&](TppReport* Report, TReportAttributes*) {
          TObjectPtr<TppCallbackDevice> Device = TComponent::Create<TppCallbackDevice>();
          std::vector<TppPagePtr> Received;
          Device->OnReceivePage = [&](TppCallbackDevice&, const TppPagePtr& Page) { Received.push_back(Page); };
          Device->SetPublisher(&Report->Publisher());
          Report->PrintToDevices();
          Device->SetPublisher(nullptr);
          Pages = static_cast<int32_t>(Received.size());
          for (const TppPagePtr& Page : Received)
            Check(*Report, *Page, pageink::InkedBoxes(*Page, Dpi));
        },
        false, &A);
    return Pages;
  }

  // Runs every header case of ReportType and checks its pages.
  void CheckReportType(int32_t ReportType)
  {
    const bool Fitted = ReportType == 15 || ReportType == 16;
    for (const THeaderCase& H : HeaderCases()) {
      // The header as designed: on the thirteen-lead page, which is not fitted.
      TDesignedGaps Designed;
      if (Fitted)
        EachPage(H, 2, [&](TppReport&, TppPage&, const std::vector<TInkedBox>& Boxes) {
          for (const TCaptionGap& G : CaptionGaps(*M, Boxes)) {
            const auto It = Designed.try_emplace({G.Caption, G.Value}, G.Blank).first;
            It->second = std::min(It->second, G.Blank);
          }
        });
      const std::string Case = "type " + std::to_string(ReportType) + ", " + H.Name;
      const int32_t Pages =
          EachPage(H, ReportType, [&](TppReport& Report, TppPage& Page, const std::vector<TInkedBox>& Boxes) {
            const TppBand* Header = Report.HeaderBand();
            const std::string At = Case + ", page " + std::to_string(Page.AbsolutePageNo()) + ": ";
            for (const std::string& T : Touching(*M, Boxes))
              ADD_FAILURE() << At << T;
            for (const std::string& T : OutsideTheMargins(Page, Boxes))
              ADD_FAILURE() << At << T;
            if (Fitted && Header != nullptr)
              for (const std::string& T : TextsOutOfTheirBoxes(*M, *Header, Boxes))
                ADD_FAILURE() << At << T;
            for (const std::string& T : CaptionsOnTheirValues(*M, Boxes, Fitted ? &Designed : nullptr))
              ADD_FAILURE() << At << T;
            for (const std::string& T : RulesOutOfTheirBox(*M, Boxes, Fitted))
              ADD_FAILURE() << At << T;
            for (const std::string& T : TextsOverFrames(Boxes))
              ADD_FAILURE() << At << T;
          });
      // The ECG pages and a summary page; the comparison prints no summary.
      EXPECT_GE(Pages, ReportType == 11 ? 1 : 2) << Case;
    }
  }
};

TEST_F(PageInk, OneLeadAPage) { CheckReportType(1); }
TEST_F(PageInk, ThirteenLeads) { CheckReportType(2); }
TEST_F(PageInk, ThreeLeads) { CheckReportType(5); }
TEST_F(PageInk, TwoLeads) { CheckReportType(6); }
TEST_F(PageInk, EightLeads) { CheckReportType(7); }
TEST_F(PageInk, FiveLeads) { CheckReportType(8); }
TEST_F(PageInk, NineLeads) { CheckReportType(9); }
TEST_F(PageInk, SingleLeadReport) { CheckReportType(10); }
TEST_F(PageInk, Comparison) { CheckReportType(11); }
TEST_F(PageInk, MultiCurves) { CheckReportType(15); }
TEST_F(PageInk, TwelveLeadsOnOneBoard) { CheckReportType(16); }

} // namespace
