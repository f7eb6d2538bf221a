/*
 * Exercises a curve without a board: its sample buffers, the text that fills them, the table of
 * data pens, and its paint lock. The points mode decides which axis holds stored samples and which
 * is computed from a first value and a unit, so tests set it before adding points or reading text.
 * Most results are checked through the X and Y buffers, which the curve's own calls and direct
 * buffer calls both fill. Pens are looked up by point index, through a table with one entry per
 * point.
 */
#include "VCurve.h"

#include "classes/ComponentLoader.h"
#include "rtl/StringList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Root must stay declared before Curve: members are initialised in declaration order, and creating
// Curve dereferences Root. Root is the owner that lets the curve become ready.
struct TOwned
{
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  TVCurve* Curve = TComponent::Create<TVCurve>(*Root);
};

// Reads through GetAsFloat whatever the buffer's item type, so small integer and float buffers
// compare against the same kind of list.
std::vector<long double> Samples(TVBuffer& B)
{
  std::vector<long double> R;
  for (int32_t I = 0; I < B.Count(); ++I)
    R.push_back(B.GetAsFloat(I));
  return R;
}

TStringList Lines(std::initializer_list<const char*> Texts)
{
  TStringList L;
  for (const char* T : Texts)
    L.Add(T);
  return L;
}

TEST(TVCurveTest, CreatedWithDefaults)
{
  TOwned O;
  TVCurve& C = *O.Curve;
  EXPECT_TRUE(C.Ready());
  EXPECT_EQ(C.PointsMode(), pmValuesXY);
  EXPECT_TRUE(C.XValues()->OverflowCall());
  EXPECT_TRUE(C.YValues()->OverflowCall());
  EXPECT_EQ(C.DataTypeX(), btFloat);
  EXPECT_EQ(C.UnitValueX(), 1);
  EXPECT_EQ(C.YValues()->UnitValue(), 1);
  EXPECT_EQ(C.BufMinimumItemsY(), 20);
  EXPECT_EQ(C.BufGrowthItemsY(), 20);
  EXPECT_EQ(C.ClipStyle(), csNone);
  EXPECT_EQ(C.ClipRange(), 1);
  EXPECT_EQ(C.Pen().Color(), clBlue);
  EXPECT_EQ(C.Pen().Width(), 1);
  EXPECT_TRUE(C.Visible());
  // The table starts with one pen at point 0, a copy of the curve pen, so every point has a pen to
  // fall back on.
  ASSERT_EQ(C.DPenCount(), 1);
  EXPECT_EQ(C.DPen(0)->dIdx, 0);
  EXPECT_EQ(C.DPen(0)->dColor, clBlue);

  // Without an owner the curve never becomes ready and keeps the platform's pen.
  TObjectPtr<TVCurve> Lone = TComponent::Create<TVCurve>();
  EXPECT_FALSE(Lone->Ready());
  EXPECT_FALSE(Lone->CanPaint());
  EXPECT_EQ(Lone->Pen().Color(), clBlack);
}

TEST(TVCurveTest, PointsModesCountsAndExtremes)
{
  TOwned O;
  TVCurve& C = *O.Curve;
  C.SetPointsMode(pmValuesY);
  C.SetFirstValueX(10);
  C.SetUnitValueX(2);
  // The X argument 99 is dropped in pmValuesY. X is computed from the index instead: 10 + 3 * 2 =
  // 16 at index 3, and 18 at the last of the five points.
  for (int V : {3, -1, 4, 1, 5})
    C.AddPoint(99, V, false);
  EXPECT_EQ(C.XValues()->Count(), 0);
  EXPECT_EQ(C.PointsCount(), 5);
  EXPECT_EQ(C.GetMinX(), 10);
  EXPECT_EQ(C.GetMaxX(), 18);
  EXPECT_EQ(C.GetMinY(), -1);
  EXPECT_EQ(C.GetMaxY(), 5);
  EXPECT_EQ(C.XValue(3), 16); // the X series
  C.SetUnitValueX(0);         // ignored
  EXPECT_EQ(C.UnitValueX(), 2);
  EXPECT_EQ(C.XValues()->UnitValue(), 2);

  C.SetPointsMode(pmValuesXY); // X holds no samples: no points
  EXPECT_EQ(C.PointsCount(), 0);
  C.SetPointsMode(pmNone);
  C.SetCount(7);
  EXPECT_EQ(C.PointsCount(), 7);
  // With no samples on either axis the extremes come back inverted, the minimum huge and the
  // maximum hugely negative. A caller has to check for this before using them as a range.
  EXPECT_EQ(C.GetMinX(), 1000000000.0L);
  EXPECT_EQ(C.GetMaxY(), -1000000000.0L);
  // The mirror case: X is stored and Y computed, so the second point has Y = 1 + 1 * 0.5 = 1.5.
  C.SetPointsMode(pmValuesX);
  C.SetFirstValueY(1);
  C.SetUnitValueY(0.5L);
  C.XValues()->AddFloat(4);
  C.XValues()->AddFloat(2);
  EXPECT_EQ(C.PointsCount(), 2);
  EXPECT_EQ(C.GetMinX(), 2);
  EXPECT_EQ(C.GetMinY(), 1);
  EXPECT_EQ(C.GetMaxY(), 1.5L);
}

