// The ECG XML export: the leads of the loaded report, with the patient, device and event of the caller's record, as
// an "ECG" document of typed value elements.

#include "dmRptTable.h"

#include "utExceptions.h"
#include "utFinally.h"
#include "utPBuffersDB.h"
#include "utReportHelpers.h"
#include "utRptUtils.h"
#include "utXML.h"

#include "os/OsApi.h"
#include "rtl/FileUtils.h"
#include "rtl/Math.h"
#include "rtl/SysUtils.h"

#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string_view>

namespace {

// The export looks the leads up in this order, so it sets the order of the leads in the document
// whatever the order of the rows in the table.
constexpr std::array<std::string_view, 13> StandardLeadNames = {"ECG", "I",  "II", "III", "aVR", "aVL", "aVF",
                                                                "V1",  "V2", "V3", "V4",  "V5",  "V6"};
// Each first half stands directly before the half that completes it. StoreHalf keeps a single
// pending half, so another order would join samples of different channels.
constexpr std::array<std::string_view, 6> TwoChannelLeadNames = {"Pre",      "Post",    "Pre CH1",
                                                                 "Post CH1", "Pre CH2", "Post CH2"};
// The name each lead-name index stands for (index 1 .. 20).
constexpr std::array<std::string_view, 21> CanonicalLeadNames = {"",    "Pre", "Post", "ECG", "II",   "I",   "II",
                                                                 "III", "aVR", "aVL",  "aVF", "V1",   "V2",  "V3",
                                                                 "V4",  "V5",  "V6",   "Pre", "Post", "Pre", "Post"};
// Far above any recorder; keeps the calibration block of a damaged record small.
constexpr double MaxSampleRate = 100000;

// Gives the argument errors of the export one form: "No XML file name" is raised as
// "SaveP12iToXml(No XML file name)".
[[noreturn]] void RaiseExport(const std::string& What) { RaiseArgumentException("SaveP12iToXml(" + What + ")"); }

} // namespace

