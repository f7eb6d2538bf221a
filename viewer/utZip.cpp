/*
 * Finds, extracts and writes entries of zipped report files. Lookups and extraction open the file
 * through OpenReportArchive, which reuses the thread's kept reader when the name matches and
 * otherwise opens the file anew. Saving runs the other way: the XML is serialised to memory,
 * zipped whole, then put into a stream or file. Saving does not refresh the kept reader, so a file
 * replaced while kept is still read in its earlier state.
 */
#include "utZip.h"

#include "rtl/SysUtils.h"
#include "zip/ZipEntryName.h"
#include "zip/ZipReader.h"
#include "zip/ZipWriter.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// The archive kept open by the innermost TReportArchiveKept of this thread, and its file's name.
struct TKeptArchive
{
  std::string FileName;
  std::shared_ptr<const TZipReader> Reader;
};

namespace {

// Index of the first entry whose file-name part equals EntryName without regard to ASCII case; -1 when none does.
int64_t FindEntryByFileName(const TZipReader& Reader, const std::string& EntryName)
{
  const std::vector<std::string> Names = Reader.EntryNames();
  // The first match wins: for "a.txt", "x/ORVANREPORT.XML" and the name "OrvanReport.xml" the
  // result is 1.
  for (size_t I = 0; I < Names.size(); ++I)
    if (SameText(ZipBareFileName(Names[I]), EntryName))
      return static_cast<int64_t>(I);
  return -1;
}

// Returned by reference so that keepers can swap the thread's slot; null while no keeper lives.
TKeptArchive*& KeptArchive()
{
  thread_local TKeptArchive* Kept = nullptr;
  return Kept;
}

// The report file FileName as an archive. A document held twice is said in the report's terms.
std::shared_ptr<const TZipReader> OpenReportArchive(const std::string& FileName)
{
  TKeptArchive* Kept = KeptArchive();
  // Names are compared exactly, so another spelling of the same path opens the file again.
  if (Kept != nullptr && Kept->Reader != nullptr && Kept->FileName == FileName)
    return Kept->Reader;
  try {
    std::shared_ptr<const TZipReader> Reader = std::make_shared<TZipReader>(FileName);
    if (Kept != nullptr) {
      Kept->FileName = FileName;
      Kept->Reader = Reader;
    }
    return Reader;
  } catch (EZipDuplicateEntryError& E) {
    // E is caught by reference, so the rethrow carries the new text; duplicates of other entries
    // keep theirs.
    if (SameText(ZipBareFileName(E.EntryName()), TuqXmlEntryName))
      E.SetMessage("The report file \"" + FileName + "\" holds its document \"" + TuqXmlEntryName + "\" twice");
    throw;
  }
}

} // namespace

TReportArchiveKept::TReportArchiveKept() : FOuter(KeptArchive()), FKept(std::make_unique<TKeptArchive>())
{
  KeptArchive() = FKept.get();
}

// The slot is reset before FKept is freed. Nested keepers must end in reverse order, on the thread
// that made them.
TReportArchiveKept::~TReportArchiveKept() { KeptArchive() = FOuter; }

bool IsObsoleteTuqFile(const std::string& FileName) { return ZipHasEntry(FileName, ObsoleteTuqEntryName); }

bool ZipHasEntry(const std::string& ZipFileName, const std::string& EntryName)
{
  return FindEntryByFileName(*OpenReportArchive(ZipFileName), EntryName) >= 0;
}

void ZipStreamAsEntry(TMemoryStream& Source, TStream& Archive, const std::string& EntryName)
{
  const auto Size = static_cast<size_t>(Source.Size());
  const std::span<const uint8_t> Bytes(Source.Memory(), Size);
  const std::vector<uint8_t> Zipped = ZipBytesAsEntry(Bytes, EntryName);
  Archive.SetSize(0);
  Archive.SetPosition(0);
  Archive.WriteBytes(Zipped);
  Archive.SetPosition(0);
}

void UnZipEntryToStream(const std::string& ZipFileName, const std::string& EntryName, TMemoryStream& Dest)
{
  const std::shared_ptr<const TZipReader> Reader = OpenReportArchive(ZipFileName);
  // Cleared only after opening succeeded, so a failed open leaves Dest as it was.
  Dest.Clear();
  const int64_t Index = FindEntryByFileName(*Reader, EntryName);
  if (Index >= 0)
    Dest.TakeBytes(Reader->ReadEntryAt(Index, {}, TuqXmlSizeLimit));
}

void SaveXmlToZipStream(const TXMLDocument& Doc, const std::string& EntryName, TStream& Dest)
{
  TMemoryStream Text;
  Doc.SaveToStream(Text);
  ZipStreamAsEntry(Text, Dest, EntryName);
}

void SaveXmlToZipFile(const TXMLDocument& Doc, const std::string& EntryName, const std::string& FileName)
{
  TMemoryStream Archive;
  SaveXmlToZipStream(Doc, EntryName, Archive);
  Archive.SaveToFile(FileName);
}
