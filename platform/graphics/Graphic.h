#pragma once
// Pictures that draw themselves on a canvas: the base TGraphic, the raster TBitmap and the holder TPicture.
//
// Errors: an image that cannot be decoded raises EInvalidGraphic "Bitmap image is not valid"; a scan line outside the
// bitmap or of a format other than pf32bit raises EInvalidGraphicOperation; files that cannot be opened or created
// raise the stream errors of rtl/Streams.h.

#include "classes/Persistent.h"
#include "graphics/Canvas.h"
#include "graphics/ImageSurface.h"

#include <memory>
#include <string>

class TStream;

ORVAN_EXCEPTION_CLASS(EInvalidGraphic, Exception)
ORVAN_EXCEPTION_CLASS(EInvalidGraphicOperation, Exception)

class TGraphic : public TPersistent
{
  ORVAN_CLASS(TGraphic, TPersistent)

  TNotifyEvent OnChange;

  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  virtual void SetWidth(int32_t Value) = 0;
  virtual void SetHeight(int32_t Value) = 0;
  virtual bool Empty() const { return Width() <= 0 || Height() <= 0; }
  bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);

  // Draws the picture stretched into Dest on Canvas.
  virtual void DrawOn(TCanvas& Canvas, const TRect& Dest) const = 0;
  // Draws the picture at its own size with its top-left at (X, Y).
  virtual void DrawAt(TCanvas& Canvas, int32_t X, int32_t Y) const;
  // A copy of the same class; the caller owns it.
  virtual TObjectPtr<TGraphic> Clone() const = 0;

  virtual void LoadFromStream(TStream& Stream) = 0;
  virtual void SaveToStream(TStream& Stream) const = 0;
  virtual void LoadFromFile(const std::string& FileName);
  virtual void SaveToFile(const std::string& FileName) const;

protected:
  void Changed();
  bool FTransparent = false;
};

enum TPixelFormat : uint8_t
{
  pfDevice,
  pf1bit,
  pf4bit,
  pf8bit,
  pf15bit,
  pf16bit,
  pf24bit,
  pf32bit,
  pfCustom
};

enum TTransparentMode : uint8_t
{
  tmAuto,
  tmFixed
};

class TBitmap : public TGraphic
{
  ORVAN_CLASS(TBitmap, TGraphic)

  // An empty bitmap whose canvas has the screen's resolution.
  TBitmap();
  ~TBitmap() override;

  void Assign(const TPersistent* Source) override;

  int32_t Width() const override;
  int32_t Height() const override;
  void SetWidth(int32_t Value) override { SetSize(Value, Height()); }
  void SetHeight(int32_t Value) override { SetSize(Width(), Value); }
  // Resizes, keeping the pixels that still fit at the top-left; new pixels are white.
  void SetSize(int32_t AWidth, int32_t AHeight);
  TPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat Value) { FPixelFormat = Value; }
  // The canvas on the pixels; its device is the bitmap (size and the resolution it was made with).
  TCanvas& Canvas() { return *FCanvas; }
  // Resolution the canvas reports; the screen's by default.
  void SetPixelsPerInch(int32_t DpiX, int32_t DpiY);

  // Transparent drawing leaves out the pixels of TransparentColor: the bottom-left pixel in tmAuto.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor Value);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode Value) { FTransparentMode = Value; }

  // The pixel row Row, 4 bytes per pixel in the order blue, green, red, unused; pf32bit only.
  uint8_t* ScanLine(int32_t Row);

  void DrawOn(TCanvas& Canvas, const TRect& Dest) const override;
  TObjectPtr<TGraphic> Clone() const override;
  // Reads any image format Qt decodes (BMP, PNG, JPEG).
  void LoadFromStream(TStream& Stream) override;
  // Writes a BMP file.
  void SaveToStream(TStream& Stream) const override;
  // Writes PNG for a ".png" name, JPEG for ".jpg"/".jpeg", else BMP.
  void SaveToFile(const std::string& FileName) const override;

  // The pixels, for the layers that hand them to Qt.
  const QImage& Image() const { return FSurface->Image(); }
  void SetImage(const QImage& Value);

private:
  std::unique_ptr<TImageSurface> FSurface;
  std::unique_ptr<TCanvas> FCanvas;
  TPixelFormat FPixelFormat = pfDevice;
  TColor FTransparentColor = clDefault;
  TTransparentMode FTransparentMode = tmAuto;
  int32_t FDpiX;
  int32_t FDpiY;
  // What a transparent bitmap last drew into a recording, its key colour left out, and the cache key of the pixels and
  // the key colour it was made from: drawn again unchanged (no painter open on it), the recording shares it.
  struct TKeyed
  {
    QImage Image;
    qint64 From = 0;
    QRgb Key = 0;
  };
  mutable TKeyed FKeyed;
  void UpdateCaps();
};

class TPicture : public TPersistent
{
  ORVAN_CLASS(TPicture, TPersistent)

  TNotifyEvent OnChange;

  TPicture();
  ~TPicture() override;

  // Copies a TPicture or a TGraphic; nullptr clears the picture.
  void Assign(const TPersistent* Source) override;
  // The held graphic or nullptr; owned by the picture.
  TGraphic* Graphic() const { return FGraphic.get(); }
  // Holds a copy of Value (nullptr clears).
  void SetGraphic(const TGraphic* Value);
  // The held bitmap; a picture holding anything else is replaced by an empty bitmap first.
  TBitmap& Bitmap();
  int32_t Width() const { return FGraphic ? FGraphic->Width() : 0; }
  int32_t Height() const { return FGraphic ? FGraphic->Height() : 0; }
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName) const;

private:
  void Changed();
  TObjectPtr<TGraphic> FGraphic;
};
