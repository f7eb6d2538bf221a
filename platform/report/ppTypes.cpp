/*
 * Converts lengths between stored micrometres and display units or device pixels, and looks up
 * paper sizes and band names in constant tables. Unit conversions in both directions share one
 * micrometres-per-unit factor, so they stay consistent; pixel units take it from the screen's or
 * printer's resolution on the requested axis.
 */
#include "ppTypes.h"

#include "graphics/DeviceCaps.h"
#include "ppPrinter.h"
#include "rtl/SysUtils.h"

#include <array>
#include <cmath>

namespace {
int32_t PrinterDpi(const TppPrinter* Printer, TppResolutionType Resolution)
{
  if (Printer == nullptr)
    return ppDefaultPrinterDpi;
  return Resolution == pprtHorizontal ? Printer->PixelsPerInchX() : Printer->PixelsPerInchY();
}

int32_t ScreenDpi(TppResolutionType Resolution)
{
  const TDeviceCaps& Caps = ScreenDeviceCaps();
  return Resolution == pprtHorizontal ? Caps.LogPixelsX : Caps.LogPixelsY;
}

// Micrometres per unit.
double MicronsPerUnit(TppUnitType Units, TppResolutionType Resolution, const TppPrinter* Printer)
{
  switch (Units) {
  case utInches:
    return ppMicronsPerInch;
  case utMillimeters:
    return 1000.0;
  case utScreenPixels:
    return static_cast<double>(ppMicronsPerInch) / ScreenDpi(Resolution);
  case utPrinterPixels:
    return static_cast<double>(ppMicronsPerInch) / PrinterDpi(Printer, Resolution);
  case utMMThousandths:
    break;
  }
  // Reached by utMMThousandths, whose values are already micrometres.
  return 1.0;
}

constexpr std::array<TppPaperSize, 5> PaperSizes{{
    {"A4", 210000, 297000},
    {"Letter", 215900, 279400},
    {"Legal", 215900, 355600},
    {"A3", 297000, 420000},
    {"A5", 148000, 210000},
}};

constexpr std::array<const char*, ppBandKindCount> BandKindNames{"Title",        "Header", "ColumnHeader", "Detail",
                                                                 "ColumnFooter", "Footer", "Summary"};
} // namespace

double ppFromMMThousandths(int32_t Value, TppUnitType Units, TppResolutionType Resolution, const TppPrinter* Printer)
{
  return Value / MicronsPerUnit(Units, Resolution, Printer);
}

int32_t ppToMMThousandths(double Value, TppUnitType Units, TppResolutionType Resolution, const TppPrinter* Printer)
{
  // Rounding happens only on the way to storage: 8.5 inches give 215900.
  return static_cast<int32_t>(std::nearbyint(Value * MicronsPerUnit(Units, Resolution, Printer)));
}

int32_t ppMicronsToPixels(int64_t Microns, int32_t Dpi)
{
  // The product is formed in double, so large lengths don't overflow an integer. A4 width at 300
  // dpi: 210000 * 300 / 25400 = 2480.3, so 2480 pixels; converting back gives 209973, not 210000.
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(Microns) * Dpi / ppMicronsPerInch));
}

int32_t ppPixelsToMicrons(int64_t Pixels, int32_t Dpi)
{
  // A resolution of zero or less gives 0 instead of a division by zero.
  return Dpi > 0 ? static_cast<int32_t>(std::nearbyint(static_cast<double>(Pixels) * ppMicronsPerInch / Dpi)) : 0;
}

const TppPaperSize* ppFindPaperSize(const std::string& Name)
{
  for (const TppPaperSize& P : PaperSizes)
    if (SameText(P.Name, Name))
      return &P;
  return nullptr;
}

// Kind indexes the table unchecked and must be a declared band kind.
const char* ppBandKindName(TppBandKind Kind) { return BandKindNames[static_cast<size_t>(Kind)]; }
