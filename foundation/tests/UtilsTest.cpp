/*
 * Pins the helpers for folders, file names, date texts, scaling and buffers, with the most detail
 * on the temporary folder of each user. Those tests plant links, files and foreign folders under
 * the shared name, orvan-user- plus the user id, and check which folder GetUserTempFolder takes
 * and what the clean-up calls remove. Two tests need a separate process: they start a program
 * again with an environment variable and a filter for their own name, and the variable sends the
 * test body into its child branch. Only the superuser can give a folder away, so expectations for
 * foreign folders depend on geteuid or on the result of chown.
 */
#include "data/MemData.h"
#include "utUtils.h"

#include "utWin.h"

#include "os/OsApi.h"
#include "rtl/FileUtils.h"
#include "rtl/System.h"
#include "testing/CommaLocale.h"
#include "testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(Utils, Identity)
{
  EXPECT_EQ(GetProductTitle(), "Orvan Report Viewer");
  EXPECT_EQ(GetProgramKey(), "OrvanReportViewer");
  // This is the name of the running test program, so renaming the test target also changes the ini
  // and log names expected below.
  EXPECT_EQ(GetOwnModuleName(), "foundation_UtilsTest");
  // Only the last extension is exchanged, so prog.bin.exe becomes prog.bin.ini, and the folder of
  // the second argument is dropped.
  EXPECT_EQ(MakeFolderFileName("/d/", "/x/prog.bin.exe", ".ini"), "/d/prog.bin.ini");
  EXPECT_EQ(MakeIniFileName("/d/", "prog"), "/d/prog.ini");
}

TEST(Utils, FoldersOnCurrentVersions)
{
  const std::string Data = GetXdgDataHome() + "/Castrelo/OrvanReportViewer";
  EXPECT_EQ(GetCompanyDataFolder(), GetXdgDataHome() + "/Castrelo/");
  EXPECT_EQ(GetDataFolderPath(), Data);
  EXPECT_TRUE(DirectoryExists(Data));
  // GetDataFolder ends with a slash, GetDataFolderPath does not; callers append names to the first
  // directly.
  EXPECT_EQ(GetDataFolder(), Data + "/");
  EXPECT_EQ(GetAppIniFileName(), Data + "/foundation_UtilsTest.ini");
  EXPECT_EQ(GetAppLogFileName(), Data + "/Logs/foundation_UtilsTest.log");
  EXPECT_TRUE(DirectoryExists(Data + "/Logs"));
  EXPECT_EQ(GetTempFolder(),
            GetTempFolderPath() + "orvan-user-" + std::to_string(geteuid()) + "/Castrelo/OrvanReportViewer/");
  // Unlike the data and log folders, this one is only named by the call and not created.
  EXPECT_FALSE(DirectoryExists(GetTempFolder()));
  EXPECT_EQ(GetExeDir(), ExtractFilePath(ExeFileName()));
}

