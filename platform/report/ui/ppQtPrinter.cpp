/*
 * Runs a print job through a QPrinter, a QPainter and a canvas, and lists the printers a job can
 * go to. BeginDoc pushes the setup into the QPrinter, starts the painter and lends the base class
 * a canvas on it; NewPage works only after that, and EndDoc or Abort closes the job. The canvas
 * draws through the painter, so it is detached before the painter ends.
 */
#include "ppQtPrinter.h"

#include "rtl/FileUtils.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
TppPrinterInfoProvider& Provider()
{
  // An empty function means that the list comes from Qt.
  static TppPrinterInfoProvider P;
  return P;
}
} // namespace

void ppSetPrinterInfoProvider(TppPrinterInfoProvider Value)
{
  Provider() = std::move(Value);
  ppForgetCurrentPrinter();
}

std::vector<TppPrinterInfo> ppInstalledPrinters()
{
  if (Provider())
    return Provider()();
  std::vector<TppPrinterInfo> Result;
  const QString Default = QPrinterInfo::defaultPrinterName();
  for (const QPrinterInfo& I : QPrinterInfo::availablePrinters()) {
    const auto Modes = I.supportedColorModes();
    // A printer that reports no colour modes counts as a colour printer; one that reports only
    // GrayScale does not.
    Result.push_back(TppPrinterInfo{I.printerName().toStdString(), I.printerName() == Default,
                                    Modes.isEmpty() || Modes.contains(QPrinter::Color)});
  }
  return Result;
}

// Members are destroyed in reverse order: the canvas goes before the painter it draws with, and
// the painter before its printer.
struct TppQtPrinter::TImpl
{
  QPrinter Printer{QPrinter::HighResolution};
  QPainter Painter;
  std::unique_ptr<TCanvas> Canvas;
};

TppQtPrinter::TppQtPrinter(const TppPrinterInfo& Info, const std::string& OutputFileName)
    : TppPrinter(ppDefaultPrinterDpi, ppDefaultPrinterDpi, Info.HasColor), FOutputFileName(OutputFileName),
      FImpl(std::make_unique<TImpl>())
{
  if (!OutputFileName.empty()) {
    FImpl->Printer.setOutputFormat(QPrinter::PdfFormat);
    FImpl->Printer.setOutputFileName(QString::fromStdString(OutputFileName));
    SetPrinterName(OutputFileName);
    SetHasColor(true);
  } else {
    FImpl->Printer.setPrinterName(QString::fromStdString(Info.Name));
    SetPrinterName(Info.Name);
  }
  FImpl->Printer.setFullPage(true);
  // The base class started with ppDefaultPrinterDpi; from here it has the resolution Qt chose.
  SetResolution(FImpl->Printer.resolution(), FImpl->Printer.resolution());
}

// A painter still active here means that neither EndDoc nor Abort ran, so the unfinished document
// is aborted, not completed.
TppQtPrinter::~TppQtPrinter()
{
  if (FImpl->Painter.isActive()) {
    if (FImpl->Canvas)
      FImpl->Canvas->Detach();
    FImpl->Printer.abort();
    FImpl->Painter.end();
  }
}

void TppQtPrinter::ApplyPage()
{
  const TppPrinterSetup& S = PrinterSetup();
  // The setup holds thousandths of a millimetre: 210000 becomes 210 mm.
  const QPageSize Size(QSizeF(S.mmPaperWidth() / 1000.0, S.mmPaperHeight() / 1000.0), QPageSize::Millimeter);
  // One by one: a printer refuses a whole layout whose margins are below its own, even for a full-page print.
  FImpl->Printer.setPageSize(Size);
  FImpl->Printer.setPageOrientation(S.Orientation() == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  FImpl->Printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void TppQtPrinter::BeginDoc()
{
  const TppPrinterSetup& S = PrinterSetup();
  if (!FOutputFileName.empty()) {
    // A bare file name has no directory part and skips this step.
    const std::string Dir = ExtractFileDir(FOutputFileName);
    if (!Dir.empty() && !DirectoryExists(Dir))
      ForceDirectories(Dir);
  }
  FImpl->Printer.setDocName(QString::fromStdString(S.DocumentName()));
  FImpl->Printer.setCopyCount(S.Copies());
  FImpl->Printer.setCollateCopies(S.Collation());
  FImpl->Printer.setColorMode(HasColor() ? QPrinter::Color : QPrinter::GrayScale);
  FImpl->Printer.setDuplex(S.Duplex() == dpNone         ? QPrinter::DuplexNone
                           : S.Duplex() == dpHorizontal ? QPrinter::DuplexShortSide
                                                        : QPrinter::DuplexLongSide);
  // The page layout must be in place before the painter begins, because that opens the first page.
  ApplyPage();
  if (!FImpl->Printer.isValid() || !FImpl->Painter.begin(&FImpl->Printer))
    throw EPrinter("The printer \"" + PrinterName() + "\" cannot start printing");
  // Must come before DeviceCaps is read for the canvas, which would otherwise get the older
  // resolution.
  SetResolution(FImpl->Printer.resolution(), FImpl->Printer.resolution());
  FImpl->Canvas = std::make_unique<TCanvas>(&FImpl->Painter, DeviceCaps());
  SetCanvas(FImpl->Canvas.get());
  SetPrinting(true);
}

void TppQtPrinter::NewPage()
{
  if (!Printing())
    throw EPrinter("The printer \"" + PrinterName() + "\" has no open document");
  // Qt applies a changed layout from the next page on, so it is set before newPage.
  ApplyPage();
  if (!FImpl->Printer.newPage())
    throw EPrinter("The printer \"" + PrinterName() + "\" cannot start a new page");
  FImpl->Canvas->SetDeviceCaps(DeviceCaps());
}

void TppQtPrinter::EndDoc()
{
  // Each step checks its own state, so a call without an open document does no harm.
  if (FImpl->Canvas)
    FImpl->Canvas->Detach();
  SetCanvas(nullptr);
  FImpl->Canvas.reset();
  if (FImpl->Painter.isActive())
    FImpl->Painter.end();
  SetPrinting(false);
}

void TppQtPrinter::Abort()
{
  if (FImpl->Canvas)
    FImpl->Canvas->Detach();
  SetCanvas(nullptr);
  FImpl->Canvas.reset();
  if (FImpl->Painter.isActive()) {
    // Abort comes before end, since ending the painter first would complete the job.
    FImpl->Printer.abort();
    FImpl->Painter.end();
  }
  SetPrinting(false);
}
