#pragma once
// A raster image with the one painter that draws on it, begun on demand and ended before the image changes size
// or is read as a whole. Bitmaps and their canvases share it. No errors.

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <memory>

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
  QImage& Image() { return FImage; }
  const QImage& Image() const { return FImage; }
  // Ends the painter and replaces the image.
  void Reset(QImage NewImage);
  // Counts the painters begun, so that a canvas knows when its painter state is fresh.
  uint64_t Generation() const { return FGeneration; }

private:
  QImage FImage;
  std::unique_ptr<QPainter> FPainter;
  uint64_t FGeneration = 0;
};
