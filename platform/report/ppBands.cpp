/*
 * Keeps the links between a band, its report and its components consistent from both ends. The
 * report has one slot per band kind, and SetReport updates the slot and the band's pointer
 * together. Components enter and leave the list through their own SetBand.
 */
#include "ppBands.h"

#include "ppComponent.h"
#include "ppReport.h"

#include <algorithm>

TppBand::TppBand(TComponent* AOwner, TppBandKind AKind) : TComponent(AOwner), FKind(AKind)
{
  if (AKind == bkSummary || AKind == bkTitle)
    FPrintHeight = phDynamic;
}

TppBand::~TppBand()
{
  // Frees the report's slot first, then clears each component's pointer directly, since going
  // through SetBand would change the list during the loop.
  SetReport(nullptr);
  for (TppComponent* C : FObjects)
    C->FBand = nullptr;
  FObjects.clear();
}

void TppBand::SetReport(TppCustomReport* Value)
{
  if (Value == FReport)
    return;
  // The slot is cleared only while it still holds this band.
  if (FReport != nullptr && FReport->FBands[FKind] == this)
    FReport->FBands[FKind] = nullptr;
  FReport = nullptr;
  if (Value != nullptr) {
    if (TppBand* Old = Value->FBands[FKind])
      Old->FReport = nullptr;
    Value->FBands[FKind] = this;
    FReport = Value;
  }
}

float TppBand::Height() const
{
  // Without a report the height is taken as inches.
  const TppUnitType U = FReport != nullptr ? FReport->Units() : utInches;
  return static_cast<float>(ppFromMMThousandths(FHeight, U, pprtVertical, nullptr));
}

void TppBand::SetHeight(float Value)
{
  const TppUnitType U = FReport != nullptr ? FReport->Units() : utInches;
  SetmmHeight(ppToMMThousandths(Value, U, pprtVertical, nullptr));
}

TppComponent* TppBand::Objects(int32_t Index) const
{
  if (Index < 0 || Index >= ObjectCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FObjects[static_cast<size_t>(Index)];
}

void TppBand::AddObject(TppComponent* C)
{
  if (std::find(FObjects.begin(), FObjects.end(), C) == FObjects.end())
    FObjects.push_back(C);
}

void TppBand::RemoveObject(TppComponent* C) { std::erase(FObjects, C); }
