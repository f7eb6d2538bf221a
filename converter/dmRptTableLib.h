#pragma once
// The conversion library's report data module: the report tables of the older schema it reads from obsolete report
// files, the settings it keeps, its zip data module, and the reading of an obsolete report file (a zip archive whose
// marker entry "OrvanRpt~^.tmp" is a tables file).
//
// Tables (all TTessalyMemData): Detail (the first 176 columns of the viewer's Detail table, text columns as 8-bit
// strings, XmmToSec and YmmToSec as small integers, then the Boolean ECGPagesOnly), Leads (Lead_Data, LeadName,
// DivideTo, ClipRange, ChanelNo, IsInverted), ClinicNotes (TAKEN_DATE, Note, Inter_Physician_Code,
// Created_By_Operator) and the lead tables tblLead1_ .. tblLead13_ (Lead_Data, LeadName, MarkerRealTop,
// MarkerRealBottom). Field components are named after their table and column (TblRptDetail_ReportType) and owned by
// the module.
//
// Tables file (all integers little-endian): HeaderSize (4 bytes, must be 12), Version (4, at most 1), TableSet (4;
// bit i set: table i present, 0 Detail, 1 Leads, 2 ClinicNotes), the table streams of the present tables in that
// order, then TrailerSize (4, must be 8) and Crc (4): the reflected CRC-32 (polynomial 0xEDB88320) of every byte
// before the trailer, register started at all ones, without the final inversion.
//
// Errors: EOrvanReport "Damaged Report file." (an archive that cannot be read, no tables file in it) and "Failed to
// open report." (nothing could be extracted); EOrvanReportMemTbl "Corrupted Tables file." (short file, wrong trailer
// or CRC, an unreadable Detail or Leads stream, an archive or tables file past the size limits), "Incompatible file
// header size.", "Incompatible MemTable Version." (texts of the message module, dmStringsLib.h). Tables-file errors
// carry exactly these texts; the check that failed and its byte offset go to the host program's log
// (LogLibraryLine). LoadMemTablesFromObsoleteTuqFile and InitializeModule add their context lines after an empty line.
//
// Limits: an archive of more than 1024 entries, or whose entries inflate to more than 64 MiB together, is refused
// before anything is extracted; so is a tables file of more than 64 MiB.

#include "RegIniFiles.h"
#include "TessalyDataSet.h"
#include "dmZip.h"

#include "Language/LangComp.h"
#include "classes/Classes.h"
#include "rtl/StringList.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace Kelvor {

ORVAN_EXCEPTION_CLASS(EOrvanReport, Exception)
ORVAN_EXCEPTION_CLASS(EOrvanReportMemTbl, Exception)

// The library's zip data module: as the shared one, except that an archive to be moved first goes into the user's
// temporary folder (GetTempDirectory).
class TdtmZip : public ::TdtmZip
{
  ORVAN_COMPONENT_CLASS(TdtmZip, ::TdtmZip)

  explicit TdtmZip(TComponent* AOwner);

  void UnZipFile(const std::string& SourceFileName, const std::string& DestDir, const std::string& Password,
                 bool DelSourceFile, int32_t RetryPasswordCount, bool MoveSourceToTempDir);
};

inline constexpr int32_t LeadSlotCount = 13;

class TdtmRptTable : public TDataModule
{
  ORVAN_COMPONENT_CLASS(TdtmRptTable, TDataModule)

  explicit TdtmRptTable(TComponent* AOwner);
  ~TdtmRptTable() override;

  // OnCreate: fills the table list, then FixVBoards.
  void DataModule_Create(TObject* Sender);
  // OnDestroy: frees the page file name lists and the zip module, then closes the tables.
  void DataModule_Destroy(TObject* Sender);
  // The module holds no report rulers, so there is no board to size.
  void FixVBoards();

  // The settings file on the ini file named after ALibraryPath (in the data folder), the zip module, the e-mail port,
  // the tables open, the page file name lists. Failures gain "At: TdtmRptTable.InitializeModule()" after an empty line.
  void InitializeModule(const std::string& ALibraryPath);
  // Writes 25 to the e-mail port when it reads 0; an empty or non-numeric entry counts as 0.
  void SetDefaultEMailPort();
  void OpenMemTables();
  void CloseMemTables();

  // Extracts the archive FileName into the user's temporary folder and loads its tables file into Detail, Leads and
  // ClinicNotes. The extracted tables file is deleted on every path (and one left by an earlier run before
  // extracting); the archive's other entries stay in the folder. Meanwhile the folder is locked against the
  // conversions of other processes, which wait for it (10 seconds at most).
  void LoadMemTablesFromObsoleteTuqFile(const std::string& FileName);
  // Extracts every entry of FileName into Dir under its bare name, overwriting, without password; an archive past the
  // limits is refused first, with nothing extracted.
  void UnZipObsoleteReport(const std::string& FileName, const std::string& Dir);

