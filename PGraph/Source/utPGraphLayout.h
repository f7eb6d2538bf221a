#pragma once
// The arithmetic of the ECG graph on plain data: scale conversions between samples and pixels, graph units, the
// millimetre grid and its printer techniques (dashes, dots), border rings, and the stacking of logical rows.
// TPStructure and TPGraph call these; none of them touches a device. Rounding is to the nearest integer with halves
// to the even neighbour. No errors.

#include "graphics/Types.h"
#include "utPUtils.h"

#include <cstdint>
#include <utility>
#include <vector>

class TPLineYSeries;

// One row of the layout: a whole series, or with wrapping one row-width piece of it.
struct TPLogicalRow
{
  int32_t RowNumber = 0;               // index in the layout
  int32_t StartRange = 0;              // first sample index
  int32_t EndRange = 0;                // last sample index
  long double MinValue = 0;            // sample units
  long double MaxValue = 0;            // sample units
  int32_t FromPixel = 0;               // pixels above the zero line
  int32_t ToPixel = 0;                 // pixels below it
  TRect ZoneRect;                      // where the row was last drawn; empty when not drawn
  TPLineYSeries* LineSeries = nullptr; // not owned
  int32_t OffsetFromTopPx = 0;
  int32_t CentrilizeOffsetFromTop = 0;
  int32_t RowMaxRealValue = 0; // largest sample of the first row, sample units
};

// Samples per second and millivolts per unit of a series that is not given.
inline constexpr int32_t DefaultPointsPerSecond = 250;
inline constexpr double DefaultOneMvRange = 10.0;

// Sample index R to pixels: nearest(R × UnitXFactor / PointsPerSecond).
inline int32_t ScaleRealToPxlX(long double R, double UnitXFactor, int32_t PointsPerSecond)
{
  return Nearest(static_cast<double>(R * UnitXFactor / PointsPerSecond));
}
// Pixels to a sample index; 0 while the factor is 0.
double ScalePxlToRealX(long double R, double UnitXFactor, int32_t PointsPerSecond);
// Sample value R (sample units) to pixels above the zero line: R × UnitYFactor × OneMvRange.
inline double ScaleRealToPxlY(double R, double UnitYFactor, double OneMvRange) { return R * UnitYFactor * OneMvRange; }
// Pixels to sample units; 0 while the factor is 0.
double ScalePxlToRealY(long double R, double UnitYFactor, double OneMvRange);

// A value in graph units as pixels of a device with LogPixels pixels per inch along the value's direction.
double GraphUnitsToPixels(double Value, TPGraphUnits Units, int32_t LogPixels);
// Percent (clamped to 0..100) of Extent.
double PercentOf(double Percent, int32_t Extent);

// The step of a grid division: MmPerDivision × PixelsPerMm / RelativeStep, or 10 when that is 0.
double DivisionStep(double MmPerDivision, double PixelsPerMm, int32_t RelativeStep);
// The fractional part of Position / Step.
double ScrollPhase(double Position, double Step);
// Division lines between From and To (inclusive): the first one (1 − Phase) × Step from From, then every Step; a
// minor division (RelativeStep above 1) leaves out every RelativeStep-th line, which a major line takes.
std::vector<int32_t> DivisionLinePositions(double From, double To, double Step, double Phase, int32_t RelativeStep);

// One millimetre line: Pos steps whole pixels per millimetre from the last division line, DevicePos the exact
// millimetre rounded (used where a millimetre spans more than 20 pixels).
struct TMillimetreLine
{
  int32_t Pos = 0;
  int32_t DevicePos = 0;
  bool operator==(const TMillimetreLine&) const = default;
};
// The millimetre lines between the division lines of a division (and after the last one up to To).
std::vector<TMillimetreLine> MillimetreLinePositions(double From, double To, double Step, double Phase,
                                                     int32_t RelativeStep, double PixelsPerMm);
// Above this many whole pixels per millimetre the printer techniques draw the millimetre lines.
inline constexpr int32_t DeviceLineThreshold = 20;

