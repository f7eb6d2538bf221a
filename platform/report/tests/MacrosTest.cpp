// File-name macros of report settings.

#include "report/ppMacros.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(FileNameMacros, MyDocumentsStandsForTheDocumentsFolder)
{
  setenv("XDG_DOCUMENTS_DIR", "/home/user/Documents", 1);
  struct Case
  {
    const char* In;
    const char* Out;
  };
  // The macro is found in any letter case. Backslashes become slashes only in a name that holds
  // the macro; a plain name stays as it is.
  const Case Cases[] = {
      {"($MyDocuments)\\Report.pdf", "/home/user/Documents/Report.pdf"},
      {"($mydocuments)/Archive\\ReportArchive.raf", "/home/user/Documents/Archive/ReportArchive.raf"},
      {"/tmp/plain\\name.pdf", "/tmp/plain\\name.pdf"},
      {"", ""},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(ppExpandFileNameMacros(C.In), C.Out) << C.In;
  // Without the variable some folder must still be found.
  unsetenv("XDG_DOCUMENTS_DIR");
  EXPECT_FALSE(ppMyDocumentsFolder().empty());
}

} // namespace
