// Saving a report: the save dialog and the format its file name picks, the version stamps, the checks before anything
// is written, the report file, and saves that fail without touching the user's files or the module's state.

#include "SavingFixture.h"

#include "MessageGroup.h"
#include "utExceptions.h"
#include "utRptUtils.h"
#include "utZip.h"

#include "controls/ModalSeam.h"
#include "rtl/Streams.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace savetest;

namespace {

// Adds saves made through the dialog to the shared fixture. What the dialog offered is kept in
// Seen and SeenIndex, and the report SaveReport returns in Result, so a test can check them after
// the save has ended.
class SaveReport : public TSaving
{
protected:
  // A save as the preview's Save As makes it, with the dialog answered by Chosen (or cancelled when empty).
  std::string SaveAsFromPreview(const std::string& Chosen, bool EnableSCP = false, bool ForceFileName = false)
  {
    // The dialog is modal and blocks SaveReport, so its answer must be scripted before the save
    // starts. A cancelled run leaves Seen and SeenIndex as they were.
    TModalScript Script;
    if (Chosen.empty())
      Script.PressButton("Cancel");
    else
      Script.Run([&](TForm& Form) {
        // The cast is to a reference, so any other form throws here instead of being answered by
        // mistake.
        auto& Dialog = dynamic_cast<TOpenDialogForm&>(Form);
        // Taken before SetFileName, which would replace the proposed name with the chosen one.
        Seen = *Dialog.Dialog();
        SeenIndex = Dialog.FilterIndex();
        Dialog.SetFileName(Chosen);
        Form.SetModalResult(mrOk);
      });
    // Attempt gives the error text of the save, or an empty string when it succeeds, so the
    // callers compare one string for both outcomes.
    return Attempt([&] {
      Result = M->SaveReport(raSaveToFile, rpt::NoStream, rpt::NoFileNames, rpt::NoPassword, rpt::NoPasswordDialog,
                             rpt::RunReportForSave, rffTuq, rpt::ShowSaveDialog, rpt::NoAttachment,
                             rpt::BestJpegQuality, EnableSCP, DestFileName, ForceFileName, &A, SavedVersion);
    });
  }

  // Reads the current row only. It is 1 until a save stamps SavedVersion.
  int32_t StampedVersion() const { return M->TblRptDetail_DetailDataSetVersion->AsInteger(); }

