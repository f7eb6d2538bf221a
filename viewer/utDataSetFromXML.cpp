/*
 * Fills datasets from an XML document that comes as a parsed document, a stream, text or a zip
 * entry. The entry points each end in LoadDataSetsFromXmlDocument, which checks the arguments and
 * the version and pairs Table elements with datasets. From there control goes down one level at a
 * time: table, record, field value. Each field element is converted by the kind of the dataset
 * field it names, and an exception on the way up gains context before it leaves.
 */
#include "utDataSetFromXML.h"

#include "utExceptions.h"
#include "utZip.h"

#include "rtl/DateUtils.h"
#include "rtl/Format.h"
#include "rtl/SysUtils.h"

#include <array>
#include <cstdint>

namespace {

// The legacy Boolean column that older report files carry in place of PrintSummaryPage.
constexpr char LegacySummaryField[] = "ECGPagesOnly";
constexpr char SummaryField[] = "PrintSummaryPage";

// The value of each character as a hexadecimal digit, -1 for the others.
constexpr std::array<int8_t, 256> HexDigitValues = [] {
  std::array<int8_t, 256> Values{};
  Values.fill(-1);
  for (int C = 0; C < 10; ++C)
    Values[static_cast<size_t>('0' + C)] = static_cast<int8_t>(C);
  // 'A' and 'a' map to 10, up to 'F' and 'f' at 15.
  for (int C = 0; C < 6; ++C) {
    Values[static_cast<size_t>('A' + C)] = static_cast<int8_t>(10 + C);
    Values[static_cast<size_t>('a' + C)] = static_cast<int8_t>(10 + C);
  }
  return Values;
}();

// The cast keeps bytes from 0x80 up in the range 128 to 255; a signed char would give a negative
// index.
int HexDigitValue(char C) { return HexDigitValues[static_cast<unsigned char>(C)]; }

bool IsStringType(TFieldType Type)
{
  return Type == ftString || Type == ftWideString || Type == ftFixedChar || Type == ftFixedWideChar;
}

bool IsDateTimeType(TFieldType Type) { return Type == ftDate || Type == ftTime || Type == ftDateTime; }

// The field value of one Field element (the legacy column included).
void LoadFieldValue(TDataSet& DataSet, TXMLNode Node, const std::string& FieldName)
{
  // Tested before the general lookup, so this name never reaches a field of its own. The return
  // also covers a dataset whose summary field is missing or not numeric: the element is then
  // dropped.
  if (SameText(FieldName, LegacySummaryField)) {
    TField* Summary = DataSet.FindField(SummaryField);
    if (Summary != nullptr && Is<TNumericField>(Summary))
      Summary->SetAsInteger(Variant(GetAttributeText(Node, "FieldValue")).AsBoolean() ? 2 : 0);
    return;
  }
  TField* Field = DataSet.FindField(FieldName);
  // Calculated and lookup fields are the dataset's own work: a file cannot set them.
  if (Field == nullptr || Field->FieldKind() == fkCalculated || Field->FieldKind() == fkLookup)
    return;
  // This test goes by class and comes before the tests on the data type, so every descendant of
  // TBlobField is read as hexadecimal.
  if (auto* Blob = dynamic_cast<TBlobField*>(Field)) {
    LoadBlobFieldFromHex(Node, "FieldValue", *Blob);
  } else if (IsStringType(Field->DataType())) {
    Field->SetAsString(GetAttributeText(Node, "FieldValue"));
  } else if (Field->DataType() == ftFloat || Field->DataType() == ftCurrency) {
    Field->SetAsFloat(StrToFloat(GetAttributeText(Node, "FieldValue"), DefaultFormatSettings()));
  } else if (IsDateTimeType(Field->DataType())) {
    // The writer stores a date-time of 0 as empty text, and empty text is read as Null here, so
    // such a value comes back as Null.
    Field->SetValue(XmlTextToDateTime(GetAttributeText(Node, "FieldValue")));
  } else {
    // The other types, integers and Booleans among them, receive the text in a Variant and leave
    // the conversion to the field.
    Field->SetValue(Variant(GetAttributeText(Node, "FieldValue")));
  }
}

} // namespace

void LoadDataSetsFromXmlDocument(TXMLDocument* Doc, const TDataSetList& Tables, const std::string& Version,
                                 const TTableNameList& TableNames)
{
  try {
    // Comes first, so bad arguments are reported even when the document is bad too. The equal
    // sizes it ensures let the loop below use one index for both lists.
    CheckDataSetsArguments(Tables, TableNames);
    if (Doc == nullptr || !Doc->Active() || Doc->IsEmpty())
      throw Exception("Invalid XML document");
    const TXMLNode Root = Doc->DocumentElement();
    // An empty Version accepts any document; otherwise the root's Version must match, apart from
    // case.
    if (!Version.empty()) {
      const std::string Found = GetAttributeText(Root, "Version");
      if (!SameText(Version, Found))
        throw Exception(Format("XML version mismatch (Expected %s, but found %s).", {Version, Found}));
    }
    for (const TXMLNode& Table : Root.ChildNodes()) {
      if (Table.NodeType() != ntElement)
        continue;
      const std::string Name = GetAttributeText(Table, "TableName");
      // The first matching name wins, so a name listed twice fills only its first dataset. Two
      // Table elements of the same name both append to that dataset.
      for (size_t I = 0; I < TableNames.size(); ++I) {
        if (SameText(TableNames[I], Name)) {
          LoadDataSetFromXmlNode(*Tables[I], Table);
          break;
        }
      }
    }
  } catch (Exception& E) {
    // E is a reference to the exception in flight, so the added context travels on with the bare
    // throw, which also keeps the exception's own type.
    AddExceptionContext(E, "LoadDataSetsFromXmlDocument(...)", false);
    throw;
  }
}

