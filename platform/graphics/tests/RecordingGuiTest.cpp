// A recording plays what a Qt picture of the same drawing plays, at any scale (pens narrower than a pixel of the
// target are drawn one pixel wide), and finds the picture's bounds; a metafile drawn onto a metafile canvas is kept
// by reference and plays as if drawn there.

#include "graphics/Graphic.h"
#include "graphics/Metafile.h"
#include "graphics/Recording.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <functional>
#include <gtest/gtest.h>

namespace {
QImage Pattern()
{
  QImage I(7, 5, QImage::Format_RGB32);
  for (int Y = 0; Y < 5; ++Y)
    for (int X = 0; X < 7; ++X)
      I.setPixel(X, Y, qRgb(X * 30, Y * 50, (X + Y) * 20));
  return I;
}

// A drawing that touches every kind of command and state a canvas records; its path is stroked with a pen of
// PathPen units.
void Drawing(QPainter& P, double PathPen = 2)
{
  QPen Thin(QColor(200, 0, 0), 0);
  P.setPen(Thin);
  P.drawLine(QPointF(3, 4), QPointF(90, 40));
  P.drawPolyline(QPolygonF({QPointF(5, 80), QPointF(30, 60), QPointF(31, 90), QPointF(60, 70)}));
  P.setBrush(QColor(0, 120, 0));
  P.drawRect(QRectF(50, 5, 30, 20));
  P.setPen(QPen(QColor(0, 0, 200), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  P.drawEllipse(QRectF(10, 30, 25, 15));
  P.save();
  P.setClipRect(QRect(40, 40, 30, 30));
  P.setBrush(QColor(250, 200, 0));
  P.drawRect(QRectF(35, 35, 50, 50));
  P.restore();
  QFont F("Liberation Sans");
  F.setPixelSize(12);
  P.setFont(F);
  P.setPen(QColor(0, 0, 0));
  P.drawText(QPointF(8, 26), "Lead II");
  P.drawImage(QRectF(70, 60, 14, 10), Pattern());
  P.translate(20, 10);
  P.setOpacity(0.5);
  P.fillRect(QRectF(0, 60, 20, 20), QColor(0, 0, 0));
  QPainterPath Path;
  Path.moveTo(60, 60);
  Path.cubicTo(70, 40, 80, 90, 90, 70);
  P.setOpacity(1);
  P.setPen(QPen(QColor(90, 0, 90), PathPen));
  P.setBrush(Qt::NoBrush);
  P.drawPath(Path);
  // Points of whole and of fractional pixels, and whole points beyond 16 bits, are kept apart.
  P.drawPolyline(QPolygonF({QPointF(5.5, 95.25), QPointF(40, 100), QPointF(-3, 104)}));
  P.setBrush(QColor(0, 90, 160));
  P.drawPolygon(QPolygonF({QPointF(60, 98), QPointF(40000, 98), QPointF(60, 104)}));
}

QImage PlayedAt(double Scale, const std::function<void(QPainter&)>& Play)
{
  QImage I(static_cast<int>(110 * Scale) + 4, static_cast<int>(110 * Scale) + 4, QImage::Format_RGB32);
  I.fill(Qt::white);
  QPainter P(&I);
  P.translate(2, 2);
  P.scale(Scale, Scale);
  Play(P);
  return I;
}
} // namespace

TEST(Recording, PlaysWhatAPictureOfTheSameDrawingPlays)
{
  QPicture Picture;
  {
    QPainter P(&Picture);
    Drawing(P);
  }
  TRecordingDevice Device;
  {
    QPainter P(&Device);
    Drawing(P);
  }
  const std::shared_ptr<const TRecording> Recording = Device.Take();
  EXPECT_EQ(Recording->BoundingRect(), Picture.boundingRect());
  // Played smaller, the path's pen of 2 units is narrower than a pixel (0.9): it is drawn as one pixel instead.
  QPicture Hairline;
  {
    QPainter P(&Hairline);
    Drawing(P, 0);
  }
  for (const double Scale : {1.0, 0.45, 2.5}) {
    const QImage Expected = PlayedAt(Scale, [&](QPainter& P) { P.drawPicture(0, 0, Scale < 1 ? Hairline : Picture); });
    const QImage Played = PlayedAt(Scale, [&](QPainter& P) { Recording->Play(P); });
    EXPECT_EQ(Played, Expected) << "scale " << Scale;
  }
}

// A recording played on a painter left with other hints, opacity, composition or background drew with them: what the
// recording never set came from the target.
TEST(Recording, APlayStartsFromAPaintersDefaultsWhateverStateTheTargetWasLeftIn)
{
  TRecordingDevice Device;
  {
    QPainter P(&Device);
    Drawing(P);
  }
  const std::shared_ptr<const TRecording> Recording = Device.Take();
  const QImage Expected = PlayedAt(1, [&](QPainter& P) { Recording->Play(P); });
  const QImage Played = PlayedAt(1, [&](QPainter& P) {
    P.setPen(QPen(Qt::green, 5));
    P.setBrush(QBrush(Qt::red, Qt::Dense4Pattern));
    P.setBrushOrigin(3, 1);
    P.setBackground(Qt::blue);
    P.setBackgroundMode(Qt::OpaqueMode);
    P.setRenderHint(QPainter::Antialiasing);
    P.setRenderHint(QPainter::SmoothPixmapTransform);
    P.setCompositionMode(QPainter::CompositionMode_Multiply);
    P.setOpacity(0.3);
    Recording->Play(P);
  });
  EXPECT_EQ(Played, Expected);
}

// Drawn onto a metafile canvas, a metafile is one command of the outer recording, under the canvas's clip and the
// place it is stretched to, and what follows it still draws over it.
TEST(Recording, MetafileOnAMetafileCanvasIsKeptByReference)
{
  TMetafile Inner;
  {
    TMetafileCanvas C(Inner, nullptr);
    C.Brush().SetColor(clYellow);
    C.FillRect(Rect(0, 0, 40, 40));
    C.Pen().SetColor(clRed);
    for (int32_t X = 0; X < 40; ++X) {
      C.MoveTo(X, 0);
      C.LineTo(40 - X, 40);
    }
  }
  Inner.SetWidth(40);
  Inner.SetHeight(40);
  const auto Draw = [&](TCanvas& C) {
    C.Brush().SetColor(clSilver);
    C.FillRect(Rect(0, 0, 96, 96));
    C.SelectClipRect(Rect(10, 10, 70, 60));
    C.StretchDraw(Rect(5, 5, 85, 85), Inner);
    C.RemoveClip();
    C.Pen().SetColor(clBlue);
    C.MoveTo(0, 50);
    C.LineTo(96, 50);
  };
  TMetafile Outer;
  {
    TMetafileCanvas C(Outer, nullptr);
    Draw(C);
  }
  Outer.SetWidth(96);
  Outer.SetHeight(96);
  EXPECT_LT(Outer.Recording()->CommandCount(), Inner.Recording()->CommandCount());
  TBitmap Direct;
  Direct.SetSize(96, 96);
  Draw(Direct.Canvas());
  TBitmap Replayed;
  Replayed.SetSize(96, 96);
  Replayed.Canvas().Draw(0, 0, Outer);
  EXPECT_EQ(Replayed.Image(), Direct.Image());
}
