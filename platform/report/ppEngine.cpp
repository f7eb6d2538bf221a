/*
 * Lays out a report band by band and turns it into pages of draw commands, handed to the publisher
 * page by page. Run makes one or two passes; in each, PrintContent prints title, details and
 * summary of the main report and, through PrintSection, of section subreports. LayoutBand measures
 * a band's components and makes their commands, then FlowBand places them on FPage, moves the band
 * on or splits it. Block tops, bottoms and breaks count from the band's top while commands hold
 * page coordinates, and OriginY links the two. These steps share FPage, FY and FColumn, so layout
 * and placing must happen between StartPage and EndPage.
 */
#include "ppEngine.h"

#include "ppBands.h"
#include "ppCtrls.h"
#include "ppDB.h"
#include "ppDrawCmd.h"
#include "ppPrinter.h"
#include "ppRegion.h"
#include "ppReport.h"

#include <QCoreApplication>
#include <algorithm>
#include <optional>

namespace {
void FreeCommand(TppDrawCommand* C) { TObjectDeleter()(C); }

// Whether C and every region around it print.
bool PrintsWithRegions(const TppComponent& C)
{
  if (!C.Visible())
    return false;
  // A region can lie inside another, so one hidden region at any depth hides the component.
  for (const TppRegion* R = C.Region(); R != nullptr; R = R->Region())
    if (!R->Visible())
      return false;
  return true;
}

// Answers nullptr for a subreport without a child report too, so such a subreport is then measured
// and drawn like an ordinary component.
const TppSubReport* ChildSubReport(const TppComponent* C)
{
  const auto* S = IfIs<TppSubReport>(C);
  return S != nullptr && S->ChildReport() != nullptr ? S : nullptr;
}
} // namespace

TppEngine::TppEngine(TppReport& Report, TppPublisher& Publisher) : FReport(Report), FPublisher(Publisher) {}

TppEngine::~TppEngine() = default;

void TppEngine::Run()
{
  // The total is known only once all pages are laid out, so a report that shows it needs a
  // counting pass first, even when it is set to one pass.
  const bool TwoPasses = FReport.PassSetting() == psTwoPass || FReport.NeedsPageCount();
  // Read once, before the passes, so every page carries the same time.
  FReport.FPrintDateTime = Now();
  FResolver = FPublisher.ResolvingDevice();
  // Without a screen or a printer the live draw commands are resolved at the preview's reference resolution, so
  // that the file devices show them at the paper's scale rather than as their screen-resolution pictures.
  if (FResolver == nullptr) {
    FReferenceResolver = TComponent::Create<TppGraphicsDevice>();
    FReferenceResolver->SetPixelsPerInch(PreviewReferenceDpi, PreviewReferenceDpi);
    FResolver = FReferenceResolver.get();
  }
  FCountKnown = false;
  FSectionCounts.clear();
  // The flag holds for the whole run and is cleared on both the normal and the failing way out.
  FReport.FEngineDrawsLiveImages = true;
  try {
    if (TwoPasses) {
      FReport.FPass = 1;
      RunPass(false);
      // From here on FPageCount and FSectionCounts hold the results of the first pass, and
      // StartPage uses them instead of running numbers.
      FCountKnown = true;
      FReport.FPass = 2;
    } else {
      FReport.FPass = 1;
    }
    RunPass(true);
  } catch (...) {
    FReport.FEngineDrawsLiveImages = false;
    throw;
  }
  FReport.FEngineDrawsLiveImages = false;
}

// One walk through the whole report. With Sending false the pages are built and counted, but the
// publisher sees neither a job nor a page.
void TppEngine::RunPass(bool Sending)
{
  FSending = Sending;
  FPagesSent = 0;
  FSectionIndex = 0;
  FReport.FAbsolutePageNo = 0;
  FReport.FPageNo = 0;
  if (Sending)
    FPublisher.StartJob();
  try {
    PrintBody();
  } catch (...) {
    // The unfinished page goes first, with the commands it still owns; the frames hold plain
    // pointers to reports and are only forgotten.
    FPage.reset();
    FFrames.clear();
    if (Sending)
      FPublisher.CancelJob();
    throw;
  }
  // The number of the last page started is the page count, which the second pass shows.
  FPageCount = FReport.FAbsolutePageNo;
  if (Sending)
    FPublisher.EndJob();
}

void TppEngine::PrintBody()
{
  FFrames = {&FReport};
  TppDataPipeline* P = FReport.DataPipeline();
  // The data stands on its first record before StartPage, because the first page's header is laid
  // out there and may show data.
  if (P != nullptr) {
    P->Open();
    P->First();
  }
  try {
    StartPage();
    PrintContent(FReport);
    EndPage(true);
  } catch (...) {
    if (P != nullptr)
      P->Close();
    throw;
  }
  if (P != nullptr)
    P->Close();
}

