/*
 * These tests fix the behaviour of the language file store and of the change log helpers. Text is
 * parsed into named sections of "name=value" lines, changed in memory, and written back according
 * to the write mode. Most tests put raw bytes into a temporary folder, work through TIniFile32,
 * and compare the resulting bytes or section contents. Stores with an empty file name are used
 * where only the contents in memory matter.
 */
#include "IniFile32s.h"

#include "rtl/FileUtils.h"
#include "rtl/TextEncoding.h"
#include "testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The UTF-8 byte order mark, which saving puts at the start. Input written without it therefore
// also shows whether a file has been rewritten.
const std::string Bom = "\xEF\xBB\xBF";

std::string ReadRaw(const std::string& FileName)
{
  const std::vector<uint8_t> B = ReadFileBytes(FileName);
  return {B.begin(), B.end()};
}

void WriteRaw(const std::string& FileName, const std::string& Text)
{
  WriteFileBytes(FileName, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(Text.data()), Text.size()));
}

// Each line ends with "|", so an empty list gives an empty string and an empty line would still be
// visible.
std::string Lines(const TStrings& S)
{
  std::string Out;
  for (int32_t I = 0; I < S.Count(); ++I)
    Out += S[I] + "|";
  return Out;
}

} // namespace

TEST(LanguageFile, LineBreaksInValuesAreEscapedOnOneLineAndReadBack)
{
  const std::string Name = orvantest::MakeTempFolder() + "/de.lng";
  {
    TIniFile32 Ini(Name);
    // In manual mode the two writes stay in memory until SaveToFile, so the file is written once.
    Ini.SetWriteMode(wmManual);
    Ini.WriteString("Form1", "Form1.Memo1.Lines", "first\r\nsecond\r\n");
    Ini.WriteString("Form1", "Form1.Caption", "Title");
    Ini.SaveToFile();
  }
  // Lines keep the order in which they were written, and an empty line closes the section. The
  // escaped breaks keep each value on one physical line, which the line-based reader needs.
  EXPECT_EQ(ReadRaw(Name), Bom + "[Form1]\r\nForm1.Memo1.Lines=first#13#10second#13#10\r\nForm1.Caption=Title\r\n\r\n");
  TIniFile32 Again(Name);
  EXPECT_EQ(Again.ReadString("Form1", "Form1.Memo1.Lines", ""), "first\r\nsecond\r\n");
  // Section and line names are matched without letter case.
  EXPECT_EQ(Again.ReadString("form1", "FORM1.CAPTION", ""), "Title");
}

TEST(LanguageFile, SavingLeavesOutSectionsWithoutLines)
{
  const std::string Name = orvantest::MakeTempFolder() + "/de.lng";
  TIniFile32 Ini(Name);
  Ini.SetWriteMode(wmManual);
  // The empty sections lie before and between the filled ones, so the check also shows that
  // skipping them leaves no stray header or blank line.
  Ini.GetSection("Empty");
  Ini.WriteString("Form1", "Form1.Caption", "A");
  Ini.GetSection("AlsoEmpty");
  Ini.WriteString("dtmStrings", "dtmStrings.txtYes.Text", "yes");
  Ini.SaveToFile();
  EXPECT_EQ(ReadRaw(Name),
            Bom + "[Form1]\r\nForm1.Caption=A\r\n\r\n[dtmStrings]\r\ndtmStrings.txtYes.Text=yes\r\n\r\n");
}

TEST(LanguageFile, ReadingFindsSectionsAndSkipsWhatLiesOutside)
{
  struct TCase
  {
    const char* Text;
    const char* Expected; // section names with their lines
  };
  // Lines before the first header are dropped. "[noclose" has no "]", so it opens no section and
  // the line after it belongs to none.
  const TCase Cases[] = {
      {"junk\r\n[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n", "A:x=1|y=2|;B:z=3|;"},
      // the line without "=" ends the section; what follows until the next header is skipped
      {"[A]\nx=1\nend\ny=2\n[B]\nz=3", "A:x=1|;B:z=3|;"},
      // a repeated section adds to the earlier one
      {"[A]\nx=1\n\n[B]\nz=3\n\n[A]\ny=2\n", "A:x=1|y=2|;B:z=3|;"},
      // the name is the line without its first "[" and its first "]"
      {"[A]b]\nx=1\n", "Ab]:x=1|;"},
      {"[noclose\nx=1\n", ""},
      {"", ""},
  };
  const std::string Folder = orvantest::MakeTempFolder();
  for (const TCase& C : Cases) {
    const std::string Name = Folder + "/case.lng";
    WriteRaw(Name, C.Text);
    TIniFile32 Ini(Name);
    std::string Got;
    for (int32_t I = 0; I < Ini.SectionCount(); ++I)
      Got += Ini.SectionName(I) + ":" + Lines(Ini.GetSection(Ini.SectionName(I))) + ";";
    EXPECT_EQ(Got, C.Expected) << C.Text;
  }
}

