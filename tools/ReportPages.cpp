/*
 * Loads a report with a script registered beforehand to act on the modal window the load opens.
 * Inside that window the script checks for a preview, notes its form's details, saves the page
 * images and prints the PDF, then closes it so that the load can return. Result and Shown are
 * captured by reference and carry the outcome out of the script.
 */
#include "ReportPages.h"
#include "ViewerModule.h"

#include "dmRptTable.h"
#include "dmStrings.h"
#include "fmMain.h"

#include "controls/ModalSeam.h"
#include "report/ppPDFDevice.h"
#include "report/ui/ppPreview.h"
#include "rtl/FileUtils.h"
#include "rtl/SysUtils.h"
#include "rtl/System.h"

#include <QImage>

TReportPagesResult WriteReportPages(const std::string& ReportFile, const std::string& OutDir, int32_t Dpi)
{
  const std::string Folder = ExcludeTrailingPathDelimiter(OutDir);
  if (!DirectoryExists(Folder) && !ForceDirectories(Folder))
    throw EInOutError("Cannot create the folder " + Folder);
  const TViewerModule Module;

  TReportPagesResult Result;
  // Stays false when the load ends without opening a preview, which an empty Result alone could
  // not tell from a preview of zero pages.
  bool Shown = false;
  TModalScript Script;
  Script.Run([&](TForm& Form) {
    auto* Preview = dynamic_cast<TppCustomPreviewer*>(&Form);
    if (Preview == nullptr || Preview->Viewer() == nullptr || Preview->Report() == nullptr)
      throw EReportError("The window " + Form.ClassName() + " is no report preview");
    Shown = true;
    Result.FormClass = Form.ClassName();
    Result.Caption = Form.Caption();
    Result.Maximised = Form.WindowState() == wsMaximized;
    TppScreenDevice& Pages = Preview->Viewer()->ScreenDevice();
    Result.Pages = Pages.PageCount();
    for (int32_t I = 0; I < Pages.PageCount(); ++I) {
      const std::string Name = Folder + "/page_" + std::to_string(I + 1) + ".png";
      if (!Pages.RenderPage(I, Dpi).save(QString::fromStdString(Name), "PNG"))
        throw EInOutError("Cannot write " + Name);
      Result.Files.push_back(Name);
    }
    // The PDF comes from the live run: the report is generated once more while its leads are in place.
    TppReport& Report = *Preview->Report();
    TObjectPtr<TppPDFDevice> Pdf = TComponent::Create<TppPDFDevice>();
    Pdf->SetFileName(Folder + "/preview.pdf");
    Pdf->SetPublisher(&Report.Publisher());
    try {
      Report.PrintToDevices();
    } catch (...) {
      // Pdf is destroyed on leaving the script while the publisher belongs to the report, so the
      // device is detached on the failure path as well.
      Pdf->SetPublisher(nullptr);
      throw;
    }
    Pdf->SetPublisher(nullptr);
    Result.Files.push_back(Pdf->FileName());
    Form.Close();
  });
  Module->LoadFromFile(ReportFile, true, nullptr);
  if (!Shown)
    throw EReportError("The report " + ReportFile + " showed no preview");
  return Result;
}