void TppEngine::PrintContent(TppCustomReport& Report)
{
  if (TppBand* Title = Report.TitleBand(); Title != nullptr && Title->Visible()) {
    // Title and summary pass false for Columnar, so they start at the left margin and run over to
    // a new page rather than to the next column.
    PrintBand(*Title, false);
    if (Title->NewPage()) {
      EndPage(false);
      StartPage();
    }
  }
  if (TppBand* Detail = Report.DetailBand(); Detail != nullptr) {
    if (TppDataPipeline* P = Report.DataPipeline()) {
      while (!P->Eof()) {
        // Asked for each record as well as in EndPage, since many records can fit on one page and
        // hidden details fill none.
        if (FReport.CheckCancel())
          throw TppCancelled{};
        // Visibility is not tested here: LayoutBand tests it after BeforePrint, so a handler can
        // show or hide the detail record by record. The sections below print even when the band
        // itself is skipped.
        PrintBand(*Detail, true);
        PrintSections(*Detail);
        P->Next();
      }
    } else {
      PrintBand(*Detail, true);
      PrintSections(*Detail);
    }
  }
  if (TppBand* Summary = Report.SummaryBand(); Summary != nullptr && Summary->Visible()) {
    if (Summary->NewPage()) {
      EndPage(false);
      StartPage();
    } else {
      // The summary spans the columns and must start below the longest one. If column one ended at
      // 200000 and column two stands at 120000, it starts at 200000.
      FY = std::max(FY, FMaxY);
    }
    PrintBand(*Summary, false);
  }
}

TppCustomReport& TppEngine::FrameReport() const { return *FFrames.back(); }

int32_t TppEngine::ColumnWidth() const
{
  const TppPrinterSetup& S = FReport.PrinterSetup();
  const TppCustomReport& Frame = FrameReport();
  if (Frame.mmColumnWidth() > 0)
    return Frame.mmColumnWidth();
  // Integer division, in micrometres: a printable width of 200000 in 3 columns gives 66666 each.
  return S.mmPrintableWidth() / Frame.Columns();
}

int32_t TppEngine::ColumnLeft() const { return FReport.PrinterSetup().mmMarginLeft() + FColumn * ColumnWidth(); }

void TppEngine::StartPage()
{
  TppCustomReport& Frame = FrameReport();
  ++FReport.FAbsolutePageNo;
  FReport.FPageNo = FReport.FAbsolutePageNo;
  // While the total is unknown the running page number stands in for it; the page itself gets 0
  // for unknown.
  const int32_t Count = FCountKnown ? FPageCount : FReport.FAbsolutePageNo;
  FReport.FAbsolutePageCount = Count;
  FReport.FPageCount = Count;
  // A section counts its own pages beside the absolute ones. FSectionIndex is one-based, so 0
  // means that no section has started.
  if (&Frame != &FReport) {
    ++Frame.FPageNo;
    Frame.FAbsolutePageNo = FReport.FAbsolutePageNo;
    Frame.FAbsolutePageCount = Count;
    if (!FCountKnown || FSectionIndex == 0 || FSectionIndex > FSectionCounts.size())
      Frame.FPageCount = Frame.FPageNo;
    else
      Frame.FPageCount = FSectionCounts[FSectionIndex - 1];
  }
  // The page must exist before any band is laid out, because draw commands are created with it as
  // their owner.
  FPage = std::shared_ptr<TppPage>(new TppPage(nullptr), TObjectDeleter());
  FPage->PrinterSetup().Assign(&FReport.PrinterSetup());
  FPage->SetAbsolutePageNo(FReport.FAbsolutePageNo);
  FPage->SetPageNo(FReport.FPageNo);
  FPage->SetAbsolutePageCount(FCountKnown ? FPageCount : 0);
  FColumn = 0;
  FMaxY = 0;
  // The handlers run before the header is laid out, so what they change still shows on this page.
  if (FReport.OnStartPage)
    FReport.OnStartPage(&FReport);
  if (&Frame != &FReport && Frame.OnStartPage)
    Frame.OnStartPage(&Frame);

  const TppPrinterSetup& S = FPage->PrinterSetup();
  int32_t Y = S.mmMarginTop();
  if (TppBand* H = Frame.HeaderBand(); H != nullptr && (FReport.FAbsolutePageNo > 1 || H->PrintOnFirstPage())) {
    TBandOutput O = LayoutBand(*H, S.mmMarginLeft(), Y);
    if (!O.Skipped) {
      Y += O.Height;
      Place(O, O.Height, 0);
    }
  }
  // Room is held back for the visible footers at their design height, also on pages where the page
  // footer does not print. With a page height of 297000, a bottom margin of 6000 and footers of
  // 10000 and 5000, the body ends at 276000.
  int32_t Reserved = 0;
  if (const TppBand* F = Frame.FooterBand(); F != nullptr && F->Visible())
    Reserved += F->mmHeight();
  if (const TppBand* CF = Frame.ColumnFooterBand(); CF != nullptr && CF->Visible())
    Reserved += CF->mmHeight();
  FBodyBottom = S.mmPageHeight() - S.mmMarginBottom() - Reserved;
  // Columns start below the header; each later column of the page returns to this height.
  FColumnTop = Y;
  StartColumn();
}

