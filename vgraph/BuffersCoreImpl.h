/*
 * Keeps samples as packed raw bytes and converts on the way in and out. A setter checks the index,
 * stores the element, signals SamplesChanged and then lets UpdateMinMax adjust the extremes. Bulk
 * changes mark the extremes stale instead, and the next request for Min or Max rescans the
 * samples. Storage is resized through SetCapacity, which Grow, MakeRoom and SetCount call with
 * some spare room added. An index out of range raises when FOverflowCall is set; otherwise numeric
 * getters answer from the arithmetic series and setters do nothing.
 */
#pragma once
// Definitions of TBufferCore. Included only by the unit that instantiates the core for its graph set.

#include "BuffersCore.h"

#include "rtl/Format.h"
#include "rtl/Math.h"
#include "rtl/Streams.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "samples are stored little-endian");

namespace buffers_detail {

template <class T> T Load(const uint8_t* P)
{
  T V{};
  // Elements lie packed at multiples of their unit size, so an address need not be aligned for T;
  // copying bytes avoids a misaligned access.
  std::memcpy(&V, P, sizeof(T));
  return V;
}

template <class T> void Save(uint8_t* P, T V) { std::memcpy(P, &V, sizeof(T)); }

inline long double LoadExtended(const uint8_t* P)
{
  long double V = 0;
  // A long double takes more than 10 bytes in memory, so copying sizeof(V) would run into the next
  // element.
  std::memcpy(&V, P, 10);
  return V;
}

// Writes just the 10 value bytes; the padding of V would overwrite the start of the following
// element.
inline void SaveExtended(uint8_t* P, long double V) { std::memcpy(P, &V, 10); }

// The first places of the smallest and of the largest of Count (at least one) small integers at Data, as the extremes
// rule finds them element by element (every such value lies within the empty extremes).
template <class T> void SmallIntegerExtremes(const uint8_t* Data, int32_t Count, TVMaxMin& Min, TVMaxMin& Max)
{
  // Starting from the first element matches the general scan only for small types. A 32-bit sample
  // of 2000000000 could not replace the empty minimum of 1000000000 there, but would be taken as
  // the minimum here.
  static_assert(sizeof(T) <= 2);
  T Lo = Load<T>(Data);
  T Hi = Lo;
  int32_t LoAt = 0;
  int32_t HiAt = 0;
  for (int32_t I = 1; I < Count; ++I) {
    const T V = Load<T>(Data + static_cast<size_t>(I) * sizeof(T));
    // Strict comparisons keep the first place among equals: 5, 2, 9, 2, 9 gives the minimum at 1
    // and the maximum at 2.
    if (V < Lo) {
      Lo = V;
      LoAt = I;
    }
    if (V > Hi) {
      Hi = V;
      HiAt = I;
    }
  }
  Min = TVMaxMin{static_cast<long double>(Lo), 0, LoAt};
  Max = TVMaxMin{static_cast<long double>(Hi), 0, HiAt};
}

// Two's complement cut to the low bits of T.
template <class T> T Cut(int64_t V)
{
  using U = std::make_unsigned_t<T>;
  // Going through the unsigned type makes the cut wrap modulo the width: 300 becomes 44 as int8_t,
  // and 200 becomes -56.
  return static_cast<T>(static_cast<U>(static_cast<uint64_t>(V)));
}

} // namespace buffers_detail

template <class Error> void NegateElements(uint8_t* Data, int64_t Count, TDataType T)
{
  using namespace buffers_detail;
  // Checked ahead of the loop, so these types are refused even when Count is 0. Data may be null
  // in that case, as it is not touched.
  if (T == btObject || T == btNone)
    throw Error(BufferAssignText);
  const uint16_t Unit = DataTypeUnitSize(T);
  for (int64_t I = 0; I < Count; ++I) {
    uint8_t* P = Data + I * Unit;
    switch (T) {
    case btFloat:
      SaveExtended(P, std::fabs(LoadExtended(P) - 255.0L));
      break;
    case btDouble:
      Save(P, std::fabs(Load<double>(P) - 255.0));
      break;
    case btLong:
    case btInteger:
      // Widened first because INT32_MIN - 255 does not fit 32 bits. The result is capped:
      // -2147483648 gives 2147483903, stored as 2147483647.
      Save(P, static_cast<int32_t>(std::min<int64_t>(std::abs(int64_t{Load<int32_t>(P)} - 255), INT32_MAX)));
      break;
    case btSmallInt:
      // The same cap for 16 bits: -32768 gives 33023, stored as 32767.
      Save(P, static_cast<int16_t>(std::min<int32_t>(std::abs(int32_t{Load<int16_t>(P)} - 255), 32767)));
      break;
    // Works on the unsigned byte, so a stored -1 (255) becomes 0 and a stored 0 becomes 255, which
    // reads back as -1.
    case btShortInt:
      *P = static_cast<uint8_t>(255 - *P);
      break;
    default:
      break;
    }
  }
}

