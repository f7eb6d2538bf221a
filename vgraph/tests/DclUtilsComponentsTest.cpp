/*
 * Drives the DclUtils helpers for pens, canvases, bitmaps, lists and components, and checks their
 * results through the library's own objects. The helper classes at the top exist to make hidden
 * effects visible: they record messages, count Loaded calls, create a child by themselves or
 * refuse creation by name. The component tests build on TForm1, whose Root acts as owner and whose
 * Host acts as parent. Ownership and parentage are set separately throughout, and several tests
 * depend on the two being different.
 */
#include "DclUtils.h"

#include "classes/ClassRegistry.h"
#include "controls/ExtCtrls.h"
#include "graphics/DeviceCaps.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A windowed control that records the messages it receives.
class TRecordingControl : public TWinControl
{
  ORVAN_COMPONENT_CLASS(TRecordingControl, TWinControl)
  using TWinControl::TWinControl;

  // Copies in order of arrival, each taken before WndProc writes its result.
  std::vector<TMessage> Received;

protected:
  // Never calls the inherited handler, so a message has no effect on the control beyond being
  // recorded.
  void WndProc(TMessage& Message) override
  {
    Received.push_back(Message);
    // An arbitrary non-zero answer, which the broadcast test expects back from Perform.
    Message.Result = 7;
  }
};

// A panel with state of its own, copied through IPublishedState.
class TMarkedPanel : public TPanel, public IPublishedState
{
  ORVAN_COMPONENT_CLASS(TMarkedPanel, TPanel)
  using TPanel::TPanel;

  std::string Mark;
  int32_t LoadedCalls = 0;

  // Dest has to be a TMarkedPanel, since the cast to a reference throws std::bad_cast for anything
  // else. It carries over only Mark and the bounds; the caption, which the copy test also expects,
  // has to come from the copying code.
  void CopyPublishedState(TComponent& Dest) const override
  {
    auto& D = dynamic_cast<TMarkedPanel&>(Dest);
    D.Mark = Mark;
    D.SetBounds(Left(), Top(), Width(), Height());
  }
  void Loaded() override
  {
    TPanel::Loaded();
    // Lets a test prove that a copy is told exactly once that it is loaded.
    ++LoadedCalls;
  }
};

// A panel that makes one child panel of its own when created.
class TPanelWithChild : public TPanel
{
  ORVAN_COMPONENT_CLASS(TPanelWithChild, TPanel)

  explicit TPanelWithChild(TComponent* AOwner) : TPanel(AOwner)
  {
    // The new panel is owned by this one, not by the outer owner. Any instance made during copying
    // therefore already has a child before the source's children are looked at.
    Child = new TPanel(this);
    Child->SetParent(this);
  }
  // Not deleted here, because the panel owns it as a component.
  TPanel* Child;
};

// A control class that cannot be made by name.
class TUncreatablePanel : public TPanel
{
  // Uses ORVAN_CLASS where the other helpers use ORVAN_COMPONENT_CLASS. The failed-copy test
  // relies on this difference to make creation throw.
  ORVAN_CLASS(TUncreatablePanel, TPanel)
  using TPanel::TPanel;
};

struct TForm1
{
  // Must stay declared before Host: members are initialised in order of declaration, and Host's
  // initialiser dereferences Root.
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  TPanel* Host = TComponent::Create<TPanel>(*Root);
};

TEST(DclUtilsPenTest, SetPenKeepsTheOldSettingsInTheSparePen)
{
  TPen Pen;
  Pen.SetColor(clRed);
  Pen.SetWidth(3);
  Pen.SetStyle(psDot);
  // The returned pen holds what Pen had before the call, so the caller can undo the change with
  // Assign, as the end of this test does.
  TPen* Old = SetPen(Pen, psDash, clBlue, 2, pmXor);
  EXPECT_EQ(Pen.Color(), clBlue);
  EXPECT_EQ(Pen.Width(), 2);
  EXPECT_EQ(Pen.Style(), psDash);
  EXPECT_EQ(Pen.Mode(), pmXor);
  ASSERT_NE(Old, nullptr);
  EXPECT_EQ(Old->Color(), clRed);
  EXPECT_EQ(Old->Width(), 3);
  EXPECT_EQ(Old->Style(), psDot);
  // The test never set a mode on Pen, so this is the default mode, saved along with the rest.
  EXPECT_EQ(Old->Mode(), pmCopy);
  Pen.Assign(Old);
  EXPECT_EQ(Pen.Color(), clRed);
}

