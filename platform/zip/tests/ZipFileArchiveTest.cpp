/*
 * Tests the zip writer and reader on archive files. Each test fills a new temporary folder, zips
 * from it with ZipFilesToArchive, ZipBytesAsEntry, TZipArchiveBuilder or the zip tool, and then
 * checks the result with TZipReader, unzip or zipinfo. Failures are checked by their full message
 * through MessageOf, and FolderListing then shows which files are left, so that a stray temporary
 * or a half-written file is noticed. Layout cuts archives into comparable parts, leaving out the
 * time stamps. The command line tools have to be installed, and WithFileSizeLimit changes a limit
 * of the whole process while its action runs.
 */
#include "ZipReader.h"
#include "ZipTestFiles.h"
#include "ZipWriter.h"

#include "testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>

#include <sys/resource.h>

using namespace ziptest;
namespace fs = std::filesystem;

namespace {

// An action that does not throw gives a fixed text that matches no expected message, so the
// comparison fails and shows why. Exceptions of other types pass through and fail the test.
std::string MessageOf(const std::function<void()>& Action)
{
  try {
    Action();
  } catch (const EZipArchiveError& E) {
    return E.Message();
  }
  return "(no EZipArchiveError)";
}

// The directory iterator has no defined order, so the names are sorted to be compared with a
// literal list. Subfolders are listed by name and not entered. A folder that does not exist
// raises, so an empty result also proves that the folder is there.
std::vector<std::string> FolderListing(const std::string& Folder)
{
  std::vector<std::string> Names;
  for (const auto& Item : fs::directory_iterator(Folder)) {
    Names.push_back(Item.path().filename().string());
  }
  std::sort(Names.begin(), Names.end());
  return Names;
}

// For paths put into shell commands: spaces and special characters stay literal. A path must not
// itself contain a single quote, as that would end the quoting.
std::string Quote(const std::string& Path) { return "'" + Path + "'"; }

} // namespace

TEST(ZipFileArchive, ZipsFilesUnderBareNamesAndExtractsThem)
{
  // The loop variable is a std::string, not auto, so that the literals become strings that can be
  // compared and assigned below.
  for (const std::string Password : {"", "pw"}) {
    const std::string Dir = orvantest::MakeTempFolder();
    fs::create_directories(Dir + "/sub");
    WriteFile(Dir + "/page1.jpg", "first page");
    WriteFile(Dir + "/sub/page2.jpg", std::string(70000, 'q'));
    const std::string Archive = Dir + "/pages.zip";

    std::vector<std::string> Started;
    int LastPercent = -1;
    const TZipWriteProgress Progress{[&](const std::string& F) { Started.push_back(F); },
                                     [&](int P) { LastPercent = P; }};
    // The missing file is skipped without an error: it is not counted, so three paths give 2, and
    // it is not announced to the progress callback either.
    EXPECT_EQ(ZipFilesToArchive({Dir + "/page1.jpg", Dir + "/missing.jpg", Dir + "/sub/page2.jpg"}, Archive, Password,
                                Progress),
              2);
    EXPECT_EQ(Started, (std::vector<std::string>{Dir + "/page1.jpg", Dir + "/sub/page2.jpg"}));
    EXPECT_EQ(LastPercent, 100);
    // Exactly these three names: the archive was completed without leaving a temporary beside it.
    EXPECT_EQ(FolderListing(Dir), (std::vector<std::string>{"page1.jpg", "pages.zip", "sub"}));

    TZipReader Reader(Archive);
    // The entry from the subfolder is named page2.jpg, not sub/page2.jpg, and the entries keep the
    // order in which the paths were passed.
    EXPECT_EQ(Reader.EntryNames(), (std::vector<std::string>{"page1.jpg", "page2.jpg"}));
    // Neither "out" nor "deeper" exists yet, so extraction has to create the whole chain of
    // folders.
    const std::string Out = Dir + "/out/deeper";
    std::vector<std::string> Extracting;
    TZipExtractOptions Options;
    Options.Password = Password;
    Options.OnEntry = [&](const std::string& Entry, const std::string&) { Extracting.push_back(Entry); };
    EXPECT_EQ(Reader.ExtractAll(Out, Options), 2);
    EXPECT_EQ(Extracting, (std::vector<std::string>{"page1.jpg", "page2.jpg"}));
    EXPECT_EQ(ReadFileText(Out + "/page1.jpg"), "first page");
    EXPECT_EQ(ReadFileText(Out + "/page2.jpg"), std::string(70000, 'q'));
  }
}

