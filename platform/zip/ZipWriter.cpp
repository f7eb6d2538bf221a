/*
 * Builds zip archives three ways: from files on disk, from one block of bytes, and entry by entry
 * through a builder. The first two let libzip write into a memory buffer, which ReadBack copies
 * out once zip_close has finished, except that an encrypted single entry is first tried through
 * SealBytesAsEntry. The builder calls ZipBytesAsEntry for each entry, cuts the local part out of
 * that small archive and streams it to a temporary file, while the central records gather in
 * memory until Finish. Failures of libzip and of file writing leave here through FailArchive.
 */
#include "ZipWriter.h"

#include "ZipBytes.h"
#include "ZipEntryName.h"
#include "ZipFileSource.h"
#include "ZipLibzip.h"
#include "ZipSealedEntry.h"
#include "rtl/FileUtils.h"

#include <algorithm>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zip_detail;

namespace {
using zip_bytes::Get16;
using zip_bytes::Get32;
using zip_bytes::Put16;
using zip_bytes::Put32;

[[noreturn]] void Fail(const std::string& Msg) { throw EZipArchiveError(Msg); }

[[noreturn]] void FailArchive(const std::string& ArchiveName, const std::string& Text)
{
  Fail("Cannot write archive " + Quoted(ArchiveName) + ": " + Text);
}

// Sets deflate and, with a password, traditional PKWARE encryption on the entry Index.
void SetEntryOptions(zip_t* Archive, zip_uint64_t Index, const std::string& Password, const std::string& ArchiveName)
{
  if (zip_set_file_compression(Archive, Index, ZIP_CM_DEFLATE, 0) != 0) {
    FailArchive(ArchiveName, zip_strerror(Archive));
  }
  if (!Password.empty() && zip_file_set_encryption(Archive, Index, ZIP_EM_TRAD_PKWARE, Password.c_str()) != 0) {
    FailArchive(ArchiveName, zip_strerror(Archive));
  }
}

// Adds Source as the entry Name; the source is freed when adding fails.
zip_uint64_t AddEntry(zip_t* Archive, const std::string& Name, zip_source_t* Source, const std::string& ArchiveName)
{
  // A null source is reported here, so callers can pass the result of a source constructor
  // straight in.
  if (!Source) {
    FailArchive(ArchiveName, zip_strerror(Archive));
  }
  // Without an overwrite flag libzip refuses a name already present: "a/x.txt" and "b/x.txt" both
  // become "x.txt", and the second ends in the duplicate error below.
  const zip_int64_t Index = zip_file_add(Archive, Name.c_str(), Source, ZIP_FL_ENC_UTF_8);
  if (Index < 0) {
    // libzip takes over the source only when adding succeeds, so on failure it is still ours to
    // free.
    zip_source_free(Source);
    if (zip_error_code_zip(zip_get_error(Archive)) == ZIP_ER_EXISTS) {
      Fail("Duplicate entry " + Quoted(Name) + " in archive " + Quoted(ArchiveName));
    }
    FailArchive(ArchiveName, zip_strerror(Archive));
  }
  return static_cast<zip_uint64_t>(Index);
}

// Fills St for the caller, which hands it on to the file source. The type is tested before
// opening, because opening a FIFO could block; the trial open then finds missing read permission,
// which stat doesn't show.
bool CanOpenForReading(const std::string& FileName, struct stat& St)
{
  if (stat(FileName.c_str(), &St) != 0 || !S_ISREG(St.st_mode)) {
    return false;
  }
  const int Fd = open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) {
    return false;
  }
  close(Fd);
  return true;
}

// State handed to PercentCallback through a void pointer, so it must outlive the zip_close that
// triggers the calls. LastPercent starts at -1 so that 0 percent is reported too.
struct TPercentState
{
  TFileSourceShared* Shared = nullptr;
  int LastPercent = -1;
};

