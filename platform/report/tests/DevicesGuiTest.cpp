// The file, screen and callback devices: PDF pages, text, sizes and passwords as poppler reads them; page images;
// and custom draw commands on every device.

#include "ReportTestKit.h"
#include "TestEnvironment.h"
#include "report/ppImageDevice.h"
#include "report/ppPDFDevice.h"
#include "rtl/FileUtils.h"
#include "rtl/Streams.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sys/file.h>
#include <unistd.h>

using namespace reporttest;

namespace {

// Prints small reports through the PDF, image, screen and callback devices and checks the result
// from outside. The report kits build a report, the test attaches devices to its publisher or
// calls Print, and the files or streams are then read back with Qt or with the poppler tools that
// RunTool starts. A device set up by hand is attached before PrintToDevices and detached
// afterwards, before its output is examined. Tests that cannot do without poppler skip when it is
// not installed; the others leave out only that part.
struct TToolRun
{
  // Stays -1 when the tool could not start, ran out of time or crashed, so a check for 0 fails in
  // all these cases.
  int ExitCode = -1;
  // Standard output followed by standard error, so a failed check can print the tool's own
  // message.
  std::string Output;
};

TToolRun RunTool(const QString& Program, const QStringList& Args)
{
  // Going out of scope kills a process that is still running, so a tool that hangs past the 30
  // seconds does not outlive the call.
  QProcess P;
  P.start(Program, Args);
  TToolRun R;
  if (!P.waitForFinished(30000))
    return R;
  // The exit code has a meaning only after a normal exit; a crash is turned into -1.
  R.ExitCode = P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1;
  R.Output = (P.readAllStandardOutput() + P.readAllStandardError()).toStdString();
  return R;
}

// The value of one "Key: value" line of pdfinfo's output.
std::string InfoValue(const std::string& Info, const std::string& Key)
{
  // Takes the first place where the key is followed by a colon. The result is "(missing)" when
  // there is none, which differs from a key whose value is empty.
  size_t Pos = Info.find(Key + ":");
  if (Pos == std::string::npos)
    return "(missing)";
  Pos += Key.size() + 1;
  const size_t End = Info.find('\n', Pos);
  std::string V = Info.substr(Pos, End == std::string::npos ? std::string::npos : End - Pos);
  // The values are padded into a column, as in "Pages:           6", which becomes "6". With
  // nothing but spaces find_first_not_of gives npos, and erase then empties the string.
  V.erase(0, V.find_first_not_of(' '));
  return V;
}

// pdfinfo stands for the whole package here: when it is found, pdftotext and pdftoppm are expected
// too.
bool HavePoppler() { return !QStandardPaths::findExecutable("pdfinfo").isEmpty(); }

// "Page size:      841.89 x 595.276 pts (A4)" as millimetres.
std::pair<double, double> PageSizeMM(const std::string& Info)
{
  const auto Pos = Info.find("Page size:");
  if (Pos == std::string::npos)
    return {0, 0};
  double W = 0;
  double H = 0;
  // A blank in the format matches any run of spaces, so the padding does not matter. 841.89 x
  // 595.276 points times 25.4 / 72 gives 297 x 210 mm. If nothing can be read, both stay 0 and the
  // size checks fail.
  std::sscanf(Info.c_str() + Pos, "Page size: %lf x %lf", &W, &H);
  return {W * 25.4 / 72, H * 25.4 / 72};
}

// The bounding box of the pixels darker than Limit on every channel, or a null rectangle.
QRect DarkBox(const QImage& Image, int Limit = 100)
{
  // Uniting a null rectangle with another gives the other one, so the first dark pixel starts the
  // box. Each pixel counts as 1 x 1, which makes the width the number of columns from the first to
  // the last dark one.
  QRect Box;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X) {
      const QColor C = Image.pixelColor(X, Y);
      if (C.red() < Limit && C.green() < Limit && C.blue() < Limit)
        Box = Box.united(QRect(X, Y, 1, 1));
    }
  return Box;
}

// A one-page report with a label and a 5 mm black square.
struct TPdfReport : TKit
{
  // Initialised after the TKit base and before the constructor body, so the report exists when the
  // band is added and the band exists when the label and square go into it.
  TppBand* Detail = Band(bkDetail, 50);

