#include "ppTextLayout.h"

#include "graphics/QtGraphics.h"
#include "ppTypes.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {
// Resolution at which text is measured: ten pixels per tenth of a millimetre.
constexpr int32_t MeasureDpi = 2540;

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

// Length of the UTF-8 sequence that starts with Lead.
size_t SequenceLength(unsigned char Lead)
{
  if (Lead >= 0xF0)
    return 4;
  if (Lead >= 0xE0)
    return 3;
  if (Lead >= 0xC0)
    return 2;
  return 1;
}

// The end of the character that starts at Pos.
size_t CharacterEnd(std::string_view Text, size_t Pos)
{
  return std::min(Text.size(), Pos + SequenceLength(static_cast<unsigned char>(Text[Pos])));
}

// The longest prefix of Text (whole characters, at least one) no wider than Width. A prefix is never narrower than a
// shorter one: prefixes twice as long each time find one too wide, and halving between the last two finds the
// longest that fits, so a line costs measurements of about its own length, however long the text.
size_t FitCharacters(std::string_view Text, int32_t Width, const TppMeasureFunc& Measure)
{
  std::vector<size_t> Ends; // the end of each whole character, as far as the search has looked
  const auto HasEnd = [&](size_t Index) {
    while (Ends.size() <= Index && (Ends.empty() ? 0 : Ends.back()) < Text.size())
      Ends.push_back(CharacterEnd(Text, Ends.empty() ? 0 : Ends.back()));
    return Index < Ends.size();
  };
  if (!HasEnd(0))
    return 0;
  const auto FitsUpTo = [&](size_t Index) { return Measure(std::string(Text.substr(0, Ends[Index]))) <= Width; };
  size_t Fits = 0;    // an index of Ends whose prefix is kept (the first character always is)
  size_t TooWide = 0; // the lowest index known not to fit, or the number of characters
  for (size_t Probe = 32;; Probe *= 2) {
    if (!HasEnd(Probe)) {
      TooWide = Ends.size();
      break;
    }
    if (!FitsUpTo(Probe)) {
      TooWide = Probe;
      break;
    }
    Fits = Probe;
  }
  while (TooWide - Fits > 1) {
    const size_t Mid = Fits + (TooWide - Fits) / 2;
    if (FitsUpTo(Mid))
      Fits = Mid;
    else
      TooWide = Mid;
  }
  return Ends[Fits];
}

std::string_view TrimTrailingBlanks(std::string_view S)
{
  while (!S.empty() && IsBlank(S.back()))
    S.remove_suffix(1);
  return S;
}

// The fonts measured lately, with the widths of their texts. A report has few fonts and measures them again for
// every text of every page; metrics kept alive keep their font engines, which a new font would look up again. They go
// with the application, before its fonts do.
struct TKnownFont
{
  // What the Qt font is made of, compared before one is made.
  std::string Name;
  TFontStyles Style;
  TFontPitch Pitch;
  int32_t Height;
  int32_t PixelsPerInch;
  std::shared_ptr<const QFontMetricsF> Metrics;
  std::optional<TppFontMetrics> Measured;
  std::unordered_map<std::string, double> Widths;
};
std::vector<TKnownFont> KnownFonts;
bool KnownFontsCleared = true;

TKnownFont& Known(const TFont& Font)
{
  const int32_t Height = Font.HeightAt(MeasureDpi);
  for (TKnownFont& K : KnownFonts)
    if (K.Height == Height && K.Style == Font.Style() && K.Pitch == Font.Pitch() && K.PixelsPerInch == MeasureDpi &&
        K.Name == Font.Name())
      return K;
  TFont F;
  F.SetPixelsPerInch(MeasureDpi);
  F.Assign(&Font);
  if (KnownFontsCleared) {
    qAddPostRoutine([] {
      KnownFonts.clear();
      KnownFontsCleared = true;
    });
    KnownFontsCleared = false;
  }
  if (KnownFonts.size() >= 32)
    KnownFonts.erase(KnownFonts.begin());
  KnownFonts.push_back(TKnownFont{F.Name(),
                                  F.Style(),
                                  F.Pitch(),
                                  F.Height(),
                                  F.PixelsPerInch(),
                                  std::make_shared<const QFontMetricsF>(MakeQFont(F)),
                                  std::nullopt,
                                  {}});
  return KnownFonts.back();
}

