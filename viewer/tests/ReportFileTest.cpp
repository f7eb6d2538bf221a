// Report files: the layout test, writing and reading the current layout (also under a comma locale), the archive as
// other tools see it, and the errors of damaged files.

#include "dmRptTable.h"
#include "testing/CommaLocale.h"
#include "utDataSetFromXML.h"
#include "utDataSetsToXML.h"
#include "utZip.h"

#include "rtl/DateUtils.h"
#include "rtl/FileUtils.h"
#include "zip/ZipError.h"
#include "zip/ZipWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Fills a report module with generated values, writes it to a zip archive holding one XML entry,
// loads that into a second module and compares the two field by field. SetSample, FillTable and
// FillReport make the data, WriteReportFile and ReadReportFile move it, and ExpectSameTables
// judges the result. The tests of damaged and oversized files build archives from raw bytes
// instead, and LoadMessage turns the exception into text to compare. Files get fixed names in the
// temporary folder, so a new test needs a name of its own.
std::string TempFile(const std::string& Name) { return GetTempFolderPath() + Name; }

void WriteReportFile(TdtmRptTable& M, const std::string& FileName)
{
  // The table list and the name list run in parallel, and the loader below is given the same two
  // lists and the same entry name; a change on one side has to be made on the other.
  SaveDataSetsToFile(TuqXmlEntryName, FileName, M.ReportFileTables(), ReportFileTableNames, ReportFileDescription, 0,
                     "", doNodeAutoIndent);
}

void ReadReportFile(TdtmRptTable& M, const std::string& FileName)
{
  // The target tables are opened here because a fresh module, unlike one filled by FillTable, has
  // not opened them yet.
  for (TDataSet* T : M.ReportFileTables())
    T->Open();
  LoadDataSetsFromZipEntry(FileName, TuqXmlEntryName, M.ReportFileTables(), "", ReportFileTableNames);
}

// A value of the field's type that depends on the row and the column; every value survives the file's text forms.
void SetSample(TField& F, int Row, int Col)
{
  static const std::array<double, 7> Reals = {12.5, 0.00001, -2.5E-7, 123456.789, 1E15, 3.14159265358979, 0.1};
  // The third text holds CR, LF and a tab on purpose: values are stored in XML attributes, where a
  // parser turns such characters into blanks unless they were written as character references.
  static const std::array<const char*, 5> Texts = {"Zo\u00eb <&> \"q\"", "\u05e9\u05dc\u05d5\u05dd", "a\r\nb\tc",
                                                   "plain", "1,5"};
  // As 31 is odd, a column changes between even and odd K from one row to the next, so two rows
  // take it through both branches below: column 0 has K 0 in row 0 and 31 in row 1.
  const int K = Row * 31 + Col;
  switch (F.DataType()) {
  case ftInteger:
    F.SetAsInteger(K % 2 == 0 ? -2000000000 + K : K * 1000);
    break;
  case ftSmallint:
    // Starts at the very ends of the 16-bit range: K 0 gives -32768 and K 1 gives 32766. K has to
    // stay small, or the value leaves the type.
    F.SetAsInteger(K % 2 == 0 ? -32768 + K : 32767 - K);
    break;
  case ftFloat:
    // The sign follows K mod 3 and the value K mod 7, so they combine differently as K grows: K 2
    // gives -2.5E-7 positive-signed times 1, while K 9 flips it to 2.5E-7.
    F.SetAsFloat(Reals[static_cast<size_t>(K) % Reals.size()] * (K % 3 == 0 ? -1 : 1));
    break;
  case ftDateTime:
    // Even K gives a bare date and odd K one with a time, K days later: K 1 is 3 March 2015
    // 13:05:09. The milliseconds stay 0 because the date text in the file ends at the seconds.
    F.SetAsDateTime(K % 2 == 0 ? EncodeDate(2015, 3, 2) + K : EncodeDateTime(2015, 3, 2, 13, 5, 9, 0) + K);
    break;
  case ftBoolean:
    F.SetAsBoolean(K % 2 == 0);
    break;
  case ftWideString:
  case ftString: {
    std::string S = Texts[static_cast<size_t>(K) % Texts.size()];
    F.SetAsString(F.DataType() == ftString ? "ansi " + std::to_string(K) : S);
    break;
  }
  case ftMemo:
    F.SetAsString("line one\r\nline two " + std::to_string(K));
    break;
  case ftBlob: {
    // A blob has at least one byte, so it cannot be mistaken for an empty one. Lead_Data gets over
    // 40000, for example 40001 at K 0, to send a large value through the file; the step of 7 takes
    // its bytes through all 256 values.
    TBytes Bytes(static_cast<size_t>(1 + K % 5 + (F.FieldName() == "Lead_Data" ? 40000 : 0)));
    for (size_t I = 0; I < Bytes.size(); ++I)
      Bytes[I] = static_cast<uint8_t>((I * 7 + static_cast<size_t>(K)) & 0xFF);
    dynamic_cast<TBlobField&>(F).SetBlobData(std::move(Bytes));
    break;
  }
  default:
    // FAIL returns from this function only: the test is marked as failed, but FillTable goes on
    // with the next field. A new column type needs a case here.
    FAIL() << "no sample for " << F.FieldName();
  }
}

