// Loading a report: the command line, the tables and the run attributes taken from the Detail row, the chain of files
// opened from a run, and the messages of files that do not load.

#include "ReportFixtures.h"
#include "SampleReport.h"
#include "dmRptTable.h"
#include "tests/BlobFixtures.h"
#include "utExceptions.h"
#include "utPBuffersDB.h"

#include "controls/Forms.h"
#include "rtl/DateUtils.h"
#include "rtl/System.h"
#include "zip/ZipWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using reportfixture::AddDetail;
using reportfixture::TempFile;
using reportfixture::WriteReport;

// What one report run saw.
struct TRun
{
  // Every field is a copy taken while the run is going on, so that a test can check it after the
  // load has ended and the tables have changed.
  std::string DeviceType;
  // Only tells whether the attributes carried a log callback; the callback itself is not kept.
  bool HasLogProc = false;
  int32_t SamplesPerSecond = 0;
  double MmPerSecond = 0;
  double Adu = 0;
  bool IsAdu = false;
  // Kept whole rather than as a colour, since the tests check both that a value exists and what it
  // is.
  TOptionColorParameter GridColor;
  // Read from the Detail table during the run, so it shows which file's rows the run worked on.
  std::string Partition;
};

// Gives each test a module of its own whose run handler records what it is handed in Runs. A test
// loads a file and then reads Runs: an empty list means that no run took place, and two entries
// mean that a second report followed the first.
class LoadReportTest : public ::testing::Test
{
protected:
  LoadReportTest()
  {
    M->InitializeModule("/opt/orvan/OrvanReportViewer");
    M->OnReportRun = [this](TdtmRptTable& Module, TReportAttributes& A) {
      // The values are matched to the fields of TRun by position, so the order here must follow
      // the order of declaration there. The entry is added before DuringRun is called, so that the
      // hook already counts the current run and a run that throws is recorded too.
      Runs.push_back({A.DeviceType, static_cast<bool>(A.WriteToLogFileProc), A.CurveSetup.SamplesPerSecond,
                      A.CurveSetup.MmPerSecond, A.CurveSetup.FAdu, A.CurveSetup.IsAdu(),
                      A.OptionParameters.ReportMainGridColor, Module.TblRptDetail_Partition_Name->AsString()});
      // Most tests set no hook, and calling an empty std::function would throw
      // std::bad_function_call.
      if (DuringRun)
        DuringRun(Module);
    };
  }
  // The parameters are held outside the fixture, so they are emptied here to keep one test's
  // command line from reaching the next.
  ~LoadReportTest() override { SetCommandLineParams({}); }

  // Answers the class name and text of the exception that ends the load, such as
  // "OrvanReportException: run failed ...", or an empty string when the file loads.
  std::string LoadMessage(const std::string& FileName) { return reportfixture::LoadMessage(*M, FileName); }

  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  std::vector<TRun> Runs;
  // Optional hook called inside the run, after it has been recorded; it may ask for another file
  // or throw.
  std::function<void(TdtmRptTable&)> DuringRun;
};

// Writes a report with a single Detail row and answers its path. The character set 177 differs
// from the 1 that an empty field becomes, so a test can tell a stored value from the default.
std::string SimpleReport(const std::string& Name, const std::string& Partition = "P1")
{
  return WriteReport(Name, [&Partition](TdtmRptTable& R) {
    AddDetail(R, [&Partition](TdtmRptTable& D) {
      D.TblRptDetail_Partition_Name->SetAsString(Partition);
      D.TblRptDetail_FontCharSet->SetAsInteger(177);
    });
  });
}