  TPdfReport(const char* Paper, TppOrientation Orientation)
  {
    // Paper comes before orientation; the size test counts on the sides being swapped for
    // landscape whichever paper is named.
    Report->PrinterSetup().SetPaperName(Paper);
    Report->PrinterSetup().SetOrientation(Orientation);
    Label(Detail, "Greeting", "Electrocardiogram report", 20, 5);
    auto* Square = Add<TppShape>(Detail, "Square", 20, 20, 5, 5);
    Square->Brush().SetColor(clBlack);
    // Without an outline the black area is the filled shape alone; a pen would add its width to
    // the 5 mm being measured.
    Square->Pen().SetStyle(psClear);
    // Makes Print write a PDF to the report's text file name, which each test that calls Print
    // sets for itself.
    Report->SetDeviceType(ppDevicePDF);
  }
};

TEST(PdfDevice, PageSizeAndTextAsPopplerReadsThem)
{
  if (!HavePoppler())
    GTEST_SKIP() << "poppler-utils are not installed";
  struct Case
  {
    const char* Paper;
    double W;
    double H;
  };
  // Width comes first and the pages are landscape, so A4 is expected as 297 x 210 and Letter as
  // 279.4 x 215.9. Two papers show that the size follows the setup and is not fixed.
  for (const Case& C : {Case{"A4", 297, 210}, Case{"Letter", 279.4, 215.9}}) {
    TPdfReport K(C.Paper, poLandscape);
    const std::string File = orvantest::MakeTempFolder("pdf") + "/report.pdf";
    K.Report->SetTextFileName(File);
    K.Report->Print();
    const TToolRun Info = RunTool("pdfinfo", {QString::fromStdString(File)});
    ASSERT_EQ(Info.ExitCode, 0) << Info.Output;
    const auto [W, H] = PageSizeMM(Info.Output);
    EXPECT_NEAR(W, C.W, 0.5) << C.Paper;
    EXPECT_NEAR(H, C.H, 0.5) << C.Paper;
    // The "-" sends the text to standard output, from where RunTool collects it. Finding the label
    // proves that it was written as text and not as a picture.
    const TToolRun Text = RunTool("pdftotext", {QString::fromStdString(File), "-"});
    ASSERT_EQ(Text.ExitCode, 0);
    EXPECT_NE(Text.Output.find("Electrocardiogram report"), std::string::npos) << Text.Output;
  }
}

TEST(PdfDevice, FiveMillimetreSquareMeasuresFiveMillimetres)
{
  if (!HavePoppler())
    GTEST_SKIP() << "poppler-utils are not installed";
  TPdfReport K("A4", poPortrait);
  const std::string Folder = orvantest::MakeTempFolder("square");
  K.Report->SetTextFileName(Folder + "/square.pdf");
  K.Report->Print();
  // 254 dpi: ten pixels per millimetre.
  const TToolRun Render =
      RunTool("pdftoppm", {"-r", "254", "-png", "-singlefile", QString::fromStdString(Folder + "/square.pdf"),
                           QString::fromStdString(Folder + "/square")});
  ASSERT_EQ(Render.ExitCode, 0) << Render.Output;
  QImage Page(QString::fromStdString(Folder + "/square.png"));
  ASSERT_FALSE(Page.isNull());
  // Only the square's area: the text lies above it.
  const QRect Box = DarkBox(Page.copy(QRect(250, 250, 200, 200)));
  // 5 mm at ten pixels per millimetre is 50 pixels; one pixel either way is allowed for softened
  // edges.
  EXPECT_NEAR(Box.width(), 50, 1);
  EXPECT_NEAR(Box.height(), 50, 1);
  // The box is relative to the cut-out, whose corner is at pixel 250, so that offset is added
  // back: a left edge at 50 in the cut-out is 300 on the page, or 30 mm.
  EXPECT_NEAR(Box.left() + 250, 300, 1); // 10 mm margin + 20 mm
  EXPECT_NEAR(Box.top() + 250, 300, 1);
}

TEST(PdfDevice, UserPasswordIsNeededToOpenTheDocument)
{
  if (!HavePoppler())
    GTEST_SKIP() << "poppler-utils are not installed";
  // A new report and folder for each key length, so no file of an earlier round can satisfy the
  // checks.
  for (TppPDFKeyLength Key : {kl40Bit, kl128Bit, kl256Bit}) {
    TPdfReport K("A4", poPortrait);
    const std::string File = orvantest::MakeTempFolder("locked") + "/locked.pdf";
    K.Report->SetTextFileName(File);
    K.Report->PDFSettings().EncryptSettings().SetEnabled(true);
    K.Report->PDFSettings().EncryptSettings().SetUserPassword("s3cret");
    K.Report->PDFSettings().EncryptSettings().SetKeyLength(Key);
    K.Report->PDFSettings().SetTitle("Report title");
    K.Report->PDFSettings().SetAuthor("Castrelo");
    K.Report->Print();
    // Without the password the tool must fail. The next call, with the password, shows that this
    // was due to the lock and not to a broken file.
    EXPECT_NE(RunTool("pdfinfo", {QString::fromStdString(File)}).ExitCode, 0) << Key;
    const TToolRun Open = RunTool("pdfinfo", {"-upw", "s3cret", QString::fromStdString(File)});
    EXPECT_EQ(Open.ExitCode, 0) << Open.Output;
    // After "yes" pdfinfo goes on with the permissions and the algorithm, so only the first three
    // characters are compared.
    EXPECT_EQ(InfoValue(Open.Output, "Encrypted").substr(0, 3), "yes");
    EXPECT_EQ(InfoValue(Open.Output, "Author"), "Castrelo");
    EXPECT_EQ(InfoValue(Open.Output, "Title"), "Report title");
    EXPECT_NE(RunTool("pdftotext", {"-upw", "s3cret", QString::fromStdString(File), "-"})
                  .Output.find("Electrocardiogram report"),
              std::string::npos);
  }
}