void FillTable(TDataSet& T, int Rows)
{
  T.Open();
  for (int Row = 0; Row < Rows; ++Row) {
    T.Append();
    int Col = 0;
    // Col counts data fields only, so fields of other kinds neither receive a value nor shift the
    // samples of the columns after them.
    for (TField* F : T.Fields())
      if (F->FieldKind() == fkData)
        SetSample(*F, Row, Col++);
    T.Post();
  }
}

void FillReport(TdtmRptTable& M)
{
  FillTable(*M.TblRptDetail_, 1);
  // Gives the comparison of Nulls in ExpectSameTables a row in which Null has to come back as
  // Null.
  M.TblRptDetail_->Append(); // a record of Nulls only
  M.TblRptDetail_->Post();
  FillTable(*M.TblRptLeads_, 12);
  FillTable(*M.TblRptClinicNotes_, 3);
  FillTable(*M.TblScp_, 1);
}

void ExpectSameTables(TDataSet& A, TDataSet& B)
{
  // The loop below watches only the end of A and moves B along with it, so equal counts are needed
  // before it starts. A failed ASSERT leaves this helper, not the calling test.
  ASSERT_EQ(A.RecordCount(), B.RecordCount()) << A.Name();
  A.First();
  B.First();
  for (; !A.Eof(); A.Next(), B.Next()) {
    for (TField* FA : A.Fields()) {
      if (FA->FieldKind() != fkData)
        continue;
      // Fields are paired by name, so the order of the columns in B does not matter.
      TField* FB = B.FieldByName(FA->FieldName());
      SCOPED_TRACE(A.Name() + "." + FA->FieldName() + " row " + std::to_string(A.RecNo()));
      // Checked before the values, so that a Null that came back as an empty text or a zero is
      // caught.
      ASSERT_EQ(FA->IsNull(), FB->IsNull());
      // Numbers and dates are compared without a tolerance: the text in the file has to give back
      // the same double.
      if (FA->IsBlob())
        EXPECT_EQ(FA->AsBytes(), FB->AsBytes());
      else if (FA->DataType() == ftFloat || FA->DataType() == ftDateTime)
        EXPECT_EQ(FA->AsFloat(), FB->AsFloat());
      else
        EXPECT_EQ(FA->AsString(), FB->AsString());
    }
  }
}

void ExpectRoundTrip(const std::string& FileName)
{
  TObjectPtr<TdtmRptTable> Source = TComponent::Create<TdtmRptTable>();
  FillReport(*Source);
  WriteReportFile(*Source, FileName);
  TObjectPtr<TdtmRptTable> Target = TComponent::Create<TdtmRptTable>();
  ReadReportFile(*Target, FileName);
  for (size_t I = 0; I < 4; ++I)
    ExpectSameTables(*Source->ReportFileTables()[I], *Target->ReportFileTables()[I]);
  EXPECT_EQ(Target->TblRptDetail_FirstMiddleLastName->AsString(), Source->TblRptDetail_FirstMiddleLastName->AsString());
}