// A header right after a section's lines (no empty line between) used to be consumed as the end of the section, so
// the section it opened was skipped and lost on the next rewrite.
TEST(LanguageFile, SectionHeaderDirectlyAfterLinesIsNotLost)
{
  const std::string Name = orvantest::MakeTempFolder() + "/de.lng";
  WriteRaw(Name, "[Form1]\r\nForm1.Caption=A\r\n[Form2]\r\nForm2.Caption=B\r\n");
  {
    TIniFile32 Ini(Name);
    EXPECT_EQ(Ini.ReadString("Form2", "Form2.Caption", ""), "B");
    // The write mode is the default here, so this write rewrites the whole file at once. Form2
    // survives only if reading has kept it, and the rewrite adds the empty line between the
    // sections.
    Ini.WriteString("Form1", "Form1.Caption", "C");
  }
  EXPECT_EQ(ReadRaw(Name), Bom + "[Form1]\r\nForm1.Caption=C\r\n\r\n[Form2]\r\nForm2.Caption=B\r\n\r\n");
}

TEST(LanguageFile, ReadsUtf16WithByteOrderMark)
{
  const std::string Name = orvantest::MakeTempFolder() + "/he.lng";
  // The text is given as UTF-8 and encoded as UTF-16 with its mark. The store has to recognise the
  // mark and hand the value back as UTF-8, whatever the encoding of the file.
  const std::vector<uint8_t> Bytes = EncodeText("[Form1]\r\nForm1.Caption=\xD7\xA9\xD7\x9C\r\n", teUtf16LE, true);
  WriteFileBytes(Name, Bytes);
  TIniFile32 Ini(Name);
  EXPECT_EQ(Ini.ReadString("Form1", "Form1.Caption", ""), "\xD7\xA9\xD7\x9C");
}

TEST(LanguageFile, ChangedFlagAndWriteModes)
{
  const std::string Name = orvantest::MakeTempFolder() + "/de.lng";
  WriteRaw(Name, "[S]\r\na=1\r\n");
  TIniFile32 Ini(Name);
  Ini.SetWriteMode(wmManual);
  Ini.WriteString("S", "a", "1");
  EXPECT_FALSE(Ini.Changed()) << "the same value changes nothing";
  Ini.WriteString("S", "a", "2");
  EXPECT_TRUE(Ini.Changed());
  EXPECT_EQ(ReadRaw(Name), "[S]\r\na=1\r\n") << "wmManual does not save";
  // Leaving manual mode with a pending change saves at once. The language scanner relies on this
  // to write its file at the end of a run.
  Ini.SetWriteMode(wmOnChanged);
  EXPECT_EQ(ReadRaw(Name), Bom + "[S]\r\na=2\r\n\r\n");
  EXPECT_TRUE(Ini.Changed()) << "saving keeps the flag";
}

TEST(LanguageFile, DestroyingDoesNotSave)
{
  const std::string Name = orvantest::MakeTempFolder() + "/de.lng";
  WriteRaw(Name, "[S]\r\na=1\r\n");
  {
    // The store goes out of scope with an unsaved change. Whoever uses manual mode must save or
    // switch the mode before destroying it, or the changes are lost.
    TIniFile32 Ini(Name);
    Ini.SetWriteMode(wmManual);
    Ini.WriteString("S", "b", "3");
  }
  EXPECT_EQ(ReadRaw(Name), "[S]\r\na=1\r\n");
}

TEST(LanguageFile, SettingTheSameFileNameDoesNotReload)
{
  const std::string Name = orvantest::MakeTempFolder() + "/de.lng";
  WriteRaw(Name, "[S]\r\na=1\r\n");
  TIniFile32 Ini(Name);
  Ini.SetWriteMode(wmManual);
  Ini.WriteString("S", "a", "memory");
  // A reload would bring back "1" from the file; "memory" shows that the unsaved value was kept.
  Ini.SetFileName(Name);
  EXPECT_EQ(Ini.ReadString("S", "a", ""), "memory");
  Ini.SetFileName(Name + ".other");
  EXPECT_EQ(Ini.SectionCount(), 0) << "another name drops the sections";
}

