/*
 * Records what a QPainter draws as a list of commands and plays the list back on another painter.
 * A painter opened on a TRecordingDevice drives TRecordingEngine, which appends state changes and
 * drawings in the order they arrive and widens the recording's bounds as it goes. Take hands the
 * finished list over, and Play resets the target painter to defaults and repeats the commands
 * under the transform it had. A recording drawn into another stays one nested command, played by
 * recursion.
 */
#include "Recording.h"

#include "graphics/Hairlines.h"
#include "graphics/PackedPoints.h"

#include <QFontMetrics>
#include <QPicture>
#include <QTextItem>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {
// Qt's default resolution, which pictures report and lay text out at.
int DefaultDpiX()
{
  // Asked of a temporary picture on the first call and remembered, since the metrics ask for it
  // repeatedly.
  static const int Dpi = QPicture().logicalDpiX();
  return Dpi;
}

int DefaultDpiY()
{
  static const int Dpi = QPicture().logicalDpiY();
  return Dpi;
}

// The bounding rectangle of Count points, as QPolygonF::boundingRect gives it, without copying them.
template <class TAnyPoint> QRectF PointsBounds(const TAnyPoint* Points, int Count)
{
  // Returns before Points[0] is read, which does not exist for an empty list.
  if (Count <= 0)
    return QRectF(0, 0, 0, 0);
  qreal MinX = Points[0].x();
  qreal MaxX = MinX;
  qreal MinY = Points[0].y();
  qreal MaxY = MinY;
  for (int I = 1; I < Count; ++I) {
    const qreal X = Points[I].x();
    const qreal Y = Points[I].y();
    if (X < MinX)
      MinX = X;
    else if (X > MaxX)
      MaxX = X;
    if (Y < MinY)
      MinY = Y;
    else if (Y > MaxY)
      MaxY = Y;
  }
  return QRectF(MinX, MinY, MaxX - MinX, MaxY - MinY);
}

// A polygon or polyline of Points drawn by Mode.
void PlayPolygon(QPainter& P, const QPolygonF& Points, QPaintEngine::PolygonDrawMode Mode, bool Shrunk)
{
  // Convex polygons are filled with the winding rule too; for a polyline the rule is not used.
  const Qt::FillRule Rule = Mode == QPaintEngine::OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill;
  if (Mode == QPaintEngine::PolylineMode) {
    std::optional<hairlines::TTargetPixelPen> Pen;
    // Made before the polyline is drawn and kept alive until after it; the optional lets it exist
    // for shrunk drawings alone.
    if (Shrunk)
      Pen.emplace(P);
    P.drawPolyline(Points);
  } else if (Shrunk) {
    QPainterPath Path;
    Path.addPolygon(Points);
    // drawPolygon joins the last point to the first by itself, but a path's outline would stay
    // open there.
    Path.closeSubpath();
    Path.setFillRule(Rule);
    hairlines::DrawPath(P, Path);
  } else {
    P.drawPolygon(Points, Rule);
  }
}

// Joins lambdas into one visitor whose overloads are chosen by the command's type. A new command
// type without a matching lambda in Play stops the build.
template <class... T> struct TOverloads : T...
{
  using T::operator()...;
};
template <class... T> TOverloads(T...) -> TOverloads<T...>;
} // namespace

