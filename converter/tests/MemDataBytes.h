#pragma once
// Builds table streams byte by byte for the tests and the fuzz corpus: little-endian numbers, field descriptors and
// values in the encodings the reader expects.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace memdata {

// Type codes of the stream's field descriptors.
enum TTypeCode : int16_t
{
  tcString = 1,
  tcSmallint = 2,
  tcInteger = 3,
  tcWord = 4,
  tcBoolean = 5,
  tcFloat = 6,
  tcCurrency = 7,
  tcBCD = 8,
  tcDate = 9,
  tcTime = 10,
  tcDateTime = 11,
  tcAutoInc = 12,
  tcBlob = 13,
  tcMemo = 16,
  tcWideString = 22,
  tcLargeint = 23
};

class TBytesBuilder
{
public:
  std::vector<uint8_t> Bytes;

  TBytesBuilder& U8(uint8_t V)
  {
    Bytes.push_back(V);
    return *this;
  }
  TBytesBuilder& LE(uint64_t V, int Count)
  {
    for (int I = 0; I < Count; ++I)
      Bytes.push_back(static_cast<uint8_t>(V >> (8 * I)));
    return *this;
  }
  TBytesBuilder& I16(int16_t V) { return LE(static_cast<uint16_t>(V), 2); }
  TBytesBuilder& I32(int32_t V) { return LE(static_cast<uint32_t>(V), 4); }
  TBytesBuilder& I64(int64_t V) { return LE(static_cast<uint64_t>(V), 8); }
  TBytesBuilder& F64(double V)
  {
    uint64_t U = 0;
    std::memcpy(&U, &V, sizeof U);
    return LE(U, 8);
  }
  TBytesBuilder& Raw(const std::string& S)
  {
    Bytes.insert(Bytes.end(), S.begin(), S.end());
    return *this;
  }
  TBytesBuilder& Raw(const std::vector<uint8_t>& B)
  {
    Bytes.insert(Bytes.end(), B.begin(), B.end());
    return *this;
  }

  // The version prefix.
  TBytesBuilder& Ver(double Version) { return Raw("Ver").F64(Version); }
  // One field descriptor.
  TBytesBuilder& Field(const std::string& Name, int16_t TypeCode, int32_t Size)
  {
    return I32(Size).I16(TypeCode).I16(static_cast<int16_t>(Name.size())).Raw(Name);
  }
  // An 8-bit string or blob value: length, then the bytes.
  TBytesBuilder& Str(const std::string& S) { return I32(static_cast<int32_t>(S.size())).Raw(S); }
  // A wide string value with flag 1 (or a null one with any other flag).
  TBytesBuilder& Wide(const std::u16string& S, uint8_t Flag = 1)
  {
    I32(static_cast<int32_t>(S.size())).U8(Flag);
    if (Flag == 1)
      for (char16_t C : S)
        LE(C, 2);
    return *this;
  }
  // A 32-bit fixed value with its null flag (version 1 and later).
  TBytesBuilder& Int(int32_t V, uint8_t Flag = 1) { return U8(Flag).I32(V); }
};

// A version 1 stream of a table with the fields "Value" (integer) and "Name" (string of 10), one record 7, "Ab".
inline std::vector<uint8_t> SmallStream()
{
  TBytesBuilder B;
  B.Ver(1.0).I32(2).Field("Value", tcInteger, 4).Field("Name", tcString, 10).I32(1);
  B.Int(7).Str("Ab");
  return B.Bytes;
}

} // namespace memdata
