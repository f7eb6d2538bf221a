/*
 * Connects the report engine to the Qt printers, dialogs and previewer through one interface
 * object held in a static. Printing asks it for a printer and for the print and cancel dialogs;
 * previewing creates the registered form, fills its viewer with pages and then shows it. Modal
 * previews are freed when Preview returns, while the others are kept in FOpen. Install hands out a
 * raw pointer to the object, so removal withdraws that pointer before freeing it.
 */
#include "ppUserInterfaceQt.h"

#include "ppPreview.h"
#include "ppPrintDialogs.h"
#include "ppQtPrinter.h"
#include "report/ppUserInterface.h"

#include <QWidget>
#include <algorithm>
#include <memory>
#include <vector>

namespace {
// The dialog lives as long as this handle: it is shown on construction and hidden on destruction.
class TCancelHandle : public TppCancelDialogHandle
{
public:
  explicit TCancelHandle(TppReport& Report) : FDialog(CreateForm<TppCancelDialog>(nullptr))
  {
    FDialog->SetReport(&Report);
    FDialog->Show();
    if (Report.ModalCancelDialog())
      if (QWidget* W = FDialog->Widget()) {
        // Qt applies a new modality to a visible window only after it is hidden and shown again.
        W->hide();
        W->setWindowModality(Qt::ApplicationModal);
        W->show();
      }
  }
  ~TCancelHandle() override { FDialog->Hide(); }
  TCancelHandle(const TCancelHandle&) = delete;
  TCancelHandle& operator=(const TCancelHandle&) = delete;

  void PageDone(int32_t AbsolutePageNo, int32_t AbsolutePageCount) override
  {
    FDialog->ShowProgress(AbsolutePageNo, AbsolutePageCount);
  }

private:
  TObjectPtr<TppCancelDialog> FDialog;
};

class TQtUserInterface : public TppUserInterface
{
public:
  std::vector<std::string> PrinterNames() override
  {
    std::vector<std::string> Names;
    for (const TppPrinterInfo& I : ppInstalledPrinters())
      Names.push_back(I.Name);
    return Names;
  }

  // Without a printer marked as default the first one is taken; with no printers the name is
  // empty.
  std::string DefaultPrinterName() override
  {
    const std::vector<TppPrinterInfo> All = ppInstalledPrinters();
    for (const TppPrinterInfo& I : All)
      if (I.IsDefault)
        return I.Name;
    return All.empty() ? std::string() : All.front().Name;
  }

  std::unique_ptr<TppPrinter> CreatePrinter(const TppPrinterSetup& Setup, const std::string& OutputFileName) override
  {
    // An output file needs no installed printer, so the list is consulted only without one. A name
    // that is not in the list gives nullptr, which the caller must handle.
    std::unique_ptr<TppPrinter> Result;
    if (!OutputFileName.empty()) {
      Result = std::make_unique<TppQtPrinter>(TppPrinterInfo{}, OutputFileName);
    } else {
      const std::vector<TppPrinterInfo> All = ppInstalledPrinters();
      const std::string Wanted = Setup.UsesDefaultPrinter() ? DefaultPrinterName() : Setup.PrinterName();
      const auto It = std::find_if(All.begin(), All.end(), [&](const TppPrinterInfo& I) { return I.Name == Wanted; });
      if (It == All.end())
        return nullptr;
      Result = std::make_unique<TppQtPrinter>(*It, std::string());
    }
    Result->SetPrinterSetup(Setup);
    return Result;
  }

  bool ExecutePrintDialog(TppReport& Report, TppPrintRequest& Request) override
  {
    TObjectPtr<TppPrintDialog> Dialog = CreateForm<TppPrintDialog>(nullptr);
    // Stays 0, which offers no current page, unless the report has a previewer with a viewer; a
    // viewer without pages gives 0 too.
    int32_t Current = 0;
    if (auto* P = dynamic_cast<TppCustomPreviewer*>(Report.PreviewForm()); P != nullptr && P->Viewer() != nullptr)
      Current = P->Viewer()->AbsolutePageNo();
    Dialog->Setup(Report, PrinterNames(), DefaultPrinterName(), Current);
    // Anything but OK leaves the report and the request as they were before Apply.
    if (Dialog->ShowModal() != mrOk)
      return false;
    Dialog->Apply(Report, Request);
    return true;
  }

  std::unique_ptr<TppCancelDialogHandle> ShowCancelDialog(TppReport& Report) override
  {
    return std::make_unique<TCancelHandle>(Report);
  }

  void Preview(TppReport& Report) override
  {
    // Closed previews are freed here, at the next preview, not at the moment they are closed.
    std::erase_if(FOpen, [](const TObjectPtr<TppCustomPreviewer>& F) { return !F->Visible(); });
    const TClass FormClass = ppGetFormClass(TppCustomPreviewer::ClassInfo());
    // The static_cast below relies on this check that the registered class descends from
    // TppCustomPreviewer.
    if (FormClass == nullptr || FormClass->Factory == nullptr ||
        !FormClass->InheritsFrom(TppCustomPreviewer::ClassInfo()))
      throw EReportError("No previewer form class is registered");
    TObjectPtr<TppCustomPreviewer> Form(static_cast<TppCustomPreviewer*>(FormClass->Factory(nullptr)));
    Form->SetReport(&Report);
    Report.SetPreviewForm(Form.get());
    try {
      Report.DoPreviewFormCreate();
      Form->Init();
      TppViewer* Viewer = Form->Viewer();
      if (Viewer == nullptr)
        throw EReportError("The previewer form " + Form->ClassName() + " has no viewer");
      // Init may already have given the viewer a report; that choice is kept.
      if (Viewer->Report() == nullptr)
        Viewer->SetReport(&Report);
      // Pages are generated before the form appears, so a failing report shows no window.
      Viewer->GeneratePages();
      if (Report.ModalPreview()) {
        Form->ShowModal();
      } else {
        Form->Show();
        // Moving the form into FOpen keeps it alive after the return, which also skips the reset
        // of the preview form below.
        FOpen.push_back(std::move(Form));
        return;
      }
    } catch (...) {
      // The form is freed during unwinding, so the report must let go of it first.
      Report.SetPreviewForm(nullptr);
      throw;
    }
    Report.SetPreviewForm(nullptr);
  }

private:
  std::vector<TObjectPtr<TppCustomPreviewer>> FOpen; // previews shown without a modal loop
};

std::unique_ptr<TQtUserInterface>& Installed()
{
  static std::unique_ptr<TQtUserInterface> UI;
  return UI;
}
} // namespace

void ppInstallUserInterface()
{
  if (Installed())
    return;
  Installed() = std::make_unique<TQtUserInterface>();
  ppSetUserInterface(Installed().get());
  ppSetPrinterNamesProvider([] {
    std::vector<std::string> Names;
    for (const TppPrinterInfo& I : ppInstalledPrinters())
      Names.push_back(I.Name);
    return Names;
  });
}

void ppRemoveUserInterface()
{
  if (!Installed())
    return;
  // Both hooks are withdrawn before the object is destroyed, so the engine is not left with a
  // pointer to freed memory.
  ppSetUserInterface(nullptr);
  ppSetPrinterNamesProvider(nullptr);
  Installed().reset();
}
