/*
 * Puts a board on a report page through a draw command: PropertiesToDrawCommand fills the command
 * and stores a screen picture in it, and Draw paints the live board on the device it is given.
 * Each component keeps its graph in a TppHeldGraph while the graph control keeps the component as
 * its streaming parent; binding starts at SetStreamingParent, which calls SetGraphProperty, so
 * both sides agree. Removal notices clear these pointers when their target goes. The data-aware
 * component has a single curve, which is filled again from a command's own stream before that
 * command draws.
 */
#include "ppVGraph.h"

#include "DclUtils.h"

#include "classes/ClassRegistry.h"
#include "graphics/Metafile.h"
#include "report/ppDB.h"
#include "report/ppDevice.h"
#include "report/ppPrinter.h"
#include "report/ppRegistry.h"
#include "report/ppReport.h"

#include <span>
#include <vector>

namespace {
// Silver, the grid colour of a new board.
constexpr TColor NewBoardGridColor = 12632256;

// The board of Graph, also a streamed board that the graph has not connected yet; nullptr without one.
TVBoard* BoardOf(const TVGraph* Graph)
{
  if (Graph == nullptr)
    return nullptr;
  if (Graph->VBoard != nullptr)
    return Graph->VBoard;
  for (int32_t I = 0; I < Graph->ControlCount(); ++I)
    if (auto* Board = dynamic_cast<TVBoard*>(Graph->Controls(I)))
      return Board;
  return nullptr;
}

// A length of a command in micrometres as whole pixels of Printer.
int32_t PrinterPixels(int32_t Microns, TppResolutionType Resolution, const TppPrinter* Printer)
{
  // The two axes are converted apart because a printer's resolutions can differ. A width of 50800
  // micrometres is two inches, so it gives twice the horizontal dots per inch.
  return static_cast<int32_t>(ppFromMMThousandths(Microns, utPrinterPixels, Resolution, Printer));
}

void FillWithBoardColor(TCanvas& Canvas, const TVBoard& Board, const TRect& R)
{
  Canvas.Brush().SetColor(Board.Color());
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.FillRect(R);
}

// The board paints itself at (X, Y) in Canvas's pixels, at its own size and its device setup's factors.
void PaintBoard(TVBoard& Board, TCanvas& Canvas, int32_t X, int32_t Y)
{
  const TDeviceSetup& D = *Board.DeviceSetup();
  Board.PaintDCCur(&Canvas, D.FuctorX(), D.FuctorY(), X, Y, {smLeftPxl, smTopPxl}, false);
}

void FrameInBlack(TCanvas& Canvas, const TRect& R)
{
  // The canvas keeps the black brush and pen afterwards, so callers draw the frame last.
  Canvas.Brush().SetColor(clBlack);
  Canvas.Pen().SetColor(clBlack);
  Canvas.FrameRect(R);
}

// The picture file devices show: the board drawn against the screen on W x H screen pixels, framed inside them. None
// while the engine draws the board on the device itself.
void SetGenerationPicture(const TppComponent& Component, TppDrawImage& Command, TVBoard& Board, int32_t W, int32_t H,
                          bool Framed)
{
  if (Component.Report() != nullptr && Component.Report()->EngineDrawsLiveImages())
    return;
  TMetafile Metafile;
  {
    // The inner scope matters: a metafile canvas hands its recording to the metafile when it is
    // destroyed, so the picture is complete only after the closing brace. The null device stands
    // for the screen.
    TMetafileCanvas Canvas(Metafile, nullptr);
    FillWithBoardColor(Canvas, Board, Rect(0, 0, W, H));
    PaintBoard(Board, Canvas, 0, 0);
    if (Framed)
      FrameInBlack(Canvas, Rect(0, 0, W, H));
  }
  Metafile.SetWidth(W);
  Metafile.SetHeight(H);
  Command.Picture().SetGraphic(&Metafile);
}

// The board as vectors on the printer at the command's place, framed by a polygon through its corners.
void DrawOnPrinter(TppPrinterDevice& Device, TppDrawImage& Command, TVBoard& Board, bool Framed)
{
  TCanvas& Canvas = *Device.Canvas();
  // The position is calculated first, because DrawRect, DrawLeft and DrawTop are read below as
  // device pixels.
  Device.CalcDrawPosition(Command);
  Canvas.SetCopyMode(SRCCOPY);
  FillWithBoardColor(Canvas, Board, Command.DrawRect());
  Canvas.Brush().SetStyle(bsClear);
  PaintBoard(Board, Canvas, Command.DrawLeft(), Command.DrawTop());
  if (!Framed)
    return;
  Canvas.Brush().SetColor(clWhite);
  // The clear style is set after the colour, so that the polygon draws only its outline and the
  // board inside it stays visible.
  Canvas.Brush().SetStyle(bsClear);
  Canvas.Pen().SetColor(clBlack);
  const TRect& R = Command.DrawRect();
  // Four corners are enough, since a polygon closes itself from the last point to the first.
  Canvas.Polygon({TPoint{R.Left, R.Top}, TPoint{R.Right, R.Top}, TPoint{R.Right, R.Bottom}, TPoint{R.Left, R.Bottom}});
}

// The board on a graphics device: laid out on a picture of the command's size in pixels of an information printer
// of the preview's reference resolution (whatever printer is installed, so that the preview and the files show the
// same lines on every machine), against that device, and stretched into the command's rectangle.
void DrawOnScreen(TppGraphicsDevice& Device, TppDrawImage& Command, TVBoard& Board, bool Framed)
{
  // This works out the command's rectangle on the device, which the stretch and the frame below
  // read.
  Device.ScaleVertices(Command);
  TCanvas* Target = Device.Canvas();
  if (Target == nullptr)
    return;
  TppPrinter Reference(PreviewReferenceDpi, PreviewReferenceDpi);
  if (Command.Page() != nullptr)
    Reference.SetPrinterSetup(Command.Page()->PrinterSetup());
  // The size comes from the command and the reference printer alone, not from the target. Zooming
  // the preview therefore changes only the stretch and leaves the board's layout as it is.
  const int32_t W = PrinterPixels(Command.Width(), pprtHorizontal, &Reference);
  const int32_t H = PrinterPixels(Command.Height(), pprtVertical, &Reference);
  TMetafile Metafile;
  {
    TMetafileCanvas Canvas(Metafile, Reference.DC());
    FillWithBoardColor(Canvas, Board, Rect(0, 0, W, H));
    PaintBoard(Board, Canvas, 0, 0);
  }
  // The frame is the W x H pixels at the reference device's resolution.
  Metafile.SetWidth(W);
  Metafile.SetHeight(H);
  Target->SetCopyMode(SRCCOPY);
  Target->StretchDraw(Command.DrawRect(), Metafile);
  // The frame is drawn on the target after the stretch instead of inside the picture, so its
  // thickness is not scaled along with the board.
  if (Framed)
    FrameInBlack(*Target, Command.DrawRect());
}

// A graph control made for Component: owned by Component's owner (by nobody without one, then freed by Component),
// bound to it and named by the report engine.
template <class TControlClass> TControlClass* MakeGraphControl(TppComponent& Component)
{
  // Without an owner, release() gives up the only owning handle; the binding below is then what
  // lets the component find and free the control.
  TControlClass* Control = Component.Owner() != nullptr ? TComponent::Create<TControlClass>(*Component.Owner())
                                                        : TComponent::Create<TControlClass>().release();
  // Binding calls the component's SetGraphProperty, so its FGraph already holds the control when
  // this returns. That is why CreateRuler and CreateGraph do not store the result themselves.
  Control->SetStreamingParent(&Component);
  Control->SetName(Component.GetValidName(Control));
  return Control;
}

// What both components set on the graph they make: no bevels but a width of 1; a client-aligned board without
// border, X division base 100, Y division base 51.2 and the X axis in the middle.
void SetUpMadeGraph(TVGraph& Graph)
{
  Graph.SetBevelWidth(1);
  Graph.SetBevelInner(bvNone);
  Graph.SetBevelOuter(bvNone);
  TVBoard* Board = Graph.VBoard;
  if (Board == nullptr)
    return;
  Board->SetAlign(arClient);
  Board->SetBorderStyle(bsNone);
  Board->SetBorderWidth(0);
  TStructure& S = *Board->GraphBoard()->Structure();
  S.X()->OneDivision()->SetBase(100);
  // The long double literal keeps 51.2 from being rounded to double first.
  S.Y()->OneDivision()->SetBase(51.2L);
  S.Y()->AxisReference()->SetPercent(50);
}

} // namespace

