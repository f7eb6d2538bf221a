/*
 * Copies both buffers into one plain byte run at construction and turns that run into sealed blobs
 * when Make is called, so the bytes and the two passwords taken here are all that is needed later.
 */
#include "DeferredLeadBlob.h"

#include "rtl/Streams.h"

TDeferredLeadBlob::TDeferredLeadBlob(TDbVBuffer& X, TDbVBuffer& Y) : FPasswordX(X.Password()), FPasswordY(Y.Password())
{
  TMemoryStream Stream;
  X.WritePlainBlob(Stream, false);
  Y.WritePlainBlob(Stream, false);
  Stream.SetPosition(0);
  FPlain = Stream.ReadBytes(Stream.Size());
}

const TDeferredLeadBlob* TDeferredLeadBlob::Of(const TBlobField& Field, const std::string& Password)
{
  const auto* Deferred = dynamic_cast<const TDeferredLeadBlob*>(Field.BlobSource().get());
  return Deferred != nullptr && Deferred->FPasswordX == Password && Deferred->FPasswordY == Password ? Deferred
                                                                                                     : nullptr;
}

TBytes TDeferredLeadBlob::Make() const
{
  TMemoryStream Plain;
  Plain.WriteBytes(FPlain);
  Plain.SetPosition(0);
  TMemoryStream Sealed;
  // One position runs through both passes: the first read leaves Plain at the start of Y's blob,
  // so the order must match the constructor's.
  for (const std::string* Password : {&FPasswordX, &FPasswordY}) {
    // Read back as the writer wrote it, then written as a sealed blob: the same header and body.
    TDbVBuffer B(btSmallInt, 20, 20);
    B.SetPassword(*Password);
    B.ReadPlainBlob(Plain);
    B.BWriteToStream(&Sealed, 0);
  }
  Sealed.SetPosition(0);
  return Sealed.ReadBytes(Sealed.Size());
}