TEST(DclUtilsCanvasTest, FillRectColorCoversTheRectangleAndRestoresTheTools)
{
  TBitmap B;
  B.SetSize(20, 20);
  TCanvas& C = B.Canvas();
  C.Pen().SetColor(clGreen);
  C.Pen().SetStyle(psDot);
  C.Brush().SetColor(clYellow);
  C.Brush().SetStyle(bsClear);
  FillRectColor(C, Rect(5, 5, 10, 10), clRed);
  EXPECT_EQ(C.Pixel(5, 5), clRed);
  EXPECT_EQ(C.Pixel(9, 9), clRed);
  // Right and bottom are exclusive: Rect(5, 5, 10, 10) paints pixels 5 to 9, and 10 keeps the
  // white background.
  EXPECT_EQ(C.Pixel(10, 10), clWhite);
  EXPECT_EQ(C.Pen().Color(), clGreen);
  EXPECT_EQ(C.Pen().Style(), psDot);
  EXPECT_EQ(C.Brush().Color(), clYellow);
  EXPECT_EQ(C.Brush().Style(), bsClear);

  C.SelectClipRect(Rect(0, 0, 3, 3));
  // Takes no rectangle; the area is the clip region set just above, so pixel 2 is the last one
  // painted on each axis.
  FillClipRect(C, clBlue);
  C.RemoveClip();
  EXPECT_EQ(C.Pixel(2, 2), clBlue);
  EXPECT_EQ(C.Pixel(3, 3), clWhite);
}

TEST(DclUtilsCanvasTest, CopyCanvasTools)
{
  TBitmap A, B;
  A.Canvas().Pen().SetColor(clRed);
  A.Canvas().Brush().SetColor(clAqua);
  A.Canvas().Font().SetName("Arial");
  A.Canvas().SetCopyMode(cmSrcAnd);
  CopyCanvasTools(&B.Canvas(), &A.Canvas());
  EXPECT_EQ(B.Canvas().Pen().Color(), clRed);
  EXPECT_EQ(B.Canvas().Brush().Color(), clAqua);
  EXPECT_EQ(B.Canvas().Font().Name(), "Arial");
  EXPECT_EQ(B.Canvas().CopyMode(), cmSrcAnd);
  // Either canvas may be null. These two calls pass simply by returning.
  CopyCanvasTools(nullptr, &A.Canvas());
  CopyCanvasTools(&B.Canvas(), nullptr);
}

TEST(DclUtilsCanvasTest, DeviceUnits)
{
  EXPECT_EQ(UnitsPerInch(muSm), 2.54L);
  EXPECT_EQ(UnitsPerInch(muMm), 25.4L);
  EXPECT_EQ(UnitsPerInch(muInch), 1);

  TBitmap B;
  // Different values per axis, so that a mix-up of X and Y shows in the results.
  B.SetPixelsPerInch(600, 300);
  HDC DC = B.Canvas().Handle();
  long double X = 0, Y = 0;
  // The two numbers between X and Y are scale factors: 600 * 2 = 1200 across and 300 * 1 = 300
  // down.
  PixelsPerUnit(DC, muInch, X, 2, 1, Y);
  EXPECT_EQ(X, 1200);
  EXPECT_EQ(Y, 300);
  CentimetrePixels(DC, X, 1, 1, Y);
  EXPECT_EQ(X, 600 / 2.54L);
  EXPECT_EQ(Y, 300 / 2.54L);
  // Without a device: the screen's pixels per inch on both axes (96 under the tests).
  CentimetrePixels(nullptr, X, 1, 2, Y);
  EXPECT_EQ(X, 96 / 2.54L);
  EXPECT_EQ(Y, 2 * 96 / 2.54L);

  EXPECT_EQ(UnitsToPixelsX(DC, muMm, 25.4L), 600);
  EXPECT_EQ(UnitsToPixelsY(DC, muSm, 1), 118); // 118.11
  // A null device falls back to the screen's 96 pixels per inch, and half an inch of that is 48.
  EXPECT_EQ(UnitsToPixelsX(nullptr, muInch, 0.5L), 48);
  EXPECT_EQ(ScaledUnitsToPixelsX(DC, muInch, 0.5L, 1), 300);
  // Two centimetres at 300 pixels per inch are 2 * 300 / 2.54 = 236.22, rounded to 236.
  EXPECT_EQ(ScaledUnitsToPixelsY(DC, muSm, 2, 1), 236);
  // The capability times the first factor, divided by the second: 600 * 1 / 4 = 150. A second
  // factor of 0 raises EZeroDivide, as the last check shows.
  EXPECT_EQ(DeviceCapsScaled(DC, LOGPIXELSX, 1, 4), 150);
  EXPECT_EQ(DeviceCapsScaledInt(DC, LOGPIXELSY, 3, 2), 450);
  EXPECT_THROW(DeviceCapsScaledInt(DC, LOGPIXELSY, 3, 0), EZeroDivide);
}

