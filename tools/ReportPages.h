#pragma once
// The pages of a report as the user sees them: the report data module loads a report file and shows its preview, as
// the viewer does; while the preview is open, every page is written as a PNG image and all pages as one PDF.
//
// Errors: the module's load and run errors pass through; a preview that never opens raises EReportError; files that
// cannot be written raise EInOutError.

#include <cstdint>
#include <string>
#include <vector>

struct TReportPagesResult
{
  std::string FormClass; // the class of the preview form
  std::string Caption;   // its caption
  bool Maximised = false;
  int32_t Pages = 0;
  std::vector<std::string> Files; // the files written: the page images in page order, then the PDF
};

// Loads ReportFile through the report data module (with the message module and the engine's user interface in
// place), and while its preview shows writes OutDir/page_<n>.png (n from 1) at Dpi and OutDir/preview.pdf, then
// closes the preview. Needs a GUI application.
TReportPagesResult WriteReportPages(const std::string& ReportFile, const std::string& OutDir, int32_t Dpi);
