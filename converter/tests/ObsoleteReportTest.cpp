// Reading obsolete report files: the tables file's size, trailer, CRC and header checks, which tables it holds, the
// damaged streams, and the archive road through the user's temporary folder with its failures and clean-up.

#include "ObsoleteReportBytes.h"
#include "TessalyTestTable.h"
#include "dmRptTableLib.h"
#include "dmStringsLib.h"
#include "utLibUtils.h"
#include "utUtils.h"

#include "TestEnvironment.h"
#include "rtl/FileUtils.h"
#include "rtl/TextEncoding.h"
#include "zip/ZipWriter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using obsolete::TablesFile;
using obsolete::TTablesFileContent;
using tessalytest::MessageOf;

// Pairs a report module with its strings module for the length of a test. Each load hands back the
// exception text instead of throwing, so a test can compare the message and then still look at
// what the tables hold after a failure.
struct TReport
{
  // Declared before Module so that it is destroyed after it: members go in reverse order of
  // declaration.
  TObjectPtr<Kelvor::TdtmStrings> Strings = TComponent::Create<Kelvor::TdtmStrings>();
  TObjectPtr<Kelvor::TdtmRptTable> Module = TComponent::Create<Kelvor::TdtmRptTable>();

  TReport()
  {
    // dtmStrings is a global, so building a TReport redirects it to this report's own strings
    // module. It is set before InitializeModule so that the module's set-up already finds it.
    dtmStrings = Strings.get();
    Module->InitializeModule(GetModulePath());
  }

  // "<Detail records>/<Leads records>/<ClinicNotes records>".
  std::string Counts() const
  {
    // One text for all three counts lets a test compare them in a single check: after one Detail
    // record, two leads and one note it reads "1/2/1".
    return std::to_string(Module->TblRptDetail_->RecordCount()) + "/" +
           std::to_string(Module->TblRptLeads_->RecordCount()) + "/" +
           std::to_string(Module->TblRptClinicNotes_->RecordCount());
  }

  // Loads Bytes as a tables file; the exception text, or "" on success.
  std::string LoadTables(const std::vector<uint8_t>& Bytes)
  {
    const std::string Name = orvantest::MakeTempFolder("tables") + "/tables";
    WriteFileBytes(Name, Bytes);
    // The loader is called directly with the three tables, without an archive or the temporary
    // folder. A message seen here therefore lacks the "At: ..." context that LoadFile's messages
    // end with.
    const std::string Message = MessageOf([&] {
      Kelvor::LoadMemTablesFromTablesFile(Name, Module->TblRptDetail_, Module->TblRptLeads_,
                                          Module->TblRptClinicNotes_);
    });
    // MessageOf answers the literal text "no exception" when nothing was thrown. Mapping it to an
    // empty string lets tests write success as "".
    return Message == "no exception" ? std::string() : Message;
  }

  // Loads the archive of Entries through the temporary folder; the exception text, or "" on success.
  std::string LoadArchive(const obsolete::TEntries& Entries)
  {
    const std::string Folder = orvantest::MakeTempFolder("report");
    const std::string FileName = Folder + "/report.tuq";
    // Folder serves both as the archive's place and as the scratch folder: the entry files are
    // written beside report.tuq and deleted again once they are packed.
    obsolete::WriteArchive(FileName, Folder, Entries);
    return LoadFile(FileName);
  }
  std::string LoadFile(const std::string& FileName)
  {
    const std::string Message = MessageOf([&] { Module->LoadMemTablesFromObsoleteTuqFile(FileName); });
    return Message == "no exception" ? std::string() : Message;
  }
};

// The folder and the name are joined without a separator, so this relies on GetTempDirectory
// ending in one. It looks for the exact spelling of MarkerName; an entry spelled otherwise needs
// its own check.
bool MarkerLeftInTemp() { return FileExists(GetTempDirectory() + obsolete::MarkerName); }

// Switches the test program's log on while it lives.
class TLog
{
public:
  // Writes the settings file that turns logging on, then removes an older log so that LastLine
  // cannot answer with a line from before this object existed.
  TLog()
  {
    const std::string Settings = "[General]\nLog=1\n";
    WriteFileBytes(GetAppIniFileName(), std::vector<uint8_t>(Settings.begin(), Settings.end()));
    DeleteFile(GetAppLogFileName());
  }
  ~TLog()
  {
    // Removing the settings as well as the log keeps later tests in the same program from
    // inheriting the logging.
    DeleteFile(GetAppIniFileName());
    DeleteFile(GetAppLogFileName());
  }
  // A copy's destructor would delete the settings and the log while the first object still relies
  // on them, so copying is ruled out.
  TLog(const TLog&) = delete;
  TLog& operator=(const TLog&) = delete;

