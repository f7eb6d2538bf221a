/*
 * Exercises the registration of the report viewer as handler of .tuq files, from registry keys and
 * desktop files to the user's handler lists. The fixture gives a test its own config and data
 * folders and fake cache tools through environment variables, so registration runs in full without
 * touching the real desktop. Tests then read back the registry values, the written files, the
 * tools' run log and the logged lines. The order of work they pin down is keys first, then the
 * MIME type, then the desktop entry. Later tests break one step at a time and check what is still
 * written, logged or raised.
 */
#include "FileStamps.h"
#include "utDesktopAssociation.h"
#include "utFileAssociation.h"

#include "dmStrings.h"
#include "utExceptions.h"

#include "os/Registry.h"
#include "testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <linux/capability.h>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The space in the path matters: commands have to quote it to stay one argument.
const std::string Program = "/opt/Orvan Viewer/OrvanReportViewer";

// A file that cannot be opened reads as an empty string, so a missing run log compares like an
// empty one, and a check against "" also shows that the file exists.
std::string ReadText(const std::string& FileName)
{
  std::ifstream In(FileName, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The stream is a temporary that closes at the end of its statement,
// so the text is on file before the caller changes permissions or starts the tool.
void WriteText(const std::string& FileName, const std::string& Text)
{
  fs::create_directories(fs::path(FileName).parent_path());
  std::ofstream(FileName, std::ios::binary) << Text;
}

// Collects the default values of the five keys registration deals with. A key that is missing or
// has no default value gets no entry, so a complete registration gives four entries:
// Orvan.Report.1 itself has none.
std::map<std::string, std::string> DefaultValues()
{
  std::map<std::string, std::string> Values;
  TRegistry Reg(KEY_READ);
  Reg.SetRootKey(HKEY_CLASSES_ROOT);
  for (const char* Key : {".tuq", "Orvan.Report.1", "Orvan.Report.1\\DefaultIcon",
                          "Orvan.Report.1\\shell\\open\\command", "Orvan.Report.1\\shell\\print\\command"}) {
    if (Reg.OpenKeyReadOnly(std::string("\\") + Key) && Reg.ValueExists(""))
      Values[Key] = Reg.ReadString("");
    Reg.CloseKey();
  }
  return Values;
}

// Puts a foreign value in place for a later registration to correct. A failed ASSERT_TRUE leaves
// this helper but not the calling test.
void SetDefaultValue(const std::string& Key, const std::string& Value)
{
  TRegistry Reg;
  Reg.SetRootKey(HKEY_CLASSES_ROOT);
  ASSERT_TRUE(Reg.OpenKey(Key, true));
  Reg.WriteString("", Value);
}

class FileAssociation : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The path is copied before Fresh replaces it; a pointer from getenv may not survive the
    // setenv.
    FOldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    Fresh();
  }
  void TearDown() override
  {
    setenv("PATH", FOldPath.c_str(), 1);
    unsetenv("XDG_CURRENT_DESKTOP");
  }

  // Fresh folders and cache tools.
  void Fresh()
  {
    FConfig = orvantest::MakeTempFolder("config");
    FData = orvantest::MakeTempFolder("data");
    FTools = orvantest::MakeTempFolder("bin");
    // The log lies beside the tools and appears with the first tool run; before that it reads as
    // empty.
    FToolLog = FTools + "/runs.log";
    setenv("XDG_CONFIG_HOME", FConfig.c_str(), 1);
    setenv("XDG_DATA_HOME", FData.c_str(), 1);
    // PATH holds nothing but the fake tools' folder, so an installed cache tool cannot be picked
    // up. The scripts still work: /bin/sh is named in full, and echo and the redirection belong to
    // the shell.
    setenv("PATH", FTools.c_str(), 1);
    WriteTool("update-mime-database", "mime.cache");
    WriteTool("update-desktop-database", "mimeinfo.cache");
    FStrings = TComponent::Create<TdtmStrings>();
    // Has to follow each new FStrings, since the global refers to the object held there.
    dtmStrings = FStrings.get();
  }

  // A stand-in for a cache tool: notes its run and writes the cache file.
  void WriteTool(const std::string& Name, const std::string& Cache)
  {
    const std::string File = FTools + "/" + Name;
    // $1 is the folder the tool is told to refresh. With FData "/t/data" the MIME tool logs
    // "update-mime-database /t/data/mime" and creates an empty /t/data/mime/mime.cache; it fails
    // if that folder does not exist.
    WriteText(File, "#!/bin/sh\necho \"" + Name + " $1\" >> '" + FToolLog + "'\n: > \"$1/" + Cache + "\"\n");
    // A file made by a stream has no execute permission, and the tool could not be started without
    // it.
    fs::permissions(File, fs::perms::owner_all);
  }

  // These paths are worked out at each call, so they follow the folders of the latest Fresh.
  std::string MimeFile() const { return MimePackageFileName(FData); }
  std::string DesktopFile() const { return DesktopEntryFileName(FData); }
  std::string ListFile() const { return MimeAppsListFileName(FConfig); }
  // Registers Program and returns the lines it logged.
  static std::vector<std::string> RegisterLogging()
  {
    // The lines are returned when registration succeeds; an exception would lose them, so tests
    // that expect one keep their own vector outside the call.
    std::vector<std::string> Lines;
    RegisterFileAssociation(Program, [&Lines](const std::string& Line) { Lines.push_back(Line); });
    return Lines;
  }

  std::string FConfig, FData, FTools, FToolLog, FOldPath;
  TObjectPtr<TdtmStrings> FStrings;
};

