// Saving a report: the save dialog and the format its file name implies, the version stamps of the Detail rows, the
// check of the target folder, and the report file; the PDF and image roads live in their own files.

#include "dmRptTable.h"

#include "MessageGroup.h"
#include "dmStrings.h"
#include "utExceptions.h"
#include "utRptUtils.h"
#include "utZip.h"

#include "controls/Dialogs.h"
#include "report/gtExport.h"
#include "rtl/FileUtils.h"
#include "rtl/SysUtils.h"
#include "rtl/TextEncoding.h"

#include <memory>

namespace {

// The filter index counts from 1 through the description and pattern pairs: PDF 1, JPEG 2, PNG 3,
// and 4 for the entry appended from ScpFilter. FilterIndexOf returns these positions as plain
// numbers, so a pair added or moved here must be matched there.
constexpr char SaveFilter[] = "Adobe PDF Files|*.pdf|JPEG file|*.jpeg;*.jpg|PNG file|*.png";
constexpr char ScpFilter[] = "|SCP|*.scp";

// The dialog's filter that shows Format first.
int32_t FilterIndexOf(TReportFileFormat Format, bool EnableSCP, int32_t Current)
{
  switch (Format) {
  // A report file has no filter of its own in the list, so the dialog opens on the PDF entry.
  case rffTuq:
  case rffPdf:
    return 1;
  case rffJPEG:
    return 2;
  case rffPNG:
    return 3;
  case rffSCP:
    // The fourth entry exists only when ScpFilter was appended; without it the index would point
    // past the list.
    return EnableSCP ? 4 : 1;
  default:
    return Current;
  }
}

// The archive a page-image save writes for the chosen name; the save dialog asked only about that name.
bool ArchiveMayBeReplaced(const std::string& Chosen)
{
  // Choosing "scan.jpg" gives "scan.zip". If the chosen name is already the archive's name, the
  // dialog's own overwrite prompt has covered it and no second question is asked.
  const std::string Archive = ChangeFileExt(Chosen, ".zip");
  if (Archive == Chosen || !FileExists(Archive))
    return true;
  return MessageDlg("\"" + Archive + "\" already exists.\r\nDo you want to replace it?", mtConfirmation, {mbYes, mbNo},
                    0) == mrYes;
}

} // namespace

void TdtmRptTable::CreateSavingComponents()
{
  dlgSaveReport = TComponent::Create<TSaveDialog>(*this);
  dlgSaveReport->SetName("dlgSaveReport");
  dlgSaveReport->SetOptions(ofOverwritePrompt | ofHideReadOnly | ofPathMustExist | ofEnableSizing);

  gtPdfEngine = TComponent::Create<TgtPDFEngine>(*this);
  gtPdfEngine->SetName("gtPdfEngine");
  gtPdfEngine->Preferences().SetOutputToUserStream(true);

  gtRBExportInterface_ = TComponent::Create<TgtRBExportInterface>(*this);
  gtRBExportInterface_->SetName("gtRBExportInterface_");
  // The JPEG and PNG engines share this handler, which forwards to a method of this module. It
  // captures this, so it must not be called once the module is gone.
  const auto NeedFileName = [this](TObject* Sender, std::string& FileName, int32_t PageNo) {
    gtEngine_NeedFileName(Sender, FileName, PageNo);
  };
  gtJpegEngine_ = TComponent::Create<TgtJPEGEngine>(*this);
  gtJpegEngine_->SetName("gtJpegEngine_");
  gtJpegEngine_->OnNeedFileName = NeedFileName;
  gtPngEngine_ = TComponent::Create<TgtPNGEngine>(*this);
  gtPngEngine_->SetName("gtPngEngine_");
  gtPngEngine_->SetTransparency(true);
  gtPngEngine_->OnNeedFileName = NeedFileName;
  gtBmpEngine_ = TComponent::Create<TgtBMPEngine>(*this);
  gtBmpEngine_->SetName("gtBmpEngine_");
}

