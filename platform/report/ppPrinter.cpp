/*
 * Answers questions about page and resolution through an information canvas, while starting a
 * document or page raises EPrinter and ending or aborting one just clears the printing flag. The
 * canvas is made at the first DC call and then kept, so changes of setup or resolution pass the
 * new capabilities on to it.
 */
#include "ppPrinter.h"

TppPrinter::TppPrinter(int32_t DpiX, int32_t DpiY, bool HasColor) : FDpiX(DpiX), FDpiY(DpiY), FHasColor(HasColor) {}

TppPrinter::~TppPrinter() = default;

void TppPrinter::SetPrinterSetup(const TppPrinterSetup& Value)
{
  FPrinterSetup.Assign(&Value);
  if (FInfoCanvas)
    FInfoCanvas->SetDeviceCaps(DeviceCaps());
}

void TppPrinter::SetResolution(int32_t DpiX, int32_t DpiY)
{
  FDpiX = DpiX > 0 ? DpiX : ppDefaultPrinterDpi;
  FDpiY = DpiY > 0 ? DpiY : ppDefaultPrinterDpi;
  if (FInfoCanvas)
    FInfoCanvas->SetDeviceCaps(DeviceCaps());
}

TDeviceCaps TppPrinter::DeviceCaps() const
{
  // The setup's page size already follows the orientation, so width and height are not swapped
  // here.
  TDeviceCaps Caps =
      TDeviceCaps::Make(ppMicronsToPixels(FPrinterSetup.mmPageWidth(), FDpiX),
                        ppMicronsToPixels(FPrinterSetup.mmPageHeight(), FDpiY), FDpiX, FDpiY, TDeviceKind::dkPrinter);
  Caps.BitsPerPixel = FHasColor ? 24 : 1;
  return Caps;
}

HDC TppPrinter::DC()
{
  if (!FInfoCanvas) {
    FInfoCanvas = std::make_unique<TCanvas>();
    FInfoCanvas->SetDeviceCaps(DeviceCaps());
  }
  return FInfoCanvas.get();
}

void TppPrinter::BeginDoc() { throw EPrinter("The printer \"" + FPrinterName + "\" cannot print"); }

void TppPrinter::NewPage() { throw EPrinter("The printer \"" + FPrinterName + "\" cannot print"); }

void TppPrinter::EndDoc() { FPrinting = false; }

void TppPrinter::Abort() { FPrinting = false; }
