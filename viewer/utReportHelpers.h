#pragma once
// Helpers of the report run: one font for a whole report, the program's version text, and the PDF set-up of a report.
//
// Errors: BeforeSaveToPdf passes on failures with "At: TppReportHelper.BeforeSaveToPdf()" added; the others raise
// nothing.

#include "graphics/GraphicsObjects.h"

#include <string>

class TppCustomReport;
class TppReport;

// The maker's name as documents and exports carry it.
inline constexpr char ReportCompanyName[] = "Castrelo";

// Every font of Report's components, band by band in band order, gets CharSet and then FontName; shapes and the
// graph components (ECG graphs and rulers) keep theirs.
void ReplaceReportFonts(TppCustomReport& Report, const std::string& FontName, TFontCharset CharSet);

// "%d.%d.%d.%d" of FileName's fixed version block (the high and low words of the file version's most significant
// double word, then of its least significant one); "" when the file has no block of exactly 52 bytes.
std::string GetFileVersionText(const std::string& FileName);
// The version text of the running program's file.
std::string GetExeVersionText();
std::string GetProgramVersion();

// Operations added to the engine's report class.
struct TppReportHelper
{
  // Device type "PDF", printing to a file allowed, no print dialog, the written file not opened, Unicode fonts, the
  // company as Author and "Orvan Report Viewer v. " + the program's version as Creator.
  static void BeforeSaveToPdf(TppReport* Report);
};
