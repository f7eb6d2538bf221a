/*
 * Builds in code the form that the scanner tests walk, together with the text such a walk should
 * yield. CreateComponents makes the tree, and each non-visual class registers its own properties
 * when the first of its objects is constructed, so that a walk can reach collections and nested
 * persistents by name. Names, captions and creation order are repeated in NativeLinesOfTestForm,
 * so the two have to change together. The remaining helpers move raw bytes to and from files,
 * which lets tests compare line ends and the byte-order mark exactly.
 */
#pragma once
// A small form for the language tests: a button inside a panel, labels (one with an empty caption), a memo, a
// non-visual list with a collection of columns and a nested persistent holding another collection.

#include "classes/Classes.h"
#include "controls/Forms.h"
#include "controls/StdCtrls.h"
#include "rtl/FileUtils.h"

#include <span>
#include <string>
#include <vector>

namespace langtest {

class TTestColumn : public TCollectionItem
{
  ORVAN_COLLECTION_ITEM_CLASS(TTestColumn, TCollectionItem)
  explicit TTestColumn(TCollection* ACollection) : TCollectionItem(ACollection)
  {
    // A static local is initialised once per process, so later items do not register Caption
    // again.
    static const bool Done = [] {
      RegisterPropInfos(ClassInfo(), {StringProperty<TTestColumn>(
                                         "Caption", "String", tkUString, [](const TTestColumn& C) { return C.Caption; },
                                         [](TTestColumn& C, const std::string& V) { C.Caption = V; })});
      return true;
    }();
    (void)Done;
  }
  std::string Caption;
};

// A persistent that is not a component and has no name of its own: the expected path shows its
// class name, TSubHolder, where a component's name would stand.
class TSubHolder : public TPersistent
{
  ORVAN_CLASS(TSubHolder, TPersistent)
  explicit TSubHolder(TPersistent* AOwner) : Items(this, TTestColumn::ClassInfo()), FOwner(AOwner)
  {
    Items.SetPropName("Items");
    static const bool Done = [] {
      // The setter is nullptr: the property hands out the address of the member, whose contents
      // may change while the object stays the same.
      RegisterPropInfos(ClassInfo(),
                        {ObjectProperty<TSubHolder, TCollection>(
                            "Items", "TCollection",
                            [](const TSubHolder& S) { return const_cast<TCollection*>(&S.Items); }, nullptr)});
      return true;
    }();
    (void)Done;
  }
  TPersistent* GetOwner() const override { return FOwner; }
  TCollection Items;

private:
  TPersistent* FOwner;
};

// A non-visual component with a collection, a nested persistent and a Hebrew flag.
class TTestList : public TComponent
{
  ORVAN_COMPONENT_CLASS(TTestList, TComponent)
  explicit TTestList(TComponent* AOwner) : TComponent(AOwner), Columns(this, TTestColumn::ClassInfo()), Sub(this)
  {
    Columns.SetPropName("Columns");
    static const bool Done = [] {
      RegisterPropInfos(
          ClassInfo(),
          {ObjectProperty<TTestList, TCollection>(
               "Columns", "TCollection", [](const TTestList& L) { return const_cast<TCollection*>(&L.Columns); },
               nullptr),
           BoolProperty<TTestList>(
               "Hebrew", [](const TTestList& L) { return L.Hebrew; }, [](TTestList& L, bool V) { L.Hebrew = V; }),
           ObjectProperty<TTestList, TSubHolder>(
               "Sub", "TSubHolder", [](const TTestList& L) { return const_cast<TSubHolder*>(&L.Sub); }, nullptr)});
      return true;
    }();
    (void)Done;
  }
  TCollection Columns;
  TSubHolder Sub;
  // The alignment scan finds this flag through its property info and sets it to match the reading
  // direction.
  bool Hebrew = false;
};

class TTestForm : public TForm
{
  ORVAN_COMPONENT_CLASS(TTestForm, TForm)
  using TForm::TForm;

