/*
 * Sends each drawing call to one of two targets, chosen at that moment by UseG32Bitmap: the bitmap
 * owned here or the canvas handed in. Without a canvas, calls that go through RequireCanvas raise,
 * while those that test the pointer themselves do nothing or return an empty value. Wide bitmap
 * lines can be batched: after SetDoPolygonDraw(true), Line32 and LineAS gather points in FPoly,
 * PolyNewLine separates strokes, and FlushPolygon turns them into FOutline and fills it. Flushing
 * keeps the points; SetDoPolygonDraw(false) drops them.
 */
#include "utPGraphCanvas.h"

#include "utPUtils.h"

#include <algorithm>

TGraphCanvas::TGraphCanvas() : FBitmap32(new TBitmap32), FPoly(new TPolygon32), FOutline(new TPolygon32)
{
  // The collected strokes are open lines; a closed polygon would join the last point back to the
  // first.
  FPoly->SetClosed(false);
}

TGraphCanvas::~TGraphCanvas()
{
  // The region of a canvas that still exists goes with the surface; a canvas already gone has dropped it.
  FClipRgn.reset();
}

TCanvas* TGraphCanvas::Canvas() { return UseG32Bitmap ? &FBitmap32->Canvas() : FCanvas; }

TCanvas& TGraphCanvas::RequireCanvas(const char* Message)
{
  if (FCanvas == nullptr)
    throw EAssertionFailed(Message);
  return *FCanvas;
}

int32_t TGraphCanvas::Width() const { return UseG32Bitmap ? FBitmapWidth : FCanvasWidth; }

void TGraphCanvas::SetWidth(int32_t Value)
{
  if (!UseG32Bitmap) {
    FCanvasWidth = Value;
    return;
  }
  // Only the bitmap size is clamped; canvas mode stores the value as given. Both sizes go to
  // SetSize because each is set on its own: width 800 and then height 600 gives 800 x 0 and then
  // 800 x 600.
  FBitmapWidth = std::max(Value, 0);
  FBitmap32->SetSize(FBitmapWidth, FBitmapHeight);
}

int32_t TGraphCanvas::Height() const { return UseG32Bitmap ? FBitmapHeight : FCanvasHeight; }

void TGraphCanvas::SetHeight(int32_t Value)
{
  if (!UseG32Bitmap) {
    FCanvasHeight = Value;
    return;
  }
  FBitmapHeight = std::max(Value, 0);
  FBitmap32->SetSize(FBitmapWidth, FBitmapHeight);
}

TColor32 TGraphCanvas::PenColor() const
{
  if (UseG32Bitmap)
    return FBitmap32->PenColor();
  return FCanvas != nullptr ? Color32(FCanvas->Pen().Color()) : 0;
}

void TGraphCanvas::SetPenColor(TColor32 Value)
{
  if (UseG32Bitmap)
    FBitmap32->SetPenColor(Value);
  else if (FCanvas != nullptr)
    FCanvas->Pen().SetColor(WinColor(Value));
}

TRect TGraphCanvas::ClipRect() const
{
  if (UseG32Bitmap)
    return FBitmap32->ClipRect();
  return FCanvas != nullptr ? FCanvas->ClipRect() : TRect{};
}

void TGraphCanvas::SetClipRect(const TRect& Value)
{
  // Any rectangle of ours goes first, so that the clip saved below is the canvas's own and not the
  // one from an earlier call.
  ResetClipRect();
  if (UseG32Bitmap) {
    FBitmap32->SetClipRect(Value);
    return;
  }
  TCanvas& C = RequireCanvas("SetClipRect function failed: FCanvas = nil");
  // Saved before the new rectangle is selected, as this copy is what ResetClipRect puts back.
  FClipRgn = C.SaveClip();
  C.SelectClipRect(Value);
}

void TGraphCanvas::ResetClipRect()
{
  if (UseG32Bitmap) {
    FBitmap32->ResetClipRect();
    return;
  }
  // Tested before the canvas is required, so a reset with nothing held is harmless even when no
  // canvas is set.
  if (!FClipRgn)
    return;
  TCanvas& C = RequireCanvas("ResetClipRect function failed: FCanvas = nil");
  // The clip goes back to whichever canvas is set now, so the same canvas must stay in place from
  // SetClipRect up to this call.
  C.RestoreClip(*FClipRgn);
  FClipRgn.reset();
}

