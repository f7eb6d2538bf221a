#include "Buffers.h"

#include "rtl/Streams.h"

#include <memory>

void TDbVBuffer::Compress(TMemoryStream& InStrm, TMemoryStream& OutStrm) { ZipBlobBody(InStrm, OutStrm, FPassword); }

void TDbVBuffer::Decompress(TMemoryStream& InStrm, TMemoryStream& OutStrm)
{
  UnzipBlobBody(InStrm, OutStrm, FPassword);
}

int32_t TDbVBuffer::ReadFrom(TMemoryStream& Stream)
{
  return ReadBlob(Stream, [this](TMemoryStream& In, TMemoryStream& Out) { Decompress(In, Out); });
}

int32_t TDbVBuffer::BRead(TMemoryStream* Stream, int32_t /*Offset*/)
{
  if (Stream == nullptr || Stream->Size() == 0) {
    Reset(0);
    return 0;
  }
  return ReadFrom(*Stream);
}

void TDbVBuffer::BWriteToStream(TMemoryStream* Stream, int32_t Offset)
{
  std::unique_ptr<TMemoryStream> Temp;
  if (Stream == nullptr) {
    Temp = std::make_unique<TMemoryStream>();
    Temp->SetPosition(Offset);
    Stream = Temp.get();
  }
  WriteBlob(
      *Stream, false, [this](TMemoryStream& In, TMemoryStream& Out) { Compress(In, Out); },
      [this](TMemoryStream& In, TMemoryStream& Out) { Decompress(In, Out); });
}
