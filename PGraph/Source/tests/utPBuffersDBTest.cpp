/*
 * Checks how a sample buffer is written to and read back from a blob, through a memory stream or a
 * table field. Crafted blobs set the header size, layout and password directly, while round trips
 * hold the writer against the reader. A successful read replaces the type and settings the buffer
 * was built with by those of the blob, and returns the body header size plus the sample bytes.
 */
#include "utPBuffersDB.h"

#include "tests/BlobFixtures.h"

#include <gtest/gtest.h>

using namespace blobfixtures;

namespace {

// The stream is gone when this returns, so B must hold its samples by itself. With a null field
// the stream is the only source.
int32_t ReadBytes(TDBBuffer& B, const std::vector<uint8_t>& Bytes)
{
  TBytesStream S(Bytes);
  return B.BRead(&S, 0, nullptr);
}

TEST(TDBBufferTest, EmptyBufferWritesSixteenBytes)
{
  TDBBuffer B(btFloat, 0, 0);
  TLeadTable T;
  // With neither stream nor field nothing is written. With a field, even an empty buffer takes 16
  // bytes, and the table is left in edit mode for the caller to post.
  EXPECT_EQ(B.BWrite(nullptr, 0, nullptr), 0);
  EXPECT_EQ(B.BWrite(nullptr, 0, T.LeadData), 16);
  EXPECT_EQ(T.Table->State(), dsEdit);
  const std::vector<uint8_t> Expected{0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x40, 88, 0, 0, 0, 0, 0};
  EXPECT_EQ(T.Bytes(), Expected);
}

TEST(TDBBufferTest, PackedAndAlignedBodiesDecodeToTheSameSamples)
{
  for (bool Aligned : {false, true}) {
    TCraft Craft;
    Craft.Aligned = Aligned;
    Craft.BodySize = Aligned ? 88 : 76;
    Craft.Body = SmallIntHeader(3);
    Craft.Body.bhFirstValue = 1.5L;
    Craft.Body.bhUnitValue = 0.004L;
    Craft.Samples = SmallIntBytes({3, -5, 7});
    TDBBuffer B(btFloat, 0, 0);
    B.Password = LeadPassword;
    // Three samples of 2 bytes add 6, so the result is 82 for the packed layout and 94 for the
    // aligned one.
    EXPECT_EQ(ReadBytes(B, CraftBlob(Craft)), Craft.BodySize + 6);
    ASSERT_EQ(B.Count(), 3);
    EXPECT_EQ(B.DataType(), btSmallInt);
    EXPECT_EQ(B.GetAsSmallint(1), -5);
    EXPECT_EQ(B.FirstValue(), 1.5L);
    EXPECT_EQ(B.UnitValue(), 0.004L);
    EXPECT_EQ(B.Min(), -5);
    EXPECT_EQ(B.Delta(), 100);
  }
}

TEST(TDBBufferTest, RoundTripKeepsTheBufferSettings)
{
  TDBBuffer W(btSmallInt, 50, 30);
  W.Password = LeadPassword;
  for (int V : {0, 40, -12})
    W.AddSmallInt(static_cast<int16_t>(V));
  TLeadTable T;
  TBytesStream S;
  const int32_t Length = W.BWrite(&S, 0, T.LeadData);
  EXPECT_EQ(Length, S.Size());
  EXPECT_EQ(T.Bytes(), S.Bytes());
  EXPECT_EQ(S.Bytes()[10], 88);
  TDBBuffer R(btFloat, 0, 0);
  R.Password = LeadPassword;
  // Writing left the position behind the blob, so the read needs a rewind.
  S.SetPosition(0);
  EXPECT_EQ(R.BRead(&S, 0, nullptr), 88 + 6);
  EXPECT_EQ(R.MinimumItems(), 50);
  EXPECT_EQ(R.Delta(), 30);
  EXPECT_EQ(R.GetAsSmallint(2), -12);
  EXPECT_EQ(R.Max(), 40);
}

TEST(TDBBufferTest, ShortAlignedBodyAndRefusedBodySize)
{
  TCraft Craft;
  Craft.Aligned = true;
  Craft.BodySize = 40; // reaches up to bhUnitValue; the extremes and settings read as zero
  Craft.Body = SmallIntHeader(2);
  Craft.Samples = SmallIntBytes({8, 9});
  TDBBuffer B(btFloat, 0, 0);
  B.Password = LeadPassword;
  // 40 header bytes plus two samples of 2 bytes.
  EXPECT_EQ(ReadBytes(B, CraftBlob(Craft)), 44);
  EXPECT_EQ(B.UnitValue(), 1);
  EXPECT_EQ(B.Delta(), 0);
  EXPECT_EQ(B.Max(), 9); // stored locations 0: recalculated

  Craft.BodySize = 120;
  // A refused header also drops the two samples left from the read before.
  EXPECT_EQ(ReadBytes(B, CraftBlob(Craft)), 0);
  EXPECT_EQ(B.Count(), 0);

  // Asked to refuse damage, the reader says what the blob declares.
  B.SetRefuseDamage(true);
  try {
    ReadBytes(B, CraftBlob(Craft));
    ADD_FAILURE() << "a body header beyond every layout was read";
  } catch (const EBufferException& E) {
    EXPECT_EQ(E.Message(), "Damaged sample blob: it declares a body header of 120 bytes");
  }
  // Failed: a short aligned header was read as far as it reached; a lead holds the header of one layout or the other.
  Craft.BodySize = 40;
  try {
    ReadBytes(B, CraftBlob(Craft));
    ADD_FAILURE() << "a body header of neither layout was read";
  } catch (const EBufferException& E) {
    EXPECT_EQ(E.Message(), "Damaged sample blob: it declares a body header of 40 bytes");
  }
}

TEST(TDBBufferTest, ZipFailuresNameTheExtraction)
{
  TCraft Craft;
  Craft.Body = SmallIntHeader(1);
  Craft.Samples = SmallIntBytes({1});
  Craft.Password = "another!";
  TDBBuffer B(btSmallInt, 0, 0);
  B.Password = LeadPassword;
  try {
    ReadBytes(B, CraftBlob(Craft));
    FAIL();
  } catch (const EZipArchiveError& E) {
    const std::string Tail = ". At utPBuffersDB.VCLZip.UnZipToStream()";
    // Sizes are unsigned, so a message shorter than the tail would make the subtraction below wrap
    // around.
    ASSERT_GT(E.Message().size(), Tail.size());
    EXPECT_EQ(E.Message().substr(E.Message().size() - Tail.size()), Tail);
  }
}

TEST(TDBBufferTest, FieldReadFromAnOffsetReadsTheYBuffer)
{
  TLeadTable T;
  TDBBuffer X(btFloat, 0, 0), Y(btSmallInt, 0, 10);
  X.Password = Y.Password = LeadPassword;
  for (int V : {1, 2, 3})
    Y.AddSmallInt(static_cast<int16_t>(V));
  TMemoryStream S;
  X.BWrite(&S, 0, T.LeadData);
  Y.BWrite(&S, 0, T.LeadData);
  T.Table->Post();
  TDBBuffer R(btFloat, 0, 0);
  R.Password = LeadPassword;
  // The empty X takes 16 bytes, so Y's blob starts at offset 16 of the field.
  EXPECT_EQ(R.BRead(nullptr, 16, T.LeadData), 88 + 6);
  EXPECT_EQ(R.GetAsSmallint(2), 3);
  T.Table->Edit();
  T.LeadData->Clear();
  T.Table->Post();
  // A cleared field gives 0 and empties R, which still held three samples.
  EXPECT_EQ(R.BRead(nullptr, 16, T.LeadData), 0);
  EXPECT_EQ(R.Count(), 0);
}

} // namespace
