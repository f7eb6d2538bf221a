/*
 * Tests TRegistry against its backing files: each root key that is written to gets one XML file
 * below the folder named by XDG_CONFIG_HOME. The fixture gives every test a new temporary folder
 * before the body runs, so a TRegistry made in the body starts with no stored keys. The tests work
 * from two sides, through the TRegistry calls and by reading, replacing or counting the files
 * themselves. Refusals are compared by their full message text, so a change of wording in the
 * registry code fails here too.
 */
#include "Registry.h"

#include "testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Reads in binary so that the comparison is byte for byte. A file that cannot be opened reads as
// empty text.
std::string ReadText(const std::string& FileName)
{
  std::ifstream In(FileName, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// Creates the folders first, because a test may plant a store file before the registry has saved
// anything. The stream is a temporary, so the file is closed, and its text written out, when the
// statement ends.
void WriteText(const std::string& FileName, const std::string& Text)
{
  fs::create_directories(fs::path(FileName).parent_path());
  std::ofstream(FileName, std::ios::binary) << Text;
}

// Returns the message of the ERegistryException that Action raises. When none is raised the fixed
// text comes back, so the caller's comparison fails with a readable reason. Exceptions of other
// types pass through.
std::string MessageOf(const std::function<void()>& Action)
{
  try {
    Action();
  } catch (const ERegistryException& E) {
    return E.Message();
  }
  return "(no ERegistryException)";
}

class Registry : public ::testing::Test
{
protected:
  void SetUp() override { UseConfigFolder(orvantest::MakeTempFolder("config")); }

  // Changes the member and the environment variable together, so StoreFile names the folder the
  // registry works in. The last argument of setenv makes it replace a value that is already set.
  void UseConfigFolder(const std::string& Folder)
  {
    FConfig = Folder;
    setenv("XDG_CONFIG_HOME", Folder.c_str(), 1);
  }
  std::string StoreFile(const char* Root) const { return FConfig + "/Castrelo/registry/" + Root + ".xml"; }

  std::string FConfig;
};

} // namespace

TEST_F(Registry, ValuesOfEveryTypeSurviveInTheStoreFile)
{
  const std::vector<std::uint8_t> Blob = {0x00, 0xFF, 0x10, 0x7F};
  {
    // The inner scope destroys the writing registry before its file is copied.
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey("Software\\Castrelo\\Viewer", true));
    Reg.WriteString("", "default text");
    // An XML parser turns a raw CR LF into LF, and raw tabs and line breaks inside an attribute
    // into spaces. The text therefore comes back unchanged only if these characters, like the
    // markup characters, are escaped when stored.
    Reg.WriteString("Multi", " a\r\nb\tc \xC3\xA9<&\"> ");
    // INT_MIN has no positive counterpart in int, so code that parses the digits first and negates
    // afterwards would overflow.
    Reg.WriteInteger("Min", INT_MIN);
    Reg.WriteBool("Flag", true);
    // 45000.75 is exact in binary, and the later check compares with no tolerance, so the stored
    // form must keep full precision.
    Reg.WriteDateTime("When", 45000.75);
    Reg.WriteBinaryData("Blob", Blob);
  }
  // A fresh process reads the copy of the file in another folder.
  const std::string Copy = orvantest::MakeTempFolder("copy");
  fs::create_directories(Copy + "/Castrelo/registry");
  fs::copy_file(StoreFile("HKEY_CURRENT_USER"), Copy + "/Castrelo/registry/HKEY_CURRENT_USER.xml");
  UseConfigFolder(Copy);

  TRegistry Reg(KEY_READ);
  ASSERT_TRUE(Reg.OpenKeyReadOnly("\\Software\\Castrelo\\Viewer"));
  EXPECT_EQ(Reg.ReadString(""), "default text");
  EXPECT_EQ(Reg.ReadString("Multi"), " a\r\nb\tc \xC3\xA9<&\"> ");
  EXPECT_EQ(Reg.ReadInteger("Min"), INT_MIN);
  EXPECT_TRUE(Reg.ReadBool("Flag"));
  EXPECT_EQ(Reg.ReadDateTime("When"), 45000.75);
  EXPECT_EQ(Reg.ReadBinaryData("Blob"), Blob);
  std::vector<std::string> Names;
  Reg.GetValueNames(Names);
  // Names are listed in the order they were first written, and the default value appears under the
  // empty name.
  EXPECT_EQ(Names, (std::vector<std::string>{"", "Multi", "Min", "Flag", "When", "Blob"}));
  EXPECT_EQ(fs::directory_iterator(Copy + "/Castrelo/registry")->path().filename(), "HKEY_CURRENT_USER.xml");
}

