/*
 * Checks TdtmZip in both directions: what it writes is read back by TZipReader or tested with
 * unzip, and what it unpacks comes from the zip tool or from ZipBytesAsEntry. The ZipModule
 * fixture sets up the message module, the zip module and a folder before each test. Failures are
 * compared through ZipErrorOf, and Listing shows the exact set of names left in a folder, so both
 * lost sources and stray leftovers are noticed. The zip and unzip tools must be installed.
 */
#include "dmStrings.h"
#include "dmZip.h"
#include "utUtils.h"

#include "rtl/FileUtils.h"
#include "rtl/Streams.h"
#include "rtl/StringList.h"
#include "testing/TestEnvironment.h"
#include "zip/ZipReader.h"
#include "zip/ZipWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

void WriteText(const std::string& FileName, const std::string& Text)
{
  std::ofstream(FileName, std::ios::binary) << Text;
}

std::string ReadText(const std::string& FileName)
{
  std::ifstream In(FileName, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& FileName, const std::vector<std::uint8_t>& Bytes)
{
  std::ofstream(FileName, std::ios::binary)
      .write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

std::vector<std::uint8_t> BytesOf(const std::string& Text) { return {Text.begin(), Text.end()}; }

// The names are sorted because a directory iterator promises no order. Subfolders are listed by
// name but not entered, and a missing folder raises.
std::vector<std::string> Listing(const std::string& Folder)
{
  std::vector<std::string> Names;
  for (const auto& Item : fs::directory_iterator(Folder)) {
    Names.push_back(Item.path().filename().string());
  }
  std::sort(Names.begin(), Names.end());
  return Names;
}

// Protects spaces from the shell; the path must not contain a single quote itself.
std::string Quote(const std::string& Path) { return "'" + Path + "'"; }

// Only the exit status counts, so a tool that is not installed looks the same as one that failed.
bool RunTool(const std::string& Command) { return std::system((Command + " >/dev/null 2>&1").c_str()) == 0; }

// Only EZipError and its descendants are caught; another exception fails the test directly. The
// marker text makes a call that did not fail visible in the comparison.
std::string ZipErrorOf(const std::function<void()>& Action)
{
  try {
    Action();
  } catch (const EZipError& E) {
    return E.Message();
  }
  return "(no EZipError)";
}

class ZipModule : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Strings = TComponent::Create<TdtmStrings>();
    // The global pointer is set by hand, while the fixture keeps the ownership.
    dtmStrings = Strings.get();
    Zip = TComponent::Create<TdtmZip>();
    Dir = orvantest::MakeTempFolder("zip");
  }

  // The names need not exist on disk, which lets tests list missing sources. A list created inside
  // a call lives until that call has returned.
  std::unique_ptr<TStringList> Files(std::initializer_list<std::string> Names)
  {
    auto List = std::make_unique<TStringList>();
    for (const auto& Name : Names) {
      List->Add(Dir + "/" + Name);
    }
    return List;
  }

  // Members are destroyed in reverse order, so the zip module goes before the message module.
  TObjectPtr<TdtmStrings> Strings;
  TObjectPtr<TdtmZip> Zip;
  std::string Dir;
};

} // namespace

TEST_F(ZipModule, ZipFilesWithPasswordPassesTheStandardTool)
{
  WriteText(Dir + "/page1.jpg", "first page");
  fs::create_directories(Dir + "/sub");
  WriteText(Dir + "/sub/page2.jpg", std::string(50000, 'x'));
  std::vector<std::string> Started;
  int32_t LastPercent = -1;
  Zip->OnZipProgressNewFile = [&](const std::string& F) { Started.push_back(F); };
  Zip->OnZipProgress = [&](int32_t P) { LastPercent = P; };

  Zip->ZipFiles(*Files({"page1.jpg", "sub/page2.jpg"}), Dir + "/pages.zip", "pw", false);

  // The callback receives the full source paths, whereas the entries keep only the bare file name:
  // sub/page2.jpg is stored as page2.jpg.
  EXPECT_EQ(Started, (std::vector<std::string>{Dir + "/page1.jpg", Dir + "/sub/page2.jpg"}));
  EXPECT_EQ(LastPercent, 100);
  EXPECT_TRUE(FileExists(Dir + "/page1.jpg"));
  EXPECT_TRUE(FileExists(Dir + "/sub/page2.jpg"));
  EXPECT_EQ(TZipReader(Dir + "/pages.zip").EntryNames(), (std::vector<std::string>{"page1.jpg", "page2.jpg"}));
  EXPECT_TRUE(RunTool("unzip -P pw -t " + Quote(Dir + "/pages.zip")));
  // A wrong password must fail, which shows that the entries are really encrypted and the password
  // was not just ignored.
  EXPECT_FALSE(RunTool("unzip -P wrong -t " + Quote(Dir + "/pages.zip")));
}

