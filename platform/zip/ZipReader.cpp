/*
 * Reads zip archives through libzip, with a quicker path of its own for traditionally encrypted
 * entries of moderate size. The constructors open the archive with the consistency check on and
 * look for a duplicate name when that is why it fails. Reading and extracting go through
 * StreamEntry, which applies the size limit, tries ReadTraditional and otherwise lets libzip
 * decrypt and unpack chunk by chunk. The sink passed in decides what becomes of the bytes:
 * appended to a vector, counted, or written to a TTempFile. A sink may have received data before a
 * failure shows, so its result counts only once StreamEntry has returned.
 */
#include "ZipReader.h"

#include "ZipCipher.h"
#include "ZipEntryName.h"
#include "ZipLibzip.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <set>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

using namespace zip_detail;

// Owns the open archive. The class declares FImpl after FBytes, so the archive is discarded before
// the bytes it reads from are freed.
struct TZipReader::TImpl
{
  ArchivePtr Archive;
};

namespace {

// Being noreturn, it lets the cases of FailEntry end without a break.
[[noreturn]] void Fail(const std::string& Msg) { throw EZipArchiveError(Msg); }

constexpr std::size_t ChunkSize = 64 * 1024;
// Room made at once for an entry that declares its size (within the caller's cap): an entry up to this size is read
// without growing its buffer.
constexpr std::size_t MaxInitialReserve = 64 * 1024 * 1024;

struct TEntryInfo
{
  std::string Name;
  std::uint64_t Size = 0;
  // When false, Size is 0 and says nothing about the content; it does not mean an empty entry.
  bool SizeKnown = false;
  bool Encrypted = false;
  std::uint16_t EncryptionMethod = ZIP_EM_NONE;
  // What reading a traditionally encrypted entry here needs (Traditional is false when any of it is unknown).
  bool Traditional = false;
  // Method, CompressedSize and Crc are copied without a flag of their own; rely on them only when
  // Traditional is true.
  std::uint16_t Method = 0;
  std::uint64_t CompressedSize = 0;
  std::uint32_t Crc = 0;
  std::time_t Modified = 0;
  bool ModifiedKnown = false;
};

TEntryInfo StatEntry(zip_t* Archive, std::uint64_t Index, const std::string& ArchiveName)
{
  zip_stat_t St;
  zip_stat_init(&St);
  if (zip_stat_index(Archive, Index, 0, &St) != 0) {
    Fail("Cannot read the entry list of archive " + Quoted(ArchiveName) + ": " + zip_strerror(Archive));
  }
  TEntryInfo Info;
  Info.Name = (St.valid & ZIP_STAT_NAME) && St.name ? St.name : "";
  Info.SizeKnown = (St.valid & ZIP_STAT_SIZE) != 0;
  Info.Size = Info.SizeKnown ? St.size : 0;
  Info.Encrypted = (St.valid & ZIP_STAT_ENCRYPTION_METHOD) && St.encryption_method != ZIP_EM_NONE;
  Info.EncryptionMethod = Info.Encrypted ? St.encryption_method : ZIP_EM_NONE;
  // All four bits must be set, hence the comparison with the whole mask: a test for non-zero would
  // accept an entry with just one of them.
  constexpr zip_uint64_t Needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
  Info.Traditional = Info.Encrypted && St.encryption_method == ZIP_EM_TRAD_PKWARE && (St.valid & Needed) == Needed;
  Info.Method = St.comp_method;
  Info.CompressedSize = St.comp_size;
  Info.Crc = St.crc;
  Info.ModifiedKnown = (St.valid & ZIP_STAT_MTIME) != 0;
  Info.Modified = St.mtime;
  return Info;
}

// The MS-DOS time of day of a modification time, as the archive library derives it (local time).
std::uint16_t DosTime(std::time_t Modified)
{
  std::tm Local{};
  if (localtime_r(&Modified, &Local) == nullptr)
    return 0;
  // Hour, minute and half seconds are packed into 5, 6 and 5 bits: 14:35:20 gives 28672 + 1120 +
  // 10 = 29802, or 0x746A. ReadTraditional compares only the high byte, here 0x74.
  return static_cast<std::uint16_t>((Local.tm_hour << 11) + (Local.tm_min << 5) + (Local.tm_sec >> 1));
}

// Largest entry read through ReadTraditional, and the most that deflate can expand a byte to.
constexpr std::uint64_t TraditionalReadLimit = std::uint64_t(64) << 20;
constexpr std::uint64_t DeflateExpansion = 1032;

// A traditionally encrypted entry read whole, without the archive library's byte-by-byte decryption: its raw bytes
// are decrypted and inflated here and their size and CRC checked. Answers false, having passed nothing to Sink,
// whenever it cannot vouch for the content (another method, a password check byte or CRC that does not hold, damaged
// data); the library then reads the entry and raises what it finds.
template <class TSink>
bool ReadTraditional(zip_t* Archive, std::uint64_t Index, const TEntryInfo& Entry, const std::string& Password,
                     TSink& Sink)
{
  // The order matters: the lower bound on CompressedSize keeps the header subtraction below from
  // wrapping, and the upper bound comes before the multiplication, so the product cannot overflow.
  // An entry of 100 compressed bytes may declare at most 103200; a larger claim is not given a
  // buffer here.
  if (!Entry.Traditional || Password.empty() || (Entry.Method != ZIP_CM_DEFLATE && Entry.Method != ZIP_CM_STORE) ||
      Entry.CompressedSize < TZipTraditionalCipher::HeaderSize || Entry.CompressedSize > TraditionalReadLimit ||
      Entry.Size > TraditionalReadLimit || Entry.Size > Entry.CompressedSize * DeflateExpansion)
    return false;
  // ZIP_FL_ENCRYPTED hands out the stored bytes as they are, still encrypted and compressed, with
  // the encryption header in front.
  EntryPtr File(zip_fopen_index(Archive, Index, ZIP_FL_ENCRYPTED));
  if (!File)
    return false;
  std::vector<std::uint8_t> Raw(static_cast<std::size_t>(Entry.CompressedSize));
  for (std::size_t Done = 0; Done < Raw.size();) {
    const zip_int64_t Got = zip_fread(File.get(), Raw.data() + Done, Raw.size() - Done);
    // Zero means that the data ended before the declared compressed size, so the buffer would be
    // only partly filled.
    if (Got <= 0)
      return false;
    Done += static_cast<std::size_t>(Got);
  }
  TZipTraditionalCipher Cipher(Password);
  // Header and data are decrypted in one run, because the cipher's keys depend on all bytes before
  // the current one; the data cannot be decrypted without first passing through the header.
  Cipher.Decrypt(Raw.data(), Raw.size());
  const std::uint8_t Check = Raw[TZipTraditionalCipher::HeaderSize - 1];
  // The last header byte repeats the top byte of either the CRC or the DOS time, depending on how
  // the entry was written, so either one is accepted. For a CRC of 0xA1B2C3D4 it would be 0xA1.
  // One byte can match by chance, which is why the full CRC is still compared below.
  if (Check != Entry.Crc >> 24 && !(Entry.ModifiedKnown && Check == DosTime(Entry.Modified) >> 8))
    return false;
  const std::uint8_t* Data = Raw.data() + TZipTraditionalCipher::HeaderSize;
  const std::size_t DataSize = Raw.size() - TZipTraditionalCipher::HeaderSize;
  std::vector<std::uint8_t> Plain;
  if (Entry.Method == ZIP_CM_STORE) {
    if (DataSize != Entry.Size)
      return false;
    Plain.assign(Data, Data + DataSize);
  } else {
    // One byte more than declared, so that a longer content shows.
    Plain.resize(static_cast<std::size_t>(Entry.Size) + 1);
    z_stream Z{};
    // Negative window bits select raw deflate, as zip entries carry no zlib header or trailer.
    if (inflateInit2(&Z, -MAX_WBITS) != Z_OK)
      return false;
    Z.next_in = const_cast<Bytef*>(Data);
    Z.avail_in = static_cast<uInt>(DataSize);
    Z.next_out = Plain.data();
    Z.avail_out = static_cast<uInt>(Plain.size());
    const int Result = inflate(&Z, Z_FINISH);
    const uLong Produced = Z.total_out;
    inflateEnd(&Z);
    // With 10 bytes declared the buffer holds 11: a content of 11 bytes ends the stream but gives
    // Produced 11, and a longer one never reaches Z_STREAM_END. Both are refused.
    if (Result != Z_STREAM_END || Produced != Entry.Size)
      return false;
    // Drops the spare byte, which would otherwise go into the CRC and to the sink.
    Plain.resize(static_cast<std::size_t>(Produced));
  }
  // This is the last check before the sink is called. Moving the sink call ahead of it would make
  // StreamEntry deliver the content twice, since it reads the entry again after a false answer.
  if (crc32(0, Plain.data(), static_cast<uInt>(Plain.size())) != Entry.Crc)
    return false;
  if (!Plain.empty())
    Sink(Plain.data(), Plain.size());
  return true;
}

std::string EntryText(const TEntryInfo& Entry, const std::string& ArchiveName)
{
  return Quoted(Entry.Name) + " of archive " + Quoted(ArchiveName);
}

// Raises the failure of opening or reading an entry, from the libzip error.
[[noreturn]] void FailEntry(const TEntryInfo& Entry, const std::string& ArchiveName, const zip_error_t& Error)
{
  const int Code = zip_error_code_zip(&Error);
  switch (Code) {
  case ZIP_ER_NOPASSWD:
    Fail("Password required for entry " + Quoted(Entry.Name) + " in archive " + Quoted(ArchiveName));
  case ZIP_ER_WRONGPASSWD:
    Fail("Wrong password for entry " + Quoted(Entry.Name) + " in archive " + Quoted(ArchiveName));
  case ZIP_ER_CRC:
  case ZIP_ER_ZLIB:
  case ZIP_ER_INCONS:
  case ZIP_ER_COMPRESSED_DATA:
    // A wrong password that passes the check byte produces garbage, which shows up as one of these
    // errors just as real damage does. For an encrypted entry the two cannot be told apart, so the
    // message names both.
    if (Entry.Encrypted) {
      Fail("Wrong password or damaged data in entry " + EntryText(Entry, ArchiveName));
    }
    if (Code == ZIP_ER_CRC) {
      Fail("CRC error in entry " + EntryText(Entry, ArchiveName));
    }
    break;
  default:
    break;
  }
  Fail("Cannot read entry " + EntryText(Entry, ArchiveName) + ": " + ErrorText(Error));
}

// Reads the whole entry, chunk by chunk, to its end (where libzip checks the CRC), passing each chunk to Sink.
// Raises TooLargeText when the entry declares or produces more than Limit bytes.
template <class TSink>
void StreamEntry(zip_t* Archive, std::uint64_t Index, const TEntryInfo& Entry, const std::string& ArchiveName,
                 const std::string& Password, std::uint64_t Limit, const std::string& TooLargeText, TSink&& Sink)
{
  // Refuses on the declared size before anything is opened. The declaration may be missing or too
  // small, so the loop below counts the real bytes as well.
  if (Entry.SizeKnown && Entry.Size > Limit) {
    throw EZipSizeLimitError(TooLargeText);
  }
  // libzip leaks the entry's sources when it refuses an encryption method it lacks, so that is refused here.
  if (Entry.Encrypted && zip_encryption_method_supported(Entry.EncryptionMethod, 0) == 0) {
    Fail("Cannot read entry " + EntryText(Entry, ArchiveName) + ": Encryption method not supported");
  }
  // No limit is passed on: ReadTraditional accepts only entries of known size, that size was held
  // against Limit above, and it delivers exactly that many bytes.
  if (ReadTraditional(Archive, Index, Entry, Password, Sink)) {
    return;
  }
  // A null password makes libzip report ZIP_ER_NOPASSWD for an encrypted entry, so that FailEntry
  // can say a password is required; an empty string would be tried as a password.
  EntryPtr File(zip_fopen_index_encrypted(Archive, Index, 0, Password.empty() ? nullptr : Password.c_str()));
  if (!File) {
    FailEntry(Entry, ArchiveName, *zip_get_error(Archive));
  }
  std::array<std::uint8_t, ChunkSize> Chunk;
  std::uint64_t Total = 0;
  for (;;) {
    const zip_int64_t Got = zip_fread(File.get(), Chunk.data(), Chunk.size());
    if (Got < 0) {
      // The error belongs to the open entry, so its text has to be built while File still exists;
      // FailEntry does that before its exception unwinds this scope.
      FailEntry(Entry, ArchiveName, *zip_file_get_error(File.get()));
    }
    if (Got == 0) {
      break;
    }
    Total += static_cast<std::uint64_t>(Got);
    // Checked before the sink is called, so a sink never gets more than Limit bytes. With a limit
    // of 100000 and two full chunks of 65536, the first is delivered and the second raises the
    // error.
    if (Total > Limit) {
      throw EZipSizeLimitError(TooLargeText);
    }
    Sink(Chunk.data(), static_cast<std::size_t>(Got));
  }
}

// StreamEntry for entry Index of Count, with the sink MakeSink makes from the entry's information.
template <class TMakeSink>
void StreamEntryAt(zip_t* Archive, std::int64_t Index, std::int64_t Count, const std::string& ArchiveName,
                   const std::string& Password, std::uint64_t MaxSize, TMakeSink&& MakeSink)
{
  // Tested while the index is still signed; a negative one would become a huge unsigned number in
  // the cast below.
  if (Index < 0 || Index >= Count) {
    Fail("Entry #" + std::to_string(Index) + " not found in archive " + Quoted(ArchiveName));
  }
  const auto At = static_cast<std::uint64_t>(Index);
  const TEntryInfo Entry = StatEntry(Archive, At, ArchiveName);
  const std::string TooLarge =
      "Entry " + EntryText(Entry, ArchiveName) + " is larger than the limit of " + std::to_string(MaxSize) + " bytes";
  // MakeSink runs before StreamEntry starts, and so before the declared size is checked against
  // the limit.
  StreamEntry(Archive, At, Entry, ArchiveName, Password, MaxSize, TooLarge, MakeSink(Entry));
}

// A file created under a fresh temporary name in a folder; removed unless committed.
class TTempFile
{
public:
  explicit TTempFile(const std::string& Folder)
  {
    // Shared by all threads, so that two extractions in one process get different names; the
    // process id keeps processes apart.
    static std::atomic<unsigned> Counter{0};
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
      FName = Folder + "/.unzip-" + std::to_string(getpid()) + "-" + std::to_string(Counter++) + ".part";
      // O_EXCL makes the open fail when the name is already taken, even by a symbolic link, so no
      // existing file is ever overwritten here.
      FFd = open(FName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      // Only a name already in use is worth another try; any other error would come back with the
      // next name too.
      if (FFd >= 0 || errno != EEXIST) {
        break;
      }
    }
    if (FFd < 0) {
      // Throwing from the constructor means the destructor does not run, so a file that was not
      // created here is not unlinked either.
      Fail("Cannot write file " + Quoted(FName) + ": " + SystemErrorText(errno));
    }
  }
  ~TTempFile()
  {
    if (FFd >= 0) {
      close(FFd);
    }
    // Also covers a CommitAs that failed in close or rename: the descriptor is gone by then, but
    // the temporary file still has to be removed.
    if (!FCommitted) {
      unlink(FName.c_str());
    }
  }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;

