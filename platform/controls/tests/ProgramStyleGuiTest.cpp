/*
 * Checks that UseProgramStyle puts one proxy layer over the application's style and that the icons
 * it keeps match those of the style beneath. The style stays installed for the whole process, so
 * the first test must run before anything else there has called UseProgramStyle.
 */
#include "ProgramStyle.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMenuBar>
#include <QProxyStyle>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Turns an icon into pixels, since QImage compares by content and QIcon has no comparison.
QImage Picture(const QIcon& Icon) { return Icon.pixmap(16, 16).toImage(); }

TEST(ProgramStyle, WrapsTheApplicationStyleOnce)
{
  // Read before the call, which replaces the application's style.
  QStyle* Chosen = QApplication::style();
  const int Extent = Chosen->pixelMetric(QStyle::PM_ToolBarExtensionExtent);
  UseProgramStyle();
  auto* Program = dynamic_cast<QProxyStyle*>(QApplication::style());
  ASSERT_NE(Program, nullptr);
  EXPECT_EQ(Program->baseStyle(), Chosen);
  EXPECT_EQ(Program->pixelMetric(QStyle::PM_ToolBarExtensionExtent), Extent);
  UseProgramStyle();
  EXPECT_EQ(QApplication::style(), Program);
}

TEST(ProgramStyle, MenuBarsShareTheKeptExtensionIcon)
{
  UseProgramStyle();
  QMenuBar First;
  QMenuBar Second;
  // Qt's internal object name for the button that shows the menus that do not fit.
  auto* A = First.findChild<QToolButton*>("qt_menubar_ext_button");
  auto* B = Second.findChild<QToolButton*>("qt_menubar_ext_button");
  ASSERT_NE(A, nullptr);
  ASSERT_NE(B, nullptr);
  EXPECT_FALSE(A->icon().isNull());
  // Equal cache keys mean shared icon data, not merely equal pictures.
  EXPECT_EQ(A->icon().cacheKey(), B->icon().cacheKey());
}

// A kept icon is the one the chosen style makes, also after the layout direction changed.
TEST(ProgramStyle, KeptIconsFollowTheLayoutDirection)
{
  UseProgramStyle();
  auto* Program = dynamic_cast<QProxyStyle*>(QApplication::style());
  ASSERT_NE(Program, nullptr);
  // Left-to-right comes twice, so an icon kept in the first round is checked again after the
  // direction has changed.
  for (const Qt::LayoutDirection Direction : {Qt::LeftToRight, Qt::RightToLeft, Qt::LeftToRight}) {
    QGuiApplication::setLayoutDirection(Direction);
    for (const QStyle::StandardPixmap Which : {QStyle::SP_ArrowBack, QStyle::SP_ToolBarHorizontalExtensionButton})
      EXPECT_EQ(Picture(Program->standardIcon(Which)), Picture(Program->baseStyle()->standardIcon(Which)))
          << Direction << " " << Which;
  }
  // The direction is application-wide, so it is put back for other tests.
  QGuiApplication::setLayoutDirection(Qt::LeftToRight);
  EXPECT_NE(Picture(Program->standardIcon(QStyle::SP_ArrowBack)), QImage());
}

} // namespace
