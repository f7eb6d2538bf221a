/*
 * Builds report files from made-up data that comes out the same for the same arguments.
 * WriteSampleReport opens the module's tables, has FillSampleReport add the rows, applies the
 * caller's field values and saves. FillSampleReport takes its list of leads from LeadsOfType,
 * computes each one with SyntheticLead and packs it with MakeLeadDataBlob, which ReadLeadDataBlob
 * reverses. The report type selects the leads and some of the Detail values, and a type without a
 * sample is rejected before a row is added.
 */
#include "SampleReport.h"

#include "Buffers.h"
#include "utExceptions.h"
#include "utZip.h"

#include "rtl/DateUtils.h"
#include "rtl/Streams.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>

namespace samplereport {

namespace {

// Amplitudes in millivolts of the P, Q, R, S and T waves of one lead.
struct TWaves
{
  double P, Q, R, S, T;
};

// Adds two leads wave by wave, each scaled by its factor. This is enough to derive one lead from
// two others because the waves of all leads share the same timing.
TWaves Combine(const TWaves& A, double Fa, const TWaves& B, double Fb)
{
  return {A.P * Fa + B.P * Fb, A.Q * Fa + B.Q * Fb, A.R * Fa + B.R * Fb, A.S * Fa + B.S * Fb, A.T * Fa + B.T * Fb};
}

// Limb leads follow from I and II (Einthoven and Goldberger); chest leads have their own shapes.
TWaves LeadWaves(const std::string& Name)
{
  static const TWaves I{0.08, -0.04, 0.75, -0.12, 0.22};
  static const TWaves II{0.14, -0.06, 1.15, -0.18, 0.32};
  static const std::map<std::string, TWaves> Leads = {
      {"I", I},
      {"II", II},
      {"III", Combine(II, 1, I, -1)},
      {"aVR", Combine(I, -0.5, II, -0.5)},
      {"aVL", Combine(I, 1, II, -0.5)},
      {"aVF", Combine(II, 1, I, -0.5)},
      {"V1", {0.07, 0.0, 0.28, -1.05, 0.12}},
      {"V2", {0.09, 0.0, 0.52, -1.30, 0.42}},
      {"V3", {0.10, -0.02, 0.90, -0.80, 0.46}},
      {"V4", {0.10, -0.05, 1.45, -0.42, 0.44}},
      {"V5", {0.10, -0.08, 1.35, -0.22, 0.36}},
      {"V6", {0.09, -0.08, 1.05, -0.10, 0.28}},
  };
  const auto It = Leads.find(Name);
  // Names are matched exactly, including case, and there is no default shape for an unknown one.
  if (It == Leads.end())
    throw std::invalid_argument("no synthetic lead " + Name);
  return It->second;
}

// Centre and width (standard deviation) in seconds of each wave after the start of its beat.
struct TWaveTiming
{
  double Centre, Width;
};
// The order is P, Q, R, S, T and must stay that of the Amplitudes array in SyntheticLead, as both
// are read with the same index.
constexpr std::array<TWaveTiming, 5> Timing = {
    {{0.100, 0.022}, {0.190, 0.008}, {0.208, 0.009}, {0.228, 0.009}, {0.460, 0.045}}};

// A bell curve of height 1 at the wave's centre, falling to about 0.61 one width away, so the
// amplitude it is multiplied by is the wave's peak.
double Gauss(double T, const TWaveTiming& W)
{
  const double X = (T - W.Centre) / W.Width;
  return std::exp(-0.5 * X * X);
}

// The 32-bit FNV-1a hash. Unlike std::hash it gives the same number with every standard library,
// which keeps the samples reproducible. The cast to uint8_t makes the result independent of
// whether char is signed, and the multiplication is meant to wrap.
uint32_t NameHash(const std::string& Name)
{
  uint32_t H = 2166136261u;
  for (const char C : Name)
    H = (H ^ static_cast<uint8_t>(C)) * 16777619u;
  return H;
}

// One lead of the report: which synthetic lead, which stretch of the recording, which channel.
struct TSampleLead
{
  std::string Name;
  double Start = 0;
  double Seconds = 10;
  int32_t ChanelNo = 1;
  double HeartRate = 72;
};

// Covers the simple layouts: every lead starts at 0 s on channel 1 at 72 beats a minute.
std::vector<TSampleLead> Leads(const std::vector<std::string>& Names, double Seconds)
{
  std::vector<TSampleLead> Result;
  for (const std::string& N : Names)
    Result.push_back({N, 0, Seconds, 1, 72});
  return Result;
}

const std::vector<std::string> TwelveLeads = {"I",  "II", "III", "aVR", "aVL", "aVF",
                                              "V1", "V2", "V3",  "V4",  "V5",  "V6"};

// The order of the list becomes the order of the lead rows in the file. A type added here must be
// added to ReportTypes as well.
std::vector<TSampleLead> LeadsOfType(int32_t ReportType)
{
  switch (ReportType) {
  case 1:
  case 5:
    return Leads({"I", "II", "III"}, 10);
  case 2: {
    // The rhythm strip first, then the twelve leads by columns of 2.5 seconds each.
    std::vector<TSampleLead> Result = {{"II", 0, 10, 1, 72}};
    // The integer division groups the leads in threes: I, II and III start at 0 s, aVR to aVF at
    // 2.5 s, V1 to V3 at 5 s and V4 to V6 at 7.5 s. The four columns together span the 10 seconds
    // of the rhythm strip.
    for (size_t I = 0; I < TwelveLeads.size(); ++I)
      Result.push_back({TwelveLeads[I], 2.5 * static_cast<double>(I / 3), 2.5, 1, 72});
    return Result;
  }
  case 6:
    return Leads({"I", "II"}, 20);
  case 7:
    return Leads({"I", "II", "V1", "V2", "V3", "V4", "V5", "V6"}, 10);
  case 8:
    return Leads({"I", "II", "III", "V1", "V5"}, 10);
  case 9:
    return Leads({"I", "II", "III", "aVR", "aVL", "aVF", "V1", "V3", "V5"}, 10);
  case 10:
    return Leads({"II"}, 30);
  case 11:
    // The same lead twice on two channels, with different heart rates so that the two curves can
    // be told apart.
    return {{"II", 0, 10, 1, 72}, {"II", 0, 10, 2, 88}};
  case 15:
    // Two channels in two successive stretches: both leads from 0 to 10 s, then both from 10 to 20
    // s.
    return {{"II", 0, 10, 1, 72}, {"V5", 0, 10, 2, 72}, {"II", 10, 10, 1, 72}, {"V5", 10, 10, 2, 72}};
  case 16:
    return Leads(TwelveLeads, 10);
  default:
    RaiseArgumentException("No sample for report type " + std::to_string(ReportType));
  }
}

// A fixed moment instead of the current time, so that repeated runs write the same dates. The
// other dates of the sample's records are counted back from it.
TDateTime RecordedAt() { return EncodeDateTime(2024, 11, 5, 9, 42, 17, 0); }

// Adds and posts the single Detail row. The report type changes the title, the channel count per
// record and, for the comparison, the second set of columns; the other values are the same for
// every type. The row stays current afterwards, which FillSampleReport relies on.
void FillDetail(TdtmRptTable& M, int32_t ReportType)
{
  M.TblRptDetail_->Append();
  M.TblRptDetail_ReportType->SetAsInteger(ReportType);
  M.TblRptDetail_Partition_Name->SetAsString("North Valley");
  M.TblRptDetail_ECGDate->SetAsDateTime(RecordedAt());
  M.TblRptDetail_Category->SetAsInteger(0);
  M.TblRptDetail_EventNumber->SetAsString("00417");
  M.TblRptDetail_User_Code->SetAsString("48213");
  M.TblRptDetail_PatientID->SetAsString("301755219");
  M.TblRptDetail_Last_Name->SetAsString("Keller");
  M.TblRptDetail_First_Name->SetAsString("Dana");
  M.TblRptDetail_Middle_Name->SetAsString("Ruth");
  M.TblRptDetail_Sex->SetAsString("Female");
  M.TblRptDetail_Date_Of_Birth->SetAsDateTime(EncodeDate(1961, 5, 14));
  // Agrees with the dates in the row: from 14 May 1961 to 5 November 2024 is 63 full years. It is
  // stored as text and not computed, so it has to be changed along with them.
  M.TblRptDetail_Age->SetAsString("63");
  M.TblRptDetail_Recorded_By_Code->SetAsString("TEC07");
  M.TblRptDetail_Recorded_By_O_Last_Name->SetAsString("Moreau");
  M.TblRptDetail_Inter_Physician_Code->SetAsString("DR114");
  M.TblRptDetail_Inter_Physician_Last_Name->SetAsString("Okafor");
  M.TblRptDetail_Inter_Physician_First_Name->SetAsString("Ada");
  M.TblRptDetail_Address1->SetAsString("12 Orchard Lane");
  M.TblRptDetail_City->SetAsString("Millbrook");
  M.TblRptDetail_State->SetAsString("NY");
  M.TblRptDetail_Zipcode->SetAsString("12545");
  M.TblRptDetail_Country->SetAsString("USA");
  M.TblRptDetail_Phone->SetAsString("+1 845 555 0142");
  M.TblRptDetail_HR_Low->SetAsInteger(66);
  M.TblRptDetail_HR_Average->SetAsInteger(72);
  M.TblRptDetail_HR_High->SetAsInteger(79);
  M.TblRptDetail_BP->SetAsString("128/82");
  M.TblRptDetail_QTC->SetAsFloat(412);
  M.TblRptDetail_QRS->SetAsInteger(92);
  M.TblRptDetail_PR->SetAsInteger(156);
  M.TblRptDetail_QT->SetAsInteger(384);
  M.TblRptDetail_ST->SetAsFloat(0.05);
  // Agrees with the average rate of 72 beats a minute: 60000 ms / 72 is about 833 ms.
  M.TblRptDetail_R_R->SetAsInteger(833);
  M.TblRptDetail_Medicines_Hist->SetAsString("Lisinopril 10 mg daily since 2019");
  M.TblRptDetail_Medicines->SetAsString("Lisinopril 10 mg");
  M.TblRptDetail_Symptoms->SetAsString("Occasional palpitations in the evening");
  M.TblRptDetail_Remarks->SetAsString("Resting recording, patient supine.");
  M.TblRptDetail_Diagnosis->SetAsString("Sinus rhythm, 72 bpm. Normal axis. No acute ST changes.");
  M.TblRptDetail_Resolution->SetAsString("Normal ECG");
  M.TblRptDetail_Emergency->SetAsString("No");
  M.TblRptDetail_Ambulance_Ordered->SetAsString("No");
  M.TblRptDetail_Notify_Physician->SetAsString("No");
  M.TblRptDetail_MonitorExpression->SetAsString("12-lead resting");
  M.TblRptDetail_StatusExpression->SetAsString("Reviewed");
  M.TblRptDetail_ReportTitle->SetAsString(ReportType == 11 ? "ECG Comparison" : "ECG Report");
  M.TblRptDetail_BaseX->SetAsFloat(100);
  // The same constant scales millivolts to samples in SyntheticLead, so the row describes the
  // curves that are really stored.
  M.TblRptDetail_BaseY->SetAsFloat(SamplesPerMv);
  M.TblRptDetail_RealityX->SetAsFloat(25);
  M.TblRptDetail_RealityY->SetAsFloat(10);
  M.TblRptDetail_DrawMillimeterDivision->SetAsBoolean(true);
  M.TblRptDetail_AddFaxNumber->SetAsBoolean(false);
  M.TblRptDetail_GridStyle->SetAsInteger(0);
  M.TblRptDetail_PaperType->SetAsInteger(0);
  M.TblRptDetail_ClipRange->SetAsInteger(0);
  M.TblRptDetail_ResolutionPerMv->SetAsInteger(12);
  M.TblRptDetail_ReportVersion->SetAsInteger(4);
  M.TblRptDetail_PreviewFormCaption->SetAsString("Orvan Report Viewer");
  M.TblRptDetail_IsoelectricLinePosition->SetAsBoolean(false);
  M.TblRptDetail_XmmToSec->SetAsFloat(25);
  M.TblRptDetail_YmmToSec->SetAsFloat(10);
  M.TblRptDetail_MeasuredLeadName->SetAsString("II");
  M.TblRptDetail_ObjectID_COM->SetAsString("{7D1C2F40-5A8E-4B53-9C1E-2F6A0B9D4E31}");
  M.TblRptDetail_ChanelCountPerRec->SetAsInteger(ReportType == 15 ? 2 : 1);
  M.TblRptDetail_CurvePenWidth->SetAsInteger(1);
  M.TblRptDetail_BoardPenWidth->SetAsInteger(1);
  M.TblRptDetail_MillimetreAsDots->SetAsBoolean(false);
  M.TblRptDetail_Chanell1Inverted->SetAsBoolean(false);
  M.TblRptDetail_Chanell2Inverted->SetAsBoolean(false);
  M.TblRptDetail_DoctorName->SetAsString("Dr. Ada Okafor");
  M.TblRptDetail_MonitorSN->SetAsString("CT12-004187");
  M.TblRptDetail_ClinicName->SetAsString("North Valley Cardiology");
  M.TblRptDetail_ClinicFax->SetAsString("+1 845 555 0199");
  M.TblRptDetail_ReportHeaderType->SetAsInteger(0);
  M.TblRptDetail_SubstituteSummaryByClinicalNotes->SetAsBoolean(false);
  M.TblRptDetail_Sec->SetAsString("sec");
  M.TblRptDetail_Mv->SetAsString("mV");
  M.TblRptDetail_FullCombinedName->SetAsBoolean(false);
  // Red is the lowest byte in this order, so 0xD2D2FF is red 255, green 210 and blue 210.
  M.TblRptDetail_MillimetersColor->SetAsInteger(0xD2D2FF);    // light pink (BGR)
  M.TblRptDetail_ReportMainGridColor->SetAsInteger(0x8C8CF0); // pink (BGR)
  M.TblRptDetail_PrintSummaryPage->SetAsInteger(1);
  // Has to be the rate SyntheticLead samples at, hence the shared constant.
  M.TblRptDetail_PointsPerSecond->SetAsInteger(SamplesPerSecond);
  M.TblRptDetail_BitsResolution->SetAsInteger(12);
  M.TblRptDetail_Adu->SetAsFloat(SamplesPerMv);
  M.TblRptDetail_IsRawLeads->SetAsBoolean(false);
  M.TblRptDetail_IsNotch->SetAsBoolean(true);
  M.TblRptDetail_IsLowPass->SetAsBoolean(true);
  M.TblRptDetail_IsBlWander->SetAsBoolean(true);
  M.TblRptDetail_MainFilter->SetAsString("60 Hz");
  M.TblRptDetail_Baseline->SetAsString("0.5 Hz");
  M.TblRptDetail_EMG->SetAsString("40 Hz");
  M.TblRptDetail_FontCharSet->SetAsInteger(1);
  M.TblRptDetail_IsChangeReportsFonts->SetAsBoolean(false);
  M.TblRptDetail_DetailDataSetVersion->SetAsInteger(1);
  M.TblRptDetail_SeriesColor->SetAsInteger(0);
  // Only the comparison type fills these columns; in the other types they keep no value.
  if (ReportType == 11) {
    M.TblRptDetail_Recorded_By_O_Last_Name_Comp->SetAsString("Moreau");
    M.TblRptDetail_MonitorExpression_Comp->SetAsString("12-lead resting");
    // A TDateTime counts days, so 41.25 goes back 41 days and 6 hours, to 25 September 2024 at
    // 03:42:17.
    M.TblRptDetail_ECGDate_Comp->SetAsDateTime(RecordedAt() - 41.25);
    M.TblRptDetail_Resolution_Comp->SetAsString("Sinus tachycardia");
    M.TblRptDetail_EventNumber_Comp->SetAsString("00388");
    M.TblRptDetail_StatusExpression_Comp->SetAsString("Reviewed");
    M.TblRptDetail_ResolutionPerMv_Comp->SetAsInteger(12);
    M.TblRptDetail_BaseX_Comp->SetAsFloat(100);
    M.TblRptDetail_BaseY_Comp->SetAsFloat(SamplesPerMv);
    M.TblRptDetail_RealityX_Comp->SetAsFloat(25);
    M.TblRptDetail_RealityY_Comp->SetAsFloat(10);
    M.TblRptDetail_ClipRange_Comp->SetAsInteger(0);
    M.TblRptDetail_CentralizeFirst_Comp->SetAsBoolean(true);
    M.TblRptDetail_CentralizeSecond_Comp->SetAsBoolean(true);
  }
  M.TblRptDetail_->Post();
}

} // namespace

// Gives one name for each lead row, in row order and with repeats: type 2 names II twice, and type
// 11 gives II and II. An unknown type raises as in LeadsOfType.
std::vector<std::string> LeadNames(int32_t ReportType)
{
  std::vector<std::string> Names;
  for (const TSampleLead& L : LeadsOfType(ReportType))
    Names.push_back(L.Name);
  return Names;
}

const std::vector<int32_t>& ReportTypes()
{
  static const std::vector<int32_t> Types = {1, 2, 5, 6, 7, 8, 9, 10, 11, 15, 16};
  return Types;
}

// Sums the five waves of the nearby beats, a slow baseline drift and a little noise for each
// sample. There is no outside randomness: equal arguments give equal samples. HeartRate must be
// above zero, since the beat times advance by 60 / HeartRate.
std::vector<int16_t> SyntheticLead(const std::string& LeadName, double StartSeconds, double Seconds, double HeartRate,
                                   uint32_t Seed)
{
  const TWaves Waves = LeadWaves(LeadName);
  const std::array<double, 5> Amplitudes = {Waves.P, Waves.Q, Waves.R, Waves.S, Waves.T};
  const double End = StartSeconds + Seconds;

  // Beat starts: a sinus rhythm whose interval swings a little with breathing.
  std::vector<double> Beats;
  const double Interval = 60.0 / HeartRate;
  // Beats are counted from just before the recording's start and not from StartSeconds, so a
  // stretch from 10 s carries on the rhythm of the one before it. The first beat's T wave peaks at
  // -0.4 + 0.46 = 0.06 s, so the curve opens in mid-beat.
  double T = -0.4;
  for (int K = 0; T < End + 0.1; ++K) {
    Beats.push_back(T);
    // The interval varies by up to 3 percent in a cycle of 4.3 beats. At 72 beats a minute it runs
    // between about 0.808 and 0.858 s.
    T += Interval * (1.0 + 0.03 * std::sin(2 * std::numbers::pi * K / 4.3));
  }

  const auto Count = static_cast<size_t>(std::lround(Seconds * SamplesPerSecond));
  std::vector<int16_t> Samples(Count);
  // The name keeps leads with the same seed from sharing their noise, and the seed does so for two
  // rows of the same lead.
  uint32_t Noise = Seed ^ NameHash(LeadName);
  // A start angle between 0 and 6.27, nearly a full circle. It depends on the name alone, so the
  // drift of a lead continues unbroken from one stretch to the next.
  const double Phase = static_cast<double>(NameHash(LeadName) % 628) / 100.0;
  size_t First = 0;
  for (size_t I = 0; I < Count; ++I) {
    const double At = StartSeconds + static_cast<double>(I) / SamplesPerSecond;
    double Mv = 0.04 * std::sin(2 * std::numbers::pi * 0.22 * At + Phase);
    // Skips beats that no longer matter. At 0.8 s after its start a beat's T wave is more than
    // seven widths past its centre and adds practically nothing. First only moves forward, because
    // At grows with each sample.
    while (First + 1 < Beats.size() && Beats[First + 1] + 0.8 < At)
      ++First;
    // Beat starts are in ascending order, so the loop can stop at the first one more than 0.1 s
    // ahead. Such a beat's P wave is still about nine widths or more away. The beat list above
    // runs to End + 0.1 for the same margin.
    for (size_t B = First; B < Beats.size() && Beats[B] <= At + 0.1; ++B)
      for (size_t W = 0; W < Timing.size(); ++W)
        Mv += Amplitudes[W] * Gauss(At - Beats[B], Timing[W]);
    // A linear congruential step that relies on unsigned wrap-around.
    Noise = Noise * 1664525u + 1013904223u;
    // The low 8 bits are dropped, as they are the least random ones of such a generator. The other
    // 24 give a value from 0 up to but not including 1, which becomes noise of at most 0.008 mV
    // either way.
    Mv += (static_cast<double>(Noise >> 8) / 16777216.0 - 0.5) * 0.016;
    Samples[I] = static_cast<int16_t>(std::lround(Mv * SamplesPerMv));
  }
  return Samples;
}

// Writes two buffers one after the other: X, which stays empty, and then Y with the samples. The
// buffer types, the password and the order have to match ReadLeadDataBlob.
TBytes MakeLeadDataBlob(const std::vector<int16_t>& Samples)
{
  TDbVBuffer X(btFloat, 20, 20);
  TDbVBuffer Y(btSmallInt, 20, 20);
  for (TDbVBuffer* B : {&X, &Y}) {
    B->SetPassword(LeadBlobPassword);
    B->SetUnitValue(1);
  }
  for (const int16_t S : Samples)
    Y.AddSmallInt(S);
  TMemoryStream Stream;
  X.BWriteToStream(&Stream, 0);
  Y.BWriteToStream(&Stream, 0);
  // Writing leaves the position at the end, so without this the read would start behind the data.
  Stream.SetPosition(0);
  return Stream.ReadBytes(Stream.Size());
}

std::vector<int16_t> ReadLeadDataBlob(const TBytes& Blob)
{
  TDbVBuffer X(btFloat, 20, 20);
  TDbVBuffer Y(btSmallInt, 20, 20);
  X.SetPassword(LeadBlobPassword);
  Y.SetPassword(LeadBlobPassword);
  TMemoryStream Stream;
  Stream.WriteBytes(Blob);
  Stream.SetPosition(0);
  // X holds nothing that is used here, but it comes first in the blob and has to be read to reach
  // Y.
  X.BRead(&Stream, 0, nullptr);
  Y.BRead(&Stream, 0, nullptr);
  std::vector<int16_t> Samples;
  for (int32_t I = 0; I < Y.Count(); ++I)
    Samples.push_back(Y.GetAsSmallint(I));
  return Samples;
}

namespace {
// Samples of one page of the one-lead-a-page reports: LinesPerPage rows of the graph's width at 25 mm a second.
int32_t PieceSamples(int32_t ReportType)
{
  // At 25 mm a second a row holds 250.8 / 25 = 10.032 s in type 1 and 249.5 / 25 = 9.98 s
  // otherwise. The product with the rows and the sample rate is cut down to whole samples.
  const double GraphWidthMM = ReportType == 1 ? 250.8 : 249.5;
  return static_cast<int32_t>(LinesPerPage * GraphWidthMM * SamplesPerSecond / 25.0);
}
} // namespace

// The tables must be open already. A Seconds of zero or less keeps the lengths LeadsOfType gives;
// a positive one replaces the length of every lead but not its start.
void FillSampleReport(TdtmRptTable& M, int32_t ReportType, double Seconds)
{
  std::vector<TSampleLead> SampleLeads = LeadsOfType(ReportType);
  if (Seconds > 0)
    for (TSampleLead& L : SampleLeads)
      L.Seconds = Seconds;
  FillDetail(M, ReportType);
  // The reports of one lead a page cut a lead longer than a page into pieces of a page each.
  const bool PerPage = ReportType == 1 || ReportType == 10;
  if (PerPage && Seconds > 0) {
    // The row was posted by FillDetail and is still the current one, so it is reopened for this
    // one value.
    M.TblRptDetail_->Edit();
    M.TblRptDetail_LinesPerPage->SetAsInteger(LinesPerPage);
    M.TblRptDetail_->Post();
  }

  // Each lead takes the next seed, so the noise differs between rows while the whole file stays
  // reproducible.
  uint32_t Seed = 17;
  for (const TSampleLead& L : SampleLeads) {
    const std::vector<int16_t> Samples = SyntheticLead(L.Name, L.Start, L.Seconds, L.HeartRate, Seed++);
    M.TblRptLeads_->Append();
    M.TblRptLeads_Lead_Data->SetBlobData(MakeLeadDataBlob(Samples));
    M.TblRptLeads_LeadName->SetAsString(L.Name);
    M.TblRptLeads_ClipRange->SetAsInteger(0);
    M.TblRptLeads_ChanelNo->SetAsInteger(L.ChanelNo);
    M.TblRptLeads_IsInverted->SetAsBoolean(false);
    if (PerPage && Seconds > 0) {
      const auto Count = static_cast<int32_t>(Samples.size());
      // Division rounded up: exactly one page of samples gives 1 piece, and one sample more gives
      // 2.
      M.TblRptLeads_DivideTo->SetAsInteger((Count + PieceSamples(ReportType) - 1) / PieceSamples(ReportType));
    }
    if (ReportType == 16) {
      // The lowest and highest sample of this lead, stored in sample units and not in millivolts.
      const auto [Low, High] = std::minmax_element(Samples.begin(), Samples.end());
      M.TblRptLeads_MarkerRealBottom->SetAsInteger(*Low);
      M.TblRptLeads_MarkerRealTop->SetAsInteger(*High);
    }
    M.TblRptLeads_->Post();
  }

  M.TblRptClinicNotes_->Append();
  M.TblRptClinicNotes_TAKEN_DATE->SetAsDateTime(RecordedAt() - 2.0);
  M.TblRptClinicNotes_Note->SetAsString("Palpitations reported after coffee; advised to log episodes.");
  M.TblRptClinicNotes_Inter_Physician_Code->SetAsString("DR114");
  M.TblRptClinicNotes_Created_By_Operator->SetAsString("Moreau");
  M.TblRptClinicNotes_->Post();

  // The patient, event number, user code, date and site repeat those of the Detail row by hand, so
  // a change there has to be made here too.
  M.TblScp_->Append();
  M.TblScp_PartitionName->SetAsString("North Valley");
  M.TblScp_SiteName->SetAsString("Millbrook Clinic");
  M.TblScp_Category->SetAsInteger(0);
  M.TblScp_UserCode->SetAsString("48213");
  M.TblScp_ECGDate->SetAsDateTime(RecordedAt());
  M.TblScp_EventNumber->SetAsString("00417");
  M.TblScp_MonitorType->SetAsString("CardioTrack 12");
  M.TblScp_MonitorCode->SetAsInteger(12);
  M.TblScp_CompanyName->SetAsString("North Valley Cardiology");
  M.TblScp_PatientID->SetAsString("301755219");
  M.TblScp_->Post();

  // Appending leaves each table on its last row; a reader that starts from the current row needs
  // the first.
  for (TDataSet* T : M.ReportFileTables())
    T->First();
}

void WriteSampleReport(const std::string& FileName, int32_t ReportType, double Seconds,
                       const std::vector<std::string>& Assignments)
{
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  for (TDataSet* T : M->ReportFileTables())
    T->Open();
  FillSampleReport(*M, ReportType, Seconds);
  // Applied after the sample values, so the caller's assignments win over them.
  if (!Assignments.empty()) {
    M->TblRptDetail_->First();
    SetDetailFields(*M, Assignments);
  }
  SaveDataSetsToFile(TuqXmlEntryName, FileName, M->ReportFileTables(), ReportFileTableNames, ReportFileDescription, 0,
                     "", doNodeAutoIndent);
}

// Applies all assignments or none to the current Detail row. They run in order, so when a field is
// named twice the later value stays.
void SetDetailFields(TdtmRptTable& M, const std::vector<std::string>& Assignments)
{
  TDataSet& Detail = *M.TblRptDetail_;
  Detail.Edit();
  try {
    for (const std::string& A : Assignments) {
      // Only the first equals sign separates, so "Remarks=a=b" sets Remarks to "a=b". "Remarks="
      // gives an empty value, while "=a" is rejected for having no field name.
      const size_t Equals = A.find('=');
      if (Equals == std::string::npos || Equals == 0)
        RaiseArgumentException("\"" + A + "\" is no Field=Value");
      TField* Field = Detail.FindField(A.substr(0, Equals));
      if (Field == nullptr)
        RaiseArgumentException("The Detail row has no field " + A.substr(0, Equals));
      const std::string Value = A.substr(Equals + 1);
      // A switch also takes 1 and 0.
      if (Field->DataType() == ftBoolean && (Value == "1" || Value == "0"))
        Field->SetAsBoolean(Value == "1");
      else
        Field->SetAsString(Value);
    }
    Detail.Post();
  } catch (...) {
    // Drops the values already set by earlier assignments and takes the table out of edit mode
    // before the error goes on to the caller.
    Detail.Cancel();
    throw;
  }
}

} // namespace samplereport