// Begins a column at the current FColumn. FAtColumnTop stays true under a column header, so
// FlowBand knows that moving a band on would gain no more room.
void TppEngine::StartColumn()
{
  FY = FColumnTop;
  FAtColumnTop = true;
  FColumnFooterDone = false;
  if (TppBand* CH = FrameReport().ColumnHeaderBand())
    PrintFixedBand(*CH, ColumnLeft(), FY);
}

void TppEngine::PrintFixedBand(TppBand& Band, int32_t X, int32_t Y)
{
  TBandOutput O = LayoutBand(Band, X, Y);
  if (O.Skipped)
    return;
  // A column header or footer printed at the flow position pushes it down; a band at another
  // height, such as the page footer, leaves it alone.
  if (Y == FY)
    FY += O.Height;
  Place(O, O.Height, 0);
}

void TppEngine::EndPage(bool Last)
{
  TppCustomReport& Frame = FrameReport();
  const TppPrinterSetup& S = FPage->PrinterSetup();
  // The column footer follows the last band directly, at FY, rather than standing at the bottom of
  // the column.
  if (!FColumnFooterDone) {
    FColumnFooterDone = true;
    if (TppBand* CF = Frame.ColumnFooterBand())
      PrintFixedBand(*CF, ColumnLeft(), FY);
  }
  if (TppBand* F = Frame.FooterBand();
      F != nullptr && (FReport.FAbsolutePageNo > 1 || F->PrintOnFirstPage()) && (!Last || F->PrintOnLastPage()))
    PrintFixedBand(*F, S.mmMarginLeft(), S.mmPageHeight() - S.mmMarginBottom() - F->mmHeight());
  if (FReport.OnEndPage)
    FReport.OnEndPage(&FReport);
  if (&Frame != &FReport && Frame.OnEndPage)
    Frame.OnEndPage(&Frame);
  FPage->SetLastPage(Last);
  // Moving the page out leaves FPage empty, so nothing may be laid out until the next StartPage.
  const std::shared_ptr<TppPage> Done = std::move(FPage);
  if (FSending) {
    FPublisher.ReceivePage(Done);
    ++FPagesSent;
    FReport.PageDone(Done->AbsolutePageNo(), FCountKnown ? FPageCount : 0);
  }
  if (FReport.EnableProcessMessages() && QCoreApplication::instance() != nullptr)
    QCoreApplication::processEvents();
  // Comes after the event loop has run, so a cancel clicked during this page takes effect at once.
  // The exception unwinds to RunPass, which cancels the job.
  if (FReport.CheckCancel())
    throw TppCancelled{};
}

void TppEngine::NextColumnOrPage(bool Columnar)
{
  // With 2 columns, a columnar band goes from column 0 to column 1 and from there to a new page.
  // Other bands go straight to a new page.
  if (Columnar && FColumn + 1 < FrameReport().Columns()) {
    if (!FColumnFooterDone) {
      FColumnFooterDone = true;
      if (TppBand* CF = FrameReport().ColumnFooterBand())
        PrintFixedBand(*CF, ColumnLeft(), FY);
    }
    // Taken after the column footer, so the summary later clears that too.
    FMaxY = std::max(FMaxY, FY);
    ++FColumn;
    StartColumn();
    return;
  }
  EndPage(false);
  StartPage();
}

void TppEngine::PrintBand(TppBand& Band, bool Columnar)
{
  const TppPrinterSetup& S = FReport.PrinterSetup();
  auto Left = [&] { return Columnar ? ColumnLeft() : S.mmMarginLeft(); };
  TBandOutput O = LayoutBand(Band, Left(), FY);
  if (O.Skipped)
    return;
  try {
    // O is passed by reference and keeps only what is not yet on a page, so a failure halfway
    // frees just the rest.
    FlowBand(Band, Columnar, O);
  } catch (...) {
    Discard(O);
    throw;
  }
}