// Negative arguments count as 0. No storage is reserved yet, whatever AMinimumItems says; the
// first change of count or capacity does that.
template <class Policy>
TBufferCore<Policy>::TBufferCore(TDataType ADataType, int32_t AMinimumItems, int32_t ADelta)
    : FDataType(ADataType), FDelta(static_cast<uint16_t>(std::max(ADelta, 0))),
      FMinimumItems(std::max(AMinimumItems, 0))
{
  // The extremes start empty but not stale, so the first stored sample replaces them without a
  // rescan.
  EmptyMinMax();
}

template <class Policy> TBufferCore<Policy>::~TBufferCore()
{
  // Walks the object table and not the elements, so an object that several elements refer to is
  // freed once. Entries cleared by FreeObjects are skipped.
  for (auto& Entry : FObjects)
    if (Entry.Owned && Entry.Obj != nullptr)
      TObjectDeleter()(Entry.Obj);
}

// --- errors

template <class Policy> void TBufferCore<Policy>::RaiseOverflow() const
{
  throw typename Policy::Error(BufferOverflowText);
}

template <class Policy> void TBufferCore<Policy>::RaiseType(const char* Actual, const char* Wanted) const
{
  throw typename Policy::Error(Format(BufferTypeText, {Actual, Wanted}));
}

template <class Policy> void TBufferCore<Policy>::RaiseAssign() const
{
  throw typename Policy::Error(BufferAssignText);
}

template <class Policy> const char* TBufferCore<Policy>::TypeName() const
{
  switch (FDataType) {
  case btFloat:
    return "Float";
  case btLong:
    return "Long";
  case btInteger:
    return "Integer";
  case btShortInt:
    return "Shortint";
  case btSmallInt:
    return "Smallint";
  case btDouble:
    return "Double";
  case btObject:
    return "Object";
  default:
    return "None";
  }
}

// --- capacity and count

template <class Policy> bool TBufferCore<Policy>::SetCapacity(int64_t N)
{
  // An unchanged capacity fires no event. Without storage the call goes on, even when N equals
  // FTotalItems.
  if (N < 0 || (N == FTotalItems && !FData.empty()))
    return true;
  // The limit itself is refused: two-byte samples may reach 8388607 elements, since 8388608 would
  // make exactly 16777216 bytes. The second test matters for btNone, whose unit size of 0 passes
  // the first.
  if (N * UnitSize() >= BufferStorageLimit || N > INT32_MAX) {
    if (FOverflowCall)
      RaiseOverflow();
    return false;
  }
  const auto Items = static_cast<int32_t>(N);
  // Must come before the resize, because the handles are read from the elements about to be cut
  // off.
  if (FDataType == btObject && Items < FCount)
    FreeObjects(Items, FCount);
  FData.resize(static_cast<size_t>(Items) * UnitSize());
  // Resizing to 0 keeps the vector's allocation, so its release is asked for separately.
  if (FData.empty())
    FData.shrink_to_fit();
  // The samples cut off may have held an extreme, so both have to be found again.
  if (Items < FCount) {
    FCount = Items;
    MarkMinMaxStale();
  }
  FTotalItems = Items;
  GlobalChanged();
  return true;
}

