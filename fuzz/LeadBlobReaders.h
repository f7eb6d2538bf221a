#pragma once
// Reads bytes as a LeadDataBlob (an X blob, then a Y blob from the same stream) under the lead password, with the
// reader of each graph set, as the boards and the report graphs read a lead, and once more refusing damage, as the
// report is checked when it is opened; failures of the readers are swallowed.
// A body can also be read as the Y blob of a lead: zipped afresh under the lead password, so that its bytes reach the
// readers behind the archive's password and CRC (a mutated archive almost never keeps them), or sealed by hand with a
// right check byte over a method, sizes, CRC and data that may lie, so that they reach the one-entry reader's paths
// after the check byte.

#include "Buffers.h"
#include "BuffersBlobFormat.h"
#include "utPBuffersDB.h"

#include "rtl/Streams.h"
#include "zip/ZipWriter.h"
#include "zip/tests/SealedArchives.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// One pass of both readers over Bytes; with Refuse set, damage raises and the field is read as one lead.
inline void ReadLeadBlobBothReaders(const std::vector<uint8_t>& Bytes, bool Refuse)
{
  {
    TBytesStream S(Bytes);
    TDbVBuffer X(btFloat, 0, 0), Y(btFloat, 0, 0);
    for (TDbVBuffer* B : {&X, &Y}) {
      B->SetPassword(LeadBlobPassword);
      B->SetRefuseDamage(Refuse);
    }
    try {
      ReadLeadDataBlob(S, X, Y);
      if (Y.Count() > 0)
        (void)Y.Max();
    } catch (const Exception&) {
    }
  }
  {
    TBytesStream S(Bytes);
    TDBBuffer X(btFloat, 0, 0), Y(btFloat, 0, 0);
    for (TDBBuffer* B : {&X, &Y}) {
      B->Password = LeadBlobPassword;
      B->SetRefuseDamage(Refuse);
    }
    try {
      ReadLeadDataBlob(S, X, Y);
      int32_t Lo = 0, Hi = 0;
      if (Y.Count() > 0)
        Y.GetLocalMinMaxAsSmallInt(0, Lo, Hi);
    } catch (const Exception&) {
    }
  }
}

inline void ReadLeadBlobBothWays(const std::vector<uint8_t>& Bytes)
{
  ReadLeadBlobBothReaders(Bytes, false);
  ReadLeadBlobBothReaders(Bytes, true);
}

// A LeadDataBlob of an empty X blob and a Y blob whose archive holds Body, its prefix declaring BodySize.
inline std::vector<uint8_t> LeadBlobAroundArchive(const std::vector<uint8_t>& Archive, uint16_t BodySize)
{
  const auto Empty = EncodeBlobPrefix(TBlobPrefixHeader{});
  TBlobPrefixHeader Prefix;
  Prefix.BodySize = BodySize;
  Prefix.CompressedSize = static_cast<int32_t>(Archive.size());
  const auto Y = EncodeBlobPrefix(Prefix);
  std::vector<uint8_t> Out(Empty.size() + Y.size() + Archive.size());
  auto At = std::copy(Empty.begin(), Empty.end(), Out.begin());
  At = std::copy(Y.begin(), Y.end(), At);
  std::copy(Archive.begin(), Archive.end(), At);
  return Out;
}

// Archive read as the archive of the Y blob of a lead, once with the packed and once with the aligned body size in
// its prefix.
inline void ReadLeadArchiveBothWays(const std::vector<uint8_t>& Archive)
{
  ReadLeadBlobBothWays(LeadBlobAroundArchive(Archive, PackedBodySize));
  ReadLeadBlobBothWays(LeadBlobAroundArchive(Archive, AlignedBodySize));
}

// Body read as the Y blob of a lead, zipped afresh.
inline void ReadLeadBodyBothWays(const std::vector<uint8_t>& Body)
{
  ReadLeadArchiveBothWays(ZipBytesAsEntry(Body, BlobEntryName, LeadBlobPassword));
}

// The rest of Bytes read as the Y blob of a lead, sealed by hand as its first 8 bytes choose: the method stored, the
// data deflated or not whatever the method says, and a CRC, a size, a name and a cut of the data that may lie.
inline void ReadLeadBodySealedAsChosen(const std::vector<uint8_t>& Bytes)
{
  if (Bytes.size() < 8)
    return;
  const uint8_t Choice = Bytes[0];
  sealedarchives::TSealing S;
  S.Method = (Choice & 3) == 0 ? 0 : (Choice & 3) == 3 ? Bytes[1] : 8;
  S.Deflate = (Choice & 4) != 0 ? S.Method == 0 : S.Method != 0;
  const std::vector<uint8_t> Body(Bytes.begin() + 8, Bytes.end());
  if ((Choice & 8) != 0)
    S.Crc = static_cast<uint32_t>(Bytes[2] | Bytes[3] << 8 | Bytes[4] << 16) | static_cast<uint32_t>(Bytes[5]) << 24;
  if ((Choice & 16) != 0)
    S.Size = static_cast<uint32_t>(static_cast<int64_t>(Body.size()) + static_cast<int16_t>(Bytes[6] | Bytes[7] << 8));
  if ((Choice & 32) != 0)
    S.Cut = Bytes[1];
  if ((Choice & 64) != 0)
    S.Name = "Samples";
  ReadLeadArchiveBothWays(sealedarchives::Seal(Body, LeadBlobPassword, S));
}
