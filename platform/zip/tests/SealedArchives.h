#pragma once
// Hand-made archives in the layout of ZipSealedEntry.h, one encrypted entry stored or deflated, whose declared CRC,
// size and method may lie about the data, and whose data may be cut short: for the tests of the one-entry reader and
// of lead blobs, and for fuzzing past the password check byte. The check byte always matches the password.

#include "zip/ZipCipher.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sealedarchives {

struct TSealing
{
  std::uint16_t Method = 8;          // as stored: 0 stored, 8 deflated, anything else
  bool Deflate = true;               // whether the data is deflated, whatever Method says
  std::optional<std::uint32_t> Crc;  // declared in all three copies; the content's by default
  std::optional<std::uint32_t> Size; // declared in all three copies; the content's by default
  std::size_t Cut = 0;               // bytes cut from the end of the packed data
  std::string Name = "Zip buffer";
};

inline void Put16(std::vector<std::uint8_t>& A, std::uint16_t V)
{
  A.push_back(static_cast<std::uint8_t>(V));
  A.push_back(static_cast<std::uint8_t>(V >> 8));
}

inline void Put32(std::vector<std::uint8_t>& A, std::uint32_t V)
{
  for (int I = 0; I < 4; ++I)
    A.push_back(static_cast<std::uint8_t>(V >> (8 * I)));
}

// Raw deflate of Data.
inline std::vector<std::uint8_t> Deflated(std::span<const std::uint8_t> Data)
{
  z_stream Z{};
  deflateInit2(&Z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  std::vector<std::uint8_t> Out(deflateBound(&Z, static_cast<uLong>(Data.size())));
  Z.next_in = const_cast<Bytef*>(Data.data());
  Z.avail_in = static_cast<uInt>(Data.size());
  Z.next_out = Out.data();
  Z.avail_out = static_cast<uInt>(Out.size());
  deflate(&Z, Z_FINISH);
  Out.resize(Z.total_out);
  deflateEnd(&Z);
  return Out;
}

// The archive of Content as its one entry under Password (not empty), sealed as S says.
inline std::vector<std::uint8_t> Seal(std::span<const std::uint8_t> Content, const std::string& Password,
                                      const TSealing& S = {})
{
  constexpr std::uint16_t Time = 12 << 11; // 12:00:00, a time that stands for itself
  constexpr std::uint16_t Date = (40 << 9) | (1 << 5) | 1;
  constexpr std::uint16_t Flags = 1 | 8; // encrypted, sizes in a data descriptor
  std::vector<std::uint8_t> Packed =
      S.Deflate ? Deflated(Content) : std::vector<std::uint8_t>(Content.begin(), Content.end());
  Packed.resize(Packed.size() - std::min(S.Cut, Packed.size()));
  std::vector<std::uint8_t> Data(TZipTraditionalCipher::HeaderSize, 0x5a);
  Data.back() = static_cast<std::uint8_t>(Time >> 8);
  Data.insert(Data.end(), Packed.begin(), Packed.end());
  TZipTraditionalCipher(Password).Encrypt(Data.data(), Data.size());

  const std::uint32_t Crc =
      S.Crc.value_or(static_cast<std::uint32_t>(crc32(0, Content.data(), static_cast<uInt>(Content.size()))));
  const std::uint32_t Size = S.Size.value_or(static_cast<std::uint32_t>(Content.size()));
  const auto CompressedSize = static_cast<std::uint32_t>(Data.size());
  const auto NameSize = static_cast<std::uint16_t>(S.Name.size());
  const auto Common = [&](std::vector<std::uint8_t>& A) {
    Put16(A, 20);
    Put16(A, Flags);
    Put16(A, S.Method);
    Put16(A, Time);
    Put16(A, Date);
    Put32(A, Crc);
    Put32(A, CompressedSize);
    Put32(A, Size);
    Put16(A, NameSize);
    Put16(A, 0);
  };
  std::vector<std::uint8_t> A;
  Put32(A, 0x04034b50);
  Common(A);
  A.insert(A.end(), S.Name.begin(), S.Name.end());
  A.insert(A.end(), Data.begin(), Data.end());
  Put32(A, 0x08074b50);
  Put32(A, Crc);
  Put32(A, CompressedSize);
  Put32(A, Size);
  const auto CentralAt = static_cast<std::uint32_t>(A.size());
  Put32(A, 0x02014b50);
  Put16(A, 0x033f);
  Common(A);
  Put16(A, 0); // comment
  Put16(A, 0); // disk
  Put16(A, 0); // internal attributes
  Put32(A, 0100666u << 16);
  Put32(A, 0); // the local header's offset
  A.insert(A.end(), S.Name.begin(), S.Name.end());
  const auto CentralSize = static_cast<std::uint32_t>(A.size()) - CentralAt;
  Put32(A, 0x06054b50);
  Put16(A, 0);
  Put16(A, 0);
  Put16(A, 1);
  Put16(A, 1);
  Put32(A, CentralSize);
  Put32(A, CentralAt);
  Put16(A, 0);
  return A;
}

} // namespace sealedarchives
