#pragma once
// The arithmetic of boards on plain values: pixel units of an axis division, real units to pixels and back, the
// board's drawing rectangle and side thickness, axis positions in percent, and the positions of grid lines, notches,
// millimetre divisions and scale labels along an axis and where label rows sit, and the scale and size of a board
// painted on a device. No state; nothing here draws.
//
// Rounding is to nearest with halves to even. Results that leave the Integer range are clamped to
// +-2,147,483,647. A step of 0 or less yields no positions (never an endless walk). No errors.

#include "graphics/Types.h"

#include <cstdint>
#include <string>
#include <vector>

enum TMeasureUnit : uint8_t; // DclUtils.h

// --- pixel units of one axis

// Pixels of one notch of Len tenths of a centimetre: Round(PxlPerSm * Len / 10) halved toward 0; a non-zero Len that
// gives 0 becomes MinLen with Len's sign.
int32_t NotchPixels(long double PxlPerSm, int32_t Len, int32_t MinLen);

// Pixel units of one axis: a division of Zoomedmm millimetres (zoom applied, rounded) with SubDivisions minor grid
// steps and NotchSubDivisions minor notch steps, on a device of PxlPerSm pixels per centimetre.
struct TAxisUnits
{
  bool Failed = false;             // a minor step rounds to 0 pixels: PxlPerUnit is not computed
  int32_t PxlPerUnit = 0;          // a whole number of minor steps
  int32_t GridPxlPerDivU = 1;      // pixels of one minor grid step
  int32_t NotchesPxlPerDivU = 1;   // whole pixels of one minor notch step
  long double NotchesFraction = 0; // its fractional rest
};
TAxisUnits CalcAxisUnits(long double PxlPerSm, int32_t Zoomedmm, int32_t SubDivisions, int32_t NotchSubDivisions);
// The pixel units that a board keeps for these settings: CalcAxisUnits, and when a minor step rounds to 0 the
// subdivisions are dropped (both set to 0) and the units computed again. A division of 0 mm or less keeps
// OldPxlPerUnit (and is refused by the boards' changing checks).
TAxisUnits CalcAxisUnitsKept(long double PxlPerSm, int32_t Zoomedmm, int32_t& SubDivisions, int32_t& NotchSubDivisions,
                             int32_t OldPxlPerUnit);
// Whether a division of Zoomedmm millimetres with SubDivisions minor steps gives a usable pixel unit.
bool ValidAxisUnit(long double PxlPerSm, int32_t Zoomedmm, int32_t SubDivisions);

// --- real units and pixels

// Round(R * PxlPerUnit / ZoomReality), clamped; 0 for a zoom reality of 0.
int32_t RealToPxl(long double R, int32_t PxlPerUnit, long double ZoomReality);
// PxlPerUnit * R / ZoomReality in double precision.
double RealToPxlFloat(double R, int32_t PxlPerUnit, long double ZoomReality);
// ZoomReality * (I / PxlPerUnit); 0 for a pixel unit of 0.
long double PxlToReal(int32_t I, int32_t PxlPerUnit, long double ZoomReality);
// A + B + C in 64 bits, clamped to +-2,147,483,647.
int32_t AddClamped(int64_t A, int64_t B, int64_t C = 0);

// --- layout

// The drawing rectangle inside a board of Width x Height pixels with the side thicknesses given, moved by
// (-SingleBOffs, -SingleBOffs); a Right below Left moves Left to Right, a Bottom below Top moves Top to Bottom.
TRect CalcBoardRect(int32_t Width, int32_t Height, int32_t LSide, int32_t TSide, int32_t RSide, int32_t BSide,
                    int32_t SingleBOffs);
// The drawing rectangle is usable for painting.
inline bool IsUsableRect(const TRect& R) { return R.Left < R.Right && R.Top < R.Bottom; }
// Round((Locate + Position) * 100 / Size); Current when Size is 0.
long double PercentFromLocate(int32_t Locate, int32_t Position, int32_t Size, long double Current);
// Round(Size * Percent / 100) + Position, clamped.
int32_t LocateFromPercent(long double Percent, int32_t Position, int32_t Size);

// --- lines along an axis

// One family of lines: from Axis forward by Step pixels plus a fractional carry of Fraction per step (one more pixel
// each time the carry reaches 1), then backward from Axis - Step; a line is kept only when it lies strictly between
// Near and Far, and a line whose count (0 at the axis, 1 at the first step either way) is a multiple of SkipEvery
// (when above 0) is left out. Forward positions first, then the backward ones.
std::vector<int32_t> LinePositions(int32_t Axis, int32_t Step, long double Fraction, int32_t Near, int32_t Far,
                                   int32_t SkipEvery);
// Millimetre lines of a division of PxlPerUnit pixels: half of it (toward 0) split into 5 steps, the first
// (half mod 5) one pixel longer, repeated from the axis outward starting one step off it; step number k (1 to 5) is
// left out when SkipEvery is above 0 and k is a multiple of it. Kept strictly between Near and Far.
std::vector<int32_t> MillimetrePositions(int32_t Axis, int32_t PxlPerUnit, int32_t SkipEvery, int32_t Near,
                                         int32_t Far);
