/*
 * Serves the translation editor in two ways: it runs a language scan in either direction between
 * file and properties, and it finds paths and positions in the component tree. Each scan uses a
 * TLangScan of its own, so no state carries over between calls.
 */
#include "LangEditProcs.h"

#include "rtl/LocaleCompare.h"

bool LangFileToProps(TComponent* Component, const TStrings* AExcludeList, const TStrings* AIncludeList,
                     const std::string& FileName, const TPropertyKindRegistry* ADefaultExcludePropList,
                     const TPropertyKindRegistry* ADefaultIncludePropList)
{
  TLangScan Scan;
  // ScanLanguage takes the include registry before the exclude one, the reverse of this function's
  // parameters. Both have the same type, so the compiler wouldn't notice a swap.
  Scan.ScanLanguage(Component, AExcludeList, AIncludeList, ADefaultIncludePropList, ADefaultExcludePropList, FileName,
                    {elReadFile, elWriteProp});
  return Scan.Changed();
}

void PropsToLangFile(TComponent* Component, const TStrings* AExcludeList, const TStrings* AIncludeList,
                     bool FastWriteSection, const std::string& FileName,
                     const TPropertyKindRegistry* ADefaultExcludePropList,
                     const TPropertyKindRegistry* ADefaultIncludePropList)
{
  TLangScan Scan;
  Scan.FastWriteSection = FastWriteSection;
  Scan.ScanLanguage(Component, AExcludeList, AIncludeList, ADefaultIncludePropList, ADefaultExcludePropList, FileName,
                    {elReadProp, elWriteFile});
}

// Climbs from Node and puts each text in front. With Form1 as root, a plain node Group, a
// component Button1 and a leaf Caption, the result is Form1.Button1.Caption.
std::string TreeNodePath(const TTreeNode* Node)
{
  if (Node == nullptr)
    return {};
  std::string Path;
  const TTreeNode* N = Node;
  for (; N != nullptr; N = N->Parent()) {
    Path = JoinDottedName(N->Text(), Path);
    if (dynamic_cast<const TComponent*>(static_cast<const TObject*>(N->Data())) != nullptr)
      break;
  }
  if (N == nullptr || N->Parent() == nullptr)
    return Path; // Node lies under no component, or the component is the root itself
  const TTreeNode* Root = N;
  while (Root->Parent() != nullptr)
    Root = Root->Parent();
  return JoinDottedName(Root->Text(), Path);
}

// Relies on the children being sorted already, because the search stops at the first greater text.
// A node that is found keeps its own data, and Obj is ignored.
TTreeNode* FindOrAddSortedChildNode(TTreeNodes& Nodes, TTreeNode* Parent, const std::string& Text, void* Obj)
{
  const int32_t Count = Parent != nullptr ? Parent->Count() : Nodes.TopCount();
  for (int32_t I = 0; I < Count; ++I) {
    TTreeNode* Child = Parent != nullptr ? Parent->Item(I) : Nodes.TopItem(I);
    const int Order = AnsiCompareText(Child->Text(), Text);
    if (Order == 0)
      return Child;
    if (Order > 0)
      return Nodes.InsertObject(Child, Text, Obj);
  }
  return Nodes.AddChildObject(Parent, Text, Obj);
}

bool HasLangForm(const TComponent* Component) { return FindLangForm(Component) != nullptr; }
