#pragma once
// The lead sample blob format shared by both graph sets: the 16-byte prefix, the body header in its packed 76-byte
// and aligned 88-byte layouts, and the password archive holding the body as its one entry "Zip buffer".
//
// Codec functions work field by field on little-endian bytes; extended values are exactly 10 bytes. Decoding never
// reads past the bytes given. Zip failures raise EZipArchiveError (zip/ZipError.h).

#include "BuffersBlobKept.h"
#include "BuffersCore.h"

#include "rtl/Streams.h"
#include "zip/ZipReader.h"
#include "zip/ZipSealedEntry.h"
#include "zip/ZipWriter.h"

#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

inline constexpr int BlobPrefixSize = 16;
inline constexpr uint16_t PackedBodySize = 76;
inline constexpr uint16_t AlignedBodySize = 88;
inline constexpr long double BlobVersion = 4.0L;
inline constexpr char BlobEntryName[] = "Zip buffer";
// The archive password of every lead blob both graph sets write.
inline constexpr char LeadBlobPassword[] = "r&W5n*k8";
// Tags a lead's blob field carries while a component writes or clears it, and while one reads it.
inline constexpr intptr_t BlobFieldWritingTag = 1000001;
inline constexpr intptr_t BlobFieldReadingTag = 1000002;
// Largest body an archive may expand to: the widest body header, twice the storage limit of samples.
inline constexpr uint64_t BlobBodyLimit = AlignedBodySize + 2 * BufferStorageLimit;

// The message of a damaged blob; Fault says what is wrong with it.
inline std::string DamagedBlobText(const std::string& Fault) { return "Damaged sample blob: " + Fault; }

// The name of a stored data type ordinal ("Smallint"), or its number when it names no type.
inline std::string DataTypeText(uint8_t Ordinal)
{
  constexpr const char* Names[] = {"Float", "Long", "Integer", "Shortint", "Smallint", "Double", "Object", "None"};
  return Ordinal < 8 ? Names[Ordinal] : std::to_string(Ordinal);
}

struct TBlobPrefixHeader
{
  long double Version = BlobVersion;
  uint16_t BodySize = PackedBodySize;
  int32_t CompressedSize = 0;
};

struct TBlobBodyHeader
{
  int32_t bhCount = 0;
  uint16_t bhUnitSize = 0;
  uint8_t bhDataType = 0;
  uint8_t bhOverflowCall = 0;
  long double bhFirstValue = 0;
  long double bhUnitValue = 0;
  TVMaxMin bhMin;
  TVMaxMin bhMax;
  int32_t bhMinimumItems = 0;
  uint16_t bhDelta = 0;
};

struct TBlobBufferHeader
{
  TBlobPrefixHeader Prefix;
  TBlobBodyHeader Body;
};

namespace blob_detail {
// Field offsets: count, unit size, data type, overflow call, first value, unit value, min, max, minimum items, delta.
inline constexpr std::array<int, 10> PackedOffsets{0, 4, 6, 7, 8, 18, 28, 44, 60, 64};
inline constexpr std::array<int, 10> AlignedOffsets{0, 4, 6, 7, 8, 24, 40, 56, 72, 76};

inline void WriteMaxMin(TStream& S, const TVMaxMin& M)
{
  S.WriteExtended(M.Value);
  S.WriteU16(0); // reserved bytes are written as zero
  S.WriteI32(M.Location);
}

inline TVMaxMin ReadMaxMin(TStream& S)
{
  TVMaxMin M;
  M.Value = S.ReadExtended();
  M.Reserved = S.ReadU16();
  M.Location = S.ReadI32();
  return M;
}
} // namespace blob_detail

inline std::array<uint8_t, BlobPrefixSize> EncodeBlobPrefix(const TBlobPrefixHeader& P)
{
  TBytesStream S;
  S.WriteExtended(P.Version);
  S.WriteU16(P.BodySize);
  S.WriteI32(P.CompressedSize);
  std::array<uint8_t, BlobPrefixSize> Out{};
  std::copy(S.Bytes().begin(), S.Bytes().end(), Out.begin());
  return Out;
}

