#pragma once
// Points of whole pixels packed into bytes, for recordings that keep long traces.
//
// Each point is kept as its step from the point before (the first as its step from (0, 0)). A step of -7..7 across
// and -8..7 down (a trace moves a pixel or a few at a time) takes one byte: (dx + 8) << 4 | (dy + 8). Any other step
// takes a zero byte and then dx and dy as zigzag varints. Packing takes points whose coordinates are whole numbers
// within 32 bits; unpacking gives the same points back. No errors: Pack refuses other points by its answer.

#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <cstdint>
#include <optional>
#include <vector>

namespace packedpoints {

// The bytes of Count points; none when a coordinate is not a whole number within 32 bits.
std::optional<std::vector<uint8_t>> Pack(const QPointF* Points, int Count);
// The bytes of Count points of whole numbers.
std::vector<uint8_t> Pack(const QPoint* Points, int Count);
// The Count points Bytes holds (made by Pack).
QPolygonF Unpack(const std::vector<uint8_t>& Bytes, int Count);

} // namespace packedpoints
