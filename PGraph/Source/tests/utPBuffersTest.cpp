/*
 * Checks the arithmetic a sample buffer does in place, its cached extremes, its raw reads and the
 * header it builds. Samples are appended first, then an operation rewrites them within the range
 * of the sample type, and the tests read them back by index. Extremes are cached, so a write that
 * goes round the buffer's own methods stays unseen until they are reset.
 */
#include "utPBuffers.h"

#include <gtest/gtest.h>

namespace {

// Appends to what B already holds. Values must fit 16 bits, or the cast changes them.
void Fill(TBuffer& B, std::initializer_list<int> Values)
{
  for (int V : Values)
    B.AddSmallInt(static_cast<int16_t>(V));
}

TEST(TBufferTest, MultiplyClampsIntegerSamples)
{
  TBuffer B(btSmallInt, 0, 0);
  Fill(B, {20000, -20000, 5});
  int Changes = 0;
  B.OnGlobalChanged = [&](TObject*) { ++Changes; };
  // A factor of 1 raises no change event; a real change raises one for the whole buffer, not one
  // per sample.
  B.Multiply(1);
  EXPECT_EQ(Changes, 0);
  B.Multiply(2);
  EXPECT_EQ(Changes, 1);
  // 40000 is cut to 32767 and -40000 to -32766, so the lower bound is not the lowest 16-bit value.
  EXPECT_EQ(B.GetAsSmallint(0), 32767);
  EXPECT_EQ(B.GetAsSmallint(1), -32766);
  EXPECT_EQ(B.GetAsSmallint(2), 10);
}

TEST(TBufferTest, MultiplyWithoutSamplesScalesTheSeries)
{
  TBuffer B(btSmallInt, 0, 0);
  B.SetUnitValue(0.5L);
  B.SetOverflowCall(false);
  // With no samples to multiply, the factor goes into the unit value: 0.5 * 4 = 2.
  B.Multiply(4);
  EXPECT_EQ(B.UnitValue(), 2);
}

TEST(TBufferTest, CastSquaresAndRoots)
{
  TBuffer Short(btShortint, 0, 0);
  Short.AddShortInt(12);
  Short.Cast(bcSqr);
  // 12 squared is 144, which is cut to the top of the signed byte range.
  EXPECT_EQ(Short.GetAsShortint(0), 127);
  TBuffer Small(btSmallInt, 0, 0);
  Fill(Small, {10});
  Small.Cast(bcSqrt);
  // The root of 10 is about 3.16, and the fraction is dropped.
  EXPECT_EQ(Small.GetAsSmallint(0), 3);
  // The buffer now holds 3 and -4; the negative sample makes the root fail.
  Fill(Small, {-4});
  EXPECT_THROW(Small.Cast(bcSqrt), EInvalidOp);
  TBuffer None(btNone, 0, 0);
  None.SetCount(1);
  try {
    None.Cast(bcSqr);
    FAIL();
  } catch (const EBufferException& E) {
    EXPECT_EQ(E.Message(), "Buffer Can not be Assign");
  }
}

// A cast without an operation clamped the lowest values (-32768 became -32766).
TEST(TBufferTest, CastNoneKeepsTheLowestSamples)
{
  TBuffer Small(btSmallInt, 0, 0);
  Fill(Small, {-32768, -32767, 32767});
  Small.Cast(bcNone);
  // Both -32768 and -32767 lie below the clamping bound of -32766, so either would show a clamp.
  EXPECT_EQ(Small.GetAsSmallint(0), -32768);
  EXPECT_EQ(Small.GetAsSmallint(1), -32767);
  EXPECT_EQ(Small.GetAsSmallint(2), 32767);
  TBuffer Short(btShortint, 0, 0);
  Short.AddShortInt(-128);
  Short.Cast(bcNone);
  EXPECT_EQ(Short.GetAsShortint(0), -128);
}

// A byte sample is mirrored as an unsigned byte (255 − b), not clamped to 127, so that setting Negative twice, as
// the blob writer and reader do, gives every byte sample back.
TEST(TBufferTest, NegativeMirrorsAround255)
{
  TBuffer Small(btSmallInt, 0, 0);
  Fill(Small, {0, 100, 300, -32768});
  int Changes = 0;
  Small.OnGlobalChanged = [&](TObject*) { ++Changes; };
  Small.SetNegative(true);
  EXPECT_TRUE(Small.Negative());
  EXPECT_EQ(Changes, 1);
  // The result is the distance from 255, cut to 32767: 300 gives 45, and -32768 gives 33023, which
  // is cut. Only values from 0 to 255 survive a second mirroring; 45 comes back as 210, not 300.
  const int16_t Mirrored[] = {255, 155, 45, 32767};
  for (int32_t I = 0; I < 4; ++I)
    EXPECT_EQ(Small.GetAsSmallint(I), Mirrored[I]) << I;
  // Setting the value it already has must not mirror the samples again.
  Small.SetNegative(true);
  EXPECT_EQ(Changes, 1);
  Small.SetNegative(false);
  const int16_t Back[] = {0, 100, 210, 32512};
  for (int32_t I = 0; I < 4; ++I)
    EXPECT_EQ(Small.GetAsSmallint(I), Back[I]) << I;

  TBuffer Short(btShortint, 0, 0);
  const int8_t Bytes[] = {0, 12, 127, -1, -128};
  for (int8_t B : Bytes)
    Short.AddShortInt(B);
  Short.SetNegative(true);
  const int8_t Unsigned[] = {-1, -13, -128, 0, 127}; // 255, 243, 128, 0, 127 as bytes
  for (int32_t I = 0; I < 5; ++I)
    EXPECT_EQ(Short.GetAsShortint(I), Unsigned[I]) << I;
  Short.SetNegative(false);
  for (int32_t I = 0; I < 5; ++I)
    EXPECT_EQ(Short.GetAsShortint(I), Bytes[I]) << I;

  TBuffer Objects(btObject, 0, 0);
  Objects.SetCount(1);
  EXPECT_THROW(Objects.SetNegative(true), EBufferException);
}

TEST(TBufferTest, LocalMinMaxIsCachedUntilSamplesChange)
{
  TBuffer B(btSmallInt, 0, 0);
  Fill(B, {5, 1, 7, -3, 9});
  int32_t Lo = 0, Hi = 0;
  // The first argument is the index to start from, so this covers 7, -3 and 9.
  ASSERT_TRUE(B.GetLocalMinMaxAsSmallInt(2, Lo, Hi));
  EXPECT_EQ(Lo, -3);
  EXPECT_EQ(Hi, 9);
  // A raw write bypasses the buffer: the cached values are returned.
  *reinterpret_cast<int16_t*>(B.GetAsPointer(4)) = 20;
  ASSERT_TRUE(B.GetLocalMinMaxAsSmallInt(2, Lo, Hi));
  EXPECT_EQ(Hi, 9);
  B.SetMinMax();
  ASSERT_TRUE(B.GetLocalMinMaxAsSmallInt(2, Lo, Hi));
  EXPECT_EQ(Hi, 20);
  // Failed: a sample written through the buffer left the previous extremes in the cache.
  B.SetAsSmallint(3, -30);
  ASSERT_TRUE(B.GetLocalMinMaxAsSmallInt(2, Lo, Hi));
  EXPECT_EQ(Lo, -30);

  // Index 5 is just past the last sample. The call fails and leaves the outputs as an inverted
  // range, low above high.
  EXPECT_FALSE(B.GetLocalMinMaxAsSmallInt(5, Lo, Hi));
  EXPECT_EQ(Lo, 2147483647);
  EXPECT_EQ(Hi, -2147483647);
}

TEST(TBufferTest, OutOfRangeRaisesOnlyThePlainText)
{
  TBuffer B(btSmallInt, 0, 0);
  try {
    B.GetAsShortint(3);
    FAIL();
  } catch (const EBufferException& E) {
    EXPECT_EQ(E.Message(), "Invalid Buffer size or index overflow");
  }
}

TEST(TBufferTest, RawReadsFromTextAndMemory)
{
  TBuffer B(btShortint, 0, 0);
  B.StringRead(0, "AB");
  ASSERT_EQ(B.Count(), 2);
  EXPECT_EQ(B.GetAsShortint(1), 66);
  const uint8_t Bytes[3] = {1, 2, 3};
  // Position 2 equals the count, so the three bytes are appended; position 9 would leave a gap and
  // raises.
  EXPECT_EQ(B.BufferRead(Bytes, 2, 3), 3);
  ASSERT_EQ(B.Count(), 5);
  EXPECT_EQ(B.GetAsShortint(4), 3);
  EXPECT_EQ(B.Max(), 66);
  EXPECT_EQ(B.BufferRead(Bytes, 0, 0), 0);
  EXPECT_THROW(B.BufferRead(Bytes, 9, 3), EBufferException);
}

TEST(TBufferTest, HeaderHasTheAlignedBodySize)
{
  TBuffer B(btSmallInt, 0, 0);
  Fill(B, {4, 2});
  const TBufferHeader H = B.GetHeader();
  EXPECT_EQ(H.Prefix.BodySize, 88);
  EXPECT_EQ(H.Body.bhCount, 2);
  EXPECT_EQ(H.Body.bhMin.Value, 2);
  // Locations are sample indexes from 0, so the minimum 2 is found at 1.
  EXPECT_EQ(H.Body.bhMin.Location, 1);
}

} // namespace
