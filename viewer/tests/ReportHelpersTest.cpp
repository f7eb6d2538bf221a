// The version text of program files and the PDF set-up of a report.

#include "utReportHelpers.h"

#include "os/OsApi.h"
#include "report/ppReport.h"
#include "rtl/FileUtils.h"
#include "testing/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportHelpers, VersionTextsComeFromTheProgramFilesVersionBlock)
{
  // The viewer carries the build's version; this test program and a plain file carry none.
  EXPECT_EQ(GetFileVersionText(ORVAN_VIEWER_PROGRAM), ORVAN_PROJECT_VERSION ".0");
  EXPECT_EQ(GetExeVersionText(), "");
  EXPECT_EQ(GetProgramVersion(), GetExeVersionText());
  const std::string Plain = orvantest::MakeTempFolder("ver") + "/plain.txt";
  WriteFileBytes(Plain, std::vector<uint8_t>{'x'});
  EXPECT_EQ(GetFileVersionText(Plain), "");
  EXPECT_EQ(GetFileVersionText(Plain + ".missing"), "");
}

TEST(ReportHelpers, BeforeSaveToPdfSetsUpTheReportForAPdfFile)
{
  TObjectPtr<TppReport> Report = TComponent::Create<TppReport>();
  Report->SetDeviceType(ppDevicePrinter);
  Report->SetShowPrintDialog(true);
  Report->PDFSettings().SetOpenPDFFile(true);
  TppReportHelper::BeforeSaveToPdf(Report.get());
  EXPECT_EQ(Report->DeviceType(), ppDevicePDF);
  EXPECT_TRUE(Report->AllowPrintToFile());
  EXPECT_FALSE(Report->ShowPrintDialog());
  EXPECT_FALSE(Report->PDFSettings().OpenPDFFile());
  EXPECT_EQ(Report->PDFSettings().FontEncoding(), feUnicode);
  EXPECT_EQ(Report->PDFSettings().Author(), "Castrelo");
  // Without a version the text ends with the blank after "v.".
  EXPECT_EQ(Report->PDFSettings().Creator(), "Orvan Report Viewer v. ");
}

} // namespace