TEST(DclUtilsBitmapTest, CopyStretchAndSave)
{
  TBitmap Source;
  Source.SetSize(4, 2);
  Source.Canvas().SetPixel(0, 0, clRed);
  TBitmap Dest;
  CopyBitmap(Dest, Source, cmSrcCopy);
  EXPECT_EQ(Dest.Width(), 4);
  EXPECT_EQ(Dest.Height(), 2);
  EXPECT_EQ(Dest.Canvas().Pixel(0, 0), clRed);

  StretchBitmapToRect(Dest, Rect(0, 0, 4, 2)); // same size: nothing
  EXPECT_EQ(Dest.Width(), 4);
  StretchBitmapToRect(Dest, Rect(0, 0, 8, 4));
  EXPECT_EQ(Dest.Width(), 8);
  EXPECT_EQ(Dest.Height(), 4);
  // Doubling the size spreads source pixel (0, 0) over (0, 0) to (1, 1), so this one must be red
  // too.
  EXPECT_EQ(Dest.Canvas().Pixel(1, 1), clRed);

  TBytesStream Same, Stretched;
  TObjectPtr<TBitmap> Owned(new TBitmap);
  Owned->SetSize(4, 2);
  SaveBitmapToStream(&Same, Owned, Rect(0, 0, 4, 2), false);
  ASSERT_NE(Owned, nullptr);
  // With true as the last argument the call frees the bitmap and clears the caller's pointer; the
  // call above passed false and left it alone.
  SaveBitmapToStream(&Stretched, Owned, Rect(0, 0, 6, 3), true);
  EXPECT_EQ(Owned, nullptr);
  TBitmap Read;
  // Writing left the stream at its end, so it has to be rewound before loading.
  Same.SetPosition(0);
  Read.LoadFromStream(Same);
  EXPECT_EQ(Read.Width(), 4);
  Stretched.SetPosition(0);
  Read.LoadFromStream(Stretched);
  EXPECT_EQ(Read.Width(), 6);
  EXPECT_EQ(Read.Height(), 3);
  SaveBitmapToStream(nullptr, &Read, Rect(0, 0, 1, 1));
}

TEST(DclUtilsListTest, PackObjectListAndBlocks)
{
  TStringList L;
  int A = 0, B = 0;
  L.AddObject("a", &A);
  L.Add("b");
  L.AddObject("c", &B);
  L.Add("d");
  // Drops the strings that carry no object, here "b" and "d", and keeps the order of the others.
  PackObjectList(L);
  ASSERT_EQ(L.Count(), 2);
  EXPECT_EQ(L[0], "a");
  EXPECT_EQ(L[1], "c");

  void* Block = AllocBlock(64);
  ASSERT_NE(Block, nullptr);
  // Takes the pointer by reference and sets it to null.
  FreeBlock(Block);
  EXPECT_EQ(Block, nullptr);
  EXPECT_EQ(DropFirstChar("TVCurve"), "VCurve");
  EXPECT_EQ(DropFirstChar(""), "");
}