// TppHeldGraph

TVBoard* TppHeldGraph::Board() const { return BoardOf(FGraph); }

void TppHeldGraph::Set(TVGraph* Value) { ppSetReference(FComponent, FGraph, Value); }

void TppHeldGraph::Free()
{
  TVGraph* Graph = FGraph;
  if (Graph == nullptr)
    return;
  // Forgetting comes before deleting: the removal notice sent while the graph is destroyed then no
  // longer matches FGraph, and the component is not left with a pointer to a dying object.
  Set(nullptr);
  TObjectDeleter{}(Graph);
}

void TppHeldGraph::Notification(const TComponent* AComponent, TOperation Operation)
{
  // The null test also protects the owner comparison below: a component without an owner returns
  // null there, which a null AComponent would match, freeing the graph for no reason.
  if (Operation != opRemove || AComponent == nullptr)
    return;
  if (AComponent == FGraph)
    FGraph = nullptr;
  else if (AComponent == FComponent.Owner())
    Free();
}

TVGraph* TppHeldGraph::ChangeOwner(TComponent* NewOwner)
{
  TComponent* OldOwner = FComponent.Owner();
  if (FComponent.ComponentState().Has(csDestroying) || NewOwner == OldOwner)
    return nullptr;
  TVGraph* Moved = nullptr;
  // Only a graph that belongs to the old owner moves. A graph without an owner, or with a
  // different one, stays where it is and is still held.
  if (TVGraph* Graph = FGraph; Graph != nullptr && OldOwner != nullptr && Graph->Owner() == OldOwner) {
    // The graph's boards go along: a board freed with the old owner would take its graph with it.
    std::vector<TComponent*> Boards;
    // The boards are collected before any ownership changes, and a board that has some other owner
    // is left with it.
    for (int32_t I = 0; I < Graph->ControlCount(); ++I)
      if (TControl* Board = Graph->Controls(I); Is<TVBoard>(Board) && Board->Owner() == OldOwner)
        Boards.push_back(Board);
    // Leaving the old owner unbinds the graph: it is held again before it moves on. Without a new owner the graph
    // owns its boards.
    OldOwner->RemoveComponent(Graph);
    Set(Graph);
    if (NewOwner != nullptr)
      NewOwner->InsertComponent(Graph);
    for (TComponent* Board : Boards)
      (NewOwner != nullptr ? NewOwner : Graph)->InsertComponent(Board);
    Moved = Graph;
  }
  // The qualified call runs the base version directly. A virtual call would land in the
  // component's own override, which calls this method again.
  FComponent.TppComponent::ChangeOwner(NewOwner);
  // Notification frees the graph when the owner goes, so the request to be told of that has to
  // move from the old owner to the new one.
  if (OldOwner != nullptr)
    FComponent.RemoveFreeNotification(OldOwner);
  FComponent.FreeNotification(NewOwner);
  return Moved;
}

