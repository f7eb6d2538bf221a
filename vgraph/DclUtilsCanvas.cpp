/*
 * Sets and restores drawing tools, converts physical units to pixels, resizes bitmaps and handles
 * small list and memory chores. The unit conversions get their resolution from PixelsPerInch and
 * divide by UnitsPerInch, so a null DC means the screen throughout. Fills change the canvas under
 * a TFillToolsKeeper, which puts the tools back on leaving. The one state shared between calls is
 * the pen in SparePen.
 */
#include "DclUtils.h"

#include "rtl/Math.h"

#include <cstdlib>

namespace {

// Going through uint32_t keeps the low 32 bits: 4,294,967,301 becomes 5.
int32_t RoundLow32(long double X) { return static_cast<int32_t>(static_cast<uint32_t>(Round(X))); }

TPen& SparePen()
{
  // One pen serves every caller, so a nested SetPen overwrites what the outer call saved; assign
  // the saved pen back before calling SetPen again.
  static TPen Pen;
  return Pen;
}

int32_t ScreenPixelsPerInch() { return GetDeviceCaps(nullptr, LOGPIXELSY); }

int32_t PixelsPerInch(HDC DC, int32_t Index)
{
  return DC != nullptr ? GetDeviceCaps(DC, Index) : ScreenPixelsPerInch();
}

// Restores a canvas's pen colour and style and brush colour and style when it goes.
class TFillToolsKeeper
{
public:
  // Holds the canvas by reference, so the canvas must outlive the keeper.
  explicit TFillToolsKeeper(TCanvas& Canvas)
      : FCanvas(Canvas), FPenColor(Canvas.Pen().Color()), FPenStyle(Canvas.Pen().Style()),
        FBrushColor(Canvas.Brush().Color()), FBrushStyle(Canvas.Brush().Style())
  {
  }
  ~TFillToolsKeeper()
  {
    FCanvas.Pen().SetColor(FPenColor);
    FCanvas.Pen().SetStyle(FPenStyle);
    FCanvas.Brush().SetColor(FBrushColor);
    FCanvas.Brush().SetStyle(FBrushStyle);
  }
  // A copy would restore the tools a second time when it goes.
  TFillToolsKeeper(const TFillToolsKeeper&) = delete;
  TFillToolsKeeper& operator=(const TFillToolsKeeper&) = delete;

private:
  TCanvas& FCanvas;
  TColor FPenColor;
  TPenStyle FPenStyle;
  TColor FBrushColor;
  TBrushStyle FBrushStyle;
};

} // namespace

TPen* SetPen(TPen& Pen, TPenStyle Style, TColor Color, int32_t Width, TPenMode Mode)
{
  // Must come before the setters, or the new settings would be saved instead of the old ones.
  SparePen().Assign(&Pen);
  Pen.SetStyle(Style);
  Pen.SetColor(Color);
  Pen.SetWidth(Width);
  Pen.SetMode(Mode);
  return &SparePen();
}

void FillRectColor(TCanvas& Canvas, const TRect& R, TColor Color)
{
  // Has to be built before the first change and needs a name: an unnamed temporary would restore
  // the tools at once.
  const TFillToolsKeeper Keeper(Canvas);
  Canvas.Brush().SetColor(Color);
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Pen().SetStyle(psClear);
  Canvas.Pen().SetWidth(0);
  // With a clear pen no border is drawn, so the rectangle is grown to keep R's rim filled: (10,
  // 10, 20, 20) is passed as (9, 9, 21, 21).
  Canvas.Rectangle(R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1);
}

void FillClipRect(TCanvas& Canvas, TColor Color) { FillRectColor(Canvas, Canvas.ClipRect(), Color); }

void CopyCanvasTools(TCanvas* Dest, TCanvas* Source)
{
  if (Dest == nullptr || Source == nullptr)
    return;
  Dest->SetFont(Source->Font());
  Dest->SetPen(Source->Pen());
  Dest->SetBrush(Source->Brush());
  Dest->SetCopyMode(Source->CopyMode());
}

long double UnitsPerInch(TMeasureUnit Unit)
{
  switch (Unit) {
  case muSm:
    return 2.54L;
  case muMm:
    return 25.4L;
  default:
    return 1;
  }
}

long double DeviceCapsScaled(HDC DC, int32_t Index, long double A, long double B)
{
  return DivideExt(GetDeviceCaps(DC, Index) * A, B);
}

double DeviceCapsScaledInt(HDC DC, int32_t Index, int32_t A, int32_t B)
{
  // The cast comes before the product, which could otherwise overflow 32 bits.
  return static_cast<double>(DivideExt(static_cast<long double>(GetDeviceCaps(DC, Index)) * A, B));
}

