/*
 * Runs a report and answers what its parts ask about it while it prints. Print chooses by device
 * type between the previewer, the printer and a file device; the last two attach their device to
 * FPublisher in RunDevice and meet in PrintToDevices, where the engine runs and the print events
 * fire. Bands sit in FBands, one slot per kind, and those made here belong to the report's owner.
 * A child report passes questions about the main report, page numbers and run state up through its
 * subreport. Printers come from the installed user interface and are cached.
 */
#include "ppReport.h"

#include "ppComponent.h"
#include "ppCtrls.h"
#include "ppDB.h"
#include "ppEngine.h"
#include "ppMacros.h"
#include "ppPDFDevice.h"
#include "ppPrinter.h"
#include "ppRegion.h"
#include "ppUserInterface.h"
#include "rtl/SysUtils.h"

#include <functional>

namespace {
TppUserInterface* GUserInterface = nullptr;

// Whether a band of the report, or of a report printed by one of its subreports, prints the page count.
bool BandsNeedPageCount(const TppCustomReport& Report, int Depth)
{
  // Stops the recursion when child reports contain each other. The report asked is depth 0, so
  // seventeen levels, 0 to 16, are searched.
  if (Depth > 16)
    return false;
  for (int32_t B = 0; B < Report.BandCount(); ++B) {
    const TppBand* Band = Report.Bands(B);
    for (int32_t I = 0; I < Band->ObjectCount(); ++I) {
      const TppComponent* C = Band->Objects(I);
      if (const auto* V = dynamic_cast<const TppSystemVariable*>(C); V != nullptr && V->NeedsPageCount())
        return true;
      if (const auto* S = dynamic_cast<const TppSubReport*>(C); S != nullptr && S->ChildReport() != nullptr)
        if (BandsNeedPageCount(*S->ChildReport(), Depth + 1))
          return true;
    }
  }
  return false;
}
} // namespace

std::unique_ptr<TppPrinter>& CurrentPrinter()
{
  static std::unique_ptr<TppPrinter> P;
  return P;
}

// Whether the user interface was asked for the current printer: it is asked once, found or not, since asking costs
// a round to the print system.
static bool CurrentPrinterAsked = false;

void ppForgetCurrentPrinter()
{
  CurrentPrinter().reset();
  CurrentPrinterAsked = false;
}

void ppSetUserInterface(TppUserInterface* Value)
{
  // The cached printer was made by the old interface, so it goes before the pointer changes;
  // setting the same interface again keeps it.
  if (Value != GUserInterface)
    ppForgetCurrentPrinter();
  GUserInterface = Value;
}

TppPrinter* ppCurrentPrinter()
{
  if (GUserInterface == nullptr)
    return nullptr;
  if (!CurrentPrinterAsked) {
    // If this throws, the flag below stays unset and the next call asks again.
    CurrentPrinter() = GUserInterface->CreatePrinter(TppPrinterSetup(), {});
    CurrentPrinterAsked = true;
  }
  return CurrentPrinter().get();
}

TppUserInterface* ppUserInterface() { return GUserInterface; }

// TppCustomReport

TppCustomReport::TppCustomReport(TComponent* AOwner) : TComponent(AOwner) {}

TppCustomReport::~TppCustomReport()
{
  // The bands may outlive the report, so each loses its pointer to it.
  for (TppBand*& B : FBands)
    if (B != nullptr) {
      B->FReport = nullptr;
      B = nullptr;
    }
}

// The casts in these accessors are unchecked: they rely on each slot holding only a band of its
// own kind. An empty slot gives null.
TppTitleBand* TppCustomReport::TitleBand() const { return static_cast<TppTitleBand*>(FBands[bkTitle]); }
TppHeaderBand* TppCustomReport::HeaderBand() const { return static_cast<TppHeaderBand*>(FBands[bkHeader]); }
TppColumnHeaderBand* TppCustomReport::ColumnHeaderBand() const
{
  return static_cast<TppColumnHeaderBand*>(FBands[bkColumnHeader]);
}
TppDetailBand* TppCustomReport::DetailBand() const { return static_cast<TppDetailBand*>(FBands[bkDetail]); }
TppColumnFooterBand* TppCustomReport::ColumnFooterBand() const
{
  return static_cast<TppColumnFooterBand*>(FBands[bkColumnFooter]);
}
TppFooterBand* TppCustomReport::FooterBand() const { return static_cast<TppFooterBand*>(FBands[bkFooter]); }
TppSummaryBand* TppCustomReport::SummaryBand() const { return static_cast<TppSummaryBand*>(FBands[bkSummary]); }