  void Write(const std::uint8_t* Data, std::size_t Size)
  {
    // write may take fewer bytes than offered, so the loop goes on with the rest, and repeats a
    // call that a signal interrupted.
    while (Size > 0) {
      const ssize_t Done = write(FFd, Data, Size);
      if (Done < 0) {
        if (errno == EINTR) {
          continue;
        }
        Fail("Cannot write file " + Quoted(FName) + ": " + SystemErrorText(errno));
      }
      Data += Done;
      Size -= static_cast<std::size_t>(Done);
    }
  }

  void CommitAs(const std::string& Target)
  {
    const int Fd = FFd;
    // Cleared before close, so that the destructor does not close the same number again after a
    // failure; another thread may have been given it in the meantime.
    FFd = -1;
    // Some write errors are reported only by close, so it is checked before the file gets its
    // final name.
    if (close(Fd) != 0) {
      Fail("Cannot write file " + Quoted(FName) + ": " + SystemErrorText(errno));
    }
    // Replaces an existing target in one step. ExtractAll keeps the temporary file in the target's
    // own folder, since rename does not work across file systems.
    if (rename(FName.c_str(), Target.c_str()) != 0) {
      Fail("Cannot write file " + Quoted(Target) + ": " + SystemErrorText(errno));
    }
    FCommitted = true;
  }

private:
  std::string FName;
  int FFd = -1;
  bool FCommitted = false;
};

// Raises EZipDuplicateEntryError for the first name that Archive (opened without the consistency check) holds twice;
// returns when there is none or Archive is missing.
void FailOnDuplicateName(const ArchivePtr& Archive, const std::string& ArchiveName)
{
  if (!Archive) {
    return;
  }
  const zip_int64_t Count = zip_get_num_entries(Archive.get(), 0);
  std::set<std::string> Seen;
  for (zip_int64_t I = 0; I < Count; ++I) {
    const char* Name = zip_get_name(Archive.get(), static_cast<zip_uint64_t>(I), 0);
    // Names are compared byte for byte, unlike in FindEntry: "A.txt" and "a.txt" do not count as
    // duplicates.
    if (Name != nullptr && !Seen.insert(Name).second) {
      throw EZipDuplicateEntryError("Archive " + Quoted(ArchiveName) + " holds two entries named " + Quoted(Name),
                                    Name);
    }
  }
}

} // namespace

