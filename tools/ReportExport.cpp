/*
 * Exports a report without dialogs by hooking into the viewer module's own load. ExportReport
 * installs a handler and then loads the file; the save happens inside that handler, while the
 * report is loaded, and the handler fills the list of written files that is returned. ECG XML
 * takes its own route through attributes copied from the report's rows, while the other formats
 * share one save call. Two helpers turn a format name and a password source into the arguments it
 * needs.
 */
#include "ReportExport.h"
#include "ViewerModule.h"

#include "rtl/FileUtils.h"
#include "rtl/StringList.h"
#include "rtl/SysUtils.h"

namespace {

// The identification of the loaded report for the ECG export, from its Scp and Detail rows.
void FillScpAttributes(const TdtmRptTable& M, TScpAttributes& A)
{
  A.Category = M.TblScp_Category->AsInteger();
  A.UserCode = M.TblScp_UserCode->AsString();
  A.EcgDate = M.TblScp_ECGDate->AsDateTime();
  A.MonitorCode = M.TblScp_MonitorCode->AsInteger();
  A.MonitorType = M.TblScp_MonitorType->AsString();
  A.MonitorSN = M.TblRptDetail_MonitorSN->AsString();
  A.Remarks = M.TblRptDetail_Remarks->AsString();
  A.UserEcg.Inter_Physician_Code = M.TblRptDetail_Inter_Physician_Code->AsString();
  A.UserEcg.Diagnosis = M.TblRptDetail_Diagnosis->AsString();
  A.UserEcg.ECG_Referral = M.TblRptDetail_Ecg_Referral->AsString();
  A.UserEcg.Symptoms = M.TblRptDetail_Symptoms->AsString();
  A.UserEcg.Medications = M.TblRptDetail_Medicines->AsString();
  // Copies the values set above, so these lines must stay after them.
  A.MonitorTypeRec.MonitorCode = A.MonitorCode;
  A.MonitorTypeRec.MonitorType = A.MonitorType;
  A.MonitorTypeRec.ResolutionPerMv = M.TblRptDetail_ResolutionPerMv->AsInteger();
  A.MonitorTypeRec.AmplitudeRange = M.TblRptDetail_Amp_Range->AsFloat();
  A.ADU = M.TblRptDetail_Adu->AsFloat();
  A.SampleRate = M.TblRptDetail_PointsPerSecond->AsInteger();
}

} // namespace

std::string ReadPasswordFile(const std::string& FileName, std::istream& Input)
{
  std::string Text;
  if (FileName == "-") {
    // Takes just one line; whatever follows stays in the stream for the caller.
    std::getline(Input, Text);
  } else {
    const std::vector<uint8_t> Bytes = ReadFileBytes(FileName);
    Text.assign(Bytes.begin(), Bytes.end());
    // Without a line feed find gives npos and substr keeps the whole text, so a last line without
    // a line end works.
    Text = Text.substr(0, Text.find('\n'));
  }
  if (!Text.empty() && Text.back() == '\r')
    Text.pop_back();
  // Editors that save UTF-8 may put a byte-order mark first: it is no part of the password.
  if (Text.starts_with("\xEF\xBB\xBF"))
    Text.erase(0, 3);
  // Tested after the stripping, so a file with only a byte-order mark or a bare line end counts as
  // empty too. Spaces are kept as part of the password.
  if (Text.empty())
    throw EConvertError("The password file \"" + FileName + "\" holds no password.");
  return Text;
}

TExportFormat ExportFormatFromText(const std::string& Text)
{
  if (SameText(Text, "tuq"))
    return TExportFormat::Tuq;
  if (SameText(Text, "pdf"))
    return TExportFormat::Pdf;
  if (SameText(Text, "png"))
    return TExportFormat::Png;
  if (SameText(Text, "jpeg") || SameText(Text, "jpg"))
    return TExportFormat::Jpeg;
  if (SameText(Text, "ecgxml"))
    return TExportFormat::EcgXml;
  // There is no default format: a name with a dot, such as ".pdf", ends here as well.
  throw EConvertError("Unknown format \"" + Text + "\": use tuq, pdf, png, jpeg or ecgxml");
}

std::vector<std::string> ExportReport(const std::string& ReportFile, TExportFormat Format, const std::string& OutFile,
                                      const std::string& Password)
{
  const TViewerModule Module;
  // A save dialog hands over a full path; so does the command line.
  const std::string Target = ExpandFileName(OutFile);
  // The handler captures this and the other locals by reference, so it may run only while this
  // function is active.
  std::vector<std::string> Written;
  // The save runs where the viewer would show the loaded report.
  Module->OnReportRun = [&](TdtmRptTable& M, TReportAttributes& RepAttr) {
    if (Format == TExportFormat::EcgXml) {
      TScpAttributes Scp;
      FillScpAttributes(M, Scp);
      Scp.XmlFileName = Target;
      M.SaveToXmlFile(Scp);
      // Listed only after the save has returned; an exception leaves the function before that.
      Written.push_back(Target);
      return;
    }
    TStringList Names;
    // The list goes in with the wanted name and is read back after the save, because the save can
    // write under another name.
    Names.Add(Target);
    std::string DestFileName;
    // EcgXml has already returned, so the last branch means Jpeg. A new format needs its own case
    // here, or it would be saved as JPEG.
    const TReportFileFormat FileFormat = Format == TExportFormat::Tuq   ? rffTuq
                                         : Format == TExportFormat::Pdf ? rffPdf
                                         : Format == TExportFormat::Png ? rffPNG
                                                                        : rffJPEG;
    M.SaveReport(raSaveToFile, rpt::NoStream, &Names, Password, rpt::NoPasswordDialog, rpt::RunReportForSave,
                 FileFormat, rpt::NoSaveDialog, rpt::NoAttachment, rpt::BestJpegQuality, rpt::NoScp, DestFileName,
                 rpt::NoForcedFileName, &RepAttr, M.TblRptDetail_DetailDataSetVersion->AsInteger());
    for (int32_t I = 0; I < Names.Count(); ++I)
      Written.push_back(Names[I]);
  };
  // Must come after the handler is set, since the load is what triggers the export.
  Module->LoadFromFile(ReportFile, true, nullptr);
  return Written;
}
