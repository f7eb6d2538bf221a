/*
 * Builds synthetic ECG traces and draws them on a page with a millimetre grid. The page sets up
 * one graph and a series per lead drawn, then swaps the series one at a time into that graph and
 * draws each in its own rectangle. Rectangles are worked out in millimetres and turned into pixels
 * at the target's resolution, so an image and a PDF share one geometry. An image can be drawn
 * directly or by way of the graph's own bitmap; a PDF is drawn directly.
 */
#include "LeadRendering.h"

#include "graphics/Graphic.h"
#include "rtl/Exceptions.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <numbers>

namespace {
struct TBeatShape
{
  double Amplitude; // mV at lead scale 1
  double Centre;    // seconds into the beat
  // The standard deviation of the Gaussian: at Centre plus or minus Width the wave has fallen to
  // about 61% of Amplitude.
  double Width;     // seconds
};

constexpr TBeatShape Beat[] = {
    {0.15, 0.16, 0.025},   // P
    {-0.10, 0.255, 0.008}, // Q
    {1.00, 0.28, 0.010},   // R
    {-0.25, 0.305, 0.010}, // S
    {0.30, 0.50, 0.040},   // T
};

struct TLeadKind
{
  const char* Name;
  double Scale;
};

// Scale multiplies the whole beat, so a negative one turns it upside down. The thirteenth entry
// repeats II as a rhythm lead.
constexpr TLeadKind Kinds[] = {{"I", 0.6},   {"II", 1.0},  {"III", 0.45}, {"aVR", -0.8}, {"aVL", 0.3},
                               {"aVF", 0.7}, {"V1", -0.6}, {"V2", -0.35}, {"V3", 0.5},   {"V4", 1.2},
                               {"V5", 1.1},  {"V6", 0.9},  {"II", 1.0}};

double BeatValue(double T)
{
  double V = 0;
  // The waves are summed, so neighbours overlap slightly: at T = 0.28 R gives 1.00, S about -0.011
  // and Q about -0.001, a peak near 0.988 mV.
  for (const TBeatShape& W : Beat) {
    const double D = (T - W.Centre) / W.Width;
    V += W.Amplitude * std::exp(-0.5 * D * D);
  }
  return V;
}

// Rounds to the nearest pixel instead of cutting off: 15 mm at 600 dpi is 354.33, so 354.
int32_t Px(double Mm, int32_t Dpi) { return static_cast<int32_t>(std::nearbyint(Mm * Dpi / 25.4)); }
} // namespace

std::vector<TSyntheticLead> SyntheticLeads(int32_t LeadCount, double Seconds, int32_t SamplesPerSecond, double Adu)
{
  std::vector<TSyntheticLead> Leads;
  const int32_t Count = static_cast<int32_t>(std::nearbyint(Seconds * SamplesPerSecond));
  constexpr double Period = 0.8;
  for (int32_t L = 0; L < LeadCount; ++L) {
    const TLeadKind& K = Kinds[static_cast<size_t>(L) % std::size(Kinds)];
    TSyntheticLead Lead{K.Name, {}};
    Lead.Samples.reserve(static_cast<size_t>(Count));
    for (int32_t I = 0; I < Count; ++I) {
      const double T = static_cast<double>(I) / SamplesPerSecond;
      // A swing of 0.04 mV at 0.3 Hz. Adding L shifts the phase by one radian per lead, so the
      // baselines don't move together.
      const double Wander = 0.04 * std::sin(2 * std::numbers::pi * 0.3 * T + L);
      // fmod folds the time into one beat, 400 samples at 500 per second. The waves have died away
      // to almost nothing at both ends of the period, so the join shows no step. The wander uses
      // the unfolded T and runs on across beats.
      const double Mv = K.Scale * BeatValue(std::fmod(T, Period)) + Wander;
      // Millivolts become sample units here: with Adu 200, 1 mV is stored as 200.
      Lead.Samples.push_back(static_cast<int16_t>(std::nearbyint(Mv * Adu)));
    }
    Leads.push_back(std::move(Lead));
  }
  return Leads;
}

