/*
 * Checks settings components that keep named values in an ini file or in the registry. A file
 * component holds the store, sections hang on the file and idents hang on a section, so
 * activation, defaults and failures travel along that chain. Most tests build the chain in a
 * loader while the file is inactive, open it, change values, and then look at the raw bytes or at
 * a second set of components, because the first set caches what it has read. Errors that the
 * components do not raise are collected through a global handler.
 */
#include "RegIniFiles.h"

#include "rtl/FileUtils.h"
#include "rtl/SysUtils.h"
#include "rtl/TextEncoding.h"
#include "testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Read in binary so that the byte order mark and the line ends are compared as stored. A missing
// file gives an empty string.
std::string ReadRaw(const std::string& FileName)
{
  std::ifstream In(FileName, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// The text is encoded with a leading byte order mark. The iterator pair keeps the zero bytes of
// UTF-16, at which a plain C string would end.
std::string Utf16File(const std::string& Utf8)
{
  const std::vector<uint8_t> B = EncodeText(Utf8, teUtf16LE, true);
  return {B.begin(), B.end()};
}

// A data module's settings components, built inside the loading protocol while the file is inactive.
struct TSettingsModule
{
  // Root owns the components made below. The raw pointers only borrow them and dangle once a test
  // deletes one.
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  TMnSettingsFile* File = nullptr;
  TRegIniSection* EMail = nullptr;
  TRegIniSection* Other = nullptr;
  TRegIniIdentString* Port = nullptr;
  TRegIniIdentString* Host = nullptr;
  TRegIniIdentInteger* Count = nullptr;
  TRegIniIdentBool* Flag = nullptr;

  // The order matters: sections link to File and idents link to EMail, so each must exist before
  // the next is made. File is still inactive when Finish runs, so no default is written.
  TSettingsModule()
  {
    TComponentLoader Loader(*Root);
    File = TComponent::Create<TMnSettingsFile>(*Root);
    // The initial name is a registry key. OpenIni replaces it together with the store location.
    File->SetFileName("HKEY_CURRENT_USER\\SOFTWARE\\Castrelo\\Orvan\\Settings");
    EMail = MakeSection("rgsEMail", "EMail");
    Other = MakeSection("rgsOther", "Other");
    Port = MakeIdent<TRegIniIdentString>("rgsPort", "Port");
    Port->SetDefaultValue("25");
    Host = MakeIdent<TRegIniIdentString>("rgsHost", "Host");
    Count = MakeIdent<TRegIniIdentInteger>("rgsCount", "Count");
    Count->SetDefaultValue(7);
    Flag = MakeIdent<TRegIniIdentBool>("rgsFlag", "Flag");
    Flag->SetDefaultValue(true);
    Loader.Finish();
  }
  TRegIniSection* MakeSection(const std::string& Name, const std::string& SectionName)
  {
    auto* S = TComponent::Create<TRegIniSection>(*Root);
    S->SetName(Name);
    S->SetSettingsFile(File);
    S->SetSectionName(SectionName);
    S->DefaultIdent()->SetDefaultValueWrite(true);
    return S;
  }
  // Each ident goes into EMail, which therefore has to be set first. A default value is left to
  // the caller because its type differs by ident.
  template <class T> T* MakeIdent(const std::string& Name, const std::string& Entry)
  {
    T* I = TComponent::Create<T>(*Root);
    I->SetName(Name);
    I->SetSection(EMail);
    I->SetIdentName(Entry);
    I->SetDefaultValueWrite(true);
    return I;
  }
  // The location and the name are set before activation, so the registry key from the constructor
  // is never opened on the way to the ini file.
  void OpenIni(const std::string& FileName)
  {
    File->SetStoreLocation(slIniFile);
    File->SetFileName(FileName);
    File->SetActive(true);
  }
};

class RegIniFiles : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Folder = orvantest::MakeTempFolder();
    // The handler runs while an exception is being handled, and the bare throw raises that one
    // again to reach its message. Called at any other time, the throw would end the program.
    ApplicationHandleException = [this](TObject*) {
      try {
        throw;
      } catch (const Exception& E) {
        Failures.push_back(E.Message());
      }
    };
  }
  // The handler captures this fixture, so it must be gone before the fixture is.
  void TearDown() override { ApplicationHandleException = nullptr; }
  std::string Folder;
  std::vector<std::string> Failures;
};

} // namespace

