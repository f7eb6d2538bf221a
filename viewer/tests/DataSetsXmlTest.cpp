// The DataSetsXml writer and reader: document layout, value forms, skipped fields, argument checks, table and field
// matching, the legacy summary column, conversion errors and their context lines.

#include "../../platform/data/tests/DataTestTable.h"
#include "utDataSetFromXML.h"
#include "utDataSetsToXML.h"
#include "utExceptions.h"

#include "rtl/DateUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using TTypesTable = datatest::TTestTable;

// The FieldValue (and Size) of the one field written for the first record of T, as "Size|Value".
std::string WrittenField(TTypesTable& T, const std::string& FieldName)
{
  // Only the first record of the first table is read, so callers post the record under test first.
  // A field without a Size attribute shows "-" in its place: Id -42 gives "-|-42", while the
  // single byte 0A gives "1|0A".
  TXMLDocument Doc;
  SaveDataSetsToXmlDocument(Doc, {T.Table}, {"T"}, "", 0, "", doNodeAutoIndent);
  const TXMLNode Record = Doc.DocumentElement().ChildNodes().First().ChildNodes().First();
  for (const TXMLNode& F : Record.ChildNodes())
    if (F.GetAttribute("FieldName") == FieldName)
      return (F.HasAttribute("Size") ? F.GetAttribute("Size") : std::string("-")) + "|" + F.GetAttribute("FieldValue");
  // Keeps a field that was left out apart from one written with an empty value, which gives "-|".
  return "(not written)";
}

TEST(DataSetsXmlWriterTest, ValuesHaveTheirFixedForms)
{
  struct TCase
  {
    const char* Field;
    std::function<void(TTypesTable&)> Set;
    const char* Expected;
  };
  // Dates are day first. The time is dropped only when it is exactly midnight: 500 ms past it
  // prints nothing but zeros, yet the time part stays. The zero date is written as an empty value.
  // Floats keep 15 significant digits, so 123456789012345678 becomes 1.23456789012346E17. They
  // change to exponent form below 0.0001 (0.00001 is 1E-5) and at 1E15, with no plus sign or
  // padding in the exponent.
  const TCase Cases[] = {
      {"When", [](TTypesTable& T) { T.When->SetAsDateTime(0); }, "-|"},
      {"When", [](TTypesTable& T) { T.When->SetAsDateTime(EncodeDate(2015, 3, 2)); }, "-|02/03/2015"},
      {"When", [](TTypesTable& T) { T.When->SetAsDateTime(EncodeDateTime(2015, 3, 2, 13, 5, 9, 0)); },
       "-|02/03/2015 13:05:09"},
      {"When", [](TTypesTable& T) { T.When->SetAsDateTime(EncodeDateTime(2015, 3, 2, 0, 0, 0, 500)); },
       "-|02/03/2015 00:00:00"},
      {"Price", [](TTypesTable& T) { T.Price->SetAsFloat(12.5); }, "-|12.5"},
      {"Price", [](TTypesTable& T) { T.Price->SetAsFloat(0.00001); }, "-|1E-5"},
      {"Price", [](TTypesTable& T) { T.Price->SetAsFloat(0.0001); }, "-|0.0001"},
      {"Price", [](TTypesTable& T) { T.Price->SetAsFloat(25.0); }, "-|25"},
      {"Price", [](TTypesTable& T) { T.Price->SetAsFloat(1E15); }, "-|1E15"},
      {"Price", [](TTypesTable& T) { T.Price->SetAsFloat(-2.5E-7); }, "-|-2.5E-7"},
      {"Price", [](TTypesTable& T) { T.Price->SetAsFloat(123456789012345678.0); }, "-|1.23456789012346E17"},
      {"Price", [](TTypesTable& T) { T.Price->SetAsFloat(1.0 / 3.0); }, "-|0.333333333333333"},
      {"Flag", [](TTypesTable& T) { T.Flag->SetAsBoolean(true); }, "-|true"},
      {"Flag", [](TTypesTable& T) { T.Flag->SetAsBoolean(false); }, "-|false"},
      {"Id", [](TTypesTable& T) { T.Id->SetAsInteger(-42); }, "-|-42"},
      {"Qty", [](TTypesTable& T) { T.Qty->SetAsInteger(-32768); }, "-|-32768"},
      {"Name", [](TTypesTable& T) { T.Name->SetAsString("Zo\u00eb <&> \"x\""); }, "-|Zo\u00eb <&> \"x\""},
      {"Name", [](TTypesTable& T) { T.Name->SetAsString("two\r\nlines\tand tab"); }, "-|two\r\nlines\tand tab"},
      {"Code", [](TTypesTable& T) { T.Code->SetAsString("1,2,5"); }, "-|1,2,5"},
      {"Data", [](TTypesTable& T) { T.Data->SetAsBytes({0x0A}); }, "1|0A"},
      {"Data",
       [](TTypesTable& T) {
         // Two upper-case digits a byte, zero bytes included, so four bytes make eight digits;
         // Size counts the bytes and not the digits.
         T.Data->SetAsBytes({0xDE, 0xAD, 0x00, 0xef});
       },
       "4|DEAD00EF"},
      {"Notes", [](TTypesTable& T) { T.Notes->SetAsString("Hi!"); }, "3|486921"},
  };
  for (const TCase& C : Cases) {
    // A new table for each case, since WrittenField looks at the first record only and would
    // otherwise keep reading the first case.
    TTypesTable T;
    T.Table->Append();
    C.Set(T);
    T.Table->Post();
    EXPECT_EQ(WrittenField(T, C.Field), C.Expected) << C.Field;
  }
}

