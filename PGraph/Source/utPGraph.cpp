#include "utPGraph.h"

#include "rtl/Math.h"

// TPStructure

void TPStructure::SetScaleValue(const char* Message, double& Field, double Value)
{
  if (Value <= 0)
    throw Exception(Message);
  if (SameValue(Field, Value))
    return;
  Field = Value;
  Changed();
  UpdateUnitFactor();
}

void TPStructure::SetMmViewPerDivisionX(double Value)
{
  SetScaleValue("MmViewPerDivisionX Must be > 0", FMmViewPerDivisionX, Value);
}

void TPStructure::SetMmViewPerDivisionY(double Value)
{
  SetScaleValue("MmViewPerDivisionY Must be > 0", FMmViewPerDivisionY, Value);
}

void TPStructure::SetMmPerSecondX(double Value) { SetScaleValue("MmPerSecondX Must be > 0", FMmPerSecondX, Value); }

void TPStructure::SetMmPerMvY(double Value) { SetScaleValue("MmPerMvY Must be > 0", FMmPerMvY, Value); }

void TPStructure::UpdateUnitFactor()
{
  if (FParentPGraph == nullptr || FParentPGraph->ComponentState().Has(csLoading))
    return;
  TCanvas* C = FParentPGraph->OffScreen().Canvas();
  if (C == nullptr)
    return;
  FUnitXFactor = FMmPerSecondX * PixelsPerMmX(C->Handle());
  FUnitYFactor = FMmPerMvY * PixelsPerMmY(C->Handle());
}

namespace {
int32_t PointsPerSecondOf(const TPLineYSeries* S)
{
  return S != nullptr ? S->PointsPerSecond() : DefaultPointsPerSecond;
}
double OneMvRangeOf(const TPLineYSeries* S) { return S != nullptr ? S->OneMvRange : DefaultOneMvRange; }
} // namespace

int32_t TPStructure::RealToPxlX(long double R, TPLineYSeries* ASeries) const
{
  return ScaleRealToPxlX(R, FUnitXFactor, PointsPerSecondOf(ASeries));
}

double TPStructure::PxlToRealX(long double R, TPLineYSeries* ASeries) const
{
  return ScalePxlToRealX(R, FUnitXFactor, PointsPerSecondOf(ASeries));
}

int32_t TPStructure::RoundPxlToRealX(long double R, TPLineYSeries* ASeries) const
{
  return Nearest(PxlToRealX(R, ASeries));
}

double TPStructure::RealToPxlY(double R, TPLineYSeries* ASeries) const
{
  return ScaleRealToPxlY(R, FUnitYFactor, OneMvRangeOf(ASeries));
}

int32_t TPStructure::RoundRealToPxlY(double R, TPLineYSeries* ASeries) const { return Nearest(RealToPxlY(R, ASeries)); }

int32_t TPStructure::RealSmallIntToPxlY(TPLineYSeries& ASeries, int32_t Index, int32_t NegativeConverter) const
{
  return RoundRealToPxlY(static_cast<double>(NegativeConverter) * ASeries.YValues().GetAsSmallint(Index), &ASeries);
}

double TPStructure::PxlToRealY(long double R, TPLineYSeries* ASeries) const
{
  return ScalePxlToRealY(R, FUnitYFactor, OneMvRangeOf(ASeries));
}
