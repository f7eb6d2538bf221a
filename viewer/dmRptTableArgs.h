#pragma once
// Names for the literal arguments of the module's long positional calls (PrintStandardReport, PrintReportEx,
// SaveReport), so that a call says what each flag, missing pointer and number means. Each flag has a name for true
// and one for false; the parameter it belongs to heads its group.

#include <cstdint>

class TField;
class TMemoryStream;
class TppReport;
class TStrings;

namespace rpt {

// --- PrintStandardReport and PrintReportEx

// ExportRun: the run renders for a save (the expanding summary's titles laid out scaled), or it goes to the preview
// or the printer.
inline constexpr bool ForExport = true;
inline constexpr bool ForPreviewOrPrinter = false;
// Colour: every series is drawn in Detail SeriesColor, or keeps the colour of its pen.
inline constexpr bool ColourOn = true;
inline constexpr bool ColourOff = false;
// HideEmptyLeads: the graphs and lead names of empty lead tables are hidden for the run, or all stay shown.
inline constexpr bool HideEmptyLeadSlots = true;
inline constexpr bool ShowAllLeadSlots = false;
// TextFileName: none, so the report keeps its own text file name.
inline constexpr char NoTextFileName[] = "";
// PrinterName: none; the run sets no printer by name.
inline constexpr char NoPrinterName[] = "";
// Centring field: none, so no series is centred on its row.
inline constexpr const TField* NoCentringField = nullptr;
// Wrapping: each series is cut into rows of its graph's width, or drawn as one band.
inline constexpr bool WrappingOn = true;
inline constexpr bool WrappingOff = false;

// --- SaveReport

// AMemoryStream: none (a save to a file).
inline constexpr TMemoryStream* NoStream = nullptr;
// AFileNames: none; the save uses a list of its own.
inline constexpr TStrings* NoFileNames = nullptr;
// Password: none; the PDF document and the archive of page images are not protected.
inline constexpr char NoPassword[] = "";
// AskForPassword (no password dialog is shown either way).
inline constexpr bool PasswordDialog = true;
inline constexpr bool NoPasswordDialog = false;
// ppReport: none; the PDF and image roads run the report themselves.
inline constexpr TppReport* RunReportForSave = nullptr;
// AOpenFileDialogBox: the save dialog is shown, or the given file names are used.
inline constexpr bool ShowSaveDialog = true;
inline constexpr bool NoSaveDialog = false;
// AttachmentFileName (not used by saving).
inline constexpr char NoAttachment[] = "";
// Quality of a JPEG save.
inline constexpr int32_t BestJpegQuality = 100;
// EnableSCP: the extension ".scp" is offered and accepted, or refused.
inline constexpr bool OfferScp = true;
inline constexpr bool NoScp = false;
// ForceFileName: the save dialog is shown even where it would be skipped, proposing a name without the event number;
// or the dialog only as AOpenFileDialogBox asks, proposing a name with it.
inline constexpr bool ForceFileName = true;
inline constexpr bool NoForcedFileName = false;

} // namespace rpt
