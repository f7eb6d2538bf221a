#pragma once
// The report data module: the report tables and their field components, the settings it reads, the loading of a
// report file into the tables and the attributes of the run that follows.
//
// Tables: Detail, Leads, ClinicNotes and Scp hold one report as a report file carries it; the lead tables
// tblLead1_ .. tblLead13_ hold the leads of one print run, one table per lead slot. Field components are named after
// their table and column (TblRptDetail_ReportType) and owned by the module; each table lists its own.
//
// Lifecycle: built (DataModule_Create) -> InitializeModule (settings file on the ini file, zip module, tables open)
// -> any number of loads -> freed by its owner (DataModule_Destroy).
//
// Errors: a load raises the failure of the layer that failed with one "At:" line per layer ("At:
// LoadMemTablesFromNewTuqFile()", "At: TdtmRptTable.LoadMemTablesFromTuqFile()", "At: TdtmRptTable.LoadFromFile()",
// "At: TdtmRptTable.ExecCmdLineParams()"); a report file of the obsolete layout that the conversion library cannot
// convert raises the library's error text as Exception, and a missing library or export raises WindowsException
// (both with "At: ConvertTuqReportToXmlString()"). Otherwise the errors of the data layer (data/DB.h) and the settings
// components.

#include "RegIniFiles.h"
#include "dmRptTableArgs.h"
#include "dmRptTableAttributes.h"
#include "dmRptTableTypes.h"
#include "dmZip.h"
#include "utCommonTypes.h"
#include "utDataSetsToXML.h"
#include "utExportCommon.h"
#include "utTypes.h"

#include "classes/Classes.h"
#include "controls/FileDialogs.h"
#include "data/DB.h"
#include "report/ppReport.h"
#include "rtl/StringList.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The class of the report tables: in the viewer it is the memory dataset of the data layer.
using TTessalyMemData = TdxMemData;

// The folders in $TMPDIR that page-image saves of earlier versions wrote their pages in; a save killed in the middle
// left its folder behind. InitializeModule and every page-image save remove this user's.
inline constexpr const char* LeftoverPagesFolderPrefix = "orvan-pages-";

class TDBBuffer;
class TDbVCurve;
class TgtBMPEngine;
class TgtCustomDocumentEngine;
class TgtJPEGEngine;
class TgtPDFEngine;
class TgtPNGEngine;
class TgtRBExportInterface;
class TMessageGroup;
class TPDBLineYSeries;
class TPGraph;
class TppDBPipeline;
class TppPGraph;
class TppVGraph;
class TVBoard;
class TVBuffer;
class TVCurve;
class TppCustomMemo;
class TppCustomText;
class TppRegion;
class Variant;
namespace tpl {
struct THandlers;
}

// Renders the report of a run itself (the page image saves); neither argument is owned.
using TDeviceCallback = std::function<void(TppReport* Report, TReportAttributes* RepAttr)>;
// The graphs of a report type, in layout order; not owned.
using TPGraphsDaynamicArray = std::vector<TppPGraph*>;
// The series of a run, in graph order; not owned.
using TSeriesList = std::vector<TPDBLineYSeries*>;

// A scale given to the graph set-up in place of the Detail row's.
struct TGraphScale
{
  double MmViewPerDivisionX = 0;
  double MmViewPerDivisionY = 0;
  double MmPerSecondX = 0;
  double MmPerMvY = 0;
};

// Number of lead slots, and so of lead tables.
inline constexpr int32_t LeadSlotCount = 13;

// The tables of a report file: their names in the file, and the file's description.
inline const TTableNameList ReportFileTableNames = {"Detail", "Leads", "ClinicNotes", "Scp"};
inline constexpr char ReportFileDescription[] = "ECG Report";

// One item of the expanding summary; its components belong to the templates and are not owned here.
struct TExpandingItem
{
  int32_t Index = 0;
  TComponent* Title = nullptr;
  TComponent* Memo = nullptr;
  TComponent* Region = nullptr;
};

class TdtmRptTable : public TDataModule
{
  ORVAN_COMPONENT_CLASS(TdtmRptTable, TDataModule)

  explicit TdtmRptTable(TComponent* AOwner);
  ~TdtmRptTable() override;

  // OnCreate: fills the table list, then FixVBoards.
  void DataModule_Create(TObject* Sender);
  // OnDestroy: frees the image name list and the zip module, then closes the tables.
  void DataModule_Destroy(TObject* Sender);
  // Sizes the boards of the module's report rulers to their graphs.
  void FixVBoards();

  // Settings file on the ini file of AApplicationExeName, pending reload cleared, zip module, e-mail port, tables
  // open, no stickers printed, an empty image name list, format rffTuq.
  void InitializeModule(const std::string& AApplicationExeName);
  // Writes 25 to the e-mail port when it reads 0; an empty or non-numeric entry counts as 0.
  void SetDefaultEMailPort();
  void OpenMemTables();
  void CloseMemTables();
  // Empties the tables of the table list, then Scp. WriteToLogFileProc is not used.
  void ClearMemTables(const TWriteToLogFileProc& WriteToLogFileProc);
  // Closes and opens DataSet (which leaves it open and empty) unless it is nullptr or open without records; its
  // controls are disabled meanwhile and enabled again on every path.
  static void EmptyMemTable(TDataSet* DataSet);

  // The "Encryption" settings; writing stores only a value that differs.
  std::string DefaultPassword() const;
  void SetDefaultPassword(const std::string& Value);
  bool ShowPasswordDialog() const;
  void SetShowPasswordDialog(bool Value);

  // Runs the command line: no parameter answers true (the caller shows the open dialog); parameter 1 is a report
  // file, parameter 2 the verb ("open" when missing): "open" previews, "print" prints (both in any case) and then
  // requests the application's termination; any other verb answers true without loading.
  bool ExecCmdLineParams(const TWriteToLogFileProc& WriteToLogFileProc);
  // Empties the tables, loads FileName, builds the run's attributes from the Detail row and runs the report; then
  // loads the file the run asked for (OpenAnotherReport), with the same Preview. FileName is a copy: the run may
  // change AnotherReportFileName.
  void LoadFromFile(std::string FileName, bool Preview, const TWriteToLogFileProc& WriteToLogFileProc);
  // Detail, Leads and ClinicNotes through the conversion of an obsolete file, or the four tables of a current one.
  void LoadMemTablesFromTuqFile(const std::string& FileName);
  void LoadMemTablesFromNewTuqFile(const std::string& FileName);
  // Reads the lead of the current Leads row into Y as the report's graphs read it. A lead field that holds bytes but
  // yields no samples, does not match its header, is under another password or holds a sample no graph can draw
  // raises, naming the lead and Row (its place in the table, from 1).
  void ReadLeadSamples(int32_t Row, TDBBuffer& Y);
  // The tables of an obsolete report file as DataSetsXml text, from the conversion library libKelvor.so (loaded from
  // the program's folder first, unloaded again before returning).
  std::u16string ConvertTuqReportToXmlString(const std::string& FileName);
  // Runs the report of the tables as they are (RepAttr must not be nullptr), then the pending reload.
  void LoadCurrentReport(bool Preview, TReportAttributes* RepAttr);
  void LoadCurrentReport(TRegIniIdent& Preview, TReportAttributes* RepAttr);