// A name made of blanks counts as empty. Activation is then refused without an error, reads return
// the given default and writes go nowhere.
TEST_F(RegIniFiles, EmptyFileNameKeepsTheFileInactive)
{
  for (const TStoreLocations Location : {slRegistry, slIniFile}) {
    auto File = TComponent::Create<TMnSettingsFile>();
    EXPECT_EQ(File->StoreLocation(), slRegistry);
    File->SetStoreLocation(Location);
    File->SetFileName("   ");
    File->SetActive(true);
    EXPECT_FALSE(File->Active());
    EXPECT_EQ(File->ReadString("S", "K", "def"), "def");
    EXPECT_EQ(File->ReadInteger("S", "K", 4), 4);
    File->WriteString("S", "K", "lost");
    TStringList L;
    // Shows that the list is cleared even though there is no file to read from.
    L.Add("stale");
    File->ReadSections(L);
    EXPECT_EQ(L.Count(), 0);
  }
}

TEST_F(RegIniFiles, LoadingAppliesDefaultsAndActivationReadsThem)
{
  TSettingsModule M;
  const std::string Ini = Folder + "/Viewer.ini";
  // Taken before the file opens, so the comparison below covers the whole opening.
  const uint64_t RegistryWrites = TRegistry::StoreWriteCount();
  M.OpenIni(Ini);
  EXPECT_TRUE(M.File->Active());
  EXPECT_EQ(M.File->RegIniFile(), nullptr);
  EXPECT_EQ(TRegistry::StoreWriteCount(), RegistryWrites); // the registry store was never opened
  // Only the file was activated. The section and its idents follow it.
  EXPECT_TRUE(M.EMail->Active());
  EXPECT_TRUE(M.Port->Active());

  EXPECT_EQ(M.Port->AsInteger(), 25);
  EXPECT_EQ(M.Count->Value(), 7);
  EXPECT_TRUE(M.Flag->Value());
  EXPECT_TRUE(M.Host->AsBoolean());    // a missing entry with an empty default reads true
  EXPECT_EQ(ReadRaw(Ini), "\xFF\xFE"); // the components never write their defaults back
}

