#pragma once
// The XML document object: a tree of nodes loaded from bytes or text and saved as UTF-8 with a declaration.
//
// - Attributes keep the order in which they were first written; setting an existing one keeps its place.
// - Loading from bytes detects the encoding (byte-order mark, else UTF-8 when valid, else Windows-1252); loading
//   from a string takes the text as it is (UTF-8 or UTF-16) and ignores the declaration's encoding.
// - Whitespace-only text between elements is dropped on loading.
// - Saving writes UTF-8 without a byte-order mark, starting with <?xml version="1.0" encoding="UTF-8"?>, indented
//   by NodeIndentStr when the options hold doNodeAutoIndent. Control characters in attribute values (CR, LF, TAB)
//   are written as character references, so they survive a round trip.
// - Texts and attribute values are stored as a well-formed document can hold them: bytes that are no UTF-8 are read
//   as Windows-1252, and the characters XML 1.0 does not allow (the other controls, NUL included, and U+FFFE, U+FFFF)
//   are left out; every other character is kept. A NUL in loaded text (a byte, or a reference such as "&#0;") is left
//   out the same way, and the rest of its value stays.
//
// Errors: text that is no well-formed XML raises EDOMParseError "<reason> (line <l>, position <p>)" with the parts
// as members; misuse of the tree (a second document element, a node of an empty handle) raises EXMLDocError.
// Node handles stay valid while the document holds the node; they do not own it.

#include "rtl/Exceptions.h"
#include "rtl/Streams.h"
#include "rtl/Variant.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
struct xml_node_struct;
}

ORVAN_EXCEPTION_CLASS(EXMLDocError, Exception) // misuse of the document tree

class EDOMParseError : public Exception
{
public:
  EDOMParseError(std::string AReason, int32_t ALine, int32_t ALinePos, int64_t AFilePos);
  const char* ClassName() const override { return "EDOMParseError"; }
  static ExceptClass Class() { return ExceptClass{"EDOMParseError", &rtl_detail::RaiseNewOf<EDOMParseError>}; }
  // For the class reference: a parse error with only a message.
  explicit EDOMParseError(const std::string& Msg) : Exception(Msg) {}

  const std::string& Reason() const { return FReason; }
  // 1-based line and character position of the error; FilePos is the 0-based byte offset in the UTF-8 text.
  int32_t Line() const { return FLine; }
  int32_t LinePos() const { return FLinePos; }
  int64_t FilePos() const { return FFilePos; }

private:
  std::string FReason;
  int32_t FLine = 0;
  int32_t FLinePos = 0;
  int64_t FFilePos = 0;
};

enum TNodeType : uint8_t
{
  ntReserved,
  ntElement,
  ntAttribute,
  ntText,
  ntCData,
  ntEntityRef,
  ntEntity,
  ntProcessingInstr,
  ntComment,
  ntDocument,
  ntDocType,
  ntDocFragment,
  ntNotation
};

// Document options, combined as bits.
using TXMLDocOptions = uint32_t;
constexpr TXMLDocOptions doNodeAutoCreate = 0x01;
constexpr TXMLDocOptions doNodeAutoIndent = 0x02;
constexpr TXMLDocOptions doAttrNull = 0x04;
constexpr TXMLDocOptions doAutoPrefix = 0x08;
constexpr TXMLDocOptions doNamespaceDecl = 0x10;
constexpr TXMLDocOptions doAutoSave = 0x20;

class TXMLNodeList;

// A handle to one node of a document; an empty handle (IsNull) stands for a missing node.
class TXMLNode
{
public:
  TXMLNode() = default;
  explicit TXMLNode(pugi::xml_node_struct* ANode) : FNode(ANode) {}

  bool IsNull() const { return FNode == nullptr; }
  explicit operator bool() const { return FNode != nullptr; }
  bool operator==(const TXMLNode& Other) const { return FNode == Other.FNode; }

  std::string NodeName() const;
  TNodeType NodeType() const;
  // The text content: the text of a text node, the concatenated text children of an element.
  std::string Text() const;
  // Replaces the element's children by one text node.
  void SetText(const std::string& Value);
  bool IsTextElement() const;

