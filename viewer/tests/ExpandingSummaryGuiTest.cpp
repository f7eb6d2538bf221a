// The expanding summary: the items the report lists, in its order, one below the other, empty ones left out, the
// signature below the last; order lists that make no sense leave entries out instead of stopping the run.

#include "HeaderRunFixture.h"

#include "report/ppCtrls.h"
#include "report/ppRegion.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

// The regions of the items 1 .. 7.
const char* const Regions[] = {"SymptomsExpandingRegion",  "ReferralExpandingRegion", "DiagnosisExpandingRegion",
                               "MedicinesExpandingRegion", "RemarksExpandingRegion",  "AllergiesExpandingRegion",
                               "DiseasesExpandingRegion"};

class ExpandingSummary : public headerrun::THeaderRun
{
protected:
  // The 13-lead sample with the expanding header, every item filled but the remarks, and Fields on top.
  void Load(const std::vector<std::string>& Fields)
  {
    std::vector<std::string> All = {"ReportHeaderType=4",
                                    "PrintSummaryPage=1",
                                    "PrintExpandingReportEmptySummaryFields=false",
                                    "PrintInterpretingPhysicianSignatureOnExpandingReport=true",
                                    "Ecg_Referral=Referred for palpitations",
                                    "Allergies_Hist=Penicillin",
                                    "Diseases_Hist=Hypertension",
                                    "Remarks="};
    All.insert(All.end(), Fields.begin(), Fields.end());
    THeaderRun::Load(All);
  }

  // Runs the loaded report; During sees the arranged summary.
  void Run(const std::function<void()>& During)
  {
    bool Ran = false;
    M->InitReport(
        "", "",
        [&](TppReport*, TReportAttributes*) {
          Ran = true;
          During();
        },
        false, &A);
    EXPECT_TRUE(Ran);
  }

  TppRegion& Region(const std::string& Name) { return M->Need<TppRegion>(Name); }

  // The item numbers of the shown regions, from the first one down the chain.
  std::vector<int32_t> ShownOrder()
  {
    std::vector<int32_t> Order;
    const TppComponent* Above = nullptr;
    for (bool Found = true; Found;) {
      Found = false;
      for (int32_t I = 0; I < 7; ++I) {
        const TppRegion& R = Region(Regions[I]);
        if (R.Visible() && R.ShiftRelativeTo() == Above) {
          Order.push_back(I + 1);
          Above = &R;
          Found = true;
          break;
        }
      }
    }
    return Order;
  }
};