// A false result means that the parameters were taken as a report to run, after which the
// application is asked to terminate; true means that nothing was loaded. The module is the same
// for all rows, so Runs is emptied before each.
TEST_F(LoadReportTest, TheCommandLineChoosesPreviewOrPrint)
{
  const std::string File = SimpleReport("cmd.tuq");
  struct TCase
  {
    std::vector<std::string> Params;
    bool Result;
    const char* Device; // "" when nothing is loaded
    // Expected only for the screen: every row passes a callback to ExecCmdLineParams, so false in
    // the printing rows means that it was held back, not that it was absent.
    bool LogProc;
  };
  // A file without a verb is previewed, the verbs match in any case, a third parameter changes
  // nothing, and an unknown verb such as "show" loads nothing even though the file exists.
  const TCase Cases[] = {
      {{}, true, "", false},
      {{File}, false, "Screen", true},
      {{File, "OPEN"}, false, "Screen", true},
      {{File, "Print"}, false, "Printer", false},
      {{File, "PRINT", "ignored"}, false, "Printer", false},
      {{File, "show"}, true, "", false},
  };
  for (const TCase& C : Cases) {
    Runs.clear();
    SetCommandLineParams(C.Params);
    EXPECT_EQ(M->ExecCmdLineParams([](const std::string&) {}), C.Result) << C.Params.size();
    if (*C.Device == '\0') {
      EXPECT_TRUE(Runs.empty());
      // The termination flag is not looked at for these rows: Application is shared by the whole
      // table, and the last row comes after four that expect the flag to be set.
      continue;
    }
    ASSERT_EQ(Runs.size(), 1u);
    EXPECT_EQ(Runs[0].DeviceType, C.Device);
    EXPECT_EQ(Runs[0].HasLogProc, C.LogProc);
    EXPECT_TRUE(Application->Terminated());
  }
}

// Writes rows to all four tables, loads the file and compares field by field, then loads a smaller
// file into the same module.
TEST_F(LoadReportTest, LoadingFillsTheFourTablesAsWritten)
{
  const std::string File = WriteReport("full.tuq", [](TdtmRptTable& R) {
    AddDetail(R, [](TdtmRptTable& D) {
      D.TblRptDetail_ReportType->SetAsInteger(2);
      D.TblRptDetail_First_Name->SetAsString("Dana");
      D.TblRptDetail_Last_Name->SetAsString("Keller");
      D.TblRptDetail_ECGDate->SetAsDateTime(EncodeDateTime(2015, 3, 2, 13, 5, 9, 0));
      D.TblRptDetail_Remarks->SetAsString("first line\r\nsecond line");
    });
    // The second row has another report type, so the value 2 read after loading can only come from
    // the first row.
    AddDetail(R, [](TdtmRptTable& D) { D.TblRptDetail_ReportType->SetAsInteger(9); });
    for (const char* Name : {"I", "II", "III"}) {
      R.TblRptLeads_->Append();
      R.TblRptLeads_LeadName->SetAsString(Name);
      // The fourth sample is the character code of the first letter of the name. All three names
      // start with I, so index 3 reads back as 73 for each of them.
      R.TblRptLeads_Lead_Data->SetAsBytes(samplereport::MakeLeadDataBlob({1, 2, 3, static_cast<int16_t>(Name[0])}));
      R.TblRptLeads_ChanelNo->SetAsInteger(1);
      R.TblRptLeads_->Post();
    }
    R.TblRptClinicNotes_->Append();
    R.TblRptClinicNotes_Note->SetAsString("note");
    R.TblRptClinicNotes_TAKEN_DATE->SetAsDateTime(EncodeDate(2015, 3, 1));
    R.TblRptClinicNotes_->Post();
    R.TblScp_->Append();
    R.TblScp_PatientID->SetAsString("ID-77");
    R.TblScp_MonitorCode->SetAsInteger(23);
    R.TblScp_->Post();
  });
  M->LoadFromFile(File, true, nullptr);

  EXPECT_EQ(M->TblRptDetail_->RecordCount(), 2);
  EXPECT_EQ(M->TblRptDetail_ReportType->AsInteger(), 2) << "the first row is current";
  // The test stores no value for this field and no middle name, so the two names stand with two
  // spaces between them.
  EXPECT_EQ(M->TblRptDetail_FirstMiddleLastName->AsString(), "Dana  Keller");
  EXPECT_EQ(M->TblRptDetail_ECGDate->AsDateTime(), EncodeDateTime(2015, 3, 2, 13, 5, 9, 0));
  EXPECT_EQ(M->TblRptDetail_Remarks->AsString(), "first line\r\nsecond line");
  ASSERT_EQ(M->TblRptLeads_->RecordCount(), 3);
  std::string Names;
  // Walks the rows from the first to the end, so the joined string checks the order of the leads
  // as well as their names and samples.
  for (M->TblRptLeads_->First(); !M->TblRptLeads_->Eof(); M->TblRptLeads_->Next())
    Names += M->TblRptLeads_LeadName->AsString() + "/" +
             std::to_string(samplereport::ReadLeadDataBlob(M->TblRptLeads_Lead_Data->AsBytes())[3]) + " ";
  EXPECT_EQ(Names, "I/73 II/73 III/73 ");
  // Never filled when the file was written: a field without a value must come back as null and not
  // as zero.
  EXPECT_TRUE(M->TblRptLeads_MarkerRealTop->IsNull());
  EXPECT_EQ(M->TblRptClinicNotes_Note->AsString(), "note");
  EXPECT_EQ(M->TblScp_PatientID->AsString(), "ID-77");
  EXPECT_EQ(M->TblScp_MonitorCode->AsInteger(), 23);

  // A second load replaces everything.
  M->LoadFromFile(SimpleReport("small.tuq"), true, nullptr);
  // The counts fall from 2, 3, 1 and 1 to 1, 0, 0 and 0; a table that the second file leaves empty
  // must not keep the rows of the first.
  EXPECT_EQ(M->TblRptDetail_->RecordCount(), 1);
  EXPECT_EQ(M->TblRptLeads_->RecordCount(), 0);
  EXPECT_EQ(M->TblRptClinicNotes_->RecordCount(), 0);
  EXPECT_EQ(M->TblScp_->RecordCount(), 0);
}

