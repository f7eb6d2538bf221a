/*
 * Keeps the look settings of a panel and draws from them. The bevel and border width setters store
 * the value, realign the children and ask for a repaint. Paint works inward on one rectangle:
 * fill, outer bevel, border, inner bevel, then the caption in what is left. AdjustClientRect
 * computes the same inset by arithmetic, so the two must change together.
 */
#include "CustomPanel.h"

#include <algorithm>

void Frame3D(TCanvas& Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int32_t Width)
{
  TPen& Pen = Canvas.Pen();
  const TColor OldColor = Pen.Color();
  const int32_t OldWidth = Pen.Width();
  const TPenStyle OldStyle = Pen.Style();
  Pen.SetWidth(1);
  Pen.SetStyle(psSolid);
  // Right and Bottom lie one past the last pixel, so they step back while lines are drawn and
  // forward again afterwards. With Width 1, (0, 0, 185, 41) becomes (1, 1, 184, 40).
  --Rect.Bottom;
  --Rect.Right;
  for (int32_t I = 0; I < Width; ++I) {
    Pen.SetColor(TopColor);
    Canvas.MoveTo(Rect.Left, Rect.Bottom);
    Canvas.LineTo(Rect.Left, Rect.Top);
    Canvas.LineTo(Rect.Right, Rect.Top);
    Pen.SetColor(BottomColor);
    Canvas.LineTo(Rect.Right, Rect.Bottom);
    // Ends at Left - 1 because LineTo leaves out its end point; the corner pixel at Left is then
    // covered too.
    Canvas.LineTo(Rect.Left - 1, Rect.Bottom);
    Rect = InflateRect(Rect, -1, -1);
  }
  ++Rect.Bottom;
  ++Rect.Right;
  Pen.SetColor(OldColor);
  Pen.SetWidth(OldWidth);
  Pen.SetStyle(OldStyle);
}

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner)
{
  SetBounds(0, 0, 185, 41);
  FFont.OnChange = [this](TObject*) { Invalidate(); };
}

TCustomPanel::~TCustomPanel() = default;

void TCustomPanel::SetBevelOuter(TBevelCut Value)
{
  FBevelOuter = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut Value)
{
  FBevelInner = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelWidth(int32_t Value)
{
  FBevelWidth = std::max(Value, 1);
  Realign();
  Invalidate();
}

void TCustomPanel::AdjustClientRect(TRect& Rect)
{
  TCustomControl::AdjustClientRect(Rect);
  // With both bevels on, BevelWidth 2 and BorderWidth 3, Bevels is 4 and each side moves in by 7.
  const int32_t Bevels = (FBevelOuter != bvNone ? FBevelWidth : 0) + (FBevelInner != bvNone ? FBevelWidth : 0);
  Rect = InflateRect(Rect, -(FBorderWidth + Bevels), -(FBorderWidth + Bevels));
}

void TCustomPanel::SetBorderWidth(int32_t Value)
{
  FBorderWidth = std::max(Value, 0);
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle Value)
{
  // Done before the comparison, so bsDialog on a panel without a frame counts as no change.
  if (Value != bsSingle)
    Value = bsNone;
  if (FBorderStyle == Value)
    return;
  FBorderStyle = Value;
  FrameChanged();
  Invalidate();
}

void TCustomPanel::Paint()
{
  TCanvas& C = Canvas();
  TRect R = ClientRect();
  auto Bevel = [&](TBevelCut Cut) {
    if (Cut == bvNone)
      return;
    // Only bvLowered swaps the colours; bvSpace is drawn like bvRaised.
    const bool Lowered = Cut == bvLowered;
    Frame3D(C, R, Lowered ? clBtnShadow : clBtnHighlight, Lowered ? clBtnHighlight : clBtnShadow, FBevelWidth);
  };
  C.Brush().SetColor(Color());
  C.Brush().SetStyle(bsSolid);
  C.FillRect(R);
  Bevel(FBevelOuter);
  if (FBorderWidth > 0) {
    const TColor Old = C.Pen().Color();
    C.Brush().SetColor(Color());
    for (int32_t I = 0; I < FBorderWidth; ++I) {
      C.FrameRect(R);
      R = InflateRect(R, -1, -1);
    }
    C.Pen().SetColor(Old);
  }
  Bevel(FBevelInner);
  if (!Caption().empty()) {
    // Set before TextExtent so that the caption is measured in the font it is drawn with. A
    // caption wider than R gets a negative offset and overhangs on both sides.
    C.SetFont(FFont);
    C.Brush().SetStyle(bsClear);
    const TSize Extent = C.TextExtent(Caption());
    C.TextOut(R.Left + (R.Width() - Extent.cx) / 2, R.Top + (R.Height() - Extent.cy) / 2, Caption());
  }
}

void TCustomPanel::Resize()
{
  if (OnResize)
    OnResize(this);
}
