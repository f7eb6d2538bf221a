#pragma once
// The DataSetsXml writer: datasets as an XML document of tables, records and fields, and the argument check shared
// with the reader (utDataSetFromXML.h).
//
// Layout: root Tables (TableCount, Version, Description), per dataset a Table (TableName, then RecordCount: the number
// of records that received at least one field), per record a Record (also when empty), per written field a Field
// (FieldName, Size for blobs, FieldValue). Null, calculated and lookup fields, zero-size blobs and, when the caller's
// Tag is not 0, fields whose Tag equals it are not written. Values do not depend on the machine's regional settings:
// floats in the general form with up to 15 significant digits and "." (1E-5), date-times "dd/mm/yyyy" plus
// " hh:nn:ss" when the time is not midnight ("" for 0), Booleans "true"/"false", blobs upper-case hexadecimal.
//
// Errors: the argument check raises ArgumentException "Missing table(s)", "Mismatch between Tables and TableNames",
// "Missing table name" and NullArgumentException "Invalid data set"; SaveDataSetsToFile raises ArgumentException
// "Missing file name". Failures of datasets, the document and files pass unchanged.

#include "data/DB.h"
#include "rtl/Streams.h"
#include "xml/XMLDoc.h"

#include <cstdint>
#include <string>
#include <vector>

// Datasets are not owned by the lists.
using TDataSetList = std::vector<TDataSet*>;
using TTableNameList = std::vector<std::string>;

void CheckDataSetsArguments(const TDataSetList& Tables, const TTableNameList& TableNames);

// Fills Doc (options: Options plus doAutoSave) with the root element and one table per dataset.
void SaveDataSetsToXmlDocument(TXMLDocument& Doc, const TDataSetList& Tables, const TTableNameList& TableNames,
                               const std::string& Description, int32_t Tag, const std::string& Version,
                               TXMLDocOptions Options);
// Adds the Table element of DataSet under Parent. A closed dataset is opened and closed again (also on failure); an
// open one is left at its end.
void SaveDataSetToXmlNode(TXMLNode Parent, TDataSet& DataSet, const std::string& TableName, int32_t Tag);
// Adds the Record element of the current record under TableNode; true when at least one field was written.
bool SaveRecordToXmlNode(TXMLNode TableNode, TDataSet& DataSet, int32_t Tag);

// Upper-case hexadecimal, two digits per byte; empty for no bytes.
std::string BlobFieldToHex(const TBlobField& Field);
std::string StreamToHex(TMemoryStream& Stream);
// "" for 0; "dd/mm/yyyy" at midnight; else "dd/mm/yyyy hh:nn:ss" (milliseconds dropped).
std::string DateTimeToXmlText(TDateTime Value);
// The general form with up to 15 significant digits and "." as decimal separator.
std::string FloatToXmlText(double Value);

// Writes the document of Tables to FileName: zipped as the one entry EntryName when EntryName is not empty (a
// report file), else as the document text. The new content is complete before it replaces FileName, so a failure
// leaves an existing file as it was.
void SaveDataSetsToFile(const std::string& EntryName, const std::string& FileName, const TDataSetList& Tables,
                        const TTableNameList& TableNames, const std::string& Description, int32_t Tag,
                        const std::string& Version, TXMLDocOptions Options);
// The document of Tables (Version empty) zipped as the one entry EntryName into Stream (its content replaced).
void SaveDataSetsToStream(TStream& Stream, const std::string& EntryName, const TDataSetList& Tables,
                          const TTableNameList& TableNames, const std::string& Description, int32_t Tag,
                          TXMLDocOptions Options);