TEST(LanguageFile, NameWithoutDotGetsLngAndItsBackupName)
{
  const std::string Folder = orvantest::MakeTempFolder();
  WriteRaw(Folder + "/de.lng", "[S]\r\na=1\r\n");
  TIniFile32 Ini(Folder + "/de");
  EXPECT_EQ(Ini.FileName(), Folder + "/de.lng");
  EXPECT_EQ(Ini.ReadString("S", "a", ""), "1");
  EXPECT_EQ(LanguageBackupFileName(Ini.FileName()), Folder + "/de.~ln");

  struct TCase
  {
    const char* Name;
    const char* File;
    const char* Backup;
    const char* Log;
  };
  // Only a dot in the last part of the path counts as an extension, so the folder "a.b" does not
  // stop ".lng" from being added. The backup extension is "~" and at most the first two letters of
  // the old one: lng gives ~ln, and x gives ~x.
  const TCase Cases[] = {
      {"de", "de.lng", "de.~ln", "de.log"},
      {"/a.b/de", "/a.b/de.lng", "/a.b/de.~ln", "/a.b/de.log"},
      {"de.txt", "de.txt", "de.~tx", "de.log"},
      {"de.x", "de.x", "de.~x", "de.log"},
      {"", "", "", ""},
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(LanguageFileName(C.Name), C.File) << C.Name;
    // An empty name stays empty, and no backup or log name is asked for it.
    if (*C.File != '\0') {
      EXPECT_EQ(LanguageBackupFileName(C.File), C.Backup) << C.Name;
      EXPECT_EQ(LanguageLogFileName(C.File), C.Log) << C.Name;
    }
  }
  EXPECT_EQ(LanguageBackupFileName("noext"), "noext.~");
}

TEST(LanguageFile, ReadIntegerAndReadBool)
{
  struct TCase
  {
    const char* Text;
    int32_t Expected;
  };
  // Hexadecimal numbers may start with 0x, 0X or $, so "$10" is 16. A prefix without digits, a
  // fraction or other text is no integer and gives the default of -1.
  const TCase Cases[] = {{"12", 12}, {"-7", -7}, {"0x1F", 31}, {"0X10", 16}, {"$10", 16},
                         {"0x", -1}, {"x", -1},  {"", -1},     {"1.5", -1},  {"0xZZ", -1}};
  TIniFile32 Ini("");
  for (const TCase& C : Cases) {
    Ini.WriteString("S", "v", C.Text);
    EXPECT_EQ(Ini.ReadInteger("S", "v", -1), C.Expected) << C.Text;
  }
  Ini.WriteBool("S", "b", true);
  EXPECT_EQ(Ini.ReadString("S", "b", ""), "1");
  // The defaults are the opposite of the stored values here, so a read that fell back to the
  // default would fail the check.
  EXPECT_TRUE(Ini.ReadBool("S", "b", false));
  Ini.WriteBool("S", "b", false);
  EXPECT_FALSE(Ini.ReadBool("S", "b", true));
  EXPECT_TRUE(Ini.ReadBool("S", "missing", true));
  Ini.WriteInteger("S", "i", -42);
  EXPECT_EQ(Ini.ReadString("S", "i", ""), "-42");
  EXPECT_EQ(Ini.ReadString("S", "empty", "dflt"), "dflt");
  Ini.WriteString("S", "empty", "");
  EXPECT_EQ(Ini.ReadString("S", "empty", "dflt"), "dflt") << "an empty value reads as the default";
}

