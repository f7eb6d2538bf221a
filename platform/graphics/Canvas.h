#pragma once
// A drawing surface with the Windows drawing rules, over a QPainter.
//
// Rules kept: LineTo leaves out its last pixel; FillRect, Rectangle and Ellipse leave out the right and bottom edge
// (a Rectangle with a clear pen one more pixel); FrameRect draws with the brush; TextOut places the top-left of the
// text cell and paints the background with the brush unless it is clear; font point sizes become pixel heights
// through the canvas's own pixels per inch; styled pens wider than 1 draw solid; wide pens have round ends and joins;
// antialiasing is off unless asked for. Coordinates are device pixels (MM_TEXT) unless the map mode says otherwise.
//
// Every canvas carries its device capabilities. A canvas without a painter raises EInvalidOperation "Canvas does not
// allow drawing" when asked to draw; reading pixels of a non-raster canvas answers -1.

#include "classes/Persistent.h"
#include "graphics/DeviceCaps.h"
#include "graphics/GraphicsObjects.h"
#include "graphics/Types.h"

#include <QBrush>
#include <QPen>
#include <QRegion>
#include <QTransform>
#include <optional>
#include <string>
#include <vector>

class QPainter;
class QImage;
class TGraphic;
class TImageSurface;

// Raster operations of CopyRect (the Windows values).
using TCopyMode = int32_t;
constexpr TCopyMode cmBlackness = 0x00000042;
constexpr TCopyMode cmDstInvert = 0x00550009;
constexpr TCopyMode cmMergeCopy = 0x00C000CA;
constexpr TCopyMode cmMergePaint = 0x00BB0226;
constexpr TCopyMode cmNotSrcCopy = 0x00330008;
constexpr TCopyMode cmNotSrcErase = 0x001100A6;
constexpr TCopyMode cmPatCopy = 0x00F00021;
constexpr TCopyMode cmSrcAnd = 0x008800C6;
constexpr TCopyMode cmSrcCopy = 0x00CC0020;
constexpr TCopyMode cmSrcErase = 0x00440328;
constexpr TCopyMode cmSrcInvert = 0x00660046;
constexpr TCopyMode cmSrcPaint = 0x00EE0086;
constexpr TCopyMode cmWhiteness = 0x00FF0062;
constexpr TCopyMode SRCCOPY = cmSrcCopy;

// Map modes: MM_TEXT maps one logical unit to one pixel, y down; MM_HIMETRIC maps 0.01 mm, y up.
constexpr int32_t MM_TEXT = 1;
constexpr int32_t MM_HIMETRIC = 3;

// A saved clip state of a canvas (SaveClip / RestoreClip).
struct TCanvasClip
{
  std::optional<QRegion> Region;
};

class TCanvas : public TPersistent
{
  ORVAN_CLASS(TCanvas, TPersistent)

  // A canvas with no device yet; the screen's capabilities.
  TCanvas();
  // A canvas that draws through Painter onto a device with Caps. The painter is not owned; it must stay active while
  // the canvas draws (Detach before ending it).
  TCanvas(QPainter* Painter, const TDeviceCaps& Caps);
  // A canvas on a raster surface (bitmaps). The surface is not owned and must outlive the canvas.
  TCanvas(TImageSurface* Surface, const TDeviceCaps& Caps);
  ~TCanvas() override;

  void Attach(QPainter* Painter, const TDeviceCaps& Caps);
  void Detach();
  bool HandleAllocated() const;
  // The canvas as a device context handle.
  HDC Handle() { return this; }
  // The painter the canvas draws through (begun on demand for raster surfaces); nullptr without a device.
  QPainter* Painter();
  // The pixels under the canvas when it draws on an image; nullptr otherwise.
  QImage* RasterImage();

  // The painter set up with the canvas's clip and map mode, for graphics that draw themselves on the canvas. Whoever
  // changes its clip or transform restores them (QPainter::save / restore).
  QPainter& DrawingPainter() { return Prepare(false); }

  const TDeviceCaps& DeviceCaps() const { return FCaps; }
  // Replaces the capabilities; the font keeps its point size at the new resolution.
  void SetDeviceCaps(const TDeviceCaps& Caps);
  bool IsMetafileCanvas() const { return FCaps.Kind == TDeviceKind::dkMetafile; }

