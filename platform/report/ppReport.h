#pragma once
// Reports: the band layouts that generate pages, with page setup, units, main pipeline, columns and passes
// (TppCustomReport); the printable report with its output settings, devices and events (TppReport); the report of a
// subreport (TppChildReport); and the report class of the templates (TppReportEx).
//
// Print() outputs the report on the device named by DeviceType: "Screen" shows the registered previewer (through
// the user-interface part of the engine), "Printer" prints (print dialog and cancel dialog as set), a file device type
// ("PDF", "PNG", "JPEG", "BMP") writes TextFileName. PrintToDevices() generates the pages for the devices that joined
// the publisher. While pages are generated, AbsolutePageNo, PageNo and the counts describe the page being made; a
// report that prints its page count (a system variable) or asks for psTwoPass runs a first pass that only counts.
//
// BeforePrint fires as a run starts; AfterPrint fires as it ends, on every path: after the last page, after Cancel and
// after a failure (the failure then passes on, whatever AfterPrint does). While the report prints on a printer,
// DeviceType reads "Printer", also when the print started from the preview.
//
// Errors: EReportError (already printing, unknown device type, no previewer), EPrinter (no printer), and whatever the
// report's handlers and devices raise; a failed run ends the devices' job first. Cancel() ends a run quietly.

#include "classes/Component.h"
#include "ppBands.h"
#include "ppDevice.h"
#include "ppPDFSettings.h"
#include "ppPrinterSetup.h"
#include "ppTypes.h"
#include "rtl/DateUtils.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TppDataPipeline;
class TppPrinter;
class TppReport;
class TppSubReport;
class TppUserInterface;

class TppCustomReport : public TComponent
{
  ORVAN_CLASS(TppCustomReport, TComponent)

  explicit TppCustomReport(TComponent* AOwner);
  ~TppCustomReport() override;

  // The band of a kind, or nullptr; not owned.
  TppBand* Band(TppBandKind Kind) const { return FBands[Kind]; }
  TppTitleBand* TitleBand() const;
  TppHeaderBand* HeaderBand() const;
  TppColumnHeaderBand* ColumnHeaderBand() const;
  TppDetailBand* DetailBand() const;
  TppColumnFooterBand* ColumnFooterBand() const;
  TppFooterBand* FooterBand() const;
  TppSummaryBand* SummaryBand() const;
  // The bands present, in band order (title, header, column header, detail, column footer, footer, summary).
  int32_t BandCount() const;
  TppBand* Bands(int32_t Index) const;
  // Makes the bands of kinds the report lacks, owned by the report's owner, and answers the band of Kind.
  TppBand* CreateBand(TppBandKind Kind);

  TppUnitType Units() const { return FUnits; }
  void SetUnits(TppUnitType Value);
  TppPrinterSetup& PrinterSetup() { return FPrinterSetup; }
  const TppPrinterSetup& PrinterSetup() const { return FPrinterSetup; }

  // The pipeline whose records drive the detail band; without one the detail band prints once. Not owned.
  TppDataPipeline* DataPipeline() const { return FDataPipeline; }
  void SetDataPipeline(TppDataPipeline* Value);
  // Ends the run when the main pipeline has no record left (always the case with a pipeline).
  bool AutoStop() const { return FAutoStop; }
  void SetAutoStop(bool Value) { FAutoStop = Value; }
  // Detail columns across the page; ColumnWidth 0 divides the printable width.
  int32_t Columns() const { return FColumns; }
  void SetColumns(int32_t Value) { FColumns = Value < 1 ? 1 : Value; }
  int32_t mmColumnWidth() const { return FColumnWidth; }
  void SetmmColumnWidth(int32_t Value) { FColumnWidth = Value < 0 ? 0 : Value; }
  float ColumnWidth() const;
  void SetColumnWidth(float Value);
  TppPassSettingType PassSetting() const { return FPassSetting; }
  void SetPassSetting(TppPassSettingType Value) { FPassSetting = Value; }
  // Whether a system variable of the report (or of its child reports) prints the page count.
  bool NeedsPageCount() const;

  // State of the page being generated; a child report answers its main report's (page numbers: its own in a
  // section that starts them anew).
  int32_t AbsolutePageNo() const { return PageNumbers().FAbsolutePageNo; }
  // The page count: known in the second pass; during a single pass the pages made so far.
  int32_t AbsolutePageCount() const { return PageNumbers().FAbsolutePageCount; }
  int32_t PageNo() const { return PageNumbers().FPageNo; }
  int32_t PageCount() const { return PageNumbers().FPageCount; }
  bool Printing() const { return RunState().FPrinting; }
  bool FirstPass() const { return RunState().FPass == 1; }
  bool SecondPass() const { return RunState().FPass == 2; }
  // While the engine generates pages it draws the live images (draw commands with DirectDraw) on the device itself,
  // or not at all in a counting pass: a picture made for them beforehand would never be seen.
  bool EngineDrawsLiveImages() const { return RunState().FEngineDrawsLiveImages; }
  TDateTime PrintDateTime() const { return RunState().FPrintDateTime; }

