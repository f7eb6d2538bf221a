#pragma once
// A lead blob whose sealing waits until its bytes are read. The two buffers of a curve (X, then Y) are kept as plain
// blobs: laid out as the blob writer lays them out, with each body in the clear where its archive stands
// (TBufferCore::WritePlainBlob). The first read of the field's bytes seals them with the buffers' passwords into what
// TDbVCurve::WriteValues writes; a reader that only needs the samples reads the plain blobs instead
// (TBufferCore::ReadPlainBlob), the same bodies without an archive to open.
//
// Errors: sealing raises what the blob writer raises, when the bytes are first read.

#include "Buffers.h"

#include "data/Field.h"

#include <string>

class TDeferredLeadBlob : public TBlobSource
{
public:
  // X and Y as they stand now; they are not referred to afterwards.
  TDeferredLeadBlob(TDbVBuffer& X, TDbVBuffer& Y);

  // The plain blobs of X and Y, back to back.
  const TBytes& Plain() const { return FPlain; }
  // The deferred blob of Field's current record when it is sealed with Password, which a reader of its bytes would
  // open it with; nullptr when the field holds bytes or is Null, or for another password.
  static const TDeferredLeadBlob* Of(const TBlobField& Field, const std::string& Password);

protected:
  TBytes Make() const override;

private:
  TBytes FPlain;
  std::string FPasswordX;
  std::string FPasswordY;
};
