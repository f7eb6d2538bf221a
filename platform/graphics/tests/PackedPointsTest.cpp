// Packed points give back the points they were made from, whatever the steps between them; points that are not
// whole numbers within 32 bits are refused.

#include "graphics/PackedPoints.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
struct TCase
{
  const char* Name;
  QPolygonF Points;
  size_t Bytes; // what the packed points take
};

TEST(PackedPoints, GiveBackTheirPoints)
{
  constexpr double Min32 = std::numeric_limits<int32_t>::min();
  constexpr double Max32 = std::numeric_limits<int32_t>::max();
  const TCase Cases[] = {
      {"no point", QPolygonF(), 0},
      {"the origin", QPolygonF({QPointF(0, 0)}), 1},
      {"small steps at their limits", QPolygonF({QPointF(-7, -8), QPointF(0, -1), QPointF(7, 6)}), 3},
      {"a step of 8 across", QPolygonF({QPointF(8, 0)}), 3},
      {"a step of 8 down", QPolygonF({QPointF(0, 8)}), 3},
      {"a step of -9 down", QPolygonF({QPointF(0, -9)}), 3},
      {"a trace", QPolygonF({QPointF(100, 200), QPointF(101, 203), QPointF(102, 195), QPointF(103, 196)}), 8},
      {"the ends of 32 bits", QPolygonF({QPointF(Min32, Max32), QPointF(Max32, Min32), QPointF(Min32, Min32)}), 29},
  };
  std::vector<uint8_t> Bytes{1, 2, 3};
  for (const TCase& C : Cases) {
    ASSERT_TRUE(packedpoints::Pack(C.Points.constData(), static_cast<int>(C.Points.size()), Bytes)) << C.Name;
    EXPECT_EQ(Bytes.size(), C.Bytes) << C.Name;
    EXPECT_EQ(packedpoints::Unpack(Bytes, static_cast<int>(C.Points.size())), C.Points) << C.Name;
  }
}

TEST(PackedPoints, RefusePointsThatAreNotWholeNumbersWithin32Bits)
{
  const double Refused[] = {0.5,
                            -0.25,
                            2147483648.0,
                            -2147483649.0,
                            std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
  for (const double V : Refused) {
    for (const QPointF& Bad : {QPointF(V, 3), QPointF(3, V)}) {
      const QPointF Points[] = {QPointF(1, 1), Bad};
      std::vector<uint8_t> Bytes{9};
      EXPECT_FALSE(packedpoints::Pack(Points, 2, Bytes)) << V;
      EXPECT_TRUE(Bytes.empty()) << V;
    }
  }
}
} // namespace
