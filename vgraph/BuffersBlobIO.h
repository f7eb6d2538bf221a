#pragma once
// Definitions of the blob reader and writer of TBufferCore. Included only by the unit that instantiates the core.
//
// The reader never reads past the bytes it is given: a malformed blob ends with result 0 (the buffer unchanged or
// emptied, as each step says); only a refused storage size with the stored OverflowCall set and zip failures raise.
// With RefuseDamage set, a blob whose sizes contradict its bytes raises Policy::Error with a DamagedBlobText instead
// (the buffer emptied first): an archive size that is negative or beyond the bytes given, a body header size beyond
// every layout or beyond the body, a sample count that is negative, beyond the storage limit or beyond the body.

#include "BuffersBlobFormat.h"
#include "BuffersCoreImpl.h"

#include <string>

template <class Policy> TBlobBufferHeader TBufferCore<Policy>::BlobHeader(bool Aligned)
{
  RecalcMinMax();
  TBlobBufferHeader H;
  H.Prefix.Version = BlobVersion;
  H.Prefix.BodySize = Aligned ? AlignedBodySize : PackedBodySize;
  H.Prefix.CompressedSize = 0;
  H.Body.bhCount = FCount;
  H.Body.bhUnitSize = UnitSize();
  H.Body.bhDataType = FDataType;
  H.Body.bhOverflowCall = FOverflowCall ? 1 : 0;
  H.Body.bhFirstValue = FFirstValue;
  H.Body.bhUnitValue = FUnitValue;
  H.Body.bhMin = FMin;
  H.Body.bhMax = FMax;
  H.Body.bhMinimumItems = FMinimumItems;
  H.Body.bhDelta = FDelta;
  return H;
}

template <class Policy>
int32_t TBufferCore<Policy>::WriteBlob(TMemoryStream& Target, bool Aligned, const TBodyCodec& Compress,
                                       const TBodyCheck& Check)
{
  if (FData.empty() || FCount == 0)
    SetCount(0);
  const int64_t Offset = Target.Position();
  TBlobBufferHeader H = BlobHeader(Aligned);

  TBlobScratchStream Scratch;
  TMemoryStream& Body = Scratch.Stream();
  Body.WriteBytes(EncodeBodyHeader(H.Body, Aligned));
  const int64_t SampleBytes = int64_t{H.Body.bhCount} * H.Body.bhUnitSize;
  if (SampleBytes > 0 && !FNegative) {
    Body.WriteBuffer(FData.data(), SampleBytes);
  } else if (SampleBytes > 0) {
    std::vector<uint8_t> Samples(FData.begin(), FData.begin() + SampleBytes);
    NegateElements<typename Policy::Error>(Samples.data(), FCount, FDataType);
    Body.WriteBytes(Samples);
  }

  TMemoryStream Archive;
  if (H.Body.bhCount >= 1) {
    Compress(Body, Archive);
    Check(Archive);
    H.Prefix.CompressedSize = static_cast<int32_t>(Archive.Size());
  }
  Target.WriteBytes(EncodeBlobPrefix(H.Prefix));
  if (Archive.Size() > 0)
    Target.WriteBuffer(Archive.Memory(), Archive.Size());
  if (Target.Position() != Offset + H.Prefix.CompressedSize + BlobPrefixSize)
    throw typename Policy::Error(BufferWriteFailText);
  return H.Prefix.CompressedSize + BlobPrefixSize;
}

namespace BlobPlain {
// The body as it stands, in place of the archive.
inline void Copy(TMemoryStream& In, TMemoryStream& Out)
{
  Out.Clear();
  if (In.Size() > 0)
    Out.WriteBuffer(In.Memory(), In.Size());
  Out.SetPosition(0);
}
} // namespace BlobPlain

template <class Policy> int32_t TBufferCore<Policy>::WritePlainBlob(TMemoryStream& Target, bool Aligned)
{
  return WriteBlob(Target, Aligned, BlobPlain::Copy, [](TMemoryStream&) {});
}

template <class Policy> int32_t TBufferCore<Policy>::ReadPlainBlob(TStream& In)
{
  return ReadBlob(In, BlobPlain::Copy);
}

template <class Policy> void TBufferCore<Policy>::RefuseIfDamaged(const std::string& Declared)
{
  if (!FRefuseDamage)
    return;
  Reset(0);
  throw typename Policy::Error(DamagedBlobText(Declared));
}