// The engine behind TRecordingDevice: keeps what a picture's engine would write, as commands.
class TRecordingEngine : public QPaintEngine
{
public:
  // Claiming all features makes the painter pass transforms, gradients and opacity through as they
  // are instead of emulating them with simpler drawings.
  TRecordingEngine() : QPaintEngine(AllFeatures), FRecording(std::make_shared<TRecording>()) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::Picture; }

  // Qt calls this before a drawing with flags for what has changed, and each flagged property
  // handled here becomes a command, so a drawing finds its state already set when the list plays.
  // The transform is written ahead of the clip region and path, because these are read in the
  // coordinates of the transform in force.
  void updateState(const QPaintEngineState& S) override
  {
    const DirtyFlags Flags = S.state();
    auto& C = FRecording->FCommands;
    if (Flags & DirtyPen)
      C.emplace_back(TRecording::TSetPen{S.pen()});
    if (Flags & DirtyBrush)
      C.emplace_back(TRecording::TSetBrush{S.brush()});
    if (Flags & DirtyBrushOrigin)
      C.emplace_back(TRecording::TSetBrushOrigin{S.brushOrigin()});
    if (Flags & DirtyFont)
      C.emplace_back(TRecording::TSetFont{S.font()});
    if (Flags & DirtyBackground)
      C.emplace_back(TRecording::TSetBackground{S.backgroundBrush().color(), S.backgroundMode()});
    if (Flags & DirtyTransform)
      C.emplace_back(std::make_shared<const TRecording::TSetTransform>(TRecording::TSetTransform{S.transform()}));
    if (Flags & DirtyClipEnabled)
      C.emplace_back(TRecording::TSetClipEnabled{S.isClipEnabled()});
    if (Flags & DirtyClipRegion)
      C.emplace_back(TRecording::TSetClipRegion{S.clipRegion(), S.clipOperation()});
    if (Flags & DirtyClipPath)
      C.emplace_back(TRecording::TSetClipPath{S.clipPath(), S.clipOperation()});
    if (Flags & DirtyHints)
      C.emplace_back(TRecording::TSetHints{S.renderHints()});
    if (Flags & DirtyCompositionMode)
      C.emplace_back(TRecording::TSetComposition{S.compositionMode()});
    if (Flags & DirtyOpacity)
      C.emplace_back(TRecording::TSetOpacity{S.opacity()});
  }

  void drawEllipse(const QRectF& R) override
  {
    FRecording->FCommands.emplace_back(TRecording::TDrawEllipse{R});
    AddBounds(*painter(), R, true);
  }

  void drawPath(const QPainterPath& Path) override
  {
    FRecording->FCommands.emplace_back(TRecording::TDrawPath{Path});
    AddBounds(*painter(), Path.boundingRect(), true);
  }

  // Qt's engine draws each rectangle as a path of its own; the rectangle alone is kept and the path made again when
  // it plays.
  void drawRects(const QRectF* Rects, int Count) override
  {
    // A pen or brush that must first be fitted to the shape is left to Qt's own version, which
    // comes back to this engine with other drawing calls.
    if (state->penNeedsResolving() || state->brushNeedsResolving()) {
      QPaintEngine::drawRects(Rects, Count);
      return;
    }
    for (int I = 0; I < Count; ++I) {
      QPainterPath Path;
      Path.addRect(Rects[I]);
      // A rectangle with neither width nor height adds nothing to the path, so it leaves no
      // command and does not touch the bounds.
      if (Path.isEmpty())
        continue;
      FRecording->FCommands.emplace_back(TRecording::TDrawRect{Rects[I]});
      AddBounds(*painter(), Path.boundingRect(), true);
    }
  }

  void drawPolygon(const QPointF* Points, int Count, PolygonDrawMode Mode) override
  {
    // Whole numbers are packed, checked as they go.
    std::optional<std::vector<uint8_t>> Packed;
    if (Count > 0)
      Packed = packedpoints::Pack(Points, Count);
    // A coordinate such as 10.5 makes Pack answer with nothing, and the points are then kept in
    // floating point. Packing pays for long traces: 100 points one pixel apart take about 100
    // bytes instead of 1,600.
    if (Packed) {
      FRecording->FCommands.emplace_back(TRecording::TDrawPolygon{std::move(*Packed), Count, Mode});
    } else {
      QPolygonF Polygon(Count);
      std::copy(Points, Points + Count, Polygon.begin());
      FRecording->FCommands.emplace_back(TRecording::TDrawPolygonF{std::move(Polygon), Mode});
    }
    AddBounds(*painter(), PointsBounds(Points, Count), true);
  }

  // Points of whole numbers are recorded as those of the same values in floating point would be.
  void drawPolygon(const QPoint* Points, int Count, PolygonDrawMode Mode) override
  {
    if (Count <= 0) {
      QPaintEngine::drawPolygon(Points, Count, Mode);
      return;
    }
    FRecording->FCommands.emplace_back(TRecording::TDrawPolygon{packedpoints::Pack(Points, Count), Count, Mode});
    AddBounds(*painter(), PointsBounds(Points, Count), true);
  }

  void drawPixmap(const QRectF& R, const QPixmap& Pixmap, const QRectF& Source) override
  {
    // The pixmap shares its pixels with the caller's by Qt's implicit sharing. No pen outlines it,
    // so its bounds are not widened.
    FRecording->FCommands.emplace_back(Apart(TRecording::TDrawPixmap{R, Pixmap, Source}));
    AddBounds(*painter(), R, false);
  }

  void drawTiledPixmap(const QRectF& R, const QPixmap& Pixmap, const QPointF& Offset) override
  {
    FRecording->FCommands.emplace_back(Apart(TRecording::TDrawTiledPixmap{R, Pixmap, Offset}));
    AddBounds(*painter(), R, false);
  }

  void drawImage(const QRectF& R, const QImage& Image, const QRectF& Source, Qt::ImageConversionFlags Flags) override
  {
    FRecording->FCommands.emplace_back(Apart(TRecording::TDrawImage{R, Image, Source, Flags}));
    AddBounds(*painter(), R, false);
  }

  void drawTextItem(const QPointF& P, const QTextItem& Item) override
  {
    // With no characters to keep, Qt's own version draws the glyphs as outlines, which arrive here
    // as a path.
    if (Item.text().isEmpty()) {
      QPaintEngine::drawTextItem(P, Item);
      return;
    }
    // Decorations reach the engine as drawings of their own.
    QFont Font = Item.font();
    // Left on, these would be drawn a second time when the text plays.
    Font.setUnderline(false);
    Font.setStrikeOut(false);
    Font.setOverline(false);
    // Text adds nothing to the bounds, so a recording that holds text alone keeps them empty.
    FRecording->FCommands.emplace_back(Apart(TRecording::TDrawText{P, Item.text(), Font}));
  }

  void DrawRecording(QPainter& P, std::shared_ptr<const TRecording> Nested)
  {
    // A drawing of nothing hands the painter's pending state to the engine first.
    const QPointF None;
    P.drawPoints(&None, 0);
    // Read before Nested is moved into the command, after which the pointer is null.
    const QRect Inner = Nested->BoundingRect();
    // Holds the nested recording by pointer, with the transform it was drawn under, because Play
    // starts it from that transform.
    FRecording->FCommands.emplace_back(Apart(TRecording::TDrawRecording{std::move(Nested), P.worldTransform()}));
    if (!Inner.isEmpty())
      AddBounds(P, QRectF(Inner.left(), Inner.top(), Inner.width(), Inner.height()), false);
  }

  void DrawDashes(QPainter& P, const QLineF& Line, double Dash, double Period)
  {
    // The painter's pending state comes first.
    syncState();
    FRecording->FCommands.emplace_back(Apart(TRecording::TDrawDashes{Line, Dash, Period}));
    // Normalized because a line drawn leftwards has a negative width: from (10, 5) to (2, 5) it
    // would be -8 by 0 and AddBounds would drop it, while 8 by 0 is counted.
    AddBounds(P, QRectF(Line.p1(), Line.p2()).normalized(), true);
  }

  std::shared_ptr<const TRecording> Take()
  {
    // A kept recording holds no room to grow.
    FRecording->FCommands.shrink_to_fit();
    // The engine goes on with a new, empty recording, so nothing drawn later can alter the one
    // handed out. The new one does not repeat the state set so far, only later changes.
    return std::exchange(FRecording, std::make_shared<TRecording>());
  }
  QRect Bounds() const { return FRecording->FBounds; }