int32_t TppCustomReport::BandCount() const
{
  int32_t N = 0;
  for (const TppBand* B : FBands)
    if (B != nullptr)
      ++N;
  return N;
}

TppBand* TppCustomReport::Bands(int32_t Index) const
{
  int32_t N = 0;
  // Empty slots are not counted: with only slots 1 and 3 filled, Bands(0) is slot 1 and Bands(1)
  // is slot 3. A negative index matches nothing and ends at the throw.
  for (TppBand* B : FBands)
    if (B != nullptr && N++ == Index)
      return B;
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

TppBand* TppCustomReport::CreateBand(TppBandKind Kind)
{
  if (FBands[Kind] != nullptr)
    return FBands[Kind];
  if (Owner() == nullptr)
    throw EReportError("A report without owner cannot make bands");
  TComponent& O = *Owner();
  TppBand* B = nullptr;
  switch (Kind) {
  case bkTitle:
    B = TComponent::Create<TppTitleBand>(O);
    break;
  case bkHeader:
    B = TComponent::Create<TppHeaderBand>(O);
    break;
  case bkColumnHeader:
    B = TComponent::Create<TppColumnHeaderBand>(O);
    break;
  case bkDetail:
    B = TComponent::Create<TppDetailBand>(O);
    break;
  case bkColumnFooter:
    B = TComponent::Create<TppColumnFooterBand>(O);
    break;
  case bkFooter:
    B = TComponent::Create<TppFooterBand>(O);
    break;
  case bkSummary:
    B = TComponent::Create<TppSummaryBand>(O);
    break;
  }
  B->SetReport(this);
  return B;
}

void TppCustomReport::SetUnits(TppUnitType Value)
{
  // Stored lengths are not converted. Both units must change together, or the setup's float
  // accessors would work in another unit than the report's.
  FUnits = Value;
  FPrinterSetup.SetUnits(Value);
}

void TppCustomReport::SetDataPipeline(TppDataPipeline* Value) { ppSetReference(*this, FDataPipeline, Value); }

float TppCustomReport::ColumnWidth() const
{
  return static_cast<float>(ppFromMMThousandths(FColumnWidth, FUnits, pprtHorizontal, nullptr));
}

void TppCustomReport::SetColumnWidth(float Value)
{
  SetmmColumnWidth(ppToMMThousandths(Value, FUnits, pprtHorizontal, nullptr));
}

bool TppCustomReport::NeedsPageCount() const { return BandsNeedPageCount(*this, 0); }

TppPrinter* TppCustomReport::Printer()
{
  TppReport* Main = MainReport();
  return Main != nullptr ? Main->ReportPrinter() : nullptr;
}

void TppCustomReport::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataPipeline)
    FDataPipeline = nullptr;
}

// TppChildReport

TppChildReport::TppChildReport(TComponent* AOwner) : TppCustomReport(AOwner) {}

TppChildReport::~TppChildReport()
{
  // SetChildReport clears both ends, so the subreport is not left pointing at a destroyed child.
  if (FParent != nullptr)
    FParent->SetChildReport(nullptr);
}

TppReport* TppChildReport::MainReport()
{
  TppCustomReport* Parent = FParent != nullptr ? FParent->Report() : nullptr;
  return Parent != nullptr ? Parent->MainReport() : nullptr;
}

