/*
 * Carries a sample buffer between a blob field and memory streams, with its body zipped under
 * Password. BRead chooses the stream or the field's content and gives ReadBlob the unzip step.
 * BWrite gives WriteBlob the zip step and a check of the packed body, then loads the stream into
 * the field.
 */
#include "utPBuffersDB.h"

#include "data/DataSet.h"
#include "rtl/Streams.h"

void TDBBuffer::Compress(long double /*Version*/, TMemoryStream& InStrm, TMemoryStream& OutStrm)
{
  ZipBlobBody(InStrm, OutStrm, Password);
}

namespace {
// Runs an extraction; its exception leaves with the place of the extraction appended to the message.
template <class TWork> void Extracting(TWork&& Work)
{
  try {
    Work();
  } catch (Exception& E) {
    // The exception is caught by reference and rethrown bare, so it keeps its own type and carries
    // the longer message.
    E.SetMessage(E.Message() + ". At utPBuffersDB.VCLZip.UnZipToStream()");
    throw;
  }
}
} // namespace

void TDBBuffer::Decompress(long double /*Version*/, TMemoryStream& InStrm, TMemoryStream& OutStrm)
{
  Extracting([&] { UnzipBlobBody(InStrm, OutStrm, Password); });
}

int32_t TDBBuffer::BRead(TMemoryStream* Stream, int32_t Offset, TBlobField* aField)
{
  if (!((aField != nullptr && !aField->IsNull()) || (Stream != nullptr && Stream->Size() > 0))) {
    Reset(0);
    return 0;
  }
  const auto Unzip = [this](TMemoryStream& In, TMemoryStream& Out) { Decompress(BlobVersion, In, Out); };
  // A given stream wins over the field, even when it is empty and the field is not.
  if (Stream != nullptr)
    return ReadBlob(*Stream, Unzip);
  TMemoryStream Temp;
  aField->SaveToStream(Temp);
  Temp.SetPosition(Offset);
  return ReadBlob(Temp, Unzip);
}

int32_t TDBBuffer::BWrite(TMemoryStream* Stream, int32_t Offset, TBlobField* aField)
{
  if (aField == nullptr)
    return 0;
  TDataSet* DataSet = aField->DataSet();
  if (DataSet != nullptr && DataSet->State() != dsEdit && DataSet->State() != dsInsert)
    DataSet->Edit();
  TMemoryStream Temp;
  if (Stream == nullptr) {
    // The leading Offset bytes put the blob where BRead with the same Offset looks for it.
    Temp.SetSize(Offset);
    Temp.SetPosition(Offset);
    Stream = &Temp;
  }
  const int32_t Length = WriteBlob(
      *Stream, true, [this](TMemoryStream& In, TMemoryStream& Out) { Compress(BlobVersion, In, Out); },
      [this](TMemoryStream& In) { Extracting([&] { CheckBlobBody(In, Password); }); });
  aField->LoadFromStream(*Stream);
  return Length;
}