template <class Policy> int32_t TBufferCore<Policy>::ReadBlob(TStream& In, const TBodyCodec& Decompress)
{
  const int64_t Size = In.Size();
  if (Size - In.Position() < BlobPrefixSize || In.Position() < 0)
    return 0;
  std::array<uint8_t, BlobPrefixSize> PrefixBytes{};
  if (In.Read(PrefixBytes.data(), BlobPrefixSize) != BlobPrefixSize)
    return 0;
  const TBlobPrefixHeader P = DecodeBlobPrefix(PrefixBytes);
  const long double V = P.Version;
  TBlobScratchStream Scratch;
  TMemoryStream& Body = Scratch.Stream();

  if (V > 3) {
    // Zipped; a size that is negative or beyond the bytes left makes the blob unreadable.
    if (P.CompressedSize != 0 && (P.CompressedSize < 0 || P.CompressedSize > Size - In.Position()))
      RefuseIfDamaged("an archive of " + std::to_string(P.CompressedSize) + " bytes, but " +
                      std::to_string(Size - In.Position()) + " bytes follow");
    if (P.CompressedSize <= 0 || P.CompressedSize > Size - In.Position())
      return 0;
    TMemoryStream Archive;
    Archive.CopyFrom(In, P.CompressedSize);
    Decompress(Archive, Body);
    Body.SetPosition(0);
    return ReadBody(Body, P.BodySize, V);
  }
  if (V == 3 || V < 1)
    return 0;
  if (V >= 1 && V < 3) {
    if (V == 1) {
      Reset(0);
      return 0;
    }
    const int64_t BodyStart = In.Position();
    if (Size > BodyStart)
      Body.CopyFrom(In, Size - BodyStart);
    Body.SetPosition(0);
    const int64_t BodySize = V == 2 ? static_cast<uint16_t>(P.CompressedSize & 0xFFFF) : P.BodySize;
    const int32_t Result = ReadBody(Body, BodySize, V);
    In.SetPosition(BodyStart + Body.Position());
    return Result;
  }
  return 0; // a NaN or unnormal version matches no branch
}

template <class Policy>
int32_t TBufferCore<Policy>::ReadBody(TMemoryStream& Body, int64_t BodySize, long double Version)
{
  if (BodySize > AlignedBodySize)
    RefuseIfDamaged("a body header of " + std::to_string(BodySize) + " bytes");
  if (Policy::PGraph ? BodySize > AlignedBodySize : BodySize != PackedBodySize) {
    Reset(0);
    return 0;
  }
  // An empty body reads as nothing, however it came to be empty.
  if (const int64_t Left = Body.Size() - Body.Position(); Left < BodySize) {
    if (Left > 0)
      RefuseIfDamaged("a body header of " + std::to_string(BodySize) + " bytes, but its body holds " +
                      std::to_string(Left));
    return 0;
  }
  const std::vector<uint8_t> HeaderBytes = Body.ReadBytes(BodySize);
  TBlobBodyHeader H = DecodeBodyHeader(HeaderBytes, Policy::PGraph && BodySize != PackedBodySize);
  Reset(0);

  constexpr int32_t CountCap = 16777215;
  const std::string Declared = std::to_string(H.bhCount) + " samples";
  if (H.bhCount > CountCap)
    H.bhCount = CountCap - 1;
  if (H.bhMinimumItems > CountCap)
    H.bhMinimumItems = CountCap - 1;
  if (H.bhCount < 0) {
    RefuseIfDamaged(Declared);
    return 0;
  }
  FOverflowCall = H.bhOverflowCall != 0;
  FFirstValue = H.bhFirstValue;
  FUnitValue = H.bhUnitValue;
  if (Version > 1) {
    if constexpr (Policy::PGraph) {
      SetMinimumItems(H.bhMinimumItems);
      SetDelta(H.bhDelta);
    } else {
      FMinimumItems = std::max(H.bhMinimumItems, 0);
      FDelta = H.bhDelta;
    }
  }
  const TDataType Type = H.bhDataType < 8 ? static_cast<TDataType>(H.bhDataType) : FDataType;
  // Object references are never taken from a blob.
  if (Type == btObject)
    return 0;
  SetDataType(Type);

  if (int64_t{H.bhCount} * UnitSize() >= BufferStorageLimit)
    RefuseIfDamaged(Declared);
  SetCount(H.bhCount);
  if (FCount != H.bhCount) {
    RefuseIfDamaged(Declared);
    Reset(0);
    return 0;
  }
  const auto HeldText = [&] { return Declared + ", but its body holds " + std::to_string(Body.Size() - BodySize); };

  const int64_t Stored = H.bhUnitSize;
  const int64_t Unit = UnitSize();
  const int64_t Expected = BodySize + int64_t{H.bhCount} * Stored;
  auto Left = [&Body] { return Body.Size() - Body.Position(); };
  if (FData.empty() || Stored == 0) {
    Reset(0);
  } else if (Stored == Unit) {
    const int64_t Bytes = std::min(int64_t{FCount} * Unit, std::max<int64_t>(Left(), 0));
    Body.Read(FData.data(), Bytes);
  } else if (Stored < Unit) {
    for (int32_t I = 0; I < FCount; ++I) {
      if (Left() < Stored) {
        // A short body leaves no partial samples behind.
        RefuseIfDamaged(HeldText() + " bytes of them");
        Reset(0);
        return 0;
      }
      Body.Read(Element(I) + (Unit - Stored), Stored);
    }
  } else {
    for (int32_t I = 0; I < FCount && Left() >= Stored; ++I) {
      Body.Seek(Stored - Unit, soCurrent);
      Body.Read(Element(I), Unit);
    }
  }

  if (Body.Position() != Expected || Expected > INT32_MAX) {
    RefuseIfDamaged(HeldText() + " bytes of them");
    Reset(0);
    return 0;
  }
  if (Policy::PGraph && (H.bhMin.Location == 0 || H.bhMax.Location == 0)) {
    MarkMinMaxStale();
  } else {
    FMin = H.bhMin;
    FMax = H.bhMax;
    MinMaxChanged = false;
  }
  SamplesChanged();
  const auto Result = static_cast<int32_t>(Expected);
  if (Result > 0 && FNegative && FCount > 0)
    NegateElements<typename Policy::Error>(Data(), FCount, FDataType);
  return Result;
}