TDrawMode TGraphCanvas::DrawMode() const { return UseG32Bitmap ? FBitmap32->DrawMode() : TDrawMode(0); }

void TGraphCanvas::SetDrawMode(TDrawMode Value)
{
  if (UseG32Bitmap)
    FBitmap32->SetDrawMode(Value);
}

uint32_t TGraphCanvas::MasterAlpha() const { return UseG32Bitmap ? FBitmap32->MasterAlpha() : 0; }

void TGraphCanvas::SetMasterAlpha(uint32_t Value)
{
  if (UseG32Bitmap)
    FBitmap32->SetMasterAlpha(Value);
}

void TGraphCanvas::SetDoPolygonDraw(bool Value)
{
  // Switching on keeps points already collected. Switching off drops FPoly's points but leaves
  // FOutline as the last flush made it.
  FDoPolygonDraw = Value;
  if (!Value)
    FPoly->Clear();
}

void TGraphCanvas::FillRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value)
{
  if (UseG32Bitmap) {
    FBitmap32->FillRect(X1, Y1, X2, Y2, Value);
    return;
  }
  TCanvas& C = RequireCanvas("FillRect function failed: FCanvas = nil");
  C.Brush().SetColor(WinColor(Value));
  C.FillRect(Rect(X1, Y1, X2, Y2));
}

void TGraphCanvas::DrawTo(HDC hDst, int32_t DstX, int32_t DstY)
{
  if (hDst == nullptr)
    return;
  if (UseG32Bitmap) {
    FBitmap32->DrawTo(*hDst, DstX, DstY);
    return;
  }
  // Copying the canvas onto itself at the same place leaves it as it is (and a printer cannot be read back).
  if (FCanvas == nullptr || hDst == FCanvas)
    return;
  // One rectangle serves as source and target: at (10, 20) with a size of 100 x 50, the area from
  // (10, 20) to (110, 70) is copied to the same place on hDst.
  const TRect Area = Bounds(DstX, DstY, FCanvasWidth, FCanvasHeight);
  const TCopyMode OldMode = hDst->CopyMode();
  // The copy follows the source canvas's mode; the target's own mode is put back afterwards.
  hDst->SetCopyMode(FCanvas->CopyMode());
  hDst->CopyRect(Area, *FCanvas, Area);
  hDst->SetCopyMode(OldMode);
}

void TGraphCanvas::FrameRectTS(const TRect& ARect, TColor32 Value)
{
  if (UseG32Bitmap) {
    FBitmap32->FrameRectTS(ARect, Value);
    return;
  }
  TCanvas& C = RequireCanvas("FrameRectTS function failed: FCanvas = nil");
  C.Pen().SetColor(WinColor(Value));
  C.FrameRect(ARect);
}

void TGraphCanvas::Line32(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, int32_t AWidth)
{
  if (UseG32Bitmap) {
    // A collected line ignores Value and AWidth, since FlushPolygon supplies one colour and width
    // for the whole batch. Lines of width 1 or less are drawn at once even while collecting.
    if (AWidth > 1 && FDoPolygonDraw) {
      // The flag belongs to FPoly as a whole, so the last wide line added, from here or from
      // LineAS, decides it for the batch.
      FPoly->SetAntialiased(false);
      FPoly->Add(FixedPoint(X1, Y1));
      FPoly->Add(FixedPoint(X2, Y2));
    } else
      FBitmap32->LineS(X1, Y1, X2, Y2, Value, true);
    return;
  }
  TCanvas& C = RequireCanvas("Line32 function failed: FCanvas = nil");
  // Only the width is restored; the pen keeps the colour Value.
  const int32_t OldWidth = C.Pen().Width();
  C.Pen().SetWidth(AWidth);
  C.Pen().SetColor(WinColor(Value));
  C.MoveTo(X1, Y1);
  C.LineTo(X2, Y2);
  C.Pen().SetWidth(OldWidth);
}