inline TBlobPrefixHeader DecodeBlobPrefix(std::span<const uint8_t, BlobPrefixSize> Bytes)
{
  TBytesStream S(std::vector<uint8_t>(Bytes.begin(), Bytes.end()));
  TBlobPrefixHeader P;
  P.Version = S.ReadExtended();
  P.BodySize = S.ReadU16();
  P.CompressedSize = S.ReadI32();
  return P;
}

// A prefix of the form an empty buffer writes: a zipped version with no archive.
inline bool IsEmptyBlobPrefix(const TBlobPrefixHeader& P) { return P.Version > 3 && P.CompressedSize == 0; }

// The body header in the packed (76 bytes) or aligned (88 bytes) layout; padding and reserved bytes are zero.
inline std::vector<uint8_t> EncodeBodyHeader(const TBlobBodyHeader& H, bool Aligned)
{
  const auto& Off = Aligned ? blob_detail::AlignedOffsets : blob_detail::PackedOffsets;
  TBytesStream S;
  S.SetSize(Aligned ? AlignedBodySize : PackedBodySize);
  S.SetPosition(Off[0]);
  S.WriteI32(H.bhCount);
  S.WriteU16(H.bhUnitSize);
  S.WriteU8(H.bhDataType);
  S.WriteU8(H.bhOverflowCall);
  S.WriteExtended(H.bhFirstValue);
  S.SetPosition(Off[5]);
  S.WriteExtended(H.bhUnitValue);
  S.SetPosition(Off[6]);
  blob_detail::WriteMaxMin(S, H.bhMin);
  blob_detail::WriteMaxMin(S, H.bhMax);
  S.WriteI32(H.bhMinimumItems);
  S.WriteU16(H.bhDelta);
  return S.Bytes();
}

// Decodes the body header from Bytes in the given layout; bytes beyond Bytes read as zero (a short aligned header
// is read as far as it reaches).
inline TBlobBodyHeader DecodeBodyHeader(std::span<const uint8_t> Bytes, bool Aligned)
{
  const auto& Off = Aligned ? blob_detail::AlignedOffsets : blob_detail::PackedOffsets;
  std::vector<uint8_t> Padded(AlignedBodySize, 0);
  std::copy_n(Bytes.begin(), std::min<size_t>(Bytes.size(), Padded.size()), Padded.begin());
  TBytesStream S(std::move(Padded));
  TBlobBodyHeader H;
  H.bhCount = S.ReadI32();
  H.bhUnitSize = S.ReadU16();
  H.bhDataType = S.ReadU8();
  H.bhOverflowCall = S.ReadU8();
  H.bhFirstValue = S.ReadExtended();
  S.SetPosition(Off[5]);
  H.bhUnitValue = S.ReadExtended();
  S.SetPosition(Off[6]);
  H.bhMin = blob_detail::ReadMaxMin(S);
  H.bhMax = blob_detail::ReadMaxMin(S);
  H.bhMinimumItems = S.ReadI32();
  H.bhDelta = S.ReadU16();
  return H;
}

// A memory stream each thread lends to one blob write or read at a time, so that blobs written or read one after
// another reuse its storage rather than touching fresh memory for each body. Storage above ScratchKeepSize is given
// back after use; a write or read nested in another gets a stream of its own.
class TBlobScratchStream
{
public:
  static constexpr int64_t ScratchKeepSize = int64_t{4} << 20;
  TBlobScratchStream() : FShared(Shared()), FStream(FShared.InUse ? FOwn : FShared.Stream)
  {
    if (&FStream == &FShared.Stream)
      FShared.InUse = true;
    FStream.SetSize(0);
  }
  ~TBlobScratchStream()
  {
    if (&FStream != &FShared.Stream)
      return;
    if (FStream.Capacity() > ScratchKeepSize)
      FStream.Clear();
    FShared.InUse = false;
  }
  TBlobScratchStream(const TBlobScratchStream&) = delete;
  TBlobScratchStream& operator=(const TBlobScratchStream&) = delete;
  TMemoryStream& Stream() { return FStream; }

private:
  struct TShared
  {
    TMemoryStream Stream;
    bool InUse = false;
  };
  static TShared& Shared()
  {
    thread_local TShared S;
    return S;
  }
  TShared& FShared;
  TMemoryStream FOwn;
  TMemoryStream& FStream;
};

