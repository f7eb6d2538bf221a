/*
 * Checks the log file writer, its rotation to a .bak file, and the helpers that create and read
 * ini files and measure file sizes. The fixture fixes the clock and gives each test a temporary
 * folder, so whole files can be compared byte for byte. Expected contents are built from Bom and
 * Utf16, since the files are UTF-16LE with a byte order mark at the start only.
 */
#include "utUtils.h"

#include "rtl/FileUtils.h"
#include "rtl/System.h"
#include "rtl/TextEncoding.h"
#include "testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void WriteRaw(const std::string& FileName, const std::string& Bytes)
{
  std::ofstream(FileName, std::ios::binary) << Bytes;
}

std::string ReadRaw(const std::string& FileName)
{
  std::ifstream In(FileName, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// Encodes without a byte order mark, so that pieces can be joined behind a single Bom.
std::string Utf16(const std::string& Utf8)
{
  const std::vector<uint8_t> B = EncodeText(Utf8, teUtf16LE, false);
  return {B.begin(), B.end()};
}

const std::string Bom = "\xFF\xFE";

class LogFile : public ::testing::Test
{
protected:
  void SetUp() override
  {
    SetNowFunction([] { return EncodeDateTime(2024, 3, 5, 7, 8, 9, 0); });
    Folder = orvantest::MakeTempFolder();
  }
  // Both hooks are global, so they are reset here even when a test leaves early; otherwise a sleep
  // function would outlive the local variables it refers to.
  void TearDown() override
  {
    SetNowFunction(nullptr);
    SetSleepFunction(nullptr);
  }
  std::string Folder;
};

} // namespace

TEST_F(LogFile, LinesAreUtf16WithTimeStamp)
{
  const std::string Log = Folder + "/Logs/app.log";
  WriteLogLine(Log, "Start \xC3\xA4x");
  // An empty text writes nothing, not even a time stamp, as the expected content shows.
  WriteLogLine(Log, "");
  WriteLogLine(Log, "plain", false);
  EXPECT_EQ(ReadRaw(Log), Bom + Utf16("05/03/2024 07:08:09: Start \xC3\xA4x\r\nplain\r\n"));
}

TEST_F(LogFile, RotatesOnlyAboveTheLimit)
{
  const std::string Log = Folder + "/r.log";
  const std::string Line = Utf16("05/03/2024 07:08:09: x\r\n");
  // The mark takes 2 bytes, so the file is exactly LogRotationLimit bytes long. That is not above
  // the limit, and the next line is still appended.
  WriteRaw(Log, Bom + std::string(static_cast<size_t>(LogRotationLimit) - 2, 'a'));
  WriteLogLine(Log, "x");
  EXPECT_FALSE(FileExists(Log + ".bak"));
  EXPECT_EQ(FileSizeOf(Log), LogRotationLimit + static_cast<int64_t>(Line.size()));

  // The file is now 48 bytes over the limit (24 characters of 2 bytes), so it becomes the backup
  // and the line starts a new file.
  WriteLogLine(Log, "x");
  EXPECT_EQ(FileSizeOf(Log + ".bak"), LogRotationLimit + static_cast<int64_t>(Line.size()));
  EXPECT_EQ(ReadRaw(Log), Bom + Line);

  // A second rotation replaces the older backup.
  WriteRaw(Log, Bom + std::string(static_cast<size_t>(LogRotationLimit), 'b'));
  WriteLogLine(Log, "x");
  // The size tells the backups apart: this one is the limit plus 2 bytes, the older one was the
  // limit plus 48.
  EXPECT_EQ(FileSizeOf(Log + ".bak"), LogRotationLimit + 2);
  EXPECT_EQ(ReadRaw(Log), Bom + Line);
  EXPECT_EQ(FindFiles(Folder, "*").size(), 2u);
}

TEST_F(LogFile, UnwritableFolderLeavesTheCallerRunning)
{
  WriteRaw(Folder + "/plain", "not a folder");
  // A regular file stands where a folder is needed, so neither path can be opened. WriteLogLine
  // swallows the failure, while PrepareLogFile raises it.
  WriteLogLine(Folder + "/plain/Logs/app.log", "lost");
  WriteLogLine(Folder + "/plain/app.log", "lost");
  EXPECT_EQ(ReadRaw(Folder + "/plain"), "not a folder");
  EXPECT_THROW(PrepareLogFile(Folder + "/plain/app.log"), EInOutError);
}

TEST_F(LogFile, BareNameWritesNothing)
{
  WriteLogLine("orvan-bare-name.log", "x");
  EXPECT_FALSE(FileExists("orvan-bare-name.log"));
}

TEST_F(LogFile, CreateBomFile)
{
  const std::string Existing = Folder + "/e.ini";
  WriteRaw(Existing, "[S]\r\n");
  CreateBomFile(Existing);
  EXPECT_EQ(ReadRaw(Existing), "[S]\r\n");

  const std::string Fresh = Folder + "/a/b/n.ini";
  // The blanks around the name are trimmed and the missing folders a and b are created.
  CreateBomFile("  " + Fresh + " ");
  EXPECT_EQ(ReadRaw(Fresh), Bom);

  CreateBomFile("orvan-bare-name.ini");
  EXPECT_FALSE(FileExists("orvan-bare-name.ini"));
}

TEST_F(LogFile, ReadIniBool)
{
  const std::string Ini = Folder + "/s.ini";
  WriteRaw(Ini, Bom + Utf16("[General]\r\nOne=1\r\nZero=0\r\nWord=true\r\nHex=0x10\r\nDollar=$1F\r\nNeg=\" -1\"\r\n"
                            "Empty=\r\n"));
  struct Case
  {
    const char* Ident;
    bool Default, Expected;
  };
  // A number is true unless it is zero, with 0x and $ read as hexadecimal and a leading blank
  // accepted. The word true is not a number, so Word yields the default, as do empty and missing
  // values.
  const Case Cases[] = {
      {"One", false, true},    {"Zero", true, false},     {"Word", false, false}, {"Word", true, true},
      {"Hex", false, true},    {"Dollar", false, true},   {"Neg", false, true},   {"Empty", true, true},
      {"Missing", true, true}, {"Missing", false, false},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(ReadIniBool(Ini, "general", C.Ident, C.Default), C.Expected) << C.Ident << " " << C.Default;
  EXPECT_TRUE(ReadIniBool(" " + Ini + " ", " General ", " One ", false));
  EXPECT_TRUE(ReadIniBool(Ini, "", "One", true));

  const std::string Missing = Folder + "/missing.ini";
  EXPECT_TRUE(ReadIniBool(Missing, "General", "Log", true));
  // Reading a missing file must not create it.
  EXPECT_FALSE(FileExists(Missing));
}

TEST_F(LogFile, OpenIniFileCreatingMakesAUtf16File)
{
  const std::string Ini = Folder + "/new/s.ini";
  OpenIniFileCreating(Ini)->WriteInteger("General", "Log", 1);
  EXPECT_EQ(ReadRaw(Ini), Bom + Utf16("[General]\r\nLog=1\r\n"));
}

TEST_F(LogFile, GetFileSizeRetriesThenRaisesWithContext)
{
  EXPECT_EQ(GetFileSize_(Folder + "/none"), -1);
  WriteRaw(Folder + "/five", "12345");
  EXPECT_EQ(GetFileSize_(Folder + "/five"), 5);

  // A regular file that cannot be opened for reading (root passes file permissions, but not these of /proc/sys).
  std::string Locked = Folder + "/locked";
  WriteRaw(Locked, "x");
  ::chmod(Locked.c_str(), 0);
  if (::getuid() == 0)
    Locked = "/proc/sys/vm/drop_caches";
  if (!FileExists(Locked) || ::access(Locked.c_str(), R_OK) == 0)
    GTEST_SKIP() << "no unreadable regular file";
  std::vector<uint32_t> Pauses;
  // Records the pauses instead of waiting, so the test takes no real time.
  SetSleepFunction([&](uint32_t Ms) { Pauses.push_back(Ms); });
  try {
    GetFileSize_(Locked);
    FAIL() << "no exception";
  } catch (const EInOutError& E) {
    const std::string Tail = " \r\nAt: ResetFile_ \r\nAt: GetFileSize_";
    ASSERT_GT(E.Message().size(), Tail.size());
    EXPECT_EQ(E.Message().substr(E.Message().size() - Tail.size()), Tail);
  }
  // Two pauses of 1000 ms pass before the error is let out.
  EXPECT_EQ(Pauses, (std::vector<uint32_t>{1000, 1000}));
}