TEST_F(ExpandingSummary, TheListedItemsStandInTheirOrderAndTheSignatureFollowsTheLast)
{
  Load({"ExpandingReportSummaryFields=2,1,5"});
  Run([&] {
    TppRegion& Referral = Region("ReferralExpandingRegion");
    TppRegion& Symptoms = Region("SymptomsExpandingRegion");
    EXPECT_EQ(ShownOrder(), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(Referral.mmTop(), 700);
    EXPECT_EQ(Referral.ShiftRelativeTo(), nullptr);
    EXPECT_EQ(Symptoms.ShiftRelativeTo(), &Referral);
    EXPECT_FALSE(Region("RemarksExpandingRegion").Visible());
    // As wide as the condensed header above it, from its measured parameters to its date of birth.
    const TppComponent& DateOfBirth = M->Need<TppComponent>("lblDbDateOfBirthCondensed_");
    EXPECT_EQ(Referral.mmLeft(), M->Need<TppComponent>("shpMeasuredParameters").mmLeft());
    EXPECT_EQ(Referral.mmWidth(), DateOfBirth.mmLeft() + DateOfBirth.mmWidth());

    TppRegion& Signature = Region("SignatureRegion");
    EXPECT_TRUE(Signature.Visible());
    EXPECT_EQ(Signature.ShiftRelativeTo(), &Symptoms);
    EXPECT_EQ(Symptoms.mmBottomOffset(), 1000);
    EXPECT_EQ(Referral.mmBottomOffset(), 0);
    EXPECT_EQ(Signature.mmLeft(), Symptoms.mmLeft());
    EXPECT_EQ(Signature.mmWidth(), Symptoms.mmWidth());
    // The image at the right edge, the caption 1 mm left of it, the names up to 1 mm before the image.
    const TppComponent& Image = M->Need<TppComponent>("Inter_Physician_SignatureExpanding");
    const TppComponent& Caption = M->Need<TppComponent>("SignatureExpandingLabel");
    const TppComponent& Names = M->Need<TppComponent>("Inter_Physician_CodeTitleNames");
    EXPECT_EQ(Image.mmRight(), Signature.mmRight());
    EXPECT_EQ(Caption.mmRight(), Image.mmLeft() - 1000);
    EXPECT_EQ(Names.mmLeft(), Signature.mmLeft());
    EXPECT_EQ(Names.mmRight(), Image.mmLeft() - 1000);
    EXPECT_TRUE(M->Need<TppBand>("ExpandingSummaryBand_").Visible());
  });
  EXPECT_TRUE(Log.empty());
}

TEST_F(ExpandingSummary, EntriesThatNameNoItemOrAnItemAgainAreLeftOutAndLogged)
{
  struct TCase
  {
    const char* Fields;
    std::vector<int32_t> Shown;
    std::vector<std::string> Log;
  };
  const auto Left = [](const char* Entry) {
    return std::string("Expanding summary: the entry \"") + Entry + "\" names no item; it is left out.";
  };
  const TCase Cases[] = {
      {"x,3", {3}, {Left("x")}},
      {"2,,1", {2, 1}, {Left("")}},
      {"9,4,0,-1", {4}, {Left("9"), Left("0"), Left("-1")}},
      {"99999999999,7", {7}, {Left("99999999999")}},
      {"2,6,2", {2, 6}, {"Expanding summary: item 2 is listed again; it is left out."}},
      {" 3 , 1 ", {3, 1}, {}},
      {"6,", {6}, {Left("")}},
      {"1 2", {}, {Left("1 2")}},
      {"", {}, {}},
  };
  for (const TCase& C : Cases) {
    Load({std::string("ExpandingReportSummaryFields=") + C.Fields});
    Run([&] {
      EXPECT_EQ(ShownOrder(), C.Shown) << C.Fields;
      // Without any item there is no signature and, with PrintSummaryPage 1, no summary page.
      EXPECT_EQ(Region("SignatureRegion").Visible(), !C.Shown.empty()) << C.Fields;
      EXPECT_EQ(M->Need<TppBand>("ExpandingSummaryBand_").Visible(), !C.Shown.empty()) << C.Fields;
    });
    EXPECT_EQ(Log, C.Log) << C.Fields;
  }
}

TEST_F(ExpandingSummary, EmptyItemsPrintWhenTheReportAsksAndTheSignatureNeedsAPhysician)
{
  struct TCase
  {
    std::vector<std::string> Fields;
    std::vector<int32_t> Shown;
    bool Signature;
    bool Band;
  };
  const std::string NoPhysician[] = {"Inter_Physician_Code=", "Inter_Physician_Last_Name="};
  const TCase Cases[] = {
      {{"ExpandingReportSummaryFields=5,3", "PrintExpandingReportEmptySummaryFields=true"}, {5, 3}, true, true},
      {{"ExpandingReportSummaryFields=5", "PrintExpandingReportEmptySummaryFields=true"}, {5}, true, true},
      {{"ExpandingReportSummaryFields=5"}, {}, false, false},
      {{"ExpandingReportSummaryFields=3", NoPhysician[0], NoPhysician[1]}, {3}, false, true},
      {{"ExpandingReportSummaryFields=3", NoPhysician[0]}, {3}, true, true},
      {{"ExpandingReportSummaryFields=3", "PrintInterpretingPhysicianSignatureOnExpandingReport=false"},
       {3},
       false,
       true},
      // Other values of PrintSummaryPage leave the band as the run's preparation set it.
      {{"ExpandingReportSummaryFields=5", "PrintSummaryPage=0"}, {}, false, true},
  };
  for (const TCase& C : Cases) {
    Load(C.Fields);
    Run([&] {
      EXPECT_EQ(ShownOrder(), C.Shown) << C.Fields[0];
      EXPECT_EQ(Region("SignatureRegion").Visible(), C.Signature) << C.Fields.back();
      EXPECT_EQ(M->Need<TppBand>("ExpandingSummaryBand_").Visible(), C.Band) << C.Fields.back();
    });
  }
}

// Places and sizes of the summary's components, micrometres.
std::vector<std::array<int32_t, 4>> SummaryPlaces(const TdtmRptTable& M)
{
  std::vector<std::array<int32_t, 4>> Places;
  const TppBand& Band = M.Need<TppBand>("ExpandingSummaryBand_");
  for (int32_t I = 0; I < Band.ObjectCount(); ++I) {
    const TppComponent* C = Band.Objects(I);
    Places.push_back({C->mmLeft(), C->mmTop(), C->mmWidth(), C->mmHeight()});
  }
  return Places;
}

TEST_F(ExpandingSummary, ArrangingAgainForAnotherOutputEndsAsTheFirstArrangement)
{
  Load({"ExpandingReportSummaryFields=4,2,5,7"});
  M->ArrangeExpandingSummary(false, 1);
  const auto Once = SummaryPlaces(*M);
  const std::vector<int32_t> Order = ShownOrder();
  M->ArrangeExpandingSummary(true, 1.2F);
  EXPECT_NE(SummaryPlaces(*M), Once);
  M->ArrangeExpandingSummary(false, 1);
  EXPECT_EQ(SummaryPlaces(*M), Once);
  EXPECT_EQ(ShownOrder(), Order);
  EXPECT_EQ(Order, (std::vector<int32_t>{4, 2, 7}));
}

TEST_F(ExpandingSummary, AnItemIsPlacedInsideItsFrameAtNinetySixDotsPerInch)
{
  // A frame of 200 by 13 mm at top 10 with a 2-pixel pen, drawn inside its bounds: the title stands past the pen and
  // half a pixel more, 0.6615 mm inside the frame's edges.
  struct TCase
  {
    bool Scaled;
    float Factor;
    bool Extra;
    int32_t TitleTop, TitleWidth, MemoTop, MemoWidth;
  };
  const TCase Cases[] = {
      {false, 1, false, 10661, 198677, 16661, 197619},
      {true, 1.2F, false, 10794, 198016, 16794, 196957},
      {false, 1, true, 10661, 198677, 20161, 197619},
  };
  Load({});
  auto& Region = M->Need<TppRegion>("RemarksExpandingRegion");
  auto& Title = M->Need<TppCustomText>("lblRemarksExpanding");
  auto& Memo = M->Need<TppCustomMemo>("mmoRemarksExpanding");
  auto& Extra = M->Need<TppCustomText>("lblLongExpandingRemark");
  constexpr int32_t RemarksItem = 5;
  constexpr TColor TitlesColour = 0xE0E0E0;
  // Without the condensed header's parts the region keeps its own left and width.
  TppComponent* const NoDateOfBirth = nullptr;
  TppComponent* const NoMeasuredParameters = nullptr;
  for (const TCase& C : Cases) {
    Region.SetmmBounds(0, ppMM(10), ppMM(200), ppMM(13));
    Region.Pen().SetWidth(2);
    Region.SetShiftRelativeTo(&M->Need<TppRegion>("SymptomsExpandingRegion"));
    Region.SetVisible(true);
    TExpandingItem Item;
    M->PlaceExpandingItem(Item, RemarksItem, &Title, C.Factor, C.Scaled, TitlesColour, NoDateOfBirth,
                          NoMeasuredParameters, &Region, &Memo, C.Extra ? &Extra : nullptr);
    EXPECT_EQ(Item.Index, RemarksItem);
    EXPECT_EQ(Item.Region, &Region);
    EXPECT_EQ(Title.mmLeft(), 661);
    EXPECT_NEAR(Title.mmTop(), C.TitleTop, 1);
    EXPECT_NEAR(Title.mmWidth(), C.TitleWidth, 1);
    EXPECT_EQ(Title.mmHeight(), 5000);
    EXPECT_EQ(Title.Color(), TitlesColour);
    EXPECT_EQ(Title.Font().Size(), 10);
    EXPECT_EQ(Memo.mmLeft(), 1191);
    EXPECT_NEAR(Memo.mmTop(), C.MemoTop, 1);
    EXPECT_NEAR(Memo.mmWidth(), C.MemoWidth, 1);
    EXPECT_TRUE(Memo.CharWrap());
    EXPECT_EQ(Memo.Font().Size(), 11);
    if (C.Extra) {
      EXPECT_EQ(Extra.mmTop(), Title.mmTop() + 4000);
      EXPECT_EQ(Extra.mmWidth(), Title.mmWidth());
      EXPECT_EQ(Extra.Color(), TitlesColour);
    }
    EXPECT_FALSE(Region.Visible());
    EXPECT_EQ(Region.ShiftRelativeTo(), nullptr);
    EXPECT_EQ(Region.mmBottomOffset(), 0);
  }
}

} // namespace
