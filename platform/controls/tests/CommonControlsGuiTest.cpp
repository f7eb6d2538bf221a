// Tree view, page control, object inspector grid, menus, list controls, the save dialog, releasing forms and the
// application's keyboard and mouse hooks.

#include "controls/AppHooks.h"
#include "controls/ComCtrls.h"
#include "controls/FileDialogs.h"
#include "controls/Forms.h"
#include "controls/ListCtrls.h"
#include "controls/Menus.h"
#include "controls/ModalSeam.h"
#include "controls/ObjInspector.h"
#include "controls/StdCtrls.h"
#include "testing/WindowEvents.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using orvantest::PressKey;
using orvantest::RightClick;

// Writes the tree to two levels: each top node, its children in brackets, then a semicolon, as in
// A(A1,A2);B;. Deeper nodes such as A2x do not appear, so a test has to check those separately.
std::string Texts(const TTreeNodes& Nodes)
{
  std::string S;
  for (const TTreeNode* N = Nodes.GetFirstNode(); N != nullptr; N = N->GetNextSibling()) {
    S += N->Text();
    if (N->HasChildren()) {
      S += "(";
      for (int32_t I = 0; I < N->Count(); ++I)
        S += (I > 0 ? "," : "") + N->Item(I)->Text();
      S += ")";
    }
    S += ";";
  }
  return S;
}

TEST(TreeView, NodesKeepTheirPlacesAndDeleteTheirChildrenDeepestFirst)
{
  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  auto* Tree = TComponent::Create<TTreeView>(*Form);
  TTreeNodes& Nodes = Tree->Items();
  TTreeNode* A = Nodes.AddChild(nullptr, "A");
  TTreeNode* C = Nodes.AddChild(nullptr, "C");
  // Insert puts a node before the given sibling, so B goes between A and C, and A1 before A2. Add
  // takes a sibling and appends at the end of its level, which puts D last.
  Nodes.Insert(C, "B");
  TTreeNode* A2 = Nodes.AddChild(A, "A2");
  Nodes.Insert(A2, "A1");
  Nodes.AddChild(A2, "A2x");
  Nodes.Add(A, "D");
  EXPECT_EQ(Texts(Nodes), "A(A1,A2);B;C;D;");
  EXPECT_EQ(Nodes.Count(), 7);
  EXPECT_EQ(A2->Level(), 1);
  EXPECT_EQ(A2->Index(), 1);
  EXPECT_TRUE(A2->GetFirstChild()->HasAsParent(A));

  std::vector<std::string> Deleted;
  Tree->OnDeletion = [&](TObject*, TTreeNode* N) { Deleted.push_back(N->Text()); };
  A->Delete();
  // Siblings go from the last to the first and a node after its children: A2x, then A2, then A1,
  // then A.
  EXPECT_EQ(Deleted, (std::vector<std::string>{"A2x", "A2", "A1", "A"}));
  EXPECT_EQ(Texts(Nodes), "B;C;D;");
}

TEST(TreeView, DeletingTheSelectedNodePassesTheSelectionOn)
{
  // Next sibling, else previous sibling, else parent; a node outside the selection's branch keeps it.
  struct TCase
  {
    const char* Select;
    const char* Delete;
    const char* Expected;
  };
  // The tree is Root with P1 and P2, and Only below P2. Deleting P2 with Only selected removes the
  // selected node's branch, so the choice is made from P2: no next sibling, hence P1. Deleting
  // Root leaves nothing to select.
  for (const TCase& Case : {TCase{"P1", "P1", "P2"}, TCase{"P2", "P2", "P1"}, TCase{"Only", "Only", "P2"},
                            TCase{"Only", "P2", "P1"}, TCase{"P1", "P2", "P1"}, TCase{"Only", "Root", ""}}) {
    TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
    auto* Tree = TComponent::Create<TTreeView>(*Form);
    TTreeNodes& Nodes = Tree->Items();
    TTreeNode* Root = Nodes.AddChild(nullptr, "Root");
    TTreeNode* P1 = Nodes.AddChild(Root, "P1");
    TTreeNode* P2 = Nodes.AddChild(Root, "P2");
    TTreeNode* Only = Nodes.AddChild(P2, "Only");
    const auto Named = [&](const std::string& N) {
      for (TTreeNode* X : {Root, P1, P2, Only})
        if (X->Text() == N)
          return X;
      return static_cast<TTreeNode*>(nullptr);
    };
    // Selected before OnChange is set, so this change is not counted.
    Tree->SetSelected(Named(Case.Select));
    std::vector<TTreeNode*> Changes;
    Tree->OnChange = [&](TObject*, TTreeNode* N) { Changes.push_back(N); };
    Named(Case.Delete)->Delete();
    const std::string Now = Tree->Selected() != nullptr ? Tree->Selected()->Text() : "";
    EXPECT_EQ(Now, Case.Expected) << Case.Select << " / " << Case.Delete;
    // One event when the selection moves, even when several nodes go at once, as with Only below
    // P2, and none when it stays, as with P1 selected and P2 deleted.
    EXPECT_EQ(Changes.size(), std::string(Case.Select) == Case.Expected ? 0u : 1u) << Case.Delete;
    if (!Changes.empty()) {
      EXPECT_EQ(Changes[0], Tree->Selected());
    }
  }
}