  // Null until CreateComponents has run.
  TPanel* Panel1 = nullptr;
  TButton* Button1 = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TMemo* Memo1 = nullptr;
  TTestList* List1 = nullptr;
  int CreateCount = 0;
  int ShowCount = 0;

protected:
  void CreateComponents() override
  {
    SetName("Form1");
    SetCaption("Main");
    SetBounds(0, 0, 400, 300);
    OnCreate = [this](TObject*) { ++CreateCount; };
    OnShow = [this](TObject*) { ++ShowCount; };
    Panel1 = Make<TPanel>("Panel1", this);
    Panel1->SetBounds(10, 10, 200, 100);
    Panel1->SetCaption("Panel");
    Button1 = Make<TButton>("Button1", Panel1);
    // The turning-over test computes with left 20 and width 75 inside the 200 wide panel.
    Button1->SetBounds(20, 30, 75, 25);
    Button1->SetCaption("OK");
    Button1->SetHint("Press");
    // No caption is set: the native values list it as an empty line, while a newly written
    // language file has no line for it.
    Label1 = Make<TLabel>("Label1", this);
    Label2 = Make<TLabel>("Label2", this);
    Label2->SetCaption("Name");
    Label2->SetBounds(250, 10, 60, 13);
    Memo1 = Make<TMemo>("Memo1", this);
    Memo1->Lines().Add("line 1");
    Memo1->Lines().Add("line 2");
    // Made without the Make helper, which sets a parent that a non-visual component does not have.
    List1 = TComponent::Create<TTestList>(*this);
    List1->SetName("List1");
    List1->Columns.Add();
    List1->Columns.Add();
    // The casts hold because the collections were constructed with the class info of TTestColumn.
    static_cast<TTestColumn*>(List1->Columns.Items(0))->Caption = "First";
    static_cast<TTestColumn*>(List1->Columns.Items(1))->Caption = "Second";
    static_cast<TTestColumn*>(List1->Sub.Items.Add())->Caption = "Deep";
  }

private:
  // The form owns what is made here, whatever its parent. That keeps the paths flat: Button1 sits
  // in Panel1 and is still Form1.Button1.
  template <class T> T* Make(const std::string& Name, TWinControl* Parent)
  {
    T* C = TComponent::Create<T>(*this);
    C->SetName(Name);
    C->SetParent(Parent);
    return C;
  }
};

// The lines every included property of a fresh TTestForm gives, in walk order.
inline std::string NativeLinesOfTestForm()
{
  // Panel1 has no line because panel captions are excluded by default. The form's own caption
  // comes last, after the components it owns.
  return "Form1.Button1.Caption=OK|"
         "Form1.Button1.Hint=Press|"
         "Form1.Label1.Caption=|"
         "Form1.Label2.Caption=Name|"
         "Form1.Memo1.Hint=|"
         "Form1.Memo1.Lines=line 1\r\nline 2\r\n|"
         "Form1.List1.Columns.0.Caption=First|"
         "Form1.List1.Columns.1.Caption=Second|"
         "Form1.Form1/List1.List1.TSubHolder.Items.0.Caption=Deep|"
         "Form1.Caption=Main|";
}

// Puts a bar after each string, the last included, because values such as the memo's text contain
// line ends themselves.
inline std::string Joined(const TStrings& S)
{
  std::string Out;
  for (int32_t I = 0; I < S.Count(); ++I)
    Out += S[I] + "|";
  return Out;
}

inline std::string ReadRaw(const std::string& FileName)
{
  const std::vector<uint8_t> B = ReadFileBytes(FileName);
  return {B.begin(), B.end()};
}

// Adds no byte-order mark, so a later ReadRaw shows whether a scan has written the file.
inline void WriteRaw(const std::string& FileName, const std::string& Text)
{
  WriteFileBytes(FileName, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(Text.data()), Text.size()));
}

inline const std::string Bom = "\xEF\xBB\xBF";

} // namespace langtest
