#pragma once
// Window-system facts through Qt: font families and the application's own top-level windows.
// A window handle is the address of its QWidget as an integer; 0 means none. Nothing here raises.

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