TEST(TreeView, ShownTreeFollowsTheNodesAndTheUsersChoice)
{
  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  auto* Tree = TComponent::Create<TTreeView>(*Form);
  Tree->SetParent(Form.get());
  TTreeNode* A = Tree->Items().AddChild(nullptr, "A");
  TTreeNode* B = Tree->Items().AddChild(A, "B");
  Form->Show();
  auto* Widget = qobject_cast<QTreeWidget*>(Tree->Widget());
  ASSERT_NE(Widget, nullptr);
  Tree->SetSelected(B);
  Tree->Items().AddChild(A, "C"); // rebuilt: the selection stays
  ASSERT_NE(Widget->currentItem(), nullptr);
  EXPECT_EQ(Widget->currentItem()->text(0), "B");
  EXPECT_EQ(Widget->topLevelItem(0)->childCount(), 2);

  TTreeNode* Chosen = nullptr;
  Tree->OnChange = [&](TObject*, TTreeNode* N) { Chosen = N; };
  // Changing the current item in the widget stands for the user's choice: it has to reach the
  // tree's selection and OnChange. The item is fetched afresh because a rebuild may replace the
  // items.
  Widget->setCurrentItem(Widget->topLevelItem(0));
  EXPECT_EQ(Chosen, A);
  EXPECT_EQ(Tree->Selected(), A);
  Form->Hide();
}

TEST(PageControl, ATabClickMayBeRefusedAndARemovedActivePageGivesWayToTheNext)
{
  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  auto* Pages = TComponent::Create<TPageControl>(*Form);
  Pages->SetParent(Form.get());
  std::vector<TTabSheet*> Sheets;
  for (const char* Caption : {"One", "Two", "Three"}) {
    auto* S = TComponent::Create<TTabSheet>(*Form);
    S->SetCaption(Caption);
    S->SetPageControl(Pages);
    Sheets.push_back(S);
  }
  EXPECT_EQ(Pages->ActivePage(), nullptr) << "inserting shows no page";
  Pages->SetActivePage(Sheets[0]);
  EXPECT_TRUE(Sheets[0]->Visible());
  EXPECT_FALSE(Sheets[1]->Visible());

  bool Allow = false;
  int Changes = 0;
  Pages->OnChanging = [&](TObject*, bool& AllowChange) { AllowChange = Allow; };
  Pages->OnChange = [&](TObject*) { ++Changes; };
  // SelectPage asks OnChanging, which refuses through its reference parameter. A refusal returns
  // false, leaves the page and fires no OnChange.
  EXPECT_FALSE(Pages->SelectPage(Sheets[1]));
  EXPECT_EQ(Pages->ActivePage(), Sheets[0]);
  EXPECT_EQ(Changes, 0);
  Allow = true;
  EXPECT_TRUE(Pages->SelectPage(Sheets[1]));
  EXPECT_EQ(Pages->ActivePageIndex(), 1);
  EXPECT_EQ(Changes, 1);

  // The active page is destroyed without being taken out first. Three moves from index 2 to 1 and
  // becomes the active, visible page; Sheets[1] dangles from here on.
  TObjectDeleter()(Sheets[1]);
  EXPECT_EQ(Pages->PageCount(), 2);
  EXPECT_EQ(Pages->ActivePage(), Sheets[2]);
  EXPECT_EQ(Sheets[2]->PageIndex(), 1);
  EXPECT_TRUE(Sheets[2]->Visible());
}

