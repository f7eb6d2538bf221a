// ECG graph layout of a run: the graphs of each report type, which series goes to which graph, every graph and series
// setting made from the Detail row, and the rulers' divisions.

#include "dmRptTable.h"
#include "dmRptTableTypes.h"

#include "MessageGroup.h"
#include "VGraph.h"
#include "ppPGraph.h"
#include "ppVGraph.h"
#include "utExceptions.h"
#include "utFinally.h"
#include "utPSeriesDB.h"

#include "report/ppDB.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// The pen style of a GridStyle value: its low byte as the platform's pen style; a value that is none draws solid.
TPenStyle GridPenStyle(int32_t GridStyle)
{
  const auto Style = static_cast<uint8_t>(GridStyle);
  return Style <= psInsideFrame ? static_cast<TPenStyle>(Style) : psSolid;
}

} // namespace

TPGraphsDaynamicArray TdtmRptTable::GetReportGraphs(int32_t ReportType) const
{
  TPGraphsDaynamicArray Graphs;
  if (const rpt::TReportTypeInfo* Type = rpt::FindReportType(ReportType))
    for (const std::string& Name : rpt::GraphNames(*Type))
      if (auto* G = Find<TppPGraph>(Name))
        Graphs.push_back(G);
  return Graphs;
}

void TdtmRptTable::SetupRulers(TppVGraph* MMRuler, TppVGraph* SecRuler, TppVGraph* MVRuler)
{
  // A paper speed or gain that is no positive number leaves the ruler as the template has it.
  const auto Init = [this](TppVGraph* Ruler, const char* What, double mmScreen, long double Base, long double Reality) {
    TVGraph* Graph = Ruler != nullptr ? Ruler->HeldGraph() : nullptr;
    if (Graph == nullptr || Graph->VBoard == nullptr)
      return;
    if (!std::isfinite(mmScreen) || mmScreen <= 0) {
      RunLog(Ruler->Name() + " keeps its divisions: " + What + " " + FloatToStr(mmScreen) + " is no paper scale.");
      return;
    }
    Graph->VBoard->GraphBoard()->Structure()->X()->OneDivision()->Init(mmScreen, Base, Reality);
  };
  Init(MMRuler, "", 10, 10, 10);
  Init(SecRuler, "XmmToSec", TblRptDetail_XmmToSec->AsFloat(), 1, 1);
  Init(MVRuler, "YmmToSec", TblRptDetail_YmmToSec->AsFloat(), 1, 1);
}

void TdtmRptTable::SetupTypeRulers(const rpt::TReportTypeInfo& Type)
{
  if (*Type.Rulers == '\0')
    return;
  const std::string Prefix = Type.Rulers;
  SetupRulers(Find<TppVGraph>(Prefix + "MM_VGraph"), Find<TppVGraph>(Prefix + "Sec_VGraph"),
              Find<TppVGraph>(Prefix + "MV_VGraph"));
}

void TdtmRptTable::CheckGraphsAndSeries(const TPGraphsDaynamicArray& Graphs, const TSeriesList& Series) const
{
  if (Series.size() < Graphs.size())
    static_cast<TMessageTextItem&>(Need<TCustomMessageItem>("txtGraphsNumberDiffSeriesesNumber")).RaiseException();
}

void TdtmRptTable::NextGraphIndex(int32_t SeriesIndex, int32_t& GraphIndex, int32_t ReportType) const
{
  if (ReportType == rtTwelveLeadsOnOneBoard)
    return;
  // The comparison report has a graph for each of its two ECGs, however many channels a record holds.
  if (ReportType == rtCompareReport) {
    ++GraphIndex;
    return;
  }
  const int32_t PerGraph = TblRptDetail_ChanelCountPerRec->AsInteger();
  if (PerGraph <= 0 || (SeriesIndex + 1) % PerGraph == 0)
    ++GraphIndex;
}

namespace {

// Calls Step(graph, series) for each series with the graph it goes to. A series whose graph index runs past the list
// goes into no graph (the multi-curve page with one channel per record has one graph for its two series).
template <class TStep>
void ForEachSeries(const TdtmRptTable& M, const TPGraphsDaynamicArray& Graphs, int32_t ReportType,
                   const TSeriesList& Series, TStep&& Step)
{
  M.CheckGraphsAndSeries(Graphs, Series);
  int32_t GraphIndex = 0;
  for (size_t I = 0; I < Series.size(); ++I) {
    if (GraphIndex >= 0 && static_cast<size_t>(GraphIndex) < Graphs.size())
      Step(*Graphs[static_cast<size_t>(GraphIndex)]->PGraph(), *Series[I]);
    M.NextGraphIndex(static_cast<int32_t>(I), GraphIndex, ReportType);
  }
}

} // namespace