// The steps run in a fixed order: dialog, checks of format and arguments, folder, version stamp,
// writing. The report is returned only for PDF; the other formats return null even on success, as
// does a cancelled dialog, so null does not mean failure. Failures leave as exceptions.
TppReport* TdtmRptTable::SaveReport(TReportAction ReportAction, TMemoryStream* AMemoryStream, TStrings* AFileNames,
                                    std::string Password, bool /*AskForPassword*/, TppReport* ppReport,
                                    TReportFileFormat AFileFormat, bool AOpenFileDialogBox,
                                    const std::string& /*AttachmentFileName*/, int32_t Quality, bool EnableSCP,
                                    std::string& DestFileName, bool ForceFileName, TReportAttributes* RepAttr,
                                    int32_t DetailDataSetVersion)
{
  CheckRepAttr(RepAttr, "TdtmRptTable.SaveReport");
  try {
    if (TblRptDetail_->RecordCount() == 0)
      dtmStrings->expNothingToSave->RaiseException(OrvanReportException::Class());
    // The password is used as given: no password dialog is shown.
    std::unique_ptr<TStringList> OwnNames;
    // With a list from the caller, the name chosen in the dialog is handed back through it;
    // otherwise a local list carries the names until the function returns.
    TStrings* Names = AFileNames;
    if (Names == nullptr) {
      OwnNames = std::make_unique<TStringList>();
      Names = OwnNames.get();
    }
    // The format goes in by reference, and the extension chosen in the dialog may replace it. All
    // the switches below must therefore come after this call. The caller's own value does not
    // change.
    if (!OpenFileDialogBox(ReportAction, AOpenFileDialogBox, ForceFileName, EnableSCP, Names, AFileFormat))
      return nullptr;

    // Nothing is stamped or written unless the save can go through.
    switch (AFileFormat) {
    case rffSCP:
      RaiseIfMessage(OrvanReportException::Class(), "SCP files cannot be written: the report was not saved.");
      break;
    case rffTuq:
      // SaveReportFile does nothing for other actions, so they are refused here instead of ending
      // as a silent success.
      if (ReportAction != raSaveToFile && ReportAction != raSaveToStream)
        RaiseArgumentException("A report file is saved only to a file or a stream, not by the action " +
                               ReportActionToStr(ReportAction) + ".");
      if (ReportAction == raSaveToStream && AMemoryStream == nullptr)
        RaiseNullArgumentException("Invalid TdtmRptTable.SaveReport.AMemoryStream");
      break;
    case rffPdf:
    case rffJPEG:
    case rffPNG:
      // A stream save still names its output by the first file name.
      if (ReportAction == raSaveToStream && Names->Count() == 0)
        RaiseArgumentException("Empty TdtmRptTable.OpenFileDialogBox.ALocalFileNames");
      if (!IsValidUtf8(Password))
        RaiseArgumentException("The password is not valid text: the report was not saved.");
      break;
    default:
      RaiseArgumentException("No file format to save the report in.");
    }
    // A missing folder is created inside this check. The first name can be read for the message
    // because an empty list has already raised there, and a stream save returns true without
    // looking at names.
    if (!CheckSaveFolder(ReportAction, Names))
      RaiseIfMessage(OrvanReportException::Class(), "The folder \"" + ExtractFileDir((*Names)[0]) +
                                                        "\" holds a report of the obsolete layout (" +
                                                        ObsoleteTuqEntryName + "): the report was not saved there.");
    // The stamp goes into the Detail rows before a writer runs, so what is written from them
    // afterwards carries the new versions.
    StampReportVersions(DetailDataSetVersion);

    TppReport* Result = nullptr;
    switch (AFileFormat) {
    case rffTuq:
      SaveReportFile(ReportAction, Names, AMemoryStream);
      break;
    case rffPdf:
      SavePdfReport(ReportAction, Password, RepAttr, ppReport, AMemoryStream, Names);
      Result = ppReport;
      // A forced name always brings up the dialog, which puts the chosen name first in the list,
      // so this entry exists. The JPEG save receives DestFileName itself.
      if (ForceFileName)
        DestFileName = (*Names)[0];
      break;
    case rffJPEG:
      SaveJpegReport(ReportAction, Password, RepAttr, DestFileName, ppReport, AMemoryStream, Names, Quality);
      break;
    case rffPNG:
      SavePngReport(ReportAction, Password, RepAttr, ppReport, AMemoryStream, Names);
      break;
    default:
      break;
    }
    return Result;
  } catch (Exception& E) {
    // The format named here is the current one, so after the dialog it is the one implied by the
    // chosen name. The exception is caught by reference and rethrown with a bare throw, which
    // keeps its own type and the added context.
    AddExceptionContext(
        E, "SaveReport(" + ReportActionToStr(ReportAction) + ", " + ReportFileFormatToExt(AFileFormat) + ")", true);
    throw;
  }
}

