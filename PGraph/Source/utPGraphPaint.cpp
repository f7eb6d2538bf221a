// TPGraph paint pipeline: paper, margins, millimetre grid, axes, series with titles and selections, markers,
// borders, the scroll-bar corner and the copy to the target canvas.

#include "utPGraph.h"

#include "utPMarker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {
// Restores a canvas's pen when it goes.
class TPenKeeper
{
public:
  explicit TPenKeeper(TCanvas& C) : FCanvas(C) { FPen.Assign(&C.Pen()); }
  ~TPenKeeper() { FCanvas.SetPen(FPen); }
  TPenKeeper(const TPenKeeper&) = delete;
  TPenKeeper& operator=(const TPenKeeper&) = delete;

private:
  TCanvas& FCanvas;
  TPen FPen;
};

// Physical pixels per millimetre of the device (HORZRES / HORZSIZE, VERTRES / VERTSIZE).
double PhysicalPixelsPerMm(HDC DC, bool Horizontal)
{
  const int32_t Size = GetDeviceCaps(DC, Horizontal ? HORZSIZE : VERTSIZE);
  const int32_t Res = GetDeviceCaps(DC, Horizontal ? HORZRES : VERTRES);
  return Size > 0 ? static_cast<double>(Res) / Size : GetDeviceCaps(DC, Horizontal ? LOGPIXELSX : LOGPIXELSY) / 25.4;
}

bool Outside(const TRect& R, int32_t X, int32_t Y) { return X < R.Left || X >= R.Right || Y < R.Top || Y >= R.Bottom; }
} // namespace

void TPGraph::PaintPipeline(TCanvas& C)
{
  TGraphCanvas& S = *FOffScreen;
  const TRect Plot = PlotArea();
  const TRect Client = ClientArea();
  S.FillRect(Plot.Left, Plot.Top, Plot.Right, Plot.Bottom, 0xFFFFFFFFu);
  PaintMargins(Client);
  {
    FTempPen.Assign(&SurfaceCanvas().Pen());
    try {
      PaintGrid(DrawingArea());
    } catch (...) {
      SurfaceCanvas().SetPen(FTempPen);
      throw;
    }
    SurfaceCanvas().SetPen(FTempPen);
  }
  PaintAxes(DrawingArea());
  PaintSeriesPass(C);
  PaintMarkers();
  PaintBorder(*FInnerBorder, Plot);
  PaintBorder(*FOuterBorder, Client);
  if (FScrollBarHorizontal->Visible() && FScrollBarVertical->Visible()) {
    C.Brush().SetColor(clBtnFace);
    C.FillRect(Rect(FScrollBarHorizontal->Width(), FScrollBarVertical->Height(), Width(), Height()));
  }
  const TCanvasClip Kept = C.SaveClip();
  try {
    C.IntersectClipRect(Client);
    S.DrawTo(C.Handle(), Client.Left, Client.Top);
  } catch (...) {
    C.RestoreClip(Kept);
    throw;
  }
  C.RestoreClip(Kept);
}

void TPGraph::PaintMargins(const TRect& A)
{
  TPMargins& M = *FMargins;
  const TColor32 Fill = Color32(M.BackgroundColor());
  const int32_t Top = Nearest(UnitsToPixelsY(M.TopWidth()));
  const int32_t Bottom = Nearest(UnitsToPixelsY(M.BottomWidth()));
  const int32_t Left = Nearest(UnitsToPixelsX(M.LeftWidth()));
  const int32_t Right = Nearest(UnitsToPixelsX(M.RightWidth()));
  const auto NotNegative = [](int32_t V, int32_t Instead) { return V < 0 ? Instead : V; };
  TGraphCanvas& S = *FOffScreen;
  if (M.TopWidth() > 0)
    S.FillRect(A.Left, A.Top, A.Right, std::min(A.Top + Top, A.Bottom), Fill);
  if (M.BottomWidth() > 0)
    S.FillRect(A.Left, NotNegative(A.Bottom - Bottom, A.Bottom), A.Right, A.Bottom, Fill);
  if (M.LeftWidth() > 0)
    S.FillRect(A.Left, A.Top + Top, A.Left + Left, NotNegative(A.Bottom - Bottom, A.Bottom), Fill);
  if (M.RightWidth() > 0)
    S.FillRect(NotNegative(A.Right - Right, A.Right), A.Top + Top, A.Right, NotNegative(A.Bottom - Bottom, A.Bottom),
               Fill);
}

void TPGraph::TakeDivisionPen(TPGridDevision& D)
{
  TCanvas& SC = SurfaceCanvas();
  FOffScreen->SetPenColor(Color32(D.Pen().Color()));
  SC.Pen().SetColor(D.Pen().Color());
  SC.Pen().SetMode(D.Pen().Mode());
  SC.Pen().SetStyle(D.Pen().Style());
  SC.Pen().SetWidth(D.Pen().Width());
}

