// The graph report component on its own: the graph made on first use, the forwarded settings, the draw command it
// fills, the command's answer per device, the report-language description and the registrations.

#include "classes/ClassRegistry.h"
#include "graphics/Metafile.h"
#include "ppPGraph.h"
#include "report/ppImageDevice.h"
#include "report/ppPDFDevice.h"
#include "report/ppPrinter.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

TEST(PGraphComponent, StartsWithoutAGraphAt200ScreenPixels)
{
  TObjectPtr<TppPGraph> C = TComponent::Create<TppPGraph>();
  EXPECT_FALSE(C->GraphAssigned());
  EXPECT_EQ(C->spWidth(), 200);
  EXPECT_EQ(C->spHeight(), 200);
  EXPECT_EQ(C->DrawCommandClass(), TppDrawPGraph::ClassInfo());
  ASSERT_NE(C->DrawCommand(), nullptr);
  // Having no owner, the spare command is freed by the component's own pointer and not by a
  // component tree.
  EXPECT_EQ(C->DrawCommand()->Owner(), nullptr);
  EXPECT_FALSE(C->Painting());
}

TEST(PGraphComponent, FirstReadMakesAnOwnedGraphInInchesWithHiddenBars)
{
  TObjectPtr<TComponent> Form = TComponent::Create<TComponent>();
  // Form owns the component and frees it, hence the plain pointer.
  auto* C = TComponent::Create<TppPGraph>(*Form);
  // This read is what creates the graph; the checks below depend on it having come first.
  EXPECT_EQ(C->Units(), guInch);
  ASSERT_TRUE(C->GraphAssigned());
  TPGraph* G = C->PGraph();
  EXPECT_EQ(G->Owner(), C);
  EXPECT_FALSE(G->ScrollBarHorizontal().Visible());
  EXPECT_FALSE(G->ScrollBarVertical().Visible());
  // The 200 screen pixels of the component plus the 6 that CreateGraph adds.
  EXPECT_EQ(G->Width(), 206);
  EXPECT_EQ(G->Height(), 206);
  EXPECT_EQ(G->Name(), "PGraph1");
  // Wrapping keeps the bars hidden.
  C->SetWrapping(true);
  EXPECT_TRUE(G->Wrapping());
  EXPECT_FALSE(G->ScrollBarHorizontal().Visible());
  EXPECT_EQ(C->PGraph(), G);
}

TEST(PGraphComponent, WritesBeforeTheGraphExistsChangeNothing)
{
  TObjectPtr<TppPGraph> C = TComponent::Create<TppPGraph>();
  C->SetWrapping(true);
  C->SetUnits(guMM);
  // Has to be asked before the next line, because reading Wrapping creates the graph.
  EXPECT_FALSE(C->GraphAssigned());
  EXPECT_FALSE(C->Wrapping());
  // The guMM written above was dropped, so the new graph still has the guInch that CreateGraph
  // gives it. The same write repeated below now finds a graph and takes effect.
  EXPECT_EQ(C->Units(), guInch);
  C->SetUnits(guMM);
  EXPECT_EQ(C->PGraph()->Units(), guMM);
}

TEST(PGraphComponent, SettingsObjectsAreTheGraphs)
{
  TObjectPtr<TppPGraph> C = TComponent::Create<TppPGraph>();
  // Addresses are compared, not values: the component must hand out the graph's own objects, so
  // that a change made through either is seen by both.
  EXPECT_EQ(&C->Grid(), &C->PGraph()->Grid());
  EXPECT_EQ(&C->Gutter(), &C->PGraph()->Gutter());
  EXPECT_EQ(&C->Margins(), &C->PGraph()->Margins());
  EXPECT_EQ(&C->Axes(), &C->PGraph()->Axes());
  EXPECT_EQ(&C->BorderInner(), &C->PGraph()->BorderInner());
  EXPECT_EQ(&C->BorderOuter(), &C->PGraph()->BorderOuter());
  EXPECT_EQ(&C->Structure(), &C->PGraph()->Structure());
}

