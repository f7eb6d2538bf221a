#include "ImageSurface.h"

QPainter* TImageSurface::Painter()
{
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
  FImage = std::move(NewImage);
}