  // The report that prints: this one, or the one holding a child report. Not owned by the caller.
  virtual TppReport* MainReport() = 0;
  // The report whose page numbers this report prints: the main report, or a section child report that numbers its
  // own pages.
  virtual const TppCustomReport& PageNumbers() const { return *this; }
  // The report whose run this report is part of: the main report.
  virtual const TppCustomReport& RunState() const { return *this; }
  // The printer of the main report, or nullptr when none is installed. Not owned by the caller.
  TppPrinter* Printer();

  TNotifyEvent OnStartPage;
  TNotifyEvent OnEndPage;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void SetPrinting(bool Value) { FPrinting = Value; }

private:
  friend class TppBand;
  friend class TppEngine;

  TppBand* FBands[ppBandKindCount] = {};
  TppUnitType FUnits = utInches;
  TppPrinterSetup FPrinterSetup;
  TppDataPipeline* FDataPipeline = nullptr;
  bool FAutoStop = true;
  int32_t FColumns = 1;
  int32_t FColumnWidth = 0;
  TppPassSettingType FPassSetting = psOnePass;
  int32_t FAbsolutePageNo = 0;
  int32_t FAbsolutePageCount = 0;
  int32_t FPageNo = 0;
  int32_t FPageCount = 0;
  bool FPrinting = false;
  int32_t FPass = 0;
  bool FEngineDrawsLiveImages = false;
  TDateTime FPrintDateTime = 0;
};

class TppChildReport : public TppCustomReport
{
  ORVAN_COMPONENT_CLASS(TppChildReport, TppCustomReport)

  explicit TppChildReport(TComponent* AOwner);
  ~TppChildReport() override;

  // The subreport that prints this report; not owned.
  TppSubReport* Parent() const { return FParent; }
  TppReport* MainReport() override;
  const TppCustomReport& PageNumbers() const override;
  const TppCustomReport& RunState() const override;

private:
  friend class TppSubReport;
  TppSubReport* FParent = nullptr;
};

struct TppOutlineSettings
{
  bool Enabled = false;
};

struct TppThumbnailSettings
{
  bool Enabled = true;
  int32_t DeadSpace = 30;
};

struct TppTextSearchSettings
{
  bool Enabled = false;
};

struct TppEmailSettings
{
  std::string ReportFormat = "PDF";
};

// What the print dialog chose for one print.
struct TppPrintRequest
{
  std::vector<int32_t> PageList; // absolute page numbers; empty for all pages
  bool PrintToFile = false;
  std::string FileName; // the PDF file printed to
};

class TppReport : public TppCustomReport
{
  ORVAN_COMPONENT_CLASS(TppReport, TppCustomReport)

  explicit TppReport(TComponent* AOwner);
  ~TppReport() override;

  TppReport* MainReport() override { return this; }

  // Output settings.
  const std::string& DeviceType() const { return FDeviceType; }
  void SetDeviceType(const std::string& Value) { FDeviceType = Value; }
  const std::string& DefaultFileDeviceType() const { return FDefaultFileDeviceType; }
  void SetDefaultFileDeviceType(const std::string& Value) { FDefaultFileDeviceType = Value; }
  // The file of file devices and of printing to a file; "($MyDocuments)" stands for the documents folder.
  const std::string& TextFileName() const { return FTextFileName; }
  void SetTextFileName(const std::string& Value) { FTextFileName = Value; }
  const std::string& ArchiveFileName() const { return FArchiveFileName; }
  void SetArchiveFileName(const std::string& Value) { FArchiveFileName = Value; }
  bool AllowPrintToFile() const { return FAllowPrintToFile; }
  void SetAllowPrintToFile(bool Value) { FAllowPrintToFile = Value; }
  bool AllowPrintToArchive() const { return FAllowPrintToArchive; }
  void SetAllowPrintToArchive(bool Value) { FAllowPrintToArchive = Value; }
  bool ShowPrintDialog() const { return FShowPrintDialog; }
  void SetShowPrintDialog(bool Value) { FShowPrintDialog = Value; }
  bool ShowCancelDialog() const { return FShowCancelDialog; }
  void SetShowCancelDialog(bool Value) { FShowCancelDialog = Value; }
  bool ModalPreview() const { return FModalPreview; }
  void SetModalPreview(bool Value) { FModalPreview = Value; }
  // The cancel dialog keeps the other windows from input while it shows.
  bool ModalCancelDialog() const { return FModalCancelDialog; }
  void SetModalCancelDialog(bool Value) { FModalCancelDialog = Value; }
  bool ShowAutoSearchDialog() const { return FShowAutoSearchDialog; }
  void SetShowAutoSearchDialog(bool Value) { FShowAutoSearchDialog = Value; }
  // Window events are processed after each page while the report prints.
  bool EnableProcessMessages() const { return FEnableProcessMessages; }
  void SetEnableProcessMessages(bool Value) { FEnableProcessMessages = Value; }
  // The language of the engine's own texts; only English is built in.
  const std::string& Language() const { return FLanguage; }
  void SetLanguage(const std::string& Value) { FLanguage = Value; }
  bool SavePrinterSetup() const { return FSavePrinterSetup; }
  void SetSavePrinterSetup(bool Value) { FSavePrinterSetup = Value; }

