// The shared library through its two exports, loaded as the viewer loads it: conversions, the error buffer, the text
// block and its release, and repeated loading. The inner road is tested in process as well.

#include "KelvorConvert.h"
#include "ObsoleteReportBytes.h"
#include "TessalyTestTable.h"
#include "dmStrings.h"
#include "utLibUtils.h"

#include "TestEnvironment.h"
#include "rtl/FileUtils.h"
#include "rtl/TextEncoding.h"
#include "xml/XMLDoc.h"
#include "zip/ZipWriter.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using TConvert = uint8_t (*)(const char*, char*, int32_t, char16_t**, int32_t*, int32_t*);
using TFreeMem = void (*)(void*);

// libKelvor.so loaded for the lifetime of the object.
class TKelvor
{
public:
  // RTLD_LOCAL keeps the library's symbols out of the global scope of this program, which also
  // runs the conversion in process. When loading fails the constructor throws, the destructor does
  // not run, and dlclose never gets a null handle.
  TKelvor() : FHandle(dlopen(KELVOR_LIBRARY, RTLD_NOW | RTLD_LOCAL))
  {
    if (FHandle == nullptr)
      throw std::runtime_error(dlerror());
    Convert = reinterpret_cast<TConvert>(dlsym(FHandle, "ConvertTuqReportToXmlWideStringPtr"));
    FreeMem = reinterpret_cast<TFreeMem>(dlsym(FHandle, "Kelvor_FreeMem"));
  }
  ~TKelvor() { dlclose(FHandle); }
  // A copy would close the same handle a second time.
  TKelvor(const TKelvor&) = delete;
  TKelvor& operator=(const TKelvor&) = delete;

  // Both pointers lead into the loaded library and must not be called after this object is
  // destroyed.
  TConvert Convert = nullptr;
  TFreeMem FreeMem = nullptr;

private:
  void* FHandle;
};

// What one call gave back. The starting values are ones a proper call does not produce: 0xEE is
// neither 0 nor 1, and the lengths are -1, so an output the library failed to write shows up in
// the checks.
struct TCall
{
  uint8_t Result = 0xEE;
  std::string Error; // the buffer up to its first NUL
  // The whole buffer, including the 'Z' filling behind the text, so a test can see which bytes
  // were touched.
  std::vector<char> Buffer;
  std::u16string Xml;
  int32_t XmlLen = -1;
  int32_t CharSize = -1;
  bool Terminated = false; // the code unit at XmlLen is 0
  bool Null = true;        // XmlPtr came back null
};

// One call with an error buffer of BufSize bytes filled with 'Z'; the text block is copied and handed back.
TCall Call(TKelvor& K, const std::string& FileName, int32_t BufSize = 4096)
{
  TCall C;
  // Holds at least one byte, so that the data pointer refers to real storage even for a size of 0.
  C.Buffer.assign(static_cast<size_t>(std::max(BufSize, 1)), 'Z');
  // Starts as a non-null dummy, so Null becomes true only when the library itself writes a null
  // pointer.
  char16_t* Xml = reinterpret_cast<char16_t*>(0x1);
  C.Result = K.Convert(FileName.c_str(), C.Buffer.data(), BufSize, &Xml, &C.XmlLen, &C.CharSize);
  C.Null = Xml == nullptr;
  if (Xml != nullptr) {
    // XmlLen counts UTF-16 code units, not bytes, and leaves out the terminator. The line below
    // therefore reads the unit just behind the text.
    C.Xml.assign(Xml, static_cast<size_t>(C.XmlLen));
    C.Terminated = Xml[C.XmlLen] == 0;
    // The block belongs to the library and goes back through its own export. It must be copied
    // before this call, since the pointer is dead afterwards.
    K.FreeMem(Xml);
  }
  // The length is bounded by the buffer because a successful call writes no NUL: the text is then
  // all 4096 fill bytes.
  C.Error.assign(C.Buffer.data(), strnlen(C.Buffer.data(), C.Buffer.size()));
  return C;
}

// Zips the tables under the marker name. That entry name matters: an archive with another entry is
// refused as not obsolete, as the current-layout case shows.
std::string WriteReport(const std::vector<uint8_t>& Tables)
{
  const std::string FileName = orvantest::MakeTempFolder("report") + "/report.tuq";
  WriteFileBytes(FileName, ZipBytesAsEntry(Tables, obsolete::MarkerName));
  return FileName;
}

