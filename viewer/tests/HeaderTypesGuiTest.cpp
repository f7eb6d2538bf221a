// The header types of a run: which header, summary and footer bands a run takes by header type, combined names,
// reference ECG, clinical notes and report type; when their summaries print; and the header fitting of the
// twelve-lead board, which must leave every header component exactly where it stood.

#include "HeaderRunFixture.h"
#include "ppPGraph.h"
#include "ppVGraph.h"
#include "utPSeriesDB.h"

#include "report/ppCtrls.h"
#include "report/ppDB.h"
#include "report/ppRegion.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Drives the report module M through the choice of shared bands and the fitting of headers, and
// checks the outcome by component name. A test loads a run's settings as "Field=value" lines, then
// attaches the shared bands to a report or prints a whole run, and compares band names, visibility
// or places. One module serves every case of a table, so bands lent to a report must be handed
// back with ResetSharedBands before the next case means anything. The last two tests do without
// the fixture: one shifts shapes it builds itself, the other looks up names in a freshly created
// module.
class HeaderTypes : public headerrun::THeaderRun
{
protected:
  TppBand& Band(const std::string& Name) { return M->Need<TppBand>(Name); }
};

// Builds one settings line for Load: Flag("ARefECG", true) gives "ARefECG=true", and with false it
// gives "ARefECG=false".
std::string Flag(const char* Field, bool Value) { return std::string(Field) + (Value ? "=true" : "=false"); }

