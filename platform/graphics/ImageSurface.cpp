/*
 * Begins a painter on demand and puts off allocating a blank image until its pixels are needed.
 * Replacing the image ends the painter first, because a QPainter must not stay active on an image
 * that is swapped out.
 */
#include "ImageSurface.h"

#include <algorithm>

QPainter* TImageSurface::Painter()
{
  MakeBlank();
  if (FImage.isNull())
    return nullptr;
  if (!FPainter) {
    FPainter = std::make_unique<QPainter>(&FImage);
    ++FGeneration;
  }
  return FPainter.get();
}

void TImageSurface::End()
{
  if (FPainter) {
    FPainter->end();
    FPainter.reset();
  }
}

void TImageSurface::Reset(QImage NewImage)
{
  End();
  FBlank.reset();
  FImage = std::move(NewImage);
}

void TImageSurface::ResetBlank(int32_t AWidth, int32_t AHeight, QImage::Format Format, Qt::GlobalColor Fill)
{
  End();
  // An empty image costs nothing to make.
  if (AWidth <= 0 || AHeight <= 0) {
    FBlank.reset();
    FImage = QImage(std::max(AWidth, 0), std::max(AHeight, 0), Format);
    return;
  }
  // Frees the old pixels now; while FBlank is set, Width and Height answer from it.
  FImage = QImage();
  FBlank = TBlank{AWidth, AHeight, Format, Fill};
}

void TImageSurface::MakeBlank() const
{
  if (!FBlank)
    return;
  QImage Made(FBlank->Width, FBlank->Height, FBlank->Format);
  Made.fill(FBlank->Fill);
  FBlank.reset();
  FImage = std::move(Made);
}
