#include "fmPrintPreviewRB.h"

uint8_t ApplicationSource = 0;

void RegisterPreviewForm()
{
  // The preview form class goes into the report engine's previewer registry here.
}

void UnregisterPreviewForm()
{
  // The registration made by RegisterPreviewForm is removed here.
}
