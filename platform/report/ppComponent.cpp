/*
 * Implements the placing, linking and naming shared by all report components. Positions are stored
 * in micrometres, and the unit and screen-pixel accessors convert on each call, so a change of the
 * report's units needs no update here. SetBand and SetRegion work together to keep a component in
 * the same band as its region, and references to other components are cleared through
 * Notification.
 */
#include "ppComponent.h"

#include "graphics/DeviceCaps.h"
#include "ppBands.h"
#include "ppDB.h"
#include "ppDrawCmd.h"
#include "ppRegion.h"
#include "ppReport.h"
#include "rtl/SysUtils.h"

// TppComponent

TppComponent::TppComponent(TComponent* AOwner) : TComponent(AOwner), FDrawCommandClass(TppDrawCommand::ClassInfo()) {}

// Takes the component off both lists, which hold plain pointers and would otherwise point at a
// destroyed object.
TppComponent::~TppComponent()
{
  if (FRegion != nullptr)
    FRegion->RemoveObject(this);
  if (FBand != nullptr)
    FBand->RemoveObject(this);
  FRegion = nullptr;
  FBand = nullptr;
}

void TppComponent::SetBand(TppBand* Value)
{
  if (Value == FBand)
    return;
  if (FBand != nullptr)
    FBand->RemoveObject(this);
  FBand = Value;
  if (FBand != nullptr)
    FBand->AddObject(this);
  // A component cannot stay in a region that another band prints, so moving it elsewhere also
  // takes it out of the region.
  if (FRegion != nullptr && FRegion->Band() != Value) {
    FRegion->RemoveObject(this);
    FRegion = nullptr;
  }
}

TppCustomReport* TppComponent::Report() const { return FBand != nullptr ? FBand->Report() : nullptr; }

void TppComponent::SetRegion(TppRegion* Value)
{
  if (Value == this)
    throw EReportError("A region cannot hold itself");
  if (Value == FRegion)
    return;
  if (FRegion != nullptr)
    FRegion->RemoveObject(this);
  FRegion = Value;
  if (FRegion != nullptr) {
    FRegion->AddObject(this);
    TppRegion* Keep = FRegion;
    // The region is set before the band, so SetBand sees matching bands and leaves the region
    // alone. Setting a null region skips this step, and the component stays in its band.
    SetBand(FRegion->Band());
    FRegion = Keep;
  }
}

// Goes through the virtual setters, so overrides in descendants run for each side. The base
// setters turn a negative width or height into 0.
void TppComponent::SetmmBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight)
{
  SetmmLeft(ALeft);
  SetmmTop(ATop);
  SetmmWidth(AWidth);
  SetmmHeight(AHeight);
}

TppUnitType TppComponent::Units() const
{
  const TppCustomReport* R = Report();
  return R != nullptr ? R->Units() : utInches;
}

float TppComponent::ToUnits(int32_t Microns, TppResolutionType R) const
{
  TppCustomReport* Rep = Report();
  // The printer is passed only for printer pixels, the unit that depends on its resolution.
  return static_cast<float>(ppFromMMThousandths(
      Microns, Units(), R, Rep != nullptr && Units() == utPrinterPixels ? Rep->Printer() : nullptr));
}

int32_t TppComponent::FromUnits(float Value, TppResolutionType R) const
{
  TppCustomReport* Rep = Report();
  return ppToMMThousandths(Value, Units(), R, Rep != nullptr && Units() == utPrinterPixels ? Rep->Printer() : nullptr);
}

namespace {
// Horizontal and vertical resolution are read separately because they may differ. At 96 pixels per
// inch, 25400 micrometres make 96 pixels.
int32_t ToScreen(int32_t Microns, bool Horizontal)
{
  const TDeviceCaps& S = ScreenDeviceCaps();
  return ppMicronsToPixels(Microns, Horizontal ? S.LogPixelsX : S.LogPixelsY);
}

int32_t FromScreen(int32_t Pixels, bool Horizontal)
{
  const TDeviceCaps& S = ScreenDeviceCaps();
  return ppPixelsToMicrons(Pixels, Horizontal ? S.LogPixelsX : S.LogPixelsY);
}
} // namespace

