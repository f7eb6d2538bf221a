/*
 * Typed reads and writes are built on ReadBuffer and WriteBuffer, which turn a short transfer by a
 * stream's own Read or Write into an exception. Numbers pass through as little-endian bytes, and
 * floats as their raw bits. The memory stream keeps its content in a vector with a separate
 * position that may lie beyond the end, while the file stream wraps a descriptor whose position
 * the system keeps. Both move the position on as they transfer, so the order of calls decides
 * which bytes are reached.
 */
#include "Streams.h"

#include "Exceptions.h"
#include "FileUtils.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

// ReadExtended and WriteExtended copy the first ten bytes of a long double, which is only right
// for this layout.
static_assert(LDBL_MANT_DIG == 64 && sizeof(long double) >= 10, "Extended needs the x87 80-bit long double");

namespace {
[[noreturn]] void RaiseReadError() { throw EReadError("Stream read error"); }
[[noreturn]] void RaiseWriteError() { throw EWriteError("Stream write error"); }
} // namespace

// ---- TStream ----

int64_t TStream::Size()
{
  // Finds the size by seeking to the end and back, so it needs a stream that can seek.
  const int64_t Pos = Seek(0, soCurrent);
  const int64_t Result = Seek(0, soEnd);
  Seek(Pos, soBeginning);
  return Result;
}

void TStream::ReadBuffer(void* Buffer, int64_t Count)
{
  // A zero count returns without calling Read, so Buffer is not touched. After a short read the
  // position has already moved past the bytes that did arrive.
  if (Count < 0 || (Count > 0 && Read(Buffer, Count) != Count))
    RaiseReadError();
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count)
{
  if (Count < 0 || (Count > 0 && Write(Buffer, Count) != Count))
    RaiseWriteError();
}

int64_t TStream::CopyFrom(TStream& Source, int64_t Count)
{
  // Zero means the whole source from its start, not "copy nothing". Any other count copies from
  // the source's current position.
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.Size();
  }
  if (Count < 0)
    RaiseReadError();
  // At most 1 MiB is held at a time: a copy of 2.5 MiB takes rounds of 1, 1 and 0.5 MiB.
  std::vector<uint8_t> Buffer(static_cast<size_t>(std::min<int64_t>(Count, 1 << 20)));
  int64_t Left = Count;
  while (Left > 0) {
    const int64_t N = std::min<int64_t>(Left, static_cast<int64_t>(Buffer.size()));
    Source.ReadBuffer(Buffer.data(), N);
    WriteBuffer(Buffer.data(), N);
    Left -= N;
  }
  return Count;
}

// Bytes must be 1 to 8. The last byte is the most significant, so 34 12 gives 0x12 and then
// 0x1234, whatever the byte order of the machine.
uint64_t TStream::ReadLE(int Bytes)
{
  uint8_t B[8];
  ReadBuffer(B, Bytes);
  uint64_t V = 0;
  for (int I = Bytes - 1; I >= 0; --I)
    V = (V << 8) | B[I];
  return V;
}

void TStream::WriteLE(uint64_t V, int Bytes)
{
  uint8_t B[8];
  for (int I = 0; I < Bytes; ++I) {
    B[I] = static_cast<uint8_t>(V & 0xFF);
    V >>= 8;
  }
  WriteBuffer(B, Bytes);
}

uint8_t TStream::ReadU8() { return static_cast<uint8_t>(ReadLE(1)); }
uint16_t TStream::ReadU16() { return static_cast<uint16_t>(ReadLE(2)); }
uint32_t TStream::ReadU32() { return static_cast<uint32_t>(ReadLE(4)); }
uint64_t TStream::ReadU64() { return ReadLE(8); }
int16_t TStream::ReadI16() { return static_cast<int16_t>(ReadU16()); }
int32_t TStream::ReadI32() { return static_cast<int32_t>(ReadU32()); }
int64_t TStream::ReadI64() { return static_cast<int64_t>(ReadU64()); }

