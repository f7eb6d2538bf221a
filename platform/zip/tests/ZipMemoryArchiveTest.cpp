/*
 * Tests archives held in memory: ZipBytesAsEntry writes one entry and TZipReader reads, finds or
 * measures it. For damaged or lying archives the helpers change single header fields or data bytes
 * of a sound archive, at fixed offsets from the signatures. Most failures are compared by their
 * whole message, so the wording, with "<memory>" for an archive without a name, is part of what is
 * tested.
 */
#include "ZipReader.h"
#include "ZipTestFiles.h"
#include "ZipWriter.h"

#include <gtest/gtest.h>

#include <cstring>

using ziptest::Bytes;

namespace {

// The text for an action that throws nothing differs from each expected message, so a missing
// exception appears as a mismatch.
std::string MessageOf(const std::function<void()>& Action)
{
  try {
    Action();
  } catch (const EZipArchiveError& E) {
    return E.Message();
  }
  return "(no EZipArchiveError)";
}

// The same bytes on each run, varied enough to give deflate some work. For I = 1 the value is 7919
// >> 3 = 989, whose low byte is 221.
std::vector<std::uint8_t> SampleBytes(std::size_t Count)
{
  std::vector<std::uint8_t> Data(Count);
  for (std::size_t I = 0; I < Count; ++I) {
    Data[I] = static_cast<std::uint8_t>((I * 7919u) >> 3);
  }
  return Data;
}

// Gives the position of the first match. When there is none, the test is marked as failed and 0 is
// returned, so the caller goes on with a valid number.
std::size_t FindSignature(const std::vector<std::uint8_t>& Data, const char* Signature)
{
  // Adding 4 on the left, rather than subtracting it from the size, keeps data shorter than four
  // bytes from wrapping round to a huge bound.
  for (std::size_t I = 0; I + 4 <= Data.size(); ++I) {
    if (std::memcmp(Data.data() + I, Signature, 4) == 0) {
      return I;
    }
  }
  ADD_FAILURE() << "signature not found";
  return 0;
}

// Writes the lowest byte first, as zip headers have it: 100 becomes 64 00 00 00. A position past
// the end raises through at().
void PutUInt32(std::vector<std::uint8_t>& Data, std::size_t At, std::uint32_t Value)
{
  for (int I = 0; I < 4; ++I) {
    Data.at(At + static_cast<std::size_t>(I)) = static_cast<std::uint8_t>(Value >> (8 * I));
  }
}

// Sets the declared uncompressed size of the single entry in both headers.
std::vector<std::uint8_t> WithDeclaredSize(std::vector<std::uint8_t> Archive, std::uint32_t Size)
{
  // The uncompressed size is at offset 22 of the local header and at offset 24 of the central
  // record. Both get the same value, so the headers agree with each other and contradict just the
  // data.
  PutUInt32(Archive, FindSignature(Archive, "PK\x03\x04") + 22, Size);
  PutUInt32(Archive, FindSignature(Archive, "PK\x01\x02") + 24, Size);
  return Archive;
}

} // namespace

TEST(ZipMemoryArchive, RoundTripsOneEntryWithAndWithoutPassword)
{
  for (const std::string Password : {"", "r&W5n*k8"}) {
    // Zero and one byte are the edge cases, where the compressed data is longer than the content.
    for (const std::size_t Size : {std::size_t(0), std::size_t(1), std::size_t(100000)}) {
      const auto Data = SampleBytes(Size);
      const auto Archive = ZipBytesAsEntry(Data, "Zip buffer", Password);
      TZipReader Reader(Archive);
      EXPECT_EQ(Reader.EntryNames(), std::vector<std::string>{"Zip buffer"});
      // The result is an index, so 0 means the first entry and not a failure; a missing name gives
      // -1.
      EXPECT_EQ(Reader.FindEntry("ZIP BUFFER"), 0);
      EXPECT_EQ(Reader.ReadEntry("zip Buffer", Password), Data) << "password '" << Password << "' size " << Size;
    }
  }
}

