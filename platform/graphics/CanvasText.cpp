// Text output of TCanvas: the cell's top-left at the given point, the background painted with a brush that is not
// clear. Metafile canvases record text as text, so that documents made from their pictures keep it searchable; a
// replayed picture takes back the target's own scaling of fonts (TMetafile::DrawOn).

#include "Canvas.h"

#include "graphics/QtGraphics.h"

#include <QFontMetrics>
#include <QPainter>

void TCanvas::DrawTextCell(QPainter& P, int32_t X, int32_t Y, const std::string& Text, bool Opaque)
{
  const QFont F = MakeQFont(FFont);
  const QFontMetrics M(F);
  const QString S = QString::fromStdString(Text);
  const int32_t Width = M.horizontalAdvance(S);
  if (Opaque)
    P.fillRect(QRect(X, Y, Width, M.ascent() + M.descent()), ToQColor(FBrush.Color()));
  P.setFont(F);
  P.setPen(ToQColor(FFont.Color()));
  P.drawText(QPoint(X, Y + M.ascent()), S);
  FPenPos = {X + Width, Y};
}

void TCanvas::TextOut(int32_t X, int32_t Y, const std::string& Text)
{
  QPainter& P = Prepare(false);
  DrawTextCell(P, X, Y, Text, FBrush.Style() != bsClear);
}

void TCanvas::TextRect(const TRect& R, int32_t X, int32_t Y, const std::string& Text)
{
  QPainter& P = Prepare(false);
  P.setClipRect(ToQRect(R), P.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  if (FBrush.Style() != bsClear)
    P.fillRect(ToQRect(R), ToQColor(FBrush.Color()));
  DrawTextCell(P, X, Y, Text, false);
}

int32_t TCanvas::TextWidth(const std::string& Text) { return TextExtent(Text).cx; }

int32_t TCanvas::TextHeight(const std::string& Text) { return TextExtent(Text).cy; }

TSize TCanvas::TextExtent(const std::string& Text)
{
  const QFontMetrics M(MakeQFont(FFont));
  return {M.horizontalAdvance(QString::fromStdString(Text)), M.ascent() + M.descent()};
}
