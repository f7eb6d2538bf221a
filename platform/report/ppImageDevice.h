#pragma once
// Page image devices: every page becomes one image file (PNG, JPEG through libjpeg, BMP) drawn at Resolution. The
// file of page n is proposed as FileName's name with "_n" before its extension; OnNeedFileName may change it. With an
// output stream, the images are written into it one after another instead; with OnPageImage, each is handed to it
// under its file's name and no file is written. Errors: EReportError when an image cannot be encoded or written.

#include "graphics/Colors.h"
#include "ppDevice.h"

#include <QImage>
#include <functional>
#include <string>
#include <vector>

using TppNeedFileNameEvent = std::function<void(TObject* Sender, std::string& FileName, int32_t PageNo)>;
// A page's encoded image and the name of the file it would have been written to.
using TppPageImageEvent =
    std::function<void(TObject* Sender, const std::string& FileName, const std::vector<uint8_t>& Image)>;

class TppImageDevice : public TppFileDevice
{
  ORVAN_CLASS(TppImageDevice, TppFileDevice)

  explicit TppImageDevice(TComponent* AOwner);

  // Resolution of the images, 96 dpi by default.
  int32_t Resolution() const { return FResolution; }
  void SetResolution(int32_t Value);

  // The files written by the job, in page order.
  const std::vector<std::string>& FileNames() const { return FFileNames; }

  void StartJob() override;
  void ReceivePage(const TppPagePtr& Page) override;

  TppNeedFileNameEvent OnNeedFileName;
  TppPageImageEvent OnPageImage;

protected:
  // ".png", ".jpg", ".bmp".
  virtual std::string Extension() const = 0;
  virtual std::vector<uint8_t> Encode(const QImage& Image) const = 0;

private:
  int32_t FResolution = 96;
  int32_t FPageCount = 0;
  std::vector<std::string> FFileNames;
};

class TppPNGDevice : public TppImageDevice
{
  ORVAN_COMPONENT_CLASS(TppPNGDevice, TppImageDevice)

  explicit TppPNGDevice(TComponent* AOwner);
  std::string DeviceName() const override { return ppDevicePNG; }

  // Pixels of TransparentColor become transparent when Transparency is on.
  bool Transparency() const { return FTransparency; }
  void SetTransparency(bool Value) { FTransparency = Value; }
  TColor TransparentColor() const { return FTransparentColor; }
  void SetTransparentColor(TColor Value) { FTransparentColor = Value; }

protected:
  std::string Extension() const override { return ".png"; }
  std::vector<uint8_t> Encode(const QImage& Image) const override;

private:
  bool FTransparency = false;
  TColor FTransparentColor = clWhite;
};

class TppJPGDevice : public TppImageDevice
{
  ORVAN_COMPONENT_CLASS(TppJPGDevice, TppImageDevice)

  explicit TppJPGDevice(TComponent* AOwner);
  std::string DeviceName() const override { return ppDeviceJPEG; }

  // 1 to 100.
  int32_t Quality() const { return FQuality; }
  void SetQuality(int32_t Value);

protected:
  std::string Extension() const override { return ".jpg"; }
  std::vector<uint8_t> Encode(const QImage& Image) const override;

private:
  int32_t FQuality = 100;
};

class TppBMPDevice : public TppImageDevice
{
  ORVAN_COMPONENT_CLASS(TppBMPDevice, TppImageDevice)

  explicit TppBMPDevice(TComponent* AOwner);
  std::string DeviceName() const override { return ppDeviceBMP; }

protected:
  std::string Extension() const override { return ".bmp"; }
  std::vector<uint8_t> Encode(const QImage& Image) const override;
};

// The JPEG file of Image (drawn on white where it has alpha) at Quality (1 to 100), through libjpeg.
std::vector<uint8_t> ppEncodeJpeg(const QImage& Image, int32_t Quality);
