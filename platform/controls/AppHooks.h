#pragma once
// Keyboard and mouse hooks of the application: procedures called for every key press and release and every mouse
// button press and release that reaches a window of the application, before the window handles it.
//
// Hooks of one kind form a chain, the newest first; a hook passes the event on with CallNextHookEx, and a hook that
// answers non-zero swallows the event. While at least one hook is installed one event filter sits on the Qt
// application that exists when a hook is set; it is removed with the last hook, so a library that sets hooks must
// remove them before it is unloaded. Hooks set while no Qt application exists are kept, but no event reaches them.
// Exceptions raised by a hook go to Application->HandleException; the event then goes on.

#include "Controls.h"

#include <cstdint>
#include <functional>

class TForm;

constexpr int32_t WH_KEYBOARD = 2;
constexpr int32_t WH_MOUSE = 7;
// The hook code of an event the hook may act on; negative codes must be passed on untouched.
constexpr int32_t HC_ACTION = 0;

// Mouse messages.
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;

struct THookEvent
{
  // The form of the window the event reached (the active window for keys), or nullptr; not owned.
  TForm* Form = nullptr;
  // WH_KEYBOARD: the virtual key, the modifier keys held, and whether the key was released.
  uint16_t Key = 0;
  TShiftState Shift;
  bool KeyUp = false;
  // WH_MOUSE: the mouse message, the cursor in screen pixels, and the windowed control that received the event
  // (nullptr when it is no control of a form); not owned.
  uint32_t Msg = 0;
  TPoint Pt;
  TWinControl* Window = nullptr;
};

using THookProc = std::function<intptr_t(int32_t Code, THookEvent& Event)>;
// 0 stands for no hook.
using HHOOK = uint32_t;

// Installs Proc at the head of the chain of IdHook (WH_KEYBOARD or WH_MOUSE); 0 for another kind or no procedure.
HHOOK SetWindowsHookEx(int32_t IdHook, THookProc Proc);
// Removes the hook; false when it is not installed.
bool UnhookWindowsHookEx(HHOOK Hook);
// Calls the hook after Hook in its chain; 0 at the end of the chain.
intptr_t CallNextHookEx(HHOOK Hook, int32_t Code, THookEvent& Event);
bool HookInstalled(HHOOK Hook);

// Points in client pixels of Control and in screen pixels: through its widget when it has one, else by its bounds
// and those of its parents, with the form at its own Left and Top.
TPoint ControlClientToScreen(const TControl& Control, TPoint P);
TPoint ControlScreenToClient(const TControl& Control, TPoint P);
