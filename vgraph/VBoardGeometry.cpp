/*
 * Pure arithmetic that turns centimetres, millimetres and real values into whole pixels, for a
 * board on screen and for painting it on another device. The functions share no state and hand
 * results back by value, except that CalcAxisUnitsKept also writes to its subdivision arguments.
 * Pixels per unit are settled first, because the real-to-pixel mapping and the line and label
 * walks take them as input. Those walks count whole steps outward from the axis, first forward and
 * then backward, so their results are not sorted by position. Sums are widened to 64 bits and
 * clamped where coordinates might overflow.
 */
#include "VBoardGeometry.h"

#include "DclUtils.h"

#include "rtl/Format.h"
#include "rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The clamp range is symmetric and leaves out the lowest int32_t, so a clamped value can be
// negated without overflow.
constexpr int64_t IntHi = std::numeric_limits<int32_t>::max();

int32_t Clamp64(int64_t V) { return static_cast<int32_t>(std::clamp<int64_t>(V, -IntHi, IntHi)); }

// Extra pixels after K steps of a fractional carry of Fraction.
int64_t Carry(int64_t K, long double Fraction)
{
  if (Fraction <= 0)
    return 0;
  // The small bias keeps a product that should be whole from flooring one too low, as when 3 times
  // a stored 1/3 lands just under 1.
  return static_cast<int64_t>(std::floor(static_cast<long double>(K) * Fraction + 1e-9L));
}

// The first K >= From with Axis + Dir * (K * Step + Carry(K)) strictly inside the far side of Limit when walking
// away from the axis: the smallest K whose position has passed Limit (forward: > Limit, backward: < Limit).
int64_t FirstBeyond(int64_t Axis, int64_t Dir, int64_t Step, long double Fraction, int64_t Limit, int64_t From)
{
  // Distance still to go before the walk passes Limit.
  const int64_t Gap = Dir > 0 ? Limit - Axis : Axis - Limit;
  if (Gap < 0)
    return From;
  const long double PerStep = static_cast<long double>(Step) + Fraction;
  // The division only estimates K, because Carry floors the fraction; starting two lower and
  // stepping up finds the exact one. With Step 10, Fraction 0.5 and Gap 100 the estimate is 9, the
  // search starts at 7 and ends at 10, whose distance is 105. Step must be positive or the loop
  // would not end.
  int64_t K = std::max<int64_t>(From, static_cast<int64_t>(static_cast<long double>(Gap) / PerStep) - 2);
  while (K * Step + Carry(K, Fraction) <= Gap)
    ++K;
  return K;
}
} // namespace

// --- pixel units

int32_t NotchPixels(long double PxlPerSm, int32_t Len, int32_t MinLen)
{
  // Halving truncates, so a rounded length of 1 pixel also becomes 0 and falls to MinLen, which
  // takes the sign of Len. A Len of 0 stays 0.
  const int32_t Px = RoundClamped(PxlPerSm * Len / 10) / 2;
  if (Px == 0 && Len != 0)
    return Len < 0 ? -MinLen : MinLen;
  return Px;
}

// Rounds one division to whole pixels and multiplies back, so that grid lines divide the unit
// evenly. At 38 pixels per centimetre, 20 mm in 5 divisions gives 15.2, rounded to 15, hence a
// unit of 75 and not 76. Without subdivisions the rounded step is one millimetre.
TAxisUnits CalcAxisUnits(long double PxlPerSm, int32_t Zoomedmm, int32_t SubDivisions, int32_t NotchSubDivisions)
{
  TAxisUnits U;
  const int32_t Mm = Zoomedmm;
  if (Mm <= 0) {
    U.PxlPerUnit = RoundClamped(PxlPerSm * Mm / 10);
  } else {
    const int32_t C = SubDivisions < 1 ? Mm : SubDivisions;
    const int32_t Step = RoundClamped(PxlPerSm * (static_cast<long double>(Mm) / C) / 10);
    // Divisions finer than half a pixel round to nothing, and the unit cannot be built from them.
    if (Step <= 0) {
      U.Failed = true;
      return U;
    }
    U.PxlPerUnit = Clamp64(static_cast<int64_t>(C) * Step);
  }
  U.GridPxlPerDivU = SubDivisions >= 1 ? U.PxlPerUnit / SubDivisions : 1;
  if (NotchSubDivisions >= 1) {
    U.NotchesPxlPerDivU = U.PxlPerUnit / NotchSubDivisions;
    // Notches need not divide the unit evenly, so the lost part is kept for the walk to carry: 75
    // pixels in 10 notches gives 7 and 0.5.
    U.NotchesFraction = static_cast<long double>(U.PxlPerUnit) / NotchSubDivisions - U.NotchesPxlPerDivU;
  }
  return U;
}

