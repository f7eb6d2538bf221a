// Feeding a board's painters with the points of a ten-minute lead (150,000 btSmallInt samples at 250 per second),
// with the X axis as its series and with X samples of another type, and cutting that lead into page-sized pieces.

#include "VCurve.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int32_t Samples = 10 * 60 * 250;

// A board whose painters only sum what they are given.
class TSummingBoard : public IVCurveBoard
{
public:
  // Keeps running through all iterations and is handed to DoNotOptimize, so the compiler can't
  // drop the work of producing the points.
  long double Sum = 0;

  void brdDrawCurve(const TCurveRec&) override {}
  void brdPaintAllCurve(const TCurveRec&) override {}
  void brdAddPointCurve(const TCurveRec&) override {}
  void brdJumpToCurve(const TCurveRec&) override {}
  void brdBeginAddPointCurve(const TCurveRec&) override {}
  void brdEndAddPointCurve(TVCurve*) override {}
  void brdCurveChanged(TCurveMsg&) override {}
  void brdVisibleCurve(TCurveMsg&) override {}
  void brdDeleteCurve(TCurveMsg&) override {}
  void AddCurve(TVCurve*) override {}
  void StartPointFunc(long double X, long double Y, int32_t& XX, int32_t& YY) override
  {
    Sum += X + Y;
    XX = YY = 0;
  }
  bool CurveToFunc(long double LX, long double LY, long double, long double, int32_t& XX, int32_t& YY) override
  {
    Sum += LX + LY;
    XX = YY = 0;
    return false;
  }
  // Pixels and real values share one scale here, so the conversions cost next to nothing beside
  // the curve's own work. Going back to pixels cuts toward zero: 2.9 becomes 2.
  long double PxlToRealX(int32_t I) override { return I; }
  long double PxlToRealY(int32_t I) override { return I; }
  int32_t RealToPxlX(long double R) override { return static_cast<int32_t>(R); }
  int32_t RealToPxlY(long double R) override { return static_cast<int32_t>(R); }
  void CurvePosToReal(TVCurve*, int32_t XX, int32_t YY, long double& X, long double& Y) override
  {
    X = XX;
    Y = YY;
  }
  long double GetRealXZeroFromLSide() override { return 0; }
  long double GetCurveRolledRangeX(TVCurve*) override { return 0; }
  TPointInfo GoGetCurrPointInfo(TVCurve*, int32_t) override { return {}; }
  TPointInfo GetCurCrvPointInfo() override { return {}; }
  void DrawCurveOffScreenFromTo(TVCurve*, const TFromToList&, TCurveDoStates) override {}
};

// Sets the type first, then the full count, and then writes each sample in place, so the store
// doesn't grow point by point. The sine stays within -900 to 900, which fits int16_t, and repeats
// about every 251 samples (2 * pi * 40), roughly once a second at 250 samples per second.
void FillLead(TVCurve& C)
{
  C.SetDataTypeY(btSmallInt);
  C.YValues()->SetCount(Samples);
  for (int32_t I = 0; I < Samples; ++I)
    C.YValues()->SetAsSmallintEx(I, static_cast<int16_t>(std::lrint(900 * std::sin(I / 40.0))), false);
}

void BM_DrawSeriesX(benchmark::State& State)
{
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  auto* C = TComponent::Create<TVCurve>(*Root);
  // No X samples are stored in this mode, which is what sets this benchmark apart from
  // BM_DrawMixedTypes.
  C->SetPointsMode(pmValuesY);
  FillLead(*C);
  TSummingBoard Board;
  TPen Pen;
  for (auto _ : State) {
    C->FastenDrawCount(&Board, 0, Samples - 1, {}, Pen);
    benchmark::DoNotOptimize(Board.Sum);
  }
  // Counts points, so the reported rate is points per second, comparable between the benchmarks of
  // this program.
  State.SetItemsProcessed(State.iterations() * Samples);
}
BENCHMARK(BM_DrawSeriesX)->Unit(benchmark::kMillisecond);

void BM_DrawMixedTypes(benchmark::State& State)
{
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  auto* C = TComponent::Create<TVCurve>(*Root);
  FillLead(*C);
  // X is double while FillLead made Y btSmallInt; this difference of types is what the benchmark
  // is about.
  C->SetDataTypeX(btDouble);
  // One X value for each Y sample, in seconds: sample 250 lies at 1.0 and the last one, 149,999,
  // at 599.996.
  for (int32_t I = 0; I < Samples; ++I)
    C->XValues()->AddDouble(I / 250.0);
  TSummingBoard Board;
  TPen Pen;
  for (auto _ : State) {
    C->SetValuesChanged(true); // prepare the converted samples each time
    C->FastenDrawCount(&Board, 0, Samples - 1, {}, Pen);
    benchmark::DoNotOptimize(Board.Sum);
  }
  State.SetItemsProcessed(State.iterations() * Samples);
}
BENCHMARK(BM_DrawMixedTypes)->Unit(benchmark::kMillisecond);

void BM_CutIntoPieces(benchmark::State& State)
{
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  auto* Lead = TComponent::Create<TVCurve>(*Root);
  Lead->SetPointsMode(pmValuesY);
  FillLead(*Lead);
  // Piece and Target are created once and used again for each cut, so the loop measures copying
  // samples rather than creating curves.
  auto* Piece = TComponent::Create<TVCurve>(*Root);
  Piece->SetDataTypeY(btSmallInt);
  auto* Target = TComponent::Create<TVCurve>(*Root);
  Target->SetDataTypeY(btSmallInt);
  const auto Length = static_cast<int32_t>(State.range(0));
  for (auto _ : State) {
    // One iteration walks the whole lead. Both registered lengths divide 150,000 exactly, into 60
    // pieces of 2500 or 15 of 10,000, so the last piece is a full one and the item count below is
    // exact.
    for (int32_t Start = 0; Start < Samples; Start += Length) {
      Piece->Reset();
      Lead->CopyTo(Piece, Start, Length, true);
      // Only Y samples are handed over; the null stands for the absent X values.
      Target->AssignValues(nullptr, Piece->YValues());
      benchmark::DoNotOptimize(Target->YValues()->Data());
    }
  }
  State.SetItemsProcessed(State.iterations() * Samples);
}
// Each Arg arrives as State.range(0), the piece length in samples: 10 and 40 seconds of the lead.
BENCHMARK(BM_CutIntoPieces)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