// Each case fills one Detail row, loads it and compares the attributes recorded by the run. Fields
// that are left null must arrive as 0, with IsAdu false.
TEST_F(LoadReportTest, TheRunAttributesComeFromTheDetailRow)
{
  struct TCase
  {
    const char* Name;
    std::function<void(TdtmRptTable&)> Set;
    int32_t SamplesPerSecond;
    double MmPerSecond;
    bool IsAdu;
    double Adu;
    TColor Grid;
  };
  // The two half values fix the rounding as half to even: 12.5 gives 12, where rounding half up
  // would give 13, and 13.5 gives 14, where cutting off would give 13.
  const TCase Cases[] = {
      {"all null", [](TdtmRptTable&) {}, 0, 0, false, 0, 0},
      {"paper 25",
       [](TdtmRptTable& D) {
         D.TblRptDetail_PointsPerSecond->SetAsInteger(250);
         D.TblRptDetail_XmmToSec->SetAsFloat(25.0);
         D.TblRptDetail_Adu->SetAsFloat(204.8);
         D.TblRptDetail_ReportMainGridColor->SetAsInteger(0xC0C0C0);
       },
       250, 25, true, 204.8, 0xC0C0C0},
      {"paper 12.5", [](TdtmRptTable& D) { D.TblRptDetail_XmmToSec->SetAsFloat(12.5); }, 0, 12, false, 0, 0},
      {"paper 13.5", [](TdtmRptTable& D) { D.TblRptDetail_XmmToSec->SetAsFloat(13.5); }, 0, 14, false, 0, 0},
  };
  for (const TCase& C : Cases) {
    Runs.clear();
    M->LoadFromFile(WriteReport("attr.tuq", [&C](TdtmRptTable& R) { AddDetail(R, C.Set); }), true, nullptr);
    ASSERT_EQ(Runs.size(), 1u) << C.Name;
    EXPECT_EQ(Runs[0].SamplesPerSecond, C.SamplesPerSecond) << C.Name;
    EXPECT_EQ(Runs[0].MmPerSecond, C.MmPerSecond) << C.Name;
    EXPECT_EQ(Runs[0].IsAdu, C.IsAdu) << C.Name;
    // Compared for exact equality, so 204.8 has to pass through the file and the attributes as a
    // double without losing precision.
    EXPECT_EQ(Runs[0].Adu, C.Adu) << C.Name;
    // The colour counts as present even when the field is null; its value is then 0.
    EXPECT_TRUE(Runs[0].GridColor.ParameterValueExists) << C.Name;
    EXPECT_EQ(Runs[0].GridColor.ParameterValue, C.Grid) << C.Name;
    EXPECT_EQ(M->TblRptDetail_FontCharSet->AsInteger(), 1) << "an empty character set becomes 1: " << C.Name;
  }
}

// Counterpart of the check above: the default of 1 replaces an empty character set only.
TEST_F(LoadReportTest, AStoredCharacterSetIsKept)
{
  M->LoadFromFile(SimpleReport("charset.tuq"), true, nullptr);
  EXPECT_EQ(M->TblRptDetail_FontCharSet->AsInteger(), 177);
}

