/*
 * Builds the bytes of lead fields, sound or damaged, and a one-record table to hold them. A TCraft
 * describes one blob: CraftBody lays out its header and samples, CraftBlob packs that body and
 * puts the prefix before it, and LeadField sets the result behind an empty X blob. SoundLead gives
 * the valid starting point, which DamagedLeads alters either before encoding or in the finished
 * bytes, pairing each field with its expected fault text.
 */
#pragma once
// Crafted lead blobs for the buffer tests of both graph sets, built with the shared blob codec.

#include "../BuffersBlobFormat.h"

#include "classes/Classes.h"
#include "data/DB.h"
#include "zip/tests/SealedArchives.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace blobfixtures {

inline constexpr char LeadPassword[] = "r&W5n*k8";

// The defaults describe a version 4 blob with a packed body header. Aligned and BodySize are set
// independently, so a test that changes the header layout must give the matching size too, or
// CraftBody cuts or pads the header.
struct TCraft
{
  long double Version = 4.0L;
  uint16_t BodySize = PackedBodySize;
  bool Aligned = false;
  TBlobBodyHeader Body;
  std::vector<uint8_t> Samples;
  std::vector<uint8_t> Extra; // bytes after the samples
  std::string Password = LeadPassword;
  std::string EntryName = BlobEntryName;
  // Applied last in CraftBlob, so it wins over PlainSizeField and holds for archived and plain
  // blobs alike.
  std::optional<int32_t> CompressedSize; // overrides the archive size in the prefix
  // Read for versions up to 3 only; without it those blobs store 0 here.
  std::optional<int32_t> PlainSizeField; // the prefix's last 4 bytes of a plain blob
};

// Writes each sample low byte first: -2 becomes FE FF. The cast to uint16_t makes the shift work
// on the bit pattern, not on a negative number.
inline std::vector<uint8_t> SmallIntBytes(const std::vector<int16_t>& Values)
{
  std::vector<uint8_t> Out;
  for (int16_t V : Values) {
    Out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(V) & 0xFF));
    Out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(V) >> 8));
  }
  return Out;
}

// Body header of a btSmallInt lead of Count samples.
inline TBlobBodyHeader SmallIntHeader(int32_t Count)
{
  TBlobBodyHeader H;
  H.bhCount = Count;
  H.bhUnitSize = 2;
  H.bhDataType = btSmallInt;
  H.bhOverflowCall = 1;
  H.bhFirstValue = 0;
  H.bhUnitValue = 1;
  // Fixed extremes, not computed from the samples, so they do not follow what SoundLead stores.
  H.bhMin = TVMaxMin{-5, 0, 1};
  H.bhMax = TVMaxMin{7, 0, 2};
  H.bhMinimumItems = 0;
  H.bhDelta = 100;
  return H;
}

inline std::vector<uint8_t> CraftBody(const TCraft& C)
{
  std::vector<uint8_t> Body = EncodeBodyHeader(C.Body, C.Aligned);
  // Samples start exactly at BodySize, as the prefix will declare: a longer encoded header is cut,
  // a shorter one is filled with zeros.
  Body.resize(C.BodySize, 0);
  Body.insert(Body.end(), C.Samples.begin(), C.Samples.end());
  Body.insert(Body.end(), C.Extra.begin(), C.Extra.end());
  return Body;
}

inline std::vector<uint8_t> CraftBlob(const TCraft& C)
{
  const std::vector<uint8_t> Body = CraftBody(C);
  TBlobPrefixHeader P;
  P.Version = C.Version;
  P.BodySize = C.BodySize;
  std::vector<uint8_t> Payload;
  // Version 4 is archived, while 3 and below are stored plain. NaN fails the comparison and is
  // stored plain as well.
  if (C.Version > 3) {
    Payload = ZipBytesAsEntry(Body, C.EntryName, C.Password);
    P.CompressedSize = static_cast<int32_t>(Payload.size());
  } else {
    Payload = Body;
    P.CompressedSize = C.PlainSizeField.value_or(0);
  }
  if (C.CompressedSize)
    P.CompressedSize = *C.CompressedSize;
  const auto Prefix = EncodeBlobPrefix(P);
  std::vector<uint8_t> Out(Prefix.size() + Payload.size());
  const auto At = std::copy(Prefix.begin(), Prefix.end(), Out.begin());
  std::copy(Payload.begin(), Payload.end(), At);
  return Out;
}

