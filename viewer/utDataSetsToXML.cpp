/*
 * Writes datasets as an XML document and stores it as plain text, in a zip file or in a zip
 * stream. SaveDataSetsToXmlDocument checks the arguments, sets up the root and hands each dataset
 * to SaveDataSetToXmlNode, which walks the records from first to last and has SaveRecordToXmlNode
 * write the fields. The text helpers give each kind of value one fixed form that the reader parses
 * again, so a change to a form here needs the matching change there. The document is complete
 * before anything is written out.
 */
#include "utDataSetsToXML.h"

#include "utExceptions.h"
#include "utTypes.h"
#include "utZip.h"

#include "rtl/DateUtils.h"
#include "rtl/Format.h"

#include <string_view>

namespace {

bool IsFloatField(const TField& Field) { return Field.DataType() == ftFloat || Field.DataType() == ftCurrency; }

bool IsDateTimeField(const TField& Field)
{
  return Field.DataType() == ftDate || Field.DataType() == ftTime || Field.DataType() == ftDateTime;
}

bool IsStringField(const TField& Field)
{
  switch (Field.DataType()) {
  case ftString:
  case ftWideString:
  case ftFixedChar:
  case ftFixedWideChar:
    return true;
  default:
    return false;
  }
}

// Whether the field is left out of the document.
bool SkipField(const TField& Field, int32_t Tag)
{
  if (Field.FieldKind() == fkCalculated || Field.FieldKind() == fkLookup || Field.IsNull())
    return true;
  // A Tag of 0 switches this filter off. With a Tag of 5, fields whose own Tag is 5 are left out
  // and all others stay.
  if (Tag != 0 && Field.Tag() == Tag)
    return true;
  // A blob can be non-Null and still hold no bytes.
  const auto* Blob = dynamic_cast<const TBlobField*>(&Field);
  return Blob != nullptr && Blob->BlobSize() == 0;
}

} // namespace

void CheckDataSetsArguments(const TDataSetList& Tables, const TTableNameList& TableNames)
{
  if (Tables.empty())
    RaiseIfMessage(ArgumentException::Class(), "Missing table(s)");
  // Must come before the loop, which uses the index of Tables for TableNames as well.
  if (Tables.size() != TableNames.size())
    RaiseIfMessage(ArgumentException::Class(), "Mismatch between Tables and TableNames");
  for (size_t I = 0; I < Tables.size(); ++I) {
    if (Tables[I] == nullptr)
      RaiseIfMessage(NullArgumentException::Class(), "Invalid data set");
    if (TableNames[I].empty())
      RaiseIfMessage(ArgumentException::Class(), "Missing table name");
  }
}

void SaveDataSetsToXmlDocument(TXMLDocument& Doc, const TDataSetList& Tables, const TTableNameList& TableNames,
                               const std::string& Description, int32_t Tag, const std::string& Version,
                               TXMLDocOptions Options)
{
  CheckDataSetsArguments(Tables, TableNames);
  Doc.SetOptions(Options | doAutoSave);
  Doc.SetActive(true);
  Doc.SetVersion("1.0");
  Doc.SetEncoding("UTF-8");
  TXMLNode Root = Doc.AddChild("Tables");
  Root.SetAttribute("TableCount", std::to_string(Tables.size()));
  Root.SetAttribute("Version", Version);
  Root.SetAttribute("Description", Description);
  for (size_t I = 0; I < Tables.size(); ++I)
    SaveDataSetToXmlNode(Root, *Tables[I], TableNames[I], Tag);
}

void SaveDataSetToXmlNode(TXMLNode Parent, TDataSet& DataSet, const std::string& TableName, int32_t Tag)
{
  // Remembered so that both ways out, normal and by exception, close only a dataset that was
  // opened here.
  const bool WasActive = DataSet.Active();
  if (!WasActive)
    DataSet.Open();
  try {
    TXMLNode Table = Parent.AddChild("Table");
    Table.SetAttribute("TableName", TableName);
    int64_t Count = 0;
    for (DataSet.First(); !DataSet.Eof(); DataSet.Next())
      if (SaveRecordToXmlNode(Table, DataSet, Tag))
        ++Count;
    // Known only after the loop, so it is set last. Three records of which one has nothing but
    // Null fields give three Record elements and a count of 2.
    Table.SetAttribute("RecordCount", std::to_string(Count));
  } catch (...) {
    if (!WasActive)
      DataSet.Close();
    throw;
  }
  if (!WasActive)
    DataSet.Close();
}

