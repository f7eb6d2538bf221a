/*
 * Tests a writer and reader specialised in archives of one password-protected entry,
 * SealBytesAsEntry, StreamSealedEntry and SealedEntrySize, against libzip. Contents made by
 * Contents are sealed by either side, compared byte by byte outside the random encryption header,
 * and read back across both. Archives from the sealedarchives helpers carry false sizes, CRCs or
 * cut data, to show that the reader answers false or nothing instead of passing on what it could
 * not verify. Read collects the streamed pieces and releases them once the whole entry is vouched
 * for.
 */
#include "ZipSealedEntry.h"
#include "SealedArchives.h"
#include "ZipCipher.h"
#include "ZipReader.h"
#include "ZipTestFiles.h"
#include "ZipWriter.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <unistd.h>

namespace {

constexpr char Password[] = "r&W5n*k8";
constexpr char Name[] = "Zip buffer";
// The local header has 30 fixed bytes and then the name. sizeof counts the terminating zero, hence
// the minus one: 30 + 11 - 1 = 40. The layout has no extra field, or the data would start later.
constexpr std::size_t DataStart = 30 + sizeof(Name) - 1;

// Lowest byte first. The top byte is widened on its own, because shifted by 24 it may not fit a
// signed int.
std::uint32_t Get32(const std::vector<std::uint8_t>& A, std::size_t At)
{
  return static_cast<std::uint32_t>(A.at(At) | A.at(At + 1) << 8 | A.at(At + 2) << 16) |
         static_cast<std::uint32_t>(A.at(At + 3)) << 24;
}

// The archive the library writes for Data as one encrypted entry.
std::vector<std::uint8_t> LibraryArchive(const std::vector<std::uint8_t>& Data)
{
  zip_error_t Error;
  zip_error_init(&Error);
  // A buffer source without data of its own, which grows as the archive is written to it.
  zip_source_t* Buffer = zip_source_buffer_create(nullptr, 0, 0, &Error);
  // Closing the archive releases its reference to the buffer. This extra one keeps the buffer
  // alive to be read afterwards, and zip_source_free below gives it back.
  zip_source_keep(Buffer);
  zip_t* Archive = zip_open_from_source(Buffer, ZIP_TRUNCATE, &Error);
  // An empty vector may have a null data pointer, so an empty entry gets a valid address with
  // length 0.
  static const std::uint8_t NoData = 0;
  // The last argument, 0, leaves the ownership of the bytes with the caller. They are read when
  // the archive is closed, so Data has to live until then.
  zip_source_t* Entry = zip_source_buffer(Archive, Data.empty() ? &NoData : Data.data(), Data.size(), 0);
  const zip_int64_t Index = zip_file_add(Archive, Name, Entry, ZIP_FL_ENC_UTF_8);
  zip_set_file_compression(Archive, static_cast<zip_uint64_t>(Index), ZIP_CM_DEFLATE, 0);
  zip_file_set_encryption(Archive, static_cast<zip_uint64_t>(Index), ZIP_EM_TRAD_PKWARE, Password);
  // Compression, encryption and writing happen here; the calls before it just record what is to be
  // done.
  zip_close(Archive);
  zip_stat_t St;
  zip_stat_init(&St);
  zip_source_stat(Buffer, &St);
  std::vector<std::uint8_t> Bytes(St.size);
  zip_source_open(Buffer);
  zip_source_read(Buffer, Bytes.data(), Bytes.size());
  zip_source_close(Buffer);
  zip_source_free(Buffer);
  zip_error_fini(&Error);
  return Bytes;
}

// The encrypted part of an archive (encryption header and data), decrypted.
std::vector<std::uint8_t> Decrypted(const std::vector<std::uint8_t>& Archive)
{
  // Offset 18 of the local header holds the compressed size, which for an encrypted entry includes
  // the 12 bytes of its encryption header.
  const std::uint32_t Size = Get32(Archive, 18);
  std::vector<std::uint8_t> Plain(Archive.begin() + DataStart, Archive.begin() + DataStart + Size);
  // The cipher's keys change with each byte, so decryption has to start at the encryption header
  // even where only the data is of interest.
  TZipTraditionalCipher(Password).Decrypt(Plain.data(), Plain.size());
  return Plain;
}

// Pieces arrive before the CRC at the end can be checked, so they are gathered and returned only
// after the final verdict. A refused entry and an empty one both give an empty vector; Vouched
// tells them apart.
std::vector<std::uint8_t> Read(const std::vector<std::uint8_t>& Archive, std::string_view Entry = Name,
                               const std::string& Pass = Password, std::uint64_t MaxSize = 1 << 30,
                               bool* Vouched = nullptr)
{
  std::vector<std::uint8_t> Content;
  const bool Done = StreamSealedEntry(Archive, Entry, Pass, MaxSize, [&](const std::uint8_t* Data, std::size_t Size) {
    Content.insert(Content.end(), Data, Data + Size);
  });
  if (Vouched != nullptr)
    *Vouched = Done;
  return Done ? Content : std::vector<std::uint8_t>{};
}

struct TContent
{
  const char* Kind;
  std::vector<std::uint8_t> Bytes;
};

// Contents of the sizes and kinds blobs hold: empty, tiny, repetitive, noise that does not compress, and 16-bit
// samples of a trace over many input pieces and compression windows.
std::vector<TContent> Contents()
{
  std::vector<TContent> Result;
  Result.push_back({"empty", {}});
  Result.push_back({"one byte", {0x41}});
  Result.push_back({"repetitive", std::vector<std::uint8_t>(1000, 0x11)});
  // A fixed seed makes noise and trace the same in each run.
  std::mt19937 Random(5);
  std::vector<std::uint8_t> Noise(100000);
  for (std::uint8_t& B : Noise)
    B = static_cast<std::uint8_t>(Random());
  Result.push_back({"noise", Noise});
  std::vector<std::uint8_t> Trace;
  // 450000 samples of two bytes make 900000 bytes.
  for (int I = 0; I < 450000; ++I) {
    // A sine of amplitude 900 with a period of about 251 samples, plus noise from 0 to 6. The
    // values stay between -900 and 906, well within 16 bits.
    const auto Sample =
        static_cast<std::int16_t>(std::lrint(900 * std::sin(I / 40.0) + static_cast<double>(Random() % 7)));
    Trace.push_back(static_cast<std::uint8_t>(Sample));
    // The cast to unsigned makes the shift of a negative sample plain: -2 is stored as FE FF.
    Trace.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(Sample) >> 8));
  }
  Result.push_back({"trace", Trace});
  return Result;
}

