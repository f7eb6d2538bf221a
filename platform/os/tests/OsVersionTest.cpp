// Version blocks read from program files, with damaged and foreign files; the time zone under several TZ values.

#include "os/OsVersion.h"
#include "os/OsApi.h"

#include "TestEnvironment.h"
#include "testing/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Stores the low Size bytes of Value from At on, lowest byte first, and grows the buffer when it
// is too short. For example, 500 in two bytes becomes F4 01.
void PutLE(std::vector<uint8_t>& B, size_t At, uint64_t Value, unsigned Size)
{
  if (B.size() < At + Size)
    B.resize(At + Size);
  for (unsigned I = 0; I < Size; ++I)
    B[At + I] = static_cast<uint8_t>(Value >> (8 * I));
}

// A minimal little-endian ELF file: a header, the sections' bytes, the section-name table and the section headers.
std::vector<uint8_t> MakeElf(bool Wide, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& Sections)
{
  // The 64-bit and 32-bit layouts differ in the sizes of the file header and of a section header,
  // and so in the field offsets used below.
  const size_t HeaderSize = Wide ? 64 : 52;
  const size_t EntrySize = Wide ? 64 : 40;
  std::vector<uint8_t> B(HeaderSize, 0);
  B[0] = 0x7F;
  B[1] = 'E';
  B[2] = 'L';
  B[3] = 'F';
  B[4] = Wide ? 2 : 1;
  B[5] = 1;
  B[6] = 1;
  // Offset 0 must be the empty name, which the empty section 0 refers to. With ".text" first, its
  // name starts at 1 and the next one at 7.
  std::string Names(1, '\0');
  std::vector<std::pair<size_t, size_t>> Places; // offset and size of each section's bytes
  std::vector<size_t> NameOffsets;
  for (const auto& [Name, Bytes] : Sections) {
    Places.emplace_back(B.size(), Bytes.size());
    B.insert(B.end(), Bytes.begin(), Bytes.end());
    NameOffsets.push_back(Names.size());
    Names += Name + '\0';
  }
  const size_t NamesOffset = B.size();
  // The name table is a section too and holds its own name, so that offset is taken before the
  // name is appended. Places and NameOffsets are matched by index and must grow in the same order.
  NameOffsets.push_back(Names.size());
  Names += std::string(".shstrtab") + '\0';
  B.insert(B.end(), Names.begin(), Names.end());
  Places.emplace_back(NamesOffset, Names.size());
  const size_t TableOffset = B.size();
  const size_t Count = Places.size() + 1; // section 0 is empty
  B.resize(TableOffset + Count * EntrySize, 0);
  for (size_t I = 0; I < Places.size(); ++I) {
    const size_t E = TableOffset + (I + 1) * EntrySize;
    // A section header gets its name offset, type 1 (program data), file offset and size; the
    // fields not written stay 0.
    PutLE(B, E, NameOffsets[I], 4);
    PutLE(B, E + 4, 1, 4);
    PutLE(B, E + (Wide ? 24 : 16), Places[I].first, Wide ? 8 : 4);
    PutLE(B, E + (Wide ? 32 : 20), Places[I].second, Wide ? 8 : 4);
  }
  // The file header can be completed only now that the table's place is known: its offset, entry
  // size, entry count and the index of the name table, which is the last section.
  PutLE(B, Wide ? 0x28 : 0x20, TableOffset, Wide ? 8 : 4);
  PutLE(B, Wide ? 0x3A : 0x2E, EntrySize, 2);
  PutLE(B, Wide ? 0x3C : 0x30, Count, 2);
  PutLE(B, Wide ? 0x3E : 0x32, Count - 1, 2);
  return B;
}

std::string WriteFile(const std::string& Name, const std::vector<uint8_t>& Bytes)
{
  const std::string Path = orvantest::MakeTempFolder("ver") + "/" + Name;
  // The unnamed stream is closed at the end of the statement, so the bytes are in the file before
  // the path is returned.
  std::ofstream(Path, std::ios::binary)
      .write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  return Path;
}

TEST(OsVersion, TheProgramCarriesTheBuildsVersionBlock)
{
  std::vector<uint8_t> Block;
  ASSERT_TRUE(OsReadFileVersionBlock(OsProgramFileName(), Block));
  // The block is thirteen 32-bit words.
  ASSERT_EQ(Block.size(), 52u);
  const auto Word = [&](size_t I) {
    return static_cast<uint32_t>(Block[4 * I] | Block[4 * I + 1] << 8 | Block[4 * I + 2] << 16 |
                                 Block[4 * I + 3] << 24);
  };
  EXPECT_EQ(Word(0), 0xFEEF04BDu);
  // Words 2 and 3 hold the four version parts, 16 bits each with the high half first: 0x00010002
  // in word 2 gives "1.2".
  const std::string Version = std::to_string(Word(2) >> 16) + "." + std::to_string(Word(2) & 0xFFFF) + "." +
                              std::to_string(Word(3) >> 16) + "." + std::to_string(Word(3) & 0xFFFF);
  EXPECT_EQ(Version.substr(0, std::string(ORVAN_PROJECT_VERSION).size()), ORVAN_PROJECT_VERSION);
}

