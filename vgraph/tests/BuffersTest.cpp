/*
 * Checks the in-memory sample buffer by itself, without blobs or a database. One buffer class
 * holds elements of a type chosen at run time, and its accessors convert between that type and the
 * one asked for. The tests follow what has to stay in step when samples change: the count, the
 * capacity, the recorded extremes with their locations, and the ownership of objects. Indexes and
 * counts out of range either raise or are passed over, depending on OverflowCall.
 */
#include "Buffers.h"

#include "rtl/Streams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Turns the outcome into text, so one comparison checks both that Fn raised and what it said.
// Exceptions of other types are not caught.
template <class F> std::string MessageOf(F Fn)
{
  try {
    Fn();
  } catch (const VBufferException& E) {
    return E.Message();
  }
  return "(no exception)";
}

TEST(TVBufferTest, NewBufferHasNoStorageAndGrowsByDelta)
{
  TVBuffer B(btSmallInt, 20, 20);
  EXPECT_EQ(B.Count(), 0);
  EXPECT_EQ(B.Data(), nullptr);
  // The extremes of a new buffer are crossed, the minimum above the maximum, so a first sample
  // between them can replace both.
  EXPECT_EQ(B.Min(), 1000000000.0L);
  EXPECT_EQ(B.Max(), -1000000000.0L);
  B.SetCount(1);
  // Room is made for the count asked plus the growth step: 1 + 20 = 21, and after Reset(0) 0 + 20
  // = 20.
  EXPECT_EQ(B.TotalItems(), 21);
  B.Reset(0);
  EXPECT_EQ(B.TotalItems(), 20);
  EXPECT_EQ(B.Count(), 0);
}

TEST(TVBufferTest, ExtremesKeptAsSamplesAreAddedAndRecalculatedWhenOverwritten)
{
  TVBuffer B(btFloat, 0, 10);
  int Changes = 0;
  B.OnGlobalChanged = [&](TObject*) { ++Changes; };
  B.AddFloat(1);
  B.AddFloat(5);
  B.AddFloat(3);
  EXPECT_EQ(B.MinRecord().Value, 1);
  EXPECT_EQ(B.MinRecord().Location, 0);
  EXPECT_EQ(B.MaxRecord().Value, 5);
  EXPECT_EQ(B.MaxRecord().Location, 1);
  // Taken after the additions, so that only the notifications of the overwrite are counted.
  const int Before = Changes;
  // This overwrites the maximum, 5. The samples are now 1, 2, 3, so a full search has to find 3 at
  // index 2.
  B.SetAsFloat(1, 2);
  EXPECT_EQ(B.MaxRecord().Value, 3);
  EXPECT_EQ(B.MaxRecord().Location, 2);
  EXPECT_EQ(Changes, Before + 1); // the recalculation fires OnGlobalChanged
}

TEST(TVBufferTest, RecalculatedExtremesOfSmallIntegersAreThoseOfTheSameValuesHeldWider)
{
  // Each extreme repeats: the first place of each counts.
  const std::vector<int8_t> Values = {3, -2, 7, -2, 7, 0, -2};
  for (const TDataType T : {btShortInt, btSmallInt}) {
    TVBuffer Small(T, 0, 10);
    TVBuffer Wide(btInteger, 0, 10);
    for (const int8_t V : Values) {
      Small.AddInteger(V);
      Wide.AddInteger(V);
    }
    Small.SetMinMax();
    Wide.SetMinMax();
    EXPECT_EQ(Small.MinRecord().Value, -2) << T;
    EXPECT_EQ(Small.MinRecord().Location, 1) << T;
    EXPECT_EQ(Small.MaxRecord().Value, 7) << T;
    EXPECT_EQ(Small.MaxRecord().Location, 2) << T;
    EXPECT_EQ(Small.MinRecord().Location, Wide.MinRecord().Location) << T;
    EXPECT_EQ(Small.MaxRecord().Location, Wide.MaxRecord().Location) << T;
  }
}

TEST(TVBufferTest, SeriesBeyondTheSamplesWhenOverflowCallIsOff)
{
  TVBuffer B(btSmallInt, 0, 0);
  B.SetOverflowCall(false);
  B.SetFirstValue(10);
  B.SetUnitValue(0.5L);
  // With no sample at the index, the value comes from the series: FirstValue + index * UnitValue,
  // 10 + 4 * 0.5 = 12. There is no element behind it, hence the null pointer and the ignored
  // write.
  EXPECT_EQ(B.GetAsFloat(4), 12);
  EXPECT_EQ(B.GetAsSmallint(4), 12);
  EXPECT_EQ(B.GetAsPointer(4), nullptr);
  B.SetAsSmallint(4, 99); // ignored
  EXPECT_EQ(B.Count(), 0);
  B.SetOverflowCall(true);
  EXPECT_EQ(MessageOf([&] { B.GetAsFloat(4); }), "Invalid Buffer size or index overflow");
  EXPECT_EQ(MessageOf([&] { B.GetAsSmallint(4); }), "Invalid Buffer size or index overflow");
  EXPECT_EQ(MessageOf([&] { B.GetAsShortint(4); }), "Invalid Buffer size or index overflow (Buffer Size: 0, Index: 4)");
}

