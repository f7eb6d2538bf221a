/*
 * Computes positions, ranges and clips for the graph from the arguments alone, so calls share no
 * state. For the grid, a step and a scroll phase feed the functions that list division and
 * millimetre lines, while dashes and dots have their own. For the traces, rows are stacked first,
 * and their offsets and sample ranges then settle what is visible. ShownSamples builds on
 * ShownRows, which measures the row distance by running StackSeriesRows on two trial rows.
 */
#include "utPGraphLayout.h"

#include "rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

double ScalePxlToRealX(long double R, double UnitXFactor, int32_t PointsPerSecond)
{
  if (UnitXFactor == 0)
    return 0;
  // Undoes ScaleRealToPxlX without rounding: 100 pixels and 250 samples a second make 0.4 pixel a
  // sample, so pixel 20 is sample 50.
  return static_cast<double>(R / (UnitXFactor / PointsPerSecond));
}

double ScalePxlToRealY(long double R, double UnitYFactor, double OneMvRange)
{
  const double Factor = UnitYFactor * OneMvRange;
  if (Factor == 0)
    return 0;
  return static_cast<double>(R / Factor);
}

double GraphUnitsToPixels(double Value, TPGraphUnits Units, int32_t LogPixels)
{
  switch (Units) {
  case guInch:
    return Value * LogPixels;
  case guMM:
    return Value * (LogPixels / 25.4);
  default:
    return Value;
  }
}

double PercentOf(double Percent, int32_t Extent) { return std::clamp(Percent, 0.0, 100.0) * Extent / 100.0; }

double DivisionStep(double MmPerDivision, double PixelsPerMm, int32_t RelativeStep)
{
  const double Step = MmPerDivision * PixelsPerMm / std::max(RelativeStep, 1);
  // The fallback keeps the step from being 0, which ScrollPhase divides by.
  return Step == 0 ? 10.0 : Step;
}

double ScrollPhase(double Position, double Step) { return Frac(Position / Step); }

namespace {
bool SkippedMinor(int32_t RelativeStep, int32_t K) { return RelativeStep > 0 && K % RelativeStep == 0; }
} // namespace

std::vector<int32_t> DivisionLinePositions(double From, double To, double Step, double Phase, int32_t RelativeStep)
{
  std::vector<int32_t> Lines;
  if (Step <= 0)
    return Lines;
  // With From 0, Step 10 and Phase 0.25 the lines fall at 7.5, 17.5 and so on, giving 8 and 18.
  // Phase 0 puts the first line a full step after From. X itself is never rounded, so rounding
  // errors do not add up.
  double X = (1 - Phase) * Step + From;
  for (int32_t K = 1; X <= To; ++K, X += Step)
    if (!SkippedMinor(RelativeStep, K))
      Lines.push_back(Nearest(X));
  return Lines;
}

std::vector<TMillimetreLine> MillimetreLinePositions(double From, double To, double Step, double Phase,
                                                     int32_t RelativeStep, double PixelsPerMm)
{
  std::vector<TMillimetreLine> Lines;
  if (Step <= 0 || PixelsPerMm <= 0)
    return Lines;
  const int32_t E = Nearest(PixelsPerMm);
  const auto Between = [&](double H, double M) {
    // One less than the millimetres in the gap, as the far end is the division line itself. At
    // 3.78 pixels per millimetre a gap of 18.9 gives 4 lines: Pos 4, 8, 12, 16 and DevicePos 4, 8,
    // 11, 15.
    const int32_t N = Nearest((M - H) / PixelsPerMm) - 1;
    for (int32_t O = 1; O <= N; ++O)
      Lines.push_back({Nearest(H + static_cast<double>(E) * O), Nearest(H + O * PixelsPerMm)});
  };
  double H = From;
  double M = (1 - Phase) * Step + From;
  for (int32_t K = 1; M <= To; ++K) {
    if (!SkippedMinor(RelativeStep, K))
      Between(H, M);
    H = M;
    M += Step;
  }
  // Covers the stretch after the last division line; when no division line fits, H is still From
  // and this is the whole range.
  Between(H, To);
  return Lines;
}

int32_t DeviceLinePenWidth(int32_t Dpi, int32_t Current)
{
  switch (Dpi) {
  case 300:
  case 600:
    return 1;
  case 1200:
    return 3;
  case 2400:
    return 10;
  case 4800:
    return 15;
  default:
    return Current;
  }
}

int32_t DashLength(double PhysicalPixelsPerMm) { return std::max(Nearest(PhysicalPixelsPerMm / 12), 1); }

