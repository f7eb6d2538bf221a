// ReportExport on the bundled sample, checked with the standard tools: the report file round trip, the protected PDF
// with its information and its millimetre grid, the zipped page images, the ECG XML document, wrong arguments, and a
// protected PDF save killed while it writes.

#include "MillimetrePaper.h"
#include "ReportExport.h"
#include "ReportPages.h"
#include "SampleReport.h"
#include "dmRptTable.h"
#include "utDataSetsToXML.h"
#include "utUtils.h"
#include "utZip.h"

#include "os/OsProcess.h"
#include "rtl/FileUtils.h"
#include "testing/TestEnvironment.h"
#include "testing/ToolRun.h"
#include "zip/ZipWriter.h"

#include <QImage>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

namespace {

using orvantest::Quoted;
using orvantest::RunTool;

const std::string Sample = std::string(ORVAN_EXAMPLES_DIR) + "/sample-13-lead.tuq";

// Arguments goes to the shell as it stands, so callers quote each path themselves. Environment
// stands before the program name as an assignment such as TZ=XXX-1 and holds for that one run.
orvantest::TToolRun Export(const std::string& Arguments, const std::string& Environment = "")
{
  return RunTool(Environment + " " + Quoted(ORVAN_REPORT_EXPORT) + " " + Arguments);
}

// Saves the sample as A and then A as B. Equal XML in both shows that a second save changes
// nothing, and equal page pictures show that the first one lost nothing visible.
TEST(ReportExport, AReportFileSavedTwiceHoldsOneIdenticalEntryAndShowsTheSamePages)
{
  const std::string Folder = orvantest::MakeTempFolder("tuq");
  const std::string A = Folder + "/A.tuq";
  const std::string B = Folder + "/B.tuq";
  const orvantest::TToolRun First = Export("--format tuq " + Quoted(Sample) + " " + Quoted(A));
  ASSERT_EQ(First.ExitCode, 0) << First.Output;
  // The tool reports the file it wrote on a line that ends with the path.
  EXPECT_NE(First.Output.find(A + "\n"), std::string::npos) << First.Output;
  ASSERT_EQ(Export("--format tuq " + Quoted(A) + " " + Quoted(B)).ExitCode, 0);
  for (const std::string& File : {A, B}) {
    // The listing has one name a line, so equality with a single line also proves that there is no
    // second entry.
    EXPECT_EQ(RunTool("unzip -Z1 " + Quoted(File)).Output, "OrvanReport.xml\n");
    // The exit code of a pipe is that of its last command, here xmllint, which fails on XML that
    // is not well formed or on empty input.
    EXPECT_EQ(RunTool("unzip -p " + Quoted(File) + " | xmllint --noout -").ExitCode, 0);
  }
  // The unpacked entries are compared, not the archives, because a zip also stores file times.
  EXPECT_EQ(RunTool("unzip -p " + Quoted(A)).Output, RunTool("unzip -p " + Quoted(B)).Output);

  const TReportPagesResult Original = WriteReportPages(Sample, Folder + "/sample", 40);
  const TReportPagesResult Saved = WriteReportPages(A, Folder + "/saved", 40);
  // The counts must agree first, since the loop takes the saved count to name pictures in both
  // folders.
  ASSERT_EQ(Saved.Pages, Original.Pages);
  for (int32_t Page = 1; Page <= Saved.Pages; ++Page) {
    const std::string Name = "/page_" + std::to_string(Page) + ".png";
    EXPECT_EQ(QImage(QString::fromStdString(Folder + "/saved" + Name)),
              QImage(QString::fromStdString(Folder + "/sample" + Name)))
        << Name;
  }
}

// Checks the document from outside: closed without the password, then its information, its text
// and its drawn grid with it, and last an unprotected save for contrast.
TEST(ReportExport, ThePdfAsksForItsPasswordAndKeepsTheMillimetreGrid)
{
  const std::string Folder = orvantest::MakeTempFolder("pdf");
  const std::string Pdf = Folder + "/o.pdf";
  ASSERT_EQ(Export("--format pdf --password abc " + Quoted(Sample) + " " + Quoted(Pdf)).ExitCode, 0);
  EXPECT_NE(RunTool("pdfinfo " + Quoted(Pdf)).ExitCode, 0);
  const std::string Info = RunTool("pdfinfo -upw abc " + Quoted(Pdf)).Output;
  // Each expected line is searched with its line end, so "Pages:           2" does not match a
  // document of 20 pages. The column spacing is that of pdfinfo and has to be kept.
  for (const std::string Line :
       {"Encrypted:       yes (print:yes copy:yes change:yes addNotes:yes algorithm:AES-256)", "Pages:           2",
        "Title:           ECG Report", "Subject:         ECG Report", "Keywords:        Castrelo, ECG Report",
        "Creator:         Orvan Report Viewer v. " ORVAN_PROJECT_VERSION ".0"})
    EXPECT_NE(Info.find(Line + "\n"), std::string::npos) << Line << "\n" << Info;
  // The text is split into lines because the lead names contain each other: a plain search for "I"
  // would be satisfied by "III", while a whole line equal to "I" is not.
  const std::vector<std::string> Text =
      pagemeasure::Lines(RunTool("pdftotext -upw abc -f 1 -l 1 " + Quoted(Pdf) + " -").Output);
  for (const char* Lead : {"I", "II", "III", "aVR", "aVL", "aVF", "V1", "V2", "V3", "V4", "V5", "V6"})
    EXPECT_NE(std::find(Text.begin(), Text.end(), Lead), Text.end()) << Lead;
  // Page 1 at ten pixels a millimetre.
  ASSERT_EQ(RunTool("pdftoppm -upw abc -f 1 -l 1 -scale-to-x 2970 -scale-to-y 2100 -png " + Quoted(Pdf) + " " +
                    Quoted(Folder + "/grid"))
                .ExitCode,
            0);
  // pdftoppm adds the page number to the name it is given, with one digit for a document of two
  // pages. The measures hold only at this size: 2970 pixels over 297 mm.
  pagemeasure::ExpectMillimetrePaper(Folder + "/grid-1.png");

  // Without a password the same command must leave the document open; otherwise the checks above
  // could pass for a tool that encrypts everything.
  const std::string Open = Folder + "/open.pdf";
  ASSERT_EQ(Export("--format pdf " + Quoted(Sample) + " " + Quoted(Open)).ExitCode, 0);
  EXPECT_NE(RunTool("pdfinfo " + Quoted(Open)).Output.find("Encrypted:       no\n"), std::string::npos);
}

// The password could only be given on the command line, where every local user reads it in the process list.
TEST(ReportExport, APasswordFileOrStandardInputProtectsThePdfAsThePasswordArgumentDoes)
{
  // Makes the same PDF with the password from three sources, and later from a file with a
  // byte-order mark, and compares each with the one made by --password.
  const std::string Folder = orvantest::MakeTempFolder("pwfile");
  // The line end after abc belongs to the file, not to the password, as the later opening with abc
  // shows.
  WriteFileBytes(Folder + "/pw", std::vector<uint8_t>{'a', 'b', 'c', '\n'});
  const std::string Open = "--format pdf " + Quoted(Sample) + " ";
  ASSERT_EQ(Export("--password abc " + Open + Quoted(Folder + "/arg.pdf")).ExitCode, 0);
  ASSERT_EQ(Export("--password-file " + Quoted(Folder + "/pw") + " " + Open + Quoted(Folder + "/file.pdf")).ExitCode,
            0);
  // The doubled backslash leaves \n for printf to turn into a line end. The pipe feeds the tool's
  // standard input, which "-" names as the password file.
  const orvantest::TToolRun Piped = RunTool("printf 'abc\\n' | " + Quoted(ORVAN_REPORT_EXPORT) + " --password-file - " +
                                            Open + Quoted(Folder + "/stdin.pdf"));
  ASSERT_EQ(Piped.ExitCode, 0) << Piped.Output;
  // The documents differ in their random owner passwords and identifiers: their decrypted content is compared.
  const auto Content = [&](const std::string& Name) {
    // Returns text, information and page pictures in this order; the check of the algorithm below
    // relies on the information being at index 1.
    const std::string Pdf = Quoted(Folder + "/" + Name + ".pdf");
    EXPECT_NE(RunTool("pdfinfo " + Pdf).ExitCode, 0) << Name << " opens without the password";
    // Twenty dots an inch keep the pictures small, and their files can be compared byte by byte
    // because the same program writes them all.
    EXPECT_EQ(RunTool("pdftoppm -upw abc -r 20 -png " + Pdf + " " + Quoted(Folder + "/" + Name)).ExitCode, 0);
    std::string Text = RunTool("pdftotext -upw abc " + Pdf + " -").Output;
    // The lines with dates are dropped, since runs at different moments would differ in them.
    std::string Info = RunTool("pdfinfo -upw abc " + Pdf + " | grep -v Date").Output;
    std::string Pages;
    for (const char* Page : {"-1.png", "-2.png"}) {
      const std::vector<uint8_t> Bytes = ReadFileBytes(Folder + "/" + Name + Page);
      Pages.append(Bytes.begin(), Bytes.end());
    }
    return std::vector<std::string>{Text, Info, Pages};
  };
  const std::vector<std::string> Argument = Content("arg");
  // Checked before the comparisons, because documents that agree with each other could still all
  // lack the expected encryption.
  ASSERT_NE(Argument[1].find("algorithm:AES-256"), std::string::npos) << Argument[1];
  EXPECT_EQ(Content("file"), Argument);
  EXPECT_EQ(Content("stdin"), Argument);

  // Failed: a byte-order mark that an editor put before the password became part of it.
  WriteFileBytes(Folder + "/bom", std::vector<uint8_t>{0xEF, 0xBB, 0xBF, 'a', 'b', 'c', '\n'});
  ASSERT_EQ(Export("--password-file " + Quoted(Folder + "/bom") + " " + Open + Quoted(Folder + "/bom.pdf")).ExitCode,
            0);
  EXPECT_EQ(Content("bom"), Argument);
}

// Failed: a leading UTF-8 byte-order mark was kept as the first three bytes of the password.
TEST(ReportExport, APasswordIsItsFirstLineWithoutLineEndAndByteOrderMark)
{
  const std::string Folder = orvantest::MakeTempFolder("pwlines");
  // The literals are split after each mark because a hex escape takes every hex digit that
  // follows: in "\xBFabc" the letters a, b and c would become part of the escape.
  const struct
  {
    std::string Text;
    std::string Password;
  } Cases[] = {
      {"abc\n", "abc"},
      {"abc\r\nsecond line\n", "abc"},
      {"\xEF\xBB\xBF"
       "abc\n",
       "abc"},
      {"\xEF\xBB\xBF"
       "abc\r\n",
       "abc"},
      {"\xEF\xBB\xBF\xEF\xBB\xBF"
       "abc",
       "\xEF\xBB\xBF"
       "abc"},                            // one mark is taken away, not every one
      {"a\xEF\xBB\xBF", "a\xEF\xBB\xBF"}, // a mark inside is a part of it
  };
  for (const auto& C : Cases) {
    WriteFileBytes(Folder + "/pw", std::vector<uint8_t>(C.Text.begin(), C.Text.end()));
    // This stream is empty, so a password that comes back can only have been read from the file.
    std::istringstream None;
    EXPECT_EQ(ReadPasswordFile(Folder + "/pw", None), C.Password) << C.Text;
    // The same text through "-" must give the same password, which holds both sources to one set
    // of rules.
    std::istringstream Input(C.Text);
    EXPECT_EQ(ReadPasswordFile("-", Input), C.Password) << C.Text;
  }
  // A file that holds the mark alone holds no password.
  for (const std::string Text : {"\xEF\xBB\xBF", "\xEF\xBB\xBF\r\n"}) {
    // Once the mark is taken away, the first text is empty and the second has only a line end, so
    // the first line is empty in both and must be refused.
    std::istringstream Input(Text);
    try {
      ReadPasswordFile("-", Input);
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& E) {
      // The message names the source as it was given, here the dash. An exception of another type
      // is not caught and fails the test.
      EXPECT_EQ(E.Message(), "The password file \"-\" holds no password.");
    }
  }
}

// The folders, files and links named as the folders that page-image saves once wrote their pages in.
std::vector<std::string> PageFolders()
{
  // The order of a directory listing is not defined, so this result suits a comparison with an
  // empty list but not with a list of several names.
  std::vector<std::string> Names;
  for (const auto& Entry : std::filesystem::directory_iterator(GetTempFolderPath()))
    if (Entry.path().filename().string().starts_with("orvan-pages-"))
      Names.push_back(Entry.path().filename().string());
  return Names;
}

// For both picture formats, checks the archive's name, entries and encryption, then that neither
// the target folder nor the temporary folder keeps a loose page.
TEST(ReportExport, PageImagesAreZippedWithThePasswordAndNoPageIsLeft)
{
  // Format name and file extension are kept apart because they differ for JPEG: --format jpeg
  // writes pages ending in .jpg.
  for (const auto& [Format, Ext] : {std::pair{"png", "png"}, std::pair{"jpeg", "jpg"}}) {
    const std::string Folder = orvantest::MakeTempFolder(Format);
    const std::string Archive = Folder + "/i.zip";
    // The target is given as i.x on purpose: the tool replaces the extension by .zip and builds
    // the page names i_1 and i_2 from the stem.
    const orvantest::TToolRun Run =
        Export(std::string("--format ") + Format + " --password pw " + Quoted(Sample) + " " + Quoted(Folder + "/i.x"));
    ASSERT_EQ(Run.ExitCode, 0) << Run.Output;
    EXPECT_NE(Run.Output.find(Archive + "\n"), std::string::npos) << Run.Output;
    EXPECT_EQ(RunTool("unzip -Z1 " + Quoted(Archive)).Output, std::string("i_1.") + Ext + "\ni_2." + Ext + "\n");
    // grep -c counts matching lines and zipinfo prints one such line for an entry, so 2 means that
    // both pages are encrypted.
    EXPECT_EQ(RunTool("zipinfo -v " + Quoted(Archive) + " | grep -c 'file security status: *encrypted'").Output, "2\n");
    EXPECT_EQ(RunTool("unzip -P pw -t " + Quoted(Archive)).ExitCode, 0);
    // A wrong password has to fail as well; the success with pw alone would not prove that the
    // password matters.
    EXPECT_NE(RunTool("unzip -P no -t " + Quoted(Archive)).ExitCode, 0);
    EXPECT_EQ(FindFiles(Folder, "*"), std::vector<std::string>{"i.zip"});
    EXPECT_EQ(PageFolders(), std::vector<std::string>{});
    // The picture is taken straight from the archive as bytes. Its expected size is landscape A4
    // at 96 dpi: 297 / 25.4 * 96 = 1122.5, rounded to 1123, and 210 / 25.4 * 96 = 793.7, rounded
    // to 794.
    const std::string Page = RunTool("unzip -P pw -p " + Quoted(Archive) + " i_1." + Ext).Output;
    EXPECT_EQ(QImage::fromData(reinterpret_cast<const uchar*>(Page.data()), static_cast<int>(Page.size())).size(),
              QSize(1123, 794))
        << Format;
  }
}

// Failed: after an attribute value holding "<!--" (which the parser accepts) the NULs of the text that followed were
// no longer left out, and "Da&#0;na" was saved as "Da".
TEST(ReportExport, ANulIsLeftOutAfterAnAttributeThatOpensAComment)
{
  // Edits the sample's XML as text, packs it again as a report and saves that through the tool,
  // then looks at the name in the result.
  const std::string Folder = orvantest::MakeTempFolder("nul");
  std::string Xml = RunTool("unzip -p " + Quoted(Sample) + " OrvanReport.xml").Output;
  // Ends with the opening quote of the value, so both the replacement and the final search are
  // tied to the First_Name field and not to another place where Dana occurs.
  const std::string Name = "FieldName=\"First_Name\" FieldValue=\"";
  for (const auto& [From, To] : {std::pair{std::string("<Tables "), std::string("<Tables Note=\"<!--\" ")},
                                 std::pair{Name + "Dana\"", Name + "Da&#0;na\""}}) {
    // Only the first occurrence is changed. The assertion stops the test if the sample no longer
    // holds the text, since it would then pass without testing anything.
    const size_t At = Xml.find(From);
    ASSERT_NE(At, std::string::npos) << From;
    Xml.replace(At, From.size(), To);
  }
  WriteFileBytes(Folder + "/OrvanReport.xml", std::vector<uint8_t>(Xml.begin(), Xml.end()));
  ASSERT_EQ(ZipFilesToArchive({Folder + "/OrvanReport.xml"}, Folder + "/nul.tuq"), 1);
  const orvantest::TToolRun Run =
      Export("--format tuq " + Quoted(Folder + "/nul.tuq") + " " + Quoted(Folder + "/out.tuq"));
  ASSERT_EQ(Run.ExitCode, 0) << Run.Output;
  const std::string Saved = RunTool("unzip -p " + Quoted(Folder + "/out.tuq") + " OrvanReport.xml").Output;
  // The closing quote is part of the search: the halves "Da" and "na" must have joined to the full
  // value, and a value cut off at "Da" does not match.
  EXPECT_NE(Saved.find(Name + "Dana\""), std::string::npos);
}

// Compares the document's own lists and counts with each other and runs the export in two time
// zones, set for the tool's process alone.
TEST(ReportExport, TheEcgXmlDocumentAgreesWithItselfAndFollowsTZ)
{
  const std::string Folder = orvantest::MakeTempFolder("xml");
  const std::string Xml = Folder + "/e.xml";
  // The TZ notation counts hours west of Greenwich as positive, so the signs turn round: XXX-1 is
  // one hour east and gives +1.00, XXX+5 is five hours west and gives -5.00.
  for (const auto& [TZ, Text] : {std::pair{"XXX-1", "+1.00"}, std::pair{"XXX+5", "-5.00"}}) {
    ASSERT_EQ(Export("--format ecgxml " + Quoted(Sample) + " " + Quoted(Xml), std::string("TZ=") + TZ).ExitCode, 0);
    EXPECT_EQ(RunTool("xmllint --noout " + Quoted(Xml)).ExitCode, 0);
    const auto XPath = [&](const std::string& Path) {
      std::string Value = RunTool("xmllint --xpath " + Quoted(Path) + " " + Quoted(Xml)).Output;
      // xmllint ends its answer with a line end, which would spoil the exact comparisons.
      while (!Value.empty() && Value.back() == '\n')
        Value.pop_back();
      return Value;
    };
    EXPECT_EQ(XPath("string(//BridgeTimeZone/@Value)"), Text) << TZ;
    const std::string Count = XPath("string(//LeadCount/@Value)");
    const std::string Names = XPath("string(//LeadNames/@Value)");
    const std::string Lengths = XPath("string(//LeadLengths/@Value)");
    // Items are one more than the commas, so "I,II,III" has 2 commas and 3 items. The empty list
    // is handled apart, as it would otherwise count as one.
    const auto Items = [](const std::string& List) {
      return List.empty() ? 0 : 1 + static_cast<int>(std::count(List.begin(), List.end(), ','));
    };
    EXPECT_EQ(Count, "12");
    EXPECT_EQ(Items(Names), 12);
    EXPECT_EQ(Items(Lengths), 12);
    // The child elements are counted too, so the stated count, the names, the lengths and the data
    // itself must agree.
    EXPECT_EQ(XPath("count(//ECGData/*)"), "12");
  }
}

// Failed: a report one of whose leads held bytes after its Y blob had its pages written and was saved in every format
// with that lead drawn wrong, each run ending with exit 0 and no word.
TEST(ReportExport, AReportWithADamagedLeadIsRefusedOnEveryRoadNamingTheLead)
{
  // Builds a report with one damaged lead, then expects the same refusal from the page writer in
  // this process and from the tool in each format.
  const std::string Folder = orvantest::MakeTempFolder("damaged");
  const std::string Report = Folder + "/damaged.tuq";
  std::string Lead;
  {
    // The inner block ends the module's life once the file is written, so what follows sees the
    // report only through the file.
    TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
    for (TDataSet* T : M->ReportFileTables())
      T->Open();
    samplereport::FillSampleReport(*M, 2);
    M->TblRptLeads_->DisableControls();
    // Row 2 is the row the expected message names; the lead's name is read from the table, so it
    // follows the sample's row order.
    M->TblRptLeads_->SetRecNo(2);
    Lead = M->TblRptLeads_LeadName->AsString();
    TBytes Field = M->TblRptLeads_Lead_Data->AsBytes();
    // The blob itself stays whole and 100 bytes are put behind it, which is the number the message
    // must give.
    Field.insert(Field.end(), 100, 0x5a);
    // A field takes a new value only while its record is being edited, and Post must come before
    // the save so that the file holds the changed row.
    M->TblRptLeads_->Edit();
    M->TblRptLeads_Lead_Data->SetAsBytes(Field);
    M->TblRptLeads_->Post();
    SaveDataSetsToFile(TuqXmlEntryName, Report, M->ReportFileTables(), ReportFileTableNames, ReportFileDescription, 0,
                       "", doNodeAutoIndent);
  }
  const std::string Refused = "The lead \"" + Lead +
                              "\" in row 2 of the Leads table cannot be read: Damaged sample blob: 100 bytes follow "
                              "the lead's Y blob \r\nAt: TdtmRptTable.LoadMemTablesFromTuqFile()";
  try {
    WriteReportPages(Report, Folder + "/pages", 40);
    ADD_FAILURE() << "the pages were written";
  } catch (const Exception& E) {
    // Only the beginning is compared, because the message may go on after this text. substr stops
    // at the end of a shorter message, which then simply fails to match.
    EXPECT_EQ(E.Message().substr(0, Refused.size()), Refused);
  }
  for (const char* Format : {"tuq", "pdf", "png", "jpeg", "ecgxml"}) {
    const orvantest::TToolRun Run =
        Export(std::string("--format ") + Format + " " + Quoted(Report) + " " + Quoted(Folder + "/out." + Format));
    // Exit code 1 stands for a run that failed, as opposed to 2 for wrong arguments.
    EXPECT_EQ(Run.ExitCode, 1) << Format << "\n" << Run.Output;
    EXPECT_NE(Run.Output.find(Refused), std::string::npos) << Format << "\n" << Run.Output;
  }
  // A refused report must leave no output behind, not even an unfinished file.
  EXPECT_EQ(FindFiles(Folder, "*"), std::vector<std::string>{"damaged.tuq"});
}

// Each case gives the arguments, the exit code and a part of the output. Code 2 goes with
// arguments the tool rejects, code 1 with a well-formed call that fails while it runs.
TEST(ReportExport, WrongArgumentsAndUnwritableTargetsEndWithAMessage)
{
  const std::string Folder = orvantest::MakeTempFolder("bad");
  struct TCase
  {
    std::string Arguments;
    int ExitCode;
    std::string Message;
  };
  // This plain file serves twice: as a parent folder that cannot be created because the name is
  // taken, and as an existing password file for the call that gives two passwords.
  WriteFileBytes(Folder + "/file", std::vector<uint8_t>{'x'});
  // The last case redirects standard input from /dev/null, so the tool reads an empty password at
  // once instead of waiting for input.
  for (const TCase& C :
       {TCase{"", 2, "usage: ReportExport"}, TCase{"--format gif a b", 2, "Unknown format \"gif\""},
        TCase{"--format pdf " + Quoted(Folder + "/missing.tuq") + " " + Quoted(Folder + "/o.pdf"), 1, "No such file"},
        TCase{"--format pdf " + Quoted(Sample) + " " + Quoted(Folder + "/file/o.pdf"), 1,
              "Cannot create folder \"" + Folder + "/file\""},
        TCase{"--format pdf --password-file " + Quoted(Folder + "/none") + " " + Quoted(Sample) + " " +
                  Quoted(Folder + "/o.pdf"),
              1, "Cannot open file \"" + Folder + "/none\""},
        TCase{"--format pdf --password-file " + Quoted(Folder + "/file") + " --password x " + Quoted(Sample) + " " +
                  Quoted(Folder + "/o.pdf"),
              2, "ReportExport: give one password, by --password-file or by --password\nusage: ReportExport"},
        TCase{"--format pdf --password-file - " + Quoted(Sample) + " " + Quoted(Folder + "/o.pdf") + " </dev/null", 1,
              "ReportExport: EConvertError: The password file \"-\" holds no password.\n"}}) {
    const orvantest::TToolRun Run = Export(C.Arguments);
    EXPECT_EQ(Run.ExitCode, C.ExitCode) << C.Arguments << "\n" << Run.Output;
    EXPECT_NE(Run.Output.find(C.Message), std::string::npos) << C.Arguments << "\n" << Run.Output;
  }
  // None of the failing calls may leave a target file, so the folder still holds just the file
  // made above.
  EXPECT_EQ(FindFiles(Folder, "*"), std::vector<std::string>{"file"});
}

// A protected PDF save killed while it wrote its pages: they stood unprotected in a file that nothing removed. Now
// they stand only in the user's own temporary folder, the old target stays whole, and the next save removes them.
TEST(ReportExport, AKilledProtectedPdfSaveLeavesItsPagesOnlyInTheUsersOwnFolderUntilTheNextSave)
{
  const std::string Folder = orvantest::MakeTempFolder("killed");
  const std::string Report = Folder + "/long.tuq";
  // Ten minutes at 250 samples a second give 150000 samples for each lead, spread over many pages,
  // so the save lasts long enough to be caught in the middle.
  samplereport::WriteSampleReport(Report, 1, 600);
  const std::string Target = Folder + "/report.pdf";
  const std::vector<uint8_t> Old = {'o', 'l', 'd'};
  WriteFileBytes(Target, Old);
  const std::string Own = GetUserTempFolder();
  // The folder must be empty at the start, or a leftover of an earlier run would be taken for the
  // scratch file of this one.
  ASSERT_TRUE(FindFiles(Own, "*").empty());
  int64_t Pid = 0;
  // The tool is started directly, not through a shell, so Pid is the tool's own process and the
  // kill reaches it. For the same reason the paths are not quoted.
  ASSERT_EQ(OsStartProcess({ORVAN_REPORT_EXPORT, "--format", "pdf", "--password", "abc", Report, Target}, Pid), 0);
  // Killed once pages stand in the scratch file.
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  std::vector<std::string> Scratch;
  // Polls until the scratch file has content, the tool ends by itself or two minutes pass. Scratch
  // keeps the result of the last look, which the checks after the kill use.
  while (OsProcessExitCode(Pid) == OsStillActive && std::chrono::steady_clock::now() < Deadline) {
    Scratch = FindFiles(Own, ".report.pdf.*.tmp");
    // The empty list is tested first, since Scratch[0] exists only when a file was found. A size
    // above 0 means that writing has begun, not just that the file was created.
    if (!Scratch.empty() && FileSizeOf(Own + Scratch[0]) > 0)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(static_cast<pid_t>(Pid), SIGKILL);
  // The kill only sends the signal; waiting makes sure the process is gone and can change no file
  // while the folders are examined.
  OsWaitForProcess(Pid);
  OsCloseProcess(Pid);
  ASSERT_EQ(Scratch.size(), 1u) << "the save ended before its pages were written";
  // The target still has its old bytes, so the save does not write into it before the document is
  // complete.
  EXPECT_EQ(ReadFileBytes(Target), Old);
  EXPECT_EQ(FindFiles(Folder, "*"), (std::vector<std::string>{"long.tuq", "report.pdf"}));
  // The user's folder holds the scratch file and nothing else, so all that the killed save left is
  // accounted for.
  EXPECT_EQ(FindFiles(Own, "*"), Scratch);

  // This save has another target, another report and no password, and still clears the remains:
  // the cleaning does not depend on repeating the interrupted save.
  ASSERT_EQ(Export("--format pdf " + Quoted(Sample) + " " + Quoted(Folder + "/next.pdf")).ExitCode, 0);
  EXPECT_TRUE(FindFiles(Own, "*").empty());
}

} // namespace
