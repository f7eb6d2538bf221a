#pragma once
// The print preview unit: the kind of program the preview serves and the preview form's registration as the report
// engine's previewer form. The preview form itself joins this unit with the report run.

#include <cstdint>

// The program the preview runs in: 0 undefined, 1 a program with internal mail, 2 the viewer.
extern uint8_t ApplicationSource;

// Start-up and program-end work of the unit: registers the preview form as the report engine's previewer form,
// replacing the form registered before, and removes that registration again. Until the preview form exists the
// engine keeps its own previewer.
void RegisterPreviewForm();
void UnregisterPreviewForm();
