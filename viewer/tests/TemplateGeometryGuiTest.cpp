// Where the templates put their graphs, rulers and lead-name texts and how high their bands are, to the micrometre,
// as the page layouts give them; every graph and ruler of the module is in the table.

#include "dmRptTable.h"
#include "ppPGraph.h"
#include "ppVGraph.h"

#include "report/ppBands.h"
#include "report/ppCtrls.h"
#include "report/ppReport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

// A place in millimetres; NaN for a value the layout leaves open.
struct TPlace
{
  std::string Name;
  double Left, Top, Width, Height;
};

constexpr double Open = std::numeric_limits<double>::quiet_NaN();

// Micrometres, as the rulers' table gives them.
TPlace Microns(const char* Name, int32_t L, int32_t T, int32_t W, int32_t H)
{
  return {Name, L / 1000.0, T / 1000.0, W / 1000.0, H / 1000.0};
}

// Graphs 1 .. n of a run template (Prefix + number) with the lead name of each just inside its top left corner
// ("lblDBLeadName" + Infix + number + "_").
void AddGraphs(std::vector<TPlace>& Places, const std::string& Prefix, const std::string& Infix,
               const std::vector<TPlace>& Graphs)
{
  for (size_t I = 0; I < Graphs.size(); ++I) {
    const std::string N = std::to_string(I + 1);
    TPlace G = Graphs[I];
    G.Name = Prefix + N;
    Places.push_back(G);
    Places.push_back({"lblDBLeadName" + Infix + N + "_", G.Left + 1.6, G.Top + 1.6, Open, Open});
  }
}

std::vector<TPlace> GraphsAndRulers()
{
  std::vector<TPlace> P;
  // One lead a page, framed.
  P.push_back({"shpLeads_", 7.7, 0.3, 250.8, 144.7});
  P.push_back({"PGraphPrePost", 7.7, 0.3, 250.8, 144.7});
  P.push_back({"lblDBLeadName_", 9.3, 1.9, Open, Open});
  // Thirteen leads: three rows of four, numbered along the rows, and a full-width rhythm strip.
  std::vector<TPlace> Thirteen;
  for (int Slot = 0; Slot < 12; ++Slot)
    Thirteen.push_back({"", std::vector<double>{7.4, 69.8, 132.3, 194.7}[static_cast<size_t>(Slot % 4)],
                        std::vector<double>{0, 36.5, 73.0}[static_cast<size_t>(Slot / 4)], 62.2, 36.2});
  Thirteen.push_back({"", 7.4, 109.5, 249.5, 36.2});
  AddGraphs(P, "PGraph13_", "13_", Thirteen);
  const auto Rows = [](std::vector<double> Tops, double Height) {
    std::vector<TPlace> R;
    for (const double T : Tops)
      R.push_back({"", 7.4, T, 249.5, Height});
    return R;
  };
  AddGraphs(P, "PGraph3_", "3_", Rows({0, 48.7, 97.4}, 48.4));
  AddGraphs(P, "PGraph2_", "2_", Rows({0, 73.0}, 72.8));
  std::vector<TPlace> Eight;
  for (const double L : {7.4, 132.0})
    for (const double T : {0.0, 36.5, 73.0, 109.5})
      Eight.push_back({"", L, T, 124.4, 36.2});
  AddGraphs(P, "PGraph8_", "8_", Eight);
  AddGraphs(P, "PGraph5_", "5_", Rows({0, 29.1, 58.2, 87.3, 116.4}, 28.8));
  // Nine leads: three full-width rows, then the even slots above the odd ones.
  std::vector<TPlace> Nine = Rows({0, 29.1, 58.2}, 28.8);
  for (const double L : {7.4, 90.8, 174.1})
    for (const double T : {87.3, 116.4})
      Nine.push_back({"", L, T, 83.1, 28.8});
  AddGraphs(P, "PGraph9_", "9_", Nine);
  // The single-lead report and its rulers.
  P.push_back({"PGraph_LeadReport", 7.4, 0, 249.5, 145.5});
  P.push_back({"lblDBLeadNameLeadReport_", 9.0, 1.6, Open, Open});
  P.push_back(Microns("LeadReport_MV_VGraph", 156864, 2116, 42000, 5292));
  P.push_back(Microns("LeadReport_Sec_VGraph", 79000, 2116, 70000, 5292));
  P.push_back(Microns("LeadReport_MM_VGraph", 16000, 2116, 53000, 5292));
  // The comparison and its rulers.
  P.push_back({"PGraph_Comp2_1", 7.4, 0, 249.5, 79.9});
  P.push_back({"lblDBLeadName_Comp2_1", 9.0, 1.6, Open, Open});
  P.push_back({"PGraph_Comp2_2", 7.4, 84.7, 249.5, 79.9});
  P.push_back({"lblDBLeadName_Comp2_2", 9.0, 86.3, Open, Open});
  P.push_back(Microns("Compare_MM_VGraph", 14817, 168805, 55000, 4233));
  P.push_back(Microns("Compare_Sec_VGraph", 78517, 168805, 68792, 4233));
  P.push_back(Microns("Compare_MV_VGraph", 157471, 168805, 42000, 4233));
  // The multi-curve page, framed, with the channels' captions down its left edge.
  P.push_back({"MultiReportShape", 15.3, 0, 255.0, 145.0});
  P.push_back({"PGraphMultiCurve", 15.3, 0, 255.0, 145.0});
  P.push_back({"lblDbMultiLeadName_", 16.9, 1.6, Open, Open});
  const double ChannelTops[3][2] = {{11.9, 29.1}, {62.7, 79.1}, {113.8, 130.2}};
  for (int I = 0; I < 3; ++I)
    for (int C = 0; C < 2; ++C)
      P.push_back(
          {"lblMultiCH" + std::to_string(C + 1) + "_" + std::to_string(I + 1), Open, ChannelTops[I][C], Open, Open});
  // The twelve-lead board.
  P.push_back({"P12iGraph_1", 7.7, 0, 255.9, 145.8});
  // The 13-lead sticker.
  P.push_back({"shpStickerRect_", Open, Open, 78.2, 47.3});
  for (int Slot = 0; Slot < 12; ++Slot)
    P.push_back({"PGraphSticker_" + std::to_string(Slot + 1), Open,
                 std::vector<double>{3.4, 13.2, 23.0}[static_cast<size_t>(Slot / 4)], 18.5, 9.5});
  P.push_back({"PGraphSticker_13", Open, 32.8, 76.5, 9.0});
  // The rulers of the shared footers.
  P.push_back(Microns("Common_Sec_VGraph", 59000, 265, 61308, 4232));
  P.push_back(Microns("Common_MV_VGraph", 127500, 265, 29000, 4232));
  P.push_back(Microns("Common_MM_VGraph", 15346, 265, 35000, 4232));
  P.push_back(Microns("ppVGraph4", 15346, 2117, 46038, 5292));
  P.push_back(Microns("ppVGraph5", 79640, 2117, 52917, 5292));
  P.push_back(Microns("ppVGraph6", 152929, 2117, 47625, 5292));
  return P;
}

