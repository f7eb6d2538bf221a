#pragma once
// Procedures of the language set that the run-time translation editor uses: reading a language file into a form's
// properties and writing them back, the dotted path of a component tree node, sorted insertion of tree nodes, and
// whether a component carries a language form component.
//
// Errors: a missing component or exclude list raises LanguageException "Language invalid parameter..."; failures of
// rewriting a language file are shown by the scanner, not raised (LangScaner.h).

#include "LangComp.h"

#include "controls/ComCtrls.h"

#include <string>

// Reads FileName into Component's translatable properties (modes elReadFile and elWriteProp). True when the file's
// section does not match the properties (a property without line, lines out of order, lines of no property).
bool LangFileToProps(TComponent* Component, const TStrings* AExcludeList, const TStrings* AIncludeList,
                     const std::string& FileName, const TPropertyKindRegistry* ADefaultExcludePropList,
                     const TPropertyKindRegistry* ADefaultIncludePropList);

// Writes Component's translatable properties into FileName (modes elReadProp and elWriteFile): the section is
// replaced as a whole with FastWriteSection, else written value by value (lines of no property stay).
void PropsToLangFile(TComponent* Component, const TStrings* AExcludeList, const TStrings* AIncludeList,
                     bool FastWriteSection, const std::string& FileName,
                     const TPropertyKindRegistry* ADefaultExcludePropList,
                     const TPropertyKindRegistry* ADefaultIncludePropList);

// The dotted path of Node: the root node's text, then the texts from the nearest node that holds a component (Data
// is a TObject) down to Node; nodes between the root and that component are left out, as in property paths.
std::string TreeNodePath(const TTreeNode* Node);

// The child of Parent (a top-level node for nullptr) whose text equals Text ignoring case; else a new node with Obj
// as data, inserted before the first child whose text sorts after Text (the user's locale, case ignored), or last.
TTreeNode* FindOrAddSortedChildNode(TTreeNodes& Nodes, TTreeNode* Parent, const std::string& Text, void* Obj);

// Component owns a TLangForm.
bool HasLangForm(const TComponent* Component);