// Each round of the loop places the whole band, moves it on, or places an upper part and carries
// the rest to the next column. A moved or split band meets the next round with FAtColumnTop true,
// so it cannot be moved on a second time without printing something.
void TppEngine::FlowBand(TppBand& Band, bool Columnar, TBandOutput& O)
{
  const TppPrinterSetup& S = FReport.PrinterSetup();
  // Computed at each call, because NextColumnOrPage changes the column in between.
  auto Left = [&] { return Columnar ? ColumnLeft() : S.mmMarginLeft(); };
  const bool Static = Band.PrintHeight() == phStatic;
  for (;;) {
    const int32_t Available = FBodyBottom - FY;
    if (O.Height <= Available) {
      FY += O.Height;
      Place(O, O.Height, 0);
      FMaxY = std::max(FMaxY, FY);
      FAtColumnTop = false;
      return;
    }
    const int32_t Fresh = FBodyBottom - FColumnTop;
    // KeepTogether counts only while the band fits an empty column; a higher band is split like
    // any other. Static bands are not split.
    const bool MoveWhole = Static || (Band.KeepTogether() && O.Height <= Fresh);
    int32_t Cut = 0;
    if (!MoveWhole || FAtColumnTop) {
      std::vector<TppBreakBlock> Blocks;
      for (const TBlock& B : O.Blocks)
        Blocks.push_back(TppBreakBlock{B.Top, B.Bottom, B.Break, B.Breaks});
      Cut = Static ? 0 : ppFindBandBreak(Blocks, Available);
    }
    if (Cut <= 0 && !FAtColumnTop) {
      // The commands belong to the page about to end, so they are freed first and the band is laid
      // out anew. Its BeforePrint, AfterPrint and component OnPrint handlers therefore run again.
      Discard(O);
      NextColumnOrPage(Columnar);
      O = LayoutBand(Band, Left(), FY);
      if (O.Skipped)
        return;
      continue;
    }
    if (Cut <= 0) {
      // Nothing fits on an empty column: what starts within it prints whole, the rest follows.
      if (Available <= 0)
        throw EReportError("The " + std::string(ppBandKindName(Band.Kind())) + " band of " + FReport.Name() +
                           " finds no room on the page between header and footer");
      Cut = Available;
      // With 100000 available and a solid picture from 90000 to 130000, the cut moves to 130000,
      // so the picture prints whole past the body's end instead of being split.
      for (const TBlock& B : O.Blocks)
        if (B.Top < Available && B.Break == bbSolid)
          Cut = std::max(Cut, B.Bottom);
      if (Static || Cut >= O.Height) {
        // FY lands at the body's end or below, so the next band finds no room and moves on.
        FY = std::max(FY + O.Height, FBodyBottom);
        Place(O, O.Height, 0);
        FAtColumnTop = false;
        return;
      }
    }
    const int32_t OldX = Left();
    const int32_t OldY = FY;
    Place(O, Cut, 0);
    NextColumnOrPage(Columnar);
    // Brings the rest to the new position. With an old FY of 250000, a cut of 20000 and a new FY
    // of 30000 the shift is -240000, so a command at 270000, right at the cut, lands at 30000.
    Offset(O, Left() - OldX, FY - OldY - Cut);
  }
}

void TppEngine::PrintSections(TppBand& Band)
{
  for (int32_t I = 0; I < Band.ObjectCount(); ++I) {
    auto* S = IfIs<TppSubReport>(Band.Objects(I));
    if (S != nullptr && S->ChildReport() != nullptr && S->PrintBehavior() == pbSection && PrintsWithRegions(*S))
      PrintSection(*S);
  }
}

// Prints a subreport on pages of its own: ends the parent's page, makes the child the top frame so
// that its header, footer and columns apply, and then gives the parent a fresh page.
void TppEngine::PrintSection(TppSubReport& SubReport)
{
  TppChildReport& Child = *SubReport.ChildReport();
  EndPage(false);
  ++FSectionIndex;
  // StartPage adds one. After absolute page 4 the section starts at 5, or at 1 when the numbering
  // is reset.
  Child.FPageNo = SubReport.ResetPageNo() ? 0 : FReport.FAbsolutePageNo;
  FFrames.push_back(&Child);
  TppDataPipeline* P = Child.DataPipeline();
  if (P != nullptr) {
    P->Open();
    P->First();
  }
  try {
    StartPage();
    PrintContent(Child);
    EndPage(false);
  } catch (...) {
    FFrames.pop_back();
    if (P != nullptr)
      P->Close();
    throw;
  }
  if (P != nullptr)
    P->Close();
  if (!FCountKnown) {
    if (FSectionCounts.size() < FSectionIndex)
      FSectionCounts.resize(FSectionIndex);
    FSectionCounts[FSectionIndex - 1] = Child.FPageNo;
  }
  // The child must leave the stack before StartPage, or the parent's next page would get the
  // child's header and columns.
  FFrames.pop_back();
  StartPage();
}