TLeadPage::TLeadPage(std::vector<TSyntheticLead> Leads, TLeadLayout Layout, const TLeadPageSetup& Setup)
    : FLayout(Layout), FSetup(Setup), FGraph(TComponent::Create<TPGraph>())
{
  TPGraph& G = *FGraph;
  G.KeepScrollBarsHidden = true;
  G.ScrollBarHorizontal().SetVisible(false);
  G.ScrollBarVertical().SetVisible(false);
  G.SetUnits(guInch);
  TPGrid& Grid = G.Grid();
  Grid.MillimetersColor = RGB(250, 196, 196);
  Grid.ReportMainGridColor = RGB(232, 120, 120);
  Grid.SetDrawMillimetreDivisions(true);
  for (TPGridLine* Line : {&Grid.XLine(), &Grid.YLine()}) {
    Line->Major().Pen().SetStyle(psSolid);
    Line->Major().Pen().SetWidth(1);
  }
  G.SetWrapping(Layout == TLeadLayout::Wrapped);
  G.Axes().AxisY().SetReferenceType(rtPercent);
  G.Axes().AxisY().SetReferenceValue(0);
  if (Layout == TLeadLayout::Wrapped) {
    // Rows stand four times the reference apart; each row may use twice the reference above and below its zero line.
    G.Axes().AxisX().SetReferenceType(rtAbsolute);
    // A quarter of the row height, in inches: 15 mm gives 3.75 mm, about 0.148 inch, and four
    // times that is the row distance again.
    G.Axes().AxisX().SetReferenceValue(static_cast<float>(Setup.RowHeightMM / 4 / 25.4));
  } else {
    G.Axes().AxisX().SetReferenceType(rtPercent);
    G.Axes().AxisX().SetReferenceValue(50);
  }
  G.BorderInner().SetVisible(false);
  G.BorderOuter().SetVisible(true);
  G.BorderOuter().SetWidth(1);
  G.BorderOuter().Pen().SetWidth(1);
  G.Gutter().SetWidth(0.4f);
  G.Gutter().SetPosition(gpLeft);
  TPStructure& St = G.Structure();
  St.SetMmPerMvY(10);
  St.SetMmPerSecondX(25);
  St.SetMmViewPerDivisionX(5);
  St.SetMmViewPerDivisionY(5);
  for (TSyntheticLead& Lead : Leads) {
    TObjectPtr<TPLineYSeries> S = TComponent::Create<TPLineYSeries>();
    S->SetTitle(Lead.Name);
    S->SetFontSize(9);
    S->CentrilizeOnY = true;
    S->SetRowSpace(0);
    S->SetPointsPerSecond(Setup.SamplesPerSecond);
    S->SetAduAmplitudeRangeBitsResolution(Setup.Adu, 0, 0);
    S->SetAntialiased(Setup.Antialiased);
    S->Pen().SetColor(clBlack);
    TBuffer& B = S->YValues();
    B.SetDataType(btSmallInt);
    for (int16_t V : Lead.Samples)
      B.AddSmallInt(V);
    FSeries.push_back(std::move(S));
    // Wrapped keeps only the first lead, which matches the single rectangle GraphRects returns for
    // that layout.
    if (Layout == TLeadLayout::Wrapped)
      break;
  }
}

TLeadPage::~TLeadPage()
{
  // Members are destroyed in reverse order, FSeries before FGraph, so the graph has to let go of
  // its series while they still exist.
  if (FGraph)
    FGraph->RemoveAllSeries();
}