TEST(LanguageFile, SectionOperations)
{
  TIniFile32 Ini("");
  Ini.SetWriteMode(wmManual);
  TStringList L;
  L.Add("b=2");
  L.Add("a=1");
  Ini.SetSection("X", &L);
  EXPECT_TRUE(Ini.Changed());
  TStringList Got;
  Ini.ReadSection("X", &Got);
  EXPECT_EQ(Lines(Got), "b=2|a=1|");
  // Got still holds two lines from the read before; reading a missing section has to empty it, not
  // leave them.
  Ini.ReadSection("Missing", &Got);
  EXPECT_EQ(Got.Count(), 0);
  try {
    Ini.ReadSection("X", nullptr);
    FAIL() << "no assertion";
  } catch (const EAssertionFailed& E) {
    EXPECT_EQ(E.Message(), "Param Strings must be assigned");
  }

  // SetSection has set the flag, so it is cleared to make the effect of each erase visible.
  Ini.SetChanged(false);
  Ini.EraseSection("Missing");
  EXPECT_FALSE(Ini.Changed()) << "erasing an absent section changes nothing";
  EXPECT_EQ(Ini.IndexOfSection("Missing"), -1);
  // The lower-case name removes "X", so erasing ignores letter case as well.
  Ini.EraseSection("x");
  EXPECT_TRUE(Ini.Changed());
  EXPECT_EQ(Ini.IndexOfSection("X"), -1);

  Ini.WriteSectionValues("Y", L);
  // The existing line is changed in place and stays first. The fast write then replaces the
  // section as a whole, which brings back b=2.
  Ini.WriteString("Y", "b", "3");
  EXPECT_EQ(Lines(Ini.GetSection("Y")), "b=3|a=1|");
  Ini.FastWriteSectionValues("Y", L);
  EXPECT_EQ(Lines(Ini.GetSection("Y")), "b=2|a=1|");
}

TEST(LanguageFile, SortedStoreKeepsSectionsAndLinesSorted)
{
  TIniFile32 Ini("");
  Ini.WriteString("B", "z", "1");
  Ini.WriteString("B", "a", "2");
  Ini.WriteString("A", "m", "3");
  // Switching sorting on reorders what is already stored, both the sections and their lines.
  Ini.SetSorted(true);
  EXPECT_EQ(Ini.SectionName(0), "A");
  EXPECT_EQ(Lines(Ini.GetSection("B")), "a=2|z=1|");
  Ini.WriteString("B", "z", "0");
  // New entries go to their sorted place: k between a and z, and section AA between A and B.
  Ini.WriteString("B", "k", "5");
  Ini.WriteString("AA", "q", "1");
  EXPECT_EQ(Lines(Ini.GetSection("B")), "a=2|k=5|z=0|");
  EXPECT_EQ(Ini.SectionName(1), "AA");
  // Switching sorting off keeps the present order, and later lines are appended, so b comes after
  // z.
  Ini.SetSorted(false);
  Ini.WriteString("B", "b", "6");
  EXPECT_EQ(Lines(Ini.GetSection("B")), "a=2|k=5|z=0|b=6|");
}

TEST(LanguageFile, WriteAlwaysSavesEveryChange)
{
  const std::string Name = orvantest::MakeTempFolder() + "/de.lng";
  TIniFile32 Ini(Name);
  EXPECT_FALSE(FileExists(Name));
  // No mode is set and nothing is saved explicitly, so the file can only come from the write
  // itself.
  Ini.WriteString("S", "a", "1");
  EXPECT_EQ(ReadRaw(Name), Bom + "[S]\r\na=1\r\n\r\n");
}

TEST(LanguageFile, ChangeLogBlocks)
{
  TStringList Added, Deleted;
  Added.Add("Form1.Button2.Caption=Go\r\non");
  Deleted.Add("Form1.Old.Caption=Gone");
  // A deleted line without a value is left out of the log text, as the expected block shows.
  Deleted.Add("Form1.Empty.Caption=");
  EXPECT_EQ(LanguageChangeLogText("Form1", Added, Deleted, "01/02/2024 10:11:12"),
            "[Form1 Added properties 01/02/2024 10:11:12]\r\nForm1.Button2.Caption=Go#13#10on\r\n\r\n"
            "[Form1 Deleted properties 01/02/2024 10:11:12]\r\nForm1.Old.Caption=Gone\r\n\r\n");
  TStringList None;
  // With nothing added or deleted there is no text at all, not even a header.
  EXPECT_EQ(LanguageChangeLogText("Form1", None, None, "t"), "");

  const std::string Name = orvantest::MakeTempFolder() + "/de.lng";
  AppendLanguageChangeLog(Name, "Form1", Added, None, "t1");
  // The second block goes behind the first, and the byte order mark stays only at the start of the
  // file. The time stamp is passed in as text, which keeps the result fixed.
  AppendLanguageChangeLog(Name, "Form1", None, Deleted, "t2");
  EXPECT_EQ(ReadRaw(LanguageLogFileName(Name)),
            Bom + "[Form1 Added properties t1]\r\nForm1.Button2.Caption=Go#13#10on\r\n\r\n"
                  "[Form1 Deleted properties t2]\r\nForm1.Old.Caption=Gone\r\n\r\n");
}
