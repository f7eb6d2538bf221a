#pragma once
// Device capabilities that travel with every canvas: resolution per axis and size in pixels and millimetres.
//
// A printer canvas carries the printer's, a metafile canvas its reference device's, a bitmap its own and the screen
// a fixed 96 dpi (settable for tests). `GetDeviceCaps` answers the Windows query indices the system uses; an unknown
// index answers 0. No errors.

#include <cstdint>

class TCanvas;

// A device context handle: the canvas itself. nullptr stands for the screen.
using HDC = TCanvas*;

// Query indices of GetDeviceCaps (the Windows values).
constexpr int32_t HORZSIZE = 4;
constexpr int32_t VERTSIZE = 6;
constexpr int32_t HORZRES = 8;
constexpr int32_t VERTRES = 10;
constexpr int32_t BITSPIXEL = 12;
constexpr int32_t PLANES = 14;
constexpr int32_t LOGPIXELSX = 88;
constexpr int32_t LOGPIXELSY = 90;
constexpr int32_t PHYSICALWIDTH = 110;
constexpr int32_t PHYSICALHEIGHT = 111;
constexpr int32_t PHYSICALOFFSETX = 112;
constexpr int32_t PHYSICALOFFSETY = 113;

enum class TDeviceKind
{
  dkScreen,
  dkBitmap,
  dkPrinter,
  dkMetafile
};

struct TDeviceCaps
{
  int32_t LogPixelsX = 96;
  int32_t LogPixelsY = 96;
  int32_t HorzRes = 0;         // printable width in pixels
  int32_t VertRes = 0;         // printable height in pixels
  int32_t HorzSize = 0;        // printable width in millimetres
  int32_t VertSize = 0;        // printable height in millimetres
  int32_t PhysicalWidth = 0;   // whole page width in pixels (printers; else HorzRes)
  int32_t PhysicalHeight = 0;  // whole page height in pixels (printers; else VertRes)
  int32_t PhysicalOffsetX = 0; // left unprintable margin in pixels
  int32_t PhysicalOffsetY = 0; // top unprintable margin in pixels
  int32_t BitsPerPixel = 32;
  TDeviceKind Kind = TDeviceKind::dkScreen;

  // Caps of a device of WidthPx x HeightPx pixels at the given resolution; millimetres are rounded to nearest, the
  // physical page equals the printable area.
  static TDeviceCaps Make(int32_t WidthPx, int32_t HeightPx, int32_t DpiX, int32_t DpiY,
                          TDeviceKind AKind = TDeviceKind::dkBitmap);
  // The value of one GetDeviceCaps query index.
  int32_t Get(int32_t Index) const;
  bool operator==(const TDeviceCaps&) const = default;
};

// The screen: 96 dpi and 1920 x 1080 pixels unless set otherwise.
const TDeviceCaps& ScreenDeviceCaps();
void SetScreenDeviceCaps(const TDeviceCaps& Caps);
// Sets the screen's resolution on both axes, keeping its size in pixels.
void SetScreenPixelsPerInch(int32_t Dpi);

// The capability Index of the canvas DC, or of the screen when DC is nullptr.
int32_t GetDeviceCaps(HDC DC, int32_t Index);
