#pragma once
// A V board on a report page: TppVGraph (the measurement rulers of the report templates) and TppVDBGraph, its
// data-aware twin, which draws a lead blob read from a field of its data pipeline.
//
// Each component holds a graph control (TVGraphControl, TVDBGraphControl: a TVGraph with its TVBoard) that is owned by
// the component's owner, so that it is found by name as the component's child in a form resource, but freed by the
// component: in its destructor and when its owner goes (the control's board stays with the owner, which frees it). A
// control that goes first is forgotten, so it is never freed twice, whatever the order in which the owner frees its
// components. TppVDBGraph chains its pipeline's OnDataChange and gives it back when it leaves the pipeline or goes.
//
// At page generation the component hands the engine a draw command that refers to the live graph and carries a
// vector picture of the board drawn against the screen. The command draws the board as vectors straight onto a
// printer, as a fresh picture laid out against an information printer of the preview's reference resolution
// (whatever printer is installed) and stretched into its rectangle on the screen preview, and leaves its picture to
// the file devices (PDF, page images). The engine asks a command to draw while its page is generated, so nothing keeps
// the graph for later.
//
// CreateRulerControl builds the graph control of a template ruler as the templates' resource holds it.
// RegisterppVGraph makes the classes known for streaming and to the designer's palette when the program starts;
// UnRegisterppVGraph undoes it.
//
// Linux counterparts: there is no resource reader, so ReadState takes the parent the reader would name; the controls
// never get a parent window (the window style the original clears does not exist here). GetChildren hands the graph
// to a callback, as the designer walks a component's children.
//
// Errors: TppVDBGraph::SetVCurve raises Exception "Only TVCurve is supported!" for any class other than TVCurve; the
// board's drawing errors and the zip errors of a blob that does not open with the component's Password pass through.

#include "report/ppComponent.h"
#include "report/ppDrawCmd.h"
#include "rtl/Streams.h"
#include "rtl/StringList.h"

#include "VGraph.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TppDevice;
class TppVGraph;
class TppVDBGraph;

inline constexpr char VDBGraphCurveClassText[] = "Only TVCurve is supported!";

// Receives the children of a component (the designer's walk).
using TGetChildProc = std::function<void(TComponent* Child)>;
// Called before a data-aware board is drawn.
using TOnDrawBoard = std::function<void(TObject* Sender, TVBoard* VBoard)>;

// The graph a report component holds: owned by the component's owner, freed by the component.
class TppHeldGraph
{
public:
  explicit TppHeldGraph(TppComponent& AComponent) : FComponent(AComponent) {}
  TppHeldGraph(const TppHeldGraph&) = delete;
  TppHeldGraph& operator=(const TppHeldGraph&) = delete;

  // Not owned by the caller.
  TVGraph* Graph() const { return FGraph; }
  // The graph's board; also a streamed board its graph has not connected yet. nullptr without one.
  TVBoard* Board() const;
  // Holds Value in place of the graph (the old one is not freed).
  void Set(TVGraph* Value);
  // Frees the graph it holds, after forgetting it.
  void Free();
  // The component's owner going frees the graph; the graph going is forgotten.
  void Notification(const TComponent* AComponent, TOperation Operation);
  // The component's ChangeOwner: nothing while it is destroyed or when NewOwner is its owner; a graph of the current
  // owner moves to NewOwner with its boards, then the component itself moves and follows NewOwner. Returns the graph
  // that moved (its binding to the component is to be made again), else nullptr.
  TVGraph* ChangeOwner(TComponent* NewOwner);

private:
  TppComponent& FComponent;
  TVGraph* FGraph = nullptr;
};

// The draw command of TppVGraph.
class TppDrawVGraph : public TppDrawImage
{
  ORVAN_COMPONENT_CLASS(TppDrawVGraph, TppDrawImage)

  explicit TppDrawVGraph(TComponent* AOwner);