  // Detail, Leads, ClinicNotes and Scp: the tables of a report file, in file order (ReportFileTableNames).
  TDataSetList ReportFileTables() const;
  // Whether the template components CompanyLabel_ and CommercialNameDBText_ print for the loaded report.
  bool CompanyComponentsVisible() const { return FCompanyComponentsVisible; }

  // Runs the loaded report in place of InitReport when set (a seam for tests of loading). The run may ask for
  // another file through AnotherReportFileName and OpenAnotherReport.
  std::function<void(TdtmRptTable& Module, TReportAttributes& RepAttr)> OnReportRun;

  // --- the report run
  // One run of the loaded report: divides long leads, chooses the template by Detail ReportType, moves the shared
  // bands into it and prints, previews, renders a PDF to TextFileName (device type "PDF") or hands the report to
  // DeviceCallback. Returns the template that ran; not owned by the caller. An unsupported type raises
  // OrvanReportException "Report type is not supported."; every error gets "At: TdtmRptTable.InitReport(<type>)".
  TppReport* InitReport(const std::string& PrinterName, const std::string& TextFileName,
                        const TDeviceCallback& DeviceCallback, bool ExportRun, TReportAttributes* RepAttr);
  // Every shared band back in its home donor (or in none), as FullCombinedName says.
  void ResetSharedBands();
  // The header, summary and footer bands of the run into Report.
  void AttachSharedBands(TppReport* Report, int32_t HeaderType, int32_t ReportType);
  void AttachCompareHeader(TppReport* Report);
  // The second channel's marks show exactly when Detail ChanelCountPerRec is neither 0 nor 1.
  void ShowSecondChannelMarks();
  // Summary visibility and the engine's device settings of the run.
  void PrepareReportRun(TppReport* Report, const std::string& PrinterName, const TReportAttributes& RepAttr);
  // Sets the printer name of Setup, once more when the first try raises EStringListError (a second failure is
  // raised); whether Setup now carries exactly that name.
  static bool TryChangePrinterNameTwice(TppPrinterSetup& Setup, const std::string& PrinterName);
  // Whether any of Fields holds at least one byte.
  static bool AnyMemoHasText(std::initializer_list<const TField*> Fields);
  TReportHeaderType GetReportHeaderType() const;

  // --- lead placement
  // The slot (1 .. 13, 0 for none) of the Position-th Leads row for Purpose, by the slot rule of Detail ReportType.
  int32_t MapLeadSlot(int32_t Position, rpt::TSlotPurpose Purpose, const TReportAttributes& RepAttr) const;
  // The parts of a slot, or nullptr; not owned by the caller.
  TdxMemData* GetLeadTable(int32_t Position, const TReportAttributes& RepAttr) const;
  TPDBLineYSeries* GetLeadSeries(int32_t Index, bool Mapped, const TReportAttributes& RepAttr) const;
  TppPGraph* GetLeadGraph(int32_t Position, const TReportAttributes& RepAttr) const;
  TppComponent* GetLeadNameText(int32_t Position, const TReportAttributes& RepAttr) const;
  // The 13-lead graphs and lead names of empty lead tables hidden; all shown again.
  void HideEmptyLeads(const TReportAttributes& RepAttr);
  void ShowAllLeads(const TReportAttributes& RepAttr);
  // Copies every Leads row into the lead table of its slot and sets its series' offset, pen width and inversion.
  // The lead tables are emptied first; rows without a slot are skipped (and logged).
  void DistributeCurves(bool Comparison, bool SecondOffset, const TReportAttributes& RepAttr, int32_t ReportType);
  // Divides every Leads row whose DivideTo is above 1 into that many rows. Where each row is a page of its own (one
  // lead a page), no piece is longer than the page shows: a lead whose pieces, or which whole, the page cannot show
  // is cut into more pieces of a page each (logged). A lead with fewer samples than the pieces asked stays whole
  // (logged). Every row is read and the pieces counted before any is made: more than the limit of a report raise
  // ERangeError and change nothing.
  void DivideLeads(TReportAttributes& RepAttr);
  // Divides the current Leads row into N rows (pieces of a page's samples, or equal pieces; see DivideLeads), which
  // take its place; a failure leaves the row as it was.
  void MultipleCurrentLeedBy(int32_t N, TReportAttributes& RepAttr);
  // The samples of one lead that a page of the report type shows, laid out at the screen's resolution (the lowest a
  // page is laid out at); 0 for a type whose page is not one Leads row's.
  int32_t PageSampleCapacity(const TReportAttributes& RepAttr);
  // The samples of LinesPerPage rows of PGraph's width at the run's paper speed; EZeroDivide for a zero speed.
  static int32_t CalculatePointCountPerPage(TppPGraph* PGraph, const TReportAttributes& RepAttr, int32_t LinesPerPage);
  // How the current Leads row is divided: N (DivideTo) pieces asked, Pieces made (0: the row stays whole), each of
  // PieceLength samples but the last, which holds the rest.
  struct TLeadDivision
  {
    int32_t N = 0;
    int32_t Samples = 0;
    int32_t PieceLength = 0;
    int32_t Pieces = 0;
  };
  // Reads the current row's lead into DBVCurveDivider and plans its division; PageSamples as PageSampleCapacity
  // gives it, Position the row's number for the log.
  // Note: what the log is told of it, "" for nothing.
  TLeadDivision PlanLeadDivision(int32_t N, int32_t Position, int32_t PageSamples, const TReportAttributes& RepAttr,
                                 std::string& Note);
  // Replaces the current row by the pieces of D, cut from the lead DBVCurveDivider holds.
  void DivideCurrentLead(const TLeadDivision& D);
  // DBVCurveDivider reads the current row's lead; a lead its reader takes as empty though the field holds samples
  // (the aligned layout of the graphs' writer) it takes as the page reads it.
  void ReadDividerLead();
  // Count samples of Whole from Start as a new Leads row before the current one, with Columns' values;
  // moves Start on and answers the new row's bookmark.
  TBookmark AppendLeadPiece(TVCurve& Whole, int32_t& Start, int32_t Count,
                            const std::vector<std::pair<TField*, Variant>>& Columns);
  // Buffer as the curve's Y values (no X values), written into its blob field (sealed when its bytes are first read,
  // TDbVCurve::WriteValuesDeferred).
  static void WriteCurveToField(TVBuffer* Buffer, TDbVCurve* Curve);
  // Moves Table to record RecNo when that differs and the table has that many records.
  static void SetRecNoIfDifferent(TDataSet* Table, int32_t RecNo);

  // --- graph layout
  TPGraphsDaynamicArray GetReportGraphs(int32_t ReportType) const;
  // The X divisions of the three rulers from the Detail row's paper speed and gain.
  void SetupRulers(TppVGraph* MMRuler, TppVGraph* SecRuler, TppVGraph* MVRuler);
  // SetupRulers for the rulers the record of a report type names, if any.
  void SetupTypeRulers(const rpt::TReportTypeInfo& Type);
  // TMessageException "Graphs number and series number mismatch." when Series is shorter than Graphs.
  void CheckGraphsAndSeries(const TPGraphsDaynamicArray& Graphs, const TSeriesList& Series) const;
  void NextGraphIndex(int32_t SeriesIndex, int32_t& GraphIndex, int32_t ReportType) const;
  void SetupGraphs(const TPGraphsDaynamicArray& Graphs, const TReportAttributes& RepAttr, int32_t ReportType,
                   const TGraphScale* Scale, bool Colour, const TField* Centring, bool Wrapping,
                   const TSeriesList& Series);
  void SetupGraphAndSeries(TPGraph& Graph, TPDBLineYSeries& Series, const TReportAttributes& RepAttr,
                           int32_t ReportType, const TGraphScale* Scale, bool Colour, bool Centring, bool Wrapping);
  void AddSeriesToGraphs(const TPGraphsDaynamicArray& Graphs, int32_t ReportType, const TSeriesList& Series);
  static void AddSeriesToGraph(TPGraph& Graph, TPDBLineYSeries& Series);
  void RemoveSeriesFromGraphs(const TPGraphsDaynamicArray& Graphs, int32_t ReportType, const TSeriesList& Series);
  // The twelve-lead board's page start: page 1 shows the first record of the lead tables 1 .. 6, page 2 the next.
  void rptP12i_StartPage(TObject* Sender);

