#pragma once
// Printers for the tests of components that draw on printers and previews: a printer whose pages are images, a user
// interface whose printer is an information printer (or that finds none installed), and an A4 page.

#include "report/ppPrinter.h"
#include "report/ppReport.h"
#include "report/ppUserInterface.h"

#include <QImage>
#include <QPainter>

#include <memory>
#include <string>
#include <vector>

namespace reporttest {

// A printer whose pages are images, one per page.
class TImagePrinter : public TppPrinter
{
public:
  explicit TImagePrinter(int32_t Dpi) : TppPrinter(Dpi, Dpi) {}
  std::vector<QImage> Pages;

  void BeginDoc() override
  {
    SetPrinting(true);
    StartPage();
  }
  void NewPage() override
  {
    EndPage();
    StartPage();
  }
  void EndDoc() override
  {
    EndPage();
    TppPrinter::EndDoc();
  }

private:
  void StartPage()
  {
    const TDeviceCaps Caps = DeviceCaps();
    FPage = QImage(Caps.HorzRes, Caps.VertRes, QImage::Format_RGB32);
    FPage.fill(Qt::white);
    FPainter = std::make_unique<QPainter>(&FPage);
    FCanvas = std::make_unique<TCanvas>(FPainter.get(), Caps);
    SetCanvas(FCanvas.get());
  }
  void EndPage()
  {
    SetCanvas(nullptr);
    FCanvas->Detach();
    FPainter->end();
    Pages.push_back(FPage);
  }

  QImage FPage;
  std::unique_ptr<QPainter> FPainter;
  std::unique_ptr<TCanvas> FCanvas;
};

// While it lives, the user interface: its printer is an information printer of Dpi; a Dpi of 0 stands for a machine
// without a printer installed. With an Inner interface (not owned), dialogs and previews are Inner's, and Inner is the
// user interface again afterwards.
class TPrinterInterface : public TppUserInterface
{
public:
  explicit TPrinterInterface(int32_t Dpi, TppUserInterface* Inner = nullptr) : FDpi(Dpi), FInner(Inner)
  {
    ppSetUserInterface(this);
  }
  ~TPrinterInterface() override { ppSetUserInterface(FInner); }
  TPrinterInterface(const TPrinterInterface&) = delete;
  TPrinterInterface& operator=(const TPrinterInterface&) = delete;

  std::vector<std::string> PrinterNames() override
  {
    if (FDpi == 0)
      return {};
    return {"Test"};
  }
  std::string DefaultPrinterName() override { return FDpi != 0 ? "Test" : ""; }
  std::unique_ptr<TppPrinter> CreatePrinter(const TppPrinterSetup& Setup, const std::string&) override
  {
    if (FDpi == 0)
      return nullptr;
    auto Printer = std::make_unique<TppPrinter>(FDpi, FDpi);
    Printer->SetPrinterSetup(Setup);
    return Printer;
  }
  bool ExecutePrintDialog(TppReport& Report, TppPrintRequest& Request) override
  {
    return FInner == nullptr || FInner->ExecutePrintDialog(Report, Request);
  }
  std::unique_ptr<TppCancelDialogHandle> ShowCancelDialog(TppReport& Report) override
  {
    return FInner != nullptr ? FInner->ShowCancelDialog(Report) : nullptr;
  }
  void Preview(TppReport& Report) override
  {
    if (FInner != nullptr)
      FInner->Preview(Report);
  }

private:
  int32_t FDpi;
  TppUserInterface* FInner;
};

// Millimetre units and an A4 portrait page with margins of MarginMM on every side.
inline void SetA4Page(TppReport& Report, double MarginMM)
{
  Report.SetUnits(utMillimeters);
  TppPrinterSetup& S = Report.PrinterSetup();
  S.SetPaperName("A4");
  S.SetOrientation(poPortrait);
  S.SetmmMarginTop(ppMM(MarginMM));
  S.SetmmMarginBottom(ppMM(MarginMM));
  S.SetmmMarginLeft(ppMM(MarginMM));
  S.SetmmMarginRight(ppMM(MarginMM));
}

} // namespace reporttest