TZipReader::TZipReader(const std::string& FileName) : FArchiveName(FileName), FImpl(std::make_unique<TImpl>())
{
  int Code = 0;
  FImpl->Archive.reset(zip_open(FileName.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &Code));
  if (!FImpl->Archive) {
    // The consistency check reports a duplicate without its name, so the archive is opened again
    // without the check to find it. If that open fails or finds none, the general message below is
    // raised.
    if (Code == ZIP_ER_EXISTS) {
      int Ignored = 0;
      FailOnDuplicateName(ArchivePtr(zip_open(FileName.c_str(), ZIP_RDONLY, &Ignored)), FileName);
    }
    Fail("Cannot open archive " + Quoted(FileName) + ": " + ErrorCodeText(Code));
  }
}

TZipReader::TZipReader(std::span<const std::uint8_t> Bytes, std::string DisplayName)
    : FArchiveName(std::move(DisplayName)), FBytes(Bytes.begin(), Bytes.end()), FImpl(std::make_unique<TImpl>())
{
  zip_error_t Error;
  zip_error_init(&Error);
  // The 0 leaves ownership of the buffer with FBytes; libzip reads from it in place, so FBytes
  // must not change or move while the archive is open.
  SourcePtr Source(zip_source_buffer_create(FBytes.data(), FBytes.size(), 0, &Error));
  if (Source) {
    FImpl->Archive.reset(zip_open_from_source(Source.get(), ZIP_RDONLY | ZIP_CHECKCONS, &Error));
    if (FImpl->Archive) {
      (void)Source.release(); // the archive owns it now
    }
  }
  if (!FImpl->Archive) {
    // Text and code are taken before zip_error_fini clears the error. Source is still owned here,
    // as a failed open does not take it over, and so can serve the second open.
    const std::string Text = ErrorText(Error);
    const bool Duplicate = zip_error_code_zip(&Error) == ZIP_ER_EXISTS;
    zip_error_fini(&Error);
    if (Duplicate && Source) {
      zip_error_t Ignored;
      zip_error_init(&Ignored);
      ArchivePtr Lenient(zip_open_from_source(Source.get(), ZIP_RDONLY, &Ignored));
      zip_error_fini(&Ignored);
      if (Lenient) {
        // Without the extra reference, discarding Lenient would free the source and SourcePtr
        // would then free it a second time.
        zip_source_keep(Source.get()); // the archive and this reader each hold the source
      }
      FailOnDuplicateName(Lenient, FArchiveName);
    }
    Fail("Cannot open archive " + Quoted(FArchiveName) + ": " + Text);
  }
  zip_error_fini(&Error);
}