TEST(PGraphComponent, DesignerCreationMakesTheGraph)
{
  TObjectPtr<TppPGraph> C = TComponent::Create<TppPGraph>();
  // Nothing has read the graph up to here, so only this call can have created it.
  C->AfterDesignerCreate();
  EXPECT_TRUE(C->GraphAssigned());
}

// A graph put in by SetGraphProperty that belongs to someone else was freed a second time with the component.
TEST(PGraphComponent, ForeignGraphStaysWithItsOwner)
{
  TObjectPtr<TPGraph> Foreign = TComponent::Create<TPGraph>();
  {
    // The inner block destroys the component while the graph lives on, which takes the
    // destructor's branch for a graph of another owner.
    TObjectPtr<TppPGraph> C = TComponent::Create<TppPGraph>();
    C->SetGraphProperty(Foreign.get());
    EXPECT_EQ(C->PGraph(), Foreign.get());
  }
  // Reading the graph here relies on its having survived the component; its owner must also be
  // unchanged, so SetGraphProperty may not adopt it.
  EXPECT_EQ(Foreign->Owner(), nullptr);
  // And the component forgets a foreign graph that goes first.
  TObjectPtr<TppPGraph> C = TComponent::Create<TppPGraph>();
  C->SetGraphProperty(Foreign.get());
  // Now the other order: the graph goes first, and the component's Notification has to clear its
  // pointer.
  Foreign.reset();
  EXPECT_FALSE(C->GraphAssigned());
}

TEST(PGraphComponent, DrawCommandOfAGraphCarriesAScreenPicture)
{
  // The picture's expected size depends on the screen's dpi, so it is fixed before anything is
  // drawn.
  SetScreenPixelsPerInch(96);
  TObjectPtr<TppPGraph> C = TComponent::Create<TppPGraph>();
  // Creates the graph; without it PropertiesToDrawCommand would stop before the picture.
  C->PGraph();
  // Both sides are 52917 micrometres, which is 200 pixels at 96 dpi (200 x 25400 / 96 = 52916.7).
  C->SetPrintPosRect(Rect(1000, 2000, 53917, 54917));
  TObjectPtr<TppDrawPGraph> Cmd = TComponent::Create<TppDrawPGraph>();
  C->PropertiesToDrawCommand(Cmd.get());
  EXPECT_EQ(Cmd->PrGraph(), C->PGraph());
  EXPECT_TRUE(Cmd->DirectDraw());
  EXPECT_EQ(Cmd->Rect(), Rect(1000, 2000, 53917, 54917));
  const auto* M = dynamic_cast<const TMetafile*>(Cmd->Picture().Graphic());
  ASSERT_NE(M, nullptr);
  // 200 x 4/3 x 2540 / 96 = 7055.6 hundredths of a millimetre.
  EXPECT_EQ(M->MMWidth(), 7056);
  EXPECT_EQ(M->MMHeight(), 7056);
  EXPECT_FALSE(M->Empty());
  // The canvas was opened without a reference device, so the recording must carry the screen's
  // resolution.
  EXPECT_EQ(M->ReferenceCaps().LogPixelsY, 96);
}

TEST(PGraphComponent, OtherCommandsAndMissingGraphsGetOnlyThePlace)
{
  struct Case
  {
    const char* Name;
    bool MakeGraph;
    bool GraphCommand;
  };
  // Each case meets one half of the early return in PropertiesToDrawCommand: a graph command
  // without a graph, then a graph with a command that is no TppDrawPGraph.
  for (const Case& K : {Case{"no graph", false, true}, Case{"image command", true, false}}) {
    SCOPED_TRACE(K.Name);
    TObjectPtr<TppPGraph> C = TComponent::Create<TppPGraph>();
    C->SetName("Lead");
    if (K.MakeGraph)
      C->PGraph();
    C->SetPrintPosRect(Rect(10, 20, 30, 40));
    // The two branches create different classes, so each gives up its plain pointer; Cmd takes
    // ownership again at once.
    TObjectPtr<TppDrawImage> Cmd(K.GraphCommand ? TComponent::Create<TppDrawPGraph>().release()
                                                : TComponent::Create<TppDrawImage>().release());
    C->PropertiesToDrawCommand(Cmd.get());
    // Place and name come from the inherited part, which runs before the early return. Direct
    // drawing and the picture come after it and must be missing.
    EXPECT_EQ(Cmd->Rect(), Rect(10, 20, 30, 40));
    EXPECT_EQ(Cmd->ComponentName(), "Lead");
    EXPECT_FALSE(Cmd->DirectDraw());
    EXPECT_EQ(Cmd->Picture().Graphic(), nullptr);
    if (auto* G = dynamic_cast<TppDrawPGraph*>(Cmd.get())) {
      EXPECT_EQ(G->PrGraph(), nullptr);
    }
  }
}