const TppCustomReport& TppChildReport::PageNumbers() const
{
  // The search upwards ends at the nearest section that restarts numbering: a pbChild report
  // inside such a section counts with the section, not with the main report.
  if (FParent != nullptr && FParent->PrintBehavior() == pbSection && FParent->ResetPageNo())
    return *this;
  const TppCustomReport* Parent = FParent != nullptr ? FParent->Report() : nullptr;
  return Parent != nullptr ? Parent->PageNumbers() : *this;
}

const TppCustomReport& TppChildReport::RunState() const
{
  const TppCustomReport* Parent = FParent != nullptr ? FParent->Report() : nullptr;
  return Parent != nullptr ? Parent->RunState() : *this;
}

// TppReport

TppReport::TppReport(TComponent* AOwner) : TppCustomReport(AOwner) {}

TppReport::~TppReport() = default;

void TppReport::SetPreviewForm(TComponent* Value) { ppSetReference(*this, FPreviewForm, Value); }

void TppReport::DoPreviewFormCreate()
{
  if (OnPreviewFormCreate)
    OnPreviewFormCreate(this);
}

void TppReport::DoBeforePrint()
{
  if (BeforePrint)
    BeforePrint(this);
}

void TppReport::DoAfterPrint()
{
  if (AfterPrint)
    AfterPrint(this);
}

void TppReport::Print()
{
  if (Printing())
    throw EReportError("The report " + Name() + " is printing already");
  const std::string Type = FDeviceType.empty() ? ppDeviceScreen : FDeviceType;
  if (SameText(Type, ppDeviceScreen)) {
    TppUserInterface* UI = ppUserInterface();
    if (UI == nullptr)
      throw EReportError("The report cannot be shown: no previewer is installed");
    UI->Preview(*this);
    return;
  }
  if (SameText(Type, ppDevicePrinter)) {
    PrintToPrinter();
    return;
  }
  // PrintToFileDevice casts without checking and calls the factory, so the class and its factory
  // are both tested here.
  const TClass DeviceClass = ppGetDeviceClass(Type);
  if (DeviceClass == nullptr || !DeviceClass->InheritsFrom(TppFileDevice::ClassInfo()) ||
      DeviceClass->Factory == nullptr)
    throw EReportError("The device type \"" + Type + "\" is not supported");
  PrintToFileDevice(DeviceClass);
}

void TppReport::PrintToFileDevice(TClass DeviceClass)
{
  TObjectPtr<TppDevice> Device(static_cast<TppDevice*>(DeviceClass->Factory(nullptr)));
  auto& File = static_cast<TppFileDevice&>(*Device);
  File.SetFileName(ppExpandFileNameMacros(FTextFileName));
  if (auto* Pdf = dynamic_cast<TppPDFDevice*>(&File))
    Pdf->SetPDFSettings(FPDFSettings);
  RunDevice(*Device);
}

void TppReport::RunDevice(TppDevice& Device)
{
  // The device is a local of the caller while FPublisher lives as long as the report, so the
  // device is detached on success and on failure alike.
  Device.SetPublisher(&FPublisher);
  try {
    PrintToDevices();
  } catch (...) {
    Device.SetPublisher(nullptr);
    throw;
  }
  Device.SetPublisher(nullptr);
}