  struct TSeenDialog
  {
    std::string Filter, DefaultExt, FileName;
    // Copies the three texts out of the dialog, so that they can still be read once it is gone.
    TSeenDialog& operator=(const TOpenDialog& D)
    {
      Filter = D.Filter();
      DefaultExt = D.DefaultExt();
      FileName = D.FileName();
      return *this;
    }
  } Seen;
  int32_t SeenIndex = 0;
};

TEST_F(SaveReport, TheChosenNamesExtensionPicksTheFormat)
{
  struct TCase
  {
    const char* Chosen;
    bool EnableSCP;
    const char* Error;
    const char* Written; // the file the save leaves, "" for none
  };
  // The case of the extension does not matter for the choice. Images end up in a zip and "x.Pdf"
  // is written as "x.pdf", but "x.TUQ" keeps its spelling. A refused SCP still names tuq in its
  // error, as the format was never taken over; with SCP enabled the error names scp. The refused
  // cases have to come first: the table is shared by all the cases, and the first save that
  // succeeds leaves SavedVersion in it.
  const TCase Cases[] = {
      {"x.SCP", false, "Invalid file format (SCP) \r\nAt: SaveReport(SaveToFile, tuq)", ""},
      {"x.scp", true, "SCP files cannot be written: the report was not saved. \r\nAt: SaveReport(SaveToFile, scp)", ""},
      {"x.JPG", false, "", "x.zip"},
      {"x.txt", false, "", "x.txt"},
      {"x.Pdf", false, "", "x.pdf"},
      {"x.TUQ", false, "", "x.TUQ"},
  };
  for (const TCase& C : Cases) {
    // A new folder for each case, so the listing below shows only what this save wrote.
    Folder = orvantest::MakeTempFolder("ext");
    EXPECT_EQ(SaveAsFromPreview(Path(C.Chosen), C.EnableSCP), C.Error) << C.Chosen;
    EXPECT_EQ(FindFiles(Folder, "*"),
              C.Written[0] == 0 ? std::vector<std::string>{} : std::vector<std::string>{C.Written})
        << C.Chosen;
    // A refused save stamps nothing.
    EXPECT_EQ(StampedVersion(), C.Written[0] == 0 ? 1 : SavedVersion) << C.Chosen;
    EXPECT_EQ(Seen.Filter, std::string("Adobe PDF Files|*.pdf|JPEG file|*.jpeg;*.jpg|PNG file|*.png") +
                               (C.EnableSCP ? "|SCP|*.scp" : ""));
    EXPECT_EQ(Seen.DefaultExt, ".tuq");
    // The first filter is selected, although the default extension .tuq belongs to none of the
    // filters on offer.
    EXPECT_EQ(SeenIndex, 1);
    // The chosen format counts for that one save and does not stay behind in the module.
    EXPECT_EQ(M->ReportFormat, rffTuq);
    // A name the format does not know is a report file under exactly that name.
    if (std::string(C.Written) == "x.txt") {
      EXPECT_TRUE(ZipHasEntry(Path(C.Written), "OrvanReport.xml"));
    }
  }
}

TEST_F(SaveReport, TheProposedNameCarriesTheEventNumberUnlessTheNameIsForced)
{
  ASSERT_EQ(SaveAsFromPreview(Path("r.tuq")), "");
  EXPECT_EQ(Seen.FileName, MakeDefaultReportFileName(*M->TblRptDetail_User_Code, *M->TblRptDetail_ECGDate,
                                                     *M->TblRptDetail_EventNumber, ""));
  EXPECT_TRUE(ZipHasEntry(Path("r.tuq"), "OrvanReport.xml"));
  // An ordinary save hands back no report, in contrast to the forced one below.
  EXPECT_EQ(Result, nullptr);

  // Forced: the dialog shows although the caller asked for none, the name ends at "]_", and the PDF's final name and
  // its report come back.
  ASSERT_EQ(SaveAsFromPreview(Path("forced.pdf"), false, true), "");
  // The event number and the extension are both empty here, so nothing follows the underscore.
  EXPECT_EQ(Seen.FileName.substr(Seen.FileName.size() - 2), "]_");
  EXPECT_EQ(Seen.FileName,
            MakeReportFileNameFromField(*M->TblRptDetail_User_Code, "", "", M->TblRptDetail_ECGDate->AsDateTime()));
  EXPECT_EQ(DestFileName, Path("forced.pdf"));
  EXPECT_EQ(Result, &M->Need<TppReport>("rpt13LeadReport_"));
}

TEST_F(SaveReport, ACancelledDialogWritesAndStampsNothing)
{
  // Cancelling is not an error: the text is empty just as after a good save, so only the missing
  // file and the old version tell them apart.
  EXPECT_EQ(SaveAsFromPreview(""), "");
  EXPECT_EQ(Result, nullptr);
  EXPECT_TRUE(FindFiles(Folder, "*").empty());
  EXPECT_EQ(StampedVersion(), 1);
}

TEST_F(SaveReport, AnEmptyDetailTableHasNothingToSave)
{
  // Delete moves on to a neighbouring row, so the loop runs until none is left.
  while (!M->TblRptDetail_->IsEmpty())
    M->TblRptDetail_->Delete();
  try {
    M->SaveReport(raSaveToFile, rpt::NoStream, rpt::NoFileNames, rpt::NoPassword, rpt::NoPasswordDialog,
                  rpt::RunReportForSave, rffTuq, rpt::ShowSaveDialog, rpt::NoAttachment, rpt::BestJpegQuality,
                  rpt::NoScp, DestFileName, rpt::NoForcedFileName, &A, SavedVersion);
    FAIL() << "no error";
  } catch (const OrvanReportException& E) {
    // The second part of the message, from "At:", is the line the save adds to errors with the
    // action and the format it was asked for.
    EXPECT_EQ(E.Message(), "No changes were made.\r\n \r\nAt: SaveReport(SaveToFile, tuq)");
  }
}

TEST_F(SaveReport, ArgumentsThatCannotBeSavedAreRefusedWithTheirReason)
{
  struct TCase
  {
    const char* What;
    TReportAction Action;
    TReportFileFormat Format;
    std::vector<std::string> Names;
    std::string Password;
    std::string Error;
  };
  // Each row breaks one rule, and its error ends with the action and format requested. A PDF needs
  // a file name even when it is saved to a stream; a report file does not, as
  // EveryDetailRowIsStampedAndTheRowStaysCurrent shows. The bytes FF and FE cannot occur in UTF-8,
  // which makes that password invalid text.
  const std::vector<TCase> Cases = {
      {"no file name",
       raSaveToFile,
       rffTuq,
       {},
       "",
       "Empty TdtmRptTable.OpenFileDialogBox.ALocalFileNames \r\nAt: SaveReport(SaveToFile, tuq)"},
      {"a bare file name",
       raSaveToFile,
       rffTuq,
       {"report.tuq"},
       "",
       "File name is Incompatible.\r\n \r\nAt: SaveReport(SaveToFile, tuq)"},
      {"a stream save of a PDF without a name",
       raSaveToStream,
       rffPdf,
       {},
       "",
       "Empty TdtmRptTable.OpenFileDialogBox.ALocalFileNames \r\nAt: SaveReport(SaveToStream, pdf)"},
      {"a password that is no text",
       raSaveToFile,
       rffPdf,
       {Path("p.pdf")},
       "\xff\xfe",
       "The password is not valid text: the report was not saved. \r\nAt: SaveReport(SaveToFile, pdf)"},
      {"no format",
       raSaveToFile,
       rffNone,
       {Path("n.tuq")},
       "",
       "No file format to save the report in. \r\nAt: SaveReport(SaveToFile, None)"},
      {"a report file to the printer",
       raPrinter,
       rffTuq,
       {Path("n.tuq")},
       "",
       "A report file is saved only to a file or a stream, not by the action Printer. \r\nAt: SaveReport(Printer, "
       "tuq)"},
  };
  TMemoryStream Stream;
  for (const TCase& C : Cases) {
    // One list serves all the cases, so the names of the case before must go first.
    Names.Clear();
    for (const std::string& N : C.Names)
      Names.Add(N);
    EXPECT_EQ(Attempt([&] {
                M->SaveReport(C.Action, &Stream, &Names, C.Password, rpt::NoPasswordDialog, rpt::RunReportForSave,
                              C.Format, rpt::NoSaveDialog, rpt::NoAttachment, rpt::BestJpegQuality, rpt::NoScp,
                              DestFileName, rpt::NoForcedFileName, &A, SavedVersion);
              }),
              C.Error)
        << C.What;
  }
  // Checked once after the loop: a single refused case that had written a file, stamped the row or
  // put a byte into the stream would show here.
  EXPECT_TRUE(FindFiles(Folder, "*").empty());
  EXPECT_EQ(StampedVersion(), 1);
  EXPECT_EQ(Stream.Size(), 0);

  // Without attributes the argument error gets no line of the save.
  EXPECT_EQ(Attempt([&] {
              // Names still holds the full path of the last case, so the missing attributes are
              // the only thing wrong with this call.
              TReportAttributes* const NoAttributes = nullptr;
              M->SaveReport(raSaveToFile, rpt::NoStream, &Names, rpt::NoPassword, rpt::NoPasswordDialog,
                            rpt::RunReportForSave, rffTuq, rpt::NoSaveDialog, rpt::NoAttachment, rpt::BestJpegQuality,
                            rpt::NoScp, DestFileName, rpt::NoForcedFileName, NoAttributes, SavedVersion);
            }),
            "The Argument RepAttr is null. At: TdtmRptTable.SaveReport().");
  // A save to a file needs the names to find its folder, so null is an error. A save to a stream
  // has no folder to check, and the same null passes.
  EXPECT_THROW(CheckSaveFolder(raSaveToFile, nullptr), NullArgumentException);
  EXPECT_TRUE(CheckSaveFolder(raSaveToStream, nullptr));
}

TEST_F(SaveReport, AFolderHoldingTheObsoleteMarkerIsRefusedBeforeAnythingIsStamped)
{
  // The marker counts by its name; its single byte is just filler.
  WriteFileBytes(Path("OrvanRpt~^.tmp"), std::vector<uint8_t>{1});
  EXPECT_EQ(Save(rffTuq, Path("r.tuq")), "The folder \"" + Folder +
                                             "\" holds a report of the obsolete layout (OrvanRpt~^.tmp): the report "
                                             "was not saved there. \r\nAt: SaveReport(SaveToFile, tuq)");
  EXPECT_EQ(FindFiles(Folder, "*"), std::vector<std::string>{"OrvanRpt~^.tmp"});
  // Has to be read before the next save, which succeeds and stamps the row.
  EXPECT_EQ(StampedVersion(), 1);
  // A missing folder is made with its parents.
  EXPECT_EQ(Save(rffTuq, Path("new/deeper/r.tuq")), "");
  EXPECT_TRUE(FileExists(Path("new/deeper/r.tuq")));
}

TEST_F(SaveReport, EveryDetailRowIsStampedAndTheRowStaysCurrent)
{
  TDataSet& Detail = *M->TblRptDetail_;
  // The second row starts with version 2 and stays current, so the save has to visit a row other
  // than the current one and then come back.
  Detail.Append();
  M->TblRptDetail_ReportType->SetAsInteger(2);
  M->TblRptDetail_ReportVersion->SetAsInteger(2);
  Detail.Post();
  ASSERT_EQ(Detail.RecNo(), 2);
  ASSERT_EQ(Save(rffTuq, Path("two.tuq")), "");
  // Compared before the loop below, which moves the cursor itself.
  EXPECT_EQ(Detail.RecNo(), 2);
  for (Detail.First(); !Detail.Eof(); Detail.Next()) {
    EXPECT_EQ(M->TblRptDetail_ReportVersion->AsInteger(), 4);
    EXPECT_EQ(M->TblRptDetail_DetailDataSetVersion->AsInteger(), SavedVersion);
  }
  // The exit code of a pipe is that of its last command, so this is the verdict of xmllint: 0
  // means the XML is well formed.
  EXPECT_EQ(RunTool("unzip -p " + Quoted(Path("two.tuq")) + " | xmllint --noout -").ExitCode, 0);

  // Into a stream: the same archive, and no file name needed.
  TMemoryStream Stream;
  ASSERT_EQ(Attempt([&] {
              M->SaveReport(raSaveToStream, &Stream, rpt::NoFileNames, rpt::NoPassword, rpt::NoPasswordDialog,
                            rpt::RunReportForSave, rffTuq, rpt::ShowSaveDialog, rpt::NoAttachment, rpt::BestJpegQuality,
                            rpt::NoScp, DestFileName, rpt::NoForcedFileName, &A, SavedVersion);
            }),
            "");
  // Written out by the test, because unzip needs a file to read.
  Stream.SaveToFile(Path("stream.tuq"));
  EXPECT_EQ(RunTool("unzip -Z1 " + Quoted(Path("stream.tuq"))).Output, "OrvanReport.xml\n");
  // The unpacked content is compared and not the archives, whose headers may differ, for instance
  // in the time of the entry.
  EXPECT_EQ(RunTool("unzip -p " + Quoted(Path("stream.tuq"))).Output,
            RunTool("unzip -p " + Quoted(Path("two.tuq"))).Output);
}

TEST_F(SaveReport, AFailedWriteLeavesTheOldFileAndTheModuleAsTheyWere)
{
  // Each save from inside a run, as from the preview, with writes failing past a few kilobytes.
  for (const auto& [Format, Name, Target] :
       {std::tuple{rffTuq, "r.tuq", "r.tuq"}, std::tuple{rffPdf, "r.pdf", "r.pdf"},
        std::tuple{rffPNG, "r.png", "r.zip"}, std::tuple{rffJPEG, "r.jpg", "r.zip"}}) {
    // The old content shows whether the target was touched. For the images that is r.zip and not
    // the name passed to the save.
    WriteFileBytes(Path(Target), std::vector<uint8_t>{'o', 'l', 'd'});
    std::string Error;
    std::string DeviceType;
    std::vector<int32_t> Before;
    ASSERT_EQ(DuringRun([&](TppReport& Report) {
                DeviceType = Report.DeviceType();
                // Taken inside the run, since the save must put back the state of the running
                // report and not that of an idle one.
                Before = PenWidths();
                // In force until the end of this function, so the files written and read outside
                // it are not limited.
                const TFileSizeLimit Full(4096);
                Error = Save(Format, Path(Name), "pw", &Report);
                EXPECT_EQ(Report.DeviceType(), DeviceType) << Name;
                EXPECT_EQ(PenWidths(), Before) << Name;
              }),
              "")
        << Name;
    EXPECT_NE(Error.find("File too large"), std::string::npos) << Name << ": " << Error;
    EXPECT_EQ(ReadFileBytes(Path(Target)), (std::vector<uint8_t>{'o', 'l', 'd'})) << Name;
    // The listing includes hidden files, so a temporary file left beside the target would fail
    // here too.
    EXPECT_EQ(FindFiles(Folder, "*"), std::vector<std::string>{Target}) << Name;
    DeleteFile(Path(Target));
    EXPECT_EQ(M->ReportFormat, rffTuq) << Name;
    // Thirteen widths of 3 show that the comparison above worked on real values and not on two
    // empty lists.
    EXPECT_EQ(Before, std::vector<int32_t>(13, 3)) << Name;
    EXPECT_TRUE(PageFolders().empty()) << Name;
  }
}

// Failed: a save killed mid-write left its hidden temporary file (part of a report) beside the target for ever. The
// next save of that target removes it, and nothing else.
TEST_F(SaveReport, ASaveRemovesWhatAKilledSaveOfItsTargetLeft)
{
  for (const auto& [Format, Name, Target] : {std::tuple{rffTuq, "r.tuq", "r.tuq"}, std::tuple{rffPdf, "r.pdf", "r.pdf"},
                                             std::tuple{rffPNG, "r.png", "r.zip"}}) {
    // The name is built from the file finally written: saving "r.png" has to clear
    // ".r.zip.k3j4h5g6f7.tmp", not a name made from r.png.
    const std::string Leftover = "." + std::string(Target) + ".k3j4h5g6f7.tmp";
    // It has the same shape but belongs to another target, whose save might still be running, so
    // it must survive.
    const std::string Other = ".other.tuq.k3j4h5g6f7.tmp";
    WriteFileBytes(Path(Leftover), std::vector<uint8_t>{'P', 'K'});
    WriteFileBytes(Path(Other), std::vector<uint8_t>{'P', 'K'});
    ASSERT_EQ(Save(Format, Path(Name)), "") << Name;
    EXPECT_EQ(FindFiles(Folder, "*"), (std::vector<std::string>{Other, Target})) << Name;
    DeleteFile(Path(Target));
    DeleteFile(Path(Other));
  }
}

TEST_F(SaveReport, TargetsThatCannotBeWrittenAreReportedAndOddNamesAreKept)
{
  // A folder that is a file.
  WriteFileBytes(Path("plain"), std::vector<uint8_t>{'x'});
  EXPECT_EQ(Save(rffTuq, Path("plain/r.tuq")),
            "Cannot create folder \"" + Path("plain") + "\". File exists \r\nAt: SaveReport(SaveToFile, tuq)");

  // A folder without write permission (root writes anyway).
  if (geteuid() != 0) {
    const std::string Locked = Path("locked");
    ASSERT_TRUE(ForceDirectories(Locked));
    WriteFileBytes(Locked + "/r.pdf", std::vector<uint8_t>{'o', 'l', 'd'});
    // Mode 0500 lets the owner list and enter the folder but not add, rename or remove entries.
    // The old r.pdf stays readable, so its content can be compared afterwards.
    chmod(Locked.c_str(), 0500);
    const std::string Error = Save(rffPdf, Locked + "/r.pdf");
    // Given back before the checks, so that the folder can be emptied again whatever their
    // outcome.
    chmod(Locked.c_str(), 0700);
    EXPECT_NE(Error.find("Cannot create file \"" + Locked + "/r.pdf\". Permission denied"), std::string::npos) << Error;
    EXPECT_EQ(ReadFileBytes(Locked + "/r.pdf"), (std::vector<uint8_t>{'o', 'l', 'd'}));
  }

  // Shell and path characters are only characters of the name.
  const std::string Odd = Path("a b;$(touch pwned)'\"&|*?`.tuq");
  EXPECT_EQ(Save(rffTuq, Odd), "");
  EXPECT_TRUE(ZipHasEntry(Odd, "OrvanReport.xml"));
  // The part "dir/.." cancels out, so the report lands directly in the test folder.
  EXPECT_EQ(Save(rffPdf, Path("dir/../c.pdf")), "");
  EXPECT_TRUE(FileExists(Path("c.pdf")));
  EXPECT_FALSE(FileExists(Path("pwned")));
}

} // namespace