TEST_F(RegIniFiles, DefaultsAreWrittenOnlyForMissingEntriesOrWhereAsked)
{
  const std::string Ini = Folder + "/defaults.ini";
  {
    TSettingsModule M;
    M.OpenIni(Ini);
    // Writes only if the entry is missing, so the first text stays and the second call changes
    // nothing.
    M.Host->WriteDefaultEx("smtp.example");
    M.Host->WriteDefaultEx("other.example"); // the entry exists now
    M.Count->WriteDefault();
    M.Flag->SetDefaultValue(false);
    M.Flag->WriteDefault();
    M.Port->WriteDefault();
    // The line before has already stored 25, so 26 is not taken.
    M.Port->WriteDefaultEx("26");
    EXPECT_EQ(M.Host->Value(), "smtp.example");
  }
  // Entries stand in the order in which they were written, not in the order the idents were made,
  // and a false flag is stored as 0.
  EXPECT_EQ(ReadRaw(Ini), Utf16File("[EMail]\r\nHost=smtp.example\r\nCount=7\r\nFlag=0\r\nPort=25\r\n"));

  // Loading with an active file applies each missing default through OnDefaultWrite and, with DefaultValueWrite,
  // writes what the handler made of it.
  const std::string Fresh = Folder + "/fresh.ini";
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  std::vector<std::string> Seen;
  TRegIniIdentString* Port = nullptr;
  TRegIniIdentInteger* Count = nullptr;
  {
    TComponentLoader Loader(*Root);
    auto* File = TComponent::Create<TMnSettingsFile>(*Root);
    File->SetStoreLocation(slIniFile);
    File->SetFileName(Fresh);
    // Unlike in TSettingsModule, the file is already active during loading, so Finish can look up
    // the entries and apply the defaults.
    File->SetActive(true);
    auto* Section = TComponent::Create<TRegIniSection>(*Root);
    Section->SetSettingsFile(File);
    Section->SetSectionName("EMail");
    Port = TComponent::Create<TRegIniIdentString>(*Root);
    Port->SetSection(Section);
    Port->SetIdentName("Port");
    Port->SetDefaultValue("25");
    Port->SetDefaultValueWrite(true);
    // The value comes by reference, so the handler can replace it. The replacement is what the
    // ident then holds and, as writing is on here, what reaches the file.
    Port->OnDefaultWrite = [&](TObject*, std::string& Value, bool Write) {
      Seen.push_back(Value + (Write ? " write" : " keep"));
      Value = "2525";
    };
    Count = TComponent::Create<TRegIniIdentInteger>(*Root);
    Count->SetSection(Section);
    Count->SetIdentName("Count");
    Count->SetDefaultValue(7);
    // Writing is off for this ident: it takes the 8 from the handler, yet no Count line appears in
    // the file.
    Count->OnDefaultWrite = [&](TObject*, int32_t& Value, bool Write) {
      Seen.push_back(std::to_string(Value) + (Write ? " write" : " keep"));
      Value = 8;
    };
    // The handlers run in here, so the locals they capture must outlive this call.
    Loader.Finish();
  }
  EXPECT_EQ(Seen, (std::vector<std::string>{"25 write", "7 keep"}));
  EXPECT_EQ(Port->Value(), "2525");
  EXPECT_EQ(Count->Value(), 8);
  EXPECT_EQ(ReadRaw(Fresh), Utf16File("[EMail]\r\nPort=2525\r\n"));
  EXPECT_TRUE(Failures.empty());
}

TEST_F(RegIniFiles, AReadOnlyRegistryFileCreatesNoKeyAndWritesNothing)
{
  // The writable round is the counterpart: it shows that the key does appear when writing is
  // allowed. The flag ends the key name as 1 or 0, so the rounds do not share a key.
  for (const bool ReadOnly : {true, false}) {
    SCOPED_TRACE(ReadOnly);
    TSettingsModule M;
    M.File->SetFileName("HKEY_CURRENT_USER\\SOFTWARE\\Castrelo\\ReadOnly" + std::to_string(ReadOnly));
    // Has to be set before activation, since opening for writing would already create the key.
    M.File->SetOpenAsReadOnly(ReadOnly);
    M.File->SetActive(true);
    M.Host->SetValue("mail.example");
    TRegistry Registry;
    Registry.SetRootKey(HKEY_CURRENT_USER);
    EXPECT_EQ(Registry.KeyExists("SOFTWARE\\Castrelo\\ReadOnly" + std::to_string(ReadOnly)), !ReadOnly);
    TSettingsModule Reader;
    Reader.File->SetFileName(M.File->FileName());
    Reader.File->SetActive(true);
    // In the read-only round the entry was not stored, so the reader falls back to the empty
    // default of Host.
    EXPECT_EQ(Reader.Host->Value(), ReadOnly ? "" : "mail.example");
  }
}

TEST_F(RegIniFiles, PortThatIsNoNumberRaisesTheConversionError)
{
  struct Case
  {
    std::string Content;
    int32_t Expected; // -1: EConvertError
  };
  // A missing entry gives the default 25, but an entry that is present and empty does not and
  // fails to convert. The last case also shows that names ignore case: had "[email]" and "port"
  // not matched, the result would be 25 and not an error.
  const Case Cases[] = {
      {"", 25}, {"[EMail]\r\nPort=30\r\n", 30}, {"[EMail]\r\nPort=\r\n", -1}, {"[email]\r\nport=abc\r\n", -1}};
  for (const Case& C : Cases) {
    // A new folder for each case, so no case sees the file of the one before.
    const std::string Ini = orvantest::MakeTempFolder() + "/s.ini";
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before the module opens it.
    std::ofstream(Ini, std::ios::binary) << Utf16File(C.Content);
    TSettingsModule M;
    M.OpenIni(Ini);
    if (C.Expected < 0)
      EXPECT_THROW(M.Port->AsInteger(), EConvertError) << C.Content;
    else
      EXPECT_EQ(M.Port->AsInteger(), C.Expected) << C.Content;
  }
}

