/*
 * Paints a board onto 600-dpi bitmap pages, recorded metafiles and a stand-alone printer canvas,
 * then checks the resulting rectangles, pixels and board state. The painting tests build a
 * TGraphSetup, switch on only the decorations they need, paint through PaintDC, PaintDCCur or
 * PrintCur, and read DeviceResult before they trust the picture. StateOf turns the board into
 * named strings, so that a comparison before and after a paint shows which value moved. The last
 * two tests paint nothing: they cover the defaults and copies of the device setup and the board's
 * shortcut setters.
 */
#include "../VGraph.h"
#include "BoardFixtures.h"

#include "graphics/Graphic.h"
#include "graphics/Metafile.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace boardfixtures;

namespace {

// ColorToRGB resolves system colours first. The channels are then repacked, because a TColor keeps
// red in its low byte and a QRgb keeps blue there. qRgb also sets full alpha, so the result can be
// compared directly with QImage::pixel.
QRgb Rgb(TColor C)
{
  const TColor R = ColorToRGB(C);
  return qRgb(GetRValue(R), GetGValue(R), GetBValue(R));
}

// A graph made at run time, with its board, owned by one root.
struct TGraphSetup
{
  // The order of these members matters: each is initialised from the ones above it. B and GB are
  // bound once, to the board the graph has at construction, so a test that gives the graph another
  // board must not go on using them.
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  TVGraph* Graph = TComponent::Create<TVGraph>(*Root);
  TVBoard& B = *Graph->VBoard;
  TGraphBoard& GB = *Graph->VBoard->GB();

