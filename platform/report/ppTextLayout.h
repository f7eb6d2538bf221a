#pragma once
// Text measuring and line breaking of the engine. Text is measured once, at page generation, in micrometres at a
// fine reference resolution, so every device shows the same line breaks. The breaking itself is a pure function over
// a width callback. Needs a GUI application for the font metrics. No errors.

#include "graphics/GraphicsObjects.h"
#include "ppTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Width of a text in any unit.
using TppMeasureFunc = std::function<int32_t(const std::string& Text)>;

// A text of more bytes than this is long: it is laid out only as far as its box can show it. Every text of a normal
// report is far shorter.
inline constexpr size_t ppLongTextBytes = 4096;

// Breaks one paragraph (no line breaks inside) into lines no wider than Width. Word breaking ends lines after blanks
// and moves whole words; a word wider than Width, or every line with CharWrap, is broken between characters (UTF-8
// sequences stay whole). Blanks at a break are dropped. A paragraph that is empty gives one empty line; a line always
// holds at least one character. Breaking stops after MaxLines lines. A line costs measurements of about its own length.
std::vector<std::string> ppBreakParagraph(const std::string& Text, int32_t Width, bool CharWrap,
                                          const TppMeasureFunc& Measure, size_t MaxLines = SIZE_MAX);
// The lines a box of BoxHeight shows of a long text of TextBytes bytes (its lines of LineHeight and two more, for the
// one it cuts and the ink that reaches past a line); no limit (SIZE_MAX) for a text that is not long.
size_t ppShownLineCount(size_t TextBytes, int32_t BoxHeight, int32_t LineHeight);
// The part of the one-line Text that a box up to MaxWidth wide shows, by Alignment: the start (left), the middle
// (centred) or the end (right), at least twice as wide as MaxWidth. A text that is not long is returned whole.
std::string ppShownText(const std::string& Text, int32_t MaxWidth, TppTextAlignment Alignment,
                        const TppMeasureFunc& Measure);
// Splits Text at CR LF, CR or LF into paragraphs.
std::vector<std::string> ppSplitParagraphs(const std::string& Text);

struct TppFontMetrics
{
  int32_t LineHeight = 0; // ascent + descent, micrometres
  int32_t Ascent = 0;
};

// Metrics and widths of Font (its point size, at any resolution) in micrometres.
TppFontMetrics ppMeasureFont(const TFont& Font);
int32_t ppTextWidth(const TFont& Font, const std::string& Text);
// A measure function for Font in micrometres.
TppMeasureFunc ppMeasurer(const TFont& Font);
