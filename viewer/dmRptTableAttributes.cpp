/*
 * Gathers the settings of a report run and the values of its options. The run's attributes get
 * their starting values, scale bases and log output here, and can be turned into one text that
 * lists them line by line. The option classes at the end share one rule through two templates: a
 * value set in the program wins, then the stored ident is read, then a fallback is used. Setting
 * an option only changes the object in memory, and from then on its ident is not consulted.
 */
#include "dmRptTableAttributes.h"

#include "utExceptions.h"
#include "utUtils.h"

// Called on an object already in use, this resets the quality and leaves every other field as it
// stands.
void TReportAttributes::SetDefaults()
{
  // The member initialisers hold the other initial values.
  RepExAttr.Quality = 100;
}

// Only one target gets the message: with both set, WriteToLogFileProc is called and
// WriteToLogFileMethod is passed over. With neither set the message is dropped.
void TReportAttributes::WriteToLogFile(const std::string& Msg) const
{
  try {
    if (WriteToLogFileProc)
      WriteToLogFileProc(Msg);
    else if (WriteToLogFileMethod)
      WriteToLogFileMethod(Msg);
  } catch (...) {
    // Logging never stops a run.
  }
}

// BaseX and BaseY are derived from CurveSetup, so call this again after changing its sampling
// rate, resolution or amplitude range, or they keep the old scale. BaseX_Comp and BaseY_Comp are
// not touched.
void TReportAttributes::CalcBaseXY()
{
  BaseX = CalcBaseX(CurveSetup.SamplesPerSecond);
  BaseY = CalcBaseY(CurveSetup.ResolutionPerMv, CurveSetup.Amp_Range);
}

// The labels are plain strings with no tie to the fields, so renaming a field leaves its label as
// it was, and a new field appears only once a line is added for it.
std::string TReportAttributes::ToStr() const
{
  std::string S;
  S += FormatNameValueLine("ReportKind", ReportKindToStr(ReportKind));
  S += FormatNameValueLine("PartitionName", PartitionName);
  S += FormatNameValueLine("SiteName", SiteName);
  S += FormatNameValueLine("Category", Category);
  S += FormatNameValueLine("UserCode", UserCode);
  S += FormatNameDateTimeLine("EcgDate", EcgDate);
  S += FormatNameValueLine("EventNumber", EventNumber);
  S += FormatNameValueLine("LeadNumber", LeadNumber);
  S += FormatNameValueLine("PartitionNameSecond", PartitionNameSecond);
  S += FormatNameValueLine("SiteNameSecond", SiteNameSecond);
  S += FormatNameValueLine("CategorySecond", CategorySecond);
  S += FormatNameValueLine("UserCodeSecond", UserCodeSecond);
  S += FormatNameDateTimeLine("ECGDateSecond", EcgDateSecond);
  S += FormatNameValueLine("EventNumberSecond", EventNumberSecond);
  S += FormatNameValueLine("LeadNumberSecond", LeadNumberSecond);
  S += FormatNameValueLine("XmmToSec", XmmToSec);
  S += FormatNameValueLine("YmmTomv", YmmToMv);
  S += FormatNameValueLine("ResolutionStr", ResolutionStr);
  S += FormatNameValueLine("Resolution_Comp", Resolution_Comp);
  S += FormatNameValueLine("BaseX", BaseX);
  S += FormatNameValueLine("BaseX_Comp", BaseX_Comp);
  S += FormatNameValueLine("BaseY", BaseY);
  S += FormatNameValueLine("BaseY_Comp", BaseY_Comp);
  S += FormatNameValueLine("RealityX", RealityX);
  S += FormatNameValueLine("RealityX_Comp", RealityX_Comp);
  S += FormatNameValueLine("RealityY", RealityY);
  S += FormatNameValueLine("RealityY_Comp", RealityY_Comp);
  S += FormatNameValueLine("CentralizeFirst_Comp", CentralizeFirst_Comp);
  S += FormatNameValueLine("CentralizeSecond_Comp", CentralizeSecond_Comp);
  S += FormatNameValueLine("RefreshData", RefreshData);
  S += FormatNameValueLine("ForceNoPreview", ForceNoPreview);
  S += FormatNameValueLine("PrinterName", PrinterName);
  S += FormatNameValueLine("ReportAction", ReportActionToStr(ReportAction));
  S += FormatNameValueLine("SaveTo_FileName", SaveTo_FileName);
  S += FormatNameValueLine("SaveTo_AskForPassword", SaveTo_AskForPassword);
  S += FormatNameValueLine("MonitorCode", MonitorCode);
  S += FormatNameValueLine("MonitorSN", MonitorSN);
  S += FormatNameValueLine("ChanelCountPerRec", ChanelCountPerRec);
  // Labels count channels from 1 and the array from 0, so "ChanellsS[1]" shows element 0.
  S += FormatNameValueLine("ChanellsS[1]", ChanellsS[0].Inverted);
  S += FormatNameValueLine("ChanellsS[2]", ChanellsS[1].Inverted);
  S += FormatNameValueLine("EnableNoAddress", EnableNoAddress);
  // CurveSetup supplies its own text, so it gets a heading and a closing line break instead of a
  // name and value pair.
  S += "CurveSetup:";
  S += " \r\n";
  S += CurveSetup.ToString();
  S += " \r\n";
  S += FormatNameValueLine("ModalPreview", ModalPreview);
  S += FormatNameValueLine("ModalCancelDialog", ModalCancelDialog);
  S += FormatNameValueLine("ShowCancelDialog", ShowCancelDialog);
  S += FormatNameValueLine("ShowPrintDialog", ShowPrintDialog);
  S += FormatNameValueLine("EnableProcessMessages", EnableProcessMessages);
  S += FormatNameValueLine("OpticalZoom", OpticalZoom);
  S += FormatNameValueLine("PrintExpandingReportEmptySummaryFields", PrintExpandingReportEmptySummaryFields);
  S += FormatNameValueLine("PrintInterpretingPhysicianSignatureOnExpandingReport",
                           PrintInterpretingPhysicianSignatureOnExpandingReport);
  S += FormatNameValueLine("TwelveLeadsOnOneBoard", TwelveLeadsOnOneBoard);
  S += FormatNameValueLine("OnePage13Leads", OnePage13Leads);
  S += "FilterParameters:";
  S += " \r\n";
  S += FilterParameters.ToString();
  S += " \r\n";
  S += FormatNameValueLine("XmlFileName", XmlFileName);
  S += FormatNameValueLine("Divisor", Divisor);
  // The cast makes the value print as a double, whatever type the field has.
  S += FormatNameValueLine("ReferenceValueX", static_cast<double>(ReferenceValueX));
  S += FormatNameValueLine("RowSpace", RowSpace);
  S += FormatNameValueLine("FontCharSet", FontCharSet);
  S += FormatNameValueLine("IsChangeReportsFonts", IsChangeReportsFonts);
  S += FormatNameValueLine("ReportsFontName", ReportsFontName);
  return S;
}

