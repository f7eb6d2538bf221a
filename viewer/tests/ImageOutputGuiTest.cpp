// Page image output: the archive of page images and its protection as unzip reads it, pages that never stand in a
// file, the leftovers of older saves, the overwrite question for an archive the dialog did not ask about, stream saves,
// and the failure lines of a rendering that fails.

#include "SavingFixture.h"

#include "controls/ModalSeam.h"
#include "report/gtExport.h"
#include "rtl/Streams.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <filesystem>
#include <iterator>

#include <unistd.h>

using namespace savetest;

namespace {

class ImageOutput : public TSaving
{
protected:
  // The entries of an archive as zipinfo lists them, and how many of them are encrypted.
  std::pair<std::string, int> Entries(const std::string& Archive)
  {
    const std::string Listing = RunTool("zipinfo -1 " + Quoted(Archive)).Output;
    const std::string Verbose = RunTool("zipinfo -v " + Quoted(Archive)).Output;
    int Encrypted = 0;
    for (size_t Pos = Verbose.find("file security status:"); Pos != std::string::npos;
         Pos = Verbose.find("file security status:", Pos + 1))
      if (Verbose.compare(Verbose.find_first_not_of(' ', Pos + 21), 9, "encrypted") == 0)
        ++Encrypted;
    return {Listing, Encrypted};
  }
};

TEST_F(ImageOutput, ThePagesAreZippedWithThePasswordAndLeaveNoFileBehind)
{
  struct TCase
  {
    TReportFileFormat Format;
    const char* Name;
    const char* Password;
    const char* Ext;
    const char* Magic;
  };
  for (const TCase C : {TCase{rffPNG, "pages.png", "pw", "png", "\x89PNG"},
                        TCase{rffJPEG, "pages.jpeg", "p\xc3\xa4sswort", "jpg", "\xff\xd8\xff"},
                        TCase{rffPNG, "open.png", "", "png", "\x89PNG"}}) {
    // A file of the user's that bears a page image's name beside the target.
    const std::string Stem = ChangeFileExt(Path(C.Name), "");
    const std::string Mine = Stem + "_1." + C.Ext;
    WriteFileBytes(Mine, std::vector<uint8_t>{'m', 'i', 'n', 'e'});
    DestFileName.clear();
    ASSERT_EQ(Save(C.Format, Path(C.Name), C.Password), "") << C.Name;
    const std::string Archive = Stem + ".zip";
    EXPECT_EQ(Names[0], Archive);
    EXPECT_EQ(DestFileName, C.Format == rffJPEG ? Archive : "");
    EXPECT_EQ(Result, nullptr);
    const std::string Bare = ExtractFileName(Stem);
    const auto [Listing, Encrypted] = Entries(Archive);
    EXPECT_EQ(Listing, Bare + "_1." + C.Ext + "\n" + Bare + "_2." + C.Ext + "\n");
    EXPECT_EQ(Encrypted, C.Password[0] == 0 ? 0 : 2) << C.Name;
    // Failed: the pages were stored readable and writable by everyone (0666).
    std::vector<std::string> Modes;
    const std::string Long = "\n" + RunTool("zipinfo " + Quoted(Archive)).Output;
    for (size_t At = Long.find("\n-"); At != std::string::npos; At = Long.find("\n-", At + 1))
      Modes.push_back(Long.substr(At + 1, 10));
    EXPECT_EQ(Modes, (std::vector<std::string>{"-rw-------", "-rw-------"})) << C.Name;
    const std::string Key = " -P " + Quoted(C.Password);
    EXPECT_EQ(RunTool("unzip" + Key + " -t " + Quoted(Archive)).ExitCode, 0) << C.Name;
    if (C.Password[0] != 0) {
      EXPECT_NE(RunTool("unzip -P wrong -t " + Quoted(Archive)).ExitCode, 0) << C.Name;
    }
    // An A4 landscape page at 96 dpi.
    const std::string Page = RunTool("unzip" + Key + " -p " + Quoted(Archive) + " " + Bare + "_1." + C.Ext).Output;
    EXPECT_EQ(Page.compare(0, std::string(C.Magic).size(), C.Magic), 0) << C.Name;
    const QImage Image = QImage::fromData(reinterpret_cast<const uchar*>(Page.data()), static_cast<int>(Page.size()));
    EXPECT_EQ(Image.size(), QSize(1123, 794)) << C.Name;
    EXPECT_EQ(ReadFileBytes(Mine), (std::vector<uint8_t>{'m', 'i', 'n', 'e'})) << C.Name;
    EXPECT_TRUE(PageFolders().empty()) << C.Name;
    EXPECT_EQ(PenWidths(), std::vector<int32_t>(13, 3));
    EXPECT_EQ(M->ReportFormat, rffTuq);
  }
  EXPECT_EQ(M->gtJpegEngine_->Quality(), 100);
}

// Failed: each page was written as a plain image file into a folder of $TMPDIR before it was zipped, and a save killed
// in the middle left it there for good, the patient's name on it, under a password too.
// The only file made while the pages come is the archive's own temporary.
TEST_F(ImageOutput, NoPageStandsInAFileWhileThePagesAreMade)
{
  namespace fs = std::filesystem;
  // Everything below the temporary folder, the tests' own folders and the target's included.
  const auto Everything = [] {
    std::vector<std::string> Paths;
    for (const auto& Entry :
         fs::recursive_directory_iterator(GetTempFolderPath(), fs::directory_options::skip_permission_denied))
      Paths.push_back(Entry.path().string());
    std::sort(Paths.begin(), Paths.end());
    return Paths;
  };
  const auto Added = [](const std::vector<std::string>& Before, const std::vector<std::string>& After) {
    std::vector<std::string> New;
    std::set_difference(After.begin(), After.end(), Before.begin(), Before.end(), std::back_inserter(New));
    return New;
  };
  struct TCase
  {
    TReportFileFormat Format;
    const char* Name;
    const char* Password;
  };
  for (const TCase C : {TCase{rffPNG, "watched-png.png", "pw"}, TCase{rffJPEG, "watched-jpeg.jpg", ""}}) {
    const std::vector<std::string> Before = Everything();
    int32_t Pages = 0;
    std::vector<std::string> WhileMade;
    // The archive's temporary, as each page finds it.
    const std::string Target = ChangeFileExt(Path(C.Name), ".zip");
    const std::string TempPrefix = Folder + "/." + ExtractFileName(Target) + ".";
    std::vector<std::vector<uint8_t>> Temporary;
    const std::array<TgtCustomDocumentEngine*, 2> Engines{M->gtPngEngine_, M->gtJpegEngine_};
    std::vector<TppNeedFileNameEvent> Kept;
    // Each page's name is asked for after the pages before it were handed on.
    for (TgtCustomDocumentEngine* Engine : Engines) {
      Kept.push_back(Engine->OnNeedFileName);
      Engine->OnNeedFileName = [&, Old = Engine->OnNeedFileName](TObject* Sender, std::string& FileName, int32_t No) {
        ++Pages;
        for (const std::string& New : Added(Before, Everything())) {
          if (New.starts_with(TempPrefix) && New.ends_with(".tmp"))
            Temporary.push_back(ReadFileBytes(New));
          else
            WhileMade.push_back("page " + std::to_string(No) + ": " + New);
        }
        Old(Sender, FileName, No);
      };
    }
    const std::string Error = Save(C.Format, Path(C.Name), C.Password);
    for (size_t I = 0; I < Engines.size(); ++I)
      Engines[I]->OnNeedFileName = Kept[I];
    ASSERT_EQ(Error, "") << C.Name;
    EXPECT_EQ(Pages, 2) << C.Name;
    EXPECT_EQ(WhileMade, std::vector<std::string>{}) << C.Name;
    // Failed: the pages were held in memory until the last one was made. Each page reaches the archive's temporary
    // when it is made, encrypted there under a password (the local header's flag).
    ASSERT_EQ(Temporary.size(), 2u) << C.Name;
    EXPECT_TRUE(Temporary[0].empty()) << C.Name;
    ASSERT_GT(Temporary[1].size(), 30u) << C.Name;
    EXPECT_EQ(Temporary[1][6] & 1, C.Password[0] != 0 ? 1 : 0) << C.Name;
    EXPECT_EQ(Added(Before, Everything()), std::vector<std::string>{Target}) << C.Name;
  }
}

// Failed: the folders of page files that saves killed in the middle left in $TMPDIR stayed there for ever.
TEST_F(ImageOutput, PageFoldersLeftByKilledSavesGoAtTheNextSaveAndAtStart)
{
  namespace fs = std::filesystem;
  const std::string Temp = GetTempFolderPath();
  // What a link points at is never followed: neither from a leftover's inside nor in a leftover's place.
  const std::string Kept = Path("kept");
  fs::create_directories(Kept);
  WriteFileBytes(Kept + "/keep.png", std::vector<uint8_t>{'k'});
  fs::create_directory_symlink(Kept, Temp + "orvan-pages-link");
  WriteFileBytes(Temp + "orvan-pages-file", std::vector<uint8_t>{'f'});
  // Another user's is left alone (only the superuser can give a folder away).
  fs::create_directory(Temp + "orvan-pages-other");
  const bool Given = chown((Temp + "orvan-pages-other").c_str(), 4242, 4242) == 0;
  const auto Leftover = [&](const std::string& Name) {
    fs::create_directories(Temp + Name + "/deeper");
    WriteFileBytes(Temp + Name + "/p_1.png", std::vector<uint8_t>{0x89, 'P', 'N', 'G'});
    WriteFileBytes(Temp + Name + "/deeper/p_2.png", std::vector<uint8_t>{0x89, 'P', 'N', 'G'});
    fs::create_directory_symlink(Kept, Temp + Name + "/link");
  };
  std::vector<std::string> Stay = {"orvan-pages-file", "orvan-pages-link"};
  if (Given)
    Stay.push_back("orvan-pages-other");

  Leftover("orvan-pages-a1B2c3");
  Leftover("orvan-pages-x");
  ASSERT_EQ(Save(rffPNG, Path("next.png")), "");
  EXPECT_EQ(PageFolders(), Stay) << "at the next save";

  Leftover("orvan-pages-d4E5f6");
  TObjectPtr<TdtmRptTable> Started = TComponent::Create<TdtmRptTable>();
  Started->InitializeModule("/opt/orvan/OrvanReportViewer");
  EXPECT_EQ(PageFolders(), Stay) << "at start";

  EXPECT_EQ(FindFiles(Kept, "*"), std::vector<std::string>{"keep.png"});
  for (const std::string& Name : Stay)
    fs::remove_all(Temp + Name);
}

TEST_F(ImageOutput, TheShownReportIsRenderedWithOnePixelLeadsAtTheQualityGiven)
{
  for (const int32_t Quality : {100, 356, 40}) {
    std::vector<std::vector<int32_t>> WhileWriting;
    std::string Error;
    std::string DeviceType;
    ASSERT_EQ(DuringRun([&](TppReport& Report) {
                DeviceType = Report.DeviceType();
                Report.OnStartPage = [&](TObject*) { WhileWriting.push_back(PenWidths()); };
                Names.Clear();
                Names.Add(Path("shown.jpg"));
                Error = Attempt([&] {
                  M->SaveReport(raSaveToFile, rpt::NoStream, &Names, rpt::NoPassword, rpt::NoPasswordDialog, &Report,
                                rffJPEG, rpt::NoSaveDialog, rpt::NoAttachment, Quality, rpt::NoScp, DestFileName,
                                rpt::NoForcedFileName, &A, SavedVersion);
                });
                Report.OnStartPage = nullptr;
                EXPECT_EQ(Report.DeviceType(), DeviceType);
                EXPECT_EQ(PenWidths(), std::vector<int32_t>(13, 3));
              }),
              "");
    ASSERT_EQ(Error, "");
    ASSERT_FALSE(WhileWriting.empty());
    for (const std::vector<int32_t>& Widths : WhileWriting)
      EXPECT_EQ(Widths, std::vector<int32_t>(13, 1));
    // Only the low eight bits of the quality count.
    EXPECT_EQ(M->gtJpegEngine_->Quality(), Quality & 0xFF);
    EXPECT_TRUE(FileExists(Path("shown.zip")));
  }
}

// Regression: JPEG pages were written with the chroma at half resolution, which darkened the one-pixel red grid.
TEST_F(ImageOutput, JpegPagesKeepTheGridColoursOfThePngPages)
{
  const auto FirstPage = [&](TReportFileFormat Format, const std::string& Name, const std::string& Entry) {
    EXPECT_EQ(Save(Format, Path(Name)), "") << Name;
    const std::string Bytes = RunTool("unzip -p " + Quoted(ChangeFileExt(Path(Name), ".zip")) + " " + Entry).Output;
    return QImage::fromData(reinterpret_cast<const uchar*>(Bytes.data()), static_cast<int>(Bytes.size()));
  };
  const QImage Png = FirstPage(rffPNG, "lossless.png", "lossless_1.png").convertToFormat(QImage::Format_RGB32);
  const QImage Jpeg = FirstPage(rffJPEG, "lossy.jpg", "lossy_1.jpg").convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(Png.isNull());
  ASSERT_EQ(Jpeg.size(), Png.size());
  // The sample's millimetre and five-millimetre colours, where the PNG page shows them.
  for (const QRgb Colour : {qRgb(255, 210, 210), qRgb(240, 140, 140)}) {
    int64_t N = 0;
    int64_t R = 0;
    int64_t G = 0;
    int64_t B = 0;
    for (int Y = 0; Y < Png.height(); ++Y)
      for (int X = 0; X < Png.width(); ++X)
        if (Png.pixel(X, Y) == Colour) {
          const QRgb J = Jpeg.pixel(X, Y);
          ++N;
          R += qRed(J);
          G += qGreen(J);
          B += qBlue(J);
        }
    ASSERT_GT(N, 10000) << std::hex << Colour;
    EXPECT_NEAR(static_cast<double>(R) / static_cast<double>(N), qRed(Colour), 10) << std::hex << Colour;
    EXPECT_NEAR(static_cast<double>(G) / static_cast<double>(N), qGreen(Colour), 10) << std::hex << Colour;
    EXPECT_NEAR(static_cast<double>(B) / static_cast<double>(N), qBlue(Colour), 10) << std::hex << Colour;
  }
}

TEST_F(ImageOutput, AnArchiveTheDialogDidNotAskAboutIsReplacedOnlyWhenAllowed)
{
  const std::string Archive = Path("asked.zip");
  for (const auto& [Answer, Replaced] : {std::pair{"&No", false}, std::pair{"&Yes", true}}) {
    WriteFileBytes(Archive, std::vector<uint8_t>{'o', 'l', 'd'});
    TModalScript Script;
    Script
        .Run([&](TForm& Form) {
          dynamic_cast<TOpenDialogForm&>(Form).SetFileName(Path("asked.png"));
          Form.SetModalResult(mrOk);
        })
        .PressButton(Answer);
    const std::string Error = Attempt([&] {
      Result = M->SaveReport(raSaveToFile, rpt::NoStream, rpt::NoFileNames, rpt::NoPassword, rpt::NoPasswordDialog,
                             rpt::RunReportForSave, rffTuq, rpt::ShowSaveDialog, rpt::NoAttachment,
                             rpt::BestJpegQuality, rpt::NoScp, DestFileName, rpt::NoForcedFileName, &A, SavedVersion);
    });
    EXPECT_EQ(Error, "") << Answer;
    ASSERT_EQ(Script.Shown().size(), 2u);
    EXPECT_EQ(Script.Shown()[1].Text, "\"" + Archive + "\" already exists.\r\nDo you want to replace it?\r\n");
    EXPECT_EQ(ReadFileBytes(Archive) == (std::vector<uint8_t>{'o', 'l', 'd'}), !Replaced) << Answer;
    EXPECT_EQ(M->TblRptDetail_DetailDataSetVersion->AsInteger(), Replaced ? SavedVersion : 1) << Answer;
  }
}

TEST_F(ImageOutput, AStreamSaveNeedsTheStreamInTheRunsAttributes)
{
  TMemoryStream Stream;
  const auto StreamSave = [&] {
    Names.Clear();
    Names.Add(Path("stream.png"));
    return Attempt([&] {
      M->SaveReport(raSaveToStream, &Stream, &Names, rpt::NoPassword, rpt::NoPasswordDialog, rpt::RunReportForSave,
                    rffPNG, rpt::NoSaveDialog, rpt::NoAttachment, rpt::BestJpegQuality, rpt::NoScp, DestFileName,
                    rpt::NoForcedFileName, &A, SavedVersion);
    });
  };
  EXPECT_EQ(StreamSave(), "Page images are saved into a stream only when the run's attributes carry the stream: the "
                          "report was not saved. \r\nAt: SaveReport(SaveToStream, png)");
  A.ReportAction = raSaveToStream;
  A.MemoryStream = &Stream;
  ASSERT_EQ(StreamSave(), "");
  // Both pages, one after the other, and no archive.
  const std::string Bytes(reinterpret_cast<const char*>(Stream.Memory()), static_cast<size_t>(Stream.Size()));
  EXPECT_EQ(Bytes.compare(0, 4, "\x89PNG"), 0);
  EXPECT_NE(Bytes.find("\x89PNG", 8), std::string::npos);
  EXPECT_EQ(Names[0], Path("stream.png"));
  EXPECT_TRUE(FindFiles(Folder, "*").empty());
  EXPECT_TRUE(PageFolders().empty());
}

// A save that fails at its second page, when the archive's temporary already holds the first, leaves the old archive as
// it was and no temporary.
TEST_F(ImageOutput, ASaveFailingAtItsSecondPageLeavesTheOldArchiveWhole)
{
  TppReport& Template = M->Need<TppReport>("rpt13LeadReport_");
  for (const char* Password : {"", "pw"}) {
    const std::string Archive = Path("half.zip");
    WriteFileBytes(Archive, std::vector<uint8_t>{'o', 'l', 'd'});
    int32_t Started = 0;
    Template.OnStartPage = [&](TObject*) {
      if (++Started == 2)
        throw EReportError("The second page failed");
    };
    const std::string Error = Save(rffPNG, Path("half.png"), Password);
    Template.OnStartPage = nullptr;
    EXPECT_EQ(Error.rfind("The second page failed \r\nAt: ", 0), 0u) << Error;
    EXPECT_EQ(ReadFileBytes(Archive), (std::vector<uint8_t>{'o', 'l', 'd'})) << Password;
    std::vector<std::string> Left;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
      Left.push_back(Entry.path().string());
    EXPECT_EQ(Left, std::vector<std::string>{Archive}) << Password;
  }
}

TEST_F(ImageOutput, ARenderingFailureGetsTheLinesOfEveryLayer)
{
  TppReport& Template = M->Need<TppReport>("rpt13LeadReport_");
  Template.OnStartPage = [](TObject*) { throw EReportError("The page failed"); };
  EXPECT_EQ(Save(rffPNG, Path("failed.png")),
            "The page failed \r\nAt: TdtmRptTable.RenderImage(TppPNGDevice). Report Name: rpt13LeadReport_. Report "
            "file format png \r\nAt: TdtmRptTable.RenderReport() \r\nAt: DoPrintReport() \r\nAt: "
            "TdtmRptTable.PrintReportEx() \r\nAt: TdtmRptTable.InitReport(UpTo13LeadOnSinglePage) \r\nAt: "
            "SaveReport(SaveToFile, png)");
  std::string Error;
  DuringRun([&](TppReport& Report) { Error = Save(rffJPEG, Path("failed.jpg"), "", &Report); });
  EXPECT_EQ(Error,
            "The page failed \r\nAt: TdtmRptTable.RenderImage(TppJPGDevice) \r\nAt: SaveReport(SaveToFile, jpeg)");
  Template.OnStartPage = nullptr;
  EXPECT_TRUE(FindFiles(Folder, "*").empty());
  EXPECT_TRUE(PageFolders().empty());
  EXPECT_EQ(PenWidths(), std::vector<int32_t>(13, 3));
  EXPECT_EQ(M->ReportFormat, rffTuq);
}

} // namespace