template <class Policy> void TBufferCore<Policy>::SetCount(int32_t V)
{
  V = std::max(V, 0);
  if (V == FCount)
    return;
  bool Ok = true;
  // Storage is also given back when the spare room exceeds FDelta. With FDelta 100, a low minimum
  // and capacity 1000, a count of 500 resizes to 600, while 950 leaves 1000 in place.
  if ((V > FMinimumItems && int64_t{V} + FDelta < FTotalItems) || V > FTotalItems)
    Ok = SetCapacity(int64_t{V} + FDelta);
  else if (V < FMinimumItems)
    Ok = SetCapacity(FMinimumItems);
  // With FDelta 0 a shrinking SetCapacity has already cut FCount to V and marked the extremes
  // stale. A refused resize leaves the count as it was.
  if (!Ok || V == FCount)
    return;
  const bool Shrinks = V < FCount;
  FCount = V;
  if (Shrinks)
    MarkMinMaxStale();
  else
    SamplesChanged();
}

template <class Policy> bool TBufferCore<Policy>::Grow(int64_t K)
{
  const int64_t C = FCount + K;
  bool Ok = true;
  // With FDelta 100 a full buffer of 100 grows to 201 for one more sample, so the appends that
  // follow need no resize. Too much spare room is trimmed instead: reaching 500 of 1000 resizes to
  // 550.
  if (C > FTotalItems)
    Ok = SetCapacity(C + FDelta);
  else if (FTotalItems - C > FDelta)
    Ok = SetCapacity(C + FDelta / 2);
  if (!Ok)
    return false;
  if (C > 0)
    FCount = static_cast<int32_t>(C);
  SamplesChanged();
  return true;
}

template <class Policy> bool TBufferCore<Policy>::MakeRoom(int32_t Location, int64_t Elements)
{
  // Location equal to FCount is allowed and appends; anything further would leave a gap of
  // unwritten samples.
  if (Location < 0 || Location > FCount) {
    if (FOverflowCall)
      RaiseOverflow();
    return false;
  }
  // Summed in 64 bits so that it cannot overflow. With 10 samples, 5 elements from location 8 need
  // 13, so the count grows by 3.
  const int64_t Need = int64_t{Location} + Elements;
  return Need <= FCount || Grow(Need - FCount);
}

template <class Policy> void TBufferCore<Policy>::SetDelta(uint16_t V)
{
  if (V == FDelta)
    return;
  // The new size is never below FCount, so no sample is lost. FDelta is set afterwards and keeps
  // its old value if this raises.
  SetCapacity(std::max<int64_t>(FMinimumItems, int64_t{V} + FCount));
  FDelta = V;
}

template <class Policy> void TBufferCore<Policy>::SetMinimumItems(int32_t V)
{
  V = std::max(V, 0);
  if (V == FMinimumItems)
    return;
  // Capacity becomes exactly V, which may also reduce it; the samples stay, as V exceeds their
  // count.
  if (FCount < V)
    SetCapacity(V);
  FMinimumItems = V;
}

template <class Policy> void TBufferCore<Policy>::SetDataType(TDataType T)
{
  if (T == FDataType)
    return;
  GlobalChanged();
  if (FData.empty()) {
    FDataType = T;
    return;
  }
  // Converts into a buffer of the new type first, as this storage is about to be dropped. A
  // conversion that raises does so here, while this buffer still holds its samples and type.
  TBufferCore Temp(T, FMinimumItems, FDelta);
  CopyTo(&Temp, 0, FCount, true);
  // Emptied under the old type, since the unit size and the freeing of objects depend on
  // FDataType. The copy back is then between equal types and moves raw bytes.
  SetCapacity(0);
  FDataType = T;
  Temp.CopyTo(this, 0, Temp.FCount, true);
  MarkMinMaxStale();
}

// Keeps the samples below Value; unlike Clear it zeroes nothing.
template <class Policy> void TBufferCore<Policy>::Reset(int32_t Value) { SetCount(std::max(Value, 0)); }

template <class Policy> void TBufferCore<Policy>::Clear()
{
  if (FData.empty())
    return;
  // Objects are freed while their handles can still be read; the memset below wipes them.
  if (FDataType == btObject)
    FreeObjects(0, FCount);
  std::memset(FData.data(), 0, static_cast<size_t>(FCount) * UnitSize());
  // A cleared buffer reports 0 for both extremes, not the empty values of a new one. Location 0
  // matters: a first sample other than 0 stored there then differs from the recorded minimum and
  // triggers a rescan. Capacity is kept.
  FMin = TVMaxMin{0, 0, 0};
  FMax = TVMaxMin{0, 0, 0};
  MinMaxChanged = false;
  FCount = 0;
  SamplesChanged();
  GlobalChanged();
}

