/*
 * Checks path splitting, folder and file operations, mask search, atomic writes and environment
 * folders against the real file system. Tests that create files work in a folder from
 * MakeTempFolder and compare what is left there afterwards. The atomic write tests cover the
 * promise that matters most: the target holds either its old content or the new, and no temporary
 * file stays behind. Some tests change state of the whole process, such as environment variables,
 * the file size limit and a signal handler.
 */
#include "rtl/FileUtils.h"
#include "rtl/Exceptions.h"
#include "testing/TestEnvironment.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// Copies the characters without a terminating zero, so sizes match the text: "abc" is 3 bytes.
std::vector<uint8_t> Bytes(const std::string& S) { return {S.begin(), S.end()}; }
} // namespace

TEST(FileUtils, PathParts)
{
  struct Case
  {
    std::string Name, Path, Dir, File, Ext;
  };
  // Path keeps its last delimiter and Dir drops it, except where that would empty the root "/" or
  // break a doubled slash. A dot in a folder name starts no extension, so "a.b/c" has none, while
  // ".hidden" is all extension.
  const Case Cases[] = {
      {"/a/b/c.txt", "/a/b/", "/a/b", "c.txt", ".txt"},
      {"c.tar.gz", "", "", "c.tar.gz", ".gz"},
      {"/x", "/", "/", "x", ""},
      {"a.b/c", "a.b/", "a.b", "c", ""},
      {"a//b", "a//", "a//", "b", ""},
      {"dir/", "dir/", "dir", "", ""},
      {".hidden", "", "", ".hidden", ".hidden"},
      {"", "", "", "", ""},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(ExtractFilePath(C.Name), C.Path) << C.Name;
    EXPECT_EQ(ExtractFileDir(C.Name), C.Dir) << C.Name;
    EXPECT_EQ(ExtractFileName(C.Name), C.File) << C.Name;
    EXPECT_EQ(ExtractFileExt(C.Name), C.Ext) << C.Name;
  }
  EXPECT_EQ(ChangeFileExt("a/b.txt", ".pdf"), "a/b.pdf");
  EXPECT_EQ(ChangeFileExt("a.d/b", ".pdf"), "a.d/b.pdf");
  EXPECT_EQ(ChangeFileExt("b.txt", ""), "b");
  EXPECT_EQ(IncludeTrailingPathDelimiter("a"), "a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("a/"), "a/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("a/"), "a");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("a"), "a");
  EXPECT_TRUE(SameFileName("a/B", "a/B"));
  EXPECT_FALSE(SameFileName("a/B", "a/b"));
}

TEST(FileUtils, ExpandFileNameFoldsDots)
{
  const std::string Cwd = GetCurrentDir();
  // The last check builds its expected path from this folder, so an empty one would make it
  // meaningless.
  ASSERT_FALSE(Cwd.empty());
  EXPECT_EQ(ExpandFileName("/a/./b/../c"), "/a/c");
  EXPECT_EQ(ExpandFileName("/a/b/.."), "/a");
  EXPECT_EQ(ExpandFileName("/a/b/"), "/a/b/");
  EXPECT_EQ(ExpandFileName("x.txt"), Cwd + "/x.txt");
}

TEST(FileUtils, SafeChildPathKeepsOnlyTheBareName)
{
  // Both slash and backslash separate folders, and only the last part is used. When that part is
  // empty, "." or "..", the result is an empty string, which callers must treat as no usable name.
  const std::pair<std::string, std::string> Cases[] = {
      {"../../x", "/out/x"},
      {"a/b\\c.txt", "/out/c.txt"},
      {"..\\..\\evil.dll", "/out/evil.dll"},
      {"/etc/passwd", "/out/passwd"},
      {"plain.jpg", "/out/plain.jpg"},
      {"..", ""},
      {".", ""},
      {"a/..", ""},
      {"dir/", ""},
      {"", ""},
  };
  for (const auto& [Entry, Expected] : Cases)
    EXPECT_EQ(SafeChildPath("/out", Entry), Expected) << Entry;
  EXPECT_EQ(SafeChildPath("/out/", "x"), "/out/x");
  EXPECT_EQ(SafeChildPath("", "../x"), "x");
  // The explicit length carries the zero byte into the call; a plain literal would end at "a" and
  // be accepted.
  EXPECT_EQ(SafeChildPath("/out", std::string_view("a\0b", 3)), "");
}