TEST(DclUtilsComponentTest, UniqueComponentName)
{
  TForm1 F;
  std::string Name;
  UniqueComponentName(F.Root.get(), "TVCurve", Name);
  EXPECT_EQ(Name, "VCurve1");
  TComponent::Create<TComponent>(*F.Root)->SetName("VCurve1");
  TComponent::Create<TComponent>(*F.Root)->SetName("VCurve2");
  TComponent::Create<TComponent>(*F.Root)->SetName("vcurve3"); // the comparison is exact
  // VCurve1 and VCurve2 are taken, and "vcurve3" differs in case, so 3 is the first free number.
  UniqueComponentName(F.Root.get(), "TVCurve", Name);
  EXPECT_EQ(Name, "VCurve3");
  UniqueComponentName(nullptr, "TVBoard", Name);
  EXPECT_EQ(Name, "VBoard1");
}

TEST(DclUtilsComponentTest, OwnershipAndShowing)
{
  TForm1 F;
  auto* Inner = TComponent::Create<TPanel>(*F.Root);
  Inner->SetParent(F.Host);
  // Owned by Host, which Root owns in turn. OwnsComponent looks at the direct owner only, so Root
  // does not count as owning it.
  auto* Stranger = TComponent::Create<TComponent>(*F.Host);
  EXPECT_TRUE(OwnsComponent(F.Root.get(), Inner));
  EXPECT_FALSE(OwnsComponent(F.Root.get(), Stranger));
  EXPECT_FALSE(OwnsComponent(nullptr, Inner));

  EXPECT_TRUE(IsControlShowing(nullptr));
  EXPECT_TRUE(IsControlShowing(Inner));
  F.Host->SetVisible(false);
  // Inner's own visible flag is untouched; the hidden parent is what makes it not showing.
  EXPECT_FALSE(IsControlShowing(Inner));
  EXPECT_FALSE(IsControlShowing(F.Host));
}

TEST(DclUtilsComponentTest, BroadcastReachesParentedWindowedControls)
{
  TForm1 F;
  auto* Parented = TComponent::Create<TRecordingControl>(*F.Root);
  Parented->SetParent(F.Host);
  auto* Orphan = TComponent::Create<TRecordingControl>(*F.Root);
  auto* Plain = TComponent::Create<TControl>(*F.Root);
  Plain->SetParent(F.Host);
  int Marker = 0;
  // Orphan is skipped for having no parent, and Plain for not being a windowed control, although
  // Root owns both.
  BroadcastToWinControls(F.Root.get(), 0x630, 0, reinterpret_cast<intptr_t>(&Marker));
  ASSERT_EQ(Parented->Received.size(), 1u);
  EXPECT_EQ(Parented->Received[0].Msg, 0x630u);
  EXPECT_EQ(Parented->Received[0].WParam, 0u);
  EXPECT_EQ(Parented->Received[0].LParam, reinterpret_cast<intptr_t>(&Marker));
  EXPECT_TRUE(Orphan->Received.empty());
  EXPECT_EQ(Parented->Perform(1, 2, 3), 7);
  BroadcastToWinControls(nullptr, 1, 0, 0);
}

TEST(DclUtilsComponentTest, RegisterControlClassesRegistersTheTree)
{
  TForm1 F;
  auto* Outer = TComponent::Create<TPanelWithChild>(*F.Root);
  auto* Marked = TComponent::Create<TMarkedPanel>(*F.Root);
  Marked->SetParent(Outer);
  // Clears registrations that other tests may have left, so the lookups below prove what
  // RegisterControlClasses did. TPanel comes back through the child that Outer made itself.
  UnRegisterClasses({TPanelWithChild::ClassInfo(), TMarkedPanel::ClassInfo(), TPanel::ClassInfo()});
  RegisterControlClasses(Outer);
  EXPECT_EQ(GetClass("TPanelWithChild"), TPanelWithChild::ClassInfo());
  EXPECT_EQ(GetClass("TMarkedPanel"), TMarkedPanel::ClassInfo());
  EXPECT_EQ(GetClass("TPanel"), TPanel::ClassInfo());
}

