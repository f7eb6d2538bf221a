// Fuzz target of the lead blob readers of both graph sets. Every input is read by the VGraph and by the PGraph reader
// under the lead password, each once quietly and once refusing damage as the report check does: first as a
// LeadDataBlob (an X blob, then a Y blob from the same stream), which fuzzes the prefix and the archive; then as the
// body of the Y blob, zipped afresh by the harness, so that mutations of the body header and the samples reach the
// readers behind the archive's password and CRC; last, its first 8 bytes choosing how, the rest as that body sealed by
// hand with a right check byte over a method, sizes, CRC and data that may lie, so that mutations reach the one-entry
// reader behind its check byte. The kept corpus was written with the crafting helpers of vgraph/tests/BlobFixtures.h
// (packed and aligned leads, a plain blob, narrower, wider and float elements, a bare prefix, a truncated blob), with
// the bodies of those blobs, and holds what longer runs found.

#include "LeadBlobReaders.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  const std::vector<uint8_t> Bytes(Data, Data + Size);
  ReadLeadBlobBothWays(Bytes);
  ReadLeadBodyBothWays(Bytes);
  ReadLeadBodySealedAsChosen(Bytes);
  return 0;
}
