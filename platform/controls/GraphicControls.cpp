/*
 * Gives self-drawing controls a Qt widget that shows an off-screen image kept by the control.
 * Invalidate sets a pending flag and schedules a Qt update; the paint event then takes the flag,
 * runs Paint if it was set, and copies the image to the window. Mouse events travel the other way,
 * from the widget through a set of hooks to the global Mouse object. A new size replaces the image
 * with a blank one, so the BoundsChanged methods also set the pending flag.
 */
#include "GraphicControls.h"

#include "ControlsQt.h"
#include "Mouse.h"
#include "graphics/ImageSurface.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <functional>
#include <utility>

namespace {
// The window of a self-drawing control: paints the control's back image and passes the mouse on.
class TPaintWidget : public QWidget
{
public:
  // The widget knows its control only through these functions, so one widget class serves both
  // control classes.
  struct THooks
  {
    std::function<void()> Paint;
    std::function<const QImage&()> Image;
    std::function<void(TMouseButton, TShiftState, int32_t, int32_t)> Down;
    std::function<void(TShiftState, int32_t, int32_t)> Move;
    std::function<void(TMouseButton, TShiftState, int32_t, int32_t)> Up;
    std::function<void(TMouseButton, TShiftState, int32_t, int32_t)> DoubleClick;
    std::function<void(TPoint)> ContextMenu;
  };

  TPaintWidget(QWidget* Parent, THooks AHooks) : QWidget(Parent), Hooks(std::move(AHooks))
  {
    // Qt skips erasing the background before a paint event, so the image drawn there has to cover
    // the widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a button is held, and plain hovering would not
    // reach the Move hook.
    setMouseTracking(true);
  }

protected:
  void paintEvent(QPaintEvent*) override
  {
    // Paint runs before the image is copied, so what it draws appears in this same event.
    RunGuarded(Hooks.Paint);
    QPainter P(this);
    P.drawImage(0, 0, Hooks.Image());
  }
  void mousePressEvent(QMouseEvent* E) override
  {
    const TPoint At = Where(E);
    RunGuarded([&] { Hooks.Down(Button(E), Shift(E), At.X, At.Y); });
  }
  void mouseMoveEvent(QMouseEvent* E) override
  {
    const TPoint At = Where(E);
    RunGuarded([&] { Hooks.Move(Shift(E), At.X, At.Y); });
  }
  void mouseReleaseEvent(QMouseEvent* E) override
  {
    const TPoint At = Where(E);
    RunGuarded([&] { Hooks.Up(Button(E), Shift(E), At.X, At.Y); });
  }
  void mouseDoubleClickEvent(QMouseEvent* E) override
  {
    const TPoint At = Where(E);
    RunGuarded([&] { Hooks.DoubleClick(Button(E), Shift(E), At.X, At.Y); });
  }
  void contextMenuEvent(QContextMenuEvent* E) override
  {
    const TPoint At{E->globalPos().x(), E->globalPos().y()};
    RunGuarded([&] { Hooks.ContextMenu(At); });
  }

private:
  static TPoint Where(const QMouseEvent* E)
  {
    const QPoint P = E->position().toPoint();
    return {P.x(), P.y()};
  }
  static TMouseButton Button(const QMouseEvent* E)
  {
    // Buttons other than right and middle are reported as left.
    switch (E->button()) {
    case Qt::RightButton:
      return mbRight;
    case Qt::MiddleButton:
      return mbMiddle;
    default:
      return mbLeft;
    }
  }
  static TShiftState Shift(const QMouseEvent* E)
  {
    // Qt's buttons() gives the state after the event: releasing the left button while the right is
    // held yields mbLeft with ssRight but without ssLeft.
    TShiftState S = ShiftStateFromQt(E->modifiers());
    if (E->buttons().testFlag(Qt::LeftButton))
      S.Include(ssLeft);
    if (E->buttons().testFlag(Qt::RightButton))
      S.Include(ssRight);
    if (E->buttons().testFlag(Qt::MiddleButton))
      S.Include(ssMiddle);
    return S;
  }

  THooks Hooks;
};

// The hooks keep references to the control and its back buffer, so both must outlive the widget's
// last event.
template <class C> TPaintWidget::THooks HooksOf(C& Control, const TControlBackBuffer& Back)
{
  TPaintWidget::THooks H;
  // When Qt repaints merely because the window was uncovered, no request is pending and the
  // existing image is copied without running Paint.
  H.Paint = [&Control] {
    if (Control.TakePaintRequest())
      Control.Paint();
  };
  // The explicit return type matters: without it the lambda would return a copy, and the reference
  // handed on would dangle.
  H.Image = [&Back]() -> const QImage& { return Back.Image(); };
  // Through the mouse, which keeps the cursor and runs drags.
  H.Down = [&Control](TMouseButton B, TShiftState S, int32_t X, int32_t Y) { Mouse->ControlDown(Control, B, S, X, Y); };
  H.Move = [&Control](TShiftState S, int32_t X, int32_t Y) { Mouse->ControlMove(Control, S, X, Y); };
  H.Up = [&Control](TMouseButton B, TShiftState S, int32_t X, int32_t Y) { Mouse->ControlUp(Control, B, S, X, Y); };
  H.DoubleClick = [&Control](TMouseButton B, TShiftState S, int32_t X, int32_t Y) {
    Mouse->ControlDoubleClick(Control, B, S, X, Y);
  };
  H.ContextMenu = [&Control](TPoint ScreenPos) { Control.Perform(WM_CONTEXTMENU, 0, PackScreenPoint(ScreenPos)); };
  return H;
}
} // namespace