TEST_F(HeaderTypes, TheRunTakesTheBandsOfItsHeaderTypeNamesReferenceNotesAndReportType)
{
  struct TCase
  {
    int32_t HeaderType;
    // Loaded in this order as FullCombinedName, ARefECG, SubstituteSummaryByClinicalNotes and
    // MedicalInfoOnFirstPage.
    bool Combined, RefECG, Notes, MedicalInfo;
    // Handed to AttachSharedBands as an argument, whereas the header type is both loaded as a
    // field and passed along.
    int32_t ReportType;
    const char* Header;
    const char* Summary;
    const char* Footer;
  };
  // The rows pin down which setting wins. Clinical notes beat the reference ECG for the summary,
  // and the reference beats combined names. Report type 10 takes FooterBand_LeadReport_ whether
  // names are combined or not. Medical info on the first page turns header type 0 into
  // HeaderBandCommon3 even with combined names, but leaves type 1 alone. Types 3 and 4 keep their
  // own header and summary whatever the flags say, and type 7 gets the bands of type 0.
  const TCase Cases[] = {
      {0, false, false, false, false, 2, "HeaderBandCommon", "SummaryBandCommon", "FooterBandCommon_"},
      {0, true, false, false, false, 2, "HeaderBandCommon_Combined", "SummaryBandCommon_Combined",
       "FooterBandCommon_Combined"},
      {0, true, true, false, false, 2, "HeaderBandCommon_Combined", "SummaryBandRef", "FooterBandCommon_Combined"},
      {0, false, true, true, false, 2, "HeaderBandCommon", "ppCommonClinicalNotesSummary", "FooterBandCommon_"},
      {0, false, false, false, false, 10, "HeaderBandCommon", "SummaryBandCommon", "FooterBand_LeadReport_"},
      {0, true, false, false, false, 10, "HeaderBandCommon_Combined", "SummaryBandCommon_Combined",
       "FooterBand_LeadReport_"},
      {0, true, false, false, true, 2, "HeaderBandCommon3", "SummaryBandCommon_Combined", "FooterBandCommon_Combined"},
      {7, false, false, false, false, 2, "HeaderBandCommon", "SummaryBandCommon", "FooterBandCommon_"},
      {1, false, false, false, true, 2, "HeaderBandCommonDorvesh", "SummaryBandCommon", "FooterBandCommon_"},
      {1, true, true, false, false, 2, "HeaderBandCommonDorvesh_Combined", "SummaryBandRef",
       "FooterBandCommon_Combined"},
      {2, false, false, true, false, 2, "HeaderBandCommon4", "ppCommonClinicalNotesSummary", "FooterBandCommon_"},
      {2, true, false, false, false, 10, "HeaderBandCommon4Combined", "SummaryBandCommon_Combined",
       "FooterBand_LeadReport_"},
      {3, false, true, true, false, 2, "CondensedHeader", "SummaryCondensed", "FooterBandCommon_"},
      {3, true, false, false, false, 10, "CondensedHeader", "SummaryCondensed", "FooterBand_LeadReport_"},
      {4, false, true, false, false, 2, "CondensedHeader", "ExpandingSummaryBand_", "FooterBandCommon_"},
      {4, true, false, true, false, 2, "CondensedHeader", "ExpandingSummaryBand_", "FooterBandCommon_Combined"},
  };
  TppReport& Report = M->Need<TppReport>("rpt13LeadReport_");
  for (const TCase& C : Cases) {
    // Label for failure messages, for example "1 combined ref type 2", since all rows run in one
    // test.
    const std::string Case = std::to_string(C.HeaderType) + (C.Combined ? " combined" : "") + (C.RefECG ? " ref" : "") +
                             (C.Notes ? " notes" : "") + (C.MedicalInfo ? " medinfo" : "") + " type " +
                             std::to_string(C.ReportType);
    // All four flags are written out, the false ones too, so a row does not depend on what a field
    // holds when it is left unset.
    Load({"ReportHeaderType=" + std::to_string(C.HeaderType), Flag("FullCombinedName", C.Combined),
          Flag("ARefECG", C.RefECG), Flag("SubstituteSummaryByClinicalNotes", C.Notes),
          Flag("MedicalInfoOnFirstPage", C.MedicalInfo)});
    // Clears the report of borrowed bands first, so that each row attaches from the same starting
    // state.
    M->ResetSharedBands();
    M->AttachSharedBands(&Report, C.HeaderType, C.ReportType);
    // The three null checks are assertions because the line after each one dereferences the band.
    ASSERT_NE(Report.HeaderBand(), nullptr) << Case;
    EXPECT_EQ(Report.HeaderBand()->Name(), C.Header) << Case;
    ASSERT_NE(Report.SummaryBand(), nullptr) << Case;
    EXPECT_EQ(Report.SummaryBand()->Name(), C.Summary) << Case;
    ASSERT_NE(Report.FooterBand(), nullptr) << Case;
    EXPECT_EQ(Report.FooterBand()->Name(), C.Footer) << Case;
    // The condensed and expanding summaries leave the others in no report at all.
    if (C.HeaderType == htCondensed || C.HeaderType == htExpanding) {
      for (const char* Other :
           {"SummaryBandCommon", "SummaryBandCommon_Combined", "ppCommonClinicalNotesSummary", "SummaryBandRef"})
        EXPECT_EQ(Band(Other).Report(), nullptr) << Case << ": " << Other;
    }
    // Afterwards every band is at home again: the detailed header's in the donor of the names in use.
    M->ResetSharedBands();
    // This asks only that the three bands have left the report; the checks below name the exact
    // home of some of them.
    for (const char* Name : {C.Header, C.Summary, C.Footer})
      EXPECT_NE(Band(Name).Report(), &Report) << Case << ": " << Name;
    // The two detailed headers exclude each other. Without combined names the plain one sits in
    // rptCommonDorvesh and the combined one in no report; with combined names it is the reverse.
    // This is expected after every row, also after those whose header type uses neither band.
    EXPECT_EQ(Band("HeaderBandCommonDorvesh").Report(), C.Combined ? nullptr : M->Find<TppReport>("rptCommonDorvesh"))
        << Case;
    EXPECT_EQ(Band("HeaderBandCommonDorvesh_Combined").Report(),
              C.Combined ? M->Find<TppReport>("rptCommonDorvesh_Combined") : nullptr)
        << Case;
    EXPECT_EQ(Band("ppCommonClinicalNotesSummary").Report(), M->Find<TppReport>("rptCommonClinicalNotes")) << Case;
    // After a reset this band belongs to no report, although a newly created module holds it in
    // rptCondensed_, as the name test at the end expects.
    EXPECT_EQ(Band("CondensedHeader").Report(), nullptr) << Case;
  }
}

TEST_F(HeaderTypes, TheMeasuredParametersTitleTakesTheReportsColourAndStaysWhiteWithoutOne)
{
  // Title is a shape of the CondensedHeader band, so both attachments below use the condensed
  // header type to reach it.
  TppReport& Report = M->Need<TppReport>("rpt13LeadReport_");
  TppShape& Title = M->Need<TppShape>("MeasuredParametersShape_");
  Load({"ReportHeaderType=3", "MeasuredParametersTitleBackGroundColor=15263976"});
  M->AttachSharedBands(&Report, htCondensed, 2);
  EXPECT_EQ(Title.Brush().Color(), 15263976);
  // Null would read as black: the black caption on it could not be read.
  Load({"ReportHeaderType=3", "MeasuredParametersTitleBackGroundColor="});
  // The same shape was coloured by the first attachment, so white here shows that attaching sets
  // the brush again instead of keeping the colour it finds.
  M->AttachSharedBands(&Report, htCondensed, 2);
  EXPECT_EQ(Title.Brush().Color(), clWhite);
}

