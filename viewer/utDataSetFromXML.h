#pragma once
// The DataSetsXml reader: fills datasets from a document written by the writer of utDataSetsToXML.h (or by the
// conversion library). Table elements are matched to the caller's names without regard to ASCII case; fields are
// found by name (case-insensitive); unknown tables and fields are skipped, and so are calculated and lookup fields.
// The legacy Boolean column "ECGPagesOnly" sets a numeric "PrintSummaryPage" to 2 (true) or 0.
//
// Errors: the argument check of CheckDataSetsArguments; Exception "Invalid XML document" for a missing, inactive or
// empty document; Exception "XML version mismatch (Expected <v>, but found <f>)." when a Version is asked for; a value
// that does not convert keeps its conversion error with " \r\nField: <name>" added, and the record being read is
// cancelled (the records before it stay). LoadDataSetsFromXmlDocument adds "At: LoadDataSetsFromXmlDocument(...)";
// LoadDataSetsFromXmlString adds "At: xmlDoc.LoadFromXML(XmlStr)" to a parse error and "At:
// LoadDataSetsFromXmlString()" to every failure. Text that is no XML raises EDOMParseError.

#include "utDataSetsToXML.h"

#include "rtl/Variant.h"

#include <string>
#include <string_view>

void LoadDataSetsFromXmlDocument(TXMLDocument* Doc, const TDataSetList& Tables, const std::string& Version,
                                 const TTableNameList& TableNames);
// Appends one record per child element of TableNode, then goes to the first record.
void LoadDataSetFromXmlNode(TDataSet& DataSet, TXMLNode TableNode);
// Appends one record from the Field elements of RecordNode and posts it; on failure the record is cancelled.
void LoadRecordFromXmlNode(TDataSet& DataSet, TXMLNode RecordNode);
// The attribute's hexadecimal bytes into Field (from position 0); no bytes leave the field Null.
void LoadBlobFieldFromHex(TXMLNode Node, const std::string& AttributeName, TBlobField& Field);
// Decodes the attribute's text two digits at a time (0-9, A-F, a-f) and writes the bytes at Stream's position. An
// odd last digit is dropped; decoding stops at the first pair that is not two hexadecimal digits.
void HexAttributeToStream(TXMLNode Node, const std::string& AttributeName, TStream& Stream);
// The bytes of hexadecimal text, decoded as HexAttributeToStream does.
TBytes HexTextToBytes(std::string_view Text);
// The attribute's text; empty when the node is missing or has no such attribute.
std::string GetAttributeText(TXMLNode Node, const std::string& AttributeName);
// Null for empty text, else the date-time of "d/m/yyyy" with an optional time "h:n[:s]" (EConvertError otherwise).
Variant XmlTextToDateTime(const std::string& Text);

// Loads a document from the rest of Stream (the encoding detected by the document), then the tables.
void LoadDataSetsFromXmlStream(TStream& Stream, const TDataSetList& Tables, const std::string& Version,
                               const TTableNameList& TableNames);
// Loads a document from UTF-16 (or UTF-8) text, whatever its declaration says, then the tables (any version).
void LoadDataSetsFromXmlString(std::u16string_view Xml, const TDataSetList& Tables, const TTableNameList& TableNames);
void LoadDataSetsFromXmlString(std::string_view Xml, const TDataSetList& Tables, const TTableNameList& TableNames);
// The entry EntryName of the archive ZipFileName as a document, then the tables.
void LoadDataSetsFromZipEntry(const std::string& ZipFileName, const std::string& EntryName, const TDataSetList& Tables,
                              const std::string& Version, const TTableNameList& TableNames);
