// Reading an obsolete report file: the archive extracted into the user's temporary folder, the tables file checked by
// its size and CRC trailer and its table streams loaded into the report tables.

#include "dmRptTableLib.h"
#include "dmStringsLib.h"
#include "utDataSetsToXMLLib.h"
#include "utExceptions.h"
#include "utLibUtils.h"
#include "viewer/utZip.h"

#include "rtl/FileUtils.h"
#include "rtl/SysUtils.h"
#include "zip/ZipEntryName.h"
#include "zip/ZipReader.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

namespace Kelvor {

namespace {

constexpr size_t CrcBlockSize = 2048;
constexpr const char* TableNames[] = {"Detail", "Leads", "ClinicNotes"};
// The most an obsolete report may hold, far above real ones (the largest is a few MB): bytes of its tables file and
// of all its entries inflated together, and entries.
constexpr uint64_t ObsoleteReportSizeLimit = uint64_t{64} << 20;
constexpr int64_t ObsoleteReportEntryLimit = 1024;

uint32_t ReadLE32(const uint8_t* P)
{
  return static_cast<uint32_t>(P[0]) | static_cast<uint32_t>(P[1]) << 8 | static_cast<uint32_t>(P[2]) << 16 |
         static_cast<uint32_t>(P[3]) << 24;
}

// Raises EOrvanReportMemTbl with the text of ItemName alone; where the check failed goes to the log.
[[noreturn]] void RaiseTablesFileError(const char* ItemName, const std::string& Where)
{
  try {
    RaiseLibraryMessage(EOrvanReportMemTbl::Class(), ItemName);
  } catch (Exception& E) {
    LogLibraryLine("Tables file: " + Where + ": " + E.Message());
    throw;
  }
}

// Logs where the reader of table Index, when it was read, stopped before the records its stream declares.
void LogReadStop(uint32_t TableSet, int32_t Index, const TTessalyMemData* Table, int64_t Start)
{
  if ((TableSet & (1u << Index)) != 0 && Table != nullptr && !Table->LastReadInfo().StopReason.empty())
    LogLibraryLine(std::string("Tables file: ") + TableNames[Index] + " from byte " + IntToStr(Start) + " stopped at " +
                   Table->LastReadInfo().StopReason);
}

// The name the archive's tables file gets in Dir: its entry's bare name as the archive spells it (entry names match
// without regard to ASCII case). The usual spelling when the archive cannot be read; its extraction then fails.
std::string ExtractedTablesFileName(const std::string& FileName, const std::string& Dir)
{
  try {
    const TZipReader Reader(FileName);
    for (const std::string& Name : Reader.EntryNames()) {
      const std::string Bare = ZipBareFileName(Name);
      if (SameText(Bare, ObsoleteTuqEntryName))
        return Dir + Bare;
    }
  } catch (const EZipArchiveError&) {
  }
  return Dir + ObsoleteTuqEntryName;
}

// Refuses with "Corrupted Tables file.", before anything is extracted, an archive of more entries than
// ObsoleteReportEntryLimit or whose entries inflate past ObsoleteReportSizeLimit together. Entries are inflated
// without being kept, and no further than the limit. An archive or entry that cannot be read is left to the
// extraction, which reports or skips it.
void CheckObsoleteArchiveSize(const std::string& FileName)
{
  std::string Over;
  try {
    const TZipReader Reader(FileName);
    const int64_t Count = Reader.EntryCount();
    if (Count > ObsoleteReportEntryLimit)
      Over = IntToStr(Count) + " entries";
    uint64_t Left = ObsoleteReportSizeLimit;
    for (int64_t I = 0; I < Count && Over.empty(); ++I) {
      try {
        Left -= Reader.MeasureEntryAt(I, "", Left);
      } catch (const EZipSizeLimitError&) {
        Over = "more than " + IntToStr(static_cast<int64_t>(ObsoleteReportSizeLimit)) + " bytes";
      } catch (const EZipArchiveError&) {
      }
    }
  } catch (const EZipArchiveError&) {
    return;
  }
  if (!Over.empty())
    RaiseTablesFileError("expCurruptedTablesfile", "the archive " + FileName + " holds " + Over);
}

// Disables the controls of the tables now and enables them again, in reverse order, when it goes.
class TControlsDisabled
{
public:
  explicit TControlsDisabled(std::array<TDataSet*, 3> Tables) : FTables(Tables)
  {
    for (TDataSet* T : FTables)
      if (T != nullptr)
        T->DisableControls();
  }
  ~TControlsDisabled()
  {
    for (auto It = FTables.rbegin(); It != FTables.rend(); ++It)
      if (*It != nullptr)
        (*It)->EnableControls();
  }
  TControlsDisabled(const TControlsDisabled&) = delete;
  TControlsDisabled& operator=(const TControlsDisabled&) = delete;

private:
  std::array<TDataSet*, 3> FTables;
};

// Every conversion extracts its tables file under the same name into the same folder: while one extracts and reads
// it, the folder is locked against the conversions of other processes, which would replace or delete it. A holder
// that keeps the lock longer than TempFolderLockWait is no longer waited for.
constexpr auto TempFolderLockWait = std::chrono::seconds(10);

class TTempFolderLock
{
public:
  explicit TTempFolderLock(const std::string& Dir) : FHandle(::open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
  {
    if (FHandle < 0)
      return;
    const auto Until = std::chrono::steady_clock::now() + TempFolderLockWait;
    while (::flock(FHandle, LOCK_EX | LOCK_NB) != 0 && std::chrono::steady_clock::now() < Until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ~TTempFolderLock()
  {
    if (FHandle >= 0)
      ::close(FHandle);
  }
  TTempFolderLock(const TTempFolderLock&) = delete;
  TTempFolderLock& operator=(const TTempFolderLock&) = delete;

private:
  int FHandle;
};

} // namespace

void TdtmRptTable::LoadMemTablesFromObsoleteTuqFile(const std::string& FileName)
{
  try {
    const std::string Dir = GetTempDirectory();
    const std::string TablesFileName = ExtractedTablesFileName(FileName, Dir);
    const TTempFolderLock Lock(Dir);
    // A tables file left by an earlier run must never be read as this report's.
    DeleteFile(TablesFileName);
    try {
      UnZipObsoleteReport(FileName, Dir);
      if (!FileExists(TablesFileName))
        RaiseLibraryMessage(EOrvanReport::Class(), "expDamagedReportFile");
      LoadMemTablesFromTablesFile(TablesFileName, TblRptDetail_, TblRptLeads_, TblRptClinicNotes_);
    } catch (...) {
      DeleteFile(TablesFileName);
      throw;
    }
    DeleteFile(TablesFileName);
  } catch (Exception& E) {
    AddContextAfterEmptyLine(E, "TdtmRptTable.LoadMemTablesFromObsoleteTuqFile()");
    throw;
  }
}

void TdtmRptTable::UnZipObsoleteReport(const std::string& FileName, const std::string& Dir)
{
  if (dtmZip == nullptr)
    RaiseArgumentIsNull("dtmZip", "TdtmRptTable.UnZipObsoleteReport");
  CheckObsoleteArchiveSize(FileName);
  try {
    dtmZip->UnZipFile(FileName, Dir, "", false, 2, false);
  } catch (const EZipArchiveError&) {
    // The archive itself cannot be read: it is incomplete or damaged.
    RaiseLibraryMessage(EOrvanReport::Class(), "expDamagedReportFile");
  } catch (const EZipError&) {
    RaiseLibraryMessage(EOrvanReport::Class(), "expFailedtoOpenReport");
  }
}

void LoadMemTablesFromTablesFile(const std::string& TablesFileName, TTessalyMemData* Detail, TTessalyMemData* Leads,
                                 TTessalyMemData* ClinicNotes)
{
  const TControlsDisabled Disabled({Detail, Leads, ClinicNotes});
  for (TDataSet* T : {Detail, Leads, ClinicNotes})
    ReopenDataSet(T);
  const int64_t Size = FileSizeOf(TablesFileName);
  if (Size > static_cast<int64_t>(ObsoleteReportSizeLimit))
    RaiseTablesFileError("expCurruptedTablesfile", "CheckTablesFileSize(size " + IntToStr(Size) + ")");
  TMemoryStream Stream;
  Stream.LoadFromFile(TablesFileName);
  LoadMemTablesFromTablesStream(Stream, Detail, Leads, ClinicNotes);
}

void LoadMemTablesFromTablesStream(TMemoryStream& Stream, TTessalyMemData* Detail, TTessalyMemData* Leads,
                                   TTessalyMemData* ClinicNotes)
{
  const TControlsDisabled Disabled({Detail, Leads, ClinicNotes});
  for (TDataSet* T : {Detail, Leads, ClinicNotes})
    ReopenDataSet(T);
  CheckTablesFileTrailer(Stream);
  TTablesFileHeader Header;
  ReadTablesFileHeader(Stream, Header);
  const std::array<TTessalyMemData*, 3> Tables = {Detail, Leads, ClinicNotes};
  for (int32_t Index = 0; Index < 2; ++Index) {
    const int64_t Start = Stream.Position();
    TTessalyMemData* Table = Tables[static_cast<size_t>(Index)];
    try {
      LoadTableIfPresent(Stream, Header.TableSet, Index, Table);
    } catch (const Exception& E) {
      // What the table's reader said is not kept in the message; it goes to the log with the place.
      RaiseTablesFileError("expCurruptedTablesfile", std::string("LoadTableIfPresent(") + TableNames[Index] +
                                                         " at byte " + IntToStr(Start) + "): " + E.Message());
    }
    LogReadStop(Header.TableSet, Index, Table, Start);
  }
  const int64_t Start = Stream.Position();
  try {
    LoadTableIfPresent(Stream, Header.TableSet, 2, ClinicNotes);
    LogReadStop(Header.TableSet, 2, ClinicNotes, Start);
  } catch (const Exception& E) {
    // Clinical notes that cannot be read are left out of the report.
    LogLibraryLine("Tables file: ClinicNotes at byte " + IntToStr(Start) + " left out: " + E.Message());
    ReopenDataSet(ClinicNotes);
  }
}

void CheckTablesFileTrailer(TMemoryStream& Stream)
{
  const int64_t Size = Stream.Size();
  if (Size < int64_t{TablesFileHeaderSize + TablesFileTrailerSize})
    RaiseTablesFileError("expCurruptedTablesfile", "CheckTablesFileTrailer(size " + IntToStr(Size) + ")");
  const uint8_t* Bytes = Stream.Memory();
  const auto DataSize = static_cast<size_t>(Size) - TablesFileTrailerSize;
  TTablesFileTrailer Trailer;
  Trailer.TrailerSize = ReadLE32(Bytes + DataSize);
  Trailer.Crc = ReadLE32(Bytes + DataSize + 4);
  if (Trailer.TrailerSize != TablesFileTrailerSize || Trailer.Crc != TablesFileCrc({Bytes, DataSize}))
    RaiseTablesFileError("expCurruptedTablesfile",
                         "CheckTablesFileTrailer(trailer at byte " + IntToStr(static_cast<int64_t>(DataSize)) + ")");
  Stream.SetPosition(0);
}

void ReadTablesFileHeader(TStream& Stream, TTablesFileHeader& Header)
{
  std::array<uint8_t, TablesFileHeaderSize> Bytes{};
  Stream.ReadBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  Header.HeaderSize = ReadLE32(Bytes.data());
  Header.Version = ReadLE32(Bytes.data() + 4);
  Header.TableSet = ReadLE32(Bytes.data() + 8);
  if (Header.HeaderSize != TablesFileHeaderSize)
    RaiseTablesFileError("expIncompatibleFileHeader",
                         "ReadTablesFileHeader(HeaderSize " + std::to_string(Header.HeaderSize) + ")");
  if (Header.Version > 1)
    RaiseTablesFileError("expIncompatibleTableVersion",
                         "ReadTablesFileHeader(Version " + std::to_string(Header.Version) + ")");
}

void LoadTableIfPresent(TStream& Stream, uint32_t TableSet, int32_t Index, TTessalyMemData* Table)
{
  if ((TableSet & (1u << Index)) == 0)
    return;
  if (Table == nullptr)
    RaiseLibraryMessage(EOrvanReportMemTbl::Class(), "expInvalidtable");
  Table->LoadFromStream(Stream);
}

uint32_t TablesFileCrc(TStream& Stream)
{
  Stream.SetPosition(0);
  std::array<uint8_t, CrcBlockSize> Block{};
  uLong Crc = crc32(0L, Z_NULL, 0);
  for (;;) {
    const int64_t Got = Stream.Read(Block.data(), static_cast<int64_t>(Block.size()));
    if (Got <= 0)
      break;
    Crc = crc32(Crc, Block.data(), static_cast<uInt>(Got));
    if (Got < static_cast<int64_t>(Block.size()))
      break;
  }
  // The register is not inverted at the end.
  return ~static_cast<uint32_t>(Crc);
}

uint32_t TablesFileCrc(std::span<const uint8_t> Bytes)
{
  uLong Crc = crc32(0L, Z_NULL, 0);
  for (size_t Done = 0; Done < Bytes.size(); Done += CrcBlockSize) {
    const size_t Count = std::min(CrcBlockSize, Bytes.size() - Done);
    Crc = crc32(Crc, Bytes.data() + Done, static_cast<uInt>(Count));
  }
  return ~static_cast<uint32_t>(Crc);
}

void ReopenDataSet(TDataSet* DataSet)
{
  if (DataSet == nullptr)
    return;
  DataSet->Close();
  DataSet->Open();
}

} // namespace Kelvor
