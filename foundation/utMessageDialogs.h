#pragma once
// The simple message boxes (the platform's standard dialog with one OK button) and the start-up hooks that route
// top-level errors into them. Boxes run through the modal seam; errors are those of showing a form.

#include "controls/Dialogs.h"

#include <string>

// Shows Msg with DlgType and an OK button; Caption replaces the type's caption when not empty; with an Owner the box
// becomes its component and is centred on it.
void ShowMessageBox(const std::string& Caption, const std::string& Msg, TMsgDlgType DlgType, TForm* Owner);
void ShowErrorBox(const std::string& Caption, const std::string& Msg, TForm* Owner);
void ShowErrorMessage(const std::string& Msg);

// Connects the top-level error box (SetShowErrorMessageHandler) to ShowErrorMessage and the object model's
// ApplicationHandleException to Application->HandleException. Called by the program and by GUI tests.
void InstallApplicationHooks();
