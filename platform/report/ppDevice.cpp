/*
 * Carries a report's finished pages from the publisher to the devices that joined it, and turns
 * each page's commands into pixels. SetPublisher keeps both sides' pointers in step, since neither
 * owns the other. Pages are shared, so several devices may draw the same one; DrawPage therefore
 * works out each draw rectangle anew just before drawing. A job runs StartJob, ReceivePage for
 * each page a device wants, then EndJob or CancelJob; the printer device opens its document only
 * at the first page. A map from upper-case type text to class lets a device be chosen by name.
 */
#include "ppDevice.h"

#include "ppDrawCmd.h"
#include "ppImageDevice.h"
#include "ppMacros.h"
#include "ppPDFDevice.h"
#include "ppPrinter.h"
#include "rtl/FileUtils.h"
#include "rtl/Streams.h"
#include "rtl/SysUtils.h"

#include <QPainter>
#include <algorithm>
#include <map>

// TppDevice

TppDevice::TppDevice(TComponent* AOwner) : TComponent(AOwner) {}

TppDevice::~TppDevice() { SetPublisher(nullptr); }

void TppDevice::SetPublisher(TppPublisher* Value)
{
  // Setting the same publisher again changes nothing: leaving and rejoining would move the device
  // to the end of the list, whose order decides who gets a page first and which device
  // ResolvingDevice finds.
  if (Value == FPublisher)
    return;
  if (FPublisher != nullptr)
    FPublisher->Remove(this);
  FPublisher = Value;
  if (FPublisher != nullptr)
    FPublisher->Add(this);
}

TppReport* TppDevice::Report() const { return FPublisher != nullptr ? FPublisher->Report() : nullptr; }

void TppDevice::SetPixelsPerInch(int32_t DpiX, int32_t DpiY)
{
  FDpiX = DpiX > 0 ? DpiX : 96;
  FDpiY = DpiY > 0 ? DpiY : 96;
}

void TppDevice::CalcDrawPosition(TppDrawCommand& Command) const
{
  // The right and bottom edges are converted from the sum in micrometres, not by adding a
  // converted width, so commands that share an edge on the page share it in pixels too. The 64-bit
  // cast keeps the sum from overflowing.
  const int32_t L = FOrigin.X + ppMicronsToPixels(Command.Left(), FDpiX);
  const int32_t T = FOrigin.Y + ppMicronsToPixels(Command.Top(), FDpiY);
  const int32_t R = FOrigin.X + ppMicronsToPixels(static_cast<int64_t>(Command.Left()) + Command.Width(), FDpiX);
  const int32_t B = FOrigin.Y + ppMicronsToPixels(static_cast<int64_t>(Command.Top()) + Command.Height(), FDpiY);
  Command.SetDrawRect(TRect{L, T, R, B});
}

bool TppDevice::WantsPage(int32_t AbsolutePageNo) const
{
  return FPageList.empty() || std::find(FPageList.begin(), FPageList.end(), AbsolutePageNo) != FPageList.end();
}

void TppDevice::DrawPage(TppPage& Page, TCanvas& Canvas)
{
  // Canvas() must answer the canvas in use while commands draw. The former one is put back on an
  // exception too, or the device would keep pointing to a canvas that may be gone.
  TCanvas* Saved = FCanvas;
  FCanvas = &Canvas;
  try {
    for (int32_t I = 0; I < Page.DrawCommandCount(); ++I) {
      TppDrawCommand* C = Page.DrawCommands(I);
      CalcDrawPosition(*C);
      C->DrawTo(*this, Canvas);
    }
  } catch (...) {
    FCanvas = Saved;
    throw;
  }
  FCanvas = Saved;
}

void TppDevice::DrawPage(TppPage& Page, QPainter& Painter, const TDeviceCaps& Caps)
{
  TCanvas Canvas(&Painter, Caps);
  try {
    DrawPage(Page, Canvas);
  } catch (...) {
    Canvas.Detach();
    throw;
  }
  Canvas.Detach();
}

