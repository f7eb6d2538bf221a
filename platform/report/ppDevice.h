#pragma once
// Devices receive the generated pages of a report and draw them: the printer device, the graphics devices (the
// screen device behind the preview), the file devices (PDF, page images) and the callback device.
//
// A device joins a report's publisher (SetPublisher); the publisher hands every device the job's start, each page as
// it is generated, and the job's end or cancellation. A device draws a page by computing each command's rectangle in
// its own pixels (CalcDrawPosition, or ScaleVertices on graphics devices) and drawing the command on its canvas.
//
// Device classes register under their device type text ("Screen", "Printer", "PDF", "PNG", "JPEG", "BMP") so that a
// report's DeviceType picks one. Errors: a device that cannot write raises EReportError; printing raises EPrinter.

#include "classes/Component.h"
#include "graphics/Canvas.h"
#include "ppTypes.h"

#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TppDrawCommand;
class TppPage;
class TppPrinter;
class TppPublisher;
class TppReport;
class TStream;

using TppPagePtr = std::shared_ptr<TppPage>;

class TppDevice : public TComponent
{
  ORVAN_COMPONENT_CLASS(TppDevice, TComponent)

  explicit TppDevice(TComponent* AOwner);
  ~TppDevice() override;

  // The publisher the device receives pages from; not owned. Setting joins it (nullptr leaves).
  TppPublisher* Publisher() const { return FPublisher; }
  void SetPublisher(TppPublisher* Value);
  // The report of the publisher, or nullptr. Not owned by the caller.
  TppReport* Report() const;

  // The device type text; empty for devices without one.
  virtual std::string DeviceName() const { return {}; }

  // Resolution of the device's pixels and the pixel of the page's top-left corner.
  int32_t PixelsPerInchX() const { return FDpiX; }
  int32_t PixelsPerInchY() const { return FDpiY; }
  void SetPixelsPerInch(int32_t DpiX, int32_t DpiY);
  TPoint Origin() const { return FOrigin; }
  void SetOrigin(const TPoint& Value) { FOrigin = Value; }

  // The canvas the device draws on at the moment, or nullptr. Not owned by the caller.
  virtual TCanvas* Canvas() const { return FCanvas; }
  // Sets the command's DrawRect: its place in micrometres as pixels of this device.
  void CalcDrawPosition(TppDrawCommand& Command) const;

  // Absolute page numbers the device takes (1-based); empty takes every page.
  std::vector<int32_t>& PageList() { return FPageList; }
  bool WantsPage(int32_t AbsolutePageNo) const;

  // Whether draw commands that draw themselves are asked to draw on this device while pages are generated.
  virtual bool ResolvesDirectDraw() const { return false; }

  // The job. StartJob and EndJob frame the pages of one output; CancelJob ends it early.
  virtual void StartJob() {}
  virtual void ReceivePage(const TppPagePtr& Page) { (void)Page; }
  virtual void EndJob() {}
  virtual void CancelJob() {}

  // Draws every command of Page on Canvas (the device's canvas meanwhile).
  void DrawPage(TppPage& Page, TCanvas& Canvas);
  // Draws Page through Painter on a device of Caps.
  void DrawPage(TppPage& Page, QPainter& Painter, const TDeviceCaps& Caps);
  // Page drawn on a white image of Dpi on both axes (the device's resolution meanwhile).
  QImage RenderPageImage(TppPage& Page, int32_t Dpi);

  // Engine use: Canvas() answers Value until cleared.
  void SetCanvas(TCanvas* Value) { FCanvas = Value; }

private:
  friend class TppPublisher;
  TppPublisher* FPublisher = nullptr;
  int32_t FDpiX = 96;
  int32_t FDpiY = 96;
  TPoint FOrigin;
  TCanvas* FCanvas = nullptr;
  std::vector<int32_t> FPageList;
};

// Hands the pages of a report to its devices. Owned by the report; devices are not owned.
class TppPublisher : public TObject
{
  ORVAN_CLASS(TppPublisher, TObject)

  explicit TppPublisher(TppReport* AReport) : FReport(AReport) {}
  ~TppPublisher() override;

  TppReport* Report() const { return FReport; }
  int32_t DeviceCount() const { return static_cast<int32_t>(FDevices.size()); }
  TppDevice* Devices(int32_t Index) const;
  // The first device that resolves draw commands that draw themselves, or nullptr.
  TppDevice* ResolvingDevice() const;

  void StartJob();
  void ReceivePage(const TppPagePtr& Page);
  void EndJob();
  void CancelJob();

private:
  friend class TppDevice;
  void Add(TppDevice* Device);
  void Remove(TppDevice* Device);

  TppReport* FReport;
  std::vector<TppDevice*> FDevices; // not owned
};

// Prints through a printer: pages are drawn on the printer's canvas, one printer page each.
class TppPrinterDevice : public TppDevice
{
  ORVAN_COMPONENT_CLASS(TppPrinterDevice, TppDevice)

