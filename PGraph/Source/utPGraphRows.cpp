// TPGraph layout: rectangles, units, axis offsets, scroll offsets and the logical rows.

#include "utPGraph.h"

#include "rtl/Math.h"

#include <algorithm>
#include <cmath>

namespace {
// The scale comes from the off-screen canvas's device, so pixel sizes follow the resolution of
// that surface, asked for separately in each direction.
int32_t LogPixels(TGraphCanvas& S, int32_t Index) { return GetDeviceCaps(S.Canvas(), Index); }
} // namespace

double TPGraph::UnitsToPixelsX(double Value)
{
  return GraphUnitsToPixels(Value, FUnits, LogPixels(*FOffScreen, LOGPIXELSX));
}

double TPGraph::UnitsToPixelsY(double Value)
{
  return GraphUnitsToPixels(Value, FUnits, LogPixels(*FOffScreen, LOGPIXELSY));
}

// Only visible bars take space, so showing or hiding one changes this rectangle and what is
// measured from it: the plot, the gutter and the row width.
TRect TPGraph::ClientArea()
{
  TRect R = Bounds(FCanvasStartPoint.X, FCanvasStartPoint.Y, FOffScreen->Width(), FOffScreen->Height());
  if (FScrollBarVertical->Visible())
    R.Right -= FScrollBarVertical->Width();
  if (FScrollBarHorizontal->Visible())
    R.Bottom -= FScrollBarHorizontal->Height();
  return R;
}

namespace {
TRect InsideMargins(TPGraph& G, TRect R)
{
  TPMargins& M = G.Margins();
  R.Left += Nearest(G.UnitsToPixelsX(M.LeftWidth()));
  R.Right -= Nearest(G.UnitsToPixelsX(M.RightWidth()));
  R.Top += Nearest(G.UnitsToPixelsY(M.TopWidth()));
  R.Bottom -= Nearest(G.UnitsToPixelsY(M.BottomWidth()));
  return R;
}
} // namespace

// Uses the same margin and gutter arithmetic as GutterStrip, so the two rectangles meet without
// gap or overlap. With 10..210 inside the margins and a 30 pixel gutter on the left, the strip is
// 10..40 and the plot 40..210. A change of rounding has to go into both.
TRect TPGraph::PlotArea()
{
  TRect R = InsideMargins(*this, ClientArea());
  const int32_t Gutter = Nearest(UnitsToPixelsX(FGutter->Width()));
  if (FGutter->Position() == gpLeft)
    R.Left += Gutter;
  else
    R.Right -= Gutter;
  return R;
}

TRect TPGraph::GutterStrip()
{
  TRect R = InsideMargins(*this, ClientArea());
  const int32_t Gutter = Nearest(UnitsToPixelsX(FGutter->Width()));
  if (FGutter->Position() == gpLeft)
    R.Right = R.Left + Gutter;
  else
    R.Left = R.Right - Gutter;
  return R;
}

// Negative inflation shrinks all four sides, and visible borders add up: widths 2 and 3 cost 5
// pixels on each side.
TRect TPGraph::DrawingArea()
{
  TRect R = PlotArea();
  for (TPBorder* B : {FInnerBorder.get(), FOuterBorder.get()})
    if (B->Visible())
      R = InflateRect(R, -B->Width(), -B->Width());
  return R;
}

namespace {
// The larger of the highest maximum and the deepest minimum of the series, in pixels.
double ByMinMaxOffset(TPGraph& G)
{
  // Both start at 0, so a series lying wholly above zero leaves Deepest alone. A highest maximum
  // of 40 pixels and a deepest minimum of -60 give 60.
  double Highest = 0;
  double Deepest = 0;
  for (TPLineYSeries* S : G.Series()) {
    TBuffer& B = S->YValues();
    if (B.Count() == 0)
      continue;
    const long double Max = B.Max();
    const long double Min = B.Min();
    if (Max != 0)
      Highest = std::max(Highest, G.Structure().RealToPxlY(static_cast<double>(Max), S));
    if (Min != 0)
      Deepest = std::min(Deepest, G.Structure().RealToPxlY(static_cast<double>(Min), S));
  }
  const double Offset = std::max(Highest, std::fabs(Deepest));
  if (Offset != 0)
    return Offset;
  // Reached when no series has samples or the extremes come out as zero. The fallback depends on
  // the first series' type alone and is returned without scaling.
  return !G.Series().empty() && G.Series().front()->DataType() == btSmallInt ? 32767 : 127;
}
} // namespace