// Entries sealed by hand, their CRC, size or data free to lie: stored, or deflated.
std::vector<std::uint8_t> Stored(const std::vector<std::uint8_t>& Data, std::optional<std::uint32_t> Crc = {},
                                 std::optional<std::uint32_t> Size = {})
{
  sealedarchives::TSealing S;
  // 0 is zip's method number for stored data, so deflating is switched off along with it to keep
  // header and data in agreement.
  S.Method = 0;
  S.Deflate = false;
  S.Crc = Crc;
  S.Size = Size;
  return sealedarchives::Seal(Data, Password, S);
}

std::vector<std::uint8_t> Sealed(const std::vector<std::uint8_t>& Data, std::optional<std::uint32_t> Crc = {},
                                 std::optional<std::uint32_t> Size = {}, std::size_t Cut = 0)
{
  sealedarchives::TSealing S;
  S.Crc = Crc;
  S.Size = Size;
  S.Cut = Cut;
  return sealedarchives::Seal(Data, Password, S);
}

// An archive read for one entry with a password, up to a size.
struct TCase
{
  const char* What;
  std::vector<std::uint8_t> Archive;
  std::string Entry;
  std::string Password;
  std::uint64_t MaxSize;
};
} // namespace

TEST(ZipSealedEntry, IsTheLibrarysArchiveButForTheRandomHeader)
{
  // Large after small and small after large: nothing of one entry is left in the next.
  std::vector<TContent> Order = Contents();
  Order.insert(Order.end(), Order.rbegin(), Order.rend());
  for (const TContent& C : Order) {
    std::vector<std::uint8_t> Ours;
    std::vector<std::uint8_t> Theirs;
    // Both are stamped with the time: made again should a second pass between them.
    for (int Attempt = 0; Attempt < 3; ++Attempt) {
      // The library's archive is made first and ours right after it, which keeps the time between
      // the two stamps short.
      Theirs = LibraryArchive(C.Bytes);
      Ours = SealBytesAsEntry(C.Bytes, Name, Password).value();
      // Offset 10 of the local header holds the four bytes of time and date. They count in steps
      // of two seconds, so a second attempt nearly always falls within one step.
      if (Get32(Ours, 10) == Get32(Theirs, 10))
        break;
    }
    ASSERT_EQ(Ours.size(), Theirs.size()) << C.Kind;
    // The encrypted part starts at DataStart and has the length given at offset 18; behind it come
    // the central record and the end record, which have to match in full.
    const std::size_t DataEnd = DataStart + Get32(Ours, 18);
    EXPECT_TRUE(std::equal(Ours.begin(), Ours.begin() + DataStart, Theirs.begin())) << C.Kind;
    EXPECT_TRUE(std::equal(Ours.begin() + static_cast<std::ptrdiff_t>(DataEnd), Ours.end(),
                           Theirs.begin() + static_cast<std::ptrdiff_t>(DataEnd)))
        << C.Kind;
    // The encrypted bytes differ throughout, as the keys depend on the random header, so the
    // comparison is made on the decrypted bytes.
    const std::vector<std::uint8_t> OurPlain = Decrypted(Ours);
    const std::vector<std::uint8_t> TheirPlain = Decrypted(Theirs);
    // Of the 12 header bytes the first 11 are random and the last is the check byte. From there on
    // both have to be equal, so the deflated data is the library's, byte for byte.
    EXPECT_TRUE(std::equal(OurPlain.begin() + 11, OurPlain.end(), TheirPlain.begin() + 11))
        << C.Kind << ": the check byte and the compressed data";
    // Equal random bytes would mean a header that is not random; by chance 11 bytes agree once in
    // 2^88.
    EXPECT_NE(std::vector<std::uint8_t>(OurPlain.begin(), OurPlain.begin() + 11),
              std::vector<std::uint8_t>(TheirPlain.begin(), TheirPlain.begin() + 11));
  }
}

