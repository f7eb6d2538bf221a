// PDF output: the document as poppler reads it (protection, information, pages, text), the leads drawn one pixel
// wide while it is written, saves into a stream, runs over several events, and failures with their context lines.

#include "SavingFixture.h"
#include "utUtils.h"

#include "report/gtExport.h"
#include "rtl/Streams.h"

#include <sys/stat.h>

using namespace savetest;

namespace {

// Saves a report as PDF and then examines three things: the finished document through poppler's
// tools, the folders it passed through, and the state left in the report and the PDF engine. Most
// tests go through Save, which returns the error text, empty on success; the stream tests call
// SaveReport directly to hand over their own stream. A save either runs the report itself or, when
// given a report from inside DuringRun, writes the one being shown. Several tests hook OnStartPage
// to look at a save halfway or to make it fail, so that handler has to be put back or cleared
// before the next save.
class PdfOutput : public TSaving
{
protected:
  // The value of one "Key: value" line of pdfinfo's output, without trailing blanks.
  static std::string InfoValue(const std::string& Info, const std::string& Key)
  {
    // The leading newline ties the key to the start of a line, so that it is not found inside
    // another value. The first line of the output has no newline before it, hence the second look
    // at position 0.
    size_t Pos = Info.find("\n" + Key + ":");
    if (Pos == std::string::npos)
      Pos = Info.rfind(Key + ":", 0) == 0 ? 0 : std::string::npos;
    else
      ++Pos;
    if (Pos == std::string::npos)
      return "(missing)";
    // Skips the key, its colon and the padding: for "Pages:   2" the search starts 6 characters on
    // and stops at the 2. With a blank value it stops at the line's own newline, and the result is
    // empty.
    Pos = Info.find_first_not_of(' ', Pos + Key.size() + 1);
    std::string V = Info.substr(Pos, Info.find('\n', Pos) - Pos);
    while (!V.empty() && V.back() == ' ')
      V.pop_back();
    return V;
  }
};

TEST_F(PdfOutput, APasswordProtectsTheDocumentWithAes256)
{
  struct TCase
  {
    const char* Password;
    const char* Encrypted;
  };
  // The third password holds a two-byte and a three-byte UTF-8 character, so a password that is
  // converted differently when saving than when opening would fail here. All three passes write
  // the same doc.pdf, each over the one before.
  for (const TCase C :
       {TCase{"", "no"}, TCase{"abc", "yes (print:yes copy:yes change:yes addNotes:yes algorithm:AES-256)"},
        TCase{"p\xc3\xa4sswort \xe2\x82\xac", "yes (print:yes copy:yes change:yes addNotes:yes "
                                              "algorithm:AES-256)"}}) {
    const std::string File = Path("doc.pdf");
    // The name is passed with the extension .x; the save replaces it by that of the format, and
    // Names[0] hands the final name back to the caller.
    ASSERT_EQ(Save(rffPdf, Path("doc.x"), C.Password), "") << C.Password;
    EXPECT_EQ(Names[0], File);
    EXPECT_EQ(Result, &M->Need<TppReport>("rpt13LeadReport_"));
    const std::string Open = C.Password[0] == 0 ? "" : " -upw " + Quoted(C.Password);
    // Only a protected document must refuse to open, both without a password and with a wrong one;
    // the unprotected one opens without the -upw option.
    if (C.Password[0] != 0) {
      EXPECT_NE(RunTool("pdfinfo " + Quoted(File)).ExitCode, 0) << C.Password;
      EXPECT_NE(RunTool("pdfinfo -upw wrong " + Quoted(File)).ExitCode, 0) << C.Password;
    }
    const TToolRun Info = RunTool("pdfinfo" + Open + " " + Quoted(File));
    ASSERT_EQ(Info.ExitCode, 0) << Info.Output;
    EXPECT_EQ(InfoValue(Info.Output, "Encrypted"), C.Encrypted);
    EXPECT_EQ(InfoValue(Info.Output, "Pages"), "2");
    EXPECT_EQ(InfoValue(Info.Output, "Title"), "ECG Report");
    EXPECT_EQ(InfoValue(Info.Output, "Subject"), "ECG Report");
    EXPECT_EQ(InfoValue(Info.Output, "Keywords"), "Castrelo, ECG Report");
    EXPECT_EQ(InfoValue(Info.Output, "Author"), "Castrelo");
    // This test program has no version block: the product title and " v. " alone.
    EXPECT_EQ(InfoValue(Info.Output, "Creator"), "Orvan Report Viewer v.");
    const std::string Text = RunTool("pdftotext" + Open + " -f 1 -l 1 " + Quoted(File) + " -").Output;
    // The newlines on both sides demand that the lead's name is a line of its own; V6 within a
    // longer text would not count.
    for (const char* Lead : {"\naVR\n", "\nV6\n", "\nIII\n"})
      EXPECT_NE(Text.find(Lead), std::string::npos) << Lead;
  }
}

TEST_F(PdfOutput, TheShownReportIsWrittenWithOnePixelLeadsAndGetsItsSettingsBack)
{
  std::vector<std::vector<int32_t>> WhileWriting;
  std::vector<int32_t> Before;
  std::vector<int32_t> After;
  std::string Error;
  ASSERT_EQ(DuringRun([&](TppReport& Report) {
              Before = PenWidths();
              const std::string DeviceType = Report.DeviceType();
              const TNotifyEvent Saved = Report.OnStartPage;
              // Takes the pen widths at the start of each page, while the save is under way. The
              // handler refers to locals of this test, so the report's own handler is put back
              // right after the save.
              Report.OnStartPage = [&](TObject*) { WhileWriting.push_back(PenWidths()); };
              Error = Save(rffPdf, Path("shown.pdf"), "", &Report);
              Report.OnStartPage = Saved;
              After = PenWidths();
              EXPECT_EQ(Report.DeviceType(), DeviceType);
              EXPECT_EQ(Result, &Report);
            }),
            "");
  ASSERT_EQ(Error, "");
  EXPECT_EQ(Before, std::vector<int32_t>(13, 3));
  // Without this check the loop below would pass without comparing anything if no page had
  // started.
  ASSERT_FALSE(WhileWriting.empty());
  for (const std::vector<int32_t>& Widths : WhileWriting)
    EXPECT_EQ(Widths, std::vector<int32_t>(13, 1));
  EXPECT_EQ(After, Before);
  EXPECT_EQ(M->ReportFormat, rffTuq);
  EXPECT_EQ(RunTool("pdfinfo " + Quoted(Path("shown.pdf"))).ExitCode, 0);
}

TEST_F(PdfOutput, AStreamSaveFillsTheStreamOnlyAndTheStreamIsNotKept)
{
  TMemoryStream Stream;
  Names.Add(Path("to-stream.x"));
  ASSERT_EQ(Attempt([&] {
              M->SaveReport(raSaveToStream, &Stream, &Names, "abc", rpt::NoPasswordDialog, rpt::RunReportForSave,
                            rffPdf, rpt::NoSaveDialog, rpt::NoAttachment, rpt::BestJpegQuality, rpt::NoScp,
                            DestFileName, rpt::NoForcedFileName, &A, SavedVersion);
            }),
            "");
  ASSERT_GT(Stream.Size(), 1000);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Stream.Memory()), 5), "%PDF-");
  EXPECT_EQ(Names[0], Path("to-stream.pdf"));
  // Must come before the stream is written to from-stream.pdf below, which puts a file into this
  // folder.
  EXPECT_TRUE(FindFiles(Folder, "*").empty());
  // The stream is a local of this test: an engine that still pointed to it would hold a dangling
  // pointer once the test returns.
  EXPECT_EQ(M->gtPdfEngine->UserStream(), nullptr);
  EXPECT_FALSE(M->gtPdfEngine->Preferences().OutputToUserStream());
  Stream.SaveToFile(Path("from-stream.pdf"));
  EXPECT_EQ(RunTool("pdfinfo -upw abc " + Quoted(Path("from-stream.pdf"))).ExitCode, 0);
  EXPECT_NE(RunTool("pdfinfo " + Quoted(Path("from-stream.pdf"))).ExitCode, 0);
}