// False means that the user cancelled the dialog or declined to replace an archive. Without a
// dialog the result is true, and names and format stay as passed. ForceFileName outranks the other
// two conditions: it shows the dialog even for a stream save.
bool TdtmRptTable::OpenFileDialogBox(TReportAction ReportAction, bool AOpenFileDialogBox, bool ForceFileName,
                                     bool EnableSCP, TStrings* ALocalFileNames, TReportFileFormat& Format)
{
  if (!ForceFileName && (!AOpenFileDialogBox || ReportAction == raSaveToStream))
    return true;
  dlgSaveReport->SetFilter(EnableSCP ? std::string(SaveFilter) + ScpFilter : std::string(SaveFilter));
  // The proposed extension and filter come from the member ReportFormat, not from the Format
  // argument, which is only set from the answer.
  dlgSaveReport->SetDefaultExt(ReportFileFormatToFileExt(ReportFormat));
  dlgSaveReport->SetFilterIndex(FilterIndexOf(ReportFormat, EnableSCP, dlgSaveReport->FilterIndex()));
  // The proposal keeps the user code as it is, a "/" in it included.
  dlgSaveReport->SetFileName(
      ForceFileName
          ? MakeReportFileNameFromField(*TblRptDetail_User_Code, "", "", TblRptDetail_ECGDate->AsDateTime())
          : MakeDefaultReportFileName(*TblRptDetail_User_Code, *TblRptDetail_ECGDate, *TblRptDetail_EventNumber, ""));
  if (!dlgSaveReport->Execute())
    return false;
  const std::string Chosen = dlgSaveReport->FileName();
  // Clearing first puts the chosen name at index 0, the entry that the later steps read.
  ALocalFileNames->Clear();
  ALocalFileNames->Add(Chosen);
  const std::string Ext = ExtractFileExt(Chosen);
  // The comparison ignores case, so "A.PDF" is a PDF. An extension that matches none of these
  // leaves Format as the caller passed it.
  if (SameText(Ext, ".tuq")) {
    Format = rffTuq;
  } else if (SameText(Ext, ".scp")) {
    // The extension can be typed by hand even when the dialog does not offer the SCP filter.
    if (!EnableSCP)
      dynamic_cast<TMessageTextItem&>(*MessageGroup->GetMsgKey(1)).RaiseException(TMessageArgs{"SCP"}, true);
    Format = rffSCP;
  } else if (SameText(Ext, ".pdf")) {
    Format = rffPdf;
  } else if (SameText(Ext, ".jpeg") || SameText(Ext, ".jpg")) {
    Format = rffJPEG;
  } else if (SameText(Ext, ".png")) {
    Format = rffPNG;
  }
  // Page images end up in an archive beside the chosen name, which the dialog did not ask about.
  if ((Format == rffJPEG || Format == rffPNG) && !ArchiveMayBeReplaced(Chosen))
    return false;
  return true;
}

void TdtmRptTable::StampReportVersions(int32_t Version)
{
  TDataSet& Detail = *TblRptDetail_;
  // Disabling the controls and taking the bookmark both need a counterpart. Restore holds the two
  // counterparts and runs once on either way out, after success or after an exception.
  Detail.DisableControls();
  TBookmark Position = Detail.GetBookmark();
  const auto Restore = [&] {
    // A bookmark that no longer points to a row is not followed, but it is still freed.
    if (Detail.BookmarkValid(Position))
      Detail.GotoBookmark(Position);
    Detail.FreeBookmark(Position);
    Detail.EnableControls();
  };
  try {
    for (Detail.First(); !Detail.Eof(); Detail.Next()) {
      Detail.Edit();
      try {
        TblRptDetail_DetailDataSetVersion->SetAsInteger(Version);
        // The report version is a constant of this writer, while the data set version comes from
        // the caller.
        TblRptDetail_ReportVersion->SetAsInteger(4);
        Detail.Post();
      } catch (...) {
        // Without Cancel the row would still be in edit mode when Restore moves to the bookmarked
        // row.
        Detail.Cancel();
        throw;
      }
    }
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
}

// True means that the save may go ahead; false is returned only when the folder holds the obsolete
// entry. Other obstacles raise.
bool CheckSaveFolder(TReportAction ReportAction, const TStrings* ALocalFileNames)
{
  if (ReportAction == raSaveToStream)
    return true;
  if (ALocalFileNames == nullptr)
    RaiseNullArgumentException("Invalid TdtmRptTable.OpenFileDialogBox.ALocalFileNames");
  if (ALocalFileNames->Count() == 0)
    RaiseArgumentException("Empty TdtmRptTable.OpenFileDialogBox.ALocalFileNames");
  const std::string Folder = ExtractFileDir((*ALocalFileNames)[0]);
  // A bare name such as "a.pdf" has no folder part and is refused, not written to the current
  // directory.
  if (Folder.empty())
    dtmStrings->expIncompatibleFileName->RaiseException(OrvanReportException::Class());
  // Missing parent folders are created too, and the exception is raised only if that fails. A
  // folder made here stays even if the save fails later.
  if (!DirectoryExists(Folder) && !ForceDirectories(Folder))
    throw EInOutError("Cannot create folder \"" + Folder + "\". " + rtl_detail::SysErrorText(errno));
  return !FileExists(IncludeTrailingPathDelimiter(Folder) + ObsoleteTuqEntryName);
}

// SaveReport has already checked the action, the stream pointer and the name list, so the first
// name and the stream are used here without another test.
void TdtmRptTable::SaveReportFile(TReportAction ReportAction, TStrings* ALocalFileNames, TMemoryStream* AMemoryStream)
{
  // The old file stays until the new one is complete beside it.
  if (ReportAction == raSaveToFile)
    SaveDataSetsToFile(TuqXmlEntryName, (*ALocalFileNames)[0], ReportFileTables(), ReportFileTableNames,
                       ReportFileDescription, 0, "", doNodeAutoIndent);
  else if (ReportAction == raSaveToStream)
    SaveDataSetsToStream(*AMemoryStream, TuqXmlEntryName, ReportFileTables(), ReportFileTableNames,
                         ReportFileDescription, 0, doNodeAutoIndent);
}