void TdtmRptTable::SetupGraphs(const TPGraphsDaynamicArray& Graphs, const TReportAttributes& RepAttr,
                               int32_t ReportType, const TGraphScale* Scale, bool Colour, const TField* Centring,
                               bool Wrapping, const TSeriesList& Series)
{
  const bool Centre = Centring != nullptr && Centring->AsBoolean();
  ForEachSeries(*this, Graphs, ReportType, Series, [&](TPGraph& Graph, TPDBLineYSeries& S) {
    SetupGraphAndSeries(Graph, S, RepAttr, ReportType, Scale, Colour, Centre, Wrapping);
  });
}

void TdtmRptTable::SetupGraphAndSeries(TPGraph& Graph, TPDBLineYSeries& Series, const TReportAttributes& RepAttr,
                                       int32_t ReportType, const TGraphScale* Scale, bool Colour, bool Centring,
                                       bool Wrapping)
{
  // Grid options.
  TPGrid& Grid = Graph.Grid();
  Grid.MillimetersColor = TblRptDetail_MillimetersColor->AsInteger();
  Grid.ReportMainGridColor = TblRptDetail_ReportMainGridColor->AsInteger();
  Grid.SetDrawMillimetreDivisions(TblRptDetail_DrawMillimeterDivision->AsBoolean());
  Grid.SetDrawMillimetreDots(TblRptDetail_MillimetreAsDots->AsBoolean());
  const int32_t GridStyle = TblRptDetail_GridStyle->AsInteger();
  Grid.XLine().Major().Pen().SetStyle(GridPenStyle(GridStyle));
  Grid.YLine().Major().Pen().SetStyle(GridPenStyle(GridStyle));
  TPAxisX& AxisX = Graph.Axes().AxisX();
  TPAxisY& AxisY = Graph.Axes().AxisY();
  AxisX.Pen().SetStyle(GridStyle == 5 ? psClear : psSolid);

  Graph.SetWrapping(Wrapping);
  AxisY.SetReferenceType(rtPercent);
  AxisY.SetReferenceValue(0);
  Series.SetRowSpace(RepAttr.RowSpace);
  if (ReportType == rtTwelveLeadsOnOneBoard) {
    Series.CentrilizeOnY = false;
    AxisX.SetReferenceType(rtPercent);
    AxisX.SetReferenceValue(5.172414F);
  } else if (Wrapping) {
    Series.CentrilizeOnY = true;
    AxisX.SetReferenceType(rtAbsolute);
    AxisX.SetReferenceValue(RepAttr.ReferenceValueX);
  } else {
    Series.CentrilizeOnY = Centring;
    AxisX.SetReferenceType(rtPercent);
    AxisX.SetReferenceValue(50);
  }
  const int32_t BoardPenWidth = TblRptDetail_BoardPenWidth->AsInteger();
  const int32_t MajorWidth = BoardPenWidth >= 1 && BoardPenWidth <= 20 ? BoardPenWidth : 1;
  Grid.XLine().Major().Pen().SetWidth(MajorWidth);
  Grid.YLine().Major().Pen().SetWidth(MajorWidth);
  Graph.BorderInner().SetVisible(false);
  Graph.BorderOuter().SetVisible(true);
  Graph.BorderOuter().SetWidth(1);
  Graph.BorderOuter().Pen().SetWidth(1);
  Graph.SetUnits(guInch);
  if (Colour)
    Series.Pen().SetColor(TblRptDetail_SeriesColor->AsInteger());

  TPStructure& Structure = Graph.Structure();
  if (Scale != nullptr) {
    Structure.SetMmPerMvY(Scale->MmPerMvY);
    Structure.SetMmPerSecondX(Scale->MmPerSecondX);
    Structure.SetMmViewPerDivisionX(Scale->MmViewPerDivisionX);
    Structure.SetMmViewPerDivisionY(Scale->MmViewPerDivisionY);
  } else {
    Structure.SetMmPerMvY(TblRptDetail_YmmToSec->AsFloat());
    Structure.SetMmPerSecondX(TblRptDetail_XmmToSec->AsFloat());
    const double Division = std::fabs(RepAttr.OpticalZoom) <= 0.01 ? 5.0 : 5.0 * RepAttr.OpticalZoom;
    Structure.SetMmViewPerDivisionX(Division);
    Structure.SetMmViewPerDivisionY(Division);
  }
  Series.SetPointsPerSecond(RepAttr.CurveSetup.SamplesPerSecond);
  const double Adu =
      TblRptDetail_Adu->IsNull() || std::fabs(TblRptDetail_Adu->AsFloat()) <= 1e-12 ? 0.0 : TblRptDetail_Adu->AsFloat();
  Series.SetAduAmplitudeRangeBitsResolution(Adu, RepAttr.CurveSetup.Amp_Range, RepAttr.CurveSetup.ResolutionPerMv);
  Series.MinMaxFromSeconds = TblRptDetail_Min_Max_From_Seconds->AsFloat();
}