// The PDF engine and the report kept the last save's file name and password after the save had ended.
TEST_F(PdfOutput, NeitherTheTargetNorThePasswordOutlivesTheSave)
{
  TppReport& Template = M->Need<TppReport>("rpt13LeadReport_");
  struct TCase
  {
    const char* Name;
    bool Shown;
    bool Fails;
  };
  for (const TCase C : {TCase{"report run for the save", false, false}, TCase{"shown report", true, false},
                        TCase{"failed run for the save", false, true}, TCase{"failed shown report", true, true}}) {
    SCOPED_TRACE(C.Name);
    if (C.Fails)
      Template.OnStartPage = [](TObject*) { throw EReportError("The page failed"); };
    TppReport* Saved = nullptr;
    std::string Error;
    std::string FileName;
    if (C.Shown) {
      DuringRun([&](TppReport& Report) {
        // Read before the save, as the value that the report must show again afterwards.
        FileName = Report.TextFileName();
        Error = Save(rffPdf, Path("secret.pdf"), "abc", &Report);
        Saved = &Report;
      });
    } else {
      FileName = Template.TextFileName();
      Error = Save(rffPdf, Path("secret.pdf"), "abc");
      Saved = &Template;
    }
    // The cases share one report. If an earlier case had left its target name behind, the
    // comparison with FileName below would still pass, as both would hold the stale name; this
    // check catches that.
    EXPECT_EQ(FileName.find("secret"), std::string::npos) << FileName;
    Template.OnStartPage = nullptr;
    EXPECT_EQ(Error.empty(), !C.Fails) << Error;
    EXPECT_EQ(FileExists(Path("secret.pdf")), !C.Fails);
    // A successful case leaves its file; the failing cases after it expect none, so it has to go
    // before they run.
    DeleteFile(Path("secret.pdf"));
    EXPECT_EQ(M->gtPdfEngine->FileName(), "");
    EXPECT_FALSE(M->gtPdfEngine->Encryption().Enabled());
    EXPECT_EQ(M->gtPdfEngine->Encryption().UserPassword(), "");
    ASSERT_NE(Saved, nullptr);
    EXPECT_EQ(Saved->TextFileName(), FileName);
    EXPECT_FALSE(Saved->PDFSettings().EncryptSettings().Enabled());
    EXPECT_EQ(Saved->PDFSettings().EncryptSettings().UserPassword(), "");
  }
}