template <class Policy> void TBufferCore<Policy>::GlobalChanged()
{
  if (OnGlobalChanged)
    OnGlobalChanged(this);
}

// --- extremes

template <class Policy> void TBufferCore<Policy>::EmptyMinMax()
{
  FMin = TVMaxMin{BufferEmptyMin, 0, -1};
  FMax = TVMaxMin{BufferEmptyMax, 0, -1};
}

// Signals SamplesChanged itself, so callers need not. While the flag is set UpdateMinMax does
// nothing, which keeps long runs of writes cheap.
template <class Policy> void TBufferCore<Policy>::MarkMinMaxStale()
{
  MinMaxChanged = true;
  EmptyMinMax();
  SamplesChanged();
}

template <class Policy> void TBufferCore<Policy>::UpdateMinMax(int32_t Location)
{
  if (MinMaxChanged)
    return;
  if (FDataType == btObject)
    RaiseType("Object", "Integer");
  // Taken from storage after any narrowing, so the extremes match what getters return: 300 written
  // to a btShortInt buffer counts as 44.
  const long double V = ElementValue(Location);
  // The element that held an extreme has changed, and the next best value is unknown without a
  // scan. In 1, 5, 3, writing 9 over the 1 makes 3 the minimum.
  if ((Location == FMin.Location && V != FMin.Value) ||
      (Location != FMin.Location && Location == FMax.Location && V != FMax.Value)) {
    MarkMinMaxStale();
    return;
  }
  // Both tests run, since the first sample is minimum and maximum at once. Equal values keep the
  // earlier location.
  if (V < FMin.Value)
    FMin = TVMaxMin{V, 0, Location};
  if (V > FMax.Value)
    FMax = TVMaxMin{V, 0, Location};
}

template <class Policy> void TBufferCore<Policy>::RecalcMinMax()
{
  if (!MinMaxChanged)
    return;
  // Fires while the flag is still set, so a handler must not ask this buffer for Min or Max: that
  // would lead straight back here.
  GlobalChanged();
  EmptyMinMax();
  // Cleared before the scan because UpdateMinMax returns at once while it is set.
  MinMaxChanged = false;
  // A shortcut with the same result as the loop below. The helper reads element 0 unchecked, hence
  // the test for FCount.
  if (FCount > 0 && (FDataType == btSmallInt || FDataType == btShortInt)) {
    if (FDataType == btSmallInt)
      buffers_detail::SmallIntegerExtremes<int16_t>(Element(0), FCount, FMin, FMax);
    else
      buffers_detail::SmallIntegerExtremes<int8_t>(Element(0), FCount, FMin, FMax);
    return;
  }
  try {
    for (int32_t I = 0; I < FCount; ++I)
      UpdateMinMax(I);
  } catch (...) {
    // UpdateMinMax raises for btObject; the flag goes back so that extremes from an unfinished
    // scan are not taken as valid.
    MarkMinMaxStale();
    throw;
  }
}

// Rescans even when the extremes pass as current, which is needed after writes through Data or
// GetAsPointer, as these bypass UpdateMinMax.
template <class Policy> void TBufferCore<Policy>::SetMinMax()
{
  MarkMinMaxStale();
  RecalcMinMax();
}

template <class Policy> long double TBufferCore<Policy>::Min() { return MinRecord().Value; }
template <class Policy> long double TBufferCore<Policy>::Max() { return MaxRecord().Value; }

// Returns a reference to the member, so later changes to the buffer show through it. Location is
// -1 when there are no samples, except after Clear.
template <class Policy> const TVMaxMin& TBufferCore<Policy>::MinRecord()
{
  RecalcMinMax();
  return FMin;
}

template <class Policy> const TVMaxMin& TBufferCore<Policy>::MaxRecord()
{
  RecalcMinMax();
  return FMax;
}