TEST_F(HeaderTypes, ASummaryPrintsByPrintSummaryPageOneWhenItsOwnMemosHoldText)
{
  struct TCase
  {
    const char* Summary;
    // Loaded as a field of the run; it does not choose the summary here, because the test places
    // the band itself.
    int32_t HeaderType;
    const char* Filled; // the one memo with text, "" for none
    bool Visible;
  };
  // PrintSummaryPage is 1 in every row. SummaryCondensed prints for text in Remarks but not for
  // text in Diseases_Hist. SummaryBandRef does print for Diseases_Hist and not for Symptoms, and
  // under header type 3 it prints even when all the memos are empty. The remaining three summaries
  // print without any text.
  const TCase Cases[] = {
      {"SummaryCondensed", 3, "", false},
      {"SummaryCondensed", 3, "Remarks", true},
      {"SummaryCondensed", 3, "Diseases_Hist", false},
      {"ExpandingSummaryBand_", 4, "", true},
      {"SummaryBandRef", 0, "", false},
      {"SummaryBandRef", 0, "Diseases_Hist", true},
      {"SummaryBandRef", 0, "Symptoms", false},
      {"SummaryBandRef", 3, "", true},
      {"SummaryBandCommon_Combined", 0, "", true},
      {"ppCommonClinicalNotesSummary", 0, "", true},
  };
  // The memo fields of the run. Each row loads all eight, so text from an earlier row cannot
  // decide a later one.
  const char* Memos[] = {"Ecg_Referral", "Symptoms",       "Medicines",     "Diagnosis",
                         "Remarks",      "Allergies_Hist", "Diseases_Hist", "Medicines_Hist"};
  TppReport& Report = M->Need<TppReport>("rpt13LeadReport_");
  for (const TCase& C : Cases) {
    std::vector<std::string> Fields = {"PrintSummaryPage=1", "ReportHeaderType=" + std::to_string(C.HeaderType)};
    // Comparing through string_view compares the characters; two plain char pointers would be
    // compared by address. An empty Filled equals none of the names, so all eight memos are then
    // loaded empty.
    for (const char* Memo : Memos)
      Fields.push_back(std::string(Memo) + "=" + (std::string_view(Memo) == C.Filled ? "x" : ""));
    Load(Fields);
    TppBand& Summary = Band(C.Summary);
    // Puts the band into the report directly instead of through AttachSharedBands. That allows
    // pairs the selection would not make, such as SummaryBandRef with header type 3.
    Summary.SetReport(&Report);
    // Starts from the opposite of the expected state, so the row passes only if PrepareReportRun
    // really sets the visibility.
    Summary.SetVisible(!C.Visible);
    M->PrepareReportRun(&Report, "", A);
    EXPECT_EQ(Summary.Visible(), C.Visible) << C.Summary << " " << C.HeaderType << " " << C.Filled;
    // Takes the summary out again, because the next row may put a different one into the same
    // report.
    M->ResetSharedBands();
  }
}

// The components of the seven header bands: place and size in micrometres, by name.
using TPlaces = std::map<std::string, std::tuple<int32_t, int32_t, int32_t, int32_t>>;

// The header bands that have a fitting for the twelve-lead board. HeaderBandCommon3 is not among
// them: for it FitHeaderToGraph is expected to return 0.
const char* const FittedBands[] = {"CondensedHeader",
                                   "HeaderBandCommon",
                                   "HeaderBandCommon_Combined",
                                   "HeaderBandCommonDorvesh",
                                   "HeaderBandCommonDorvesh_Combined",
                                   "HeaderBandCommon4",
                                   "HeaderBandCommon4Combined"};

// Takes a snapshot of all seven bands, not just the one in use, so a fitting that touches another
// band's components shows up too. The result is keyed by name: of two components with the same
// name only the later one would remain. Two snapshots can be compared as a whole with ==.
TPlaces HeaderPlaces(const TdtmRptTable& M)
{
  TPlaces Places;
  for (const char* Name : FittedBands) {
    const TppBand& B = M.Need<TppBand>(Name);
    for (int32_t I = 0; I < B.ObjectCount(); ++I) {
      const TppComponent* C = B.Objects(I);
      Places[C->Name()] = {C->mmLeft(), C->mmTop(), C->mmWidth(), C->mmHeight()};
    }
  }
  return Places;
}