TEST(FileUtils, FoldersAndFiles)
{
  const std::string Dir = orvantest::MakeTempFolder();
  const std::string Deep = Dir + "/a/b/c";
  EXPECT_TRUE(ForceDirectories(Deep + "/"));
  EXPECT_TRUE(DirectoryExists(Deep));
  // ForceDirectories succeeds for a folder that already exists, while CreateDir below reports
  // false for it.
  EXPECT_TRUE(ForceDirectories(Deep));
  EXPECT_FALSE(FileExists(Deep));
  EXPECT_FALSE(CreateDir(Deep));

  const std::string F = Deep + "/f.txt";
  WriteFileBytes(F, Bytes("abc"));
  EXPECT_TRUE(FileExists(F));
  EXPECT_EQ(FileSizeOf(F), 3);
  EXPECT_EQ(FileSizeOf(Deep + "/none"), -1);
  EXPECT_FALSE(ForceDirectories(F + "/sub")); // a file stands in the way
  AppendFileBytes(F, Bytes("de"));
  EXPECT_EQ(ReadFileBytes(F), Bytes("abcde"));

  EXPECT_TRUE(CopyFile(F, Dir + "/g.txt", true));
  // With true as the last argument an existing target is left alone and the copy fails; with false
  // it is replaced.
  EXPECT_FALSE(CopyFile(F, Dir + "/g.txt", true));
  WriteFileBytes(F, Bytes("new"));
  EXPECT_TRUE(CopyFile(F, Dir + "/g.txt", false));
  EXPECT_EQ(ReadFileBytes(Dir + "/g.txt"), Bytes("new"));
  EXPECT_FALSE(CopyFile(Dir + "/none", Dir + "/h.txt", false));

  EXPECT_TRUE(RenameFile(Dir + "/g.txt", Dir + "/h.txt"));
  EXPECT_FALSE(FileExists(Dir + "/g.txt"));
  // Must come before f.txt is deleted, because the refusal depends on the folder still holding it.
  EXPECT_FALSE(RemoveDir(Deep)); // not empty
  EXPECT_TRUE(DeleteFile(F));
  EXPECT_FALSE(DeleteFile(F));
  EXPECT_FALSE(DeleteFile(Deep)); // folders are not files
  EXPECT_TRUE(RemoveDir(Deep));
  EXPECT_FALSE(DirectoryExists(Deep));
}

TEST(FileUtils, FindFilesMatchesMaskIgnoringCase)
{
  const std::string Dir = orvantest::MakeTempFolder();
  for (const char* N : {"b.JPG", "a.jpg", "c.jpeg", "d.txt", "x.jpg.bak"})
    WriteFileBytes(Dir + "/" + N, Bytes(""));
  // The folder's name fits the mask, so the searches below also prove that folders are left out.
  ASSERT_TRUE(CreateDir(Dir + "/folder.jpg"));
  // Results come back sorted by name, although b.JPG was created first.
  EXPECT_EQ(FindFiles(Dir, "*.jpg"), (std::vector<std::string>{"a.jpg", "b.JPG"}));
  EXPECT_EQ(FindFiles(Dir, "?.jp*g"), (std::vector<std::string>{"a.jpg", "b.JPG", "c.jpeg"}));
  EXPECT_EQ(FindFiles(Dir + "/none", "*").size(), 0u);
  EXPECT_TRUE(MatchesMask("abc", "*"));
  EXPECT_TRUE(MatchesMask("", "*"));
  EXPECT_FALSE(MatchesMask("abc", "a?"));
  EXPECT_TRUE(MatchesMask("aXbXc", "a*b*C"));
}

TEST(FileUtils, ReadErrorsNameTheFile)
{
  const std::string Name = orvantest::MakeTempFolder() + "/none.bin";
  try {
    ReadFileBytes(Name);
    FAIL();
  } catch (EFOpenError& E) {
    EXPECT_EQ(E.Message(), "Cannot open file \"" + Name + "\". No such file or directory");
  }
  // Name does not exist, so it cannot serve as a folder and the append has nowhere to open its
  // file.
  EXPECT_THROW(AppendFileBytes(Name + "/x", Bytes("a")), EFOpenError);
}