TEST(DataSetsXmlWriterTest, DocumentKeepsItsLayoutAndAttributeOrder)
{
  TTypesTable A;
  A.Table->Append();
  A.Id->SetAsInteger(7);
  // Setting no bytes leaves Data out of the written record: the first record below holds Id alone.
  A.Data->SetAsBytes({});
  A.Table->Post();
  A.Table->Append(); // every field Null: an empty, uncounted record
  A.Table->Post();
  A.Table->Append();
  A.Data->SetAsBytes({0x01, 0xFF});
  A.Table->Post();
  // Stays without records, to show that an empty table is still written, as a childless element
  // with a count of 0.
  TTypesTable B;

  TXMLDocument Doc;
  SaveDataSetsToXmlDocument(Doc, {A.Table, B.Table}, {"First", "Second"}, "ECG Report", 0, "", doNodeAutoIndent);
  // The whole text is compared, so a change of indentation, attribute order or line ends fails
  // here. Three Record elements stand under a RecordCount of 2, because the all-Null one is
  // written but not counted. Size comes before FieldValue.
  EXPECT_EQ(Doc.XML(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<Tables TableCount=\"2\" Version=\"\" Description=\"ECG Report\">\n"
                       "  <Table TableName=\"First\" RecordCount=\"2\">\n"
                       "    <Record>\n"
                       "      <Field FieldName=\"Id\" FieldValue=\"7\" />\n"
                       "    </Record>\n"
                       "    <Record />\n"
                       "    <Record>\n"
                       "      <Field FieldName=\"Data\" Size=\"2\" FieldValue=\"01FF\" />\n"
                       "    </Record>\n"
                       "  </Table>\n"
                       "  <Table TableName=\"Second\" RecordCount=\"0\" />\n"
                       "</Tables>\n");
  // Code that goes on using the dataset after a save has to reposition it first; the reader, by
  // contrast, returns to the first record.
  EXPECT_TRUE(A.Table->Eof()) << "an open dataset is left at its end";
}

TEST(DataSetsXmlWriterTest, FieldsWithTheCallersTagAreLeftOut)
{
  TTypesTable T;
  T.Table->Append();
  T.Id->SetAsInteger(1);
  T.Name->SetAsString("kept");
  T.Table->Post();
  // Equals the tag argument 5 of the call below, which is what excludes Id. Name keeps its own tag
  // and is written.
  T.Id->SetTag(5);
  TXMLDocument Doc;
  SaveDataSetsToXmlDocument(Doc, {T.Table}, {"T"}, "", 5, "", 0);
  const TXMLNode Record = Doc.DocumentElement().ChildNodes().First().ChildNodes().First();
  // An assertion that ends the test, because the next line takes the first child and needs one to
  // be there.
  ASSERT_EQ(Record.ChildNodes().Count(), 1);
  EXPECT_EQ(Record.ChildNodes().First().GetAttribute("FieldName"), "Name");
}

TEST(DataSetsXmlWriterTest, AClosedDataSetIsOpenedAndClosedAgain)
{
  TTypesTable T;
  T.Table->Close();
  TXMLDocument Doc;
  SaveDataSetsToXmlDocument(Doc, {T.Table}, {"T"}, "", 0, "", 0);
  // The writer had to open the dataset to count its records, so this checks that it puts the
  // earlier closed state back.
  EXPECT_FALSE(T.Table->Active());
  EXPECT_EQ(Doc.DocumentElement().ChildNodes().First().GetAttribute("RecordCount"), "0");
}

// One row serves both the writer and the reader. Message is the writer's whole text; the reader's
// starts with it and goes on with its context lines.
struct TArgumentCase
{
  TDataSetList Tables;
  TTableNameList Names;
  const char* ClassName;
  const char* Message;
};

std::vector<TArgumentCase> ArgumentCases(TDataSet* Table)
{
  // Each row breaks a single rule. The rows with a null dataset and an empty name keep both lists
  // equally long, so that the length mismatch cannot be what is reported.
  return {
      {{}, {}, "ArgumentException", "Missing table(s)"},
      {{Table}, {}, "ArgumentException", "Mismatch between Tables and TableNames"},
      {{Table, nullptr}, {"A", "B"}, "NullArgumentException", "Invalid data set"},
      {{Table, Table}, {"A", ""}, "ArgumentException", "Missing table name"},
  };
}

TEST(DataSetsXmlArgumentsTest, WriterAndReaderRefuseBadTableLists)
{
  TTypesTable T;
  for (const TArgumentCase& C : ArgumentCases(T.Table)) {
    try {
      TXMLDocument Doc;
      SaveDataSetsToXmlDocument(Doc, C.Tables, C.Names, "", 0, "", 0);
      // Records the failure without leaving the test, so the reader's half and the remaining cases
      // still run.
      ADD_FAILURE() << "writer accepted: " << C.Message;
    } catch (const Exception& E) {
      // The handler catches the base class, so the exact class has to be checked by name.
      EXPECT_STREQ(E.ClassName(), C.ClassName);
      EXPECT_EQ(E.Message(), C.Message);
    }
    try {
      // The document holds no tables, so the error can come only from the argument checks and not
      // from the data.
      LoadDataSetsFromXmlString(std::string_view("<Tables/>"), C.Tables, C.Names);
      ADD_FAILURE() << "reader accepted: " << C.Message;
    } catch (const Exception& E) {
      EXPECT_STREQ(E.ClassName(), C.ClassName);
      // Context lines are appended from the inside out: the document loader adds its line first,
      // then the string loader that called it.
      EXPECT_EQ(E.Message(), std::string(C.Message) +
                                 " \r\nAt: LoadDataSetsFromXmlDocument(...) \r\nAt: LoadDataSetsFromXmlString()");
    }
  }
}

TEST(DataSetsXmlArgumentsTest, SavingWithoutAFileNameIsRefused)
{
  TTypesTable T;
  try {
    // The first text is filled and the second empty, so a value in the first alone does not
    // satisfy the check.
    SaveDataSetsToFile("x.xml", "", {T.Table}, {"T"}, "", 0, "", 0);
    FAIL();
  } catch (const ArgumentException& E) {
    EXPECT_EQ(E.Message(), "Missing file name");
  }
}

// Loads Xml into T.Table as the table named "T"; returns the error message, or "" when it loaded.
std::string Load(TTypesTable& T, const std::string& Xml, const std::string& Version = "")
{
  // Parsing is inside the try as well, so malformed Xml comes back as a message too. Loading
  // through the document call means that errors end with one "At:" line and not the two of the
  // string call.
  try {
    TXMLDocument Doc;
    Doc.LoadFromXML(std::string_view(Xml));
    LoadDataSetsFromXmlDocument(&Doc, {T.Table}, Version, {"T"});
    return {};
  } catch (const Exception& E) {
    return E.Message();
  }
}

std::string OneField(const std::string& Name, const std::string& Value)
{
  // Name and Value go into the attributes unescaped, so they must hold no quotes, ampersands or
  // angle brackets. The table is named "T" because Load asks for that name.
  return "<Tables><Table TableName=\"T\"><Record><Field FieldName=\"" + Name + "\" FieldValue=\"" + Value +
         "\"/></Record></Table></Tables>";
}

TEST(DataSetsXmlReaderTest, TablesAreMatchedWithoutRegardToCase)
{
  TTypesTable Detail, Leads;
  // Tables are found by their TableName attribute whatever the element is called: Sheet and Row
  // load like Table and Record. Detail gets Ids 1 and 2 from the first table and 3 from the last;
  // Unknown has no dataset and is passed over.
  const std::string Xml = "<Tables TableCount=\"3\">"
                          "<Table TableName=\"detail\"><Record><Field FieldName=\"ID\" FieldValue=\"1\"/></Record>"
                          "<Record><Field FieldName=\"id\" FieldValue=\"2\"/></Record></Table>"
                          "<Table TableName=\"Unknown\"><Record><Field FieldName=\"Id\" FieldValue=\"9\"/></Record>"
                          "</Table>"
                          "<Sheet TableName=\"DETAIL\"><Row><Field FieldName=\"Id\" FieldValue=\"3\"/></Row></Sheet>"
                          "</Tables>";
  LoadDataSetsFromXmlString(std::string_view(Xml), {Detail.Table, Leads.Table}, {"Detail", "Leads"});
  EXPECT_EQ(Detail.Table->RecordCount(), 3) << "a name found twice appends twice";
  EXPECT_EQ(Detail.Id->AsInteger(), 1) << "the dataset is left at its first record";
  // A dataset that the document has no table for stays empty and raises no error.
  EXPECT_EQ(Leads.Table->RecordCount(), 0);
}

TEST(DataSetsXmlReaderTest, LegacySummaryColumnSetsPrintSummaryPage)
{
  struct TCase
  {
    const char* Value;
    int32_t Expected;
  };
  // True and 1 become 2, false and 0 become 0. The column name is given in lower case here and in
  // mixed case below, and matches both ways.
  for (const TCase& C : {TCase{"True", 2}, TCase{"false", 0}, TCase{"1", 2}, TCase{"0", 0}}) {
    TTypesTable T;
    // Fields can be added only while the dataset is closed, so it is closed and reopened around
    // Add.
    T.Table->Close();
    T.Add<TIntegerField>("PrintSummaryPage");
    T.Table->Open();
    EXPECT_EQ(Load(T, OneField("ecgpagesonly", C.Value)), "");
    EXPECT_EQ(T.Table->FieldByName("PrintSummaryPage")->AsInteger(), C.Expected) << C.Value;
  }
  // A dataset without a numeric PrintSummaryPage ignores the column.
  TTypesTable Plain;
  EXPECT_EQ(Load(Plain, OneField("ECGPagesOnly", "True")), "");
  // The record is appended even though its only column was ignored.
  EXPECT_EQ(Plain.Table->RecordCount(), 1);
  TTypesTable Text;
  Text.Table->Close();
  Text.Add<TWideStringField>("PrintSummaryPage", 5);
  Text.Table->Open();
  EXPECT_EQ(Load(Text, OneField("ECGPagesOnly", "True")), "");
  EXPECT_TRUE(Text.Table->FieldByName("PrintSummaryPage")->IsNull());
}

TEST(DataSetsXmlReaderTest, BlobTextIsDecodedPairByPair)
{
  struct TCase
  {
    const char* Hex;
    TBytes Expected;
  };
  // Bad digits end the decoding without an error: in "0A1G22" the pair 0A is kept, 1G stops it,
  // and 22 is never reached.
  const TCase Cases[] = {
      {"0A", {0x0A}},
      {"deadBEEF", {0xDE, 0xAD, 0xBE, 0xEF}},
      {"0A1", {0x0A}},    // an odd last digit is dropped
      {"0A1G22", {0x0A}}, // decoding stops at the first pair that is no hexadecimal number
      {"", {}},           // no bytes: the field stays Null
      {"Z0", {}},
      {"fF7f80", {0xFF, 0x7F, 0x80}},
      {"0A\xC3\xA9", {0x0A}}, // bytes above 127 are no digits either
  };
  for (const TCase& C : Cases) {
    TTypesTable T;
    EXPECT_EQ(Load(T, OneField("Data", C.Hex)), "");
    EXPECT_EQ(T.Data->AsBytes(), C.Expected) << C.Hex;
    EXPECT_EQ(T.Data->IsNull(), C.Expected.empty()) << C.Hex;
  }
}

TEST(DataSetsXmlReaderTest, UnknownCalculatedAndEmptyFieldsAreHandled)
{
  TTypesTable T;
  // Id carries attributes that do not belong to it, which must not disturb its value. The empty
  // When reads as Null, so a zero date, which the writer stores as an empty value, does not come
  // back as a date.
  const std::string Xml = "<Tables><Table TableName=\"T\"><Record>"
                          "<Field FieldName=\"Nothing\" FieldValue=\"x\"/>"
                          "<Field FieldName=\"Label\" FieldValue=\"from file\"/>"
                          "<Field FieldName=\"RecId\" FieldValue=\"77\"/>"
                          "<Field FieldName=\"When\" FieldValue=\"\"/>"
                          "<Field FieldName=\"Id\" FieldValue=\"5\" Size=\"99\" Extra=\"y\"/>"
                          "</Record><Record/></Table></Tables>";
  EXPECT_EQ(Load(T, Xml), "");
  EXPECT_EQ(T.Table->RecordCount(), 2);
  // The text from the file is not taken over: Label is calculated, and shows the 5 of Id.
  EXPECT_EQ(T.Label->AsString(), " #5");
  EXPECT_TRUE(T.When->IsNull());
  T.Table->Next();
  for (TField* F : T.Table->Fields()) {
    // Calculated fields are passed over, as they can have a value even in an empty record.
    if (F->FieldKind() == fkData) {
      EXPECT_TRUE(F->IsNull()) << "an empty record reads as all Null: " << F->FieldName();
    }
  }
}

TEST(DataSetsXmlReaderTest, AValueThatDoesNotConvertNamesItsFieldAndCancelsItsRecord)
{
  struct TCase
  {
    const char* Field;
    const char* Value;
    const char* Message;
  };
  // The forms are fixed: a decimal comma is refused, and so is a year-first date, since the files
  // hold day/month/year. 70000 is a proper integer but lies outside the 16-bit range of Qty.
  const TCase Cases[] = {
      {"Price", "1,5", "'1,5' is not a valid floating point value"},
      {"Id", "12a", "'12a' is not a valid integer value for field 'Id'"},
      {"Qty", "70000", "70000 is not a valid value for field 'Qty'. The allowed range is -32768 to 32767"},
      {"When", "2015-03-02", "'2015-03-02' is not a valid date and time"},
      {"Flag", "yes", "'yes' is not a valid boolean value for field 'Flag'"},
  };
  for (const TCase& C : Cases) {
    TTypesTable T;
    // The middle record sets Name before the failing field, so it is already partly filled when
    // the error comes. The third would load, but must not be reached.
    const std::string Xml = "<Tables><Table TableName=\"T\">"
                            "<Record><Field FieldName=\"Id\" FieldValue=\"1\"/></Record>"
                            "<Record><Field FieldName=\"Name\" FieldValue=\"partial\"/>"
                            "<Field FieldName=\"" +
                            std::string(C.Field) + "\" FieldValue=\"" + C.Value +
                            "\"/></Record>"
                            "<Record><Field FieldName=\"Id\" FieldValue=\"3\"/></Record>"
                            "</Table></Tables>";
    EXPECT_EQ(Load(T, Xml),
              std::string(C.Message) + " \r\nField: " + C.Field + " \r\nAt: LoadDataSetsFromXmlDocument(...)");
    // Browse state shows that the half-filled record was cancelled and not left open for editing.
    EXPECT_EQ(T.Table->State(), dsBrowse);
    ASSERT_EQ(T.Table->RecordCount(), 1) << "the records before the failing one stay";
    T.Table->First();
    EXPECT_EQ(T.Id->AsInteger(), 1);
  }
}

TEST(DataSetsXmlReaderTest, DocumentAndVersionChecks)
{
  TTypesTable T;
  const TDataSetList Tables{T.Table};
  try {
    LoadDataSetsFromXmlDocument(nullptr, Tables, "", {"T"});
    FAIL();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.ClassName(), "Exception");
    EXPECT_EQ(E.Message(), "Invalid XML document \r\nAt: LoadDataSetsFromXmlDocument(...)");
  }
  // Never loaded, so it has no content to read; it is refused just as a null document is.
  TXMLDocument Inactive;
  EXPECT_THROW(LoadDataSetsFromXmlDocument(&Inactive, Tables, "", {"T"}), Exception);

  const std::string Versioned = "<Tables Version=\"Ab1\"/>";
  // Versions are compared without regard to case; the mismatch message below quotes both as they
  // were given.
  EXPECT_EQ(Load(T, Versioned, "aB1"), "");
  EXPECT_EQ(Load(T, Versioned, "2"),
            "XML version mismatch (Expected 2, but found Ab1). \r\nAt: LoadDataSetsFromXmlDocument(...)");
}

