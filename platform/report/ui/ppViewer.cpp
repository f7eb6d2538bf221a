/*
 * Keeps the page, zoom and scroll state of a report view and paints it, with a Qt scroll area as
 * its outer shell. GeneratePages runs the report into the screen device; sizes, zoom and layout
 * are then worked out from those pages at each request, and only rendered page pictures are
 * cached. Changes to the state end in LayoutChanged, which clamps the scroll position and updates
 * the widget if there is one, and in PageChanged when the status and listeners must follow.
 * Without a widget the same state still works, and RenderView can paint it into an image.
 */
#include "ppViewer.h"

#include "controls/ControlsQt.h"
#include "graphics/QtGraphics.h"
#include "report/ppComponent.h"
#include "report/ppDrawCmd.h"
#include "report/ppReport.h"
#include "report/ppTexts.h"

#include <QAbstractScrollArea>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

// The widget of a shown viewer: paints the viewer's view and drives its scroll position.
class TppViewerWidget : public QAbstractScrollArea
{
public:
  TppViewerWidget(TppViewer& Viewer, QWidget* Parent) : QAbstractScrollArea(Parent), FViewer(Viewer)
  {
    viewport()->setAutoFillBackground(false);
  }

  // Copies the viewer's state to the scroll bars. Setting a range or value can call
  // scrollContentsBy at once, and FSyncing keeps those half-updated values from being written
  // back. Content 1000 wide in a client area of 400 gives a range of 0 to 600.
  void Sync()
  {
    FSyncing = true;
    const TSize Content = FViewer.ContentSize();
    horizontalScrollBar()->setRange(0, std::max(0, Content.cx - FViewer.ClientWidth()));
    horizontalScrollBar()->setPageStep(FViewer.ClientWidth());
    horizontalScrollBar()->setValue(FViewer.HorzScrollPosition());
    verticalScrollBar()->setRange(0, std::max(0, Content.cy - FViewer.ClientHeight()));
    verticalScrollBar()->setPageStep(FViewer.ClientHeight());
    verticalScrollBar()->setValue(FViewer.VertScrollPosition());
    FSyncing = false;
    viewport()->update();
  }

protected:
  void paintEvent(QPaintEvent* Event) override
  {
    QPainter P(viewport());
    RunGuarded([&] { FViewer.PaintView(P, Event->rect()); });
  }

  void scrollContentsBy(int, int) override
  {
    if (FSyncing)
      return;
    RunGuarded([&] {
      FViewer.SetHorzScrollPosition(horizontalScrollBar()->value());
      FViewer.SetVertScrollPosition(verticalScrollBar()->value());
    });
  }

private:
  TppViewer& FViewer;
  bool FSyncing = false;
};

TppViewer::TppViewer(TComponent* AOwner) : TWinControl(AOwner), FScreenDevice(TComponent::Create<TppScreenDevice>())
{
  SetBounds(0, 0, 400, 300);
}

TppViewer::~TppViewer()
{
  // The publisher belongs to the report, so the device is disconnected before the report is let
  // go.
  if (FScreenDevice)
    FScreenDevice->SetPublisher(nullptr);
  SetReport(nullptr);
}

void TppViewer::SetReport(TppReport* Value) { ppSetReference(*this, FReport, Value); }

// The report is not owned and may be freed first; clearing the pointer makes later calls see a
// viewer without a report.
void TppViewer::Notification(TComponent* AComponent, TOperation Operation)
{
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FReport)
    FReport = nullptr;
}

void TppViewer::GeneratePages()
{
  if (FReport == nullptr)
    throw EReportError("The viewer has no report to show");
  // Pictures are keyed by page and zoom only, so those of the previous run would pass for new
  // pages.
  FImages.clear();
  // The device is connected to the publisher just for this run; both the normal and the failing
  // path disconnect it, so later runs of the report leave these pages alone.
  FScreenDevice->SetPublisher(&FReport->Publisher());
  SetBusy(true);
  try {
    FReport->PrintToDevices();
  } catch (...) {
    FScreenDevice->SetPublisher(nullptr);
    SetBusy(false);
    // On failure the current page and the scroll position are not reset.
    throw;
  }
  FScreenDevice->SetPublisher(nullptr);
  SetBusy(false);
  FCurrent = 0;
  FScrollX = 0;
  FScrollY = 0;
  LayoutChanged();
  PageChanged();
}

void TppViewer::SetZoomSetting(TppZoomSettingType Value)
{
  FZoomSetting = Value;
  LayoutChanged();
  PageChanged();
}

void TppViewer::SetZoomPercentage(int32_t Value)
{
  // A value outside the limits is clamped, not refused: 1500 becomes 1000.
  FZoomPercentage = std::clamp(Value, ppMinZoom, ppMaxZoom);
  FZoomSetting = zsPercentage;
  LayoutChanged();
  PageChanged();
}

