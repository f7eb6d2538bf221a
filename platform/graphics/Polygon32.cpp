/*
 * Turns lines of fixed-point points into Qt painter paths, lets Qt stroke, combine and fill them,
 * and turns resulting paths back into rings. Outline leaves the lines it ran along in FOutlineOf,
 * and Grow chooses by that list whether to stroke lines or to widen an area. FPoints keeps at
 * least one line, possibly empty, after construction, Clear, Outline and Grow. Both drawing
 * methods borrow the bitmap's own painter and give it back with its state restored.
 */
#include "Polygon32.h"

#include "graphics/QtGraphics.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <cmath>

namespace {
QPointF ToQPoint(const TFixedPoint& P) { return QPointF(P.X / double(FixedOne), P.Y / double(FixedOne)); }

// Rounds to the nearest 1/65536 instead of cutting off, so 1.5 becomes 98304 and values do not
// drift towards zero.
TFixedPoint FromQPoint(const QPointF& P)
{
  return {static_cast<TFixed>(std::nearbyint(P.x() * FixedOne)), static_cast<TFixed>(std::nearbyint(P.y() * FixedOne))};
}

QPainterPath LinesPath(const std::vector<std::vector<TFixedPoint>>& Lines, bool Close)
{
  QPainterPath Path;
  for (const auto& Line : Lines) {
    if (Line.empty())
      continue;
    Path.moveTo(ToQPoint(Line.front()));
    for (size_t I = 1; I < Line.size(); ++I)
      Path.lineTo(ToQPoint(Line[I]));
    if (Close)
      Path.closeSubpath();
  }
  return Path;
}

// Flattens curves into straight steps. A closing point equal to the first is dropped before
// counting, because rings close by themselves; what then has fewer than three points encloses no
// area and is left out.
std::vector<std::vector<TFixedPoint>> RingsOf(const QPainterPath& Path)
{
  std::vector<std::vector<TFixedPoint>> Rings;
  for (const QPolygonF& Poly : Path.toSubpathPolygons()) {
    std::vector<TFixedPoint> Ring;
    Ring.reserve(static_cast<size_t>(Poly.size()));
    for (const QPointF& P : Poly)
      Ring.push_back(FromQPoint(P));
    if (Ring.size() > 1 && Ring.front() == Ring.back())
      Ring.pop_back();
    if (Ring.size() >= 3)
      Rings.push_back(std::move(Ring));
  }
  return Rings;
}
} // namespace

TPolygon32::TPolygon32() { FPoints.emplace_back(); }

void TPolygon32::Assign(const TPersistent* Source)
{
  const auto* P = dynamic_cast<const TPolygon32*>(Source);
  if (P == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FPoints = P->FPoints;
  // Without these lines a copied outline would be grown as an area instead of a stroke.
  FOutlineOf = P->FOutlineOf;
  FAntialiased = P->FAntialiased;
  FClosed = P->FClosed;
  FFillMode = P->FFillMode;
}

void TPolygon32::Add(const TFixedPoint& P)
{
  if (FPoints.empty())
    FPoints.emplace_back();
  FPoints.back().push_back(P);
}

// Does nothing while the current line is still empty, so repeated calls leave no gaps.
void TPolygon32::NewLine()
{
  if (FPoints.empty() || !FPoints.back().empty())
    FPoints.emplace_back();
}

void TPolygon32::Clear()
{
  FPoints.assign(1, {});
  FOutlineOf.clear();
}

TObjectPtr<TPolygon32> TPolygon32::Outline() const
{
  TObjectPtr<TPolygon32> Result(new TPolygon32);
  Result->FPoints.clear();
  Result->FAntialiased = FAntialiased;
  for (const auto& Line : FPoints) {
    if (Line.size() < 2)
      continue;
    std::vector<TFixedPoint> Ring(Line.begin(), Line.end());
    // Goes back without repeating either end: A, B, C gives the ring A, B, C, B, and a line A, B
    // stays A, B.
    Ring.insert(Ring.end(), Line.rbegin() + 1, Line.rend() - 1);
    Result->FPoints.push_back(std::move(Ring));
    Result->FOutlineOf.push_back(Line);
  }
  if (Result->FPoints.empty())
    Result->FPoints.emplace_back();
  return Result;
}

TObjectPtr<TPolygon32> TPolygon32::Grow(TFixed Delta, double) const
{
  TObjectPtr<TPolygon32> Result(new TPolygon32);
  Result->FAntialiased = FAntialiased;
  Result->FFillMode = pfWinding;
  // The stroke lies half on each side of the edge, so it is twice Delta wide: a Delta of 98304
  // (1.5 pixels) gives a width of 3.
  const double Width = 2.0 * std::abs(Delta) / FixedOne;
  QPainterPathStroker Stroker;
  Stroker.setWidth(Width);
  Stroker.setCapStyle(Qt::RoundCap);
  Stroker.setJoinStyle(Qt::RoundJoin);
  QPainterPath Grown;
  // An outline shrunk or grown by zero gives an empty result.
  if (!FOutlineOf.empty()) {
    // An outline has no area of its own: growing it is stroking the lines it runs along.
    Grown = Delta > 0 ? Stroker.createStroke(LinesPath(FOutlineOf, false)) : QPainterPath();
  } else {
    QPainterPath Area = LinesPath(FPoints, true);
    Area.setFillRule(FFillMode == pfWinding ? Qt::WindingFill : Qt::OddEvenFill);
    if (Delta == 0)
      Grown = Area;
    else {
      // The stroke straddles the edge: united with the area its outer half adds Delta, subtracted
      // from it its inner half takes Delta away.
      const QPainterPath Edge = Stroker.createStroke(Area);
      Grown = Delta > 0 ? Area.united(Edge) : Area.subtracted(Edge);
    }
  }
  Result->FPoints = RingsOf(Grown);
  if (Result->FPoints.empty())
    Result->FPoints.emplace_back();
  return Result;
}

void TPolygon32::DrawFill(TBitmap32& Bitmap, TColor32 Color) const
{
  QPainter* P = Bitmap.Painter();
  if (P == nullptr || Bitmap.ClipRect().IsEmpty())
    return;
  QPainterPath Path = LinesPath(FPoints, true);
  Path.setFillRule(FFillMode == pfWinding ? Qt::WindingFill : Qt::OddEvenFill);
  P->save();
  // Points are bitmap pixels whatever transform the painter has. This comes before the clip, which
  // Qt reads in the transform in force.
  P->setWorldTransform(QTransform());
  P->setClipRect(ToQRect(Bitmap.ClipRect()));
  P->setRenderHint(QPainter::Antialiasing, FAntialiased);
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  P->fillPath(Path, QColor::fromRgba(Color));
  P->restore();
}

void TPolygon32::DrawEdge(TBitmap32& Bitmap, TColor32 Color) const
{
  QPainter* P = Bitmap.Painter();
  if (P == nullptr || Bitmap.ClipRect().IsEmpty())
    return;
  P->save();
  P->setWorldTransform(QTransform());
  P->setClipRect(ToQRect(Bitmap.ClipRect()));
  P->setRenderHint(QPainter::Antialiasing, FAntialiased);
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  QPen Pen(QColor::fromRgba(Color));
  // In Qt a width of zero is a cosmetic pen, one pixel wide.
  Pen.setWidth(0);
  P->setPen(Pen);
  P->setBrush(Qt::NoBrush);
  P->drawPath(LinesPath(FPoints, FClosed));
  P->restore();
}
