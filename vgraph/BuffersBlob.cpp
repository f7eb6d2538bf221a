/*
 * Moves a TDbVBuffer between memory, streams and a database field. Reads funnel into ReadFrom and
 * writes into WriteTo, which hand the core's ReadBlob and WriteBlob a codec bound to FPassword.
 */
#include "Buffers.h"

#include "data/DataSet.h"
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

int32_t TDbVBuffer::BRead(TMemoryStream* Stream, int32_t Offset, TBlobField* Field)
{
  if (!((Field != nullptr && !Field->IsNull()) || (Stream != nullptr && Stream->Size() > 0))) {
    Reset(0);
    return 0;
  }
  // Stream wins even when it is empty and Field is not; ReadBlob then finds no prefix and returns
  // 0.
  if (Stream != nullptr)
    return ReadFrom(*Stream);
  TMemoryStream Temp;
  Field->SaveToStream(Temp);
  Temp.SetPosition(Offset);
  return ReadFrom(Temp);
}

void TDbVBuffer::WriteTo(TMemoryStream& Stream)
{
  // The check runs before WriteBlob touches Stream, so an archive that fails to extract leaves
  // Stream unchanged.
  WriteBlob(
      Stream, false, [this](TMemoryStream& In, TMemoryStream& Out) { Compress(In, Out); },
      [this](TMemoryStream& In) { CheckBlobBody(In, FPassword); });
}

void TDbVBuffer::BWriteToStream(TMemoryStream* Stream, int32_t Offset)
{
  if (Stream != nullptr) {
    WriteTo(*Stream);
    return;
  }
  TMemoryStream Temp;
  Temp.SetSize(Offset);
  Temp.SetPosition(Offset);
  WriteTo(Temp);
}

void TDbVBuffer::BWrite(TMemoryStream* Stream, int32_t Offset, TBlobField* aField)
{
  if (aField == nullptr)
    return;
  TDataSet* DataSet = aField->DataSet();
  if (DataSet != nullptr && DataSet->State() != dsEdit && DataSet->State() != dsInsert)
    DataSet->Edit();
  // A nil Stream is replaced by a temporary one, so that the field still receives the blob.
  TMemoryStream Temp;
  if (Stream == nullptr) {
    // The blob starts at Offset: with 100, an empty buffer's 16-byte prefix ends at 116.
    Temp.SetSize(Offset);
    Temp.SetPosition(Offset);
    Stream = &Temp;
  }
  WriteTo(*Stream);
  aField->LoadFromStream(*Stream);
}
