#pragma once
// A tables file whose trailer the library's check accepts, so that fuzzed bytes reach the table readers behind it.

#include "dmRptTableLib.h"

#include <cstdint>
#include <vector>

// Bytes (at least header and trailer long) with their last 8 bytes replaced by the trailer size and the CRC of the
// bytes before them.
inline std::vector<uint8_t> WithCorrectTrailer(std::vector<uint8_t> Bytes)
{
  const size_t DataSize = Bytes.size() - Kelvor::TablesFileTrailerSize;
  const uint32_t Crc = Kelvor::TablesFileCrc({Bytes.data(), DataSize});
  for (size_t I = 0; I < 4; ++I) {
    Bytes[DataSize + I] = static_cast<uint8_t>(Kelvor::TablesFileTrailerSize >> (8 * I));
    Bytes[DataSize + 4 + I] = static_cast<uint8_t>(Crc >> (8 * I));
  }
  return Bytes;
}