TEST_F(HeaderTypes, ATwelveLeadRunFitsTheHeaderToItsGraphAndLeavesEveryComponentWhereItStood)
{
  struct TCase
  {
    int32_t HeaderType;
    bool Combined;
    const char* Band;
    // The shape whose right edge has to meet the right edge of the graph once the header is
    // fitted.
    const char* Anchor;
    int Moved, BoxParts, Widened; // components moved by the whole distance, by a part of it, widened by it
  };
  // The sums follow the parts of the parameter boxes. In 4 + 3, three are the parts of the fifth
  // box, which travel the whole distance like the four other moved components. The 12 are the
  // three parts of each of the first four boxes.
  const TCase Cases[] = {
      {3, false, "CondensedHeader", "shpMeasuredParameters", 6, 0, 4},
      {0, false, "HeaderBandCommon", "shpDBInter_Physician_SignatureCom", 6, 0, 6},
      {0, true, "HeaderBandCommon_Combined", "shpInter_Physician_SignatureCommonCombined", 6, 0, 6},
      // The fifth parameter box moves by the whole distance, the first four by 1/5 to 4/5 of it.
      {1, false, "HeaderBandCommonDorvesh", "shpDetailsDBReportTitle", 4 + 3, 12, 6},
      {1, true, "HeaderBandCommonDorvesh_Combined", "shpDbReportTitleCombined", 4 + 3, 12, 2},
      {2, false, "HeaderBandCommon4", "shpDBInter_Physician_SignatureCom4", 2, 0, 5},
      {2, true, "HeaderBandCommon4Combined", "shpInter_Physician_SignatureCommon4Combined", 6, 0, 6},
  };
  // Divides evenly by five: the box steps are 2500, 5000, 7500 and 10000. They lie so far apart
  // that the tolerance of one micrometre used below cannot mistake one kind of move for another.
  constexpr int32_t Distance = 12500; // micrometres
  TppPGraph& Graph = M->Need<TppPGraph>("P12iGraph_1");
  // The report is reached through the band that holds the graph. A cast to a reference throws if
  // it is of another class, so a wrong template stops the test here.
  auto& Report = dynamic_cast<TppReport&>(*Graph.Band()->Report());
  // The second round repeats every case with an exception thrown in the middle of the run, since
  // the header has to be put back on that way out as well.
  for (const bool Fails : {false, true}) {
    for (const TCase& C : Cases) {
      const std::string Case = std::string(C.Band) + (Fails ? ", failing" : "");
      Load({"ReportHeaderType=" + std::to_string(C.HeaderType), Flag("FullCombinedName", C.Combined)}, 16);
      const TppComponent& Anchor = M->Need<TppComponent>(C.Anchor);
      // Sets the width so that the graph ends exactly Distance to the right of the anchor. With an
      // anchor ending at 190000 and a graph starting at 10000, the width becomes 192500 and the
      // graph ends at 202500, which is 12500 further.
      Graph.SetmmWidth(Anchor.mmRight() + Distance - Graph.mmLeft());
      // Taken after the graph is resized and before the run; both the changes during the run and
      // the restored places are measured against it.
      const TPlaces Before = HeaderPlaces(*M);
      // Without this flag a run that never reached the callback would pass, as none of the checks
      // inside it would be made.
      bool Ran = false;
      // The fitted places exist only while the report runs, so they have to be inspected from
      // inside it.
      const auto During = [&](TppReport* Run, TReportAttributes*) {
        Ran = true;
        // A failed assertion leaves only the callback, not the test. In the failing round the
        // exception is then not thrown either, and the check after PrintReportEx reports that as
        // well.
        ASSERT_EQ(Run->HeaderBand()->Name(), C.Band);
        EXPECT_NEAR(Anchor.mmRight(), Graph.mmRight(), 1) << Case;
        int Moved = 0, BoxParts = 0, Widened = 0;
        // Walks the components of all seven bands; those of the six bands not in use have to fall
        // under the unchanged case below.
        for (const auto& [Name, Place] : HeaderPlaces(*M)) {
          const auto& [Left, Top, Width, Height] = Before.at(Name);
          const int32_t DL = std::get<0>(Place) - Left;
          const int32_t DW = std::get<2>(Place) - Width;
          EXPECT_EQ(std::get<1>(Place), Top) << Name;
          EXPECT_EQ(std::get<3>(Place), Height) << Name;
          if (DL == 0 && DW == 0)
            continue;
          // Sorts each changed component into exactly one kind. A width grown by 12500 with the
          // left edge in place is widened; a left edge moved by 12500 at the same width is moved;
          // a left edge moved by 7500, which is 3/5 of the distance, is a box part. Anything else,
          // such as a component both moved and widened, is reported by name.
          if (std::abs(DW - Distance) <= 1 && DL == 0)
            ++Widened;
          else if (std::abs(DL - Distance) <= 1 && DW == 0)
            ++Moved;
          else if (DW == 0 && (std::abs(DL - Distance / 5) <= 1 || std::abs(DL - 2 * Distance / 5) <= 1 ||
                               std::abs(DL - 3 * Distance / 5) <= 1 || std::abs(DL - 4 * Distance / 5) <= 1))
            ++BoxParts;
          else
            ADD_FAILURE() << Case << ": " << Name << " moved by " << DL << " and grew by " << DW;
        }
        EXPECT_EQ(Moved, C.Moved) << Case;
        EXPECT_EQ(BoxParts, C.BoxParts) << Case;
        EXPECT_EQ(Widened, C.Widened) << Case;
        // Thrown after the checks, so the failing round has verified the same fitting before it
        // breaks off.
        if (Fails)
          throw EReportError("The device went away");
      };
      // The exception has to come out of PrintReportEx: arriving at the line after the call is a
      // failure in the failing round, and landing in the handler is one in the normal round.
      try {
        M->PrintReportEx(M->GetReportGraphs(rtTwelveLeadsOnOneBoard), During, rpt::ForPreviewOrPrinter, rpt::ColourOn,
                         A, rtTwelveLeadsOnOneBoard, C.HeaderType, rpt::ShowAllLeadSlots, rpt::NoTextFileName,
                         rpt::NoPrinterName, &Report, rpt::NoCentringField, rpt::WrappingOff, {M->SlotSeries[0]});
        EXPECT_FALSE(Fails) << Case;
      } catch (const Exception& E) {
        EXPECT_TRUE(Fails) << Case << ": " << E.Message();
      }
      EXPECT_TRUE(Ran) << Case;
      // Compared without the tolerance used during the run. A rest of even one micrometre would
      // stay in the module and be carried into the following cases.
      EXPECT_EQ(HeaderPlaces(*M), Before) << Case;
    }
  }
}