  // --- the preview form
  // The printer the preview's WinFax command prints on first; nothing in the viewer sets it.
  std::string WinFaxPrinterName;

  // --- printing and preview
  // The literal arguments of both are named in dmRptTableArgs.h.
  TppReport* PrintStandardReport(const TPGraphsDaynamicArray& Graphs, const TDeviceCallback& DeviceCallback,
                                 bool ExportRun, TReportAttributes& RepAttr, int32_t ReportType, int32_t HeaderType,
                                 bool HideEmpty, const std::string& TextFileName, const std::string& PrinterName,
                                 TppReport* Report, const TField* Centring, bool Wrapping);
  // The run of one template; everything it changes on shared components is taken back on every path.
  TppReport* PrintReportEx(const TPGraphsDaynamicArray& Graphs, const TDeviceCallback& DeviceCallback, bool ExportRun,
                           bool Colour, TReportAttributes& RepAttr, int32_t ReportType, int32_t HeaderType,
                           bool HideEmpty, const std::string& TextFileName, const std::string& PrinterName,
                           TppReport* Report, const TField* Centring, bool Wrapping, const TSeriesList& Series);
  // Hands Report to its output: DeviceCallback when set, else the PDF rendering or the engine's Print.
  TppReport* DoPrintReport(TppReport* Report, const std::string& TextFileName, const TDeviceCallback& DeviceCallback,
                           TReportAttributes& RepAttr);
  void ApplyMainGridColor(TppReport* Report, const TReportAttributes& RepAttr);
  void ApplyReportFonts(TppReport* Report);
  // The preview form maximised, captioned by Detail PreviewFormCaption (else "Orvan Reporter"), whole-page zoom.
  void SetupPreviewForm(TppReport* Report);
  // Black major grid, no minor divisions and series in Detail SeriesColor when Report prints on a printer without
  // colour; undone by RestoreAfterPrint.
  void PrepareBlackAndWhitePrint(TppReport* Report);
  void RestoreAfterPrint();
  // Renders Report as the PDF of its text file name.
  void RenderPdfDocument(TppReport* Report);
  // The engine's Print of Report.
  static void PrintProducer(TppReport* Report);

  // --- saving: report files, PDF documents, page images and the ECG XML export
  // Writes the loaded report as a report file (rffTuq), a PDF document (rffPdf) or zipped page images (rffJPEG,
  // rffPNG): to the first of AFileNames (a list of its own when nullptr; on return the names written), chosen in
  // dlgSaveReport when AOpenFileDialogBox or ForceFileName asks for it (the chosen name's extension picks the format),
  // or into AMemoryStream for raSaveToStream. Every Detail row is stamped with DetailDataSetVersion and ReportVersion
  // 4 first. Password protects the PDF document and the archive of page images. ppReport is the report rendered for
  // PDF and images; without one the report is run for the export. Returns the PDF's report, else nullptr; nullptr
  // without writing when the dialog is cancelled. Every file is written whole under a temporary name and then renamed
  // over the target, so a failure leaves an existing target as it was. Errors get "At: SaveReport(<action>, <format>)";
  // a save that cannot proceed raises rather than ending without a file. Its literal arguments are named in
  // dmRptTableArgs.h.
  // In: ppReport. Out: AMemoryStream's content; DestFileName (the PDF's name with ForceFileName, the JPEG archive's
  // name). In and out: AFileNames' names; RepAttr (an export run of the save keeps its run values in it, as every run
  // does).
  TppReport* SaveReport(TReportAction ReportAction, TMemoryStream* AMemoryStream, TStrings* AFileNames,
                        std::string Password, bool AskForPassword, TppReport* ppReport, TReportFileFormat AFileFormat,
                        bool AOpenFileDialogBox, const std::string& AttachmentFileName, int32_t Quality, bool EnableSCP,
                        std::string& DestFileName, bool ForceFileName, TReportAttributes* RepAttr,
                        int32_t DetailDataSetVersion);
  // Writes the leads of the loaded report with the identification of ScpAttributes as an "ECG" XML document to its
  // XmlFileName (replaced whole) and, when set, into its MemoryStream; fills its lead fields on the way.
  // ArgumentException "SaveP12iToXml(No XML file name)" without a file name.
  void SaveToXmlFile(TScpAttributes& ScpAttributes);
  // The engines' file-name event: the page's name with the engine's extension joins the image names.
  void gtEngine_NeedFileName(TObject* Sender, std::string& FileName, int32_t PageNo);

