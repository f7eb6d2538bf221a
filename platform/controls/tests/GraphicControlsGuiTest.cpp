/*
 * Checks the paint box's back image and the range bar's arithmetic, using subclasses that count
 * the calls to their virtual methods. A paint box draws into its own image, and its widget shows
 * that image, so repainting the window and running Paint are separate events. The range bar keeps
 * its position valid whenever range, window or centring changes. Most tests need no form; the one
 * about repainting shows a real window.
 */
#include "controls/Forms.h"
#include "controls/GraphicControls.h"
#include "controls/RangeBar.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
class TCountingBox : public TPaintBox32
{
  ORVAN_CLASS(TCountingBox, TPaintBox32)
  using TPaintBox32::TPaintBox32;
  int Resizes = 0;
  int Paints = 0;
  void Resize() override { ++Resizes; }
  // Fills the whole box with red, so a red pixel proves that Paint ran and a white one that the
  // image is still fresh.
  void Paint() override
  {
    ++Paints;
    Canvas().Brush().SetColor(clRed);
    Canvas().FillRect(Rect(0, 0, Width(), Height()));
  }
};

TEST(PaintBox32, CanvasFollowsTheSizeAndResizeRunsOncePerChange)
{
  TObjectPtr<TCountingBox> Box = TComponent::Create<TCountingBox>();
  EXPECT_EQ(Box->CanvasImage().width(), 192);
  Box->SetBounds(0, 0, 50, 20);
  Box->SetBounds(10, 10, 50, 20); // moved, not resized
  // Only a change of size counts: the first SetBounds does, the move to 10, 10 does not.
  EXPECT_EQ(Box->Resizes, 1);
  EXPECT_EQ(Box->CanvasImage().size(), QSize(50, 20));
  EXPECT_EQ(Box->Canvas().DeviceCaps().HorzRes, 50);
  EXPECT_EQ(Box->Canvas().DeviceCaps().LogPixelsY, 96);
}

// The back image is made when first used: after resizes with no paint it is white and of the last size.
TEST(PaintBox32, BackImageOfAResizeNotYetPaintedIsWhite)
{
  TObjectPtr<TCountingBox> Box = TComponent::Create<TCountingBox>();
  Box->SetBounds(0, 0, 30, 10);
  Box->SetBounds(0, 0, 7, 5);
  EXPECT_EQ(Box->Canvas().DeviceCaps().HorzRes, 7);
  // 6, 4 is the last pixel of a 7 by 5 image, so the fresh image must be white right up to its
  // corner.
  EXPECT_EQ(Box->Canvas().Pixel(6, 4), clWhite);
  const QImage& Image = Box->CanvasImage();
  ASSERT_EQ(Image.size(), QSize(7, 5));
  EXPECT_EQ(Image.pixel(6, 4), qRgb(255, 255, 255));
  Box->SetBounds(0, 0, 9, 5);
  Box->Paint();
  EXPECT_EQ(Box->CanvasImage().size(), QSize(9, 5));
  EXPECT_EQ(Box->CanvasImage().pixel(8, 4), qRgb(255, 0, 0));
}

TEST(PaintBox32, AShownBoxPaintsOnlyWhenAskedAndShowsItsCanvas)
{
  TObjectPtr<TForm> Form = CreateForm<TForm>(nullptr);
  Form->SetBounds(0, 0, 100, 80);
  auto* Box = TComponent::Create<TCountingBox>(*Form);
  Box->SetBounds(0, 0, 60, 40);
  Box->SetParent(Form.get());
  Form->Show();
  // Delivers the paint events that showing the form has queued, so the count below starts from a
  // settled window.
  QApplication::processEvents();
  ASSERT_NE(Box->Widget(), nullptr);
  Box->Widget()->repaint();
  const int AfterShow = Box->Paints;
  // The explicit repaint came on top of the first showing, yet Paint ran once: the second time the
  // stored image was enough.
  EXPECT_EQ(AfterShow, 1);
  Box->CanvasChanged(); // shows the canvas again without painting
  Box->Widget()->repaint();
  EXPECT_EQ(Box->Paints, AfterShow);
  // Unlike CanvasChanged, this marks the image itself as outdated, so the next repaint calls
  // Paint.
  Box->Invalidate();
  Box->Widget()->repaint();
  EXPECT_EQ(Box->Paints, AfterShow + 1);
  EXPECT_EQ(Box->Widget()->grab().toImage().pixelColor(5, 5), QColor(Qt::red));
  Form->SetVisible(false);
}

class TCountingBar : public TRangeBar
{
  ORVAN_CLASS(TCountingBar, TRangeBar)
  using TRangeBar::TRangeBar;
  int Visibility = 0;

protected:
  void VisibleChanged() override { ++Visibility; }
};

TEST(RangeBar, PositionStaysInTheRangeOrCentresAShortOne)
{
  TObjectPtr<TCountingBar> Bar = TComponent::Create<TCountingBar>();
  int Changes = 0;
  Bar->OnChange = [&](TObject*) { ++Changes; };
  Bar->SetRange(100);
  Bar->SetWindow(30);
  struct Case
  {
    float Set, Want;
  };
  // With a range of 100 and a window of 30 the position may run from 0 to 70, so 90 becomes 70 and
  // -5 becomes 0.
  for (const Case& K : {Case{50, 50}, Case{90, 70}, Case{-5, 0}}) {
    Bar->SetPosition(K.Set);
    EXPECT_EQ(Bar->Position(), K.Want) << K.Set;
  }
  Bar->SetWindow(140);
  // The window is now longer than the range, so there is nothing to scroll and the position stays
  // at 0 until centring is on.
  EXPECT_EQ(Bar->Position(), 0);
  Bar->SetCentered(true);
  // Centring splits the spare room evenly: (100 - 140) / 2 = -20.
  EXPECT_EQ(Bar->Position(), -20);
  EXPECT_GE(Changes, 5);
  const int Before = Changes;
  Bar->SetRange(100);
  // Setting the range it already has must not raise OnChange again.
  EXPECT_EQ(Changes, Before);
}

TEST(RangeBar, KindSwapsTheSidesAndVisibilityIsReported)
{
  TObjectPtr<TCountingBar> Bar = TComponent::Create<TCountingBar>();
  EXPECT_EQ(Bar->Width(), 200);
  EXPECT_EQ(Bar->Height(), 16);
  // Changing the kind swaps width and height, so the bar keeps its length and thickness.
  Bar->SetKind(sbVertical);
  EXPECT_EQ(Bar->Width(), 16);
  EXPECT_EQ(Bar->Height(), 200);
  Bar->SetVisible(false);
  Bar->SetVisible(false);
  // The second call changes nothing and is not reported.
  EXPECT_EQ(Bar->Visibility, 1);
}
} // namespace