TEST(ZipFileArchive, PasswordArchiveIsReadableByUnzipOnlyWithThePassword)
{
  const std::string Dir = orvantest::MakeTempFolder();
  WriteFile(Dir + "/a.txt", "alpha alpha alpha");
  ASSERT_EQ(ZipFilesToArchive({Dir + "/a.txt"}, Dir + "/a.zip", "pw"), 1);
  EXPECT_TRUE(RunQuietly("unzip -P pw -t " + Quote(Dir + "/a.zip")));
  // With -t unzip decrypts each entry and compares its CRC without writing files, so a wrong
  // password shows in its exit status.
  EXPECT_FALSE(RunQuietly("unzip -P bad -t " + Quote(Dir + "/a.zip")));

  // The archive built in memory goes through the same two checks, as it comes from another
  // function than the one zipped from files.
  const auto Memory = ZipBytesAsEntry(Bytes("blob"), "Zip buffer", "pw");
  WriteFileBytes(Dir + "/m.zip", Memory);
  EXPECT_TRUE(RunQuietly("unzip -P pw -t " + Quote(Dir + "/m.zip")));
  EXPECT_FALSE(RunQuietly("unzip -P bad -t " + Quote(Dir + "/m.zip")));
}

TEST(ZipFileArchive, ReadsArchiveMadeByZipWithPassword)
{
  const std::string Dir = orvantest::MakeTempFolder();
  WriteFile(Dir + "/note.txt", std::string(5000, 'n') + "end");
  // Changing into the folder first makes zip store the bare name note.txt rather than a path.
  ASSERT_TRUE(RunQuietly("cd " + Quote(Dir) + " && zip -q -P pw made.zip note.txt"));
  TZipReader Reader(Dir + "/made.zip");
  // The entry is stored as note.txt; asking for it in capitals shows that names are matched
  // without regard to case.
  EXPECT_EQ(Reader.ReadEntry("NOTE.TXT", "pw"), Bytes(std::string(5000, 'n') + "end"));

  const std::string Out = Dir + "/out";
  TZipExtractOptions Options;
  Options.Password = "pw";
  EXPECT_EQ(Reader.ExtractAll(Out, Options), 1);
  EXPECT_EQ(ReadFileText(Out + "/note.txt"), std::string(5000, 'n') + "end");
}

// Encrypted entries as zip makes them: stored, deflated, and streamed (whose password check byte comes from the
// entry's time, as its CRC is written after the data).
TEST(ZipFileArchive, ReadsEncryptedEntriesStoredDeflatedAndStreamed)
{
  const std::string Text = std::string(20000, 'n') + "end";
  // The option -0 stores and -9 deflates. With "-" zip reads its standard input and gives the
  // entry the name "-", so each case carries the name to look up.
  const struct
  {
    const char* Command;
    const char* Entry;
  } Cases[] = {{"zip -q -0 -P pw made.zip note.txt", "note.txt"},
               {"zip -q -9 -P pw made.zip note.txt", "note.txt"},
               {"cat note.txt | zip -q -P pw made.zip -", "-"}};
  for (const auto& K : Cases) {
    const std::string Dir = orvantest::MakeTempFolder();
    WriteFile(Dir + "/note.txt", Text);
    ASSERT_TRUE(RunQuietly("cd " + Quote(Dir) + " && " + K.Command)) << K.Command;
    TZipReader Reader(Dir + "/made.zip");
    EXPECT_EQ(Reader.ReadEntry(K.Entry, "pw"), Bytes(Text)) << K.Command;
    // The wrong password differs by one letter. It may be refused by the check byte or, when that
    // byte matches by chance, by the CRC at the end, so the type of the exception is tested and
    // not its message.
    EXPECT_THROW(Reader.ReadEntry(K.Entry, "pv"), EZipArchiveError) << K.Command;
  }
}