// --- element access

template <class Policy> long double TBufferCore<Policy>::ElementValue(int32_t Location)
{
  using namespace buffers_detail;
  // The range is not checked here; callers do that. For btObject the result is the handle number.
  const uint8_t* P = Element(Location);
  switch (FDataType) {
  case btFloat:
    return LoadExtended(P);
  case btDouble:
    return Load<double>(P);
  case btLong:
  case btInteger:
    return Load<int32_t>(P);
  case btShortInt:
    return Load<int8_t>(P);
  case btSmallInt:
    return Load<int16_t>(P);
  case btObject:
    return Load<uint32_t>(P);
  default:
    return 0;
  }
}

template <class Policy> int64_t TBufferCore<Policy>::ElementInteger(int32_t Location)
{
  if (FDataType == btFloat || FDataType == btDouble)
    return Round(ElementValue(Location));
  return static_cast<int64_t>(ElementValue(Location));
}

template <class Policy> void TBufferCore<Policy>::StoreValue(int32_t Location, long double V)
{
  using namespace buffers_detail;
  switch (FDataType) {
  case btFloat:
    SaveExtended(Element(Location), V);
    break;
  case btDouble:
    Save(Element(Location), static_cast<double>(V));
    break;
  case btNone:
    break;
  default:
    // Integer types round first and then wrap: 70000.0 stored in a btSmallInt buffer becomes 4464.
    StoreInteger(Location, Round(V));
    break;
  }
}

template <class Policy> void TBufferCore<Policy>::StoreInteger(int32_t Location, int64_t V)
{
  using namespace buffers_detail;
  if (FDataType == btNone)
    return;
  uint8_t* P = Element(Location);
  switch (FDataType) {
  case btFloat:
    SaveExtended(P, static_cast<long double>(V));
    break;
  case btDouble:
    Save(P, static_cast<double>(V));
    break;
  case btShortInt:
    Save(P, Cut<int8_t>(V));
    break;
  case btSmallInt:
    Save(P, Cut<int16_t>(V));
    break;
  // The number is taken as a handle. A different one frees the object held so far, which must
  // happen before Save because FreeObjects reads the old handle from the element; the same one
  // keeps the object.
  case btObject: {
    const uint32_t Old = Load<uint32_t>(P);
    const auto New = static_cast<uint32_t>(Cut<int32_t>(V));
    if (Old != New)
      FreeObjects(Location, Location + 1);
    Save(P, New);
    break;
  }
  default:
    Save(P, Cut<int32_t>(V));
    break;
  }
}

template <class Policy> long double TBufferCore<Policy>::GetAsFloat(int32_t Location)
{
  if (!InRange(Location)) {
    if (FOverflowCall)
      RaiseOverflow();
    // The series is counted from index 0, not from the last sample: with first value 10 and unit
    // 0.5, index 4 of a 3-sample buffer reads 12.
    return Series(Location);
  }
  if (FDataType == btObject)
    RaiseType("Object", "Integer");
  return ElementValue(Location);
}

template <class Policy> double TBufferCore<Policy>::GetAsDouble(int32_t Location)
{
  return static_cast<double>(GetAsFloat(Location));
}

template <class Policy> int32_t TBufferCore<Policy>::GetAsInteger(int32_t Location)
{
  if (!InRange(Location)) {
    if (FOverflowCall)
      RaiseOverflow();
    return buffers_detail::Cut<int32_t>(Round(Series(Location)));
  }
  if (FDataType == btObject)
    RaiseType("Object", "Integer");
  return buffers_detail::Cut<int32_t>(ElementInteger(Location));
}

template <class Policy> int32_t TBufferCore<Policy>::GetAsLong(int32_t Location)
{
  // Unlike GetAsInteger, this reads object buffers too and returns the raw handle.
  if (InRange(Location) && FDataType == btObject)
    return buffers_detail::Load<int32_t>(Element(Location));
  if (!InRange(Location) && FOverflowCall)
    RaiseOverflow();
  if (!InRange(Location))
    return buffers_detail::Cut<int32_t>(Round(Series(Location)));
  return buffers_detail::Cut<int32_t>(ElementInteger(Location));
}