TEST_F(HeaderTypes, OtherReportTypesAndHeadersWithoutAFitKeepTheirPlaces)
{
  // Medical info on the first page selects HeaderBandCommon3, the header without a fitting, so
  // even report type 16 yields a distance of 0.
  Load({"ReportHeaderType=0", "MedicalInfoOnFirstPage=true"}, 16);
  TppReport& Report = dynamic_cast<TppReport&>(*M->Need<TppPGraph>("P12iGraph_1").Band()->Report());
  M->AttachSharedBands(&Report, htStandard, 16);
  ASSERT_EQ(Report.HeaderBand()->Name(), "HeaderBandCommon3");
  EXPECT_EQ(M->FitHeaderToGraph(&Report, 16), 0);
  // Hands the first report's bands back before the condensed header is attached to another report.
  M->ResetSharedBands();
  Load({"ReportHeaderType=3"});
  const TPlaces Before = HeaderPlaces(*M);
  TppReport& Thirteen = M->Need<TppReport>("rpt13LeadReport_");
  M->AttachSharedBands(&Thirteen, htCondensed, 2);
  // The condensed header does have a fitting, but report type 2 does not ask for it.
  EXPECT_EQ(M->FitHeaderToGraph(&Thirteen, 2), 0);
  // A null report is accepted and also counts as no distance.
  EXPECT_EQ(M->FitHeaderToGraph(nullptr, 16), 0);
  EXPECT_EQ(HeaderPlaces(*M), Before);
}

TEST(HeaderFit, ShiftingMovesWidensAndSpreadsTheBoxesAndNothingForNoDistance)
{
  // The report and the shapes are created with this owner, which is why the raw pointers below are
  // not deleted here.
  TObjectPtr<TComponent> Owner = TComponent::Create<TComponent>();
  auto* Report = TComponent::Create<TppReportEx>(*Owner);
  // The distances passed below count in this unit: -5 is expected to shift by ppMM(5).
  Report->SetUnits(utMillimeters);
  TppBand* Band = Report->CreateBand(bkHeader);
  std::vector<TppComponent*> Parts;
  // Seventeen shapes: one to move, one to widen, and five boxes of three parts. All start with the
  // same bounds, so any difference afterwards comes from the role a shape was given.
  for (int I = 0; I < 17; ++I) {
    auto* C = TComponent::Create<TppShape>(*Owner);
    C->SetBand(Band);
    C->SetmmBounds(ppMM(10), 0, ppMM(20), ppMM(5));
    Parts.push_back(C);
  }
  std::vector<TdtmRptTable::TSummaryBox> Boxes;
  // Box K takes the parts from 2 + 3K to 4 + 3K: box 0 has 2, 3 and 4, and box 4 ends with 16, the
  // last one.
  for (size_t K = 0; K < 5; ++K)
    Boxes.push_back(TdtmRptTable::MakeSummaryBox(Parts[2 + 3 * K], Parts[3 + 3 * K], Parts[4 + 3 * K]));
  // A tiny remainder, as floating-point arithmetic may leave where 0 was meant, has to count as no
  // distance.
  TdtmRptTable::ShiftHeaderComponentsEx({Parts[0]}, Boxes, {Parts[1]}, 1e-13);
  for (const TppComponent* C : Parts)
    EXPECT_EQ(C->mmLeft(), ppMM(10));
  // A negative distance works the other way: the moved shape goes from 10 to 5 mm and the widened
  // one shrinks from 20 to 15 mm.
  TdtmRptTable::ShiftHeaderComponentsEx({Parts[0]}, Boxes, {Parts[1]}, -5);
  EXPECT_EQ(Parts[0]->mmLeft(), ppMM(10) - ppMM(5));
  EXPECT_EQ(Parts[1]->mmWidth(), ppMM(20) - ppMM(5));
  // Box K travels (K + 1) fifths of the distance, and its three parts stay together: the first box
  // goes 1 mm to the left, to 9, and the fifth the full 5 mm, to 5.
  for (size_t K = 0; K < 5; ++K)
    for (size_t P = 0; P < 3; ++P)
      EXPECT_EQ(Parts[2 + 3 * K + P]->mmLeft(), ppMM(10) - ppMM(static_cast<double>(K + 1))) << K;
}