double Advance(TKnownFont& K, const std::string& Text)
{
  const auto It = K.Widths.find(Text);
  if (It != K.Widths.end())
    return It->second;
  const double W = K.Metrics->horizontalAdvance(QString::fromStdString(Text));
  if (K.Widths.size() >= 4096)
    K.Widths.clear();
  K.Widths.emplace(Text, W);
  return W;
}

int32_t ToMicrons(double Pixels) { return static_cast<int32_t>(std::ceil(Pixels * ppMicronsPerInch / MeasureDpi)); }
} // namespace

std::vector<std::string> ppBreakParagraph(const std::string& Text, int32_t Width, bool CharWrap,
                                          const TppMeasureFunc& Measure, size_t MaxLines)
{
  std::vector<std::string> Lines;
  if (Text.empty() || (Text.size() <= ppLongTextBytes && Measure(Text) <= Width))
    return {Text};
  std::string_view Rest = Text;
  while (!Rest.empty() && Lines.size() < MaxLines) {
    size_t Cut = FitCharacters(Rest, Width, Measure);
    if (Cut >= Rest.size()) {
      Lines.emplace_back(Rest);
      break;
    }
    if (!CharWrap && !(Cut < Rest.size() && IsBlank(Rest[Cut]))) {
      // End the line at the last blank that fits; a word wider than the line is broken between characters.
      size_t Blank = Cut;
      while (Blank > 0 && !IsBlank(Rest[Blank - 1]))
        --Blank;
      if (Blank > 0 && !TrimTrailingBlanks(Rest.substr(0, Blank - 1)).empty())
        Cut = Blank - 1;
    }
    Lines.emplace_back(TrimTrailingBlanks(Rest.substr(0, Cut)));
    size_t Start = Cut;
    while (Start < Rest.size() && IsBlank(Rest[Start]))
      ++Start;
    Rest.remove_prefix(Start);
  }
  if (Lines.empty())
    Lines.emplace_back();
  return Lines;
}

size_t ppShownLineCount(size_t TextBytes, int32_t BoxHeight, int32_t LineHeight)
{
  if (TextBytes <= ppLongTextBytes || LineHeight <= 0)
    return SIZE_MAX;
  return static_cast<size_t>(std::max(BoxHeight, 0) / LineHeight) + 2;
}

std::string ppShownText(const std::string& Text, int32_t MaxWidth, TppTextAlignment Alignment,
                        const TppMeasureFunc& Measure)
{
  if (Text.size() <= ppLongTextBytes)
    return Text;
  // The window grows from the aligned side (from the middle when centred) until it is twice as wide as the box.
  const std::string_view All = Text;
  const auto Boundary = [&All](size_t Pos) {
    while (Pos < All.size() && (static_cast<unsigned char>(All[Pos]) & 0xC0) == 0x80)
      ++Pos;
    return std::min(Pos, All.size());
  };
  for (size_t Bytes = 1024; Bytes < All.size(); Bytes *= 2) {
    size_t From = 0;
    if (Alignment == taCentered)
      From = Boundary((All.size() - Bytes) / 2);
    else if (Alignment == taRightJustified)
      From = Boundary(All.size() - Bytes);
    const std::string Window(All.substr(From, Boundary(std::min(All.size(), From + Bytes)) - From));
    if (Measure(Window) / 2 >= MaxWidth)
      return Window;
  }
  return Text;
}

std::vector<std::string> ppSplitParagraphs(const std::string& Text)
{
  std::vector<std::string> Result;
  std::string Current;
  for (size_t I = 0; I < Text.size(); ++I) {
    const char C = Text[I];
    if (C == '\r' || C == '\n') {
      Result.push_back(Current);
      Current.clear();
      if (C == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n')
        ++I;
    } else {
      Current += C;
    }
  }
  Result.push_back(Current);
  return Result;
}

TppFontMetrics ppMeasureFont(const TFont& Font)
{
  TKnownFont& K = Known(Font);
  if (!K.Measured)
    K.Measured = TppFontMetrics{ToMicrons(K.Metrics->height()), ToMicrons(K.Metrics->ascent())};
  return *K.Measured;
}

int32_t ppTextWidth(const TFont& Font, const std::string& Text) { return ToMicrons(Advance(Known(Font), Text)); }

TppMeasureFunc ppMeasurer(const TFont& Font)
{
  // Line breaking measures many prefixes that are never measured again: they bypass the widths kept.
  std::shared_ptr<const QFontMetricsF> M = Known(Font).Metrics;
  return [M](const std::string& Text) { return ToMicrons(M->horizontalAdvance(QString::fromStdString(Text))); };
}
