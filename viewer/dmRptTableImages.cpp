// Page image output: the JPEG and PNG roads of saving, the rendering of a report's pages through the image engines,
// the print callback of export runs, and the pen width of the leads while exporting.

#include "dmRptTable.h"

#include "utExceptions.h"
#include "utFinally.h"
#include "utPSeriesDB.h"

#include "controls/Forms.h"
#include "report/gtExport.h"
#include "rtl/FileUtils.h"
#include "utUtils.h"
#include "zip/ZipWriter.h"

#include <optional>

namespace {

// The wait cursor for the life of the object.
class TWaitCursor
{
public:
  TWaitCursor() : FOld(Screen != nullptr ? Screen->Cursor() : crDefault)
  {
    if (Screen != nullptr)
      Screen->SetCursor(crHourGlass);
  }
  ~TWaitCursor()
  {
    if (Screen != nullptr)
      Screen->SetCursor(FOld);
  }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
  TCursor FOld;
};

} // namespace

void TdtmRptTable::SaveJpegReport(TReportAction ReportAction, const std::string& Password, TReportAttributes* RepAttr,
                                  std::string& DestFileName, TppReport*& Report, TMemoryStream*& /*AMemoryStream*/,
                                  TStrings*& ALocalFileNames, int32_t Quality)
{
  FJpegQuality = Quality;
  SaveImageReport(rffJPEG, ReportAction, Password, RepAttr, &DestFileName, Report, *ALocalFileNames);
}

void TdtmRptTable::SavePngReport(TReportAction ReportAction, const std::string& Password, TReportAttributes* RepAttr,
                                 TppReport*& Report, TMemoryStream*& /*AMemoryStream*/, TStrings*& ALocalFileNames)
{
  SaveImageReport(rffPNG, ReportAction, Password, RepAttr, nullptr, Report, *ALocalFileNames);
}

void TdtmRptTable::SaveImageReport(TReportFileFormat Format, TReportAction ReportAction, const std::string& Password,
                                   TReportAttributes* RepAttr, std::string* DestFileName, TppReport*& Report,
                                   TStrings& ALocalFileNames)
{
  const bool Jpeg = Format == rffJPEG;
  const bool ToStream = ReportAction == raSaveToStream;
  // Pages of a stream save that go to no stream would be written and thrown away.
  if (ToStream &&
      (RepAttr->ReportAction != raSaveToStream || RepAttr->IsMultiEventsReport() || RepAttr->MemoryStream == nullptr))
    RaiseArgumentException("Page images are saved into a stream only when the run's attributes carry the stream: "
                           "the report was not saved.");
  const std::string DeviceType = Report != nullptr ? Report->DeviceType() : std::string();
  // Folders of page files that saves of earlier versions left when they were killed.
  RemoveUserTempFolders(LeftoverPagesFolderPrefix);
  // Each page goes into the archive's temporary as it is made, encrypted there under a password: no page ever stands
  // in a file of its own, and the pages are not held in memory.
  std::optional<TZipArchiveBuilder> Pages;
  SetCurvesPenWidth(1, *RepAttr);
  RunFinally(
      [&] {
        ALocalFileNames.SetStrings(0, ChangeFileExt(ALocalFileNames[0], Jpeg ? ".jpg" : ".png"));
        FLocalFileName = ALocalFileNames[0];
        const std::string Archive = ChangeFileExt(ALocalFileNames[0], ".zip");
        // The pages of a stream save go into the stream.
        if (!ToStream)
          Pages.emplace(Archive, Password);
        const auto AddPage = [&Pages](TObject*, const std::string& FileName, const std::vector<uint8_t>& Image) {
          if (!Pages)
            RaiseArgumentException("A page image came without an archive to take it: the report was not saved.");
          Pages->Add(FileName, Image);
        };
        gtJpegEngine_->OnPageImage = AddPage;
        gtPngEngine_->OnPageImage = AddPage;
        FImageFileNames->Clear();
        const TReportFileFormat Saved = ReportFormat;
        const bool Expanding = ExpandingSummaryShown(Report);
        ReportFormat = Format;
        RunFinally(
            [&] {
              if (Expanding)
                LayoutExpandingSummary(Report, true, 1.2F);
              if (Report == nullptr)
                Report = InitReport(
                    "", "", [this](TppReport* R, TReportAttributes* A) { RenderReport(R, A); }, true, RepAttr);
              else if (Jpeg)
                RenderJpeg(Report, RepAttr);
              else
                RenderPng(Report, RepAttr);
            },
            [&] {
              if (Expanding)
                LayoutExpandingSummary(Report, true, 1);
              ReportFormat = Saved;
            });
        if (Pages) {
          if (DestFileName != nullptr)
            *DestFileName = Archive;
          dtmZip->ZipEntries(*Pages);
          ALocalFileNames.SetStrings(0, Archive);
        }
      },
      [&] {
        gtJpegEngine_->OnPageImage = nullptr;
        gtPngEngine_->OnPageImage = nullptr;
        SetCurvesPenWidth(TblRptDetail_CurvePenWidth->AsInteger(), *RepAttr);
        // A JPEG save keeps a device type it found empty; a PNG save sets it back whatever it was.
        if (Report != nullptr && (!Jpeg || !DeviceType.empty()))
          Report->SetDeviceType(DeviceType);
      });
}

