/*
 * Builds the dialog that asks for printer, file output and page range, and the small window shown
 * during printing. For the print dialog, Setup loads the lists from the report and Apply later
 * writes the choices back, the printer into the report's setup and the rest into the request. Both
 * rely on the controls made by CreateComponents, and Apply also on the page number and item order
 * left by Setup. The progress window shows the current page and passes a click on Cancel to the
 * report.
 */
#include "ppPrintDialogs.h"

#include "report/ppTexts.h"

#include <algorithm>

// TppPrintDialog

TppPrintDialog::TppPrintDialog(TComponent* AOwner) : TForm(AOwner) {}

void TppPrintDialog::CreateComponents()
{
  SetCaption(ppLoadStr(ppTxtPrint));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetBounds(0, 0, 420, 330);
  FPrinters = TComponent::Create<TRadioGroup>(*this);
  FPrinters->SetName("Printers");
  FPrinters->SetParent(this);
  FPrinters->SetCaption(ppLoadStr(ppTxtPrinterName));
  FPrinters->SetBounds(8, 8, 404, 150);
  FPrintToFile = TComponent::Create<TCheckBox>(*this);
  FPrintToFile->SetName("PrintToFile");
  FPrintToFile->SetParent(this);
  FPrintToFile->SetCaption(ppLoadStr(ppTxtPrintToFile));
  FPrintToFile->SetBounds(16, 164, 200, 17);
  FPageRange = TComponent::Create<TRadioGroup>(*this);
  FPageRange->SetName("PageRange");
  FPageRange->SetParent(this);
  FPageRange->SetCaption(ppLoadStr(ppTxtPageRange));
  FPageRange->SetBounds(8, 188, 404, 90);
  auto* Ok = TComponent::Create<TButton>(*this);
  Ok->SetName("OKButton");
  Ok->SetParent(this);
  Ok->SetCaption(ppLoadStr(ppTxtOK));
  // OK and Cancel have no click handlers; they only end the modal dialog with their result, so the
  // choices take effect only through a call to Apply.
  Ok->SetModalResult(mrOk);
  Ok->SetDefault(true);
  Ok->SetBounds(252, 290, 75, 25);
  auto* Cancel = TComponent::Create<TButton>(*this);
  Cancel->SetName("CancelButton");
  Cancel->SetParent(this);
  Cancel->SetCaption(ppLoadStr(ppTxtCancel));
  Cancel->SetModalResult(mrCancel);
  Cancel->SetCancel(true);
  Cancel->SetBounds(336, 290, 75, 25);
}

// Can be called again for another report, as both lists are cleared before they are filled.
void TppPrintDialog::Setup(TppReport& Report, const std::vector<std::string>& Printers,
                           const std::string& DefaultPrinter, int32_t CurrentPage)
{
  FCurrentPage = CurrentPage;
  FPrinters->Items().Clear();
  for (const std::string& P : Printers)
    FPrinters->Items().Add(P);
  FPrinters->ItemsChanged();
  const std::string Wanted =
      Report.PrinterSetup().UsesDefaultPrinter() ? DefaultPrinter : Report.PrinterSetup().PrinterName();
  const auto It = std::find(Printers.begin(), Printers.end(), Wanted);
  // With printers "A" and "B", a wanted "B" selects index 1, an unknown "C" falls back to index 0,
  // and an empty list gives -1 for no selection.
  FPrinters->SetItemIndex(It != Printers.end() ? static_cast<int32_t>(It - Printers.begin())
                                               : (Printers.empty() ? -1 : 0));
  FPrintToFile->SetVisible(Report.AllowPrintToFile());
  // Without a printer, a file is the only way out, so the box starts checked if the report allows
  // it.
  FPrintToFile->SetChecked(Printers.empty() && Report.AllowPrintToFile());
  FPageRange->Items().Clear();
  FPageRange->Items().Add(ppLoadStr(ppTxtAllPages));
  // The current page is offered only when there is one, so index 1, when present, always means
  // that page; Apply depends on this order.
  if (CurrentPage > 0)
    FPageRange->Items().Add(ppLoadStr(ppTxtCurrentPage));
  FPageRange->ItemsChanged();
  FPageRange->SetItemIndex(0);
}

void TppPrintDialog::Apply(TppReport& Report, TppPrintRequest& Request) const
{
  const int32_t P = FPrinters->ItemIndex();
  // With nothing selected the report keeps the printer name it had.
  if (P >= 0 && P < FPrinters->Items().Count())
    Report.PrinterSetup().SetPrinterName(FPrinters->Items()[P]);
  // A hidden box counts as unchecked, whatever its state.
  Request.PrintToFile = FPrintToFile->Visible() && FPrintToFile->Checked();
  // An empty list stands for all pages. If page 3 was current and the second choice is selected,
  // the list becomes just 3.
  Request.PageList.clear();
  if (FPageRange->ItemIndex() == 1 && FCurrentPage > 0)
    Request.PageList.push_back(FCurrentPage);
}

// TppCancelDialog

TppCancelDialog::TppCancelDialog(TComponent* AOwner) : TForm(AOwner) {}

void TppCancelDialog::CreateComponents()
{
  SetCaption(ppLoadStr(ppTxtPrinting));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetBounds(0, 0, 300, 100);
  FStatus = TComponent::Create<TLabel>(*this);
  FStatus->SetName("StatusLabel");
  FStatus->SetParent(this);
  FStatus->SetBounds(12, 16, 276, 17);
  FStatus->SetCaption(ppLoadStr(ppTxtPrinting));
  FCancel = TComponent::Create<TButton>(*this);
  FCancel->SetName("CancelButton");
  FCancel->SetParent(this);
  FCancel->SetCaption(ppLoadStr(ppTxtCancel));
  FCancel->SetCancel(true);
  FCancel->SetBounds(112, 60, 75, 25);
  // The report is looked up at the moment of the click, so the button does nothing while none is
  // set. It has no modal result: it asks the report to stop and leaves the window open.
  FCancel->OnClick = [this](TObject*) {
    if (FReport != nullptr)
      FReport->Cancel();
  };
}

// A PageCount of 0 or less means the total isn't known: page 3 of 10 uses the text with both
// numbers, page 3 with count 0 the one for the page alone, where the final 0 is just a filler.
void TppCancelDialog::ShowProgress(int32_t PageNo, int32_t PageCount)
{
  FStatus->SetCaption(PageCount > 0 ? ppFormatStr(ppTxtPrintingPage, PageNo, PageCount)
                                    : ppFormatStr(ppTxtPrintingPageNo, PageNo, 0));
}
