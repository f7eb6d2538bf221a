// The ruler component on its own: the graph it makes or is given, its settings, the binding of its graph control,
// who frees the control, the draw command it fills and the command's answer per device, and the registrations.

#include "RulerFixtures.h"

#include "classes/ClassRegistry.h"
#include "graphics/Metafile.h"
#include "report/ppDevice.h"
#include "report/ppImageDevice.h"
#include "report/ppPDFDevice.h"
#include "report/ppRegistry.h"

#include <gtest/gtest.h>

using namespace rulerfixtures;

namespace {

// 12632256 is 0xC0C0C0: red, green and blue are all 192, so the value reads the same in RGB and
// BGR order.
constexpr TColor Silver = 12632256;

// Counts what the owner holds directly. A ruler, its control and the control's board each count as
// one when the form owns them.
int32_t OwnedCount(const TComponent& Owner) { return Owner.ComponentCount(); }

// The graph can come into being in two ways, by AfterDesignerCreate or by the first call of
// VGraph(). Both must give the same graph with the same defaults, so one body checks them.
TEST(VGraphComponent, MakesARulerGraphOnFirstReadOrWhenDroppedByTheDesigner)
{
  for (const bool ByDesigner : {false, true}) {
    SCOPED_TRACE(ByDesigner ? "designer" : "first read");
    TObjectPtr<TComponent> Form = TComponent::Create<TComponent>();
    auto* C = TComponent::Create<TppVGraph>(*Form);
    C->SetName("Ruler");
    std::vector<std::string> Scaled;
    // The handler is set while there is no board to receive it, so finding it on the board below
    // shows that making the graph passes the component's events on. Only X is set, hence OnScaleY
    // must stay empty.
    C->SetOnScaleX([&](TObject*, int32_t, long double, TVCurve*, std::string&) { Scaled.push_back("X"); });
    // HeldGraph only looks, while VGraph() makes the graph when it is missing. A check that
    // nothing exists yet has to use HeldGraph.
    EXPECT_EQ(C->HeldGraph(), nullptr);
    if (ByDesigner)
      C->AfterDesignerCreate();
    // The designer case reads through HeldGraph, so that a graph made by the read itself cannot
    // hide an AfterDesignerCreate that made none.
    TVGraph* G = ByDesigner ? C->HeldGraph() : C->VGraph();
    ASSERT_NE(G, nullptr);
    EXPECT_EQ(C->VGraph(), G);

    auto* Control = dynamic_cast<TVGraphControl*>(G);
    ASSERT_NE(Control, nullptr);
    // The form owns the control; the component is merely its streaming parent. Lifetime therefore
    // needs the care that the VGraphOwnership tests check.
    EXPECT_EQ(Control->Owner(), Form.get());
    EXPECT_EQ(Control->StreamingParent(), C);
    EXPECT_EQ(Control->Name(), "VGraphControl1");
    EXPECT_EQ(Control->BevelWidth(), 1);
    EXPECT_EQ(Control->BevelInner(), bvNone);
    EXPECT_EQ(Control->BevelOuter(), bvNone);

    TVBoard* B = G->VBoard;
    ASSERT_NE(B, nullptr);
    EXPECT_EQ(B->Align(), arClient);
    EXPECT_EQ(C->AlignVBoard(), arClient);
    EXPECT_EQ(B->BorderStyle(), bsNone);
    EXPECT_EQ(B->BorderWidth(), 0);
    TGraphBoard& GB = *B->GraphBoard();
    EXPECT_EQ(GB.Structure()->X()->OneDivision()->Base(), 100.0L);
    // 51.2 has no exact binary form, so this equality holds only if the value is set and kept as a
    // long double. A detour through double would change it where long double is wider.
    EXPECT_EQ(GB.Structure()->Y()->OneDivision()->Base(), 51.2L);
    EXPECT_EQ(GB.Structure()->Y()->AxisReference()->Percent(), 50.0L);
    for (TGridXY* Grid : {GB.Grid()->X(), GB.Grid()->Y()}) {
      EXPECT_EQ(Grid->Major()->Pen()->Color(), Silver);
      EXPECT_EQ(Grid->Minor()->Pen()->Color(), Silver);
    }
    ASSERT_TRUE(B->OnScaleX);
    EXPECT_FALSE(B->OnScaleY);
    // The link is kept by name in both directions: the component reports its board's name, and the
    // board reports the component's name, not that of the control between them.
    EXPECT_EQ(C->VBoardName(), B->Name());
    EXPECT_EQ(B->VGraphName(), "Ruler");
  }
}

TEST(VGraphComponent, WithoutAGraphReadsEmptyAndWritesChangeNothing)
{
  TObjectPtr<TComponent> Form = TComponent::Create<TComponent>();
  auto* C = TComponent::Create<TppVGraph>(*Form);
  EXPECT_EQ(C->VBoardName(), "");
  EXPECT_EQ(C->AlignVBoard(), arNone);
  // With no board to align, this write must not make a graph just to have somewhere to put the
  // value; HeldGraph and the form's count below confirm it.
  C->SetAlignVBoard(arTop);
  TStringList Names;
  Names.Add("Lead1");
  C->SetCurves(Names);
  // The component keeps the curve list itself, so the name reads back although no board has
  // received it.
  EXPECT_EQ(C->Curves().Count(), 1);
  EXPECT_EQ(C->HeldGraph(), nullptr);
  // The one component is the ruler. A graph, a board or a draw command owned by the form would
  // raise the count.
  EXPECT_EQ(Form->ComponentCount(), 1);
  EXPECT_FALSE(C->Painting);
  EXPECT_EQ(C->DrawCommandClass(), TppDrawVGraph::ClassInfo());
  ASSERT_NE(C->DrawCommand(), nullptr);
  EXPECT_EQ(C->DrawCommand()->Owner(), nullptr);
  EXPECT_EQ(C->BorderStyle(), bsSingle);
  // The border style needs no graph: it goes straight to the component's own draw command.
  C->SetBorderStyle(bsNone);
  EXPECT_EQ(C->DrawCommand()->BorderStyle(), bsNone);
  int32_t Children = 0;
  // Asking for the children to stream must not make a graph either; a ruler without one reports
  // none.
  C->GetChildren([&](TComponent*) { ++Children; }, Form.get());
  EXPECT_EQ(Children, 0);
}

TEST(VGraphComponent, SettingsReachTheBoard)
{
  TObjectPtr<TComponent> Form = TComponent::Create<TComponent>();
  auto* C = TComponent::Create<TppVGraph>(*Form);
  // The first VGraph() call makes the graph, so the setters below meet an existing board and must
  // pass their values on at once.
  TVBoard* B = C->VGraph()->VBoard;
  TStringList Names;
  Names.Add("Lead1");
  Names.Add("Lead2");
  C->SetCurves(Names);
  EXPECT_EQ(B->Curves().Count(), 2);
  C->SetAlignVBoard(arNone);
  EXPECT_EQ(B->Align(), arNone);
  std::string Seen;
  C->SetOnScaleY([&](TObject*, int32_t, long double, TVCurve*, std::string& Text) { Seen = Text; });
  ASSERT_TRUE(B->OnScaleY);
  std::string Text = "5";
  // The board's event is called directly with a text of its own. Seeing "5" in Seen proves that
  // the board holds the component's handler, not merely some handler.
  B->OnScaleY(B, 1, 5, nullptr, Text);
  EXPECT_EQ(Seen, "5");
  // Loaded gives the board both events of the component, also empty ones.
  B->OnScaleX = [](TObject*, int32_t, long double, TVCurve*, std::string&) {};
  // OnScaleX was never set on the component, so the handler placed directly on the board is
  // cleared here, while OnScaleY, which was set on the component, survives.
  C->Loaded();
  EXPECT_FALSE(B->OnScaleX);
  EXPECT_TRUE(B->OnScaleY);
  std::vector<TComponent*> Children;
  C->GetChildren([&](TComponent* Child) { Children.push_back(Child); }, Form.get());
  // The graph is the only child reported. Its board is not among the children, although the form
  // was passed as the root.
  EXPECT_EQ(Children, std::vector<TComponent*>{C->VGraph()});
}

// The control binds itself to its component as a resource reader reads it, and only to a ruler component.
TEST(VGraphControl, BindsToItsRulerComponent)
{
  TObjectPtr<TComponent> Form = TComponent::Create<TComponent>();
  auto* First = TComponent::Create<TppVGraph>(*Form);
  First->SetName("First");
  auto* Second = TComponent::Create<TppVGraph>(*Form);
  Second->SetName("Second");
  auto* Other = TComponent::Create<TppVDBGraph>(*Form);
  auto* Control = TComponent::Create<TVGraphControl>(*Form);
  // The control says it has a parent even before it is bound to one.
  EXPECT_TRUE(Control->HasParent());

  // TppVDBGraph is a different component class and the form is a plain component. Both are refused
  // without an error, and neither end of the link is set.
  Control->ReadState(Other);
  Control->SetParentComponent(Form.get());
  EXPECT_EQ(Control->StreamingParent(), nullptr);
  EXPECT_EQ(Other->HeldGraph(), nullptr);

  // Reading with a ruler as parent sets both ends: the control knows its component and the
  // component holds the control.
  Control->ReadState(First);
  EXPECT_EQ(Control->StreamingParent(), First);
  EXPECT_EQ(Control->GetParentComponent(), First);
  EXPECT_EQ(Control->GetStreamingParent(), First);
  EXPECT_EQ(First->HeldGraph(), Control);
  EXPECT_EQ(First->VGraph(), Control); // no second graph is made

  // Binding to another ruler must release the first one. If First kept its pointer, two components
  // would hold one control and both could free it.
  Control->SetParentComponent(Second);
  EXPECT_EQ(First->HeldGraph(), nullptr);
  EXPECT_EQ(Second->HeldGraph(), Control);
  // A null parent unbinds the control and clears the component's pointer as well, so no one-sided
  // link remains.
  Control->SetStreamingParent(nullptr);
  EXPECT_EQ(Second->HeldGraph(), nullptr);
}

// Freeing a module whose rulers and controls stand in either order, or freeing one of them first, frees each control
// once (the sanitizer watches).
TEST(VGraphOwnership, EveryControlIsFreedOnceWhateverTheOrder)
{
  // Names the object deleted explicitly. In the last two cases the form outlives it and frees the
  // rest at the end of the loop body.
  enum TFirst
  {
    ModuleFreed,
    ControlFreed,
    ComponentFreed
  };
  enum TMade
  {
    ComponentFirst, // the component makes its control
    ControlFirst,   // the control stands before its component and binds itself
    GivenGraph      // a plain graph is given to the component, which alone follows it
  };
  struct TCase
  {
    const char* Name;
    TMade Made;
    TFirst Freed;
  };
  // The nine cases are every pairing of the three ways to make the link with the three objects
  // that can go first.
  for (const TCase& K : {TCase{"component first, module freed", ComponentFirst, ModuleFreed},
                         TCase{"control first, module freed", ControlFirst, ModuleFreed},
                         TCase{"given graph, module freed", GivenGraph, ModuleFreed},
                         TCase{"control freed alone", ComponentFirst, ControlFreed},
                         TCase{"control first and freed alone", ControlFirst, ControlFreed},
                         TCase{"given graph freed alone", GivenGraph, ControlFreed},
                         TCase{"component freed alone", ComponentFirst, ComponentFreed},
                         TCase{"control first, component freed alone", ControlFirst, ComponentFreed},
                         TCase{"given graph, component freed alone", GivenGraph, ComponentFreed}}) {
    SCOPED_TRACE(K.Name);
    TObjectPtr<TComponent> Form = TComponent::Create<TComponent>();
    TVGraph* Control = nullptr;
    TppVGraph* C = nullptr;
    switch (K.Made) {
    case ComponentFirst:
      C = TComponent::Create<TppVGraph>(*Form);
      Control = C->VGraph();
      break;
    case ControlFirst: {
      // The control is made first and so joins the form before its component, the reverse of the
      // order that results when the component makes its own control.
      auto* Bound = TComponent::Create<TVGraphControl>(*Form);
      C = TComponent::Create<TppVGraph>(*Form);
      Bound->ReadState(C);
      Control = Bound;
      break;
    }
    case GivenGraph:
      C = TComponent::Create<TppVGraph>(*Form);
      // A plain TVGraph is handed over by SetGraphProperty. As only the component follows this
      // link, it must notice by itself when the graph goes.
      Control = TComponent::Create<TVGraph>(*Form);
      C->SetGraphProperty(Control);
      break;
    }
    ASSERT_NE(Control, nullptr);
    ASSERT_EQ(C->HeldGraph(), Control);
    // Taken once the graph exists, so the count includes the board. The expected differences below
    // then show exactly how many objects went.
    const int32_t Before = OwnedCount(*Form);
    switch (K.Freed) {
    case ModuleFreed:
      // C and Control dangle from here on, so this case reads nothing more. A second free would
      // show up inside this call.
      Form.reset();
      break;
    case ControlFreed:
      // Deleting the control behind the component's back must clear the component's pointer, after
      // which the board's name reads empty. The count falls by one because the board remains.
      TObjectDeleter{}(Control);
      EXPECT_EQ(C->HeldGraph(), nullptr);
      EXPECT_EQ(C->VBoardName(), "");
      EXPECT_EQ(OwnedCount(*Form), Before - 1);
      break;
    case ComponentFreed: {
      // The name is copied first because Control dangles as soon as the component is deleted;
      // afterwards the control can only be looked for by name.
      const std::string ControlName = Control->Name();
      TObjectDeleter{}(C);
      // The component took its control along; the control's board stays with the module, which frees it.
      EXPECT_EQ(Form->FindComponent(ControlName), nullptr);
      EXPECT_EQ(OwnedCount(*Form), Before - 2);
      break;
    }
    }
  }
}

TEST(VGraphOwnership, TheControlMovesWithItsComponent)
{
  TObjectPtr<TComponent> OldForm = TComponent::Create<TComponent>();
  TObjectPtr<TComponent> NewForm = TComponent::Create<TComponent>();
  auto* C = TComponent::Create<TppVGraph>(*OldForm);
  C->SetName("Ruler");
  TVGraph* G = C->VGraph();
  // One call on the component has to move three objects: the component, its control and the
  // control's board. Any of them left behind would be freed with the old form while the others
  // still pointed to it.
  C->ChangeOwner(NewForm.get());
  EXPECT_EQ(C->Owner(), NewForm.get());
  EXPECT_EQ(G->Owner(), NewForm.get());
  EXPECT_EQ(G->VBoard->Owner(), NewForm.get());
  EXPECT_EQ(C->HeldGraph(), G);
  EXPECT_EQ(G->VBoard->VGraphName(), "Ruler");
  // Changing to the present owner must keep the graph. Leaving and rejoining the form must not
  // count as the graph's removal.
  C->ChangeOwner(NewForm.get());
  EXPECT_EQ(C->HeldGraph(), G);
  // The old owner going leaves the moved control alone; the new one frees both.
  OldForm.reset();
  EXPECT_EQ(C->HeldGraph(), G);
  EXPECT_EQ(G->VBoard->VGraphName(), "Ruler");
  NewForm.reset();

  // Without a new owner the component and its control belong to nobody, and the control keeps its board.
  TObjectPtr<TComponent> Form = TComponent::Create<TComponent>();
  auto* Moving = TComponent::Create<TppVGraph>(*Form);
  TVGraph* Graph = Moving->VGraph();
  Moving->ChangeOwner(nullptr);
  // With no owner left to free the component, the smart pointer takes it over at once, so a
  // failing check does not leak it.
  TObjectPtr<TppVGraph> Alone(Moving);
  EXPECT_EQ(Graph->Owner(), nullptr);
  // The board does not become ownerless like the graph: the graph owns it, so freeing the graph
  // takes the board along.
  EXPECT_EQ(Graph->VBoard->Owner(), Graph);
  EXPECT_EQ(Alone->HeldGraph(), Graph);
  EXPECT_EQ(Form->ComponentCount(), 0);
  // The form goes first, to show that it no longer reaches the ruler. The next reset then frees
  // component, control and board.
  Form.reset();
  Alone.reset();
}

TEST(VGraphOwnership, AComponentWithoutOwnerFreesItsControl)
{
  TObjectPtr<TppVGraph> C = TComponent::Create<TppVGraph>();
  TVGraph* G = C->VGraph();
  ASSERT_NE(G, nullptr);
  // The component passes its own missing owner on to the graph, so no form will free that graph
  // and the component has to do it in the reset below.
  EXPECT_EQ(G->Owner(), nullptr);
  C.reset();
}

TEST(VGraphComponent, DrawCommandCarriesAPictureOfTheComponentsScreenSize)
{
  struct TCase
  {
    const char* Name;
    TBorderStyle Border;
    TArrange Align;
  };
  for (const TCase& K : {TCase{"framed, aligned none", bsSingle, arNone}, TCase{"plain, client", bsNone, arClient}}) {
    SCOPED_TRACE(K.Name);
    TObjectPtr<TComponent> Form = TComponent::Create<TComponent>();
    // The bounds are in thousandths of a millimetre. At 96 dpi, 35000 * 96 / 25400 = 132.3 gives
    // 132 pixels, and 4232 * 96 / 25400 = 15.99 gives 16.
    TppVGraph* C = LoadRuler(*Form, "Ruler", Bounds(0, 0, 35000, 4232));
    C->SetAlignVBoard(K.Align);
    C->SetBorderStyle(K.Border);
    // The print position differs from the bounds at 0, 0, so the command's rectangle can only have
    // come from here.
    C->SetPrintPosRect(Bounds(1000, 2000, 35000, 4232));
    TObjectPtr<TppDrawVGraph> Cmd = TComponent::Create<TppDrawVGraph>();
    C->PropertiesToDrawCommand(Cmd.get());
    EXPECT_EQ(Cmd->PrGraph(), C->VGraph());
    EXPECT_TRUE(Cmd->DirectDraw());
    EXPECT_EQ(Cmd->BorderStyle(), K.Border);
    EXPECT_EQ(Cmd->Rect(), Bounds(1000, 2000, 35000, 4232));
    // 35 x 4.232 mm are 132 x 16 screen pixels: the graph's size, and the board's when it is aligned none.
    EXPECT_EQ(C->VGraph()->Width(), 132);
    EXPECT_EQ(C->VGraph()->Height(), 16);
    TVBoard* B = C->VGraph()->VBoard;
    // Width and height are checked only for a board aligned none, which has to be given the
    // graph's size explicitly.
    if (K.Align == arNone) {
      EXPECT_EQ(B->Width(), 132);
      EXPECT_EQ(B->Height(), 16);
    }
    const auto* M = dynamic_cast<const TMetafile*>(Cmd->Picture().Graphic());
    ASSERT_NE(M, nullptr);
    EXPECT_EQ(M->Width(), 132);
    EXPECT_EQ(M->Height(), 16);
    EXPECT_EQ(M->ReferenceCaps().LogPixelsX, 96);

    // The frame lies on the picture's outermost pixels, all four sides inside it: nothing is drawn right of or
    // below the picture.
    const QImage I = Rendered(*M, 1, 4);
    // The picture starts at pixel 4, 4 of the image. Its last column is therefore 4 + 131 = 135
    // and its last row 4 + 15 = 19, and the frame must lie on exactly these.
    const bool Framed = K.Border == bsSingle;
    EXPECT_EQ(BlackLine(I, {4, 4}, {1, 0}, 132), Framed);
    EXPECT_EQ(BlackLine(I, {4, 4 + 15}, {1, 0}, 132), Framed);
    EXPECT_EQ(BlackLine(I, {4, 4}, {0, 1}, 16), Framed);
    EXPECT_EQ(BlackLine(I, {4 + 131, 4}, {0, 1}, 16), Framed);
    // The strips just outside the picture, columns 136 to 139 here and rows 20 to 23 next, must
    // hold no ink. A frame drawn one pixel too far would land in them.
    EXPECT_EQ(InkBox(I, QRect(4 + 132, 0, 4, I.height())), QRect());
    EXPECT_EQ(InkBox(I, QRect(0, 4 + 16, I.width(), 4)), QRect());
  }
}

TEST(VGraphComponent, OtherCommandsAndMissingGraphsGetOnlyThePlace)
{
  struct TCase
  {
    const char* Name;
    bool MakeGraph;
    bool RulerCommand;
  };
  // Each case lacks one of the two things a picture needs: a graph, or a command of the ruler's
  // own class.
  for (const TCase& K : {TCase{"no graph", false, true}, TCase{"image command", true, false}}) {
    SCOPED_TRACE(K.Name);
    TObjectPtr<TComponent> Form = TComponent::Create<TComponent>();
    auto* C = TComponent::Create<TppVGraph>(*Form);
    C->SetName("Ruler");
    if (K.MakeGraph)
      C->VGraph();
    C->SetPrintPosRect(Rect(10, 20, 30, 40));
    // TppDrawVGraph converts to TppDrawImage, so one pointer holds either command and the same
    // checks serve both.
    TObjectPtr<TppDrawImage> Cmd(K.RulerCommand ? TComponent::Create<TppDrawVGraph>().release()
                                                : TComponent::Create<TppDrawImage>().release());
    C->PropertiesToDrawCommand(Cmd.get());
    EXPECT_EQ(Cmd->Rect(), Rect(10, 20, 30, 40));
    EXPECT_EQ(Cmd->ComponentName(), "Ruler");
    // Place and name are filled in, but direct drawing stays off and there is no picture, so the
    // command is not left half set up for a board.
    EXPECT_FALSE(Cmd->DirectDraw());
    EXPECT_EQ(Cmd->Picture().Graphic(), nullptr);
  }
}

TEST(VGraphDrawCommand, AnswersPerDevice)
{
  TObjectPtr<TComponent> Form = TComponent::Create<TComponent>();
  TppVGraph* C = LoadRuler(*Form, "Ruler", Bounds(0, 0, 35000, 4232));
  // No SetPrinter call follows, so this device has nothing to print on. The command still answers
  // true for it.
  TObjectPtr<TppPrinterDevice> NoPrinter = TComponent::Create<TppPrinterDevice>();
  TObjectPtr<TppPDFDevice> Pdf = TComponent::Create<TppPDFDevice>();
  TObjectPtr<TppPNGDevice> Png = TComponent::Create<TppPNGDevice>();
  struct TCase
  {
    const char* Name;
    TppDevice* Device;
    bool WithGraph;
    bool Expected;
  };
  // The answer depends on the graph, not on the device: the PDF device appears with and without
  // one and gets true and false.
  for (const TCase& K : {TCase{"printer device without printer", NoPrinter.get(), true, true},
                         TCase{"PDF device", Pdf.get(), true, true}, TCase{"PNG device", Png.get(), true, true},
                         TCase{"no graph", Pdf.get(), false, false}}) {
    SCOPED_TRACE(K.Name);
    TObjectPtr<TppDrawVGraph> Cmd = TComponent::Create<TppDrawVGraph>();
    // The command is filled by hand rather than by PropertiesToDrawCommand, so the graph is the
    // only thing that differs between the cases.
    Cmd->SetRect(Rect(0, 0, 35000, 4232));
    if (K.WithGraph)
      Cmd->SetPrGraph(C->VGraph());
    EXPECT_EQ(Cmd->Draw(K.Device), K.Expected);
    // Devices that do not draw the board leave the draw rectangle alone.
    EXPECT_EQ(Cmd->DrawRect(), TRect{});
  }
}

TEST(VGraphDrawCommand, CopiesItsGraphAndBorderAndForgetsAGraphThatGoes)
{
  TObjectPtr<TComponent> Form = TComponent::Create<TComponent>();
  TppVGraph* C = LoadRuler(*Form, "Ruler", Bounds(0, 0, 35000, 4232));
  C->SetPrintPosRect(Bounds(0, 0, 35000, 4232));
  C->SetBorderStyle(bsNone);
  TObjectPtr<TppDrawVGraph> Cmd = TComponent::Create<TppDrawVGraph>();
  C->PropertiesToDrawCommand(Cmd.get());
  // The clone points to the same graph as the original and does not make one of its own. Both
  // commands then depend on an object they do not own.
  TObjectPtr<TppDrawCommand> Copy = Cmd->Clone();
  auto* CopyCmd = dynamic_cast<TppDrawVGraph*>(Copy.get());
  ASSERT_NE(CopyCmd, nullptr);
  EXPECT_EQ(CopyCmd->PrGraph(), C->VGraph());
  EXPECT_EQ(CopyCmd->BorderStyle(), bsNone);
  EXPECT_NE(CopyCmd->Picture().Graphic(), nullptr);
  EXPECT_TRUE(CopyCmd->DirectDraw());

  // Freeing the component frees its graph too. Each command must hear of it separately; a clone
  // that copied only the pointer would be left with a dangling one.
  TObjectDeleter{}(C);
  EXPECT_EQ(Cmd->PrGraph(), nullptr);
  EXPECT_EQ(CopyCmd->PrGraph(), nullptr);
  TObjectPtr<TppPDFDevice> Pdf = TComponent::Create<TppPDFDevice>();
  // The PDF device gets true from a command with a graph, so false here comes from the graph
  // having gone.
  EXPECT_FALSE(Cmd->Draw(Pdf.get()));
}

// On the printer the board draws as vectors at the command's place in printer pixels, framed by a polygon through
// the corners of its rectangle when the border is single.
TEST(VGraphDrawCommand, PrinterGetsTheBoardAtTheDrawPosition)
{
  for (const TBorderStyle Border : {bsNone, bsSingle}) {
    SCOPED_TRACE(Border == bsSingle ? "framed" : "plain");
    TObjectPtr<TComponent> Form = TComponent::Create<TComponent>();
    TppVGraph* C = LoadRuler(*Form, "Ruler", Bounds(0, 0, 35000, 4232));
    // In pixels at 600 dpi, 25400 / 25400 * 600 = 600 and 12700 gives 300. The width 35000 gives
    // 826.8, rounded to 827, and the height 4232 gives 99.97, rounded to 100.
    C->SetPrintPosRect(Bounds(25400, 12700, 35000, 4232));
    TObjectPtr<TppDrawVGraph> Cmd = TComponent::Create<TppDrawVGraph>();
    C->PropertiesToDrawCommand(Cmd.get());
    // Must follow PropertiesToDrawCommand, which writes the component's own border style into the
    // command and would overwrite this one.
    Cmd->SetBorderStyle(Border);
    TppPrinter Printer(600, 600);
    TObjectPtr<TppPrinterDevice> Device = TComponent::Create<TppPrinterDevice>();
    Device->SetPrinter(&Printer);
    // The ruler ends at column 1427 and row 400, so this page leaves white space on every side in
    // which stray ink would show.
    QImage Page(1600, 800, QImage::Format_RGB32);
    Page.fill(Qt::white);
    {
      // The inner block ends the painter before the page's pixels are read; the canvas, declared
      // later, goes before the painter it draws with.
      QPainter Painter(&Page);
      TCanvas Canvas(&Painter, TDeviceCaps::Make(1600, 800, 600, 600, TDeviceKind::dkPrinter));
      Printer.BeginRecording(Canvas);
      EXPECT_TRUE(Cmd->Draw(Device.get()));
      Printer.EndRecording();
      Canvas.Detach();
    }
    // 25.4 mm and 12.7 mm from the page's corner, 35 x 4.232 mm large.
    EXPECT_EQ(Cmd->DrawRect(), Bounds(600, 300, 827, 100));
    // The board keeps to its rectangle but for the first scale label, centred on the first notch.
    const QRect Box = InkBox(Page);
    // Half of the first label may stand left of column 600, hence 20 pixels of allowance on this
    // side only. The right limit is 600 + 827 = 1427.
    EXPECT_GT(Box.left(), 600 - 20);
    EXPECT_GE(Box.top(), 300);
    EXPECT_LE(Box.right(), 1427);
    EXPECT_LE(Box.bottom(), 400);
    const bool Framed = Border == bsSingle;
    // The frame runs through both corner pixels, so it covers one pixel more than the rectangle's
    // size: columns 600 to 1427 are 828, and rows 300 to 400 are 101.
    EXPECT_EQ(BlackLine(Page, {600, 300}, {1, 0}, 828), Framed);
    EXPECT_EQ(BlackLine(Page, {600, 400}, {1, 0}, 828), Framed);
    EXPECT_EQ(BlackLine(Page, {600, 300}, {0, 1}, 101), Framed);
    EXPECT_EQ(BlackLine(Page, {1427, 300}, {0, 1}, 101), Framed);
    // A notch every millimetre: 600 / 25.4 printer pixels apart.
    const std::vector<int> Notches = NotchColumns(Page, QRect(601, 301, 825, 98));
    // A 35 mm ruler has room for about 35 notches; 30 are enough for a steady mean. The search
    // area, columns 601 to 1425 and rows 301 to 398, keeps the frame from being taken for notches.
    ASSERT_GE(Notches.size(), 30u);
    EXPECT_NEAR(MeanPitch(Notches), 600 / 25.4, 0.3);
  }
}

TEST(VGraphRegistration, KnownAtStartAndUndone)
{
  // Returns a copy of the entry, which stays valid when the list changes later. For a class that
  // is not listed it returns a default entry, whose null ComponentClass Check reads as not
  // registered.
  const auto Registered = [](TClass Class) {
    for (const TppComponentRegistration& R : ppRegisteredComponents())
      if (R.ComponentClass == Class)
        return R;
    return TppComponentRegistration{};
  };
  // Looks in both places that registration fills: the class registry, by name, and the report
  // engine's component list. All the names must agree, so a partial registration or removal fails.
  const auto Check = [&](bool Expected) {
    for (const char* Name :
         {"TppDrawVGraph", "TppVGraph", "TVGraphControl", "TppVDBGraph", "TVDBGraphControl", "TppDrawVDBGraph"})
      EXPECT_EQ(GetClass(Name) != nullptr, Expected) << Name;
    EXPECT_EQ(Registered(TppVGraph::ClassInfo()).ComponentClass != nullptr, Expected);
    EXPECT_EQ(Registered(TppVDBGraph::ClassInfo()).ComponentClass != nullptr, Expected);
  };
  // No register call comes before this one, so the classes must have been registered when the
  // program started.
  Check(true);
  const TppComponentRegistration R = Registered(TppVGraph::ClassInfo());
  EXPECT_EQ(R.Page, "Standard Components");
  EXPECT_EQ(R.Position, 8);
  EXPECT_EQ(R.Caption, "VGraph");
  const TppComponentRegistration D = Registered(TppVDBGraph::ClassInfo());
  EXPECT_EQ(D.Page, "Data Components");
  EXPECT_EQ(D.Position, 7);
  EXPECT_EQ(D.Caption, "VDBGraph");
  TObjectPtr<TComponent> Form = TComponent::Create<TComponent>();
  // The control is made from its class name alone, which works only while the class is registered.
  TComponent* Made = CreateComponentByClassName("TVGraphControl", *Form);
  EXPECT_TRUE(Is<TVGraphControl>(Made));

  UnRegisterppVGraph();
  Check(false);
  RegisterppVGraph();
  // The second call in a row must do no harm. Ending registered also matters to later tests in the
  // same process, which need these classes and the printer link.
  RegisterppVGraph();
  Check(true);
}

// Boards print on the report engine's current printer once the components are registered.
TEST(VGraphRegistration, BoardsPrintOnTheCurrentPrintersDocument)
{
  TObjectPtr<TComponent> Owner = TComponent::Create<TComponent>();
  auto* Graph = TComponent::Create<TVGraph>(*Owner);
  // Turns the outcome into text, so that both failures can be compared by message; "printed" would
  // mean that no exception came.
  const auto Message = [&] {
    try {
      Graph->VBoard->PrintCur(0, 0, {smTopPxl}, false);
      return std::string("printed");
    } catch (const EPrinter& E) {
      return std::string(E.Message());
    }
  };
  {
    // The inner block removes this interface, which has no printer, before the next one is set up
    // with a 600 dpi printer.
    reporttest::TPrinterInterface NoPrinter(0);
    EXPECT_EQ(Message(), "No printer is installed");
  }
  reporttest::TPrinterInterface Information(600);
  // A different message for the same call shows that the board asks for the current printer each
  // time. Here it finds one and stops only because no canvas is open on it.
  EXPECT_EQ(Message(), "The printer \"Default\" has no canvas");
}

} // namespace