TEST(ZipMemoryArchive, EncryptedEntryWithoutPasswordIsRefused)
{
  const auto Archive = ZipBytesAsEntry(Bytes("secret"), "Zip buffer", "pw");
  TZipReader Reader(Archive);
  EXPECT_EQ(MessageOf([&] { Reader.ReadEntry("Zip buffer"); }),
            "Password required for entry \"Zip buffer\" in archive \"<memory>\"");
  EXPECT_EQ(MessageOf([&] { Reader.ReadEntry("Zip buffer", "bad"); }),
            "Wrong password for entry \"Zip buffer\" in archive \"<memory>\"");
}

// Flags of strong encryption, which the archive library cannot decrypt; opening such an entry must not leak either.
TEST(ZipMemoryArchive, EntryOfAnUnsupportedEncryptionIsRefused)
{
  auto Archive = ZipBytesAsEntry(Bytes("secret"), "Zip buffer", "pw");
  // The general purpose flags are at offset 6 of the local header and at offset 8 of the central
  // record. 0x41 sets bit 0, encrypted, and bit 6, strong encryption.
  Archive.at(FindSignature(Archive, "PK\x03\x04") + 6) |= 0x41;
  Archive.at(FindSignature(Archive, "PK\x01\x02") + 8) |= 0x41;
  TZipReader Reader(Archive);
  // The message is the same with and without a password, as no password would help with this
  // method.
  for (const std::string Password : {"", "pw"}) {
    EXPECT_EQ(MessageOf([&] { Reader.ReadEntry("Zip buffer", Password); }),
              "Cannot read entry \"Zip buffer\" of archive \"<memory>\": Encryption method not supported")
        << "password '" << Password << "'";
  }
}

// The one-byte password check lets about one wrong password in 128 through; the CRC check at the end of the entry
// must still refuse every one of them.
TEST(ZipMemoryArchive, WrongPasswordPassingTheCheckByteFailsOnTheContent)
{
  const auto Archive = ZipBytesAsEntry(SampleBytes(5000), "Zip buffer", "r&W5n*k8");
  TZipReader Reader(Archive);
  int PassedCheckByte = 0;
  // At one in 128, about 31 of the 4000 guesses pass the check byte, so a run in which none does
  // is very unlikely.
  for (int I = 0; I < 4000; ++I) {
    const std::string Message = MessageOf([&] { Reader.ReadEntry("Zip buffer", "guess" + std::to_string(I)); });
    // This message belongs to a guess that got past the check byte and failed at the end of the
    // data; any other outcome has to be the plain refusal.
    if (Message == "Wrong password or damaged data in entry \"Zip buffer\" of archive \"<memory>\"") {
      ++PassedCheckByte;
    } else {
      ASSERT_EQ(Message, "Wrong password for entry \"Zip buffer\" in archive \"<memory>\"");
    }
  }
  EXPECT_GT(PassedCheckByte, 0);
}

TEST(ZipMemoryArchive, MissingEntryNamesEntryAndArchive)
{
  // The second argument names the archive in messages, in place of "<memory>".
  TZipReader Reader(ZipBytesAsEntry(Bytes("x"), "OrvanReport.xml"), "report.tuq");
  EXPECT_EQ(Reader.FindEntry("Other.xml"), -1);
  EXPECT_EQ(MessageOf([&] { Reader.ReadEntry("Other.xml"); }),
            "Entry \"Other.xml\" not found in archive \"report.tuq\"");
}

TEST(ZipMemoryArchive, TruncatedOrForeignBytesRaise)
{
  const auto Archive = ZipBytesAsEntry(SampleBytes(3000), "Zip buffer", "pw");
  // The cuts leave nothing, a bare signature, a local header without its name, half the archive,
  // the archive without its 22-byte end record, and one byte too few.
  for (const std::size_t Keep :
       {std::size_t(0), std::size_t(4), std::size_t(30), Archive.size() / 2, Archive.size() - 22, Archive.size() - 1}) {
    const std::vector<std::uint8_t> Cut(Archive.begin(), Archive.begin() + static_cast<std::ptrdiff_t>(Keep));
    // Constructor and read stand in one block, because it does not matter which of them notices
    // the damage.
    EXPECT_THROW(
        {
          TZipReader Reader(Cut);
          Reader.ReadEntry("Zip buffer", "pw");
        },
        EZipArchiveError)
        << "kept " << Keep << " bytes";
  }
  EXPECT_EQ(MessageOf([] { TZipReader Reader(Bytes("not a zip archive at all")); }),
            "Cannot open archive \"<memory>\": Not a zip archive");
}

