/*
 * Keeps the state of fonts, pens and brushes and reports edits through Changed, which calls
 * OnChange when a handler is set. Most setters return early when the value is already stored, so a
 * handler runs only for a real change. Assign instead copies the fields straight across and
 * notifies once at the end, whether or not anything differed.
 */
#include "GraphicsObjects.h"

#include "graphics/DeviceCaps.h"

void TGraphicsObject::Changed()
{
  if (OnChange)
    OnChange(this);
}

TFont::TFont() : FPixelsPerInch(ScreenDeviceCaps().LogPixelsY) {}

void TFont::Assign(const TPersistent* Source)
{
  const auto* F = dynamic_cast<const TFont*>(Source);
  if (F == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FName = F->FName;
  FColor = F->FColor;
  FStyle = F->FStyle;
  FCharset = F->FCharset;
  FPitch = F->FPitch;
  // This font keeps its own resolution, so the height is converted through the point size. A
  // source of -11 at 96 is 8 points, which becomes -16 in a font at 144.
  FHeight = F->HeightAt(FPixelsPerInch);
  Changed();
}

void TFont::SetName(const std::string& Value)
{
  if (Value.empty() || Value == FName)
    return;
  FName = Value;
  Changed();
}

int32_t TFont::Size() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }

// The minus sign stores an em height: 9 points at 96 give -12.
void TFont::SetSize(int32_t Value) { SetHeight(-MulDiv(Value, FPixelsPerInch, 72)); }

void TFont::SetHeight(int32_t Value)
{
  if (Value == FHeight)
    return;
  FHeight = Value;
  Changed();
}

void TFont::SetPixelsPerInch(int32_t Value)
{
  // Size divides by this value, so zero and negatives are ignored.
  if (Value > 0)
    FPixelsPerInch = Value;
}

void TFont::SetColor(TColor Value)
{
  if (Value == FColor)
    return;
  FColor = Value;
  Changed();
}

void TFont::SetStyle(TFontStyles Value)
{
  if (Value == FStyle)
    return;
  FStyle = Value;
  Changed();
}

void TFont::SetCharset(TFontCharset Value)
{
  if (Value == FCharset)
    return;
  FCharset = Value;
  Changed();
}

void TFont::SetPitch(TFontPitch Value)
{
  if (Value == FPitch)
    return;
  FPitch = Value;
  Changed();
}

void TPen::Assign(const TPersistent* Source)
{
  const auto* P = dynamic_cast<const TPen*>(Source);
  if (P == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FColor = P->FColor;
  FWidth = P->FWidth;
  FStyle = P->FStyle;
  FMode = P->FMode;
  Changed();
}

void TPen::SetColor(TColor Value)
{
  if (Value == FColor)
    return;
  FColor = Value;
  Changed();
}

void TPen::SetWidth(int32_t Value)
{
  if (Value < 0)
    Value = 0;
  if (Value == FWidth)
    return;
  FWidth = Value;
  Changed();
}

void TPen::SetStyle(TPenStyle Value)
{
  if (Value == FStyle)
    return;
  FStyle = Value;
  Changed();
}

void TPen::SetMode(TPenMode Value)
{
  if (Value == FMode)
    return;
  FMode = Value;
  Changed();
}

void TBrush::Assign(const TPersistent* Source)
{
  const auto* B = dynamic_cast<const TBrush*>(Source);
  if (B == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FColor = B->FColor;
  FStyle = B->FStyle;
  Changed();
}

void TBrush::SetColor(TColor Value)
{
  // Setting the same colour on a clear brush must still go through, because it turns the brush
  // solid.
  if (Value == FColor && FStyle != bsClear)
    return;
  FColor = Value;
  if (FStyle == bsClear)
    FStyle = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle Value)
{
  if (Value == FStyle)
    return;
  FStyle = Value;
  Changed();
}
