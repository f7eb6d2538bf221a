// The library's builds of shared units: its message module, its report data module with the older table schema and
// its settings, its zip module's move into the user's temporary folder, and its DataSetsXml writer.

#include "../../viewer/tests/CommaLocale.h"
#include "TessalyTestTable.h"
#include "dmRptTableLib.h"
#include "dmStringsLib.h"
#include "utDataSetsToXMLLib.h"
#include "utLibUtils.h"
#include "utUtils.h"

#include "TestEnvironment.h"
#include "rtl/DateUtils.h"
#include "rtl/FileUtils.h"
#include "rtl/IniFiles.h"
#include "rtl/TextEncoding.h"
#include "zip/ZipWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tessalytest::MessageOf;

// The two modules a library test needs. Members are destroyed in reverse order, so the report
// module goes first, while the message module still exists.
struct TLibraryModules
{
  TObjectPtr<Kelvor::TdtmStrings> Strings = TComponent::Create<Kelvor::TdtmStrings>();
  TObjectPtr<Kelvor::TdtmRptTable> Module = TComponent::Create<Kelvor::TdtmRptTable>();

  // Raising a library message looks its item up through this global. Freeing the message module
  // sets it back to nullptr.
  TLibraryModules() { dtmStrings = Strings.get(); }
};

TEST(LibraryMessages, TheLibraryItemsJoinTheSharedOnes)
{
  TLibraryModules M;
  // The names are lookup keys and must match the components letter by letter, odd spellings
  // included.
  const struct
  {
    const char* Name;
    const char* Text;
  } Cases[] = {
      {"expDamagedReportFile", "Damaged Report file."},
      {"expFailedtoOpenReport", "Failed to open report."},
      {"expCurruptedTablesfile", "Corrupted Tables file."},
      {"expIncompatibleFileHeader", "Incompatible file header size."},
      {"expIncompatibleTableVersion", "Incompatible MemTable Version."},
      {"expInvalidtable", "Invalid table."},
      {"expUnZipFailed", "UnZip process failed."},
  };
  for (const auto& C : Cases) {
    const auto* Item = dynamic_cast<const TMessageTextItem*>(M.Strings->FindComponent(C.Name));
    ASSERT_NE(Item, nullptr) << C.Name;
    EXPECT_EQ(Item->AsString(), C.Text);
    // Compares pointers: the library's items must hang on the very group the module holds, not on
    // one like it.
    EXPECT_EQ(Item->MessageGroup(), M.Strings->mgpExceptios) << C.Name;
  }
  EXPECT_EQ(M.Strings->LangForm_->LangManager(), "LngManager");
}

TEST(LibraryMessages, RaisingAnItemNeverPassesSilently)
{
  {
    // The inner block ends the modules' life, so the checks after it run without a message module.
    TLibraryModules M;
    EXPECT_EQ(MessageOf([] { Kelvor::RaiseLibraryMessage(Kelvor::EOrvanReportMemTbl::Class(), "expInvalidtable"); }),
              "EOrvanReportMemTbl: Invalid table.");
    // An unknown name becomes the message text itself, so the exception is still raised and says
    // what was looked for.
    EXPECT_EQ(MessageOf([] { Kelvor::RaiseLibraryMessage(Kelvor::EOrvanReport::Class(), "expNoSuchItem"); }),
              "EOrvanReport: expNoSuchItem");
  }
  ASSERT_EQ(dtmStrings, nullptr) << "freeing the module clears the reference";
  // The item exists in the module, but with no module to ask, the name takes the place of its
  // text.
  EXPECT_EQ(MessageOf([] { Kelvor::RaiseLibraryMessage(Kelvor::EOrvanReport::Class(), "expDamagedReportFile"); }),
            "EOrvanReport: expDamagedReportFile");
}

