#include "PackedPoints.h"

#include <algorithm>
#include <limits>

namespace packedpoints {
namespace {
// The most bytes a point takes: the marker and two varints of steps between 32-bit coordinates (35 bits each).
constexpr size_t MaxPointBytes = 11;
// Room for a trace of up to about 95,000 points is kept from one trace to the next.
constexpr size_t KeptRoom = size_t{1} << 20;

// V as a 32-bit integer, when it is a whole number within that range.
bool Whole32(double V, int64_t& N)
{
  if (!(V >= std::numeric_limits<int32_t>::min() && V <= std::numeric_limits<int32_t>::max()))
    return false;
  N = static_cast<int32_t>(V);
  return static_cast<double>(N) == V;
}

uint8_t* PutVarint(uint8_t* At, int64_t Value)
{
  auto Zigzag = (static_cast<uint64_t>(Value) << 1) ^ static_cast<uint64_t>(Value >> 63);
  while (Zigzag >= 0x80) {
    *At++ = static_cast<uint8_t>(Zigzag | 0x80);
    Zigzag >>= 7;
  }
  *At++ = static_cast<uint8_t>(Zigzag);
  return At;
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

// The bytes of Count points, each read by Read(I, X, Y), or none when Read refuses one. They are written into room
// kept by the thread for the next trace and copied out at their size.
template <class TRead> std::optional<std::vector<uint8_t>> PackWith(int Count, const TRead& Read)
{
  thread_local std::vector<uint8_t> Room;
  const size_t Needed = static_cast<size_t>(std::max(Count, 0)) * MaxPointBytes;
  if (Room.size() < Needed)
    Room.resize(Needed);
  uint8_t* At = Room.data();
  int64_t X = 0;
  int64_t Y = 0;
  bool Whole = true;
  for (int I = 0; I < Count; ++I) {
    int64_t NX = 0;
    int64_t NY = 0;
    if (!Read(I, NX, NY)) {
      Whole = false;
      break;
    }
    const int64_t DX = NX - X;
    const int64_t DY = NY - Y;
    if (DX >= -7 && DX <= 7 && DY >= -8 && DY <= 7) {
      *At++ = static_cast<uint8_t>((DX + 8) << 4 | (DY + 8));
    } else {
      *At++ = 0;
      At = PutVarint(PutVarint(At, DX), DY);
    }
    X = NX;
    Y = NY;
  }
  std::optional<std::vector<uint8_t>> Bytes;
  if (Whole)
    Bytes.emplace(Room.data(), At);
  // A very long trace does not keep its room.
  if (Room.size() > KeptRoom)
    std::vector<uint8_t>().swap(Room);
  return Bytes;
}
} // namespace

std::optional<std::vector<uint8_t>> Pack(const QPointF* Points, int Count)
{
  return PackWith(Count, [Points](int I, int64_t& X, int64_t& Y) {
    return Whole32(Points[I].x(), X) && Whole32(Points[I].y(), Y);
  });
}

std::vector<uint8_t> Pack(const QPoint* Points, int Count)
{
  return *PackWith(Count, [Points](int I, int64_t& X, int64_t& Y) {
    X = Points[I].x();
    Y = Points[I].y();
    return true;
  });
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