TEST(ZipFileArchive, FailedEntryLeavesNoFile)
{
  const std::string Dir = orvantest::MakeTempFolder();
  WriteFile(Dir + "/note.txt", "content");
  ASSERT_TRUE(RunQuietly("cd " + Quote(Dir) + " && zip -q -P pw made.zip note.txt"));
  TZipReader Reader(Dir + "/made.zip");
  // An empty password is refused for want of one, and "wrong" fails at the check byte or at the
  // CRC after data has been decrypted. In both cases the folder has to be empty afterwards.
  for (const std::string Password : {"", "wrong"}) {
    const std::string Out = orvantest::MakeTempFolder("out");
    TZipExtractOptions Options;
    Options.Password = Password;
    EXPECT_THROW(Reader.ExtractAll(Out, Options), EZipArchiveError);
    EXPECT_TRUE(FolderListing(Out).empty());
  }
}

TEST(ZipFileArchive, HostileEntryNamesExtractFlatInsideTheFolder)
{
  // The expected file is what follows the last slash or backslash: "a\\..\\b.txt" gives b.txt.
  // Where nothing follows, as in "dir/", or where ".." is left, as in "../../..", the entry is
  // skipped and not counted.
  const struct
  {
    const char* Entry;
    const char* File; // "" when nothing is extracted
  } Cases[] = {
      {"../evil.txt", "evil.txt"},
      {"/abs/x.txt", "x.txt"},
      {"a\\..\\b.txt", "b.txt"},
      {"../../..", ""},
      {"dir/", ""},
      {"..\\", ""},
  };
  for (const auto& C : Cases) {
    const std::string Dir = orvantest::MakeTempFolder();
    WriteFileBytes(Dir + "/slip.zip", ZipBytesAsEntry(Bytes("payload"), C.Entry));
    const std::string Out = Dir + "/out";
    EXPECT_EQ(TZipReader(Dir + "/slip.zip").ExtractAll(Out), C.File[0] ? 1 : 0) << C.Entry;
    // An entry "../evil.txt" taken literally would land here, beside the archive, so the parent
    // folder is listed as well as the output folder.
    EXPECT_EQ(FolderListing(Dir), (std::vector<std::string>{"out", "slip.zip"})) << C.Entry;
    if (C.File[0]) {
      EXPECT_EQ(FolderListing(Out), std::vector<std::string>{C.File}) << C.Entry;
      EXPECT_EQ(ReadFileText(Out + "/" + C.File), "payload");
    } else {
      // The output folder is created even when no entry is extracted; otherwise the listing would
      // raise.
      EXPECT_TRUE(FolderListing(Out).empty()) << C.Entry;
    }
  }
  // An absolute entry name taken literally would have written here.
  EXPECT_FALSE(fs::exists("/abs/x.txt"));
}

TEST(ZipFileArchive, OverwriteOptionDecidesAboutExistingFiles)
{
  const std::string Dir = orvantest::MakeTempFolder();
  WriteFileBytes(Dir + "/a.zip", ZipBytesAsEntry(Bytes("new"), "a.txt"));
  WriteFile(Dir + "/a.txt", "old");
  TZipExtractOptions Options;
  Options.Overwrite = false;
  // A file that is kept is not an error, but it does not count as extracted, so the result is 0.
  EXPECT_EQ(TZipReader(Dir + "/a.zip").ExtractAll(Dir, Options), 0);
  EXPECT_EQ(ReadFileText(Dir + "/a.txt"), "old");
  // Without options an existing file is replaced, and the entry counts again.
  EXPECT_EQ(TZipReader(Dir + "/a.zip").ExtractAll(Dir), 1);
  EXPECT_EQ(ReadFileText(Dir + "/a.txt"), "new");
}

TEST(ZipFileArchive, TotalSizeLimitStopsAZipBomb)
{
  const std::string Dir = orvantest::MakeTempFolder();
  // Three MiB of zeros deflate to a few KiB, so the size of the archive on disk gives no hint of
  // what it holds.
  WriteFileBytes(Dir + "/bomb.zip", ZipBytesAsEntry(std::vector<std::uint8_t>(3 * 1024 * 1024, 0), "zeros"));
  TZipExtractOptions Options;
  // One MiB is 1048576 bytes, the number in the message below. The limit counts extracted bytes,
  // not compressed ones.
  Options.MaxTotalSize = 1024 * 1024;
  const std::string Out = Dir + "/out";
  EXPECT_EQ(MessageOf([&] { TZipReader(Dir + "/bomb.zip").ExtractAll(Out, Options); }),
            "Archive \"" + Dir + "/bomb.zip\" holds more than the limit of 1048576 bytes");
  // Whether the entry is refused at once or part of the way through, no piece of it may stay in
  // the folder.
  EXPECT_TRUE(FolderListing(Out).empty());
}

