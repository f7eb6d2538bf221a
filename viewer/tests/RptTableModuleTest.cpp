// The report data module's lifecycle, settings and table handling, and the run attributes.

#include "dmRptTable.h"
#include "utExceptions.h"
#include "utUtils.h"

#include "rtl/FileUtils.h"
#include "rtl/IniFiles.h"
#include "testing/ScopedEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

// Only the last part of this path shows in the settings file's name: it gives
// OrvanReportViewer.ini in GetDataFolder(), not beside the program.
const std::string ProgramFile = "/opt/orvan/OrvanReportViewer";

TEST(RptTableModuleTest, InitializingPutsTheSettingsOnTheProgramsIniFileAndOpensTheTables)
{
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  // These two are set to something other than their start values, so the checks further down prove
  // that InitializeModule resets them and not merely that they were never touched.
  M->OpenAnotherReport = true;
  M->AnotherReportFileName = "x.tuq";
  M->InitializeModule(ProgramFile);
  EXPECT_EQ(M->rgfOrvanSettings->StoreLocation(), slIniFile);
  EXPECT_EQ(M->rgfOrvanSettings->FileName(), GetDataFolder() + "OrvanReportViewer.ini");
  EXPECT_TRUE(M->rgfOrvanSettings->Active());
  EXPECT_FALSE(M->OpenAnotherReport);
  EXPECT_EQ(M->AnotherReportFileName, "");
  // An ASSERT, because the next line dereferences the pointer. The module must own dtmZip, which
  // also places it among the Components that the destroy test walks.
  ASSERT_NE(M->dtmZip, nullptr);
  EXPECT_EQ(M->dtmZip->Owner(), M.get());
  for (TDataSet* T : M->MemoryTables())
    EXPECT_TRUE(T->Active()) << T->Name();
  EXPECT_FALSE(M->TblScp_->Active()) << "Scp is not in the table list";
  EXPECT_EQ(M->StickersKindPrinted, spNone);
  EXPECT_EQ(M->ReportFormat, rffTuq);
}

// A home that cannot be written stopped the viewer: the data folder for the settings file could not be made.
TEST(RptTableModuleTest, AHomeThatCannotBeWrittenLeavesTheSettingsAtTheirDefaultsUnkept)
{
  // A plain file stands where a parent folder is needed, so creating anything below it fails
  // whatever rights the user has. Taking away write permission would not stop an administrator.
  const std::string Blocker = GetTempFolder() + "settings-blocker";
  DeleteFile(Blocker);
  {
    OpenIniFileCreating(Blocker)->WriteString("x", "y", "z");
  } // a file where a folder would have to be
  // This must be set before InitializeModule looks for the data folder. It is declared ahead of M,
  // so M is destroyed while the variable still points below the blocker.
  const orvantest::TScopedEnv Data("XDG_DATA_HOME", Blocker + "/share");
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  M->InitializeModule(ProgramFile);
  // Inactive settings must still answer with their defaults, port 25 and the password dialog
  // shown, and must not keep the tables from being opened.
  EXPECT_FALSE(M->rgfOrvanSettings->Active());
  EXPECT_EQ(M->rgsOrvanEMailPort->AsInteger(), 25);
  EXPECT_TRUE(M->ShowPasswordDialog());
  for (TDataSet* T : M->MemoryTables())
    EXPECT_TRUE(T->Active()) << T->Name();
  DeleteFile(Blocker);
}

TEST(RptTableModuleTest, TheEMailPortReadsBackAs25WhenItIsZeroMissingOrNoNumber)
{
  // An empty optional means that no entry is stored, which differs from an entry with empty text.
  // Expected is the text in the file afterwards, where "?" is the fallback handed to ReadString
  // and so means that the entry is absent.
  struct TCase
  {
    std::optional<std::string> Stored;
    const char* Expected;
  };
  // A missing entry reads as its default and is not written; a stored 0 or an unreadable one is replaced by 25.
  const TCase Cases[] = {{std::nullopt, "?"}, {"0", "25"}, {"", "25"}, {"none", "25"}, {"110", "110"}};
  for (const TCase& C : Cases) {
    const std::string Ini = GetIniFileName(ProgramFile);
    // Each case starts without a file, or the missing entry would find the port left by an earlier
    // run.
    DeleteFile(Ini);
    if (C.Stored) {
      // The ini object lives only inside this block, so it is gone before the module opens the
      // same file.
      const auto File = OpenIniFileCreating(Ini);
      File->WriteString("EMail", "Port", *C.Stored);
    }
    TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
    M->InitializeModule(ProgramFile);
    // An empty optional never equals "110", so the missing entry falls to the 25 branch along with
    // the unusable texts.
    EXPECT_EQ(M->rgsOrvanEMailPort->AsInteger(), C.Stored == "110" ? 110 : 25) << C.Stored.value_or("(missing)");
    // A new TIniFile reads what is in the file itself while the module is still alive, so a port
    // corrected only in memory would fail here.
    EXPECT_EQ(TIniFile(Ini).ReadString("EMail", "Port", "?"), C.Expected);
  }
}

