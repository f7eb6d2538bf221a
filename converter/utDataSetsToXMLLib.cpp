/*
 * Writes a list of datasets as one XML document and can return it as UTF-16 text. The text
 * function builds on the document function, which calls the table function once per dataset;
 * tables and records are written by the global functions of the same names. Handlers extend the
 * message of the caught exception and rethrow that same object, so its class survives and the
 * context lines run from the innermost layer outwards.
 */
#include "utDataSetsToXMLLib.h"

#include "utExceptions.h"
#include "viewer/utDataSetsToXML.h"

#include "rtl/TextEncoding.h"

namespace Kelvor {

void AddContextAfterEmptyLine(Exception& E, const std::string& Where)
{
  E.SetMessage(E.Message() + " \r\n\r\n" + MakeAtText(Where));
}

void AddContextLine(Exception& E, const std::string& Where) { E.SetMessage(E.Message() + " \r\n" + MakeAtText(Where)); }

void SaveDataSetsToXmlDocument(TXMLDocument& Doc, const TDataSetList& DataSets, const TTableNameList& TableNames,
                               const std::string& Description)
{
  try {
    // Checked before Doc is touched; the loop below relies on it when it uses one index for both
    // lists.
    CheckDataSetsArguments(DataSets, TableNames);
    Doc.SetActive(true);
    Doc.SetVersion("1.0");
    Doc.SetEncoding("UTF-8");
    TXMLNode Root = Doc.AddChild("Tables");
    Root.SetAttribute("TableCount", std::to_string(DataSets.size()));
    Root.SetAttribute("Version", "1");
    Root.SetAttribute("Description", Description);
    for (size_t I = 0; I < DataSets.size(); ++I)
      SaveDataSetToXmlNode(Root, *DataSets[I], TableNames[I]);
  } catch (Exception& E) {
    AddContextAfterEmptyLine(E, "SaveDataSetsToXmlDocument()");
    throw;
  }
}

void SaveDataSetToXmlNode(TXMLNode Parent, TDataSet& DataSet, const std::string& TableName)
{
  try {
    // Tag 0 filters no field: the library writes every field the viewer's rules do not skip.
    ::SaveDataSetToXmlNode(Parent, DataSet, TableName, 0);
  } catch (Exception& E) {
    AddContextAfterEmptyLine(E, "SaveDataSetToXmlNode()");
    throw;
  }
}

bool SaveRecordToXmlNode(TXMLNode TableNode, TDataSet& DataSet) { return ::SaveRecordToXmlNode(TableNode, DataSet, 0); }

void SaveDataSetsToXmlWideString(const std::string& FileName, const TDataSetList& DataSets, std::u16string& Xml,
                                 const std::string& Description, const TTableNameList& TableNames)
{
  try {
    // Raised inside the try block so that this error also gets the context line.
    if (FileName.empty())
      RaiseIfMessage(ArgumentException::Class(), "Missing file name");
    TXMLDocument Doc;
    SaveDataSetsToXmlDocument(Doc, DataSets, TableNames, Description);
    // Xml is assigned last, so a failure while building the document leaves the caller's text as
    // it was.
    Xml = Utf8ToUtf16(Doc.XML());
  } catch (Exception& E) {
    AddContextLine(E, "SaveDataSetsToXmlWideString()");
    throw;
  }
}

} // namespace Kelvor
