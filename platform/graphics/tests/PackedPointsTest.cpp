// Packed points give back the points they were made from, whatever the steps between them; points that are not
// whole numbers within 32 bits are refused.

#include "graphics/PackedPoints.h"

#include <QPolygon>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <vector>

namespace {
struct TCase
{
  const char* Name;
  QPolygonF Points;
  // The last three small steps of a trace, or a jump between the ends of the range, show up in
  // this count, so a change of encoding fails here even when the points still come back.
  size_t Bytes; // what the packed points take
};

TEST(PackedPoints, GiveBackTheirPoints)
{
  constexpr double Min32 = std::numeric_limits<int32_t>::min();
  constexpr double Max32 = std::numeric_limits<int32_t>::max();
  // Sizes follow from the step to each point, the first step starting at (0, 0). The small-steps
  // case moves by (-7, -8), (7, 7) and (7, 7), one byte each, so 3. The trace ends with (1, 3),
  // (1, -8) and (1, 1), which leaves 5 of its 8 bytes for (100, 200). Between the ends of 32 bits
  // a step reaches 4294967295, more than 32 bits can hold with a sign.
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
  for (const TCase& C : Cases) {
    const int Count = static_cast<int>(C.Points.size());
    const std::optional<std::vector<uint8_t>> Bytes = packedpoints::Pack(C.Points.constData(), Count);
    // An empty polygon must give an empty vector, not a refusal; the assertion also stops the test
    // before the result is dereferenced.
    ASSERT_TRUE(Bytes) << C.Name;
    EXPECT_EQ(Bytes->size(), C.Bytes) << C.Name;
    EXPECT_EQ(packedpoints::Unpack(*Bytes, Count), C.Points) << C.Name;
    // Points of whole numbers pack as their floating-point copies do.
    const QPolygon Whole = C.Points.toPolygon();
    EXPECT_EQ(packedpoints::Pack(Whole.constData(), Count), *Bytes) << C.Name;
  }
}

TEST(PackedPoints, RefusePointsThatAreNotWholeNumbersWithin32Bits)
{
  // The two large values lie one step outside the range: 2147483647 and -2147483648 are still
  // accepted above.
  const double Refused[] = {0.5,
                            -0.25,
                            2147483648.0,
                            -2147483649.0,
                            std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
  for (const double V : Refused) {
    for (const QPointF& Bad : {QPointF(V, 3), QPointF(3, V)}) {
      // The first point is valid, so one bad coordinate in a later point, on either axis, must
      // refuse the whole array.
      const QPointF Points[] = {QPointF(1, 1), Bad};
      EXPECT_FALSE(packedpoints::Pack(Points, 2)) << V;
    }
  }
}
} // namespace