TEST(TVBufferTest, ConvertingAccessors)
{
  struct Case
  {
    TDataType Type;
    long double Stored;
    int32_t AsInteger, AsSmallint, AsShortint;
  };
  // Ties round to the even neighbour: 2.5 gives 2, 3.5 gives 4, 70000.5 gives 70000. Narrower
  // results keep the low bits: 70000 - 65536 = 4464, whose low byte is 112, and the low byte of
  // -300 is 212, which is -44 when signed.
  const Case Cases[] = {
      {btFloat, 2.5L, 2, 2, 2},
      {btFloat, 3.5L, 4, 4, 4},
      {btSmallInt, -300, -300, -300, -44},
      {btShortInt, -3, -3, -3, -3},
      {btDouble, 70000.5, 70000, 4464, 112},
      {btLong, 65537, 65537, 1, 1},
  };
  for (const Case& C : Cases) {
    TVBuffer B(C.Type, 0, 0);
    B.AddFloat(C.Stored);
    EXPECT_EQ(B.GetAsInteger(0), C.AsInteger) << C.Type;
    EXPECT_EQ(B.GetAsSmallint(0), C.AsSmallint) << C.Type;
    EXPECT_EQ(B.GetAsShortint(0), C.AsShortint) << C.Type;
  }
}

TEST(TVBufferTest, FloatElementsAreTenBytes)
{
  TVBuffer B(btFloat, 0, 0);
  B.AddFloat(1);
  B.AddFloat(4);
  // Elements are packed at ten bytes, although a long double may take more room in memory. Step
  // through them by the unit size and not by sizeof.
  ASSERT_EQ(B.GetAsPointer(1) - B.GetAsPointer(0), 10);
  const uint8_t Four[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x40};
  EXPECT_EQ(std::memcmp(B.GetAsPointer(1), Four, 10), 0);
}

TEST(TVBufferTest, DataTypeChangeKeepsCountAndRounds)
{
  TVBuffer B(btFloat, 0, 5);
  for (long double V : {1.5L, 2.5L, -7.6L})
    B.AddFloat(V);
  B.SetDataType(btSmallInt);
  ASSERT_EQ(B.Count(), 3);
  EXPECT_EQ(B.UnitSize(), 2);
  // The conversion rounds ties to even as well, so 1.5 and 2.5 both become 2, and -7.6 becomes -8.
  EXPECT_EQ(B.GetAsSmallint(0), 2);
  EXPECT_EQ(B.GetAsSmallint(1), 2);
  EXPECT_EQ(B.GetAsSmallint(2), -8);
  EXPECT_EQ(B.Min(), -8);
}

TEST(TVBufferTest, NegativeMirrorsAround255)
{
  TVBuffer B(btSmallInt, 0, 0);
  for (int V : {0, 100, 300})
    B.AddSmallInt(static_cast<int16_t>(V));
  B.SetNegative(true);
  EXPECT_EQ(B.GetAsSmallint(0), 255);
  EXPECT_EQ(B.GetAsSmallint(1), 155);
  // The mirror takes the distance from 255, so 300 gives 45 and not -45. Mirroring again gives 255
  // - 45 = 210: values above 255 do not come back.
  EXPECT_EQ(B.GetAsSmallint(2), 45);
  B.SetNegative(false);
  EXPECT_EQ(B.GetAsSmallint(0), 0);
  EXPECT_EQ(B.GetAsSmallint(1), 100);
  EXPECT_EQ(B.GetAsSmallint(2), 210);

  TVBuffer Bytes(btShortInt, 0, 0);
  Bytes.AddShortInt(-56); // byte 200
  // One-byte elements are mirrored as unsigned bytes: 255 - 200 = 55.
  Bytes.SetNegative(true);
  EXPECT_EQ(Bytes.GetAsShortint(0), 55);

  TVBuffer None(btNone, 0, 0);
  EXPECT_EQ(MessageOf([&] { None.SetNegative(true); }), "Buffer Can not be Assign");
}

TEST(TVBufferTest, StorageLimitRefusesCount)
{
  TVBuffer B(btSmallInt, 0, 0);
  B.SetCount(10);
  // 8,388,607 is the largest Smallint count taken. A refused count leaves the buffer as it was,
  // whether the refusal raises or, with OverflowCall off, passes quietly.
  EXPECT_EQ(MessageOf([&] { B.SetCount(8388608); }), "Invalid Buffer size or index overflow");
  EXPECT_EQ(B.Count(), 10);
  B.SetOverflowCall(false);
  B.SetCount(8388608);
  EXPECT_EQ(B.Count(), 10);
  B.SetCount(8388607);
  EXPECT_EQ(B.Count(), 8388607);
}

