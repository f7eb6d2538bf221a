// Opening report files of the obsolete layout through the conversion library: the tables filled from the library's
// text, one load of the library per file, the library's errors with the viewer's context lines, and a viewer whose
// folder holds no library.

#include "../../converter/tests/ObsoleteReportBytes.h"
#include "ReportFixtures.h"
#include "dmRptTable.h"
#include "utExceptions.h"
#include "utTypes.h"
#include "utUtils.h"

#include "TestEnvironment.h"
#include "os/OsApi.h"
#include "rtl/DateUtils.h"
#include "rtl/FileUtils.h"
#include "zip/ZipWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string Hex(const TBytes& Bytes) { return BytesToHex(Bytes.data(), Bytes.size()); }

const std::string Loaders = " \r\nAt: TdtmRptTable.LoadMemTablesFromTuqFile() \r\nAt: TdtmRptTable.LoadFromFile()";

class ObsoleteConversion : public ::testing::Test
{
protected:
  ObsoleteConversion()
  {
    M->InitializeModule("/opt/orvan/OrvanReportViewer");
    M->OnReportRun = [this](TdtmRptTable& Module, TReportAttributes&) {
      ++Runs;
      Leads = Module.TblRptLeads_->RecordCount();
    };
  }

  // An obsolete report file holding Tables.
  static std::string WriteObsolete(const std::string& Name, const std::vector<uint8_t>& Tables)
  {
    const std::string FileName = orvantest::MakeTempFolder("obsolete") + "/" + Name;
    WriteFileBytes(FileName, ZipBytesAsEntry(Tables, obsolete::MarkerName));
    return FileName;
  }

  std::string LoadMessage(const std::string& FileName) { return reportfixture::LoadMessage(*M, FileName); }

  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  int Runs = 0;
  int Leads = 0;
};

TEST_F(ObsoleteConversion, AnObsoleteFileFillsTheTablesFromTheLibrarysText)
{
  ASSERT_EQ(LoadMessage(WriteObsolete("old.tuq", obsolete::ReportTablesFile())), "");
  EXPECT_EQ(Runs, 1);
  EXPECT_EQ(Leads, 2);
  const TdtmRptTable& R = *M;
  EXPECT_EQ(R.TblRptDetail_->RecordCount(), 1);
  EXPECT_EQ(R.TblRptDetail_ReportType->AsInteger(), 3);
  EXPECT_EQ(R.TblRptDetail_Last_Name->AsString(), "Cohen");
  EXPECT_EQ(R.TblRptDetail_ECGDate->AsDateTime(), EncodeDateTime(2015, 3, 2, 13, 5, 9, 0));
  EXPECT_EQ(R.TblRptDetail_XmmToSec->AsFloat(), 25.0);
  EXPECT_EQ(R.TblRptDetail_BaseX->AsFloat(), 0.04);
  EXPECT_EQ(R.TblRptDetail_Remarks->AsString(), "calm");
  EXPECT_EQ(R.TblRptDetail_PrintSummaryPage->AsInteger(), 2) << "from the older ECGPagesOnly";
  EXPECT_EQ(R.TblRptDetail_FontCharSet->AsInteger(), 1) << "an empty character set is set to 1 on loading";
  EXPECT_TRUE(R.TblRptDetail_Adu->IsNull()) << "a column the older schema lacks";
  std::string LeadNames;
  for (R.TblRptLeads_->First(); !R.TblRptLeads_->Eof(); R.TblRptLeads_->Next())
    LeadNames += R.TblRptLeads_LeadName->AsString() + "=" + Hex(R.TblRptLeads_Lead_Data->AsBytes()) + " ";
  const std::string Lead = obsolete::EmptyLeadBlob();
  const std::string Blob = Hex(TBytes(Lead.begin(), Lead.end()));
  EXPECT_EQ(LeadNames, "I=" + Blob + " II=" + Blob + " ");
  EXPECT_TRUE(R.TblRptLeads_MarkerRealTop->IsNull());
  EXPECT_EQ(R.TblRptClinicNotes_->RecordCount(), 1);
  EXPECT_EQ(R.TblRptClinicNotes_Note->AsString(), "ok");
  EXPECT_EQ(R.TblScp_->RecordCount(), 0);
  EXPECT_FALSE(FileExists(GetUserTempFolder() + obsolete::MarkerName));
}

