// The viewer's zoom and page placement arithmetic.

#include "report/ui/ppViewerLayout.h"

#include <gtest/gtest.h>

namespace {

// A4 at 100 percent on a 96 dpi screen.
constexpr TSize A4{794, 1123};

TEST(ViewerZoom, EachSettingGivesItsZoom)
{
  struct Case
  {
    const char* Name;
    TppZoomSettingType Setting;
    int32_t Percentage;
    TppPageDisplayType Display;
    TSize Client;
    int32_t Expected;
  };
  // Each page has a margin of 30 on both sides, hence 60; two pages side by side have three gaps,
  // hence 90. Results are cut, not rounded: 871/794 is 109.7 percent and gives 109. zs100Percent
  // ignores the percentage of 37, and a client smaller than its margins ends at ppMinZoom.
  const std::vector<Case> Cases = {
      {"whole page limited by height", zsWholePage, 0, pdSinglePage, {931, 680}, 55}, // (680-60)/1123
      {"whole page limited by width", zsWholePage, 0, pdSinglePage, {400, 2000}, 42}, // (400-60)/794
      {"page width", zsPageWidth, 0, pdSinglePage, {931, 680}, 109},                  // (931-60)/794
      {"page width two up", zsPageWidth, 0, pdTwoUp, {931, 680}, 52},                 // (931-90)/1588
      {"hundred percent", zs100Percent, 37, pdContinuous, {931, 680}, 100},
      {"percentage", zsPercentage, 25, pdSinglePage, {931, 680}, 25},
      {"percentage limited", zsPercentage, 5000, pdSinglePage, {931, 680}, ppMaxZoom},
      {"tiny client", zsWholePage, 0, pdSinglePage, {10, 10}, ppMinZoom},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(ppCalcZoom(C.Setting, C.Percentage, C.Display, C.Client, A4, 30), C.Expected) << C.Name;
}

TEST(ViewerLayout, PlacesThePagesOfEachDisplay)
{
  const std::vector<TSize> Pages(3, TSize{100, 200});
  struct Case
  {
    const char* Name;
    TppPageDisplayType Display;
    // Page indexes count from 0, so 2 is the last of the three pages.
    int32_t Current;
    std::vector<int32_t> Shown;
    std::vector<TRect> Rects;
    TSize Content;
  };
  // A page narrower than the client is centred: (200 - 100) / 2 = 50. Two pages need 10 + 100 + 10
  // + 100 + 10 = 230, which widens the content beyond the client. Rows follow at 200 + 10, giving
  // tops of 10, 220 and 430. The lone third page of the two-up display is centred in 230, at 65.
  const std::vector<Case> Cases = {
      {"single", pdSinglePage, 1, {1}, {Bounds(50, 10, 100, 200)}, {200, 220}},
      {"two up", pdTwoUp, 1, {1, 2}, {Bounds(10, 10, 100, 200), Bounds(120, 10, 100, 200)}, {230, 220}},
      {"two up at the end", pdTwoUp, 2, {2}, {Bounds(50, 10, 100, 200)}, {200, 220}},
      {"continuous",
       pdContinuous,
       0,
       {0, 1, 2},
       {Bounds(50, 10, 100, 200), Bounds(50, 220, 100, 200), Bounds(50, 430, 100, 200)},
       {200, 640}},
      {"continuous two up",
       pdContinuousTwoUp,
       0,
       {0, 1, 2},
       {Bounds(10, 10, 100, 200), Bounds(120, 10, 100, 200), Bounds(65, 220, 100, 200)},
       {230, 430}},
  };
  for (const Case& C : Cases) {
    const TppViewLayout L = ppLayoutView(C.Display, 100, Pages, C.Current, 10, TSize{200, 150});
    // Must hold before the loop, which uses the slot index for Shown and Rects too.
    ASSERT_EQ(L.Slots.size(), C.Shown.size()) << C.Name;
    for (size_t I = 0; I < L.Slots.size(); ++I) {
      EXPECT_EQ(L.Slots[I].Page, C.Shown[I]) << C.Name;
      EXPECT_EQ(L.Slots[I].Rect, C.Rects[I]) << C.Name << " slot " << I;
    }
    EXPECT_EQ(L.Content, C.Content) << C.Name;
  }
  // A report without pages gives no slots, even though the current page is passed as 0.
  EXPECT_TRUE(ppLayoutView(pdSinglePage, 100, {}, 0, 10, TSize{200, 150}).Slots.empty());
}

} // namespace
