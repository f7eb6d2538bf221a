/*
 * Supplies the text forms and small lookups of the shared types: curve settings as name and value
 * lines, report enumerations as names, buffers as hexadecimal, and lead names as indexes. The line
 * formatters funnel into the overload that takes two string views, so each line has the same
 * shape, and numbers are turned into text before they get there. Enumeration names share one table
 * lookup that falls back to the number.
 */
#include "utTypes.h"

#include "rtl/Format.h"
#include "rtl/SysUtils.h"
#include "utUtils.h"

#include <cmath>

namespace {

constexpr std::size_t LeadNameCount = 20;
using TLeadNames = std::array<std::string_view, LeadNameCount>;

// A name's position plus one is its lead index, so the order matters. Both tables must stay
// aligned: they differ only in the six chest leads, where V1 and C1 both give 11.
constexpr TLeadNames LeadNamesV{"Pre", "Post", "ECG", "II", "I",  "II", "III",     "aVR",      "aVL",     "aVF",
                                "V1",  "V2",   "V3",  "V4", "V5", "V6", "Pre CH1", "Post CH1", "Pre CH2", "Post CH2"};
constexpr TLeadNames LeadNamesC{"Pre", "Post", "ECG", "II", "I",  "II", "III",     "aVR",      "aVL",     "aVF",
                                "C1",  "C2",   "C3",  "C4", "C5", "C6", "Pre CH1", "Post CH1", "Pre CH2", "Post CH2"};

// Returns a 1-based index, or 0 when the name is absent, ignoring case. Searching from the end
// decides the duplicate: "II" gives 6, not 4.
int32_t FindFromEnd(const TLeadNames& Names, std::string_view LeadName)
{
  for (std::size_t I = LeadNameCount; I > 0; --I) {
    if (SameText(Names[I - 1], LeadName)) {
      return static_cast<int32_t>(I);
    }
  }
  return 0;
}

// The name of Value in Names, or Value as decimal text when it has none.
template <std::size_t N> std::string NameOrNumber(const std::array<const char*, N>& Names, uint32_t Value)
{
  // The range test must come first, as it guards the table access. A null entry marks a value
  // without a name and is handled like one beyond the table.
  if (Value < N && Names[Value] != nullptr) {
    return Names[Value];
  }
  return IntToStr(Value);
}

const char HexDigits[] = "0123456789ABCDEF";

} // namespace

std::string TCurveClip::ToString() const
{
  // The casts on the two offsets select the double overload, so they print with up to three
  // decimals.
  return FormatNameValueLine("DoClip", DoClip) + FormatNameValueLine("Length", Length) +
         FormatNameValueLine("Range", Range) + FormatNameValueLine("ClipOffset", ClipOffset) +
         FormatNameValueLine("BottomOffset", static_cast<double>(BottomOffset)) +
         FormatNameValueLine("TopOffset", static_cast<double>(TopOffset));
}

// A stored value within 1e-12 of zero counts as not set; CalcAdu then derives one from the
// resolution and amplitude range instead.
bool TCurveSetup::IsAdu() const { return std::fabs(FAdu) > 1e-12; }

double TCurveSetup::CalcAdu() const { return IsAdu() ? FAdu : AduFromResolution(ResolutionPerMv, Amp_Range); }

std::string TCurveSetup::FormatDoubleToString(double Value)
{
  // The pattern keeps at least one digit before the point and drops trailing zeros: 25 gives "25"
  // and 12.50 gives "12.5".
  return FormatFloat("##0.###", Value, FixedFormatSettings());
}

std::string TCurveSetup::ZoomString() const
{
  return FormatDoubleToString(MmPerSecond) + "mm/sec - " + FormatDoubleToString(MmPerMv) + "mm/mV";
}

std::string TCurveSetup::ToString() const
{
  // The ADU line shows the stored value, not the CalcAdu result, so an unset one prints as 0 even
  // where a derived one would be used.
  return FormatNameValueLine("ADU", FAdu) + FormatNameValueLine("SamplesPerSecond", SamplesPerSecond) +
         FormatNameValueLine("MmPerSecond", MmPerSecond) + FormatNameValueLine("ResolutionPerMv", ResolutionPerMv) +
         FormatNameValueLine("MmPerMv", MmPerMv) + Clip.ToString() + " \r\n" +
         FormatNameValueLine("Amp_Range", Amp_Range) + FormatNameValueLine("MinMaxFromSeconds", MinMaxFromSeconds);
}

bool TEmailSetting::IsEmailSetting() const
{
  // One chosen recipient is enough to make the result true.
  return PrimaryDoctor || Referring || Cardiologist || PrimaryAddress || SecondaryAddress || PrimaryEmergencyClinic ||
         SecondaryEmergencyClinic || Clinic || Insurance || SubscriberInterpretingPhysician || Company || Distributor ||
         Dealer || Doctor || CompanyClinic || CompanyInsurance;
}