TEST_F(RegIniFiles, IdentsReadAndWriteBothStores)
{
  for (const TStoreLocations Location : {slIniFile, slRegistry}) {
    SCOPED_TRACE(Location);
    TSettingsModule M;
    if (Location == slIniFile) {
      M.OpenIni(Folder + "/both.ini");
    } else {
      M.File->SetActive(true);
      ASSERT_NE(M.File->RegIniFile(), nullptr);
    }
    M.Host->SetValue("mail.example");
    M.Count->SetValue(42);
    M.Flag->SetAsString("false"); // only the exact text "False" is false
    EXPECT_TRUE(M.Flag->Value());
    M.Flag->SetAsString("False");
    // Written through the file component, so a section needs no component of its own.
    M.File->WriteDateTime("Times", "Last", EncodeDateTime(2024, 3, 5, 7, 8, 9, 0));

    // A second set of components has to read from the store, whereas M could answer from its
    // cached values.
    TSettingsModule Reader;
    if (Location == slIniFile)
      Reader.OpenIni(Folder + "/both.ini");
    else
      Reader.File->SetActive(true);
    EXPECT_EQ(Reader.Host->Value(), "mail.example");
    EXPECT_EQ(Reader.Count->AsString(), "42");
    EXPECT_EQ(Reader.Flag->AsString(), "False");
    EXPECT_EQ(Reader.Flag->AsInteger(), 0);
    EXPECT_DOUBLE_EQ(Reader.File->ReadDateTime("Times", "Last", 0), EncodeDateTime(2024, 3, 5, 7, 8, 9, 0));
    EXPECT_TRUE(Reader.EMail->IdentExist("HOST"));
    TStringList Sections;
    Reader.File->ReadSections(Sections);
    // Only presence is checked, as the registry key may hold sections from other runs.
    EXPECT_GE(Sections.IndexOf("EMail"), 0);
    EXPECT_GE(Sections.IndexOf("Times"), 0);
  }
  // Port is missing because its default was never written. The date is stored with the day first,
  // so 5 March becomes 05/03.
  EXPECT_EQ(ReadRaw(Folder + "/both.ini"),
            Utf16File("[EMail]\r\nHost=mail.example\r\nCount=42\r\nFlag=0\r\n[Times]\r\nLast=05/03/2024 07:08:09\r\n"));
  EXPECT_TRUE(Failures.empty());
}

// SetValue compares with the value the ident remembers, not with the file. An outside change
// therefore survives setting the same value again, until a write is forced.
TEST_F(RegIniFiles, WritesOnlyWhatDiffersFromTheCachedValue)
{
  TSettingsModule M;
  const std::string Ini = Folder + "/c.ini";
  M.OpenIni(Ini);
  M.Host->SetValue("a");
  // Changes the file through a separate object, so the ident still remembers "a".
  TIniFile(Ini).WriteString("EMail", "Host", "changed outside");
  M.Host->SetValue("a");
  EXPECT_EQ(TIniFile(Ini).ReadString("EMail", "Host", ""), "changed outside");
  // The true forces the write even though the value equals the remembered one.
  M.Host->WriteStringValue("a", true);
  EXPECT_EQ(TIniFile(Ini).ReadString("EMail", "Host", ""), "a");
}

