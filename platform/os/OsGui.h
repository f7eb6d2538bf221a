#pragma once
// Window-system facts through Qt: whether a display can be opened, font families and the application's own top-level
// windows. A window handle is the address of its QWidget as an integer; 0 means none. Nothing here raises.

#include <cstdint>
#include <string>
#include <vector>

// True when a Qt GUI application object exists (fonts and windows need one).
bool OsGuiApplicationExists();
// The font families of the window system (empty without a GUI application).
std::vector<std::string> OsFontFamilies();
// The first top-level widget whose class name (the "orvanClassName" property when set, else the Qt class name) and
// window title match, ignoring case; an empty text
// matches any. 0 when none matches or no widget application exists.
intptr_t OsFindTopLevelWindow(const std::string& ClassName, const std::string& Title);
// The title of a live top-level widget; empty for a handle that is not one.
std::string OsWindowTitle(intptr_t Handle);

// Why a GUI application started with Args (the parameters after the program name) could not open the display its Qt
// platform needs, as a short phrase such as "DISPLAY is not set"; empty when it can, or when that platform needs no
// display server ("offscreen", "minimal", ...). The platform is chosen as Qt chooses it: "-platform" in Args, else
// QT_QPA_PLATFORM, else Wayland when WAYLAND_DISPLAY is set or the session is a Wayland one, then X. Asks the
// display servers themselves (libxcb, libwayland-client, loaded at run time); needs no application object.
std::string OsDisplayProblem(const std::vector<std::string>& Args);
