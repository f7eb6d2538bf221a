#pragma once
// Controls that draw themselves: TGraphicControl (no child controls), TCustomControl (may hold child controls) and
// the paint box TPaintBox32.
//
// Each keeps a canvas on a back image the size of the control, at the screen's resolution; Paint draws on that
// canvas, and a shown control shows the image. Without a shown window nothing paints by itself: Repaint and
// Invalidate only ask the window, if any, to paint later (never inside a paint). Mouse input reaches the control
// through MouseDown, MouseMove, MouseUp and DblClick, which the window calls through the mouse (Mouse.h) and which code
// may call directly; a context-menu request of the window arrives as WM_CONTEXTMENU through Perform.
// Exceptions raised by Paint and the mouse hooks inside a Qt event go to Application->HandleException.

#include "Controls.h"
#include "graphics/Canvas.h"
#include "graphics/Colors.h"

#include <cstdint>
#include <memory>

class TImageSurface;
class QWidget;

enum TMouseButton : uint8_t
{
  mbLeft,
  mbRight,
  mbMiddle
};

enum TDragState : uint8_t
{
  dsDragEnter,
  dsDragLeave,
  dsDragMove
};

// The canvas and back image of a self-drawing control. Platform use; owned by its control.
class TControlBackBuffer
{
public:
  TControlBackBuffer();
  ~TControlBackBuffer();
  TControlBackBuffer(const TControlBackBuffer&) = delete;
  TControlBackBuffer& operator=(const TControlBackBuffer&) = delete;

  TCanvas& Canvas() { return *FCanvas; }
  // Resizes the image (new pixels white); the canvas keeps its tools.
  void SetSize(int32_t Width, int32_t Height);
  const QImage& Image() const;
  // The size of the image, without making its pixels.
  int32_t Width() const;
  int32_t Height() const;

private:
  std::unique_ptr<TImageSurface> FSurface;
  std::unique_ptr<TCanvas> FCanvas;
};

class TGraphicControl : public TControl
{
  ORVAN_COMPONENT_CLASS(TGraphicControl, TControl)

  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;

  TCanvas& Canvas() { return FBack.Canvas(); }
  // Asks the window, if any, to paint the control later.
  virtual void Invalidate();
  void Repaint() { Invalidate(); }
  void Refresh() { Invalidate(); }
  // Shows what was drawn on the canvas outside Paint, without painting again.
  void CanvasChanged();
  // Platform use: whether a paint was asked for since the last one (and forgets the request).
  bool TakePaintRequest();

  virtual void Paint() {}
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual void DblClick() {}

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void BoundsChanged() override;

private:
  TControlBackBuffer FBack;
  bool FPaintPending = true;
};

class TCustomControl : public TWinControl
{
  ORVAN_COMPONENT_CLASS(TCustomControl, TWinControl)

  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;

  TCanvas& Canvas() { return FBack.Canvas(); }
  // The image the canvas draws on (what a shown control shows).
  const QImage& CanvasImage() const { return FBack.Image(); }
  // Background colour of the control's window.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);

  // Asks the window, if any, to paint the control later.
  virtual void Invalidate();
  void Repaint() { Invalidate(); }
  void Refresh() { Invalidate(); }
  // Shows what was drawn on the canvas outside Paint, without painting again.
  void CanvasChanged();
  // Platform use: whether a paint was asked for since the last one (and forgets the request).
  bool TakePaintRequest();

  // While set, the mouse keeps reporting to this control outside its bounds.
  bool MouseCapture() const { return FMouseCapture; }
  void SetMouseCapture(bool Value);

  virtual void Paint() {}
  // Called after the size changed.
  virtual void Resize() {}
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual void DblClick() {}
  // Control drag and drop: Source is the dragged control. The mouse (Mouse.h) calls these while a drag is over the
  // control; code may call them directly.
  virtual void DragOver(TObject* Source, int32_t X, int32_t Y, TDragState State, bool& Accept);
  virtual void DragDrop(TObject* Source, int32_t X, int32_t Y);

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void BoundsChanged() override;

private:
  TControlBackBuffer FBack;
  TColor FColor = clBtnFace;
  bool FMouseCapture = false;
  bool FPaintPending = true;
};

// The paint box of the antialiasing kit: a custom control that paints itself.
class TPaintBox32 : public TCustomControl
{
  ORVAN_COMPONENT_CLASS(TPaintBox32, TCustomControl)

  // 192 x 192 pixels.
  explicit TPaintBox32(TComponent* AOwner);
};
