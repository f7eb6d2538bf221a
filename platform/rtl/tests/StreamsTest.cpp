/*
 * Checks the binary streams by writing typed values, moving the position and reading them back, in
 * memory and on disk. Reads and writes share one position per stream, so a test that has written
 * must seek before it reads the same data. Typed reads raise EReadError when too few bytes are
 * left, whereas the raw Read returns the count it got. The read-write file test closes its writing
 * streams by leaving their scope before the file is opened again.
 */
#include "rtl/Streams.h"
#include "rtl/Exceptions.h"
#include "rtl/FileUtils.h"
#include "testing/TestEnvironment.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

TEST(Streams, LittleEndianValuesRoundTrip)
{
  TBytesStream S;
  S.WriteU8(0xAB);
  S.WriteU16(0x1234);
  S.WriteU32(0xDEADBEEF);
  S.WriteU64(0x0102030405060708ull);
  S.WriteI16(-2);
  S.WriteI32(-100000);
  S.WriteI64(-5);
  S.WriteF32(1.5f);
  S.WriteF64(-0.25);
  // The first four writes take 1 + 2 + 4 + 8 = 15 bytes, low byte first: 0x1234 is stored as 34
  // 12.
  const std::vector<uint8_t> Head(S.Bytes().begin(), S.Bytes().begin() + 15);
  EXPECT_EQ(Head, (std::vector<uint8_t>{0xAB, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE, 8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(S.Size(), 1 + 2 + 4 + 8 + 2 + 4 + 8 + 4 + 8);

  S.SetPosition(0);
  EXPECT_EQ(S.ReadU8(), 0xAB);
  EXPECT_EQ(S.ReadU16(), 0x1234);
  EXPECT_EQ(S.ReadU32(), 0xDEADBEEFu);
  EXPECT_EQ(S.ReadU64(), 0x0102030405060708ull);
  EXPECT_EQ(S.ReadI16(), -2);
  EXPECT_EQ(S.ReadI32(), -100000);
  EXPECT_EQ(S.ReadI64(), -5);
  EXPECT_EQ(S.ReadF32(), 1.5f);
  EXPECT_EQ(S.ReadF64(), -0.25);
  EXPECT_EQ(S.Position(), S.Size());
}

TEST(Streams, ExtendedIsTenBytes)
{
  TBytesStream S;
  S.WriteExtended(1.5L);
  // 1.5: mantissa 0xC000000000000000, exponent 0x3FFF.
  EXPECT_EQ(S.Bytes(), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F}));
  S.SetPosition(0);
  EXPECT_EQ(S.ReadExtended(), 1.5L);
}

TEST(Streams, ExtendedBitPatternsSurviveRoundTrip)
{
  const std::vector<std::vector<uint8_t>> Patterns = {
      {0x01, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00},                   // smallest denormal
      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x80}, // negative denormal
      {0x34, 0x12, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F},                // quiet NaN with a payload
      {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF},                      // -infinity
      {0x01, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F},                   // signalling NaN
  };
  for (const auto& P : Patterns) {
    TBytesStream In(P);
    const long double V = In.ReadExtended();
    TBytesStream Out;
    Out.WriteExtended(V);
    // Bytes are compared, not values, because a NaN never equals itself and a lost payload would
    // go unseen.
    EXPECT_EQ(Out.Bytes(), P);
  }
  TBytesStream Nan(Patterns[2]);
  EXPECT_TRUE(std::isnan(Nan.ReadExtended()));
}

TEST(Streams, ShortReadRaises)
{
  TBytesStream S(std::vector<uint8_t>{1, 2, 3});
  EXPECT_EQ(S.ReadU16(), 0x0201);
  try {
    S.ReadU32();
    FAIL();
  } catch (EReadError& E) {
    EXPECT_EQ(E.Message(), "Stream read error");
  }
  S.SetPosition(0);
  uint8_t Buf[8];
  // Read is asked for 8 bytes, delivers the 3 that exist, then reports 0 at the end without
  // raising.
  EXPECT_EQ(S.Read(Buf, 8), 3);
  EXPECT_EQ(S.Read(Buf, 8), 0);
  S.SetPosition(0);
  EXPECT_THROW(S.ReadBytes(4), EReadError);
  EXPECT_THROW(S.ReadBytes(int64_t{1} << 40), EReadError); // never allocates for a bogus count
}