void TGraphCanvas::Polyline32(const std::vector<TPoint>& Points, TColor32 Value, int32_t AWidth)
{
  if (Points.size() < 2)
    return;
  if (UseG32Bitmap) {
    // Each segment adds both its ends, so while collecting wide lines (0,0), (5,0), (5,5) puts
    // four points in FPoly, with (5,0) twice.
    for (size_t I = 1; I < Points.size(); ++I)
      Line32(Points[I - 1].X, Points[I - 1].Y, Points[I].X, Points[I].Y, Value, AWidth);
    return;
  }
  TCanvas& C = RequireCanvas("Line32 function failed: FCanvas = nil");
  const int32_t OldWidth = C.Pen().Width();
  C.Pen().SetWidth(AWidth);
  C.Pen().SetColor(WinColor(Value));
  C.Polyline(Points);
  // A GDI polyline does not move the current position, so it is set to the last point, where a run
  // of LineTo calls would have left it.
  C.MoveTo(Points.back().X, Points.back().Y);
  C.Pen().SetWidth(OldWidth);
}

void TGraphCanvas::LineAS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, int32_t AWidth)
{
  // Raised whenever bitmap mode is off, even if a canvas is set.
  if (!UseG32Bitmap)
    throw Exception("Antializing not support when G32 not used!");
  if (AWidth > 1 && FDoPolygonDraw) {
    FPoly->SetAntialiased(true);
    FPoly->Add(FixedPoint(X1, Y1));
    FPoly->Add(FixedPoint(X2, Y2));
  } else
    FBitmap32->LineAS(X1, Y1, X2, Y2, Value, true);
}

void TGraphCanvas::Line(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor Color, double WidthMM)
{
  // Draws directly in both modes, so a wide line from here never enters the polygon batch.
  TCanvas* C = Canvas();
  if (C == nullptr)
    return;
  const int32_t OldWidth = C->Pen().Width();
  const TColor OldColor = C->Pen().Color();
  C->Pen().SetWidth(MmToPixelYRounded(*C, WidthMM));
  C->Pen().SetColor(Color);
  C->MoveTo(X1, Y1);
  C->LineTo(X2, Y2);
  C->Pen().SetWidth(OldWidth);
  C->Pen().SetColor(OldColor);
}

void TGraphCanvas::FrameRect(const TRect& Rect, TColor Color)
{
  TCanvas* C = Canvas();
  if (C == nullptr)
    return;
  const TColor OldColor = C->Brush().Color();
  const TBrushStyle OldStyle = C->Brush().Style();
  C->Brush().SetColor(Color);
  C->FrameRect(Rect);
  // The style is put back after the colour because, in the VCL brush model, setting a colour can
  // turn a clear brush solid.
  C->Brush().SetColor(OldColor);
  C->Brush().SetStyle(OldStyle);
}

void TGraphCanvas::MoveTo(int32_t X, int32_t Y)
{
  if (UseG32Bitmap)
    FBitmap32->MoveTo(X, Y);
  else
    RequireCanvas("MoveTo function failed: FCanvas = nil").MoveTo(X, Y);
}

void TGraphCanvas::LineTo(int32_t X, int32_t Y)
{
  if (UseG32Bitmap)
    FBitmap32->LineToS(X, Y);
  else
    RequireCanvas("LineTo function failed: FCanvas = nil").LineTo(X, Y);
}

void TGraphCanvas::Circle(int32_t X, int32_t Y, int32_t R, TColor32 Value, int32_t AWidth)
{
  if (UseG32Bitmap) {
    // A fresh canvas on the bitmap: its brush is the default solid white.
    TCanvas& C = FBitmap32->Canvas();
    TPen OldPen;
    // Copies are needed because Pen() and Brush() are the live objects changed below.
    OldPen.Assign(&C.Pen());
    TBrush OldBrush;
    OldBrush.Assign(&C.Brush());
    C.Pen().SetWidth(AWidth);
    C.Pen().SetColor(WinColor(Value));
    C.Brush().SetStyle(bsSolid);
    // On the bitmap the disc is filled white and covers what lies under it; the canvas branch
    // leaves the inside untouched.
    C.Brush().SetColor(clWhite);
    C.Ellipse(X - R, Y - R, X + R, Y + R);
    C.SetPen(OldPen);
    C.SetBrush(OldBrush);
    return;
  }
  TCanvas& C = RequireCanvas("Circle function failed: FCanvas = nil");
  // Unlike the bitmap branch, this one leaves the clear brush and the new pen settings on the
  // canvas.
  C.Brush().SetStyle(bsClear);
  C.Pen().SetColor(WinColor(Value));
  C.Pen().SetWidth(AWidth);
  C.Ellipse(X - R, Y - R, X + R, Y + R);
}