inline TBytesStream StreamOf(const std::vector<uint8_t>& Bytes) { return TBytesStream(Bytes); }

// The field of a lead: an empty X blob (a bare prefix of BodySize), the Y blob, then After.
inline std::vector<uint8_t> LeadField(const std::vector<uint8_t>& Y, const std::vector<uint8_t>& After = {},
                                      uint16_t BodySize = PackedBodySize)
{
  // X carries its prefix only. BodySize here is not taken from Y, so a caller whose Y uses another
  // header size must pass it as well.
  TBlobPrefixHeader Empty;
  Empty.BodySize = BodySize;
  const auto X = EncodeBlobPrefix(Empty);
  std::vector<uint8_t> Out(X.begin(), X.end());
  Out.insert(Out.end(), Y.begin(), Y.end());
  Out.insert(Out.end(), After.begin(), After.end());
  return Out;
}

// A sound btSmallInt lead of Count samples (0, 1, 2, ...) as the VGraph writer stores it, to be crafted further.
inline TCraft SoundLead(int32_t Count = 2500)
{
  TCraft C;
  C.Body = SmallIntHeader(Count);
  std::vector<int16_t> Samples;
  // The values wrap at 700 to stay within int16_t for a large Count: sample 699 is 699, sample 700
  // is 0 again.
  for (int32_t I = 0; I < Count; ++I)
    Samples.push_back(static_cast<int16_t>(I % 700));
  C.Samples = SmallIntBytes(Samples);
  return C;
}

// A lead field that holds bytes but yields no samples, or whose body does not match its header, with the fault each
// reader names after "Damaged sample blob: ".
struct TDamagedLead
{
  std::string What;
  std::vector<uint8_t> Field;
  std::string Fault;
};

