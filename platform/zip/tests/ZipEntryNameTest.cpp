/*
 * Checks a table of entry names against the bare file names expected: both slashes separate
 * folders, and a last part that is empty, "." or ".." gives an empty name.
 */
#include "ZipEntryName.h"

#include <gtest/gtest.h>

TEST(ZipEntryName, ReducesEveryNameToABareFileName)
{
  const struct
  {
    const char* Entry;
    const char* Bare;
  } Cases[] = {
      {"a.txt", "a.txt"},
      {"dir/a.txt", "a.txt"},
      {"../evil.txt", "evil.txt"},
      {"/abs/x.txt", "x.txt"},
      {"a\\..\\b.txt", "b.txt"},
      {"C:\\x\\y.txt", "y.txt"},
      {"dir/", ""},
      {"..", ""},
      {".", ""},
      {"a/..", ""},
      {"a\\.", ""},
      {"", ""},
      {"..evil", "..evil"},
      {"x/.hidden", ".hidden"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(ZipBareFileName(C.Entry), C.Bare) << C.Entry;
  }
}
