#pragma once
// Plain procedures shared by the report data module, the preview and the ECG export. This build holds the records
// of the lead-filter settings.
//
// Errors: none.

#include <cstdint>
#include <string>

// Bits of the filter flags.
inline constexpr int32_t IsNotchFlag = 1;
inline constexpr int32_t IsLowPassFlag = 2;
inline constexpr int32_t IsBlWanderFlag = 4;

struct TFilterParameters
{
  bool IsRawLeads = false;
  bool IsNotch = false;
  bool IsLowPass = false;
  bool IsBlWander = false;
  int32_t Notch_ElectricityPowerLineFrequency = 0;
  int32_t LowPass_CutOffFrequency = 0;
  int32_t LowPass_CascadedSectionCount = 0;

  // IsNotch, IsLowPass and IsBlWander from their bits of FilterFlags; the other fields stay.
  void SetFilters(int32_t FilterFlags);
  // Seven name-value lines ("IsRawLeads: True \r\n" ...) in field order.
  std::string ToString() const;
};

struct TUrlFilterParameters
{
  bool Exists = false;
  bool IsNotch = false;
  bool IsLowPass = false;
  bool IsBlWander = false;
  int32_t Notch_ElectricityPowerLineFrequency = 0;
  int32_t LowPass_CutOffFrequency = 0;
  int32_t LowPass_CascadedSectionCount = 0;
};
