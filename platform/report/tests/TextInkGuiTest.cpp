// Text drawn at any resolution shows every line whole: the lines of a memo are laid out once, in micrometres, and a
// page image at 96 dpi must ink the full height of each line as the PDF's resolution does.

#include "ReportTestKit.h"

#include "report/ppTextLayout.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace reporttest;

namespace {

constexpr char LineText[] = "Hgjpqy gjpqy Hgjpqy";

// A small page with a stretching memo of the given lines at Top millimetres.
struct TMemoPage : TKit
{
  TppMemo* Memo = nullptr;

  TMemoPage(int32_t FontSize, const std::vector<std::string>& Lines, double Top)
  {
    TppPrinterSetup& S = Report->PrinterSetup();
    S.SetmmPaperWidth(ppMM(80));
    S.SetmmPaperHeight(ppMM(45));
    for (const auto Set : {&TppPrinterSetup::SetmmMarginTop, &TppPrinterSetup::SetmmMarginBottom,
                           &TppPrinterSetup::SetmmMarginLeft, &TppPrinterSetup::SetmmMarginRight})
      (S.*Set)(ppMM(2));
    TppBand* Detail = Band(bkDetail, 40);
    Memo = Add<TppMemo>(Detail, "Note", 2, Top, 70, 4);
    Memo->Font().SetSize(FontSize);
    Memo->SetStretch(true);
    for (const std::string& L : Lines)
      Memo->Lines().Add(L);
  }

  // The ink of line Line at Dpi: its first inked row counted from the top of its line box, and the rows from there
  // to its last inked one. Nothing is drawn below the line box but the line itself.
  std::pair<int, int> LineInk(int Line, int32_t Dpi)
  {
    const std::vector<TppPagePtr> Pages = Generate();
    EXPECT_EQ(Pages.size(), 1u);
    const TppDrawCommand* Cmd = Pages.at(0)->CommandsOf("Note").at(0);
    const int32_t LineMicrons = ppMeasureFont(Memo->Font()).LineHeight;
    TObjectPtr<TppCallbackDevice> Device = TComponent::Create<TppCallbackDevice>();
    const QImage Image = Device->RenderPageImage(*Pages[0], Dpi);
    const auto Px = [Dpi](double Microns) { return Microns * Dpi / ppMicronsPerInch; };
    const int X0 = static_cast<int>(Px(Cmd->Left()));
    const int X1 = std::min(Image.width(), static_cast<int>(Px(Cmd->Left() + Cmd->Width())));
    const int BoxTop = static_cast<int>(std::floor(Px(Cmd->Top() + Line * LineMicrons)));
    const int End = std::min(Image.height(), static_cast<int>(std::ceil(Px(Cmd->Top() + (Line + 2) * LineMicrons))));
    int Top = -1;
    int Bottom = -1;
    for (int Y = BoxTop; Y < End; ++Y)
      for (int X = X0; X < X1; ++X)
        if (qGray(Image.pixel(X, Y)) < 128) {
          if (Top < 0)
            Top = Y;
          Bottom = Y;
          break;
        }
    return {Top - BoxTop, Bottom - Top};
  }
};

TEST(TextInk, TheLastLineOfAMemoIsInkedWholeAtScreenAndPdfResolution)
{
  for (const int32_t Dpi : {96, 1200})
    for (const int32_t FontSize : {8, 10, 12})
      for (int Step = 0; Step < (Dpi == 96 ? 8 : 2); ++Step)
        for (int Lines = 1; Lines <= 4; ++Lines) {
          // Tops a fraction of a screen pixel apart.
          const double Top = 3.0 + Step * 0.033;
          std::vector<std::string> Text(static_cast<size_t>(Lines), LineText);
          const std::pair<int, int> Last = TMemoPage(FontSize, Text, Top).LineInk(Lines - 1, Dpi);
          // The same line with an empty one after it, so that nothing can cut it.
          Text.emplace_back();
          const std::pair<int, int> Whole = TMemoPage(FontSize, Text, Top).LineInk(Lines - 1, Dpi);
          ASSERT_GT(Whole.second, 0);
          EXPECT_EQ(Last, Whole) << FontSize << " pt, " << Lines << " lines at " << Top << " mm, " << Dpi << " dpi";
        }
}

} // namespace