void PixelsPerUnit(HDC DC, TMeasureUnit Unit, long double& PxlX, long double FactorX, long double FactorY,
                   long double& PxlY)
{
  // At 96 pixels per inch with factor 1, a centimetre is 96 / 2.54, about 37.8 pixels; the result
  // stays fractional.
  PxlX = PixelsPerInch(DC, LOGPIXELSX) * FactorX / UnitsPerInch(Unit);
  PxlY = PixelsPerInch(DC, LOGPIXELSY) * FactorY / UnitsPerInch(Unit);
}

void CentimetrePixels(HDC DC, long double& PxlX, long double FactorX, long double FactorY, long double& PxlY)
{
  PixelsPerUnit(DC, muSm, PxlX, FactorX, FactorY, PxlY);
}

int32_t UnitsToPixelsX(HDC DC, TMeasureUnit Unit, long double U)
{
  return RoundLow32(U * PixelsPerInch(DC, LOGPIXELSX) / UnitsPerInch(Unit));
}

int32_t UnitsToPixelsY(HDC DC, TMeasureUnit Unit, long double U)
{
  return RoundLow32(U * PixelsPerInch(DC, LOGPIXELSY) / UnitsPerInch(Unit));
}

int32_t ScaledUnitsToPixelsX(HDC DC, TMeasureUnit Unit, long double Factor, long double U)
{
  // Rounds twice, so the factor multiplies whole pixels. At 96 pixels per inch 10 mm is 37.8,
  // rounded to 38, and factor 10 gives 380 rather than 378.
  return RoundLow32(Factor * UnitsToPixelsX(DC, Unit, U));
}

int32_t ScaledUnitsToPixelsY(HDC DC, TMeasureUnit Unit, long double Factor, long double U)
{
  return RoundLow32(Factor * UnitsToPixelsY(DC, Unit, U));
}

// --- bitmaps, lists, memory

void CopyBitmap(TBitmap& Dest, TBitmap& Source, TCopyMode CopyMode)
{
  Dest.SetSize(Source.Width(), Source.Height());
  // The mode has to be set before Draw, which uses it.
  Dest.Canvas().SetCopyMode(CopyMode);
  Dest.Canvas().Draw(0, 0, Source);
}

void StretchBitmapToRect(TBitmap& Bitmap, const TRect& R)
{
  const TRect Clip = Bitmap.Canvas().ClipRect();
  if (R.Width() == Clip.Width() && R.Height() == Clip.Height())
    return;
  // The stretched picture is built aside because Bitmap is both source and target.
  TBitmap Temp;
  Temp.SetSize(R.Width(), R.Height());
  Temp.Canvas().StretchDraw(R, Bitmap);
  Bitmap.SetSize(R.Width(), R.Height());
  Bitmap.Canvas().Draw(R.Left, R.Top, Temp);
}

void SaveBitmapToStream(TStream* Stream, TBitmap* Bitmap, const TRect& R)
{
  if (Stream == nullptr || Bitmap == nullptr)
    return;
  if (R.Width() == Bitmap->Width() && R.Height() == Bitmap->Height()) {
    Bitmap->SaveToStream(*Stream);
    return;
  }
  // Stretching into a temporary leaves the caller's Bitmap at its own size.
  TBitmap Temp;
  Temp.SetSize(R.Width(), R.Height());
  Temp.Canvas().StretchDraw(R, *Bitmap);
  Temp.SaveToStream(*Stream);
}

void SaveBitmapToStream(TStream* Stream, TObjectPtr<TBitmap>& Bitmap, const TRect& R, bool FreeIt)
{
  if (Stream == nullptr || Bitmap == nullptr)
    return;
  SaveBitmapToStream(Stream, Bitmap.get(), R);
  // Reached only after the save has succeeded; if saving throws, the caller still owns the bitmap.
  if (FreeIt)
    Bitmap.reset();
}

void PackObjectList(TStringList& List)
{
  // Runs backwards because a deletion moves later entries down, and a forward loop would skip the
  // one moved into the gap.
  for (int32_t I = List.Count() - 1; I >= 0; --I)
    if (List.Objects(I) == nullptr)
      List.Delete(I);
}

// Returns nullptr when memory runs out, so callers must check the result.
void* AllocBlock(size_t Size) { return std::malloc(Size); }

void FreeBlock(void*& Block)
{
  // free accepts nullptr, so a second call on the same cleared pointer does nothing.
  std::free(Block);
  Block = nullptr;
}
