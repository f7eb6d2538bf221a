/*
 * Shows a TPGraph on a report page, on output devices and to the report language. TppPGraph
 * creates its graph on the first read; at page generation PropertiesToDrawCommand passes that same
 * graph by pointer to a TppDrawPGraph, with the print position and, unless the engine draws live
 * images, a metafile recorded against the screen. Draw later chooses the route by the device's
 * class. Component and command share the live graph without copying it, so each depends on
 * Notification to drop its pointer when the graph is freed. A static object at the end makes the
 * registrations and removes them at exit.
 */
#include "ppPGraph.h"

#include "classes/ClassRegistry.h"
#include "graphics/Metafile.h"
#include "report/ppDevice.h"
#include "report/ppPrinter.h"
#include "report/ppReport.h"
#include "rtl/SysUtils.h"

#include <cmath>
#include <memory>

namespace {
// Each screen pixel of the preview picture counts as 4/3 of a pixel in its frame (one point at 96 dpi).
constexpr double PointsPerScreenPixel = 4.0 / 3.0;
// The graph is a little larger than the component, as the designer shows it.
constexpr int32_t GraphOversize = 6;
constexpr int32_t DefaultSizeScreenPixels = 200;

// A length of the command in micrometres as pixels of Printer.
int32_t PrinterPixels(int32_t Microns, TppResolutionType Resolution, const TppPrinter* Printer)
{
  // At 300 dpi a width of 50800 micrometres is 2 inches and so gives 600 pixels. Resolution
  // selects the axis, since a printer's horizontal and vertical dpi may differ.
  return Nearest(ppFromMMThousandths(Microns, utPrinterPixels, Resolution, Printer));
}

const std::vector<std::string>& GraphUnitNames()
{
  // The position in this list is the ordinal: GraphUnitsOf casts the index straight to
  // TPGraphUnits, so the order must follow the enumeration. The list is built on the first call
  // and is therefore ready when UnitRegistration asks for it during static initialisation.
  static const std::vector<std::string> Names = {"guPixels", "guInch", "guMM"};
  return Names;
}

TPGraphUnits GraphUnitsOf(const Variant& Value)
{
  // Text is matched without regard to case, so "GUINCH" gives index 1, guInch. Any other variant
  // is read as an ordinal from 0 to 2; 3 and -1 raise. The error comes before the caller has
  // changed anything.
  const std::vector<std::string>& Names = GraphUnitNames();
  if (Value.VarType() == varString) {
    const std::string Text = Value.AsString();
    for (size_t I = 0; I < Names.size(); ++I)
      if (SameText(Names[I], Text))
        return static_cast<TPGraphUnits>(I);
    throw ERangeError("\"" + Text + "\" is no value of TPGraphUnits");
  }
  const int32_t Ordinal = Value.AsInteger();
  if (Ordinal < 0 || Ordinal >= static_cast<int32_t>(Names.size()))
    throw ERangeError(std::to_string(Ordinal) + " is no value of TPGraphUnits");
  return static_cast<TPGraphUnits>(Ordinal);
}
} // namespace

// TppDrawPGraph

TppDrawPGraph::TppDrawPGraph(TComponent* AOwner) : TppDrawImage(AOwner) {}

void TppDrawPGraph::Assign(const TPersistent* Source)
{
  TppDrawImage::Assign(Source);
  // A source of another class leaves the present graph reference as it is. The setter is used
  // rather than a plain pointer copy, so that this command too is told when the graph goes.
  if (const auto* D = dynamic_cast<const TppDrawPGraph*>(Source))
    SetPrGraph(D->FPrGraph);
}

void TppDrawPGraph::SetPrGraph(TPGraph* Value) { ppSetReference(*this, FPrGraph, Value); }

void TppDrawPGraph::Notification(TComponent* AComponent, TOperation Operation)
{
  TppDrawImage::Notification(AComponent, Operation);
  // Without this, Draw would follow a pointer to a freed graph. Once cleared, Draw answers false.
  if (Operation == opRemove && AComponent == FPrGraph)
    FPrGraph = nullptr;
}

