#pragma once
// Definitions of the blob reader and writer of TBufferCore. Included only by the unit that instantiates the core.
//
// The reader never reads past the bytes it is given: a malformed blob ends with result 0 (the buffer unchanged or
// emptied, as each step says); only a refused storage size with the stored OverflowCall set and zip failures raise.
// With RefuseDamage set, a blob that holds bytes but yields no samples, or whose body does not match its header,
// raises Policy::Error with a DamagedBlobText instead (the buffer emptied first): a prefix cut short, a version that
// is not read, an archive size that is negative or beyond the bytes given, an archive without the entry or with an
// empty one, a body header size of neither layout or beyond the body, a sample count that is negative, 0, beyond the
// storage limit or other than the body holds, a data type that is no number or a sample size other than the type's.
// Only a body header of the other set's layout, which the VGraph reader does not read, still reads as 0.

#include "BuffersBlobFormat.h"
#include "BuffersCoreImpl.h"

#include "rtl/SysUtils.h"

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

template <class Policy> void TBufferCore<Policy>::RefuseIfDamaged(const std::string& Fault)
{
  if (!FRefuseDamage)
    return;
  Reset(0);
  throw typename Policy::Error(DamagedBlobText(Fault));
}

template <class Policy> int32_t TBufferCore<Policy>::ReadBlob(TStream& In, const TBodyCodec& Decompress)
{
  const int64_t Size = In.Size();
  if (In.Position() < 0)
    return 0;
  if (Size - In.Position() < BlobPrefixSize) {
    RefuseIfDamaged("it holds " + std::to_string(std::max<int64_t>(Size - In.Position(), 0)) + " of the " +
                    std::to_string(BlobPrefixSize) + " bytes of its prefix");
    return 0;
  }
  std::array<uint8_t, BlobPrefixSize> PrefixBytes{};
  if (In.Read(PrefixBytes.data(), BlobPrefixSize) != BlobPrefixSize)
    return 0;
  const TBlobPrefixHeader P = DecodeBlobPrefix(PrefixBytes);
  const long double V = P.Version;
  TBlobScratchStream Scratch;
  TMemoryStream& Body = Scratch.Stream();

  if (V > 3) {
    // Zipped; a size that is negative or beyond the bytes left makes the blob unreadable.
    const std::string Declared = "it declares an archive of " + std::to_string(P.CompressedSize) + " bytes";
    if (P.CompressedSize != 0 && (P.CompressedSize < 0 || P.CompressedSize > Size - In.Position()))
      RefuseIfDamaged(Declared + ", but " + std::to_string(Size - In.Position()) + " bytes follow");
    if (P.CompressedSize <= 0 || P.CompressedSize > Size - In.Position())
      return 0;
    TMemoryStream Archive;
    Archive.CopyFrom(In, P.CompressedSize);
    Decompress(Archive, Body);
    if (Body.Size() == 0)
      RefuseIfDamaged(Declared + (BlobArchiveHasEntry(Archive)
                                      ? ", but its entry \"" + std::string(BlobEntryName) + "\" is empty"
                                      : ", but it holds no entry \"" + std::string(BlobEntryName) + "\""));
    Body.SetPosition(0);
    return ReadBody(Body, P.BodySize, V);
  }
  // Version 1 holds no samples; 3, below 1 and what is no number are not read.
  if (V == 1)
    Reset(0);
  if (!(V > 1 && V < 3)) {
    RefuseIfDamaged("it declares the version " + FloatToStr(V));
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

template <class Policy>
int32_t TBufferCore<Policy>::ReadBody(TMemoryStream& Body, int64_t BodySize, long double Version)
{
  const std::string DeclaredHeader = "it declares a body header of " + std::to_string(BodySize) + " bytes";
  if (BodySize != PackedBodySize && BodySize != AlignedBodySize)
    RefuseIfDamaged(DeclaredHeader);
  if (Policy::PGraph ? BodySize > AlignedBodySize : BodySize != PackedBodySize) {
    Reset(0);
    return 0;
  }
  // Unless damage is refused, an empty body reads as nothing, however it came to be empty.
  if (const int64_t Left = Body.Size() - Body.Position(); Left < BodySize) {
    RefuseIfDamaged(DeclaredHeader + ", but its body holds " + std::to_string(Left));
    return 0;
  }
  const std::vector<uint8_t> HeaderBytes = Body.ReadBytes(BodySize);
  TBlobBodyHeader H = DecodeBodyHeader(HeaderBytes, Policy::PGraph && BodySize != PackedBodySize);
  Reset(0);

  constexpr int32_t CountCap = 16777215;
  const std::string Declared = "it declares " + std::to_string(H.bhCount) + " samples";
  if (H.bhCount > CountCap)
    H.bhCount = CountCap - 1;
  if (H.bhMinimumItems > CountCap)
    H.bhMinimumItems = CountCap - 1;
  if (H.bhCount < 0) {
    RefuseIfDamaged(Declared);
    return 0;
  }
  // Samples are numbers, each as wide as its type.
  if (H.bhDataType >= btObject)
    RefuseIfDamaged("it declares samples of the type " + DataTypeText(H.bhDataType));
  else if (const uint16_t Width = DataTypeUnitSize(static_cast<TDataType>(H.bhDataType)); H.bhUnitSize != Width)
    RefuseIfDamaged("it declares " + std::to_string(H.bhUnitSize) + "-byte samples of the type " +
                    DataTypeText(H.bhDataType) + ", which are " + std::to_string(Width) + " bytes wide");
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

  // A zipped body ends with its samples; a plain one is followed by whatever follows the blob.
  if (Body.Position() != Expected || Expected > INT32_MAX ||
      (FRefuseDamage && Version > 3 && Body.Size() != Expected)) {
    RefuseIfDamaged(HeldText() + " bytes of them");
    Reset(0);
    return 0;
  }
  if (FCount == 0)
    RefuseIfDamaged(Declared);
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
