#pragma once
// Helpers of the VGraph set: numeric guards for pixel arithmetic, small geometry (distances, slopes, interpolation,
// intersections, clipping a line against a rectangle), pen and canvas helpers, device units, bitmap helpers and the
// run-time copying of components and control trees.
//
// Rounding is to nearest with halves to even; a rounded value that does not fit 32 bits keeps its low 32 bits
// (SafeRound and RoundClamped clamp instead). A NaN or infinite value to be rounded raises EInvalidOp; a float
// division by zero raises EZeroDivide (0 / 0 raises EInvalidOp). Component copies raise Exception "Invalid argument
// to CreateCopyOfSingleComponent()" for a missing control, owner or parent; class-registry errors pass through.
// Nothing here keeps state except the spare pen of SetPen.

#include "classes/Component.h"
#include "graphics/Canvas.h"
#include "graphics/Graphic.h"
#include "rtl/Streams.h"
#include "rtl/StringList.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class TControl;
class TWinControl;
class TControlItem;
class TCustomPanel;

// --- numeric guards

// A limited to -2,147,483,646 .. 2,147,483,647.
int32_t ClampToIntRange(int32_t A);
// -2,147,483,648 becomes -2,147,483,647.
int32_t AvoidMinInt(int32_t A);
// Round(A * Mul / Divisor).
int32_t MulDivRound(int32_t A, long double Mul, long double Divisor);
long double DivideExt(long double A, long double B);
int32_t IntMax(int32_t A, int32_t B);
int32_t IntMin(int32_t A, int32_t B);
// Value above Hi gives Hi, else below Lo gives Lo (the upper bound is tested first).
long double EnsureRangeExt(long double Value, long double Lo, long double Hi);
// Round(X) when it fits an Integer, else Round(X limited to +-2,147,483,647).
int32_t SafeRound(long double X);
// X limited to +-2,147,483,647.
double ClampToIntRangeExt(double X);
// Round(ClampToIntRangeExt(X)).
int32_t RoundClamped(long double X);
// Round(A * B / 10).
int32_t RoundTenth(long double A, long double B);
// |A - B| <= Epsilon.
bool SameValueEps(long double A, long double B, long double Epsilon);
// Center - Radius < Value < Center + Radius.
bool IsNear(long double Value, long double Center, long double Radius);
// Value between the bounds in either order, bounds included.
bool IsBetween(long double Bound1, long double Bound2, long double Value);
// Float text: leading blanks, an optional sign, digits with "." as the decimal separator, an optional exponent;
// nothing may follow. The same under every locale.
bool IsFloatText(const std::string& S);
// False for an empty S (Value untouched); else Value becomes the number (0 when S is no number) and the result
// says whether S is a number.
bool TryTextToFloat(const std::string& S, long double& Value);

// --- geometry

double PointDistance(double X1, double Y1, double X2, double Y2);
// (Y2 - Y1) / (X2 - X1); 9,999,999,102.0 for a vertical line (|X2 - X1| < 1e-9).
double LineSlope(double X1, double Y1, double X2, double Y2);
inline constexpr double VerticalSlope = 9999999102.0;
// The point Distance along the way from (X1, Y1) towards (X2, Y2); the start point when both ends are equal. Each
// coordinate is limited to +-2,147,483,647 (SafeRound).
void PointAtDistance(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, long double Distance, int32_t& X, int32_t& Y);
// Y of the line through both points at X; Y2 when X1 = X2.
long double InterpolateY(long double X1, long double Y1, long double X2, long double Y2, long double X);
// X of the line through both points at Y; X2 when Y1 = Y2.
long double InterpolateX(long double X1, long double Y1, long double X2, long double Y2, long double Y);
int32_t RectWidth(const TRect& R);
int32_t RectHeight(const TRect& R);
// Q = P + (DX, DY), each coordinate limited to +-2,147,483,647.
void OffsetPoint(const TPoint& P, int32_t DX, int32_t DY, TPoint& Q);
// P lies in the box spanned by A and B, edges included.
bool PointInSegmentBox(const TPoint& A, const TPoint& B, const TPoint& P);
// Crossing of the line through A1, A2 with the line through B1, B2; false (P untouched) for two vertical or two
// parallel lines.
bool LinesIntersection(const TPoint& A1, const TPoint& A2, const TPoint& B1, const TPoint& B2, TPoint& P);
// LinesIntersection, with the crossing inside the boxes of both segments.
bool SegmentsIntersection(const TPoint& A1, const TPoint& A2, const TPoint& B1, const TPoint& B2, TPoint& P);

