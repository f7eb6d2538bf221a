#pragma once
// Report components: the base of everything a band prints, and the base of custom components.
//
// A component is owned by its owner (the form or data module that declares it) and printed by the band it is
// placed in (SetBand); a component inside a region belongs to the region's band as well. Its place is kept in
// micrometres relative to the band (mmLeft ... mmHeight); Left, Top, Width and Height read and write it in the
// report's units (inches while the component belongs to no report), spLeft ... spHeight in screen pixels.
//
// While a page is generated the engine fires OnPrint (handlers may change Visible), sets PrintPosRect (the place on
// the page in micrometres), makes a draw command of DrawCommandClass and calls PropertiesToDrawCommand with it.
// Errors: a component cannot shift relative to itself or to a component that shifts relative to it (EReportError).

#include "classes/Component.h"
#include "graphics/Types.h"
#include "ppTypes.h"

#include <functional>
#include <string>
#include <vector>

class TppBand;
class TppCustomReport;
class TppDataPipeline;
class TppDrawCommand;
class TppRegion;

// A published property whose value is an object, for walking a component's fonts, pens and brushes.
struct TppClassProperty
{
  std::string Name;
  TPersistent* Value = nullptr; // not owned by the caller
};

class TppComponent : public TComponent
{
  ORVAN_COMPONENT_CLASS(TppComponent, TComponent)

  explicit TppComponent(TComponent* AOwner);
  ~TppComponent() override;

  // The band that prints the component; not owned. Setting moves the component to the end of Value's list.
  TppBand* Band() const { return FBand; }
  virtual void SetBand(TppBand* Value);
  // The report of the band, or nullptr. Not owned by the caller.
  TppCustomReport* Report() const;
  // The region holding the component, or nullptr; setting also places it in the region's band. Not owned.
  TppRegion* Region() const { return FRegion; }
  void SetRegion(TppRegion* Value);

