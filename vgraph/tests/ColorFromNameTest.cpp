/*
 * Table-driven checks of how ColorFromName turns text into a TColor: the project's own colour
 * names first, then the cl constants, then numbers, with EConvertError for other text.
 */
#include "Buffers.h"

#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TColorCase
{
  std::string Name;
  TColor Color;
};

TEST(ColorFromName, OwnNamesThenColourConstantsThenNumbers)
{
  // Names match in either letter case. Numbers hold red in the low byte, so 0xFF0000 is blue;
  // -16777201 is 0xFF00000F as a signed 32-bit value.
  const std::vector<TColorCase> Cases = {
      {"Light Pink", RGB(245, 156, 148)},
      {"DEEP PINK", RGB(238, 46, 76)},
      {"light blue", RGB(76, 207, 255)},
      {"Deep Blue", RGB(0, 169, 236)},
      {"clRed", clRed},
      {"CLMONEYGREEN", clMoneyGreen},
      {"clBtnFace", clBtnFace},
      {"clNone", clNone},
      {"255", 255},
      {"$00FF00", clLime},
      {"0xFF0000", clBlue},
      {"-16777201", clBtnFace},
  };
  for (const TColorCase& C : Cases)
    EXPECT_EQ(ColorFromName(C.Name), C.Color) << C.Name;
}

TEST(ColorFromName, OtherTextRaisesTheConversionError)
{
  // The doubled space is not collapsed.
  for (const char* Text : {"Pink", "", "Light  Pink", "12px"}) {
    try {
      ColorFromName(Text);
      ADD_FAILURE() << Text;
    } catch (const EConvertError& E) {
      EXPECT_EQ(E.Message(), "'" + std::string(Text) + "' is not a valid integer value");
    }
  }
}

} // namespace