// A small object with a string, a string list and an integer.
class TInspected : public TComponent
{
  ORVAN_COMPONENT_CLASS(TInspected, TComponent)
  explicit TInspected(TComponent* AOwner) : TComponent(AOwner)
  {
    // A static initialised by a lambda runs once, so the properties are registered with the first
    // object made and later ones skip it. Grid rows come from this registration, next to the
    // inherited Tag and Name.
    static const bool Done = [] {
      RegisterPropInfos(ClassInfo(),
                        {StringProperty<TInspected>(
                             "Title", "String", tkUString, [](const TInspected& I) { return I.Title; },
                             [](TInspected& I, const std::string& V) { I.Title = V; }),
                         StringsProperty<TInspected>(
                             "Lines", "TStrings", [](const TInspected& I) -> const TStrings& { return I.Lines; },
                             [](TInspected& I, const TStrings& V) { I.Lines.Assign(V); }),
                         OrdinalProperty<TInspected>(
                             "Count", "Integer", tkInteger, [](const TInspected& I) { return I.Count; },
                             [](TInspected& I, int32_t V) { I.Count = V; })});
      return true;
    }();
    (void)Done;
  }
  std::string Title = "Old";
  TStringList Lines;
  int32_t Count = 0;
};

TEST(ObjectInspector, ListsTheAcceptedPropertiesAndWritesAppliedEdits)
{
  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  auto* Grid = TComponent::Create<TObjectInspector>(*Form);
  Grid->SetParent(Form.get());
  TObjectPtr<TInspected> Obj = TComponent::Create<TInspected>();
  Obj->Lines.Add("a");
  // Set before SetInstance, which lists the rows. The filter hides Name, which leaves four rows
  // sorted by name: Count, Lines, Tag and Title.
  Grid->OnFilterProperty = [](TObject*, TObject&, PPropInfo P, bool& Show) { Show = P->Name != "Name"; };
  std::vector<std::string> Reported;
  Grid->OnPropertyChanged = [&](TObject*, TObject&, PPropInfo P) { Reported.push_back(P->Name); };
  Grid->SetInstance(Obj.get());
  ASSERT_EQ(Grid->RowCount(), 4);
  EXPECT_EQ(Grid->RowName(0), "Count");
  EXPECT_EQ(Grid->RowName(1), "Lines");
  EXPECT_EQ(Grid->RowName(2), "Tag");
  // A string list shows as its text, with a line end after the last line too.
  EXPECT_EQ(Grid->RowValue(1), "a\r\n");
  EXPECT_EQ(Grid->RowValue(0), "") << "the plain grid shows strings only";

  const int32_t Title = Grid->IndexOfName("title");
  ASSERT_EQ(Title, 3);
  Grid->EditValue(Title, "New");
  EXPECT_TRUE(Grid->IsChanged());
  EXPECT_EQ(Obj->Title, "Old") << "held by the editor";
  EXPECT_EQ(Grid->RowValue(Title), "New");
  Grid->CancelEdit();
  EXPECT_FALSE(Grid->IsChanged());
  EXPECT_EQ(Grid->RowValue(Title), "Old");

  Grid->EditValue(Title, "New");
  Grid->EditValue(1, "x\r\ny"); // another row applies the first edit
  EXPECT_EQ(Obj->Title, "New");
  EXPECT_TRUE(Grid->ApplyEdit());
  // The text x, line end, y is split into two lines, so reading it back adds a line end after y.
  EXPECT_EQ(Obj->Lines.Text(), "x\r\ny\r\n");
  EXPECT_EQ(Reported, (std::vector<std::string>{"Title", "Lines"}));
  Grid->EditValue(Title, "New");
  EXPECT_FALSE(Grid->ApplyEdit()) << "the same value is no change";
  EXPECT_EQ(Reported.size(), 2u);

  // A pending edit is applied before another object is shown; a freed object leaves the grid empty.
  Form->Show();
  Grid->EditValue(Title, "Shown");
  TObjectPtr<TInspected> Other = TComponent::Create<TInspected>();
  Grid->SetInstance(Other.get());
  EXPECT_EQ(Obj->Title, "Shown");
  // The grid does not own its object, so it has to notice that the object is destroyed and drop
  // it, or Instance would return a dangling pointer.
  Other.reset();
  EXPECT_EQ(Grid->Instance(), nullptr);
  EXPECT_EQ(Grid->RowCount(), 0);
  Form->Hide();
}

