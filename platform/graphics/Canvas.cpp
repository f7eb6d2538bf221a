/*
 * Draws lines, shapes, fills and image copies through a QPainter, which is either attached from
 * outside or taken from an image surface. Drawing calls go through Prepare, which finds the active
 * painter, puts the canvas's clip and map mode on top of the painter's own state and applies pen
 * and brush; only then do they paint. Setters of clip and map mode merely record a value, so it
 * takes effect at the next drawing call. Rectangles leave out their right and bottom edges and
 * thin lines their last pixel, and much of the arithmetic turns Qt's conventions into these. Plain
 * one-pixel lines on a suitable 32-bit image skip Qt and are written straight into pixel memory.
 */
#include "Canvas.h"

#include "graphics/Graphic.h"
#include "graphics/Hairlines.h"
#include "graphics/ImageSurface.h"
#include "graphics/PixelLines.h"
#include "graphics/QtGraphics.h"
#include "graphics/Recording.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <utility>

namespace {
// Raster operations and direct pixel access depend on this engine; for recordings and printers the
// callers choose another way.
bool IsRaster(QPainter& P) { return P.paintEngine() != nullptr && P.paintEngine()->type() == QPaintEngine::Raster; }

// Modes without a case, pmCopy among them, paint normally. pmNop also lands here but leaves no
// stroke, because MakeQPen returns an empty pen for it.
QPainter::CompositionMode PenModeComposition(TPenMode Mode)
{
  switch (Mode) {
  case pmBlack:
    return QPainter::RasterOp_ClearDestination;
  case pmWhite:
    return QPainter::RasterOp_SetDestination;
  case pmNot:
    return QPainter::RasterOp_NotDestination;
  case pmNotCopy:
    return QPainter::RasterOp_NotSource;
  case pmMergePenNot:
    return QPainter::RasterOp_SourceOrNotDestination;
  case pmMaskPenNot:
    return QPainter::RasterOp_SourceAndNotDestination;
  case pmMergeNotPen:
    return QPainter::RasterOp_NotSourceOrDestination;
  case pmMaskNotPen:
    return QPainter::RasterOp_NotSourceAndDestination;
  case pmMerge:
    return QPainter::RasterOp_SourceOrDestination;
  case pmNotMerge:
    return QPainter::RasterOp_NotSourceAndNotDestination;
  case pmMask:
    return QPainter::RasterOp_SourceAndDestination;
  case pmNotMask:
    return QPainter::RasterOp_NotSourceOrNotDestination;
  case pmXor:
    return QPainter::RasterOp_SourceXorDestination;
  case pmNotXor:
    return QPainter::RasterOp_NotSourceXorDestination;
  default:
    return QPainter::CompositionMode_SourceOver;
  }
}

// pmNop would leave the destination as it is, so it counts as having no pen at all.
bool PenVisible(const TPen& Pen) { return Pen.Style() != psClear && Pen.Mode() != pmNop; }

// Widths 0 and 1 both count as hairlines.
bool IsWide(const TPen& Pen) { return Pen.Width() > 1; }

// Wide strokes are centred on pixel centres; one-pixel strokes light the pixel at their integer coordinate.
double PenOffset(const TPen& Pen) { return IsWide(Pen) ? 0.5 : 0.0; }

QPen MakeQPen(const TPen& Pen)
{
  if (!PenVisible(Pen))
    return QPen(Qt::NoPen);
  QPen Q(ToQColor(Pen.Color()));
  if (!IsWide(Pen)) {
    // Width 0 makes the pen cosmetic in Qt: it stays one device pixel wide even when MM_HIMETRIC
    // scales the coordinates.
    Q.setWidth(0);
    Q.setCapStyle(Qt::FlatCap);
    Q.setJoinStyle(Qt::MiterJoin);
    switch (Pen.Style()) {
    case psDash:
      // The entries alternate between drawn and skipped lengths, in pixels for a cosmetic pen: 18
      // on and 6 off repeat every 24 pixels.
      Q.setDashPattern({18, 6});
      break;
    case psDot:
      Q.setDashPattern({3, 3});
      break;
    case psDashDot:
      Q.setDashPattern({9, 6, 3, 6});
      break;
    case psDashDotDot:
      Q.setDashPattern({9, 3, 3, 3, 3, 3});
      break;
    default:
      break;
    }
    return Q;
  }
  // The style is not consulted from here on, so a wide dashed pen strokes solid. For psInsideFrame
  // the shape methods move the outline inwards themselves.
  Q.setWidth(Pen.Width());
  Q.setCapStyle(Qt::RoundCap);
  Q.setJoinStyle(Qt::RoundJoin);
  return Q;
}

QBrush MakeQBrush(const TBrush& Brush)
{
  const QColor C = ToQColor(Brush.Color());
  switch (Brush.Style()) {
  case bsClear:
    return QBrush(Qt::NoBrush);
  case bsHorizontal:
    return QBrush(C, Qt::HorPattern);
  case bsVertical:
    return QBrush(C, Qt::VerPattern);
  case bsFDiagonal:
    return QBrush(C, Qt::FDiagPattern);
  case bsBDiagonal:
    return QBrush(C, Qt::BDiagPattern);
  case bsCross:
    return QBrush(C, Qt::CrossPattern);
  case bsDiagCross:
    return QBrush(C, Qt::DiagCrossPattern);
  default:
    return QBrush(C);
  }
}

// Lets callers give two opposite corners in either order: (10, 20)-(4, 5) becomes Left 4, Top 5,
// Right 10, Bottom 20.
TRect Normalized(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
  return {std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
}

QPolygonF ToPolygon(const TPoint* Points, size_t Count, double Offset)
{
  QPolygonF Poly;
  Poly.reserve(static_cast<qsizetype>(Count));
  for (size_t I = 0; I < Count; ++I)
    Poly.append(QPointF(Points[I].X + Offset, Points[I].Y + Offset));
  return Poly;
}

// The angle in degrees, counter-clockwise from three o'clock as Qt's arcs expect. Y is subtracted
// from CY because device rows grow downwards: seen from (50, 50), the point (50, 0) gives
// atan2(50, 0), which is 90.
double RayAngle(double CX, double CY, int32_t X, int32_t Y)
{
  return std::atan2(CY - Y, X - CX) * 180.0 / std::numbers::pi;
}

// cmBlackness, cmWhiteness and cmDstInvert need no source and are dealt with by CopyRect before it
// calls this. Other modes without a case copy the source over the destination.
QPainter::CompositionMode CopyModeComposition(TCopyMode Mode)
{
  switch (Mode) {
  case cmSrcInvert:
    return QPainter::RasterOp_SourceXorDestination;
  case cmSrcAnd:
    return QPainter::RasterOp_SourceAndDestination;
  case cmSrcPaint:
    return QPainter::RasterOp_SourceOrDestination;
  case cmNotSrcCopy:
    return QPainter::RasterOp_NotSource;
  case cmSrcErase:
    return QPainter::RasterOp_SourceAndNotDestination;
  case cmNotSrcErase:
    return QPainter::RasterOp_NotSourceAndNotDestination;
  case cmMergePaint:
    return QPainter::RasterOp_NotSourceOrDestination;
  default:
    return QPainter::CompositionMode_Source;
  }
}
} // namespace

TCanvas::TCanvas() : FCaps(ScreenDeviceCaps())
{
  FFont.SetPixelsPerInch(FCaps.LogPixelsY);
  FFont.SetSize(8);
}

// The default constructor runs first, so the font already has a size and resolution when Attach
// passes on the new caps.
TCanvas::TCanvas(QPainter* Painter, const TDeviceCaps& Caps) : TCanvas() { Attach(Painter, Caps); }

TCanvas::TCanvas(TImageSurface* Surface, const TDeviceCaps& Caps) : TCanvas()
{
  FSurface = Surface;
  SetDeviceCaps(Caps);
}

TCanvas::~TCanvas() = default;

void TCanvas::Attach(QPainter* Painter, const TDeviceCaps& Caps)
{
  // The previous painter must get its state back before FBaseTransform and FBaseClip are
  // overwritten with those of the new one.
  Detach();
  FPainter = Painter;
  FBaseTransform = QTransform();
  FBaseClip.reset();
  if (Painter != nullptr && Painter->isActive()) {
    // This state belongs to the painter's owner. Prepare combines the canvas's clip and map mode
    // with it, and Detach restores it. An inactive painter has none to read, so the base stays at
    // identity with no clip.
    FBaseTransform = Painter->worldTransform();
    if (Painter->hasClipping())
      FBaseClip = Painter->clipRegion();
  }
  SetDeviceCaps(Caps);
}

void TCanvas::Detach()
{
  // Restores only a painter that Prepare has worked on and whose clip or transform it changed. The
  // transform goes back first because Qt reads a clip region in the current coordinates. Pen,
  // brush, hints and composition mode stay as last applied.
  if (FPainter != nullptr && FPainter->isActive() && FPainter == FAppliedPainter &&
      (FAppliedClip || FAppliedMapMode != MM_TEXT)) {
    FPainter->setWorldTransform(FBaseTransform);
    if (FBaseClip)
      FPainter->setClipRegion(*FBaseClip);
    else
      FPainter->setClipping(false);
  }
  FPainter = nullptr;
  FSurface = nullptr;
  // Forgetting the applied painter makes the next Prepare start afresh, even if a new painter has
  // the same address.
  FAppliedPainter = nullptr;
}

bool TCanvas::HandleAllocated() const { return FPainter != nullptr || FSurface != nullptr; }

QPainter* TCanvas::Painter()
{
  // A surface takes precedence and is asked each time, since the painter it hands out can change
  // between calls.
  if (FSurface != nullptr)
    return FSurface->Painter();
  return FPainter;
}

// The image behind the canvas, for reading pixels back; nullptr when the device is not an image or
// the surface's image is null. The device type check is what makes the cast below valid.
QImage* TCanvas::RasterImage()
{
  if (FSurface != nullptr)
    return FSurface->Image().isNull() ? nullptr : &FSurface->Image();
  if (FPainter != nullptr && FPainter->device() != nullptr && FPainter->device()->devType() == QInternal::Image)
    return static_cast<QImage*>(FPainter->device());
  return nullptr;
}

void TCanvas::SetDeviceCaps(const TDeviceCaps& Caps)
{
  // The size is read before the resolution changes and set again afterwards, so the font keeps its
  // size on the new device. A resolution of 0 or less leaves the font alone.
  const int32_t Size = FFont.Size();
  FCaps = Caps;
  if (FFont.PixelsPerInch() != Caps.LogPixelsY && Caps.LogPixelsY > 0) {
    FFont.SetPixelsPerInch(Caps.LogPixelsY);
    FFont.SetSize(Size);
  }
}

// Turns a missing or inactive painter into an exception, so that drawing code can work with a
// reference.
QPainter& TCanvas::RequirePainter()
{
  QPainter* P = Painter();
  if (P == nullptr || !P->isActive())
    throw EInvalidOperation("Canvas does not allow drawing");
  return *P;
}

QTransform TCanvas::MapTransform() const
{
  // A HIMETRIC unit is 0.01 mm, 2540 to the inch, with Y growing upwards. At 96 pixels per inch
  // the point (2540, 2540) maps to (96, -96).
  if (FMapMode == MM_HIMETRIC)
    return QTransform::fromScale(FCaps.LogPixelsX / 2540.0, -FCaps.LogPixelsY / 2540.0);
  return QTransform();
}

// Must come before painting in each drawing method. Callers may change pen, brush or composition
// mode on the returned painter, since ApplyTools compares with the painter's real state next time;
// clip and transform are tracked only in the FApplied fields and have to be put back by whoever
// changes them.
QPainter& TCanvas::Prepare(bool UsePenMode)
{
  QPainter& P = RequirePainter();
  // The painter's address alone does not show that a surface has renewed its painter, so the
  // generation is compared too. Attached painters use 0.
  const uint64_t Generation = FSurface != nullptr ? FSurface->Generation() : 0;
  if (&P != FAppliedPainter || Generation != FAppliedGeneration) {
    FAppliedPainter = &P;
    FAppliedGeneration = Generation;
    // A painter not yet touched by this canvas holds its base state: no clip of ours, MM_TEXT.
    FAppliedClip.reset();
    FAppliedMapMode = MM_TEXT;
  }
  if (FAppliedClip != FClip || FAppliedMapMode != FMapMode) {
    // The clip is set under the base transform because Qt maps a region through the current one;
    // FClip would otherwise be scaled by the map mode. The map transform follows, and in this
    // product it acts first: logical units to pixels, then the base.
    P.setWorldTransform(FBaseTransform);
    // Intersecting with the base clip keeps the canvas inside the area the painter's owner
    // allowed.
    if (FClip)
      P.setClipRegion(FBaseClip ? FBaseClip->intersected(*FClip) : *FClip);
    else if (FBaseClip)
      P.setClipRegion(*FBaseClip);
    else
      P.setClipping(false);
    P.setWorldTransform(MapTransform() * FBaseTransform);
    FAppliedClip = FClip;
    FAppliedMapMode = FMapMode;
  }
  ApplyTools(P, UsePenMode);
  return P;
}

// Only what differs from the painter's state is set, so that a recording holds each change once.
void TCanvas::ApplyTools(QPainter& P, bool UsePenMode)
{
  if (P.testRenderHint(QPainter::Antialiasing) != FAntialiased)
    P.setRenderHint(QPainter::Antialiasing, FAntialiased);
  if (P.testRenderHint(QPainter::SmoothPixmapTransform) != FAntialiased)
    P.setRenderHint(QPainter::SmoothPixmapTransform, FAntialiased);
  // The pen mode covers a whole shape, its brush interior included, but not fills and copies,
  // which pass UsePenMode as false.
  const QPainter::CompositionMode Mode =
      UsePenMode && IsRaster(P) ? PenModeComposition(FPen.Mode()) : QPainter::CompositionMode_SourceOver;
  if (P.compositionMode() != Mode)
    P.setCompositionMode(Mode);
  const TPenKey PenKey{FPen.Color(), FPen.Width(), FPen.Style(), FPen.Mode()};
  // The Qt pen is rebuilt only when a property of FPen has changed. The comparison with the
  // painter below is still needed, because methods such as DrawFocusRect set pens of their own.
  if (!(PenKey == FQtPenKey)) {
    FQtPen = MakeQPen(FPen);
    FQtPenKey = PenKey;
  }
  if (P.pen() != FQtPen)
    P.setPen(FQtPen);
  const TBrushKey BrushKey{FBrush.Color(), FBrush.Style(), true};
  if (!(BrushKey == FQtBrushKey)) {
    FQtBrush = MakeQBrush(FBrush);
    FQtBrushKey = BrushKey;
  }
  if (P.brush() != FQtBrush)
    P.setBrush(FQtBrush);
}

// Decides whether lines may be written directly into the image, and gathers what that takes. An
// empty result leaves the line to Qt. The result holds a raw pointer into the image, so it is made
// anew for each drawing call and not kept.
std::optional<TCanvas::TPixelPen> TCanvas::PixelPen(QPainter& P) const
{
  if (FAntialiased || FMapMode != MM_TEXT || !FBaseTransform.isIdentity() || !P.worldTransform().isIdentity() ||
      IsWide(FPen) || FPen.Mode() != pmCopy || (FPen.Style() != psSolid && FPen.Style() != psInsideFrame) ||
      !IsRaster(P) || P.device() == nullptr || P.device()->devType() != QInternal::Image)
    return std::nullopt;
  auto* Image = static_cast<QImage*>(P.device());
  const QImage::Format Format = Image->format();
  // The accepted formats use 32 bits per pixel. The image must not be shared, since bits() would
  // then detach it and copy the pixels.
  if ((Format != QImage::Format_RGB32 && Format != QImage::Format_ARGB32 &&
       Format != QImage::Format_ARGB32_Premultiplied) ||
      !Image->isDetached() || Image->width() > 16383 || Image->height() > 16383)
    return std::nullopt;
  const QRgb Color = ToQColor(FPen.Color()).rgba();
  // Pixels are overwritten, not blended, which is right only for an opaque colour. An opaque value
  // also has the same bits with and without premultiplied alpha.
  if (qAlpha(Color) != 255)
    return std::nullopt;
  TPixelPen Pen;
  Pen.Image = Image->rect();
  Pen.Area = Pen.Image;
  for (const std::optional<QRegion>* Clip : {&FClip, &FBaseClip}) {
    if (!*Clip)
      continue;
    // Area is a single rectangle, so a clip made of several is left to Qt. An empty clip has no
    // rectangles and leaves Area empty, so nothing is drawn.
    if ((*Clip)->rectCount() > 1)
      return std::nullopt;
    Pen.Area &= (*Clip)->boundingRect();
  }
  Pen.Bits = reinterpret_cast<uint32_t*>(Image->bits());
  // Bytes become 32-bit words for indexing: a row of 400 bytes is 100 words.
  Pen.WordsPerLine = Image->bytesPerLine() / 4;
  Pen.Color = Color;
  return Pen;
}

// Draws one segment; a null Pixels means through Qt. A hairline leaves out the pixel at To, so
// that joined segments do not paint their shared point twice, which would show in modes such as
// pmXor. Wide lines run through both ends.
void TCanvas::DrawLine(QPainter& P, const TPixelPen* Pixels, TPoint From, TPoint To)
{
  // Limits the pixel walk to ends on the image or just beside it: for a width of 100, X from -1 to
  // 101. Longer lines go to Qt. Near reads Pixels, so the null test has to stay in front of it.
  const auto Near = [&](const TPoint& Q) {
    return Q.X >= -1 && Q.Y >= -1 && Q.X <= Pixels->Image.width() + 1 && Q.Y <= Pixels->Image.height() + 1;
  };
  if (Pixels != nullptr && Near(From) && Near(To)) {
    const QRect& A = Pixels->Area;
    pixellines::LineToPixels(From.X, From.Y, To.X, To.Y, [&](int32_t X, int32_t Y) {
      // The walk can step outside the image. Area lies within the image, so this test also keeps
      // the index in bounds.
      if (A.contains(X, Y))
        Pixels->Bits[Y * Pixels->WordsPerLine + X] = Pixels->Color;
    });
    return;
  }
  const double O = PenOffset(FPen);
  const double DX = static_cast<double>(To.X) - From.X;
  const double DY = static_cast<double>(To.Y) - From.Y;
  // Qt draws a one-pixel line along its main axis in increasing order and leaves out the pixel it reaches last.
  // For a line running the other way that is the start: draw both ends and clip the end pixel away instead.
  const bool Reversed = pixellines::RunsBackwards(From.X, From.Y, To.X, To.Y);
  // Clipping away the end pixel works only while a logical unit is a device pixel, hence the tests
  // for MM_TEXT and an identity base.
  if (!IsWide(FPen) && Reversed && IsRaster(P) && FMapMode == MM_TEXT && FBaseTransform.isIdentity()) {
    P.save();
    QPen Q = P.pen();
    // The square cap makes Qt light both end pixels; the clip then removes the one at To.
    Q.setCapStyle(Qt::SquareCap);
    P.setPen(Q);
    const QRegion Area = P.hasClipping() ? P.clipRegion() : QRegion(0, 0, P.device()->width(), P.device()->height());
    P.setClipRegion(Area.subtracted(QRect(To.X, To.Y, 1, 1)));
    P.drawLine(QPoint(From.X, From.Y), QPoint(To.X, To.Y));
    // Brings back the former pen and clip, so the painter again matches what the FApplied fields
    // say.
    P.restore();
  } else if (!IsWide(FPen) && Reversed) {
    // Where pixels cannot be clipped away (recordings, printers), the line is moved one step along itself towards
    // its start: drawn in increasing order it then leaves out the step beyond the start, keeping the start pixel,
    // and begins one step after the end.
    const double Steps = std::max(std::abs(DX), std::abs(DY));
    // One step along the longer axis. For (5, 0) to (0, 0) Step is (1, 0), and the line drawn from
    // (1, 0) to (6, 0) lights pixels 1 to 5: the start is kept and the end at 0 left out.
    const QPointF Step(-DX / Steps, -DY / Steps);
    P.drawLine(QPointF(To.X, To.Y) + Step, QPointF(From.X, From.Y) + Step);
  } else
    P.drawLine(QPointF(From.X + O, From.Y + O), QPointF(To.X + O, To.Y + O));
}

void TCanvas::MoveTo(int32_t X, int32_t Y) { FPenPos = {X, Y}; }

void TCanvas::LineTo(int32_t X, int32_t Y)
{
  QPainter& P = Prepare(true);
  if (PenVisible(FPen)) {
    const std::optional<TPixelPen> Pixels = PixelPen(P);
    DrawLine(P, Pixels ? &*Pixels : nullptr, FPenPos, {X, Y});
  }
  // The position moves even when the pen is invisible, so the next LineTo starts in the right
  // place.
  FPenPos = {X, Y};
}

void TCanvas::Polyline(const std::vector<TPoint>& Points) { Polyline(Points.data(), Points.size()); }

namespace {
// The point capacity above which the buffers in Polyline are released after use.
constexpr size_t KeptPolylinePoints = size_t{1} << 16;
} // namespace

void TCanvas::Polyline(const TPoint* Points, size_t Count)
{
  if (Count < 2)
    return;
  QPainter& P = Prepare(true);
  if (!PenVisible(FPen))
    return;
  // Drawn segment by segment: each end pixel is left out and then lit as the start of the next, so
  // only the last pixel of the whole line is missing.
  if (IsRaster(P)) {
    const std::optional<TPixelPen> Pixels = PixelPen(P);
    for (size_t I = 1; I < Count; ++I)
      DrawLine(P, Pixels ? &*Pixels : nullptr, Points[I - 1], Points[I]);
    return;
  }
  const double Offset = PenOffset(FPen);
  if (Offset == 0 && dynamic_cast<TRecordingDevice*>(P.device()) != nullptr) {
    // A recording keeps whole points as they are.
    thread_local std::vector<QPoint> Whole;
    // The buffer is reused by later calls on this thread. Swapping with an empty vector below
    // frees its memory, which clear() would not do.
    Whole.resize(Count);
    for (size_t I = 0; I < Count; ++I)
      Whole[I] = QPoint(Points[I].X, Points[I].Y);
    P.drawPolyline(Whole.data(), static_cast<int>(std::min<size_t>(Count, INT_MAX)));
    if (Whole.capacity() > KeptPolylinePoints)
      std::vector<QPoint>().swap(Whole);
    return;
  }
  // The points go through a buffer kept for the next line: a lead's trace is one polyline after another.
  thread_local std::vector<QPointF> Moved;
  Moved.resize(Count);
  for (size_t I = 0; I < Count; ++I)
    Moved[I] = QPointF(Points[I].X + Offset, Points[I].Y + Offset);
  P.drawPolyline(Moved.data(), static_cast<int>(std::min<size_t>(Count, INT_MAX)));
  // A very long line does not keep its points' memory.
  if (Moved.capacity() > KeptPolylinePoints)
    std::vector<QPointF>().swap(Moved);
}

namespace {
// Whether the two-point lines of Points are dashes of one length, evenly spaced along one horizontal or vertical line
// in increasing order: their length and period then.
bool EvenDashes(const std::vector<TPoint>& Points, int32_t& Dash, int32_t& Period)
{
  // A period needs two dashes, that is four points. Dash and Period may be written even when the
  // answer is false, so use them only after true.
  if (Points.size() < 4)
    return false;
  const bool Vertical = Points[0].X == Points[1].X;
  const auto Along = [Vertical](const TPoint& Q) { return Vertical ? Q.Y : Q.X; };
  const auto Across = [Vertical](const TPoint& Q) { return Vertical ? Q.X : Q.Y; };
  // For (0, 5)-(4, 5) and (6, 5)-(10, 5) Dash is 4 and Period 6. Dashes that have no length, run
  // backwards or touch the next one are refused below.
  Dash = Along(Points[1]) - Along(Points[0]);
  Period = Along(Points[2]) - Along(Points[0]);
  if (Dash <= 0 || Period <= Dash)
    return false;
  const int32_t Line = Across(Points[0]);
  // Reads points in twos, so their number must be even; PolyPolyline makes sure of that first.
  // Each start is computed from the first point in 64 bits, so a long row cannot overflow.
  for (size_t I = 0; I < Points.size(); I += 2)
    if (Across(Points[I]) != Line || Across(Points[I + 1]) != Line ||
        Along(Points[I]) != Along(Points[0]) + static_cast<int64_t>(I / 2) * Period ||
        Along(Points[I + 1]) != Along(Points[I]) + Dash)
      return false;
  return true;
}
} // namespace

namespace {
// The path of the lines of a poly-polyline (Count points of Points, in runs of Counts), each point moved by Offset.
// The last few paths are kept relative to their first points: the grids of graphs of one size repeat them elsewhere
// on the page, and moving a path is cheaper than making it.
QPainterPath LinesPath(const TPoint* Points, size_t Count, const std::vector<int32_t>& Counts, double Offset)
{
  // One cached path, with the points, run lengths and offset it was built from as its key.
  struct TKept
  {
    std::vector<std::pair<int64_t, int64_t>> Relative;
    std::vector<int32_t> Counts;
    double Offset = 0;
    QPainterPath Path;
    // The path last handed out, where it was: graphs of one size draw their grids at the same place of their own
    // pictures, and the same path then also keeps its bounds.
    std::optional<std::pair<int64_t, int64_t>> MovedTo;
    QPainterPath Moved;
  };
  // Kept per thread, so no lock is needed. When nothing matches, Next replaces the entries in
  // turn, regardless of how recently they were used.
  thread_local std::array<TKept, 8> Kept;
  thread_local size_t Next = 0;
  if (Count == 0)
    return {};
  // 64-bit origins make the differences below 64-bit too, so points far apart do not overflow.
  const int64_t X0 = Points[0].X;
  const int64_t Y0 = Points[0].Y;
  // The cheap tests come first; points are compared only when offset, count and run lengths agree.
  // As positions are relative, a grid from (100, 40) matches the same grid from (300, 40).
  const auto Holds = [&](const TKept& K) {
    if (K.Offset != Offset || K.Relative.size() != Count || K.Counts != Counts)
      return false;
    for (size_t I = 0; I < Count; ++I)
      if (K.Relative[I] != std::pair(Points[I].X - X0, Points[I].Y - Y0))
        return false;
    return true;
  };
  auto It = std::find_if(Kept.begin(), Kept.end(), Holds);
  if (It == Kept.end()) {
    It = Kept.begin() + static_cast<std::ptrdiff_t>(Next);
    Next = (Next + 1) % Kept.size();
    TKept& K = *It;
    K.Relative.resize(Count);
    for (size_t I = 0; I < Count; ++I)
      K.Relative[I] = {Points[I].X - X0, Points[I].Y - Y0};
    K.Counts = Counts;
    K.Offset = Offset;
    // Whole numbers and halves: moving the path back gives the very coordinates of the points.
    QPainterPath Path;
    Path.reserve(static_cast<int>(std::min<size_t>(Count, INT_MAX)));
    const auto At = [&](size_t I) {
      return QPointF(static_cast<double>(K.Relative[I].first) + Offset,
                     static_cast<double>(K.Relative[I].second) + Offset);
    };
    size_t Start = 0;
    for (int32_t N : Counts) {
      // A run of fewer than two points draws nothing but still uses up its points: with counts 2,
      // 1, 3 the lines take points 0-1 and 3-5.
      if (N >= 2) {
        Path.moveTo(At(Start));
        for (size_t I = Start + 1; I < Start + static_cast<size_t>(N); ++I)
          Path.lineTo(At(I));
      }
      Start += static_cast<size_t>(N);
    }
    K.Path = std::move(Path);
    // Moved still belongs to the path just replaced and must not be handed out for the new one,
    // even at the same origin.
    K.MovedTo.reset();
  }
  if (It->MovedTo != std::pair(X0, Y0)) {
    It->Moved = It->Path.translated(static_cast<double>(X0), static_cast<double>(Y0));
    It->MovedTo = std::pair(X0, Y0);
  }
  return It->Moved;
}
} // namespace

void TCanvas::PolyPolyline(const std::vector<TPoint>& Points, const std::vector<int32_t>& Counts)
{
  QPainter& P = Prepare(true);
  if (!PenVisible(FPen))
    return;
  size_t Total = 0;
  bool Pairs = true;
  // The counts are checked in full before anything is drawn: for 10 points, counts of 4 and 7
  // throw, as 11 exceeds 10. Points beyond the sum are ignored. With an invisible pen the method
  // has already returned, without checking.
  for (int32_t Count : Counts) {
    if (Count < 0 || Total + static_cast<size_t>(Count) > Points.size())
      throw ERangeError("PolyPolyline counts exceed the points");
    Total += static_cast<size_t>(Count);
    Pairs = Pairs && Count == 2;
  }
  if (IsRaster(P)) {
    const std::optional<TPixelPen> Pixels = PixelPen(P);
    size_t Start = 0;
    for (int32_t Count : Counts) {
      for (size_t I = Start + 1; I < Start + static_cast<size_t>(Count); ++I)
        DrawLine(P, Pixels ? &*Pixels : nullptr, Points[I - 1], Points[I]);
      Start += static_cast<size_t>(Count);
    }
    return;
  }
  int32_t Dash = 0;
  int32_t Period = 0;
  // A solid pen drawing nothing but pairs may be a dashed grid line. EvenDashes looks at the whole
  // vector, so the counts must cover it exactly. The dashes then become one line with a length and
  // a period instead of many separate pieces.
  if (Pairs && Total == Points.size() && FPen.Style() != psClear && P.pen().style() == Qt::SolidLine &&
      EvenDashes(Points, Dash, Period)) {
    const double O = PenOffset(FPen);
    const QLineF Line(Points.front().X + O, Points.front().Y + O, Points.back().X + O, Points.back().Y + O);
    if (auto* Recorder = dynamic_cast<TRecordingDevice*>(P.device()))
      Recorder->DrawDashes(P, Line, Dash, Period);
    else
      hairlines::DrawDashes(P, Line, Dash, Period);
    return;
  }
  // drawPath would fill the area between the lines with the brush. ApplyTools sets the brush again
  // for the next call.
  P.setBrush(Qt::NoBrush);
  P.drawPath(LinesPath(Points.data(), Total, Counts, PenOffset(FPen)));
}

void TCanvas::Polygon(const std::vector<TPoint>& Points)
{
  if (Points.size() < 2)
    return;
  QPainter& P = Prepare(true);
  // Qt joins the last point to the first. With the odd-even rule, areas where the outline overlaps
  // itself an even number of times stay unfilled.
  P.drawPolygon(ToPolygon(Points.data(), Points.size(), PenOffset(FPen)), Qt::OddEvenFill);
}

void TCanvas::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
  const TRect R = Normalized(X1, Y1, X2, Y2);
  QPainter& P = Prepare(true);
  // A copy, because the painter's brush is switched off below before the outline is drawn.
  const QBrush Brush = P.brush();
  if (!PenVisible(FPen)) {
    // Without a pen the fill ends one pixel earlier on the right and bottom: (0, 0)-(10, 6) fills
    // 9 by 5 pixels.
    if (R.Width() > 1 && R.Height() > 1)
      P.fillRect(QRect(R.Left, R.Top, R.Width() - 1, R.Height() - 1), Brush);
    return;
  }
  if (R.IsEmpty())
    return;
  if (!IsWide(FPen)) {
    // The interior and the outline are drawn apart so that no pixel is painted twice under a
    // raster operation. For (0, 0)-(10, 6) the fill takes 8 by 4 pixels from (1, 1), and drawRect
    // with 9 by 5 lights the frame in columns 0 to 9 and rows 0 to 5.
    if (R.Width() > 2 && R.Height() > 2)
      P.fillRect(QRect(R.Left + 1, R.Top + 1, R.Width() - 2, R.Height() - 2), Brush);
    P.setBrush(Qt::NoBrush);
    P.drawRect(QRect(R.Left, R.Top, R.Width() - 1, R.Height() - 1));
    return;
  }
  // Moves the stroke's centre line inwards so that its outer edge meets the rectangle. With width
  // 5 the inset is 2: the centre lies at Left + 2.5 and the stroke reaches back to Left.
  const double Inset = FPen.Style() == psInsideFrame ? (FPen.Width() - 1) / 2.0 : 0.0;
  P.drawRect(QRectF(R.Left + 0.5 + Inset, R.Top + 0.5 + Inset, R.Width() - 1 - 2 * Inset, R.Height() - 1 - 2 * Inset));
}

