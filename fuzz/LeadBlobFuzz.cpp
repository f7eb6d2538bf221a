// Fuzz target of the lead blob readers of both graph sets: the input is read as a LeadDataBlob (an X blob, then a Y
// blob from the same stream) under the lead password, by the VGraph and by the PGraph reader. The kept corpus was
// written with the crafting helpers of vgraph/tests/BlobFixtures.h (packed and aligned leads, a plain blob, narrower,
// wider and float elements, a bare prefix, a truncated blob).

#include "Buffers.h"
#include "utPBuffersDB.h"

#include "rtl/Streams.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  const std::vector<uint8_t> Bytes(Data, Data + Size);
  {
    TBytesStream S(Bytes);
    TDbVBuffer X(btFloat, 0, 0), Y(btFloat, 0, 0);
    X.SetPassword("r&W5n*k8");
    Y.SetPassword("r&W5n*k8");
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
    X.Password = "r&W5n*k8";
    Y.Password = "r&W5n*k8";
    try {
      X.BRead(&S, 0, nullptr);
      Y.BRead(&S, 0, nullptr);
      int32_t Lo = 0, Hi = 0;
      if (Y.Count() > 0)
        Y.GetLocalMinMaxAsSmallInt(0, Lo, Hi);
    } catch (const Exception&) {
    }
  }
  return 0;
}
