#pragma once
// Reads bytes as a LeadDataBlob (an X blob, then a Y blob from the same stream) under the lead password, with the
// reader of each graph set, as the boards and the report graphs read a lead; failures of the readers are swallowed.

#include "Buffers.h"
#include "utPBuffersDB.h"

#include "rtl/Streams.h"

#include <cstdint>
#include <vector>

inline void ReadLeadBlobBothWays(const std::vector<uint8_t>& Bytes)
{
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
}
