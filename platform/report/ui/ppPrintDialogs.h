#pragma once
// The print dialog and the cancel dialog of the engine, as forms shown through the modal seam.
//
// The print dialog lists the installed printers (the report's printer chosen), offers printing to a file when the
// report allows it and the page range (all pages or the viewer's current page). The cancel dialog shows while a
// report prints and cancels it with its button. Errors: none of their own.

#include "controls/Forms.h"
#include "controls/StdCtrls.h"
#include "report/ppReport.h"

#include <string>
#include <vector>

class TppPrintDialog : public TForm
{
  ORVAN_COMPONENT_CLASS(TppPrintDialog, TForm)

  explicit TppPrintDialog(TComponent* AOwner);

  // Fills the dialog from Report and the printers; CurrentPage 0 offers no current page.
  void Setup(TppReport& Report, const std::vector<std::string>& Printers, const std::string& DefaultPrinter,
             int32_t CurrentPage);
  // Writes the choice into the report's printer setup and Request.
  void Apply(TppReport& Report, TppPrintRequest& Request) const;

  TRadioGroup* Printers() const { return FPrinters; }
  TCheckBox* PrintToFile() const { return FPrintToFile; }
  TRadioGroup* PageRange() const { return FPageRange; }

protected:
  void CreateComponents() override;

private:
  TRadioGroup* FPrinters = nullptr;
  TCheckBox* FPrintToFile = nullptr;
  TRadioGroup* FPageRange = nullptr;
  int32_t FCurrentPage = 0;
};

class TppCancelDialog : public TForm
{
  ORVAN_COMPONENT_CLASS(TppCancelDialog, TForm)

  explicit TppCancelDialog(TComponent* AOwner);

  // The report cancelled by the button; not owned.
  void SetReport(TppReport* Value) { FReport = Value; }
  void ShowProgress(int32_t PageNo, int32_t PageCount);
  TLabel* StatusLabel() const { return FStatus; }
  TButton* CancelButton() const { return FCancel; }

protected:
  void CreateComponents() override;

private:
  TppReport* FReport = nullptr;
  TLabel* FStatus = nullptr;
  TButton* FCancel = nullptr;
};