void TPGraph::PaintGrid(const TRect& A)
{
  TCanvas& SC = SurfaceCanvas();
  const double PX = PixelsPerMmX(SC.Handle());
  const double PY = PixelsPerMmY(SC.Handle());
  TPGridLine& X = FPGraphGrid->XLine();
  TPGridLine& Y = FPGraphGrid->YLine();
  if (FPGraphGrid->DrawMillimetreDivisions()) {
    for (TPGridDevision* D : {&X.Major(), static_cast<TPGridDevision*>(&X.Minor())})
      if (D->Visible())
        PaintMillimetreDivision(*D, true, A, PX);
    for (TPGridDevision* D : {&Y.Major(), static_cast<TPGridDevision*>(&Y.Minor())})
      if (D->Visible())
        PaintMillimetreDivision(*D, false, A, PY);
  }
  for (TPGridDevision* D : {&X.Major(), static_cast<TPGridDevision*>(&X.Minor())})
    if (D->Visible())
      PaintDivisionLines(*D, true, A, PX);
  for (TPGridDevision* D : {&Y.Major(), static_cast<TPGridDevision*>(&Y.Minor())})
    if (D->Visible())
      PaintDivisionLines(*D, false, A, PY);
}

namespace {
struct TDivisionGeometry
{
  double Step;
  double Phase;
  int32_t RelativeStep; // 0 for a major division
};

// The scrolled distance the grid follows: none while the bar's window covers its range, whatever position a centred
// bar takes then, so that the paper stays in place from draw to draw and from device to device.
float GridScroll(const TPScrollBar& Bar) { return Bar.Window() >= Bar.Range() ? 0.0F : Bar.Position(); }

TDivisionGeometry GeometryOf(TPGridDevision& D, double MmPerDivision, double PxPerMm, float Position)
{
  const auto* Minor = dynamic_cast<TPGridDevisionMinor*>(&D);
  const int32_t Relative = Minor != nullptr ? Minor->RelativeStep() : 1;
  const double Step = DivisionStep(MmPerDivision, PxPerMm, Relative);
  return {Step, ScrollPhase(Position, Step), Minor != nullptr ? Relative : 0};
}

// Vertical grid lines stand along A's width and run down its height; horizontal ones the other way round.
struct TGridRun
{
  bool Vertical;
  const TRect& A;
  double From() const { return Vertical ? A.Left : A.Top; }
  double To() const { return Vertical ? A.Right : A.Bottom; }
  // No room across the run for a line.
  bool Flat() const { return Vertical ? A.Top >= A.Bottom : A.Left >= A.Right; }
  void MoveToStart(TCanvas& C, int32_t Pos) const { Vertical ? C.MoveTo(Pos, A.Top) : C.MoveTo(A.Left, Pos); }
  TPoint Start(int32_t Pos) const { return Vertical ? Point(Pos, A.Top) : Point(A.Left, Pos); }
  TPoint End(int32_t Pos) const { return Vertical ? Point(Pos, A.Bottom) : Point(A.Right, Pos); }
};

// Lines from start to end at each of Positions, drawn together as LineTo draws them one by one; the pen ends where
// the last line ends.
void DrawGridLines(TCanvas& C, const TGridRun& Run, const std::vector<int32_t>& Positions)
{
  if (Positions.empty())
    return;
  std::vector<TPoint> Points;
  Points.reserve(2 * Positions.size());
  for (int32_t Pos : Positions) {
    Points.push_back(Run.Start(Pos));
    Points.push_back(Run.End(Pos));
  }
  C.PolyPolyline(Points, std::vector<int32_t>(Positions.size(), 2));
  C.MoveTo(Points.back().X, Points.back().Y);
}
} // namespace

void TPGraph::PaintDivisionLines(TPGridDevision& D, bool Vertical, const TRect& A, double PxPerMm)
{
  TakeDivisionPen(D);
  TCanvas& SC = SurfaceCanvas();
  SC.Pen().SetColor(FPGraphGrid->ReportMainGridColor);
  const TGridRun Run{Vertical, A};
  if (Run.Flat())
    return;
  const TDivisionGeometry G =
      Vertical ? GeometryOf(D, FStructure->MmViewPerDivisionX(), PxPerMm, GridScroll(*FScrollBarHorizontal))
               : GeometryOf(D, FStructure->MmViewPerDivisionY(), PxPerMm, GridScroll(*FScrollBarVertical));
  DrawGridLines(SC, Run, DivisionLinePositions(Run.From(), Run.To(), G.Step, G.Phase, G.RelativeStep));
}