// The components of a band under layout, by the band's object index, and what the steps learn of them.
struct TppEngine::TBandItems
{
  std::vector<TppComponent*> Components;
  std::vector<TppShiftItem> Shifts;
  std::vector<std::vector<TBlock>> Children; // blocks of child subreports until they join the band's output

  // Few components name another, so a search costs less than an index built for every band.
  int32_t IndexOf(const TppComponent* C) const
  {
    // Both a missing component and one that is not in this band give -1.
    if (C == nullptr)
      return -1;
    const auto It = std::find(Components.begin(), Components.end(), C);
    return It != Components.end() ? static_cast<int32_t>(It - Components.begin()) : -1;
  }
};

// Lays out one band with its top left at X0, Y0 without moving FY or placing anything. The
// commands stay with the caller, who must place or discard them.
TppEngine::TBandOutput TppEngine::LayoutBand(TppBand& Band, int32_t X0, int32_t Y0)
{
  TBandOutput O;
  O.OriginY = Y0;
  // Runs before the visibility test, so the handler can decide whether the band prints. AfterPrint
  // does not run for a skipped band.
  if (Band.BeforePrint)
    Band.BeforePrint(&Band);
  if (!Band.Visible()) {
    O.Skipped = true;
    return O;
  }
  TBandItems Items;
  CollectComponents(Band, Items);
  // All OnPrint handlers run before anything is measured, so a handler may change the text or size
  // of any component in the band.
  for (TppComponent* C : Items.Components)
    C->DoOnPrint();
  MeasureComponents(Items, X0);
  const std::vector<TppShiftResult> Results = ppResolveShifts(Items.Shifts);
  MakeDrawCommands(Items, Results, X0, Y0, O);
  const bool Dynamic = Band.PrintHeight() == phDynamic;
  O.Height = ppBandHeight(Dynamic, Band.mmHeight(), Band.mmBottomOffset(), ContentBottom(O));
  // A static band keeps its height: memo lines below it are dropped.
  if (!Dynamic)
    DropLinesBelow(O, Y0 + O.Height);
  if (Band.AfterPrint)
    Band.AfterPrint(&Band);
  return O;
}

void TppEngine::CollectComponents(TppBand& Band, TBandItems& Items)
{
  const int32_t N = Band.ObjectCount();
  Items.Components.reserve(static_cast<size_t>(std::max(N, 0)));
  for (int32_t I = 0; I < N; ++I)
    Items.Components.push_back(Band.Objects(I));
}

void TppEngine::MeasureComponents(TBandItems& Items, int32_t X0)
{
  Items.Shifts.resize(Items.Components.size());
  Items.Children.resize(Items.Components.size());
  try {
    for (size_t I = 0; I < Items.Components.size(); ++I) {
      TppComponent& C = *Items.Components[I];
      TppShiftItem& It = Items.Shifts[I];
      It.DesignTop = C.mmTop();
      It.DesignHeight = C.mmHeight();
      It.BottomOffset = C.mmBottomOffset();
      It.ShiftRelativeTo = Items.IndexOf(C.ShiftRelativeTo());
      It.Region = Items.IndexOf(C.Region());
      It.IsRegion = Is<TppRegion>(&C);
      It.Stretch = C.Stretch();
      It.Printed = PrintsWithRegions(C);
      if (It.Printed)
        It.Height = MeasureComponent(C, It.IsRegion, X0, Items.Children[I]);
    }
  } catch (...) {
    // Child subreports are laid out while measuring, so their commands already exist and would
    // otherwise stay behind on the page.
    FreeBlocks(Items.Children);
    throw;
  }
}

// The counting pass needs only heights. A component that does not stretch has its design height,
// so it is neither measured nor given a command there.
bool TppEngine::Prints(const TppComponent& Component) const { return FSending || Component.Stretch(); }