// A protected or streamed document was held whole in memory; written as it is made, it stands unprotected only in
// the user's own temporary folder, and only while it is written.
TEST_F(PdfOutput, AProtectedOrStreamedDocumentStandsUnprotectedOnlyInTheUsersOwnFolder)
{
  const std::string Own = GetUserTempFolder();
  struct stat Mode
  {
  };
  ASSERT_EQ(stat(Own.c_str(), &Mode), 0);
  // The mask drops the file type bits and keeps the permissions: 0700 lets the owner alone list or
  // enter the folder.
  EXPECT_EQ(Mode.st_mode & 0777, 0700u);
  EXPECT_EQ(Mode.st_uid, geteuid());
  TppReport& Template = M->Need<TppReport>("rpt13LeadReport_");
  for (const bool ToStream : {false, true}) {
    SCOPED_TRACE(ToStream ? "into a stream" : "protected");
    // What the two folders hold when the last page starts, the first written.
    std::vector<std::string> Beside;
    std::vector<std::string> InOwn;
    // Each page start overwrites both lists, so after the save they hold what the last page saw.
    Template.OnStartPage = [&](TObject*) {
      Beside = FindFiles(Folder, "*");
      InOwn = FindFiles(Own, "*");
    };
    TMemoryStream Stream;
    Names.Clear();
    Names.Add(Path("doc.pdf"));
    ASSERT_EQ(Attempt([&] {
                M->SaveReport(ToStream ? raSaveToStream : raSaveToFile, &Stream, &Names, ToStream ? "" : "abc",
                              rpt::NoPasswordDialog, rpt::RunReportForSave, rffPdf, rpt::NoSaveDialog,
                              rpt::NoAttachment, rpt::BestJpegQuality, rpt::NoScp, DestFileName, rpt::NoForcedFileName,
                              &A, SavedVersion);
              }),
              "");
    Template.OnStartPage = nullptr;
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(Beside.empty()) << Beside.front();
    ASSERT_EQ(InOwn.size(), 1u);
    EXPECT_TRUE(MatchesMask(InOwn[0], ".report.pdf.*.tmp")) << InOwn[0];
    EXPECT_TRUE(FindFiles(Own, "*").empty());
    EXPECT_EQ(FindFiles(Folder, "*"), ToStream ? std::vector<std::string>{} : std::vector<std::string>{"doc.pdf"});
    // The protected pass comes first and leaves doc.pdf; the stream pass then expects the folder
    // to be empty while it writes.
    DeleteFile(Path("doc.pdf"));
  }
}