int32_t TGraphCanvas::TextWidth(const std::string& Text)
{
  if (UseG32Bitmap)
    return FBitmap32->TextWidth(Text);
  return RequireCanvas("TextWidth function failed: FCanvas = nil").TextWidth(Text);
}

int32_t TGraphCanvas::TextWidthF(const std::string& Text, const TFont& AFont)
{
  TCanvas* C = Canvas();
  if (C == nullptr)
    return 0;
  // The font stays selected after measuring, so later text on this canvas uses it unless it sets
  // its own.
  C->SetFont(AFont);
  return C->TextWidth(Text);
}

int32_t TGraphCanvas::TextHeightF(const std::string& Text, const TFont& AFont)
{
  TCanvas* C = Canvas();
  if (C == nullptr)
    return 0;
  C->SetFont(AFont);
  return C->TextHeight(Text);
}

void TGraphCanvas::TextOutF(int32_t X, int32_t Y, const std::string& Text, const TFont& AFont)
{
  if (UseG32Bitmap) {
    // The bitmap keeps this font, which a later RenderText or TextWidth in bitmap mode then uses.
    FBitmap32->Font().Assign(&AFont);
    FBitmap32->Textout(X, Y, Text);
    return;
  }
  TCanvas& C = RequireCanvas("TextOutF function failed: FCanvas = nil");
  C.SetFont(AFont);
  C.TextOut(X, Y, Text);
}

void TGraphCanvas::RenderText(int32_t X, int32_t Y, const std::string& Text, int32_t AALevel, TColor Color,
                              int32_t FontSize)
{
  if (UseG32Bitmap) {
    // Bitmap text takes its size from the bitmap's current font, and Color counts only when
    // AALevel is not 0; FontSize is used in canvas mode alone.
    if (AALevel != 0)
      FBitmap32->RenderText(X, Y, Text, AALevel, Color32(Color));
    else
      FBitmap32->Textout(X, Y, Text);
    return;
  }
  TCanvas& C = RequireCanvas("RenderText function failed: FCanvas = nil");
  C.Font().SetColor(Color);
  C.Font().SetSize(FontSize);
  C.TextOut(X, Y, Text);
}

void TGraphCanvas::Clear(TColor32 FillColor)
{
  if (UseG32Bitmap) {
    FBitmap32->Clear(FillColor);
    return;
  }
  TCanvas& C = RequireCanvas("Clear function failed: FCanvas = nil");
  C.Brush().SetColor(WinColor(FillColor));
  // Covers the nominal size given to SetWidth and SetHeight, not the real extent of the canvas.
  C.FillRect(Rect(0, 0, Width(), Height()));
}

void TGraphCanvas::PolyNewLine()
{
  if (FDoPolygonDraw)
    FPoly->NewLine();
}

void TGraphCanvas::FlushPolygon(int32_t ALineWidth, TColor32 Value)
{
  if (!UseG32Bitmap)
    return;
  FOutline.reset();
  TObjectPtr<TPolygon32> Edge = FPoly->Outline();
  // Dividing by 2.0 keeps the half pixel: a width of 3 grows the edge by 1.5 pixels in fixed
  // point, where integer division would give 1.
  FOutline = Edge->Grow(Nearest(ALineWidth / 2.0 * FixedOne));
  // Winding fill keeps areas solid where grown strokes cross or overlap; an alternating fill would
  // leave holes there.
  FOutline->SetFillMode(pfWinding);
  FOutline->DrawFill(*FBitmap32, Value);
}