int32_t TppEngine::MeasureComponent(TppComponent& Component, bool IsRegion, int32_t X0,
                                    std::vector<TBlock>& ChildBlocks)
{
  const TppSubReport* Sub = ChildSubReport(&Component);
  // A section prints on its own pages later and takes no height in the band.
  if (Sub != nullptr && Sub->PrintBehavior() == pbSection)
    return 0;
  if (Sub != nullptr) {
    // The child is laid out here even when it does not stretch, since its blocks are needed for
    // printing; only the height then comes from the design.
    const int32_t H = LayoutChild(*const_cast<TppSubReport*>(Sub), X0 + Component.mmLeft(), ChildBlocks);
    return Component.Stretch() ? H : Component.mmHeight();
  }
  if (IsRegion)
    return Component.mmHeight();
  // A component that does not stretch is as high as it is designed.
  if (!Prints(Component))
    return Component.mmHeight();
  return Component.CalcPrintHeight(Component.mmWidth());
}

void TppEngine::MakeDrawCommands(TBandItems& Items, const std::vector<TppShiftResult>& Results, int32_t X0, int32_t Y0,
                                 TBandOutput& Output)
{
  try {
    // Regions first, so that their frames lie under their children.
    for (int Round = 0; Round < 2; ++Round) {
      for (size_t I = 0; I < Items.Components.size(); ++I) {
        if (!Items.Shifts[I].Printed || Items.Shifts[I].IsRegion != (Round == 0))
          continue;
        TppComponent& C = *Items.Components[I];
        if (const TppSubReport* Sub = ChildSubReport(&C)) {
          if (Sub->PrintBehavior() == pbChild)
            AddChildBlocks(Items.Children[I], Results[I].Top, Y0, Output);
          continue;
        }
        AddDrawCommand(C, X0, Y0, Results[I], Output);
      }
    }
  } catch (...) {
    Discard(Output);
    FreeBlocks(Items.Children);
    throw;
  }
}

// The child was laid out from height 0. Its commands move by Y0 + Top to page coordinates, its
// blocks by Top alone. The moved list ends up empty, so a later failure cannot free the same
// commands twice.
void TppEngine::AddChildBlocks(std::vector<TBlock>& Blocks, int32_t Top, int32_t Y0, TBandOutput& Output)
{
  TBandOutput Part;
  Part.Blocks = std::move(Blocks);
  Offset(Part, 0, Y0 + Top);
  AppendBlocks(Part.Blocks, Top, Output.Blocks);
}

void TppEngine::AddDrawCommand(TppComponent& Component, int32_t X0, int32_t Y0, const TppShiftResult& Where,
                               TBandOutput& Output)
{
  const int32_t Top = Where.Top;
  Component.SetPrintPosRect(Bounds(X0 + Component.mmLeft(), Y0 + Top, Component.mmWidth(), Where.Height));
  TClass Class = Component.DrawCommandClass();
  if (Class == nullptr || Class->Factory == nullptr || !Class->InheritsFrom(TppDrawCommand::ClassInfo()))
    throw EReportError("Component " + Component.Name() + " has no draw command class that can be created");
  // The block is added in the counting pass too, so both passes see the same band heights.
  Output.Blocks.push_back(MakeBlock(Component, Top, Where.Height));
  if (!Prints(Component))
    return;
  auto* Cmd = static_cast<TppDrawCommand*>(Class->Factory(FPage.get()));
  // Recorded in the block before the properties are copied, so that a failure there still frees
  // the command.
  Output.Blocks.back().Commands.push_back(Cmd);
  Component.PropertiesToDrawCommand(Cmd);
  // The counting pass sends no page, so nothing of it is drawn.
  if (auto* Image = IfIs<TppDrawImage>(Cmd); Image != nullptr && Image->DirectDraw() && FResolver && FSending)
    Resolve(*Image);
  // A stretching memo may break between its lines; with no break positions its block stays solid.
  if (auto* T = IfIs<TppDrawText>(Cmd); T != nullptr && T->IsMemo() && Component.Stretch()) {
    TBlock& B = Output.Blocks.back();
    B.Breaks = ppLineBreaks(Top, static_cast<int32_t>(T->Lines().size()), T->LineHeight());
    if (!B.Breaks.empty())
      B.Break = bbLines;
  }
}

void TppEngine::AppendBlocks(std::vector<TBlock>& From, int32_t DY, std::vector<TBlock>& To)
{
  for (TBlock& B : From) {
    B.Top += DY;
    B.Bottom += DY;
    for (int32_t& Br : B.Breaks)
      Br += DY;
    To.push_back(std::move(B));
  }
}

void TppEngine::FreeBlocks(std::vector<std::vector<TBlock>>& Blocks)
{
  for (auto& List : Blocks)
    for (TBlock& B : List)
      for (TppDrawCommand* Cmd : B.Commands)
        FreeCommand(Cmd);
}