void TCanvas::FillRect(const TRect& R)
{
  if (FBrush.Style() == bsClear || R.IsEmpty())
    return;
  QPainter& P = Prepare(false);
  P.fillRect(ToQRect(R), MakeQBrush(FBrush));
}

// Uses the brush, not the pen, for four strips one unit thick. Those on the right and bottom start
// at Right - 1 and Bottom - 1, since these edges are excluded.
void TCanvas::FrameRect(const TRect& R)
{
  if (FBrush.Style() == bsClear || R.IsEmpty())
    return;
  QPainter& P = Prepare(false);
  const QBrush B = MakeQBrush(FBrush);
  P.fillRect(QRect(R.Left, R.Top, R.Width(), 1), B);
  P.fillRect(QRect(R.Left, R.Bottom - 1, R.Width(), 1), B);
  P.fillRect(QRect(R.Left, R.Top, 1, R.Height()), B);
  P.fillRect(QRect(R.Right - 1, R.Top, 1, R.Height()), B);
}

void TCanvas::DrawFocusRect(const TRect& R)
{
  if (R.IsEmpty())
    return;
  QPainter& P = Prepare(false);
  QPen Dots(Qt::white);
  Dots.setWidth(0);
  Dots.setDashPattern({1, 1});
  // XOR with white inverts the dots, so drawing the same rectangle a second time removes it. Other
  // engines get plain black dots, which cannot be taken back this way.
  if (IsRaster(P))
    P.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  else
    Dots.setColor(Qt::black);
  P.setPen(Dots);
  P.setBrush(Qt::NoBrush);
  P.drawRect(QRect(R.Left, R.Top, R.Width() - 1, R.Height() - 1));
}

