// One-pixel lines of a picture recorded for a fine device stay one pixel of a coarser target, in their own colour:
// strokes, one-pixel fills and the dashes of device lines, on page images, on documents and at extreme scales.

#include "graphics/Graphic.h"
#include "graphics/Metafile.h"
#include "graphics/QtGraphics.h"
#include "testing/TestEnvironment.h"
#include "testing/ToolRun.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr TColor Pink = 0xD2D2FF; // (255, 210, 210)

// What a canvas of Dpi draws: one vertical line down the middle of a picture of 20 x 40 millimetres.
using TDrawing = std::function<void(TCanvas& C, int32_t Dpi)>;

int32_t Px(double MM, int32_t Dpi) { return static_cast<int32_t>(MM * Dpi / 25.4 + 0.5); }

// Records Draw against a device of RecordDpi and plays it at its millimetre size on a white bitmap of TargetDpi, whose
// canvas holds a solid brush of TargetBrush.
QImage Played(const TDrawing& Draw, int32_t RecordDpi, int32_t TargetDpi, TColor TargetBrush = clWhite)
{
  TMetafile M;
  {
    TMetafileCanvas C(
        M, TDeviceCaps::Make(Px(20, RecordDpi), Px(40, RecordDpi), RecordDpi, RecordDpi, TDeviceKind::dkPrinter));
    Draw(C, RecordDpi);
  }
  M.SetWidth(Px(20, RecordDpi));
  M.SetHeight(Px(40, RecordDpi));
  TBitmap Target;
  Target.SetPixelsPerInch(TargetDpi, TargetDpi);
  Target.SetSize(Px(20, TargetDpi) + 2, Px(40, TargetDpi) + 2);
  Target.Canvas().Brush().SetColor(TargetBrush);
  Target.Canvas().Draw(0, 0, M);
  return Target.Image().copy();
}

// Per row from 5 to 35 mm: the pixels of exactly Color and the pixels of any other ink.
struct TRowInk
{
  int32_t MinExact = 1 << 30;
  int32_t MaxExact = 0;
  int32_t Other = 0;
};

TRowInk InkAlongRows(const QImage& I, int32_t Dpi, TColor Color)
{
  const QRgb Exact = ToQColor(Color).rgb();
  TRowInk R;
  for (int32_t Y = Px(5, Dpi); Y < Px(35, Dpi); ++Y) {
    int32_t N = 0;
    for (int32_t X = 0; X < I.width(); ++X) {
      const QRgb P = I.pixel(X, Y);
      if (P == Exact)
        ++N;
      else if (P != qRgb(255, 255, 255))
        ++R.Other;
    }
    R.MinExact = std::min(R.MinExact, N);
    R.MaxExact = std::max(R.MaxExact, N);
  }
  return R;
}

// The printer's device line: dashes of Dash pixels every 3 Dash along the line, with a pen of Width.
TDrawing DeviceLine(int32_t Dash, int32_t Width)
{
  return [=](TCanvas& C, int32_t Dpi) {
    C.Pen().SetColor(Pink);
    C.Pen().SetWidth(Width);
    std::vector<TPoint> Points;
    for (int32_t Y = 0; Y < Px(40, Dpi); Y += 3 * Dash) {
      Points.push_back(Point(Px(10, Dpi), Y));
      Points.push_back(Point(Px(10, Dpi), Y + Dash));
    }
    C.PolyPolyline(Points, std::vector<int32_t>(Points.size() / 2, 2));
  };
}

TEST(Hairlines, ALineOfOneDevicePixelStaysOnePixelWhenThePicturePlaysSmaller)
{
  const TDrawing Stroke = [](TCanvas& C, int32_t Dpi) {
    C.Pen().SetColor(Pink);
    C.MoveTo(Px(10, Dpi), 0);
    C.LineTo(Px(10, Dpi), Px(40, Dpi));
  };
  const TDrawing WideStroke = [](TCanvas& C, int32_t Dpi) {
    C.Pen().SetColor(Pink);
    C.Pen().SetWidth(3);
    C.MoveTo(Px(10, Dpi), 0);
    C.LineTo(Px(10, Dpi), Px(40, Dpi));
  };
  const TDrawing Frame = [](TCanvas& C, int32_t Dpi) {
    C.Brush().SetColor(Pink);
    C.FrameRect(Rect(Px(10, Dpi), -5, Px(30, Dpi), Px(40, Dpi) + 5));
  };
  struct TCase
  {
    const char* Name;
    TDrawing Draw;
    int32_t RecordDpi;
    int32_t TargetDpi;
  };
  const TCase Cases[] = {
      {"one-pixel pen, 600 to 96 dpi", Stroke, 600, 96},
      {"pen of 3 pixels, 300 to 96 dpi", WideStroke, 300, 96},
      {"pen of 3 pixels, 1200 to 254 dpi", WideStroke, 1200, 254},
      {"frame of the brush, 300 to 96 dpi", Frame, 300, 96},
      {"frame of the brush, 1200 to 254 dpi", Frame, 1200, 254},
      {"dashes of a 600-dpi printer, to 96 dpi", DeviceLine(2, 1), 600, 96},
      {"dashes of a 600-dpi printer, to 254 dpi", DeviceLine(2, 1), 600, 254},
      {"dashes of a 1200-dpi printer, to 254 dpi", DeviceLine(4, 3), 1200, 254},
      {"dashes of a 1200-dpi printer, to 96 dpi", DeviceLine(4, 3), 1200, 96},
  };
  for (const TCase& K : Cases) {
    const TRowInk Ink = InkAlongRows(Played(K.Draw, K.RecordDpi, K.TargetDpi), K.TargetDpi, Pink);
    EXPECT_EQ(Ink.MinExact, 1) << K.Name;
    EXPECT_EQ(Ink.MaxExact, 1) << K.Name;
    EXPECT_EQ(Ink.Other, 0) << K.Name;
  }
}

