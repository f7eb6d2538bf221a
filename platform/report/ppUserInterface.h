#pragma once
// The seam between the engine and its user-interface part: the engine has no windows and no print service of its
// own; the user-interface part installs one TppUserInterface that makes printers, runs the print dialog, shows the
// cancel dialog while a report prints, and shows a report in the registered previewer. Without one, "Screen" and
// "Printer" output raise EReportError / EPrinter, and reports have no printer.

#include "ppReport.h"

#include <memory>
#include <string>
#include <vector>

class TppPrinter;

// Shown while a report prints; hides the dialog when destroyed.
class TppCancelDialogHandle
{
public:
  virtual ~TppCancelDialogHandle() = default;
  // Called after each page; AbsolutePageCount is 0 while the count is unknown.
  virtual void PageDone(int32_t AbsolutePageNo, int32_t AbsolutePageCount) = 0;
};

class TppUserInterface
{
public:
  virtual ~TppUserInterface() = default;

  // The installed printers' names; the default printer's name (empty when there is none).
  virtual std::vector<std::string> PrinterNames() = 0;
  virtual std::string DefaultPrinterName() = 0;
  // A printer for Setup's printer name (the default one for "Default", "Current" or empty), or, with an
  // OutputFileName, a printer that writes its pages as a PDF file. nullptr when no such printer is installed.
  virtual std::unique_ptr<TppPrinter> CreatePrinter(const TppPrinterSetup& Setup,
                                                    const std::string& OutputFileName) = 0;
  // Runs the print dialog; false when the user cancels. The dialog may change the report's printer setup.
  virtual bool ExecutePrintDialog(TppReport& Report, TppPrintRequest& Request) = 0;
  // Shows the cancel dialog of Report.
  virtual std::unique_ptr<TppCancelDialogHandle> ShowCancelDialog(TppReport& Report) = 0;
  // Shows Report in a new previewer: creates it, fires OnPreviewFormCreate, generates the pages and shows the form
  // (modally when ModalPreview).
  virtual void Preview(TppReport& Report) = 0;
};

// Installs the user interface (not owned; nullptr removes it) and answers it.
void ppSetUserInterface(TppUserInterface* Value);
TppUserInterface* ppUserInterface();