// Enabling encryption alone must not lock the document: pdfinfo opens it with no password and
// reads back each information field as it was set.
TEST(PdfDevice, InformationAndNoEncryptionWithoutPassword)
{
  if (!HavePoppler())
    GTEST_SKIP() << "poppler-utils are not installed";
  TPdfReport K("A4", poPortrait);
  const std::string File = orvantest::MakeTempFolder("info") + "/info.pdf";
  K.Report->SetTextFileName(File);
  TppPDFSettings& S = K.Report->PDFSettings();
  S.EncryptSettings().SetEnabled(true); // without a password nothing is encrypted
  S.SetTitle("Holter");
  S.SetSubject("ECG Report");
  S.SetKeywords("Castrelo, ECG Report");
  S.SetAuthor("Castrelo");
  S.SetCreator("Orvan Report Viewer v. 1.0.0.0");
  K.Report->Print();
  const TToolRun Info = RunTool("pdfinfo", {QString::fromStdString(File)});
  ASSERT_EQ(Info.ExitCode, 0) << Info.Output;
  const std::vector<std::pair<std::string, std::string>> Expected = {
      {"Title", "Holter"},
      {"Subject", "ECG Report"},
      {"Keywords", "Castrelo, ECG Report"},
      {"Author", "Castrelo"},
      {"Creator", "Orvan Report Viewer v. 1.0.0.0"},
      {"Encrypted", "no"},
  };
  for (const auto& [Key, Value] : Expected)
    EXPECT_EQ(InfoValue(Info.Output, Key), Value) << Key;
}

TEST(PdfDevice, TemplateFileNameWritesIntoTheDocumentsFolder)
{
  TPdfReport K("A4", poPortrait);
  const std::string Docs = orvantest::MakeTempFolder("docs");
  // Points the documents folder at a temporary one for this process. It is taken back right after
  // printing, before the check, so that later tests do not inherit it.
  setenv("XDG_DOCUMENTS_DIR", Docs.c_str(), 1);
  // Both the placeholder and the backslash have to be resolved, since the file is looked for as
  // Report.pdf directly inside the folder.
  K.Report->SetTextFileName("($MyDocuments)\\Report.pdf");
  K.Report->Print();
  unsetenv("XDG_DOCUMENTS_DIR");
  EXPECT_TRUE(FileExists(Docs + "/Report.pdf"));
}

TEST(PdfDevice, WritesIntoAStreamInsteadOfAFile)
{
  TPdfReport K("A4", poPortrait);
  const std::string Folder = orvantest::MakeTempFolder("stream");
  // Declared before the device and so destroyed after it; the device keeps working with the stream
  // it was given until printing is over.
  TMemoryStream Stream;
  TObjectPtr<TppPDFDevice> Device = TComponent::Create<TppPDFDevice>();
  // A file name is set as well, to show that the stream wins: the last checks expect that this
  // file was never made.
  Device->SetFileName(Folder + "/unused.pdf");
  Device->SetOutputStream(&Stream);
  Device->SetPDFSettings(K.Report->PDFSettings());
  // Attaching to the publisher is what makes PrintToDevices deliver the pages here. The report's
  // own device type and file name play no part.
  Device->SetPublisher(&K.Report->Publisher());
  K.Report->PrintToDevices();
  Device->SetPublisher(nullptr);
  ASSERT_GT(Stream.Size(), 100);
  std::string Head(5, '\0');
  // Reading starts at the current position, so the stream is rewound before its first five bytes
  // are compared with the PDF signature.
  Stream.SetPosition(0);
  Stream.ReadBuffer(Head.data(), 5);
  EXPECT_EQ(Head, "%PDF-");
  EXPECT_FALSE(FileExists(Folder + "/unused.pdf"));
  EXPECT_EQ(Device->PageCount(), 1);
}

