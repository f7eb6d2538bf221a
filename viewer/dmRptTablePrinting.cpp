// Printing and preview of a run: the steps that assemble a template for its run, the hand-over to the preview, the
// printer or an export, and the clean-up that takes the run's changes back on every path.

#include "dmRptTable.h"

#include "ppPGraph.h"
#include "utExceptions.h"
#include "utFinally.h"
#include "utPSeriesDB.h"
#include "utReportHelpers.h"

#include "report/ppPrinter.h"
#include "report/ui/ppPreview.h"

// Carries a report run from its graphs to the finished print as nested steps, each paired with an
// undo in RunFinally, so that bands, series, hidden leads and header shift are taken back even
// when printing throws. A caller with graphs alone enters here and gets one lead series per graph;
// a caller with its own series enters at PrintReportEx. Both end in DoPrintReport, which gives the
// report to a device callback, the PDF rendering or the printer. The colour change for printers
// without colour is shared through the stack FBlackAndWhite: PrepareBlackAndWhitePrint pushes each
// graph's former look and RestoreAfterPrint pops it.
TppReport* TdtmRptTable::PrintStandardReport(const TPGraphsDaynamicArray& Graphs, const TDeviceCallback& DeviceCallback,
                                             bool ExportRun, TReportAttributes& RepAttr, int32_t ReportType,
                                             int32_t HeaderType, bool HideEmpty, const std::string& TextFileName,
                                             const std::string& PrinterName, TppReport* Report, const TField* Centring,
                                             bool Wrapping)
{
  TSeriesList List;
  // Lead numbers start at 1, so three graphs ask for leads 1, 2 and 3, and List keeps the order of
  // Graphs: the series at index 0 belongs to the graph at index 0.
  for (size_t I = 1; I <= Graphs.size(); ++I) {
    TPDBLineYSeries* S = GetLeadSeries(static_cast<int32_t>(I), false, RepAttr);
    // The lookups finish before PrintReportEx attaches a band, so a missing series stops the run
    // with no band to send home.
    if (S == nullptr)
      RaiseErrorIfMessage("Series not exists");
    List.push_back(S);
  }
  return PrintReportEx(Graphs, DeviceCallback, ExportRun, rpt::ColourOn, RepAttr, ReportType, HeaderType, HideEmpty,
                       TextFileName, PrinterName, Report, Centring, Wrapping, List);
}

// The undo steps run in the reverse of the set-up: header fit, hidden leads, series, then bands. A
// new step that changes the template needs its own RunFinally at the matching depth.
TppReport* TdtmRptTable::PrintReportEx(const TPGraphsDaynamicArray& Graphs, const TDeviceCallback& DeviceCallback,
                                       bool ExportRun, bool Colour, TReportAttributes& RepAttr, int32_t ReportType,
                                       int32_t HeaderType, bool HideEmpty, const std::string& TextFileName,
                                       const std::string& PrinterName, TppReport* Report, const TField* Centring,
                                       bool Wrapping, const TSeriesList& Series)
{
  try {
    // The shared bands go home again after the run, whatever happens.
    return RunFinally(
        [&] {
          // The bands must be in the report first: PrepareReportRun decides the visibility of
          // Report->SummaryBand(), which is the summary attached here.
          AttachSharedBands(Report, HeaderType, ReportType);
          PrepareReportRun(Report, PrinterName, RepAttr);
          DistributeCurves(false, false, RepAttr, ReportType);
          // On the twelve-lead board the series start from the first record of their data sets. A
          // series without a source or data set is passed over.
          if (ReportType == rtTwelveLeadsOnOneBoard)
            for (TPDBLineYSeries* S : Series)
              if (S->DataSource() != nullptr && S->DataSource()->DataSet() != nullptr)
                S->DataSource()->DataSet()->First();
          LayoutExpandingSummary(Report, ExportRun, 1);
          SetupGraphs(Graphs, RepAttr, ReportType, nullptr, Colour, Centring, Wrapping, Series);
          ApplyReportFonts(Report);
          // From here on the series hang in the graphs: they come out again on every path.
          return RunFinally(
              [&] {
                // Adding stands inside the guarded step, so series that already hang in a graph
                // are removed even if a later one fails to be added.
                AddSeriesToGraphs(Graphs, ReportType, Series);
                return RunFinally(
                    [&] {
                      if (HideEmpty)
                        HideEmptyLeads(RepAttr);
                      // Declared outside both lambdas because the fit writes it and the undo reads
                      // it. If FitHeaderToGraph throws, it is still 0 and the undo is told of no
                      // shift.
                      double Shift = 0;
                      return RunFinally(
                          [&] {
                            Shift = FitHeaderToGraph(Report, ReportType);
                            return DoPrintReport(Report, TextFileName, DeviceCallback, RepAttr);
                          },
                          [&] { UndoHeaderFit(Report, ReportType, Shift); });
                    },
                    [&] {
                      if (HideEmpty)
                        ShowAllLeads(RepAttr);
                    });
              },
              [&] { RemoveSeriesFromGraphs(Graphs, ReportType, Series); });
        },
        [&] { ResetSharedBands(); });
  } catch (Exception& E) {
    // The context is added to the caught object and the bare throw passes that same object on, so
    // callers still see its concrete type.
    AddExceptionContext(E, "TdtmRptTable.PrintReportEx()", true);
    throw;
  }
}