// The temporary folder lay in the folder every user shares, open to others as far as the umask left it.
// Failed too: another user who made the folder first (or a link or a file put in its place) stopped every later call
// with "is not this user's own", and the conversion of obsolete files with it.
TEST(Utils, TheTemporaryFolderIsTheUsersOwnAndPrivate)
{
  namespace fs = std::filesystem;
  const std::string Folder = GetTempFolderPath() + "orvan-user-" + std::to_string(geteuid());
  // lstat describes the entry itself and not the target of a link, so a planted link can be told
  // from a folder. A missing path gives a structure of zeros.
  const auto Status = [](const std::string& Path) {
    struct stat St
    {
    };
    if (lstat(Path.c_str(), &St) != 0)
      St = {};
    return St;
  };
  struct TCase
  {
    const char* Name;
    std::function<void()> Prepare;
    bool Own; // else the run takes a private folder of its own beside it
  };
  // The last row repeats the first one after a private folder has been in use: as soon as the
  // shared name is free again, the run must go back to it.
  const TCase Cases[] = {
      {"missing", [] {}, true},
      {"open to others",
       [&] {
         // The mode is set in a second step because the umask would take bits away at creation.
         fs::create_directory(Folder);
         chmod(Folder.c_str(), 0777);
       },
       true},
      {"a link to a folder", [&] { fs::create_directory_symlink(GetTempFolderPath(), Folder); }, false},
      {"a link to nothing", [&] { fs::create_symlink(Folder + "-none", Folder); }, false},
      {"a file", [&] { std::ofstream(Folder) << "x"; }, false},
      {"another user's",
       [&] {
         // For an ordinary user the chown fails and the folder remains his own, so that row then
         // expects the shared name.
         fs::create_directory(Folder);
         (void)!chown(Folder.c_str(), 4242, 4242); // only the superuser can give it away
       },
       geteuid() != 0},
      {"its own again", [] {}, true},
  };
  std::set<std::string> Private;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // remove_all deletes a link and not its target, so the row that links to the temporary folder
    // does not empty it.
    fs::remove_all(Folder);
    C.Prepare();
    // Recorded before the call, so that inode, mode and owner can be compared afterwards.
    const struct stat Planted = Status(Folder);
    std::string Got;
    ASSERT_NO_THROW(Got = GetUserTempFolder());
    EXPECT_EQ(GetCompanyTempFolder(), Got + "Castrelo/");
    if (C.Own) {
      EXPECT_EQ(Got, Folder + "/");
      // The mask drops the file type and keeps the permission bits. The folder planted with 0777
      // must have been narrowed to 0700, not refused.
      EXPECT_EQ(Status(Folder).st_mode & 07777, 0700u);
      continue;
    }
    ASSERT_EQ(Got.rfind(Folder + "-", 0), 0u) << Got;
    // The eight extra characters are the dash, six characters of the private name and the closing
    // slash.
    EXPECT_EQ(Got.size(), Folder.size() + 8) << Got;
    // The closing slash is cut off because lstat would follow a link if the path ended with one.
    const struct stat Taken = Status(Got.substr(0, Got.size() - 1));
    EXPECT_TRUE(S_ISDIR(Taken.st_mode));
    EXPECT_EQ(Taken.st_uid, geteuid());
    EXPECT_EQ(Taken.st_mode & 07777, 0700u);
    // A repeated call must return the same folder and not make another.
    EXPECT_EQ(GetUserTempFolder(), Got);
    Private.insert(Got);
    // What stands under the shared name is not touched.
    const struct stat After = Status(Folder);
    EXPECT_EQ(After.st_ino, Planted.st_ino);
    EXPECT_EQ(After.st_mode, Planted.st_mode);
    EXPECT_EQ(After.st_uid, Planted.st_uid);
  }
  // Three rows, or four for the superuser, end up in a private folder, yet the set holds one name
  // because they share it.
  EXPECT_EQ(Private.size(), 1u) << "one private folder for the run";
  fs::remove_all(Folder);
}

