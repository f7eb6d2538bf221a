#pragma once
// The traditional zip encryption (PKWARE): three keys, set up from the password, stepped by each plain byte through
// CRC-32; each byte is combined with a stream byte drawn from the third key. An encrypted entry starts with a 12-byte
// header whose last byte checks the password. No errors.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zip_cipher_detail {
constexpr std::array<std::uint32_t, 256> MakeCrcTable()
{
  std::array<std::uint32_t, 256> T{};
  for (std::uint32_t N = 0; N < 256; ++N) {
    std::uint32_t C = N;
    for (int K = 0; K < 8; ++K)
      C = (C & 1) != 0 ? 0xEDB88320u ^ (C >> 1) : C >> 1;
    T[N] = C;
  }
  return T;
}
inline constexpr std::array<std::uint32_t, 256> CrcTable = MakeCrcTable();
} // namespace zip_cipher_detail

class TZipTraditionalCipher
{
public:
  static constexpr std::size_t HeaderSize = 12;

  explicit TZipTraditionalCipher(std::string_view Password)
  {
    for (const char C : Password)
      Update(static_cast<std::uint8_t>(C));
  }

  void Encrypt(std::uint8_t* Data, std::size_t Size)
  {
    for (std::size_t I = 0; I < Size; ++I) {
      const std::uint8_t Plain = Data[I];
      Data[I] = static_cast<std::uint8_t>(Plain ^ StreamByte());
      Update(Plain);
    }
  }

  void Decrypt(std::uint8_t* Data, std::size_t Size)
  {
    for (std::size_t I = 0; I < Size; ++I) {
      Data[I] = static_cast<std::uint8_t>(Data[I] ^ StreamByte());
      Update(Data[I]);
    }
  }

private:
  static std::uint32_t Crc(std::uint32_t C, std::uint8_t B)
  {
    return zip_cipher_detail::CrcTable[(C ^ B) & 0xFF] ^ (C >> 8);
  }
  std::uint8_t StreamByte() const
  {
    const std::uint32_t T = (FKeys[2] | 2) & 0xFFFF;
    return static_cast<std::uint8_t>((T * (T ^ 1)) >> 8);
  }
  void Update(std::uint8_t B)
  {
    FKeys[0] = Crc(FKeys[0], B);
    FKeys[1] = (FKeys[1] + (FKeys[0] & 0xFF)) * 134775813u + 1;
    FKeys[2] = Crc(FKeys[2], static_cast<std::uint8_t>(FKeys[1] >> 24));
  }

  std::uint32_t FKeys[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};
