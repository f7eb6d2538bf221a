#pragma once
// TGraphCanvas, the drawing surface of the ECG graph set. In bitmap mode (the initial one) it draws on a 32-bit
// bitmap that it owns, with antialiased lines and batched wide lines; in canvas mode it draws on a canvas it is
// handed (printer, metafile, image), which it does not own.
//
// Errors: in canvas mode LineAS raises Exception "Antializing not support when G32 not used!", and setting a clip
// rectangle, or resetting one that is held, without a canvas raises EAssertionFailed "SetClipRect function failed:
// FCanvas = nil" / "ResetClipRect function failed: FCanvas = nil".

#include "graphics/Bitmap32.h"
#include "graphics/Canvas.h"
#include "graphics/Polygon32.h"

#include <optional>
#include <string>
#include <vector>

class TGraphCanvas : public TObject
{
  ORVAN_CLASS(TGraphCanvas, TObject)

  TGraphCanvas();
  ~TGraphCanvas() override;

  // Bitmap mode: the canvas of the bitmap; canvas mode: the canvas handed in (nullptr when none). Not owned by the
  // caller; a canvas handed in must outlive its use here (set nullptr when it goes).
  TCanvas* Canvas();
  void SetCanvas(TCanvas* Value) { FCanvas = Value; }
  TBitmap32& Bitmap32() { return *FBitmap32; }
  bool UseG32Bitmap = true;

  int32_t Width() const;
  void SetWidth(int32_t Value);
  int32_t Height() const;
  void SetHeight(int32_t Value);
  TColor32 PenColor() const;
  void SetPenColor(TColor32 Value);
  TRect ClipRect() const;
  void SetClipRect(const TRect& Value);
  // 0 in canvas mode, where writes are ignored.
  TDrawMode DrawMode() const;
  void SetDrawMode(TDrawMode Value);
  uint32_t MasterAlpha() const;
  void SetMasterAlpha(uint32_t Value);
  bool DoPolygonDraw() const { return FDoPolygonDraw; }
  // Clearing it empties the collected polygon.
  void SetDoPolygonDraw(bool Value);

  void FillRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value);
  // Copies the surface onto Dst at (DstX, DstY); in canvas mode the nominal size is copied from the canvas.
  void DrawTo(HDC hDst, int32_t DstX, int32_t DstY);
  void FrameRectTS(const TRect& ARect, TColor32 Value);
  // A line in Value, AWidth wide; in bitmap mode a wide line is only collected while DoPolygonDraw.
  void Line32(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, int32_t AWidth);
  void LineAS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, int32_t AWidth);
  // The lines through Points as Line32 draws them one after the other; in canvas mode one polyline of the canvas.
  void Polyline32(const std::vector<TPoint>& Points, TColor32 Value, int32_t AWidth);
  // A line WidthMM millimetres wide on Canvas(); pen width and colour restored.
  void Line(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor Color, double WidthMM);
  // A frame of Rect in Color on Canvas(); the brush restored.
  void FrameRect(const TRect& Rect, TColor Color);
  void MoveTo(int32_t X, int32_t Y);
  void LineTo(int32_t X, int32_t Y);
  void Circle(int32_t X, int32_t Y, int32_t R, TColor32 Value, int32_t AWidth);
  int32_t TextWidth(const std::string& Text);
  int32_t TextWidthF(const std::string& Text, const TFont& AFont);
  int32_t TextHeightF(const std::string& Text, const TFont& AFont);
  void TextOutF(int32_t X, int32_t Y, const std::string& Text, const TFont& AFont);
  void RenderText(int32_t X, int32_t Y, const std::string& Text, int32_t AALevel, TColor Color, int32_t FontSize);
  void ResetClipRect();
  void Clear(TColor32 FillColor);
  void PolyNewLine();
  // Bitmap mode: fills the collected segments as one outline grown to ALineWidth; canvas mode: nothing.
  void FlushPolygon(int32_t ALineWidth, TColor32 Value);

  // The collected wide-line segments and the last outline made from them.
  const TPolygon32& Poly() const { return *FPoly; }
  const TPolygon32* Outline() const { return FOutline.get(); }
  // Whether a clip region of this surface is selected into the handed-in canvas.
  bool HoldsClipRegion() const { return FClipRgn.has_value(); }

private:
  TCanvas& RequireCanvas(const char* Message);

  TObjectPtr<TBitmap32> FBitmap32;
  TCanvas* FCanvas = nullptr; // not owned
  int32_t FCanvasHeight = 0;
  int32_t FCanvasWidth = 0;
  // The bitmap's size as set; the bitmap itself holds no pixels while either is 0.
  int32_t FBitmapWidth = 0;
  int32_t FBitmapHeight = 0;
  // The clip of the handed-in canvas before ours was selected, restored when ours goes.
  std::optional<TCanvasClip> FClipRgn;
  bool FDoPolygonDraw = false;
  TObjectPtr<TPolygon32> FPoly;
  TObjectPtr<TPolygon32> FOutline;
};
