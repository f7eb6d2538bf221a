#pragma once
// Helpers of the report run: one font for a whole report.
//
// No errors of their own.

#include "graphics/GraphicsObjects.h"

#include <string>

class TppCustomReport;

// Every font of Report's components, band by band in band order, gets CharSet and then FontName; shapes and the
// graph components (ECG graphs and rulers) keep theirs.
void ReplaceReportFonts(TppCustomReport& Report, const std::string& FontName, TFontCharset CharSet);
