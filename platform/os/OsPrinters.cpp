/*
 * Lists printers through an installed enumeration function or, when none is set, through the CUPS
 * client library, opened at run time. The library's records are copied into TOsPrinterInfo strings
 * before they are released. A mutex guards the installed function.
 */
#include "OsPrinters.h"

#include <dlfcn.h>
#include <mutex>

namespace {

// The destination records of the CUPS client library (its public, stable layout).
struct TCupsOption
{
  char* name;
  char* value;
};

// The returned array is indexed directly, so fields, order and types must match the library's
// record exactly.
struct TCupsDest
{
  char* name;
  char* instance;
  int is_default;
  int num_options;
  TCupsOption* options;
};

using TCupsGetDests = int (*)(TCupsDest** Dests);
using TCupsFreeDests = void (*)(int NumDests, TCupsDest* Dests);
using TCupsGetOption = const char* (*)(const char* Name, int NumOptions, TCupsOption* Options);

struct TCupsLibrary
{
  TCupsGetDests GetDests = nullptr;
  TCupsFreeDests FreeDests = nullptr;
  TCupsGetOption GetOption = nullptr;

  // A library lacking one of the three functions counts as absent.
  bool Loaded() const { return GetDests != nullptr && FreeDests != nullptr && GetOption != nullptr; }
};

// Loaded once and kept for the life of the process: the library keeps state of its own.
const TCupsLibrary& CupsLibrary()
{
  // The static is initialised once, even with several threads calling, and a failed load is kept
  // too, so it is not tried again.
  static const TCupsLibrary Library = [] {
    TCupsLibrary L;
    void* Handle = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (Handle == nullptr)
      return L;
    L.GetDests = reinterpret_cast<TCupsGetDests>(::dlsym(Handle, "cupsGetDests"));
    L.FreeDests = reinterpret_cast<TCupsFreeDests>(::dlsym(Handle, "cupsFreeDests"));
    L.GetOption = reinterpret_cast<TCupsGetOption>(::dlsym(Handle, "cupsGetOption"));
    return L;
  }();
  return Library;
}

bool EnumCupsDestinations(std::vector<TOsPrinterInfo>& Printers)
{
  const TCupsLibrary& Cups = CupsLibrary();
  if (!Cups.Loaded())
    return false;
  TCupsDest* Dests = nullptr;
  const int Count = Cups.GetDests(&Dests);
  for (int I = 0; I < Count; ++I) {
    const TCupsDest& D = Dests[I];
    TOsPrinterInfo Info;
    Info.PrinterName = D.name != nullptr ? D.name : "";
    // Destination "office" with instance "draft" becomes "office/draft".
    if (D.instance != nullptr)
      Info.PrinterName += std::string("/") + D.instance;
    const char* Model = Cups.GetOption("printer-make-and-model", D.num_options, D.options);
    const char* Uri = Cups.GetOption("device-uri", D.num_options, D.options);
    Info.DriverName = Model != nullptr ? Model : "";
    Info.PortName = Uri != nullptr ? Uri : "";
    Printers.push_back(std::move(Info));
  }
  // Released after the loop, because D, Model and Uri point into these records.
  if (Dests != nullptr)
    Cups.FreeDests(Count, Dests);
  return true;
}

std::mutex g_enumerationMutex;
TOsPrinterEnumeration g_enumeration;

} // namespace

bool OsEnumPrinters(std::vector<TOsPrinterInfo>& Printers)
{
  Printers.clear();
  TOsPrinterEnumeration Enumeration;
  {
    // Copied under the lock but called outside it, so an enumeration may itself call
    // OsSetPrinterEnumeration without deadlock.
    std::lock_guard Lock(g_enumerationMutex);
    Enumeration = g_enumeration;
  }
  const bool Ok = Enumeration ? Enumeration(Printers) : EnumCupsDestinations(Printers);
  // Drops entries added before the failure.
  if (!Ok)
    Printers.clear();
  return Ok;
}

void OsSetPrinterEnumeration(TOsPrinterEnumeration Enumeration)
{
  std::lock_guard Lock(g_enumerationMutex);
  g_enumeration = std::move(Enumeration);
}
