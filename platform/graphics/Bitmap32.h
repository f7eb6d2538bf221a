#pragma once
// The antialiasing drawing kit: 32-bit ARGB colours, 16.16 fixed-point numbers and the 32-bit bitmap TBitmap32
// with alpha, clip rectangle, aliased and antialiased lines, blended frames and rendered text.
//
// Pixel memory is one TColor32 (0xAARRGGBB) per pixel, rows top-down. Operations named with S clip to ClipRect;
// the others stay inside the bitmap. Errors: a size above the cap raises EOutOfMemory.

#include "classes/Persistent.h"
#include "graphics/Canvas.h"
#include "graphics/Colors.h"
#include "graphics/ImageSurface.h"
#include "graphics/Types.h"

#include <cstdint>
#include <memory>
#include <string>

using TColor32 = uint32_t;

constexpr TColor32 clBlack32 = 0xFF000000;
constexpr TColor32 clWhite32 = 0xFFFFFFFF;
constexpr TColor32 clRed32 = 0xFFFF0000;
constexpr TColor32 clGreen32 = 0xFF00FF00;
constexpr TColor32 clBlue32 = 0xFF0000FF;
constexpr TColor32 clGray32 = 0xFF7F7F7F;
constexpr TColor32 clTransparent32 = 0x00000000;

constexpr TColor32 Color32(uint8_t R, uint8_t G, uint8_t B, uint8_t A = 0xFF)
{
  return (static_cast<TColor32>(A) << 24) | (static_cast<TColor32>(R) << 16) | (static_cast<TColor32>(G) << 8) | B;
}
// The opaque 32-bit form of a colour (system colours resolved).
TColor32 Color32(TColor WinColor);
// The colour without its alpha.
TColor WinColor(TColor32 Color);
constexpr TColor32 SetAlpha(TColor32 Color, uint8_t Alpha) { return (Color & 0x00FFFFFF) | (TColor32(Alpha) << 24); }
constexpr uint8_t AlphaComponent(TColor32 C) { return static_cast<uint8_t>(C >> 24); }
constexpr uint8_t RedComponent(TColor32 C) { return static_cast<uint8_t>(C >> 16); }
constexpr uint8_t GreenComponent(TColor32 C) { return static_cast<uint8_t>(C >> 8); }
constexpr uint8_t BlueComponent(TColor32 C) { return static_cast<uint8_t>(C); }
// F drawn over B by F's alpha.
TColor32 BlendReg(TColor32 F, TColor32 B);
// F drawn over B by F's alpha scaled by Master (0..255).
TColor32 BlendRegEx(TColor32 F, TColor32 B, uint32_t Master);

// 16.16 fixed-point numbers.
using TFixed = int32_t;
constexpr TFixed FixedOne = 65536;
struct TFixedPoint
{
  TFixed X = 0;
  TFixed Y = 0;
  bool operator==(const TFixedPoint&) const = default;
};
inline TFixed Fixed(double V) { return static_cast<TFixed>(V * FixedOne); }
inline TFixedPoint FixedPoint(int32_t X, int32_t Y) { return {X * FixedOne, Y * FixedOne}; }
inline TFixedPoint FixedPoint(double X, double Y) { return {Fixed(X), Fixed(Y)}; }

enum TDrawMode : uint8_t
{
  dmOpaque,
  dmBlend
};

class TBitmap32 : public TPersistent
{
  ORVAN_CLASS(TBitmap32, TPersistent)

  TBitmap32();
  ~TBitmap32() override;

  void Assign(const TPersistent* Source) override;

  // Resizes (new pixels transparent black) and resets the clip rectangle to the whole bitmap.
  void SetSize(int32_t AWidth, int32_t AHeight);
  int32_t Width() const { return FSurface->Width(); }
  int32_t Height() const { return FSurface->Height(); }
  bool Empty() const { return Width() == 0 || Height() == 0; }
  TRect BoundsRect() const { return Rect(0, 0, Width(), Height()); }

