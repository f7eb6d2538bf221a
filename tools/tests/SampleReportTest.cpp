// The sample report generator: the synthetic leads look like a sinus rhythm, lead blobs come back as written, every
// report type gives a file that loads, and the committed 13-lead sample loads with its leads and attributes.

#include "SampleReport.h"

#include "dmRptTable.h"
#include "utExceptions.h"

#include "rtl/FileUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace {

using namespace samplereport;

// A double, so that a difference of indexes divided by it keeps its fraction of a second. At 250
// samples a second, one index step is 4 ms.
constexpr double Sps = SamplesPerSecond;

// Indexes of the R peaks: maxima above Threshold samples, at least 0.3 s apart.
std::vector<size_t> RPeaks(const std::vector<int16_t>& S, int Threshold)
{
  std::vector<size_t> Peaks;
  for (size_t I = 1; I + 1 < S.size(); ++I) {
    // The comparisons with the neighbours are strict, so both samples of a flat top pass as
    // maxima; the spacing check below then drops the second. The first and last samples lack a
    // neighbour and are left out by the loop's bounds.
    if (S[I] < Threshold || S[I] < S[I - 1] || S[I] < S[I + 1])
      continue;
    // 0.3 s is 75 samples. Of two candidates closer than that the earlier one stays, even if the
    // later one is higher.
    if (!Peaks.empty() && static_cast<double>(I - Peaks.back()) < 0.3 * Sps)
      continue;
    Peaks.push_back(I);
  }
  return Peaks;
}

// The largest value in [From, To) seconds around Index, in millivolts.
double MaxMv(const std::vector<int16_t>& S, size_t Index, double From, double To)
{
  // Signed arithmetic, because From may be negative and the window may start before the first
  // sample. From -0.14 to -0.07 gives offsets -35 and -17, as the casts cut -17.5 towards zero.
  const auto Lo = static_cast<ptrdiff_t>(Index) + static_cast<ptrdiff_t>(From * Sps);
  const auto Hi = static_cast<ptrdiff_t>(Index) + static_cast<ptrdiff_t>(To * Sps);
  int16_t Max = INT16_MIN;
  // The window is clipped to the recording. If nothing is left of it, Max stays INT16_MIN, which
  // fails a lower bound but would pass an upper one, so callers skip beats near the ends.
  for (ptrdiff_t I = std::max<ptrdiff_t>(Lo, 0); I < std::min<ptrdiff_t>(Hi, std::ssize(S)); ++I)
    Max = std::max(Max, S[static_cast<size_t>(I)]);
  return Max / SamplesPerMv;
}

TEST(SampleReportTest, LeadIIIsASinusRhythmWithPQrsAndTWaves)
{
  const std::vector<int16_t> II = SyntheticLead("II", 0, 10, 72, 1);
  ASSERT_EQ(II.size(), 2500u);
  const std::vector<size_t> Peaks = RPeaks(II, static_cast<int>(0.6 * SamplesPerMv));
  // Ten seconds at 72 beats a minute hold 12 beats; one more or less allows for where the first
  // one falls. The lower bound also keeps the division by the number of intervals below from being
  // by zero.
  ASSERT_GE(Peaks.size(), 11u);
  ASSERT_LE(Peaks.size(), 13u);
  // N peaks enclose N - 1 intervals: 12 peaks spanning 2292 samples give 9.168 s / 11 = 0.833 s,
  // or 72 beats a minute.
  const double MeanRR = static_cast<double>(Peaks.back() - Peaks.front()) / Sps / static_cast<double>(Peaks.size() - 1);
  EXPECT_NEAR(60.0 / MeanRR, 72.0, 3.0);
  for (const size_t R : Peaks) {
    // The T wave window ends 80 samples after the peak and the P wave window starts 35 before it,
    // so beats too near an end are not measured.
    if (R < 60 || R + 80 > II.size())
      continue;
    EXPECT_NEAR(II[R] / SamplesPerMv, 1.15, 0.12) << "R wave at " << R;
    EXPECT_GT(MaxMv(II, R, -0.14, -0.07), 0.08) << "P wave before " << R;
    EXPECT_GT(MaxMv(II, R, 0.18, 0.32), 0.22) << "T wave after " << R;
    EXPECT_LT(MaxMv(II, R, 0.04, 0.08), 0.15) << "the QRS is narrow at " << R;
  }
}

TEST(SampleReportTest, LeadsHaveTheirOwnShapes)
{
  struct TCase
  {
    const char* Lead;
    double MinMv, MaxMv; // bounds of the lead's extremes
  };
  const TCase Cases[] = {{"aVR", -1.1, 0.2}, {"V1", -1.2, 0.45}, {"V4", -0.6, 1.6}, {"III", -0.3, 0.6}};
  for (const TCase& C : Cases) {
    const std::vector<int16_t> S = SyntheticLead(C.Lead, 0, 5, 72, 3);
    const auto [Lo, Hi] = std::minmax_element(S.begin(), S.end());
    // The minimum is held from both sides, the maximum only from above: for aVR the minimum must
    // lie between -1.25 and -0.8 mV and the maximum below 0.35 mV.
    EXPECT_GT(*Lo / SamplesPerMv, C.MinMv - 0.15) << C.Lead;
    EXPECT_LT(*Lo / SamplesPerMv, C.MinMv + 0.3) << C.Lead;
    EXPECT_LT(*Hi / SamplesPerMv, C.MaxMv + 0.15) << C.Lead;
  }
}