// TppDrawVGraph

TppDrawVGraph::TppDrawVGraph(TComponent* AOwner) : TppDrawImage(AOwner) {}

void TppDrawVGraph::Assign(const TPersistent* Source)
{
  TppDrawImage::Assign(Source);
  // A source of another class gives only what the base class copies; the graph and the border
  // style then stay as they were.
  if (const auto* D = dynamic_cast<const TppDrawVGraph*>(Source)) {
    SetPrGraph(D->FPrGraph);
    FBorderStyle = D->FBorderStyle;
  }
}

void TppDrawVGraph::SetPrGraph(TVGraph* Value) { ppSetReference(*this, FPrGraph, Value); }

void TppDrawVGraph::Notification(TComponent* AComponent, TOperation Operation)
{
  TppDrawImage::Notification(AComponent, Operation);
  // From here on BoardOf receives null and Draw returns false, so the command never paints a graph
  // that is gone.
  if (Operation == opRemove && AComponent != nullptr && AComponent == FPrGraph)
    FPrGraph = nullptr;
}

bool TppDrawVGraph::Draw(TppDevice* aDevice)
{
  TVBoard* Board = BoardOf(FPrGraph);
  if (Board == nullptr)
    return false;
  if (auto* PrinterDevice = dynamic_cast<TppPrinterDevice*>(aDevice)) {
    // A printer device without a printer or a canvas paints nothing, yet the result is still true,
    // because the outer test has already claimed the device and the graphics branch is not tried.
    if (PrinterDevice->Printer() != nullptr && PrinterDevice->Canvas() != nullptr)
      DrawOnPrinter(*PrinterDevice, *this, *Board, FBorderStyle == bsSingle);
  } else if (auto* Graphics = dynamic_cast<TppGraphicsDevice*>(aDevice)) {
    DrawOnScreen(*Graphics, *this, *Board, FBorderStyle == bsSingle);
  }
  // The file devices draw Picture themselves.
  return true;
}

