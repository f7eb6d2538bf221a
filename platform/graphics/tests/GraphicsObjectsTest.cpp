/*
 * Checks colour conversion, rounding, fonts, pens, brushes and device queries by exact values.
 * Font heights come from the same rounded scaling that the MulDiv cases pin down, so a change in
 * rounding shows up in both. Each test builds its own objects, but the screen resolution is shared
 * state, which the last test changes and puts back.
 */
#include "graphics/GraphicsObjects.h"
#include "graphics/Colors.h"
#include "graphics/DeviceCaps.h"

#include <gtest/gtest.h>

TEST(Colors, SystemColorsResolveThroughTheFixedTable)
{
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(240, 240, 240));
  EXPECT_EQ(ColorToRGB(clHighlight), RGB(0, 120, 215));
  EXPECT_EQ(ColorToRGB(clWindow), clWhite);
  // As 32 bits this is 0xFF000010: a top byte of FF marks a system colour and the low byte, 16, is
  // its index.
  EXPECT_EQ(clBtnShadow, -16777200);
  EXPECT_EQ(ColorToRGB(clRed), clRed);
  EXPECT_EQ(ColorToRGB(clNone), clNone);
  EXPECT_EQ(GetRValue(RGB(1, 2, 3)), 1);
  EXPECT_EQ(GetGValue(RGB(1, 2, 3)), 2);
  EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
}

TEST(Colors, NamesAndNumbers)
{
  struct Case
  {
    const char* Text;
    TColor Color;
  };
  // Names match in either case; other text is read as a number, with $ for hexadecimal and blue in
  // the high byte.
  for (const Case& C :
       {Case{"clRed", clRed}, Case{"CLMONEYGREEN", clMoneyGreen}, Case{"clBtnFace", clBtnFace}, Case{"clNone", clNone},
        Case{"clMenuBar", clMenuBar}, Case{"255", 255}, Case{"$00FF0000", clBlue}, Case{"-1", -1}})
    EXPECT_EQ(StringToColor(C.Text), C.Color) << C.Text;
  TColor Color = 5;
  EXPECT_FALSE(IdentToColor("Red", Color));
  // A failed lookup leaves the caller's value alone.
  EXPECT_EQ(Color, 5);
  try {
    StringToColor("Deep");
    ADD_FAILURE() << "no exception";
  } catch (const EConvertError& E) {
    EXPECT_STREQ(E.what(), "'Deep' is not a valid integer value");
  }
}

TEST(MulDiv, RoundsHalvesAwayFromZero)
{
  EXPECT_EQ(MulDiv(8, 96, 72), 11);  // 10.67
  EXPECT_EQ(MulDiv(8, 600, 72), 67); // 66.67
  // 1.5 goes to 2 and -1.5 to -2; a zero divisor yields -1.
  EXPECT_EQ(MulDiv(3, 1, 2), 2);
  EXPECT_EQ(MulDiv(-3, 1, 2), -2);
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST(Font, SizeAndHeightFollowItsResolution)
{
  TFont F;
  EXPECT_EQ(F.PixelsPerInch(), 96);
  EXPECT_EQ(F.Height(), -11);
  EXPECT_EQ(F.Size(), 8);
  F.SetSize(10);
  EXPECT_EQ(F.Height(), -13);
  F.SetPixelsPerInch(600);
  // Set again so that the height is worked out at 600: 10 * 600 / 72 = 83.33, negated to -83.
  F.SetSize(10);
  EXPECT_EQ(F.Height(), -83);
}

TEST(Font, AssignAcrossResolutionsKeepsThePointSize)
{
  TFont Screen;
  Screen.SetName("Arial");
  Screen.SetSize(8);
  Screen.SetStyle({fsBold});
  TFont Printer;
  Printer.SetPixelsPerInch(600);
  Printer.Assign(&Screen);
  EXPECT_EQ(Printer.Size(), 8);
  // 8 * 600 / 72 = 66.67; copying the screen's -11 unchanged would shrink the text to about 1
  // point.
  EXPECT_EQ(Printer.Height(), -67);
  EXPECT_EQ(Printer.Name(), "Arial");
  EXPECT_TRUE(Printer.Style().Has(fsBold));
}

TEST(GraphicsObjects, ChangesAreReported)
{
  TPen Pen;
  int Changes = 0;
  Pen.OnChange = [&](TObject*) { ++Changes; };
  Pen.SetColor(clRed);
  // Setting the same colour again reports nothing, so only the first colour and the width count.
  Pen.SetColor(clRed);
  Pen.SetWidth(3);
  EXPECT_EQ(Changes, 2);
  TPen Copy;
  Copy.Assign(&Pen);
  EXPECT_EQ(Copy.Width(), 3);
  EXPECT_EQ(Copy.Color(), clRed);
  TBrush Brush;
  EXPECT_THROW(Brush.Assign(&Pen), EConvertError);
}

TEST(Brush, SettingAColourMakesAClearBrushSolid)
{
  TBrush B;
  B.SetStyle(bsClear);
  B.SetColor(clWhite);
  EXPECT_EQ(B.Style(), bsSolid);
  B.SetStyle(bsClear);
  B.SetColor(clRed);
  EXPECT_EQ(B.Style(), bsSolid);
}

TEST(DeviceCaps, AnswersTheQueryIndices)
{
  const TDeviceCaps C = TDeviceCaps::Make(4800, 6600, 600, 600, TDeviceKind::dkPrinter);
  EXPECT_EQ(C.Get(LOGPIXELSX), 600);
  EXPECT_EQ(C.Get(HORZRES), 4800);
  EXPECT_EQ(C.Get(VERTRES), 6600);
  // Millimetres from pixels: 4800 / 600 * 25.4 = 203.2, and 6600 gives 279.4.
  EXPECT_EQ(C.Get(HORZSIZE), 203);
  EXPECT_EQ(C.Get(VERTSIZE), 279);
  EXPECT_EQ(C.Get(PHYSICALWIDTH), 4800);
  // An unknown index answers 0.
  EXPECT_EQ(C.Get(12345), 0);
  EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 96);
  SetScreenPixelsPerInch(120);
  EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSX), 120);
  // Restores the shared value for tests that expect 96.
  SetScreenPixelsPerInch(96);
}
