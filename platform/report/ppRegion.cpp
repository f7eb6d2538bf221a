/*
 * Carries a region's children along with it and keeps a subreport and its child report pointing at
 * each other. A region passes band changes and shifts on to the components in FObjects and hands
 * its pen and brush to the draw command that frames them. For a subreport, SetChildReport is where
 * both ends of the link are joined, and creation and destruction go through it.
 */
#include "ppRegion.h"

#include "ppBands.h"
#include "ppDrawCmd.h"
#include "ppReport.h"

#include <algorithm>

// TppRegion

TppRegion::TppRegion(TComponent* AOwner) : TppComponent(AOwner)
{
  SetDrawCommandClass(TppDrawShape::ClassInfo());
  FBrush.SetStyle(bsClear);
}

TppRegion::~TppRegion()
{
  // The children are not freed with the region, so their pointers back to it are cleared.
  for (TppComponent* C : FObjects)
    C->FRegion = nullptr;
  FObjects.clear();
}

void TppRegion::SetBand(TppBand* Value)
{
  TppComponent::SetBand(Value);
  // A copy is walked because a child's SetBand may change FObjects; the back pointer and the list
  // entry are put back afterwards.
  for (TppComponent* C : std::vector<TppComponent*>(FObjects)) {
    C->SetBand(Value);
    C->FRegion = this;
    if (std::find(FObjects.begin(), FObjects.end(), C) == FObjects.end())
      FObjects.push_back(C);
  }
}

void TppRegion::SetmmLeft(int32_t Value)
{
  // The shift is taken before the base call changes mmLeft(): a region going from 10000 to 15000
  // moves a child at 12000 to 17000.
  const int32_t D = Value - mmLeft();
  TppComponent::SetmmLeft(Value);
  for (TppComponent* C : FObjects)
    C->SetmmLeft(C->mmLeft() + D);
}

void TppRegion::SetmmTop(int32_t Value)
{
  const int32_t D = Value - mmTop();
  TppComponent::SetmmTop(Value);
  for (TppComponent* C : FObjects)
    C->SetmmTop(C->mmTop() + D);
}

TppComponent* TppRegion::Objects(int32_t Index) const
{
  if (Index < 0 || Index >= ObjectCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FObjects[static_cast<size_t>(Index)];
}

void TppRegion::AddObject(TppComponent* C)
{
  if (std::find(FObjects.begin(), FObjects.end(), C) == FObjects.end())
    FObjects.push_back(C);
}

void TppRegion::RemoveObject(TppComponent* C) { std::erase(FObjects, C); }

std::vector<TppClassProperty> TppRegion::ClassProperties() { return {{"Brush", &FBrush}, {"Pen", &FPen}}; }

void TppRegion::PropertiesToDrawCommand(TppDrawCommand* aDrawCommand)
{
  TppComponent::PropertiesToDrawCommand(aDrawCommand);
  if (auto* S = dynamic_cast<TppDrawShape*>(aDrawCommand)) {
    S->SetShapeType(stRectangle);
    S->Brush().Assign(&FBrush);
    S->Pen().Assign(&FPen);
  }
}

// TppSubReport

TppSubReport::TppSubReport(TComponent* AOwner) : TppComponent(AOwner) { SetStretch(true); }

TppSubReport::~TppSubReport() { SetChildReport(nullptr); }

void TppSubReport::SetChildReport(TppChildReport* Value)
{
  if (Value == FChildReport)
    return;
  if (FChildReport != nullptr)
    FChildReport->FParent = nullptr;
  // A child has one parent, so its former subreport lets go first. That call clears
  // Value->FParent, which is why the new parent is set last.
  if (Value != nullptr && Value->FParent != nullptr)
    Value->FParent->SetChildReport(nullptr);
  ppSetReference(*this, FChildReport, Value);
  if (FChildReport != nullptr)
    FChildReport->FParent = this;
}

TppChildReport* TppSubReport::CreateChildReport()
{
  auto* Child = Owner() != nullptr ? TComponent::Create<TppChildReport>(*Owner()) : nullptr;
  if (Child == nullptr)
    throw EReportError("A subreport without owner cannot make its child report");
  // An earlier child is only unlinked, not freed.
  SetChildReport(Child);
  return Child;
}

void TppSubReport::Notification(TComponent* AComponent, TOperation Operation)
{
  TppComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FChildReport)
    FChildReport = nullptr;
}