// Category 1 hides the company; category 2 hides it and also puts the subscriber label in place of
// the patient code label. With data set version 3, category 2 changes neither, while version 0
// acts like no version at all.
TEST_F(LoadReportTest, CategoryRulesHideTheCompanyForOneReportOnly)
{
  struct TCase
  {
    int32_t Category;
    // Without a value the field is not set at all, so the file holds a null and not a 0.
    std::optional<int32_t> Version;
    bool CompanyVisible;
    const char* PatientCodeLabel;
  };
  // The last row repeats the first on purpose: it is loaded right after rows that hid the company,
  // and shows that the hiding does not carry over to the next report.
  const TCase Cases[] = {
      {0, std::nullopt, true, "Code"},
      {1, std::nullopt, false, "Code"},
      {2, std::nullopt, false, "Subscriber"},
      {2, 0, false, "Subscriber"},
      {2, 3, true, "Code"},
      {0, std::nullopt, true, "Code"},
  };
  for (const TCase& C : Cases) {
    const std::string File = WriteReport("cat.tuq", [&C](TdtmRptTable& R) {
      AddDetail(R, [&C](TdtmRptTable& D) {
        D.TblRptDetail_Category->SetAsInteger(C.Category);
        if (C.Version)
          D.TblRptDetail_DetailDataSetVersion->SetAsInteger(*C.Version);
        // Both labels are stored in every file, so the value read after loading tells which of the
        // two was used.
        D.TblRptDetail_lblSubscriberNumber->SetAsString("Subscriber");
        D.TblRptDetail_PatientCodeLabel->SetAsString("Code");
      });
    });
    M->LoadFromFile(File, true, nullptr);
    EXPECT_EQ(M->CompanyComponentsVisible(), C.CompanyVisible) << C.Category;
    EXPECT_EQ(M->TblRptDetail_PatientCodeLabel->AsString(), C.PatientCodeLabel) << C.Category;
    // The label is changed in the loaded row itself, so the table must not be left in an editing
    // state.
    EXPECT_EQ(M->TblRptDetail_->State(), dsBrowse);
  }
}

// The run only leaves a request, a file name and a flag; the load acts on it once the run has
// returned. The recorded partitions show the order, and the table ends up with the rows of the
// second file.
TEST_F(LoadReportTest, AFileOpenedDuringTheRunLoadsAfterItWithTheSameDevice)
{
  const std::string First = SimpleReport("first.tuq", "First");
  const std::string Second = SimpleReport("second.tuq", "Second");
  DuringRun = [&Second, this](TdtmRptTable& Module) {
    // Asks during the first run only. Without this condition the second run would ask for the same
    // file again and the chain would not end.
    if (Runs.size() == 1) {
      Module.AnotherReportFileName = Second;
      Module.OpenAnotherReport = true;
    }
  };
  // False selects the printer, and the second run must take that over although the request names
  // no device.
  M->LoadFromFile(First, false, [](const std::string&) {});
  ASSERT_EQ(Runs.size(), 2u);
  EXPECT_EQ(Runs[0].Partition, "First");
  EXPECT_EQ(Runs[1].Partition, "Second");
  EXPECT_EQ(Runs[1].DeviceType, "Printer");
  EXPECT_EQ(M->TblRptDetail_Partition_Name->AsString(), "Second");
  // The request is used up, so a later load does not open the second file again.
  EXPECT_FALSE(M->OpenAnotherReport);
}

// The hook asks for another file and then throws. The pending file must not be opened: there is
// one run, and the tables still hold the rows of the first file, which were loaded before the run
// began.
TEST_F(LoadReportTest, AFailedRunSkipsThePendingFile)
{
  const std::string Second = SimpleReport("pending.tuq", "Second");
  DuringRun = [&Second](TdtmRptTable& Module) {
    Module.AnotherReportFileName = Second;
    Module.OpenAnotherReport = true;
    throw OrvanReportException("run failed");
  };
  // The expected text is the class name, the message and then one "At:" line for each method that
  // the exception passed through, here just LoadFromFile.
  EXPECT_EQ(LoadMessage(SimpleReport("failing.tuq", "First")),
            "OrvanReportException: run failed \r\nAt: TdtmRptTable.LoadFromFile()");
  EXPECT_EQ(Runs.size(), 1u);
  EXPECT_EQ(M->TblRptDetail_Partition_Name->AsString(), "First");
}

