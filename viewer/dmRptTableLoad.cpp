#include "dmRptTable.h"

#include "BuffersBlobFormat.h"
#include "BuffersBlobKept.h"
#include "utDataSetFromXML.h"
#include "utExceptions.h"
#include "utFinally.h"
#include "utPBuffersDB.h"
#include "utUtils.h"
#include "utWin.h"
#include "utZip.h"

#include "controls/Forms.h"
#include "os/OsApi.h"
#include "report/ppComponent.h"
#include "rtl/SysUtils.h"
#include "rtl/System.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

bool TdtmRptTable::ExecCmdLineParams(const TWriteToLogFileProc& WriteToLogFileProc)
{
  try {
    const int32_t Count = ParamCount();
    if (Count == 0)
      return true;
    const std::string FileName = ParamStr(1);
    const std::string Verb = Count >= 2 ? ParamStr(2) : std::string("open");
    if (SameText(Verb, "open")) {
      LoadFromFile(FileName, true, WriteToLogFileProc);
      Application->Terminate();
    } else if (SameText(Verb, "print")) {
      LoadFromFile(FileName, false, nullptr);
      Application->Terminate();
    } else {
      return true;
    }
    return false;
  } catch (Exception& E) {
    AddExceptionContext(E, "TdtmRptTable.ExecCmdLineParams()", false);
    throw;
  }
}

void TdtmRptTable::LoadFromFile(std::string FileName, bool Preview, const TWriteToLogFileProc& WriteToLogFileProc)
{
  // The module's curves and series read each lead many times while it loads and runs: it is extracted once.
  const TBlobBodiesKept Bodies;
  try {
    OpenAnotherReport = false;
    AnotherReportFileName.clear();
    // Each report decides on its own company components.
    SetCompanyComponentsVisible(true);
    ClearMemTables(WriteToLogFileProc);
    LoadMemTablesFromTuqFile(FileName);
    {
      const auto RepAttr = std::make_unique<TReportAttributes>();
      RepAttr->CurveSetup.SamplesPerSecond = TblRptDetail_PointsPerSecond->AsInteger();
      RepAttr->CurveSetup.MmPerSecond = TblRptDetail_XmmToSec->AsInteger();
      ApplyDetailCategory();
      if (!TblRptDetail_Adu->IsNull())
        RepAttr->CurveSetup.SetAdu(TblRptDetail_Adu->AsFloat());
      TOptionColorParameter& GridColor = RepAttr->OptionParameters.ReportMainGridColor;
      GridColor.ParameterValueExists = true;
      GridColor.ParameterValue = TblRptDetail_ReportMainGridColor->AsInteger();
      SetEmptyFontCharSet();
      if (Preview) {
        RepAttr->WriteToLogFileProc = WriteToLogFileProc;
        RepAttr->DeviceType = "Screen";
      } else {
        RepAttr->DeviceType = "Printer";
      }
      RunReport(*RepAttr);
    }
    if (OpenAnotherReport)
      LoadFromFile(AnotherReportFileName, Preview, nullptr);
  } catch (Exception& E) {
    AddExceptionContext(E, "TdtmRptTable.LoadFromFile()", false);
    throw;
  }
}

void TdtmRptTable::ApplyDetailCategory()
{
  switch (TblRptDetail_Category->AsInteger()) {
  case 1:
    SetCompanyComponentsVisible(false);
    break;
  case 2:
    if (TblRptDetail_DetailDataSetVersion->AsInteger() != 0)
      break;
    SetCompanyComponentsVisible(false);
    TblRptDetail_->Edit();
    try {
      TblRptDetail_PatientCodeLabel->SetAsString(TblRptDetail_lblSubscriberNumber->AsString());
      TblRptDetail_->Post();
    } catch (...) {
      TblRptDetail_->Cancel();
      throw;
    }
    break;
  default:
    break;
  }
}

void TdtmRptTable::SetEmptyFontCharSet()
{
  if (TblRptDetail_->RecordCount() < 1 || !IsDataSetBrowsing(*TblRptDetail_) || !TblRptDetail_FontCharSet->IsNull())
    return;
  TblRptDetail_->Edit();
  try {
    if (TblRptDetail_FontCharSet->IsNull())
      TblRptDetail_FontCharSet->SetAsInteger(1);
    TblRptDetail_->Post();
  } catch (...) {
    TblRptDetail_->Cancel();
    throw;
  }
}