std::string BoolToText(bool Value) { return Value ? "True" : "False"; }

std::string WordsToHex(std::span<const uint16_t> Words)
{
  std::string Text;
  Text.reserve(Words.size() * 4);
  for (const uint16_t W : Words) {
    // Four digits per word, highest first and with leading zeros kept: 0x1A2B gives "1A2B" and
    // 0x000F gives "000F", whatever the machine's byte order.
    for (int Shift = 12; Shift >= 0; Shift -= 4) {
      Text += HexDigits[(W >> Shift) & 0xF];
    }
  }
  return Text;
}

std::string BytesToHex(const void* Buffer, std::size_t Size)
{
  std::string Text;
  // Returning early means Buffer is not read when Size is 0, so it may then be null.
  if (Size == 0) {
    return Text;
  }
  const auto* Bytes = static_cast<const uint8_t*>(Buffer);
  Text.reserve(Size * 2);
  for (std::size_t I = 0; I < Size; ++I) {
    // Bytes go out in memory order, high digit first. A word 0x1A2B stored low byte first
    // therefore reads "2B1A" here, unlike in WordsToHex.
    Text += HexDigits[Bytes[I] >> 4];
    Text += HexDigits[Bytes[I] & 0xF];
  }
  return Text;
}

std::string AppendCharIfMissing(std::string_view Text, char Ch)
{
  std::string Result(Text);
  // Empty text stays empty instead of becoming a lone character. With ':' "Name" becomes "Name:",
  // while "Name:" is left as it is.
  if (!Result.empty() && Result.back() != Ch) {
    Result += Ch;
  }
  return Result;
}

std::string AppendColonIfMissing(std::string_view Text) { return AppendCharIfMissing(Text, ':'); }

std::string ReportActionToStr(TReportAction Value)
{
  static const std::array<const char*, 6> Names{"None", "Fax", "Email", "Printer", "SaveToFile", "SaveToStream"};
  return NameOrNumber(Names, Value);
}

std::string ReportKindToStr(TReportKind Value)
{
  static const std::array<const char*, 6> Names{"ECG",           "Lead",           "Compare",
                                                "Sticker13Lead", "StickerDetails", "RemoteECG"};
  return NameOrNumber(Names, Value);
}

std::string ReportTypeToStr(uint32_t ReportType)
{
  // Entries are placed by report type number, and the nulls hold the places of 3, 4 and 14.
  // Removing one would shift every later name; as it stands, 3 gives "3" and 16 gives
  // "TwelveLeadsOnOneBoard".
  static const std::array<const char*, 17> Names{"Unknown",
                                                 "PageForEveryLead",
                                                 "UpTo13LeadOnSinglePage",
                                                 nullptr,
                                                 nullptr,
                                                 "3LeadsInOnePage",
                                                 "2LeadsInOnePage",
                                                 "8LeadsInPage",
                                                 "5LeadsInPage",
                                                 "9LeadsInPage",
                                                 "SingleLeadReport",
                                                 "CompareReport",
                                                 "Sticker13LeadReport",
                                                 "StickerDetailsReport",
                                                 nullptr,
                                                 "OneMultiCurvesPage",
                                                 "TwelveLeadsOnOneBoard"};
  return NameOrNumber(Names, ReportType);
}

bool IsTwoChannelMonitor(int32_t MonitorCode)
{
  // Codes outside this list, including 0 and negative ones, count as not two-channel.
  switch (MonitorCode) {
  case 1:
  case 10:
  case 14:
  case 16:
  case 18:
  case 23:
    return true;
  default:
    return false;
  }
}

int32_t LeadNameToIndex(std::string_view LeadName)
{
  // The V table answers for all names the two share, so the C table matters only for C1 to C6. The
  // result is 0 when neither has the name.
  const int32_t Index = FindFromEnd(LeadNamesV, LeadName);
  return Index != 0 ? Index : FindFromEnd(LeadNamesC, LeadName);
}

std::string FormatNameValueLine(std::string_view Name, std::string_view Value)
{
  std::string Line;
  // The 5 covers the separators: two characters for ": " and three for " \r\n".
  Line.reserve(Name.size() + Value.size() + 5);
  Line.append(Name).append(": ").append(Value).append(" \r\n");
  return Line;
}

std::string FormatNameValueLine(std::string_view Name, const char* Value)
{
  // A string view must not be built from a null pointer, so null is shown as an empty value.
  return FormatNameValueLine(Name, std::string_view(Value != nullptr ? Value : ""));
}

std::string FormatNameValueLine(std::string_view Name, int64_t Value)
{
  return FormatNameValueLine(Name, IntToStr(Value));
}

std::string FormatNameValueLine(std::string_view Name, double Value)
{
  return FormatNameValueLine(Name, TCurveSetup::FormatDoubleToString(Value));
}

std::string FormatNameDateTimeLine(std::string_view Name, TDateTime Value)
{
  return FormatNameValueLine(Name, DateTimeToStdStr(Value));
}
