/*
 * Draws report pages through Qt's PDF writer into a temporary file or memory, and at the end of
 * the job delivers the result to the output stream or the target file. StartJob only prepares an
 * empty writer; the first page opens the document, so a job without pages creates no file. EndJob
 * ends the painter, destroys the Qt writer and only then reads what they produced, an order
 * FinishDocument depends on. CancelJob and the destructor drop an unfinished document without
 * committing it.
 */
#include "ppPDFDevice.h"

#include "ppDrawCmd.h"
#include "ppMacros.h"

#include "rtl/FileUtils.h"
#include "rtl/Streams.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QUrl>

#include <cerrno>
#include <exception>
#include <unistd.h>

namespace {
QPageLayout PageLayout(const TppPrinterSetup& Setup)
{
  // The setup holds thousandths of a millimetre: 210000 becomes 210.0 mm.
  const QPageSize Size(QSizeF(Setup.mmPaperWidth() / 1000.0, Setup.mmPaperHeight() / 1000.0), QPageSize::Millimeter);
  return QPageLayout(Size, Setup.Orientation() == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// The name whose temporaries hold the documents in a scratch folder.
std::string ScratchName(const std::string& Folder) { return IncludeTrailingPathDelimiter(Folder) + "report.pdf"; }

// Decides where Qt's document may be kept while it is being made: encryption counts here when it
// is enabled and has a user password.
bool Protects(const TppPDFSettings& Settings)
{
  return Settings.EncryptSettings().Enabled() && !Settings.EncryptSettings().UserPassword().empty();
}

// Writes into a temporary file through a buffer. A failed write keeps its error until Finish raises it, so that no
// later write hides it.
class TTempDevice final : public QIODevice
{
public:
  explicit TTempDevice(TReplacementFile& File) : FFile(File) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

  // Raises the file's error when Bytes cannot be written.
  void Put(const uint8_t* Data, size_t Size)
  {
    // Held bytes go out before a block that would overflow the limit, which keeps the order of the
    // data. With 60000 bytes held, a block of 10000 first writes the 60000 and is then held
    // itself; a block of 65536 or more is written directly.
    if (FHeld.size() + Size > HeldLimit)
      WriteHeld();
    if (Size >= HeldLimit)
      FFile.Write({Data, Size});
    else
      FHeld.insert(FHeld.end(), Data, Data + Size);
  }
  // Writes what is held; raises the first failure of any write.
  void Finish()
  {
    // A stored error is raised before anything else is written, so the caller sees the first
    // cause.
    if (FError)
      std::rethrow_exception(FError);
    WriteHeld();
  }

protected:
  qint64 readData(char* /*Data*/, qint64 /*Size*/) override { return -1; }
  qint64 writeData(const char* Data, qint64 Size) override
  {
    // Qt calls this from its own code, so a failure is reported as -1 instead of an exception
    // passing through Qt. After the first failure further writes are refused, which keeps a gap
    // out of the middle of the document.
    if (FError)
      return -1;
    try {
      Put(reinterpret_cast<const uint8_t*>(Data), static_cast<size_t>(Size));
      return Size;
    } catch (const Exception&) {
      FError = std::current_exception();
      return -1;
    }
  }

private:
  static constexpr size_t HeldLimit = size_t{1} << 16;
  void WriteHeld()
  {
    FFile.Write(FHeld);
    FHeld.clear();
  }
  TReplacementFile& FFile;
  std::vector<uint8_t> FHeld;
  std::exception_ptr FError;
};

// Hands the whole of Temp to Write, a piece at a time.
void CopyFrom(const TReplacementFile& Temp, const TppPdfWrite& Write)
{
  std::vector<uint8_t> Piece(size_t{1} << 16);
  for (off_t At = 0;;) {
    // Reading at an explicit offset from 0 covers the whole file wherever its last write ended.
    // Bytes still held by a TTempDevice are not in the file yet, so its Finish has to come first.
    const ssize_t N = ::pread(Temp.Handle(), Piece.data(), Piece.size(), At);
    if (N < 0 && errno == EINTR)
      continue;
    if (N < 0)
      throw EReadError("Cannot read file \"" + Temp.FileName() + "\". " + rtl_detail::SysErrorText(errno));
    if (N == 0)
      return;
    Write(Piece.data(), static_cast<size_t>(N));
    At += N;
  }
}
} // namespace

// The order of the members matters, because they are destroyed in reverse: the painter goes before
// the writer it paints on, the writer before the buffer or file device it writes to, and File
// before the Temp it refers to.
struct TppPDFDevice::TWriter
{
  std::string Target; // empty for a stream
  // Qt's document: a temporary written through File, or Bytes in memory.
  std::unique_ptr<TReplacementFile> Temp;
  std::unique_ptr<TTempDevice> File;
  QByteArray Bytes;
  QBuffer Buffer{&Bytes};
  std::unique_ptr<QPdfWriter> Writer;
  QPainter Painter;
};

TppPDFDevice::TppPDFDevice(TComponent* AOwner) : TppFileDevice(AOwner) { SetPixelsPerInch(FResolution, FResolution); }

TppPDFDevice::~TppPDFDevice()
{
  if (FWriter && FWriter->Painter.isActive())
    FWriter->Painter.end();
}

void TppPDFDevice::StartJob()
{
  // A document left open by an earlier job is dropped here before the new one begins.
  CancelJob();
  FWriter = std::make_unique<TWriter>();
  SetPixelsPerInch(FResolution, FResolution);
  FPageCount = 0;
}

void TppPDFDevice::StartDocument()
{
  TWriter& W = *FWriter;
  if (OutputStream() == nullptr)
    W.Target = OutputFileName(FileName());
  // Pages that are to be protected, or that go to a stream, never stand beside the target unprotected.
  const bool Private = Protects(FPDFSettings) || OutputStream() != nullptr;
  const std::string& Scratch = FPDFSettings.ScratchFolder();
  QIODevice* Device = &W.Buffer;
  // Three cases follow. A plain document for a file gets a temporary named after the target; a
  // private one with a scratch folder gets its temporary there; a private one without a scratch
  // folder stays in memory.
  if (!Private || !Scratch.empty()) {
    try {
      W.Temp = std::make_unique<TReplacementFile>(Private ? ScratchName(Scratch) : W.Target);
    } catch (Exception& E) {
      if (!W.Target.empty())
        E.SetMessage(E.Message() + " \r\nAt: writing \"" + W.Target + "\"");
      throw;
    }
    W.File = std::make_unique<TTempDevice>(*W.Temp);
    Device = W.File.get();
  } else {
    W.Buffer.open(QIODevice::WriteOnly);
  }
  W.Writer = std::make_unique<QPdfWriter>(Device);
  W.Writer->setResolution(FResolution);
  W.Writer->setTitle(QString::fromStdString(FPDFSettings.Title()));
  W.Writer->setCreator(QString::fromStdString(FPDFSettings.Creator()));
}

void TppPDFDevice::ReceivePage(const TppPagePtr& Page)
{
  // A page that arrives without StartJob starts the job itself.
  if (!FWriter)
    StartJob();
  if (FPageCount == 0)
    StartDocument();
  // Qt applies a layout to the page begun next, so it is set before the painter begins or newPage
  // is called; this lets pages of different sizes share one document.
  FWriter->Writer->setPageLayout(PageLayout(Page->PrinterSetup()));
  if (FPageCount == 0) {
    if (!FWriter->Painter.begin(FWriter->Writer.get()))
      throw EReportError("The PDF document cannot be started");
  } else {
    FWriter->Writer->newPage();
  }
  // The drawing area is the page size in device pixels: 25400 microns, one inch, give FResolution
  // pixels.
  const int32_t W = ppMicronsToPixels(Page->PrinterSetup().mmPageWidth(), FResolution);
  const int32_t H = ppMicronsToPixels(Page->PrinterSetup().mmPageHeight(), FResolution);
  DrawPage(*Page, FWriter->Painter, TDeviceCaps::Make(W, H, FResolution, FResolution, TDeviceKind::dkPrinter));
  ++FPageCount;
}

void TppPDFDevice::FinishDocument()
{
  TWriter& W = *FWriter;
  // The last held bytes must reach the temporary before it is read or committed, and a write error
  // that Qt saw only as -1 is raised here.
  if (W.File)
    W.File->Finish();
  const bool Finishing = ppPdfNeedsFinishing(FPDFSettings);
  // Qt's document, finished or as it is, into Write.
  const auto Pass = [&](const TppPdfWrite& Write) {
    if (Finishing && W.Temp)
      ppFinishPdfFile(W.Temp->Handle(), FPDFSettings, Write);
    else if (Finishing)
      ppFinishPdfBytes(reinterpret_cast<const uint8_t*>(W.Bytes.constData()), static_cast<size_t>(W.Bytes.size()),
                       FPDFSettings, Write);
    else if (W.Temp)
      CopyFrom(*W.Temp, Write);
    else
      Write(reinterpret_cast<const uint8_t*>(W.Bytes.constData()), static_cast<size_t>(W.Bytes.size()));
  };
  if (TStream* Stream = OutputStream()) {
    Pass([Stream](const uint8_t* Data, size_t Size) { Stream->WriteBuffer(Data, static_cast<int64_t>(Size)); });
    return;
  }
  if (!Finishing && W.Temp) {
    W.Temp->Commit(); // Qt's temporary beside the target is the document
    return;
  }
  // A finished document is written to a second temporary made for the target, since its source is
  // still being read. An exception from Pass or Finish leaves before Commit.
  TReplacementFile Out(W.Target);
  TTempDevice File(Out);
  Pass([&File](const uint8_t* Data, size_t Size) { File.Put(Data, Size); });
  File.Finish();
  Out.Commit();
}

void TppPDFDevice::EndJob()
{
  if (!FWriter)
    return;
  if (FWriter->Painter.isActive())
    FWriter->Painter.end();
  // Ending the painter completes the PDF, and the writer is destroyed while its device still
  // exists; from here on the temporary or Bytes holds the whole document.
  FWriter->Writer.reset();
  if (FPageCount == 0) {
    FWriter.reset();
    throw EReportError("The report has no page to write as PDF");
  }
  try {
    FinishDocument();
  } catch (Exception& E) {
    // The target's name is read before FWriter is released, and the bare throw passes on the same
    // exception with its extended message.
    if (!FWriter->Target.empty())
      E.SetMessage(E.Message() + " \r\nAt: writing \"" + FWriter->Target + "\"");
    FWriter.reset();
    throw;
  }
  FWriter.reset();
  // Opening waits until the document has been committed and the writer released. FileName may
  // still contain the macro, so it is expanded for the viewer.
  if (FPDFSettings.OpenPDFFile() && OutputStream() == nullptr)
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(ppExpandFileNameMacros(FileName()))));
}

void TppPDFDevice::CancelJob()
{
  if (FWriter && FWriter->Painter.isActive())
    FWriter->Painter.end();
  FWriter.reset();
}

void ppRemovePdfScratchLeftovers(const std::string& ScratchFolder)
{
  // Uses the same name as StartDocument does for scratch temporaries, so the two must change
  // together. An empty folder means there is nothing to remove.
  if (!ScratchFolder.empty())
    RemoveLeftoverTemporaries(ScratchName(ScratchFolder));
}