// Control characters of 8-bit texts made the library's document one that XML 1.0 forbids; bytes that are no UTF-8
// were lost. The viewer reads back every character XML can hold.
TEST_F(ObsoleteConversion, EightBitTextsReadBackAsFarAsXmlCanHoldThem)
{
  memdata::TBytesBuilder Detail;
  Detail.Ver(1).I32(2).Field("Last_Name", memdata::tcString, 35).Field("First_Name", memdata::tcString, 35);
  Detail.I32(1)
      .Str(obsolete::ControlCharactersText())
      .Str("Ren\xE9"
           "e \x80");
  ASSERT_EQ(LoadMessage(WriteObsolete(
                "controls.tuq", obsolete::TablesFile(obsolete::TTablesFileContent().WithTables(1, {Detail.Bytes})))),
            "");
  EXPECT_EQ(M->TblRptDetail_Last_Name->AsString(), "a\t\n\rz");
  EXPECT_EQ(M->TblRptDetail_First_Name->AsString(), "Ren\xC3\xA9"
                                                    "e \xE2\x82\xAC")
      << "read as Windows-1252";
}

TEST_F(ObsoleteConversion, EachFileLoadsTheLibraryAgain)
{
  const std::string First = WriteObsolete("first.tuq", obsolete::ReportTablesFile());
  const std::string Second = WriteObsolete("second.tuq", obsolete::TablesFile(obsolete::TTablesFileContent().WithTables(
                                                             2, {obsolete::LeadsStream({"V1", "V2", "V3"})})));
  M->OnReportRun = [&](TdtmRptTable& Module, TReportAttributes&) {
    ++Runs;
    Leads = Module.TblRptLeads_->RecordCount();
    if (Runs == 1) {
      Module.AnotherReportFileName = Second;
      Module.OpenAnotherReport = true;
    }
  };
  ASSERT_EQ(LoadMessage(First), "");
  EXPECT_EQ(Runs, 2);
  EXPECT_EQ(Leads, 3);
  EXPECT_EQ(M->TblRptDetail_->RecordCount(), 0);
}

// Files made to hurt the library: the viewer shows the library's message and opens the next file as usual.
TEST_F(ObsoleteConversion, HostileFilesGiveTheLibrarysMessageAndTheViewerStaysUsable)
{
  memdata::TBytesBuilder Many;
  Many.I32(1).Field("ReportType", memdata::tcInteger, 0).I32(200000);
  const struct
  {
    const char* Case;
    std::string FileName;
  } Cases[] = {
      {"a tables file of 65 MiB", orvantest::MakeTempFolder("bomb") + "/bomb.tuq"},
      {"200,000 records",
       WriteObsolete("many.tuq", obsolete::TablesFile(obsolete::TTablesFileContent().WithTables(1, {Many.Bytes})))},
  };
  WriteFileBytes(Cases[0].FileName, obsolete::ZerosArchive(obsolete::MarkerName, 65u << 20));
  for (const auto& C : Cases) {
    EXPECT_EQ(LoadMessage(C.FileName),
              "Exception: Corrupted Tables file. \r\n\r\n"
              "At: TdtmRptTable.LoadMemTablesFromObsoleteTuqFile() \r\nAt: ConvertObsoleteTuqReportToXML() \r\n"
              "At: ConvertTuqReportToXmlWideString() \r\nAt: ConvertTuqReportToXmlWideStringPtr(" +
                  C.FileName + ") \r\nAt: ConvertTuqReportToXmlString()" + Loaders)
        << C.Case;
    EXPECT_EQ(Runs, 0) << C.Case;
    ASSERT_EQ(LoadMessage(WriteObsolete("after.tuq", obsolete::ReportTablesFile())), "") << C.Case;
    EXPECT_EQ(Runs, 1) << C.Case;
    EXPECT_EQ(Leads, 2) << C.Case;
    Runs = 0;
  }
}

