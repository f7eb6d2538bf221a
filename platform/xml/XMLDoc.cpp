#include "XMLDoc.h"

#include "rtl/DateUtils.h"
#include "rtl/FileUtils.h"
#include "rtl/SysUtils.h"
#include "rtl/TextEncoding.h"

#include <pugixml.hpp>

#include <optional>
#include <sstream>
#include <string_view>

namespace {

constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_declaration;

pugi::xml_node Node(pugi::xml_node_struct* P) { return pugi::xml_node(P); }

std::string VariantToXmlText(const Variant& Value)
{
  switch (Value.VarType()) {
  case varBoolean:
    return Value.AsBoolean() ? "true" : "false";
  case varDate:
    return FormatDateTime("dd/mm/yyyy hh:nn:ss", Value.AsDateTime());
  default:
    return Value.AsString(); // numbers use the fixed settings; bytes raise
  }
}

// Text as a document can hold it: bytes that are no UTF-8 are read as Windows-1252, and the characters XML 1.0 does
// not allow (controls other than TAB, LF and CR; U+FFFE and U+FFFF) are left out.
std::string XmlCharsOnly(std::string_view Value)
{
  const std::string Text = IsValidUtf8(Value) ? std::string(Value) : Windows1252ToUtf8(Value);
  const auto Allowed = [&Text](size_t I) {
    const auto B = static_cast<unsigned char>(Text[I]);
    if (B < 0x20)
      return B == '\t' || B == '\n' || B == '\r';
    return !(B == 0xEF && I + 2 < Text.size() && static_cast<unsigned char>(Text[I + 1]) == 0xBF &&
             (static_cast<unsigned char>(Text[I + 2]) & 0xFE) == 0xBE);
  };
  std::string Out;
  Out.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Allowed(I))
      Out += Text[I];
    else if (static_cast<unsigned char>(Text[I]) == 0xEF)
      I += 2; // U+FFFE or U+FFFF
  }
  return Out;
}

// True when Text[I] begins Prefix.
bool StartsAt(std::string_view Text, size_t I, std::string_view Prefix)
{
  return Text.substr(I, Prefix.size()) == Prefix;
}

// The end of the character reference at Text[I] ("&#" digits ";" or "&#x" hex digits ";") and the value the parser
// gives it (in 32 bits, as it computes it); 0 for an end when there is no complete reference.
size_t CharacterReferenceEnd(std::string_view Text, size_t I, uint32_t& Value)
{
  size_t P = I + 2;
  const bool Hex = P < Text.size() && Text[P] == 'x';
  if (Hex)
    ++P;
  const size_t Digits = P;
  Value = 0;
  for (; P < Text.size(); ++P) {
    const char C = Text[P];
    if (C >= '0' && C <= '9')
      Value = Value * (Hex ? 16u : 10u) + static_cast<uint32_t>(C - '0');
    else if (Hex && ((C | ' ') >= 'a' && (C | ' ') <= 'f'))
      Value = Value * 16u + static_cast<uint32_t>((C | ' ') - 'a' + 10);
    else
      break;
  }
  return P > Digits && P < Text.size() && Text[P] == ';' ? P + 1 : 0;
}

// The position of the first '<' or '&' at or after From; npos when there is none. (find_first_of calls memchr for
// each character it passes.)
size_t NextMarkup(std::string_view Text, size_t From)
{
  for (size_t I = From; I < Text.size(); ++I)
    if (Text[I] == '<' || Text[I] == '&')
      return I;
  return std::string_view::npos;
}

// The position after the first End at or after From; the end of Text when there is none.
size_t After(std::string_view Text, size_t From, std::string_view End)
{
  const size_t At = Text.find(End, From);
  return At == std::string_view::npos ? Text.size() : At + End.size();
}

// A character of a name as the parser reads names: letters, digits, '_', ':', '-', '.' and every byte above 127.
bool IsNameChar(char C)
{
  const auto B = static_cast<unsigned char>(C);
  return B >= 0x80 || (B >= 'a' && B <= 'z') || (B >= 'A' && B <= 'Z') || (B >= '0' && B <= '9') || C == '_' ||
         C == ':' || C == '-' || C == '.';
}

