/*
 * Turns settings, field values and lists into the texts and colours the report code works with.
 * File names are built in a chain: the field variants read their fields and hand over to
 * MakeReportFileName, which cleans only the event number through StripFileNameChars and
 * ReplaceAllText. The colour readers likewise end in ColorFromText, where a text that is no colour
 * becomes the default.
 */
#include "utRptUtils.h"

#include "Buffers.h"
#include "RegIniFiles.h"
#include "dmStrings.h"
#include "utExceptions.h"
#include "utTypes.h"

#include "os/OsPrinters.h"
#include "rtl/SysUtils.h"

#include <array>

std::string ReportFileFormatToFileExt(TReportFileFormat Value)
{
  static const std::array<const char*, 5> Exts{".tuq", ".pdf", ".jpg", ".scp", ".png"};
  // The mask drops the eighth bit, so 129 counts as 1 and gives ".pdf". The bounds check then
  // catches what is left above 4.
  const unsigned Index = static_cast<unsigned>(Value) & 0x7Fu;
  return Index < Exts.size() ? Exts[Index] : "";
}

std::string ReplaceAllText(const std::string& Text, const std::string& Pattern, const std::string& Replacement)
{
  if (Text.empty() || Pattern.empty())
    return Text;
  std::string Result;
  size_t From = 0;
  // The search resumes behind the replaced text in the source and never looks at Result, so a
  // Replacement that contains Pattern cannot loop: "a" to "aa" turns "aba" into "aabaa".
  for (size_t At = Text.find(Pattern); At != std::string::npos; At = Text.find(Pattern, From)) {
    Result.append(Text, From, At - From);
    Result += Replacement;
    From = At + Pattern.size();
  }
  Result.append(Text, From, std::string::npos);
  return Result;
}

std::string StripFileNameChars(const std::string& Text)
{
  std::string Result = Text;
  for (const char* Ch : {"/", "\\", ":", "*", "?", "<", ">", "|", "."})
    Result = ReplaceAllText(Result, Ch, "");
  return Result;
}

std::string MakeReportFileName(const std::string& UserCode, const std::string& EventNumber, const std::string& Suffix,
                               TDateTime DateTime, const TFormatSettings& Settings)
{
  TFormatSettings S = Settings;
  // A "/" or ":" in the format patterns stands for the regional separator, so both are set to "-"
  // on a copy to keep those characters out of the file name.
  S.DateSeparator = '-';
  S.TimeSeparator = '-';
  return UserCode + " [" + FormatDateTime(S.ShortDateFormat, DateTime, S) + "] [" +
         FormatDateTime(S.LongTimeFormat, DateTime, S) + "]_" + StripFileNameChars(EventNumber) + Suffix;
}

std::string MakeReportFileNameFromField(const TField& UserCode, const std::string& EventNumber,
                                        const std::string& Suffix, TDateTime DateTime, const TFormatSettings& Settings)
{
  return MakeReportFileName(UserCode.Text(), EventNumber, Suffix, DateTime, Settings);
}

std::string MakeDefaultReportFileName(const TField& UserCode, const TField& EcgDate, const TField& EventNumber,
                                      const std::string& Suffix, const TFormatSettings& Settings)
{
  return MakeReportFileNameFromField(UserCode, EventNumber.Text(), Suffix, EcgDate.AsDateTime(), Settings);
}

// On "LPT1:, COM1:" the first call returns "LPT1:", the second skips the blank and returns
// "COM1:", and a third returns an empty text, not nullptr. A caller that loops has to stop on the
// empty token. Blanks before a comma stay in the token.
char* FetchCommaToken(char*& P)
{
  if (P == nullptr)
    return nullptr;
  while (*P == ' ')
    ++P;
  char* Token = P;
  while (*P != '\0' && *P != ',')
    ++P;
  if (*P == ',') {
    *P = '\0';
    ++P;
  }
  return Token;
}

std::string GetPrinterNameByDriver(const std::string& DriverName)
{
  std::vector<TOsPrinterInfo> Printers;
  if (!OsEnumPrinters(Printers))
    return "";
  for (const TOsPrinterInfo& Printer : Printers) {
    // The tokenizer writes zeros into its buffer, so it gets a copy of the port list.
    std::string Ports = Printer.PortName;
    char* P = Ports.data();
    const char* FirstPort = FetchCommaToken(P);
    if (FirstPort != nullptr && *FirstPort != '\0' && Printer.DriverName == DriverName)
      return Printer.PrinterName;
  }
  return "";
}

std::string BracketText(const std::string& Text)
{
  std::string Result = Text;
  // The empty check comes first because front() needs a character. An empty Text ends up as "[]".
  if (Result.empty() || Result.front() != '[')
    Result.insert(Result.begin(), '[');
  return AppendCharIfMissing(Result, ']');
}

std::string YesNoText(const std::string& Text)
{
  // Other texts return before the check below, so they need no message data module.
  if (Text != "0" && Text != "1")
    return Text;
  CheckArgumentNotNull(dtmStrings, "dtmStrings", "YesNoText");
  return Text == "0" ? dtmStrings->txtNo->AsString() : dtmStrings->txtYes->AsString();
}

TColor ColorFromText(const std::string& Text, TColor Default)
{
  if (Text.empty())
    return Default;
  try {
    return ColorFromName(Text);
  } catch (const Exception&) {
    return Default;
  }
}

TColor ReadColorIdent(TRegIniIdentString& Ident, TColor Default)
{
  std::string Text;
  try {
    Text = Ident.AsString();
  } catch (Exception& E) {
    // The caught exception itself is changed and raised again, which keeps its type. Only the read
    // is guarded here; a text that was read but names no colour gives Default instead.
    E.SetMessage(E.Message() + " \r\nIdent name is: " + Ident.Name() + " \r\nDefault color: " + IntToStr(Default));
    throw;
  }
  return ColorFromText(Text, Default);
}

std::string JoinFieldTexts(const std::vector<const TField*>& Fields)
{
  std::string Result;
  bool Started = false;
  for (const TField* Field : Fields) {
    const std::string Text = Field != nullptr ? Field->Text() : std::string();
    if (!Started) {
      // The separator starts only after a non-empty text: "", "A", "", "B" become "A, , B".
      Started = !Text.empty();
      Result = Text;
    } else {
      Result += ", " + Text;
    }
  }
  return Result;
}

std::string IntArrayToCommaText(std::span<const int32_t> Values)
{
  std::string Result;
  for (const int32_t V : Values) {
    // Testing Result is enough to place the commas, since every number adds at least one digit.
    if (!Result.empty())
      Result += ',';
    Result += IntToStr(V);
  }
  return Result;
}

void TFilterParameters::SetFilters(int32_t FilterFlags)
{
  // Flags of 5 switch the notch and baseline filters on and the low-pass filter off; a clear bit
  // resets its field.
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