// Collects the leads into ScpAttributes, lets SaveEcgXml write them and then drops the samples.
// The lead table's cursor is moved during the search and put back afterwards. A caller finds the
// count, names and lengths of the stored leads in the record, but no samples.
void TdtmRptTable::SaveToXmlFile(TScpAttributes& ScpAttributes)
{
  TScpAttributes& A = ScpAttributes;
  if (A.XmlFileName.empty())
    RaiseExport("No XML file name");
  RunFinally(
      [&] {
        const bool TwoChannel = IsTwoChannelMonitor(A.MonitorCode);
        const bool PrePost = PrePostLeadsPresent();
        // This is an upper bound that sizes the arrays below. With a Pre/Post pair one row is not
        // counted, as the search skips the rows of index 6: 13 rows give 12. On a two-channel
        // recorder two rows make one lead, so 4 rows without such a pair give 2.
        int32_t Count = TblRptLeads_->RecordCount() - (PrePost ? 1 : 0);
        if (TwoChannel)
          Count /= 2;
        A.LeadCount = std::max(0, Count);
        A.LeadsNames.clear();
        A.LeadLengths.assign(static_cast<size_t>(A.LeadCount), 0);
        A.Leads.assign(static_cast<size_t>(A.LeadCount), {});

        TDataSet& Leads = *TblRptLeads_;
        size_t Stored = 0;
        std::vector<int16_t> FirstHalf;
        // A lead is read as the report's graphs read it, so that the document holds the samples the pages show.
        const auto ReadSamples = [&] {
          TDBBuffer Y(btSmallInt, 0, 0);
          // The record number of the current row selects the lead, so the cursor has to stand on
          // the matched row when this is called.
          ReadLeadSamples(Leads.RecNo(), Y);
          std::vector<int16_t> Samples(static_cast<size_t>(Y.Count()));
          for (int32_t I = 0; I < Y.Count(); ++I)
            Samples[static_cast<size_t>(I)] = Y.GetAsSmallint(I);
          return Samples;
        };
        const auto Store = [&](const std::string& Name, std::vector<int16_t> Samples) {
          A.LeadsNames = std::string(AppendCommaItem(A.LeadsNames, Name));
          // The length is taken before the samples are moved into A.Leads. Name, length and
          // samples share one position, which WriteEcgXmlContent relies on to pair them.
          A.LeadLengths[Stored] = static_cast<uint32_t>(Samples.size());
          A.Leads[Stored] = std::move(Samples);
          ++Stored;
        };
        // Channels of a two-channel recorder: the second half completes a lead, joined by a calibration block.
        const auto StoreHalf = [&](int32_t Index, std::vector<int16_t> Samples) {
          // These are the indices that CanonicalLeadNames gives as "Pre". Their samples only wait
          // here; nothing is stored until the other half arrives.
          if (Index == 1 || Index == 17 || Index == 19) {
            FirstHalf = std::move(Samples);
            return;
          }
          // The rate sets the size of the block inserted below: the limit of 100000 allows 120000
          // samples. NaN would pass both comparisons, hence the isfinite test.
          if (!std::isfinite(A.SampleRate) || A.SampleRate < 0 || A.SampleRate > MaxSampleRate)
            RaiseExport("Invalid sample rate");
          const double Range = A.MonitorTypeRec.AmplitudeRange;
          const int32_t Bits = A.MonitorTypeRec.ResolutionPerMv;
          if (!std::isfinite(Range) || Range <= 0 || Bits < 0 || Bits > 30)
            RaiseExport("Invalid amplitude range or resolution");
          // Two units of amplitude in sample steps, negated: 12 bits and a range of 10 give 2 ×
          // 4096 / 10 = 819.2, stored as -819. The result is never positive, so checking the lower
          // limit of int16_t is enough for the cast below.
          const double Calibration = -std::round(2.0 * std::ldexp(1.0, Bits) / Range);
          if (Calibration < std::numeric_limits<int16_t>::min())
            RaiseExport("Calibration value out of range");
          // G is a tenth of a second in samples. Each of the three sections lasts 4 × G: at 250
          // samples per second G is 25, so 100 zeros, 100 calibration values and 100 zeros
          // separate the halves, 1.2 seconds in all. A rate of 0 inserts nothing.
          const auto G = static_cast<size_t>(Round(A.SampleRate / 10));
          std::vector<int16_t> Lead = std::move(FirstHalf);
          // With nothing left pending, a later second half that has no first half starts directly
          // with the calibration block.
          FirstHalf.clear();
          Lead.insert(Lead.end(), 4 * G, 0);
          Lead.insert(Lead.end(), 4 * G, static_cast<int16_t>(Calibration));
          Lead.insert(Lead.end(), 4 * G, 0);
          Lead.insert(Lead.end(), Samples.begin(), Samples.end());
          Store(Index == 20 ? "CH2" : "CH1", std::move(Lead));
        };

        Leads.DisableControls();
        // The search below walks the same cursor that other users of the table see, so its
        // position is kept and the controls stay detached meanwhile.
        const TBookmark Position = Leads.GetBookmark();
        RunFinally(
            [&] {
              const std::span<const std::string_view> Wanted =
                  TwoChannel ? std::span<const std::string_view>(TwoChannelLeadNames)
                             : std::span<const std::string_view>(StandardLeadNames);
              for (const std::string_view Name : Wanted) {
                // Store writes at Stored without a check of its own. A name adds at most one lead,
                // so testing here once per name keeps it inside the arrays sized by LeadCount.
                if (Stored >= static_cast<size_t>(A.LeadCount))
                  break;
                for (Leads.First(); !Leads.Eof(); Leads.Next()) {
                  const int32_t Index = LeadNameToIndex(TblRptLeads_LeadName->AsString());
                  // Index 0 is a name without an entry in CanonicalLeadNames. Index 6 is passed
                  // over with a Pre/Post pair, in step with Count above; index 4 also stands for
                  // "II" and can still supply that lead.
                  if (Index == 0 || (PrePost && Index == 6))
                    continue;
                  // Two-channel rows match by their own name, so that the second channel is found too.
                  const bool Match = TwoChannel ? Index == LeadNameToIndex(Name)
                                                : SameText(CanonicalLeadNames[static_cast<size_t>(Index)], Name);
                  if (!Match)
                    continue;
                  if (TwoChannel)
                    StoreHalf(Index, ReadSamples());
                  else
                    Store(std::string(CanonicalLeadNames[static_cast<size_t>(Index)]), ReadSamples());
                  // The first matching row wins; further rows with the same name are not exported.
                  break;
                }
              }
            },
            [&] {
              // This also runs when a read raises. The cursor goes back before the controls are
              // enabled, so they do not show a row of the search.
              if (Leads.BookmarkValid(Position))
                Leads.GotoBookmark(Position);
              Leads.EnableControls();
            });
        // The count, the lengths and the names describe the leads stored, and only those.
        A.LeadCount = static_cast<int32_t>(Stored);
        // Without the cut, a row that matched no wanted name would leave a length of 0 in the
        // document's list, with no name beside it.
        A.LeadLengths.resize(Stored);
        A.Leads.resize(Stored);
        A.Content = "EcgReportContent";
        A.Comments = "Contain ECG report";
        SaveEcgXml(A);
      },
      [&] {
        A.Leads.clear();
        A.Leads.shrink_to_fit();
      });
}

