// Text output of TCanvas: the cell's top-left at the given point, the background painted with a brush that is not
// clear. Metafile canvases record text as text, so that documents made from their pictures keep it searchable; a
// replayed picture takes back the target's own scaling of fonts (TMetafile::DrawOn).

#include "Canvas.h"

#include "graphics/FontKey.h"
#include "graphics/QtGraphics.h"

#include <QFontMetrics>
#include <QPainter>
#include <unordered_map>

namespace {
// The extents of text measured before, by font and text: measuring shapes the text, and the same labels are
// measured page after page. The font's fields are all the Qt font is made of (MakeQFont).
struct TExtentKey
{
  TFontKey Font;
  std::string Text;
  bool operator==(const TExtentKey&) const = default;
};

struct TExtentKeyHash
{
  size_t operator()(const TExtentKey& K) const { return K.Font.Hash(std::hash<std::string>{}(K.Text)); }
};

constexpr size_t MaxKeptExtents = 4096;

// The extent of Text in Font, measured by Measure the first time.
template <class TMeasure> TSize KeptExtent(const TFont& Font, const std::string& Text, TMeasure&& Measure)
{
  thread_local std::unordered_map<TExtentKey, TSize, TExtentKeyHash> Kept;
  TExtentKey Key{TFontKey(Font), Text};
  if (const auto It = Kept.find(Key); It != Kept.end())
    return It->second;
  const TSize Extent = Measure();
  if (Kept.size() >= MaxKeptExtents)
    Kept.clear();
  Kept.emplace(std::move(Key), Extent);
  return Extent;
}

TSize MeasuredExtent(const QFontMetrics& M, const QString& S)
{
  return {M.horizontalAdvance(S), M.ascent() + M.descent()};
}
} // namespace

void TCanvas::DrawTextCell(QPainter& P, int32_t X, int32_t Y, const std::string& Text, bool Opaque)
{
  const QFont F = MakeQFont(FFont);
  const QFontMetrics M(F);
  const QString S = QString::fromStdString(Text);
  const int32_t Width = KeptExtent(FFont, Text, [&] { return MeasuredExtent(M, S); }).cx;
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
  return KeptExtent(FFont, Text,
                    [&] { return MeasuredExtent(QFontMetrics(MakeQFont(FFont)), QString::fromStdString(Text)); });
}