TEST(Menus, ShortCutsAndClicks)
{
  struct TCase
  {
    TShortCut Value;
    const char* Text;
  };
  for (const TCase& C :
       {TCase{ShortCut('O', {ssCtrl}), "Ctrl+O"}, TCase{ShortCut(VK_F1 + 4, {ssShift, ssAlt}), "Shift+Alt+F5"},
        TCase{ShortCut(VK_DELETE, {}), "Del"}, TCase{0, ""}})
    EXPECT_EQ(ShortCutToText(C.Value), C.Text);

  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  auto* Menu = TComponent::Create<TMainMenu>(*Form);
  auto* File = TComponent::Create<TMenuItem>(*Form);
  auto* Save = TComponent::Create<TMenuItem>(*Form);
  Menu->Items()->Add(File);
  File->Add(Save);
  Save->SetShortCut(ShortCut('S', {ssCtrl}));
  int Clicks = 0;
  Save->OnClick = [&](TObject*) { ++Clicks; };
  EXPECT_TRUE(Menu->IsShortCut('S', {ssCtrl}));
  EXPECT_FALSE(Menu->IsShortCut('S', {}));
  Save->SetEnabled(false);
  EXPECT_FALSE(Menu->IsShortCut('S', {ssCtrl}));
  Save->Click();
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Save->Menu(), Menu);

  // The menu bar takes the top of the client area.
  auto* Panel = new TPanel(Form.get());
  Panel->SetParent(Form.get());
  Panel->SetAlign(alClient);
  Form->SetMenu(Menu);
  // The client-aligned panel starts below the menu bar even before the form is shown, so the room
  // is reckoned without a widget.
  EXPECT_EQ(Panel->Top(), MenuBarHeight());
  Form->Show();
  TObjectDeleter()(Save); // leaves its parent item; the shown bar is rebuilt
  EXPECT_EQ(File->Count(), 0);
  // Destroying the menu has to clear the form's reference to it and give the room back: the panel
  // moves up to 0.
  TObjectDeleter()(Menu);
  EXPECT_EQ(Form->Menu(), nullptr);
  EXPECT_EQ(Panel->Top(), 0);
  Form->Hide();
}

TEST(ListControls, UserChoicesFireTheirEventsAndCodeDoesNot)
{
  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  auto* List = TComponent::Create<TListBox>(*Form);
  List->SetSorted(true);
  List->Items().Add("b");
  List->Items().Add("a");
  EXPECT_EQ(List->Items()[0], "a");
  int Clicks = 0;
  int Doubles = 0;
  List->OnClick = [&](TObject*) { ++Clicks; };
  List->OnDblClick = [&](TObject*) { ++Doubles; };
  List->SetItemIndex(5);
  EXPECT_EQ(List->ItemIndex(), -1);
  List->SetItemIndex(1);
  // ClickItem and DblClick stand for the user; setting the index from code just before counted no
  // click.
  List->ClickItem(0);
  List->DblClick();
  EXPECT_EQ(List->ItemIndex(), 0);
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Doubles, 1);

  auto* Combo = TComponent::Create<TComboBox>(*Form);
  Combo->SetStyle(csDropDownList);
  Combo->Items().Add("Caption");
  Combo->Items().Add("Hint");
  int Changes = 0;
  Combo->OnChange = [&](TObject*) { ++Changes; };
  Combo->SetItemIndex(1);
  EXPECT_EQ(Combo->Text(), "Hint");
  // SelectItem is the user's choice and fires OnChange. SetItemIndex above changed the text
  // silently, so the count is 1.
  Combo->SelectItem(0);
  EXPECT_EQ(Combo->Text(), "Caption");
  EXPECT_EQ(Changes, 1);
  Combo->Items().Clear();
  EXPECT_EQ(Combo->ItemIndex(), -1);

  auto* Check = TComponent::Create<TCheckBox>(*Form);
  int CheckClicks = 0;
  Check->OnClick = [&](TObject*) { ++CheckClicks; };
  Check->SetChecked(true);
  Check->SetChecked(true);
  Check->SetChecked(false);
  EXPECT_EQ(CheckClicks, 2) << "only changes count";
}