TEST_F(ObsoleteConversion, TheLibrarysErrorsGainTheViewersContextLines)
{
  const std::string Corrupted =
      WriteObsolete("corrupted.tuq", obsolete::TablesFile(obsolete::TTablesFileContent().WithCrcDelta(1)));
  EXPECT_EQ(LoadMessage(Corrupted),
            "Exception: Corrupted Tables file. \r\n\r\n"
            "At: TdtmRptTable.LoadMemTablesFromObsoleteTuqFile() \r\nAt: ConvertObsoleteTuqReportToXML() \r\n"
            "At: ConvertTuqReportToXmlWideString() \r\nAt: ConvertTuqReportToXmlWideStringPtr(" +
                Corrupted + ") \r\nAt: ConvertTuqReportToXmlString()" + Loaders);
  EXPECT_EQ(Runs, 0);
  EXPECT_EQ(M->TblRptDetail_->RecordCount(), 0);
}

// The two tests below run in a copy of this program in a folder without a usable library (see the last test).
TEST_F(ObsoleteConversion, DISABLED_WithoutTheLibrary)
{
  ASSERT_FALSE(FileExists(OsProgramFolder() + "libKelvor.so"));
  const std::string Message = LoadMessage(WriteObsolete("old.tuq", obsolete::ReportTablesFile()));
  const std::string Expected = " \r\nAt: LoadLibrary(libKelvor.so) \r\nAt: ConvertTuqReportToXmlString()" + Loaders;
  EXPECT_EQ(Message.substr(0, 18), "WindowsException: ");
  EXPECT_NE(Message.find("libKelvor.so: cannot open shared object file"), std::string::npos) << Message;
  ASSERT_GE(Message.size(), Expected.size());
  EXPECT_EQ(Message.substr(Message.size() - Expected.size()), Expected);
  EXPECT_EQ(Runs, 0);

  const std::string Current = reportfixture::WriteReport("current.tuq", [](TdtmRptTable& R) {
    reportfixture::AddDetail(R, [](TdtmRptTable& D) { D.TblRptDetail_ReportType->SetAsInteger(1); });
  });
  EXPECT_EQ(LoadMessage(Current), "") << "current-layout files still open";
  EXPECT_EQ(Runs, 1);
}

TEST_F(ObsoleteConversion, DISABLED_WithoutTheExports)
{
  ASSERT_TRUE(FileExists(OsProgramFolder() + "libKelvor.so"));
  const std::string Message = LoadMessage(WriteObsolete("old.tuq", obsolete::ReportTablesFile()));
  const std::string Expected = "undefined symbol: ConvertTuqReportToXmlWideStringPtr \r\n"
                               "At: GetProcAddress(\"libKelvor.so\", ConvertTuqReportToXmlWideStringPtr) \r\n"
                               "At: ConvertTuqReportToXmlString()" +
                               Loaders;
  EXPECT_EQ(Message.substr(0, 18), "WindowsException: ");
  ASSERT_GE(Message.size(), Expected.size()) << Message;
  EXPECT_EQ(Message.substr(Message.size() - Expected.size()), Expected);
  EXPECT_EQ(Runs, 0);
}

// Runs the disabled test Test of this program in a copy of the program in a fresh folder, with Library copied there
// as libKelvor.so (none when empty) and Environment in front of the command; expects it to pass.
void RunInOwnFolder(const std::string& Test, const std::string& Library, const std::string& Environment = {})
{
  const std::string Folder = orvantest::MakeTempFolder("ownlibrary");
  const std::filesystem::path Copy = Folder + "/viewer_test";
  std::error_code Ec;
  std::filesystem::create_hard_link(OsProgramFileName(), Copy, Ec);
  if (Ec)
    std::filesystem::copy_file(OsProgramFileName(), Copy);
  if (!Library.empty())
    std::filesystem::copy_file(Library, Folder + "/libKelvor.so");
  const std::string Command = Environment + " '" + Copy.string() +
                              "' --gtest_also_run_disabled_tests --gtest_filter=" + Test + " >'" + Folder +
                              "/out.txt' 2>&1";
  const int Status = std::system(Command.c_str());
  const std::vector<uint8_t> Out = ReadFileBytes(Folder + "/out.txt");
  const std::string Output(Out.begin(), Out.end());
  EXPECT_EQ(Status, 0) << Test << "\n" << Output;
  EXPECT_NE(Output.find("[  PASSED  ] 1 test"), std::string::npos) << Test << "\n" << Output;
}