std::vector<std::pair<int32_t, int32_t>> DashSegments(int32_t From, int32_t To, int32_t L)
{
  std::vector<std::pair<int32_t, int32_t>> Dashes;
  L = std::max(L, 1);
  // The 64-bit counter cannot overflow near the top of the int range. From 0 to 7 with L 2 gives
  // (0,2) and (6,8): only the start is tested, so the last dash may pass To.
  for (int64_t S = From; S < To; S += 3 * static_cast<int64_t>(L))
    Dashes.emplace_back(static_cast<int32_t>(S), static_cast<int32_t>(S + L));
  return Dashes;
}

int32_t DotCorrection(int32_t LogPixelsX, double PhysicalPixelsPerMm)
{
  int32_t C = std::max(LogPixelsX / 600, 1);
  // Five times the distance to the next whole pixel. At 11.7 pixels per millimetre this is 1.5,
  // which is 0.5 off a whole number, so the correction grows by 1; at 11.8 it is 1 and nothing is
  // added.
  const double T = (std::trunc(PhysicalPixelsPerMm) + 1 - PhysicalPixelsPerMm) * 5;
  if (std::fabs(T - Nearest(T)) > 0.3)
    ++C;
  return C;
}

std::vector<int32_t> DotPositions(int32_t FromLog, int32_t ToLog, int32_t Correction)
{
  std::vector<int32_t> Dots;
  int64_t X = FromLog;
  int32_t Steps = 0;
  do {
    X += 100;
    // A dot needs a unit of room before the end: ToLog 101 gives none, 102 gives one at 100.
    if (X + 1 >= ToLog)
      break;
    ++Steps;
    if (Steps % 5 != 0)
      Dots.push_back(static_cast<int32_t>(X));
    else
      X -= Correction;
  } while (X < ToLog);
  return Dots;
}

std::vector<uint8_t> BorderRingAlphas(uint8_t Intensity, uint8_t Width, uint8_t Transition)
{
  std::vector<uint8_t> Alphas;
  // Clamped before the cast, which would otherwise wrap: 200 with Transition 60 gives 200, 140,
  // 80, 20, 0.
  for (int32_t K = 0; K < Width; ++K)
    Alphas.push_back(static_cast<uint8_t>(std::clamp(Intensity - Transition * K, 0, 255)));
  return Alphas;
}

int32_t WrappedRowCount(int32_t LastSamplePx, int32_t RowWidth, int32_t Count)
{
  if (Count <= 0 || RowWidth <= 0)
    return 0;
  return LastSamplePx / RowWidth + (LastSamplePx % RowWidth != 0 ? 1 : 0);
}

int32_t StackSeriesRows(TPLogicalRow* Rows, int32_t RowCount, int32_t RowSpace, int32_t RowSpaceMMPx)
{
  int32_t Running = 0;
  for (int32_t K = 0; K < RowCount; ++K) {
    TPLogicalRow& R = Rows[K];
    Running += R.FromPixel + R.ToPixel + RowSpace;
    int32_t Gap = 0;
    if (K > 0) {
      const TPLogicalRow& P = Rows[K - 1];
      // Uses the previous row's finished offset, so rows must be handled in order. With From and
      // To 20, RowSpace 5 and RowSpaceMMPx 3, the offsets are 5 and 53.
      Gap = RowSpaceMMPx + std::abs(P.ToPixel) + P.OffsetFromTopPx + R.FromPixel;
    }
    R.OffsetFromTopPx = RowSpace + Gap;
  }
  return Running;
}

std::pair<int32_t, int32_t> WrappedVisibleRange(const TPLogicalRow* Rows, int32_t RowCount, int32_t RowSpace,
                                                int32_t StartLimit, int32_t Height, int32_t Count)
{
  if (RowCount <= 0)
    return {0, -1};
  int64_t Sum = 0;
  int32_t I = 0;
  int32_t Last = 0;
  do {
    Sum += Rows[I].FromPixel + Rows[I].ToPixel + RowSpace;
    Last = I++;
  } while (Sum < StartLimit && I < RowCount);
  int32_t Start = Rows[Last].StartRange;
  int32_t End = Start;
  // The second pass begins again at the row where the first stopped and carries Sum on. With rows
  // of 20 + 20 + 10, StartLimit 60 and Height 50, Sum stops at 100 on row 1, then reaches 130,
  // past 110, so only row 1 shows.
  I = Last;
  do {
    Sum += Rows[I].FromPixel + RowSpace;
    End = Rows[I++].EndRange;
  } while (Sum < static_cast<int64_t>(StartLimit) + Height && I < RowCount);
  return {std::min(Start, Count - 1), std::min(End, Count - 1)};
}