TEST(Streams, MemoryStreamGrowsAndFillsGaps)
{
  TMemoryStream S;
  for (int I = 0; I < 100000; ++I)
    S.WriteU8(static_cast<uint8_t>(I));
  EXPECT_EQ(S.Size(), 100000);
  EXPECT_EQ(S.Memory()[99999], static_cast<uint8_t>(99999));

  // The position becomes 100000 + 10 = 100010, so the byte written there makes the size 100011,
  // and the skipped bytes read as 0.
  S.Seek(10, soEnd);
  S.WriteU8(7);
  EXPECT_EQ(S.Size(), 100011);
  EXPECT_EQ(S.Memory()[100005], 0);

  // Shrinking also pulls the position back from 100011 to the new end.
  S.SetSize(5);
  EXPECT_EQ(S.Position(), 5);
  S.Clear();
  EXPECT_EQ(S.Size(), 0);
  EXPECT_EQ(S.Memory(), nullptr);
}

// A write that runs past the end overwrites what it covers and appends the rest, also when it copies the stream's
// own bytes.
TEST(Streams, MemoryStreamWritesAcrossTheEnd)
{
  TMemoryStream S;
  const std::vector<uint8_t> Ten = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  S.WriteBytes(Ten);
  // Bytes 7 to 9 are overwritten and two more are appended, giving 12.
  S.SetPosition(7);
  const std::vector<uint8_t> Five = {20, 21, 22, 23, 24};
  S.WriteBytes(Five);
  EXPECT_EQ(S.Size(), 12);
  EXPECT_EQ(S.Position(), 12);
  EXPECT_EQ(std::vector<uint8_t>(S.Memory(), S.Memory() + 12),
            (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 20, 21, 22, 23, 24}));

  // The whole stream appended to itself, twice: its bytes must not move away while it grows.
  for (int Round = 0; Round < 2; ++Round)
    S.WriteBuffer(S.Memory(), S.Size());
  ASSERT_EQ(S.Size(), 48);
  for (int64_t I = 12; I < 48; ++I)
    EXPECT_EQ(S.Memory()[I], S.Memory()[I % 12]) << I;

  // Its own bytes written over themselves, two further on.
  S.SetPosition(2);
  // Source bytes 0 to 9 and target bytes 2 to 11 overlap, so the copy must act like memmove; a
  // plain forward copy would repeat 0, 1 throughout.
  S.WriteBuffer(S.Memory(), 10);
  EXPECT_EQ(std::vector<uint8_t>(S.Memory(), S.Memory() + 14),
            (std::vector<uint8_t>{0, 1, 0, 1, 2, 3, 4, 5, 6, 20, 21, 22, 0, 1}));
}

TEST(Streams, MemoryStreamSizeIsCapped)
{
  TMemoryStream S;
  EXPECT_THROW(S.SetSize(MaxMemoryStreamSize + 1), EOutOfMemory);
  EXPECT_THROW(S.SetSize(-1), EOutOfMemory);
  // Moving the position to the limit is allowed; the write is what raises, and the size stays 0.
  S.SetPosition(MaxMemoryStreamSize);
  const uint8_t B = 1;
  EXPECT_THROW(S.WriteBuffer(&B, 1), EOutOfMemory);
  S.SetPosition(INT64_MAX - 1);
  S.Seek(10, soCurrent); // saturates instead of overflowing
  EXPECT_EQ(S.Position(), INT64_MAX);
  EXPECT_THROW(S.WriteBuffer(&B, 1), EOutOfMemory);
  EXPECT_EQ(S.Size(), 0);
}

TEST(Streams, CopyFromWholeSourceAndPart)
{
  TStringStream Src("hello world");
  Src.SetPosition(6);
  TStringStream Dst;
  // A count of 0 copies the whole source from its start, ignoring position 6.
  EXPECT_EQ(Dst.CopyFrom(Src, 0), 11);
  EXPECT_EQ(Dst.DataString(), "hello world");

  Src.SetPosition(6);
  TStringStream Part;
  EXPECT_EQ(Part.CopyFrom(Src, 5), 5);
  EXPECT_EQ(Part.DataString(), "world");
  // Only 3 of the 11 bytes are left after position 8, so the 5 requested can't be delivered.
  Src.SetPosition(8);
  EXPECT_THROW(Part.CopyFrom(Src, 5), EReadError);
}

