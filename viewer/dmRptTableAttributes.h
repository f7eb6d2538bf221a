#pragma once
// The settings of one report run (TReportAttributes) with the records it carries, the option parameters that fall
// back to settings idents, the multi-event marker and the attribute check.
//
// TReportAttributes is made and freed by the operation that starts a run. It owns none of the objects it points to
// (MemoryStream, MultiEvents, the option idents). Errors: CalcAdu raises Exception "Invalid amplitude range" and
// CalcBaseXY EZeroDivide for a zero amplitude range; CheckRepAttr raises NullArgumentException. WriteToLogFile never
// raises.

#include "RegIniFiles.h"
#include "utCommonTypes.h"
#include "utRptUtils.h"
#include "utTypes.h"

#include "graphics/Colors.h"
#include "graphics/GraphicsObjects.h"
#include "rtl/DateUtils.h"

#include <cstdint>
#include <functional>
#include <string>

class TComponent;
class TMemoryStream;

// A log line writer: the viewer's own log procedure, or a method of another object.
using TWriteToLogFileProc = std::function<void(const std::string& Msg)>;
using TWriteToLogFileMethod = std::function<void(const std::string& Msg)>;

// Option parameters: a value held directly when ParameterValueExists, else read from Ident. The idents are not owned.
// As... answers the held value, else the ident's current value (false, 0 or "" without an ident); the errors of the
// ident's read pass through. SetValue holds Value from then on.
struct TOptionBoolParameter
{
  bool ParameterValueExists = false;
  bool ParameterValue = false;
  TRegIniIdent* Ident = nullptr;

  bool AsBoolean() const;
  void SetValue(bool Value);
};

struct TOptionIntParameter
{
  bool ParameterValueExists = false;
  int32_t ParameterValue = 0;
  TRegIniIdent* Ident = nullptr;

  int32_t AsInteger() const;
  void SetValue(int32_t Value);
};

struct TOptionlStrParameter
{
  bool ParameterValueExists = false;
  std::string ParameterValue;
  TRegIniIdentString* Ident = nullptr;

  std::string AsString() const;
  void SetValue(const std::string& Value);
};

struct TOptionColorParameter
{
  bool ParameterValueExists = false;
  TColor ParameterValue = 0;
  TColor DefaultValue = 0;
  TRegIniIdentString* Ident = nullptr;

  // ParameterValue when it exists, else the ident's text as a colour (DefaultValue when empty, no colour or without
  // an ident); a failing read raises with the ident's name and the default added.
  TColor AsColor() const;
  int32_t AsInteger() const { return AsColor(); }
  void SetValue(TColor Value);
};

struct TOptionParameters
{
  TOptionBoolParameter AddMedInfoOnEcgPage;
  TOptionIntParameter GridDrawWidth;
  TOptionIntParameter ReportHeaderType;
  TOptionIntParameter PrintSummaryPage;
  TOptionlStrParameter ExpandingReportSummaryFields;
  TOptionColorParameter ExpandingReportSummaryTitlesBackgroundColor;
  TOptionIntParameter GridStyle;
  TOptionIntParameter MillimetersDivisionsStyle;
  TOptionColorParameter MillimetersColor;
  TOptionColorParameter ReportMainGridColor;
};

struct TRepExAttr
{
  bool FirstTime = false;
  int32_t Quality = 0;
  bool OpenFileDialogBox = false;
  bool UseExceptions = false;
  bool FullCombinedName = false;
};

struct TEmailAttributes
{
  std::string FromName;
  std::string FromAddress;
  std::string ServerURL;
  std::string ServerUserName;
  std::string ServerPassword;
  int32_t ServerPort = 0;
  std::string RecipientsAddresses;
  std::string CCAddresses;
  bool SendEmailToBcc = false;
  std::string BccAddress;
  std::string Subject;
  std::string BodyText;
  bool UseTLS = false;
};

// Marks a run over several events; the report is not owned.
class TMultiEvents
{
public:
  std::string FileName;
  TComponent* ppReport = nullptr;
};

