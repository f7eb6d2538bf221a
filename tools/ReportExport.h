#pragma once
// A report saved the way a person's Save As saves it: the report data module loads a report file as the viewer does,
// and its save writes the loaded report as a report file, a PDF document or zipped page images (no dialog, the report
// run anew for the export), or its leads as an ECG XML document.
//
// Errors: the module's load and save errors pass through; an unknown format raises EConvertError; a password file
// that cannot be read raises the file errors of rtl/FileUtils.h, one that holds no password EConvertError.

#include <istream>
#include <string>
#include <vector>

enum class TExportFormat
{
  Tuq,
  Pdf,
  Png,
  Jpeg,
  EcgXml
};

// "tuq", "pdf", "png", "jpeg" (or "jpg") and "ecgxml", in any case.
TExportFormat ExportFormatFromText(const std::string& Text);

// The password in the file FileName ("-": the stream Input): its first line without the line end and without a
// leading UTF-8 byte-order mark. Raises
// EConvertError "The password file \"F\" holds no password." when that line is empty.
std::string ReadPasswordFile(const std::string& FileName, std::istream& Input);

// Loads ReportFile and saves it as Format to OutFile (made absolute) with Password (PDF and page images); returns the
// files written (a page-image save writes OutFile's name with ".zip"). Needs a GUI application.
std::vector<std::string> ExportReport(const std::string& ReportFile, TExportFormat Format, const std::string& OutFile,
                                      const std::string& Password);