// TControlBackBuffer

TControlBackBuffer::TControlBackBuffer()
    : FSurface(std::make_unique<TImageSurface>(QImage::Format_RGB32)),
      FCanvas(std::make_unique<TCanvas>(FSurface.get(), ScreenDeviceCaps()))
{
}

TControlBackBuffer::~TControlBackBuffer() = default;

// An unchanged size keeps the pixels; any other discards them for a white image. Negative sizes
// count as 0, so (-5, 20) gives 0 x 20.
void TControlBackBuffer::SetSize(int32_t Width, int32_t Height)
{
  if (Width == FSurface->Width() && Height == FSurface->Height())
    return;
  // Made when first drawn or shown: a control that only draws on other canvases never needs the pixels.
  FSurface->ResetBlank(std::max(Width, 0), std::max(Height, 0), QImage::Format_RGB32, Qt::white);
  // The canvas reports the control's size as its resolution; the other capabilities stay those of
  // the screen.
  TDeviceCaps Caps = ScreenDeviceCaps();
  Caps.HorzRes = std::max(Width, 0);
  Caps.VertRes = std::max(Height, 0);
  FCanvas->SetDeviceCaps(Caps);
}

const QImage& TControlBackBuffer::Image() const { return FSurface->Image(); }

int32_t TControlBackBuffer::Width() const { return FSurface->Width(); }

int32_t TControlBackBuffer::Height() const { return FSurface->Height(); }

// TGraphicControl

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::Invalidate()
{
  FPaintPending = true;
  if (QWidget* W = Widget())
    W->update();
}

// Leaves the pending flag alone, so drawing done outside Paint is shown without Paint being run
// over it.
void TGraphicControl::CanvasChanged()
{
  if (QWidget* W = Widget())
    W->update();
}

// Clears the flag before Paint starts, so an Invalidate made during Paint survives for the next
// paint event.
bool TGraphicControl::TakePaintRequest() { return std::exchange(FPaintPending, false); }

void TGraphicControl::MouseDown(TMouseButton, TShiftState, int32_t, int32_t) {}

void TGraphicControl::MouseMove(TShiftState, int32_t, int32_t) {}

void TGraphicControl::MouseUp(TMouseButton, TShiftState, int32_t, int32_t) {}

QWidget* TGraphicControl::CreateWidget(QWidget* ParentWidget)
{
  return new TPaintWidget(ParentWidget, HooksOf(*this, FBack));
}

// Requests a repaint even for a pure move, unlike TCustomControl.
void TGraphicControl::BoundsChanged()
{
  FPaintPending = true;
  FBack.SetSize(Width(), Height());
  TControl::BoundsChanged();
}

// TCustomControl

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}

TCustomControl::~TCustomControl() = default;

void TCustomControl::SetColor(TColor Value)
{
  // Keeps the colour as given; only the widget receives the resolved RGB value.
  FColor = Value;
  SetControlColor(
      *this, QColor::fromRgb(GetRValue(ColorToRGB(Value)), GetGValue(ColorToRGB(Value)), GetBValue(ColorToRGB(Value))));
}

void TCustomControl::Invalidate()
{
  FPaintPending = true;
  if (QWidget* W = Widget())
    W->update();
}

void TCustomControl::CanvasChanged()
{
  if (QWidget* W = Widget())
    W->update();
}

bool TCustomControl::TakePaintRequest() { return std::exchange(FPaintPending, false); }

// Without a visible widget only the flag changes and nothing is grabbed.
void TCustomControl::SetMouseCapture(bool Value)
{
  if (FMouseCapture == Value)
    return;
  FMouseCapture = Value;
  if (QWidget* W = Widget(); W != nullptr && W->isVisible()) {
    if (Value)
      W->grabMouse();
    else
      W->releaseMouse();
  }
}

void TCustomControl::MouseDown(TMouseButton, TShiftState, int32_t, int32_t) {}

void TCustomControl::MouseMove(TShiftState, int32_t, int32_t) {}

void TCustomControl::MouseUp(TMouseButton, TShiftState, int32_t, int32_t) {}

// Refuses every drag; a control that takes drops must override this and set Accept.
void TCustomControl::DragOver(TObject*, int32_t, int32_t, TDragState, bool& Accept) { Accept = false; }

void TCustomControl::DragDrop(TObject*, int32_t, int32_t) {}

QWidget* TCustomControl::CreateWidget(QWidget* ParentWidget)
{
  return new TPaintWidget(ParentWidget, HooksOf(*this, FBack));
}

void TCustomControl::BoundsChanged()
{
  // Must be compared before SetSize, which makes both sizes equal. Moving a 100 x 50 control gives
  // false, so its image stays and an earlier paint request is kept.
  const bool Resized = FBack.Width() != Width() || FBack.Height() != Height();
  FPaintPending = FPaintPending || Resized;
  FBack.SetSize(Width(), Height());
  TWinControl::BoundsChanged();
  // Comes last, so Resize already finds the new back buffer and the base class's bounds handling
  // done.
  if (Resized)
    Resize();
}

// TPaintBox32

TPaintBox32::TPaintBox32(TComponent* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 192, 192); }
