/*
 * Checks that categories 1 and 2 become S and C while other numbers print as they are, and how
 * comma lists grow.
 */
#include "utExportCommon.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ExportCommon, CategorySymbol)
{
  const std::vector<std::pair<int32_t, const char*>> Cases{{1, "S"}, {2, "C"}, {0, "0"}, {3, "3"}, {-1, "-1"}};
  for (const auto& [Category, Symbol] : Cases) {
    TScpAttributes A;
    A.Category = Category;
    EXPECT_EQ(A.ScpCategoryToSymbol(), Symbol) << Category;
  }
}

TEST(ExportCommon, CommaItems)
{
  EXPECT_EQ(AppendCommaItem("", "I"), "I");
  EXPECT_EQ(AppendCommaItem("I", "II"), "I,II");
  // Only an empty list suppresses the comma; an empty item still adds one.
  EXPECT_EQ(AppendCommaItem("I,II", ""), "I,II,");
  EXPECT_EQ(AppendCommaItem("", ""), "");
}