float TStream::ReadF32()
{
  const uint32_t Bits = ReadU32();
  float V;
  // Copying the bits keeps NaN payloads and signed zeros and avoids an aliasing cast.
  std::memcpy(&V, &Bits, sizeof V);
  return V;
}

double TStream::ReadF64()
{
  const uint64_t Bits = ReadU64();
  double V;
  std::memcpy(&V, &Bits, sizeof V);
  return V;
}

long double TStream::ReadExtended()
{
  // x86-64: the first 10 bytes of a long double are the 80-bit value (64-bit mantissa, then sign and exponent).
  uint8_t B[10];
  ReadBuffer(B, 10);
  long double V = 0;
  std::memcpy(&V, B, 10);
  return V;
}

std::vector<uint8_t> TStream::ReadBytes(int64_t Count)
{
  if (Count < 0)
    RaiseReadError();
  const int64_t Pos = Position();
  // The count is compared with what is left before the vector is allocated, so a damaged length in
  // the data raises EReadError instead of requesting huge memory.
  const int64_t Available = Size() - Pos;
  if (Count > Available)
    RaiseReadError();
  std::vector<uint8_t> Out(static_cast<size_t>(Count));
  ReadBuffer(Out.data(), Count);
  return Out;
}

void TStream::WriteU8(uint8_t V) { WriteLE(V, 1); }
void TStream::WriteU16(uint16_t V) { WriteLE(V, 2); }
void TStream::WriteU32(uint32_t V) { WriteLE(V, 4); }
void TStream::WriteU64(uint64_t V) { WriteLE(V, 8); }
void TStream::WriteI16(int16_t V) { WriteLE(static_cast<uint16_t>(V), 2); }
void TStream::WriteI32(int32_t V) { WriteLE(static_cast<uint32_t>(V), 4); }
void TStream::WriteI64(int64_t V) { WriteLE(static_cast<uint64_t>(V), 8); }

void TStream::WriteF32(float V)
{
  uint32_t Bits;
  std::memcpy(&Bits, &V, sizeof Bits);
  WriteU32(Bits);
}

void TStream::WriteF64(double V)
{
  uint64_t Bits;
  std::memcpy(&Bits, &V, sizeof Bits);
  WriteU64(Bits);
}

void TStream::WriteExtended(long double V)
{
  uint8_t B[10];
  // Only the ten value bytes are written; the padding of a long double has no defined content.
  std::memcpy(B, &V, 10);
  WriteBuffer(B, 10);
}

void TStream::WriteBytes(std::span<const uint8_t> Bytes)
{
  WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
}

// ---- TMemoryStream ----