// The pen width of a line on a device of Dpi pixels per inch: Round(Width * Dpi / 400), at least 1, for solid pens;
// 1 for styled pens.
int32_t DevicePenWidth(int32_t Width, bool Styled, int32_t Dpi);

// --- scale labels

// A label value with Decimals decimals, "." as separator, no width; a value that shows as zero has no sign.
std::string ScaleLabelText(long double Value, int32_t Decimals);

// One label of a row: its tick and its text's extent along the row.
struct TLabelSlot
{
  int32_t Count = 0; // divisions from the axis (0 at the axis)
  int32_t Tick = 0;  // position of the tick
  bool Forward = true;
};
// Which ticks of a row get a label: ticks from Axis forward by Step while they do not pass Far (Near and Far
// included), then backward from Axis - Step while they stay strictly inside; a tick at count k needs k divisible by
// Jump; the axis tick needs FirstLabel. The extents are decided later (LabelFits).
std::vector<TLabelSlot> LabelTicks(int32_t Axis, int32_t Step, int32_t Near, int32_t Far, int32_t Jump,
                                   bool FirstLabel);
// Whether a label from Left to Left + Width fits the row: after the previous label of its walk (forward: Left more
// than 1 pixel right of PrevRight; backward: its right edge more than 1 pixel left of PrevLeft) and, unless
// Overlapping, Left + 2 * Width before Far and Left beyond 2 * Near.
bool LabelFits(int32_t Left, int32_t Width, bool Forward, bool HasPrev, int32_t PrevLeft, int32_t PrevRight,
               bool Overlapping, int32_t Near, int32_t Far);
// The value of the label Count divisions from the axis: AxisValue plus Count * Reality forward and minus it
// backward; Downward (Y labels, counted down the board) the other way round.
long double ScaleLabelValue(long double AxisValue, int32_t Count, bool Forward, long double Reality, bool Downward);

// The width of the inside notch bands: the longest notches drawn inward (negative Len), in pixels; 0 when none is.
int32_t InsideNotchBand(int32_t MajorLen, int32_t MajorPixels, int32_t MinorLen, int32_t MinorPixels);
// The stretch of a row of notches or labels along an axis, both ends included.
struct TRowRange
{
  int32_t Near = 0;
  int32_t Far = 0;
};
// From 0 to Far; unless Overlapping, clear of an inside notch band of Band pixels at the near end (BandAtNear) and
// at the far end (BandAtFar).
TRowRange ClearOfNotchBands(int32_t Far, int32_t Band, bool Overlapping, bool BandAtNear, bool BandAtFar);

// A row of scale labels: Y labels left, right and on the axis; X labels above, below and on the axis.
enum class TLabelRowKind : uint8_t
{
  Left,
  Right,
  AxisY,
  Up,
  Down,
  AxisX
};
// What places the rows across their axis.
struct TLabelFrame
{
  // The board's position on its graph panel and the size of its drawing bitmap.
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t BitmapWidth = 0;
  int32_t BitmapHeight = 0;
  int32_t SideThick = 0; // the graph panel's side
  int32_t Gap = 0;       // between label and edge
  // The axes in the drawing area, and whether the major notches point inward.
  int32_t PxlOfX0 = 0;
  int32_t PxlOfY0 = 0;
  bool NotchesInside = false;
};
// Where a label of Extent pixels across its row (its width for Y labels, height for X labels) starts across it: on
// the drawing canvas when Inside, else on the graph panel's canvas. Rows on the axes are inside only.
int32_t LabelRowAcross(TLabelRowKind Kind, bool Inside, const TLabelFrame& F, int32_t Extent);

// --- painting on a device

// The pixels per centimetre a board paints with on a device: S0 (the canvas drawn on) when PerUnit is -1, PerUnit
// pixels per Unit converted to pixels per centimetre when above 0, else T (the target canvas).
long double DevicePxlPerSm(int32_t PerUnit, TMeasureUnit Unit, long double S0, long double T);
// A draw offset of screen pixels (ScreenDpi pixels per inch) in pixels of a target of TargetPxlPerSm pixels per
// centimetre, rounded and clamped.
int32_t DeviceDrawOffset(int32_t Offset, int32_t ScreenDpi, long double TargetPxlPerSm);
// One side of the size a board paints at on a device.
struct TDeviceExtent
{
  int32_t Pixels = 0; // at the board's device scale
  long double Sm = 0; // centimetres
};
// With InPixels, U pixels (U / PxlPerSm centimetres). Otherwise OwnSm * Zoom centimetres when U is -1, OwnSm when U
// is 0 or negative (both within 0.00001), U in Unit when positive; Round(PxlPerSm * centimetres) pixels.
TDeviceExtent DeviceExtent(bool InPixels, long double U, TMeasureUnit Unit, long double OwnSm, long double Zoom,
                           long double PxlPerSm);
// A bevel of Bevel screen pixels (S0 pixels per centimetre) at PxlPerSm pixels per centimetre, at least 1.
int32_t DeviceBevelWidth(int32_t Bevel, long double PxlPerSm, long double S0);