void TCanvas::Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
  const TRect R = Normalized(X1, Y1, X2, Y2);
  if (R.Width() < 2 || R.Height() < 2)
    return;
  QPainter& P = Prepare(true);
  // A wide psInsideFrame pen is moved inwards by half its extra width, as in Rectangle; thin pens
  // need no shift.
  const double Inset = FPen.Style() == psInsideFrame && IsWide(FPen) ? (FPen.Width() - 1) / 2.0 : 0.0;
  const double O = PenOffset(FPen);
  P.drawEllipse(QRectF(R.Left + O + Inset, R.Top + O + Inset, R.Width() - 1 - 2 * Inset, R.Height() - 1 - 2 * Inset));
}

void TCanvas::RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3)
{
  const TRect R = Normalized(X1, Y1, X2, Y2);
  if (R.Width() < 2 || R.Height() < 2)
    return;
  QPainter& P = Prepare(true);
  const double O = PenOffset(FPen);
  // X3 and Y3 are the full width and height of the corner ellipse, while Qt takes radii.
  P.drawRoundedRect(QRectF(R.Left + O, R.Top + O, R.Width() - 1, R.Height() - 1), X3 / 2.0, Y3 / 2.0);
}

void TCanvas::Arc(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4)
{
  const TRect R = Normalized(X1, Y1, X2, Y2);
  QPainter& P = Prepare(true);
  const double CX = (R.Left + R.Right) / 2.0;
  const double CY = (R.Top + R.Bottom) / 2.0;
  // The points need not lie on the ellipse: only their direction from the centre counts.
  const double Start = RayAngle(CX, CY, X3, Y3);
  double Span = RayAngle(CX, CY, X4, Y4) - Start;
  // The arc runs counter-clockwise, so the span must be positive: from 90 to 0 degrees gives -90,
  // which becomes 270. Equal directions give the whole ellipse.
  if (Span <= 0)
    Span += 360.0;
  const double O = PenOffset(FPen);
  // Qt takes angles in sixteenths of a degree, so 90 degrees is passed as 1440.
  P.drawArc(QRectF(R.Left + O, R.Top + O, R.Width() - 1, R.Height() - 1), static_cast<int>(std::lround(Start * 16)),
            static_cast<int>(std::lround(Span * 16)));
}