// Every name the header types look up exists with its class, in its band or report.
TEST(ReportTemplates, EveryNameOfTheOtherHeaderTypesResolves)
{
  // A module of its own that no run has used, so the bands are still in the reports their
  // templates put them in.
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  struct TName
  {
    std::string Name;
    // The least class required; a component of a derived class passes too.
    TClass Class;
    std::string Owner; // the band holding a component, the report holding a band
  };
  // Owner is compared only for report components and bands. It is left empty for ppChildReport1,
  // whose link to its subreport is checked at the end of the test instead.
  std::vector<TName> Names = {
      {"HeaderBandCommon_Combined", TppHeaderBand::ClassInfo(), "rptCommon_Combined"},
      {"FooterBandCommon_Combined", TppFooterBand::ClassInfo(), "rptCommon_Combined"},
      {"SummaryBandCommon_Combined", TppSummaryBand::ClassInfo(), "rptCommon_Combined"},
      {"HeaderBandCommon3", TppHeaderBand::ClassInfo(), "rptCommon3"},
      {"HeaderBandCommon4", TppHeaderBand::ClassInfo(), "rptCommon4"},
      {"HeaderBandCommon4Combined", TppHeaderBand::ClassInfo(), "rptCommon4_Combined"},
      {"HeaderBandCommonDorvesh", TppHeaderBand::ClassInfo(), "rptCommonDorvesh"},
      {"HeaderBandCommonDorvesh_Combined", TppHeaderBand::ClassInfo(), "rptCommonDorvesh_Combined"},
      {"CondensedHeader", TppHeaderBand::ClassInfo(), "rptCondensed_"},
      {"SummaryCondensed", TppSummaryBand::ClassInfo(), "rptCondensed_"},
      {"ExpandingSummaryBand_", TppSummaryBand::ClassInfo(), "rptExpanding_"},
      {"ppCommonClinicalNotesSummary", TppSummaryBand::ClassInfo(), "rptCommonClinicalNotes"},
      {"ppSubReportClinicalNotes", TppSubReport::ClassInfo(), "ppCommonClinicalNotesSummary"},
      {"ppChildReport1", TppChildReport::ClassInfo(), ""},
      {"ppVGraph4", TppVGraph::ClassInfo(), "FooterBandCommon_Combined"},
      {"ppVGraph5", TppVGraph::ClassInfo(), "FooterBandCommon_Combined"},
      {"ppVGraph6", TppVGraph::ClassInfo(), "FooterBandCommon_Combined"},
      {"chkCH2InvertedCombined", TppDBCheckBox::ClassInfo(), "FooterBandCommon_Combined"},
      {"lblCH2InvertedCombined", TppLabel::ClassInfo(), "FooterBandCommon_Combined"},
      {"MeasuredParametersShape_", TppShape::ClassInfo(), "CondensedHeader"},
      {"CompanyLabel_", TppLabel::ClassInfo(), "CondensedHeader"},
      {"CommercialNameDBText_", TppDBText::ClassInfo(), "CondensedHeader"},
      {"SignatureRegion", TppRegion::ClassInfo(), "ExpandingSummaryBand_"},
      {"SignatureExpandingLabel", TppLabel::ClassInfo(), "ExpandingSummaryBand_"},
      {"Inter_Physician_SignatureExpanding", TppDBImage::ClassInfo(), "ExpandingSummaryBand_"},
      {"Inter_Physician_CodeTitleNames", TppDBText::ClassInfo(), "ExpandingSummaryBand_"},
      {"lblLongExpandingRemark", TppLabel::ClassInfo(), "ExpandingSummaryBand_"},
  };
  // Each row holds the label, the region and the memo of one item; the loop below turns it into
  // three entries, all expected in ExpandingSummaryBand_.
  const char* const Items[][3] = {
      {"lblSymptomsExpanding", "SymptomsExpandingRegion", "mmoSymptomsExpanding_"},
      {"lblReferralExpanding", "ReferralExpandingRegion", "mmoReferralExpanding"},
      {"lblDiagnosisExpanding", "DiagnosisExpandingRegion", "mmoDiagnosisExpanding"},
      {"lblMedicationsExpanding", "MedicinesExpandingRegion", "mmoMedicinesExpanding"},
      {"lblRemarksExpanding", "RemarksExpandingRegion", "mmoRemarksExpanding"},
      {"lblAllergiesExpanding", "AllergiesExpandingRegion", "mmoAllergiesExpanding"},
      {"lblDiseasesExpanding", "DiseasesExpandingRegion", "mmoDiseasesExpanding"},
  };
  for (const auto& I : Items) {
    Names.push_back({I[0], TppLabel::ClassInfo(), "ExpandingSummaryBand_"});
    Names.push_back({I[1], TppRegion::ClassInfo(), "ExpandingSummaryBand_"});
    Names.push_back({I[2], TppDBMemo::ClassInfo(), "ExpandingSummaryBand_"});
  }
  // The header fitting: texts, shapes, images and memos of each band.
  const std::pair<const char*, std::vector<std::pair<const char*, TClass>>> Fitted[] = {
      {"CondensedHeader",
       {{"shpMeasuredParameters", TppShape::ClassInfo()},
        {"lblFaxNumberCondense", TppLabel::ClassInfo()},
        {"lblDBFaxNumberCondense", TppDBText::ClassInfo()},
        {"lblSysPageNumberCondensed", TppSystemVariable::ClassInfo()},
        {"lblPageNumberCondensed", TppLabel::ClassInfo()},
        {"lblDbEventNumberCondensed", TppDBText::ClassInfo()},
        {"lblEventNumberCondensed", TppLabel::ClassInfo()},
        {"shpDateOfBirthCondensed", TppShape::ClassInfo()},
        {"lblDbDateOfBirthCondensed_", TppDBText::ClassInfo()}}},
      {"HeaderBandCommon_Combined",
       {{"lblFaxNumberCommonCombined", TppLabel::ClassInfo()},
        {"lblDbFaxNumberCommonCombined", TppDBText::ClassInfo()},
        {"lblPageNumberCommonCombined", TppLabel::ClassInfo()},
        {"lblSysPageNumberComCombined", TppSystemVariable::ClassInfo()},
        {"lblEventNumberCommonCombined", TppLabel::ClassInfo()},
        {"lblDbEventNumberCommonCombined", TppDBText::ClassInfo()},
        {"lblAgeCommonCombined", TppLabel::ClassInfo()},
        {"shpDbAgeCommonCombined", TppShape::ClassInfo()},
        {"lblDbAgeCommonCombined", TppDBText::ClassInfo()},
        {"lblInter_Physician_SignatureCommonCombined", TppLabel::ClassInfo()},
        {"shpInter_Physician_SignatureCommonCombined", TppShape::ClassInfo()},
        {"imgDbInter_Physician_SignatureCommonCombined", TppDBImage::ClassInfo()}}},
      {"HeaderBandCommonDorvesh",
       {{"shpDetailsDBReportTitle", TppShape::ClassInfo()},
        {"lblDetailsDBReportTitle", TppDBText::ClassInfo()},
        {"lblDetailsDbFaxNumber", TppDBText::ClassInfo()},
        {"lblFaxNumber", TppLabel::ClassInfo()},
        {"lblDetailsDbEventNumber", TppDBText::ClassInfo()},
        {"lblEventNumber", TppLabel::ClassInfo()},
        {"shpRate_BPM", TppShape::ClassInfo()},
        {"edtRateBPM", TppDBText::ClassInfo()},
        {"lblRate_BPM", TppLabel::ClassInfo()},
        {"shpPR", TppShape::ClassInfo()},
        {"edtPR", TppDBText::ClassInfo()},
        {"lblPR", TppLabel::ClassInfo()},
        {"shpQT", TppShape::ClassInfo()},
        {"edtQT", TppDBText::ClassInfo()},
        {"lblQT", TppLabel::ClassInfo()},
        {"shpQRS", TppShape::ClassInfo()},
        {"edtQRS", TppDBText::ClassInfo()},
        {"lblQRS", TppLabel::ClassInfo()},
        {"shpST", TppShape::ClassInfo()},
        {"edtST", TppDBText::ClassInfo()},
        {"lblSTText", TppLabel::ClassInfo()},
        {"mmoSymptomsComDorvesh", TppDBMemo::ClassInfo()},
        {"mmoECGAnalysisComDorvesh", TppDBMemo::ClassInfo()},
        {"mmoRemarksComDorvesh", TppDBMemo::ClassInfo()},
        {"mmoPhysicianInterpritationComDorvesh", TppDBMemo::ClassInfo()}}},
      {"HeaderBandCommonDorvesh_Combined",
       {{"shpDbReportTitleCombined", TppShape::ClassInfo()},
        {"lblDbReportTitleCombined", TppDBText::ClassInfo()},
        {"lblFaxNumberCombined", TppLabel::ClassInfo()},
        {"lblDbFaxNumberCombined", TppDBText::ClassInfo()},
        {"lblEventNumberCombined", TppLabel::ClassInfo()},
        {"lblDbEventNumberCombined", TppDBText::ClassInfo()},
        {"shpRateBpmCombined", TppShape::ClassInfo()},
        {"edtRateBpmCombined", TppDBText::ClassInfo()},
        {"lblRateBpmCombined", TppLabel::ClassInfo()},
        {"shpPRCombined", TppShape::ClassInfo()},
        {"edtPRCombined", TppDBText::ClassInfo()},
        {"lblPRCombined", TppLabel::ClassInfo()},
        {"shpQTCombined", TppShape::ClassInfo()},
        {"edtQTCombined", TppDBText::ClassInfo()},
        {"lblQTCombined", TppLabel::ClassInfo()},
        {"shpQRSCombined", TppShape::ClassInfo()},
        {"edtQRSCombined", TppDBText::ClassInfo()},
        {"lblQRSCombined", TppLabel::ClassInfo()},
        {"shpSTCombined", TppShape::ClassInfo()},
        {"edtSTCombined", TppDBText::ClassInfo()},
        {"lblSTCombined", TppLabel::ClassInfo()}}},
      {"HeaderBandCommon4",
       {{"lblSysPageNumberCom4", TppSystemVariable::ClassInfo()},
        {"lblDBEventNumberCom4", TppDBText::ClassInfo()},
        {"lblAgeCom4", TppLabel::ClassInfo()},
        {"lblDBAgeCom4", TppDBText::ClassInfo()},
        {"shpDBAgeCom4", TppShape::ClassInfo()},
        {"imgDBInter_Physician_SignatureCom4", TppDBImage::ClassInfo()},
        {"shpDBInter_Physician_SignatureCom4", TppShape::ClassInfo()}}},
      {"HeaderBandCommon4Combined",
       {{"lblFaxNumberCommon4Combined", TppLabel::ClassInfo()},
        {"lblDbFaxNumberCommon4Combined", TppDBText::ClassInfo()},
        {"lblPageNumberCommon4Combined", TppLabel::ClassInfo()},
        {"lblSysPageNumberCommon4Combined", TppSystemVariable::ClassInfo()},
        {"lblEventNumberCommon4Combined", TppLabel::ClassInfo()},
        {"lblDBEventNumberCommon4Combined", TppDBText::ClassInfo()},
        {"lblAgeCommon4Combined", TppLabel::ClassInfo()},
        {"lblDbAgeCommon4Combined", TppDBText::ClassInfo()},
        {"shpAgeCommon4Combined", TppShape::ClassInfo()},
        {"lblInter_Physician_SignatureCommon4Combined", TppLabel::ClassInfo()},
        {"imgDBInter_Physician_SignatureCommon4Combined", TppDBImage::ClassInfo()},
        {"shpInter_Physician_SignatureCommon4Combined", TppShape::ClassInfo()}}},
  };
  // Flattens the table into Names with the band as owner, so a single loop checks everything.
  for (const auto& [Band, Components] : Fitted)
    for (const auto& [Name, Class] : Components)
      Names.push_back({Name, Class, Band});
  for (const TName& N : Names) {
    TComponent* C = M->FindComponent(N.Name);
    // Ends the test at the first missing name, because the following checks use the component.
    ASSERT_NE(C, nullptr) << N.Name;
    EXPECT_TRUE(C->ClassType()->InheritsFrom(N.Class)) << N.Name << " is " << C->ClassName();
    // Components are checked against their band and bands against their report; anything that is
    // neither gets only the class check above.
    if (auto* P = dynamic_cast<TppComponent*>(C)) {
      ASSERT_NE(P->Band(), nullptr) << N.Name;
      EXPECT_EQ(P->Band()->Name(), N.Owner) << N.Name;
    } else if (auto* B = dynamic_cast<TppBand*>(C)) {
      ASSERT_NE(B->Report(), nullptr) << N.Name;
      EXPECT_EQ(B->Report()->Name(), N.Owner) << N.Name;
    }
  }
  // Compares addresses: the subreport has to point at this very child report, which in turn has to
  // read from the clinical notes pipeline.
  EXPECT_EQ(M->Need<TppSubReport>("ppSubReportClinicalNotes").ChildReport(),
            &M->Need<TppChildReport>("ppChildReport1"));
  EXPECT_EQ(M->Need<TppChildReport>("ppChildReport1").DataPipeline(), &M->Need<TppDBPipeline>("PipelineClinicNotes"));
}

} // namespace
