/*
 * Holds raster images and the pictures that own them. A bitmap keeps its pixels in a surface that
 * its canvas also draws on, so whatever replaces the image or its resolution must call UpdateCaps
 * to keep the canvas in step. Loading goes from file to stream to SetImage, which brings every
 * loaded image to one pixel layout. A picture holds its own clone of a graphic, and both classes
 * report changes through OnChange.
 */
#include "Graphic.h"

#include "graphics/QtGraphics.h"
#include "graphics/Recording.h"
#include "rtl/FileUtils.h"
#include "rtl/Streams.h"
#include "rtl/SysUtils.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>

namespace {
// Images larger than this are refused before they are read.
constexpr int64_t kMaxImageBytes = 256LL * 1024 * 1024;

QByteArray ReadRest(TStream& Stream)
{
  // Takes everything from the current position to the end, so an image must be the last thing in
  // its stream.
  const int64_t Rest = Stream.Size() - Stream.Position();
  if (Rest < 0 || Rest > kMaxImageBytes)
    throw EInvalidGraphic("Bitmap image is not valid");
  QByteArray Data(static_cast<qsizetype>(Rest), '\0');
  Stream.ReadBuffer(Data.data(), Rest);
  return Data;
}

QByteArray Encode(const QImage& Image, const char* Format)
{
  QByteArray Data;
  QBuffer Buffer(&Data);
  Buffer.open(QIODevice::WriteOnly);
  if (!Image.save(&Buffer, Format))
    throw EInvalidGraphic(std::string("Cannot write the image as ") + Format);
  return Data;
}

void WriteFile(const std::string& FileName, const QByteArray& Data)
{
  TFileStream File(FileName, fmCreate);
  File.WriteBuffer(Data.constData(), Data.size());
}

std::string LowerExtension(const std::string& FileName) { return LowerCase(ExtractFileExt(FileName)); }
} // namespace

void TGraphic::SetTransparent(bool Value)
{
  // Setting the same value again raises no change event.
  if (Value == FTransparent)
    return;
  FTransparent = Value;
  Changed();
}

void TGraphic::DrawAt(TCanvas& Canvas, int32_t X, int32_t Y) const
{
  if (!Empty())
    DrawOn(Canvas, Bounds(X, Y, Width(), Height()));
}

void TGraphic::LoadFromFile(const std::string& FileName)
{
  TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(File);
}

void TGraphic::SaveToFile(const std::string& FileName) const
{
  TFileStream File(FileName, fmCreate);
  SaveToStream(File);
}

void TGraphic::Changed()
{
  if (OnChange)
    OnChange(this);
}

TBitmap::TBitmap()
    : FSurface(std::make_unique<TImageSurface>(QImage::Format_RGB32)), FDpiX(ScreenDeviceCaps().LogPixelsX),
      FDpiY(ScreenDeviceCaps().LogPixelsY)
{
  // The canvas keeps a pointer to the surface, so later changes reset the surface's image rather
  // than replace the surface object.
  FCanvas = std::make_unique<TCanvas>(FSurface.get(), TDeviceCaps::Make(0, 0, FDpiX, FDpiY, TDeviceKind::dkBitmap));
}

TBitmap::~TBitmap() = default;

void TBitmap::Assign(const TPersistent* Source)
{
  const auto* B = dynamic_cast<const TBitmap*>(Source);
  if (B == nullptr) {
    TGraphic::Assign(Source);
    return;
  }
  if (B == this)
    return;
  // The deep copy keeps later drawing on one bitmap out of the other.
  FSurface->Reset(B->Image().copy());
  FPixelFormat = B->FPixelFormat;
  FTransparent = B->FTransparent;
  FTransparentColor = B->FTransparentColor;
  FTransparentMode = B->FTransparentMode;
  FDpiX = B->FDpiX;
  FDpiY = B->FDpiY;
  UpdateCaps();
  Changed();
}

int32_t TBitmap::Width() const { return FSurface->Image().width(); }

int32_t TBitmap::Height() const { return FSurface->Image().height(); }