// TppVGraph

TppVGraph::TppVGraph(TComponent* AOwner) : TppCustomComponent(AOwner)
{
  SetDrawCommandClass(TppDrawVGraph::ClassInfo());
  if (AOwner != nullptr)
    FreeNotification(AOwner);
  // BorderStyle is stored in this command and nowhere else, so it must exist before that property
  // is read or written.
  FDrawCommand = TComponent::Create<TppDrawVGraph>();
}

TppVGraph::~TppVGraph()
{
  // The graph is freed while this object is still whole: a bound control unbinds itself in its
  // destructor and asks this component for HeldGraph on the way.
  FGraph.Free();
  FCurves.Clear();
  FDrawCommand.reset();
}

void TppVGraph::Loaded()
{
  TppCustomComponent::Loaded();
  if (TVBoard* Board = FGraph.Board()) {
    // Handlers that were set before the board existed were only stored; they are handed over now
    // that streaming has ended.
    Board->OnScaleX = FOnScaleX;
    Board->OnScaleY = FOnScaleY;
  }
}

TVGraph* TppVGraph::VGraph()
{
  if (FGraph.Graph() == nullptr)
    CreateRuler();
  // FGraph is read again instead of using CreateRuler's result, since binding the new control has
  // filled it.
  return FGraph.Graph();
}

TVGraph* TppVGraph::CreateRuler()
{
  TVGraph* Graph = MakeGraphControl<TVGraphControl>(*this);
  SetUpMadeGraph(*Graph);
  if (TVBoard* Board = Graph->VBoard) {
    Board->SetMajorMinorGridColor(NewBoardGridColor, NewBoardGridColor);
    Board->OnScaleX = FOnScaleX;
    Board->OnScaleY = FOnScaleY;
  }
  return Graph;
}

void TppVGraph::SetCurves(const TStrings& Value)
{
  FCurves.Assign(Value);
  if (TVBoard* Board = FGraph.Board())
    Board->SetCurves(FCurves);
}

void TppVGraph::SetOnScaleX(TOnScale Value)
{
  FOnScaleX = std::move(Value);
  // Value has been moved from by now, so the board must copy the stored handler and not the
  // parameter.
  if (TVBoard* Board = FGraph.Board())
    Board->OnScaleX = FOnScaleX;
}

void TppVGraph::SetOnScaleY(TOnScale Value)
{
  FOnScaleY = std::move(Value);
  if (TVBoard* Board = FGraph.Board())
    Board->OnScaleY = FOnScaleY;
}

void TppVGraph::SetBorderStyle(TBorderStyle Value)
{
  FDrawCommand->SetBorderStyle(Value);
  InvalidateDesigner();
}

TArrange TppVGraph::AlignVBoard() const
{
  const TVBoard* Board = FGraph.Board();
  return Board != nullptr ? Board->Align() : arNone;
}

void TppVGraph::SetAlignVBoard(TArrange Value)
{
  if (TVBoard* Board = FGraph.Board())
    Board->SetAlign(Value);
}

std::string TppVGraph::VBoardName() const
{
  const TVBoard* Board = FGraph.Board();
  return Board != nullptr ? Board->Name() : std::string();
}

// This sets only the component's side. The control's own parent stays as it is, so a full binding
// starts at the control's SetStreamingParent.
void TppVGraph::SetGraphProperty(TVGraph* aGraph) { FGraph.Set(aGraph); }

void TppVGraph::Notification(TComponent* AComponent, TOperation Operation)
{
  TppCustomComponent::Notification(AComponent, Operation);
  FGraph.Notification(AComponent, Operation);
}

void TppVGraph::ChangeOwner(TComponent* NewOwner)
{
  // Leaving the old owner made the control drop its streaming parent, and ChangeOwner restored
  // only the component's side. Without this call GetParentComponent would go on returning null.
  if (auto* Moved = dynamic_cast<TVGraphControl*>(FGraph.ChangeOwner(NewOwner)))
    Moved->SetStreamingParent(this);
}

void TppVGraph::AfterDesignerCreate()
{
  if (FGraph.Graph() == nullptr)
    CreateRuler();
}

void TppVGraph::GetChildren(const TGetChildProc& Proc, TComponent* Root) const
{
  (void)Root;
  // The walk reads the held graph directly and not through VGraph(), which would create one as a
  // side effect.
  if (FGraph.Graph() != nullptr && Proc)
    Proc(FGraph.Graph());
}

