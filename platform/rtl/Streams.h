#pragma once
// Byte streams: the abstract TStream with little-endian value helpers, memory, byte-vector, string and file streams.
// Errors raise the stream exceptions of rtl/Exceptions.h: EReadError / EWriteError for short transfers, EFOpenError /
// EFCreateError when a file stream cannot be opened, EOutOfMemory above the memory-stream cap.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum TSeekOrigin
{
  soBeginning,
  soCurrent,
  soEnd
};

// File stream modes: one access mode (or fmCreate) combined with a share mode; share modes are accepted and ignored.
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmShareCompat = 0x0000;
constexpr uint16_t fmShareExclusive = 0x0010;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmShareDenyRead = 0x0030;
constexpr uint16_t fmShareDenyNone = 0x0040;
constexpr uint16_t fmCreate = 0xFF00;

// Largest size of a memory stream (and of a file read whole into memory).
constexpr int64_t MaxMemoryStreamSize = int64_t{1} << 31;

class TStream
{
public:
  virtual ~TStream() = default;

  // Moves up to Count bytes; return the number moved.
  virtual int64_t Read(void* Buffer, int64_t Count) = 0;
  virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
  // Returns the new position.
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t Pos) { Seek(Pos, soBeginning); }
  virtual int64_t Size();
  virtual void SetSize(int64_t NewSize) = 0;

  // Move exactly Count bytes or raise EReadError "Stream read error" / EWriteError "Stream write error".
  void ReadBuffer(void* Buffer, int64_t Count);
  void WriteBuffer(const void* Buffer, int64_t Count);
  // Copies Count bytes from Source's position; Count 0 copies the whole Source from its start. Returns the count.
  int64_t CopyFrom(TStream& Source, int64_t Count);

  // Little-endian values; reads raise EReadError when the stream ends early.
  uint8_t ReadU8();
  uint16_t ReadU16();
  uint32_t ReadU32();
  uint64_t ReadU64();
  int16_t ReadI16();
  int32_t ReadI32();
  int64_t ReadI64();
  float ReadF32();
  double ReadF64();
  // Exactly 10 bytes of the x87 80-bit extended format.
  long double ReadExtended();
  std::vector<uint8_t> ReadBytes(int64_t Count);

  void WriteU8(uint8_t V);
  void WriteU16(uint16_t V);
  void WriteU32(uint32_t V);
  void WriteU64(uint64_t V);
  void WriteI16(int16_t V);
  void WriteI32(int32_t V);
  void WriteI64(int64_t V);
  void WriteF32(float V);
  void WriteF64(double V);
  void WriteExtended(long double V);
  void WriteBytes(std::span<const uint8_t> Bytes);

private:
  uint64_t ReadLE(int Bytes);
  void WriteLE(uint64_t V, int Bytes);
};

class TMemoryStream : public TStream
{
public:
  TMemoryStream() = default;

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override { return static_cast<int64_t>(FData.size()); }
  // Raises EOutOfMemory above MaxMemoryStreamSize; a position past the new end moves to the end.
  void SetSize(int64_t NewSize) override;

  // The bytes; valid until the size changes. Null when empty.
  uint8_t* Memory() { return FData.empty() ? nullptr : FData.data(); }
  // Bytes of storage held, at least Size(); a smaller size keeps them, Clear gives them back.
  int64_t Capacity() const { return static_cast<int64_t>(FData.capacity()); }
  void Clear();
  // Replaces the content by Bytes, taken over without a copy; the position becomes 0. Raises EOutOfMemory above
  // MaxMemoryStreamSize.
  void TakeBytes(std::vector<uint8_t>&& Bytes);
  // Replaces the content by the whole of Stream (from its start); the position becomes 0.
  void LoadFromStream(TStream& Stream);
  // Writes the whole content at Stream's position.
  void SaveToStream(TStream& Stream);
  void LoadFromFile(const std::string& FileName);
  // Replaces the file atomically (rtl/FileUtils.h WriteFileAtomically).
  void SaveToFile(const std::string& FileName);

protected:
  void EnsureSize(int64_t NewSize);
  std::vector<uint8_t> FData;
  int64_t FPosition = 0;
};

class TBytesStream : public TMemoryStream
{
public:
  TBytesStream() = default;
  explicit TBytesStream(std::vector<uint8_t> Bytes);
  // Exactly Size() bytes.
  const std::vector<uint8_t>& Bytes() const { return FData; }
};

class TStringStream : public TBytesStream
{
public:
  TStringStream() = default;
  explicit TStringStream(const std::string& Utf8);
  // The content as UTF-8 text.
  std::string DataString() const;
};

class TFileStream : public TStream
{
public:
  TFileStream(const std::string& FileName, uint16_t Mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override;
  // Raises EStreamError with the system text when the file cannot be resized.
  void SetSize(int64_t NewSize) override;

  const std::string& FileName() const { return FFileName; }
  int Handle() const { return FHandle; }

private:
  std::string FFileName;
  int FHandle = -1;
};
