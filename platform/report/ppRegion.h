#pragma once
// Regions and subreports: components that hold other content.
//
// A region groups components (SetRegion on each) and prints a frame (Pen, Brush) behind them; it moves its children
// when it shifts and, with Stretch, grows with them. An invisible region prints none of its children.
//
// A subreport prints a child report inside its band: with pbChild the child's title, detail band (once per record of
// its pipeline) and summary stack up at the subreport's place and push what shifts relative to it; with pbSection the
// child prints as a section of its own on new pages, with its header and footer. The child report is not owned by
// the subreport (its owner frees it).

#include "graphics/GraphicsObjects.h"
#include "ppComponent.h"

#include <vector>

class TppChildReport;

class TppRegion : public TppComponent
{
  ORVAN_COMPONENT_CLASS(TppRegion, TppComponent)

  explicit TppRegion(TComponent* AOwner);
  ~TppRegion() override;

  void SetBand(TppBand* Value) override;
  // Children follow the region.
  void SetmmLeft(int32_t Value) override;
  void SetmmTop(int32_t Value) override;

  TBrush& Brush() { return FBrush; }
  TPen& Pen() { return FPen; }

  int32_t ObjectCount() const { return static_cast<int32_t>(FObjects.size()); }
  // Not owned by the caller.
  TppComponent* Objects(int32_t Index) const;

  std::vector<TppClassProperty> ClassProperties() override;
  void PropertiesToDrawCommand(TppDrawCommand* aDrawCommand) override;

private:
  friend class TppComponent;
  void AddObject(TppComponent* C);
  void RemoveObject(TppComponent* C);

  TBrush FBrush;
  TPen FPen;
  std::vector<TppComponent*> FObjects; // not owned
};

class TppSubReport : public TppComponent
{
  ORVAN_COMPONENT_CLASS(TppSubReport, TppComponent)

  explicit TppSubReport(TComponent* AOwner);
  ~TppSubReport() override;

  // The child report; not owned.
  TppChildReport* ChildReport() const { return FChildReport; }
  void SetChildReport(TppChildReport* Value);
  // Makes a child report owned by the subreport's owner and sets it.
  TppChildReport* CreateChildReport();

  TppPrintBehaviorType PrintBehavior() const { return FPrintBehavior; }
  void SetPrintBehavior(TppPrintBehaviorType Value) { FPrintBehavior = Value; }
  // A section starts its page numbers at 1.
  bool ResetPageNo() const { return FResetPageNo; }
  void SetResetPageNo(bool Value) { FResetPageNo = Value; }
  // The child prints with the parent's printer setup.
  bool ParentPrinterSetup() const { return FParentPrinterSetup; }
  void SetParentPrinterSetup(bool Value) { FParentPrinterSetup = Value; }
  // The child's bands are as wide as the subreport (else as the page).
  bool ParentWidth() const { return FParentWidth; }
  void SetParentWidth(bool Value) { FParentWidth = Value; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TppChildReport;
  TppChildReport* FChildReport = nullptr;
  TppPrintBehaviorType FPrintBehavior = pbChild;
  bool FResetPageNo = false;
  bool FParentPrinterSetup = true;
  bool FParentWidth = true;
};