// The archive of In (from its start) with its one entry "Zip buffer" under Password, into Out (cleared, rewound).
inline void ZipBlobBody(TMemoryStream& In, TMemoryStream& Out, const std::string& Password)
{
  Out.Clear();
  In.SetPosition(0);
  const std::span<const uint8_t> Data(In.Memory(), static_cast<size_t>(In.Size()));
  const std::vector<uint8_t> Archive = ZipBytesAsEntry(Data, BlobEntryName, Password);
  Out.WriteBytes(Archive);
  Out.SetPosition(0);
}

// The entry "Zip buffer" of the archive In under Password, into Out (cleared, rewound); Out stays empty when the
// archive has no such entry. A body above BlobBodyLimit raises. An archive whose body is kept (BuffersBlobKept.h) is
// not extracted again.
inline void UnzipBlobBody(TMemoryStream& In, TMemoryStream& Out, const std::string& Password)
{
  // Emptied, not freed: a scratch stream keeps its storage for the next body.
  Out.SetSize(0);
  Out.SetPosition(0);
  In.SetPosition(0);
  const std::span<const uint8_t> Archive(In.Memory(), static_cast<size_t>(In.Size()));
  if (const std::vector<uint8_t>* Kept = TBlobBodiesKept::Find(Archive, Password)) {
    Out.WriteBytes(*Kept);
    Out.SetPosition(0);
    return;
  }
  const auto KeepBody = [&] {
    TBlobBodiesKept::Keep(Archive, Password, std::span<const uint8_t>(Out.Memory(), static_cast<size_t>(Out.Size())));
  };
  // The body goes straight into Out, sized once, but only after the entry's name, sizes and check byte passed; the
  // reader passes no more than the size it declares.
  if (const std::optional<uint64_t> Size = SealedEntrySize(Archive, BlobEntryName, Password, BlobBodyLimit)) {
    Out.SetSize(static_cast<int64_t>(*Size));
    uint8_t* At = Out.Memory();
    if (StreamSealedEntry(Archive, BlobEntryName, Password, BlobBodyLimit, [&At](const uint8_t* Data, size_t Count) {
          std::memcpy(At, Data, Count);
          At += Count;
        })) {
      KeepBody();
      return;
    }
    Out.SetSize(0);
  }
  const TZipReader Reader(Archive);
  if (Reader.FindEntry(BlobEntryName) < 0)
    return;
  Out.WriteBytes(Reader.ReadEntry(BlobEntryName, Password, BlobBodyLimit));
  Out.SetPosition(0);
  KeepBody();
}

// Whether the archive In holds an entry "Zip buffer", whatever its content.
inline bool BlobArchiveHasEntry(TMemoryStream& In)
{
  const std::span<const uint8_t> Archive(In.Memory(), static_cast<size_t>(In.Size()));
  return TZipReader(Archive).FindEntry(BlobEntryName) >= 0;
}

// Extracts the entry "Zip buffer" of the archive In under Password as UnzipBlobBody does, raising what it raises,
// without keeping the body: the check of a blob just written.
inline void CheckBlobBody(TMemoryStream& In, const std::string& Password)
{
  const std::span<const uint8_t> Archive(In.Memory(), static_cast<size_t>(In.Size()));
  if (StreamSealedEntry(Archive, BlobEntryName, Password, BlobBodyLimit, nullptr))
    return;
  const TZipReader Reader(Archive);
  const int64_t Index = Reader.FindEntry(BlobEntryName);
  if (Index >= 0)
    Reader.MeasureEntryAt(Index, Password, BlobBodyLimit);
}

// Reads a LeadDataBlob from Stream's position: the X blob into X, then the Y blob into Y, as a lead field is read.
// With RefuseDamage set on Y, a field that ends after its X blob, or holds bytes after its Y blob, raises as a damaged
// blob does (an empty field is no lead and reads as one).
template <class TBuffer> void ReadLeadDataBlob(TMemoryStream& Stream, TBuffer& X, TBuffer& Y)
{
  X.BRead(&Stream, 0, nullptr);
  if (Stream.Size() > 0 && Stream.Position() >= Stream.Size())
    Y.RefuseIfDamaged("the lead ends after its X blob");
  Y.BRead(&Stream, 0, nullptr);
  if (const int64_t After = Stream.Size() - Stream.Position(); After > 0)
    Y.RefuseIfDamaged(std::to_string(After) + " bytes follow the lead's Y blob");
}
