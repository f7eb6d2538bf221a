#pragma once
// TBuffer, the sample buffer of the PGraph set: the shared sample store (BuffersCore.h) plus cached local extremes,
// scaling, square and square-root casts and raw reads from text and memory.
//
// Errors raise EBufferException with the texts of BuffersCore.h; the square root of a negative sample raises
// EInvalidOp "Invalid floating point operation".

#include "BuffersBlobFormat.h"
#include "BuffersCore.h"

#include "rtl/Exceptions.h"

#include <string>

ORVAN_EXCEPTION_CLASS(EBufferException, Exception)

struct TBufferPolicy
{
  using Error = EBufferException;
  static constexpr bool SizeIndexMessage = false;
  static constexpr bool PGraph = true;
};

extern template class TBufferCore<TBufferPolicy>;

enum TBufferCast : uint8_t
{
  bcNone = 0,
  bcSqrt = 1,
  bcSqr = 2
};

using TMaxMin = TVMaxMin;
using TPrefixHeader = TBlobPrefixHeader;
using TBodyHeader = TBlobBodyHeader;
using TBufferHeader = TBlobBufferHeader;

class TBuffer : public TBufferCore<TBufferPolicy>
{
  ORVAN_CLASS(TBuffer, TObject)
  struct TLocalMinMax
  {
    int32_t FromLocation = -1;
    int32_t LoacalMin = 2147483647;
    int32_t LoacalMax = -2147483647;
    bool Calculated = false;
  };

  TBuffer(TDataType ADataType, int32_t AMinimumItems, int32_t ADelta)
      : TBufferCore<TBufferPolicy>(ADataType, AMinimumItems, ADelta)
  {
  }

  // Write-only properties: each setter appends one sample.
  void SetAddDouble(double V) { AddDouble(V); }
  void SetAddLong(int32_t V) { AddLong(V); }
  void SetAddInteger(int32_t V) { AddInteger(V); }
  void SetAddShortInt(int8_t V) { AddShortInt(V); }
  void SetAddSmallInt(int16_t V) { AddSmallInt(V); }

  // Version 4.0, body size 88, CompressedSize 0 and the body fields of this buffer.
  TBufferHeader GetHeader() { return BlobHeader(true); }

  // Extremes (through GetAsSmallint) of the samples from FromLocation on, cached for that FromLocation until any
  // sample changes. False with 2147483647 and -2147483647 when FromLocation is not inside the samples.
  bool GetLocalMinMaxAsSmallInt(int32_t FromLocation, int32_t& LoacalMin, int32_t& LoacalMax);
  // Multiplies every sample (integers clamped, then rounded); without samples and with OverflowCall clear,
  // UnitValue instead. Nothing at all for 1. The extremes are not updated.
  void Multiply(long double Mlt);
  // The Negative transform of the samples.
  void AbsAddition();
  void SetNegative(bool B) override;
  // Square root or square of every sample (integers clamped, then rounded); as Multiply without samples.
  void Cast(TBufferCast aBufferCast);
  // Stores the code of each byte of S, one element each, from Location on, making room for them first.
  void StringRead(int32_t Location, const std::string& S);
  // Copies aSizeInByte bytes of aSource into the storage from element aLocation on, making room for them first
  // (whole elements); returns the elements made room for. aSource is read only and stays the caller's.
  int32_t BufferRead(const void* aSource, int32_t aLocation, int32_t aSizeInByte);

protected:
  void SamplesChanged() override { LocalMinMax = TLocalMinMax{}; }
  // Value clamped for an integer type with limit Limit: above → Limit; at or below −Limit → 1 − Limit.
  static long double Clamp(long double V, long double Limit);
  // Applies F to every sample (integers clamped to their limit and rounded), else to UnitValue as Multiply says.
  template <class F> void MapSamples(F Fn);

  TLocalMinMax LocalMinMax;
};