TZipReader::~TZipReader() = default;

std::int64_t TZipReader::EntryCount() const
{
  const zip_int64_t Count = zip_get_num_entries(FImpl->Archive.get(), 0);
  if (Count < 0) {
    Fail("Cannot read the entry list of archive " + Quoted(FArchiveName) + ": " + zip_strerror(FImpl->Archive.get()));
  }
  return Count;
}

std::vector<std::string> TZipReader::EntryNames() const
{
  const std::int64_t Count = EntryCount();
  std::vector<std::string> Names;
  for (std::int64_t I = 0; I < Count; ++I) {
    const char* Name = zip_get_name(FImpl->Archive.get(), static_cast<zip_uint64_t>(I), 0);
    if (!Name) {
      Fail("Cannot read the entry list of archive " + Quoted(FArchiveName) + ": " + zip_strerror(FImpl->Archive.get()));
    }
    // Copies the name, as the pointer belongs to the archive. The position in the result is also
    // the index ReadEntryAt takes, because a missing name raises an error rather than being
    // skipped.
    Names.emplace_back(Name);
  }
  return Names;
}

std::int64_t TZipReader::FindEntry(std::string_view Name) const
{
  const std::int64_t Count = EntryCount();
  for (std::int64_t I = 0; I < Count; ++I) {
    const char* EntryName = zip_get_name(FImpl->Archive.get(), static_cast<zip_uint64_t>(I), 0);
    // An entry whose name cannot be read is passed over here, whereas EntryNames raises an error
    // for it.
    if (EntryName && SameText(EntryName, Name)) {
      return I;
    }
  }
  return -1;
}

