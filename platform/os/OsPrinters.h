#pragma once
// The printers the system knows, as a printer enumeration at information level 2 gives them: name, driver and port
// list. On this system they are the CUPS destinations: the destination's name (with "/" and its instance when it has
// one), its make and model as the driver, and its device URI as the only port.
//
// CUPS is reached through its client library, loaded when first needed; without it the enumeration fails. Tests can
// install their own enumeration. Nothing here raises.

#include <functional>
#include <string>
#include <vector>

struct TOsPrinterInfo
{
  std::string PrinterName;
  std::string DriverName;
  // Comma-separated port names; empty when the printer has no port.
  std::string PortName;
};

// Fills Printers in enumeration order; false when the enumeration fails (Printers is then empty).
using TOsPrinterEnumeration = std::function<bool(std::vector<TOsPrinterInfo>& Printers)>;

bool OsEnumPrinters(std::vector<TOsPrinterInfo>& Printers);
// Installs the enumeration behind OsEnumPrinters; an empty function restores the system's.
void OsSetPrinterEnumeration(TOsPrinterEnumeration Enumeration);