// Small outlined shapes recorded for a 600-dpi printer and played smaller lost their pen: a shape thinner than a
// target pixel was outlined in its brush's colour over the pen's, and a clear brush, never recorded, left the fill to
// whatever brush the target canvas held. The pen stays on top, the picture brings its own brush, and a clear brush
// fills nothing, at any size.
TEST(Hairlines, ThinShapesKeepThePenOnTopAndNeverTakeTheTargetsBrush)
{
  enum TTools
  {
    PenAndClearBrush,
    PenAndBrush,
    BrushWithoutPen
  };
  const auto Shape = [](bool Ellipse, int32_t W, int32_t H, TTools Tools) -> TDrawing {
    return [=](TCanvas& C, int32_t Dpi) {
      if (Tools == BrushWithoutPen)
        C.Pen().SetStyle(psClear);
      if (Tools == PenAndClearBrush)
        C.Brush().SetStyle(bsClear);
      else
        C.Brush().SetColor(clYellow);
      const int32_t X = Px(10, Dpi) - W / 2;
      const int32_t Y = Px(20, Dpi) - H / 2;
      if (Ellipse)
        C.Ellipse(X, Y, X + W, Y + H);
      else
        C.Rectangle(X, Y, X + W, Y + H);
    };
  };
  struct TInk
  {
    int32_t Pen = 0;         // black
    int32_t Brush = 0;       // the picture's yellow
    int32_t TargetBrush = 0; // the target canvas's lime
    int32_t Other = 0;
  };
  const auto Count = [](const QImage& I) {
    TInk N;
    for (int32_t Y = 0; Y < I.height(); ++Y)
      for (int32_t X = 0; X < I.width(); ++X) {
        const QRgb P = I.pixel(X, Y);
        if (P == qRgb(0, 0, 0))
          ++N.Pen;
        else if (P == ToQColor(clYellow).rgb())
          ++N.Brush;
        else if (P == ToQColor(clLime).rgb())
          ++N.TargetBrush;
        else if (P != qRgb(255, 255, 255))
          ++N.Other;
      }
    return N;
  };
  // Sizes in pixels of the printer: below one pixel at 96 dpi every way, below one pixel across, 5 millimetres.
  struct TSize
  {
    int32_t W;
    int32_t H;
  };
  for (const bool Ellipse : {false, true})
    for (const TSize Size : {TSize{5, 5}, TSize{3, 120}, TSize{120, 120}})
      for (const int32_t Dpi : {96, 254}) {
        const std::string Name = std::string(Ellipse ? "ellipse" : "rectangle") + " of " + std::to_string(Size.W) +
                                 " x " + std::to_string(Size.H) + " printer pixels at " + std::to_string(Dpi) + " dpi";
        TInk Ink[3];
        for (const TTools Tools : {PenAndClearBrush, PenAndBrush, BrushWithoutPen}) {
          Ink[Tools] = Count(Played(Shape(Ellipse, Size.W, Size.H, Tools), 600, Dpi, clLime));
          std::cout << Name
                    << (Tools == PenAndClearBrush ? ", black pen, clear brush: "
                        : Tools == PenAndBrush    ? ", black pen, yellow brush: "
                                                  : ", yellow brush without pen: ")
                    << Ink[Tools].Pen << " pen, " << Ink[Tools].Brush << " brush, " << Ink[Tools].TargetBrush
                    << " target brush pixels\n";
          EXPECT_EQ(Ink[Tools].TargetBrush, 0) << Name << ", tools " << Tools;
          EXPECT_EQ(Ink[Tools].Other, 0) << Name << ", tools " << Tools;
        }
        // The outline's pixels: a dot below a pixel, a line the shape's height, or the whole outline, 8-connected.
        const double W = Size.W * Dpi / 600.0;
        const double H = Size.H * Dpi / 600.0;
        const double Outline = W < 1 && H < 1 ? 1 : W < 1 ? H - 2 : (Ellipse ? 2.5 : 4) * W - 8;
        EXPECT_GE(Ink[PenAndClearBrush].Pen, Outline) << Name;
        EXPECT_EQ(Ink[PenAndClearBrush].Brush, 0) << Name;
        // The brush adds only inside the pen's outline.
        EXPECT_EQ(Ink[PenAndBrush].Pen, Ink[PenAndClearBrush].Pen) << Name;
        if (W > 4) {
          EXPECT_GT(Ink[PenAndBrush].Brush, 0) << Name;
        }
        EXPECT_GE(Ink[BrushWithoutPen].Brush, W < 1 && H < 1 ? 1 : H - 2) << Name;
        EXPECT_EQ(Ink[BrushWithoutPen].Pen, 0) << Name;
      }
}

