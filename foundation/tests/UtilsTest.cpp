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

#include <sys/stat.h>
#include <unistd.h>

TEST(Utils, Identity)
{
  EXPECT_EQ(GetProductTitle(), "Orvan Report Viewer");
  EXPECT_EQ(GetProgramKey(), "OrvanReportViewer");
  EXPECT_EQ(GetOwnModuleName(), "foundation_UtilsTest");
  EXPECT_EQ(MakeFolderFileName("/d/", "/x/prog.bin.exe", ".ini"), "/d/prog.bin.ini");
  EXPECT_EQ(MakeIniFileName("/d/", "prog"), "/d/prog.ini");
}

TEST(Utils, FoldersOnCurrentVersions)
{
  const std::string Data = GetXdgDataHome() + "/Castrelo/OrvanReportViewer";
  EXPECT_EQ(GetCompanyDataFolder(), GetXdgDataHome() + "/Castrelo/");
  EXPECT_EQ(GetDataFolderPath(), Data);
  EXPECT_TRUE(DirectoryExists(Data));
  EXPECT_EQ(GetDataFolder(), Data + "/");
  EXPECT_EQ(GetAppIniFileName(), Data + "/foundation_UtilsTest.ini");
  EXPECT_EQ(GetAppLogFileName(), Data + "/Logs/foundation_UtilsTest.log");
  EXPECT_TRUE(DirectoryExists(Data + "/Logs"));
  EXPECT_EQ(GetTempFolder(),
            GetTempFolderPath() + "orvan-user-" + std::to_string(geteuid()) + "/Castrelo/OrvanReportViewer/");
  EXPECT_FALSE(DirectoryExists(GetTempFolder()));
  EXPECT_EQ(GetExeDir(), ExtractFilePath(ExeFileName()));
}

// The temporary folder lay in the folder every user shares, open to others as far as the umask left it.
TEST(Utils, TheTemporaryFolderIsTheUsersOwnAndPrivate)
{
  namespace fs = std::filesystem;
  const std::string Folder = GetTempFolderPath() + "orvan-user-" + std::to_string(geteuid());
  const auto Mode = [&] {
    struct stat St
    {
    };
    return lstat(Folder.c_str(), &St) == 0 ? St.st_mode & 07777 : 0u;
  };
  const std::string Refused = "The temporary folder \"" + Folder + "\" is not this user's own.";
  struct TCase
  {
    const char* Name;
    std::function<void()> Prepare;
    std::string Error; // "" when the folder is the user's, mode 0700
  };
  const TCase Cases[] = {
      {"missing", [] {}, ""},
      {"open to others",
       [&] {
         fs::create_directory(Folder);
         chmod(Folder.c_str(), 0777);
       },
       ""},
      {"a link to a folder", [&] { fs::create_directory_symlink(GetTempFolderPath(), Folder); }, Refused},
      {"a file", [&] { std::ofstream(Folder) << "x"; }, Refused},
      {"another user's",
       [&] {
         fs::create_directory(Folder);
         (void)!chown(Folder.c_str(), 4242, 4242); // only the superuser can give it away
       },
       geteuid() == 0 ? Refused : ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    fs::remove_all(Folder);
    C.Prepare();
    std::string Error;
    try {
      EXPECT_EQ(GetUserTempFolder(), Folder + "/");
      EXPECT_EQ(GetCompanyTempFolder(), Folder + "/Castrelo/");
    } catch (const EInOutError& E) {
      Error = E.Message();
    }
    EXPECT_EQ(Error, C.Error);
    if (C.Error.empty()) {
      EXPECT_EQ(Mode(), 0700u);
    }
  }
  fs::remove_all(Folder);
}

// Below major version 6 the files lie in the program's folder, so the check runs in a copy of this program placed in
// a temporary folder.
TEST(Utils, FoldersBelowMajorVersionSix)
{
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
  std::filesystem::copy_file(ExeFileName(), Folder + "/prog");
  const std::string Cmd = "ORVAN_UTILS_CHILD=1 '" + Folder +
                          "/prog' --gtest_filter=Utils.FoldersBelowMajorVersionSix >'" + Folder + "/out.txt' 2>&1";
  EXPECT_EQ(std::system(Cmd.c_str()), 0);
  EXPECT_TRUE(DirectoryExists(Folder + "/Logs"));
}

TEST(Utils, FolderCreationFailureIsRaised)
{
  const std::string Folder = orvantest::MakeTempFolder();
  std::ofstream(Folder + "/file") << "x";
  EXPECT_THROW(EnsureDirectory(Folder + "/file/sub"), EInOutError);
  EnsureDirectory("");
}

TEST(Utils, StandardDateTimeText)
{
  EXPECT_EQ(DateTimeToStdStr(EncodeDateTime(2024, 3, 5, 7, 8, 9, 0)), "05/03/2024 07:08:09");
  EXPECT_EQ(FormatLogTime(EncodeDateTime(999, 12, 31, 23, 59, 59, 0)), "31/12/0999 23:59:59");
  EXPECT_EQ(FixedFormatSettings().DecimalSeparator, '.');
  EXPECT_EQ(FixedFormatSettings().ShortDateFormat, "DD\"/\"MM\"/\"YYYY");
  try {
    DateTimeToStdStr(NAN);
    FAIL() << "no exception";
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "Invalid argument to date decode\rAt DateTimeToStdStr()");
  }
}