TEST(KelvorExports, ConvertsAnObsoleteReportIntoATextBlock)
{
  const std::string FileName = WriteReport(obsolete::ReportTablesFile());
  TKelvor K;
  const TCall First = Call(K, FileName);
  ASSERT_EQ(First.Result, 1) << First.Error;
  EXPECT_EQ(First.CharSize, 2);
  EXPECT_EQ(static_cast<size_t>(First.XmlLen), First.Xml.size());
  EXPECT_TRUE(First.Terminated);
  // A caller has to go by the result, since success does not clear the buffer.
  EXPECT_EQ(std::string(First.Buffer.begin(), First.Buffer.end()), std::string(4096, 'Z')) << "untouched on success";

  TXMLDocument Doc;
  Doc.LoadFromXML(Utf16ToUtf8(First.Xml));
  const TXMLNode Root = Doc.DocumentElement();
  EXPECT_EQ(Root.NodeName(), "Tables");
  EXPECT_EQ(Root.GetAttribute("TableCount"), "3");
  EXPECT_EQ(Root.GetAttribute("Version"), "1");
  EXPECT_EQ(Root.GetAttribute("Description"), "ECG Report");
  // Joins names and counts into one string, so a single comparison covers the tables, their order
  // and their record counts.
  std::string Tables;
  for (const TXMLNode& T : Root.ChildNodes())
    Tables += T.GetAttribute("TableName") + "=" + T.GetAttribute("RecordCount") + " ";
  EXPECT_EQ(Tables, "Detail=1 Leads=2 ClinicNotes=1 ");
  EXPECT_NE(Utf16ToUtf8(First.Xml).find("<Field FieldName=\"Last_Name\" FieldValue=\"Cohen\"/>"), std::string::npos);

  // Runs in the library instance that has already converted once, so state left over from the
  // first call would show as a different text.
  const TCall Second = Call(K, FileName);
  EXPECT_EQ(Second.Result, 1);
  EXPECT_EQ(Second.Xml, First.Xml) << "a second conversion in the same load";
  // The marker entry is unpacked into the temporary folder on the way and must not stay there.
  EXPECT_FALSE(FileExists(GetTempDirectory() + obsolete::MarkerName));
}

// Control characters of 8-bit texts were written as references such as "&#01;", which XML 1.0 forbids: a strict
// reader refused the document.
TEST(KelvorExports, EveryByteFrom1To31GivesADocumentAStrictReaderAccepts)
{
  // A table of one string column whose single value holds the control characters.
  memdata::TBytesBuilder Detail;
  Detail.Ver(1).I32(1).Field("Last_Name", memdata::tcString, 35).I32(1).Str(obsolete::ControlCharactersText());
  const std::string FileName =
      WriteReport(obsolete::TablesFile(obsolete::TTablesFileContent().WithTables(1, {Detail.Bytes})));
  TKelvor K;
  const TCall R = Call(K, FileName);
  ASSERT_EQ(R.Result, 1) << R.Error;
  const std::string Xml = Utf16ToUtf8(R.Xml);
  // Tab, line feed and carriage return are the only characters below 32 that XML 1.0 allows. They
  // stay as references, because a parser would turn them into spaces if they stood raw in an
  // attribute. The others vanish between the 'a' and the 'z'.
  EXPECT_NE(Xml.find("FieldValue=\"a&#09;&#10;&#13;z\""), std::string::npos) << Xml;
  const std::string Written = orvantest::MakeTempFolder("xml") + "/converted.xml";
  WriteFileBytes(Written, std::vector<uint8_t>(Xml.begin(), Xml.end()));
  // Needs xmllint on the path. It exits with 0 only if the document is well formed, and --noout
  // suppresses the echo of the document.
  EXPECT_EQ(std::system(("xmllint --noout '" + Written + "' 2>&1").c_str()), 0);
}

// The three files fail at different depths, and each layer adds its own "At:" line on the way out.
// The missing file collects two such lines, the corrupted tables four.
TEST(KelvorExports, FailuresArriveAsTextInTheCallersBuffer)
{
  const std::string Missing = orvantest::SandboxFolder() + "/missing.tuq";
  const std::string Current = orvantest::MakeTempFolder("current") + "/current.tuq";
  // A valid archive without the marker entry, so only the layout check can refuse it.
  WriteFileBytes(Current, ZipBytesAsEntry(std::vector<uint8_t>{'<', 'x', '/', '>'}, "OrvanReport.xml"));
  // Puts the stored checksum off by one. The archive still unpacks, and the failure comes from
  // loading the tables.
  const std::string Corrupted = WriteReport(obsolete::TablesFile(obsolete::TTablesFileContent().WithCrcDelta(1)));
  const struct
  {
    const char* Case;
    std::string FileName;
    std::string Error;
  } Cases[] = {
      {"missing file", Missing,
       "File not exists \r\nAt: ConvertTuqReportToXmlWideString() \r\nAt: ConvertTuqReportToXmlWideStringPtr(" +
           Missing + ")"},
      {"current layout", Current,
       "File is not obsolete tuq file \r\nAt: ConvertTuqReportToXmlWideString() \r\n"
       "At: ConvertTuqReportToXmlWideStringPtr(" +
           Current + ")"},
      {"corrupted tables file", Corrupted,
       "Corrupted Tables file. \r\n\r\n"
       "At: TdtmRptTable.LoadMemTablesFromObsoleteTuqFile() \r\nAt: ConvertObsoleteTuqReportToXML() \r\n"
       "At: ConvertTuqReportToXmlWideString() \r\nAt: ConvertTuqReportToXmlWideStringPtr(" +
           Corrupted + ")"},
  };
  TKelvor K;
  for (const auto& C : Cases) {
    const TCall R = Call(K, C.FileName);
    EXPECT_EQ(R.Result, 0) << C.Case;
    EXPECT_EQ(R.Error, C.Error) << C.Case;
    // A failure has to write all three outputs: the pointer started as a dummy and both numbers at
    // -1.
    EXPECT_TRUE(R.Null) << C.Case;
    EXPECT_EQ(R.XmlLen, 0) << C.Case;
    EXPECT_EQ(R.CharSize, 0) << C.Case;
  }
  EXPECT_FALSE(FileExists(GetTempDirectory() + "OrvanReport.xml")) << "a current-layout file is not extracted";
}