  // The last line written, without its time stamp.
  std::string LastLine() const
  {
    // A log that was not written yet counts as empty text, which makes LastLine answer "" instead
    // of failing on a missing file.
    std::string Text = FileExists(GetAppLogFileName()) ? DecodeText(ReadFileBytes(GetAppLogFileName())).Text : "";
    // The line ends after the last entry must go first; otherwise the search for the last '\n'
    // would find the one that closes the line, and the result would be empty.
    while (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r'))
      Text.pop_back();
    const size_t Start = Text.rfind('\n');
    const std::string Line = Text.substr(Start == std::string::npos ? 0 : Start + 1);
    // Cuts at the first ": " and no later one, because the messages contain that pair themselves:
    // "<stamp>: Tables file: Leads ..." becomes "Tables file: Leads ...". A line without the pair
    // is returned whole.
    const size_t Stamp = Line.find(": ");
    return Stamp == std::string::npos ? Line : Line.substr(Stamp + 2);
  }
};

TEST(TablesFile, TheCrcStartsAtAllOnesWithoutFinalInversion)
{
  const std::vector<uint8_t> Minimal = TablesFile(TTablesFileContent().WithVersion(0));
  // Twelve header bytes (header size 12, version 0, no tables), then the trailer: its size 8 and
  // the CRC 0x81207411, low byte first, as 11 74 20 81. The CRC covers the header alone, not the
  // trailer. Spelling the bytes out also checks the test's own file builder.
  const std::vector<uint8_t> Expected = {0x0C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x08, 0, 0, 0, 0x11, 0x74, 0x20, 0x81};
  EXPECT_EQ(Minimal, Expected);
  const std::vector<uint8_t> Header(Minimal.begin(), Minimal.begin() + 12);
  EXPECT_EQ(Kelvor::TablesFileCrc(Header), 0x81207411u);
  // 5000 bytes make two full blocks of 2048 and a last one of 904, so the stream form must carry
  // the register across block borders and handle a short block. The result is compared with the
  // bit-by-bit CRC of the test helper.
  std::vector<uint8_t> Long(5000);
  for (size_t I = 0; I < Long.size(); ++I)
    Long[I] = static_cast<uint8_t>(I * 7);
  TBytesStream S(Long);
  EXPECT_EQ(Kelvor::TablesFileCrc(S), obsolete::TablesCrc(Long)) << "fed in blocks of 2048 bytes";
  EXPECT_EQ(Kelvor::TablesFileCrc(Long), obsolete::TablesCrc(Long));
}

TEST(TablesFile, LoadsThePresentTables)
{
  using obsolete::ClinicNotesStream;
  using obsolete::DetailStream;
  using obsolete::LeadsStream;
  // The table set is a bit mask: 1 for Detail, 2 for Leads, 4 for ClinicNotes, with the streams
  // stored in that order. 0xFFFFFF20 | 1 has bits 1 and 2 clear, so only Detail is expected. A
  // damaged ClinicNotes stream gives no message and keeps the other two tables, unlike damage in
  // Detail or Leads, which refuses the file.
  const struct
  {
    const char* Case;
    obsolete::TTablesFileContent Content;
    const char* Counts;
  } Cases[] = {
      {"header and trailer only", TTablesFileContent().WithVersion(0), "0/0/0"},
      {"all three",
       TTablesFileContent().WithTables(7, {DetailStream(), LeadsStream({"I", "II"}), ClinicNotesStream("n")}), "1/2/1"},
      {"Leads alone, from byte 12", TTablesFileContent().WithTables(2, {LeadsStream({"V1"})}), "0/1/0"},
      {"bits above 2 ignored", TTablesFileContent().WithTables(0xFFFFFF20u | 1u, {DetailStream()}), "1/0/0"},
      {"version 0", TTablesFileContent().WithVersion(0).WithTables(1, {DetailStream()}), "1/0/0"},
      {"a damaged ClinicNotes stream leaves the notes out",
       TTablesFileContent().WithTables(7, {DetailStream(), LeadsStream({"I"}), obsolete::DamagedStream()}), "1/1/0"},
  };
  for (const auto& C : Cases) {
    TReport R;
    // Leaves a lead in the table before loading. The cases without a Leads stream expect 0 leads,
    // so they hold only if the load empties the tables first; otherwise "header and trailer only"
    // would count "0/1/0".
    R.Module->TblRptLeads_->Append();
    R.Module->TblRptLeads_->Post();
    EXPECT_EQ(R.LoadTables(TablesFile(C.Content)), "") << C.Case;
    EXPECT_EQ(R.Counts(), C.Counts) << C.Case;
  }

  TReport R;
  ASSERT_EQ(R.LoadTables(obsolete::ReportTablesFile()), "");
  const TTessalyMemData& D = *R.Module->TblRptDetail_;
  EXPECT_EQ(D.FieldByName("ReportType")->AsInteger(), 3);
  EXPECT_EQ(D.FieldByName("Last_Name")->AsString(), "Cohen");
  // The stored value is eight bytes of a date-time; the text shows day before month, so 2 March
  // reads 02/03.
  EXPECT_EQ(D.FieldByName("ECGDate")->AsString(), "02/03/2015 13:05:09");
  EXPECT_EQ(D.FieldByName("XmmToSec")->AsInteger(), 25);
  // An exact comparison is right here: the stream holds the same 8-byte double that the literal
  // 0.04 gives, with no arithmetic between.
  EXPECT_EQ(D.FieldByName("BaseX")->AsFloat(), 0.04);
  EXPECT_TRUE(D.FieldByName("ECGPagesOnly")->AsBoolean());
  EXPECT_EQ(D.FieldByName("Remarks")->AsString(), "calm");
  EXPECT_EQ(R.Module->TblRptLeads_->FieldByName("LeadName")->AsString(), "I") << "positioned on the first record";
}

// The messages are the message items' texts alone; the check that failed and its byte offset go to the log.
TEST(TablesFile, RefusesDamagedFilesWithTheExactTextsAndLogsWhere)
{
  const TLog Log;
  const std::vector<uint8_t> Good = obsolete::ReportTablesFile();
  const std::vector<uint8_t> Damaged = obsolete::DamagedStream();
  const std::vector<uint8_t> BadLeads =
      TablesFile(TTablesFileContent().WithTables(3, {obsolete::DetailStream(), Damaged}));
  // Streams lie back to back after the 12-byte header, so the Leads stream starts where Detail
  // ends. The log must name this offset for the damaged Leads case.
  const size_t DetailEnd = 12 + obsolete::DetailStream().size();
  const std::string Corrupted = "EOrvanReportMemTbl: Corrupted Tables file.";
  // 19 bytes is one short of the smallest file, a 12-byte header and an 8-byte trailer. The
  // builder computes the CRC after setting the header, so the version and header size cases pass
  // the trailer check and reach the header check. Header size 16 comes with version 7 and still
  // reports the size, which fixes the order of those two checks. Version 0x80000000 must be logged
  // unsigned, as 2147483648.
  const struct
  {
    const char* Case;
    std::vector<uint8_t> Bytes;
    std::string Message;
    std::string Logged;
  } Cases[] = {
      {"19 bytes", std::vector<uint8_t>(Good.begin(), Good.begin() + 19), Corrupted,
       "CheckTablesFileTrailer(size 19): Corrupted Tables file."},
      {"empty", {}, Corrupted, "CheckTablesFileTrailer(size 0)"},
      {"CRC one below", TablesFile(TTablesFileContent().WithCrcDelta(-1)), Corrupted,
       "CheckTablesFileTrailer(trailer at byte 12)"},
      {"CRC one above", TablesFile(TTablesFileContent().WithCrcDelta(1)), Corrupted,
       "CheckTablesFileTrailer(trailer at byte 12)"},
      {"trailer size 9", TablesFile(TTablesFileContent().WithTrailerSize(9)), Corrupted,
       "CheckTablesFileTrailer(trailer at byte 12)"},
      {"a byte changed",
       [&] {
         std::vector<uint8_t> B = Good;
         B[40] ^= 0x10;
         return B;
       }(),
       Corrupted, "CheckTablesFileTrailer(trailer at byte " + std::to_string(Good.size() - 8) + ")"},
      {"version 2", TablesFile(TTablesFileContent().WithVersion(2)),
       "EOrvanReportMemTbl: Incompatible MemTable Version.",
       "ReadTablesFileHeader(Version 2): Incompatible MemTable Version."},
      {"version above the signed range", TablesFile(TTablesFileContent().WithVersion(0x80000000u)),
       "EOrvanReportMemTbl: Incompatible MemTable Version.", "ReadTablesFileHeader(Version 2147483648)"},
      {"header size 16", TablesFile(TTablesFileContent().WithHeaderSize(16).WithVersion(7)),
       "EOrvanReportMemTbl: Incompatible file header size.",
       "ReadTablesFileHeader(HeaderSize 16): Incompatible file header size."},
      {"damaged Detail", TablesFile(TTablesFileContent().WithTables(1, {Damaged})), Corrupted,
       "LoadTableIfPresent(Detail at byte 12): The data is incorrect"},
      {"damaged Leads", BadLeads, Corrupted,
       "LoadTableIfPresent(Leads at byte " + std::to_string(DetailEnd) + "): The data is incorrect"},
  };
  for (const auto& C : Cases) {
    TReport R;
    EXPECT_EQ(R.LoadTables(C.Bytes), C.Message) << C.Case;
    // The last line belongs to the load just made, since the log is shared by all cases. Logged is
    // searched for as a part, so some cases give only the start of the entry.
    EXPECT_NE(Log.LastLine().find("Tables file: " + C.Logged), std::string::npos) << C.Case << ": " << Log.LastLine();
  }
}

TEST(TablesFile, TheTablesAreEmptiedFirstAndAMissingTableObjectIsInvalid)
{
  TReport R;
  ASSERT_EQ(R.LoadTables(obsolete::ReportTablesFile()), "");
  // The expected text is 50 characters long, and only that much of the message is compared. The
  // file is refused for its version, yet the counts below are zero: the tables of the first load
  // were emptied before the header was refused.
  EXPECT_EQ(R.LoadTables(TablesFile(TTablesFileContent().WithVersion(3))).substr(0, 50),
            "EOrvanReportMemTbl: Incompatible MemTable Version.");
  EXPECT_EQ(R.Counts(), "0/0/0");
  // The refused load must leave the table's controls enabled again, or whatever shows the table
  // would stay frozen after an error.
  EXPECT_FALSE(R.Module->TblRptDetail_->ControlsDisabled());

  const std::string Name = orvantest::MakeTempFolder("tables") + "/tables";
  WriteFileBytes(Name, TablesFile(TTablesFileContent().WithTables(2, {obsolete::LeadsStream({"I"})})));
  // The file's table set is 2, Leads alone. Passing no Leads table is an error because the file
  // holds one; below, the missing Detail and ClinicNotes tables do no harm because their bits are
  // clear.
  EXPECT_EQ(MessageOf([&] { Kelvor::LoadMemTablesFromTablesFile(Name, R.Module->TblRptDetail_, nullptr, nullptr); }),
            "EOrvanReportMemTbl: Corrupted Tables file.");
  EXPECT_EQ(MessageOf([&] { Kelvor::LoadMemTablesFromTablesFile(Name, nullptr, R.Module->TblRptLeads_, nullptr); }),
            "no exception");
}

TEST(ObsoleteReport, LoadsThroughTheTemporaryFolderAndLeavesNoTablesFile)
{
  TReport R;
  EXPECT_EQ(R.LoadArchive({{obsolete::MarkerName, obsolete::ReportTablesFile()}, {"notes.txt", {'x'}}}), "");
  EXPECT_EQ(R.Counts(), "1/2/1");
  EXPECT_FALSE(MarkerLeftInTemp());
  EXPECT_TRUE(FileExists(GetTempDirectory() + "notes.txt")) << "the other entries stay";

  const std::string Folder = orvantest::MakeTempFolder("spelling");
  const std::string FileName = Folder + "/report.tuq";
  // The entry is built from bytes in memory, because WriteArchive takes bare names and this one
  // carries a folder and another spelling.
  WriteFileBytes(FileName, ZipBytesAsEntry(obsolete::ReportTablesFile(), "old/ORVANRPT~^.TMP"));
  EXPECT_EQ(R.LoadFile(FileName), "") << "the marker entry's name is matched without regard to case or folder";
  // The same report is loaded into the same tables a second time; unchanged counts show that the
  // records were replaced, not added to.
  EXPECT_EQ(R.Counts(), "1/2/1");
  // The extracted file may carry the entry's own spelling, which MarkerLeftInTemp would miss where
  // file names are case-sensitive.
  EXPECT_FALSE(FileExists(GetTempDirectory() + "ORVANRPT~^.TMP"));
}

TEST(ObsoleteReport, FailuresSayWhatFailedAndLeaveNoTablesFile)
{
  // LoadMemTablesFromObsoleteTuqFile adds this to the message of a failure inside it. The
  // exception's class stays: EOrvanReportMemTbl for a bad tables file, EOrvanReport for a bad
  // archive.
  const std::string Context = " \r\n\r\nAt: TdtmRptTable.LoadMemTablesFromObsoleteTuqFile()";
  const std::vector<uint8_t> Tables = obsolete::ReportTablesFile();
  const std::vector<uint8_t> Zipped = ZipBytesAsEntry(Tables, obsolete::MarkerName);
  const std::vector<uint8_t> Locked = ZipBytesAsEntry(Tables, obsolete::MarkerName, "secret");
  // Three outcomes are told apart: an archive that cannot be read, one whose only entry cannot be
  // extracted, and one whose tables file is extracted but refused. Dropping the last 10 bytes cuts
  // the end of the archive, where zip keeps its directory's closing record.
  const struct
  {
    const char* Case;
    std::vector<uint8_t> Archive;
    std::string Message;
  } Cases[] = {
      {"cut in its directory", std::vector<uint8_t>(Zipped.begin(), Zipped.end() - 10),
       "EOrvanReport: Damaged Report file." + Context},
      {"no archive", {'P', 'K', 3, 4, 'x'}, "EOrvanReport: Damaged Report file." + Context},
      {"nothing can be extracted", Locked, "EOrvanReport: Failed to open report." + Context},
      {"a corrupted tables file",
       ZipBytesAsEntry(obsolete::TablesFile(TTablesFileContent().WithCrcDelta(1)), obsolete::MarkerName),
       "EOrvanReportMemTbl: Corrupted Tables file." + Context},
  };
  for (const auto& C : Cases) {
    TReport R;
    const std::string FileName = orvantest::MakeTempFolder("broken") + "/report.tuq";
    WriteFileBytes(FileName, C.Archive);
    EXPECT_EQ(R.LoadFile(FileName), C.Message) << C.Case;
    EXPECT_FALSE(MarkerLeftInTemp()) << C.Case;
  }

  TReport R;
  // Both entries can be extracted, but neither has the marker name, so the archive counts as
  // damaged rather than as a report without tables.
  EXPECT_EQ(R.LoadArchive({{"notes.txt", {'x'}}, {"other", {}}}), "EOrvanReport: Damaged Report file." + Context)
      << "an archive without the tables file";
}

// A tables file that an earlier run left in the temporary folder was read as the report's own when the archive's
// tables file could not be extracted.
TEST(ObsoleteReport, AnEarlierRunsTablesFileIsNeverRead)
{
  TReport R;
  const std::string Folder = orvantest::MakeTempFolder("stale");
  const std::string FileName = Folder + "/report.tuq";
  obsolete::WriteArchive(FileName, Folder,
                         {{obsolete::MarkerName, obsolete::ReportTablesFile()}, {"notes.txt", {'x'}}});
  std::vector<uint8_t> Archive = ReadFileBytes(FileName);
  // A local zip header is 30 bytes and the name 14; sizeof counts the closing zero too, so this is
  // 30 + 15 + 4 = 49. With no extra field the data starts at 44, which puts the flipped byte a
  // little way inside it. The headers stay whole, and notes.txt can still be extracted.
  Archive[30 + sizeof obsolete::MarkerName + 4] ^= 0xFF; // inside the first entry's compressed data
  WriteFileBytes(FileName, Archive);
  // Plants the leftover with three leads, a count the archive's own report does not have: reading
  // it by mistake would show as "0/3/0".
  WriteFileBytes(GetTempDirectory() + obsolete::MarkerName,
                 TablesFile(TTablesFileContent().WithTables(2, {obsolete::LeadsStream({"a", "b", "c"})})));
  EXPECT_EQ(R.LoadFile(FileName),
            "EOrvanReport: Damaged Report file. \r\n\r\nAt: TdtmRptTable.LoadMemTablesFromObsoleteTuqFile()");
  EXPECT_EQ(R.Counts(), "0/0/0");
  // The planted file must be gone too, not merely ignored.
  EXPECT_FALSE(MarkerLeftInTemp());
}

// Two conversions at once (two viewers opening obsolete files) replaced or deleted each other's tables file in the
// shared temporary folder, so one could read the other's report.
TEST(ObsoleteReport, AConversionWaitsWhileAnotherUsesTheTemporaryFolder)
{
  TReport R;
  // flock locks belong to the open file description, so this separate open conflicts with the
  // loader's lock even within one process. That lets the test play the other conversion without
  // starting a second program.
  const int Other = ::open(GetTempDirectory().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(Other, 0);
  ASSERT_EQ(::flock(Other, LOCK_EX), 0);
  // Done is read while the thread runs and so must be atomic. Message is a plain string, since it
  // is read only after the join.
  std::atomic<bool> Done = false;
  std::string Message = "not run";
  std::thread Load([&] {
    Message = R.LoadArchive({{obsolete::MarkerName, obsolete::ReportTablesFile()}});
    Done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // A plain EXPECT is needed here: an ASSERT would return from the test with the thread still
  // joinable, and destroying such a thread ends the program.
  EXPECT_FALSE(Done) << "the conversion waits for the folder";
  ::close(Other);
  // Closing the only descriptor of that open released the lock, which lets the waiting load go on
  // and the join return.
  Load.join();
  EXPECT_EQ(Message, "");
  EXPECT_EQ(R.Counts(), "1/2/1");
}

// A length that ran past the end of its stream stopped its table, but the next table was read from inside the damaged
// value: bytes of a Detail text became Leads rows.
TEST(TablesFile, AValuePastTheEndTakesTheRestSoNoTableIsReadFromInsideIt)
{
  const std::vector<uint8_t> Leads = obsolete::LeadsStream({"I", "II"});
  memdata::TBytesBuilder Detail;
  Detail.Ver(1).I32(1).Field("Last_Name", memdata::tcString, 35).I32(1);
  // The text claims 100 bytes more than the complete Leads stream that follows as its content. A
  // reader that went on right after the length would find two valid leads and count "0/2/0".
  Detail.I32(static_cast<int32_t>(Leads.size() + 100)).Raw(Leads);
  memdata::TBytesBuilder Blob;
  // The same trap one table later: a blob said to be 100000 bytes long holds a valid ClinicNotes
  // stream with one note.
  Blob.Ver(1).I32(1).Field("Lead_Data", memdata::tcBlob, 0).I32(1).I32(100000).Raw(obsolete::ClinicNotesStream("n"));
  const struct
  {
    const char* Case;
    uint32_t TableSet;
    std::vector<uint8_t> First;
  } Cases[] = {{"an 8-bit text in Detail", 3, Detail.Bytes}, {"a blob in Leads", 6, Blob.Bytes}};
  const TLog Log;
  for (const auto& C : Cases) {
    TReport R;
    // The set names two tables while only one stream is stored. The overlong value uses up the
    // rest, so the second table finds nothing, and the load still succeeds with an empty message.
    EXPECT_EQ(R.LoadTables(TablesFile(TTablesFileContent().WithTables(C.TableSet, {C.First}))), "") << C.Case;
    EXPECT_EQ(R.Counts(), "0/0/0") << C.Case;
  }
  // The last line comes from the second case. Its stream begins at byte 12 because no Detail
  // stands before it, and the bytes left include the 8-byte trailer, hence the + 8.
  EXPECT_EQ(Log.LastLine(), "Tables file: Leads from byte 12 stopped at record 1, field 'Lead_Data' at byte 48: a "
                            "value of 100000 bytes where " +
                                std::to_string(obsolete::ClinicNotesStream("n").size() + 8) + " are left");
}

// Peak growth of the resident memory while Work runs; -1 where the system cannot reset the peak.
int64_t PeakGrowth(const std::function<void()>& Work)
{
  // Reads one "Key:" line of the process status. The kernel gives the figure in kB, so it is
  // multiplied by 1024; stoll skips the blanks before the number and stops at the unit.
  const auto Status = [](const std::string& Key) {
    const std::vector<uint8_t> Bytes = ReadFileBytes("/proc/self/status");
    const std::string Text(Bytes.begin(), Bytes.end());
    const size_t At = Text.find(Key + ":");
    return At == std::string::npos ? int64_t{-1} : std::stoll(Text.substr(At + Key.size() + 1)) * 1024;
  };
  // Writing 5 to clear_refs sets the peak resident size, VmHWM, back to the current one. Without
  // that, VmHWM would still hold the highest point of earlier tests.
  std::FILE* Reset = std::fopen("/proc/self/clear_refs", "w");
  const bool CanReset = Reset != nullptr && std::fputs("5", Reset) >= 0;
  if (Reset != nullptr && std::fclose(Reset) != 0)
    return -1;
  const int64_t Before = Status("VmRSS");
  Work();
  return CanReset ? Status("VmHWM") - Before : -1;
}

// A 255 KB archive whose tables file inflated to 256 MiB was written whole into the temporary folder (630 MB of
// memory), and a tables file of a few hundred bytes declaring 200,000 records converted after 39 s in 3.3 GB. Files
// past the limits now fail with "Corrupted Tables file." in little memory and leave nothing behind.
TEST(ObsoleteReport, FilesPastTheLimitsFailInLittleMemoryAndLeaveNothing)
{
  // The field has size 0 and nothing follows the record count, so the length of the data puts no
  // bound on the 200,000 records declared.
  memdata::TBytesBuilder NoBytes;
  NoBytes.I32(1).Field("ReportType", memdata::tcInteger, 0).I32(200000);
  memdata::TBytesBuilder OneRecord;
  OneRecord.Ver(1).I32(2).Field("ReportType", memdata::tcInteger, 4).Field("Last_Name", memdata::tcString, 35);
  OneRecord.I32(200000).Int(3).Str("Cohen");
  // Wraps a Detail stream in a file with a correct trailer and CRC, so that the refusal comes from
  // the record count and not from an earlier check.
  const auto Many = [](const std::vector<uint8_t>& Stream) {
    return ZipBytesAsEntry(TablesFile(TTablesFileContent().WithTables(1, {Stream})), obsolete::MarkerName);
  };
  // 1024 small entries and the marker make 1025. The tables file among them is a good one, so
  // nothing but the number of entries can cause the refusal.
  const auto ManyEntries = [] {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> Entries{
        {obsolete::MarkerName, obsolete::ReportTablesFile()}};
    for (int I = 0; I < 1024; ++I)
      Entries.emplace_back("e" + std::to_string(I), std::vector<uint8_t>{'x'});
    const std::string Folder = orvantest::MakeTempFolder("entries");
    obsolete::WriteArchive(Folder + "/report.tuq", Folder, Entries);
    return ReadFileBytes(Folder + "/report.tuq");
  };
  // The second archive declares 1000 bytes but inflates to 256 MiB, so a check of the declared
  // size alone would let it pass. The 65 MiB picture comes without any tables file and still gives
  // the corrupted text, not the damaged archive one: its size is refused before the missing marker
  // matters.
  const struct
  {
    const char* Case;
    std::vector<uint8_t> Archive;
  } Cases[] = {
      {"a tables file of 256 MiB", obsolete::ZerosArchive(obsolete::MarkerName, 256u << 20)},
      {"a tables file of 256 MiB that declares 1000 bytes",
       obsolete::ZerosArchive(obsolete::MarkerName, 256u << 20, 1000)},
      {"another entry of 65 MiB", obsolete::ZerosArchive("picture.bmp", 65u << 20)},
      {"1025 entries", ManyEntries()},
      {"200,000 records of no bytes", Many(NoBytes.Bytes)},
      {"200,000 records declared, one present", Many(OneRecord.Bytes)},
  };
  for (const auto& C : Cases) {
    TReport R;
    const std::string FileName = orvantest::MakeTempFolder("hostile") + "/report.tuq";
    WriteFileBytes(FileName, C.Archive);
    // Listed right before the load, so files that other tests left in the folder, such as
    // notes.txt, do not count against this one.
    const std::vector<std::string> Before = FindFiles(GetTempDirectory(), "*");
    std::string Message;
    const int64_t Growth = PeakGrowth([&] { Message = R.LoadFile(FileName); });
    EXPECT_EQ(Message, "EOrvanReportMemTbl: Corrupted Tables file. \r\n\r\n"
                       "At: TdtmRptTable.LoadMemTablesFromObsoleteTuqFile()")
        << C.Case;
    // The bound of 300 MiB lies below both memory figures named above. A growth of -1 also meets
    // it, so this check has no effect where the peak cannot be reset.
    EXPECT_LT(Growth, int64_t{300} << 20) << C.Case;
    EXPECT_EQ(FindFiles(GetTempDirectory(), "*"), Before) << C.Case << ": nothing is left in the temporary folder";
    EXPECT_EQ(R.Counts(), "0/0/0") << C.Case;
  }
}

// Writes the kept fuzz corpus of the tables file reader into $ORVAN_WRITE_TABLESFILE_CORPUS when it is set.
TEST(TablesFile, WritesTheFuzzCorpusOnRequest)
{
  const char* Folder = std::getenv("ORVAN_WRITE_TABLESFILE_CORPUS");
  // The skip leaves the test body, so Folder is not null from here on.
  if (Folder == nullptr)
    GTEST_SKIP() << "ORVAN_WRITE_TABLESFILE_CORPUS is not set";
  const auto Write = [&](const std::string& Name, const std::vector<uint8_t>& Bytes) {
    WriteFileBytes(IncludeTrailingPathDelimiter(Folder) + Name, Bytes);
  };
  Write("minimal", TablesFile(TTablesFileContent().WithVersion(0)));
  Write("report", obsolete::ReportTablesFile());
  Write("leads-only", TablesFile(TTablesFileContent().WithTables(2, {obsolete::LeadsStream({"I", "II", "III"})})));
  Write("damaged-notes", TablesFile(TTablesFileContent().WithTables(
                             7, {obsolete::DetailStream(), obsolete::LeadsStream({"I"}), obsolete::DamagedStream()})));
  Write("damaged-detail", TablesFile(TTablesFileContent().WithTables(1, {obsolete::DamagedStream()})));
  const std::vector<uint8_t> Good = obsolete::ReportTablesFile();
  // Takes off the 8-byte trailer and 22 bytes of the last stream, so that the final 8 bytes are
  // table data where a trailer is expected.
  Write("truncated", std::vector<uint8_t>(Good.begin(), Good.end() - 30));
  Write("bad-crc", TablesFile(TTablesFileContent().WithCrcDelta(1)));
  Write("version-2", TablesFile(TTablesFileContent().WithVersion(2)));
}

// Writes the kept fuzz corpus of the obsolete report road into $ORVAN_WRITE_OBSOLETE_CORPUS when it is set: report
// files (archives) and, for the target's second use of an input, tables files.
TEST(ObsoleteReport, WritesTheFuzzCorpusOnRequest)
{
  const char* Folder = std::getenv("ORVAN_WRITE_OBSOLETE_CORPUS");
  if (Folder == nullptr)
    GTEST_SKIP() << "ORVAN_WRITE_OBSOLETE_CORPUS is not set";
  const auto Write = [&](const std::string& Name, const std::vector<uint8_t>& Bytes) {
    WriteFileBytes(IncludeTrailingPathDelimiter(Folder) + Name, Bytes);
  };
  const std::vector<uint8_t> Report = obsolete::ReportTablesFile();
  Write("report.tuq", ZipBytesAsEntry(Report, obsolete::MarkerName));
  const std::string Scratch = orvantest::MakeTempFolder("corpus");
  // Two entries need WriteArchive, which works through files, so the archive is made in a scratch
  // folder and its bytes are copied into the corpus.
  obsolete::WriteArchive(Scratch + "/two.tuq", Scratch, {{obsolete::MarkerName, Report}, {"notes.txt", {'x'}}});
  Write("report-and-notes.tuq", ReadFileBytes(Scratch + "/two.tuq"));
  Write("leads-only.tuq",
        ZipBytesAsEntry(TablesFile(TTablesFileContent().WithTables(2, {obsolete::LeadsStream({"I", "II"})})),
                        obsolete::MarkerName));
  // A good tables file under a name other than the marker, which leads to the road for archives
  // without a tables file.
  Write("no-tables-file.tuq", ZipBytesAsEntry(Report, "other.tmp"));
  Write("report-tables", Report);
  Write("damaged-notes-tables",
        TablesFile(TTablesFileContent().WithTables(
            7, {obsolete::DetailStream(), obsolete::LeadsStream({"I"}), obsolete::DamagedStream()})));
}

} // namespace
