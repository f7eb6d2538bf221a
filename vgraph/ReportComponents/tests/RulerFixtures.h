#pragma once
// Rulers for the tests of the board report components: rulers made as the report templates make them, and
// measurements of drawn notches and labels. The printers come from the report engine's test kit.

#include "../ppVGraph.h"

#include "classes/ComponentLoader.h"
#include "report/tests/PrinterTestKit.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rulerfixtures {

using namespace reporttest;

// The millimetre ruler of the shared footer: 10 mm hold 10 units, a major notch every 10 mm and one every millimetre.
inline const TRulerTemplate MillimetreRuler{10, 10, 10, 1, arClient, 120, 16};

// A ruler as a template holds it: the component and right after it its graph control, made while Owner loads; once
// loaded, its board is aligned arNone and sized from its graph, as the report module does.
inline TppVGraph* LoadRuler(TComponent& Owner, const std::string& Name, const TRect& Microns,
                            const TRulerTemplate& T = MillimetreRuler)
{
  TppVGraph* Ruler = nullptr;
  {
    TComponentLoader Loader(Owner);
    Ruler = TComponent::Create<TppVGraph>(Owner);
    Ruler->SetName(Name);
    Ruler->SetmmBounds(Microns.Left, Microns.Top, Microns.Width(), Microns.Height());
    CreateRulerControl(*Ruler, T);
    Loader.Finish();
  }
  TVGraph* Graph = Ruler->VGraph();
  Graph->VBoard->SetAlign(arNone);
  Graph->VBoard->SetHeight(Graph->Height());
  Graph->VBoard->SetWidth(Graph->Width());
  return Ruler;
}

inline bool IsInk(QRgb C) { return qGray(C) < 160; }

// The bounding box of the dark pixels of Image inside Area (the whole image when Area is null).
inline QRect InkBox(const QImage& Image, QRect Area = {})
{
  if (Area.isNull())
    Area = Image.rect();
  QRect Box;
  for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
    for (int X = Area.left(); X <= Area.right(); ++X)
      if (IsInk(Image.pixel(X, Y)))
        Box = Box.united(QRect(X, Y, 1, 1));
  return Box;
}

// The first columns of the runs of dark pixels along row Y of Image.
inline std::vector<int> InkColumns(const QImage& Image, int Y)
{
  std::vector<int> Starts;
  bool In = false;
  for (int X = 0; X < Image.width(); ++X) {
    const bool Ink = IsInk(Image.pixel(X, Y));
    if (Ink && !In)
      Starts.push_back(X);
    In = Ink;
  }
  return Starts;
}

// The notches of a ruler drawn in Image inside Area: their columns along the last row of ink (every notch reaches
// down to the axis there).
inline std::vector<int> NotchColumns(const QImage& Image, const QRect& Area = {})
{
  const QRect Box = InkBox(Image, Area);
  if (Box.isNull())
    return {};
  return InkColumns(Image.copy(Box), Box.height() - 1);
}

// Whether Count pixels of Image from From on, Step apart, are all black.
inline bool BlackLine(const QImage& Image, QPoint From, QPoint Step, int Count)
{
  for (int N = 0; N < Count; ++N, From += Step)
    if (!Image.valid(From) || Image.pixel(From) != qRgb(0, 0, 0))
      return false;
  return true;
}

// The centres of the scale labels of a ruler drawn in Image inside Box (the ruler's ink): the groups of columns with
// ink above the minor notches (whose tops the notch at column MinorNotch gives), apart by more than Gap pixels.
inline std::vector<double> LabelCentres(const QImage& Image, const QRect& Box, int MinorNotch, int Gap)
{
  int NotchTop = Box.bottom();
  while (NotchTop > Box.top() && IsInk(Image.pixel(MinorNotch, NotchTop - 1)))
    --NotchTop;
  std::vector<double> Centres;
  int First = -1;
  int Last = -1;
  for (int X = Box.left(); X <= Box.right() + Gap + 1; ++X) {
    bool Ink = false;
    for (int Y = Box.top(); Y < NotchTop - 1 && X <= Box.right() && !Ink; ++Y)
      Ink = IsInk(Image.pixel(X, Y));
    if (Ink) {
      if (First < 0)
        First = X;
      Last = X;
    } else if (First >= 0 && X - Last > Gap) {
      Centres.push_back((First + Last) / 2.0);
      First = -1;
    }
  }
  return Centres;
}

// The mean distance between neighbouring entries.
inline double MeanPitch(const std::vector<int>& Columns)
{
  if (Columns.size() < 2)
    return 0;
  return static_cast<double>(Columns.back() - Columns.front()) / static_cast<double>(Columns.size() - 1);
}

// Graphic drawn at Scale times its frame onto a white image with a margin of Margin pixels.
inline QImage Rendered(const TGraphic& Graphic, int32_t Scale, int32_t Margin = 0)
{
  const int32_t W = Graphic.Width() * Scale;
  const int32_t H = Graphic.Height() * Scale;
  QImage Image(W + 2 * Margin, H + 2 * Margin, QImage::Format_RGB32);
  Image.fill(Qt::white);
  QPainter Painter(&Image);
  TCanvas Canvas(&Painter, TDeviceCaps::Make(Image.width(), Image.height(), 96 * Scale, 96 * Scale));
  Canvas.StretchDraw(Bounds(Margin, Margin, W, H), Graphic);
  Canvas.Detach();
  return Image;
}

} // namespace rulerfixtures