void TdtmRptTable::SetCompanyComponentsVisible(bool Value)
{
  // The templates' CompanyLabel_ and CommercialNameDBText_ print with this visibility.
  FCompanyComponentsVisible = Value;
  for (const char* Name : {"CompanyLabel_", "CommercialNameDBText_"})
    if (auto* C = Find<TppComponent>(Name))
      C->SetVisible(Value);
}

void TdtmRptTable::ReadLeadSamples(int32_t Row, TDBBuffer& Y)
{
  try {
    TMemoryStream Stream;
    TblRptLeads_Lead_Data->SaveToStream(Stream);
    Stream.SetPosition(0);
    TDBBuffer X(btFloat, 0, 0);
    for (TDBBuffer* B : {&X, &Y}) {
      B->Password = LeadBlobPassword;
      B->SetRefuseDamage(true);
    }
    ReadLeadDataBlob(Stream, X, Y);
    // Samples stored as floating-point numbers are drawn rounded: each must round to a whole number.
    if (Y.DataType() == btFloat || Y.DataType() == btDouble)
      for (int32_t I = 0; I < Y.Count(); ++I) {
        try {
          (void)Y.GetAsSmallint(I);
        } catch (const EInvalidOp&) {
          throw EInvalidOp("its sample " + IntToStr(I) + " holds " + FloatToStr(Y.GetAsFloat(I)) +
                           ", which is no number to draw");
        }
      }
  } catch (Exception& E) {
    E.SetMessage("The lead \"" + TblRptLeads_LeadName->AsString() + "\" in row " + IntToStr(Row) +
                 " of the Leads table cannot be read: " + E.Message());
    throw;
  }
}

namespace {

// Reads the samples of every lead once, as the report's graphs read them: a lead whose blob is damaged or under
// another password refuses the report, named, where it would otherwise print as a flat line. The table is left on its
// first row.
void CheckLeadSamples(TdtmRptTable& M)
{
  TdxMemData& Leads = *M.TblRptLeads_;
  int32_t Row = 1;
  for (Leads.First(); !Leads.Eof(); Leads.Next(), ++Row) {
    if (M.TblRptLeads_Lead_Data->IsNull())
      continue;
    TDBBuffer Y(btSmallInt, 0, 0);
    M.ReadLeadSamples(Row, Y);
  }
  Leads.First();
}

} // namespace

void TdtmRptTable::LoadMemTablesFromTuqFile(const std::string& FileName)
{
  const TBlobBodiesKept Bodies;
  // The file is opened once: the layout check and the reading share its archive.
  const TReportArchiveKept Archive;
  try {
    // The curves on the Leads table read no lead while it fills: each lead is read once when it is full. The Detail
    // row's calculated names are made when its record is read, not again for each field set. What shows the Detail
    // and ClinicNotes tables hears of them once they are full, not of each field set.
    TblRptDetail_->DisableControls();
    TblRptClinicNotes_->DisableControls();
    TblRptLeads_->DisableControls();
    const bool AutoCalcFields = TblRptDetail_->AutoCalcFields();
    TblRptDetail_->SetAutoCalcFields(false);
    RunFinally(
        [&] {
          if (IsObsoleteTuqFile(FileName)) {
            const std::u16string Xml = ConvertTuqReportToXmlString(FileName);
            LoadDataSetsFromXmlString(Xml, {TblRptDetail_, TblRptLeads_, TblRptClinicNotes_},
                                      {"Detail", "Leads", "ClinicNotes"});
          } else {
            LoadMemTablesFromNewTuqFile(FileName);
          }
          CheckLeadSamples(*this);
        },
        [&] {
          TblRptDetail_->SetAutoCalcFields(AutoCalcFields);
          TblRptDetail_->EnableControls();
          TblRptClinicNotes_->EnableControls();
          TblRptLeads_->EnableControls();
        });
  } catch (Exception& E) {
    AddExceptionContext(E, "TdtmRptTable.LoadMemTablesFromTuqFile()", false);
    throw;
  }
}