// The private folder of a run that found the shared name taken is logged and goes with what it holds when the program
// ends; so the check runs in a child.
TEST(Utils, ARunsPrivateTemporaryFolderIsLoggedAndGoesWithTheRun)
{
  const std::string Folder = GetTempFolderPath() + "orvan-user-" + std::to_string(geteuid());
  // Child branch: the variable holds the path of the file through which results go back to the
  // parent.
  if (const char* Out = std::getenv("ORVAN_UTILS_TEMP_CHILD")) {
    // Logging is switched on and the shared name blocked before the folder is asked for, since the
    // message under test is about that very choice.
    std::ofstream(GetAppIniFileName()) << "[General]\nLog=1\n";
    std::ofstream(Folder) << "x";
    const std::string Private = GetUserTempFolder();
    // A file, nested folders and a link make sure that the removal at the end goes deep but does
    // not pass through the link, which leads to the folder of out.txt.
    std::ofstream(Private + "scratch.pdf") << "%PDF";
    std::filesystem::create_directories(Private + "Castrelo/OrvanReportViewer");
    std::filesystem::create_directory_symlink(ExtractFileDir(Out), Private + "outside");
    std::ofstream(Out) << Private << "\n" << GetAppLogFileName() << "\n" << Folder << "\n";
    // The child returns normally, because the private folder is removed when the program ends.
    return;
  }
  const std::string Dir = orvantest::MakeTempFolder("private");
  // The filter names this same test, so the child enters the branch above. The parent reads the
  // log after the child has ended, so the child's files must outlive it.
  const std::string Cmd = "ORVAN_UTILS_TEMP_CHILD='" + Dir + "/out.txt' ORVAN_KEEP_TEST_FILES=1 '" + ExeFileName() +
                          "' --gtest_filter=Utils.ARunsPrivateTemporaryFolderIsLoggedAndGoesWithTheRun >'" + Dir +
                          "/child.txt' 2>&1";
  ASSERT_EQ(std::system(Cmd.c_str()), 0);
  std::ifstream In(Dir + "/out.txt");
  std::string Private, Log, Shared;
  std::getline(In, Private);
  std::getline(In, Log);
  std::getline(In, Shared);
  ASSERT_FALSE(Private.empty());
  // symlink_status does not follow links, so even a dangling link left at this path would count as
  // present.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Private))) << Private;
  EXPECT_TRUE(FileExists(Shared)) << "the planted file stays";
  EXPECT_TRUE(FileExists(Dir + "/out.txt")) << "nothing is followed through a link";
  const std::vector<uint8_t> Bytes = ReadFileBytes(Log);
  std::string Text;
  // The log is UTF-16 with the low byte first. The loop skips the two bytes of the mark and keeps
  // each low byte, so 41 00 gives "A", which is enough for ASCII text.
  for (size_t I = 2; I < Bytes.size(); I += 2)
    Text += static_cast<char>(Bytes[I]);
  EXPECT_NE(Text.find(": The temporary folder \"" + Shared + "\" is not this user's own: this run uses \"" +
                      Private.substr(0, Private.size() - 1) + "\".\r\n"),
            std::string::npos)
      << Text;
}

// Failed: folders of page files that saves killed in the middle left in the temporary folder stayed for ever.
TEST(Utils, TheUsersLeftoverTemporaryFoldersAreRemovedWithoutFollowingLinks)
{
  namespace fs = std::filesystem;
  const std::string Temp = GetTempFolderPath();
  const std::string Outside = orvantest::MakeTempFolder("outside");
  std::ofstream(Outside + "/keep") << "k";
  // Builds a leftover with nested folders and two links that lead to Outside, one of them deeper
  // down. The file "keep" there shows whether the removal went through a link.
  const auto Folder = [&](const std::string& Name) {
    fs::create_directories(Temp + Name + "/deeper/deepest");
    std::ofstream(Temp + Name + "/page_1.png") << "p";
    std::ofstream(Temp + Name + "/deeper/deepest/page_2.png") << "p";
    fs::create_directory_symlink(Outside, Temp + Name + "/deeper/link");
    fs::create_symlink(Outside + "/keep", Temp + Name + "/file-link");
  };
  Folder("left-1a2B3c");
  // The bare prefix is a matching name as well.
  Folder("left-");
  Folder("leftover"); // another prefix
  // The link and the file below match the prefix too, but only real folders may be removed.
  fs::create_directory_symlink(Outside, Temp + "left-link");
  std::ofstream(Temp + "left-file") << "f";
  fs::create_directory(Temp + "left-other");
  // If the chown fails, the folder is still the user's own and has to go like the others.
  const bool Given = chown((Temp + "left-other").c_str(), 4242, 4242) == 0;

  RemoveUserTempFolders("left-");
  std::vector<std::string> Stay;
  // The test looks for "left" without the dash, so that "leftover" is listed too.
  for (const auto& Entry : fs::directory_iterator(Temp))
    if (Entry.path().filename().string().starts_with("left"))
      Stay.push_back(Entry.path().filename().string());
  std::sort(Stay.begin(), Stay.end());
  std::vector<std::string> Expected = {"left-file", "left-link", "leftover"};
  // Position 2 keeps the list sorted: "left-other" comes after "left-link", and the dash sorts
  // before the "o" of "leftover".
  if (Given)
    Expected.insert(Expected.begin() + 2, "left-other");
  EXPECT_EQ(Stay, Expected);
  EXPECT_EQ(FindFiles(Outside, "*"), std::vector<std::string>{"keep"});
  EXPECT_TRUE(FileExists(Temp + "leftover/deeper/deepest/page_2.png"));
  // An empty prefix would fit every name in the temporary folder, so it must remove nothing.
  RemoveUserTempFolders("");
  EXPECT_TRUE(DirectoryExists(Temp + "leftover"));
  for (const std::string& Name : Stay)
    fs::remove_all(Temp + Name);
}

