// The export interface renders a report's pages through the image engine it is given: one file a page named by the
// engine's file-name event, the engine's quality and resolution, the user stream, and the engines it cannot use.

#include "ReportTestKit.h"
#include "TestEnvironment.h"

#include "report/gtExport.h"
#include "rtl/FileUtils.h"
#include "rtl/Streams.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace reporttest;

namespace {

// Two A4 pages: a label in a detail band too tall for two records on a page.
struct TTwoPages : TKit
{
  TTwoPages()
  {
    Report->SetDataPipeline(Pipeline);
    TppBand* Detail = Band(bkDetail, 200);
    Label(Detail, "Caption", "Page text", 10, 10);
    Fill(2);
  }
  // Made before the constructor body runs and new for each kit, so no engine carries over between
  // reports.
  TObjectPtr<TgtRBExportInterface> Export = TComponent::Create<TgtRBExportInterface>();
};

TEST(ExportEngines, EachPageBecomesTheFileTheEventNames)
{
  TTwoPages R;
  const std::string Folder = orvantest::MakeTempFolder("png");
  TObjectPtr<TgtPNGEngine> Png = TComponent::Create<TgtPNGEngine>();
  Png->SetFileName(Folder + "/report.png");
  std::vector<std::pair<const TObject*, std::string>> Asked;
  // The proposed name is recorded before it is changed, so Asked shows what the engine suggested.
  // Only page 2 is renamed, which leaves page 1 to prove that an untouched name is used.
  Png->OnNeedFileName = [&](TObject* Sender, std::string& FileName, int32_t PageNo) {
    Asked.emplace_back(Sender, FileName);
    if (PageNo == 2)
      FileName = Folder + "/second.png";
  };
  R.Export->SetEngine(Png.get());
  R.Export->RenderDocument(*R.Report);
  ASSERT_EQ(Asked.size(), 2u);
  EXPECT_EQ(Asked[0].first, Png.get());
  EXPECT_EQ(Asked[0].second, Folder + "/report_1.png");
  EXPECT_EQ(Asked[1].second, Folder + "/report_2.png");
  const QImage First(QString::fromStdString(Folder + "/report_1.png"));
  // A4 portrait at the engine's 96 dpi.
  EXPECT_EQ(First.size(), QSize(794, 1123));
  EXPECT_TRUE(FileExists(Folder + "/second.png"));
  EXPECT_FALSE(FileExists(Folder + "/report_2.png"));
  // Rendering must leave no device attached to the report's publisher, or a later print would feed
  // it again.
  EXPECT_EQ(R.Report->Publisher().DeviceCount(), 0);
}

TEST(ExportEngines, JpegQualityAndResolutionReachTheWriter)
{
  std::vector<int64_t> Sizes;
  // The two rounds differ only in quality, so the size comparison after the loop rests on nothing
  // else.
  for (const uint8_t Quality : {uint8_t{10}, uint8_t{100}}) {
    TTwoPages R;
    const std::string Folder = orvantest::MakeTempFolder("jpg");
    TObjectPtr<TgtJPEGEngine> Jpeg = TComponent::Create<TgtJPEGEngine>();
    Jpeg->SetFileName(Folder + "/r.jpg");
    Jpeg->SetQuality(Quality);
    // Only the horizontal resolution is set, yet both sides follow it: 210 / 25.4 * 48 = 396.9 and
    // 297 / 25.4 * 48 = 561.3 give 397 x 561.
    Jpeg->SetInputXRes(48);
    R.Export->SetEngine(Jpeg.get());
    R.Export->RenderDocument(*R.Report);
    const QImage Page(QString::fromStdString(Folder + "/r_1.jpg"));
    EXPECT_EQ(Page.size(), QSize(397, 561));
    Sizes.push_back(FileSizeOf(Folder + "/r_1.jpg"));
  }
  EXPECT_LT(Sizes[0], Sizes[1]);
}

TEST(ExportEngines, TheUserStreamTakesThePagesInsteadOfFiles)
{
  TTwoPages R;
  const std::string Folder = orvantest::MakeTempFolder("stream");
  TMemoryStream Stream;
  TObjectPtr<TgtPNGEngine> Png = TComponent::Create<TgtPNGEngine>();
  Png->SetFileName(Folder + "/none.png");
  // The test sets both this preference and the stream itself before rendering.
  Png->Preferences().SetOutputToUserStream(true);
  Png->SetUserStream(&Stream);
  int Asked = 0;
  Png->OnNeedFileName = [&](TObject*, std::string&, int32_t) { ++Asked; };
  R.Export->SetEngine(Png.get());
  R.Export->RenderDocument(*R.Report);
  // With a stream no file name is needed, so the event must not fire.
  EXPECT_EQ(Asked, 0);
  EXPECT_GT(Stream.Size(), 1000);
  // A PNG begins with one byte outside the text range followed by these three letters, so the
  // comparison starts at the second byte.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Stream.Memory()) + 1, 3), "PNG");
  EXPECT_FALSE(FileExists(Folder + "/none_1.png"));
}

TEST(ExportEngines, WithoutAnImageEngineNothingIsRendered)
{
  TTwoPages R;
  // No engine has been set yet; below, a PDF engine is refused in the same way because it does not
  // produce images.
  EXPECT_THROW(R.Export->RenderDocument(*R.Report), EReportError);
  TObjectPtr<TgtPDFEngine> Pdf = TComponent::Create<TgtPDFEngine>();
  R.Export->SetEngine(Pdf.get());
  EXPECT_THROW(R.Export->RenderDocument(*R.Report), EReportError);
  // Destroying the engine must clear the interface's reference to it, otherwise Engine would
  // answer a dangling pointer.
  Pdf.reset();
  EXPECT_EQ(R.Export->Engine(), nullptr);
}

} // namespace