TEST(ZipFileArchive, SourceNamedLikeTheArchiveIsReadBeforeBeingReplaced)
{
  const std::string Dir = orvantest::MakeTempFolder();
  WriteFile(Dir + "/a.txt", "source text");
  // Source and target are the same path. Opening the target for writing first would empty the
  // source before it was read, so the archive has to be built elsewhere and put in place at the
  // end.
  EXPECT_EQ(ZipFilesToArchive({Dir + "/a.txt"}, Dir + "/a.txt"), 1);
  // The single name shows that the archive took the place of the source and that nothing else was
  // left behind.
  EXPECT_EQ(FolderListing(Dir), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(TZipReader(Dir + "/a.txt").ReadEntry("a.txt"), Bytes("source text"));
}

TEST(ZipFileArchive, NothingToZipLeavesTheOldArchive)
{
  const std::string Dir = orvantest::MakeTempFolder();
  WriteFile(Dir + "/old.zip", "previous archive");
  // Files that are missing are skipped, which leaves no entry at all. The result is then 0 and no
  // empty archive replaces the old one.
  EXPECT_EQ(ZipFilesToArchive({Dir + "/gone1", Dir + "/gone2"}, Dir + "/old.zip"), 0);
  EXPECT_EQ(FolderListing(Dir), std::vector<std::string>{"old.zip"});
  EXPECT_EQ(ReadFileText(Dir + "/old.zip"), "previous archive");
}

TEST(ZipFileArchive, FailuresNameTheArchive)
{
  const std::string Dir = orvantest::MakeTempFolder();
  EXPECT_EQ(MessageOf([&] { TZipReader Reader(Dir + "/none.zip"); }),
            "Cannot open archive \"" + Dir + "/none.zip\": No such file");
  WriteFile(Dir + "/a.txt", "a");
  fs::create_directories(Dir + "/b");
  WriteFile(Dir + "/b/a.txt", "b");
  // Entries carry bare file names, so a.txt and b/a.txt collide although the paths differ.
  EXPECT_EQ(MessageOf([&] {
              ZipFilesToArchive({Dir + "/a.txt", Dir + "/b/a.txt"}, Dir + "/x.zip");
            }),
            "Duplicate entry \"a.txt\" in archive \"" + Dir + "/x.zip\"");
  // Searching backwards from position 0 finds the text just when the message starts with it. The
  // reason after the colon comes from the system and is left out of the comparison.
  EXPECT_EQ(MessageOf([&] {
              ZipFilesToArchive({Dir + "/a.txt"}, Dir + "/no/such/folder/x.zip");
            }).rfind("Cannot write archive \"" + Dir + "/no/such/folder/x.zip\": ", 0),
            0u);
  // Neither x.zip nor a temporary remains after the duplicate was refused.
  EXPECT_EQ(FolderListing(Dir), (std::vector<std::string>{"a.txt", "b"}));
}

// Failed: the entries of a file archive were stored readable and writable by everyone (0666).
TEST(ZipFileArchive, EntriesOfAFileArchiveAreForTheirOwnerOnly)
{
  const std::string Dir = orvantest::MakeTempFolder();
  WriteFile(Dir + "/page1.png", "first page");
  WriteFile(Dir + "/page2.png", "second page");
  ASSERT_EQ(ZipFilesToArchive({Dir + "/page1.png", Dir + "/page2.png"}, Dir + "/pages.zip", "pw"), 2);
  // zipinfo prints one line for each entry, starting with its permissions. Its error output is
  // joined in, so that it does not clutter the test log.
  FILE* Pipe = ::popen(("zipinfo " + Quote(Dir + "/pages.zip") + " 2>&1").c_str(), "r");
  ASSERT_NE(Pipe, nullptr);
  std::vector<std::string> Modes;
  char Line[512];
  // The heading line also contains "page", from the archive's path, but it does not start with
  // '-', the mark of a regular file. The first ten characters of an entry's line are that mark and
  // nine permission letters.
  while (std::fgets(Line, sizeof Line, Pipe) != nullptr)
    if (std::string(Line).find("page") != std::string::npos && Line[0] == '-')
      Modes.push_back(std::string(Line).substr(0, 10));
  // The pipe has been read to its end by now, so zipinfo could finish writing, and 0 means that it
  // exited without an error.
  EXPECT_EQ(::pclose(Pipe), 0);
  // This is mode 0600: the owner may read and write, and group and others have no access.
  EXPECT_EQ(Modes, (std::vector<std::string>{"-rw-------", "-rw-------"}));
  EXPECT_EQ(FolderListing(Dir), (std::vector<std::string>{"page1.png", "page2.png", "pages.zip"}));
}

// Failed: an archive that holds one name twice was refused with the archive library's "File already exists".
TEST(ZipFileArchive, ANameHeldTwiceIsNamed)
{
  const std::string Dir = orvantest::MakeTempFolder();
  WriteFile(Dir + "/AAAA.txt", "first");
  WriteFile(Dir + "/BBBB.txt", "second");
  ASSERT_EQ(ZipFilesToArchive({Dir + "/AAAA.txt", Dir + "/BBBB.txt"}, Dir + "/two.zip"), 2);
  // The writer refuses duplicate names, so the archive is first made with two different names and
  // one of them is then changed in its bytes.
  std::string Archive = ReadFileText(Dir + "/two.zip");
  // Each name stands in the local header and again in the central directory. The new name is as
  // long as the old one, so offsets and lengths stay valid, and a CRC covers content, not names.
  // After a replacement the search at the same position no longer matches and moves on.
  for (size_t At = Archive.find("BBBB.txt"); At != std::string::npos; At = Archive.find("BBBB.txt", At))
    Archive.replace(At, 4, "AAAA");
  WriteFile(Dir + "/two.zip", Archive);
  // Hides the helper function Bytes for the rest of this test.
  const std::vector<std::uint8_t> Bytes(Archive.begin(), Archive.end());
  struct TCase
  {
    const char* Name;
    // The action just constructs a reader: the duplicate has to be noticed on opening, before an
    // entry is read.
    std::function<void()> Open;
    std::string Message;
  };
  const TCase Cases[] = {
      {"file", [&] { TZipReader Reader(Dir + "/two.zip"); },
       "Archive \"" + Dir + "/two.zip\" holds two entries named \"AAAA.txt\""},
      {"memory", [&] { TZipReader Reader(Bytes, "two.tuq"); },
       "Archive \"two.tuq\" holds two entries named \"AAAA.txt\""},
  };
  for (const TCase& C : Cases) {
    // MessageOf would not do here, as the exception's own type and its EntryName are tested too.
    try {
      C.Open();
      ADD_FAILURE() << C.Name << ": opened";
    } catch (const EZipDuplicateEntryError& E) {
      EXPECT_EQ(E.Message(), C.Message) << C.Name;
      EXPECT_EQ(E.EntryName(), "AAAA.txt") << C.Name;
    }
  }
}

namespace {

// Zip numbers are stored with the lowest byte first: 78 56 34 12 gives 0x12345678. Each byte is
// widened before its shift, since a top byte above 0x7F would not fit a signed int. A position
// past the end raises through at().
std::uint32_t Get32(const std::vector<std::uint8_t>& B, std::size_t At)
{
  return static_cast<std::uint32_t>(B.at(At)) | static_cast<std::uint32_t>(B.at(At + 1)) << 8 |
         static_cast<std::uint32_t>(B.at(At + 2)) << 16 | static_cast<std::uint32_t>(B.at(At + 3)) << 24;
}

// The bytes are promoted to int, where a shift by 8 cannot overflow: 2E 01 gives 0x012E, which is
// 302.
std::uint16_t Get16(const std::vector<std::uint8_t>& B, std::size_t At)
{
  return static_cast<std::uint16_t>(B.at(At) | B.at(At + 1) << 8);
}

// Each entry's central record and local header, their time stamps left out, and with Data its stored data; then the
// end record. An encrypted entry's data differs from archive to archive by its random header.
std::vector<std::vector<std::uint8_t>> Layout(const std::vector<std::uint8_t>& Archive, bool Data)
{
  std::vector<std::vector<std::uint8_t>> Parts;
  // The end record is 22 bytes long when the archive has no comment, so it is found from the end
  // without a search. Archives with a comment, or shorter than that, must not be passed in.
  const std::size_t End = Archive.size() - 22;
  // The end record holds the position of the first central record at offset 16 and the number of
  // entries at offset 10.
  std::size_t Central = Get32(Archive, End + 16);
  for (std::uint16_t I = 0; I < Get16(Archive, End + 10); ++I) {
    // A central record has 46 fixed bytes, followed by name, extra field and comment, whose
    // lengths stand at 28, 30 and 32. For "page_1.png" without the other two that makes 56 bytes.
    const std::size_t CentralSize =
        46u + Get16(Archive, Central + 28) + Get16(Archive, Central + 30) + Get16(Archive, Central + 32);
    std::vector<std::uint8_t> Record(Archive.begin() + static_cast<std::ptrdiff_t>(Central),
                                     Archive.begin() + static_cast<std::ptrdiff_t>(Central + CentralSize));
    // Time and date take four bytes from offset 12 here, and from offset 10 in the local header
    // below. They are zeroed because two archives may be made in different seconds.
    std::fill_n(Record.begin() + 12, 4, 0);
    const std::size_t Local = Get32(Archive, Central + 42);
    // The lengths are taken from the local header itself, as its extra field may differ in length
    // from the one in the central record.
    const std::size_t DataAt = Local + 30u + Get16(Archive, Local + 26) + Get16(Archive, Local + 28);
    std::vector<std::uint8_t> Header(Archive.begin() + static_cast<std::ptrdiff_t>(Local),
                                     Archive.begin() + static_cast<std::ptrdiff_t>(DataAt));
    std::fill_n(Header.begin() + 10, 4, 0);
    Parts.push_back(Record);
    Parts.push_back(Header);
    // The compressed size at offset 20 of the central record gives the length of the data. Without
    // Data the sizes and the CRC are still compared, as they are part of the headers.
    if (Data)
      Parts.emplace_back(Archive.begin() + static_cast<std::ptrdiff_t>(DataAt),
                         Archive.begin() + static_cast<std::ptrdiff_t>(DataAt + Get32(Archive, Central + 20)));
    Central += CentralSize;
  }
  // The end record also holds the size and position of the central directory, so archives whose
  // entries differ in total length differ here too.
  Parts.emplace_back(Archive.begin() + static_cast<std::ptrdiff_t>(End), Archive.end());
  return Parts;
}

// Size bytes that deflate does not shrink, the same for the same Seed.
std::string NoiseBytes(size_t Size, std::uint32_t Seed)
{
  std::string Noise(Size, '\0');
  for (char& C : Noise) {
    Seed = Seed * 1103515245u + 12345u;
    C = static_cast<char>(Seed >> 24);
  }
  return Noise;
}

} // namespace

// The pages of a save were written as files only to be zipped; contents made one after another now go into the
// archive as they come, and the archive holds what an archive of such files held.
TEST(ZipFileArchive, AnArchiveBuiltEntryByEntryHoldsWhatTheArchiveOfTheSameFilesHolds)
{
  const std::string Noise = NoiseBytes(50000, 12345);
  // One short text, one that shrinks a lot, one that does not shrink and an empty one, so that the
  // writers are compared on very different compressed sizes.
  const std::vector<std::pair<std::string, std::string>> Contents = {
      {"page_1.png", "first page"}, {"page_2.png", std::string(70000, 'q')}, {"page_3.png", Noise}, {"page_4.png", ""}};
  for (const std::string Password : {"", "pw", "p\xc3\xa4sswort"}) {
    const std::string Dir = orvantest::MakeTempFolder();
    std::vector<std::string> Files;
    TZipArchiveBuilder Builder(Dir + "/built.zip", Password);
    // What the archive's temporary holds after each entry.
    std::vector<std::vector<std::uint8_t>> Written;
    for (const auto& [Name, Content] : Contents) {
      WriteFile(Dir + "/" + Name, Content);
      Files.push_back(Dir + "/" + Name);
      // The folder "elsewhere" does not exist: the builder takes just the last part of the path as
      // the entry's name, and the content comes from the bytes.
      Builder.Add(Dir + "/elsewhere/" + Name, Bytes(Content));
      // Reading the temporary by its name shows what has really reached the file, so an entry
      // still held in a buffer would be missed here.
      Written.push_back(ReadFileBytes(Builder.TempName()));
    }
    EXPECT_EQ(Builder.Count(), 4);
    ASSERT_EQ(ZipFilesToArchive(Files, Dir + "/files.zip", Password), 4);
    Builder.Finish();
    EXPECT_EQ(Builder.TempName(), "");
    const std::vector<std::uint8_t> Built = ReadFileBytes(Dir + "/built.zip");
    // Failed: the entries were kept in memory until the archive was written. Each reaches the file when it is added,
    // as the finished archive holds it, encrypted under the password.
    for (std::size_t I = 0; I < Written.size(); ++I) {
      // The size has to grow even for the empty last entry, because its header takes space.
      EXPECT_GT(Written[I].size(), I == 0 ? 0 : Written[I - 1].size()) << I << " " << Password;
      ASSERT_LE(Written[I].size(), Built.size());
      // Each earlier state is the beginning of the finished archive, so nothing already written is
      // changed by a later Add or by Finish. The length check before it keeps the comparison
      // inside Built.
      EXPECT_TRUE(std::equal(Written[I].begin(), Written[I].end(), Built.begin())) << I << " " << Password;
    }
    // Data is compared for the archives without a password. With one, the parts left to compare
    // are the headers and the end record.
    EXPECT_EQ(Layout(Built, Password.empty()), Layout(ReadFileBytes(Dir + "/files.zip"), Password.empty())) << Password;
    const TZipReader Reader(Dir + "/built.zip");
    ASSERT_EQ(Reader.EntryNames(), (std::vector<std::string>{"page_1.png", "page_2.png", "page_3.png", "page_4.png"}));
    for (const auto& [Name, Content] : Contents)
      EXPECT_EQ(Reader.ReadEntry(Name, Password), Bytes(Content)) << Name << " " << Password;
    // The quotes matter for the empty password: they keep it as an argument of its own, where
    // unzip would otherwise take -t for the password.
    EXPECT_TRUE(RunQuietly("unzip -P " + Quote(Password) + " -t " + Quote(Dir + "/built.zip"))) << Password;
    if (!Password.empty()) {
      EXPECT_FALSE(RunQuietly("unzip -P bad -t " + Quote(Dir + "/built.zip")));
    }
    EXPECT_EQ(FolderListing(Dir), (std::vector<std::string>{"built.zip", "files.zip", "page_1.png", "page_2.png",
                                                            "page_3.png", "page_4.png"}));
  }
}

TEST(ZipFileArchive, AnArchiveBuiltEntryByEntryRefusesWhatItCannotHold)
{
  const std::string Dir = orvantest::MakeTempFolder();
  // The constructor already creates the temporary, so an unusable folder is reported before the
  // first entry is added.
  EXPECT_EQ(MessageOf([&] {
              TZipArchiveBuilder Nowhere(Dir + "/no/such/x.zip");
            }).rfind("Cannot write archive \"" + Dir + "/no/such/x.zip\": ", 0),
            0u);
  EXPECT_EQ(FolderListing(Dir), std::vector<std::string>{});
  const std::string Archive = Dir + "/one.zip";
  TZipArchiveBuilder Builder(Archive);
  Builder.Add(Dir + "/a/page_1.png", Bytes("one"));
  // A refused entry does not end the builder: after this and the next refusal the count is still 1
  // and Finish succeeds.
  EXPECT_EQ(MessageOf([&] { Builder.Add(Dir + "/b/page_1.png", Bytes("two")); }),
            "Duplicate entry \"page_1.png\" in archive \"" + Archive + "\"");
  // A path that ends in a slash has no last part to name the entry with.
  EXPECT_EQ(MessageOf([&] { Builder.Add(Dir + "/b/", Bytes("two")); }),
            "Cannot write archive \"" + Archive + "\": no entry name in \"" + Dir + "/b/\"");
  EXPECT_EQ(Builder.Count(), 1);
  Builder.Finish();
  EXPECT_EQ(TZipReader(Archive).ReadEntry("page_1.png", ""), Bytes("one"));
  // Finish closes the builder for good, so a later entry is refused instead of being lost.
  EXPECT_EQ(MessageOf([&] { Builder.Add(Dir + "/page_2.png", Bytes("two")); }),
            "Cannot write archive \"" + Archive + "\": the archive is no longer open");
  EXPECT_EQ(FolderListing(Dir), std::vector<std::string>{"one.zip"});
}

namespace {

// Runs Action with the files this process writes limited to Bytes (a write past the limit fails).
void WithFileSizeLimit(rlim_t Bytes, const std::function<void()>& Action)
{
  rlimit Old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Old), 0);
  // By default this signal ends the process. Ignored, it lets the write return an error that the
  // code under test can report.
  const auto OldSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit Limited = Old;
  // Just the soft limit is lowered. The hard limit stays, since a process without privileges could
  // not raise it again.
  Limited.rlim_cur = Bytes;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Limited), 0);
  // The action has to return normally, as the limit and the signal handler are restored after it.
  // The callers catch the expected exception inside the action.
  Action();
  setrlimit(RLIMIT_FSIZE, &Old);
  std::signal(SIGXFSZ, OldSignal);
}

} // namespace