std::vector<std::uint8_t> TZipReader::ReadEntry(std::string_view Name, const std::string& Password,
                                                std::uint64_t MaxSize) const
{
  const std::int64_t Index = FindEntry(Name);
  if (Index < 0) {
    Fail("Entry " + Quoted(std::string(Name)) + " not found in archive " + Quoted(FArchiveName));
  }
  return ReadEntryAt(Index, Password, MaxSize);
}

std::vector<std::uint8_t> TZipReader::ReadEntryAt(std::int64_t Index, const std::string& Password,
                                                  std::uint64_t MaxSize) const
{
  std::vector<std::uint8_t> Bytes;
  StreamEntryAt(
      FImpl->Archive.get(), Index, EntryCount(), FArchiveName, Password, MaxSize, [&](const TEntryInfo& Entry) {
        // The sink is made before StreamEntry refuses an oversized entry, so the size is tested
        // here too; otherwise memory would be reserved for an entry about to be rejected.
        if (Entry.SizeKnown && Entry.Size <= MaxSize) {
          // The declared size is only a claim, so the first reservation is capped: an entry
          // declaring 500 MiB starts with 64 MiB and grows as data really arrives.
          Bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(Entry.Size, MaxInitialReserve)));
        }
        return [&Bytes](const std::uint8_t* Data, std::size_t Size) { Bytes.insert(Bytes.end(), Data, Data + Size); };
      });
  return Bytes;
}