int64_t TMemoryStream::Read(void* Buffer, int64_t Count)
{
  const int64_t Size = static_cast<int64_t>(FData.size());
  // A position before the start or at or past the end gives 0 bytes, which ReadBuffer reports as
  // EReadError.
  if (FPosition < 0 || Count <= 0 || FPosition >= Size)
    return 0;
  const int64_t N = std::min(Count, Size - FPosition);
  std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(N));
  FPosition += N;
  return N;
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count)
{
  if (FPosition < 0 || Count <= 0)
    return 0;
  // Written as a subtraction because FPosition + Count could overflow after a seek to a huge
  // position.
  if (FPosition > MaxMemoryStreamSize || Count > MaxMemoryStreamSize - FPosition)
    throw EOutOfMemory("Out of memory");
  const int64_t End = FPosition + Count;
  const int64_t Size = static_cast<int64_t>(FData.size());
  const auto* Bytes = static_cast<const uint8_t*>(Buffer);
  if (End > Size) {
    const auto From = reinterpret_cast<uintptr_t>(Bytes);
    const auto Own = reinterpret_cast<uintptr_t>(FData.data());
    // The stream's own bytes move when it grows: they are copied out first.
    if (!FData.empty() && From >= Own && From < Own + FData.capacity()) {
      std::vector<uint8_t> Copy;
      try {
        Copy.assign(Bytes, Bytes + Count);
      } catch (const std::bad_alloc&) {
        throw EOutOfMemory("Out of memory");
      }
      // Recurses once at most, as the copy lies outside the stream's own storage.
      return Write(Copy.data(), Count);
    }
  }
  // With 10 bytes, position 8 and Count 5, Inside is 2: the last 3 bytes are appended, then the
  // first 2 replace bytes 8 and 9. Appending comes first so that a failed allocation leaves the
  // content and position as they were.
  if (End > Size && FPosition <= Size) {
    // What goes past the end is appended, not zeroed first and then overwritten.
    const int64_t Inside = Size - FPosition;
    try {
      FData.insert(FData.end(), Bytes + Inside, Bytes + Count);
    } catch (const std::bad_alloc&) {
      throw EOutOfMemory("Out of memory");
    } catch (const std::length_error&) {
      throw EOutOfMemory("Out of memory");
    }
    if (Inside > 0)
      std::memmove(FData.data() + FPosition, Bytes, static_cast<size_t>(Inside));
    FPosition = End;
    return Count;
  }
  // Here the position lies past the end. The gap is filled with zeros: writing at 10 in a 4-byte
  // stream zeroes bytes 4 to 9.
  if (End > Size)
    EnsureSize(End);
  // The stream's own bytes may overlap where they go.
  std::memmove(FData.data() + FPosition, Bytes, static_cast<size_t>(Count));
  FPosition = End;
  return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
  const int64_t Base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : static_cast<int64_t>(FData.size());
  // A position out of range saturates; reads there return nothing and writes raise EOutOfMemory.
  if (__builtin_add_overflow(Base, Offset, &FPosition))
    FPosition = Offset > 0 ? INT64_MAX : INT64_MIN;
  return FPosition;
}

// Sets the exact size, so it also shrinks, which SetSize relies on. Added bytes are zero.
void TMemoryStream::EnsureSize(int64_t NewSize)
{
  if (NewSize < 0 || NewSize > MaxMemoryStreamSize)
    throw EOutOfMemory("Out of memory");
  try {
    // vector growth is geometric, so appending byte by byte stays linear.
    FData.resize(static_cast<size_t>(NewSize));
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("Out of memory");
  } catch (const std::length_error&) {
    throw EOutOfMemory("Out of memory");
  }
}

void TMemoryStream::SetSize(int64_t NewSize)
{
  EnsureSize(NewSize);
  if (FPosition > NewSize)
    FPosition = NewSize;
}

void TMemoryStream::Clear()
{
  FData.clear();
  // clear alone would keep the memory allocated.
  FData.shrink_to_fit();
  FPosition = 0;
}

void TMemoryStream::TakeBytes(std::vector<uint8_t>&& Bytes)
{
  // Checked before the move, so the caller still has its bytes when this raises.
  if (static_cast<int64_t>(Bytes.size()) > MaxMemoryStreamSize)
    throw EOutOfMemory("Out of memory");
  FData = std::move(Bytes);
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& Stream)
{
  // Takes the whole source, whatever its position was, and leaves this stream at its start.
  Stream.SetPosition(0);
  const int64_t Count = Stream.Size();
  SetSize(Count);
  if (Count > 0)
    Stream.ReadBuffer(FData.data(), Count);
  FPosition = 0;
}

// Writes the whole content regardless of FPosition, which does not move, at the current position
// of the target.
void TMemoryStream::SaveToStream(TStream& Stream)
{
  if (!FData.empty())
    Stream.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size()));
}

void TMemoryStream::LoadFromFile(const std::string& FileName)
{
  // Read into a local first, so a read that raises leaves the old content and position untouched.
  std::vector<uint8_t> Bytes = ReadFileBytes(FileName);
  FData = std::move(Bytes);
  FPosition = 0;
}

void TMemoryStream::SaveToFile(const std::string& FileName) { WriteFileAtomically(FileName, FData); }

// ---- TBytesStream, TStringStream ----

TBytesStream::TBytesStream(std::vector<uint8_t> Bytes) { TakeBytes(std::move(Bytes)); }

TStringStream::TStringStream(const std::string& Utf8) : TBytesStream(std::vector<uint8_t>(Utf8.begin(), Utf8.end())) {}