// Rounds the fraction to a whole percent, 0.376 becoming 38, and passes on only changes. An
// exception must not unwind through libzip's C frames, so it is stored in Shared for
// ZipFilesToArchive to rethrow; once one is stored, no further calls are made.
void PercentCallback(zip_t*, double Progress, void* State)
{
  auto& Ps = *static_cast<TPercentState*>(State);
  const int Percent = static_cast<int>(std::nearbyint(std::clamp(Progress, 0.0, 1.0) * 100.0));
  if (Percent == Ps.LastPercent || Ps.Shared->CallbackFailure) {
    return;
  }
  Ps.LastPercent = Percent;
  try {
    Ps.Shared->Progress->OnPercent(Percent);
  } catch (...) {
    Ps.Shared->CallbackFailure = std::current_exception();
  }
}

// Mode bits of every entry of a file archive: the pages of a report are for their owner only.
constexpr zip_uint32_t FileEntryAttributes = static_cast<zip_uint32_t>(S_IFREG | S_IRUSR | S_IWUSR) << 16;

// An empty archive written into Buffer (created here, kept alive after the archive is closed, to be read back).
ArchivePtr OpenMemoryArchive(SourcePtr& Buffer, const std::string& ArchiveName)
{
  zip_error_t Error;
  zip_error_init(&Error);
  Buffer.reset(zip_source_buffer_create(nullptr, 0, 0, &Error));
  if (!Buffer) {
    const std::string Text = ErrorText(Error);
    zip_error_fini(&Error);
    FailArchive(ArchiveName, Text);
  }
  // The archive takes over one reference to the buffer and drops it on closing. This second
  // reference, held by Buffer, is what lets ReadBack still read the bytes afterwards.
  zip_source_keep(Buffer.get());
  ArchivePtr Archive(zip_open_from_source(Buffer.get(), ZIP_TRUNCATE, &Error));
  if (!Archive) {
    const std::string Text = ErrorText(Error);
    zip_error_fini(&Error);
    FailArchive(ArchiveName, Text);
  }
  zip_error_fini(&Error);
  return Archive;
}

// The bytes of the closed archive that Buffer received.
std::vector<std::uint8_t> ReadBack(zip_source_t* Buffer, const std::string& ArchiveName)
{
  zip_stat_t St;
  zip_stat_init(&St);
  if (zip_source_stat(Buffer, &St) != 0 || !(St.valid & ZIP_STAT_SIZE) || zip_source_open(Buffer) != 0) {
    FailArchive(ArchiveName, ErrorText(*zip_source_error(Buffer)));
  }
  std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(St.size));
  const zip_int64_t Got = zip_source_read(Buffer, Bytes.data(), Bytes.size());
  zip_source_close(Buffer);
  // A short read counts as a failure as well, so a truncated archive is never returned.
  if (Got < 0 || static_cast<zip_uint64_t>(Got) != St.size) {
    FailArchive(ArchiveName, ErrorText(*zip_source_error(Buffer)));
  }
  return Bytes;
}

} // namespace

int ZipFilesToArchive(const std::vector<std::string>& FileNames, const std::string& ArchiveName,
                      const std::string& Password, const TZipWriteProgress& Progress)
{
  SourcePtr Buffer;
  // libzip reads the sources only in zip_close, so Buffer, Shared and PercentState have to live
  // until that call returns.
  ArchivePtr Archive = OpenMemoryArchive(Buffer, ArchiveName);
  TFileSourceShared Shared;
  Shared.Progress = &Progress;
  TPercentState PercentState{&Shared};
  if (Progress.OnPercent) {
    // Registered only when OnPercent is set, which is why PercentCallback calls it without a
    // check.
    zip_register_progress_callback_with_state(Archive.get(), 0.01, &PercentCallback, nullptr, &PercentState);
  }

  int Added = 0;
  for (const std::string& FileName : FileNames) {
    struct stat St;
    const std::string EntryName = ZipBareFileName(FileName);
    // A path without a bare name, such as "dir/", is skipped like an unreadable file and isn't
    // counted.
    if (EntryName.empty() || !CanOpenForReading(FileName, St)) {
      continue;
    }
    const zip_uint64_t Index =
        AddEntry(Archive.get(), EntryName, MakeFileSource(Archive.get(), FileName, St, Shared), ArchiveName);
    SetEntryOptions(Archive.get(), Index, Password, ArchiveName);
    if (zip_file_set_external_attributes(Archive.get(), Index, 0, ZIP_OPSYS_UNIX, FileEntryAttributes) != 0) {
      FailArchive(ArchiveName, zip_strerror(Archive.get()));
    }
    ++Added;
  }
  if (Added == 0) {
    return 0;
  }

  if (zip_close(Archive.get()) != 0) {
    // The text belongs to the archive, so it is copied before the reset discards it. The most
    // specific cause is raised first: a callback's exception, then the source file that failed,
    // then libzip's own message.
    const std::string Text = zip_strerror(Archive.get());
    Archive.reset();
    if (Shared.CallbackFailure) {
      std::rethrow_exception(Shared.CallbackFailure);
    }
    if (!Shared.FailedFile.empty()) {
      Fail("Cannot read file " + Quoted(Shared.FailedFile) + ": " + SystemErrorText(Shared.FailedErrno));
    }
    FailArchive(ArchiveName, Text);
  }
  (void)Archive.release(); // zip_close freed it
  // Even when closing succeeded, a callback's exception ends the work here, before ArchiveName is
  // touched.
  if (Shared.CallbackFailure) {
    std::rethrow_exception(Shared.CallbackFailure);
  }
  // Every source has been read: the archive may now replace one of them.
  const std::vector<std::uint8_t> Bytes = ReadBack(Buffer.get(), ArchiveName);
  try {
    WriteFileAtomically(ArchiveName, Bytes);
  } catch (const Exception& E) {
    FailArchive(ArchiveName, E.Message());
  }
  return Added;
}