void LoadDataSetFromXmlNode(TDataSet& DataSet, TXMLNode TableNode)
{
  for (const TXMLNode& Record : TableNode.ChildNodes())
    if (Record.NodeType() == ntElement)
      LoadRecordFromXmlNode(DataSet, Record);
  // Reached only when every record was posted; after a failure the cursor is not moved back here.
  DataSet.First();
}

void LoadRecordFromXmlNode(TDataSet& DataSet, TXMLNode RecordNode)
{
  // Stands outside the try block: when Append itself fails, there is no new record to cancel.
  DataSet.Append();
  try {
    for (const TXMLNode& Node : RecordNode.ChildNodes()) {
      if (Node.NodeType() != ntElement)
        continue;
      const std::string FieldName = GetAttributeText(Node, "FieldName");
      // The inner handler adds the field's name while it is still known; the outer one then
      // cancels the record.
      try {
        LoadFieldValue(DataSet, Node, FieldName);
      } catch (Exception& E) {
        E.SetMessage(E.Message() + " " + "\r\n" + "Field: " + FieldName);
        throw;
      }
    }
    DataSet.Post();
  } catch (...) {
    // Also covers a failing Post and exceptions that are not of type Exception, so the dataset is
    // not left in insert state.
    DataSet.Cancel();
    throw;
  }
}

TBytes HexTextToBytes(std::string_view Text)
{
  // The division drops an odd last digit: "4A7" has room for one byte, 4A.
  TBytes Bytes(Text.size() / 2);
  size_t Count = 0;
  for (; Count < Bytes.size(); ++Count) {
    const int High = HexDigitValue(Text[2 * Count]);
    const int Low = HexDigitValue(Text[2 * Count + 1]);
    // The OR of the two is negative as soon as either is -1, so one test covers both digits: "4G"
    // gives 4 | -1 = -1 and ends the loop.
    if ((High | Low) < 0)
      break;
    // "4a" gives 4 << 4 | 10 = 74, which is 0x4A.
    Bytes[Count] = static_cast<uint8_t>(High << 4 | Low);
  }
  // Cuts off the unfilled rest after an early stop: "41ZZ42" yields the single byte 41.
  Bytes.resize(Count);
  return Bytes;
}

void LoadBlobFieldFromHex(TXMLNode Node, const std::string& AttributeName, TBlobField& Field)
{
  TBytes Bytes = HexTextToBytes(GetAttributeText(Node, AttributeName));
  if (!Bytes.empty())
    Field.SetBlobData(std::move(Bytes));
}

void HexAttributeToStream(TXMLNode Node, const std::string& AttributeName, TStream& Stream)
{
  Stream.WriteBytes(HexTextToBytes(GetAttributeText(Node, AttributeName)));
}

std::string GetAttributeText(TXMLNode Node, const std::string& AttributeName)
{
  if (Node.IsNull())
    return {};
  return Node.GetAttribute(AttributeName);
}

Variant XmlTextToDateTime(const std::string& Text)
{
  if (Text.empty())
    return Variant::NullValue();
  return Variant::FromDateTime(StrToDateTime(Text, DefaultFormatSettings()));
}

void LoadDataSetsFromXmlStream(TStream& Stream, const TDataSetList& Tables, const std::string& Version,
                               const TTableNameList& TableNames)
{
  TXMLDocument Doc;
  Doc.LoadFromStream(Stream);
  LoadDataSetsFromXmlDocument(&Doc, Tables, Version, TableNames);
}

namespace {

// One body for both text types; Xml goes to the LoadFromXML overload that fits it.
template <class TText> void LoadFromXmlText(TText Xml, const TDataSetList& Tables, const TTableNameList& TableNames)
{
  try {
    TXMLDocument Doc;
    // A parse error passes both handlers and gets two context lines, the inner one first; a later
    // failure gets only the outer one from here.
    try {
      Doc.LoadFromXML(Xml);
    } catch (Exception& E) {
      AddExceptionContext(E, "xmlDoc.LoadFromXML(XmlStr)", false);
      throw;
    }
    LoadDataSetsFromXmlDocument(&Doc, Tables, std::string(), TableNames);
  } catch (Exception& E) {
    AddExceptionContext(E, "LoadDataSetsFromXmlString()", false);
    throw;
  }
}

} // namespace

void LoadDataSetsFromXmlString(std::u16string_view Xml, const TDataSetList& Tables, const TTableNameList& TableNames)
{
  LoadFromXmlText(Xml, Tables, TableNames);
}

void LoadDataSetsFromXmlString(std::string_view Xml, const TDataSetList& Tables, const TTableNameList& TableNames)
{
  LoadFromXmlText(Xml, Tables, TableNames);
}

void LoadDataSetsFromZipEntry(const std::string& ZipFileName, const std::string& EntryName, const TDataSetList& Tables,
                              const std::string& Version, const TTableNameList& TableNames)
{
  // The entry's bytes go once the document holds their content.
  TXMLDocument Doc;
  {
    TMemoryStream Stream;
    UnZipEntryToStream(ZipFileName, EntryName, Stream);
    Doc.LoadFromStream(Stream);
  }
  LoadDataSetsFromXmlDocument(&Doc, Tables, Version, TableNames);
}
