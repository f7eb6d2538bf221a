#pragma once
// Value types of the report core: the kinds of report and action, the curve set-up that maps stored samples to
// millimetres on paper, the e-mail recipient flags and the channel flags; the texts of their values, the lead-name
// lookup, "Name: value" log lines and small text helpers.
//
// Plain value types, copied by value. Errors: CalcAdu raises Exception "Invalid amplitude range" for a zero range;
// FormatNameDateTimeLine passes on the failure of DateTimeToStdStr. Nothing else raises.

#include "rtl/DateUtils.h"

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

enum TReportKind : uint8_t
{
  rkECG,
  rkLead,
  rkCompare,
  rkSticker13Lead,
  rkStickerDetails,
  rkRemoteECG
};

enum TStickerPrinted : uint8_t
{
  spECG,
  spDetails,
  spBoth,
  spNone
};

enum TReportAction : uint8_t
{
  raNone,
  raFax,
  raEmail,
  raPrinter,
  raSaveToFile,
  raSaveToStream
};

enum TReportHeaderType : uint8_t
{
  htStandard,
  htDetailed,
  htStandardQRST,
  htCondensed,
  htExpanding
};

struct TCurveClip
{
  bool DoClip = false;
  int32_t Length = 0;
  int32_t Range = 0;
  double ClipOffset = 0;
  int32_t BottomOffset = 0;
  int32_t TopOffset = 0;

  // Six "Name: value \r\n" lines: DoClip, Length, Range, ClipOffset, BottomOffset, TopOffset.
  std::string ToString() const;
};

// How a lead's stored samples map to paper.
struct TCurveSetup
{
  double FAdu = 0;              // samples per millivolt when known; 0: derived from the resolution
  int32_t SamplesPerSecond = 0; // sampling rate
  double MmPerSecond = 0;       // paper speed
  int32_t ResolutionPerMv = 0;  // resolution in bits
  double MmPerMv = 0;           // amplitude scale
  TCurveClip Clip;
  double Amp_Range = 0; // amplitude range that the resolution spans
  double MinMaxFromSeconds = 0;

  bool IsAdu() const;
  // FAdu when IsAdu, else AduFromResolution(ResolutionPerMv, Amp_Range).
  double CalcAdu() const;
  void SetAdu(double Value) { FAdu = Value; }
  // "##0.###" with the fixed format settings: "25", "0.5", "1.235", "1234.5" under every locale.
  static std::string FormatDoubleToString(double Value);
  // "25mm/sec - 10mm/mV".
  std::string ZoomString() const;
  // The set-up as "Name: value \r\n" lines for the log.
  std::string ToString() const;
};

// One flag per kind of e-mail recipient.
struct TEmailSetting
{
  bool PrimaryDoctor = false;
  bool Referring = false;
  bool Cardiologist = false;
  bool PrimaryAddress = false;
  bool SecondaryAddress = false;
  bool PrimaryEmergencyClinic = false;
  bool SecondaryEmergencyClinic = false;
  bool Clinic = false;
  bool Insurance = false;
  bool SubscriberInterpretingPhysician = false;
  bool Company = false;
  bool Distributor = false;
  bool Dealer = false;
  bool Doctor = false;
  bool CompanyClinic = false;
  bool CompanyInsurance = false;

  // True when any flag is set.
  bool IsEmailSetting() const;
};

struct TChanellStatus
{
  bool Inverted = false;
};

// One status per channel, index 0 and 1.
using TChanellsS = std::array<TChanellStatus, 2>;

// Text helpers.
std::string BoolToText(bool Value); // "True" or "False"
// Four upper-case hexadecimal digits per word, most significant first.
std::string WordsToHex(std::span<const uint16_t> Words);
// Two upper-case hexadecimal digits per byte, high nibble first.
std::string BytesToHex(const void* Buffer, std::size_t Size);
// Text + Ch unless Text ends with Ch; an empty Text stays empty.
std::string AppendCharIfMissing(std::string_view Text, char Ch);
std::string AppendColonIfMissing(std::string_view Text);

// Texts of values; an ordinal outside the type gives its decimal number.
std::string ReportActionToStr(TReportAction Value);
std::string ReportKindToStr(TReportKind Value);
// Text of a page-layout number: 0 "Unknown", 1 "PageForEveryLead", ... 16 "TwelveLeadsOnOneBoard"; numbers without a
// name (3, 4, 14, above 16) as decimal text.
std::string ReportTypeToStr(uint32_t ReportType);

// True for the monitor codes 1, 10, 14, 16, 18 and 23.
bool IsTwoChannelMonitor(int32_t MonitorCode);

// Position 1 to 20 of LeadName in the lead-name tables (ASCII case-insensitive), or 0. The table with "V1".."V6" is
// searched before the one with "C1".."C6", each from position 20 down, so "II" gives 6.
int32_t LeadNameToIndex(std::string_view LeadName);

// Name + ": " + Value + " \r\n".
std::string FormatNameValueLine(std::string_view Name, std::string_view Value);
std::string FormatNameValueLine(std::string_view Name, const char* Value);
// Typed forms: integers as decimal text, doubles through TCurveSetup::FormatDoubleToString, Booleans through
// BoolToText. A TDateTime is a double: pass it to FormatNameDateTimeLine.
std::string FormatNameValueLine(std::string_view Name, int64_t Value);
template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, char>) std::string
    FormatNameValueLine(std::string_view Name, T Value)
{
  return FormatNameValueLine(Name, static_cast<int64_t>(Value));
}
std::string FormatNameValueLine(std::string_view Name, double Value);
template <class T>
requires std::same_as<T, bool> std::string FormatNameValueLine(std::string_view Name, T Value)
{
  return FormatNameValueLine(Name, BoolToText(Value));
}
// The date-time as DateTimeToStdStr writes it.
std::string FormatNameDateTimeLine(std::string_view Name, TDateTime Value);