  // Saving components; owned by the module.
  TSaveDialog* dlgSaveReport = nullptr;
  TgtPDFEngine* gtPdfEngine = nullptr;
  TgtRBExportInterface* gtRBExportInterface_ = nullptr;
  TgtJPEGEngine* gtJpegEngine_ = nullptr;
  TgtPNGEngine* gtPngEngine_ = nullptr;
  TgtBMPEngine* gtBmpEngine_ = nullptr;

private:
  void CreateSavingComponents();
  // Out: ALocalFileNames' names (the chosen one when the dialog is shown). In and out: Format.
  bool OpenFileDialogBox(TReportAction ReportAction, bool AOpenFileDialogBox, bool ForceFileName, bool EnableSCP,
                         TStrings* ALocalFileNames, TReportFileFormat& Format);
  void StampReportVersions(int32_t Version);
  // In: ALocalFileNames. Out: AMemoryStream's content.
  void SaveReportFile(TReportAction ReportAction, TStrings* ALocalFileNames, TMemoryStream* AMemoryStream);
  // The pointers passed by reference, for the roads below as well:
  // Report: in and out (the report given, else on return the one the export run made).
  // AMemoryStream: in only (read, never reset); the PDF road writes a stream save's document into it, the image roads
  // do not use it.
  // ALocalFileNames: in only as a pointer; its first name is in and out (on return the name written).
  void SavePdfReport(TReportAction ReportAction, const std::string& Password, TReportAttributes* RepAttr,
                     TppReport*& Report, TMemoryStream*& AMemoryStream, TStrings*& ALocalFileNames);
  // DestFileName: out, the archive's name (set by a save to a file only).
  void SaveJpegReport(TReportAction ReportAction, const std::string& Password, TReportAttributes* RepAttr,
                      std::string& DestFileName, TppReport*& Report, TMemoryStream*& AMemoryStream,
                      TStrings*& ALocalFileNames, int32_t Quality);
  void SavePngReport(TReportAction ReportAction, const std::string& Password, TReportAttributes* RepAttr,
                     TppReport*& Report, TMemoryStream*& AMemoryStream, TStrings*& ALocalFileNames);
  // The image roads in one: Format rffJPEG or rffPNG. DestFileName: out when not nullptr. Report and
  // ALocalFileNames: in and out as for the roads above. The pages are zipped in memory as they are made; none is
  // written to a file of its own.
  void SaveImageReport(TReportFileFormat Format, TReportAction ReportAction, const std::string& Password,
                       TReportAttributes* RepAttr, std::string* DestFileName, TppReport*& Report,
                       TStrings& ALocalFileNames);
  void RenderImage(TppReport* Report, TClass DeviceClass, TReportAttributes* Attributes);
  void RenderJpeg(TppReport* Report, TReportAttributes* Attributes);
  void RenderPng(TppReport* Report, TReportAttributes* Attributes);
  // The print callback of export runs: renders by ReportFormat.
  void RenderReport(TppReport* Report, TReportAttributes* Attributes);
  // The pen width of every lead's series (1 .. 50; other values draw 1 wide).
  void SetCurvesPenWidth(int32_t Width, const TReportAttributes& Attributes);
  // Whether Report prints the expanding summary (expanding header, visible summary band).
  bool ExpandingSummaryShown(TppReport* Report) const;
  // The steps of the ECG XML export.
  void SaveEcgXml(TScpAttributes& ScpAttributes);
  void BuildEcgXmlDocument(TXMLDocument& Doc, TScpAttributes& ScpAttributes);
  void WriteEcgXmlContent(TXMLNode Root, TScpAttributes& ScpAttributes);
  static void AddBridgeInfo(TXMLNode Parent, const std::string& BTAddress);
  static void AddSymptomsDiagnosis(TXMLNode Parent, const TScpAttributes& ScpAttributes,
                                   const std::string& InterPhysicianCode);
  bool PrePostLeadsPresent() const;

public:
  // --- header fitting and the expanding summary
  // Arranges the expanding summary when IsExpandingSummaryShown(Report). Factor scales the titles' distance from
  // their frames' tops (1.2 while a save renders); Scaled narrows the titles a little more.
  void LayoutExpandingSummary(TppReport* Report, bool Scaled, float Factor);
  // The distance the header of Report was moved to follow the graph of ReportType (0 when not fitted). The places
  // of every component the fit changes are saved first.
  double FitHeaderToGraph(TppReport* Report, int32_t ReportType);
  // Puts every component of the last fit back at its saved place and width, exactly, also after a fit that stopped
  // half-way; Distance is not needed for that.
  void UndoHeaderFit(TppReport* Report, int32_t ReportType, double Distance);
  // The expanding header type, Report given and its summary band visible.
  bool IsExpandingSummaryShown(TppReport* Report) const;
  // Every item placed and hidden, then the items Detail ExpandingReportSummaryFields lists ("2,1,5"), in its order,
  // one below the other, leaving out empty ones unless Detail PrintExpandingReportEmptySummaryFields; the signature
  // below the last. An entry that is no item number, or names an item again, is left out and logged.
  void ArrangeExpandingSummary(bool Scaled, float Factor);
  // With PrintSummaryPage 1, the expanding summary band prints only when a shown item has something to print.
  void UpdateExpandingSummaryVisibility();
  // Item := the item's parts; its region spans the condensed header's width when that header prints in the same
  // report; title, extra text (nullptr but for the remarks) and memo are placed in it. The region is left hidden
  // and shifts relative to nothing.
  void PlaceExpandingItem(TExpandingItem& Item, int32_t Index, TppCustomText* Title, float Factor, bool Scaled,
                          TColor Colour, TppComponent* DateOfBirth, TppComponent* MeasuredParameters, TppRegion* Region,
                          TppCustomMemo* Memo, TppCustomText* Extra) const;
  static void SetExpandingItemVisible(const TExpandingItem& Item, bool Visible);

  // A parameter box of a header: frame, value and caption, moved together; not owned.
  struct TSummaryBox
  {
    TppComponent* Shape = nullptr;
    TppComponent* Text = nullptr;
    TppComponent* Label = nullptr;
  };
  static TSummaryBox MakeSummaryBox(TppComponent* Shape, TppComponent* Text, TppComponent* Label);
  using THeaderFitProc = void (TdtmRptTable::*)(double Distance);
  // The right edge of Graph less that of Anchor, in Report's units (the anchor's report takes them meanwhile),
  // applied by FitProc; answers the distance.
  double FitHeaderBy(TppReport* Report, TppComponent* Anchor, TppComponent* Graph, THeaderFitProc FitProc);
  // The fit of one header band by Distance millimetres.
  void FitCondensedHeader(double Distance);
  void FitCommonHeader(double Distance);
  void FitCommonCombinedHeader(double Distance);
  void FitDorveshHeader(double Distance);
  void FitDorveshCombinedHeader(double Distance);
  void FitCommon4Header(double Distance);
  void FitCommon4CombinedHeader(double Distance);
  // Moved right by D, the k-th box (from 0) by (k + 1) * D / 5, widened by D; nothing for a D of 0.
  static void ShiftHeaderComponentsEx(const std::vector<TppComponent*>& Moved, const std::vector<TSummaryBox>& Boxes,
                                      const std::vector<TppComponent*>& Widened, double D);
  static void ShiftHeaderComponents(const std::vector<TppComponent*>& Moved, const std::vector<TppComponent*>& Widened,
                                    double D);
  static void MoveComponentBy(TppComponent& Component, double D);
  static void WidenComponentBy(TppComponent& Component, double D);
  static void MoveTripleBy(const TSummaryBox& Box, double D);
  // Left + Width in the report's units.
  static float RightEdgeOf(const TppComponent& Component);

private:
  // A component of the last header fit where it stood before, micrometres.
  struct THeaderPlace
  {
    TppComponent* Component;
    int32_t Left;
    int32_t Width;
  };
  std::vector<THeaderPlace> FHeaderFitSaved;
  // The fit of the header band named Band.
  void FitHeaderRow(std::string_view Band, double Distance);

public:
  // The module's component of that name and class, or nullptr; not owned by the caller.
  template <class T> T* Find(std::string_view Name) const { return dynamic_cast<T*>(FindComponent(Name)); }
  // The same, raising EComponentError when there is none.
  template <class T> T& Need(std::string_view Name) const
  {
    if (T* C = Find<T>(Name))
      return *C;
    MissingComponent(Name);
  }
  // The module's own message group (msgInvalidFileFormat, txtGraphsNumberDiffSeriesesNumber); owned by the module.
  TMessageGroup* MessageGroup = nullptr;
  // The multi-report page counter of OnSysPageNumber_GetText; nothing in the viewer sets them.
  bool UseMultiReportPageCount = false;
  int32_t MultiReportPageNoOffset = 0;
  int32_t MultiReportPageCount = 0;

  // Created by InitializeModule; owned by the module.
  TdtmZip* dtmZip = nullptr;
  // A report file to load after the current run.
  bool OpenAnotherReport = false;
  std::string AnotherReportFileName;
  TReportFileFormat ReportFormat = rffTuq;
  TStickerPrinted StickersKindPrinted = spNone;