void TPGraph::PaintMillimetreDivision(TPGridDevision& D, bool Vertical, const TRect& A, double PxPerMm)
{
  TakeDivisionPen(D);
  TCanvas& SC = SurfaceCanvas();
  SC.Pen().SetColor(FPGraphGrid->MillimetersColor);
  SC.Pen().SetStyle(psSolid);
  const TGridRun Run{Vertical, A};
  if (Run.Flat())
    return;
  const bool Solid = Nearest(PxPerMm) <= DeviceLineThreshold;
  const TDivisionGeometry G =
      Vertical ? GeometryOf(D, FStructure->MmViewPerDivisionX(), PxPerMm, GridScroll(*FScrollBarHorizontal))
               : GeometryOf(D, FStructure->MmViewPerDivisionY(), PxPerMm, GridScroll(*FScrollBarVertical));
  const std::vector<TMillimetreLine> Lines =
      MillimetreLinePositions(Run.From(), Run.To(), G.Step, G.Phase, G.RelativeStep, PxPerMm);
  if (Solid) {
    std::vector<int32_t> Positions;
    Positions.reserve(Lines.size());
    for (const TMillimetreLine& L : Lines)
      Positions.push_back(L.Pos);
    DrawGridLines(SC, Run, Positions);
    return;
  }
  for (const TMillimetreLine& L : Lines) {
    Run.MoveToStart(SC, L.Pos);
    DeviceLine(Vertical, L.DevicePos, A);
  }
}

void TPGraph::DeviceLine(bool Vertical, int32_t Pos, const TRect& A)
{
  TCanvas& SC = SurfaceCanvas();
  if (FPGraphGrid->DrawMillimetreDots()) {
    if (!Vertical)
      DeviceDots(Pos, A);
    return;
  }
  if (Vertical && Pos > A.Right)
    return;
  const TPoint From = SC.PenPos();
  const int32_t Start = Vertical ? std::min(From.Y, A.Bottom) : std::min(From.X, A.Right);
  const int32_t End = Vertical ? std::max(From.Y, A.Bottom) : std::max(From.X, A.Right);
  const int32_t OldWidth = SC.Pen().Width();
  SC.Pen().SetWidth(DeviceLinePenWidth(GetDeviceCaps(SC.Handle(), Vertical ? LOGPIXELSX : LOGPIXELSY), OldWidth));
  const int32_t L = DashLength(PhysicalPixelsPerMm(SC.Handle(), Vertical));
  std::vector<TPoint> Points;
  std::vector<int32_t> Counts;
  for (const auto& [S, E] : DashSegments(Start, End, L)) {
    Points.push_back(Vertical ? Point(Pos, S) : Point(S, Pos));
    Points.push_back(Vertical ? Point(Pos, E) : Point(E, Pos));
    Counts.push_back(2);
  }
  try {
    if (!Counts.empty())
      SC.PolyPolyline(Points, Counts);
  } catch (...) {
    SC.Pen().SetWidth(OldWidth);
    throw;
  }
  SC.Pen().SetWidth(OldWidth);
}

