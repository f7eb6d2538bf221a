#pragma once
// TDBBuffer, the PGraph sample buffer that reads itself from and writes itself to a lead blob
// (vgraph/BuffersBlobFormat.h): it reads the 76-byte packed and the 88-byte aligned body headers and writes
// the aligned one.
//
// Errors raise EBufferException ("Write fail" when a written blob does not add up); zip failures raise
// EZipArchiveError, on extraction with ". At utPBuffersDB.VCLZip.UnZipToStream()" appended. A malformed blob reads
// quietly as 0; with RefuseDamage set, a damaged one raises EBufferException "Damaged sample blob: it declares ..."
// (vgraph/BuffersBlobIO.h).

#include "utPBuffers.h"

#include "data/Field.h"

#include <string>

class TDBBuffer : public TBuffer
{
  ORVAN_CLASS(TDBBuffer, TBuffer)
  using TBuffer::TBuffer;

  // The archive password (8-bit text).
  std::string Password;

  void SetNegative(bool B) override { TBuffer::SetNegative(B); }

  // Reads one BufferBlob: from Stream's position when Stream is given (Offset unused), else from byte Offset of
  // aField's content. Returns the body bytes consumed (the stored body size plus the sample bytes), or 0 when
  // nothing was read; with neither a non-empty Stream nor a non-null aField the buffer is emptied and 0 returned.
  int32_t BRead(TMemoryStream* Stream, int32_t Offset, TBlobField* aField);
  // 0 and nothing when aField is nil. Else puts the field's dataset into edit state (unless editing or inserting),
  // writes this buffer as one BufferBlob at Stream's position (a nil Stream is replaced by a temporary one,
  // zero-filled up to Offset) and loads the whole stream into aField; returns the blob's length (archive size + 16).
  int32_t BWrite(TMemoryStream* Stream, int32_t Offset, TBlobField* aField);

  // The archive of InStrm with its one entry "Zip buffer" under Password, into OutStrm. Version is not used.
  void Compress(long double Version, TMemoryStream& InStrm, TMemoryStream& OutStrm);
  // The entry "Zip buffer" of the archive InStrm under Password, into OutStrm. Version is not used.
  void Decompress(long double Version, TMemoryStream& InStrm, TMemoryStream& OutStrm);
};