TEST(PdfDevice, UnknownDeviceTypeAndUnwritableFileRaise)
{
  TPdfReport K("A4", poPortrait);
  K.Report->SetDeviceType("XLSReport");
  EXPECT_THROW(K.Report->Print(), EReportError);
  K.Report->SetDeviceType(ppDevicePDF);
  const std::string Folder = orvantest::MakeTempFolder("blocked");
  // A plain file stands where the path needs a folder, so the document cannot be created whatever
  // rights the test runs with.
  WriteFileBytes(Folder + "/file", std::vector<uint8_t>{1});
  K.Report->SetTextFileName(Folder + "/file/report.pdf");
  EXPECT_THROW(K.Report->Print(), EReportError);
  // The exception must not leave the report marked as printing.
  EXPECT_FALSE(K.Report->Printing());
}

// A report of Count pages, each with a picture of noise of its own: the document grows by some 200 KB a page.
struct TPicturePages : TKit
{
  explicit TPicturePages(int Count)
  {
    // The table is closed while the field is added and opened again before records are appended.
    Table->Close();
    auto* Picture = AddField<TBlobField>("Picture");
    Table->Open();
    // The band is 250 mm high, so only one record fits on a page and Count records give Count
    // pages.
    auto* Image = Add<TppDBImage>(Band(bkDetail, 250), "Picture", 10, 10, 100, 100);
    Image->SetDataPipeline(Pipeline);
    Image->SetDataField("Picture");
    Report->SetDataPipeline(Pipeline);
    // Carried on from picture to picture, so no two pages share an image that could be stored
    // once. The fixed start makes each run identical.
    uint32_t Seed = 1;
    for (int I = 1; I <= Count; ++I) {
      QImage Noise(256, 256, QImage::Format_RGB32);
      for (int Y = 0; Y < Noise.height(); ++Y)
        for (int X = 0; X < Noise.width(); ++X) {
          // The unsigned product wraps at 32 bits, which is well defined. Such noise hardly
          // compresses: 256 x 256 pixels of three bytes are 196608 bytes, near the 200 KB a page.
          Seed = Seed * 1664525u + 1013904223u;
          Noise.setPixel(X, Y, Seed >> 8);
        }
      QByteArray Png;
      QBuffer Buffer(&Png);
      Buffer.open(QIODevice::WriteOnly);
      Noise.save(&Buffer, "PNG");
      Table->Append();
      Id->SetAsInteger(I);
      Picture->SetBlobData(TBytes(Png.begin(), Png.end()));
      Table->Post();
    }
    // Appending leaves the table at its last record; printing is to begin with the first.
    Table->First();
  }
};

// The files in Folder (hidden ones too) and their bytes.
std::map<std::string, int64_t> FilesIn(const std::string& Folder)
{
  // Looks at the entry itself and not at what a link points to: anything but a regular file is
  // listed with size -1.
  std::map<std::string, int64_t> Files;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder))
    Files[Entry.path().filename().string()] = static_cast<int64_t>(
        Entry.symlink_status().type() == std::filesystem::file_type::regular ? Entry.file_size() : -1);
  return Files;
}

