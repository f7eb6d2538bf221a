// Every header type as the preview shows it: a sample made with Detail overrides opens, and the text of its PDF has
// the header's own captions on the first page and its summary's on the last.

#include "ReportPages.h"
#include "SampleReport.h"

#include "testing/TestEnvironment.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The text pdftotext reads on one page, one string a line; Layout keeps the lines as they stand on the page.
std::vector<std::string> PageText(const std::string& Pdf, int Page, bool Layout)
{
  QStringList Args = {"-f", QString::number(Page), "-l", QString::number(Page)};
  if (Layout)
    Args << "-layout";
  Args << QString::fromStdString(Pdf) << "-";
  QProcess P;
  P.start("pdftotext", Args);
  P.waitForFinished(30000);
  std::vector<std::string> Result;
  std::istringstream In(P.readAllStandardOutput().toStdString());
  for (std::string Line; std::getline(In, Line);)
    Result.push_back(Line);
  return Result;
}

// The first line holding Text, or -1.
int LineOf(const std::vector<std::string>& Lines, const std::string& Text)
{
  const auto It =
      std::find_if(Lines.begin(), Lines.end(), [&](const std::string& L) { return L.find(Text) != std::string::npos; });
  return It == Lines.end() ? -1 : static_cast<int>(It - Lines.begin());
}

// Writes the 13-lead sample with Fields and its preview's pages; answers the PDF.
std::string Pages(const std::vector<std::string>& Fields)
{
  const std::string Folder = orvantest::MakeTempFolder("header");
  samplereport::WriteSampleReport(Folder + "/report.tuq", 2, 0, Fields);
  const TReportPagesResult R = WriteReportPages(Folder + "/report.tuq", Folder, 96);
  EXPECT_EQ(R.Pages, 2);
  return Folder + "/preview.pdf";
}

TEST(HeaderTypePages, EachHeaderTypePrintsItsOwnHeaderAndSummary)
{
  struct TCase
  {
    std::vector<std::string> Fields;
    std::vector<std::string> First;   // texts of the ECG page
    std::vector<std::string> Summary; // texts of the summary page
  };
  const std::string Referral = "Ecg_Referral=Referred by the family doctor";
  const TCase Cases[] = {
      {{"ReportHeaderType=0", Referral}, {"Subsciber #", "ECG referral"}, {"Medical History:"}},
      {{"ReportHeaderType=1", Referral},
       {"Paramedics Contacted:", "Physician Interpretation:", "Referred by the family doctor"},
       {"Medical History:"}},
      {{"ReportHeaderType=2", Referral}, {"Referral:", "QRS:", "Referred by the family doctor"}, {"Medical History:"}},
      {{"ReportHeaderType=3", "MeasuredParametersTitleBackGroundColor=15263976"},
       {"Measured Parameters", "Patient Code", "North Valley Cardiology"},
       {"(Any suggestions made are intended to be helpful"}},
      {{"ReportHeaderType=4", "ExpandingReportSummaryFields=1,4"},
       {"Measured Parameters", "Patient Code"},
       {"Symptoms:", "Occasional palpitations in the evening", "Medications:"}},
      {{"ReportHeaderType=0", "FullCombinedName=true"},
       {"First, Middle, Last Name", "Dana Ruth Keller", "[mm]", "ECG Inverted"},
       {"Dana Ruth Keller", "Medical History:"}},
      {{"ReportHeaderType=1", "FullCombinedName=true"},
       {"First, Middle, Last Name", "Paramedics Contacted:"},
       {"Dana Ruth Keller"}},
      {{"ReportHeaderType=2", "FullCombinedName=true"},
       {"First, Middle, Last Name", "Referral:"},
       {"Dana Ruth Keller"}},
      {{"ReportHeaderType=0", "MedicalInfoOnFirstPage=true"}, {"Medical Information:", "HR Average:"}, {}},
      {{"SubstituteSummaryByClinicalNotes=true"},
       {"Subsciber #"},
       {"Clinical notes list:", "Palpitations reported after coffee; advised to log episodes."}},
  };
  for (const TCase& C : Cases) {
    std::string Case;
    for (const std::string& F : C.Fields)
      Case += F + " ";
    const std::string Pdf = Pages(C.Fields);
    const std::vector<std::string> First = PageText(Pdf, 1, false);
    const std::vector<std::string> Summary = PageText(Pdf, 2, false);
    for (const std::string& T : C.First)
      EXPECT_GE(LineOf(First, T), 0) << Case << "page 1: " << T;
    for (const std::string& T : C.Summary)
      EXPECT_GE(LineOf(Summary, T), 0) << Case << "page 2: " << T;
  }
}

TEST(HeaderTypePages, TheExpandingSummaryPrintsTheReferralFirstAndLeavesTheEmptyRemarksOut)
{
  const std::string Pdf =
      Pages({"ReportHeaderType=4", "ExpandingReportSummaryFields=2,1,5", "PrintExpandingReportEmptySummaryFields=false",
             "Remarks=", "Ecg_Referral=Referred by the family doctor"});
  const std::vector<std::string> Summary = PageText(Pdf, 2, true);
  const int Referral = LineOf(Summary, "Referred by the family doctor");
  const int Symptoms = LineOf(Summary, "Occasional palpitations in the evening");
  ASSERT_GE(Referral, 0);
  ASSERT_GE(Symptoms, 0);
  EXPECT_LT(Referral, Symptoms);
  EXPECT_EQ(LineOf(Summary, "Remarks"), -1);
}

} // namespace