double TPGraph::AxisXOffset()
{
  TPAxisX& Axis = FAxes->AxisX();
  switch (Axis.ReferenceType()) {
  case rtPercent:
    return PercentOf(Axis.ReferenceValue(), DrawingArea().Height());
  case rtByMinMax:
    return ByMinMaxOffset(*this);
  default:
    return UnitsToPixelsY(Axis.ReferenceValue());
  }
}

double TPGraph::AxisYOffset()
{
  TPAxisY& Axis = FAxes->AxisY();
  switch (Axis.ReferenceType()) {
  case rtPercent:
    return PercentOf(Axis.ReferenceValue(), DrawingArea().Width());
  case rtByMinMax:
    return ByMinMaxOffset(*this);
  default:
    return UnitsToPixelsX(Axis.ReferenceValue());
  }
}

// Can be zero or negative when the Y axis offset uses up the drawing width; BuildRows lays out
// wrapped rows only from 1 upwards.
int32_t TPGraph::RowWidth() { return DrawingArea().Width() - Nearest(AxisYOffset()); }

// The sign is opposite to HorizontalScrollOffset: position 40 gives -40 here and 40 there. Both
// give 0 while the window covers the range, whatever position the bar holds.
double TPGraph::VerticalScrollOffset()
{
  const TPScrollBar& V = *FScrollBarVertical;
  if (V.Window() >= V.Range() || (!FWrapping && V.Position() == 0))
    return 0;
  return -V.Position();
}

int32_t TPGraph::HorizontalScrollOffset()
{
  const TPScrollBar& H = *FScrollBarHorizontal;
  return H.Window() >= H.Range() ? 0 : Nearest(H.Position());
}

int32_t TPGraph::FirstRowOf(const TPLineYSeries* S) const
{
  for (size_t I = 0; I < FLogicalRows.size(); ++I)
    if (FLogicalRows[I].LineSeries == S)
      return static_cast<int32_t>(I);
  return -1;
}

// Adds up the heights of the series placed before this one, so FLogicalRows must be filled first.
// Rows of one series are contiguous and count once: with rows A, A, B, B, C the offset of C takes
// rows 0 and 2. A series without a row goes after all of them.
double TPGraph::SeriesTopOffset(TPLineYSeries& ASeries)
{
  double Offset = ASeries.DrawTopOffset();
  const int32_t First = FirstRowOf(&ASeries);
  const size_t End = First < 0 ? FLogicalRows.size() : static_cast<size_t>(First);
  for (size_t I = 0; I < End; ++I) {
    const TPLogicalRow& R = FLogicalRows[I];
    if (I == 0 || R.LineSeries != FLogicalRows[I - 1].LineSeries)
      Offset +=
          FStructure->RealToPxlY(static_cast<double>(std::fabs(R.MaxValue) + std::fabs(R.MinValue)), R.LineSeries);
  }
  return Offset;
}

int32_t TPGraph::HorizontalExtent(int32_t* LargestTopOffset)
{
  int32_t Extent = 0;
  int32_t TopOffset = 0;
  for (TPLineYSeries* S : FSeries) {
    if (S->YValues().Count() == 0)
      continue;
    // Measured to the last index, not the count: 101 samples span 100 intervals.
    Extent = std::max(Extent, FStructure->RealToPxlX(S->YValues().Count() - 1, S));
    TopOffset = std::max(TopOffset, Nearest(SeriesTopOffset(*S)));
  }
  if (LargestTopOffset != nullptr)
    *LargestTopOffset = TopOffset;
  return Extent;
}

