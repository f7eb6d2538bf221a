// Printing for real: the sample printed from the program's preview on the private CUPS server's PDF queue.

#include "PreviewFixture.h"
#include "TestPrinter.h"

#include <filesystem>

namespace {

class Printing : public previewfixture::TPreviewFixture
{
};

TEST_F(Printing, FromThePreviewTheQueueWritesTheSampleOnA4AtItsPaperScale)
{
  ASSERT_TRUE(testprinter::Use()) << "the test printer is not running (scripts/test-printer.sh)";
  std::filesystem::remove(testprinter::Output());
  ASSERT_EQ(Show([](TfrmPrintPreviewRB& P) {
              previewfixture::Click(*P.btnPrint);
              EXPECT_TRUE(P.Visible());
              EXPECT_EQ(P.btnClose->Caption(), "Close");
            }),
            "");
  ASSERT_TRUE(testprinter::WaitForPrintedFile(120));
  testprinter::ExpectPrintedSample(testprinter::Output());
}

} // namespace
