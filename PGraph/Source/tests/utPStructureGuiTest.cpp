/*
 * Checks how the structure object turns samples and amplitudes into pixels and back on a bitmap of
 * known resolution. Its scale setters take millimetre values, and UpdateUnitFactor or a changed
 * value measures the surface and yields the factors that the conversions multiply by. Until then
 * the factors are 0 and conversions give 0, so tests call UpdateUnitFactor first. A null series
 * selects default rates, while a given series brings its own.
 */
#include "utPGraph.h"

#include "graphics/Graphic.h"
#include "tests/FakeGraph.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
// A graph whose surface draws on a bitmap of a chosen resolution.
struct TScaleGraph : TFakeGraph
{
  explicit TScaleGraph(int32_t Dpi)
  {
    Sheet.SetPixelsPerInch(Dpi, Dpi);
    Sheet.SetSize(10, 10);
    Surface.SetCanvas(&Sheet.Canvas());
    Surface.UseG32Bitmap = false;
  }
  TBitmap Sheet;
};

TEST(PStructure, ScaleValuesMustBePositive)
{
  TScaleGraph G(96);
  TPStructure S(&G);
  struct Case
  {
    const char* Message;
    std::function<void(double)> Set;
    std::function<double()> Get;
  };
  const Case Cases[] = {
      {"MmViewPerDivisionX Must be > 0", [&](double V) { S.SetMmViewPerDivisionX(V); },
       [&] { return S.MmViewPerDivisionX(); }},
      {"MmViewPerDivisionY Must be > 0", [&](double V) { S.SetMmViewPerDivisionY(V); },
       [&] { return S.MmViewPerDivisionY(); }},
      {"MmPerSecondX Must be > 0", [&](double V) { S.SetMmPerSecondX(V); }, [&] { return S.MmPerSecondX(); }},
      {"MmPerMvY Must be > 0", [&](double V) { S.SetMmPerMvY(V); }, [&] { return S.MmPerMvY(); }},
  };
  for (const Case& K : Cases) {
    const double Old = K.Get();
    for (double Bad : {0.0, -1.0}) {
      try {
        K.Set(Bad);
        FAIL() << K.Message;
      } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), K.Message);
      }
      // The check comes before the store, so a refused value leaves the old one in place.
      EXPECT_EQ(K.Get(), Old);
    }
    K.Set(0.5);
    EXPECT_EQ(K.Get(), 0.5);
  }
  // One change for each of the four accepted 0.5 values; the eight refused ones report nothing.
  EXPECT_EQ(G.Changes, 4);
}

TEST(PStructure, FactorsFollowTheSurfaceDeviceAndUnchangedValuesDoNothing)
{
  TScaleGraph G(96);
  TPStructure S(&G);
  EXPECT_EQ(S.UnitXFactor(), 0);
  EXPECT_EQ(S.RealToPxlX(250, nullptr), 0); // nothing measured yet
  EXPECT_EQ(S.PxlToRealX(100, nullptr), 0);
  S.UpdateUnitFactor();
  // 25 mm per second at 96 pixels per 25.4 mm is about 94.49 pixels per second.
  EXPECT_DOUBLE_EQ(S.UnitXFactor(), 25 * 96 / 25.4);
  EXPECT_DOUBLE_EQ(S.UnitYFactor(), 10 * 96 / 25.4);
  G.Sheet.SetPixelsPerInch(600, 600);
  S.SetMmPerMvY(10); // same value: no change, no new measure
  EXPECT_EQ(G.Changes, 0);
  EXPECT_DOUBLE_EQ(S.UnitYFactor(), 10 * 96 / 25.4);
  S.SetMmPerMvY(20);
  EXPECT_EQ(G.Changes, 1);
  // The real change measured the surface again and picked up the 600 set earlier.
  EXPECT_DOUBLE_EQ(S.UnitYFactor(), 20 * 600 / 25.4);
}

TEST(PStructure, ConversionsUseTheSeriesOrTheDefaults)
{
  TScaleGraph G(96);
  TPStructure S(&G);
  S.UpdateUnitFactor();
  EXPECT_EQ(S.RealToPxlX(250, nullptr), 94); // 94.49
  // The way back does not return 250, because the pixel was rounded: 94 / 94.49 × 250 = 248.7,
  // which rounds to 249.
  EXPECT_EQ(S.RoundPxlToRealX(94, nullptr), 249);
  EXPECT_DOUBLE_EQ(S.PxlToRealY(S.RealToPxlY(3, nullptr), nullptr), 3);
  EXPECT_DOUBLE_EQ(S.RealToPxlY(1, nullptr), 10 * 10 * 96 / 25.4); // 10 mV per unit
  TObjectPtr<TPLineYSeries> L = TComponent::Create<TPLineYSeries>();
  L->SetPointsPerSecond(500);
  L->SetAdu(200);
  EXPECT_EQ(S.RealToPxlX(500, L.get()), 94);
  EXPECT_EQ(S.RoundRealToPxlY(200, L.get()), 38); // 1 mV = 37.8 pixels
  L->YValues().SetDataType(btSmallInt);
  L->YValues().AddSmallInt(-200);
  // The stored -200 is -1 mV, or -37.8 pixels. The last argument multiplies the result, so -1
  // turns it upside down.
  EXPECT_EQ(S.RealSmallIntToPxlY(*L, 0, 1), -38);
  EXPECT_EQ(S.RealSmallIntToPxlY(*L, 0, -1), 38);
  G.Sheet.SetPixelsPerInch(600, 600);
  S.UpdateUnitFactor();
  // One default unit is 10 mV at 10 mm each, so dividing by 100 leaves the pixels per millimetre.
  EXPECT_NEAR(S.RealToPxlY(1, nullptr) / 100, 600 / 25.4, 1e-9);
  EXPECT_NEAR(S.UnitXFactor() / 250, 2.362, 0.001); // one sample of a 250-per-second lead
}

TEST(PStructure, PixelsRoundHalvesToEven)
{
  TScaleGraph G(254); // 10 pixels per millimetre
  TPStructure S(&G);
  S.SetMmPerSecondX(1);
  S.UpdateUnitFactor(); // 10 pixels per second
  // The products are 0.5, 1.5, 2.5 and 3.5 pixels, exact halves that go to 0, 2, 2 and 4.
  const std::pair<double, int32_t> Cases[] = {{12.5, 0}, {37.5, 2}, {62.5, 2}, {87.5, 4}};
  for (const auto& [Sample, Want] : Cases)
    EXPECT_EQ(S.RealToPxlX(Sample, nullptr), Want) << Sample; // Sample × 10 / 250
}
} // namespace
