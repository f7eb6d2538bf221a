#include "Hairlines.h"

#include <QPaintEngine>
#include <algorithm>
#include <cmath>

namespace hairlines {

namespace {
// Target pixels per unit along the axis the transform shrinks most.
double LeastScale(const QTransform& T) { return std::min(std::hypot(T.m11(), T.m12()), std::hypot(T.m21(), T.m22())); }

// The pen of one target pixel for Pen under T; Pen itself when it is that wide already (or no pen).
QPen TargetPixelPen(const QPen& Pen, const QTransform& T)
{
  if (Pen.style() == Qt::NoPen || Pen.isCosmetic() || Pen.widthF() * LeastScale(T) >= 1)
    return Pen;
  QPen Hairline = Pen;
  Hairline.setWidthF(0);
  return Hairline;
}

bool IsUprightRect(const QPainterPath& Path)
{
  if (Path.elementCount() != 5)
    return false;
  QPainterPath Rect;
  Rect.addRect(Path.boundingRect());
  return Rect == Path;
}
} // namespace

bool Shrinks(const QTransform& Transform) { return LeastScale(Transform) < 1 - 1e-9; }

bool IsDocument(QPainter& P) { return P.paintEngine() != nullptr && P.paintEngine()->type() == QPaintEngine::Pdf; }

void DrawDashes(QPainter& P, const QLineF& Line, double Dash, double Period)
{
  if (IsDocument(P)) {
    P.drawLine(Line);
    return;
  }
  const QPen Pen = P.pen();
  const QTransform& T = P.transform();
  const double Along = Line.length() > 0 ? T.map(Line).length() / Line.length() : LeastScale(T);
  QPen Drawn = TargetPixelPen(Pen, T);
  if (Dash * Along < 1)
    Drawn.setStyle(Qt::SolidLine);
  else if (Drawn.isCosmetic())
    Drawn.setDashPattern({Dash * Along, (Period - Dash) * Along});
  else
    Drawn.setDashPattern({Dash / Drawn.widthF(), (Period - Dash) / Drawn.widthF()});
  P.setPen(Drawn);
  P.drawLine(Line);
  P.setPen(Pen);
}

TTargetPixelPen::TTargetPixelPen(QPainter& P) : FPainter(P)
{
  const QPen Pen = P.pen();
  const QPen Hairline = TargetPixelPen(Pen, P.transform());
  if (Hairline == Pen)
    return;
  FSaved = Pen;
  FChanged = true;
  P.setPen(Hairline);
}

TTargetPixelPen::~TTargetPixelPen()
{
  if (FChanged)
    FPainter.setPen(FSaved);
}

void DrawPath(QPainter& P, const QPainterPath& Path)
{
  const QBrush Brush = P.brush();
  const QTransform T = P.transform();
  const QRectF Mapped = T.mapRect(Path.boundingRect());
  TTargetPixelPen Pen(P);
  if (Mapped.width() < 1 && Mapped.height() < 1) {
    // Smaller than a target pixel every way: the pixel under its middle, in the pen's colour (without a pen, the
    // brush's).
    const bool Outlined = P.pen().style() != Qt::NoPen;
    if (!Outlined && Brush.style() == Qt::NoBrush)
      return;
    P.setTransform(QTransform());
    P.fillRect(QRectF(std::floor(Mapped.center().x()), std::floor(Mapped.center().y()), 1, 1),
               Outlined ? P.pen().color() : Brush.color());
    P.setTransform(T);
    return;
  }
  if (Brush.style() == Qt::NoBrush || (Mapped.width() >= 1 && Mapped.height() >= 1)) {
    P.drawPath(Path);
    return;
  }
  if (P.pen().style() == Qt::NoPen && T.type() <= QTransform::TxScale && IsUprightRect(Path)) {
    QRectF R = Mapped;
    if (R.width() < 1) {
      const double X = std::floor(R.center().x());
      R.setLeft(X);
      R.setRight(X + 1);
    }
    if (R.height() < 1) {
      const double Y = std::floor(R.center().y());
      R.setTop(Y);
      R.setBottom(Y + 1);
    }
    P.setTransform(QTransform());
    P.drawRect(R);
    P.setTransform(T);
    return;
  }
  // The fill with its outline in the brush's colour, then the pen's outline on top.
  const QPen Kept = P.pen();
  P.setPen(QPen(Brush.color(), 0));
  P.drawPath(Path);
  P.setPen(Kept);
  P.setBrush(Qt::NoBrush);
  P.drawPath(Path);
  P.setBrush(Brush);
}

} // namespace hairlines