TEST(ListControls, ADropDownBoxIsEditedCompletedAndDropsItsListDown)
{
  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  auto* Combo = TComponent::Create<TComboBox>(*Form);
  for (const char* Zoom : {"250%", "200%", "150%", "100%"})
    Combo->Items().Add(Zoom);
  Combo->SetParent(Form.get());
  Form->Show();
  auto* Box = qobject_cast<QComboBox*>(Combo->Widget());
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Box->isEditable());
  // Typing needs the focus: the box completes what is typed from then on.
  Box->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  ASSERT_TRUE(Box->hasFocus());
  ASSERT_NE(Box->completer(), nullptr);
  EXPECT_EQ(Box->completer()->model(), Box->model());
  Box->lineEdit()->clear();
  QKeyEvent One(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, "1");
  // Both 150% and 100% begin with 1; 150% stands first in the list, so it is the one completed.
  // The editor was cleared first to leave 1 as the whole prefix.
  QCoreApplication::sendEvent(Box, &One);
  EXPECT_EQ(Box->lineEdit()->text().toStdString(), "150%") << "completed inline";
  EXPECT_EQ(Box->completer()->completionMode(), QCompleter::InlineCompletion);
  EXPECT_EQ(Box->completer()->caseSensitivity(), Qt::CaseInsensitive);
  Box->showPopup();
  EXPECT_TRUE(Box->view()->isVisible());
  // The dropped list has its four rows: what was typed does not filter it.
  EXPECT_EQ(Box->view()->model()->rowCount(), 4);
  Box->hidePopup();

  // A list-only box has no editor; made a drop-down box again it gets a new one.
  Combo->SetStyle(csDropDownList);
  EXPECT_FALSE(Box->isEditable());
  // QComboBox destroys its line edit when it stops being editable, so lineEdit() is asked again
  // below, and the completer and the link to the combo box's Text have to be set up anew.
  Combo->SetStyle(csDropDown);
  ASSERT_TRUE(Box->isEditable());
  EXPECT_NE(Box->completer(), nullptr) << "the focused box completes at once";
  Box->lineEdit()->setText("150%");
  EXPECT_EQ(Combo->Text(), "150%");
  Form->Hide();
}

TEST(SaveDialog, ScriptedChoiceGetsTheExtensionOfAMaskDefault)
{
  // A mask, a bare extension and one with its dot must all come to the same .lng suffix.
  for (const char* Default : {"*.lng", "lng", ".lng"}) {
    TObjectPtr<TSaveDialog> Dialog = TComponent::Create<TSaveDialog>();
    Dialog->SetDefaultExt(Default);
    TModalScript Script;
    // The steps run while Execute shows its form, so the script is filled before. The cast to a
    // reference throws if another form came up.
    Script.Run([](TForm& Form) { dynamic_cast<TOpenDialogForm&>(Form).SetFileName("/data/hebrew"); });
    Script.PressButton("&Save");
    ASSERT_TRUE(Dialog->Execute());
    EXPECT_EQ(Dialog->FileName(), "/data/hebrew.lng") << Default;
    EXPECT_EQ(Script.Shown()[0].Caption, "Save As");
  }
}

TEST(Forms, ACloseAnsweredWithCaFreeFreesTheFormLater)
{
  TObjectPtr<TComponent> Owner = TComponent::Create<TComponent>();
  auto* Form = TComponent::Create<TForm>(*Owner);
  Form->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
  Form->Show();
  Form->Close();
  EXPECT_EQ(Owner->ComponentCount(), 1) << "freed only once the handlers are done";
  EXPECT_FALSE(Form->Visible());
  // The form was hidden by Close and is freed by a queued event, which runs here; freeing it
  // inside Close would destroy the object whose handlers are still on the stack.
  Application->ProcessMessages();
  EXPECT_EQ(Owner->ComponentCount(), 0);

  // A released form freed before the GUI events run is not freed twice.
  auto* Other = TComponent::Create<TForm>(*Owner);
  Other->Release();
  TObjectDeleter()(Other);
  Application->ProcessMessages();
  EXPECT_EQ(Owner->ComponentCount(), 0);
}