void TppViewer::SetPageDisplay(TppPageDisplayType Value)
{
  FPageDisplay = Value;
  LayoutChanged();
  // In the continuous displays the page's place depends on the layout, so the view scrolls back to
  // the current page.
  if (FPageDisplay == pdContinuous || FPageDisplay == pdContinuousTwoUp)
    GotoPage(AbsolutePageNo());
  else
    PageChanged();
}

void TppViewer::SetDeadSpace(int32_t Value)
{
  FDeadSpace = std::max(0, Value);
  LayoutChanged();
}

// Page sizes at 100 percent in screen pixels; a width of 210000 microns at 96 dpi is about 794.
std::vector<TSize> TppViewer::PageSizes() const
{
  std::vector<TSize> Sizes;
  const int32_t DpiX = ScreenDeviceCaps().LogPixelsX;
  const int32_t DpiY = ScreenDeviceCaps().LogPixelsY;
  for (int32_t I = 0; I < FScreenDevice->PageCount(); ++I) {
    const TppPrinterSetup& S = FScreenDevice->Pages(I)->PrinterSetup();
    Sizes.push_back(TSize{ppMicronsToPixels(S.mmPageWidth(), DpiX), ppMicronsToPixels(S.mmPageHeight(), DpiY)});
  }
  return Sizes;
}

int32_t TppViewer::CalculatedZoom() const
{
  const std::vector<TSize> Sizes = PageSizes();
  // Before pages exist the report's own page size is used, or 210 by 297 mm without a report. The
  // index is capped because FCurrent can lie beyond the end: 7 with three pages reads index 2.
  const TSize Page =
      Sizes.empty() ? TSize{ppMicronsToPixels(FReport != nullptr ? FReport->PrinterSetup().mmPageWidth() : 210000,
                                              ScreenDeviceCaps().LogPixelsX),
                            ppMicronsToPixels(FReport != nullptr ? FReport->PrinterSetup().mmPageHeight() : 297000,
                                              ScreenDeviceCaps().LogPixelsY)}
                    : Sizes[static_cast<size_t>(std::min<int32_t>(FCurrent, static_cast<int32_t>(Sizes.size()) - 1))];
  return ppCalcZoom(FZoomSetting, FZoomPercentage, FPageDisplay, TSize{ClientWidth(), ClientHeight()}, Page,
                    FDeadSpace);
}

// Computed anew at each call, so a changed size, zoom or page needs no invalidation, but callers
// in a loop should keep the result.
TppViewLayout TppViewer::Layout() const
{
  return ppLayoutView(FPageDisplay, CalculatedZoom(), PageSizes(), FCurrent, FDeadSpace,
                      TSize{ClientWidth(), ClientHeight()});
}

TSize TppViewer::ContentSize() const
{
  const TppViewLayout L = Layout();
  // Without pages the content equals the client area, so nothing can scroll.
  return L.Slots.empty() ? TSize{ClientWidth(), ClientHeight()} : L.Content;
}

bool TppViewer::HasScrollBox() const
{
  const TSize C = ContentSize();
  return C.cx > ClientWidth() || C.cy > ClientHeight();
}

// The furthest position is content minus client size: 1000 in 400 allows 600, and content that
// fits allows only 0.
void TppViewer::ClampScroll()
{
  const TSize C = ContentSize();
  FScrollX = std::clamp(FScrollX, 0, std::max(0, C.cx - ClientWidth()));
  FScrollY = std::clamp(FScrollY, 0, std::max(0, C.cy - ClientHeight()));
}

void TppViewer::SetHorzScrollPosition(int32_t Value)
{
  FScrollX = Value;
  ClampScroll();
  if (auto* W = dynamic_cast<TppViewerWidget*>(Widget()))
    W->Sync();
}

void TppViewer::SetVertScrollPosition(int32_t Value)
{
  FScrollY = Value;
  ClampScroll();
  // In the continuous displays scrolling also selects the page. With a height of 600 and a scroll
  // position of 900 the probe is 1100; a page whose top is 1090 with a dead space of 30 starts at
  // 1060, so it is chosen. Slots run from top to bottom, so the last match wins.
  if (FPageDisplay == pdContinuous || FPageDisplay == pdContinuousTwoUp) {
    // The page under the upper third of the view becomes the current one.
    const int32_t Probe = FScrollY + ClientHeight() / 3;
    int32_t Page = FCurrent;
    for (const TppPageSlot& S : Layout().Slots)
      if (S.Rect.Top - FDeadSpace <= Probe)
        Page = S.Page;
    if (Page != FCurrent) {
      FCurrent = Page;
      PageChanged();
    }
  }
  if (auto* W = dynamic_cast<TppViewerWidget*>(Widget()))
    W->Sync();
}

