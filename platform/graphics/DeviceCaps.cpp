/*
 * Builds capability records from a pixel size and a resolution, and answers index queries from
 * them. One shared record stands for the screen; the setters overwrite it in place, so a reference
 * from ScreenDeviceCaps shows later changes too.
 */
#include "DeviceCaps.h"

#include "Canvas.h"

#include <cmath>

namespace {
int32_t MmOf(int32_t Pixels, int32_t Dpi)
{
  // No resolution means no known size, and the division is avoided.
  if (Dpi <= 0)
    return 0;
  // At 96 dpi, 1920 pixels give 508 mm, and 1080 give 285.75, rounded to 286.
  return static_cast<int32_t>(std::nearbyint(Pixels * 25.4 / Dpi));
}

TDeviceCaps& ScreenCaps()
{
  // Built on first use, so it is ready even for callers running during static initialisation.
  static TDeviceCaps Caps = TDeviceCaps::Make(1920, 1080, 96, 96, TDeviceKind::dkScreen);
  return Caps;
}
} // namespace

TDeviceCaps TDeviceCaps::Make(int32_t WidthPx, int32_t HeightPx, int32_t DpiX, int32_t DpiY, TDeviceKind AKind)
{
  TDeviceCaps C;
  C.LogPixelsX = DpiX;
  C.LogPixelsY = DpiY;
  C.HorzRes = WidthPx;
  C.VertRes = HeightPx;
  C.HorzSize = MmOf(WidthPx, DpiX);
  C.VertSize = MmOf(HeightPx, DpiY);
  C.PhysicalWidth = WidthPx;
  C.PhysicalHeight = HeightPx;
  C.Kind = AKind;
  return C;
}

int32_t TDeviceCaps::Get(int32_t Index) const
{
  switch (Index) {
  case HORZSIZE:
    return HorzSize;
  case VERTSIZE:
    return VertSize;
  case HORZRES:
    return HorzRes;
  case VERTRES:
    return VertRes;
  case BITSPIXEL:
    return BitsPerPixel;
  case PLANES:
    return 1;
  case LOGPIXELSX:
    return LogPixelsX;
  case LOGPIXELSY:
    return LogPixelsY;
  case PHYSICALWIDTH:
    return PhysicalWidth;
  case PHYSICALHEIGHT:
    return PhysicalHeight;
  case PHYSICALOFFSETX:
    return PhysicalOffsetX;
  case PHYSICALOFFSETY:
    return PhysicalOffsetY;
  default:
    return 0;
  }
}

const TDeviceCaps& ScreenDeviceCaps() { return ScreenCaps(); }

void SetScreenDeviceCaps(const TDeviceCaps& Caps)
{
  ScreenCaps() = Caps;
  // Caps taken from another kind of device still describe the screen here.
  ScreenCaps().Kind = TDeviceKind::dkScreen;
}

void SetScreenPixelsPerInch(int32_t Dpi)
{
  const TDeviceCaps& Old = ScreenCaps();
  // Make reads Old before the shared record is overwritten; margins and colour depth return to
  // their defaults.
  SetScreenDeviceCaps(TDeviceCaps::Make(Old.HorzRes, Old.VertRes, Dpi, Dpi, TDeviceKind::dkScreen));
}

int32_t GetDeviceCaps(HDC DC, int32_t Index)
{
  if (DC == nullptr)
    return ScreenCaps().Get(Index);
  return DC->DeviceCaps().Get(Index);
}