// The settings are string idents: an entry that is missing reads as true through AsBoolean.
TEST(RptTableModuleTest, SettingsIdentsAreStringsWithTheirEntries)
{
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  M->InitializeModule(ProgramFile);
  EXPECT_TRUE(M->ShowPasswordDialog());
  int32_t Idents = 0;
  // The idents are counted among the module's components by their class, so adding or removing a
  // string setting changes the 26 below.
  for (int32_t I = 0; I < M->ComponentCount(); ++I)
    if (dynamic_cast<TRegIniIdentString*>(M->Components(I)) != nullptr)
      ++Idents;
  EXPECT_EQ(Idents, 26);
  EXPECT_EQ(M->rgsOrvanEMailSentFromAddress->IdentName(), "Sent From Address");
  // Sections are compared as pointers: the ident has to hang on the module's own section
  // component, not on another one of the same name.
  EXPECT_EQ(M->rgsOrvanEMailShowSubjectReportTitle->Section(), M->rgsOrvanEMail);
  EXPECT_EQ(M->rgsEncryptionDefaultPassword->Section(), M->rgsEncryption);
}

TEST(RptTableModuleTest, EncryptionSettingsAreWrittenOnlyWhenTheyChange)
{
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  M->InitializeModule(ProgramFile);
  const std::string Ini = GetIniFileName(ProgramFile);
  M->SetDefaultPassword("s3cret");
  M->SetShowPasswordDialog(true);
  EXPECT_EQ(M->DefaultPassword(), "s3cret");
  EXPECT_TRUE(M->ShowPasswordDialog());
  // An outside change to the file is kept when the same value is set again.
  TIniFile(Ini).WriteString("Encryption", "Marker", "kept");
  // The whole file is compared, not just the two values. A save from settings loaded before Marker
  // was added would drop that line and show up here.
  const std::vector<uint8_t> Before = ReadFileBytes(Ini);
  M->SetDefaultPassword("s3cret");
  M->SetShowPasswordDialog(true);
  EXPECT_EQ(ReadFileBytes(Ini), Before);
}

TEST(RptTableModuleTest, ClearingEmptiesEveryTableAndLeavesThemOpen)
{
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  M->InitializeModule(ProgramFile);
  // The tables are put into different states before clearing: Leads and Scp hold a record, lead 4
  // is closed, and Detail is open and empty.
  M->TblRptLeads_->Append();
  M->TblRptLeads_LeadName->SetAsString("II");
  M->TblRptLeads_->Post();
  // InitializeModule leaves Scp closed because it is outside MemoryTables, so it is opened by
  // hand. Clearing must reach it all the same.
  M->TblScp_->Open();
  M->TblScp_->Append();
  M->TblScp_->Post();
  M->tblLead4_->Close();
  int DetailChanges = 0;
  // Hooked up after InitializeModule, so the opening done there is not counted. Any count later
  // means that clearing closed and reopened Detail.
  M->TblRptDetail_->AfterOpen = [&DetailChanges](TDataSet*) { ++DetailChanges; };

  M->ClearMemTables(nullptr);
  for (TDataSet* T : M->MemoryTables()) {
    EXPECT_TRUE(T->Active()) << T->Name();
    EXPECT_EQ(T->RecordCount(), 0) << T->Name();
  }
  EXPECT_TRUE(M->TblScp_->Active());
  EXPECT_EQ(M->TblScp_->RecordCount(), 0);
  EXPECT_EQ(DetailChanges, 0) << "an open, empty table is left alone";
  // Controls left disabled after clearing would keep bound views from following the table.
  EXPECT_FALSE(M->TblRptLeads_->ControlsDisabled());
  // A null table must be accepted without an exception.
  TdtmRptTable::EmptyMemTable(nullptr);
}