TEST_F(FileAssociation, FirstRegistrationWritesEveryValueAndFile)
{
  // The count is static and runs on across tests, so comparisons use a difference and not an
  // absolute number.
  const std::uint64_t Before = TRegistry::StoreWriteCount();
  RegisterFileAssociation(Program);
  EXPECT_GT(TRegistry::StoreWriteCount(), Before);

  // The icon value is the bare path with ",0", while the commands quote both the program and %1.
  // Comparing whole maps also shows that no fifth value was written.
  const std::map<std::string, std::string> Expected = {
      {".tuq", "Orvan.Report.1"},
      {"Orvan.Report.1\\DefaultIcon", "/opt/Orvan Viewer/OrvanReportViewer,0"},
      {"Orvan.Report.1\\shell\\open\\command", R"("/opt/Orvan Viewer/OrvanReportViewer" "%1" "open")"},
      {"Orvan.Report.1\\shell\\print\\command", R"("/opt/Orvan Viewer/OrvanReportViewer" "%1" "print")"},
  };
  EXPECT_EQ(DefaultValues(), Expected) << "the key Orvan.Report.1 itself has no value";

  // The text is spelled out here, so a change in the generator shows; later tests compare with the
  // generator's own result.
  EXPECT_EQ(ReadText(MimeFile()), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                                  "  <mime-type type=\"application/x-orvan-report\">\n"
                                  "    <comment>Orvan ECG report</comment>\n"
                                  "    <sub-class-of type=\"application/zip\"/>\n"
                                  "    <generic-icon name=\"x-office-document\"/>\n"
                                  "    <glob pattern=\"*.tuq\"/>\n"
                                  "  </mime-type>\n"
                                  "</mime-info>\n");
  EXPECT_EQ(ReadText(DesktopFile()), "[Desktop Entry]\n"
                                     "Type=Application\n"
                                     "Name=Orvan Report Viewer\n"
                                     "Exec=\"/opt/Orvan Viewer/OrvanReportViewer\" %f open\n"
                                     "MimeType=application/x-orvan-report;\n"
                                     "NoDisplay=true\n"
                                     "Terminal=false\n"
                                     "Actions=open;print;\n"
                                     "\n"
                                     "[Desktop Action open]\n"
                                     "Name=Open\n"
                                     "Exec=\"/opt/Orvan Viewer/OrvanReportViewer\" %f open\n"
                                     "\n"
                                     "[Desktop Action print]\n"
                                     "Name=Print\n"
                                     "Exec=\"/opt/Orvan Viewer/OrvanReportViewer\" %f print\n");
  // One run of each tool, MIME database first, each given the folder whose files were just
  // written.
  EXPECT_EQ(ReadText(FToolLog),
            "update-mime-database " + FData + "/mime\nupdate-desktop-database " + FData + "/applications\n");
  // With no earlier list, both sections are created, added associations before defaults.
  EXPECT_EQ(ReadText(ListFile()), "[Added Associations]\n"
                                  "application/x-orvan-report=castrelo-orvanreportviewer.desktop;\n"
                                  "\n"
                                  "[Default Applications]\n"
                                  "application/x-orvan-report=castrelo-orvanreportviewer.desktop;\n");
}