  // Settings components and the open dialog; owned by the module.
  TMnSettingsFile* rgfOrvanSettings = nullptr;
  TRegIniSection* rgsOrvanEMail = nullptr;
  TRegIniSection* rgsEncryption = nullptr;
  TRegIniIdentString* rgsOrvanEMailHost = nullptr;
  TRegIniIdentString* rgsOrvanEMailPort = nullptr;
  TRegIniIdentString* rgsOrvanEMailSentFromAddress = nullptr;
  TRegIniIdentString* rgsOrvanEMailUserName = nullptr;
  TRegIniIdentString* rgsOrvanEMailShowBodyCode = nullptr;
  TRegIniIdentString* rgsOrvanEMailShowBodyReportTitle = nullptr;
  TRegIniIdentString* rgsOrvanEMailShowBodyID = nullptr;
  TRegIniIdentString* rgsOrvanEMailShowBodyFirstName = nullptr;
  TRegIniIdentString* rgsOrvanEMailShowBodyLastName = nullptr;
  TRegIniIdentString* rgsOrvanEMailAttachmentPath = nullptr;
  TRegIniIdentString* rgsOrvanEMailShowBodyECGDate = nullptr;
  TRegIniIdentString* rgsOrvanEMailDeleteAttachment = nullptr;
  TRegIniIdentString* rgsOrvanEMailSubjectRpt = nullptr;
  TRegIniIdentString* rgsOrvanEMailToAddressRpt = nullptr;
  TRegIniIdentString* rgsOrvanEMailShowSubjectCode = nullptr;
  TRegIniIdentString* rgsOrvanEMailShowSubjectECGDate = nullptr;
  TRegIniIdentString* rgsOrvanEMailShowSubjectFirstName = nullptr;
  TRegIniIdentString* rgsOrvanEMailShowSubjectID = nullptr;
  TRegIniIdentString* rgsOrvanEMailShowSubjectLastName = nullptr;
  TRegIniIdentString* rgsOrvanEMailShowSubjectReportTitle = nullptr;
  TRegIniIdentString* rgsEncryptionShowPasswordDialog = nullptr;
  TRegIniIdentString* rgsEncryptionDefaultPassword = nullptr;
  TOpenDialog* dlgOpenReport = nullptr;

  // The lead table of slot 1 .. 13 (ERangeError outside); not owned by the caller.
  TdxMemData* LeadTable(int32_t Slot) const;

  // Detail's calculated names; acts only while the dataset calculates its fields.
  void TblRptDetail_CalcFields(TDataSet* DataSet);

  // Tables; owned by the module.
  TTessalyMemData* TblRptDetail_ = nullptr;
  TTessalyMemData* TblRptLeads_ = nullptr;
  TTessalyMemData* TblRptClinicNotes_ = nullptr;
  TTessalyMemData* TblScp_ = nullptr;
  TdxMemData* tblLead1_ = nullptr;
  TdxMemData* tblLead2_ = nullptr;
  TdxMemData* tblLead3_ = nullptr;
  TdxMemData* tblLead4_ = nullptr;
  TdxMemData* tblLead5_ = nullptr;
  TdxMemData* tblLead6_ = nullptr;
  TdxMemData* tblLead7_ = nullptr;
  TdxMemData* tblLead8_ = nullptr;
  TdxMemData* tblLead9_ = nullptr;
  TdxMemData* tblLead10_ = nullptr;
  TdxMemData* tblLead11_ = nullptr;
  TdxMemData* tblLead12_ = nullptr;
  TdxMemData* tblLead13_ = nullptr;

