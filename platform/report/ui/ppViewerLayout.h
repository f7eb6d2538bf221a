#pragma once
// Where the viewer puts pages: the zoom a setting gives for a client area and page size, and the rectangles of the
// pages shown in each page display, as pure functions on sizes in screen pixels. No errors.

#include "graphics/Types.h"
#include "report/ppTypes.h"

#include <vector>

// Zoom limits in percent.
constexpr int32_t ppMinZoom = 1;
constexpr int32_t ppMaxZoom = 1000;

// The zoom in percent: whole page fits the page (two pages in the two-up displays) into Client with DeadSpace around
// it, page width fits the width, 100 percent is 100, a percentage is Percentage (within the limits).
int32_t ppCalcZoom(TppZoomSettingType Setting, int32_t Percentage, TppPageDisplayType Display, TSize Client,
                   TSize Page100, int32_t DeadSpace);

struct TppPageSlot
{
  int32_t Page = 0; // 0-based
  TRect Rect;       // in the scrolled content
};

struct TppViewLayout
{
  std::vector<TppPageSlot> Slots;
  TSize Content;
};

// The pages shown at Zoom: the current page (single), it and the next (two-up), or every page (continuous, one or
// two across), centred in Client's width with DeadSpace around and between them.
TppViewLayout ppLayoutView(TppPageDisplayType Display, int32_t Zoom, const std::vector<TSize>& Pages100,
                           int32_t Current, int32_t DeadSpace, TSize Client);