TEST(SampleReportTest, LeadBlobsComeBackAsWritten)
{
  const std::vector<int16_t> Samples = SyntheticLead("V2", 1.5, 2.5, 72, 9);
  const TBytes Blob = MakeLeadDataBlob(Samples);
  // Fatal, because the checks below read bytes 10 to 15 directly.
  ASSERT_GT(Blob.size(), 32u);
  // The empty X buffer: a prefix with body size 76 and no archive; the Y buffer follows.
  EXPECT_EQ(Blob[10], 76);
  EXPECT_EQ(Blob[11], 0);
  EXPECT_EQ((std::vector<uint8_t>(Blob.begin() + 12, Blob.begin() + 16)), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(ReadLeadDataBlob(Blob), Samples);
}

// Loads FileName into a new module; Attr receives the run's attributes.
TObjectPtr<TdtmRptTable> Load(const std::string& FileName, TReportAttributes& Attr)
{
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  M->InitializeModule("/opt/orvan/OrvanReportViewer");
  // Set before the load, so that a report run during it is caught. The handler keeps a reference
  // to Attr, so Attr must outlive the returned module; callers declare it first.
  M->OnReportRun = [&Attr](TdtmRptTable&, TReportAttributes& A) { Attr.Assign(A); };
  M->LoadFromFile(FileName, true, nullptr);
  return M;
}

std::string LeadNames(TdtmRptTable& M)
{
  std::string Names;
  // Names are joined in table order with repeats kept, so a lead printed twice shows up twice. The
  // table is left at its end.
  for (M.TblRptLeads_->First(); !M.TblRptLeads_->Eof(); M.TblRptLeads_->Next())
    Names += (Names.empty() ? "" : " ") + M.TblRptLeads_LeadName->AsString();
  return Names;
}

TEST(SampleReportTest, EveryReportTypeGivesAFileThatLoads)
{
  struct TCase
  {
    int32_t Type;
    const char* Leads;
  };
  const TCase Cases[] = {
      {1, "I II III"},
      {2, "II I II III aVR aVL aVF V1 V2 V3 V4 V5 V6"},
      {5, "I II III"},
      {6, "I II"},
      {7, "I II V1 V2 V3 V4 V5 V6"},
      {8, "I II III V1 V5"},
      {9, "I II III aVR aVL aVF V1 V3 V5"},
      {10, "II"},
      {11, "II II"},
      {15, "II V5 II V5"},
      {16, "I II III aVR aVL aVF V1 V2 V3 V4 V5 V6"},
  };
  // A type added to the generator fails here until it gets its own case above.
  ASSERT_EQ(ReportTypes().size(), std::size(Cases));
  for (const TCase& C : Cases) {
    const std::string File = GetTempFolderPath() + "type-" + std::to_string(C.Type) + ".tuq";
    WriteSampleReport(File, C.Type);
    TReportAttributes Attr;
    TObjectPtr<TdtmRptTable> M = Load(File, Attr);
    EXPECT_EQ(M->TblRptDetail_ReportType->AsInteger(), C.Type);
    EXPECT_EQ(LeadNames(*M), C.Leads) << C.Type;
    EXPECT_EQ(Attr.CurveSetup.SamplesPerSecond, 250);
  }
  // Type 3 is not among the cases above, and the generator must refuse it instead of writing a
  // file.
  EXPECT_THROW(WriteSampleReport(GetTempFolderPath() + "none.tuq", 3), ArgumentException);
}

TEST(SampleReportTest, TheCommitted13LeadSampleLoads)
{
  TReportAttributes Attr;
  TObjectPtr<TdtmRptTable> M = Load(std::string(ORVAN_EXAMPLES_DIR) + "/sample-13-lead.tuq", Attr);
  EXPECT_EQ(M->TblRptDetail_ReportType->AsInteger(), 2);
  EXPECT_EQ(M->TblRptDetail_FirstMiddleLastName->AsString(), "Dana Ruth Keller");
  EXPECT_EQ(Attr.DeviceType, "Screen");
  EXPECT_EQ(Attr.CurveSetup.SamplesPerSecond, 250);
  EXPECT_EQ(Attr.CurveSetup.MmPerSecond, 25.0);
  EXPECT_EQ(Attr.CalcAdu(), 200.0);
  EXPECT_EQ(LeadNames(*M), "II I II III aVR aVL aVF V1 V2 V3 V4 V5 V6");
  std::vector<size_t> Counts;
  for (M->TblRptLeads_->First(); !M->TblRptLeads_->Eof(); M->TblRptLeads_->Next())
    Counts.push_back(ReadLeadDataBlob(M->TblRptLeads_Lead_Data->AsBytes()).size());
  // At 250 samples a second the twelve leads hold 2.5 s each (625 samples), and the leading II
  // holds the full 10 s (2500).
  std::vector<size_t> Expected(13, 625);
  Expected[0] = 2500;
  EXPECT_EQ(Counts, Expected);
  EXPECT_EQ(M->TblRptClinicNotes_->RecordCount(), 1);
  EXPECT_EQ(M->TblScp_MonitorType->AsString(), "CardioTrack 12");
}

} // namespace