// The clean-up looked only into the folder of the current run, so what a killed run left in its private folder beside
// another user's stayed for ever; it also made the user's folder, or a new private folder, when it found none.
TEST(Utils, TheCleanUpLooksIntoThePrivateFoldersOfEveryRunOfTheUser)
{
  namespace fs = std::filesystem;
  const std::string Temp = GetTempFolderPath();
  const std::string Own = "orvan-user-" + std::to_string(geteuid());
  const std::string Outside = orvantest::MakeTempFolder("outside");
  std::ofstream(Outside + "/leftover") << "l";
  // A folder that a running program holds as its own.
  const auto Hold = [](const std::string& Folder) {
    const int Fd = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_EQ(flock(Fd, LOCK_EX), 0);
    return Fd;
  };
  const auto Given = [](const std::string& Path) { return chown(Path.c_str(), 4242, 4242) == 0; };
  struct TCase
  {
    std::string Name;
    std::function<void(const std::string& Path)> Make;
    // Cleaned tells whether the callback receives the folder, Stays whether the entry still exists
    // afterwards. The two are independent: a folder can be visited and kept.
    bool Cleaned;
    bool Stays;
  };
  int Held = -1;
  const bool Root = geteuid() == 0;
  // The user's main folder stays even when empty, while a private folder goes once it is empty and
  // nobody holds it.
  const TCase Cases[] = {
      {Own, [](const std::string& P) { fs::create_directory(P); }, true, true},
      {Own + "-killed", [](const std::string& P) { fs::create_directory(P); }, true, false},
      {Own + "-leftov",
       [](const std::string& P) {
         // The callback deletes this file, which leaves the folder empty and so due for removal.
         fs::create_directory(P);
         std::ofstream(P + "/leftover") << "l";
       },
       true, false},
      {Own + "-kept01",
       [](const std::string& P) {
         // The callback does not touch this file, and a folder that still holds something must
         // stay.
         fs::create_directory(P);
         std::ofstream(P + "/kept") << "k";
       },
       true, true},
      {Own + "-inuse1",
       [&](const std::string& P) {
         // This folder is empty, but the lock marks it as in use.
         fs::create_directory(P);
         Held = Hold(P);
       },
       true, true},
      {Own + "-other1",
       [&](const std::string& P) {
         // Without superuser rights the folder stays the user's own, so it is visited and removed
         // like any empty one.
         fs::create_directory(P);
         Given(P);
       },
       !Root, Root},
      {Own + "-link01", [&](const std::string& P) { fs::create_directory_symlink(Outside, P); }, false, true},
      {Own + "-file01", [](const std::string& P) { std::ofstream(P) << "f"; }, false, true},
      {Own + "0-abcdef", [](const std::string& P) { fs::create_directory(P); }, false, true}, // another user's name
      {"orvan-pages-abcdef", [](const std::string& P) { fs::create_directory(P); }, false, true},
  };
  for (const TCase& C : Cases)
    C.Make(Temp + C.Name);
  std::set<std::string> Cleaned;
  CleanUserTempFolders([&](const std::string& Folder) {
    Cleaned.insert(Folder);
    // The folder arrives with its closing slash, so the name is simply appended. Removing a file
    // that does not exist is no error.
    fs::remove(Folder + "leftover");
  });
  // The lock had to last through the whole clean-up; closing the descriptor releases it.
  close(Held);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(Cleaned.count(Temp + C.Name + "/"), C.Cleaned ? 1u : 0u);
    EXPECT_EQ(fs::exists(fs::symlink_status(Temp + C.Name)), C.Stays);
    fs::remove_all(Temp + C.Name);
  }
  EXPECT_TRUE(FileExists(Outside + "/leftover")) << "nothing is followed through a link";

  // The folder of this run, beside another user's, stays while the run lasts; nothing is created.
  std::ofstream(Temp + Own) << "x";
  // The planted file makes the run use its private folder. It is deleted straight afterwards, so
  // that the clean-up finds the shared name missing.
  const std::string Private = GetUserTempFolder();
  fs::remove(Temp + Own);
  Cleaned.clear();
  CleanUserTempFolders([&](const std::string& Folder) { Cleaned.insert(Folder); });
  EXPECT_EQ(Cleaned, std::set<std::string>{Private});
  EXPECT_TRUE(DirectoryExists(Private));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Temp + Own)));
}

