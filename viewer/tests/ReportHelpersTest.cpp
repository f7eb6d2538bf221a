// The version text of program files, the PDF set-up of a report and one font for a whole report.

#include "utReportHelpers.h"

#include "ppPGraph.h"
#include "ppVGraph.h"

#include "os/OsApi.h"
#include "report/ppBands.h"
#include "report/ppCtrls.h"
#include "report/ppReport.h"
#include "rtl/FileUtils.h"
#include "testing/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Components that carry a font of their own, as a shape or graph of another report library might.
template <class TBase> class TWithFont : public TBase
{
public:
  explicit TWithFont(TComponent* AOwner) : TBase(AOwner) {}
  std::vector<TppClassProperty> ClassProperties() override
  {
    std::vector<TppClassProperty> Properties = TBase::ClassProperties();
    Properties.push_back({"Font", &Font});
    return Properties;
  }
  TFont Font;
};

class TFontShape : public TWithFont<TppShape>
{
  ORVAN_COMPONENT_CLASS(TFontShape, TppShape)

public:
  using TWithFont::TWithFont;
};

class TFontPGraph : public TWithFont<TppPGraph>
{
  ORVAN_COMPONENT_CLASS(TFontPGraph, TppPGraph)

public:
  using TWithFont::TWithFont;
};

class TFontVGraph : public TWithFont<TppVGraph>
{
  ORVAN_COMPONENT_CLASS(TFontVGraph, TppVGraph)

public:
  using TWithFont::TWithFont;
};

// Regression: the check that shapes keep their font read a pen colour that the replacement never touches, so it could
// not fail.
TEST(ReportHelpers, OneFontForAReportLeavesShapesAndGraphsAlone)
{
  TObjectPtr<TComponent> Owner = TComponent::Create<TComponent>();
  auto* Report = TComponent::Create<TppReport>(*Owner);
  TppBand* Header = Report->CreateBand(bkHeader);
  TppBand* Detail = Report->CreateBand(bkDetail);
  auto* Label = TComponent::Create<TppLabel>(*Owner);
  auto* Memo = TComponent::Create<TppMemo>(*Owner);
  auto* Shape = TComponent::Create<TFontShape>(*Owner);
  auto* Graph = TComponent::Create<TFontPGraph>(*Owner);
  auto* Ruler = TComponent::Create<TFontVGraph>(*Owner);
  Label->SetBand(Header);
  Shape->SetBand(Header);
  Memo->SetBand(Detail);
  Graph->SetBand(Detail);
  Ruler->SetBand(Detail);
  for (TFont* F : {&Label->Font(), &Memo->Font(), &Shape->Font, &Graph->Font, &Ruler->Font}) {
    F->SetName("Arial");
    F->SetCharset(0);
  }
  ReplaceReportFonts(*Report, "Times New Roman", 0xB1);
  for (const TFont* F : {&Label->Font(), &Memo->Font()}) {
    EXPECT_EQ(F->Name(), "Times New Roman");
    EXPECT_EQ(F->Charset(), 0xB1);
  }
  const std::pair<const char*, const TFont*> Kept[] = {
      {"shape", &Shape->Font}, {"ECG graph", &Graph->Font}, {"ruler", &Ruler->Font}};
  for (const auto& [What, F] : Kept) {
    EXPECT_EQ(F->Name(), "Arial") << What;
    EXPECT_EQ(F->Charset(), 0) << What;
  }
}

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