TEST(TVCurveTest, ValuesTextReadsPointsAndPens)
{
  struct Case
  {
    const char* Name;
    TPointsMode Mode;
    std::vector<const char*> Text;
    bool Result;
    std::vector<long double> X, Y;
  };
  // Characters before a number are skipped, but a letter after one is an error: "a3" reads as 3,
  // "1,2x" fails. The failure comes after X took the 1, and stops the reading, so "5,6" is never
  // reached. A token with no number at all, the "x" in "1,x", is no error and leaves Y shorter.
  // The skipping also eats a leading point, so "x=.5" gives 5, not 0.5, while a minus sign is
  // kept.
  const std::vector<Case> Cases{
      {"blank and letter separators", pmValuesXY, {"1,2", "a3 4"}, true, {1, 3}, {2, 4}},
      {"a bad token keeps what was read", pmValuesXY, {"1,2", "1,2x", "5,6"}, false, {1, 1}, {2}},
      {"a lone letter adds nothing", pmValuesXY, {"1,x"}, true, {1}, {}},
      {"signs and exponents", pmValuesXY, {"-1.5,2e2", " 0.25 , -3"}, true, {-1.5L, 0.25L}, {200, -3}},
      {"leading characters other than digits go", pmValuesXY, {"x=.5,y=+3"}, true, {5}, {3}},
      {"Y only", pmValuesY, {"7", "8"}, true, {}, {7, 8}},
      {"X only", pmValuesX, {"7", "8"}, true, {7, 8}, {}},
  };
  for (const Case& C : Cases) {
    TOwned O;
    O.Curve->SetPointsMode(C.Mode);
    TStringList L;
    for (const char* T : C.Text)
      L.Add(T);
    EXPECT_EQ(O.Curve->GetStringsValues(L), C.Result) << C.Name;
    EXPECT_EQ(Samples(*O.Curve->XValues()), C.X) << C.Name;
    EXPECT_EQ(Samples(*O.Curve->YValues()), C.Y) << C.Name;
  }
}

TEST(TVCurveTest, ValuesTextDefinesDataPens)
{
  TOwned O;
  TVCurve& C = *O.Curve;
  C.Pen().SetWidth(2);
  const TStringList L = Lines({"0,0", "1,2,Deep Blue,3,psDot", "2,1", "3,5,clRed", "4,4,$00FF00, 7 , PSDASH"});
  ASSERT_TRUE(C.GetStringsValues(L));
  ASSERT_EQ(C.DPenCount(), 4);
  EXPECT_EQ(C.DPen(0)->dColor, clBlue);
  const TDataPen* P = C.DPen(1);
  EXPECT_EQ(P->dIdx, 1);
  EXPECT_EQ(P->dColor, RGB(0, 169, 236));
  EXPECT_EQ(P->dWidth, 3);
  EXPECT_EQ(P->dStyle, psDot);
  // Missing tokens take the curve pen's.
  EXPECT_EQ(C.DPen(2)->dIdx, 3);
  EXPECT_EQ(C.DPen(2)->dColor, clRed);
  EXPECT_EQ(C.DPen(2)->dWidth, 2);
  EXPECT_EQ(C.DPen(2)->dStyle, psSolid);
  EXPECT_EQ(C.DPen(3)->dColor, clLime);
  EXPECT_EQ(C.DPen(3)->dWidth, 7);
  EXPECT_EQ(C.DPen(3)->dStyle, psDash);
  // One entry per point, holding a position in the pen table. Point 2 has no pen of its own and
  // stays on pen 1, which began at point 1.
  EXPECT_EQ(C.PenIdxs(), (std::vector<uint16_t>{0, 1, 1, 2, 3}));

  // In pmValuesY a second number on a line is a pen colour.
  C.SetPointsMode(pmValuesY);
  ASSERT_TRUE(C.GetStringsValues(Lines({"5", "6,255"})));
  ASSERT_EQ(C.DPenCount(), 2);
  EXPECT_EQ(C.DPen(1)->dColor, 255);

  // A pen that does not read empties the curve and the pens.
  EXPECT_FALSE(C.GetStringsValues(Lines({"5", "6,NoSuchColour"})));
  EXPECT_EQ(C.YValues()->Count(), 0);
  EXPECT_EQ(C.DPenCount(), 1);
}