// The bytes of the text without a terminating zero.
std::vector<uint8_t> Bytes(const std::string& Text) { return {Text.begin(), Text.end()}; }

// Each case fails at a different depth, and the trail of "At:" lines shows how far the load got.
// After each failure there must be no run, no Detail row and no open edit.
TEST_F(LoadReportTest, FilesThatDoNotLoadEndWithTheirMessages)
{
  const std::string Missing = TempFile("absent.tuq");
  const std::string NoZip = TempFile("text.tuq");
  WriteFileBytes(NoZip, Bytes("plain text"));
  // Despite its name this file loads without an error. It serves to put a row into the tables
  // before each failing load.
  const std::string Broken = WriteReport("broken.tuq", [](TdtmRptTable& R) {
    AddDetail(R, [](TdtmRptTable& D) { D.TblRptDetail_ChanelCountPerRec->SetAsInteger(2); });
  });
  // The same file with a value that does not convert.
  const std::string BadValue = TempFile("badvalue.tuq");
  WriteFileBytes(BadValue, ZipBytesAsEntry(Bytes("<Tables><Table TableName=\"Detail\"><Record>"
                                                 "<Field FieldName=\"ChanelCountPerRec\" FieldValue=\"two\"/>"
                                                 "</Record></Table></Tables>"),
                                           TuqXmlEntryName));
  // An archive whose entry has the obsolete name is read by another path, and the word "tables" is
  // not valid content for it.
  const std::string Obsolete = TempFile("obsolete.tuq");
  WriteFileBytes(Obsolete, ZipBytesAsEntry(Bytes("tables"), ObsoleteTuqEntryName));
  // The end shared by all the messages: the trail runs from the innermost method outwards, and
  // these two are the last that every failing file passes through.
  const std::string Loaders = " \r\nAt: TdtmRptTable.LoadMemTablesFromTuqFile() \r\nAt: TdtmRptTable.LoadFromFile()";
  struct TCase
  {
    std::string FileName;
    std::string Message;
  };
  const TCase Cases[] = {
      {Missing, "EZipArchiveError: Cannot open archive \"" + Missing + "\": No such file" + Loaders},
      {NoZip, "EZipArchiveError: Cannot open archive \"" + NoZip + "\": Not a zip archive" + Loaders},
      {BadValue, "EConvertError: 'two' is not a valid integer value for field 'ChanelCountPerRec' \r\n"
                 "Field: ChanelCountPerRec \r\nAt: LoadDataSetsFromXmlDocument(...) \r\n"
                 "At: LoadMemTablesFromNewTuqFile()" +
                     Loaders},
      {Obsolete, "Exception: Corrupted Tables file. \r\n\r\n"
                 "At: TdtmRptTable.LoadMemTablesFromObsoleteTuqFile() \r\nAt: ConvertObsoleteTuqReportToXML() \r\n"
                 "At: ConvertTuqReportToXmlWideString() \r\nAt: ConvertTuqReportToXmlWideStringPtr(" +
                     Obsolete + ") \r\nAt: ConvertTuqReportToXmlString()" + Loaders},
  };
  for (const TCase& C : Cases) {
    // Fills the Detail table first; otherwise the check for 0 records would pass even if the
    // failing load had emptied nothing.
    M->LoadFromFile(Broken, true, nullptr);
    // The good load has just recorded a run of its own, which must not be counted against the
    // failing file.
    Runs.clear();
    EXPECT_EQ(LoadMessage(C.FileName), C.Message);
    EXPECT_TRUE(Runs.empty()) << "no run for a file that did not load";
    EXPECT_EQ(M->TblRptDetail_->RecordCount(), 0) << "the tables were emptied and no record stays half loaded";
    EXPECT_EQ(M->TblRptDetail_->State(), dsBrowse);
  }

  // The same failure reached through the command line: the exception leaves ExecCmdLineParams,
  // which adds its own line to the trail. The class name is absent here because the message is
  // read directly and not through LoadMessage.
  SetCommandLineParams({Missing, "print"});
  try {
    M->ExecCmdLineParams(nullptr);
    // Without this the test would pass silently if no exception came.
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Cannot open archive \"" + Missing + "\": No such file" + Loaders +
                               " \r\nAt: TdtmRptTable.ExecCmdLineParams()");
  }
}

