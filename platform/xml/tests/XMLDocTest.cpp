/*
 * Drives the XML document object through its public interface and compares the results with exact
 * strings. Trees are built with node handles or loaded from UTF-8, UTF-16, bytes, a stream or a
 * file, then read back through handles. Round trips load the saved form into a second document, so
 * the checks see what was written and not the first tree. Table-driven tests make a fresh document
 * for each case, so no case sees content left by another.
 */
#include "xml/XMLDoc.h"

#include "rtl/TextEncoding.h"
#include "testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(XMLDoc, WritesDeclarationIndentationAndAttributesInOrder)
{
  TXMLDocument Doc;
  // Assigns the whole option set: the flags a new document starts with are gone and only
  // indentation is on.
  Doc.SetOptions(doNodeAutoIndent);
  TXMLNode Root = Doc.AddChild("Tables");
  Root.SetAttributes("TableCount", Variant(2));
  Root.SetAttributes("Version", Variant(""));
  Root.SetAttributes("Description", Variant("ECG Report"));
  TXMLNode Table = Root.AddChild("Table");
  Table.SetAttributes("TableName", Variant("Detail"));
  // AddChild returns the new child, so Field lands inside the Record. The document holds both
  // nodes, so the unnamed Record handle may vanish at once.
  TXMLNode Field = Table.AddChild("Record").AddChild("Field");
  Field.SetAttributes("FieldName", Variant("Flag"));
  Field.SetAttributes("FieldValue", Variant(true));
  Table.AddChild("Record");
  Table.SetAttributes("RecordCount", Variant(1)); // added after the records, still after TableName
  Root.SetAttributes("TableCount", Variant(1));   // an existing attribute keeps its place

  EXPECT_EQ(Doc.XML(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<Tables TableCount=\"1\" Version=\"\" Description=\"ECG Report\">\n"
                       "  <Table TableName=\"Detail\" RecordCount=\"1\">\n"
                       "    <Record>\n"
                       "      <Field FieldName=\"Flag\" FieldValue=\"true\" />\n"
                       "    </Record>\n"
                       "    <Record />\n"
                       "  </Table>\n"
                       "</Tables>\n");
}

TEST(XMLDoc, RoundTripKeepsOrderAndSpecialCharacters)
{
  TXMLDocument Doc;
  TXMLNode Root = Doc.AddChild("R");
  // An XML reader turns raw CR, LF and TAB in an attribute into spaces, so this value comes back
  // equal only if they were saved as references.
  const std::string Tricky = "a&b <c> \"d\" 'e'\r\nline\ttab \xD7\xA9";
  Root.SetAttribute("Z", Tricky);
  Root.SetAttribute("A", "1");
  Root.AddChild("Child").SetText("x < y");

  TXMLDocument Back;
  Back.LoadFromBytes(Doc.SaveToBytes());
  TXMLNode R = Back.DocumentElement();
  // Z was set before A, so a sorted attribute list would fail here.
  EXPECT_EQ(R.AttributeNames(), (std::vector<std::string>{"Z", "A"}));
  EXPECT_EQ(R.GetAttribute("Z"), Tricky);
  EXPECT_EQ(R.ChildNodes().FindNode("Child").Text(), "x < y");
  // Attributes tells a missing attribute from an empty one; GetAttribute gives "" for both.
  EXPECT_TRUE(R.Attributes("Missing").IsNull());
  EXPECT_EQ(R.GetAttribute("Missing"), "");
  EXPECT_TRUE(Back.Active());
}

// Control characters were written as references such as "&#01;", which XML 1.0 forbids, and bytes that are no UTF-8
// went into the document as they were: a strict reader refused it.
TEST(XMLDoc, TextsStayWellFormedAndKeepEveryCharacterXmlCanHold)
{
  std::string Controls;
  // Starts at 1 because NUL has its own case below, built with an explicit length so that the
  // string does not end at it.
  for (char C = 1; C < 32; ++C)
    Controls += C;
  // Back is the expected attribute value. The lone bytes E9 and 80 are no UTF-8, so they are read
  // as Windows-1252 and return as C3 A9 and E2 82 AC. EF BF BD is U+FFFD, which XML allows, so it
  // stays while its two neighbours go.
  const struct
  {
    const char* Case;
    std::string Value;
    std::string Back;
  } Cases[] = {
      {"bytes 1 to 31", "<" + Controls + ">", "<\t\n\r>"},
      {"NUL inside", std::string("a\0b", 3), "ab"},
      {"U+FFFE and U+FFFF", "x\xEF\xBF\xBEy\xEF\xBF\xBFz\xEF\xBF\xBD", "xyz\xEF\xBF\xBD"},
      {"Windows-1252 bytes", "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},
      {"UTF-8 kept", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xF0\x9F\x98\x80 \x7F",
       "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xF0\x9F\x98\x80 \x7F"},
  };
  for (const auto& C : Cases) {
    TXMLDocument Doc;
    TXMLNode Root = Doc.AddChild("R");
    Root.SetAttribute("A", C.Value);
    Root.AddChild("T").SetText(C.Value);
    const std::string Xml = Doc.XML();
    // stoi stops at the semicolon, so "&#13;" gives 13. A hexadecimal reference would make it
    // throw and fail the test, so the check relies on decimal ones.
    for (size_t At = Xml.find("&#"); At != std::string::npos; At = Xml.find("&#", At + 1)) {
      const int Code = std::stoi(Xml.substr(At + 2));
      EXPECT_TRUE(Code == 9 || Code == 10 || Code == 13) << C.Case << ": a reference to " << Code;
    }
    TXMLDocument Back;
    Back.LoadFromBytes(Doc.SaveToBytes());
    EXPECT_EQ(Back.DocumentElement().GetAttribute("A"), C.Back) << C.Case;
    // A copy is changed for the element text alone: "<\t\n\r>" becomes "<\t\n\n>", while the
    // attribute must keep its CR.
    std::string Text = C.Back;
    std::replace(Text.begin(), Text.end(), '\r', '\n'); // XML reads a CR in text as a line end
    EXPECT_EQ(Back.DocumentElement().ChildNodes().FindNode("T").Text(), Text) << C.Case;
  }
}

TEST(XMLDoc, LoadsUtf16TextWhoseDeclarationSaysUtf8)
{
  const std::u16string Text = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<T a=\"\u05E9\"><X/>\n  <Y/></T>";
  TXMLDocument Doc;
  Doc.LoadFromXML(Text);
  TXMLNode Root = Doc.DocumentElement();
  EXPECT_EQ(Root.NodeName(), "T");
  EXPECT_EQ(Root.GetAttribute("a"), "\xD7\xA9");
  // The two are X and Y; the line break and two spaces between them would otherwise count as a
  // third child.
  EXPECT_EQ(Root.ChildNodes().Count(), 2) << "whitespace between elements is dropped";
  EXPECT_EQ(Doc.ChildNodes().Count(), 1) << "the declaration is not a node";
}

TEST(XMLDoc, LoadsBytesInTheirEncoding)
{
  const std::vector<uint8_t> Utf16 = EncodeText("<T a=\"\xC3\xA9\"/>", teUtf16LE, true);
  TXMLDocument Doc;
  Doc.LoadFromBytes(Utf16);
  EXPECT_EQ(Doc.DocumentElement().GetAttribute("a"), "\xC3\xA9");
  const std::string Bom = "\xEF\xBB\xBF<T/>";
  // Skips the three mark bytes, so this load starts at "<"; the stream below delivers them.
  Doc.LoadFromXML(std::string_view(Bom).substr(3));
  EXPECT_EQ(Doc.DocumentElement().NodeName(), "T");
  TBytesStream S(std::vector<uint8_t>(Bom.begin(), Bom.end()));
  Doc.LoadFromStream(S);
  EXPECT_EQ(Doc.DocumentElement().NodeName(), "T");
}

// Failed: a NUL in a value ("A&#0;B") ended the value there ("A").
TEST(XMLDoc, ANulInLoadedTextIsLeftOutAndTheRestStays)
{
  struct TCase
  {
    std::string Value; // as the document holds it, between quotes and as an element's text
    std::string Loaded;
  };
  // The last case guards against dropping too much: 48 is the character '0' and 0x41 is 'A', so
  // both references must still resolve. Leading zeros and hexadecimal forms of zero count as NUL
  // too.
  const std::vector<TCase> Cases = {
      {"A&#0;B", "AB"},
      {"A&#00000;B&#x0;C&#x00;D", "ABCD"},
      {"A&#4294967296;B&#x100000000;C", "ABC"}, // wrap to 0 in 32 bits
      {std::string("A\0B", 3), "AB"},
      {"A&#48;B&#x41;C", "A0BAC"},
  };
  for (const TCase& C : Cases) {
    TXMLDocument Doc;
    const std::string Text = "<T a=\"" + C.Value + "\"><X>" + C.Value + "</X></T>";
    Doc.LoadFromBytes(std::vector<uint8_t>(Text.begin(), Text.end()));
    EXPECT_EQ(Doc.DocumentElement().GetAttribute("a"), C.Loaded) << C.Value;
    EXPECT_EQ(Doc.DocumentElement().ChildNodes()[0].Text(), C.Loaded) << C.Value;
  }
  // Inside comments, CDATA sections and processing instructions the references are text.
  TXMLDocument Doc;
  // Text() takes in the CDATA section but neither the comment nor the processing instruction,
  // hence one literal "A&#0;B".
  Doc.LoadFromXML(std::string("<T><!-- &#0; --><?pi &#0;?><![CDATA[A&#0;B]]></T>"));
  EXPECT_EQ(Doc.DocumentElement().Text(), "A&#0;B");
  // What is no complete reference is left to the parser, which keeps it as text.
  Doc.LoadFromXML(std::string("<T a=\"&#0B&#x;\"/>"));
  // "&#0B" lacks a semicolon after its digit and "&#x;" has no digits, so neither is a complete
  // reference.
  EXPECT_EQ(Doc.DocumentElement().GetAttribute("a"), "&#0B&#x;");
}

// Failed: after an attribute value holding "<!--" (which the parser accepts) the scan for NULs took the rest of the
// document for a comment, and "Da&#0;na" loaded as "Da" again.
TEST(XMLDoc, ANulIsLeftOutWhateverMarkupLooksLikeBeforeIt)
{
  struct TCase
  {
    const char* Name;
    std::string Before; // markup between the root's start tag and the element that holds the NUL
    // The default serves the cases whose misleading markup stands in Before.
    std::string RootAttribute = "x";
  };
  // In the case of mixed quotes, q holds a double quote between apostrophes and r an apostrophe
  // between double quotes. A scan that forgets which quote opened a value would be out of step
  // when it reaches F.
  const std::vector<TCase> Cases = {
      {"a comment opened in an attribute", "", "<!--"},
      {"a CDATA section opened in an attribute", "", "<![CDATA["},
      {"a processing instruction opened in an attribute", "", "<?"},
      {"a declaration's end in an attribute", "", "?>"},
      {"a doctype opened in an attribute", "", "<!DOCTYPE x ["},
      {"an apostrophe-quoted comment opening", "<P q='<!--'/>"},
      {"a quote inside the other quotes", "<P q='\"' r=\"'\"/>"},
      {"a comment", "<!-- <![CDATA[ -->"},
      {"a CDATA section", "<![CDATA[<!-- \"]]>"},
      {"a processing instruction with an apostrophe", "<?pi '?>"},
  };
  for (const TCase& C : Cases) {
    const std::string Text = "<?xml version=\"1.0\" v='&#0;'?><T a=\"" + C.RootAttribute + "\">" + C.Before +
                             "<F v=\"Da&#0;na\">Da&#0;na</F></T>";
    TXMLDocument Doc;
    Doc.LoadFromXML(Text);
    // Looked up by name because P, a comment or another node may come before F.
    const TXMLNode F = Doc.DocumentElement().ChildNodes().FindNode("F");
    EXPECT_EQ(F.GetAttribute("v"), "Dana") << C.Name;
    EXPECT_EQ(F.Text(), "Dana") << C.Name;
  }
  // A document type with comment and section openings in its quoted strings.
  TXMLDocument Doc;
  // The "]]>" that ends the IGNORE section comes before the "]>" that ends the document type, so a
  // scan must track the nesting to find where T starts.
  Doc.LoadFromXML(std::string("<!DOCTYPE T [<!ENTITY e \"<!--\"><!ENTITY f '<![CDATA['><![ IGNORE [ ]]>]>"
                              "<T v=\"Da&#0;na\">Da&#0;na<![CDATA[A&#0;B]]></T>"));
  EXPECT_EQ(Doc.DocumentElement().GetAttribute("v"), "Dana");
  EXPECT_EQ(Doc.DocumentElement().Text(), "DanaA&#0;B");
}

struct TParseCase
{
  const char* Text;
  const char* Message;
  int32_t Line, Pos;
};

TEST(XMLDoc, ParseErrorsSayWhere)
{
  // Positions count from 1. "not xml" has seven characters, so 8 is just past its end. In the
  // second line of the mismatch case, 8 is the "a" of "</a>"; in "<a x=1/>", 6 is the "1" where a
  // quote is required.
  const std::vector<TParseCase> Cases = {
      {"", "No document element found (line 1, position 1)", 1, 1},
      {"not xml", "No document element found (line 1, position 8)", 1, 8},
      {"<a>\n  <b></a>", "Start-end tags mismatch (line 2, position 8)", 2, 8},
      {"<a x=1/>", "Error parsing element attribute (line 1, position 6)", 1, 6},
  };
  for (const TParseCase& C : Cases) {
    TXMLDocument Doc;
    try {
      Doc.LoadFromXML(std::string(C.Text));
      // Reports a load that raised nothing and lets the remaining cases run.
      ADD_FAILURE() << "no error for " << C.Text;
    } catch (const EDOMParseError& E) {
      EXPECT_EQ(E.Message(), C.Message) << C.Text;
      EXPECT_EQ(E.Line(), C.Line) << C.Text;
      EXPECT_EQ(E.LinePos(), C.Pos) << C.Text;
      // A failed load must leave a new document inactive and without a root.
      EXPECT_FALSE(Doc.Active());
      EXPECT_TRUE(Doc.IsEmpty());
    }
  }
}

TEST(XMLDoc, TreeMisuse)
{
  TXMLDocument Doc;
  EXPECT_TRUE(Doc.IsEmpty());
  EXPECT_TRUE(Doc.DocumentElement().IsNull());
  Doc.AddChild("A");
  EXPECT_THROW(Doc.AddChild("B"), EXMLDocError);
  EXPECT_THROW(TXMLNode().NodeName(), EXMLDocError);
  // A has no children, so even index 0 is out of range; this raises the list's error class, not
  // the document's.
  EXPECT_THROW(Doc.DocumentElement().ChildNodes().Nodes(0), EListError);
  Doc.SetActive(false);
  EXPECT_TRUE(Doc.IsEmpty());
}

TEST(XMLDoc, VariantAttributeTexts)
{
  TXMLDocument Doc;
  TXMLNode N = Doc.AddChild("N");
  N.SetAttributes("b", Variant(false));
  N.SetAttributes("i", Variant(-12));
  N.SetAttributes("f", Variant(0.5));
  N.SetAttributes("gone", Variant("x"));
  // Null removes the attribute set just above, which is why "gone" is missing from the expected
  // text.
  N.SetAttributes("gone", Null());
  EXPECT_EQ(N.XML(), "<N b=\"false\" i=\"-12\" f=\"0.5\"/>");
}

TEST(XMLDoc, SavesToAFile)
{
  TXMLDocument Doc;
  Doc.AddChild("A").SetText("1");
  const std::string File = orvantest::MakeTempFolder("xml") + "/doc.xml";
  Doc.SaveToFile(File);
  TXMLDocument Back;
  Back.LoadFromFile(File);
  EXPECT_EQ(Back.DocumentElement().Text(), "1");
}

} // namespace