TEST_F(Registry, NamesIgnoreCaseAndKeepTheirFirstSpelling)
{
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKey("Software\\Castrelo", true));
  Reg.WriteInteger("Port", 25);
  // With creation off, success proves that the differently spelled path found the existing key.
  // The current path then shows the stored spelling, not the one asked for.
  ASSERT_TRUE(Reg.OpenKey("\\SOFTWARE\\castrelo", false));
  EXPECT_EQ(Reg.CurrentPath(), "Software\\Castrelo");
  // Updates the value "Port" in place. A second entry under the new spelling would show up in the
  // name list below.
  Reg.WriteInteger("PORT", 30);
  EXPECT_EQ(Reg.ReadInteger("port"), 30);
  std::vector<std::string> Names;
  Reg.GetValueNames(Names);
  EXPECT_EQ(Names, std::vector<std::string>{"Port"});
  EXPECT_TRUE(Reg.ValueExists("pOrT"));
}

TEST_F(Registry, KeysOpenRelativeToTheCurrentKeyUnlessAbsolute)
{
  TRegistry Reg;
  EXPECT_EQ(Reg.CurrentKey(), 0u);
  // Without the create flag a missing key answers false instead of raising.
  EXPECT_FALSE(Reg.OpenKey("A", false));
  ASSERT_TRUE(Reg.OpenKey("A", true));
  EXPECT_NE(Reg.CurrentKey(), 0u);
  ASSERT_TRUE(Reg.OpenKey("B\\C", true));
  EXPECT_EQ(Reg.CurrentPath(), "A\\B\\C");
  EXPECT_TRUE(Reg.KeyExists("\\A\\B"));
  // A relative name is looked up below the current key, so this asks for A\B\C\B, although A\B
  // exists.
  EXPECT_FALSE(Reg.KeyExists("B"));
  ASSERT_TRUE(Reg.OpenKey("\\D", true));
  EXPECT_EQ(Reg.CurrentPath(), "D");
  // Makes both levels below D in one call but leaves the current key at D, unlike OpenKey.
  EXPECT_TRUE(Reg.CreateKey("E\\F"));
  EXPECT_EQ(Reg.CurrentPath(), "D");
  EXPECT_TRUE(Reg.KeyExists("e\\f"));
  Reg.CloseKey();
  EXPECT_EQ(Reg.CurrentPath(), "");
  EXPECT_EQ(Reg.CurrentKey(), 0u);
  std::vector<std::string> Keys;
  Reg.GetKeyNames(Keys);
  EXPECT_EQ(Keys, (std::vector<std::string>{"A", "D"}));

  // No key is open here, so "A" is taken from the root. Deleting it takes the whole branch along,
  // a second delete finds nothing and answers false, and the root itself cannot be deleted.
  EXPECT_TRUE(Reg.DeleteKey("A"));
  EXPECT_FALSE(Reg.KeyExists("A\\B\\C"));
  EXPECT_FALSE(Reg.DeleteKey("A"));
  EXPECT_FALSE(Reg.DeleteKey("\\"));
}

TEST_F(Registry, RootKeysAreSeparateStores)
{
  TRegistry Reg;
  Reg.SetRootKey(HKEY_CLASSES_ROOT);
  ASSERT_TRUE(Reg.OpenKey("\\.tuq", true));
  Reg.WriteString("", "Orvan.Report.1");
  Reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // Switching the root closes the open key, because its path belonged to the other store.
  EXPECT_EQ(Reg.CurrentPath(), "");
  EXPECT_FALSE(Reg.KeyExists("\\.tuq"));
  EXPECT_TRUE(fs::exists(StoreFile("HKEY_CLASSES_ROOT")));
  // Looking up a key does not create a store file, so a root that has only been queried leaves
  // nothing on disk.
  EXPECT_FALSE(fs::exists(StoreFile("HKEY_LOCAL_MACHINE")));
  EXPECT_EQ(MessageOf([&] { Reg.SetRootKey(42); }), "Invalid root key 42");
}