// The document was held whole in memory three to four times over (Qt's buffer, qpdf's input and output) and written
// only at the end.
TEST(PdfDevice, PagesGoToTheirTemporaryFileAsTheyAreMadeAndProtectedOnesOnlyToTheScratchFolder)
{
  constexpr int Pages = 6;
  // Where the unfinished document is expected while pages arrive: in the target's folder, in the
  // scratch folder, or in neither.
  enum TPlace
  {
    BesideTarget,
    InScratch,
    InMemory
  };
  struct TCase
  {
    const char* Name;
    const char* Password;
    const char* Author;
    bool ToStream;
    bool Scratch;
    TPlace Place;
  };
  // Only an unprotected document bound for a file may grow beside its target. A protected one or
  // one for a stream uses the scratch folder, and a protected one without such a folder leaves
  // nothing on disk.
  for (const TCase& C : {TCase{"unprotected, as Qt writes it", "", "", false, true, BesideTarget},
                         TCase{"unprotected, with information", "", "Castrelo", false, true, BesideTarget},
                         TCase{"protected", "s3cret", "Castrelo", false, true, InScratch},
                         TCase{"into a stream", "", "Castrelo", true, true, InScratch},
                         TCase{"protected, without a scratch folder", "s3cret", "", false, false, InMemory}}) {
    SCOPED_TRACE(C.Name);
    TPicturePages K(Pages);
    const std::string Out = orvantest::MakeTempFolder("out");
    const std::string Scratch = orvantest::MakeTempFolder("scratch");
    TMemoryStream Stream;
    TObjectPtr<TppPDFDevice> Pdf = TComponent::Create<TppPDFDevice>();
    Pdf->SetFileName(Out + "/report.pdf");
    if (C.ToStream)
      Pdf->SetOutputStream(&Stream);
    TppPDFSettings& S = Pdf->PDFSettings();
    S.EncryptSettings().SetEnabled(true);
    // An empty password leaves the document unencrypted even though encryption is enabled above,
    // so one setup serves all cases.
    S.EncryptSettings().SetUserPassword(C.Password);
    S.SetAuthor(C.Author);
    if (C.Scratch)
      S.SetScratchFolder(Scratch);
    // What stands in the two folders after each page has gone to the PDF device.
    std::vector<std::map<std::string, int64_t>> InOut;
    std::vector<std::map<std::string, int64_t>> InScratchFolder;
    TObjectPtr<TppCallbackDevice> Watch = TComponent::Create<TppCallbackDevice>();
    // Runs once a page during printing, the only time at which the temporary file can be seen.
    Watch->OnReceivePage = [&](TppCallbackDevice&, const TppPagePtr&) {
      InOut.push_back(FilesIn(Out));
      InScratchFolder.push_back(FilesIn(Scratch));
    };
    // The PDF device is attached before the watcher, because each snapshot is meant to show the
    // folders after the PDF device has had the page.
    Pdf->SetPublisher(&K.Report->Publisher());
    Watch->SetPublisher(&K.Report->Publisher());
    K.Report->PrintToDevices();
    Watch->SetPublisher(nullptr);
    Pdf->SetPublisher(nullptr);

    ASSERT_EQ(InOut.size(), static_cast<size_t>(Pages));
    // Written is the folder that should hold exactly one file and Clear the one that must stay
    // empty. In the InMemory case Written is the scratch folder with zero files expected, so both
    // are checked as empty.
    const auto& Written = C.Place == BesideTarget ? InOut : InScratchFolder;
    const auto& Clear = C.Place == BesideTarget ? InScratchFolder : InOut;
    for (size_t Page = 0; Page < InOut.size(); ++Page) {
      EXPECT_TRUE(Clear[Page].empty()) << "page " << Page + 1;
      EXPECT_EQ(Written[Page].size(), C.Place == InMemory ? 0u : 1u) << "page " << Page + 1;
    }
    if (C.Place != InMemory) {
      // The expectations above do not stop the test, so an empty snapshot is possible here and
      // counts as size 0 instead of being dereferenced.
      const int64_t First = Written.front().empty() ? 0 : Written.front().begin()->second;
      const int64_t Last = Written.back().empty() ? 0 : Written.back().begin()->second;
      EXPECT_GT(Last, First) << "the file grows while the pages come";
    }
    // After printing the scratch folder must be empty in each case, and the target folder holds
    // the finished document or, for a stream, nothing.
    EXPECT_TRUE(FilesIn(Scratch).empty());
    std::map<std::string, int64_t> Left = FilesIn(Out);
    if (C.ToStream) {
      EXPECT_TRUE(Left.empty());
      // Saved under the name the other cases use, so the poppler check below covers the stream's
      // content too. This comes after the folder was found empty.
      Stream.SaveToFile(Out + "/report.pdf");
    } else {
      ASSERT_EQ(Left.size(), 1u);
      EXPECT_EQ(Left.begin()->first, "report.pdf");
    }
    if (HavePoppler()) {
      // The password is passed in each case; for the unprotected documents it is the empty string.
      const TToolRun Info = RunTool("pdfinfo", {"-upw", C.Password, QString::fromStdString(Out + "/report.pdf")});
      EXPECT_EQ(InfoValue(Info.Output, "Pages"), std::to_string(Pages)) << Info.Output;
      EXPECT_EQ(InfoValue(Info.Output, "Encrypted").substr(0, 3), C.Password[0] != 0 ? "yes" : "no");
    }
  }
}