  // Also takes PrGraph and BorderStyle from another TppDrawVGraph.
  void Assign(const TPersistent* Source) override;

  // The graph drawn; not owned. Cleared when the graph goes.
  TVGraph* PrGraph() const { return FPrGraph; }
  void SetPrGraph(TVGraph* Value);
  // bsSingle (the default) frames the board.
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value) { FBorderStyle = Value; }

  // False without a graph with a board. A printer device with a printer gets the board as vectors at the command's
  // place; a graphics device (the screen preview) a picture laid out at the preview's reference resolution, stretched
  // into the command's rectangle; other devices nothing here (they show Picture). True otherwise.
  bool Draw(TppDevice* aDevice) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TVGraph* FPrGraph = nullptr;
  TBorderStyle FBorderStyle = bsSingle;
};

// A graph control bound to a report component of class TComponentClass, its streaming parent. The classes below use
// it with the two components.
template <class TComponentClass> class TppBoundGraphControl : public TVGraph
{
public:
  explicit TppBoundGraphControl(TComponent* AOwner) : TVGraph(AOwner) {}
  ~TppBoundGraphControl() override;

  // The component the control belongs to; not owned, forgotten when it goes or when the control leaves its owner.
  // Setting unbinds the old component (when it holds this control) and binds a new one of TComponentClass to the
  // control.
  TComponent* StreamingParent() const { return FStreamingParent; }
  void SetStreamingParent(TComponent* Value);
  // Before a resource reader reads the control's values: binds the control to ReaderParent (the component the
  // reader reads it for) when that is of TComponentClass.
  void ReadState(TComponent* ReaderParent);

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override { return FStreamingParent; }
  // Binds to Value when it is of TComponentClass; anything else is ignored.
  void SetParentComponent(TComponent* Value);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TComponent* FStreamingParent = nullptr;
};

// The graph control a TppVGraph holds; it names its component to its board (VGraphName).
class TVGraphControl : public TppBoundGraphControl<TppVGraph>
{
  ORVAN_COMPONENT_CLASS(TVGraphControl, TVGraph)

  explicit TVGraphControl(TComponent* AOwner) : TppBoundGraphControl(AOwner) {}

  TComponent* GetStreamingParent() override { return StreamingParent(); }
};

// A measurement ruler on a report page.
class TppVGraph : public TppCustomComponent
{
  ORVAN_COMPONENT_CLASS(TppVGraph, TppCustomComponent)

  explicit TppVGraph(TComponent* AOwner);
  ~TppVGraph() override;

  // Once the template is read, the board takes the scale events.
  void Loaded() override;

  // The streamed graph; without one, a ruler graph is made on the first read (owned by the component's owner).
  TVGraph* VGraph();
  // The graph held, or nullptr; reading makes none.
  TVGraph* HeldGraph() const { return FGraph.Graph(); }
  // Made with the component and owned by it; it keeps BorderStyle.
  TppDrawVGraph* DrawCommand() const { return FDrawCommand.get(); }
  // Curve names for the board; writing copies them, also into the board's list when a graph exists.
  const TStringList& Curves() const { return FCurves; }
  void SetCurves(const TStrings& Value);
  bool Painting = false;
  // Let the owner reword a scale label; copied to the board when a graph with a board exists.
  const TOnScale& OnScaleX() const { return FOnScaleX; }
  void SetOnScaleX(TOnScale Value);
  const TOnScale& OnScaleY() const { return FOnScaleY; }
  void SetOnScaleY(TOnScale Value);
  // Kept in the draw command (bsSingle by default).
  TBorderStyle BorderStyle() const { return FDrawCommand->BorderStyle(); }
  void SetBorderStyle(TBorderStyle Value);
  // The board's alignment: arNone without a graph; writing reaches only a graph that exists.
  TArrange AlignVBoard() const;
  void SetAlignVBoard(TArrange Value);
  // The board's component name; empty without a graph.
  std::string VBoardName() const;
  // Holds aGraph as the graph (the control's StreamingParent setter calls it).
  void SetGraphProperty(TVGraph* aGraph);

