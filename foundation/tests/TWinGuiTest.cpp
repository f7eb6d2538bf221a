// Fonts and top-level windows need a GUI application: this program is meant for the GUI test main, which also puts
// Qt on the include path. Built with the plain test main it only reports the tests as skipped.
#include "utWin.h"

#include <gtest/gtest.h>

#if __has_include(<QApplication>)
#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <memory>

TEST(TWinGui, EnumerateFontsAddsEachFamilyOnce)
{
  ASSERT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
  std::vector<std::string> Fonts{"@Vertical"};
  TWin::EnumerateFonts(Fonts);
  ASSERT_GT(Fonts.size(), 1u);
  const size_t Count = Fonts.size();
  TWin::EnumerateFonts(Fonts);
  EXPECT_EQ(Fonts.size(), Count);
  EXPECT_EQ(std::count_if(Fonts.begin(), Fonts.end(), [](const std::string& F) { return F[0] == '@'; }), 1);
}

TEST(TWinGui, FindWindowByClassAndTitle)
{
  auto Main = std::make_unique<QWidget>();
  Main->setWindowTitle("Orvan Main");
  Main->setProperty("orvanClassName", "TfrmMain");
  auto Other = std::make_unique<QWidget>();
  Other->setWindowTitle("Other");
  const auto MainHandle = reinterpret_cast<intptr_t>(Main.get());
  EXPECT_EQ(TWin::FindWindow_("TfrmMain", ""), MainHandle);
  EXPECT_EQ(TWin::FindWindow_("tfrmmain", "orvan main"), MainHandle);
  EXPECT_EQ(TWin::FindWindow_("", "Other"), reinterpret_cast<intptr_t>(Other.get()));
  EXPECT_EQ(TWin::FindWindow_("QWidget", "Other"), reinterpret_cast<intptr_t>(Other.get()));
  EXPECT_EQ(TWin::FindWindow_("TfrmMain", "Other"), 0);
  EXPECT_EQ(TWin::GetWindowText_(MainHandle), "Orvan Main");
  Main.reset();
  EXPECT_EQ(TWin::GetWindowText_(MainHandle), ""); // a closed window's handle reads nothing
}
#else
TEST(TWinGui, NeedsTheGuiTestMain) { GTEST_SKIP() << "register this test program with the GUI test main"; }
#endif
