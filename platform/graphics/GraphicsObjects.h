#pragma once
// Fonts, pens and brushes: the drawing tools a canvas holds. Each reports every change through OnChange and copies
// itself with Assign.
//
// A font keeps its size as a pixel Height at its PixelsPerInch: Size (points) = -MulDiv(Height, 72, PixelsPerInch).
// Assigning a font of another resolution keeps the point size. Assign from another class raises EConvertError.

#include "classes/Persistent.h"
#include "graphics/Colors.h"
#include "rtl/Math.h"

#include <cstdint>
#include <initializer_list>
#include <string>

class TGraphicsObject : public TPersistent
{
  ORVAN_CLASS(TGraphicsObject, TPersistent)

  TNotifyEvent OnChange;

protected:
  void Changed();
};

enum TFontStyle : uint8_t
{
  fsBold,
  fsItalic,
  fsUnderline,
  fsStrikeOut
};

class TFontStyles
{
public:
  constexpr TFontStyles() = default;
  constexpr TFontStyles(std::initializer_list<TFontStyle> Styles)
  {
    for (TFontStyle S : Styles)
      FBits = static_cast<uint8_t>(FBits | Bit(S));
  }
  constexpr bool Has(TFontStyle S) const { return (FBits & Bit(S)) != 0; }
  constexpr TFontStyles& Include(TFontStyle S)
  {
    FBits = static_cast<uint8_t>(FBits | Bit(S));
    return *this;
  }
  constexpr TFontStyles& Exclude(TFontStyle S)
  {
    FBits = static_cast<uint8_t>(FBits & ~Bit(S));
    return *this;
  }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr bool operator==(const TFontStyles&) const = default;

private:
  static constexpr uint8_t Bit(TFontStyle S) { return static_cast<uint8_t>(1u << S); }
  uint8_t FBits = 0;
};

enum TFontPitch : uint8_t
{
  fpDefault,
  fpVariable,
  fpFixed
};

using TFontCharset = uint8_t;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;

class TFont : public TGraphicsObject
{
  ORVAN_CLASS(TFont, TGraphicsObject)

  // A font of "MS Sans Serif", 8 points at the screen's resolution, in clWindowText.
  TFont();

  void Assign(const TPersistent* Source) override;

  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value);
  // Point size derived from Height and PixelsPerInch.
  int32_t Size() const;
  void SetSize(int32_t Value);
  // Negative: em height in pixels; positive: cell height (ascent + descent) in pixels.
  int32_t Height() const { return FHeight; }
  void SetHeight(int32_t Value);
  // The Height this font gives a font of resolution Ppi that it is assigned to: its own at its own resolution, else
  // that of its point size.
  int32_t HeightAt(int32_t Ppi) const { return Ppi != FPixelsPerInch ? -MulDiv(Size(), Ppi, 72) : FHeight; }
  // Resolution at which Height is counted; changing it keeps Height.
  int32_t PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int32_t Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset Value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch Value);

private:
  std::string FName = "MS Sans Serif";
  int32_t FHeight = -11;
  int32_t FPixelsPerInch = 96;
  TColor FColor = clWindowText;
  TFontStyles FStyle;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TFontPitch FPitch = fpDefault;
};

enum TPenStyle : uint8_t
{
  psSolid,
  psDash,
  psDot,
  psDashDot,
  psDashDotDot,
  psClear,
  psInsideFrame
};

// How the pen (and the brush of filled figures) combines with the pixels already there; the modes other than
// pmCopy take effect on raster canvases only.
enum TPenMode : uint8_t
{
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};

class TPen : public TGraphicsObject
{
  ORVAN_CLASS(TPen, TGraphicsObject)

  void Assign(const TPersistent* Source) override;

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // Width in pixels; values below 1 count as 1.
  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t Value);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle Value);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode Value);

private:
  TColor FColor = clBlack;
  int32_t FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
};

enum TBrushStyle : uint8_t
{
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};

class TBrush : public TGraphicsObject
{
  ORVAN_CLASS(TBrush, TGraphicsObject)

  void Assign(const TPersistent* Source) override;

  TColor Color() const { return FColor; }
  // Setting a colour makes a clear brush solid.
  void SetColor(TColor Value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Value);

private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
};