TEST(OsVersion, SectionsAreFoundInBothLayoutsAndDamageReadsAsNoVersion)
{
  const std::vector<uint8_t> Payload = {1, 2, 3};
  std::vector<uint8_t> Block;
  for (const bool Wide : {false, true}) {
    // Another section comes first, so the version section has to be found by its name and not by
    // its position.
    const std::vector<uint8_t> Elf = MakeElf(Wide, {{".text", {9, 9}}, {OsVersionSectionName, Payload}});
    ASSERT_TRUE(OsReadFileVersionBlock(WriteFile("good.elf", Elf), Block)) << Wide;
    EXPECT_EQ(Block, Payload);
  }

  const std::vector<uint8_t> Good = MakeElf(true, {{OsVersionSectionName, Payload}});
  struct TCase
  {
    const char* What;
    std::vector<uint8_t> Bytes;
  };
  // The short header keeps 40 of its 64 bytes. The section table ends the file, so dropping 10
  // bytes cuts into the last section header.
  std::vector<TCase> Cases = {{"empty file", {}},
                              {"text", {'h', 'e', 'l', 'l', 'o'}},
                              {"no version section", MakeElf(true, {{".data", Payload}})},
                              {"header cut short", std::vector<uint8_t>(Good.begin(), Good.begin() + 40)},
                              {"section table cut off", std::vector<uint8_t>(Good.begin(), Good.end() - 10)}};
  TCase BigEndian{"big-endian", Good};
  // Byte 5 of the header states the byte order; 2 means big-endian.
  BigEndian.Bytes[5] = 2;
  Cases.push_back(BigEndian);
  TCase Huge{"section table beyond the file", Good};
  PutLE(Huge.Bytes, 0x28, 0xFFFFFFFFFFFF0000ull, 8);
  Cases.push_back(Huge);
  TCase Many{"names index past the sections", Good};
  // The file has only sections 0 to 2, so index 500 would lead past the table.
  PutLE(Many.Bytes, 0x3E, 500, 2);
  Cases.push_back(Many);
  TCase Oversized{"section larger than the file", Good};
  // Good ends with three headers of 64 bytes: the empty one, the version section and the name
  // table. Table + 64 is thus the version section's header, and its size field is 32 bytes further
  // on.
  const size_t Table = Good.size() - 3 * 64;
  PutLE(Oversized.Bytes, Table + 64 + 32, 1ull << 40, 8);
  Cases.push_back(Oversized);
  for (const TCase& C : Cases)
    EXPECT_FALSE(OsReadFileVersionBlock(WriteFile("bad.elf", C.Bytes), Block)) << C.What;
  EXPECT_FALSE(OsReadFileVersionBlock("/nonexistent/program", Block));
}

TEST(OsVersion, TimeZonesWithoutDaylightRulesGiveTheirBareBias)
{
  struct TCase
  {
    const char* TZ;
    int32_t Bias;
  };
  // Bias is the number of minutes to add to local time to get UTC, and TZ offsets have the same
  // sign: "XXX-5:30" lies east of UTC, giving -(5 * 60 + 30) = -330.
  for (const TCase C : {TCase{"UTC0", 0}, TCase{"XXX-1", -60}, TCase{"XXX+5", 300}, TCase{"XXX-5:30", -330}}) {
    const orvantest::TScopedEnv Zone("TZ", C.TZ);
    TOsTimeZoneInformation Info;
    EXPECT_EQ(OsGetTimeZoneInformation(Info), TIME_ZONE_ID_UNKNOWN) << C.TZ;
    EXPECT_EQ(Info.Bias, C.Bias) << C.TZ;
  }
}

TEST(OsVersion, ZonesWithDaylightRulesSplitTheBias)
{
  // Daylight time all year but one day, and never, both an hour east of UTC in standard time.
  for (const char* TZ : {"STD-1DST,J1/0,J365/25", "STD-1DST,J365/0,J365/1"}) {
    const orvantest::TScopedEnv Zone("TZ", TZ);
    TOsTimeZoneInformation Info;
    const uint32_t Id = OsGetTimeZoneInformation(Info);
    // Which half of the year applies depends on the day the test runs, so both answers are
    // accepted and only the matching bias is checked.
    ASSERT_TRUE(Id == TIME_ZONE_ID_STANDARD || Id == TIME_ZONE_ID_DAYLIGHT) << TZ;
    // Bias stays that of standard time even while daylight time is in force; the extra hour is in
    // DaylightBias, so -60 and -60 together mean two hours east of UTC.
    EXPECT_EQ(Info.Bias, -60) << TZ;
    if (Id == TIME_ZONE_ID_DAYLIGHT)
      EXPECT_EQ(Info.DaylightBias, -60) << TZ;
    else
      EXPECT_EQ(Info.StandardBias, 0) << TZ;
  }
}

} // namespace