int32_t TppEngine::ContentBottom(const TBandOutput& Output)
{
  int32_t Bottom = 0;
  for (const TBlock& B : Output.Blocks)
    Bottom = std::max(Bottom, B.Bottom);
  return Bottom;
}

void TppEngine::DropLinesBelow(TBandOutput& Output, int32_t Bottom)
{
  for (TBlock& B : Output.Blocks)
    for (TppDrawCommand* Cmd : B.Commands) {
      auto* T = IfIs<TppDrawText>(Cmd);
      if (T == nullptr || !T->IsMemo())
        continue;
      // An empty result leaves the memo as it is; otherwise the surplus lines go and the height
      // shrinks to match.
      const std::optional<TppLineCut> Cut = ppCutLines(Cmd->Top(), Cmd->Height(), T->LineHeight(), Bottom);
      if (!Cut)
        continue;
      const auto Keep = static_cast<size_t>(Cut->Lines);
      if (T->Lines().size() > Keep)
        T->Lines().resize(Keep);
      Cmd->SetHeight(Cut->Height);
    }
}

TppEngine::TBlock TppEngine::MakeBlock(TppComponent& Component, int32_t Top, int32_t Height)
{
  TBlock B;
  B.Top = Top;
  B.Bottom = Top + Height;
  // A region's frame can be cut at any height; other components start as solid, and AddDrawCommand
  // loosens memos.
  B.Break = Is<TppRegion>(&Component) ? bbAnywhere : bbSolid;
  return B;
}

// Stacks title, details and summary of the child in one run from height 0, with no regard to
// pages; FlowBand splits the result with the parent band. Returns the total height. Blocks filled
// before a failure are freed by MeasureComponents.
int32_t TppEngine::LayoutChild(TppSubReport& SubReport, int32_t X0, std::vector<TBlock>& Blocks)
{
  TppChildReport& Child = *SubReport.ChildReport();
  int32_t Y = 0;
  auto Add = [&](TppBand* Band) {
    if (Band == nullptr)
      return;
    TBandOutput O = LayoutBand(*Band, X0, Y);
    if (O.Skipped)
      return;
    AppendBlocks(O.Blocks, Y, Blocks);
    Y += O.Height;
  };
  Add(Child.TitleBand());
  if (TppDataPipeline* P = Child.DataPipeline()) {
    P->Open();
    P->First();
    try {
      while (!P->Eof()) {
        Add(Child.DetailBand());
        P->Next();
      }
    } catch (...) {
      P->Close();
      throw;
    }
    P->Close();
  } else {
    Add(Child.DetailBand());
  }
  Add(Child.SummaryBand());
  return Y;
}

// Lets the command draw itself once into a metafile, at the resolution of the resolving device. At
// 300 pixels per inch a command at 25400 micrometres lies at pixel 300.
void TppEngine::Resolve(TppDrawImage& Command)
{
  TppDevice& D = *FResolver;
  const int32_t L = ppMicronsToPixels(Command.Left(), D.PixelsPerInchX());
  const int32_t T = ppMicronsToPixels(Command.Top(), D.PixelsPerInchY());
  const int32_t W = std::max(1, ppMicronsToPixels(Command.Width(), D.PixelsPerInchX()));
  const int32_t H = std::max(1, ppMicronsToPixels(Command.Height(), D.PixelsPerInchY()));
  auto* PD = dynamic_cast<TppPrinterDevice*>(&D);
  TppPrinter* Printer = PD != nullptr ? PD->Printer() : nullptr;
  if (Printer != nullptr && Command.Page() != nullptr)
    Printer->SetPrinterSetup(Command.Page()->PrinterSetup());
  const TDeviceCaps Caps = Printer != nullptr
                               ? Printer->DeviceCaps()
                               : TDeviceCaps::Make(W, H, D.PixelsPerInchX(), D.PixelsPerInchY(), TDeviceKind::dkScreen);
  TObjectPtr<TMetafile> Picture(new TMetafile);
  // Micrometres divided by 10 give hundredths of a millimetre: 25400 becomes 2540. The lower limit
  // of 1 keeps the frame from being empty.
  Picture->SetMMWidth(std::max(1, Command.Width() / 10));
  Picture->SetMMHeight(std::max(1, Command.Height() / 10));
  bool Drew = false;
  {
    TMetafileCanvas Canvas(*Picture, Caps);
    const TPoint SavedOrigin = D.Origin();
    // The command draws at its place on the page; the negative origin brings its top left corner
    // to 0, 0 of the recording.
    D.SetOrigin(TPoint{-L, -T});
    D.SetCanvas(&Canvas);
    if (Printer != nullptr)
      Printer->BeginRecording(Canvas);
    // Runs after success and failure alike, so the shared device does not keep a pointer to the
    // local canvas.
    auto Restore = [&] {
      if (Printer != nullptr)
        Printer->EndRecording();
      D.SetCanvas(nullptr);
      D.SetOrigin(SavedOrigin);
    };
    try {
      Drew = Command.Draw(&D);
    } catch (...) {
      Restore();
      throw;
    }
    Restore();
  }
  if (Drew) {
    // The recording's frame is the command's rectangle in the device's pixels.
    Command.SetResolvedPicture(std::move(Picture));
  }
}