int32_t ShownRows(const TShownSeriesLayout& L)
{
  if (!L.Wrapping)
    return 1;
  const int32_t HalfBand = Nearest(L.AxisXOffset);
  // Two equal rows are enough, since every further one would follow at the same distance.
  TPLogicalRow Rows[2];
  for (TPLogicalRow& R : Rows)
    R.FromPixel = R.ToPixel = 2 * HalfBand;
  StackSeriesRows(Rows, 2, L.RowSpace, L.RowSpaceMMPx);
  const int64_t Pitch = int64_t{Rows[1].OffsetFromTopPx} - Rows[0].OffsetFromTopPx;
  // From the first zero line to the lowest one allowed. With HalfBand 10, RowSpace 5, RowSpaceMMPx
  // 3, no TopOffset and height 200, Room is 175 and Pitch 48, giving 1 + 3 rows.
  const int64_t Room = int64_t{L.AreaHeight} - HalfBand - (Nearest(L.TopOffset + L.AxisXOffset) + L.RowSpace);
  if (Pitch <= 0 || Room < Pitch)
    return 1;
  return static_cast<int32_t>(std::min<int64_t>(1 + Room / Pitch, INT32_MAX));
}

int32_t ShownSamples(const TShownSeriesLayout& L)
{
  const int64_t Width = L.AreaWidth - Nearest(L.AxisYOffset);
  if (L.UnitXFactor <= 0 || L.PointsPerSecond <= 0 || Width <= 0)
    return 0;
  const int64_t Limit = ShownRows(L) * Width;
  // The last sample whose column lies before the limit: an estimate, then the scale's own rounding. A page never
  // needs to show more than a sample buffer holds.
  constexpr int64_t Most = int64_t{1} << 30;
  const double Estimate = static_cast<double>(Limit) * L.PointsPerSecond / L.UnitXFactor;
  // Written as a negation so that a NaN would also return here, before the cast to an integer.
  if (!(Estimate < static_cast<double>(Most)))
    return static_cast<int32_t>(Most);
  const auto Column = [&](int64_t J) {
    return ScaleRealToPxlX(static_cast<long double>(J), L.UnitXFactor, L.PointsPerSecond);
  };
  // For a limit of 1000 at 100 pixels and 250 samples a second the estimate is 2500. Samples 2500
  // and 2499 both round to column 1000, so J drops to 2498 and the count is 2499.
  auto J = static_cast<int64_t>(Estimate);
  while (J > 0 && Column(J) >= Limit)
    --J;
  while (J < Most && Column(J + 1) < Limit)
    ++J;
  return static_cast<int32_t>(J + 1);
}

// --- segments of a series

std::pair<int32_t, int32_t> SeriesDrawRange(int32_t Start, int32_t End, int32_t Count)
{
  End = std::min(End, Count - 1);
  // Start equal to Count is kept and yields an empty range: 100 samples from 100 on give {100,
  // 99}.
  if (Start < 0 || Start > Count)
    Start = 0;
  return {Start, End};
}

std::pair<int32_t, int32_t> SeriesBandClip(int32_t ZeroY, int32_t Band, const TRect& A, bool AbsoluteHeight)
{
  int32_t Top = ZeroY - Band + 1;
  int32_t Bottom = ZeroY + Band + 1;
  if (AbsoluteHeight) {
    Top = std::min({Top, A.Top, A.Bottom});
    Bottom = std::max({Bottom, A.Bottom, A.Top});
  } else {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires, when A is upside down.
    Top = std::clamp(Top, A.Top, std::max(A.Top, A.Bottom));
    Bottom = std::clamp(Bottom, A.Top, std::max(A.Top, A.Bottom));
  }
  return {Top, Bottom};
}

int32_t DropIntoArea(int32_t ZeroY, int32_t Highest, int32_t AreaTop)
{
  const int32_t E = ZeroY - Highest - AreaTop;
  return E < 0 ? std::abs(E) : 0;
}

TRect WrappedRowZone(int32_t Left, int32_t Right, int32_t ZeroY, int32_t FromPixel, int32_t ToPixel, const TRect& A)
{
  // A row wholly outside A yields a top beyond its bottom, as the edges are limited separately.
  return Rect(Left, std::max(ZeroY - FromPixel - 1, A.Top), Right, std::min(ZeroY + ToPixel + 1, A.Bottom));
}