TEST(LibraryReportModule, TablesHaveTheOlderSchema)
{
  TLibraryModules M;
  Kelvor::TdtmRptTable& R = *M.Module;
  // Leaves out fields of other kinds, which would shift the count and the positions checked below.
  const auto DataFields = [](const TDataSet* Table) {
    std::vector<const TField*> List;
    for (const TField* F : Table->Fields())
      if (F->FieldKind() == fkData)
        List.push_back(F);
    return List;
  };
  const std::vector<const TField*> Detail = DataFields(R.TblRptDetail_);
  // Must stop the test on a mismatch, because position 175 is read below. With 177 columns that is
  // the last but one.
  ASSERT_EQ(Detail.size(), 177u);
  EXPECT_EQ(Detail.front()->FieldName(), "ReportType");
  EXPECT_EQ(Detail[175]->FieldName(), "Mv");
  EXPECT_EQ(Detail.back()->FieldName(), "ECGPagesOnly");
  EXPECT_EQ(Detail.back()->DataType(), ftBoolean);
  for (const TField* F : Detail)
    EXPECT_NE(F->DataType(), ftWideString) << F->FieldName() << ": text columns are 8-bit";
  for (const char* Name : {"XmmToSec", "YmmToSec"})
    EXPECT_EQ(R.TblRptDetail_->FieldByName(Name)->DataType(), ftSmallint) << Name;
  // A size of 0 in this table means that the size is not checked.
  const struct
  {
    const char* Column;
    TFieldType Type;
    int32_t Size;
  } Cases[] = {{"Partition_Name", ftString, 20},
               {"ReportTitle", ftString, 150},
               {"ECGDate", ftDateTime, 0},
               {"Category", ftSmallint, 0},
               {"BaseX", ftFloat, 0},
               {"Remarks", ftMemo, 0},
               {"EmailRecipients", ftString, 500},
               {"Inter_Physician_Signature", ftBlob, 0}};
  for (const auto& C : Cases) {
    const TField* F = R.TblRptDetail_->FieldByName(C.Column);
    EXPECT_EQ(F->DataType(), C.Type) << C.Column;
    if (C.Size > 0) {
      EXPECT_EQ(F->Size(), C.Size) << C.Column;
    }
    // The field component is named after its table and column, as in "TblRptDetail_ReportTitle",
    // and must be the same object that the table finds by column name.
    EXPECT_EQ(R.FindComponent(std::string("TblRptDetail_") + C.Column), F) << C.Column;
  }
  // Columns that the library's older schema does not have. FindField reports a missing one with
  // nullptr.
  for (const char* Missing : {"FullCombinedName", "Middle_Name", "PrintSummaryPage", "PointsPerSecond", "Adu",
                              "FontCharSet", "DetailDataSetVersion", "CompanyCode"})
    EXPECT_EQ(R.TblRptDetail_->FindField(Missing), nullptr) << Missing;

  // Joins the column names with commas, so one comparison covers both names and order.
  const auto Names = [&](const TDataSet* Table) {
    std::string S;
    for (const TField* F : DataFields(Table))
      S += (S.empty() ? "" : ",") + F->FieldName();
    return S;
  };
  EXPECT_EQ(Names(R.TblRptLeads_), "Lead_Data,LeadName,DivideTo,ClipRange,ChanelNo,IsInverted");
  EXPECT_EQ(R.TblRptLeads_->FieldByName("LeadName")->DataType(), ftString);
  EXPECT_EQ(Names(R.TblRptClinicNotes_), "TAKEN_DATE,Note,Inter_Physician_Code,Created_By_Operator");
  // A lead table has its own columns, with marker positions in place of the scaling columns of
  // TblRptLeads_.
  EXPECT_EQ(Names(R.LeadTable(13)), "Lead_Data,LeadName,MarkerRealTop,MarkerRealBottom");
  EXPECT_TRUE(R.TblRptClinicNotes_->Active()) << "open as soon as the module exists";
  EXPECT_EQ(R.MemoryTables()[3], R.tblLead1_);
  EXPECT_EQ(R.LangForm_->LangManager(), "LngManager");
}