// A save killed while it wrote a protected document left the document unprotected in the scratch folder for ever.
TEST(PdfDevice, WhatKilledSavesLeftGoesWithTheNextProtectedSaveOrTheCleanUpAndNothingElse)
{
  // Two ways lead to the same clean-up: a protected save into the scratch folder, and a direct
  // call. Both must leave the same files behind.
  for (const bool BySave : {true, false}) {
    SCOPED_TRACE(BySave ? "a protected save" : "the clean-up");
    const std::string Scratch = orvantest::MakeTempFolder("scratch");
    const std::string Elsewhere = orvantest::MakeTempFolder("elsewhere");
    const std::vector<uint8_t> Bytes = {'%', 'P', 'D', 'F', '-'};
    WriteFileBytes(Elsewhere + "/kept.pdf", Bytes);
    // Builds names such as ".report.pdf.killed0001.tmp": a dot, the target's name, ten characters
    // and the ending. The names all fit this pattern, so what spares a file must be its lock, type
    // or owner.
    const auto Temporary = [&](const std::string& Unique) { return ".report.pdf." + Unique + ".tmp"; };
    // Left by a killed save.
    WriteFileBytes(Scratch + "/" + Temporary("killed0001"), Bytes);
    // Held by a save that is still running.
    WriteFileBytes(Scratch + "/" + Temporary("running001"), Bytes);
    // The lock belongs to this open descriptor, so another open of the same file conflicts with it
    // even within one process. It has to stay open until the clean-up has run; closing it releases
    // the lock.
    const int Held = ::open((Scratch + "/" + Temporary("running001")).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(Held, LOCK_EX), 0);
    // A link is not followed.
    ASSERT_EQ(::symlink((Elsewhere + "/kept.pdf").c_str(), (Scratch + "/" + Temporary("linked0001")).c_str()), 0);
    // Another user's file, and a file of another name.
    std::set<std::string> Kept = {Temporary("running001"), Temporary("linked0001"), "notes.txt"};
    WriteFileBytes(Scratch + "/notes.txt", Bytes);
    // Giving a file to another user needs root rights, so this case is added, and expected to be
    // kept, only then.
    if (::geteuid() == 0) {
      WriteFileBytes(Scratch + "/" + Temporary("stranger01"), Bytes);
      ASSERT_EQ(::chown((Scratch + "/" + Temporary("stranger01")).c_str(), 65534, 65534), 0);
      Kept.insert(Temporary("stranger01"));
    }
    if (BySave) {
      TPdfReport K("A4", poPortrait);
      // The output goes to a folder of its own, so the scratch folder is compared without the
      // finished document in it.
      K.Report->SetTextFileName(orvantest::MakeTempFolder("out") + "/report.pdf");
      K.Report->PDFSettings().EncryptSettings().SetEnabled(true);
      K.Report->PDFSettings().EncryptSettings().SetUserPassword("s3cret");
      K.Report->PDFSettings().SetScratchFolder(Scratch);
      K.Report->Print();
    } else {
      ppRemovePdfScratchLeftovers(Scratch);
    }
    ::close(Held);
    std::set<std::string> Left;
    for (const auto& [Name, Size] : FilesIn(Scratch))
      Left.insert(Name);
    // Comparing whole sets checks both directions: the killed save's file is gone, the save left
    // none of its own, and nothing else was removed.
    EXPECT_EQ(Left, Kept);
    // Had the link been followed, its target would be missing or changed.
    EXPECT_EQ(ReadFileBytes(Elsewhere + "/kept.pdf"), Bytes);
  }
}

TEST(ImageDevices, OneFilePerPageWithTheFileNameEvent)
{
  struct Case
  {
    TClass DeviceClass;
    const char* Extension;
  };
  for (const Case& C : {Case{TppPNGDevice::ClassInfo(), ".png"}, Case{TppJPGDevice::ClassInfo(), ".jpg"},
                        Case{TppBMPDevice::ClassInfo(), ".bmp"}}) {
    TKit K;
    K.Label(K.Band(bkDetail, 250), "Page", "page", 0, 0);
    K.Report->SetDataPipeline(K.Pipeline);
    K.Fill(3);
    const std::string Folder = orvantest::MakeTempFolder("images");
    // Creating the device through its class lets one test body serve all three formats.
    TObjectPtr<TppDevice> Device(static_cast<TppDevice*>(C.DeviceClass->Factory(nullptr)));
    auto& Images = static_cast<TppImageDevice&>(*Device);
    // The extension given here is dropped: for page 1 of the PNG device "Report.any" becomes
    // "Report_1.png".
    Images.SetFileName(Folder + "/Report.any");
    std::vector<int32_t> Asked;
    // The event receives the proposed name already filled in; leaving it unchanged accepts it.
    Images.OnNeedFileName = [&](TObject* Sender, std::string& Name, int32_t PageNo) {
      EXPECT_EQ(Sender, &Images);
      EXPECT_EQ(Name, Folder + "/Report_" + std::to_string(PageNo) + C.Extension);
      Asked.push_back(PageNo);
    };
    Device->SetPublisher(&K.Report->Publisher());
    K.Report->PrintToDevices();
    Device->SetPublisher(nullptr);
    EXPECT_EQ(Asked, (std::vector<int32_t>{1, 2, 3})) << C.Extension;
    ASSERT_EQ(Images.FileNames().size(), 3u);
    QImage First(QString::fromStdString(Images.FileNames()[0]));
    ASSERT_FALSE(First.isNull()) << Images.FileNames()[0];
    // A4 at 96 dpi: 210 / 25.4 * 96 = 793.7 and 297 / 25.4 * 96 = 1122.5, rounded to 794 x 1123.
    EXPECT_EQ(First.width(), 794);
    EXPECT_EQ(First.height(), 1123);
  }
}