TEST_F(Registry, MissingOrMistypedValuesAreRefused)
{
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKey("K", true));
  Reg.WriteString("Text", "12");
  Reg.WriteInteger("Number", 12);
  Reg.WriteBinaryData("Short", {1, 2, 3, 4});
  // ReadString is the lenient one: a missing value gives an empty string, while the other read
  // calls below raise. A value of the wrong type raises here as well.
  EXPECT_EQ(Reg.ReadString("Missing"), "");
  const struct
  {
    const char* Name;
    TRegDataType Type;
  } Types[] = {{"Text", TRegDataType::rdString},
               {"Number", TRegDataType::rdInteger},
               {"Short", TRegDataType::rdBinary},
               {"Missing", TRegDataType::rdUnknown}};
  for (const auto& T : Types) {
    EXPECT_EQ(Reg.GetDataType(T.Name), T.Type) << T.Name;
  }
  EXPECT_EQ(MessageOf([&] { Reg.ReadInteger("Missing"); }), "Failed to get data for 'Missing'");
  // The text is "12", yet it is not converted: the stored type decides, not whether the content
  // looks like a number.
  EXPECT_EQ(MessageOf([&] { Reg.ReadInteger("Text"); }), "Failed to get data for 'Text'");
  EXPECT_EQ(MessageOf([&] { Reg.ReadBool("Text"); }), "Failed to get data for 'Text'");
  EXPECT_EQ(MessageOf([&] { Reg.ReadString("Number"); }), "Failed to get data for 'Number'");
  // Four bytes are too few for the eight-byte double that holds a date and time.
  EXPECT_EQ(MessageOf([&] { Reg.ReadDateTime("Short"); }), "Failed to get data for 'Short'");
  EXPECT_EQ(MessageOf([&] { Reg.ReadBinaryData("Missing"); }), "Failed to get data for 'Missing'");
}

TEST_F(Registry, ReadOnlyKeysRefuseWrites)
{
  {
    TRegistry Setup;
    ASSERT_TRUE(Setup.OpenKey("\\Orvan.Report.1\\DefaultIcon", true));
    Setup.WriteString("", "old");
  }
  TRegistry Reg;
  // The read-only open limits this key even though Reg was made with the default access. Writing
  // then raises, while deleting a value only answers false.
  ASSERT_TRUE(Reg.OpenKeyReadOnly("\\Orvan.Report.1\\DefaultIcon"));
  EXPECT_EQ(MessageOf([&] { Reg.WriteString("", "new"); }), "Failed to set data for ''");
  EXPECT_FALSE(Reg.DeleteValue(""));
  Reg.CloseKey();

  // The key is closed first, and the new access shows its effect on the key opened next.
  Reg.SetAccess(KEY_READ);
  // Asking for creation does no harm under read access when the key already exists.
  ASSERT_TRUE(Reg.OpenKey("\\Orvan.Report.1\\DefaultIcon", true));
  EXPECT_EQ(Reg.ReadString(""), "old");
  EXPECT_EQ(MessageOf([&] { Reg.WriteString("", "new"); }), "Failed to set data for ''");
  Reg.CloseKey();
  Reg.SetAccess(KEY_WRITE);
  ASSERT_TRUE(Reg.OpenKey("\\Orvan.Report.1\\DefaultIcon", true));
  Reg.WriteString("", "new");
  // A key opened with KEY_WRITE can still be read.
  EXPECT_EQ(Reg.ReadString(""), "new");
  EXPECT_TRUE(Reg.DeleteValue(""));
  EXPECT_FALSE(Reg.ValueExists(""));
  TRegistry Wow(KEY_ALL_ACCESS | KEY_WOW64_64KEY);
  ASSERT_TRUE(Wow.OpenKey("\\Orvan.Report.1", false));
  // There is no expectation here: a refused write would raise and so fail the test. The extra
  // 64-bit view flag must not get in the way of writing.
  Wow.WriteInteger("x", 1);
}