template <class Policy> int8_t TBufferCore<Policy>::GetAsShortint(int32_t Location)
{
  if (!InRange(Location)) {
    if (FOverflowCall) {
      if constexpr (Policy::SizeIndexMessage)
        throw typename Policy::Error(Format(BufferSizeIndexText, {FCount, Location}));
      else
        RaiseOverflow();
    }
    return buffers_detail::Cut<int8_t>(Round(Series(Location)));
  }
  if (FDataType == btObject)
    RaiseType("Object", "Shortint");
  return buffers_detail::Cut<int8_t>(ElementInteger(Location));
}

template <class Policy> int16_t TBufferCore<Policy>::ConvertToSmallint(int32_t Location)
{
  if (!InRange(Location)) {
    if (FOverflowCall)
      RaiseOverflow();
    return buffers_detail::Cut<int16_t>(Round(Series(Location)));
  }
  if (FDataType == btObject)
    RaiseType("Object", "Shortint");
  // Larger samples wrap and are not capped: 40000 reads as -25536.
  return buffers_detail::Cut<int16_t>(ElementInteger(Location));
}

template <class Policy> void TBufferCore<Policy>::SetAsFloat(int32_t Location, long double NewElement)
{
  if (!InRange(Location)) {
    if (FOverflowCall)
      RaiseOverflow();
    return;
  }
  if (FDataType == btObject)
    RaiseType("Object", "Integer");
  // The element is stored before UpdateMinMax runs, as that reads it back from storage.
  StoreValue(Location, NewElement);
  SamplesChanged();
  UpdateMinMax(Location);
}

template <class Policy> void TBufferCore<Policy>::SetAsDouble(int32_t Location, double NewElement)
{
  SetAsFloat(Location, NewElement);
}

template <class Policy> void TBufferCore<Policy>::SetAsInteger(int32_t Location, int32_t NewElement)
{
  // SetAsLong would take the number as a handle, so object buffers are refused before anything is
  // stored.
  if (InRange(Location) && FDataType == btObject)
    RaiseType("Object", "Integer");
  SetAsLong(Location, NewElement);
}

template <class Policy> void TBufferCore<Policy>::SetAsLong(int32_t Location, int32_t NewElement)
{
  if (!InRange(Location)) {
    if (FOverflowCall)
      RaiseOverflow();
    return;
  }
  StoreInteger(Location, NewElement);
  SamplesChanged();
  UpdateMinMax(Location);
}

template <class Policy> void TBufferCore<Policy>::SetAsShortint(int32_t Location, int8_t NewElement)
{
  SetAsLong(Location, NewElement);
}

template <class Policy> void TBufferCore<Policy>::SetAsSmallint(int32_t Location, int16_t NewElement)
{
  SetAsSmallintEx(Location, NewElement, true);
}

template <class Policy>
void TBufferCore<Policy>::SetAsSmallintEx(int32_t Location, int16_t NewElement, bool InvokeMinMaxUpdateCurrent)
{
  if (!InRange(Location)) {
    if (FOverflowCall)
      RaiseOverflow();
    return;
  }
  StoreInteger(Location, NewElement);
  SamplesChanged();
  // Without the update the extremes may no longer fit the samples; a caller that passes false has
  // to call SetMinMax when its writes are done.
  if (InvokeMinMaxUpdateCurrent)
    UpdateMinMax(Location);
}

template <class Policy> uint8_t* TBufferCore<Policy>::GetAsPointer(int32_t Location)
{
  if (!InRange(Location)) {
    if (FOverflowCall)
      RaiseOverflow();
    return nullptr;
  }
  // A btNone buffer can have a count but no storage, so even an index in range may give null.
  return FData.empty() ? nullptr : Element(Location);
}

template <class Policy> TObject* TBufferCore<Policy>::GetAsObject(int32_t Location)
{
  if (!InRange(Location)) {
    if (FOverflowCall)
      RaiseOverflow();
    return nullptr;
  }
  // btLong elements can carry handles as well, but objects first stored through such a buffer are
  // not owned by it.
  if (FDataType == btObject || FDataType == btLong)
    return ObjectOf(buffers_detail::Load<uint32_t>(Element(Location)));
  if (FDataType == btNone)
    return nullptr;
  RaiseType(TypeName(), "Object");
}