  // The lead table of slot 1 .. 13 (ERangeError outside).
  TTessalyMemData* LeadTable(int32_t Slot) const;
  // The path InitializeModule was given.
  const std::string& LibraryPath() const { return FLibraryPath; }
  // Detail, Leads, ClinicNotes and the lead tables 1 .. 13, in this order; owned by the module.
  const std::array<TDataSet*, 3 + LeadSlotCount>& MemoryTables() const { return FMemoryTables; }

  // Created by InitializeModule; owned by the module.
  TdtmZip* dtmZip = nullptr;

  // Components; owned by the module.
  TMnSettingsFile* rgfOrvanSettings = nullptr;
  TRegIniSection* rgsOrvanEMail = nullptr;
  TRegIniIdentString* rgsOrvanEMailPort = nullptr;
  TLangForm* LangForm_ = nullptr;
  TTessalyMemData* TblRptDetail_ = nullptr;
  TTessalyMemData* TblRptLeads_ = nullptr;
  TTessalyMemData* TblRptClinicNotes_ = nullptr;
  TTessalyMemData* tblLead1_ = nullptr;
  TTessalyMemData* tblLead2_ = nullptr;
  TTessalyMemData* tblLead3_ = nullptr;
  TTessalyMemData* tblLead4_ = nullptr;
  TTessalyMemData* tblLead5_ = nullptr;
  TTessalyMemData* tblLead6_ = nullptr;
  TTessalyMemData* tblLead7_ = nullptr;
  TTessalyMemData* tblLead8_ = nullptr;
  TTessalyMemData* tblLead9_ = nullptr;
  TTessalyMemData* tblLead10_ = nullptr;
  TTessalyMemData* tblLead11_ = nullptr;
  TTessalyMemData* tblLead12_ = nullptr;
  TTessalyMemData* tblLead13_ = nullptr;

protected:
  void CreateComponents() override;

private:
  void CreateTables();
  void CreateSettings();

  std::string FLibraryPath;
  // The page file names of the image exports; created by InitializeModule.
  std::unique_ptr<TStringList> FImageFileNames;
  std::unique_ptr<TStringList> FPageFileNames;
  std::array<TDataSet*, 3 + LeadSlotCount> FMemoryTables{};
};

// The first bytes and the last bytes of a tables file.
struct TTablesFileHeader
{
  uint32_t HeaderSize = 0;
  uint32_t Version = 0;
  uint32_t TableSet = 0;
};
struct TTablesFileTrailer
{
  uint32_t TrailerSize = 0;
  uint32_t Crc = 0;
};

inline constexpr uint32_t TablesFileHeaderSize = 12;
inline constexpr uint32_t TablesFileTrailerSize = 8;

// Reads the tables file TablesFileName into the three tables (any may be nullptr: a present table without its object
// is "Invalid table."). The tables are emptied first; a ClinicNotes stream that cannot be read leaves ClinicNotes
// empty.
void LoadMemTablesFromTablesFile(const std::string& TablesFileName, TTessalyMemData* Detail, TTessalyMemData* Leads,
                                 TTessalyMemData* ClinicNotes);
// As LoadMemTablesFromTablesFile, from the whole content of Stream (read from offset 0).
void LoadMemTablesFromTablesStream(TMemoryStream& Stream, TTessalyMemData* Detail, TTessalyMemData* Leads,
                                   TTessalyMemData* ClinicNotes);
// Checks the size and the trailer of the tables file in Stream; the position is left at 0.
void CheckTablesFileTrailer(TMemoryStream& Stream);
// Reads and checks the header at the stream's position.
void ReadTablesFileHeader(TStream& Stream, TTablesFileHeader& Header);
// Loads table Index from the stream's position when its bit is set in TableSet.
void LoadTableIfPresent(TStream& Stream, uint32_t TableSet, int32_t Index, TTessalyMemData* Table);
// The CRC of the stream's bytes from offset 0 to its end, fed in blocks of 2048 bytes; the position is left at the end.
uint32_t TablesFileCrc(TStream& Stream);
// The same CRC of Bytes.
uint32_t TablesFileCrc(std::span<const uint8_t> Bytes);
// Close, then Open (which empties a memory table); nothing for nullptr.
void ReopenDataSet(TDataSet* DataSet);

} // namespace Kelvor
