#pragma once
// Input events for GUI tests, sent to a shown form's window as the window system delivers them (so that the
// application's hooks see them first).

#include "controls/AppHooks.h"
#include "controls/Forms.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace orvantest {

inline void PressKey(TForm& Form, Qt::Key Key, Qt::KeyboardModifiers Modifiers)
{
  QKeyEvent Event(QEvent::KeyPress, Key, Modifiers);
  QCoreApplication::sendEvent(Form.Widget()->windowHandle(), &Event);
}

// A right-button press at the client point At of Control, a control of Form.
inline void RightClick(TForm& Form, const TControl& Control, TPoint At = {3, 3})
{
  QWidget* Window = Form.Widget();
  const TPoint Screen = ControlClientToScreen(Control, At);
  const QPointF Global(Screen.X, Screen.Y);
  const QPointF Local = Window->mapFromGlobal(Global);
  QMouseEvent Event(QEvent::MouseButtonPress, Local, Local, Global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Window->windowHandle(), &Event);
}

// Closes the context menus a right click opened.
inline void ClosePopups()
{
  while (QWidget* Popup = QApplication::activePopupWidget())
    Popup->close();
}

} // namespace orvantest
