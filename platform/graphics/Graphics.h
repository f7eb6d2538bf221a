#pragma once
// The drawing layer in one include: colours, device capabilities, fonts, pens, brushes, canvases, bitmaps,
// metafiles and the antialiasing kit.

#include "graphics/Bitmap32.h"
#include "graphics/Canvas.h"
#include "graphics/Colors.h"
#include "graphics/DeviceCaps.h"
#include "graphics/Graphic.h"
#include "graphics/GraphicsObjects.h"
#include "graphics/Metafile.h"
#include "graphics/Polygon32.h"
#include "graphics/Types.h"