// Failed: a lead whose blob declares 2,000,000,000 samples (or -1), or whose archive or body header size is out of
// range, was drawn as a flat line and the run reported success.
TEST_F(LoadReportTest, ALeadWhoseSamplesAreDamagedRefusesTheReportByName)
{
  using blobfixtures::TCraft;
  struct TCase
  {
    const char* Name;
    // Applied to a valid blob of three samples, so that what it changes is the only thing wrong
    // with the lead.
    std::function<void(TCraft&)> Change;
    // The part of the message after "it declares"; the mark <archive> stands for a size that is
    // known only once the blob has been built.
    std::string Reason;
  };
  const TCase Cases[] = {
      {"two billion samples", [](TCraft& C) { C.Body.bhCount = 2000000000; }, "2000000000 samples"},
      {"two billion samples, no overflow call",
       [](TCraft& C) {
         C.Body.bhCount = 2000000000;
         // The count must be refused with the same message whatever this field holds.
         C.Body.bhOverflowCall = 0;
       },
       "2000000000 samples"},
      {"minus one sample", [](TCraft& C) { C.Body.bhCount = -1; }, "-1 samples"},
      {"a body header beyond every layout", [](TCraft& C) { C.BodySize = 120; }, "a body header of 120 bytes"},
      {"an archive beyond the blob", [](TCraft& C) { C.CompressedSize = 1000000; },
       "an archive of 1000000 bytes, but <archive> bytes follow"},
  };
  // The lead of the first row is intact, so the message has to find the second row and name it.
  const TBytes Good = samplereport::MakeLeadDataBlob({1, 2, 3});
  for (const TCase& C : Cases) {
    TCraft Craft;
    Craft.Body = blobfixtures::SmallIntHeader(3);
    Craft.Samples = blobfixtures::SmallIntBytes({1, 2, 3});
    C.Change(Craft);
    // A lead field holds the X blob followed by the Y blob. Here X is just the prefix of an empty
    // blob, and the crafted Y blob is appended behind it.
    const auto Empty = EncodeBlobPrefix(TBlobPrefixHeader{});
    TBytes Damaged(Empty.begin(), Empty.end());
    const std::vector<uint8_t> Y = blobfixtures::CraftBlob(Craft);
    Damaged.insert(Damaged.end(), Y.begin(), Y.end());
    const std::string File = WriteReport("damaged.tuq", [&](TdtmRptTable& R) {
      AddDetail(R, [](TdtmRptTable& D) { D.TblRptDetail_ReportType->SetAsInteger(2); });
      // The module's curves read no row while the file is made.
      R.TblRptLeads_->DisableControls();
      for (const auto& [Name, Blob] : {std::pair<std::string, TBytes>{"I", Good}, {"II", Damaged}}) {
        R.TblRptLeads_->Append();
        R.TblRptLeads_LeadName->SetAsString(Name);
        R.TblRptLeads_Lead_Data->SetAsBytes(Blob);
        R.TblRptLeads_->Post();
      }
    });
    Runs.clear();
    const std::string Message = LoadMessage(File);
    std::string Reason = C.Reason;
    // Puts the real size in place of the nine characters of the mark. It is counted within the Y
    // blob alone, from behind its first 16 bytes; the X prefix in front of it is not part of the
    // sum. Reasons without the mark stay as they are.
    if (const size_t At = Reason.find("<archive>"); At != std::string::npos)
      Reason.replace(At, 9, std::to_string(Y.size() - 16));
    EXPECT_EQ(Message, "EBufferException: The lead \"II\" in row 2 of the Leads table cannot be read: "
                       "Damaged sample blob: it declares " +
                           Reason +
                           " \r\nAt: TdtmRptTable.LoadMemTablesFromTuqFile() \r\nAt: TdtmRptTable.LoadFromFile()")
        << C.Name;
    EXPECT_TRUE(Runs.empty()) << C.Name;
  }
}