void TppViewer::GotoPage(int32_t PageNo)
{
  const int32_t Count = AbsolutePageCount();
  if (Count == 0)
    return;
  // Takes a 1-based number and stores a 0-based index: with five pages, 0 gives index 0 and 99
  // gives index 4.
  FCurrent = std::clamp(PageNo, 1, Count) - 1;
  if (FPageDisplay == pdContinuous || FPageDisplay == pdContinuousTwoUp) {
    for (const TppPageSlot& S : Layout().Slots)
      if (S.Page == FCurrent)
        FScrollY = S.Rect.Top - FDeadSpace;
  } else {
    FScrollY = 0;
  }
  ClampScroll();
  LayoutChanged();
  PageChanged();
}

void TppViewer::LayoutChanged()
{
  // Clamping comes first because Sync copies the positions to the scroll bars.
  ClampScroll();
  if (auto* W = dynamic_cast<TppViewerWidget*>(Widget()))
    W->Sync();
}

void TppViewer::BoundsChanged()
{
  TWinControl::BoundsChanged();
  LayoutChanged();
}

// The status is set before OnPageChange fires, so a handler reads the new text. Without pages the
// old status stays.
void TppViewer::PageChanged()
{
  if (AbsolutePageCount() > 0)
    SetStatus(ppFormatStr(ppTxtPageOf, AbsolutePageNo(), AbsolutePageCount()));
  if (OnPageChange)
    OnPageChange(this);
}

void TppViewer::SetStatus(const std::string& Value)
{
  FStatus = Value;
  if (OnStatusChange)
    OnStatusChange(this);
}

void TppViewer::SetBusy(bool Value)
{
  // Listeners hear only real changes, not repeated settings.
  if (FBusy == Value)
    return;
  FBusy = Value;
  if (OnPrintStateChange)
    OnPrintStateChange(this);
}

void TppViewer::Print()
{
  // A print or page generation already under way makes this call do nothing.
  if (FReport == nullptr || FBusy)
    return;
  SetBusy(true);
  SetStatus(ppLoadStr(ppTxtPrinting));
  try {
    FReport->PrintToPrinter();
  } catch (...) {
    SetBusy(false);
    // Replaces the printing text with the page text again, after a failure as after success.
    PageChanged();
    throw;
  }
  SetBusy(false);
  PageChanged();
}

void TppViewer::Cancel()
{
  if (FReport != nullptr && FReport->Printing())
    FReport->Cancel();
}

// The reference is good only until the next call, which may empty the cache; draw the picture
// before asking for another.
const QImage& TppViewer::PageImage(int32_t Index, int32_t Zoom)
{
  const auto Key = std::make_pair(Index, Zoom);
  auto It = FImages.find(Key);
  if (It != FImages.end())
    return It->second;
  // The cache is emptied as a whole once it holds 13 pictures and another is needed.
  if (FImages.size() > 12)
    FImages.clear();
  // The zoom becomes a resolution: 50 percent of 96 dpi renders at 48, and never below 1.
  const int32_t Dpi = std::max(1, static_cast<int32_t>(std::lround(ScreenDeviceCaps().LogPixelsX * Zoom / 100.0)));
  return FImages.emplace(Key, FScreenDevice->RenderPage(Index, Dpi)).first->second;
}

void TppViewer::PaintView(QPainter& Painter, const QRect& Area)
{
  Painter.fillRect(Area, QColor(128, 128, 128));
  const int32_t Zoom = CalculatedZoom();
  for (const TppPageSlot& S : Layout().Slots) {
    const QRect R = ToQRect(OffsetRect(S.Rect, -FScrollX, -FScrollY));
    // Pages outside the area are skipped before PageImage, so unseen pages are not rendered.
    if (!R.intersects(Area))
      continue;
    Painter.fillRect(R.translated(3, 3), QColor(64, 64, 64));
    const QImage& Image = PageImage(S.Page, Zoom);
    // Drawing into R scales the picture, which absorbs rounding differences between its size and
    // the slot.
    Painter.drawImage(R, Image);
    Painter.setPen(Qt::black);
    Painter.setBrush(Qt::NoBrush);
    // Qt draws a rectangle's outline one pixel past its width and height, so it is shrunk to stay
    // on the page.
    Painter.drawRect(R.adjusted(0, 0, -1, -1));
  }
}

QImage TppViewer::RenderView()
{
  // At least one pixel each way, because a QImage of zero size is null and cannot be painted on.
  QImage Image(std::max(1, ClientWidth()), std::max(1, ClientHeight()), QImage::Format_RGB32);
  QPainter P(&Image);
  PaintView(P, Image.rect());
  return Image;
}

QWidget* TppViewer::CreateWidget(QWidget* ParentWidget)
{
  auto* W = new TppViewerWidget(*this, ParentWidget);
  return W;
}

// The widget holds no state of its own worth keeping, so its scroll bars are set from the viewer.
void TppViewer::UpdateWidget()
{
  TWinControl::UpdateWidget();
  if (auto* W = dynamic_cast<TppViewerWidget*>(Widget()))
    W->Sync();
}