TEST(ObsoleteConversionWithoutLibrary, TheLoaderErrorsAreRaised)
{
  RunInOwnFolder("ObsoleteConversion.DISABLED_WithoutTheLibrary", "");
  RunInOwnFolder("ObsoleteConversion.DISABLED_WithoutTheExports", LIBRARY_WITHOUT_EXPORTS);
}

// The lines the stand-in library logged, emptied for the next call.
std::string TakeLog()
{
  const char* Name = std::getenv("FAKE_KELVOR_LOG");
  if (Name == nullptr)
    return "(no log)";
  const std::vector<uint8_t> Bytes = FileExists(Name) ? ReadFileBytes(Name) : std::vector<uint8_t>{};
  std::filesystem::remove(Name);
  return {Bytes.begin(), Bytes.end()};
}

// Runs beside the stand-in library of FakeKelvor.cpp (see the next test).
TEST_F(ObsoleteConversion, DISABLED_TheViewersSideOfTheLibrary)
{
  ASSERT_TRUE(FileExists(OsProgramFolder() + "libKelvor.so"));
  TakeLog();
  const std::string Folder = orvantest::MakeTempFolder("fake");

  // The text is copied up to its length, and the block goes back to the library once, before it is unloaded.
  const std::string Text = Folder + "/text.tuq";
  const std::string Xml = "<a b=\"1\"/>";
  WriteFileBytes(Text, std::vector<uint8_t>(Xml.begin(), Xml.end()));
  EXPECT_EQ(M->ConvertTuqReportToXmlString(Text), u"<a b=\"1\"/>");
  std::string Log = TakeLog();
  const size_t At = Log.find("text ");
  ASSERT_NE(At, std::string::npos) << Log;
  const std::string Block = Log.substr(At + 5, Log.find('\n', At) - At - 5);
  EXPECT_EQ(Log, "load\nconvert " + Text + "\ntext " + Block + "\nfree " + Block + "\nunload\n");

  // An error text is raised with the viewer's context; nothing is handed back.
  try {
    M->ConvertTuqReportToXmlString(Folder + "/error.tuq");
    ADD_FAILURE() << "nothing raised";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.ClassName(), "Exception");
    EXPECT_EQ(E.Message(), "File not exists \r\nAt: FakeConvert() \r\nAt: ConvertTuqReportToXmlString()");
  }
  EXPECT_EQ(TakeLog(), "load\nconvert " + Folder + "/error.tuq\nunload\n");

  // A failure without error text raises nothing here: the empty text goes on and the XML reader refuses it.
  EXPECT_EQ(M->ConvertTuqReportToXmlString(Folder + "/silent.tuq"), u"");
  EXPECT_EQ(TakeLog(), "load\nconvert " + Folder + "/silent.tuq\nunload\n");
  const std::string Silent = WriteObsolete("silent.tuq", obsolete::ReportTablesFile());
  const std::string Message = LoadMessage(Silent);
  EXPECT_NE(Message.find("At: LoadDataSetsFromXmlString()"), std::string::npos) << Message;
  EXPECT_EQ(Message.find("ConvertTuqReportToXmlString"), std::string::npos) << Message;
  EXPECT_EQ(Runs, 0);
}

TEST(ObsoleteConversionFakeLibrary, TheViewersSideOfTheLibrary)
{
  const std::string Log = orvantest::MakeTempFolder("fakelog") + "/calls.txt";
  RunInOwnFolder("ObsoleteConversion.DISABLED_TheViewersSideOfTheLibrary", FAKE_LIBRARY,
                 "FAKE_KELVOR_LOG='" + Log + "'");
}

} // namespace