// Failed: a lead field that held bytes but yielded no samples (an archive without its entry or with an empty one, a
// version that is not read, a body header of neither layout, samples of no number type, no samples, the X blob only)
// was drawn as an empty strip, and one whose body did not match its header (samples of the wrong width, fewer
// samples than held, bytes after the Y blob) was drawn wrong, and the run succeeded; extended samples stored 2 bytes
// wide, or a sample that is no number, ended in "EInvalidOp: Invalid floating point operation", naming nothing.
TEST_F(LoadReportTest, ALeadThatYieldsNoSamplesOrNotItsOwnRefusesTheReportByName)
{
  const std::string Loaders = " \r\nAt: TdtmRptTable.LoadMemTablesFromTuqFile() \r\nAt: TdtmRptTable.LoadFromFile()";
  struct TCase
  {
    std::string What;
    // The complete field, X and Y blob together, ready to be stored as it is.
    TBytes Field;
    std::string Message;
  };
  std::vector<TCase> Cases;
  const std::string Named = "The lead \"II\" in row 2 of the Leads table cannot be read: ";
  // These cases share one wording; only the fault at its end differs.
  for (const blobfixtures::TDamagedLead& D : blobfixtures::DamagedLeads())
    Cases.push_back({D.What, D.Field, "EBufferException: " + Named + "Damaged sample blob: " + D.Fault});
  // Turns a header for three small integers into one for three 10-byte floating point samples, 30
  // bytes in all, so that the sizes agree and only the value of the middle sample is at fault.
  blobfixtures::TCraft NotANumber;
  NotANumber.Body = blobfixtures::SmallIntHeader(3);
  NotANumber.Body.bhDataType = btFloat;
  NotANumber.Body.bhUnitSize = 10;
  for (const long double V : {1.0L, std::numeric_limits<long double>::quiet_NaN(), 2.0L}) {
    uint8_t Bytes[10] = {};
    // Copies the 10 bytes that hold the value and leaves out the padding behind them. This needs a
    // platform whose long double is the 80-bit extended format.
    std::memcpy(Bytes, &V, 10);
    NotANumber.Samples.insert(NotANumber.Samples.end(), Bytes, Bytes + 10);
  }
  // The samples are counted from 0 and the rows from 1: the NaN is the second of three values and
  // is reported as sample 1, in row 2. The exception class differs from that of the other cases.
  Cases.push_back({"an extended sample that is no number", blobfixtures::LeadField(blobfixtures::CraftBlob(NotANumber)),
                   "EInvalidOp: " + Named + "its sample 1 holds NAN, which is no number to draw"});

  const TBytes Good = samplereport::MakeLeadDataBlob({1, 2, 3});
  for (const TCase& C : Cases) {
    const std::string File = WriteReport("damaged.tuq", [&](TdtmRptTable& R) {
      AddDetail(R, [](TdtmRptTable& D) { D.TblRptDetail_ReportType->SetAsInteger(2); });
      R.TblRptLeads_->DisableControls();
      for (const auto& [Name, Blob] : {std::pair<std::string, TBytes>{"I", Good}, {"II", C.Field}}) {
        R.TblRptLeads_->Append();
        R.TblRptLeads_LeadName->SetAsString(Name);
        R.TblRptLeads_Lead_Data->SetAsBytes(Blob);
        R.TblRptLeads_->Post();
      }
    });
    Runs.clear();
    EXPECT_EQ(LoadMessage(File), C.Message + Loaders) << C.What;
    EXPECT_TRUE(Runs.empty()) << C.What;
  }

  // With the entry of every lead renamed, the first lead names the refusal.
  std::string First;
  const std::string Renamed = WriteReport("renamed.tuq", [&](TdtmRptTable& R) {
    samplereport::FillSampleReport(R, 2);
    R.TblRptLeads_->DisableControls();
    for (R.TblRptLeads_->First(); !R.TblRptLeads_->Eof(); R.TblRptLeads_->Next()) {
      blobfixtures::TCraft Craft;
      // The lead keeps its own samples and a matching count, so the name of the entry is all that
      // is wrong with it.
      const std::vector<int16_t> Samples = samplereport::ReadLeadDataBlob(R.TblRptLeads_Lead_Data->AsBytes());
      Craft.Body = blobfixtures::SmallIntHeader(static_cast<int32_t>(Samples.size()));
      Craft.Samples = blobfixtures::SmallIntBytes(Samples);
      Craft.EntryName = "Samples";
      R.TblRptLeads_->Edit();
      R.TblRptLeads_Lead_Data->SetAsBytes(blobfixtures::LeadField(blobfixtures::CraftBlob(Craft)));
      R.TblRptLeads_->Post();
      // Every lead is made unreadable, but the load stops at the first one, so only the name from
      // row 1 is expected in the message.
      if (First.empty())
        First = R.TblRptLeads_LeadName->AsString();
    }
  });
  Runs.clear();
  const std::string Message = LoadMessage(Renamed);
  // The message is checked in two pieces, the start up to "it declares" and the end from "but it
  // holds no entry"; the text between them is left open.
  EXPECT_EQ(Message.substr(0, Message.find(": it declares")),
            "EBufferException: The lead \"" + First +
                "\" in row 1 of the Leads table cannot be read: Damaged sample blob");
  EXPECT_NE(Message.find("but it holds no entry \"Zip buffer\"" + Loaders), std::string::npos) << Message;
  EXPECT_TRUE(Runs.empty());
}

