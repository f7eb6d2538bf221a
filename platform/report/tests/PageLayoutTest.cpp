// The layout arithmetic of page generation: shifting, band breaking and heights, memo lines, pagination, line breaking
// and units.

#include "report/ppPageLayout.h"
#include "report/ppTextLayout.h"
#include "report/ppTypes.h"

#include <gtest/gtest.h>

namespace {

// A negative NowHeight means that the item prints at its design height. Zero is taken as a real
// height.
TppShiftItem Item(int32_t Top, int32_t Height, int32_t NowHeight = -1)
{
  TppShiftItem I;
  I.DesignTop = Top;
  I.DesignHeight = Height;
  I.Height = NowHeight < 0 ? Height : NowHeight;
  return I;
}

struct ShiftCase
{
  const char* Name;
  // Region and ShiftRelativeTo are indexes into this list, and Expected follows the same order.
  // Inserting an item means renumbering the references after it.
  std::vector<TppShiftItem> Items;
  std::vector<TppShiftResult> Expected;
};

std::vector<ShiftCase> ShiftCases()
{
  std::vector<ShiftCase> Cases;
  {
    // A region whose memo grows by 30 pushes the region that shifts relative to it down by 30.
    TppShiftItem RegionA = Item(0, 50);
    RegionA.IsRegion = true;
    RegionA.Stretch = true;
    RegionA.BottomOffset = 5;
    // The memo's bottom moves from 30 to 60, so RegionA grows from 50 to 80. RegionB then starts
    // at 80 + 5 = 85, the offset taking the place of the design gap of 10, and its label keeps its
    // distance of 10 and lands at 95.
    TppShiftItem Memo = Item(10, 20, 50);
    Memo.Region = 0;
    TppShiftItem RegionB = Item(60, 40);
    RegionB.IsRegion = true;
    RegionB.ShiftRelativeTo = 0;
    TppShiftItem Label = Item(70, 10);
    Label.Region = 2;
    Cases.push_back({"stretching memo pushes the next region",
                     {RegionA, Memo, RegionB, Label},
                     {{0, 80}, {10, 50}, {85, 40}, {95, 10}}});
  }
  {
    // A component shifting relative to one that does not print takes its place.
    TppShiftItem Hidden = Item(10, 30);
    // The hidden item stays at its top of 10 with height 0. Next therefore moves up from 50 to 10,
    // and Third follows its bottom to 20.
    Hidden.Printed = false;
    TppShiftItem Next = Item(50, 10);
    Next.ShiftRelativeTo = 0;
    TppShiftItem Third = Item(70, 10);
    Third.ShiftRelativeTo = 1;
    Third.BottomOffset = 0;
    Cases.push_back({"hidden component collapses", {Hidden, Next, Third}, {{10, 0}, {10, 10}, {20, 10}}});
  }
  {
    // A region that does not stretch keeps its height; its child still moves with it.
    TppShiftItem Above = Item(0, 10, 40);
    // Above ends at 40, which moves the region from 20 to 40. The child keeps its distance of 5
    // and lands at 45; its height of 60 reaches past the region's bottom without stretching it.
    TppShiftItem Region = Item(20, 30);
    Region.IsRegion = true;
    Region.ShiftRelativeTo = 0;
    TppShiftItem Child = Item(25, 10, 60);
    Child.Region = 1;
    Cases.push_back({"fixed region", {Above, Region, Child}, {{0, 40}, {40, 30}, {45, 60}}});
  }
  {
    // A chain written backwards resolves the same, and a cycle keeps design tops.
    TppShiftItem C = Item(100, 10);
    C.ShiftRelativeTo = 1;
    TppShiftItem B = Item(50, 10);
    B.ShiftRelativeTo = 2;
    TppShiftItem A = Item(0, 20);
    // The two items point at each other, so neither can be placed first. Both stay at 200 and 300,
    // and the resolver has to come to an end.
    TppShiftItem Loop1 = Item(200, 5);
    Loop1.ShiftRelativeTo = 4;
    TppShiftItem Loop2 = Item(300, 5);
    Loop2.ShiftRelativeTo = 3;
    Cases.push_back(
        {"backward chain and cycle", {C, B, A, Loop1, Loop2}, {{30, 10}, {20, 10}, {0, 20}, {200, 5}, {300, 5}}});
  }
  return Cases;
}

TEST(ShiftArithmetic, ResolvesTopsAndHeights)
{
  for (const ShiftCase& C : ShiftCases()) {
    const auto R = ppResolveShifts(C.Items);
    ASSERT_EQ(R.size(), C.Expected.size()) << C.Name;
    for (size_t I = 0; I < R.size(); ++I) {
      EXPECT_EQ(R[I].Top, C.Expected[I].Top) << C.Name << " item " << I;
      EXPECT_EQ(R[I].Height, C.Expected[I].Height) << C.Name << " item " << I;
    }
  }
}

TEST(BandBreak, FindsTheLargestAllowedCut)
{
  // The blocks give top, bottom, kind and allowed cuts. The memo has six lines of 10 and may be
  // cut between them, but not inside a line; the solid block may not be cut at all.
  const TppBreakBlock Graph{0, 40, bbSolid, {}};
  const TppBreakBlock Memo{50, 110, bbLines, {60, 70, 80, 90, 100}};
  const TppBreakBlock Frame{0, 120, bbAnywhere, {}};
  struct Case
  {
    const char* Name;
    std::vector<TppBreakBlock> Blocks;
    int32_t Available;
    int32_t Expected;
  };
  // A cut has to suit each block it passes through. At 85 the memo allows 80. At 55 not even its
  // first line fits, so the cut falls on its top at 50. At 30 the solid block would be split, and
  // 0 means that nothing stays on this page. The frame accepts any place, so at 75 the memo alone
  // decides on 70.
  const std::vector<Case> Cases = {
      {"cut at a line boundary", {Graph, Memo}, 85, 80},
      {"cut between blocks", {Graph, Memo}, 55, 50},
      {"first block too tall", {Graph, Memo}, 30, 0},
      {"frame allows any cut", {Frame, Graph, Memo}, 75, 70},
      {"frame alone", {Frame}, 33, 33},
      {"nothing available", {Graph}, 0, 0},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(ppFindBandBreak(C.Blocks, C.Available), C.Expected) << C.Name;
}

TEST(BandHeight, DynamicBandsGrowWithTheirContent)
{
  struct Case
  {
    const char* Name;
    bool Dynamic;
    int32_t Design;
    int32_t BottomOffset;
    int32_t ContentBottom;
    int32_t Expected;
  };
  // The height is the larger of the design height and content bottom plus offset. Content ending
  // at 96 still lies inside the design of 100, yet with the offset of 5 it makes the band 101
  // high. A content bottom of 0 means that nothing printed, and then the offset does not count.
  const std::vector<Case> Cases = {
      {"static keeps its design height", false, 100, 5, 150, 100},
      {"dynamic grows to its content and the offset below", true, 100, 5, 150, 155},
      {"dynamic is at least its design height", true, 100, 5, 60, 100},
      {"dynamic content reaching just below the design", true, 100, 5, 96, 101},
      {"nothing printed adds no offset", true, 0, 5, 0, 0},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(ppBandHeight(C.Dynamic, C.Design, C.BottomOffset, C.ContentBottom), C.Expected) << C.Name;
}

TEST(MemoLines, BreaksBetweenLines)
{
  struct Case
  {
    const char* Name;
    int32_t Top;
    int32_t Lines;
    int32_t LineHeight;
    std::vector<int32_t> Expected;
  };
  // Cuts lie between lines only, never at the memo's top or bottom: four lines give three places
  // and one line gives none. A line height of zero gives none either.
  const std::vector<Case> Cases = {
      {"four lines", 50, 4, 10, {60, 70, 80}},
      {"one line", 50, 1, 10, {}},
      {"no lines", 50, 0, 10, {}},
      {"no line height", 50, 4, 0, {}},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(ppLineBreaks(C.Top, C.Lines, C.LineHeight), C.Expected) << C.Name;
}

TEST(MemoLines, KeepsTheWholeLinesAboveACut)
{
  struct Case
  {
    const char* Name;
    int32_t Top;
    int32_t Height;
    int32_t LineHeight;
    int32_t Bottom;
    // No value means that the text need not be cut, which is different from a cut that keeps zero
    // lines.
    std::optional<TppLineCut> Expected;
  };
  // With the cut at 95, 45 units lie above it: four whole lines of 10 are kept, while the height
  // stays 45 and reaches down to the cut. Text ending exactly at the cut is not cut.
  const std::vector<Case> Cases = {
      {"ends above the cut", 50, 40, 10, 100, std::nullopt},
      {"ends at the cut", 50, 50, 10, 100, std::nullopt},
      {"cut between lines", 50, 60, 10, 100, TppLineCut{5, 50}},
      {"cut inside a line", 50, 60, 10, 95, TppLineCut{4, 45}},
      {"starts below the cut", 120, 30, 10, 100, TppLineCut{0, 0}},
      {"no line height", 50, 60, 0, 100, std::nullopt},
  };
  for (const Case& C : Cases) {
    const std::optional<TppLineCut> Cut = ppCutLines(C.Top, C.Height, C.LineHeight, C.Bottom);
    ASSERT_EQ(Cut.has_value(), C.Expected.has_value()) << C.Name;
    if (Cut) {
      EXPECT_EQ(Cut->Lines, C.Expected->Lines) << C.Name;
      EXPECT_EQ(Cut->Height, C.Expected->Height) << C.Name;
    }
  }
}

TEST(Pagination, FlowsBandsOverPagesAndColumns)
{
  struct Case
  {
    const char* Name;
    int32_t Body;
    int32_t Columns;
    std::vector<int32_t> Heights;
    // Pages count from 1, columns from 0, and Top starts again at 0 in each column.
    std::vector<TppBandPlacement> Expected;
  };
  // A band moves on when it does not fit in the rest of the column, first to the next column, then
  // to the next page. The band of 50 fits nowhere in a body of 20; it is placed at the top of a
  // fresh page all the same, so the flow goes on, and the band after it starts page 3.
  const std::vector<Case> Cases = {
      {"three per page", 30, 1, {10, 10, 10, 10}, {{1, 0, 0}, {1, 0, 10}, {1, 0, 20}, {2, 0, 0}}},
      {"two columns", 20, 2, {10, 10, 10, 10, 10}, {{1, 0, 0}, {1, 0, 10}, {1, 1, 0}, {1, 1, 10}, {2, 0, 0}}},
      {"too tall band takes its own page", 20, 1, {5, 50, 5}, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
  };
  for (const Case& C : Cases) {
    const auto R = ppPaginate(C.Body, C.Columns, C.Heights);
    ASSERT_EQ(R.size(), C.Expected.size()) << C.Name;
    for (size_t I = 0; I < R.size(); ++I) {
      EXPECT_EQ(R[I].Page, C.Expected[I].Page) << C.Name << " band " << I;
      EXPECT_EQ(R[I].Column, C.Expected[I].Column) << C.Name << " band " << I;
      EXPECT_EQ(R[I].Top, C.Expected[I].Top) << C.Name << " band " << I;
    }
  }
  // Forty records of 10 mm in a body of 150 mm: fifteen on each page.
  const auto Forty = ppPaginate(150000, 1, std::vector<int32_t>(40, 10000));
  EXPECT_EQ(Forty[14].Page, 1);
  EXPECT_EQ(Forty[15].Page, 2);
  EXPECT_EQ(Forty[39].Page, 3);
}

TEST(LineBreaking, BreaksBetweenWordsOrCharacters)
{
  // One unit per byte.
  const TppMeasureFunc Bytes = [](const std::string& S) { return static_cast<int32_t>(S.size()); };
  struct Case
  {
    const char* Name;
    std::string Text;
    int32_t Width;
    bool CharWrap;
    std::vector<std::string> Expected;
  };
  // The space at a word break is dropped. The rest of a word that was split goes on filling its
  // line, so "kl" is joined by "mn". Character wrap counts spaces like other characters. Three
  // units hold only one two-byte character, since the second would be split. An empty paragraph
  // still gives one empty line.
  const std::vector<Case> Cases = {
      {"fits", "short text", 20, false, {"short text"}},
      {"word break", "the quick brown fox", 10, false, {"the quick", "brown fox"}},
      {"long word breaks between characters", "abcdefghijkl mn", 5, false, {"abcde", "fghij", "kl mn"}},
      {"character wrap", "the quick brown", 6, true, {"the qu", "ick br", "own"}},
      {"utf-8 stays whole", "\xC3\xA9\xC3\xA9\xC3\xA9", 3, true, {"\xC3\xA9", "\xC3\xA9", "\xC3\xA9"}},
      {"empty paragraph", "", 5, false, {""}},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(ppBreakParagraph(C.Text, C.Width, C.CharWrap, Bytes), C.Expected) << C.Name;
  // A carriage return with its line feed is one break, not two; each of them alone is a break as
  // well.
  EXPECT_EQ(ppSplitParagraphs("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(LineBreaking, ALongParagraphTakesAFewMeasurementsALine)
{
  int Calls = 0;
  const TppMeasureFunc Counted = [&Calls](const std::string& S) {
    ++Calls;
    return static_cast<int32_t>(S.size());
  };
  // Each word with its space takes 11 bytes, so 910 words make up the text. Nine words are 98
  // bytes without the last space and ten would pass 100; 910 words thus fill 101 lines and begin
  // one more.
  std::string Text;
  while (Text.size() < 10000)
    Text += "cardiology ";
  const std::vector<std::string> Lines = ppBreakParagraph(Text, 100, false, Counted);
  EXPECT_EQ(Lines.size(), 102U); // nine words a line
  EXPECT_EQ(Lines[0].size(), 98U);
  EXPECT_LT(Calls, 102 * 16);
}

// Failed: a 1 MB patient field took minutes to lay out: every line measured and copied the whole rest of the text.
// Laying out a long text now costs in proportion to what its box shows.
TEST(LineBreaking, ALongTextCostsWhatItsBoxShows)
{
  // The bytes are added up here rather than the calls, since a few calls over the whole rest of
  // the text would cost as much as many short ones.
  size_t Measured = 0;
  const TppMeasureFunc Counted = [&Measured](const std::string& S) {
    Measured += S.size();
    return static_cast<int32_t>(S.size());
  };
  std::string Text;
  while (Text.size() < 1000000)
    Text += "cardiology ";
  const std::vector<std::string> All = ppBreakParagraph(Text, 100, false, Counted);
  EXPECT_EQ(All.size(), 10102U); // nine words a line
  EXPECT_EQ(All[0], Text.substr(0, 98));
  EXPECT_LT(Measured, 16 * Text.size());

  Measured = 0;
  // The last argument stops the breaking after three lines. They must equal the first three of the
  // full result, and the work is bounded by the three lines of 100 alone, whatever the length of
  // the text.
  const std::vector<std::string> Three = ppBreakParagraph(Text, 100, false, Counted, 3);
  EXPECT_EQ(Three, std::vector<std::string>(All.begin(), All.begin() + 3));
  EXPECT_LT(Measured, 3U * 16 * 100);

  // A box of three lines shows them and two more of a long text; a text that is not long is broken whole.
  EXPECT_EQ(ppShownLineCount(Text.size(), 3000, 1000), 5U);
  // A text of exactly ppLongTextBytes does not count as long yet; SIZE_MAX sets no limit on its
  // lines.
  EXPECT_EQ(ppShownLineCount(ppLongTextBytes, 3000, 1000), SIZE_MAX);
}

TEST(LineBreaking, AOneLineTextKeepsThePartItsBoxShows)
{
  const TppMeasureFunc Bytes = [](const std::string& S) { return static_cast<int32_t>(S.size()); };
  std::string Text;
  // Running numbers make the text differ from place to place, so a window taken from the wrong
  // position cannot pass by chance.
  for (int I = 0; Text.size() < 1000000; ++I)
    Text += std::to_string(I) + " ";
  const size_t Middle = (Text.size() - 1024) / 2;
  struct Case
  {
    const char* Name;
    std::string Text;
    TppTextAlignment Alignment;
    std::string Shown;
  };
  // In the last case the text has 11027 bytes, so the middle window would start at (11027 - 1024)
  // / 2 = 5001, the second byte of the first wide character. That character is left out whole, and
  // the one at 6025 and 6026 is kept whole, which makes 1025 bytes.
  const std::vector<Case> Cases = {
      {"left: the start", Text, taLeftJustified, Text.substr(0, 1024)},
      {"centred: the middle", Text, taCentered, Text.substr(Middle, 1024)},
      {"right: the end", Text, taRightJustified, Text.substr(Text.size() - 1024)},
      {"not long: whole", Text.substr(0, ppLongTextBytes), taCentered, Text.substr(0, ppLongTextBytes)},
      // The middle falls inside the first two-byte character, the window's end inside the second.
      {"characters stay whole",
       std::string(5000, 'b') + "\xC3\xA9" + std::string(1023, 'c') + "\xC3\xA9" + std::string(5000, 'c'), taCentered,
       std::string(1023, 'c') + "\xC3\xA9"},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(ppShownText(C.Text, 300, C.Alignment, Bytes), C.Shown) << C.Name;
  // Characters of no width: the box may show them all.
  EXPECT_EQ(ppShownText(Text, 300, taLeftJustified, [](const std::string&) { return 0; }), Text);
}

TEST(Units, ConvertMicrometres)
{
  struct Case
  {
    TppUnitType Units;
    int32_t Microns;
    double Value;
  };
  const std::vector<Case> Cases = {
      {utMillimeters, 7700, 7.7},      {utInches, 25400, 1.0},          {utScreenPixels, 25400, 96.0},
      {utPrinterPixels, 25400, 600.0}, {utMMThousandths, 1234, 1234.0},
  };
  // Each pair is checked in both directions, so a conversion and its inverse cannot drift apart.
  // Printer pixels are converted without a printer here and count 600 to the inch.
  for (const Case& C : Cases) {
    EXPECT_DOUBLE_EQ(ppFromMMThousandths(C.Microns, C.Units, pprtHorizontal, nullptr), C.Value) << C.Units;
    EXPECT_EQ(ppToMMThousandths(C.Value, C.Units, pprtVertical, nullptr), C.Microns) << C.Units;
  }
  // 210000 / 25400 * 96 is about 793.7, so pixels are rounded to the nearest and not cut off.
  EXPECT_EQ(ppMicronsToPixels(210000, 96), 794);
  EXPECT_EQ(ppMM(6.35), 6350);
  // The paper name is found in lower case too, and an unknown name gives null, so callers have to
  // check before reading the size.
  ASSERT_NE(ppFindPaperSize("letter"), nullptr);
  EXPECT_EQ(ppFindPaperSize("letter")->WidthMicrons, 215900);
  EXPECT_EQ(ppFindPaperSize("B9"), nullptr);
}

} // namespace