TEST(PGraphDrawCommand, AnswersPerDevice)
{
  TObjectPtr<TPGraph> Graph = TComponent::Create<TPGraph>();
  // With no printer set, Draw returns true before it calculates a position. The PDF and PNG
  // devices match neither device class in Draw and give true as well.
  TObjectPtr<TppPrinterDevice> NoPrinter = TComponent::Create<TppPrinterDevice>();
  TObjectPtr<TppPDFDevice> Pdf = TComponent::Create<TppPDFDevice>();
  TObjectPtr<TppPNGDevice> Png = TComponent::Create<TppPNGDevice>();
  struct Case
  {
    const char* Name;
    TppDevice* Device;
    bool WithGraph;
    bool Expected;
  };
  for (const Case& K :
       {Case{"printer device without printer", NoPrinter.get(), true, true}, Case{"PDF device", Pdf.get(), true, true},
        Case{"PNG device", Png.get(), true, true}, Case{"no graph", Pdf.get(), false, false}}) {
    SCOPED_TRACE(K.Name);
    TObjectPtr<TppDrawPGraph> Cmd = TComponent::Create<TppDrawPGraph>();
    // A rectangle with a real size, so that the empty draw rectangle expected below shows that no
    // position was calculated.
    Cmd->SetRect(Rect(0, 0, 50000, 30000));
    if (K.WithGraph)
      Cmd->SetPrGraph(Graph.get());
    EXPECT_EQ(Cmd->Draw(K.Device), K.Expected);
    // Devices that do not draw the graph leave the draw rectangle alone.
    EXPECT_EQ(Cmd->DrawRect(), TRect{});
  }
}

TEST(PGraphDrawCommand, ForgetsAGraphThatGoesAndCopiesItsReference)
{
  TObjectPtr<TppPGraph> C = TComponent::Create<TppPGraph>();
  C->PGraph();
  C->SetPrintPosRect(Rect(0, 0, 20000, 20000));
  TObjectPtr<TppDrawPGraph> Cmd = TComponent::Create<TppDrawPGraph>();
  C->PropertiesToDrawCommand(Cmd.get());
  // The clone must refer to the same graph and also be told by itself when that graph goes; both
  // are checked below.
  TObjectPtr<TppDrawCommand> Copy = Cmd->Clone();
  auto* CopyCmd = dynamic_cast<TppDrawPGraph*>(Copy.get());
  ASSERT_NE(CopyCmd, nullptr);
  EXPECT_EQ(CopyCmd->PrGraph(), C->PGraph());
  EXPECT_NE(CopyCmd->Picture().Graphic(), nullptr);
  EXPECT_TRUE(CopyCmd->DirectDraw());

  // Destroying the component deletes the graph it owns, and that has to reach both commands,
  // though neither belongs to the component.
  C.reset();
  EXPECT_EQ(Cmd->PrGraph(), nullptr);
  EXPECT_EQ(CopyCmd->PrGraph(), nullptr);
  TObjectPtr<TppPDFDevice> Pdf = TComponent::Create<TppPDFDevice>();
  // A PDF device without a file name is enough, because a missing graph is noticed before the
  // device is looked at.
  EXPECT_FALSE(Cmd->Draw(Pdf.get()));
}