TEST(LibraryReportModule, InitializeModuleKeepsItsSettingsInTheDataFolder)
{
  // A missing port stays missing, so no default is written for it. A stored zero, an empty text or
  // a word is replaced by 25, and a usable number such as 587 is kept.
  const struct
  {
    const char* Stored; // nullptr: no entry
    const char* After;  // "?": no entry
  } Cases[] = {{nullptr, "?"}, {"0", "25"}, {"", "25"}, {"smtp", "25"}, {"587", "587"}};
  // The folder need not exist: the settings file takes only its name from the library and lies
  // elsewhere.
  const std::string LibraryPath = "/nowhere/lib/libKelvor.so";
  const std::string IniName = GetIniFileName(LibraryPath);
  EXPECT_EQ(ExtractFileName(IniName), "libKelvor.ini");
  for (const auto& C : Cases) {
    // Removes what the previous case left, so that the first row really starts without an entry.
    DeleteFile(IniName);
    if (C.Stored != nullptr)
      TIniFile(IniName).WriteString("EMail", "Port", C.Stored);
    TLibraryModules M;
    // Has to come after the entry is written, since this call reads and corrects the stored port.
    M.Module->InitializeModule(LibraryPath);
    EXPECT_EQ(M.Module->LibraryPath(), LibraryPath);
    EXPECT_NE(M.Module->dtmZip, nullptr);
    for (const TDataSet* Table : M.Module->MemoryTables())
      EXPECT_TRUE(Table->Active()) << Table->Name();
    // Reads through a new object, so the value comes from the file and not from the module.
    EXPECT_EQ(TIniFile(IniName).ReadString("EMail", "Port", "?"), C.After) << (C.Stored ? C.Stored : "(none)");
  }
}

// One Detail row, one lead and one clinical note.
void FillReport(Kelvor::TdtmRptTable& R)
{
  // Opens the memory tables, which must be open before rows can be appended.
  R.InitializeModule(GetModulePath());
  TTessalyMemData* D = R.TblRptDetail_;
  D->Append();
  D->FieldByName("ReportType")->SetAsInteger(3);
  D->FieldByName("ECGDate")->SetAsDateTime(EncodeDateTime(2015, 3, 2, 13, 5, 9, 0));
  // A value with a fraction, so that a decimal comma from the locale would show in the written
  // text.
  D->FieldByName("BaseX")->SetAsFloat(0.04);
  D->FieldByName("XmmToSec")->SetAsInteger(25);
  D->FieldByName("Last_Name")->SetAsString("Cohen");
  D->FieldByName("ECGPagesOnly")->SetAsBoolean(true);
  D->Post();
  R.TblRptLeads_->Append();
  // Written as hexadecimal digits with the byte count beside them: these two bytes become Size="2"
  // and "01AB".
  R.TblRptLeads_->FieldByName("Lead_Data")->SetAsBytes(TBytes{0x01, 0xAB});
  R.TblRptLeads_->FieldByName("LeadName")->SetAsString("II");
  R.TblRptLeads_->Post();
  R.TblRptClinicNotes_->Append();
  R.TblRptClinicNotes_->FieldByName("Note")->SetAsString("note");
  R.TblRptClinicNotes_->Post();
}

std::string Convert(Kelvor::TdtmRptTable& R)
{
  std::u16string Xml;
  // Tables and names are matched by position, so both lists must keep the same order.
  Kelvor::SaveDataSetsToXmlWideString("report.tuq", {R.TblRptDetail_, R.TblRptLeads_, R.TblRptClinicNotes_}, Xml,
                                      "ECG Report", {"Detail", "Leads", "ClinicNotes"});
  return Utf16ToUtf8(Xml);
}

TEST(LibraryWriter, WritesTheTablesWithoutRecIdAndIndependentOfTheLocale)
{
  // Declared outside the block, so the text outlives the first set of modules and can be compared
  // with the second conversion.
  std::string Plain;
  {
    TLibraryModules M;
    FillReport(*M.Module);
    Plain = Convert(*M.Module);
  }
  // Only the six columns that were filled appear, and they follow the table's column order, not
  // the order of assignment: Last_Name was set after BaseX but comes before it. The date is
  // written day first.
  const std::string Expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<Tables TableCount=\"3\" Version=\"1\" Description=\"ECG Report\">"
                               "<Table TableName=\"Detail\" RecordCount=\"1\">"
                               "<Record><Field FieldName=\"ReportType\" FieldValue=\"3\"/>"
                               "<Field FieldName=\"ECGDate\" FieldValue=\"02/03/2015 13:05:09\"/>"
                               "<Field FieldName=\"Last_Name\" FieldValue=\"Cohen\"/>"
                               "<Field FieldName=\"BaseX\" FieldValue=\"0.04\"/>"
                               "<Field FieldName=\"XmmToSec\" FieldValue=\"25\"/>"
                               "<Field FieldName=\"ECGPagesOnly\" FieldValue=\"true\"/></Record>";
  // Compares only the beginning of the document, up to the end of the Detail record. The searches
  // below cover the rest.
  EXPECT_EQ(Plain.substr(0, Expected.size()), Expected);
  EXPECT_NE(Plain.find("<Field FieldName=\"Lead_Data\" Size=\"2\" FieldValue=\"01AB\"/>"), std::string::npos);
  EXPECT_NE(Plain.find("<Field FieldName=\"LeadName\" FieldValue=\"II\"/>"), std::string::npos);
  EXPECT_NE(Plain.find("<Table TableName=\"ClinicNotes\" RecordCount=\"1\">"), std::string::npos);
  EXPECT_EQ(Plain.find("RecId"), std::string::npos);

  // From here to the end of the test the locale uses a decimal comma, if the system has such a
  // locale.
  testlocale::TCommaLocale Comma;
  // Skips just the comparison between locales. The checks above have already run.
  if (!Comma.Active())
    GTEST_SKIP() << "no locale with a decimal comma";
  TLibraryModules M;
  FillReport(*M.Module);
  // The whole text must be equal, so 0.04 keeps its point.
  EXPECT_EQ(Convert(*M.Module), Plain) << Comma.Name();
}

