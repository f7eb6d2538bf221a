/*
 * Rescales stored samples, finds their extremes and fills them from text or raw memory. Multiply
 * and Cast each hand a function to MapSamples, which applies it sample by sample and fits integer
 * results to the element type. MapSamples and AbsAddition end with SamplesChanged, which empties
 * the cached local extremes, and then GlobalChanged. The two reads call MakeRoom before they store
 * anything.
 */
#include "utPBuffers.h"

#include "BuffersBlobIO.h"
#include "BuffersCoreImpl.h"

#include <cmath>

template class TBufferCore<TBufferPolicy>;

bool TBuffer::GetLocalMinMaxAsSmallInt(int32_t FromLocation, int32_t& LoacalMin, int32_t& LoacalMax)
{
  // An empty buffer fails this test for every index. The cache is emptied too, so the next valid
  // call scans again.
  if (FromLocation < 0 || FromLocation >= FCount) {
    LocalMinMax = TLocalMinMax{};
    LoacalMin = LocalMinMax.LoacalMin;
    LoacalMax = LocalMinMax.LoacalMax;
    return false;
  }
  if (!LocalMinMax.Calculated || LocalMinMax.FromLocation != FromLocation) {
    // Scanned into a local and stored whole, so an exception on the way leaves the old cache
    // intact. Samples 5, -3, 9 from index 1 give -3 and 9.
    TLocalMinMax Cache;
    for (int32_t I = FromLocation; I < FCount; ++I) {
      const int32_t V = GetAsSmallint(I);
      Cache.LoacalMin = std::min(Cache.LoacalMin, V);
      Cache.LoacalMax = std::max(Cache.LoacalMax, V);
    }
    Cache.Calculated = true;
    Cache.FromLocation = FromLocation;
    LocalMinMax = Cache;
  }
  LoacalMin = LocalMinMax.LoacalMin;
  LoacalMax = LocalMinMax.LoacalMax;
  return true;
}

long double TBuffer::Clamp(long double V, long double Limit)
{
  if (V > Limit)
    return Limit;
  // With Limit 127, 200 becomes 127, while -127 and -500 both become -126.
  if (V <= -Limit)
    return 1 - Limit;
  return V;
}

template <class F> void TBuffer::MapSamples(F Fn)
{
  if (FCount > 0) {
    // Checked before the loop, so a type without numeric samples is refused before any element
    // changes.
    if (FDataType == btObject || FDataType == btNone)
      RaiseAssign();
    for (int32_t I = 0; I < FCount; ++I) {
      const long double V = Fn(ElementValue(I));
      switch (FDataType) {
      case btFloat:
      case btDouble:
        StoreValue(I, V);
        break;
      case btShortInt:
        StoreInteger(I, Round(Clamp(V, 127)));
        break;
      case btSmallInt:
        StoreInteger(I, Round(Clamp(V, 32767)));
        break;
      default:
        // The remaining types share the 32-bit limit: squaring 50000 gives 2500000000, which is
        // stored as 2147483647.
        StoreInteger(I, Round(Clamp(V, 2147483647)));
        break;
      }
    }
    SamplesChanged();
  } else if (!FOverflowCall) {
    // Unlike integer samples, the unit value is neither clamped nor rounded.
    FUnitValue = Fn(FUnitValue);
  }
  GlobalChanged();
}

void TBuffer::Multiply(long double Mlt)
{
  // Returning here also keeps Clamp away from the lowest integers, which would change even at
  // factor 1.
  if (Mlt == 1)
    return;
  MapSamples([Mlt](long double V) { return V * Mlt; });
}

void TBuffer::Cast(TBufferCast aBufferCast)
{
  if (aBufferCast == bcNone) {
    // No cast: the samples stay exactly as they are (the clamp would move the lowest values).
    if (FCount > 0 && (FDataType == btObject || FDataType == btNone))
      RaiseAssign();
    GlobalChanged();
    return;
  }
  MapSamples([aBufferCast](long double V) {
    switch (aBufferCast) {
    case bcSqrt:
      if (V < 0 || std::isnan(V))
        throw EInvalidOp("Invalid floating point operation");
      return std::sqrt(V);
    case bcSqr:
      return V * V;
    default:
      return V;
    }
  });
}

void TBuffer::AbsAddition()
{
  NegateElements<EBufferException>(Data(), FCount, FDataType);
  SamplesChanged();
  GlobalChanged();
}

void TBuffer::SetNegative(bool B)
{
  if (B == FNegative)
    return;
  // A repeated value has returned above, so the samples are not transformed twice. The flag
  // follows the transform and keeps its old value if that raises.
  AbsAddition();
  FNegative = B;
}

void TBuffer::StringRead(int32_t Location, const std::string& S)
{
  if (S.empty())
    return;
  if (FDataType == btObject || FDataType == btNone)
    RaiseAssign();
  if (!MakeRoom(Location, static_cast<int64_t>(S.size())))
    return;
  for (size_t K = 0; K < S.size(); ++K) {
    const auto I = static_cast<int32_t>(Location + static_cast<int64_t>(K));
    // Read as unsigned, byte 0xE9 is stored as 233 even where char is signed; only the btShortInt
    // case turns it into -23.
    const auto Code = static_cast<unsigned char>(S[K]);
    switch (FDataType) {
    case btFloat:
      SetAsFloat(I, Code);
      break;
    case btDouble:
      SetAsDouble(I, Code);
      break;
    case btLong:
      SetAsLong(I, Code);
      break;
    case btInteger:
      SetAsInteger(I, Code);
      break;
    case btShortInt:
      SetAsShortint(I, static_cast<int8_t>(Code));
      break;
    default:
      SetAsSmallint(I, Code);
      break;
    }
  }
}

int32_t TBuffer::BufferRead(const void* aSource, int32_t aLocation, int32_t aSizeInByte)
{
  const int64_t Unit = UnitSize();
  if (aSizeInByte <= 0 || Unit == 0 || aSource == nullptr)
    return 0;
  // Rounds up to whole elements: 5 bytes in 2-byte units need 3, and the copy fills only the first
  // byte of the last one.
  const int64_t Elements = (aSizeInByte + Unit - 1) / Unit;
  if (!MakeRoom(aLocation, Elements))
    return 0;
  std::memcpy(Element(aLocation), aSource, static_cast<size_t>(aSizeInByte));
  MarkMinMaxStale();
  GlobalChanged();
  return static_cast<int32_t>(Elements);
}