TEST(ReportFileTest, TablesOfEveryColumnTypeComeBackEqual) { ExpectRoundTrip(TempFile("RoundTrip.tuq")); }

TEST(ReportFileTest, TablesComeBackEqualUnderACommaLocale)
{
  testlocale::TCommaLocale Locale;
  if (!Locale.Active())
    GTEST_SKIP() << "no locale with a decimal comma could be had";
  ExpectRoundTrip(TempFile("RoundTripComma.tuq"));
  // The round trip alone would also pass if writer and reader both used a decimal comma, so the
  // XML text itself is checked: point as separator, exponent form for 0.00001, and the day before
  // the month.
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  M->TblRptDetail_->Open();
  M->TblRptDetail_->Append();
  M->TblRptDetail_XmmToSec->SetAsFloat(12.5);
  M->TblRptDetail_Adu->SetAsFloat(0.00001);
  M->TblRptDetail_ECGDate->SetAsDateTime(EncodeDateTime(2015, 3, 2, 13, 5, 9, 0));
  M->TblRptDetail_->Post();
  TXMLDocument Doc;
  SaveDataSetsToXmlDocument(Doc, {M->TblRptDetail_}, {"Detail"}, "", 0, "", 0);
  const std::string Xml = Doc.XML();
  EXPECT_NE(Xml.find("FieldName=\"XmmToSec\" FieldValue=\"12.5\""), std::string::npos) << Locale.Name();
  EXPECT_NE(Xml.find("FieldName=\"Adu\" FieldValue=\"1E-5\""), std::string::npos);
  EXPECT_NE(Xml.find("FieldName=\"ECGDate\" FieldValue=\"02/03/2015 13:05:09\""), std::string::npos);
}

// Output of a shell command, with its exit status.
std::string RunShell(const std::string& Command, int& Status)
{
  std::string Out;
  // Only standard output is captured; a command that wants its error text in the result has to add
  // 2>&1.
  FILE* P = ::popen(Command.c_str(), "r");
  if (P == nullptr) {
    Status = -1;
    return Out;
  }
  std::array<char, 4096> Buf{};
  size_t N = 0;
  while ((N = std::fread(Buf.data(), 1, Buf.size(), P)) > 0)
    Out.append(Buf.data(), N);
  // The value is a wait status, not the plain exit code: on Linux an exit code of 1 arrives as
  // 256. Callers should compare it with 0 only.
  Status = ::pclose(P);
  return Out;
}

