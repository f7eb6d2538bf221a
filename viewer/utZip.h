#pragma once
// The report file container: a zip archive that holds either the entry "OrvanReport.xml" (the current layout, a
// DataSetsXml document of the report tables) or the entry "OrvanRpt~^.tmp" (the obsolete layout, read only by the
// conversion library). Entry names are compared by their file-name part, without regard to ASCII case.
//
// Errors: a file that is missing, unreadable or no zip archive raises EZipArchiveError (zip/ZipError.h) with the zip
// layer's text; a file that holds the document twice raises EZipDuplicateEntryError "The report file "<f>" holds its
// document "OrvanReport.xml" twice"; streams and the XML document raise their own exceptions.

#include "rtl/Streams.h"
#include "xml/XMLDoc.h"

#include <cstdint>
#include <memory>
#include <string>

// The marker entry of the obsolete layout.
inline constexpr char ObsoleteTuqEntryName[] = "OrvanRpt~^.tmp";
// The one entry of the current layout.
inline constexpr char TuqXmlEntryName[] = "OrvanReport.xml";
// Largest report document read: twice the largest lead a sample buffer holds (16 MiB of samples, 32 MiB as hexadecimal
// text), so that the longest recordings fit with room to spare, while a document at the limit still loads in a few
// hundred megabytes.
inline constexpr uint64_t TuqXmlSizeLimit = uint64_t{64} << 20;

struct TKeptArchive;
// While one lives, the report file last opened on this thread stays open: opened again by the same name, it is read
// from the same archive, as it was when first opened.
class TReportArchiveKept
{
public:
  TReportArchiveKept();
  ~TReportArchiveKept();
  TReportArchiveKept(const TReportArchiveKept&) = delete;
  TReportArchiveKept& operator=(const TReportArchiveKept&) = delete;

private:
  TKeptArchive* FOuter;
  std::unique_ptr<TKeptArchive> FKept;
};

// ZipHasEntry(FileName, "OrvanRpt~^.tmp"): a file holding the marker is of the obsolete layout, whatever else it holds.
bool IsObsoleteTuqFile(const std::string& FileName);
// Reads the archive's directory: true when an entry's file-name part equals EntryName (ASCII case-insensitive).
bool ZipHasEntry(const std::string& ZipFileName, const std::string& EntryName);
// Replaces Archive's content by a zip archive holding Source's whole content as the one entry EntryName, without a
// password; Archive's position is left at 0.
void ZipStreamAsEntry(TMemoryStream& Source, TStream& Archive, const std::string& EntryName);
// Replaces Dest's content by the content of the entry EntryName (matched as by ZipHasEntry) and rewinds Dest. An
// archive without that entry leaves Dest empty; an entry above TuqXmlSizeLimit raises EZipSizeLimitError.
void UnZipEntryToStream(const std::string& ZipFileName, const std::string& EntryName, TMemoryStream& Dest);
// The document's text zipped as the one entry EntryName into Dest (as ZipStreamAsEntry).
void SaveXmlToZipStream(const TXMLDocument& Doc, const std::string& EntryName, TStream& Dest);
// As SaveXmlToZipStream into FileName. The archive is built in memory and written to a temporary file in the target's
// folder, which then replaces FileName, so a failure leaves an existing FileName as it was.
void SaveXmlToZipFile(const TXMLDocument& Doc, const std::string& EntryName, const std::string& FileName);
