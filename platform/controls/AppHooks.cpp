/*
 * Runs keyboard and mouse hooks on top of Qt, and converts points between a control's client area
 * and the screen. An event filter on the application turns key and mouse button events into a
 * THookEvent and gives it to the newest hook of that kind. Older hooks run only when a hook calls
 * CallNextHookEx, and a nonzero result keeps the event from the window. The hooks share one chain
 * behind Hooks(), and each change to it must be followed by UpdateFilter.
 */
#include "AppHooks.h"

#include "ControlsQt.h"
#include "Forms.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct THook
{
  HHOOK Handle;
  int32_t IdHook;
  THookProc Proc;
};

// Sees the input events of every window once, as they arrive at the window.
class THookFilter : public QObject
{
protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
};

struct THooks
{
  std::vector<THook> Chain; // the newest first
  // Counts up and is not lowered on removal, so an old handle does not match a newer hook; 0
  // stands for no hook.
  HHOOK LastHandle = 0;
  std::unique_ptr<THookFilter> Filter;
  // Turns null when the application object is destroyed, so UpdateFilter does not call into one
  // that is gone.
  QPointer<QCoreApplication> FilteredApp;

  void UpdateFilter()
  {
    if (Chain.empty()) {
      if (Filter && FilteredApp)
        FilteredApp->removeEventFilter(Filter.get());
      Filter.reset();
      FilteredApp = nullptr;
      return;
    }
    // Before the application object exists, a hook only joins the chain; the filter comes with the
    // next change made after that.
    if (!Filter && QCoreApplication::instance() != nullptr) {
      Filter = std::make_unique<THookFilter>();
      FilteredApp = QCoreApplication::instance();
      FilteredApp->installEventFilter(Filter.get());
    }
  }
};

THooks& Hooks()
{
  static THooks H;
  return H;
}

// Runs only the first hook of the kind at or after Index and returns its result, or 0 when there
// is none.
intptr_t CallFrom(size_t Index, int32_t IdHook, int32_t Code, THookEvent& Event)
{
  // Copies, so that a hook may remove hooks while it runs.
  const std::vector<THook> Chain = Hooks().Chain;
  for (size_t I = Index; I < Chain.size(); ++I)
    if (Chain[I].IdHook == IdHook)
      return Chain[I].Proc(Code, Event);
  return 0;
}

// The filter gets the window object, not the widget, so the widget is found by its window handle;
// null when no top-level widget has it.
QWidget* TopLevelOf(const QObject* Window)
{
  for (QWidget* W : QApplication::topLevelWidgets())
    if (W->windowHandle() == Window)
      return W;
  return nullptr;
}

TForm* FormOfWidget(const QWidget* W)
{
  // A null widget ends the loop at once, so the caller may pass on a failed TopLevelOf.
  for (int32_t I = 0; W != nullptr && I < Screen->FormCount(); ++I)
    if (Screen->Forms(I)->Widget() == W)
      return Screen->Forms(I);
  return nullptr;
}

// Searches depth first, starting with Root itself.
TWinControl* WinControlOfWidget(TWinControl& Root, const QWidget* W)
{
  if (Root.Widget() == W)
    return &Root;
  for (int32_t I = 0; I < Root.ControlCount(); ++I)
    if (auto* C = dynamic_cast<TWinControl*>(Root.Controls(I)))
      if (TWinControl* Found = WinControlOfWidget(*C, W))
        return Found;
  return nullptr;
}

uint32_t MouseMessage(const QMouseEvent& E)
{
  const bool Down = E.type() != QEvent::MouseButtonRelease;
  const bool Double = E.type() == QEvent::MouseButtonDblClick;
  switch (E.button()) {
  case Qt::LeftButton:
    return Double ? WM_LBUTTONDBLCLK : Down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
  case Qt::RightButton:
    return Double ? WM_RBUTTONDBLCLK : Down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
  case Qt::MiddleButton:
    return Double ? WM_MBUTTONDBLCLK : Down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
  default:
    return 0;
  }
}

