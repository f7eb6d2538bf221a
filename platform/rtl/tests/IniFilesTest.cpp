/*
 * Checks reading and writing of INI files by comparing exact bytes on disk, including line endings
 * and encoding. WriteRaw prepares a file, the object under test reads or changes it, and ReadRaw
 * shows what was stored. TIniFile saves with each write, while TMemIniFile keeps its changes in
 * memory until UpdateFile. Reads fall back to the caller's default, but a failed write raises
 * EIniFileException.
 */
#include "rtl/IniFiles.h"

#include "rtl/FileUtils.h"
#include "rtl/TextEncoding.h"
#include "testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

void WriteRaw(const std::string& FileName, const std::string& Bytes)
{
  // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
  // next call opens the file. Binary mode keeps line endings as given.
  std::ofstream(FileName, std::ios::binary) << Bytes;
}

std::string ReadRaw(const std::string& FileName)
{
  std::ifstream In(FileName, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

std::string Utf16(const std::string& Utf8, bool Bom)
{
  const std::vector<uint8_t> B = EncodeText(Utf8, teUtf16LE, Bom);
  return {B.begin(), B.end()};
}

std::string Lines(const TStrings& S)
{
  // An empty list gives an empty text, and a bar stands between items but not at the ends.
  std::string R;
  for (int32_t I = 0; I < S.Count(); ++I)
    R += (I ? "|" : "") + S[I];
  return R;
}

} // namespace

TEST(IniFiles, ProfileLookupRules)
{
  const std::string File = orvantest::MakeTempFolder() + "/a.ini";
  // Mixes CRLF, LF and a lone CR as line ends, and repeats both a key and a section. The first
  // match wins in each case: "key=second" is never returned, and "Late" in the second general
  // section is not found.
  WriteRaw(File, "top=ignored\r\n; Key=comment\r\n[ General ]\r\n  Key  =  value one  \r\nnoequals\r\n"
                 "Quoted=\"  padded \"\r\nSingle='x'\r\nHalf=\"x\r\nEmpty=\r\nkey=second\r\n"
                 "[Other]\nKey=other\r[general]\nLate=hidden\n");
  const TIniFile Ini(File);
  struct Case
  {
    const char *Section, *Ident, *Expected;
  };
  // A matching pair of quotes is removed and protects the spaces inside, while a single quote
  // stays part of the value. An empty value is returned as empty and does not bring in the
  // default.
  const Case Cases[] = {
      {"general", "KEY", "value one"}, {"General", "Quoted", "  padded "}, {"General", "Single", "x"},
      {"General", "Half", "\"x"},      {"General", "Empty", ""},           {"General", "noequals", "def"},
      {"General", "top", "def"},       {"Other", "key", "other"},          {"General", "Late", "def"},
      {"Missing", "Key", "def"},       {"General", "; Key", "def"},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(Ini.ReadString(C.Section, C.Ident, "def"), C.Expected) << C.Section << "." << C.Ident;
  EXPECT_EQ(TIniFile(File + ".none").ReadString("General", "Key", "def"), "def");
}

TEST(IniFiles, WritesThroughAndKeepsTheRestOfTheFile)
{
  const std::string File = orvantest::MakeTempFolder() + "/w.ini";
  WriteRaw(File, "; head\n[A]\nx=1\n\n[B]\ny=2\n");
  TIniFile Ini(File);
  Ini.WriteString("a", "Z", "new");
  Ini.WriteString("B", "Y", "3");
  // A line break inside a value would start a new key when the file is read again, so CR and LF
  // are each stored as a space.
  Ini.WriteString("C", "k", "line\r\nInjected=1");
  // The new key Z goes after the last key of its section and before the blank line. Every line end
  // becomes CRLF, although the file began with LF.
  EXPECT_EQ(ReadRaw(File), "; head\r\n[A]\r\nx=1\r\nZ=new\r\n\r\n[B]\r\nY=3\r\n[C]\r\nk=line  Injected=1\r\n");
  EXPECT_EQ(TIniFile(File).ReadString("C", "Injected", "none"), "none");
}

TEST(IniFiles, MissingFileIsCreatedOnFirstWrite)
{
  const std::string File = orvantest::MakeTempFolder() + "/new.ini";
  TIniFile Ini(File);
  EXPECT_FALSE(Ini.SectionExists("S"));
  // Creating the object and asking about a section must not create the file.
  EXPECT_FALSE(FileExists(File));
  Ini.WriteInteger("S", "N", -7);
  EXPECT_EQ(ReadRaw(File), "[S]\r\nN=-7\r\n");
}

TEST(IniFiles, Utf16FileStaysUtf16AndReadsBackThroughIconv)
{
  const std::string Folder = orvantest::MakeTempFolder();
  const std::string File = Folder + "/u.ini";
  // The file holds only a byte order mark, which is enough to make later writes use UTF-16.
  WriteRaw(File, "\xFF\xFE");
  TIniFile Ini(File);
  Ini.WriteString("General", "Name", "Zo\xC3\xAB \xE2\x82\xAC");
  Ini.WriteBool("General", "Log", true);
  EXPECT_EQ(ReadRaw(File), Utf16("[General]\r\nName=Zo\xC3\xAB \xE2\x82\xAC\r\nLog=1\r\n", true));
  EXPECT_EQ(Ini.ReadString("GENERAL", "name", ""), "Zo\xC3\xAB \xE2\x82\xAC");

  const std::string Converted = Folder + "/converted.txt";
  // A separate decoder confirms the bytes. tail starts at byte 3 to skip the two-byte mark, which
  // iconv would otherwise pass on as a character.
  const std::string Cmd = "tail -c +3 '" + File + "' | iconv -f UTF-16LE -t UTF-8 > '" + Converted + "'";
  ASSERT_EQ(std::system(Cmd.c_str()), 0);
  EXPECT_EQ(ReadRaw(Converted), "[General]\r\nName=Zo\xC3\xAB \xE2\x82\xAC\r\nLog=1\r\n");
}

TEST(IniFiles, Windows1252FileIsReadAndRewrittenAsUtf8)
{
  const std::string File = orvantest::MakeTempFolder() + "/w.ini";
  // The byte FC is not valid UTF-8 here, so the file is read as Windows-1252. The write below then
  // stores the same letter as the two UTF-8 bytes C3 BC.
  WriteRaw(File, "[S]\r\nName=M\xFCller\r\n");
  TIniFile Ini(File);
  EXPECT_EQ(Ini.ReadString("S", "Name", ""), "M\xC3\xBCller");
  Ini.WriteString("S", "K", "v");
  EXPECT_EQ(ReadRaw(File), "[S]\r\nName=M\xC3\xBCller\r\nK=v\r\n");
}

TEST(IniFiles, TypedValues)
{
  const std::string File = orvantest::MakeTempFolder() + "/t.ini";
  WriteRaw(File, "[N]\nhex=0x10\ndollar=$1F\nneg= -1\nword=true\nfloat=2.5\nbad=1,5\n"
                 "date=05/03/2024 07:08:09\nnodate=yesterday\n");
  TIniFile Ini(File);
  struct IntCase
  {
    const char* Ident;
    int32_t Expected;
  };
  const IntCase Ints[] = {{"hex", 16}, {"dollar", 31}, {"neg", -1}, {"word", 99}, {"missing", 99}};
  for (const IntCase& C : Ints)
    EXPECT_EQ(Ini.ReadInteger("N", C.Ident, 99), C.Expected) << C.Ident;
  EXPECT_TRUE(Ini.ReadBool("N", "neg", false));
  // Booleans are read as integers, so -1 is true and the word "true" is not a number. Asking with
  // both defaults shows that the default is what comes back.
  EXPECT_FALSE(Ini.ReadBool("N", "word", false));
  EXPECT_TRUE(Ini.ReadBool("N", "word", true));
  EXPECT_DOUBLE_EQ(Ini.ReadFloat("N", "float", 0), 2.5);
  EXPECT_DOUBLE_EQ(Ini.ReadFloat("N", "bad", -1), -1);
  EXPECT_DOUBLE_EQ(Ini.ReadDateTime("N", "date", 0), EncodeDateTime(2024, 3, 5, 7, 8, 9, 0));
  EXPECT_DOUBLE_EQ(Ini.ReadDateTime("N", "nodate", -2), -2);

  Ini.WriteBool("W", "b", false);
  Ini.WriteFloat("W", "f", 0.1);
  Ini.WriteDateTime("W", "d", EncodeDateTime(1999, 12, 31, 23, 59, 58, 0));
  // Cuts off everything before the new section, so only the form in which typed values are written
  // is compared.
  EXPECT_EQ(ReadRaw(File).substr(ReadRaw(File).find("[W]")), "[W]\r\nb=0\r\nf=0.1\r\nd=31/12/1999 23:59:58\r\n");
}

TEST(IniFiles, SectionsKeysAndDeletion)
{
  const std::string File = orvantest::MakeTempFolder() + "/s.ini";
  WriteRaw(File, "[A]\na=1\nB = \"2\"\nA=dup\n[Empty]\n[b]\nk=v\n[a]\nz=9\n");
  TIniFile Ini(File);
  TStringList L;
  Ini.ReadSections(L);
  // Section names are listed once, in file order and with their first spelling, so the later [a]
  // adds nothing to the list.
  EXPECT_EQ(Lines(L), "A|Empty|b");
  Ini.ReadSection("a", L);
  EXPECT_EQ(Lines(L), "a|B");
  Ini.ReadSectionValues("A", L);
  EXPECT_EQ(Lines(L), "a=1|B=2");
  Ini.ReadSection("nope", L);
  // The list still held two lines from the call before, so an unknown section must also clear it.
  EXPECT_EQ(L.Count(), 0);
  EXPECT_TRUE(Ini.SectionExists("EMPTY"));
  EXPECT_TRUE(Ini.ValueExists("A", "b"));
  // The key z exists only in the second [a] section, and lookups stop at the first.
  EXPECT_FALSE(Ini.ValueExists("A", "z"));

  Ini.DeleteKey("A", "A");
  Ini.DeleteKey("A", "missing");
  Ini.EraseSection("B");
  // Erasing removes both the [A] and the [a] section, unlike lookups, which see only the first.
  Ini.EraseSection("a");
  EXPECT_EQ(ReadRaw(File), "[Empty]\r\n");
}

TEST(IniFiles, WriteFailureRaisesAndKeepsTheOldFile)
{
  const std::string Folder = orvantest::MakeTempFolder();
  TIniFile NoFolder(Folder + "/missing/x.ini");
  try {
    NoFolder.WriteString("S", "K", "V");
    FAIL() << "no exception";
  } catch (const EIniFileException& E) {
    // rfind from position 0 tests that the message starts with this text; whatever follows the
    // line break is left open.
    EXPECT_EQ(E.Message().rfind("Unable to write to " + Folder + "/missing/x.ini\r\n", 0), 0u) << E.Message();
  }

  const std::string Big = Folder + "/big.ini";
  std::string Content = "[S]\r\nK=V\r\n";
  // Padding with spaces makes the file one byte larger than the limit while its content stays
  // valid, so only the size can explain the default returned below.
  Content.resize(static_cast<size_t>(MaxIniFileSize) + 1, ' ');
  WriteRaw(Big, Content);
  TIniFile Ini(Big);
  EXPECT_EQ(Ini.ReadString("S", "K", "def"), "def");
  EXPECT_THROW(Ini.WriteString("S", "K", "W"), EIniFileException);
  // The unchanged size shows that the refused write did not replace the file with a shorter one.
  EXPECT_EQ(FileSizeOf(Big), MaxIniFileSize + 1);
}

TEST(IniFiles, MemIniFileWritesOnUpdate)
{
  const std::string File = orvantest::MakeTempFolder() + "/m.ini";
  WriteRaw(File, Utf16("[S]\r\nK=old\r\n", true));
  TMemIniFile Ini(File);
  Ini.WriteString("S", "K", "new");
  // A second object reads the disk, which still has the old value although the first object
  // already returns the new one.
  EXPECT_EQ(TIniFile(File).ReadString("S", "K", ""), "old");
  EXPECT_EQ(Ini.ReadString("s", "k", ""), "new");
  Ini.UpdateFile();
  EXPECT_EQ(ReadRaw(File), Utf16("[S]\r\nK=new\r\n", true));
}