TEST(ZipSealedEntry, ReadsBackWhatEitherWriterWrote)
{
  for (const TContent& C : Contents()) {
    const std::vector<std::uint8_t> Ours = SealBytesAsEntry(C.Bytes, Name, Password).value();
    bool Vouched = false;
    EXPECT_EQ(Read(Ours, "ZIP BUFFER", Password, 1 << 30, &Vouched), C.Bytes) << C.Kind;
    // For the empty content the comparison above would also hold for a refused entry, so the
    // verdict is tested separately.
    EXPECT_TRUE(Vouched) << C.Kind;
    EXPECT_EQ(Read(LibraryArchive(C.Bytes)), C.Bytes) << C.Kind;
    EXPECT_EQ(TZipReader(Ours).ReadEntry(Name, Password), C.Bytes) << C.Kind << " through the library";
    // Without a receiver the entry is just verified. The limit is exactly the content's size,
    // which is 0 for the empty one, so this also tests that the limit is inclusive.
    EXPECT_TRUE(StreamSealedEntry(Ours, Name, Password, C.Bytes.size(), nullptr)) << C.Kind << " checked only";
  }
}

TEST(ZipSealedEntry, StandardUnzipOpensIt)
{
  const std::vector<std::uint8_t> Data = Contents().back().Bytes;
  // mkdtemp replaces the six X in place, so the path has to be a writable array and not a pointer
  // to a literal.
  char Folder[] = "/tmp/sealed-XXXXXX";
  ASSERT_NE(mkdtemp(Folder), nullptr);
  const std::string File = std::string(Folder) + "/a.zip";
  ziptest::WriteFileBytes(File, SealBytesAsEntry(Data, Name, Password).value());
  // unzip extracts into the current folder, hence the change of folder. The single quotes keep the
  // shell from interpreting the & and * in the password.
  EXPECT_TRUE(ziptest::RunQuietly("cd " + std::string(Folder) + " && unzip -P '" + Password + "' a.zip"));
  EXPECT_EQ(ziptest::ReadFileBytes(std::string(Folder) + "/" + Name), Data);
  EXPECT_FALSE(ziptest::RunQuietly("unzip -P wrong -t " + File));
  ziptest::RunQuietly("rm -rf " + std::string(Folder));
}