private:
  // Puts a bulky command behind a shared pointer. A variant is as large as its largest
  // alternative, so keeping these inline would make every small state command just as big.
  template <class T> static TRecording::TApart<T> Apart(T&& Command)
  {
    return std::make_shared<const T>(std::forward<T>(Command));
  }

  // The device pixels a drawing covers, as a picture counts them: outlines widened by half the pen, mapped by the
  // transform and cut by the clip's bounds.
  void AddBounds(QPainter& P, const QRectF& R, bool Outline)
  {
    QRectF B(R);
    // Both sides must be missing before a drawing is dropped; a horizontal or vertical line has
    // one side of zero and still counts.
    if (B.width() <= 0 && B.height() <= 0)
      return;
    if (Outline) {
      // Whole-number halving: a pen 3 wide adds 1 on each side, a pen 1 wide adds nothing.
      const int Half = P.pen().width() / 2;
      B.setCoords(B.left() - Half, B.top() - Half, B.right() + Half, B.bottom() + Half);
    }
    B = P.transform().mapRect(B);
    if (P.hasClipping())
      B &= P.clipBoundingRect();
    // Checked again, since a drawing wholly outside the clip has become empty.
    if (B.width() <= 0 && B.height() <= 0)
      return;
    // Converting a floating-point value beyond the range of int is undefined, so extreme
    // coordinates are limited first.
    const auto Clamp = [](qreal V) {
      return std::clamp(V, qreal(std::numeric_limits<int>::min()), qreal(std::numeric_limits<int>::max()));
    };
    // Rounds outwards so that partly covered pixels count: 1.2 to 3.7 becomes 1 to 4, the right
    // side being one past the last pixel.
    int MinX = static_cast<int>(std::floor(Clamp(B.left())));
    int MinY = static_cast<int>(std::floor(Clamp(B.top())));
    int MaxX = static_cast<int>(std::ceil(Clamp(B.right())));
    int MaxY = static_cast<int>(std::ceil(Clamp(B.bottom())));
    QRect& Kept = FRecording->FBounds;
    // Bounds that are still empty are replaced, not joined, or the first drawing would be
    // stretched to reach the origin. QRect's right side is the last pixel itself, hence x plus
    // width here and the minus one below.
    if (Kept.width() > 0 || Kept.height() > 0) {
      MinX = std::min(MinX, Kept.left());
      MinY = std::min(MinY, Kept.top());
      MaxX = std::max(MaxX, Kept.x() + Kept.width());
      MaxY = std::max(MaxY, Kept.y() + Kept.height());
    }
    Kept.setCoords(MinX, MinY, MaxX - 1, MaxY - 1);
  }

  std::shared_ptr<TRecording> FRecording;
};

