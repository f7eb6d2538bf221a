#pragma once
// The style of the program's windows: the style Qt chose for the application (by platform theme, -style or
// QT_STYLE_OVERRIDE), keeping the standard icons it makes. Qt decodes a standard icon from its image files each time
// one is asked for, and every menu bar asks for its extension button's.

// Puts the program's style in place of the Qt application's style, once; nothing without a widget application. Call
// it before the first window is made.
void UseProgramStyle();
