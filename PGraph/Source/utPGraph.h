#pragma once
// The ECG graph: TPStructure, the paper scale (millimetres per division, per second and per millivolt, and the
// pixels per second and per millivolt of the device being painted).
//
// Errors: a scale value not above 0 raises Exception "<property> Must be > 0" (the old value stays).

#include "utPGraphLayout.h"
#include "utPObjects.h"
#include "utPSeries.h"

class TPStructure : public TPBaseCommon
{
  ORVAN_CLASS(TPStructure, TPBaseCommon)

  explicit TPStructure(TPGraphCustom* AOwner) : TPBaseCommon(AOwner) {}

  // Millimetres between major vertical grid lines.
  double MmViewPerDivisionX() const { return FMmViewPerDivisionX; }
  void SetMmViewPerDivisionX(double Value);
  // Millimetres between major horizontal grid lines.
  double MmViewPerDivisionY() const { return FMmViewPerDivisionY; }
  void SetMmViewPerDivisionY(double Value);
  // Paper speed.
  double MmPerSecondX() const { return FMmPerSecondX; }
  void SetMmPerSecondX(double Value);
  // Gain.
  double MmPerMvY() const { return FMmPerMvY; }
  void SetMmPerMvY(double Value);
  // Pixels per second and per millivolt on the device last measured; 0 until then.
  double UnitXFactor() const { return FUnitXFactor; }
  double UnitYFactor() const { return FUnitYFactor; }

  // Measures the device of the graph's surface canvas (nothing without graph, surface canvas, or while loading).
  void UpdateUnitFactor();

  // Conversions for the samples of ASeries; nullptr stands for 250 samples per second and 10 mV per unit.
  int32_t RealToPxlX(long double R, TPLineYSeries* ASeries) const;
  double PxlToRealX(long double R, TPLineYSeries* ASeries) const;
  int32_t RoundPxlToRealX(long double R, TPLineYSeries* ASeries) const;
  double RealToPxlY(double R, TPLineYSeries* ASeries) const;
  int32_t RoundRealToPxlY(double R, TPLineYSeries* ASeries) const;
  // The height of sample Index (read as a 16-bit integer) times NegativeConverter (1, or −1 upside down).
  int32_t RealSmallIntToPxlY(TPLineYSeries& ASeries, int32_t Index, int32_t NegativeConverter) const;
  double PxlToRealY(long double R, TPLineYSeries* ASeries) const;

private:
  void SetScaleValue(const char* Message, double& Field, double Value);

  double FMmViewPerDivisionX = 5.0;
  double FMmViewPerDivisionY = 5.0;
  double FMmPerSecondX = 25.0;
  double FMmPerMvY = 10.0;
  double FUnitXFactor = 0;
  double FUnitYFactor = 0;
};
