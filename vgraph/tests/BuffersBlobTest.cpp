/*
 * Exercises the sample blob format from both ends: buffers write blobs that other buffers read
 * back, and crafted or patched bytes stand in for old versions, odd layouts and damage. A blob is
 * a 16-byte prefix (version, body header size, archive size) followed by a body of header and
 * samples, which is zipped in the newer versions and plain in older ones. A lead field holds two
 * such blobs, X then Y, read one after the other from one stream. BRead returns the bytes of the
 * body it used, so 3 Smallint samples give 76 + 6 = 82, and 0 means that no samples were read.
 * Reader and writer must share the password, which is why it is set before either.
 */
#include "Buffers.h"

#include "BlobFixtures.h"
#include "utPBuffersDB.h"

#include "rtl/Streams.h"
#include "testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace blobfixtures;

namespace {

std::vector<uint8_t> WriteBlob(TDbVBuffer& B)
{
  TBytesStream S;
  B.BWriteToStream(&S, 0);
  return S.Bytes();
}

// Appends to what B holds. With an empty list it just sets the password, which is how the reading
// buffers below are prepared.
void Fill(TDbVBuffer& B, const std::vector<int16_t>& Samples)
{
  B.SetPassword(LeadPassword);
  for (int16_t V : Samples)
    B.AddSmallInt(V);
}

// Reads from the start of a fresh stream, with no field given. Exceptions pass through to the
// caller, since several tests expect them.
int32_t ReadBytes(TDbVBuffer& B, const std::vector<uint8_t>& Bytes)
{
  TBytesStream S(Bytes);
  return B.BRead(&S, 0, nullptr);
}

TEST(TDbVBufferTest, EmptyBufferWritesSixteenBytes)
{
  TDbVBuffer B(btFloat, 0, 0);
  // The first ten bytes are the version as a little-endian 80-bit extended: exponent 0x4001 less
  // the bias 0x3FFF is 2, and the mantissa is 1.0, so 2^2 = 4.0. Then come the body header size,
  // 76, in two bytes and an archive size of 0 in four. With no samples there is no archive at all.
  const std::vector<uint8_t> Expected{0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x40, 76, 0, 0, 0, 0, 0};
  EXPECT_EQ(WriteBlob(B), Expected);
}

TEST(TDbVBufferTest, LeadDataBlobRoundTrip)
{
  TDbVBuffer X(btFloat, 0, 0);
  TDbVBuffer Y(btSmallInt, 0, 100);
  Y.SetPassword(LeadPassword);
  std::vector<int16_t> Samples;
  for (int I = 0; I < 2500; ++I)
    Samples.push_back(static_cast<int16_t>(std::lround(800 * std::sin(I / 40.0))));
  for (int16_t V : Samples)
    Y.AddSmallInt(V);
  Y.SetFirstValue(0.25L);
  // 0.004 has no exact binary form, so the equality test after reading holds only if the full
  // extended value is stored. Passing it through a double would lose its last bits.
  Y.SetUnitValue(0.004L);
  TBytesStream S;
  X.BWriteToStream(&S, 0);
  Y.BWriteToStream(&S, 0);

  // RY starts as a Float buffer with no growth step. Its type, step, first value and unit value
  // must all come from the stored header.
  TDbVBuffer RX(btFloat, 0, 0), RY(btFloat, 0, 0);
  RX.AddFloat(42); // an empty X blob leaves the buffer as it was
  RX.SetPassword(LeadPassword);
  RY.SetPassword(LeadPassword);
  S.SetPosition(0);
  EXPECT_EQ(RX.BRead(&S, 0, nullptr), 0);
  EXPECT_EQ(RX.Count(), 1);
  // The empty blob takes just its 16-byte prefix off the stream, which leaves the position at the
  // start of the Y blob.
  EXPECT_EQ(S.Position(), 16);
  EXPECT_EQ(RY.BRead(&S, 0, nullptr), 76 + 5000);
  EXPECT_EQ(S.Position(), S.Size());
  ASSERT_EQ(RY.Count(), 2500);
  EXPECT_EQ(RY.DataType(), btSmallInt);
  EXPECT_EQ(RY.FirstValue(), 0.25L);
  EXPECT_EQ(RY.UnitValue(), 0.004L);
  EXPECT_EQ(RY.Delta(), 100);
  EXPECT_EQ(RY.Max(), Y.Max());
  for (int I = 0; I < 2500; ++I)
    ASSERT_EQ(RY.GetAsSmallint(I), Samples[I]) << I;
}

TEST(TDbVBufferTest, BodyHeaderLayoutsByteExact)
{
  TBlobBodyHeader H = SmallIntHeader(3);
  H.bhFirstValue = 4;
  // Four different bytes, so that a shifted or reversed field shows. Stored little-endian, the
  // lowest byte, 4, comes first, and that is the byte looked for at offsets 60 and 72.
  H.bhMinimumItems = 0x01020304;
  const std::vector<uint8_t> Packed = EncodeBodyHeader(H, false);
  const std::vector<uint8_t> Aligned = EncodeBodyHeader(H, true);
  ASSERT_EQ(Packed.size(), 76u);
  ASSERT_EQ(Aligned.size(), 88u);
  // Both layouts agree up to offset 18. The last ten bytes here are bhFirstValue, 4, as an 80-bit
  // extended.
  const std::vector<uint8_t> Start{3, 0, 0, 0, 2, 0, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x40};
  EXPECT_TRUE(std::equal(Start.begin(), Start.end(), Packed.begin()));
  EXPECT_TRUE(std::equal(Start.begin(), Start.end(), Aligned.begin()));
  // The aligned layout leaves six bytes after each of the ten-byte values at 8 and 24, so what
  // follows lies 12 bytes later than in the packed one: 44 becomes 56, 60 becomes 72, 64 becomes
  // 76, and the size 76 becomes 88.
  EXPECT_EQ(Packed[60], 4);
  EXPECT_EQ(Aligned[72], 4);
  EXPECT_EQ(Packed[64], 100);
  EXPECT_EQ(Aligned[76], 100);
  EXPECT_EQ(Packed[44 + 12], 2); // bhMax.Location
  EXPECT_EQ(Aligned[56 + 12], 2);
  // The gaps must be written as zeros and not left with whatever memory held.
  for (int I : {18, 19, 20, 21, 22, 23, 34, 39, 78, 87})
    EXPECT_EQ(Aligned[I], 0) << I;
  const TBlobBodyHeader FromPacked = DecodeBodyHeader(Packed, false);
  const TBlobBodyHeader FromAligned = DecodeBodyHeader(Aligned, true);
  EXPECT_EQ(FromPacked.bhMinimumItems, FromAligned.bhMinimumItems);
  EXPECT_EQ(FromPacked.bhMax.Value, FromAligned.bhMax.Value);
  EXPECT_EQ(FromPacked.bhUnitValue, 1);
  EXPECT_EQ(FromAligned.bhUnitValue, 1);
}

TEST(TDbVBufferTest, VersionsAndBodySizes)
{
  const std::vector<int16_t> Samples{3, -5, 7};
  struct Case
  {
    const char* Name;
    long double Version;
    uint16_t BodySize;
    bool Aligned;
    int32_t Result;
    int32_t CountAfter; // the buffer holds 1 sample before
  };
  // A result of 0 comes in two kinds, told apart by CountAfter. Versions 3.0 and 0.5 leave the
  // buffer's one sample in place, while version 1.0 and the two unread body sizes empty it. The
  // blobs that are read give 76 + 3 * 2 = 82, whether zipped or plain.
  const Case Cases[] = {
      {"4.0", 4.0L, 76, false, 82, 3},           {"3.01 zipped", 3.01L, 76, false, 82, 3},
      {"3.0 not read", 3.0L, 76, false, 0, 1},   {"0.5 not read", 0.5L, 76, false, 0, 1},
      {"1.0 ends empty", 1.0L, 76, false, 0, 0}, {"2.5 plain", 2.5L, 76, false, 82, 3},
      {"88 refused", 4.0L, 88, true, 0, 0},      {"120 refused", 4.0L, 120, true, 0, 0},
  };
  for (const Case& C : Cases) {
    TCraft Craft;
    Craft.Version = C.Version;
    Craft.BodySize = C.BodySize;
    Craft.Aligned = C.Aligned;
    Craft.Body = SmallIntHeader(3);
    Craft.Samples = SmallIntBytes(Samples);
    TDbVBuffer B(btSmallInt, 0, 100);
    Fill(B, {9});
    EXPECT_EQ(ReadBytes(B, CraftBlob(Craft)), C.Result) << C.Name;
    EXPECT_EQ(B.Count(), C.CountAfter) << C.Name;
  }
}

TEST(TDbVBufferTest, PlainVersionTwoTakesBodySizeFromOffsetTwelveAndStopsAfterTheBody)
{
  TCraft Craft;
  Craft.Version = 2.0L;
  Craft.PlainSizeField = 76;
  Craft.Body = SmallIntHeader(2);
  Craft.Samples = SmallIntBytes({11, 12});
  std::vector<uint8_t> Bytes = CraftBlob(Craft);
  Bytes[10] = 0xE7; // BodySize 999, ignored by version 2
  Bytes[11] = 0x03;
  // The copy is needed because a vector must not insert a range of its own elements into itself.
  const std::vector<uint8_t> One = Bytes;
  Bytes.insert(Bytes.end(), One.begin(), One.end());
  TBytesStream S(Bytes);
  TDbVBuffer B(btSmallInt, 0, 100);
  Fill(B, {});
  EXPECT_EQ(B.BRead(&S, 0, nullptr), 80);
  // A plain blob has no archive size to skip by, so the reader must stop exactly after the 76 + 2
  // * 2 bytes of the body. One byte more or less and the second blob would not be found.
  EXPECT_EQ(S.Position(), 16 + 80);
  EXPECT_EQ(B.GetAsSmallint(1), 12);
  EXPECT_EQ(B.BRead(&S, 0, nullptr), 80);
  EXPECT_EQ(S.Position(), S.Size());
}

TEST(TDbVBufferTest, HugeCountIsCappedAndRefusedByTheStorageLimit)
{
  // The OverflowCall stored in the blob decides the outcome, not a setting made on the buffer
  // here: 1 raises, 0 reads as nothing and leaves the buffer empty. The count of 20,000,000 is
  // well beyond the 8,388,607 samples a Smallint buffer can take.
  for (int Overflow : {0, 1}) {
    TCraft Craft;
    Craft.Body = SmallIntHeader(20000000);
    Craft.Body.bhOverflowCall = static_cast<uint8_t>(Overflow);
    Craft.Samples = SmallIntBytes({1, 2});
    TDbVBuffer B(btSmallInt, 0, 100);
    Fill(B, {9});
    const std::vector<uint8_t> Bytes = CraftBlob(Craft);
    if (Overflow) {
      EXPECT_THROW(ReadBytes(B, Bytes), VBufferException);
    } else {
      EXPECT_EQ(ReadBytes(B, Bytes), 0);
      EXPECT_EQ(B.Count(), 0);
    }
  }
}

TEST(TDbVBufferTest, NegativeIsAppliedToTheWrittenCopyAndUndoneOnRead)
{
  TDbVBuffer W(btSmallInt, 0, 100);
  Fill(W, {0, 17, 255});
  // Each call replaces v by 255 - v for these values: 0, 17, 255 becomes 255, 238, 0, then
  // returns, then is mirrored again.
  W.SetNegative(true);
  W.SetNegative(false);
  W.SetNegative(true); // memory now 255, 238, 0
  const std::vector<uint8_t> Bytes = WriteBlob(W);
  // The writer turns a copy back to 0, 17, 255 and stores that. The samples in memory must stay
  // mirrored, or writing would change what is shown.
  EXPECT_EQ(W.GetAsSmallint(0), 255);

  TDbVBuffer Plain(btSmallInt, 0, 100);
  Fill(Plain, {});
  ASSERT_GT(ReadBytes(Plain, Bytes), 0);
  EXPECT_EQ(Plain.GetAsSmallint(0), 0); // stored transformed
  TDbVBuffer Neg(btSmallInt, 0, 100);
  Fill(Neg, {});
  // Set while the buffer is still empty, so the flag alone is what makes the read mirror the
  // stored samples.
  Neg.SetNegative(true);
  ASSERT_GT(ReadBytes(Neg, Bytes), 0);
  for (int I = 0; I < 3; ++I)
    EXPECT_EQ(Neg.GetAsSmallint(I), W.GetAsSmallint(I));
}

TEST(TDbVBufferTest, StoredElementsNarrowerOrWiderThanTheBuffers)
{
  TCraft Narrow;
  Narrow.Body = SmallIntHeader(2);
  Narrow.Body.bhUnitSize = 1;
  // Stored and held elements are lined up at their last byte. A stored byte 1 becomes the high
  // byte of a little-endian Smallint, 0x0100 = 256. The result, 78, counts the stored bytes, 76 +
  // 2.
  Narrow.Samples = {1, 2};
  TDbVBuffer B(btSmallInt, 0, 100);
  Fill(B, {});
  EXPECT_EQ(ReadBytes(B, CraftBlob(Narrow)), 78);
  EXPECT_EQ(B.GetAsSmallint(0), 256); // the stored byte fills the high byte
  EXPECT_EQ(B.GetAsSmallint(1), 512);

  TCraft Wide = Narrow;
  Wide.Body.bhUnitSize = 4;
  // Of each four bytes the first two, 9 and 9, are dropped and the last two, 5 and 0, give the
  // sample 5. The result is 76 + 2 * 4 = 84.
  Wide.Samples = {9, 9, 5, 0, 9, 9, 6, 0};
  EXPECT_EQ(ReadBytes(B, CraftBlob(Wide)), 84);
  EXPECT_EQ(B.GetAsSmallint(0), 5); // the last two bytes of each stored element
  EXPECT_EQ(B.GetAsSmallint(1), 6);

  // Failed: a short body in the narrower path left a buffer of partial samples.
  Narrow.Samples = {1};
  // Two samples are declared but one byte is there. The samples of the read before must not
  // survive either.
  EXPECT_EQ(ReadBytes(B, CraftBlob(Narrow)), 0);
  EXPECT_EQ(B.Count(), 0);
}

TEST(TDbVBufferTest, ExtraBytesAfterTheSamplesAreIgnored)
{
  TCraft Craft;
  Craft.Body = SmallIntHeader(2);
  Craft.Samples = SmallIntBytes({4, 5});
  Craft.Extra = {1, 2, 3};
  TDbVBuffer B(btSmallInt, 0, 100);
  Fill(B, {});
  // The result counts the header and the declared samples, 76 + 4, and leaves out the three
  // trailing bytes.
  EXPECT_EQ(ReadBytes(B, CraftBlob(Craft)), 80);
  EXPECT_EQ(B.GetAsSmallint(1), 5);
}

TEST(TDbVBufferTest, StreamOnlyReads)
{
  TDbVBuffer W(btSmallInt, 0, 100);
  Fill(W, {1, 2, 3});
  const std::vector<uint8_t> Bytes = WriteBlob(W);
  TDbVBuffer B(btSmallInt, 0, 100);
  Fill(B, {7, 7});
  EXPECT_EQ(ReadBytes(B, Bytes), 82);
  EXPECT_EQ(B.Count(), 3);
  // With neither stream nor field the old samples are dropped, and an empty stream does the same.
  // A blob that is itself empty behaves differently: it leaves the buffer as it was.
  EXPECT_EQ(B.BRead(nullptr, 0, nullptr), 0);
  EXPECT_EQ(B.Count(), 0);
  B.AddSmallInt(1);
  TBytesStream Empty;
  EXPECT_EQ(B.BRead(&Empty, 0, nullptr), 0);
  EXPECT_EQ(B.Count(), 0);
}

// Hostile blobs: every one reads as 0 (or raises the zip layer's error) without touching memory it does not own.
TEST(TDbVBufferTest, HostileBlobs)
{
  TCraft Good;
  Good.Body = SmallIntHeader(3);
  Good.Samples = SmallIntBytes({1, 2, 3});
  const std::vector<uint8_t> Valid = CraftBlob(Good);
  // Crafts a new blob from changed settings, so the archive is still well formed around the fault.
  // Patched below instead overwrites bytes of a finished blob, for faults in the prefix or the
  // archive itself.
  auto With = [&](auto Change) {
    TCraft C = Good;
    Change(C);
    return CraftBlob(C);
  };
  auto Patched = [&](size_t At, std::vector<uint8_t> Bytes) {
    std::vector<uint8_t> Out = Valid;
    std::copy(Bytes.begin(), Bytes.end(), Out.begin() + static_cast<long>(At));
    return Out;
  };
  struct Case
  {
    const char* Name;
    std::vector<uint8_t> Bytes;
    bool Raises;
  };
  // Patched writes at offset 0 for the version, 12 for the archive size and 30 for a place inside
  // the archive. The unnormal version has the exponent of 4.0 but the top bit of its mantissa
  // clear, which is not a valid extended number. FF FF FF 7F is 2147483647 in little-endian order.
  const Case Cases[] = {
      {"truncated prefix", std::vector<uint8_t>(Valid.begin(), Valid.begin() + 10), false},
      {"truncated archive", std::vector<uint8_t>(Valid.begin(), Valid.end() - 20), false},
      {"negative compressed size", Patched(12, {0xFF, 0xFF, 0xFF, 0xFF}), false},
      {"huge compressed size", Patched(12, {0xFF, 0xFF, 0xFF, 0x7F}), false},
      {"NaN version", Patched(0, {1, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F}), false},
      {"unnormal version", Patched(0, {0, 0, 0, 0, 0, 0, 0, 0x00, 0x01, 0x40}), false},
      {"garbage archive", Patched(30, std::vector<uint8_t>(40, 0xAA)), true},
      {"wrong password", With([](TCraft& C) { C.Password = "wrong!!!"; }), true},
      {"count above body", With([](TCraft& C) { C.Body.bhCount = 4; }), false},
      {"negative count", With([](TCraft& C) { C.Body.bhCount = -1; }), false},
      {"object type", With([](TCraft& C) {
         // Elements of an object buffer are pointers to objects it owns, so bytes from a stream
         // must not be taken for them.
         C.Body.bhDataType = btObject;
         C.Body.bhUnitSize = 4;
       }),
       false},
      {"body size 0", With([](TCraft& C) { C.BodySize = 0; }), false},
      {"body size 65535", With([](TCraft& C) { C.BodySize = 65535; }), false},
      {"plain, short body", With([](TCraft& C) {
         C.Version = 2.5L;
         C.Samples.resize(3);
       }),
       false},
      {"missing entry",
       [] {
         // Built by hand because the entry needs another name. The archive itself is sound and
         // opens with the right password.
         const std::vector<uint8_t> Body(80, 0);
         const std::vector<uint8_t> Archive = ZipBytesAsEntry(Body, "other", LeadPassword);
         TBlobPrefixHeader P;
         P.CompressedSize = static_cast<int32_t>(Archive.size());
         const auto Prefix = EncodeBlobPrefix(P);
         std::vector<uint8_t> Out(Prefix.begin(), Prefix.end());
         Out.insert(Out.end(), Archive.begin(), Archive.end());
         return Out;
       }(),
       false},
  };
  for (const Case& C : Cases) {
    TDbVBuffer B(btSmallInt, 0, 100);
    Fill(B, {9, 8});
    if (C.Raises) {
      EXPECT_THROW(ReadBytes(B, C.Bytes), EZipArchiveError) << C.Name;
      // The zip error is raised before the old samples are given up, so both are still there.
      EXPECT_EQ(B.Count(), 2) << C.Name;
    } else {
      EXPECT_EQ(ReadBytes(B, C.Bytes), 0) << C.Name;
      // Whether the old samples stay depends on how far the read came. Another count would mean a
      // partial read.
      EXPECT_TRUE(B.Count() == 0 || B.Count() == 2) << C.Name;
    }
  }
}

// Failed: blobs whose sizes contradict their bytes (a count of 2,000,000,000 or -1, an archive or body header size out
// of range) read quietly as no samples, and their leads were drawn blank. A buffer asked to refuse damage raises,
// saying what the blob declares; unreadable blobs that are not damaged still read as 0.
TEST(TDbVBufferTest, DamagedBlobsAreRefusedWhenAsked)
{
  TCraft Good;
  Good.Body = SmallIntHeader(3);
  Good.Samples = SmallIntBytes({1, 2, 3});
  const std::vector<uint8_t> Valid = CraftBlob(Good);
  const std::string ArchiveBytes = std::to_string(Valid.size() - 16);
  auto With = [&](auto Change) {
    TCraft C = Good;
    Change(C);
    return CraftBlob(C);
  };
  // Takes the blob by value, so it can also patch one that With has just crafted.
  auto Patched = [&](std::vector<uint8_t> Out, size_t At, std::vector<uint8_t> Bytes) {
    std::copy(Bytes.begin(), Bytes.end(), Out.begin() + static_cast<long>(At));
    return Out;
  };
  const std::string Damaged = "Damaged sample blob: it declares ";
  struct Case
  {
    const char* Name;
    std::vector<uint8_t> Bytes;
    std::string Raises; // "" reads as 0
  };
  // The cut archive lacks 20 bytes, so after the 16-byte prefix Valid.size() - 36 follow. FF FF FF
  // FF is the signed size -1. For the body shorter than its header, a 40-byte header is crafted
  // and the size at offset 10 then set to 76, so the body holds 40 + 6 = 46 bytes.
  const Case Cases[] = {
      {"truncated archive", std::vector<uint8_t>(Valid.begin(), Valid.end() - 20),
       Damaged + "an archive of " + ArchiveBytes + " bytes, but " + std::to_string(Valid.size() - 36) +
           " bytes follow"},
      {"negative archive size", Patched(Valid, 12, {0xFF, 0xFF, 0xFF, 0xFF}),
       Damaged + "an archive of -1 bytes, but " + ArchiveBytes + " bytes follow"},
      {"huge archive size", Patched(Valid, 12, {0xFF, 0xFF, 0xFF, 0x7F}),
       Damaged + "an archive of 2147483647 bytes, but " + ArchiveBytes + " bytes follow"},
      {"body header of 120 bytes", With([](TCraft& C) { C.BodySize = 120; }), Damaged + "a body header of 120 bytes"},
      {"body header of 65535 bytes", With([](TCraft& C) { C.BodySize = 65535; }),
       Damaged + "a body header of 65535 bytes"},
      {"body shorter than its header", Patched(With([](TCraft& C) { C.BodySize = 40; }), 10, {PackedBodySize}),
       Damaged + "a body header of 76 bytes, but its body holds 46"},
      {"count -1", With([](TCraft& C) { C.Body.bhCount = -1; }), Damaged + "-1 samples"},
      {"count 2,000,000,000", With([](TCraft& C) { C.Body.bhCount = 2000000000; }), Damaged + "2000000000 samples"},
      {"count 2,000,000,000 without OverflowCall", With([](TCraft& C) {
         // The refusal must not depend on the stored OverflowCall: the text is the same with it
         // cleared.
         C.Body.bhCount = 2000000000;
         C.Body.bhOverflowCall = 0;
       }),
       Damaged + "2000000000 samples"},
      {"count above the body", With([](TCraft& C) { C.Body.bhCount = 4; }),
       Damaged + "4 samples, but its body holds 6 bytes of them"},
      {"a million bytes in six", With([](TCraft& C) {
         // A count that is not absurd in itself, so the text comes from comparing it with the six
         // bytes present.
         C.Body.bhCount = 1000000;
         C.Body.bhDataType = btShortInt;
         C.Body.bhUnitSize = 1;
       }),
       Damaged + "1000000 samples, but its body holds 6 bytes of them"},
      {"narrower elements, short body", With([](TCraft& C) {
         // Both the width and the length are wrong here, and it is the width that is reported.
         C.Body.bhUnitSize = 1;
         C.Samples = {1, 2};
       }),
       Damaged + "1-byte samples of the type Smallint, which are 2 bytes wide"},
      {"plain, short body", With([](TCraft& C) {
         C.Version = 2.5L;
         C.Samples.resize(3);
       }),
       Damaged + "3 samples, but its body holds 3 bytes of them"},
      // Failed: a blob this reader does not read, or one that yields no samples, read quietly as none.
      {"version 3.0", With([](TCraft& C) { C.Version = 3.0L; }), Damaged + "the version 3"},
      {"object type", With([](TCraft& C) {
         C.Body.bhDataType = btObject;
         C.Body.bhUnitSize = 4;
       }),
       Damaged + "samples of the type Object"},
      // Not damaged: the other set's aligned body, which this reader does not read, and an empty buffer.
      {"a valid blob", Valid, ""},
      {"an empty buffer", With([](TCraft& C) { C.CompressedSize = 0; }), ""},
      {"the other set's aligned body", With([](TCraft& C) {
         // Size and layout must change together: 88 bytes is the other known layout, while the 120
         // above belongs to none and is refused.
         C.Aligned = true;
         C.BodySize = AlignedBodySize;
       }),
       ""},
  };
  for (const Case& C : Cases) {
    TDbVBuffer B(btSmallInt, 0, 100);
    Fill(B, {9, 8});
    B.SetRefuseDamage(true);
    if (C.Raises.empty()) {
      EXPECT_NO_THROW(ReadBytes(B, C.Bytes)) << C.Name;
      // The count is not checked here, as it differs by case: a valid blob leaves its own samples,
      // not an empty buffer.
      continue;
    }
    try {
      ReadBytes(B, C.Bytes);
      // Reached only if the read returned, which for these cases is the failure.
      ADD_FAILURE() << C.Name << ": read";
    } catch (const VBufferException& E) {
      EXPECT_EQ(E.Message(), C.Raises) << C.Name;
    }
    // A refusal empties the buffer, unlike the zip layer's error in HostileBlobs, which leaves the
    // old samples.
    EXPECT_EQ(B.Count(), 0) << C.Name;
    // Without being asked, the same blob reads quietly as 0, or (a count beyond the storage limit with the stored
    // OverflowCall set) raises the overflow.
    TDbVBuffer Quiet(btSmallInt, 0, 100);
    Fill(Quiet, {9, 8});
    try {
      EXPECT_EQ(ReadBytes(Quiet, C.Bytes), 0) << C.Name;
    } catch (const VBufferException& E) {
      EXPECT_EQ(E.Message(), BufferOverflowText) << C.Name;
    }
  }
}

// Failed: a lead field holding bytes that yield no samples (an archive without its entry or with an empty one, a
// version that is not read, a body header of neither layout, samples of no number type or of the wrong width, no
// samples or fewer than held, the X blob only, bytes after the Y blob) read quietly, as an empty or a half lead. Both
// readers, asked to refuse damage, refuse each alike; the leads their writers write, empty ones included, read.
TEST(TDbVBufferTest, BothReadersRefuseADamagedLeadAlike)
{
  // The fault each reader raises for Field, "" when it reads.
  const auto VGraph = [](const std::vector<uint8_t>& Field) -> std::string {
    TBytesStream S(Field);
    TDbVBuffer X(btFloat, 0, 0), Y(btSmallInt, 0, 0);
    // The fault may lie in either blob of the field, so both buffers need the password and the
    // refusal.
    for (TDbVBuffer* B : {&X, &Y}) {
      B->SetPassword(LeadPassword);
      B->SetRefuseDamage(true);
    }
    try {
      ReadLeadDataBlob(S, X, Y);
      return "";
    } catch (const VBufferException& E) {
      // Even a fault found after samples were read must not leave part of a lead in Y.
      EXPECT_EQ(Y.Count(), 0);
      return E.Message();
    }
  };
  // The same steps with the other buffer class, which raises an exception type of its own. The
  // texts must still match, so one list of faults serves both.
  const auto PGraph = [](const std::vector<uint8_t>& Field) -> std::string {
    TBytesStream S(Field);
    TDBBuffer X(btFloat, 0, 0), Y(btSmallInt, 0, 0);
    for (TDBBuffer* B : {&X, &Y}) {
      B->Password = LeadPassword;
      B->SetRefuseDamage(true);
    }
    try {
      ReadLeadDataBlob(S, X, Y);
      return "";
    } catch (const EBufferException& E) {
      EXPECT_EQ(Y.Count(), 0);
      return E.Message();
    }
  };
  for (const TDamagedLead& C : DamagedLeads()) {
    EXPECT_EQ(VGraph(C.Field), "Damaged sample blob: " + C.Fault) << C.What;
    EXPECT_EQ(PGraph(C.Field), "Damaged sample blob: " + C.Fault) << C.What;
  }

  // Sound leads, and the empty ones each writer writes: an empty X and an empty Y blob.
  TDbVBuffer VX(btFloat, 0, 0), VY(btSmallInt, 0, 0);
  TDBBuffer PX(btFloat, 0, 0), PY(btSmallInt, 0, 0);
  // Writes X then Y through one stream and posts the record, so the bytes returned are the field
  // as stored.
  const auto Written = [](auto& X, auto& Y) {
    TLeadTable T;
    TBytesStream S;
    X.BWrite(&S, 0, T.LeadData);
    Y.BWrite(&S, 0, T.LeadData);
    T.Table->Post();
    return T.Bytes();
  };
  const std::vector<uint8_t> EmptyVGraph = Written(VX, VY);
  const std::vector<uint8_t> EmptyPGraph = Written(PX, PY);
  // Two empty blobs are two prefixes of 16 bytes.
  ASSERT_EQ(EmptyVGraph.size(), 32u);
  ASSERT_EQ(EmptyPGraph.size(), 32u);
  // The first element spells out the pair type because the type of the list is deduced from it;
  // the braced ones after it cannot supply one.
  for (const auto& [What, Field] :
       {std::pair<std::string, std::vector<uint8_t>>{"sound", LeadField(CraftBlob(SoundLead()))},
        {"empty, VGraph writer", EmptyVGraph},
        {"empty, PGraph writer", EmptyPGraph},
        {"an empty field", {}}}) {
    EXPECT_EQ(VGraph(Field), "") << What;
    EXPECT_EQ(PGraph(Field), "") << What;
  }
}

// Failed: with the bound of the content against its declared size gone, an archive whose entry inflates to 1,000
// bytes but declares 100 wrote 1,000 bytes into the 100 made ready for it. The library reads the entry instead.
TEST(TDbVBufferTest, AnEntryLongerThanItDeclaresIsNotWrittenPastItsRoom)
{
  const std::vector<uint8_t> Content(1000, 0x41);
  sealedarchives::TSealing Lying;
  Lying.Size = 100;
  TMemoryStream In;
  In.WriteBytes(sealedarchives::Seal(Content, LeadPassword, Lying));
  TMemoryStream Out;
  UnzipBlobBody(In, Out, LeadPassword);
  // The whole content is expected, 1,000 bytes, and not the 100 declared.
  EXPECT_EQ(Out.ReadBytes(Out.Size()), Content);
}

// Failed: a blob declaring a 32 MiB body had that much zero-filled before its check byte and the ratio of its sizes
// were checked, and the thread's scratch stream kept it after the read failed.
TEST(TDbVBufferTest, ABodyThatFailsLeavesNoLargeScratchBehind)
{
  // Pseudo-random bytes hardly compress, so the archive keeps about 40,000 bytes of data. Deflate
  // expands at most about 1032 to 1, which makes 32 MiB (some 839 to 1) still believable. The 100
  // equal bytes of the first case shrink to far too little for that.
  std::vector<uint8_t> Noise(40000);
  uint32_t Seed = 7;
  for (uint8_t& B : Noise) {
    Seed = Seed * 1103515245u + 12345u;
    // The higher bits are taken because the low bits of such a generator repeat after short
    // periods.
    B = static_cast<uint8_t>(Seed >> 16);
  }
  sealedarchives::TSealing Large;
  Large.Size = 32u << 20;
  struct TCase
  {
    const char* What;
    std::vector<uint8_t> Archive;
  };
  const TCase Cases[] = {
      {"more than its data can hold", sealedarchives::Seal(std::vector<uint8_t>(100, 1), LeadPassword, Large)},
      {"under another password", sealedarchives::Seal(Noise, "another!", Large)},
      {"less content than declared", sealedarchives::Seal(Noise, LeadPassword, Large)},
  };
  for (const TCase& C : Cases) {
    TBlobPrefixHeader P;
    P.CompressedSize = static_cast<int32_t>(C.Archive.size());
    const auto Prefix = EncodeBlobPrefix(P);
    std::vector<uint8_t> Blob(Prefix.begin(), Prefix.end());
    Blob.insert(Blob.end(), C.Archive.begin(), C.Archive.end());
    TDbVBuffer B(btSmallInt, 0, 0);
    B.SetPassword(LeadPassword);
    // How the read ends is not judged here. What counts is the memory it leaves behind.
    try {
      ReadBytes(B, Blob);
    } catch (const Exception&) {
    }
    // Taken after the read, on the same thread, so that it shows the capacity the read left in the
    // thread's scratch stream.
    TBlobScratchStream Scratch;
    EXPECT_LE(Scratch.Stream().Capacity(), TBlobScratchStream::ScratchKeepSize) << C.What;
  }
}

TEST(TDbVBufferTest, LeadDataBlobInAField)
{
  TLeadTable T;
  TDbVBuffer X(btFloat, 0, 0), Y(btSmallInt, 0, 100);
  Fill(Y, {5, -6, 7});
  TBytesStream S;
  X.BWrite(&S, 0, T.LeadData);
  // BWrite puts the table into edit state by itself but does not post; the caller does that after
  // Y.
  EXPECT_EQ(T.Table->State(), dsEdit);
  EXPECT_EQ(T.Bytes().size(), 16u);
  Y.BWrite(&S, 0, T.LeadData);
  T.Table->Post();
  const std::vector<uint8_t> Field = T.Bytes();
  // The second BWrite loads the field with the whole stream, X and Y, not just the blob it added.
  EXPECT_EQ(Field, S.Bytes());
  EXPECT_EQ(Field[16 + 10], 76);

  // The whole field through one stream, X then Y.
  TMemoryStream Whole;
  T.LeadData->SaveToStream(Whole);
  // Saving leaves the position at the end, so it is moved back before reading.
  Whole.SetPosition(0);
  TDbVBuffer RX(btFloat, 0, 0), RY(btFloat, 0, 0);
  Fill(RX, {});
  Fill(RY, {});
  EXPECT_EQ(RX.BRead(&Whole, 0, T.LeadData), 0);
  EXPECT_EQ(RY.BRead(&Whole, 0, T.LeadData), 82);
  EXPECT_EQ(RY.GetAsSmallint(1), -6);

  // Field only, from an offset.
  TDbVBuffer F(btFloat, 0, 0);
  Fill(F, {});
  // Without a stream the offset counts within the field, and 16 steps over the empty X blob.
  EXPECT_EQ(F.BRead(nullptr, 16, T.LeadData), 82);
  EXPECT_EQ(F.Count(), 3);
  T.Table->Edit();
  T.LeadData->Clear();
  T.Table->Post();
  EXPECT_EQ(F.BRead(nullptr, 16, T.LeadData), 0);
  EXPECT_EQ(F.Count(), 0);
}

TEST(TDbVBufferTest, WriteWithoutAStreamStillFillsTheField)
{
  // Failed: BWrite with a nil stream loaded nothing into the field.
  TLeadTable T;
  TDbVBuffer Y(btSmallInt, 0, 0);
  Fill(Y, {1, 2});
  Y.BWrite(nullptr, 0, T.LeadData);
  TDbVBuffer R(btFloat, 0, 0);
  Fill(R, {});
  // Read before any Post: the field holds the blob as soon as BWrite returns, 76 + 2 * 2 bytes of
  // body.
  EXPECT_EQ(R.BRead(nullptr, 0, T.LeadData), 80);
}

// A file that cannot be opened gives an empty vector, which the size check of the caller then
// reports.
std::vector<uint8_t> ReadFile(const std::string& Name)
{
  std::ifstream In(Name, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& Name, const std::vector<uint8_t>& Bytes)
{
  std::ofstream Out(Name, std::ios::binary);
  Out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

// Runs the command line tools zip and unzip through a shell, so both must be installed. A command
// that fails gives a nonzero status and ends the test there.
TEST(TDbVBufferTest, ArchivesInteroperateWithInfoZip)
{
  const std::string Dir = orvantest::MakeTempFolder("zip");
  TDbVBuffer W(btSmallInt, 0, 100);
  Fill(W, {10, -20, 30});
  const std::vector<uint8_t> Blob = WriteBlob(W);
  // Without its 16-byte prefix the blob is an ordinary zip file.
  WriteFile(Dir + "/blob.zip", std::vector<uint8_t>(Blob.begin() + 16, Blob.end()));
  // The password holds characters a shell would act on, hence the single quotes.
  const std::string Unzip = "cd '" + Dir + "' && unzip -q -P 'r&W5n*k8' -p blob.zip 'Zip buffer' > body.bin";
  ASSERT_EQ(std::system(Unzip.c_str()), 0);
  const std::vector<uint8_t> Body = ReadFile(Dir + "/body.bin");
  ASSERT_EQ(Body.size(), 76u + 6u);
  EXPECT_EQ(Body[0], 3);
  EXPECT_EQ(Body[76], 10);

  // A body archived by zip -P reads back.
  WriteFile(Dir + "/Zip buffer", Body);
  // zip names the entry after the file, so the body was saved under the entry name the reader
  // looks for.
  const std::string Zip = "cd '" + Dir + "' && zip -q -P 'r&W5n*k8' cli.zip 'Zip buffer'";
  ASSERT_EQ(std::system(Zip.c_str()), 0);
  const std::vector<uint8_t> Archive = ReadFile(Dir + "/cli.zip");
  TBlobPrefixHeader P;
  // The archive size is the one field that has to be set. The rest of the prefix keeps its
  // defaults, which the reader accepts.
  P.CompressedSize = static_cast<int32_t>(Archive.size());
  const auto Prefix = EncodeBlobPrefix(P);
  std::vector<uint8_t> CliBlob(Prefix.begin(), Prefix.end());
  CliBlob.insert(CliBlob.end(), Archive.begin(), Archive.end());
  TDbVBuffer R(btSmallInt, 0, 100);
  Fill(R, {});
  EXPECT_EQ(ReadBytes(R, CliBlob), 82);
  EXPECT_EQ(R.GetAsSmallint(1), -20);
}

} // namespace
