#include "ZipSealedEntry.h"

#include "ZipBytes.h"
#include "ZipCipher.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>

#include <sys/random.h>
#include <zlib.h>

namespace {
using zip_bytes::Get16;
using zip_bytes::Get32;
using zip_bytes::Put16;
using zip_bytes::Put32;

constexpr std::uint32_t LocalSignature = 0x04034b50;
constexpr std::uint32_t DescriptorSignature = 0x08074b50;
constexpr std::uint32_t CentralSignature = 0x02014b50;
constexpr std::uint32_t EndSignature = 0x06054b50;
constexpr std::size_t LocalHeaderSize = 30;
constexpr std::size_t DescriptorSize = 16;
constexpr std::size_t CentralHeaderSize = 46;
constexpr std::size_t EndSize = 22;

constexpr std::uint16_t VersionNeeded = 20;
constexpr std::uint16_t VersionMadeBy = 0x033f; // Unix, version 6.3
constexpr std::uint16_t FlagEncrypted = 1;
constexpr std::uint16_t FlagMaximum = 2; // the deflate option bits say "maximum compression"
constexpr std::uint16_t FlagDescriptor = 8;
// Flags a readable entry may carry: encryption, the deflate option bits, the data descriptor, UTF-8 names.
constexpr std::uint16_t FlagsKnown = 0x080f;
constexpr std::uint16_t MethodStore = 0;
constexpr std::uint16_t MethodDeflate = 8;
constexpr std::uint32_t ExternalAttributes = 0100666u << 16;
// The library's maximum compression, and the pieces of input it hands the compressor.
constexpr int Level = 9;
constexpr int MemLevel = 9;
constexpr std::size_t InputPiece = 8192;
// Content above this would need the 64-bit layout.
constexpr std::size_t SealedSizeLimit = 0x7fffffff;
// The most that deflate expands one byte to.
constexpr std::uint64_t DeflateExpansion = 1032;
// Room for the archive of an entry up to this size is kept by each thread from one entry to the next, so that writing
// entries one after another does not touch fresh memory each time.
constexpr std::size_t KeptRoom = std::size_t(4) << 20;

// The MS-DOS time and date of now in local time, as the library stamps a new entry.
void DosNow(std::uint16_t& Time, std::uint16_t& Date)
{
  const std::time_t Now = std::time(nullptr);
  std::tm Local{};
  if (localtime_r(&Now, &Local) == nullptr) {
    Date = (1 << 5) + 1;
    Time = 0;
    return;
  }
  if (Local.tm_year < 80)
    Local.tm_year = 80;
  Date = static_cast<std::uint16_t>(((Local.tm_year + 1900 - 1980) << 9) + ((Local.tm_mon + 1) << 5) + Local.tm_mday);
  Time = static_cast<std::uint16_t>((Local.tm_hour << 11) + (Local.tm_min << 5) + (Local.tm_sec >> 1));
}

// A stored time and date that stand for themselves: reading them as local time and back gives the same hour and
// minute, which the password check byte is taken from.
bool PlainDosTime(std::uint16_t Time, std::uint16_t Date)
{
  const int Month = (Date >> 5) & 15;
  return (Time >> 11) < 24 && ((Time >> 5) & 63) < 60 && (Time & 31) < 30 && Month >= 1 && Month <= 12 &&
         (Date & 31) >= 1;
}

bool RandomBytes(std::uint8_t* Data, std::size_t Size)
{
  while (Size > 0) {
    const ssize_t Got = getrandom(Data, Size, 0);
    if (Got <= 0)
      return false;
    Data += Got;
    Size -= static_cast<std::size_t>(Got);
  }
  return true;
}

// A compressor and a decompressor kept by each thread and reset for each entry, so that no entry pays for setting up
// their tables.
struct TDeflater
{
  z_stream Z{};
  bool Ready = false;
  ~TDeflater()
  {
    if (Ready)
      deflateEnd(&Z);
  }
  z_stream* Fresh()
  {
    if (!Ready) {
      if (deflateInit2(&Z, Level, Z_DEFLATED, -MAX_WBITS, MemLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        return nullptr;
      Ready = true;
    } else if (deflateReset(&Z) != Z_OK) {
      return nullptr;
    }
    return &Z;
  }
};

struct TInflater
{
  z_stream Z{};
  bool Ready = false;
  ~TInflater()
  {
    if (Ready)
      inflateEnd(&Z);
  }
  z_stream* Fresh()
  {
    if (!Ready) {
      if (inflateInit2(&Z, -MAX_WBITS) != Z_OK)
        return nullptr;
      Ready = true;
    } else if (inflateReset(&Z) != Z_OK) {
      return nullptr;
    }
    // An entry given up half way leaves its input behind, in storage that is gone.
    Z.next_in = nullptr;
    Z.avail_in = 0;
    return &Z;
  }
};

// Raw deflate of Data with the fresh stream Z into Out (room for deflateBound bytes); the size written, or nothing.
std::optional<std::size_t> Deflate(z_stream* Z, std::span<const std::uint8_t> Data, std::uint8_t* Out, std::size_t Room)
{
  Z->next_out = Out;
  Z->avail_out = static_cast<uInt>(Room);
  for (std::size_t At = 0; At < Data.size(); At += InputPiece) {
    Z->next_in = const_cast<Bytef*>(Data.data() + At);
    Z->avail_in = static_cast<uInt>(std::min(InputPiece, Data.size() - At));
    while (Z->avail_in > 0)
      if (deflate(Z, Z_NO_FLUSH) != Z_OK)
        return std::nullopt;
  }
  Z->next_in = nullptr;
  Z->avail_in = 0;
  if (deflate(Z, Z_FINISH) != Z_STREAM_END)
    return std::nullopt;
  return static_cast<std::size_t>(Z->total_out);
}

// The fields of the one entry that the layout fixes.
struct TSealedEntry
{
  std::uint16_t Flags = 0;
  std::uint16_t Method = 0;
  std::uint16_t Time = 0;
  std::uint16_t Date = 0;
  std::uint32_t Crc = 0;
  std::uint32_t CompressedSize = 0;
  std::uint32_t Size = 0;
  std::string_view Name;
  std::size_t DataStart = 0;
};

// The entry of Archive when Archive has exactly the layout above.
std::optional<TSealedEntry> ParseSealed(std::span<const std::uint8_t> Archive)
{
  const std::uint8_t* A = Archive.data();
  const std::size_t Size = Archive.size();
  if (Size < LocalHeaderSize + CentralHeaderSize + EndSize)
    return std::nullopt;
  const std::uint8_t* End = A + Size - EndSize;
  if (Get32(End) != EndSignature || Get16(End + 4) != 0 || Get16(End + 6) != 0 || Get16(End + 8) != 1 ||
      Get16(End + 10) != 1 || Get16(End + 20) != 0)
    return std::nullopt;
  const std::size_t CentralSize = Get32(End + 12);
  const std::size_t CentralAt = Get32(End + 16);
  if (CentralAt > Size - EndSize || Size - EndSize - CentralAt != CentralSize || CentralSize < CentralHeaderSize)
    return std::nullopt;
  const std::uint8_t* C = A + CentralAt;
  const std::size_t NameSize = Get16(C + 28);
  if (Get32(C) != CentralSignature || CentralSize != CentralHeaderSize + NameSize || Get16(C + 30) != 0 ||
      Get16(C + 32) != 0 || Get16(C + 34) != 0 || Get32(C + 42) != 0)
    return std::nullopt;
  TSealedEntry E;
  E.Flags = Get16(C + 8);
  E.Method = Get16(C + 10);
  E.Time = Get16(C + 12);
  E.Date = Get16(C + 14);
  E.Crc = Get32(C + 16);
  E.CompressedSize = Get32(C + 20);
  E.Size = Get32(C + 24);
  E.Name = std::string_view(reinterpret_cast<const char*>(C + CentralHeaderSize), NameSize);
  if ((E.Flags & FlagEncrypted) == 0 || (E.Flags & ~FlagsKnown) != 0 ||
      (E.Method != MethodStore && E.Method != MethodDeflate) || E.CompressedSize == 0xffffffffu ||
      E.Size == 0xffffffffu)
    return std::nullopt;

  // The local header repeats the central one; behind a data descriptor its CRC and sizes may be zero.
  const std::uint8_t* L = A;
  if (Get32(L) != LocalSignature || Get16(L + 4) != Get16(C + 6) || Get16(L + 6) != E.Flags ||
      Get16(L + 8) != E.Method || Get16(L + 10) != E.Time || Get16(L + 12) != E.Date || Get16(L + 26) != NameSize ||
      Get16(L + 28) != 0 || LocalHeaderSize + NameSize > CentralAt ||
      std::memcmp(L + LocalHeaderSize, E.Name.data(), NameSize) != 0)
    return std::nullopt;
  const bool Described = (E.Flags & FlagDescriptor) != 0;
  const bool LocalZero = Get32(L + 14) == 0 && Get32(L + 18) == 0 && Get32(L + 22) == 0;
  const bool LocalSame = Get32(L + 14) == E.Crc && Get32(L + 18) == E.CompressedSize && Get32(L + 22) == E.Size;
  if (!LocalSame && !(Described && LocalZero))
    return std::nullopt;
  E.DataStart = LocalHeaderSize + NameSize;
  if (E.CompressedSize > CentralAt - E.DataStart)
    return std::nullopt;
  std::size_t After = E.DataStart + E.CompressedSize;
  if (Described) {
    const std::uint8_t* D = A + After;
    const std::size_t Left = CentralAt - After;
    if (Left >= DescriptorSize && Get32(D) == DescriptorSignature)
      D += 4;
    else if (Left < DescriptorSize - 4)
      return std::nullopt;
    if (Get32(D) != E.Crc || Get32(D + 4) != E.CompressedSize || Get32(D + 8) != E.Size)
      return std::nullopt;
    After = static_cast<std::size_t>(D + 12 - A);
  }
  if (After != CentralAt)
    return std::nullopt;
  return E;
}

// The entry of Archive and the cipher past its encryption header, when StreamSealedEntry may read its data: the
// layout, the name, the declared size against MaxSize and against what the data can hold, and the check byte.
struct TVetted
{
  TSealedEntry Entry;
  TZipTraditionalCipher Cipher;
};

std::optional<TVetted> Vet(std::span<const std::uint8_t> Archive, std::string_view EntryName,
                           const std::string& Password, std::uint64_t MaxSize)
{
  const std::optional<TSealedEntry> E = ParseSealed(Archive);
  if (!E || Password.empty() || !SameText(E->Name, EntryName) || E->Size > MaxSize ||
      E->CompressedSize < TZipTraditionalCipher::HeaderSize)
    return std::nullopt;
  const std::size_t DataSize = E->CompressedSize - TZipTraditionalCipher::HeaderSize;
  if (E->Method == MethodStore ? DataSize != E->Size : E->Size > E->CompressedSize * DeflateExpansion)
    return std::nullopt;

  TZipTraditionalCipher Cipher(Password);
  std::array<std::uint8_t, TZipTraditionalCipher::HeaderSize> Header{};
  std::memcpy(Header.data(), Archive.data() + E->DataStart, Header.size());
  Cipher.Decrypt(Header.data(), Header.size());
  const std::uint8_t Check = Header.back();
  if (Check != E->Crc >> 24 && !(PlainDosTime(E->Time, E->Date) && Check == E->Time >> 8))
    return std::nullopt;
  return TVetted{*E, Cipher};
}

} // namespace

std::optional<std::vector<std::uint8_t>> SealBytesAsEntry(std::span<const std::uint8_t> Data,
                                                          const std::string& EntryName, const std::string& Password)
{
  if (Password.empty() || EntryName.empty() || EntryName.size() > 0xffff || Data.size() > SealedSizeLimit)
    return std::nullopt;
  for (const char Ch : EntryName)
    if (Ch < 0x20 || Ch > 0x7e)
      return std::nullopt;
  std::array<std::uint8_t, TZipTraditionalCipher::HeaderSize> Header{};
  if (!RandomBytes(Header.data(), Header.size() - 1))
    return std::nullopt;
  std::uint16_t Time = 0;
  std::uint16_t Date = 0;
  DosNow(Time, Date);
  Header.back() = static_cast<std::uint8_t>(Time >> 8);

  thread_local TDeflater Deflater;
  z_stream* Z = Deflater.Fresh();
  if (Z == nullptr)
    return std::nullopt;
  const std::size_t NameSize = EntryName.size();
  const std::size_t DataStart = LocalHeaderSize + NameSize;
  const std::size_t Room = deflateBound(Z, static_cast<uLong>(Data.size()));
  const std::size_t Frame = DataStart + Header.size() + DescriptorSize + CentralHeaderSize + NameSize + EndSize;
  thread_local std::vector<std::uint8_t> Kept;
  std::vector<std::uint8_t> Once;
  std::vector<std::uint8_t>& Work = Frame + Room <= KeptRoom ? Kept : Once;
  if (Work.size() < Frame + Room)
    Work.resize(Frame + Room);
  std::uint8_t* Packed = Work.data() + DataStart + Header.size();
  const std::optional<std::size_t> PackedSize = Deflate(Z, Data, Packed, Room);
  if (!PackedSize || *PackedSize + Header.size() > SealedSizeLimit)
    return std::nullopt;
  const auto CompressedSize = static_cast<std::uint32_t>(*PackedSize + Header.size());
  const auto Size = static_cast<std::uint32_t>(Data.size());
  const auto Crc = static_cast<std::uint32_t>(crc32(0, Data.data(), static_cast<uInt>(Data.size())));
  TZipTraditionalCipher Cipher(Password);
  Cipher.Encrypt(Header.data(), Header.size());
  std::memcpy(Work.data() + DataStart, Header.data(), Header.size());
  Cipher.Encrypt(Packed, *PackedSize);

  constexpr std::uint16_t Flags = FlagEncrypted | FlagMaximum | FlagDescriptor;
  const auto Common = [&](std::uint8_t* P) {
    Put16(P, VersionNeeded);
    Put16(P + 2, Flags);
    Put16(P + 4, MethodDeflate);
    Put16(P + 6, Time);
    Put16(P + 8, Date);
    Put32(P + 10, Crc);
    Put32(P + 14, CompressedSize);
    Put32(P + 18, Size);
    Put16(P + 22, static_cast<std::uint16_t>(NameSize));
  };
  // The headers are written whole: the room may hold bytes of an earlier entry.
  std::uint8_t* L = Work.data();
  std::memset(L, 0, LocalHeaderSize);
  Put32(L, LocalSignature);
  Common(L + 4);
  std::memcpy(L + LocalHeaderSize, EntryName.data(), NameSize);
  std::uint8_t* D = Packed + *PackedSize;
  Put32(D, DescriptorSignature);
  Put32(D + 4, Crc);
  Put32(D + 8, CompressedSize);
  Put32(D + 12, Size);
  std::uint8_t* C = D + DescriptorSize;
  const auto CentralAt = static_cast<std::uint32_t>(C - Work.data());
  std::memset(C, 0, CentralHeaderSize);
  Put32(C, CentralSignature);
  Put16(C + 4, VersionMadeBy);
  Common(C + 6);
  Put32(C + 38, ExternalAttributes);
  std::memcpy(C + CentralHeaderSize, EntryName.data(), NameSize);
  std::uint8_t* E = C + CentralHeaderSize + NameSize;
  std::memset(E, 0, EndSize);
  Put32(E, EndSignature);
  Put16(E + 8, 1);
  Put16(E + 10, 1);
  Put32(E + 12, static_cast<std::uint32_t>(CentralHeaderSize + NameSize));
  Put32(E + 16, CentralAt);
  return std::vector<std::uint8_t>(Work.data(), E + EndSize);
}

std::optional<std::uint64_t> SealedEntrySize(std::span<const std::uint8_t> Archive, std::string_view EntryName,
                                             const std::string& Password, std::uint64_t MaxSize)
{
  const std::optional<TVetted> V = Vet(Archive, EntryName, Password, MaxSize);
  return V ? std::optional<std::uint64_t>(V->Entry.Size) : std::nullopt;
}

bool StreamSealedEntry(std::span<const std::uint8_t> Archive, std::string_view EntryName, const std::string& Password,
                       std::uint64_t MaxSize, const std::function<void(const std::uint8_t*, std::size_t)>& Sink)
{
  std::optional<TVetted> V = Vet(Archive, EntryName, Password, MaxSize);
  if (!V)
    return false;
  const TSealedEntry* E = &V->Entry;
  TZipTraditionalCipher& Cipher = V->Cipher;
  const std::size_t DataSize = E->CompressedSize - TZipTraditionalCipher::HeaderSize;

  // The data is decrypted a piece at a time and its content passed on as it comes, checked at the end.
  const std::uint8_t* Next = Archive.data() + E->DataStart + TZipTraditionalCipher::HeaderSize;
  std::size_t Left = DataSize;
  std::array<std::uint8_t, 16384> Piece;
  const auto NextPiece = [&] {
    const std::size_t Size = std::min(Left, Piece.size());
    std::memcpy(Piece.data(), Next, Size);
    Cipher.Decrypt(Piece.data(), Size);
    Next += Size;
    Left -= Size;
    return Size;
  };
  uLong Crc = crc32(0, nullptr, 0);
  std::uint64_t Total = 0;
  const auto Pass = [&](const std::uint8_t* Data, std::size_t Size) {
    Total += Size;
    if (Total > E->Size)
      return false;
    Crc = crc32(Crc, Data, static_cast<uInt>(Size));
    if (Sink && Size > 0)
      Sink(Data, Size);
    return true;
  };
  if (E->Method == MethodStore) {
    while (Left > 0) {
      const std::size_t Size = NextPiece();
      if (!Pass(Piece.data(), Size))
        return false;
    }
  } else {
    thread_local TInflater Inflater;
    z_stream* Z = Inflater.Fresh();
    if (Z == nullptr)
      return false;
    std::array<std::uint8_t, 32768> Plain;
    for (;;) {
      if (Z->avail_in == 0 && Left > 0) {
        Z->avail_in = static_cast<uInt>(NextPiece());
        Z->next_in = Piece.data();
      }
      Z->next_out = Plain.data();
      Z->avail_out = static_cast<uInt>(Plain.size());
      const int Result = inflate(Z, Z_NO_FLUSH);
      const std::size_t Produced = Plain.size() - Z->avail_out;
      if ((Result != Z_OK && Result != Z_STREAM_END) || !Pass(Plain.data(), Produced))
        return false;
      if (Result == Z_STREAM_END)
        break;
      // A stream that needs more than the data holds is damaged.
      if (Produced == 0 && Z->avail_in == 0 && Left == 0)
        return false;
    }
  }
  return Total == E->Size && Crc == E->Crc;
}