void TPGraph::DeviceDots(int32_t Y, const TRect& A)
{
  TCanvas& SC = SurfaceCanvas();
  const int32_t StartX = std::min(SC.PenPos().X, A.Right);
  const int32_t EndX = std::max(SC.PenPos().X, A.Right);
  const int32_t Correction =
      DotCorrection(GetDeviceCaps(SC.Handle(), LOGPIXELSX), PhysicalPixelsPerMm(SC.Handle(), true));
  const int32_t OldMode = SC.SetMapMode(MM_HIMETRIC);
  const int32_t OldWidth = SC.Pen().Width();
  const auto Restore = [&] {
    SC.Pen().SetWidth(OldWidth);
    SC.SetMapMode(OldMode);
  };
  try {
    // The row's device Y in logical units, so that the dots fall on the millimetre row.
    const TPoint From = SC.DPtoLP(Point(StartX, Y));
    const TPoint To = SC.DPtoLP(Point(EndX, Y));
    SC.Pen().SetWidth(20);
    // Each dot is a line to the next logical unit; the row's dots are drawn together.
    std::vector<TPoint> Dots;
    for (int32_t X : DotPositions(From.X, To.X, Correction)) {
      Dots.push_back(Point(X, From.Y));
      Dots.push_back(Point(X + 1, From.Y));
    }
    if (!Dots.empty()) {
      SC.PolyPolyline(Dots, std::vector<int32_t>(Dots.size() / 2, 2));
      SC.MoveTo(Dots.back().X, Dots.back().Y);
    }
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
}

void TPGraph::PaintAxes(const TRect& A)
{
  TCanvas& SC = SurfaceCanvas();
  TPenKeeper Keep(SC);
  TPAxisX& AX = FAxes->AxisX();
  if (AX.Visible()) {
    const int32_t Y = Nearest(VerticalScrollOffset() + A.Top + AxisXOffset());
    if (A.Top <= Y && Y <= A.Bottom && A.Left < A.Right) {
      SC.SetPen(AX.Pen());
      SC.MoveTo(A.Left, Y);
      SC.LineTo(A.Right, Y);
    }
  }
  TPAxisY& AY = FAxes->AxisY();
  if (AY.Visible()) {
    const int32_t X = A.Left + Nearest(AxisYOffset());
    if (X <= A.Right && A.Top < A.Bottom) {
      SC.SetPen(AY.Pen());
      SC.MoveTo(X, A.Top);
      SC.LineTo(X, A.Bottom);
    }
  }
}

void TPGraph::PaintSeriesPass(TCanvas& C)
{
  const bool Layout = FUpdateScrollBars;
  const int32_t Horizontal = HorizontalExtent();
  const int32_t Vertical = BuildRows();
  SetScrollRanges(Horizontal, Vertical);
  if (Layout)
    FScrollBarVertical->SetPosition(0);
  for (TPLogicalRow& R : FLogicalRows)
    R.ZoneRect = TRect{};
  const std::vector<TPLineYSeries*> Shown = FSeries;
  for (TPLineYSeries* S : Shown) {
    if (S->YValues().Count() == 0)
      continue;
    int32_t Start = 0;
    int32_t End = -1;
    VisibleRange(*S, Start, End);
    if (End < Start)
      continue;
    DrawSeriesRange(C, *S, Start, End, S->Pen());
    for (const auto& Selection : S->SeriesSelections()) {
      if (!Selection->Selected())
        continue;
      auto* M1 = dynamic_cast<TPCustomMarker*>(Selection->Marker1());
      auto* M2 = dynamic_cast<TPCustomMarker*>(Selection->Marker2());
      const auto OnThis = [S](TPCustomMarker* M) {
        return M->ConnectionInfo().Connected && M->ConnectionInfo().Series == S;
      };
      int32_t From = Selection->StartIndex();
      int32_t To = Selection->EndIndex();
      if (Selection->ByMarkers() && M1 != nullptr && M2 != nullptr && OnThis(M1) && OnThis(M2)) {
        From = std::min(M1->ConnectionInfo().LocationIndex, M2->ConnectionInfo().LocationIndex);
        To = std::max(M1->ConnectionInfo().LocationIndex, M2->ConnectionInfo().LocationIndex);
      }
      DrawSeriesRange(C, *S, From, To, Selection->Pen());
    }
  }
}

void TPGraph::VisibleRange(TPLineYSeries& S, int32_t& Start, int32_t& End)
{
  const int32_t Count = S.YValues().Count();
  const TRect A = DrawingArea();
  if (!FWrapping) {
    Start = FStructure->RoundPxlToRealX(FScrollBarHorizontal->Position(), &S);
    End = Start + FStructure->RoundPxlToRealX(A.Width(), &S);
    Start = std::min(Start, Count - 1);
    End = std::min(End, Count - 1);
    return;
  }
  Start = 0;
  End = -1;
  const int32_t First = FirstRowOf(&S);
  if (RowWidth() == 0 || First < 0)
    return;
  int32_t Rows = 0;
  while (First + Rows < static_cast<int32_t>(FLogicalRows.size()) && FLogicalRows[First + Rows].LineSeries == &S)
    ++Rows;
  const int32_t Limit = std::abs(Nearest(SeriesTopOffset(S) + VerticalScrollOffset()));
  std::tie(Start, End) = WrappedVisibleRange(FLogicalRows.data() + First, Rows, S.RowSpace(), Limit, A.Height(), Count);
}

void TPGraph::DrawSeriesRange(TCanvas& C, TPLineYSeries& S, int32_t Start, int32_t End, TPen& P)
{
  TGraphCanvas& G = *FOffScreen;
  G.SetPenColor(Color32(P.Color()));
  if (P.Width() < 2) {
    DrawSegments(C, S, Start, End, P);
    return;
  }
  G.SetDoPolygonDraw(true);
  try {
    DrawSegments(C, S, Start, End, P);
    G.FlushPolygon(P.Width(), Color32(P.Color()));
  } catch (...) {
    G.SetDoPolygonDraw(false);
    throw;
  }
  G.SetDoPolygonDraw(false);
}

namespace {
// The pixel columns of samples From..To of a scale, kept for the next trace of the same scale (the graphs of a page
// share theirs). A range longer than a table is worth is computed sample by sample.
struct TSampleColumns
{
  static constexpr int32_t MaxTable = 1 << 16;
  double UnitXFactor = 0;
  int32_t PointsPerSecond = 0;
  int32_t From = 0;
  bool Direct = false;
  std::vector<int32_t> X;
  int32_t At(int32_t I) const
  {
    return Direct ? ScaleRealToPxlX(I, UnitXFactor, PointsPerSecond) : X[static_cast<size_t>(I - From)];
  }
};

// A trace holds the columns it walks: a trace of another scale drawn meanwhile makes new ones.
std::shared_ptr<const TSampleColumns> SampleColumns(double UnitXFactor, int32_t PointsPerSecond, int32_t From,
                                                    int32_t To)
{
  thread_local std::shared_ptr<const TSampleColumns> Kept = std::make_shared<const TSampleColumns>();
  const TSampleColumns& K = *Kept;
  if (To < From || (!K.Direct && K.UnitXFactor == UnitXFactor && K.PointsPerSecond == PointsPerSecond &&
                    K.From <= From && static_cast<int64_t>(To) - K.From < static_cast<int64_t>(K.X.size())))
    return Kept;
  auto Columns = std::make_shared<TSampleColumns>();
  Columns->UnitXFactor = UnitXFactor;
  Columns->PointsPerSecond = PointsPerSecond;
  Columns->From = From;
  Columns->Direct = static_cast<int64_t>(To) - From >= TSampleColumns::MaxTable;
  if (!Columns->Direct) {
    Columns->X.reserve(static_cast<size_t>(To - From) + 1);
    for (int32_t I = From; I <= To; ++I)
      Columns->X.push_back(ScaleRealToPxlX(I, UnitXFactor, PointsPerSecond));
  }
  Kept = std::move(Columns);
  return Kept;
}

// The columns C that fall in wrapped row V, C / W == V (W > 0).
std::pair<int64_t, int64_t> RowColumns(int32_t V, int32_t W)
{
  const int64_t Start = int64_t{V} * W;
  if (V > 0)
    return {Start, Start + W - 1};
  if (V < 0)
    return {Start - (W - 1), Start};
  return {-(int64_t{W} - 1), int64_t{W} - 1};
}
} // namespace

// One call of DrawSegments: the series, where its trace lies on the drawing area, and the run of joined segments.
struct TPGraph::TSegmentWalk
{
  TSegmentWalk(TPLineYSeries& Series, TPen& Pen) : S(Series), P(Pen) {}
  TPLineYSeries& S;
  TPen& P;
  TRect A;                                 // the drawing area
  const TSampleColumns* Columns = nullptr; // the pixel columns of the samples
  int32_t X0 = 0;                          // the left of the trace
  int32_t T = 0;                           // the series' top line
  int32_t XC = 0;                          // the column of the first sample
  int32_t XP = 0;                          // and of the one before it
  int32_t HS = 0;                          // the horizontal scroll offset
  double VS = 0;                           // the vertical one
  int32_t N = 1;                           // -1 for a series drawn negative
  int32_t W = 0;                           // the row width
  int32_t First = -1;                      // the series' first logical row
  int32_t LastRow = -1;                    // and its last
  double TopOffset = 0;                    // the series' top offset
  int32_t M = 0;                           // the zero line below T
  TRect Clip;                              // the canvas's clip, read again whenever it is set
  std::vector<TPoint> Run;                 // on a canvas the segments that join up, drawn as one polyline
  std::vector<TPoint>* Joined = nullptr;   // Run on a canvas, else none

  void DrawRun(TGraphCanvas& G)
  {
    G.Polyline32(Run, G.PenColor(), P.Width());
    Run.clear();
  }
};

void TPGraph::DrawSegments(TCanvas& C, TPLineYSeries& S, int32_t Start, int32_t End, TPen& P)
{
  if (FPainting)
    return;
  FPainting = true;
  try {
    DrawSeriesSegments(C, S, Start, End, P);
  } catch (...) {
    FinishSeriesSegments(S);
    throw;
  }
  FinishSeriesSegments(S);
}

void TPGraph::DrawSeriesSegments(TCanvas& C, TPLineYSeries& S, int32_t Start, int32_t End, TPen& P)
{
  TGraphCanvas& G = *FOffScreen;
  TSegmentWalk K(S, P);
  K.Joined = G.UseG32Bitmap || S.Antialiased() ? nullptr : &K.Run;
  std::tie(Start, End) = SeriesDrawRange(Start, End, S.YValues().Count());
  K.A = DrawingArea();
  K.X0 = K.A.Left + Nearest(AxisYOffset());
  const double Z0 = K.A.Top + AxisXOffset();
  TCanvas* SC = G.Canvas();
  K.T = Nearest((SC != nullptr ? MmToPixelY(*SC, S.TopOffsetMM) : 0.0) + Z0);
  TPStructure& St = *FStructure;
  const std::shared_ptr<const TSampleColumns> ColumnsKept =
      SampleColumns(St.UnitXFactor(), S.PointsPerSecond(), Start, End + 1);
  K.Columns = ColumnsKept.get();
  K.XC = St.RealToPxlX(Start, &S);
  K.XP = Start == 0 ? K.XC : St.RealToPxlX(Start - 1, &S);
  K.HS = HorizontalScrollOffset();
  K.VS = VerticalScrollOffset();
  K.N = S.DrawNegative() ? -1 : 1;
  K.W = RowWidth();
  const int32_t Band = 2 * Nearest(AxisXOffset());
  K.First = FirstRowOf(&S);
  if (K.W <= 0 || K.First < 0)
    return;
  K.LastRow = K.First;
  while (K.LastRow + 1 < static_cast<int32_t>(FLogicalRows.size()) && FLogicalRows[K.LastRow + 1].LineSeries == &S)
    ++K.LastRow;
  FVirtualDrawRect = Rect(K.X0, K.T - Band / 2, K.A.Right, K.T + Band / 2);
  K.TopOffset = SeriesTopOffset(S);
  K.M = (AbsoluteHeight ? Nearest(K.VS) : Nearest(K.VS + K.TopOffset)) + FLogicalRows[K.First].OffsetFromTopPx;
  if (!FWrapping)
    ClipToSeriesBand(K, Band);
  K.Clip = G.ClipRect();
  WalkSegments(C, K, Start, End);
  K.DrawRun(G);
}

void TPGraph::ClipToSeriesBand(const TSegmentWalk& K, int32_t Band)
{
  // A centred trace is clipped around the zero line it is drawn on, so that a lead taller than the area keeps the
  // part that shows.
  const int32_t ClipM = !AbsoluteHeight && K.S.CentrilizeOnY
                            ? FLogicalRows[K.First].CentrilizeOffsetFromTop + Nearest(K.TopOffset) + Nearest(K.VS)
                            : K.M;
  const auto [Top, Bottom] = SeriesBandClip(K.T + ClipM, Band, K.A, AbsoluteHeight);
  FOffScreen->SetClipRect(Rect(FVirtualDrawRect.Left, Top, FVirtualDrawRect.Right, Bottom));
}

void TPGraph::WalkSegments(TCanvas& C, TSegmentWalk& K, int32_t Start, int32_t End)
{
  TGraphCanvas& G = *FOffScreen;
  TPLineYSeries& S = K.S;
  TPStructure& St = *FStructure;
  const TPLogicalRow& FirstRow = FLogicalRows[K.First];
  // The zero line of a series drawn in one band.
  const int32_t FixedM = (S.CentrilizeOnY ? FirstRow.CentrilizeOffsetFromTop : FirstRow.OffsetFromTopPx) +
                         Nearest(K.TopOffset) + Nearest(K.VS);
  int32_t XC = K.XC;
  int32_t XP = K.XP;
  int32_t LargestV = -1;
  bool RowShown = true;
  std::optional<int32_t> TitleY;
  int32_t Last[4] = {0, 0, 0, 0};
  // A sample's height in pixels, counted once for the two segments it ends.
  int32_t HeightIndex = -1;
  int32_t Height = 0;
  const auto HeightOf = [&](int32_t I) {
    if (I != HeightIndex) {
      Height = St.RealSmallIntToPxlY(S, I, K.N);
      HeightIndex = I;
    }
    return Height;
  };
  for (int32_t J = Start; J <= End; ++J) {
    if (J != 0) {
      int32_t X1 = 0;
      int32_t X2 = 0;
      int32_t V = 0;
      if (FWrapping) {
        V = XC / K.W;
        if (V > LargestV) {
          LargestV = V;
          // A last sample exactly at a row's end falls in a row the series does not have.
          RowShown = K.First + V <= K.LastRow;
          if (RowShown)
            EnterWrappedRow(K, K.First + V);
        }
        X1 = K.X0 + XP - K.W * V;
        X2 = K.X0 + XC - K.W * V;
      } else {
        if (!AbsoluteHeight)
          K.M = FixedM;
        X1 = K.X0 + XP - K.HS;
        X2 = K.X0 + XC - K.HS;
      }
      if (RowShown) {
        const int32_t Y1 = K.T + K.M - HeightOf(J - 1);
        const int32_t Y2 = K.T + K.M - HeightOf(J);
        if (TitleY != K.T + K.M) {
          TitleY = K.T + K.M;
          K.DrawRun(G);
          DrawSeriesTitle(C, S, K.T + K.M);
          K.Clip = G.ClipRect();
        }
        if (X1 != Last[0] || Y1 != Last[1] || X2 != Last[2] || Y2 != Last[3]) {
          Last[0] = X1;
          Last[1] = Y1;
          Last[2] = X2;
          Last[3] = Y2;
          // Most segments go on where the run ends, inside the area: they join it here.
          if (K.Joined != nullptr && !K.Joined->empty() && K.Joined->back().X == X1 && K.Joined->back().Y == Y1 &&
              (!Outside(K.A, X1, Y1) || !Outside(K.A, X2, Y2)) &&
              (!Outside(K.Clip, X1, Y1) || !Outside(K.Clip, X2, Y2)))
            K.Joined->push_back(Point(X2, Y2));
          else
            DrawSegment(S, K.A, K.Clip, X1, Y1, X2, Y2, K.P.Width(), K.Joined);
        }
        if (!FWrapping && K.Joined != nullptr) {
          // The zero line and the clip stay as they are now: the rest is a plain walk.
          JoinStraight(K, J + 1, End, K.X0 - K.HS, {INT32_MIN, INT32_MAX}, X2, Y2, Last);
          return;
        }
        if (K.Joined != nullptr) {
          // So they do up to the row's end: the samples whose columns fall in this row are a plain walk.
          const int32_t Next = JoinStraight(K, J + 1, End, K.X0 - K.W * V, RowColumns(V, K.W), X2, Y2, Last);
          if (Next > J + 1) {
            J = Next - 1;
            XC = K.Columns->At(J);
          }
        }
      }
    }
    XP = XC;
    XC = K.Columns->At(J + 1);
  }
}

int32_t TPGraph::JoinStraight(TSegmentWalk& K, int32_t From, int32_t End, int32_t DX,
                              std::pair<int64_t, int64_t> Columns, int32_t PX, int32_t PY, int32_t* Last)
{
  if (From > End)
    return From;
  // Everything the walk reads is held here, so that the points it appends do not make it read them again.
  const TPStructure& St = *FStructure;
  std::vector<TPoint>& Run = *K.Joined;
  const TRect A = K.A;
  const TRect Clip = K.Clip;
  const int32_t Base = K.T + K.M;
  const int32_t Width = K.P.Width();
  const int32_t N = K.N;
  const double OneMv = K.S.OneMvRange;
  const TSampleColumns& Table = *K.Columns;
  const int32_t* Column = Table.Direct ? nullptr : Table.X.data();
  const int32_t ColumnFrom = Table.From;
  // 16-bit samples are read in place; others convert one by one.
  TBuffer& Values = K.S.YValues();
  const uint8_t* Samples =
      Values.DataType() == btSmallInt && From >= 0 && End < Values.Count() ? Values.GetAsPointer(From) : nullptr;
  int32_t L[4] = {Last[0], Last[1], Last[2], Last[3]};
  bool PInArea = !Outside(A, PX, PY);
  bool PInClip = !Outside(Clip, PX, PY);
  // The trace usually joins up into one run: room for it at once, up to a table's length (a long lead's points mostly
  // fall outside the area).
  Run.reserve(Run.size() + static_cast<size_t>(std::min(End - From + 1, TSampleColumns::MaxTable)));
  const auto Walk = [&](const auto& XOf, const auto& HeightOf) {
    for (int32_t J = From; J <= End; ++J) {
      const int32_t Col = XOf(J);
      if (Col < Columns.first || Col > Columns.second)
        return J;
      const int32_t X = DX + Col;
      const int32_t Y = Base - HeightOf(J);
      // A segment that repeats the last one (a point that stays put) is not drawn again.
      if (PX == L[0] && PY == L[1] && X == L[2] && Y == L[3])
        continue;
      L[0] = PX;
      L[1] = PY;
      L[2] = X;
      L[3] = Y;
      const bool InArea = !Outside(A, X, Y);
      const bool InClip = !Outside(Clip, X, Y);
      if (!Run.empty() && Run.back().X == PX && Run.back().Y == PY && (PInArea || InArea) && (PInClip || InClip))
        Run.push_back(Point(X, Y));
      else
        DrawSegment(K.S, A, Clip, PX, PY, X, Y, Width, K.Joined);
      PX = X;
      PY = Y;
      PInArea = InArea;
      PInClip = InClip;
    }
    return End + 1;
  };
  const auto TableColumn = [&](int32_t J) { return Column[J - ColumnFrom]; };
  const auto StoredHeight = [&](int32_t J) {
    int16_t V = 0;
    std::memcpy(&V, Samples + static_cast<size_t>(J - From) * sizeof V, sizeof V);
    return St.SampleToPxlY(V, OneMv, N);
  };
  const int32_t Next =
      Column != nullptr && Samples != nullptr
          ? Walk(TableColumn, StoredHeight)
          : Walk([&](int32_t J) { return Table.At(J); }, [&](int32_t J) { return St.RealSmallIntToPxlY(K.S, J, N); });
  std::copy(L, L + 4, Last);
  return Next;
}

void TPGraph::EnterWrappedRow(TSegmentWalk& K, int32_t R)
{
  TGraphCanvas& G = *FOffScreen;
  TPLogicalRow& Row = FLogicalRows[R];
  K.M = Nearest(K.TopOffset + Row.OffsetFromTopPx + K.VS);
  if (Row.RowNumber == 0 && K.N == 1) {
    // The first row moves down until its highest sample is inside the drawing area.
    const int32_t Highest = Nearest(FStructure->RealToPxlY(FLogicalRows[0].RowMaxRealValue, &K.S));
    K.M += DropIntoArea(K.T + K.M, Highest, K.A.Top);
  }
  const TRect Zone =
      WrappedRowZone(FVirtualDrawRect.Left, FVirtualDrawRect.Right, K.T + K.M, Row.FromPixel, Row.ToPixel, K.A);
  K.DrawRun(G);
  G.SetClipRect(Zone);
  K.Clip = G.ClipRect();
  Row.ZoneRect = Zone;
  G.PolyNewLine();
}

void TPGraph::FinishSeriesSegments(TPLineYSeries& S)
{
  FOffScreen->ResetClipRect();
  for (TPCustomMarker* M : FMarkers)
    if (M->Dragging && M->ConnectionInfo().Connected && M->ConnectionInfo().Series == &S)
      M->SetVisible(false);
  FPainting = false;
}

void TPGraph::DrawSegment(TPLineYSeries& S, const TRect& A, const TRect& Clip, int32_t X1, int32_t Y1, int32_t X2,
                          int32_t Y2, int32_t Width, std::vector<TPoint>* Joined)
{
  if (Outside(A, X1, Y1) && Outside(A, X2, Y2))
    return;
  TGraphCanvas& G = *FOffScreen;
  if (Outside(Clip, X1, Y1) && Outside(Clip, X2, Y2))
    return;
  if (Joined != nullptr) {
    // A segment that does not start where the run ends starts a new run.
    if (!Joined->empty() && (Joined->back().X != X1 || Joined->back().Y != Y1)) {
      // Cleared, not given away: the run keeps its room for the next.
      G.Polyline32(*Joined, G.PenColor(), Width);
      Joined->clear();
    }
    if (Joined->empty())
      Joined->push_back(Point(X1, Y1));
    Joined->push_back(Point(X2, Y2));
    return;
  }
  if (S.Antialiased())
    G.LineAS(X1, Y1, X2, Y2, G.PenColor(), Width);
  else
    G.Line32(X1, Y1, X2, Y2, G.PenColor(), Width);
}

void TPGraph::DrawSeriesTitle(TCanvas& C, TPLineYSeries& S, int32_t Y)
{
  const std::string Title = S.GetSeriesTitle();
  if (FGutter->PrintSeriesTitle() || Title.empty())
    return;
  TGraphCanvas& G = *FOffScreen;
  const TRect Saved = G.ClipRect();
  const int32_t GutterPx = Nearest(UnitsToPixelsX(FGutter->Width()));
  const auto Draw = [&] {
    int32_t X = 0;
    if (GutterPx > 0) {
      const TRect Strip = GutterStrip();
      G.SetClipRect(Strip);
      X = FGutter->Position() == gpLeft ? Strip.Left + 10 : Strip.Right - G.TextWidth(Title) - 3;
    } else {
      const TPoint Offset = S.TitleOffsetMM();
      X = MmToPixelYRounded(C, Offset.X) + Saved.Left;
      if (Offset.Y != 0) {
        C.Font().SetSize(S.FontSize());
        const double TextMm = PixelToMmY(C, C.TextHeight(Title));
        const double M = PixelToMmY(C, Y) + Offset.Y + TextMm;
        Y += M >= 20 ? MmToPixelYRounded(C, Offset.Y) : MmToPixelYRounded(C, (20 - M) / 2 + Offset.Y);
      }
    }
    G.RenderText(X, Y, Title, 0, S.Pen().Color(), S.FontSize());
  };
  try {
    Draw();
  } catch (...) {
    G.SetClipRect(Saved);
    throw;
  }
  G.SetClipRect(Saved);
}

void TPGraph::PaintMarkers()
{
  if (FMarkers.empty())
    return;
  TGraphCanvas& G = *FOffScreen;
  const bool OldMode = G.UseG32Bitmap;
  TCanvas* OldCanvas = OldMode ? nullptr : G.Canvas();
  G.SetCanvas(&G.Bitmap32().Canvas());
  G.UseG32Bitmap = false;
  const auto Restore = [&] {
    G.UseG32Bitmap = OldMode;
    G.SetCanvas(OldCanvas);
  };
  try {
    for (TPCustomMarker* M : std::vector<TPCustomMarker*>(FMarkers)) {
      if (M->ConnectionInfo().Connected)
        M->DrawOn();
      else
        M->DrawOn(G, Point(M->Left(), M->Top()), false);
    }
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
}

void TPGraph::PaintBorder(TPBorder& B, TRect R)
{
  if (!B.Visible())
    return;
  TCanvas& SC = SurfaceCanvas();
  FTempPen.Assign(&SC.Pen());
  SC.SetPen(B.Pen());
  if (B.Width() > 0) {
    SC.Brush().SetColor(B.Pen().Color());
    const TColor32 C = Color32(B.Pen().Color());
    for (uint8_t Alpha : BorderRingAlphas(B.Intensity(), B.Width(), B.Transition())) {
      FOffScreen->SetPenColor(C);
      FOffScreen->FrameRectTS(R, SetAlpha(C, Alpha));
      R = InflateRect(R, -1, -1);
    }
  }
  SC.SetPen(FTempPen);
}
