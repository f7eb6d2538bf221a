#include "utRptUtils.h"

#include "utTypes.h"

void TFilterParameters::SetFilters(int32_t FilterFlags)
{
  IsNotch = (FilterFlags & IsNotchFlag) != 0;
  IsLowPass = (FilterFlags & IsLowPassFlag) != 0;
  IsBlWander = (FilterFlags & IsBlWanderFlag) != 0;
}

std::string TFilterParameters::ToString() const
{
  return FormatNameValueLine("IsRawLeads", IsRawLeads) + FormatNameValueLine("IsNotch", IsNotch) +
         FormatNameValueLine("IsLowPass", IsLowPass) + FormatNameValueLine("IsBlWander", IsBlWander) +
         FormatNameValueLine("Notch_ElectricityPowerLineFrequency", Notch_ElectricityPowerLineFrequency) +
         FormatNameValueLine("LowPass_CutOffFrequency", LowPass_CutOffFrequency) +
         FormatNameValueLine("LowPass_CascadedSectionCount", LowPass_CascadedSectionCount);
}