TAxisUnits CalcAxisUnitsKept(long double PxlPerSm, int32_t Zoomedmm, int32_t& SubDivisions, int32_t& NotchSubDivisions,
                             int32_t OldPxlPerUnit)
{
  TAxisUnits U = CalcAxisUnits(PxlPerSm, Zoomedmm, SubDivisions, NotchSubDivisions);
  // Divisions that are too fine are given up before the unit is. The caller's counts are zeroed,
  // so they match the units returned.
  if (U.Failed) {
    SubDivisions = 0;
    NotchSubDivisions = 0;
    U = CalcAxisUnits(PxlPerSm, Zoomedmm, 0, 0);
  }
  if (U.Failed || U.PxlPerUnit <= 0) {
    // A unit of no pixels would leave nothing to map or to walk: the old unit stays.
    U.Failed = true;
    U.PxlPerUnit = OldPxlPerUnit;
    // SubDivisions is still set here when the unit size itself was not positive, so the grid is
    // derived again from the old unit.
    U.GridPxlPerDivU = SubDivisions >= 1 && OldPxlPerUnit > 0 ? OldPxlPerUnit / SubDivisions : 1;
    U.NotchesPxlPerDivU = 1;
    U.NotchesFraction = 0;
  }
  return U;
}

bool ValidAxisUnit(long double PxlPerSm, int32_t Zoomedmm, int32_t SubDivisions)
{
  if (Zoomedmm <= 0)
    return false;
  // Notches are left out because they cannot make the calculation fail.
  const TAxisUnits U = CalcAxisUnits(PxlPerSm, Zoomedmm, SubDivisions, 0);
  return !U.Failed && U.PxlPerUnit > 0;
}

// --- real units and pixels

int32_t RealToPxl(long double R, int32_t PxlPerUnit, long double ZoomReality)
{
  if (ZoomReality == 0)
    return 0;
  return AvoidMinInt(RoundClamped(R * PxlPerUnit / ZoomReality));
}

double RealToPxlFloat(double R, int32_t PxlPerUnit, long double ZoomReality)
{
  if (ZoomReality == 0)
    return 0;
  return static_cast<double>(PxlPerUnit * static_cast<long double>(R) / ZoomReality);
}

long double PxlToReal(int32_t I, int32_t PxlPerUnit, long double ZoomReality)
{
  if (PxlPerUnit == 0)
    return 0;
  return ZoomReality * (static_cast<long double>(I) / PxlPerUnit);
}

int32_t AddClamped(int64_t A, int64_t B, int64_t C) { return Clamp64(A + B + C); }

// --- layout

TRect CalcBoardRect(int32_t Width, int32_t Height, int32_t LSide, int32_t TSide, int32_t RSide, int32_t BSide,
                    int32_t SingleBOffs)
{
  // Right and bottom give up four offsets and then the whole rectangle moves back by one. With
  // Width 200, sides of 10 and an offset of 2, it runs from 8 to 180.
  TRect R{LSide, TSide, Width - RSide - 4 * SingleBOffs, Height - BSide - 4 * SingleBOffs};
  R = OffsetRect(R, -SingleBOffs, -SingleBOffs);
  // Sides wider than the board collapse the rectangle to zero size instead of turning it inside
  // out.
  if (R.Right < R.Left)
    R.Left = R.Right;
  if (R.Bottom < R.Top)
    R.Top = R.Bottom;
  return R;
}

