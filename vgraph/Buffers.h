#pragma once
// Sample buffers of the VGraph set: TVBuffer, the growable typed array behind every curve, and TDbVBuffer, which
// reads and writes itself as a lead blob (BuffersBlobFormat.h) with the 76-byte packed body header.
//
// Errors raise VBufferException with the texts of BuffersCore.h; zip failures raise EZipArchiveError. A malformed
// blob reads quietly as 0; with RefuseDamage set, a damaged one raises VBufferException "Damaged sample blob: it
// declares ..." (BuffersBlobIO.h).

#include "BuffersBlobFormat.h"
#include "BuffersCore.h"

#include "data/Field.h"
#include "graphics/Colors.h"
#include "rtl/Exceptions.h"

#include <string>

ORVAN_EXCEPTION_CLASS(VBufferException, Exception)

struct TVBufferPolicy
{
  using Error = VBufferException;
  static constexpr bool SizeIndexMessage = true;
  static constexpr bool PGraph = false;
};

extern template class TBufferCore<TVBufferPolicy>;

using TVPrefixHeader = TBlobPrefixHeader;
using TVBodyHeader = TBlobBodyHeader;
using TVBufferHeader = TBlobBufferHeader;

class TVBuffer : public TBufferCore<TVBufferPolicy>
{
  ORVAN_CLASS(TVBuffer, TObject)
  TVBuffer(TDataType ADataType, int32_t AMinimumItems, int32_t ADelta)
      : TBufferCore<TVBufferPolicy>(ADataType, AMinimumItems, ADelta)
  {
  }

  // Version 4.0, body size 76, CompressedSize 0 and the body fields of this buffer.
  TVBufferHeader GetHeader() { return BlobHeader(false); }
};

class TDbVBuffer : public TVBuffer
{
  ORVAN_CLASS(TDbVBuffer, TVBuffer)
  using TVBuffer::TVBuffer;

  const std::string& Password() const { return FPassword; }
  void SetPassword(const std::string& V) { FPassword = V; }

  void SetNegative(bool B) override { TVBuffer::SetNegative(B); }

  // Reads one BufferBlob: from Stream's position when Stream is given (Offset unused), else from byte Offset of
  // Field's content. Returns the body bytes consumed (76 plus the sample bytes), or 0 when nothing was read; with
  // neither a non-empty Stream nor a non-null Field the buffer is emptied and 0 returned.
  int32_t BRead(TMemoryStream* Stream, int32_t Offset, TBlobField* Field);
  // Writes this buffer as one BufferBlob at Stream's position; a nil Stream is replaced by a temporary one,
  // positioned at Offset, which is discarded.
  void BWriteToStream(TMemoryStream* Stream, int32_t Offset);
  // Nothing when aField is nil; else puts the field's dataset into edit state (unless editing or inserting), writes
  // as BWriteToStream and loads the whole stream (the temporary one when Stream is nil) into aField.
  void BWrite(TMemoryStream* Stream, int32_t Offset, TBlobField* aField);

  // The archive of InStrm with its one entry "Zip buffer" under Password, into OutStrm (cleared, then rewound).
  void Compress(TMemoryStream& InStrm, TMemoryStream& OutStrm);
  // The entry "Zip buffer" of the archive InStrm under Password, into OutStrm (cleared, then rewound).
  void Decompress(TMemoryStream& InStrm, TMemoryStream& OutStrm);

private:
  int32_t ReadFrom(TMemoryStream& Stream);
  void WriteTo(TMemoryStream& Stream);
  std::string FPassword;
};

// "Light Pink", "Deep Pink", "Light Blue" and "Deep Blue" (ignoring ASCII case) give their own colours; any other text
// goes through StringToColor (a colour constant name or a number) and raises its EConvertError when it is neither.
TColor ColorFromName(const std::string& Name);