TppReport* TdtmRptTable::DoPrintReport(TppReport* Report, const std::string& TextFileName,
                                       const TDeviceCallback& DeviceCallback, TReportAttributes& RepAttr)
{
  try {
    // The grid colour is set before the branch below, so a callback's output gets it as well as a
    // print.
    ApplyMainGridColor(Report, RepAttr);
    // A callback replaces the print altogether: SavePdfReport, for one, passes RenderReport this
    // way. TextFileName is not set on the report in this branch.
    if (DeviceCallback) {
      DeviceCallback(Report, &RepAttr);
      return Report;
    }
    // An empty name leaves the text file name that the report already has.
    if (!TextFileName.empty())
      Report->SetTextFileName(TextFileName);
    // A print on a printer without colour turned the grids black: they get their colours back on every path.
    RunFinally(
        [&] {
          if (RepAttr.DeviceType == ppDevicePDF)
            RenderPdfDocument(Report);
          else
            PrintProducer(Report);
        },
        [&] { RestoreAfterPrint(); });
    return Report;
  } catch (Exception& E) {
    AddExceptionContext(E, "DoPrintReport()", true);
    throw;
  }
}

void TdtmRptTable::PrintProducer(TppReport* Report) { Report->Print(); }

namespace {

// The report's graph components of every band, in band order.
template <class TStep> void ForEachGraph(TppReport& Report, TStep&& Step)
{
  // Only the objects listed directly in a band are visited, and those that are not TppPGraph are
  // skipped by the cast. The step also gets the band, so that it can choose by band kind.
  for (int32_t B = 0; B < Report.BandCount(); ++B) {
    const TppBand* Band = Report.Bands(B);
    for (int32_t I = 0; I < Band->ObjectCount(); ++I)
      if (auto* G = dynamic_cast<TppPGraph*>(Band->Objects(I)))
        Step(*Band, *G);
  }
}

} // namespace

void TdtmRptTable::ApplyMainGridColor(TppReport* Report, const TReportAttributes& RepAttr)
{
  // The colour is read once for the run and goes to the graphs in detail bands only; graphs in
  // headers, summaries and footers keep their own.
  const TColor Color = RepAttr.OptionParameters.ReportMainGridColor.AsColor();
  ForEachGraph(*Report, [&](const TppBand& Band, TppPGraph& G) {
    if (Band.Kind() == bkDetail)
      G.Grid().ReportMainGridColor = Color;
  });
}

void TdtmRptTable::ApplyReportFonts(TppReport* Report)
{
  // The character set is read as a plain integer here; LoadFromFile puts 1 into an empty field
  // before it starts the run.
  if (TblRptDetail_IsChangeReportsFonts->AsBoolean())
    ReplaceReportFonts(*Report, TblRptDetail_ReportsFontName->AsString(),
                       static_cast<TFontCharset>(TblRptDetail_FontCharSet->AsInteger()));
}

