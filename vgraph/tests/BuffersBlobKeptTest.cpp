/*
 * Checks how the bodies extracted from sample blobs are kept for reuse, and that checking a blob
 * reports what extracting it would. A TBlobBodiesKept on the stack opens a scope; while one is
 * alive, UnzipBlobBody leaves its results where Find can look them up by archive bytes and
 * password. Scopes nest and share one store, which goes with the outermost. The archives are
 * crafted in memory, and outcomes are compared as strings, so that a raised message and a quiet
 * success can be set side by side.
 */
#include "Buffers.h"

#include "BlobFixtures.h"
#include "rtl/Streams.h"

#include <gtest/gtest.h>

using namespace blobfixtures;

namespace {

// The archive of a blob crafted with Count samples of value Value (the bytes after its 16-byte prefix).
TMemoryStream ArchiveOf(int32_t Count, int16_t Value = 7, const std::string& Password = LeadPassword)
{
  TCraft C;
  C.Body = SmallIntHeader(Count);
  C.Samples = SmallIntBytes(std::vector<int16_t>(static_cast<size_t>(Count), Value));
  C.Password = Password;
  const std::vector<uint8_t> Blob = CraftBlob(C);
  TMemoryStream Archive;
  // UnzipBlobBody takes the bare archive, so the prefix is skipped here.
  Archive.WriteBuffer(Blob.data() + BlobPrefixSize, static_cast<int64_t>(Blob.size()) - BlobPrefixSize);
  return Archive;
}

// The span points into the stream's own memory and holds only until S is resized or destroyed.
std::span<const uint8_t> BytesOf(TMemoryStream& S) { return {S.Memory(), static_cast<size_t>(S.Size())}; }

std::string ExtractionMessage(const std::function<void()>& Extract)
{
  try {
    Extract();
  } catch (const EZipArchiveError& E) {
    return E.Message();
  }
  return "(nothing raised)";
}

} // namespace

TEST(BlobBodiesKept, AnArchiveMetAgainGivesItsBodyWhileBodiesAreKept)
{
  TMemoryStream Archive = ArchiveOf(100);
  TMemoryStream Body;
  UnzipBlobBody(Archive, Body, LeadPassword);
  // Copied because Body is reused below. Taken with no scope open, it is the reference for the
  // kept body.
  const std::vector<uint8_t> Expected(Body.Memory(), Body.Memory() + Body.Size());
  EXPECT_EQ(TBlobBodiesKept::Find(BytesOf(Archive), LeadPassword), nullptr) << "nothing is kept outside a scope";
  {
    const TBlobBodiesKept Outer;
    UnzipBlobBody(Archive, Body, LeadPassword);
    const std::vector<uint8_t>* Kept = TBlobBodiesKept::Find(BytesOf(Archive), LeadPassword);
    ASSERT_NE(Kept, nullptr);
    EXPECT_EQ(*Kept, Expected);
    EXPECT_EQ(TBlobBodiesKept::Find(BytesOf(Archive), "other"), nullptr) << "another password";
    {
      const TBlobBodiesKept Inner;
      EXPECT_NE(TBlobBodiesKept::Find(BytesOf(Archive), LeadPassword), nullptr) << "an inner scope shares";
    }
    EXPECT_NE(TBlobBodiesKept::Find(BytesOf(Archive), LeadPassword), nullptr) << "an inner scope keeps them";
    TMemoryStream Again;
    UnzipBlobBody(Archive, Again, LeadPassword);
    EXPECT_EQ(std::vector<uint8_t>(Again.Memory(), Again.Memory() + Again.Size()), Expected);
    // The stream is handed back at its start, so a caller can read the body without seeking.
    EXPECT_EQ(Again.Position(), 0);
  }
  EXPECT_EQ(TBlobBodiesKept::Find(BytesOf(Archive), LeadPassword), nullptr) << "they go with the outermost scope";
}