  explicit TppPrinterDevice(TComponent* AOwner);

  std::string DeviceName() const override { return ppDevicePrinter; }
  // The printer; not owned (the report owns its printer). nullptr when none is installed.
  TppPrinter* Printer() const { return FPrinter; }
  void SetPrinter(TppPrinter* Value);
  // The printer's canvas.
  TCanvas* Canvas() const override;

  bool ResolvesDirectDraw() const override { return FPrinter != nullptr; }
  void StartJob() override;
  void ReceivePage(const TppPagePtr& Page) override;
  void EndJob() override;
  void CancelJob() override;

  // Pages printed so far in the job.
  int32_t PagesPrinted() const { return FPagesPrinted; }

private:
  TppPrinter* FPrinter = nullptr;
  int32_t FPagesPrinted = 0;
};

// A device that draws on a raster canvas: computes draw rectangles by scaling.
class TppGraphicsDevice : public TppDevice
{
  ORVAN_COMPONENT_CLASS(TppGraphicsDevice, TppDevice)

  explicit TppGraphicsDevice(TComponent* AOwner);
  // Sets the command's DrawRect in this device's pixels (the same as CalcDrawPosition).
  void ScaleVertices(TppDrawCommand& Command) const { CalcDrawPosition(Command); }
};

// The device behind the preview: keeps the pages of the job and draws any of them at any resolution.
class TppScreenDevice : public TppGraphicsDevice
{
  ORVAN_COMPONENT_CLASS(TppScreenDevice, TppGraphicsDevice)

  explicit TppScreenDevice(TComponent* AOwner);

  std::string DeviceName() const override { return ppDeviceScreen; }
  bool ResolvesDirectDraw() const override { return true; }
  // A new job drops the pages of the last one.
  void StartJob() override;
  void ReceivePage(const TppPagePtr& Page) override;
  // The pages of a report printed in one pass learn their count.
  void EndJob() override;

  int32_t PageCount() const { return static_cast<int32_t>(FPages.size()); }
  // 0-based; nullptr outside the pages. Shared with the caller.
  TppPagePtr Pages(int32_t Index) const;
  // Draws page Index on a white image of Dpi (both axes); a null image outside the pages.
  QImage RenderPage(int32_t Index, int32_t Dpi);
  // Called after each page arrives.
  std::function<void(TppScreenDevice& Device)> OnPageReceived;

private:
  std::vector<TppPagePtr> FPages;
};

// Writes a file, or into a stream when one is given.
class TppFileDevice : public TppDevice
{
  ORVAN_COMPONENT_CLASS(TppFileDevice, TppDevice)

  explicit TppFileDevice(TComponent* AOwner);

  // The file written; "($MyDocuments)" stands for the user's documents folder.
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& Value) { FFileName = Value; }
  // The stream written instead of the file; not owned.
  TStream* OutputStream() const { return FOutputStream; }
  void SetOutputStream(TStream* Value) { FOutputStream = Value; }

protected:
  // Writes Bytes into the stream, or (built fully first) into FileName, creating its folder.
  void WriteOutput(const std::vector<uint8_t>& Bytes, const std::string& FileName) const;
  // The file to write for FileName: its macros expanded and its folder created. Raises EReportError when there is no
  // name or the folder cannot be made.
  std::string OutputFileName(const std::string& FileName) const;

private:
  std::string FFileName;
  TStream* FOutputStream = nullptr;
};

// Hands each page to a function: for callers that draw or store pages themselves.
class TppCallbackDevice : public TppDevice
{
  ORVAN_COMPONENT_CLASS(TppCallbackDevice, TppDevice)

  explicit TppCallbackDevice(TComponent* AOwner);

  bool ResolvesDirectDraw() const override { return FResolvesDirectDraw; }
  void SetResolvesDirectDraw(bool Value) { FResolvesDirectDraw = Value; }

  void StartJob() override;
  void ReceivePage(const TppPagePtr& Page) override;
  void EndJob() override;
  void CancelJob() override;

  std::function<void(TppCallbackDevice& Device)> OnStartJob;
  std::function<void(TppCallbackDevice& Device, const TppPagePtr& Page)> OnReceivePage;
  std::function<void(TppCallbackDevice& Device)> OnEndJob;
  std::function<void(TppCallbackDevice& Device)> OnCancelJob;

private:
  bool FResolvesDirectDraw = false;
};

// Device classes by device type text (ASCII case-insensitive). The engine registers "Screen", "Printer", "PDF",
// "PNG", "JPEG" and "BMP"; registering a name again replaces its class.
void ppRegisterDevice(const std::string& DeviceType, TClass DeviceClass);
void ppUnRegisterDevice(const std::string& DeviceType);
// nullptr for an unknown type.
TClass ppGetDeviceClass(const std::string& DeviceType);
