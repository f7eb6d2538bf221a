#pragma once
// Platform-internal: the Qt side of controls (widget, font, colour) and key translation. The system's code does not
// include this header.

#include "Controls.h"

#include <QColor>
#include <QFont>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <map>
#include <optional>

class QAction;
class TMenuItem;

struct TControlQt
{
  QPointer<QWidget> Widget;
  const QWidget* Registered = nullptr; // the widget ControlFromWidget finds this control by
  std::optional<QFont> Font;           // forms: the font their controls measure and draw with
  std::optional<QColor> Color;         // background colour where set
};

// The shown entries of a menu's items (Menus.h).
struct TMenuItemActions
{
  std::map<const TMenuItem*, QPointer<QAction>> Map;
  // Top items of a menu bar whose menus get their entries when they first open or are first asked for.
  struct TUnfilled
  {
    TMenuItem* Item;
    QPointer<QMenu> Menu;
  };
  std::map<const TMenuItem*, TUnfilled> Unfilled;
};

// The font a control draws with: its own, else its form's, else the application font.
QFont ControlFont(const TControl& Control);
void SetControlFont(TControl& Control, const QFont& Font);
void SetControlColor(TControl& Control, const QColor& Color);

// Width and height of Text on one line in Font (a fixed estimate when no GUI application exists).
int32_t MeasureTextWidth(const QFont& Font, const std::string& Text);
int32_t MeasureTextHeight(const QFont& Font, const std::string& Text);

// Translation between Qt key events and virtual keys with shift states; 0 for keys without a virtual code.
uint16_t VirtualKeyFromQt(int QtKey);
int QtKeyFromVirtual(uint16_t Key);
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers Modifiers);
Qt::KeyboardModifiers QtModifiersFromShift(TShiftState Shift);

// The control whose widget is W or holds W, or nullptr. Not owned by the caller.
TControl* ControlFromWidget(const QWidget* W);
// Shows the VCL cursor Cursor over W (crDefault: the parent's cursor).
void ApplyCursor(QWidget& W, TCursor Cursor);

// Runs Fn at a Qt event boundary: an exception goes to Application->HandleException.
void RunGuarded(const std::function<void()>& Fn);