// Takes its angles as Arc does, but also draws the two radii and fills the slice with the brush.
void TCanvas::Pie(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4)
{
  const TRect R = Normalized(X1, Y1, X2, Y2);
  QPainter& P = Prepare(true);
  const double CX = (R.Left + R.Right) / 2.0;
  const double CY = (R.Top + R.Bottom) / 2.0;
  const double Start = RayAngle(CX, CY, X3, Y3);
  double Span = RayAngle(CX, CY, X4, Y4) - Start;
  if (Span <= 0)
    Span += 360.0;
  const double O = PenOffset(FPen);
  P.drawPie(QRectF(R.Left + O, R.Top + O, R.Width() - 1, R.Height() - 1), static_cast<int>(std::lround(Start * 16)),
            static_cast<int>(std::lround(Span * 16)));
}

void TCanvas::Draw(int32_t X, int32_t Y, const TGraphic& Graphic) { Graphic.DrawAt(*this, X, Y); }

void TCanvas::StretchDraw(const TRect& R, const TGraphic& Graphic)
{
  if (!Graphic.Empty())
    Graphic.DrawOn(*this, R);
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas& Source, const TRect& SourceRect)
{
  QPainter& P = Prepare(false);
  const bool Raster = IsRaster(P);
  // These modes do not read the source, so they work even when Source has no image.
  if (FCopyMode == cmBlackness || FCopyMode == cmWhiteness) {
    P.fillRect(ToQRect(Dest), FCopyMode == cmBlackness ? Qt::black : Qt::white);
    return;
  }
  // Inverting needs the pixels already there; on an engine without raster operations the
  // destination stays unchanged.
  if (FCopyMode == cmDstInvert) {
    if (Raster) {
      P.setCompositionMode(QPainter::RasterOp_NotDestination);
      P.fillRect(ToQRect(Dest), Qt::black);
    }
    return;
  }
  QImage* Image = Source.RasterImage();
  if (Image == nullptr)
    return;
  // The part is copied out before painting, so source and destination may overlap on the same
  // canvas. SourceRect is in image pixels, whatever the source's map mode; parts outside the image
  // come out transparent.
  const QImage Part = Image->copy(ToQRect(SourceRect));
  P.setCompositionMode(Raster ? CopyModeComposition(FCopyMode) : QPainter::CompositionMode_SourceOver);
  // The part is stretched when Dest and SourceRect differ in size.
  P.drawImage(ToQRect(Dest), Part);
}

