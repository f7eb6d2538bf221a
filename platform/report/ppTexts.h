#pragma once
// The engine's own texts, by language. Only English is built in; any other language gets the English texts.

#include <cstdint>
#include <string>

enum TppTextId : uint8_t
{
  ppTxtSearch,
  ppTxtPrint,
  ppTxtWholePage,
  ppTxtPageWidth,
  ppTxt100Percent,
  ppTxtFirstPage,
  ppTxtPriorPage,
  ppTxtNextPage,
  ppTxtLastPage,
  ppTxtClose,
  ppTxtPrintPreview,
  ppTxtCancel,
  ppTxtPrinting,       // "Printing"
  ppTxtPrintingPage,   // "Printing page %d of %d"
  ppTxtPrintingPageNo, // "Printing page %d"
  ppTxtPageOf,         // "Page %d of %d"
  ppTxtPrinterName,    // "Printer"
  ppTxtPrintToFile,    // "Print to file"
  ppTxtPageRange,      // "Page range"
  ppTxtAllPages,       // "All"
  ppTxtCurrentPage,    // "Current page"
  ppTxtOK,             // "OK"
  ppTxtNoPrinter       // "No printer is installed"
};

std::string ppLoadStr(TppTextId Id, const std::string& Language = {});
// A text with %d placeholders filled in order.
std::string ppFormatStr(TppTextId Id, int32_t A, int32_t B, const std::string& Language = {});