  TFont& Font() { return FFont; }
  TPen& Pen() { return FPen; }
  TBrush& Brush() { return FBrush; }
  void SetFont(const TFont& Value) { FFont.Assign(&Value); }
  void SetPen(const TPen& Value) { FPen.Assign(&Value); }
  void SetBrush(const TBrush& Value) { FBrush.Assign(&Value); }
  TCopyMode CopyMode() const { return FCopyMode; }
  void SetCopyMode(TCopyMode Value) { FCopyMode = Value; }
  bool Antialiased() const { return FAntialiased; }
  void SetAntialiased(bool Value) { FAntialiased = Value; }

  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(const TPoint& Value) { FPenPos = Value; }
  void MoveTo(int32_t X, int32_t Y);
  void LineTo(int32_t X, int32_t Y);
  // Lines through Points as LineTo draws them one after the other (each leaving out its last pixel) on a raster
  // device; one polyline on other devices (printers, pictures, PDF). The pen position stays.
  void Polyline(const std::vector<TPoint>& Points);
  void Polyline(const TPoint* Points, size_t Count);
  // Several polylines: Counts[i] points each, taken in turn from Points; one path on devices that are not raster,
  // where evenly spaced dashes of one length along one horizontal or vertical line become one line of dashes (a
  // solid line on a document, see graphics/Hairlines.h).
  void PolyPolyline(const std::vector<TPoint>& Points, const std::vector<int32_t>& Counts);
  void Polygon(const std::vector<TPoint>& Points);
  void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void FillRect(const TRect& R);
  void FrameRect(const TRect& R);
  void DrawFocusRect(const TRect& R);
  void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
  void RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3);
  // Counter-clockwise arc of the ellipse in (X1, Y1, X2, Y2) from the ray through (X3, Y3) to the ray through
  // (X4, Y4); Pie closes it to the centre and fills it.
  void Arc(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4);
  void Pie(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4);

  // Text in the font's colour with the top-left of its cell at (X, Y); the pen position moves to the cell's right.
  void TextOut(int32_t X, int32_t Y, const std::string& Text);
  // As TextOut, clipped to R; a brush that is not clear fills R first.
  void TextRect(const TRect& R, int32_t X, int32_t Y, const std::string& Text);
  int32_t TextWidth(const std::string& Text);
  int32_t TextHeight(const std::string& Text);
  TSize TextExtent(const std::string& Text);

  // The graphic at its own size with its top-left at (X, Y).
  void Draw(int32_t X, int32_t Y, const TGraphic& Graphic);
  // The graphic stretched into R.
  void StretchDraw(const TRect& R, const TGraphic& Graphic);
  // Pixels of Source's SourceRect into Dest with CopyMode; nothing when Source is not a raster canvas.
  void CopyRect(const TRect& Dest, TCanvas& Source, const TRect& SourceRect);

  // The colour of one pixel; -1 outside the image or on a canvas that is not raster.
  TColor Pixel(int32_t X, int32_t Y);
  void SetPixel(int32_t X, int32_t Y, TColor Color);

  // The bounds of the clip region, or the device's area when no clip is set.
  TRect ClipRect() const;
  bool HasClip() const { return FClip.has_value(); }
  void SelectClipRect(const TRect& R);
  void IntersectClipRect(const TRect& R);
  void ExcludeClipRect(const TRect& R);
  void RemoveClip();
  TCanvasClip SaveClip() const { return TCanvasClip{FClip}; }
  void RestoreClip(const TCanvasClip& State) { FClip = State.Region; }

  int32_t MapMode() const { return FMapMode; }
  // Sets MM_TEXT or MM_HIMETRIC; answers the previous mode (0 for another value, which changes nothing).
  int32_t SetMapMode(int32_t Mode);
  TPoint LPtoDP(const TPoint& P) const;
  TPoint DPtoLP(const TPoint& P) const;

  void Lock() { ++FLockCount; }
  void Unlock() { --FLockCount; }
  bool TryLock()
  {
    Lock();
    return true;
  }
  int32_t LockCount() const { return FLockCount; }

private:
  // A one-pixel pen that writes its pixels straight into the image under the painter.
  struct TPixelPen
  {
    uint32_t* Bits = nullptr;
    qsizetype WordsPerLine = 0;
    QRect Image;
    QRect Area; // the pixels the clip lets through
    uint32_t Color = 0;
  };

  QPainter& Prepare(bool UsePenMode);
  QPainter& RequirePainter();
  void ApplyTools(QPainter& P, bool UsePenMode);
  // The pen for P when the painter's state allows writing pixels directly (an image of 32-bit pixels that is not
  // shared, no transform, the copy mode, no antialiasing, a rectangular clip, an opaque one-pixel solid pen).
  std::optional<TPixelPen> PixelPen(QPainter& P) const;
  void DrawLine(QPainter& P, const TPixelPen* Pixels, TPoint From, TPoint To);
  QTransform MapTransform() const;
  void DrawTextCell(QPainter& P, int32_t X, int32_t Y, const std::string& Text, bool Opaque);

  QPainter* FPainter = nullptr;
  TImageSurface* FSurface = nullptr;
  TDeviceCaps FCaps;
  TFont FFont;
  TPen FPen;
  TBrush FBrush;
  TCopyMode FCopyMode = cmSrcCopy;
  bool FAntialiased = false;
  TPoint FPenPos;
  std::optional<QRegion> FClip;
  int32_t FMapMode = MM_TEXT;
  int32_t FLockCount = 0;
  // The attached painter's own transform and clip, kept under ours.
  QTransform FBaseTransform;
  std::optional<QRegion> FBaseClip;
  // The Qt pen and brush of the canvas's pen and brush, rebuilt when those change.
  QPen FQtPen;
  QBrush FQtBrush;
  struct TPenKey
  {
    TColor Color = clNone;
    int32_t Width = -1;
    TPenStyle Style = psSolid;
    TPenMode Mode = pmCopy;
    bool operator==(const TPenKey&) const = default;
  } FQtPenKey;
  struct TBrushKey
  {
    TColor Color = clNone;
    TBrushStyle Style = bsClear;
    bool Valid = false;
    bool operator==(const TBrushKey&) const = default;
  } FQtBrushKey;
  // The clip and map mode last set on the painter, so that unchanged state is not set (and recorded) again.
  QPainter* FAppliedPainter = nullptr;
  uint64_t FAppliedGeneration = 0;
  std::optional<QRegion> FAppliedClip;
  int32_t FAppliedMapMode = MM_TEXT;
};