QImage TppDevice::RenderPageImage(TppPage& Page, int32_t Dpi)
{
  // The setup's page sizes are taken as micrometres: a width of 215900 at 96 dpi gives 816 pixels.
  // The lower bound of 1 keeps a page without size from giving a null image.
  const int32_t W = std::max(1, ppMicronsToPixels(Page.PrinterSetup().mmPageWidth(), Dpi));
  const int32_t H = std::max(1, ppMicronsToPixels(Page.PrinterSetup().mmPageHeight(), Dpi));
  QImage Image(W, H, QImage::Format_RGB32);
  Image.fill(Qt::white);
  const int32_t SavedX = FDpiX;
  const int32_t SavedY = FDpiY;
  SetPixelsPerInch(Dpi, Dpi);
  QPainter Painter(&Image);
  try {
    DrawPage(Page, Painter, TDeviceCaps::Make(W, H, Dpi, Dpi, TDeviceKind::dkBitmap));
  } catch (...) {
    SetPixelsPerInch(SavedX, SavedY);
    throw;
  }
  Painter.end();
  SetPixelsPerInch(SavedX, SavedY);
  return Image;
}

// TppPublisher

TppPublisher::~TppPublisher()
{
  // Clears the pointers directly: SetPublisher would call Remove and change FDevices during the
  // loop.
  for (TppDevice* D : FDevices)
    D->FPublisher = nullptr;
}