struct TBandHeight
{
  const char* Report; // the template
  TppBandKind Kind;
  const char* Band; // a named band, or "" for the template's band of that kind
  double Height;
};

const TBandHeight BandHeights[] = {
    {"rpt1LeadPerPage_", bkDetail, "", 145.3},
    {"rpt13LeadReport_", bkDetail, "", 145.8},
    {"rpt3LeadReport_", bkDetail, "", 145.5},
    {"rpt2LeadReport_", bkDetail, "", 145.8},
    {"rpt8LeadReport_", bkDetail, "", 145.8},
    {"rpt5LeadReport_", bkDetail, "", 145.3},
    {"rpt9LeadReport_", bkDetail, "", 145.3},
    {"rptLeadReport_", bkDetail, "", 145.8},
    {"rptLeadReport_", bkFooter, "FooterBand_LeadReport_", 7.4},
    {"rptCompare_", bkDetail, "", 173.0},
    {"rpt1LeadPerMultiCurvesPage_", bkDetail, "", 145.8},
    {"rptP12i_", bkDetail, "", 145.8},
    {"rptSticker_", bkDetail, "", 50.0},
    {"rptCommon_", bkHeader, "CommonHeader_", 42.6},
    {"rptCommon_", bkFooter, "FooterBandCommon_", 8.2},
    {"rptCommon2", bkHeader, "HeaderBand_Comm2", 22.0},
};

// Equal within a micrometre; an open value matches anything.
void ExpectMicrons(int32_t Actual, double ExpectedMM, const std::string& What)
{
  if (std::isnan(ExpectedMM))
    return;
  EXPECT_LE(std::abs(Actual - ExpectedMM * 1000), 1.0) << What << ": " << Actual << " um, not " << ExpectedMM << " mm";
}

TEST(TemplateGeometry, EveryGraphRulerAndLeadNameStandsWhereTheLayoutPutsIt)
{
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  std::set<std::string> Listed;
  for (const TPlace& P : GraphsAndRulers()) {
    const auto* C = dynamic_cast<const TppComponent*>(M->FindComponent(P.Name));
    ASSERT_NE(C, nullptr) << P.Name;
    Listed.insert(P.Name);
    ExpectMicrons(C->mmLeft(), P.Left, P.Name + " left");
    ExpectMicrons(C->mmTop(), P.Top, P.Name + " top");
    ExpectMicrons(C->mmWidth(), P.Width, P.Name + " width");
    ExpectMicrons(C->mmHeight(), P.Height, P.Name + " height");
  }
  for (int32_t I = 0; I < M->ComponentCount(); ++I) {
    const TComponent* C = M->Components(I);
    if (Is<TppPGraph>(C) || Is<TppVGraph>(C)) {
      EXPECT_EQ(Listed.count(C->Name()), 1U) << C->Name() << " has no place in the table";
    }
  }
}

TEST(TemplateGeometry, TheBandsAreAsHighAsTheLayoutSays)
{
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  for (const TBandHeight& B : BandHeights) {
    const TppBand* Band = *B.Band != '\0' ? &M->Need<TppBand>(B.Band) : M->Need<TppCustomReport>(B.Report).Band(B.Kind);
    ASSERT_NE(Band, nullptr) << B.Report;
    EXPECT_EQ(Band->Report(), &M->Need<TppCustomReport>(B.Report)) << B.Report;
    ExpectMicrons(Band->mmHeight(), B.Height, std::string(B.Report) + " " + ppBandKindName(B.Kind));
  }
}

} // namespace
