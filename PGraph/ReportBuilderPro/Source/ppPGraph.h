#pragma once
// An ECG graph on a report page.
//
// TppPGraph creates its TPGraph on first use (PGraph) and owns it; the graph is set up entirely in code (units,
// scale, grid, axes, borders, series). At page generation the component hands the engine a TppDrawPGraph that refers
// to the live graph and carries a vector picture of it drawn against the screen. The command draws the graph as
// vectors straight onto a printer, as a fresh picture laid out against an information printer of the preview's
// reference resolution (whatever printer is installed) on the screen preview, and leaves its picture to the file
// devices (PDF, page images).
//
// RegisterppPGraph makes the classes known for streaming, to the designer's palette and to the report language; it
// runs when the program starts, and UnRegisterppPGraph undoes it.
//
// Ownership: the component owns the graph it creates and its spare draw command; a draw command only refers to its
// graph and forgets it when the graph goes. Errors: the graph's drawing errors pass through; the report language
// raises ERangeError for a Units value outside TPGraphUnits.

#include "report/ppComponent.h"
#include "report/ppDrawCmd.h"
#include "report/ppRegistry.h"
#include "utPGraph.h"

class TppDevice;
class TppGraphicsDevice;
class TppPrinter;

class TppDrawPGraph : public TppDrawImage
{
  ORVAN_COMPONENT_CLASS(TppDrawPGraph, TppDrawImage)

  explicit TppDrawPGraph(TComponent* AOwner);

  // Also takes PrGraph from another TppDrawPGraph (the picture comes with the inherited part).
  void Assign(const TPersistent* Source) override;

  // The graph drawn; not owned. Cleared when the graph is freed.
  TPGraph* PrGraph() const { return FPrGraph; }
  void SetPrGraph(TPGraph* Value);

  // False without a graph. A printer device with a printer gets the graph as vectors on its canvas; a graphics
  // device (the screen preview) a picture laid out at the preview's reference resolution, stretched into the command's
  // rectangle; other devices nothing here (they show Picture). True otherwise.
  bool Draw(TppDevice* aDevice) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  // Lays Graph out on a picture against ReferenceDC at Printer's resolution and stretches it into DrawRect on Device's
  // canvas.
  void DrawToMetafile(const TppPrinter* Printer, TppGraphicsDevice& Device, HDC ReferenceDC, TPGraph* Graph);

  TPGraph* FPrGraph = nullptr;
};

class TppCustomPGraph : public TppCustomComponent
{
  ORVAN_CLASS(TppCustomPGraph, TppCustomComponent)

  explicit TppCustomPGraph(TComponent* AOwner) : TppCustomComponent(AOwner) {}

  // The graph, created when needed; not owned by the caller.
  virtual TPGraph* GetPGraph() = 0;
  // Whether the graph exists.
  virtual bool GraphAssigned() const = 0;

  // The graph's settings objects; reading creates the graph when needed.
  TPGrid& Grid() { return GetPGraph()->Grid(); }
  TPGutter& Gutter() { return GetPGraph()->Gutter(); }
  TPMargins& Margins() { return GetPGraph()->Margins(); }
  TPAxes& Axes() { return GetPGraph()->Axes(); }
  TPBorder& BorderInner() { return GetPGraph()->BorderInner(); }
  TPBorder& BorderOuter() { return GetPGraph()->BorderOuter(); }
  TPStructure& Structure() { return GetPGraph()->Structure(); }
  // Reading creates the graph; writing reaches only a graph that exists.
  TPGraphUnits Units() { return GetPGraph()->Units(); }
  void SetUnits(TPGraphUnits Value);
  bool Wrapping() { return GetPGraph()->Wrapping(); }
  void SetWrapping(bool Value);
};

class TppPGraph : public TppCustomPGraph
{
  ORVAN_COMPONENT_CLASS(TppPGraph, TppCustomPGraph)

  // 200 x 200 screen pixels, no graph yet.
  explicit TppPGraph(TComponent* AOwner);
  ~TppPGraph() override;

  TPGraph* PGraph() { return GetPGraph(); }
  bool Painting() const { return FPainting; }
  // A draw command made with the component; owned by it. Nothing reads it.
  TppDrawPGraph* DrawCommand() const { return FDrawCommand.get(); }
  // Puts aGraph in place of the graph; a graph the component does not own stays its owner's.
  void SetGraphProperty(TPGraph* aGraph);

  TPGraph* GetPGraph() override;
  bool GraphAssigned() const override { return FGraph != nullptr; }

  // With a TppDrawPGraph and a graph: the command refers to the graph, takes the print position, draws directly,
  // and carries a picture of the graph drawn against the screen.
  void PropertiesToDrawCommand(TppDrawCommand* aDrawCommand) override;
  // A component dropped by the designer gets its graph at once.
  void AfterDesignerCreate() override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TPGraph* CreateGraph();

  TPGraph* FGraph = nullptr; // owned as a component when created here
  TObjectPtr<TppDrawPGraph> FDrawCommand;
  bool FPainting = false;
};

// The report language's view of TppPGraph: "PGraph" (read-only; the object travels as its address), "Painting"
// (read-only) and "Units" (the enumeration "TPGraphUnits", as its ordinal or a value name) besides the inherited
// properties.
class TraTppCustomPGraphRTTI : public TraTppComponentRTTI
{
public:
  TClass RefClass() const override;
  void GetPropList(TClass aClass, std::vector<std::string>& aPropList) const override;
  bool GetPropRec(TClass aClass, const std::string& aPropName, TraPropRec& aPropRec) const override;
  bool GetPropValue(TObject* aObject, const std::string& aPropName, Variant& aValue) const override;
  bool SetPropValue(TObject* aObject, const std::string& aPropName, const Variant& aValue) const override;
};

// Registers TppDrawPGraph and TppPGraph for streaming, TppPGraph on the palette page "Standard Components" at
// position 8 with the caption "PGraph", its report-language type information and the enumeration "TPGraphUnits".
// Runs when the program starts; calling it again changes nothing.
void RegisterppPGraph();
// Undoes RegisterppPGraph.
void UnRegisterppPGraph();