bool THookFilter::eventFilter(QObject* Watched, QEvent* Event)
{
  // An application filter also sees the same input again on its way through the widgets; without
  // this test one click could run the hooks several times.
  if (!Watched->isWindowType())
    return false;
  const QEvent::Type Type = Event->type();
  THookEvent E;
  int32_t IdHook = 0;
  QWidget* Top = nullptr;
  if (Type == QEvent::KeyPress || Type == QEvent::KeyRelease) {
    const auto* Key = static_cast<QKeyEvent*>(Event);
    IdHook = WH_KEYBOARD;
    Top = TopLevelOf(Watched);
    E.Key = VirtualKeyFromQt(Key->key());
    E.Shift = ShiftStateFromQt(Key->modifiers());
    E.KeyUp = Type == QEvent::KeyRelease;
  } else if (Type == QEvent::MouseButtonPress || Type == QEvent::MouseButtonRelease ||
             Type == QEvent::MouseButtonDblClick) {
    const auto* Mouse = static_cast<QMouseEvent*>(Event);
    IdHook = WH_MOUSE;
    Top = TopLevelOf(Watched);
    E.Msg = MouseMessage(*Mouse);
    const QPoint Global = Mouse->globalPosition().toPoint();
    E.Pt = {Global.x(), Global.y()};
    if (Top != nullptr) {
      // The position is relative to the window that got the event, as childAt needs it. No child
      // there means the top-level widget itself was hit.
      const QPoint Local = Mouse->position().toPoint();
      QWidget* Target = Top->childAt(Local);
      if (Target == nullptr)
        Target = Top;
      // The widget that was hit may have no control of its own, so the loop climbs through the
      // parents to the first one that does.
      if (TForm* Form = FormOfWidget(Top))
        for (const QWidget* W = Target; W != nullptr && E.Window == nullptr; W = W->parentWidget())
          E.Window = WinControlOfWidget(*Form, W);
    }
  } else {
    return false;
  }
  E.Form = FormOfWidget(Top);
  intptr_t Result = 0;
  RunGuarded([&] { Result = CallFrom(0, IdHook, HC_ACTION, E); });
  return Result != 0;
}

// Accepts null, for which the cast gives null and the frame is 0; ModelClientOrigin relies on this
// when it reaches a control without a parent.
int32_t FrameOf(const TControl* Control)
{
  const auto* W = dynamic_cast<const TWinControl*>(Control);
  return W != nullptr && W->HasBorder() ? 1 : 0;
}

// A child's widget lies inside its parent's frame; the topmost control stands at its own Left and Top on the screen.
TPoint ModelClientOrigin(const TControl& Control)
{
  // Take a bordered control at Left 10, in a bordered panel at Left 20, on a form without border
  // at Left 100: 1 for its own frame, then 10 + 1, 20 + 0 and 100 + 0 make X 132.
  TPoint P{FrameOf(&Control), FrameOf(&Control)};
  for (const TControl* C = &Control; C != nullptr; C = C->Parent()) {
    P.X += C->Left() + FrameOf(C->Parent());
    P.Y += C->Top() + FrameOf(C->Parent());
  }
  return P;
}

TPoint ClientOrigin(const TControl& Control)
{
  const int32_t Frame = FrameOf(&Control);
  // Qt knows where an existing widget really is; only a control without one is placed by its Left
  // and Top values.
  if (const QWidget* Widget = Control.Widget()) {
    const QPoint G = Widget->mapToGlobal(QPoint(Frame, Frame));
    return {G.x(), G.y()};
  }
  return ModelClientOrigin(Control);
}

} // namespace

HHOOK SetWindowsHookEx(int32_t IdHook, THookProc Proc)
{
  if ((IdHook != WH_KEYBOARD && IdHook != WH_MOUSE) || !Proc)
    return 0;
  THooks& H = Hooks();
  const HHOOK Handle = ++H.LastHandle;
  // Goes in at the front, because CallFrom takes the first match as the newest hook.
  H.Chain.insert(H.Chain.begin(), THook{Handle, IdHook, std::move(Proc)});
  H.UpdateFilter();
  return Handle;
}

bool UnhookWindowsHookEx(HHOOK Hook)
{
  THooks& H = Hooks();
  const auto It = std::find_if(H.Chain.begin(), H.Chain.end(), [Hook](const THook& X) { return X.Handle == Hook; });
  if (Hook == 0 || It == H.Chain.end())
    return false;
  H.Chain.erase(It);
  H.UpdateFilter();
  return true;
}

intptr_t CallNextHookEx(HHOOK Hook, int32_t Code, THookEvent& Event)
{
  const std::vector<THook>& Chain = Hooks().Chain;
  // The search goes on just behind Hook. Once Hook is removed it is no longer found and 0 comes
  // back, so a hook that removes itself has to call the next one first.
  for (size_t I = 0; I < Chain.size(); ++I)
    if (Chain[I].Handle == Hook)
      return CallFrom(I + 1, Chain[I].IdHook, Code, Event);
  return 0;
}

bool HookInstalled(HHOOK Hook)
{
  const std::vector<THook>& Chain = Hooks().Chain;
  return Hook != 0 && std::any_of(Chain.begin(), Chain.end(), [Hook](const THook& X) { return X.Handle == Hook; });
}

TPoint ControlClientToScreen(const TControl& Control, TPoint P)
{
  const TPoint O = ClientOrigin(Control);
  return {P.X + O.X, P.Y + O.Y};
}

TPoint ControlScreenToClient(const TControl& Control, TPoint P)
{
  // Undoes ControlClientToScreen: with the origin at 132, screen X 140 gives client X 8.
  const TPoint O = ClientOrigin(Control);
  return {P.X - O.X, P.Y - O.Y};
}