// Below major version 6 the files lie in the program's folder, so the check runs in a copy of this program placed in
// a temporary folder.
TEST(Utils, FoldersBelowMajorVersionSix)
{
  // Child branch: the copy is named prog, which gives the ini and log names expected here.
  if (std::getenv("ORVAN_UTILS_CHILD") != nullptr) {
    OsSetVersionForTesting(5, 1);
    const std::string Exe = ExtractFilePath(ExeFileName());
    EXPECT_EQ(GetDataFolderPath(), Exe);
    EXPECT_EQ(GetAppIniFileName(), Exe + "prog.ini");
    EXPECT_EQ(GetAppLogFileName(), Exe + "Logs/prog.log");
    EXPECT_TRUE(DirectoryExists(Exe + "Logs"));
    OsResetVersionForTesting();
    return;
  }
  const std::string Folder = orvantest::MakeTempFolder();
  // The copy keeps the execute permission, and its folder becomes the program's folder.
  std::filesystem::copy_file(ExeFileName(), Folder + "/prog");
  const std::string Cmd = "ORVAN_UTILS_CHILD=1 '" + Folder +
                          "/prog' --gtest_filter=Utils.FoldersBelowMajorVersionSix >'" + Folder + "/out.txt' 2>&1";
  EXPECT_EQ(std::system(Cmd.c_str()), 0);
  // A filter that matches no test would also end with success, so this folder is the proof that
  // the child branch really ran.
  EXPECT_TRUE(DirectoryExists(Folder + "/Logs"));
}

TEST(Utils, FolderCreationFailureIsRaised)
{
  const std::string Folder = orvantest::MakeTempFolder();
  std::ofstream(Folder + "/file") << "x";
  // A file in the middle of the path makes creation fail for every user, the superuser included.
  EXPECT_THROW(EnsureDirectory(Folder + "/file/sub"), EInOutError);
  // An empty name must pass without an exception.
  EnsureDirectory("");
}

TEST(Utils, StandardDateTimeText)
{
  EXPECT_EQ(DateTimeToStdStr(EncodeDateTime(2024, 3, 5, 7, 8, 9, 0)), "05/03/2024 07:08:09");
  // The year is padded to four digits.
  EXPECT_EQ(FormatLogTime(EncodeDateTime(999, 12, 31, 23, 59, 59, 0)), "31/12/0999 23:59:59");
  EXPECT_EQ(FixedFormatSettings().DecimalSeparator, '.');
  // The slashes are quoted because a bare slash in such a format stands for the date separator of
  // the locale.
  EXPECT_EQ(FixedFormatSettings().ShortDateFormat, "DD\"/\"MM\"/\"YYYY");
  try {
    DateTimeToStdStr(NAN);
    FAIL() << "no exception";
  } catch (const EConvertError& E) {
    // The function adds its own name to the original message after a carriage return.
    EXPECT_EQ(E.Message(), "Invalid argument to date decode\rAt DateTimeToStdStr()");
  }
}