TEST(BlobBodiesKept, TheLeastRecentlyUsedGoFirst)
{
  const TBlobBodiesKept Bodies;
  std::vector<TMemoryStream> Archives;
  // The bound is inclusive, to make one archive more than may be kept. They differ in their sample
  // value I, which makes them distinct keys.
  for (size_t I = 0; I <= TBlobBodiesKept::KeptCountLimit; ++I)
    Archives.push_back(ArchiveOf(10, static_cast<int16_t>(I)));
  TMemoryStream Body;
  for (size_t I = 0; I < TBlobBodiesKept::KeptCountLimit; ++I)
    UnzipBlobBody(Archives[I], Body, LeadPassword);
  // This lookup counts as a use: it makes archive 0 more recent than archive 1, which the next
  // extraction then pushes out.
  ASSERT_NE(TBlobBodiesKept::Find(BytesOf(Archives[0]), LeadPassword), nullptr);
  UnzipBlobBody(Archives.back(), Body, LeadPassword);
  EXPECT_NE(TBlobBodiesKept::Find(BytesOf(Archives[0]), LeadPassword), nullptr) << "used just before";
  EXPECT_EQ(TBlobBodiesKept::Find(BytesOf(Archives[1]), LeadPassword), nullptr) << "the least recently used";
  EXPECT_NE(TBlobBodiesKept::Find(BytesOf(Archives.back()), LeadPassword), nullptr);

  // A body larger than all that may be kept is extracted every time.
  const int32_t Large = static_cast<int32_t>(TBlobBodiesKept::KeptBytesLimit / 2);
  // The 2-byte samples take up about the whole byte limit by themselves, and the 76-byte header
  // carries the body over it.
  TMemoryStream Huge = ArchiveOf(Large);
  UnzipBlobBody(Huge, Body, LeadPassword);
  EXPECT_EQ(Body.Size(), PackedBodySize + 2 * int64_t{Large});
  EXPECT_EQ(TBlobBodiesKept::Find(BytesOf(Huge), LeadPassword), nullptr);
}

// Nothing fails silently: what cannot be extracted raises, and is kept by no one.
TEST(BlobBodiesKept, FailedExtractionsAreNotKept)
{
  const TBlobBodiesKept Bodies;
  TMemoryStream Archive = ArchiveOf(50);
  TMemoryStream Body;
  const std::string Message = ExtractionMessage([&] { UnzipBlobBody(Archive, Body, "wrong!!!"); });
  // Zip encryption tests a password against one check byte, which a wrong one passes about once in
  // 256 times. The failure then shows up in the data, with the other text.
  EXPECT_TRUE(Message == "Wrong password for entry \"Zip buffer\" in archive \"<memory>\"" ||
              Message == "Wrong password or damaged data in entry \"Zip buffer\" of archive \"<memory>\"")
      << Message;
  EXPECT_EQ(TBlobBodiesKept::Find(BytesOf(Archive), "wrong!!!"), nullptr);
  EXPECT_EQ(ExtractionMessage([&] { UnzipBlobBody(Archive, Body, "wrong!!!"); }), Message) << "raised again";
}

// The check of a blob just written extracts it as a reader would: it raises what extraction raises, and passes
// what extraction reads.
TEST(BlobBodyCheck, RaisesWhatExtractionRaises)
{
  TMemoryStream Good = ArchiveOf(3000);
  TMemoryStream Damaged = ArchiveOf(3000);
  Damaged.Memory()[Damaged.Size() / 2] ^= 0x55;
  TMemoryStream Cut;
  Cut.WriteBuffer(Good.Memory(), Good.Size() - 30);
  TMemoryStream Foreign;
  Foreign.WriteBytes(ZipBytesAsEntry(std::vector<uint8_t>(100, 1), "other", LeadPassword));
  struct TCase
  {
    const char* What;
    TMemoryStream* Archive;
    std::string Password;
  };
  const TCase Cases[] = {
      {"good", &Good, LeadPassword},
      {"wrong password", &Good, "wrong!!!"},
      {"damaged data", &Damaged, LeadPassword},
      {"cut short", &Cut, LeadPassword},
      {"no such entry", &Foreign, LeadPassword},
  };
  for (const TCase& C : Cases) {
    TMemoryStream Body;
    const std::string Extracting = ExtractionMessage([&] { UnzipBlobBody(*C.Archive, Body, C.Password); });
    EXPECT_EQ(ExtractionMessage([&] { CheckBlobBody(*C.Archive, C.Password); }), Extracting) << C.What;
  }
  TMemoryStream Body;
  // The table above would also pass if both calls failed alike on Good. This shows that it does
  // extract, to 76 + 6000 bytes.
  UnzipBlobBody(Good, Body, LeadPassword);
  EXPECT_EQ(Body.Size(), PackedBodySize + 6000);
}
