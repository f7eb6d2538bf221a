#pragma once
// The engine's user interface on Qt: installs printers through Qt's print support, the print and cancel dialogs
// (through the modal seam of the controls), and the registered previewer form for reports shown on "Screen". Also
// hands the list of installed printers to printer setups, which then refuse unknown printer names.

// Installs the user interface; installing it twice does nothing.
void ppInstallUserInterface();
// Removes it and frees the previews that are still open.
void ppRemoveUserInterface();