TEST_F(RegIniFiles, ValidationEvents)
{
  TSettingsModule M;
  M.OpenIni(Folder + "/v.ini");
  std::vector<bool> Directions;
  // Called for writes and for reads, told apart by the flag. A change made to the value on writing
  // is what gets stored.
  M.Host->OnValidStr = [&](TObject* Sender, std::string& Value, bool WriteValue) {
    EXPECT_EQ(Sender, M.Host);
    Directions.push_back(WriteValue);
    if (WriteValue)
      Value = Trim(Value);
  };
  M.Host->SetValue("  padded  ");
  EXPECT_EQ(TIniFile(Folder + "/v.ini").ReadString("EMail", "Host", ""), "padded");
  EXPECT_EQ(M.Host->Value(), "padded");
  // One write and one read. The TIniFile lookup goes round the ident and adds no call.
  EXPECT_EQ(Directions, (std::vector<bool>{true, false}));
}

TEST_F(RegIniFiles, IntegerRanges)
{
  struct Case
  {
    int32_t Min, Max, Value;
    bool WriteRaises, DefaultRaises;
  };
  // A default has to lie within both bounds unless both are 0. A write is more lenient: a Max of 0
  // is ignored when Min is positive, and a Min of 0 when Max is positive. So with Min 0 and Max 10
  // the value -1 can be set but is refused as a default. With Min -10 and Max 0 the zero does
  // count, and 1 is refused in both.
  const Case Cases[] = {
      {5, 0, 100, false, true}, {-10, 0, 1, true, true}, {0, 0, -5, false, false},  {0, 10, 11, true, true},
      {0, 10, -1, false, true}, {1, 10, 0, true, true},  {1, 10, 10, false, false}, {-10, -1, 0, true, true},
  };
  for (const Case& C : Cases) {
    // The ident has no section and no file, so the range check must work without a store.
    auto Ident = TComponent::Create<TRegIniIdentInteger>();
    Ident->SetMin(C.Min);
    Ident->SetMax(C.Max);
    const std::string Trace =
        "Min " + std::to_string(C.Min) + " Max " + std::to_string(C.Max) + " value " + std::to_string(C.Value);
    if (C.WriteRaises) {
      EXPECT_THROW(Ident->SetValue(C.Value), EIntInvalid) << Trace;
    } else {
      EXPECT_NO_THROW(Ident->SetValue(C.Value)) << Trace;
    }
    try {
      Ident->SetDefaultValue(C.Value);
      // Reached only when no exception came, so it fails for a case that should have raised.
      EXPECT_FALSE(C.DefaultRaises) << Trace;
    } catch (const EIntInvalid& E) {
      EXPECT_TRUE(C.DefaultRaises) << Trace;
      EXPECT_EQ(E.Message(), "Incorrect value entered");
    }
  }
}

// Changing the name or the section takes the stored entry along: Host=h becomes Server=h and then
// leaves EMail for Other. The emptied section keeps its heading in the file.
TEST_F(RegIniFiles, RenamingAndMovingIdentsMoveTheStoredValue)
{
  TSettingsModule M;
  const std::string Ini = Folder + "/r.ini";
  M.OpenIni(Ini);
  M.Host->SetValue("h");
  M.Host->SetIdentName("Server");
  M.Host->SetSection(M.Other);
  EXPECT_EQ(ReadRaw(Ini), Utf16File("[EMail]\r\n[Other]\r\nServer=h\r\n"));
  EXPECT_TRUE(M.Other->IdentExist("server"));
  EXPECT_FALSE(M.EMail->IdentExist("Server"));
  EXPECT_EQ(M.Host->Value(), "h");
}