// A German locale writes dates with dots and numbers with a decimal comma; the fixed texts must not follow it.
TEST(Utils, StandardDateTimeTextUnderACommaLocale)
{
  testlocale::TCommaLocale Comma;
  // Without such a locale on the machine the test would prove nothing, so it is skipped.
  if (!Comma.Active())
    GTEST_SKIP() << "no locale with a decimal comma could be set";
  EXPECT_EQ(DateTimeToStdStr(EncodeDateTime(2024, 3, 5, 7, 8, 9, 0)), "05/03/2024 07:08:09") << Comma.Name();
  EXPECT_EQ(FormatLogTime(EncodeDateTime(2024, 12, 31, 23, 59, 58, 0)), "31/12/2024 23:59:58") << Comma.Name();
}

TEST(Utils, ScalingFormulas)
{
  // The highest 16-bit value is divided by the range: 65535 / 10 = 6553.5. Adding 32 to the
  // resolution, as in the next line, must not change the result.
  EXPECT_DOUBLE_EQ(AduFromResolution(16, 10), 6553.5);
  EXPECT_DOUBLE_EQ(AduFromResolution(16 + 32, 10), 6553.5);
  EXPECT_DOUBLE_EQ(AduFromResolution(12, -2e-12), -4095 / 2e-12);
  // A range of exactly 1e-12 is still refused with either sign, while the -2e-12 above is accepted
  // and keeps its sign.
  for (const double Range : {0.0, 1e-12, -1e-12}) {
    try {
      AduFromResolution(16, Range);
      FAIL() << Range;
    } catch (const Exception& E) {
      EXPECT_STREQ(E.ClassName(), "Exception");
      EXPECT_EQ(E.Message(), "Invalid amplitude range");
    }
  }
  // Here the full count of steps is divided, 4096 / 10, and not the highest value 4095 as in
  // AduFromResolution.
  EXPECT_DOUBLE_EQ(CalcBaseY(12, 10), 409.6);
  EXPECT_THROW(CalcBaseY(12, 0), EZeroDivide);
  EXPECT_DOUBLE_EQ(CalcBaseX(250), 100.0);
  // The factor is 100 / 250 = 0.4, so 501 gives 200.4 with no rounding.
  EXPECT_DOUBLE_EQ(CalcBaseX(501), 200.4);
}

TEST(Utils, AllocateBuffer)
{
  void* Buffer = nullptr;
  // The block is both returned and stored in the argument, and the caller releases it with
  // std::free.
  void* Result = AllocateBuffer(Buffer, 64);
  ASSERT_NE(Result, nullptr);
  EXPECT_EQ(Result, Buffer);
  std::free(Buffer);
  // A size of zero gives null without an exception; a negative size raises.
  EXPECT_EQ(AllocateBuffer(Buffer, 0), nullptr);
  EXPECT_THROW(AllocateBuffer(Buffer, -1), EOutOfMemory);
}

TEST(Utils, IsDataSetBrowsingOnlyInBrowseState)
{
  TComponent Root(nullptr);
  auto* Table = TComponent::Create<TdxMemData>(Root);
  auto* Id = TComponent::Create<TIntegerField>(Root);
  Id->SetFieldName("Id");
  // The field is attached while the table is still closed.
  Id->SetDataSet(Table);
  EXPECT_FALSE(IsDataSetBrowsing(*Table)); // inactive
  Table->Open();
  EXPECT_TRUE(IsDataSetBrowsing(*Table));
  // Append and Edit take the table out of the browse state until Post or Cancel, so an open table
  // alone is not enough for a true result.
  Table->Append();
  EXPECT_FALSE(IsDataSetBrowsing(*Table)); // inserting
  Id->SetAsInteger(1);
  Table->Post();
  EXPECT_TRUE(IsDataSetBrowsing(*Table));
  Table->Edit();
  EXPECT_FALSE(IsDataSetBrowsing(*Table)); // editing
  Table->Cancel();
}