TEST(TVBufferTest, CopyToShorterBufferWithoutAdjustment)
{
  TVBuffer Src(btSmallInt, 0, 0), Dest(btFloat, 0, 0);
  for (int V : {1, 2, 3, 4})
    Src.AddSmallInt(static_cast<int16_t>(V));
  Dest.AddFloat(9);
  Dest.AddFloat(9);
  // Without adjustment Dest keeps its count of 2, so it takes the samples from index 1 on, 2 and
  // 3, and the rest is dropped. With adjustment it grows to fit.
  Src.CopyTo(&Dest, 1, 4, false);
  ASSERT_EQ(Dest.Count(), 2);
  EXPECT_EQ(Dest.GetAsFloat(0), 2);
  EXPECT_EQ(Dest.GetAsFloat(1), 3);
  Src.CopyTo(&Dest, 0, 4, true);
  EXPECT_EQ(Dest.Count(), 4);
  EXPECT_EQ(Dest.Max(), 4);
}

TEST(TVBufferTest, ShrinkingCountPastAnExtremeRecalculatesIt)
{
  // Failed: Max kept reporting a removed sample while the capacity stayed.
  TVBuffer B(btSmallInt, 0, 100);
  for (int V : {1, 9, 2})
    B.AddSmallInt(static_cast<int16_t>(V));
  EXPECT_EQ(B.Max(), 9);
  B.SetCount(1);
  EXPECT_EQ(B.Max(), 1);
}

// Counts its live instances in a variable of the test, which must outlive them. The virtual
// destructor lets the buffer delete them as TObject.
class TCounted : public TObject
{
public:
  explicit TCounted(int& Alive) : FAlive(Alive) { ++FAlive; }
  ~TCounted() override { --FAlive; }

private:
  int& FAlive;
};

TEST(TVBufferTest, ObjectBuffersOwnTheirObjectsAndRefuseCopies)
{
  int Alive = 0;
  {
    TVBuffer B(btObject, 0, 0);
    B.SetCount(3);
    B.SetAsObject(0, new TCounted(Alive));
    B.SetAsObject(1, new TCounted(Alive));
    TObject* Third = new TCounted(Alive);
    B.SetAsObject(2, Third);
    EXPECT_EQ(B.GetAsObject(2), Third);
    EXPECT_EQ(Alive, 3);
    // Replacing an object deletes the one held before, so a pointer taken from the slot earlier is
    // no longer valid.
    B.SetAsObject(1, nullptr);
    EXPECT_EQ(Alive, 2);
    EXPECT_EQ(MessageOf([&] { B.GetAsFloat(0); }), "'Object' is not a valid Integer Type");
    EXPECT_EQ(MessageOf([&] { B.GetAsSmallint(0); }), "'Object' is not a valid Shortint Type");
    TVBuffer Other(btObject, 0, 0);
    // A copy would give the same objects two owners, and both would delete them.
    EXPECT_EQ(MessageOf([&] { B.CopyTo(&Other, 0, 3, true); }), "Buffer Can not be Assign");
  }
  EXPECT_EQ(Alive, 0);
  TVBuffer F(btFloat, 0, 0);
  F.AddFloat(1);
  EXPECT_EQ(MessageOf([&] { F.GetAsObject(0); }), "'Float' is not a valid Object Type");
}

TEST(TVBufferTest, ClearZeroesAndKeepsCapacity)
{
  TVBuffer B(btSmallInt, 0, 4);
  B.AddSmallInt(5);
  B.AddSmallInt(6);
  B.Clear();
  EXPECT_EQ(B.Count(), 0);
  // After Clear the extremes are 0, not the crossed values of a new buffer.
  EXPECT_EQ(B.Min(), 0);
  B.SetCount(2);
  // Growing again uses the same storage, so this would show the old 6 if Clear had reset just the
  // count.
  EXPECT_EQ(B.GetAsSmallint(1), 0);
}

TEST(TVBufferTest, BlockReadMakesRoomAndReadsRecords)
{
  TVBuffer B(btShortInt, 0, 0);
  TBytesStream File(std::vector<uint8_t>{1, 2, 3, 4, 5});
  // Ten records are asked for and five are there: the result and the new count are what was read.
  EXPECT_EQ(B.BlockRead(File, 0, 10), 5);
  ASSERT_EQ(B.Count(), 5);
  EXPECT_EQ(B.GetAsShortint(4), 5);
  EXPECT_EQ(B.Max(), 5);
  EXPECT_EQ(B.BlockRead(File, 0, 0), -1);
  TBytesStream Short(std::vector<uint8_t>{1, 2});
  Short.SetPosition(1);
  // Two records are asked for, but only one byte is left after the position, and here the
  // shortfall raises.
  EXPECT_THROW(B.BlockRead(Short, 0, 2), EInOutError);
}

} // namespace
