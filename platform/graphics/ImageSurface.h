#pragma once
// A raster image with the one painter that draws on it, begun on demand and ended before the image changes size
// or is read as a whole. Bitmaps and their canvases share it. A blank image may be made only when its pixels are
// first used: its size is known before. No errors.

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <memory>
#include <optional>

class TImageSurface
{
public:
  explicit TImageSurface(QImage::Format Format) : FImage(0, 0, Format) {}
  ~TImageSurface() { End(); }
  TImageSurface(const TImageSurface&) = delete;
  TImageSurface& operator=(const TImageSurface&) = delete;

  // The painter on the image; nullptr while the image is empty.
  QPainter* Painter();
  // Ends the painter, if any; the next Painter() begins a fresh one.
  void End();
  // The image; pixels may be read and written while the painter is active.
  QImage& Image()
  {
    MakeBlank();
    return FImage;
  }
  const QImage& Image() const
  {
    MakeBlank();
    return FImage;
  }
  // The size of the image, without making a blank image's pixels.
  int32_t Width() const { return FBlank ? FBlank->Width : FImage.width(); }
  int32_t Height() const { return FBlank ? FBlank->Height : FImage.height(); }
  // Ends the painter and replaces the image.
  void Reset(QImage NewImage);
  // Ends the painter and replaces the image with one of AWidth x AHeight pixels of Fill in Format (as a QImage of
  // that size filled so), made when first asked for.
  void ResetBlank(int32_t AWidth, int32_t AHeight, QImage::Format Format, Qt::GlobalColor Fill);
  // True while a painter is active on the image: its pixels may then change without a new cache key.
  bool Painting() const { return FPainter != nullptr; }
  // Counts the painters begun, so that a canvas knows when its painter state is fresh.
  uint64_t Generation() const { return FGeneration; }

private:
  struct TBlank
  {
    int32_t Width;
    int32_t Height;
    QImage::Format Format;
    Qt::GlobalColor Fill;
  };
  void MakeBlank() const;

  mutable QImage FImage;
  mutable std::optional<TBlank> FBlank;
  std::unique_ptr<QPainter> FPainter;
  uint64_t FGeneration = 0;
};
