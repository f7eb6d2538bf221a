/*
 * Turns an obsolete report file into XML text by way of in-memory tables. The outer function turns
 * away a file that is absent or of another kind before the inner one creates the two data modules,
 * loads the file and writes three tables. Each catches by reference, adds its context line to the
 * same exception and rethrows it.
 */
#include "KelvorConvert.h"

#include "dmRptTableLib.h"
#include "dmStringsLib.h"
#include "utDataSetsToXMLLib.h"
#include "utLibUtils.h"
#include "viewer/utZip.h"

#include "rtl/FileUtils.h"

namespace Kelvor {

std::u16string ConvertTuqReportToXmlWideString(const std::string& FileName)
{
  try {
    if (!FileExists(FileName))
      throw Exception("File not exists");
    if (!IsObsoleteTuqFile(FileName))
      throw Exception("File is not obsolete tuq file");
    std::u16string Xml;
    ConvertObsoleteTuqReportToXML(FileName, Xml);
    return Xml;
  } catch (Exception& E) {
    AddContextLine(E, "ConvertTuqReportToXmlWideString()");
    throw;
  }
}

void ConvertObsoleteTuqReportToXML(const std::string& FileName, std::u16string& Xml)
{
  try {
    // Freed in this order on every path: the report module, then the message module (which clears dtmStrings).
    TObjectPtr<TdtmStrings> Strings = TComponent::Create<TdtmStrings>();
    dtmStrings = Strings.get();
    TObjectPtr<TdtmRptTable> Module = TComponent::Create<TdtmRptTable>();
    Module->InitializeModule(GetModulePath());
    Module->LoadMemTablesFromObsoleteTuqFile(FileName);
    // Tables and names are paired by position, so both lists must keep the same order.
    SaveDataSetsToXmlWideString(FileName, {Module->TblRptDetail_, Module->TblRptLeads_, Module->TblRptClinicNotes_},
                                Xml, "ECG Report", {"Detail", "Leads", "ClinicNotes"});
  } catch (Exception& E) {
    AddContextLine(E, "ConvertObsoleteTuqReportToXML()");
    throw;
  }
}

} // namespace Kelvor