TEST_F(FileAssociation, SecondRegistrationWritesNothing)
{
  RegisterFileAssociation(Program);
  const std::uint64_t Writes = TRegistry::StoreWriteCount();
  const std::string Store = FConfig + "/Castrelo/registry/HKEY_CLASSES_ROOT.xml";
  // The registry store and the three desktop files. Their stamps reveal a rewrite even when the
  // text is the same, which comparing contents would miss.
  const std::vector<std::string> Files = {Store, MimeFile(), DesktopFile(), ListFile()};
  std::vector<TFileStamp> Stamps;
  for (const std::string& F : Files)
    Stamps.push_back(StampOf(F));
  const std::string Runs = ReadText(FToolLog);

  RegisterFileAssociation(Program);
  EXPECT_EQ(TRegistry::StoreWriteCount(), Writes);
  for (size_t I = 0; I < Files.size(); ++I)
    EXPECT_TRUE(StampOf(Files[I]) == Stamps[I]) << Files[I];
  EXPECT_EQ(ReadText(FToolLog), Runs) << "no cache is refreshed";
}

TEST_F(FileAssociation, OnlyChangedValuesAreRewritten)
{
  RegisterFileAssociation(Program);
  const TFileStamp Mime = StampOf(MimeFile());
  const TFileStamp Desktop = StampOf(DesktopFile());

  SetDefaultValue("\\.tuq", "Other.Handler");
  // Taken after SetDefaultValue, so the test's own write is not counted as one of the
  // registration's.
  std::uint64_t Writes = TRegistry::StoreWriteCount();
  RegisterFileAssociation(Program);
  // One write puts ".tuq" back; the other three values already match and are skipped.
  EXPECT_EQ(TRegistry::StoreWriteCount(), Writes + 1);
  EXPECT_EQ(DefaultValues().at(".tuq"), "Orvan.Report.1");
  EXPECT_TRUE(StampOf(DesktopFile()) == Desktop);

  // The program moved: the icon and both commands change, ".tuq" and the MIME type stay.
  const std::string Runs = ReadText(FToolLog);
  Writes = TRegistry::StoreWriteCount();
  RegisterFileAssociation("/usr/local/bin/OrvanReportViewer");
  // Three writes: the icon, the open command and the print command, each of which contains the
  // program path.
  EXPECT_EQ(TRegistry::StoreWriteCount(), Writes + 3);
  EXPECT_EQ(DefaultValues().at("Orvan.Report.1\\DefaultIcon"), "/usr/local/bin/OrvanReportViewer,0");
  EXPECT_TRUE(StampOf(MimeFile()) == Mime);
  EXPECT_FALSE(StampOf(DesktopFile()) == Desktop);
  EXPECT_NE(ReadText(DesktopFile()).find("Exec=\"/usr/local/bin/OrvanReportViewer\" %f print\n"), std::string::npos);
  // The MIME file kept its stamp, so its cache is left alone and the log grows by the desktop
  // tool's line.
  EXPECT_EQ(ReadText(FToolLog), Runs + "update-desktop-database " + FData + "/applications\n");
}

TEST_F(FileAssociation, MissingCacheToolsDoNotFailTheRegistration)
{
  // Fresh has already made the tools; pointing PATH at an empty folder hides them.
  setenv("PATH", orvantest::MakeTempFolder("nobin").c_str(), 1);
  ASSERT_NO_THROW(RegisterFileAssociation(Program));
  EXPECT_EQ(ReadText(MimeFile()), MimePackageText());
  EXPECT_EQ(ReadText(DesktopFile()), DesktopEntryText(Program));
}

