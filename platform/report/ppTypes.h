#pragma once
// Shared types of the report engine: units and their conversions, paper sizes, band kinds, the enumerations of
// components, devices and the viewer, and the engine's exception class.
//
// Lengths are stored in thousandths of a millimetre (micrometres, `int32_t`); the unit a report shows its components
// in (`TppUnitType`) applies only where a length is read or written through a report's units. Screen pixels count at
// the screen's resolution (graphics/DeviceCaps.h), printer pixels at the given printer's, or at 600 dpi without one.
//
// Errors of the engine raise EReportError (or the platform's exceptions named per member).

#include "graphics/Types.h"
#include "rtl/Exceptions.h"

#include <cstdint>
#include <string>

class TppPrinter;

ORVAN_EXCEPTION_CLASS(EReportError, Exception) // a report that cannot be generated or output
ORVAN_EXCEPTION_CLASS(EPrinter, Exception)     // no printer, or a printer that fails

enum TppUnitType : uint8_t
{
  utInches,
  utMillimeters,
  utScreenPixels,
  utPrinterPixels,
  utMMThousandths
};

enum TppResolutionType : uint8_t
{
  pprtHorizontal,
  pprtVertical
};

// Micrometres per inch.
constexpr int32_t ppMicronsPerInch = 25400;
// Resolution of printer pixels when no printer is known.
constexpr int32_t ppDefaultPrinterDpi = 600;
// Resolution that pictures for the screen preview, page images and documents are laid out at, whatever printer is
// installed: fine enough for the paper's scale to the tenth of a millimetre, coarse enough that millimetre lines stay
// solid lines on the screen.
constexpr int32_t PreviewReferenceDpi = 300;

// A length in micrometres as a value in Units (for printer pixels of Printer, which may be nullptr).
double ppFromMMThousandths(int32_t Value, TppUnitType Units, TppResolutionType Resolution, const TppPrinter* Printer);
// A value in Units as micrometres, rounded to nearest (halves to even).
int32_t ppToMMThousandths(double Value, TppUnitType Units, TppResolutionType Resolution, const TppPrinter* Printer);
// Micrometres as device pixels at Dpi, rounded to nearest; and back.
int32_t ppMicronsToPixels(int64_t Microns, int32_t Dpi);
int32_t ppPixelsToMicrons(int64_t Pixels, int32_t Dpi);
// Millimetres (a text value of the templates) as micrometres.
constexpr int32_t ppMM(double Millimetres)
{
  return static_cast<int32_t>(Millimetres * 1000.0 + (Millimetres < 0 ? -0.5 : 0.5));
}

enum TppOrientation : uint8_t
{
  poPortrait,
  poLandscape
};

enum TppDuplexType : uint8_t
{
  dpNone,
  dpHorizontal,
  dpVertical
};

// Paper names the engine knows; any other name keeps the size set by hand.
struct TppPaperSize
{
  const char* Name;
  int32_t WidthMicrons; // portrait
  int32_t HeightMicrons;
};
// "A4" (210 x 297 mm), "Letter" (215.9 x 279.4 mm), "Legal", "A3", "A5"; nullptr for an unknown name (ASCII
// case-insensitive).
const TppPaperSize* ppFindPaperSize(const std::string& Name);

enum TppBandKind : uint8_t
{
  bkTitle,
  bkHeader,
  bkColumnHeader,
  bkDetail,
  bkColumnFooter,
  bkFooter,
  bkSummary
};
constexpr int ppBandKindCount = 7;
// "Title", "Header", "ColumnHeader", "Detail", "ColumnFooter", "Footer", "Summary".
const char* ppBandKindName(TppBandKind Kind);

enum TppPrintHeightType : uint8_t
{
  phStatic,
  phDynamic
};

enum TppPassSettingType : uint8_t
{
  psOnePass,
  psTwoPass
};

enum TppTextAlignment : uint8_t
{
  taLeftJustified,
  taRightJustified,
  taCentered
};

enum TppShapeType : uint8_t
{
  stRectangle,
  stSquare,
  stRoundRect,
  stRoundSquare,
  stEllipse,
  stCircle
};

enum TppLinePositionType : uint8_t
{
  lpTop,
  lpBottom,
  lpLeft,
  lpRight
};

enum TppLineStyleType : uint8_t
{
  lsSingle,
  lsDouble
};

// What a system variable prints.
enum TppVarType : uint8_t
{
  vtDate,          // the print date
  vtDateTime,      // the print date and time
  vtPageNo,        // "2"
  vtPageNoDesc,    // "Page 2"
  vtPageSet,       // "2 of 3"
  vtPageSetDesc,   // "Page 2 of 3"
  vtPrintDateTime, // the print date and time
  vtTime,          // the print time
  vtPageCount      // "3"
};

// Data types of pipeline fields.
enum TppDataType : uint8_t
{
  dtNotKnown,
  dtString,
  dtInteger,
  dtDouble,
  dtDateTime,
  dtDate,
  dtTime,
  dtBoolean,
  dtMemo,
  dtBLOB,
  dtGraphic
};

enum TppPrintBehaviorType : uint8_t
{
  pbChild,
  pbSection
};

enum TppZoomSettingType : uint8_t
{
  zsWholePage,
  zsPageWidth,
  zs100Percent,
  zsPercentage
};

enum TppPageDisplayType : uint8_t
{
  pdSinglePage,
  pdTwoUp,
  pdContinuous,
  pdContinuousTwoUp
};

// Device type texts of a report's DeviceType.
inline const std::string ppDeviceScreen = "Screen";
inline const std::string ppDevicePrinter = "Printer";
inline const std::string ppDevicePDF = "PDF";
inline const std::string ppDevicePNG = "PNG";
inline const std::string ppDeviceJPEG = "JPEG";
inline const std::string ppDeviceBMP = "BMP";