// Results of ClipToCrossing.
inline constexpr int32_t ccBothInside = 1;
inline constexpr int32_t ccOutside = 2; // both ends outside, or R empty
inline constexpr int32_t ccFirstInside = 3;
inline constexpr int32_t ccSecondInside = 4;
// Where the segment from (X1, Y1) to (X2, Y2) leaves R when exactly one end lies inside; P receives the crossing
// on the first edge that takes it (top, bottom, right, left), or (X1, Y1) when none does.
int32_t ClipToCrossing(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, const TRect& R, TPoint& P);
// Clipping by Mode: 0 and 1 copy the ends into PA and PB; 2 gives the ends of the line through R (false when the
// segment misses R; a slanted segment that crosses no edge counts as missing); 3 to 12 put ClipToCrossing's point
// into PA; 13 and above set nothing. True unless mode 2 finds no crossing.
bool ClipLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, const TRect& R, TPoint& PA, TPoint& PB, uint8_t Mode);
// X from the low 16 bits of L (signed), Y from L shifted right 16 bits (signed).
void PointFromLParam(int32_t L, TPoint& P);

// --- pens, canvases and device units

enum TMeasureUnit : uint8_t
{
  muSm, // centimetres
  muMm,
  muInch
};

// Copies Pen into the spare pen, then sets Style, Color, Width and Mode on Pen; returns the spare pen, which holds
// the old settings until the next call. Not owned by the caller.
TPen* SetPen(TPen& Pen, TPenStyle Style, TColor Color, int32_t Width, TPenMode Mode);
// Fills R with Color (a null-pen rectangle one pixel wider on each side); restores the pen colour and style and the
// brush colour and style, also on error.
void FillRectColor(TCanvas& Canvas, const TRect& R, TColor Color);
void FillClipRect(TCanvas& Canvas, TColor Color);
// Font, pen, brush and copy mode; nothing when either is nullptr.
void CopyCanvasTools(TCanvas* Dest, TCanvas* Source);
long double UnitsPerInch(TMeasureUnit Unit);
// GetDeviceCaps(DC, Index) * A / B; DC nullptr is the screen.
long double DeviceCapsScaled(HDC DC, int32_t Index, long double A, long double B);
double DeviceCapsScaledInt(HDC DC, int32_t Index, int32_t A, int32_t B);
// Pixels per unit on each axis: the DC's pixels per inch times the factor, divided by UnitsPerInch; the screen's
// pixels per inch (on both axes) without a DC.
void PixelsPerUnit(HDC DC, TMeasureUnit Unit, long double& PxlX, long double FactorX, long double FactorY,
                   long double& PxlY);
void CentimetrePixels(HDC DC, long double& PxlX, long double FactorX, long double FactorY, long double& PxlY);
int32_t UnitsToPixelsX(HDC DC, TMeasureUnit Unit, long double U);
int32_t UnitsToPixelsY(HDC DC, TMeasureUnit Unit, long double U);
int32_t ScaledUnitsToPixelsX(HDC DC, TMeasureUnit Unit, long double Factor, long double U);
int32_t ScaledUnitsToPixelsY(HDC DC, TMeasureUnit Unit, long double Factor, long double U);

// --- bitmaps, lists, memory

