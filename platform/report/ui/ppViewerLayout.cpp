/*
 * Computes the zoom that fits a page into the client area, then places the scaled pages in rows
 * and centres each row. Dead space is in screen pixels and is not scaled with the pages, so the
 * zoom calculation subtracts it before dividing. Both functions depend on their arguments alone.
 */
#include "ppViewerLayout.h"

#include <algorithm>
#include <cmath>

namespace {
bool TwoAcross(TppPageDisplayType D) { return D == pdTwoUp || D == pdContinuousTwoUp; }

int32_t Scaled(int32_t Value, int32_t Zoom)
{
  // At least one pixel, so a tiny zoom cannot make a page vanish; 794 at 50 percent is 397.
  return std::max(1, static_cast<int32_t>(std::lround(static_cast<double>(Value) * Zoom / 100.0)));
}
} // namespace

int32_t ppCalcZoom(TppZoomSettingType Setting, int32_t Percentage, TppPageDisplayType Display, TSize Client,
                   TSize Page100, int32_t DeadSpace)
{
  if (Setting == zs100Percent)
    return 100;
  if (Setting == zsPercentage)
    return std::clamp(Percentage, ppMinZoom, ppMaxZoom);
  if (Page100.cx <= 0 || Page100.cy <= 0)
    return 100;
  const int32_t Across = TwoAcross(Display) ? 2 : 1;
  // One page across has two gaps, two pages have three. Client 800 by 600, page 794 by 1123 and
  // dead space 30 give 740/794 = 0.93 by width and 540/1123 = 0.48 by height.
  const double ByWidth =
      static_cast<double>(Client.cx - (Across + 1) * DeadSpace) / (static_cast<double>(Across) * Page100.cx);
  const double ByHeight = static_cast<double>(Client.cy - 2 * DeadSpace) / Page100.cy;
  const double Zoom = Setting == zsPageWidth ? ByWidth : std::min(ByWidth, ByHeight);
  // Rounded down so the page still fits: the whole page above gets 48. A client area smaller than
  // the gaps gives a negative value, clamped to 1.
  return std::clamp(static_cast<int32_t>(std::floor(Zoom * 100)), ppMinZoom, ppMaxZoom);
}

TppViewLayout ppLayoutView(TppPageDisplayType Display, int32_t Zoom, const std::vector<TSize>& Pages100,
                           int32_t Current, int32_t DeadSpace, TSize Client)
{
  TppViewLayout L;
  if (Pages100.empty())
    return L;
  const auto Count = static_cast<int32_t>(Pages100.size());
  Current = std::clamp(Current, 0, Count - 1);
  const int32_t Across = TwoAcross(Display) ? 2 : 1;
  int32_t First = 0;
  int32_t Last = Count - 1;
  if (Display == pdSinglePage) {
    First = Last = Current;
  } else if (Display == pdTwoUp) {
    First = Current;
    // The last page stands alone when it is current.
    Last = std::min(Current + 1, Count - 1);
  }
  // Rows of Across pages; each row as tall as its tallest page.
  int32_t Y = DeadSpace;
  int32_t Widest = 0;
  struct TRow
  {
    int32_t Top;
    int32_t Width;
    std::vector<int32_t> Pages;
  };
  std::vector<TRow> Rows;
  for (int32_t P = First; P <= Last; P += Across) {
    // The width starts with the left gap; each page adds itself and the gap to its right.
    TRow Row{Y, DeadSpace, {}};
    int32_t Height = 0;
    for (int32_t Q = P; Q <= std::min(P + Across - 1, Last); ++Q) {
      Row.Pages.push_back(Q);
      Row.Width += Scaled(Pages100[static_cast<size_t>(Q)].cx, Zoom) + DeadSpace;
      Height = std::max(Height, Scaled(Pages100[static_cast<size_t>(Q)].cy, Zoom));
    }
    Widest = std::max(Widest, Row.Width);
    Rows.push_back(Row);
    Y += Height + DeadSpace;
  }
  L.Content = TSize{std::max(Widest, Client.cx), std::max(Y, Client.cy)};
  for (const TRow& Row : Rows) {
    // Row.Width includes the outer gaps, so one is added back. A 397 page with gaps of 30 is 457
    // wide; in 800 it starts at 171 + 30 = 201.
    int32_t X = std::max(DeadSpace, (L.Content.cx - Row.Width) / 2 + DeadSpace);
    for (int32_t Q : Row.Pages) {
      const int32_t W = Scaled(Pages100[static_cast<size_t>(Q)].cx, Zoom);
      const int32_t H = Scaled(Pages100[static_cast<size_t>(Q)].cy, Zoom);
      L.Slots.push_back(TppPageSlot{Q, Bounds(X, Row.Top, W, H)});
      X += W + DeadSpace;
    }
  }
  return L;
}