namespace {
// Extremes of samples From..To as reals, with 0 among them.
void RowExtremes(TBuffer& B, int32_t From, int32_t To, long double& Min, long double& Max)
{
  Min = 0;
  Max = 0;
  // To is inclusive, and the range is clipped to the buffer, so a range without samples leaves
  // both extremes at 0.
  for (int32_t I = std::max(From, 0); I <= To && I < B.Count(); ++I) {
    const long double V = B.GetAsFloat(I);
    Min = std::min(Min, V);
    Max = std::max(Max, V);
  }
}

// The largest of 0 and samples From..To read as 16-bit integers.
int32_t RowMaxSmallInt(TBuffer& B, int32_t From, int32_t To)
{
  int32_t Max = 0;
  for (int32_t I = std::max(From, 0); I <= To && I < B.Count(); ++I)
    Max = std::max<int32_t>(Max, B.GetAsSmallint(I));
  return Max;
}

// Mirrors the row about zero, keeping the old minimum before it is overwritten: -3..8 becomes
// -8..3.
void Negate(TPLogicalRow& R)
{
  const long double OldMin = R.MinValue;
  R.MinValue = -R.MaxValue;
  R.MaxValue = std::fabs(OldMin);
}
} // namespace

int32_t TPGraph::BuildRows()
{
  // The rows are cached: while the flag is clear they stay as they are, and the vertical extent is
  // read back from the bar where SetScrollRanges put it.
  if (!FUpdateScrollBars)
    return FScrollBarVertical->Range();
  TCanvas* C = FOffScreen->Canvas();
  const auto MmToPx = [C](double Mm) { return Mm * PixelsPerMmY(C); };
  const TRect A = DrawingArea();
  const int32_t Band = 2 * Nearest(AxisXOffset());
  int32_t Extent = 0;
  if (!FWrapping) {
    FLogicalRows.assign(FSeries.size(), TPLogicalRow{});
    for (size_t I = 0; I < FSeries.size(); ++I) {
      TPLineYSeries* S = FSeries[I];
      TPLogicalRow& R = FLogicalRows[I];
      TBuffer& B = S->YValues();
      R.RowNumber = static_cast<int32_t>(I);
      R.StartRange = 0;
      R.EndRange = B.Count();
      // A series without samples takes no height (its empty extremes are no values).
      R.MinValue = B.Count() > 0 ? B.Min() : 0;
      R.MaxValue = B.Count() > 0 ? B.Max() : 0;
      R.LineSeries = S;
      if (AbsoluteHeight)
        R.OffsetFromTopPx =
            Nearest(MmToPx(S->HeightMM) +
                    FStructure->RealToPxlY((S->GetMarkerRealTop() + S->GetMarkerRealBottom()) / 2.0, S)) -
            Band / 2;
      else
        R.OffsetFromTopPx =
            Nearest((A.Height() - FStructure->RealToPxlY(static_cast<double>(R.MaxValue - R.MinValue), S)) / 2);
      // Half the imbalance between the two sides of zero: extremes of 30 and -10 give 10 in real
      // units, then converted to pixels.
      R.CentrilizeOffsetFromTop =
          Nearest(FStructure->RealToPxlY(static_cast<double>((std::fabs(R.MaxValue) - std::fabs(R.MinValue)) / 2), S));
    }
    Extent = Band;
  } else if (RowWidth() >= 1) {
    const int32_t W = RowWidth();
    FLogicalRows.clear();
    for (TPLineYSeries* S : FSeries) {
      TBuffer& B = S->YValues();
      const int32_t Count = B.Count();
      const int32_t Rows = WrappedRowCount(FStructure->RealToPxlX(Count - 1, S), W, Count);
      // Kept as an index because push_back may move the vector's storage; the pointer for
      // StackSeriesRows is formed only after the last row is in.
      const size_t First = FLogicalRows.size();
      for (int32_t K = 0; K < Rows; ++K) {
        TPLogicalRow R;
        R.RowNumber = static_cast<int32_t>(FLogicalRows.size());
        // K is widened before the multiplication, so a long recording cannot overflow 32 bits. At
        // one pixel per sample, W = 100 and 250 samples, the rows cover 0..100, 100..200 and
        // 200..249, each sharing its first sample with the end of the row before.
        R.StartRange = FStructure->RoundPxlToRealX(static_cast<long double>(K) * W, S);
        R.EndRange = std::min(R.StartRange + FStructure->RoundPxlToRealX(W, S), Count - 1);
        R.LineSeries = S;
        // With this reference each row is sized by its own samples; otherwise every row gets the
        // same fixed band.
        if (FAxes->AxisX().ReferenceType() == rtByMinMax) {
          RowExtremes(B, R.StartRange, R.EndRange, R.MinValue, R.MaxValue);
          if (S->DrawNegative())
            Negate(R);
          R.FromPixel = FStructure->RoundRealToPxlY(static_cast<double>(R.MaxValue), S);
          R.ToPixel = std::abs(FStructure->RoundRealToPxlY(static_cast<double>(R.MinValue), S));
        } else {
          int32_t LocalMin = 0;
          int32_t LocalMax = 0;
          // Extremes come from a limited number of points when a time span is set: 250 points per
          // second over 2 seconds asks for 500. Without a span, or if the call fails, the whole
          // series is used.
          if (S->MinMaxFromSeconds > 0 &&
              B.GetLocalMinMaxAsSmallInt(Nearest(S->PointsPerSecond() * S->MinMaxFromSeconds), LocalMin, LocalMax)) {
            R.MinValue = LocalMin;
            R.MaxValue = LocalMax;
          } else {
            R.MinValue = B.Min();
            R.MaxValue = B.Max();
            if (R.RowNumber == 0 && !S->DrawNegative())
              R.RowMaxRealValue = RowMaxSmallInt(B, R.StartRange, R.EndRange);
          }
          if (S->DrawNegative())
            Negate(R);
          R.FromPixel = Band;
          R.ToPixel = Band;
        }
        FLogicalRows.push_back(R);
      }
      const int32_t Height = StackSeriesRows(FLogicalRows.data() + First, Rows, S->RowSpace(),
                                             C != nullptr ? MmToPixelYRounded(*C, S->RowSpaceMM) : 0);
      // The tallest series decides, since the heights are not summed here; the offsets between
      // series come in through TopOffset.
      Extent = std::max(Extent, Height);
    }
  }
  int32_t TopOffset = 0;
  // Called only for the top offset, and only now, because SeriesTopOffset walks the rows just
  // built.
  HorizontalExtent(&TopOffset);
  // With no rows the flag stays set, so the next call tries again.
  if (!FLogicalRows.empty())
    FUpdateScrollBars = false;
  return Extent + TopOffset;
}

void TPGraph::SetScrollRanges(int32_t HorizontalExtentPx, int32_t VerticalExtentPx)
{
  TPScrollBar& H = *FScrollBarHorizontal;
  TPScrollBar& V = *FScrollBarVertical;
  // Wrapped rows fit the width, so there is nothing to scroll sideways.
  if (FWrapping)
    H.SetRange(0);
  else {
    H.SetRange(HorizontalExtentPx);
    H.SetWindow(RowWidth());
  }
  V.SetRange(VerticalExtentPx);
  V.SetWindow(DrawingArea().Height());
  // Visibility comes last because it feeds back into ClientArea: both windows above are measured
  // with the bars as they were on entry. A range of 900 against a window of 600 shows the bar.
  for (TPScrollBar* Bar : {&H, &V})
    if (Bar->ShowWhenNeeded())
      Bar->SetVisible(Bar->Window() < Bar->Range());
}
