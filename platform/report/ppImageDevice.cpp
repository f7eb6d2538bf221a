/*
 * Turns each received page into one encoded image: the page is rendered at the job's resolution,
 * encoded by the subclass, and handed to the output stream, else to the OnPageImage handler, else
 * to a file. StartJob empties the list of written files, which ReceivePage then extends. PNG and
 * BMP are encoded in memory by Qt, while JPEG goes through ppEncodeJpeg.
 */
#include "ppImageDevice.h"

#include "graphics/QtGraphics.h"
#include "ppDrawCmd.h"
#include "rtl/FileUtils.h"

#include <QBuffer>
#include <QPainter>
#include <algorithm>

namespace {
std::vector<uint8_t> EncodeWithQt(const QImage& Image, const char* Format)
{
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  if (!Image.save(&Buffer, Format))
    throw EReportError(std::string("The page cannot be encoded as ") + Format);
  return std::vector<uint8_t>(Bytes.begin(), Bytes.end());
}
} // namespace

// TppImageDevice

TppImageDevice::TppImageDevice(TComponent* AOwner) : TppFileDevice(AOwner) { SetPixelsPerInch(96, 96); }

void TppImageDevice::SetResolution(int32_t Value)
{
  // Zero and negative values fall back to 96, so pages are not rendered at an unusable resolution.
  FResolution = Value > 0 ? Value : 96;
  SetPixelsPerInch(FResolution, FResolution);
}

void TppImageDevice::StartJob()
{
  FPageCount = 0;
  FFileNames.clear();
  SetPixelsPerInch(FResolution, FResolution);
}

void TppImageDevice::ReceivePage(const TppPagePtr& Page)
{
  ++FPageCount;
  const QImage Image = RenderPageImage(*Page, FResolution);
  const std::vector<uint8_t> Bytes = Encode(Image);
  if (OutputStream() != nullptr) {
    WriteOutput(Bytes, {});
    return;
  }
  const std::string Base = ChangeFileExt(FileName(), "");
  // FileName "out/sales.png" and absolute page 3 propose "out/sales_3.png" on the PNG device; the
  // number comes from the page, not from FPageCount.
  std::string Name = Base + "_" + std::to_string(Page->AbsolutePageNo()) + Extension();
  if (OnNeedFileName)
    OnNeedFileName(this, Name, Page->AbsolutePageNo());
  if (OnPageImage) {
    OnPageImage(this, Name, Bytes);
    return;
  }
  WriteOutput(Bytes, Name);
  // Pages that went to the stream or to OnPageImage returned earlier, so the list holds only files
  // written here.
  FFileNames.push_back(Name);
}

// TppPNGDevice

TppPNGDevice::TppPNGDevice(TComponent* AOwner) : TppImageDevice(AOwner) {}

std::vector<uint8_t> TppPNGDevice::Encode(const QImage& Image) const
{
  if (!FTransparency)
    return EncodeWithQt(Image, "PNG");
  QImage Alpha = Image.convertToFormat(QImage::Format_ARGB32);
  // The alpha byte is masked off on both sides, so pixels match by exact colour alone; a shade one
  // step away stays as it is.
  const QRgb Key = ToQColor(FTransparentColor).rgb() & 0xFFFFFF;
  for (int Y = 0; Y < Alpha.height(); ++Y) {
    auto* Line = reinterpret_cast<QRgb*>(Alpha.scanLine(Y));
    for (int X = 0; X < Alpha.width(); ++X)
      if ((Line[X] & 0xFFFFFF) == Key)
        Line[X] = 0;
  }
  return EncodeWithQt(Alpha, "PNG");
}

// TppJPGDevice

TppJPGDevice::TppJPGDevice(TComponent* AOwner) : TppImageDevice(AOwner) {}

void TppJPGDevice::SetQuality(int32_t Value) { FQuality = std::clamp(Value, 1, 100); }

std::vector<uint8_t> TppJPGDevice::Encode(const QImage& Image) const { return ppEncodeJpeg(Image, FQuality); }

// TppBMPDevice

TppBMPDevice::TppBMPDevice(TComponent* AOwner) : TppImageDevice(AOwner) {}

std::vector<uint8_t> TppBMPDevice::Encode(const QImage& Image) const { return EncodeWithQt(Image, "BMP"); }
