// Fuzz target of the lead blob readers of both graph sets: the input is read as a LeadDataBlob (an X blob, then a Y
// blob from the same stream) under the lead password, by the VGraph and by the PGraph reader. The kept corpus was
// written with the crafting helpers of vgraph/tests/BlobFixtures.h (packed and aligned leads, a plain blob, narrower,
// wider and float elements, a bare prefix, a truncated blob).

#include "LeadBlobReaders.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  ReadLeadBlobBothWays(std::vector<uint8_t>(Data, Data + Size));
  return 0;
}