void CheckRepAttr(const TReportAttributes* RepAttr, const std::string& Where)
{
  CheckArgumentNotNull(RepAttr, "RepAttr", Where);
}

namespace {

// An option's held value, else what Read takes from its ident, else Default.
template <class TParameter, class TValue, class TRead>
TValue HeldOrRead(const TParameter& P, TValue Default, TRead&& Read)
{
  // The flag decides, not the value, so a held false, 0 or empty string still wins over the ident.
  if (P.ParameterValueExists)
    return P.ParameterValue;
  // Read takes a reference, so the pointer must be tested before it is followed.
  return P.Ident != nullptr ? Read(*P.Ident) : Default;
}

// The flag is set last: if copying a string throws, an option that held nothing still counts as
// holding nothing.
template <class TParameter, class TValue> void Hold(TParameter& P, const TValue& Value)
{
  P.ParameterValue = Value;
  P.ParameterValueExists = true;
}

} // namespace

TColor TOptionColorParameter::AsColor() const
{
  // DefaultValue serves twice: as the result when there is no ident, and as the default handed to
  // ReadColorIdent when there is one.
  return HeldOrRead(*this, DefaultValue, [this](TRegIniIdentString& I) { return ReadColorIdent(I, DefaultValue); });
}

void TOptionColorParameter::SetValue(TColor Value) { Hold(*this, Value); }

bool TOptionBoolParameter::AsBoolean() const
{
  // With nothing held and no ident the option reads as false.
  return HeldOrRead(*this, false, [](TRegIniIdent& I) { return I.AsBoolean(); });
}

void TOptionBoolParameter::SetValue(bool Value) { Hold(*this, Value); }

int32_t TOptionIntParameter::AsInteger() const
{
  return HeldOrRead(*this, 0, [](TRegIniIdent& I) { return I.AsInteger(); });
}

void TOptionIntParameter::SetValue(int32_t Value) { Hold(*this, Value); }

std::string TOptionlStrParameter::AsString() const
{
  // The fallback must be a std::string object, because TValue, and so the return type, is deduced
  // from it; a bare "" would make it a character pointer.
  return HeldOrRead(*this, std::string(), [](TRegIniIdentString& I) { return I.AsString(); });
}

void TOptionlStrParameter::SetValue(const std::string& Value) { Hold(*this, Value); }