TEST(ReportFileTest, AWrittenFileHoldsOneUtf8XmlEntry)
{
  const std::string FileName = TempFile("One Entry.tuq");
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  FillReport(*M);
  WriteReportFile(*M, FileName);

  int Status = 0;
  // The quotes are needed because the file name holds a blank. With -Z1 unzip prints one entry
  // name a line, so the exact comparison below also proves that there is no second entry.
  const std::string Listing = RunShell("unzip -Z1 '" + FileName + "'", Status);
  ASSERT_EQ(Status, 0) << Listing;
  EXPECT_EQ(Listing, "OrvanReport.xml\n");
  const std::string Xml = RunShell("unzip -p '" + FileName + "' OrvanReport.xml", Status);
  ASSERT_EQ(Status, 0);
  // Searching backwards from position 0 can match only at the start, so nothing, not even a byte
  // order mark, may precede the declaration.
  EXPECT_EQ(Xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
  EXPECT_NE(Xml.find("<Tables TableCount=\"4\" Version=\"\" Description=\"ECG Report\">"), std::string::npos);
  // The shell reports the status of the last command in a pipe, so Status tells what xmllint
  // thought of the document; the returned text is not used.
  RunShell("unzip -p '" + FileName + "' OrvanReport.xml | xmllint --noout --encode UTF-8 - 2>&1", Status);
  EXPECT_EQ(Status, 0) << "xmllint refused the entry";
}

TEST(ReportFileTest, LayoutTestLooksForTheMarkerEntryInAnyCase)
{
  const std::string Folder = GetTempFolderPath() + "layout/";
  ForceDirectories(Folder);
  struct TCase
  {
    std::vector<std::string> Entries;
    bool Obsolete;
  };
  // The marker counts in any case, inside a folder and beside a normal report entry, but the name
  // has to match to its end: the one with .bak added is not obsolete.
  const TCase Cases[] = {
      {{"OrvanReport.xml"}, false},
      {{"OrvanRpt~^.tmp"}, true},
      {{"ORVANRPT~^.TMP"}, true},
      {{"sub/orvanrpt~^.tmp"}, true},
      {{"OrvanReport.xml", "OrvanRpt~^.tmp"}, true},
      {{"OrvanRpt~^.tmp.bak"}, false},
  };
  int N = 0;
  for (const TCase& C : Cases) {
    const std::string Archive = Folder + "case" + std::to_string(++N) + ".tuq";
    // A single entry is made from bytes, which allows a name with a folder such as sub/ without
    // creating that folder; several entries go through files on disk.
    if (C.Entries.size() == 1) {
      const std::vector<uint8_t> Bytes = ZipBytesAsEntry(std::vector<uint8_t>{'x'}, C.Entries[0]);
      WriteFileBytes(Archive, Bytes);
    } else {
      std::vector<std::string> Files;
      for (const std::string& E : C.Entries) {
        WriteFileBytes(Folder + E, std::vector<uint8_t>{'x'});
        Files.push_back(Folder + E);
      }
      ASSERT_EQ(ZipFilesToArchive(Files, Archive), static_cast<int>(Files.size()));
    }
    EXPECT_EQ(IsObsoleteTuqFile(Archive), C.Obsolete) << C.Entries[0];
  }
}

TEST(ReportFileTest, ZipHelpersMoveOneEntryThroughStreams)
{
  TMemoryStream Source;
  Source.WriteBytes(std::vector<uint8_t>{'a', 'b', 'c'});
  TMemoryStream Archive;
  Archive.WriteBytes(std::vector<uint8_t>(100, 0xFF)); // old content is replaced
  ZipStreamAsEntry(Source, Archive, "Entry.bin");
  EXPECT_EQ(Archive.Position(), 0);
  const std::string FileName = TempFile("helpers.zip");
  Archive.SaveToFile(FileName);
  EXPECT_TRUE(ZipHasEntry(FileName, "entry.BIN"));
  EXPECT_FALSE(ZipHasEntry(FileName, "Entry"));

  TMemoryStream Dest;
  // Four old bytes against three new ones: if the stream were not cut first, a 9 would remain at
  // the end.
  Dest.WriteBytes(std::vector<uint8_t>{9, 9, 9, 9});
  UnZipEntryToStream(FileName, "ENTRY.bin", Dest);
  EXPECT_EQ(Dest.Position(), 0);
  EXPECT_EQ(Dest.ReadBytes(Dest.Size()), (std::vector<uint8_t>{'a', 'b', 'c'}));
  // Dest still holds the three bytes of the reading before, so a size of 0 shows that it was
  // emptied and not merely left alone.
  UnZipEntryToStream(FileName, "Other.bin", Dest);
  EXPECT_EQ(Dest.Size(), 0) << "a missing entry gives an empty stream";
}

TEST(ReportFileTest, AReportFileIsReadAsItWasWhenFirstOpenedWhileItsArchiveIsKept)
{
  const std::string FileName = TempFile("kept.zip");
  const auto Write = [&](uint8_t Byte) {
    TMemoryStream Source;
    Source.WriteBytes(std::vector<uint8_t>{Byte});
    TMemoryStream Archive;
    ZipStreamAsEntry(Source, Archive, "Entry.bin");
    Archive.SaveToFile(FileName);
  };
  const auto Read = [&] {
    TMemoryStream Dest;
    UnZipEntryToStream(FileName, "Entry.bin", Dest);
    return Dest.ReadBytes(Dest.Size());
  };
  Write('a');
  {
    // The order matters: the first access inside this scope opens the archive with 'a', then the
    // file is replaced, and the reading still gives 'a'. Once Kept is gone, the file is opened
    // afresh and gives 'b'.
    const TReportArchiveKept Kept;
    EXPECT_TRUE(ZipHasEntry(FileName, "Entry.bin"));
    Write('b');
    EXPECT_EQ(Read(), std::vector<uint8_t>{'a'}) << "opened once: the second reading shares the first archive";
  }
  EXPECT_EQ(Read(), std::vector<uint8_t>{'b'});
}

// The message of loading FileName as a report file, or "" when it loaded.
std::string LoadMessage(const std::string& FileName, TdtmRptTable& M)
{
  try {
    ReadReportFile(M, FileName);
    return {};
  } catch (const Exception& E) {
    // The class name is part of the text, so a test also notices when another exception type
    // carries the same message. Exceptions not derived from Exception pass through.
    return std::string(E.ClassName()) + ": " + E.Message();
  }
}

std::vector<uint8_t> Bytes(const std::string& Text) { return {Text.begin(), Text.end()}; }

TEST(ReportFileTest, DamagedFilesFailWithTheirMessages)
{
  const std::string Missing = TempFile("missing.tuq");
  const std::string NoZip = TempFile("nozip.tuq");
  WriteFileBytes(NoZip, Bytes("this is no zip archive"));
  const std::string NoEntry = TempFile("noentry.tuq");
  WriteFileBytes(NoEntry, ZipBytesAsEntry(Bytes("<Tables/>"), "Other.xml"));
  const std::string BadXml = TempFile("badxml.tuq");
  // The text is 34 characters long, 8 for the first tag and 26 for the second, which is the
  // position in the expected message: the parser notices the open tags when the text runs out.
  WriteFileBytes(BadXml, ZipBytesAsEntry(Bytes("<Tables><Table TableName=\"Detail\">"), TuqXmlEntryName));
  const std::string BadValue = TempFile("badvalue.tuq");
  // The first record is good and the second has a decimal comma, so the load fails with one record
  // already posted.
  WriteFileBytes(BadValue, ZipBytesAsEntry(Bytes("<Tables><Table TableName=\"Detail\">"
                                                 "<Record><Field FieldName=\"ReportType\" FieldValue=\"2\"/></Record>"
                                                 "<Record><Field FieldName=\"XmmToSec\" FieldValue=\"25,0\"/></Record>"
                                                 "</Table></Tables>"),
                                           TuqXmlEntryName));
  struct TCase
  {
    std::string FileName;
    std::string Message;
  };
  // Failed: a file holding the document twice was refused with the archive library's "File already exists".
  const std::string Twice = TempFile("twice.tuq");
  {
    const std::string Folder = TempFile("twice");
    ForceDirectories(Folder);
    WriteFileBytes(Folder + "/OrvanReport.xml", Bytes("<Tables/>"));
    // A folder cannot hold two files of one name, so the second differs in its last letter and is
    // renamed inside the finished archive.
    WriteFileBytes(Folder + "/OrvanReport.xmX", Bytes("<Tables/>"));
    ZipFilesToArchive({Folder + "/OrvanReport.xml", Folder + "/OrvanReport.xmX"}, Twice);
    std::vector<uint8_t> Archive = ReadFileBytes(Twice);
    const std::string Other = "OrvanReport.xmX";
    // A zip archive stores an entry name in the local header and again in the central directory,
    // so every occurrence is patched. The length stays the same, which keeps the offsets valid,
    // and the checksum covers only the content.
    for (auto At = std::search(Archive.begin(), Archive.end(), Other.begin(), Other.end()); At != Archive.end();
         At = std::search(At, Archive.end(), Other.begin(), Other.end()))
      At[Other.size() - 1] = 'l';
    WriteFileBytes(Twice, Archive);
  }
  const TCase Cases[] = {
      {Missing, "EZipArchiveError: Cannot open archive \"" + Missing + "\": No such file"},
      {Twice,
       "EZipDuplicateEntryError: The report file \"" + Twice + "\" holds its document \"OrvanReport.xml\" twice"},
      {NoZip, "EZipArchiveError: Cannot open archive \"" + NoZip + "\": Not a zip archive"},
      {NoEntry, "EDOMParseError: No document element found (line 1, position 1)"},
      {BadXml, "EDOMParseError: Start-end tags mismatch (line 1, position 34)"},
      {BadValue, "EConvertError: '25,0' is not a valid floating point value \r\nField: XmmToSec \r\nAt: "
                 "LoadDataSetsFromXmlDocument(...)"},
  };
  for (const TCase& C : Cases) {
    TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
    EXPECT_EQ(LoadMessage(C.FileName, *M), C.Message);
    EXPECT_EQ(M->TblRptDetail_->State(), dsBrowse) << "no record is left half loaded";
  }
  // A fresh module shows what remains after the failure: the good first record is kept and the
  // record with the bad value is dropped.
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  LoadMessage(BadValue, *M);
  EXPECT_EQ(M->TblRptDetail_->RecordCount(), 1);
  EXPECT_EQ(M->TblRptDetail_ReportType->AsInteger(), 2);
}

// Failed: a small file whose document inflated to nearly 1 GiB of blanks was read whole, at 4.5 GB. The document has
// a limit of its own: one at the limit loads, one a byte longer is refused before it is read.
TEST(ReportFileTest, TheDocumentIsReadUpToItsLimit)
{
  const std::string Head = "<Tables><Table TableName=\"Detail\"><Record><Field FieldName=\"ReportType\" "
                           "FieldValue=\"2\"/></Record></Table>";
  const std::string Tail = "</Tables>";
  struct TCase
  {
    const char* Name;
    uint64_t Size;
    std::string Message;
  };
  const std::string File = TempFile("blanks.tuq");
  const TCase Cases[] = {
      {"at the limit", TuqXmlSizeLimit, ""},
      {"past it", TuqXmlSizeLimit + 1,
       "EZipSizeLimitError: Entry \"OrvanReport.xml\" of archive \"" + File +
           "\" is larger than the limit of 67108864 bytes"},
  };
  for (const TCase& C : Cases) {
    {
      // The blanks stand between the closing tags of Table and Tables, where XML allows them, so
      // the document is valid at any size and only its length decides. The inner block frees these
      // 64 MiB before the load starts.
      std::vector<uint8_t> Document(C.Size, ' ');
      std::copy(Head.begin(), Head.end(), Document.begin());
      std::copy(Tail.begin(), Tail.end(), Document.end() - static_cast<std::ptrdiff_t>(Tail.size()));
      WriteFileBytes(File, ZipBytesAsEntry(Document, TuqXmlEntryName));
    }
    TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
    EXPECT_EQ(LoadMessage(File, *M), C.Message) << C.Name;
    // A refused document leaves the tables open but empty, since it is turned down before any
    // record is made.
    EXPECT_EQ(M->TblRptDetail_->RecordCount(), C.Message.empty() ? 1 : 0) << C.Name;
  }
}

TEST(ReportFileTest, AFailedWriteLeavesTheOldFileAsItWas)
{
  const std::string FileName = TempFile("keep.tuq");
  WriteFileBytes(FileName, Bytes("the only copy"));
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  FillReport(*M);
  int Calls = 0;
  // Set after FillReport, so that only the calls made during the write are counted. The third one
  // throws, which breaks the write off in the middle of the Leads table.
  M->TblRptLeads_->OnCalcFields = [&Calls](TDataSet*) {
    if (++Calls == 3)
      throw EConvertError("failing row");
  };
  EXPECT_THROW(WriteReportFile(*M, FileName), EConvertError);
  EXPECT_EQ(ReadFileBytes(FileName), Bytes("the only copy"));
  // Looks at the whole temporary folder, so a .tmp file put there by anything else would fail this
  // check too.
  EXPECT_EQ(FindFiles(GetTempFolderPath(), "*.tmp").size(), 0u) << "no temporary file is left behind";
}

} // namespace