TEST(RptTableModuleTest, TheDestroyHandlerFreesTheZipModuleAndClosesTheTables)
{
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  M->InitializeModule(ProgramFile);
  // The handler is called directly while M still exists, so its effects can be inspected.
  M->DataModule_Destroy(M.get());
  EXPECT_EQ(M->dtmZip, nullptr);
  // A null dtmZip alone would not prove that the object is gone, so the components are searched
  // for one that was merely forgotten.
  for (int32_t I = 0; I < M->ComponentCount(); ++I)
    EXPECT_FALSE(Is<TdtmZip>(M->Components(I))) << "the zip module is freed";
  for (TDataSet* T : M->MemoryTables())
    EXPECT_FALSE(T->Active()) << T->Name();
}

TEST(ReportAttributesTest, ANewObjectHoldsTheInitialValues)
{
  const TReportAttributes A;
  EXPECT_EQ(A.ReportKind, rkECG);
  EXPECT_EQ(A.ReportAction, raNone);
  EXPECT_EQ(A.ReportFormat, rffTuq);
  EXPECT_EQ(A.RepExAttr.Quality, 100);
  // 0.5 has an exact float value, so plain equality is enough here.
  EXPECT_EQ(A.ReferenceValueX, 0.5F);
  EXPECT_EQ(A.FontCharSet, 1);
  EXPECT_TRUE(A.ModalPreview && A.ModalCancelDialog && A.ShowCancelDialog && A.ShowPrintDialog &&
              A.EnableProcessMessages);
  EXPECT_FALSE(A.PrintNow);
  EXPECT_EQ(A.DeviceType, "");
  EXPECT_FALSE(A.OptionParameters.ReportMainGridColor.ParameterValueExists);
  EXPECT_EQ(A.MultiEvents, nullptr);
  EXPECT_FALSE(A.IsMultiEventsReport());
  EXPECT_EQ(A.CurveSetup.SamplesPerSecond, 0);
}

// Each line is the name, a colon, a blank, the value, a blank and CR LF, so an empty value leaves
// two blanks before the line end. The texts are compared exactly, which makes the order, blanks
// and number format part of what is kept.
TEST(ReportAttributesTest, TextListsTheFieldsInOrder)
{
  TReportAttributes A;
  A.UserCode = "U-1";
  // Dates are printed day first: 2 March 2015 becomes 02/03/2015. A date never set prints as
  // 30/12/1899, the zero of TDateTime.
  A.EcgDate = EncodeDateTime(2015, 3, 2, 13, 5, 9, 0);
  // Must print as 0.23. Widening the float to double first would bring out digits such as
  // 0.230000004.
  A.ReferenceValueX = 0.23F;
  // The array counts from 0 and the text from 1, so this element appears as ChanellsS[2].
  A.ChanellsS[1].Inverted = true;
  // The expected text has no line for this field, so a password written into the listing fails the
  // comparison.
  A.SaveTo_Password = "never shown";
  A.CurveSetup.SamplesPerSecond = 250;
  A.FilterParameters.IsNotch = true;
  const std::string Expected =
      "ReportKind: ECG \r\nPartitionName:  \r\nSiteName:  \r\nCategory: 0 \r\nUserCode: U-1 \r\n"
      "EcgDate: 02/03/2015 13:05:09 \r\nEventNumber:  \r\nLeadNumber: 0 \r\nPartitionNameSecond:  \r\n"
      "SiteNameSecond:  \r\nCategorySecond: 0 \r\nUserCodeSecond:  \r\nECGDateSecond: 30/12/1899 00:00:00 \r\n"
      "EventNumberSecond:  \r\nLeadNumberSecond: 0 \r\nXmmToSec: 0 \r\nYmmTomv: 0 \r\nResolutionStr:  \r\n"
      "Resolution_Comp:  \r\nBaseX: 0 \r\nBaseX_Comp: 0 \r\nBaseY: 0 \r\nBaseY_Comp: 0 \r\nRealityX: 0 \r\n"
      "RealityX_Comp: 0 \r\nRealityY: 0 \r\nRealityY_Comp: 0 \r\nCentralizeFirst_Comp: False \r\n"
      "CentralizeSecond_Comp: False \r\nRefreshData: False \r\nForceNoPreview: False \r\nPrinterName:  \r\n"
      "ReportAction: None \r\nSaveTo_FileName:  \r\nSaveTo_AskForPassword: False \r\nMonitorCode: 0 \r\n"
      "MonitorSN:  \r\nChanelCountPerRec: 0 \r\nChanellsS[1]: False \r\nChanellsS[2]: True \r\n"
      "EnableNoAddress: False \r\nCurveSetup: \r\n" +
      A.CurveSetup.ToString() +
      " \r\nModalPreview: True \r\nModalCancelDialog: True \r\nShowCancelDialog: True \r\nShowPrintDialog: True \r\n"
      "EnableProcessMessages: True \r\nOpticalZoom: 0 \r\nPrintExpandingReportEmptySummaryFields: False \r\n"
      "PrintInterpretingPhysicianSignatureOnExpandingReport: False \r\nTwelveLeadsOnOneBoard: False \r\n"
      "OnePage13Leads: False \r\nFilterParameters: \r\nIsRawLeads: False \r\nIsNotch: True \r\n"
      "IsLowPass: False \r\nIsBlWander: False \r\nNotch_ElectricityPowerLineFrequency: 0 \r\n"
      "LowPass_CutOffFrequency: 0 \r\nLowPass_CascadedSectionCount: 0 \r\n \r\nXmlFileName:  \r\nDivisor: 0 \r\n"
      "ReferenceValueX: 0.23 \r\nRowSpace: 0 \r\nFontCharSet: 1 \r\nIsChangeReportsFonts: False \r\n"
      "ReportsFontName:  \r\n";
  EXPECT_EQ(A.ToStr(), Expected);
  EXPECT_NE(A.CurveSetup.ToString().find("SamplesPerSecond: 250"), std::string::npos);
}