TEST(DclUtilsComponentTest, GridPanelItems)
{
  TForm1 F;
  auto* Grid = TComponent::Create<TGridPanel>(*F.Root);
  auto* Cell = TComponent::Create<TPanel>(*F.Root);
  EXPECT_EQ(GridPanelItemOf(Cell), nullptr);
  Cell->SetParent(Grid);
  TControlItem* Item = GridPanelItemOf(Cell);
  ASSERT_NE(Item, nullptr);
  EXPECT_EQ(Item->Control(), Cell);
  // Moving the panel to another parent also removes its item from the grid's collection, so Item
  // is not used after this.
  Cell->SetParent(F.Host);
  EXPECT_EQ(GridPanelItemOf(Cell), nullptr);
  EXPECT_EQ(Grid->ControlCollection().Count(), 0);
}

TEST(DclUtilsCopyTest, InvalidArguments)
{
  TForm1 F;
  // Each row sets a different one of the three pointers to null, and all must give the same
  // message.
  for (const auto& [Control, Owner, Parent] : std::vector<std::tuple<TComponent*, TComponent*, TWinControl*>>{
           {nullptr, F.Root.get(), F.Host}, {F.Host, nullptr, F.Host}, {F.Host, F.Root.get(), nullptr}}) {
    try {
      CreateCopyOfSingleComponent(Control, Owner, Parent, true);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), "Invalid argument to CreateCopyOfSingleComponent()");
    }
  }
}

TEST(DclUtilsCopyTest, SingleCopyTakesStateCaptionAndNoName)
{
  TForm1 F;
  auto* Source = TComponent::Create<TMarkedPanel>(*F.Root);
  Source->SetName("Marked");
  Source->SetCaption("Hello");
  Source->Mark = "m";
  Source->SetBounds(3, 4, 50, 60);
  Source->SetParent(F.Host);
  // The last argument is the copy's visibility, hence the check for false below.
  TComponent* Copy = CreateCopyOfSingleComponent(Source, F.Root.get(), F.Host, false);
  auto* C = dynamic_cast<TMarkedPanel*>(Copy);
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->Owner(), F.Root.get());
  EXPECT_EQ(C->Parent(), F.Host);
  EXPECT_EQ(C->Name(), "");
  EXPECT_EQ(C->Caption(), "Hello");
  EXPECT_EQ(C->Mark, "m");
  EXPECT_EQ(C->Width(), 50);
  EXPECT_FALSE(C->Visible());
  EXPECT_EQ(C->LoadedCalls, 1);
  // Copying must leave the source's own name and caption as they were.
  EXPECT_EQ(Source->Name(), "Marked");
  EXPECT_EQ(Source->Caption(), "Hello");
  EXPECT_EQ(GetClass("TMarkedPanel"), TMarkedPanel::ClassInfo());
}

TEST(DclUtilsCopyTest, PlainControlsCopyTheirGeometry)
{
  TForm1 F;
  auto* Source = TComponent::Create<TPanel>(*F.Root);
  Source->SetBounds(7, 8, 30, 40);
  Source->SetAlign(alNone);
  Source->SetEnabled(false);
  auto* C = dynamic_cast<TPanel*>(CreateCopyOfSingleComponent(Source, F.Root.get(), F.Host, true));
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->Left(), 7);
  EXPECT_EQ(C->Top(), 8);
  EXPECT_EQ(C->Width(), 30);
  EXPECT_EQ(C->Height(), 40);
  EXPECT_FALSE(C->Enabled());
  EXPECT_TRUE(C->Visible());
}

TEST(DclUtilsCopyTest, GridChildTakesTheSourceCellAndAGridCopyLosesItsItems)
{
  TForm1 F;
  auto* Grid = TComponent::Create<TGridPanel>(*F.Root);
  auto* Cell = TComponent::Create<TPanel>(*F.Root);
  Cell->SetParent(Grid);
  // Row and column get different non-zero values, so neither a default cell nor a swapped pair
  // could pass.
  GridPanelItemOf(Cell)->SetRow(2);
  GridPanelItemOf(Cell)->SetColumn(3);
  TComponent* Copy = CreateCopyOfSingleComponent(Cell, F.Root.get(), Grid, true);
  TControlItem* Item = GridPanelItemOf(dynamic_cast<TControl*>(Copy));
  ASSERT_NE(Item, nullptr);
  EXPECT_EQ(Item->Row(), 2);
  EXPECT_EQ(Item->Column(), 3);

  // By now the grid holds Cell and its copy. Copying a single component brings no children, so
  // items copied along would refer to controls of the old grid.
  auto* GridCopy = dynamic_cast<TGridPanel*>(CreateCopyOfSingleComponent(Grid, F.Root.get(), F.Host, true));
  ASSERT_NE(GridCopy, nullptr);
  EXPECT_EQ(GridCopy->ControlCollection().Count(), 0);
}

