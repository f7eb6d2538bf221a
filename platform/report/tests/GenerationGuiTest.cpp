// Page generation of small reports: page breaks, passes, stretching and shifting, moving bands, pipelines,
// subreports, columns, events, fonts and cancelling.

#include "ReportTestKit.h"
#include "report/ppPageLayout.h"

#include <gtest/gtest.h>

using namespace reporttest;

namespace {

// A header of 30 mm, a footer of 20 mm and a detail band of 15 mm printing the record's name: fifteen records fit
// between header and footer of an A4 page with margins of 10 mm.
struct TListReport : TKit
{
  // Members are initialised in the order they are declared, so Detail has to stay above NameText,
  // which is created inside it.
  TppBand* Header = Band(bkHeader, 30);
  TppBand* Detail = Band(bkDetail, 15);
  TppBand* Footer = Band(bkFooter, 20);
  TppDBText* NameText = Add<TppDBText>(Detail, "NameText", 5, 2, 50, 6);

  TListReport()
  {
    Label(Header, "HeaderText", "Header", 0, 0);
    Label(Footer, "FooterText", "Footer", 0, 0);
    // The pipeline is set twice for two purposes: here the text reads its field from it, below the
    // report repeats the detail band by it. Without the report's own pipeline the detail would
    // print once, however many records there are.
    NameText->SetDataPipeline(Pipeline);
    NameText->SetDataField("Name");
    Report->SetDataPipeline(Pipeline);
  }
};

TEST(Generation, DetailOverFortyRecordsBreaksIntoPagesWithHeaderAndFooter)
{
  TListReport K;
  K.Fill(40);
  const auto Pages = K.Generate();
  ASSERT_EQ(Pages.size(), 3u);
  // The body is what two margins of 10 mm, the header and the footer leave: 297 - 20 - 30 - 20 =
  // 227 mm. Fifteen bands of 15 mm take 225 mm, so records 1 to 15, 16 to 30 and 31 to 40 make the
  // three pages. The layout function serves as the reference for the generated pages.
  const auto Expected = ppPaginate(ppMM(297 - 20 - 30 - 20), 1, std::vector<int32_t>(40, ppMM(15)));
  int Record = 0;
  for (size_t P = 0; P < Pages.size(); ++P) {
    const TppPage& Page = *Pages[P];
    EXPECT_EQ(Page.AbsolutePageNo(), static_cast<int32_t>(P + 1));
    ASSERT_EQ(TextsOf(Page, "HeaderText"), std::vector<std::string>{"Header"}) << "page " << P + 1;
    ASSERT_EQ(TextsOf(Page, "FooterText"), std::vector<std::string>{"Footer"}) << "page " << P + 1;
    EXPECT_EQ(FirstOf(Page, "HeaderText")->Top(), ppMM(10));
    EXPECT_EQ(FirstOf(Page, "FooterText")->Top(), ppMM(297 - 10 - 20));
    const auto Names = TextsOf(Page, "NameText");
    const auto Commands = Page.CommandsOf("NameText");
    for (size_t I = 0; I < Commands.size(); ++I) {
      const TppDrawCommand* C = Commands[I];
      // Record runs on across the pages and counts from 1, which is why the lookup in Expected
      // takes one off.
      ++Record;
      EXPECT_EQ(Names[I], "r" + std::to_string(Record));
      const TppBandPlacement& Place = Expected[static_cast<size_t>(Record - 1)];
      EXPECT_EQ(Place.Page, static_cast<int32_t>(P + 1)) << "record " << Record;
      // The placement's Top counts from the start of the body, so margin, header and the text's
      // own 2 mm are added. Record 15 has Top 210 and prints at 252 mm; record 16 starts page two
      // with Top 0 and prints at 42 mm.
      EXPECT_EQ(C->Top(), ppMM(10 + 30 + 2) + Place.Top) << "record " << Record;
      EXPECT_LE(C->Top() + C->Height(), ppMM(297 - 10 - 20));
    }
  }
  // This catches records that never printed: the checks in the loop would pass without a word on a
  // page that holds no names.
  EXPECT_EQ(Record, 40);
  EXPECT_EQ(TextsOf(*Pages[2], "NameText").front(), "r31");
  EXPECT_EQ(TextsOf(*Pages[2], "NameText").back(), "r40");
  EXPECT_TRUE(Pages[2]->LastPage());
  EXPECT_FALSE(Pages[0]->LastPage());
}

TEST(Generation, PageCountIsPrintedInTwoPasses)
{
  TListReport K;
  auto* PageSet = K.Add<TppSystemVariable>(K.Footer, "PageSet", 100, 0, 40, 6);
  // The text "Page 1 of 3" needs the total before the first page can be finished, so the report
  // has to run through its pages once to count them and once more to print.
  PageSet->SetVarType(vtPageSetDesc);
  auto* PageNo = K.Add<TppSystemVariable>(K.Footer, "PageNo", 150, 0, 20, 6);
  PageNo->SetVarType(vtPageNo);
  K.Fill(40);
  int StartJobs = 0;
  std::vector<int32_t> CountsSeen;
  K.Report->OnStartPage = [&](TObject*) { CountsSeen.push_back(K.Report->AbsolutePageCount()); };
  // The device listens to the publisher directly, so it counts jobs as an output device sees them.
  // It has to be attached before the run to receive the start of the job.
  TObjectPtr<TppCallbackDevice> Counter = TComponent::Create<TppCallbackDevice>();
  Counter->OnStartJob = [&](TppCallbackDevice&) { ++StartJobs; };
  Counter->SetPublisher(&K.Report->Publisher());
  const auto Pages = K.Generate();
  ASSERT_EQ(Pages.size(), 3u);
  // Two passes still make one job for the device, although OnStartPage fires six times for the
  // three pages.
  EXPECT_EQ(StartJobs, 1);
  EXPECT_EQ(TextsOf(*Pages[0], "PageSet"), std::vector<std::string>{"Page 1 of 3"});
  EXPECT_EQ(TextsOf(*Pages[1], "PageSet"), std::vector<std::string>{"Page 2 of 3"});
  EXPECT_EQ(TextsOf(*Pages[2], "PageSet"), std::vector<std::string>{"Page 3 of 3"});
  EXPECT_EQ(TextsOf(*Pages[1], "PageNo"), std::vector<std::string>{"2"});
  // The counting pass sees the pages made so far, the printing pass the whole count.
  EXPECT_EQ(CountsSeen, (std::vector<int32_t>{1, 2, 3, 3, 3, 3}));
  EXPECT_EQ(Pages[1]->AbsolutePageCount(), 3);
}

TEST(Generation, StretchingMemoPushesTheRegionBelowItDown)
{
  // One line leaves the upper region at its design height; twelve lines run past it and make the
  // region grow. The same layout has to hold in both cases.
  for (int Lines : {1, 12}) {
    TKit K;
    TppBand* Detail = K.Band(bkDetail, 60);
    Detail->SetPrintHeight(phDynamic);
    auto* Upper = K.Add<TppRegion>(Detail, "Upper", 0, 0, 100, 20);
    Upper->SetStretch(true);
    // This offset, not the design gap, decides where the lower region starts. With one line the
    // upper region covers 10 to 30 mm of the page, so the lower one prints at 32 mm, although its
    // design place would be 10 + 25 = 35 mm.
    Upper->SetmmBottomOffset(ppMM(2));
    auto* Memo = K.Add<TppMemo>(Detail, "Memo", 2, 2, 90, 5);
    Memo->SetStretch(true);
    Memo->SetRegion(Upper);
    for (int I = 0; I < Lines; ++I)
      Memo->Lines().Add("line " + std::to_string(I + 1));
    auto* Lower = K.Add<TppRegion>(Detail, "Lower", 0, 25, 100, 10);
    Lower->SetShiftRelativeTo(Upper);
    // The label's position counts from the band, not from its region: 27 against the region's 25
    // gives the 2 mm distance that has to survive the shift.
    auto* Inside = K.Label(Detail, "Inside", "inside the lower region", 5, 27);
    Inside->SetRegion(Lower);
    const auto Pages = K.Generate();
    ASSERT_EQ(Pages.size(), 1u);
    const TppDrawCommand* UpperFrame = FirstOf(*Pages[0], "Upper");
    const TppDrawCommand* MemoCmd = FirstOf(*Pages[0], "Memo");
    const TppDrawCommand* LowerFrame = FirstOf(*Pages[0], "Lower");
    const TppDrawCommand* InsideCmd = FirstOf(*Pages[0], "Inside");
    // A missing command has to end the test here, since the pointers are dereferenced from now on.
    ASSERT_TRUE(UpperFrame && MemoCmd && LowerFrame && InsideCmd);
    EXPECT_EQ(static_cast<const TppDrawText*>(MemoCmd)->Lines().size(), static_cast<size_t>(Lines));
    // The upper region holds its memo; the lower region prints its offset below it and takes its label along.
    EXPECT_GE(UpperFrame->Top() + UpperFrame->Height(), MemoCmd->Top() + MemoCmd->Height());
    EXPECT_EQ(LowerFrame->Top(), UpperFrame->Top() + UpperFrame->Height() + ppMM(2)) << Lines << " lines";
    EXPECT_EQ(InsideCmd->Top() - LowerFrame->Top(), ppMM(2));
    // The region grows by as much as the memo's bottom moves. The design bottom on the page is
    // margin 10 + top 2 + height 5 = 17 mm; a memo ending at 62 mm would have grown by 45 and make
    // the region 65 mm high.
    if (Lines == 1)
      EXPECT_EQ(UpperFrame->Height(), ppMM(20));
    else
      EXPECT_EQ(UpperFrame->Height(), ppMM(20) + (MemoCmd->Top() + MemoCmd->Height() - ppMM(10 + 7)));
  }
}

TEST(Generation, BandMovedIntoAnotherReportPrintsThereOnly)
{
  TKit K;
  TppBand* SharedHeader = K.Band(bkHeader, 20);
  K.Label(SharedHeader, "Shared", "shared header", 0, 0);
  K.Label(K.Band(bkDetail, 10), "Body1", "first report", 0, 0);

  auto* Second = TComponent::Create<TppReport>(*K.Root);
  Second->SetUnits(utMillimeters);
  // The second report gets a header of its own first, so that the move below meets a place already
  // taken.
  TppBand* OwnHeader = K.Band(bkHeader, 20, Second);
  K.Label(OwnHeader, "Own", "own header", 0, 0);
  K.Label(K.Band(bkDetail, 10, Second), "Body2", "second report", 0, 0);

  // A report holds one header band. Moving a band in pushes out the one that was there, which then
  // belongs to no report, and the report it came from is left without a header.
  SharedHeader->SetReport(Second);
  EXPECT_EQ(Second->HeaderBand(), SharedHeader);
  EXPECT_EQ(OwnHeader->Report(), nullptr);
  EXPECT_EQ(K.Report->HeaderBand(), nullptr);

  // Both reports are generated after the move, because a header that is only registered in the
  // wrong place would show in the printed pages and not in the pointers above.
  const auto First = K.Generate();
  ASSERT_EQ(First.size(), 1u);
  EXPECT_TRUE(TextsOf(*First[0], "Shared").empty());
  EXPECT_EQ(TextsOf(*First[0], "Body1"), std::vector<std::string>{"first report"});
  const auto Then = K.Generate(Second);
  ASSERT_EQ(Then.size(), 1u);
  EXPECT_EQ(TextsOf(*Then[0], "Shared"), std::vector<std::string>{"shared header"});
  EXPECT_TRUE(TextsOf(*Then[0], "Own").empty());

  // Detached with nullptr, the band belongs to no report.
  SharedHeader->SetReport(nullptr);
  EXPECT_EQ(Second->HeaderBand(), nullptr);
  EXPECT_TRUE(TextsOf(*K.Generate(Second)[0], "Shared").empty());
}

TEST(Generation, StartPageSeesThePagesFirstRecordAndDataLinksFollowTheCursor)
{
  TKit K;
  // The body of a page without header and footer is 277 mm high, so a second band of 250 mm never
  // fits beside the first.
  K.Band(bkDetail, 250);
  // One record per page.
  K.Report->SetDataPipeline(K.Pipeline);
  K.Fill(3);
  std::vector<int32_t> AtStart;
  // The cursor has to stand on the page's first record before the event fires. If the report moved
  // on only after starting the page, the second page would see record 1 instead of 2.
  K.Report->OnStartPage = [&](TObject*) { AtStart.push_back(K.Id->AsInteger()); };
  std::vector<std::string> Linked;
  TFieldDataLink Link;
  Link.SetFieldName("Name");
  Link.SetDataSource(K.Source);
  std::string Current;
  // The link stores the field's text whenever the cursor moves, and the label reads the stored
  // text when it prints. The page texts match only if the link is told of the new record before
  // the band prints; otherwise each label would lag one record behind.
  Link.OnDataChange = [&](TObject*) { Current = Link.Field() != nullptr ? Link.Field()->AsString() : ""; };
  auto* Probe = K.Add<TppLabel>(K.Report->DetailBand(), "Probe", 0, 0, 50, 6);
  Probe->OnGetText = [&](TObject*, std::string& Text) { Text = Current; };
  const auto Pages = K.Generate();
  // Current is declared after Link and so destroyed before it. The link lets go of its source
  // while the variable its handler writes to still exists.
  Link.SetDataSource(nullptr);
  ASSERT_EQ(Pages.size(), 3u);
  EXPECT_EQ(AtStart, (std::vector<int32_t>{1, 2, 3}));
  for (size_t P = 0; P < 3; ++P)
    EXPECT_EQ(TextsOf(*Pages[P], "Probe"), std::vector<std::string>{"r" + std::to_string(P + 1)});
}

TEST(Generation, ReportWithoutPipelinePrintsItsDetailOnce)
{
  TKit K;
  // The pipeline holds five records, but the report is not connected to it, so their number must
  // not matter.
  K.Fill(5);
  K.Label(K.Band(bkDetail, 10), "Once", "detail", 0, 0);
  const auto Pages = K.Generate();
  ASSERT_EQ(Pages.size(), 1u);
  EXPECT_EQ(TextsOf(*Pages[0], "Once").size(), 1u);
}

TEST(Generation, EmptyPipelinePrintsHeaderFooterAndSummaryOnly)
{
  // The pipeline is connected but never filled. That differs from a report without a pipeline,
  // whose detail prints once: here the detail must not print at all.
  TListReport K;
  K.Label(K.Band(bkSummary, 10), "Sum", "summary", 0, 0);
  const auto Pages = K.Generate();
  ASSERT_EQ(Pages.size(), 1u);
  EXPECT_TRUE(TextsOf(*Pages[0], "NameText").empty());
  EXPECT_EQ(TextsOf(*Pages[0], "HeaderText").size(), 1u);
  EXPECT_EQ(TextsOf(*Pages[0], "Sum").size(), 1u);
}

TEST(Generation, SummaryOnANewPageContinuesALongMemoOverPages)
{
  TListReport K;
  K.Fill(3);
  TppBand* Summary = K.Band(bkSummary, 20);
  // The three records would leave plenty of room on page one. The forced page break puts the whole
  // summary on page two and later, which the loop below relies on by starting at index 1.
  Summary->SetNewPage(true);
  auto* Memo = K.Add<TppMemo>(Summary, "LongMemo", 0, 5, 150, 5);
  Memo->SetStretch(true);
  for (int I = 1; I <= 120; ++I)
    Memo->Lines().Add("summary line " + std::to_string(I));
  // The label is designed 2 mm below the memo's bottom. As it shifts with the memo, it has to wait
  // for the memo's last piece and print once, on the last page.
  auto* After = K.Label(Summary, "AfterMemo", "after the memo", 0, 12);
  After->SetShiftRelativeTo(Memo);
  const auto Pages = K.Generate();
  // The exact number of pages depends on the height of a text line, so only the least number is
  // checked.
  ASSERT_GE(Pages.size(), 3u);
  EXPECT_EQ(TextsOf(*Pages[0], "NameText").size(), 3u);
  EXPECT_TRUE(TextsOf(*Pages[0], "LongMemo").empty());
  // The total of 120 over all pages shows that no line is lost or printed twice at a page break,
  // and Last shows that the memo was finished. Taking the last line of a piece presumes that no
  // piece is empty.
  size_t LinesSeen = 0;
  std::string Last;
  for (size_t P = 1; P < Pages.size(); ++P) {
    EXPECT_EQ(TextsOf(*Pages[P], "HeaderText").size(), 1u) << "page " << P + 1;
    EXPECT_EQ(TextsOf(*Pages[P], "FooterText").size(), 1u) << "page " << P + 1;
    for (const TppDrawCommand* C : Pages[P]->CommandsOf("LongMemo")) {
      const auto& L = static_cast<const TppDrawText*>(C)->Lines();
      LinesSeen += L.size();
      Last = L.back();
      EXPECT_LE(C->Top() + C->Height(), ppMM(297 - 10 - 20));
    }
  }
  EXPECT_EQ(LinesSeen, 120u);
  EXPECT_EQ(Last, "summary line 120");
  EXPECT_EQ(TextsOf(*Pages.back(), "AfterMemo").size(), 1u);
}

TEST(Generation, DetailFlowsThroughColumns)
{
  TKit K;
  // The columns start at 10 and 100 mm, so a cell 1 mm inside its band prints at 11 and at 101 mm.
  // The column header leaves 277 - 10 = 267 mm, room for two bands of 100 mm in a column. Four
  // records fill page one and the fifth goes to page two.
  K.Report->SetColumns(2);
  K.Report->SetmmColumnWidth(ppMM(90));
  TppBand* Detail = K.Band(bkDetail, 100);
  K.Band(bkColumnHeader, 10);
  K.Label(K.Report->ColumnHeaderBand(), "ColHead", "column", 0, 0);
  auto* Text = K.Add<TppDBText>(Detail, "Cell", 1, 1, 50, 6);
  Text->SetDataPipeline(K.Pipeline);
  Text->SetDataField("Name");
  K.Report->SetDataPipeline(K.Pipeline);
  K.Fill(5);
  const auto Pages = K.Generate();
  ASSERT_EQ(Pages.size(), 2u);
  const auto Cells = Pages[0]->CommandsOf("Cell");
  ASSERT_EQ(Cells.size(), 4u);
  EXPECT_EQ(Cells[0]->Left(), ppMM(11));
  EXPECT_EQ(Cells[1]->Left(), ppMM(11));
  EXPECT_EQ(Cells[2]->Left(), ppMM(101));
  EXPECT_EQ(Cells[2]->Top(), Cells[0]->Top());
  // The column header prints at the top of each column, not once for the page.
  EXPECT_EQ(Pages[0]->CommandsOf("ColHead").size(), 2u);
  EXPECT_EQ(TextsOf(*Pages[1], "Cell"), std::vector<std::string>{"r5"});
}

TEST(Generation, ChildSubReportStacksItsRecordsAndPushesWhatFollows)
{
  TKit K;
  K.Fill(4);
  TppBand* Summary = K.Band(bkSummary, 30);
  // The main report has no pipeline, so the four records come only from the child report inside
  // the summary.
  K.Band(bkDetail, 5);
  auto* Sub = K.Add<TppSubReport>(Summary, "Notes", 0, 5, 150, 10);
  TppChildReport* Child = Sub->CreateChildReport();
  Child->SetUnits(utMillimeters);
  Child->SetDataPipeline(K.Pipeline);
  TppBand* ChildTitle = K.Band(bkTitle, 8, Child);
  K.Label(ChildTitle, "NotesTitle", "Notes:", 0, 0);
  TppBand* ChildDetail = K.Band(bkDetail, 7, Child);
  auto* Note = K.Add<TppDBText>(ChildDetail, "Note", 5, 0, 60, 6);
  Note->SetDataPipeline(K.Pipeline);
  Note->SetDataField("Name");
  // The label starts 5 mm below the subreport's design bottom, but this gap is not kept. The
  // printed subreport is 8 mm of title and four details of 7 mm, 36 mm in all, and the label
  // follows directly after it.
  auto* After = K.Label(Summary, "AfterNotes", "end", 0, 20);
  After->SetShiftRelativeTo(Sub);
  // Components of the child report see the main report's run.
  std::vector<std::pair<int32_t, bool>> Seen;
  Note->OnPrint = [&](TObject*) { Seen.emplace_back(Note->Report()->AbsolutePageNo(), Note->Report()->Printing()); };
  const auto Pages = K.Generate();
  EXPECT_EQ(Seen, (std::vector<std::pair<int32_t, bool>>(4, {1, true})));
  ASSERT_EQ(Pages.size(), 1u);
  EXPECT_EQ(TextsOf(*Pages[0], "Note"), (std::vector<std::string>{"r1", "r2", "r3", "r4"}));
  const auto Notes = Pages[0]->CommandsOf("Note");
  const int32_t SubTop = FirstOf(*Pages[0], "NotesTitle")->Top();
  EXPECT_EQ(Notes[0]->Top(), SubTop + ppMM(8));
  EXPECT_EQ(Notes[3]->Top(), SubTop + ppMM(8 + 3 * 7));
  EXPECT_EQ(FirstOf(*Pages[0], "AfterNotes")->Top(), SubTop + ppMM(8 + 4 * 7));
}

TEST(Generation, SectionSubReportPrintsOnPagesOfItsOwnWithItsOwnNumbers)
{
  TKit K;
  // Only the child report is given the pipeline below; the main detail with its subreport
  // therefore prints once and the section runs once through the twenty records.
  K.Fill(20);
  TppBand* Detail = K.Band(bkDetail, 20);
  K.Label(Detail, "Intro", "before the section", 0, 0);
  auto* Sub = K.Add<TppSubReport>(Detail, "Section", 0, 10, 150, 5);
  Sub->SetPrintBehavior(pbSection);
  // The section counts its own pages, so the second page of the run reads "Page 1 of 2", and the
  // total covers the section's pages alone.
  Sub->SetResetPageNo(true);
  TppChildReport* Child = Sub->CreateChildReport();
  Child->SetDataPipeline(K.Pipeline);
  TppBand* ChildHeader = K.Band(bkHeader, 20, Child);
  K.Label(ChildHeader, "SectionHeader", "section header", 0, 0);
  auto* Counter = K.Add<TppSystemVariable>(ChildHeader, "SectionPages", 100, 0, 40, 6);
  Counter->SetVarType(vtPageSetDesc);
  auto* Row = K.Add<TppDBText>(K.Band(bkDetail, 15, Child), "Row", 0, 0, 40, 6);
  Row->SetDataPipeline(K.Pipeline);
  Row->SetDataField("Name");
  K.Label(K.Band(bkSummary, 10), "End", "after the section", 0, 0);
  const auto Pages = K.Generate();
  // The main detail, two section pages (17 rows fit under the section header), then the main report again.
  ASSERT_EQ(Pages.size(), 4u);
  EXPECT_EQ(TextsOf(*Pages[0], "Intro").size(), 1u);
  EXPECT_TRUE(TextsOf(*Pages[0], "SectionHeader").empty());
  EXPECT_EQ(TextsOf(*Pages[1], "SectionPages"), std::vector<std::string>{"Page 1 of 2"});
  EXPECT_EQ(TextsOf(*Pages[2], "SectionPages"), std::vector<std::string>{"Page 2 of 2"});
  // The rows split into 17 and 3; the sum shows that none is lost where the section breaks.
  EXPECT_EQ(TextsOf(*Pages[1], "Row").size() + TextsOf(*Pages[2], "Row").size(), 20u);
  EXPECT_TRUE(TextsOf(*Pages[3], "SectionHeader").empty());
  EXPECT_EQ(TextsOf(*Pages[3], "End").size(), 1u);
}

TEST(Generation, PrintEventsDecideVisibilityPerPage)
{
  TListReport K;
  K.Fill(40);
  auto* FirstOnly = K.Label(K.Footer, "FirstOnly", "first page only", 80, 0);
  // The event fires before the label is drawn, so the choice takes effect on the same page. The
  // handler assigns the result either way instead of only hiding the label, so that nothing an
  // earlier page or run has set decides for this one.
  FirstOnly->OnPrint = [&](TObject* Sender) {
    static_cast<TppComponent*>(Sender)->SetVisible(K.Report->AbsolutePageNo() == 1);
  };
  const auto Pages = K.Generate();
  ASSERT_EQ(Pages.size(), 3u);
  EXPECT_EQ(TextsOf(*Pages[0], "FirstOnly").size(), 1u);
  EXPECT_TRUE(TextsOf(*Pages[1], "FirstOnly").empty());
  EXPECT_TRUE(TextsOf(*Pages[2], "FirstOnly").empty());
}

TEST(Generation, AnAutoSizedTextGrowsToItsTextButNotPastThePrintableRightEdge)
{
  TKit K;
  TppBand* Header = K.Band(bkHeader, 10);
  TppLabel* Short = K.Label(Header, "Short", "Page:", 20, 0);
  TppLabel* Long = K.Label(Header, "Long", std::string(2000, 'x'), 20, 5);
  // Both labels start with a width too small for their text. The short one may grow freely; the
  // long one starts at 10 + 20 = 30 mm and has to stop after 170 mm.
  for (TppLabel* L : {Short, Long}) {
    L->SetmmWidth(ppMM(5));
    L->SetAutoSize(true);
  }
  const auto Pages = K.Generate();
  ASSERT_EQ(Pages.size(), 1u);
  // A4 portrait with margins of 10 mm: the printable part ends at 200 mm.
  const TppDrawCommand* S = FirstOf(*Pages[0], "Short");
  const TppDrawCommand* L = FirstOf(*Pages[0], "Long");
  ASSERT_NE(S, nullptr);
  ASSERT_NE(L, nullptr);
  EXPECT_GT(S->Width(), ppMM(5));
  EXPECT_LT(S->Width(), ppMM(20));
  EXPECT_EQ(L->Left() + L->Width(), ppMM(200));
}

TEST(Generation, FontsOfTextComponentsCanBeReplaced)
{
  TListReport K;
  K.Fill(1);
  // The shape has properties that are no fonts. It makes sure that the walk below passes over such
  // objects without tripping.
  auto* Shape = K.Add<TppShape>(K.Detail, "Box", 0, 0, 10, 10);
  auto* Memo = K.Add<TppMemo>(K.Detail, "Text", 60, 0, 40, 10);
  Memo->Lines().Add("memo");
  // Fonts are reached without knowing the component classes: each object lists its class
  // properties, and the cast picks out those that are fonts. The changes act on the component's
  // own font object and have to reach the draw commands.
  for (int32_t B = 0; B < K.Report->BandCount(); ++B) {
    TppBand* Band = K.Report->Bands(B);
    for (int32_t I = 0; I < Band->ObjectCount(); ++I)
      for (const TppClassProperty& P : Band->Objects(I)->ClassProperties())
        if (auto* F = dynamic_cast<TFont*>(P.Value)) {
          F->SetCharset(177);
          F->SetName("Courier New");
        }
  }
  EXPECT_TRUE(Shape->ClassProperties().size() == 2 && Shape->ClassProperties()[0].Name == "Brush");
  const auto Pages = K.Generate();
  for (const char* Name : {"HeaderText", "NameText", "Text"}) {
    // The cast of a null pointer is null again, so the one check below covers both a command that
    // is missing and one that is no text.
    const auto* T = dynamic_cast<const TppDrawText*>(FirstOf(*Pages[0], Name));
    ASSERT_NE(T, nullptr) << Name;
    EXPECT_EQ(T->Font().Name(), "Courier New") << Name;
    EXPECT_EQ(T->Font().Charset(), 177) << Name;
  }
}

TEST(Generation, BandWithoutRoomOnThePageRaisesInsteadOfLooping)
{
  TKit K;
  K.Report->SetName("Tall");
  // The printable height is 277 mm, so a header of 280 mm leaves less than nothing for the body. A
  // band that may continue on the next page would find no room there either, and again on each
  // page after it.
  K.Band(bkHeader, 280);
  TppBand* Detail = K.Band(bkDetail, 10);
  Detail->SetPrintHeight(phDynamic);
  auto* Memo = K.Add<TppMemo>(Detail, "Memo", 0, 0, 100, 5);
  Memo->SetStretch(true);
  for (int I = 0; I < 50; ++I)
    Memo->Lines().Add("line");
  try {
    K.Generate();
    // FAIL returns from the test at once; it throws nothing that the handler below could catch.
    FAIL() << "a detail band without room printed";
  } catch (const EReportError& E) {
    EXPECT_EQ(E.Message(), "The Detail band of Tall finds no room on the page between header and footer");
  }
  // The report must leave its printing state on the way out of an exception too, not only after a
  // full run.
  EXPECT_FALSE(K.Report->Printing());
}

TEST(Generation, FailureWhileABandContinuesOnTheNextPageLeavesNothingBehind)
{
  TListReport K;
  K.Fill(1);
  TppBand* Summary = K.Band(bkSummary, 10);
  auto* Memo = K.Add<TppMemo>(Summary, "LongMemo", 0, 0, 150, 5);
  Memo->SetStretch(true);
  for (int I = 1; I <= 100; ++I)
    Memo->Lines().Add("line " + std::to_string(I));
  // The hundred lines do not fit on page one, so page two starts while the summary is only half
  // printed. The exception thus leaves the run from the middle of a band.
  K.Report->OnStartPage = [&](TObject*) {
    if (K.Report->AbsolutePageNo() == 2)
      throw EInvalidOperation("page two refused");
  };
  EXPECT_THROW(K.Generate(), EInvalidOperation);
  EXPECT_FALSE(K.Report->Printing());
}

TEST(Generation, CancelEndsTheRunQuietlyAfterThePage)
{
  TListReport K;
  K.Fill(40);
  bool CancelEvent = false;
  bool DeviceCancelled = false;
  // Cancel is called as page one ends. That page is complete and is still delivered; the other two
  // are never made.
  K.Report->OnEndPage = [&](TObject*) { K.Report->Cancel(); };
  K.Report->OnCancel = [&](TObject*) { CancelEvent = true; };
  TObjectPtr<TppCallbackDevice> Watch = TComponent::Create<TppCallbackDevice>();
  Watch->OnCancelJob = [&](TppCallbackDevice&) { DeviceCancelled = true; };
  Watch->SetPublisher(&K.Report->Publisher());
  // A cancelled run returns its pages like a finished one and does not throw, so the caller has to
  // ask Cancelled to tell the two apart.
  const auto Pages = K.Generate();
  EXPECT_EQ(Pages.size(), 1u);
  EXPECT_TRUE(K.Report->Cancelled());
  EXPECT_TRUE(CancelEvent);
  EXPECT_TRUE(DeviceCancelled);
  EXPECT_FALSE(K.Report->Printing());
}

TEST(Generation, FailingHandlerEndsTheJobAndReachesTheCaller)
{
  TListReport K;
  K.Fill(40);
  // The handler first throws at record 16, the first on page two, when one page has already been
  // produced.
  K.NameText->OnGetText = [&](TObject*, std::string&) {
    if (K.Report->AbsolutePageNo() == 2)
      throw EConvertError("'x' is not a valid integer value");
  };
  bool DeviceCancelled = false;
  TObjectPtr<TppCallbackDevice> Watch = TComponent::Create<TppCallbackDevice>();
  Watch->OnCancelJob = [&](TppCallbackDevice&) { DeviceCancelled = true; };
  Watch->SetPublisher(&K.Report->Publisher());
  // Unlike a cancel, the failure reaches the caller with its own exception type, but the device is
  // told by the same cancel event that the job ended early.
  EXPECT_THROW(K.Generate(), EConvertError);
  EXPECT_TRUE(DeviceCancelled);
  EXPECT_FALSE(K.Report->Printing());
  // The report prints again once the fault is gone.
  K.NameText->OnGetText = nullptr;
  Watch->SetPublisher(nullptr);
  // Three full pages show that the new run begins at the first record and not at the sixteenth,
  // where the failed one stopped.
  EXPECT_EQ(K.Generate().size(), 3u);
}

} // namespace