bool TppDrawPGraph::Draw(TppDevice* aDevice)
{
  // Tested before the device is looked at, so a command without a graph answers false for every
  // kind of device.
  if (FPrGraph == nullptr)
    return false;
  if (auto* PrinterDevice = dynamic_cast<TppPrinterDevice*>(aDevice)) {
    TppPrinter* Printer = PrinterDevice->Printer();
    TCanvas* Canvas = PrinterDevice->Canvas();
    if (Printer == nullptr || Canvas == nullptr)
      return true;
    // This must come before DrawLeft and DrawTop are read below, as they hold the position on the
    // printer page.
    PrinterDevice->CalcDrawPosition(*this);
    Canvas->SetCopyMode(SRCCOPY);
    Canvas->Brush().SetStyle(bsClear);
    const int32_t W = PrinterPixels(Width(), pprtHorizontal, Printer);
    const int32_t H = PrinterPixels(Height(), pprtVertical, Printer);
    FPrGraph->DrawOnCanvas(*Canvas, ::Rect(DrawLeft(), DrawTop(), DrawLeft() + W, DrawTop() + H));
  } else if (auto* Graphics = dynamic_cast<TppGraphicsDevice*>(aDevice)) {
    // Sets the draw rectangle for the device's scale; DrawToMetafile stretches the picture into
    // it, so this has to run first.
    Graphics->ScaleVertices(*this);
    // The picture is laid out against an information printer of the preview's reference resolution, whatever
    // printer is installed, so that the preview and the files show the same lines on every machine.
    TppPrinter Reference(PreviewReferenceDpi, PreviewReferenceDpi);
    if (Page() != nullptr)
      Reference.SetPrinterSetup(Page()->PrinterSetup());
    DrawToMetafile(&Reference, *Graphics, Reference.DC(), FPrGraph);
  }
  // The file devices draw Picture themselves.
  return true;
}

void TppDrawPGraph::DrawToMetafile(const TppPrinter* Printer, TppGraphicsDevice& Device, HDC ReferenceDC,
                                   TPGraph* Graph)
{
  if (Graph == nullptr)
    throw EAssertionFailed("The draw command has no graph");
  TCanvas* Target = Device.Canvas();
  if (Target == nullptr)
    return;
  const int32_t W = PrinterPixels(Width(), pprtHorizontal, Printer);
  const int32_t H = PrinterPixels(Height(), pprtVertical, Printer);
  TMetafile Metafile;
  {
    // The canvas lives in its own block so that it is closed before the metafile is sized and
    // played; as in the VCL, the recording reaches the metafile when its canvas is destroyed.
    TMetafileCanvas Canvas(Metafile, ReferenceDC);
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(clWhite);
    // The picture gets a white ground of its own, unlike the printer route, where the clear brush
    // leaves the paper untouched.
    Canvas.FillRect(::Rect(0, 0, W, H));
    Graph->DrawOnCanvas(Canvas, ::Rect(0, 0, W, H));
  }
  // The frame is the W x H pixels at the reference device's resolution.
  Metafile.SetWidth(W);
  Metafile.SetHeight(H);
  Target->SetCopyMode(SRCCOPY);
  // Layout and zoom stay apart here: the graph was laid out at W x H reference pixels, and only
  // the finished picture is scaled to the device's pixels.
  Target->StretchDraw(DrawRect(), Metafile);
}

// TppCustomPGraph

void TppCustomPGraph::SetUnits(TPGraphUnits Value)
{
  // GetPGraph would create a graph just to take the value. A value written too early is dropped,
  // and a graph created later starts in guInch.
  if (GraphAssigned())
    GetPGraph()->SetUnits(Value);
}

void TppCustomPGraph::SetWrapping(bool Value)
{
  if (GraphAssigned())
    GetPGraph()->SetWrapping(Value);
}

// TppPGraph

TppPGraph::TppPGraph(TComponent* AOwner) : TppCustomPGraph(AOwner)
{
  SetDrawCommandClass(TppDrawPGraph::ClassInfo());
  SetspHeight(DefaultSizeScreenPixels);
  SetspWidth(DefaultSizeScreenPixels);
  if (AOwner != nullptr)
    FreeNotification(AOwner);
  FDrawCommand = TComponent::Create<TppDrawPGraph>();
}