// The end of the document type declaration at Text[I] ("<!DOCTYPE"), nested as the parser nests it: quoted strings,
// comments and processing instructions, "<![" sections and "<!" groups.
size_t DoctypeEnd(std::string_view Text, size_t I)
{
  size_t Depth = 0;
  for (size_t J = I + 2; J < Text.size();) {
    if (StartsAt(Text, J, "<![")) {
      size_t Inner = 0;
      for (J += 3; J < Text.size();) {
        if (StartsAt(Text, J, "<![")) {
          J += 3;
          ++Inner;
        } else if (StartsAt(Text, J, "]]>")) {
          J += 3;
          if (Inner-- == 0)
            break;
        } else {
          ++J;
        }
      }
    } else if (StartsAt(Text, J, "<!") && !StartsAt(Text, J, "<!-")) {
      J += 2;
      ++Depth;
    } else if (Text[J] == '"' || Text[J] == '\'') {
      const size_t Close = Text.find(Text[J], J + 1);
      J = Close == std::string_view::npos ? Text.size() : Close + 1;
    } else if (StartsAt(Text, J, "<?")) {
      J = After(Text, J + 2, "?>");
    } else if (StartsAt(Text, J, "<!--")) {
      J = After(Text, J + 4, "-->");
    } else if (Text[J] == '<') {
      return Text.size(); // no document the parser accepts
    } else if (Text[J] == '>') {
      if (Depth-- == 0)
        return J + 1;
      ++J;
    } else {
      ++J;
    }
  }
  return Text.size();
}

// Text without the NUL character, which XML does not allow and which would end the value it stands in: NUL bytes, and
// references to NUL where the parser reads references (the text of elements and the values of attributes), are left
// out. The markup is followed as the parser follows it, so a reference is found however the text before it looks:
// comments, CDATA sections, processing instructions and the document type are skipped as wholes, a tag up to its
// '>' outside quotes. Empty when there is nothing to leave out.
std::optional<std::string> WithoutNul(std::string_view Text)
{
  std::optional<std::string> NoNulBytes;
  if (Text.find('\0') != std::string_view::npos) {
    NoNulBytes.emplace(Text);
    std::erase(*NoNulBytes, '\0');
    Text = *NoNulBytes;
  }
  // Without '&' there is no reference to leave out.
  if (Text.find('&') == std::string_view::npos)
    return NoNulBytes;

  std::string Out;
  size_t Copied = 0;
  // Leaves out the reference at Text[I] when it stands for NUL; the position after what was read.
  const auto Reference = [&](size_t I) {
    uint32_t Value = 0;
    const size_t End = StartsAt(Text, I, "&#") ? CharacterReferenceEnd(Text, I, Value) : 0;
    if (End == 0)
      return I + 1;
    if (Value == 0) {
      if (Copied == 0)
        Out.reserve(Text.size());
      Out.append(Text.substr(Copied, I - Copied));
      Copied = End;
    }
    return End;
  };
  // The end of the tag whose name or target starts at Text[From], with the references of its quoted values dropped.
  const auto TagEnd = [&](size_t From) {
    for (size_t J = From; J < Text.size();) {
      const char C = Text[J];
      if (C == '>')
        return J + 1;
      if (C != '"' && C != '\'') {
        ++J;
        continue;
      }
      for (++J; J < Text.size() && Text[J] != C;)
        J = Text[J] == '&' ? Reference(J) : J + 1;
      ++J;
    }
    return Text.size();
  };
  for (size_t I = NextMarkup(Text, 0); I < Text.size(); I = NextMarkup(Text, I)) {
    if (Text[I] == '&') {
      I = Reference(I);
    } else if (StartsAt(Text, I, "<!--")) {
      I = After(Text, I + 4, "-->");
    } else if (StartsAt(Text, I, "<![CDATA[")) {
      I = After(Text, I + 9, "]]>");
    } else if (StartsAt(Text, I, "<!")) {
      I = DoctypeEnd(Text, I);
    } else if (StartsAt(Text, I, "<?")) {
      // The declaration holds attributes; any other processing instruction ends at the first "?>".
      size_t Target = I + 2;
      while (Target < Text.size() && IsNameChar(Text[Target]))
        ++Target;
      const bool Declaration =
          Target == I + 5 && (Text[I + 2] | ' ') == 'x' && (Text[I + 3] | ' ') == 'm' && (Text[I + 4] | ' ') == 'l';
      I = Declaration ? TagEnd(Target) : After(Text, I + 2, "?>");
    } else {
      I = TagEnd(I + 1);
    }
  }
  if (Copied == 0)
    return NoNulBytes;
  Out.append(Text.substr(Copied));
  return Out;
}