// Puts what lies above Cut on the current page and leaves the rest in Output, counted from the
// cut. A Cut of at least the band's height places everything, even blocks that reach below that
// height.
void TppEngine::Place(TBandOutput& Output, int32_t Cut, int32_t)
{
  std::vector<TBlock> Rest;
  const bool All = Cut >= Output.Height;
  for (TBlock& B : Output.Blocks) {
    if (All || B.Bottom <= Cut) {
      for (TppDrawCommand* C : B.Commands)
        FPage->AddDrawCommand(C);
      continue;
    }
    TBlock Lower;
    Lower.Break = B.Break;
    if (B.Top >= Cut) {
      Lower.Top = B.Top - Cut;
      Lower.Bottom = B.Bottom - Cut;
      for (TppDrawCommand* C : B.Commands) {
        // Detaches the command from the page about to end; otherwise it would leave with that
        // page.
        if (C->Owner() != nullptr)
          C->Owner()->RemoveComponent(C);
        Lower.Commands.push_back(C);
      }
    } else {
      // The block crosses the cut: its commands split there.
      Lower.Top = 0;
      Lower.Bottom = B.Bottom - Cut;
      for (TppDrawCommand* C : B.Commands) {
        // Height of the part above the cut. With the band at 20000, a cut of 5000 and a command at
        // 22000 that is 8000 high, Upper is 3000: the command keeps 3000 and its clone gets 5000
        // at 25000.
        const int32_t Upper = Output.OriginY + Cut - C->Top();
        TObjectPtr<TppDrawCommand> Below = C->Clone();
        if (auto* T = IfIs<TppDrawText>(C); T != nullptr && T->IsMemo() && T->LineHeight() > 0) {
          // Only whole lines stay above: 3000 at a line height of 1400 keeps 2 lines, and the
          // clone loses the same 2.
          const auto Keep = static_cast<size_t>(std::max(0, Upper) / T->LineHeight());
          auto* TB = static_cast<TppDrawText*>(Below.get());
          TB->Lines().erase(TB->Lines().begin(),
                            TB->Lines().begin() + static_cast<std::ptrdiff_t>(std::min(Keep, TB->Lines().size())));
          if (T->Lines().size() > Keep)
            T->Lines().resize(Keep);
        }
        Below->SetTop(C->Top() + Upper);
        // Must come before the original is shortened, as it reads the full height.
        Below->SetHeight(std::max(0, C->Height() - Upper));
        C->SetHeight(std::max(0, Upper));
        FPage->AddDrawCommand(C);
        Lower.Commands.push_back(Below.release());
      }
    }
    // Breaks at or above the cut are used up; with a cut of 5000, one at 6400 becomes 1400.
    for (int32_t Br : B.Breaks)
      if (Br > Cut)
        Lower.Breaks.push_back(Br - Cut);
    Rest.push_back(std::move(Lower));
  }
  // Commands now owned by the page drop out of Output, so a later Discard does not touch them.
  Output.Blocks = std::move(Rest);
  Output.Height = All ? 0 : Output.Height - Cut;
  Output.OriginY += Cut;
}

void TppEngine::Discard(TBandOutput& Output)
{
  for (TBlock& B : Output.Blocks)
    for (TppDrawCommand* C : B.Commands)
      FreeCommand(C);
  // Emptying the list makes a second call harmless: FlowBand discards a band before changing page,
  // and if that throws, PrintBand discards it again.
  Output.Blocks.clear();
}

// Only the commands and OriginY move; block positions count from the band's top and stay valid.
void TppEngine::Offset(TBandOutput& Output, int32_t DX, int32_t DY)
{
  for (TBlock& B : Output.Blocks)
    for (TppDrawCommand* C : B.Commands) {
      C->SetLeft(C->Left() + DX);
      C->SetTop(C->Top() + DY);
    }
  Output.OriginY += DY;
}
