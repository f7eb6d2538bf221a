#pragma once
// A recording of painter commands kept in memory, the content of a metafile: what a painter draws on a
// TRecordingDevice is kept as commands (state changes and drawings, in order, as a Qt picture would record them) and
// played back on any painter. Nothing is serialised: no byte stream, no checksum, images stay images. A recording
// drawn onto another recording is kept by reference.
//
// Playing keeps a picture's rules: the commands draw under the painter's transform at the start of the play, from
// the default pen and brush (never the painter's), every recorded transform replaces the one before (combined with
// that start), clips replace or intersect as recorded, and text is laid out again from its string and font. The
// bounding rectangle is the one a picture finds (pen widths widen outlines, clips cut what they hide; text adds
// nothing). Lines of evenly spaced dashes are kept as such. Played smaller than recorded, or on a document, the picture
// keeps its one-pixel lines one pixel of the target (graphics/Hairlines.h). An image is kept shared with whoever drew
// it; every play of it on a document draws a copy of its own, as a picture reads each image back from its bytes. No
// errors.

#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

class TRecording
{
public:
  // Plays the commands on P, which keeps the state they leave (wrap the call in save and restore to keep P's).
  void Play(QPainter& P) const;
  // The device pixels the drawings cover; empty when nothing is drawn.
  QRect BoundingRect() const { return FBounds; }
  size_t CommandCount() const { return FCommands.size(); }

private:
  friend class TRecordingEngine;
  friend class TRecordingDevice;

  // Commands are kept small: the few that are larger than a rectangle are kept apart, shared by their copies.
  template <class T> using TApart = std::shared_ptr<const T>;

  struct TSetPen
  {
    QPen Pen;
  };
  struct TSetBrush
  {
    QBrush Brush;
  };
  struct TSetBrushOrigin
  {
    QPointF Origin;
  };
  struct TSetFont
  {
    QFont Font;
  };
  struct TSetBackground
  {
    QColor Color;
    Qt::BGMode Mode;
  };
  struct TSetTransform
  {
    QTransform Transform;
  };
  struct TSetClipEnabled
  {
    bool Enabled;
  };
  struct TSetClipRegion
  {
    QRegion Region;
    Qt::ClipOperation Operation;
  };
  struct TSetClipPath
  {
    QPainterPath Path;
    Qt::ClipOperation Operation;
  };
  struct TSetHints
  {
    QPainter::RenderHints Hints;
  };
  struct TSetComposition
  {
    QPainter::CompositionMode Mode;
  };
  struct TSetOpacity
  {
    qreal Opacity;
  };
  struct TDrawEllipse
  {
    QRectF Rect;
  };
  // A rectangle, played as the path Qt's engine makes of it.
  struct TDrawRect
  {
    QRectF Rect;
  };
  struct TDrawPath
  {
    QPainterPath Path;
  };
  // Points that are all whole numbers (a trace of thousands of pixels) are kept packed (graphics/PackedPoints.h),
  // mostly in a byte a point, and played as the same points.
  struct TDrawPolygon
  {
    std::vector<uint8_t> Packed;
    int Count;
    QPaintEngine::PolygonDrawMode Mode;
  };
  struct TDrawPolygonF
  {
    QPolygonF Points;
    QPaintEngine::PolygonDrawMode Mode;
  };
  struct TDrawPixmap
  {
    QRectF Target;
    QPixmap Pixmap;
    QRectF Source;
  };
  struct TDrawTiledPixmap
  {
    QRectF Target;
    QPixmap Pixmap;
    QPointF Offset;
  };
  // The image is shared with whoever drew it; each play on a document draws a copy of its own (see Play).
  struct TDrawImage
  {
    QRectF Target;
    QImage Image;
    QRectF Source;
    Qt::ImageConversionFlags Flags;
  };
  struct TDrawText
  {
    QPointF Baseline;
    QString Text;
    QFont Font;
  };
  // Dashes Dash long, one every Period, from Line's start to its end.
  struct TDrawDashes
  {
    QLineF Line;
    double Dash;
    double Period;
  };
  // Another recording drawn in the state recorded so far, under Transform.
  struct TDrawRecording
  {
    std::shared_ptr<const TRecording> Recording;
    QTransform Transform;
  };
  using TCommand =
      std::variant<TSetPen, TSetBrush, TSetBrushOrigin, TSetFont, TSetBackground, TApart<TSetTransform>,
                   TSetClipEnabled, TSetClipRegion, TSetClipPath, TSetHints, TSetComposition, TSetOpacity, TDrawEllipse,
                   TDrawRect, TDrawPath, TDrawPolygon, TDrawPolygonF, TApart<TDrawPixmap>, TApart<TDrawTiledPixmap>,
                   TApart<TDrawImage>, TApart<TDrawText>, TApart<TDrawDashes>, TApart<TDrawRecording>>;

  // Shrunk: the picture plays smaller than recorded on a target that is no recording; Recorded: the target is one;
  // Raster: the target is pixels (an image, the screen), not a document.
  void Play(QPainter& P, const TCommand& C, const QTransform& World, bool Shrunk, bool Recorded, bool Raster) const;

  std::vector<TCommand> FCommands;
  QRect FBounds;
};

class TRecordingEngine;

// The device a painter records on; Take hands over what was drawn once the painter has ended.
class TRecordingDevice : public QPaintDevice
{
public:
  TRecordingDevice();
  ~TRecordingDevice() override;
  TRecordingDevice(const TRecordingDevice&) = delete;
  TRecordingDevice& operator=(const TRecordingDevice&) = delete;

  int devType() const override { return QInternal::UnknownDevice; }
  QPaintEngine* paintEngine() const override;

  // Records Recording drawn by P (active on this device) under P's current transform, in P's current state.
  void DrawRecording(QPainter& P, std::shared_ptr<const TRecording> Recording);
  // Records a line of dashes Dash long, one every Period, drawn by P with its pen (see hairlines::DrawDashes).
  void DrawDashes(QPainter& P, const QLineF& Line, double Dash, double Period);
  // The recording so far; the device starts a new one.
  std::shared_ptr<const TRecording> Take();

protected:
  int metric(PaintDeviceMetric Metric) const override;

private:
  std::unique_ptr<TRecordingEngine> FEngine;
};