// A refusal is an empty optional and not an exception, so a caller can turn to another writer.
TEST(ZipSealedEntry, WritesOnlyWhatTheLayoutHolds)
{
  const std::vector<std::uint8_t> Data = ziptest::Bytes("samples");
  EXPECT_FALSE(SealBytesAsEntry(Data, Name, "")) << "no password";
  EXPECT_FALSE(SealBytesAsEntry(Data, "", Password)) << "no name";
  EXPECT_FALSE(SealBytesAsEntry(Data, "caf\xc3\xa9", Password)) << "a name the library marks as UTF-8";
  EXPECT_FALSE(SealBytesAsEntry(Data, "tab\tname", Password)) << "a control character";
}

TEST(ZipSealedEntry, ReadsEntriesStoredOrDeflatedByHand)
{
  const std::vector<std::uint8_t> Data = Contents().back().Bytes;
  // Both forms are also read through libzip, which shows that the hand-made archives are sound and
  // that the refusals in later tests come from what was falsified.
  for (const auto& [What, Archive] : {std::pair{"stored", Stored(Data)}, std::pair{"deflated", Sealed(Data)}}) {
    bool Vouched = false;
    EXPECT_EQ(Read(Archive, Name, Password, 1 << 30, &Vouched), Data) << What;
    EXPECT_TRUE(Vouched) << What;
    EXPECT_EQ(TZipReader(Archive).ReadEntry(Name, Password), Data) << What << " through the library";
  }
}

// Failed: after an entry whose deflated data was damaged, the next entry inflated on the same thread went on from the
// input the damaged one left, in storage that was gone, and was not vouched for.
TEST(ZipSealedEntry, AnEntryGivenUpHalfWayLeavesNothingForTheNext)
{
  const std::vector<std::uint8_t> Data = Contents().back().Bytes;
  std::vector<std::uint8_t> Damaged = Sealed(Data);
  // One bit is flipped well inside the data. The check byte is still right, so reading begins, and
  // as the keys follow the decrypted bytes, what comes after the flipped bit is garbled as well.
  Damaged.at(DataStart + 2000) ^= 0x20;
  // Starts as true, so that a false afterwards can come from nowhere but the read.
  bool Vouched = true;
  Read(Damaged, Name, Password, 1 << 30, &Vouched);
  ASSERT_FALSE(Vouched);
  EXPECT_EQ(Read(Sealed(Data), Name, Password, 1 << 30, &Vouched), Data);
  EXPECT_TRUE(Vouched);
}

// Failed: the size of an entry was answered before its check byte and the ratio of its sizes were checked, so that a
// reader made room for 32 MiB on the word of an entry it would refuse.
TEST(ZipSealedEntry, ItsSizeIsAnsweredOnlyForAnEntryThatPassesItsChecks)
{
  const std::vector<std::uint8_t> Data(40000, 7);
  // The full size is answered, for deflated and stored entries alike, and the name is matched
  // without regard to case.
  EXPECT_EQ(SealedEntrySize(Sealed(Data), Name, Password, 1 << 30), Data.size());
  EXPECT_EQ(SealedEntrySize(Stored(Data), "zip BUFFER", Password, 1 << 30), Data.size());
  // Deflate expands by a factor of little more than 1000 at best, so 100 bytes packed into fewer
  // cannot give the 33554432 that 32u << 20 declares. A stored entry is simpler to judge, as its
  // two sizes differ by just the 12 bytes of the encryption header.
  const TCase Cases[] = {
      {"32 MiB from 100 deflated bytes", Sealed(std::vector<std::uint8_t>(100, 1), {}, 32u << 20), Name, Password,
       1 << 30},
      {"stored, declaring more than it holds", Stored(Data, {}, 32u << 20), Name, Password, 1 << 30},
      {"another password", Sealed(Data), Name, "r&W5n*k9", 1 << 30},
      {"another name", Sealed(Data), "Zip buffer2", Password, 1 << 30},
      {"over the limit", Sealed(Data), Name, Password, Data.size() - 1},
      {"not that layout", ziptest::Bytes("PK but nothing else"), Name, Password, 1 << 30},
  };
  for (const TCase& C : Cases)
    EXPECT_FALSE(SealedEntrySize(C.Archive, C.Entry, C.Password, C.MaxSize)) << C.What;
}