  // With a TppDrawVGraph and a graph with a board: the command refers to the graph, takes the print position and the
  // border style and draws directly; the graph (and a board aligned arNone) takes the component's size in screen
  // pixels, and the command carries a picture of the board drawn against the screen.
  void PropertiesToDrawCommand(TppDrawCommand* aDrawCommand) override;
  // A component dropped by the designer gets its ruler graph at once.
  void AfterDesignerCreate() override;
  // Takes a graph of the current owner (with its board) along.
  void ChangeOwner(TComponent* NewOwner) override;
  // Proc receives the graph when there is one.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) const;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TVGraph* CreateRuler();

  TppHeldGraph FGraph{*this};
  TObjectPtr<TppDrawVGraph> FDrawCommand;
  TStringList FCurves;
  TOnScale FOnScaleX;
  TOnScale FOnScaleY;
};

// The draw command of TppVDBGraph: a copy of the blob it draws and the component whose board draws it.
class TppDrawVDBGraph : public TppDrawImage
{
  ORVAN_COMPONENT_CLASS(TppDrawVDBGraph, TppDrawImage)

  explicit TppDrawVDBGraph(TComponent* AOwner);
  ~TppDrawVDBGraph() override;

  // From another TppDrawVDBGraph also the component and a copy of its whole blob (rewound).
  void Assign(const TPersistent* Source) override;

  // The component; not owned, cleared when it goes.
  TppVDBGraph* Component() const { return FComponent; }
  void SetComponent(TppVDBGraph* Value);
  // The blob copied at generation, made on first use; owned.
  TMemoryStream& Stream();
  bool HasStream() const { return FStream != nullptr; }
  // bsSingle (the default) frames the board on the screen; the printer frame is drawn always.
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value) { FBorderStyle = Value; }

  // False without a component (or its graph with a board) and for devices other than a printer device with a
  // printer and the screen device. Before drawing, the component's curve reads the command's blob again and the
  // board centres its curves by their offset.
  bool Draw(TppDevice* aDevice) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TppVDBGraph* FComponent = nullptr;
  std::unique_ptr<TMemoryStream> FStream;
  TBorderStyle FBorderStyle = bsSingle;
};

// The graph control a TppVDBGraph holds; VGraphName of its board stays empty.
class TVDBGraphControl : public TppBoundGraphControl<TppVDBGraph>
{
  ORVAN_COMPONENT_CLASS(TVDBGraphControl, TVGraph)

  explicit TVDBGraphControl(TComponent* AOwner) : TppBoundGraphControl(AOwner) {}
};

// A board that draws the lead blob of a field of its data pipeline.
class TppVDBGraph : public TppCustomComponent
{
  ORVAN_COMPONENT_CLASS(TppVDBGraph, TppCustomComponent)

  explicit TppVDBGraph(TComponent* AOwner);
  ~TppVDBGraph() override;

  // The graph; made on the first read when there is none (owned by the component's owner).
  TVGraph* VGraph();
  // The graph held, or nullptr; reading makes none.
  TVGraph* HeldGraph() const { return FGraph.Graph(); }
  bool Painting = false;
  void SetGraphProperty(TVGraph* aGraph);

  // The curve drawn; not owned, cleared when it goes. Nothing without a graph; a class other than TVCurve raises
  // "Only TVCurve is supported!".
  TVCurve* VCurve() const { return FVCurve; }
  void SetVCurve(TVCurve* Value);
  // clOffset by default; copied to the board when a graph exists. Drawing centres by offset whatever it says.
  TCentralize CentralizeY() const { return FCentralizeY; }
  void SetCentralizeY(TCentralize Value);
  // The zip password of the blobs read (the lead-blob password at first).
  const std::string& Password() const { return FPassword; }
  void SetPassword(const std::string& Value) { FPassword = Value; }
  TOnDrawBoard OnDrawBoard;