  // Detail columns, in file order.
  TIntegerField* TblRptDetail_ReportType = nullptr;
  TWideStringField* TblRptDetail_Partition_Name = nullptr;
  TDateTimeField* TblRptDetail_ECGDate = nullptr;
  TSmallintField* TblRptDetail_Category = nullptr;
  TWideStringField* TblRptDetail_EventNumber = nullptr;
  TWideStringField* TblRptDetail_User_Code = nullptr;
  TWideStringField* TblRptDetail_PatientID = nullptr;
  TWideStringField* TblRptDetail_Last_Name = nullptr;
  TWideStringField* TblRptDetail_First_Name = nullptr;
  TWideStringField* TblRptDetail_Sex = nullptr;
  TDateTimeField* TblRptDetail_Date_Of_Birth = nullptr;
  TWideStringField* TblRptDetail_Recorded_By_Code = nullptr;
  TWideStringField* TblRptDetail_Recorded_By_O_Last_Name = nullptr;
  TWideStringField* TblRptDetail_Inter_Physician_Code = nullptr;
  TWideStringField* TblRptDetail_Inter_Physician_Last_Name = nullptr;
  TWideStringField* TblRptDetail_Inter_Physician_First_Name = nullptr;
  TBlobField* TblRptDetail_Inter_Physician_Signature = nullptr;
  TMemoField* TblRptDetail_Ecg_Referral = nullptr;
  TWideStringField* TblRptDetail_Address1 = nullptr;
  TWideStringField* TblRptDetail_Address2 = nullptr;
  TWideStringField* TblRptDetail_City = nullptr;
  TWideStringField* TblRptDetail_State = nullptr;
  TWideStringField* TblRptDetail_Zipcode = nullptr;
  TWideStringField* TblRptDetail_Country = nullptr;
  TSmallintField* TblRptDetail_HR_Low = nullptr;
  TSmallintField* TblRptDetail_HR_Average = nullptr;
  TSmallintField* TblRptDetail_HR_High = nullptr;
  TWideStringField* TblRptDetail_BP = nullptr;
  TFloatField* TblRptDetail_QTC = nullptr;
  TSmallintField* TblRptDetail_QRS = nullptr;
  TSmallintField* TblRptDetail_PR = nullptr;
  TSmallintField* TblRptDetail_QT = nullptr;
  TFloatField* TblRptDetail_ST = nullptr;
  TSmallintField* TblRptDetail_R_R = nullptr;
  TMemoField* TblRptDetail_Medicines_Hist = nullptr;
  TMemoField* TblRptDetail_Medicines = nullptr;
  TMemoField* TblRptDetail_Remarks = nullptr;
  TWideStringField* TblRptDetail_Resolution = nullptr;
  TMemoField* TblRptDetail_Symptoms = nullptr;
  TMemoField* TblRptDetail_Diagnosis = nullptr;
  TWideStringField* TblRptDetail_Emergency = nullptr;
  TWideStringField* TblRptDetail_Ambulance_Ordered = nullptr;
  TWideStringField* TblRptDetail_Notify_Physician = nullptr;
  TWideStringField* TblRptDetail_Age = nullptr;
  TWideStringField* TblRptDetail_MonitorExpression = nullptr;
  TWideStringField* TblRptDetail_StatusExpression = nullptr;
  TFloatField* TblRptDetail_BaseX = nullptr;
  TFloatField* TblRptDetail_BaseY = nullptr;
  TFloatField* TblRptDetail_RealityX = nullptr;
  TFloatField* TblRptDetail_RealityY = nullptr;
  TWideStringField* TblRptDetail_ReportTitle = nullptr;
  TBooleanField* TblRptDetail_DrawMillimeterDivision = nullptr;
  TBooleanField* TblRptDetail_AddFaxNumber = nullptr;
  TWideStringField* TblRptDetail_FaxNumber = nullptr;
  TIntegerField* TblRptDetail_GridStyle = nullptr;
  TIntegerField* TblRptDetail_PaperType = nullptr;
  TIntegerField* TblRptDetail_ClipRange = nullptr;
  TIntegerField* TblRptDetail_ResolutionPerMv = nullptr;
  TIntegerField* TblRptDetail_ReportVersion = nullptr;
  TWideStringField* TblRptDetail_lblSubscriberNumber = nullptr;
  TWideStringField* TblRptDetail_lblPatientID = nullptr;
  TWideStringField* TblRptDetail_lblPatientFirstName = nullptr;
  TWideStringField* TblRptDetail_lblPatientLastName = nullptr;
  TWideStringField* TblRptDetail_lblSex = nullptr;
  TWideStringField* TblRptDetail_lblAge = nullptr;
  TWideStringField* TblRptDetail_lblFaxNumber = nullptr;
  TWideStringField* TblRptDetail_lblPageNumber = nullptr;
  TWideStringField* TblRptDetail_lblEventNumber = nullptr;
  TWideStringField* TblRptDetail_lblECGReferral = nullptr;
  TWideStringField* TblRptDetail_lblAddress = nullptr;
  TWideStringField* TblRptDetail_lblInter_Physician = nullptr;
  TWideStringField* TblRptDetail_lblSignature = nullptr;
  TWideStringField* TblRptDetail_lblResolution = nullptr;
  TWideStringField* TblRptDetail_lblMonitor = nullptr;
  TWideStringField* TblRptDetail_lblRecorded_By = nullptr;
  TWideStringField* TblRptDetail_lblPrinted = nullptr;
  TWideStringField* TblRptDetail_lblRecorded = nullptr;
  TWideStringField* TblRptDetail_lblHR = nullptr;
  TWideStringField* TblRptDetail_lblHR_Low = nullptr;
  TWideStringField* TblRptDetail_lblHR_Average = nullptr;
  TWideStringField* TblRptDetail_lblHR_High = nullptr;
  TWideStringField* TblRptDetail_lblBP = nullptr;
  TWideStringField* TblRptDetail_lblSys_Dia = nullptr;
  TWideStringField* TblRptDetail_lblQTC = nullptr;
  TWideStringField* TblRptDetail_lblQRS = nullptr;
  TWideStringField* TblRptDetail_lblPR = nullptr;
  TWideStringField* TblRptDetail_lblQT = nullptr;
  TWideStringField* TblRptDetail_lblST = nullptr;
  TWideStringField* TblRptDetail_lblR_R = nullptr;
  TWideStringField* TblRptDetail_lblEmergency = nullptr;
  TWideStringField* TblRptDetail_lblAmbulance_Ordered = nullptr;
  TWideStringField* TblRptDetail_lblNotify_Physician = nullptr;
  TWideStringField* TblRptDetail_lblBPM = nullptr;
  TWideStringField* TblRptDetail_lblMSec = nullptr;
  TWideStringField* TblRptDetail_lblmmHg = nullptr;
  TWideStringField* TblRptDetail_lblSymptoms = nullptr;
  TWideStringField* TblRptDetail_lblMedicines = nullptr;
  TWideStringField* TblRptDetail_lblRemarks = nullptr;
  TWideStringField* TblRptDetail_lblMedical_History = nullptr;
  TWideStringField* TblRptDetail_lblDiagnosis = nullptr;
  TWideStringField* TblRptDetail_lblMM = nullptr;
  TWideStringField* TblRptDetail_lblRate_BPM = nullptr;
  TWideStringField* TblRptDetail_lblPhysicianInterpretation = nullptr;
  TWideStringField* TblRptDetail_lblPhysicianSignature = nullptr;
  TWideStringField* TblRptDetail_lblMDContacted = nullptr;
  TWideStringField* TblRptDetail_lblParamedicsContacted = nullptr;
  TWideStringField* TblRptDetail_lblLeadName = nullptr;
  TWideStringField* TblRptDetail_lblECGAnalysis = nullptr;
  TWideStringField* TblRptDetail_lblPR_Dorvesh = nullptr;
  TWideStringField* TblRptDetail_lblQRS_Dorvesh = nullptr;
  TWideStringField* TblRptDetail_lblST_Dorvesh = nullptr;
  TWideStringField* TblRptDetail_PreviewFormCaption = nullptr;
  TWideStringField* TblRptDetail_Recorded_By_O_Last_Name_Comp = nullptr;
  TWideStringField* TblRptDetail_MonitorExpression_Comp = nullptr;
  TDateTimeField* TblRptDetail_ECGDate_Comp = nullptr;
  TWideStringField* TblRptDetail_Resolution_Comp = nullptr;
  TWideStringField* TblRptDetail_EventNumber_Comp = nullptr;
  TWideStringField* TblRptDetail_StatusExpression_Comp = nullptr;
  TIntegerField* TblRptDetail_ResolutionPerMv_Comp = nullptr;
  TFloatField* TblRptDetail_BaseX_Comp = nullptr;
  TFloatField* TblRptDetail_BaseY_Comp = nullptr;
  TFloatField* TblRptDetail_RealityX_Comp = nullptr;
  TFloatField* TblRptDetail_RealityY_Comp = nullptr;
  TIntegerField* TblRptDetail_ClipRange_Comp = nullptr;
  TBooleanField* TblRptDetail_CentralizeFirst_Comp = nullptr;
  TBooleanField* TblRptDetail_CentralizeSecond_Comp = nullptr;
  TMemoField* TblRptDetail_Diseases_Hist = nullptr;
  TWideStringField* TblRptDetail_lblDiseases = nullptr;
  TMemoField* TblRptDetail_Allergies_Hist = nullptr;
  TWideStringField* TblRptDetail_lblAllergies = nullptr;
  TBooleanField* TblRptDetail_ARefECG = nullptr;
  TBooleanField* TblRptDetail_MedicalInfoOnFirstPage = nullptr;
  TWideStringField* TblRptDetail_EmailRecipients = nullptr;
  TBooleanField* TblRptDetail_IsoelectricLinePosition = nullptr;
  TWideStringField* TblRptDetail_Phone = nullptr;
  TWideStringField* TblRptDetail_Emerg_Inform_1_Name = nullptr;
  TWideStringField* TblRptDetail_Emerg_Inform_2_Phone = nullptr;
  TWideStringField* TblRptDetail_Emerg_Inform_1_Phone = nullptr;
  TWideStringField* TblRptDetail_Emerg_Inform_2_Name = nullptr;
  TFloatField* TblRptDetail_XmmToSec = nullptr;
  TFloatField* TblRptDetail_YmmToSec = nullptr;
  TWideStringField* TblRptDetail_lblTransactionID = nullptr;
  TWideStringField* TblRptDetail_TransactionID = nullptr;
  TWideStringField* TblRptDetail_MeasuredLeadName = nullptr;
  TFloatField* TblRptDetail_ClipOffset = nullptr;
  TFloatField* TblRptDetail_ClipOffsetComp = nullptr;
  TWideStringField* TblRptDetail_ObjectID_COM = nullptr;
  TIntegerField* TblRptDetail_ChanelCountPerRec = nullptr;
  TIntegerField* TblRptDetail_CurvePenWidth = nullptr;
  TIntegerField* TblRptDetail_BoardPenWidth = nullptr;
  TBooleanField* TblRptDetail_MillimetreAsDots = nullptr;
  TBooleanField* TblRptDetail_Chanell1Inverted = nullptr;
  TBooleanField* TblRptDetail_Chanell2Inverted = nullptr;
  TWideStringField* TblRptDetail_lblChanel1Inverted = nullptr;
  TWideStringField* TblRptDetail_lblChanel2Inverted = nullptr;
  TWideStringField* TblRptDetail_lblECGInverted = nullptr;
  TWideStringField* TblRptDetail_DoctorName = nullptr;
  TWideStringField* TblRptDetail_MonitorSN = nullptr;
  TWideStringField* TblRptDetail_lblDoctor = nullptr;
  TWideStringField* TblRptDetail_lblMonitorSN = nullptr;
  TWideStringField* TblRptDetail_lblClinic = nullptr;
  TWideStringField* TblRptDetail_lblClinicFax = nullptr;
  TWideStringField* TblRptDetail_ClinicName = nullptr;
  TWideStringField* TblRptDetail_ClinicFax = nullptr;
  TWideStringField* TblRptDetail_lblDate_Of_Birth = nullptr;
  TWideStringField* TblRptDetail_DoctorFax = nullptr;
  TWideStringField* TblRptDetail_lblDoctorFax = nullptr;
  TIntegerField* TblRptDetail_ReportHeaderType = nullptr;
  TWideStringField* TblRptDetail_lblMedicalInformation = nullptr;
  TBooleanField* TblRptDetail_SubstituteSummaryByClinicalNotes = nullptr;
  TWideStringField* TblRptDetail_lblClinicalNotes = nullptr;
  TWideStringField* TblRptDetail_lblClinicalNotesList = nullptr;
  TWideStringField* TblRptDetail_lblClinicalNotesDateTaken = nullptr;
  TWideStringField* TblRptDetail_lblClinicalNotesSignedByPhys = nullptr;
  TWideStringField* TblRptDetail_Sec = nullptr;
  TWideStringField* TblRptDetail_Mv = nullptr;
  TBooleanField* TblRptDetail_FullCombinedName = nullptr;
  TWideStringField* TblRptDetail_lblFirstMiddleLastName = nullptr;
  TWideStringField* TblRptDetail_Middle_Name = nullptr;
  TWideStringField* TblRptDetail_FirstMiddleLastName = nullptr;
  TWideStringField* TblRptDetail_FirstMiddleName = nullptr;
  TIntegerField* TblRptDetail_MillimetersColor = nullptr;
  TWideStringField* TblRptDetail_lblMeasuredParameters = nullptr;
  TIntegerField* TblRptDetail_MeasuredParametersTitleBackGroundColor = nullptr;
  TIntegerField* TblRptDetail_PrintSummaryPage = nullptr;
  TWideStringField* TblRptDetail_LongCondensedRemarkLabel = nullptr;
  TWideStringField* TblRptDetail_ReferralLabel = nullptr;
  TIntegerField* TblRptDetail_ReportMainGridColor = nullptr;
  TIntegerField* TblRptDetail_PointsPerSecond = nullptr;
  TIntegerField* TblRptDetail_BitsResolution = nullptr;
  TStringField* TblRptDetail_ExpandingReportSummaryFields = nullptr;
  TIntegerField* TblRptDetail_ExpandingReportSummaryTitlesBackgroundColor = nullptr;
  TBooleanField* TblRptDetail_PrintExpandingReportEmptySummaryFields = nullptr;
  TFloatField* TblRptDetail_Amp_Range = nullptr;
  TIntegerField* TblRptDetail_LinesPerPage = nullptr;
  TFloatField* TblRptDetail_Min_Max_From_Seconds = nullptr;
  TFloatField* TblRptDetail_Adu = nullptr;
  TBooleanField* TblRptDetail_IsRawLeads = nullptr;
  TBooleanField* TblRptDetail_IsNotch = nullptr;
  TBooleanField* TblRptDetail_IsLowPass = nullptr;
  TWideStringField* TblRptDetail_MainFilterLabel = nullptr;
  TWideStringField* TblRptDetail_BaselineLabel = nullptr;
  TWideStringField* TblRptDetail_MainFilter = nullptr;
  TWideStringField* TblRptDetail_Baseline = nullptr;
  TWideStringField* TblRptDetail_EMG = nullptr;
  TBooleanField* TblRptDetail_IsBlWander = nullptr;
  TWideStringField* TblRptDetail_EmgLabel = nullptr;
  TWideStringField* TblRptDetail_InvertedLabel = nullptr;
  TWideStringField* TblRptDetail_Ch1Label = nullptr;
  TWideStringField* TblRptDetail_Ch2Label = nullptr;
  TWideStringField* TblRptDetail_MmBrackets = nullptr;
  TWideStringField* TblRptDetail_SecBrackets = nullptr;
  TWideStringField* TblRptDetail_MvBrackets = nullptr;
  TBooleanField* TblRptDetail_PrintInterpretingPhysicianSignatureOnExpandingReport = nullptr;
  TStringField* TblRptDetail_Inter_Physician_CodeTitleNames = nullptr;
  TIntegerField* TblRptDetail_FontCharSet = nullptr;
  TBooleanField* TblRptDetail_IsChangeReportsFonts = nullptr;
  TStringField* TblRptDetail_ReportsFontName = nullptr;
  TWideStringField* TblRptDetail_CompanyLabel = nullptr;
  TWideStringField* TblRptDetail_PatientCodeLabel = nullptr;
  TWideStringField* TblRptDetail_PatientIDLabel = nullptr;
  TIntegerField* TblRptDetail_DetailDataSetVersion = nullptr;
  TIntegerField* TblRptDetail_SeriesColor = nullptr;
  TStringField* TblRptDetail_CompanyCode = nullptr;