// The leads our writers write open, the empty ones too: an empty buffer saved by either graph set, an empty field, no
// field at all, and a lead in the other set's aligned layout.
TEST_F(LoadReportTest, TheLeadsOurWritersWriteOpenEmptyOrNot)
{
  // Writes a lead through TDBBuffer: an empty X buffer and the samples as small integers in Y. It
  // fills the current row, so that row must be open for editing when it is called.
  const auto PGraphLead = [](TdtmRptTable& R, const std::vector<int16_t>& Samples) {
    TDBBuffer X(btFloat, 0, 0), Y(btSmallInt, 0, 0);
    X.Password = Y.Password = LeadBlobPassword;
    for (const int16_t V : Samples)
      Y.AddSmallInt(V);
    TMemoryStream S;
    // X has to be written before Y, the order in which the blobs stand in a lead field.
    X.BWrite(&S, 0, R.TblRptLeads_Lead_Data);
    Y.BWrite(&S, 0, R.TblRptLeads_Lead_Data);
  };
  const std::string File = WriteReport("empty-leads.tuq", [&](TdtmRptTable& R) {
    AddDetail(R, [](TdtmRptTable& D) { D.TblRptDetail_ReportType->SetAsInteger(2); });
    R.TblRptLeads_->DisableControls();
    // The fills are kept as functions because each writes to the current row and can run only
    // between Append and Post. Lead III gets an empty value, while aVR is not touched and stays
    // null.
    const std::vector<std::pair<std::string, std::function<void()>>> Leads = {
        {"I", [&] { R.TblRptLeads_Lead_Data->SetAsBytes(samplereport::MakeLeadDataBlob({})); }},
        {"II", [&] { PGraphLead(R, {}); }},
        {"III", [&] { R.TblRptLeads_Lead_Data->SetAsBytes({}); }},
        {"aVR", [] {}},
        {"aVL",
         [&] {
           PGraphLead(R, {4, 5, 6});
         }},
    };
    for (const auto& [Name, Fill] : Leads) {
      R.TblRptLeads_->Append();
      R.TblRptLeads_LeadName->SetAsString(Name);
      Fill();
      R.TblRptLeads_->Post();
    }
  });
  // An empty message means that no exception ended the load, so leads without samples are accepted
  // as long as they are properly written or not there at all.
  EXPECT_EQ(LoadMessage(File), "");
  EXPECT_EQ(Runs.size(), 1u);
}

// LoadCurrentReport runs on the tables as they stand, without a file, so the caller has to supply
// the attributes; a null pointer is refused before any run.
TEST_F(LoadReportTest, RunningTheCurrentTablesNeedsAttributes)
{
  try {
    M->LoadCurrentReport(true, nullptr);
    FAIL();
  } catch (const NullArgumentException& E) {
    EXPECT_EQ(E.Message(), "The Argument RepAttr is null. At: TdtmRptTable.LoadCurrentReport()(). \r\n"
                           "At: TdtmRptTable.LoadCurrentReport()");
  }
  TReportAttributes A;
  A.PrinterName = "Office";
  // The same attributes serve both calls. The device follows the first argument each time: false
  // gives the printer here, and true gives the screen below, although the attributes have already
  // been through a printer run.
  M->LoadCurrentReport(false, &A);
  ASSERT_EQ(Runs.size(), 1u);
  EXPECT_EQ(Runs[0].DeviceType, "Printer");
  // Here the choice comes from a boolean item of the module instead of a literal; set to true, it
  // must lead to the screen in the same way.
  M->rgsEncryptionShowPasswordDialog->SetAsBoolean(true);
  M->LoadCurrentReport(*M->rgsEncryptionShowPasswordDialog, &A);
  ASSERT_EQ(Runs.size(), 2u);
  EXPECT_EQ(Runs[1].DeviceType, "Screen");
}

} // namespace
