/*
 * Checks how panels paint and lay out their children, and how components are released with a
 * delay. The panels have no form: Paint draws into an image kept by the control, and the tests
 * read single pixels from it. Root owns what each test creates, so nothing is deleted by hand. In
 * the release test, ownership is given up at once while destruction waits for
 * ProcessPendingReleases.
 */
#include "controls/CustomPanel.h"
#include "controls/PostedRelease.h"

#include "graphics/Colors.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Resolves system colours such as clBtnShadow to real red, green and blue values first, so they
// can be compared with image pixels.
QRgb Rgb(TColor C)
{
  const TColor R = ColorToRGB(C);
  return qRgb(GetRValue(R), GetGValue(R), GetBValue(R));
}

TEST(CustomPanel, PaintsItsColourAndBevels)
{
  auto Root = TComponent::Create<TComponent>();
  auto* P = TComponent::Create<TCustomPanel>(*Root);
  P->SetBounds(0, 0, 40, 30);
  P->SetColor(clYellow);
  P->SetBevelWidth(2);
  P->Paint();
  const QImage& I = P->CanvasImage();
  // A bevel width of 2 covers columns 0 and 1 on the left and 38 and 39 on the right of the
  // 40-pixel panel.
  EXPECT_EQ(I.pixel(0, 10), Rgb(clBtnHighlight)); // raised: light top and left
  EXPECT_EQ(I.pixel(1, 10), Rgb(clBtnHighlight));
  EXPECT_EQ(I.pixel(39, 10), Rgb(clBtnShadow));
  EXPECT_EQ(I.pixel(38, 10), Rgb(clBtnShadow));
  EXPECT_EQ(I.pixel(20, 15), Rgb(clYellow));
  P->SetBevelOuter(bvLowered);
  P->Paint();
  EXPECT_EQ(P->CanvasImage().pixel(0, 10), Rgb(clBtnShadow));
  P->SetBevelWidth(0);
  // Widths below 1 are raised to 1.
  EXPECT_EQ(P->BevelWidth(), 1);
  P->SetBorderStyle(bsSizeable);
  // A panel takes bsSingle or bsNone; a style meant for forms ends up as bsNone.
  EXPECT_EQ(P->BorderStyle(), bsNone);
  P->SetBorderStyle(bsSingle);
  EXPECT_TRUE(P->HasBorder());
}

TEST(CustomPanel, AlignedChildrenStayInsideBorderAndBevels)
{
  auto Root = TComponent::Create<TComponent>();
  auto* P = TComponent::Create<TCustomPanel>(*Root);
  P->SetBounds(0, 0, 100, 56);
  P->SetBevelOuter(bvNone);
  P->SetBorderWidth(3);
  auto* C = TComponent::Create<TCustomPanel>(*Root);
  C->SetParent(P);
  C->SetAlign(alClient);
  // The border takes 3 from each side: 100 - 6 = 94 and 56 - 6 = 50.
  EXPECT_EQ(Bounds(C->Left(), C->Top(), C->Width(), C->Height()), Bounds(3, 3, 94, 50));
  P->SetBevelInner(bvRaised);
  P->SetBevelWidth(2);
  // The inner bevel adds its 2 to the border's 3, so each side loses 5. The child is realigned by
  // the setters alone.
  EXPECT_EQ(Bounds(C->Left(), C->Top(), C->Width(), C->Height()), Bounds(5, 5, 90, 46));
}

TEST(CustomPanel, Frame3DShrinksTheRectangle)
{
  auto Root = TComponent::Create<TComponent>();
  auto* P = TComponent::Create<TCustomPanel>(*Root);
  P->SetBounds(0, 0, 20, 20);
  TRect R = Rect(2, 2, 18, 18);
  Frame3D(P->Canvas(), R, clRed, clBlue, 3);
  // R is changed in place: three one-pixel frames move each edge inwards by 3, leaving the area
  // inside for the caller.
  EXPECT_EQ(R, Rect(5, 5, 15, 15));
  EXPECT_EQ(P->CanvasImage().pixel(2, 10), qRgb(255, 0, 0));
  // Right is exclusive, so column 17 is the outermost one of a rectangle ending at 18.
  EXPECT_EQ(P->CanvasImage().pixel(17, 10), qRgb(0, 0, 255));
  EXPECT_EQ(P->CanvasImage().pixel(10, 4), qRgb(255, 0, 0));
}

TEST(PostedRelease, ComponentsLeaveTheirOwnerAndGoLater)
{
  auto Root = TComponent::Create<TComponent>();
  auto* A = TComponent::Create<TComponent>(*Root);
  bool Freed = false;
  // Reports its own destruction through a flag, which must outlive it.
  struct TWatch : TComponent
  {
    bool* Flag;
    TWatch(TComponent* O, bool* F) : TComponent(O), Flag(F) {}
    ~TWatch() override { *Flag = true; }
  };
  // Owned by A, so it shows whether releasing A also destroys what A owns.
  auto* W = new TWatch(A, &Freed);
  PostRelease(A);
  // A second entry for the same component would delete it twice.
  PostRelease(A); // once is enough
  EXPECT_EQ(Root->ComponentCount(), 0);
  EXPECT_TRUE(IsReleasePending(A));
  EXPECT_FALSE(Freed);
  ProcessPendingReleases();
  EXPECT_TRUE(Freed);
  (void)W;
  PostRelease(nullptr);
  ProcessPendingReleases();
}

} // namespace
