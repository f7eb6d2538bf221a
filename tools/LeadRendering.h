#pragma once
// Pages of ECG leads drawn with TPGraph, for the render tool and the benchmarks: synthetic leads made in code, a
// page of leads one above the other (one graph rectangle per lead, set up as the report viewer sets up its lead
// graphs) or one long lead wrapped into rows, drawn on any canvas at the canvas's resolution.
//
// Errors: the graph's and the canvas's errors pass through; writing a file that cannot be created raises the stream
// errors of rtl/Streams.h, a PDF that cannot be written EInOutError.

#include "graphics/Canvas.h"
#include "utPGraph.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TSyntheticLead
{
  std::string Name;
  std::vector<int16_t> Samples;
};

// LeadCount leads of Seconds seconds at SamplesPerSecond, in units of 1 / Adu millivolts: a beat every 0.8 s (P wave,
// QRS complex, T wave) with a per-lead amplitude and a slow baseline wander.
std::vector<TSyntheticLead> SyntheticLeads(int32_t LeadCount, double Seconds, int32_t SamplesPerSecond, double Adu);

enum class TLeadLayout
{
  Rows,   // one graph rectangle per lead, one above the other
  Wrapped // the first lead in one graph, wrapped into rows of the drawing width
};

struct TLeadPageSetup
{
  double PageWidthMM = 297;
  double PageHeightMM = 210;
  double LeftMM = 15;
  double TopMM = 10;
  double RowHeightMM = 15;   // per lead (Rows)
  double TraceWidthMM = 255; // drawing width of each graph, titles included
  int32_t SamplesPerSecond = 500;
  double Adu = 200;
  bool Antialiased = false; // bitmap-mode drawing only
};

class TLeadPage
{
public:
  TLeadPage(std::vector<TSyntheticLead> Leads, TLeadLayout Layout, const TLeadPageSetup& Setup);
  ~TLeadPage();

  // The graph rectangles of the page on a device of Dpi pixels per inch.
  std::vector<TRect> GraphRects(int32_t Dpi) const;
  // Draws every lead through the graph's DrawOnCanvas, at C's resolution.
  void Draw(TCanvas& C);
  // Draws every lead in the graph's own (bitmap) mode at the screen's resolution and copies it onto C.
  void DrawInBitmapMode(TCanvas& C);
  TPGraph& Graph() { return *FGraph; }
  const TLeadPageSetup& Setup() const { return FSetup; }
  int32_t LeadCount() const { return static_cast<int32_t>(FSeries.size()); }

private:
  void Show(int32_t Lead);

  TLeadLayout FLayout;
  TLeadPageSetup FSetup;
  TObjectPtr<TPGraph> FGraph;
  std::vector<TObjectPtr<TPLineYSeries>> FSeries;
};

// The page as a PNG image (or BMP / JPEG by the extension) at Dpi.
void RenderLeadPageImage(TLeadPage& Page, int32_t Dpi, bool BitmapMode, const std::string& FileName);
// The page as a one-page PDF document at Dpi.
void RenderLeadPagePdf(TLeadPage& Page, int32_t Dpi, const std::string& FileName);