class TStringWriter : public pugi::xml_writer
{
public:
  void write(const void* Data, size_t Size) override { Text.append(static_cast<const char*>(Data), Size); }
  std::string Text;
};

// Line and position (in characters) of a byte offset in UTF-8 text.
void LineAndPos(std::string_view Text, size_t Offset, int32_t& Line, int32_t& Pos)
{
  Line = 1;
  Pos = 1;
  for (size_t I = 0; I < Offset && I < Text.size(); ++I) {
    const auto C = static_cast<unsigned char>(Text[I]);
    if (C == '\n') {
      ++Line;
      Pos = 1;
    } else if ((C & 0xC0) != 0x80) {
      ++Pos;
    }
  }
}

} // namespace

// EDOMParseError

EDOMParseError::EDOMParseError(std::string AReason, int32_t ALine, int32_t ALinePos, int64_t AFilePos)
    : Exception(AReason + " (line " + std::to_string(ALine) + ", position " + std::to_string(ALinePos) + ")"),
      FReason(std::move(AReason)), FLine(ALine), FLinePos(ALinePos), FFilePos(AFilePos)
{
}

// TXMLNode

void TXMLNode::CheckNode() const
{
  if (FNode == nullptr)
    throw EXMLDocError("Node is missing");
}

std::string TXMLNode::NodeName() const
{
  CheckNode();
  const pugi::xml_node N = Node(FNode);
  switch (N.type()) {
  case pugi::node_pcdata:
    return "#text";
  case pugi::node_cdata:
    return "#cdata-section";
  case pugi::node_comment:
    return "#comment";
  case pugi::node_document:
    return "#document";
  default:
    return N.name();
  }
}

TNodeType TXMLNode::NodeType() const
{
  CheckNode();
  switch (Node(FNode).type()) {
  case pugi::node_element:
    return ntElement;
  case pugi::node_pcdata:
    return ntText;
  case pugi::node_cdata:
    return ntCData;
  case pugi::node_comment:
    return ntComment;
  case pugi::node_pi:
  case pugi::node_declaration:
    return ntProcessingInstr;
  case pugi::node_doctype:
    return ntDocType;
  case pugi::node_document:
    return ntDocument;
  default:
    return ntReserved;
  }
}

std::string TXMLNode::Text() const
{
  CheckNode();
  const pugi::xml_node N = Node(FNode);
  if (N.type() != pugi::node_element)
    return N.value();
  std::string Result;
  for (const pugi::xml_node C : N.children())
    if (C.type() == pugi::node_pcdata || C.type() == pugi::node_cdata)
      Result += C.value();
  return Result;
}

void TXMLNode::SetText(const std::string& Value)
{
  CheckNode();
  pugi::xml_node N = Node(FNode);
  if (N.type() != pugi::node_element) {
    N.set_value(XmlCharsOnly(Value).c_str());
    return;
  }
  while (N.first_child())
    N.remove_child(N.first_child());
  N.append_child(pugi::node_pcdata).set_value(XmlCharsOnly(Value).c_str());
}

bool TXMLNode::IsTextElement() const
{
  CheckNode();
  const pugi::xml_node N = Node(FNode);
  if (N.type() != pugi::node_element)
    return false;
  for (const pugi::xml_node C : N.children())
    if (C.type() != pugi::node_pcdata && C.type() != pugi::node_cdata)
      return false;
  return true;
}

bool TXMLNode::HasAttribute(std::string_view Name) const
{
  CheckNode();
  return !Node(FNode).attribute(std::string(Name).c_str()).empty();
}

Variant TXMLNode::Attributes(std::string_view Name) const
{
  CheckNode();
  const pugi::xml_attribute A = Node(FNode).attribute(std::string(Name).c_str());
  if (A.empty())
    return Null();
  return Variant(std::string(A.value()));
}

void TXMLNode::SetAttributes(std::string_view Name, const Variant& Value)
{
  CheckNode();
  if (Value.IsNull()) {
    Node(FNode).remove_attribute(std::string(Name).c_str());
    return;
  }
  SetAttribute(Name, VariantToXmlText(Value));
}

