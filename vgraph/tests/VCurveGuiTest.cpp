/*
 * Exercises the modal dialogs a curve raises when its text does not read and when its password is
 * changed at design time. Each test queues the answers in a TModalScript before making the calls
 * that ask, then inspects Shown() for what was asked and in which order. The script must therefore
 * be alive before the first dialog can open.
 */
#include "VCurve.h"

#include "classes/ComponentLoader.h"
#include "controls/ModalSeam.h"

#include <gtest/gtest.h>

namespace {

// A curve being designed.
class TDesignedCurve : public TDbVCurve
{
public:
  using TDbVCurve::TDbVCurve;
  void Design() { SetDesigning(true); }
};

TEST(TVCurveDialogTest, ValuesThatDoNotReadShowTheFormatMessage)
{
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  auto* C = TComponent::Create<TVCurve>(*Root);
  TModalScript Script;
  Script.PressResult(mrOk).PressResult(mrOk);
  TStringList Bad;
  Bad.Add("1,2");
  Bad.Add("3,4x");
  C->SetValues(Bad);
  EXPECT_EQ(C->Values().Count(), 2);
  // In "3,4x" the 3 is stored before "4x" fails, so X ends up one sample longer than Y.
  EXPECT_EQ(C->XValues()->Count(), 2);
  EXPECT_EQ(C->YValues()->Count(), 1);
  C->LoadValues();
  EXPECT_EQ(Script.Remaining(), 0u);
  ASSERT_EQ(Script.Shown().size(), 2u);
  EXPECT_EQ(Script.Shown()[0].Caption, "Confirm");
  EXPECT_EQ(Script.Shown()[1].Caption, "Error");
  // Compares 23 characters, the length of the sentence, so any text after it is free to differ.
  for (const TModalRecord& R : Script.Shown())
    EXPECT_EQ(R.Text.substr(0, 23), "Values format is wrong.");

  // Values that read show nothing.
  TStringList Good;
  Good.Add("1,2");
  C->SetValues(Good);
  EXPECT_EQ(Script.Shown().size(), 2u);
  EXPECT_EQ(C->PointsCount(), 1);
}

TEST(TVCurveDialogTest, ChangingThePasswordWhileDesigningAsksFirst)
{
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  auto* C = TComponent::Create<TDesignedCurve>(*Root);
  C->Design();
  TModalScript Script;
  Script.PressResult(mrCancel).PressResult(mrOk);
  // The queued Cancel keeps the old password; the same call repeated meets the OK and stores the
  // new one.
  C->SetPassword("other");
  EXPECT_EQ(C->Password(), "r&W5n*k8");
  C->SetPassword("other");
  EXPECT_EQ(C->Password(), "other");
  C->SetPassword("other"); // the same value: no question
  ASSERT_EQ(Script.Shown().size(), 2u);
  EXPECT_EQ(Script.Shown()[0].Caption, "Warning");
  EXPECT_EQ(Script.Shown()[0].Text, "Changing the Password will prevent the capability of reading old data!\r\n");
}

} // namespace