TEST_F(ZipModule, ZipFilesReplacesAnArchiveAndDeletesZippedSourcesOnRequest)
{
  WriteText(Dir + "/a.txt", "A");
  WriteText(Dir + "/out.zip", "old archive");
  // A missing source is passed over as long as another one can be zipped. The old file is not a
  // valid archive, so it has to be replaced and not extended.
  Zip->ZipFiles(*Files({"a.txt", "missing.txt"}), Dir + "/out.zip", "", true);
  EXPECT_EQ(Listing(Dir), std::vector<std::string>{"out.zip"});
  const TZipReader Reader(Dir + "/out.zip");
  EXPECT_EQ(Reader.ReadEntry("a.txt"), BytesOf("A"));
}

TEST_F(ZipModule, ZipFilesOfMissingFilesFailsAndKeepsTheOldArchive)
{
  WriteText(Dir + "/out.zip", "old archive");
  // With no source found the call must fail before it touches the old file, even though deletion
  // of the sources was asked for.
  EXPECT_EQ(ZipErrorOf([&] {
              Zip->ZipFiles(*Files({"gone1.txt", "gone2.txt"}), Dir + "/out.zip", "", true);
            }),
            "Zip process failed.");
  EXPECT_EQ(ReadText(Dir + "/out.zip"), "old archive");
  // An empty list counts as a failure too and must not leave an empty archive behind.
  EXPECT_EQ(ZipErrorOf([&] { Zip->ZipFiles(*Files({}), Dir + "/new.zip", "", false); }), "Zip process failed.");
  EXPECT_FALSE(FileExists(Dir + "/new.zip"));
}

// Without a message module a failure dereferenced the missing module instead of raising EZipError.
TEST_F(ZipModule, FailuresWithoutAMessageModuleKeepTheirTexts)
{
  // Destroying the module also clears the global pointer, which the next line confirms before the
  // failures are provoked.
  Strings.reset();
  ASSERT_EQ(dtmStrings, nullptr);
  EXPECT_EQ(ZipErrorOf([&] { Zip->ZipFiles(*Files({"gone.txt"}), Dir + "/out.zip", "", false); }),
            "Zip process failed.");
  WriteText(Dir + "/a.txt", "A");
  ASSERT_TRUE(RunTool("cd " + Quote(Dir) + " && zip -q -P pw locked.zip a.txt"));
  EXPECT_EQ(ZipErrorOf([&] { Zip->UnZipFile(Dir + "/locked.zip", Dir + "/out", "", false, 0, false); }),
            "UnZip process failed.");
}

// A source named like the archive used to force the deletion of every source; only that one may be replaced.
TEST_F(ZipModule, NameCollisionReplacesOnlyTheNamedSource)
{
  for (const bool DelSources : {false, true}) {
    WriteText(Dir + "/a.txt", "A");
    WriteText(Dir + "/b.txt", "B");
    // The archive takes the name of its first source, so the content of that source has to be read
    // before the file is replaced.
    Zip->ZipFiles(*Files({"a.txt", "b.txt"}), Dir + "/a.txt", "", DelSources);
    // The a.txt in both lists is the finished archive; b.txt remains only if deletion was not
    // requested.
    const std::vector<std::string> Expected =
        DelSources ? std::vector<std::string>{"a.txt"} : std::vector<std::string>{"a.txt", "b.txt"};
    EXPECT_EQ(Listing(Dir), Expected);
    const TZipReader Reader(Dir + "/a.txt");
    EXPECT_EQ(Reader.ReadEntry("a.txt"), BytesOf("A"));
    EXPECT_EQ(Reader.ReadEntry("b.txt"), BytesOf("B"));
    fs::remove(Dir + "/a.txt");
    fs::remove(Dir + "/b.txt");
  }
}