  TColor32 PenColor() const { return FPenColor; }
  void SetPenColor(TColor32 Value) { FPenColor = Value; }
  TRect ClipRect() const { return FClipRect; }
  // The clip rectangle, kept inside the bitmap.
  void SetClipRect(const TRect& Value);
  void ResetClipRect() { FClipRect = BoundsRect(); }
  TDrawMode DrawMode() const { return FDrawMode; }
  void SetDrawMode(TDrawMode Value) { FDrawMode = Value; }
  uint32_t MasterAlpha() const { return FMasterAlpha; }
  void SetMasterAlpha(uint32_t Value) { FMasterAlpha = Value > 255 ? 255 : Value; }
  // The font of text output (the canvas's font).
  TFont& Font() { return FCanvas->Font(); }

  // A canvas on the same pixels; its device is the bitmap at the screen's resolution.
  TCanvas& Canvas() { return *FCanvas; }
  HDC Handle() { return FCanvas.get(); }
  const QImage& Image() const { return FSurface->Image(); }

  void Clear(TColor32 FillColor = clBlack32);
  // The pixel at (X, Y); 0 outside the bitmap.
  TColor32 Pixel(int32_t X, int32_t Y) const;
  void SetPixel(int32_t X, int32_t Y, TColor32 Value);
  TColor32 PixelS(int32_t X, int32_t Y) const;
  void SetPixelS(int32_t X, int32_t Y, TColor32 Value);
  // Sets the pixels of (X1, Y1)-(X2, Y2), right and bottom excluded; FillRectS clips to ClipRect.
  void FillRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value);
  void FillRectS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value);
  void FillRectS(const TRect& R, TColor32 Value) { FillRectS(R.Left, R.Top, R.Right, R.Bottom, Value); }
  // A one-pixel frame of R (right and bottom excluded) blended by Value's alpha, clipped.
  void FrameRectTS(const TRect& R, TColor32 Value);
  // An aliased line that sets its pixels, clipped; the last pixel only with LastPixel.
  void LineS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool LastPixel = false);
  // An antialiased line through the pixel centres, blended, clipped.
  void LineAS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool LastPixel = false);
  void MoveTo(int32_t X, int32_t Y) { FPenPos = {X, Y}; }
  // LineS from the pen position in PenColor, the last pixel left out.
  void LineToS(int32_t X, int32_t Y);

  // Text in the font's colour with the top-left of its cell at (X, Y), no background.
  void Textout(int32_t X, int32_t Y, const std::string& Text);
  // Text in Color blended by its alpha; antialiased when AALevel is above 0.
  void RenderText(int32_t X, int32_t Y, const std::string& Text, int32_t AALevel, TColor32 Color);
  int32_t TextWidth(const std::string& Text) { return FCanvas->TextWidth(Text); }
  int32_t TextHeight(const std::string& Text) { return FCanvas->TextHeight(Text); }
  TSize TextExtent(const std::string& Text) { return FCanvas->TextExtent(Text); }

  // Copies the bitmap with its top-left at (DstX, DstY): as is in dmOpaque, blended by alpha and MasterAlpha in
  // dmBlend.
  void DrawTo(TCanvas& Dst, int32_t DstX, int32_t DstY) const;
  void DrawTo(TBitmap32& Dst, int32_t DstX, int32_t DstY) const;

  // The painter on the pixels, for the polygon filler; restore what you change.
  QPainter* Painter() { return FSurface->Painter(); }

private:
  QImage& Pixels() { return FSurface->Image(); }
  void BlendPixel(int32_t X, int32_t Y, TColor32 Value);
  QImage SourceFor(const QImage* Target) const;

  std::unique_ptr<TImageSurface> FSurface;
  std::unique_ptr<TCanvas> FCanvas;
  TColor32 FPenColor = clWhite32;
  TRect FClipRect;
  TDrawMode FDrawMode = dmOpaque;
  uint32_t FMasterAlpha = 255;
  TPoint FPenPos;
};