TEST(ImageDevices, JpegQualityAndPngTransparency)
{
  // A pattern with much fine detail, so that the quality setting makes a clear difference in size;
  // a plain area would compress well at either setting.
  QImage Noise(200, 200, QImage::Format_RGB32);
  for (int Y = 0; Y < 200; ++Y)
    for (int X = 0; X < 200; ++X)
      Noise.setPixel(X, Y, qRgb((X * 7 + Y * 13) % 256, (X * Y) % 256, (X + Y) % 256));
  const auto Low = ppEncodeJpeg(Noise, 10);
  const auto High = ppEncodeJpeg(Noise, 100);
  EXPECT_LT(Low.size(), High.size());
  QImage Back;
  ASSERT_TRUE(Back.loadFromData(High.data(), static_cast<int>(High.size()), "JPG"));
  EXPECT_EQ(Back.size(), Noise.size());

  TKit K;
  auto* Box = K.Add<TppShape>(K.Band(bkDetail, 50), "Box", 0, 0, 50, 30);
  // Almost white, but not equal to the white page, so only the box may turn transparent.
  Box->Brush().SetColor(static_cast<TColor>(0xFFFFFE));
  Box->Pen().SetStyle(psClear);
  TMemoryStream Stream;
  TObjectPtr<TppPNGDevice> Png = TComponent::Create<TppPNGDevice>();
  Png->SetTransparency(true);
  Png->SetTransparentColor(static_cast<TColor>(0xFFFFFE));
  Png->SetOutputStream(&Stream);
  Png->SetPublisher(&K.Report->Publisher());
  K.Report->PrintToDevices();
  Png->SetPublisher(nullptr);
  QImage Image;
  ASSERT_TRUE(Image.loadFromData(static_cast<const uchar*>(Stream.Memory()), static_cast<int>(Stream.Size()), "PNG"));
  // 20 mm from both edges is inside the box, which begins at the margin; pixel (5, 5) is little
  // more than 1 mm in and belongs to the paper, which must stay opaque.
  EXPECT_EQ(qAlpha(Image.pixel(ppMicronsToPixels(ppMM(20), 96), ppMicronsToPixels(ppMM(20), 96))), 0);
  EXPECT_EQ(qAlpha(Image.pixel(5, 5)), 255);
  EXPECT_TRUE(Png->FileNames().empty());
}

// Takes the place in microns, so one spot on the page can be compared across renderings of
// different resolution: 50 mm is pixel 189 at 96 dpi and 394 at 200 dpi.
QColor ColourAt(const QImage& Image, int32_t XMicrons, int32_t YMicrons, int32_t Dpi)
{
  return Image.pixelColor(ppMicronsToPixels(XMicrons, Dpi), ppMicronsToPixels(YMicrons, Dpi));
}