void TdtmRptTable::LoadMemTablesFromNewTuqFile(const std::string& FileName)
{
  try {
    LoadDataSetsFromZipEntry(FileName, TuqXmlEntryName, ReportFileTables(), "", ReportFileTableNames);
  } catch (Exception& E) {
    AddExceptionContext(E, "LoadMemTablesFromNewTuqFile()", false);
    throw;
  }
}

namespace {

// The conversion library, loaded from the program's folder first.
constexpr char KelvorLibraryName[] = "libKelvor.so";
constexpr int32_t KelvorErrBufSize = 4096;

using TConvertTuqReportToXmlWideStringPtr = uint8_t (*)(const char* FileName, char* ErrBuf, int32_t ErrBufSize,
                                                        char16_t** XmlPtr, int32_t* XmlLen, int32_t* CharSize);
using TKelvorFreeMem = void (*)(void* P);

// A loaded library, unloaded when the object goes.
class TLoadedLibrary
{
public:
  explicit TLoadedLibrary(const std::string& FileName) : FName(FileName), FHandle(TWin::LoadLibrary_(FileName)) {}
  ~TLoadedLibrary() { OsFreeLibrary(FHandle); }
  TLoadedLibrary(const TLoadedLibrary&) = delete;
  TLoadedLibrary& operator=(const TLoadedLibrary&) = delete;

  // The export Name; raises WindowsException "<loader text> \r\nAt: GetProcAddress("<library>", <Name>)" when missing.
  template <class TFunction> TFunction Export(const std::string& Name) const
  {
    std::string Error;
    void* P = OsFindProcAddress(FHandle, Name, Error);
    if (P == nullptr)
      throw WindowsException(JoinMessageLines(Error, "At: GetProcAddress(\"" + FName + "\", " + Name + ")"));
    return reinterpret_cast<TFunction>(P);
  }

private:
  std::string FName;
  void* FHandle;
};

} // namespace

std::u16string TdtmRptTable::ConvertTuqReportToXmlString(const std::string& FileName)
{
  try {
    const TLoadedLibrary Library(KelvorLibraryName);
    const auto Convert = Library.Export<TConvertTuqReportToXmlWideStringPtr>("ConvertTuqReportToXmlWideStringPtr");
    const auto FreeMem = Library.Export<TKelvorFreeMem>("Kelvor_FreeMem");
    // Zero-filled: a buffer the library leaves untouched reads as no error text.
    std::vector<char> ErrBuf(KelvorErrBufSize, '\0');
    char16_t* XmlPtr = nullptr;
    int32_t XmlLen = 0;
    int32_t CharSize = 0;
    const uint8_t Converted = Convert(FileName.c_str(), ErrBuf.data(), KelvorErrBufSize, &XmlPtr, &XmlLen, &CharSize);
    // The text block goes back to the library before the library is unloaded, on every path.
    const std::unique_ptr<char16_t, TKelvorFreeMem> Block(XmlPtr, FreeMem);
    if (Converted == 0)
      RaiseErrorIfMessage(std::string_view(ErrBuf.data(), strnlen(ErrBuf.data(), ErrBuf.size())));
    if (XmlPtr == nullptr || XmlLen <= 0)
      return {};
    const std::u16string_view Text(XmlPtr, static_cast<size_t>(XmlLen));
    return std::u16string(Text.substr(0, Text.find(u'\0')));
  } catch (Exception& E) {
    AddExceptionContext(E, "ConvertTuqReportToXmlString()", false);
    throw;
  }
}

void TdtmRptTable::LoadCurrentReport(bool Preview, TReportAttributes* RepAttr)
{
  const TBlobBodiesKept Bodies;
  try {
    CheckRepAttr(RepAttr, "TdtmRptTable.LoadCurrentReport()");
    OpenAnotherReport = false;
    AnotherReportFileName.clear();
    RepAttr->DeviceType = Preview ? "Screen" : "Printer";
    RunReport(*RepAttr);
    if (OpenAnotherReport)
      LoadFromFile(AnotherReportFileName, Preview, nullptr);
  } catch (Exception& E) {
    AddExceptionContext(E, "TdtmRptTable.LoadCurrentReport()", false);
    throw;
  }
}

void TdtmRptTable::LoadCurrentReport(TRegIniIdent& Preview, TReportAttributes* RepAttr)
{
  LoadCurrentReport(Preview.AsBoolean(), RepAttr);
}