std::uint64_t TZipReader::MeasureEntryAt(std::int64_t Index, const std::string& Password, std::uint64_t MaxSize) const
{
  std::uint64_t Total = 0;
  // The entry is still decrypted, unpacked and checked as in a real read; only the sink differs,
  // adding up sizes instead of keeping bytes.
  StreamEntryAt(
      FImpl->Archive.get(), Index, EntryCount(), FArchiveName, Password, MaxSize,
      [&Total](const TEntryInfo&) { return [&Total](const std::uint8_t*, std::size_t Size) { Total += Size; }; });
  return Total;
}

int TZipReader::ExtractAll(const std::string& Folder, const TZipExtractOptions& Options) const
{
  std::error_code Ec;
  std::filesystem::create_directories(Folder, Ec);
  // create_directories reports no error for a folder that already exists, so the second test makes
  // sure that the path really is a folder.
  if (Ec || !std::filesystem::is_directory(Folder, Ec)) {
    Fail("Cannot create folder " + Quoted(Folder) + ": " + (Ec ? Ec.message() : "not a folder"));
  }
  zip_t* Archive = FImpl->Archive.get();
  const std::int64_t Count = EntryCount();
  const std::string TooLarge = "Archive " + Quoted(FArchiveName) + " holds more than the limit of " +
                               std::to_string(Options.MaxTotalSize) + " bytes";
  std::uint64_t Total = 0;
  int Extracted = 0;
  for (std::int64_t I = 0; I < Count; ++I) {
    const auto At = static_cast<std::uint64_t>(I);
    const TEntryInfo Entry = StatEntry(Archive, At, FArchiveName);
    const std::string Bare = ZipBareFileName(Entry.Name);
    if (Bare.empty()) {
      continue;
    }
    // Entries with the same bare name share one target: the later one replaces the earlier, or is
    // skipped when Overwrite is false.
    const std::string Target = Folder + "/" + Bare;
    // symlink_status does not follow links, so a link whose target is missing still counts as an
    // existing file.
    if (!Options.Overwrite && std::filesystem::exists(std::filesystem::symlink_status(Target, Ec))) {
      continue;
    }
    if (Options.OnEntry) {
      // Called before the temporary file is created; an exception from the callback ends the
      // extraction and leaves nothing of this entry behind.
      Options.OnEntry(Entry.Name, Target);
    }
    TTempFile Out(Folder);
    // Each entry may use only what the earlier ones left: with a limit of 1000 and 600 bytes
    // written, the next gets 400. The subtraction cannot wrap, because StreamEntry raises an error
    // before the sink could take Total past the limit.
    StreamEntry(Archive, At, Entry, FArchiveName, Options.Password, Options.MaxTotalSize - Total, TooLarge,
                [&](const std::uint8_t* Data, std::size_t Size) {
                  Out.Write(Data, Size);
                  Total += Size;
                });
    // Reached only when StreamEntry returned normally; if it throws, Out is destroyed uncommitted
    // and removes its file.
    Out.CommitAs(Target);
    ++Extracted;
  }
  return Extracted;
}