TEST_F(RegIniFiles, SectionOperations)
{
  TSettingsModule M;
  const std::string Ini = Folder + "/s.ini";
  M.EMail->SetValue("lost while inactive");
  EXPECT_FALSE(M.EMail->IdentExist("Port"));
  M.OpenIni(Ini);
  // The section's own value is stored under an empty entry name, which gives the line "=default
  // entry" below.
  M.EMail->SetValue("default entry");
  M.EMail->WriteInteger("N", 3);
  M.EMail->WriteBool("B", true);
  EXPECT_EQ(M.EMail->AsString(), "default entry");
  EXPECT_EQ(M.EMail->ReadInteger("n", 0), 3);
  EXPECT_TRUE(M.EMail->ReadBool("b", false));
  // Removes the entry from the store without refreshing the remembered names, so IdentExist still
  // finds it until UpdateIdentNames reloads them. DeleteKey below needs no such call.
  EXPECT_TRUE(M.EMail->FastDeleteKey("N"));
  EXPECT_TRUE(M.EMail->IdentExist("N")); // not reloaded
  M.EMail->UpdateIdentNames(true);
  EXPECT_FALSE(M.EMail->IdentExist("N"));
  M.EMail->DeleteKey("B");
  EXPECT_FALSE(M.EMail->IdentExist("B"));
  EXPECT_EQ(ReadRaw(Ini), Utf16File("[EMail]\r\n=default entry\r\n"));

  // Activation is shared along the chain. Switching off a section closes the file, and switching
  // on a single ident opens it again.
  M.EMail->SetActive(false);
  EXPECT_FALSE(M.File->Active());
  EXPECT_EQ(M.EMail->ReadString("", "def"), "def");
  M.Port->SetActive(true);
  EXPECT_TRUE(M.File->Active());
}

TEST_F(RegIniFiles, FileNameAndSectionNameChangesReopen)
{
  TSettingsModule M;
  M.OpenIni(Folder + "/a.ini");
  M.Host->SetValue("in a");
  // The name is trimmed, and an active file moves to the new path at once. Values are not carried
  // over: the new file holds only its byte order mark.
  M.File->SetFileName(" " + Folder + "/b.ini ");
  EXPECT_EQ(M.File->FileName(), Folder + "/b.ini");
  EXPECT_EQ(M.File->IniFile()->FileName(), Folder + "/b.ini");
  EXPECT_EQ(ReadRaw(Folder + "/b.ini"), "\xFF\xFE");
  M.File->SetFileName(Folder + "/B.ini"); // another file on this system
  EXPECT_EQ(M.File->IniFile()->FileName(), Folder + "/B.ini");

  // The file must stay active across the change of a section name, and still on the ini store.
  M.EMail->SetSectionName("Mail");
  EXPECT_TRUE(M.File->Active());
  EXPECT_EQ(M.File->RegIniFile(), nullptr);

  M.Other->SetName("Other");
  M.Other->SetSectionName("Other");
  // The section name equals the component name at this point, and renaming the component then
  // clears it.
  M.Other->SetName("rgsRenamed");
  EXPECT_EQ(M.Other->SectionName(), "");
}

TEST_F(RegIniFiles, FailuresGoToTheApplicationAndReadsGiveDefaults)
{
  TSettingsModule M;
  // A plain file where the path needs a folder, so the ini file cannot be opened.
  std::ofstream(Folder + "/plain") << "x";
  M.OpenIni(Folder + "/plain/s.ini");
  // Activation does not raise. The file stays inactive and the error goes to the handler.
  EXPECT_FALSE(M.File->Active());
  ASSERT_EQ(Failures.size(), 1u);

  const std::string Ini = Folder + "/ok.ini";
  M.File->SetFileName(Ini);
  M.File->SetActive(true);
  ASSERT_TRUE(M.File->Active());
  std::filesystem::remove(Ini);
  std::filesystem::create_directory(Ini); // the file is now a folder: writes fail
  M.File->WriteString("S", "K", "V");
  EXPECT_EQ(Failures.size(), 2u);
  // Only the start of the message is compared, as the rest may come from the system.
  EXPECT_EQ(Failures.back().rfind("Unable to write to " + Ini, 0), 0u);

  // Even without a handler a failed write must not raise into the caller.
  ApplicationHandleException = nullptr;
  EXPECT_NO_THROW(M.File->WriteString("S", "K", "V"));
}

// Parts of the chain may be deleted in any order from the top. Those below lose their link instead
// of keeping a dangling pointer, and become inactive without a file. The pointers in M to the
// deleted parts must not be used afterwards.
TEST_F(RegIniFiles, FreedComponentsAreDetached)
{
  TSettingsModule M;
  delete M.File;
  EXPECT_EQ(M.EMail->SettingsFile(), nullptr);
  EXPECT_FALSE(M.Port->Active());
  delete M.EMail;
  EXPECT_EQ(M.Port->Section(), nullptr);
  EXPECT_EQ(M.Other->DefaultIdent()->Ident()->Section(), M.Other);
}

