// PDF output: the PDF road of saving and the rendering of a report as a PDF document with the settings the PDF engine
// holds for one save.

#include "dmRptTable.h"

#include "utExceptions.h"
#include "utFinally.h"
#include "utReportHelpers.h"
#include "utUtils.h"

#include "report/gtExport.h"
#include "report/ppPDFDevice.h"
#include "rtl/FileUtils.h"

void TdtmRptTable::SavePdfReport(TReportAction ReportAction, const std::string& Password, TReportAttributes* RepAttr,
                                 TppReport*& Report, TMemoryStream*& AMemoryStream, TStrings*& ALocalFileNames)
{
  try {
    const bool MultiEvents = RepAttr->IsMultiEventsReport();
    // A document of several events is never protected; one that was asked for a password is not written at all.
    if (MultiEvents && !Password.empty())
      RaiseArgumentException("A report of several events cannot be protected by a password: it was not saved.");
    const std::string DeviceType = Report != nullptr ? Report->DeviceType() : std::string();
    SetCurvesPenWidth(1, *RepAttr);
    bool Expanding = false;
    const TReportFileFormat Format = ReportFormat;
    RunFinally(
        [&] {
          const std::string First = (*ALocalFileNames)[0];
          gtPdfEngine->SetFileName(ChangeFileExt(First, ""));
          ALocalFileNames->SetStrings(0, ChangeFileExt(First, ".pdf"));
          TgtEncryption& Encryption = gtPdfEngine->Encryption();
          Encryption.SetEnabled(!MultiEvents && !Password.empty());
          if (Encryption.Enabled())
            Encryption.SetUserPassword(Password);
          TgtPreferences& Output = gtPdfEngine->Preferences();
          if (ReportAction == raSaveToFile) {
            Output.SetOutputToUserStream(false);
            gtPdfEngine->SetUserStream(nullptr);
          } else if (ReportAction == raSaveToStream && !MultiEvents) {
            Output.SetOutputToUserStream(true);
            gtPdfEngine->SetUserStream(AMemoryStream);
          }
          Expanding = ExpandingSummaryShown(Report);
          if (Expanding)
            LayoutExpandingSummary(Report, true, 1.2F);
          ReportFormat = rffPdf;
          if (Report != nullptr) {
            RenderPdfDocument(Report);
          } else {
            // The run renders through RenderReport, which draws the leads one pixel wide once the run has placed them.
            const std::string RunDeviceType = RepAttr->DeviceType;
            RepAttr->DeviceType = ppDevicePDF;
            RunFinally(
                [&] {
                  Report = InitReport(
                      "", (*ALocalFileNames)[0], [this](TppReport* R, TReportAttributes* A) { RenderReport(R, A); },
                      true, RepAttr);
                },
                [&] { RepAttr->DeviceType = RunDeviceType; });
          }
        },
        [&] {
          ReportFormat = Format;
          if (Expanding)
            LayoutExpandingSummary(Report, true, 1);
          SetCurvesPenWidth(TblRptDetail_CurvePenWidth->AsInteger(), *RepAttr);
          if (Report != nullptr)
            Report->SetDeviceType(DeviceType);
          // The caller's stream, the target's name and the password are not kept beyond their save.
          gtPdfEngine->Preferences().SetOutputToUserStream(false);
          gtPdfEngine->SetUserStream(nullptr);
          gtPdfEngine->SetFileName("");
          gtPdfEngine->Encryption().SetEnabled(false);
          gtPdfEngine->Encryption().SetUserPassword("");
        });
  } catch (Exception& E) {
    AddExceptionContext(E, "SavePdfReport()", true);
    throw;
  }
}

void TdtmRptTable::RenderPdfDocument(TppReport* Report)
{
  try {
    TppReportHelper::BeforeSaveToPdf(Report);
    // Outside a save the engine may have no file name; the report's own text file name stays then.
    const std::string FormerFileName = Report->TextFileName();
    if (!gtPdfEngine->FileName().empty())
      Report->SetTextFileName(gtPdfEngine->FileName() + ".pdf");
    TppPDFSettings& Settings = Report->PDFSettings();
    TppEncryptSettings& Encrypt = Settings.EncryptSettings();
    Encrypt.SetEnabled(gtPdfEngine->Encryption().Enabled());
    Encrypt.SetUserPassword(gtPdfEngine->Encryption().UserPassword());
    // The documents hold patient data: AES with 256 bits, which every current reader opens.
    Encrypt.SetKeyLength(kl256Bit);
    RunFinally(
        [&] {
          RemovePdfScratchLeftovers();
          // A document to be protected, or one for a stream, stands unprotected only in the user's own folder while
          // it is written.
          if ((Encrypt.Enabled() && !Encrypt.UserPassword().empty()) || gtPdfEngine->UserStream() != nullptr)
            Settings.SetScratchFolder(GetUserTempFolder());
          Settings.SetTitle(TblRptDetail_ReportTitle->AsString());
          Settings.SetSubject("ECG Report");
          Settings.SetKeywords(std::string(ReportCompanyName) + ", ECG Report");
          if (TStream* Stream = gtPdfEngine->UserStream()) {
            TObjectPtr<TppPDFDevice> Device = TComponent::Create<TppPDFDevice>();
            Device->SetPDFSettings(Settings);
            Device->SetOutputStream(Stream);
            Device->SetPublisher(&Report->Publisher());
            RunFinally([&] { Report->PrintToDevices(); }, [&] { Device->SetPublisher(nullptr); });
          } else {
            Report->Print();
          }
        },
        [&] {
          // The report holds the target's name and the password only while it prints.
          Report->SetTextFileName(FormerFileName);
          Encrypt.SetEnabled(false);
          Encrypt.SetUserPassword("");
          Settings.SetScratchFolder("");
        });
  } catch (Exception& E) {
    AddExceptionContext(E, "RenderPdfDocument()", true);
    throw;
  }
}

void RemovePdfScratchLeftovers()
{
  CleanUserTempFolders([](const std::string& Folder) { ppRemovePdfScratchLeftovers(Folder); });
}