  TppOutlineSettings& OutlineSettings() { return FOutlineSettings; }
  TppThumbnailSettings& ThumbnailSettings() { return FThumbnailSettings; }
  TppTextSearchSettings& TextSearchSettings() { return FTextSearchSettings; }
  TppEmailSettings& EmailSettings() { return FEmailSettings; }
  TppPDFSettings& PDFSettings() { return FPDFSettings; }
  const TppPDFSettings& PDFSettings() const { return FPDFSettings; }

  // Output.
  void Print();
  // Prints on the printer whatever DeviceType says (the preview's print command); DeviceType is "Printer" meanwhile.
  void PrintToPrinter();
  // Generates the pages for the devices that joined the publisher.
  void PrintToDevices();
  // Ends the running output after the current page; the run then returns without error.
  void Cancel();
  // True when the last run ended on Cancel.
  bool Cancelled() const { return FCancelled; }

  TppPublisher& Publisher() { return FPublisher; }
  // The printer device while the report prints on a printer (from BeforePrint on), else nullptr. Not owned.
  TppPrinterDevice* PrinterDevice() const { return FPrinterDevice; }
  // The previewer form showing the report, or nullptr. Not owned by the caller.
  TComponent* PreviewForm() const { return FPreviewForm; }
  // User-interface part use.
  void SetPreviewForm(TComponent* Value);
  // Fires OnPreviewFormCreate (user-interface part use).
  void DoPreviewFormCreate();
  // Fires BeforePrint and AfterPrint (user-interface part use).
  void DoBeforePrint();
  void DoAfterPrint();

  TNotifyEvent BeforePrint;
  TNotifyEvent AfterPrint;
  TNotifyEvent OnPreviewFormCreate;
  TNotifyEvent OnPrintingComplete;
  TNotifyEvent OnCancel;

  // Engine use.
  bool CheckCancel() const { return FCancelRequested; }
  TppPrinter* ReportPrinter();
  // A page went to the devices; PageCount is 0 while the count is unknown.
  void PageDone(int32_t PageNo, int32_t PageCount);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void RunDevice(TppDevice& Device);
  void PrintToFileDevice(TClass DeviceClass);

  std::string FDeviceType = ppDeviceScreen;
  std::string FDefaultFileDeviceType = ppDevicePDF;
  std::string FTextFileName;
  std::string FArchiveFileName;
  bool FAllowPrintToFile = false;
  bool FAllowPrintToArchive = false;
  bool FShowPrintDialog = true;
  bool FShowCancelDialog = true;
  bool FModalPreview = true;
  bool FModalCancelDialog = true;
  bool FShowAutoSearchDialog = false;
  bool FEnableProcessMessages = true;
  std::string FLanguage = "Default";
  bool FSavePrinterSetup = false;
  TppOutlineSettings FOutlineSettings;
  TppThumbnailSettings FThumbnailSettings;
  TppTextSearchSettings FTextSearchSettings;
  TppEmailSettings FEmailSettings;
  TppPDFSettings FPDFSettings;
  TppPublisher FPublisher{this};
  TppPrinterDevice* FPrinterDevice = nullptr;
  TComponent* FPreviewForm = nullptr;
  std::unique_ptr<TppPrinter> FPrinter;
  std::string FPrinterName;                  // the setup's printer name FPrinter was made for
  TppUserInterface* FPrinterMaker = nullptr; // the user interface that made FPrinter (or found none)
  bool FCancelRequested = false;
  bool FCancelled = false;
  std::function<void(int32_t, int32_t)> FPageDone;
};

// The report class of the templates: the report with nothing added.
class TppReportEx : public TppReport
{
  ORVAN_COMPONENT_CLASS(TppReportEx, TppReport)

  explicit TppReportEx(TComponent* AOwner) : TppReport(AOwner) {}
};