// An archive written entry by entry that is dropped unfinished or fails on the way leaves the archive it was to replace
// as it was, and no temporary.
TEST(ZipFileArchive, AnArchiveGivenUpLeavesTheOldOneWholeAndNoTemporary)
{
  // As noise does not shrink, an entry of it needs about 70000 bytes in the file and surely passes
  // the limits set below.
  const std::string Noise = NoiseBytes(70000, 777);
  // Both marks become the archive's own name, so the message speaks of the file the caller asked
  // for and not of the temporary.
  const std::string TooLarge = "Cannot write archive \"@\": Cannot write file \"@\". File too large";
  struct TCase
  {
    const char* Name;
    std::function<std::string(TZipArchiveBuilder&)> Run; // the messages it ended with
    std::string Messages;                                // '@' stands for the archive's name
  };
  const TCase Cases[] = {
      {"nothing added", [](TZipArchiveBuilder&) { return std::string(); }, ""},
      {"dropped unfinished",
       [&](TZipArchiveBuilder& B) {
         B.Add("page_1.png", Bytes(Noise));
         B.Add("page_2.png", Bytes("second"));
         return std::string();
       },
       ""},
      {"an entry cannot be written",
       [&](TZipArchiveBuilder& B) {
         B.Add("page_1.png", Bytes("first"));
         std::string Message;
         // The first entry fits into 4096 bytes, and the noise then runs past them in the middle
         // of the second.
         WithFileSizeLimit(4096, [&] { Message = MessageOf([&] { B.Add("page_2.png", Bytes(Noise)); }); });
         // A failed Add gives up the temporary at once, so its name is empty and the Finish that
         // follows is refused.
         EXPECT_EQ(B.TempName(), "");
         return Message + " / " + MessageOf([&] { B.Finish(); });
       },
       TooLarge + " / Cannot write archive \"@\": the archive is no longer open"},
      {"the end cannot be written",
       [&](TZipArchiveBuilder& B) {
         B.Add("page_1.png", Bytes(Noise));
         std::string Message;
         // The limit is the size the temporary already has, so the entry stays intact and the
         // first byte that Finish appends is one too many.
         WithFileSizeLimit(static_cast<rlim_t>(fs::file_size(B.TempName())),
                           [&] { Message = MessageOf([&] { B.Finish(); }); });
         return Message;
       },
       TooLarge},
  };
  for (const TCase& C : Cases) {
    const std::string Dir = orvantest::MakeTempFolder();
    const std::string Archive = Dir + "/pages.zip";
    WriteFile(Archive, "old");
    std::string Message;
    {
      // The inner block ends the builder's life before the checks, so what its destructor cleans
      // up is part of the test.
      TZipArchiveBuilder Builder(Archive, "pw");
      // The old archive and the temporary: the latter is created in the same folder, already by
      // the constructor.
      EXPECT_EQ(FolderListing(Dir).size(), 2u) << C.Name;
      Message = C.Run(Builder);
    }
    std::string Expected = C.Messages;
    // The search goes on behind the inserted name, so an '@' within the path itself is not
    // replaced again.
    for (std::size_t At = Expected.find('@'); At != std::string::npos; At = Expected.find('@', At + Archive.size()))
      Expected.replace(At, 1, Archive);
    EXPECT_EQ(Message, Expected) << C.Name;
    EXPECT_EQ(ReadFileText(Archive), "old") << C.Name;
    EXPECT_EQ(FolderListing(Dir), std::vector<std::string>{"pages.zip"}) << C.Name;
  }
}