TEST_F(Registry, UnchangedValueDoesNotRewriteTheStore)
{
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKey("Settings", true));
  Reg.WriteString("Name", "value");
  const std::string File = StoreFile("HKEY_CURRENT_USER");
  // The counter is shared by the whole process, so the checks compare with this starting value. It
  // also catches a rewrite too quick to change the file's time stamp.
  const auto Written = TRegistry::StoreWriteCount();
  const auto MTime = fs::last_write_time(File);

  // The same text under another spelling of the name counts as unchanged, and so does opening or
  // creating a key that exists.
  Reg.WriteString("NAME", "value");
  ASSERT_TRUE(Reg.OpenKey("\\Settings", true));
  EXPECT_TRUE(Reg.CreateKey("\\settings"));
  EXPECT_EQ(TRegistry::StoreWriteCount(), Written);
  EXPECT_EQ(fs::last_write_time(File), MTime);

  Reg.WriteString("Name", "other");
  EXPECT_EQ(TRegistry::StoreWriteCount(), Written + 1);
  Reg.WriteBinaryData("Name", {'o', 't', 'h', 'e', 'r'}); // same bytes, other type
  EXPECT_EQ(TRegistry::StoreWriteCount(), Written + 2);
  EXPECT_EQ(Reg.GetDataType("Name"), TRegDataType::rdBinary);
  // Lists the store's folder to show that saving leaves no temporary file beside it.
  std::vector<std::string> Left;
  for (const auto& Item : fs::directory_iterator(fs::path(File).parent_path())) {
    Left.push_back(Item.path().filename().string());
  }
  EXPECT_EQ(Left, std::vector<std::string>{"HKEY_CURRENT_USER.xml"});
}

TEST_F(Registry, DamagedStoreIsReportedAndKept)
{
  const struct
  {
    const char* Content;
    const char* What;
  } Cases[] = {
      {"", "No document element found at offset 0"},
      {"<registry><key name='A'>", "Start-end tags mismatch at offset 23"},
      {"<settings/>", "no <registry> element"},
      {"<registry><key/></registry>", "<key> without a name in the root"},
      {"<registry><key name='A'/><key name='a'/></registry>", "duplicate key \"a\" in the root"},
      {"<registry><key name='A'><value name='n' type='integer' data='1x'/></key></registry>",
       "invalid value \"n\" in key \"A\""},
      {"<registry><value name='b' type='binary' data='ABC'/></registry>", "invalid value \"b\" in the root"},
      {"<registry><value name='b' type='float' data='1'/></registry>", "invalid value \"b\" in the root"},
      {"<registry><group name='g'/></registry>", "unknown element <group> in the root"},
  };
  // Every case overwrites the same file and opens it with a new registry, so the damage reported
  // must come from the current content and not from the case before.
  for (const auto& C : Cases) {
    const std::string File = StoreFile("HKEY_CURRENT_USER");
    WriteText(File, C.Content);
    TRegistry Reg;
    EXPECT_EQ(MessageOf([&] { Reg.OpenKey("A", true); }), "Registry store \"" + File + "\" is damaged: " + C.What);
    // The failed open must not leave an empty store in memory that a later write could save over
    // the damaged file. The comparison after it shows the bytes are untouched.
    EXPECT_THROW(Reg.WriteString("x", "y"), ERegistryException);
    EXPECT_EQ(ReadText(File), C.Content);
  }
}

TEST_F(Registry, ChangesOnDiskAreSeen)
{
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKey("K", true));
  Reg.WriteInteger("N", 1);
  // Replaces the file behind an open registry that wrote 1 itself. Reading 2 shows that an open
  // key does not hold on to values loaded earlier.
  WriteText(StoreFile("HKEY_CURRENT_USER"),
            "<registry><key name='K'><value name='N' type='integer' data='2'/></key></registry>");
  EXPECT_EQ(Reg.ReadInteger("N"), 2);
}