long double PercentFromLocate(int32_t Locate, int32_t Position, int32_t Size, long double Current)
{
  // An empty size has no percentage, so the caller's present value is kept.
  if (Size == 0)
    return Current;
  return static_cast<long double>(Round((static_cast<long double>(Locate) + Position) * 100 / Size));
}

int32_t LocateFromPercent(long double Percent, int32_t Position, int32_t Size)
{
  return AddClamped(RoundClamped(static_cast<long double>(Size) * Percent / 100), Position);
}

// --- lines

std::vector<int32_t> LinePositions(int32_t Axis, int32_t Step, long double Fraction, int32_t Near, int32_t Far,
                                   int32_t SkipEvery)
{
  std::vector<int32_t> Out;
  if (Step <= 0 || Near >= Far)
    return Out;
  auto Keep = [&](int64_t K, int64_t Pos) {
    // K counts from the axis, so any positive SkipEvery also drops the line on the axis itself,
    // where K is 0.
    if (Pos > Near && Pos < Far && !(SkipEvery > 0 && K % SkipEvery == 0))
      Out.push_back(static_cast<int32_t>(Pos));
  };
  // Forward: from the first step that passes Near to the last that stays at or before Far.
  for (int64_t K = FirstBeyond(Axis, 1, Step, Fraction, Near, 0);; ++K) {
    const int64_t Pos = Axis + K * Step + Carry(K, Fraction);
    if (Pos > Far)
      break;
    Keep(K, Pos);
  }
  // Backward: from Axis - Step while the position stays above Near.
  for (int64_t K = FirstBeyond(Axis, -1, Step, Fraction, Far, 1);; ++K) {
    const int64_t Pos = Axis - K * Step - Carry(K, Fraction);
    if (Pos <= Near)
      break;
    Keep(K, Pos);
  }
  return Out;
}

std::vector<int32_t> MillimetrePositions(int32_t Axis, int32_t PxlPerUnit, int32_t SkipEvery, int32_t Near, int32_t Far)
{
  std::vector<int32_t> Out;
  const int32_t Half = PxlPerUnit / 2;
  if (Half <= 0 || Near >= Far)
    return Out;
  int32_t Steps[5];
  int32_t Offsets[6] = {0};
  for (int32_t I = 0; I < 5; ++I) {
    // The pixels left over go one each to the first steps, so five steps always add up to Half. A
    // unit of 38 has a half of 19, split into 4, 4, 4, 4, 3.
    Steps[I] = Half / 5 + (I < Half % 5 ? 1 : 0);
    Offsets[I + 1] = Offsets[I] + Steps[I];
  }
  auto Walk = [&](int64_t Dir) {
    // Whole halves that lie before the near side of the area are skipped at once.
    const int64_t Gap = Dir > 0 ? static_cast<int64_t>(Near) - Axis : static_cast<int64_t>(Axis) - Far;
    int64_t Cycle = Gap > Half ? Gap / Half - 1 : 0;
    for (;; ++Cycle) {
      for (int32_t K = 1; K <= 5; ++K) {
        const int64_t Pos = Axis + Dir * (Cycle * Half + Offsets[K]);
        if ((Dir > 0 && Pos >= Far) || (Dir < 0 && Pos <= Near))
          return;
        // K restarts in each half unit, so a SkipEvery of 5 drops the end of each half.
        if (SkipEvery > 0 && K % SkipEvery == 0)
          continue;
        if (Pos > Near && Pos < Far)
          Out.push_back(static_cast<int32_t>(Pos));
      }
    }
  };
  Walk(1);
  Walk(-1);
  return Out;
}

int32_t DevicePenWidth(int32_t Width, bool Styled, int32_t Dpi)
{
  if (Styled)
    return 1;
  return std::max(1, RoundClamped(static_cast<long double>(Width) * Dpi / 400));
}

// --- labels