void TdtmRptTable::SetupPreviewForm(TppReport* Report)
{
  // A null report, a report without a preview form and a form of another class all end as nullptr
  // here, and the method then does nothing.
  auto* Form = Report != nullptr ? dynamic_cast<TppCustomPreviewer*>(Report->PreviewForm()) : nullptr;
  if (Form == nullptr)
    return;
  Form->SetWindowState(wsMaximized);
  const std::string Caption = TblRptDetail_PreviewFormCaption->AsString();
  Form->SetCaption(Caption.empty() ? "Orvan Reporter" : Caption);
  if (TppViewer* Viewer = Form->Viewer())
    Viewer->SetZoomSetting(zsWholePage);
}

void TdtmRptTable::PrepareBlackAndWhitePrint(TppReport* Report)
{
  if (Report == nullptr || Report->DeviceType() != ppDevicePrinter)
    return;
  const TppPrinterDevice* Device = Report->PrinterDevice();
  const TppPrinter* Printer = Device != nullptr ? Device->Printer() : nullptr;
  // Only a printer known to have colour ends the method. A missing device or printer counts as one
  // without colour, and the grids turn black.
  if (Printer != nullptr && Printer->HasColor())
    return;
  const TColor SeriesColor = TblRptDetail_SeriesColor->AsInteger();
  for (const TppBandKind Kind : {bkColumnFooter, bkColumnHeader, bkDetail, bkFooter, bkHeader, bkSummary, bkTitle}) {
    const TppBand* Band = Report->Band(Kind);
    if (Band == nullptr)
      continue;
    for (int32_t I = 0; I < Band->ObjectCount(); ++I) {
      auto* Component = dynamic_cast<TppPGraph*>(Band->Objects(I));
      if (Component == nullptr)
        continue;
      TPGraph& G = *Component->PGraph();
      TPGrid& Grid = G.Grid();
      // The record is filled before the first setter below, since afterwards the former colours
      // could no longer be read. Its empty list of series colours is filled in the loop further
      // down.
      TBlackAndWhiteSaved Saved{&G,
                                Grid.XLine().Major().Pen().Color(),
                                Grid.YLine().Major().Pen().Color(),
                                Grid.XLine().Minor().Visible(),
                                Grid.YLine().Minor().Visible(),
                                {},
                                Grid.ReportMainGridColor};
      Grid.XLine().Major().Pen().SetColor(clBlack);
      Grid.YLine().Major().Pen().SetColor(clBlack);
      // The division lines draw in the report's grid colour, not in their pens' colour.
      Grid.ReportMainGridColor = clBlack;
      Grid.XLine().Minor().SetVisible(false);
      Grid.YLine().Minor().SetVisible(false);
      for (TPLineYSeries* S : G.Series())
        if (auto* DB = dynamic_cast<TPDBLineYSeries*>(S)) {
          // Only data-bound series are recoloured, each saved as a pointer with its former colour.
          // The series and the graph must therefore live until RestoreAfterPrint.
          Saved.SeriesColors.emplace_back(DB, DB->Pen().Color());
          DB->Pen().SetColor(SeriesColor);
        }
      FBlackAndWhite.push_back(std::move(Saved));
    }
  }
}

void TdtmRptTable::RestoreAfterPrint()
{
  // Newest first, so that a graph changed twice ends as it was before the first change.
  while (!FBlackAndWhite.empty()) {
    // The record is moved out and popped before the setters run, so a later call does not apply it
    // again if one of them throws. With an empty stack, as after a print that changed nothing, the
    // loop does not start.
    const TBlackAndWhiteSaved Saved = std::move(FBlackAndWhite.back());
    FBlackAndWhite.pop_back();
    TPGrid& Grid = Saved.Graph->Grid();
    Grid.XLine().Major().Pen().SetColor(Saved.XMajorColor);
    Grid.YLine().Major().Pen().SetColor(Saved.YMajorColor);
    Grid.XLine().Minor().SetVisible(Saved.XMinorVisible);
    Grid.YLine().Minor().SetVisible(Saved.YMinorVisible);
    Grid.ReportMainGridColor = Saved.ReportMainGridColor;
    for (const auto& [Series, Color] : Saved.SeriesColors)
      Series->Pen().SetColor(Color);
  }
}