void TdtmRptTable::RenderImage(TppReport* Report, TClass DeviceClass, TReportAttributes* Attributes)
{
  const TWaitCursor Wait;
  try {
    if (DeviceClass == TppJPGDevice::ClassInfo()) {
      gtJpegEngine_->SetQuality(static_cast<uint8_t>(FJpegQuality & 0xFF));
      gtRBExportInterface_->SetEngine(gtJpegEngine_);
    } else if (DeviceClass == TppPNGDevice::ClassInfo()) {
      gtRBExportInterface_->SetEngine(gtPngEngine_);
      gtPngEngine_->SetTransparentColor(static_cast<TColor>(0xFFFFFE));
    } else if (DeviceClass == TppBMPDevice::ClassInfo()) {
      gtRBExportInterface_->SetEngine(gtBmpEngine_);
    }
    if (TgtCustomDocumentEngine* Engine = gtRBExportInterface_->Engine()) {
      Engine->SetFileName(FLocalFileName);
      SetEngineOutputStream(Attributes, *Engine);
    }
    gtRBExportInterface_->RenderDocument(*Report);
  } catch (Exception& E) {
    AddExceptionContext(
        E, std::string("TdtmRptTable.RenderImage(") + (DeviceClass != nullptr ? DeviceClass->Name : "") + ")", true);
    throw;
  }
}

void TdtmRptTable::RenderJpeg(TppReport* Report, TReportAttributes* Attributes)
{
  RenderImage(Report, TppJPGDevice::ClassInfo(), Attributes);
}

void TdtmRptTable::RenderPng(TppReport* Report, TReportAttributes* Attributes)
{
  RenderImage(Report, TppPNGDevice::ClassInfo(), Attributes);
}

void TdtmRptTable::RenderReport(TppReport* Report, TReportAttributes* Attributes)
{
  try {
    // The run gave the leads their stored width when it placed them; the export draws them one pixel wide.
    if (Attributes != nullptr)
      SetCurvesPenWidth(1, *Attributes);
    switch (ReportFormat) {
    case rffPdf:
      RenderPdfDocument(Report);
      break;
    case rffJPEG:
      RenderJpeg(Report, Attributes);
      break;
    case rffPNG:
      RenderPng(Report, Attributes);
      break;
    default:
      break;
    }
  } catch (Exception& E) {
    E.SetMessage(E.Message() + ". Report Name: " + (Report != nullptr ? Report->Name() : std::string()) +
                 ". Report file format " + ReportFileFormatToExt(ReportFormat));
    AddExceptionContext(E, "TdtmRptTable.RenderReport()", true);
    throw;
  }
}

void TdtmRptTable::gtEngine_NeedFileName(TObject* Sender, std::string& FileName, int32_t /*PageNo*/)
{
  if (FImageFileNames == nullptr)
    return;
  if (Sender == gtJpegEngine_)
    FImageFileNames->Add(ChangeFileExt(FileName, ".jpg"));
  else if (Sender == gtPngEngine_)
    FImageFileNames->Add(ChangeFileExt(FileName, ".png"));
}

void SetEngineOutputStream(const TReportAttributes* Attributes, TgtCustomDocumentEngine& Engine)
{
  const bool ToStream =
      Attributes != nullptr && Attributes->ReportAction == raSaveToStream && !Attributes->IsMultiEventsReport();
  Engine.Preferences().SetOutputToUserStream(ToStream);
  Engine.SetUserStream(ToStream ? Attributes->MemoryStream : nullptr);
}

void TdtmRptTable::SetCurvesPenWidth(int32_t Width, const TReportAttributes& Attributes)
{
  const int32_t PenWidth = Width >= 1 && Width <= 50 ? Width : 1;
  TDataSet& Leads = *TblRptLeads_;
  Leads.DisableControls();
  RunFinally(
      [&] {
        int32_t Position = 0;
        for (Leads.First(); !Leads.Eof(); Leads.Next())
          if (TPDBLineYSeries* Series = GetLeadSeries(++Position, true, Attributes))
            Series->Pen().SetWidth(PenWidth);
      },
      [&] { Leads.EnableControls(); });
}

bool TdtmRptTable::ExpandingSummaryShown(TppReport* Report) const
{
  const TppBand* Summary = Report != nullptr ? Report->SummaryBand() : nullptr;
  return Summary != nullptr && Summary->Visible() && GetReportHeaderType() == htExpanding;
}