template <class Policy> void TBufferCore<Policy>::SetAsObject(int32_t Location, TObject* NewElement)
{
  if (!InRange(Location)) {
    if (FOverflowCall)
      RaiseOverflow();
    return;
  }
  if (FDataType == btNone)
    return;
  if (FDataType != btObject && FDataType != btLong)
    RaiseType(TypeName(), "Object");
  uint8_t* P = Element(Location);
  // Storing the same object again must not free it, hence the comparison before the old one is
  // released.
  if (FDataType == btObject && ObjectOf(buffers_detail::Load<uint32_t>(P)) != NewElement)
    FreeObjects(Location, Location + 1);
  buffers_detail::Save(P, HandleOf(NewElement));
  SamplesChanged();
}

// --- objects

template <class Policy> uint32_t TBufferCore<Policy>::HandleOf(TObject* Obj)
{
  if (Obj == nullptr)
    return 0;
  // An object already known gets its existing handle, so it has a single entry however many
  // elements refer to it.
  for (size_t I = 0; I < FObjects.size(); ++I)
    if (FObjects[I].Obj == Obj)
      return static_cast<uint32_t>(I + 1);
  // Ownership is settled by the data type at the moment the object is first stored. Handles are
  // table positions plus 1, which leaves 0 for none.
  FObjects.push_back(TObjectEntry{Obj, FDataType == btObject});
  return static_cast<uint32_t>(FObjects.size());
}

template <class Policy> TObject* TBufferCore<Policy>::ObjectOf(uint32_t Handle) const
{
  // A freed object's entry holds null, so other elements with the same handle read null and not a
  // dangling pointer.
  return Handle == 0 || Handle > FObjects.size() ? nullptr : FObjects[Handle - 1].Obj;
}

template <class Policy> void TBufferCore<Policy>::FreeObjects(int32_t From, int32_t To)
{
  for (int32_t I = std::max(From, 0); I < To && I < FTotalItems; ++I) {
    const uint32_t Handle = buffers_detail::Load<uint32_t>(Element(I));
    // Elements can hold numbers that were never issued as handles, for instance through SetAsLong;
    // those are passed over.
    if (Handle == 0 || Handle > FObjects.size())
      continue;
    TObjectEntry& Entry = FObjects[Handle - 1];
    if (Entry.Owned && Entry.Obj != nullptr)
      TObjectDeleter()(Entry.Obj);
    // The entry stays in the table, so later handles keep their positions and neither another
    // element nor the destructor frees the object twice.
    Entry.Obj = nullptr;
  }
}

// --- appending

template <class Policy> void TBufferCore<Policy>::AddFloat(long double Value)
{
  // Grow raises the count first, so FCount - 1 is a valid index for the setter. If the storage
  // limit refuses, nothing is added.
  if (Grow(1))
    SetAsFloat(FCount - 1, Value);
}

template <class Policy> void TBufferCore<Policy>::AddDouble(double Value)
{
  if (Grow(1))
    SetAsDouble(FCount - 1, Value);
}

template <class Policy> void TBufferCore<Policy>::AddLong(int32_t Value)
{
  if (Grow(1))
    SetAsLong(FCount - 1, Value);
}

template <class Policy> void TBufferCore<Policy>::AddInteger(int32_t Value)
{
  if (Grow(1))
    SetAsInteger(FCount - 1, Value);
}

template <class Policy> void TBufferCore<Policy>::AddShortInt(int8_t Value)
{
  if (Grow(1))
    SetAsShortint(FCount - 1, Value);
}

template <class Policy> void TBufferCore<Policy>::AddSmallInt(int16_t Value)
{
  if (Grow(1))
    SetAsSmallint(FCount - 1, Value);
}

// --- copies