// Reads the image directly, so X and Y are image pixels and neither clip nor map mode applies.
// Returns -1 outside the image or when there is none to read.
TColor TCanvas::Pixel(int32_t X, int32_t Y)
{
  const QImage* Image = RasterImage();
  if (Image == nullptr || !Image->valid(X, Y))
    return -1;
  return FromQColor(QColor::fromRgb(Image->pixel(X, Y)));
}

void TCanvas::SetPixel(int32_t X, int32_t Y, TColor Color)
{
  QPainter& P = Prepare(false);
  // Replaces the pixel instead of blending into it. Clip and map mode still apply, unlike in
  // Pixel.
  P.setCompositionMode(QPainter::CompositionMode_Source);
  P.fillRect(QRect(X, Y, 1, 1), ToQColor(Color));
}

// For a clip of several rectangles this is their common bounds, so it can include areas that are
// clipped away. The painter's own base clip is not counted.
TRect TCanvas::ClipRect() const
{
  if (FClip)
    return FromQRect(FClip->boundingRect());
  return Rect(0, 0, FCaps.HorzRes, FCaps.VertRes);
}

void TCanvas::SelectClipRect(const TRect& R) { FClip = QRegion(ToQRect(R)); }

void TCanvas::IntersectClipRect(const TRect& R)
{
  // Without a clip the whole device area is the starting point.
  const QRegion Base = FClip ? *FClip : QRegion(0, 0, FCaps.HorzRes, FCaps.VertRes);
  FClip = Base.intersected(ToQRect(R));
}