TppDevice* TppPublisher::Devices(int32_t Index) const
{
  if (Index < 0 || Index >= DeviceCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FDevices[static_cast<size_t>(Index)];
}

TppDevice* TppPublisher::ResolvingDevice() const
{
  for (TppDevice* D : FDevices)
    if (D->ResolvesDirectDraw())
      return D;
  return nullptr;
}

void TppPublisher::Add(TppDevice* Device) { FDevices.push_back(Device); }

void TppPublisher::Remove(TppDevice* Device) { std::erase(FDevices, Device); }

void TppPublisher::StartJob()
{
  // Loops over a copy, here and in the other job calls, because a device joining or leaving from
  // its own handler would invalidate iterators into FDevices. An exception from one device ends
  // the round before the later ones are called; only CancelJob goes on past an Exception.
  for (TppDevice* D : std::vector<TppDevice*>(FDevices))
    D->StartJob();
}

void TppPublisher::ReceivePage(const TppPagePtr& Page)
{
  for (TppDevice* D : std::vector<TppDevice*>(FDevices))
    if (D->WantsPage(Page->AbsolutePageNo()))
      D->ReceivePage(Page);
}

void TppPublisher::EndJob()
{
  for (TppDevice* D : std::vector<TppDevice*>(FDevices))
    D->EndJob();
}

void TppPublisher::CancelJob()
{
  for (TppDevice* D : std::vector<TppDevice*>(FDevices)) {
    try {
      D->CancelJob();
    } catch (const Exception&) {
      // Cancelling is best effort: the job ends either way.
    }
  }
}

// TppPrinterDevice

TppPrinterDevice::TppPrinterDevice(TComponent* AOwner) : TppDevice(AOwner) {}

void TppPrinterDevice::SetPrinter(TppPrinter* Value)
{
  FPrinter = Value;
  if (FPrinter != nullptr)
    SetPixelsPerInch(FPrinter->PixelsPerInchX(), FPrinter->PixelsPerInchY());
}

TCanvas* TppPrinterDevice::Canvas() const
{
  if (TCanvas* C = TppDevice::Canvas())
    return C;
  return FPrinter != nullptr ? FPrinter->Canvas() : nullptr;
}

void TppPrinterDevice::StartJob()
{
  if (FPrinter == nullptr)
    throw EPrinter("No printer is installed");
  FPagesPrinted = 0;
}

void TppPrinterDevice::ReceivePage(const TppPagePtr& Page)
{
  if (FPrinter == nullptr)
    throw EPrinter("No printer is installed");
  // The page's setup reaches the printer before its sheet is begun, and the resolution is read
  // again afterwards, as it may differ from what SetPrinter saw. A count of 0 marks the first
  // page, which opens the document.
  FPrinter->SetPrinterSetup(Page->PrinterSetup());
  if (FPagesPrinted == 0)
    FPrinter->BeginDoc();
  else
    FPrinter->NewPage();
  SetPixelsPerInch(FPrinter->PixelsPerInchX(), FPrinter->PixelsPerInchY());
  TCanvas* C = FPrinter->Canvas();
  if (C == nullptr)
    throw EPrinter("The printer \"" + FPrinter->PrinterName() + "\" has no canvas");
  DrawPage(*Page, *C);
  ++FPagesPrinted;
}

void TppPrinterDevice::EndJob()
{
  // A job that received no page never called BeginDoc, so there may be no document to end.
  if (FPrinter != nullptr && FPrinter->Printing())
    FPrinter->EndDoc();
}

void TppPrinterDevice::CancelJob()
{
  if (FPrinter != nullptr && FPrinter->Printing())
    FPrinter->Abort();
}

// TppGraphicsDevice

TppGraphicsDevice::TppGraphicsDevice(TComponent* AOwner) : TppDevice(AOwner) {}

// TppScreenDevice

TppScreenDevice::TppScreenDevice(TComponent* AOwner) : TppGraphicsDevice(AOwner)
{
  const TDeviceCaps& Screen = ScreenDeviceCaps();
  SetPixelsPerInch(Screen.LogPixelsX, Screen.LogPixelsY);
}

void TppScreenDevice::StartJob() { FPages.clear(); }

void TppScreenDevice::ReceivePage(const TppPagePtr& Page)
{
  FPages.push_back(Page);
  if (OnPageReceived)
    OnPageReceived(*this);
}

void TppScreenDevice::EndJob()
{
  // Pages that came without a total get the number of pages held: three pages with count 0 each
  // learn 3. A total already set is kept.
  for (const TppPagePtr& P : FPages)
    if (P->AbsolutePageCount() == 0)
      P->SetAbsolutePageCount(PageCount());
}

TppPagePtr TppScreenDevice::Pages(int32_t Index) const
{
  if (Index < 0 || Index >= PageCount())
    return nullptr;
  return FPages[static_cast<size_t>(Index)];
}

QImage TppScreenDevice::RenderPage(int32_t Index, int32_t Dpi)
{
  const TppPagePtr Page = Pages(Index);
  if (!Page || Dpi <= 0)
    return {};
  return RenderPageImage(*Page, Dpi);
}

// TppFileDevice

TppFileDevice::TppFileDevice(TComponent* AOwner) : TppDevice(AOwner) {}

void TppFileDevice::WriteOutput(const std::vector<uint8_t>& Bytes, const std::string& FileName) const
{
  if (FOutputStream != nullptr) {
    FOutputStream->WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    return;
  }
  const std::string Name = OutputFileName(FileName);
  try {
    WriteFileAtomically(Name, Bytes);
  } catch (Exception& E) {
    // Adds the expanded name to the message; the bare throw keeps the exception's own class.
    E.SetMessage(E.Message() + " \r\nAt: writing \"" + Name + "\"");
    throw;
  }
}

std::string TppFileDevice::OutputFileName(const std::string& FileName) const
{
  const std::string Name = ppExpandFileNameMacros(FileName);
  if (Name.empty())
    throw EReportError("No file name for the " + DeviceName() + " output");
  const std::string Dir = ExtractFileDir(Name);
  if (!Dir.empty() && !DirectoryExists(Dir) && !ForceDirectories(Dir))
    throw EReportError("Cannot create the folder \"" + Dir + "\"");
  return Name;
}

// TppCallbackDevice

TppCallbackDevice::TppCallbackDevice(TComponent* AOwner) : TppDevice(AOwner) {}

void TppCallbackDevice::StartJob()
{
  if (OnStartJob)
    OnStartJob(*this);
}

void TppCallbackDevice::ReceivePage(const TppPagePtr& Page)
{
  if (OnReceivePage)
    OnReceivePage(*this, Page);
}

void TppCallbackDevice::EndJob()
{
  if (OnEndJob)
    OnEndJob(*this);
}

void TppCallbackDevice::CancelJob()
{
  if (OnCancelJob)
    OnCancelJob(*this);
}

// Registry

namespace {
std::map<std::string, TClass>& DeviceClasses()
{
  // Built on the first call, so a registration made during another unit's static initialisation
  // finds it ready.
  static std::map<std::string, TClass> Map = {
      {UpperCase(ppDeviceScreen), TppScreenDevice::ClassInfo()},
      {UpperCase(ppDevicePrinter), TppPrinterDevice::ClassInfo()},
      {UpperCase(ppDevicePDF), TppPDFDevice::ClassInfo()},
      {UpperCase(ppDevicePNG), TppPNGDevice::ClassInfo()},
      {UpperCase(ppDeviceJPEG), TppJPGDevice::ClassInfo()},
      {UpperCase(ppDeviceBMP), TppBMPDevice::ClassInfo()},
  };
  return Map;
}
} // namespace

void ppRegisterDevice(const std::string& DeviceType, TClass DeviceClass)
{
  DeviceClasses()[UpperCase(DeviceType)] = DeviceClass;
}

void ppUnRegisterDevice(const std::string& DeviceType) { DeviceClasses().erase(UpperCase(DeviceType)); }

TClass ppGetDeviceClass(const std::string& DeviceType)
{
  const auto It = DeviceClasses().find(UpperCase(DeviceType));
  return It != DeviceClasses().end() ? It->second : nullptr;
}