template <class Policy>
void TBufferCore<Policy>::CopyTo(TBufferCore* Dest, int32_t From, int32_t ACount, bool Adjustment)
{
  if (From >= FCount || ACount <= 0 || From < 0 || Dest == nullptr)
    return;
  ACount = std::min(ACount, FCount - From);
  const bool Raw = Dest->FDataType == FDataType;
  // Object references are owned by one buffer: copying them would free them twice.
  if (Dest->FDataType == btObject || (Dest->FDataType == btNone && !Raw))
    Dest->RaiseAssign();
  // Dest is only ever enlarged: copying 3 samples into a Dest of 5 leaves its samples 3 and 4 in
  // place.
  if (Adjustment && ACount >= Dest->FCount)
    Dest->Grow(ACount - Dest->FCount);
  // Without Adjustment, or when the growth was refused, only what fits in Dest is copied.
  ACount = std::min(ACount, Dest->FCount);
  // Marked before the loop so that the setters skip the upkeep of the extremes.
  Dest->MarkMinMaxStale();
  if (Raw) {
    // memmove copes with overlap, which occurs when Dest is this buffer.
    if (ACount > 0 && UnitSize() > 0)
      std::memmove(Dest->Element(0), Element(From), static_cast<size_t>(ACount) * UnitSize());
  } else {
    for (int32_t I = 0; I < ACount; ++I) {
      switch (Dest->FDataType) {
      case btFloat:
        Dest->SetAsFloat(I, GetAsFloat(From + I));
        break;
      case btLong:
        Dest->SetAsLong(I, GetAsLong(From + I));
        break;
      case btInteger:
        Dest->SetAsInteger(I, GetAsInteger(From + I));
        break;
      case btShortInt:
        Dest->SetAsShortint(I, GetAsShortint(From + I));
        break;
      case btSmallInt:
        Dest->SetAsSmallint(I, GetAsSmallint(From + I));
        break;
      default:
        Dest->SetAsDouble(I, GetAsDouble(From + I));
        break;
      }
    }
  }
  // Marked again because this signals SamplesChanged once the new samples are in place; the raw
  // copy signals nothing itself.
  Dest->MarkMinMaxStale();
  Dest->GlobalChanged();
}

template <class Policy> void TBufferCore<Policy>::Assign(TBufferCore* Buffer)
{
  if (Buffer == nullptr) {
    SetCapacity(0);
    return;
  }
  // This buffer keeps its own data type and the samples are converted to it. An empty Buffer
  // changes nothing, as CopyTo returns at once.
  Buffer->CopyTo(this, 0, Buffer->FCount, true);
}

template <class Policy> void TBufferCore<Policy>::Assign_(TBufferCore* Buffer)
{
  if (Buffer == nullptr) {
    SetCapacity(0);
    return;
  }
  // The type comes first: capacity is counted in elements of that type, and the final Assign can
  // then copy raw bytes.
  SetDataType(Buffer->FDataType);
  FOverflowCall = Buffer->FOverflowCall;
  SetCapacity(Buffer->FTotalItems);
  FDelta = Buffer->FDelta;
  FMinimumItems = Buffer->FMinimumItems;
  FFirstValue = Buffer->FFirstValue;
  FUnitValue = Buffer->FUnitValue;
  Assign(Buffer);
}

// --- negative transform and raw reads

template <class Policy> void TBufferCore<Policy>::SetNegative(bool B)
{
  if (B == FNegative)
    return;
  // Samples are rewritten in place whenever the flag changes, in either direction. The flag is set
  // afterwards, so it stays as it was if the data type is refused.
  NegateElements<typename Policy::Error>(Data(), FCount, FDataType);
  FNegative = B;
  SamplesChanged();
  GlobalChanged();
}

template <class Policy> int32_t TBufferCore<Policy>::BlockRead(TStream& File, int32_t Location, int32_t RecordCount)
{
  // Capped by the size of the whole file, not by what is left from its position, so the read below
  // can still come up short.
  const int64_t Records = std::min<int64_t>(RecordCount, File.Size());
  const uint16_t Unit = UnitSize();
  if (Records <= 0 || Unit == 0)
    return -1;
  // Rounded up to whole elements: 5 bytes for a two-byte type need room for 3.
  if (!MakeRoom(Location, (Records + Unit - 1) / Unit))
    return 0;
  if (File.Read(Element(Location), Records) != Records)
    throw EInOutError("Read beyond end of file");
  // The bytes went in past the setters, so the extremes know nothing of them.
  MarkMinMaxStale();
  return static_cast<int32_t>(Records);
}
