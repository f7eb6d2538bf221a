// Fuzz target of the road a report file of the obsolete layout takes through the conversion library's export: the
// archive is checked and extracted into the temporary folder, its tables file read into the report tables, and the
// tables written as DataSetsXml text, which must parse as XML. Every input is used twice: as the report file (a zip
// archive), and as a tables file, given a correct trailer and put into a report file by the harness, so that
// mutations also reach the table readers and the writer behind the archive's and the trailer's CRC. The kept corpus
// holds archives of the tables file target's seeds, the seeds themselves and what longer runs found.

#include "FuzzFiles.h"
#include "TablesFileTrailer.h"

#include "viewer/utZip.h"

#include "rtl/TextEncoding.h"
#include "xml/XMLDoc.h"
#include "zip/ZipWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" uint8_t ConvertTuqReportToXmlWideStringPtr(const char* FileName, char* ErrBuf, int32_t ErrBufSize,
                                                      char16_t** XmlPtr, int32_t* XmlLen, int32_t* CharSize);
extern "C" void Kelvor_FreeMem(void* P);

namespace {

void Convert(const std::vector<uint8_t>& FileBytes)
{
  const std::string FileName = fuzzfiles::WriteInput("report.tuq", FileBytes);
  char ErrBuf[4096];
  char16_t* Xml = nullptr;
  int32_t XmlLen = 0;
  int32_t CharSize = 0;
  if (ConvertTuqReportToXmlWideStringPtr(FileName.c_str(), ErrBuf, sizeof ErrBuf, &Xml, &XmlLen, &CharSize) != 0) {
    const std::u16string Text(Xml, static_cast<size_t>(XmlLen));
    Kelvor_FreeMem(Xml);
    TXMLDocument Doc;
    try {
      Doc.LoadFromXML(Utf16ToUtf8(Text));
    } catch (const Exception&) {
      std::abort(); // the library wrote a document that is no XML
    }
  }
  fuzzfiles::ClearTemp();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  const std::vector<uint8_t> Bytes(Data, Data + Size);
  Convert(Bytes);
  if (Size >= Kelvor::TablesFileHeaderSize + Kelvor::TablesFileTrailerSize)
    Convert(ZipBytesAsEntry(WithCorrectTrailer(Bytes), ObsoleteTuqEntryName));
  return 0;
}