TppPGraph::~TppPGraph()
{
  TPGraph* Graph = FGraph;
  // Cleared before the delete, so that a removal notice arriving meanwhile finds no match and
  // nothing reaches a half-destroyed graph through the member.
  FGraph = nullptr;
  if (Graph != nullptr) {
    // Ownership decides: a graph created here is deleted, while a foreign one is only no longer
    // followed.
    if (Graph->Owner() == this)
      TObjectDeleter{}(Graph);
    else
      RemoveFreeNotification(Graph);
  }
  FDrawCommand.reset();
}

TPGraph* TppPGraph::CreateGraph()
{
  auto* Graph = TComponent::Create<TPGraph>(*this);
  Graph->SetUnits(guInch);
  Graph->KeepScrollBarsHidden = true;
  Graph->ScrollBarHorizontal().SetVisible(false);
  Graph->ScrollBarVertical().SetVisible(false);
  Graph->SetName(GetValidName(Graph));
  // The size is taken once, at creation: 200 + 6 = 206 pixels by default. Printing does not depend
  // on it, as DrawOnCanvas is given its rectangle.
  Graph->SetHeight(spHeight() + GraphOversize);
  Graph->SetWidth(spWidth() + GraphOversize);
  return Graph;
}

TPGraph* TppPGraph::GetPGraph()
{
  // Also makes a fresh graph after Notification or SetGraphProperty has left the pointer null.
  if (FGraph == nullptr)
    FGraph = CreateGraph();
  return FGraph;
}

void TppPGraph::SetGraphProperty(TPGraph* aGraph)
{
  if (aGraph == FGraph)
    return;
  // A graph of another owner is followed, so that the component forgets it when it goes.
  if (FGraph != nullptr && FGraph->Owner() != this)
    RemoveFreeNotification(FGraph);
  FGraph = aGraph;
  if (FGraph != nullptr && FGraph->Owner() != this)
    FreeNotification(FGraph);
}

void TppPGraph::Notification(TComponent* AComponent, TOperation Operation)
{
  TppCustomPGraph::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent != nullptr && AComponent == FGraph)
    FGraph = nullptr;
}

void TppPGraph::AfterDesignerCreate() { FGraph = GetPGraph(); }

void TppPGraph::PropertiesToDrawCommand(TppDrawCommand* aDrawCommand)
{
  TppCustomPGraph::PropertiesToDrawCommand(aDrawCommand);
  auto* Command = dynamic_cast<TppDrawPGraph*>(aDrawCommand);
  // The inherited call has already filled in the general properties; a command of another class or
  // a missing graph gets nothing more. GraphAssigned is asked instead of GetPGraph, so that
  // generating a page creates no graph.
  if (Command == nullptr || !GraphAssigned())
    return;
  Command->SetPrGraph(FGraph);
  const TRect& Pos = PrintPosRect();
  Command->SetLeft(Pos.Left);
  Command->SetTop(Pos.Top);
  Command->SetHeight(Pos.Height());
  Command->SetWidth(Pos.Width());
  Command->SetDirectDraw(true);
  // The screen picture is for devices that draw no graph themselves; the engine draws it on each.
  if (Report() != nullptr && Report()->EngineDrawsLiveImages())
    return;

  const TRect R = Rect(0, 0, spWidth(), spHeight());
  const int32_t Dpi = GetDeviceCaps(nullptr, LOGPIXELSY);
  TMetafile Metafile;
  // Hundredths of a millimetre: at 96 dpi, 150 screen pixels become 150 x 4/3 = 200, and 200 x
  // 2540 / 96 = 5291.7 is rounded to 5292. The vertical dpi serves both sides.
  Metafile.SetMMHeight(Nearest(spHeight() * PointsPerScreenPixel * 2540 / Dpi));
  Metafile.SetMMWidth(Nearest(spWidth() * PointsPerScreenPixel * 2540 / Dpi));
  {
    TMetafileCanvas Canvas(Metafile, nullptr);
    FGraph->DrawOnCanvas(Canvas, R);
  }
  Command->Picture().SetGraphic(&Metafile);
}

