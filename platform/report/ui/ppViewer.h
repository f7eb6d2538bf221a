#pragma once
// The viewer control: shows the pages of a report at a zoom (whole page, page width, 100 percent or a percentage) in
// one of four page displays (single, two-up, continuous, continuous two-up), pages through them, scrolls, and
// prints the report from the preview.
//
// The viewer keeps its state itself (current page, zoom, scroll position) whether or not its form is shown; the
// pages come from its own screen device, which GeneratePages fills by running the report. Pages are drawn on demand
// at the zoom's resolution. Errors: GeneratePages without a report raises EReportError; the report's errors pass
// through.

#include "controls/Controls.h"
#include "ppViewerLayout.h"
#include "report/ppDevice.h"
#include "report/ppTypes.h"

#include <QImage>
#include <map>
#include <memory>
#include <string>

class TppReport;

class TppViewer : public TWinControl
{
  ORVAN_COMPONENT_CLASS(TppViewer, TWinControl)

  explicit TppViewer(TComponent* AOwner);
  ~TppViewer() override;

  // The report shown; not owned.
  TppReport* Report() const { return FReport; }
  void SetReport(TppReport* Value);
  // The device that holds the pages; owned by the viewer.
  TppScreenDevice& ScreenDevice() { return *FScreenDevice; }
  // Runs the report into the screen device and shows its first page.
  void GeneratePages();

  TppZoomSettingType ZoomSetting() const { return FZoomSetting; }
  void SetZoomSetting(TppZoomSettingType Value);
  // Setting a percentage sets the zoom setting zsPercentage.
  int32_t ZoomPercentage() const { return FZoomPercentage; }
  void SetZoomPercentage(int32_t Value);
  // The zoom in percent that the setting gives now.
  int32_t CalculatedZoom() const;
  TppPageDisplayType PageDisplay() const { return FPageDisplay; }
  void SetPageDisplay(TppPageDisplayType Value);
  // Space around and between pages, in screen pixels.
  int32_t DeadSpace() const { return FDeadSpace; }
  void SetDeadSpace(int32_t Value);

  // The page shown (the first of two-up pages), or nullptr while there is none. Shared with the caller.
  TppPagePtr CurrentPage() const { return FScreenDevice->Pages(FCurrent); }
  // 1-based; 0 while there is no page.
  int32_t AbsolutePageNo() const { return FScreenDevice->PageCount() > 0 ? FCurrent + 1 : 0; }
  int32_t AbsolutePageCount() const { return FScreenDevice->PageCount(); }
  void FirstPage() { GotoPage(1); }
  void PriorPage() { GotoPage(AbsolutePageNo() - 1); }
  void NextPage() { GotoPage(AbsolutePageNo() + 1); }
  void LastPage() { GotoPage(AbsolutePageCount()); }
  // Pages outside the report are clamped to the first or last one.
  void GotoPage(int32_t PageNo);

  // The scrolled area: positions, the visible size and the content size in screen pixels.
  int32_t HorzScrollPosition() const { return FScrollX; }
  int32_t VertScrollPosition() const { return FScrollY; }
  void SetHorzScrollPosition(int32_t Value);
  void SetVertScrollPosition(int32_t Value);
  int32_t ScrollBoxWidth() const { return ClientWidth(); }
  int32_t ScrollBoxHeight() const { return ClientHeight(); }
  TSize ContentSize() const;
  // Whether the content is larger than the visible area in any direction.
  bool HasScrollBox() const;

  // Prints the report on the printer (its print dialog as the report says); Busy meanwhile.
  void Print();
  // Ends a running print.
  void Cancel();
  // Asks for the report's search values; the engine's reports have no search fields, so nothing is asked.
  void ShowAutoSearchDialog() {}
  bool Busy() const { return FBusy; }
  const std::string& Status() const { return FStatus; }

  // The visible area as it shows now: the pages laid out at the zoom on a grey background.
  QImage RenderView();
  // The pages shown, with their place in the content.
  TppViewLayout Layout() const;

  TNotifyEvent OnPageChange;
  TNotifyEvent OnPrintStateChange;
  TNotifyEvent OnStatusChange;

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void UpdateWidget() override;
  void BoundsChanged() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TppViewerWidget;
  std::vector<TSize> PageSizes() const;
  const QImage& PageImage(int32_t Index, int32_t Zoom);
  void SetStatus(const std::string& Value);
  void SetBusy(bool Value);
  void PageChanged();
  void LayoutChanged();
  void ClampScroll();
  void PaintView(QPainter& Painter, const QRect& Area);

  TppReport* FReport = nullptr;
  TObjectPtr<TppScreenDevice> FScreenDevice;
  TppZoomSettingType FZoomSetting = zsWholePage;
  int32_t FZoomPercentage = 100;
  TppPageDisplayType FPageDisplay = pdSinglePage;
  int32_t FDeadSpace = 30;
  int32_t FCurrent = 0;
  int32_t FScrollX = 0;
  int32_t FScrollY = 0;
  bool FBusy = false;
  std::string FStatus;
  std::map<std::pair<int32_t, int32_t>, QImage> FImages; // (page, zoom) -> picture
};