void TppVGraph::PropertiesToDrawCommand(TppDrawCommand* aDrawCommand)
{
  TppCustomComponent::PropertiesToDrawCommand(aDrawCommand);
  auto* Command = dynamic_cast<TppDrawVGraph*>(aDrawCommand);
  TVGraph* Graph = FGraph.Graph();
  TVBoard* Board = FGraph.Board();
  if (Command == nullptr || Board == nullptr)
    return;
  Command->SetPrGraph(Graph);
  Command->SetRect(PrintPosRect());
  Command->SetBorderStyle(BorderStyle());
  Command->SetDirectDraw(true);
  const int32_t W = spWidth();
  const int32_t H = spHeight();
  Graph->SetHeight(H);
  Graph->SetWidth(W);
  // A board aligned arNone does not follow its graph's size, so it is resized by hand; for other
  // alignments the size is left to the alignment.
  if (Board->Align() == arNone) {
    Board->SetHeight(Graph->Height());
    Board->SetWidth(Graph->Width());
  }
  // The picture comes last because it records the board as it stands, after the graph and the
  // board have taken the component's size.
  SetGenerationPicture(*this, *Command, *Board, W, H, BorderStyle() == bsSingle);
}

// TppDrawVDBGraph

TppDrawVDBGraph::TppDrawVDBGraph(TComponent* AOwner) : TppDrawImage(AOwner) {}

TppDrawVDBGraph::~TppDrawVDBGraph() = default;

void TppDrawVDBGraph::Assign(const TPersistent* Source)
{
  TppDrawImage::Assign(Source);
  const auto* D = dynamic_cast<const TppDrawVDBGraph*>(Source);
  // Assigning a command to itself must stop here: clearing Own below would empty the very stream
  // that is to be copied.
  if (D == nullptr || D == this)
    return;
  SetComponent(D->FComponent);
  FBorderStyle = D->FBorderStyle;
  TMemoryStream& Own = Stream();
  // Clearing happens even when the source has no stream, so no blob from an earlier assignment is
  // left behind.
  Own.Clear();
  if (D->FStream != nullptr) {
    // Copying starts at the current position, so the source is rewound first to get the whole
    // blob. It is rewound again afterwards, and so is the copy, so that the next reader of either
    // starts at X.
    D->FStream->SetPosition(0);
    Own.CopyFrom(*D->FStream, D->FStream->Size());
    D->FStream->SetPosition(0);
  }
  Own.SetPosition(0);
}

void TppDrawVDBGraph::SetComponent(TppVDBGraph* Value) { ppSetReference(*this, FComponent, Value); }

TMemoryStream& TppDrawVDBGraph::Stream()
{
  if (FStream == nullptr)
    FStream = std::make_unique<TMemoryStream>();
  return *FStream;
}

void TppDrawVDBGraph::Notification(TComponent* AComponent, TOperation Operation)
{
  TppDrawImage::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent != nullptr && AComponent == FComponent)
    FComponent = nullptr;
}

bool TppDrawVDBGraph::Draw(TppDevice* aDevice)
{
  if (FComponent == nullptr)
    return false;
  TVBoard* Board = FComponent->FGraph.Board();
  if (Board == nullptr)
    return false;
  // All commands of a component share its one curve, which may meanwhile hold the samples of
  // another record. Reading this command's own stream again makes the board show the record the
  // command was made for.
  if (FComponent->FVCurve != nullptr)
    FComponent->ReadCurve(Stream());
  // The centring is set before the event, so an OnDrawBoard handler that changes the board has the
  // last word.
  Board->SetCentralizeY(TCentralize::clOffset);
  if (FComponent->OnDrawBoard)
    FComponent->OnDrawBoard(FComponent, Board);
  // Unlike TppDrawVGraph::Draw, a printer device that lacks a printer or a canvas is not claimed
  // here: it falls through to the next test and can end in false.
  if (auto* PrinterDevice = dynamic_cast<TppPrinterDevice*>(aDevice);
      PrinterDevice != nullptr && PrinterDevice->Printer() != nullptr && PrinterDevice->Canvas() != nullptr) {
    DrawOnPrinter(*PrinterDevice, *this, *Board, true);
    return true;
  }
  if (auto* Screen = dynamic_cast<TppScreenDevice*>(aDevice)) {
    DrawOnScreen(*Screen, *this, *Board, FBorderStyle == bsSingle);
    return true;
  }
  return false;
}

// TppVDBGraph