TEST_F(RegIniFiles, IdentClassesAreRegistered)
{
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  for (const char* Name : {"TRegIniIdentString", "TRegIniIdentInteger", "TRegIniIdentBool"}) {
    auto* Ident = As<TRegIniIdent>(CreateComponentByClassName(Name, *Root));
    EXPECT_EQ(Ident->ClassName(), Name);
  }
  // Root lists its components in creation order, so index 1 is the integer ident.
  EXPECT_EQ(As<TRegIniIdent>(Root->Components(1))->IdentType(), itInteger);
}

TEST_F(RegIniFiles, BaseAccessorsShowAMessage)
{
  std::vector<std::string> Shown;
  RegIniShowMessage = [&](const std::string& Msg) { Shown.push_back(Msg); };
  auto Ident = TComponent::Create<TRegIniIdentString>();
  // The qualified call goes past the override to the base version, which reports through the
  // message hook and returns an empty value.
  EXPECT_EQ(Ident->TRegIniIdent::AsString(), "");
  EXPECT_EQ(Ident->TRegIniIdent::AsInteger(), 0);
  Ident->TRegIniIdent::SetAsBoolean(true);
  // The hook refers to a local list, so it is cleared before the test ends.
  RegIniShowMessage = nullptr;
  EXPECT_EQ(Shown, (std::vector<std::string>{"Error Get String", "Error Get Integer", "Error Set Boolean"}));
}

// A settings file in a designer shows its failures in a simple message box, not in the application's error box.
TEST_F(RegIniFiles, DesignTimeFailuresShowASimpleMessage)
{
  struct TDesignedFile : TMnSettingsFile
  {
    using TComponent::SetDesigning;
    using TMnSettingsFile::TMnSettingsFile;
  };
  std::vector<std::string> Shown;
  RegIniShowMessage = [&](const std::string& Msg) { Shown.push_back(Msg); };
  auto File = TComponent::Create<TDesignedFile>();
  // The mode has to be set before the failure, because it decides where the message goes.
  File->SetDesigning(true);
  std::ofstream(Folder + "/plain") << "x";
  File->SetStoreLocation(slIniFile);
  File->SetFileName(Folder + "/plain/s.ini");
  File->SetActive(true);
  RegIniShowMessage = nullptr;
  // The fixture's handler got nothing, so the failure was reported once and not in both places.
  EXPECT_TRUE(Failures.empty());
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_FALSE(Shown[0].empty());
}

// In a designer, deleting a section deletes its idents; at run time they stay, detached.
TEST_F(RegIniFiles, DeletedSectionTakesItsIdentsOnlyInADesigner)
{
  struct TDesignedRoot : TComponent
  {
    using TComponent::SetDesigning;
    using TComponent::TComponent;
  };
  for (const bool Designing : {false, true}) {
    auto Root = TComponent::Create<TDesignedRoot>();
    auto* Section = TComponent::Create<TRegIniSection>(*Root);
    auto* Ident = TComponent::Create<TRegIniIdentString>(*Root);
    auto* Loose = TComponent::Create<TRegIniIdentString>(*Root);
    Ident->SetSection(Section);
    // Set on the root alone after its children exist, yet it decides what deleting the section
    // does.
    Root->SetDesigning(Designing);
    delete Section;
    // In a designer the section and its ident are gone and only Loose is left, giving 1. At run
    // time the ident stays too, giving 2. Loose was made last, so it is the last component either
    // way.
    EXPECT_EQ(Root->ComponentCount(), Designing ? 1 : 2) << Designing;
    EXPECT_EQ(Root->Components(Root->ComponentCount() - 1), Loose);
    // The ident may be touched only in this case, since in a designer it has been deleted with its
    // section.
    if (!Designing) {
      EXPECT_EQ(Ident->Section(), nullptr);
    }
  }
}