class TReportAttributes
{
public:
  // The initial values (SetDefaults).
  TReportAttributes() { SetDefaults(); }

  // Every field of Source, the pointers and log callbacks as references.
  void Assign(const TReportAttributes& Source) { *this = Source; }
  bool IsMultiEventsReport() const { return MultiEvents != nullptr; }
  // WriteToLogFileProc when set, else WriteToLogFileMethod when set; every failure inside is swallowed.
  void WriteToLogFile(const std::string& Msg) const;
  double CalcAdu() const { return CurveSetup.CalcAdu(); }
  // BaseX from the samples per second, BaseY from the resolution and the amplitude range of CurveSetup.
  void CalcBaseXY();
  // "Name: value \r\n" lines of the fields for the log; the password is left out.
  std::string ToStr() const;

  TReportKind ReportKind = rkECG;
  TMemoryStream* MemoryStream = nullptr; // not owned
  std::string PartitionName;
  std::string SiteName;
  int32_t Category = 0;
  std::string UserCode;
  TDateTime EcgDate = 0;
  std::string EventNumber;
  int32_t LeadNumber = 0;
  std::string PartitionNameSecond;
  std::string SiteNameSecond;
  int32_t CategorySecond = 0;
  std::string UserCodeSecond;
  TDateTime EcgDateSecond = 0;
  std::string EventNumberSecond;
  int32_t LeadNumberSecond = 0;
  double XmmToSec = 0;
  double YmmToMv = 0;
  std::string ResolutionStr;
  std::string Resolution_Comp;
  double BaseX = 0;
  double BaseX_Comp = 0;
  double BaseY = 0;
  double BaseY_Comp = 0;
  double RealityX = 0;
  double RealityX_Comp = 0;
  double RealityY = 0;
  double RealityY_Comp = 0;
  bool CentralizeFirst_Comp = false;
  bool CentralizeSecond_Comp = false;
  bool RefreshData = false;
  bool ForceNoPreview = false;
  std::string PrinterName;
  TReportAction ReportAction = raNone;
  std::string SaveTo_FileName;
  std::string SaveTo_Password; // 8-bit text
  bool SaveTo_AskForPassword = false;
  int32_t MonitorCode = 0;
  std::string MonitorSN;
  int32_t ChanelCountPerRec = 0;
  TChanellsS ChanellsS{};
  TReportFileFormat ReportFormat = rffTuq;
  TSpecificReportFileFormats SpecificFormats;
  bool EnableNoAddress = false;
  TEmailSetting EmailSetting;
  TRepExAttr RepExAttr;
  TEmailAttributes EmailAttributes;
  TMultiEvents* MultiEvents = nullptr; // not owned
  TWriteToLogFileProc WriteToLogFileProc;
  TWriteToLogFileMethod WriteToLogFileMethod;
  TCurveSetup CurveSetup;
  bool ModalPreview = true;
  bool ModalCancelDialog = true;
  bool ShowCancelDialog = true;
  bool ShowPrintDialog = true;
  bool EnableProcessMessages = true;
  double OpticalZoom = 0;
  bool PrintExpandingReportEmptySummaryFields = false;
  bool PrintInterpretingPhysicianSignatureOnExpandingReport = false;
  bool TwelveLeadsOnOneBoard = false;
  bool OnePage13Leads = false;
  TFilterParameters FilterParameters;
  std::string XmlFileName;
  int32_t Divisor = 0;
  TOptionParameters OptionParameters;
  TUrlFilterParameters UrlFilterParameters;
  float ReferenceValueX = 0.5F;
  int32_t RowSpace = 0;
  TFontCharset FontCharSet = DEFAULT_CHARSET;
  bool IsChangeReportsFonts = false;
  std::string ReportsFontName;
  bool PrintNow = false;
  std::string DeviceType;

private:
  void SetDefaults();
};

// Raises NullArgumentException "The Argument RepAttr is null." (+ " At: <Where>()." when Where is given) when RepAttr
// is nullptr.
void CheckRepAttr(const TReportAttributes* RepAttr, const std::string& Where);
