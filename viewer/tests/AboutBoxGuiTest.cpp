// The about box of a program file without a version block (the test program; the viewer's own block is read back by
// the report helpers' test): "Version: " alone, the built-in picture, and OK.

#include "fmAboutRpt.h"

#include "controls/ModalSeam.h"

#include <gtest/gtest.h>

namespace {

TEST(AboutBox, WithoutAVersionBlockShowsVersionAloneUnderTheBuiltInPictureAndClosesWithOk)
{
  TObjectPtr<TfrmAboutRpt> About = CreateForm<TfrmAboutRpt>(nullptr);
  EXPECT_EQ(About->Caption(), "About");
  EXPECT_EQ(About->lblVersion->Caption(), "Version: ");
  EXPECT_EQ(About->lblVersion->Alignment(), taCenter);
  EXPECT_TRUE(About->lblVersion->Font().Style().Has(fsBold));
  // No AboutRV.bmp beside the test program: the built-in picture.
  EXPECT_EQ(About->ProgramIcon->Picture().Width(), 300);
  EXPECT_EQ(About->ProgramIcon->Picture().Height(), 150);
  EXPECT_EQ(About->pnlAboutBottom->Color(), clWhite);
  TModalScript Script;
  Script.PressKey(VK_RETURN);
  EXPECT_EQ(About->ShowModal(), mrOk);
}

} // namespace