std::string ScaleLabelText(long double Value, int32_t Decimals)
{
  TFormatSettings Settings = DefaultFormatSettings();
  Settings.DecimalSeparator = '.';
  Settings.ThousandSeparator = ',';
  std::string S = FloatToStrF(Value, ffFixed, 18, std::clamp(Decimals, 0, 18), Settings);
  // A small negative value can round to "-0.00"; with no other digit left, the sign is dropped.
  if (!S.empty() && S[0] == '-' && S.find_first_not_of("-0.") == std::string::npos)
    S.erase(0, 1);
  return S;
}

std::vector<TLabelSlot> LabelTicks(int32_t Axis, int32_t Step, int32_t Near, int32_t Far, int32_t Jump, bool FirstLabel)
{
  std::vector<TLabelSlot> Out;
  if (Step <= 0 || Jump < 1)
    return Out;
  // Near - 1 makes the strict search accept a tick exactly on Near. The forward walk includes both
  // ends and the backward one neither: axis 20, Step 10, Near 0 and Far 40 give 20, 30, 40 and
  // then 10.
  for (int64_t K = FirstBeyond(Axis, 1, Step, 0, static_cast<int64_t>(Near) - 1, 0);; ++K) {
    const int64_t Tick = Axis + K * Step;
    if (Tick > Far)
      break;
    if (Tick < Near || K % Jump != 0 || (K == 0 && !FirstLabel))
      continue;
    Out.push_back({static_cast<int32_t>(K), static_cast<int32_t>(Tick), true});
  }
  for (int64_t K = FirstBeyond(Axis, -1, Step, 0, Far, 1);; ++K) {
    const int64_t Tick = Axis - K * Step;
    if (Tick <= Near)
      break;
    if (Tick >= Far || K % Jump != 0)
      continue;
    Out.push_back({static_cast<int32_t>(K), static_cast<int32_t>(Tick), false});
  }
  return Out;
}

bool LabelFits(int32_t Left, int32_t Width, bool Forward, bool HasPrev, int32_t PrevLeft, int32_t PrevRight,
               bool Overlapping, int32_t Near, int32_t Far)
{
  if (HasPrev) {
    // At least one clear pixel must separate neighbours: after a PrevRight of 50, a Left of 51 is
    // refused and 52 accepted.
    if (Forward && Left <= PrevRight + 1)
      return false;
    if (!Forward && Left + Width >= PrevLeft - 1)
      return false;
  }
  if (Overlapping)
    return true;
  return static_cast<int64_t>(Left) + 2 * static_cast<int64_t>(Width) < Far && Left > 2 * static_cast<int64_t>(Near);
}

long double ScaleLabelValue(long double AxisValue, int32_t Count, bool Forward, long double Reality, bool Downward)
{
  // Count is a distance from the axis without sign, so direction is applied here and Downward
  // reverses it. From 10, three forward steps of 0.5 give 11.5, or 8.5 when Downward.
  const long double Step = (Forward ? 1 : -1) * static_cast<long double>(Count) * Reality;
  return Downward ? AxisValue - Step : AxisValue + Step;
}

int32_t InsideNotchBand(int32_t MajorLen, int32_t MajorPixels, int32_t MinorLen, int32_t MinorPixels)
{
  int32_t Band = 0;
  // A negative length marks a notch drawn inside, and only those take room from the labels. The
  // pixel length may carry the same sign, hence the absolute value.
  if (MajorLen < 0)
    Band = std::max(Band, std::abs(MajorPixels));
  if (MinorLen < 0)
    Band = std::max(Band, std::abs(MinorPixels));
  return Band;
}

TRowRange ClearOfNotchBands(int32_t Far, int32_t Band, bool Overlapping, bool BandAtNear, bool BandAtFar)
{
  TRowRange R{0, Far};
  if (!Overlapping) {
    if (BandAtNear)
      R.Near = Band;
    if (BandAtFar)
      R.Far -= Band;
  }
  return R;
}