// Whatever this reader cannot vouch for goes to the library, which raises what it finds.
TEST(ZipSealedEntry, LeavesToTheLibraryWhatItCannotVouchFor)
{
  const std::vector<std::uint8_t> Data = Contents().back().Bytes;
  const std::vector<std::uint8_t> Archive = SealBytesAsEntry(Data, Name, Password).value();
  // Works on a copy, so each case has one changed byte and the cases do not add up.
  const auto Changed = [&](std::size_t At, std::uint8_t Xor) {
    std::vector<std::uint8_t> A = Archive;
    A.at(At) ^= Xor;
    return A;
  };
  std::vector<std::uint8_t> Trailing = Archive;
  Trailing.push_back(0);
  const std::vector<std::uint8_t> Cut(Archive.begin(), Archive.end() - 1);
  std::vector<std::uint8_t> Two = ZipBytesAsEntry(Data, Name);
  // The CRC case counts back from the end: 22 bytes of end record, then 46 + 10 of central record
  // with its name, and 16 forward to the CRC in it, which then disagrees with the local one.
  // Offset 8 is the method in the local header. The last four cases have headers that agree with
  // each other, so it takes the decrypted content to find them out.
  const std::vector<TCase> Cases = {
      {"wrong password", Archive, Name, "r&W5n*k9", 1 << 30},
      {"no password", Archive, Name, "", 1 << 30},
      {"other entry name", Archive, "Zip buffer2", Password, 1 << 30},
      {"over the size limit", Archive, Name, Password, Data.size() - 1},
      {"damaged data", Changed(DataStart + 2000, 0x20), Name, Password, 1 << 30},
      {"damaged CRC", Changed(Archive.size() - 22 - 46 - 10 + 16, 1), Name, Password, 1 << 30},
      {"local header not as central", Changed(8, 1), Name, Password, 1 << 30},
      {"bytes after the end record", Trailing, Name, Password, 1 << 30},
      {"cut short", Cut, Name, Password, 1 << 30},
      {"not encrypted", Two, Name, Password, 1 << 30},
      {"no archive", ziptest::Bytes("PK but nothing else"), Name, Password, 1 << 30},
      // Only the content itself tells these from sound entries.
      {"stored, its CRC copies agreeing but not with the content", Stored(Data, std::uint32_t{0x12345678}), Name,
       Password, 1 << 30},
      {"deflated, its CRC copies agreeing but not with the content", Sealed(Data, std::uint32_t{0x12345678}), Name,
       Password, 1 << 30},
      {"deflated, its content longer than it declares", Sealed(Data, {}, Data.size() - 1), Name, Password, 1 << 30},
      {"deflated, its data cut short", Sealed(Data, {}, {}, 10), Name, Password, 1 << 30},
  };
  for (const TCase& C : Cases) {
    bool Vouched = true;
    Read(C.Archive, C.Entry, C.Password, C.MaxSize, &Vouched);
    EXPECT_FALSE(Vouched) << C.What;
    // The verdict has to be the same without a receiver, so an entry that is merely checked gets
    // no milder treatment.
    EXPECT_FALSE(StreamSealedEntry(C.Archive, C.Entry, C.Password, C.MaxSize, nullptr)) << C.What;
  }
}
