/*
 * Reads a program's version section by walking the ELF structures by hand, and works out the time
 * zone biases from the C library's zone data. The section reader goes from file header to section
 * table to name table, then compares names until the wanted one appears. Offsets and sizes from
 * the file are checked against the real sizes before use, so a truncated or damaged file ends in
 * false.
 */
#include "OsVersion.h"

#include <cstring>
#include <ctime>
#include <fstream>
#include <string_view>

namespace {

constexpr uint64_t MaxVersionSection = 64 * 1024;
constexpr uint64_t MaxSectionCount = 65535;

// Little-endian unsigned of Size bytes at Offset of Bytes; false when it does not lie inside.
bool ReadUnsigned(const std::vector<uint8_t>& Bytes, uint64_t Offset, unsigned Size, uint64_t& Value)
{
  // Subtracting avoids the overflow Offset + Size could have: with 10 bytes, offset 8 and size 4,
  // 4 > 2 fails.
  if (Offset > Bytes.size() || Size > Bytes.size() - Offset)
    return false;
  Value = 0;
  // The lowest byte comes first: bytes 34 12 give 0x1234.
  for (unsigned I = 0; I < Size; ++I)
    Value |= static_cast<uint64_t>(Bytes[Offset + I]) << (8 * I);
  return true;
}

// Count bytes of File from Offset.
bool ReadAt(std::ifstream& File, uint64_t FileSize, uint64_t Offset, uint64_t Count, std::vector<uint8_t>& Bytes)
{
  // Checked before the resize, so a damaged size cannot demand more memory than the file is long.
  if (Offset > FileSize || Count > FileSize - Offset)
    return false;
  Bytes.resize(Count);
  File.seekg(static_cast<std::streamoff>(Offset));
  File.read(reinterpret_cast<char*>(Bytes.data()), static_cast<std::streamsize>(Count));
  return static_cast<uint64_t>(File.gcount()) == Count;
}

struct TSection
{
  // Counted from the start of the name table, not of the file.
  uint64_t NameOffset = 0;
  uint64_t Offset = 0;
  uint64_t Size = 0;
};

// Section Index of the header table Table, in the layout of a 32-bit (Wide false) or 64-bit file.
bool SectionAt(const std::vector<uint8_t>& Table, uint64_t EntrySize, uint64_t Index, bool Wide, TSection& S)
{
  const uint64_t Base = Index * EntrySize;
  return ReadUnsigned(Table, Base, 4, S.NameOffset) &&
         (Wide ? ReadUnsigned(Table, Base + 24, 8, S.Offset) && ReadUnsigned(Table, Base + 32, 8, S.Size)
               : ReadUnsigned(Table, Base + 16, 4, S.Offset) && ReadUnsigned(Table, Base + 20, 4, S.Size));
}

} // namespace

bool OsReadFileVersionBlock(const std::string& FileName, std::vector<uint8_t>& Block)
{
  // Opening at the end makes tellg return the file size.
  std::ifstream File(FileName, std::ios::binary | std::ios::ate);
  if (!File)
    return false;
  const std::streamoff End = File.tellg();
  if (End <= 0)
    return false;
  const auto FileSize = static_cast<uint64_t>(End);
  std::vector<uint8_t> Header;
  static constexpr uint8_t Magic[] = {0x7F, 'E', 'L', 'F'};
  // 52 bytes is the 32-bit header; a 64-bit file is read again below with its full 64.
  if (!ReadAt(File, FileSize, 0, 52, Header) || std::memcmp(Header.data(), Magic, sizeof Magic) != 0)
    return false;
  // Byte 4 is the class, 1 for 32-bit and 2 for 64-bit; byte 5 is 1 for little-endian.
  const bool Wide = Header[4] == 2;
  if ((Header[4] != 1 && !Wide) || Header[5] != 1)
    return false;
  if (Wide && !ReadAt(File, FileSize, 0, 64, Header))
    return false;
  uint64_t TableOffset = 0;
  uint64_t EntrySize = 0;
  uint64_t Count = 0;
  uint64_t NamesIndex = 0;
  const uint64_t At = Wide ? 0x28 : 0x20;
  // Entry size, entry count and name table index follow one another here, two bytes each.
  const uint64_t Rest = Wide ? 0x3A : 0x2E;
  if (!ReadUnsigned(Header, At, Wide ? 8 : 4, TableOffset) || !ReadUnsigned(Header, Rest, 2, EntrySize) ||
      !ReadUnsigned(Header, Rest + 2, 2, Count) || !ReadUnsigned(Header, Rest + 4, 2, NamesIndex))
    return false;
  // The minimum entry size ensures that the fields SectionAt reads lie inside their own entry.
  if (Count == 0 || Count > MaxSectionCount || NamesIndex >= Count || EntrySize < (Wide ? 64u : 40u))
    return false;
  std::vector<uint8_t> Table;
  if (!ReadAt(File, FileSize, TableOffset, Count * EntrySize, Table))
    return false;
  TSection Names;
  std::vector<uint8_t> NameBytes;
  if (!SectionAt(Table, EntrySize, NamesIndex, Wide, Names) || Names.Size > FileSize ||
      !ReadAt(File, FileSize, Names.Offset, Names.Size, NameBytes))
    return false;
  const std::string_view Wanted(OsVersionSectionName);
  for (uint64_t I = 0; I < Count; ++I) {
    TSection S;
    if (!SectionAt(Table, EntrySize, I, Wide, S) || S.NameOffset >= NameBytes.size())
      continue;
    const auto* Name = reinterpret_cast<const char*>(NameBytes.data() + S.NameOffset);
    // Bounded, because the last name in a damaged table may lack its terminating zero.
    const size_t Length = strnlen(Name, NameBytes.size() - S.NameOffset);
    if (std::string_view(Name, Length) != Wanted)
      continue;
    return S.Size <= MaxVersionSection && ReadAt(File, FileSize, S.Offset, S.Size, Block);
  }
  return false;
}

uint32_t OsGetTimeZoneInformation(TOsTimeZoneInformation& Info)
{
  ::tzset();
  const time_t Now = ::time(nullptr);
  tm Local{};
  if (Now == static_cast<time_t>(-1) || ::localtime_r(&Now, &Local) == nullptr)
    return TIME_ZONE_ID_INVALID;
  // tm_gmtoff counts seconds east of UTC, the bias minutes the other way: UTC+2 is 7200 and gives
  // -120.
  const auto Current = static_cast<int32_t>(-Local.tm_gmtoff / 60);
  Info = {};
  if (::daylight == 0) {
    Info.Bias = Current;
    return TIME_ZONE_ID_UNKNOWN;
  }
  // timezone already counts seconds west, so the sign stays. For UTC+1 in summer, -3600 gives Bias
  // -60; with Current -120, DaylightBias is -60.
  Info.Bias = static_cast<int32_t>(::timezone / 60);
  if (Local.tm_isdst > 0) {
    Info.DaylightBias = Current - Info.Bias;
    return TIME_ZONE_ID_DAYLIGHT;
  }
  // Zero unless the offset in force differs from the zone's standard one.
  Info.StandardBias = Current - Info.Bias;
  return TIME_ZONE_ID_STANDARD;
}