TEST(Streams, MemoryStreamFileRoundTrip)
{
  const std::string Name = orvantest::MakeTempFolder() + "/m.bin";
  TMemoryStream S;
  S.WriteU32(42);
  S.SaveToFile(Name);
  TMemoryStream L;
  L.LoadFromFile(Name);
  EXPECT_EQ(L.Size(), 4);
  EXPECT_EQ(L.Position(), 0);
  EXPECT_EQ(L.ReadU32(), 42u);

  TMemoryStream Copy;
  // LoadFromStream takes the whole source although its position is 3, and leaves Copy at the start
  // for reading.
  L.SetPosition(3);
  Copy.LoadFromStream(L);
  EXPECT_EQ(Copy.ReadU32(), 42u);
}

TEST(Streams, FileStreamReadWriteSeek)
{
  const std::string Name = orvantest::MakeTempFolder() + "/f.bin";
  {
    TFileStream F(Name, fmCreate | fmShareExclusive);
    F.WriteI64(-7);
    F.WriteU16(9);
    EXPECT_EQ(F.Size(), 10);
  }
  {
    TFileStream F(Name, fmOpenReadWrite | fmShareDenyNone);
    // Replaces the 9 written at offset 8; the next write appends one byte, so SetSize(11) keeps
    // the length.
    F.Seek(8, soBeginning);
    F.WriteU16(0xBEEF);
    F.Seek(0, soEnd);
    F.WriteU8(1);
    F.SetSize(11);
  }
  TFileStream F(Name, fmOpenRead);
  EXPECT_EQ(F.Size(), 11);
  EXPECT_EQ(F.ReadI64(), -7);
  EXPECT_EQ(F.ReadU16(), 0xBEEF);
  EXPECT_EQ(F.ReadU8(), 1);
  EXPECT_THROW(F.ReadU8(), EReadError);
  EXPECT_THROW(F.WriteU8(1), EWriteError); // opened for reading only
}

TEST(Streams, FileStreamErrorsNameTheFileAndReason)
{
  const std::string Dir = orvantest::MakeTempFolder();
  struct Case
  {
    std::string Name;
    uint16_t Mode;
    std::string Message;
    bool Create;
  };
  const Case Cases[] = {
      {Dir + "/missing.bin", fmOpenRead, "Cannot open file \"" + Dir + "/missing.bin\". No such file or directory",
       false},
      {Dir, fmOpenRead, "Cannot open file \"" + Dir + "\". Is a directory", false},
      {Dir + "/no/x.bin", fmCreate, "Cannot create file \"" + Dir + "/no/x.bin\". No such file or directory", true},
      {Dir, fmCreate, "Cannot create file \"" + Dir + "\". Is a directory", true},
  };
  for (const Case& C : Cases) {
    try {
      TFileStream F(C.Name, C.Mode);
      // Reached only if the constructor didn't throw; ADD_FAILURE lets the remaining cases run.
      ADD_FAILURE() << C.Name;
    } catch (EFCreateError& E) {
      EXPECT_TRUE(C.Create);
      EXPECT_EQ(E.Message(), C.Message);
    } catch (EFOpenError& E) {
      EXPECT_FALSE(C.Create);
      EXPECT_EQ(E.Message(), C.Message);
    }
  }
}

TEST(Streams, FileStreamHasSixtyFourBitPositions)
{
  const std::string Name = orvantest::MakeTempFolder() + "/sparse.bin";
  TFileStream F(Name, fmCreate);
  // 2^32 + 3 would shrink to 3 if a position were cut to 32 bits anywhere on the way.
  const int64_t Far = (int64_t{1} << 32) + 3;
  F.Seek(Far, soBeginning);
  F.WriteU8(5);
  EXPECT_EQ(F.Size(), Far + 1);
  EXPECT_EQ(F.Position(), Far + 1);
  EXPECT_EQ(FileSizeOf(Name), Far + 1);
}