  void SetDataField(const std::string& Value) override;
  // A database pipeline's OnDataChange is chained while it is this component's pipeline, and given back after.
  void SetDataPipeline(TppDataPipeline* Value) override;
  bool IsDataAware() const override { return true; }

  // With a TppDrawVDBGraph and a graph with a board: the command takes the place, this component and a copy of the
  // field's blob (which the curve reads), and carries a picture of the board drawn against the screen.
  void PropertiesToDrawCommand(TppDrawCommand* aDrawCommand) override;
  void AfterDesignerCreate() override;
  void ChangeOwner(TComponent* NewOwner) override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) const;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TppDrawVDBGraph;
  TVGraph* CreateGraph();
  // The curve (when set) reads X and Y from the start of Stream with Password; Stream is rewound.
  void ReadCurve(TMemoryStream& Stream);
  void ReleasePipeline();

  TppHeldGraph FGraph{*this};
  TVCurve* FVCurve = nullptr;
  TCentralize FCentralizeY = TCentralize::clOffset;
  std::string FPassword;
  TppDataPipeline* FChainedPipeline = nullptr; // whose OnDataChange is chained
  TNotifyEvent FSavedDataChange;
};

extern template class TppBoundGraphControl<TppVGraph>;
extern template class TppBoundGraphControl<TppVDBGraph>;

// The values of one measurement ruler of the report templates that differ from ruler to ruler.
struct TRulerTemplate
{
  double mmScreen = 10;      // the X division: its length in millimetres,
  long double Reality = 10;  // its real units
  long double Base = 10;     // and its unzoomed real units
  int32_t XLocate = 2;       // the X axis reference's Locate, pixels
  TArrange Align = arClient; // the board's alignment as stored
  int32_t BoardWidth = 0;    // the board's size as stored, pixels
  int32_t BoardHeight = 0;
};

// Makes the graph control of a template ruler right after its component, as the templates' resource streams it: owned
// by the component's owner, bound to the component (StreamingParent), named "VGraphControl<n>", with a board
// "VBoard<n>" of T's size (the graph's own board when the owner is not loading), and every setting the rulers share:
// component BorderStyle bsNone and AlignVBoard T.Align; graph at (-1280, 0), 56 pixels high and as wide as the board
// with the graph's border of 3 pixels on both sides, no outer bevel, no dragging, visible; board at (3, 3) without
// scroll bars, frame or border, CentralizeY clNone, X axis at 1 % (Locate T.XLocate), X division T's with factor 1,
// Y axis Locate 0, Y division 10 mm = 51.2 (base 51.2) with factor 0.6, zoom 1 on both axes with an inactive
// reference point, no axis lines (gray pen), the four grids invisible with silver pens, notches of -3 (major) and -2
// (minor, 10 per division) below the X axis only and overlapping, scale labels along X only in "MS Sans Serif" of
// -11 (overlapping, no curve begin points), no draw offsets, device setup factors 1 and zooms -1 (the board's own)
// without clearing, sides, frame or percentages, overflow sign "+" shown, bevel width 1, no millimetre divisions and
// the font "Arial" of -11. A board aligned arClient fills its graph's client area once the graph is read, as a streamed
// aligned board does; the stored size holds for the boards aligned arNone.
//
// Call it while the owner is loading (the board connects when the loading ends); the board's X division is set per
// report afterwards through VGraph()->VBoard->GraphBoard()->Structure()->X()->OneDivision()->Init(...).
TVGraphControl* CreateRulerControl(TppVGraph& Component, const TRulerTemplate& T);

// Registers the six classes for streaming, TppVGraph on the palette page "Standard Components" at position 8 with
// the caption "VGraph" and TppVDBGraph on "Data Components" at position 7 with "VDBGraph". Runs when the program
// starts; calling it again changes nothing.
void RegisterppVGraph();
// Undoes RegisterppVGraph.
void UnRegisterppVGraph();
