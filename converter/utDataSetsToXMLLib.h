#pragma once
// The conversion library's DataSetsXml writer. It writes the document of the viewer's writer (viewer/utDataSetsToXML.h)
// with these differences: the root's Version is always "1", there is no field filter by Tag, and each layer adds its
// context line to a passing failure (SaveDataSetToXmlNode and SaveDataSetsToXmlDocument after an empty line).
//
// Errors: the argument checks of the viewer's writer (ArgumentException "Missing table(s)", "Mismatch between Tables
// and TableNames", "Missing table name", NullArgumentException "Invalid data set"); SaveDataSetsToXmlWideString
// raises ArgumentException "Missing file name". Every failure leaves with the context lines of the layers it passed.

#include "data/DB.h"
#include "xml/XMLDoc.h"

#include <string>
#include <vector>

namespace Kelvor {

// The datasets are not owned by the list.
using TDataSetList = std::vector<TDataSet*>;
using TTableNameList = std::vector<std::string>;

// Appends " \r\n", "\r\n" and "At: <Where>" to E's message: the context line after an empty line.
void AddContextAfterEmptyLine(Exception& E, const std::string& Where);
// Appends " \r\n" and "At: <Where>" to E's message, also when it is empty.
void AddContextLine(Exception& E, const std::string& Where);

// Fills Doc (version "1.0", encoding "UTF-8") with the root Tables (TableCount, Version "1", Description) and one
// Table element per dataset.
void SaveDataSetsToXmlDocument(TXMLDocument& Doc, const TDataSetList& DataSets, const TTableNameList& TableNames,
                               const std::string& Description);
// Adds the Table element of DataSet under Parent (a closed dataset is opened and closed again).
void SaveDataSetToXmlNode(TXMLNode Parent, TDataSet& DataSet, const std::string& TableName);
// Adds the Record element of the current record; true when at least one field was written.
bool SaveRecordToXmlNode(TXMLNode TableNode, TDataSet& DataSet);

// The document of DataSets as UTF-16 text. FileName only has to be non-empty.
void SaveDataSetsToXmlWideString(const std::string& FileName, const TDataSetList& DataSets, std::u16string& Xml,
                                 const std::string& Description, const TTableNameList& TableNames);

} // namespace Kelvor