TEST(PGraphDrawCommand, PrinterDeviceGetsTheGraphAtThePrintersPixels)
{
  TppPrinter Printer(300, 300);
  TObjectPtr<TppPrinterDevice> Device = TComponent::Create<TppPrinterDevice>();
  Device->SetPrinter(&Printer);
  TObjectPtr<TppPGraph> Component = TComponent::Create<TppPGraph>();
  TPGraph* Graph = Component->PGraph();
  Graph->BorderOuter().SetVisible(true);
  Graph->BorderOuter().Pen().SetColor(clBlue);
  TObjectPtr<TppDrawPGraph> Cmd = TComponent::Create<TppDrawPGraph>();
  Cmd->SetPrGraph(Graph);
  // In micrometres; at 300 dpi 25400 is 300 pixels, 12700 is 150 and 50800 is 600, hence the
  // rectangle 300, 150, 600, 300 expected below.
  Cmd->SetRect(Bounds(25400, 12700, 50800, 25400));
  const TDeviceCaps Caps = Printer.DeviceCaps();
  // The image has the size of the printer's page in pixels, so one image pixel is one printer
  // pixel and positions can be compared exactly.
  QImage Page(Caps.HorzRes, Caps.VertRes, QImage::Format_RGB32);
  Page.fill(Qt::white);
  {
    // The block ends the painter before the image is read; the canvas is detached first, while the
    // painter still exists.
    QPainter Painter(&Page);
    TCanvas Canvas(&Painter, Caps);
    Printer.BeginRecording(Canvas);
    EXPECT_TRUE(Cmd->Draw(Device.get()));
    Printer.EndRecording();
    Canvas.Detach();
  }
  EXPECT_EQ(Cmd->DrawRect(), Bounds(300, 150, 600, 300));
  // The frame of the graph, drawn at the printer's resolution, is the command's rectangle there.
  QRect Box;
  for (int Y = 0; Y < Page.height(); ++Y)
    for (int X = 0; X < Page.width(); ++X)
      if (Page.pixel(X, Y) == qRgb(0, 0, 255))
        Box = Box.united(QRect(X, Y, 1, 1));
  EXPECT_EQ(Box, QRect(300, 150, 600, 300));
}

TEST(PGraphReportLanguage, DescribesItsProperties)
{
  const TraTppComponentRTTI* RTTI = raGetRTTI(TppPGraph::ClassInfo());
  ASSERT_NE(RTTI, nullptr);
  EXPECT_EQ(RTTI->RefClass(), TppPGraph::ClassInfo());
  struct Case
  {
    const char* Name;
    bool Found;
    TraDataType Type;
    bool ReadOnly;
    const char* TypeName;
  };
  // The spellings vary in case because names are matched without regard to it. "Visible" has to
  // come from the inherited description, and "Wrapping" has none, so the rest of its row is not
  // compared.
  for (const Case& K :
       {Case{"units", true, daEnum, false, "TPGraphUnits"}, Case{"UNITS", true, daEnum, false, "TPGraphUnits"},
        Case{"PGraph", true, daClass, true, ""}, Case{"painting", true, daBoolean, true, ""},
        Case{"Visible", true, daBoolean, false, ""}, Case{"Wrapping", false, daString, false, ""}}) {
    SCOPED_TRACE(K.Name);
    TraPropRec Rec;
    ASSERT_EQ(RTTI->GetPropRec(TppPGraph::ClassInfo(), K.Name, Rec), K.Found);
    if (!K.Found)
      continue;
    EXPECT_EQ(Rec.DataType, K.Type);
    EXPECT_EQ(Rec.ReadOnly, K.ReadOnly);
    EXPECT_EQ(Rec.TypeName, K.TypeName);
    if (K.Type == daClass) {
      EXPECT_EQ(Rec.ClassType, TppPGraph::ClassInfo());
    }
  }
  std::vector<std::string> Names;
  RTTI->GetPropList(TppPGraph::ClassInfo(), Names);
  std::vector<std::string> BaseNames;
  raGetRTTI(TppComponent::ClassInfo())->GetPropList(TppComponent::ClassInfo(), BaseNames);
  // The list must equal that of the base class: the graph's own properties are found by name but
  // not listed.
  EXPECT_EQ(Names, BaseNames);
}

