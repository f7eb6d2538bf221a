/*
 * Checks the border, gutter, margins, grid and axes objects against a fake graph that counts the
 * change reports they send. A setter call goes to the object, which may report to the graph it was
 * built on, and the tests read G.Changes and G.LastOwner to see the result. Some setters report
 * even when the value stays the same while others keep quiet, so the expected count is stated per
 * setter. Further tests cover a refused gutter width, an object without a graph and Assign between
 * classes.
 */
#include "utPObjects.h"

#include "tests/FakeGraph.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
TEST(PLookObjects, InitialValues)
{
  TFakeGraph G;
  TPBorder B(&G);
  EXPECT_EQ(B.Intensity(), 255);
  EXPECT_EQ(B.Width(), 3);
  EXPECT_EQ(B.Transition(), 70);
  EXPECT_EQ(B.Pen().Color(), clBlack);
  EXPECT_TRUE(B.Visible());
  TPGutter Gutter(&G);
  EXPECT_EQ(Gutter.Width(), 0);
  EXPECT_EQ(Gutter.Position(), gpLeft);
  EXPECT_EQ(Gutter.BackgroundColor(), clBtnFace);
  EXPECT_FALSE(Gutter.PrintSeriesTitle());
  TPMargins M(&G);
  EXPECT_EQ(M.BackgroundColor(), 8421504);
  TPGrid Grid(&G);
  EXPECT_EQ(Grid.MillimetersColor, 12632256);
  EXPECT_EQ(Grid.ReportMainGridColor, clBlack);
  EXPECT_EQ(Grid.XLine().Minor().RelativeStep(), 1);
  EXPECT_FALSE(Grid.DrawMillimetreDivisions());
  TPAxes Axes(&G);
  EXPECT_EQ(Axes.AxisX().ReferenceValue(), 1.0f);
  EXPECT_EQ(Axes.AxisY().ReferenceValue(), 0.0f);
  EXPECT_EQ(Axes.AxisX().ReferenceType(), rtAbsolute);
  // Building the objects and reading their defaults sends no report.
  EXPECT_EQ(G.Changes, 0);
}

TEST(PLookObjects, EachSetterReportsAsItsRuleSays)
{
  TFakeGraph G;
  TPBorder B(&G);
  TPGutter Gutter(&G);
  TPMargins M(&G);
  TPGrid Grid(&G);
  TPAxes Axes(&G);
  // The rows run from top to bottom on shared objects, so their order matters. The first axis
  // reference row moves the value from 1 to 50 and reports once; the next sets 50 again and
  // expects 0. Swapping or removing rows can change what a later one sees.
  struct Case
  {
    const char* Name;
    std::function<void()> Set;
    int Reports;
  };
  const Case Cases[] = {
      {"border width, same value", [&] { B.SetWidth(3); }, 1},
      {"border intensity, new value", [&] { B.SetIntensity(200); }, 1},
      {"border transition, same value", [&] { B.SetTransition(70); }, 1},
      {"border visible, same value", [&] { B.SetVisible(true); }, 1},
      {"border pen", [&] { B.Pen().SetColor(clRed); }, 1},
      {"top margin, same value", [&] { M.SetTopWidth(0); }, 1},
      {"left margin, same value", [&] { M.SetLeftWidth(0); }, 0},
      {"left margin, new value", [&] { M.SetLeftWidth(5); }, 1},
      {"margin colour, same value", [&] { M.SetBackgroundColor(clGray); }, 0},
      {"gutter position, new value", [&] { Gutter.SetPosition(gpRight); }, 1},
      {"gutter titles, same value", [&] { Gutter.SetPrintSeriesTitle(false); }, 0},
      {"millimetre lines, new value", [&] { Grid.SetDrawMillimetreDivisions(true); }, 1},
      {"millimetre dots, same value", [&] { Grid.SetDrawMillimetreDots(false); }, 0},
      {"millimetre colour", [&] { Grid.MillimetersColor = clRed; }, 0},
      {"division visible, same value", [&] { Grid.XLine().Major().SetVisible(true); }, 1},
      {"division pen", [&] { Grid.YLine().Minor().Pen().SetWidth(2); }, 1},
      {"relative step 0", [&] { Grid.XLine().Minor().SetRelativeStep(0); }, 0},
      {"relative step 5", [&] { Grid.XLine().Minor().SetRelativeStep(5); }, 1},
      {"axis pen", [&] { Axes.AxisX().Pen().SetColor(clBlue); }, 1},
      {"axis visible", [&] { Axes.AxisX().SetVisible(false); }, 0},
      {"notch visible", [&] { Axes.AxisY().Notchs().MajorNotch().SetVisible(false); }, 0},
      {"notch pen", [&] { Axes.AxisY().Notchs().MinorNotch().Pen().SetWidth(3); }, 1},
      {"axis reference, new value", [&] { Axes.AxisX().SetReferenceValue(50); }, 1},
      {"axis reference, same value", [&] { Axes.AxisX().SetReferenceValue(50); }, 0},
      {"axis reference type", [&] { Axes.AxisY().SetReferenceType(rtPercent); }, 1},
  };
  for (const Case& K : Cases) {
    const int Before = G.Changes;
    K.Set();
    EXPECT_EQ(G.Changes - Before, K.Reports) << K.Name;
  }
  // The row with step 0 was ignored, and the row with step 5 was stored.
  EXPECT_EQ(Grid.XLine().Minor().RelativeStep(), 5);
  // The last row changed the Y axis, and the report names that axis itself, not the Axes object
  // holding it.
  EXPECT_EQ(G.LastOwner, &Axes.AxisY());
}

TEST(PLookObjects, GutterWidthIsNeverNegative)
{
  TFakeGraph G;
  TPGutter Gutter(&G);
  Gutter.SetWidth(0); // unchanged: nothing, not even the check
  EXPECT_EQ(G.Changes, 0);
  try {
    Gutter.SetWidth(-1);
    // FAIL returns from the test, so a setter that accepts -1 cannot reach the checks below.
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Gutter width can not be negative");
  }
  // The refused width was neither stored nor reported: the single change counted at the end comes
  // from 0.5.
  EXPECT_EQ(Gutter.Width(), 0);
  Gutter.SetWidth(0.5f);
  EXPECT_EQ(Gutter.Width(), 0.5f);
  EXPECT_EQ(G.Changes, 1);
}

TEST(PLookObjects, WithoutAGraphChangesGoNowhere)
{
  TPBorder B(nullptr);
  EXPECT_NO_THROW(B.SetWidth(1));
  EXPECT_EQ(B.Width(), 1);
}

TEST(PLookObjects, AssignCopiesTheSameClassOnly)
{
  TFakeGraph G;
  TPBorder A(&G);
  TPBorder B(&G);
  A.Pen().SetColor(clRed);
  A.SetWidth(1);
  B.Assign(&A);
  EXPECT_EQ(B.Pen().Color(), clRed);
  EXPECT_EQ(B.Width(), 1);
  TPGridDevision D(&G);
  EXPECT_THROW(B.Assign(&D), EConvertError);
}
} // namespace