TppVDBGraph::TppVDBGraph(TComponent* AOwner) : TppCustomComponent(AOwner), FPassword(LeadBlobPassword)
{
  SetDrawCommandClass(TppDrawVDBGraph::ClassInfo());
  if (AOwner != nullptr)
    FreeNotification(AOwner);
}

TppVDBGraph::~TppVDBGraph()
{
  // The pipeline gets its own handler back: it must not call into a component that is gone.
  ReleasePipeline();
  if (FVCurve != nullptr) {
    // The curve can outlive this component, so it must stop sending its removal notice here.
    RemoveFreeNotification(FVCurve);
    FVCurve = nullptr;
  }
  FGraph.Free();
}

TVGraph* TppVDBGraph::VGraph()
{
  if (FGraph.Graph() == nullptr)
    CreateGraph();
  return FGraph.Graph();
}

TVGraph* TppVDBGraph::CreateGraph()
{
  TVGraph* Graph = MakeGraphControl<TVDBGraphControl>(*this);
  SetUpMadeGraph(*Graph);
  if (TVBoard* Board = Graph->VBoard) {
    TGrid& Grid = *Board->GraphBoard()->Grid();
    Grid.X()->Minor()->Pen()->SetColor(NewBoardGridColor);
    Grid.X()->Major()->Pen()->SetColor(NewBoardGridColor);
    Grid.Y()->Minor()->Pen()->SetColor(NewBoardGridColor);
    Grid.Y()->Major()->Pen()->SetColor(NewBoardGridColor);
    Board->SetCentralizeY(FCentralizeY);
  }
  Graph->SetHeight(spHeight());
  Graph->SetWidth(spWidth());
  return Graph;
}

void TppVDBGraph::SetGraphProperty(TVGraph* aGraph) { FGraph.Set(aGraph); }

void TppVDBGraph::SetVCurve(TVCurve* Value)
{
  // Without a graph the value is dropped, not remembered, so the graph has to be bound before the
  // curve is set.
  if (Value == FVCurve || FGraph.Graph() == nullptr)
    return;
  // The class is compared exactly, so a class derived from TVCurve is refused as well. The test
  // stands before any change, and a throw leaves the old curve in place.
  if (Value != nullptr && Value->ClassType() != TVCurve::ClassInfo())
    throw Exception(VDBGraphCurveClassText);
  TVBoard* Board = FGraph.Board();
  if (FVCurve != nullptr) {
    // The curve may not be on the board: one that was set while loading is followed but not added
    // below.
    if (Board != nullptr && Board->FindCurve(FVCurve))
      Board->DeleteCurve(FVCurve);
    RemoveFreeNotification(FVCurve);
  }
  FVCurve = Value;
  if (FVCurve != nullptr) {
    // Followed also while loading, so that a curve that goes first is never drawn.
    FreeNotification(FVCurve);
    if (Board != nullptr && !ComponentState().Has(csLoading))
      Board->Add(FVCurve);
  }
  InvalidateDesigner();
}

void TppVDBGraph::SetCentralizeY(TCentralize Value)
{
  FCentralizeY = Value;
  // This lasts on the board only until the next PropertiesToDrawCommand or Draw, which both put
  // clOffset there; FCentralizeY keeps the chosen value.
  if (TVBoard* Board = FGraph.Board())
    Board->SetCentralizeY(Value);
}

void TppVDBGraph::SetDataField(const std::string& Value)
{
  TppCustomComponent::SetDataField(Value);
  InvalidateDesigner();
}

void TppVDBGraph::SetDataPipeline(TppDataPipeline* Value)
{
  // The old pipeline is read before the base setter replaces it, since the comparison below needs
  // both.
  TppDataPipeline* Old = DataPipeline();
  TppCustomComponent::SetDataPipeline(Value);
  if (Value == Old)
    return;
  // FSavedDataChange has room for one handler, so the old pipeline must get its own back before
  // the new pipeline's handler is stored there.
  ReleasePipeline();
  // Only database pipelines are chained; with another kind, or with null, both chain fields stay
  // empty.
  if (auto* Pipeline = dynamic_cast<TppDBPipeline*>(Value)) {
    FChainedPipeline = Pipeline;
    FSavedDataChange = Pipeline->OnDataChange;
    // The handler captures this component, so it must be taken off the pipeline before the
    // component goes. It runs the saved handler first and then refreshes the designer.
    Pipeline->OnDataChange = [this](TObject* Sender) {
      if (FSavedDataChange)
        FSavedDataChange(Sender);
      InvalidateDesigner();
    };
  }
}