TEST_F(ZipModule, UnZipReadsAnArchiveOfTheStandardTool)
{
  WriteText(Dir + "/note.txt", "made elsewhere");
  ASSERT_TRUE(RunTool("cd " + Quote(Dir) + " && zip -q -P secret made.zip note.txt"));
  fs::remove(Dir + "/note.txt");

  // Covers a missing and a wrong password, both with a retry count of 2.
  for (const std::string Password : {"", "wrong"}) {
    EXPECT_EQ(ZipErrorOf([&] { Zip->UnZipFile(Dir + "/made.zip", Dir + "/out", Password, false, 2, false); }),
              "UnZip process failed.")
        << Password;
    // A failed run must leave no partly written file. The folder itself does exist, or Listing
    // would raise.
    EXPECT_TRUE(Listing(Dir + "/out").empty()) << Password;
  }
  Zip->UnZipFile(Dir + "/made.zip", Dir + "/out", "secret", false, 2, false);
  EXPECT_EQ(ReadText(Dir + "/out/note.txt"), "made elsewhere");
  // The retry count keeps the value of the last call, and the counter is back at zero after a
  // success.
  EXPECT_EQ(Zip->RetryPasswordCount(), 2);
  EXPECT_EQ(Zip->RetryCounter(), 0);
}

TEST_F(ZipModule, UnZipSkipsEntriesItCannotDecrypt)
{
  WriteText(Dir + "/open.txt", "open");
  WriteText(Dir + "/locked.txt", "locked");
  // The second command adds to the same archive and encrypts only the new entry.
  ASSERT_TRUE(RunTool("cd " + Quote(Dir) + " && zip -q mixed.zip open.txt && zip -q -P pw mixed.zip locked.txt"));
  // One readable entry is enough for success, so nothing is raised here, unlike for an archive in
  // which every entry is locked.
  Zip->UnZipFile(Dir + "/mixed.zip", Dir + "/out", "", false, 0, false);
  EXPECT_EQ(Listing(Dir + "/out"), std::vector<std::string>{"open.txt"});
}

// A password given to one call must not open archives in a later call that gives none.
TEST_F(ZipModule, PasswordDoesNotCarryOverToLaterCalls)
{
  WriteText(Dir + "/a.txt", "A");
  Zip->ZipFiles(*Files({"a.txt"}), Dir + "/a.zip", "pw", false);
  Zip->UnZipFile(Dir + "/a.zip", Dir + "/out1", "pw", false, 0, false);
  EXPECT_EQ(ReadText(Dir + "/out1/a.txt"), "A");
  EXPECT_EQ(ZipErrorOf([&] { Zip->UnZipFile(Dir + "/a.zip", Dir + "/out2", "", false, 0, false); }),
            "UnZip process failed.");

  // The stream call takes no password, so its archive must be readable without one although "pw"
  // was used before.
  TMemoryStream Source;
  Source.WriteBuffer("xml", 3);
  TMemoryStream Dest;
  Zip->ZipStream(Source, Dest, "data.xml");
  const std::vector<std::uint8_t> Archive(Dest.Memory(), Dest.Memory() + Dest.Size());
  EXPECT_EQ(TZipReader(Archive).ReadEntry("data.xml"), BytesOf("xml"));
}

TEST_F(ZipModule, ZipStreamReplacesTheDestination)
{
  TMemoryStream Source;
  Source.WriteBuffer("content", 7);
  // The position must be ignored: starting at 3 would store only "tent".
  Source.SetPosition(3);
  TMemoryStream Dest;
  // Old content has to be dropped, as leftover bytes would mix with the archive.
  Dest.WriteBuffer("stale bytes", 11);
  Zip->ZipStream(Source, Dest, "entry.bin");
  // The destination is rewound, so the caller can read it from the start.
  EXPECT_EQ(Dest.Position(), 0);
  const std::vector<std::uint8_t> Archive(Dest.Memory(), Dest.Memory() + Dest.Size());
  const TZipReader Reader(Archive);
  EXPECT_EQ(Reader.EntryNames(), std::vector<std::string>{"entry.bin"});
  EXPECT_EQ(Reader.ReadEntry("entry.bin"), BytesOf("content"));
}