// Leaves the painter in whatever state the last commands set; a caller that needs its own state
// back saves and restores it around the call, as the nested recording command does.
void TRecording::Play(QPainter& P) const
{
  // Kept before the commands replace it. Recorded transforms are applied first and this one after
  // them: with a recorded shift of 10 and a World that doubles, x = 3 goes to 13 and then to 26.
  const QTransform World = P.transform();
  P.setTransform(World);
  // The recording painter started from a painter's defaults and recorded only their changes.
  P.setPen(QPen());
  P.setBrush(QBrush());
  P.setBrushOrigin(QPointF());
  P.setBackground(QBrush(Qt::white));
  P.setBackgroundMode(Qt::TransparentMode);
  P.setRenderHint(QPainter::Antialiasing, false);
  P.setRenderHint(QPainter::SmoothPixmapTransform, false);
  P.setCompositionMode(QPainter::CompositionMode_SourceOver);
  P.setOpacity(1);
  const bool Recorded = dynamic_cast<TRecordingDevice*>(P.device()) != nullptr;
  const bool Raster = P.paintEngine() != nullptr && P.paintEngine()->type() == QPaintEngine::Raster;
  // While playing into another recording the drawings are passed on unaltered, since the scale
  // they finally appear at is known when that recording plays.
  const bool Shrunk = hairlines::Shrinks(World) && !Recorded;
  for (const TCommand& C : FCommands)
    Play(P, C, World, Shrunk, Recorded, Raster);
}