TEST(DesktopAssociation, ExecLinesQuoteThePathAndEscapeItsSpecialCharacters)
{
  // Two layers of escaping meet here. Quoting puts a backslash before $, `, " and \, then the
  // desktop file's string rules double each backslash: $x becomes \$x and then \\$x, and a single
  // backslash ends as four. A percent sign is doubled instead, because % starts a field code such
  // as %f. The raw literals show the backslashes exactly as they stand in the file.
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"/usr/bin/viewer", R"("/usr/bin/viewer" %f open)"},
      {"/opt/a b/v", R"("/opt/a b/v" %f open)"},
      {"/opt/100%/v", R"("/opt/100%%/v" %f open)"},
      {"/opt/$x/`y`/v", R"("/opt/\\$x/\\`y\\`/v" %f open)"},
      {"/opt/q\"uote\\d/v", R"("/opt/q\\"uote\\\\d/v" %f open)"},
  };
  for (const auto& [Path, Exec] : Cases)
    EXPECT_EQ(DesktopExecText(Path, "open"), Exec) << Path;
}

TEST(DesktopAssociation, TheUsersHandlerListGainsTheViewerAndKeepsEverythingElse)
{
  const std::string Entry = "castrelo-orvanreportviewer.desktop";
  struct TCase
  {
    const char* Name;
    std::string Text;
    bool SetDefault;
    std::string Expected;
  };
  // Its sections stand in the opposite order to a newly made list, so the cases show that existing
  // sections stay where they are.
  const std::string Users = "# mine\n[Default Applications]\ntext/plain=vim.desktop;\n\n[Added Associations]\n"
                            "text/plain=vim.desktop;\n";
  // SetDefault permits a default entry but does not force one: a default already given for the
  // type stays, and so does a removal by the user, which leaves the text unchanged. An existing
  // handler line keeps its spacing and its CR LF ending, and a missing semicolon is added before
  // the viewer's name. A list that already names the viewer comes back unchanged, even without a
  // final line break; a break is supplied when a line has to follow.
  const TCase Cases[] = {
      {"no list", "", true,
       "[Added Associations]\napplication/x-orvan-report=" + Entry +
           ";\n\n[Default Applications]\n"
           "application/x-orvan-report=" +
           Entry + ";\n"},
      {"the user's list", Users, true,
       "# mine\n[Default Applications]\ntext/plain=vim.desktop;\napplication/x-orvan-report=" + Entry +
           ";\n\n[Added Associations]\ntext/plain=vim.desktop;\napplication/x-orvan-report=" + Entry + ";\n"},
      {"a default chosen elsewhere", Users, false,
       "# mine\n[Default Applications]\ntext/plain=vim.desktop;\n\n[Added Associations]\ntext/plain=vim.desktop;\n"
       "application/x-orvan-report=" +
           Entry + ";\n"},
      {"another handler of the type", "[Added Associations]\napplication/x-orvan-report = other.desktop\r\n", false,
       "[Added Associations]\napplication/x-orvan-report = other.desktop;" + Entry + ";\r\n"},
      {"the user's default for the type",
       "[Default Applications]\napplication/x-orvan-report=other.desktop;\n[Added Associations]\n"
       "application/x-orvan-report=" +
           Entry + ";other.desktop;",
       true,
       "[Default Applications]\napplication/x-orvan-report=other.desktop;\n[Added Associations]\n"
       "application/x-orvan-report=" +
           Entry + ";other.desktop;"},
      {"taken off the list by the user", "[Removed Associations]\napplication/x-orvan-report=" + Entry + ";\n", true,
       "[Removed Associations]\napplication/x-orvan-report=" + Entry + ";\n"},
      {"no line break at the end", "[Default Applications]\ntext/plain=vim.desktop;", true,
       "[Default Applications]\ntext/plain=vim.desktop;\napplication/x-orvan-report=" + Entry +
           ";\n\n[Added Associations]\napplication/x-orvan-report=" + Entry + ";\n"},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(MimeAppsWithViewer(C.Text, C.SetDefault), C.Expected) << C.Name;
}

TEST_F(FileAssociation, ADefaultTheUserChoseInAnyOfTheirListsStays)
{
  const std::string Choice = "[Default Applications]\napplication/x-orvan-report=other.desktop;\n";
  const std::string Added = "[Added Associations]\napplication/x-orvan-report=castrelo-orvanreportviewer.desktop;\n";
  struct TCase
  {
    bool InConfig; // the list lies in the configuration folder, else in the data folder's applications
    std::string Name;
    std::string Desktop; // XDG_CURRENT_DESKTOP
  };
  // XDG_CURRENT_DESKTOP may name several desktops separated by colons, and the list's prefix is
  // the name in lower case: "ubuntu:GNOME" leads to gnome-mimeapps.list.
  const TCase Cases[] = {{true, "mimeapps.list", ""},
                         {true, "kde-mimeapps.list", "KDE"},
                         {true, "gnome-mimeapps.list", "ubuntu:GNOME"},
                         {false, "mimeapps.list", ""}};
  for (const TCase& C : Cases) {
    // SetUp runs once per test, not per case; without new folders a choice from the previous case
    // would still be found.
    Fresh();
    setenv("XDG_CURRENT_DESKTOP", C.Desktop.c_str(), 1);
    const std::string File = (C.InConfig ? FConfig : FData + "/applications") + "/" + C.Name;
    WriteText(File, Choice);
    RegisterFileAssociation(Program);
    // When the choice is in the file registration edits, the viewer is added below it. Otherwise
    // the choosing file stays as it is, and the new list has no default section that could
    // override the choice.
    if (File == ListFile()) {
      EXPECT_EQ(ReadText(File), Choice + "\n" + Added) << File;
    } else {
      EXPECT_EQ(ReadText(File), Choice) << File;
      EXPECT_EQ(ReadText(ListFile()), Added) << File;
    }
  }
}

TEST_F(FileAssociation, WhatCannotBeDoneIsLoggedAndTheRestIsStillDone)
{
  // No cache tools: logged, nothing fails.
  setenv("PATH", orvantest::MakeTempFolder("nobin").c_str(), 1);
  // The whole vector is compared, so an extra line would fail the test as well as a missing one.
  EXPECT_EQ(RegisterLogging(), (std::vector<std::string>{
                                   "Desktop association: update-mime-database is not installed; the cache in " + FData +
                                       "/mime was not refreshed",
                                   "Desktop association: update-desktop-database is not installed; the cache in " +
                                       FData + "/applications was not refreshed",
                               }));
  EXPECT_EQ(ReadText(DesktopFile()), DesktopEntryText(Program));
  EXPECT_NE(ReadText(ListFile()), "");

  // A failing tool: logged.
  Fresh();
  // Overwriting keeps the file's mode, so the execute permission set by WriteTool still holds. The
  // MIME tool works as before and adds no line to the log.
  WriteText(FTools + "/update-desktop-database", "#!/bin/sh\nexit 3\n");
  EXPECT_EQ(RegisterLogging(), (std::vector<std::string>{"Desktop association: update-desktop-database " + FData +
                                                         "/applications ended with exit code 3"}));

  // No room for the MIME type: the entry and the handler list are still written, the first failure is raised.
  Fresh();
  // A plain file in the folder's place makes its creation fail even for root, which a permission
  // change would not.
  WriteText(FData + "/mime", "a file where the folder belongs");
  std::vector<std::string> Lines;
  // Stays empty if nothing is raised, and the comparison below then fails.
  std::string Message;
  try {
    RegisterFileAssociation(Program, [&Lines](const std::string& Line) { Lines.push_back(Line); });
  } catch (const Exception& E) {
    Message = E.Message();
  }
  // The same cause is reported twice: raised under the general message and logged under the
  // "Desktop association" prefix.
  const std::string Cause = "Cannot create folder \"" + FData + "/mime/packages\". Not a directory";
  EXPECT_EQ(Message, "Failed to register file association.\r\n" + Cause);
  EXPECT_EQ(Lines, std::vector<std::string>{"Desktop association: " + Cause});
  EXPECT_EQ(ReadText(DesktopFile()), DesktopEntryText(Program));
  EXPECT_NE(ReadText(ListFile()).find("castrelo-orvanreportviewer.desktop"), std::string::npos);
  EXPECT_EQ(DefaultValues().size(), 4u) << "the keys are written first";
}

// Turns the outcome into text that can be compared. ClassName is set when an Exception is caught
// and emptied when nothing is raised, so no name from an earlier call remains; exceptions of other
// types pass through.
std::string CaughtMessage(const std::function<void()>& Action, std::string& ClassName)
{
  try {
    Action();
  } catch (const Exception& E) {
    ClassName = E.ClassName();
    return E.Message();
  }
  ClassName.clear();
  return "(nothing raised)";
}

// While it lives the process meets file modes as an ordinary user does, also when it runs as root: the capabilities
// that override them are taken out of its effective set, and put back at the end.
class TFileModesHold
{
public:
  TFileModesHold()
  {
    // This version of the interface passes two data blocks of 32 capabilities each, hence the
    // arrays of two.
    FHeader.version = _LINUX_CAPABILITY_VERSION_3;
    // The header's pid is zero, which means the calling thread.
    FSaved = ::syscall(SYS_capget, &FHeader, FOld) == 0;
    if (!FSaved)
      return;
    __user_cap_data_struct Reduced[2] = {FOld[0], FOld[1]};
    // Both capabilities have numbers below 32, so their bits are in the first block. The permitted
    // set is left as it was, which lets the destructor raise them again.
    Reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    // FSaved now stands for both calls: it is true if the old sets were read and the reduced ones
    // took effect, and then there is something to put back.
    FSaved = ::syscall(SYS_capset, &FHeader, Reduced) == 0;
  }
  ~TFileModesHold()
  {
    if (FSaved)
      ::syscall(SYS_capset, &FHeader, FOld);
  }
  // A copy would restore the capabilities a second time, possibly while the original still has to
  // hold them back.
  TFileModesHold(const TFileModesHold&) = delete;
  TFileModesHold& operator=(const TFileModesHold&) = delete;

  bool Holding() const { return FSaved; }

private:
  __user_cap_header_struct FHeader{};
  __user_cap_data_struct FOld[2]{};
  bool FSaved = false;
};

// Registration emptied the user's mimeapps.list when another of the user's lists could not be read (one left owned by
// root by a tool run with sudo): the failed read left the new text empty, and that was written over the user's list.
TEST_F(FileAssociation, AListThatCannotBeReadLeavesTheUsersListWhole)
{
  // Names no handler for the report type and ends inside [Added Associations], so a correct
  // addition is exactly one line at the end: Users + Added.
  const std::string Users = "[Default Applications]\ntext/plain=vim.desktop;\napplication/pdf=evince.desktop;\n\n"
                            "[Added Associations]\ntext/plain=vim.desktop;gedit.desktop;\n";
  const std::string Added = "application/x-orvan-report=castrelo-orvanreportviewer.desktop;\n";
  struct TCase
  {
    const char* Name;
    bool InConfig;       // the list that cannot be read lies in the configuration folder, else in the data folder's
    std::string List;    // its name
    std::string Desktop; // XDG_CURRENT_DESKTOP
  };
  const TCase Cases[] = {{"a list of the data folder", false, "mimeapps.list", ""},
                         {"the desktop's list", true, "gnome-mimeapps.list", "GNOME"},
                         {"the user's list itself", true, "mimeapps.list", ""}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Fresh();
    setenv("XDG_CURRENT_DESKTOP", C.Desktop.c_str(), 1);
    WriteText(ListFile(), Users);
    const std::string Unreadable = (C.InConfig ? FConfig : FData + "/applications") + "/" + C.List;
    // In the third case both names are the same file, and the user's text must not be overwritten.
    if (Unreadable != ListFile())
      WriteText(Unreadable, "[Default Applications]\napplication/x-orvan-report=other.desktop;\n");
    // Done after the writing, since the file cannot be opened for it afterwards.
    fs::permissions(Unreadable, fs::perms::none);
    std::vector<std::string> Lines;
    std::string Class;
    std::string Message;
    {
      // Limited to this block, so the capabilities are back before the permissions are reset and
      // the results read.
      const TFileModesHold Modes;
      // Without the reduced set, root would read the list despite its mode and the failure under
      // test would not occur.
      ASSERT_TRUE(Modes.Holding());
      Message = CaughtMessage(
          [&Lines] { RegisterFileAssociation(Program, [&Lines](const std::string& L) { Lines.push_back(L); }); },
          Class);
    }
    // Gives back read access; otherwise an ordinary user's ReadText would return an empty string
    // for the list.
    fs::permissions(Unreadable, fs::perms::owner_read | fs::perms::owner_write);
    const std::string Cause = "Cannot open file \"" + Unreadable + "\". Permission denied";
    if (Unreadable == ListFile()) {
      // Nothing is known of the list: it stays as it is, and the registration fails.
      EXPECT_EQ(ReadText(ListFile()), Users);
      EXPECT_EQ(Message, "Failed to register file association.\r\n" + Cause);
      EXPECT_EQ(Lines, std::vector<std::string>{"Desktop association: " + Cause});
    } else {
      // The viewer joins the type's handlers; the default stays the unreadable list's to give.
      EXPECT_EQ(ReadText(ListFile()), Users + Added);
      EXPECT_EQ(Message, "(nothing raised)");
      EXPECT_EQ(Lines, std::vector<std::string>{"Desktop association: " + Cause +
                                                "; the report type's default application is left as it is"});
    }
    // Holds in all three cases: an unreadable list does not keep the desktop entry from being
    // written.
    EXPECT_EQ(ReadText(DesktopFile()), DesktopEntryText(Program));
  }
}

TEST_F(FileAssociation, ADesktopFolderThatCannotBeMadeFailsAfterTheKeys)
{
  WriteText(FData + "/plain-file", "x");
  // The data folder now lies below a plain file, so none of its folders can be created.
  setenv("XDG_DATA_HOME", (FData + "/plain-file/data").c_str(), 1);
  std::string Class;
  const std::string Message = CaughtMessage([] { RegisterFileAssociation(Program); }, Class);
  EXPECT_EQ(Class, "OrvanReportException");
  EXPECT_EQ(Message, "Failed to register file association.\r\nCannot create folder \"" + FData +
                         "/plain-file/data/mime/packages\". Not a directory");
  // Keys are written before desktop files and are not rolled back when the later step fails.
  EXPECT_EQ(DefaultValues().size(), 4u) << "the keys written before stay";
}

TEST_F(FileAssociation, ADamagedStoreFailsBeforeAnythingIsWritten)
{
  const std::string Store = FConfig + "/Castrelo/registry/HKEY_CLASSES_ROOT.xml";
  // The XML breaks off with its elements open, so the store cannot be parsed.
  WriteText(Store, "<registry><key>");
  std::string Class;
  const std::string Message = CaughtMessage([] { RegisterFileAssociation(Program); }, Class);
  EXPECT_EQ(Class, "OrvanReportException");
  // Searching backwards from position 0 can match nowhere but at the start, so this is a prefix
  // test; the parser's own detail after "damaged: " is left open.
  EXPECT_EQ(Message.rfind("Failed to register file association.\r\nRegistry store \"" + Store + "\" is damaged: ", 0),
            0u)
      << Message;
  // The registry step comes first, and its failure ends the registration before any MIME file is
  // made.
  EXPECT_FALSE(fs::exists(MimeFile()));
}

TEST_F(FileAssociation, AFailingWriteNamesTheCauseAndKeepsEarlierValues)
{
  RegisterFileAssociation(Program);
  // Two values now differ, so registration has two writes to do and the test can tell a stop at
  // the first from an attempt at both.
  SetDefaultValue("\\Orvan.Report.1\\DefaultIcon", "old icon");
  SetDefaultValue("\\Orvan.Report.1\\shell\\print\\command", "old print");

  // The store file cannot grow to its new size.
  const std::string Store = FConfig + "/Castrelo/registry/HKEY_CLASSES_ROOT.xml";
  rlimit Old{};
  getrlimit(RLIMIT_FSIZE, &Old);
  // By default this signal ends the process when a write passes the limit; ignored, the write
  // fails with "File too large" instead.
  const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit Small = Old;
  // The soft limit alone is lowered, so it can be raised again without privileges. It applies to
  // the whole process and to any file.
  Small.rlim_cur = 16;
  setrlimit(RLIMIT_FSIZE, &Small);
  std::string Class;
  const std::string Message = CaughtMessage([] { RegisterFileAssociation(Program); }, Class);
  // Limit and handler are restored before the checks, whose failure output may itself go to a
  // file.
  setrlimit(RLIMIT_FSIZE, &Old);
  std::signal(SIGXFSZ, OldHandler);

  EXPECT_EQ(Class, "OrvanReportException");
  EXPECT_EQ(Message,
            "Failed to register file association.\r\nCannot write registry store \"" + Store + "\": File too large");
  // Read through a new registry object. The icon comes before the print command in the order of
  // writing, so both old values remain when the icon's write fails.
  const std::map<std::string, std::string> Values = DefaultValues();
  EXPECT_EQ(Values.at("Orvan.Report.1\\DefaultIcon"), "old icon") << "the first write failed";
  EXPECT_EQ(Values.at("Orvan.Report.1\\shell\\print\\command"), "old print") << "nothing after it was tried";
}

} // namespace