TEST(TVCurveTest, DataPensStaySortedAndTheFirstIsTheCurvePen)
{
  TOwned O;
  TVCurve& C = *O.Curve;
  C.SetPointsMode(pmValuesY);
  for (int I = 0; I < 10; ++I)
    C.AddYPoint(I);
  // Added out of order on purpose: index 6 goes in before 3, yet the table must end up as 0, 3, 6,
  // because each pen holds until the next one's index.
  C.AddDPen(6, clRed, 1, psSolid, false, false);
  C.AddDPen(3, clGreen, 1, psSolid, false, false);
  C.AddDPen(6, clYellow, 4, psDot, false, true); // same index: updated in place
  ASSERT_EQ(C.DPenCount(), 3);
  EXPECT_EQ(C.DPen(1)->dIdx, 3);
  EXPECT_EQ(C.DPen(2)->dColor, clYellow);
  EXPECT_EQ(C.PenIdxs(), (std::vector<uint16_t>{0, 0, 0, 1, 1, 1, 2, 2, 2, 2}));
  bool Found = false;
  EXPECT_EQ(C.GetDPenIdx(3, Found), 1);
  EXPECT_TRUE(Found);
  // A miss returns 0, which is also the position of the first pen, so only Found tells the two
  // apart.
  EXPECT_EQ(C.GetDPenIdx(4, Found), 0);
  EXPECT_FALSE(Found);
  EXPECT_EQ(C.GetDPen(4), nullptr);
  // Takes a point index but returns a table position: the next pen above point 3 is the one at
  // point 6, in position 2. With no such pen the result is -1.
  EXPECT_EQ(C.GetUpNearestDPenIdx(3), 2);
  EXPECT_EQ(C.GetUpNearestDPenIdx(6), -1);
  EXPECT_EQ(C.GetDnNearestDPenIdx(3), 0);
  EXPECT_EQ(C.GetDnNearestDPenIdx(0), -1);

  TPen Drawing;
  // Point 7 maps to table position 2, the yellow pen that begins at point 6.
  C.SetDrwPen(7, Drawing);
  EXPECT_EQ(Drawing.Color(), clYellow);
  EXPECT_EQ(Drawing.Width(), 4);
  // Black serves as a marker here: if the next call wrote the pen again, the colour would go back
  // to yellow.
  Drawing.SetColor(clBlack);
  C.SetDrwPen(8, Drawing); // the same pen is current: untouched
  EXPECT_EQ(Drawing.Color(), clBlack);
  C.SetDrwPen(50, Drawing); // outside the table
  EXPECT_EQ(Drawing.Color(), clBlack);

  C.DelDPen(0, true); // never the first
  // Deletes by point index, not by table position. Points 3 to 5 fall back to the first pen, and
  // the pen at point 6 moves from position 2 to 1.
  C.DelDPen(3, true);
  ASSERT_EQ(C.DPenCount(), 2);
  EXPECT_EQ(C.PenIdxs(), (std::vector<uint16_t>{0, 0, 0, 0, 0, 0, 1, 1, 1, 1}));

  // A pen change replaces the first data pen.
  C.Pen().SetColor(clMaroon);
  EXPECT_EQ(C.DPen(0)->dColor, clMaroon);
}

