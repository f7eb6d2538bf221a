#pragma once
// Reads bytes as a LeadDataBlob (an X blob, then a Y blob from the same stream) under the lead password, with the
// reader of each graph set, as the boards and the report graphs read a lead; failures of the readers are swallowed.
// A body can also be read as the Y blob of a lead: zipped afresh under the lead password, so that its bytes reach the
// readers behind the archive's password and CRC (a mutated archive almost never keeps them).

#include "Buffers.h"
#include "BuffersBlobFormat.h"
#include "utPBuffersDB.h"

#include "rtl/Streams.h"
#include "zip/ZipWriter.h"

#include <cstdint>
#include <vector>

inline void ReadLeadBlobBothWays(const std::vector<uint8_t>& Bytes)
{
  {
    TBytesStream S(Bytes);
    TDbVBuffer X(btFloat, 0, 0), Y(btFloat, 0, 0);
    X.SetPassword(LeadBlobPassword);
    Y.SetPassword(LeadBlobPassword);
    try {
      X.BRead(&S, 0, nullptr);
      Y.BRead(&S, 0, nullptr);
      if (Y.Count() > 0)
        (void)Y.Max();
    } catch (const Exception&) {
    }
  }
  {
    TBytesStream S(Bytes);
    TDBBuffer X(btFloat, 0, 0), Y(btFloat, 0, 0);
    X.Password = LeadBlobPassword;
    Y.Password = LeadBlobPassword;
    try {
      X.BRead(&S, 0, nullptr);
      Y.BRead(&S, 0, nullptr);
      int32_t Lo = 0, Hi = 0;
      if (Y.Count() > 0)
        Y.GetLocalMinMaxAsSmallInt(0, Lo, Hi);
    } catch (const Exception&) {
    }
  }
}

// A LeadDataBlob of an empty X blob and a Y blob whose archive holds Body, its prefix declaring BodySize.
inline std::vector<uint8_t> LeadBlobAroundArchive(const std::vector<uint8_t>& Archive, uint16_t BodySize)
{
  const auto Empty = EncodeBlobPrefix(TBlobPrefixHeader{});
  TBlobPrefixHeader Prefix;
  Prefix.BodySize = BodySize;
  Prefix.CompressedSize = static_cast<int32_t>(Archive.size());
  const auto Y = EncodeBlobPrefix(Prefix);
  std::vector<uint8_t> Out(Empty.begin(), Empty.end());
  Out.insert(Out.end(), Y.begin(), Y.end());
  Out.insert(Out.end(), Archive.begin(), Archive.end());
  return Out;
}

// Body read as the Y blob of a lead, once with the packed and once with the aligned body size in its prefix.
inline void ReadLeadBodyBothWays(const std::vector<uint8_t>& Body)
{
  const std::vector<uint8_t> Archive = ZipBytesAsEntry(Body, BlobEntryName, LeadBlobPassword);
  ReadLeadBlobBothWays(LeadBlobAroundArchive(Archive, PackedBodySize));
  ReadLeadBlobBothWays(LeadBlobAroundArchive(Archive, AlignedBodySize));
}