// True for exactly two rows of lead type 4 or 6; one or three such rows give false. The cursor
// returns to its row, which SaveToXmlFile needs because it takes its own bookmark only after this
// call.
bool TdtmRptTable::PrePostLeadsPresent() const
{
  int32_t Count = 0;
  TDataSet& Leads = *TblRptLeads_;
  Leads.DisableControls();
  const TBookmark Position = Leads.GetBookmark();
  for (Leads.First(); !Leads.Eof(); Leads.Next()) {
    const int32_t Type = TblRptLeads_LeadType->AsInteger();
    if (Type == 4 || Type == 6)
      ++Count;
  }
  if (Leads.BookmarkValid(Position))
    Leads.GotoBookmark(Position);
  Leads.EnableControls();
  return Count == 2;
}

// Writes to the stream, the file or both, the stream first. SaveToXmlFile insists on a file name,
// so there a stream receives a copy in addition to the file.
void TdtmRptTable::SaveEcgXml(TScpAttributes& ScpAttributes)
{
  // The document is built whole before it replaces an existing file.
  TXMLDocument Doc;
  Doc.SetOptions(Doc.Options() | doNodeAutoIndent);
  Doc.SetVersion("1.0");
  Doc.SetEncoding("UTF-8");
  Doc.SetActive(true);
  BuildEcgXmlDocument(Doc, ScpAttributes);
  if (ScpAttributes.MemoryStream != nullptr)
    Doc.SaveToStream(*ScpAttributes.MemoryStream);
  if (!ScpAttributes.XmlFileName.empty())
    Doc.SaveToFile(ScpAttributes.XmlFileName);
}

void TdtmRptTable::BuildEcgXmlDocument(TXMLDocument& Doc, TScpAttributes& ScpAttributes)
{
  WriteEcgXmlContent(Doc.AddChild("ECG"), ScpAttributes);
}

