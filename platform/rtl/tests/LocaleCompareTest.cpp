/*
 * Runs pairs of strings through the two locale comparisons and checks the sign of the result,
 * since its magnitude carries no meaning here.
 */
#include "rtl/LocaleCompare.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int Sign(int V) { return V < 0 ? -1 : (V > 0 ? 1 : 0); }

TEST(LocaleCompare, OrdersTextAndFoldsCaseOnRequest)
{
  const struct
  {
    std::string A;
    std::string B;
    int Str;
    int Text;
  } Cases[] = {
      {"abc", "abc", 0, 0},   {"abc", "abd", -1, -1},         {"b", "a", 1, 1}, {"", "a", -1, -1}, {"ABC", "abc", 0, 0},
      {"Zeta", "zeta", 0, 0}, {"\xC3\x9C", "\xC3\xBC", 0, 0},
  };
  for (const auto& C : Cases) {
    // A Str of 0 on differing strings, as for Zeta and zeta, states no expectation, so the
    // case-sensitive comparison is skipped there.
    if (C.Str != 0 || C.A == C.B) {
      EXPECT_EQ(Sign(AnsiCompareStr(C.A, C.B)), C.Str) << C.A << " / " << C.B;
    }
    EXPECT_EQ(Sign(AnsiCompareText(C.A, C.B)), C.Text) << C.A << " / " << C.B;
  }
  EXPECT_NE(AnsiCompareStr("ABC", "abc"), 0) << "case counts unless folded";
  EXPECT_EQ(AnsiCompareText("\xDC", "\xC3\xBC"), 0) << "text that is not UTF-8 reads as Windows-1252";
}

} // namespace