void TdtmRptTable::AddSeriesToGraphs(const TPGraphsDaynamicArray& Graphs, int32_t ReportType, const TSeriesList& Series)
{
  ForEachSeries(*this, Graphs, ReportType, Series,
                [](TPGraph& Graph, TPDBLineYSeries& S) { AddSeriesToGraph(Graph, S); });
}

void TdtmRptTable::AddSeriesToGraph(TPGraph& Graph, TPDBLineYSeries& Series)
{
  // A series of an empty lead table shows no trace of an earlier run.
  if (TDataSource* Source = Series.DataSource();
      Source != nullptr && Source->DataSet() != nullptr && Source->DataSet()->RecordCount() == 0)
    Series.Reset();
  Graph.AddSeries(&Series);
}

void TdtmRptTable::RemoveSeriesFromGraphs(const TPGraphsDaynamicArray& Graphs, int32_t ReportType,
                                          const TSeriesList& Series)
{
  ForEachSeries(*this, Graphs, ReportType, Series, [](TPGraph& Graph, TPDBLineYSeries& S) { Graph.RemoveSeries(&S); });
}

TppReport* TdtmRptTable::RunTwelveLeadBoard(TppReport* Report, const TPGraphsDaynamicArray& Graphs,
                                            const TDeviceCallback& DeviceCallback, bool ExportRun,
                                            TReportAttributes& RepAttr, int32_t HeaderType,
                                            const std::string& TextFileName, const std::string& PrinterName)
{
  // The board has six rows on each of its two pages: leads past the twelfth have no place on it (the lead
  // distribution leaves them out and logs them), and the rows keep the spacing of twelve.
  const int32_t Leads = std::min(TblRptLeads_->RecordCount(), 12);
  const int32_t S = (12 - Leads) * 2;
  RepAttr.Divisor = Leads / 2;
  TSeriesList Series;
  for (int32_t I = 0; I < std::min(RepAttr.Divisor, 6); ++I)
    Series.push_back(SlotSeries[static_cast<size_t>(I)]);
  // Each lead's band down the board: the first S + 15 mm, the k-th k × S + 15 + 23 × (k - 1) mm, the sixth 130 mm.
  constexpr double Heights[] = {15, 38, 61, 84, 107, 130};
  for (size_t I = 0; I < Series.size(); ++I) {
    TPDBLineYSeries& L = *Series[I];
    L.SetTitleOffsetMM(I == 0 ? Point(7, -8) : Point(7, -10));
    L.SetTitleField("LeadName");
    L.SetFontSize(14);
    L.TopOffsetMM = 0;
    L.HeightMM = I < 5 ? static_cast<double>(I + 1) * S + Heights[I] : Heights[5];
  }
  if (!Graphs.empty())
    Graphs[0]->PGraph()->AbsoluteHeight = true;
  return RunFinally(
      [&] {
        return PrintReportEx(Graphs, DeviceCallback, ExportRun, rpt::ColourOn, RepAttr, rtTwelveLeadsOnOneBoard,
                             HeaderType, rpt::ShowAllLeadSlots, TextFileName, PrinterName, Report,
                             TblRptDetail_IsoelectricLinePosition, rpt::WrappingOff, Series);
      },
      [&] {
        for (TPDBLineYSeries* L : Series) {
          L->SetTitleOffsetMM(Point(0, 0));
          L->SetTitleField("");
          L->HeightMM = 0;
        }
      });
}

void TdtmRptTable::rptP12i_StartPage(TObject* Sender)
{
  auto* Report = dynamic_cast<TppCustomReport*>(Sender);
  if (Report == nullptr)
    return;
  const int32_t Page = Report->AbsolutePageNo();
  if (Page != 1 && Page != 2)
    return;
  // The report's own pipeline has already moved its table to the page's record: moving it again would skip a lead.
  const auto* Main = dynamic_cast<const TppDBPipeline*>(Report->DataPipeline());
  const TDataSet* Driven = Main != nullptr ? Main->DataSet() : nullptr;
  for (size_t I = 0; I < 6; ++I) {
    TDataSource* Source = SlotSeries[I]->DataSource();
    TDataSet* Table = Source != nullptr ? Source->DataSet() : nullptr;
    if (Table == nullptr || Table == Driven)
      continue;
    if (Page == 1)
      Table->First();
    else
      Table->Next();
  }
}