void TdtmRptTable::WriteEcgXmlContent(TXMLNode Root, TScpAttributes& ScpAttributes)
{
  const TScpAttributes& A = ScpAttributes;
  // A std::string can hold a zero character where a C-style path would end. The error comes while
  // the document is being built, before the stream or the file is touched.
  if (A.XmlFileName.find('\0') != std::string::npos)
    RaiseArgumentException("Invalid characters in path");
  AddStringNode(Root, "Filename", ExtractFileName(A.XmlFileName));
  AddAttributeNode(Root, "Kesh", "Version", "3");
  TXMLNode Patient = Root.AddChild("Patient");
  AddStringNode(Patient, "Category", A.ScpCategoryToSymbol());
  AddStringNode(Patient, "UserCode", A.UserCode);
  TXMLNode Device = Root.AddChild("DeviceInfo");
  AddStringNode(Device, "SN", A.MonitorSN);
  AddIntegerStringNode(Device, "MonitorCode", A.MonitorCode);
  AddStringNode(Device, "MonitorType", A.MonitorType);
  AddStringNode(Device, "Manufacturer", ReportCompanyName);

  TXMLNode Event = AddAttributeNode(AddAttributeNode(Root, "Events", "EventCount", "1"), "Event", "EventNo", "1");
  TXMLNode Info = Event.AddChild("ECGInfo");
  // Only the two-channel path has checked the rate by now, so a rate that is not finite can still
  // arrive here and is written as 0.
  AddIntegerNode(Info, "SRate", std::isfinite(A.SampleRate) ? Round(A.SampleRate) : 0);
  AddDecimalNode(Info, "ADU", A.ADU);
  // Guards the division: an ADU of 200 gives a multiplier of 5, while an ADU of 0 leaves the node
  // out.
  if (FloatGreater(A.ADU, 0))
    AddDecimalNode(Info, "Multiplier", 1000 / A.ADU);
  AddStringNode(Info, "DataType", "short");
  AddIntegerNode(Info, "Baseline", 0);
  AddIntegerNode(Info, "ElapsedSeconds", 0);
  AddDateTimeNode(Info, "DateTime", A.EcgDate);
  for (const char* Filter : {"HighPassFilter", "LowPassFilter", "NotchFilter"})
    AddTypedTextNode(Info, Filter, "Decimal", "");
  AddTypedTextNode(Info, "Pacemaker", "Boolean", "False");
  AddIntegerNode(Info, "LeadCount", A.LeadCount);
  std::vector<int32_t> Lengths;
  for (const uint32_t L : A.LeadLengths)
    Lengths.push_back(static_cast<int32_t>(L));
  AddStringNode(Info, "LeadLengths", IntArrayToCommaText(Lengths));
  AddStringNode(Info, "LeadNames", A.LeadsNames);

  TXMLNode Data = Event.AddChild("ECGData");
  std::vector<std::string> Names;
  // Splits the comma list back into names. For "I,II" Start goes 0, 2, 5 and the loop ends past
  // size 4; min turns a failed find into the end of the text. An empty list gives no names.
  for (size_t Start = 0; !A.LeadsNames.empty() && Start <= A.LeadsNames.size();) {
    const size_t Comma = std::min(A.LeadsNames.find(',', Start), A.LeadsNames.size());
    Names.push_back(A.LeadsNames.substr(Start, Comma - Start));
    Start = Comma + 1;
  }
  for (size_t I = 0; I < A.Leads.size() && I < Names.size(); ++I) {
    const std::vector<int16_t>& Samples = A.Leads[I];
    // The signed samples are viewed as unsigned words without conversion, so -1 goes out as the
    // word FFFF.
    const std::span<const uint16_t> Words(reinterpret_cast<const uint16_t*>(Samples.data()), Samples.size());
    AddTypedTextNode(Data, Names[I], "hexbinary", WordsToHex(Words));
  }

  AddSymptomsDiagnosis(Event.AddChild("EventInfo"), A, "");
  AddBridgeInfo(Root, "");
}

// The texts are trimmed before they are written, so a field of blanks becomes an empty text.
// Remarks come from the record itself, the other stored texts from its UserEcg.
void TdtmRptTable::AddSymptomsDiagnosis(TXMLNode Parent, const TScpAttributes& ScpAttributes,
                                        const std::string& InterPhysicianCode)
{
  const TUserEcg& E = ScpAttributes.UserEcg;
  AddStringNode(Parent, "EcgReferral", Trim(E.ECG_Referral));
  AddStringNode(Parent, "InterPhysicianCode", Trim(E.Inter_Physician_Code));
  AddStringNode(Parent, "Symptoms", Trim(E.Symptoms));
  AddStringNode(Parent, "Diagnosis", Trim(E.Diagnosis));
  AddStringNodeIf(Parent, "InterPhysicianCode", InterPhysicianCode);
  AddStringNode(Parent, "Medications", Trim(E.Medications));
  AddStringNode(Parent, "Remarks", Trim(ScpAttributes.Remarks));
}

// Describes the running program: its file name, its version and the time of the export. The time
// of the recording is in ECGInfo.
void TdtmRptTable::AddBridgeInfo(TXMLNode Parent, const std::string& BTAddress)
{
  TXMLNode Bridge = Parent.AddChild("BridgeInfo");
  AddStringNodeIf(Bridge, "BridgeBTAddress", BTAddress);
  AddStringNode(Bridge, "BridgeAppName", ExtractFileName(OsProgramFileName()));
  AddStringNode(Bridge, "BridgeAppVersion", GetExeVersionText());
  AddDateTimeNode(Bridge, "DateTime", Now());
  int32_t Bias = 0;
  // GetTimeZoneBias fills Bias in the condition, before TimeZoneBiasToText reads it. When it
  // fails, the node is still written, with empty text.
  AddTypedTextNode(Bridge, "BridgeTimeZone", "Decimal", GetTimeZoneBias(Bias) ? TimeZoneBiasToText(Bias, true) : "");
}