std::vector<std::uint8_t> ZipBytesAsEntry(std::span<const std::uint8_t> Data, const std::string& EntryName,
                                          const std::string& Password)
{
  // An encrypted entry is written here in the library's layout, at a fraction of the library's cost.
  if (!Password.empty())
    if (std::optional<std::vector<std::uint8_t>> Sealed = SealBytesAsEntry(Data, EntryName, Password))
      return std::move(*Sealed);
  const std::string ArchiveName = "<memory>";
  SourcePtr Buffer;
  ArchivePtr Archive = OpenMemoryArchive(Buffer, ArchiveName);
  // An empty span may carry a null pointer, so the address of this byte is passed instead, with
  // length 0. The final 0 in the next call leaves the data owned by the caller.
  static const std::uint8_t NoData = 0;
  zip_source_t* Entry = zip_source_buffer(Archive.get(), Data.empty() ? &NoData : Data.data(), Data.size(), 0);
  const zip_uint64_t Index = AddEntry(Archive.get(), EntryName, Entry, ArchiveName);
  SetEntryOptions(Archive.get(), Index, Password, ArchiveName);
  if (zip_close(Archive.get()) != 0) {
    FailArchive(ArchiveName, zip_strerror(Archive.get()));
  }
  (void)Archive.release(); // zip_close freed it
  return ReadBack(Buffer.get(), ArchiveName);
}

namespace {

constexpr std::uint32_t CentralSignature = 0x02014b50;
constexpr std::uint32_t EndSignature = 0x06054b50;
// The fixed parts only: name, extra field and comment follow a central header, and an archive
// comment may follow the end record.
constexpr std::size_t CentralHeaderSize = 46;
constexpr std::size_t EndSize = 22;

} // namespace

TZipArchiveBuilder::TZipArchiveBuilder(const std::string& ArchiveName, std::string Password)
    : FArchiveName(ArchiveName), FPassword(std::move(Password))
{
  try {
    FFile = std::make_unique<TReplacementFile>(ArchiveName);
  } catch (const Exception& E) {
    FailArchive(ArchiveName, E.Message());
  }
}

// Defined here because the header only declares TReplacementFile, and unique_ptr needs the
// complete type to delete it.
TZipArchiveBuilder::~TZipArchiveBuilder() = default;

std::string TZipArchiveBuilder::TempName() const { return FFile ? FFile->TempName() : std::string(); }

void TZipArchiveBuilder::Write(std::span<const std::uint8_t> Bytes)
{
  if (!FFile)
    FailArchive(FArchiveName, "the archive is no longer open");
  try {
    FFile->Write(Bytes);
  } catch (const Exception& E) {
    // Part of the bytes may be written: the archive is given up and its temporary goes.
    FFile.reset();
    FailArchive(FArchiveName, E.Message());
  }
}

