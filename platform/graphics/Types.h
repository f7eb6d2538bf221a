#pragma once
// Points, sizes and rectangles in device or logical units, with the Windows layout (Right and Bottom lie just
// outside the area). No errors.

#include <cstdint>

struct TPoint
{
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TSize
{
  int32_t cx = 0;
  int32_t cy = 0;
  bool operator==(const TSize&) const = default;
};

struct TRect
{
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  TPoint TopLeft() const { return {Left, Top}; }
  TPoint BottomRight() const { return {Right, Bottom}; }
  // True when the rectangle holds no pixel (Right <= Left or Bottom <= Top).
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(const TPoint& P) const { return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom; }
  bool operator==(const TRect&) const = default;
};

inline TPoint Point(int32_t X, int32_t Y) { return {X, Y}; }
inline TRect Rect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) { return {Left, Top, Right, Bottom}; }
inline TRect Bounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height)
{
  return {Left, Top, Left + Width, Top + Height};
}
// The common part of A and B; an empty rectangle (all 0) when they do not overlap.
TRect IntersectRect(const TRect& A, const TRect& B);
// The smallest rectangle holding A and B; an empty one counts as absent.
TRect UnionRect(const TRect& A, const TRect& B);
TRect OffsetRect(const TRect& R, int32_t DX, int32_t DY);
TRect InflateRect(const TRect& R, int32_t DX, int32_t DY);