std::vector<TRect> TLeadPage::GraphRects(int32_t Dpi) const
{
  std::vector<TRect> Rects;
  const int32_t Left = Px(FSetup.LeftMM, Dpi);
  const int32_t Right = Px(FSetup.LeftMM + FSetup.TraceWidthMM, Dpi);
  if (FLayout == TLeadLayout::Wrapped) {
    // TopMM serves as the bottom margin too: a 210 mm page with 10 mm is used from 10 to 200 mm.
    Rects.push_back(Rect(Left, Px(FSetup.TopMM, Dpi), Right, Px(FSetup.PageHeightMM - FSetup.TopMM, Dpi)));
    return Rects;
  }
  // Both edges are computed from the page's top, so rounding errors don't add up and neighbours
  // share an edge. At 600 dpi the first row ends and the second starts at pixel 591 (25 mm);
  // heights can therefore differ by a pixel, here 355 and 354.
  for (size_t I = 0; I < FSeries.size(); ++I)
    Rects.push_back(Rect(Left, Px(FSetup.TopMM + static_cast<double>(I) * FSetup.RowHeightMM, Dpi), Right,
                         Px(FSetup.TopMM + static_cast<double>(I + 1) * FSetup.RowHeightMM, Dpi)));
  return Rects;
}

void TLeadPage::Show(int32_t Lead)
{
  // The graph holds one series at a time. Lead must be a valid index into FSeries; it isn't
  // checked.
  FGraph->RemoveAllSeries();
  FGraph->AddSeries(FSeries[static_cast<size_t>(Lead)].get());
}

void TLeadPage::Draw(TCanvas& C)
{
  // The vertical resolution is used for both directions, so the device needs square pixels.
  const std::vector<TRect> Rects = GraphRects(C.DeviceCaps().LogPixelsY);
  for (size_t I = 0; I < Rects.size(); ++I) {
    Show(static_cast<int32_t>(I));
    FGraph->DrawOnCanvas(C, Rects[I]);
  }
}

void TLeadPage::DrawInBitmapMode(TCanvas& C)
{
  const std::vector<TRect> Rects = GraphRects(C.DeviceCaps().LogPixelsY);
  TBitmap Shot;
  for (size_t I = 0; I < Rects.size(); ++I) {
    const TRect& R = Rects[I];
    // The graph takes the rectangle's exact pixel size, so its image is copied to the page without
    // scaling.
    FGraph->SetBounds(0, 0, R.Width(), R.Height());
    Show(static_cast<int32_t>(I));
    FGraph->Changed(FGraph.get());
    FGraph->Paint();
    Shot.SetImage(FGraph->CanvasImage());
    C.Draw(R.Left, R.Top, Shot);
  }
}

void RenderLeadPageImage(TLeadPage& Page, int32_t Dpi, bool BitmapMode, const std::string& FileName)
{
  TBitmap Sheet;
  // The resolution must be set before drawing, because the page reads it back from the canvas to
  // place its rectangles.
  Sheet.SetPixelsPerInch(Dpi, Dpi);
  Sheet.SetSize(Px(Page.Setup().PageWidthMM, Dpi), Px(Page.Setup().PageHeightMM, Dpi));
  if (BitmapMode)
    Page.DrawInBitmapMode(Sheet.Canvas());
  else
    Page.Draw(Sheet.Canvas());
  Sheet.SaveToFile(FileName);
}

void RenderLeadPagePdf(TLeadPage& Page, int32_t Dpi, const std::string& FileName)
{
  QPdfWriter Writer(QString::fromStdString(FileName));
  Writer.setResolution(Dpi);
  Writer.setPageSize(QPageSize(QSizeF(Page.Setup().PageWidthMM, Page.Setup().PageHeightMM), QPageSize::Millimeter));
  // Without margins the painter's origin is the corner of the paper, which the millimetre
  // positions count from.
  Writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter Painter;
  if (!Painter.begin(&Writer))
    throw EInOutError("Cannot write " + FileName);
  {
    // The block ends the canvas's life before Painter.end() finishes the document the canvas draws
    // on.
    TCanvas C(&Painter, TDeviceCaps::Make(Px(Page.Setup().PageWidthMM, Dpi), Px(Page.Setup().PageHeightMM, Dpi), Dpi,
                                          Dpi, TDeviceKind::dkPrinter));
    Page.Draw(C);
    C.Detach();
  }
  Painter.end();
}