TEST(KelvorExports, TheErrorTextIsCutToTheBuffer)
{
  const auto FullText = [](const std::string& FileName) {
    return "File not exists \r\nAt: ConvertTuqReportToXmlWideString() \r\nAt: ConvertTuqReportToXmlWideStringPtr(" +
           FileName + ")";
  };
  const std::string Missing = orvantest::SandboxFolder() + "/missing.tuq";
  const std::string Full = FullText(Missing);
  // A cut that falls between the two bytes of "\xC3\xA9" leaves the whole character out.
  const std::string Accented = orvantest::SandboxFolder() + "/\xC3\xA9.tuq";
  // Counts the bytes before the accented letter. A buffer of Lead + 2 has room for Lead + 1 bytes
  // and the NUL, so only the first half of the letter would fit, and the text must end at Lead
  // bytes.
  const size_t Lead = FullText(Accented).find('\xC3');
  // The NUL takes one byte of the size: 1 leaves an empty text, 5 leaves "File", the full length
  // loses its last character, and one byte more holds everything.
  const struct
  {
    std::string FileName;
    int32_t Size;
    std::string Error;
  } Cases[] = {
      {Missing, 1, ""},
      {Missing, 5, "File"},
      {Missing, static_cast<int32_t>(Full.size()), Full.substr(0, Full.size() - 1)},
      {Missing, static_cast<int32_t>(Full.size()) + 1, Full},
      {Accented, static_cast<int32_t>(Lead) + 2, FullText(Accented).substr(0, Lead)},
  };
  TKelvor K;
  for (const auto& C : Cases) {
    const TCall R = Call(K, C.FileName, C.Size);
    EXPECT_EQ(R.Result, 0);
    EXPECT_EQ(R.Error, C.Error) << C.Size;
    // The buffer was filled with 'Z', so a NUL here was written by the library.
    EXPECT_EQ(R.Buffer[R.Error.size()], '\0') << C.Size;
  }
}

TEST(KelvorExports, NullArgumentsAreRefusedAndNullMemoryIsNoBlock)
{
  TKelvor K;
  K.FreeMem(nullptr);
  // Starts at 7, so the 0 expected below proves that the length is reset even when the arguments
  // are refused.
  int32_t Len = 7, Size = 7;
  char16_t* Xml = nullptr;
  // With a null buffer of size 0 there is nowhere to put an error text, and the result alone
  // reports the failure.
  EXPECT_EQ(K.Convert(nullptr, nullptr, 0, &Xml, &Len, &Size), 0);
  EXPECT_EQ(Len, 0);
  // Without a place for the text pointer the call must refuse, not write through null.
  EXPECT_EQ(K.Convert("x", nullptr, 0, nullptr, &Len, &Size), 0);
}

TEST(KelvorExports, LoadsAndUnloadsRepeatedly)
{
  const std::string FileName = WriteReport(obsolete::ReportTablesFile());
  std::u16string Text;
  for (int Load = 0; Load < 3; ++Load) {
    // Declared inside the loop, so each round closes its handle before the next one opens the
    // library again.
    TKelvor K;
    const TCall C = Call(K, FileName);
    ASSERT_EQ(C.Result, 1) << C.Error;
    if (Load > 0) {
      EXPECT_EQ(C.Xml, Text);
    }
    // Kept for the next round. The first round has nothing to compare with.
    Text = C.Xml;
  }
}

TEST(KelvorRoad, ModulesAreFreedAfterEveryConversion)
{
  const std::string Good = WriteReport(obsolete::ReportTablesFile());
  // The version is wrong, so the failure arises while the tables are being loaded, after the
  // modules have been created.
  const std::string Bad = WriteReport(obsolete::TablesFile(obsolete::TTablesFileContent().WithVersion(2)));
  EXPECT_FALSE(Kelvor::ConvertTuqReportToXmlWideString(Good).empty());
  EXPECT_EQ(dtmStrings, nullptr);
  // Called in process, the failure arrives as an exception. The last "At:" line of the exported
  // function is absent, as that outer layer is not involved.
  EXPECT_EQ(tessalytest::MessageOf([&] { Kelvor::ConvertTuqReportToXmlWideString(Bad); }),
            "EOrvanReportMemTbl: Incompatible MemTable Version. \r\n\r\n"
            "At: TdtmRptTable.LoadMemTablesFromObsoleteTuqFile() \r\nAt: ConvertObsoleteTuqReportToXML() \r\n"
            "At: ConvertTuqReportToXmlWideString()");
  // The message module must also be freed when the conversion throws, not only after a success.
  EXPECT_EQ(dtmStrings, nullptr);
}

} // namespace
