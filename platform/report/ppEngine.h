#pragma once
// Page generation: runs a report's bands over its data into pages and hands each finished page to the publisher's
// devices. Internal to the engine; reports start it through Print and PrintToDevices.
//
// Order of one pass: the main pipeline opens and goes to its first record; the first page starts (OnStartPage, header,
// title, column header); the detail band prints once per record (or once without a pipeline), breaking to the next
// column or page where it does not fit; the summary follows (on a new page when it asks for one); every page ends
// with its column footer and footer (OnEndPage) and goes to the devices. A report that prints its page count runs a
// first pass that only counts pages. Draw commands that draw themselves are asked to draw on the resolving device
// (printer or screen) as soon as they are made, in the pass that sends its pages.

#include "ppDevice.h"
#include "ppPageLayout.h"

#include <memory>
#include <vector>

class TppBand;
class TppComponent;
class TppCustomReport;
class TppDrawCommand;
class TppDrawImage;
class TppReport;
class TppSubReport;

// Thrown through generation when the report is cancelled; caught by the report.
struct TppCancelled
{
};

class TppEngine
{
public:
  TppEngine(TppReport& Report, TppPublisher& Publisher);
  ~TppEngine();
  TppEngine(const TppEngine&) = delete;
  TppEngine& operator=(const TppEngine&) = delete;

  // Runs every pass; the devices get StartJob, the pages and EndJob of the last pass.
  void Run();

  // Pages handed to the devices by the last pass.
  int32_t PagesSent() const { return FPagesSent; }

private:
  struct TBlock
  {
    int32_t Top = 0;
    int32_t Bottom = 0;
    TppBlockBreak Break = bbSolid;
    std::vector<int32_t> Breaks;
    std::vector<TppDrawCommand*> Commands; // owned by the current page until placed or discarded
  };
  struct TBandOutput
  {
    bool Skipped = false;
    int32_t OriginY = 0; // page position of the band's top
    int32_t Height = 0;
    std::vector<TBlock> Blocks;
  };

  void RunPass(bool Sending);
  void PrintBody();
  void PrintContent(TppCustomReport& Report);
  void StartPage();
  void EndPage(bool Last);
  void StartColumn();
  void NextColumnOrPage(bool Columnar);
  void PrintBand(TppBand& Band, bool Columnar);
  // Places a laid-out band at the flow's position, breaking it over columns and pages as needed.
  void FlowBand(TppBand& Band, bool Columnar, TBandOutput& Output);
  void PrintFixedBand(TppBand& Band, int32_t X, int32_t Y);
  void PrintSections(TppBand& Band);
  void PrintSection(TppSubReport& SubReport);

  struct TBandItems;

  // A band's components measured, shifted and made into draw commands at (X0, Y0), with the band's height; a band
  // that does not print comes back Skipped.
  TBandOutput LayoutBand(TppBand& Band, int32_t X0, int32_t Y0);
  static void CollectComponents(TppBand& Band, TBandItems& Items);
  // The shift items of the components with the heights they print at; child subreports are laid out on the way.
  void MeasureComponents(TBandItems& Items, int32_t X0);
  int32_t MeasureComponent(TppComponent& Component, bool IsRegion, int32_t X0, std::vector<TBlock>& ChildBlocks);
  // Whether this pass works out what Component prints: the counting pass only needs where a band can break, so only
  // the lines of a stretching component.
  bool Prints(const TppComponent& Component) const;
  // The blocks of the printing components at their resolved places, regions first.
  void MakeDrawCommands(TBandItems& Items, const std::vector<TppShiftResult>& Results, int32_t X0, int32_t Y0,
                        TBandOutput& Output);
  void AddDrawCommand(TppComponent& Component, int32_t X0, int32_t Y0, const TppShiftResult& Where,
                      TBandOutput& Output);
  // A child subreport's blocks joining the band's at the subreport's top.
  static void AddChildBlocks(std::vector<TBlock>& Blocks, int32_t Top, int32_t Y0, TBandOutput& Output);
  // Moves the blocks of From to the end of To, DY lower.
  static void AppendBlocks(std::vector<TBlock>& From, int32_t DY, std::vector<TBlock>& To);
  static void FreeBlocks(std::vector<std::vector<TBlock>>& Blocks);
  static int32_t ContentBottom(const TBandOutput& Output);
  // Memo lines below Bottom (page position) are dropped and the memos end there.
  static void DropLinesBelow(TBandOutput& Output, int32_t Bottom);
  int32_t LayoutChild(TppSubReport& SubReport, int32_t X0, std::vector<TBlock>& Blocks);
  TBlock MakeBlock(TppComponent& Component, int32_t Top, int32_t Height);
  void Resolve(TppDrawImage& Command);

  void Place(TBandOutput& Output, int32_t Cut, int32_t NewY);
  void Discard(TBandOutput& Output);
  static void Offset(TBandOutput& Output, int32_t DX, int32_t DY);

  int32_t ColumnLeft() const;
  int32_t ColumnWidth() const;
  TppCustomReport& FrameReport() const;

  TppReport& FReport;
  TppPublisher& FPublisher;
  TppDevice* FResolver = nullptr;
  // Resolves live draw commands when no device of the publisher does (file devices only, or none).
  TObjectPtr<TppGraphicsDevice> FReferenceResolver;
  bool FSending = false;
  int32_t FPagesSent = 0;
  int32_t FPageCount = 0;
  std::shared_ptr<TppPage> FPage;
  std::vector<TppCustomReport*> FFrames; // the reports whose header and footer frame the pages (sections on top)
  std::vector<int32_t> FSectionCounts;   // pages of each section in the counting pass
  size_t FSectionIndex = 0;
  bool FCountKnown = false;
  int32_t FY = 0;
  int32_t FColumnTop = 0;
  int32_t FBodyBottom = 0;
  int32_t FMaxY = 0;
  int32_t FColumn = 0;
  bool FAtColumnTop = true;
  bool FColumnFooterDone = false;
};