// At its own size a device line keeps its dashes, and played larger they keep their length on the paper.
TEST(Hairlines, DashesKeepTheirLengthWhereTheTargetCanShowThem)
{
  for (const auto& [RecordDpi, TargetDpi] : {std::pair{600, 600}, std::pair{600, 1200}}) {
    const QImage I = Played(DeviceLine(2, 1), RecordDpi, TargetDpi);
    const QRgb Exact = ToQColor(Pink).rgb();
    int32_t Lit = 0;
    int32_t Rows = 0;
    for (int32_t Y = Px(5, TargetDpi); Y < Px(35, TargetDpi); ++Y, ++Rows)
      for (int32_t X = 0; X < I.width(); ++X)
        Lit += I.pixel(X, Y) == Exact ? 1 : 0;
    EXPECT_NEAR(Lit, Rows / 3.0, Rows * 0.02) << RecordDpi << " to " << TargetDpi;
  }
}

// A document is read at the reader's resolution: there a device line is one solid line, which the reader shows as
// at least one pixel on every row (here read at 96 and 254 dpi), whether it was drawn there or recorded and played.
TEST(Hairlines, ADocumentHoldsADeviceLineAsOneSolidLine)
{
  const std::string Folder = orvantest::MakeTempFolder("hairlines");
  struct TCase
  {
    const char* Name;
    bool Recorded;
    int32_t Dash;
    int32_t Width;
  };
  for (const TCase& K : {TCase{"drawn, 1200 dpi", false, 4, 3}, TCase{"recorded at 600 dpi", true, 2, 1},
                         TCase{"recorded at 1200 dpi", true, 4, 3}}) {
    const std::string Pdf = Folder + "/line.pdf";
    {
      QPdfWriter Writer(QString::fromStdString(Pdf));
      Writer.setResolution(1200);
      QPainter P(&Writer);
      TCanvas C(&P, TDeviceCaps::Make(Px(20, 1200), Px(40, 1200), 1200, 1200, TDeviceKind::dkPrinter));
      if (K.Recorded) {
        const int32_t Dpi = K.Dash == 2 ? 600 : 1200;
        TMetafile M;
        {
          TMetafileCanvas R(M, TDeviceCaps::Make(Px(20, Dpi), Px(40, Dpi), Dpi, Dpi, TDeviceKind::dkPrinter));
          DeviceLine(K.Dash, K.Width)(R, Dpi);
        }
        M.SetWidth(Px(20, Dpi));
        M.SetHeight(Px(40, Dpi));
        C.Draw(0, 0, M);
      } else {
        DeviceLine(K.Dash, K.Width)(C, 1200);
      }
      C.Detach();
    }
    for (const int32_t Dpi : {96, 254}) {
      const std::string Png = Folder + "/line-" + std::to_string(Dpi);
      ASSERT_EQ(orvantest::RunTool("pdftoppm -r " + std::to_string(Dpi) + " -singlefile -png " +
                                   orvantest::Quoted(Pdf) + " " + orvantest::Quoted(Png))
                    .ExitCode,
                0);
      const QImage I(QString::fromStdString(Png + ".png"));
      ASSERT_FALSE(I.isNull());
      const TRowInk Ink = InkAlongRows(I, Dpi, Pink);
      EXPECT_GE(Ink.MinExact, 1) << K.Name << " at " << Dpi;
      EXPECT_LE(Ink.MaxExact, 1) << K.Name << " at " << Dpi;
    }
  }
}

// A picture played at extreme scales (a zoom of 1% and of 999% of a 96-dpi screen) is drawn at once, and its
// one-pixel line is still one pixel of the target.
TEST(Hairlines, ExtremeScalesKeepTheLineAndEnd)
{
  for (const int32_t TargetDpi : {1, 959}) {
    const QImage I = Played(DeviceLine(2, 1), 600, TargetDpi);
    const QRgb Exact = ToQColor(Pink).rgb();
    int32_t Lit = 0;
    for (int32_t Y = 0; Y < I.height(); ++Y)
      for (int32_t X = 0; X < I.width(); ++X)
        Lit += I.pixel(X, Y) == Exact ? 1 : 0;
    EXPECT_GE(Lit, 1) << TargetDpi;
    EXPECT_LE(Lit, I.height()) << TargetDpi;
  }
}

} // namespace
