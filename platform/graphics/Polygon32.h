#pragma once
// Polygons and polylines with 16.16 fixed-point points, their outline, growing and filling on a TBitmap32.
//
// Points are gathered into lines: Add appends to the current line, NewLine starts another. Outline makes one closed
// ring per line that runs along it and back; Grow widens the rings by Delta on each side (round joins and ends); a
// grown outline filled with pfWinding is the line drawn Delta * 2 wide. No errors.

#include "classes/Persistent.h"
#include "graphics/Bitmap32.h"

#include <vector>

enum TPolyFillMode : uint8_t
{
  pfAlternate,
  pfWinding
};

class TPolygon32 : public TPersistent
{
  ORVAN_CLASS(TPolygon32, TPersistent)

  TPolygon32();

  void Assign(const TPersistent* Source) override;

  bool Antialiased() const { return FAntialiased; }
  void SetAntialiased(bool Value) { FAntialiased = Value; }
  bool Closed() const { return FClosed; }
  void SetClosed(bool Value) { FClosed = Value; }
  TPolyFillMode FillMode() const { return FFillMode; }
  void SetFillMode(TPolyFillMode Value) { FFillMode = Value; }
  const std::vector<std::vector<TFixedPoint>>& Points() const { return FPoints; }

  void Add(const TFixedPoint& P);
  void NewLine();
  // Leaves one empty line.
  void Clear();

  // The rings along and back each line (lines of fewer than two points give none); the caller owns the result.
  TObjectPtr<TPolygon32> Outline() const;
  // The rings widened by Delta (fixed point) on each side; a negative Delta shrinks. The caller owns the result.
  TObjectPtr<TPolygon32> Grow(TFixed Delta, double EdgeSharpness = 0.0) const;

  // Fills the rings on Bitmap in Color, blended by its alpha, within the bitmap's clip rectangle.
  void DrawFill(TBitmap32& Bitmap, TColor32 Color) const;
  // Strokes the lines one pixel wide (closing them when Closed).
  void DrawEdge(TBitmap32& Bitmap, TColor32 Color) const;

private:
  std::vector<std::vector<TFixedPoint>> FPoints;
  // The open lines an outline was made from; growing strokes them.
  std::vector<std::vector<TFixedPoint>> FOutlineOf;
  bool FAntialiased = false;
  bool FClosed = true;
  TPolyFillMode FFillMode = pfAlternate;
};