TEST(DclUtilsCopyTest, AFailedCopyLeavesNothingBehindAndTheSourceNamed)
{
  TForm1 F;
  auto* Source = new TUncreatablePanel(F.Root.get());
  Source->SetName("Fixed");
  Source->SetCaption("Text");
  // Taken after Source exists, so it counts Host and Source. A half-made copy left with the owner
  // would raise it.
  const int32_t Before = F.Root->ComponentCount();
  EXPECT_THROW(CreateCopyOfSingleComponent(Source, F.Root.get(), F.Host, true), EComponentError);
  EXPECT_EQ(F.Root->ComponentCount(), Before);
  EXPECT_EQ(F.Host->ControlCount(), 0);
  EXPECT_EQ(Source->Name(), "Fixed");
  EXPECT_EQ(Source->Caption(), "Text");
}

TEST(DclUtilsCopyTest, TreeCopyReusesChildrenTheCopyMadeItselfAndReportsEveryPair)
{
  TForm1 F;
  auto* Outer = TComponent::Create<TPanelWithChild>(*F.Root);
  Outer->SetParent(F.Host);
  auto* Extra = TComponent::Create<TMarkedPanel>(*F.Root);
  Extra->Mark = "extra";
  Extra->SetParent(Outer);
  auto* Nested = TComponent::Create<TPanel>(*F.Root);
  Nested->SetParent(Extra);

  std::vector<std::pair<TComponent*, TComponent*>> Pairs;
  TComponent* Copy = CreateCopyOfComponent([&](TComponent* S, TComponent* C) { Pairs.emplace_back(S, C); }, Outer,
                                           F.Root.get(), F.Host, true);
  auto* OuterCopy = dynamic_cast<TPanelWithChild*>(Copy);
  ASSERT_NE(OuterCopy, nullptr);
  // One for Child and one for Extra. A third would mean that Child was copied again instead of
  // being matched with the panel the constructor made.
  ASSERT_EQ(OuterCopy->ControlCount(), 2);
  // The first child was made by the copy's own constructor and is taken as the copy of the source's first child.
  EXPECT_EQ(OuterCopy->Controls(0), OuterCopy->Child);
  auto* ExtraCopy = dynamic_cast<TMarkedPanel*>(OuterCopy->Controls(1));
  ASSERT_NE(ExtraCopy, nullptr);
  EXPECT_EQ(ExtraCopy->Mark, "extra");
  ASSERT_EQ(ExtraCopy->ControlCount(), 1);

  // Children first, then their parent.
  const std::vector<std::pair<TComponent*, TComponent*>> Expected{
      {Outer->Child, OuterCopy->Child}, {Nested, ExtraCopy->Controls(0)}, {Extra, ExtraCopy}, {Outer, OuterCopy}};
  EXPECT_EQ(Pairs, Expected);
  // The source keeps its children.
  EXPECT_EQ(Outer->ControlCount(), 2);
}

TEST(DclUtilsCopyTest, ACopyPlacedUnderItsSourceIsNotCopiedAgain)
{
  TForm1 F;
  auto* Outer = TComponent::Create<TPanel>(*F.Root);
  auto* Inner = TComponent::Create<TPanel>(*F.Root);
  Inner->SetParent(Outer);
  // The callback may be null. Outer is both source and parent here, so the copy joins the very
  // child list that is being copied.
  TComponent* Copy = CreateCopyOfComponent(nullptr, Outer, F.Root.get(), Outer, true);
  EXPECT_EQ(Outer->ControlCount(), 2);
  // Only Inner was copied. Had the new panel been taken for a child of the source, the count would
  // be higher.
  EXPECT_EQ(dynamic_cast<TPanel*>(Copy)->ControlCount(), 1);
}

} // namespace