TEST(ZipMemoryArchive, DamagedCompressedDataRaises)
{
  auto Archive = ZipBytesAsEntry(SampleBytes(3000), "Zip buffer");
  // The data follows the 30 fixed bytes of the local header and the name of 10 characters, so it
  // starts 40 bytes after the signature.
  const std::size_t Data = FindSignature(Archive, "PK\x03\x04") + 30 + std::strlen("Zip buffer");
  // Each of 50 bytes inside the compressed data changes, since an XOR with a value other than zero
  // never gives the same byte. The headers stay as they were.
  for (std::size_t I = Data + 10; I < Data + 60; ++I) {
    Archive.at(I) ^= 0x5A;
  }
  TZipReader Reader(Archive);
  EXPECT_THROW(Reader.ReadEntry("Zip buffer"), EZipArchiveError);
}

TEST(ZipMemoryArchive, SizeLimitStopsLargeAndLyingEntries)
{
  const std::vector<std::uint8_t> Zeros(4 * 1024 * 1024, 0);
  const auto Bomb = ZipBytesAsEntry(Zeros, "bomb");
  EXPECT_EQ(MessageOf([&] { TZipReader(Bomb).ReadEntry("bomb", "", 1024 * 1024); }),
            "Entry \"bomb\" of archive \"<memory>\" is larger than the limit of 1048576 bytes");
  // The limit is inclusive: content of exactly that size is still read.
  EXPECT_EQ(TZipReader(Bomb).ReadEntry("bomb", "", Zeros.size()).size(), Zeros.size());

  // Declares 100 bytes but inflates to 4 MiB, with a password or without.
  EXPECT_THROW(TZipReader(WithDeclaredSize(Bomb, 100)).ReadEntry("bomb", "", 1000), EZipArchiveError);
  const auto SealedBomb = ZipBytesAsEntry(Zeros, "bomb", "pw");
  EXPECT_THROW(TZipReader(WithDeclaredSize(SealedBomb, 100)).ReadEntry("bomb", "pw", 1000), EZipArchiveError);
  // Declares 4 GiB for a small entry: refused before anything is allocated.
  EXPECT_EQ(
      MessageOf([&] { TZipReader(WithDeclaredSize(ZipBytesAsEntry(Bytes("tiny"), "t"), 0xFFFFFFF0u)).ReadEntry("t"); }),
      "Entry \"t\" of archive \"<memory>\" is larger than the limit of 1073741824 bytes");
}

TEST(ZipMemoryArchive, MeasuringAnEntryKeepsNothingAndStopsAtTheLimit)
{
  const std::vector<std::uint8_t> Zeros(4 * 1024 * 1024, 0);
  const auto Bomb = ZipBytesAsEntry(Zeros, "bomb");
  // Measuring inflates the entry and returns the length it counted. The limit is inclusive here
  // too, so one byte less raises.
  EXPECT_EQ(TZipReader(Bomb).MeasureEntryAt(0, "", Zeros.size()), Zeros.size());
  EXPECT_THROW(TZipReader(Bomb).MeasureEntryAt(0, "", Zeros.size() - 1), EZipSizeLimitError);
  EXPECT_THROW(TZipReader(WithDeclaredSize(Bomb, 100)).MeasureEntryAt(0, "", 1000), EZipSizeLimitError)
      << "a size limit is told apart from other failures, also where the entry declares less";
  EXPECT_THROW(TZipReader(Bomb).ReadEntry("bomb", "", 1000), EZipSizeLimitError);
  const auto Locked = ZipBytesAsEntry(Bytes("secret text"), "s", "pw");
  // "secret text" has 11 characters; the encryption header in front of the data is not counted.
  EXPECT_EQ(TZipReader(Locked).MeasureEntryAt(0, "pw", 100), 11u);
  // The size limit error is also an archive error, so its handler has to come first or the general
  // one would take it.
  try {
    TZipReader(Locked).MeasureEntryAt(0, "", 100);
    ADD_FAILURE() << "no exception";
  } catch (const EZipSizeLimitError&) {
    ADD_FAILURE() << "a missing password is no size limit";
  } catch (const EZipArchiveError& E) {
    EXPECT_EQ(E.Message(), "Password required for entry \"s\" in archive \"<memory>\"");
  }
}