TEST(CustomDrawCommands, DrawnOnEveryDeviceAsTheyWereAtGeneration)
{
  TKit K;
  TppBand* Detail = K.Band(bkDetail, 250);
  auto* Graph = K.Add<TRecordComponent>(Detail, "Graph", 20, 20, 40, 30);
  // The drawing depends on this field's current record, which tells the pages apart: red for the
  // first and green for the second.
  Graph->Source = K.Id;
  K.Report->SetDataPipeline(K.Pipeline);
  K.Fill(2);
  const std::string Folder = orvantest::MakeTempFolder("custom");

  TObjectPtr<TppScreenDevice> Screen = TComponent::Create<TppScreenDevice>();
  TObjectPtr<TppPNGDevice> Png = TComponent::Create<TppPNGDevice>();
  TObjectPtr<TppPDFDevice> Pdf = TComponent::Create<TppPDFDevice>();
  Png->SetFileName(Folder + "/page.png");
  Pdf->SetFileName(Folder + "/pages.pdf");
  // All three devices share one generation pass, so they receive the same pages.
  for (TppDevice* D : std::initializer_list<TppDevice*>{Screen.get(), Png.get(), Pdf.get()})
    D->SetPublisher(&K.Report->Publisher());
  K.Report->PrintToDevices();
  for (TppDevice* D : std::initializer_list<TppDevice*>{Screen.get(), Png.get(), Pdf.get()})
    D->SetPublisher(nullptr);

  // The screen shows what each page's record drew while the page was generated, although the pipeline has moved on.
  ASSERT_EQ(Screen->PageCount(), 2);
  // The middle of the graph: 10 mm margin, 20 mm position and half of 40 mm give 50 mm across; 10,
  // 20 and half of 30 give 45 mm down.
  const int32_t X = ppMM(10 + 40);
  const int32_t Y = ppMM(10 + 35);
  EXPECT_EQ(ColourAt(Screen->RenderPage(0, 96), X, Y, 96), QColor(Qt::red));
  EXPECT_EQ(ColourAt(Screen->RenderPage(1, 96), X, Y, 96), QColor(Qt::green));
  EXPECT_EQ(ColourAt(Screen->RenderPage(1, 200), X, Y, 200), QColor(Qt::green));
  EXPECT_EQ(ColourAt(Screen->RenderPage(1, 96), ppMM(5), ppMM(5), 96), QColor(Qt::white));
  const auto* Command = dynamic_cast<const TRecordDraw*>(FirstOf(*Screen->Pages(0), "Graph"));
  ASSERT_NE(Command, nullptr);
  // One drawing in all, although the page has by now been rendered for the screen and both files:
  // they replay the stored picture and do not ask the component again.
  EXPECT_EQ(Command->Draws, 1);
  ASSERT_NE(Command->ResolvedPicture(), nullptr);

  // The file devices show the same: what was drawn at generation, not the component's own picture.
  ASSERT_EQ(Png->FileNames().size(), 2u);
  EXPECT_EQ(ColourAt(QImage(QString::fromStdString(Png->FileNames()[1])), X, Y, 96), QColor(Qt::green));
  if (HavePoppler()) {
    // Starts at page 2 and writes a single file without a page number in its name, so the result
    // is pdfpage.png.
    ASSERT_EQ(RunTool("pdftoppm",
                      {"-r", "96", "-png", "-f", "2", "-singlefile", QString::fromStdString(Folder + "/pages.pdf"),
                       QString::fromStdString(Folder + "/pdfpage")})
                  .ExitCode,
              0);
    const QColor Pdf2 = ColourAt(QImage(QString::fromStdString(Folder + "/pdfpage.png")), X, Y, 96);
    // Ranges instead of an exact colour, since the way through the PDF and poppler's renderer may
    // shift it slightly.
    EXPECT_LT(Pdf2.red(), 30);
    EXPECT_GT(Pdf2.green(), 100);
    EXPECT_LT(Pdf2.blue(), 30);
  }
}

TEST(CustomDrawCommands, FileDevicesAloneShowWhatWasDrawnAtGeneration)
{
  TKit K;
  auto* Graph = K.Add<TRecordComponent>(K.Band(bkDetail, 250), "Graph", 20, 20, 40, 30);
  Graph->Source = K.Id;
  K.Report->SetDataPipeline(K.Pipeline);
  K.Fill(2);
  // No screen device is attached, so the stored drawing cannot be a side effect of showing the
  // page.
  TObjectPtr<TppPNGDevice> Png = TComponent::Create<TppPNGDevice>();
  Png->SetFileName(orvantest::MakeTempFolder("alone") + "/page.png");
  Png->SetPublisher(&K.Report->Publisher());
  K.Report->PrintToDevices();
  Png->SetPublisher(nullptr);
  ASSERT_EQ(Png->FileNames().size(), 2u);
  const int32_t X = ppMM(10 + 40);
  const int32_t Y = ppMM(10 + 35);
  EXPECT_EQ(ColourAt(QImage(QString::fromStdString(Png->FileNames()[0])), X, Y, 96), QColor(Qt::red));
  EXPECT_EQ(ColourAt(QImage(QString::fromStdString(Png->FileNames()[1])), X, Y, 96), QColor(Qt::green));
}

TEST(CustomDrawCommands, CommandWithoutItsSourceFallsBackToThePicture)
{
  TKit K;
  auto* Graph = K.Add<TRecordComponent>(K.Band(bkDetail, 100), "Graph", 20, 20, 40, 30);
  // With no source there is no drawing to record, and the component's own picture, which is blue,
  // must appear in the middle of the graph.
  Graph->Source = nullptr;
  TObjectPtr<TppScreenDevice> Screen = TComponent::Create<TppScreenDevice>();
  Screen->SetPublisher(&K.Report->Publisher());
  K.Report->PrintToDevices();
  Screen->SetPublisher(nullptr);
  EXPECT_EQ(ColourAt(Screen->RenderPage(0, 96), ppMM(50), ppMM(45), 96), QColor(Qt::blue));
}

} // namespace