TEST(LibraryWriter, FailuresCarryTheContextLinesOfTheirLayers)
{
  TLibraryModules M;
  M.Module->InitializeModule(GetModulePath());
  tessalytest::TTable Odd;
  Odd.Add<TWideMemoField>("Text"); // a kind the library's table cannot hold: opening it fails
  // All three calls use this list. What differs is how far each gets before it fails, and the
  // "At:" lines show that depth.
  const Kelvor::TDataSetList Tables = {M.Module->TblRptDetail_, Odd.Table};
  const auto Save = [&](const std::string& FileName, const Kelvor::TTableNameList& Names) {
    return MessageOf([&] {
      std::u16string Xml;
      Kelvor::SaveDataSetsToXmlWideString(FileName, Tables, Xml, "ECG Report", Names);
    });
  };
  // The file name is checked in the outermost layer, so a single context line follows.
  EXPECT_EQ(Save("", {"Detail", "Odd"}), "ArgumentException: Missing file name \r\nAt: SaveDataSetsToXmlWideString()");
  // The empty name is refused one layer further in. No line of SaveDataSetToXmlNode appears, so
  // the odd table has not been opened.
  EXPECT_EQ(Save("x.tuq", {"Detail", ""}),
            "ArgumentException: Missing table name \r\n\r\nAt: SaveDataSetsToXmlDocument() \r\n"
            "At: SaveDataSetsToXmlWideString()");
  // With both names present the odd table is reached, and the error of opening it passes through
  // all three layers.
  EXPECT_EQ(Save("x.tuq", {"Detail", "Odd"}),
            "EDatabaseError: Unsupported field type: Text \r\n\r\nAt: SaveDataSetToXmlNode() \r\n\r\n"
            "At: SaveDataSetsToXmlDocument() \r\nAt: SaveDataSetsToXmlWideString()");
}

TEST(LibraryZipModule, AnArchiveToMoveGoesToTheUsersTemporaryFolder)
{
  TLibraryModules M;
  M.Module->InitializeModule(GetModulePath());
  const std::string Folder = orvantest::MakeTempFolder("zip") + "/";
  const std::string Archive = Folder + "report.zip";
  // The content is compared after unpacking, so the test sees the entry's data and not only its
  // name.
  const std::vector<uint8_t> Text = {'a', 'b'};
  WriteFileBytes(Archive, ZipBytesAsEntry(Text, "a.txt"));
  // The last argument asks for the archive to be moved, and the 2 is the password retry count read
  // back below.
  M.Module->dtmZip->UnZipFile(Archive, "", "", false, 2, true);
  EXPECT_FALSE(FileExists(Archive));
  EXPECT_TRUE(FileExists(GetTempDirectory() + "report.zip"));
  // Only the archive moves. Its contents stay in the folder where it first lay.
  EXPECT_EQ(ReadFileBytes(Folder + "a.txt"), Text) << "extracted where the archive was";
  EXPECT_EQ(M.Module->dtmZip->RetryPasswordCount(), 2);
  // The temporary folder outlives the test, so the moved archive is removed by hand.
  DeleteFile(GetTempDirectory() + "report.zip");
}

} // namespace