// A save killed while it wrote a protected document left it unprotected in the user's temporary folder for ever.
TEST_F(PdfOutput, EveryPdfSaveRemovesWhatKilledSavesLeftInTheUsersOwnFolder)
{
  const std::string Leftover = GetUserTempFolder() + ".report.pdf.k3j4h5g6f7.tmp";
  for (const char* Password : {"", "abc"}) {
    // Written anew for each password, since the save before has removed it. The name fits the mask
    // .report.pdf.*.tmp that a save's own temporary file matches in the test above.
    WriteFileBytes(Leftover, std::vector<uint8_t>{'%', 'P', 'D', 'F', '-'});
    ASSERT_EQ(Save(rffPdf, Path("doc.pdf"), Password), "") << Password;
    EXPECT_FALSE(FileExists(Leftover)) << Password;
  }
}

// A protected save killed in a run that kept to a private folder beside another user's temporary folder left its
// document there for ever: later saves looked only into their own run's folder.
TEST_F(PdfOutput, EveryPdfSaveRemovesWhatKilledRunsLeftInTheirPrivateFolders)
{
  const std::string Earlier = GetTempFolderPath() + "orvan-user-" + std::to_string(geteuid()) + "-k3j4h5";
  for (const char* Password : {"", "abc"}) {
    ForceDirectories(Earlier);
    WriteFileBytes(Earlier + "/.report.pdf.k3j4h5g6f7.tmp", std::vector<uint8_t>{'%', 'P', 'D', 'F', '-'});
    ASSERT_EQ(Save(rffPdf, Path("doc.pdf"), Password), "") << Password;
    // The folder itself must be gone, not just the document in it.
    EXPECT_FALSE(DirectoryExists(Earlier)) << Password;
  }
}

TEST_F(PdfOutput, ARunOverSeveralEventsIsNeverProtectedAndRefusesAPassword)
{
  TMultiEvents Events;
  // Setting the pointer is enough to make this a run over several events; the list itself stays
  // empty. The refusal comes back as the message followed by one "At:" line per layer, innermost
  // first.
  A.MultiEvents = &Events;
  EXPECT_EQ(Save(rffPdf, Path("multi.pdf"), "abc"),
            "A report of several events cannot be protected by a password: it was not saved. \r\nAt: "
            "SavePdfReport() \r\nAt: SaveReport(SaveToFile, pdf)");
  EXPECT_FALSE(FileExists(Path("multi.pdf")));
  // The same run without a password succeeds, so it was the password alone that was refused.
  ASSERT_EQ(Save(rffPdf, Path("multi.pdf")), "");
  EXPECT_EQ(RunTool("pdfinfo " + Quoted(Path("multi.pdf"))).ExitCode, 0);
}

TEST_F(PdfOutput, ARenderingFailureGetsTheLinesOfEveryLayer)
{
  TppReport& Template = M->Need<TppReport>("rpt13LeadReport_");
  Template.OnStartPage = [](TObject*) { throw EReportError("The page failed"); };
  // Run for the export.
  EXPECT_EQ(
      Save(rffPdf, Path("failed.pdf")),
      "The page failed \r\nAt: RenderPdfDocument(). Report Name: rpt13LeadReport_. Report file format pdf \r\nAt: "
      "TdtmRptTable.RenderReport() \r\nAt: DoPrintReport() \r\nAt: TdtmRptTable.PrintReportEx() \r\nAt: "
      "TdtmRptTable.InitReport(UpTo13LeadOnSinglePage) \r\nAt: SavePdfReport() \r\nAt: SaveReport(SaveToFile, "
      "pdf)");
  // The failure must also undo what the save changed for writing: the pens go back from 1 to 3 and
  // the format to rffTuq.
  EXPECT_EQ(PenWidths(), std::vector<int32_t>(13, 3));
  EXPECT_EQ(M->ReportFormat, rffTuq);
  // The shown report.
  std::string Error;
  // The shown report is already running, so the error passes through fewer layers: the lines of
  // InitReport, PrintReportEx and RenderReport are absent.
  DuringRun([&](TppReport& Report) { Error = Save(rffPdf, Path("failed.pdf"), "", &Report); });
  EXPECT_EQ(Error,
            "The page failed \r\nAt: RenderPdfDocument() \r\nAt: SavePdfReport() \r\nAt: SaveReport(SaveToFile, pdf)");
  // Neither failed save may leave a partial document behind.
  EXPECT_TRUE(FindFiles(Folder, "*").empty());
  Template.OnStartPage = nullptr;
}

} // namespace
