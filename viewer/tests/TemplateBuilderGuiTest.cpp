// The template builder: the captioned box row and the chained memo frames it lays out, and template errors that name
// their template, band and row.

#include "templates/TemplateBuilder.h"

#include "classes/Component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tpl;

// Each box becomes three rows in a fixed order: the frame, the caption, then the value. The whole
// list is built twice, since auto-sizing may change one flag of the captions but no place or size.
TEST(TemplateBuilder, CaptionedBoxesPutTheCaptionAboveTheValueInsideTheFrame)
{
  // The last two numbers of a box are its left edge and width, so the second one covers 37 to 81
  // and leaves a gap of 1 after the first, which ends at 36.
  const TCaptionedBox Boxes[] = {{"shpA", "lblA", "lblDBA", "A", "FieldA", "OnA", 0, 36},
                                 {"shpB", "lblB", "lblDBB", "B", "FieldB", "OnB", 37, 44}};
  for (const bool AutoSize : {true, false}) {
    std::vector<TRow> Rows;
    AddCaptionedBoxes(Rows, Boxes, 11, AutoSize);
    // This has to stop the test on a wrong count, because the loop below indexes Expected by the
    // row number and would read past its six entries.
    ASSERT_EQ(Rows.size(), 6u);
    struct TExpected
    {
      TKind Kind;
      const char* Name;
      double Left, Top, Width, Height;
      const char* Text;
      const char* OnGet;
    };
    // The texts keep a margin of 1 on both sides of the frame: for shpB, left 37 + 1 = 38 and
    // width 44 - 2 = 42. With the top at 11, the caption starts 0.4 lower and the value 4.6 lower,
    // at 11.4 and 15.6.
    const TExpected Expected[] = {{TKind::Shape, "shpA", 0, 11, 36, 10.5, "", ""},
                                  {TKind::Label, "lblA", 1, 11.4, 34, 3.5, "A", "OnA"},
                                  {TKind::DBText, "lblDBA", 1, 15.6, 34, 4.8, "FieldA", ""},
                                  {TKind::Shape, "shpB", 37, 11, 44, 10.5, "", ""},
                                  {TKind::Label, "lblB", 38, 11.4, 42, 3.5, "B", "OnB"},
                                  {TKind::DBText, "lblDBB", 38, 15.6, 42, 4.8, "FieldB", ""}};
    for (size_t I = 0; I < Rows.size(); ++I) {
      const TRow& R = Rows[I];
      const TExpected& E = Expected[I];
      SCOPED_TRACE(std::string(E.Name) + (AutoSize ? " auto-sized" : " fixed"));
      EXPECT_EQ(R.Kind, E.Kind);
      EXPECT_STREQ(R.Name, E.Name);
      EXPECT_DOUBLE_EQ(R.Left, E.Left);
      EXPECT_DOUBLE_EQ(R.Top, E.Top);
      EXPECT_DOUBLE_EQ(R.Width, E.Width);
      EXPECT_DOUBLE_EQ(R.Height, E.Height);
      EXPECT_STREQ(R.Text, E.Text);
      EXPECT_STREQ(R.OnGet, E.OnGet);
      // The frame and the value must stay without the flag even in the auto-sized pass.
      EXPECT_EQ((R.Flags & fAutoSize) != 0, AutoSize && R.Kind == TKind::Label);
    }
  }
}