inline std::vector<TDamagedLead> DamagedLeads()
{
  // Changes the description before encoding, so the archive and its declared size are rebuilt to
  // fit and only the intended fault remains.
  const auto Crafted = [](const std::function<void(TCraft&)>& Change) {
    TCraft C = SoundLead();
    Change(C);
    return CraftBlob(C);
  };
  const std::vector<uint8_t> Sound = CraftBlob(SoundLead());
  // Overwrites bytes of the finished blob and keeps its length and archive. At plus the number of
  // bytes must stay within Sound, as nothing checks it.
  const auto Patched = [&](size_t At, const std::vector<uint8_t>& Bytes) {
    std::vector<uint8_t> Y = Sound;
    std::copy(Bytes.begin(), Bytes.end(), Y.begin() + static_cast<std::ptrdiff_t>(At));
    return LeadField(Y);
  };
  // The version fills the first 10 bytes of the prefix. It is patched in because CraftBlob would
  // switch to a plain body for versions up to 3, and these cases need the archive kept.
  const auto Version = [&](long double V) {
    TBlobPrefixHeader P;
    P.Version = V;
    const auto Bytes = EncodeBlobPrefix(P);
    return Patched(0, std::vector<uint8_t>(Bytes.begin(), Bytes.begin() + 10));
  };
  const auto Archived = [](const std::vector<uint8_t>& Archive) {
    TBlobPrefixHeader P;
    P.CompressedSize = static_cast<int32_t>(Archive.size());
    const auto Prefix = EncodeBlobPrefix(P);
    std::vector<uint8_t> Y(Prefix.begin(), Prefix.end());
    Y.insert(Y.end(), Archive.begin(), Archive.end());
    return Y;
  };
  // Takes the archive size from the blob itself, so the expected text stays right if the
  // compressed length changes.
  const auto ArchiveText = [](const std::vector<uint8_t>& Y) {
    return "it declares an archive of " + std::to_string(Y.size() - BlobPrefixSize) + " bytes, but ";
  };
  const std::vector<uint8_t> Renamed = Crafted([](TCraft& C) { C.EntryName = "Samples"; });
  sealedarchives::TSealing Stored;
  Stored.Method = 0;
  Stored.Deflate = false;
  // Both empty archives use LeadPassword, like the sound lead, so the missing content is what sets
  // them apart.
  const std::vector<uint8_t> EmptyStored = Archived(sealedarchives::Seal({}, LeadPassword, Stored));
  const std::vector<uint8_t> EmptyDeflated = Archived(sealedarchives::Seal({}, LeadPassword));
  const std::vector<uint8_t> Archive(Sound.begin() + BlobPrefixSize, Sound.end());
  // Alters only the declared type and width; the samples remain 2,500 two-byte values, 5,000
  // bytes.
  const auto Width = [&](uint8_t Type, uint16_t UnitSize) {
    return LeadField(Crafted([&](TCraft& C) {
      C.Body.bhDataType = Type;
      C.Body.bhUnitSize = UnitSize;
    }));
  };
  // Offset 10 patches the body size and offset 12 the archive size, both low byte first. With the
  // archive size at 0, Y ends after its prefix and the whole archive counts as trailing bytes. The
  // count cases fail on arithmetic: 1,250 samples of 2 bytes need 2,500 bytes, not the 5,000 held.
  return {
      {"the archive's entry named otherwise", LeadField(Renamed),
       ArchiveText(Renamed) + "it holds no entry \"Zip buffer\""},
      {"an empty stored entry", LeadField(EmptyStored), ArchiveText(EmptyStored) + "its entry \"Zip buffer\" is empty"},
      {"an empty deflated entry", LeadField(EmptyDeflated),
       ArchiveText(EmptyDeflated) + "its entry \"Zip buffer\" is empty"},
      {"version 0", Version(0), "it declares the version 0"},
      {"version 1", Version(1), "it declares the version 1"},
      {"version 3", Version(3), "it declares the version 3"},
      {"version -4", Version(-4), "it declares the version -4"},
      {"version NaN", Version(std::numeric_limits<long double>::quiet_NaN()), "it declares the version NAN"},
      {"a body header of 0 bytes", Patched(10, {0, 0}), "it declares a body header of 0 bytes"},
      {"a body header of 50 bytes", Patched(10, {50, 0}), "it declares a body header of 50 bytes"},
      {"a sample size of 0", Width(btSmallInt, 0),
       "it declares 0-byte samples of the type Smallint, which are 2 bytes wide"},
      {"a sample size of 1 over 2-byte samples", Width(btSmallInt, 1),
       "it declares 1-byte samples of the type Smallint, which are 2 bytes wide"},
      {"extended samples over 2-byte samples", Width(btFloat, 2),
       "it declares 2-byte samples of the type Float, which are 10 bytes wide"},
      {"the data type object", Width(btObject, 2), "it declares samples of the type Object"},
      {"the data type 99", Width(99, 2), "it declares samples of the type 99"},
      {"0 samples over 2,500 held", LeadField(Crafted([](TCraft& C) { C.Body.bhCount = 0; })),
       "it declares 0 samples, but its body holds 5000 bytes of them"},
      {"1,250 samples over 2,500 held", LeadField(Crafted([](TCraft& C) { C.Body.bhCount = 1250; })),
       "it declares 1250 samples, but its body holds 5000 bytes of them"},
      {"a Y prefix of no archive with the archive after it", Patched(12, {0, 0, 0, 0}),
       std::to_string(Archive.size()) + " bytes follow the lead's Y blob"},
      {"100 bytes after the Y blob", LeadField(Sound, std::vector<uint8_t>(100, 0x5a)),
       "100 bytes follow the lead's Y blob"},
      {"the X blob only", LeadField({}), "the lead ends after its X blob"},
  };
}

// A lead table with one blob field "Lead_Data" and one record, browsing.
struct TLeadTable
{
  // Must stay the first member: members are initialised in declaration order, and the two below
  // are created with *Root.
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  TdxMemData* Table = TComponent::Create<TdxMemData>(*Root);
  TBlobField* LeadData = TComponent::Create<TBlobField>(*Root);

  TLeadTable()
  {
    LeadData->SetFieldName("Lead_Data");
    LeadData->SetDataSet(Table);
    Table->Open();
    Table->Append();
    Table->Post();
  }

  // Reads the field back through SaveToStream, so it shows what the current record holds.
  std::vector<uint8_t> Bytes() const
  {
    TBytesStream S;
    LeadData->SaveToStream(S);
    return S.Bytes();
  }
};

} // namespace blobfixtures