void TRecording::Play(QPainter& P, const TCommand& C, const QTransform& World, bool Shrunk, bool Recorded,
                      bool Raster) const
{
  const auto DrawPath = [&](const QPainterPath& Path) {
    if (Shrunk)
      hairlines::DrawPath(P, Path);
    else
      P.drawPath(Path);
  };
  std::visit(
      TOverloads{
          [&](const TSetPen& K) { P.setPen(K.Pen); },
          [&](const TSetBrush& K) { P.setBrush(K.Brush); },
          [&](const TSetBrushOrigin& K) { P.setBrushOrigin(K.Origin); },
          [&](const TSetFont& K) { P.setFont(K.Font); },
          [&](const TSetBackground& K) {
            P.setBackground(K.Color);
            P.setBackgroundMode(K.Mode);
          },
          [&](const TApart<TSetTransform>& K) { P.setTransform(K->Transform * World); },
          [&](const TSetClipEnabled& K) { P.setClipping(K.Enabled); },
          [&](const TSetClipRegion& K) { P.setClipRegion(K.Region, K.Operation); },
          [&](const TSetClipPath& K) { P.setClipPath(K.Path, K.Operation); },
          [&](const TSetHints& K) {
            // The recorded hints are the full set, not a change, so a missing flag switches the
            // hint off. Other hints stay as the painter has them.
            P.setRenderHint(QPainter::Antialiasing, K.Hints.testFlag(QPainter::Antialiasing));
            P.setRenderHint(QPainter::SmoothPixmapTransform, K.Hints.testFlag(QPainter::SmoothPixmapTransform));
          },
          [&](const TSetComposition& K) { P.setCompositionMode(K.Mode); },
          [&](const TSetOpacity& K) { P.setOpacity(K.Opacity); },
          [&](const TDrawEllipse& K) {
            if (!Shrunk) {
              P.drawEllipse(K.Rect);
              return;
            }
            QPainterPath Path;
            Path.addEllipse(K.Rect);
            hairlines::DrawPath(P, Path);
          },
          [&](const TDrawRect& K) {
            QPainterPath Path;
            Path.addRect(K.Rect);
            DrawPath(Path);
          },
          [&](const TDrawPath& K) { DrawPath(K.Path); },
          [&](const TDrawPolygon& K) { PlayPolygon(P, packedpoints::Unpack(K.Packed, K.Count), K.Mode, Shrunk); },
          [&](const TDrawPolygonF& K) { PlayPolygon(P, K.Points, K.Mode, Shrunk); },
          [&](const TApart<TDrawPixmap>& K) { P.drawPixmap(K->Target, K->Pixmap, K->Source); },
          [&](const TApart<TDrawTiledPixmap>& K) { P.drawTiledPixmap(K->Target, K->Pixmap, K->Offset); },
          [&](const TApart<TDrawImage>& K) {
            // On a document each drawing plays pixels of its own, as a picture reads each image back from its bytes:
            // a document made from recordings that share one image holds it once for every drawing.
            P.drawImage(K->Target, Recorded || Raster ? K->Image : K->Image.copy(), K->Source, K->Flags);
          },
          [&](const TApart<TDrawText>& Apart) {
            const TDrawText& K = *Apart;
            // Laid out again from the top-left of its cell, as a picture plays text back.
            const QFontMetrics Metrics(K.Font);
            // The recorded point is on the baseline, while drawText places text from the top of a
            // rectangle: a baseline at 100 with an ascent of 12 gives a top of 88.
            const QPointF TopLeft(K.Baseline.x(), K.Baseline.y() - Metrics.ascent());
            // Put back afterwards, because the text's own font is not a recorded change of state
            // and must not reach later commands.
            const QFont Kept = P.font();
            P.setFont(K.Font);
            // The rectangle of one pixel is just an anchor; TextDontClip lets the text run past
            // it.
            P.drawText(QRectF(TopLeft, QSizeF(1, 1)), Qt::TextSingleLine | Qt::TextDontClip | Qt::TextForceLeftToRight,
                       K.Text);
            P.setFont(Kept);
          },
          [&](const TApart<TDrawDashes>& K) {
            // Another recording receives the dashes as one command again rather than as the
            // strokes they come to.
            if (auto* Recorder = dynamic_cast<TRecordingDevice*>(P.device()))
              Recorder->DrawDashes(P, K->Line, K->Dash, K->Period);
            else
              hairlines::DrawDashes(P, K->Line, K->Dash, K->Period);
          },
          [&](const TApart<TDrawRecording>& K) {
            // The nested Play resets the painter to defaults, so without saving, the outer
            // commands after it would lose the pen, brush and transform recorded before it.
            P.save();
            P.setTransform(K->Transform * World);
            K->Recording->Play(P);
            P.restore();
          },
      },
      C);
}

TRecordingDevice::TRecordingDevice() : FEngine(std::make_unique<TRecordingEngine>()) {}

// Defaulted here, where TRecordingEngine is complete, because unique_ptr needs the full type to
// delete it.
TRecordingDevice::~TRecordingDevice() = default;

QPaintEngine* TRecordingDevice::paintEngine() const { return FEngine.get(); }

void TRecordingDevice::DrawRecording(QPainter& P, std::shared_ptr<const TRecording> Recording)
{
  FEngine->DrawRecording(P, std::move(Recording));
}

void TRecordingDevice::DrawDashes(QPainter& P, const QLineF& Line, double Dash, double Period)
{
  FEngine->DrawDashes(P, Line, Dash, Period);
}

std::shared_ptr<const TRecording> TRecordingDevice::Take() { return FEngine->Take(); }

// A picture's metrics: its bounds so far at Qt's default resolution.
int TRecordingDevice::metric(PaintDeviceMetric Metric) const
{
  // The bounds grow with each drawing, so the size reported while painting is that of the drawings
  // made so far.
  const QRect Bounds = FEngine->Bounds();
  switch (Metric) {
  case PdmWidth:
    return Bounds.width();
  case PdmHeight:
    return Bounds.height();
  case PdmWidthMM:
    // Cut down to whole millimetres: 100 pixels at 96 dots per inch are 26.46 and give 26.
    return static_cast<int>(25.4 / DefaultDpiX() * Bounds.width());
  case PdmHeightMM:
    return static_cast<int>(25.4 / DefaultDpiY() * Bounds.height());
  case PdmDpiX:
  case PdmPhysicalDpiX:
    return DefaultDpiX();
  case PdmDpiY:
  case PdmPhysicalDpiY:
    return DefaultDpiY();
  case PdmNumColors:
    return 16777216;
  case PdmDepth:
    return 24;
  case PdmDevicePixelRatio:
    return 1;
  case PdmDevicePixelRatioScaled:
    // Qt expects the ratio multiplied by this scale, so for a ratio of 1 the answer is the scale
    // itself.
    return static_cast<int>(devicePixelRatioFScale());
  default:
    return 0;
  }
}
