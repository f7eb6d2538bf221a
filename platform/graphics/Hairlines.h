#pragma once
// How lines of one device pixel reach a target that is not the device they were drawn for.
//
// A picture recorded for a fine device (a printer, the preview's reference resolution) and played on a coarser one
// (the screen, a 96-dpi page image) keeps its one-pixel lines one pixel of the target, in their own colour, as GDI
// plays a metafile: a stroke narrower than a target pixel is drawn one target pixel wide, a fill thinner than a
// target pixel covers the one target pixel under its middle, and evenly spaced dashes (a device line: a row of short
// dashes along one line) shorter than a target pixel join into one solid line. A document (PDF, a print job) is
// played later at the reader's own resolution, always below the resolution it is written at: there dashes are
// written as one solid line, which every reader shows as at least one pixel. Nothing changes for a picture played at
// its own size or larger on a raster target, except that dashes keep their length on the paper.
//
// The functions work on the painter's current pen, brush and transform. No errors.

#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

namespace hairlines {

// Whether Transform maps one unit to less than one pixel along either axis.
bool Shrinks(const QTransform& Transform);
// Whether P draws a document (its pixels are the reader's).
bool IsDocument(QPainter& P);

// A line from Line's start to its end of dashes Dash long, one every Period (both in the painter's units), with the
// pen of P.
void DrawDashes(QPainter& P, const QLineF& Line, double Dash, double Period);

// While it lives, a pen of P narrower than one target pixel is one target pixel wide (cosmetic), in its colour and
// with its caps; the pen goes back afterwards.
class TTargetPixelPen
{
public:
  explicit TTargetPixelPen(QPainter& P);
  ~TTargetPixelPen();
  TTargetPixelPen(const TTargetPixelPen&) = delete;
  TTargetPixelPen& operator=(const TTargetPixelPen&) = delete;

private:
  QPainter& FPainter;
  bool FChanged = false;
  QPen FSaved;
};

// Fills Path with P's brush (and outlines it with P's pen) so that a fill thinner than one target pixel still covers
// one: a shape smaller than a pixel every way is the pixel under its middle in the pen's colour (the brush's without
// a pen), an upright rectangle takes the pixel under its middle across its thin side, another shape is outlined in
// its brush's colour under the pen's outline, which stays on top.
void DrawPath(QPainter& P, const QPainterPath& Path);

} // namespace hairlines