std::string TXMLNode::GetAttribute(std::string_view Name) const
{
  CheckNode();
  return Node(FNode).attribute(std::string(Name).c_str()).value();
}

void TXMLNode::SetAttribute(std::string_view Name, std::string_view Value)
{
  CheckNode();
  pugi::xml_node N = Node(FNode);
  if (N.type() != pugi::node_element)
    throw EXMLDocError("Only elements have attributes");
  const std::string Key(Name);
  pugi::xml_attribute A = N.attribute(Key.c_str());
  if (A.empty())
    A = N.append_attribute(Key.c_str());
  A.set_value(XmlCharsOnly(Value).c_str());
}

std::vector<std::string> TXMLNode::AttributeNames() const
{
  CheckNode();
  std::vector<std::string> Names;
  for (const pugi::xml_attribute A : Node(FNode).attributes())
    Names.emplace_back(A.name());
  return Names;
}

TXMLNodeList TXMLNode::ChildNodes() const
{
  CheckNode();
  std::vector<TXMLNode> Nodes;
  for (const pugi::xml_node C : Node(FNode).children())
    Nodes.emplace_back(C.internal_object());
  return TXMLNodeList(std::move(Nodes));
}

bool TXMLNode::HasChildNodes() const
{
  CheckNode();
  return !Node(FNode).first_child().empty();
}

TXMLNode TXMLNode::AddChild(std::string_view Name)
{
  CheckNode();
  pugi::xml_node N = Node(FNode);
  if (N.type() != pugi::node_element && N.type() != pugi::node_document)
    throw EXMLDocError("Only elements have child elements");
  return TXMLNode(N.append_child(std::string(Name).c_str()).internal_object());
}

TXMLNode TXMLNode::ParentNode() const
{
  CheckNode();
  return TXMLNode(Node(FNode).parent().internal_object());
}

TXMLNode TXMLNode::NextSibling() const
{
  CheckNode();
  return TXMLNode(Node(FNode).next_sibling().internal_object());
}

TXMLNode TXMLNode::PreviousSibling() const
{
  CheckNode();
  return TXMLNode(Node(FNode).previous_sibling().internal_object());
}

std::string TXMLNode::XML() const
{
  CheckNode();
  TStringWriter W;
  Node(FNode).print(W, "", pugi::format_raw, pugi::encoding_utf8);
  return W.Text;
}

// TXMLNodeList

TXMLNode TXMLNodeList::Nodes(int32_t Index) const
{
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FNodes[static_cast<size_t>(Index)];
}

TXMLNode TXMLNodeList::FindNode(std::string_view Name) const
{
  for (const TXMLNode& N : FNodes)
    if (N.NodeType() == ntElement && N.NodeName() == Name)
      return N;
  return {};
}

// TXMLDocument

struct TXMLDocument::TImpl
{
  pugi::xml_document Doc;
};

TXMLDocument::TXMLDocument() : FImpl(std::make_unique<TImpl>()) {}
TXMLDocument::~TXMLDocument() = default;

void TXMLDocument::SetActive(bool Value)
{
  if (!Value)
    FImpl->Doc.reset();
  FActive = Value;
}

TXMLNode TXMLDocument::DocumentElement() const { return TXMLNode(FImpl->Doc.document_element().internal_object()); }

TXMLNode TXMLDocument::AddChild(std::string_view Name)
{
  if (!IsEmpty())
    throw EXMLDocError("Only one top level element is allowed in an XML document");
  FActive = true;
  return TXMLNode(FImpl->Doc.append_child(std::string(Name).c_str()).internal_object());
}

TXMLNodeList TXMLDocument::ChildNodes() const { return TXMLNode(FImpl->Doc.internal_object()).ChildNodes(); }