// A German locale writes dates with dots and numbers with a decimal comma; the fixed texts must not follow it.
TEST(Utils, StandardDateTimeTextUnderACommaLocale)
{
  testlocale::TCommaLocale Comma;
  if (!Comma.Active())
    GTEST_SKIP() << "no locale with a decimal comma could be set";
  EXPECT_EQ(DateTimeToStdStr(EncodeDateTime(2024, 3, 5, 7, 8, 9, 0)), "05/03/2024 07:08:09") << Comma.Name();
  EXPECT_EQ(FormatLogTime(EncodeDateTime(2024, 12, 31, 23, 59, 58, 0)), "31/12/2024 23:59:58") << Comma.Name();
}

TEST(Utils, ScalingFormulas)
{
  EXPECT_DOUBLE_EQ(AduFromResolution(16, 10), 6553.5);
  EXPECT_DOUBLE_EQ(AduFromResolution(16 + 32, 10), 6553.5);
  EXPECT_DOUBLE_EQ(AduFromResolution(12, -2e-12), -4095 / 2e-12);
  for (const double Range : {0.0, 1e-12, -1e-12}) {
    try {
      AduFromResolution(16, Range);
      FAIL() << Range;
    } catch (const Exception& E) {
      EXPECT_STREQ(E.ClassName(), "Exception");
      EXPECT_EQ(E.Message(), "Invalid amplitude range");
    }
  }
  EXPECT_DOUBLE_EQ(CalcBaseY(12, 10), 409.6);
  EXPECT_THROW(CalcBaseY(12, 0), EZeroDivide);
  EXPECT_DOUBLE_EQ(CalcBaseX(250), 100.0);
  EXPECT_DOUBLE_EQ(CalcBaseX(501), 200.4);
}

TEST(Utils, AllocateBuffer)
{
  void* Buffer = nullptr;
  void* Result = AllocateBuffer(Buffer, 64);
  ASSERT_NE(Result, nullptr);
  EXPECT_EQ(Result, Buffer);
  std::free(Buffer);
  EXPECT_EQ(AllocateBuffer(Buffer, 0), nullptr);
  EXPECT_THROW(AllocateBuffer(Buffer, -1), EOutOfMemory);
}

TEST(Utils, IsDataSetBrowsingOnlyInBrowseState)
{
  TComponent Root(nullptr);
  auto* Table = TComponent::Create<TdxMemData>(Root);
  auto* Id = TComponent::Create<TIntegerField>(Root);
  Id->SetFieldName("Id");
  Id->SetDataSet(Table);
  EXPECT_FALSE(IsDataSetBrowsing(*Table)); // inactive
  Table->Open();
  EXPECT_TRUE(IsDataSetBrowsing(*Table));
  Table->Append();
  EXPECT_FALSE(IsDataSetBrowsing(*Table)); // inserting
  Id->SetAsInteger(1);
  Table->Post();
  EXPECT_TRUE(IsDataSetBrowsing(*Table));
  Table->Edit();
  EXPECT_FALSE(IsDataSetBrowsing(*Table)); // editing
  Table->Cancel();
}
