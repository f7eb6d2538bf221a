/*
 * Prepares reports for output by replacing the fonts of their components and by setting a report
 * up for PDF. The version read from the running program's file ends up in the PDF's Creator, so a
 * file without a usable version block leaves that text ending in "v. ".
 */
#include "utReportHelpers.h"

#include "ppPGraph.h"
#include "ppVGraph.h"
#include "utExceptions.h"
#include "utUtils.h"

#include "os/OsApi.h"
#include "os/OsVersion.h"
#include "report/ppCtrls.h"
#include "report/ppReport.h"
#include "rtl/Format.h"

#include <cstdint>
#include <vector>

void ReplaceReportFonts(TppCustomReport& Report, const std::string& FontName, TFontCharset CharSet)
{
  for (int32_t B = 0; B < Report.BandCount(); ++B) {
    const TppBand* Band = Report.Bands(B);
    for (int32_t I = 0; I < Band->ObjectCount(); ++I) {
      TppComponent* C = Band->Objects(I);
      if (dynamic_cast<TppShape*>(C) != nullptr || dynamic_cast<TppPGraph*>(C) != nullptr ||
          dynamic_cast<TppVGraph*>(C) != nullptr)
        continue;
      // Fonts are found by the type of the property's value, so a component with several fonts has
      // each one changed, whatever the property is called.
      for (const TppClassProperty& P : C->ClassProperties())
        if (auto* Font = dynamic_cast<TFont*>(P.Value)) {
          Font->SetCharset(CharSet);
          Font->SetName(FontName);
        }
    }
  }
}

std::string GetFileVersionText(const std::string& FileName)
{
  std::vector<uint8_t> Block;
  // The size check also covers the reads below, which reach byte 15.
  if (!OsReadFileVersionBlock(FileName, Block) || Block.size() != 52)
    return {};
  const auto Word = [&Block](size_t At) { return static_cast<int32_t>(Block[At] | Block[At + 1] << 8); };
  // The file version's double words sit at bytes 8 and 12, each with its low word first.
  return Format("%d.%d.%d.%d", {Word(10), Word(8), Word(14), Word(12)});
}

std::string GetExeVersionText() { return GetFileVersionText(OsProgramFileName()); }

std::string GetProgramVersion() { return GetExeVersionText(); }

void TppReportHelper::BeforeSaveToPdf(TppReport* Report)
{
  try {
    Report->SetDeviceType(ppDevicePDF);
    Report->SetAllowPrintToFile(true);
    Report->SetShowPrintDialog(false);
    TppPDFSettings& Pdf = Report->PDFSettings();
    Pdf.SetOpenPDFFile(false);
    Pdf.SetFontEncoding(feUnicode);
    Pdf.SetAuthor(ReportCompanyName);
    Pdf.SetCreator(GetProductTitle() + " v. " + GetExeVersionText());
  } catch (Exception& E) {
    AddExceptionContext(E, "TppReportHelper.BeforeSaveToPdf()", true);
    throw;
  }
}