// The whole content, not just what follows the position.
std::string TStringStream::DataString() const { return std::string(FData.begin(), FData.end()); }

// ---- TFileStream ----

TFileStream::TFileStream(const std::string& FileName, uint16_t Mode) : FFileName(FileName)
{
  // All bits of fmCreate must be set. Creating empties an existing file and ignores the access
  // bits.
  const bool Create = (Mode & fmCreate) == fmCreate;
  int Flags = O_CLOEXEC;
  if (Create) {
    Flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else {
    // Only the low two bits choose the access; other bits of Mode have no effect here.
    switch (Mode & 0x0003) {
    case fmOpenWrite:
      Flags |= O_WRONLY;
      break;
    case fmOpenReadWrite:
      Flags |= O_RDWR;
      break;
    default:
      Flags |= O_RDONLY;
      break;
    }
  }
  int Fd = -1;
  do
    Fd = ::open(FileName.c_str(), Flags, 0666);
  while (Fd < 0 && errno == EINTR);
  // Saved at once, because later calls may change errno.
  int Err = Fd < 0 ? errno : 0;
  if (Fd >= 0) {
    struct stat St
    {
    };
    // Opening a directory for reading succeeds on Linux, so it is turned away here. The descriptor
    // is closed by hand, as the destructor does not run when a constructor throws.
    if (::fstat(Fd, &St) == 0 && S_ISDIR(St.st_mode)) {
      ::close(Fd);
      Fd = -1;
      Err = EISDIR;
    }
  }
  if (Fd < 0) {
    const std::string Text = rtl_detail::SysErrorText(Err);
    if (Create)
      throw EFCreateError("Cannot create file \"" + FileName + "\". " + Text);
    throw EFOpenError("Cannot open file \"" + FileName + "\". " + Text);
  }
  FHandle = Fd;
}

TFileStream::~TFileStream()
{
  if (FHandle >= 0)
    ::close(FHandle);
}

int64_t TFileStream::Read(void* Buffer, int64_t Count)
{
  auto* P = static_cast<uint8_t*>(Buffer);
  int64_t Done = 0;
  while (Done < Count) {
    // One call may deliver less than asked, so the loop runs until Count is reached, the file ends
    // or an error occurs. The last two look alike to the caller: a count below the one requested.
    const ssize_t N = ::read(FHandle, P + Done, static_cast<size_t>(std::min<int64_t>(Count - Done, 1 << 30)));
    if (N < 0 && errno == EINTR)
      continue;
    if (N <= 0)
      break;
    Done += N;
  }
  return Done;
}

int64_t TFileStream::Write(const void* Buffer, int64_t Count)
{
  const auto* P = static_cast<const uint8_t*>(Buffer);
  int64_t Done = 0;
  while (Done < Count) {
    const ssize_t N = ::write(FHandle, P + Done, static_cast<size_t>(std::min<int64_t>(Count - Done, 1 << 30)));
    if (N < 0 && errno == EINTR)
      continue;
    // A full disk, for example, ends the loop with a short count, which WriteBuffer turns into
    // EWriteError.
    if (N <= 0)
      break;
    Done += N;
  }
  return Done;
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
  const int Whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  // Returns the new position, or -1 when the system refuses, as for a pipe.
  return ::lseek(FHandle, Offset, Whence);
}

int64_t TFileStream::Size()
{
  struct stat St
  {
  };
  // Asks the system instead of seeking, so the file position does not move.
  if (::fstat(FHandle, &St) != 0)
    return -1;
  return St.st_size;
}

void TFileStream::SetSize(int64_t NewSize)
{
  // A negative size never reaches ftruncate, so errno would be stale and EINVAL supplies the text.
  if (NewSize < 0 || ::ftruncate(FHandle, NewSize) != 0)
    throw EStreamError(rtl_detail::SysErrorText(NewSize < 0 ? EINVAL : errno));
  // ftruncate leaves the position alone; without this step a write after shrinking would leave a
  // gap of zeros.
  if (Position() > NewSize)
    Seek(0, soEnd);
}