void TppVDBGraph::ReleasePipeline()
{
  if (FChainedPipeline != nullptr)
    FChainedPipeline->OnDataChange = FSavedDataChange;
  // With both fields emptied a second call does nothing, so the destructor can call this whether
  // or not a pipeline is chained.
  FChainedPipeline = nullptr;
  FSavedDataChange = nullptr;
}

void TppVDBGraph::Notification(TComponent* AComponent, TOperation Operation)
{
  TppCustomComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent != nullptr) {
    if (AComponent == FVCurve)
      FVCurve = nullptr;
    if (AComponent == FChainedPipeline) {
      // The pipeline is already going, so the fields are just dropped; ReleasePipeline would write
      // a handler into it.
      FChainedPipeline = nullptr;
      FSavedDataChange = nullptr;
    }
  }
  FGraph.Notification(AComponent, Operation);
}

void TppVDBGraph::ChangeOwner(TComponent* NewOwner)
{
  if (auto* Moved = dynamic_cast<TVDBGraphControl*>(FGraph.ChangeOwner(NewOwner)))
    Moved->SetStreamingParent(this);
}

void TppVDBGraph::AfterDesignerCreate()
{
  if (FGraph.Graph() == nullptr)
    CreateGraph();
}

void TppVDBGraph::GetChildren(const TGetChildProc& Proc, TComponent* Root) const
{
  (void)Root;
  if (FGraph.Graph() != nullptr && Proc)
    Proc(FGraph.Graph());
}

void TppVDBGraph::ReadCurve(TMemoryStream& Stream)
{
  if (FVCurve == nullptr)
    return;
  FVCurve->Reset();
  // X and Y lie back to back in the stream: the second BRead starts where the first one stopped,
  // so the two reads cannot be swapped. Each buffer needs its password before it is read.
  Stream.SetPosition(0);
  FVCurve->XValues()->SetPassword(FPassword);
  FVCurve->XValues()->BRead(&Stream, 0, nullptr);
  FVCurve->YValues()->SetPassword(FPassword);
  FVCurve->YValues()->BRead(&Stream, 0, nullptr);
  Stream.SetPosition(0);
}

void TppVDBGraph::PropertiesToDrawCommand(TppDrawCommand* aDrawCommand)
{
  TppCustomComponent::PropertiesToDrawCommand(aDrawCommand);
  auto* Command = dynamic_cast<TppDrawVDBGraph*>(aDrawCommand);
  TVBoard* Board = FGraph.Board();
  if (Command == nullptr || Board == nullptr)
    return;
  Command->SetRect(PrintPosRect());
  TMemoryStream& Stream = Command->Stream();
  // The stream is emptied before the field is looked at. With an inactive pipeline, an unknown
  // field or a value without bytes, the command then carries no blob instead of the one from the
  // record before.
  Stream.Clear();
  Command->SetComponent(this);
  TppDataPipeline* Pipeline = DataPipeline();
  TppField Field;
  // The tests run from left to right: the pipeline is checked for null before it is used, and
  // Field only receives the lookup's result, while the type and the value are fetched by name.
  if (IsDataAware() && !DataField().empty() && Pipeline != nullptr && Pipeline->Active() &&
      Pipeline->FindField(DataField(), Field)) {
    const TppDataType Type = Pipeline->GetFieldDataType(DataField());
    if (Type == dtBLOB || Type == dtGraphic) {
      const Variant Value = Pipeline->GetFieldValue(DataField());
      if (Value.VarType() == varBytes) {
        const std::vector<uint8_t> Bytes = Value.AsBytes();
        Stream.WriteBytes(std::span<const uint8_t>(Bytes));
      }
      // This runs even when no bytes were written, so the curve is reset for this record too.
      ReadCurve(Stream);
    }
  }
  // Centring and samples are both in place before the picture below is recorded, since the picture
  // keeps what the board shows at that moment.
  Board->SetCentralizeY(TCentralize::clOffset);
  Command->SetDirectDraw(true);
  // The frame follows the command's own border style, as this component has no such property.
  SetGenerationPicture(*this, *Command, *Board, spWidth(), spHeight(), Command->BorderStyle() == bsSingle);
}

// TppBoundGraphControl

template <class TComponentClass> TppBoundGraphControl<TComponentClass>::~TppBoundGraphControl()
{
  // A component that still holds this control forgets it here, so it keeps no pointer to a
  // destroyed graph.
  SetStreamingParent(nullptr);
}