// Dest takes Source's size and CopyMode, then Source is drawn at (0, 0).
void CopyBitmap(TBitmap& Dest, TBitmap& Source, TCopyMode CopyMode);
// Stretches Bitmap to R's size (nothing when R has the size of the bitmap canvas's clip rectangle).
void StretchBitmapToRect(TBitmap& Bitmap, const TRect& R);
// Saves Bitmap (stretched into a bitmap of R's size when the sizes differ) to Stream; with FreeIt the bitmap is
// freed and the pointer cleared. Nothing when either is nullptr.
void SaveBitmapToStream(TStream* Stream, TObjectPtr<TBitmap>& Bitmap, const TRect& R, bool FreeIt);
void SaveBitmapToStream(TStream* Stream, TBitmap* Bitmap, const TRect& R);
// Deletes, last first, the entries whose object is nullptr.
void PackObjectList(TStringList& List);
// An uninitialised block; FreeBlock releases it and clears the pointer.
void* AllocBlock(size_t Size);
void FreeBlock(void*& Block);

// --- components

std::string DropFirstChar(const std::string& S);
// ClassName without its first character followed by the smallest number from 1 that names no component owned by
// Owner (exact comparison).
void UniqueComponentName(const TComponent* Owner, const std::string& ClassName, std::string& Name);
bool OwnsComponent(const TComponent* Owner, const TComponent* C);
// The control and all its parents are visible; nullptr counts as showing.
bool IsControlShowing(const TControl* Control);
// Registers the class of Control (after those of its child controls, recursively) unless a class of that name is.
void RegisterControlClasses(TControl* Control);
// The item of Control in its parent grid panel, or nullptr. Not owned by the caller.
TControlItem* GridPanelItemOf(const TControl* Control);
// Sends the message to every windowed control owned by Owner that is not being destroyed and has a parent.
void BroadcastToWinControls(TComponent* Owner, uint16_t Msg, uint16_t WParam, intptr_t LParam);

// A component that copies its published state into a fresh component of its own class, for the component copies
// below. Components without it have their control geometry copied (CopyControlGeometry) and nothing else.
class IPublishedState
{
public:
  virtual void CopyPublishedState(TComponent& Dest) const = 0;

protected:
  ~IPublishedState() = default;
};

// Dest takes Source's size limits, bounds, alignment, visibility, enabling and reading order.
void CopyControlGeometry(TControl& Dest, const TControl& Source);
// CopyControlGeometry, then the panel's look and flags: bevels, border, colour, font, the standard flags and OnResize.
void CopyPanelState(TCustomPanel& Dest, const TCustomPanel& Source);

// The stream a component is written into (its class name) and read back from with a chosen owner and parent.
class TMemoryParentStream : public TMemoryStream
{
public:
  // Writes AComponent's class name at the position.
  void WriteRootComponent(const TComponent& AComponent);
  // Reads the class name at the position and makes a component of that class with aParent as parent (for
  // controls), its published state copied from SourceComponent when given, invisible unless DoVisible, owned by
  // aOwner; a grid-panel child takes the row and column of SourceComponent's grid item. A failure frees the new
  // component. Owned by aOwner.
  TComponent* ReadRootComponent(TComponent& aOwner, TWinControl* aParent, bool DoVisible,
                                const TComponent* SourceComponent);
};

// A copy of Control owned by aOwner with parent aParent, without a name; a control copy takes Control's caption.
TComponent* CreateCopyOfSingleComponent(TComponent* Control, TComponent* aOwner, TWinControl* aParent, bool DoVisible);

using TCopyComponentCallback = std::function<void(TComponent* Source, TComponent* Copy)>;
// A copy of Control and of its child controls (recursively, children under the copy); Callback gets every
// (source, copy) pair after its children. The copy of Control is the result.
TComponent* CreateCopyOfComponent(const TCopyComponentCallback& Callback, TComponent* Control, TComponent* aOwner,
                                  TWinControl* aParent, bool DoVisible);