int32_t TppComponent::spLeft() const { return ToScreen(FLeft, true); }
int32_t TppComponent::spTop() const { return ToScreen(FTop, false); }
int32_t TppComponent::spWidth() const { return ToScreen(FWidth, true); }
int32_t TppComponent::spHeight() const { return ToScreen(FHeight, false); }
void TppComponent::SetspLeft(int32_t Value) { SetmmLeft(FromScreen(Value, true)); }
void TppComponent::SetspTop(int32_t Value) { SetmmTop(FromScreen(Value, false)); }
void TppComponent::SetspWidth(int32_t Value) { SetmmWidth(FromScreen(Value, true)); }
void TppComponent::SetspHeight(int32_t Value) { SetmmHeight(FromScreen(Value, false)); }

void TppComponent::SetShiftRelativeTo(TppComponent* Value)
{
  // Follows the chain from Value before anything is changed. If A shifts relative to B and B to C,
  // then giving C the reference A walks A, B, C and raises, and C keeps its old reference. Since
  // loops are refused here, the walk comes to an end.
  for (const TppComponent* C = Value; C != nullptr; C = C->FShiftRelativeTo)
    if (C == this)
      throw EReportError("Component " + Name() + " cannot shift relative to itself");
  ppSetReference(*this, FShiftRelativeTo, Value);
}

void TppComponent::SetDataPipeline(TppDataPipeline* Value) { ppSetReference(*this, FDataPipeline, Value); }

void TppComponent::PropertiesToDrawCommand(TppDrawCommand* aDrawCommand)
{
  if (aDrawCommand == nullptr)
    return;
  aDrawCommand->SetRect(FPrintPosRect);
  aDrawCommand->SetComponentName(Name());
}

std::string TppComponent::GetValidName(const TComponent* AComponent) const
{
  // A class named TppLabel gives the prefix "ppLabel" and so a first name of "ppLabel1". The size
  // check keeps a lone "T" from becoming an empty prefix.
  std::string Prefix = AComponent != nullptr ? AComponent->ClassName() : ClassName();
  if (Prefix.size() > 1 && (Prefix[0] == 'T' || Prefix[0] == 't'))
    Prefix.erase(0, 1);
  return ppGetUniqueName(Owner(), Prefix);
}

void TppComponent::ChangeOwner(TComponent* NewOwner)
{
  // A component being destroyed is already leaving its owner, so it must not be inserted into
  // another.
  if (ComponentState().Has(csDestroying) || NewOwner == Owner())
    return;
  if (Owner() != nullptr)
    Owner()->RemoveComponent(this);
  if (NewOwner != nullptr)
    NewOwner->InsertComponent(this);
}

std::vector<TppClassProperty> TppComponent::ClassProperties() { return {}; }

void TppComponent::DoOnPrint()
{
  if (OnPrint)
    OnPrint(this);
}

// The base ignores the width offered and keeps its designed height.
int32_t TppComponent::CalcPrintHeight(int32_t) { return FHeight; }

void TppComponent::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove)
    return;
  // Matched by address, so a removed component that is not referenced here changes nothing.
  if (AComponent == FShiftRelativeTo)
    FShiftRelativeTo = nullptr;
  if (AComponent == FDataPipeline)
    FDataPipeline = nullptr;
}

// TppCustomComponent

TppCustomComponent::TppCustomComponent(TComponent* AOwner) : TppComponent(AOwner) {}

std::string ppGetUniqueName(const TComponent* Owner, const std::string& Prefix)
{
  // With ppLabel1 and ppLabel3 taken, the loop stops at ppLabel2. Without an owner there is
  // nothing to clash with, so the number is 1.
  for (int32_t N = 1;; ++N) {
    std::string Name = Prefix + std::to_string(N);
    if (Owner == nullptr || Owner->FindComponent(Name) == nullptr)
      return Name;
  }
}