// TraTppCustomPGraphRTTI

TClass TraTppCustomPGraphRTTI::RefClass() const { return TppPGraph::ClassInfo(); }

void TraTppCustomPGraphRTTI::GetPropList(TClass aClass, std::vector<std::string>& aPropList) const
{
  // PGraph, Painting and Units are not added to the list; GetPropRec still finds them by name.
  TraTppComponentRTTI::GetPropList(aClass, aPropList);
}

bool TraTppCustomPGraphRTTI::GetPropRec(TClass aClass, const std::string& aPropName, TraPropRec& aPropRec) const
{
  if (SameText(aPropName, "PGraph"))
    aPropRec = TraPropRec{"PGraph", daClass, {}, TppPGraph::ClassInfo(), true};
  else if (SameText(aPropName, "Painting"))
    aPropRec = TraPropRec{"Painting", daBoolean, {}, nullptr, true};
  else if (SameText(aPropName, "Units"))
    aPropRec = TraPropRec{"Units", daEnum, "TPGraphUnits", nullptr, false};
  else
    return TraTppComponentRTTI::GetPropRec(aClass, aPropName, aPropRec);
  return true;
}

bool TraTppCustomPGraphRTTI::GetPropValue(TObject* aObject, const std::string& aPropName, Variant& aValue) const
{
  auto* Component = dynamic_cast<TppPGraph*>(aObject);
  if (Component == nullptr)
    return TraTppComponentRTTI::GetPropValue(aObject, aPropName, aValue);
  // Reading "PGraph" or "Units" goes through GetPGraph and so creates a missing graph; "Painting"
  // does not.
  if (SameText(aPropName, "PGraph"))
    aValue = static_cast<int64_t>(reinterpret_cast<intptr_t>(Component->PGraph()));
  else if (SameText(aPropName, "Painting"))
    aValue = Component->Painting();
  else if (SameText(aPropName, "Units"))
    aValue = static_cast<int32_t>(Component->Units());
  else
    return TraTppComponentRTTI::GetPropValue(aObject, aPropName, aValue);
  return true;
}

bool TraTppCustomPGraphRTTI::SetPropValue(TObject* aObject, const std::string& aPropName, const Variant& aValue) const
{
  auto* Component = dynamic_cast<TppPGraph*>(aObject);
  if (Component != nullptr && SameText(aPropName, "Units")) {
    // The value is converted first, so a bad one raises even when there is no graph to receive it.
    Component->SetUnits(GraphUnitsOf(aValue));
    return true;
  }
  return TraTppComponentRTTI::SetPropValue(aObject, aPropName, aValue);
}

// Registration

void RegisterppPGraph()
{
  RegisterClasses({TppDrawPGraph::ClassInfo(), TppPGraph::ClassInfo()});
  ppRegisterComponent(TppPGraph::ClassInfo(), "Standard Components", 8, "PGraph");
  raRegisterRTTI(std::make_shared<TraTppCustomPGraphRTTI>());
  raRegisterEnum("TPGraphUnits", GraphUnitNames());
}

void UnRegisterppPGraph()
{
  raUnRegisterEnum("TPGraphUnits");
  raUnRegisterRTTI(TppPGraph::ClassInfo());
  ppUnRegisterComponent(TppPGraph::ClassInfo());
  UnRegisterClasses({TppDrawPGraph::ClassInfo(), TppPGraph::ClassInfo()});
}

namespace {
// The unit's registrations live as long as the program.
struct TUnitRegistration
{
  TUnitRegistration() { RegisterppPGraph(); }
  ~TUnitRegistration() { UnRegisterppPGraph(); }
  // A copy would run the destructor a second time and remove the registrations while they are
  // still needed.
  TUnitRegistration(const TUnitRegistration&) = delete;
  TUnitRegistration& operator=(const TUnitRegistration&) = delete;
};
const TUnitRegistration UnitRegistration;
} // namespace