// Every item gives three rows, a region with its title and memo inside. Each region shifts after
// the one before it, so a memo that stretches moves the later frames down.
TEST(TemplateBuilder, MemoChainPushesEachFrameDownByTheOneAbove)
{
  const TMemoItem Items[] = {{"rgnOne", "lblOne", "One:", "OnOne", "mmoOne", "FieldOne"},
                             {"rgnTwo", "lblTwo", "Two:", "OnTwo", "mmoTwo", "FieldTwo"},
                             {"rgnThree", "lblThree", "Three:", "OnThree", "mmoThree", "FieldThree"}};
  // The pitch is the height plus the gap, 12 + 2 = 14, so unstretched frames start at 30, 44 and
  // 58.
  const TMemoChainLayout Layout{.Left = 1,
                                .Width = 200,
                                .Height = 12,
                                .Pitch = 14,
                                .Gap = 2,
                                .FrameFlags = fStretch | fNoFrame,
                                .InRegion = "rgnOuter",
                                .TitleLeft = 1.5,
                                .TitleTop = 1,
                                .TitleWidth = 80,
                                .TitleFont = "10B",
                                .AutoSizeTitle = false,
                                .MemoLeft = 28,
                                .MemoTop = 6,
                                .MemoWidth = 170,
                                .MemoFont = "10"};
  // After is the frame that the chain is to follow; with "" the first frame must shift after
  // nothing.
  struct TCase
  {
    const char* After;
    const char* FirstShiftsAfter;
  };
  for (const TCase& C : {TCase{"", ""}, TCase{"rgnAbove", "rgnAbove"}}) {
    SCOPED_TRACE(C.After);
    std::vector<TRow> Rows;
    // The result is the last frame's name, which a caller can pass as After to whatever comes next
    // below the chain.
    EXPECT_STREQ(AddMemoChain(Rows, Items, 30, C.After, Layout), "rgnThree");
    ASSERT_EQ(Rows.size(), 9u);
    const char* Above = C.FirstShiftsAfter;
    for (size_t I = 0; I < 3; ++I) {
      const TRow& Frame = Rows[3 * I];
      const TRow& Title = Rows[3 * I + 1];
      const TRow& Memo = Rows[3 * I + 2];
      const double Top = 30 + 14.0 * static_cast<double>(I);
      EXPECT_EQ(Frame.Kind, TKind::Region);
      EXPECT_STREQ(Frame.Name, Items[I].Frame);
      EXPECT_DOUBLE_EQ(Frame.Top, Top);
      EXPECT_DOUBLE_EQ(Frame.BottomOffset, 2);
      // fClearBrush is not among the layout's FrameFlags; the builder adds it to every frame.
      EXPECT_EQ(Frame.Flags, fClearBrush | fStretch | fNoFrame);
      EXPECT_STREQ(Frame.InRegion, "rgnOuter");
      EXPECT_STREQ(Frame.ShiftAfter, Above);
      EXPECT_STREQ(Title.InRegion, Items[I].Frame);
      // Tops inside a frame still count from the band and not from the frame: the second title is
      // expected at 44 + 1 = 45 and its memo at 44 + 6 = 50.
      EXPECT_DOUBLE_EQ(Title.Top, Top + 1);
      EXPECT_STREQ(Title.Text, Items[I].Text);
      EXPECT_STREQ(Title.OnGet, Items[I].Handler);
      EXPECT_EQ(Title.Flags, 0);
      EXPECT_EQ(Memo.Kind, TKind::DBMemo);
      EXPECT_STREQ(Memo.InRegion, Items[I].Frame);
      EXPECT_DOUBLE_EQ(Memo.Left, 28);
      EXPECT_DOUBLE_EQ(Memo.Top, Top + 6);
      EXPECT_STREQ(Memo.Text, Items[I].Field);
      EXPECT_EQ(Memo.Flags, fStretch);
      Above = Items[I].Frame;
    }
  }
  // Without items the chain adds no row and hands After back, so that what follows still shifts
  // after the right frame.
  std::vector<TRow> None;
  EXPECT_STREQ(AddMemoChain(None, {}, 0, "rgnAbove", Layout), "rgnAbove");
  EXPECT_TRUE(None.empty());
}

TEST(TemplateBuilder, TemplateErrorsNameTheTemplateTheBandAndTheRow)
{
  struct TCase
  {
    TRow Bad;
    const char* Message;
  };
  // Rows count from 1 in the messages. The good label is row 1 and the bad one row 2, also where
  // the bad row repeats the good one's name.
  const TCase Cases[] = {
      {Label("lblBad", 0, 0, 10, 4, "Bad").Get("OnMissing"),
       "The templates name the missing handler OnMissing (template rptTest, band DetailTest, row 2 \"lblBad\")"},
      {Label("lblBad", 0, 0, 10, 4, "Bad", "8X"),
       "Unknown font style in \"8X\" (template rptTest, band DetailTest, row 2 \"lblBad\")"},
      {Label("lblGood", 0, 5, 10, 4, "Twice"),
       "The template name \"lblGood\" is used twice (template rptTest, band DetailTest, row 2 \"lblGood\")"},
      {Label("lblBad", 0, 0, 10, 4, "Bad").In("rgnMissing"),
       "The templates have no TppRegion \"rgnMissing\" (template rptTest, band DetailTest, row 2 \"lblBad\")"},
      {SysVar("varBad", 0, 0, 10, 4, "Century"),
       "Unknown system variable \"Century\" (template rptTest, band DetailTest, row 2 \"varBad\")"},
      {Shape("shpBad", 0, 0, 10, 4).Get("OnText"),
       "The template component shpBad has no text to get (template rptTest, band DetailTest, row 2 \"shpBad\")"},
      {Label("lblBad", 0, 0, 10, 4, "Bad").Format("OnValue"),
       "The template component lblBad formats no value (template rptTest, band DetailTest, row 2 \"lblBad\")"},
  };
  // Owner and builder are new for each case; otherwise the lblGood of an earlier case would
  // already be taken and every later case would fail on the duplicate name.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Message);
    TObjectPtr<TComponent> Owner = TComponent::Create<TComponent>();
    // Nothing is registered here, so OnText and OnValue are unknown too. Their messages show that
    // a component's ability to take such a handler is checked before the handler is looked up.
    const THandlers Handlers;
    TBuilder B(*Owner, Handlers);
    B.AddReport({.Name = "rptTest"});
    TppBand& Band = *B.AddBand("rptTest", bkDetail, "DetailTest", 10);
    const TRow Rows[] = {Label("lblGood", 0, 0, 10, 4, "Good"), C.Bad};
    try {
      B.AddRows(Band, Rows, "");
      // Reached only when AddRows returned normally. An exception of another type is not caught
      // here and fails the test through the framework.
      ADD_FAILURE() << "no error";
    } catch (const EComponentError& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
  }
}

} // namespace