void TZipArchiveBuilder::Add(const std::string& FileName, std::span<const std::uint8_t> Data)
{
  const std::string EntryName = ZipBareFileName(FileName);
  if (!FFile)
    FailArchive(FArchiveName, "the archive is no longer open");
  if (EntryName.empty())
    FailArchive(FArchiveName, "no entry name in " + Quoted(FileName));
  if (FNames.count(EntryName) != 0)
    Fail("Duplicate entry " + Quoted(EntryName) + " in archive " + Quoted(FArchiveName));
  // The entry is made as an archive of its own and then moved into this one: its local header and data as they
  // stand, its central record pointed at its new place and marked as a file archive's entries are.
  const std::vector<std::uint8_t> One = ZipBytesAsEntry(Data, EntryName, FPassword);
  const std::size_t Size = One.size();
  const std::uint8_t* End = One.data() + Size - EndSize;
  // Accepts only an end record for one entry, without comment, whose directory ends exactly where
  // that record starts. With 173 bytes, the end record is at 151, so a directory at 100 must be 51
  // long. The offset is bounded before it is subtracted, so the difference can't wrap.
  if (Size < CentralHeaderSize + EndSize || Get32(End) != EndSignature || Get16(End + 10) != 1 ||
      Get16(End + 20) != 0 || Get32(End + 16) > Size - EndSize || Get32(End + 12) != Size - EndSize - Get32(End + 16) ||
      Get32(End + 12) < CentralHeaderSize)
    FailArchive(FArchiveName, "unexpected layout of entry " + Quoted(EntryName));
  const std::size_t CentralAt = Get32(End + 16);
  const std::uint8_t* C = One.data() + CentralAt;
  // The lengths of name, extra field and comment must fill the directory exactly, as 46 + 5 does
  // for "a.txt" in those 51 bytes.
  if (Get32(C) != CentralSignature || Get32(C + 42) != 0 ||
      CentralHeaderSize + Get16(C + 28) + Get16(C + 30) + Get16(C + 32) != Get32(End + 12))
    FailArchive(FArchiveName, "unexpected layout of entry " + Quoted(EntryName));
  // The classic layout counts entries in 16 bits and places them in 32.
  if (FCount >= 0xffff || FSize + CentralAt > 0xffffffffu)
    FailArchive(FArchiveName, "more entries or bytes than the archive's layout holds");
  Write(std::span(One).first(CentralAt));
  // Kept as an offset, since the insertion may move the vector's storage.
  const std::size_t RecordAt = FCentral.size();
  FCentral.insert(FCentral.end(), One.begin() + static_cast<std::ptrdiff_t>(CentralAt), One.end() - EndSize);
  Put32(FCentral.data() + RecordAt + 38, FileEntryAttributes);
  // FSize is still the position where this entry's local header was written: after a first entry
  // of 100 bytes, the second gets 100. It grows only afterwards, and a Write that throws leaves
  // size, count and names unchanged.
  Put32(FCentral.data() + RecordAt + 42, static_cast<std::uint32_t>(FSize));
  FSize += CentralAt;
  ++FCount;
  FNames.insert(EntryName);
}

void TZipArchiveBuilder::Finish()
{
  // The sum bounds both 32-bit fields below, the directory's size and its offset.
  if (FSize + FCentral.size() > 0xffffffffu)
    FailArchive(FArchiveName, "more bytes than the archive's layout holds");
  // Zero-filled, so the disk numbers and the comment length stay 0.
  std::uint8_t End[EndSize] = {};
  Put32(End, EndSignature);
  Put16(End + 8, static_cast<std::uint16_t>(FCount));
  Put16(End + 10, static_cast<std::uint16_t>(FCount));
  Put32(End + 12, static_cast<std::uint32_t>(FCentral.size()));
  Put32(End + 16, static_cast<std::uint32_t>(FSize));
  // The directory must directly follow the last entry, because the end record gives FSize as its
  // offset. After an earlier Finish or a failed write, this call raises the error.
  Write(FCentral);
  Write(End);
  try {
    FFile->Commit();
  } catch (const Exception& E) {
    FFile.reset();
    FailArchive(FArchiveName, E.Message());
  }
  // From here on Add and Finish raise an error and TempName returns an empty string.
  FFile.reset();
}
