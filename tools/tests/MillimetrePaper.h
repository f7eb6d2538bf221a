#pragma once
// Measures of the 13-lead sample's first page at 10 pixels a millimetre, and the output of the standard tools.

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace pagemeasure {

// A pixel of the major grid (RGB 240, 140, 140 as the sample stores it), of the trace (black), or neither.
inline bool IsMajorGrid(QRgb P)
{
  return std::abs(qRed(P) - 240) < 30 && std::abs(qGreen(P) - 140) < 40 && std::abs(qBlue(P) - 140) < 40;
}
inline bool IsTrace(QRgb P) { return qRed(P) < 90 && qGreen(P) < 90 && qBlue(P) < 90; }

// Centres of the runs of major-grid pixels along row Y from X0 to X1.
inline std::vector<double> GridLinesAlongRow(const QImage& Page, int32_t Y, int32_t X0, int32_t X1)
{
  std::vector<double> Centres;
  int32_t RunStart = -1;
  for (int32_t X = X0; X <= X1; ++X) {
    const bool On = X < X1 && IsMajorGrid(Page.pixel(X, Y));
    if (On && RunStart < 0)
      RunStart = X;
    if (!On && RunStart >= 0) {
      Centres.push_back((RunStart + X - 1) / 2.0);
      RunStart = -1;
    }
  }
  return Centres;
}

// The graph rectangles of the 13-lead page in page pixels: margin 6.35 mm, header 42.6 mm, then the detail band.
struct TGraphRect
{
  double Left, Top, Width, Height; // millimetres on the page
};
inline std::vector<TGraphRect> ThirteenLeadGraphs()
{
  std::vector<TGraphRect> Rects;
  constexpr double Lefts[] = {7.4, 69.8, 132.3, 194.7};
  constexpr double Tops[] = {0, 36.5, 73.0};
  constexpr double X0 = 6.35;
  constexpr double Y0 = 6.35 + 42.6;
  for (int32_t Slot = 1; Slot <= 12; ++Slot)
    Rects.push_back({X0 + Lefts[(Slot - 1) % 4], Y0 + Tops[(Slot - 1) / 4], 62.2, 36.2});
  Rects.push_back({X0 + 7.4, Y0 + 109.5, 249.5, 36.2});
  return Rects;
}

// What a command printed on its standard output.
inline std::string CommandOutput(const std::string& Command)
{
  std::string Out;
  if (FILE* P = popen(Command.c_str(), "r")) {
    char Buffer[4096];
    size_t N = 0;
    while ((N = fread(Buffer, 1, sizeof Buffer, P)) > 0)
      Out.append(Buffer, N);
    pclose(P);
  }
  return Out;
}

inline std::vector<std::string> Lines(const std::string& Text)
{
  std::vector<std::string> Result;
  std::istringstream In(Text);
  for (std::string L; std::getline(In, L);)
    Result.push_back(L);
  return Result;
}

// Five-millimetre divisions along the row of Page that crosses the most of them, from 4 to 1 mm above the bottom of
// the graph R (in page millimetres, clear of its lead name): 50 ± 1 px apart at 254 dpi, ten of them 500 ± 3 px.
inline void ExpectDivisionsInGraph(const QImage& Page, const TGraphRect& R)
{
  const auto X0 = static_cast<int32_t>(R.Left * 10) + 3;
  const auto X1 = static_cast<int32_t>((R.Left + R.Width) * 10) - 3;
  std::vector<double> Found;
  const double Bottom = R.Top + R.Height;
  for (int32_t Y = static_cast<int32_t>((Bottom - 4) * 10); Y < static_cast<int32_t>((Bottom - 1) * 10); ++Y) {
    std::vector<double> Row = GridLinesAlongRow(Page, Y, X0, X1);
    if (Row.size() > Found.size())
      Found = std::move(Row);
  }
  ASSERT_GE(Found.size(), 11U);
  for (size_t I = 1; I < Found.size(); ++I)
    EXPECT_NEAR(Found[I] - Found[I - 1], 50, 1) << "between lines " << I - 1 << " and " << I;
  EXPECT_NEAR(Found[10] - Found[0], 500, 3);
}

// The 13-lead page of the sample at 10 pixels a millimetre: the major grid every 5 mm, every trace inside its graph.
inline void ExpectMillimetrePaper(const std::string& PageFile)
{
  const QImage Page(QString::fromStdString(PageFile));
  ASSERT_FALSE(Page.isNull());
  ASSERT_EQ(Page.width(), 2970);
  const std::vector<TGraphRect> Graphs = ThirteenLeadGraphs();
  ExpectDivisionsInGraph(Page, Graphs[0]);

  // No trace pixel outside the graphs within the detail band (the lead names are inside their graphs).
  const auto InsideAGraph = [&](int32_t X, int32_t PY) {
    for (const TGraphRect& R : Graphs)
      if (X >= R.Left * 10 - 1 && X <= (R.Left + R.Width) * 10 + 1 && PY >= R.Top * 10 - 1 &&
          PY <= (R.Top + R.Height) * 10 + 1)
        return true;
    return false;
  };
  int32_t Outside = 0;
  int32_t Inside = 0;
  for (int32_t PY = static_cast<int32_t>(Graphs[0].Top * 10); PY < static_cast<int32_t>((Graphs[12].Top + 36.2) * 10);
       ++PY)
    for (int32_t X = 0; X < Page.width(); ++X)
      if (IsTrace(Page.pixel(X, PY)))
        ++(InsideAGraph(X, PY) ? Inside : Outside);
  EXPECT_EQ(Outside, 0);
  EXPECT_GT(Inside, 10000);
}

} // namespace pagemeasure