void TXMLDocument::Parse(std::string_view Text)
{
  FImpl->Doc.reset();
  FActive = false;
  const std::optional<std::string> Cleaned = WithoutNul(Text);
  const std::string_view Utf8 = Cleaned ? std::string_view(*Cleaned) : Text;
  // The parser works on a copy of its own.
  const pugi::xml_parse_result R = FImpl->Doc.load_buffer(Utf8.data(), Utf8.size(), ParseOptions, pugi::encoding_utf8);
  if (!R) {
    FImpl->Doc.reset();
    int32_t Line = 0, Pos = 0;
    const auto Offset = static_cast<size_t>(R.offset < 0 ? 0 : R.offset);
    LineAndPos(Utf8, Offset, Line, Pos);
    throw EDOMParseError(R.description(), Line, Pos, static_cast<int64_t>(Offset));
  }
  // The declaration is kept as values; the tree holds the content only.
  FVersion = "1.0";
  FEncoding = "UTF-8";
  FStandAlone.clear();
  for (pugi::xml_node N = FImpl->Doc.first_child(); N;) {
    const pugi::xml_node Next = N.next_sibling();
    if (N.type() == pugi::node_declaration) {
      if (const char* V = N.attribute("version").value(); *V != '\0')
        FVersion = V;
      if (const char* E = N.attribute("encoding").value(); *E != '\0')
        FEncoding = E;
      FStandAlone = N.attribute("standalone").value();
      FImpl->Doc.remove_child(N);
    }
    N = Next;
  }
  FActive = true;
}

void TXMLDocument::LoadFromXML(std::string_view Utf8) { Parse(Utf8); }

void TXMLDocument::LoadFromXML(std::u16string_view Utf16)
{
  if (!Utf16.empty() && Utf16.front() == u'\xFEFF')
    Utf16.remove_prefix(1);
  Parse(Utf16ToUtf8(Utf16));
}

void TXMLDocument::LoadFromBytes(std::span<const uint8_t> Bytes)
{
  // UTF-8 without a byte-order mark, the form every writer of ours gives, is parsed as it stands.
  const std::string_view Chars(reinterpret_cast<const char*>(Bytes.data()), Bytes.size());
  const bool Bom = Chars.starts_with("\xEF\xBB\xBF") || Chars.starts_with("\xFF\xFE") || Chars.starts_with("\xFE\xFF");
  if (!Bom && IsValidUtf8(Chars))
    Parse(Chars);
  else
    Parse(DecodeText(Bytes).Text);
}

void TXMLDocument::LoadFromStream(TStream& Stream)
{
  const int64_t Rest = Stream.Size() - Stream.Position();
  if (Rest > MaxMemoryStreamSize)
    throw EOutOfMemory("XML document of " + std::to_string(Rest) + " bytes is too large");
  // A memory stream is read where it stands.
  if (auto* Memory = dynamic_cast<TMemoryStream*>(&Stream); Memory != nullptr && Rest > 0) {
    LoadFromBytes(std::span<const uint8_t>(Memory->Memory() + Stream.Position(), static_cast<size_t>(Rest)));
    Stream.SetPosition(Stream.Size());
    return;
  }
  const std::vector<uint8_t> Bytes = Stream.ReadBytes(Rest < 0 ? 0 : Rest);
  LoadFromBytes(Bytes);
}

void TXMLDocument::LoadFromFile(const std::string& FileName) { LoadFromBytes(ReadFileBytes(FileName)); }

std::string TXMLDocument::XML() const
{
  std::string Text = "<?xml version=\"" + (FVersion.empty() ? std::string("1.0") : FVersion) + "\" encoding=\"UTF-8\"";
  if (!FStandAlone.empty())
    Text += " standalone=\"" + FStandAlone + "\"";
  Text += "?>\n";
  TStringWriter W;
  const bool Indent = (FOptions & doNodeAutoIndent) != 0;
  FImpl->Doc.save(W, FNodeIndentStr.c_str(),
                  pugi::format_no_declaration | (Indent ? pugi::format_indent : pugi::format_raw), pugi::encoding_utf8);
  Text += W.Text;
  if (!Indent)
    Text += "\n";
  return Text;
}

std::vector<uint8_t> TXMLDocument::SaveToBytes() const
{
  const std::string Text = XML();
  return {Text.begin(), Text.end()};
}

void TXMLDocument::SaveToStream(TStream& Stream) const
{
  const std::string Text = XML();
  Stream.WriteBuffer(Text.data(), static_cast<int64_t>(Text.size()));
}

void TXMLDocument::SaveToFile(const std::string& FileName) const
{
  const std::vector<uint8_t> Bytes = SaveToBytes();
  WriteFileAtomically(FileName, Bytes);
}