// With both listeners set only the procedure gets the line: "a" goes to the method, while "b",
// sent after the procedure is set, goes to the procedure alone. An exception thrown by a listener
// must not reach the caller.
TEST(ReportAttributesTest, LogLinesGoToTheProcedureFirstAndNeverRaise)
{
  TReportAttributes A;
  A.WriteToLogFile("nobody listens");
  std::string Proc, Method;
  A.WriteToLogFileMethod = [&Method](const std::string& Msg) { Method += Msg; };
  A.WriteToLogFile("a");
  A.WriteToLogFileProc = [&Proc](const std::string& Msg) { Proc += Msg; };
  A.WriteToLogFile("b");
  EXPECT_EQ(Method, "a");
  EXPECT_EQ(Proc, "b");
  A.WriteToLogFileProc = [](const std::string&) { throw EInOutError("disk full"); };
  EXPECT_NO_THROW(A.WriteToLogFile("c"));
}

TEST(ReportAttributesTest, AssignCopiesValuesAndReferences)
{
  // Declared first because A and B only point to it. Assign copies the pointer, so both share this
  // one object.
  TMultiEvents Events;
  TReportAttributes A;
  A.MultiEvents = &Events;
  A.CurveSetup.SetAdu(204.8);
  A.OptionParameters.GridStyle = {true, 3, nullptr};
  int Calls = 0;
  A.WriteToLogFileProc = [&Calls](const std::string&) { ++Calls; };
  TReportAttributes B;
  B.Assign(A);
  EXPECT_TRUE(B.IsMultiEventsReport());
  EXPECT_EQ(B.MultiEvents, &Events);
  EXPECT_EQ(B.CalcAdu(), 204.8);
  EXPECT_EQ(B.OptionParameters.GridStyle.ParameterValue, 3);
  // The line is sent through B yet raises the counter captured by A's listener, which shows that
  // the callable was copied too.
  B.WriteToLogFile("x");
  EXPECT_EQ(Calls, 1);
}

TEST(ReportAttributesTest, BasesComeFromTheCurveSetup)
{
  TReportAttributes A;
  A.CurveSetup.SamplesPerSecond = 250;
  A.CurveSetup.ResolutionPerMv = 10;
  A.CurveSetup.Amp_Range = 4;
  A.CalcBaseXY();
  EXPECT_EQ(A.BaseX, 100.0);
  EXPECT_EQ(A.BaseY, 256.0);
  // A floating-point division by zero would quietly give infinity, so a zero range has to raise
  // the exception instead.
  A.CurveSetup.Amp_Range = 0;
  EXPECT_THROW(A.CalcBaseXY(), EZeroDivide);
}

TEST(ReportAttributesTest, CheckRefusesAMissingObject)
{
  const TReportAttributes A;
  EXPECT_NO_THROW(CheckRepAttr(&A, "Where"));
  try {
    // The caller gives the place without parentheses. The message adds them, so "TdtmRptTable.Run"
    // ends up as "At: TdtmRptTable.Run()."
    CheckRepAttr(nullptr, "TdtmRptTable.Run");
    FAIL();
  } catch (const NullArgumentException& E) {
    EXPECT_EQ(E.Message(), "The Argument RepAttr is null. At: TdtmRptTable.Run().");
  }
}

} // namespace