TEST(TVCurveTest, NearestXIndex)
{
  TOwned O;
  TVCurve& C = *O.Curve;
  for (int I = 0; I < 4; ++I)
    C.AddPoint(I, 10 * I, false);
  struct Case
  {
    int32_t I1, I2;
    long double X;
    int32_t Expected;
  };
  // X equals the index here, from 0 to 3. Bounds beyond the data are cut to it, so -5..99 works as
  // 0..3, while a range wholly outside gives -1. Reversed bounds are accepted. A tie such as 1.5
  // goes to the lower index. The ends are not returned: 2.9 gives 2 although 3 is nearer, and
  // exactly 0 or 3 gives -1.
  const std::vector<Case> Cases{
      {0, 3, 1.4L, 1}, {0, 3, 2.9L, 2},   {0, 3, 0, -1}, {0, 3, 1, 1},    {0, 3, 1.5L, 1},
      {0, 3, 3, -1},   {-5, 99, 0.6L, 1}, {4, 9, 1, -1}, {-3, -1, 1, -1}, {2, 1, 2.2L, 2},
  };
  for (const Case& K : Cases)
    EXPECT_EQ(C.GetNearestXIndex(K.I1, K.I2, K.X), K.Expected)
        << K.I1 << ".." << K.I2 << " at " << static_cast<double>(K.X);

  // A single point is both ends of its range, so there is nothing to return.
  TOwned One;
  One.Curve->AddPoint(0, 0, false);
  EXPECT_EQ(One.Curve->GetNearestXIndex(0, 0, 0), -1);
}

TEST(TVCurveTest, CopyToCutsPiecesIntoAnotherCurve)
{
  TOwned O;
  TVCurve& Source = *O.Curve;
  Source.SetPointsMode(pmValuesY);
  Source.SetDataTypeY(btSmallInt);
  // Each sample is three times its index, so a copied value reveals the source position it came
  // from.
  for (int I = 0; I < 200; ++I)
    Source.YValues()->AddSmallInt(static_cast<int16_t>(I * 3));
  auto* Dest = TComponent::Create<TVCurve>(*O.Root);
  Dest->SetPointsMode(pmValuesY);
  Dest->SetDataTypeY(btSmallInt);
  Source.CopyTo(Dest, 50, 100, true);
  ASSERT_EQ(Dest->PointsCount(), 100);
  for (int I = 0; I < 100; ++I)
    ASSERT_EQ(Dest->YValues()->GetAsSmallint(I), (I + 50) * 3) << I;
  // A number beyond the end is cut; a start past the end copies nothing.
  Dest->Reset();
  Source.CopyTo(Dest, 150, 1000, true);
  EXPECT_EQ(Dest->PointsCount(), 50);
  Dest->Reset();
  Source.CopyTo(Dest, 200, 10, true);
  EXPECT_EQ(Dest->PointsCount(), 0);
  // A null destination is accepted and ignored; the test only needs the call to return.
  Source.CopyTo(nullptr, 0, 10, true);
}

TEST(TVCurveTest, AssignValuesLeavesExactlyTheGivenSamples)
{
  TOwned O;
  TVCurve& C = *O.Curve;
  for (int I = 0; I < 10; ++I)
    C.AddPoint(I, I, false);
  TVBuffer Y(btSmallInt, 0, 10);
  for (int16_t V : std::vector<int16_t>{7, 8, 9})
    Y.AddSmallInt(V);
  // A null buffer empties its series rather than leaving the ten old samples, and the three given
  // ones replace all ten in Y. An empty buffer clears in the same way.
  C.AssignValues(nullptr, &Y);
  EXPECT_EQ(C.XValues()->Count(), 0);
  EXPECT_EQ(Samples(*C.YValues()), (std::vector<long double>{7, 8, 9}));
  TVBuffer Empty(btSmallInt, 0, 10);
  C.AssignValues(nullptr, &Empty);
  EXPECT_EQ(C.YValues()->Count(), 0);

  // The count is set, not just limited: X was empty and now holds four samples.
  C.ResetValues(4, -1);
  EXPECT_EQ(C.XValues()->Count(), 4);
  C.Reset();
  EXPECT_EQ(C.XValues()->Count(), 0);
}