  // Nothing drawn but what a test turns on.
  void Bare() { ClearDecorations(GB); }
  // A measurement ruler as the report templates hold them: 162 x 16, ticks below, labels below.
  void Ruler(int32_t Width = 162, int32_t Height = 16)
  {
    // Clearing comes first, since the steps below switch on again just the ticks that a ruler
    // needs.
    Bare();
    B.HorzScrollBar()->SetVisible(false);
    B.VertScrollBar()->SetVisible(false);
    B.SetAlign(arNone);
    B.SetBounds(3, 3, Width, Height);
    GB.Structure()->X()->AxisReference()->SetLocate(2);
    // Negative lengths turn the ticks inwards, onto the board itself, where a paint of the board
    // alone shows them. A positive length draws them outside its edge, in the margin of the graph.
    GB.Notches()->Major()->SetLen(-3);
    GB.Notches()->Minor()->SetLen(-2);
    // With ten parts to a centimetre the minor ticks stand 1 mm apart, which is the spacing the
    // ruler tests measure.
    GB.Notches()->Minor()->SetSubDivisionsX(10);
    GB.Notches()->SetOverlapping(true);
    GB.Notches()->Major()->SetVisibleX({nxDown});
    GB.Notches()->Minor()->SetVisibleX({nxDown});
  }
};

// W and H are pixels, not paper sizes. The resolution is what makes the bitmap act as a printer
// page: at 600 dpi a screen pixel of 1/96 inch covers 6.25 page pixels.
std::unique_ptr<TBitmap> Page(int32_t W, int32_t H, int32_t Dpi)
{
  auto P = std::make_unique<TBitmap>();
  P->SetPixelsPerInch(Dpi, Dpi);
  P->SetSize(W, H);
  return P;
}

// The board's state that a device paint must leave as it found it, as named values.
std::vector<std::string> StateOf(TVBoard& B)
{
  TGraphBoard& G = *B.GB();
  // Every number becomes text with six decimals, so smaller differences go unnoticed and a set
  // flag reads exactly "StructureChanged=1.000000". Two tests search for that text, so a change of
  // format here must be made there too.
  auto N = [](const char* Name, long double V) {
    return std::string(Name) + "=" + std::to_string(static_cast<double>(V));
  };
  const TScrollState Sc = B.GetScrollState();
  const TPaintState F = B.SavePaintState();
  // Vectors are compared entry by entry. The name inside each string is what makes a failure
  // readable, so a new value needs its own name.
  return {N("Left", B.Left()),
          N("Top", B.Top()),
          N("Width", B.Width()),
          N("Height", B.Height()),
          N("ZoomX", G.Zoom()->X()->Reality()),
          N("ZoomY", G.Zoom()->Y()->Reality()),
          N("FuctorX", B.FuctorX()),
          N("FuctorY", B.FuctorY()),
          N("UWidth", B.DeviceSetup()->UWidth()),
          N("UHeight", B.DeviceSetup()->UHeight()),
          N("PxlPerSmX", B.PxlPerSmX()),
          N("PxlPerSmY", B.PxlPerSmY()),
          N("LocateX", G.Structure()->X()->AxisReference()->Locate()),
          N("LocateY", G.Structure()->Y()->AxisReference()->Locate()),
          N("PercentX", G.Structure()->X()->AxisReference()->Percent()),
          N("PercentY", G.Structure()->Y()->AxisReference()->Percent()),
          N("PxlPerUnitX", B.PxlPerUnitX()),
          N("PxlPerUnitY", B.PxlPerUnitY()),
          N("PxlOfX0", B.PxlOfX0()),
          N("PxlOfY0", B.PxlOfY0()),
          N("Bevel", B.BevelWidth()),
          N("VPosition", Sc.VPosition),
          N("HPosition", Sc.HPosition),
          N("VRange", Sc.VRange),
          N("HRange", Sc.HRange),
          N("CurveChanged", F.CurveChanged),
          N("StructureChanged", F.StructureChanged),
          N("BitmapSizeChanged", F.BitmapSizeChanged),
          N("PaintFirstTime", F.PaintFirstTime),
          N("OnResizing", F.OnResizing),
          N("BoardRight", B.BoardRect.Right),
          N("BoardBottom", B.BoardRect.Bottom),
          N("Locks", B.LockCount()),
          N("Requests", B.RequestDraw()),
          "ResizeX=" + B.ResizePercentX()};
}

// Checks spacing, colours and line width of the millimetre grid in one pixel row of the page.
TEST(VGraphDevice, MillimetreLinesAt600DpiAre600Over25Point4PixelsApart)
{
  TGraphSetup S;
  S.Bare();
  S.B.SetBounds(25, 25, 151, 60); // 4 cm wide on the screen
  TGridXY& GX = *S.GB.Grid()->X();
  GX.Major()->SetVisible(true);
  GX.Major()->Pen()->SetColor(clBlue);
  GX.Minor()->SetVisible(true);
  GX.Minor()->Pen()->SetColor(clSilver);
  S.B.SetDrawMillimetreDivisions(true);
  S.GB.Structure()->X()->AxisReference()->SetLocate(0);
  auto P = Page(1000, 400, 600);
  S.B.PaintDCCur(&P->Canvas(), 1, 1, 0, 0, {smLeftPxl, smTopPxl}, false);
  ASSERT_TRUE(S.B.DeviceResult().Success);
  // Right and bottom are the last pixels, not the size: 151 x 6.25 = 943.75 rounds to 944 and ends
  // at 943, and 60 x 6.25 = 375 ends at 374.
  EXPECT_EQ(S.B.DeviceResult().OriginRect, Rect(0, 0, 943, 374)); // 151 x 60 screen pixels at 6.25 times

  const QImage& I = P->Image();
  const std::vector<int> Lines = RunStarts(I, 200);
  // A millimetre is 23.62 pixels, so whole-pixel lines can only be 23 or 24 apart. About 39 of
  // them fit into 944 pixels; asking for 38 leaves room at the edge.
  const long double PerMm = 600.0L / 25.4L;
  ASSERT_GE(Lines.size(), 38u);
  for (size_t K = 1; K < Lines.size(); ++K) {
    const int Gap = Lines[K] - Lines[K - 1];
    EXPECT_TRUE(Gap == 23 || Gap == 24) << "gap " << Gap << " before line " << K;
  }
  // Every tenth millimetre is a major line, within a pixel of where 10 mm of paper ends.
  for (size_t K = 9; K < Lines.size(); K += 10) {
    // The first line found is that of 1 mm, so index K belongs to K + 1 mm. For K = 9 the ideal is
    // 236.22, which allows column 235 or 236.
    const long double Ideal = (K + 1) * PerMm;
    EXPECT_LE(std::fabs(Lines[K] + 1 - static_cast<double>(Ideal)), 1.0) << "the line of " << K + 1 << " mm";
    EXPECT_EQ(I.pixel(Lines[K], 200), Rgb(clBlue));
  }
  EXPECT_EQ(I.pixel(Lines[0], 200), Rgb(clSilver));
  EXPECT_EQ(I.pixel(Lines[4], 200), Rgb(clBlue)); // the 5-mm line of the subdivision grid
  // Solid pens of one pixel are two pixels wide at 600 dpi.
  EXPECT_NE(I.pixel(Lines[0] + 1, 200), 0xFFFFFFFFu);
  EXPECT_EQ(I.pixel(Lines[0] + 2, 200), 0xFFFFFFFFu);
}

// Each case changes one or two inputs of the same 162 x 16 ruler and compares the right edges in
// three kinds of pixels.
TEST(VGraphDevice, SizesAndPlacesOnTheDevice)
{
  struct TCase
  {
    const char* Name;
    TMeasureUnit Unit;
    int32_t PxlPerUnitX;
    long double UWidth;
    long double Zoom;
    bool ByBitmap;
    long double X;
    TSizesModes Modes;
    // Left and OriginRight count the pixels that are drawn into, with the last one included;
    // DvcRight is the width in device pixels without the offset; ScrRight is the width in screen
    // pixels. For 3 cm: 3 x 236.22 = 708.66 gives 709 on the device, 708 as last pixel, and 113 on
    // the screen. At 5 pixels per inch, 1012 / 600 x 5 = 8.4 gives 8 pixels, the last being 7.
    int32_t Left, OriginRight, DvcRight, ScrRight;
  };
  const TCase Cases[] = {
      // 162 pixels of a 96-dpi screen are 1012.5 pixels at 600 dpi, to even.
      {"own size", muSm, 0, 0, 1, false, 0, {smLeftPxl, smTopPxl}, 0, 1011, 1012, 162},
      {"twice the zoom", muSm, 0, -1, 2, false, 0, {smLeftPxl, smTopPxl}, 0, 2024, 2025, 324},
      {"5 pixels per inch", muInch, 5, 0, 1, false, 0, {smLeftPxl, smTopPxl}, 0, 7, 1012, 162},
      {"a screen bitmap for the printer", muSm, -1, 0, 1, true, 0, {smLeftPxl, smTopPxl}, 0, 161, 1012, 162},
      {"10 mm from the left", muMm, 0, 0, 1, false, 10, {smTopPxl}, 240, 1251, 1012, 162}, // 10 x Round(23.6)
      {"3 cm wide", muSm, 0, 3, 1, false, 0, {smLeftPxl, smTopPxl}, 0, 708, 709, 113},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A new graph for every case keeps the unit, zoom and pixel settings of one case out of the
    // next.
    TGraphSetup S;
    S.Ruler();
    TDeviceSetup& D = *S.B.DeviceSetup();
    D.SetMeasureUnit(C.Unit);
    D.SetPxlPerUnitX(C.PxlPerUnitX);
    S.GB.Zoom()->X()->SetReality(C.Zoom);
    auto P = Page(2600, 300, 600);
    S.B.PaintDC(&P->Canvas(), 1, 1, C.X, 0, C.UWidth, 0, C.Modes, C.ByBitmap);
    ASSERT_TRUE(S.B.DeviceResult().Success);
    EXPECT_EQ(S.B.DeviceResult().OriginRect.Left, C.Left);
    EXPECT_EQ(S.B.DeviceResult().OriginRect.Right, C.OriginRight);
    EXPECT_EQ(S.B.DeviceResult().DvcRect.Right, C.DvcRight);
    EXPECT_EQ(S.B.DeviceResult().ScrRect.Right, C.ScrRight);
    // The height is the same in all cases, 16 x 6.25 = 100 pixels, because only horizontal
    // settings vary.
    EXPECT_EQ(S.B.DeviceResult().OriginRect.Bottom, 99);
  }
}

TEST(VGraphDevice, TheBoardIsLeftAsItWasAlsoWhenPaintingFails)
{
  TGraphSetup S;
  S.Ruler();
  // Values away from the defaults: a paint that put back defaults instead of the earlier values
  // would be caught.
  S.B.SetResizePercentX("20");
  S.GB.Structure()->Y()->OneDivision()->SetFuctor(0.6L);
  S.GB.Zoom()->X()->SetReality(2);
  // Painting once settles the pending layout, so the state taken next has StructureChanged at 0.
  S.B.Paint();
  const std::vector<std::string> Before = StateOf(S.B);
  auto P = Page(1200, 300, 600);
  // The factors 1 and 0.6 are those the board already has, so here even StructureChanged must stay
  // the same.
  S.B.PaintDCCur(&P->Canvas(), 1, 0.6L, 0, 0, {smLeftPxl, smTopPxl}, false);
  EXPECT_TRUE(S.B.DeviceResult().Success);
  EXPECT_EQ(StateOf(S.B), Before);
  // Other factors go through their setters and back: the geometry is marked for a new layout, nothing else moves.
  S.B.PaintDCCur(&P->Canvas(), 1, 1, 0, 0, {smLeftPxl, smTopPxl}, false);
  std::vector<std::string> After = StateOf(S.B);
  for (std::string& V : After)
    if (V == "StructureChanged=1.000000")
      V = "StructureChanged=0.000000";
  EXPECT_EQ(After, Before);
  // Clears the layout mark left by the paint above; without this the last comparison with Before
  // would fail on it.
  S.B.Paint();

  // A device that reports no pixels: the error, no success, nothing changed.
  QImage Image(200, 200, QImage::Format_RGB32);
  QPainter Painter(&Image);
  // The two zeros are the resolution, the value from which the pixels per unit are worked out.
  TDeviceCaps Caps = TDeviceCaps::Make(200, 200, 0, 0, TDeviceKind::dkPrinter);
  TCanvas Broken(&Painter, Caps);
  try {
    S.B.PaintDCCur(&Broken, 1, 0.6L, 0, 0, {smLeftPxl, smTopPxl}, false);
    ADD_FAILURE() << "no error";
  } catch (const EVBoardException& E) {
    EXPECT_EQ(E.Message(), "Device error: Pixel per unit = 0");
  }
  Broken.Detach();
  // The paints before this one succeeded, so the failed call itself must have taken Success back.
  EXPECT_FALSE(S.B.DeviceResult().Success);
  EXPECT_EQ(StateOf(S.B), Before);
}

// Regression: restoring the factors ran the curve fitting inside a destructor; a curve that cannot be fitted raised
// there again while the first error was leaving, and the program ended.
TEST(VGraphDevice, ACurveThatCannotBeFittedRaisesAndLeavesTheBoardAsItWas)
{
  TGraphSetup S;
  auto* Curve = TComponent::Create<TVCurve>(*S.Root);
  Curve->SetPointsMode(pmValuesY);
  Curve->SetClipStyle(csClip);
  for (const long double Y : {0.5L, -0.5L, 0.25L})
    Curve->YValues()->AddFloat(Y);
  S.B.Add(Curve);
  // Vertical alignment makes the curve part of the fitting, which is what a change of factor runs
  // again.
  S.B.SetAlignCurves({acVertical});
  S.B.Paint();
  // The bad sample is added only after a good paint, so that the state compared below comes from a
  // board that was laid out properly.
  Curve->YValues()->AddFloat(std::numeric_limits<long double>::quiet_NaN());
  const std::vector<std::string> Before = StateOf(S.B);
  auto P = Page(1200, 800, 600);
  EXPECT_THROW(S.B.PaintDCCur(&P->Canvas(), 1, 0.6L, 0, 0, {smLeftPxl, smTopPxl}, false), EInvalidOp);
  EXPECT_FALSE(S.B.DeviceResult().Success);
  // The factor went through its setter and back: the geometry is marked for a new layout, nothing else moved.
  std::vector<std::string> After = StateOf(S.B);
  std::replace(After.begin(), After.end(), std::string("StructureChanged=1.000000"),
               std::string("StructureChanged=0.000000"));
  EXPECT_EQ(After, Before);
  // The board still answers for its curve's points once the bad sample is gone.
  Curve->YValues()->SetCount(3);
  EXPECT_NO_THROW(S.B.GoGetCurrPointInfo(Curve, 2));
}

TEST(VGraphDevice, ARulerOnARecordedPictureForThePrinter)
{
  TGraphSetup S;
  S.Ruler();
  S.GB.Scale()->SetVisibleX({nxDown});
  S.GB.Scale()->Font()->SetName("Arial");
  std::vector<std::string> Labels;
  S.B.OnScaleX = [&](TObject*, int32_t, long double, TVCurve*, std::string& Text) { Labels.push_back(Text); };
  TMetafile M;
  {
    // The canvas lives in its own block because the recording reaches the metafile when the canvas
    // is destroyed. The metafile has no resolution to offer while recording, so the caps supply
    // 600 dpi.
    TMetafileCanvas MC(M, TDeviceCaps::Make(5000, 7000, 600, 600, TDeviceKind::dkPrinter));
    S.B.PaintDCCur(&MC, 1, 1, 0, 0, {smLeftPxl, smTopPxl}, false);
  }
  ASSERT_TRUE(S.B.DeviceResult().Success);
  EXPECT_FALSE(M.Empty());
  EXPECT_FALSE(Labels.empty());
  EXPECT_EQ(Labels.front(), "0");
  // Played back at the printer's resolution, the millimetre ticks stand 600 / 25.4 pixels apart.
  auto P = Page(1100, 200, 600);
  P->Canvas().Draw(0, 0, M);
  // The ruler is 100 pixels high here, so row 96 crosses the ticks close to its lower edge.
  const std::vector<int> Ticks = RunStarts(P->Image(), 96);
  ASSERT_GE(Ticks.size(), 30u);
  for (size_t K = 1; K < 30; ++K)
    EXPECT_NEAR(Ticks[K] - Ticks[K - 1], 23.6, 1.0) << K;
}

// Label images are kept from drawing to drawing: labels drawn after their font changed must show the new font.
TEST(VGraphDevice, RulerLabelsOnRecordedPicturesFollowTheirFont)
{
  TGraphSetup S;
  S.Ruler();
  S.GB.Scale()->SetVisibleX({nxDown});
  S.GB.Scale()->Font()->SetName("Arial");
  // Records and plays back a new metafile on each call, so only the board can carry a label image
  // from one picture to the next. The copy gives the caller pixels that do not depend on the local
  // page.
  const auto Played = [&S] {
    TMetafile M;
    {
      TMetafileCanvas MC(M, TDeviceCaps::Make(5000, 7000, 600, 600, TDeviceKind::dkPrinter));
      S.B.PaintDCCur(&MC, 1, 1, 0, 0, {smLeftPxl, smTopPxl}, false);
    }
    EXPECT_TRUE(S.B.DeviceResult().Success);
    auto P = Page(1100, 200, 600);
    P->Canvas().Draw(0, 0, M);
    return P->Image().copy();
  };
  // The limit on green leaves out white paper and the pale edges of smoothed letters; only
  // strongly red pixels count.
  const auto RedPixels = [](const QImage& I) {
    int N = 0;
    for (int Y = 0; Y < I.height(); ++Y)
      for (int X = 0; X < I.width(); ++X)
        N += qRed(I.pixel(X, Y)) > 200 && qGreen(I.pixel(X, Y)) < 80 ? 1 : 0;
    return N;
  };
  TFont& Font = *S.GB.Scale()->Font();
  const int32_t Size = Font.Size();
  const TColor Color = Font.Color();
  const QImage First = Played();
  EXPECT_EQ(RedPixels(First), 0);
  // Colour, size and style change one after another, so that a label image kept in spite of any
  // one of them shows up. Going back to the first font must give the first picture again, pixel
  // for pixel.
  Font.SetColor(clRed);
  const QImage Red = Played();
  EXPECT_GT(RedPixels(Red), 20);
  Font.SetSize(Size * 2);
  const QImage Larger = Played();
  EXPECT_GT(RedPixels(Larger), RedPixels(Red));
  Font.SetStyle({fsBold});
  EXPECT_GT(RedPixels(Played()), RedPixels(Larger));
  Font.SetStyle({});
  Font.SetSize(Size);
  Font.SetColor(Color);
  EXPECT_EQ(Played(), First);
}

TEST(VGraphDevice, PrintingPaintsOnThePrintersDocument)
{
  TGraphSetup S;
  S.Ruler();
  SetVGraphPrinterCanvas(nullptr);
  try {
    S.B.PrintCur(1, 0, {smTopPxl}, false);
    ADD_FAILURE() << "no error";
  } catch (const EInvalidOperation& E) {
    EXPECT_EQ(E.Message(), "No printer is installed");
  }
  // A 600-dpi sheet as the printer's document.
  const std::unique_ptr<TBitmap> Sheet = Page(1600, 800, 600);
  // The function refers to the local Sheet and stays set beyond this test. It is therefore removed
  // right after printing, before an ASSERT can leave the test early.
  SetVGraphPrinterCanvas([&Sheet]() -> TCanvas& { return Sheet->Canvas(); });
  S.B.PrintCur(1, 0, {smTopPxl}, false);
  SetVGraphPrinterCanvas(nullptr);
  ASSERT_TRUE(S.B.DeviceResult().Success);
  // One centimetre from the left edge at 600 dpi: 1 x Round(600 / 2.54) pixels; the ruler at its own size.
  EXPECT_EQ(S.B.DeviceResult().OriginRect, Rect(236, 0, 236 + 1011, 99));
  const std::vector<int> Ticks = RunStarts(Sheet->Image(), 96);
  ASSERT_GE(Ticks.size(), 30u);
  EXPECT_GE(Ticks.front(), 236);
  EXPECT_LE(Ticks.back(), 236 + 1011);
  for (size_t K = 1; K < 30; ++K)
    EXPECT_NEAR(Ticks[K] - Ticks[K - 1], 23.6, 1.0) << K;
}

TEST(VGraphDevice, DeviceSetupDefaultsAndCopies)
{
  TDeviceSetup D;
  EXPECT_EQ(D.BevelHighlight(), 16776960);
  EXPECT_EQ(D.BevelShadow(), -16777200);
  EXPECT_TRUE(D.Stretch());
  EXPECT_EQ(D.ZoomX(), 0);
  EXPECT_EQ(D.ScrollPosV(), -1);
  EXPECT_TRUE(D.FirstCreate());
  D.SetFuctorX(3);
  D.SetUWidth(5);
  // Marking the setup as newly created resets it: the factor goes from 3 to 1, the width from 5 to
  // 0, and ZoomX becomes -1.
  D.SetFirstCreate(true);
  EXPECT_EQ(D.FuctorX(), 1);
  EXPECT_EQ(D.UWidth(), 0);
  EXPECT_EQ(D.ZoomX(), -1);
  D.SetFirstCreate(false);
  D.SetFuctorY(2);
  D.SetMeasureUnit(muMm);
  D.FramePen().SetColor(clRed);
  D.Left = 7;
  D.Right = 9;
  TDeviceSetup C;
  // C starts with FirstCreate true, so the false read below was copied. Left travels with the
  // copy, Right does not, and a null source leaves everything as it is.
  C.Assign(&D);
  EXPECT_EQ(C.FuctorY(), 2);
  EXPECT_EQ(C.MeasureUnit(), muMm);
  EXPECT_EQ(C.FramePen().Color(), clRed);
  EXPECT_FALSE(C.FirstCreate());
  EXPECT_EQ(C.ZoomX(), -1);
  EXPECT_EQ(C.Left, 7);
  EXPECT_EQ(C.Right, 0);
  C.Assign(nullptr);
  EXPECT_EQ(C.FuctorY(), 2);
}

TEST(VGraphDevice, SettingsHelpers)
{
  TGraphSetup S;
  std::vector<TColor> Order;
  // Each pen reports its change with a number, which makes the order of the two setters visible.
  S.GB.Grid()->X()->Minor()->Pen()->OnChange = [&](TObject*) { Order.push_back(1); };
  S.GB.Grid()->X()->Major()->Pen()->OnChange = [&](TObject*) { Order.push_back(2); };
  S.B.SetMajorMinorGridColor(clSilver, clRed);
  EXPECT_EQ(Order, (std::vector<TColor>{1, 2})); // the minor colour first
  EXPECT_EQ(S.GB.Grid()->Y()->Major()->Pen()->Color(), clSilver);
  EXPECT_EQ(S.GB.Grid()->Y()->Minor()->Pen()->Color(), clRed);
  S.B.UpdateMinorGrid(true, clBlue, clGreen);
  EXPECT_TRUE(S.B.DrawMillimetreDivisions());
  EXPECT_EQ(S.GB.Grid()->X()->Major()->Pen()->Color(), clBlue);
  S.B.SetXPercent(30);
  EXPECT_EQ(S.GB.Structure()->X()->AxisReference()->Percent(), 30);
  EXPECT_EQ(S.B.ResizePercentX(), "30");
  auto* C = TComponent::Create<TVCurve>(*S.Root);
  // The tag is the key by which GetVCurveByLeadType finds a curve; an unknown key gives null.
  C->SetTag(7);
  S.B.Add(C);
  EXPECT_EQ(S.B.GetVCurveByLeadType(7), C);
  EXPECT_EQ(S.B.GetVCurveByLeadType(8), nullptr);
  EXPECT_EQ(S.B.CurvesCount(), 1);
  // The full lock reaches the curves as well as the board, and the full unlock must release both.
  S.B.FullLockPaint();
  EXPECT_TRUE(C->PaintIsLocked());
  EXPECT_TRUE(S.B.LockedPaint());
  S.B.FullUnLockPaint();
  EXPECT_FALSE(C->PaintIsLocked());
  EXPECT_FALSE(S.B.LockedPaint());
}

} // namespace
