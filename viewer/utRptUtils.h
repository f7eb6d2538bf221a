#pragma once
// Plain procedures shared by the report data module, the preview and the ECG export: the default file name of a
// saved report and its character clean-up, the extension of an output format, text replacement, comma tokens, the
// printer of a driver, yes/no and bracketed texts, colours from settings texts, joined field texts, and the records
// of the lead-filter settings.
//
// Errors: ReadColorIdent passes on a failing ident read with two lines added to its message; YesNoText raises
// NullArgumentException without the message data module. The others raise only what reading their fields raises.

#include "utCommonTypes.h"

#include "data/Field.h"
#include "graphics/Colors.h"
#include "os/OsLocale.h"
#include "rtl/DateUtils.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TRegIniIdentString;

// ".tuq", ".pdf", ".jpg", ".scp", ".png"; "" for any other value. Only the low seven bits of Value count.
std::string ReportFileFormatToFileExt(TReportFileFormat Value);

// Text with every occurrence of Pattern replaced, left to right, going on after each replaced occurrence.
// Case-sensitive; an empty Text or Pattern gives Text.
std::string ReplaceAllText(const std::string& Text, const std::string& Pattern, const std::string& Replacement);

// Text without any of / \ : * ? < > | and "." (every dot).
std::string StripFileNameChars(const std::string& Text);

// UserCode + " [" + date + "] [" + time + "]_" + StripFileNameChars(EventNumber) + Suffix. The date has Settings'
// short date format, the time its long time format, both with "-" as separator. UserCode and Suffix are taken as
// they are.
std::string MakeReportFileName(const std::string& UserCode, const std::string& EventNumber, const std::string& Suffix,
                               TDateTime DateTime, const TFormatSettings& Settings = OsRegionalFormatSettings());
// MakeReportFileName with the text of UserCode.
std::string MakeReportFileNameFromField(const TField& UserCode, const std::string& EventNumber,
                                        const std::string& Suffix, TDateTime DateTime,
                                        const TFormatSettings& Settings = OsRegionalFormatSettings());
// MakeReportFileNameFromField with the date-time of EcgDate and the text of EventNumber.
std::string MakeDefaultReportFileName(const TField& UserCode, const TField& EcgDate, const TField& EventNumber,
                                      const std::string& Suffix,
                                      const TFormatSettings& Settings = OsRegionalFormatSettings());

// The next token of a comma-separated list in a zero-terminated buffer: nullptr for a nullptr P; otherwise skips
// blanks, ends the token at the next comma (overwritten with a zero) and moves P behind it, or leaves P on the
// terminating zero when no comma follows. The token points into the caller's buffer.
char* FetchCommaToken(char*& P);

// The name of the first printer, in enumeration order, whose driver name equals DriverName exactly and whose port
// list holds a port; "" when there is none or the enumeration fails.
std::string GetPrinterNameByDriver(const std::string& DriverName);

// Text with "[" in front unless it starts with one and "]" behind unless it ends with one.
std::string BracketText(const std::string& Text);

// The "no" text of the message data module for "0", its "yes" text for "1", Text itself otherwise.
std::string YesNoText(const std::string& Text);

// Default for an empty Text; else ColorFromName(Text), or Default when that fails.
TColor ColorFromText(const std::string& Text, TColor Default);
// ColorFromText of the ident's current text. A failing read gets " \r\nIdent name is: <component name>" and
// " \r\nDefault color: <Default in decimal>" added to its message and is raised again.
TColor ReadColorIdent(TRegIniIdentString& Ident, TColor Default);

// The texts of Fields joined with ", ". Empty texts before the first non-empty one are skipped; later ones still add
// ", ". A nullptr field counts as an empty text.
std::string JoinFieldTexts(const std::vector<const TField*>& Fields);

// The numbers in decimal joined by "," without blanks.
std::string IntArrayToCommaText(std::span<const int32_t> Values);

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