  bool HasAttribute(std::string_view Name) const;
  // The attribute's text, or Null when the element has no such attribute.
  Variant Attributes(std::string_view Name) const;
  // Strings as they are, integers in decimal, Booleans "true"/"false", floats with "." and up to 15 digits, dates
  // "dd/mm/yyyy hh:nn:ss"; Null removes the attribute. Bytes raise EVariantError.
  void SetAttributes(std::string_view Name, const Variant& Value);
  // The attribute's text; "" when absent.
  std::string GetAttribute(std::string_view Name) const;
  void SetAttribute(std::string_view Name, std::string_view Value);
  // Names in document order.
  std::vector<std::string> AttributeNames() const;

  // The children at the moment of the call.
  TXMLNodeList ChildNodes() const;
  bool HasChildNodes() const;
  // Appends an element as the last child.
  TXMLNode AddChild(std::string_view Name);
  TXMLNode ParentNode() const;
  TXMLNode NextSibling() const;
  TXMLNode PreviousSibling() const;
  // The node as XML text (UTF-8, not indented).
  std::string XML() const;

private:
  void CheckNode() const;
  pugi::xml_node_struct* FNode = nullptr; // not owned: the document holds it
};

// A snapshot of a node's children, with indexed access; nodes added later are not in it.
class TXMLNodeList
{
public:
  TXMLNodeList() = default;
  explicit TXMLNodeList(std::vector<TXMLNode> Nodes) : FNodes(std::move(Nodes)) {}

  int32_t Count() const { return static_cast<int32_t>(FNodes.size()); }
  // Raises EListError "List index out of bounds (<i>)".
  TXMLNode Nodes(int32_t Index) const;
  TXMLNode operator[](int32_t Index) const { return Nodes(Index); }
  // The first child of that exact name; an empty handle when none.
  TXMLNode FindNode(std::string_view Name) const;
  TXMLNode First() const { return FNodes.empty() ? TXMLNode() : FNodes.front(); }
  TXMLNode Last() const { return FNodes.empty() ? TXMLNode() : FNodes.back(); }

  auto begin() const { return FNodes.begin(); }
  auto end() const { return FNodes.end(); }

private:
  std::vector<TXMLNode> FNodes;
};

class TXMLDocument
{
public:
  TXMLDocument();
  ~TXMLDocument();
  TXMLDocument(const TXMLDocument&) = delete;
  TXMLDocument& operator=(const TXMLDocument&) = delete;

  // A document becomes active when it is loaded or activated; deactivating drops its content.
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  TXMLDocOptions Options() const { return FOptions; }
  void SetOptions(TXMLDocOptions Value) { FOptions = Value; }
  const std::string& NodeIndentStr() const { return FNodeIndentStr; }
  void SetNodeIndentStr(const std::string& Value) { FNodeIndentStr = Value; }

  // The declaration's values ("1.0" and "UTF-8" unless loaded or set otherwise). The saved bytes are always UTF-8
  // and their declaration says so.
  const std::string& Version() const { return FVersion; }
  void SetVersion(const std::string& Value) { FVersion = Value; }
  const std::string& Encoding() const { return FEncoding; }
  void SetEncoding(const std::string& Value) { FEncoding = Value; }
  const std::string& StandAlone() const { return FStandAlone; }
  void SetStandAlone(const std::string& Value) { FStandAlone = Value; }

  // The root element; an empty handle when there is none.
  TXMLNode DocumentElement() const;
  // Creates the root element; a document that has one raises EXMLDocError.
  TXMLNode AddChild(std::string_view Name);
  TXMLNodeList ChildNodes() const;
  // No root element.
  bool IsEmpty() const { return DocumentElement().IsNull(); }

  void LoadFromXML(std::string_view Utf8);
  void LoadFromXML(std::u16string_view Utf16);
  void LoadFromBytes(std::span<const uint8_t> Bytes);
  // The rest of the stream from its position.
  void LoadFromStream(TStream& Stream);
  void LoadFromFile(const std::string& FileName);

  std::vector<uint8_t> SaveToBytes() const;
  // The document as UTF-8 text, declaration included.
  std::string SaveToXML() const { return XML(); }
  std::string XML() const;
  // Writes at the stream's position.
  void SaveToStream(TStream& Stream) const;
  // Replaces the file atomically.
  void SaveToFile(const std::string& FileName) const;

private:
  void Parse(std::string_view Text);

  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  bool FActive = false;
  TXMLDocOptions FOptions = doNodeAutoCreate | doAttrNull | doAutoPrefix | doNamespaceDecl;
  std::string FNodeIndentStr = "  ";
  std::string FVersion = "1.0";
  std::string FEncoding = "UTF-8";
  std::string FStandAlone;
};
