/*
 * Rectangle arithmetic on half-open edges; each function returns a new value and leaves its
 * arguments as they are.
 */
#include "Types.h"

#include <algorithm>

TRect IntersectRect(const TRect& A, const TRect& B)
{
  TRect R{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
  // Rectangles that only touch, such as 0..5 and 5..10, give Left = Right = 5 and count as apart.
  if (R.IsEmpty())
    return {};
  return R;
}

TRect UnionRect(const TRect& A, const TRect& B)
{
  if (A.IsEmpty())
    return B;
  if (B.IsEmpty())
    return A;
  return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right), std::max(A.Bottom, B.Bottom)};
}

TRect OffsetRect(const TRect& R, int32_t DX, int32_t DY)
{
  return {R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY};
}

TRect InflateRect(const TRect& R, int32_t DX, int32_t DY)
{
  return {R.Left - DX, R.Top - DY, R.Right + DX, R.Bottom + DY};
}