template <class TComponentClass> void TppBoundGraphControl<TComponentClass>::SetStreamingParent(TComponent* Value)
{
  if (Value == FStreamingParent)
    return;
  // The comparison protects a component that has taken another graph in the meantime: if it now
  // holds B, unbinding A must not make it let go of B.
  if (auto* Old = dynamic_cast<TComponentClass*>(FStreamingParent); Old != nullptr && Old->HeldGraph() == this)
    Old->SetGraphProperty(nullptr);
  // A parent of any other class is stored as well but is given no graph; ReadState and
  // SetParentComponent filter such values out before they get here.
  ppSetReference(*this, FStreamingParent, Value);
  if (auto* New = dynamic_cast<TComponentClass*>(Value))
    New->SetGraphProperty(this);
}

template <class TComponentClass> void TppBoundGraphControl<TComponentClass>::ReadState(TComponent* ReaderParent)
{
  if (Is<TComponentClass>(ReaderParent))
    SetStreamingParent(ReaderParent);
}

template <class TComponentClass> void TppBoundGraphControl<TComponentClass>::SetParentComponent(TComponent* Value)
{
  if (Is<TComponentClass>(Value))
    SetStreamingParent(Value);
}

template <class TComponentClass>
void TppBoundGraphControl<TComponentClass>::Notification(TComponent* AComponent, TOperation Operation)
{
  TVGraph::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent == nullptr)
    return;
  // A parent that is going is only forgotten. SetStreamingParent would call back into an object
  // that is being destroyed.
  if (AComponent == FStreamingParent)
    FStreamingParent = nullptr;
  else if (AComponent == this)
    SetStreamingParent(nullptr); // leaving its owner, the control no longer hears of its parent
}

// The header declares these two instantiations extern, so the member functions defined above are
// generated here for the whole program. A further component class would need its own pair of
// lines.
template class TppBoundGraphControl<TppVGraph>;
template class TppBoundGraphControl<TppVDBGraph>;

// Registration

void RegisterppVGraph()
{
  // Boards print on the canvas of the current printer's open document.
  SetVGraphPrinterCanvas([]() -> TCanvas& {
    // The printer is looked up on every call, so a change of the current printer takes effect at
    // once. The result is a reference and cannot express "none", which is why both missing cases
    // throw.
    TppPrinter* Printer = ppCurrentPrinter();
    if (Printer == nullptr)
      throw EPrinter("No printer is installed");
    TCanvas* C = Printer->Canvas();
    if (C == nullptr)
      throw EPrinter("The printer \"" + Printer->PrinterName() + "\" has no canvas");
    return *C;
  });
  RegisterClasses({TppDrawVGraph::ClassInfo(), TppVGraph::ClassInfo(), TVGraphControl::ClassInfo(),
                   TppVDBGraph::ClassInfo(), TVDBGraphControl::ClassInfo(), TppDrawVDBGraph::ClassInfo()});
  ppRegisterComponent(TppVGraph::ClassInfo(), "Standard Components", 8, "VGraph");
  ppRegisterComponent(TppVDBGraph::ClassInfo(), "Data Components", 7, "VDBGraph");
}

void UnRegisterppVGraph()
{
  // The hook is withdrawn together with the classes, so boards no longer reach the printer canvas
  // through this code.
  SetVGraphPrinterCanvas(nullptr);
  ppUnRegisterComponent(TppVGraph::ClassInfo());
  ppUnRegisterComponent(TppVDBGraph::ClassInfo());
  UnRegisterClasses({TppDrawVGraph::ClassInfo(), TppVGraph::ClassInfo(), TVGraphControl::ClassInfo(),
                     TppVDBGraph::ClassInfo(), TVDBGraphControl::ClassInfo(), TppDrawVDBGraph::ClassInfo()});
}

namespace {
// The unit's registrations live as long as the program.
struct TUnitRegistration
{
  TUnitRegistration() { RegisterppVGraph(); }
  ~TUnitRegistration() { UnRegisterppVGraph(); }
  // Copying is ruled out because the destructor of a copy would unregister the classes a second
  // time.
  TUnitRegistration(const TUnitRegistration&) = delete;
  TUnitRegistration& operator=(const TUnitRegistration&) = delete;
};
// This is built during static initialisation and destroyed at program exit. The language does not
// fix its order against such objects in other source files, so whatever RegisterppVGraph calls has
// to work that early.
const TUnitRegistration UnitRegistration;
} // namespace
