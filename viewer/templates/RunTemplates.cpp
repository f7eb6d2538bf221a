#include "Templates.h"

#include <string>
#include <vector>

namespace tpl {

namespace {

// The lead name of a full-page graph: 10 pt bold, just inside the graph's top left corner, from its slot's pipeline.
TRow LeadName(TTexts& Keep, const char* Name, int Slot, double GraphLeft, double GraphTop)
{
  return Row(TKind::DBText, Name, GraphLeft + 1.6, GraphTop + 1.6, 12, 4.5, "LeadName", "10B")
      .F(fAutoSize)
      .From(Keep("PipelineLead" + std::to_string(Slot) + "_"));
}

// Type 2: twelve graphs in three rows of four, numbered along the rows, and a full-width rhythm strip.
void Add13LeadReport(TBuilder& B)
{
  TReportSpec R;
  R.Name = "rpt13LeadReport_";
  R.RunHandlers = true;
  B.AddReport(R);
  TppBand* Detail = B.AddBand(R.Name, bkDetail, "", 145.8);
  constexpr double Lefts[] = {7.4, 69.8, 132.3, 194.7};
  constexpr double Tops[] = {0, 36.5, 73.0};
  TTexts Keep;
  std::vector<TRow> Rows;
  for (int Slot = 1; Slot <= 13; ++Slot) {
    const bool Rhythm = Slot == 13;
    const double L = Rhythm ? 7.4 : Lefts[(Slot - 1) % 4];
    const double T = Rhythm ? 109.5 : Tops[(Slot - 1) / 4];
    const std::string N = std::to_string(Slot);
    Rows.push_back(PGraph(Keep("PGraph13_" + N), L, T, Rhythm ? 249.5 : 62.2, 36.2));
    Rows.push_back(LeadName(Keep, Keep("lblDBLeadName13_" + N + "_"), Slot, L, T));
  }
  B.AddRows(*Detail, Rows);
}

} // namespace

void AddRunTemplates(TBuilder& B) { Add13LeadReport(B); }

} // namespace tpl
