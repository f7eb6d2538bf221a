#include "Templates.h"

#include <string>
#include <vector>

namespace tpl {

namespace {

// A graph of a run template: millimetres within the detail band.
struct TGraphPlace
{
  double Left, Top, Width, Height;
};

// The lead name of a full-page graph: 10 pt bold, just inside the graph's top left corner, from its slot's pipeline.
TRow LeadName(TTexts& Keep, const std::string& Name, int32_t Slot, double GraphLeft, double GraphTop)
{
  return Row(TKind::DBText, Keep(Name), GraphLeft + 1.6, GraphTop + 1.6, 12, 4.5, "LeadName", "10B")
      .F(fAutoSize)
      .From(Keep("PipelineLead" + std::to_string(Slot) + "_"));
}

TReportLayout RunReport(const char* Name, const char* Paper = "A4")
{
  TReportLayout R;
  R.Name = Name;
  R.Paper = Paper;
  R.RunHandlers = true;
  return R;
}

// A template of several lead graphs, one per slot: "<Prefix><slot>" with its lead name "lblDBLeadName<Infix><slot>_".
void AddGraphPage(TBuilder& B, const char* Report, double DetailHeight, const std::string& Prefix,
                  const std::string& Infix, const std::vector<TGraphPlace>& Places)
{
  B.AddReport(RunReport(Report));
  TppBand* Detail = B.AddBand(Report, bkDetail, "", DetailHeight);
  TTexts Keep;
  std::vector<TRow> Rows;
  for (size_t I = 0; I < Places.size(); ++I) {
    const TGraphPlace& P = Places[I];
    const auto Slot = static_cast<int32_t>(I + 1);
    const std::string N = std::to_string(Slot);
    Rows.push_back(PGraph(Keep(Prefix + N), P.Left, P.Top, P.Width, P.Height));
    Rows.push_back(LeadName(Keep, "lblDBLeadName" + Infix + N + "_", Slot, P.Left, P.Top));
  }
  B.AddRows(*Detail, Rows);
}

// Type 2: twelve graphs in three rows of four, numbered along the rows, and a full-width rhythm strip.
std::vector<TGraphPlace> ThirteenLeadPlaces()
{
  constexpr double Lefts[] = {7.4, 69.8, 132.3, 194.7};
  constexpr double Tops[] = {0, 36.5, 73.0};
  std::vector<TGraphPlace> Places;
  for (int Slot = 1; Slot <= 12; ++Slot)
    Places.push_back({Lefts[(Slot - 1) % 4], Tops[(Slot - 1) / 4], 62.2, 36.2});
  Places.push_back({7.4, 109.5, 249.5, 36.2});
  return Places;
}

// Full-width graphs of one height down the page.
std::vector<TGraphPlace> Rows(std::initializer_list<double> Tops, double Height)
{
  std::vector<TGraphPlace> Places;
  for (const double T : Tops)
    Places.push_back({7.4, T, 249.5, Height});
  return Places;
}

// Type 7: two columns of four, down the left column first.
std::vector<TGraphPlace> EightLeadPlaces()
{
  std::vector<TGraphPlace> Places;
  for (const double Left : {7.4, 132.0})
    for (const double Top : {0.0, 36.5, 73.0, 109.5})
      Places.push_back({Left, Top, 124.4, 36.2});
  return Places;
}

// Type 9: three full-width rows, then the even slots above the odd ones in two rows of three.
std::vector<TGraphPlace> NineLeadPlaces()
{
  std::vector<TGraphPlace> Places = Rows({0, 29.1, 58.2}, 28.8);
  constexpr double Lefts[] = {7.4, 90.8, 174.1};
  for (int Slot = 4; Slot <= 9; ++Slot)
    Places.push_back({Lefts[(Slot - 4) / 2], Slot % 2 == 0 ? 87.3 : 116.4, 83.1, 28.8});
  return Places;
}

// The runs that print one record of the first lead table a page.
TReportLayout LeadPerPage(const char* Name)
{
  TReportLayout R = RunReport(Name);
  R.Pipeline = "PipelineLead1_";
  R.ColumnWidth = 284.427;
  return R;
}

// Type 1: one lead a page, framed.
void Add1LeadPerPage(TBuilder& B)
{
  B.AddReport(LeadPerPage("rpt1LeadPerPage_"));
  const TRow Rows[] = {
      Shape("shpLeads_", 7.7, 0.3, 250.8, 144.7).F(fClearBrush),
      PGraph("PGraphPrePost", 7.7, 0.3, 250.8, 144.7),
      DBText("lblDBLeadName_", 9.3, 1.9, 12, 4.5, "LeadName", "10B").F(fAutoSize).From("PipelineLead1_"),
  };
  B.AddRows(*B.AddBand("rpt1LeadPerPage_", bkDetail, "", 145.3), Rows);
}

// Type 10: one lead a page with rulers of its own in its footer.
void AddLeadReport(TBuilder& B)
{
  TReportLayout R = RunReport("rptLeadReport_");
  R.Pipeline = "PipelineLead1_";
  B.AddReport(R);
  const TRow Detail[] = {
      PGraph("PGraph_LeadReport", 7.4, 0, 249.5, 145.5),
      DBText("lblDBLeadNameLeadReport_", 9.0, 1.6, 12, 4.5, "LeadName", "10B").F(fAutoSize).From("PipelineLead1_"),
  };
  B.AddRows(*B.AddBand(R.Name, bkDetail, "", 145.8), Detail);
  constexpr const char* Ecg = "SetVisibleOnlyOnEcgsPages_OnPrint";
  const TRow Footer[] = {
      VGraph("LeadReport_MM_VGraph", 16.0, 2.116, 53.0, 5.292).Print(Ecg),
      Label("lblMmLeadReport_", 70, 2.6, 7, 3.5, "[mm]", "7").Get("MmLabel_GetText").Print(Ecg),
      VGraph("LeadReport_Sec_VGraph", 79.0, 2.116, 70.0, 5.292).Print(Ecg),
      Label("lblSecLeadReport_", 150, 2.6, 7, 3.5, "[sec]", "7").Get("SecLabel_GetText").Print(Ecg),
      VGraph("LeadReport_MV_VGraph", 156.864, 2.116, 42.0, 5.292).Print(Ecg),
      Label("lblMvLeadReport_", 200, 2.6, 7, 3.5, "[mv]", "7").Get("MvLabel_GetText").Print(Ecg),
  };
  B.AddRows(*B.AddBand(R.Name, bkFooter, "FooterBand_LeadReport_", 7.4), Footer);
}

// Type 11: two ECGs one above the other, each with a line of its own fields, and rulers below them.
void AddCompare(TBuilder& B)
{
  B.AddReport(RunReport("rptCompare_", "Letter"));
  // The fields of one ECG on the line below its graph; the second ECG reads the "_Comp" fields.
  const auto FieldLine = [](TTexts& T, double Top, const std::string& Suffix, const std::string& Field) {
    const TSuffixedNames Named(T, Suffix);
    const TSuffixedNames EcgField(T, Field);
    return std::vector<TRow>{
        Label(Named("lblEventNumber_Compare"), 7.4, Top, 10, 3.8, "Event:", "8B").Get("OnEventNumber_GetText"),
        DBText(Named("lblDBEventNumber_Compare"), 18, Top, 22, 3.8, EcgField("EventNumber"), "8B"),
        Label(Named("lblEcgDate_Compare"), 42, Top, 14, 3.8, "Received:", "8").Get("EcgDateLabel_GetText"),
        DBText(Named("lblDBEcgDate_Compare"), 57, Top, 32, 3.8, EcgField("ECGDate"), "8"),
        Label(Named("lblRecordedBy_Compare"), 91, Top, 18, 3.8, "Recorded By:", "8").Get("RecordedByLabel_GetText"),
        DBText(Named("lblDBRecordedBy_Compare"), 110, Top, 28, 3.8, EcgField("Recorded_By_O_Last_Name"), "8"),
        Label(Named("lblMonitor_Compare"), 140, Top, 12, 3.8, "Monitor:", "8").Get("MonitorLabel_GetText"),
        DBText(Named("lblDBMonitor_Compare"), 153, Top, 35, 3.8, EcgField("MonitorExpression"), "8"),
        Label(Named("lblResolution_Compare"), 190, Top, 16, 3.8, "Resolution:", "8").Get("ResolutionLabel_GetText"),
        DBText(Named("lblDBResolution_Compare"), 207, Top, 30, 3.8, EcgField("Resolution"), "8B"),
        DBText(Named("lblDBStatus_Compare"), 238, Top, 20, 3.8, EcgField("StatusExpression"), "8"),
    };
  };
  TTexts T;
  std::vector<TRow> Rows = {
      PGraph("PGraph_Comp2_1", 7.4, 0, 249.5, 79.9),
      DBText("lblDBLeadName_Comp2_1", 9.0, 1.6, 12, 4.5, "LeadName", "10B").F(fAutoSize).From("PipelineLead1_"),
      PGraph("PGraph_Comp2_2", 7.4, 84.7, 249.5, 79.9),
      DBText("lblDBLeadName_Comp2_2", 9.0, 86.3, 12, 4.5, "LeadName", "10B").F(fAutoSize).From("PipelineLead2_"),
  };
  for (const TRow& R : FieldLine(T, 80.4, "1", ""))
    Rows.push_back(R);
  for (const TRow& R : FieldLine(T, 164.8, "2", "_Comp"))
    Rows.push_back(R);
  // The rulers with their units and the filters, within the Letter page's printable width; the run puts the labels
  // on the rulers' line.
  const TRow Bottom[] = {
      VGraph("Compare_MM_VGraph", 14.817, 168.805, 55.0, 4.233),
      Label("MmLabel_Compare", 70.5, 169, 7, 3.5, "[mm]", "7").Get("MmLabel_GetText"),
      VGraph("Compare_Sec_VGraph", 78.517, 168.805, 68.792, 4.233),
      Label("SecLabel_Compare", 148, 169, 7, 3.5, "[sec]", "7").Get("SecLabel_GetText"),
      VGraph("Compare_MV_VGraph", 157.471, 168.805, 42.0, 4.233),
      Label("MvLabel_Compare", 200.5, 169, 6, 3.5, "[mv]", "7").Get("MvLabel_GetText"),
      Label("MainLabel_Compare", 207, 169, 7, 3.5, "Main:", "7").Get("MainLabel_GetText").Print("OnPrint_Filter"),
      DBText("MainValue_Compare", 214.5, 169, 9, 3.5, "MainFilter", "7").Print("OnPrint_Filter"),
      Label("BaselineLabel_Compare", 224, 169, 11.5, 3.5, "Baseline:", "7")
          .Get("BaselineLabel_GetText")
          .Print("OnPrint_Filter"),
      DBText("BaselineValue_Compare", 236, 169, 9, 3.5, "Baseline", "7").Print("OnPrint_Filter"),
      Label("EmgLabel_Compare", 245.5, 169, 7, 3.5, "EMG:", "7").Get("EmgLabel_GetText").Print("OnPrint_Filter"),
      DBText("EmgValue_Compare", 253, 169, 13.7, 3.5, "EMG", "7").Print("OnPrint_Filter"),
  };
  Rows.insert(Rows.end(), std::begin(Bottom), std::end(Bottom));
  B.AddRows(*B.AddBand("rptCompare_", bkDetail, "", 173.0), Rows);
}

// Type 15: the channels of each record on one graph, framed, with CH1 and CH2 down the left edge.
void AddMultiCurvesPage(TBuilder& B)
{
  B.AddReport(LeadPerPage("rpt1LeadPerMultiCurvesPage_"));
  std::vector<TRow> Rows = {
      Shape("MultiReportShape", 15.3, 0, 255.0, 145.0).F(fClearBrush),
      PGraph("PGraphMultiCurve", 15.3, 0, 255.0, 145.0),
      DBText("lblDbMultiLeadName_", 16.9, 1.6, 20, 4.5, "LeadName", "10B")
          .F(fAutoSize)
          .From("PipelineLead1_")
          .Get("lblDbMultiLeadName_GetText"),
  };
  TTexts T;
  const double Tops[][2] = {{11.9, 29.1}, {62.7, 79.1}, {113.8, 130.2}};
  for (size_t I = 0; I < 3; ++I)
    for (size_t C = 0; C < 2; ++C)
      Rows.push_back(Label(T("lblMultiCH" + std::to_string(C + 1) + "_" + std::to_string(I + 1)), 7.4, Tops[I][C], 7,
                           3.5, C == 0 ? "CH1" : "CH2", "8"));
  B.AddRows(*B.AddBand("rpt1LeadPerMultiCurvesPage_", bkDetail, "", 145.8), Rows);
}

// Type 16: twelve leads on one board, half of them a page.
void AddTwelveLeadBoard(TBuilder& B)
{
  TReportLayout R = LeadPerPage("rptP12i_");
  R.OnStartPage = "rptP12i_StartPage";
  B.AddReport(R);
  const TRow Rows[] = {PGraph("P12iGraph_1", TwelveLeadBoardLeft, 0, TwelveLeadBoardWidth, 145.8)};
  B.AddRows(*B.AddBand("rptP12i_", bkDetail, "", 145.8), Rows);
}

// The stickers: A4 portrait, two columns of stickers of the Detail row.
TReportLayout Sticker(const char* Name, const char* OnPrintingComplete)
{
  TReportLayout R = RunReport(Name);
  R.Orientation = poPortrait;
  R.MarginTop = 33.782;
  R.MarginLeft = 15.748;
  R.MarginRight = 0;
  R.MarginBottom = 0;
  R.Pipeline = "PipelineDetail";
  R.Columns = 2;
  R.ColumnWidth = 97.165;
  R.OnPrintingComplete = OnPrintingComplete;
  return R;
}

// The 13-lead sticker: the leads in three rows of four and a rhythm strip, the patient's code and the date.
void AddSticker(TBuilder& B)
{
  B.AddReport(Sticker("rptSticker_", "rptSticker_PrintingComplete"));
  B.AddBand("rptSticker_", bkColumnHeader, "", 0);
  TTexts T;
  std::vector<TRow> Rows = {Shape("shpStickerRect_", 0, 0, 78.2, 47.3).F(fClearBrush)};
  constexpr double Tops[] = {3.4, 13.2, 23.0};
  for (int32_t Slot = 1; Slot <= 13; ++Slot) {
    const bool Rhythm = Slot == 13;
    const double L = Rhythm ? 0.85 : 0.85 + 19.2 * ((Slot - 1) % 4);
    const double Top = Rhythm ? 32.8 : Tops[(Slot - 1) / 4];
    const std::string N = std::to_string(Slot);
    Rows.push_back(PGraph(T("PGraphSticker_" + N), L, Top, Rhythm ? 76.5 : 18.5, Rhythm ? 9.0 : 9.5));
    Rows.push_back(Row(TKind::DBText, T("lblDBLeadNameSticker_" + N + "_"), L + 0.5, Top + 0.3, 8, 2, "LeadName", "4")
                       .F(fAutoSize)
                       .From(T("PipelineLead" + N + "_")));
  }
  const TRow Texts[] = {
      Label("lblStickerID_", 1, 42.3, 8, 3.8, "ID#: ", "8"),
      DBText("lblDBStickerID_", 9, 42.3, 28, 3.8, "User_Code", "8"),
      Label("lblStickerDate_", 39, 42.3, 9, 3.8, "Date: ", "8"),
      DBText("lblDBStickerDate_", 48, 42.3, 29, 3.8, "ECGDate", "8"),
  };
  Rows.insert(Rows.end(), std::begin(Texts), std::end(Texts));
  B.AddRows(*B.AddBand("rptSticker_", bkDetail, "", 50.0), Rows);
  B.AddBand("rptSticker_", bkColumnFooter, "", 0);
}

// The details sticker: the patient and the recording as text.
void AddStickersDetails(TBuilder& B)
{
  const char* Name = "rptStickersDetailsENG";
  B.AddReport(Sticker(Name, "rptStickersDetailsPrintingComplete"));
  B.AddBand(Name, bkHeader, "", 0);
  B.AddBand(Name, bkColumnHeader, "", 0);
  const TRow Rows[] = {
      Shape("shpStickerDetailsRect", 0, 0, 78.2, 47.3).F(fClearBrush),
      Label("lblStickerDetailsID", 2, 2, 16, 3.8, "ID#: ", "8").Get("OnSubscriberNo_GetText"),
      DBText("lblDBStickerDetailsID", 20, 2, 56, 3.8, "User_Code", "8B"),
      Label("lblStickerDetailsName", 2, 7, 16, 3.8, "Name:", "8"),
      DBText("lblDBStickerDetailsFirstName", 20, 7, 27, 3.8, "First_Name", "8"),
      DBText("lblDBStickerDetailsLastName", 48, 7, 28, 3.8, "Last_Name", "8"),
      Label("lblStickerDetailsDate", 2, 12, 16, 3.8, "Date: ", "8"),
      DBText("lblDBStickerDetailsDate", 20, 12, 56, 3.8, "ECGDate", "8"),
      Label("lblStickerDetailsEvent", 2, 17, 16, 3.8, "Event:", "8").Get("OnEventNumber_GetText"),
      DBText("lblDBStickerDetailsEvent", 20, 17, 56, 3.8, "EventNumber", "8"),
      Label("lblStickerDetailsResolution", 2, 22, 16, 3.8, "Resolution:", "8").Get("ResolutionLabel_GetText"),
      DBText("lblDBStickerDetailsResolution", 20, 22, 56, 3.8, "Resolution", "8"),
  };
  B.AddRows(*B.AddBand(Name, bkDetail, "", 50.0), Rows);
  B.AddBand(Name, bkColumnFooter, "", 0);
  B.AddBand(Name, bkFooter, "", 0);
}

} // namespace

void AddRunTemplates(TBuilder& B)
{
  Add1LeadPerPage(B);
  AddGraphPage(B, "rpt13LeadReport_", 145.8, "PGraph13_", "13_", ThirteenLeadPlaces());
  AddGraphPage(B, "rpt3LeadReport_", 145.5, "PGraph3_", "3_", Rows({0, 48.7, 97.4}, 48.4));
  AddGraphPage(B, "rpt2LeadReport_", 145.8, "PGraph2_", "2_", Rows({0, 73.0}, 72.8));
  AddGraphPage(B, "rpt8LeadReport_", 145.8, "PGraph8_", "8_", EightLeadPlaces());
  AddGraphPage(B, "rpt5LeadReport_", 145.3, "PGraph5_", "5_", Rows({0, 29.1, 58.2, 87.3, 116.4}, 28.8));
  AddGraphPage(B, "rpt9LeadReport_", 145.3, "PGraph9_", "9_", NineLeadPlaces());
  AddLeadReport(B);
  AddCompare(B);
  AddMultiCurvesPage(B);
  AddTwelveLeadBoard(B);
  AddSticker(B);
  AddStickersDetails(B);
}

} // namespace tpl
