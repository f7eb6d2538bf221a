#include "ppPDFDevice.h"

#include "ppDrawCmd.h"
#include "ppMacros.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QUrl>

struct TppPDFDevice::TWriter
{
  QByteArray Bytes;
  QBuffer Buffer{&Bytes};
  std::unique_ptr<QPdfWriter> Writer;
  QPainter Painter;
};

namespace {
QPageLayout PageLayout(const TppPrinterSetup& Setup)
{
  const QPageSize Size(QSizeF(Setup.mmPaperWidth() / 1000.0, Setup.mmPaperHeight() / 1000.0), QPageSize::Millimeter);
  return QPageLayout(Size, Setup.Orientation() == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}
} // namespace

TppPDFDevice::TppPDFDevice(TComponent* AOwner) : TppFileDevice(AOwner) { SetPixelsPerInch(FResolution, FResolution); }

TppPDFDevice::~TppPDFDevice()
{
  if (FWriter && FWriter->Painter.isActive())
    FWriter->Painter.end();
}

void TppPDFDevice::StartJob()
{
  FWriter = std::make_unique<TWriter>();
  FWriter->Buffer.open(QIODevice::WriteOnly);
  FWriter->Writer = std::make_unique<QPdfWriter>(&FWriter->Buffer);
  FWriter->Writer->setResolution(FResolution);
  FWriter->Writer->setTitle(QString::fromStdString(FPDFSettings.Title()));
  FWriter->Writer->setCreator(QString::fromStdString(FPDFSettings.Creator()));
  SetPixelsPerInch(FResolution, FResolution);
  FPageCount = 0;
}

void TppPDFDevice::ReceivePage(const TppPagePtr& Page)
{
  if (!FWriter)
    StartJob();
  FWriter->Writer->setPageLayout(PageLayout(Page->PrinterSetup()));
  if (FPageCount == 0) {
    if (!FWriter->Painter.begin(FWriter->Writer.get()))
      throw EReportError("The PDF document cannot be started");
  } else {
    FWriter->Writer->newPage();
  }
  const int32_t W = ppMicronsToPixels(Page->PrinterSetup().mmPageWidth(), FResolution);
  const int32_t H = ppMicronsToPixels(Page->PrinterSetup().mmPageHeight(), FResolution);
  DrawPage(*Page, FWriter->Painter, TDeviceCaps::Make(W, H, FResolution, FResolution, TDeviceKind::dkPrinter));
  ++FPageCount;
}

void TppPDFDevice::EndJob()
{
  if (!FWriter)
    return;
  if (FWriter->Painter.isActive())
    FWriter->Painter.end();
  FWriter->Writer.reset();
  FWriter->Buffer.close();
  const std::vector<uint8_t> Raw(FWriter->Bytes.begin(), FWriter->Bytes.end());
  FWriter.reset();
  if (FPageCount == 0)
    throw EReportError("The report has no page to write as PDF");
  WriteOutput(ppFinishPdfDocument(Raw, FPDFSettings), FileName());
  if (FPDFSettings.OpenPDFFile() && OutputStream() == nullptr)
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(ppExpandFileNameMacros(FileName()))));
}

void TppPDFDevice::CancelJob()
{
  if (FWriter && FWriter->Painter.isActive())
    FWriter->Painter.end();
  FWriter.reset();
}