bool SaveRecordToXmlNode(TXMLNode TableNode, TDataSet& DataSet, int32_t Tag)
{
  // Added before any field is looked at, so a record without written fields still leaves an empty
  // element. The reader appends a record for it, which keeps the number of rows.
  TXMLNode Record = TableNode.AddChild("Record");
  bool Written = false;
  for (TField* Field : DataSet.Fields()) {
    if (SkipField(*Field, Tag))
      continue;
    TXMLNode Node = Record.AddChild("Field");
    Node.SetAttribute("FieldName", Field->FieldName());
    // The blob test goes by class and comes before the tests on the data type. Size is extra
    // information: the reader decodes FieldValue alone.
    if (const auto* Blob = dynamic_cast<const TBlobField*>(Field)) {
      Node.SetAttribute("Size", std::to_string(Blob->BlobSize()));
      Node.SetAttribute("FieldValue", BlobFieldToHex(*Blob));
    } else if (IsFloatField(*Field)) {
      Node.SetAttribute("FieldValue", FloatToXmlText(Field->AsFloat()));
    } else if (IsDateTimeField(*Field)) {
      Node.SetAttribute("FieldValue", DateTimeToXmlText(Field->AsDateTime()));
    } else if (IsStringField(*Field)) {
      Node.SetAttribute("FieldValue", Field->AsString());
    } else {
      // Integers, Booleans and other remaining types go out as the field's Variant, which is
      // turned into text on the document's side.
      Node.SetAttributes("FieldValue", Field->Value());
    }
    Written = true;
  }
  return Written;
}

std::string BlobFieldToHex(const TBlobField& Field)
{
  const TBlobData Data = Field.BlobData();
  if (Data == nullptr)
    return {};
  return BytesToHex(Data->data(), Data->size());
}

std::string StreamToHex(TMemoryStream& Stream)
{
  // Takes the whole content from the first byte, whatever the stream's position is.
  return BytesToHex(Stream.Memory(), static_cast<size_t>(Stream.Size()));
}

std::string DateTimeToXmlText(TDateTime Value)
{
  // The reader takes the empty text as Null, not as 0.
  if (Value == 0)
    return {};
  int Year = 0, Month = 0, Day = 0, Hour = 0, Min = 0, Sec = 0, MSec = 0;
  DecodeDateTime(Value, Year, Month, Day, Hour, Min, Sec, MSec);
  std::string Text = Format("%.2d/%.2d/%.4d", {Day, Month, Year});
  // The test includes milliseconds although they are not written: half a second past midnight
  // still gets " 00:00:00".
  if (Hour != 0 || Min != 0 || Sec != 0 || MSec != 0)
    Text += Format(" %.2d:%.2d:%.2d", {Hour, Min, Sec});
  return Text;
}

// Fifteen digits hide binary rounding: 0.1 + 0.2 is written as 0.3, so the last bits of a double
// may not survive a round trip.
std::string FloatToXmlText(double Value) { return FloatToStrF(Value, ffGeneral, 15, 0, DefaultFormatSettings()); }

void SaveDataSetsToFile(const std::string& EntryName, const std::string& FileName, const TDataSetList& Tables,
                        const TTableNameList& TableNames, const std::string& Description, int32_t Tag,
                        const std::string& Version, TXMLDocOptions Options)
{
  // Checked before any dataset is opened or read.
  if (FileName.empty())
    RaiseIfMessage(ArgumentException::Class(), "Missing file name");
  TXMLDocument Doc;
  SaveDataSetsToXmlDocument(Doc, Tables, TableNames, Description, Tag, Version, Options);
  if (!EntryName.empty())
    SaveXmlToZipFile(Doc, EntryName, FileName);
  else
    Doc.SaveToFile(FileName);
}

void SaveDataSetsToStream(TStream& Stream, const std::string& EntryName, const TDataSetList& Tables,
                          const TTableNameList& TableNames, const std::string& Description, int32_t Tag,
                          TXMLDocOptions Options)
{
  TXMLDocument Doc;
  // With an empty Version in the root, the document loads only for callers that ask for no
  // version; any other request ends in a version mismatch.
  SaveDataSetsToXmlDocument(Doc, Tables, TableNames, Description, Tag, std::string(), Options);
  // Stream is first touched here, so a dataset that fails while being read leaves its content
  // alone.
  SaveXmlToZipStream(Doc, EntryName, Stream);
}