  // Leads columns.
  TBlobField* TblRptLeads_Lead_Data = nullptr;
  TWideStringField* TblRptLeads_LeadName = nullptr;
  TIntegerField* TblRptLeads_DivideTo = nullptr;
  TIntegerField* TblRptLeads_ClipRange = nullptr;
  TSmallintField* TblRptLeads_ChanelNo = nullptr;
  TBooleanField* TblRptLeads_IsInverted = nullptr;
  TIntegerField* TblRptLeads_MarkerRealBottom = nullptr;
  TIntegerField* TblRptLeads_MarkerRealTop = nullptr;
  TIntegerField* TblRptLeads_LeadType = nullptr;

  // ClinicNotes columns.
  TDateTimeField* TblRptClinicNotes_TAKEN_DATE = nullptr;
  TMemoField* TblRptClinicNotes_Note = nullptr;
  TWideStringField* TblRptClinicNotes_Inter_Physician_Code = nullptr;
  TWideStringField* TblRptClinicNotes_Created_By_Operator = nullptr;

  // Scp columns.
  TWideStringField* TblScp_PartitionName = nullptr;
  TWideStringField* TblScp_SiteName = nullptr;
  TIntegerField* TblScp_Category = nullptr;
  TWideStringField* TblScp_UserCode = nullptr;
  TDateTimeField* TblScp_ECGDate = nullptr;
  TWideStringField* TblScp_EventNumber = nullptr;
  TWideStringField* TblScp_MonitorType = nullptr;
  TIntegerField* TblScp_MonitorCode = nullptr;
  TWideStringField* TblScp_CompanyName = nullptr;
  TStringField* TblScp_PatientID = nullptr;

protected:
  void CreateComponents() override;

private:
  // Creates the tables and their field components.
  void CreateTables();
  // Creates the settings components and the open dialog.
  void CreateSettings();
  // The Category rules of the Detail row.
  void ApplyDetailCategory();
  // Sets an empty FontCharSet of the Detail row to 1.
  void SetEmptyFontCharSet();
  void SetCompanyComponentsVisible(bool Value);
  // Creates the message group, the data sources, pipelines, series and curves, and the templates.
  void CreateMessages();
  void CreateReportData();
  void CreateTemplates();
  // The handlers the templates name.
  tpl::THandlers TemplateHandlers();
  // The loaded report's run: OnReportRun when set, else InitReport.
  void RunReport(TReportAttributes& RepAttr);
  // The run of one template once InitReport chose it.
  TppReport* RunTemplate(int32_t ReportType, int32_t HeaderType, const std::string& PrinterName,
                         const std::string& TextFileName, const TDeviceCallback& DeviceCallback, bool ExportRun,
                         TReportAttributes& RepAttr);
  // The comparison run (type 11): two ECGs, their own header, no shared bands.
  TppReport* RunComparison(TppReport* Report, const TPGraphsDaynamicArray& Graphs, const std::string& TextFileName,
                           const TDeviceCallback& DeviceCallback, const std::string& PrinterName,
                           TReportAttributes& RepAttr);
  // The twelve-lead board (type 16): half of the leads a page on one graph; the series' titles and heights are set
  // for the run and taken back on every path.
  TppReport* RunTwelveLeadBoard(TppReport* Report, const TPGraphsDaynamicArray& Graphs,
                                const TDeviceCallback& DeviceCallback, bool ExportRun, TReportAttributes& RepAttr,
                                int32_t HeaderType, const std::string& TextFileName, const std::string& PrinterName);

