#include "utPBuffersDB.h"

#include "rtl/Streams.h"

#include <memory>

void TDBBuffer::Compress(long double /*Version*/, TMemoryStream& InStrm, TMemoryStream& OutStrm)
{
  ZipBlobBody(InStrm, OutStrm, Password);
}

void TDBBuffer::Decompress(long double /*Version*/, TMemoryStream& InStrm, TMemoryStream& OutStrm)
{
  try {
    UnzipBlobBody(InStrm, OutStrm, Password);
  } catch (Exception& E) {
    E.SetMessage(E.Message() + ". At utPBuffersDB.VCLZip.UnZipToStream()");
    throw;
  }
}

int32_t TDBBuffer::BRead(TMemoryStream* Stream, int32_t /*Offset*/)
{
  if (Stream == nullptr || Stream->Size() == 0) {
    Reset(0);
    return 0;
  }
  return ReadBlob(*Stream, [this](TMemoryStream& In, TMemoryStream& Out) { Decompress(BlobVersion, In, Out); });
}

int32_t TDBBuffer::BWriteToStream(TMemoryStream* Stream, int32_t Offset)
{
  std::unique_ptr<TMemoryStream> Temp;
  if (Stream == nullptr) {
    Temp = std::make_unique<TMemoryStream>();
    Temp->SetSize(Offset);
    Temp->SetPosition(Offset);
    Stream = Temp.get();
  }
  return WriteBlob(
      *Stream, true, [this](TMemoryStream& In, TMemoryStream& Out) { Compress(BlobVersion, In, Out); },
      [this](TMemoryStream& In, TMemoryStream& Out) { Decompress(BlobVersion, In, Out); });
}