TEST(DataSetsXmlReaderTest, TextRoadAddsItsContextToParseErrors)
{
  TTypesTable T;
  try {
    LoadDataSetsFromXmlString(std::string_view("<Tables><Table>"), {T.Table}, {"T"});
    FAIL();
  } catch (const Exception& E) {
    // The added context must not change the exception's class. Position 15 is the end of the text:
    // 8 characters of the first tag and 7 of the second.
    EXPECT_STREQ(E.ClassName(), "EDOMParseError");
    EXPECT_EQ(E.Message(), "Start-end tags mismatch (line 1, position 15) \r\nAt: xmlDoc.LoadFromXML(XmlStr) "
                           "\r\nAt: LoadDataSetsFromXmlString()");
  }
}

TEST(DataSetsXmlReaderTest, Utf16TextWhoseDeclarationSaysUtf8IsRead)
{
  TTypesTable T;
  // The text is already UTF-16, so the encoding its declaration names must not be applied to it.
  // The Hebrew letters would come out wrong if it were, where plain ASCII might hide the mistake.
  const std::u16string Xml =
      u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><Tables Version=\"1\">"
      u"<Table TableName=\"T\"><Record><Field FieldName=\"Name\" FieldValue=\"\u05e9\u05dc\u05d5\u05dd\"/>"
      u"</Record></Table></Tables>";
  LoadDataSetsFromXmlString(Xml, {T.Table}, {"T"});
  EXPECT_EQ(T.Name->AsString(), "\u05e9\u05dc\u05d5\u05dd");
}

} // namespace