  int32_t FNumOfLeadPages = 0;
  std::unique_ptr<TStringList> FImageFileNames;
  std::array<TExpandingItem, 7> FExpandingGroups{};
  std::string FLocalFileName;
  int32_t FJpegQuality = 0;
  bool FCompanyComponentsVisible = true;

  // Detail, Leads, ClinicNotes and the lead tables 1 .. 13, in this order; Scp is not in the list.
  std::array<TDataSet*, 3 + LeadSlotCount> FMemoryTables{};

public:
  // The table list; the tables are owned by the module.
  const std::array<TDataSet*, 3 + LeadSlotCount>& MemoryTables() const { return FMemoryTables; }

  // Data components of the templates; owned by the module.
  TDataSource* dtsRptDetail = nullptr;
  TDataSource* dtsRptLeads = nullptr;
  std::array<TDataSource*, LeadSlotCount> dtsLeads{}; // dtsLead1 .. dtsLead13
  TppDBPipeline* PipelineDetail = nullptr;
  std::array<TppDBPipeline*, LeadSlotCount> LeadPipelines{}; // PipelineLead1_ .. PipelineLead13_
  std::array<TPDBLineYSeries*, LeadSlotCount> SlotSeries{};  // Series1 .. Series13
  TDbVCurve* DBVCurveDivider = nullptr;
  TVCurve* VCurveTemp = nullptr;

  // --- template handlers
  // Caption rules: Text takes Field's text when that is not empty (ComSetText with ":" appended, SetBracketsText in
  // brackets, SetTextAddColon with ":" for the detailed header).
  static void SetText(const TField* Field, std::string& Text);
  static void ComSetText(const TField* Field, std::string& Text);
  static void SetBracketsText(const TField* Field, std::string& Text);
  static void SetFieldText(const TField* Field, std::string& Text);
  void AddColon(std::string& Text) const;
  void SetTextAddColon(const TField* Field, std::string& Text) const;
  // Visibility rules for the page being generated; each acts on a report component that belongs to a report.
  void SetVisibleOnFirstPage(TObject* Sender) const;
  TppComponent* SetVisibleOnlyOnEcgsPages(TObject* Sender) const;
  void SetppComponentVisible3(TObject* Sender) const;
  void SetVisibleByField(TObject* Sender, const std::string& FieldAlias) const;
  // The thirteen lead pipelines re-read their tables.
  void UpdateLeadPipelines();
  void dtsRptDetailDataChange(TObject* Sender, TField* Field);
  void tblLead1_AfterScroll(TDataSet* DataSet);
  void OnSysPageNumber_GetText(TObject* Sender, std::string& Text) const;
  void lblDBAddressGetText(TObject* Sender, std::string& Text) const;
  void OnFaxNumberLabel_GetText(TObject* Sender, std::string& Text) const;
  void lblTransactionIDCom_GetText(TObject* Sender, std::string& Text) const;
  void ComInvertedLabel_GetText(TObject* Sender, std::string& Text) const;
  void lblCH1InvertedGetText(TObject* Sender, std::string& Text) const;
  void lblDBEmergencyComGetText(TObject* Sender, std::string& Text) const;
  // Handlers of the run and sticker templates: "Pre CH1" prints "Pre" and "Post CH1" "Post"; a printed sticker
  // marks details (spNone -> spDetails, spECG -> spBoth); a sticker board centres by offset with the isoelectric
  // line, else puts its Y axis at 50 percent.
  static void lblDbMultiLeadName_GetText(TObject* Sender, std::string& Text);
  void MarkStickerPrinted();
  void VGraphSticker_1DrawBoard(TObject* Sender, TVBoard* VBoard);
  // Handlers of the other header types and the expanding summary.
  void lblDBSubscriberFirstNameGetText(TObject* Sender, std::string& Text) const;
  void lblDBSubscriberAddressGetText(TObject* Sender, std::string& Text) const;
  void LongCondensedRemarkLabel_GetText(TObject* Sender, std::string& Text) const;
  static void lblDbDateOfBirthCondensed_Format(TObject* Sender, const std::string& DisplayFormat, TppDataType DataType,
                                               const Variant& Value, std::string& Text);
  void OnExpandingMemo_GetMemo(TObject* Sender, TStrings& Lines) const;

private:
  [[noreturn]] static void MissingComponent(std::string_view Name);
  // A line to the log of the run in progress, if any.
  void RunLog(const std::string& Text) const;
  // The attributes of the run in progress; not owned.
  const TReportAttributes* FRunAttr = nullptr;
  // What PrepareBlackAndWhitePrint changed on one graph, to put back after printing.
  struct TBlackAndWhiteSaved
  {
    TPGraph* Graph = nullptr;
    TColor XMajorColor = 0;
    TColor YMajorColor = 0;
    bool XMinorVisible = false;
    bool YMinorVisible = false;
    std::vector<std::pair<TPDBLineYSeries*, TColor>> SeriesColors;
    TColor ReportMainGridColor = 0;
  };
  std::vector<TBlackAndWhiteSaved> FBlackAndWhite;
};

// Saving: whether a save into the folder of ALocalFileNames' first name may go on (raSaveToStream always may). The
// folder is created with its parents; false when it holds the obsolete layout's marker file "OrvanRpt~^.tmp".
// NullArgumentException for a nullptr list, ArgumentException for an empty one, OrvanReportException "File name is
// Incompatible." for a name without folder, EInOutError when the folder cannot be created.
bool CheckSaveFolder(TReportAction ReportAction, const TStrings* ALocalFileNames);
// Pages go into Attributes' MemoryStream when Attributes carry raSaveToStream, a stream and a single event; else to
// files.
void SetEngineOutputStream(const TReportAttributes* Attributes, TgtCustomDocumentEngine& Engine);
// Removes what killed saves of protected or streamed PDF documents left in the user's temporary folder and in the
// private folders of runs beside it, and such folders left empty (CleanUserTempFolders of utUtils.h); creates
// nothing. Called at start and by every PDF save. Never raises.
void RemovePdfScratchLeftovers();
