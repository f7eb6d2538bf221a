#pragma once
// Printers of the system through Qt's print support (CUPS), and the list of installed printers.
//
// A TppQtPrinter prints on one installed printer, or writes its pages as a PDF file when made with an output file.
// The list of printers comes from Qt unless a test installs its own. Errors: EPrinter when a document cannot be
// started or a page cannot be added.

#include "report/ppPrinter.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TppPrinterInfo
{
  std::string Name;
  bool IsDefault = false;
  bool HasColor = true;
};

using TppPrinterInfoProvider = std::function<std::vector<TppPrinterInfo>()>;
// Replaces the system's list of printers (nullptr gives it back).
void ppSetPrinterInfoProvider(TppPrinterInfoProvider Provider);
std::vector<TppPrinterInfo> ppInstalledPrinters();

class TppQtPrinter : public TppPrinter
{
  ORVAN_CLASS(TppQtPrinter, TppPrinter)

  // Info names the printer; with an OutputFileName the pages go to that PDF file instead.
  TppQtPrinter(const TppPrinterInfo& Info, const std::string& OutputFileName);
  ~TppQtPrinter() override;

  const std::string& OutputFileName() const { return FOutputFileName; }

  void BeginDoc() override;
  void NewPage() override;
  void EndDoc() override;
  void Abort() override;

private:
  struct TImpl;
  void ApplyPage();
  std::string FOutputFileName;
  std::unique_ptr<TImpl> FImpl;
};