// Pen width of a printer millimetre line at Dpi: 300 or 600 → 1, 1200 → 3, 2400 → 10, 4800 → 15, else Current.
int32_t DeviceLinePenWidth(int32_t Dpi, int32_t Current);
// Dash length of a printer millimetre line: nearest(physical pixels per millimetre / 12), at least 1.
int32_t DashLength(double PhysicalPixelsPerMm);
// Dashes [start, end] of length L, one every 3 × L from From while the start lies before To.
std::vector<std::pair<int32_t, int32_t>> DashSegments(int32_t From, int32_t To, int32_t L);
// The shift of every fifth millimetre dot: LogPixelsX div 600 (at least 1), plus 1 when the device's physical
// millimetre drifts by more than 0.3 pixel per five millimetres.
int32_t DotCorrection(int32_t LogPixelsX, double PhysicalPixelsPerMm);
// X positions (0.01 mm) of the millimetre dots from FromLog to ToLog: one each millimetre, none on every fifth step,
// which also moves back by Correction.
std::vector<int32_t> DotPositions(int32_t FromLog, int32_t ToLog, int32_t Correction);

// Alpha of each ring of a border, from the outside in: Intensity − Transition × k, clamped to 0..255.
std::vector<uint8_t> BorderRingAlphas(uint8_t Intensity, uint8_t Width, uint8_t Transition);

// Rows a series of samples up to pixel LastSamplePx takes at RowWidth pixels per row (a remainder adds a row);
// none when the series has no samples.
int32_t WrappedRowCount(int32_t LastSamplePx, int32_t RowWidth, int32_t Count);
// Stacks the rows of one series: OffsetFromTopPx of each (RowSpace plus the gap after the previous row) and the
// series' running height, which is returned.
int32_t StackSeriesRows(TPLogicalRow* Rows, int32_t RowCount, int32_t RowSpace, int32_t RowSpaceMMPx);
// The sample range of a wrapped series that shows in a window: rows are summed (From + To + RowSpace) until
// StartLimit is reached, then (From + RowSpace) until StartLimit + Height is. Both ends at most Count − 1.
std::pair<int32_t, int32_t> WrappedVisibleRange(const TPLogicalRow* Rows, int32_t RowCount, int32_t RowSpace,
                                                int32_t StartLimit, int32_t Height, int32_t Count);

// What a graph shows of one series that it lays out from the top of its drawing area (a report page's graph of one
// lead): the rows the area holds, each a row width of samples (one row without wrapping).
struct TShownSeriesLayout
{
  int32_t AreaWidth = 0; // the drawing area, pixels
  int32_t AreaHeight = 0;
  double AxisXOffset = 0; // the X axis offset, pixels: half a row's band
  double AxisYOffset = 0; // the Y axis offset, pixels: what a row lacks of the area's width
  double TopOffset = 0;   // the series' TopOffsetMM, pixels
  int32_t RowSpace = 0;   // the series' RowSpace, pixels
  int32_t RowSpaceMMPx = 0;
  bool Wrapping = false;
  double UnitXFactor = 0; // pixels a second
  int32_t PointsPerSecond = 0;
};
// The rows of a wrapped series that stand on the area: stacked as StackSeriesRows stacks them from the first zero
// line down, each leaving at least the X axis offset (the room the first row has above its zero line) between its
// zero line and the area's bottom. At least one; one without wrapping or when the rows do not move down.
int32_t ShownRows(const TShownSeriesLayout& L);
// The samples of the series from its first one that the area shows: those whose columns fall within its rows. 0
// while the scale is not set.
int32_t ShownSamples(const TShownSeriesLayout& L);

// --- segments of a series

// The samples a series draws of Start..End: End at most Count − 1; Start 0 when negative or above Count.
std::pair<int32_t, int32_t> SeriesDrawRange(int32_t Start, int32_t End, int32_t Count);
// The clip (top, bottom) of a trace drawn in one band around its zero line ZeroY: from ZeroY − Band + 1 to
// ZeroY + Band + 1, kept within A's top and bottom; with AbsoluteHeight widened to A's whole height instead.
std::pair<int32_t, int32_t> SeriesBandClip(int32_t ZeroY, int32_t Band, const TRect& A, bool AbsoluteHeight);
// How far a row with its zero line at ZeroY moves down so that its highest sample, Highest pixels above the zero
// line, lies inside an area from AreaTop down; 0 when it does already.
int32_t DropIntoArea(int32_t ZeroY, int32_t Highest, int32_t AreaTop);
// The clip of a wrapped row from Left to Right: FromPixel + 1 above its zero line ZeroY to ToPixel + 1 below it, at
// most from A's top to its bottom.
TRect WrappedRowZone(int32_t Left, int32_t Right, int32_t ZeroY, int32_t FromPixel, int32_t ToPixel, const TRect& A);