TEST(TVCurveTest, SettingsBufferOptionsAndAssign)
{
  TOwned O;
  TVCurve& C = *O.Curve;
  C.SetPointsMode(pmValuesY);
  C.SetDataTypeY(btSmallInt);
  EXPECT_EQ(C.YValues()->DataType(), btSmallInt);
  C.SetDataTypeY(btObject); // not a curve type
  EXPECT_EQ(C.DataTypeY(), btSmallInt);
  C.SetBufMinimumItemsY(100);
  C.SetBufGrowthItemsY(50);
  EXPECT_EQ(C.YValues()->MinimumItems(), 100);
  EXPECT_EQ(C.YValues()->Delta(), 50);
  for (int16_t V : std::vector<int16_t>{0, 100, 300})
    C.YValues()->AddSmallInt(V);
  // Switching this on rewrites the stored samples as their absolute distance from 255, so 300
  // becomes 45 rather than -45.
  C.SetDrawNegative(true);
  EXPECT_EQ(Samples(*C.YValues()), (std::vector<long double>{255, 155, 45}));

  // The values go straight into the buffers, and the samples already there are dropped.
  C.BeginValues(5, 6, 0.5L, 0.25L);
  EXPECT_EQ(C.YValues()->Count(), 0);
  EXPECT_EQ(C.XValues()->FirstValue(), 5);
  EXPECT_EQ(C.YValues()->UnitValue(), 0.25L);
  EXPECT_EQ(C.FirstValueX(), 0); // the curve's own copies stay

  C.CreateRawEcg();
  ASSERT_NE(C.RawEcg(), nullptr);
  EXPECT_EQ(C.RawEcg()->DataType(), btSmallInt);
  EXPECT_EQ(C.RawEcg()->Count(), 0);

  auto* D = TComponent::Create<TVCurve>(*O.Root);
  C.SetClipStyle(csClip);
  C.SetClipRange(256);
  C.SetClipOffset(64);
  C.Pen().SetWidth(2);
  C.SetXMultiply(3);
  D->Assign(&C);
  EXPECT_EQ(D->PointsMode(), pmValuesY);
  EXPECT_EQ(D->DataTypeY(), btSmallInt);
  EXPECT_EQ(D->ClipStyle(), csClip);
  EXPECT_EQ(D->ClipRange(), 256);
  EXPECT_EQ(D->ClipOffset(), 64);
  EXPECT_EQ(D->Pen().Width(), 2);
  EXPECT_EQ(D->XMultiply(), 3);
  EXPECT_EQ(D->YValues()->Count(), 0);
  // Unlike CopyTo, which ignores a null curve, Assign throws on one.
  EXPECT_THROW(D->Assign(nullptr), EConvertError);
}

TEST(TVCurveTest, LockingAndLoading)
{
  TOwned O;
  TVCurve& C = *O.Curve;
  EXPECT_TRUE(C.CanPaint());
  // Locks are counted, so two of them need two releases before the curve can paint again.
  C.LockPaint();
  C.LockPaint();
  EXPECT_TRUE(C.LockedPaint());
  EXPECT_FALSE(C.CanPaint());
  C.UnLockPaint(false, 0);
  EXPECT_EQ(C.LockCount(), 1);
  C.SetLockedPaint(false);
  EXPECT_EQ(C.LockCount(), 0);
  C.UnLockPaint(false, 0); // never below 0
  EXPECT_EQ(C.LockCount(), 0);
  // Freezing hides the curve and takes one lock; unfreezing undoes both, so the calls have to be
  // paired.
  C.Freeze();
  EXPECT_FALSE(C.Visible());
  EXPECT_EQ(C.LockCount(), 1);
  C.UnFreeze();
  EXPECT_TRUE(C.Visible());
  EXPECT_EQ(C.LockCount(), 0);
  // Hiding alone is enough to stop painting, even with the lock count at 0.
  C.SetFVisible(false);
  EXPECT_FALSE(C.CanPaint());

  // Built inside the loading protocol: ready only after Loaded, which reads the Values text.
  TObjectPtr<TComponent> Form = TComponent::Create<TComponent>();
  TVCurve* Loaded = nullptr;
  {
    // The loader has to exist before the curve is created: that is what keeps an owned curve from
    // becoming ready at once. The Values lines added meanwhile stay plain text until Finish leads
    // to Loaded.
    TComponentLoader Loader(*Form);
    Loaded = TComponent::Create<TVCurve>(*Form);
    EXPECT_FALSE(Loaded->Ready());
    Loaded->SetLockedPaint(true);
    EXPECT_EQ(Loaded->LockCount(), 1);
    Loaded->Values().Add("1,2");
    Loaded->Values().Add("3,4");
    Loader.Finish();
  }
  EXPECT_TRUE(Loaded->Ready());
  EXPECT_EQ(Loaded->PointsCount(), 2);
  EXPECT_EQ(Loaded->Pen().Color(), clBlack); // streamed values would set it
}

} // namespace