void TBitmap::SetSize(int32_t AWidth, int32_t AHeight)
{
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (AWidth == Width() && AHeight == Height())
    return;
  // The product is taken in 64 bits so that it cannot overflow, and checked before allocation:
  // 8192 x 8192 x 4 is exactly the limit and still allowed.
  if (static_cast<int64_t>(AWidth) * AHeight * 4 > kMaxImageBytes)
    throw EOutOfMemory("Bitmap of " + std::to_string(AWidth) + " x " + std::to_string(AHeight) + " is too large");
  QImage Resized(AWidth, AHeight, QImage::Format_RGB32);
  // Growing leaves the new area white; the old pixels stay at the top left and are cut off when
  // shrinking.
  Resized.fill(Qt::white);
  // An image with a zero side is null, and a painter cannot be opened on it.
  if (!Image().isNull() && !Resized.isNull()) {
    QPainter P(&Resized);
    P.setCompositionMode(QPainter::CompositionMode_Source);
    P.drawImage(0, 0, Image());
  }
  FSurface->Reset(std::move(Resized));
  UpdateCaps();
  Changed();
}

void TBitmap::SetPixelsPerInch(int32_t DpiX, int32_t DpiY)
{
  if (DpiX <= 0 || DpiY <= 0)
    return;
  // Only the resolution changes; the pixels stay and no change event is raised.
  FDpiX = DpiX;
  FDpiY = DpiY;
  UpdateCaps();
}

void TBitmap::UpdateCaps()
{
  FCanvas->SetDeviceCaps(TDeviceCaps::Make(Width(), Height(), FDpiX, FDpiY, TDeviceKind::dkBitmap));
}

TColor TBitmap::TransparentColor() const
{
  if (FTransparentMode == tmFixed && FTransparentColor != clDefault)
    return FTransparentColor;
  if (Image().isNull())
    return clDefault;
  // Without a fixed colour the bottom-left pixel decides, so drawing over that corner changes what
  // is transparent.
  return FromQColor(QColor::fromRgb(Image().pixel(0, Height() - 1)));
}

void TBitmap::SetTransparentColor(TColor Value)
{
  FTransparentColor = Value;
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
}

uint8_t* TBitmap::ScanLine(int32_t Row)
{
  // The check is on the declared format: an opaque image loaded while the format is pfDevice
  // becomes pf24bit and is refused here.
  if (FPixelFormat != pf32bit)
    throw EInvalidGraphicOperation("Scan line access needs a 32-bit bitmap");
  if (Row < 0 || Row >= Height())
    throw EInvalidGraphicOperation("Scan line index out of range");
  return FSurface->Image().scanLine(Row);
}

void TBitmap::DrawOn(TCanvas& Canvas, const TRect& Dest) const
{
  if (Empty())
    return;
  // Drawing onto its own canvas reads a copy.
  QImage Source = Canvas.RasterImage() == &FSurface->Image() ? Image().copy() : Image();
  QPainter& P = Canvas.DrawingPainter();
  if (FTransparent) {
    // The key has full alpha, which is why the loop below sets the alpha bits of each pixel before
    // comparing.
    const QRgb Key = ToQColor(TransparentColor()).rgb();
    // A painter open on the pixels can change them without a new cache key: then nothing is kept.
    const bool Recorded = dynamic_cast<TRecordingDevice*>(P.device()) != nullptr && !FSurface->Painting();
    // The kept image is reused only while both the pixels' cache key and the transparent colour
    // are unchanged.
    if (Recorded && !FKeyed.Image.isNull() && FKeyed.From == Image().cacheKey() && FKeyed.Key == Key) {
      P.drawImage(ToQRect(Dest), FKeyed.Image);
      return;
    }
    // An alpha channel is needed to hold cleared pixels; the conversion works on Source, so the
    // bitmap's own pixels stay as they are.
    Source = Source.convertToFormat(QImage::Format_ARGB32);
    for (int Y = 0; Y < Source.height(); ++Y) {
      auto* Line = reinterpret_cast<QRgb*>(Source.scanLine(Y));
      for (int X = 0; X < Source.width(); ++X)
        if ((Line[X] | 0xFF000000u) == Key)
          Line[X] = 0;
    }
    if (Recorded)
      FKeyed = {Source, Image().cacheKey(), Key};
  }
  P.drawImage(ToQRect(Dest), Source);
}

