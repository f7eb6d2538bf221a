#pragma once
// The conversion road of the library: an obsolete report file to DataSetsXml text of its tables Detail, Leads and
// ClinicNotes. The library's exports (Kelvor.cpp) call ConvertTuqReportToXmlWideString; calls must not overlap,
// because the message module is reached through the one reference dtmStrings.
//
// Errors: Exception "File not exists" and "File is not obsolete tuq file"; the zip layer's errors when the file is no
// readable archive; those of the report data module (dmRptTableLib.h) and of the writer (utDataSetsToXMLLib.h). Each
// layer adds its context line: "At: ConvertObsoleteTuqReportToXML()", then "At: ConvertTuqReportToXmlWideString()".

#include <string>

namespace Kelvor {

// Checks that FileName exists and holds the obsolete marker entry, then converts it.
std::u16string ConvertTuqReportToXmlWideString(const std::string& FileName);
// Creates the message module (stored in dtmStrings) and the report data module, loads the tables, writes them as
// text and frees both modules again (dtmStrings is null afterwards), also on failure.
void ConvertObsoleteTuqReportToXML(const std::string& FileName, std::u16string& Xml);

} // namespace Kelvor