TEST_F(ZipModule, EntryNamedUpwardsStaysInsideTheTargetFolder)
{
  // Everything lies one level down, so that an entry that climbed out of its target would still
  // land inside Dir, where the listings find it.
  fs::create_directories(Dir + "/in");
  WriteBytes(Dir + "/in/slip.zip", ZipBytesAsEntry(BytesOf("payload"), "../escape.txt"));
  Zip->UnZipFile(Dir + "/in/slip.zip", Dir + "/in/out", "", false, 0, false);
  // The leading "../" is dropped and the file is unpacked under its bare name, not refused.
  EXPECT_EQ(Listing(Dir + "/in/out"), std::vector<std::string>{"escape.txt"});
  EXPECT_EQ(ReadText(Dir + "/in/out/escape.txt"), "payload");
  EXPECT_EQ(Listing(Dir + "/in"), (std::vector<std::string>{"out", "slip.zip"}));
  EXPECT_EQ(Listing(Dir), std::vector<std::string>{"in"});
}

TEST_F(ZipModule, EmptyDestDirExtractsNextToTheArchiveAndOverwrites)
{
  WriteBytes(Dir + "/r.zip", ZipBytesAsEntry(BytesOf("new"), "r.txt"));
  WriteText(Dir + "/r.txt", "old");
  // The empty folder name selects the archive's own folder, and the true flag deletes the archive
  // after unpacking.
  Zip->UnZipFile(Dir + "/r.zip", "", "", true, 0, false);
  EXPECT_EQ(ReadText(Dir + "/r.txt"), "new");
  EXPECT_EQ(Listing(Dir), std::vector<std::string>{"r.txt"});
}

TEST_F(ZipModule, MoveToTemporaryFolder)
{
  const std::string Temp = GetTempFolder();
  // The folder is removed first, so that the move has nowhere to go.
  fs::remove_all(Temp);
  WriteBytes(Dir + "/r.zip", ZipBytesAsEntry(BytesOf("R"), "r.txt"));

  // Without the temporary folder nothing moves.
  EXPECT_EQ(ZipErrorOf([&] { Zip->UnZipFile(Dir + "/r.zip", Dir + "/out", "", false, 0, true); }),
            "UnZip process failed.");
  EXPECT_TRUE(FileExists(Dir + "/r.zip"));

  ASSERT_TRUE(ForceDirectories(Temp));
  // A file of the same name is in the way and must give way to the moved archive.
  WriteText(Temp + "r.zip", "older file");
  Zip->UnZipFile(Dir + "/r.zip", Dir + "/out", "", false, 0, true);
  EXPECT_EQ(ReadText(Dir + "/out/r.txt"), "R");
  EXPECT_FALSE(FileExists(Dir + "/r.zip"));
  EXPECT_EQ(TZipReader(Temp + "r.zip").ReadEntry("r.txt"), BytesOf("R"));

  // A damaged archive is copied back; the moved one stays behind.
  WriteText(Dir + "/bad.zip", "not an archive");
  // Damage raises its own class, EZipArchiveError, so the type is checked here and not the
  // message.
  EXPECT_THROW(Zip->UnZipFile(Dir + "/bad.zip", Dir + "/out", "", false, 0, true), EZipArchiveError);
  EXPECT_EQ(ReadText(Dir + "/bad.zip"), "not an archive");
  EXPECT_TRUE(FileExists(Temp + "bad.zip"));

  // DelSourceFile deletes the moved archive.
  WriteBytes(Dir + "/d.zip", ZipBytesAsEntry(BytesOf("D"), "d.txt"));
  Zip->UnZipFile(Dir + "/d.zip", Dir + "/out", "", true, 0, true);
  EXPECT_FALSE(FileExists(Dir + "/d.zip"));
  EXPECT_FALSE(FileExists(Temp + "d.zip"));
  EXPECT_EQ(ReadText(Dir + "/out/d.txt"), "D");
}

// An archive that already lies in the temporary folder was deleted as "the older file of that name".
TEST_F(ZipModule, MoveToTemporaryFolderKeepsAnArchiveAlreadyThere)
{
  const std::string Temp = GetTempFolder();
  ASSERT_TRUE(ForceDirectories(Temp));
  WriteBytes(Temp + "t.zip", ZipBytesAsEntry(BytesOf("T"), "t.txt"));
  // Source and target of the move are the same path here, so clearing the target first would
  // destroy the archive.
  Zip->UnZipFile(Temp + "t.zip", Dir + "/out", "", false, 0, true);
  EXPECT_EQ(ReadText(Dir + "/out/t.txt"), "T");
  EXPECT_TRUE(FileExists(Temp + "t.zip"));
}