  const std::string& UserName() const { return FUserName; }
  void SetUserName(const std::string& Value) { FUserName = Value; }
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value) { FVisible = Value; }

  int32_t mmLeft() const { return FLeft; }
  int32_t mmTop() const { return FTop; }
  int32_t mmWidth() const { return FWidth; }
  int32_t mmHeight() const { return FHeight; }
  virtual void SetmmLeft(int32_t Value) { FLeft = Value; }
  virtual void SetmmTop(int32_t Value) { FTop = Value; }
  virtual void SetmmWidth(int32_t Value) { FWidth = Value < 0 ? 0 : Value; }
  virtual void SetmmHeight(int32_t Value) { FHeight = Value < 0 ? 0 : Value; }
  void SetmmBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
  int32_t mmRight() const { return FLeft + FWidth; }
  int32_t mmBottom() const { return FTop + FHeight; }

  float Left() const { return ToUnits(FLeft, pprtHorizontal); }
  float Top() const { return ToUnits(FTop, pprtVertical); }
  float Width() const { return ToUnits(FWidth, pprtHorizontal); }
  float Height() const { return ToUnits(FHeight, pprtVertical); }
  void SetLeft(float Value) { SetmmLeft(FromUnits(Value, pprtHorizontal)); }
  void SetTop(float Value) { SetmmTop(FromUnits(Value, pprtVertical)); }
  void SetWidth(float Value) { SetmmWidth(FromUnits(Value, pprtHorizontal)); }
  void SetHeight(float Value) { SetmmHeight(FromUnits(Value, pprtVertical)); }

  int32_t spLeft() const;
  int32_t spTop() const;
  int32_t spWidth() const;
  int32_t spHeight() const;
  void SetspLeft(int32_t Value);
  void SetspTop(int32_t Value);
  void SetspWidth(int32_t Value);
  void SetspHeight(int32_t Value);

  // Space left below the component before a component that shifts relative to it, micrometres and report units.
  int32_t mmBottomOffset() const { return FBottomOffset; }
  void SetmmBottomOffset(int32_t Value) { FBottomOffset = Value < 0 ? 0 : Value; }
  float BottomOffset() const { return ToUnits(FBottomOffset, pprtVertical); }
  void SetBottomOffset(float Value) { SetmmBottomOffset(FromUnits(Value, pprtVertical)); }
  // The component prints BottomOffset below the component it shifts relative to (or takes that component's place
  // when it does not print). Not owned; cleared when that component goes.
  TppComponent* ShiftRelativeTo() const { return FShiftRelativeTo; }
  void SetShiftRelativeTo(TppComponent* Value);
  // Whether the component grows with its content (memos, regions, subreports).
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value) { FStretch = Value; }

  // Data-aware components read DataField of DataPipeline. The pipeline is not owned.
  TppDataPipeline* DataPipeline() const { return FDataPipeline; }
  virtual void SetDataPipeline(TppDataPipeline* Value);
  const std::string& DataField() const { return FDataField; }
  virtual void SetDataField(const std::string& Value) { FDataField = Value; }
  virtual bool IsDataAware() const { return false; }

  // The place on the page where the component prints now, micrometres.
  const TRect& PrintPosRect() const { return FPrintPosRect; }
  void SetPrintPosRect(const TRect& Value) { FPrintPosRect = Value; }

  // The class of the draw commands the component makes (a TppDrawCommand class that can be created by name).
  TClass DrawCommandClass() const { return FDrawCommandClass; }
  void SetDrawCommandClass(TClass Value) { FDrawCommandClass = Value; }
  // Fills a draw command: the base sets its place from PrintPosRect and the component's name.
  virtual void PropertiesToDrawCommand(TppDrawCommand* aDrawCommand);
  // Called when a designer drops the component; nothing by default.
  virtual void AfterDesignerCreate() {}
  // Asks the designer to draw the component again; there is no designer on Linux, so nothing happens.
  void InvalidateDesigner() {}
  // A name for AComponent that no component of this component's owner carries: its class name without the leading
  // "T" and a number.
  std::string GetValidName(const TComponent* AComponent) const;
  // Moves the component to another owner (nothing when it is being destroyed or NewOwner is its owner).
  virtual void ChangeOwner(TComponent* NewOwner);

  // The published properties whose value is an object, sorted by name (Font, Brush, Pen, ...).
  virtual std::vector<TppClassProperty> ClassProperties();

  TNotifyEvent OnPrint;
  // Engine use: fires OnPrint.
  virtual void DoOnPrint();
  // Engine use: works out what the component prints on this page (texts, lines) for a width in micrometres and
  // answers the height it needs; a component that does not stretch answers its own height.
  virtual int32_t CalcPrintHeight(int32_t Width);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  float ToUnits(int32_t Microns, TppResolutionType R) const;
  int32_t FromUnits(float Value, TppResolutionType R) const;
  TppUnitType Units() const;

private:
  friend class TppBand;
  friend class TppRegion;

  TppBand* FBand = nullptr;
  TppRegion* FRegion = nullptr;
  std::string FUserName;
  bool FVisible = true;
  int32_t FLeft = 0;
  int32_t FTop = 0;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  int32_t FBottomOffset = 0;
  TppComponent* FShiftRelativeTo = nullptr;
  bool FStretch = false;
  TppDataPipeline* FDataPipeline = nullptr;
  std::string FDataField;
  TRect FPrintPosRect;
  TClass FDrawCommandClass;
};

// The base of components written outside the engine: they choose their draw-command class (a TppDrawImage
// descendant, as a rule) and fill it in PropertiesToDrawCommand.
class TppCustomComponent : public TppComponent
{
  ORVAN_COMPONENT_CLASS(TppCustomComponent, TppComponent)

  explicit TppCustomComponent(TComponent* AOwner);
};

// Points Field at Value and keeps a free notification between Self and the component referenced, so that Self's
// Notification can clear Field when that component goes.
template <class T> void ppSetReference(TComponent& Self, T*& Field, T* Value)
{
  if (Value == Field)
    return;
  if (Field != nullptr)
    Self.RemoveFreeNotification(Field);
  Field = Value;
  if (Field != nullptr)
    Self.FreeNotification(Field);
}

// A name not used by any component Owner owns: Prefix followed by the lowest number from 1 that is free.
std::string ppGetUniqueName(const TComponent* Owner, const std::string& Prefix);