// Returns the near edge of the label, so Extent is subtracted where the label lies before its
// reference edge. Inside rows count from the bitmap's own corner, outside rows add Left or Top.
// With Left 60, SideThick 2, Gap 3 and Extent 20, the left row is at 5 inside and 35 outside.
int32_t LabelRowAcross(TLabelRowKind Kind, bool Inside, const TLabelFrame& F, int32_t Extent)
{
  switch (Kind) {
  case TLabelRowKind::Left:
    return Inside ? F.SideThick + F.Gap : F.Left - F.SideThick - F.Gap - Extent;
  case TLabelRowKind::Right:
    return Inside ? F.BitmapWidth - F.SideThick - F.Gap - Extent : F.Left + F.BitmapWidth - F.SideThick + F.Gap;
  case TLabelRowKind::AxisY:
    return F.NotchesInside ? F.PxlOfX0 - F.SideThick - F.Gap - Extent : F.PxlOfX0 + F.Gap;
  case TLabelRowKind::Up:
    return Inside ? F.SideThick + F.Gap : F.Top - F.SideThick - F.Gap - Extent;
  case TLabelRowKind::Down:
    return Inside ? F.BitmapHeight - F.Gap - Extent : F.Top + F.BitmapHeight - F.SideThick + F.Gap;
  case TLabelRowKind::AxisX:
    return F.NotchesInside ? F.PxlOfY0 + F.Gap : F.PxlOfY0 - F.Gap - Extent;
  }
  return 0;
}

// --- painting on a device

namespace {
long double ToCentimetres(long double V, TMeasureUnit Unit)
{
  switch (Unit) {
  case muMm:
    return V / 10;
  case muInch:
    return V * 2.54L;
  default:
    return V;
  }
}

// A density converts the opposite way to a length: 300 per inch is about 118.11 per centimetre.
long double PerUnitToPerCm(int32_t V, TMeasureUnit Unit)
{
  switch (Unit) {
  case muMm:
    return static_cast<long double>(V) * 10;
  case muInch:
    return static_cast<long double>(V) / 2.54L;
  default:
    return V;
  }
}

bool NearValue(long double A, long double B) { return std::fabs(A - B) < 0.00001L; }
} // namespace

long double DevicePxlPerSm(int32_t PerUnit, TMeasureUnit Unit, long double S0, long double T)
{
  // -1 selects S0 and a positive value is a density in Unit; anything else, 0 included, falls back
  // to T.
  if (PerUnit == -1)
    return S0;
  if (PerUnit > 0)
    return PerUnitToPerCm(PerUnit, Unit);
  return T;
}

int32_t DeviceDrawOffset(int32_t Offset, int32_t ScreenDpi, long double TargetPxlPerSm)
{
  // The offset passes through centimetres to keep its physical size: 96 pixels at 96 dpi are 2.54
  // cm, or 254 pixels at 100 per centimetre.
  const long double ScreenPerCm = ScreenDpi / 2.54L;
  return RoundClamped(Offset / ScreenPerCm * TargetPxlPerSm);
}

TDeviceExtent DeviceExtent(bool InPixels, long double U, TMeasureUnit Unit, long double OwnSm, long double Zoom,
                           long double PxlPerSm)
{
  TDeviceExtent E;
  if (InPixels) {
    E.Sm = U / PxlPerSm;
    E.Pixels = RoundClamped(U);
    return E;
  }
  // -1 must be tested before the general negative case, which would otherwise swallow it and lose
  // the zoom. A positive U is a length in Unit: 50 mm is 5 cm.
  if (NearValue(U, -1))
    E.Sm = OwnSm * Zoom;
  else if (NearValue(U, 0) || U < 0)
    E.Sm = OwnSm;
  else
    E.Sm = ToCentimetres(U, Unit);
  E.Pixels = RoundClamped(PxlPerSm * E.Sm);
  return E;
}

int32_t DeviceBevelWidth(int32_t Bevel, long double PxlPerSm, long double S0)
{
  // Scales by the ratio of the two densities, so S0 must not be 0. The bevel keeps at least one
  // pixel.
  return std::max(1, RoundClamped(Bevel * PxlPerSm / S0));
}