TEST(FileUtils, AtomicWriteReplacesTheFile)
{
  const std::string Dir = orvantest::MakeTempFolder();
  const std::string Name = Dir + "/settings.ini";
  WriteFileAtomically(Name, Bytes("one"));
  WriteFileAtomically(Name, Bytes("two"));
  EXPECT_EQ(ReadFileBytes(Name), Bytes("two"));
  // The mask "*" finds hidden names too, so a leftover temporary file would show up here.
  EXPECT_EQ(FindFiles(Dir, "*"), std::vector<std::string>{"settings.ini"});
}

TEST(FileUtils, AtomicWriteOverFolderKeepsItAndLeavesNoTemporary)
{
  const std::string Dir = orvantest::MakeTempFolder();
  const std::string Target = Dir + "/target";
  ASSERT_TRUE(CreateDir(Target));
  WriteFileBytes(Target + "/inside.txt", Bytes("old"));
  try {
    WriteFileAtomically(Target, Bytes("new"));
    FAIL();
  } catch (EFCreateError& E) {
    EXPECT_EQ(E.Message(), "Cannot create file \"" + Target + "\". Is a directory");
  }
  EXPECT_EQ(ReadFileBytes(Target + "/inside.txt"), Bytes("old"));
  // The search skips folders and target is the only entry expected, so an empty list means that
  // the failed write cleaned up.
  EXPECT_TRUE(FindFiles(Dir, "*").empty());
  EXPECT_THROW(WriteFileAtomically(Dir + "/no/such.txt", Bytes("x")), EFCreateError);
}

TEST(FileUtils, AtomicWriteThatFailsMidwayKeepsTheOldFile)
{
  // A file size limit makes the write fail even for root.
  const std::string Dir = orvantest::MakeTempFolder();
  const std::string Name = Dir + "/report.bin";
  WriteFileBytes(Name, Bytes("old content"));
  rlimit Old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Old), 0);
  // By default SIGXFSZ ends the process. When it is ignored, the write returns an error that can
  // become an exception.
  const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit Low = Old;
  // Only the soft limit drops, so the process may raise it again afterwards. The 5000 bytes
  // written below exceed 1000, so the failure comes partway through.
  Low.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Low), 0);
  // A flag replaces FAIL here because FAIL would leave the test before the limit and the handler
  // are restored.
  bool Raised = false;
  try {
    WriteFileAtomically(Name, std::vector<uint8_t>(5000, 'x'));
  } catch (EWriteError& E) {
    Raised = true;
    EXPECT_EQ(E.Message(), "Cannot write file \"" + Name + "\". File too large");
  }
  // The limit holds for the whole process, so it is lifted before the results are checked.
  setrlimit(RLIMIT_FSIZE, &Old);
  std::signal(SIGXFSZ, OldHandler);
  EXPECT_TRUE(Raised);
  EXPECT_EQ(ReadFileBytes(Name), Bytes("old content"));
  EXPECT_EQ(FindFiles(Dir, "*"), std::vector<std::string>{"report.bin"});
}