TObjectPtr<TGraphic> TBitmap::Clone() const
{
  TObjectPtr<TGraphic> Copy(new TBitmap);
  Copy->Assign(this);
  return Copy;
}

void TBitmap::LoadFromStream(TStream& Stream)
{
  QImage Loaded;
  // The format is recognised from the data, not from a file name. Decoding into a local image
  // leaves the bitmap unchanged on failure.
  if (!Loaded.loadFromData(ReadRest(Stream)))
    throw EInvalidGraphic("Bitmap image is not valid");
  SetImage(Loaded);
}

void TBitmap::SaveToStream(TStream& Stream) const
{
  const QByteArray Data = Encode(Image(), "BMP");
  Stream.WriteBuffer(Data.constData(), Data.size());
}

void TBitmap::SaveToFile(const std::string& FileName) const
{
  const std::string Ext = LowerExtension(FileName);
  const char* Format = Ext == ".png" ? "PNG" : (Ext == ".jpg" || Ext == ".jpeg") ? "JPEG" : "BMP";
  // Encoding finishes before WriteFile creates the file, so a failed encoding leaves an existing
  // file untouched. Other extensions are written as BMP.
  WriteFile(FileName, Encode(Image(), Format));
}

void TBitmap::SetImage(const QImage& Value)
{
  FSurface->Reset(Value.convertToFormat(QImage::Format_RGB32));
  // Alpha is asked of Value because the converted image has already lost it. A format set earlier
  // is kept.
  if (FPixelFormat == pfDevice)
    FPixelFormat = Value.hasAlphaChannel() ? pf32bit : pf24bit;
  UpdateCaps();
  Changed();
}

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

void TPicture::Assign(const TPersistent* Source)
{
  if (Source == nullptr) {
    SetGraphic(nullptr);
    return;
  }
  if (const auto* P = dynamic_cast<const TPicture*>(Source)) {
    SetGraphic(P->Graphic());
    return;
  }
  if (const auto* G = dynamic_cast<const TGraphic*>(Source)) {
    SetGraphic(G);
    return;
  }
  TPersistent::Assign(Source);
}

void TPicture::SetGraphic(const TGraphic* Value)
{
  // Assigning the picture's own graphic does nothing, while assigning nullptr raises a change
  // event even when the picture is already empty.
  if (Value == FGraphic.get() && Value != nullptr)
    return;
  FGraphic = Value != nullptr ? Value->Clone() : nullptr;
  Changed();
}

TBitmap& TPicture::Bitmap()
{
  auto* B = dynamic_cast<TBitmap*>(FGraphic.get());
  // A graphic of another class is discarded for an empty bitmap, so merely asking for the bitmap
  // can change the picture.
  if (B == nullptr) {
    FGraphic.reset(new TBitmap);
    B = static_cast<TBitmap*>(FGraphic.get());
    Changed();
  }
  return *B;
}

void TPicture::LoadFromFile(const std::string& FileName)
{
  const std::string Ext = LowerExtension(FileName);
  if (Ext != ".bmp" && Ext != ".png" && Ext != ".jpg" && Ext != ".jpeg")
    throw EInvalidGraphic("Unknown picture file extension (" + Ext + ")");
  // The old graphic is replaced only after loading succeeds, so an exception leaves the picture as
  // it was.
  TObjectPtr<TGraphic> Loaded(new TBitmap);
  Loaded->LoadFromFile(FileName);
  FGraphic = std::move(Loaded);
  Changed();
}

void TPicture::SaveToFile(const std::string& FileName) const
{
  // An empty picture creates no file.
  if (FGraphic)
    FGraphic->SaveToFile(FileName);
}

void TPicture::Changed()
{
  if (OnChange)
    OnChange(this);
}