void TCanvas::ExcludeClipRect(const TRect& R)
{
  const QRegion Base = FClip ? *FClip : QRegion(0, 0, FCaps.HorzRes, FCaps.VertRes);
  // Cutting a hole can leave several rectangles, and lines then go through Qt because PixelPen
  // accepts only one.
  FClip = Base.subtracted(ToQRect(R));
}

void TCanvas::RemoveClip() { FClip.reset(); }

// Returns the previous mode, or 0 for an unsupported one, which changes nothing.
int32_t TCanvas::SetMapMode(int32_t Mode)
{
  if (Mode != MM_TEXT && Mode != MM_HIMETRIC)
    return 0;
  const int32_t Old = FMapMode;
  FMapMode = Mode;
  return Old;
}

// Applies the map mode but not the attached painter's base transform. In MM_HIMETRIC at 96 pixels
// per inch, (2540, -1270) gives (96, 48).
TPoint TCanvas::LPtoDP(const TPoint& P) const
{
  const QPointF D = MapTransform().map(QPointF(P.X, P.Y));
  return {static_cast<int32_t>(std::nearbyint(D.x())), static_cast<int32_t>(std::nearbyint(D.y()))};
}

// The inverse of LPtoDP, rounded to whole units; converting there and back can therefore shift a
// point slightly.
TPoint TCanvas::DPtoLP(const TPoint& P) const
{
  const QPointF L = MapTransform().inverted().map(QPointF(P.X, P.Y));
  return {static_cast<int32_t>(std::nearbyint(L.x())), static_cast<int32_t>(std::nearbyint(L.y()))};
}