TEST(PGraphReportLanguage, ReadsAndWritesValues)
{
  TObjectPtr<TppPGraph> C = TComponent::Create<TppPGraph>();
  const TraTppComponentRTTI& RTTI = *raGetRTTI(TppPGraph::ClassInfo());
  Variant V;
  ASSERT_TRUE(RTTI.GetPropValue(C.get(), "Units", V));
  EXPECT_EQ(V.AsInteger(), static_cast<int32_t>(guInch));
  ASSERT_TRUE(RTTI.GetPropValue(C.get(), "PGraph", V));
  EXPECT_EQ(V.AsInt64(), static_cast<int64_t>(reinterpret_cast<intptr_t>(C->PGraph())));
  ASSERT_TRUE(RTTI.GetPropValue(C.get(), "painting", V));
  EXPECT_FALSE(V.AsBoolean());
  // A name unknown to the graph's description is passed on to the inherited one.
  ASSERT_TRUE(RTTI.GetPropValue(C.get(), "UserName", V));

  struct Case
  {
    Variant Value;
    TPGraphUnits Expected;
  };
  // The order matters: the last case leaves the units at guInch, the value the refused writes
  // below must not change.
  for (const Case& K : {Case{Variant(2), guMM}, Case{Variant("guPixels"), guPixels}, Case{Variant("GUINCH"), guInch}}) {
    ASSERT_TRUE(RTTI.SetPropValue(C.get(), "units", K.Value));
    EXPECT_EQ(C->Units(), K.Expected);
  }
  // Values outside the enumeration are refused and change nothing.
  for (const Variant& Bad : {Variant(3), Variant(-1), Variant("guFeet")}) {
    EXPECT_THROW(RTTI.SetPropValue(C.get(), "Units", Bad), ERangeError);
    EXPECT_EQ(C->Units(), guInch);
  }
  EXPECT_FALSE(RTTI.SetPropValue(C.get(), "Painting", Variant(true)));
  EXPECT_TRUE(RTTI.SetPropValue(C.get(), "Visible", Variant(false)));
  EXPECT_FALSE(C->Visible());
}

TEST(PGraphRegistration, KnownAtStartAndUndone)
{
  const auto Registered = [] {
    for (const TppComponentRegistration& R : ppRegisteredComponents())
      if (R.ComponentClass == TppPGraph::ClassInfo())
        return R;
    // An empty record stands for "not found"; Check tells it by its null class.
    return TppComponentRegistration{};
  };
  const auto Check = [&](bool Expected) {
    EXPECT_EQ(GetClass("TppPGraph") != nullptr, Expected);
    EXPECT_EQ(GetClass("TppDrawPGraph") != nullptr, Expected);
    EXPECT_EQ(Registered().ComponentClass != nullptr, Expected);
    EXPECT_EQ(dynamic_cast<const TraTppCustomPGraphRTTI*>(raGetRTTI(TppPGraph::ClassInfo())) != nullptr, Expected);
    EXPECT_EQ(raGetEnum("TPGraphUnits") != nullptr, Expected);
  };
  // No call comes before this one, so it shows what the static registration did at program start.
  Check(true);
  const TppComponentRegistration R = Registered();
  EXPECT_EQ(R.Page, "Standard Components");
  EXPECT_EQ(R.Position, 8);
  EXPECT_EQ(R.Caption, "PGraph");
  EXPECT_EQ(*raGetEnum("TPGraphUnits"), (std::vector<std::string>{"guPixels", "guInch", "guMM"}));
  TObjectPtr<TComponent> Made = CreateComponentByClassName("TppPGraph");
  EXPECT_TRUE(Is<TppPGraph>(Made.get()));

  UnRegisterppPGraph();
  Check(false);
  // The registries are shared by the whole test program, so the test has to leave the classes
  // registered for tests that run after it.
  RegisterppPGraph();
  RegisterppPGraph();
  Check(true);
}

} // namespace
