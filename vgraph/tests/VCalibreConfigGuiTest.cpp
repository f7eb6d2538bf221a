/*
 * Checks the geometry that a TConfiguration computes for a calibre, without drawing anything. Each
 * test sets up the parts of a fresh configuration (shape, streak lines, relation point, text),
 * lays it out for a client size and reads back the figure's box, the centres, the hot spot and the
 * half-lines. The later tests cover a picture's size limit, refused values, the order in which
 * changes report layout and paint, and the starting values that the layout cases build on.
 */
#include "../VCalibre.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Half-lines in failure messages (found by argument-dependent lookup, so beside TShrink).
std::ostream& operator<<(std::ostream& Out, const TShrink& S)
{
  if (!S.Have)
    return Out << "none";
  return Out << "(" << S.XX1 << ", " << S.YY1 << ")-(" << S.XX2 << ", " << S.YY2 << ")";
}

namespace {

// Corners of the figure's box, both inclusive: {10, 5, 18, 13} is 9 by 9 pixels. Gathering them in
// one type lets a single EXPECT_EQ compare and print all four.
struct TBox
{
  int32_t X1, Y1, X2, Y2;
  bool operator==(const TBox&) const = default;
};

TBox BoxOf(const TConfigPaintInfo& I) { return {I.X1, I.Y1, I.X2, I.Y2}; }

std::ostream& operator<<(std::ostream& Out, const TBox& B)
{
  return Out << "(" << B.X1 << ", " << B.Y1 << ", " << B.X2 << ", " << B.Y2 << ")";
}

// Expected value for a half-line that the layout drops or that is switched off.
constexpr TShrink None{};

// The outer end comes first and the end where the two halves meet second; swapping them makes the
// comparison fail.
TShrink Half(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) { return {X1, Y1, X2, Y2, true}; }

TEST(VCalibreConfig, TheLayoutOfTheFigureTheHotSpotAndTheStreaks)
{
  struct TCase
  {
    const char* Name;
    int32_t W, H;
    std::function<void(TConfiguration&)> Set;
    TBox Box;
    TPoint Hot, ShapeCenter, AllCenter;
    int32_t Radius;
    // The a half starts at the left or top end of the line, the b half at the opposite end.
    TShrink L1a, L1b, L2a, L2b;
  };
  // Box arithmetic, from the circle case: a client of 30 by 20 less a one-pixel frame leaves 28 by
  // 18. The default shrink of 50 percent of the smaller side gives 9 pixels, centred at x = 1 +
  // (28 - 9) / 2 = 10 and y = 1 + (18 - 9) / 2 = 5, with integer division. The centre is then (14,
  // 9) and the radius 8 / 2 = 4.
  const TCase Cases[] = {
      {"no figure: two lines through the centre",
       20,
       20,
       [](TConfiguration&) {},
       {10, 10, 10, 10},
       {10, 10},
       {10, 10},
       {10, 10},
       0,
       Half(1, 10, 10, 10),
       Half(19, 10, 10, 10),
       Half(10, 1, 10, 10),
       Half(10, 19, 10, 10)},
      {"a circle takes half the smaller side",
       30,
       20,
       [](TConfiguration& C) { C.Shape()->SetFigure(cfCircle); },
       {10, 5, 18, 13},
       {14, 9},
       {14, 9},
       {14, 9},
       4,
       Half(1, 9, 14, 9),
       Half(29, 9, 14, 9),
       Half(14, 1, 14, 9),
       Half(14, 19, 14, 9)},
      {"lines to the circle's edge, widened for a pen of 3",
       30,
       20,
       [](TConfiguration& C) {
         C.Shape()->SetFigure(cfCircle);
         // Only Line1 stops at the edge: 14 - 4 = 10 and 14 + 4 = 18, each moved 2 further out for
         // the pen, give 8 and 20. Line2 still runs to the centre.
         C.Streak()->Line1()->SetLineThrough(lthShapeEdge);
         C.SetThick(3);
       },
       {10, 5, 18, 13},
       {14, 9},
       {14, 9},
       {14, 9},
       4,
       Half(1, 9, 8, 9),
       Half(29, 9, 20, 9),
       Half(14, 1, 14, 9),
       Half(14, 19, 14, 9)},
      {"a filled rectangle at the left drops the half that runs through it",
       30,
       20,
       [](TConfiguration& C) {
         C.Shape()->SetFigure(cfRectangle);
         C.Shape()->SetFill(true);
         // The box starts at x = 1, so the left half from 1 to 7 would lie wholly inside the
         // filled figure.
         C.Shape()->SetPlace(cpMiddleLeft);
       },
       {1, 5, 14, 13},
       {7, 9},
       {7, 9},
       {7, 9},
       6,
       None,
       Half(29, 9, 7, 9),
       Half(7, 1, 7, 9),
       Half(7, 19, 7, 9)},
      {"a square in the corner, hot spot at the client's corner",
       20,
       10,
       [](TConfiguration& C) {
         C.Shape()->SetFigure(cfSquare);
         C.Shape()->SetShrink(100);
         C.Shape()->SetPlace(cpBottomRight);
         C.RelationPoint()->SetRelatePoint(cpBottomRight);
         // With ctAll the hot spot is taken from the client, (19, 9), not from the square's corner
         // (18, 8). This is also the one case where AllCenter differs from ShapeCenter.
         C.RelationPoint()->SetTarget(ctAll);
         C.Streak()->SetActive(false);
       },
       {11, 1, 18, 8},
       {19, 9},
       {14, 4},
       {10, 5},
       3,
       None,
       None,
       None,
       None},
      {"half-lines shrunk at both ends",
       20,
       20,
       [](TConfiguration& C) {
         // The full half-line is 9 pixels long, from 1 to 10. ShrinkIn places the outer end from
         // the centre: 80 percent is 7 whole pixels, so 10 - 7 = 3. ShrinkOut places the inner end
         // from the edge: 50 percent is 4 whole pixels, so 1 + 4 = 5.
         C.Streak()->Line1()->SetShrinkIn(80);
         C.Streak()->Line1()->SetShrinkOut(50);
         C.Streak()->Line2()->SetLinePoints(lpNone);
       },
       {10, 10, 10, 10},
       {10, 10},
       {10, 10},
       {10, 10},
       0,
       Half(3, 10, 5, 10),
       Half(17, 10, 15, 10),
       None,
       None},
      {"a half-line that would come out reversed is dropped",
       20,
       20,
       [](TConfiguration& C) {
         // The outer end would land at 6 or 7, past the inner end at 5.
         C.Streak()->Line1()->SetShrinkIn(40);
         C.Streak()->Line1()->SetShrinkOut(50);
       },
       {10, 10, 10, 10},
       {10, 10},
       {10, 10},
       {10, 10},
       0,
       None,
       None,
       Half(10, 1, 10, 10),
       Half(10, 19, 10, 10)},
      {"a diagonal to the client centre and an edge line joined in its middle",
       21,
       21,
       [](TConfiguration& C) {
         C.Shape()->SetFigure(cfRectangle);
         C.Shape()->SetPlace(cpTopLeft);
         C.Streak()->Line1()->SetLinePoints(lpTopLeft_BottomRight);
         C.Streak()->Line1()->SetLineThrough(lthCenete);
         // Line2 lies along the bottom edge and its halves meet at (1 + 20) / 2 = 10, away from
         // the figure.
         C.Streak()->Line2()->SetLinePoints(lpBottomLeft_BottomRight);
         C.Streak()->Line2()->SetLineThrough(lthNone);
       },
       {1, 1, 10, 10},
       {5, 5},
       {5, 5},
       {5, 5},
       4,
       Half(1, 1, 5, 5),
       Half(20, 20, 5, 5),
       Half(1, 20, 10, 20),
       Half(20, 20, 10, 20)},
      {"a caliper of one pixel keeps a box of one pixel",
       1,
       1,
       [](TConfiguration& C) {
         // The room inside the frame would be negative here, 1 - 2 = -1, yet the box stays at one
         // pixel. The right and bottom ends are W - 1 = 0, to the left of and above the centre.
         C.Shape()->SetFigure(cfRectangle);
         C.Shape()->SetShrink(100);
       },
       {1, 1, 1, 1},
       {1, 1},
       {1, 1},
       {1, 1},
       0,
       Half(1, 1, 1, 1),
       Half(0, 1, 1, 1),
       Half(1, 1, 1, 1),
       Half(1, 0, 1, 1)},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A new configuration for each case keeps settings from leaking into the next one.
    TConfiguration Config(nullptr);
    C.Set(Config);
    Config.Layout(C.W, C.H);
    const TConfigPaintInfo& I = Config.PaintInfo();
    EXPECT_EQ(I.LftX, 1);
    EXPECT_EQ(I.TopY, 1);
    EXPECT_EQ(I.WLes1, C.W - 1);
    EXPECT_EQ(I.HLes1, C.H - 1);
    EXPECT_EQ(BoxOf(I), C.Box);
    EXPECT_EQ(Config.CalibrePoint()->Pnt(), C.Hot);
    EXPECT_EQ(I.ShapeCenter, C.ShapeCenter);
    EXPECT_EQ(I.AllCenter, C.AllCenter);
    EXPECT_EQ(I.ShapRadius, C.Radius);
    EXPECT_EQ(Config.Streak()->Line1()->PaintInfo.Shrink1, C.L1a);
    EXPECT_EQ(Config.Streak()->Line1()->PaintInfo.Shrink2, C.L1b);
    EXPECT_EQ(Config.Streak()->Line2()->PaintInfo.Shrink1, C.L2a);
    EXPECT_EQ(Config.Streak()->Line2()->PaintInfo.Shrink2, C.L2b);
  }
}

TEST(VCalibreConfig, APictureLimitsTheFigureToItsSize)
{
  TConfiguration Config(nullptr);
  Config.Shape()->SetFigure(cfPicture);
  Config.Shape()->SetShrink(100);
  // The last two arguments are the picture's size. At 100 percent the box is exactly 12 by 8,
  // centred in the 38 by 38 room: 1 + (38 - 12) / 2 = 14 and 1 + (38 - 8) / 2 = 16.
  Config.Layout(40, 40, 12, 8);
  EXPECT_EQ(BoxOf(Config.PaintInfo()), (TBox{14, 16, 25, 23}));
  // Without a picture the room is the client less its frame.
  Config.Layout(40, 40);
  EXPECT_EQ(BoxOf(Config.PaintInfo()), (TBox{1, 1, 38, 38}));
}

TEST(VCalibreConfig, OutOfRangeValuesAreRefusedAndChangesAreRouted)
{
  TConfiguration Config(nullptr);
  std::vector<std::string> Seen;
  Config.SetAllOnChangedAsSelf();
  Config.OnPaintChanged = [&](TObject*) { Seen.push_back("paint"); };
  Config.OnLaidOut = [&](TObject*) { Seen.push_back("layout"); };
  Config.Layout(20, 20);
  Seen.clear();
  // Modify starts out true, so it must be cleared for the check below to show that refused values
  // leave it alone.
  Config.Modify = false;
  // 0 and 101 lie just outside the shrink range of 1 to 100. A refused value keeps the old one and
  // reports nothing.
  for (const int32_t Bad : {0, 101, -5}) {
    Config.SetThick(Bad);
    Config.Shape()->SetShrink(Bad);
    Config.Streak()->Line1()->SetShrinkIn(Bad);
    Config.Streak()->Line2()->SetShrinkOut(Bad);
  }
  EXPECT_EQ(Config.Thick(), 1);
  EXPECT_EQ(Config.Shape()->Shrink(), 50);
  EXPECT_EQ(Config.Streak()->Line1()->ShrinkIn(), 100);
  EXPECT_EQ(Config.Streak()->Line2()->ShrinkOut(), 100);
  EXPECT_TRUE(Seen.empty());
  EXPECT_FALSE(Config.Modify);
  // A layout change lays out again, then paints; a paint change only paints.
  Config.Shape()->SetFigure(cfSquare);
  EXPECT_EQ(Seen, (std::vector<std::string>{"layout", "paint"}));
  EXPECT_TRUE(Config.Modify);
  // The setter alone laid the figure out again for the last size, 20 by 20: 50 percent of 18 is 9
  // pixels, from 5 to 13.
  EXPECT_EQ(BoxOf(Config.PaintInfo()), (TBox{5, 5, 13, 13}));
  Seen.clear();
  Config.RelationPoint()->SetColor(clGreen);
  Config.Text()->SetStrTopLeft("mV");
  Config.Text()->Font().SetSize(12);
  // Switching the streak off only paints, while switching it on again needs a new layout first.
  Config.Streak()->SetActive(false);
  EXPECT_EQ(Seen, (std::vector<std::string>{"paint", "paint", "paint", "paint"}));
  Seen.clear();
  Config.Streak()->SetActive(true);
  EXPECT_EQ(Seen, (std::vector<std::string>{"layout", "paint"}));
}

// The expected numbers of the layout cases depend on these values, such as the shrink of 50 and
// the centred place, so changing a default changes those cases too.
TEST(VCalibreConfig, DefaultsOfTheParts)
{
  TConfiguration Config(nullptr);
  EXPECT_EQ(Config.RelationPoint()->RelatePoint(), cpMiddleCenter);
  EXPECT_EQ(Config.RelationPoint()->Radius(), 0);
  EXPECT_EQ(Config.RelationPoint()->Target(), ctShape);
  EXPECT_EQ(Config.RelationPoint()->Color(), clRed);
  EXPECT_EQ(Config.Shape()->Figure(), cfNone);
  EXPECT_FALSE(Config.Shape()->Fill());
  EXPECT_EQ(Config.Shape()->Place(), cpMiddleCenter);
  EXPECT_EQ(Config.Shape()->Shrink(), 50);
  EXPECT_TRUE(Config.Streak()->Active());
  EXPECT_EQ(Config.Streak()->Line1()->LinePoints(), lpMiddleLeft_MiddleRight);
  EXPECT_EQ(Config.Streak()->Line2()->LinePoints(), lpTopMiddle_BottomMiddle);
  EXPECT_EQ(Config.Streak()->Line1()->LineThrough(), lthShapeCenter);
  EXPECT_FALSE(Config.Text()->Active());
  EXPECT_TRUE(Config.Text()->Transparent());
  EXPECT_EQ(Config.Text()->Mergin()->Pnt(), (TPoint{2, 2}));
  EXPECT_EQ(Config.Thick(), 1);
  EXPECT_TRUE(Config.Modify);
}

} // namespace