TEST(AppHooks, ChainNewestFirstAndSwallowOnNonZero)
{
  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  Form->SetBounds(40, 30, 300, 200);
  auto* Panel = new TPanel(Form.get());
  Panel->SetParent(Form.get());
  Panel->SetBounds(20, 10, 100, 80);
  Panel->SetBorderStyle(bsSingle);
  int Reached = 0;
  // Preview lets the form see keys first, so Reached counts the keys that the hooks let through.
  Form->SetKeyPreview(true);
  Form->OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { ++Reached; };
  Form->Show();

  std::vector<std::string> Calls;
  bool SwallowF2 = false;
  // Declared before the hooks are set because each hook captures its own handle by reference:
  // CallNextHookEx needs it to find the next one, and it is not known until SetWindowsHookEx
  // returns.
  HHOOK Old = 0;
  HHOOK New = 0;
  Old = SetWindowsHookEx(WH_KEYBOARD, [&](int32_t Code, THookEvent& E) -> intptr_t {
    Calls.push_back("old " + std::to_string(E.Key));
    return CallNextHookEx(Old, Code, E);
  });
  New = SetWindowsHookEx(WH_KEYBOARD, [&](int32_t Code, THookEvent& E) -> intptr_t {
    Calls.push_back("new " + std::to_string(E.Key) + (E.Shift == TShiftState{ssCtrl} ? " ctrl" : "") +
                    (E.Form == Form.get() ? " form" : ""));
    // VK_F1 + 1 is F2, code 113. A return other than 0 without calling the next hook keeps the key
    // from the older hook and from the form.
    if (SwallowF2 && E.Key == VK_F1 + 1)
      return 1;
    return CallNextHookEx(New, Code, E);
  });
  ASSERT_TRUE(HookInstalled(Old) && HookInstalled(New));
  EXPECT_EQ(SetWindowsHookEx(99, [](int32_t, THookEvent&) -> intptr_t { return 0; }), 0u);

  PressKey(*Form, Qt::Key_F2, Qt::ControlModifier);
  EXPECT_EQ(Calls, (std::vector<std::string>{"new 113 ctrl form", "old 113"}));
  EXPECT_EQ(Reached, 1);
  SwallowF2 = true;
  Calls.clear();
  PressKey(*Form, Qt::Key_F2, Qt::NoModifier);
  EXPECT_EQ(Calls, (std::vector<std::string>{"new 113 form"}));
  EXPECT_EQ(Reached, 1) << "swallowed";

  TWinControl* Hit = nullptr;
  uint32_t Msg = 0;
  TPoint Pt;
  // Returning 0 lets the click go on. The event's point is kept in screen coordinates and turned
  // back below: the click was at 2, 2 in the panel's client area, inside its frame of one pixel.
  const HHOOK Mouse = SetWindowsHookEx(WH_MOUSE, [&](int32_t, THookEvent& E) -> intptr_t {
    Hit = E.Window;
    Msg = E.Msg;
    Pt = E.Pt;
    return 0;
  });
  RightClick(*Form, *Panel, {2, 2});
  EXPECT_EQ(Hit, Panel);
  EXPECT_EQ(Msg, WM_RBUTTONDOWN);
  EXPECT_EQ(ControlScreenToClient(*Panel, Pt), (TPoint{2, 2}));

  // The hooks refer to locals of this test, so they have to go before it ends. A handle can be
  // removed once; the second try with Old returns false.
  for (HHOOK H : {Old, New, Mouse})
    EXPECT_TRUE(UnhookWindowsHookEx(H));
  EXPECT_FALSE(UnhookWindowsHookEx(Old));
  Calls.clear();
  PressKey(*Form, Qt::Key_F2, Qt::NoModifier);
  EXPECT_TRUE(Calls.empty());
  // With the hooks gone the key reaches the form again, which makes 2 with the first press; the
  // swallowed one did not count.
  EXPECT_EQ(Reached, 2);
  Form->Hide();
}

TEST(AppHooks, ClientPointsWithoutWidgetsFollowTheBoundsAndFrames)
{
  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  Form->SetBounds(100, 50, 300, 200);
  auto* Outer = new TPanel(Form.get());
  Outer->SetParent(Form.get());
  Outer->SetBounds(10, 20, 150, 100);
  Outer->SetBorderStyle(bsSingle);
  auto* Inner = new TPanel(Form.get());
  Inner->SetParent(Outer);
  Inner->SetBounds(5, 6, 50, 40);
  // Left is form 100, outer panel 10, its frame 1 and inner panel 5, making 116; top is 50, 20, 1
  // and 6, making 77. Inner has no frame, so it adds none, and the way back from 116, 77 gives 0,
  // 0.
  EXPECT_EQ(ControlClientToScreen(*Inner, {0, 0}), (TPoint{100 + 10 + 1 + 5, 50 + 20 + 1 + 6}));
  EXPECT_EQ(ControlClientToScreen(*Outer, {0, 0}), (TPoint{100 + 10 + 1, 50 + 20 + 1}));
  EXPECT_EQ(ControlScreenToClient(*Inner, {116, 77}), (TPoint{0, 0}));
}

} // namespace
