#include "PackedPoints.h"

#include <cmath>
#include <limits>

namespace packedpoints {
namespace {
bool Whole32(double V)
{
  return V >= std::numeric_limits<int32_t>::min() && V <= std::numeric_limits<int32_t>::max() && V == std::trunc(V);
}

void PutVarint(std::vector<uint8_t>& Bytes, int64_t Value)
{
  auto Zigzag = (static_cast<uint64_t>(Value) << 1) ^ static_cast<uint64_t>(Value >> 63);
  while (Zigzag >= 0x80) {
    Bytes.push_back(static_cast<uint8_t>(Zigzag | 0x80));
    Zigzag >>= 7;
  }
  Bytes.push_back(static_cast<uint8_t>(Zigzag));
}

int64_t GetVarint(const uint8_t*& At)
{
  uint64_t Zigzag = 0;
  for (int Shift = 0;; Shift += 7) {
    const uint8_t B = *At++;
    Zigzag |= static_cast<uint64_t>(B & 0x7F) << Shift;
    if ((B & 0x80) == 0)
      break;
  }
  return static_cast<int64_t>(Zigzag >> 1) ^ -static_cast<int64_t>(Zigzag & 1);
}
} // namespace

bool Pack(const QPointF* Points, int Count, std::vector<uint8_t>& Bytes)
{
  Bytes.clear();
  int64_t X = 0;
  int64_t Y = 0;
  for (int I = 0; I < Count; ++I) {
    const QPointF& Q = Points[I];
    if (!Whole32(Q.x()) || !Whole32(Q.y())) {
      Bytes.clear();
      return false;
    }
    const auto NX = static_cast<int64_t>(Q.x());
    const auto NY = static_cast<int64_t>(Q.y());
    const int64_t DX = NX - X;
    const int64_t DY = NY - Y;
    if (DX >= -7 && DX <= 7 && DY >= -8 && DY <= 7) {
      Bytes.push_back(static_cast<uint8_t>((DX + 8) << 4 | (DY + 8)));
    } else {
      Bytes.push_back(0);
      PutVarint(Bytes, DX);
      PutVarint(Bytes, DY);
    }
    X = NX;
    Y = NY;
  }
  return true;
}

QPolygonF Unpack(const std::vector<uint8_t>& Bytes, int Count)
{
  QPolygonF Points(Count);
  const uint8_t* At = Bytes.data();
  int64_t X = 0;
  int64_t Y = 0;
  for (QPointF& Q : Points) {
    const uint8_t B = *At++;
    if (B != 0) {
      X += (B >> 4) - 8;
      Y += (B & 0x0F) - 8;
    } else {
      X += GetVarint(At);
      Y += GetVarint(At);
    }
    Q = QPointF(static_cast<double>(X), static_cast<double>(Y));
  }
  return Points;
}

} // namespace packedpoints