// Failed: a save killed mid-write left its hidden temporary file beside the target for ever.
TEST(FileUtils, ASaveRemovesTheTemporariesThatKilledSavesOfItsFileLeft)
{
  const std::string Dir = orvantest::MakeTempFolder();
  const std::string Name = Dir + "/r.tuq";
  // A leftover is a dot, the target's name, a dot, ten lowercase letters or digits, and ".tmp".
  const std::vector<std::string> Leftovers = {".r.tuq.k3j4h5g6f7.tmp", ".r.tuq.0123456789.tmp"};
  // Not ours, or held by a save still writing: they stay.
  const std::vector<std::string> Others = {
      ".r.tuq.ABCDEFGHIJ.tmp",     ".r.tuq.012345678.tmp",  ".r.tuq.01234567890.tmp",
      ".r.tuqx.0123456789.tmp",    ".s.tuq.0123456789.tmp", "r.tuq.0123456789.tmp",
      ".r.tuq.0123456789.tmp.bak", ".r.tuq.0123456789.tmq", ".r.tuq.held000000.tmp"};
  for (const std::string& N : Leftovers)
    WriteFileBytes(Dir + "/" + N, Bytes("part of a report"));
  // Most of these names break one part of that pattern, such as capitals, nine or eleven
  // characters, or another target name. The "held" name fits it fully and survives only through
  // the lock taken below.
  for (const std::string& N : Others)
    WriteFileBytes(Dir + "/" + N, Bytes("kept"));
  // The link's own name fits the pattern, yet both the link and the file it points to must
  // survive.
  ASSERT_EQ(::symlink((Dir + "/r.tuq.0123456789.tmp").c_str(), (Dir + "/.r.tuq.link000000.tmp").c_str()), 0);
  const int Held = ::open((Dir + "/.r.tuq.held000000.tmp").c_str(), O_RDONLY);
  ASSERT_GE(Held, 0);
  // A flock belongs to the open file, not the process, so it also blocks a second open within this
  // test. Held stays open until the end because closing it would release the lock before the copy
  // is checked.
  ASSERT_EQ(::flock(Held, LOCK_EX), 0);

  WriteFileAtomically(Name, Bytes("report"));
  std::vector<std::string> Expected = Others;
  Expected.push_back(".r.tuq.link000000.tmp");
  Expected.push_back("r.tuq");
  // FindFiles returns sorted names, so the expected list needs the same order.
  std::sort(Expected.begin(), Expected.end());
  EXPECT_EQ(FindFiles(Dir, "*"), Expected);
  EXPECT_EQ(ReadFileBytes(Dir + "/r.tuq.0123456789.tmp"), Bytes("kept"));

  // A copy onto the file clears them as well.
  WriteFileBytes(Dir + "/.r.tuq.zzzzzzzzzz.tmp", Bytes("part of a report"));
  ASSERT_TRUE(CopyFile(Dir + "/r.tuq.0123456789.tmp", Name, false));
  EXPECT_EQ(FindFiles(Dir, "*"), Expected);
  EXPECT_EQ(ReadFileBytes(Name), Bytes("kept"));
  ::close(Held);
}

TEST(FileUtils, FoldersFromTheEnvironment)
{
  const std::string Home = GetHomeFolder();
  ASSERT_FALSE(Home.empty());
  ::setenv("XDG_DATA_HOME", "/data/", 1);
  ::setenv("XDG_CONFIG_HOME", "relative", 1);
  // The trailing slash is removed, and a relative path counts as not set, so the configuration
  // folder falls back to the default under the home folder.
  EXPECT_EQ(GetXdgDataHome(), "/data");
  EXPECT_EQ(GetXdgConfigHome(), Home + "/.config");
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(GetXdgDataHome(), Home + "/.local/share");

  const std::string Tmp = orvantest::MakeTempFolder();
  ::setenv("TMPDIR", Tmp.c_str(), 1);
  EXPECT_EQ(GetTempFolderPath(), Tmp + "/");
  ::setenv("TMPDIR", "", 1);
  // An empty TMPDIR counts as not set. The result ends in a delimiter in both cases, so a file
  // name can be appended directly.
  EXPECT_EQ(GetTempFolderPath(), "/tmp/");
  ::setenv("TMPDIR", Tmp.c_str(), 1);

  const std::string A = CreateUniqueTempFile(Tmp, "rep", ".pdf");
  const std::string B = CreateUniqueTempFile(Tmp, "rep", ".pdf");
  EXPECT_NE(A, B);
  // The file already exists on return, which reserves the name: the second call with the same
  // prefix had to choose another.
  EXPECT_TRUE(FileExists(A));
  EXPECT_EQ(ExtractFilePath(A), Tmp + "/");
  EXPECT_EQ(ExtractFileName(A).substr(0, 3), "rep");
  EXPECT_EQ(ExtractFileExt(A), ".pdf");
  EXPECT_THROW(CreateUniqueTempFile(Tmp + "/none", "x", ""), EFCreateError);
}
