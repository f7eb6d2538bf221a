#pragma once
// The printer a report prints through, as the engine sees it: its setup, resolution, colour capability, an
// information device context and, while a document is open (or a draw command is being recorded), the canvas that
// draws on it.
//
// The base class is an information printer: it knows its resolution and page but has no device behind it, so its
// document operations raise EPrinter. The user-interface part of the engine derives the printer that prints through
// the system's print service. Ownership: the report owns its printer; the canvases are owned by the printer.

#include "classes/Object.h"
#include "graphics/Canvas.h"
#include "ppPrinterSetup.h"

#include <memory>
#include <string>

class TppPrinter : public TObject
{
  ORVAN_CLASS(TppPrinter, TObject)

  TppPrinter(int32_t DpiX = ppDefaultPrinterDpi, int32_t DpiY = ppDefaultPrinterDpi, bool HasColor = true);
  ~TppPrinter() override;

  // The printer's own name (the system's name of the device); "Default" for the information printer.
  const std::string& PrinterName() const { return FPrinterName; }

  const TppPrinterSetup& PrinterSetup() const { return FPrinterSetup; }
  // Takes the setup's page (paper, orientation, margins); the setup's printer name does not change this printer.
  void SetPrinterSetup(const TppPrinterSetup& Value);

  int32_t PixelsPerInchX() const { return FDpiX; }
  int32_t PixelsPerInchY() const { return FDpiY; }
  bool HasColor() const { return FHasColor; }

  // The page of the current setup at the printer's resolution; the whole paper is printable.
  TDeviceCaps DeviceCaps() const;
  // The information device context: a canvas that carries the printer's capabilities but does not draw.
  HDC DC();
  // The canvas of the open document or of the running recording; nullptr otherwise. Not owned by the caller.
  TCanvas* Canvas() const { return FRecording != nullptr ? FRecording : FCanvas; }

  // Documents. Pages are drawn on Canvas() between BeginDoc and EndDoc; NewPage starts the next one.
  virtual void BeginDoc();
  virtual void NewPage();
  virtual void EndDoc();
  virtual void Abort();
  bool Printing() const { return FPrinting; }

  // Engine use: Canvas() answers Recording until EndRecording.
  void BeginRecording(TCanvas& Recording) { FRecording = &Recording; }
  void EndRecording() { FRecording = nullptr; }

protected:
  void SetPrinterName(const std::string& Value) { FPrinterName = Value; }
  void SetResolution(int32_t DpiX, int32_t DpiY);
  void SetHasColor(bool Value) { FHasColor = Value; }
  void SetPrinting(bool Value) { FPrinting = Value; }
  // The document canvas; not owned here.
  void SetCanvas(TCanvas* Value) { FCanvas = Value; }

private:
  std::string FPrinterName = "Default";
  TppPrinterSetup FPrinterSetup;
  int32_t FDpiX;
  int32_t FDpiY;
  bool FHasColor;
  bool FPrinting = false;
  TCanvas* FCanvas = nullptr;
  TCanvas* FRecording = nullptr;
  std::unique_ptr<TCanvas> FInfoCanvas;
};

// The engine's current printer: the system's default printer, made through the user-interface part; nullptr when
// none is installed. Looked up once: not owned by the caller, it lives until the user interface changes.
TppPrinter* ppCurrentPrinter();
// Looks the current printer up again at the next ppCurrentPrinter: the printers changed.
void ppForgetCurrentPrinter();