void TppReport::PrintToPrinter()
{
  if (Printing())
    throw EReportError("The report " + Name() + " is printing already");
  TppUserInterface* UI = ppUserInterface();
  if (UI == nullptr)
    throw EPrinter("No printer is installed");
  TppPrintRequest Request;
  // A declined dialog ends the call quietly, before any of the report's print state is changed
  // here.
  if (FShowPrintDialog && !UI->ExecutePrintDialog(*this, Request))
    return;
  std::string OutputFile;
  if (Request.PrintToFile)
    OutputFile = ppExpandFileNameMacros(Request.FileName.empty() ? FTextFileName : Request.FileName);
  std::unique_ptr<TppPrinter> Printer = UI->CreatePrinter(PrinterSetup(), OutputFile);
  if (!Printer)
    throw EPrinter(PrinterSetup().UsesDefaultPrinter()
                       ? "No printer is installed"
                       : "The printer \"" + PrinterSetup().PrinterName() + "\" is not installed");
  // Device is given a bare pointer to Printer, so it is declared after it and destroyed first.
  TObjectPtr<TppPrinterDevice> Device = TComponent::Create<TppPrinterDevice>();
  Device->SetPrinter(Printer.get());
  Device->PageList() = Request.PageList;
  FPrinterDevice = Device.get();
  const std::string DeviceType = FDeviceType;
  // During the run the report gives the printer as its device type, whatever was set before;
  // Finish puts the old value back.
  FDeviceType = ppDevicePrinter;
  std::unique_ptr<TppCancelDialogHandle> CancelDialog;
  auto Finish = [&] {
    // The callback refers to the local CancelDialog, so it must go before the dialog does and
    // before this function returns.
    FPageDone = nullptr;
    CancelDialog.reset();
    FPrinterDevice = nullptr;
    FDeviceType = DeviceType;
  };
  try {
    if (FShowCancelDialog) {
      CancelDialog = UI->ShowCancelDialog(*this);
      FPageDone = [&CancelDialog](int32_t PageNo, int32_t PageCount) {
        if (CancelDialog)
          CancelDialog->PageDone(PageNo, PageCount);
      };
    }
    RunDevice(*Device);
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
}

void TppReport::PrintToDevices()
{
  if (Printing())
    throw EReportError("The report " + Name() + " is printing already");
  // A request left from an earlier run must not stop this one.
  FCancelRequested = false;
  FCancelled = false;
  // Set before DoBeforePrint so that a Cancel from its handler is recorded and a nested Print is
  // refused.
  SetPrinting(true);
  try {
    DoBeforePrint();
    TppEngine Engine(*this, FPublisher);
    Engine.Run();
  } catch (const TppCancelled&) {
    // Cancelling is no failure: the call returns normally, AfterPrint comes before OnCancel, and
    // OnPrintingComplete is not raised. Printing is switched off first, so both handlers see a
    // finished run.
    SetPrinting(false);
    FCancelled = true;
    DoAfterPrint();
    if (OnCancel)
      OnCancel(this);
    return;
  } catch (...) {
    SetPrinting(false);
    try {
      DoAfterPrint();
    } catch (...) { // the run's own failure is the one to report
    }
    throw;
  }
  SetPrinting(false);
  DoAfterPrint();
  // With a screen device attached OnPrintingComplete is left out, even if other devices were
  // served as well.
  bool Screen = false;
  for (int32_t I = 0; I < FPublisher.DeviceCount(); ++I)
    Screen = Screen || Is<TppScreenDevice>(FPublisher.Devices(I));
  if (!Screen && OnPrintingComplete)
    OnPrintingComplete(this);
}

void TppReport::Cancel()
{
  // Only leaves a request; the run ends when TppCancelled reaches PrintToDevices. Outside a run
  // this does nothing.
  if (Printing())
    FCancelRequested = true;
}

void TppReport::PageDone(int32_t PageNo, int32_t PageCount)
{
  if (FPageDone)
    FPageDone(PageNo, PageCount);
}

TppPrinter* TppReport::ReportPrinter()
{
  TppUserInterface* UI = ppUserInterface();
  if (UI == nullptr)
    return nullptr;
  // The interface and the name identify the cached printer. They are recorded even when no printer
  // was made, so a name that gave none is not asked for again until one of them changes.
  if (UI != FPrinterMaker || FPrinterName != PrinterSetup().PrinterName()) {
    FPrinter = UI->CreatePrinter(PrinterSetup(), {});
    FPrinterName = PrinterSetup().PrinterName();
    FPrinterMaker = UI;
  }
  // Paper, margins or copies can change under the same name, so the setup is passed on at every
  // call: going from A4 to Letter keeps the printer, another name makes a new one.
  if (FPrinter)
    FPrinter->SetPrinterSetup(PrinterSetup());
  return FPrinter.get();
}

void TppReport::Notification(TComponent* AComponent, TOperation Operation)
{
  TppCustomReport::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPreviewForm)
    FPreviewForm = nullptr;
}
